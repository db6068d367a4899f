/*
 * Drives the contact tab: it finds the controls, turns notices into searches, calls, menus and
 * dialogs, and shows a card for the contact under the cursor. Notify handles list and menu events
 * first and leaves the rest to the message map. Contacts are read and changed through the contact
 * logic, which answers by updating the list and calling RefreshPage. Menu items, rows and icons
 * carry the tree node in their tag, and the node's text gives the alias. The root's tag is shared
 * state too: it holds the hovered icon for the timers.
 */
#include "v4/V4ContactPage.h"

#include <cstring>
#include <set>

#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "UIListDefineBase.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfLogic.h"
#include "confpage/ConfNotifyPage.h"
#include "controls/PictureUI.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/MoreActions.h"
#include "mainpanel/PageMenu.h"
#include "organization/ContactInfoDlg.h"
#include "organization/dialogs/DelContactDlg.h"
#include "popup/LangText.h"
#include "v4/V4AddContactDlg.h"
#include "v4/V4ContactList.h"
#include "v4/V4ContactLogic.h"

using namespace LumoraCore;

namespace {

// wParam 0 starts a search with the key in lParam, wParam 1 ends it. The key is a pointer to the
// sender's string, so the message must be sent, not posted.
const UINT WM_SEARCH_TEXT = 5201;
// The first timer delays the card until the cursor has rested on an icon for a second; the second
// checks every 300 ms whether the card should close.
const UINT kShowTipTimer = 313;
const UINT kHideTipTimer = 314;
const UINT kShowTipMs = 1000;
const UINT kHideTipMs = 300;
const int kTipWidth = 400;
const int kListMenuHeight = 110;
const int kContactMenuHeight = 550;
const DWORD kDialogStyle = 0x80CC0000;
const DWORD kSearchPlaceholderColor = 0xFFB6B7B7;
const wchar_t kSearchIdleImage[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_NOR'  restype='png'";
const wchar_t kSearchClearImage[] = L"res='IDB_BTN_IM_BOTTOM_SEARCH_DEL'  restype='png'";

// When set, it receives the address and the audio flag in place of a real call.
std::function<void(const CUIString&, bool)>& CallSink()
{
    static std::function<void(const CUIString&, bool)> s_fn;
    return s_fn;
}

// When set, it answers in place of the removal dialogs, true meaning delete. Its text is the alias
// for a single contact and the whole question for several; the number is the count.
std::function<bool(const CUIString&, int)>& ConfirmSink()
{
    static std::function<bool(const CUIString&, int)> s_fn;
    return s_fn;
}

void Show(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

void Pop(const wchar_t* pszKey)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(pszKey), LangText(L"STRING_SYS_MSG"), 2, 3000);
}

// The control itself: the notice's sender is a copy of it.
CControlUI* Sender(const TNotifyUI& msg) { return msg.pOrigSender ? msg.pOrigSender : msg.pSender; }

HWND MainWnd(HWND hOwner) { return g_pMainLogic && g_pMainLogic->GetMainWnd() ? g_pMainLogic->GetMainWnd() : hOwner; }

bool CursorIn(const RECT& rc)
{
    POINT pt = {};
    GetCursorPos(&pt);
    return PtInRect(&rc, pt) != FALSE;
}

// The rectangle is mapped as two points, its top-left and bottom-right corners; a null target
// window stands for the screen.
RECT ScreenRect(HWND hWnd, const RECT& rcClient)
{
    RECT rc = rcClient;
    MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// Runs a removal dialog modally, entered in the open-dialog list meanwhile.
UINT RunDelDialog(CDelContactDlg& dlg, HWND hOwner)
{
    // Returns 0 when the window can't be created, which callers read as not confirmed.
    if (!dlg.Create(hOwner, LangText(L"STRING_DEL_CONTACT_TIP"), kDialogStyle, WS_EX_WINDOWEDGE))
        return 0;
    dlg.CenterWindow();
    CDialogList* pDialogs = GetDialogList();
    if (pDialogs)
        pDialogs->AddDialog(&dlg);
    // The dialog lives on the caller's stack, so it must leave the open-dialog list before this
    // function returns.
    const UINT nResult = dlg.ShowModal();
    if (pDialogs)
        pDialogs->RemoveDialog(&dlg);
    return nResult;
}

}  // namespace

// Entries match on notice type and control name. Every row's icon is named ContactIcon, so one
// pair of handlers serves all rows, and the search button and the Return key share OnSearch.
LUMORA_BEGIN_MESSAGE_MAP(CV4ContactPage, CBasePage)
LUMORA_ON_NOTIFY(CV4ContactPage, L"timer", L"V4ContactPage", OnTimer)
LUMORA_ON_NOTIFY(CV4ContactPage, L"click", L"V4BtnSearch", OnSearch)
LUMORA_ON_NOTIFY(CV4ContactPage, L"return", L"V4EditSearchInfo", OnSearch)
LUMORA_ON_NOTIFY(CV4ContactPage, L"click", L"V4BtnCreateOneContact", OnCreateOneContact)
LUMORA_ON_NOTIFY(CV4ContactPage, L"textchanged", L"V4EditSearchInfo", OnSearchTextChanged)
LUMORA_ON_NOTIFY(CV4ContactPage, L"mouseenter", L"ContactIcon", OnContactIconEnter)
LUMORA_ON_NOTIFY(CV4ContactPage, L"mouseleave", L"ContactIcon", OnContactIconLeave)
LUMORA_ON_NOTIFY(CV4ContactPage, L"setfocus", L"V4EditSearchInfo", OnSearchSetFocus)
LUMORA_ON_NOTIFY(CV4ContactPage, L"killfocus", L"V4EditSearchInfo", OnSearchKillFocus)
LUMORA_ON_MESSAGE(CV4ContactPage, WM_SEARCH_TEXT, OnSearchMessage)
LUMORA_END_MESSAGE_MAP()

void CV4ContactPage::SetCallSink(std::function<void(const CUIString&, bool)> fn) { CallSink() = std::move(fn); }

void CV4ContactPage::SetConfirmSink(std::function<bool(const CUIString&, int)> fn) { ConfirmSink() = std::move(fn); }

// The logic holds plain pointers to this page and its list, so it goes first. The card gets its
// WM_CLOSE posted, which means it closes later from the message loop and not inside this
// destructor.
CV4ContactPage::~CV4ContactPage()
{
    CV4ContactLogic::DestroyInstance();
    if (m_pInfoTip && IsWindow(m_pInfoTip->GetHWND()))
        ::PostMessageW(m_pInfoTip->GetHWND(), WM_CLOSE, 0, 0);
}

// A control missing from the layout leaves its pointer null, and the handlers test for that before
// use.
void CV4ContactPage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    if (!pRoot)
        return;
    m_pConfNotify = dynamic_cast<CContainerUI*>(pRoot->FindSubControl(L"V4ConfNotify"));
    m_pConfNotifyLayout = pRoot->FindSubControl(L"V4ConfNotifyLayout");
    m_pSearchBar = pRoot->FindSubControl(L"V4HLaySearch");
    m_pSearchEdit = pRoot->FindSubControl(L"V4EditSearchInfo");
    m_pSearchButton = pRoot->FindSubControl(L"V4BtnSearch");
    m_pPlaceholder = pRoot->FindSubControl(L"V4ContactTipCt");
    m_pPlaceholderText = pRoot->FindSubControl(L"V4ContactTip");
    m_pNoMatch = pRoot->FindSubControl(L"LabContactListTip");
    m_pList = dynamic_cast<CV4ContactList*>(pRoot->FindSubControl(L"V4ContactList"));
    if (m_pList)
        m_pList->SetChildPadding(1);
    // Both listeners are registered before the first refresh, so a later LoadContacts can fill the
    // rows and switch the view. Either pointer may be null.
    CV4ContactLogic::Instance().SetContactListener(m_pList);
    CV4ContactLogic::Instance().SetPageListener(this);
    // Tag 1 means the button starts a search, 0 that it clears one; OnSearch reads it.
    if (m_pSearchButton)
        m_pSearchButton->SetTag(1);
    RefreshPage();
}

// The card is a top-level window of its own and would stay on screen when the page is hidden, so
// it is hidden here too.
void CV4ContactPage::ShowPage(bool bShow)
{
    if (m_pRoot)
        m_pRoot->SetVisible(bShow);
    if (bShow)
        Show(m_pList, true);
    else if (m_pInfoTip && IsWindow(m_pInfoTip->GetHWND()))
        ::ShowWindow(m_pInfoTip->GetHWND(), SW_HIDE);
}

// Pairs with Deactivate: one takes the conference bar into this page, the other gives it back.
// Before the bar exists, both pass null for it.
void CV4ContactPage::Activate()
{
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar ? pBar->GetRoot() : nullptr);
}

void CV4ContactPage::Deactivate()
{
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar ? pBar->GetRoot() : nullptr);
}

// The logic calls this after loading, adding, deleting and importing. Contacts not yet loaded
// count as empty, but only then is the placeholder set to the preparing text.
void CV4ContactPage::RefreshPage()
{
    CV4ContactLogic& logic = CV4ContactLogic::Instance();
    const bool bEmpty = !logic.IsLoaded() || logic.GetContactCount() == 0;
    if (!logic.IsLoaded() && m_pPlaceholderText)
        m_pPlaceholderText->SetText(LangText(L"STRING_PREPARING_CONTACT_LIST"));
    Show(m_pSearchBar, !bEmpty);
    Show(m_pPlaceholder, bEmpty);
    Show(m_pList, !bEmpty);
    if (bEmpty)
        Show(m_pNoMatch, false);
}

// A null node gives an empty alias, for which the list never has a row.
CUIString CV4ContactPage::AliasOfNode(Node* pNode)
{
    return pNode ? CUIString(pNode->data().text.GetData()) : CUIString();
}

// ---- events ------------------------------------------------------------------

bool CV4ContactPage::Notify(TNotifyUI& msg)
{
    // The removed row may own the icon kept in the root's tag, which OnTimer would then use after
    // it is gone, so both timers stop. This stands before the visibility check because contacts
    // can also be removed while the page is hidden.
    if (msg.sType == L"DelContact")
    {
        if (m_pManager && m_pRoot)
        {
            m_pManager->KillTimer(m_pRoot, kShowTipTimer);
            m_pManager->KillTimer(m_pRoot, kHideTipTimer);
        }
        return true;
    }
    if (!m_pRoot || !m_pRoot->IsVisible() || !m_pList)
        return false;
    CControlUI* pSender = Sender(msg);
    // Pressing on the list's empty area drops a multiple selection but keeps a single one.
    // Returning false lets the notice travel on.
    if (msg.sType == L"buttondown" && pSender == m_pList)
    {
        if (m_pList->GetSelectItems().size() > 1)
            m_pList->UnSelectAll();
        return false;
    }
    if (msg.sType == L"rbuttonup" && m_pList->IsVisible())
    {
        if (pSender == m_pList)
        {
            ShowListMenu();
            return true;
        }
        if (pSender && m_pList->GetItemIndex(pSender) >= 0)
        {
            // Rows get their node as tag in the list's AddItem. With more than one row selected,
            // the menu acts on the selection and not on the row under the cursor.
            Node* pNode = reinterpret_cast<Node*>(pSender->GetTag());
            if (pNode)
                m_pList->GetSelectItems().size() > 1 ? ShowMultiSelectMenu() : ShowContactMenu(pNode);
            return true;
        }
    }
    // Activating a row starts a video call and, unlike the menu's calls, skips the gatekeeper
    // check.
    if (msg.sType == L"itemactivate" && pSender && m_pList->GetItemIndex(pSender) >= 0)
    {
        CallContact(reinterpret_cast<Node*>(pSender->GetTag()), false, false);
        return true;
    }
    // OnMenuCommand returns false for names it doesn't know, so clicks on other items still reach
    // the base class.
    if (msg.sType == L"itemclick" && m_pList->IsVisible() && OnMenuCommand(pSender))
        return true;
    return CBasePage::Notify(msg);
}

bool CV4ContactPage::OnCreateOneContact(TNotifyUI&)
{
    OpenV4AddContactDlg();
    return true;
}

// ---- search --------------------------------------------------------------------

void CV4ContactPage::SetSearchButton(bool bIdle)
{
    if (!m_pSearchButton)
        return;
    // Tag and picture change together, since the tag decides what the next click does.
    m_pSearchButton->SetTag(bIdle ? 1 : 0);
    m_pSearchButton->SetAttribute(L"normalimage", bIdle ? kSearchIdleImage : kSearchClearImage);
}

// Return searches in either button state; a click searches only when the button is idle and
// otherwise clears the search.
bool CV4ContactPage::OnSearch(TNotifyUI& msg)
{
    if (!m_pSearchButton || !m_pSearchEdit || !m_pManager)
        return true;
    const bool bIdle = m_pSearchButton->GetTag() != 0;
    if (bIdle && m_pList && !m_pList->IsVisible())
        return true;
    if (bIdle || msg.sType == L"return")
    {
        CUIString strKey = m_pSearchEdit->GetText().GetData();
        strKey.Trim();
        // The hint is real text in the edit, so it has to be ruled out as a key along with blank
        // input.
        if (strKey.IsEmpty() || strKey == CUIString(LangText(L"STRING_ENTER_SEARCH_KEYWORD")))
            return true;
        ::SendMessageW(m_pManager->GetPaintWindow(), WM_SEARCH_TEXT, 0,
                       reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(strKey)));
        // The button now clears the search until the text is edited.
        SetSearchButton(false);
        return true;
    }
    // Clearing puts the grey hint back, ends the search and makes the button idle.
    m_pSearchEdit->SetAttribute(L"textcolor", L"#FFB6B7B7");
    m_pSearchEdit->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
    ::SendMessageW(m_pManager->GetPaintWindow(), WM_SEARCH_TEXT, 1, 0);
    SetSearchButton(true);
    return true;
}

// Any edit ends the running search and brings all rows back; the new text is searched only on
// Return or a click.
bool CV4ContactPage::OnSearchTextChanged(TNotifyUI&)
{
    if (m_pManager)
        ::SendMessageW(m_pManager->GetPaintWindow(), WM_SEARCH_TEXT, 1, 0);
    SetSearchButton(true);
    return true;
}

LRESULT CV4ContactPage::OnSearchMessage(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    CV4ContactLogic& logic = CV4ContactLogic::Instance();
    if (wParam)
    {
        logic.SetSearchMode(false);
        Show(m_pNoMatch, false);
        // A search without matches has hidden the list, so it is shown again, but only if there
        // are contacts to show.
        if (logic.GetContactCount() > 0)
            Show(m_pList, true);
        return 0;
    }
    if (!m_pList || !m_pList->IsVisible() || !lParam)
        return 0;
    // Must precede SearchContacts, because it resets the stored key and the found flag that the
    // search then sets.
    logic.SetSearchMode(true);
    const bool bFound = logic.SearchContacts(reinterpret_cast<const wchar_t*>(lParam));
    Show(m_pNoMatch, !bFound);
    Show(m_pList, bFound);
    bHandled = true;
    return 0;
}

// Removes the hint on entry so that typing starts in an empty field; text the user entered stays.
// OnSearchKillFocus puts the hint back if the field is left empty.
bool CV4ContactPage::OnSearchSetFocus(TNotifyUI&)
{
    if (!m_pSearchEdit)
        return true;
    if (CUIString(m_pSearchEdit->GetText().GetData()) == CUIString(LangText(L"STRING_ENTER_SEARCH_KEYWORD")))
        m_pSearchEdit->SetText(L"");
    m_pSearchEdit->SetAttribute(L"textcolor", L"#FF464646");
    return true;
}

bool CV4ContactPage::OnSearchKillFocus(TNotifyUI&)
{
    if (!m_pSearchEdit)
        return true;
    m_pSearchEdit->SetAttribute(L"textcolor", L"#FF969696");
    if (CUIString(m_pSearchEdit->GetText().GetData()).IsEmpty())
        m_pSearchEdit->SetText(LangText(L"STRING_ENTER_SEARCH_KEYWORD"));
    return true;
}

// ---- menus ---------------------------------------------------------------------

CMenuWnd* CV4ContactPage::ShowListMenu()
{
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return nullptr;
    // Tag 0 because these commands need no contact.
    pMenu->AddMenuItem(NewPageMenuItem(L"AddContact", LangText(L"STRING_ADD_CONTACT"), 0));
    pMenu->AddMenuItem(NewPageMenuItem(L"ImportContact", LangText(L"STRING_IMPORT_CONTACT"), 0));
    pMenu->AddMenuItem(NewPageMenuItem(L"ExportContact", LangText(L"STRING_EXPORT_CONTACT"), 0));
    pMenu->SetMaxHeight(kListMenuHeight);
    return pMenu;
}

// Each item carries the node in its tag and OnMenuCommand reads it back, so the node has to
// outlive the open menu.
CMenuWnd* CV4ContactPage::ShowContactMenu(Node* pNode)
{
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return nullptr;
    // Item name and language key; a new name needs its own branch in OnMenuCommand.
    const wchar_t* const kItems[][2] = {
        {L"VideoCall", L"STRING_VIDEO_CALL"},          {L"AudioCall", L"STRING_AUDIO_CALL"},
        {L"AddContact", L"STRING_ADD_CONTACT"},        {L"DelContact", L"STRING_DEL_CONTACT"},
        {L"EditContact", L"STRING_EDIT_CONTACT_INFO"}, {L"ViewDetailInfo", L"STRING_VIEW_DETAIL_INFO"},
        {L"ImportContact", L"STRING_IMPORT_CONTACT"},  {L"ExportContact", L"STRING_EXPORT_CONTACT"},
    };
    for (const auto& item : kItems)
        pMenu->AddMenuItem(NewPageMenuItem(item[0], LangText(item[1]), reinterpret_cast<UINT_PTR>(pNode)));
    pMenu->SetMaxHeight(kContactMenuHeight);
    return pMenu;
}

CMenuWnd* CV4ContactPage::ShowMultiSelectMenu()
{
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return nullptr;
    pMenu->AddMenuItem(NewPageMenuItem(L"DelSelectContact", LangText(L"STRING_DEL_SELECT_CONTACT"), 0));
    pMenu->SetMaxHeight(kContactMenuHeight);
    return pMenu;
}

// Dispatches by item name, ignoring case. The result says whether the name was known, not whether
// the command succeeded. The item DelContact asks for a removal; the list's notice of the same
// name reports one already done.
bool CV4ContactPage::OnMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const CUIString strName = pItem->GetName().GetData();
    Node* pNode = reinterpret_cast<Node*>(pItem->GetTag());
    auto is = [&](const wchar_t* psz) { return _wcsicmp(strName, psz) == 0; };
    if (is(L"VideoCall") || is(L"AudioCall"))
        CallContact(pNode, is(L"AudioCall"), true);
    else if (is(L"AddContact"))
        ShowAddDialog();
    else if (is(L"DelContact"))
        DeleteContact(pNode);
    else if (is(L"DelSelectContact"))
        DeleteSelectedContacts();
    else if (is(L"ViewDetailInfo"))
        ShowContactInfoDialog(AliasOfNode(pNode));
    else if (is(L"EditContact"))
        EditContact(pNode);
    else if (is(L"ImportContact"))
        CV4ContactLogic::Instance().ImportAddrBook();
    else if (is(L"ExportContact"))
        CV4ContactLogic::Instance().ExportAddrBook();
    else
        return false;
    return true;
}

// ---- calls, adding, editing and deleting ------------------------------------------

CUIString CV4ContactPage::DialAddress(const CUIString& strAlias)
{
    const TV4ContactInfo t = CV4ContactLogic::Instance().FindContact(strAlias, emV4FindByAlias);
    const CUIString strNumber = FieldText(t.achNumber).c_str();
    if (!strNumber.IsEmpty())
        return strNumber;
    const CUIString strIp = FieldText(t.achIp).c_str();
    return strIp.IsEmpty() ? strAlias : strIp;
}

void CV4ContactPage::CallContact(Node* pNode, bool bAudio, bool bCheckGatekeeper)
{
    if (!pNode)
        return;
    if (bCheckGatekeeper && !GetMtcSeam().IsGKConnected())
    {
        Pop(L"STRING_CONF_UNAVAILABLE_RETRY_LATER");
        return;
    }
    const CUIString strAddr = DialAddress(AliasOfNode(pNode));
    if (CallSink())
    {
        CallSink()(strAddr, bAudio);
        return;
    }
    // Without a configuration the call rate is passed as 0.
    IMtcConfig* pConfig = GetConfigPtr();
    if (CConfLogic* pConf = CConfLogic::Instance())
        pConf->MakeCall(strAddr, bAudio ? TRUE : FALSE, static_cast<WORD>(pConfig ? pConfig->GetV4CallRate() : 0), 1);
}

// Adding and editing share one dialog instance, whose window is reused while it exists.
void CV4ContactPage::ShowAddDialog()
{
    CV4AddContactDlg* pDlg = CV4AddContactDlg::Instance();
    if (!pDlg)
        return;
    HWND hWnd = pDlg->GetHWND();
    if (hWnd && IsWindow(hWnd) && IsWindowVisible(hWnd))
        ::ShowWindow(hWnd, SW_HIDE);
    if (!hWnd || !IsWindow(hWnd))
    {
        if (!pDlg->Create(MainWnd(m_hOwner), LangText(L"STRING_ADD_CONTACT"), kDialogStyle, WS_EX_WINDOWEDGE))
            return;
        // Centred only when newly created, so a reused window stays where the user moved it.
        pDlg->CenterWindow();
    }
    pDlg->ShowWindow(SW_SHOWNORMAL);
}

void CV4ContactPage::EditContact(Node* pNode)
{
    const CUIString strAlias = AliasOfNode(pNode);
    CV4ContactLogic& logic = CV4ContactLogic::Instance();
    if (!logic.HasContact(strAlias))
        return;
    const TV4ContactInfo t = logic.FindContact(strAlias, emV4FindByAlias);
    ShowAddDialog();
    if (CV4AddContactDlg* pDlg = CV4AddContactDlg::Instance())
    {
        // Filled after ShowAddDialog, which creates the window if there is none yet.
        pDlg->SetEditContact(t);
        pDlg->ShowWindow(SW_SHOWNORMAL);
    }
}

void CV4ContactPage::DeleteContact(Node* pNode)
{
    const CUIString strAlias = AliasOfNode(pNode);
    CV4ContactLogic& logic = CV4ContactLogic::Instance();
    if (!logic.HasContact(strAlias))
        return;
    // With a sink the removal happens here; otherwise the dialog carries it out, which is why its
    // result is not used.
    if (ConfirmSink())
    {
        if (ConfirmSink()(strAlias, 1))
            logic.DeleteContact(strAlias);
        return;
    }
    const TV4ContactInfo t = logic.FindContact(strAlias, emV4FindByAlias);
    tagTImMemberInfo_Api tInfo;
    memset(&tInfo, 0, sizeof(tInfo));
    // The dialog takes an organization member, so the alias travels as remark name, the number in
    // achE164 and the address in achentMail. The last two copies use the contact's widths, so
    // those fields must be at least that wide.
    memcpy(tInfo.achRemarkName, t.achAlias, sizeof(tInfo.achRemarkName) - 1);
    memcpy(tInfo.tAccount.achE164, t.achNumber, sizeof(t.achNumber));
    memcpy(tInfo.tAccount.achentMail, t.achIp, sizeof(t.achIp));
    TContactState tState;
    NewContactState(tState);
    CDelContactDlg dlg;
    dlg.SetContact(false, tInfo, tState);
    // The alias tells the dialog which contact to remove.
    dlg.SetDeleteKey(strAlias);
    // On confirmation the dialog itself removes the alias.
    RunDelDialog(dlg, MainWnd(m_hOwner));
}

bool CV4ContactPage::DeleteSelectedContacts()
{
    if (!m_pList)
        return false;
    // Aliases are collected before anything is deleted, because each removal shifts the rows below
    // it: with rows 2 and 5 selected, deleting row 2 turns row 5 into row 4.
    std::vector<CUIString> aliases;
    const std::set<int> selected = m_pList->GetSelectItems();
    for (int i : selected)
    {
        CControlUI* pRow = m_pList->GetItemAt(i);
        if (!pRow)
            continue;
        Node* pNode = reinterpret_cast<Node*>(pRow->GetTag());
        // A row without a node cancels the whole command before the question is asked.
        if (!pNode)
            return false;
        if (!pNode->folder())
            aliases.push_back(AliasOfNode(pNode));
    }
    CUIString strText;
    strText.Format(LangText(L"STRING_CONFIRM_DEL_CONTACT_MORE"), static_cast<int>(aliases.size()));
    bool bConfirmed = false;
    if (ConfirmSink())
        bConfirmed = ConfirmSink()(strText, static_cast<int>(aliases.size()));
    else
    {
        CDelContactDlg dlg;
        dlg.SetDeleteText(true, strText);
        // Only result 1 confirms; closing the dialog another way or failing to create it keeps the
        // contacts.
        bConfirmed = RunDelDialog(dlg, MainWnd(m_hOwner)) == 1;
    }
    if (!bConfirmed)
        return false;
    // Goes through the logic by alias, so the list, the page and the middleware all follow.
    for (const CUIString& s : aliases)
        CV4ContactLogic::Instance().DeleteContact(s);
    return true;
}

// ---- the info tip and the details ------------------------------------------------

bool CV4ContactPage::OnContactIconEnter(TNotifyUI& msg)
{
    if (!m_pManager || !m_pRoot || !m_pList || !Sender(msg))
        return false;
    m_pManager->SetTimer(m_pRoot, kShowTipTimer, kShowTipMs);
    // OnTimer and ShowContactCard find the hovered icon here, so the root's tag must not be used
    // for anything else.
    m_pRoot->SetTag(reinterpret_cast<UINT_PTR>(Sender(msg)));
    return true;
}

bool CV4ContactPage::OnContactIconLeave(TNotifyUI&)
{
    // Only the pending card is cancelled; a card already open is left to the hide timer, which
    // lets the cursor move onto it.
    if (m_pManager && m_pRoot)
        m_pManager->KillTimer(m_pRoot, kShowTipTimer);
    return true;
}

bool CV4ContactPage::OnTimer(TNotifyUI& msg)
{
    CControlUI* pIcon = m_pRoot ? reinterpret_cast<CControlUI*>(m_pRoot->GetTag()) : nullptr;
    if (!pIcon || !m_pManager)
        return true;
    const RECT rcIcon = ScreenRect(m_pManager->GetPaintWindow(), pIcon->GetPos());
    if (msg.wParam == kShowTipTimer)
    {
        // The timer keeps running here, so the cursor is checked again at its next tick until the
        // icon reports a leave.
        if (!CursorIn(rcIcon))
            return true;
        // Stopped before showing, so that one hover opens the card once.
        m_pManager->KillTimer(m_pRoot, kShowTipTimer);
        ShowContactCard();
    }
    else if (msg.wParam == kHideTipTimer)
    {
        if (!m_pInfoTip || !IsWindow(m_pInfoTip->GetHWND()))
            return true;
        RECT rcTip = {};
        ::GetWindowRect(m_pInfoTip->GetHWND(), &rcTip);
        // The card stays while the cursor is over the icon or the card itself, and goes only when
        // it is over neither.
        if (!CursorIn(rcIcon) && !CursorIn(rcTip))
        {
            ::ShowWindow(m_pInfoTip->GetHWND(), SW_HIDE);
            m_pManager->KillTimer(m_pRoot, kHideTipTimer);
        }
    }
    return true;
}

void CV4ContactPage::ShowContactCard()
{
    CControlUI* pIcon = m_pRoot ? reinterpret_cast<CControlUI*>(m_pRoot->GetTag()) : nullptr;
    // No card while several rows are selected.
    if (!pIcon || !m_pList || m_pList->GetSelectItems().size() > 1)
        return;
    Node* pNode = reinterpret_cast<Node*>(pIcon->GetTag());
    CV4ContactLogic& logic = CV4ContactLogic::Instance();
    if (!pNode || !logic.HasContact(AliasOfNode(pNode)))
        return;
    const TV4ContactInfo t = logic.FindContact(AliasOfNode(pNode), emV4FindByAlias);
    // An existing window is hidden while it is filled and moved, so the old contact isn't seen at
    // the new place.
    if (m_pInfoTip && IsWindow(m_pInfoTip->GetHWND()))
        ::ShowWindow(m_pInfoTip->GetHWND(), SW_HIDE);
    else
    {
        // Reached with either no card yet or one whose window has been destroyed; deleting null is
        // harmless.
        delete m_pInfoTip;
        m_pInfoTip = new CContactInfoDlg();
        m_pInfoTip->SetShowCloseButton(false);
        // Created with WS_EX_NOACTIVATE and later shown without activation, so that hovering
        // doesn't take the focus from the user's window.
        if (!m_pInfoTip->Create(nullptr, L"CContactInfoDlg", kDialogStyle, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW))
        {
            delete m_pInfoTip;
            m_pInfoTip = nullptr;
            return;
        }
    }
    m_pInfoTip->SetV4ContactInfo(t);
    const RECT rcIcon = ScreenRect(m_pManager->GetPaintWindow(), pIcon->GetPos());
    // Placed left of the icon and slightly above it: an icon at x 1200, y 300 puts the card at
    // 800, 294.
    POINT pt = {rcIcon.left - kTipWidth, rcIcon.top - 6};
    const int nScreenX = GetSystemMetrics(SM_CXSCREEN);
    const int nScreenY = GetSystemMetrics(SM_CYSCREEN);
    // No room on the left, so it goes to the main window's right edge. If it would leave the
    // screen there, it is pulled back: with the edge at 1700 on a 1920 wide screen, 2100 is too
    // far and x becomes 1515.
    if (pt.x < 0)
    {
        RECT rcMain = {};
        ::GetWindowRect(MainWnd(m_hOwner), &rcMain);
        pt.x = rcMain.right;
        if (pt.x + kTipWidth > nScreenX)
            pt.x = nScreenX - kTipWidth - 5;
    }
    RECT rcTip = {};
    ::GetWindowRect(m_pInfoTip->GetHWND(), &rcTip);
    const int nTipHeight = rcTip.bottom - rcTip.top;
    // Keeps the lower edge on screen: y 900 with height 300 on a 1080 high screen becomes 770.
    if (pt.y + nTipHeight > nScreenY)
        pt.y = nScreenY - nTipHeight - 10;
    ::SetWindowPos(m_pInfoTip->GetHWND(), nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_pInfoTip->GetHWND(), SW_SHOWNOACTIVATE);
    // From now on OnTimer checks the cursor and closes the card.
    m_pManager->SetTimer(m_pRoot, kHideTipTimer, kHideTipMs);
}

// Opens a separate window with a close button and leaves the hover card alone. An alias that is no
// longer a contact opens nothing.
void CV4ContactPage::ShowContactInfoDialog(const CUIString& strAlias)
{
    CV4ContactLogic& logic = CV4ContactLogic::Instance();
    if (!logic.HasContact(strAlias))
        return;
    const TV4ContactInfo t = logic.FindContact(strAlias, emV4FindByAlias);
    CContactInfoDlg* pDlg = new CContactInfoDlg(true);
    pDlg->SetModal(true);
    pDlg->SetShowCloseButton(true);
    if (!pDlg->Create(MainWnd(m_hOwner), L"CContactInfoDlg", kDialogStyle, WS_EX_TOOLWINDOW))
    {
        delete pDlg;
        return;
    }
    pDlg->SetV4ContactInfo(t);
    pDlg->CenterWindow();
    ::ShowWindow(pDlg->GetHWND(), SW_SHOWNORMAL);
}
