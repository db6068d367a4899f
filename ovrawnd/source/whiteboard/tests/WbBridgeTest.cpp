// The bridge to the whiteboard program, with a stand-in program copied as "whiteboard.exe" into a folder of
// the test's own: the command line, the conference context, one program at a time, the quit of a stale or
// ignored program, and the window report only from the started program.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "MainFrameTestSupport.h"
#include "conference/tests/ConfTestKit.h"
#include "whiteboard/WbMsgHandleWnd.h"

namespace {

// Keeps the trailing backslash, so a file name can be appended directly: "C:\out\tests.exe" gives
// "C:\out\".
std::wstring TestBinDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring s = sz;
    return s.substr(0, s.rfind(L'\\') + 1);
}

// The call number 42 is fixed, so the tests can expect "-i 42" on the command line and use 41 as
// the number of an earlier call.
class CSeqConf : public conftest::CFakeConf
{
public:
    uint32_t dwSeq = 42;
    uint32_t GetCallSeq() override { return dwSeq; }
    const char* GetP2PConfCallId() override { return "0511_0522"; }
};

class WbBridge : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        // Replaces the conference module the base fixture set up, so it has to come after the base
        // SetUp.
        SetConfModules(&seqConf, &contact, &config, &chat);
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps two runs at the same time out of each other's folder, and the
        // spaces make the bridge cope with a program path that contains them.
        strFolder = std::wstring(szTemp) + L"wb bridge " + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(strFolder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((TestBinDir() + L"wb_standin.exe").c_str(), (strFolder + L"whiteboard.exe").c_str(),
                              FALSE));
        strLog = strFolder + L"standin.log";
        DeleteFileW(strLog.c_str());
        // A child process takes a copy of the environment when it is created, so the log path and
        // the behaviour switches must be set before OpenWhiteBoard. Passing null removes a
        // variable, which clears what an earlier test may have left.
        SetEnvironmentVariableW(L"WB_STANDIN_LOG", strLog.c_str());
        SetEnvironmentVariableW(L"WB_STANDIN_IGNORE_QUIT", nullptr);
        SetEnvironmentVariableW(L"WB_STANDIN_HANG", nullptr);
        CWbMsgHandleWnd::SetProgramFolderForTest(strFolder.c_str());
        pBridge = CWbMsgHandleWnd::Instance();
        ASSERT_TRUE(pBridge && IsWindow(pBridge->GetHWND()));
        seqConf.bMConf = 1;
        // Fills 128 bytes with no terminator of its own; the context test expects all 128 back in
        // a record of 129 bytes.
        memset(seqConf.tInfo.achConfName, 'n', 128);
        strcpy(seqConf.tInfo.achConfE164, "0512345");
    }
    void TearDown() override
    {
        // The program has to end first: its process id comes from the bridge, which the next line
        // frees, and Windows does not delete the file of a running executable.
        EndProgram();
        CWbMsgHandleWnd::FreeInstance();
        CWbMsgHandleWnd::SetProgramFolderForTest(CUIString());
        SetEnvironmentVariableW(L"WB_STANDIN_LOG", nullptr);
        SetEnvironmentVariableW(L"WB_STANDIN_IGNORE_QUIT", nullptr);
        SetEnvironmentVariableW(L"WB_STANDIN_HANG", nullptr);
        PumpFor(50);
        DeleteFileW(strLog.c_str());
        DeleteFileW((strFolder + L"whiteboard.exe").c_str());
        RemoveDirectoryW(strFolder.c_str());
        conftest::ConfFixture::TearDown();
    }
    std::string Log()
    {
        std::string s;
        // The file is opened afresh at each call, so every call sees what the program has written
        // so far. A log that does not exist yet reads as empty, which lets LogHas poll from before
        // the program's first line.
        FILE* f = _wfopen(strLog.c_str(), L"rb");
        if (!f)
            return s;
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof(buf), f)) > 0;)
            s.append(buf, n);
        fclose(f);
        return s;
    }
    // The log, and what became of the program the bridge started.
    std::string Why()
    {
        std::string s = Log() + "\n";
        const DWORD dwPid = pBridge ? pBridge->GetWbProcessId() : 0;
        // The cases go from the earliest failure to the latest: the start was refused, no program
        // is held, the process can still be opened and shows its exit code, or it is gone
        // altogether.
        if (pBridge && pBridge->GetWbStartError())
            s += "the bridge's start was refused, error " + std::to_string(pBridge->GetWbStartError());
        else if (!pBridge || !pBridge->IsWbStarted())
            s += "the bridge holds no started program";
        else if (HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid))
        {
            DWORD dwCode = 0;
            GetExitCodeProcess(h, &dwCode);
            s += "program " + std::to_string(dwPid) +
                 (dwCode == STILL_ACTIVE ? std::string(" running") : " ended with " + std::to_string(dwCode));
            CloseHandle(h);
        }
        else
            s += "program " + std::to_string(dwPid) + " gone";
        return s;
    }
    bool LogHas(const std::string& s, DWORD dwMs = 8000)
    {
        // Waits by pumping messages rather than sleeping, because the program's messages to the
        // bridge window are only handled while the thread owning that window takes messages.
        return PumpUntil([&] { return Log().find(s) != std::string::npos; }, dwMs);
    }
    // The caller closes the handle. It must be opened while the bridge still knows the process id;
    // once open, it stays valid for waiting after the bridge has forgotten the program.
    HANDLE OpenProgram() { return OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pBridge->GetWbProcessId()); }
    void EndProgram()
    {
        if (!pBridge || !pBridge->GetWbProcessId())
            return;
        if (HANDLE h = OpenProgram())
        {
            TerminateProcess(h, 0);
            WaitForSingleObject(h, 3000);
            CloseHandle(h);
        }
    }

    CSeqConf seqConf;
    std::wstring strFolder, strLog;
    CWbMsgHandleWnd* pBridge = nullptr;
};

}  // namespace

TEST_F(WbBridge, TheProgramGetsItsCommandLineAndTheConferenceContext)
{
    // A 200-byte name keeps 128 bytes; the record still carries 129.
    std::string strLong(200, 'w');
    pBridge->SetConfName(strLong.c_str());
    EXPECT_EQ(128u, strlen(pBridge->GetConfName()));

    pBridge->OpenWhiteBoard();
    ASSERT_TRUE(pBridge->IsWbStarted());
    const std::string strCmd = "cmdline -h " + std::to_string(HandleToULong(pBridge->GetHWND())) + " -p " +
                               std::to_string(GetCurrentProcessId()) + " -i 42";
    ASSERT_TRUE(LogHas(strCmd)) << Why();
    ASSERT_TRUE(LogHas("msg 7")) << Why();
    const std::string log = Log();
    // The records must arrive in the order 4, 5, 6, then message 7. A missing entry gives npos,
    // the largest size_t, so a lost record 5 or 6 fails the comparison in which it is the smaller
    // side; record 4 is checked by itself. Record 6 carries the 'n' name of the conference info,
    // not the 'w' name set above.
    const size_t n4 = log.find("copydata 4 264 "), n5 = log.find("copydata 5 33 0512345"),
                 n6 = log.find("copydata 6 129 " + std::string(128, 'n')), n7 = log.find("msg 7");
    EXPECT_NE(std::string::npos, n4) << log;
    EXPECT_LT(n4, n5);
    EXPECT_LT(n5, n6);
    EXPECT_LT(n6, n7);
    EXPECT_TRUE(IsWindow(pBridge->GetWbWnd()));

    // A second open starts nothing.
    const DWORD dwPid = pBridge->GetWbProcessId();
    pBridge->OpenWhiteBoard();
    // Gives a wrongly started second program time to write its own "cmdline" line before the lines
    // are counted.
    PumpFor(200);
    EXPECT_EQ(dwPid, pBridge->GetWbProcessId());
    EXPECT_EQ(1u, [&] {
        size_t c = 0;
        for (size_t at = Log().find("cmdline"); at != std::string::npos; at = Log().find("cmdline", at + 1))
            ++c;
        return c;
    }());
}

TEST_F(WbBridge, AStaleClientIdGetsTheQuitAndTheProgramEnds)
{
    pBridge->OpenWhiteBoard();
    ASSERT_TRUE(LogHas("msg 7")) << Why();
    // Taken before the quit, since the bridge drops the process id along with the program.
    HANDLE hProgram = OpenProgram();
    ASSERT_TRUE(hProgram);
    // 41 differs from the current call's 42, so the report counts as stale. It is posted, so the
    // bridge handles it during the pumping in the next LogHas.
    PostMessageW(pBridge->GetHWND(), WM_VL_WB, WB_VL_CONF_CREATED, 41);
    ASSERT_TRUE(LogHas("msg 18")) << Why();
    EXPECT_FALSE(pBridge->IsWbStarted());
    EXPECT_EQ(nullptr, pBridge->GetWbWnd());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hProgram, 5000));
    CloseHandle(hProgram);
}

TEST_F(WbBridge, AProgramIgnoringTheQuitIsEndedAfterThreeSeconds)
{
    SetEnvironmentVariableW(L"WB_STANDIN_IGNORE_QUIT", L"1");
    pBridge->OpenWhiteBoard();
    ASSERT_TRUE(LogHas("msg 7")) << Why();
    HANDLE hProgram = OpenProgram();
    ASSERT_TRUE(hProgram);
    // Taken before the quit is sent, so the measured time covers the whole wait. The 2500 ms limit
    // leaves some slack below three seconds, and the unsigned subtraction stays right when the
    // tick count wraps.
    const DWORD dwStart = GetTickCount();
    EXPECT_EQ(1, pBridge->NotifyWbQuit());
    ASSERT_TRUE(LogHas("msg 18")) << Why();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hProgram, 8000));
    EXPECT_GE(GetTickCount() - dwStart, 2500u) << "ended before the watcher's wait";
    EXPECT_EQ(std::string::npos, Log().find("ended")) << "the program quit by itself";
    CloseHandle(hProgram);
}

// A program hung on the first record of the context is taken for gone: the rest is not sent, the bridge
// forgets it and the watcher ends it, while the client's thread goes on.
TEST_F(WbBridge, AProgramHungOnTheContextIsForgottenAndEnded)
{
    SetEnvironmentVariableW(L"WB_STANDIN_HANG", L"1");
    pBridge->OpenWhiteBoard();
    ASSERT_TRUE(LogHas("copydata 4 ")) << Why();
    HANDLE hProgram = OpenProgram();
    ASSERT_TRUE(hProgram);
    // The pumping goes on while the bridge waits for the hung program, so this also shows that the
    // client's thread is not blocked for good.
    EXPECT_TRUE(PumpUntil([&] { return !pBridge->IsWbStarted(); }, 20000)) << "the bridge still waits on the program";
    EXPECT_EQ(nullptr, pBridge->GetWbWnd());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hProgram, 20000)) << "the hung program was left running";
    CloseHandle(hProgram);
    const std::string log = Log();
    EXPECT_EQ(std::string::npos, log.find("copydata 5")) << log;
    EXPECT_EQ(std::string::npos, log.find("msg 7")) << log;
}

// A conference renamed while its whiteboard runs: the program gets the new name.
TEST_F(WbBridge, ARenamedConferenceRenamesTheRunningWhiteboard)
{
    pBridge->OpenWhiteBoard();
    ASSERT_TRUE(LogHas("msg 7")) << Why();
    pLogic->MultiConfStartedMsg();
    pLogic->ConfInfoUpdated(1);
    EXPECT_EQ(std::string::npos, Log().find("copydata 17")) << "a first name is no rename";
    // Clears the 128 'n' bytes from SetUp, so nothing of the old name remains behind the new one.
    memset(seqConf.tInfo.achConfName, 0, sizeof(seqConf.tInfo.achConfName));
    strcpy(seqConf.tInfo.achConfName, "Weekly renamed");
    pLogic->ConfInfoUpdated(1);
    // 15 is the 14 characters of "Weekly renamed" plus the terminator.
    EXPECT_TRUE(LogHas("copydata 17 15 Weekly renamed")) << Why();
}

TEST_F(WbBridge, OnlyTheStartedProgramMayNameItsWindow)
{
    pBridge->OpenWhiteBoard();
    ASSERT_TRUE(LogHas("msg 7")) << Why();
    const HWND hProgramWnd = pBridge->GetWbWnd();
    // A window of this process, and a record of the wrong size.
    HWND hOther = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    const uint32_t dwOther = HandleToULong(hOther);
    COPYDATASTRUCT cds = {WB_VL_WB_WND_HANDLE, sizeof(dwOther), const_cast<uint32_t*>(&dwOther)};
    // The bridge window is on this thread, so SendMessageW returns only after the record was
    // handled and the check can follow without pumping.
    SendMessageW(pBridge->GetHWND(), WM_COPYDATA, reinterpret_cast<WPARAM>(hOther), reinterpret_cast<LPARAM>(&cds));
    EXPECT_EQ(hProgramWnd, pBridge->GetWbWnd());
    const uint64_t qw = HandleToULong(hProgramWnd);
    COPYDATASTRUCT cdsLong = {WB_VL_WB_WND_HANDLE, sizeof(qw), const_cast<uint64_t*>(&qw)};
    SendMessageW(pBridge->GetHWND(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cdsLong));
    EXPECT_EQ(hProgramWnd, pBridge->GetWbWnd());
    DestroyWindow(hOther);
}

TEST_F(WbBridge, OutsideACallNothingStarts)
{
    // With no multipoint conference, neither opening nor joining by invitation may create a
    // process; the process id stays 0, and EndProgram then has nothing to end.
    seqConf.bMConf = 0;
    pBridge->OpenWhiteBoard();
    EXPECT_EQ(0, pBridge->JoinWbConfByInvite("data conf"));
    EXPECT_FALSE(pBridge->IsWbStarted());
    EXPECT_EQ(0u, pBridge->GetWbProcessId());
}
