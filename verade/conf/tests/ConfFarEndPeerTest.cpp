// Far-end camera commands between processes: the chair of a conference of
// three steers bob's camera; bob's platform receives the commands in the order
// sent and carol's none; a target that is no member reaches nobody, and the
// target is forgotten when the conference ends.
#include "ConfPeerFixture.h"

#include "IMtcCam.h"
#include "ZqvSimConf.h"
#include "media/Cam.h"

class ConfFarEndPeer : public ConfPeerFixture
{
};

TEST_F(ConfFarEndPeer, ChairSteersAMembersCameraInOrder)
{
    StartHere();
    std::wstring bob = LaunchPeer("bob", "Bob-pw1", "wait 12031\nanswer\nwait 12063\nmembers 3\nfarend 5\n"
                                                     "await end\nwait 12041\n");
    std::wstring carol = LaunchPeer("carol", "Carol-pw1", "wait 12031\nanswer\nwait 12063\nmembers 3\nawait end\n"
                                                          "farend 0\nwait 12041\n");
    ASSERT_TRUE(WaitReport(bob, "ready")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "ready")) << ConfSession::ReadText(carol);

    IMtcConf* p = GetConfPtr();
    CreateWith("Cameras", {"8002", "8003"});
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == 3; }, 60000));
    TConfMtInfo tBob = ConfSession::MemberByNumber(p, "8002");
    ASSERT_TRUE(tBob.IsValid());

    IMtcCam* pCam = GetCamPtr();
    // A terminal that is no member: dropped by the server.
    pCam->SetFeccTargetMt(tBob.m_dwMcuId, 99);
    pCam->FeccCameraAutoFocus();
    pCam->SetFeccTargetMt(tBob.m_dwMcuId, tBob.m_dwTerId);
    pCam->FeccCameraTurnLeftStart();
    pCam->FeccCameraTurnLeftStop();
    pCam->FeccCameraZoomPlusStart();
    pCam->FeccCameraZoomPlusStop();
    pCam->FeccCameraAutoFocus();
    ASSERT_TRUE(WaitReport(bob, "farend ZqvMt_FeccCameraAutoFocusCmd")) << ConfSession::ReadText(bob);
    std::string text = ConfSession::ReadText(bob);
    const char* const kExpected[] = {"farend ZqvMt_FeccCameraPantiltCmd 0 2 1 8001",
                                     "farend ZqvMt_FeccCameraPantiltCmd 0 2 2 8001",
                                     "farend ZqvMt_FeccCameraZoomCmd 0 1 1 8001",
                                     "farend ZqvMt_FeccCameraZoomCmd 0 1 2 8001",
                                     "farend ZqvMt_FeccCameraAutoFocusCmd 0 0 0 8001"};
    size_t at = 0;
    for (const char* line : kExpected)
    {
        size_t next = text.find(line, at);
        EXPECT_NE(std::string::npos, next) << line << "\n" << text;
        at = next == std::string::npos ? at : next + 1;
    }
    EXPECT_EQ(5, CountReportLines(bob, "farend "));
    // Bob's commands say nothing of carol: a loaded machine may still hold her before her count of the
    // members, which she would never reach once the conference is over.
    ASSERT_TRUE(WaitReport(carol, "members ")) << ConfSession::ReadText(carol);

    Signal("bob", "end");
    Signal("carol", "end");
    p->EndMConf();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInConf() == 0; }, 60000));
    const TTerminalId& t = static_cast<CCam*>(pCam)->GetFeccTargetMt();
    EXPECT_EQ(0u, t.McuId);
    EXPECT_EQ(0u, t.TerId);
    EXPECT_EQ(0u, PeerExit(0)) << ConfSession::ReadText(bob);
    EXPECT_EQ(0u, PeerExit(1)) << ConfSession::ReadText(carol);
    EXPECT_EQ(0, CountReportLines(carol, "farend ")) << ConfSession::ReadText(carol);
}
