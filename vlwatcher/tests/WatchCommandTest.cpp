// The watchdog's token splitting, and vlwatcher.exe run as the main program
// runs it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "WatchCommand.h"

namespace {

TEST(WatchCommand, TokensSplitAtTheirFirstHash)
{
    struct Case
    {
        const wchar_t* pszToken;
        const wchar_t* pszName;
        const wchar_t* pszParam;
    };
    const Case cases[] = {
        {L"-terminate#1234#rl", L"-terminate", L"1234#rl"},
        {L"-detectantivir#88", L"-detectantivir", L"88"},
        {L"-deletelogfile#C:\\data\\\\log", L"-deletelogfile", L"C:\\data\\\\log"},
        {L"-backupfile#", L"-backupfile", L""},
        {L"-crashalert", L"-crashalert", L"-crashalert"},
        {L"#x", L"", L"x"},
    };
    for (const Case& c : cases)
    {
        std::wstring strName, strParam;
        SplitOrderToken(c.pszToken, &strName, &strParam);
        EXPECT_EQ(c.pszName, strName) << c.pszToken;
        EXPECT_EQ(c.pszParam, strParam) << c.pszToken;
    }
}

// vlwatcher.exe from the program folder, with the arguments given.
class CWatcherRun
{
public:
    explicit CWatcherRun(const std::wstring& strArgs,
                         const std::wstring& strExe = std::wstring(VELMORA_BIN_DIR) + L"\\vlwatcher.exe")
    {
        std::wstring strCmd = L"\"" + strExe + L"\" " + strArgs;
        std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
        cmd.push_back(0);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        if (CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi))
            CloseHandle(m_pi.hThread);
    }
    ~CWatcherRun()
    {
        if (!m_pi.hProcess)
            return;
        if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_pi.hProcess, 99);
        CloseHandle(m_pi.hProcess);
    }
    bool Started() const { return m_pi.hProcess != nullptr; }
    DWORD Pid() const { return m_pi.dwProcessId; }
    // The exit code, or STILL_ACTIVE when it runs past the time.
    DWORD Wait(DWORD dwMs)
    {
        WaitForSingleObject(m_pi.hProcess, dwMs);
        DWORD dwCode = STILL_ACTIVE;
        GetExitCodeProcess(m_pi.hProcess, &dwCode);
        return dwCode;
    }

private:
    PROCESS_INFORMATION m_pi = {};
};

// This program, started with "--sleep-helper", stands in for a main program
// that does not end by itself.
struct TSleepHelper
{
    TSleepHelper()
    {
        if (wcsstr(GetCommandLineW(), L"--sleep-helper"))
        {
            Sleep(60000);
            ExitProcess(7);
        }
        // A main program that ends by itself within the watchdog's grace.
        if (wcsstr(GetCommandLineW(), L"--brief-helper"))
        {
            Sleep(1500);
            ExitProcess(8);
        }
    }
} g_sleepHelper;

// A sleeper started from the given copy of this program.
PROCESS_INFORMATION StartSleeper(const std::wstring& strExe, const wchar_t* pszRole = L"--sleep-helper")
{
    std::wstring strCmd = L"\"" + strExe + L"\" " + pszRole;
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        CloseHandle(pi.hThread);
    return pi;
}

std::wstring SelfPath()
{
    wchar_t szSelf[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
    return szSelf;
}

TEST(WatcherProgram, UnknownOrderIsSkippedWithCodeTwo)
{
    PROCESS_INFORMATION pi = StartSleeper(SelfPath());
    ASSERT_NE(nullptr, pi.hProcess);
    const std::wstring strForeign = std::to_wstring(pi.dwProcessId);
    const struct
    {
        std::wstring strArgs;
        DWORD dwExit;
    } cases[] = {
        {L"-nosuchorder#1", 2},
        {L"-crashalert#x", 2},
        {L"-terminate#4000000000 -nosuchorder", 2},
        // The order after the unknown one runs and sets the code.
        {L"-nosuchorder -terminate#" + strForeign, ERROR_ACCESS_DENIED},
        // Nothing after the backup step runs; without its values it fails.
        {L"-backupfile -nosuchorder", 1},
        {L"-changedisplay#1024 -deletelogfile#x", 0},
    };
    for (const auto& c : cases)
    {
        CWatcherRun run(c.strArgs);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(c.dwExit, run.Wait(30000)) << std::string(c.strArgs.begin(), c.strArgs.end());
    }
    TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
}

struct TFindShown
{
    DWORD dwPid;
    const wchar_t* pszClass;
    HWND hFound;
};

BOOL CALLBACK FindShown(HWND hWnd, LPARAM lp)
{
    TFindShown* p = reinterpret_cast<TFindShown*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (dwPid == p->dwPid && IsWindowVisible(hWnd) && wcscmp(szClass, p->pszClass) == 0)
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A shown top-level window of the process and class, within a minute.
HWND WaitShown(DWORD dwPid, const wchar_t* pszClass)
{
    for (DWORD t = GetTickCount(); GetTickCount() - t < 60000; Sleep(50))
    {
        TFindShown find = {dwPid, pszClass, nullptr};
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&find));
        if (find.hFound)
            return find.hFound;
    }
    return nullptr;
}

TEST(WatcherProgram, CrashAlertShowsItsNoticeUntilClosedAndEndsWithCodeZero)
{
    for (const wchar_t* pszArgs : {L"-crashalert", L"-crashalert -nosuchorder"})
    {
        SCOPED_TRACE(std::string(pszArgs, pszArgs + wcslen(pszArgs)));
        CWatcherRun run(pszArgs);
        ASSERT_TRUE(run.Started());
        HWND hNotice = WaitShown(run.Pid(), L"CCrashAlertDlg");
        ASSERT_NE(nullptr, hNotice) << "no crash notice";
        EXPECT_EQ(STILL_ACTIVE, run.Wait(0)) << "the watchdog ended with its notice up";
        PostMessageW(hNotice, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, run.Wait(30000));
    }
    CWatcherRun empty(L"");
    ASSERT_TRUE(empty.Started());
    EXPECT_EQ(0u, empty.Wait(30000));
}

TEST(WatcherProgram, TerminateOfAGoneProcessEndsAtOnce)
{
    CWatcherRun run(L"-terminate#4000000000");
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(0u, run.Wait(4000));
}

TEST(WatcherProgram, TerminateLeavesAForeignProcessRunning)
{
    PROCESS_INFORMATION pi = StartSleeper(SelfPath());
    ASSERT_NE(nullptr, pi.hProcess);
    CWatcherRun killer(L"-terminate#" + std::to_wstring(pi.dwProcessId) + L"#r");
    ASSERT_TRUE(killer.Started());
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), killer.Wait(30000));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(pi.hProcess, 0)) << "a foreign process was ended";
    TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
}

// A watchdog and a Velmora.exe that does not end by itself, side by side in a
// scratch folder: the watchdog ends it after its grace.
TEST(WatcherProgram, TerminateEndsThisFoldersMainProgram)
{
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring strDir = std::wstring(szTemp) + L"vlwatcher_kill_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(strDir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((std::wstring(VELMORA_BIN_DIR) + L"\\vlwatcher.exe").c_str(), (strDir + L"vlwatcher.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(SelfPath().c_str(), (strDir + L"Velmora.exe").c_str(), FALSE));
    PROCESS_INFORMATION pi = StartSleeper(strDir + L"Velmora.exe");
    ASSERT_NE(nullptr, pi.hProcess);

    CWatcherRun killer(L"-terminate#" + std::to_wstring(pi.dwProcessId), strDir + L"vlwatcher.exe");
    ASSERT_TRUE(killer.Started());
    // Five seconds of grace, then the forced end.
    EXPECT_EQ(STILL_ACTIVE, killer.Wait(3000));
    EXPECT_EQ(0u, killer.Wait(30000));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 10000)) << "the process was left running";
    DWORD dwCode = 99;
    GetExitCodeProcess(pi.hProcess, &dwCode);
    EXPECT_EQ(0u, dwCode) << "ended by force with code 0";
    TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    DeleteFileW((strDir + L"vlwatcher.exe").c_str());
    DeleteFileW((strDir + L"Velmora.exe").c_str());
    RemoveDirectoryW(strDir.c_str());
}

// A scratch folder holding a copy of this program as Velmora.exe, gone with the object.
class CScratchMain
{
public:
    explicit CScratchMain(const wchar_t* pszWord) : m_strDir(VelmoraTest::MakeScratchFolder(pszWord))
    {
        m_bCopied = CopyFileW(SelfPath().c_str(), Main().c_str(), FALSE) != FALSE;
    }
    ~CScratchMain() { VelmoraTest::RemoveFolderTree(m_strDir); }
    bool Copied() const { return m_bCopied; }
    const std::wstring& Dir() const { return m_strDir; }
    std::wstring Main() const { return m_strDir + L"Velmora.exe"; }

private:
    std::wstring m_strDir;
    bool m_bCopied = false;
};

// The main program ends by itself, during the grace or before the order runs, and its id then
// names a process started later, as Wine hands ids out again quickly: the watchdog judges only the
// process it was given and leaves the newcomer alone, whatever the newcomer runs.
TEST(WatchCommand, TerminateLeavesAProcessThatTookTheEndedProgramsId)
{
    CScratchMain scratch(L"vlwatcher_reuse");
    ASSERT_TRUE(scratch.Copied());
    const struct
    {
        std::wstring strNewcomer;
        bool bEndedBefore;  // the main program ended before the order ran
    } cases[] = {
        {SelfPath(), false},
        {scratch.Main(), false},
        {SelfPath(), true},
        {scratch.Main(), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.strNewcomer.begin(), c.strNewcomer.end()) + (c.bEndedBefore ? ", ended before" : ""));
        PROCESS_INFORMATION main = StartSleeper(scratch.Main(), L"--brief-helper");
        ASSERT_NE(nullptr, main.hProcess);
        if (c.bEndedBefore)
        {
            ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(main.hProcess, 10000));
        }
        PROCESS_INFORMATION newcomer = StartSleeper(c.strNewcomer);
        ASSERT_NE(nullptr, newcomer.hProcess);
        // The main program's id names the newcomer once the main program has ended.
        KillProcessWork work(std::to_wstring(main.dwProcessId), scratch.Dir(), [&](DWORD dwAccess, DWORD) {
            const bool bMainRuns = WaitForSingleObject(main.hProcess, 0) == WAIT_TIMEOUT;
            return OpenProcess(dwAccess, FALSE, bMainRuns ? main.dwProcessId : newcomer.dwProcessId);
        });
        EXPECT_EQ(0, work.Run());
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(newcomer.hProcess, 0))
            << "the process that took the ended program's id was ended";
        DWORD dwCode = 0;
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(main.hProcess, 10000));
        GetExitCodeProcess(main.hProcess, &dwCode);
        EXPECT_EQ(8u, dwCode) << "the main program did not end by itself";
        TerminateProcess(newcomer.hProcess, 1);
        CloseHandle(newcomer.hProcess);
        CloseHandle(main.hProcess);
    }
}

// The dumps of the temporary folder's CrashReport folder.
std::vector<std::wstring> Dumps(const std::wstring& strFolder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"*_vlwatcher.dmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

TEST(WatcherProgram, DumpIsWrittenOnlyForThisFoldersMainProgram)
{
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring strReports = std::wstring(szTemp) + L"CrashReport\\";
    CreateDirectoryW(strReports.c_str(), nullptr);
    const std::wstring strDir = std::wstring(szTemp) + L"vlwatcher_dump_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(strDir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((std::wstring(VELMORA_BIN_DIR) + L"\\vlwatcher.exe").c_str(), (strDir + L"vlwatcher.exe").c_str(), FALSE));
    // The main program asking for its dump: a small one, as the dump holds all of its memory.
    const std::wstring strSelf = SelfPath();
    const std::wstring strHelper = strSelf.substr(0, strSelf.rfind(L'\\') + 1) + L"vlwatcher_dump_helper.exe";
    ASSERT_TRUE(CopyFileW(strHelper.c_str(), (strDir + L"Velmora.exe").c_str(), FALSE));

    // A foreign process, and a request without its address: nothing.
    const size_t nBefore = Dumps(strReports).size();
    CWatcherRun foreign(L"-outprocessdump -p " + std::to_wstring(GetCurrentProcessId()) + L" -t " +
                        std::to_wstring(GetCurrentThreadId()) + L" -e 1000");
    EXPECT_EQ(0u, foreign.Wait(60000));
    CWatcherRun noAddress(L"-outprocessdump -p " + std::to_wstring(GetCurrentProcessId()) + L" -t 1");
    EXPECT_EQ(0u, noAddress.Wait(60000));
    EXPECT_EQ(nBefore, Dumps(strReports).size()) << "a dump of a foreign process";

    std::vector<std::wstring> before = Dumps(strReports);
    std::wstring strExe = strDir + L"Velmora.exe";
    std::wstring strCmd = L"\"" + strExe + L"\"";
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 300000));
    DWORD dwCode = 99;
    GetExitCodeProcess(pi.hProcess, &dwCode);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(0u, dwCode);
    std::vector<std::wstring> after = Dumps(strReports);
    std::wstring strNew;
    for (const std::wstring& str : after)
        if (std::find(before.begin(), before.end(), str) == before.end())
            strNew = str;
    ASSERT_FALSE(strNew.empty()) << "no dump written";
    HANDLE h = CreateFileW((strReports + strNew).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char sz[4] = {};
    DWORD cb = 0;
    ReadFile(h, sz, 4, &cb, nullptr);
    const DWORD dwSize = GetFileSize(h, nullptr);
    CloseHandle(h);
    EXPECT_EQ(std::string("MDMP"), std::string(sz, 4));
    EXPECT_GT(dwSize, 100000u) << "a full-memory dump";
    DeleteFileW((strReports + strNew).c_str());
    DeleteFileW((strDir + L"vlwatcher.exe").c_str());
    DeleteFileW((strDir + L"Velmora.exe").c_str());
    RemoveDirectoryW(strDir.c_str());
}

// "DetectAir" is one name for the whole machine: a running program's event
// would make the waits below meaningless.
TEST(WatcherProgram, DetectionEndsWhenTheStartSignals)
{
    HANDLE hDetect = CreateEventW(nullptr, TRUE, FALSE, L"DetectAir");
    ASSERT_NE(nullptr, hDetect);
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        CloseHandle(hDetect);
        GTEST_SKIP() << "another program holds DetectAir";
    }
    CWatcherRun run(L"-detectantivir#" + std::to_wstring(GetCurrentProcessId()));
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(STILL_ACTIVE, run.Wait(1000)) << "the watch did not wait";
    SetEvent(hDetect);
    EXPECT_EQ(0u, run.Wait(5000)) << "the signal did not end the wait";
    CloseHandle(hDetect);
}

}  // namespace
