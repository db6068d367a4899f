// Logging out and quitting as a user does it, driven from outside the program: mainpanel-run has made a fresh
// prefix and started Velmora.exe on the demo world with the IM router this driver runs. demo1 logs in and
// demo2 (a chat_peer.exe) writes to it, so that a new-message notice shows; the title menu's log-out is chosen.
// From the moment the program takes the click until its process ends, no window of it may be on the screen:
// the exit can wait seconds for its loaders. The program comes back by itself, demo1 logs in again, demo2
// writes again, and the close button's quit is watched the same way.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../../../login/tests/ConfRunKit.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;    // a loaded machine answers slowly
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";

struct TShown
{
    DWORD dwPid;
    std::string strSeen;
};

BOOL CALLBACK NoteShown(HWND hWnd, LPARAM lp)
{
    TShown* p = reinterpret_cast<TShown*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid != p->dwPid || !IsWindowVisible(hWnd))
        return TRUE;
    char szClass[64] = {};
    GetClassNameA(hWnd, szClass, 64);
    if (p->strSeen.find(szClass) == std::string::npos)
        p->strSeen += std::string(" ") + szClass;
    return TRUE;
}

// After the click: once the main window has gone, every window of the process that is still or again on the
// screen before the process ends, by class; empty when none was. bEnded tells whether the process ended.
std::string WindowsLeftUntilTheEnd(DWORD dwPid, HWND hMain, bool* pbEnded)
{
    HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, dwPid);
    TShown shown = {dwPid, std::string()};
    bool bClickTaken = false;
    *pbEnded = false;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kStepMs;)
    {
        if (!hProcess || WaitForSingleObject(hProcess, 10) == WAIT_OBJECT_0)
        {
            *pbEnded = true;
            break;
        }
        bClickTaken = bClickTaken || !IsWindow(hMain) || !IsWindowVisible(hMain);
        if (bClickTaken)
            EnumWindows(NoteShown, reinterpret_cast<LPARAM>(&shown));
    }
    if (hProcess)
        CloseHandle(hProcess);
    return shown.strSeen;
}

// demo1 logged in on the process, its panel shown; null and why when a step failed.
HWND LogIn(DWORD dwPid, std::string* pWhy)
{
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, pWhy);
    if (!hMain)
        return nullptr;
    if (!WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
    {
        *pWhy = "the panel did not come after the login";
        return nullptr;
    }
    return hMain;
}

}  // namespace

TEST(QuitEndToEnd, LogOutAndQuitLeaveNoWindowOnTheScreen)
{
    const std::wstring strWorld = WriteWorldWithRouter();
    ASSERT_FALSE(strWorld.empty()) << "run by mainpanel-run, with the router and the demo world";
    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = LogIn(dwPid, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;

    // demo2 writes once now and once more after the program came back.
    const std::wstring strGo = Work() + L"quit-go";
    DeleteFileW(strGo.c_str());
    std::string strGoPath(strGo.begin(), strGo.end());
    CPeer peer;
    ASSERT_TRUE(peer.Start(strWorld, std::string("life 500\nready\nsend ") + kDemo1Jid + " before the log-out\nuntil " +
                                         strGoPath + "\nsend " + kDemo1Jid + " before the quit\n"));
    ASSERT_TRUE(peer.WaitLine("ready", kStepMs)) << peer.Report();
    ASSERT_NE(nullptr, LD::WaitWindow(dwPid, 0, L"CPopContainerDlg", kStepMs))
        << "no notice of the message;" << LD::ShownWindows(dwPid);
    CGrab(hMain).Save(L"quit-before-logout");

    ASSERT_TRUE(ConfRunKit::ChooseLogOut(hMain, dwPid)) << "no title menu; " << LD::ShownWindows(dwPid);
    bool bEnded = false;
    std::string strLeft = WindowsLeftUntilTheEnd(dwPid, hMain, &bEnded);
    EXPECT_EQ("", strLeft) << "on the screen during the log-out";
    ASSERT_TRUE(bEnded) << "the log-out did not end the process;" << LD::ShownWindows(dwPid);

    // The watchdog starts the program again: the login panel of a new process.
    HWND hNew = LD::WaitWindow(0, dwPid, L"CMainFrameWnd", kStartMs);
    ASSERT_NE(nullptr, hNew) << "the program did not come back after the log-out";
    GetWindowThreadProcessId(hNew, &dwPid);
    hMain = LogIn(dwPid, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WriteAll(strGo, "go"));
    ASSERT_NE(nullptr, LD::WaitWindow(dwPid, 0, L"CPopContainerDlg", kStepMs))
        << "no notice of the second message;" << LD::ShownWindows(dwPid);

    ASSERT_TRUE(ChooseQuit(hMain, dwPid)) << "the quit dialog did not show";
    strLeft = WindowsLeftUntilTheEnd(dwPid, hMain, &bEnded);
    EXPECT_EQ("", strLeft) << "on the screen during the quit";
    EXPECT_TRUE(bEnded) << "the quit did not end the process;" << LD::ShownWindows(dwPid);
}
