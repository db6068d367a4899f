/*
 * Keeps one bar that shows what is running and for how long, and hangs it up on request. Create
 * builds it at once if given a paint manager; otherwise InitPage does so later. Window messages
 * set the name and start or stop one-second timers, and OnTimer advances the counters and redraws.
 * The button and WM_CONF_NOTIFY_CALLDOWN_REQ both lead to ConfirmCallDown, which decides from the
 * current state what to ask and what to stop. The main window, the hang-up, the authentication
 * test and the quit question are reached through s_env, which SetEnv can replace.
 */
#include "confpage/ConfNotifyPage.h"

#include <cstdio>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "ControlUI.h"
#include "IMtcConf.h"
#include "IMtcRecoder.h"
#include "LabelUI.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "conference/ConfLogic.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/QuitConfOrLiveTipDlg.h"
#include "video/LiveState.h"
#include "video/VideoCtrlLogic.h"
#include "whiteboard/WbSaveConfirm.h"

using namespace LumoraCore;

namespace
{
CConfNotifyPage* s_pConfNotify = nullptr;

HWND NotifyMainWnd() { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }

void NotifyCallDown()
{
    if (CConfLogic* p = CConfLogic::Instance())
        p->CallDown();
}

bool NotifyStrongAuth() { return CConfLogic::HasInstance() && CConfLogic::Instance()->IsStrongAuth(); }

// A dialog that cannot be created counts as cancelled, so nothing is hung up unasked.
int NotifyConfirmQuit(int nKind)
{
    CQuitConfOrLiveTipDlg dlg;
    dlg.SetTipType(nKind);
    HWND hOwner = NotifyMainWnd();
    if (!dlg.Create(hOwner, L"CQuitConfDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW))
        return 0;
    dlg.CenterWindow();
    // Recorded while the question is open, so that a second hang-up request raises this window
    // instead of opening another.
    CConfLogic::SetActivePopup(dlg.GetHWND());
    const UINT uAnswer = dlg.ShowModal();
    CConfLogic::SetActivePopup(nullptr);
    return uAnswer == 1 ? 1 : 0;
}

TConfNotifyEnv s_env = {NotifyMainWnd, NotifyCallDown, NotifyStrongAuth, NotifyConfirmQuit};

CUIString NameMarkup(const CUIString& s) { return CUIString(L"<f 11><i>") + s + L"</i></f>"; }
}

LUMORA_BEGIN_MESSAGE_MAP(CConfNotifyPage, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CConfNotifyPage, L"click", L"BtnNotifyCallDown", OnCallDownClick)
LUMORA_ON_NOTIFY(CConfNotifyPage, L"timer", L"ConfNotifyPage", OnTimer)
LUMORA_ON_MESSAGE(CConfNotifyPage, WM_CONF_NOTIFY_STATE, OnUpdateNotifyState)
LUMORA_ON_MESSAGE(CConfNotifyPage, WM_CONF_NOTIFY_PAUSE, OnPauseMeetingTimer)
LUMORA_ON_MESSAGE(CConfNotifyPage, WM_CONF_NOTIFY_CALLDOWN_REQ, OnCallDownRequest)
LUMORA_ON_MESSAGE(CConfNotifyPage, WM_CONF_NOTIFY_LIVE, OnLiveNotify)
LUMORA_ON_MESSAGE(CConfNotifyPage, WM_CONF_NOTIFY_VOD, OnVodNotify)
LUMORA_END_MESSAGE_MAP()

void CConfNotifyPage::SetEnv(const TConfNotifyEnv& env) { s_env = env; }
void CConfNotifyPage::ResetEnv() { s_env = {NotifyMainWnd, NotifyCallDown, NotifyStrongAuth, NotifyConfirmQuit}; }

// A second call is ignored, whatever manager or owner it brings, until Destroy has cleared the
// pointer.
void CConfNotifyPage::Create(CPaintManagerUI* pManager, void* pOwner)
{
    if (s_pConfNotify)
        return;
    s_pConfNotify = new CConfNotifyPage();
    s_pConfNotify->Build(pManager, pOwner);
}

CConfNotifyPage* CConfNotifyPage::GetInstance() { return s_pConfNotify; }

void CConfNotifyPage::Destroy()
{
    delete s_pConfNotify;
    s_pConfNotify = nullptr;
}

CConfNotifyPage::~CConfNotifyPage()
{
    // Timers, notifier and filter are withdrawn before the root is freed, because the manager
    // would otherwise go on calling into a dead bar.
    if (m_pManager)
    {
        if (m_pRoot)
            m_pManager->KillTimer(m_pRoot);
        m_pManager->RemoveNotifier(this);
        m_pManager->RemoveMessageFilter(this);
    }
    // A root that no page holds is ours to free; one in a slot goes with its page.
    if (m_pRoot && !m_pRoot->GetParent())
        delete m_pRoot;
}

void CConfNotifyPage::InitPage(CContainerUI*, HWND hOwner, CPaintManagerUI* pManager)
{
    m_hOwner = hOwner;
    // Passes the stored owner back in, because Build overwrites m_pOwner before it checks whether
    // there is anything to build.
    Build(pManager, m_pOwner);
}

void CConfNotifyPage::Build(CPaintManagerUI* pManager, void* pOwner)
{
    m_pOwner = pOwner;
    // Without the main window's paint manager there is nothing to build on yet.
    if (!pManager || m_pRoot || m_builder.GetMarkup()->IsValid())
        return;
    m_pManager = pManager;
    CControlUI* pRoot = m_builder.Create(STRINGorID(1599u), L"xml", nullptr, pManager);
    m_pRoot = dynamic_cast<CContainerUI*>(pRoot);
    // A layout whose root is not a container is thrown away; m_pRoot stays null, which StartTimer,
    // StopTimer and the destructor test for.
    if (!m_pRoot)
    {
        delete pRoot;
        return;
    }
    pManager->AddNotifier(this);
    pManager->AddMessageFilter(this);
    m_pNotifyIcon = pManager->FindSubControlByName(m_pRoot, L"NotifyIcon");
    m_pConfNameText = pManager->FindSubControlByName(m_pRoot, L"ConfNameText");
    m_pConfTimeText = pManager->FindSubControlByName(m_pRoot, L"ConfTimeText");
    m_pBtnCallDown = pManager->FindSubControlByName(m_pRoot, L"BtnNotifyCallDown");
    if (CLabelUI* p = dynamic_cast<CLabelUI*>(m_pConfTimeText))
        p->SetTextStyle(DT_VCENTER | DT_SINGLELINE);
    if (CLabelUI* p = dynamic_cast<CLabelUI*>(m_pConfNameText))
    {
        RECT rc = {5, 0, 0, 0};
        p->SetTextPadding(rc);
    }
}

// Mode 2 is live and 3 a programme, unlike the kinds of the quit question, where these are 3 and
// 4. ConfirmCallDown uses the mode to choose what to stop.
void CConfNotifyPage::SetMode(int nMode)
{
    m_nMode = nMode;
    CButtonUI* pBtn = dynamic_cast<CButtonUI*>(m_pBtnCallDown);
    if (nMode == 2 || nMode == 3)
    {
        if (m_pNotifyIcon)
        {
            m_pNotifyIcon->SetBkImage(nMode == 2 ? L"res='IDB_LIVE_STATE_ICON' restype='png'"
                                                 : L"res='IDB_PLAY_STATE_ICON' restype='png'");
            m_pNotifyIcon->SetVisible(true);
        }
        if (pBtn)
            pBtn->SetNormalImage(L"res='IDB_BTN_SMALL_QUITE_LIVE' restype='png'");
        return;
    }
    if (m_pNotifyIcon)
        m_pNotifyIcon->SetVisible(false);
    if (pBtn)
        pBtn->SetNormalImage(L"res='IDB_BTN_CALL_DOWN' restype='png'");
}

CUIString CConfNotifyPage::FormatTime(unsigned nSeconds)
{
    wchar_t sz[32];
    // Minutes are taken modulo 60 but hours are not: 3661 gives "01:01:01" and 360000 gives
    // "100:00:00".
    swprintf(sz, 32, L"%02u:%02u:%02u", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
    return sz;
}

void CConfNotifyPage::StartTimer(UINT uId)
{
    if (m_pManager && m_pRoot)
        m_pManager->SetTimer(m_pRoot, uId, 1000);
}

void CConfNotifyPage::StopTimer(UINT uId)
{
    if (m_pManager && m_pRoot)
        m_pManager->KillTimer(m_pRoot, uId);
}

void CConfNotifyPage::SetName(const CUIString& strName)
{
    if (!m_pConfNameText)
        return;
    m_pConfNameText->SetToolTip(strName);
    m_pConfNameText->SetText(NameMarkup(strName));
}

void CConfNotifyPage::ShowPlainTime(unsigned nSeconds, bool bTimeout)
{
    if (m_pConfTimeText)
        m_pConfTimeText->SetText(CUIString(L"<f 9><i>") + FormatTime(nSeconds) + L"</i></f>");
    // Tests for exactly 2, so the button appears on the tick that shows "00:00:02". ShowConfTime
    // hides it at 0, which keeps it away at the start of a call or conference.
    if (nSeconds == 2 && m_pBtnCallDown)
        m_pBtnCallDown->SetVisible(true);
    // Zero with the timeout flag comes from the calling limit in OnTimer; an ordinary reset to 0
    // passes false and posts nothing.
    if (nSeconds == 0 && bTimeout)
        if (HWND h = s_env.pfnMainWnd ? s_env.pfnMainWnd() : nullptr)
            PostMessageW(h, WM_CONF_NOTIFY_SHOW, 0, 0);
}

void CConfNotifyPage::ShowConfTime(unsigned nSeconds, bool, bool bTimeout)
{
    ShowPlainTime(nSeconds, bTimeout);
    IMtcConf* pConf = ConfLogicConf();
    const bool bAudio = pConf && (pConf->IsAudioCall() || pConf->IsConfShareMode());
    if (m_pNotifyIcon)
        m_pNotifyIcon->SetBkImage(bAudio ? L"res='IDB_MEETING_NOTIFY_AUDIO_ICON' restype='png'"
                                         : L"res='IDB_MEETING_NOTIFY_ICON' restype='png'");
    if (nSeconds == 0 && !bTimeout && m_pBtnCallDown)
        m_pBtnCallDown->SetVisible(false);
}

bool CConfNotifyPage::OnCallDownClick(TNotifyUI&)
{
    ConfirmCallDown();
    return true;
}

int CConfNotifyPage::ConfirmCallDown()
{
    HWND hPopup = CConfLogic::GetActivePopup();
    // A question that is already open is brought to the front, and the result is 1 although
    // nothing has been hung up yet.
    if (hPopup && IsWindow(hPopup) && IsWindowVisible(hPopup))
    {
        SetWindowPos(hPopup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return 1;
    }
    // Unsaved whiteboards are asked about first, as the video window's hang-up does; that question hangs up
    // itself or keeps the call.
    if (ConfirmSaveWbBeforeLeaveConf(false) == 1)
        return 1;
    IMtcConf* pConf = ConfLogicConf();
    // A call still being set up is dropped without a question.
    if (pConf && pConf->IsCalling())
    {
        if (s_env.pfnCallDown)
            s_env.pfnCallDown();
        return 1;
    }
    // The first match wins, so a call or conference goes before a live room or programme. Kind 0
    // means nothing is running, and the result is 1 without a question.
    int nKind = 0;
    if (pConf && pConf->IsInP2PConf())
        nKind = 2;
    else if (pConf && pConf->IsInMConf())
        nKind = 1;
    else if (CLiveState::IsWatching())
        nKind = 3;
    else if (CVodPlayState::IsPlaying())
        nKind = 4;
    if (!nKind)
        return 1;
    if (!s_env.pfnConfirmQuit || s_env.pfnConfirmQuit(nKind) != 1)
        return 0;
    // Stopping a live room goes on to the hang-up and the recorder below; stopping a programme
    // returns at once without either.
    if (m_nMode == 2)
        CLiveState::StopLive();
    if (m_nMode == 3)
    {
        CVodPlayState::StopVod();
        return 1;
    }
    if (s_env.pfnCallDown)
        s_env.pfnCallDown();
    if (IMtcRecoder* pRec = GetRecoderPtr())
        pRec->RestCloud();
    return 1;
}

bool CConfNotifyPage::OnTimer(TNotifyUI& msg)
{
    switch (msg.wParam)
    {
    case TIMER_CONF_NOTIFY_CONF:
        ShowConfTime(m_nElapsed++, false, false);
        break;
    case TIMER_CONF_NOTIFY_LIVE:
    case TIMER_CONF_NOTIFY_VOD:
        ShowPlainTime(m_nElapsed++, false);
        break;
    case TIMER_CONF_NOTIFY_CALLING:
    {
        // Counts first and compares after, so the limit is met on tick 60, or on tick 150 with
        // strong authentication. The call is then hung up, the timer stopped and 0 shown with the
        // timeout flag.
        ++m_nCalling;
        const unsigned nLimit = s_env.pfnStrongAuth && s_env.pfnStrongAuth() ? 150 : 60;
        if (m_nCalling >= nLimit)
        {
            m_nCalling = 0;
            if (s_env.pfnCallDown)
                s_env.pfnCallDown();
            StopTimer(TIMER_CONF_NOTIFY_CALLING);
            ShowConfTime(0, true, true);
        }
        else
            ShowConfTime(m_nCalling, true, false);
        break;
    }
    default:
        return false;
    }
    return true;
}

LRESULT CConfNotifyPage::OnUpdateNotifyState(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    const int nState = CVideoCtrlLogic::Instance().GetNotifyState();
    const CUIString strShow = CVideoCtrlLogic::Instance().GetNotifyName();
    ConfLogF(L"[CConfNotifyPage::OnUpdateNotifyState] strShowName : %ls, bStart : %d, tState : %d.",
             static_cast<const wchar_t*>(strShow), static_cast<int>(wParam), nState);
    CUIString strName;
    switch (nState)
    {
    case 1: strName = LangFormat(L"STRING_CALLING_SOME_CONF", static_cast<const wchar_t*>(strShow)); break;
    case 2: strName = LangFormat(L"STRING_CREATE_SOME_CONF", static_cast<const wchar_t*>(strShow)); break;
    case 3: strName = LangFormat(L"STRING_CALL_SOMEONE", static_cast<const wchar_t*>(strShow)); break;
    case 4: strName = strShow; break;
    default: break;
    }
    SetName(strName);
    // State 0 stops both timers, 1 and 2 start the calling count, and 3 and 4 start the running
    // time. Each start here is paired with a stop of the other timer, so the two do not overwrite
    // each other's time.
    switch (nState)
    {
    case 0:
        m_nElapsed = 0;
        ShowConfTime(0, false, false);
        StopTimer(TIMER_CONF_NOTIFY_CONF);
        StopTimer(TIMER_CONF_NOTIFY_CALLING);
        break;
    case 1:
    case 2:
        m_nCalling = 0;
        ShowConfTime(0, true, false);
        StopTimer(TIMER_CONF_NOTIFY_CONF);
        StartTimer(TIMER_CONF_NOTIFY_CALLING);
        break;
    case 3:
    case 4:
        // With another wParam the name above still changes, but the count and the timers are left
        // as they are.
        if (wParam == 0)
        {
            m_nElapsed = 0;
            ShowConfTime(0, false, false);
            StopTimer(TIMER_CONF_NOTIFY_CALLING);
            StartTimer(TIMER_CONF_NOTIFY_CONF);
        }
        break;
    default:
        break;
    }
    return 0;
}

// 1 stops the timer and 0 starts it again; m_nElapsed is left alone, so the time goes on from
// where it stood. Other values do nothing.
LRESULT CConfNotifyPage::OnPauseMeetingTimer(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam == 1)
        StopTimer(TIMER_CONF_NOTIFY_CONF);
    else if (wParam == 0)
        StartTimer(TIMER_CONF_NOTIFY_CONF);
    return 0;
}

LRESULT CConfNotifyPage::OnCallDownRequest(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    const int nResult = ConfirmCallDown();
    HWND hAsker = reinterpret_cast<HWND>(wParam);
    // Tested after the question has been answered, since the asking window may have been destroyed
    // while it was open.
    if (hAsker && IsWindow(hAsker))
        PostMessageW(hAsker, WM_CONF_NOTIFY_CALLDOWN_RESULT, static_cast<WPARAM>(nResult), 0);
    return 0;
}

LRESULT CConfNotifyPage::OnLiveNotify(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    // lParam is read as a pointer to wide text, so the sender must keep that text valid until this
    // handler has run; 0 gives an empty name.
    SetName(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
    m_nElapsed = 0;
    ShowPlainTime(0, false);
    if (wParam)
        StartTimer(TIMER_CONF_NOTIFY_LIVE);
    else
        StopTimer(TIMER_CONF_NOTIFY_LIVE);
    return 0;
}

// Takes the same course as OnLiveNotify with a timer of its own, and shares m_nElapsed with it;
// wParam 0 stops the timer and leaves "00:00:00" on the bar.
LRESULT CConfNotifyPage::OnVodNotify(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    SetName(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
    m_nElapsed = 0;
    ShowPlainTime(0, false);
    if (wParam)
        StartTimer(TIMER_CONF_NOTIFY_VOD);
    else
        StopTimer(TIMER_CONF_NOTIFY_VOD);
    return 0;
}
