#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PeerProgram.h"
#include "SimClient.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"

// The test's folder and world for a program that runs the middleware's DLL as
// the peers do: its data stays in the account's shared folder, removed after;
// the middleware stays up from one test to the next, logged out between them.
class WbWorldTest : public ::testing::Test
{
protected:
    explicit WbWorldTest(const wchar_t* pszTag) : m_tag(pszTag) {}
    void SetUp() override
    {
        m_folder = TestSupport::MakeTestFolder(m_tag.c_str(), true);
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        TestSupport::ClearSeen();
    }
    void TearDown() override
    {
        // The middleware's DLL starts once per process: the next test logs in again.
        TestSupport::LogOutClient();
        ZqvSim_WaitIdle(2000);
        TestSupport::PumpFor(20);
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
        TestSupport::RemoveFolderTree(m_folder);
        TestSupport::RemovePeerUserFolder(HereAccount());
    }
    void LoadWorldJson(const std::string& json)
    {
        std::wstring path = m_folder + L"world.json";
        ASSERT_TRUE(TestSupport::WriteFileData(path, json.data(), json.size()));
        ASSERT_EQ(1, ZqvSim_LoadWorld(path.c_str())) << json;
    }
    std::wstring Folder() const { return m_folder; }
    // The account this process logs in as, whose shared folder goes at the end.
    virtual const char* HereAccount() const = 0;
    std::vector<TSeenMsg> SeenOf(UINT uId) { return TestSupport::SeenOf(uId); }
    int CountSeen(UINT uId) { return TestSupport::CountSeen(uId); }
    void ClearSeen() { TestSupport::ClearSeen(); }

private:
    std::wstring m_tag, m_folder;
};

