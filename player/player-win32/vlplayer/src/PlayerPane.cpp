#include "PlayerPane.h"

#include "PlayerProtocol.h"
#include "ffplayer.h"

namespace {
const wchar_t kPaneClass[] = L"BigLiveVideoWnd";

std::string Utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}
}  // namespace

bool CPlayerPane::Create(HWND hParent, HWND hPlayer)
{
    static bool s_bRegistered = false;
    if (!s_bRegistered)
    {
        WNDCLASSW wc = {};
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kPaneClass;
        s_bRegistered = RegisterClassW(&wc) != 0;
    }
    m_hPlayerWnd = hPlayer;
    m_bPip = false;
    m_hWnd = CreateWindowExW(0, kPaneClass, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, hParent,
                             nullptr, GetModuleHandleW(nullptr), this);
    return m_hWnd != nullptr;
}

void CPlayerPane::Attach(HWND hWnd, HWND hPlayer)
{
    m_hWnd = hWnd;
    m_hPlayerWnd = hPlayer;
    m_bPip = true;
}

void CPlayerPane::Destroy()
{
    Close();
    if (m_hWnd && !m_bPip)
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

void CPlayerPane::Open(const std::wstring& url, const std::wstring& headers)
{
    Close();
    TFfPlayerInit init = {};
    if (m_bPip)
        init.bSmallPane = 1;
    else
        init.nOpenTimeoutMs = 5000;
    m_hPlayer = player_open(Utf8(url).c_str(), Utf8(headers).c_str(), m_hWnd, &init);
    // An address the library refuses is a failed opening like any other.
    if (!m_hPlayer && !m_bPip)
        PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_EVT_OPEN_FAILED, 0);
}

void CPlayerPane::Close()
{
    if (m_hPlayer)
        player_close(m_hPlayer);
    m_hPlayer = nullptr;
    m_bStreamPlaying = false;
}

void CPlayerPane::Play()
{
    if (m_hPlayer)
        player_play(m_hPlayer);
}

void CPlayerPane::Pause()
{
    if (m_hPlayer)
        player_pause(m_hPlayer);
}

void CPlayerPane::Seek(int nMs)
{
    if (m_hPlayer)
        player_seek(m_hPlayer, static_cast<int64_t>(nMs), 1);
}

void CPlayerPane::SetVolume(int nVolume)
{
    if (!m_hPlayer)
        return;
    int32_t n = nVolume;
    player_setparam(m_hPlayer, FFPLAYER_PARAM_VOLUME, &n);
}

int CPlayerPane::Position() const
{
    int64_t ll = 0;
    if (m_hPlayer)
        player_getparam(m_hPlayer, FFPLAYER_PARAM_POSITION, &ll);
    return static_cast<int>(ll & 0xFFFFFFFF);
}

void CPlayerPane::FitVideo()
{
    if (!m_hPlayer)
        return;
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    const int h = m_bPip ? rc.bottom - 2 : rc.bottom;
    player_setrect(m_hPlayer, 0, 0, 0, rc.right, h);
    player_setrect(m_hPlayer, 1, 0, 0, rc.right, h);
}

LRESULT CALLBACK CPlayerPane::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NCCREATE)
        SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    CPlayerPane* p = reinterpret_cast<CPlayerPane*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (p && p->m_hWnd == hWnd)
        return p->HandleMessage(uMsg, wParam, lParam);
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

bool CPlayerPane::OnMediaMessage(UINT uMsg, WPARAM wParam)
{
    if (uMsg == WM_SIZE)
    {
        FitVideo();
        return true;
    }
    if (uMsg != WM_MEDIA_EVENT)
        return false;
    switch (static_cast<DWORD>(wParam))
    {
    case FFPLAYER_EVENT_OPEN:
        m_bStreamPlaying = true;
        if (!m_bPip)
            PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_EVT_OPENED, 0);
        FitVideo();
        Play();
        break;
    case FFPLAYER_EVENT_END:
        PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, m_bPip ? PLAYER_EVT_PIP_END : PLAYER_EVT_MAIN_END, 0);
        break;
    case FFPLAYER_EVENT_FAIL:
        if (!m_bPip)
            PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_EVT_OPEN_FAILED, 0);
        break;
    case FFPLAYER_EVENT_SEEK:
        if (!m_bPip)
            PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_EVT_SEEK_DONE, 0);
        break;
    default:
        break;
    }
    return true;
}

LRESULT CPlayerPane::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (OnMediaMessage(uMsg, wParam))
        return 0;
    switch (uMsg)
    {
    case WM_LBUTTONDBLCLK:
        PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_CMD_TOGGLE_FULLSCREEN, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)
            return 0;
        break;
    case WM_POWERBROADCAST:
        // Only a suspend asked for while the stream plays is refused; every other notice is let through.
        if (wParam == PBT_APMQUERYSUSPEND && m_bStreamPlaying)
            return BROADCAST_QUERY_DENY;
        return TRUE;
    default:
        break;
    }
    return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}
