// CProcessHelper on live processes (copies of this test program) and on
// program files given version resources here.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ProcessHelper.h"

namespace {

// Started with "--process-helper-sleep" this program only waits: a helper
// program that runs until it is ended.
struct TProcessHelperSleeper
{
    // The only instance is a global, so this constructor runs before main: a copy started with the
    // switch waits here and runs no test. Without the switch the constructor does nothing and the
    // tests start as usual.
    TProcessHelperSleeper()
    {
        if (wcsstr(GetCommandLineW(), L"--process-helper-sleep"))
        {
            // One minute is the upper limit for a copy that a failed test leaves behind. A copy
            // that waits it out ends with 7, which can be told from the 0 that the kill test
            // expects.
            Sleep(60000);
            ExitProcess(7);
        }
    }
} g_processHelperSleeper;

// A temporary folder of the test's own, removed with what it holds.
class CScratchFolder
{
public:
    // The process id in the name keeps two runs at the same time apart. The stored path ends in a
    // backslash, so callers append a bare file name to Path().
    explicit CScratchFolder(const wchar_t* pszName)
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_strPath = std::wstring(szTemp) + pszName + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_strPath.c_str(), nullptr);
    }
    // Only files directly in the folder are deleted; a subfolder would make the final
    // RemoveDirectoryW fail, since that removes empty folders only. Each file gets up to 50 tries
    // 100 ms apart, about 5 seconds, because the program file of a process that has just ended can
    // stay locked for a moment.
    ~CScratchFolder()
    {
        WIN32_FIND_DATAW fd;
        HANDLE hFind = FindFirstFileW((m_strPath + L"*").c_str(), &fd);
        if (hFind != INVALID_HANDLE_VALUE)
        {
            do
            {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    for (int i = 0; i < 50 && !DeleteFileW((m_strPath + fd.cFileName).c_str()); ++i)
                        Sleep(100);
            } while (FindNextFileW(hFind, &fd));
            // An open search keeps the folder in use, so it is closed before the folder is
            // removed.
            FindClose(hFind);
        }
        RemoveDirectoryW(m_strPath.c_str());
    }
    const std::wstring& Path() const { return m_strPath; }

private:
    std::wstring m_strPath;
};

std::wstring SelfPath()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    return sz;
}

// Returns the process handle, which the caller must close, or null when the start failed.
HANDLE StartSleeper(const std::wstring& strExe)
{
    std::wstring strCmd = L"\"" + strExe + L"\" --process-helper-sleep";
    // CreateProcessW may write into the command line it is given, so it gets a writable copy with
    // its own terminating zero. The quotes are needed because the scratch folder's name contains
    // spaces.
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Until the started program has loaded, its modules cannot be read.
bool WaitFound(CProcessHelper& helper, const CUIString& strPath, size_t nCount)
{
    // Polls up to 100 times, 100 ms apart, so it gives up after about 10 seconds of waiting. More
    // matches than asked for also count as found; the caller checks the exact ids itself.
    for (int i = 0; i < 100; ++i)
    {
        if (helper.FindProcessesByPath(strPath).size() >= nCount)
            return true;
        Sleep(100);
    }
    return false;
}

TEST(CProcessHelper, TwoCopiesOfAHelperAreFoundByPathInAnyCaseAndBothEnded)
{
    // Declared first and so destroyed last, after the test has ended the copies whose program file
    // lies in it.
    CScratchFolder folder(L"ovrawnd prochelper ");
    const std::wstring strExe = folder.Path() + L"Helper.exe";
    ASSERT_TRUE(CopyFileW(SelfPath().c_str(), strExe.c_str(), FALSE));
    HANDLE hFirst = StartSleeper(strExe);
    HANDLE hSecond = StartSleeper(strExe);
    ASSERT_NE(nullptr, hFirst);
    ASSERT_NE(nullptr, hSecond);

    CProcessHelper helper;
    std::wstring strOtherCase = strExe;
    // The search below uses the all-capitals path while the copies were started with the
    // mixed-case one, so a case-sensitive comparison would find nothing.
    std::transform(strOtherCase.begin(), strOtherCase.end(), strOtherCase.begin(), ::towupper);
    ASSERT_TRUE(WaitFound(helper, strOtherCase.c_str(), 2));
    std::vector<uint32_t> pids = helper.FindProcessesByPath(strOtherCase.c_str());
    // Both lists are sorted because the process list need not give the ids in the order in which
    // the copies were started.
    std::sort(pids.begin(), pids.end());
    std::vector<uint32_t> expected = {GetProcessId(hFirst), GetProcessId(hSecond)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, pids);
    // This program runs from another path and is no match.
    EXPECT_TRUE(std::find(pids.begin(), pids.end(), GetCurrentProcessId()) == pids.end());

    // An id taken by another program since the list was read ends nothing.
    EXPECT_FALSE(helper.TerminateProcessIfPath(GetProcessId(hFirst), (folder.Path() + L"Other.exe").c_str()));
    // A wait that times out shows that the process is still running after the refused call; a
    // process that had ended would give WAIT_OBJECT_0.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(hFirst, 300));

    EXPECT_TRUE(helper.KillProcessesByPath(strExe.c_str()));
    // Ending a process is asynchronous, so the test waits for each handle before it reads the exit
    // code or searches again.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hFirst, 10000));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hSecond, 10000));
    // Preset to a value that nothing here ends with, so a failed GetExitCodeProcess cannot pass
    // for the expected 0.
    DWORD dwCode = 99;
    GetExitCodeProcess(hFirst, &dwCode);
    EXPECT_EQ(0u, dwCode) << "ended with exit code 0";
    EXPECT_TRUE(helper.FindProcessesByPath(strExe.c_str()).empty());
    // Ends whatever a failed check above left running, since a running program file could not be
    // deleted with the folder. For a process that has already ended the call just fails.
    TerminateProcess(hFirst, 1);
    TerminateProcess(hSecond, 1);
    CloseHandle(hFirst);
    CloseHandle(hSecond);
}

TEST(CProcessHelper, ListsTheRunningProcessesAndRefusesWhatItCannotReach)
{
    CProcessHelper helper;
    std::vector<PROCESSENTRY32W> list;
    ASSERT_TRUE(helper.GetProcessList(list));
    EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                            [](const PROCESSENTRY32W& pe) { return pe.th32ProcessID == GetCurrentProcessId(); }));

    MODULEENTRY32W me = {};
    ASSERT_TRUE(helper.GetFirstModule(GetCurrentProcessId(), me));
    // The first module of a process is its program file. Case is ignored because the two calls may
    // spell the same path differently.
    EXPECT_EQ(0, _wcsicmp(SelfPath().c_str(), me.szExePath));

    // An empty path must match no process, or a kill by path with an unset path would reach
    // processes it was not meant for.
    EXPECT_TRUE(helper.FindProcessesByPath(L"").empty());
    EXPECT_FALSE(helper.TerminateProcessById(0xFFFFFFF0));
}

// ---- version resources --------------------------------------------------

// One node of a version resource: header, key, value, children, each aligned
// to four bytes.
std::vector<BYTE> VersionNode(const std::wstring& strKey, const void* pValue, WORD cbValue, WORD wType,
                              const std::vector<std::vector<BYTE>>& children)
{
    // Room for the three header words (length, value length, type), which are filled in at the end
    // when the sizes are known.
    std::vector<BYTE> node(6);
    // Pads relative to the start of this node. That also holds inside a parent, because each child
    // is inserted at an aligned offset. Example: "Translation" takes 6 + 24 = 30 bytes with its
    // terminating zero and is padded to 32 before its value.
    auto align = [&node]() {
        while (node.size() % 4)
            node.push_back(0);
    };
    const BYTE* pKey = reinterpret_cast<const BYTE*>(strKey.c_str());
    node.insert(node.end(), pKey, pKey + (strKey.size() + 1) * sizeof(wchar_t));
    align();
    const BYTE* pBytes = static_cast<const BYTE*>(pValue);
    if (cbValue)
        node.insert(node.end(), pBytes, pBytes + cbValue);
    for (const std::vector<BYTE>& child : children)
    {
        // Padding goes before a child, not after it, so a node's own length leaves out the padding
        // that follows it in the parent.
        align();
        node.insert(node.end(), child.begin(), child.end());
    }
    // The length covers header, key, value and all children. It is a 16-bit field, so a node must
    // stay below 65536 bytes.
    const WORD wLength = static_cast<WORD>(node.size());
    // Texts count their value in characters, binary values in bytes.
    const WORD wValueLength = wType == 1 ? static_cast<WORD>(cbValue / sizeof(wchar_t)) : cbValue;
    memcpy(node.data(), &wLength, 2);
    memcpy(node.data() + 2, &wValueLength, 2);
    memcpy(node.data() + 4, &wType, 2);
    return node;
}

// The size includes the terminating zero: "Helper" gives 14 bytes, stored as a value length of 7.
// An empty text still becomes a node, with length 1, which differs from leaving the node out.
std::vector<BYTE> TextNode(const std::wstring& strKey, const std::wstring& strValue)
{
    return VersionNode(strKey, strValue.c_str(), static_cast<WORD>((strValue.size() + 1) * sizeof(wchar_t)), 1, {});
}

// A version resource with the given texts; a null text is left out.
std::vector<BYTE> VersionResource(const wchar_t* pszFileVersion, const wchar_t* pszDescription)
{
    // The numeric version fields stay 0, so the version under test stands only in the FileVersion
    // text.
    VS_FIXEDFILEINFO ffi = {};
    ffi.dwSignature = 0xFEEF04BD;
    ffi.dwStrucVersion = 0x00010000;
    std::vector<std::vector<BYTE>> strings;
    if (pszDescription)
        strings.push_back(TextNode(L"FileDescription", pszDescription));
    if (pszFileVersion)
        strings.push_back(TextNode(L"FileVersion", pszFileVersion));
    strings.push_back(TextNode(L"ProductName", L"Helper"));
    // The table's key is the language and code page in hex, 0409 and 04b0. It must agree with the
    // Translation pair below, by which readers find the table.
    const std::vector<BYTE> table = VersionNode(L"040904b0", nullptr, 0, 1, strings);
    const std::vector<BYTE> stringInfo = VersionNode(L"StringFileInfo", nullptr, 0, 1, {table});
    const WORD translation[2] = {0x0409, 0x04b0};
    const std::vector<BYTE> var = VersionNode(L"Translation", translation, sizeof translation, 0, {});
    const std::vector<BYTE> varInfo = VersionNode(L"VarFileInfo", nullptr, 0, 1, {var});
    return VersionNode(L"VS_VERSION_INFO", &ffi, sizeof ffi, 0, {stringInfo, varInfo});
}

// A copy of a program file whose version resource is replaced by the given one
// (or removed, for an empty one).
bool MakeVersionedFile(const std::wstring& strTarget, const std::vector<BYTE>& resource)
{
    wchar_t szSystem[MAX_PATH];
    GetSystemDirectoryW(szSystem, MAX_PATH);
    if (!CopyFileW((std::wstring(szSystem) + L"\\hostname.exe").c_str(), strTarget.c_str(), FALSE))
        return false;
    // TRUE drops the resources the copy came with, so with an empty argument the file ends up with
    // no version resource.
    HANDLE hUpdate = BeginUpdateResourceW(strTarget.c_str(), TRUE);
    if (!hUpdate)
        return false;
    if (!resource.empty() &&
        !UpdateResourceW(hUpdate, RT_VERSION, MAKEINTRESOURCEW(1), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                         const_cast<BYTE*>(resource.data()), static_cast<DWORD>(resource.size())))
    {
        // Here TRUE discards the pending changes; the update handle has to be ended on this path
        // too.
        EndUpdateResourceW(hUpdate, TRUE);
        return false;
    }
    // The file is written only by this call, so its result decides whether the file is usable.
    return EndUpdateResourceW(hUpdate, FALSE) != FALSE;
}

TEST(CProcessHelper, VersionInformationCountsOnlyAboveThePlaceholderWithADescription)
{
    struct Case
    {
        const wchar_t* pszName;
        const wchar_t* pszVersion;  // null: no FileVersion
        const wchar_t* pszDescription;
        // When false the file gets no version resource at all, and the two texts are not used.
        bool bResource;
        bool bExpected;
    };
    const Case cases[] = {
        {L"placeholder.exe", L"1.0.0.1", L"A helper", true, false},
        {L"placeholdercomma.exe", L"1, 0, 0, 1", L"A helper", true, false},
        {L"below.exe", L"1.0.0.0", L"A helper", true, false},
        {L"comma.exe", L"1,2,0,0", L"A helper", true, true},
        {L"later.exe", L"2.0.0.0", L"A helper", true, true},
        {L"tenth.exe", L"1.0.0.10", L"A helper", true, true},
        {L"nodesc.exe", L"2.0.0.0", nullptr, true, false},
        {L"emptydesc.exe", L"2.0.0.0", L"", true, false},
        {L"noversion.exe", nullptr, L"A helper", true, false},
        {L"noresource.exe", nullptr, nullptr, false, false},
    };
    CScratchFolder folder(L"ovrawnd verinfo ");
    CProcessHelper helper;
    for (const Case& c : cases)
    {
        const std::wstring strFile = folder.Path() + c.pszName;
        ASSERT_TRUE(MakeVersionedFile(strFile, c.bResource ? VersionResource(c.pszVersion, c.pszDescription)
                                                           : std::vector<BYTE>()))
            << "could not build " << std::string(c.pszName, c.pszName + wcslen(c.pszName));
        EXPECT_EQ(c.bExpected, helper.HasVersionInfo(strFile.c_str()))
            << std::string(c.pszName, c.pszName + wcslen(c.pszName));
    }
    EXPECT_FALSE(helper.HasVersionInfo((folder.Path() + L"missing.exe").c_str()));
}

TEST(CProcessHelper, VersionTextsCompareAsNumbers)
{
    struct Case
    {
        const wchar_t* pszText;
        bool bAbove;
    };
    const Case cases[] = {
        {L"1.0.0.1", false}, {L"1,0,0,1", false}, {L"1,2,0,0", true},  {L"1.0.0.2", true},
        {L"0.9.9.9", false}, {L"10.0", true},     {L"1.0", false},     {L"", false},
        {L"abc", false},     {L"5.2.0.3 (build)", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bAbove, CProcessHelper::IsAbovePlaceholder(c.pszText))
            << std::string(c.pszText, c.pszText + wcslen(c.pszText));
}

}  // namespace
