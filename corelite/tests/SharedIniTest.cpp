// An ini file written by two processes at once: readers never see a key
// missing, writers never lose each other's keys, and a file that cannot be
// read is never replaced.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "SharedIni.h"
#include "TempDir.h"

namespace {

const wchar_t kPeerVariable[] = L"VELMORA_SHARED_INI_PEER";
const int kWritesEach = 800;
const int kReads = 20000;

std::wstring Read(const std::wstring& ini, const wchar_t* section, const wchar_t* key)
{
    wchar_t sz[64] = {0};
    GetPrivateProfileStringW(section, key, L"<missing>", sz, 64, ini.c_str());
    return sz;
}

std::wstring Number(int n) { return std::to_wstring(n); }

// Keys of one section, and the [Server] section itself rewritten between them,
// which is where a rewrite in place left readers with no SerCount.
void WriteKeys(const std::wstring& ini, const wchar_t* section)
{
    for (int i = 0; i < kWritesEach; ++i) {
        CSharedIni::Write(ini.c_str(), section, (L"k" + Number(i)).c_str(), Number(i).c_str());
        if (i % 4 == 0)
            CSharedIni::Write(ini.c_str(), L"Server", section, Number(i).c_str());
    }
}

int MissingKeys(const std::wstring& ini, const wchar_t* section)
{
    int missing = 0;
    for (int i = 0; i < kWritesEach; ++i)
        missing += Read(ini, section, (L"k" + Number(i)).c_str()) != Number(i);
    return missing;
}

// The other process: this program again, running only this test.
HANDLE StartPeer(const std::wstring& ini)
{
    wchar_t exe[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(exe) +
                       L"\" --gtest_filter=SharedIniPeer.DISABLED_WritesItsKeys --gtest_also_run_disabled_tests";
    SetEnvironmentVariableW(kPeerVariable, ini.c_str());
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    BOOL ok = CreateProcessW(exe, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(kPeerVariable, nullptr);
    if (!ok)
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The file as the program writes its own: UTF-16 with its mark.
std::string Utf16(const std::wstring& text)
{
    std::string bytes("\xFF\xFE", 2);
    for (wchar_t ch : text) {
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>((ch >> 8) & 0xFF));
    }
    return bytes;
}

void SetWriteTime(const std::wstring& path, ULONGLONG ullAgo)
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart -= ullAgo;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

const ULONGLONG kHourAgo = 3600ull * 10000000ull;

std::wstring ReadShared(const std::wstring& ini, const wchar_t* section, const wchar_t* key)
{
    wchar_t sz[64] = {0};
    CSharedIni::ReadText(ini.c_str(), section, key, L"<missing>", sz, 64);
    return sz;
}

size_t FilesIn(const std::wstring& dir)
{
    size_t n = 0;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
        n += !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileW(h, &data));
    FindClose(h);
    return n;
}

}  // namespace

TEST(SharedIniPeer, DISABLED_WritesItsKeys)
{
    wchar_t ini[MAX_PATH] = {0};
    ASSERT_NE(0u, GetEnvironmentVariableW(kPeerVariable, ini, MAX_PATH));
    WriteKeys(ini, L"Peer");
}

TEST(SharedIni, TwoProcessesWritingLoseNothingAndAReaderNeverMissesAKey)
{
    TempDir dir;
    const std::wstring ini = dir / L"login.ini";
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"Server", L"SerCount", L"1"));
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"Server", L"ServerAddr0", L"127.0.0.1"));

    HANDLE peer = StartPeer(ini);
    ASSERT_NE(nullptr, peer);
    std::thread own([&] { WriteKeys(ini, L"Main"); });
    int reads = 0, misses = 0;
    const DWORD start = GetTickCount();
    // At least kReads, and on for as long as anyone writes.
    while ((reads < kReads || WaitForSingleObject(peer, 0) == WAIT_TIMEOUT) && GetTickCount() - start < 240000) {
        misses += CSharedIni::ReadInt(ini.c_str(), L"Server", L"SerCount", 0) != 1;
        ++reads;
    }
    own.join();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(peer, 60000));
    DWORD code = 1;
    GetExitCodeProcess(peer, &code);
    CloseHandle(peer);

    EXPECT_EQ(0u, code) << "the peer's own writes";
    EXPECT_GE(reads, kReads);
    EXPECT_EQ(0, misses) << "of " << reads << " reads";
    EXPECT_EQ(0, MissingKeys(ini, L"Peer"));
    EXPECT_EQ(0, MissingKeys(ini, L"Main"));
    EXPECT_EQ(L"127.0.0.1", Read(ini, L"Server", L"ServerAddr0"));
    EXPECT_EQ(Number(kWritesEach - 4), Read(ini, L"Server", L"Peer"));
    EXPECT_EQ(1u, FilesIn(dir.Path())) << "no copy is left beside the file";
}

TEST(SharedIni, WritesKeysAndSectionsAsTheProfileFunctionsDo)
{
    TempDir dir;
    const std::wstring ini = dir / L"new.ini";
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"A", L"one", L"1"));
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"A", L"two", L"\x5F20\x4E09"));
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"B", L"three", L"3"));
    EXPECT_EQ(std::string("\xFF\xFE", 2), dir.Read(L"new.ini").substr(0, 2)) << "a new file is UTF-16";
    EXPECT_EQ(L"\x5F20\x4E09", Read(ini, L"A", L"two"));

    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"A", L"one", nullptr));
    EXPECT_EQ(L"<missing>", Read(ini, L"A", L"one"));
    EXPECT_EQ(L"\x5F20\x4E09", Read(ini, L"A", L"two"));
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"A", nullptr, nullptr));
    EXPECT_EQ(L"<missing>", Read(ini, L"A", L"two"));
    EXPECT_EQ(L"3", Read(ini, L"B", L"three"));
    EXPECT_EQ(1u, FilesIn(dir.Path()));
}

TEST(SharedIni, AnEditThatFailsOrAFileThatCannotBeReadLeavesTheFileAsItWas)
{
    TempDir dir;
    const std::wstring ini = dir / L"login.ini";
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"Server", L"SerCount", L"2"));
    const std::string before = dir.Read(L"login.ini");

    EXPECT_FALSE(CSharedIni::EditWith(ini.c_str(), [](const wchar_t* copy) {
        WritePrivateProfileStringW(L"Server", L"SerCount", L"1", copy);
        return false;
    }));
    EXPECT_EQ(before, dir.Read(L"login.ini"));

    // Held open with no sharing, as a program in the middle of its own write.
    HANDLE held = CreateFileW(ini.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    bool edited = false;
    EXPECT_FALSE(CSharedIni::EditWith(ini.c_str(), [&](const wchar_t*) { return edited = true; }));
    CloseHandle(held);
    EXPECT_FALSE(edited) << "nothing is decided on a file not read";
    EXPECT_EQ(before, dir.Read(L"login.ini"));
    EXPECT_EQ(1u, FilesIn(dir.Path()));
}

// In both encodings: the program's own UTF-16 files are answered from memory.
class SharedIniEncoding : public ::testing::TestWithParam<bool>
{
protected:
    std::string Text(const std::wstring& text) const
    {
        return GetParam() ? Utf16(text) : std::string(text.begin(), text.end());
    }
};

INSTANTIATE_TEST_SUITE_P(AnsiAndUtf16, SharedIniEncoding, ::testing::Bool());

TEST_P(SharedIniEncoding, AReadThatFindsTheSectionEmptyWaitsForTheReplacementInProgress)
{
    TempDir dir;
    const std::wstring ini = dir / L"login.ini";
    dir.Write(L"login.ini", Text(L"[Other]\r\nx=1\r\n"));
    // A first read, as a start makes before another program writes.
    EXPECT_EQ(0u, CSharedIni::ReadInt(ini.c_str(), L"Server", L"SerCount", 0));
    dir.Write(L"next.ini", Text(L"[Server]\r\nSerCount=3\r\n"));
    HANDLE locked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Another writer holds the lock and puts the whole new file in place.
    std::thread writer([&] {
        CSharedIni::CLock lock(ini.c_str());
        SetEvent(locked);
        Sleep(300);
        MoveFileExW((dir / L"next.ini").c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING);
    });
    WaitForSingleObject(locked, INFINITE);
    wchar_t sz[16] = {0};
    CSharedIni::ReadText(ini.c_str(), L"Server", L"SerCount", L"0", sz, 16);
    const UINT count = CSharedIni::ReadInt(ini.c_str(), L"Server", L"SerCount", 0);
    writer.join();
    CloseHandle(locked);
    EXPECT_STREQ(L"3", sz);
    EXPECT_EQ(3u, count);
    // A key missing from a section that has others is simply missing.
    EXPECT_EQ(7u, CSharedIni::ReadInt(ini.c_str(), L"Server", L"Absent", 7));
}

// Every kind of line the profile functions read, asked with each kind of
// key, default and buffer: the answers from memory are theirs.
TEST(SharedIni, ReadsFromMemoryWhatTheProfileFunctionsRead)
{
    TempDir dir;
    const std::wstring ini = dir / L"config.ini";
    dir.Write(L"config.ini",
              Utf16(L"top=before any section\r\n"
                    L"[Main]\r\n"
                    L"  Plain = value with spaces  \r\n"
                    L"Quoted=\"in quotes\"\r\n"
                    L"Single='single'\r\n"
                    L"Half=\"open\r\n"
                    L"Lone=\"\r\n"
                    L"Empty=\r\n"
                    L"NoValue\r\n"
                    L"Dup=first\r\n"
                    L"Dup=second\r\n"
                    L"UPPER=Case\r\n"
                    L"Eq=a=b;c\r\n"
                    L"\t\r\n"
                    L"Num1= 42\r\n"
                    L"Num2=-7\r\n"
                    L"Num3=0x1F\r\n"
                    L"Num4=12abc\r\n"
                    L"Num5=abc\r\n"
                    L"Num6=4294967295\r\n"
                    L"Num7=+8\r\n"
                    L"Name=\x5F20\x4E09\r\n"
                    L";note=x\r\n"
                    L"[main]\r\n"
                    L"Dup=a second section of the name\r\n"
                    L"[Comments]\r\n"
                    L";only=a comment\r\n"
                    L"[Bare]\r\n"
                    L"[Unix]\n"
                    L"lf=only\n"
                    L"last=no line end"));
    SetWriteTime(ini, kHourAgo);
    const wchar_t* const sections[] = {L"Main", L"main", L" Main ", L"Comments", L"Bare", L"Unix", L"Absent", L""};
    const wchar_t* const keys[] = {L"Plain",  L"plain",   L" Plain ", L"Quoted", L"Single", L"Half",
                                   L"Lone",   L"Empty",   L"NoValue", L"Dup",    L"upper",  L"Eq",
                                   L"Num1",   L"Num2",    L"Num3",    L"Num4",   L"Num5",   L"Num6",
                                   L"Num7",   L"Name",    L";note",   L";only",  L"lf",     L"last",
                                   L"top",    L"Missing"};
    const wchar_t* const defaults[] = {L"", L"def", L"def  "};
    const DWORD sizes[] = {64, 9, 3, 1};
    int asked = 0;
    for (const wchar_t* section : sections)
        for (const wchar_t* key : keys) {
            for (const wchar_t* def : defaults)
                for (DWORD size : sizes) {
                    wchar_t want[64], got[64];
                    wmemset(want, L'#', 64);
                    wmemset(got, L'#', 64);
                    const DWORD wantN = GetPrivateProfileStringW(section, key, def, want, size, ini.c_str());
                    const DWORD gotN = CSharedIni::ReadText(ini.c_str(), section, key, def, got, size);
                    ASSERT_EQ(wantN, gotN) << "[" << section << "] " << key << " default '" << def << "' in " << size;
                    ASSERT_EQ(std::wstring(want, wantN + 1), std::wstring(got, gotN + 1))
                        << "[" << section << "] " << key << " default '" << def << "' in " << size;
                    ++asked;
                }
            for (int def : {0, -1, 5})
                ASSERT_EQ(GetPrivateProfileIntW(section, key, def, ini.c_str()),
                          CSharedIni::ReadInt(ini.c_str(), section, key, def))
                    << "[" << section << "] " << key << " default " << def;
        }
    EXPECT_GT(asked, 2000);
}

// Whoever changes the file, and however: the next read has the change.
TEST(SharedIni, AReadAfterAChangeHasTheChange)
{
    TempDir dir;
    const std::wstring ini = dir / L"login.ini";
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"Main", L"Value", L"1111"));
    EXPECT_EQ(L"1111", ReadShared(ini, L"Main", L"Value"));

    // In place, same size, within the same step of the file system's clock.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Main", L"Value", L"2222", ini.c_str()));
    EXPECT_EQ(L"2222", ReadShared(ini, L"Main", L"Value"));

    // A file read long after its last change, then replaced by another program.
    SetWriteTime(ini, kHourAgo);
    EXPECT_EQ(L"2222", ReadShared(ini, L"Main", L"Value"));
    dir.Write(L"next.ini", Utf16(L"[Main]\r\nValue=3333\r\n"));
    ASSERT_TRUE(MoveFileExW((dir / L"next.ini").c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(L"3333", ReadShared(ini, L"Main", L"Value"));

    // This process's own edits, and a file removed and made anew.
    SetWriteTime(ini, kHourAgo);
    EXPECT_EQ(L"3333", ReadShared(ini, L"Main", L"Value"));
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"Main", L"Value", L"4444"));
    EXPECT_EQ(L"4444", ReadShared(ini, L"Main", L"Value"));
    ASSERT_TRUE(DeleteFileW(ini.c_str()));
    EXPECT_EQ(L"<missing>", ReadShared(ini, L"Main", L"Value"));
    EXPECT_EQ(9u, CSharedIni::ReadInt(ini.c_str(), L"Main", L"Value", 9));
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"Main", L"Value", L"5"));
    EXPECT_EQ(5u, CSharedIni::ReadInt(ini.c_str(), L"Main", L"Value", 9));

    // The same file named another way.
    std::wstring upper = ini;
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    ASSERT_TRUE(CSharedIni::Write(upper.c_str(), L"Main", L"Value", L"6"));
    EXPECT_EQ(6u, CSharedIni::ReadInt(ini.c_str(), L"Main", L"Value", 9));
}
