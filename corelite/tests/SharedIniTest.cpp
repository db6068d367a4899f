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
    // A write that reports failure is a key lost all the same: say so.
    for (int i = 0; i < kWritesEach; ++i) {
        EXPECT_TRUE(CSharedIni::Write(ini.c_str(), section, (L"k" + Number(i)).c_str(), Number(i).c_str()))
            << "k" << i << " of " << section << ", error " << GetLastError();
        if (i % 4 == 0) {
            EXPECT_TRUE(CSharedIni::Write(ini.c_str(), L"Server", section, Number(i).c_str()))
                << "the [Server] key of " << section << ", error " << GetLastError();
        }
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

// The file's identity: a replacement gives the path another file.
unsigned long long FileId(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool bOk = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return bOk ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

TEST(SharedIni, AKeyThatAlreadyHoldsItsValueLeavesTheFileAsItIs)
{
    TempDir dir;
    const std::wstring ini = dir / L"user.ini";
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"MyLogoSetting", L"LogoOn", L"1"));
    ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"MyLogoSetting", L"Name", L"\x5F20\x4E09"));
    // Checked after each write: a file system may give a later copy a freed number again.
    const unsigned long long id = FileId(ini);
    ASSERT_NE(0u, id);
    EXPECT_TRUE(CSharedIni::Write(ini.c_str(), L"MyLogoSetting", L"LogoOn", L"1"));
    EXPECT_EQ(id, FileId(ini)) << "the same number replaced the file";
    EXPECT_TRUE(CSharedIni::Write(ini.c_str(), L"MyLogoSetting", L"Name", L"\x5F20\x4E09"));
    EXPECT_EQ(id, FileId(ini)) << "the same text replaced the file";

    // A longer, shorter or empty value, and an empty one for a missing key, are written.
    const struct
    {
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {{L"LogoOn", L"10"}, {L"LogoOn", L"1"}, {L"LogoOn", L""}, {L"LogoPos", L""}, {L"Name", L"\x5F20"}};
    for (const auto& c : cases)
    {
        const unsigned long long before = FileId(ini);
        ASSERT_TRUE(CSharedIni::Write(ini.c_str(), L"MyLogoSetting", c.key, c.value));
        EXPECT_NE(before, FileId(ini)) << c.key << "=" << c.value;
        EXPECT_EQ(c.value, Read(ini, L"MyLogoSetting", c.key));
    }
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

TEST(SharedIni, AReadThatFindsTheSectionEmptyWaitsForTheReplacementInProgress)
{
    TempDir dir;
    const std::wstring ini = dir / L"login.ini";
    dir.Write(L"login.ini", "[Other]\r\nx=1\r\n");
    dir.Write(L"next.ini", "[Server]\r\nSerCount=3\r\n");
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
