// A conference end to end on the demo world: Velmora.exe logged in as demo1,
// who stored the automatic answer, is invited by conf_peer.exe as demo2 over
// this test's conference server; leaving the program is held while the
// conference runs and goes ahead once the peer ended it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "LoginDriver.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"

namespace {

namespace LD = LoginDriver;

const DWORD kWaitMs = 60000;
const uint16_t kDemoConfPort = 50200;

std::wstring TestBinDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::string ReadAll(const std::wstring& path)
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

bool WriteAll(const std::wstring& path, const std::string& text, bool bAppend)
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

bool WaitLine(const std::wstring& report, const std::string& line, DWORD dwMs = kWaitMs)
{
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < dwMs; Sleep(100))
        if (("\n" + ReadAll(report)).find("\n" + line) != std::string::npos)
            return true;
    return false;
}

bool ServerHas(const std::string& text)
{
    char sz[16384] = {};
    ZqvSimConf_Describe(sz, sizeof(sz));
    return std::string(sz).find(text) != std::string::npos;
}

bool WaitServer(const std::string& text, DWORD dwMs = kWaitMs)
{
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < dwMs; Sleep(100))
        if (ServerHas(text))
            return true;
    return false;
}

// The logged-in title menu: its button is the fourth from the right end of
// the title bar; its last item is the log-out, which leaves the program. A
// window that shows meanwhile may close the menu: the user opens it again.
bool ChooseLogOut(HWND hMain, DWORD dwPid)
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

}  // namespace

#include <tlhelp32.h>

void CConfRun::EndOurs(const wchar_t* pszName)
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

TEST(ConfEndToEnd, VelmoraExeAnswersAnInvitationAndLeavesOnlyAfterTheConference)
{
    CConfRun run;
    // The demo world's conference server, run here so that the test sees it.
    const std::wstring strWorld = std::wstring(VELMORA_BIN_DIR) + L"\\platform.json";
    ASSERT_EQ(1, ZqvSim_LoadWorld(strWorld.c_str()));
    ASSERT_EQ(kDemoConfPort, ZqvSimConf_StartServer(kDemoConfPort)) << "the demo world's conference port is taken";
    // demo1 answers a conference's call by itself, as the settings store it.
    const std::wstring strUser = LD::DataDir() + L"Users\\demo1\\";
    CreateDirectoryW((LD::DataDir() + L"Users").c_str(), nullptr);
    CreateDirectoryW(strUser.c_str(), nullptr);
    run.m_strAnswerIni = strUser + L"config.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"UserAnswerModel", L"AnswerModel", L"1", run.m_strAnswerIni.c_str()));

    ASSERT_TRUE(LD::StartProgram(std::wstring(VELMORA_BIN_DIR) + L"\\Velmora.exe", run.m_pi));
    HWND hMain = LD::WaitWindow(run.m_pi.dwProcessId, 0, L"CMainFrameWnd", kWaitMs);
    ASSERT_NE(nullptr, hMain) << "the main window never showed";
    Sleep(500);
    ASSERT_TRUE(LD::FillLoginForm(hMain, L"demo1", L"Demo-123")) << "a box of the login form took no text";
    LD::ClickAt(hMain, LD::kLoginButton.x, LD::kLoginButton.y);
    ASSERT_TRUE(WaitServer("\"number\":\"8001\"")) << "Velmora.exe never registered with the conference server";

    // demo2 creates a conference with demo1 in it.
    const std::wstring strScript = LD::DataDir() + L"conf-e2e-peer.txt";
    const std::wstring strReport = LD::DataDir() + L"conf-e2e-report.txt";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript, "ready\ncreate Weekly 8001\nmembers 2\nawait end\nend\nwait 12041\n", false));
    std::wstring strCmd = L"\"" + TestBinDir() + L"conf_peer.exe\" \"" + strWorld + L"\" demo2 Demo-456 \"" +
                          strScript + L"\" \"" + strReport + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    run.m_hPeer = pi.hProcess;
    ASSERT_TRUE(WaitLine(strReport, "ready")) << ReadAll(strReport);
    ASSERT_TRUE(WaitLine(strReport, "members ")) << ReadAll(strReport);
    EXPECT_NE(std::string::npos, ReadAll(strReport).find(":8001")) << ReadAll(strReport);
    EXPECT_TRUE(WaitServer("\"number\":\"8001\",\"name\""));

    // Leaving during the conference is held with the hang-up tip.
    ASSERT_TRUE(ChooseLogOut(hMain, run.m_pi.dwProcessId)) << "no title menu; " << LD::ShownWindows(run.m_pi.dwProcessId);
    HWND hTip = LD::WaitWindow(run.m_pi.dwProcessId, 0, L"CMessageBoxDlg", 10000);
    EXPECT_NE(nullptr, hTip) << "no hang-up tip; " << LD::ShownWindows(run.m_pi.dwProcessId);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(run.m_pi.hProcess, 3000)) << "the program left";
    if (hTip)
        PostMessageW(hTip, WM_CLOSE, 0, 0);

    // Once the peer ended the conference, leaving ends the program with 0.
    ASSERT_TRUE(WriteAll(strScript + L".go", "end\n", true));
    ASSERT_TRUE(WaitLine(strReport, "done")) << ReadAll(strReport);
    DWORD dwPeer = 99;
    WaitForSingleObject(run.m_hPeer, 20000);
    GetExitCodeProcess(run.m_hPeer, &dwPeer);
    EXPECT_EQ(0u, dwPeer) << ReadAll(strReport);
    DWORD dwCode = STILL_ACTIVE;
    for (int nTry = 0; nTry < 4 && dwCode == STILL_ACTIVE; ++nTry)
    {
        Sleep(1000);
        ASSERT_TRUE(ChooseLogOut(hMain, run.m_pi.dwProcessId)) << LD::ShownWindows(run.m_pi.dwProcessId);
        if (WaitForSingleObject(run.m_pi.hProcess, 10000) == WAIT_OBJECT_0)
            GetExitCodeProcess(run.m_pi.hProcess, &dwCode);
    }
    EXPECT_EQ(0u, dwCode) << "log-out after the conference did not end the program";
    // The watchdog starts the program again at its login; that one is ended here.
    EXPECT_NE(nullptr, LD::WaitWindow(0, run.m_pi.dwProcessId, L"CMainFrameWnd", kWaitMs));
    DeleteFileW(strScript.c_str());
    DeleteFileW((strScript + L".go").c_str());
    DeleteFileW(strReport.c_str());
}
