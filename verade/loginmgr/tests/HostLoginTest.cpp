// A host logs in through the middleware's exported interface: the hub, its
// login states and the login manager, over the SDK stand-in and the
// simulated platform, with the configuration kept in a folder of the test.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>
#include <string>
#include <vector>

#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "ZqvMtConf.h"
#include "LoginTestSupport.h"
#include "VerAde.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "config/ConfigFiles.h"
#include "login/LoginLog.h"
#include "loginmgr/LoginMsg.h"
#include "loginmgr/LoginRecords.h"

namespace
{
int CountSimCalls(const char* prefix)
{
    int n = 0;
    char sz[512];
    for (uint32_t i = 0; i < ZqvSim_GetCallCount(); ++i)
        if (ZqvSim_GetCall(i, sz, sizeof(sz)) >= 0 && strncmp(sz, prefix, strlen(prefix)) == 0)
            ++n;
    return n;
}

void NoLog(const wchar_t*) {}

// Logged in as alice through the exports, with the configuration in a folder of the test.
class HostLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        old = SetLoginLogSink(NoLog);
        dir = MakeLoginTestFolder(L"hostlogin");
        CConfigFiles::Redirect(dir.c_str(), (dir + L"user\\").c_str());
        ClearSeen();
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        ASSERT_EQ(1, ZqvSim_LoadLoginWorld(VELMORA_TEST_DATA L"\\login_world.json"));

        ASSERT_NE(0, InitVerAde());
        ASSERT_NE(nullptr, SetNotifyWnd(1, KindWindow(1)));
        ASSERT_NE(nullptr, SetNotifyWnd(6, KindWindow(6)));
        EXPECT_TRUE(PumpUntil([] { return CountSeen(12002) > 0; }, 5000)) << "the SDK never connected";

        IMtcConfig* pConfig = GetConfigPtr();
        ASSERT_NE(nullptr, pConfig);
        pConfig->SetAutoLogin(0);
        pConfig->SetServerAddrList({CUIString(L"127.8.0.1")});

        TLoginUserInfo record;
        memset(&record, 0, sizeof(record));
        strcpy(record.achNum, "alice");
        strcpy(record.achPwd, "Secret-1");
        ASSERT_EQ(1, Login(&record));
        ASSERT_TRUE(PumpUntil([] { return IsImConnected() && IsPivraConnected(); }, 5000));
    }
    void TearDown() override
    {
        FreeVerAde();
        ZqvSim_WaitIdle(2000);
        PumpFor(20);
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
        CConfigFiles::Redirect(L"", L"");
        RemoveLoginTestFolder(dir);
        SetLoginLogSink(old);
    }

    LoginLogSink old = nullptr;
    std::wstring dir;
};
}

TEST_F(HostLogin, LogsInThroughTheExportsSeesTheNotificationsAndLogsOut)
{
    std::vector<UINT> session = SeenIds(1);
    auto at = [&](UINT id) {
        for (size_t i = 0; i < session.size(); ++i)
            if (session[i] == id)
                return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at(MTC_UI_START_LOGIN_APS), 0);
    ASSERT_GT(at(MTC_UI_LOGIN_IM_ACK), at(MTC_UI_START_LOGIN_APS));
    EXPECT_EQ(1, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
    EXPECT_EQ(0, CountSeen(MTC_UI_LOGIN_APS_FAILED));
    EXPECT_EQ(1, CountSimCalls("ZqvMt_IMUserLoginReq alice 127.8.0.3"));
    EXPECT_GE(CountSimCalls("ZqvMt_CFGSetCSUCfgCmd"), 1) << "the GK registration reached the SDK";

    EXPECT_NE(0, LogOutVerAde());
    EXPECT_TRUE(PumpUntil([] { return !IsImConnected(); }, 2000));
    EXPECT_EQ(0, IsPivraConnected());
}

// The quit of a conference is answered by the server; with the link gone no answer comes, and the log-out
// must not leave the module in the conference, where the next login's calls would be refused.
TEST_F(HostLogin, ALogOutLeavesNoConferenceBehindWhenTheQuitWentUnanswered)
{
    IMtcConf* pConf = GetConfPtr();
    ASSERT_NE(nullptr, pConf);
    TCallLinkState tLink = {};
    tLink.dwConfState = 3;
    tLink.dwFirstRate = 768;
    ASSERT_EQ(1, ZqvSim_InjectEvent(EV_ZQVMT_CONF_MCONF_STARTED, &tLink, sizeof(tLink), nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsInMConf() != 0; }, 3000));

    pConf->QuitConf(1);
    EXPECT_NE(0, LogOutVerAde());
    EXPECT_TRUE(PumpUntil([] { return !IsImConnected(); }, 2000));
    EXPECT_EQ(0, pConf->IsInMConf());
    EXPECT_EQ(0, pConf->IsInConf());
}
