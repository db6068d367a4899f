/*
 * Follows the conference logic through its notifications: state changes, outgoing and incoming
 * calls, conference events, notices and popups. A test prepares conf as the module's state, calls
 * pLogic the way a platform message would, and reads the result from the logic's state,
 * conf.calls, the notice log or a real popup. Many rules are tables whose rows start from a reset
 * state. Popups, logs, the time zone and the monitor are singletons or static hooks shared by the
 * whole process, so tests clear them first or put them back at the end, before the local objects
 * they point to go away.
 */
#include "conference/tests/ConfTestKit.h"

#include <cstring>

#include "IMtcNMS.h"
#include "VerAdeConfMsg.h"
#include "conference/ConfChatQuery.h"
#include "callmeeting/CallMeetingLogic.h"
#include "confdlg/DynamicPwdDlg.h"
#include "confdlg/SnapShotDlg.h"
#include "confdlg/tests/FakeMonitor.h"
#include "conference/ConfTime.h"
#include "contact/ContactHistroyLogic.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/tests/MainFrameTestSupport.h"
#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "popup/PopContainerDlg.h"
#include "popup/PopPages.h"
#include "video/LiveState.h"
#include "video/VideoCtrlLogic.h"
#include "ZqvMtConf.h"

using namespace conftest;

extern CMainLogic* g_pMainLogic;

namespace {
// Compares whole entries and not parts of them, so that "NegativeCalling 0" is never taken for
// "NegativeCalling 2".
bool Has(const std::vector<std::string>& v, const std::string& s)
{
    for (const std::string& e : v)
        if (e == s)
            return true;
    return false;
}
}

class ConfStateTest : public ConfFixture {};

// Each row: the state before, the notification's state, the state after, and whether the notify bar
// was told (a same-state notification touches nothing).
TEST_F(ConfStateTest, ChangeConfStateAsATable)
{
    struct Row { int from; int notified; int to; bool barTold; };
    // Joining and creating both lead to the calling state. A create notification while already
    // calling differs from the current state and still tells the bar. The unknown state 7 is
    // ignored in the same way as a notification that repeats the current state.
    const Row rows[] = {
        {em_State_Idle, em_State_JoinConf, em_State_Calling, true},
        {em_State_Idle, em_State_CreateConf, em_State_Calling, true},
        {em_State_Calling, em_State_CreateConf, em_State_Calling, true},
        {em_State_Calling, em_State_Idle, em_State_Idle, true},
        {em_State_Idle, em_State_Idle, em_State_Idle, false},
        {em_State_Idle, 7, em_State_Idle, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.notified);
        // Destroying the singleton gives each row an idle logic. The pointer must be fetched
        // again, because the old one refers to the destroyed instance.
        CConfLogic::DestroyInstance();
        pLogic = CConfLogic::Instance();
        if (r.from == em_State_Calling)
            pLogic->ChangeStateToCalling(em_State_Calling, L"x");
        // Drops what the preparation recorded, so that the check below sees only the calls made by
        // ChangeConfState.
        TakeStandInCalls();
        pLogic->ChangeConfState(r.notified, "会议");
        EXPECT_EQ(r.to, pLogic->GetConfState());
        EXPECT_EQ(r.barTold, Has(TakeStandInCalls(), "CVideoCtrlLogic::SetNotifyState"));
    }
}

TEST_F(ConfStateTest, LeavingACallEndsTheMemberModelAndResumesLiveBeforeVod)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    CMessageCounter ctrlDlg;
    pCtrl->SetSlot(SLOT_CTRL_DLG, ctrlDlg.Wnd());
    pLogic->P2PStartedMsg();
    ASSERT_EQ(em_State_P2P, pLogic->GetConfState());
    // Both a live stream and a recorded playback wait to resume. Going idle resumes the live
    // stream alone and leaves the other one pending, so the two never start together.
    CLiveState::SetResumePending(true);
    CVodPlayState::SetResumePending(true);
    pLogic->ChangeConfState(em_State_Idle, nullptr);
    EXPECT_EQ(em_State_Idle, pLogic->GetConfState());
    EXPECT_TRUE(Has(ctrlDlg.got, "5234:5239"));
    EXPECT_TRUE(CLiveState::IsWatching());
    EXPECT_FALSE(CLiveState::IsResumePending());
    EXPECT_TRUE(CVodPlayState::IsResumePending());
    // These flags are static and would otherwise carry over into the next test.
    CLiveState::SetWatching(false);
    CVodPlayState::SetResumePending(false);
}

TEST(ConfCallAddrTest, ParsesEveryKindOfAddress)
{
    struct Case { std::wstring text; int result; uint32_t type; };
    // Type 0 is an IP address, 1 a number or name and 2 an address with an at sign. A text of 127
    // letters still fits and 128 does not. 127 Chinese characters are refused too, since each
    // takes more than one byte once converted.
    const Case cases[] = {
        {std::wstring(32, L'1'), 1, 1},
        {std::wstring(33, L'1'), 1, 1},
        {L"12#*34", 1, 1},
        {L"10.1.2.3", 1, 0},
        {L"demo2@demo.velmora", 1, 2},
        {std::wstring(127, L'a'), 1, 1},
        {std::wstring(128, L'a'), 0, 0},
        {std::wstring(127, L'中'), 0, 0},
        {L"", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        TMtCallAddr t;
        memset(&t, 0, sizeof(t));
        EXPECT_EQ(c.result, CConfLogic::ParseCallAddr(c.text.c_str(), &t));
        if (!c.result)
            continue;
        EXPECT_EQ(c.type, t.dwType);
        if (c.type == 0)
            EXPECT_EQ(0x0302010Au, t.dwIp);
        else
            EXPECT_EQ(std::string(c.text.begin(), c.text.end()), std::string(t.achAlias));
    }
}

class ConfCallTest : public ConfFixture {};

TEST_F(ConfCallTest, MakeCallFromIdleEntersCallingAndARefusalStaysIdle)
{
    EXPECT_EQ(1, pLogic->MakeCall(L"8002", FALSE, 768, 1));
    EXPECT_EQ(em_State_Calling, pLogic->GetConfState());
    EXPECT_STREQ("8002", conf.tLastAddr.achAlias);
    EXPECT_EQ(1u, conf.tLastAddr.dwType);

    // The first call left the logic in the calling state, so a new instance is needed to start
    // from idle again.
    CConfLogic::DestroyInstance();
    pLogic = CConfLogic::Instance();
    // With this status the module refuses the call. MakeCall must return 0 and must not enter the
    // calling state, which no later event would end.
    conf.dwMakeCallStatus = 25;
    EXPECT_EQ(0, pLogic->MakeCall(L"8002", FALSE, 768, 1));
    EXPECT_EQ(em_State_Idle, pLogic->GetConfState());
}

TEST_F(ConfCallTest, MakeCallInAConferenceInvitesAsChairAndRefusesOtherwise)
{
    conf.bMConf = 1;
    // Inside a conference the chairman's call becomes an invitation: it succeeds and writes a
    // notice, but the logic's state stays as it was.
    conf.bChair = 1;
    EXPECT_EQ(1, pLogic->MakeCall(L"8003", FALSE, 768, 1));
    EXPECT_TRUE(Has(conf.calls, "Invite"));
    EXPECT_EQ(em_State_Idle, pLogic->GetConfState());
    ASSERT_FALSE(CConfNoticeLog::Instance().GetLines().empty());

    conf.calls.clear();
    conf.bChair = 0;
    EXPECT_EQ(0, pLogic->MakeCall(L"8003", FALSE, 768, 1));
    EXPECT_TRUE(conf.calls.empty());
    conf.bMConf = 0;
    // Outside a conference, a call the module is already making blocks another one.
    conf.bCalling = 1;
    EXPECT_EQ(0, pLogic->MakeCall(L"8003", FALSE, 768, 1));
    EXPECT_TRUE(conf.calls.empty());
}

TEST_F(ConfCallTest, IncomingWhileCallingIsRefusedAtOnce)
{
    pLogic->MakeCall(L"8002", FALSE, 768, 1);
    conf.tPeer = Mt(1, 2, L"demo3", L"8003");
    pLogic->MeetingCalledMsg(0, 1);
    // The automatic refusal passes 0, while a refusal by the user in the popup passes 2. No popup
    // may appear for a call refused this way.
    EXPECT_TRUE(Has(conf.calls, "NegativeCalling 0"));
    EXPECT_EQ(nullptr, pLogic->GetCallNotifyPop());
}

TEST_F(ConfCallTest, IncomingCallShowsTheAnswerPopupWithACutNameAndAnswers)
{
    // The name has 25 letters. The popup shows the first 20 followed by three dots, while the call
    // history keeps the whole name.
    conf.tPeer = Mt(1, 2, L"abcdefghijklmnopqrstuvwxy", L"8002");
    pLogic->MeetingCalledMsg(0, 1);
    CPopContainerDlg* pPop = pLogic->GetCallNotifyPop();
    ASSERT_NE(nullptr, pPop);
    EXPECT_EQ(1, pPop->GetPopType());
    EXPECT_EQ(60000, pPop->GetAutoCloseTime());
    ASSERT_NE(nullptr, pPop->GetPage());
    EXPECT_EQ(L"abcdefghijklmnopqrst... [8002] is calling in. Accept or not?", std::wstring(pPop->GetPage()->GetText()));
    EXPECT_EQ(English(L"STRING_CALL_NOTIFY"),
              std::wstring(pPop->GetPaintManagerPtr()->FindControl(L"LbTitle")->GetText()));
    ASSERT_FALSE(CContactHistroyLogic::Instance().GetAddedRecords().empty());
    const TCallHistoryRecord& tRec = CContactHistroyLogic::Instance().GetAddedRecords().back();
    EXPECT_STREQ(L"abcdefghijklmnopqrstuvwxy", tRec.szName);
    EXPECT_STREQ(L"8002", tRec.szE164);
    EXPECT_EQ(1, tRec.nCallType);
    EXPECT_STREQ(L"--:--:--", tRec.szLastTime);

    pLogic->AcceptCallNotify();
    EXPECT_TRUE(Has(conf.calls, "Accept"));
    // Answering hides the popup but does not destroy it. The next call gets the same object back,
    // so pPop stays valid through this test.
    EXPECT_FALSE(IsWindowVisible(pPop->GetHWND()));

    conf.calls.clear();
    pLogic->MeetingCalledMsg(0, 1);
    EXPECT_EQ(pPop, pLogic->GetCallNotifyPop());
    // Sends the click through the paint manager, so that the popup's own handler leads to the
    // refusal.
    pPop->GetPaintManagerPtr()->SendNotify(pPop->GetPaintManagerPtr()->FindControl(L"BtnRefuse"), L"click");
    EXPECT_TRUE(Has(conf.calls, "NegativeCalling 2"));

    // The stay running out refuses the call, as the close button does.
    conf.calls.clear();
    pLogic->MeetingCalledMsg(0, 1);
    pPop->OnStayEnded();
    EXPECT_TRUE(Has(conf.calls, "NegativeCalling 2"));
    EXPECT_FALSE(IsWindowVisible(pPop->GetHWND()));
}

TEST_F(ConfCallTest, IncomingCallDuringAVodPlaybackStopsItBeforeAccepting)
{
    CVodPlayState::SetPlaying(true);
    conf.tPeer = Mt(1, 2, L"demo2", L"8002");
    // The popup is created directly and not through MeetingCalledMsg, so that AcceptCall is tried
    // without the logic's own popup.
    CPopContainerDlg pop;
    pop.SetPopType(16);
    ASSERT_NE(nullptr, pop.Create(nullptr, L"pop", 0x80CC0000, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE));
    pop.ShowPop(L"x", 16);
    pop.AcceptCall();
    EXPECT_FALSE(CVodPlayState::IsPlaying());
    EXPECT_TRUE(Has(conf.calls, "Accept"));
}

TEST_F(ConfCallTest, CancelReasonsAsATable)
{
    // One row is a reason, whether the local side ended the call, the v4 flag and the string
    // resource that must be shown.
    struct Row { int reason; bool local; bool v4; const wchar_t* key; };
    // A reason alone does not settle the text. Reasons 1 and 4 read as the user's own hang-up when
    // the end was local, 33 depends on the v4 flag, and 5 has no text of its own and falls back to
    // the unknown one.
    const Row rows[] = {
        {0, false, false, L"STRING_PEER_BUSY"},        {1, true, false, L"STRING_MASTER_HANGUP"},
        {1, false, false, L"STRING_PEER_DROPPED"},     {4, false, false, L"STRING_CALL_TIMEOUT"},
        {4, true, false, L"STRING_MASTER_HANGUP"},     {30, false, false, L"STRING_END_CONF"},
        {33, false, true, L"STRING_MCU_NODISTURB_REJECT"}, {33, false, false, L"STRING_CANCEL_CALL_FIERWALL_OPEN"},
        {48, false, false, L"STRING_AUTHENTICATION_ERROR"}, {5, false, false, L"STRING_CANCEL_CALL_UNKNOWN"},
        // the simulated platform's words for a call that ended unanswered
        {ZQVMT_REASON_PEER_BUSY, false, false, L"STRING_PEER_BUSY"},
        {ZQVMT_REASON_PEER_UNREACHABLE, false, false, L"STRING_PEER_UNREACHABLE"},
        {ZQVMT_REASON_PEER_DROPPED, false, false, L"STRING_PEER_DROPPED"},
        {ZQVMT_REASON_NOANSWER, false, false, L"STRING_CALL_TIMEOUT"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.reason);
        EXPECT_EQ(English(r.key), std::wstring(CConfLogic::CancelReasonText(r.reason, r.local, r.v4)));
    }
}

TEST_F(ConfCallTest, ASuppressedCancelTipIsSkippedOnceOnly)
{
    conf.tPeer = Mt(1, 2, L"demo2", L"8002");
    pLogic->CallingMsg(0, 1);
    pLogic->SetSuppressCancelTip(TRUE);
    // Removes anything written while the call was being set up, so that the log shows the cancel
    // notices alone.
    CConfNoticeLog::Instance().Clear();
    pLogic->CallingCanceledMsg(0, 0);
    EXPECT_TRUE(CConfNoticeLog::Instance().GetLines().empty());
    // The first cancel uses the flag up, so the second one writes its line again. A flag that
    // stayed set would hide the end of later calls.
    EXPECT_FALSE(pLogic->IsSuppressCancelTip());
    pLogic->CallingCanceledMsg(0, 0);
    EXPECT_EQ(1u, CConfNoticeLog::Instance().GetLines().size());
}

TEST_F(ConfCallTest, MissedCallRecordsAreReadWithinTheirEntries)
{
    // One row is the entry count the record claims, whether a number is present, whether the name
    // lacks its terminator, and whether a notice must appear.
    struct Case { int count; bool number; bool unterminated; bool noticed; };
    // A count of 12 claims far more entries than the two that are filled. A record without a
    // number gives no notice.
    const Case cases[] = {{2, true, false, true}, {12, true, false, true}, {2, true, true, true}, {1, false, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        CConfNoticeLog::Instance().Clear();
        TMtMissedCall t;
        memset(&t, 0, sizeof(t));
        t.tAlias.atEntry[0].dwType = ZQVMT_ALIAS_NAME;
        // Fills the whole text field, leaving no terminating zero, so the reader has to stop at
        // the end of the field by itself.
        if (c.unterminated)
            memset(t.tAlias.atEntry[0].achText, 'n', sizeof(t.tAlias.atEntry[0].achText));
        else
            strcpy(t.tAlias.atEntry[0].achText, "demo2");
        if (c.number)
        {
            t.tAlias.atEntry[1].dwType = ZQVMT_ALIAS_E164;
            strcpy(t.tAlias.atEntry[1].achText, "8002");
        }
        t.tAlias.byCount = static_cast<uint8_t>(c.count);
        // The record is passed by address inside the message parameter, and its lines are read
        // back right after the call.
        pLogic->MissedCallMsg(reinterpret_cast<WPARAM>(&t));
        const std::vector<CUIString>& lines = CConfNoticeLog::Instance().GetLines();
        ASSERT_EQ(c.noticed ? 1u : 0u, lines.size());
        if (c.noticed)
        {
            // A name without a terminator comes out as 131 characters, whatever follows it in
            // memory.
            const std::wstring name = c.unterminated ? std::wstring(131, L'n') : L"demo2";
            // The first 22 characters of the line come before the compared text and are skipped.
            // If the line were shorter, substr would throw and the test would fail.
            EXPECT_EQ(L"Received from " + name + L" (8002) 's call request\r\n", std::wstring(static_cast<const wchar_t*>(lines[0])).substr(22));
        }
    }
}

class ConfEventsTest : public ConfFixture {};

TEST_F(ConfEventsTest, JoinStepsRunOncePerConferenceAndA64kConferenceStopsTheEncoder)
{
    // 64 and 65 lie on either side of the limit: the encoder is switched off at 64 and stays on at
    // 65.
    for (int rate : {64, 65})
    {
        SCOPED_TRACE(rate);
        // The round at 64 switches the encoder off, so it is switched on again before each round.
        CVideoCtrlLogic::Instance().EnableVideoEncode(1);
        pLogic->MultiConfStartedMsg();
        strcpy(conf.tInfo.achConfName, "周会");
        strcpy(conf.tInfo.achConfE164, "0512001");
        conf.tInfo.wBitRate = static_cast<uint16_t>(rate);
        conf.calls.clear();
        pLogic->ConfInfoUpdated(0);
        // A repeated update must not ask for the details again, which is why a single request is
        // counted below.
        pLogic->ConfInfoUpdated(0);
        int n = 0;
        for (const std::string& s : conf.calls)
            n += s == "ReqConfDetailInfo";
        EXPECT_EQ(1, n);
        EXPECT_EQ(rate == 64 ? 0 : 1, CVideoCtrlLogic::Instance().IsVideoEncodeEnabled());
        // The end of the conference makes the join steps due again. Without it the second round
        // would send no request.
        pLogic->MultiConfEndedMsg(0);
    }
}

TEST_F(ConfEventsTest, ConfInfoOutsideAConferenceChangesNothing)
{
    strcpy(conf.tInfo.achConfName, "周会");
    strcpy(conf.tInfo.achConfE164, "0512001");
    conf.tInfo.wBitRate = 768;
    // All the conference data is filled in but no conference has started, so the update must not
    // send anything.
    pLogic->ConfInfoUpdated(0);
    EXPECT_TRUE(conf.calls.empty());
}

TEST_F(ConfEventsTest, BeforeEndReminderShowsTheLocalEndTime)
{
    // 23:30 plus 90 minutes is 25:00, which wraps past midnight to 01:00.
    EXPECT_STREQ(L"01:00", CConfLogic::FormatBeforeEndTime(23, 30, 90));
    TIME_ZONE_INFORMATION tz = {};
    tz.Bias = -480;  // UTC+8, as the server keeps its times
    SetConfTimeZone(&tz);
    conf.bChair = 1;
    conf.tInfo.wYear = 2026;
    conf.tInfo.byMonth = 3;
    conf.tInfo.byDay = 5;
    conf.tInfo.byHour = 23;
    conf.tInfo.byMinute = 30;
    conf.tInfo.wDuration = 90;
    pLogic->ConfBeforeEndMsg(10);
    ASSERT_NE(nullptr, pLogic->GetRestTimePop());
    EXPECT_EQ(L"The conference will end at 01:00.\n10 minutes of the conference are left.",
              std::wstring(pLogic->GetRestTimePop()->GetPage()->GetText()));
    // This 10 is the type of the popup and has nothing to do with the 10 minutes passed above.
    EXPECT_EQ(10, pLogic->GetRestTimePop()->GetPopType());
    // The zone is a setting shared by all tests, so it is taken back here.
    SetConfTimeZone(nullptr);
}

TEST_F(ConfEventsTest, ConferenceEndTimeIsConvertedWithTheGivenZoneAlsoInDaylightSaving)
{
    conf.tInfo.wYear = 2026;
    conf.tInfo.byMonth = 7;
    conf.tInfo.byDay = 1;
    conf.tInfo.byHour = 16;
    conf.tInfo.byMinute = 0;
    conf.tInfo.wDuration = 60;
    // 16:00 in UTC+8 is 08:00 UTC; an hour later is 09:00 UTC, whatever this machine's zone.
    const time_t tEnd = CConfCtrlLogic::Instance()->GetConfEndTime();
    struct tm t;
    gmtime_s(&t, &tEnd);
    EXPECT_EQ(9, t.tm_hour);
    EXPECT_EQ(0, t.tm_min);
    // Central Europe in summer is UTC+2: 11:00.
    TIME_ZONE_INFORMATION tz = {};
    // Windows defines the bias as the minutes to add to local time to get UTC, so -60 is UTC+1.
    // The daylight bias adds another -60 in summer, which gives UTC+2.
    tz.Bias = -60;
    tz.DaylightBias = -60;
    // With no year given, day 5 means the last such weekday of the month, and weekday 0 is Sunday.
    // Daylight saving therefore ends on the last Sunday of October and starts on the last Sunday
    // of March, so July lies inside it.
    tz.StandardDate.wMonth = 10;
    tz.StandardDate.wDay = 5;
    tz.StandardDate.wHour = 3;
    tz.DaylightDate.wMonth = 3;
    tz.DaylightDate.wDay = 5;
    tz.DaylightDate.wHour = 2;
    const SYSTEMTIME s = UtcToZoneTime(tEnd, &tz);
    EXPECT_EQ(11, s.wHour);
    SetConfTimeZone(&tz);
    // The second argument is the time to compare with. Ten minutes before the end the clock time
    // is enough; ten minutes after it the date is put in front, with the month unpadded and the
    // day in two digits.
    EXPECT_STREQ(L"11:00:00", CConfLogic::FormatEndTime(tEnd, tEnd - 600));
    EXPECT_STREQ(L"7-01 11:00:00", CConfLogic::FormatEndTime(tEnd, tEnd + 600));
    SetConfTimeZone(nullptr);
    // With a year of 0 the end is counted from the present time, an hour ahead. The tolerance
    // covers the seconds that may pass between the two readings of the clock.
    conf.tInfo.wYear = 0;
    EXPECT_NEAR(static_cast<double>(time(nullptr) + 3600),
                static_cast<double>(CConfCtrlLogic::Instance()->GetConfEndTime()), 5.0);
}

TEST_F(ConfEventsTest, ChimeInFailureAndTimeOutReadAsFailure)
{
    CMessageCounter video;
    CVideoCtrlLogic::Instance().SetMainWnd(video.Wnd());
    pLogic->MtRequestingMsg(MT_REQ_CHIME_FAIL, 0);
    pLogic->MtRequestingMsg(MT_REQ_CHIME_FAIL, 1);
    pLogic->MtRequestingMsg(MT_REQ_CHIME_OK, 0);
    // Both failure notifications arrive as 0, whatever their second parameter, and only success
    // arrives as 1.
    const std::vector<std::string> want = {"5262:0", "5262:0", "5262:1"};
    EXPECT_EQ(want, video.got);
    // The counting window ends with this test while the video logic lives on, so its handle is
    // taken back.
    CVideoCtrlLogic::Instance().SetMainWnd(nullptr);
}

TEST_F(ConfEventsTest, ConfControlFailureAlwaysReturnsToIdle)
{
    for (int reason : {7, 14})
    {
        // From idle, this notification leads to the calling state, so the return to idle below is
        // a real change.
        pLogic->ChangeConfState(em_State_CreateConf, "x");
        pLogic->ConfCtrlFailed(reason);
        EXPECT_EQ(em_State_Idle, pLogic->GetConfState());
    }
    pLogic->ChangeConfState(em_State_CreateConf, "x");
    pLogic->CreateConfNotify(99997);
    EXPECT_EQ(em_State_Idle, pLogic->GetConfState());
}

TEST_F(ConfCallTest, CallDownEndsWhatRuns)
{
    struct Row { int calling, p2p, mconf; const char* call; };
    // The three flags select the command: a call being made is cancelled, a running call is ended,
    // a conference is left with reason 4. With no flag set nothing is sent, which the null pointer
    // stands for.
    const Row rows[] = {{1, 0, 0, "CancelCalling"}, {0, 1, 0, "EndP2PConf"}, {0, 0, 1, "QuitConf 4"}, {0, 0, 0, nullptr}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.call ? r.call : "nothing");
        conf.calls.clear();
        conf.bCalling = r.calling;
        conf.bP2P = r.p2p;
        conf.bMConf = r.mconf;
        pLogic->CallDown();
        if (r.call)
            EXPECT_EQ((std::vector<std::string>{r.call}), conf.calls);
        else
            EXPECT_TRUE(conf.calls.empty());
    }
}

TEST_F(ConfEventsTest, RoleNoticesNameChairAndSpeakerOnceEachChange)
{
    conf.tChair = Mt(1, 2, L"demo2", L"8002");
    conf.vtMembers = {conf.tChair};
    pLogic->MtChangedMsg(0, 0);
    // The same roles reported again must not write a second line, so the log still holds one.
    pLogic->MtChangedMsg(0, 0);
    ASSERT_EQ(1u, CConfNoticeLog::Instance().GetLines().size());
    EXPECT_NE(std::wstring::npos, std::wstring(static_cast<const wchar_t*>(CConfNoticeLog::Instance().GetLines()[0]))
                                      .find(L"The current chairman is [8002]. No speaker now"));
    conf.tSpeaker = Mt(1, 3, L"demo3", L"8003");
    // The speaker joins the member list before the event, and the next notice then names both
    // roles by their numbers.
    conf.vtMembers.push_back(conf.tSpeaker);
    pLogic->MtChangedMsg(0, 0);
    ASSERT_EQ(2u, CConfNoticeLog::Instance().GetLines().size());
    EXPECT_NE(std::wstring::npos, std::wstring(static_cast<const wchar_t*>(CConfNoticeLog::Instance().GetLines()[1]))
                                      .find(L"The current chairman is [8002]. The current speaker is [8003]"));
}

TEST_F(ConfEventsTest, ACallStartedAndEndedIsNoticedAndEndsTheWhiteboard)
{
    conf.tPeer = Mt(1, 2, L"demo2", L"8002");
    pLogic->P2PStartedMsg();
    EXPECT_EQ(em_State_P2P, pLogic->GetConfState());
    pLogic->P2PEndedMsg();
    const std::vector<CUIString>& lines = CConfNoticeLog::Instance().GetLines();
    ASSERT_EQ(2u, lines.size());
    // The notice of the start contains the peer's name, and the notice of the end contains its
    // number.
    EXPECT_NE(std::wstring::npos, std::wstring(static_cast<const wchar_t*>(lines[0])).find(L"demo2"));
    EXPECT_NE(std::wstring::npos, std::wstring(static_cast<const wchar_t*>(lines[1])).find(L"8002"));
}

// Around the start and the end of a call: the call dialog closes when the call comes up, the camera's
// encoder stops when it ends, a rejected authentication code is forgotten, and the snapshot dialog of the
// call is hidden.
namespace {
// Counts the requests for a bandwidth detection. The remaining methods answer 0 or null, so
// nothing else happens in the module.
class CCountingNms : public IMtcNMS
{
public:
    int nDetections = 0;
    uint32_t AgentCrashLogReportCmd(const TZqvCrashLogReport*) override { return 0; }
    uint16_t AsynDetectBandwidth() override
    {
        ++nDetections;
        return 0;
    }
    uint32_t LoginNmsServerCmd(const TZqvNmsSvrCfg*) override { return 0; }
    uint32_t LogoutNmsServerCmd() override { return 0; }
    int IsBandwidthDetectOk() override { return 0; }
    const TZqvBandwidthResult* GetBandwidthDetectResult() override { return nullptr; }
    uint32_t AgentStartUploadLogReq() override { return 0; }
    uint32_t AgentPackFileStateReq(const TZqvPackFileState*) override { return 0; }
    uint32_t AgentReportDevicePerformance(const TZqvDevicePerformance*) override { return 0; }
};
}

// A very poor network in the call's statistics has the bandwidth detected again once, when the call ends;
// a conference does so only when it ended normally or was left (reasons 1 and 4) and else keeps the request.
TEST_F(ConfEventsTest, AVeryPoorNetworkIsDetectedAgainWhenTheCallEnds)
{
    CLossMonitor monitor(ZQVMT_STAT_VIDEO_LOSS_RECV, 75);
    CVideoCtrlLogic::SetMonitorForTest(&monitor);
    CConfNoticeLog::SetCallLossSource(nullptr);
    CCountingNms nms;
    SetConfNmsModule(&nms);
    // The pending request lives in the notice log's singleton, and one left by an earlier test
    // would cause a detection here.
    CConfNoticeLog::Instance().SetBandwidthCheckDue(false);

    conf.tPeer = Mt(1, 2, L"demo2", L"8002");
    pLogic->P2PStartedMsg();
    // The flag is set only while the quality is checked, so that the check finds a call running,
    // and it is cleared before the end is reported.
    conf.bP2P = 1;
    CConfNoticeLog::Instance().CheckNetQuality();
    conf.bP2P = 0;
    pLogic->P2PEndedMsg();
    EXPECT_EQ(1, nms.nDetections) << "after a call";
    EXPECT_FALSE(CConfNoticeLog::Instance().IsBandwidthCheckDue());
    // No quality check runs during this second call, so no new request arises and the count stays
    // at 1.
    pLogic->P2PStartedMsg();
    pLogic->P2PEndedMsg();
    EXPECT_EQ(1, nms.nDetections) << "a call on a good network asked again";

    struct TCase { WPARAM wReason; bool bDetects; };
    const TCase cases[] = {{0, false}, {1, true}, {4, true}, {30, false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.wReason);
        nms.nDetections = 0;
        CConfNoticeLog::Instance().SetBandwidthCheckDue(false);
        pLogic->MultiConfStartedMsg();
        conf.bMConf = 1;
        // Conference and audio are both marked as running for the quality check, and both are
        // cleared again before the end is reported.
        conf.bAudio = 1;
        CConfNoticeLog::Instance().CheckNetQuality();
        conf.bMConf = 0;
        conf.bAudio = 0;
        pLogic->MultiConfEndedMsg(c.wReason);
        EXPECT_EQ(c.bDetects ? 1 : 0, nms.nDetections);
        EXPECT_EQ(!c.bDetects, CConfNoticeLog::Instance().IsBandwidthCheckDue());
    }
    // The monitor and the counting module are local objects, so the pointers to them are withdrawn
    // before they go out of scope.
    CConfNoticeLog::Instance().SetBandwidthCheckDue(false);
    SetConfNmsModule(nullptr);
    CVideoCtrlLogic::SetMonitorForTest(nullptr);
}

TEST_F(ConfEventsTest, TheStartAndEndOfACallTidyTheWindowsAndTheEncoderAround)
{
    // Counts how often the encoder is stopped and reports success each time.
    class CEncMonitor : public CFakeMonitor
    {
    public:
        int nStops = 0;
        uint32_t StopVideoEnc() override
        {
            ++nStops;
            return 0;
        }
    } monitor;
    CVideoCtrlLogic::SetMonitorForTest(&monitor);
    // Makes a window and registers it as the call dialog. Every row needs a new one, since the
    // start of the call destroys it.
    auto callDialog = [] {
        HWND h = CreateWindowExW(0, L"STATIC", L"call", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        CCallMeetingLogic::Instance().SetCallMeetingWnd(h);
        return h;
    };
    struct TCase
    {
        const char* pszWhat;
        // Lambdas without captures convert to plain function pointers, so the logic is handed in
        // as an argument.
        void (*pfnStart)(CConfLogic*);
        void (*pfnEnd)(CConfLogic*);
        bool bForgetsCode;
    };
    const TCase cases[] = {
        {"call", [](CConfLogic* p) { p->P2PStartedMsg(); }, [](CConfLogic* p) { p->P2PEndedMsg(); }, true},
        {"conference", [](CConfLogic* p) { p->MultiConfStartedMsg(); }, [](CConfLogic* p) { p->MultiConfEndedMsg(0); },
         false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        conf.tPeer = Mt(1, 2, L"demo2", L"8002");
        const HWND hCall = callDialog();
        c.pfnStart(pLogic);
        EXPECT_FALSE(IsWindow(hCall)) << "the call dialog stayed open";
        // Resetting the count after the start leaves only the stops caused by the end, of which
        // there must be exactly one.
        monitor.nStops = 0;
        // The error tip is switched on before the end. A call clears it, while a conference leaves
        // it as it is.
        CDynamicPwdDlg::SetShowErrorTip(true);
        c.pfnEnd(pLogic);
        EXPECT_EQ(1, monitor.nStops);
        EXPECT_EQ(!c.bForgetsCode, CDynamicPwdDlg::IsShowErrorTip());
    }
    CDynamicPwdDlg::SetShowErrorTip(false);

    CSnapShotDlg* pSnap = CSnapShotDlg::Create(nullptr);
    ASSERT_NE(nullptr, pSnap);
    pLogic->P2PStartedMsg();
    ShowWindow(pSnap->GetHWND(), SW_SHOWNOACTIVATE);
    // The snapshot dialog is hidden by the change to idle itself, so no P2PEndedMsg is needed for
    // it.
    pLogic->ChangeConfState(em_State_Idle, nullptr);
    EXPECT_FALSE(IsWindowVisible(pSnap->GetHWND()));
    CSnapShotDlg::Destroy();
    CCallMeetingLogic::Instance().SetCallMeetingWnd(nullptr);
    CVideoCtrlLogic::SetMonitorForTest(nullptr);
}

// A notice of a newer version offers to update only outside calls and conferences: its button goes when
// one starts and comes back when it ends, while the notice stays.
TEST_F(ConfEventsTest, TheUpdateNoticesButtonGoesForACallAndComesBackAfter)
{
    struct CConfSeam : IMtcSeam
    {
        CFakeConf* pConf = nullptr;
        // Asks conf on every call, so the flags changed in the loop take effect without touching
        // the seam again.
        bool IsInConf() override { return pConf->IsInConf() != 0; }
        bool IsCalling() override { return false; }
    } seam;
    seam.pConf = &conf;
    UseProductResources();
    CMainLogic mainLogic;
    // Whatever the asserts do, the next test finds neither the seam nor the logic.
    struct TRestore
    {
        IMtcSeam* pOld;
        // Locals are destroyed in reverse order, so this runs before mainLogic and seam go away,
        // even when an assertion leaves the test early. The earlier seam comes from SetMtcSeam,
        // which returns it when the new one is installed.
        ~TRestore()
        {
            g_pMainLogic = nullptr;
            SetMtcSeam(pOld);
        }
    } restore{SetMtcSeam(&seam)};
    g_pMainLogic = &mainLogic;
    mainLogic.ShowUpdateTipPop(L"5.3 is out");
    CPopContainerDlg* pPop = mainLogic.GetPopContainer(CMainLogic::POP_UPDATE_TIP);
    ASSERT_NE(nullptr, pPop);
    LumoraCore::CControlUI* pButton = pPop->GetPaintManagerPtr()->FindControl(L"BtnSetting");
    ASSERT_NE(nullptr, pButton);
    EXPECT_TRUE(pButton->IsVisible());
    struct TCase
    {
        const char* pszWhat;
        // Points to the flag in conf that says a call or a conference is running, so that one loop
        // serves both rows.
        int CFakeConf::*pbIn;
        void (*pfnStart)(CConfLogic*);
        void (*pfnEnd)(CConfLogic*);
    };
    const TCase cases[] = {
        {"call", &CFakeConf::bP2P, [](CConfLogic* p) { p->P2PStartedMsg(); }, [](CConfLogic* p) { p->P2PEndedMsg(); }},
        {"conference", &CFakeConf::bMConf, [](CConfLogic* p) { p->MultiConfStartedMsg(); },
         [](CConfLogic* p) { p->MultiConfEndedMsg(0); }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // The flag has to change before the notification, because the button's state depends on
        // whether the seam reports a conference at that moment. The end below follows the same
        // order.
        conf.*c.pbIn = 1;
        c.pfnStart(pLogic);
        EXPECT_FALSE(pButton->IsVisible());
        conf.*c.pbIn = 0;
        c.pfnEnd(pLogic);
        EXPECT_TRUE(pButton->IsVisible());
    }
    EXPECT_EQ(pPop, mainLogic.GetPopContainer(CMainLogic::POP_UPDATE_TIP)) << "the notice was made again";
}

TEST_F(ConfEventsTest, TheChairmanTipShowsOnlyToTheChairman)
{
    conf.bMConf = 1;
    conf.tSelf = Mt(1, 1, L"demo1", L"8001");
    conf.tChair = Mt(1, 2, L"demo2", L"8002");
    strcpy(conf.tInfo.achConfE164, "7000");
    strcpy(conf.tInfo.achConfName, "Weekly");
    pLogic->JoinConfSucceeded();
    EXPECT_EQ(nullptr, pLogic->GetChairmanTipPop()) << "a member gets no chairman's tip";
    EXPECT_EQ(1u, chat.creates.size()) << "the join asks for the conference's chat group";

    // The own terminal becomes the chairman only after the join, so the tip is asked for directly.
    conf.tChair = Mt(1, 1, L"demo1", L"8001");
    pLogic->ShowChairmanTipPopup();
    CPopContainerDlg* pPop = pLogic->GetChairmanTipPop();
    ASSERT_NE(nullptr, pPop);
    // It slides in on its timer.
    MSG msg;
    // Pumps messages until the popup is visible or five seconds have passed. Running out of time
    // is no error here; the expectation after the loop decides.
    for (DWORD t0 = GetTickCount(); !IsWindowVisible(pPop->GetHWND()) && GetTickCount() - t0 < 5000; Sleep(10))
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    EXPECT_TRUE(IsWindowVisible(pPop->GetHWND()));
    EXPECT_EQ(5, pPop->GetPopType());
    EXPECT_EQ(English(L"STRING_YOU_CONF_MGR_SET_INFO"), std::wstring(pPop->GetPage()->GetText()));
    EXPECT_EQ(10000u, static_cast<unsigned>(pPop->GetAutoCloseTime()));
    // The end of the conference hides it.
    pLogic->MultiConfEndedMsg(0);
    EXPECT_FALSE(IsWindowVisible(pPop->GetHWND()));
}

// A chat pane offers group calls only to an account that is no guest and that the account validation
// let create conferences of its own.
TEST_F(ConfStateTest, GroupCallsNeedNoGuestAccountAndTheOwnConferenceRight)
{
    // Of the four combinations, only an account that is no guest and has the right may make group
    // calls. The right does not help a guest.
    const struct
    {
        int bGuest, bSelfCreate;
        bool bAllowed;
    } kRows[] = {{0, 1, true}, {1, 1, false}, {0, 0, false}, {1, 0, false}};
    for (const auto& row : kRows)
    {
        // The query is a singleton that is not rebuilt between rows, so it has to read both
        // account flags anew at each call.
        contact.bGuest = row.bGuest;
        contact.bSelfCreateConf = row.bSelfCreate;
        EXPECT_EQ(row.bAllowed, CConfChatQuery::Instance().GetChatConfState().bGroupCallAllowed)
            << "guest " << row.bGuest << ", own conferences " << row.bSelfCreate;
    }
}

// A conference its chairman ended is told by its name; one without a name by the end text alone.
TEST_F(ConfEventsTest, AConferenceEndedByItsChairmanIsToldByItsName)
{
    // The name stands in square brackets before the end text and keeps its mixture of Chinese and
    // Latin letters. Without a name the brackets and the space go too.
    EXPECT_EQ(L"[周会 Weekly] " + English(L"STRING_CONF_END"), std::wstring(CConfLogic::ConfEndedText(L"周会 Weekly")));
    EXPECT_EQ(English(L"STRING_CONF_END"), std::wstring(CConfLogic::ConfEndedText(L"")));
}
