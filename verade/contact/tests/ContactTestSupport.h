// Shared pieces of the contact module tests: a world file written for each
// test from a few accounts with their groups and contacts, the middleware
// logged in through its exports on the simulated platform with notify
// windows of kinds 1 and 3, and the bodies the tests inject.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ContactRecords.h"
#include "IMtcContact.h"
#include "SimWorldTest.h"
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

class ContactWorld : public SimWorldTest
{
protected:
    ContactWorld() : SimWorldTest(L"contact") {}

    // Writes the world (IM server domain "im.test") and loads it; 1 when loaded.
    void LoadWorld(const std::vector<TAccountSpec>& accounts, const std::string& presenceJson = "{}",
                   const std::string& organisationJson = "");
    // Starts the middleware and logs in; true once 12166 arrived and, when
    // the account has groups, the roster load finished (12182). A refusal
    // the login's own answers do not carry ends the wait when bRefused says so.
    bool LogIn(const std::string& account, const std::string& password, bool bWaitRoster = true,
               const std::function<bool()>& bRefused = nullptr);
    void LogOut() { TestSupport::LogOutClient(); }
    // A world of that one account, logged in, with nothing seen or called yet.
    // The session's handle.
    uint32_t StartLoggedIn(const TAccountSpec& account);

    IMtcContact* Contact() { return GetContactPtr(); }
    static std::string Jid(const std::string& account) { return account + "@im.test"; }

    std::vector<TSeenMsg>& Seen() { return TestSupport::Seen(); }
    bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs = 5000)
    {
        return TestSupport::PumpUntil(done, dwTimeoutMs);
    }
    void PumpFor(DWORD dwMs) { TestSupport::PumpFor(dwMs); }
};

// Bodies the tests inject with the session handle of the sim.
std::vector<unsigned char> HandleBody(uint32_t dwHandle);
std::vector<unsigned char> ErrHandleBody(uint32_t dwErr, uint32_t dwHandle);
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
using TestSupport::Inject;

bool WriteFileBytes(const std::wstring& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
