// RunVelmora.exe run as the shortcuts run it: in a scratch program folder
// with vltools.exe, a check list and a stand-in Velmora.exe, and from the
// build's program folder with the real one.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "../../ovrawnd/source/login/tests/LoginDriver.h"
#include "LauncherFixture.h"
#include "Md5.h"

using namespace LauncherTest;

namespace {

// An upper bound for each wait; a wait ends sooner when the process exits or its window appears.
const DWORD kWaitMs = 60000;

std::wstring Bin(const wchar_t* pszName) { return std::wstring(VELMORA_BIN_DIR) + L"\\" + pszName; }

// A launcher process; ended by force if a test leaves it running.
class CLauncherRun
{
public:
    // A refused start does not throw: the process handle stays null and the error is kept for Why,
    // so a test checks Pid or the exit code and prints the reason.
    explicit CLauncherRun(const std::wstring& strExe, const std::wstring& strArgs = std::wstring())
    {
        if (strArgs.empty())
        {
            if (!LoginDriver::StartProgram(strExe, m_pi))
                m_dwStartError = GetLastError();
            return;
        }
        // Quoted, so a path with spaces stays one argument. The string must be writable, because
        // CreateProcessW may change the command line in place.
        std::wstring strCmd = L"\"" + strExe + L"\" " + strArgs;
        STARTUPINFOW si = {sizeof si};
        if (CreateProcessW(strExe.c_str(), &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi))
            CloseHandle(m_pi.hThread);
        else
            m_dwStartError = GetLastError();
    }
    ~CLauncherRun()
    {
        if (!m_pi.hProcess)
            return;
        // A zero timeout just asks whether the process still runs; one that has ended is left
        // alone and only its handle is closed.
        if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_pi.hProcess, 99);
        CloseHandle(m_pi.hProcess);
    }
    DWORD Pid() const { return m_pi.dwProcessId; }
    // What became of the launcher, for a failure's message: its start refused,
    // its exit code, or the top-level windows it has while it runs.
    std::string Why() const
    {
        if (!m_pi.hProcess)
            return "the launcher's start was refused, error " + std::to_string(m_dwStartError);
        DWORD dw = STILL_ACTIVE;
        GetExitCodeProcess(m_pi.hProcess, &dw);
        if (dw != STILL_ACTIVE)
            return "the launcher ended with code " + std::to_string(dw);
        // The callback is a plain function pointer and can capture nothing, so the process id to
        // match and the text to fill travel through the LPARAM.
        struct TList
        {
            DWORD dwPid;
            std::string str;
        } list = {m_pi.dwProcessId, std::string()};
        EnumWindows(
            [](HWND h, LPARAM lp) WINAPI -> BOOL {
                TList* p = reinterpret_cast<TList*>(lp);
                DWORD dwPid = 0;
                GetWindowThreadProcessId(h, &dwPid);
                char sz[64] = {};
                if (dwPid == p->dwPid && GetClassNameA(h, sz, sizeof sz))
                    p->str += std::string(" ") + sz + (IsWindowVisible(h) ? "" : " (hidden)");
                // Going on after a match collects every top-level window of the process, not just
                // the first.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&list));
        // Names the launcher's children, which shows whether it is held up while vltools.exe or
        // Velmora.exe runs.
        std::string strChildren;
        HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W pe = {};
        // Process32FirstW fails unless the size is set beforehand.
        pe.dwSize = sizeof pe;
        for (BOOL b = hSnap != INVALID_HANDLE_VALUE && Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
            if (pe.th32ParentProcessID == m_pi.dwProcessId)
                strChildren += " " + std::string(pe.szExeFile, pe.szExeFile + wcslen(pe.szExeFile));
        if (hSnap != INVALID_HANDLE_VALUE)
            CloseHandle(hSnap);
        return "the launcher still runs; its windows:" + (list.str.empty() ? std::string(" none") : list.str) +
               "; its child processes:" + (strChildren.empty() ? std::string(" none") : strChildren);
    }
    // Returns STILL_ACTIVE when the time runs out, so a test that expects 0 fails on a hanging
    // launcher as well as on a bad exit code.
    DWORD Wait(DWORD dwMs)
    {
        WaitForSingleObject(m_pi.hProcess, dwMs);
        DWORD dw = STILL_ACTIVE;
        GetExitCodeProcess(m_pi.hProcess, &dw);
        return dw;
    }

private:
    PROCESS_INFORMATION m_pi = {};
    DWORD m_dwStartError = 0;
};

// Each test gets its own program folder with a check list that matches it, so a test may damage
// files without touching the build's folder.
class LauncherProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strDir = NewTempFolder(L"prog");
        for (const wchar_t* psz : {L"RunVelmora.exe", L"vltools.exe", L"lumora.dll", L"ovraresource.dll"})
            ASSERT_TRUE(CopyFileW(Bin(psz).c_str(), (m_strDir + psz).c_str(), FALSE)) << psz;
        CreateDirectoryW((m_strDir + L"res").c_str(), nullptr);
        CopyFileW(Bin(L"res\\resource.ini").c_str(), (m_strDir + L"res\\resource.ini").c_str(), FALSE);
        ASSERT_TRUE(CopyFileW((std::wstring(VELMORA_FAKE_VELMORA_DIR) + L"\\Velmora.exe").c_str(),
                              (m_strDir + L"Velmora.exe").c_str(), FALSE));
        WriteBytes(m_strDir + L"data.bin", "shipped data");
        // Written last, because WriteList hashes the files as they are now. vltools.exe is not
        // listed, so deleting it stops the check from running instead of failing a listed file.
        WriteList({L"Velmora.exe", L"lumora.dll", L"data.bin"});
    }
    void TearDown() override
    {
        // With all arguments null this flushes the system's cached ini data before the folder
        // goes.
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
        VelmoraTest::RemoveFolderTree(m_strDir);
    }
    // Three files give FileCount=3 and the sections File0 to File2. Names are narrowed character
    // by character, so they must be plain ASCII.
    void WriteList(const std::vector<std::wstring>& files)
    {
        std::string str = "[Summary]\r\nFileCount=" + std::to_string(files.size()) + "\r\n";
        for (size_t i = 0; i < files.size(); ++i)
        {
            // 32 hex digits and the ending null.
            char sz[33] = {};
            Md5FileHex((m_strDir + files[i]).c_str(), sz, nullptr);
            str += "[File" + std::to_string(i) + "]\r\nFileName=" + std::string(files[i].begin(), files[i].end()) +
                   "\r\nFilePath=.\\" + std::string(files[i].begin(), files[i].end()) + "\r\nMD5=" + sz + "\r\n";
        }
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, (m_strDir + L"filechecklist.ini").c_str());
        WriteBytes(m_strDir + L"filechecklist.ini", str);
    }
    std::wstring m_strDir;
};

TEST_F(LauncherProgram, PassingCheckStartsVelmoraWithOpenAndNoArguments)
{
    CLauncherRun run(m_strDir + L"RunVelmora.exe");
    EXPECT_EQ(0u, run.Wait(kWaitMs)) << run.Why();
    std::string str = ReadBytes(m_strDir + L"started.txt");
    ASSERT_NE("<none>", str) << "Velmora.exe was not started";
    std::wstring strLine(reinterpret_cast<const wchar_t*>(str.data()), str.size() / sizeof(wchar_t));
    // The program's own path, quoted or not, and nothing after it.
    const std::wstring strExe = m_strDir + L"Velmora.exe";
    const size_t pos = strLine.find(strExe);
    ASSERT_NE(std::wstring::npos, pos) << std::string(strLine.begin(), strLine.end());
    std::wstring strRest = strLine.substr(pos + strExe.size());
    // For a quoted path the rest begins with the closing quote; once that is dropped, only spaces
    // may follow.
    if (!strRest.empty() && strRest[0] == L'"')
        strRest.erase(0, 1);
    EXPECT_EQ(std::wstring::npos, strRest.find_first_not_of(L' ')) << "arguments were given";
}

// The copy an unelevated launcher runs with administrator rights does the
// update's step alone: no check, no start, its answer in the exit code.
TEST_F(LauncherProgram, TheUpdateStepRunsAloneAndStartsNothing)
{
    CLauncherRun run(m_strDir + L"RunVelmora.exe", L"-updatestep");
    ASSERT_NE(0u, run.Pid()) << run.Why();
    EXPECT_EQ(0u, run.Wait(kWaitMs)) << "nothing pending is a step done";
    EXPECT_FALSE(Exists(m_strDir + L"started.txt")) << "the step started Velmora.exe";
}

// Each case breaks the check at another point. The changed file keeps its length, shipped data
// against shipped datA, so only its hash gives it away.
TEST_F(LauncherProgram, FailedOrImpossibleCheckShowsTheIntegrityBoxAndStartsNothing)
{
    const struct
    {
        const char* pszName;
        void (*pfnBreak)(const std::wstring& strDir);
    } cases[] = {
        {"changed file", [](const std::wstring& d) { WriteBytes(d + L"data.bin", "shipped datA"); }},
        {"missing file", [](const std::wstring& d) { DeleteFileW((d + L"data.bin").c_str()); }},
        {"missing list", [](const std::wstring& d) { DeleteFileW((d + L"filechecklist.ini").c_str()); }},
        {"no vltools.exe", [](const std::wstring& d) { DeleteFileW((d + L"vltools.exe").c_str()); }},
    };
    bool bFirst = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The framework calls SetUp once per test, so later cases rebuild the folder by hand; the
        // framework's own TearDown clears the last one.
        if (!bFirst)
        {
            TearDown();
            SetUp();
        }
        bFirst = false;
        c.pfnBreak(m_strDir);
        CLauncherRun run(m_strDir + L"RunVelmora.exe");
        ASSERT_NE(0u, run.Pid()) << run.Why();
        HWND hBox = LoginDriver::WaitWindow(run.Pid(), 0, L"CMessageBoxUI", kWaitMs);
        ASSERT_NE(nullptr, hBox) << "no integrity box: " << run.Why();
        // If the variable is set, even to nothing, the box stays up for 15 seconds to be looked
        // at.
        if (GetEnvironmentVariableW(L"VELMORA_HOLD_LAUNCHER_BOX", nullptr, 0))
            Sleep(15000);
        EXPECT_FALSE(Exists(m_strDir + L"started.txt"));
        // Posted, not sent, so the test does not block on the box. The start is looked for before
        // and after this, since closing the box could set it off.
        PostMessageW(hBox, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, run.Wait(kWaitMs));
        EXPECT_FALSE(Exists(m_strDir + L"started.txt")) << "Velmora.exe started after a failed check";
    }
}

// The build's own program folder: its check list matches what was built, and
// the real main program starts to its login panel.
TEST(LauncherEndToEnd, BuildsLauncherStartsVelmoraToItsLoginPanel)
{
    LoginDriver::CDemoStartScope demo;
    CLauncherRun run(Bin(L"RunVelmora.exe"));
    // The window belongs to Velmora.exe and not to the launcher, so the launcher's id goes in the
    // second argument here, not the first.
    HWND hMain = LoginDriver::WaitWindow(0, run.Pid(), L"CMainFrameWnd", kWaitMs);
    EXPECT_NE(nullptr, hMain) << "Velmora.exe did not show its login panel; " << run.Why();
    EXPECT_EQ(0u, run.Wait(kWaitMs));
    // The window check above does not abort, so the launcher's exit is tested either way; without
    // a window there is no process to end.
    if (!hMain)
        return;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hMain, &dwPid);
    // The main program outlives the launcher and the run object does not hold it, so it is ended
    // here. SYNCHRONIZE is what allows the wait that sees it gone.
    if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwPid))
    {
        TerminateProcess(h, 0);
        WaitForSingleObject(h, 10000);
        CloseHandle(h);
    }
}

}  // namespace
