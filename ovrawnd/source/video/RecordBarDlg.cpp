/*
 * Drives the recording bar as a small state machine: running, paused, disk question, finished or
 * shrunk to an icon. Messages from the recording logic and button clicks choose the state, and the
 * Show methods set its flags, panel and timers together. All four timers hang on one control and
 * come back through OnTimer, which counts seconds, shrinks or hides the bar and polls the pointer.
 * The pointer poll expands the icon and holds back the shrink and hide timers. Changes of state
 * must call LeaveIcon before they clear m_bMinimized.
 */
#include "video/RecordBarDlg.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "AnimCtrlUI.h"
#include "ButtonUI.h"
#include "ContainerUI.h"
#include "IMtcRecoder.h"
#include "LabelUI.h"
#include "ZqvMtMediaTypes.h"
#include "conference/ConfLogicText.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "video/RecordLogic.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
const UINT kRecordBarSkin = 1902;
const UINT kAnimFrameMs = 250;
const wchar_t kTimeDot[] = L"res='IDB_CONF_RECORD_BIG_RED_DOT' restype='png' dest='0,11,10,21'";
// The source widths are four times the icon widths set in SetFullScreenLayout, 388 = 4 x 97 and
// 260 = 4 x 65, and the heights 30 and 20 match as well. Change them together.
const wchar_t kIconFullScreen[] = L"res='IDB_CONF_RECORD_ICON' restype='png' source='0,0,388,30'";
const wchar_t kIconNormal[] = L"res='IDB_CONF_RECORD_BIT_ICON' restype='png' source='0,0,260,20'";

// The key for sound only, local video and cloud recording.
const wchar_t* ByKind(int nKind, const wchar_t* pszSound, const wchar_t* pszVideo, const wchar_t* pszCloud)
{
    // Any kind that is neither sound nor video gets the cloud key; bCloud in UpdateTexts follows
    // the same rule.
    return nKind == CRecordLogic::kKindSound ? pszSound : nKind == CRecordLogic::kKindVideo ? pszVideo : pszCloud;
}

bool SoundOnly() { return CRecordLogic::Instance().IsSoundOnly(); }
}  // namespace

// Timer events are mapped to RecordingContainer because StartTimer registers every timer on that
// control. Buttons of different panels share handlers, so OnResume also answers the disk question.
LUMORA_BEGIN_MESSAGE_MAP(CRecordBarDlg, CAppWindow)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"timer", L"RecordingContainer", OnTimerNotify)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"click", L"BtnPauseRecord", OnPause)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"click", L"BtnResumeRecord", OnResume)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"click", L"BtnTipResumeRec", OnResume)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"click", L"BtnStopRecord", OnStop)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"click", L"BtnTipStopRec", OnTipStop)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"click", L"BtnIngRecordFile", OnRecordFile)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"click", L"BtnTipRecordFile", OnRecordFile)
LUMORA_ON_NOTIFY(CRecordBarDlg, L"click", L"BtnFinRecordFile", OnRecordFile)
LUMORA_ON_MESSAGE(CRecordBarDlg, WM_RECORD_BAR_STARTED, OnStarted)
LUMORA_ON_MESSAGE(CRecordBarDlg, WM_RECORD_BAR_CLOUD_RUNNING, OnCloudRunning)
LUMORA_ON_MESSAGE(CRecordBarDlg, WM_RECORD_BAR_STOPPED, OnStopped)
LUMORA_ON_MESSAGE(CRecordBarDlg, WM_RECORD_BAR_DISK_LOW, OnDiskLow)
LUMORA_ON_MESSAGE(CRecordBarDlg, WM_RECORD_BAR_CLOUD_ENDED, OnCloudEnded)
LUMORA_ON_MESSAGE(CRecordBarDlg, WM_RECORD_BAR_HIDE, OnHide)
LUMORA_END_MESSAGE_MAP()

CRecordBarDlg::CRecordBarDlg()
    : CAppWindow(STRINGorID(kRecordBarSkin)), m_pRecordingContainer(nullptr), m_pTipContainer(nullptr),
      m_pFinContainer(nullptr), m_pAnim(nullptr), m_pLabTime(nullptr), m_pLabRecording(nullptr), m_pLabTip(nullptr),
      m_pLabFin(nullptr), m_pBtnPause(nullptr), m_pBtnResume(nullptr), m_pBtnStop(nullptr), m_pBtnIngFile(nullptr),
      m_pBtnTipStop(nullptr), m_pBtnTipResume(nullptr), m_pBtnTipFile(nullptr), m_pBtnFinFile(nullptr),
      m_pIngUnFull(nullptr), m_pIngFull(nullptr), m_pTipUnFull(nullptr), m_pTipFull(nullptr), m_rcBar{},
      m_nElapsed(0), m_bRunning(false), m_bPaused(false), m_bDiskTip(false), m_bFinNormal(false),
      m_bFinNoDisk(false), m_bMinimized(false), m_bPointerInside(false), m_bPointerOutside(false),
      m_nIconWidth(65), m_nIconHeight(20), m_uTimers(0)
{
}

CRecordBarDlg::~CRecordBarDlg()
{
    // Unregister only if the logic still holds this window, so that another bar registered since
    // then stays registered.
    if (CRecordLogic::Instance().GetBarWnd() == m_hWnd)
        CRecordLogic::Instance().SetBarWnd(nullptr);
}

LPCWSTR CRecordBarDlg::GetWindowClassName() const { return L"CRecordBar"; }

// A control that is missing from the skin, or is of another class, leaves its pointer null. The
// code that uses these pointers therefore tests them first.
void CRecordBarDlg::Init()
{
    auto Find = [this](const wchar_t* psz) { return m_PaintManager.FindControl(psz); };
    m_pRecordingContainer = dynamic_cast<CContainerUI*>(Find(L"RecordingContainer"));
    m_pTipContainer = dynamic_cast<CContainerUI*>(Find(L"RecordTipContainer"));
    m_pFinContainer = dynamic_cast<CContainerUI*>(Find(L"RecordFinContainer"));
    m_pAnim = dynamic_cast<CAnimCtrlUI*>(Find(L"AnimRecording"));
    m_pLabTime = dynamic_cast<CLabelUI*>(Find(L"LabRecordTime"));
    m_pLabRecording = dynamic_cast<CLabelUI*>(Find(L"LabRecording"));
    m_pLabTip = dynamic_cast<CLabelUI*>(Find(L"LabRecordTip"));
    m_pLabFin = dynamic_cast<CLabelUI*>(Find(L"LabFinRecSava"));
    m_pBtnPause = dynamic_cast<CButtonUI*>(Find(L"BtnPauseRecord"));
    m_pBtnResume = dynamic_cast<CButtonUI*>(Find(L"BtnResumeRecord"));
    m_pBtnStop = dynamic_cast<CButtonUI*>(Find(L"BtnStopRecord"));
    m_pBtnIngFile = dynamic_cast<CButtonUI*>(Find(L"BtnIngRecordFile"));
    m_pBtnTipStop = dynamic_cast<CButtonUI*>(Find(L"BtnTipStopRec"));
    m_pBtnTipResume = dynamic_cast<CButtonUI*>(Find(L"BtnTipResumeRec"));
    m_pBtnTipFile = dynamic_cast<CButtonUI*>(Find(L"BtnTipRecordFile"));
    m_pBtnFinFile = dynamic_cast<CButtonUI*>(Find(L"BtnFinRecordFile"));
    m_pIngUnFull = Find(L"IngUnFullScrn");
    m_pIngFull = Find(L"IngFullScrn");
    m_pTipUnFull = Find(L"TipUnFullScrn");
    m_pTipFull = Find(L"TipFullScrn");
    // The file buttons stay hidden until ShowFinished brings them up.
    Show(m_pBtnIngFile, false);
    Show(m_pBtnTipFile, false);
}

void CRecordBarDlg::Show(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

// IsWindowVisible is also false while a parent window is hidden, so the handlers that test this
// ignore their messages then too.
bool CRecordBarDlg::IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }

void CRecordBarDlg::ShowBar()
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

// ---- timers ----

void CRecordBarDlg::StartTimer(UINT uId, UINT uMs)
{
    if (!m_pRecordingContainer)
        return;
    // Killing the timer first makes a second start count its full period again. The bit is set
    // only if SetTimer succeeds; ids 267 to 270 map to bits 0 to 3, so clock and hover together
    // give 4 + 8 = 12.
    m_PaintManager.KillTimer(m_pRecordingContainer, uId);
    if (m_PaintManager.SetTimer(m_pRecordingContainer, uId, uMs))
        m_uTimers |= 1u << (uId - kShrinkTimerId);
}

void CRecordBarDlg::StopTimer(UINT uId)
{
    if (m_pRecordingContainer)
        m_PaintManager.KillTimer(m_pRecordingContainer, uId);
    m_uTimers &= ~(1u << (uId - kShrinkTimerId));
}

bool CRecordBarDlg::IsTimerRunning(UINT uId) const
{
    // The range is tested before the shift: an id below 267 would wrap around in the unsigned
    // subtraction and give an invalid shift count.
    return uId >= kShrinkTimerId && uId <= kHoverTimerId && (m_uTimers & (1u << (uId - kShrinkTimerId))) != 0;
}

bool CRecordBarDlg::OnTimerNotify(TNotifyUI& msg)
{
    OnTimer(static_cast<UINT>(msg.wParam));
    return true;
}

void CRecordBarDlg::OnTimer(UINT uId)
{
    switch (uId)
    {
    case kShrinkTimerId:
        // Timers repeat until killed, so stopping it here makes the shrink happen once.
        StopTimer(kShrinkTimerId);
        MinimizeToIcon();
        break;
    case kHideTimerId:
        // With both flags cleared, the first hover tick after the bar is shown again counts as a
        // crossing, whichever side the pointer is on. The hover timer stops here as well and is
        // restarted by OnStarted or OnCloudRunning.
        m_bPointerInside = false;
        m_bPointerOutside = false;
        StopTimer(kHideTimerId);
        StopTimer(kHoverTimerId);
        if (m_hWnd)
            ::ShowWindow(m_hWnd, SW_HIDE);
        break;
    case kClockTimerId:
        // Elapsed time is the number of clock ticks. ShowRecording(false) stops this timer without
        // resetting the count, so paused time is left out.
        ++m_nElapsed;
        if (m_pLabTime)
            m_pLabTime->SetText(ClockText(m_nElapsed));
        break;
    case kHoverTimerId:
    {
        // Runs every 50 ms, but the enter and leave methods act only when the pointer has changed
        // sides.
        POINT pt = {};
        RECT rc = {};
        ::GetCursorPos(&pt);
        ::GetWindowRect(m_hWnd, &rc);
        if (::PtInRect(&rc, pt))
            OnMouseEnterBar();
        else
            OnMouseLeaveBar();
        break;
    }
    default:
        break;
    }
}

CUIString CRecordBarDlg::ClockText(int nSeconds)
{
    wchar_t sz[32] = {};
    // 3725 seconds gives 01:02:05 and 360000 gives 100:00:00. Even the largest int needs only 12
    // characters, well within the buffer.
    swprintf(sz, 32, L"%02d:%02d:%02d", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
    return sz;
}

// ---- looks ----

void CRecordBarDlg::UpdateTexts()
{
    // Resets the clock along with the texts, so a caller that knows the elapsed time must set it
    // afterwards, as OnCloudRunning does.
    m_nElapsed = 0;
    if (m_pLabTime)
        m_pLabTime->SetText(L"");
    const int nKind = CRecordLogic::Instance().GetRecordKind();
    const bool bCloud = nKind != CRecordLogic::kKindSound && nKind != CRecordLogic::kKindVideo;
    if (m_pBtnPause)
        m_pBtnPause->SetToolTip(LangText(ByKind(nKind, L"STRING_PAUSE_REC_SOUND", L"STRING_PAUSE_REC",
                                                L"STRING_CLOUD_REC_PAUSED")));
    if (m_pBtnResume)
        m_pBtnResume->SetToolTip(LangText(ByKind(nKind, L"STRING_RESUME_REC_SOUND", L"STRING_RESUME_REC",
                                                 L"STRING_CLOUD_REC_CONTIUE")));
    if (m_pBtnStop)
        m_pBtnStop->SetToolTip(
            LangText(ByKind(nKind, L"STRING_STOP_REC_SOUND", L"STRING_STOP_REC", L"STRING_STOP_CLOUD_RECORD")));
    if (m_pBtnTipStop)
        m_pBtnTipStop->SetText(
            LangText(ByKind(nKind, L"STRING_STOP_REC_SOUND", L"STRING_STOP_REC", L"STRING_CLOUD_REC_PAUSED")));
    if (m_pBtnTipResume)
        m_pBtnTipResume->SetText(LangText(ByKind(nKind, L"STRING_RESUME_REC_SOUND", L"STRING_RESUME_REC",
                                                 L"STRING_CLOUD_REC_CONTIUE")));
    // The null for cloud never reaches LangText, because the loop hides the buttons in that case
    // instead of setting a tooltip.
    const wchar_t* pszFileTip = ByKind(nKind, L"STRING_REC_SOUND_FILE_SET", L"STRING_REC_FILE_SET", nullptr);
    for (CButtonUI* p : {m_pBtnIngFile, m_pBtnTipFile, m_pBtnFinFile})
    {
        if (!p)
            continue;
        if (bCloud)
            p->SetVisible(false);
        else
            p->SetToolTip(LangText(pszFileTip));
    }
    if (!bCloud && m_pLabTip)
    {
        const wchar_t* pszTip = LangText(
            ByKind(nKind, L"STRING_REC_SOUND_DISK_NOT_FULL_TIP", L"STRING_REC_DISK_NOT_FULL_TIP", nullptr));
        m_pLabTip->SetText(pszTip);
        m_pLabTip->SetToolTip(pszTip);
    }
}

// Puts the window back to the full rectangle in m_rcBar and stops the animation. It relies on
// m_bMinimized but does not clear it: a caller that cleared the flag first would keep an
// icon-sized window.
void CRecordBarDlg::LeaveIcon()
{
    if (!m_bMinimized)
        return;
    if (m_hWnd)
        ::MoveWindow(m_hWnd, m_rcBar.left, m_rcBar.top, m_rcBar.right - m_rcBar.left, m_rcBar.bottom - m_rcBar.top,
                     TRUE);
    if (m_pAnim)
    {
        m_pAnim->Stop();
        m_pAnim->SetVisible(false);
    }
}

// Passing null hides all three panels, as the icon state and the end of a cloud recording need.
void CRecordBarDlg::ShowOnly(CContainerUI* pShown)
{
    for (CContainerUI* p : {m_pRecordingContainer, m_pTipContainer, m_pFinContainer})
        Show(p, p == pShown);
}

void CRecordBarDlg::ShowFileButtons(bool bShow)
{
    Show(m_pBtnIngFile, bShow);
    Show(m_pBtnTipFile, bShow);
    Show(m_pBtnFinFile, bShow);
}

// Shows the running or paused look without touching m_nElapsed, so resuming continues the old
// count.
void CRecordBarDlg::ShowRecording(bool bRunning)
{
    LeaveIcon();
    m_bDiskTip = m_bFinNormal = m_bFinNoDisk = m_bMinimized = false;
    ShowFileButtons(false);
    ShowOnly(m_pRecordingContainer);
    // All three are stopped first and only the running branch starts the clock and shrink timers
    // again. A paused bar therefore neither counts nor shrinks, and a pending hide from an earlier
    // finished message cannot close it.
    StopTimer(kClockTimerId);
    StopTimer(kHideTimerId);
    StopTimer(kShrinkTimerId);
    const int nKind = CRecordLogic::Instance().GetRecordKind();
    const bool bCloud = nKind == CRecordLogic::kKindCloud;
    if (m_pLabRecording)
        m_pLabRecording->SetBkImage(L"");
    if (bRunning)
    {
        StartTimer(kClockTimerId, kClockMs);
        StartTimer(kShrinkTimerId, kShrinkMs);
        m_bRunning = true;
        m_bPaused = false;
        if (m_pLabTime)
            m_pLabTime->SetBkImage(kTimeDot);
        if (m_pLabRecording)
            m_pLabRecording->SetText(LangText(bCloud ? L"STRING_CLOUD_RECORDING"
                                                     : SoundOnly() ? L"STRING_REC_SOUND_ING" : L"STRING_REC_ING"));
    }
    else
    {
        m_bRunning = false;
        m_bPaused = true;
        if (m_pLabRecording)
            m_pLabRecording->SetText(LangText(bCloud ? L"STRING_CLOUD_REC_PAUSED"
                                                     : SoundOnly() ? L"STRING_REC_SOUND_PAUSED" : L"STRING_REC_PAUSED"));
    }
    Show(m_pBtnPause, bRunning);
    Show(m_pBtnResume, !bRunning);
}

// No timer is started here, so the question stays until a button or a message changes the state.
// m_nElapsed is kept, and OnResume carries on from it.
void CRecordBarDlg::ShowDiskTip()
{
    LeaveIcon();
    m_bDiskTip = true;
    m_bRunning = m_bPaused = m_bFinNormal = m_bFinNoDisk = m_bMinimized = false;
    ShowOnly(m_pTipContainer);
    StopTimer(kClockTimerId);
    StopTimer(kHideTimerId);
    StopTimer(kShrinkTimerId);
}

// bNormal false selects the stopped-for-disk texts. Refresh calls this again, which rebuilds the
// text for the current screen mode and starts the hide delay over.
void CRecordBarDlg::ShowFinished(bool bNormal)
{
    LeaveIcon();
    m_bDiskTip = m_bRunning = m_bPaused = m_bMinimized = false;
    ShowFileButtons(true);
    ShowOnly(m_pFinContainer);
    m_nElapsed = 0;
    if (m_pLabTime)
        m_pLabTime->SetText(L"");
    StopTimer(kClockTimerId);
    StopTimer(kHideTimerId);
    StopTimer(kShrinkTimerId);
    const bool bFull = CVideoCtrlLogic::Instance().IsFullScreen();
    const bool bSound = SoundOnly();
    CUIString strText;
    // The disk-full report follows the stop's normal one: only the last is the bar's state.
    m_bFinNormal = bNormal;
    m_bFinNoDisk = !bNormal;
    // In full screen the message leaves out the path. Otherwise the path comes from the recorder,
    // or is empty when there is none.
    if (bFull)
        strText = LangText(bNormal ? (bSound ? L"STRING_FIN_REC_SOUND_SAVE" : L"STRING_FIN_REC_SAVE")
                                   : (bSound ? L"STRING_STOP_REC_SOUND_SAVE" : L"STRING_STOP_REC_SAVE"));
    else
    {
        IMtcRecoder* pRec = CRecordLogic::Recoder();
        const CUIString strPath = pRec ? pRec->GetFilePath() : CUIString();
        strText = LangFormat(bNormal ? (bSound ? L"STRING_FIN_REC_SOUND_SAVE_TO_PATH" : L"STRING_FIN_REC_SAVE_TO_PATH")
                                     : (bSound ? L"STRING_STOP_REC_SOUND_SAVE_TO_PATH" : L"STRING_STOP_REC_SAVE_TO_PATH"),
                             static_cast<const wchar_t*>(strPath));
    }
    if (m_pLabFin)
    {
        m_pLabFin->SetText(strText);
        m_pLabFin->SetToolTip(strText);
    }
    // The message goes away after 10 seconds; the pointer entering the bar stops this timer, and
    // leaving starts it from the beginning.
    StartTimer(kHideTimerId, kHideMs);
}

void CRecordBarDlg::MinimizeToIcon()
{
    if (m_bMinimized)
        return;
    RECT rc = {};
    // Centres the icon vertically in the bar, 13 pixels from its left edge. For a bar with top 100
    // and bottom 132 and a 65x20 icon, the top is 100 + (32 - 20) / 2 = 106 and the bottom 126.
    // m_rcBar itself stays unchanged so that LeaveIcon can restore it.
    rc.left = m_rcBar.left + 13;
    rc.right = rc.left + m_nIconWidth;
    rc.top = m_rcBar.top + (m_rcBar.bottom - m_rcBar.top - m_nIconHeight) / 2;
    rc.bottom = rc.top + m_nIconHeight;
    if (m_hWnd)
        ::MoveWindow(m_hWnd, rc.left, rc.top, m_nIconWidth, m_nIconHeight, TRUE);
    m_bMinimized = true;
    // No other state is remembered, so expanding leads to the running look. Clearing the pointer
    // flags makes the next hover tick over the icon count as an entry. The clock timer is not
    // stopped, so seconds go on counting behind the icon.
    m_bRunning = m_bPaused = m_bDiskTip = m_bFinNormal = m_bFinNoDisk = m_bPointerInside = m_bPointerOutside = false;
    ShowOnly(nullptr);
    if (m_pAnim)
    {
        m_pAnim->SetAnimImage(CVideoCtrlLogic::Instance().IsFullScreen() ? kIconFullScreen : kIconNormal);
        m_pAnim->SetFixedWidth(m_nIconWidth);
        m_pAnim->SetFixedHeight(m_nIconHeight);
        m_pAnim->SetVisible(true);
        m_pAnim->Play(ANIMATE_LOOP, kAnimFrameMs);
    }
}

void CRecordBarDlg::EnableHoverWatch(bool bOn)
{
    if (bOn)
        StartTimer(kHoverTimerId, kHoverMs);
    else
        StopTimer(kHoverTimerId);
}

void CRecordBarDlg::OnMouseEnterBar()
{
    // The hover timer calls this on every tick while the pointer is inside; only the first one
    // after a crossing may act.
    if (m_bPointerInside)
        return;
    m_bPointerInside = true;
    m_bPointerOutside = false;
    if (m_bMinimized)
        ShowRecording(true);
    else if (m_bRunning)
        StopTimer(kShrinkTimerId);
    else if (m_bFinNormal || m_bFinNoDisk)
        StopTimer(kHideTimerId);
}

// The two pointer flags are not simply opposites: both false means that the side is not known yet.
// Only the first tick outside starts a timer, since restarting it every 50 ms would keep it from
// ever expiring.
void CRecordBarDlg::OnMouseLeaveBar()
{
    if (m_bPointerOutside)
        return;
    m_bPointerOutside = true;
    m_bPointerInside = false;
    if (m_bRunning)
        StartTimer(kShrinkTimerId, kShrinkMs);
    else if (m_bFinNormal || m_bFinNoDisk)
        StartTimer(kHideTimerId, kHideMs);
}

void CRecordBarDlg::MoveBar(const RECT& rc)
{
    // Kept even when there is no window yet, because LeaveIcon and MinimizeToIcon both calculate
    // from it.
    m_rcBar = rc;
    if (m_hWnd)
        ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

void CRecordBarDlg::SetFullScreenLayout(bool bFullScreen)
{
    Show(m_pIngFull, bFullScreen);
    Show(m_pTipFull, bFullScreen);
    Show(m_pIngUnFull, !bFullScreen);
    Show(m_pTipUnFull, !bFullScreen);
    // Only stored here; an icon already on screen takes the new size at the next MinimizeToIcon.
    m_nIconWidth = bFullScreen ? 97 : 65;
    m_nIconHeight = bFullScreen ? 30 : 20;
    for (CButtonUI* p : {m_pBtnPause, m_pBtnResume, m_pBtnStop, m_pBtnIngFile, m_pBtnTipFile, m_pBtnFinFile})
        if (p)
            p->SetToolTipTop(bFullScreen);
}

// Calls the Show method for the flag that is set, which also restarts that state's timers. The
// last branch covers the icon state, where the other flags are all false, and so expands the bar
// to the running look.
void CRecordBarDlg::Refresh()
{
    if (!IsShown())
        return;
    if (m_bRunning)
        ShowRecording(true);
    else if (m_bPaused)
        ShowRecording(false);
    else if (m_bDiskTip)
        ShowDiskTip();
    else if (m_bFinNormal)
        ShowFinished(true);
    else if (m_bFinNoDisk)
        ShowFinished(false);
    else
        ShowRecording(true);
}

// ---- the buttons ----

bool CRecordBarDlg::OnPause(TNotifyUI&)
{
    // The look changes before the logic is asked, without waiting for a result.
    ShowRecording(false);
    CRecordLogic& logic = CRecordLogic::Instance();
    if (logic.GetRecordKind() == CRecordLogic::kKindCloud)
        logic.PauseCloudRecord();
    else
        logic.PauseLocalRecord();
    return true;
}

bool CRecordBarDlg::OnResume(TNotifyUI&)
{
    ShowRecording(true);
    CRecordLogic& logic = CRecordLogic::Instance();
    if (logic.GetRecordKind() == CRecordLogic::kKindCloud)
        logic.ResumeCloudRecord();
    else
        logic.ResumeLocalRecord();
    return true;
}

// Leaves the bar's look alone; OnStopped and OnCloudEnded change it when their messages arrive.
void CRecordBarDlg::StopLocalOrCloud(bool bLog)
{
    CRecordLogic& logic = CRecordLogic::Instance();
    if (logic.GetRecordKind() == CRecordLogic::kKindCloud)
    {
        logic.StopCloudRec();
        if (bLog)
            WriteConfLog(L"[CRecordBarDlg::StopCloudRec]!");
    }
    else
    {
        logic.StopRecord();
        if (bLog)
            WriteConfLog(L"[CRecordBarDlg::StopLocalRec]!");
    }
}

bool CRecordBarDlg::OnStop(TNotifyUI&)
{
    StopLocalOrCloud(true);
    return true;
}

bool CRecordBarDlg::OnTipStop(TNotifyUI&)
{
    StopLocalOrCloud(false);
    return true;
}

bool CRecordBarDlg::OnRecordFile(TNotifyUI&)
{
    CRecordLogic::Instance().OpenRecordFolder();
    return true;
}

// ---- the recording logic's messages ----

LRESULT CRecordBarDlg::OnStarted(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Must come first, as it sets the clock to zero and fits the texts to the current record kind
    // before the bar is seen.
    UpdateTexts();
    ShowBar();
    ShowRecording(true);
    EnableHoverWatch(true);
    return 0;
}

LRESULT CRecordBarDlg::OnCloudRunning(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    IMtcRecoder* pRec = CRecordLogic::Recoder();
    if (!pRec)
        return 0;
    TCloudRecordState* pState = new (std::nothrow) TCloudRecordState();
    if (!pState)
        return 0;
    memset(pState, 0, sizeof(*pState));
    pRec->GetCloudRecordInfo(pState);
    const uint32_t dwState = pState->emRecordState;
    const uint32_t dwSeconds = pState->dwRecordSeconds;
    delete pState;
    // State 0 leaves the bar as it is. Below, state 2 gives the paused look and any other value
    // the running one.
    if (dwState == 0)
        return 0;
    // Has to run before m_nElapsed is set, because it resets the count to zero.
    UpdateTexts();
    // A day's worth of seconds fits; a wild value from the server is not shown as a negative clock.
    m_nElapsed = dwSeconds > 0x7FFFFFFFu ? 0 : static_cast<int>(dwSeconds);
    if (m_pLabTime)
        m_pLabTime->SetText(ClockText(m_nElapsed));
    ShowBar();
    ShowRecording(dwState != 2);
    EnableHoverWatch(true);
    return 0;
}

LRESULT CRecordBarDlg::OnStopped(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // wParam is the address of a bool, not its value. The bool must still exist while this handler
    // runs, which a sent message ensures but a posted pointer to a local variable would not. Null
    // is ignored.
    const bool* pbNormal = reinterpret_cast<const bool*>(wParam);
    if (pbNormal && IsShown())
        ShowFinished(*pbNormal);
    return 0;
}

LRESULT CRecordBarDlg::OnDiskLow(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // A hidden bar is not brought up for the question.
    if (IsShown())
        ShowDiskTip();
    return 0;
}

LRESULT CRecordBarDlg::OnCloudEnded(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!IsShown())
        return 0;
    LeaveIcon();
    m_bRunning = m_bPaused = m_bDiskTip = m_bMinimized = false;
    ShowOnly(nullptr);
    m_nElapsed = 0;
    if (m_pLabTime)
        m_pLabTime->SetText(L"");
    // Depends on the four timer ids being consecutive; a new id must lie inside this range to be
    // stopped here, and in IsTimerRunning's range too.
    for (UINT uId = kShrinkTimerId; uId <= kHoverTimerId; ++uId)
        StopTimer(uId);
    ::ShowWindow(m_hWnd, SW_HIDE);
    return 0;
}

LRESULT CRecordBarDlg::OnHide(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The clock timer and the state flags are left alone, so a recording goes on being counted
    // while the bar is hidden.
    StopTimer(kShrinkTimerId);
    StopTimer(kHideTimerId);
    StopTimer(kHoverTimerId);
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
    return 0;
}
