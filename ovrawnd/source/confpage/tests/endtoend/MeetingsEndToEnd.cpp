// The conference tab as a user meets it, driven from outside the program:
// mainpanel-run has made a fresh prefix and started Velmora.exe on the demo
// world, whose conference server and IM router this driver runs; demo1 is
// typed in and the conference tab opened, and the world's virtual rooms and
// booked meeting show as rows with their kinds' icons.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../../../login/tests/ConfRunKit.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;    // a loaded machine answers slowly

// Pixels near a row icon's colour in the panel's icon column.
int IconPixels(const CGrab& g, int nPanelLeft, DWORD rgb)
{
    const int r0 = (rgb >> 16) & 0xFF, g0 = (rgb >> 8) & 0xFF, b0 = rgb & 0xFF;
    int n = 0;
    for (int y = kTabTop; y < kTabTop + 500; ++y)
        for (int x = nPanelLeft + 8; x < nPanelLeft + 46; ++x)
        {
            const DWORD px = g.At(x, y);
            const int r = (px >> 16) & 0xFF, gg = (px >> 8) & 0xFF, b = px & 0xFF;
            n += std::abs(r - r0) < 12 && std::abs(gg - g0) < 12 && std::abs(b - b0) < 12;
        }
    return n;
}

// The demo world with this driver's conference server and router, where
// mainpanel-run waits for it; its path, empty when a step failed.
std::wstring WriteWorldWithServers()
{
    if (Env(L"MAINPANEL_WORK").empty())
        return std::wstring();
    const std::wstring strShipped = std::wstring(VELMORA_BIN_DIR) + L"\\platform.json";
    const uint16_t wRouter = ZqvSimChat_StartRouter();
    if (!wRouter || ZqvSim_LoadWorld(strShipped.c_str()) != 1)
        return std::wstring();
    const uint16_t wConf = ZqvSimConf_StartServer(0);
    const std::string world = wConf ? ConfRunKit::DemoWorldFor(wConf, wRouter) : std::string();
    const std::wstring strWorld = Work() + L"world.json";
    // Written elsewhere first: the script starts the client once the file is there.
    const std::wstring strPart = Work() + L"world.part";
    if (world.empty() || !WriteAll(strPart, world) || ZqvSim_LoadWorld(strPart.c_str()) != 1 ||
        !MoveFileExW(strPart.c_str(), strWorld.c_str(), MOVEFILE_REPLACE_EXISTING))
        return std::wstring();
    return strWorld;
}

const DWORD kRoomTeal = 0x1696A0;
const DWORD kBookedGreen = 0x2EA043;
// One icon is a 32-pixel disc with a white glyph: some 360 to 420 of its pixels carry its colour.
const int kOneIcon = 300;

}  // namespace

TEST(MeetingsEndToEnd, TheConferenceTabListsTheWorldsRoomsAndBookedMeeting)
{
    const std::wstring strWorld = WriteWorldWithServers();
    ASSERT_FALSE(strWorld.empty()) << "run by mainpanel-run, with the servers and the demo world";
    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel did not come after the login";

    // Two free rooms (one of them VIP for demo1) and one booked meeting.
    bool bListed = false;
    for (int nTry = 0; nTry < 4 && !bListed; ++nTry)
    {
        ASSERT_TRUE(ShowTab(hMain, 1, 20000)) << "the conference tab did not become the current one";
        bListed = WaitFor(
            [&] {
                CGrab g(hMain);
                return IconPixels(g, PanelLeft(hMain), kRoomTeal) > 2 * kOneIcon &&
                       IconPixels(g, PanelLeft(hMain), kBookedGreen) > kOneIcon;
            },
            30000);
        if (!bListed)   // the user looks at another tab and back
        {
            CGrab(hMain).Save(L"meetings-conference-tab-waiting");
            ShowTab(hMain, 0, 20000);
        }
    }
    ShowTab(hMain, 1, 20000);
    Sleep(1000);
    CGrab shown(hMain);
    shown.Save(L"meetings-conference-tab");
    EXPECT_TRUE(bListed) << "rooms " << IconPixels(shown, PanelLeft(hMain), kRoomTeal) << ", booked "
                         << IconPixels(shown, PanelLeft(hMain), kBookedGreen);
    EXPECT_LT(IconPixels(shown, PanelLeft(hMain), kBookedGreen), 2 * kOneIcon) << "one booked meeting";
    ZqvSimChat_StopRouter();
}
