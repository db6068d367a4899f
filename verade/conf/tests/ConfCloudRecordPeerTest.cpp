// Cloud recording of a conference between processes: the chair starts it,
// a member invited later finds it running, pause and resume are accepted and
// the stop ends it for the recording service.
#include "ConfPeerFixture.h"

#include "IMtcRecoder.h"
#include "media/Recoder.h"

class ConfCloudRecordPeer : public ConfPeerFixture
{
};

TEST_F(ConfCloudRecordPeer, LateJoinerFindsTheRecordingRunning)
{
    StartHere();
    std::wstring bob = LaunchPeer("bob", "Bob-pw1", "wait 12031\nanswer\nwait 12063\nawait end\nwait 12041\n");
    std::wstring carol = LaunchPeer("carol", "Carol-pw1", "wait 12031\nanswer\nwait 12063\nmembers 3\ncloudlist\n"
                                                          "wait 12161\nawait end\nwait 12041\n");
    ASSERT_TRUE(WaitReport(bob, "ready")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "ready")) << ConfSession::ReadText(carol);

    IMtcConf* p = GetConfPtr();
    CreateWith("Weekly", {"8002"});
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == 2; }, 60000));
    IMtcRecoder* pRec = GetRecoderPtr();
    ClearSeen();
    pRec->StartCloudRecord(L"Weekly review", 0);
    ASSERT_TRUE(WaitSeen(12158));
    EXPECT_EQ(1, pRec->IsCloudRecording());
    std::string id = static_cast<CRecoder*>(pRec)->GetCurCloudRecord().achRecordId;
    EXPECT_FALSE(id.empty());
    // A second start while one runs is refused by the service.
    pRec->StartCloudRecord(L"Again", 0);
    TestSupport::PumpFor(300);
    EXPECT_EQ(1, CountSeen(12158));

    TMtCallAddr addr = ConfSession::Address("8003");
    p->Invite(addr);
    ASSERT_TRUE(WaitReport(carol, "12161")) << ConfSession::ReadText(carol);

    pRec->PauseCloudRec();
    ASSERT_TRUE(WaitSeen(12160));
    pRec->ResumeCloudRec();
    ASSERT_TRUE(WaitSeen(12160, 2));
    pRec->StopCloudRec();
    ASSERT_TRUE(WaitSeen(12159));
    EXPECT_EQ(0, pRec->IsCloudRecording());

    Signal("bob", "end");
    Signal("carol", "end");
    p->EndMConf();
    EXPECT_EQ(0u, PeerExit(0)) << ConfSession::ReadText(bob);
    EXPECT_EQ(0u, PeerExit(1)) << ConfSession::ReadText(carol);
}
