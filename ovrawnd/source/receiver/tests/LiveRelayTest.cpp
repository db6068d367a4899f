// The live receiver's routes and the live-room row, and the whiteboard relay window in and out of a conference.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecverTestKit.h"
#include "conference/ConfCtrlLogic.h"
#include "live/LiveModule.h"
#include "live/LiveRoomInfo.h"
#include "live/tests/FakeLive.h"
#include "receiver/LiveMsgRecver.h"
#include "receiver/RecverInstance.h"
#include "video/LiveState.h"
#include "whiteboard/HandleWbMsgWnd.h"

namespace {

// Each test gets its own CMainLogic, published through g_pMainLogic, with a fake window as its
// main window. What the receiver relays is observed on that window.
class LiveRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recvkit::UseEnglishTexts();
        m_hMain = recvkit::MakeFakeWindow(L"LiveRelayMain");
        m_logic.SetMainWnd(m_hMain);
        g_pMainLogic = &m_logic;
        recvkit::Seen().clear();
        TakeStandInCalls();
    }
    void TearDown() override
    {
        // m_logic dies with the fixture right after this, so the global pointer must not outlast
        // it.
        g_pMainLogic = nullptr;
        DestroyWindow(m_hMain);
    }
    CMainLogic m_logic;
    HWND m_hMain = nullptr;
};

// The relay window asks for the conference state through a plain function pointer, so the state
// has to live in a global. A test that sets it must set it back to false for the tests that
// follow.
bool g_bLiveTestInConf = false;
bool LiveTestInConf() { return g_bLiveTestInConf; }
std::vector<std::wstring>& WbTips()
{
    static std::vector<std::wstring> s_tips;
    return s_tips;
}
void NoteWbTip(const wchar_t* psz) { WbTips().push_back(psz); }

}  // namespace

TEST_F(LiveRelayTest, LiveNotificationsReachTheMainWindowUnderTheirIds)
{
    HWND hRecver = CLiveMsgRecver::Instance()->Create(nullptr, L"CLiveMsgRecver", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
    ASSERT_NE(nullptr, hRecver);
    // The lists' answers rebuild the rooms from the live module first.
    CFakeLive live;
    // The module is registered by address and lives on this stack frame, so it is taken out again
    // before the test returns.
    SetLiveModule(&live);
    // The first three ids arrive unchanged and the other five under a new id, such as 12123 as
    // 5203. The parameter is passed on for 12118, 12120 and 12126, but 12122 loses it: 5 goes in
    // and 0 comes out.
    const struct
    {
        UINT uId;
        WPARAM wParam;
        UINT uSeen;        // what the main window got
        WPARAM wSeen;
        bool bPosted;
    } cases[] = {
        {12118, 3, 12118, 3, false}, {12120, 4, 12120, 4, false}, {12122, 5, 12122, 0, false},
        {12123, 0, 5203, 0, false},  {12124, 0, 5283, 0, false},  {12125, 0, 5294, 0, true},
        {12126, 6, 5295, 6, true},   {12127, 0, 5297, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.uId);
        recvkit::Seen().clear();
        SendMessageW(hRecver, c.uId, c.wParam, 0);
        // A message that was sent has reached the main window by the time SendMessageW returns.
        // The two posted ones, 12125 and 12126, are still in the queue then and have to be drained
        // first.
        std::vector<recvkit::TSeen> got = c.bPosted ? recvkit::DrainPosted(m_hMain) : recvkit::Seen();
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(c.uSeen, got[0].uMsg);
        EXPECT_EQ(c.wSeen, got[0].wParam);
    }
    SetLiveModule(nullptr);
    CLiveMsgRecver::DestroyInstance();
}

TEST_F(LiveRelayTest, TheReceiverOwnsTheWatchingAndPlayingStates)
{
    // Getting the instance is enough to set both state pointers; no receiver window is created in
    // this test.
    CLiveMsgRecver::Instance();
    ASSERT_NE(nullptr, g_pLiveState);
    ASSERT_NE(nullptr, g_pVodPlayState);
    CLiveState::SetWatching(true);
    CVodPlayState::SetPlaying(true);
    EXPECT_TRUE(CLiveState::IsWatching());
    EXPECT_TRUE(CVodPlayState::IsPlaying());
    CLiveMsgRecver::DestroyInstance();
    EXPECT_EQ(nullptr, g_pLiveState);
    EXPECT_EQ(nullptr, g_pVodPlayState);
    CLiveMsgRecver::Instance();
    EXPECT_FALSE(CLiveState::IsWatching()) << "a new receiver starts with states of its own";
    EXPECT_FALSE(CVodPlayState::IsPlaying());
    CLiveMsgRecver::DestroyInstance();
}

// A suffix goes only when the dash is the last character but one and something stands before it.
// "A-1" becomes "A", "-1" stays because nothing would be left, "A-12" stays because two characters
// follow the dash, and "A-1-2" loses only its last part.
TEST_F(LiveRelayTest, LiveRoomTitlesLoseAOneCharacterStreamSuffix)
{
    const struct
    {
        const char* pszTitle;
        const wchar_t* pszShown;
    } cases[] = {{"A-1", L"A"}, {"AB", L"AB"}, {"-1", L"-1"}, {"A-12", L"A-12"}, {"Hall-2", L"Hall"},
                 {"A-1-2", L"A-1"}, {"", L""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszTitle);
        TLiveRoomInfo t = {};
        t.nRoomNo = 4;
        t.nState = 1;
        strcpy(t.achName, c.pszTitle);
        strcpy(t.achPath, "/vrs/live/4.json");
        CLiveRoomInfo row(t, L"127.0.0.1:8080");
        EXPECT_EQ(std::wstring(c.pszShown), std::wstring(row.GetTitle()));
        EXPECT_EQ(L"4", std::wstring(row.GetKey()));
        EXPECT_EQ(4, row.GetRoomNo());
        EXPECT_EQ(1, row.GetState());
        EXPECT_EQ(L"/vrs/live/4.json", std::wstring(row.GetPath()));
        EXPECT_EQ(L"127.0.0.1:8080", std::wstring(row.GetVrsAddr()));
        TLiveRoomInfo tBack = {};
        row.GetRecord(tBack);
        // The record must come back byte for byte, so the cut may touch only the shown title:
        // "A-1" is shown as "A" but is still "A-1" in the record.
        EXPECT_EQ(0, memcmp(&t, &tBack, sizeof(t)));
    }
    TLiveRoomInfo t = {};
    // A zeroed record has state 0, and that state reads as living, wrapped in the font markup of
    // the list.
    EXPECT_EQ(L"<f 2>" + recvkit::English(L"STRING_LIVING") + L"</f>", std::wstring(CLiveRoomInfo(t, L"").GetStateText()));
}

namespace {
// One procedure serves both spy windows, and the "wb" property tells them apart in the log. The
// wParam is logged too, so a test sees what was sent as well as who got it.
LRESULT CALLBACK WbSpyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CONFCTRL_NOTIFY)
    {
        NoteStandInCall((std::string(GetPropW(hWnd, L"wb") ? "wb:" : "member:") + std::to_string(wParam)).c_str());
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND MakeWbSpy(bool bWb, DWORD dwStyle = WS_POPUP)
{
    HWND h = recvkit::MakeWindowOf(L"WbRelaySpyWnd", WbSpyProc, dwStyle);
    if (bWb)
        SetPropW(h, L"wb", reinterpret_cast<HANDLE>(1));
    return h;
}
}  // namespace

TEST_F(LiveRelayTest, WhiteboardNotificationsRefreshTheConferenceWindowsOnlyInAConference)
{
    HWND hWb = MakeWbSpy(true), hMember = MakeWbSpy(false);
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    pCtrl->SetSlot(SLOT_WB_NOTIFY, hWb);
    pCtrl->SetNotifyWnd(hMember);
    CHandleWbMsgWnd::SetInConfSource(&LiveTestInConf);
    CHandleWbMsgWnd::SetTipSink(&NoteWbTip);
    HWND hRelay = CHandleWbMsgWnd::Instance()->Create(nullptr, L"CHandleWbMsgWnd", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
    ASSERT_NE(nullptr, hRelay);
    const std::string kWb = "wb:" + std::to_string(CONFCTRL_MEMBERS_CHANGED), kMember = "member:0";
    // Calls are compared in order, the whiteboard before the member window. 9219 makes no call but
    // shows a tip, 9216 and 9230 lie just outside the handled ids, and 9229 is tested on its own
    // below.
    const struct
    {
        UINT uId;
        std::vector<std::string> calls;
    } cases[] = {
        {9217, {kWb, kMember}}, {9218, {kMember}}, {9219, {}},          {9220, {kWb}}, {9221, {kWb}},
        {9222, {kWb}},          {9223, {}},        {9224, {kWb}},       {9225, {kWb}}, {9226, {kWb, kMember}},
        {9227, {kWb, kMember}}, {9228, {kWb, kMember}}, {9216, {}}, {9230, {}},
    };
    for (bool bInConf : {false, true})
    {
        g_bLiveTestInConf = bInConf;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.uId << (bInConf ? " in a conference" : " outside"));
            WbTips().clear();
            SendMessageW(hRelay, c.uId, 0, 0);
            // Taking the calls also empties the log, so each case is compared with its own calls
            // only.
            EXPECT_EQ(bInConf ? c.calls : std::vector<std::string>(), TakeStandInCalls());
            if (bInConf && c.uId == 9219)
                EXPECT_EQ(std::vector<std::wstring>{recvkit::English(L"STRING_WB_JOIN_CONF_FAIL")}, WbTips());
            else
                EXPECT_TRUE(WbTips().empty()) << "no box outside a conference";
        }
    }
    // A window that has gone gets nothing.
    DestroyWindow(hWb);
    // The flag is still true from the last round of the loop and the slot still holds the old
    // handle. The silence therefore comes from the missing window and not from the conference
    // check.
    SendMessageW(hRelay, 9220, 0, 0);
    EXPECT_TRUE(TakeStandInCalls().empty());

    // The member management: only raised when the control dialog is visible, else opened; the hook answers 1.
    g_bLiveTestInConf = true;
    EXPECT_EQ(1, SendMessageW(hRelay, 9229, 0, 0));
    HWND hOpened = pCtrl->GetSlot(SLOT_CTRL_DLG);
    wchar_t szClass[32] = {};
    // Without an opened dialog szClass stays empty, and the comparison fails instead of the test
    // working on a null window.
    if (hOpened)
        GetClassNameW(hOpened, szClass, 32);
    EXPECT_EQ(std::wstring(L"CConfCtrlDlg"), szClass) << "the member dialog opens";
    if (hOpened && IsWindow(hOpened))
        DestroyWindow(hOpened);
    // The test has not emptied the slot itself, so destroying the dialog must have done it.
    EXPECT_EQ(nullptr, pCtrl->GetSlot(SLOT_CTRL_DLG));
    // A visible spy takes the dialog's place in the slot. Had it been sent a refresh, it would
    // have logged a "member:" call.
    HWND hDlg = MakeWbSpy(false, WS_POPUP | WS_VISIBLE);
    pCtrl->SetSlot(SLOT_CTRL_DLG, hDlg);
    EXPECT_EQ(1, SendMessageW(hRelay, 9229, 0, 0));
    EXPECT_TRUE(TakeStandInCalls().empty()) << "the visible dialog is only brought forward";
    g_bLiveTestInConf = false;
    EXPECT_EQ(0, SendMessageW(hRelay, 9229, 0, 0)) << "outside a conference the base class answers";

    // The control logic is reached through Instance and is not destroyed here, so its slots are
    // emptied before the windows they name are destroyed.
    pCtrl->SetSlot(SLOT_CTRL_DLG, nullptr);
    pCtrl->SetSlot(SLOT_WB_NOTIFY, nullptr);
    pCtrl->SetNotifyWnd(nullptr);
    CHandleWbMsgWnd::DestroyInstance();
    CHandleWbMsgWnd::SetInConfSource(nullptr);
    CHandleWbMsgWnd::SetTipSink(nullptr);
    DestroyWindow(hMember);
    DestroyWindow(hDlg);
}
