// The main panel as a user meets it, driven from outside the program:
// mainpanel-run has made a fresh prefix; this program starts the IM router,
// writes the demo world naming its port, and the script starts Velmora.exe on
// it as `make run` does. demo1 is typed in; chat_peer.exe logs in as demo2
// and reports demo1's presence as its contact module holds it, while the
// tray menu and the panel's state menu change it; the quit dialog ends it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "PanelDriver.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;    // a loaded machine answers slowly
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";

std::wstring UserConfigIni() { return LD::DataDir() + L"Users\\demo1\\config.ini"; }

std::wstring ReadUserIni(const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[64] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 64, UserConfigIni().c_str());
    return sz;
}

// The own state's text beside the portrait, and its menu button.
const RECT kStateText = {14 + 60 + 10, kTitle + 10 + 4 + 22, 14 + 60 + 10 + 76, kTitle + 10 + 4 + 22 + 20};
const POINT kStateButton = {14 + 60 + 10 + 76 + 2 + 8, kTitle + 10 + 4 + 22 + 2 + 8};
// The tray's menu while linked: show, separator, online, busy, away.
const int kTrayAwayY = 1 + 4 + 30 + 9 + 30 + 30 + 15;
// The state menu: online, busy, away.
const int kStateBusyY = 1 + 4 + 30 + 15;

BOOL CALLBACK DescribeWindow(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<std::pair<DWORD, std::string>*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid != p->first || !IsWindowVisible(hWnd))
        return TRUE;
    char szClass[64] = {};
    GetClassNameA(hWnd, szClass, 64);
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    p->second += std::string(" [") + szClass + " " + std::to_string(rc.left) + "," + std::to_string(rc.top) + " " +
                 std::to_string(rc.right - rc.left) + "x" + std::to_string(rc.bottom - rc.top) + "]";
    return TRUE;
}

// What the program shows, for a failure's message.
std::string ShownWindows(DWORD dwPid)
{
    std::pair<DWORD, std::string> ctx(dwPid, " shown:");
    EnumWindows(DescribeWindow, reinterpret_cast<LPARAM>(&ctx));
    return ctx.second;
}

void ClickMenuRow(HWND hMenu, int y)
{
    RECT rc = {};
    GetClientRect(hMenu, &rc);
    LD::ClickAt(hMenu, rc.right / 2, y);
}

// Opens a menu and chooses a row until the peer reports the line. A window
// the first use shows after the login may close the menu before its row is
// chosen: the user opens it again.
template <class F>
bool ChooseUntilReported(DWORD dwPid, F open, int nRowY, const CPeer& peer, const std::string& line)
{
    for (int nTry = 0; nTry < 4; ++nTry)
    {
        WaitFor([&] { return !LD::WaitWindow(dwPid, 0, L"CMenuWnd", 0); }, 5000);
        open();
        HWND hMenu = LD::WaitWindow(dwPid, 0, L"CMenuWnd", 10000);
        if (!hMenu)
            continue;
        ClickMenuRow(hMenu, nRowY);
        if (peer.WaitLine(line, nTry < 3 ? 10000 : kStepMs))
            return true;
    }
    return false;
}

}  // namespace

TEST(MainPanelEndToEnd, DemoOneLogsInChangesItsPresenceFromTrayAndPanelAndQuits)
{
    const std::wstring strWorld = WriteWorldWithRouter();
    ASSERT_FALSE(strWorld.empty()) << "run by mainpanel-run, with the router and the demo world";

    // A first start: the guide, then the login panel.
    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    HANDLE hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    ASSERT_NE(nullptr, hProcess);
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;

    // The own name arrives with the own record and is kept in its characters.
    ASSERT_TRUE(WaitFor([] { return LD::ReadIni(L"UserName", L"UserName0") == L"演示一号"; }, kStepMs))
        << "login.ini UserName0: " << std::string(LD::ReadIni(L"UserName", L"UserName0").size(), '?');
    // The window may still change its width after the login.
    auto stateText = [&](const CGrab& g) {
        return g.Box(PanelLeft(hMain) + kStateText.left, kStateText.top, kStateText.right - kStateText.left,
                     kStateText.bottom - kStateText.top);
    };
    // The slide to the panel and its first paint: the contacts tab current,
    // the state's text drawn.
    auto drawn = [&](const CGrab& g) {
        const std::vector<DWORD> box = stateText(g);
        for (DWORD px : box)
            if (px != box[0])
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { CGrab g(hMain); return CurrentTab(g, PanelLeft(hMain)) == 0 && drawn(g); }, 30000))
        << "the contacts tab is not the current one, or the own state shows no text;" << ShownWindows(dwPid);
    CGrab online(hMain);
    online.Save(L"mainpanel-online");
    // The demo account has no conference or organisation right: the more tab
    // and back are the switches it can make.
    for (int nTab : {3, 0})
    {
        EXPECT_TRUE(ShowTab(hMain, nTab, 20000)) << "tab " << nTab << " did not become the current one";
    }

    CPeer peer;
    ASSERT_TRUE(peer.Start(strWorld, std::string("life 300\nready\npresence ") + kDemo1Jid + " 3\npresence " +
                                         kDemo1Jid + " 2\npresence " + kDemo1Jid + " 4\n"));
    ASSERT_TRUE(peer.WaitLine("ready", kStepMs)) << peer.Report();
    ASSERT_TRUE(peer.WaitLine(std::string("presence ") + kDemo1Jid + " 3", kStepMs)) << peer.Report();

    // The tray's right click as the shell posts it; "Away" from its menu.
    ASSERT_TRUE(ChooseUntilReported(dwPid, [&] { PostMessageW(hMain, 5182, 572, WM_RBUTTONUP); }, kTrayAwayY,
                                    peer, std::string("presence ") + kDemo1Jid + " 2"))
        << peer.Report() << ShownWindows(dwPid);
    Sleep(500);
    CGrab away(hMain);
    away.Save(L"mainpanel-away");
    EXPECT_NE(stateText(online), stateText(away)) << "the own state's text did not change";

    // "Busy" from the panel's own state menu.
    ASSERT_TRUE(ChooseUntilReported(dwPid,
                                    [&] { LD::ClickAt(hMain, PanelLeft(hMain) + kStateButton.x, kStateButton.y); },
                                    kStateBusyY, peer, std::string("presence ") + kDemo1Jid + " 4"))
        << peer.Report() << ShownWindows(dwPid);

    // The close button asks: quit, don't remind, OK.
    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    RECT rc = {};
    GetClientRect(hMain, &rc);
    LD::ClickAt(hMain, rc.right - 3 - 14, 4 + 14);
    HWND hQuit = LD::WaitWindow(dwPid, 0, L"CQuitDlg", 10000);
    ASSERT_NE(nullptr, hQuit) << "the quit dialog did not show";
    LD::ClickAt(hQuit, 1 + 40 + 30, 51 + 6 + 28 + 28 + 14);   // "Quit software"
    LD::ClickAt(hQuit, 1 + 20 + 8, 250 - 1 - 18 - 16);        // "Don't remind"
    LD::ClickAt(hQuit, 400 - 1 - 15 - 99 - 10 - 50, 250 - 1 - 18 - 16, 0);  // OK
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hProcess, kStepMs)) << "the program did not end";
    DWORD dwCode = 99;
    GetExitCodeProcess(hProcess, &dwCode);
    CloseHandle(hProcess);
    EXPECT_EQ(0u, dwCode);
    if (!strOut.empty())
    {
        CopyFileW(LD::LoginIni().c_str(), (strOut + L"\\login.ini").c_str(), FALSE);
        CopyFileW(UserConfigIni().c_str(), (strOut + L"\\config.ini").c_str(), FALSE);
    }
    EXPECT_EQ(L"0", ReadUserIni(L"QuitSelect", L"Mode"));
    EXPECT_EQ(L"0", ReadUserIni(L"MessageTipMode", L"QuitTipMode"));
    ZqvSimChat_StopRouter();
}
