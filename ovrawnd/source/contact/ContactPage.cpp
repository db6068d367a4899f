/*
 * Drives the contacts tab: three views over one root, for contacts, chat groups and call history,
 * of which one is current at a time. InitPage has to run first; it finds the controls, hooks the
 * lists to the contact and chat group models and fills them, and the destructor unhooks them
 * again. Control notices enter through Notify, which serves deletions, drags, clicks, menu picks
 * and right-clicks itself and passes the rest to the base class, while window messages have their
 * handlers in the message map. Contact rows carry their tree node in the control's tag, and clicks
 * and double-clicks read it from there.
 */
#include "contact/ContactPage.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "CorvaneString.h"
#include "ListContainerElementUI.h"
#include "LumoraDropTarget.h"
#include "PaintManagerUI.h"
#include "ChatRecords.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "app/OvrawndApp.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupList.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "chatrecord/DataLoadProc.h"
#include "controls/FlashLabelUI.h"
#include "FlashCtrlUI.h"
#include "contact/ContactHistroyLogic.h"
#include "conference/ConfLogic.h"
#include "contact/ContactRowKeys.h"
#include "contact/HistroyList.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/BottomArea.h"
#include "mainpanel/ImDlg.h"
#include "mainpanel/PanelPages.h"
#include "organization/dialogs/AddContactDlg.h"
#include "popup/LangText.h"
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

// Gives null both when the name is absent from the layout and when the control has another class,
// so the members InitPage fills this way have to be tested before use.
template <class T>
T* PageFind(CContainerUI* pRoot, const wchar_t* pszName)
{
    return pRoot ? dynamic_cast<T*>(pRoot->FindSubControl(pszName)) : nullptr;
}

// The panel's in-conference bar, which the active tab page hosts.
CControlUI* ContactNotifyBarRoot()
{
    CMainFrameWnd* pFrame = g_pMainLogic ? g_pMainLogic->GetMainFrame() : nullptr;
    CImDlg* pPanel = pFrame ? pFrame->GetImDlg() : nullptr;
    CBasePage* pBar = pPanel ? pPanel->GetPage(PANEL_PAGE_NOTIFY_BAR) : nullptr;
    return pBar ? pBar->GetRoot() : nullptr;
}

// The gate before a control's tag is read as a node: the index proves that the control is a row of
// this very list, and the visibility test keeps a list of a view that is not shown from answering.
bool IsPageRowOf(CListUI* pList, CControlUI* pRow)
{
    return pList && pRow && pList->IsVisible() && pList->GetItemIndex(pRow) >= 0;
}

}  // namespace

// A history row goes by two names, ContactHistoryItem and CallHistoryItem, so its click, enter and
// leave entries come in pairs; a handler added for one name needs an entry for the other too.
LUMORA_BEGIN_MESSAGE_MAP(CContactPage, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CContactPage, L"itemclick", L"", OnItemClick)
LUMORA_ON_NOTIFY(CContactPage, L"itemclick", L"ContactHistoryItem", OnItemClick)
LUMORA_ON_NOTIFY(CContactPage, L"itemclick", L"CallHistoryItem", OnItemClick)
LUMORA_ON_NOTIFY(CContactPage, L"childbtndown", L"BtnSubContact", OnSubContactButton)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"BtnCreateOneGroup", OnCreateOneGroup)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"BtnVideoCall", OnBtnVideoCall)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"BtnAudioCall", OnBtnAudioCall)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"BtnChat", OnBtnChat)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"BtnRefreshChatGroup", OnBtnRefreshChatGroup)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"AddContactBySearch", OnAddContactBySearch)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"VideoCallBySearch", OnVideoCallBySearch)
LUMORA_ON_NOTIFY(CContactPage, L"click", L"AudioCallBySearch", OnAudioCallBySearch)
LUMORA_ON_NOTIFY(CContactPage, L"timer", L"ContactPage", OnTimer)
LUMORA_ON_NOTIFY(CContactPage, L"timer", L"ContactList", OnTimer)
LUMORA_ON_NOTIFY(CContactPage, L"mouseenter", L"contacticon", OnContactIconMouseEnter)
LUMORA_ON_NOTIFY(CContactPage, L"mouseleave", L"contacticon", OnKillShowInfoTimer)
LUMORA_ON_NOTIFY(CContactPage, L"mouseenter", L"ContactListItem", OnContactItemEnter)
LUMORA_ON_NOTIFY(CContactPage, L"mouseleave", L"ContactListItem", OnContactItemLeave)
LUMORA_ON_NOTIFY(CContactPage, L"mouseenter", L"BtnHover", OnBtnHoverEnter)
LUMORA_ON_NOTIFY(CContactPage, L"mouseenter", L"ContactHistoryItem", OnHistoryItemEnter)
LUMORA_ON_NOTIFY(CContactPage, L"mouseleave", L"ContactHistoryItem", OnHistoryItemLeave)
LUMORA_ON_NOTIFY(CContactPage, L"mouseenter", L"CallHistoryItem", OnHistoryItemEnter)
LUMORA_ON_NOTIFY(CContactPage, L"mouseleave", L"CallHistoryItem", OnHistoryItemLeave)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_ADD_WATCH_RESULT, OnAddWatchResult)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_FLASH, OnFlashContacts)
LUMORA_ON_MESSAGE(CContactPage, LumoraCore::WM_LUMORA_DRAGENTER, OnDragEnter)
LUMORA_ON_MESSAGE(CContactPage, LumoraCore::WM_LUMORA_DRAGOVER, OnDragOver)
LUMORA_ON_MESSAGE(CContactPage, LumoraCore::WM_LUMORA_DROP, OnDropContacts)
LUMORA_ON_MESSAGE(CContactPage, LumoraCore::WM_LUMORA_DRAGLEAVE, OnDragLeave)
LUMORA_ON_MESSAGE(CContactPage, WM_UPDATE_CONTACT_LIST, OnUpdateContactList)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_DELETED, OnContactDeleted)
LUMORA_ON_MESSAGE(CContactPage, WM_MAIN_WND_SIZE_CONTACT, OnMainWndSize)
LUMORA_ON_MESSAGE(CContactPage, WM_RECENT_CONTACTS_CLEARED, OnRecentCleared)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_PORTRAIT, OnContactPortrait)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_ACCOUNT_INFO, OnContactAccountInfo)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_LAST_CHAT, OnLastChat)
LUMORA_ON_MESSAGE(CContactPage, WM_HISTORY_RECORD_ADDED, OnGroupRecordAdded)
LUMORA_ON_MESSAGE(CContactPage, WM_ADD_MULTI_CHAT_MEMBER, OnAddMultiChatMember)
LUMORA_ON_MESSAGE(CContactPage, WM_BUILD_MULTI_CHAT_FIN, OnBuildMultiChatFin)
LUMORA_ON_MESSAGE(CContactPage, WM_CONTACT_DEFERRED_ACTION, OnDeferredMenuAction)
LUMORA_ON_MESSAGE(CContactPage, WM_IM_SEARCH, OnSearch)
LUMORA_END_MESSAGE_MAP()

CContactPage::~CContactPage()
{
    UnbindHistory();
    // The model must not call a list that goes with its window.
    if (m_pList && CContactLogic::Instance().GetListener() == m_pList)
        CContactLogic::Instance().SetListener(nullptr);
    CChatGroupLogic& groups = CChatGroupLogic::Instance();
    // The model may have been handed to another list meanwhile; it is unhooked just when it still
    // points at this page's one. The page interface was set together with the list in InitPage, so
    // one test covers both.
    if (m_pGroupList && groups.GetChatGroupInterface() == m_pGroupList)
    {
        groups.SetChatGroupInterface(nullptr);
        groups.SetChatGroupPageInterface(nullptr);
    }
    if (m_pManager && m_pList)
    {
        // These two timers hang on the list, the hover timers below on the root, and each has to
        // be killed on the control that owns it.
        m_pManager->KillTimer(m_pList, 316);
        m_pManager->KillTimer(m_pList, 317);
    }
    if (m_pManager && m_pRoot)
    {
        m_pManager->KillTimer(m_pRoot, kHoverTimerShow);
        m_pManager->KillTimer(m_pRoot, kHoverTimerHide);
    }
    if (m_pDropTarget)
    {
        m_pDropTarget->Revoke();
        m_pDropTarget->Release();
    }
    // The card has no owner; its window goes with the page, the object with its window's end.
    if (m_pContactInfoDlg && m_pContactInfoDlg->GetHWND() && ::IsWindow(m_pContactInfoDlg->GetHWND()))
        ::DestroyWindow(m_pContactInfoDlg->GetHWND());
    delete m_pContactInfoDlg;
}

// Binds the page to its layout and window. A missing control leaves its member null; a missing
// contact list ends the set-up early, after the group and history parts are done.
void CContactPage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    // The portraits' blink orders go to the window whose messages reach this page.
    CMsgBoxLogic::Instance().SetContactPageWnd(hOwner);
    m_pList = PageFind<CContactList>(pRoot, L"ContactList");
    m_pGroupList = PageFind<CChatGroupList>(pRoot, L"ChatGroupList");
    m_pBtnSubContact = PageFind<CControlUI>(pRoot, L"BtnSubContact");
    m_pBtnChatGroup = PageFind<CControlUI>(pRoot, L"BtnChatGroup");
    m_pBtnChatHistory = PageFind<CControlUI>(pRoot, L"BtnChatHistory");
    m_pContactContainer = PageFind<CControlUI>(pRoot, L"ContactContainer");
    m_pChatGroupContainer = PageFind<CControlUI>(pRoot, L"ChatGroupContainer");
    m_pHistoryContainer = PageFind<CControlUI>(pRoot, L"ContactHistroyContainer");
    m_pChatGroupTipCt = PageFind<CControlUI>(pRoot, L"ChatGroupTipCt");
    m_pChatGroupTipNoteText = PageFind<CControlUI>(pRoot, L"ChatGroupTipNoteText");
    m_pBtnCreateOneGroup = PageFind<CControlUI>(pRoot, L"BtnCreateOneGroup");
    m_pBtnRefreshChatGroup = PageFind<CControlUI>(pRoot, L"BtnRefreshChatGroup");
    m_pConfNotify = PageFind<CContainerUI>(pRoot, L"ConfNotify");
    m_pConfNotifyLayout = PageFind<CControlUI>(pRoot, L"ConfNotifyLayout");
    if (m_pList)
    {
        m_pList->SetAttribute(L"childpadding", L"1");
        // Group rows are the drop places; the list itself is none.
        m_pList->SetDropAvailable(false);
    }
    if (m_pGroupList)
    {
        m_pGroupList->SetAttribute(L"childpadding", L"1");
        CChatGroupLogic& groups = CChatGroupLogic::Instance();
        groups.SetChatGroupInterface(m_pGroupList);
        groups.SetChatGroupPageInterface(this);
        m_pGroupList->ReloadChatGroups();
    }
    BindHistory();
    UpdateChatGroupPageState();
    if (m_hOwner && m_pList)
    {
        // Contacts dragged from the list come back to the owner window as drops.
        m_pDropTarget = new CLumoraDropTarget();
        m_pDropTarget->RegisterFormat(static_cast<CLIPFORMAT>(ContactDragFormat()));
        m_pDropTarget->Register(m_hOwner);
    }
    if (!m_pList)
        return;
    CContactLogic::Instance().SetListener(m_pList);
    RebuildContactList();
}

void CContactPage::ShowPage(bool bShow)
{
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
    if (!bShow)
    {
        // The card is a window of its own and would stay on the screen after the page is hidden.
        if (m_pContactInfoDlg && m_pContactInfoDlg->GetHWND())
            ::ShowWindow(m_pContactInfoDlg->GetHWND(), SW_HIDE);
        return;
    }
    if (CBottomArea* pBottom = CBottomArea::Instance())
        pBottom->ShowPage(true);
    // The view shown before, the contacts the first time.
    if (m_bChatGroupView)
    {
        // The Show functions switch views just when their flag is down, so lowering it forces
        // SwitchView to run again for the same view. As a side effect m_pPrevView and m_pCurView
        // then name the same container.
        m_bChatGroupView = false;
        ShowChatGroupView(nullptr);
    }
    else if (m_bHistoryView)
    {
        m_bHistoryView = false;
        ShowHistoryView(nullptr);
    }
    else
    {
        // Also the first-time path, when no flag is set yet. Passing false for bRefold keeps a
        // return to the tab from folding the groups.
        m_bContactView = false;
        ShowContactView(nullptr, false);
    }
    ApplyShownView();
}

void CContactPage::ApplyShownView()
{
    for (CControlUI* p : {m_pContactContainer, m_pChatGroupContainer, m_pHistoryContainer})
        if (p)
            p->SetVisible(p == m_pCurView);
}

void CContactPage::Activate()
{
    if (m_bActive || (!m_pConfNotify && !m_pConfNotifyLayout))
        return;
    TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, ContactNotifyBarRoot());
}

void CContactPage::Deactivate() { GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, ContactNotifyBarRoot()); }

// Records which view is current and disables its tab button; the containers' visibility is left to
// ApplyShownView or to a caller that reads GetSwitchedViews.
bool CContactPage::SwitchView(CControlUI* pView, bool& bFlag)
{
    // bFlag refers to one of these three, so it has to be raised after they are cleared; in the
    // other order no view would be marked.
    m_bContactView = m_bChatGroupView = m_bHistoryView = false;
    bFlag = true;
    const struct
    {
        CControlUI* pButton;
        CControlUI* pView;
    } tabs[] = {{m_pBtnSubContact, m_pContactContainer},
                {m_pBtnChatGroup, m_pChatGroupContainer},
                {m_pBtnChatHistory, m_pHistoryContainer}};
    for (const auto& t : tabs)
        if (t.pButton)
            t.pButton->SetEnabled(t.pView != pView);
    m_pPrevView = m_pCurView;
    m_pCurView = pView;
    return true;
}

// Returns whether the view changed. When the contacts are already shown nothing is switched, and
// bRefold, if set, toggles the groups instead.
bool CContactPage::ShowContactView(TNotifyUI*, bool bRefold)
{
    bool bChanged = false;
    if (m_bContactView)
    {
        if (bRefold && m_pList)
            m_pList->ToggleAllGroups();
    }
    else
        bChanged = SwitchView(m_pContactContainer, m_bContactView);
    // The bottom search follows the view: type 0 for contacts, 1 for chat groups, 2 for history.
    // It is set even when the view was already up.
    if (CBottomArea* pBottom = CBottomArea::Instance())
        pBottom->SetSearchType(0);
    return bChanged;
}

bool CContactPage::ShowChatGroupView(TNotifyUI*)
{
    const bool bChanged = !m_bChatGroupView && SwitchView(m_pChatGroupContainer, m_bChatGroupView);
    UpdateChatGroupPageState();
    if (CBottomArea* pBottom = CBottomArea::Instance())
        pBottom->SetSearchType(1);
    return bChanged;
}

bool CContactPage::ShowHistoryView(TNotifyUI*)
{
    const bool bChanged = !m_bHistoryView && SwitchView(m_pHistoryContainer, m_bHistoryView);
    UpdateHistoryView(0);
    if (CBottomArea* pBottom = CBottomArea::Instance())
        pBottom->SetSearchType(2);
    return bChanged;
}

void CContactPage::GetSwitchedViews(CControlUI** ppPrevious, CControlUI** ppCurrent) const
{
    if (ppPrevious)
        *ppPrevious = m_pPrevView;
    if (ppCurrent)
        *ppCurrent = m_pCurView;
}

// Whether the search key may be called. A V4 login accepts any text, an empty one too; otherwise
// the key must be exactly 13 digits from 0 to 9, so 0001112223334 passes, while a key of 12 digits
// or one with a space inside does not.
bool CContactPage::IsCallableSearchKey(const CUIString& strKey)
{
    if (GetMtcSeam().IsLoginV4())
        return true;
    if (strKey.GetLength() != 13)
        return false;
    for (int i = 0; i < strKey.GetLength(); ++i)
        if (strKey.GetAt(i) < L'0' || strKey.GetAt(i) > L'9')
            return false;
    return true;
}

int CContactPage::NameWidth() const
{
    RECT rc = {};
    if (m_hOwner)
        GetClientRect(m_hOwner, &rc);
    // The room for names is the window's client width less 100: a width of 400 leaves 300.
    return (rc.right - rc.left) - 100;
}

// Throws the rows away and builds them again from the model, one group row with its contacts below
// it, in the model's order. Node and row pointers taken before the call must not be used after it.
void CContactPage::RebuildContactList()
{
    if (!m_pList)
        return;
    // The rows go: no panel or tip may point into them.
    m_pHoverContactItem = nullptr;
    if (m_pRoot)
        m_pRoot->SetTag(0);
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

bool CContactPage::IsVisibleRow(CListUI* pList, CControlUI* pRow) const { return IsPageRowOf(pList, pRow); }

// The page's entry for control notices, tested in a fixed order. A branch that returns true ends
// the notice; those that do not return, such as drag start and button presses, let it go on to the
// base class.
bool CContactPage::Notify(TNotifyUI& msg)
{
    const CStdString& t = msg.sType;
    auto is = [&](const wchar_t* p) { return t.CompareNoCase(p) == 0; };
    // Both deletion notices come before the visibility test, as rows can go while another page is
    // shown and the pointers and timers tied to them must not outlive them.
    if (is(L"DelContact"))
    {
        // The address in wParam is compared and not followed, since the row behind it may be gone.
        if (m_pHoverContactItem && reinterpret_cast<WPARAM>(m_pHoverContactItem) == msg.wParam)
            m_pHoverContactItem = nullptr;
        if (m_pManager && m_pRoot)
        {
            m_pManager->KillTimer(m_pRoot, kHoverTimerShow);
            m_pManager->KillTimer(m_pRoot, kHoverTimerHide);
            m_pRoot->SetTag(0);
        }
        return true;
    }
    if (is(L"DelCallHistory"))
        return OnDelCallHistory(msg);
    if (!m_pRoot || !m_pRoot->IsVisible())
        return false;
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    // A drag starts when the pointer enters a control while the left button is held, which is the
    // high bit GetKeyState sets. The notice goes on, so hover handling can still see it.
    if (is(L"mouseenter") && (GetKeyState(VK_LBUTTON) & 0x8000))
        BeginDragContacts();
    if (is(L"buttondown"))
    {
        // A press whose sender is the list and not a row fell on empty space, and clears a
        // selection of two or more.
        if (m_pList && pSender == m_pList && m_pList->GetSelectItems().size() >= 2)
            m_pList->UnSelectAll();
        POINT pt = {};
        GetCursorPos(&pt);
        if (m_hOwner)
            ScreenToClient(m_hOwner, &pt);
        m_ptPress = pt;
        m_bPressed = true;
    }
    else if (is(L"buttonup"))
    {
        m_ptPress = {0, 0};
        m_bPressed = false;
    }
    else if (is(L"itemselect") && m_pList && pSender == m_pList)
        return OnItemSelect(msg);
    else if (is(L"itemclick"))
    {
        // A menu's items are named by their commands, which no map entry can list. The pick
        // comes posted, after its menu went: only the copy of the item is read.
        if (msg.pSender && m_bHistoryView && OnHistoryMenuCommand(msg.pSender))
            return true;
        // A row can be clicked as well as a menu item; the IsListRow test keeps a real row out of
        // the menu commands, so that its click reaches OnItemClick below.
        if (msg.pSender && m_pList && m_pList->IsVisible() && !IsListRow(msg.pOrigSender) &&
            OnContactMenuCommand(msg.pSender))
            return true;
        if (msg.pSender && ((m_pGroupList && m_pGroupList->IsVisible()) ||
                            (m_pChatGroupTipCt && m_pChatGroupTipCt->IsVisible())) &&
            OnChatGroupMenuCommand(msg.pSender))
            return true;
        if (OnItemClick(msg))
            return true;
    }
    else if (is(L"space") && IsPageRowOf(m_pList, pSender))
    {
        Node* pNode = reinterpret_cast<Node*>(pSender->GetTag());
        if (pNode && pNode->folder())
            m_pList->SetChildVisible(pNode, !pNode->data().child_visible);
        return true;
    }
    else if (is(L"itemactivate"))
        return OnRowActivate(msg);
    else if (is(L"rbuttonup"))
    {
        // Three handlers are asked in turn and the first to return true ends the click;
        // OnRightButtonUp declines when the contact list is hidden or the sender is neither the
        // list nor one of its rows.
        if (OnChatGroupRightClick(msg))
            return true;
        if (OnRightButtonUp(msg))
            return true;
        if (OnHistoryRightClick(pSender))
            return true;
    }
    return CBasePage::Notify(msg);
}

bool CContactPage::OnItemSelect(TNotifyUI& msg)
{
    CControlUI* pRow = m_pList->GetItemAt(static_cast<int>(msg.wParam));
    CControlUI* pOperate = nullptr;
    if (CContainerUI* pBox = dynamic_cast<CContainerUI*>(pRow))
        pOperate = pBox->FindSubControl(L"ContactOperate");
    if (m_pList->GetSelectItems().size() >= 2)
    {
        // Several rows selected: no card and no panel, they act on one contact.
        if (m_pContactInfoDlg && m_pContactInfoDlg->GetHWND())
            ::ShowWindow(m_pContactInfoDlg->GetHWND(), SW_HIDE);
        if (pOperate)
            pOperate->SetVisible(false);
    }
    else if (pOperate)
        pOperate->SetVisible(true);
    return true;
}

bool CContactPage::IsListRow(const CControlUI* p) const
{
    // Compared, never read: the original of a menu's pick may be gone.
    for (int i = 0; m_pList && p && i < m_pList->GetCount(); ++i)
        if (m_pList->GetItemAt(i) == p)
            return true;
    return false;
}

// History rows are tried first. For the contact list false means that the sender is no row of it;
// a click on a contact returns true without doing anything, and one on a group flips
// child_visible.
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
    if (pNode && pNode->folder())
        m_pList->SetChildVisible(pNode, !pNode->data().child_visible);
    return true;
}

LRESULT CContactPage::OnUpdateContactList(WPARAM, LPARAM, bool&)
{
    RebuildContactList();
    return 0;
}

LRESULT CContactPage::OnMainWndSize(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_pList)
        m_pList->FitNameWidth(NameWidth());
    return 0;
}

LRESULT CContactPage::OnRecentCleared(WPARAM, LPARAM, bool& bHandled)
{
    // The recent contacts' header stops flashing once they are rebuilt.
    bHandled = true;
    if (m_pList)
        if (Node* pGroup = m_pList->FindGroupNode(RECENT_GROUP_SN))
            if (CListContainerElementUI* pRow = pGroup->data().list_elment)
                if (CFlashLabelUI* pName = dynamic_cast<CFlashLabelUI*>(pRow->FindSubControl(L"GroupName")))
                    pName->StopFlash();
    return 0;
}

// wParam is the UTF-8 sn of the group that lost a contact. Once a flashing contact is gone the
// header may have nothing left to flash for, so it is weighed again.
LRESULT CContactPage::OnContactDeleted(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    const char* pszSn = reinterpret_cast<const char*>(wParam);
    // strnlen bounds the read to ZQVMT_IM_SN_LEN - 1 bytes, so an sn that fills its field without
    // a closing null is not read past that length.
    if (pszSn)
        UpdateGroupFlash(FromUtf8(std::string(pszSn, strnlen(pszSn, ZQVMT_IM_SN_LEN - 1))).c_str());
    return 0;
}

LRESULT CContactPage::OnLastChat(WPARAM wParam, LPARAM, bool&)
{
    // A history item; a call has no chat line to show among the recent contacts.
    const TCallHistoryItem* pItem = reinterpret_cast<const TCallHistoryItem*>(wParam);
    if (!m_pList || !pItem || pItem->nCallMode != 9 || !CContactLogic::Instance().FindGroup(RECENT_GROUP_SN))
        return 0;
    TLastChatRecord tRecord;
    // Both texts are cut at fixed lengths, 65 and 128 characters, because wcsnlen stops there when
    // no null is found.
    tRecord.strJid = CUIString(pItem->szXmppID, static_cast<int>(wcsnlen(pItem->szXmppID, 65)));
    tRecord.dwTime = static_cast<uint32_t>(pItem->nCallTime);
    tRecord.strText = CUIString(pItem->szEventText, static_cast<int>(wcsnlen(pItem->szEventText, 128)));
    m_pList->UpdateLastChat(RECENT_GROUP_SN, tRecord.strJid, &tRecord);
    return 0;
}

// ---- flashing -----------------------------------------------------------------------

LRESULT CContactPage::OnFlashContacts(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // One message with two uses: a nonzero wParam starts flashing for the launcher's unread chats,
    // else lParam is the jid whose flashing ends. With both zero bHandled is left untouched.
    if (wParam)
    {
        bHandled = true;
        FlashLauncherContacts();
        return 0;
    }
    if (!lParam)
        return 0;
    bHandled = true;
    StopFlashContact(reinterpret_cast<const wchar_t*>(lParam));
    return 0;
}

void CContactPage::FlashLauncherContacts()
{
    // The unread-message launcher names the peers of unread one-to-one chats.
    std::vector<CUIString> vecPeers;
    for (const TMsgLauncherItem& item : CMsgBoxLogic::Instance().GetLauncherList())
        if (!item.bGroup)
            vecPeers.push_back(LauncherId(item));
    FlashUnreadContacts(vecPeers);
}

namespace {

CFlashCtrlUI* FlashIconOf(Node* pNode)
{
    CListContainerElementUI* pRow = pNode ? pNode->data().list_elment : nullptr;
    return pRow ? dynamic_cast<CFlashCtrlUI*>(pRow->FindSubControl(L"contacticon")) : nullptr;
}

CFlashLabelUI* FlashGroupNameOf(Node* pGroup)
{
    CListContainerElementUI* pRow = pGroup ? pGroup->data().list_elment : nullptr;
    return pRow ? dynamic_cast<CFlashLabelUI*>(pRow->FindSubControl(L"GroupName")) : nullptr;
}

}  // namespace

// Walks all groups, so a contact listed in two of them flashes in both. Icons of other contacts
// are left alone, even if they flash already; ending that is StopFlashContact's part.
void CContactPage::FlashUnreadContacts(const std::vector<CUIString>& peers)
{
    if (!m_pList)
        return;
    Node* pRoot = m_pList->GetRootNode();
    for (int g = 0; pRoot && g < pRoot->num_children(); ++g)
    {
        Node* pGroup = pRoot->child(g);
        for (int c = 0; pGroup && c < pGroup->num_children(); ++c)
        {
            Node* pContact = pGroup->child(c);
            if (std::find(peers.begin(), peers.end(), ContactRowKey(pContact)) == peers.end())
                continue;
            if (CFlashCtrlUI* pIcon = FlashIconOf(pContact))
                pIcon->StartFlash();
            // A search shows the contact itself; its group's name stays still.
            if (CFlashLabelUI* pName = FlashGroupNameOf(pGroup))
                m_pList->IsInSearchMode() ? (void)pName->StopFlash() : pName->StartFlash();
        }
    }
}

// Stops the icon in each group that lists the jid. The group's name is judged after its contacts
// are done, so that an icon just stopped no longer counts as flashing.
void CContactPage::StopFlashContact(const CUIString& strJid)
{
    if (!m_pList)
        return;
    Node* pRoot = m_pList->GetRootNode();
    for (int g = 0; pRoot && g < pRoot->num_children(); ++g)
    {
        Node* pGroup = pRoot->child(g);
        bool bFound = false;
        for (int c = 0; pGroup && c < pGroup->num_children(); ++c)
            if (ContactRowKey(pGroup->child(c)) == strJid)
                if (CFlashCtrlUI* pIcon = FlashIconOf(pGroup->child(c)))
                {
                    pIcon->StopFlash();
                    bFound = true;
                }
        if (bFound)
            UpdateGroupFlash(ContactRowKey(pGroup));
    }
}

// A group's name keeps flashing as long as one of its contacts does. With two unread contacts the
// first one read leaves the other icon flashing and the loop returns early; after the second the
// name stops. It starts no flashing itself.
void CContactPage::UpdateGroupFlash(const CUIString& strGroupSn)
{
    Node* pGroup = m_pList ? m_pList->FindGroupNode(strGroupSn) : nullptr;
    if (!pGroup)
        return;
    for (int c = 0; c < pGroup->num_children(); ++c)
        if (CFlashCtrlUI* pIcon = FlashIconOf(pGroup->child(c)))
            if (pIcon->IsFlashing())
                return;
    if (CFlashLabelUI* pName = FlashGroupNameOf(pGroup))
        pName->StopFlash();
}

// ---- the search panel's buttons ----------------------------------------------------

bool CContactPage::OnAddContactBySearch(TNotifyUI&)
{
    CAddContactDlg* pDlg = CAddContactDlg::Instance();
    if (!pDlg)
        return true;
    HWND hMain = g_pMainLogic && g_pMainLogic->GetMainWnd() ? g_pMainLogic->GetMainWnd() : m_hOwner;
    if (pDlg->GetHWND() && ::IsWindowVisible(pDlg->GetHWND()))
        ::ShowWindow(pDlg->GetHWND(), SW_HIDE);
    // Created when it has no window yet and reused later; if creation fails the notice still
    // counts as handled.
    if (!pDlg->GetHWND() && !pDlg->Create(hMain, LangText(L"STRING_ADD_CONTACT"), 0x80CC0000, 0x100))
        return true;
    pDlg->CenterWindow();
    ::ShowWindow(pDlg->GetHWND(), SW_SHOW);
    // Kept in a local because the message carries a bare pointer to its text. SendMessageW returns
    // after the dialog has handled it, so the text lives long enough; a posted message would find
    // it gone.
    const CUIString strKey = CContactLogic::Instance().GetSearchKey();
    ::SendMessageW(pDlg->GetHWND(), WM_ADD_CONTACT_KEYWORD, reinterpret_cast<WPARAM>(static_cast<const wchar_t*>(strKey)), 0);
    return true;
}

bool CContactPage::OnVideoCallBySearch(TNotifyUI&)
{
    // The video and audio buttons make the same call but for the second argument, FALSE here and
    // TRUE for audio.
    if (CConfLogic* pConf = CConfLogic::Instance())
        pConf->MakeCall(CContactLogic::Instance().GetSearchKey(), FALSE, 0, 1);
    return true;
}

bool CContactPage::OnAudioCallBySearch(TNotifyUI&)
{
    if (CConfLogic* pConf = CConfLogic::Instance())
        pConf->MakeCall(CContactLogic::Instance().GetSearchKey(), TRUE, 0, 1);
    return true;
}

// ---- double-clicks ------------------------------------------------------------------

bool CContactPage::OnRowActivate(TNotifyUI& msg)
{
    // The row is the original sender, as for clicks.
    CControlUI* pRow = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    // The lists are tried one after another; IsPageRowOf turns down a hidden list, so the shown
    // view decides what a double-click means.
    if (IsPageRowOf(m_pList, pRow))
    {
        Node* pNode = reinterpret_cast<Node*>(pRow->GetTag());
        if (!pNode)
            return true;
        if (pNode->folder())
        {
            m_pList->SetChildVisible(pNode, !pNode->data().child_visible);
            return true;
        }
        const CUIString strJid = ContactRowKey(pNode);
        // Looked up by group and jid, since one contact can be listed in several groups. If the
        // model no longer holds it, p is null and no chat opens.
        CBaseContact* p = CContactLogic::Instance().FindContact(ContactRowGroupKey(pNode), strJid);
        // A phone contact has no chat.
        if (p && p->GetContactType() != 2)
            CChatDialogContainer::Instance().CreateChat(strJid);
        return true;
    }
    if (IsPageRowOf(m_pGroupList, pRow))
    {
        Node* pNode = reinterpret_cast<Node*>(pRow->GetTag());
        TChatGroupInfo tInfo;
        // For a chat group the node's text is the key of the lookup; when the group is not found
        // the double-click is taken but opens nothing.
        if (pNode && CChatGroupLogic::Instance().GetChatGroupInfo(CUIString(pNode->data().text.GetData()), tInfo))
            CChatDialogContainer::Instance().CreateMultiChat(&tInfo, 1);
        return true;
    }
    if (IsPageRowOf(m_pHistoryList, pRow))
        return OnHistoryRowActivate(pRow);
    return CBasePage::Notify(msg);
}
