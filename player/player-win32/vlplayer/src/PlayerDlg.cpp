/*
 * Holds the two video panes and the progress bar inside the host's window and carries out the
 * commands that reach it. WM_COPYDATA records fill m_state, and the commands then act on it, so
 * addresses and headers must come before the command that opens them. User clicks, host orders and
 * stream events share one window message and one switch in OnCommand. When a programme is reopened
 * its position is saved first, and OnMainOpened seeks back to it. The panes are used without a
 * check in most methods, so Create must have succeeded before commands are handled.
 */
#include "PlayerDlg.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "PlayerProtocol.h"
#include "PlayerThreads.h"

using namespace LumoraCore;

namespace {
const UINT kPlayerSkin = 2314;
}  // namespace

CPlayerDlg& CPlayerDlg::Instance()
{
    // Allocated once and not deleted, so no destructor runs while the process shuts down and other
    // threads may still be at work.
    static CPlayerDlg* s_p = new CPlayerDlg();
    return *s_p;
}

CPlayerDlg::CPlayerDlg() : CAppWindow(STRINGorID(kPlayerSkin)) {}

LPCWSTR CPlayerDlg::GetWindowClassName() const { return L"CPlayerDlg"; }

CControlUI* CPlayerDlg::CreateControl(LPCWSTR pstrClass)
{
    // The layout names this class for the main pane; other names go to the base class.
    if (wcscmp(pstrClass, L"BigLiveVideoWnd") == 0)
        return new CLiveBigVideoWndUI;
    return CAppWindow::CreateControl(pstrClass);
}

void CPlayerDlg::Init()
{
    HICON hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
    m_pVideoContainer = m_PaintManager.FindControl(L"LiveVideoContainer");
    m_pMain = dynamic_cast<CLiveBigVideoWndUI*>(m_PaintManager.FindControl(L"BigLiveVideoWnd"));
    // Leaves the small pane without a window, which Create notices and takes as a failure.
    if (!m_pMain || !m_pMain->GetHWND())
        return;
    m_pMain->SetPlayerWnd(m_hWnd);
    // The progress bar lies over the panes; the timers show it for a programme only.
    if (m_progress.Create(m_hWnd, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0))
        m_progress.SetOwner(m_hWnd);
    m_pip.Create(m_pMain->GetHWND(), m_hWnd);
}

bool CPlayerDlg::Create(HWND hHost)
{
    if (!hHost || !::IsWindow(hHost))
        return false;
    // The host and the lock are set up before the window exists, because command handling uses
    // both.
    m_hHostWnd = hHost;
    ::GetWindowThreadProcessId(hHost, &m_dwHostPid);
    ::InitializeCriticalSection(&m_lockState);
    if (!CAppWindow::Create(nullptr, L"", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU, WS_EX_TOOLWINDOW))
        return false;
    // Init has run inside the base Create by now, so missing panes show here. Destroying the
    // window also posts the quit message through WM_DESTROY.
    if (!m_pMain || !m_pip.GetHWND())
    {
        ::DestroyWindow(m_hWnd);
        return false;
    }
    // A child of the host: its style says so, so the host's window moves and clips it.
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~(WS_POPUP | WS_BORDER)) | WS_CHILD);
    ::SetParent(m_hWnd, m_hHostWnd);
    // The panes are in place before the window is shown, and the host gets the handle only after
    // that, so its first command finds a complete player.
    PlacePanes();
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SendMessageW(m_hHostWnd, WM_PLAYER_COMMAND, PLAYER_NTF_HELLO, reinterpret_cast<LPARAM>(m_hWnd));
    StartHostWatch(m_hHostWnd);
    StartWorkingSetTrim();
    StartSingleInstance();
    return true;
}

bool CPlayerDlg::IsFromHost(HWND hFrom) const
{
    // Windows reuses handle values, so a matching handle is not enough: the window must still
    // belong to the process recorded in Create.
    if (hFrom != m_hHostWnd || !::IsWindow(hFrom))
        return false;
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hFrom, &dwPid);
    return dwPid == m_dwHostPid;
}

void CPlayerDlg::Trace(const wchar_t* pszKind, unsigned long long uCode, const std::wstring& value)
{
    // A protocol trace for the tests and the developer; nothing of a header line is written.
    const wchar_t* pszPath = _wgetenv(L"VLPLAYER_TRACE");
    if (!pszPath || !*pszPath)
        return;
    if (FILE* f = _wfopen(pszPath, L"a"))
    {
        fwprintf(f, L"%ls %llu %ls\n", pszKind, uCode, uCode == PLAYER_DATA_HEADERS ? L"-" : value.c_str());
        fclose(f);
    }
}

LRESULT CPlayerDlg::OnCopyData(HWND hFrom, const COPYDATASTRUCT* pData)
{
    if (!pData || !IsFromHost(hFrom))
        return 0;
    // The sender's buffer is valid only during this message, so the text is taken into a string of
    // its own.
    const std::wstring text = PlayerRecordText(*pData);
    if (m_state.TakeRecord(pData->dwData, text))
        Trace(L"record", pData->dwData, text);
    return 0;
}

// Waits until the host has handled the message; PostHost returns at once and is used where stream
// events are passed on.
void CPlayerDlg::SendHost(WPARAM wCode, LPARAM lParam)
{
    if (::IsWindow(m_hHostWnd))
        ::SendMessageW(m_hHostWnd, WM_PLAYER_COMMAND, wCode, lParam);
}

void CPlayerDlg::PostHost(WPARAM wCode, LPARAM lParam)
{
    if (::IsWindow(m_hHostWnd))
        ::PostMessageW(m_hHostWnd, WM_PLAYER_COMMAND, wCode, lParam);
}

// Sizes the main pane to the client area and puts the small one back in its corner, even after a
// drag: 1280 by 720 puts it at (1008, 512). It also applies m_bPipShown, so callers set that flag
// first.
void CPlayerDlg::PlacePanes()
{
    if (!m_pMain)
        return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    ::MoveWindow(m_pMain->GetHWND(), 0, 0, rc.right, rc.bottom, TRUE);
    // The small pane sits in the big one's bottom right corner and may be dragged anywhere inside it.
    m_pip.SetDragBounds(rc);
    ::MoveWindow(m_pip.GetHWND(), rc.right - CLivePipWnd::kWidth, rc.bottom - CLivePipWnd::kHeight, CLivePipWnd::kWidth,
               CLivePipWnd::kHeight, TRUE);
    ::ShowWindow(m_pip.GetHWND(), m_bPipShown && m_state.HasPip() ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CPlayerDlg::ApplyVolume()
{
    // Mute replaces the level sent to the panes but leaves nVolume alone, so the former volume
    // returns when mute ends.
    const int n = m_state.bMute ? -255 : m_state.nVolume;
    m_pMain->Pane().SetVolume(n);
    if (m_state.HasPip())
        m_pip.Pane().SetVolume(n);
}

void CPlayerDlg::OpenPlay()
{
    m_pMain->Pane().Open(m_state.MainPaneUrl(), m_state.headers);
    if (m_state.HasPip())
        ShowPip();
    else
    {
        // Without a second source the small pane is closed as well as hidden, or a stream from an
        // earlier play would go on.
        m_bPipShown = false;
        m_pip.Pane().Close();
        PlacePanes();
    }
    StartPopupConfirmer(m_hWnd);
}

void CPlayerDlg::ReopenMain()
{
    // The position must be read before Open replaces the stream. A live stream has no place to
    // return to, so nothing is saved for it.
    if (!m_state.bLive && m_pMain->Pane().IsOpen())
    {
        m_nSavedPosMs = m_pMain->Pane().Position();
        m_bReopenPending = true;
    }
    m_pMain->Pane().Open(m_state.MainPaneUrl(), m_state.headers);
}

void CPlayerDlg::ShowPip()
{
    if (!m_state.HasPip())
        return;
    // Set before PlacePanes, which reads it to decide whether the window is shown.
    m_bPipShown = true;
    PlacePanes();
    m_pip.Pane().Open(m_state.PipPaneUrl(), m_state.headers);
}

void CPlayerDlg::Swap()
{
    // The flag changes first because both panes then ask m_state for their address. The main pane
    // keeps its place in a programme through ReopenMain.
    m_state.bSwapped = !m_state.bSwapped;
    ReopenMain();
    ShowPip();
    SendHost(PLAYER_NTF_SWAPPED, m_state.bSwapped ? 1 : 0);
}

void CPlayerDlg::SavePosition()
{
    // Unlike ReopenMain this always overwrites the saved place, and for a live stream it clears
    // the pending return. It has to run before OpenMain, while the old stream still has a
    // position.
    m_nSavedPosMs = m_state.bLive ? 0 : m_pMain->Pane().Position();
    m_bReopenPending = !m_state.bLive;
}

void CPlayerDlg::OpenMain(const std::wstring& url)
{
    Trace(L"main", 0, url);
    m_pMain->Pane().Open(url, m_state.headers);
}

// bFromPip: the small pane was double-clicked, its source is enlarged.
void CPlayerDlg::ToggleFullScreen(bool bFromPip)
{
    if (bFromPip)
    {
        m_state.bSecondEnlarged = true;
        if (!m_state.bFullScreen)
        {
            SavePosition();
            OpenMain(m_state.PipPaneUrl());
        }
    }
    else if (m_state.bSecondEnlarged)
    {
        // The main pane still holds the enlarged second source, so its own source is opened again
        // before the screen changes.
        m_state.bSecondEnlarged = false;
        SavePosition();
        OpenMain(m_state.MainPaneUrl());
    }
    if (!m_state.bLive)
        m_bReopenPending = true;
    if (m_state.bFullScreen)
    {
        m_state.bFullScreen = false;
        LeaveFullScreen();
        // LeaveFullScreen has placed the panes with the small one still marked as hidden, so in
        // the two-pane mode they are placed once more with it shown.
        if (m_state.nShowMode == 1)
        {
            m_bPipShown = m_state.HasPip();
            PlacePanes();
        }
        return;
    }
    if (m_state.HasPip())
    {
        if (!m_state.bLive)
            m_pip.Pane().SetVolume(-255);
        // The flag goes down with the window, or a later PlacePanes would bring the small pane
        // back.
        m_bPipShown = false;
        ::ShowWindow(m_pip.GetHWND(), SW_HIDE);
    }
    m_state.bFullScreen = true;
    EnterFullScreen();
}

// The main pane's window alone takes the screen; the player window waits hidden in its host.
void CPlayerDlg::EnterFullScreen()
{
    // The order matters to Windows: when a child becomes top-level, WS_CHILD is exchanged for
    // WS_POPUP after SetParent.
    const HWND hMain = m_pMain->GetHWND();
    ::ShowWindow(m_hWnd, SW_HIDE);
    ::SetParent(hMain, nullptr);
    ::SetWindowLongPtrW(hMain, GWL_STYLE, (::GetWindowLongPtrW(hMain, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
    ::SetForegroundWindow(hMain);
    // The desktop window's rectangle covers the primary monitor.
    RECT rc = {};
    ::GetWindowRect(::GetDesktopWindow(), &rc);
    ::SetWindowPos(hMain, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    // The player window is hidden and would hide its children with it, so a programme's bar moves
    // to the main pane.
    if (!m_state.bLive && m_progress.GetHWND())
        ::SetParent(m_progress.GetHWND(), hMain);
}

void CPlayerDlg::LeaveFullScreen()
{
    // The reverse of EnterFullScreen: WS_CHILD has to be back before SetParent gives the pane a
    // parent again.
    const HWND hMain = m_pMain->GetHWND();
    ::SetWindowLongPtrW(hMain, GWL_STYLE, (::GetWindowLongPtrW(hMain, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    ::SetParent(hMain, m_hWnd);
    ::SetWindowPos(hMain, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::ShowWindow(hMain, SW_SHOW);
    // The pane still has the size of the screen, and this fits it to the player's client area.
    PlacePanes();
    ::InvalidateRect(hMain, nullptr, TRUE);
    if (!m_state.bLive && m_progress.GetHWND())
        ::SetParent(m_progress.GetHWND(), m_hWnd);
    // Sent last, so the host hears of it when the player is back in its window.
    SendHost(PLAYER_NTF_LEFT_FULLSCREEN, 0);
}

void CPlayerDlg::OnCommand(WPARAM wCode, LPARAM lParam)
{
    switch (wCode)
    {
    case PLAYER_CMD_OPEN_PLAY: OpenPlay(); break;
    case PLAYER_CMD_PIP_CLOSED:
        m_state.nShowMode = 3;
        m_bPipShown = false;
        PlacePanes();
        SendHost(PLAYER_NTF_PIP_CLOSED, m_state.bSwapped ? 1 : 0);
        break;
    case PLAYER_CMD_REOPEN_MAIN: ReopenMain(); break;
    case PLAYER_CMD_SHOW_PIP:
    case PLAYER_EVT_PIP_END: ShowPip(); break;
    case PLAYER_CMD_PIP_BY_LAYOUT:
        m_bPipShown = m_state.HasPip();
        PlacePanes();
        break;
    case PLAYER_CMD_SET_VOLUME:
        // Setting a volume also ends mute, otherwise the new level would not be heard.
        m_state.bMute = false;
        m_state.nVolume = PlayerVolumeOf(static_cast<long>(lParam));
        ApplyVolume();
        break;
    case PLAYER_CMD_SET_MUTE:
        m_state.bMute = lParam != 0;
        ApplyVolume();
        break;
    case PLAYER_CMD_SWAP: Swap(); break;
    case PLAYER_CMD_LAYOUT_MODE2:
    case PLAYER_CMD_LAYOUT_MODE3:
        // A non-zero lParam asks for both panes, zero for a single one.
        if (lParam)
        {
            m_state.nShowMode = 1;
            ShowPip();
        }
        else
        {
            // The one source left alone goes into the main pane.
            m_state.nShowMode = wCode == PLAYER_CMD_LAYOUT_MODE2 ? 2 : 3;
            const bool bSecond = wCode == PLAYER_CMD_LAYOUT_MODE2;
            // MODE2 opens mainUrl and MODE3 pipUrl, read directly rather than through MainPaneUrl.
            m_pMain->Pane().Open(bSecond ? m_state.mainUrl : m_state.pipUrl, m_state.headers);
            m_bPipShown = false;
            m_pip.Pane().Close();
            PlacePanes();
        }
        break;
    case PLAYER_CMD_TOGGLE_FULLSCREEN:
        // The panes' double-click, lParam 1 from the small one.
        ToggleFullScreen(lParam == 1);
        break;
    case PLAYER_CMD_FULLSCREEN:
        // The host asks only to leave: nothing while the player is not full screen.
        if (m_state.bFullScreen)
            ToggleFullScreen(lParam != 0);
        break;
    case PLAYER_CMD_FOREGROUND:
    {
        const HWND hTarget = reinterpret_cast<HWND>(lParam);
        // The handle comes from outside and its window may be gone by now.
        if (::IsWindow(hTarget))
            ::SetForegroundWindow(hTarget);
        break;
    }
    case PLAYER_EVT_MAIN_END: OnMainEnded(); break;
    case PLAYER_CMD_REOPEN_BOTH:
        ReopenMain();
        ShowPip();
        break;
    case PLAYER_CMD_PAUSE:
    case PLAYER_CMD_PLAY:
        // Acts only on a change, so a repeated pause or play does not reach the panes.
        if (m_state.bPaused != (wCode == PLAYER_CMD_PAUSE))
            SetPaused(wCode == PLAYER_CMD_PAUSE);
        break;
    case PLAYER_CMD_SEEK:
        ::EnterCriticalSection(&m_lockState);
        // Raised before the seek starts, so SampleProgress stops moving the slider until
        // PLAYER_EVT_SEEK_DONE comes. The target in lParam is in milliseconds and goes to both
        // panes, which keeps them together.
        m_bSeeking = true;
        ::LeaveCriticalSection(&m_lockState);
        m_pMain->Pane().Seek(static_cast<int>(lParam));
        if (m_state.HasPip())
            m_pip.Pane().Seek(static_cast<int>(lParam));
        m_nSeekTargetMs = static_cast<int>(lParam);
        break;
    case PLAYER_CMD_PROGRESS_OPTION:
        // Zero or a negative length is ignored and the former one stays.
        if (lParam > 0)
        {
            m_state.nTotalSeconds = static_cast<int>(lParam);
            m_progress.SetDuration(static_cast<unsigned int>(lParam));
        }
        break;
    case PLAYER_CMD_SET_OPTION: m_state.bLive = lParam != 0; break;
    case PLAYER_EVT_OPEN_FAILED: PostHost(PLAYER_NTF_STOPPED, 0); break;
    case PLAYER_EVT_OPENED: OnMainOpened(); break;
        break;
    case PLAYER_EVT_SEEK_DONE:
        ::EnterCriticalSection(&m_lockState);
        m_bSeeking = false;
        // Tells the next sample to compare its position with the seek target before showing it.
        m_bSeekDone = true;
        ::LeaveCriticalSection(&m_lockState);
        break;
    default:
        break;
    }
}

void CPlayerDlg::SetPaused(bool bPaused)
{
    ::EnterCriticalSection(&m_lockState);
    m_state.bPaused = bPaused;
    ::LeaveCriticalSection(&m_lockState);
    // The main pane is always included, the small one only when there is a second source.
    for (CPlayerPane* p : {&m_pMain->Pane(), &m_pip.Pane()})
        if (p == &m_pMain->Pane() || m_state.HasPip())
            bPaused ? p->Pause() : p->Play();
}

void CPlayerDlg::OnMainOpened()
{
    // Three cases: the first open, a reopen that must return to its place, and an open after the
    // programme ended. The timers start only in the first, so bLive has to be set before it.
    if (m_bFirstOpen)
    {
        m_bFirstOpen = false;
        if (!m_state.bEnded)
            PostHost(PLAYER_NTF_PLAYING, 0);
        if (!m_state.bLive)
        {
            ::SetTimer(m_hWnd, kBandTimer, 200, nullptr);
            ::SetTimer(m_hWnd, kProgressTimer, 500, nullptr);
        }
        m_state.bOpened = true;
    }
    else if (m_bReopenPending && !m_state.bEnded)
    {
        m_bReopenPending = false;
        // The streams opened anew play: a paused programme stays paused.
        if (m_state.bPaused)
            SetPaused(true);
        // Both streams go to the place saved from the main pane, so they stay together.
        m_pMain->Pane().Seek(m_nSavedPosMs);
        if (m_state.HasPip())
            m_pip.Pane().Seek(m_nSavedPosMs);
    }
    else if (m_state.bEnded)
    {
        // OnCommand drops a pause that changes nothing. Clearing the flag first lets the pause
        // sent by ClickPause reach the newly opened streams.
        m_state.bPaused = false;
        m_progress.ClickPause();
        m_state.bEnded = false;
    }
    // Applied after each open, as a reopened stream has to be given the current volume or mute
    // again.
    ApplyVolume();
}

void CPlayerDlg::OnMainEnded()
{
    // Only a programme that really reached its end: live streams never update the remaining time.
    if (m_progress.LeastRemaining() >= 3)
        return;
    ::PostMessageW(m_hWnd, WM_PLAYER_COMMAND, PLAYER_CMD_SEEK, 100);
    // The seek above is only posted, so it runs after this method, when the pause from ClickPause
    // is already done.
    m_progress.ShowPosition(0);
    // A second end event is ignored until an update comes within 3 seconds of the end again.
    m_progress.ResetLeastRemaining();
    m_progress.ClickPause();
    m_state.bEnded = true;
}

void CPlayerDlg::SampleProgress()
{
    if (!m_pMain->Pane().IsOpen() || m_bSeeking)
        return;
    const int p = m_pMain->Pane().Position();
    if (m_bSeekDone)
    {
        // Cleared before the check, so at most one sample is dropped per seek. With a target of
        // 600000 ms, 12000 is dropped while 601500 is shown as 601 seconds.
        m_bSeekDone = false;
        // The position has not caught up with the seek yet: this sample would show the old place.
        if (std::abs(p - m_nSeekTargetMs) > 2000)
            return;
    }
    // Position is in milliseconds and the bar counts whole seconds; a negative position counts as
    // the start.
    m_progress.Update(static_cast<unsigned int>(p < 0 ? 0 : p / 1000));
}

void CPlayerDlg::FollowCursorBand()
{
    if (m_state.bLive || !m_progress.GetHWND())
        return;
    RECT rcBand = {};
    // The cursor and the band must share one coordinate system: the screen's in full screen, the
    // player's client area otherwise.
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (m_state.bFullScreen)
        ::GetWindowRect(::GetDesktopWindow(), &rcBand);
    else
    {
        ::GetClientRect(m_hWnd, &rcBand);
        ::ScreenToClient(m_hWnd, &pt);
    }
    // Only the bottom strip counts: a height of 720 gives a band from 667 to 720.
    rcBand.top = rcBand.bottom - CPlayProgressDlg::kBandHeight;
    if (!::PtInRect(&rcBand, pt))
    {
        // This runs five times a second, so an already hidden bar is not hidden again.
        if (m_progress.IsShown())
            m_progress.Show(2, rcBand);
        return;
    }
    const HWND hFocus = ::GetFocus();
    if (!hFocus || (!m_progress.IsShown() && hFocus == m_hWnd) || m_state.bFullScreen || m_state.bSecondEnlarged)
    {
        // The bar is the player window's child: a full-screen band is put in its client coordinates.
        if (m_state.bFullScreen)
            ::MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&rcBand), 2);
        m_progress.Show(1, rcBand);
    }
}

LRESULT CPlayerDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_PLAYER_COMMAND:
        Trace(L"command", wParam, std::to_wstring(static_cast<long long>(lParam)));
        OnCommand(wParam, lParam);
        return 0;
    case WM_COPYDATA:
        return OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_SIZE:
    {
        // The base class lays out its controls first, so the places PlacePanes gives the panes are
        // the final ones.
        const LRESULT lRes = CAppWindow::HandleMessage(uMsg, wParam, lParam);
        PlacePanes();
        return lRes;
    }
    case WM_ACTIVATE:
        // Kept from the default handling, which would give this window the keyboard focus on
        // activation.
        return 0;
    case WM_TIMER:
        if (wParam == kProgressTimer)
            SampleProgress();
        else if (wParam == kBandTimer)
            FollowCursorBand();
        else
            break;
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits itself, so they are masked off before comparing. A close
        // command is swallowed, and the player ends when its window is destroyed.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            return 0;
        break;
    case WM_DESTROY:
    {
        // The streams are closed while the windows they draw into still exist, as children are
        // destroyed after this message. The main pane may be missing if Init did not find it.
        if (m_pMain)
            m_pMain->Pane().Close();
        m_pip.Pane().Close();
        const LRESULT lRes = CAppWindow::HandleMessage(uMsg, wParam, lParam);
        ::PostQuitMessage(0);
        return lRes;
    }
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
