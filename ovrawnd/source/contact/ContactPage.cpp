#include "contact/ContactPage.h"

#include <string.h>

#include "ContainerUI.h"
#include "CorvaneString.h"
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "ChatRecords.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupList.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "chatrecord/DataLoadProc.h"
#include "contact/ContactHistroyLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainpanel/BottomArea.h"
#include "msgbox/MsgBoxLogic.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactInfoDlg.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"

using namespace LumoraCore;

namespace {

// The information-tip timers of the hovered row.
const UINT kHoverTimerShow = 313;
const UINT kHoverTimerHide = 314;

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CContactPage, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CContactPage, L"DelContact", L"ContactList", OnDelContact)
LUMORA_ON_NOTIFY(CContactPage, L"DelCallHistory", L"ContactHistroyList", OnDelCallHistory)
LUMORA_ON_NOTIFY(CContactPage, L"itemclick", L"", OnItemClick)
LUMORA_ON_NOTIFY(CContactPage, L"itemclick", L"ContactHistoryItem", OnItemClick)
LUMORA_ON_NOTIFY(CContactPage, L"itemclick", L"CallHistoryItem", OnItemClick)
LUMORA_ON_NOTIFY(CContactPage, L"rbuttonup", L"", OnRightButtonUp)
LUMORA_ON_NOTIFY(CContactPage, L"rbuttonup", L"ContactList", OnRightButtonUp)
LUMORA_ON_NOTIFY(CContactPage, L"rbuttonup", L"ContactListItem", OnRightButtonUp)
LUMORA_ON_NOTIFY(CContactPage, L"childbtndown", L"BtnSubContact", OnSubContactButton)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"BtnCreateOneGroup", OnCreateOneGroup)
LUMORA_ON_NOTIFY(CContactPage, L"itemactivate", L"", OnGroupActivate)
LUMORA_ON_NOTIFY(CContactPage, L"itemactivate", L"ContactListItem", OnGroupActivate)
LUMORA_ON_NOTIFY(CContactPage, L"itemactivate", L"ContactHistoryItem", OnGroupActivate)
LUMORA_ON_NOTIFY(CContactPage, L"itemactivate", L"CallHistoryItem", OnGroupActivate)
LUMORA_ON_MESSAGE(CContactPage, WM_UPDATE_CONTACT_LIST, OnUpdateContactList)
LUMORA_ON_MESSAGE(CContactPage, WM_MAIN_WND_SIZE_CONTACT, OnMainWndSize)
LUMORA_ON_MESSAGE(CContactPage, WM_RECENT_CONTACTS_CLEARED, OnRecentCleared)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_PORTRAIT, OnContactPortrait)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_ACCOUNT_INFO, OnContactAccountInfo)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_LAST_CHAT, OnLastChat)
LUMORA_ON_MESSAGE(CContactPage, WM_HISTORY_RECORD_ADDED, OnGroupRecordAdded)
LUMORA_ON_MESSAGE(CContactPage, WM_ADD_MULTI_CHAT_MEMBER, OnAddMultiChatMember)
LUMORA_ON_MESSAGE(CContactPage, WM_BUILD_MULTI_CHAT_FIN, OnBuildMultiChatFin)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_DEFERRED_ACTION, OnDeferredMenuAction)
LUMORA_END_MESSAGE_MAP()

CContactPage::~CContactPage()
{
    UnbindHistory();
    // The model must not call a list that goes with its window.
    if (m_pList && CContactLogic::Instance().GetListener() == m_pList)
        CContactLogic::Instance().SetListener(nullptr);
    CChatGroupLogic& groups = CChatGroupLogic::Instance();
    if (m_pGroupList && groups.GetChatGroupInterface() == m_pGroupList)
    {
        groups.SetChatGroupInterface(nullptr);
        groups.SetChatGroupPageInterface(nullptr);
    }
}

void CContactPage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    // The portraits' blink orders go to the window whose messages reach this page.
    CMsgBoxLogic::Instance().SetContactPageWnd(hOwner);
    m_pList = pRoot ? dynamic_cast<CContactList*>(pRoot->FindSubControl(L"ContactList")) : nullptr;
    m_pGroupList = pRoot ? dynamic_cast<CChatGroupList*>(pRoot->FindSubControl(L"ChatGroupList")) : nullptr;
    if (m_pGroupList)
    {
        CChatGroupLogic& groups = CChatGroupLogic::Instance();
        groups.SetChatGroupInterface(m_pGroupList);
        groups.SetChatGroupPageInterface(this);
        m_pGroupList->ReloadChatGroups();
        UpdateChatGroupPageState();
    }
    BindHistory();
    if (!m_pList)
        return;
    CContactLogic::Instance().SetListener(m_pList);
    RebuildContactList();
}

void CContactPage::ShowPage(bool bShow)
{
    // Selecting the contacts again while they show opens or closes all groups.
    if (bShow && m_bShown && m_pList)
        m_pList->ToggleAllGroups();
    m_bShown = bShow;
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
    if (bShow)
        ShowBottomSearch(m_nSearchKind);
}

void CContactPage::SetSearchKind(int nKind)
{
    m_nSearchKind = nKind;
    if (m_bShown)
        ShowBottomSearch(nKind);
}

int CContactPage::NameWidth() const
{
    RECT rc = {};
    if (m_hOwner)
        GetClientRect(m_hOwner, &rc);
    return (rc.right - rc.left) - 100;
}

void CContactPage::RebuildContactList()
{
    if (!m_pList)
        return;
    if (m_pList->GetCount() > 0)
        m_pList->RemoveAll();
    for (CContactGroup* g : CContactLogic::Instance().GetGroupList())
    {
        ContactGroupRowItem item;
        item.strSn = static_cast<const wchar_t*>(g->GetId());
        item.strText = static_cast<const wchar_t*>(g->GetDisplayText());
        item.strName = static_cast<const wchar_t*>(g->GetName());
        Node* pGroup = m_pList->AddGroupNode(item, m_pList->GetRootNode(), -1);
        if (!pGroup)
            continue;
        for (CBaseContact* p : g->GetContactList())
            m_pList->AddContactNode(CContactList::RowOf(p), pGroup);
    }
    m_pList->FitNameWidth(NameWidth());
}

bool CContactPage::OnDelContact(TNotifyUI& msg)
{
    if (msg.wParam == m_hoverRow)
    {
        m_hoverRow = 0;
        if (m_pManager && m_pList)
        {
            m_pManager->KillTimer(m_pList, kHoverTimerShow);
            m_pManager->KillTimer(m_pList, kHoverTimerHide);
        }
    }
    return false;
}

bool CContactPage::Notify(TNotifyUI& msg)
{
    // A menu's items are named by their commands, which no map entry can list. The pick
    // comes posted, after its menu went: only the copy of the item is read.
    if (msg.sType == L"itemclick" && msg.pSender && m_pList && m_pList->IsVisible() && !IsListRow(msg.pOrigSender) &&
        OnContactMenuCommand(msg.pSender))
        return true;
    return CBasePage::Notify(msg);
}

bool CContactPage::IsListRow(const CControlUI* p) const
{
    // Compared, never read: the original of a menu's pick may be gone.
    for (int i = 0; m_pList && p && i < m_pList->GetCount(); ++i)
        if (m_pList->GetItemAt(i) == p)
            return true;
    return false;
}

bool CContactPage::OnItemClick(TNotifyUI& msg)
{
    // A click on a group header opens or closes the group. The sender is
    // the notice's copy; the row itself is the original sender.
    CControlUI* pRow = msg.pOrigSender;
    if (OnHistoryRowClick(pRow))
        return true;
    if (!m_pList || !pRow || m_pList->GetItemIndex(pRow) < 0)
        return false;
    Node* pNode = reinterpret_cast<Node*>(pRow->GetTag());
    if (!pNode || !pNode->folder())
        return false;
    m_pList->SetChildVisible(pNode, !pNode->data().child_visible);
    return true;
}

LRESULT CContactPage::OnUpdateContactList(WPARAM, LPARAM, bool&)
{
    RebuildContactList();
    return 0;
}

LRESULT CContactPage::OnMainWndSize(WPARAM, LPARAM, bool&)
{
    if (m_pList)
        m_pList->FitNameWidth(NameWidth());
    return 0;
}

LRESULT CContactPage::OnRecentCleared(WPARAM, LPARAM, bool&)
{
    // The recent contacts' header stops flashing once they are gone.
    if (m_pList)
        if (Node* pGroup = m_pList->FindGroupNode(RECENT_GROUP_SN))
            if (CListContainerElementUI* pRow = pGroup->data().list_elment)
                if (CControlUI* pName = pRow->FindSubControl(L"GroupName"))
                    m_pManager->KillTimer(pName);
    return 0;
}

LRESULT CContactPage::OnContactPortrait(WPARAM wParam, LPARAM, bool&)
{
    if (!wParam)
        return 0;
    const char* pszJid = reinterpret_cast<const char*>(wParam);
    const CUIString strJid = ContactAsciiField(pszJid, strnlen(pszJid, 257));
    if (m_pList)
        m_pList->InvalidateContactIcon(strJid);
    // The details dialogs opened from here show the same portrait.
    CContactInfoDlg::ForwardPic(strJid);
    return 0;
}

LRESULT CContactPage::OnContactAccountInfo(WPARAM wParam, LPARAM, bool&)
{
    if (wParam)
        CContactInfoDlg::ForwardAccountInfo(*reinterpret_cast<const TAccountInfo*>(wParam));
    return 0;
}

LRESULT CContactPage::OnLastChat(WPARAM wParam, LPARAM, bool&)
{
    // A history item; a call has no chat line to show among the recent contacts.
    const TCallHistoryItem* pItem = reinterpret_cast<const TCallHistoryItem*>(wParam);
    if (!m_pList || !pItem || pItem->nCallMode != 9)
        return 0;
    TLastChatRecord tRecord;
    tRecord.strJid = CUIString(pItem->szXmppID, static_cast<int>(wcsnlen(pItem->szXmppID, 65)));
    tRecord.dwTime = static_cast<uint32_t>(pItem->nCallTime);
    tRecord.strText = CUIString(pItem->szEventText, static_cast<int>(wcsnlen(pItem->szEventText, 128)));
    m_pList->UpdateLastChat(RECENT_GROUP_SN, tRecord.strJid, &tRecord);
    return 0;
}

// ---- the chat-group view ----------------------------------------------------------

void CContactPage::UpdateChatGroupPageState()
{
    if (!m_pRoot || !m_pGroupList)
        return;
    const CChatGroupLogic& groups = CChatGroupLogic::Instance();
    const bool bLoading = !groups.IsChatGroupLoaded();
    const bool bEmpty = !bLoading && groups.GetChatGroupCount() == 0;
    if (CControlUI* p = m_pRoot->FindSubControl(L"ChatGroupPreparing"))
        p->SetVisible(bLoading);
    if (CControlUI* p = m_pRoot->FindSubControl(L"ChatGroupEmpty"))
        p->SetVisible(bEmpty);
    m_pGroupList->SetVisible(!bLoading && !bEmpty);
}

LRESULT CContactPage::OnAddMultiChatMember(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    const TChatRoomMember* pMember = reinterpret_cast<const TChatRoomMember*>(wParam);
    if (!pMember)
        return 0;
    const CUIString strRoom = FieldText(pMember->achRoomId).c_str();
    CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(strRoom);
    if (!pDlg)
    {
        WriteChatLog(L"[CContactPage::OnAddMultiChatMember]没有找到讨论组");
        return 0;
    }
    std::vector<TChatRoomMember> members = pDlg->GetMembers();
    const std::string jid = FieldUtf8(pMember->achJid, sizeof(pMember->achJid));
    for (const TChatRoomMember& m : members)
        if (FieldUtf8(m.achJid, sizeof(m.achJid)) == jid)
            return 0;
    members.push_back(*pMember);
    members.back().achJid[sizeof(members.back().achJid) - 1] = 0;
    members.back().achRoomId[sizeof(members.back().achRoomId) - 1] = 0;
    pDlg->SetMultiChatMembers(members);
    return 0;
}

LRESULT CContactPage::OnBuildMultiChatFin(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    std::vector<std::string> removed;
    CChatGroupLogic::Instance().OnBuildMuitlChatFin(removed);
    for (const std::string& room : removed)
    {
        const CUIString strRoom = FromUtf8(room).c_str();
        if (m_pGroupList)
            m_pGroupList->RemoveChatGroup(strRoom);
        CContactHistroyLogic::Instance().DeleteRoomRecord(strRoom);
    }
    UpdateChatGroupPageState();
    return 0;
}

bool CContactPage::OnCreateOneGroup(TNotifyUI&)
{
    CreatePersistChatGroup({}, m_hOwner);
    return true;
}

bool CContactPage::OnGroupActivate(TNotifyUI& msg)
{
    // A double-click on a contact opens its chat; a phone contact has none.
    // The row is the original sender, as for clicks.
    CControlUI* pRow = msg.pOrigSender;
    if (OnHistoryRowActivate(pRow))
        return true;
    if (m_pList && pRow && m_pList->GetItemIndex(pRow) >= 0)
    {
        Node* pNode = reinterpret_cast<Node*>(pRow->GetTag());
        if (!pNode)
            return true;
        if (pNode->folder())
        {
            m_pList->SetChildVisible(pNode, !pNode->data().child_visible);
            return true;
        }
        const CUIString strJid(pNode->data().text.GetData());
        const CUIString strGroupSn = pNode->parent() ? CUIString(pNode->parent()->data().text.GetData()) : CUIString();
        CBaseContact* p = CContactLogic::Instance().FindContact(strGroupSn, strJid);
        if (p && p->GetContactType() != 2)
            CChatDialogContainer::Instance().CreateChat(strJid);
        return true;
    }
    if (!m_pGroupList || !msg.pSender || m_pGroupList->GetItemIndex(msg.pSender) < 0)
        return false;
    Node* pNode = reinterpret_cast<Node*>(msg.pSender->GetTag());
    if (pNode)
        CChatGroupLogic::Instance().OpenChatGroup(CUIString(pNode->data().text.GetData()));
    return true;
}
