/*
 * Wraps one ffplayer handle per pane: calls go down to the library, and its window messages come
 * back as codes posted to the player window. Attach must come before Open, which hands the stored
 * window to the library. The library's open event then fits the picture and starts playback, and
 * Close drops the handle; without a handle the playback calls do nothing. The main pane's control
 * passes its window messages through this pane first and handles the rest itself.
 */
#include "PlayerPane.h"

#include "PlayerProtocol.h"
#include "ffplayer.h"

namespace {

std::string Utf8(const std::wstring& text)
{
    // The length is given explicitly, so the count includes no terminating zero and the string
    // gets exactly the text's bytes; empty text gives an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}
}  // namespace

void CPlayerPane::Attach(HWND hWnd, HWND hPlayer, bool bPip)
{
    m_hWnd = hWnd;
    m_hPlayerWnd = hPlayer;
    m_bPip = bPip;
}

void CPlayerPane::Open(const std::wstring& url, const std::wstring& headers)
{
    // The pane keeps a single handle, so the old stream must be closed before player_open's result
    // replaces it.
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
    // Without a handle ll stays 0, so a closed pane reports position 0.
    return static_cast<int>(ll & 0xFFFFFFFF);
}

void CPlayerPane::FitVideo()
{
    if (!m_hPlayer)
        return;
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    // The small pane's picture stops 2 pixels above the bottom edge: a client height of 208 gives
    // 206.
    const int h = m_bPip ? rc.bottom - 2 : rc.bottom;
    player_setrect(m_hPlayer, 0, 0, 0, rc.right, h);
    player_setrect(m_hPlayer, 1, 0, 0, rc.right, h);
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
        // Posting does not wait for the player window, so the fitting and the start below go ahead
        // at once.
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

CLiveBigVideoWndUI::CLiveBigVideoWndUI() { SetWndColor(0xFF000000); }

LPCWSTR CLiveBigVideoWndUI::GetWindowClassName() const { return PLAYER_MAIN_PANE_CLASS; }

// Windows sends WM_LBUTTONDBLCLK only to classes with CS_DBLCLKS; the full-screen toggle below
// depends on it.
UINT CLiveBigVideoWndUI::GetClassStyle() const { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS; }

void CLiveBigVideoWndUI::SetPlayerWnd(HWND hPlayer)
{
    m_hPlayerWnd = hPlayer;
    // The control's window must exist by now, because the pane stores this handle for Open.
    m_pane.Attach(GetHWND(), hPlayer, false);
}

LRESULT CLiveBigVideoWndUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A size message still goes on to the base control after the picture is fitted, while a media
    // event ends here.
    if (m_pane.GetHWND() && m_pane.OnMediaMessage(uMsg, wParam))
        return uMsg == WM_SIZE ? CControlWndUI::HandleMessage(uMsg, wParam, lParam) : 0;
    switch (uMsg)
    {
    case WM_LBUTTONDBLCLK:
        ::PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_CMD_TOGGLE_FULLSCREEN, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so they are masked off before
        // comparing. Returning 0 keeps the screen saver and the monitor's power saving from
        // starting.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)
            return 0;
        break;
    case WM_POWERBROADCAST:
        // Only a suspend asked for while the stream plays is refused; every other notice is let through.
        if (wParam == PBT_APMQUERYSUSPEND && m_pane.IsStreamPlaying())
            return BROADCAST_QUERY_DENY;
        return TRUE;
    default:
        break;
    }
    return CControlWndUI::HandleMessage(uMsg, wParam, lParam);
}
