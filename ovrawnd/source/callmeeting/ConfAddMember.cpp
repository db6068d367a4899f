/*
 * Runs the dialog in which the user picks people for a conference or a call meeting, from the
 * contact list, the organisation tree or a typed number. Rows picked in the active list are tested
 * by CMemberEntry, which calls back through the IMemberEntryView methods to add a selected row,
 * show a tip or enable a button. CCallMeetingLogic owns the searching and is given the list
 * controls as listeners, so they have to be taken back before the window dies. The organisation
 * may not be loaded when its tab opens, so timers poll for it and a window message then rebuilds
 * the view. OK hands the selection to CMemberEntry and closes; in call-meeting mode closing only
 * hides the window. A V4 login uses its own pair of lists and skips the tabs and most of the
 * checks.
 */
#include "callmeeting/ConfAddMember.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ComboUI.h"
#include "ContainerUI.h"
#include "ControlUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "ListLabelElementUI.h"
#include "LumoraDropTarget.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "VerAde.h"
#include "ZqvMtOrgTypes.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/CallMeetingSelectedList.h"
#include "callmeeting/MemberEntryHost.h"
#include "callmeeting/NotifySender.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatrecord/DataLoadProc.h"
#include "conference/ConfCtrlLogic.h"
#include "v4/V4ContactList.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/ContactGroup.h"
#include "organization/ContactList.h"
#include "popup/LangText.h"
#include "receiver/ContactMsgRecver.h"

using namespace LumoraCore;

extern CMainLogic* g_pMainLogic;

namespace {

const UINT kAddMemberLayout = 2283;
const UINT kGroupMenuLayout = 1465;
// In milliseconds: ShowErrorTip passes it to the tip timer, so an ordinary tip stays up for three
// seconds.
const UINT kTipPeriod = 3000;
// The colour only tells the user that a box holds its hint. The code recognises a hint by
// comparing the box's text with the language string, so the two must be changed together.
const DWORD kHintColour = 0xC1C1C1;
const wchar_t* const kArchLoadLine = L"[CConfAddMember::StartArchSearch]组织架构已经准备好，开始从verade加载组织架构。";

class CProgramAddMemberHost : public IAddMemberHost
{
public:
    bool IsImConnected() override { return ::IsImConnected() != 0; }
    // The same answer the main panel's organisation page waits for: set once the users are
    // downloaded, where the local-file load flag may never be.
    bool IsDepartmentUserLoaded() override { return GetMtcSeam().IsDepartmentUserLoaded(); }
    bool HasOrgRight() override
    {
        IMtcContact* p = GetContactPtr();
        return p && p->HaveArchAuthority() != 0;
    }
    void StartArchLoader() override { CDataLoadProc::Instance()->LoadArchFromLibThread(nullptr); }
    HWND GetMainWnd() override { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }
    void SetAddMemberWnd(HWND hWnd) override { CConfCtrlLogic::Instance()->SetSlot(SLOT_ADD_MEMBER, hWnd); }
};

// Both pointers are borrowed. While they are null, EntryHost() and Host() fall back to the
// program's own implementations, so passing null to SetHosts restores the defaults.
IMemberEntryHost* g_pEntryHost = nullptr;
IAddMemberHost* g_pAddMemberHost = nullptr;

bool IsRow(CControlUI* p)
{
    return p && wcscmp(p->GetClass(), L"ListContainerElementUI") == 0;
}

// A list row keeps its tree node in the control's tag. The cast is valid only for that row class,
// which is why IsRow comes first; a null control, such as one from an index out of range, or a
// control of another class gives null.
Node* RowNode(CControlUI* pRow)
{
    return IsRow(pRow) ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
}

// What a picked row carries into the selection.
TCallMeetingMemberItem ItemOfNode(const CPickNode& node)
{
    const TPickItem& t = node.item();
    TCallMeetingMemberItem item;
    item.strAccountId = t.strAccountId;
    // The node's text is the key by which the selection knows this member; RemoveSelectedRow and
    // OnCallTypeSelect pass the same text back to CMemberEntry.
    item.strKey = const_cast<CPickNode&>(node).data().text;
    item.strE164 = t.strE164;
    item.strPhone = t.strPhone;
    item.strName = t.strName;
    item.strFurther = t.strFurther;
    item.nContactType = t.nContactType;
    item.nCallKinds = t.nCallKinds;
    item.nState = t.nState;
    item.strStateImage = GetStateIconImage(t.nState);
    item.bySatellite = t.bySatellite;
    // Uses the same values as OnCallTypeSelect, where 2 is the audio choice and 1 the other. A
    // member with nCallKinds 0 therefore starts at 2, and one with any kind set starts at 1 until
    // the user picks otherwise.
    item.nPreferredKind = t.nCallKinds != 0 ? 1 : 2;
    return item;
}

}  // namespace

// Every timer here is set on the control named ErrorTipLbl, so the one timer entry serves the tip,
// the account query and both loading polls. A timer set on another control would not reach
// OnTimerNotify through this map.
LUMORA_BEGIN_MESSAGE_MAP(CConfAddMember, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CConfAddMember, L"timer", L"ErrorTipLbl", OnTimerNotify)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnArch", OnBtnArch)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnContact", OnBtnContact)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnOK", OnBtnOk)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnSearch", OnBtnSearch)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnSearchDel", OnBtnSearchDel)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnAddMember", OnBtnAddMember)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"CkVideoContact", OnBtnSearch)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"CkPhoneContact", OnBtnSearch)
LUMORA_ON_NOTIFY(CConfAddMember, L"killfocus", L"EditAddMember", OnTypedBlur)
LUMORA_ON_NOTIFY(CConfAddMember, L"setfocus", L"EditAddMember", OnTypedFocus)
LUMORA_ON_NOTIFY(CConfAddMember, L"textchanged", L"EditAddMember", OnNothing)
LUMORA_ON_NOTIFY(CConfAddMember, L"killfocus", L"EditSearch", OnSearchBlur)
LUMORA_ON_NOTIFY(CConfAddMember, L"setfocus", L"EditSearch", OnSearchFocus)
LUMORA_ON_NOTIFY(CConfAddMember, L"textchanged", L"EditSearch", OnSearchChanged)
LUMORA_ON_NOTIFY(CConfAddMember, L"itemselect", L"CmbCallType", OnCallTypeSelect)
LUMORA_ON_NOTIFY(CConfAddMember, L"childbtndown", L"BtnContact", OnGroupMenu)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnAddContact", OnBtnAddContact)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnDelContact", OnBtnDelContact)
LUMORA_ON_NOTIFY(CConfAddMember, L"click", L"BtnCancel", OnBtnClose)
LUMORA_ON_MESSAGE(CConfAddMember, WM_CONFCTRL_NOTIFY, OnConfCtrlNotify)
LUMORA_ON_MESSAGE(CConfAddMember, WM_CALLMEETING_ARCH_READY, OnArchReadyMsg)
LUMORA_ON_MESSAGE(CConfAddMember, WM_SEARCH_ACCOUNT_FAILED, OnQueryNack)
LUMORA_ON_MESSAGE(CConfAddMember, WM_SEARCH_ACCOUNT_RESULT, OnQueryAck)
LUMORA_ON_MESSAGE(CConfAddMember, LumoraCore::WM_LUMORA_DROP, OnDrop)
LUMORA_ON_MESSAGE(CConfAddMember, LumoraCore::WM_LUMORA_DRAGENTER, OnDragEnter)
LUMORA_ON_MESSAGE(CConfAddMember, LumoraCore::WM_LUMORA_DRAGOVER, OnDragOver)
LUMORA_ON_MESSAGE(CConfAddMember, LumoraCore::WM_LUMORA_DRAGLEAVE, OnDragLeave)
LUMORA_END_MESSAGE_MAP()

void CConfAddMember::SetHosts(IMemberEntryHost* pEntryHost, IAddMemberHost* pHost)
{
    // Call this before a dialog is constructed: the constructor hands the entry host to
    // CMemberEntry by reference, while later calls of EntryHost() and Host() read these pointers
    // afresh. The hosts must outlive the dialogs that use them.
    g_pEntryHost = pEntryHost;
    g_pAddMemberHost = pHost;
}

IMemberEntryHost& CConfAddMember::EntryHost()
{
    return g_pEntryHost ? *g_pEntryHost : ProgramMemberEntryHost();
}

IAddMemberHost& CConfAddMember::Host()
{
    static CProgramAddMemberHost s_programAddMemberHost;
    return g_pAddMemberHost ? *g_pAddMemberHost : s_programAddMemberHost;
}

CConfAddMember::CConfAddMember()
    : CAppWindow(kAddMemberLayout, 255, true), m_pEntry(new CMemberEntry(EntryHost(), *this))
{
}

CConfAddMember::~CConfAddMember()
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    // The logic must not reach lists that go with this window.
    if (m_pContactList)
        logic.SetContactListener(nullptr);
    if (m_pArchList)
        logic.SetEmployeeListener(nullptr);
    if (m_pV4ContactList)
        logic.SetV4Listener(nullptr);
    logic.SetArchNotifyWnd(nullptr);
    if (m_pDropTarget)
    {
        // Revoke ends the window's drop registration before the reference taken in Init is
        // released.
        m_pDropTarget->Revoke();
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
}

LPCWSTR CConfAddMember::GetWindowClassName() const { return L"CConfAddMember"; }

CConfAddMember* CConfAddMember::SetCallMeetingMode(BYTE bOn)
{
    m_bCallMeetingMode = bOn != 0;
    return this;
}

// Supplies the list classes that the layout names by tag. Init later finds these controls by name
// and casts them with dynamic_cast, so a tag that is not handled here would leave the matching
// member null. Comparison ignores case, and an unknown tag gives null.
CControlUI* CConfAddMember::CreateControl(LPCWSTR pstrClass)
{
    if (!pstrClass)
        return nullptr;
    CPaintManagerUI& pm = *GetPaintManagerPtr();
    if (_wcsicmp(pstrClass, L"CallMeetingContactList") == 0)
        return new CCallMeetingContactList(pm);
    if (_wcsicmp(pstrClass, L"CallMeetingArchList") == 0)
        return new CCallMeetingArchList(pm);
    if (_wcsicmp(pstrClass, L"CallMeetingSelectedList") == 0)
        return new CCallMeetingSelectedList(pm);
    if (_wcsicmp(pstrClass, L"CV4ContactList") == 0)
        return new CV4ContactList(pm);
    return nullptr;
}

CControlUI* CConfAddMember::Find(LPCWSTR pszName)
{
    return GetPaintManagerPtr()->FindControl(pszName);
}

void CConfAddMember::Show(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

void CConfAddMember::SetTipText(CControlUI* pTip, const wchar_t* pszKey)
{
    if (!pTip)
        return;
    pTip->SetText(LangText(pszKey));
    pTip->SetVisible(true);
}

bool CConfAddMember::IsV4() const
{
    return EntryHost().IsLoginV4();
}

// Finds the controls, chooses the lists for the login kind, registers the listeners and the drop
// target, and loads the contacts. A control absent from the layout leaves its member null, which
// is why later code tests these pointers before using them.
void CConfAddMember::Init()
{
    IAddMemberHost& host = Host();
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    if (!m_bCallMeetingMode)
    {
        // Disabling the main window makes the dialog behave as modal. The window-message OnClose
        // enables it again. In call-meeting mode it is the owner that is disabled instead, by
        // LoadCallMeetingMembers.
        if (HWND hMain = host.GetMainWnd())
            ::EnableWindow(hMain, FALSE);
        if (HICON hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(496)))
            ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    }
    m_pContactList = dynamic_cast<CCallMeetingContactList*>(Find(L"ContactList"));
    m_pArchList = dynamic_cast<CCallMeetingArchList*>(Find(L"ArchList"));
    m_pSelectedList = dynamic_cast<CCallMeetingSelectedList*>(Find(L"SelectedList"));
    m_pV4ContactList = dynamic_cast<CV4ContactList*>(Find(L"v4ContactList"));
    m_pV4SelectedList = dynamic_cast<CV4ContactList*>(Find(L"v4SelectedList"));
    m_pEditSearch = dynamic_cast<CEditUI*>(Find(L"EditSearch"));
    m_pEditAddMember = dynamic_cast<CEditUI*>(Find(L"EditAddMember"));
    m_pErrorTip = Find(L"ErrorTipLbl");
    m_pBtnOk = Find(L"BtnOK");
    m_pBtnAddContact = Find(L"BtnAddContact");
    m_pBtnDelContact = Find(L"BtnDelContact");
    m_pBtnAddMember = Find(L"BtnAddMember");
    m_pBtnSearch = Find(L"BtnSearch");
    m_pBtnSearchDel = Find(L"BtnSearchDel");
    m_pBtnContact = Find(L"BtnContact");
    m_pBtnArch = Find(L"BtnArch");
    m_pContactTip = Find(L"LabContactListTip");
    m_pArchTip = Find(L"LabArchListTip");
    // Lets the contact tab button report clicks on its child part, which arrive as childbtndown
    // and open the group menu in OnGroupMenu.
    if (CButtonUI* pTab = dynamic_cast<CButtonUI*>(m_pBtnContact))
        pTab->EnableChildClick(true);
    for (CUIListDefineBase* p : std::initializer_list<CUIListDefineBase*>{
             m_pContactList, m_pArchList, m_pSelectedList, m_pV4ContactList, m_pV4SelectedList})
        if (p)
            p->SetChildPadding(1);
    if (m_pSelectedList)
        m_pSelectedList->SetDropAvailable(true);
    if (m_pV4SelectedList)
        m_pV4SelectedList->SetDropAvailable(true);
    Show(Find(L"CloundArchList"), false);
    logic.SetV4Listener(m_pV4ContactList);
    logic.SetEmployeeListener(m_pArchList);
    logic.SetContactListener(m_pContactList);
    const bool bV4 = IsV4();
    if (bV4)
    {
        Show(Find(L"HLayCheck"), false);
        // Set directly because ShowContactTab is not called for a V4 login. With it set,
        // OnArchReady goes to ShowContactTab, which returns at once and leaves the V4 view alone.
        m_bContactTab = true;
        Show(m_pV4ContactList, true);
        Show(m_pV4SelectedList, true);
        if (m_pEditAddMember)
        {
            m_pEditAddMember->SetText(LangText(L"STRING_INPUT_IP_ALIAS_E164"));
            m_pEditAddMember->SetToolTip(LangText(L"STRING_INPUT_IP_ALIAS_E164"));
        }
        Show(Find(L"ArchContainer"), false);
        Show(Find(L"ContactContainer"), true);
    }
    else
    {
        Show(m_pContactList, true);
        Show(m_pSelectedList, true);
    }
    // A satellite account or a V4 login gets no tab buttons, so the user stays on the contact
    // side.
    if (logic.IsSatelliteAccount() || bV4)
        for (const wchar_t* n : {L"BtnArea", L"CtrlSepL", L"CtrlSepR"})
            Show(Find(n), false);
    else
        Show(Find(L"BtnArea"), true);
    host.SetAddMemberWnd(m_hWnd);
    // Nothing has been picked yet; OK is enabled once a member is added or UpdateOkBySelection
    // counts a row.
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(false);
    m_pDropTarget = new CLumoraDropTarget();
    m_pDropTarget->RegisterFormat(DragFormat());
    m_pDropTarget->Register(m_hWnd);
    logic.SetArchNotifyWnd(m_hWnd);
    // The lists are already registered as listeners at this point, and ShowContactTab comes last
    // because its search needs to know whether there are contact groups.
    LoadContactList(bV4);
    if (!bV4)
        ShowContactTab();
}

// ---- tabs ------------------------------------------------------------------------

void CConfAddMember::ShowContactTab()
{
    // A click on the tab already showing must not restart the search and discard the user's
    // filter. It also means that Init's call does its work only while the flag is still false.
    if (m_bContactTab)
        return;
    if (CControlUI* p = Find(L"CtrlSepL"))
        p->SetBkColor(0xFFFFFFFF);
    if (CControlUI* p = Find(L"CtrlSepR"))
        p->SetBkColor(0xFFB6B7B7);
    m_bArchTab = false;
    m_bContactTab = true;
    // The tab button that is not showing is enabled so that it can be clicked. The contact button
    // itself is not disabled while its tab is active, because its child part opens the group menu.
    if (m_pBtnArch)
        m_pBtnArch->SetEnabled(true);
    if (CButtonUI* pTab = dynamic_cast<CButtonUI*>(m_pBtnContact))
    {
        pTab->EnableChildClick(true);
        pTab->SetNormalImage(L"res='IDB_BTN_CALL_MEETING_CONTACT_TAB' restype='png'");
    }
    Show(Find(L"ArchContainer"), false);
    Show(Find(L"ContactContainer"), true);
    StartContactSearch(LangText(L"STRING_ALL_CONTACT"));
    if (m_pBtnAddContact)
        m_pBtnAddContact->SetEnabled(CanAddSelection());
}

// Unlike ShowContactTab this has no early return, since OnArchReady calls it again on the open tab
// to replace the waiting tip with the tree.
void CConfAddMember::ShowArchTab()
{
    if (CControlUI* p = Find(L"CtrlSepL"))
        p->SetBkColor(0xFFFFFFFF);
    if (CControlUI* p = Find(L"CtrlSepR"))
        p->SetBkColor(0xFFFFFFFF);
    m_bArchTab = true;
    m_bContactTab = false;
    if (CButtonUI* pTab = dynamic_cast<CButtonUI*>(m_pBtnContact))
    {
        pTab->EnableChildClick(false);
        pTab->SetNormalImage(L"res='IDB_BTN_CALL_MEETING_TAB_LINE' restype='png'");
    }
    if (m_pBtnArch)
        m_pBtnArch->SetEnabled(false);
    Show(Find(L"ArchContainer"), true);
    Show(Find(L"ContactContainer"), false);
    IAddMemberHost& host = Host();
    // Without a connection and without downloaded users there is nothing to load from, so the tab
    // switches but no search or loading timer is started.
    if (!host.IsImConnected() && !host.IsDepartmentUserLoaded())
        return;
    // Without the right to see the organisation, or with a limited account, only the tip is shown
    // and the loader is never started from here.
    if (!host.HasOrgRight() || EntryHost().GetSelfInfo().m_bLimited)
    {
        SetTipText(m_pArchTip, L"STRING_NO_DEPARTMENT_RIGHT_NULL");
        return;
    }
    StartArchSearch(LangText(L"STRING_ALL_CONTACT"));
    if (m_pBtnAddContact)
        m_pBtnAddContact->SetEnabled(CanAddSelection());
}

// ---- searches ----------------------------------------------------------------------

CUIString CConfAddMember::SearchKey() const
{
    // Gives the trimmed search text, with the hint counted as empty. Without that test an
    // untouched box would search for the hint's own words. A missing box also gives an empty key.
    if (!m_pEditSearch)
        return CUIString();
    CUIString s = m_pEditSearch->GetText().GetData();
    s.Trim();
    if (s == CUIString(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS")))
        s.Empty();
    return s;
}

// Sends the search to the list in use. The filter is a group name or the "all contacts" text; a V4
// search ignores it and works from the search box alone.
void CConfAddMember::StartSearch(const CUIString& strFilter)
{
    if (IsV4())
        StartV4Search();
    else if (m_bArchTab)
        StartArchSearch(strFilter);
    else
        StartContactSearch(strFilter);
}

namespace {
// A box missing from the layout counts as checked, so its kind of contact is not filtered out.
bool IsChecked(CControlUI* p)
{
    CCheckBoxUI* pBox = dynamic_cast<CCheckBoxUI*>(p);
    return !pBox || pBox->GetCheck();
}
}  // namespace

// Hides the list behind a tip, then brings it back when there is something to show. The filter is
// compared with the translated "all contacts" text, so callers must pass
// LangText(L"STRING_ALL_CONTACT") to ask for everyone.
void CConfAddMember::StartContactSearch(const CUIString& strFilter)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    Show(m_pContactList, false);
    Show(m_pContactTip, true);
    if (!logic.HasContactGroups())
    {
        SetTipText(m_pContactTip, L"STRING_CONTACT_LIST_IS_EMPTY");
        return;
    }
    SetTipText(m_pContactTip, L"STRING_SEARCHING");
    const CUIString strKey = SearchKey();
    const bool bVideo = IsChecked(Find(L"CkVideoContact"));
    const bool bPhone = IsChecked(Find(L"CkPhoneContact"));
    // With both kinds wanted, no key and no group chosen, nothing is filtered out, so match mode
    // is switched off and the full list is shown without a search. Unchecking just one box, or
    // choosing a group, takes the search path below.
    if (bVideo && bPhone && strKey.IsEmpty() && strFilter == CUIString(LangText(L"STRING_ALL_CONTACT")))
    {
        logic.SetContactMatchMode(false);
        Show(m_pContactList, true);
        Show(m_pContactTip, false);
        return;
    }
    logic.SetContactMatchMode(true);
    if (logic.SearchContacts(strKey, bVideo, bPhone, strFilter))
    {
        Show(m_pContactList, true);
        Show(m_pContactTip, false);
    }
    else
        SetTipText(m_pContactTip, L"STRING_NO_MATCH_RESULT");
    // Done whether or not anything matched, so that the user can clear a key that found nothing. A
    // search by group or check box alone leaves the buttons as they are.
    if (!strKey.IsEmpty())
    {
        Show(m_pBtnSearch, false);
        Show(m_pBtnSearchDel, true);
    }
}

// Works like StartContactSearch once the tree is ready. Until then it shows a waiting tip and
// moves the loading on; the filter passed in is not kept, because OnArchReady comes back through
// ShowArchTab and searches with "all contacts".
void CConfAddMember::StartArchSearch(const CUIString& strFilter)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    Show(m_pArchList, false);
    Show(m_pArchTip, true);
    if (m_bArchReady)
    {
        if (!logic.HasDepartments())
        {
            SetTipText(m_pArchTip, L"STRING_CONTACT_LIST_IS_EMPTY");
            return;
        }
        SetTipText(m_pArchTip, L"STRING_SEARCHING");
        const CUIString strKey = SearchKey();
        const bool bVideo = IsChecked(Find(L"CkVideoContact"));
        const bool bPhone = IsChecked(Find(L"CkPhoneContact"));
        if (bVideo && bPhone && strKey.IsEmpty() && strFilter == CUIString(LangText(L"STRING_ALL_CONTACT")))
        {
            logic.SetDepartmentMatchMode(false);
            Show(m_pArchList, true);
            Show(m_pArchTip, false);
            return;
        }
        logic.SetDepartmentMatchMode(true);
        if (logic.SearchDepartments(strKey, bVideo, bPhone, strFilter))
        {
            Show(m_pArchList, true);
            Show(m_pArchTip, false);
        }
        else
            SetTipText(m_pArchTip, L"STRING_NO_MATCH_RESULT");
        if (!strKey.IsEmpty())
        {
            Show(m_pBtnSearch, false);
            Show(m_pBtnSearchDel, true);
        }
        return;
    }
    SetTipText(m_pArchTip, L"STRING_PREPARING_ARCH");
    CPaintManagerUI* pm = GetPaintManagerPtr();
    // This choice replaces an earlier one: a users' timer left running would
    // load the organisation again later and rebuild the tree under the user.
    pm->KillTimer(m_pErrorTip, ADD_MEMBER_ARCH_TIMER);
    pm->KillTimer(m_pErrorTip, ADD_MEMBER_USERS_TIMER);
    CArchLogic& arch = CArchLogic::Instance();
    // There are four cases. If the organisation is loaded, its tree is built now; if a load is
    // already running, a timer polls for its end; if only the users are here, the load is started
    // and then polled; otherwise the users are awaited first. Both polls run once a second and are
    // served by OnTimer.
    if (arch.IsArchLoaded())
        logic.BuildDepartmentTree();
    else if (arch.IsArchLoadStarted())
        pm->SetTimer(m_pErrorTip, ADD_MEMBER_ARCH_TIMER, 1000);
    else if (Host().IsDepartmentUserLoaded())
    {
        StartArchLoading();
        pm->SetTimer(m_pErrorTip, ADD_MEMBER_ARCH_TIMER, 1000);
    }
    else
        pm->SetTimer(m_pErrorTip, ADD_MEMBER_USERS_TIMER, 1000);
}

void CConfAddMember::StartArchLoading()
{
    // Marked before the loader starts, so that another pass through StartArchSearch finds a load
    // under way and only polls for it instead of starting a second one.
    CArchLogic::Instance().SetArchLoadStarted();
    WriteContactLog(kArchLoadLine);
    Host().StartArchLoader();
}

// An empty key turns search mode off and shows the whole list. Any other key filters the list and
// swaps the search button for the clear button, even when nothing matches.
void CConfAddMember::StartV4Search()
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    const CUIString strKey = SearchKey();
    if (strKey.IsEmpty())
    {
        logic.SetV4SearchMode(false);
        Show(m_pV4ContactList, true);
        Show(m_pContactTip, false);
        return;
    }
    logic.SetV4SearchMode(true);
    if (logic.SearchV4Contacts(strKey))
    {
        Show(m_pV4ContactList, true);
        Show(m_pContactTip, false);
    }
    else
        SetTipText(m_pContactTip, L"STRING_NO_MATCH_RESULT");
    Show(m_pBtnSearch, false);
    Show(m_pBtnSearchDel, true);
}

void CConfAddMember::OnArchReady()
{
    FillArchList();
    // Must be set before the tab is shown again: StartArchSearch tests it, and would otherwise go
    // back to the preparing tip and the loading timers instead of showing the tree.
    m_bArchReady = true;
    // On the contact tab this call returns at once, so the arrival of the organisation does not
    // disturb what the user is doing there. The tree appears when the user next opens the other
    // tab.
    if (m_bContactTab)
        ShowContactTab();
    else
        ShowArchTab();
}

// Serves the timers that share the error tip control. The two polling timers end themselves once
// their condition holds; the tip timer is ended in HideTip.
void CConfAddMember::OnTimer(UINT nId)
{
    CPaintManagerUI* pm = GetPaintManagerPtr();
    switch (nId)
    {
    case ADD_MEMBER_TIP_TIMER:
        HideTip();
        break;
    case ADD_MEMBER_QUERY_TIMER:
        m_pEntry->OnAccountQueryTimeout();
        break;
    case ADD_MEMBER_ARCH_TIMER:
        if (CArchLogic::Instance().IsArchLoaded())
        {
            // Stopped before the tree is built, so later ticks do not build it again.
            pm->KillTimer(m_pErrorTip, ADD_MEMBER_ARCH_TIMER);
            CCallMeetingLogic::Instance().BuildDepartmentTree();
        }
        break;
    case ADD_MEMBER_USERS_TIMER:
        if (Host().IsDepartmentUserLoaded())
        {
            // The users have arrived, so the wait passes to its second stage: the load is started,
            // the users' timer ends and the organisation timer takes over the polling.
            StartArchLoading();
            pm->KillTimer(m_pErrorTip, ADD_MEMBER_USERS_TIMER);
            pm->SetTimer(m_pErrorTip, ADD_MEMBER_ARCH_TIMER, 1000);
        }
        break;
    default:
        break;
    }
}

// ---- enabling rules --------------------------------------------------------------------

CUIListDefineBase* CConfAddMember::ActivePickList() const
{
    // The organisation flag is tested first; it is set only by ShowArchTab, so with a V4 login on
    // the contact side the V4 list is chosen.
    if (m_bArchTab)
        return m_pArchList;
    return IsV4() ? static_cast<CUIListDefineBase*>(m_pV4ContactList) : m_pContactList;
}

// Accepts only a single member: folders and rows with children are refused before CMemberEntry is
// asked. A null node is allowed, because dynamic_cast turns it into null and the first test
// refuses it.
bool CConfAddMember::CanAddRow(Node* pNode)
{
    CPickNode* pPick = dynamic_cast<CPickNode*>(pNode);
    if (!pPick || pPick->has_children() || pPick->folder())
        return false;
    return m_pEntry->CheckCanSelect(ItemOfNode(*pPick), true);
}

// Tells whether adding the marked rows would add at least one member, which decides the state of
// the add button. It stops at the first member that qualifies, so the rest of a large selection is
// not tested.
bool CConfAddMember::CanAddSelection()
{
    CUIListDefineBase* pList = ActivePickList();
    if (!pList)
        return false;
    const std::set<int> sel = pList->GetSelectItems();
    if (IsV4())
    {
        // A full list refuses everything, whatever is marked. Below the limit, one marked key that
        // is not yet in the selected list is enough: with A and B marked and A already chosen, B
        // makes the answer true.
        if (!m_pV4SelectedList || m_pV4SelectedList->GetCount() >= static_cast<int>(CMemberEntry::kMaxSelected))
            return false;
        for (int i : sel)
            if (!m_pV4SelectedList->FindItemNode(m_pV4ContactList->KeyAt(i)))
                return true;
        return false;
    }
    bool bResult = false;
    for (int i : sel)
    {
        Node* pNode = RowNode(pList->GetItemAt(i));
        if (!pNode)
            continue;
        // For an organisation folder the members are walked through the tree rather than through
        // the rows. The callback returns false at the first member that can be added, which ends
        // the walk, and the negation turns that into true.
        if (pList == m_pArchList && pNode->folder())
            bResult = !WalkArchMembers(pNode, [this](Node* pMember) { return !CanAddRow(pMember); });
        else if (pNode->has_children())
        {
            // For a contact group the rows from its first to its last child are tested by index.
            // With the children on rows 4 to 7, row 4 is tried first and the loop ends as soon as
            // one can be added.
            const int nFirst = pNode->child(0)->data().list_elment->GetIndex();
            const int nLast = pNode->get_last_child()->data().list_elment->GetIndex();
            for (int j = nFirst; j <= nLast && !bResult; ++j)
                bResult = CanAddRow(RowNode(pList->GetItemAt(j)));
        }
        else if (CanAddRow(pNode))
        {
            // A member row that passes takes a stale refusal away.
            HideTip();
            bResult = true;
        }
        if (bResult)
            break;
    }
    return bResult;
}

// Refuses only when the user's own row is the single marked one. With the own row and one other
// marked the answer is true, because RemoveSelectedRows keeps the own row and removes the other.
bool CConfAddMember::CanRemoveSelection()
{
    CUIListDefineBase* pList = IsV4() ? static_cast<CUIListDefineBase*>(m_pV4SelectedList) : m_pSelectedList;
    if (!pList)
        return false;
    const std::set<int> sel = pList->GetSelectItems();
    if (sel.size() == 1)
    {
        Node* pNode = RowNode(pList->GetItemAt(*sel.begin()));
        if (pNode && IsOwnEntry(pNode->data().text))
            return false;
    }
    return !sel.empty();
}

// Compares a row's key with the account logged in: the login account for V4, otherwise the jid
// from the self information. An empty jid matches nothing, so that a row with an empty key is not
// taken for the user before that information is there.
bool CConfAddMember::IsOwnEntry(const CStdString& strKey) const
{
    if (IsV4())
        return std::wstring(strKey.GetData()) == CCallMeetingLogic::Instance().GetV4LoginAccount();
    const TAccountInfo tSelf = EntryHost().GetSelfInfo();
    // The field is a fixed array, so its size is passed along to bound the read.
    const std::wstring strJid = FromUtf8(FieldUtf8(tSelf.achJid, sizeof(tSelf.achJid)));
    return !strJid.empty() && strJid == strKey.GetData();
}

void CConfAddMember::RefreshButtons()
{
    if (m_pBtnDelContact)
        m_pBtnDelContact->SetEnabled(CanRemoveSelection());
    if (m_pBtnAddContact)
        m_pBtnAddContact->SetEnabled(CanAddSelection());
}

int CConfAddMember::SelectedRowCount() const
{
    if (IsV4())
        return m_pV4SelectedList ? m_pV4SelectedList->GetCount() : 0;
    return m_pSelectedList ? m_pSelectedList->GetCount() : 0;
}

// Counts the rows, so it can switch OK off as well as on. Call it after rows have been removed or
// reloaded; EnableOk only ever switches OK on.
void CConfAddMember::UpdateOkBySelection()
{
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(SelectedRowCount() > 0);
}

// ---- buttons -------------------------------------------------------------------------

void CConfAddMember::OnAddContact()
{
    // Visibility decides which list supplies the rows. While a search shows a tip its list is
    // hidden, so marks left in that hidden list are not added.
    if (m_pContactList && m_pContactList->IsVisible())
        AddListSelection(m_pContactList);
    else if (m_pArchList && m_pArchList->IsVisible())
        AddListSelection(m_pArchList);
    else if (m_pV4ContactList && m_pV4ContactList->IsVisible())
        AddV4Selection();
    // The marked rows have just been processed, so the button stays off until the user marks
    // something else.
    if (m_pBtnAddContact)
        m_pBtnAddContact->SetEnabled(false);
    EnableOk();
}

void CConfAddMember::RemoveSelectedRow(int nIndex)
{
    CUIListDefineBase* pList = IsV4() ? static_cast<CUIListDefineBase*>(m_pV4SelectedList) : m_pSelectedList;
    Node* pNode = RowNode(pList->GetItemAt(nIndex));
    if (!pNode)
        return;
    // CMemberEntry keeps its own record of the selected members, which must lose the entry
    // together with the row. This comes before RemoveNode because the key is read from the node.
    // V4 rows are held in the list alone.
    if (!IsV4())
        m_pEntry->RemoveSelected(pNode->data().text.GetData());
    pList->RemoveNode(pNode);
}

// Removes the marked rows except the user's own. With true every own row is kept; with false only
// the first one met is kept and further rows with the same key are removed. As the walk runs from
// the bottom, the one kept is the lowest in the list.
void CConfAddMember::RemoveSelectedRows(bool bKeepEveryOwnRow)
{
    CUIListDefineBase* pList = IsV4() ? static_cast<CUIListDefineBase*>(m_pV4SelectedList) : m_pSelectedList;
    if (!pList)
        return;
    const std::set<int> sel = pList->GetSelectItems();
    bool bOwnSkipped = false;
    // Goes from the highest index down, because removing a row shifts those below it. With rows 2
    // and 5 marked, 5 goes first and 2 still names the right row; the other way round, the old row
    // 5 would by then be row 4.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
    {
        Node* pNode = RowNode(pList->GetItemAt(*it));
        if (pNode && IsOwnEntry(pNode->data().text) && (bKeepEveryOwnRow || !bOwnSkipped))
        {
            bOwnSkipped = true;
            continue;
        }
        RemoveSelectedRow(*it);
    }
}

void CConfAddMember::OnDelContact()
{
    RemoveSelectedRows(false);
    RefreshButtons();
    UpdateOkBySelection();
}

void CConfAddMember::OnOk()
{
    // Tested again here because OK can be switched on by EnableOk, which does not count rows.
    if (SelectedRowCount() == 0)
    {
        ShowErrorTip(LangText(L"STRING_CALL_AFTER_SEL"), kTipPeriod);
        return;
    }
    if (IsV4())
    {
        // The V4 members exist only as rows, so their keys are collected from the list in row
        // order. In the other modes CMemberEntry already holds the members.
        std::vector<std::wstring> vecAliases;
        for (int i = 0; i < m_pV4SelectedList->GetCount(); ++i)
            vecAliases.push_back(static_cast<const wchar_t*>(m_pV4SelectedList->KeyAt(i)));
        m_pEntry->InviteV4Members(vecAliases);
    }
    else if (m_bCallMeetingMode)
        m_pEntry->SaveCallMeetingMembers();
    else
        m_pEntry->InviteMeetingMember();
    // OnClose does not read its argument, so an empty notification will do.
    TNotifyUI msg;
    OnClose(msg);
}

// ---- the error tip ---------------------------------------------------------------------

void CConfAddMember::ShowErrorTip(const CUIString& strText, UINT nPeriod)
{
    // Text that is empty after trimming is ignored, which leaves an earlier tip and its timer as
    // they were.
    CUIString s = strText;
    s.Trim();
    if (s.IsEmpty() || !m_pErrorTip)
        return;
    m_strLastTip = s;
    m_pErrorTip->SetText(s);
    m_pErrorTip->SetVisible(true);
    GetPaintManagerPtr()->SetTimer(m_pErrorTip, ADD_MEMBER_TIP_TIMER, nPeriod);
}

void CConfAddMember::HideTip()
{
    if (!m_pErrorTip)
        return;
    // The timer goes together with the tip, so that a leftover tick cannot hide the next tip too
    // early.
    m_pErrorTip->SetVisible(false);
    GetPaintManagerPtr()->KillTimer(m_pErrorTip, ADD_MEMBER_TIP_TIMER);
}

// ---- IMemberEntryView ------------------------------------------------------------------

void CConfAddMember::ShowErrorTip(const std::wstring& strText)
{
    ShowErrorTip(CUIString(strText.c_str()), kTipPeriod);
}

void CConfAddMember::FocusTypedBox()
{
    if (m_pEditAddMember)
        m_pEditAddMember->SetFocus();
}

std::wstring CConfAddMember::GetTypedText()
{
    return m_pEditAddMember ? std::wstring(m_pEditAddMember->GetText().GetData()) : std::wstring();
}

void CConfAddMember::EnableAddButton(bool bOn)
{
    if (m_pBtnAddMember)
        m_pBtnAddMember->SetEnabled(bOn);
}

void CConfAddMember::FocusAddButton()
{
    if (m_pBtnAddMember)
        m_pBtnAddMember->SetFocus();
}

void CConfAddMember::SelectTypedText()
{
    if (m_pEditAddMember)
        m_pEditAddMember->SetSelAll();
}

void CConfAddMember::ShowArchListTip(const std::wstring& strText)
{
    if (!m_pArchTip)
        return;
    m_pArchTip->SetText(strText.c_str());
    m_pArchTip->SetVisible(true);
}

void CConfAddMember::StartQueryTimer()
{
    // CMemberEntry has five seconds to get its account answer. If KillQueryTimer has not been
    // called by then, OnTimer reports the timeout to it.
    GetPaintManagerPtr()->SetTimer(m_pErrorTip, ADD_MEMBER_QUERY_TIMER, 5000);
}

void CConfAddMember::KillQueryTimer()
{
    GetPaintManagerPtr()->KillTimer(m_pErrorTip, ADD_MEMBER_QUERY_TIMER);
}

void CConfAddMember::EnableOk()
{
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(true);
}

// Called by CMemberEntry for a member it has accepted, so the row is added here without a further
// check.
void CConfAddMember::OnMemberSelected(const TCallMeetingMemberItem& item)
{
    if (m_pSelectedList)
        m_pSelectedList->AddSelectedItem(item, nullptr);
}

// ---- the call-meeting record -----------------------------------------------------------

void CConfAddMember::LoadCallMeetingMembers()
{
    // Fills the dialog from the call-meeting record. It needs the window and its lists, so it can
    // run only after Create. The owner is disabled for as long as the dialog is up, and the
    // window-message OnClose enables it again.
    HWND hOwner = m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
    if (hOwner)
        ::EnableWindow(hOwner, FALSE);
    // In this mode the window is hidden rather than destroyed, so rows from an earlier showing may
    // still be there and would otherwise mix with the reloaded ones.
    if (m_pSelectedList)
        m_pSelectedList->RemoveAll();
    m_pEntry->LoadCallMeetingMembers();
    UpdateOkBySelection();
}

// ---- closing ---------------------------------------------------------------------------

bool CConfAddMember::OnClose(TNotifyUI&)
{
    // The closing path for the buttons, OK and the conference control. It resets what the logic
    // and the host hold for this dialog and then asks the window to close; hiding or really
    // closing is decided in the window-message overload.
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    if (IsV4())
        logic.SetV4SearchMode(false);
    else if (!m_bCallMeetingMode)
    {
        logic.ClearContactGroups();
        Host().SetAddMemberWnd(nullptr);
    }
    Close(1);
    return true;
}

LRESULT CConfAddMember::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The owner is enabled before the window is hidden, and the main window before the base class
    // closes it. Windows cannot activate a disabled window, so in the opposite order another
    // program's window could come to the front.
    if (m_bCallMeetingMode)
    {
        // The call-meeting dialog keeps it: hidden, not destroyed.
        if (HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER))
            ::EnableWindow(hOwner, TRUE);
        ::ShowWindow(m_hWnd, SW_HIDE);
        bHandled = TRUE;
        return 0;
    }
    if (HWND hMain = Host().GetMainWnd())
        ::EnableWindow(hMain, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

// ---- notifications ---------------------------------------------------------------------

bool CConfAddMember::Notify(TNotifyUI& msg)
{
    CControlUI* pSender = SenderOf(msg);
    // Row controls and dragging get the first look, and whatever they handle goes no further.
    if (NotifyRowsAndDrag(msg, pSender))
        return true;
    // The high bit of GetKeyState means that the key is down now. Clicks with Ctrl or Shift extend
    // the selection, so they must not also open or close a group.
    const bool bCtrlShift = (::GetKeyState(VK_CONTROL) & 0x8000) || (::GetKeyState(VK_SHIFT) & 0x8000);
    if (msg.sType == L"itemclick" && !bCtrlShift)
    {
        CUIListDefineBase* pList = nullptr;
        if (m_pContactList && m_pContactList->IsVisible())
            pList = m_pContactList;
        else if (m_pArchList && m_pArchList->IsVisible())
            pList = m_pArchList;
        // A click on a menu entry also arrives as itemclick. The parent, the paint manager and the
        // row's index in the list show that the sender is a row of the visible list and not such
        // an entry.
        if (pList && IsRow(pSender) && pSender->GetParent() &&
            pSender->GetManager() == GetPaintManagerPtr() && pList->GetItemIndex(pSender) >= 0)
        {
            Node* pNode = RowNode(pSender);
            // A click anywhere on a group row toggles its children. A plain member row fails
            // CanExpand, but its click still counts as handled.
            if (pNode && pList->CanExpand(pNode))
                pList->SetChildVisible(pNode, !pNode->data().child_visible);
            return true;
        }
        // Tested by visibility, so while the organisation list is showing, a click from elsewhere
        // is passed on to the tests below and the base class.
        if (!m_pArchList || !m_pArchList->IsVisible())
        {
            // A choice of the contact-group menu.
            if (pSender && !CUIString(pSender->GetText().GetData()).IsEmpty() &&
                dynamic_cast<CMenuElementUI*>(pSender))
                StartSearch(pSender->GetText().GetData());
            if (m_pBtnAddContact)
                m_pBtnAddContact->SetEnabled(CanAddSelection());
            return true;
        }
    }
    if (msg.sType == L"itemselect")
    {
        if (pSender && (pSender == m_pSelectedList || pSender == m_pV4SelectedList))
        {
            RefreshButtons();
            return true;
        }
        if (pSender && (pSender == m_pContactList || pSender == m_pArchList ||
                            pSender == m_pV4ContactList))
        {
            // wParam is the index of the row now selected. When no row has that index, the add
            // button keeps its state.
            CListUI* pList = static_cast<CListUI*>(pSender);
            if (pList->GetItemAt(static_cast<int>(msg.wParam)) && m_pBtnAddContact)
                m_pBtnAddContact->SetEnabled(CanAddSelection());
            return true;
        }
    }
    if (msg.sType == L"itemactivate" && IsRow(pSender))
    {
        if (IsV4())
        {
            OnV4ItemActivate(pSender);
            return true;
        }
        // The row's name tells the two sides apart: activating a selected row removes the marked
        // rows, and activating a row of the pick lists adds them. Here every own row is kept,
        // whereas the delete button keeps just one.
        if (wcscmp(pSender->GetName().GetData(), L"CallMeetingSelItem") == 0)
        {
            RemoveSelectedRows(true);
            RefreshButtons();
            UpdateOkBySelection();
            return true;
        }
        if ((m_pContactList && m_pContactList->IsVisible()) || (m_pArchList && m_pArchList->IsVisible()))
        {
            AddListSelection(m_pContactList && m_pContactList->IsVisible()
                                 ? static_cast<CUIListDefineBase*>(m_pContactList)
                                 : m_pArchList);
            if (m_pBtnAddContact)
                m_pBtnAddContact->SetEnabled(false);
            if (m_pBtnOk && CUIString(m_pBtnOk->GetText().GetData()) == CUIString(LangText(L"STRING_OK")))
                m_pBtnOk->SetEnabled(true);
            return true;
        }
    }
    if (msg.sType == L"return")
    {
        // Enter acts on the box that has the focus: the typed box adds its member and the search
        // box starts a search. Elsewhere the key goes to the base class.
        CControlUI* pFocus = GetPaintManagerPtr()->GetFocus();
        if (pFocus && pFocus == m_pEditAddMember)
        {
            m_pEntry->OnBtnAddMember();
            return true;
        }
        if (pFocus && pFocus == m_pEditSearch)
        {
            StartSearch(LangText(L"STRING_ALL_CONTACT"));
            return true;
        }
    }
    return CAppWindow::Notify(msg);
}

bool CConfAddMember::OnTimerNotify(TNotifyUI& msg)
{
    OnTimer(static_cast<UINT>(msg.wParam));
    return true;
}

bool CConfAddMember::OnBtnClose(TNotifyUI& msg)
{
    return OnClose(msg);
}

bool CConfAddMember::OnBtnArch(TNotifyUI&)
{
    ShowArchTab();
    return true;
}

bool CConfAddMember::OnBtnContact(TNotifyUI&)
{
    ShowContactTab();
    return true;
}

bool CConfAddMember::OnBtnOk(TNotifyUI&)
{
    OnOk();
    return true;
}

bool CConfAddMember::OnBtnSearch(TNotifyUI&)
{
    // Also runs when a kind check box is clicked. The buttons return to their idle state first,
    // because the search swaps them again only when there is a key.
    Show(m_pBtnSearchDel, false);
    Show(m_pBtnSearch, true);
    StartSearch(LangText(L"STRING_ALL_CONTACT"));
    return true;
}

bool CConfAddMember::OnBtnSearchDel(TNotifyUI&)
{
    if (m_pEditSearch)
    {
        // Puts the hint back instead of clearing the box. SearchKey reads the hint as an empty
        // key, so the search below no longer filters by text.
        m_pEditSearch->SetText(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS"));
        m_pEditSearch->SetTextColor(kHintColour);
    }
    Show(m_pBtnSearch, true);
    Show(m_pBtnSearchDel, false);
    StartSearch(LangText(L"STRING_ALL_CONTACT"));
    return true;
}

bool CConfAddMember::OnBtnAddMember(TNotifyUI&)
{
    m_pEntry->OnBtnAddMember();
    return true;
}

bool CConfAddMember::OnTypedFocus(TNotifyUI&)
{
    // The hint depends on the login kind, and OnTypedBlur must choose the same string; otherwise
    // the hint would not be recognised here and would stay in the box as if it had been typed.
    const CUIString strHint = LangText(IsV4() ? L"STRING_INPUT_IP_ALIAS_E164" : L"STRING_ENTER_NUM_EMAIL");
    if (m_pEditAddMember && CUIString(m_pEditAddMember->GetText().GetData()) == strHint)
    {
        m_pEditAddMember->SetText(L"");
        m_pEditAddMember->SetTextColor(0x000000);
    }
    return true;
}

bool CConfAddMember::OnTypedBlur(TNotifyUI&)
{
    if (m_pEditAddMember && m_pEditAddMember->GetText().IsEmpty())
    {
        m_pEditAddMember->SetText(LangText(IsV4() ? L"STRING_INPUT_IP_ALIAS_E164" : L"STRING_ENTER_NUM_EMAIL"));
        m_pEditAddMember->SetTextColor(kHintColour);
    }
    return true;
}

bool CConfAddMember::OnNothing(TNotifyUI&)
{
    return true;
}

bool CConfAddMember::OnSearchFocus(TNotifyUI&)
{
    // Only the hint is cleared. A key typed earlier stays, so the user can come back and edit it.
    if (m_pEditSearch && CUIString(m_pEditSearch->GetText().GetData()) == CUIString(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS")))
    {
        m_pEditSearch->SetText(L"");
        m_pEditSearch->SetTextColor(0x000000);
    }
    return true;
}

bool CConfAddMember::OnSearchBlur(TNotifyUI&)
{
    if (m_pEditSearch && m_pEditSearch->GetText().IsEmpty())
    {
        m_pEditSearch->SetText(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS"));
        m_pEditSearch->SetTextColor(kHintColour);
    }
    return true;
}

bool CConfAddMember::OnSearchChanged(TNotifyUI&)
{
    // Only an edit made while the clear button is showing, that is after a keyed search, matters
    // here. The hint is passed over because the code itself writes it into the box, as
    // OnBtnSearchDel does.
    if (!m_pEditSearch || !m_pBtnSearchDel || !m_pBtnSearchDel->IsVisible() ||
        CUIString(m_pEditSearch->GetText().GetData()) == CUIString(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS")))
        return true;
    Show(m_pBtnSearchDel, false);
    Show(m_pBtnSearch, true);
    // The shown results belong to the old key, so the list goes back to its unfiltered form until
    // the user searches again.
    if (m_bArchTab)
        CCallMeetingLogic::Instance().SetDepartmentMatchMode(false);
    else
        CCallMeetingLogic::Instance().SetContactMatchMode(false);
    return true;
}

bool CConfAddMember::OnCallTypeSelect(TNotifyUI& msg)
{
    CComboUI* pBox = dynamic_cast<CComboUI*>(SenderOf(msg));
    if (!pBox)
        return true;
    CControlUI* pItem = pBox->GetItemAt(pBox->GetCurSel());
    ShowCallTypeChoice(pBox);
    // The combo sits two levels below its row, so the layout of a selected row must keep that
    // nesting for the node to be found.
    CControlUI* pRow = pBox->GetParent() ? pBox->GetParent()->GetParent() : nullptr;
    CPickNode* pNode = PickNodeOf(pRow);
    if (!pItem || !pNode)
        return true;
    // Only an entry named "Audio" gives 2; another name gives 1. The kind is stored both on the
    // row's node and in CMemberEntry under the row's key, so that the row and the member record
    // agree.
    const int nKind = wcscmp(pItem->GetName().GetData(), L"Audio") == 0 ? 2 : 1;
    pNode->item().nPreferredKind = nKind;
    m_pEntry->SetPreferredKind(pNode->data().text.GetData(), nKind);
    return true;
}

// Opens the menu of contact groups at the cursor. It does not search itself: choosing an entry
// comes back to Notify as an itemclick, which passes the entry's text to StartSearch as the
// filter.
bool CConfAddMember::OnGroupMenu(TNotifyUI&)
{
    const std::vector<CContactGroup*>& groups = CCallMeetingLogic::Instance().GetContactGroups();
    if (groups.empty())
        return true;
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kGroupMenuLayout), L"xml", GetPaintManagerPtr());
    if (!pMenu)
        return true;
    POINT pt;
    ::GetCursorPos(&pt);
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hWnd);
    auto add = [pMenu](const CUIString& strName, const CUIString& strText) {
        CMenuElementUI* pItem = new CMenuElementUI();
        pItem->SetName(strName);
        pItem->SetText(strText);
        pItem->SetFixedHeight(32);
        pMenu->AddMenuItem(pItem);
    };
    // This text must be the one StartContactSearch compares with, since that is how the entry
    // brings back the full list. The names given to the entries are not used by Notify.
    add(L"ShowAllContact", LangText(L"STRING_ALL_CONTACT"));
    for (CContactGroup* g : groups)
        add(g->GetId(), g->GetName());
    return true;
}

bool CConfAddMember::OnBtnAddContact(TNotifyUI&)
{
    OnAddContact();
    return true;
}

bool CConfAddMember::OnBtnDelContact(TNotifyUI&)
{
    OnDelContact();
    return true;
}

LRESULT CConfAddMember::OnConfCtrlNotify(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Only the close request is acted on; other values are marked as handled and dropped.
    if (wParam == CONFCTRL_CLOSE)
    {
        TNotifyUI msg;
        OnClose(msg);
    }
    return 0;
}

LRESULT CConfAddMember::OnArchReadyMsg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    OnArchReady();
    return 0;
}

LRESULT CConfAddMember::OnQueryNack(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    m_pEntry->OnAccountQueryNack();
    return 0;
}

LRESULT CConfAddMember::OnQueryAck(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    if (!lParam)
        return 0;
    // The contacts receiver's copy: a count, then that many account records;
    // nothing past it is read.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(lParam);
    uint32_t dwCount = 0;
    // Copied byte by byte, since the buffer is only known as bytes and this assumes nothing about
    // its alignment.
    memcpy(&dwCount, p, sizeof(dwCount));
    // The count is capped at 6 before it is used for the length. A count of 9 gives a length of 4
    // bytes plus six records, and a count of 0 just the 4 bytes.
    dwCount = std::min<uint32_t>(dwCount, 6);
    m_pEntry->OnAccountQueryAck(p, sizeof(uint32_t) + dwCount * sizeof(TAccountInfo));
    return 0;
}

// ---- opening ---------------------------------------------------------------------------

CConfAddMember* OpenConfAddMember(bool bCallMeetingMode, HWND hOwner)
{
    // Prepares the shared logic, creates the dialog and shows it; null means that the window could
    // not be created. Without a contact interface or self information the account is treated as
    // not being a satellite one.
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    // A dialog closed by its window's close message leaves its copies behind.
    CCallMeetingLogic::Instance().ClearContactGroups();
    // Comes before Create because Init asks the logic whether this is a satellite account when it
    // decides on the tab buttons.
    CCallMeetingLogic::Instance().SetupCallMeeting(bCallMeetingMode, pSelf && pSelf->bEnableSatellite != 0, 0,
                                                   CUIString());
    CConfAddMember* pDlg = new CConfAddMember();
    // The mode must be known before the window is built: Init disables the main window unless it
    // is set.
    if (bCallMeetingMode)
        pDlg->SetCallMeetingMode(1);
    if (!pDlg->Create(hOwner, L"CConfAddMember", 0x80CC0000, WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    // The record is loaded before the window is shown, so the user does not see an empty selection
    // first.
    if (bCallMeetingMode)
        pDlg->LoadCallMeetingMembers();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}
