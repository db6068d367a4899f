// Shared pieces of the contact module tests: a world file written for each
// test, the middleware started through its exports on the simulated
// platform, notify windows of kinds 1 and 3 that keep a copy of what each
// notification carried, the SDK call log and a message pump.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ContactRecords.h"
#include "IMtcContact.h"
#include "VerAde.h"

struct TContactSpec
{
    std::string sn, group, jid, remark;
    int type = 1;
    std::string name, e164, email;   // of the user behind the jid
};

struct TGroupSpec
{
    std::string sn, name, parent = "0";
};

struct TAccountSpec
{
    std::string account, password, e164, email;
    std::vector<TGroupSpec> groups;
    std::vector<TContactSpec> contacts;
    std::string imExtra;     // more members of the account's "im" object
};

// What a notification carried, copied while it was handled.
struct TSeenMsg
{
    int nKind;
    UINT uId;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;                  // a text parameter
    std::vector<unsigned char> record; // a record parameter
    template <class T>
    const T& As() const { return *reinterpret_cast<const T*>(record.data()); }
};

class ContactWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the world (IM server domain "im.test") and loads it; 1 when loaded.
    void LoadWorld(const std::vector<TAccountSpec>& accounts, const std::string& presenceJson = "{}",
                   const std::string& organisationJson = "");
    // Starts the middleware and logs in; true once 12166 arrived and, when
    // the account has groups, the roster load finished (12182).
    bool LogIn(const std::string& account, const std::string& password, bool bWaitRoster = true);
    void LogOut();
    // A world of that one account, logged in, with nothing seen or called yet.
    // The session's handle.
    uint32_t StartLoggedIn(const TAccountSpec& account);

    IMtcContact* Contact() { return GetContactPtr(); }
    static std::string Jid(const std::string& account) { return account + "@im.test"; }

    // Notifications seen so far.
    std::vector<TSeenMsg>& Seen();
    std::vector<TSeenMsg> SeenOf(UINT uId);
    int CountSeen(UINT uId);
    void ClearSeen();

    // SDK calls whose log entry starts with the prefix.
    std::vector<std::string> Calls(const char* pszPrefix);
    int CountCalls(const char* pszPrefix) { return static_cast<int>(Calls(pszPrefix).size()); }
    void ForgetCalls();

    bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs = 5000);
    void PumpFor(DWORD dwMs);
    // The SDK thread's queue drained and what it raised handled.
    void Settle();
    // A tick of a module timer, as the dispatch window would deliver it.
    void Tick(unsigned uTimerId);

    std::wstring Folder() const { return m_folder; }
    std::wstring UserFolder() const { return m_folder + L"user\\"; }

private:
    std::wstring m_folder;
    size_t m_nCallBase = 0;
    bool m_bStarted = false;
};

// Bodies the tests inject with the session handle of the sim.
std::vector<unsigned char> HandleBody(uint32_t dwHandle);
std::vector<unsigned char> ErrHandleBody(uint32_t dwErr, uint32_t dwHandle);
template <class T>
std::vector<unsigned char> Bytes(const T& t)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&t);
    return std::vector<unsigned char>(p, p + sizeof(T));
}
// A 32-bit count (which may claim more than follows), then the records.
template <class T>
std::vector<unsigned char> Counted(const std::vector<T>& items, uint32_t dwCount)
{
    std::vector<unsigned char> b(4 + items.size() * sizeof(T));
    memcpy(b.data(), &dwCount, 4);
    if (!items.empty())
        memcpy(b.data() + 4, items.data(), items.size() * sizeof(T));
    return b;
}
void Inject(uint32_t dwEvent, const std::vector<unsigned char>& b1, const std::vector<unsigned char>& b2 = {});

bool WriteFileBytes(const std::wstring& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
