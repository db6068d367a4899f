// The chat pane in a real chat window: which pane reacts, moves between
// hosts, call buttons over the conference states, the send keys, the
// display's merging and trimming, the send refusals and away replies.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "contact/ContactHistroyLogic.h"

namespace {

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
    static const std::wregex stamp(L" \\(\\d{4}-\\d{2}-\\d{2} ");
    return static_cast<int>(std::distance(std::wsregex_iterator(s.begin(), s.end(), stamp), std::wsregex_iterator()));
}

class CFixedConf : public IChatConfQuery
{
public:
    TChatConfState GetChatConfState() override { return m_state; }
    TChatConfState m_state;
};

class CQuietAttention : public IChatAttention
{
public:
    void PlayNotifySound(int) override {}
    void ShowNewMsgNotify(const CUIString&, const TImChatMsg&, bool) override {}
    void ShowWndShakeNotify(const tagTImMemberInfo_Api&) override {}
    void AddContactToLauncher(const tagTImMemberInfo_Api&, const CUIString&) override {}
    void AddGroupToLauncher(const TChatGroupInfo&, const CUIString&) override {}
    bool IsGroupInLauncher(const TChatGroupInfo&) override { return false; }
    void CheckInLauncher(const CUIString&, bool) override {}
    void FlashWindow(HWND) override {}
};

class ChatPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
        if (ITranslator* p = GetLanPtr())
            p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        ASSERT_NE(0, InitVerAde());
        SetChatDlgCombineSource([] { return 1; });
        SetChatAttention(&m_quiet);
        SetChatConfQuery(&m_conf);
    }
    void TearDown() override
    {
        C().CloseAllChat();
        SetChatDlgCombineSource(nullptr);
        SetChatAttention(nullptr);
        SetChatConfQuery(nullptr);
        Pump(30);
    }
    CChatDialogContainer& C() { return CChatDialogContainer::Instance(); }
    CChatDlg* Open(const wchar_t* pszJid)
    {
        C().CreateChat(pszJid);
        return C().FindChatDlg(pszJid);
    }
    CQuietAttention m_quiet;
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
    const wchar_t* pszForeign = L"a@demo.velmora";
    bHandled = false;
    pA->MessageHandler(WM_CHAT_FILE_LIST_EMPTY, reinterpret_cast<WPARAM>(pszForeign), 0, bHandled);
    EXPECT_FALSE(bHandled) << "a pointer not handed out is never read";
    bHandled = false;
    pB->MessageHandler(WM_CHAT_FILE_LIST_EMPTY, reinterpret_cast<WPARAM>(pszId), 0, bHandled);
    EXPECT_FALSE(bHandled) << "another pane's id";
}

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
    EXPECT_EQ(C().FindChatDlgWnd(L"c@demo.velmora")->GetHWND(), pDlg->GetParentHwnd());
}

TEST_F(ChatPane, CallButtonFollowsTheConferenceStateAndPresence)
{
    CChatDlg* pDlg = Open(L"d@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    tagTImMemberInfo_Api tContact = pDlg->GetP2PContact();
    PutUtf8Field(tContact.tAccount.achE164, L"1000002");
    pDlg->SetP2PContact(tContact);
    auto* pCall = pDlg->GetRootContainer()->FindSubControl(L"BtnVideoCall");
    auto* pHang = pDlg->GetRootContainer()->FindSubControl(L"BtnVideoHangUp");
    ASSERT_TRUE(pCall && pHang);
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
        m_conf.m_state = TChatConfState();
        m_conf.m_state.bGKConnected = c.bGK;
        m_conf.m_state.bCalling = c.bCalling;
        m_conf.m_state.strCallPeerAlias = c.pszPeerAlias;
        TContactState tState;
        NewContactState(tState);
        PutUtf8Field(tState.achJid, L"d@demo.velmora");
        tState.dwState = c.dwPeerState;
        pDlg->UpdateOnlineState(tState);
        EXPECT_EQ(c.bCallVisible, pCall->IsVisible()) << c.pszName;
        EXPECT_EQ(c.bCallEnabled, pCall->IsEnabled()) << c.pszName;
        EXPECT_EQ(c.bHangVisible, pHang->IsVisible()) << c.pszName;
    }
    // A conference group shows no call buttons at all.
    TChatGroupInfo tGroup = {};
    PutUtf8Field(tGroup.achRoomId, L"conf-room");
    PutUtf8Field(tGroup.achName, L"Conference");
    tGroup.nRoomType = 2;
    C().CreateMultiChat(&tGroup, 1);
    CChatDlg* pConf = C().FindChatDlg(L"conf-room");
    ASSERT_NE(nullptr, pConf);
    EXPECT_EQ(CHAT_KIND_CONF_GROUP, pConf->GetChatType());
    EXPECT_FALSE(pConf->GetRootContainer()->FindSubControl(L"BtnVideoCall")->IsVisible());
    EXPECT_FALSE(pConf->GetRootContainer()->FindSubControl(L"BtnMenu")->IsVisible());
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
        keys[VK_CONTROL] = c.bCtrl ? 0x80 : 0;
        SetKeyboardState(keys);
        bool bHandled = false;
        pDlg->MessageHandler(WM_KEYDOWN, VK_RETURN, 0, bHandled);
        EXPECT_EQ(c.bSends, bHandled) << c.bByEnter << c.bCtrl;
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
}

TEST_F(ChatPane, MessagesMergeWithinAMinuteOfOneSender)
{
    const uint32_t t0 = 1700000000;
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
        swprintf(jid, 64, L"merge%d@demo.velmora", n++);
        C().RecvP2PMsg(jid, Msg(L"first", t0), 0, 0);
        CChatDlg* pDlg = C().FindChatDlg(jid);
        ASSERT_NE(nullptr, pDlg);
        if (c.bTipBetween)
            pDlg->AppendTipText(L"a tip", 2);
        C().RecvP2PMsg(jid, Msg(L"second", t0 + c.dwSecond), 0, 0);
        EXPECT_EQ(c.nLines, CountSenderLines(pDlg)) << c.pszName;
        EXPECT_EQ(c.bTipBetween ? 3u : 2u, pDlg->GetMessageRanges().size()) << c.pszName;
    }
}

TEST_F(ChatPane, TheTrimKeepsEveryRangeOverItsOwnText)
{
    C().RecvP2PMsg(L"trim@demo.velmora", Msg(L"m0", 1700000000), 0, 0);
    CChatDlg* pDlg = C().FindChatDlg(L"trim@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    for (int i = 1; i < 301; ++i)
        pDlg->AppendP2PChatText(Msg(L"m" + std::to_wstring(i), 1700000000 + i), false, 0);
    const auto& ranges = pDlg->GetMessageRanges();
    ASSERT_EQ(151u, ranges.size()) << "the 301st entry removed the older 150";
    for (size_t k = 0; k < ranges.size(); ++k)
    {
        const std::wstring text =
            pDlg->GetDisplay()->GetTextRange(ranges[k].nStart, ranges[k].nEnd).GetData();
        EXPECT_NE(std::wstring::npos, text.find(L"m" + std::to_wstring(150 + k))) << k;
    }
    // A long text trims too: more than 32,768 characters.
    const std::wstring big(2000, L'x');
    for (int i = 0; i < 20; ++i)
        pDlg->AppendP2PChatText(Msg(big, 1700001000 + i), false, 0);
    EXPECT_LE(pDlg->GetDisplay()->GetTextLength(), 32768 + 2200);
    const TChatDisplayRange last = pDlg->GetMessageRanges().back();
    EXPECT_EQ(pDlg->GetDisplay()->GetTextLength(), last.nEnd);
}

TEST_F(ChatPane, AnOwnMessageDatedEarlierTakesTheCurrentTime)
{
    C().RecvP2PMsg(L"own@demo.velmora", Msg(L"from the peer", 1700000000), 0, 0);
    CChatDlg* pDlg = C().FindChatDlg(L"own@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    pDlg->AppendP2PChatText(Msg(L"mine, clock behind", 1000000000, L"Me"), true, 0);
    const std::wstring s = pDlg->GetDisplay()->GetText().GetData();
    EXPECT_EQ(std::wstring::npos, s.find(L"(2001-")) << "the earlier date is not shown";
    EXPECT_NE(std::wstring::npos, s.find(L"mine, clock behind"));
}

TEST_F(ChatPane, AReceivedMessageMakesOneHistoryEntry)
{
    const size_t nBefore = CContactHistroyLogic::Instance().GetAddedRecords().size();
    C().RecvP2PMsg(L"hist@demo.velmora", Msg(L"counted once", 1700000000), 0, 0);
    const auto& recs = CContactHistroyLogic::Instance().GetAddedRecords();
    ASSERT_EQ(nBefore + 1, recs.size());
    EXPECT_EQ(5, recs.back().nEventKind);
    EXPECT_EQ(1, recs.back().nCallType);
    EXPECT_EQ(9, recs.back().nCallMode);
    EXPECT_STREQ(L"hist@demo.velmora", recs.back().szXmppID);
    EXPECT_STREQ(L"counted once", recs.back().szEventText);
    EXPECT_STREQ(L"--:--:--", recs.back().szLastTime);
}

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
    EXPECT_TRUE(pDlg->CheckSendContent(L"<\\5>", 0)) << "faces are no pictures";
    tState.dwState = 3;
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
    EXPECT_EQ(std::wstring(L"会议中。"), std::wstring(CChatDlg::TranslateAutoReplyText(L"会议中。")))
        << "the conference state has no variant with a full stop";
    EXPECT_EQ(std::wstring(L"gone fishing"), std::wstring(CChatDlg::TranslateAutoReplyText(L"gone fishing")));
}

TEST_F(ChatPane, FixedFieldsAreCutBetweenCharacters)
{
    char field[8];
    PutUtf8Field(field, L"一二三");   // nine bytes: only two characters fit with the terminator
    EXPECT_EQ(std::string("\xE4\xB8\x80\xE4\xBA\x8C"), std::string(field));
    char exact[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ("abcd", FieldUtf8(exact, sizeof(exact))) << "read within the field";
}

// A conversation as the user sees it; VELMORA_CHAT_SHOT_MS keeps it on screen
// for a screenshot.
TEST_F(ChatPane, AWindowShowsTheConversation)
{
    C().RecvP2PMsg(L"demo2@demo.velmora", Msg(L"你好，一号", 1700000000, L"演示二号"), 0, 0);
    C().CreateChat(L"demo2@demo.velmora");
    CChatDlg* pDlg = C().FindChatDlg(L"demo2@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    pDlg->AppendP2PChatText(Msg(L"收到，二号！", 1700000030, L"演示一号"), true, 0);
    pDlg->AppendTipText(L"The far end is offline.", 2);
    pDlg->GetInput()->SetText(L"typing here");
    Open(L"demo3@demo.velmora");
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"demo2@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    pWnd->SelectChat(L"demo2@demo.velmora");
    EXPECT_TRUE(IsWindowVisible(pWnd->GetHWND()));
    wchar_t szMs[16] = {};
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
    Open(L"front@demo.velmora");
    CChatDlg* pGroup = C().FindChatDlg(L"room-1");
    ASSERT_NE(nullptr, pGroup);
    ASSERT_FALSE(pGroup->GetRootContainer()->IsVisible());
    const size_t nEntries = pGroup->GetMessageRanges().size();
    PutUtf8Field(tBody.achRoomId, L"room-1");
    PutUtf8Field(tBody.achSenderJid, L"");
    C().RecvMultiMsg(tBody, 0, 0);
    EXPECT_EQ(0, pGroup->GetUnreadCount());
    EXPECT_EQ(nEntries, pGroup->GetMessageRanges().size());
    PutUtf8Field(tBody.achSenderJid, L"m1@demo.velmora");
    C().RecvMultiMsg(tBody, 0, 0);
    EXPECT_EQ(1, pGroup->GetUnreadCount()) << "a message behind another tab counts";
    EXPECT_EQ(nEntries + 1, pGroup->GetMessageRanges().size());
}
