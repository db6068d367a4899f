// The meeting history tests' folder, clock, accounts and a history list that
// records what the store asks of it.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HtrFile.h"
#include "contact/ICallHistoryInterface.h"
#include "contact/tests/RecordingHistoryList.h"
#include "meeting/MeetingHistoryLogic.h"
#include "meeting/tests/MeetingTestKit.h"

namespace meetingtest {

// The state behind the store's callbacks; a test changes platform, clock or account by assigning
// here, and the next callback sees it.
struct THistoryWorld
{
    std::wstring dir;
    int nPlatform = 2;
    std::string jid = "demo1@velmora.local", account = "demo1";
    time_t tNow = 0;
    int bAudio = 0, bActive = 0, bInMConf = 0;
    std::string confE164, confName;
};
// The callbacks are lambdas without captures, so they reach the running test's world through this
// one static pointer, null between tests.
inline THistoryWorld*& World()
{
    static THistoryWorld* s_p = nullptr;
    return s_p;
}


// The store is a singleton that outlives each test, so both SetUp and TearDown reset it.
class MeetingHistoryBase : public ::testing::Test
{
protected:
    THistoryWorld world;
    CRecordingHistoryList list;
    CMeetingHistoryLogic& store = CMeetingHistoryLogic::Instance();

    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // The process id and tick count keep runs apart, and the trailing backslash is needed
        // because File and RemoveTree append names directly. The folder itself is not made here.
        world.dir = std::wstring(szTemp) + L"meeting-history-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(GetTickCount()) + L"\\";
        world.tNow = 1773140400;   // a fixed instant
        World() = &world;
        // The owner callback returns the account on platform 1 and the jid otherwise, which
        // decides the owner a test passes to OnFile.
        store.SetEnv({[]() { return CUIString(World()->dir.c_str()); }, []() { return World()->nPlatform; },
                      []() { return World()->nPlatform == 1 ? World()->account : World()->jid; },
                      []() { return World()->bAudio; }, []() { return World()->bActive; },
                      []() { return World()->bInMConf; },
                      [](std::string& e, std::string& n) {
                          e = World()->confE164, n = World()->confName;
                          return true;
                      },
                      []() { return World()->tNow; }});
        // One recorder serves as both list and page, so calls made to either end up in it.
        store.SetHistoryList(&list);
        store.SetHistoryPage(&list);
        store.Reset(false);
    }
    void TearDown() override
    {
        store.Reset(false);
        store.SetHistoryList(nullptr);
        store.SetHistoryPage(nullptr);
        store.ResetEnv();
        // Cleared only after ResetEnv, since the callbacks dereference it.
        World() = nullptr;
        RemoveTree(world.dir);
    }
    // Deletes plain files only, so a subfolder would make RemoveDirectoryW fail and stay behind.
    static void RemoveTree(const std::wstring& dir)
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((dir + fd.cFileName).c_str());
            while (FindNextFileW(h, &fd));
            // Windows removes a directory only when its last handle is closed, so the search ends
            // first.
            FindClose(h);
        }
        RemoveDirectoryW(dir.c_str());
    }
    std::wstring File(const wchar_t* pszName = L"MeetingHistory.htr") const { return world.dir + pszName; }
    // A file that cannot be opened and a zero-length file both give an empty vector; Files tells
    // them apart.
    std::vector<char> Bytes(const std::wstring& path) const
    {
        std::vector<char> v;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return v;
        DWORD dwSize = GetFileSize(h, nullptr), dwRead = 0;
        v.resize(dwSize);
        if (dwSize)
            ReadFile(h, v.data(), dwSize, &dwRead, nullptr);
        CloseHandle(h);
        return v;
    }
    // An empty vector still makes a zero-length file, and CREATE_ALWAYS drops what the file held.
    void WriteBytes(const std::wstring& path, const std::vector<char>& v) const
    {
        CreateDirectoryW(world.dir.c_str(), nullptr);
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD dw = 0;
        if (!v.empty())
            WriteFile(h, v.data(), static_cast<DWORD>(v.size()), &dw, nullptr);
        CloseHandle(h);
    }
    // The version and an owner as the file's first 97 bytes.
    static std::vector<char> Header(const char* pszOwner, const char* pszVersion = "Call History Version3.6.2")
    {
        // The version field takes 32 bytes and the owner 65; the zero fill ends both strings.
        std::vector<char> v(97, 0);
        memcpy(v.data(), pszVersion, strlen(pszVersion));
        memcpy(v.data() + 32, pszOwner, strlen(pszOwner));
        return v;
    }
    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> v;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((world.dir + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    v.push_back(fd.cFileName);
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        return v;
    }
    // The defaults describe a conference, type 2 in mode 1; the tests pass type 1 for a
    // point-to-point call.
    static TCallHistoryRecord Conference(const wchar_t* pszNumber, const wchar_t* pszName, time_t tWhen, int nMode = 1,
                                         int nType = 2)
    {
        TCallHistoryRecord r;
        memset(&r, 0, sizeof(r));
        wcscpy(r.szE164, pszNumber);
        wcscpy(r.szName, pszName);
        r.nCallTime = static_cast<int32_t>(tWhen);
        wcscpy(r.szLastTime, L"--:--:--");
        r.nCallType = nType;
        r.nCallMode = nMode;
        return r;
    }
    // The records a file holds under the given owner, read without moving a file that is not the owner's.
    std::vector<TCallHistoryRecord> OnFile(const std::wstring& path, const char* pszOwner) const
    {
        std::vector<TCallHistoryRecord> v;
        const std::vector<char> bytes = Bytes(path);
        // Comparing up to 32 characters takes in the zero after the version, so a longer version
        // string does not match, and strnlen stops at the 65 bytes of the owner field.
        if (bytes.size() < 97 || strncmp(bytes.data(), "Call History Version3.6.2", 32) != 0 ||
            std::string(bytes.data() + 32, strnlen(bytes.data() + 32, 65)) != pszOwner)
            return v;
        // The division rounds down, so a partial record at the end is ignored.
        v.resize((bytes.size() - 97) / sizeof(TCallHistoryRecord));
        if (!v.empty())
            memcpy(v.data(), bytes.data() + 97, v.size() * sizeof(TCallHistoryRecord));
        return v;
    }
};

}  // namespace meetingtest
