// The conference module's records, event table, stack start, GK
// registration and its authentication, timers and the call sequence.
#include "ConfTestSupport.h"

#include "loginmgr/LoginMsg.h"

// Checks plain records and static readers directly, then drives a module instance through the
// fixture. The fixture tests raise an event or call a method, then compare the module's getters
// with what the host object recorded: sent messages, timers, login events and video manager calls.
// Handling is synchronous, so results are read right after the raise with no waiting. Host records
// pile up within a test, which makes counts cumulative and the order of steps significant.
// Googletest builds a new fixture for each test, so none relies on state left by another.
TEST(ConfRecords, SameTerminalByIdsOnly)
{
    TConfMtInfo a, b;
    a.m_dwMcuId = b.m_dwMcuId = 1;
    a.m_dwTerId = b.m_dwTerId = 3;
    a.m_strAlias = L"Alice";
    b.m_strAlias = L"Bob";
    b.m_bAudOnly = 1;
    EXPECT_TRUE(a.IsSame(b));
    b.m_dwTerId = 4;
    EXPECT_FALSE(a.IsSame(b));
    // A record that was never filled must read as invalid, and Clear has to bring a used one back
    // to that state, alias included.
    EXPECT_FALSE(TConfMtInfo().IsValid());
    a.Clear();
    EXPECT_FALSE(a.IsValid());
    EXPECT_TRUE(a.m_strAlias.IsEmpty());
}

TEST(ConfRecords, LabelPutsTheMcuFirst)
{
    TConfMtInfo t;
    t.m_dwMcuId = 7;
    t.m_dwTerId = 2;
    TMtLabel l = t.ToLabel();
    // The label is compared as raw memory, not through its members, so swapping the two ids inside
    // it fails here even if ToLabel and FromLabel still agree with each other.
    uint32_t words[2];
    memcpy(words, &l, sizeof(words));
    EXPECT_EQ(7u, words[0]);
    EXPECT_EQ(2u, words[1]);
    EXPECT_TRUE(TConfMtInfo::FromLabel(l).IsSame(t));
}

TEST(ConfRecords, DescribesItself)
{
    TConfMtInfo t;
    t.m_dwMcuId = 1;
    t.m_dwTerId = 2;
    t.m_strE164Name = L"8001";
    t.m_strAlias = L"Alice";
    // The whole text is pinned, including the full stop and the newline at its end, and unset
    // numbers print as 0.
    EXPECT_EQ(std::wstring(L"<McuId = 1, MtID = 2> E164 = 8001, Alias = Alice, m_emMtType:0, m_bAudOnly:0, "
                           L"m_dwPeerVendor:0.\n"),
              std::wstring(t.Describe()));
}

// Alias lists come from outside: the count byte may claim more entries than
// there are, and a text may fill its field without a terminator.
TEST(ConfRecords, AliasReadersStayInsideTheList)
{
    TMtAliasList t = AliasList("Alice", "8001");
    EXPECT_EQ("Alice", Narrow(CMtcConf::GetAliasText(t)));
    EXPECT_EQ("8001", Narrow(CMtcConf::GetE164Text(t)));

    t.byCount = 255;
    EXPECT_EQ("Alice", Narrow(CMtcConf::GetAliasText(t)));
    // The entries are still filled in, but a count of zero must hide them.
    t.byCount = 0;
    EXPECT_EQ("", Narrow(CMtcConf::GetAliasText(t)));

    TMtAliasList full = {};
    full.byCount = 255;
    // With a count of 10, index 9 is the last entry that counts, so the reader has to get past
    // nine zeroed ones to find the name.
    full.atEntry[9].dwType = ZQVMT_ALIAS_NAME;
    // Filling the field leaves no room for a terminator. The reader must stop at the field's size
    // and return exactly ZQVMT_ALIAS_TEXT characters.
    memset(full.atEntry[9].achText, 'x', sizeof(full.atEntry[9].achText));
    full.byCount = 10;
    EXPECT_EQ(std::string(ZQVMT_ALIAS_TEXT, 'x'), Narrow(CMtcConf::GetAliasText(full)));

    TMtNetAddr addr = {};
    addr.dwIp = 0x0A01A8C0;   // 192.168.1.10 in network order
    EXPECT_EQ("192.168.1.10", Narrow(CMtcConf::GetIpText(addr)));
}

using ConfCoreTest = ConfModuleTest;

// Every id of the table reaches a handler; a few that are not in it do not.
TEST_F(ConfCoreTest, TableHoldsTheNinetySevenIds)
{
    static const uint16_t kIds[] = {
        12004, 2026, 2114, 2213, 12087, 12086, 2043, 2031, 2029, 2032, 2027, 2036, 2117, 2028, 2045, 2044, 2061,
        2035, 2093, 2049, 2057, 2058, 2037, 2068, 2060, 2067, 2065, 2066, 2052, 2064, 2053, 2051, 2063, 2079,
        2069, 2085, 2080, 2073, 2081, 2070, 2072, 2076, 2071, 2075, 2086, 12085, 2087, 2113, 1403, 2090, 2097,
        2098, 2101, 2102, 2107, 2104, 2088, 2082, 2083, 2084, 2077, 2047, 2116, 2030, 2033, 1501, 2242, 4121,
        4108, 4109, 4110, 4104, 4106, 4130, 4111, 4112, 4115, 4118, 4119, 4124, 4125, 1484, 1482, 1492, 4126,
        4120, 4149, 4150, 4148, 4151, 2232, 2233, 2234, 2235, 2236, 2237, 2238};
    // Adding or dropping an id in the list above breaks the build until this number is changed
    // too.
    static_assert(sizeof(kIds) / sizeof(kIds[0]) == 97, "the table's length");
    for (uint16_t wId : kIds)
        EXPECT_EQ(1, Raise(wId)) << wId;
    for (uint32_t wId : {2025u, 2312u, 12003u, 4200u})
        EXPECT_EQ(0, Raise(wId)) << wId;
    // The high bits of an id are not part of it.
    EXPECT_EQ(1, Raise(0x10000u | 2117u));
}

TEST_F(ConfCoreTest, StackReportBeforeTheWaitSendsOnce)
{
    RaiseWords(EV_ZQVMT_STACK_INIT_RES_NTF, ZQVMT_PROTOCOL_H323, 0);
    EXPECT_EQ(1, host.Count(MTC_UI_START_STACK_TIMER));
    EXPECT_EQ(1, conf->IsStackInit());
    // Emptied so that the next check sees only what StartStackTimer does once the stack has
    // already reported.
    host.timers.clear();
    conf->StartStackTimer();
    EXPECT_TRUE(host.timers.empty());
    // A tick that arrives after the report must not send the message a second time, so the count
    // stays at 1.
    Raise(MTC_UI_START_STACK_TIMER);
    EXPECT_EQ(1, host.Count(MTC_UI_START_STACK_TIMER));
}

TEST_F(ConfCoreTest, StackWaitEndsAfterTwoSecondsOnce)
{
    conf->StartStackTimer();
    // A second start is not swallowed: it sets the same timer id again with the same 2000 ms.
    conf->StartStackTimer();
    EXPECT_EQ((std::vector<std::string>{"set 12004 2000", "set 12004 2000"}), host.timers);
    Raise(MTC_UI_START_STACK_TIMER);
    EXPECT_EQ(1, host.Count(MTC_UI_START_STACK_TIMER));
    // The wait has already ended by timeout, so neither this late report nor the tick after it may
    // send again.
    RaiseWords(EV_ZQVMT_STACK_INIT_RES_NTF, ZQVMT_PROTOCOL_H323, 0);
    Raise(MTC_UI_START_STACK_TIMER);
    EXPECT_EQ(1, host.Count(MTC_UI_START_STACK_TIMER));
}

TEST_F(ConfCoreTest, SipStackReportChangesNothing)
{
    RaiseWords(EV_ZQVMT_STACK_INIT_RES_NTF, ZQVMT_PROTOCOL_SIP, 0);
    EXPECT_EQ(0, conf->IsStackInit());
    EXPECT_EQ(0, host.Count(MTC_UI_START_STACK_TIMER));
}

TEST_F(ConfCoreTest, GkRegistrationOfTheCurrentProtocolAlwaysTold)
{
    // A SIP result is dropped while H.323 is the current protocol: no message goes out and the
    // connected flag stays 0.
    RaiseWords(EV_ZQVMT_GK_REGIST_IND, ZQVMT_PROTOCOL_SIP, ZQVMT_GK_REG_OK);
    EXPECT_EQ(0, host.Count(MTC_UI_GK_REGIST_IND));
    EXPECT_EQ(0, conf->IsGKConnected());

    RaiseWords(EV_ZQVMT_GK_REGIST_IND, ZQVMT_PROTOCOL_H323, ZQVMT_GK_REG_OK);
    // The repeat is deliberate. An unchanged result is sent again, unlike the registration
    // authentication, which is told only on a change.
    RaiseWords(EV_ZQVMT_GK_REGIST_IND, ZQVMT_PROTOCOL_H323, ZQVMT_GK_REG_OK);
    ASSERT_EQ(2, host.Count(MTC_UI_GK_REGIST_IND));
    EXPECT_EQ(1u, host.Last(MTC_UI_GK_REGIST_IND)->wParam);
    EXPECT_EQ(100, host.Last(MTC_UI_GK_REGIST_IND)->lParam);
    EXPECT_EQ(1, conf->IsGKConnected());

    RaiseWords(EV_ZQVMT_GK_REGIST_IND, ZQVMT_PROTOCOL_H323, ZQVMT_GK_REG_LINK_LOST);
    EXPECT_EQ(0u, host.Last(MTC_UI_GK_REGIST_IND)->wParam);
    EXPECT_EQ(1, host.Last(MTC_UI_GK_REGIST_IND)->lParam);
    EXPECT_EQ(0, conf->IsGKConnected());
}

TEST_F(ConfCoreTest, RegistrationAuthenticationToldOnChange)
{
    // Success is what the module already assumes, so this is no change and nothing is sent; the
    // refusal that follows is the first change.
    RaiseWord(EV_ZQVMT_REG_AUTH_NTF, 1);
    EXPECT_EQ(0, host.Count(MTC_UI_REG_AUTH_RESULT_NTF));
    RaiseWord(EV_ZQVMT_REG_AUTH_NTF, 0);
    ASSERT_EQ(1, host.Count(MTC_UI_REG_AUTH_RESULT_NTF));
    EXPECT_EQ(0u, host.Last(MTC_UI_REG_AUTH_RESULT_NTF)->wParam);
    EXPECT_EQ(0, conf->IsGKRegAuth());
}

// Through the proxy on port 2876 a refusal used to pass as success.
TEST_F(ConfCoreTest, RefusedAuthenticationThroughTheProxyStaysRefused)
{
    // Both proxy values must be set before the raise, because the event is handled inside that
    // call.
    host.usedProxy = 1;
    host.proxyPort = L"2876";
    RaiseWord(EV_ZQVMT_REG_AUTH_NTF, 0);
    EXPECT_EQ(0, conf->IsGKRegAuth());
    ASSERT_EQ(1, host.Count(MTC_UI_REG_AUTH_RESULT_NTF));
    EXPECT_EQ(0u, host.Last(MTC_UI_REG_AUTH_RESULT_NTF)->wParam);
}

TEST_F(ConfCoreTest, LoginManagerTimersAreRelayed)
{
    Raise(12086);
    Raise(12087);
    ASSERT_EQ(2u, host.sent.size());
    EXPECT_EQ(12086, host.sent[0].wId);
    EXPECT_EQ(12087, host.sent[1].wId);
}

TEST_F(ConfCoreTest, CallSequenceStartsAtOne)
{
    EXPECT_EQ(1u, conf->NextCallSeq());
    for (int i = 0; i < 3; ++i)
        conf->NextCallSeq();
    // The first call gave 1 and three more bring it to 4; GetCallSeq returns the last number
    // handed out.
    EXPECT_EQ(4u, conf->GetCallSeq());
}

TEST_F(ConfCoreTest, ReloginGkFeedsTwoEvents)
{
    conf->ReloginGK();
    // The order counts as well as the values: 21 has to reach the login side before 20.
    EXPECT_EQ((std::vector<int>{21, 20}), host.loginEvents);
}

TEST_F(ConfCoreTest, ResetLeavesSelfAndSequence)
{
    TConfMtInfo self;
    self.m_dwMcuId = 1;
    self.m_dwTerId = 5;
    self.m_strAlias = L"Alice";
    conf->SetSelfLabel(self);
    conf->NextCallSeq();
    // Set first so that the zero after the reset proves the flag was cleared and not merely never
    // set.
    conf->SetCalling();
    conf->ResetConfState();
    EXPECT_EQ(0, conf->IsCalling());
    EXPECT_TRUE(conf->GetSelfLabel()->IsSame(self));
    EXPECT_EQ("Alice", Narrow(conf->GetSelfLabel()->m_strAlias));
    EXPECT_EQ(1u, conf->GetCallSeq());
    // The reset puts polling back to action 2 and media type 3, not to zero.
    EXPECT_EQ(2u, conf->GetPollAction());
    EXPECT_EQ(3u, conf->GetPollMediaType());
    ASSERT_FALSE(host.videoManager.empty());
    EXPECT_EQ(0, host.videoManager.back());
}

// Every slot by index through the interface the main program holds.
TEST_F(ConfCoreTest, SlotsAnswerThroughTheInterface)
{
    IMtcConf* p = conf;
    EXPECT_EQ(0, p->IsCalling());
    EXPECT_EQ(0, p->IsInConf());
    // Pointers are compared, so the getter must hand out the module's own record and not a copy.
    EXPECT_EQ(conf->GetSelfLabel(), p->GetSelfLabel());
    EXPECT_EQ(&conf->GetConfInfo()->tVmpParam, p->GetVmpParam());
    EXPECT_TRUE(p->GetConfMtList()->empty());
    EXPECT_EQ(0u, p->MGRestGetConferenceListReq());
    EXPECT_EQ(0u, p->StartPoll(3, 5, std::vector<TConfMtInfo>()));
    EXPECT_EQ(0u, p->InputConfPwd(CUIString(L"secret")));
    EXPECT_EQ(0, p->IsTemplateListFin());
    // An empty string is required here; a null pointer would fail the comparison.
    EXPECT_STREQ("", p->GetP2PConfCallId());
    EXPECT_STREQ("", p->GetP2PPeerId());
    EXPECT_EQ(1u, p->DataConfCreatedNtfPeerCmd(1, 2));
    EXPECT_EQ(1u, p->P2PJoinDataConfCmd(1, 2));
    EXPECT_EQ(0u, p->ReqConfInfo());
    uint8_t detail[ZQVMT_CONF_DETAIL_BLOCK] = {};
    EXPECT_EQ(0, p->GetConfDetailInfo(detail));
    TConfDetailInfo tDetail = {};
    // A marker byte: with no detail to give, the call returns 0 and must leave the start of the
    // caller's record untouched.
    tDetail.achName[0] = 'k';
    EXPECT_EQ(0, p->GetVirtualConfDetailInfo(&tDetail));
    EXPECT_EQ('k', tDetail.achName[0]);
    // An unknown label yields an invalid record, so callers have to test IsValid before using the
    // result.
    EXPECT_FALSE(p->GetMtByLabel(1, 1).IsValid());
}
