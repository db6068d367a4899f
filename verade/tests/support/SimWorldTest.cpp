/*
 * Gives each test a folder of its own and a reset platform, then undoes this in an order that
 * matters: the client stops and the platform gets time to go idle before the resets, and the
 * configuration leaves the folder before it is deleted.
 */
#include "SimWorldTest.h"

#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "config/ConfigFiles.h"
#include "core/MsgDriver.h"
#include "login/LoginLog.h"

namespace
{
void SimWorldNoLog(const wchar_t*) {}
LoginLogSink g_simWorldOldSink = nullptr;
}

void SimWorldTest::SetUp()
{
    g_simWorldOldSink = SetLoginLogSink(SimWorldNoLog);
    m_folder = TestSupport::MakeTestFolder(m_tag.c_str(), true);
    CConfigFiles::Redirect(m_folder.c_str(), UserFolder().c_str());
    ZqvSim_Reset();
    ZqvSim_ResetLogin();
    ClearSeen();
}

void SimWorldTest::TearDown()
{
    TestSupport::StopClient();
    ZqvSim_WaitIdle(2000);
    TestSupport::PumpFor(20);
    ZqvSim_ResetLogin();
    ZqvSim_Reset();
    CConfigFiles::Redirect(L"", L"");
    TestSupport::RemoveFolderTree(m_folder);
    SetLoginLogSink(g_simWorldOldSink);
}

void SimWorldTest::LoadWorldJson(const std::string& json)
{
    std::wstring path = m_folder + L"world.json";
    // A failed ASSERT ends only this helper; the calling test runs on.
    ASSERT_TRUE(TestSupport::WriteFileData(path, json.data(), json.size()));
    ASSERT_EQ(1, ZqvSim_LoadWorld(path.c_str())) << json;
}

void SimWorldTest::Tick(unsigned uTimerId)
{
    if (CMsgDriver* pDriver = CMsgDriver::Existing())
        SendMessageW(pDriver->GetHwnd(), WM_TIMER, uTimerId, 0);
    Settle();
}
