// What the chairman's end-to-end runs share: Velmora.exe as demo1, started by mainpanel-run, made chairman
// of a conference that demo2 creates with demo3 in two conf_peer.exe processes, and the video panel's bar
// whose buttons and menus open the conference windows.
#pragma once
#include "conference/tests/ConsoleClient.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "login/tests/ConfRunKit.h"

namespace ChairmanRun {

namespace LD = LoginDriver;
namespace PD = PanelDriver;
namespace CK = ConfRunKit;

inline const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
inline const DWORD kStepMs = 60000;
// The chairman's bar in a video conference on a normal uplink, as the account's rights give it: microphone,
// speaker, volume, camera, the chairman's "Manage", data collaboration, share, "More" and the hang-up.
// Pictures from the left count from 0, from the right from -1.
inline const int kBtnManage = 4;
inline const int kBtnShare = -3;
inline const int kBtnMore = -2;
// Items of "Manage" from the top; of "More" from the bottom (-1 its last, the conference's chat), where the
// far-end cameras stand above the picture-in-picture window and the chat.
inline const int kManageMembers = 0;
inline const int kManageLayout = 3;
inline const int kManagePoll = 5;
inline const int kMoreRemoteCamera = -3;
// Each item 32 high inside the menu's 1-pixel frame; a 1-pixel separator closes the list.
inline const int kMenuItemHeight = 32;
inline const int kMenuInset = 1;
inline const int kMenuSeparator = 1;
// A message box or a dialog of the same 400 x 250 frame: OK left of Cancel in the bottom row.
inline const POINT kBoxOk = {400 - 15 - 99 - 10 - 50, 250 - 18 - 16};

// The dialog drawn on the screen: its white title row shows, not what was under it.
inline bool WaitPainted(HWND hDlg)
{
    return PD::WaitFor([&] {
        RECT rc = {};
        GetClientRect(hDlg, &rc);
        const PD::CGrab grab(hDlg);
        return grab.At(rc.right / 2, 8) == 0xFFFFFF && grab.At(8, rc.bottom - 8) == 0xFFFFFF;
    }, 10000);
}

// The conference's running time in the notify bar at the foot of the main window's right column: it
// changes every second while the UI thread runs its timers.
inline bool ClockRuns(HWND hMain)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    auto clock = [&] { return PD::CGrab(hMain).Box(rc.right - 110, rc.bottom - 96, 75, 20); };
    const std::vector<DWORD> before = clock();
    return PD::WaitFor([&] { return clock() != before; }, 4000);
}

// Clicks a button of the bar as a user does, once the bar settled on the conference's buttons, the hang-up
// last, and two looks agree: the buttons stand centred and move as the bar fills. False while the bar
// shows no such picture.
inline bool ClickBarButton(HWND hMain, int nButton)
{
    POINT pt = {};
    const bool bSettled = PD::WaitFor([&] {
        POINT ptHangUp = {}, ptFirst = {};
        if (!CK::BarButton(hMain, true, ptHangUp) || !CK::BarButton(hMain, false, ptFirst, nButton))
            return false;
        Sleep(300);
        return CK::BarButton(hMain, true, ptHangUp) && CK::BarButton(hMain, false, pt, nButton) &&
               pt.x == ptFirst.x && pt.y == ptFirst.y;
    }, kStepMs);
    if (!bSettled)
        return false;
    // A real click brings the window it lands on to the front first, as the window manager does; the
    // menus open only for the window in front.
    SetForegroundWindow(hMain);
    PD::WaitFor([&] { return GetForegroundWindow() == hMain; }, 2000);
    LD::ClickAt(hMain, pt.x, pt.y);
    return true;
}

// The dialog of the class a step opened, once drawn; null when none came.
inline HWND WaitOpened(DWORD dwPid, const wchar_t* pszOpens, bool* pbPainted)
{
    HWND hDlg = LD::WaitWindow(dwPid, 0, pszOpens, 5000);
    if (!hDlg)
        return nullptr;
    const bool bPainted = WaitPainted(hDlg);
    if (pbPainted)
        *pbPainted = bPainted;
    if (!bPainted)
    {
        PD::CGrab(GetDesktopWindow()).Save(L"chairman-e2e-unpainted");
        RECT rcDlg = {};
        GetWindowRect(hDlg, &rcDlg);
        printf("unpainted %ls at %ld,%ld,%ld,%ld\n", pszOpens, rcDlg.left, rcDlg.top, rcDlg.right, rcDlg.bottom);
    }
    return hDlg;
}

// Opens the menu of a bar button and picks one of its items (from the top, or from the bottom when
// negative); the dialog of the class it opens, or null. A window that shows meanwhile may close the menu:
// the user opens it again.
inline HWND ChooseFromBarMenu(HWND hMain, DWORD dwPid, int nButton, int nItem, const wchar_t* pszOpens,
                              bool* pbPainted = nullptr)
{
    for (int nTry = 0; nTry < 4; ++nTry)
    {
        if (!ClickBarButton(hMain, nButton))
            return nullptr;
        // The pointer's arrival may have opened the menu before the click opened it again: the one that
        // stays, once it has sized itself to its items.
        Sleep(300);
        HWND hMenu = LD::WaitWindow(dwPid, 0, L"CMenuWnd", 5000);
        if (!hMenu)
        {
            PD::CGrab(GetDesktopWindow()).Save(L"chairman-e2e-no-menu");
            continue;
        }
        RECT rc = {};
        GetClientRect(hMenu, &rc);
        const int y = nItem >= 0 ? kMenuInset + nItem * kMenuItemHeight + kMenuItemHeight / 2
                                 : rc.bottom - kMenuInset - kMenuSeparator + nItem * kMenuItemHeight + kMenuItemHeight / 2;
        LD::ClickAt(hMenu, rc.right / 2, y, 300);
        if (HWND hDlg = WaitOpened(dwPid, pszOpens, pbPainted))
            return hDlg;
        if (IsWindow(hMenu) && IsWindowVisible(hMenu))
            PostMessageW(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
        Sleep(300);
    }
    return nullptr;
}

// A peer process and the file the test signals it through; it is told to finish when the test ends.
struct TPeer
{
    HANDLE h = nullptr;
    std::wstring strScript, strReport;
    TPeer() = default;
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;
    ~TPeer()
    {
        if (!h)
            return;
        Signal("finish");
        if (WaitForSingleObject(h, 20000) != WAIT_OBJECT_0)
            TerminateProcess(h, 99);
        CloseHandle(h);
    }
    bool Signal(const char* pszWord) const { return CK::WriteAll(strScript + L".go", std::string(pszWord) + "\n", true); }
    bool WaitLine(const std::string& line, DWORD dwMs = kStepMs) const { return CK::WaitLine(strReport, line, dwMs); }
    std::string Report() const { return CK::ReadAll(strReport); }
};

// The run's world, both peers and the program: demo3 answers demo2's call first, so the members stand in a
// known order (the chairman, demo2, demo3); demo2 then invites demo1, whose notice's Reply joins, and hands
// it the chair. Each peer's script goes on with the tail given.
class CChairmanRun
{
    // First, so that it goes last: the peers finish while its servers still run.
    const CK::CAppWorld m_world;

public:
    // Empty when demo1 holds the chair, else what went wrong. strBeforeChair: demo2's lines while it still
    // holds the chair, once demo1 joined.
    std::string Begin(const std::string& strTail2, const std::string& strTail3, const std::string& strBeforeChair = "")
    {
        if (PD::Env(L"MAINPANEL_WORK").empty())
            return "run by mainpanel-run";
        if (!m_world.IsReady())
            return "no router, conference server or world of the driver's own";
        if (!StartPeer(peer3, L"demo3", L"Demo-789", "ready\nwait 12031\nanswer\nmembers 2\n" + strTail3) ||
            !StartPeer(peer2, L"demo2", L"Demo-456",
                       "ready\nawait create\ncreate Weekly 8005\nmembers 2\ninvite " + CK::kDemo1E164 +
                           "\nmembers 3 120\n" + strBeforeChair + "chair @" + CK::kDemo1E164 + "\nuntil nochair\n" + strTail2))
            return "a peer did not start: " + CK::PeerStartFailure();
        if (!peer2.WaitLine("ready") || !peer3.WaitLine("ready"))
            return "a peer never got ready: " + peer2.Report() + peer3.Report();
        if (!PD::WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs))
            return "the program showed no window";
        std::string strWhy;
        hMain = PD::TypeDemo1Login(dwPid, kStepMs, &strWhy);
        if (!hMain)
            return strWhy;
        if (!CK::WaitServer("\"number\":\"" + CK::kDemo1E164 + "\""))
            return "Velmora.exe never registered";
        if (!CK::WaitMainView(hMain))
            return "the panel never showed" + LD::ShownWindows(dwPid);
        wConsole = ConsoleClient::WaitConsolePort(dwPid, kStepMs);
        if (!wConsole)
            return "the program's console listens nowhere" + ConsoleClient::LastLook();
        if (!peer2.Signal("create") || !peer3.WaitLine("members "))
            return "demo2's conference did not reach demo3: " + peer3.Report() + peer2.Report();
        if (!CK::ReplyUntil(dwPid, [&](DWORD dwMs) { return CK::WaitTermState(CK::kDemo1E164, "conf", dwMs); }))
            return "demo1 did not join: " + peer2.Report() + LD::ShownWindows(dwPid);
        if (!peer2.WaitLine("state calling=0 wait=0 p2p=0 mconf=1 chair=0"))
            return "demo2 kept the chair: " + peer2.Report();
        return std::string();
    }

    HWND hMain = nullptr;
    DWORD dwPid = 0;
    WORD wConsole = 0;
    TPeer peer2, peer3;

private:
    bool StartPeer(TPeer& peer, const wchar_t* pszAccount, const wchar_t* pszPassword, const std::string& script)
    {
        peer.strScript = PD::Work() + pszAccount + L".txt";
        peer.strReport = peer.strScript + L".report";
        if (!PD::WriteAll(peer.strScript, script))
            return false;
        peer.h = CK::StartConfPeer(m_world.Path(), pszAccount, pszPassword, peer.strScript, peer.strReport);
        return peer.h != nullptr;
    }
};

}  // namespace ChairmanRun
