/*
 * Tests the crash reporter from outside, by running a helper program that crashes on purpose and
 * examining what it leaves in its folder. The fixture gives each test a temporary folder, and its
 * helpers start the program, collect its exit code and count files. Small readers unpack the
 * archive and walk the minidump's binary layout, so the checks reach the log text, the modules and
 * the failing thread. Other tests cover a run without a crash, the private file copy and the
 * module table, the last two inside the test process itself.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <dbghelp.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "Kestrun.h"
#include "FilePrivacy.h"
#include "UserOnlyFileSecurity.h"

namespace {

using VelmoraTest::WhoElseMayOpen;

// A file that is missing or cannot be opened reads as empty, so a caller sees a failed comparison
// rather than an error.
std::string ReadAll(const std::wstring& path)
{
    std::string s;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return s;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n)
        s.append(buf, n);
    CloseHandle(h);
    return s;
}

// Entry name -> contents of a zip archive, read with minizip.
bool ReadZip(const std::wstring& path, std::vector<std::pair<std::string, std::string>>& entries)
{
    // unzOpen takes an 8-bit path, so the wide one is converted to the machine's code page.
    char apath[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, apath, MAX_PATH, nullptr, nullptr);
    unzFile z = unzOpen(apath);
    if (!z)
        return false;
    bool ok = true;
    for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
        char name[256];
        unz_file_info info;
        if (unzGetCurrentFileInfo(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(z) != UNZ_OK) {
            ok = false;
            break;
        }
        std::string data(info.uncompressed_size, '\0');
        // An empty entry has no first byte to point at, so it is not read and counts as 0 bytes
        // got.
        int got = data.empty() ? 0 : unzReadCurrentFile(z, &data[0], unsigned(data.size()));
        // Closing checks the CRC of what was read.
        ok = ok && got == int(data.size()) && unzCloseCurrentFile(z) == UNZ_OK;
        // Added even when the read failed, so the entries mean something only if the function
        // returns true.
        entries.emplace_back(name, data);
    }
    unzClose(z);
    return ok;
}

// The file names in a minidump's module list, and whether its exception record names one of its threads.
struct DumpContents {
    std::vector<std::string> modules;
    bool exceptionOfAThread = false;
};

// Walks the minidump by byte offsets. The header holds the number of streams at 8 and the position
// of their directory at 12; each directory entry is 12 bytes, with the type first and the data's
// position at 8.
DumpContents ReadDump(const std::string& d)
{
    DumpContents c;
    // Reads past the end give 0, so a cut or empty dump yields no streams instead of a bad access.
    auto u32 = [&](size_t at) {
        DWORD v = 0;
        if (at + 4 <= d.size())
            memcpy(&v, d.data() + at, 4);
        return v;
    };
    // The streams may come in either order, so thread ids and the exception's thread are gathered
    // first and compared after the loop.
    std::vector<DWORD> threads;
    DWORD exceptionThread = 0;
    const DWORD streams = u32(8), dir = u32(12);
    for (DWORD i = 0; i < streams; ++i) {
        const DWORD type = u32(dir + 12 * i), rva = u32(dir + 12 * i + 8);
        if (type == ThreadListStream)
            for (DWORD t = 0, n = u32(rva); t < n && t < 1000; ++t)
                threads.push_back(u32(rva + 4 + t * sizeof(MINIDUMP_THREAD)));
        else if (type == ExceptionStream)
            exceptionThread = u32(rva);
        else if (type == ModuleListStream)
            for (DWORD m = 0, n = u32(rva); m < n && m < 1000; ++m) {
                // A list starts with a 4-byte count, then its records. A module record holds only
                // the position of its name, which is stored as a length in bytes followed by
                // UTF-16 text: length 22 means 11 characters.
                const DWORD name = u32(rva + 4 + m * sizeof(MINIDUMP_MODULE) + offsetof(MINIDUMP_MODULE, ModuleNameRva));
                const DWORD len = u32(name);
                if (name + 4 + len > d.size())
                    break;
                std::wstring path(len / 2, L'\0');
                memcpy(&path[0], d.data() + name + 4, len / 2 * 2);
                // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the
                // whole name is kept.
                path = path.substr(path.find_last_of(L'\\') + 1);
                c.modules.emplace_back(path.begin(), path.end());
            }
    }
    // An id of 0 stands for no exception stream and must not count as found.
    c.exceptionOfAThread = exceptionThread && std::find(threads.begin(), threads.end(), exceptionThread) != threads.end();
    return c;
}

// Ignores case, as Windows file names do.
bool Lists(const std::vector<std::string>& names, const char* name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return _stricmp(n.c_str(), name) == 0; });
}

class KestrunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        // The process id keeps test programs running at the same time out of each other's folders.
        m_dir = std::wstring(tmp) + L"kestrun_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    void TearDown() override { Remove(m_dir); }
    static void Remove(const std::wstring& dir)
    {
        WIN32_FIND_DATAW fd;
        HANDLE f = FindFirstFileW((dir + L"\\*").c_str(), &fd);
        if (f != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = fd.cFileName;
                // Without this the recursion would enter the folder itself and its parent.
                if (name == L"." || name == L"..")
                    continue;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(dir + L"\\" + name);
                else
                    DeleteFileW((dir + L"\\" + name).c_str());
            } while (FindNextFileW(f, &fd));
            // The search handle is closed before the folder is removed, as an open one can keep it
            // from going; by then its contents are deleted, which RemoveDirectoryW requires.
            FindClose(f);
        }
        RemoveDirectoryW(dir.c_str());
    }
    // Starts the crasher in a folder of its own; the caller waits for it.
    HANDLE Start(const wchar_t* mode, const std::wstring& dir)
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring exe(self);
        // The crasher is expected in the same folder as the test program.
        exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"kestrun_crasher.exe";
        // Quoted so that paths with spaces stay one argument. CreateProcessW may write into the
        // command line, hence the modifiable string passed below.
        std::wstring cmd = L"\"" + exe + L"\" " + mode + L" \"" + dir + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return nullptr;
        // The process handle goes to the caller, who passes it to Finish to be closed.
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }
    static DWORD Finish(HANDLE process)
    {
        // The two odd codes tell failures apart: -1 for a process that never started, -2 for one
        // that did not end within five minutes. Neither can be taken for the 77 or 0 the tests
        // expect.
        if (!process)
            return DWORD(-1);
        DWORD code = DWORD(-2);
        // A reporter that hangs is cut off rather than holding the run.
        if (WaitForSingleObject(process, 300000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process, &code);
        else
            TerminateProcess(process, 1);
        CloseHandle(process);
        return code;
    }
    // Counts folders as well, so the pattern * also finds . and .. in an empty folder.
    static int CountFiles(const std::wstring& dir, const wchar_t* pattern)
    {
        int n = 0;
        WIN32_FIND_DATAW fd;
        HANDLE f = FindFirstFileW((dir + L"\\" + pattern).c_str(), &fd);
        if (f != INVALID_HANDLE_VALUE) {
            do
                ++n;
            while (FindNextFileW(f, &fd));
            FindClose(f);
        }
        return n;
    }

    std::wstring m_dir;
};

TEST_F(KestrunTest, CrashInAnyThreadGivesAReportToTheCallback)
{
    struct Case {
        const wchar_t* mode;
        const char* logText;
    };
    // The texts follow from the crasher's pointers: av writes through one holding 16, which is
    // 0x10, and thread through a null one.
    const Case cases[] = {
        {L"av", "0xC0000005 (access violation, write of 0x00000010)"},
        {L"thread", "0xC0000005 (access violation, write of 0x00000000)"},
        {L"abort", "0xE0000ABD (abort)"},
    };
    // The crashes run side by side: writing a dump takes seconds under Wine.
    const size_t n = sizeof cases / sizeof cases[0];
    std::vector<std::wstring> dirs;
    std::vector<HANDLE> processes;
    // One folder per mode, since each run writes files with the same names.
    for (size_t i = 0; i < n; ++i) {
        dirs.push_back(m_dir + L"\\" + cases[i].mode);
        CreateDirectoryW(dirs[i].c_str(), nullptr);
    }
    // A crash log from before, created as any file is: readable by others.
    const std::wstring earlier = dirs[0] + L"\\crash.log";
    HANDLE h = CreateFileW(earlier.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(h, "earlier crash\r\n", 15, &put, nullptr);
    CloseHandle(h);
    ASSERT_NE(WhoElseMayOpen(earlier), "") << "the fixture must start readable by others";
    // All are started before the first wait, otherwise they would run one after another.
    for (size_t i = 0; i < n; ++i)
        processes.push_back(Start(cases[i].mode, dirs[i]));
    std::vector<DWORD> codes;
    for (HANDLE p : processes)
        codes.push_back(Finish(p));
    for (size_t i = 0; i < n; ++i) {
        const Case& c = cases[i];
        const std::wstring& dir = dirs[i];
        SCOPED_TRACE(testing::Message() << "mode " << std::string(c.mode, c.mode + wcslen(c.mode)));
        // 77 comes only from the crash callback. The crasher returns 2 for missing arguments and 3
        // when installing fails, so the code shows how far it got.
        ASSERT_EQ(codes[i], 77u) << "the crash callback did not end the process";
        EXPECT_NE(GetFileAttributesW((dir + L"\\prepared").c_str()), INVALID_FILE_ATTRIBUTES)
            << "the preparation callback did not run";

        std::string log = ReadAll(dir + L"\\crash.log");
        EXPECT_NE(log.find(c.logText), std::string::npos) << log;
        // The crasher passes an empty application name, so this also checks that the name is taken
        // from the executable.
        EXPECT_NE(log.find("kestrun_crasher 1.2.3 crashed"), std::string::npos) << log;
        // The tag has 131 characters and its field keeps 127, so only the beginning is looked for.
        EXPECT_NE(log.find("; unit test"), std::string::npos) << log;
        // An abort is raised through RaiseException, so its address lies in a system module and
        // not in the crasher.
        if (wcscmp(c.mode, L"abort") != 0) {
            EXPECT_NE(log.find("in kestrun_crasher.exe+0x"), std::string::npos) << log;
        }

        std::vector<std::pair<std::string, std::string>> entries;
        ASSERT_TRUE(ReadZip(dir + L"\\Crash.zip", entries));
        // The order is fixed by the reporter: dump first, then log.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].first, "kestrun_crasher.dmp");
        EXPECT_EQ(entries[0].second.compare(0, 4, "MDMP"), 0) << "not a minidump";
        EXPECT_GT(entries[0].second.size(), 1000u);
        // What a developer needs to read the dump: the modules loaded and the thread that faulted.
        const DumpContents dump = ReadDump(entries[0].second);
        EXPECT_TRUE(Lists(dump.modules, "kestrun_crasher.exe")) << dump.modules.size() << " modules";
        EXPECT_TRUE(Lists(dump.modules, "kestrun.dll")) << dump.modules.size() << " modules";
        EXPECT_TRUE(dump.exceptionOfAThread);
        EXPECT_EQ(entries[1].first, "crash.log");
        // Equal to the finished log, which shows that the crash line was written before the log
        // was packed.
        EXPECT_EQ(entries[1].second, log);
        // The dump lives on only inside the archive, which sits beside the log.
        EXPECT_EQ(CountFiles(dir, L"*.dmp"), 0);
        EXPECT_EQ(CountFiles(dir, L"kestrun_crasher_*.zip"), 1);
        // Every file of the report is the user's alone.
        WIN32_FIND_DATAW fd;
        // The archive's name holds the time of the crash, so it is looked up by pattern.
        HANDLE f = FindFirstFileW((dir + L"\\kestrun_crasher_*.zip").c_str(), &fd);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        FindClose(f);
        for (const std::wstring& file : {dir + L"\\crash.log", dir + L"\\" + fd.cFileName, dir + L"\\Crash.zip"})
            EXPECT_EQ(WhoElseMayOpen(file), "") << std::string(file.begin(), file.end());
    }
    // rfind from position 0 can match only at the start, so this asks whether the log still begins
    // with the old line.
    EXPECT_EQ(ReadAll(earlier).rfind("earlier crash\r\n", 0), 0u) << "an earlier log is kept, and made private";
}

TEST_F(KestrunTest, NoCrashNoReport)
{
    // Installing alone must leave nothing in the folder.
    EXPECT_EQ(Finish(Start(L"none", m_dir)), 0u);
    EXPECT_EQ(CountFiles(m_dir, L"*"), 2) << "only . and ..";
    // Neither pointer is the report's own, so both must give an empty text.
    EXPECT_STREQ(GetRptFile(nullptr), L"");
    int dummy = 0;
    EXPECT_STREQ(GetRptFile(&dummy), L"");
}

TEST_F(KestrunTest, PrivateCopyReplacesATargetAndFailsWithoutASource)
{
    CUserOnlyFileSecurity security;
    ASSERT_TRUE(security.Build());
    const std::wstring from = m_dir + L"\\from.bin", to = m_dir + L"\\to.bin";
    // Larger than the copy's 16384-byte buffer, so the loop runs three times with data: 16384 +
    // 16384 + 7232 bytes.
    std::string data(40000, 'k');
    HANDLE h = CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(h, data.data(), DWORD(data.size()), &put, nullptr);
    CloseHandle(h);
    // The target exists already with ordinary access, so the copy must replace both its contents
    // and its descriptor.
    h = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    WriteFile(h, "older and longer than nothing", 29, &put, nullptr);
    CloseHandle(h);
    ASSERT_NE(WhoElseMayOpen(to), "");
    EXPECT_TRUE(security.Copy(from.c_str(), to.c_str()));
    EXPECT_EQ(ReadAll(to), data);
    EXPECT_EQ(WhoElseMayOpen(to), "");
    // Copy opens the source first, so it fails before the target is touched.
    EXPECT_FALSE(security.Copy((m_dir + L"\\missing").c_str(), to.c_str()));
    CUserOnlyFileSecurity unbuilt;
    EXPECT_EQ(unbuilt.Create(to.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE)
        << "no file without its private descriptor";
}

TEST(KestrunModuleTest, ModulesRegisterAndWithdraw)
{
    // Any valid module handle will do, and the table works without the reporter being installed.
    HMODULE self = GetModuleHandleW(nullptr);
    EXPECT_TRUE(ModuleInstallCrashReport(self));
    EXPECT_TRUE(ModuleInstallCrashReport(self)) << "twice is harmless";
    EXPECT_TRUE(ModuleUnstallCrashReport(self));
    EXPECT_FALSE(ModuleUnstallCrashReport(self)) << "already withdrawn";
    EXPECT_FALSE(ModuleInstallCrashReport(nullptr));
}

}  // namespace
