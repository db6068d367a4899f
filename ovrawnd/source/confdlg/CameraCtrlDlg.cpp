/*
 * Steers a far-end camera from a panel of hold-down buttons. A press goes through OnButtonDown to
 * SendCommand, which finds the start or stop call in kCamButtons; a timer on the root control then
 * repeats the start until StopHeld ends it. m_nCurCmd holds the last command even after its
 * release, while m_bRepeating tells whether one is held now. Init has to tag the buttons before a
 * press can be turned into a command number. Closing only hides the window, so the same panel can
 * be shown again.
 */
#include "confdlg/CameraCtrlDlg.h"

#include "ControlUI.h"
#include "IMtcCam.h"
#include "IMtcConf.h"
#include "VerAde.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"

using namespace LumoraCore;

namespace {
const UINT kCameraCtrlSkin = 1746;
const UINT kRepeatTimer = 339;
// The first start goes out on the press itself, so a button held for one second sends about five:
// one at once and four from the timer.
const UINT kRepeatMs = 250;

struct TCamButton
{
    const wchar_t* pszName;
    int nCmd;
    uint32_t (IMtcCam::*pfnStart)();
    uint32_t (IMtcCam::*pfnStop)();
};

// Ties a button's name, its command number and its start and stop calls together. A new button
// needs a row here, a number in the enum and a CAMCTRL_BUTTON line in the message map; without the
// map line its presses never reach OnButtonDown.
const TCamButton kCamButtons[] = {
    {L"BtnTurnLeft", CCameraCtrlDlg::kTurnLeft, &IMtcCam::FeccCameraTurnLeftStart, &IMtcCam::FeccCameraTurnLeftStop},
    {L"BtnTurnRight", CCameraCtrlDlg::kTurnRight, &IMtcCam::FeccCameraTurnRightStart,
     &IMtcCam::FeccCameraTurnRightStop},
    {L"BtnTurnUp", CCameraCtrlDlg::kTurnUp, &IMtcCam::FeccCameraTurnUpStart, &IMtcCam::FeccCameraTurnUpStop},
    {L"BtnTurnDown", CCameraCtrlDlg::kTurnDown, &IMtcCam::FeccCameraTurnDownStart, &IMtcCam::FeccCameraTurnDownStop},
    {L"BtnLightPlus", CCameraCtrlDlg::kLightPlus, &IMtcCam::FeccCameraLightPlusStart,
     &IMtcCam::FeccCameraLightPlusStop},
    {L"BtnLightMinus", CCameraCtrlDlg::kLightMinus, &IMtcCam::FeccCameraLightMinusStart,
     &IMtcCam::FeccCameraLightMinusStop},
    {L"BtnFocusPlus", CCameraCtrlDlg::kFocusPlus, &IMtcCam::FeccCameraFocusPlusStart,
     &IMtcCam::FeccCameraFocusPlusStop},
    {L"BtnFocusMinus", CCameraCtrlDlg::kFocusMinus, &IMtcCam::FeccCameraFocusMinusStart,
     &IMtcCam::FeccCameraFocusMinusStop},
    {L"BtnZoomPlus", CCameraCtrlDlg::kZoomPlus, &IMtcCam::FeccCameraZoomPlusStart, &IMtcCam::FeccCameraZoomPlusStop},
    {L"BtnZoomMinus", CCameraCtrlDlg::kZoomMinus, &IMtcCam::FeccCameraZoomMinusStart,
     &IMtcCam::FeccCameraZoomMinusStop},
};
}  // namespace

IMtcCam* CCameraCtrlDlg::s_pTestCam = nullptr;

// A test camera takes precedence over the real one. The choice is made on each call, so a change
// takes effect with the next command.
IMtcCam* CCameraCtrlDlg::Cam() { return s_pTestCam ? s_pTestCam : GetCamPtr(); }

#define CAMCTRL_BUTTON(name)                                                \
    LUMORA_ON_NOTIFY(CCameraCtrlDlg, L"buttondown", name, OnButtonDown) \
    LUMORA_ON_NOTIFY(CCameraCtrlDlg, L"click", name, OnButtonClick)

// Timer notifications are matched by control name, so the name given for OnRepeatTimer must be
// that of the control Init stores in m_pRoot.
LUMORA_BEGIN_MESSAGE_MAP(CCameraCtrlDlg, CAppWindow)
CAMCTRL_BUTTON(L"BtnTurnLeft")
CAMCTRL_BUTTON(L"BtnTurnRight")
CAMCTRL_BUTTON(L"BtnTurnUp")
CAMCTRL_BUTTON(L"BtnTurnDown")
CAMCTRL_BUTTON(L"BtnLightPlus")
CAMCTRL_BUTTON(L"BtnLightMinus")
CAMCTRL_BUTTON(L"BtnFocusPlus")
CAMCTRL_BUTTON(L"BtnFocusMinus")
CAMCTRL_BUTTON(L"BtnZoomPlus")
CAMCTRL_BUTTON(L"BtnZoomMinus")
LUMORA_ON_NOTIFY(CCameraCtrlDlg, L"click", L"BtnAutoFocus", OnAutoFocus)
LUMORA_ON_NOTIFY(CCameraCtrlDlg, L"timer", L"CameraCtrlDlg", OnRepeatTimer)
LUMORA_END_MESSAGE_MAP()

#undef CAMCTRL_BUTTON

CCameraCtrlDlg::CCameraCtrlDlg()
    : CAppWindow(kCameraCtrlSkin, 255, false), m_pRoot(nullptr), m_nCurCmd(kCmdNone), m_bRepeating(false)
{
}

LPCWSTR CCameraCtrlDlg::GetWindowClassName() const { return L"CCameraCtrlDlg"; }

void CCameraCtrlDlg::Init()
{
    m_pRoot = m_PaintManager.FindControl(L"CameraCtrlDlg");
    // Buttons the skin lacks are skipped. The tag set here is what OnButtonDown later reads back
    // as the command number.
    for (const TCamButton& b : kCamButtons)
        if (CControlUI* p = m_PaintManager.FindControl(b.pszName))
            p->SetTag(static_cast<UINT_PTR>(b.nCmd));
}

bool CCameraCtrlDlg::IsCommandButton(CControlUI* p) const
{
    if (!p)
        return false;
    // The notification carries a copy of the control: its name tells the button.
    for (const TCamButton& b : kCamButtons)
        if (p->GetName() == b.pszName)
            return true;
    return false;
}

// Does nothing without a camera or for a number that has no row, such as kCmdNone or kNoCommand.
// OnButtonDown relies on this for the first press, when there is no earlier command to stop.
void CCameraCtrlDlg::SendCommand(int nCmd, bool bStart)
{
    IMtcCam* pCam = Cam();
    if (!pCam)
        return;
    for (const TCamButton& b : kCamButtons)
        if (b.nCmd == nCmd)
        {
            (pCam->*(bStart ? b.pfnStart : b.pfnStop))();
            return;
        }
}

bool CCameraCtrlDlg::OnButtonDown(TNotifyUI& msg)
{
    if (!IsCommandButton(msg.pSender))
        return false;
    // The last command's stop goes out again before any start, held or not: a far end that missed it
    // stops now.
    if (m_bRepeating)
    {
        m_bRepeating = false;
        if (m_pRoot)
            m_PaintManager.KillTimer(m_pRoot, kRepeatTimer);
    }
    // Pressing right (2) after left (1) sends stop left, then start right. m_nCurCmd must still
    // hold the old number here, so it is replaced only afterwards.
    SendCommand(m_nCurCmd, false);
    m_nCurCmd = static_cast<int>(msg.pSender->GetTag());
    SendCommand(m_nCurCmd, true);
    if (m_pRoot)
        m_PaintManager.SetTimer(m_pRoot, kRepeatTimer, kRepeatMs);
    // Set even without a root control: there are no repeats then, but StopHeld still sends the
    // stop.
    m_bRepeating = true;
    return true;
}

bool CCameraCtrlDlg::OnButtonClick(TNotifyUI&)
{
    StopHeld();
    return true;
}

bool CCameraCtrlDlg::OnAutoFocus(TNotifyUI&)
{
    // A single call with no stop to match, so neither the held command nor the timer is touched.
    IMtcCam* pCam = Cam();
    if (pCam)
        pCam->FeccCameraAutoFocus();
    return true;
}

bool CCameraCtrlDlg::OnRepeatTimer(TNotifyUI&)
{
    // A tick already queued when the timer was killed can still arrive; without this test it would
    // start the camera again after its stop.
    if (!m_bRepeating)
        return false;
    SendCommand(m_nCurCmd, true);
    return true;
}

void CCameraCtrlDlg::StopHeld()
{
    if (!m_bRepeating)
        return;
    // The flag is cleared first, so the several events that may end one press send a single stop
    // between them. m_nCurCmd is kept for the extra stop before the next start.
    m_bRepeating = false;
    if (m_pRoot)
        m_PaintManager.KillTimer(m_pRoot, kRepeatTimer);
    SendCommand(m_nCurCmd, false);
}

void CCameraCtrlDlg::ClosePanel()
{
    // Comes before the visibility test, so a held command ends even when the window is already
    // hidden.
    StopHeld();
    if (!::IsWindowVisible(m_hWnd))
        return;
    IMtcConf* pConf = ConfLogicConf();
    if (pConf && pConf->IsInMConf())
        if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
            pCtrl->CancelSeeTer();
    ::ShowWindow(m_hWnd, SW_HIDE);
}

LRESULT CCameraCtrlDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. When that is this window, the press is still
        // going on and must not be stopped.
        if (reinterpret_cast<HWND>(lParam) == m_hWnd)
            break;
        // fall through: the capture went elsewhere
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
    {
        // A release outside the button raises no click: the held command still stops.
        const LRESULT lr = CAppWindow::HandleMessage(uMsg, wParam, lParam);
        // Runs after the base has handled the message; if a click has already ended the command,
        // this does nothing.
        StopHeld();
        return lr;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
        {
            StopHeld();
            if (::IsWindowVisible(m_hWnd))
                ClosePanel();
        }
        break;
    case WM_CLOSE:
        // The panel stays for the next opening.
        ClosePanel();
        // The base never sees WM_CLOSE, so the window is hidden and not destroyed.
        return 0;
    case WM_CONFCTRL_NOTIFY:
        if (wParam == CONFCTRL_CLOSE)
            ClosePanel();
        return 0;
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
