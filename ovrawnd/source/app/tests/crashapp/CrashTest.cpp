// A crash on a worker thread of the program: the logs are flushed, the
// report is kept as Crash.zip in the program folder, the watchdog is asked
// for its alert (unless the exit sequence had begun) and the process ends
// with code 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "DataDir.h"
#include "FilePrivacy.h"

namespace {

std::wstring CrashAppDir()
{
    wchar_t szSelf[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
    std::wstring strDir = szSelf;
    return strDir.substr(0, strDir.rfind(L'\\') + 1) + L"crashapp\\";
}

std::wstring DataDir()
{
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    return szData;
}

// The reporter's own files of the stand-in's crashes, in the data folder.
void DeleteReports()
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW((DataDir() + L"crashchild_*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
        DeleteFileW((DataDir() + fd.cFileName).c_str());
    while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
}

std::vector<char> ReadFileBytes(const std::wstring& strPath)
{
    std::vector<char> bytes;
    HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return bytes;
    char buf[4096];
    DWORD dwRead = 0;
    while (ReadFile(hFile, buf, sizeof buf, &dwRead, nullptr) && dwRead)
        bytes.insert(bytes.end(), buf, buf + dwRead);
    CloseHandle(hFile);
    return bytes;
}

std::wstring ReadWide(const std::wstring& strPath)
{
    const std::vector<char> bytes = ReadFileBytes(strPath);
    std::wstring strText(bytes.size() / sizeof(wchar_t), L'\0');
    if (!strText.empty())
        memcpy(&strText[0], bytes.data(), strText.size() * sizeof(wchar_t));
    return strText;
}

class CrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = CrashAppDir();
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_dir + L"crashchild.exe").c_str()));
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        m_log = std::wstring(szTemp) + L"crash_test_flushed.txt";
        // The reporter writes beside the crash log, in the data folder.
        CreateDirectoryW(DataDir().c_str(), nullptr);
        m_bHadCrashLog = GetFileAttributesW((DataDir() + L"crash.log").c_str()) != INVALID_FILE_ATTRIBUTES;
        Clean();
    }
    void TearDown() override
    {
        Clean();
        DeleteReports();
        if (!m_bHadCrashLog)
            DeleteFileW((DataDir() + L"crash.log").c_str());
    }
    void Clean()
    {
        DeleteFileW((m_dir + L"Crash.zip").c_str());
        DeleteFileW((m_dir + L"watcher_calls.txt").c_str());
        DeleteFileW(m_log.c_str());
    }

    // The exit code of the crashing stand-in, started from another folder.
    DWORD RunChild(const wchar_t* pszMode)
    {
        const std::wstring strExe = m_dir + L"crashchild.exe";
        std::wstring strCmd = L"\"" + strExe + L"\" " + pszMode + L" \"" + m_log + L"\"";
        std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
        cmd.push_back(0);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        if (!CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, szTemp, &si, &pi))
            return 0xDEAD;
        CloseHandle(pi.hThread);
        DWORD dwCode = STILL_ACTIVE;
        // A reporter that hangs is cut off rather than holding the run.
        if (WaitForSingleObject(pi.hProcess, 200000) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &dwCode);
        else
            TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        return dwCode;
    }

    // What the stand-in watchdog recorded within the time.
    std::wstring WatcherCalls(DWORD dwMs)
    {
        std::wstring strCalls;
        for (DWORD t = 0; t <= dwMs && strCalls.empty(); t += 100, Sleep(100))
            strCalls = ReadWide(m_dir + L"watcher_calls.txt");
        return strCalls;
    }

    void ExpectReportAndFlushedLog()
    {
        const std::vector<char> zip = ReadFileBytes(m_dir + L"Crash.zip");
        ASSERT_GE(zip.size(), 4u) << "no Crash.zip in the program folder";
        EXPECT_EQ(0, memcmp(zip.data(), "PK\x03\x04", 4)) << "Crash.zip is not the report archive";
        // The copy is as private as the report it copies.
        EXPECT_EQ("", VelmoraTest::WhoElseMayOpen(m_dir + L"Crash.zip"));
        EXPECT_EQ("", VelmoraTest::WhoElseMayOpen(DataDir() + L"crash.log"));
        EXPECT_NE(std::wstring::npos, ReadWide(m_log).find(L"[CrashChild]the last line before the crash"))
            << "the queued log line was not flushed";
    }

    std::wstring m_dir;
    std::wstring m_log;
    bool m_bHadCrashLog = false;
};

}  // namespace

TEST_F(CrashTest, CrashWhileRunningEndsWithCodeZeroAndAsksTheWatchdogForItsAlert)
{
    EXPECT_EQ(0u, RunChild(L"alert"));
    ExpectReportAndFlushedLog();
    const std::wstring strCalls = WatcherCalls(15000);
    EXPECT_NE(std::wstring::npos, strCalls.find(L"-crashalert")) << "the watchdog was not started";
    // By its full path in the program folder, not by a bare name.
    EXPECT_NE(std::wstring::npos, strCalls.find(L"crashapp\\vlwatcher.exe"));
}

TEST_F(CrashTest, CrashAfterTheExitSequenceBeganStartsNoAlert)
{
    EXPECT_EQ(0u, RunChild(L"exiting"));
    ExpectReportAndFlushedLog();
    EXPECT_EQ(L"", WatcherCalls(3000));
}
