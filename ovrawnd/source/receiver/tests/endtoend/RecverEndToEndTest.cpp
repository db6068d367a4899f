// The receivers in this process end to end: demo1 logs in on the demo world through this process's real main window,
// receivers, middleware and pop-ups. The simulated meeting manager pushes the world's notices; conf_peer.exe as demo2
// calls demo1, confers with it and watches it as chairman over a conference server of this test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlUI.h"
#include "IMtcConf.h"
#include "InProcessClient.h"
#include "PaintManagerUI.h"
#include "PeerChatWorld.h"
#include "receiver/tests/RecverTestKit.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "ZqvSimServices.h"
#include "chatrecord/SystemMsg.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "mainpanel/tests/PanelTestKit.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/PopContainerDlg.h"
#include "system/AppPaths.h"
#include "VerAde.h"

namespace {

const DWORD kLoginMs = 60000;
const DWORD kStepMs = 30000;

std::wstring T(const wchar_t* pszKey) { return static_cast<const wchar_t*>(LangText(pszKey)); }

// The program's language text with its places filled in order.
std::wstring Filled(const wchar_t* pszKey, const std::vector<std::wstring>& vecValues)
{
    return recvkit::FilledText(T(pszKey), vecValues);
}

// The texts of the pop-ups shown since the last clear, of one pop-up type.
std::vector<std::wstring> PopTexts(int nPopType)
{
    std::vector<std::wstring> out;
    if (g_pMainLogic)
        for (const CMainLogic::TPopNotice& t : g_pMainLogic->GetPopNotices())
            if (t.nPopType == nPopType)
                out.push_back(static_cast<const wchar_t*>(t.strText));
    return out;
}

bool Has(const std::vector<std::wstring>& v, const std::wstring& s)
{
    for (const std::wstring& x : v)
        if (x == s)
            return true;
    return false;
}

// The meeting-management system messages the message manager lists.
std::vector<std::wstring> SystemMessages()
{
    CSystemMsg msgs(CSystemMsg::KIND_MEETING, 1);
    std::vector<TChatRecordItem> items;
    msgs.GetPageRecords(items);
    std::vector<std::wstring> out;
    for (const TChatRecordItem& item : items)
        out.push_back(item.szText);
    return out;
}

// A line of the conference notice window holding the text (the lines begin with their time).
bool NoticeLogHas(const std::wstring& strText)
{
    for (const CUIString& str : CConfNoticeLog::Instance().GetLines())
        if (std::wstring(static_cast<const wchar_t*>(str)).find(strText) != std::wstring::npos)
            return true;
    return false;
}

TConfMtInfo MemberByNumber(IMtcConf* pConf, const wchar_t* pszE164)
{
    for (const TConfMtInfo& m : *pConf->GetConfMtList())
        if (m.m_strE164Name == pszE164)
            return m;
    return TConfMtInfo();
}

class RecverEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_world.StartWithConfServer(m_data.Path()));
    }
    void TearDown() override
    {
        EXPECT_TRUE(CPeerChatWorld::LeaveConference(kStepMs)) << "the conference was not left";
        m_world.Signal("end");
        m_client.Stop();
        ZqvSimConf_SetTerminalRule(kRefusingPhone, "");
        m_world.StopWithConfServer();
    }

    static constexpr const char* kRefusingPhone = "5551234";
    CScratchFolder m_data{L"recver_e2e"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

class MeetingNoticeEndToEnd : public RecverEndToEnd {};
class ConfRecverEndToEnd : public RecverEndToEnd {};

struct TPushedNotice
{
    uint32_t dwId;
    std::wstring strText;
};

}  // namespace

// The notices of the demo world's meeting manager, pushed one at a time: each shows in the 400 by 250 meeting pop-up
// with its built text and lands in the message manager's system messages. The reply is built over its three answers.
TEST_F(MeetingNoticeEndToEnd, TheWorldsNoticesShowInTheMeetingPopUpAndTheSystemMessages)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInAs(m_client, m_data.Path(), L"demo1", L"Demo-123", kLoginMs, &why)) << why;
    ASSERT_NE(nullptr, g_pMainLogic);
    const TPushedNotice cases[] = {
        // A video meeting demo2 booked with two rooms; the times lose their seconds.
        {9101, Filled(L"STRING_INVITE_MEETING_TIP", {L"演示二号", L"季度评审"}) + T(L"STRING_VIDEO") +
                   T(L"STRING_MEETING") + T(L"STRING_START_TIME") + L"2026-12-18 09:00\n" + T(L"STRING_END_TIME") +
                   L"2026-12-18 10:30\n" + T(L"STRING_MEETING_ROOM") + L"一号会议室、二号会议室\n"},
        // demo2's weekly meeting on Mondays and Wednesdays.
        {9102, Filled(L"STRING_INVITE_MEETING", {L"演示二号", L"研发周会", L"09:30", L"10:00"}) + T(L"STRING_EVERY") +
                   T(L"STRING_WEEKS") + T(L"STRING_MONDAY") + L"\xFF0C" + T(L"STRING_WEDNESDAY") +
                   L" 2026-12-01-2027-03-30"},
        // Lin Wei accepts demo1's meeting by telephone: the name, then the acceptance with the meeting's subject.
        {9103, L"林伟" + Filled(L"STRING_ACCEPT_CONF_BY_METHOD", {L"产品发布准备", T(L"STRING_CONF_TYPE_PHONE")})},
        {9104, Filled(L"STRING_MEETING_FORBIDEN", {L"三号会议室"})},
    };
    const int kMeetingPop = 7;
    for (const TPushedNotice& c : cases)
    {
        SCOPED_TRACE(c.dwId);
        g_pMainLogic->ClearPopNotices();
        ASSERT_EQ(1, ZqvSim_PushNotices(&c.dwId, 1));
        ASSERT_TRUE(PumpUntil([] { return !PopTexts(kMeetingPop).empty(); }, kStepMs)) << "no meeting pop-up";
        // The middleware's last answer may still come: a reply shows once only.
        PumpFor(300);
        const std::vector<std::wstring> shown = PopTexts(kMeetingPop);
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.strText, shown[0]);
        EXPECT_EQ(T(L"STRING_MEETING_MANAGE_MSG"), std::wstring(g_pMainLogic->GetPopNotices().back().strTitle));
        EXPECT_TRUE(Has(SystemMessages(), c.strText)) << "not among the system messages";

        CPopContainerDlg* pPop = g_pMainLogic->GetPopContainer(CMainLogic::POP_MEETING);
        ASSERT_NE(nullptr, pPop);
        RECT rc = {};
        // The pop-up slides in on its own timer.
        EXPECT_TRUE(PumpUntil(
            [&] {
                GetWindowRect(pPop->GetHWND(), &rc);
                return IsWindowVisible(pPop->GetHWND()) && rc.bottom - rc.top == 250;
            },
            kStepMs));
        EXPECT_EQ(400, rc.right - rc.left);
        if (c.dwId == 9103)
            SaveWindowPicture(pPop->GetHWND(), L"meeting_reply_pop_e2e");
    }
    EXPECT_EQ(4u, SystemMessages().size());
}

// demo2 calls demo1, whose call logic rings; then in a conference demo1 opens through the module, a telephone the
// server refuses adds its notice, and demo2 as chairman watching demo1 shows the chairman's view.
TEST_F(ConfRecverEndToEnd, CallsAndConferenceNotificationsReachTheLogicAndTheUser)
{
    ASSERT_TRUE(m_world.StartConfPeer("await go\n"
                                      "call 0512000008001\n"
                                      "await refused\n"
                                      "wait 12031\n"
                                      "answer\n"
                                      "until chair\n"
                                      "see @0512000008001\n"
                                      "await end\n"
                                      "hangup\n",
                                      kLoginMs))
        << m_world.Report();
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInLinked(m_client, m_data.Path(), L"demo1", L"Demo-123", kLoginMs, &why)) << why;
    ASSERT_NE(nullptr, g_pConfLogic);
    IMtcConf* pConf = ConfLogicConf();
    ASSERT_NE(nullptr, pConf);

    // demo2's call rings here: the call logic notes the caller and shows its call notice; demo1 refuses it.
    m_world.Signal("go");
    ASSERT_TRUE(PumpUntil([] { return NoticeLogHas(L"8002"); }, kStepMs))
        << "the incoming call was not noticed\n" << m_world.Report();
    g_pConfLogic->CalledAnswer(FALSE);
    ASSERT_TRUE(m_world.WaitReport("12030 ", kStepMs, true)) << m_world.Report();
    m_world.Signal("refused");

    // demo1 opens a conference with demo2 through the module and is its chairman.
    TMtCreateConfParam* ptParam = new TMtCreateConfParam();
    memset(ptParam, 0, sizeof(*ptParam));
    strcpy(ptParam->achConfName, "receiver review");
    ptParam->dwInviteeCount = 1;
    ptParam->atInvitee[0].dwType = 1;
    strcpy(ptParam->atInvitee[0].achAlias, "8002");
    pConf->CreateConf(ptParam, 0, 1024);
    delete ptParam;
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsInMConf() && MemberByNumber(pConf, L"8002").IsValid(); }, kStepMs))
        << m_world.Report();
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsChairman() != 0; }, kStepMs));

    // A telephone the server refuses (reason 2) is noticed with its number.
    ZqvSimConf_SetTerminalRule(kRefusingPhone, "refuse:2");
    TMtCallAddr tPhone = {};
    tPhone.dwType = 3;
    strcpy(tPhone.achAlias, kRefusingPhone);
    pConf->Invite(tPhone);
    const std::wstring strRefused = Filled(L"STRING_INVITE_PHONE_REMOTE_REFUSE", {L"5551234"});
    EXPECT_TRUE(PumpUntil([&] { return NoticeLogHas(strRefused); }, kStepMs)) << "no notice of the refused telephone";

    // demo2 takes the chair and watches demo1.
    g_pMainLogic->ClearPopNotices();
    pConf->SpecifyChairman(MemberByNumber(pConf, L"8002"));
    const int kSystemPop = 2;
    EXPECT_TRUE(PumpUntil([] { return Has(PopTexts(kSystemPop), T(L"STRING_INSPECTING_BY_MGR")); }, kStepMs))
        << m_world.Report();
    for (const CMainLogic::TPopNotice& t : g_pMainLogic->GetPopNotices())
        if (t.strText == LangText(L"STRING_INSPECTING_BY_MGR"))
            EXPECT_EQ(T(L"STRING_MGR_INSPECT"), std::wstring(t.strTitle));
}

// On the older platform demo1 logs in by number at the gatekeeper, which checks the password; an address typed into
// the panel's call box and sent with Enter rings conf_peer.exe as demo2 and is kept in login.ini's call history.
TEST_F(ConfRecverEndToEnd, ACallTypedOnTheOlderPlatformsPanelRingsThePeer)
{
    ASSERT_TRUE(m_world.StartConfPeer("await go\nwait 12031\nstate\nrefuse\nawait end\n", kLoginMs)) << m_world.Report();
    m_client.Start(m_data.Path(), L"127.0.50.13", true);
    ASSERT_TRUE(m_client.IsStarted());
    WritePrivateProfileStringW(L"V4CallAddrHis", nullptr, nullptr, GetLoginIniPath());

    // A wrong password: the gatekeeper refuses the number and the panel does not come.
    m_client.Type(L"ComboAccount", L"0512000008001");
    m_client.Type(L"EditPwd", L"Wrong-123");
    m_client.Click(L"BtnLogin");
    auto ShownError = [&]() -> std::wstring {
        LumoraCore::CControlUI* pText = m_client.PM()->FindControl(L"LoginError");
        LumoraCore::CControlUI* pLine = m_client.PM()->FindControl(L"errorinfo");
        return pText && pLine && pLine->IsVisible() ? static_cast<const wchar_t*>(pText->GetText()) : L"";
    };
    ASSERT_TRUE(PumpUntil([&] { return m_client.MainPanelShown() || !ShownError().empty(); }, kLoginMs))
        << "the refused login told nothing";
    EXPECT_FALSE(m_client.MainPanelShown());
    EXPECT_EQ(0, ZqvSimConf_IsLinked());

    m_client.Type(L"EditPwd", L"Demo-123");
    m_client.Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return m_client.MainPanelShown(); }, kLoginMs)) << "the older platform's login failed";
    ASSERT_TRUE(PumpUntil([] { return ZqvSimConf_IsLinked() == 1; }, kLoginMs)) << "never reached the gatekeeper";
    // The server links before the client has heard of it; until then the call box only tips.
    ASSERT_TRUE(PumpUntil([] { return ConfLogicConf()->IsGKRegAuth() && ConfLogicConf()->IsGKConnected(); }, kLoginMs))
        << "the client never took the gatekeeper's registration";
    ASSERT_EQ(1, IsLoginV4());
    LumoraCore::CControlUI* pBox = m_client.PM()->FindControl(L"V4CallUserInfo");
    ASSERT_NE(nullptr, pBox);
    ASSERT_TRUE(pBox->IsVisible()) << "not the older platform's panel";

    ASSERT_FALSE(ConfLogicConf()->IsInConf()) << "a conference of an earlier case is still held";
    m_world.Signal("go");
    g_pMainLogic->ClearPopNotices();
    m_client.Type(L"V4CallUserInfo", L"8002");
    m_client.PM()->SendNotify(pBox, L"return");
    ASSERT_TRUE(m_world.WaitReport("state ", kStepMs, true))
        << "the peer never rang; the caller: linked=" << ZqvSimConf_IsLinked()
        << " registered=" << ConfLogicConf()->IsGKRegAuth() << ConfLogicConf()->IsGKConnected()
        << " calling=" << ConfLogicConf()->IsCalling() << " in conference=" << ConfLogicConf()->IsInConf()
        << " system pop-ups:" << [] {
               std::string out;
               for (const std::wstring& w : PopTexts(2))
               {
                   char sz[512] = {};
                   WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, sz, sizeof(sz) - 1, nullptr, nullptr);
                   out += std::string(" \"") + sz + "\"";
               }
               return out;
           }() << "\n"
        << m_world.Report();
    EXPECT_NE(std::string::npos, m_world.Report().find("peer=0512000008001")) << m_world.Report();
    ASSERT_TRUE(PumpUntil([] { return !ConfLogicConf()->IsCalling() && !ConfLogicConf()->IsInConf(); }, kStepMs));
    m_world.Signal("end");

    wchar_t szCount[16] = {}, szAddr[64] = {};
    GetPrivateProfileStringW(L"V4CallAddrHis", L"AddrCount", L"", szCount, 16, GetLoginIniPath());
    GetPrivateProfileStringW(L"V4CallAddrHis", L"Addr0", L"", szAddr, 64, GetLoginIniPath());
    EXPECT_STREQ(L"1", szCount);
    EXPECT_STREQ(L"8002", szAddr);
}
