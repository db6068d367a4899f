// A protected conference joined in this process: the real main window, receivers and middleware log in
// as demo1 on the demo world with a conference server of the test's own. Joining the room 7102 opens
// the password prompt as the call logic opens it; a wrong password brings it back with its tip, the
// right one lets demo1 in.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppWindow.h"
#include "EditUI.h"
#include "IMtcConf.h"
#include "InProcessClient.h"
#include "PaintManagerUI.h"
#include "ConfPeerProcess.h"
#include "PeerChatWorld.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace confsecure {

const DWORD kLoginMs = 60000;
const char kRoom[] = "7102";

// The prompt's answers, given from a timer: the prompt runs a modal loop of its own.
struct TPromptDriver
{
    const wchar_t* pszTitle;
    const wchar_t* pszEdit;
    const wchar_t* pszOk;
    const wchar_t* pszTip;
    std::vector<std::wstring> answers;
    std::vector<std::wstring> tips;  // the tip each prompt showed, empty when hidden
    size_t nNext = 0;
    HWND hLast = nullptr;
};
TPromptDriver* s_pDriver = nullptr;

HWND FindPrompt(const wchar_t* pszTitle)
{
    struct TFind
    {
        HWND h;
        const wchar_t* pszTitle;
    } find = {nullptr, pszTitle};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) CALLBACK -> BOOL {
            wchar_t sz[32] = {};
            GetWindowTextW(h, sz, 32);
            auto* pFind = reinterpret_cast<TFind*>(l);
            if (IsWindowVisible(h) && wcscmp(sz, pFind->pszTitle) == 0)
            {
                pFind->h = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.h;
}

void Notify(CPaintManagerUI* pm, CControlUI* pSender, const wchar_t* pszType)
{
    TNotifyUI msg = {};
    msg.sType = pszType;
    msg.pSender = pSender;
    pm->SendNotify(msg, false);
}

void CALLBACK AnswerPrompt(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hPrompt = s_pDriver ? FindPrompt(s_pDriver->pszTitle) : nullptr;
    if (!hPrompt || hPrompt == s_pDriver->hLast || s_pDriver->nNext >= s_pDriver->answers.size())
        return;
    auto* pApp = dynamic_cast<CAppWindow*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hPrompt, GWLP_USERDATA)));
    CPaintManagerUI* pm = pApp ? pApp->GetPaintManagerPtr() : nullptr;
    auto* pEdit = pm ? dynamic_cast<CEditUI*>(pm->FindControl(s_pDriver->pszEdit)) : nullptr;
    CControlUI* pOk = pm ? pm->FindControl(s_pDriver->pszOk) : nullptr;
    if (!pEdit || !pOk)
        return;
    CControlUI* pTip = pm->FindControl(s_pDriver->pszTip);
    s_pDriver->tips.push_back(pTip && pTip->IsVisible() ? std::wstring(pTip->GetText().GetData()) : std::wstring());
    s_pDriver->hLast = hPrompt;
    pEdit->SetText(s_pDriver->answers[s_pDriver->nNext++].c_str());
    Notify(pm, pEdit, L"textchanged");
    Notify(pm, pOk, L"click");
}

// The account logged in and linked to the gatekeeper; false with the step that failed.
bool LogInLinked(CInProcessClient& client, const std::wstring& strFolder, const wchar_t* pszAccount,
                 const wchar_t* pszPassword, std::string* pWhy)
{
    return CPeerChatWorld::LogInLinked(client, strFolder, pszAccount, pszPassword, kLoginMs, pWhy);
}

class ConfSecureInProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_world.StartWithConfServer(m_data.Path()));
    }
    void TearDown() override
    {
        if (m_uTimer)
            KillTimer(nullptr, m_uTimer);
        s_pDriver = nullptr;
        EXPECT_TRUE(CPeerChatWorld::LeaveConference(30000)) << "the conference was not left";
        m_client.Stop();
        m_peer.End();
        m_world.StopWithConfServer();
    }

    CScratchFolder m_data{L"confsecure"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
    UINT_PTR m_uTimer = 0;

    // conf_peer.exe as demo2 on its script; its report.
    std::wstring StartConfPeer(const std::string& script)
    {
        const std::wstring report = m_peer.Start(m_world, m_data.Path(), script);
        EXPECT_TRUE(m_peer.IsStarted()) << m_peer.StartFailure();
        return report;
    }
    void Signal(const std::string& word) { m_peer.Signal(word); }
    static bool ReportHas(const std::wstring& report, const std::string& line)
    {
        return CConfPeerProcess::ReportHas(report, line);
    }

    CConfPeerProcess m_peer;
};

}  // namespace confsecure
using namespace confsecure;

TEST_F(ConfSecureInProcess, APasswordRoomIsJoinedAfterAWrongThenTheRightPassword)
{
    std::string why;
    ASSERT_TRUE(LogInLinked(m_client, m_data.Path(), L"demo1", L"Demo-123", &why)) << why;
    IMtcConf* pConf = ConfLogicConf();
    ASSERT_NE(nullptr, pConf);
    ASSERT_NE(nullptr, g_pConfLogic);

    TPromptDriver driver = {L"CPwdDlg", L"EditPwd", L"BtnOk", L"LabelTip", {L"wrong-one", L"Room-7102"}};
    s_pDriver = &driver;
    m_uTimer = SetTimer(nullptr, 0, 100, AnswerPrompt);
    g_pConfLogic->JoinMeeting("保密会议室", kRoom, 0);

    EXPECT_TRUE(PumpUntil([&] { return pConf->IsInMConf() != 0; }, kLoginMs))
        << "never in the conference; prompts answered: " << driver.nNext;
    ASSERT_EQ(2u, driver.nNext) << "the prompt did not come back after the wrong password";
    EXPECT_EQ(std::wstring(LangText(L"STRING_ENTER_CONF_PSW")), driver.tips[0]);
    EXPECT_EQ(std::wstring(LangText(L"STRING_WRONG_CONF_PASSWORD")), driver.tips[1])
        << "the second prompt did not say the password was wrong";
    char sz[16384] = {};
    ZqvSimConf_Describe(sz, sizeof(sz));
    EXPECT_NE(std::string::npos, std::string(sz).find("\"7102\"")) << sz;
}

// demo4's calls ask a one-time code: calling demo2 opens the code prompt as the call logic opens it, and
// the code given there is taken on both sides.
TEST_F(ConfSecureInProcess, TheOneTimeCodeGivenInItsPromptIsTakenOnBothSides)
{
    const std::wstring report = StartConfPeer("wait 12031\nanswer\nwait 12110\nawait end\nhangup\n");
    ASSERT_TRUE(PumpUntil([&] { return ReportHas(report, "ready"); }, kLoginMs)) << CPeerChatWorld::ReadText(report);
    std::string why;
    ASSERT_TRUE(LogInLinked(m_client, m_data.Path(), L"demo4", L"Demo-246", &why)) << why;
    IMtcConf* pConf = ConfLogicConf();
    ASSERT_NE(nullptr, pConf);

    TPromptDriver driver = {L"CDynamicDlg", L"EditDynamic", L"BtnDynamicOk", L"LabDynamicErrorTip", {L"135790"}};
    s_pDriver = &driver;
    m_uTimer = SetTimer(nullptr, 0, 100, AnswerPrompt);
    TMtCallAddr addr = {};
    addr.dwType = 1;
    strcpy(addr.achAlias, "8002");
    pConf->MakeCall(&addr, 0, 768);

    EXPECT_TRUE(PumpUntil([&] { return ReportHas(report, "12110 mine=1 peer=1"); }, kLoginMs))
        << CPeerChatWorld::ReadText(report);
    ASSERT_EQ(1u, driver.nNext) << "the code prompt never came";
    EXPECT_EQ(L"", driver.tips[0]) << "the first code prompt showed the error tip";
    EXPECT_NE(0, pConf->IsInP2PConf()) << "the call did not go on after the code";
    EXPECT_EQ(nullptr, FindPrompt(L"CDynamicDlg")) << "the prompt stayed after the right code";
    Signal("end");
    EXPECT_TRUE(PumpUntil([&] { return pConf->IsInP2PConf() == 0; }, kLoginMs));
    // The code reached no log of the middleware's calls.
    for (uint32_t i = 0, count = ZqvSim_GetCallCount(); i < count; ++i)
    {
        char sz[512] = {};
        ZqvSim_GetCall(i, sz, sizeof(sz));
        EXPECT_EQ(nullptr, strstr(sz, "135790")) << sz;
    }
}
