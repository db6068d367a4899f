/*
 * Drives the diagnosis window with its four pages: microphone, camera, speaker and network.
 * Commands go to the middleware interfaces, whose answers come back as window messages or through
 * later reloads, and HandleMessage spreads them to the controls. Flags record what is running (the
 * two audio tests, the preview, the bandwidth check), and the stop paths use them to undo just
 * that. Closing only hides the window, so Open can show it again on the page last used; destroying
 * it also cuts the notifications and timers. Init must have created the preview window before a
 * camera picture can be attached.
 */
#include "DiagnoseWnd.h"

#include <cstring>

#include "ComboUI.h"
#include "ControlUI.h"
#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcNMS.h"
#include "ListLabelElementUI.h"
#include "OptionUI.h"
#include "ProgressUI.h"
#include "TabLayoutUI.h"
#include "ToolDevices.h"
#include "ToolTexts.h"
#include "VerAde.h"
#include "VerAdeMsg.h"

using namespace LumoraCore;

namespace {
const UINT kDiagnoseSkin = 2604;
const DWORD kDiagnoseStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
const UINT_PTR kLevelTimer = 1;
const UINT_PTR kSpeedTimer = 2;
// A bandwidth check moves two timed transfers; past this it is taken as failed.
const UINT kSpeedTimeoutMs = 60000;
// The middleware's answer to a bandwidth check: a TZqvBandwidthResult at wParam.
const UINT MTC_UI_UP_DOWN_RATE = 12367;

// Indexed by page number less one, so the order must follow the DIAG_PAGE_ values. The two arrays
// below use the same order and stop at three because the network page has no device.
const wchar_t* const kOptions[] = {L"OptMic", L"OptCamera", L"OptSpeaker", L"OptNetwork"};
const wchar_t* const kCombos[] = {L"ComboMic", L"ComboCamera", L"ComboSpeaker"};
const wchar_t* const kStates[] = {L"TextMicState", L"TextCameraState", L"TextSpeakerState"};

// The lengths are capped, so a record without a terminator is not read past the cap. A line break
// is put in only when title and reason are both present.
std::wstring CheckText(const TDevCheckResult& r)
{
    std::wstring s(r.achTitle, wcsnlen(r.achTitle, 255));
    const std::wstring strReason(r.achReason, wcsnlen(r.achReason, 513));
    if (!strReason.empty())
        s += (s.empty() ? L"" : L"\n") + strReason;
    return s;
}

std::wstring YesNo(int b) { return Tr(b ? L"STRING_DIAG_NET_OK" : L"STRING_DIAG_NET_DOWN"); }

std::wstring Rate(const wchar_t* pszKey, uint32_t dwKbps)
{
    return Tr(pszKey) + L" " + std::to_wstring(dwKbps) + L" kbit/s";
}

// Without a conference interface there can be no call, so the answer is false.
bool InCall()
{
    IMtcConf* pConf = GetConfPtr();
    return pConf && (pConf->IsInConf() || pConf->IsCalling());
}
}  // namespace

// Only a result of dwType 0 carries usable rates; null and other types both give the failure text.
std::wstring SpeedText(const TZqvBandwidthResult* ptResult)
{
    if (!ptResult || ptResult->dwType != 0)
        return Tr(L"STRING_DIAG_NET_SPEED_FAILED");
    return Rate(L"STRING_DIAG_NET_UP", ptResult->dwUpRate) + L"    " + Rate(L"STRING_DIAG_NET_DOWNLOAD", ptResult->dwDownRate);
}

LUMORA_BEGIN_MESSAGE_MAP(CDiagnoseWnd, CAppWindow)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"click", L"BtnDone", OnClose)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"click", L"BtnMicTest", OnMicTest)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"click", L"BtnSpeakerTest", OnSpeakerTest)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"click", L"BtnNetCheck", OnNetCheck)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"selectchanged", L"OptMic", OnPageOption)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"selectchanged", L"OptCamera", OnPageOption)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"selectchanged", L"OptSpeaker", OnPageOption)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"selectchanged", L"OptNetwork", OnPageOption)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"itemselect", L"ComboMic", OnDeviceSelect)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"itemselect", L"ComboCamera", OnDeviceSelect)
LUMORA_ON_NOTIFY(CDiagnoseWnd, L"itemselect", L"ComboSpeaker", OnDeviceSelect)
LUMORA_END_MESSAGE_MAP()

CDiagnoseWnd::CDiagnoseWnd(IDiagnoseHost* pHost)
    : CAppWindow(kDiagnoseSkin, 255, true), m_pHost(pHost), m_nPage(0), m_bFilling(false), m_bMicTest(false),
      m_bSpeakerTest(false), m_bPreviewAttached(false), m_bSpeedTesting(false), m_hPreview(nullptr), m_nMicLevel(0), m_nSpeakerLevel(0)
{
}

LPCWSTR CDiagnoseWnd::GetWindowClassName() const { return L"ProbitaDiagnose"; }

// Creates the window on first use or after it was destroyed; otherwise it brings back the existing
// one. Returns null when creation fails.
HWND CDiagnoseWnd::Open(int nPage)
{
    // The stored handle may outlive its window, so IsWindow is asked as well.
    if (!GetHWND() || !::IsWindow(GetHWND()))
    {
        if (!Create(nullptr, Tr(L"STRING_DIAG_TITLE").c_str(), kDiagnoseStyle, WS_EX_WINDOWEDGE))
            return nullptr;
        // Done only on creation, so a window the user has moved stays where it was when reopened.
        CenterWindow();
    }
    ShowWindow(SW_SHOW);
    // ShowPage indexes arrays with the page and needs 1 to 4. Any other value, such as 0, means
    // the page shown last, or the microphone page if there was none.
    ShowPage(nPage >= DIAG_PAGE_MIC && nPage <= DIAG_PAGE_NETWORK ? nPage : (m_nPage ? m_nPage : DIAG_PAGE_MIC));
    ::SetForegroundWindow(GetHWND());
    return GetHWND();
}

// The window lives on with its page number and timers. A bandwidth check under way is not ended
// here; its answer or its timeout still arrives in HandleMessage.
void CDiagnoseWnd::Hide()
{
    StopTests();
    AttachPreview(false);
    ShowWindow(SW_HIDE);
}

void CDiagnoseWnd::Init()
{
    // The local picture is drawn by the middleware into a window of its own
    // over the preview area.
    m_hPreview = CreateWindowExW(0, L"Static", L"", WS_CHILD | SS_BLACKRECT, 0, 0, 1, 1, m_hWnd, nullptr, nullptr, nullptr);
    // Shows the lists the middleware holds already. Fresh ones are requested only when a page is
    // opened.
    for (int nKind = 1; nKind <= 3; ++nKind)
        ReloadDevices(nKind);
    LoadNetwork();
    // Runs as long as the window does. Besides the volume texts it keeps the preview window over
    // its area when the layout moves.
    SetTimer(m_hWnd, kLevelTimer, 250, nullptr);
    // The middleware posts its level readings to the diagnosis notify window.
    SetNotifyWnd(VERADE_WND_DIAGNOSE, m_hWnd);
}

// Timers and middleware messages are dealt with here and return 0. WM_DESTROY does its cleanup and
// then still goes on to the base class.
LRESULT CDiagnoseWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_TIMER && wParam == kLevelTimer)
    {
        UpdateLevels();
        if (m_bPreviewAttached)
            PlacePreview();
        return 0;
    }
    if (uMsg == WM_TIMER && wParam == kSpeedTimer)
    {
        EndSpeedTest(nullptr);
        return 0;
    }
    if (uMsg == MTC_UI_UP_DOWN_RATE)
    {
        // The record is the middleware's: copied, never kept.
        TZqvBandwidthResult tResult;
        // A message without a record is ignored and not taken as a failure, so a running check
        // goes on waiting for its timeout.
        if (wParam)
        {
            memcpy(&tResult, reinterpret_cast<const void*>(wParam), sizeof tResult);
            EndSpeedTest(&tResult);
        }
        return 0;
    }
    if (uMsg == MTC_UI_DIAGNOSE_AUDIO_POWER_IN || uMsg == MTC_UI_DIAGNOSE_AUDIO_POWER)
    {
        ShowLevel(uMsg == MTC_UI_DIAGNOSE_AUDIO_POWER_IN, wParam);
        return 0;
    }
    // WM_DESTROY reaches the parent before its children are destroyed, so the preview window still
    // exists and can be detached properly. The notify window is cleared first, so that the
    // middleware no longer has this handle as its target.
    if (uMsg == WM_DESTROY)
    {
        SetNotifyWnd(VERADE_WND_DIAGNOSE, nullptr);
        KillTimer(m_hWnd, kLevelTimer);
        KillTimer(m_hWnd, kSpeedTimer);
        m_bSpeedTesting = false;
        StopTests();
        AttachPreview(false);
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Takes a page from 1 to 4. It selects the option button and the tab, refreshes the page's data
// and attaches the preview only for the camera page.
void CDiagnoseWnd::ShowPage(int nPage)
{
    if (m_nPage == DIAG_PAGE_CAMERA && nPage != DIAG_PAGE_CAMERA)
        AttachPreview(false);
    m_nPage = nPage;
    // Selecting the option in code can raise the same notice as a click. The flag makes
    // OnPageOption ignore it, which would otherwise call back into this method.
    m_bFilling = true;
    if (COptionUI* p = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(kOptions[nPage - 1])))
        p->Selected(true);
    m_bFilling = false;
    if (CTabLayoutUI* pPages = dynamic_cast<CTabLayoutUI*>(m_PaintManager.FindControl(L"Pages")))
        pPages->SelectItem(nPage - 1);
    if (nPage == DIAG_PAGE_NETWORK)
        LoadNetwork();
    else
        RequestDeviceList(nPage);
    // Opening the camera page again while it is showing only places the preview anew;
    // AttachPreview does not tell the host twice.
    AttachPreview(nPage == DIAG_PAGE_CAMERA);
}

// Safe to repeat in either direction: the host is called only when m_bPreviewAttached changes, so
// each set is paired with one clear.
void CDiagnoseWnd::AttachPreview(bool bAttach)
{
    if (!m_hPreview)
        return;
    if (bAttach)
    {
        PlacePreview();
        ::ShowWindow(m_hPreview, SW_SHOW);
        // The handle travels as an int. Windows handles have only 32 significant bits even in a
        // 64-bit process, so the cast loses nothing.
        if (m_pHost && !m_bPreviewAttached)
            m_pHost->RaiseCallBack(DIAG_CB_SET_LOCAL_VIDEO,
                                   static_cast<int>(reinterpret_cast<INT_PTR>(m_hPreview)));
        m_bPreviewAttached = true;
        return;
    }
    ::ShowWindow(m_hPreview, SW_HIDE);
    if (m_pHost && m_bPreviewAttached)
        m_pHost->RaiseCallBack(DIAG_CB_CLEAR_LOCAL_VIDEO, 0);
    m_bPreviewAttached = false;
}

void CDiagnoseWnd::RequestDeviceList(int nKind)
{
    // The list comes later; the main program then reloads it here.
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    if (nKind == DIAG_PAGE_MIC && pAudio)
        pAudio->AudGetWaveInDevListCmd();
    else if (nKind == DIAG_PAGE_SPEAKER && pAudio)
        pAudio->AudGetWaveOutDevListCmd();
    else if (nKind == DIAG_PAGE_CAMERA && pCam)
        pCam->GetVidCapDevListCmd();
    // Shows the list known now, so the page is not left empty until the requested one arrives.
    ReloadDevices(nKind);
}

// Called when the preview is attached and on each level timer tick while it stays attached.
void CDiagnoseWnd::PlacePreview()
{
    CControlUI* pArea = m_PaintManager.FindControl(L"Preview");
    RECT rc = pArea ? pArea->GetPos() : RECT{0, 0, 0, 0};
    // Before the page's first layout the area has no place yet: the layout's own.
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        rc = RECT{174, 141, 576, 321};
    // GetWindowRect gives screen coordinates, but MoveWindow on a child expects those of the
    // parent's client area, so the rectangle is converted before the comparison.
    RECT rcNow = {};
    ::GetWindowRect(m_hPreview, &rcNow);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rcNow), 2);
    // Moves only on a real difference; otherwise the timer would repaint the picture four times a
    // second.
    if (!EqualRect(&rc, &rcNow))
        ::MoveWindow(m_hPreview, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// Kinds run from 1 to 3 and equal the page numbers; anything else is ignored. If the interface is
// not there, the list stays null, the current index -1 and the check result empty.
void CDiagnoseWnd::ReloadDevices(int nKind)
{
    if (nKind < 1 || nKind > 3)
        return;
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    const TMtDevList* pList = nullptr;
    int nCurrent = -1;
    TDevCheckResult tCheck;
    // Zeroed, so that CheckText gives an empty text when no interface fills the record.
    memset(&tCheck, 0, sizeof tCheck);
    if (nKind == DIAG_PAGE_MIC && pAudio)
    {
        pList = pAudio->GetWaveInDevList();
        nCurrent = pAudio->GetCurWaveInDevIndex();
        pAudio->GetMicCheckResult(&tCheck);
    }
    else if (nKind == DIAG_PAGE_SPEAKER && pAudio)
    {
        pList = pAudio->GetWaveOutDevList();
        nCurrent = pAudio->GetCurWaveOutDevIndex();
        pAudio->GetSpeakerCheckResult(&tCheck);
    }
    else if (nKind == DIAG_PAGE_CAMERA && pCam)
    {
        pList = pCam->GetVidCapDevList();
        nCurrent = pCam->GetCurVidCapDevIndex();
        pCam->GetCamCheckResult(&tCheck);
    }
    CComboUI* pCombo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kCombos[nKind - 1]));
    if (!pCombo)
        return;
    // Filling the combo may raise itemselect. With the flag set OnDeviceSelect ignores it, so a
    // mere reload does not send the device choice back to the middleware.
    m_bFilling = true;
    const int nCount = FillDeviceCombo(pCombo, pList, nCurrent);
    m_bFilling = false;
    // With no device present the missing device is reported, and the check result is not used.
    SetTextOf(kStates[nKind - 1], nCount == 0 ? Tr(L"STRING_DIAG_NO_DEVICE") : CheckText(tCheck));
}

void CDiagnoseWnd::LoadNetwork()
{
    IMtcConfig* pConfig = GetConfigPtr();
    const wchar_t* pszServer = nullptr;
    // Declared outside the block because pszServer points into this string; inside, the pointer
    // would dangle by the time the text is set.
    CUIString strServer;
    if (pConfig)
    {
        strServer = pConfig->GetServerAddrList(0);
        pszServer = strServer;
    }
    SetTextOf(L"ValueServer", pszServer && *pszServer ? pszServer : L"-");
    SetTextOf(L"ValueLogin", YesNo(IsLogin()));
    SetTextOf(L"ValueIm", YesNo(IsImConnected()));
    SetTextOf(L"ValuePlatform", YesNo(IsPivraConnected()));
    SetTextOf(L"ValueDcs", YesNo(IsDcsConnected()));
    // Until a check of this window answers: the middleware's last one, if it got through.
    CControlUI* pSpeed = m_PaintManager.FindControl(L"ValueSpeed");
    // Only an empty field is filled. The first load writes at least "-", so later loads leave a
    // measured speed or a progress text alone.
    if (pSpeed && pSpeed->GetText().IsEmpty())
    {
        IMtcNMS* pNms = GetNmsPtr();
        // The string from SpeedText is a temporary that lives until the end of this statement, so
        // its pointer is valid for the SetText call.
        pSpeed->SetText(pNms && pNms->IsBandwidthDetectOk() ? SpeedText(pNms->GetBandwidthDetectResult()).c_str() : L"-");
    }
}

// The volumes beside the meters, while a test runs.
void CDiagnoseWnd::UpdateLevels()
{
    IMtcAudio* pAudio = GetAudioPtr();
    if (!pAudio)
        return;
    // A volume is asked for only while its own test runs; the side not under test gets a 0 that
    // the loop skips.
    const struct
    {
        bool bTesting;
        const wchar_t* pszLevel;
        uint32_t dwVolume;
    } levels[] = {{m_bMicTest, L"TextMicLevel", m_bMicTest ? pAudio->GetInputVol() : 0},
                  {m_bSpeakerTest, L"TextSpeakerLevel", m_bSpeakerTest ? pAudio->GetOutputVol() : 0}};
    for (const auto& l : levels)
    {
        if (!l.bTesting)
            continue;
        wchar_t sz[32];
        swprintf(sz, 32, L"%u", static_cast<unsigned>(l.dwVolume));
        SetTextOf(l.pszLevel, Tr(L"STRING_DIAG_VOLUME") + L" " + sz);
    }
}

// A reading of the test running on that side; none is taken while it does not run.
void CDiagnoseWnd::ShowLevel(bool bMic, WPARAM wLevel)
{
    if (!(bMic ? m_bMicTest : m_bSpeakerTest))
        return;
    // Compared before the cast, so that a very large value cannot turn negative in the int: 250
    // becomes 100.
    const int nLevel = wLevel > 100 ? 100 : static_cast<int>(wLevel);
    (bMic ? m_nMicLevel : m_nSpeakerLevel) = nLevel;
    if (CProgressUI* p = dynamic_cast<CProgressUI*>(m_PaintManager.FindControl(bMic ? L"MicMeter" : L"SpeakerMeter")))
        p->SetValue(nLevel);
}

// Ends whichever test is running and puts both sides back to rest. Calling it with nothing running
// only resets captions, texts and meters.
void CDiagnoseWnd::StopTests()
{
    IMtcAudio* pAudio = GetAudioPtr();
    if (m_bMicTest && pAudio)
        pAudio->MicTest(0);
    if (m_bSpeakerTest && pAudio)
        pAudio->SpeakerTest(0);
    // Cleared before the meters are zeroed; from here on ShowLevel drops readings that were still
    // in the message queue.
    m_bMicTest = m_bSpeakerTest = false;
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnMicTest"))
        p->SetText(Tr(L"STRING_DIAG_MIC_TEST").c_str());
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnSpeakerTest"))
        p->SetText(Tr(L"STRING_DIAG_SPEAKER_TEST").c_str());
    SetTextOf(L"TextMicLevel", L"");
    SetTextOf(L"TextSpeakerLevel", L"");
    m_nMicLevel = m_nSpeakerLevel = 0;
    for (const wchar_t* psz : {L"MicMeter", L"SpeakerMeter"})
        if (CProgressUI* p = dynamic_cast<CProgressUI*>(m_PaintManager.FindControl(psz)))
            p->SetValue(0);
}

// The button toggles. Since StopTests ends both tests, starting this one also stops a running
// speaker test, and the two never run together.
bool CDiagnoseWnd::OnMicTest(TNotifyUI&)
{
    IMtcAudio* pAudio = GetAudioPtr();
    // Read before StopTests, which clears the flag; afterwards a running test would look like a
    // request to start.
    const bool bStart = !m_bMicTest;
    StopTests();
    if (!bStart || !pAudio)
        return true;
    pAudio->MicTest(1);
    m_bMicTest = true;
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnMicTest"))
        p->SetText(Tr(L"STRING_DIAG_STOP").c_str());
    // Shows the volume at once instead of at the next timer tick, up to 250 ms later.
    UpdateLevels();
    return true;
}

bool CDiagnoseWnd::OnSpeakerTest(TNotifyUI&)
{
    IMtcAudio* pAudio = GetAudioPtr();
    // Taken before StopTests for the same reason as in OnMicTest.
    const bool bStart = !m_bSpeakerTest;
    StopTests();
    if (!bStart || !pAudio)
        return true;
    pAudio->SpeakerTest(1);
    m_bSpeakerTest = true;
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnSpeakerTest"))
        p->SetText(Tr(L"STRING_DIAG_STOP").c_str());
    UpdateLevels();
    return true;
}

bool CDiagnoseWnd::OnNetCheck(TNotifyUI&)
{
    // The connection states are refreshed first, so they are current even when the bandwidth check
    // is refused because of a call.
    LoadNetwork();
    StartSpeedTest();
    return true;
}

// The bandwidth check of the self check, through the middleware's network
// management; a call's media would share the line and spoil the figures.
void CDiagnoseWnd::StartSpeedTest()
{
    // One check at a time; a second request would restart the timeout of the first.
    if (m_bSpeedTesting)
        return;
    // Refused before any state changes, so the button stays enabled and the check can be tried
    // again after the call.
    if (InCall())
    {
        SetTextOf(L"ValueSpeed", Tr(L"STRING_DIAG_NET_SPEED_IN_CALL"));
        return;
    }
    IMtcNMS* pNms = GetNmsPtr();
    if (!pNms)
    {
        // With nobody to ask, the check ends as a failed one through the usual path.
        EndSpeedTest(nullptr);
        return;
    }
    m_bSpeedTesting = true;
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnNetCheck"))
        p->SetEnabled(false);
    SetTextOf(L"ValueSpeed", Tr(L"STRING_DIAG_NET_SPEED_TESTING"));
    // Set before the request goes out. If the answer were handled first, a timer started
    // afterwards would find no check to end and would replace the result with a failure a minute
    // later.
    SetTimer(m_hWnd, kSpeedTimer, kSpeedTimeoutMs, nullptr);
    pNms->AsynDetectBandwidth();
}

// Null: no answer came in time. A result that comes unasked (the login's own
// check) is shown as well: it is the line's latest.
void CDiagnoseWnd::EndSpeedTest(const TZqvBandwidthResult* ptResult)
{
    // Reached by an answer, by the timeout and when there is no interface to ask. KillTimer does
    // no harm if the timer is not running. An answer that comes after the timeout still replaces
    // the failure text.
    KillTimer(m_hWnd, kSpeedTimer);
    m_bSpeedTesting = false;
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnNetCheck"))
        p->SetEnabled(true);
    SetTextOf(L"ValueSpeed", SpeedText(ptResult));
}

bool CDiagnoseWnd::OnPageOption(TNotifyUI& msg)
{
    if (m_bFilling || !msg.pOrigSender)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (msg.pOrigSender->GetName() == kOptions[i])
        {
            COptionUI* p = dynamic_cast<COptionUI*>(msg.pOrigSender);
            // Only the option that is now selected switches the page; a notice from one that has
            // lost its selection is consumed without effect. The array index plus one is the page
            // number.
            if (p && p->IsSelected())
                ShowPage(i + 1);
            return true;
        }
    }
    return false;
}

// Passes the user's choice to the middleware and then tells the host. The combo's index is used as
// the device index, so the combo must keep the order of the device list.
bool CDiagnoseWnd::OnDeviceSelect(TNotifyUI& msg)
{
    if (m_bFilling || !msg.pOrigSender)
        return false;
    CComboUI* pCombo = dynamic_cast<CComboUI*>(msg.pOrigSender);
    // A sender that is not a combo gives -1 and is treated like an empty selection.
    const int nSel = pCombo ? pCombo->GetCurSel() : -1;
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    if (nSel < 0)
        return false;
    const CStdString strName = msg.pOrigSender->GetName();
    if (strName == L"ComboMic" && pAudio)
    {
        pAudio->AudSetCurWaveInDevCmd(nSel);
        if (m_pHost)
            m_pHost->RaiseCallBack(DIAG_CB_MIC_CHANGED, nSel);
    }
    else if (strName == L"ComboSpeaker" && pAudio)
    {
        pAudio->AudSetCurWaveOutDevCmd(nSel);
        if (m_pHost)
            m_pHost->RaiseCallBack(DIAG_CB_SPEAKER_CHANGED, nSel);
    }
    else if (strName == L"ComboCamera" && pCam)
    {
        pCam->SetCurVidCapDevCmd(nSel);
        // The picture of the new camera goes into the same window.
        if (m_bPreviewAttached)
        {
            // Detached first on purpose: AttachPreview(true) alone would see the preview as
            // attached and not call the host, so the new camera would get no window.
            AttachPreview(false);
            AttachPreview(true);
        }
    }
    else
        return false;
    return true;
}

// Serves both BtnClose and BtnDone.
bool CDiagnoseWnd::OnClose(TNotifyUI&)
{
    Hide();
    return true;
}

// A control the skin does not have is skipped silently, so callers need not check for it.
void CDiagnoseWnd::SetTextOf(const wchar_t* pszName, const std::wstring& strText)
{
    if (CControlUI* p = m_PaintManager.FindControl(pszName))
        p->SetText(strText.c_str());
}
