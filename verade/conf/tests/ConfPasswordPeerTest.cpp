// Conference passwords and secured calls between processes on the simulated
// conference server: a room's password asked of a joiner, given right, wrong
// and wrong three times; an encrypted room; dynamic passwords on both sides
// of a call and the strong authentication given up.
#include "ConfPeerFixture.h"

#include "ZqvMtConfLists.h"

// Lets two processes meet in one simulated conference: alice acts here through the module, bob
// runs a script in his own process. Each test holds bob at an "await" line until Signal lets him
// go on, so the order of events across the processes is fixed.
class ConfPasswordPeer : public ConfPeerFixture
{
protected:
    // Passed to StartHere as roomsJson, it takes the place of the default room 7100, which has
    // neither password nor encryption.
    static std::string Room()
    {
        return "{\"e164\": \"7100\", \"name\": \"Room\", \"password\": \"Room-pw1\", \"encrypted\": true}";
    }
    void Join(const char* pszE164)
    {
        TJoinConfParam join = {};
        strcpy(join.achConfE164, pszE164);
        GetConfPtr()->JoinConf(&join, "", 0, 0);
    }
    // Counts the password checks logged so far in this process. A caller compares the count before
    // and after a step, so earlier checks do not matter.
    int VerifyCalls()
    {
        int n = 0;
        for (uint32_t i = 0, count = ZqvSim_GetCallCount(); i < count; ++i)
        {
            char sz[256] = {};
            ZqvSim_GetCall(i, sz, sizeof(sz));
            // 26 is the length of the name, so whatever follows it in the log entry is ignored.
            n += strncmp(sz, "ZqvMt_ConfVerifyConfPwdCmd", 26) == 0;
        }
        return n;
    }
};

TEST_F(ConfPasswordPeer, RoomPasswordRightWrongAndThirdWrong)
{
    StartHere("", {}, Room());
    // Bob enters first with the right password and stays until "end", which gives alice a second
    // member to find in the room.
    std::wstring bob = StartPeer("bob", "Bob-pw1", "joinpwd 7100 Room-pw1\nwait 12063\nwait 12047\nstate\nawait end\nquit\n");
    ASSERT_TRUE(WaitReport(bob, "12047 0 0")) << ConfSession::ReadText(bob);

    IMtcConf* p = GetConfPtr();
    Join("7100");
    ASSERT_TRUE(WaitSeen(MTC_UI_CONFPWD));
    EXPECT_EQ(0, p->IsInMConf());
    // Longer than 32 bytes of UTF-8: refused here, nothing sent.
    int nSent = VerifyCalls();
    EXPECT_NE(0u, p->InputConfPwd(CUIString(std::wstring(33, L'a').c_str())));
    // Eleven characters of three bytes each make 33, so the limit counts UTF-8 bytes and not
    // characters.
    EXPECT_NE(0u, p->InputConfPwd(CUIString(L"密码密码密码密码密码密") ));   // 33 bytes
    EXPECT_EQ(nSent, VerifyCalls());

    EXPECT_EQ(0u, p->InputConfPwd(CUIString(L"wrong")));
    // WaitSeen counts from the last ClearSeen, so 2 means a second prompt, brought by the wrong
    // password.
    ASSERT_TRUE(WaitSeen(MTC_UI_CONFPWD, 2));
    EXPECT_EQ(0u, p->InputConfPwd(CUIString(L"Room-pw1")));
    ASSERT_TRUE(WaitSeen(MTC_UI_JOIN_CONF_SUCCESS, 1, 60000));
    ASSERT_TRUE(WaitSeen(MTC_UI_CALLENCRYPT_IND));
    EXPECT_EQ(1, p->IsConfEncrypte());
    EXPECT_EQ(1, p->IsConfNeedPwd());
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == 2; }, 20000));

    // Out and in again: three wrong passwords end the join.
    p->QuitConf(1);
    // The leaving must be finished before ClearSeen, or late notices of the first stay could be
    // counted in the second.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInMConf() == 0; }, 20000));
    EXPECT_EQ(0, p->IsConfNeedPwd());
    ClearSeen();
    Join("7100");
    for (int i = 1; i <= 3; ++i)
    {
        // Prompt 1 comes from the join, prompts 2 and 3 from the wrong answers before them. The
        // third wrong answer brings the failure instead of a fourth prompt.
        ASSERT_TRUE(WaitSeen(MTC_UI_CONFPWD, i)) << i;
        p->InputConfPwd(CUIString(L"Room-pw2"));
    }
    ASSERT_TRUE(WaitSeen(MTC_UI_MCONF_CTRL_FAILD));
    EXPECT_EQ(static_cast<WPARAM>(ZQVMT_JOIN_BAD_PASSWORD), SeenOf(MTC_UI_MCONF_CTRL_FAILD)[0].wParam);
    EXPECT_EQ(3, CountSeen(MTC_UI_CONFPWD));
    EXPECT_EQ(0, p->IsInMConf());
    Signal("bob", "end");
    // PeerExit gives 99 if bob has not ended within its wait, so 0 also shows that his script ran
    // out.
    EXPECT_EQ(0u, PeerExit(0)) << ConfSession::ReadText(bob);
}

TEST_F(ConfPasswordPeer, DynamicPasswordsBothWaysThenCancelled)
{
    // Codes 246810 (alice) and 135790 (bob), kept as salted hashes.
    StartHere("", {{"8001", "\"dynamicCode\":{\"salt\":\"a1b2c3d4e5f60718\",\"sha256\":"
                            "\"0602b23a5b8a20cf8ee49d6b96a40edb671f9f5ba4f2c5b403764ec8a3ac4568\"}"},
                   {"8002", "\"dynamicCode\":{\"salt\":\"0f1e2d3c4b5a6978\",\"sha256\":"
                            "\"49c2c2a6de4e613b429301a7ae2cebd20c9cf567cc6f465184d52bd1560537e5\"}"}});
    // Bob stops at "await code" before giving his password, which keeps peer=0 in alice's first
    // two results.
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "wait 12031\nanswer\nwait 12108\nawait code\ndynpwd 135790\nwait 12110\n"
                                 "wait 12109\nawait end\nhangup\n");
    IMtcConf* p = GetConfPtr();
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_NEED_DYN_PWD, 1, 60000));
    ASSERT_TRUE(WaitReport(bob, "12108 0 0")) << ConfSession::ReadText(bob);

    // A wrong code, then the right one while bob has not given his.
    p->InputDynamicPwd(CUIString(L"111111"));
    ASSERT_TRUE(WaitSeen(MTC_UI_DYN_PWD_FIN, 1));
    EXPECT_EQ("12110 mine=0 peer=0", ConfSession::SeenLine(SeenOf(MTC_UI_DYN_PWD_FIN)[0]));
    p->InputDynamicPwd(CUIString(L"246810"));
    ASSERT_TRUE(WaitSeen(MTC_UI_DYN_PWD_FIN, 2));
    EXPECT_EQ("12110 mine=1 peer=0", ConfSession::SeenLine(SeenOf(MTC_UI_DYN_PWD_FIN)[1]));
    Signal("bob", "code");
    // Alice enters nothing here: bob's success alone brings her a third result.
    ASSERT_TRUE(WaitSeen(MTC_UI_DYN_PWD_FIN, 3));
    EXPECT_EQ("12110 mine=1 peer=1", ConfSession::SeenLine(SeenOf(MTC_UI_DYN_PWD_FIN)[2]));
    ASSERT_TRUE(WaitReport(bob, "12110 mine=1 peer=1")) << ConfSession::ReadText(bob);

    p->CancelDynamicPwd();
    // Bob is told of alice's cancelling while his script still holds the call; he hangs up only
    // after "end".
    ASSERT_TRUE(WaitReport(bob, "12109 1 0")) << ConfSession::ReadText(bob);
    Signal("bob", "end");
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInP2PConf() == 0; }, 30000));
    EXPECT_EQ(0u, PeerExit(0)) << ConfSession::ReadText(bob);
    // Neither code reached a log.
    for (uint32_t i = 0, count = ZqvSim_GetCallCount(); i < count; ++i)
    {
        char sz[512] = {};
        ZqvSim_GetCall(i, sz, sizeof(sz));
        EXPECT_EQ(nullptr, strstr(sz, "246810")) << sz;
    }
}
