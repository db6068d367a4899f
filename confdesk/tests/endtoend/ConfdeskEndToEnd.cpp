// Meeting management as a user reaches it: mainpanel-run has made a fresh
// prefix and started Velmora.exe on the demo world. demo1, who has the
// meeting right, opens it from the more page: confdesk.exe logs in at the
// simulated platform's meeting site and shows its page, and ends with the
// program. demo2, without the right, gets the notice and the site no request.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../../../ovrawnd/source/login/tests/LoginDriver.h"
#include "../../../ovrawnd/source/mainpanel/tests/endtoend/PanelDriver.h"
#include "ConfdeskLog.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const char kSiteIp[] = "127.0.50.18";   // the demo world's meeting server
const DWORD kSuccessColour = 0xD8E8FA;  // the site's signed-in page

// The more page's grid: rows of 78 under the tabs, 12 apart, from 14 below
// them; columns of 68, 18 apart, from 12 in. Meeting management is row 3, column 1.
const POINT kConfdeskButton = {12 + 34, kTabTop + 40 + 14 + 2 * (78 + 12) + 39};

u_short FreePortOnSite()
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(kSiteIp);
    int len = sizeof(a);
    u_short wPort = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        wPort = ntohs(a.sin_port);
    closesocket(s);
    return wPort;
}

// The shipped demo world with this driver's IM router, and its meeting server
// on a port of this run, so that a run beside another never meets that one's site.
std::wstring WriteDemoWorld(u_short wPort)
{
    static const uint16_t s_wRouter = ZqvSimChat_StartRouter();
    std::string world = s_wRouter ? DemoWorldWithRouter(s_wRouter) : std::string();
    const size_t nMeeting = world.find("\"meeting\": {");
    const size_t nPort = nMeeting == std::string::npos ? nMeeting : world.find("\"port\": 8080", nMeeting);
    if (nPort == std::string::npos || !wPort)
        return std::wstring();
    world.replace(nPort, 12, "\"port\": " + std::to_string(wPort));
    const std::wstring strWorld = Work() + L"world.json";
    return WriteAll(strWorld, world) ? strWorld : std::wstring();
}

// The site's own count of what it was asked, as JSON; empty when it does not answer.
std::string SiteStatus(u_short wPort)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(kSiteIp);
    a.sin_port = htons(wPort);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0)
    {
        const std::string request = "GET /meeting/sim-status HTTP/1.1\r\nHost: meeting\r\n\r\n";
        send(s, request.data(), static_cast<int>(request.size()), 0);
        char buf[1024];
        int n;
        while ((n = recv(s, buf, sizeof(buf), 0)) > 0)
            answer.append(buf, static_cast<size_t>(n));
    }
    closesocket(s);
    const size_t nBody = answer.find("\r\n\r\n");
    return nBody == std::string::npos ? std::string() : answer.substr(nBody + 4);
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

int PixelsOf(const CGrab& grab, HWND hWnd, DWORD rgb)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    int n = 0;
    for (int y = 0; y < rc.bottom - rc.top; y += 4)
        for (int x = 0; x < rc.right - rc.left; x += 4)
            n += grab.At(x, y) == rgb ? 1 : 0;
    return n;
}

std::wstring ReadWideFile(const std::wstring& path)
{
    const std::string bytes = ReadAll(path);
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty())
        memcpy(&text[0], bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

// A click as a user's: the window in front and the pointer on the spot.
void PointAndClick(HWND hWnd, int x, int y, DWORD dwSettleMs = 200)
{
    if (GetForegroundWindow() != hWnd)
        SetForegroundWindow(hWnd);
    POINT pt = {x, y};
    ClientToScreen(hWnd, &pt);
    SetCursorPos(pt.x, pt.y);
    LD::ClickAt(hWnd, x, y, dwSettleMs);
}

// A box of the window whose pixels held still over a few grabs: what moved
// there (a page sliding in, a window's first paint) has come to rest.
bool WaitStill(HWND hWnd, int x, int y, int cx, int cy, DWORD dwMs)
{
    std::vector<DWORD> last;
    int nSame = 0;
    return WaitFor(
        [&] {
            std::vector<DWORD> now = CGrab(hWnd).Box(x, y, cx, cy);
            nSame = now == last ? nSame + 1 : 0;
            last.swap(now);
            return nSame >= 3;
        },
        dwMs);
}

// The more tab, then meeting management; true once something answered.
template <class F>
bool ClickConfdesk(HWND hMain, F answered)
{
    for (int nTry = 0; nTry < 2; ++nTry)
    {
        // The panel's place is read at each click: the window may still change
        // its size in the first seconds after the login.
        ShowTab(hMain, 3, kStepMs);
        WaitStill(hMain, PanelLeft(hMain), kTabTop, kPanelWidth, 200, 10000);
        PointAndClick(hMain, PanelLeft(hMain) + kConfdeskButton.x, kConfdeskButton.y);
        if (WaitFor(answered, 15000))
            return true;
        CGrab(hMain).Save((L"confdesk-click-" + std::to_wstring(nTry)).c_str());
    }
    return false;
}

DWORD PidOf(HWND hWnd)
{
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    return dwPid;
}

}  // namespace

TEST(ConfdeskEndToEnd, Demo1ManagesMeetingsInConfdeskAndDemo2IsRefused)
{
    ASSERT_FALSE(Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    const u_short wPort = FreePortOnSite();
    const std::wstring strWorld = WriteDemoWorld(wPort);
    ASSERT_FALSE(strWorld.empty()) << "the demo world has no meeting server on port 8080";

    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel never showed" << LD::ShownWindows(dwPid);

    HWND hDesk = nullptr;
    ASSERT_TRUE(ClickConfdesk(hMain, [&] { return (hDesk = LD::WaitWindow(0, dwPid, L"CMainFrameDlg", 200)) != nullptr; }))
        << "meeting management did not open" << LD::ShownWindows(dwPid);
    const DWORD dwDeskPid = PidOf(hDesk);
    const bool bSignedIn = WaitFor([&] { return PixelsOf(CGrab(hDesk), hDesk, kSuccessColour) > 5000; }, kStepMs);
    CGrab(hDesk).Save(L"confdesk-demo1");
    EXPECT_TRUE(bSignedIn) << "the signed-in page never showed; site: " << SiteStatus(wPort);
    // One login, demo1's, accepted: the password it sent was the right one.
    const std::string status = SiteStatus(wPort);
    EXPECT_EQ(1, Count(status, "\"account\"")) << status;
    EXPECT_NE(std::string::npos, status.find("{\"account\": \"demo1\", \"result\": \"success\"}")) << status;

    // The log names the pages without their query and never the password.
    const std::wstring log = ReadWideFile(ConfdeskLogPath());
    EXPECT_NE(std::wstring::npos, log.find(L"/meeting/home/success")) << "no finished load logged";
    for (const wchar_t* pszSecret : {L"Demo-123", L"44656D6F2D313233", L"password", L"?"})
        EXPECT_EQ(std::wstring::npos, log.find(pszSecret)) << "the log holds " << std::string(pszSecret, pszSecret + wcslen(pszSecret));

    // Quitting the program ends meeting management with it.
    ASSERT_TRUE(QuitProgram(hMain, dwPid, kStepMs)) << "the program did not quit" << LD::ShownWindows(dwPid);
    EXPECT_TRUE(WaitProcessEnd(dwDeskPid, kStepMs)) << "confdesk.exe outlived the program";

    // demo2 starts the program again, on a site of its own.
    const u_short wPort2 = FreePortOnSite();
    ASSERT_FALSE(WriteDemoWorld(wPort2).empty());
    SetEnvironmentVariableW(L"ZQVSIM_WORLD", strWorld.c_str());
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(LD::StartProgram(std::wstring(VELMORA_BIN_DIR) + L"\\Velmora.exe", pi));
    CloseHandle(pi.hProcess);
    HWND hMain2 = TypeLogin(pi.dwProcessId, kStartMs, &strWhy, L"demo2", L"Demo-456", 2000);
    ASSERT_NE(nullptr, hMain2) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain2), PanelLeft(hMain2)) == 0; }, kStepMs))
        << "demo2's panel never showed" << LD::ShownWindows(pi.dwProcessId);
    HWND hBox = nullptr;
    CGrab(hMain2).Save(L"confdesk-demo2-panel");
    ASSERT_TRUE(ClickConfdesk(hMain2, [&] { return (hBox = LD::WaitWindow(pi.dwProcessId, 0, L"CMessageBoxDlg", 200)) != nullptr; }))
        << "no notice" << LD::ShownWindows(pi.dwProcessId);
    RECT rcBox = {};
    GetWindowRect(hBox, &rcBox);
    WaitStill(hBox, 0, 0, rcBox.right - rcBox.left, rcBox.bottom - rcBox.top, 10000);
    CGrab(hBox).Save(L"confdesk-demo2-notice");
    EXPECT_EQ(nullptr, LD::WaitWindow(0, pi.dwProcessId, L"CMainFrameDlg", 3000)) << "confdesk.exe started for demo2";
    const std::string status2 = SiteStatus(wPort2);
    EXPECT_NE(std::string::npos, status2.find("\"requests\": 0, \"logins\": []")) << status2;
    QuitProgram(hMain2, pi.dwProcessId, kStepMs);
    ZqvSimChat_StopRouter();
}
