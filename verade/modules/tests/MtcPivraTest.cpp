// The access-server and platform-account module over the simulated platform:
// the platform API login and token answers, password change and password by
// mail, and meeting notices followed to their details with retries.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleTestSupport.h"
#include "ZqvMtRest.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "ZqvSimServices.h"
#include "modules/MtcPivra.h"
#include "system/MtcPaths.h"

namespace
{
// Answers of the access server that only the login manager takes.
class CValidRecorder : public CDispEvent
{
public:
    // Totals over the whole test, so a second successful login is awaited as acks == 2.
    int acks = 0, nacks = 0;
    CValidRecorder()
    {
        Register(EV_ZQVMT_APS_VALID_ACCOUNT_ACK, &CValidRecorder::OnAck);
        Register(EV_ZQVMT_APS_VALID_ACCOUNT_NACK, &CValidRecorder::OnNack);
    }
    void OnAck(void*, void*) { ++acks; }
    void OnNack(void*, void*) { ++nacks; }
};

TZqvXapList XapList()
{
    TZqvXapList list;
    // Zeroes the unused entries and the rest of each text field, so nothing uninitialised reaches
    // the SDK.
    memset(&list, 0, sizeof(list));
    list.byCount = 1;
    strcpy(list.atEntry[0].achAddr, "127.8.0.1");
    // The same address as the text above, with the first octet in the lowest byte: 0x7F is 127,
    // 0x08 is 8, then 0x00 and 0x01.
    list.atEntry[0].dwIp = 0x0100087F;
    list.atEntry[0].bIsIp = 1;
    return list;
}

TZqvApsLoginInfo ApsInfo(const char* account, const char* password)
{
    TZqvApsLoginInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.achAccount, account);
    strcpy(info.achPassword, password);
    strcpy(info.achProduct, "Velmora");
    return info;
}

TZqvUpdatePasswordReq PasswordChange(const char* oldPassword, const char* newPassword)
{
    TZqvUpdatePasswordReq req;
    memset(&req, 0, sizeof(req));
    // The account that LogInToApi logs in, so the old password given here is compared with that
    // login's.
    strcpy(req.achAccount, "alice");
    strcpy(req.achOldPassword, oldPassword);
    strcpy(req.achNewPassword, newPassword);
    return req;
}

class MtcPivraTest : public ::testing::Test
{
protected:
    CTestModuleHost host;
    CMtcPivra pivra;
    CValidRecorder valid;

    void SetUp() override
    {
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        // If the world does not load, the fatal failure ends SetUp and gtest skips the test body,
        // though TearDown still runs.
        ASSERT_EQ(1, ZqvSim_LoadLoginWorld(VELMORA_TEST_DATA L"\\modules_world.json"));
        host.pivra = &pivra;
        AttachModule(&pivra);
        // Events go to modules in the order they were attached, so pivra has handled an answer by
        // the time this recorder counts it.
        AttachModule(&valid);
        ListenToSdk();
    }
    void TearDown() override
    {
        StopListening();
        DetachModules();
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
    }

    // Access server, then the platform API, as the login manager drives them.
    void LogInToApi(const char* password = "Secret-1")
    {
        TZqvXapList list = XapList();
        pivra.SetXAPListCfgCmd(&list);
        TZqvApsLoginInfo info = ApsInfo("alice", password);
        pivra.LoginAps(&info);
        // The platform API login comes after the access server has accepted the account, so its
        // answer is awaited first. The exact count of 1 makes this helper usable once per test,
        // before other logins.
        ASSERT_TRUE(Settle([&] { return valid.acks == 1; }));
        TZqvApiLoginInfo api;
        memset(&api, 0, sizeof(api));
        strcpy(api.achAccount, "alice");
        strcpy(api.achPassword, password);
        pivra.LoginPlatformAPIReq(&api);
        ASSERT_TRUE(Settle([&] { return host.Count(12289) == 1; }));
        ASSERT_EQ(1, pivra.IsPlatformApiLoggedIn());
        // Drops the login's own messages, so a test's counts start from zero. The simulator's call
        // log is not cleared.
        host.sent.clear();
    }
};
}

TEST_F(MtcPivraTest, PlatformApiAnswersReachTheLoginManager)
{
    host.textIds = {12289};
    pivra.GetPlatformAccountToken("127.8.0.2");
    ASSERT_TRUE(Settle([&] { return host.Count(12286) == 1; }));
    EXPECT_EQ(1, CountCalls("ZqvMt_MGRestGetPlatformAccountTokenReq 127.8.0.2"));

    // From here the platform API server refuses: the token request ends in 12285 instead of 12286,
    // and the login in 12290 instead of 12289.
    ZqvSim_SetServerState("api", "refuse");
    pivra.GetPlatformAccountToken("127.8.0.2");
    ASSERT_TRUE(Settle([&] { return host.Count(12285) == 1; }));
    const TZqvPlatformTokenRsp* rsp = reinterpret_cast<const TZqvPlatformTokenRsp*>(host.sent.back().wParam);
    ASSERT_NE(nullptr, rsp);
    EXPECT_NE(static_cast<u32>(ZQVMT_REST_OK), rsp->tHeader.dwErrorID);

    TZqvApiLoginInfo api;
    memset(&api, 0, sizeof(api));
    strcpy(api.achAccount, "alice");
    strcpy(api.achPassword, "Secret-1");
    pivra.LoginPlatformAPIReq(&api);
    ASSERT_TRUE(Settle([&] { return host.Count(12290) == 1; }));
    EXPECT_EQ(0, pivra.IsPlatformApiLoggedIn());
}

TEST_F(MtcPivraTest, PasswordChangeIsRefusedBeforeThePlatformApiLogin)
{
    // No login has been made, so the module returns 0 without calling the SDK and keeps no new
    // password.
    TZqvUpdatePasswordReq req = PasswordChange("Secret-1", "Secret-2");
    EXPECT_EQ(0, pivra.UpdatePassword(&req));
    EXPECT_EQ(0, CountCalls("ZqvMt_UpdatePasswordReq"));
    EXPECT_STREQ("", pivra.GetNewPassword());
}

TEST_F(MtcPivraTest, AcceptedPasswordChangeIsUsedByTheNextLogin)
{
    LogInToApi();
    TZqvUpdatePasswordReq req = PasswordChange("Secret-1", "Secret-2");
    pivra.UpdatePassword(&req);
    EXPECT_EQ(1, CountCalls("ZqvMt_UpdatePasswordReq alice"));
    ASSERT_TRUE(Settle([&] { return host.Count(12309) == 1; }));
    EXPECT_STREQ("Secret-2", pivra.GetApsPassword());
    EXPECT_STREQ("Secret-2", pivra.GetNewPassword());
    // Both passwords begin with "Secret-", so one search shows that neither the old nor the new
    // one got into the recorded calls.
    for (const std::string& c : SimCalls())
        EXPECT_EQ(std::string::npos, c.find("Secret-")) << c;

    // The world keeps only the new salted hash: the old password no longer logs in.
    pivra.LogoutApsServerCmd();
    TZqvApsLoginInfo old = ApsInfo("alice", "Secret-1");
    pivra.LoginAps(&old);
    // The old password must now bring a refusal, the first one counted in this test.
    ASSERT_TRUE(Settle([&] { return valid.nacks == 1; }));
    TZqvApsLoginInfo again = ApsInfo("alice", "Secret-2");
    pivra.LoginAps(&again);
    // The first acceptance came from LogInToApi; the second proves that the new password works.
    EXPECT_TRUE(Settle([&] { return valid.acks == 2; }));
}

TEST_F(MtcPivraTest, RefusedPasswordChangeChangesNothing)
{
    LogInToApi();
    // The old password is wrong, so the server answers with 12310 and the module goes on holding
    // the password it logged in with.
    TZqvUpdatePasswordReq req = PasswordChange("not-my-password", "Secret-3");
    pivra.UpdatePassword(&req);
    ASSERT_TRUE(Settle([&] { return host.Count(12310) == 1; }));
    EXPECT_STREQ("Secret-1", pivra.GetApsPassword());
    EXPECT_STREQ("", pivra.GetNewPassword());
    EXPECT_NE(0u, host.sent.back().wParam) << "the answer goes with the refusal";
}

TEST_F(MtcPivraTest, AnEmptyNewPasswordIsRefusedWithTheGbkDescription)
{
    LogInToApi();
    // For 12310 the wParam points to a text here, so the host must copy it while the message is
    // being sent.
    host.textIds = {12310};
    TZqvUpdatePasswordReq req = PasswordChange("Secret-1", "");
    pivra.UpdatePassword(&req);
    ASSERT_TRUE(Settle([&] { return host.Count(12310) == 1; }));
    // 参数长度不对 in GBK, whatever code page runs here.
    EXPECT_EQ((std::vector<std::string>{"\xB2\xCE\xCA\xFD\xB3\xA4\xB6\xC8\xB2\xBB\xB6\xD4"}), host.Texts(12310));
    EXPECT_STREQ("Secret-1", pivra.GetApsPassword());
}

TEST_F(MtcPivraTest, PasswordByMailAnswersByAddress)
{
    pivra.PassWordByMailReq("alice@example.com");
    // One known and one unknown address: 12311 reports success and 12312 failure, in the order
    // asked.
    pivra.PassWordByMailReq("nobody@example.com");
    ASSERT_TRUE(Settle([&] { return host.sent.size() == 2; }));
    EXPECT_EQ((std::vector<unsigned short>{12311, 12312}), host.Ids());
}

struct TNoticeCase
{
    u32 dwId;
    // The messages expected from the module, in order; empty when the notice should cause none.
    std::vector<unsigned short> ids;
    const char* request;   // the detail asked for, "" for none
};

class MeetingNotice : public MtcPivraTest, public ::testing::WithParamInterface<TNoticeCase> {};

TEST_P(MeetingNotice, IsFollowedToItsDetailsByType)
{
    u32 id = GetParam().dwId;
    ASSERT_EQ(1, ZqvSim_PushNotices(&id, 1));
    // Waits for at least the expected number of messages. With none expected this ends as soon as
    // the simulator is idle, so the extra 50 ms below give an unwanted message time to show.
    ASSERT_TRUE(Settle([&] { return host.sent.size() >= GetParam().ids.size(); }));
    PumpFor(50);
    EXPECT_EQ(GetParam().ids, host.Ids());
    EXPECT_EQ(1, CountCalls("ZqvMt_MGRestGetNotifyByIdReq " + std::to_string(id)));
    if (*GetParam().request)
        EXPECT_EQ(1, CountCalls(GetParam().request));
    // Adds up the detail requests of all three kinds and takes off the one expected. Notice 4
    // gives 0 + 1 + 0 - 1 = 0; a repeated request or one of another kind leaves a remainder.
    EXPECT_EQ(0, CountCalls("ZqvMt_MGRestGetMeetingInfoReq") + CountCalls("ZqvMt_MGRestGetRegularReq") +
                     CountCalls("ZqvMt_MGRestGetRoomInfoReq") - (*GetParam().request ? 1 : 0));
}

// Notices 2, 3 and 7 lead to meeting 77, 4 to regular meeting 88 and 5 to room 99. The others ask
// for no details: 1 and 8 are passed on directly, 6 stays silent and 42 gets the default message
// 12325.
INSTANTIATE_TEST_SUITE_P(
    Types, MeetingNotice,
    ::testing::Values(TNoticeCase{1, {12321}, ""}, TNoticeCase{8, {12321}, ""},
                      TNoticeCase{2, {12321, 12322, 12324}, "ZqvMt_MGRestGetMeetingInfoReq 77"},
                      TNoticeCase{3, {12322}, "ZqvMt_MGRestGetMeetingInfoReq 77"},
                      TNoticeCase{7, {12322}, "ZqvMt_MGRestGetMeetingInfoReq 77"},
                      TNoticeCase{4, {12320}, "ZqvMt_MGRestGetRegularReq 88"},
                      TNoticeCase{5, {12323}, "ZqvMt_MGRestGetRoomInfoReq 99"},
                      TNoticeCase{6, {}, ""}, TNoticeCase{42, {12325}, ""}));

TEST_F(MtcPivraTest, NoticesAreNotFollowedWhenHiddenOrForSatelliteAccountsAndAtMostThirtyTwo)
{
    u32 ids[40];
    for (u32 i = 0; i < 40; ++i)
        ids[i] = 1;
    pivra.SetMeetingNoticeFlag(0);
    ZqvSim_PushNotices(ids, 1);
    // With no condition this waits only for the simulator to go idle; the short pump after it
    // leaves time for a request that should not be made.
    ASSERT_TRUE(Settle(nullptr));
    PumpFor(30);
    EXPECT_EQ(0, CountCalls("ZqvMt_MGRestGetNotifyByIdReq"));

    pivra.SetMeetingNoticeFlag(1);
    SetAccountKind(L"satelliteVL");
    ZqvSim_PushNotices(ids, 1);
    ASSERT_TRUE(Settle(nullptr));
    PumpFor(30);
    // The account kind is set outside the fixture and would stay in force; it has to be ordinary
    // again for the last push to be followed.
    SetAccountKind(L"ordinaryVL");
    EXPECT_EQ(0, CountCalls("ZqvMt_MGRestGetNotifyByIdReq"));

    // Forty notices in one push, of which 32 are followed. The two pushes before made no request,
    // so the whole count belongs to this one.
    ZqvSim_PushNotices(ids, 40);
    ASSERT_TRUE(Settle([&] { return host.Count(12321) == 32; }));
    EXPECT_EQ(32, CountCalls("ZqvMt_MGRestGetNotifyByIdReq"));
}

TEST_F(MtcPivraTest, FailingMeetingAnswerIsAskedThreeTimesMoreThenTheDefaultShows)
{
    // Ten failures outlast the attempts, so no answer succeeds: one request and three repeats make
    // the four calls counted below, then 12325 is sent. The longer timeout leaves room for the
    // repeats.
    ZqvSim_SetRestFailures("meeting", 10);
    u32 id = 3;
    ZqvSim_PushNotices(&id, 1);
    ASSERT_TRUE(Settle([&] { return host.Count(12325) == 1; }, 8000));
    EXPECT_EQ(4, CountCalls("ZqvMt_MGRestGetMeetingInfoReq 77"));
    // Giving up also restores the counter, so the next meeting notice has its full number of
    // retries.
    EXPECT_EQ(CMtcPivra::kRetries, pivra.GetMeetingRetries());
}

TEST_F(MtcPivraTest, SuccessAfterFailuresRestoresTheRetries)
{
    // Two failures and then a good answer make three requests. The notice ends in its normal
    // message 12320, without the default 12325.
    ZqvSim_SetRestFailures("regular", 2);
    u32 id = 4;
    ZqvSim_PushNotices(&id, 1);
    ASSERT_TRUE(Settle([&] { return host.Count(12320) == 1; }, 6000));
    EXPECT_EQ(3, CountCalls("ZqvMt_MGRestGetRegularReq 88"));
    EXPECT_EQ(0, host.Count(12325));
    // Regular meetings have a retry counter of their own, apart from the one for single meetings.
    EXPECT_EQ(CMtcPivra::kRetries, pivra.GetRegularRetries());
}

TEST_F(MtcPivraTest, RoomAnswerSucceedsOnlyWithErrorIdZero)
{
    TZqvRestHeader h = {};
    // For room answers even ZQVMT_REST_OK does not count as success; the module takes it as a
    // failure, sends the default message 12325 and does not ask again.
    h.dwErrorID = ZQVMT_REST_OK;
    TZqvRoomRecord d = {};
    // The answer is injected directly, with no notice or request before it, so a room request in
    // the call log could only be a retry.
    ZqvSim_InjectEvent(EV_ZQVMT_ROOM_INFO_RSP, &h, sizeof(h), &d, sizeof(d));
    ASSERT_TRUE(Settle([&] { return host.sent.size() == 1; }));
    EXPECT_EQ(12325, host.sent[0].wId);
    EXPECT_EQ(0, CountCalls("ZqvMt_MGRestGetRoomInfoReq")) << "no retry";
}
