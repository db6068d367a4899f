// Instances of the library against the simulated recording server's streams, served in this process: two
// panes of a two-source room show their sources' colours and exchange them when reopened the other way round;
// a programme plays from a position and ends; a refused stream fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZqvMtMediaTypes.h"
#include "ZqvSim.h"
#include "ZqvSimMedia.h"
#include "ZqvSimVrs.h"
#include "ffplayer.h"

namespace {

const char kToken[] = "sso-pixels-1";
// The cookie's value has to equal kToken, which SetUpTestSuite writes into the simulated server's
// world; the last test sends a different one and expects a refusal.
const char kHeaders[] = "User-Agent: Velmora Live\r\nCookie: SSO_COOKIE_KEY=sso-pixels-1";

// Derives a loopback address from the process id, so test processes running side by side usually
// get different ones. The remainder plus 1 keeps both bytes within 1 to 250: process id 4660 gives
// 4660 >> 8 = 18, so 19, and 4660 % 250 = 160, so 161.
std::string ServiceAddress()
{
    char sz[32];
    snprintf(sz, sizeof(sz), "127.54.%u.%u", (GetCurrentProcessId() >> 8) % 250 + 1, GetCurrentProcessId() % 250 + 1);
    return sz;
}

// Lets the window procedure, a plain function, reach the running test's event list. SetUp sets it
// and TearDown clears it, so events outside a test are dropped.
std::vector<DWORD>* g_pEvents = nullptr;

LRESULT CALLBACK PaneProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_MEDIA_EVENT && g_pEvents)
        g_pEvents->push_back(static_cast<DWORD>(w));
    if (m == WM_PAINT)
    {
        // The library draws the frames; the pane only validates.
        PAINTSTRUCT ps;
        // Without this pair the window would stay invalid, WM_PAINT would keep coming and the
        // inner loop of Pump would not run dry.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class PlayerPixels : public ::testing::Test
{
protected:
    // Runs once for all tests of the fixture: it writes a world with a live room of two sources
    // and a two-second programme, then loads it into the simulation. The room and programme
    // numbers, 21 and 41, return in the stream paths the tests open.
    static void SetUpTestSuite()
    {
        wchar_t szDir[MAX_PATH];
        GetTempPathW(MAX_PATH, szDir);
        s_world = std::wstring(szDir) + L"player_pixels_world.json";
        const std::string world =
            "{\"vrs\": {\"address\": \"" + ServiceAddress() + "\", \"port\": 8090, \"token\": \"" + kToken +
            "\", \"liveRooms\": [{\"name\": \"Hall\", \"room\": 21, \"sources\": [{\"name\": \"Stage\", "
            "\"number\": \"7001\"}, {\"name\": \"Slides\", \"number\": \"7011\"}]}],"
            "\"vodRooms\": [{\"name\": \"Short\", \"vod\": 41, \"totalTime\": 2, \"sources\": [{\"name\": "
            "\"Short\", \"number\": \"7041\"}]}]}}";
        FILE* f = _wfopen(s_world.c_str(), L"wb");
        ASSERT_NE(nullptr, f);
        fwrite(world.data(), 1, world.size(), f);
        fclose(f);
        ASSERT_EQ(1, ZqvSim_LoadWorld(s_world.c_str()));
        TVrsSvrCfg t = {};
        t.dwEnable = 1;
        strcpy(t.achAccount, "demo1");
        ZqvSimMedia_OnCommand("ZqvMt_CFGSetVRSCfgCmd", 0, &t, sizeof(t));
        ZqvSim_WaitIdle(5000);
    }
    static void TearDownTestSuite()
    {
        ZqvSim_Reset();
        DeleteFileW(s_world.c_str());
    }
    void SetUp() override
    {
        g_pEvents = &m_events;
        // The class gets no background brush, so BeginPaint does not erase a frame the library has
        // drawn.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PaneProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FfPlayerTestPane";
        // From the second test on this fails because the class already exists; the windows are
        // then created from the first registration, so the result is not checked.
        RegisterClassW(&wc);
        // The panes are topmost and lie side by side, 0 to 320 and 340 to 500, because PaneColour
        // reads the pixels from the window on the screen, where an overlap would spoil them.
        m_hMain = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"main", WS_POPUP | WS_VISIBLE, 0, 0, 320, 180,
                                  nullptr, nullptr, wc.hInstance, nullptr);
        m_hPip = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"pip", WS_POPUP | WS_VISIBLE, 340, 0, 160, 90,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(m_hMain && m_hPip);
    }
    // The players are closed before the windows they draw into are destroyed. The list also covers
    // a test that an ASSERT left early.
    void TearDown() override
    {
        for (void* p : m_players)
            player_close(p);
        DestroyWindow(m_hMain);
        DestroyWindow(m_hPip);
        g_pEvents = nullptr;
    }
    static std::string Url(const char* pszPath) { return "http://" + ServiceAddress() + ":8090" + pszPath; }
    void* Open(const char* pszPath, HWND hWnd, const char* pszHeaders = kHeaders)
    {
        TFfPlayerInit init = {};
        // The refusals come as answers, never as a time-out: the wait may be long.
        init.nOpenTimeoutMs = static_cast<int32_t>(kEventMs);
        init.bSmallPane = hWnd == m_hPip;
        void* p = player_open(Url(pszPath).c_str(), pszHeaders, hWnd, &init);
        if (p)
            m_players.push_back(p);
        return p;
    }
    // Takes the handle off the list as well, because player_close frees the instance and TearDown
    // would otherwise close it a second time.
    void Close(void* p)
    {
        player_close(p);
        for (size_t i = 0; i < m_players.size(); ++i)
            if (m_players[i] == p)
                m_players.erase(m_players.begin() + static_cast<long>(i));
    }
    // Posted events reach PaneProc only while this thread dispatches messages, so a test has to
    // wait here and not in a bare Sleep. PaneProc runs on the same thread, which is why m_events
    // needs no lock.
    void Pump(DWORD dwMs)
    {
        const DWORD dwEnd = GetTickCount() + dwMs;
        // The signed difference keeps the comparison right when the tick count wraps during the
        // wait.
        while (static_cast<int>(dwEnd - GetTickCount()) > 0)
        {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(10);
        }
    }
    // An event comes as soon as the player has it; on two loaded cores an
    // open of the simulated stream took more than five seconds.
    static const DWORD kEventMs = 30000;
    // Counts the events since the list was last empty, not since the call: after one failure, a
    // wait for the second asks for 2. The count is checked before the time, so an event already
    // received succeeds without pumping.
    bool WaitEvent(DWORD dwCode, size_t nCount, DWORD dwMs)
    {
        const DWORD dwEnd = GetTickCount() + dwMs;
        for (;;)
        {
            size_t n = 0;
            for (DWORD d : m_events)
                n += d == dwCode;
            if (n >= nCount)
                return true;
            if (static_cast<int>(dwEnd - GetTickCount()) <= 0)
                return false;
            Pump(20);
        }
    }
    // The pane's colour a little above its middle, away from the text.
    static COLORREF PaneColour(HWND h)
    {
        RECT rc;
        GetClientRect(h, &rc);
        HDC hdc = GetDC(h);
        // In the 320 by 180 pane this is the point (160, 60), while the text starts at 180 - 28 =
        // 152; in the 160 by 90 pane it is (80, 30) against 62.
        const COLORREF c = GetPixel(hdc, rc.right / 2, rc.bottom / 3);
        ReleaseDC(h, hdc);
        return c;
    }
    // Writes the pane as a 24-bit bitmap file, and only when the environment variable names a
    // folder; otherwise the tests leave no pictures.
    static void SavePicture(HWND h, const char* pszName)
    {
        const char* pszDir = getenv("VELMORA_TEST_OUT");
        if (!pszDir || !*pszDir)
            return;
        RECT rc;
        GetClientRect(h, &rc);
        HDC hdc = GetDC(h);
        HDC hMem = CreateCompatibleDC(hdc);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = rc.right;
        bi.bmiHeader.biHeight = rc.bottom;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        void* pBits = nullptr;
        HBITMAP hBmp = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        HGDIOBJ hOld = SelectObject(hMem, hBmp);
        BitBlt(hMem, 0, 0, rc.right, rc.bottom, hdc, 0, 0, SRCCOPY);
        // The bitmap has to be out of the device context before DeleteObject can free it; its
        // pixels stay readable through pBits until then.
        SelectObject(hMem, hOld);
        // Bitmap rows are padded to a multiple of four bytes: a width of 161 needs 483 and takes
        // 484, a width of 320 takes exactly 960.
        const DWORD dwStride = (static_cast<DWORD>(rc.right) * 3 + 3) & ~3u;
        const DWORD dwBytes = dwStride * static_cast<DWORD>(rc.bottom);
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
        fh.bfSize = fh.bfOffBits + dwBytes;
        const std::string path = std::string(pszDir) + "\\" + pszName;
        if (FILE* f = fopen(path.c_str(), "wb"))
        {
            fwrite(&fh, sizeof(fh), 1, f);
            fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f);
            fwrite(pBits, 1, dwBytes, f);
            fclose(f);
        }
        DeleteObject(hBmp);
        DeleteDC(hMem);
        ReleaseDC(h, hdc);
    }

    static std::wstring s_world;
    HWND m_hMain = nullptr;
    HWND m_hPip = nullptr;
    std::vector<void*> m_players;
    // GoogleTest builds a new fixture object for each test, so the list starts empty every time.
    std::vector<DWORD> m_events;
};
std::wstring PlayerPixels::s_world;

TEST_F(PlayerPixels, TwoSourcesShowTheirColoursAndExchangeThemWhenSwapped)
{
    const COLORREF first = ZqvSimMedia_ColourOf("7001"), second = ZqvSimMedia_ColourOf("7011");
    ASSERT_NE(first, second);
    const char kFirst[] = "/vrs/hls/L21/0/1280_720.m3u8", kSecond[] = "/vrs/hls/L21/1/1280_720.m3u8";
    void* pMain = Open(kSecond, m_hMain);
    void* pPip = Open(kFirst, m_hPip);
    ASSERT_TRUE(pMain && pPip);
    ASSERT_TRUE(WaitEvent(FFPLAYER_EVENT_OPEN, 2, kEventMs));
    // OPEN is posted once the answer's head is read, before the first frame is drawn, so the
    // colours need this extra time to appear.
    Pump(400);
    EXPECT_EQ(second, PaneColour(m_hMain)) << "the main pane shows the second source";
    EXPECT_EQ(first, PaneColour(m_hPip));
    SavePicture(m_hMain, "main.bmp");
    SavePicture(m_hPip, "pip.bmp");
    int64_t llPos = 0;
    player_getparam(pMain, FFPLAYER_PARAM_POSITION, &llPos);
    EXPECT_GT(llPos, 0) << "a live room's frames count from its start";

    // Swapped: each pane opens the other source.
    Close(pMain);
    Close(pPip);
    // Without this the two OPEN events of the first round would satisfy the next wait at once.
    m_events.clear();
    pMain = Open(kFirst, m_hMain);
    pPip = Open(kSecond, m_hPip);
    ASSERT_TRUE(WaitEvent(FFPLAYER_EVENT_OPEN, 2, kEventMs));
    Pump(400);
    EXPECT_EQ(first, PaneColour(m_hMain));
    EXPECT_EQ(second, PaneColour(m_hPip));
}

TEST_F(PlayerPixels, AProgrammePlaysFromItsPositionPausesSeeksAndEnds)
{
    void* p = Open("/vrs/hls/V41/0/1280_720.m3u8", m_hMain);
    ASSERT_NE(nullptr, p);
    ASSERT_TRUE(WaitEvent(FFPLAYER_EVENT_OPEN, 1, kEventMs));
    int32_t nVolume = -40;
    player_setparam(p, FFPLAYER_PARAM_VOLUME, &nVolume);
    // Overwritten so that the -40 checked below can only come from the instance.
    nVolume = 0;
    player_getparam(p, FFPLAYER_PARAM_VOLUME, &nVolume);
    EXPECT_EQ(-40, nVolume);
    Pump(300);
    player_pause(p);
    // Gives the worker time to finish a frame it was reading when the pause came; only then is the
    // position expected to stand still.
    Pump(100);
    int64_t llPaused = 0, llLater = 0;
    player_getparam(p, FFPLAYER_PARAM_POSITION, &llPaused);
    Pump(300);
    player_getparam(p, FFPLAYER_PARAM_POSITION, &llLater);
    EXPECT_EQ(llPaused, llLater) << "a paused instance does not move on";
    // The seek is given while paused: the worker takes it before it looks at the pause flag. The
    // position is set to 1500 before the new connection is made, so it cannot read lower after
    // SEEK.
    player_seek(p, 1500, 1);
    player_play(p);
    ASSERT_TRUE(WaitEvent(FFPLAYER_EVENT_SEEK, 1, kEventMs));
    Pump(100);
    player_getparam(p, FFPLAYER_PARAM_POSITION, &llLater);
    EXPECT_GE(llLater, 1500);
    // Two seconds long: the end comes half a second after the seek.
    EXPECT_TRUE(WaitEvent(FFPLAYER_EVENT_END, 1, kEventMs));
    // Nothing is drawn after the end, so the last frame is still in the pane.
    EXPECT_EQ(ZqvSimMedia_ColourOf("7041"), PaneColour(m_hMain));
}

// Both addresses are well formed, so player_open returns an instance and the refusal arrives as an
// event. The last two calls fail at once, for the scheme and for the missing window, and return
// null.
TEST_F(PlayerPixels, ARefusedOrUnknownStreamFails)
{
    ASSERT_NE(nullptr, Open("/vrs/hls/L21/0/1280_720.m3u8", m_hMain, "Cookie: SSO_COOKIE_KEY=someone-else"));
    EXPECT_TRUE(WaitEvent(FFPLAYER_EVENT_FAIL, 1, kEventMs));
    ASSERT_NE(nullptr, Open("/vrs/hls/L99/0/1280_720.m3u8", m_hPip));
    EXPECT_TRUE(WaitEvent(FFPLAYER_EVENT_FAIL, 2, kEventMs));
    EXPECT_EQ(0u, std::count(m_events.begin(), m_events.end(), FFPLAYER_EVENT_OPEN));
    TFfPlayerInit init = {};
    EXPECT_EQ(nullptr, player_open("https://127.0.0.1/a", "", m_hMain, &init));
    EXPECT_EQ(nullptr, player_open("http://127.0.0.1/a", "", nullptr, &init));
}

}  // namespace
