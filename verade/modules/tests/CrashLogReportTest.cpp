// The crash-log report: a crash.log left by an earlier run is filed under
// CrashLog\, cut to its first 4,864 bytes when large, and reported to the
// NMS once it is logged in; a report asked for earlier waits for it.
#include <gtest/gtest.h>

#include <windows.h>
#include <set>
#include <string>
#include <vector>

#include "ModuleTestSupport.h"
#include "VerAde.h"
#include "ZqvMtAgent.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "ZqvSimServices.h"
#include "crashlog/CrashLogReporter.h"
#include "modules/MtcNMS.h"
#include "system/DataDir.h"

namespace
{
// Collects the names of the plain files in a folder, leaving out subfolders. A folder that does
// not exist gives an empty set, so it can be listed before the first report has created it.
std::set<std::wstring> Listing(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.insert(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

class CrashLogReportTest : public ::testing::Test
{
protected:
    // Declared before nms, so the host is registered before the module is built and stays
    // registered until the module is gone.
    CTestModuleHost host;
    CMtcNMS nms;
    std::wstring m_data, m_crash, m_folder;
    // Names found before the test ran; NewFiles and TearDown pass over them, so only this test's
    // files are counted and deleted.
    std::set<std::wstring> m_before;

    void SetUp() override
    {
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        host.nms = &nms;
        // A data folder of this program's own: another program of the machine that logs in files the crash log
        // of the shared one.
        wchar_t dir[260] = {};
        GetTempPathW(200, dir);
        m_data = std::wstring(dir) + L"crashlog-test-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_data.c_str(), nullptr);
        RedirectMtcDataDir(m_data.c_str());
        m_crash = m_data + L"crash.log";
        m_folder = m_data + L"CrashLog";
        m_before = Listing(m_folder);
        // Whatever an earlier test left waiting is done with first.
        DeleteFileW(m_crash.c_str());
        // The reporter is a single instance shared by the tests, so a pending report would
        // otherwise carry over. Deleting the log first leaves that report nothing to send.
        CCrashLogReporter::Instance().OnNmsRegistered(1);
    }
    void TearDown() override
    {
        DeleteFileW(m_crash.c_str());
        for (const std::wstring& name : Listing(m_folder))
            if (!m_before.count(name))
                DeleteFileW((m_folder + L"\\" + name).c_str());
        // RemoveDirectoryW removes only empty folders, so the files go first and the inner folder
        // before the outer one.
        RemoveDirectoryW(m_folder.c_str());
        RemoveDirectoryW(m_data.c_str());
        RedirectMtcDataDir(nullptr);
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
    }
    std::vector<std::wstring> NewFiles()
    {
        std::vector<std::wstring> v;
        for (const std::wstring& name : Listing(m_folder))
            if (!m_before.count(name))
                v.push_back(name);
        return v;
    }
    std::string Reported()
    {
        std::vector<char> buf(64 * 1024);
        int n = ZqvSim_GetCrashLog(buf.data(), static_cast<uint32_t>(buf.size()));
        return n < 0 ? std::string("<none>") : std::string(buf.data(), static_cast<size_t>(n));
    }
};
}

TEST_F(CrashLogReportTest, WaitsForTheNmsLogin)
{
    WriteFileBytes(m_crash, "boom\n");
    // Any state but the logged-in one makes ReportCrashLog keep the log and only mark the report
    // as pending.
    host.nmsState = "NMSLogining";
    CCrashLogReporter::Instance().ReportCrashLog();
    EXPECT_EQ(1, CCrashLogReporter::Instance().IsReportPending());
    EXPECT_TRUE(FileExists(m_crash));
    CCrashLogReporter::Instance().OnNmsRegistered(0);
    EXPECT_EQ(1, CCrashLogReporter::Instance().IsReportPending()) << "a refused registration keeps it waiting";
    EXPECT_EQ(0, CountCalls("ZqvMt_AgentCrashLogReportCmd"));

    host.nmsState = "NMSLoginSuccess";
    CCrashLogReporter::Instance().OnNmsRegistered(1);
    EXPECT_EQ(0, CCrashLogReporter::Instance().IsReportPending());
    EXPECT_FALSE(FileExists(m_crash));
    EXPECT_EQ(1, CountCalls("ZqvMt_AgentCrashLogReportCmd"));
    EXPECT_EQ("boom\n", Reported());
    ASSERT_EQ(1u, NewFiles().size());
    EXPECT_EQ(0u, NewFiles()[0].find(L"CrashLog"));

    TZqvCrashLogReport rec = {};
    ASSERT_EQ(static_cast<int>(sizeof(rec)), ZqvSim_GetLastRecord("ZqvMt_AgentCrashLogReportCmd", &rec, sizeof(rec)));
    std::string path(rec.achPath);
    // Backslashes in the reported path come in pairs. The loop stops at the first of a pair,
    // checks the second and skips it; a lone one at the very end fails too, because path[size()]
    // reads as NUL.
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\')
        {
            ASSERT_EQ('\\', path[i + 1]) << path;
            ++i;
        }
    EXPECT_STREQ(GetVerAdeVersion(), rec.achVersion);
    EXPECT_EQ('/', rec.achTime[10]);
}

struct TSizeCase
{
    size_t size;
    size_t reported;
    // Whether a second file with "_micro.txt" in its name is filed beside the full log.
    bool micro;
};

class CrashLogSize : public CrashLogReportTest, public ::testing::WithParamInterface<TSizeCase> {};

TEST_P(CrashLogSize, LargeLogsAreReportedThroughTheirFirstBytes)
{
    std::string text;
    // The repeating alphabet ties each byte to its position. Of 6000 bytes the first 4864 start
    // with 'a', while the last 4864 would start at index 1136 with 's' (1136 % 26 = 18), so a cut
    // from the wrong end shows.
    for (size_t i = 0; i < GetParam().size; ++i)
        text += static_cast<char>('a' + i % 26);
    WriteFileBytes(m_crash, text);
    // The host's default state is "NMSLoginSuccess", so the report goes out within this call and
    // needs no pumping.
    CCrashLogReporter::Instance().ReportCrashLog();
    EXPECT_EQ(text.substr(0, GetParam().reported), Reported());
    std::vector<std::wstring> files = NewFiles();
    EXPECT_EQ(GetParam().micro ? 2u : 1u, files.size());
    bool bMicro = false;
    for (const std::wstring& f : files)
        bMicro = bMicro || f.find(L"_micro.txt") != std::wstring::npos;
    EXPECT_EQ(GetParam().micro, bMicro);
}

// The limit itself counts as large: 4864 bytes get the extra file although the cut drops nothing,
// while 4863 do not. An empty log is still filed and reported, as an empty text.
INSTANTIATE_TEST_SUITE_P(Sizes, CrashLogSize,
                         ::testing::Values(TSizeCase{4864, 4864, true}, TSizeCase{6000, 4864, true},
                                           TSizeCase{4863, 4863, false}, TSizeCase{0, 0, false}));

TEST_F(CrashLogReportTest, TwoCrashesOfOneSecondAreBothKept)
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    for (const char* text : {"first\n", "second\n"})
    {
        WriteFileBytes(m_crash, text);
        // FILE_WRITE_ATTRIBUTES is enough for SetFileTime. Both logs get the same last-write time,
        // which makes them crashes of one second however long the loop takes. The handle shares
        // nothing, so it must be closed before the reporter opens the file.
        HANDLE h = CreateFileW(m_crash.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        SetFileTime(h, nullptr, nullptr, &ft);
        CloseHandle(h);
        CCrashLogReporter::Instance().ReportCrashLog();
        EXPECT_EQ(text, Reported());
    }
    EXPECT_EQ(2u, NewFiles().size());
}

// SetUp has deleted crash.log and the host already counts as logged in, so the missing call comes
// from the missing file and not from a report still waiting.
TEST_F(CrashLogReportTest, NoCrashLogReportsNothing)
{
    CCrashLogReporter::Instance().ReportCrashLog();
    EXPECT_EQ(0, CountCalls("ZqvMt_AgentCrashLogReportCmd"));
    EXPECT_TRUE(NewFiles().empty());
}
