/*
 * Hosts a player that runs as a separate process inside this control's window, and passes
 * settings, commands and state notes between the two. CreatePlayerProcess starts the player with
 * the host's window handle; the player's hello, checked by IsOwnPlayerWindow, gives m_hPlayerWnd,
 * and a posted hand-over then sends the stored settings and the play command. Later notes come in
 * through OnPlayerCommand, which passes playing, stopped and pane changes on to m_hNotifyWnd. A
 * wait thread reports the end of the process by a posted message.
 */
#include "live/LiveDlg.h"

#include <process.h>

#include <memory>

#include "PlayerProtocol.h"
#include "log/AppLog.h"

using namespace LumoraCore;

namespace {
// The host's own notes to itself: the hand-over after a hello, and the player process's end seen by the wait thread.
const WPARAM kHandOver = 32;
const UINT WM_LIVE_PLAYER_EXITED = WM_APP + 0x153;

struct TWait
{
    HWND hHost;
    DWORD dwPid;
};

CUIString Number(int n)
{
    CUIString str;
    str.Format(L"%d", n);
    return str;
}
}  // namespace

CLiveDlg& CLiveDlg::Instance()
{
    static CLiveDlg* s_p = new CLiveDlg();
    return *s_p;
}

LPCWSTR CLiveDlg::GetClass() const { return L"LiveDlg"; }
LPCWSTR CLiveDlg::GetWindowClassName() const { return L"LiveDlg"; }

bool CLiveDlg::CreatePlayerProcess()
{
    m_bPlaying = false;
    // The window of an earlier player is no one's to talk to now.
    m_hPlayerWnd = nullptr;
    CUIString strPath = m_strPlayerPath;
    if (strPath.IsEmpty())
    {
        wchar_t sz[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
        if (wchar_t* p = wcsrchr(sz, L'\\'))
            p[1] = L'\0';
        strPath = sz;
        strPath += L"vlplayer.exe";
    }
    CUIString strCmd;
    strCmd.Format(L" -h %d ", static_cast<int>(reinterpret_cast<INT_PTR>(GetHWND())));
    // CreateProcessW may write to its command line, so it gets a buffer of its own.
    std::unique_ptr<wchar_t[]> pCmd(new wchar_t[strCmd.GetLength() + 1]);
    wcscpy(pCmd.get(), strCmd);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(strPath, pCmd.get(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        CUIString strLine;
        strLine.Format(L"CLiveDlg::CreatePlayerProcess() 失败 -- %d", static_cast<int>(::GetLastError()));
        WriteLiveLog(strLine);
        return false;
    }
    // Lets go of an earlier player's handle without ending that player; TerminatePlayer does that.
    // The earlier wait thread still reports, but with a process id that OnPlayerExited no longer
    // accepts.
    if (m_hProcess)
        ::CloseHandle(m_hProcess);
    m_hProcess = pi.hProcess;
    m_dwPlayerPid = pi.dwProcessId;
    ::CloseHandle(pi.hThread);
    TWait* pWait = new TWait{GetHWND(), pi.dwProcessId};
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitThread, pWait, 0, nullptr));
    if (h)
        ::CloseHandle(h);
    else
        delete pWait;
    return true;
}

unsigned __stdcall CLiveDlg::WaitThread(void* p)
{
    std::unique_ptr<TWait> pWait(static_cast<TWait*>(p));
    // The thread opens its own handle, as m_hProcess may be closed while this one waits.
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, pWait->dwPid);
    if (!h)
        return 0;
    ::WaitForSingleObject(h, INFINITE);
    ::CloseHandle(h);
    // The playing flag belongs to the UI thread: the host window learns of the end there.
    ::PostMessageW(pWait->hHost, WM_LIVE_PLAYER_EXITED, pWait->dwPid, 0);
    return 0;
}

void CLiveDlg::OnPlayerExited(DWORD dwPid)
{
    // Only the end of the player this host started and still knows, seen by the system too.
    if (!m_hProcess || dwPid != m_dwPlayerPid || ::WaitForSingleObject(m_hProcess, 0) != WAIT_OBJECT_0)
        return;
    ::CloseHandle(m_hProcess);
    // Cleared before the notice is sent, so a handler that starts a new player does not have its
    // handle overwritten afterwards. A stop already told by PLAYER_NTF_STOPPED has cleared
    // m_bPlaying and is not told twice.
    m_hProcess = nullptr;
    if (m_bPlaying)
    {
        m_bPlaying = false;
        if (m_hNotifyWnd)
            ::SendMessageW(m_hNotifyWnd, WM_LIVE_PLAYER_STOPPED, 0, 0);
    }
}

void CLiveDlg::TerminatePlayer()
{
    if (!m_hProcess)
        return;
    m_bPlaying = false;
    m_hPlayerWnd = nullptr;
    ::TerminateProcess(m_hProcess, static_cast<UINT>(-1));
    ::CloseHandle(m_hProcess);
    // With no handle left, OnPlayerExited ignores the wait thread's message, so ending the player
    // here sends no WM_LIVE_PLAYER_STOPPED.
    m_hProcess = nullptr;
}

bool CLiveDlg::IsPlayerFullScreen() const
{
    if (!m_hProcess || !m_dwPlayerPid)
        return false;
    // With a null parent only top-level windows are searched, so a pane embedded in the host does
    // not count. The process id leaves out panes of other players.
    for (HWND h = ::FindWindowExW(nullptr, nullptr, PLAYER_MAIN_PANE_CLASS, nullptr); h;
         h = ::FindWindowExW(nullptr, h, PLAYER_MAIN_PANE_CLASS, nullptr))
    {
        DWORD dwPid = 0;
        ::GetWindowThreadProcessId(h, &dwPid);
        if (dwPid == m_dwPlayerPid && ::IsWindowVisible(h))
            return true;
    }
    return false;
}

void CLiveDlg::SetVolumeValue(int n)
{
    m_nVolume = n < 0 ? 0 : n > 100 ? 100 : n;
    // Setting a volume also lifts the mute: PostVolume(130) stores and posts 100 with m_bMuted
    // false.
    m_bMuted = false;
}

void CLiveDlg::SendRecord(ULONG_PTR uCode, const CUIString& strText)
{
    if (!m_hPlayerWnd || !::IsWindow(m_hPlayerWnd))
        return;
    const int nChars = strText.GetLength() < PLAYER_DATA_MAX_CHARS ? strText.GetLength() : PLAYER_DATA_MAX_CHARS;
    std::unique_ptr<wchar_t[]> pText(new wchar_t[nChars + 1]);
    wmemcpy(pText.get(), strText, nChars);
    pText[nChars] = L'\0';
    COPYDATASTRUCT cds = {};
    cds.dwData = uCode;
    // The size is in bytes and includes the ending null: "75" gives (2 + 1) * 2 = 6. Longer text
    // is cut at PLAYER_DATA_MAX_CHARS. The send waits for the player, so the buffer can go on
    // return.
    cds.cbData = static_cast<DWORD>((nChars + 1) * sizeof(wchar_t));
    cds.lpData = pText.get();
    ::SendMessageW(m_hPlayerWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(GetHWND()), reinterpret_cast<LPARAM>(&cds));
}

void CLiveDlg::PostCommand(WPARAM wCode, LPARAM lParam)
{
    if (m_hPlayerWnd)
        ::PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, wCode, lParam);
}

void CLiveDlg::SendMainUrl() { SendRecord(PLAYER_DATA_MAIN_URL, m_strMainUrl); }

void CLiveDlg::SendPipUrl()
{
    if (m_nSourceCount >= 2)
        SendRecord(PLAYER_DATA_PIP_URL, m_strPipUrl);
}

void CLiveDlg::SendHeaders() { SendRecord(PLAYER_DATA_HEADERS, m_strHeaders); }
void CLiveDlg::SendVolume() { SendRecord(PLAYER_DATA_VOLUME, Number(m_nVolume)); }
void CLiveDlg::SendMute() { SendRecord(PLAYER_DATA_MUTE, m_bMuted ? L"1" : L"0"); }

void CLiveDlg::SetLiveSource()
{
    CUIString strLine;
    strLine.Format(L"CLiveDlg::SetLiveSource() ---%d", m_nSourceCount);
    WriteLiveLog(strLine);
    SendRecord(PLAYER_DATA_LAYOUT, Number(m_nSourceCount));
}

void CLiveDlg::SendLiveFlag()
{
    if (m_hPlayerWnd)
        ::SendMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_CMD_SET_OPTION, m_bLive ? 1 : 0);
}

void CLiveDlg::SendTotalTime()
{
    if (m_hPlayerWnd)
        ::SendMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_CMD_PROGRESS_OPTION, m_nTotalTime);
}

void CLiveDlg::PostVolume(int n)
{
    SetVolumeValue(n);
    PostCommand(PLAYER_CMD_SET_VOLUME, m_nVolume);
}

void CLiveDlg::PostMute(bool b)
{
    m_bMuted = b;
    PostCommand(PLAYER_CMD_SET_MUTE, b ? 1 : 0);
}

void CLiveDlg::PostReopenMain() { PostCommand(PLAYER_CMD_REOPEN_MAIN, 0); }

void CLiveDlg::PostShowPip()
{
    if (m_nSourceCount >= 2)
        PostCommand(PLAYER_CMD_SHOW_PIP, 0);
}

void CLiveDlg::PostPipByLayout() { PostCommand(PLAYER_CMD_PIP_BY_LAYOUT, 0); }
void CLiveDlg::PostFullScreen() { PostCommand(PLAYER_CMD_FULLSCREEN, 0); }
void CLiveDlg::PostMultiPic() { PostCommand(PLAYER_CMD_IDLE, 0); }
void CLiveDlg::PostSourceTwoShown(bool b) { PostCommand(PLAYER_CMD_LAYOUT_MODE2, b ? 1 : 0); }
void CLiveDlg::PostSourceOneShown(bool b) { PostCommand(PLAYER_CMD_LAYOUT_MODE3, b ? 1 : 0); }

// The settings are sent, each handled before the next goes, and only the play command is posted,
// last, so it cannot overtake them. The mute goes only when it is on, the total time only for
// programmes.
void CLiveDlg::HandSettingsOver()
{
    SendVolume();
    if (m_bMuted)
        SendMute();
    SendHeaders();
    SetLiveSource();
    SendMainUrl();
    SendPipUrl();
    SendLiveFlag();
    if (!m_bLive)
        SendTotalTime();
    PostCommand(PLAYER_CMD_OPEN_PLAY, 0);
}

// Called on the hello as well as on each layout, as either can come first. The origin is 0, 0
// because the player's window is a child of the host.
void CLiveDlg::SizePlayer()
{
    if (!m_hPlayerWnd || !GetHWND())
        return;
    RECT rc = {};
    ::GetClientRect(GetHWND(), &rc);
    ::MoveWindow(m_hPlayerWnd, 0, 0, rc.right - rc.left, rc.bottom - rc.top, FALSE);
}

void CLiveDlg::SetPos(RECT rc)
{
    Invalidate();
    CControlWndUI::SetPos(rc);
    Invalidate();
    SizePlayer();
}

bool CLiveDlg::IsOwnPlayerWindow(HWND hWnd) const
{
    // WAIT_TIMEOUT means the process is still running. The window must belong to that process and
    // already be a child of the host, so the player has to attach its window before its hello.
    if (!hWnd || !::IsWindow(hWnd) || !m_hProcess || ::WaitForSingleObject(m_hProcess, 0) != WAIT_TIMEOUT)
        return false;
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    return dwPid == m_dwPlayerPid && ::GetParent(hWnd) == GetHWND();
}

void CLiveDlg::TakeForeground(bool bFocusPlayer)
{
    HWND hFore = ::GetForegroundWindow();
    const DWORD dwForeThread = hFore ? ::GetWindowThreadProcessId(hFore, nullptr) : 0;
    const DWORD dwOwnThread = ::GetCurrentThreadId();
    // Windows limits who may take the foreground; sharing input with the foreground thread helps
    // the call below succeed. It must be undone at the end, or the two threads keep one input
    // state.
    const bool bAttached = dwForeThread && dwForeThread != dwOwnThread &&
                           ::AttachThreadInput(dwForeThread, dwOwnThread, TRUE);
    HWND hTop = ::GetAncestor(GetHWND(), GA_ROOT);
    ::SetForegroundWindow(hTop ? hTop : GetHWND());
    SetFocus();
    if (bFocusPlayer && m_hPlayerWnd)
        ::SetFocus(m_hPlayerWnd);
    if (bAttached)
        ::AttachThreadInput(dwForeThread, dwOwnThread, FALSE);
}

LRESULT CLiveDlg::OnPlayerCommand(WPARAM wCode, LPARAM lParam)
{
    switch (wCode)
    {
    case PLAYER_NTF_HELLO:
    {
        HWND hPlayer = reinterpret_cast<HWND>(lParam);
        if (!IsOwnPlayerWindow(hPlayer))
        {
            WriteLiveLog(L"CLiveDlg: a hello from a window that is not the player's was refused");
            return 0;
        }
        // Stored first because SizePlayer needs it. The hand-over is posted, so the hello returns
        // before the settings go to the player.
        m_hPlayerWnd = hPlayer;
        SizePlayer();
        ::PostMessageW(GetHWND(), WM_PLAYER_COMMAND, kHandOver, 0);
        return 0;
    }
    // Shares its message with the PLAYER_NTF codes, so its value must differ from theirs. The
    // window is checked again because the player may have ended since the hello.
    case kHandOver:
        // Only after a hello this host took.
        if (m_hPlayerWnd && IsOwnPlayerWindow(m_hPlayerWnd))
            HandSettingsOver();
        return 0;
    case PLAYER_NTF_ACTIVATE:
        TakeForeground(true);
        return 0;
    case PLAYER_NTF_PLAYING:
        // Repeated notes are passed on once until a stop, and one that arrives after the process
        // handle is gone is dropped.
        if (!m_bPlaying && m_hProcess)
        {
            m_bPlaying = true;
            if (m_hNotifyWnd)
                ::PostMessageW(m_hNotifyWnd, WM_LIVE_PLAYER_PLAYING, 0, 0);
        }
        return 0;
    case PLAYER_NTF_STOPPED:
        m_bPlaying = false;
        if (m_hNotifyWnd)
            ::PostMessageW(m_hNotifyWnd, WM_LIVE_PLAYER_STOPPED, 0, 0);
        return 0;
    case PLAYER_NTF_PIP_CLOSED:
    case PLAYER_NTF_SWAPPED:
        if ((lParam == 0 || lParam == 1) && m_hNotifyWnd)
            ::PostMessageW(m_hNotifyWnd, wCode == PLAYER_NTF_SWAPPED ? WM_LIVE_PANES_SWAPPED : WM_LIVE_PIP_CLOSED, 0,
                         lParam);
        return 0;
    case PLAYER_NTF_LEFT_FULLSCREEN:
        TakeForeground(false);
        return 0;
    default:
        return 0;
    }
}

LRESULT CLiveDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_PLAYER_COMMAND:
        return OnPlayerCommand(wParam, lParam);
    case WM_LIVE_PLAYER_EXITED:
        OnPlayerExited(static_cast<DWORD>(wParam));
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps = {};
        HDC hdc = ::BeginPaint(GetHWND(), &ps);
        const DWORD dw = GetAdjustColor(0xFFFFFFFF);
        // The colour holds red in bits 16 to 23 while a COLORREF has it lowest, so 0xFFFF8000
        // becomes RGB(255, 128, 0).
        HBRUSH hBrush = ::CreateSolidBrush(RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF));
        ::FillRect(hdc, &ps.rcPaint, hBrush);
        ::DeleteObject(hBrush);
        ::EndPaint(GetHWND(), &ps);
        return 0;
    }
    case WM_NCPAINT:
        return 0;
    // Both end here, so the base class sees neither.
    case WM_TIMER:
    case WM_COPYDATA:
        return 0;
    default:
        return CControlWndUI::HandleMessage(uMsg, wParam, lParam);
    }
}
