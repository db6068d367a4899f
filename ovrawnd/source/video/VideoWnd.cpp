/*
 * Runs a window whose VideoArea shows one panel at a time: the conference panel, or the live panel
 * that serves both live view and VOD. Attaching one first takes the other out, and OnDestroy takes
 * out both. The mode is set from outside and attaches nothing by itself; it only tells the switch
 * button which view to ask for and the close paths which panel to remove. Switching and closing
 * end in a message to the main window, which picks the next view.
 */
#include "video/VideoWnd.h"

#include "ContainerUI.h"
#include "IMtcConf.h"
#include "IMtcMonitor.h"
#include "app/OvrawndApp.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "contact/ContactDrag.h"
#include "mainframe/MainLogic.h"
#include "system/SysHelpers.h"
#include "video/ChildVideoWnd.h"
#include "video/LiveState.h"
#include "video/LiveVideoWnd.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
const UINT kShowMainView = 5147;
const int kOsVersionXp = 104;

// Without a conference interface the answer is no, so the screen saver and suspend are then let
// through.
bool InConference()
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsInConf();
}

// The message is sent, not posted: the main window has handled it before the caller goes on.
void ShowMainView(WPARAM wView)
{
    if (g_pMainLogic && g_pMainLogic->GetMainWnd())
        ::SendMessageW(g_pMainLogic->GetMainWnd(), kShowMainView, wView, 0);
}
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CVideoWnd, CAppWindow)
LUMORA_ON_NOTIFY(CVideoWnd, L"click", L"BtnSwitch", OnSwitch)
LUMORA_ON_NOTIFY(CVideoWnd, L"click", L"BtnMin", OnMin)
LUMORA_ON_NOTIFY(CVideoWnd, L"click", L"BtnMax", OnMax)
LUMORA_ON_NOTIFY(CVideoWnd, L"click", L"BtnRestore", OnRestore)
LUMORA_ON_NOTIFY(CVideoWnd, L"click", L"BtnClose", OnCloseClick)
LUMORA_END_MESSAGE_MAP()

CVideoWnd::CVideoWnd() : CAppWindow(1503, 255, false), m_nMode(1) {}

CVideoWnd::~CVideoWnd() {}

// The panels outlive this window; they leave it before its controls go.
LRESULT CVideoWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    m_dropTarget.Revoke();
    DetachConfVideo();
    DetachLiveView();
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

LPCWSTR CVideoWnd::GetWindowClassName() const { return L"CVideoWnd"; }

void CVideoWnd::Init()
{
    // LoadIconW returns a shared icon, so nothing here has to destroy it.
    if (HICON hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(496)))
    {
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
    }
    ShowMaxButton(false);
    m_dropTarget.Register(m_hWnd);
    m_dropTarget.RegisterFormat(static_cast<CLIPFORMAT>(ContactDragFormat()));
}

// Null when the layout has no such container. AttachTo then records the host but adds nothing,
// while DetachFrom still unregisters the panel.
CContainerUI* CVideoWnd::Area() { return dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"VideoArea")); }

void CVideoWnd::AttachConfVideo()
{
    DetachLiveView();
    if (CChildVideoWnd* pConf = CChildVideoWnd::Instance())
    {
        pConf->AttachTo(Area(), m_hWnd, &m_PaintManager, 1);
        // AttachTo has just made this window the host, so this window becomes the main window that
        // HostOrMainHasFocus compares with.
        CVideoCtrlLogic::Instance().SetMainWnd(pConf->GetHostWnd());
    }
}

void CVideoWnd::DetachConfVideo()
{
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    // The call is a toggle, so it is made only when this very window is being sent. A desktop
    // share or a share of another window goes on.
    if (m_hWnd && pMonitor && pMonitor->IsSendDual() && !pMonitor->IsDeskDual() && pMonitor->GetDualHwnd() == m_hWnd)
        CVideoCtrlLogic::Instance().ToggleDualStream();
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->DetachFrom(Area(), &m_PaintManager);
}

void CVideoWnd::AttachStream(int nFlag)
{
    DetachConfVideo();
    if (CLiveVideoWnd* pLive = CLiveVideoWnd::Instance())
    {
        pLive->AttachTo(Area(), m_hWnd, &m_PaintManager, 1);
        // Live view and VOD use the same panel and differ here only in this flag, 1 for live and 0
        // for VOD.
        pLive->SetWindowModeFlag(nFlag);
    }
}

void CVideoWnd::AttachLiveView() { AttachStream(1); }
void CVideoWnd::AttachVodView() { AttachStream(0); }

void CVideoWnd::DetachLiveView()
{
    if (CLiveVideoWnd::HasInstance())
        CLiveVideoWnd::Instance()->DetachFrom(Area(), &m_PaintManager);
}

void CVideoWnd::DetachVodView() { DetachLiveView(); }

bool CVideoWnd::OnSwitch(TNotifyUI&)
{
    // A conference window (mode 1) asks for view 2 and a live one (mode 2) for view 4; any other
    // mode, such as 3 for VOD, gives 6.
    ShowMainView(m_nMode == 1 ? 2 : m_nMode == 2 ? 4 : 6);
    return true;
}

bool CVideoWnd::OnMin(TNotifyUI&)
{
    ShowWindow(SW_MINIMIZE);
    return true;
}

// The command takes the same way as one from the title bar, and the WM_SIZE that follows swaps the
// two buttons.
bool CVideoWnd::OnMax(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    return true;
}

bool CVideoWnd::OnRestore(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
}

// Goes by the mode, not by what the area really holds, so the mode has to match the attached
// panel.
void CVideoWnd::DetachForClose(bool bHideVolume)
{
    if (m_nMode == 1)
    {
        if (bHideVolume && CChildVideoWnd::HasInstance())
            CChildVideoWnd::Instance()->HideVolumePanel();
        DetachConfVideo();
    }
    else
    {
        if (bHideVolume && CLiveVideoWnd::HasInstance())
            CLiveVideoWnd::Instance()->HideVolumePanel();
        if (m_nMode == 2)
            DetachLiveView();
        else
            DetachVodView();
    }
}

bool CVideoWnd::OnCloseClick(TNotifyUI&)
{
    // The panel leaves first, so it is free when the main window handles the request for the next
    // view.
    DetachForClose(true);
    ShowMainView(0);
    return true;
}

void CVideoWnd::ShowMaxButton(bool bMaximised)
{
    if (CControlUI* pMax = m_PaintManager.FindControl(L"BtnMax"))
        pMax->SetVisible(!bMaximised);
    if (CControlUI* pRestore = m_PaintManager.FindControl(L"BtnRestore"))
        pRestore->SetVisible(bMaximised);
}

// A case that breaks still reaches the base window; one that returns ends the handling there.
LRESULT CVideoWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_SIZE:
        // SIZE_MINIMIZED is left out, so the buttons keep their state while the window is
        // minimised.
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
            ShowMaxButton(wParam == SIZE_MAXIMIZED);
        break;
    case WM_EXITSIZEMOVE:
        // This message carries no size type, so the state is read from the window itself.
        if (!::IsIconic(m_hWnd))
            ShowMaxButton(::IsZoomed(m_hWnd) != FALSE);
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE)
        {
            const bool bInConf = InConference();
            ConfLogF(L"[CVideoWnd::HandleMessage]:进行屏保询问，当前会议状态:%s\n", bInConf ? L"是" : L"否");
            if (bInConf)
            {
                ConfLogF(L"[CVideoWnd::HandleMessage]:进行屏保询问，RETURN TRUE不要进行屏保");
                // Returning here keeps the default handling, which would start the screen saver,
                // from running.
                return 1;
            }
            break;
        }
        if ((wParam & 0xFFF0) == SC_CLOSE)
        {
            // The handler ignores its argument, so an empty notification will do. Returning 1 also
            // stops the default handling from turning the command into WM_CLOSE.
            TNotifyUI msg = {};
            OnCloseClick(msg);
            return 1;
        }
        break;
    case WM_POWERBROADCAST:
    {
        const bool bInConf = InConference();
        ConfLogF(L"[CVideoWnd::HandleMessage]:休眠：message == WM_POWERBROADCAST\n");
        ConfLogF(L"[CVideoWnd::HandleMessage]:休眠前询问，当前会议状态:%s\n", bInConf ? L"是" : L"否");
        if (bInConf)
        {
            // Away mode does not exist on XP, so that system gets a set of flags without it.
            // ES_CONTINUOUS asks for the state to last until the next call that carries it; the
            // bare ES_CONTINUOUS outside a conference drops the request.
            const EXECUTION_STATE es = GetOsVersionType() == kOsVersionXp
                                           ? (ES_CONTINUOUS | ES_USER_PRESENT | ES_SYSTEM_REQUIRED)
                                           : (ES_CONTINUOUS | ES_AWAYMODE_REQUIRED | ES_SYSTEM_REQUIRED);
            const EXECUTION_STATE ret = ::SetThreadExecutionState(es);
            ConfLogF(L"[CVideoWnd::HandleMessage]:SetThreadExecutionState Ret = %d \n", static_cast<int>(ret));
            return BROADCAST_QUERY_DENY;
        }
        ::SetThreadExecutionState(ES_CONTINUOUS);
        break;
    }
    case WM_CLOSE:
        // Unlike SC_CLOSE, this goes on to the base class once the panel is out.
        DetachForClose(false);
        ShowMainView(0);
        break;
    case WM_KEYDOWN:
        // The high bit of GetKeyState means that the key is down. Unless a watched live view fills
        // the screen, Esc and Ctrl+W pass on to the base class.
        if ((wParam == VK_ESCAPE || (wParam == 'W' && (::GetKeyState(VK_CONTROL) & 0x8000))) &&
            CLiveState::IsWatching() && CLiveVideoWnd::HasInstance() && CLiveVideoWnd::Instance()->IsFullScreen())
        {
            CLiveVideoWnd::Instance()->ToggleFullScreen();
            return 1;
        }
        break;
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
