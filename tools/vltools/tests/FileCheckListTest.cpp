// "-check" and "-gen" over a fixture folder: results, failed items and the
// command line, and vltools.exe run as the launcher runs it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "FileCheckList.h"
#include "TestFolder.h"

namespace {

// Digests of the fixture's files.
const char kAbc[] = "900150983cd24fb0d6963f7d28e17f72";     // "abc"
const char kDigest[] = "f96b697d7cb7938d525a2f31aaf161d0";  // "message digest"
const char kA[] = "0cc175b9c0f1b6a831c399e269772661";       // "a"

using VelmoraTest::WriteFileBytes;

std::wstring Read(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[300] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"<none>", sz, 300, strIni.c_str());
    return sz;
}

// Builds a scratch folder with a program folder, a system folder and three small files whose
// digests are the constants above. All paths in m_paths point into it, so tests that pass m_paths
// leave the real data folder alone.
class FileCheckList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strDir = VelmoraTest::MakeScratchFolder(L"vltools");
        m_paths.strProgramDir = m_strDir + L"prog\\";
        // No closing backslash here, unlike the program folder: CheckMd5 adds one when it joins a
        // codec name.
        m_paths.strSystemDir = m_strDir + L"sys";
        m_paths.strResultFile = m_strDir + L"md5checkresult.ini";
        m_paths.strCheckLog = m_strDir + L"checkmd5.log";
        m_paths.strGenLog = m_strDir + L"generatemd5.log";
        CreateDirectoryW(m_paths.strProgramDir.c_str(), nullptr);
        CreateDirectoryW(m_paths.strSystemDir.c_str(), nullptr);
        WriteFileBytes(m_paths.strProgramDir + L"a.dll", "abc");
        WriteFileBytes(m_paths.strProgramDir + L"b.dll", "message digest");
        WriteFileBytes(m_paths.strSystemDir + L"\\zqm4.dll", "a");
        m_strList = m_paths.strProgramDir + L"filechecklist.ini";
    }
    void TearDown() override
    {
        // Asks Windows to flush its cached profile data before the ini files are deleted with the
        // folder.
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
        VelmoraTest::RemoveFolderTree(m_strDir);
    }
    void WriteList(const std::string& str)
    {
        // The list is replaced by an ordinary file write, behind the back of the profile
        // functions. Flushing first keeps them from answering with values of the previous list.
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_strList.c_str());
        WriteFileBytes(m_strList, str);
    }
    std::wstring Result(const wchar_t* pszSection, const wchar_t* pszKey)
    {
        return Read(m_paths.strResultFile, pszSection, pszKey);
    }
    std::wstring m_strDir;
    std::wstring m_strList;
    TToolPaths m_paths;
};

// One expected failure, compared with the ErrIndex, ErrFile and ErrDesc entries of the same
// number.
struct TFailed
{
    const wchar_t* pszSection;
    const wchar_t* pszFile;  // below the fixture folder, or the section name
    const wchar_t* pszDesc;
};

// A list text with the return value and the failures it must give, in item order; a passing case
// has none.
struct TCheckCase
{
    const char* pszName;
    std::string strList;
    int nReturn;
    std::vector<TFailed> failed;
};

// The body must end with its own line break, because the next item's section header is appended
// directly behind it.
std::string Item(int n, const std::string& strBody) { return "[File" + std::to_string(n) + "]\r\n" + strBody; }

TEST_F(FileCheckList, CheckComparesEveryItemAndListsTheFailedInOrder)
{
    // The key is spelled Md5 here and MD5 in the second item of the intact case, so both spellings
    // are shown to be read.
    const std::string good = "FilePath=.\\a.dll\r\nMd5=" + std::string(kAbc) + "\r\n";
    // The two codec cases carry a misleading FilePath. In the passing one it names a file that
    // does not exist, so only the lookup by FileName can succeed; in the failing one it names
    // a.dll, which exists, so the failure shows that there is no fallback to FilePath.
    const std::vector<TCheckCase> cases = {
        {"no items", "[Summary]\r\nFileCount=0\r\n", 1, {}},
        {"intact files", "[Summary]\r\nFileCount=2\r\n" + Item(0, good) +
                             Item(1, "FilePath=.\\b.dll\r\nMD5=" + std::string(kDigest) + "\r\n"),
         1, {}},
        {"upper-case digest", "[Summary]\r\nFileCount=1\r\n" + Item(0, "FilePath=.\\a.dll\r\nMd5=900150983CD24FB0D6963F7D28E17F72\r\n"),
         0, {{L"File0", L"prog\\.\\a.dll", L"compare file md5 failed"}}},
        {"digest ignored", "[Summary]\r\nFileCount=1\r\n" + Item(0, "FilePath=.\\b.dll\r\nIgnoreMd5=1\r\n"), 1, {}},
        {"codec in the system folder", "[Summary]\r\nFileCount=1\r\n" +
                                           Item(0, "FileName=zqm4.dll\r\nFilePath=.\\nowhere.dll\r\nIsCodec=1\r\nMd5=" +
                                                       std::string(kA) + "\r\n"),
         1, {}},
        {"missing codec", "[Summary]\r\nFileCount=1\r\n" + Item(0, "FileName=zqm2.dll\r\nFilePath=.\\a.dll\r\nIsCodec=1\r\n"),
         0, {{L"File0", L"sys\\zqm2.dll", L"file not exsit"}}},
        {"missing file", "[Summary]\r\nFileCount=1\r\n" + Item(0, "FilePath=.\\gone.dll\r\nMd5=" + std::string(kAbc) + "\r\n"),
         0, {{L"File0", L"prog\\.\\gone.dll", L"file not exsit"}}},
        {"no path", "[Summary]\r\nFileCount=1\r\n" + Item(0, "Md5=" + std::string(kAbc) + "\r\n"), 0,
         {{L"File0", nullptr, L"get file path failed form ini"}}},
        {"path NULL", "[Summary]\r\nFileCount=1\r\n" + Item(0, "FilePath=NULL\r\n"), 0,
         {{L"File0", nullptr, L"get file path failed form ini"}}},
        {"no digest", "[Summary]\r\nFileCount=1\r\n" + Item(0, "FilePath=.\\a.dll\r\n"), 0,
         {{L"File0", L"prog\\.\\a.dll", L"get file md5 failed form ini"}}},
        {"two failures among passes", "[Summary]\r\nFileCount=4\r\n" + Item(0, good) + Item(1, "FilePath=.\\x.dll\r\n") +
                                          Item(2, good) + Item(3, "FilePath=.\\b.dll\r\nMd5=" + std::string(kAbc) + "\r\n"),
         0, {{L"File1", L"prog\\.\\x.dll", L"file not exsit"}, {L"File3", L"prog\\.\\b.dll", L"compare file md5 failed"}}},
    };
    for (const TCheckCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // An earlier run's longer list of failures must not survive.
        DeleteFileW(m_paths.strResultFile.c_str());
        // Plants five stale entries. No case has more than two failures, so at least three of them
        // would remain visible if CheckMd5 did not clear the section.
        for (int k = 0; k < 5; ++k)
            WritePrivateProfileStringW(L"ErrFiles", (L"ErrIndex" + std::to_wstring(k)).c_str(), L"old",
                                       m_paths.strResultFile.c_str());
        WriteList(c.strList);
        EXPECT_EQ(c.nReturn, CheckMd5(m_paths, m_strList));
        EXPECT_EQ(c.nReturn ? L"SUCCEED" : L"FAILED", Result(L"Summary", L"Result"));
        EXPECT_EQ(std::to_wstring(c.failed.size()), Result(L"ErrFiles", L"ErrCount"));
        for (size_t k = 0; k < c.failed.size(); ++k)
        {
            const std::wstring strK = std::to_wstring(k);
            EXPECT_EQ(c.failed[k].pszSection, Result(L"ErrFiles", (L"ErrIndex" + strK).c_str()));
            // CheckMd5 reports the joined path as it stands, so the expected text keeps the dot,
            // as in prog\.\a.dll. A null pszFile stands for the section name.
            const std::wstring strFile =
                c.failed[k].pszFile ? m_strDir + c.failed[k].pszFile : std::wstring(c.failed[k].pszSection);
            EXPECT_EQ(strFile, Result(L"ErrFiles", (L"ErrFile" + strK).c_str()));
            EXPECT_EQ(c.failed[k].pszDesc, Result(L"ErrFiles", (L"ErrDesc" + strK).c_str()));
        }
        // The entry just past the last failure must be gone: ErrIndex0 when nothing failed,
        // ErrIndex2 after two failures.
        EXPECT_EQ(L"<none>", Result(L"ErrFiles", (L"ErrIndex" + std::to_wstring(c.failed.size())).c_str()));
    }
}

TEST_F(FileCheckList, CheckWithoutCountOrListFails)
{
    // Without a FileCount the check stops before it looks at File0, although that item's file
    // exists.
    WriteList("[File0]\r\nFilePath=.\\a.dll\r\n");
    EXPECT_EQ(0, CheckMd5(m_paths, m_strList));
    EXPECT_EQ(L"FAILED", Result(L"Summary", L"Result"));
    EXPECT_EQ(L"get FileCount fialed", Result(L"Summary", L"ErrInfo"));

    // A list that is not there is no pass, whatever an older run left.
    WritePrivateProfileStringW(L"Summary", L"Result", L"SUCCEED", m_paths.strResultFile.c_str());
    EXPECT_EQ(0, CheckMd5(m_paths, m_strDir + L"prog\\nolist.ini"));
    EXPECT_EQ(L"FAILED", Result(L"Summary", L"Result"));
}

TEST_F(FileCheckList, GenerateWritesDigestsThatTheCheckThenPasses)
{
    // File1 is marked as a codec but has no FileName. The generation accepts it, whereas a check
    // would fail on the missing name, which is why the round trip below uses a list without
    // codecs.
    WriteList("[Summary]\r\nFileCount=2\r\n[File0]\r\nFilePath=.\\a.dll\r\n[File1]\r\nFilePath=.\\b.dll\r\nIsCodec=1\r\n");
    EXPECT_EQ(1, GenerateMd5(m_paths, m_strList));
    EXPECT_EQ(L"SUCCEED", Read(m_strList, L"Summary", L"Result"));
    EXPECT_EQ(std::wstring(kAbc, kAbc + 32), Read(m_strList, L"File0", L"MD5"));
    // The generation digests the path even of a codec item.
    EXPECT_EQ(std::wstring(kDigest, kDigest + 32), Read(m_strList, L"File1", L"MD5"));

    // The list holds no digest at first, so the check can pass only by reading the one that
    // GenerateMd5 has just written into it.
    WriteList("[Summary]\r\nFileCount=1\r\n[File0]\r\nFilePath=.\\a.dll\r\n");
    ASSERT_EQ(1, GenerateMd5(m_paths, m_strList));
    EXPECT_EQ(1, CheckMd5(m_paths, m_strList));
    // The new content has the same length and differs in one byte, so the file is still found and
    // only the digest gives it away.
    WriteFileBytes(m_paths.strProgramDir + L"a.dll", "abd");
    EXPECT_EQ(0, CheckMd5(m_paths, m_strList));
    EXPECT_EQ(L"compare file md5 failed", Result(L"ErrFiles", L"ErrDesc0"));
}

TEST_F(FileCheckList, GenerateNamesTheLastFailedItem)
{
    struct TCase
    {
        std::string strList;
        // The expected ErrFile value; null means that the generation must succeed.
        const wchar_t* pszErrFile;
    };
    // The last two cases differ in the order of their failures. In the first of them a missing
    // file is followed by an item without a path, so ErrFile ends as the section name File2; in
    // the second the order is reversed and it ends as the path exactly as listed, without the
    // program folder.
    const TCase cases[] = {
        {"[Summary]\r\nFileCount=0\r\n", nullptr},
        {"[Summary]\r\n", L"NULL"},
        {"[Summary]\r\nFileCount=3\r\n[File0]\r\nFilePath=.\\gone.dll\r\n[File1]\r\nFilePath=.\\a.dll\r\n[File2]\r\n",
         L"File2"},
        {"[Summary]\r\nFileCount=2\r\n[File0]\r\n[File1]\r\nFilePath=.\\gone.dll\r\n", L".\\gone.dll"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.strList);
        WriteList(c.strList);
        EXPECT_EQ(c.pszErrFile ? 0 : 1, GenerateMd5(m_paths, m_strList));
        EXPECT_EQ(c.pszErrFile ? L"FAILED" : L"SUCCEED", Read(m_strList, L"Summary", L"Result"));
        if (c.pszErrFile)
            EXPECT_EQ(c.pszErrFile, Read(m_strList, L"Summary", L"ErrFile"));
    }
    // The good item among failures still gets its digest.
    EXPECT_EQ(L"<none>", Read(m_strList, L"File0", L"MD5"));
    // A list that does not exist gives 0 as well.
    EXPECT_EQ(0, GenerateMd5(m_paths, m_strDir + L"nolist.ini"));
}

TEST_F(FileCheckList, CommandLineRunsTheFirstCommandOnTheNextArgument)
{
    WriteList("[Summary]\r\nFileCount=1\r\n[File0]\r\nFilePath=.\\a.dll\r\nMd5=" + std::string(kAbc) + "\r\n");
    struct TCase
    {
        std::vector<std::wstring> args;
        int nExit;
        // Whether a check must have left SUCCEED in the result file.
        bool bChecked;
    };
    // A bare word before the command ends the search, so the sixth case fails although a valid
    // command follows. In the last case the generation returns at once and the -check behind it is
    // never reached; otherwise its list x would turn the exit code into -1.
    const TCase cases[] = {
        {{}, -1, false},
        {{L"-check"}, -1, false},
        {{L"-check", m_strList}, 0, true},
        {{L"-CHECK", m_strList}, 0, true},
        {{L"-verbose", L"-check", m_strList}, 0, true},
        {{L"check", L"-check", m_strList}, -1, false},
        {{L"-check", m_strDir + L"nolist.ini"}, -1, false},
        {{L"-gen", m_strList}, 0, false},
        {{L"-gen", m_strList, L"-check", L"x"}, 0, false},
    };
    for (const TCase& c : cases)
    {
        std::wstring strTrace;
        std::vector<wchar_t*> argv;
        for (const std::wstring& str : c.args)
        {
            // The pointers refer to strings owned by the case, which outlives the call. RunVlTools
            // takes non-const pointers but only reads through them.
            argv.push_back(const_cast<wchar_t*>(str.c_str()));
            strTrace += str + L" ";
        }
        SCOPED_TRACE(std::string(strTrace.begin(), strTrace.end()));
        // With the old result file gone, a SUCCEED found afterwards must come from this case. The
        // generation writes its outcome to the list, so its cases leave no result here.
        DeleteFileW(m_paths.strResultFile.c_str());
        EXPECT_EQ(c.nExit, RunVlTools(static_cast<int>(argv.size()), argv.data(), m_paths));
        if (c.bChecked)
            EXPECT_EQ(L"SUCCEED", Result(L"Summary", L"Result"));
        else
            EXPECT_NE(L"SUCCEED", Result(L"Summary", L"Result"));
    }
    // The check log carries the launch header and the outcome.
    HANDLE h = CreateFileW(m_paths.strCheckLog.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    char sz[8192] = {};
    DWORD cb = 0;
    // One byte is held back so that the zero-filled buffer stays terminated for strstr. All the
    // cases above appended to the same log, so it holds the lines of both passed and failed
    // checks.
    ReadFile(h, sz, sizeof sz - 1, &cb, nullptr);
    CloseHandle(h);
    EXPECT_NE(nullptr, strstr(sz, "**********CheckMd5 Launched Time: "));
    EXPECT_NE(nullptr, strstr(sz, "[CheckMd5]file md5 check succeed!\r\n"));
    EXPECT_NE(nullptr, strstr(sz, "[Process]file md5 check failed!\r\n"));
}

// vltools.exe from the program folder, as the launcher starts it.
DWORD RunTool(const std::wstring& strArgs)
{
    const std::wstring strExe = std::wstring(VELMORA_BIN_DIR) + L"\\vltools.exe";
    std::wstring strCmd = L"\"" + strExe + L"\" " + strArgs;
    // CreateProcessW may modify the command line in place, so it gets a writable copy with its own
    // closing NUL.
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    // The code returned when the process cannot be started differs from both 0 and -1, so it
    // matches neither expectation below.
    if (!CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return 12345;
    // If the tool is still running after 60 seconds, the exit code reads STILL_ACTIVE, which fails
    // the caller's comparison too.
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD dw = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &dw);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return dw;
}

TEST_F(FileCheckList, ProgramWritesTheDataFolderResult)
{
    // The tool works out its paths itself, so this test reads the real result file in the data
    // folder, not the one in the scratch folder. Only the list is a scratch file, passed by its
    // full path.
    const std::wstring strResult = DefaultToolPaths().strResultFile;
    // Paths in the list are below the tool's own folder, which has no such file.
    WriteList("[Summary]\r\nFileCount=1\r\n[File0]\r\nFilePath=.\\gone.dll\r\n");
    // The exit code arrives unsigned, so the tool's -1 is compared as 0xFFFFFFFF.
    EXPECT_EQ(static_cast<DWORD>(-1), RunTool(L"-check \"" + m_strList + L"\""));
    EXPECT_EQ(L"FAILED", Read(strResult, L"Summary", L"Result"));
    EXPECT_EQ(L"file not exsit", Read(strResult, L"ErrFiles", L"ErrDesc0"));

    WriteList("[Summary]\r\nFileCount=0\r\n");
    EXPECT_EQ(0u, RunTool(L"-check \"" + m_strList + L"\""));
    // The second run changed the file from another process, so this process flushes its own cached
    // copy before reading again.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, strResult.c_str());
    EXPECT_EQ(L"SUCCEED", Read(strResult, L"Summary", L"Result"));
    // The failed run before left a count of 1, so the 0 shows that a passing run rewrites it.
    EXPECT_EQ(L"0", Read(strResult, L"ErrFiles", L"ErrCount"));
}

}  // namespace
