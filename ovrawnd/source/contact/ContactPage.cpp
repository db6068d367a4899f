#include "contact/ContactPage.h"

#include <string.h>

#include "ContainerUI.h"
#include "CorvaneString.h"
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "mainframe/MainFrameMsg.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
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
LUMORA_ON_NOTIFY(CContactPage, L"itemclick", L"", OnItemClick)
LUMORA_ON_MESSAGE(CContactPage, WM_UPDATE_CONTACT_LIST, OnUpdateContactList)
LUMORA_ON_MESSAGE(CContactPage, WM_MAIN_WND_SIZE_CONTACT, OnMainWndSize)
LUMORA_ON_MESSAGE(CContactPage, WM_RECENT_CONTACTS_CLEARED, OnRecentCleared)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_PORTRAIT, OnContactPortrait)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_LAST_CHAT, OnLastChat)
LUMORA_END_MESSAGE_MAP()

CContactPage::~CContactPage()
{
    // The model must not call a list that goes with its window.
    if (m_pList && CContactLogic::Instance().GetListener() == m_pList)
        CContactLogic::Instance().SetListener(nullptr);
}

void CContactPage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    m_pList = pRoot ? dynamic_cast<CContactList*>(pRoot->FindSubControl(L"ContactList")) : nullptr;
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

bool CContactPage::OnItemClick(TNotifyUI& msg)
{
    // A click on a group header opens or closes the group. The sender is
    // the notice's copy; the row itself is the original sender.
    CControlUI* pRow = msg.pOrigSender;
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
    if (m_pList && wParam)
    {
        const char* pszJid = reinterpret_cast<const char*>(wParam);
        m_pList->InvalidateContactIcon(ContactAsciiField(pszJid, strnlen(pszJid, 257)));
    }
    return 0;
}

LRESULT CContactPage::OnLastChat(WPARAM wParam, LPARAM, bool&)
{
    const TLastChatRecord* pRecord = reinterpret_cast<const TLastChatRecord*>(wParam);
    if (m_pList && pRecord)
        m_pList->UpdateLastChat(RECENT_GROUP_SN, pRecord->strJid, pRecord);
    return 0;
}
