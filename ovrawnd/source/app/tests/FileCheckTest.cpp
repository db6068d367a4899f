// The installation check over fixture lists in a scratch program folder, with
// its result file and check log in a scratch data folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/FileCheck.h"

namespace {

// The digests of the three bytes abc, which SetUp writes to bin\abc.dll. The hexadecimal digits
// are in lower case, and that matters: the same digest in upper case is expected to fail.
const char kAbcMd5[] = "900150983cd24fb0d6963f7d28e17f72";
const char kAbcSm3[] = "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0";

// Works from the inside out, as RemoveDirectoryW removes only an empty folder. A folder that does
// not exist is passed over silently, so it can be called on one that may not have been made.
void RemoveTree(const std::wstring& strDir)
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW((strDir + L"\\*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring strName = fd.cFileName;
            // Without this test the recursion would enter the same folder again, or climb into its
            // parent and delete there.
            if (strName == L"." || strName == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(strDir + L"\\" + strName);
            else
                DeleteFileW((strDir + L"\\" + strName).c_str());
        } while (FindNextFileW(hFind, &fd));
        // The search must be closed before the folder is removed, since an open search handle
        // keeps it in use.
        FindClose(hFind);
    }
    RemoveDirectoryW(strDir.c_str());
}

class FileCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // The folder name holds blanks, so each check also runs on paths with blanks; the process
        // id keeps parallel runs apart.
        m_strRoot = std::wstring(szTemp) + L"ovrawnd filecheck " + std::to_wstring(GetCurrentProcessId());
        // The folders end in a backslash, because List, Result and WriteFile append names directly
        // to them.
        m_strProgram = m_strRoot + L"\\program\\";
        m_strData = m_strRoot + L"\\data\\";
        CreateDirectoryW(m_strRoot.c_str(), nullptr);
        ASSERT_TRUE(CreateDirectoryW(m_strProgram.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(m_strData.c_str(), nullptr));
        CreateDirectoryW((m_strProgram + L"bin").c_str(), nullptr);
        WriteFile(L"bin\\abc.dll", "abc");
    }
    void TearDown() override { RemoveTree(m_strRoot); }

    // This member hides the Win32 function of the same name, so the body must call that one with
    // the leading colons. The terminating null is not written, so the digest covers just the text.
    void WriteFile(const wchar_t* pszName, const char* pszContent)
    {
        HANDLE h = CreateFileW((m_strProgram + pszName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD dw = 0;
        ::WriteFile(h, pszContent, static_cast<DWORD>(strlen(pszContent)), &dw, nullptr);
        CloseHandle(h);
    }
    std::wstring List() const { return m_strProgram + L"filechecklist.ini"; }
    void Set(const wchar_t* pszSection, const wchar_t* pszKey, const std::wstring& strValue)
    {
        // Creates the list file at the first call. A test that never calls Set therefore runs
        // without a list.
        WritePrivateProfileStringW(pszSection, pszKey, strValue.c_str(), List().c_str());
    }
    std::wstring Result(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey) const
    {
        wchar_t sz[512] = {};
        GetPrivateProfileStringW(pszSection, pszKey, L"<none>", sz, 512, (m_strData + L"log\\" + pszFile).c_str());
        return sz;
    }
    std::string CheckLog(const wchar_t* pszFile) const
    {
        // Shares reading only, so the open fails while a writer still holds the log. The text is
        // then empty and the searches in it fail.
        HANDLE h = CreateFileW((m_strData + L"log\\" + pszFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return std::string();
        std::string bytes(GetFileSize(h, nullptr), '\0');
        DWORD got = 0;
        ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
        CloseHandle(h);
        return bytes;
    }

    std::wstring m_strRoot;
    std::wstring m_strProgram;
    std::wstring m_strData;
};

std::wstring WideOf(const char* psz) { return std::wstring(psz, psz + strlen(psz)); }

TEST_F(FileCheckTest, ListEntriesAreJudgedOneByOne)
{
    struct Entry
    {
        const wchar_t* pszPath;  // null: no FilePath key
        const char* pszMd5;      // null: no Md5 key
        const wchar_t* pszDesc;  // null: the entry passes
    };
    // The position is the section number: the first row becomes File0. Passing entries stand at
    // both ends, so a failure in between must not stop the check. The descriptions are compared
    // letter for letter with the checker's output.
    const Entry entries[] = {
        {L".\\bin\\abc.dll", kAbcMd5, nullptr},
        {L".\\bin\\gone.dll", kAbcMd5, L"file not exsit"},
        {L".\\bin\\abc.dll", "900150983CD24FB0D6963F7D28E17F72", L"compare file md5 failed"},
        {nullptr, kAbcMd5, L"get file path failed form ini"},
        {L".\\bin\\abc.dll", nullptr, L"get file md5 failed form ini"},
        {L".\\bin\\abc.dll", "00000000000000000000000000000000", L"compare file md5 failed"},
        {L".\\bin\\abc.dll", kAbcMd5, nullptr},
    };
    const int nCount = static_cast<int>(sizeof entries / sizeof entries[0]);
    Set(L"Summary", L"FileCount", std::to_wstring(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        const std::wstring strSection = L"File" + std::to_wstring(i);
        Set(strSection.c_str(), L"IsCodec", L"0");
        if (entries[i].pszPath)
            Set(strSection.c_str(), L"FilePath", entries[i].pszPath);
        // Profile key names ignore case, so the spelling of the key does not matter here.
        if (entries[i].pszMd5)
            Set(strSection.c_str(), L"MD5", WideOf(entries[i].pszMd5));
    }

    std::vector<TCheckErrItem> errors;
    // True means that the check ran, not that the files are right: five of the seven entries fail
    // here.
    ASSERT_TRUE(RunFileCheck(Md5CheckKind(), m_strProgram.c_str(), m_strData.c_str(), &errors));
    // Counts the expected errors, while i counts the entries. Entry 1 is the first to fail, so it
    // is errors[0] and ErrIndex0 holds File1.
    int k = 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (!entries[i].pszDesc)
            continue;
        // Stops the test before errors[k] would be read past its end when too few errors were
        // reported.
        ASSERT_LT(static_cast<size_t>(k), errors.size());
        const std::wstring strSection = L"File" + std::to_wstring(i);
        EXPECT_STREQ(strSection.c_str(), errors[k].strItem);
        EXPECT_STREQ(entries[i].pszDesc, errors[k].strDesc) << "entry " << i;
        const std::wstring strKey = std::to_wstring(k);
        EXPECT_EQ(strSection, Result(L"md5checkresult.ini", L"ErrFiles", (L"ErrIndex" + strKey).c_str()));
        EXPECT_EQ(entries[i].pszDesc, Result(L"md5checkresult.ini", L"ErrFiles", (L"ErrDesc" + strKey).c_str()));
        const std::wstring strFile = Result(L"md5checkresult.ini", L"ErrFiles", (L"ErrFile" + strKey).c_str());
        if (entries[i].pszPath)
            EXPECT_EQ(m_strProgram + entries[i].pszPath, strFile);
        else
            EXPECT_EQ(strSection, strFile) << "no path: the section names the entry";
        ++k;
    }
    EXPECT_EQ(static_cast<size_t>(k), errors.size());
    EXPECT_EQ(std::to_wstring(k), Result(L"md5checkresult.ini", L"ErrFiles", L"ErrCount"));
    EXPECT_EQ(L"FAILED", Result(L"md5checkresult.ini", L"Summary", L"Result"));

    const std::string strLog = CheckLog(L"checkmd5.log");
    EXPECT_NE(std::string::npos, strLog.find("**********CheckMd5 Launched Time: "));
    EXPECT_NE(std::string::npos, strLog.find("[CheckMd5]compare Md5 success: item=File0"));
    EXPECT_NE(std::string::npos, strLog.find("[CheckMd5]error - file not exist: item=File1"));
    EXPECT_NE(std::string::npos, strLog.find("[GenerateMd5]error - GetPrivateProfileString FilePath failed: File3"));
    EXPECT_NE(std::string::npos, strLog.find("[CheckMd5]file md5 check  failed!"));
    EXPECT_NE(std::string::npos, strLog.find("Result: FAILED"));
    // Text mode writes each message's CR LF as CR CR LF.
    EXPECT_NE(std::string::npos, strLog.find("check  failed!\r\r\n"));
}

TEST_F(FileCheckTest, CountsAndListsThatEndTheCheckEarly)
{
    struct Case
    {
        const wchar_t* pszCount;  // null: no FileCount; L"-": no list at all
        bool bRuns;
        const wchar_t* pszResult;
        const wchar_t* pszErrInfo;
        const wchar_t* pszErrCount;
    };
    // A count of 0 is a valid, empty list and succeeds. A list without a count does not run, but
    // still leaves a result file with the reason. Without a list no result is written at all, and
    // only the check log tells of it.
    const Case cases[] = {
        {L"0", true, L"SUCCEED", L"<none>", L"0"},
        {nullptr, false, L"FAILED", L"get FileCount fialed", L"<none>"},
        {L"-", false, L"<none>", L"<none>", L"<none>"},
    };
    for (const Case& c : cases)
    {
        DeleteFileW(List().c_str());
        // Removes the result and log of the previous case, so an old value cannot satisfy this
        // one. The check must then make the folder anew.
        RemoveTree(m_strData + L"log");
        if (!c.pszCount || wcscmp(c.pszCount, L"-") != 0)
        {
            // Makes the list exist even when the case gives no FileCount. The word must not turn
            // up as the check's result, which goes to another file.
            Set(L"Summary", L"Result", L"stale");
            if (c.pszCount)
                Set(L"Summary", L"FileCount", c.pszCount);
        }
        // Also shows that a null error list is accepted.
        EXPECT_EQ(c.bRuns, RunFileCheck(Md5CheckKind(), m_strProgram.c_str(), m_strData.c_str(), nullptr));
        EXPECT_EQ(c.pszResult, Result(L"md5checkresult.ini", L"Summary", L"Result"));
        EXPECT_EQ(c.pszErrInfo, Result(L"md5checkresult.ini", L"Summary", L"ErrInfo"));
        EXPECT_EQ(c.pszErrCount, Result(L"md5checkresult.ini", L"ErrFiles", L"ErrCount"));
    }
    // The log was cleared before each case, so this text comes from the last one, the run without
    // a list.
    EXPECT_NE(std::string::npos, CheckLog(L"checkmd5.log").find("[CheckMd5]error - file not exsit: "));
}

TEST_F(FileCheckTest, Sm3ListWithFullDigestsPasses)
{
    Set(L"Summary", L"FileCount", L"2");
    Set(L"File0", L"FilePath", L".\\bin\\abc.dll");
    Set(L"File0", L"Sm3", WideOf(kAbcSm3));
    // A path that leaves the program folder and comes back must lead to the same file.
    Set(L"File1", L"FilePath", L"..\\program\\bin\\abc.dll");
    Set(L"File1", L"Sm3", WideOf(kAbcSm3));
    // Starts with one left-over item, so an empty list afterwards proves that the check clears
    // what it is given.
    std::vector<TCheckErrItem> errors(1);
    ASSERT_TRUE(RunFileCheck(Sm3CheckKind(), m_strProgram.c_str(), m_strData.c_str(), &errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(L"SUCCEED", Result(L"sm3checkresult.ini", L"Summary", L"Result"));
    EXPECT_EQ(L"0", Result(L"sm3checkresult.ini", L"ErrFiles", L"ErrCount"));
    EXPECT_NE(std::string::npos, CheckLog(L"checksm3.log").find("[CheckSm3]file sm3 check succeed!"));

    // A list with MD5 digests only has nothing to compare an SM3 digest with.
    WritePrivateProfileStringW(L"File0", L"Sm3", nullptr, List().c_str());
    // The null value above deleted the key of File0, while File1 keeps its digest, so exactly one
    // error is expected.
    ASSERT_TRUE(RunFileCheck(Sm3CheckKind(), m_strProgram.c_str(), m_strData.c_str(), &errors));
    ASSERT_EQ(1u, errors.size());
    EXPECT_STREQ(L"get file sm3 failed form ini", errors[0].strDesc);
}

TEST_F(FileCheckTest, CodecEntriesAreLookedForInTheSystemFolder)
{
    Set(L"Summary", L"FileCount", L"1");
    Set(L"File0", L"IsCodec", L"1");
    Set(L"File0", L"FileName", L"nosuchcodec.acm");
    // This path names a file that exists. The error expected below therefore shows that a codec
    // entry is judged by FileName in the system folder and not by FilePath.
    Set(L"File0", L"FilePath", L".\\bin\\abc.dll");
    std::vector<TCheckErrItem> errors;
    ASSERT_TRUE(RunFileCheck(Md5CheckKind(), m_strProgram.c_str(), m_strData.c_str(), &errors));
    ASSERT_EQ(1u, errors.size());
    wchar_t szSystem[MAX_PATH];
    GetSystemDirectoryW(szSystem, MAX_PATH);
    EXPECT_EQ(std::wstring(szSystem) + L"\\nosuchcodec.acm", std::wstring(errors[0].strPath));
    // The entry has no digest either, so this text also shows that a missing file is reported
    // before a missing digest.
    EXPECT_STREQ(L"file not exsit", errors[0].strDesc);
}

// Returns 0 for a null text, a null file name and a file whose folder does not exist.
TEST(FileCheck, AppendCheckLogRefusesWhatItCannotWrite)
{
    EXPECT_EQ(0, AppendCheckLog(nullptr, L"x.log"));
    EXPECT_EQ(0, AppendCheckLog("text", nullptr));
    EXPECT_EQ(0, AppendCheckLog("text", L"Z:\\no\\such\\folder\\x.log"));
}

}  // namespace
