// The chairman's conference settings on the conference server: a main window of this process logs in as demo1
// on the demo world with a conference server of the test's own and creates a conference with demo2 (a
// conf_peer.exe); the settings dialog renames and prolongs it, and both reach the server and demo2's host; a
// new password reaches the conference and no middleware call carries it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>

#include "AppWindow.h"
#include "ComboUI.h"
#include "IMtcConf.h"
#include "InProcessClient.h"
#include "PaintManagerUI.h"
#include "ConfPeerProcess.h"
#include "PeerChatWorld.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "confpage/ConfInfoSetDlg.h"

using namespace LumoraCore;

namespace {

// Upper bound for the login and for each wait on the server or on demo2. PumpUntil ends as soon as
// its condition holds, so a passing run does not spend this time; waits on the dialog alone use
// 5000.
const DWORD kLoginMs = 60000;

// Plays a user's action on a control by sending the notification straight through the paint
// manager. The false asks for synchronous delivery, so the handlers have run when this returns and
// the caller can check their effect at once.
void Notify(CPaintManagerUI* pm, CControlUI* pSender, const wchar_t* pszType)
{
    TNotifyUI msg = {};
    msg.sType = pszType;
    msg.pSender = pSender;
    pm->SendNotify(msg, false);
}

// Searches the simulator's text description of the server, so the caller must spell the text as it
// stands there, quotes included. The static buffer keeps 64 KB off the stack and is overwritten by
// each call.
bool ServerHas(const std::string& text)
{
    static char sz[65536];
    ZqvSimConf_Describe(sz, sizeof(sz));
    return std::string(sz).find(text) != std::string::npos;
}

class ConfInfoOnServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but gtest still calls TearDown.
        ASSERT_TRUE(m_world.StartWithConfServer(m_data.Path()));
    }
    void TearDown() override
    {
        // The conference is left while the client, the peer and the server still run; the server
        // stops last. EXPECT lets the remaining steps run even when leaving fails.
        EXPECT_TRUE(CPeerChatWorld::LeaveConference(30000)) << "the conference was not left";
        m_client.Stop();
        m_peer.End();
        m_world.StopWithConfServer();
    }
    // conf_peer.exe as demo2 on its script; its report.
    std::wstring StartConfPeer(const std::string& script)
    {
        const std::wstring report = m_peer.Start(m_world, m_data.Path(), script);
        // ASSERT cannot be used in a function that returns a value; a peer that did not start also
        // fails the caller's wait for "ready".
        EXPECT_TRUE(m_peer.IsStarted()) << m_peer.StartFailure();
        return report;
    }
    void Signal(const std::string& word) { m_peer.Signal(word); }
    static bool ReportHas(const std::wstring& report, const std::string& line)
    {
        return CConfPeerProcess::ReportHas(report, line);
    }

    // Declared first, hence destroyed last, after the members that are given its path.
    CScratchFolder m_data{L"confinfo"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
    CConfPeerProcess m_peer;
};

TEST_F(ConfInfoOnServer, TheChairsRenameExtensionAndPasswordReachTheServerAndThePeer)
{
    // demo2 answers the invitation and reports when the conference's end time moves.
    const std::wstring report = StartConfPeer("wait 12031\nanswer\nmembers 2\nwait 12044\nstate\nawait end 120\nhangup\n");
    // demo2 must be ready before the conference is created, since its script has to catch the
    // invitation.
    ASSERT_TRUE(PumpUntil([&] { return ReportHas(report, "ready"); }, kLoginMs)) << CPeerChatWorld::ReadText(report);
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInLinked(m_client, m_data.Path(), L"demo1", L"Demo-123", kLoginMs, &why)) << why;
    IMtcConf* pConf = ConfLogicConf();
    ASSERT_NE(nullptr, pConf);

    TMtCreateConfParam* pParam = new TMtCreateConfParam();
    memset(pParam, 0, sizeof(*pParam));
    strcpy(pParam->achConfName, "Weekly");
    pParam->dwInviteeCount = 1;
    pParam->atInvitee[0].dwType = 1;
    strcpy(pParam->atInvitee[0].achAlias, "8002");
    pConf->CreateConf(pParam, 0, 1024);
    delete pParam;
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsInMConf() && pConf->IsChairman() && pConf->GetConfMtList()->size() >= 2; },
                          kLoginMs))
        << "no conference with demo2 and the chair; " << CPeerChatWorld::ReadText(report);
    ASSERT_TRUE(PumpUntil([&] { return ReportHas(report, "members "); }, kLoginMs)) << CPeerChatWorld::ReadText(report);
    // Taken before the extension, so the later check is relative: a duration of 60 would have to
    // become 90.
    const uint16_t wDuration = pConf->GetConfInfo()->wDuration;

    CConfInfoSetDlg* pDlg = CConfInfoSetDlg::Open(nullptr);
    ASSERT_NE(nullptr, pDlg);
    const HWND hDlg = pDlg->GetHWND();
    CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hDlg) != FALSE; }, 5000));
    EXPECT_EQ(L"Weekly", std::wstring(pm->FindControl(L"EditConfName")->GetText()));
    pm->FindControl(L"EditConfName")->SetText(L"Board review");
    auto* pExtend = dynamic_cast<CComboUI*>(pm->FindControl(L"ComboExtendTime"));
    ASSERT_NE(nullptr, pExtend);
    ASSERT_TRUE(pExtend->IsEnabled()) << "a conference of the server has an end";
    pExtend->SelectItem(1);   // 30 minutes
    Notify(pm, pm->FindControl(L"BtnOK"), L"click");
    // Uses the saved handle, so nothing goes through pDlg once the dialog may be gone.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hDlg); }, 5000));
    EXPECT_EQ(nullptr, CConfCtrlLogic::Instance()->GetConfInfoSetWnd());

    EXPECT_TRUE(PumpUntil([&] { return ServerHas("\"name\":\"Board review\""); }, kLoginMs)) << "the rename";
    // The script waits for this same number after its member count, so it shows up once demo2
    // itself was told.
    EXPECT_TRUE(PumpUntil([&] { return ReportHas(report, "12044"); }, kLoginMs))
        << "the prolongation did not reach demo2; " << CPeerChatWorld::ReadText(report);
    EXPECT_TRUE(PumpUntil([&] { return pConf->GetConfInfo()->wDuration == wDuration + 30; }, kLoginMs))
        << pConf->GetConfInfo()->wDuration << " minutes";
    EXPECT_TRUE(PumpUntil([&] {
        const tagTMtConfInfo_Api* p = pConf->GetConfInfo();
        // strnlen bounds the read in case the name fills its array without a terminator.
        return std::string(p->achConfName, strnlen(p->achConfName, sizeof(p->achConfName))) == "Board review";
    }, kLoginMs)) << "the own conference record keeps the old name";

    // A new password reaches the conference, and none of the middleware's calls carries it.
    ASSERT_EQ(0, pConf->IsConfNeedPwd());
    pDlg = CConfInfoSetDlg::Open(nullptr);
    ASSERT_NE(nullptr, pDlg);
    const HWND hAgain = pDlg->GetHWND();
    pm = pDlg->GetPaintManagerPtr();
    Notify(pm, pm->FindControl(L"BtnPwdOn"), L"click");
    ASSERT_TRUE(pm->FindControl(L"EditPwd")->IsEnabled());
    pm->FindControl(L"EditPwd")->SetText(L"246813");
    Notify(pm, pm->FindControl(L"BtnOK"), L"click");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hAgain); }, 5000));
    // The value was asserted to be 0 before this dialog opened, so non-zero means the new password
    // took effect.
    EXPECT_TRUE(PumpUntil([&] { return pConf->IsConfNeedPwd() != 0; }, kLoginMs)) << "the password did not come back";
    // Runs after the password has come back, so the calls made to set it are already recorded.
    for (uint32_t i = 0, count = ZqvSim_GetCallCount(); i < count; ++i)
    {
        char sz[512] = {};
        ZqvSim_GetCall(i, sz, sizeof(sz));
        EXPECT_EQ(nullptr, strstr(sz, "246813")) << sz;
    }
    // Releases the script's "await end", after which demo2 hangs up; until here it stayed in the
    // conference.
    Signal("end");
}

}  // namespace
