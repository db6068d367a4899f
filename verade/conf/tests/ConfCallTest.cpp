// Point-to-point calls in the module: the rate, share mode, the incoming and
// calling notices, start, end and cancel, and the bandwidth tests.
#include "ConfTestSupport.h"

#include <cstddef>
#include <vector>

#include "conf/ConfBody.h"
#include "loginmgr/LoginMsg.h"

namespace
{
// The zeroed record and the copy limited to one less than the array keep achAlias terminated; a
// longer number is cut.
TMtCallAddr Address(const std::string& number)
{
    TMtCallAddr t = {};
    t.dwType = 1;
    strncpy(t.achAlias, number.c_str(), sizeof(t.achAlias) - 1);
    return t;
}
}

// No server or second process takes part: events are raised straight into the module, the commands
// it issues are read back as text through Calls, and the messages it sends to the interface are
// counted in host.
class ConfCallTest : public ConfModuleTest
{
protected:
    // Tests of incoming calls need this first, since an unregistered module refuses them. The
    // messages sent so far are dropped, so later counts start from zero.
    void Register()
    {
        RaiseWords(EV_ZQVMT_GK_REGIST_IND, ZQVMT_PROTOCOL_H323, ZQVMT_GK_REG_OK);
        host.sent.clear();
    }
};

TEST_F(ConfCallTest, RateOnTheNewerPlatformsFollowsTheHdRight)
{
    // All three ask for 384. Platform 2 replaces it, with 8192 when hd is set and 768 when it is
    // not, while platform 1 passes 384 on even with hd set.
    struct TCase
    {
        int platform, hd;
        uint16_t requested;
        const char* expected;
    } cases[] = {{2, 1, 384, "ZqvMt_ConfMakeCallByTypeCmd 8002 8192 1"},
                 {2, 0, 384, "ZqvMt_ConfMakeCallByTypeCmd 8002 768 1"},
                 {1, 1, 384, "ZqvMt_ConfMakeCallByTypeCmd 8002 384 1"}};
    for (const TCase& c : cases)
    {
        host.platform = c.platform;
        host.hd = c.hd;
        ForgetCalls();
        TMtCallAddr addr = Address("8002");
        conf->MakeCall(&addr, 0, c.requested);
        ASSERT_EQ(1u, Calls("ZqvMt_ConfMakeCallByTypeCmd").size());
        EXPECT_EQ(c.expected, Calls("ZqvMt_ConfMakeCallByTypeCmd")[0]);
        EXPECT_EQ(1, conf->IsCalling());
        EXPECT_EQ(1, conf->IsActiveCall());
        // Ends the pass with a reset so that the calling state checked above does not carry over
        // into the next case.
        conf->ResetConfState();
    }
}

TEST_F(ConfCallTest, AudioCallSwitchesShareModeOnFirst)
{
    TMtCallAddr addr = Address("8002");
    // The 1 asks for an audio call, which turns share mode on and sends the main video off command
    // once; the same call with 0 below does neither.
    conf->MakeCall(&addr, 1, 384);
    EXPECT_EQ(1, conf->IsConfShareMode());
    EXPECT_EQ(1u, Calls("ZqvMt_ConfMainVideoOffCmd").size());
    conf->ResetConfState();
    ForgetCalls();
    conf->MakeCall(&addr, 0, 384);
    EXPECT_EQ(0, conf->IsConfShareMode());
    EXPECT_TRUE(Calls("ZqvMt_ConfMainVideoOffCmd").empty());
}

TEST_F(ConfCallTest, IncomingCallWithoutGkIsRefusedSilently)
{
    TCallLinkState link = LinkState("Bob", "8002", 768, ZQVMT_CALL_KIND_TERMINAL, 1);
    RaiseRecord(EV_ZQVMT_CONF_INCOMING, link);
    // Register was not called, so the module hangs up by itself with reason 3; comparing the whole
    // list also shows that it does so just once.
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_ConfHangupConfCmd 3"}), Calls("ZqvMt_ConfHangupConfCmd"));
    EXPECT_EQ(0, host.Count(MTC_UI_CALLED));
    // The interface was not told of the call, so its cancelling must stay untold as well.
    RaiseWord(EV_ZQVMT_CONF_CANCELED, 3);
    EXPECT_EQ(0, host.Count(MTC_UI_CANCELED));
    EXPECT_EQ(0, host.Count(MTC_UI_CHANGE_CONF_STATE));
}

TEST_F(ConfCallTest, IncomingCallIgnoredWhileCallingOrInCall)
{
    Register();
    TCallLinkState link = LinkState("Bob", "8002", 768, ZQVMT_CALL_KIND_TERMINAL, 1);
    TMtCallAddr addr = Address("8003");
    conf->MakeCall(&addr, 0, 768);
    RaiseRecord(EV_ZQVMT_CONF_INCOMING, link);
    EXPECT_EQ(0, host.Count(MTC_UI_CALLED));
    conf->ResetConfState();
    // A start raised without a calling or incoming event before it is enough to put the module in
    // a call, which sets up the second half.
    RaiseRecord(EV_ZQVMT_CONF_P2P_STARTED, link);
    host.sent.clear();
    RaiseRecord(EV_ZQVMT_CONF_INCOMING, LinkState("Carol", "8003", 768, ZQVMT_CALL_KIND_TERMINAL, 1));
    EXPECT_EQ(0, host.Count(MTC_UI_CALLED));
    // Ignored differs from refused: no hang-up command goes out for either of the two incoming
    // calls.
    EXPECT_TRUE(Calls("ZqvMt_ConfHangupConfCmd").empty());
}

TEST_F(ConfCallTest, IncomingCallNeedsANumberOnTheNewerPlatforms)
{
    Register();
    TCallLinkState link = LinkState("Bob", "", 768, ZQVMT_CALL_KIND_TERMINAL, 0);
    RaiseRecord(EV_ZQVMT_CONF_INCOMING, link);
    EXPECT_EQ(0, host.Count(MTC_UI_CALLED));
    // The same record, still without a number, is accepted on platform 1, and the peer is then
    // known by its alias.
    host.platform = 1;
    RaiseRecord(EV_ZQVMT_CONF_INCOMING, link);
    ASSERT_EQ(1, host.Count(MTC_UI_CALLED));
    EXPECT_EQ(1, conf->IsWaitAnswer());
    EXPECT_EQ("Bob", Narrow(conf->GetCallPeerInfo().m_strAlias));
}

TEST_F(ConfCallTest, CallingAtSixtyFourIsAudioOnly)
{
    Register();
    RaiseRecord(EV_ZQVMT_CONF_CALLING, LinkState("Bob", "8002", 64, ZQVMT_CALL_KIND_TERMINAL, 1));
    ASSERT_EQ(1, host.Count(MTC_UI_CALLING));
    EXPECT_EQ(64u, host.Last(MTC_UI_CALLING)->wParam);
    EXPECT_EQ(ZQVMT_CALL_KIND_TERMINAL, host.Last(MTC_UI_CALLING)->lParam);
    // Type 1 is audio and follows from the rate of 64 in the record. Unlike an audio call placed
    // through MakeCall, this notice leaves share mode off.
    EXPECT_EQ(1u, conf->GetConfType());
    EXPECT_EQ(0, conf->IsConfShareMode());
    EXPECT_EQ("8002", Narrow(conf->GetCallPeerInfo().m_strE164Name));
}

TEST_F(ConfCallTest, StartBuildsTheCallIdAndIgnoresASecondStart)
{
    Register();
    TCallLinkState link = LinkState("Bob", "8002", 768, ZQVMT_CALL_KIND_TERMINAL, 1);
    // The first start carries 5 and the second 9, so the value read afterwards tells which of them
    // was stored.
    link.dwP2PStartValue = 5;
    RaiseRecord(EV_ZQVMT_CONF_CALLING, link);
    RaiseRecord(EV_ZQVMT_CONF_P2P_STARTED, link);
    EXPECT_EQ(1, conf->IsInP2PConf());
    EXPECT_EQ(0, conf->IsCalling());
    EXPECT_EQ(1, conf->IsVideoCall());
    EXPECT_STREQ("8001_8002", conf->GetP2PConfCallId());
    EXPECT_STREQ("8002", conf->GetP2PPeerId());
    EXPECT_EQ(1u, conf->GetCallSeq());
    EXPECT_EQ(2, host.assRequests);
    link.dwP2PStartValue = 9;
    RaiseRecord(EV_ZQVMT_CONF_P2P_STARTED, link);
    EXPECT_EQ(1, host.Count(MTC_UI_P2P_STARTED));
    // The second start is not wholly dropped: its start value replaces the first, while no new
    // notice is sent and the call sequence stays at 1.
    EXPECT_EQ(9u, conf->GetP2PStartValue());
    EXPECT_EQ(1u, conf->GetCallSeq());

    RaiseWord(EV_ZQVMT_CONF_P2P_ENDED, 1);
    EXPECT_EQ(0, conf->IsInP2PConf());
    ASSERT_EQ(1, host.Count(MTC_UI_P2P_ENDED));
    // Last gives a pointer, so it is checked before the state is read through it.
    ASSERT_TRUE(host.Last(MTC_UI_CHANGE_CONF_STATE));
    EXPECT_EQ(static_cast<WPARAM>(em_State_Idle), host.Last(MTC_UI_CHANGE_CONF_STATE)->wParam);
}

TEST_F(ConfCallTest, CalleeBuildsTheCallIdCallerFirst)
{
    Register();
    TCallLinkState link = LinkState("Bob", "8002", 768, ZQVMT_CALL_KIND_TERMINAL, 0);
    RaiseRecord(EV_ZQVMT_CONF_INCOMING, link);
    RaiseRecord(EV_ZQVMT_CONF_P2P_STARTED, link);
    // With the call coming in, the peer's number leads: 8002_8001, against 8001_8002 for the
    // outgoing call in the test above.
    EXPECT_STREQ("8002_8001", conf->GetP2PConfCallId());
}

TEST_F(ConfCallTest, CancelToldOnlyOnceTheMainWindowIsUp)
{
    Register();
    RaiseRecord(EV_ZQVMT_CONF_INCOMING, LinkState("Bob", "8002", 768, ZQVMT_CALL_KIND_TERMINAL, 0));
    host.mainUi = 0;
    RaiseWord(EV_ZQVMT_CONF_CANCELED, 42);
    EXPECT_EQ(0, host.Count(MTC_UI_CANCELED));
    // Holding back the message must not hold back the state: the call is over in the module even
    // though nobody was told.
    EXPECT_EQ(0, conf->IsCalling());

    host.mainUi = 1;
    // The first cancel has used up its call, so a new one has to come in before the second cancel.
    RaiseRecord(EV_ZQVMT_CONF_INCOMING, LinkState("Bob", "8002", 768, ZQVMT_CALL_KIND_TERMINAL, 0));
    RaiseWord(EV_ZQVMT_CONF_CANCELED, 42);
    ASSERT_EQ(1, host.Count(MTC_UI_CANCELED));
    EXPECT_EQ(42u, host.Last(MTC_UI_CANCELED)->wParam);
    EXPECT_EQ(1, host.Last(MTC_UI_CANCELED)->lParam);
    EXPECT_EQ(0, conf->IsWaitAnswer());
    EXPECT_EQ(0, conf->IsActiveCall());
}

TEST_F(ConfCallTest, NullAndShortBodiesChangeNothing)
{
    Register();
    Raise(EV_ZQVMT_CONF_INCOMING);
    TCallLinkState link = LinkState("Bob", "8002", 768, ZQVMT_CALL_KIND_TERMINAL, 0);
    // A full record lies behind the pointer here and in the next raise, so the stated length alone
    // is what makes the handler turn it down.
    Raise(EV_ZQVMT_CONF_INCOMING, &link, 100);
    Raise(EV_ZQVMT_CONF_P2P_STARTED, &link, 1000);
    Raise(EV_ZQVMT_CONF_CALLING);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(0, conf->IsCalling());
    EXPECT_EQ(0, conf->IsInP2PConf());
}

TEST_F(ConfCallTest, ShareModeRepeatsWhenOnAndRefusesAudioConference)
{
    EXPECT_EQ(0u, conf->SetConfShareMode(1));
    EXPECT_EQ(1, conf->IsConfShareMode());
    EXPECT_EQ(1u, Calls("ZqvMt_ConfMainVideoOffCmd").size());
    conf->SetConfShareMode(1);
    // Switching on again repeats the notice to the interface, but the main video off command is
    // not sent a second time.
    EXPECT_EQ(2, host.Count(MTC_UI_CONF_SHARE_MODE));
    EXPECT_EQ(1u, Calls("ZqvMt_ConfMainVideoOffCmd").size());

    conf->ResetConfState();
    Register();
    RaiseRecord(EV_ZQVMT_CONF_CALLING, LinkState("Bob", "8002", 64, ZQVMT_CALL_KIND_TERMINAL, 1));
    RaiseRecord(EV_ZQVMT_CONF_P2P_STARTED, LinkState("Bob", "8002", 64, ZQVMT_CALL_KIND_TERMINAL, 1));
    // The call was started at 64 and is therefore audio, where the request leaves share mode off.
    conf->SetConfShareMode(1);
    EXPECT_EQ(0, conf->IsConfShareMode());
}

TEST_F(ConfCallTest, BandwidthIsPoorOnlyFromOneTwentyEight)
{
    host.asymmetric = true;
    // With callCheck 0 the lowest passing value is 128 and 127 fails; with callCheck 1 the bar is
    // lower, as 100 passes and 60 fails. 250 is too much for an empty channel list, yet passes
    // once a channel carries 8 in dwWord84.
    struct TCase
    {
        uint32_t up;
        int callCheck, expected;
        uint32_t codec;
    } cases[] = {{100, 0, 0, 0}, {150, 0, 1, 0}, {192, 0, 1, 0}, {250, 0, 0, 0}, {250, 0, 1, 8},
                 {60, 1, 0, 0},  {100, 1, 1, 0}, {128, 0, 1, 0}, {127, 0, 0, 0}};
    for (const TCase& c : cases)
    {
        // Both directions and the plain bandwidth get the same figure, so the result does not hang
        // on which of them is read.
        host.asymUp = host.asymDown = host.bandwidth = static_cast<int>(c.up);
        host.channels.clear();
        if (c.codec)
        {
            TConfChanEntry e;
            e.dwWord0 = 1;
            e.dwWord84 = c.codec;
            host.channels.push_back(e);
        }
        EXPECT_EQ(c.expected, conf->IsBandwidthEnough(c.callCheck, 1, 0)) << c.up << " " << c.callCheck;
    }
}

TEST_F(ConfCallTest, ConfTypeNoticeReadsTheRateFromTheCallState)
{
    RaiseWord(EV_ZQVMT_CONF_TYPE_NTF, 1);
    EXPECT_EQ(1u, conf->GetConfType());
    EXPECT_EQ(1, conf->IsAudioCall());
    // The event brings just the type, so the module asks for the call state, once, to learn the
    // rate.
    EXPECT_EQ(1u, Calls("ZqvMt_ConfGetCurCallState").size());
    ASSERT_TRUE(host.Last(MTC_UI_CONF_SHARE_MODE));
    EXPECT_EQ(0u, host.Last(MTC_UI_CONF_SHARE_MODE)->wParam);
}

TEST_F(ConfCallTest, MissedCallCarriesItsRecord)
{
    TMtMissedCall missed = {};
    missed.dwCallRate = 768;
    missed.tAlias = AliasList("Bob", "8002");
    RaiseRecord(EV_ZQVMT_CONF_CALL_MISSED, missed);
    ASSERT_EQ(1, host.Count(MTC_UI_MISSED_CALL_NTF));
    // A missed call is a notice about the past and must not leave the module calling.
    EXPECT_EQ(0, conf->IsCalling());
}

TEST_F(ConfCallTest, ShortMessageIsReadWithinTheBodyItCameWith)
{
    // The peer's bytes past the body are not its text: a buffer longer than the body is filled with them.
    std::vector<char> body(sizeof(TMtConfSms) + 16, 'x');
    TMtConfSms head = {};
    head.tSender = {1, 3};
    head.byCount = 1;
    memcpy(body.data(), &head, offsetof(TMtConfSms, achText));
    // Two bytes without a terminator: the next ones are 'x', so reading past the stated length
    // would show up in the text.
    memcpy(body.data() + offsetof(TMtConfSms, achText), "hi", 2);
    // The bytes in front of the text, and so the shortest body accepted: one less is dropped,
    // exactly this many gives an empty text, and two more give "hi".
    const uint32_t kText = static_cast<uint32_t>(offsetof(TMtConfSms, achText));
    const struct
    {
        const char* pszName;
        uint32_t dwLen;
        bool bTold;
        std::string text;
    } cases[] = {
        {"unknown length", 0, false, ""},
        {"shorter than sender and recipients", kText - 1, false, ""},
        {"no text", kText, true, ""},
        {"text ending with the body", kText + 2, true, "hi"},
        {"longer than the record", static_cast<uint32_t>(body.size()), true,
         "hi" + std::string(ZQVMT_SMS_TEXT - 3, 'x')},
    };
    for (const auto& c : cases)
    {
        std::string told;
        TMtLabel tSender = {};
        // Holds this pass's told and tSender by reference; the next pass replaces it, and it is
        // taken off after the loop, when those locals are gone.
        host.onSend = [&](const TSentMsg& m) {
            if (m.wId != confbody::kUiShortMsgRecved || !m.lParam)
                return;
            const TMtConfSms& t = *reinterpret_cast<const TMtConfSms*>(m.lParam);
            told.assign(t.achText, strnlen(t.achText, sizeof(t.achText)));
            tSender = t.tSender;
        };
        host.sent.clear();
        Raise(EV_ZQVMT_CONF_SMS_IND, body.data(), c.dwLen);
        ASSERT_EQ(c.bTold ? 1 : 0, host.Count(confbody::kUiShortMsgRecved)) << c.pszName;
        if (!c.bTold)
            continue;
        EXPECT_EQ(c.text, told) << c.pszName;
        EXPECT_EQ(3u, tSender.dwTerId) << c.pszName;
    }
    host.onSend = nullptr;
}
