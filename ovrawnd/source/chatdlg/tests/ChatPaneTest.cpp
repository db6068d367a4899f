// The chat pane in a real chat window: which pane reacts, moves between
// hosts, call buttons over the conference states, the send keys, the
// display's merging and trimming, the send refusals and away replies.
#include <gtest/gtest.h>

#include <algorithm>

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "ScrollBarUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/ChatDlgWnd.h"
#include "chat/Face.h"
#include "chat/FaceContainerDlg.h"
#include "chat/RecentFaceDlg.h"
#include "chat/tests/FaceTestKit.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "chatdlg/tests/QuietChatAttention.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "confdlg/tests/WindowShot.h"
#include "contact/ContactHistroyLogic.h"
#include "IMtcConfig.h"
#include "LabelUI.h"
#include "controls/PictureUI.h"
#include "popup/LangText.h"
#include "StdValArray.h"

namespace {

// Runs the message queue for about dwMs milliseconds. The loop body comes before the test, so even
// 0 empties the queue once, and the unsigned difference stays right when the tick count wraps
// round. The short sleep keeps the wait from taking a whole processor.
void Pump(DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - dwStart < dwMs);
}

// The structure is cleared first, so fields the caller does not set, such as bAutoReply, are zero.
// The time is in seconds since 1970, and the texts are stored as UTF-8 in fields of fixed size.
TImChatMsg Msg(const std::wstring& strText, uint32_t dwTime, const wchar_t* pszSender = L"Peer")
{
    TImChatMsg t;
    memset(&t, 0, sizeof(t));
    t.nSendTime = static_cast<int32_t>(dwTime);
    PutUtf8Field(t.achSenderName, pszSender);
    PutUtf8Field(t.achText, strText);
    return t;
}

// Sender lines carry " (YYYY-" stamps: one per line.
int CountSenderLines(CChatDlg* pDlg)
{
    const std::wstring s = pDlg->GetDisplay()->GetText().GetData();
    // Matches the blank, bracket and date of a line such as "Peer (2023-11-14 22:13:20)". Tip
    // lines carry a stamp as well and so are counted too, which the expected numbers in the tests
    // allow for.
    static const std::wregex stamp(L" \\(\\d{4}-\\d{2}-\\d{2} ");
    return static_cast<int>(std::distance(std::wsregex_iterator(s.begin(), s.end(), stamp), std::wsregex_iterator()));
}

// For events whose mouse point does not matter; it is sent as zero. The wParam is there for events
// that carry a value, such as the error code of filelinkerr.
bool SendEvent(CChatDlg* pDlg, LumoraCore::CControlUI* pFrom, const wchar_t* pszType, WPARAM wParam = 0)
{
    LumoraCore::TNotifyUI msg;
    msg.sType = pszType;
    msg.pSender = pFrom;
    msg.pOrigSender = pFrom;
    msg.dwTimestamp = 0;
    msg.ptMouse = POINT{};
    msg.wParam = wParam;
    msg.lParam = 0;
    return pDlg->Notify(msg);
}

// Puts one format on the clipboard: CF_TEXT if pszNarrow is given, with strWide then ignored,
// otherwise CF_UNICODETEXT. It returns nothing, because a fatal assertion can only stand in a void
// function.
void PutClipboardText(HWND hOwner, const std::wstring& strWide, const char* pszNarrow)
{
    ASSERT_TRUE(OpenClipboard(hOwner));
    EmptyClipboard();
    if (pszNarrow)
    {
        const size_t n = strlen(pszNarrow) + 1;
        // SetClipboardData takes movable global memory and owns it from then on, so the block is
        // unlocked but not freed here.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
        memcpy(GlobalLock(h), pszNarrow, n);
        GlobalUnlock(h);
        SetClipboardData(CF_TEXT, h);
    }
    else
    {
        // The size includes the terminator, which the text formats need: "more" takes (4 + 1) * 2
        // = 10 bytes.
        const size_t cb = (strWide.size() + 1) * sizeof(wchar_t);
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cb);
        memcpy(GlobalLock(h), strWide.c_str(), cb);
        GlobalUnlock(h);
        SetClipboardData(CF_UNICODETEXT, h);
    }
    CloseClipboard();
}

// Changes the key table of this thread only, so no real key press is involved. Ctrl and Shift are
// released first and the listed keys are then marked down by their high bit; an empty list
// therefore serves to let both go again.
void SetKeysDown(std::initializer_list<int> vk)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    for (int k : vk)
        keys[k] = 0x80;
    SetKeyboardState(keys);
}

// The rich edit's object server (pictures, faces, name links, mentions),
// registered for this user in the test prefix for the program's run, as the
// installer registers it.
class CObjectServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        typedef HRESULT(WINAPI * PFN_REGISTER)();
        m_hModule = LoadLibraryW(VELMORA_BIN_DIR L"\\picembed.dll");
        auto pfn = m_hModule ? reinterpret_cast<PFN_REGISTER>(reinterpret_cast<void*>(
                                   GetProcAddress(m_hModule, "DllRegisterServer")))
                             : nullptr;
        // Without the server no picture can be put into a rich edit, so a failure is reported
        // here, once, rather than in the many tests that need it.
        ASSERT_TRUE(pfn && pfn() == S_OK) << "picembed.dll could not be registered";
    }
    void TearDown() override
    {
        typedef HRESULT(WINAPI * PFN_REGISTER)();
        // The library stays loaded from SetUp, so its second export can be looked up here. If the
        // load failed, the pointer stays null and there is nothing to undo.
        auto pfn = m_hModule ? reinterpret_cast<PFN_REGISTER>(reinterpret_cast<void*>(
                                   GetProcAddress(m_hModule, "DllUnregisterServer")))
                             : nullptr;
        if (pfn)
            pfn();
    }

private:
    HMODULE m_hModule = nullptr;
};
// A namespace-scope initializer runs before main, so the environment is known by the time the
// tests start. Google Test takes ownership of the object, which is why nobody deletes it.
const ::testing::Environment* const g_pObjectServer = ::testing::AddGlobalTestEnvironment(new CObjectServerEnvironment);

// Answers each query with a copy of m_state, so a test sets the conference state by writing to
// that member.
class CFixedConf : public IChatConfQuery
{
public:
    TChatConfState GetChatConfState() override { return m_state; }
    TChatConfState m_state;
};

// The chat window fixture with the conference state under the test's control: the panes ask m_conf
// and not a live conference module.
class ChatPane : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        SetChatConfQuery(&m_conf);
    }
    CFixedConf m_conf;
};

}  // namespace

TEST_F(ChatPane, OnlyTheCurrentTabTakesKeysButTheFileMessageFindsItsPane)
{
    CChatDlg* pA = Open(L"a@demo.velmora");
    CChatDlg* pB = Open(L"b@demo.velmora");
    ASSERT_TRUE(pA && pB);
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"a@demo.velmora");
    ASSERT_EQ(pWnd, C().FindChatDlgWnd(L"b@demo.velmora"));
    // Both chats are tabs of one window, as asserted above, so selecting b hides a's root
    // container. That hidden pane is the one the rest of the test sends messages to.
    pWnd->SelectChat(L"b@demo.velmora");
    EXPECT_FALSE(pA->GetRootContainer()->IsVisible());
    EXPECT_TRUE(pB->GetRootContainer()->IsVisible());

    bool bHandled = false;
    pA->MessageHandler(WM_CHAT_VIEW_PIC, 0, 0, bHandled);
    EXPECT_FALSE(bHandled) << "a hidden pane ignores its messages";

    // 0x1489 names its pane; only a text this process registered is read.
    const wchar_t* pszId = CChatDlg::RegisterPostedText(L"a@demo.velmora");
    pA->HideTransferPanel();
    bHandled = false;
    pA->MessageHandler(WM_CHAT_FILE_LIST_EMPTY, reinterpret_cast<WPARAM>(pszId), 0, bHandled);
    EXPECT_TRUE(bHandled) << "the hidden pane takes the message that names it";
    // The characters are the same as in pszId but the address is another, so a refusal shows that
    // the pane goes by the recorded pointer and not by the text.
    const wchar_t* pszForeign = L"a@demo.velmora";
    bHandled = false;
    pA->MessageHandler(WM_CHAT_FILE_LIST_EMPTY, reinterpret_cast<WPARAM>(pszForeign), 0, bHandled);
    EXPECT_FALSE(bHandled) << "a pointer not handed out is never read";
    bHandled = false;
    // Pane b is the visible one, yet being in front does not entitle it to a message that names a.
    pB->MessageHandler(WM_CHAT_FILE_LIST_EMPTY, reinterpret_cast<WPARAM>(pszId), 0, bHandled);
    EXPECT_FALSE(bHandled) << "another pane's id";
}

// Entries shown in a tab opened within the same turn, before its first
// layout, were followed to an end measured without room: shown, each display
// must stand on its last page, not on the empty space past its text.
TEST_F(ChatPane, TabsFilledBeforeTheirFirstLayoutShowTheirLastEntries)
{
    const wchar_t* apszJids[2] = {L"early-a@demo.velmora", L"early-b@demo.velmora"};
    for (const wchar_t* pszJid : apszJids)
    {
        CChatDlg* pDlg = Open(pszJid);
        ASSERT_NE(nullptr, pDlg);
        // Entries 120 seconds apart are too far apart to merge, so each brings its own sender line
        // and the text grows well past one page. The number i % 58 stays within 0 to 57, the range
        // of the built-in faces.
        for (int i = 0; i < 60; ++i)
            pDlg->AppendP2PChatText(
                Msg(L"early " + std::to_wstring(i) + L" <\\" + std::to_wstring(i % 58) + L"> face", 1700000000 + i * 120),
                false, 0);
    }
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(apszJids[0]);
    ASSERT_NE(nullptr, pWnd);
    for (const wchar_t* pszJid : apszJids)
    {
        SCOPED_TRACE(pszJid);
        pWnd->SelectChat(pszJid);
        // The first layout happens with the paint, so an immediate repaint of the window and its
        // children is forced before the scroll position is read.
        RedrawWindow(pWnd->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpWindows(50);
        LumoraCore::CRichEditUI* pDisplay = C().FindChatDlg(pszJid)->GetDisplay();
        const LONG nRange = pDisplay->GetScrollRange().cy;
        // If everything fitted on one page, the range would be 0 and the comparison below would
        // prove nothing.
        ASSERT_GT(nRange, 0) << "the display must scroll for this test";
        // The text services' last position and the bar's range may differ by one.
        EXPECT_NEAR(nRange, pDisplay->GetScrollPos().cy, 1) << "the view stands on the last page, not past it";
    }
    KeepWindowShot(pWnd->GetHWND(), L"chatpane-tab-filled-early");
}

// Asking for a chat that is already open has to bring back the same pane object, with its received
// text, its half-typed input and a host handle that matches the window it now sits in.
TEST_F(ChatPane, AMoveKeepsDisplayInputAndHost)
{
    C().RecvP2PMsg(L"c@demo.velmora", Msg(L"kept across hosts", 1700000000), 0, 0);
    CChatDlg* pDlg = C().FindChatDlg(L"c@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    pDlg->GetInput()->SetText(L"half typed");
    C().CreateChat(L"c@demo.velmora");
    ASSERT_EQ(pDlg, C().FindChatDlg(L"c@demo.velmora"));
    EXPECT_NE(std::wstring::npos, std::wstring(pDlg->GetDisplay()->GetText().GetData()).find(L"kept across hosts"));
    EXPECT_EQ(std::wstring(L"half typed"), pDlg->GetInput()->GetText().GetData());
    // The pane keeps its host's handle for placing menus and pop-ups, so a stale one would send
    // them to the wrong window.
    EXPECT_EQ(C().FindChatDlgWnd(L"c@demo.velmora")->GetHWND(), pDlg->GetParentHwnd());
}

TEST_F(ChatPane, CallButtonFollowsTheConferenceStateAndPresence)
{
    CChatDlg* pDlg = Open(L"d@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    tagTImMemberInfo_Api tContact = pDlg->GetP2PContact();
    // The peer's number is what the current call's alias is compared with, so it must be set for
    // the pane to tell a call to this peer from a call to someone else.
    PutUtf8Field(tContact.tAccount.achE164, L"1000002");
    pDlg->SetP2PContact(tContact);
    auto* pCall = pDlg->GetRootContainer()->FindSubControl(L"BtnVideoCall");
    auto* pHang = pDlg->GetRootContainer()->FindSubControl(L"BtnVideoHangUp");
    ASSERT_TRUE(pCall && pHang);
    // The call button is greyed, not hidden, while a call is impossible; it gives way to the
    // hang-up button only when the call in progress is with this very peer. An offline peer in
    // state 1 can still be called, one in state 4 or 5 cannot.
    struct
    {
        const char* pszName;
        bool bGK;
        bool bCalling;
        const char* pszPeerAlias;
        uint32_t dwPeerState;
        bool bCallVisible, bCallEnabled, bHangVisible;
    } cases[] = {
        {"gatekeeper down", false, false, "", 3, true, false, false},
        {"online peer", true, false, "", 3, true, true, false},
        {"offline peer still callable", true, false, "", 1, true, true, false},
        {"busy peer", true, false, "", 4, true, false, false},
        {"in a conference", true, false, "", 5, true, false, false},
        {"calling this peer", true, true, "1000002", 3, false, false, true},
        {"calling someone else", true, true, "1000099", 3, true, false, false},
    };
    for (const auto& c : cases)
    {
        // Starts from a fresh state, so nothing set by the case before can carry over.
        m_conf.m_state = TChatConfState();
        m_conf.m_state.bGKConnected = c.bGK;
        m_conf.m_state.bCalling = c.bCalling;
        m_conf.m_state.strCallPeerAlias = c.pszPeerAlias;
        TContactState tState;
        NewContactState(tState);
        PutUtf8Field(tState.achJid, L"d@demo.velmora");
        tState.dwState = c.dwPeerState;
        // Changing m_conf alone does not move the buttons; this update makes the pane look at the
        // presence and the conference state together, so it has to come last.
        pDlg->UpdateOnlineState(tState);
        EXPECT_EQ(c.bCallVisible, pCall->IsVisible()) << c.pszName;
        EXPECT_EQ(c.bCallEnabled, pCall->IsEnabled()) << c.pszName;
        EXPECT_EQ(c.bHangVisible, pHang->IsVisible()) << c.pszName;
    }
    // A conference group shows no call buttons at all.
    TChatGroupInfo tGroup = {};
    PutUtf8Field(tGroup.achRoomId, L"conf-room");
    PutUtf8Field(tGroup.achName, L"Conference");
    // Room type 2 becomes a conference group, in which both the call button and the More button
    // are hidden.
    tGroup.nRoomType = 2;
    C().CreateMultiChat(&tGroup, 1);
    CChatDlg* pConf = C().FindChatDlg(L"conf-room");
    ASSERT_NE(nullptr, pConf);
    EXPECT_EQ(CHAT_KIND_CONF_GROUP, pConf->GetChatType());
    EXPECT_FALSE(pConf->GetRootContainer()->FindSubControl(L"BtnVideoCall")->IsVisible());
    EXPECT_FALSE(pConf->GetRootContainer()->FindSubControl(L"BtnMenu")->IsVisible());
}

// The call button asks the conference module itself before it calls: without a gatekeeper the user is
// told why and nothing is dialled; the main window's answer to a hang-up brings the call button back.
TEST_F(ChatPane, ACallRefusedByTheModuleSaysWhyAndAHangUpBringsTheCallButtonBack)
{
    CChatDlg* pDlg = Open(L"e@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    tagTImMemberInfo_Api tContact = pDlg->GetP2PContact();
    // The contact is given a number, so that the missing gatekeeper is what stands in the way of
    // the call.
    PutUtf8Field(tContact.tAccount.achE164, L"1000003");
    pDlg->SetP2PContact(tContact);
    EXPECT_FALSE(pDlg->CanStartCall()) << "this test's middleware has no gatekeeper";
    HWND hTip = pDlg->GetLastCallTip();
    ASSERT_TRUE(hTip && IsWindowVisible(hTip));
    // The tip is owned by the chat window and so stays in front of it.
    EXPECT_EQ(pDlg->GetParentHwnd(), GetWindow(hTip, GW_OWNER));
    PostMessageW(hTip, WM_CLOSE, 0, 0);

    auto* pCall = pDlg->GetRootContainer()->FindSubControl(L"BtnVideoCall");
    auto* pHang = pDlg->GetRootContainer()->FindSubControl(L"BtnVideoHangUp");
    // The buttons are set by hand as they stand during a call, because no real call can be started
    // here.
    pCall->SetVisible(false);
    pHang->SetVisible(true);
    bool bHandled = false;
    // A wParam of 0 means that no call ended and must leave both buttons alone; 1 brings the call
    // button back, enabled, and hides the other.
    pDlg->MessageHandler(WM_CHAT_HANGUP_RESULT, 0, 0, bHandled);
    EXPECT_FALSE(pCall->IsVisible()) << "no call ended: the buttons stay";
    pDlg->MessageHandler(WM_CHAT_HANGUP_RESULT, 1, 0, bHandled);
    EXPECT_TRUE(bHandled);
    EXPECT_TRUE(pCall->IsVisible());
    EXPECT_TRUE(pCall->IsEnabled());
    EXPECT_FALSE(pHang->IsVisible());
}

TEST_F(ChatPane, EnterAndCtrlEnterSendByTheSetting)
{
    CChatDlg* pDlg = Open(L"e@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    // Without an IM link a send shows its refusal and leaves the input.
    struct
    {
        bool bByEnter;
        bool bCtrl;
        bool bSends;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}};
    for (const auto& c : cases)
    {
        pDlg->SetSendByEnter(c.bByEnter);
        EXPECT_EQ(c.bByEnter, pDlg->GetInput()->IsWantReturn());
        pDlg->GetInput()->SetFocus();
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        // The high bit marks a key as down in the thread's key table, which is where the pane's
        // check for Ctrl finds it.
        keys[VK_CONTROL] = c.bCtrl ? 0x80 : 0;
        SetKeyboardState(keys);
        bool bHandled = false;
        pDlg->MessageHandler(WM_KEYDOWN, VK_RETURN, 0, bHandled);
        EXPECT_EQ(c.bSends, bHandled) << c.bByEnter << c.bCtrl;
        // Ctrl is let go after each case; otherwise it would still count as down in the following
        // cases and tests.
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
}

TEST_F(ChatPane, MessagesMergeWithinAMinuteOfOneSender)
{
    const uint32_t t0 = 1700000000;
    // A tip between two messages ends the merge even within the minute. The third case counts 3
    // stamps: the first message's sender line, the tip's own stamp and a new sender line for the
    // second message.
    struct
    {
        const char* pszName;
        uint32_t dwSecond;
        bool bTipBetween;
        int nLines;
    } cases[] = {
        {"30 s apart", 30, false, 1},
        {"61 s apart", 61, false, 2},
        {"a tip between", 30, true, 3},   // the tip line carries its own stamp
    };
    int n = 0;
    for (const auto& c : cases)
    {
        wchar_t jid[64];
        // Each case gets a chat of its own, so no message of an earlier case can be the one merged
        // with.
        swprintf(jid, 64, L"merge%d@demo.velmora", n++);
        C().RecvP2PMsg(jid, Msg(L"first", t0), 0, 0);
        CChatDlg* pDlg = C().FindChatDlg(jid);
        ASSERT_NE(nullptr, pDlg);
        if (c.bTipBetween)
            pDlg->AppendTipText(L"a tip", 2);
        C().RecvP2PMsg(jid, Msg(L"second", t0 + c.dwSecond), 0, 0);
        EXPECT_EQ(c.nLines, CountSenderLines(pDlg)) << c.pszName;
        // Ranges count entries and not sender lines, so two merged messages still make two ranges,
        // and the tip adds a third.
        EXPECT_EQ(c.bTipBetween ? 3u : 2u, pDlg->GetMessageRanges().size()) << c.pszName;
    }
}

TEST_F(ChatPane, TheTrimKeepsEveryRangeOverItsOwnText)
{
    C().RecvP2PMsg(L"trim@demo.velmora", Msg(L"m0", 1700000000), 0, 0);
    CChatDlg* pDlg = C().FindChatDlg(L"trim@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    // Together with m0 this makes 301 entries. The last one sets off the trim, which drops m0 to
    // m149 and leaves 151, so range 0 must now cover m150 and range 150 must cover m300.
    for (int i = 1; i < 301; ++i)
        pDlg->AppendP2PChatText(Msg(L"m" + std::to_wstring(i), 1700000000 + i), false, 0);
    const auto& ranges = pDlg->GetMessageRanges();
    ASSERT_EQ(151u, ranges.size()) << "the 301st entry removed the older 150";
    for (size_t k = 0; k < ranges.size(); ++k)
    {
        // The positions have to be moved down by the length of the text removed; a range that was
        // not moved would show another message's text here.
        const std::wstring text =
            pDlg->GetDisplay()->GetTextRange(ranges[k].nStart, ranges[k].nEnd).GetData();
        EXPECT_NE(std::wstring::npos, text.find(L"m" + std::to_wstring(150 + k))) << k;
    }
    // A long text trims too: more than 32,768 characters.
    const std::wstring big(2000, L'x');
    // Twenty texts of 2,000 characters make 40,000, which is past the limit on length although the
    // number of entries stays below the one that trims.
    for (int i = 0; i < 20; ++i)
        pDlg->AppendP2PChatText(Msg(big, 1700001000 + i), false, 0);
    // The allowance of 2,200 is room for one more entry of 2,000 characters with its sender line.
    EXPECT_LE(pDlg->GetDisplay()->GetTextLength(), 32768 + 2200);
    const TChatDisplayRange last = pDlg->GetMessageRanges().back();
    // The newest range has to end exactly at the end of the text, which shows that the positions
    // were still right after the trims by length.
    EXPECT_EQ(pDlg->GetDisplay()->GetTextLength(), last.nEnd);
}

TEST_F(ChatPane, AnOwnMessageDatedEarlierTakesTheCurrentTime)
{
    C().RecvP2PMsg(L"own@demo.velmora", Msg(L"from the peer", 1700000000), 0, 0);
    CChatDlg* pDlg = C().FindChatDlg(L"own@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    // The third argument marks the message as the user's own. Its time lies in 2001, before the
    // peer's message, so showing it as it is would put an older date below a newer one.
    pDlg->AppendP2PChatText(Msg(L"mine, clock behind", 1000000000, L"Me"), true, 0);
    const std::wstring s = pDlg->GetDisplay()->GetText().GetData();
    EXPECT_EQ(std::wstring::npos, s.find(L"(2001-")) << "the earlier date is not shown";
    EXPECT_NE(std::wstring::npos, s.find(L"mine, clock behind"));
}

TEST_F(ChatPane, AReceivedMessageMakesOneHistoryEntry)
{
    // The history is shared by the whole program and other tests add to it, so only the growth by
    // one is checked.
    const size_t nBefore = CContactHistroyLogic::Instance().GetAddedRecords().size();
    C().RecvP2PMsg(L"hist@demo.velmora", Msg(L"counted once", 1700000000), 0, 0);
    const auto& recs = CContactHistroyLogic::Instance().GetAddedRecords();
    ASSERT_EQ(nBefore + 1, recs.size());
    // The history keeps its records in time order, not in the order they came.
    auto it = std::find_if(recs.begin(), recs.end(), [](const TCallHistoryRecord& r) {
        return wcscmp(r.szXmppID, L"hist@demo.velmora") == 0;
    });
    // The search must have found the record before it is read through the iterator below.
    ASSERT_NE(recs.end(), it);
    EXPECT_EQ(5, it->nEventKind);
    EXPECT_EQ(1, it->nCallType);
    EXPECT_EQ(9, it->nCallMode);
    EXPECT_STREQ(L"counted once", it->szEventText);
    EXPECT_STREQ(L"--:--:--", it->szLastTime);
}

// The check goes from the text to the peer to the number of pictures: an empty text is refused
// with a tip line, a picture needs a peer who can receive it, and three pictures are the most for
// one message.
TEST_F(ChatPane, SendRefusalsLeaveTheInput)
{
    CChatDlg* pDlg = Open(L"f@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    const size_t nBefore = pDlg->GetMessageRanges().size();
    EXPECT_FALSE(pDlg->CheckSendContent(L"", 0)) << "empty";
    EXPECT_EQ(nBefore + 1, pDlg->GetMessageRanges().size()) << "the empty text gets a tip line";
    TContactState tState;
    NewContactState(tState);
    PutUtf8Field(tState.achJid, L"f@demo.velmora");
    tState.dwState = 1;
    pDlg->UpdateOnlineState(tState);
    EXPECT_FALSE(pDlg->CheckSendContent(L"<\\501>", 1)) << "a picture to an offline peer";
    // The second argument is the number of pictures in the text. A face token counts as none, so
    // this text may go to a peer who is offline.
    EXPECT_TRUE(pDlg->CheckSendContent(L"<\\5>", 0)) << "faces are no pictures";
    tState.dwState = 3;
    // The peer is now online, but only at terminal 5, which takes no pictures. Once terminal 0 is
    // online as well, the same kind of message is accepted.
    tState.atTerminal[5].dwState = 3;
    pDlg->UpdateOnlineState(tState);
    EXPECT_FALSE(pDlg->CheckSendContent(L"<\\501>", 1)) << "only on the terminal without pictures";
    tState.atTerminal[0].dwState = 3;
    pDlg->UpdateOnlineState(tState);
    EXPECT_TRUE(pDlg->CheckSendContent(L"<\\501><\\502><\\503>", 3));
    EXPECT_FALSE(pDlg->CheckSendContent(L"<\\501><\\502><\\503><\\504>", 4)) << "four pictures";
}

TEST_F(ChatPane, StoredAwayRepliesSpeakTheCurrentLanguage)
{
    // A stored reply may be a preset saved under another interface language. It is recognised by
    // its whole text and replaced with the current language's wording, so two languages' versions
    // of one preset lead to the same key.
    struct
    {
        const wchar_t* pszStored;
        const wchar_t* pszKey;
    } cases[] = {
        {L"现在不在，有事请留言。", L"STRING_AUTOMSG_TWO"},
        {L"I'm away now. Please leave a message.", L"STRING_AUTOMSG_TWO"},
        {L"ただ今席を外しております、後ほど連絡します", L"STRING_AUTOMSG_ONE"},
        {L"如有急事，请电话联络。", L"STRING_AUTOMSG_THREE"},
        {L"会議中", L"STRING_STATE_CONF"},
        {L"我不在开会，就在去开会的路上", L"STRING_AUTOMSG_FIVE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(GetLanPtr()->GetText(c.pszKey)),
                  std::wstring(CChatDlg::TranslateAutoReplyText(c.pszStored)))
            << c.pszKey;
    // The match is exact down to the punctuation: without the full stop this text is translated in
    // the table above, with it the text comes back unchanged, as does any reply the user wrote.
    EXPECT_EQ(std::wstring(L"会议中。"), std::wstring(CChatDlg::TranslateAutoReplyText(L"会议中。")))
        << "the conference state has no variant with a full stop";
    EXPECT_EQ(std::wstring(L"gone fishing"), std::wstring(CChatDlg::TranslateAutoReplyText(L"gone fishing")));
}

TEST_F(ChatPane, FixedFieldsAreCutBetweenCharacters)
{
    // Each of the three characters takes 3 bytes in UTF-8. Of the 8 bytes one goes to the
    // terminator, leaving 7: two characters use 6, and the third is dropped whole, not cut in its
    // middle.
    char field[8];
    PutUtf8Field(field, L"一二三");   // nine bytes: only two characters fit with the terminator
    EXPECT_EQ(std::string("\xE4\xB8\x80\xE4\xBA\x8C"), std::string(field));
    // The field is full and has no terminator, so the reader must stop at the given size and not
    // look for a zero.
    char exact[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ("abcd", FieldUtf8(exact, sizeof(exact))) << "read within the field";
}

// A conversation as the user sees it; VELMORA_CHAT_SHOT_MS keeps it on screen
// for a screenshot.
TEST_F(ChatPane, AWindowShowsTheConversation)
{
    C().RecvP2PMsg(L"demo2@demo.velmora", Msg(L"你好，一号 <\\1>", 1700000000, L"演示二号"), 0, 0);
    C().CreateChat(L"demo2@demo.velmora");
    CChatDlg* pDlg = C().FindChatDlg(L"demo2@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    pDlg->AppendP2PChatText(Msg(L"收到，二号！", 1700000030, L"演示一号"), true, 0);
    pDlg->AppendTipText(L"The far end is offline.", 2);
    pDlg->GetInput()->SetText(L"typing here");
    // The second chat gives the window another tab, which may come to the front; the first one is
    // therefore selected again below.
    Open(L"demo3@demo.velmora");
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"demo2@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    pWnd->SelectChat(L"demo2@demo.velmora");
    EXPECT_TRUE(IsWindowVisible(pWnd->GetHWND()));
    wchar_t szMs[16] = {};
    // The call returns 0 when the variable is not set, and an ordinary run then goes on without
    // any wait.
    if (GetEnvironmentVariableW(L"VELMORA_CHAT_SHOT_MS", szMs, 16))
        Pump(static_cast<DWORD>(_wtoi(szMs)));
    const std::wstring s = pDlg->GetDisplay()->GetText().GetData();
    EXPECT_LT(s.find(L"你好，一号"), s.find(L"收到，二号！"));
}

TEST_F(ChatPane, GroupMessagesOfUnknownRoomsAndEmptySendersAreDropped)
{
    TImMultiChatMessage tBody;
    memset(&tBody, 0, sizeof(tBody));
    PutUtf8Field(tBody.achRoomId, L"nobody-knows-this-room");
    PutUtf8Field(tBody.achSenderJid, L"m1@demo.velmora");
    const TImChatMsg tMsg = Msg(L"to a room nobody knows", 1700000000);
    // The body of a group message is a whole TImChatMsg copied as bytes, with its size in
    // wContentLen; the room and the sender travel outside it.
    memcpy(tBody.abyContent, &tMsg, sizeof(tMsg));
    tBody.wContentLen = sizeof(tMsg);
    C().RecvMultiMsg(tBody, 0, 0);
    EXPECT_EQ(nullptr, C().FindChatDlg(L"nobody-knows-this-room")) << "no pane for an unknown room";

    // A known group behind another tab: an empty sender is not counted.
    TChatGroupInfo tGroup = {};
    PutUtf8Field(tGroup.achRoomId, L"room-1");
    PutUtf8Field(tGroup.achName, L"Team");
    tGroup.nRoomType = 1;
    C().CreateMultiChat(&tGroup, 1);
    // Opening another chat puts the group's tab behind it, which is needed because the unread
    // count is about messages the user cannot see.
    Open(L"front@demo.velmora");
    CChatDlg* pGroup = C().FindChatDlg(L"room-1");
    ASSERT_NE(nullptr, pGroup);
    ASSERT_FALSE(pGroup->GetRootContainer()->IsVisible());
    // The pane may already hold entries from its opening, so the later checks count from here.
    const size_t nEntries = pGroup->GetMessageRanges().size();
    PutUtf8Field(tBody.achRoomId, L"room-1");
    // The same body is sent twice and only the sender changes, so the empty sender alone explains
    // why the first is dropped and the second counted.
    PutUtf8Field(tBody.achSenderJid, L"");
    C().RecvMultiMsg(tBody, 0, 0);
    EXPECT_EQ(0, pGroup->GetUnreadCount());
    EXPECT_EQ(nEntries, pGroup->GetMessageRanges().size());
    PutUtf8Field(tBody.achSenderJid, L"m1@demo.velmora");
    C().RecvMultiMsg(tBody, 0, 0);
    EXPECT_EQ(1, pGroup->GetUnreadCount()) << "a message behind another tab counts";
    EXPECT_EQ(nEntries + 1, pGroup->GetMessageRanges().size());
}

TEST_F(ChatPane, TheHoverCorridorTellsInsideFromOutside)
{
    // A right triangle whose long side is the line x + y = 100. The point (49, 50) adds up to 99
    // and is inside, (60, 60) to 120 and is outside; points on an edge or a corner, such as (50,
    // 0) and (0, 0), count as inside.
    const POINT a = {0, 0}, b = {100, 0}, c = {0, 100};
    struct
    {
        POINT p;
        bool bInside;
    } cases[] = {{{20, 20}, true}, {{49, 50}, true}, {{50, 0}, true}, {{0, 0}, true},
                 {{60, 60}, false}, {{-1, 50}, false}, {{50, -1}, false}, {{200, 200}, false}};
    for (const auto& t : cases)
        EXPECT_EQ(t.bInside, CChatDlg::IsPointInTriangle(t.p, a, b, c)) << t.p.x << "," << t.p.y;
    // The first four numbers give a line, here the x axis, and the others two points. Both points
    // above it are on the same side, (5, -9) is on the other, and a point on the line matches
    // neither.
    EXPECT_TRUE(CChatDlg::IsSameSide(0, 0, 10, 0, 1, 1, 5, 9));
    EXPECT_FALSE(CChatDlg::IsSameSide(0, 0, 10, 0, 1, 1, 5, -9));
    EXPECT_FALSE(CChatDlg::IsSameSide(0, 0, 10, 0, 3, 0, 5, 9)) << "a point on the line is on neither side";
    EXPECT_EQ(0, CChatDlg::GetLeftTaskbarWidth()) << "no task-bar window here";
}

TEST_F(ChatPane, PasteTakesTextUpToTheInputLimit)
{
    CChatDlg* pDlg = Open(L"paste@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
    struct
    {
        long nHave;
        std::wstring strClip;
        const char* pszNarrow;
        std::wstring strTail;   // what the input ends with afterwards
    } cases[] = {
        {0, L"你好 there", nullptr, L"你好 there"},
        {4090, L"0123456789", nullptr, L"a012345"},
        {4095, L"\U0001F600x", nullptr, L"aa"},          // half a pair never goes in
        {4096, L"more", nullptr, L"aa"},
        {0, L"", "plain bytes", L"plain bytes"},
    };
    for (const auto& c : cases)
    {
        pInput->SetText(std::wstring(static_cast<size_t>(c.nHave), L'a').c_str());
        // The paste goes in at the caret, and the expected endings hold only if that is after the
        // text already there.
        pInput->SetSel(-1, -1);
        PutClipboardText(pDlg->GetParentHwnd(), c.strClip, c.pszNarrow);
        pDlg->SetCurrentEdit(pInput);
        pDlg->PasteToInput();
        const std::wstring s = pInput->GetText().GetData();
        ASSERT_GE(s.size(), c.strTail.size()) << c.nHave;
        EXPECT_EQ(c.strTail, s.substr(s.size() - c.strTail.size())) << c.nHave;
        EXPECT_LE(static_cast<long>(s.size()), 4096) << c.nHave;
    }
    // Boxes raised by the pastes that did not fit are closed before the next part.
    CloseChatTipBoxes();

    // Only into the input: a paste aimed at the display does nothing.
    pInput->SetText(L"");
    PutClipboardText(pDlg->GetParentHwnd(), L"not here", nullptr);
    pDlg->SetCurrentEdit(pDlg->GetDisplay());
    pDlg->PasteToInput();
    EXPECT_EQ(std::wstring(), pInput->GetText().GetData());

    // Keys: Ctrl+V in the input, Shift+Insert with the display focused.
    struct
    {
        bool bDisplayFocused;
        std::initializer_list<int> keys;
        WPARAM vk;
        bool bPastes;
    } keys[] = {{false, {VK_CONTROL}, 'V', true}, {true, {VK_SHIFT}, VK_INSERT, true},
                {false, {}, 'V', false}, {true, {VK_CONTROL}, 'V', false}};
    for (const auto& k : keys)
    {
        pInput->SetText(L"");
        if (k.bDisplayFocused)
            pDlg->GetDisplay()->SetFocus();
        else
            pInput->SetFocus();
        // The clipboard still holds "not here" from the paste at the display, so that text turning
        // up in the input shows that the key was taken as a paste.
        SetKeysDown(k.keys);
        bool bHandled = false;
        pDlg->MessageHandler(WM_KEYDOWN, k.vk, 0, bHandled);
        SetKeysDown({});
        EXPECT_EQ(k.bPastes, std::wstring(L"not here") == pInput->GetText().GetData()) << k.vk << k.bDisplayFocused;
    }
}

TEST_F(ChatPane, TheNewMessageBarShowsWhatCameWhileTheUserReadsOlderMessages)
{
    CChatDlg* pDlg = Open(L"bar@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    // At 100 seconds apart the messages do not merge, so each adds a sender line and 80 of them
    // fill far more than one page.
    for (int i = 0; i < 80; ++i)
        pDlg->AppendP2PChatText(Msg(L"line " + std::to_wstring(i), 1700000000 + i * 100), false, 0);
    Pump(50);
    LumoraCore::CRichEditUI* pDisplay = pDlg->GetDisplay();
    ASSERT_GT(pDisplay->GetScrollRange().cy, 25) << "the display must scroll for this test";
    LumoraCore::CScrollBarUI* pScroll = pDisplay->GetVerticalScrollBar();
    ASSERT_NE(nullptr, pScroll) << "a long history shows a scroll bar";
    EXPECT_TRUE(pScroll->IsVisible());
    EXPECT_GT(pScroll->GetScrollPos(), 0) << "the thumb stands at the end of the history";
    KeepWindowShot(pDlg->GetParentHwnd(), L"chatpane-long-history");
    LumoraCore::CControlUI* pBar = pDlg->GetRootContainer()->FindSubControl(L"ChatMsgTip");
    LumoraCore::CControlUI* pClose = pDlg->GetRootContainer()->FindSubControl(L"Btnclose");
    ASSERT_TRUE(pBar && pClose);
    EXPECT_FALSE(pBar->IsVisible()) << "at the end, nothing is announced";
    EXPECT_TRUE(pDlg->GetNewMsgTips().empty());

    // Scrolling to the top puts the user among old messages. From here on a received message must
    // leave the view alone and be announced in the bar.
    pDisplay->SetScrollPos(SIZE{0, 0});
    pDlg->AppendP2PChatText(Msg(L"first while away", 1700010000, L"Peer"), false, 0);
    pDlg->AppendP2PChatText(Msg(L"second while away", 1700010010, L"Peer"), false, 0);
    EXPECT_EQ(0, pDisplay->GetScrollPos().cy) << "the reader's place is kept";
    // The bar holds one plain item at a time, so the second message takes the place of the first
    // and the text below must be the newer one.
    ASSERT_EQ(1u, pDlg->GetNewMsgTips().size()) << "the newest plain item replaces the one before";
    EXPECT_TRUE(pBar->IsVisible());
    EXPECT_FALSE(pClose->IsVisible());
    LumoraCore::CControlUI* pText = pDlg->GetRootContainer()->FindSubControl(L"msgcontent");
    EXPECT_NE(std::wstring::npos, std::wstring(pText->GetText().GetData()).find(L"second while away"));
    EXPECT_EQ(std::wstring(L"bar@demo.velmora"),
              dynamic_cast<CPictureUI*>(pDlg->GetRootContainer()->FindSubControl(L"headicon"))->GetPicName());

    // Ticks are told apart by sender as well as by id: with the display as sender the same id is
    // refused, and the announcement stays.
    EXPECT_FALSE(PaneTimerTick(pDlg, CHAT_TIMER_NEW_MSG_TIP, pDisplay)) << "another control's tick is not the pane's";
    EXPECT_EQ(1u, pDlg->GetNewMsgTips().size());
    EXPECT_TRUE(PaneTimerTick(pDlg, CHAT_TIMER_NEW_MSG_TIP));
    EXPECT_TRUE(pDlg->GetNewMsgTips().empty()) << "a plain item goes with the bar timer";
    EXPECT_FALSE(pBar->IsVisible());

    pDlg->AppendP2PChatText(Msg(L"third while away", 1700010020, L"Peer"), false, 0);
    EXPECT_TRUE(pBar->IsVisible());
    // The event is passed to the pane directly, so it works although the close button is not shown
    // for a plain item.
    EXPECT_TRUE(SendEvent(pDlg, pClose, L"click"));
    EXPECT_TRUE(pDlg->GetNewMsgTips().empty());
    EXPECT_FALSE(pBar->IsVisible());

    // The user's own message ends the reading of old ones: it is not announced, and the view
    // follows it to the end.
    pDlg->AppendP2PChatText(Msg(L"own reply", 1700010030, L"Me"), true, 0);
    EXPECT_TRUE(pDlg->GetNewMsgTips().empty()) << "own messages are never announced";
    EXPECT_GT(pDisplay->GetScrollPos().cy, 0) << "an own message scrolls to the end";
}

TEST_F(ChatPane, TheHeaderTimerStartsANewSenderLine)
{
    CChatDlg* pDlg = Open(L"merge@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    // The configuration object is shared beyond this test, so the old value is kept and written
    // back at the end.
    const int nOldMerge = pConfig->GetMessageMerge();
    pConfig->SetMessageMerge(1);
    pDlg->AppendP2PChatText(Msg(L"one", 1700000000), false, 0);
    pDlg->AppendP2PChatText(Msg(L"two", 1700000010), false, 0);
    EXPECT_EQ(1, CountSenderLines(pDlg));
    // The third message is only 10 seconds younger than the second and would merge by its time;
    // the tick alone makes it start a new sender line.
    EXPECT_TRUE(PaneTimerTick(pDlg, CHAT_TIMER_MERGE));
    pDlg->AppendP2PChatText(Msg(L"three", 1700000020), false, 0);
    EXPECT_EQ(2, CountSenderLines(pDlg)) << "a minute without messages ends the merge";
    EXPECT_TRUE(PaneTimerTick(pDlg, 9999)) << "an unknown id is taken and ignored";
    pConfig->SetMessageMerge(nOldMerge);
}

TEST_F(ChatPane, TheMergeToggleCountsFromTheNextMessageOfABurst)
{
    // Stands in for the configuration, so the menu's toggle can be followed without changing a
    // stored setting.
    struct CMergeSetting : CConfigStub
    {
        int GetMessageMerge() override { return nMerge; }
        void SetMessageMerge(int n) override { nMerge = n; }
        int nMerge = 1;
    } config;
    SetConfModules(nullptr, nullptr, &config, nullptr);
    // The setting read last is remembered for a short while, so it is dropped here to make the
    // pane ask the new object. The same call at the end keeps this test's value from reaching a
    // later one.
    CChatDlg::ForgetMessageMerge();
    CChatDlg* pDlg = Open(L"toggle@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    pDlg->AppendP2PChatText(Msg(L"one", 1700000000), false, 0);
    pDlg->AppendP2PChatText(Msg(L"two", 1700000001), false, 0);
    EXPECT_EQ(1, CountSenderLines(pDlg));
    // Within the second the display keeps the setting it read, but not across the menu's toggle.
    EXPECT_TRUE(pDlg->OnMenuCommand(L"MenuCancelMsgCombine"));
    EXPECT_EQ(0, config.nMerge);
    // With merging off both messages bring a sender line: one from before plus two makes 3.
    pDlg->AppendP2PChatText(Msg(L"three", 1700000002), false, 0);
    pDlg->AppendP2PChatText(Msg(L"four", 1700000003), false, 0);
    EXPECT_EQ(3, CountSenderLines(pDlg)) << "with merging off each message has its sender line";
    EXPECT_TRUE(pDlg->OnMenuCommand(L"MenuCancelMsgCombine"));
    // The first message after merging is switched on again starts a line of its own, and the
    // second joins it, so the count rises from 3 to 4 and not to 5.
    pDlg->AppendP2PChatText(Msg(L"five", 1700000004), false, 0);
    pDlg->AppendP2PChatText(Msg(L"six", 1700000005), false, 0);
    EXPECT_EQ(4, CountSenderLines(pDlg)) << "merged again after the toggle's own new line";
    SetConfModules(nullptr, nullptr, nullptr, nullptr);
    CChatDlg::ForgetMessageMerge();
}

TEST_F(ChatPane, DontPromptGreysTheAwayReplyLinksAndSwitchesThemOff)
{
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    const int nOldShield = pConfig->GetShieldAutoSendMsgTip();
    pConfig->SetShieldAutoSendMsgTip(0);
    CChatDlg* pDlg = Open(L"away@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    TImChatMsg tAway = Msg(L"I am away", 1700000000);
    // The flag marks the message as an automatic away reply, which the display follows with the
    // link for switching such prompts off.
    tAway.bAutoReply = 1;
    pDlg->AppendP2PChatText(tAway, false, 0);
    const std::wstring strLink = LangText(L"STRING_NO_LONGER_TIP");
    ASSERT_EQ(1u, pDlg->GetAutoReplyLinks().size());
    // A copy, because the event below may change the list of links while the same stretch of text
    // is examined again afterwards.
    const TChatDisplayRange r = pDlg->GetAutoReplyLinks().front();
    LumoraCore::CRichEditUI* pDisplay = pDlg->GetDisplay();
    // A rich edit reports text and format for its selection, so the link's range is selected
    // first; the format structure must carry its size before it is passed.
    pDisplay->SetSel(r.nStart, r.nEnd);
    EXPECT_EQ(strLink, pDisplay->GetSelText().GetData());
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    pDisplay->GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_LINK);

    // The event is what a click on the link raises. It turns the prompt off and takes the link
    // format from the words, while the words stay where they are.
    EXPECT_TRUE(SendEvent(pDlg, pDisplay, L"nolongertip"));
    EXPECT_FALSE(pDlg->IsAutoReplyTipWanted());
    pDisplay->SetSel(r.nStart, r.nEnd);
    EXPECT_EQ(strLink, pDisplay->GetSelText().GetData()) << "the words stay";
    cf = CHARFORMAT2W{};
    cf.cbSize = sizeof(cf);
    pDisplay->GetSelectionCharFormat(cf);
    EXPECT_FALSE(cf.dwEffects & CFE_LINK) << "but no longer as a link";
    EXPECT_EQ(COLORREF(0x808080), cf.crTextColor);
    pConfig->SetShieldAutoSendMsgTip(nOldShield);
}

TEST_F(ChatPane, ABrokenFileLinkSaysWhatIsWrong)
{
    CChatDlg* pDlg = Open(L"links@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    bool bHandled = false;
    pDlg->MessageHandler(WM_CHAT_BROKEN_FILE_LINK, 3, 0, bHandled);
    EXPECT_TRUE(bHandled);
    const std::wstring s = pDlg->GetDisplay()->GetText().GetData();
    EXPECT_NE(std::wstring::npos, s.find(LangText(L"STRING_FILE_LINK_INVALID")));
    // The display's event is not worked off at once: the pane posts a message to its host, so the
    // answer comes after the rich edit's own handling has finished.
    EXPECT_TRUE(SendEvent(pDlg, pDlg->GetDisplay(), L"filelinkerr", 1));
    MSG msg;
    // PM_NOREMOVE only looks, so the message stays queued and is still handled by the pump below.
    EXPECT_TRUE(PeekMessageW(&msg, pDlg->GetParentHwnd(), WM_CHAT_BROKEN_FILE_LINK, WM_CHAT_BROKEN_FILE_LINK,
                             PM_NOREMOVE)) << "the event is posted to the host";
    Pump(30);
    CloseChatTipBoxes();
}

TEST_F(ChatPane, FaceButtonOpensThePickerAboveItAndItsFaceGoesIntoTheInput)
{
    CChatDlg* pDlg = Open(L"picker@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    LumoraCore::CControlUI* pBtn = pDlg->GetPaintManager()->FindControl(L"BtnFace");
    ASSERT_NE(nullptr, pBtn);
    PumpWindows(200);   // the window's layout settles first, as before a user's click
    EXPECT_TRUE(SendEvent(pDlg, pBtn, L"buttondown"));
    CFaceContainerDlg* pPicker = CFaceContainerDlg::Instance();
    ASSERT_TRUE(WaitForChatUi([&] { return IsWindow(pPicker->GetHWND()) && IsWindowVisible(pPicker->GetHWND()); }, 5000));
    EXPECT_EQ(static_cast<IFaceInterface*>(pDlg), pPicker->GetFaceEvent());
    EXPECT_EQ(pDlg->GetParentHwnd(), GetWindow(pPicker->GetHWND(), GW_OWNER)) << "created by the pane, owned by it";
    RECT rcPicker = {};
    GetWindowRect(pPicker->GetHWND(), &rcPicker);
    POINT ptBtn = {pBtn->GetPos().left, pBtn->GetPos().top};
    ClientToScreen(pDlg->GetParentHwnd(), &ptBtn);
    // The place above the button is checked only if the picker fits there on the screen. With the
    // button's top at 500 and a picker 300 high, its bottom has to be at 495.
    if (ptBtn.y - (rcPicker.bottom - rcPicker.top) >= 0)
        EXPECT_EQ(ptBtn.y - 5, rcPicker.bottom) << "its bottom 5 pixels above the button";

    pPicker->LoadFaces();
    // The faces load while messages are being pumped, so the tile can be fetched only after the
    // page reports that it is loaded.
    ASSERT_TRUE(WaitForChatUi([&] { return pPicker->BuiltinPage().IsLoaded(); }, 30000));
    auto* pFaces = dynamic_cast<LumoraCore::CContainerUI*>(pPicker->GetPaintManagerPtr()->FindControl(L"NomalFace"));
    ASSERT_NE(nullptr, pFaces);
    Face* pFace = static_cast<Face*>(pFaces->GetItemAt(7));
    ASSERT_NE(nullptr, pFace);
    LumoraCore::TEventUI event = {};
    event.Type = LumoraCore::EVT_BUTTONDOWN;
    event.pSender = pFace;
    pFace->Event(event);
    ASSERT_TRUE(WaitForChatUi([&] { return !IsWindowVisible(pPicker->GetHWND()); }, 5000));
    // A tile's name is its picture file, and tile 7 carries face number 7, so the picture in the
    // input must come from that same file.
    EXPECT_EQ(std::wstring(pFace->GetName().GetData()), PicObjectPath(pDlg->GetInput(), 7));

    C().CloseAllChat();
    PumpWindows(30);
    // The picker outlives the pane, so it has to drop its pointer to a closed one. This is read
    // before DestroyInstance, while pPicker still points to a live object.
    EXPECT_EQ(nullptr, pPicker->GetFaceEvent()) << "a closed pane is no longer the receiver";
    CFaceContainerDlg::DestroyInstance();
    PumpWindows(30);
}

TEST_F(ChatPane, FaceTokensTypedIntoTheInputBecomeFacesInPlace)
{
    CChatDlg* pDlg = Open(L"typedfaces@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    CFaceContainerDlg* pPicker = CFaceContainerDlg::Instance();
    ASSERT_NE(nullptr, pPicker->Create(nullptr, L"CFaceContainerDlg", 0x80CC0000, 0x88, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT));
    // A token becomes a face only if its number names one: 0 and 57 are the ends of the built-in
    // range, so 58, 99 and 150 stay text, as does 200 without custom faces and a number too large
    // for an int.
    struct TTypedCase
    {
        const wchar_t* pszTyped;
        std::vector<int> faces;
        const wchar_t* pszText;   // what stays text; the edit's text shows a face as one space
    };
    const TTypedCase cases[] = {
        {L"<\\0>", {0}, L" "},
        {L"a<\\58>b<\\150>", {}, L"a<\\58>b<\\150>"},
        {L"<\\200>", {}, L"<\\200>"},   // this user has no custom faces
        {L"<\\3>x<\\3>", {3, 3}, L" x "},
        {L"<\\99><\\5>!", {5}, L"<\\99> !"},
        {L"<\\99999999999>", {}, L"<\\99999999999>"},
    };
    // Typed into the empty input: the faces it then holds, in order.
    auto typeFaces = [&](const std::wstring& strTyped) {
        LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
        pInput->SetText(L"");
        // The text is inserted as one piece and the change event then sent by hand; it is on this
        // event that the pane looks for tokens and replaces them.
        pInput->ReplaceSel(strTyped.c_str(), true);
        SendEvent(pDlg, pInput, L"textchanged");
        LumoraCore::CStdValArray aNumbers(sizeof(int32_t));
        pInput->GetContentText(aNumbers);
        std::vector<int> vecFaces;
        for (int i = 0; i < aNumbers.GetSize(); ++i)
            vecFaces.push_back(*static_cast<const int32_t*>(aNumbers.GetAt(i)));
        return vecFaces;
    };
    for (const TTypedCase& c : cases)
    {
        LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
        EXPECT_EQ(c.faces, typeFaces(c.pszTyped)) << std::wstring(c.pszTyped).size();
        EXPECT_EQ(std::wstring(c.pszText), std::wstring(pInput->GetTextRange(0, pInput->GetTextLength()).GetData()))
            << std::wstring(c.pszTyped).size();
        long nSelStart = 0, nSelEnd = 0;
        pInput->GetSel(nSelStart, nSelEnd);
        // Replacing a token works through the selection, so a token that is looked at and left as
        // text must not stay selected, or the next key would overwrite it.
        EXPECT_EQ(nSelStart, nSelEnd) << "a token that stays text is not left selected: " << c.pszText;
        EXPECT_EQ(pInput->GetTextLength(), nSelEnd) << "the caret ends after what was typed: " << c.pszText;
    }

    // A long paste over several lines, faces among tokens that stay text: the same in place and the
    // lines kept.
    std::wstring strTyped, strText;
    std::vector<int> vecWanted;
    // Each seventh token gets the number 58 + i, from 58 up to 205, and stays text; the others use
    // i % 58 and become faces. A line break follows the tokens 39, 79 and 119, to show that
    // positions stay right across lines.
    for (int i = 0; i < 150; ++i)
    {
        const bool bFace = i % 7 != 0;
        const std::wstring strToken = L"<\\" + std::to_wstring(bFace ? i % 58 : 58 + i) + L">";
        const wchar_t* pszAfter = i % 40 == 39 ? L"\r" : L"w";
        strTyped += strToken + pszAfter;
        // Builds the expected text alongside: a face counts as one space, while a token that names
        // none keeps its characters.
        strText += (bFace ? std::wstring(L" ") : strToken) + pszAfter;
        if (bFace)
            vecWanted.push_back(i % 58);
    }
    EXPECT_EQ(vecWanted, typeFaces(strTyped));
    LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
    EXPECT_EQ(strText, std::wstring(pInput->GetTextRange(0, pInput->GetTextLength()).GetData()));
    long nStart = 0, nEnd = 0;
    pInput->GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, nEnd) << "nothing stays selected";
    EXPECT_EQ(static_cast<long>(strText.size()), nEnd) << "the caret ends after the paste";

    // Pasted between two words of the input: the caret ends after the paste, before the second word.
    pInput->SetText(L"");
    pInput->ReplaceSel(L"left right", true);
    // Position 5 is just after "left ", so "right" stays behind the pasted text.
    pInput->SetSel(5, 5);
    pInput->ReplaceSel(L"x<\\3>\ry<\\58>z<\\4>w ", true);
    SendEvent(pDlg, pInput, L"textchanged");
    EXPECT_EQ(std::wstring(L"left x \ry<\\58>z w right"),
              std::wstring(pInput->GetTextRange(0, pInput->GetTextLength()).GetData()));
    pInput->GetSel(nStart, nEnd);
    // The caret counts what the paste has become: 5 for "left ", then 13 for the x, a face, the
    // line break, the y, the five characters of the token that stayed, the z, a face, the w and a
    // blank.
    EXPECT_EQ(18, nStart);
    EXPECT_EQ(18, nEnd);
    C().CloseAllChat();
    CFaceContainerDlg::DestroyInstance();
    PumpWindows(30);
}

TEST_F(ChatPane, FacesChosenOrTypedJoinTheRecentFacesAndACustomTokenNamesTheUsersFace)
{
    CFaceUserFolder folder;
    CChatDlg* pDlg = Open(L"recentfaces@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    CFaceContainerDlg* pPicker = CFaceContainerDlg::Instance();
    ASSERT_NE(nullptr, pPicker->Create(nullptr, L"CFaceContainerDlg", 0x80CC0000, 0x88, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT));
    pPicker->LoadFaces();
    // The custom page loads on its timer, so the tick is raised here and the test need not wait
    // for it.
    pPicker->CustomPage().OnTimer(CDefineFaceDlg::kLoadTimer);
    CRecentFaceDlg* pRecent = CRecentFaceDlg::Instance();
    ASSERT_NE(nullptr, pRecent->Create(nullptr, L"CRecentFaceDlg", 0x80CC0000, 0x88, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT));
    ASSERT_TRUE(WriteFacePicture(folder.Src(L"mine.png"), 24, 24, RGB(0, 128, 0)));
    // A result of 0 means the picture was taken in. The user now has a first custom face, so the
    // token 200, which stays text in the test above, names a picture.
    ASSERT_EQ(0, pPicker->AddCustomFace(folder.Src(L"mine.png").c_str()));
    // Reads the face numbers from the panel's tiles in the order shown; a panel without its tile
    // container gives an empty list.
    auto recentIds = [pRecent] {
        std::vector<int> ids;
        auto* pTiles = dynamic_cast<LumoraCore::CContainerUI*>(pRecent->GetPaintManagerPtr()->FindControl(L"RecentFace"));
        for (int i = 0; pTiles && i < pTiles->GetCount(); ++i)
            ids.push_back(static_cast<Face*>(pTiles->GetItemAt(i))->GetFaceId());
        return ids;
    };

    pDlg->OnFaceSelected(7, pPicker->GetFacePath(7));
    EXPECT_EQ((std::vector<int>{7}), recentIds());

    LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
    pInput->SetText(L"");
    pInput->ReplaceSel(L"<\\200>", true);
    SendEvent(pDlg, pInput, L"textchanged");
    LumoraCore::CStdValArray aNumbers(sizeof(int32_t));
    pInput->GetContentText(aNumbers);
    ASSERT_EQ(1, aNumbers.GetSize());
    EXPECT_EQ(200, *static_cast<const int32_t*>(aNumbers.GetAt(0))) << "the user has a first custom face";
    // The typed face is added after the chosen one, so both ways of entering a face lead to the
    // same list.
    EXPECT_EQ((std::vector<int>{7, 200}), recentIds());
    // The file keeps the path relative to the user's data folder, so the folder is put in front
    // before it is compared with the picker's full path. Face1 is the second entry, the custom
    // face.
    EXPECT_EQ(static_cast<const wchar_t*>(pPicker->GetFacePath(200)),
              ReadIniValue(folder.RecentIni(), L"RecentFacePath", L"Face1").insert(0, folder.Data()))
        << "the recent faces keep the custom face's own file";

    C().CloseAllChat();
    CRecentFaceDlg::DestroyInstance();
    // Both panels are shared instances, so they are destroyed after the chats are closed, and the
    // next test starts without them.
    CFaceContainerDlg::DestroyInstance();
    PumpWindows(30);
}

TEST_F(ChatPane, FaceTokensShowTheProgramsFacePictures)
{
    CChatDlg* pDlg = Open(L"faces@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    pDlg->AppendP2PChatText(Msg(L"hi <\\12> and <\\0>, not <\\58>", 1700000000), false, 0);
    LumoraCore::CStdValArray aNumbers(sizeof(int32_t));
    // The call returns the text with faces written as tokens again and fills the array with the
    // numbers of the pictures it found, so a token that stayed text is in the string but not in
    // the array.
    const std::wstring strContent = pDlg->GetDisplay()->GetContentText(aNumbers).GetData();
    std::vector<int> vecShown;
    for (int i = 0; i < aNumbers.GetSize(); ++i)
        vecShown.push_back(*static_cast<const int32_t*>(aNumbers.GetAt(i)));
    // The order is that of the message, 12 before 0, and 58 is missing because the built-in faces
    // end at 57.
    EXPECT_EQ((std::vector<int>{12, 0}), vecShown) << "each face of the program folder is a picture";
    EXPECT_NE(std::wstring::npos, strContent.find(L"<\\58>")) << "58 names no face and stays text";
}
