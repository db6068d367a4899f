// What the conference end-to-end tests share: files the peers read and write, the conference
// server's description, the title menu's log-out, and a run that ends every process it started.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LoginDriver.h"
#include "../../mainframe/tests/TestProgramStart.h"
#include "../../mainpanel/tests/endtoend/PanelDriver.h"
#include "ZqvSim.h"
#include "ZqvSimChat.h"
#include "ZqvSimConf.h"

namespace ConfRunKit {

namespace LD = LoginDriver;

inline const DWORD kWaitMs = 60000;
inline const uint16_t kDemoConfPort = 50200;
// demo1's own number in the demo world: thirteen digits, which give it the conference right.
inline const std::string kDemo1E164 = "0512000008001";

inline std::wstring TestBinDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

inline std::string ReadAll(const std::wstring& path)
{
    std::string out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    DWORD dwSize = GetFileSize(h, nullptr), dwGot = 0;
    out.resize(dwSize);
    if (dwSize && !ReadFile(h, &out[0], dwSize, &dwGot, nullptr))
        dwGot = 0;
    out.resize(dwGot);
    CloseHandle(h);
    return out;
}

inline bool WriteAll(const std::wstring& path, const std::string& text, bool bAppend)
{
    HANDLE h = CreateFileW(path.c_str(), bAppend ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, bAppend ? OPEN_ALWAYS : CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwDone = 0;
    bool bOk = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &dwDone, nullptr) && dwDone == text.size();
    CloseHandle(h);
    return bOk;
}

inline bool WaitLine(const std::wstring& report, const std::string& line, DWORD dwMs = kWaitMs)
{
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < dwMs; Sleep(100))
        if (("\n" + ReadAll(report)).find("\n" + line) != std::string::npos)
            return true;
    return false;
}

inline bool ServerHas(const std::string& text)
{
    char sz[16384] = {};
    ZqvSimConf_Describe(sz, sizeof(sz));
    return std::string(sz).find(text) != std::string::npos;
}

inline bool WaitServer(const std::string& text, DWORD dwMs = kWaitMs)
{
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < dwMs; Sleep(100))
        if (ServerHas(text))
            return true;
    return false;
}

// The logged-in title menu: its button is the fourth from the right end of
// the title bar; its last item is the log-out, which leaves the program. A
// window that shows meanwhile may close the menu: the user opens it again.
inline bool ChooseLogOut(HWND hMain, DWORD dwPid)
{
    for (int nTry = 0; nTry < 4; ++nTry)
    {
        RECT rc = {};
        GetClientRect(hMain, &rc);
        LD::ClickAt(hMain, rc.right - 3 - 28 * 3 - 14, 4 + 14);
        HWND hMenu = LD::WaitWindow(dwPid, 0, L"CMenuWnd", 5000);
        if (!hMenu)
            continue;
        // The menu sizes itself to its items once shown.
        Sleep(300);
        GetClientRect(hMenu, &rc);
        LD::ClickAt(hMenu, rc.right / 2, rc.bottom - 20, 500);
        if (!IsWindow(hMenu) || !IsWindowVisible(hMenu))
            return true;
        PostMessageW(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
        Sleep(300);
    }
    return false;
}

// Every Velmora.exe, watchdog and peer this test started is ended; the
// user's stored answer goes with the accounts.
class CConfRun
{
public:
    ~CConfRun()
    {
        for (HANDLE h : {m_pi.hProcess, m_hPeer})
        {
            if (h && WaitForSingleObject(h, 0) == WAIT_TIMEOUT)
                TerminateProcess(h, 99);
            if (h)
                CloseHandle(h);
        }
        // The watchdog first: it would start the program again.
        for (int nPass = 0; nPass < 3; ++nPass)
            for (const wchar_t* pszName : {L"vlwatcher.exe", L"Velmora.exe"})
                EndOurs(pszName);
        DeleteFileW(m_strAnswerIni.c_str());
        ZqvSimConf_StopServer();
    }
    LD::CDemoStartScope m_demo;
    PROCESS_INFORMATION m_pi = {};
    HANDLE m_hPeer = nullptr;
    std::wstring m_strAnswerIni;

private:
    static void EndOurs(const wchar_t* pszName);
};

inline void CConfRun::EndOurs(const wchar_t* pszName)
{
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return;
    const std::wstring strBin = VELMORA_BIN_DIR;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL b = Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
    {
        if (_wcsicmp(pe.szExeFile, pszName) != 0)
            continue;
        HANDLE h = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                               pe.th32ProcessID);
        if (!h)
            continue;
        wchar_t szPath[MAX_PATH] = {};
        DWORD dwLen = MAX_PATH;
        if (QueryFullProcessImageNameW(h, 0, szPath, &dwLen) && _wcsnicmp(szPath, strBin.c_str(), strBin.size()) == 0)
        {
            TerminateProcess(h, 99);
            WaitForSingleObject(h, 5000);
        }
        CloseHandle(h);
    }
    CloseHandle(hSnap);
}

// Velmora.exe started as the user starts it, its login form filled and sent; its main window, or null.
inline HWND StartAndLogIn(PROCESS_INFORMATION& pi, const wchar_t* pszAccount, const wchar_t* pszPassword)
{
    if (!LD::StartProgram(std::wstring(VELMORA_BIN_DIR) + L"\\Velmora.exe", pi))
        return nullptr;
    HWND hMain = LD::WaitWindow(pi.dwProcessId, 0, L"CMainFrameWnd", kWaitMs);
    if (!hMain)
        return nullptr;
    Sleep(500);
    if (!LD::FillLoginForm(hMain, pszAccount, pszPassword))
        return nullptr;
    LD::ClickAt(hMain, LD::kLoginButton.x, LD::kLoginButton.y);
    return hMain;
}

// The login done and the main panel shown with one tab current, as the user
// sees it: a call that comes earlier meets the login form's view.
inline bool WaitMainView(HWND hMain, DWORD dwMs = kWaitMs)
{
    return PanelDriver::WaitFor(
        [&] { return PanelDriver::CurrentTab(PanelDriver::CGrab(hMain), PanelDriver::PanelLeft(hMain)) >= 0; }, dwMs);
}

// The shipped demo world on a conference server of this test's own, with the chat router's port when one
// runs. Every other program logged in as demo1 on this machine registers on the demo world's fixed port:
// on the test's server it would replace the terminal under test, whose link would drop.
inline std::string DemoWorldFor(uint16_t wConf, uint16_t wRouter)
{
    std::string world = ReadAll(std::wstring(VELMORA_BIN_DIR) + L"\\platform.json");
    const std::string strServer = "\"server\": " + std::to_string(kDemoConfPort) + ",";
    const size_t nConf = world.find("\"conference\"");
    const size_t nServer = nConf == std::string::npos ? nConf : world.find(strServer, nConf);
    const std::string strHost = "\"host\": true";
    const size_t nHost = nServer == std::string::npos ? nServer : world.find(strHost, nServer);
    const size_t nOpen = world.find('{');
    if (nHost == std::string::npos || nOpen == std::string::npos || world.find("\"chat\"") != std::string::npos)
        return std::string();
    world.replace(nHost, strHost.size(), "\"host\": false");
    world.replace(nServer, strServer.size(), "\"server\": " + std::to_string(wConf) + ",");
    if (wRouter)
        world.insert(nOpen + 1, "\n  \"chat\": {\"router\": " + std::to_string(wRouter) + "},");
    return world;
}

// The test's world: its conference server runs on a free port, and Velmora.exe and the peers read the world
// that names it; the setting goes when the test ends.
class CTestWorld
{
public:
    explicit CTestWorld(const wchar_t* pszName, bool bRouter = false)
        : m_strPath(LD::DataDir() + pszName)
    {
        const std::wstring strShipped = std::wstring(VELMORA_BIN_DIR) + L"\\platform.json";
        const uint16_t wRouter = bRouter ? ZqvSimChat_StartRouter() : 0;
        if ((bRouter && !wRouter) || ZqvSim_LoadWorld(strShipped.c_str()) != 1)
            return;
        const uint16_t wConf = ZqvSimConf_StartServer(0);
        const std::string strWorld = wConf ? DemoWorldFor(wConf, wRouter) : std::string();
        if (strWorld.empty() || !WriteAll(m_strPath, strWorld, false) || ZqvSim_LoadWorld(m_strPath.c_str()) != 1)
            return;
        SetEnvironmentVariableW(L"ZQVSIM_WORLD", m_strPath.c_str());
        m_bReady = true;
    }
    ~CTestWorld()
    {
        SetEnvironmentVariableW(L"ZQVSIM_WORLD", nullptr);
        ZqvSimChat_StopRouter();
        DeleteFileW(m_strPath.c_str());
    }
    bool IsReady() const { return m_bReady; }
    const std::wstring& Path() const { return m_strPath; }

private:
    std::wstring m_strPath;
    bool m_bReady = false;
};


// For a driver mainpanel-run starts: the router, the demo world naming it and a conference server of the
// driver's own (which runs the data-conference service too), all before mainpanel-run sees the
// world (written whole, in its work folder) and starts the client. Another program on this machine logged in
// as demo1 would take the demo port's registration.
class CAppWorld
{
public:
    CAppWorld()
    {
        const uint16_t wRouter = ZqvSimChat_StartRouter();
        if (!wRouter || ZqvSim_LoadWorld((std::wstring(VELMORA_BIN_DIR) + L"\\platform.json").c_str()) != 1)
            return;
        const uint16_t wConf = ZqvSimConf_StartServer(0);
        const std::string strWorld = wConf ? DemoWorldFor(wConf, wRouter) : std::string();
        const std::wstring strDraft = PanelDriver::Work() + L"world.draft";
        m_strPath = PanelDriver::Work() + L"world.json";
        m_bReady = !strWorld.empty() && PanelDriver::WriteAll(strDraft, strWorld) &&
                   ZqvSim_LoadWorld(strDraft.c_str()) == 1 && MoveFileW(strDraft.c_str(), m_strPath.c_str());
    }
    ~CAppWorld()
    {
        ZqvSimConf_StopServer();
        ZqvSimChat_StopRouter();
    }
    bool IsReady() const { return m_bReady; }
    const std::wstring& Path() const { return m_strPath; }

private:
    std::wstring m_strPath;
    bool m_bReady = false;
};

// Why the last StartConfPeer of this process was refused, or empty.
inline std::string& PeerStartFailure()
{
    static std::string s;
    return s;
}

// A conf_peer.exe (or another peer program) as the account, following the script and writing the report.
inline HANDLE StartConfPeer(const std::wstring& strWorld, const wchar_t* pszAccount, const wchar_t* pszPassword,
                            const std::wstring& strScript, const std::wstring& strReport,
                            const wchar_t* pszProgram = L"conf_peer.exe")
{
    const std::wstring strCmd = L"\"" + TestBinDir() + pszProgram + L"\" \"" + strWorld + L"\" " + pszAccount +
                                L" " + pszPassword + L" \"" + strScript + L"\" \"" + strReport + L"\"";
    PROCESS_INFORMATION pi = {};
    PeerStartFailure().clear();
    if (!StartTestProgram(strCmd, &pi, &PeerStartFailure()))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The conference server's state of the terminal with that number ("idle", "p2p", ...), or empty.
inline std::string TermState(const std::string& strNumber)
{
    char sz[16384] = {};
    ZqvSimConf_Describe(sz, sizeof(sz));
    const std::string s = sz;
    const size_t at = s.find("\"number\":\"" + strNumber + "\"");
    if (at == std::string::npos)
        return std::string();
    const size_t st = s.find("\"state\":\"", at);
    if (st == std::string::npos)
        return std::string();
    const size_t b = st + 9;
    return s.substr(b, s.find('"', b) - b);
}

inline bool WaitTermState(const std::string& strNumber, const std::string& strState, DWORD dwMs = kWaitMs)
{
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < dwMs; Sleep(100))
        if (TermState(strNumber) == strState)
            return true;
    return false;
}

inline BOOL CALLBACK MatchChildClass(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(lp);
    wchar_t sz[64] = {};
    GetClassNameW(hWnd, sz, 64);
    if (wcscmp(sz, p->first) != 0)
        return TRUE;
    p->second = hWnd;
    return FALSE;
}

// The first window of the class below the window, or null.
inline HWND FindBelow(HWND hParent, const wchar_t* pszClass)
{
    std::pair<const wchar_t*, HWND> find(pszClass, nullptr);
    EnumChildWindows(hParent, MatchChildClass, reinterpret_cast<LPARAM>(&find));
    return find.second;
}

// The video view's button bar under the big area, as the screen shows it: 2 in from its top, each button's
// picture in its upper 42 rows, the hang-up button's red disc centred 30 down; the bar's own colour.
namespace bar {
inline const int kInset = 2;
inline const int kIconTop = 2, kIconMiddle = 21, kIconBottom = 40;
inline const int kDiscUpper = 14;
inline const int kDiscMiddle = 30;
inline const DWORD kColour = 0x24272D;
inline const int kSides = 12;
inline const int kStrokeGap = 8, kDiscRun = 20;

inline bool FarFrom(DWORD a, DWORD b, int nLimit)
{
    for (int nShift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) > nLimit)
            return true;
    return false;
}

inline bool IsRed(DWORD rgb) { return ((rgb >> 16) & 0xFF) > 180 && ((rgb >> 8) & 0xFF) < 100 && (rgb & 0xFF) < 100; }
}  // namespace bar

// A point of the bar's row in the main window's client area: the nIndex-th picture from the left (0 the
// microphone; a negative index counts from the right, -1 the hang-up button), or the middle of the hang-up
// button's red disc. False while the bar shows no such picture.
inline bool BarButton(HWND hMain, bool bHangUp, POINT& pt, int nIndex = 0)
{
    HWND hBig = FindBelow(hMain, L"BigVideoWnd");
    RECT rcBig = {}, rcMain = {};
    if (!hBig || !IsWindowVisible(hBig) || !GetWindowRect(hBig, &rcBig) || !GetWindowRect(hMain, &rcMain))
        return false;
    const PanelDriver::CGrab grab(hMain);
    // The bar starts below the big area, under whatever margin the layout mode leaves: its first row of
    // the bar's colour at the left end, where no button stands.
    int nBarTop = -1;
    for (int yy = rcBig.bottom; yy < rcMain.bottom && nBarTop < 0; ++yy)
        if (!bar::FarFrom(grab.At(rcBig.left + 4 - rcMain.left, yy - rcMain.top), bar::kColour, 6))
            nBarTop = yy;
    if (nBarTop < 0)
        return false;
    const int y = nBarTop + bar::kInset + (bHangUp ? bar::kDiscUpper : bar::kIconMiddle);
    // A picture: the columns where any of its rows holds ink, gaps of its strokes included; a picture whose
    // middle row is empty (a head above shoulders) still counts. The hang-up button: the first red run as
    // wide as its disc (the strike of a muted microphone or a closed camera is thin).
    auto inked = [&](int x) {
        if (bHangUp)
            return bar::IsRed(grab.At(x - rcMain.left, y - rcMain.top));
        for (int yy = nBarTop + bar::kInset + bar::kIconTop; yy < nBarTop + bar::kInset + bar::kIconBottom; ++yy)
            if (bar::FarFrom(grab.At(x - rcMain.left, yy - rcMain.top), bar::kColour, 48))
                return true;
        return false;
    };
    std::vector<std::pair<int, int>> runs;
    int nFirst = -1, nLast = -1;
    for (int x = rcBig.left + bar::kSides; x < rcBig.right - bar::kSides; ++x)
    {
        if (inked(x))
        {
            if (nFirst < 0 || (bHangUp && x - nLast > 1))
                nFirst = x;
            nLast = x;
        }
        else if (nFirst >= 0 && (bHangUp ? nLast - nFirst >= bar::kDiscRun : x - nLast > bar::kStrokeGap))
        {
            runs.emplace_back(nFirst, nLast);
            if (bHangUp)
                break;
            nFirst = nLast = -1;
        }
    }
    if (!bHangUp && nFirst >= 0)
        runs.emplace_back(nFirst, nLast);
    const int nCount = static_cast<int>(runs.size());
    const int nAt = bHangUp ? 0 : nIndex < 0 ? nCount + nIndex : nIndex;
    if (nAt < 0 || nAt >= nCount || (bHangUp && runs[0].second - runs[0].first < bar::kDiscRun))
        return false;
    pt = {(runs[nAt].first + runs[nAt].second) / 2, bHangUp ? nBarTop + bar::kInset + bar::kDiscMiddle : y};
    ScreenToClient(hMain, &pt);
    return true;
}

// The answer page's Reply button, in the notice's client area below its 50-pixel title row.
inline const POINT kReplyButton = {120, 149};

inline BOOL CALLBACK CollectPop(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (dwPid == p->first && wcscmp(szClass, L"CPopContainerDlg") == 0 && IsWindowVisible(hWnd))
        p->second.push_back(hWnd);
    return TRUE;
}

// The program's notices shown now.
inline std::vector<HWND> ShownPops(DWORD dwPid)
{
    std::pair<DWORD, std::vector<HWND>> found(dwPid, {});
    EnumWindows(CollectPop, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

// The notices once a peer logged in: its coming online may show one first.
inline std::vector<HWND> SettledPops(DWORD dwPid)
{
    LD::WaitWindow(dwPid, 0, L"CPopContainerDlg", 10000);
    return ShownPops(dwPid);
}

// Clicks Reply on the program's notices until the answer is seen: another notice (a contact coming
// online) may show at any time, and a click before a notice's first layout finds no button.
inline bool ReplyUntil(DWORD dwPid, const std::function<bool(DWORD)>& answered)
{
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kWaitMs;)
    {
        for (HWND h : ShownPops(dwPid))
        {
            RECT rc = {};
            GetClientRect(h, &rc);
            if (rc.right == 260 && rc.bottom == 180)
                LD::ClickAt(h, kReplyButton.x, kReplyButton.y, 0);
        }
        if (answered(2000))
            return true;
    }
    return false;
}

// A notice that was not among those shown before, or null.
inline HWND WaitNewPop(DWORD dwPid, const std::vector<HWND>& vtBefore)
{
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kWaitMs; Sleep(100))
        for (HWND h : ShownPops(dwPid))
            if (std::find(vtBefore.begin(), vtBefore.end(), h) == vtBefore.end())
                return h;
    return nullptr;
}

// A started peer and its go file: told to finish, and ended if it does not, when the run ends.
struct TPeerRun
{
    HANDLE h = nullptr;
    std::wstring strGo;
    TPeerRun(HANDLE hProcess, const std::wstring& strGoFile) : h(hProcess), strGo(strGoFile) {}
    TPeerRun(const TPeerRun&) = delete;
    TPeerRun& operator=(const TPeerRun&) = delete;
    ~TPeerRun()
    {
        if (!h)
            return;
        WriteAll(strGo, "finish\n", true);
        if (WaitForSingleObject(h, 20000) != WAIT_OBJECT_0)
            TerminateProcess(h, 99);
        CloseHandle(h);
    }
    bool Signal(const char* pszWord) const { return WriteAll(strGo, std::string(pszWord) + "\n", true); }
};

}  // namespace ConfRunKit
