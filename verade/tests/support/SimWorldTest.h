// The fixture base of the middleware tests that run it as a client on the
// simulated platform: a folder of the test's own (the configuration's data
// and user folders point into it), the world file written there, the login
// log kept quiet, the SDK call log and module timer ticks; the client is
// stopped and the platform reset after each test.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "SimClient.h"

class SimWorldTest : public ::testing::Test
{
protected:
    explicit SimWorldTest(const wchar_t* pszTag) : m_tag(pszTag) {}
    void SetUp() override;
    void TearDown() override;

    // Writes the world into the folder and loads it.
    void LoadWorldJson(const std::string& json);

    std::vector<TSeenMsg> SeenOf(UINT uId) { return TestSupport::SeenOf(uId); }
    int CountSeen(UINT uId) { return TestSupport::CountSeen(uId); }
    void ClearSeen() { TestSupport::ClearSeen(); }
    void Settle() { TestSupport::Settle(); }
    // A tick of a module timer, as the dispatch window delivers it.
    void Tick(unsigned uTimerId);

    // SDK calls since the last ForgetCalls whose log entry starts with the prefix.
    std::vector<std::string> Calls(const char* pszPrefix) { return TestSupport::SimCalls(m_nCallBase, pszPrefix); }
    int CountCalls(const char* pszPrefix) { return static_cast<int>(Calls(pszPrefix).size()); }
    void ForgetCalls() { m_nCallBase = TestSupport::SimCallCount(); }

    std::wstring Folder() const { return m_folder; }
    std::wstring UserFolder() const { return m_folder + L"user\\"; }

private:
    std::wstring m_tag;
    std::wstring m_folder;
    size_t m_nCallBase = 0;
};
