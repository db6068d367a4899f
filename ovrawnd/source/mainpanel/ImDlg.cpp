/*
 * Builds the main panel from a skin, in a V4 or a V5 layout, and switches between its four tabs
 * and their sub-views with a short timed slide. Button clicks end in SwitchTab or SwitchSubView,
 * which set the flags, indices and views that SlideAnimationStep reads on each timer tick. One
 * slide runs at a time; clicks made meanwhile wait in m_pending and are replayed when it ends.
 * Many window messages are only passed on to page objects through GetPanelPages. Create must come
 * first, since it sets the paint manager, the controls and the pages that the rest works with.
 */
#include "v4/V4ContactList.h"
#include "mainpanel/ImDlg.h"

#include <string.h>

#include <new>
#include <string>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "CorvaneString.h"
#include "DialogBuilder.h"
#include "EditUI.h"
#include "LabelUI.h"
#include "MenuWnd.h"
#include "ZqvMtImTypes.h"
#include "conference/ConfLogic.h"
#include "controls/ControlFactory.h"
#include "controls/PictureUI.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainpanel/BasePage.h"
#include "mainpanel/ChatRecordExport.h"
#include "live/RoomRowList.h"
#include "meeting/MeetingList.h"
#include "chatgroup/ChatGroupList.h"
#include "contact/HistroyList.h"
#include "organization/ArchList.h"
#include "organization/ContactList.h"
#include "organization/ContactInfoDlg.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "VerAde.h"

using namespace LumoraCore;

namespace {
// Messages of the panel's own map that the main window's table does not name.
const UINT WM_CONF_NOTIFY_BAR = 5204;
const UINT WM_REFRESH_CONF_TEMPLATES = 5202;
const UINT WM_LIVE_NOTIFY_BAR = 5280;
const UINT WM_VOD_NOTIFY_BAR = 5298;
const UINT WM_SWITCH_TO_MAIN_UI = 5299;
const UINT MTC_UI_UN_REG_GK_REQ = 12028;
// Three steps at 50 ms make a slide of about 150 ms, far below the 1000 ms after which
// EndStalledSlide treats it as stuck.
const UINT kSlideMs = 50;
const DWORD kSlideStalledMs = 1000;
const int kBriefMaxChars = 70;
// The step of the slide; there is one panel.
int g_nSlideStep = 0;

// Tabs are numbered 1 to 4 and index these tables directly, so entry 0 is a filler. Tab 3 differs
// in meaning: the organisation in V5, the conference templates in V4.
const wchar_t* const kV5Tabs[5] = {nullptr, L"BtnContact", L"BtnConference", L"BtnArch", L"BtnMore"};
const wchar_t* const kV4Tabs[5] = {nullptr, L"V4BtnContact", L"V4BtnConference", L"V4BtnConferenceTemplateList",
                                   L"V4BtnMore"};
const wchar_t* const kV5Containers[5] = {nullptr, L"ContactPage", L"ConferencePage", L"ArchPage", L"MorePage"};
const wchar_t* const kV4Containers[5] = {nullptr, L"V4ContactPage", L"V4ConferencePage", L"V4ConferenceTemplatePage",
                                         L"V4MorePage"};
// Page role behind each tab. The order must agree with the button and container tables above, or a
// tab would show one page's container and activate another page.
const int kV5Roles[5] = {-1, PANEL_PAGE_CONTACT, PANEL_PAGE_CONFERENCE, PANEL_PAGE_ARCH, PANEL_PAGE_MORE};
const int kV4Roles[5] = {-1, PANEL_PAGE_V4_CONTACT, PANEL_PAGE_V4_CONFERENCE, PANEL_PAGE_V4_TEMPLATE,
                         PANEL_PAGE_V4_MORE};

// Find gives null for a control the skin lacks, so callers can pass its result on unchecked.
void Enable(CControlUI* p, bool bOn)
{
    if (p)
        p->SetEnabled(bOn);
}
}  // namespace

// Notifications are matched by control name, so a control renamed in the skin must be renamed here
// too. Buttons of both layouts are listed; SwitchTab turns away clicks that do not belong to the
// layout in use.
LUMORA_BEGIN_MESSAGE_MAP(CImDlg, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"PicHeadPic", OnClickHeadPic)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnChangeState", OnClickChangeState)
LUMORA_ON_NOTIFY(CImDlg, L"killfocus", L"EditSignature", OnBriefKillFocus)
LUMORA_ON_NOTIFY(CImDlg, L"setfocus", L"EditSignature", OnBriefSetFocus)
LUMORA_ON_NOTIFY(CImDlg, L"return", L"EditSignature", OnBriefReturn)
LUMORA_ON_NOTIFY(CImDlg, L"itemclick", L"MenuStateOnline", OnMenuStateOnline)
LUMORA_ON_NOTIFY(CImDlg, L"itemclick", L"MenuStateLeave", OnMenuStateLeave)
LUMORA_ON_NOTIFY(CImDlg, L"itemclick", L"MenuStateNoDisturb", OnMenuStateNoDisturb)
LUMORA_ON_NOTIFY(CImDlg, L"itemclick", L"MenuStateConf", OnMenuStateConf)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnContact", OnClickContact)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnConference", OnClickConference)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnMore", OnClickMore)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnArch", OnClickArchitecture)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnSubContact", OnClickSubContact)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnChatGroup", OnClickChatGroup)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnChatHistory", OnClickChatHistory)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnMeetingList", OnClickMeetingList)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnMeetingHistroy", OnClickMeetingHistory)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnVodRoom", OnClickVodRoom)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnLive", OnClickLive)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnArchlist", OnClickArchList)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"BtnMonitorDevice", OnClickMonitorDevice)
LUMORA_ON_NOTIFY(CImDlg, L"mouseenter", L"PicHeadPic", OnHeadPicMouseEnter)
LUMORA_ON_NOTIFY(CImDlg, L"mouseleave", L"PicHeadPic", OnHeadPicMouseLeave)
LUMORA_ON_NOTIFY(CImDlg, L"timer", L"ImDlg", OnTimer)
LUMORA_ON_MESSAGE(CImDlg, WM_UPDATE_SELF_INFO, OnUpdateSelfInfo)
LUMORA_ON_MESSAGE(CImDlg, WM_CONF_NOTIFY_BAR, OnConfNotifyBar)
LUMORA_ON_MESSAGE(CImDlg, WM_LIVE_NOTIFY_BAR, OnLiveNotifyBar)
LUMORA_ON_MESSAGE(CImDlg, WM_VOD_NOTIFY_BAR, OnVodNotifyBar)
LUMORA_ON_MESSAGE(CImDlg, WM_UPDATE_CONTACT_LIST, OnUpdateContactList)
LUMORA_ON_MESSAGE(CImDlg, WM_DEPARTMENT_VERSION, OnDepartmentVersion)
LUMORA_ON_MESSAGE(CImDlg, WM_DEPARTMENT_QUERY_FIN, ArchLoadFin)
LUMORA_ON_MESSAGE(CImDlg, WM_ARCH_LOADED, OnArchTreeLoaded)
LUMORA_ON_MESSAGE(CImDlg, WM_ARCH_LOAD_PROGRESS, OnArchLoadProgress)
LUMORA_ON_MESSAGE(CImDlg, WM_EMPLOYEE_COUNT, OnEmployeeCount)
LUMORA_ON_MESSAGE(CImDlg, WM_IM_DISCONNECTED, OnImDisconnected)
LUMORA_ON_MESSAGE(CImDlg, WM_MTC_CHANGE_SERVER_STATE, OnSetServerState)
LUMORA_ON_MESSAGE(CImDlg, MTC_UI_UN_REG_GK_REQ, OnUnRegGkReq)
LUMORA_ON_MESSAGE(CImDlg, WM_MAIN_WND_SIZE, OnMainWndSize)
LUMORA_ON_MESSAGE(CImDlg, WM_SYSTEM_SUSPEND, OnSystemSuspend)
LUMORA_ON_MESSAGE(CImDlg, WM_SYSTEM_RESUME, OnSystemResume)
LUMORA_ON_MESSAGE(CImDlg, WM_ARCH_DISCONNECTED, OnArchDisconnected)
LUMORA_ON_MESSAGE(CImDlg, WM_CALL_HISTORY_LOADED, OnCallHistoryLoaded)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"V4BtnContact", OnClickV4Contact)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"V4BtnConference", OnClickV4Conference)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"V4BtnConferenceTemplateList", OnClickV4ConfTemplate)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"V4BtnMore", OnClickV4More)
LUMORA_ON_MESSAGE(CImDlg, WM_EXPORT_CHAT_RECORD, OnExportRecord)
LUMORA_ON_NOTIFY(CImDlg, L"click", L"V4BtnCallContact", OnCallByAddress)
LUMORA_ON_NOTIFY(CImDlg, L"return", L"V4CallUserInfo", OnCallByAddress)
LUMORA_ON_NOTIFY(CImDlg, L"setfocus", L"V4CallUserInfo", OnCallAddrSetFocus)
LUMORA_ON_NOTIFY(CImDlg, L"killfocus", L"V4CallUserInfo", OnCallAddrKillFocus)
LUMORA_ON_NOTIFY(CImDlg, L"itemselect", L"V4CallUserInfo", OnCallAddrItemSelect)
LUMORA_ON_NOTIFY(CImDlg, L"itemselect", L"V4SelCallBand", OnCallRateSelect)
LUMORA_ON_MESSAGE(CImDlg, WM_QUANTUM_LOGIN_RESULT, OnQuantumLoginResult)
LUMORA_ON_MESSAGE(CImDlg, WM_QTKEY_ERROR, OnQtKeyError)
LUMORA_ON_MESSAGE(CImDlg, WM_SWITCH_TO_MAIN_UI, OnSwitchToMainUi)
LUMORA_END_MESSAGE_MAP()

CImDlg::CImDlg()
    : m_pRoot(nullptr), m_pManager(nullptr), m_hOwner(nullptr), m_pMainWnd(nullptr), m_bRegistered(false),
      m_nPlatformType(0), m_pPicHeadPic(nullptr), m_pV4UserName(nullptr), m_pV4IPAdress(nullptr),
      m_pTxtUserName(nullptr), m_pSatelliteMark(nullptr), m_pEditSignature(nullptr),
      m_pEditSignatureReadOnly(nullptr), m_pStateText(nullptr), m_pServerState(nullptr),
      m_pServerStateText(nullptr), m_hOwnInfoWnd(nullptr), m_pOwnInfoDlg(nullptr), m_apTabButton(),
      m_apContainer(), m_apPages(), m_abTab(), m_bSwitchtoArch(false), m_rcOut(), m_pSubOut(nullptr),
      m_pSubIn(nullptr), m_pMainOut(nullptr), m_pMainIn(nullptr), m_nPrevIndex(0), m_nNewIndex(0),
      m_nMainTabIndex(0), m_nContactSubIndex(1), m_nConfSubIndex(1), m_bAnimating(false), m_dwSlideTick(0),
      m_bMainTabAnimation(true)
{
}

// Everything is unhooked from the paint manager before any page is deleted, so that the manager
// holds no pointer to a page that is gone.
CImDlg::~CImDlg()
{
    IPanelPages& pages = GetPanelPages();
    ReleaseNotifyBar();
    if (m_pManager && m_bRegistered)
    {
        for (CBasePage* pPage : m_apPages)
            if (pPage)
                m_pManager->RemoveNotifier(pPage);
        for (CBasePage* pPage : m_apPages)
            if (pPage)
                m_pManager->RemoveMessageFilter(pPage);
        m_pManager->RemoveNotifier(this);
        m_pManager->RemoveMessageFilter(this);
        if (m_pRoot)
            m_pManager->KillTimer(m_pRoot);
    }
    for (int nRole = 0; nRole < PANEL_PAGE_COUNT; ++nRole)
        if (m_apPages[nRole])
        {
            pages.DeletePage(nRole, m_apPages[nRole]);
            m_apPages[nRole] = nullptr;
        }
    // The window may have been destroyed already, hence the test; the object is deleted only after
    // its window.
    if (m_pOwnInfoDlg)
    {
        if (::IsWindow(m_pOwnInfoDlg->GetHWND()))
            ::DestroyWindow(m_pOwnInfoDlg->GetHWND());
        delete m_pOwnInfoDlg;
        m_pOwnInfoDlg = nullptr;
    }
    CTitleInfoLogic::ReleaseInstance();
    // The step is shared by the whole source file and not a member, so a later panel would
    // otherwise start its first slide in the middle.
    g_nSlideStep = 0;
    // A root never added to the main window is ours to free.
    if (m_pRoot && !m_pRoot->GetParent())
        delete m_pRoot;
}

// Gives the root of the panel, building it on the first call and returning the same one
// afterwards. Null comes back without a manager or when the skin cannot be built; nothing is
// registered then, and a later call tries again.
CControlUI* CImDlg::Create(UINT nSkin, CMainFrameWnd* pMainWnd, CPaintManagerUI* pManager)
{
    if (m_pRoot)
        return m_pRoot;
    if (!pManager)
        return nullptr;
    // Set before the builder runs: the builder gets this object as its callback, and CreateControl
    // makes the panel's lists only once m_pManager is known.
    m_pManager = pManager;
    m_pMainWnd = pMainWnd;
    m_hOwner = pManager->GetPaintWindow();
    CDialogBuilder builder;
    m_pRoot = builder.Create(STRINGorID(nSkin), L"xml", this, pManager);
    if (!m_pRoot)
        return nullptr;
    pManager->AddNotifier(this);
    pManager->AddMessageFilter(this);
    m_bRegistered = true;
    InitControls();
    return m_pRoot;
}

// Called by the dialog builder for class names in the skin. Lists that take the paint manager in
// their constructor are made here; any other name, or a null one, goes to the shared factory.
CControlUI* CImDlg::CreateControl(LPCWSTR pstrClass)
{
    // So do the organisation lists.
    if (pstrClass && m_pManager && wcscmp(pstrClass, L"ArchList") == 0)
        return new CArchList(*m_pManager);
    // The contact list needs the panel's paint manager for its rows.
    if (pstrClass && m_pManager && wcscmp(pstrClass, L"ContactList") == 0)
        return new CContactList(*m_pManager);
    if (pstrClass && m_pManager && wcscmp(pstrClass, L"ChatGroupList") == 0)
        return new CChatGroupList(*m_pManager);
    if (pstrClass && m_pManager && wcscmp(pstrClass, L"MeetingList") == 0)
        return new CMeetingList(*m_pManager);
    if (pstrClass && m_pManager && wcscmp(pstrClass, L"HistroyList") == 0)
        return new CHistroyList(*m_pManager);
    if (pstrClass && m_pManager && wcscmp(pstrClass, L"LiveList") == 0)
        return new CLiveList(*m_pManager);
    if (pstrClass && m_pManager && wcscmp(pstrClass, L"VodPlayList") == 0)
        return new CVodPlayList(*m_pManager);
    if (pstrClass && m_pManager && wcscmp(pstrClass, L"CV4ContactList") == 0)
        return new CV4ContactList(*m_pManager);
    return CreateOvrawndControl(pstrClass);
}

// The root's own name is compared first, then its sub-controls are searched. Null is returned for
// an unknown name, and also when there is no root or the root is not a container.
CControlUI* CImDlg::Find(LPCWSTR pszName) const
{
    CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot);
    if (!pRoot)
        return nullptr;
    if (m_pRoot->GetName() == pszName)
        return m_pRoot;
    return pRoot->FindSubControl(pszName);
}

void CImDlg::InitControls()
{
    m_pPicHeadPic = Find(L"PicHeadPic");
    m_nPlatformType = GetMtcSeam().GetLoginPlatformType();
    if (IsV4())
        InitV4Layout();
    else
        InitV5Layout();
}

// Hides the V5 areas, shows the V4 ones and caches the V4 controls. The pages are made before the
// contact tab is opened, because opening it shows and activates page objects.
void CImDlg::InitV4Layout()
{
    for (LPCWSTR p : {L"V5TitleInfo", L"V5IMLayout", L"V5BottomArea"})
        if (CControlUI* pc = Find(p))
            pc->SetVisible(false);
    for (LPCWSTR p : {L"V4TitleInfo", L"V4IMLayout", L"V4BottomArea"})
        if (CControlUI* pc = Find(p))
            pc->SetVisible(true);
    m_pV4UserName = Find(L"V4UserName");
    m_pV4IPAdress = Find(L"V4IPAdress");
    for (int i = 1; i <= 4; ++i)
    {
        m_apTabButton[i] = Find(kV4Tabs[i]);
        m_apContainer[i] = Find(kV4Containers[i]);
    }
    // The picture is changed only here; the disabled state is set again by ApplyProxyRule, since
    // each tab switch enables the buttons of all unselected tabs.
    if (CButtonUI* pTemplate = dynamic_cast<CButtonUI*>(m_apTabButton[3]))
        if (GetMtcSeam().GetUsedProxy() && GetMtcSeam().GetProxyPort() == L"2876")
        {
            pTemplate->SetNormalImage(L"res='IDB_BTN_CONFERENCE_TEMPLATE_DISABLE_V4' restype='png'");
            pTemplate->SetEnabled(false);
        }
    m_pServerState = Find(L"ServerState");
    m_pServerStateText = Find(L"IDC_TEXT_SERVER_STATE");
    if (CControlUI* pCall = Find(L"V4CallUserInfo"))
        pCall->SetText(LangText(L"STRING_CALL_USER_INFO_TIP"));
    LoadCallAddrHistory();
    InitCallRateList();
    CreatePages();
    // Opens the first tab through the normal click path. No view has been shown before, so
    // SwitchTab makes the container visible at once, without a slide.
    TNotifyUI msg = {};
    OnClickV4Contact(msg);
}

// The V5 counterpart of InitV4Layout, with the same order: areas, cached controls, pages, then a
// first click on the contact tab.
void CImDlg::InitV5Layout()
{
    for (LPCWSTR p : {L"V4TitleInfo", L"V4IMLayout", L"V4BottomArea"})
        if (CControlUI* pc = Find(p))
            pc->SetVisible(false);
    for (LPCWSTR p : {L"V5TitleInfo", L"V5IMLayout", L"V5BottomArea"})
        if (CControlUI* pc = Find(p))
            pc->SetVisible(true);
    m_pTxtUserName = Find(L"txtUserName");
    m_pSatelliteMark = Find(L"SatelliteMark");
    m_pEditSignature = dynamic_cast<CEditUI*>(Find(L"EditSignature"));
    // The cast gives null when the skin has no such control or one of another class; the limit of
    // 70 characters is then not set.
    if (m_pEditSignature)
    {
        m_pEditSignature->SetMaxChar(kBriefMaxChars);
        m_pEditSignature->SetAttribute(L"tooltipwidth", L"200");
    }
    m_pEditSignatureReadOnly = Find(L"EditSignatureReadOnly");
    if (CEditUI* pReadOnly = dynamic_cast<CEditUI*>(m_pEditSignatureReadOnly))
        pReadOnly->SetMaxChar(kBriefMaxChars);
    m_pStateText = Find(L"StateText");
    for (int i = 1; i <= 4; ++i)
    {
        m_apTabButton[i] = Find(kV5Tabs[i]);
        m_apContainer[i] = Find(kV5Containers[i]);
    }
    if (GetMtcSeam().IsAccountValidated())
        Enable(m_apTabButton[3], false);
    m_pServerState = Find(L"ServerState");
    m_pServerStateText = Find(L"IDC_TEXT_SERVER_STATE");
    CreatePages();
    TNotifyUI msg = {};
    OnClickContact(msg);
}

// Makes the own-info window once and leaves it hidden. When the window cannot be created the
// object is dropped and the pointer cleared, so the next call can try again.
void CImDlg::CreateOwnInfoWnd()
{
    if (m_pOwnInfoDlg)
        return;
    m_pOwnInfoDlg = new (std::nothrow) CContactInfoDlg();
    if (!m_pOwnInfoDlg)
        return;
    if (!m_pOwnInfoDlg->Create(nullptr, L"CContactInfoDlg", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW))
    {
        delete m_pOwnInfoDlg;
        m_pOwnInfoDlg = nullptr;
        return;
    }
    m_pOwnInfoDlg->CenterWindow();
    ::ShowWindow(m_pOwnInfoDlg->GetHWND(), SW_HIDE);
}

// Makes the page objects for the current layout and hooks each one to the paint manager. A page
// that could not be made is skipped and its entry stays null, which is why later code tests the
// pointer before use.
void CImDlg::CreatePages()
{
    IPanelPages& pages = GetPanelPages();
    // The notify bar first: the pages take it from the start.
    if (!m_apPages[PANEL_PAGE_NOTIFY_BAR])
        m_apPages[PANEL_PAGE_NOTIFY_BAR] = pages.CreatePage(PANEL_PAGE_NOTIFY_BAR);
    // The bar gets no container and, unlike the pages below, is not added as a notifier or message
    // filter.
    if (CBasePage* pBar = m_apPages[PANEL_PAGE_NOTIFY_BAR])
        pBar->InitPage(nullptr, m_hOwner, m_pManager);
    static const int kV5Order[] = {PANEL_PAGE_CONTACT, PANEL_PAGE_CONFERENCE, PANEL_PAGE_MORE, PANEL_PAGE_ARCH};
    static const int kV4Order[] = {PANEL_PAGE_V4_CONTACT, PANEL_PAGE_V4_CONFERENCE, PANEL_PAGE_V4_TEMPLATE,
                                   PANEL_PAGE_V4_MORE};
    const int* pOrder = IsV4() ? kV4Order : kV5Order;
    for (int i = 0; i < 4; ++i)
    {
        const int nRole = pOrder[i];
        if (m_apPages[nRole])
            pages.DeletePage(nRole, m_apPages[nRole]);
        m_apPages[nRole] = pages.CreatePage(nRole);
        CBasePage* pPage = m_apPages[nRole];
        if (!pPage)
            continue;
        // Finds the tab of a role, as creation order and tab order differ. In V5 the third page
        // made is PANEL_PAGE_MORE, which stands at index 4 of kV5Roles, so it gets
        // m_apContainer[4]; the fourth, PANEL_PAGE_ARCH, gets m_apContainer[3].
        int nTab = 1;
        for (int t = 1; t <= 4; ++t)
            if ((IsV4() ? kV4Roles : kV5Roles)[t] == nRole)
                nTab = t;
        pPage->InitPage(dynamic_cast<CContainerUI*>(m_apContainer[nTab]), m_hOwner, m_pManager);
        m_pManager->AddNotifier(pPage);
        m_pManager->AddMessageFilter(pPage);
    }
    // The bottom page belongs to the V5 layout only.
    if (IsV4())
        return;
    if (!m_apPages[PANEL_PAGE_BOTTOM])
        m_apPages[PANEL_PAGE_BOTTOM] = pages.CreatePage(PANEL_PAGE_BOTTOM);
    if (CBasePage* pBottom = m_apPages[PANEL_PAGE_BOTTOM])
    {
        pBottom->InitPage(dynamic_cast<CContainerUI*>(Find(L"BottomArea")), m_hOwner, m_pManager);
        m_pManager->AddNotifier(pBottom);
        m_pManager->AddMessageFilter(pBottom);
    }
}

// Enables the V4 template button, then disables it again when a proxy on port 2876 is used.
// SwitchTab calls it after its own enabling loop, which would otherwise undo the rule.
void CImDlg::ApplyProxyRule()
{
    CControlUI* pTemplate = m_apTabButton[3];
    Enable(pTemplate, true);
    if (GetMtcSeam().GetUsedProxy() && GetMtcSeam().GetProxyPort() == L"2876")
        Enable(pTemplate, false);
}

// Gives 0 until the first switch has marked a tab, so callers must expect a value outside 1 to 4.
int CImDlg::GetCurrentTab() const
{
    for (int i = 1; i <= 4; ++i)
        if (m_abTab[i])
            return i;
    return 0;
}

// Gives -1 for a number outside 1 to 4, including the 0 that GetCurrentTab returns before any tab
// is open.
int CImDlg::RoleOfTab(int nTab) const
{
    if (nTab < 1 || nTab > 4)
        return -1;
    return IsV4() ? kV4Roles[nTab] : kV5Roles[nTab];
}

CControlUI* CImDlg::ContainerOfTab(int nTab) const { return nTab >= 1 && nTab <= 4 ? m_apContainer[nTab] : nullptr; }

// Finds the page through the tab flags, so it has to run before SwitchTab moves them to the new
// tab. SwitchTab marks a single tab, so one page at most is deactivated.
void CImDlg::DeactivateCurrentPage()
{
    // V5 looks at the tabs in the order contacts, conferences, more, organisation.
    static const int kOrder[] = {1, 2, 4, 3};
    for (int nTab : kOrder)
        if (m_abTab[nTab])
        {
            if (CBasePage* pPage = GetPage(RoleOfTab(nTab)))
                pPage->Deactivate();
            return;
        }
}

// The page is activated only while the notify bar reports itself active; without a bar nothing
// happens. A plain tab switch with an inactive bar therefore shows a page but does not activate
// it.
void CImDlg::ActivateCurrentPage()
{
    CBasePage* pBar = m_apPages[PANEL_PAGE_NOTIFY_BAR];
    if (!pBar || !GetPanelPages().AskPage(PANEL_PAGE_NOTIFY_BAR, pBar, PAGE_ASK_IS_ACTIVE))
        return;
    if (CBasePage* pPage = GetPage(RoleOfTab(GetCurrentTab())))
        pPage->Activate();
}

// Sets the organisation button by the user's right. bImage matters only when the right is missing:
// it then also puts the disabled picture on the button.
void CImDlg::SetArchButtonByRight(bool bImage)
{
    CButtonUI* pArch = dynamic_cast<CButtonUI*>(m_apTabButton[3]);
    if (!pArch)
        return;
    if (GetMtcSeam().HaveArchAuthority())
    {
        pArch->SetEnabled(true);
        return;
    }
    if (bImage)
        pArch->SetNormalImage(L"res='IDB_BTN_ARCH_DISABLE' restype='png'");
    pArch->SetEnabled(false);
}

// Moves the panel to tab nTab and returns true when it did. False means the click belongs to the
// other layout, the tab is open already, or the click was queued behind a slide. eClick names the
// click so that it can be repeated later.
bool CImDlg::SwitchTab(int nTab, bool bV4, EmClick eClick)
{
    if (bV4 != IsV4())
        return false;
    // Sent ahead of the tests below, so the owner refreshes its templates even when the tab is
    // open already or the click is queued. A queued click sends it again when replayed.
    // SendMessageW returns only after the owner has handled it.
    if (bV4 && nTab == 3 && m_hOwner)
        ::SendMessageW(m_hOwner, WM_REFRESH_CONF_TEMPLATES, 0, 0);
    if (m_abTab[nTab])
        return false;
    // Switching now would overwrite the views and indices the running slide still reads, so the
    // click waits. If the slide was stuck, EndStalledSlide finishes it and this click goes on,
    // unless an older waiting click started a new slide; then this one queues behind it.
    if (m_bAnimating && !EndStalledSlide())
    {
        m_pending.push_back(eClick);
        return false;
    }
    DeactivateCurrentPage();
    for (int i = 1; i <= 4; ++i)
        m_abTab[i] = i == nTab;
    // The open tab's button is disabled, the others enabled. This ignores rights and proxy, so the
    // layout-specific rules must follow it.
    for (int i = 1; i <= 4; ++i)
        Enable(m_apTabButton[i], i != nTab);
    IMtcSeam& seam = GetMtcSeam();
    IPanelPages& pages = GetPanelPages();
    if (!bV4)
    {
        static const int kShowOrder[] = {1, 2, 4, 3};
        // Each page is told whether it is the shown one, so the page being left hears it as well
        // as the one being opened.
        for (int t : kShowOrder)
            if (CBasePage* pPage = GetPage(RoleOfTab(t)))
                pPage->ShowPage(t == nTab);
        if (nTab == 1 || nTab == 2)
            SetArchButtonByRight(true);
        else if (nTab == 4)
            SetArchButtonByRight(false);
        // Contacts and organisation each make the other leave its search when opened.
        if (nTab == 1)
            pages.CallPage(PANEL_PAGE_ARCH, GetPage(PANEL_PAGE_ARCH), PAGE_CALL_LEAVE_SEARCH, 0, 0);
        else if (nTab == 3)
            pages.CallPage(PANEL_PAGE_CONTACT, GetPage(PANEL_PAGE_CONTACT), PAGE_CALL_LEAVE_SEARCH, 0, 0);
        else if (nTab == 4)
            seam.MGRestGetVConfResourceReq();
    }
    else
    {
        if (nTab == 1 || nTab == 2)
            ApplyProxyRule();
        else if (nTab == 4)
        {
            ApplyProxyRule();
            Enable(m_apTabButton[4], false);
        }
    }
    // Runs after the flags have moved, because it looks the page up through GetCurrentTab.
    ActivateCurrentPage();
    // The two indices give the slide its direction. V5 sub-views also write m_nNewIndex, so the
    // main tab is remembered separately. From tab 2 with sub-view 4 open to tab 3, the comparison
    // is 2 with 3 and the slide goes forward; m_nNewIndex would have given 4 with 3 and turned it
    // round.
    m_nPrevIndex = bV4 ? m_nNewIndex : m_nMainTabIndex;
    m_nNewIndex = static_cast<unsigned>(nTab);
    if (!bV4)
        m_nMainTabIndex = m_nNewIndex;
    // The view shown last becomes the leaving one. On the first switch it is null, so the new
    // container is simply made visible.
    m_pMainOut = m_pMainIn;
    m_pMainIn = ContainerOfTab(nTab);
    if (m_pMainOut && m_pMainIn)
        StartSlideAnimation(true);
    else if (m_pMainIn)
        m_pMainIn->SetVisible(true);
    // Without the conference right the history sub-view is shown in place of the meeting list. If
    // the tab slide has just started, this click lands in m_pending and runs once the slide is
    // over.
    if (!bV4 && nTab == 2 && !seam.HasConfRight())
    {
        TNotifyUI msg = {};
        OnClickMeetingHistory(msg);
    }
    // The tree is requested when the tab is opened, not at start-up; ArchLoadRequest itself stops
    // repeated loads.
    if (!bV4 && nTab == 3)
        ArchLoadRequest();
    return true;
}

// Changes the sub-view inside one V5 page. It works only while that page's tab is open, so a
// queued click whose tab has been left by the time it is replayed has no effect. As in SwitchTab,
// a click during a slide is queued and false returned.
bool CImDlg::SwitchSubView(int nRole, int nIndex, EmClick eClick)
{
    const int nTab = nRole == PANEL_PAGE_CONTACT ? 1 : nRole == PANEL_PAGE_CONFERENCE ? 2 : 3;
    if (IsV4() || !m_abTab[nTab])
        return false;
    if (m_bAnimating && !EndStalledSlide())
    {
        m_pending.push_back(eClick);
        return false;
    }
    CControlUI* pOut = nullptr;
    CControlUI* pIn = nullptr;
    // The page chooses the two views and may refuse; a refusal leaves the indices and views as
    // they were.
    if (!GetPanelPages().ShowSubView(nRole, GetPage(nRole), nIndex, &pOut, &pIn))
        return false;
    // Contacts and conferences each keep their own current index, so the slide direction is right
    // after visits to other tabs. With sub-view 2 open, going to 3 compares 2 with 3 even if a
    // main tab was changed in between. The organisation page uses m_nNewIndex itself.
    unsigned* pnCurrent = nRole == PANEL_PAGE_CONTACT ? &m_nContactSubIndex
                          : nRole == PANEL_PAGE_CONFERENCE ? &m_nConfSubIndex
                                                           : &m_nNewIndex;
    // The old index must be read before m_nNewIndex is written: for the organisation page
    // pnCurrent points at that very member, and both values would otherwise be equal.
    m_nPrevIndex = *pnCurrent;
    m_nNewIndex = static_cast<unsigned>(nIndex);
    *pnCurrent = m_nNewIndex;
    m_pSubOut = pOut;
    m_pSubIn = pIn;
    if (pOut && pIn)
        StartSlideAnimation(false);
    return true;
}

// Notes where the leaving view stands and starts the step timer. bMainTab selects the pair of
// views, which SlideAnimationStep picks in the same way on each tick, so the pair must be set
// before the call.
void CImDlg::StartSlideAnimation(bool bMainTab)
{
    m_bMainTabAnimation = bMainTab;
    CControlUI* pOut = bMainTab ? m_pMainOut : m_pSubOut;
    CControlUI* pIn = bMainTab ? m_pMainIn : m_pSubIn;
    m_rcOut = pOut ? pOut->GetPos() : RECT();
    // The width is zero when there is no leaving view or it has not been laid out yet.
    // m_bAnimating stays false here, so later clicks are not held back.
    if (m_rcOut.right - m_rcOut.left == 0)
    {
        // Nothing to slide: the views change at once.
        if (pOut)
            pOut->SetVisible(false);
        if (pIn)
            pIn->SetVisible(true);
        return;
    }
    m_bAnimating = true;
    g_nSlideStep = 0;
    m_dwSlideTick = GetTickCount();
    m_pManager->SetTimer(m_pRoot, TIMER_SLIDE, kSlideMs);
}

// Called when a click meets a running slide. False means the caller has to queue its click; true
// means the way is free.
bool CImDlg::EndStalledSlide()
{
    // A slide takes three steps of its timer; one whose timer went quiet (the
    // window's timers dropped meanwhile) would otherwise hold every later click.
    if (GetTickCount() - m_dwSlideTick < kSlideStalledMs)
        return false;
    // Three steps finish a slide from any point, and the loop ends sooner when the last step
    // clears m_bAnimating.
    for (int nStep = 0; nStep < 3 && m_bAnimating; ++nStep)
        SlideAnimationStep();
    m_bAnimating = false;
    // The clicks that waited come first; one of them may slide again.
    ReplayPendingClick();
    return !m_bAnimating;
}

// Does one of three steps. The first two place the new view 2/10 and then 1/10 of the width away
// from its final place; the third puts it there, hides the old view, and ends the timer. The step
// counter carries over between ticks.
void CImDlg::SlideAnimationStep()
{
    CControlUI* pOut = m_bMainTabAnimation ? m_pMainOut : m_pSubOut;
    CControlUI* pIn = m_bMainTabAnimation ? m_pMainIn : m_pSubIn;
    // With either view missing the slide is called off and its state reset, so that waiting clicks
    // can go on.
    if (!pOut || !pIn)
    {
        m_pManager->KillTimer(m_pRoot, TIMER_SLIDE);
        m_bAnimating = false;
        g_nSlideStep = 0;
        return;
    }
    const int w = m_rcOut.right - m_rcOut.left;
    const int d = w / 10;
    // A higher new index comes in from the right, a lower one from the left; equal indices count
    // as forward.
    const int nSign = m_nPrevIndex > m_nNewIndex ? -1 : 1;
    if (g_nSlideStep == 0 || g_nSlideStep == 1)
    {
        // With a width of 400, d is 40. Going forward, the first step puts the new view at +80 and
        // the old one at -320, the second at +40 and -360. Going back, the signs turn: -80 and
        // +320, then -40 and +360.
        const int nOffset = (g_nSlideStep == 0 ? 2 : 1) * d * nSign;
        // Done once, on the first step: the old view is hidden from here on, and both float until
        // the last step clears it.
        if (g_nSlideStep == 0)
        {
            pOut->SetVisible(false);
            pOut->SetFloat(true);
            pIn->SetFloat(true);
        }
        RECT rcIn = m_rcOut;
        OffsetRect(&rcIn, nOffset, 0);
        RECT rcOutNow = rcIn;
        OffsetRect(&rcOutNow, -w * nSign, 0);
        pIn->SetPos(rcIn);
        pOut->SetPos(rcOutNow);
        pIn->SetVisible(true);
        ++g_nSlideStep;
        return;
    }
    // The last step undoes the floating before the final positions are set. The new view takes
    // exactly the rectangle noted at the start, the old one lies a full width away and hidden.
    pOut->SetFloat(false);
    pIn->SetFloat(false);
    pOut->SetFixedWidth(0);
    pOut->SetFixedHeight(0);
    pIn->SetFixedWidth(0);
    pIn->SetFixedHeight(0);
    RECT rcAway = m_rcOut;
    OffsetRect(&rcAway, -w * nSign, 0);
    pOut->SetPos(rcAway);
    pOut->SetVisible(false);
    pIn->SetPos(m_rcOut);
    pIn->SetVisible(true);
    m_pManager->KillTimer(m_pRoot, TIMER_SLIDE);
    g_nSlideStep = 0;
    m_bAnimating = false;
    // Sent only after a slide that ran to its end, not when views changed at once or the slide was
    // called off.
    if (!IsV4())
        RelayToPage(PANEL_PAGE_BOTTOM, PAGE_CALL_REFRESH_SEARCH);
}

// Repeats a stored click through its ordinary handler, so tests made there run again at that time.
// The handlers called here ignore their message argument, so an empty one will do.
void CImDlg::Click(EmClick eClick)
{
    TNotifyUI msg = {};
    switch (eClick)
    {
    case CLICK_CONTACT: OnClickContact(msg); break;
    case CLICK_CONFERENCE: OnClickConference(msg); break;
    case CLICK_MORE: OnClickMore(msg); break;
    case CLICK_ARCH: OnClickArchitecture(msg); break;
    case CLICK_V4_CONTACT: OnClickV4Contact(msg); break;
    case CLICK_V4_CONFERENCE: OnClickV4Conference(msg); break;
    case CLICK_V4_TEMPLATE: OnClickV4ConfTemplate(msg); break;
    case CLICK_V4_MORE: OnClickV4More(msg); break;
    case CLICK_SUB_CONTACT: OnClickSubContact(msg); break;
    case CLICK_CHAT_GROUP: OnClickChatGroup(msg); break;
    case CLICK_CHAT_HISTORY: OnClickChatHistory(msg); break;
    case CLICK_MEETING_LIST: OnClickMeetingList(msg); break;
    case CLICK_MEETING_HISTORY: OnClickMeetingHistory(msg); break;
    case CLICK_LIVE: OnClickLive(msg); break;
    case CLICK_VOD_ROOM: OnClickVodRoom(msg); break;
    case CLICK_ARCH_LIST: OnClickArchList(msg); break;
    case CLICK_MONITOR_DEVICE: OnClickMonitorDevice(msg); break;
    default: break;
    }
}

void CImDlg::ReplayPendingClick()
{
    // A replayed click that changes nothing would strand the rest until some
    // later slide: the next one follows at once.
    while (!m_bAnimating && !m_pending.empty())
    {
        // Taken out before it runs, since the handler may change the queue. No slide is running at
        // this point, so the click is not queued again; if it starts one, the loop stops and the
        // rest wait for its end.
        const int nClick = m_pending.front();
        m_pending.pop_front();
        Click(static_cast<EmClick>(nClick));
    }
}

// Starts loading the organisation tree when its tab is opened. Limited accounts and users without
// the right are turned away with a log line, as is a tree whose load has already started.
void CImDlg::ArchLoadRequest()
{
    IMtcSeam& seam = GetMtcSeam();
    const TAccountInfo* pSelf = seam.GetSelfDetailInfo();
    if ((pSelf && pSelf->m_bLimited) || !seam.HaveArchAuthority())
    {
        WriteContactLog(L"[CImDlg::OnClickArchitecture]帐号受限或没有组织架构权限，不加载组织架构");
        return;
    }
    IPanelPages& pages = GetPanelPages();
    if (pages.AskPage(PANEL_PAGE_ARCH, GetPage(PANEL_PAGE_ARCH), PAGE_ASK_LOAD_STARTED))
    {
        WriteContactLog(L"[CImDlg::OnClickArchitecture]组织架构已经加载过，不再重复加载");
        return;
    }
    // Remembers that the tab was opened. If the department data is not there yet, nothing is
    // loaded now and ArchLoadFin starts the load when the data has arrived.
    m_bSwitchtoArch = true;
    // The page is asked to prepare first, so this happens even when the data still has to come.
    if (pages.AskPage(PANEL_PAGE_ARCH, GetPage(PANEL_PAGE_ARCH), PAGE_ASK_PREPARE_LOAD) &&
        seam.IsDepartmentUserLoaded())
    {
        WriteContactLog(L"[CImDlg::OnClickArchitecture]开始从中间件加载组织架构");
        pages.CallPage(PANEL_PAGE_ARCH, GetPage(PANEL_PAGE_ARCH), PAGE_CALL_START_ARCH_LOAD, 0, 0);
    }
}

// Handles the end of the department query. The tree is loaded only if ArchLoadRequest has set
// m_bSwitchtoArch before; otherwise loading waits until the tab is opened. The started test keeps
// the two ways from loading it twice.
LRESULT CImDlg::ArchLoadFin(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!m_bSwitchtoArch)
    {
        WriteContactLog(L"[CImDlg::ArchLoadFin]架构切换判断标志，m_bSwitchtoArch = FALSE。");
        return 1;
    }
    IPanelPages& pages = GetPanelPages();
    if (pages.AskPage(PANEL_PAGE_ARCH, GetPage(PANEL_PAGE_ARCH), PAGE_ASK_LOAD_STARTED))
    {
        WriteContactLog(L"[CImDlg::ArchLoadFin]架构已经加载过，不能重复加载");
        return 1;
    }
    if (GetMtcSeam().IsDepartmentUserLoaded())
        pages.CallPage(PANEL_PAGE_ARCH, GetPage(PANEL_PAGE_ARCH), PAGE_CALL_START_ARCH_LOAD,
                       reinterpret_cast<WPARAM>(m_hOwner), 0);
    else
        WriteContactLog(L"[CImDlg::ArchLoadFin]组织架构数据异常，IsDepPrepareFin = FALSE。");
    return 1;
}

// ---- tab and sub-view buttons -----------------------------------------------

bool CImDlg::OnClickContact(TNotifyUI&) { SwitchTab(1, false, CLICK_CONTACT); return true; }
bool CImDlg::OnClickConference(TNotifyUI&) { SwitchTab(2, false, CLICK_CONFERENCE); return true; }
bool CImDlg::OnClickArchitecture(TNotifyUI&) { SwitchTab(3, false, CLICK_ARCH); return true; }
bool CImDlg::OnClickMore(TNotifyUI&) { SwitchTab(4, false, CLICK_MORE); return true; }
bool CImDlg::OnClickV4Contact(TNotifyUI&) { SwitchTab(1, true, CLICK_V4_CONTACT); return true; }
bool CImDlg::OnClickV4Conference(TNotifyUI&) { SwitchTab(2, true, CLICK_V4_CONFERENCE); return true; }
bool CImDlg::OnClickV4ConfTemplate(TNotifyUI&) { SwitchTab(3, true, CLICK_V4_TEMPLATE); return true; }
bool CImDlg::OnClickV4More(TNotifyUI&) { SwitchTab(4, true, CLICK_V4_MORE); return true; }
bool CImDlg::OnClickSubContact(TNotifyUI&) { SwitchSubView(PANEL_PAGE_CONTACT, 1, CLICK_SUB_CONTACT); return true; }
bool CImDlg::OnClickChatGroup(TNotifyUI&) { SwitchSubView(PANEL_PAGE_CONTACT, 2, CLICK_CHAT_GROUP); return true; }
bool CImDlg::OnClickChatHistory(TNotifyUI&) { SwitchSubView(PANEL_PAGE_CONTACT, 3, CLICK_CHAT_HISTORY); return true; }
bool CImDlg::OnClickMeetingHistory(TNotifyUI&)
{
    SwitchSubView(PANEL_PAGE_CONFERENCE, 2, CLICK_MEETING_HISTORY);
    return true;
}
bool CImDlg::OnClickLive(TNotifyUI&) { SwitchSubView(PANEL_PAGE_CONFERENCE, 3, CLICK_LIVE); return true; }
bool CImDlg::OnClickVodRoom(TNotifyUI&) { SwitchSubView(PANEL_PAGE_CONFERENCE, 4, CLICK_VOD_ROOM); return true; }
// These sub-views count from 11, above the tab numbers, because this page compares with
// m_nNewIndex. After opening tab 3 the first click compares 3 with 11 or 12 and slides forward;
// from 12 back to 11 slides the other way.
bool CImDlg::OnClickArchList(TNotifyUI&) { SwitchSubView(PANEL_PAGE_ARCH, 11, CLICK_ARCH_LIST); return true; }
bool CImDlg::OnClickMonitorDevice(TNotifyUI&)
{
    SwitchSubView(PANEL_PAGE_ARCH, 12, CLICK_MONITOR_DEVICE);
    return true;
}

// Both conditions are tested before the switch, the right first, and each failure shows its own
// tip and leaves the view alone. A queued click passes through here again on replay, so a
// connection lost meanwhile is noticed.
bool CImDlg::OnClickMeetingList(TNotifyUI&)
{
    IMtcSeam& seam = GetMtcSeam();
    if (!seam.HasConfRight())
    {
        ShowTipMsgBox(LangText(L"STRING_NO_CONF_RIGHT"), m_hOwner);
        return true;
    }
    if (!seam.IsGKConnected())
    {
        ShowTipMsgBox(LangText(L"STRING_CONF_UNAVAILABLE_RETRY_LATER"), m_hOwner);
        return true;
    }
    SwitchSubView(PANEL_PAGE_CONFERENCE, 1, CLICK_MEETING_LIST);
    return true;
}

// All timers of the panel arrive here and are told apart by the id in wParam.
bool CImDlg::OnTimer(TNotifyUI& msg)
{
    switch (msg.wParam)
    {
    case TIMER_SLIDE:
        SlideAnimationStep();
        // Waiting clicks are replayed only after the step that ended the slide; one of them may
        // start the next.
        if (!m_bAnimating)
            ReplayPendingClick();
        break;
    case TIMER_HOVER:
    {
        POINT pt = {};
        ::GetCursorPos(&pt);
        const RECT rc = HeadPicScreenRect();
        // With the pointer off the picture the timer is left running, so the place is tested again
        // on the next tick. Once the window is shown the timer ends.
        if (!::PtInRect(&rc, pt))
            break;
        ShowInfoDlg();
        m_pManager->KillTimer(m_pRoot, TIMER_HOVER);
        break;
    }
    case TIMER_INFO_HIDE:
    {
        if (!m_pOwnInfoDlg || !m_pOwnInfoDlg->GetHWND())
            break;
        POINT pt = {};
        ::GetCursorPos(&pt);
        RECT rcWnd = {};
        ::GetWindowRect(m_pOwnInfoDlg->GetHWND(), &rcWnd);
        const RECT rcPic = HeadPicScreenRect();
        // The window stays while the pointer is over it or over the picture, so the user can move
        // from one to the other. Only outside both is it hidden and the timer ended.
        if (::PtInRect(&rcWnd, pt) || ::PtInRect(&rcPic, pt))
            break;
        ::ShowWindow(m_pOwnInfoDlg->GetHWND(), SW_HIDE);
        m_pManager->KillTimer(m_pRoot, TIMER_INFO_HIDE);
        break;
    }
    default:
        break;
    }
    return true;
}

// ---- relays -------------------------------------------------------------------

void CImDlg::RelayToPage(int nRole, int nCall, WPARAM wParam, LPARAM lParam)
{
    // Without a page for the role the call is dropped. This lets message handlers relay to V5
    // pages without asking for the layout first.
    if (CBasePage* pPage = GetPage(nRole))
        GetPanelPages().CallPage(nRole, pPage, nCall, wParam, lParam);
}

// Shared by the three notify-bar messages, which differ only in nMode: 1 for conference, 2 for
// live, 3 for VOD. A wParam other than 0 switches the bar on and activates the open page; 0 does
// the reverse.
LRESULT CImDlg::OnNotifyBar(WPARAM wParam, int nMode)
{
    CBasePage* pBar = m_apPages[PANEL_PAGE_NOTIFY_BAR];
    if (pBar)
    {
        // The bar is told its state first, because ActivateCurrentPage asks the bar whether it is
        // active before it touches the page.
        GetPanelPages().CallPage(PANEL_PAGE_NOTIFY_BAR, pBar, PAGE_CALL_SET_ACTIVE, wParam != 0 ? 1 : 0, 0);
        GetPanelPages().CallPage(PANEL_PAGE_NOTIFY_BAR, pBar, PAGE_CALL_SET_MODE, static_cast<WPARAM>(nMode), 0);
    }
    if (wParam)
        ActivateCurrentPage();
    else
        DeactivateCurrentPage();
    return 1;
}

LRESULT CImDlg::OnConfNotifyBar(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    return OnNotifyBar(wParam, 1);
}

LRESULT CImDlg::OnLiveNotifyBar(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    return OnNotifyBar(wParam, 2);
}

LRESULT CImDlg::OnVodNotifyBar(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    return OnNotifyBar(wParam, 3);
}

LRESULT CImDlg::OnUpdateContactList(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    RelayToPage(PANEL_PAGE_CONTACT, PAGE_CALL_REBUILD_CONTACT_LIST);
    return 1;
}

LRESULT CImDlg::OnDepartmentVersion(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Only the low 32 bits are the version; in a 64-bit build 0xFFFFFFFF00000005 is passed on as
    // 5.
    RelayToPage(PANEL_PAGE_ARCH, PAGE_CALL_SET_SERVER_VERSION, static_cast<WPARAM>(static_cast<UINT32>(wParam)), 0);
    return 1;
}

LRESULT CImDlg::OnArchTreeLoaded(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    RelayToPage(PANEL_PAGE_ARCH, PAGE_CALL_FILL_TREE);
    return 1;
}

LRESULT CImDlg::OnArchLoadProgress(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    RelayToPage(PANEL_PAGE_ARCH, PAGE_CALL_SHOW_LOAD_PROGRESS, wParam, lParam);
    return 1;
}

LRESULT CImDlg::OnEmployeeCount(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    RelayToPage(PANEL_PAGE_ARCH, PAGE_CALL_SET_EMPLOYEE_COUNT, wParam, 0);
    return 1;
}

LRESULT CImDlg::OnImDisconnected(WPARAM, LPARAM, bool&)
{
    // The right is looked at only when there is a contact object; without one the code goes on to
    // the page test.
    if (GetContactPtr() && !GetMtcSeam().HaveArchAuthority())
        return 1;
    CBasePage* pArch = GetPage(PANEL_PAGE_ARCH);
    // The tip is for a V5 tree whose load has not started; once it has, the page is left alone.
    // OnArchDisconnected has no such test.
    if (pArch && !IsV4() && !GetPanelPages().AskPage(PANEL_PAGE_ARCH, pArch, PAGE_ASK_LOAD_STARTED))
        RelayToPage(PANEL_PAGE_ARCH, PAGE_CALL_SHOW_DISCONNECTED_TIP);
    return 1;
}

LRESULT CImDlg::OnArchDisconnected(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    RelayToPage(PANEL_PAGE_ARCH, PAGE_CALL_SHOW_DISCONNECTED_TIP_NOW);
    return 1;
}

// Suspend stops the conference page's list timers, resume starts them again.
void CImDlg::SetConferenceListTimers(bool bStart)
{
    CBasePage* pConf = GetPage(PANEL_PAGE_CONFERENCE);
    // Nothing is done unless the conference tab is open, and then only for the list the page says
    // is shown. Both lists are asked separately.
    if (!m_abTab[2] || !pConf)
        return;
    IPanelPages& pages = GetPanelPages();
    if (pages.AskPage(PANEL_PAGE_CONFERENCE, pConf, PAGE_ASK_MEETING_LIST_SHOWN))
        pages.CallPage(PANEL_PAGE_CONFERENCE, pConf,
                       bStart ? PAGE_CALL_START_MEETING_TIMERS : PAGE_CALL_STOP_MEETING_TIMERS, 0, 0);
    if (pages.AskPage(PANEL_PAGE_CONFERENCE, pConf, PAGE_ASK_LIVE_LIST_SHOWN))
        pages.CallPage(PANEL_PAGE_CONFERENCE, pConf, bStart ? PAGE_CALL_START_LIVE_TIMER : PAGE_CALL_STOP_LIVE_TIMER,
                       0, 0);
}

LRESULT CImDlg::OnSystemSuspend(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    SetConferenceListTimers(false);
    return 1;
}

LRESULT CImDlg::OnSystemResume(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    SetConferenceListTimers(true);
    return 1;
}

LRESULT CImDlg::OnCallHistoryLoaded(WPARAM, LPARAM, bool&)
{
    // The loaded call history leads to a new sort of the contact page's groups; bHandled keeps the
    // value it came with.
    RelayToPage(PANEL_PAGE_CONTACT, PAGE_CALL_SORT_GROUPS);
    return 1;
}

LRESULT CImDlg::OnSetServerState(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The text comes from another module: bounded, never read past its end.
    CUIString strText;
    // At most 512 characters are taken. A null wParam leaves the text empty, which clears the
    // label and hides the state control below.
    if (const wchar_t* pszText = reinterpret_cast<const wchar_t*>(wParam))
        strText = CUIString(pszText, static_cast<int>(wcsnlen(pszText, 512)));
    if (m_pServerStateText)
    {
        m_pServerStateText->SetText(strText);
        m_pServerStateText->SetToolTip(strText);
    }
    if (m_pServerState)
        m_pServerState->SetVisible(!strText.IsEmpty());
    std::wstring strLine = L"[CImDlg::OnSetServerState] ";
    strLine += static_cast<LPCWSTR>(strText);
    WriteConfLog(strLine.c_str());
    return 1;
}

LRESULT CImDlg::OnQuantumLoginResult(WPARAM, LPARAM, bool&) { return 1; }

LRESULT CImDlg::OnSwitchToMainUi(WPARAM, LPARAM, bool&) { return 1; }

// Reaches the V5 more page only; in V4 CreatePages makes PANEL_PAGE_V4_MORE instead.
void CImDlg::RefreshMorePageTip() { RelayToPage(PANEL_PAGE_MORE, PAGE_CALL_UPDATE_SCREENSHOT_TIP); }
