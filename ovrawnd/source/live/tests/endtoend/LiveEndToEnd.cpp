// A live room as a user watches it, driven from outside the program: mainpanel-run has made a fresh prefix and
// started Velmora.exe on the demo world; demo1 is typed in, the conference tab's live view lists the demo room,
// the open button on its row starts vlplayer.exe inside the live view, whose pane shows the room's colour, and
// the notify bar's hang-up with OK ends the player.
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../../login/tests/ConfRunKit.h"
#include "ZqvSimMedia.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;    // a loaded machine answers slowly

// The conference page's own tabs under the panel's, 62 wide with 4 between them: the live view is the third.
const int kSubTabY = kTabTop + 40 + 4 + 13;
int LiveTabX(int nLeft) { return nLeft + 6 + 2 * (62 + 4) + 31; }

// A live room's row icon and the notify bar's hang-up button.
const DWORD kLiveRed = 0xE84C3D;
const DWORD kHangUpRed = 0xD62C1C;
const DWORD kOpenBlue = 0x2B6FD6;

bool Near(DWORD px, DWORD rgb, int nTolerance)
{
    return std::abs(static_cast<int>((px >> 16) & 0xFF) - static_cast<int>((rgb >> 16) & 0xFF)) < nTolerance &&
           std::abs(static_cast<int>((px >> 8) & 0xFF) - static_cast<int>((rgb >> 8) & 0xFF)) < nTolerance &&
           std::abs(static_cast<int>(px & 0xFF) - static_cast<int>(rgb & 0xFF)) < nTolerance;
}

// The count and mean place of the pixels near a colour in a box of the window.
int Pixels(const CGrab& g, RECT box, DWORD rgb, POINT* pMean = nullptr)
{
    long long nSumX = 0, nSumY = 0;
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (Near(g.At(x, y), rgb, 12))
                nSumX += x, nSumY += y, ++n;
    if (pMean && n)
        *pMean = POINT{static_cast<LONG>(nSumX / n), static_cast<LONG>(nSumY / n)};
    return n;
}

// The process ids of the running programs of that name.
std::vector<DWORD> Running(const wchar_t* pszName)
{
    std::vector<DWORD> v;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return v;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL b = Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
        if (_wcsicmp(pe.szExeFile, pszName) == 0)
            v.push_back(pe.th32ProcessID);
    CloseHandle(hSnap);
    return v;
}

// The windows of a process below the main window, for a failure's message: class, visibility, size, parent.
std::string WindowsOf(HWND hMain, DWORD dwPid)
{
    struct TList
    {
        DWORD dwPid;
        std::string text;
    } list = {dwPid, std::string()};
    EnumChildWindows(
        hMain,
        [](HWND h, LPARAM l) CALLBACK -> BOOL {
            auto* p = reinterpret_cast<TList*>(l);
            DWORD dwPid = 0;
            GetWindowThreadProcessId(h, &dwPid);
            if (dwPid != p->dwPid)
                return TRUE;
            char szClass[64] = {}, szParent[64] = {};
            GetClassNameA(h, szClass, sizeof(szClass));
            GetClassNameA(GetParent(h), szParent, sizeof(szParent));
            RECT rc = {};
            GetWindowRect(h, &rc);
            MapWindowPoints(HWND_DESKTOP, GetAncestor(h, GA_ROOT), reinterpret_cast<POINT*>(&rc), 2);
            p->text += std::string(" [") + szClass + (IsWindowVisible(h) ? " shown " : " hidden ") +
                       std::to_string(rc.right - rc.left) + "x" + std::to_string(rc.bottom - rc.top) + " at " +
                       std::to_string(rc.left) + "," + std::to_string(rc.top) + " in " + szParent + "]";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list.text;
}

DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace

TEST(LiveEndToEnd, TheLiveTabOpensTheDemoRoomInThePlayerAndTheHangUpEndsIt)
{
    ASSERT_FALSE(Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    const ConfRunKit::CAppWorld world;
    ASSERT_TRUE(world.IsReady()) << "no router, conference server or world of the driver's own";
    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel did not come after the login";
    EXPECT_TRUE(Running(L"vlplayer.exe").empty()) << "a player before any room was opened";

    // The conference tab's live view lists the demo world's two live rooms.
    const int nLeft = PanelLeft(hMain);
    const RECT rcIcons = {nLeft + 8, kSubTabY + 20, nLeft + 60, kSubTabY + 400};
    POINT ptFirst = {};
    bool bListed = false;
    for (int nTry = 0; nTry < 4 && !bListed; ++nTry)
    {
        ASSERT_TRUE(ShowTab(hMain, 1, 20000)) << "the conference tab did not become the current one";
        LD::ClickAt(hMain, LiveTabX(nLeft), kSubTabY);
        bListed = WaitFor([&] { return Pixels(CGrab(hMain), rcIcons, kLiveRed) > 2 * 300; }, 30000);
        if (!bListed)   // the user looks at another tab and back
            ShowTab(hMain, 0, 20000);
    }
    CGrab listed(hMain);
    listed.Save(L"live-tab");
    ASSERT_TRUE(bListed) << Pixels(listed, rcIcons, kLiveRed) << " pixels of live room icons";
    // The first room's icon: the rows are 55 high, the icons 32.
    const RECT rcFirst = {rcIcons.left, rcIcons.top, rcIcons.right, rcIcons.top + 60};
    ASSERT_GT(Pixels(listed, rcFirst, kLiveRed, &ptFirst), 300) << "the first row has no live icon";

    // The pointer on the row shows its open button, blue, at the row's right end; a click opens the room.
    RECT rcClient = {};
    GetClientRect(hMain, &rcClient);
    const RECT rcButtons = {nLeft + 150, ptFirst.y - 25, nLeft + kPanelWidth, ptFirst.y + 25};
    bool bStarted = false;
    for (int nTry = 0; nTry < 3 && !bStarted; ++nTry)
    {
        POINT ptRow = {nLeft + 120, ptFirst.y};
        ClientToScreen(hMain, &ptRow);
        SetCursorPos(ptRow.x, ptRow.y);
        PostMessageW(hMain, WM_MOUSEMOVE, 0, MAKELPARAM(nLeft + 120, ptFirst.y));
        POINT ptButton = {};
        const bool bShown =
            WaitFor([&] { return Pixels(CGrab(hMain), rcButtons, kOpenBlue, &ptButton) > 200; }, 5000);
        CGrab(hMain).Save(L"live-row-hover");
        if (!bShown)
            continue;
        POINT ptScreen = ptButton;
        ClientToScreen(hMain, &ptScreen);
        SetCursorPos(ptScreen.x, ptScreen.y);
        LD::ClickAt(hMain, ptButton.x, ptButton.y);
        bStarted = WaitFor([&] { return !Running(L"vlplayer.exe").empty(); }, 20000);
    }
    ASSERT_TRUE(bStarted) << "no vlplayer.exe after the open button";
    ASSERT_EQ(1u, Running(L"vlplayer.exe").size());

    // The player's main pane fills the live view, left of the panel, with the room's second source's colour: the
    // big picture of a two-source room is its second source, the first one sits in the small pane.
    const DWORD dwRoom = Rgb(ZqvSimMedia_ColourOf("7011"));
    const RECT rcView = {0, kTitle, nLeft, rcClient.bottom};
    int nRoomPixels = 0;
    EXPECT_TRUE(WaitFor([&] { return (nRoomPixels = Pixels(CGrab(hMain), rcView, dwRoom)) > 40000; }, kStepMs))
        << nRoomPixels << " pixels of the room's colour; the player's windows:"
        << WindowsOf(hMain, Running(L"vlplayer.exe").empty() ? 0 : Running(L"vlplayer.exe")[0])
        << "; the program's:" << WindowsOf(hMain, dwPid);
    CGrab(hMain).Save(L"live-playing");

    // The notify bar's hang-up, at its right end past the room's mark and time, asks; OK ends the player.
    POINT ptHangUp = {};
    const RECT rcPanel = {nLeft + 190, kTitle, nLeft + kPanelWidth, kTitle + 700};
    ASSERT_TRUE(WaitFor([&] { return Pixels(CGrab(hMain), rcPanel, kHangUpRed, &ptHangUp) > 120; }, kStepMs))
        << "no hang-up button in the panel";
    HWND hAsk = nullptr;
    for (int nTry = 0; nTry < 3 && !hAsk; ++nTry)
    {
        LD::ClickAt(hMain, ptHangUp.x, ptHangUp.y);
        hAsk = LD::WaitWindow(dwPid, 0, L"CQuitConfDlg", 10000);
    }
    CGrab(hMain).Save(L"live-hang-up");
    ASSERT_NE(nullptr, hAsk) << "the hang-up at " << ptHangUp.x << "," << ptHangUp.y << " asked nothing; shown: "
                             << LD::ShownWindows(dwPid);
    Sleep(500);
    CGrab(hAsk).Save(L"live-quit-question");
    LD::ClickAt(hAsk, 400 - 1 - 15 - 99 - 10 - 50, 250 - 1 - 18 - 16, 0);  // OK
    EXPECT_TRUE(WaitFor([&] { return Running(L"vlplayer.exe").empty(); }, kStepMs)) << "the player still runs";
    EXPECT_TRUE(WaitFor([&] { return Pixels(CGrab(hMain), rcView, dwRoom) < 2000; }, kStepMs))
        << "the room's picture stayed";
    CGrab(hMain).Save(L"live-ended");
}
