// The player's own windows in this process: the picture-in-picture pane with its
// button bar and the progress bar of a programme with its time tip. Each reports
// to a stand-in player window that keeps the commands it gets.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ControlWndUI.h"
#include "ITranslator.h"
#include "LabelUI.h"
#include "LivePipWnd.h"
#include "PaintManagerUI.h"
#include "PlayProgressDlg.h"
#include "PlayerProtocol.h"
#include "SliderUI.h"

using namespace LumoraCore;

// These are plain calculations and need no window, so they run outside the fixture.
TEST(PlayerTimes, TextsHoverTimesAndSeekTargets)
{
    EXPECT_EQ(L"00:00:00", PlayerTimeText(0));
    EXPECT_EQ(L"00:10:00", PlayerTimeText(600));
    EXPECT_EQ(L"01:01:01", PlayerTimeText(3661));
    EXPECT_EQ(L"100:00:00", PlayerTimeText(360000));

    const struct
    {
        int x;
        unsigned int uSeconds;
    } hovers[] = {{50, 0}, {100, 0}, {150, 300}, {200, 600}, {260, 600}};
    // The slider spans x = 100 to 200 on a 600-second programme. 150 is halfway and gives 300; 50
    // and 260 lie outside and are held at 0 and 600.
    for (const auto& h : hovers)
    {
        SCOPED_TRACE(h.x);
        EXPECT_EQ(h.uSeconds, PlayerHoverSeconds(h.x, 100, 200, 600));
    }
    EXPECT_EQ(0u, PlayerHoverSeconds(150, 200, 200, 600)) << "a slider without width";

    // Value 50 of 100 on 600 seconds is 300 seconds, or 300,000 ms. A slider maximum of 0 must
    // give 0 instead of a division by zero.
    EXPECT_EQ(300000u, PlayerSeekTargetMs(50, 100, 600));
    EXPECT_EQ(0u, PlayerSeekTargetMs(0, 100, 600));
    EXPECT_EQ(0u, PlayerSeekTargetMs(50, 0, 600));
    // Ten hours end beyond a 32-bit product of value, seconds and 1000 (100 * 36000 * 1000).
    EXPECT_EQ(36000000u, PlayerSeekTargetMs(100, 100, 36000));
}

namespace {

std::vector<std::pair<WPARAM, LPARAM>> g_commands;

LRESULT CALLBACK PlayerStandIn(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PLAYER_COMMAND)
    {
        // Both parameters are kept because lParam carries meaning too: the full-screen toggle has
        // 1 from the small pane, and a seek has its target time.
        g_commands.emplace_back(w, l);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// Handles waiting messages in five rounds with 20 ms pauses, about 100 ms in all. A single pass
// would miss timers and posted messages that fall due a little later.
void Pump()
{
    MSG msg;
    for (int i = 0; i < 5; ++i)
    {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

// Searches the whole list, so neither order nor repeats matter. A command stays in it until the
// next test, so a match may stem from an earlier step of the same test.
bool Got(WPARAM wCode, LPARAM lParam)
{
    for (const auto& c : g_commands)
        if (c.first == wCode && c.second == lParam)
            return true;
    return false;
}

// A press and release at the middle of a control, as the pointer gives them.
void Click(HWND hWnd, CControlUI* p)
{
    // A fatal assertion leaves only this helper; the calling test goes on after the failure is
    // recorded.
    ASSERT_NE(nullptr, p);
    const RECT rc = p->GetPos();
    // The point is sent in client coordinates of hWnd, so hWnd must be the window that holds the
    // control: a button on the small pane's bar needs the bar's window, not the pane's.
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, at);
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hWnd, WM_LBUTTONUP, 0, at);
    Pump();
}

// Saves a window's picture when VELMORA_TEST_OUT names a folder.
void Save(HWND hWnd, const wchar_t* pszName)
{
    const wchar_t* pszOut = _wgetenv(L"VELMORA_TEST_OUT");
    if (!pszOut || !*pszOut)
        return;
    RECT rc;
    GetWindowRect(hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // The picture is copied from the screen, so the window must be visible, and anything covering
    // it is copied too.
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    // A positive height makes the rows run bottom-up, the order a BMP file normally uses, so the
    // bits can be written out unchanged.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    BitBlt(hMem, 0, 0, w, h, hScreen, rc.left, rc.top, SRCCOPY);
    // GDI may batch its drawing; the copy has to be finished before the bits are read through
    // pBits.
    GdiFlush();
    // BMP rows are padded to a multiple of 4 bytes: a width of 106 needs 318 bytes and takes 320.
    const DWORD cbRow = static_cast<DWORD>((w * 3 + 3) & ~3);
    BITMAPFILEHEADER fh = {0x4D42, static_cast<DWORD>(sizeof(fh) + sizeof(bi.bmiHeader) + cbRow * h), 0, 0,
                           static_cast<DWORD>(sizeof(fh) + sizeof(bi.bmiHeader))};
    if (FILE* f = _wfopen((std::wstring(pszOut) + L"\\" + pszName + L".bmp").c_str(), L"wb"))
    {
        fwrite(&fh, sizeof(fh), 1, f);
        fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f);
        fwrite(pBits, cbRow, static_cast<size_t>(h), f);
        fclose(f);
    }
    // A bitmap must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(hMem, hOld);
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
}

class PlayerWindows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::wstring bin = std::wstring(VELMORA_BIN_DIR) + L"\\";
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath(bin.c_str());
        if (ITranslator* pLang = GetLanPtr())
        {
            pLang->Init((bin + L"i18n\\").c_str(), L"chinese");
            // The tests compare tool tips with English text, so the language is fixed here
            // whatever the machine uses.
            pLang->SetLanguage(L"english");
        }
        s_hResource = LoadLibraryExW((bin + L"ovraresource.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        CPaintManagerUI::SetResourceDll(s_hResource);
        // The index beside the programs: this test program is not in their folder.
        CPaintManagerUI::SetResourceIndexFileName((bin + L"res\\resource.ini").c_str());
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlayerStandIn;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = L"PlayerStandIn";
        RegisterClassW(&wc);
    }

    void SetUp() override
    {
        // The library is loaded once in the suite's setup, but its absence is reported here, so
        // each test fails with the reason instead of running without its layouts.
        ASSERT_NE(nullptr, s_hResource) << "no ovraresource.dll in the program folder";
        g_commands.clear();
        // A popup without a frame has a client area as large as the window, here 800 x 450.
        // WS_CLIPCHILDREN keeps its black background from being painted over the child windows.
        m_hPlayer = CreateWindowExW(0, L"PlayerStandIn", L"player", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                                    800, 450, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_hPlayer);
    }

    void TearDown() override { DestroyWindow(m_hPlayer); }

    static HMODULE s_hResource;
    HWND m_hPlayer = nullptr;
};

HMODULE PlayerWindows::s_hResource = nullptr;

}  // namespace

// The window's icon 101 is the program's own resource, at both sizes it sets.
TEST(PlayerProgram, CarriesItsWindowIcon)
{
    const std::wstring exe = std::wstring(VELMORA_BIN_DIR) + L"\\vlplayer.exe";
    // Mapped as data, the program's resources can be read without running any of its code.
    HMODULE h = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, h);
    EXPECT_NE(nullptr, LoadIconW(h, MAKEINTRESOURCEW(101)));
    for (int nSize : {16, 32})
    {
        // Loaded without LR_SHARED, this icon belongs to the test and must be destroyed; the one
        // from LoadIconW above is shared and must not be.
        HICON hIcon = static_cast<HICON>(LoadImageW(h, MAKEINTRESOURCEW(101), IMAGE_ICON, nSize, nSize, 0));
        EXPECT_NE(nullptr, hIcon) << nSize;
        if (hIcon)
            DestroyIcon(hIcon);
    }
    FreeLibrary(h);
}

// Follows the pane through one life: the bar is hidden, appears on a pointer move, survives a swap
// and goes away together with the pane on close. The steps build on each other, so their order
// matters.
TEST_F(PlayerWindows, ThePipBarShowsUnderThePointerAndItsButtonsReachThePlayer)
{
    CLivePipWnd pip;
    ASSERT_TRUE(pip.Create(m_hPlayer, m_hPlayer));
    RECT rcMain;
    GetClientRect(m_hPlayer, &rcMain);
    pip.SetDragBounds(rcMain);
    MoveWindow(pip.GetHWND(), rcMain.right - CLivePipWnd::kWidth, rcMain.bottom - CLivePipWnd::kHeight,
               CLivePipWnd::kWidth, CLivePipWnd::kHeight, TRUE);
    ShowWindow(pip.GetHWND(), SW_SHOWNOACTIVATE);
    Pump();
    EXPECT_FALSE(pip.IsBarShown()) << "the bar waits for the pointer";
    EXPECT_EQ(pip.GetHWND(), pip.Pane().GetHWND()) << "the second stream draws into the pane's own window";

    // The move is sent as a message; the real pointer stays where it is.
    SendMessageW(pip.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 100));
    Pump();
    ASSERT_TRUE(pip.IsBarShown());
    // The bar is a control with a window of its own, so its buttons are looked up in it and
    // clicked through its handle.
    CControlWndUI* pBar = dynamic_cast<CControlWndUI*>(pip.GetPaintManagerPtr()->FindControl(L"PipBtnWnd"));
    ASSERT_NE(nullptr, pBar);
    RECT rcBar;
    GetWindowRect(pBar->GetHWND(), &rcBar);
    RECT rcPip;
    GetWindowRect(pip.GetHWND(), &rcPip);
    // Both rectangles are in screen coordinates and can be compared directly.
    EXPECT_EQ(rcPip.right, rcBar.right) << "the bar sits at the pane's top right";
    EXPECT_EQ(rcPip.top, rcBar.top);
    EXPECT_EQ(106, rcBar.right - rcBar.left);
    Save(m_hPlayer, L"pip-bar");

    HWND hBar = pBar->GetHWND();
    CControlUI* pSwitch = pBar->FindSubControl(L"BtnPipSwitch");
    CControlUI* pClose = pBar->FindSubControl(L"BtnPipClose");
    ASSERT_NE(nullptr, pSwitch);
    ASSERT_NE(nullptr, pClose);
    EXPECT_EQ(L"Switch PIP", std::wstring(pSwitch->GetToolTip().GetData()));

    Click(hBar, pSwitch);
    EXPECT_TRUE(Got(PLAYER_CMD_SWAP, 0));
    EXPECT_TRUE(IsWindowVisible(pip.GetHWND()));

    SendMessageW(pip.GetHWND(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 100));
    Pump();
    EXPECT_TRUE(Got(PLAYER_CMD_TOGGLE_FULLSCREEN, 1)) << "the small pane's double-click says it came from there";

    Click(hBar, pClose);
    EXPECT_TRUE(Got(PLAYER_CMD_PIP_CLOSED, 0));
    EXPECT_FALSE(IsWindowVisible(pip.GetHWND()));
    EXPECT_FALSE(pip.IsBarShown());
    // The window is destroyed while pip still exists; TearDown removes the player window only
    // after this local object is gone.
    DestroyWindow(pip.GetHWND());
}

TEST(PlayerPipDrag, TheCursorIsHeldWhereThePaneStaysInsideTheBigOne)
{
    const RECT rcBounds = {100, 50, 900, 500};
    // Held at (10, 20) of a 272 x 208 pane.
    const RECT rc = CLivePipWnd::DragClip(rcBounds, 10, 20, 272, 208);
    EXPECT_EQ(110, rc.left);
    EXPECT_EQ(70, rc.top);
    EXPECT_EQ(900 - 261, rc.right);
    EXPECT_EQ(500 - 187, rc.bottom);
}

TEST_F(PlayerWindows, TheProgressBarShowsTimesPausesAndSeeks)
{
    CPlayProgressDlg bar;
    // Created with no size; the later Show call gives it its place in the band.
    ASSERT_NE(nullptr, bar.Create(m_hPlayer, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0));
    bar.SetOwner(m_hPlayer);
    CPaintManagerUI* pm = bar.GetPaintManagerPtr();
    auto* pCur = dynamic_cast<CLabelUI*>(pm->FindControl(L"PrgCurTime"));
    auto* pTotal = dynamic_cast<CLabelUI*>(pm->FindControl(L"PrgTotalTime"));
    auto* pSlider = dynamic_cast<CSliderUI*>(pm->FindControl(L"PrgPlayProgress"));
    ASSERT_TRUE(pCur && pTotal && pSlider);
    EXPECT_FALSE(bar.IsPlayShown()) << "a programme starts playing: the pause button shows";
    EXPECT_EQ(L"Pause playing", std::wstring(pm->FindControl(L"PlayPause")->GetToolTip().GetData()));
    EXPECT_EQ(L"Continue playing", std::wstring(pm->FindControl(L"PlayStart")->GetToolTip().GetData()));

    bar.SetDuration(0);
    EXPECT_EQ(L"00:00:00", std::wstring(pTotal->GetText().GetData())) << "a length of 0 is ignored";
    bar.SetDuration(600);
    EXPECT_EQ(L"00:10:00", std::wstring(pTotal->GetText().GetData()));
    bar.Update(300);
    EXPECT_EQ(L"00:05:00", std::wstring(pCur->GetText().GetData()));
    // 300 of 600 seconds is the middle of the slider's 0 to 100.
    EXPECT_EQ(50, pSlider->GetValue());
    EXPECT_EQ(300u, bar.LeastRemaining());
    bar.Update(900);
    EXPECT_EQ(L"00:10:00", std::wstring(pCur->GetText().GetData())) << "a position past the end shows the end";
    EXPECT_EQ(0u, bar.LeastRemaining());
    // The 0 noted at the end is cleared before the position goes back to 100, which then leaves
    // 600 - 100 = 500 seconds.
    bar.ResetLeastRemaining();
    bar.Update(100);
    EXPECT_EQ(500u, bar.LeastRemaining());

    RECT rcPlayer;
    GetClientRect(m_hPlayer, &rcPlayer);
    // The band is a strip along the bottom of the player window, in that window's client
    // coordinates.
    const RECT rcBand = {0, rcPlayer.bottom - CPlayProgressDlg::kBandHeight, rcPlayer.right, rcPlayer.bottom};
    bar.Show(1, rcBand);
    Pump();
    ASSERT_TRUE(bar.IsShown());
    RECT rc;
    GetWindowRect(bar.GetHWND(), &rc);
    // GetWindowRect gives screen coordinates; both corners are converted to the player's client
    // area so that they can be compared with the band.
    MapWindowPoints(HWND_DESKTOP, m_hPlayer, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rcBand.top, rc.top);
    EXPECT_EQ(rcBand.right, rc.right);
    Save(m_hPlayer, L"progress-bar");

    // Pausing brings up the play button in place of the pause button, so this click has to come
    // before the one on PlayStart.
    Click(bar.GetHWND(), pm->FindControl(L"PlayPause"));
    EXPECT_TRUE(Got(PLAYER_CMD_PAUSE, 0));
    EXPECT_TRUE(bar.IsPlayShown());
    Click(bar.GetHWND(), pm->FindControl(L"PlayStart"));
    EXPECT_TRUE(Got(PLAYER_CMD_PLAY, 0));
    EXPECT_FALSE(bar.IsPlayShown());

    // The slider's change: 50 of 100 on a 600-second programme seeks to 300,000 ms.
    pSlider->SetValue(50);
    pm->SendNotify(pSlider, L"valuechanged");
    Pump();
    EXPECT_TRUE(Got(PLAYER_CMD_SEEK, 300000));
    // A seek also forgets the 500 seconds noted above, since they belonged to the old position.
    EXPECT_EQ(CPlayProgressDlg::kNoRemaining, bar.LeastRemaining());

    // Mode 1 showed the bar above; mode 2 hides it, even with the same band.
    bar.Show(2, rcBand);
    EXPECT_FALSE(bar.IsShown());
    DestroyWindow(bar.GetHWND());
}
