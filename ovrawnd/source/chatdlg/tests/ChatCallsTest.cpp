// Calls, window shakes and typing notices from a chat pane, over stand-in
// conference, chat, contact and configuration modules.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "LabelUI.h"
#include "RichEditUI.h"
#include "chat/ChatDlgWnd.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "chatgroup/tests/WindowShot.h"
#include "conference/tests/ConfTestKit.h"
#include "mainframe/MtcSeam.h"

namespace {

// Holds the conference state a test wants the pane to see. Tests write m_state directly, and the
// next query returns a copy of it.
class CCallConf : public IChatConfQuery
{
public:
    TChatConfState GetChatConfState() override { return m_state; }
    TChatConfState m_state;
};

class CCreateConf : public conftest::CFakeConf
{
public:
    uint32_t NewCreateConf(TCreateConfParam* p, int nCallType, int bDefaults) override
    {
        // The parameter block belongs to the caller, so it is copied for later checks. m_pLast is
        // null until a conference is created, and tests use that null to show that none was.
        m_pLast.reset(new TCreateConfParam(*p));
        m_nCallType = nCallType;
        m_bDefaults = bDefaults;
        // Added to the call log by hand so that WasCalled("NewCreateConf") can find this override.
        calls.push_back("NewCreateConf");
        return 0;
    }
    std::unique_ptr<TCreateConfParam> m_pLast;
    int m_nCallType = -1;
    int m_bDefaults = -1;
};

// What the pane sends the peer: shakes and typing notices as their 76-byte records.
class CRecordingChat : public CChatStub
{
public:
    int SendCharStateNotify(const void* p) override
    {
        // The interface passes an untyped pointer; the record is copied out because it may not
        // outlive the call.
        m_vecTyping.push_back(*static_cast<const TImCharState*>(p));
        return 0;
    }
    int SendShakeWindowCmd(const void* p) override
    {
        m_vecShakes.push_back(*static_cast<const TImCharState*>(p));
        return 0;
    }
    std::vector<TImCharState> m_vecTyping;
    std::vector<TImCharState> m_vecShakes;
};

// What the contact fake knows of one member. The tests fill it by position as type, number and
// state, so the field order must stay.
struct TFakeMember
{
    uint32_t dwType;
    const wchar_t* pszE164;
    uint32_t dwState;
};

class CMemberContacts : public CContactStub
{
public:
    // Looks the key up in m_map. An unknown key returns 0 and leaves *p untouched; a known one
    // returns 1 with the fields not set here zeroed.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* p) override
    {
        auto it = m_map.find(pszKey);
        if (it == m_map.end())
            return 0;
        memset(p, 0, sizeof(*p));
        PutUtf8Field(p->achJid, FromUtf8(pszKey));
        p->dwContactType = it->second.dwType;
        PutUtf8Field(p->tAccount.achE164, it->second.pszE164);
        return 1;
    }
    // Succeeds for an unknown jid too, reporting state 0. No other field of the record is written,
    // so the rest stays as the caller prepared it.
    int GetContactState(const char* pszJid, TContactState* pt, uint8_t) override
    {
        auto it = m_map.find(pszJid);
        pt->dwState = it == m_map.end() ? 0 : it->second.dwState;
        return 1;
    }
    std::map<std::string, TFakeMember> m_map;
};

class CTypingConfig : public CConfigStub
{
public:
    int GetInputStatusNotify() override { return m_bNotify; }
    int GetEnableStrongAuth(int* pn) override
    {
        *pn = 0;
        return 1;
    }
    int m_bNotify = 1;
};

class CImSeam : public IMtcSeam
{
public:
    bool IsImConnected() override { return m_bIm; }
    bool m_bIm = true;
};

// The pane's clock while a test runs. It moves when a test changes it, and SetUp does not reset
// it, so a test that depends on time sets its own start.
DWORD g_dwCallNow = 0;
DWORD CallFakeNow() { return g_dwCallNow; }
// The button the fake question box reports. SetUp resets the count of questions but not this
// answer, so a test that changes it has to put IDOK back.
UINT g_uCallAnswer = IDOK;
int g_nCallAsked = 0;
UINT CallAnswer(const wchar_t*, const wchar_t*, HWND)
{
    ++g_nCallAsked;
    return g_uCallAnswer;
}

std::wstring Field(const char* psz) { return FromUtf8(psz); }

class ChatCalls : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the fakes would be installed over a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // Connected by default, because an unconnected state is the first thing the call check
        // refuses.
        m_conf.m_state.bGKConnected = true;
        SetChatConfQuery(&m_conf);
        SetConfModules(&m_module, &m_contacts, &m_config, &m_chat);
        m_pPrevSeam = SetMtcSeam(&m_seam);
        CChatDlg::SetTickSource(CallFakeNow);
        CChatDlg::SetAskBox(CallAnswer);
        g_nCallAsked = 0;
        // Created after SetConfModules, so the fakes are already in place when the logic object is
        // built.
        CConfLogic::Instance();
    }
    void TearDown() override
    {
        // Tip boxes and chat windows go first, while the fakes they may still ask are installed.
        // The logic object follows, and the module pointers are cleared after it. The earlier seam
        // and the default clock and question box come back last.
        CloseChatTipBoxes();
        CChatWindowFixture::TearDown();
        CConfLogic::DestroyInstance();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        SetMtcSeam(m_pPrevSeam);
        CChatDlg::SetTickSource(nullptr);
        CChatDlg::SetAskBox(nullptr);
    }
    // Opens a one-to-one pane whose peer has the given number, name and state. The first device is
    // given state 3, which lets a shake through. Returns null when the pane did not open.
    CChatDlg* OpenPeer(const wchar_t* pszJid, const wchar_t* pszE164, uint32_t dwState, const wchar_t* pszName = L"Peer")
    {
        CChatDlg* p = Open(pszJid);
        if (!p)
            return nullptr;
        // Works on a copy of the contact: the changes reach the pane through SetP2PContact below.
        tagTImMemberInfo_Api tContact = p->GetP2PContact();
        PutUtf8Field(tContact.tAccount.achE164, pszE164);
        PutUtf8Field(tContact.tAccount.achName, pszName);
        p->SetP2PContact(tContact);
        SetPeerState(p, pszJid, dwState, 3);
        return p;
    }
    // Feeds the pane a state record as if the server had reported it. dwState is the peer's
    // overall state and dwFirstDevice that of the first terminal; the shake test varies the two
    // separately.
    static void SetPeerState(CChatDlg* p, const wchar_t* pszJid, uint32_t dwState, uint32_t dwFirstDevice)
    {
        TContactState tState;
        NewContactState(tState);
        PutUtf8Field(tState.achJid, pszJid);
        tState.dwState = dwState;
        tState.atTerminal[0].dwState = dwFirstDevice;
        p->UpdateOnlineState(tState);
    }
    // Opens a group pane with the given members. Each goes into the room's list and into the
    // contact fake under the same jid, because the room entry carries no number, type or state.
    CChatDlg* OpenGroup(const wchar_t* pszRoom, const std::vector<std::pair<const char*, TFakeMember>>& members)
    {
        TChatGroupInfo tGroup = {};
        PutUtf8Field(tGroup.achRoomId, pszRoom);
        PutUtf8Field(tGroup.achName, L"Team");
        tGroup.nRoomType = 1;
        C().CreateMultiChat(&tGroup, 1);
        CChatDlg* p = C().FindChatDlg(pszRoom);
        if (!p)
            return nullptr;
        p->SetChatType(CHAT_KIND_TEMP_GROUP);
        std::vector<TChatRoomMember> vec;
        for (const auto& m : members)
        {
            TChatRoomMember t = {};
            PutUtf8Field(t.achJid, FromUtf8(m.first));
            PutUtf8Field(t.achRoomId, pszRoom);
            vec.push_back(t);
            m_contacts.m_map[m.first] = m.second;
        }
        p->SetMultiChatMembers(vec);
        return p;
    }
    // The text of the pane's tip label with its markup; a missing label reads as empty.
    static std::wstring InfoTip(CChatDlg* p)
    {
        auto* pLabel = static_cast<LumoraCore::CLabelUI*>(p->GetRootContainer()->FindSubControl(L"InfoTip"));
        return pLabel ? pLabel->GetText().GetData() : std::wstring();
    }
    // True when the two buttons have fully swapped: hang-up visible and video call hidden. Both
    // must exist in the layout, as neither lookup is checked for null.
    static bool HangUpShown(CChatDlg* p)
    {
        return p->GetRootContainer()->FindSubControl(L"BtnVideoHangUp")->IsVisible() &&
               !p->GetRootContainer()->FindSubControl(L"BtnVideoCall")->IsVisible();
    }
    static std::wstring DisplayText(CChatDlg* p) { return p->GetDisplay()->GetText().GetData(); }
    // Counts occurrences, overlapping ones included, since the search resumes one character after
    // each hit: "aa" is found twice in "aaa".
    static size_t Count(const std::wstring& s, const std::wstring& part)
    {
        size_t n = 0;
        for (size_t at = s.find(part); at != std::wstring::npos; at = s.find(part, at + 1))
            ++n;
        return n;
    }

    CCallConf m_conf;
    CCreateConf m_module;
    CMemberContacts m_contacts;
    CTypingConfig m_config;
    CRecordingChat m_chat;
    CImSeam m_seam;
    IMtcSeam* m_pPrevSeam = nullptr;
};

}  // namespace

TEST_F(ChatCalls, ThePeersNumberDecidesWhetherTheCallIsPlaced)
{
    // The two long numbers sit on either side of the length limit: 16 digits are placed, 17 are
    // refused. "1234#" shows that a hash sign is accepted where a hyphen is not.
    struct
    {
        const wchar_t* pszE164;
        bool bPlaced;
    } cases[] = {
        {L"1234#", true},
        {L"1234567890123456", true},
        {L"12-34", false},
        {L"", false},
        {L"12345678901234567", false},
    };
    const std::wstring strInvalid = LangText(L"STRING_PEER_DATA_WRONG_FOR_INVALID_E164");
    for (const auto& c : cases)
    {
        const std::string strName = CCreateConf::Utf8Of(c.pszE164);
        CChatDlg* p = OpenPeer(L"num@demo.velmora", c.pszE164, 3);
        ASSERT_NE(nullptr, p);
        m_module.calls.clear();
        // A new logic object for each case, so that nothing kept from a call placed in the case
        // before can decide this one.
        CConfLogic::DestroyInstance();
        CConfLogic::Instance();
        p->StartCall(1);
        EXPECT_EQ(c.bPlaced, m_module.WasCalled("MakeCall")) << strName;
        // Checks both directions: the invalid-number tip must be there when the call is refused
        // and absent when it is placed.
        EXPECT_EQ(!c.bPlaced, std::wstring(static_cast<const wchar_t*>(p->GetLastCallTipText())) == strInvalid) << strName;
        if (c.bPlaced)
        {
            EXPECT_EQ(strName, std::string(m_module.tLastAddr.achAlias));
            EXPECT_TRUE(HangUpShown(p)) << strName;
        }
        // The cases share one jid, so this pane has to be gone before the next case opens its own.
        C().CloseAllChat();
        PumpWindows(20);
    }
}

TEST_F(ChatCalls, TheCallingTipShowsTheCallKindAndTheNameAsText)
{
    CChatDlg* p = OpenPeer(L"tip@demo.velmora", L"1000007", 3, L"<b>Zed</b>");
    ASSERT_NE(nullptr, p);
    m_conf.m_state.bAudioCall = true;
    p->ShowCallingTip(p->GetP2PContact());
    std::wstring s = InfoTip(p);
    // Position 0 means the tip starts with the icon markup, not merely contains it.
    EXPECT_EQ(0u, s.find(L"<i res='IDB_CHATDLG_AUDIO_CALL_ICON' restype='png'><x 7><f 0>")) << s;
    EXPECT_NE(std::wstring::npos, s.find(std::wstring(LangText(L"STRING_CALLING")) + L"{<}b{>}Zed{<}/b{>}<f>"))
        << "the name's brackets are escaped, not read as markup: " << s;
    cgkit::SaveShot(p->GetParentHwnd(), L"pane_calling_tip");
    // The same pane and contact again with the audio flag off, so the changed icon can come from
    // the flag alone.
    m_conf.m_state.bAudioCall = false;
    p->ShowCallingTip(p->GetP2PContact());
    EXPECT_EQ(0u, InfoTip(p).find(L"<i res='IDB_CHATDLG_VIDEO_CALL_ICON'"));
}

TEST_F(ChatCalls, TheCallCheckRefusesInOrder)
{
    CChatDlg* p = OpenPeer(L"chk@demo.velmora", L"1000008", 3, L"Kim");
    ASSERT_NE(nullptr, p);
    // Neighbouring rows overlap on purpose. The first row breaks several conditions at once, and
    // the next ones lift them one by one, so each expected text shows which check comes first.
    // With a conference running and the peer in state 5, for example, the conference text wins,
    // and bChairman decides which one. State 4 is refused without a conference; state 3 passes.
    struct
    {
        bool bGK, bCalling, bWait, bInConf, bChair;
        uint32_t dwPeer;
        const wchar_t* pszKey;
    } cases[] = {
        {false, true, true, true, false, 5, L"STRING_CONF_UNAVAILABLE_RETRY_LATER"},
        {true, true, true, true, false, 5, L"STRING_RETRAY_AFTER_CANCEL_CALLING"},
        {true, false, true, true, false, 5, L"STRING_RETRAY_AFTER_CANCEL_CALLED"},
        {true, false, false, true, false, 5, L"STRING_CANNOT_CALL_IN_CONF"},
        {true, false, false, true, true, 5, L"STRING_CANNOT_CALL_FOR_IN_CONF"},
        {true, false, false, false, false, 4, L"STRING_CANNOT_CALL_FOR_IN_UNCALLED"},
        {true, false, false, false, false, 3, nullptr},
    };
    for (const auto& c : cases)
    {
        // Starts from a default state so that no flag of the previous row remains.
        m_conf.m_state = TChatConfState();
        m_conf.m_state.bGKConnected = c.bGK;
        m_conf.m_state.bCalling = c.bCalling;
        m_conf.m_state.bWaitAnswer = c.bWait;
        m_conf.m_state.bInConf = c.bInConf;
        m_conf.m_state.bChairman = c.bChair;
        SetPeerState(p, L"chk@demo.velmora", c.dwPeer, 3);
        const bool bPassed = p->CanStartCall();
        EXPECT_EQ(c.pszKey == nullptr, bPassed);
        if (!c.pszKey)
            continue;
        std::wstring strWant = LangText(c.pszKey);
        // Some of the texts name the peer. The placeholder is filled with the name given to
        // OpenPeer, and texts without one are compared as they are.
        if (strWant.find(L"%s") != std::wstring::npos)
            strWant.replace(strWant.find(L"%s"), 2, L"Kim");
        EXPECT_EQ(strWant, std::wstring(static_cast<const wchar_t*>(p->GetLastCallTipText())));
        CloseChatTipBoxes();
    }
}

TEST_F(ChatCalls, AGroupCallAsksFirstAndCallsTheMembersWhoCanAnswer)
{
    CChatDlg* p = OpenGroup(L"call-room", {
                                              {"me@demo.velmora", {1, L"8001", 3}},
                                              {"busy@demo.velmora", {1, L"8002", 4}},
                                              {"inconf@demo.velmora", {1, L"8003", 5}},
                                              {"nonumber@demo.velmora", {1, L"", 3}},
                                              {"away@demo.velmora", {1, L"8005", 2}},
                                              {"88006", {2, L"88006", 0}},
                                              {"other@demo.velmora", {7, L"8007", 3}},
                                          });
    ASSERT_NE(nullptr, p);
    // First round: the question is asked once, and Cancel must leave no conference and no swapped
    // buttons.
    g_uCallAnswer = IDCANCEL;
    p->StartCall(0);
    EXPECT_EQ(1, g_nCallAsked);
    EXPECT_FALSE(m_module.WasCalled("NewCreateConf")) << "Cancel stops";
    EXPECT_FALSE(HangUpShown(p));

    g_uCallAnswer = IDOK;
    p->StartCall(1);
    ASSERT_TRUE(m_module.m_pLast != nullptr);
    const TCreateConfParam& t = *m_module.m_pLast;
    // The argument of StartCall arrives unchanged as the call type.
    EXPECT_EQ(1, m_module.m_nCallType);
    EXPECT_EQ(1, m_module.m_bDefaults);
    EXPECT_EQ(1, t.nLastWord);
    ASSERT_EQ(3, t.nMemberCount) << "busy, in a conference, without a number and of another type stay out";
    // Number and address kind of the members called, in list order. Contact type 1 gives kind 1
    // and type 2 gives kind 3. 8005 is called although its state is 2, and 88006 although its
    // state is 0; states 4 and 5 keep a type 1 member out.
    const std::pair<const wchar_t*, int> want[] = {{L"8001", 1}, {L"8005", 1}, {L"88006", 3}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(std::wstring(want[i].first), Field(t.atMember[i].tMember.achNumber)) << i;
        EXPECT_EQ(want[i].second, t.atMember[i].tMember.nAddrKind) << i;
    }
    // The scale does not shrink to the three members called; it is at least 8.
    EXPECT_GE(t.nScale, 8);
    EXPECT_TRUE(HangUpShown(p));

    // The group's hang-up swaps back at once.
    p->OnBtnVideoHangUp();
    EXPECT_FALSE(HangUpShown(p));
    EXPECT_EQ(L"", InfoTip(p));

    // A chairman passes the check, but a conference is running: refused, and the buttons stay.
    m_module.m_pLast.reset();
    m_conf.m_state.bInConf = true;
    m_conf.m_state.bChairman = true;
    p->StartCall(0);
    EXPECT_EQ(std::wstring(LangText(L"STRING_RETRAY_AFTER_QIUT_CONF")),
              std::wstring(static_cast<const wchar_t*>(p->GetLastCallTipText())));
    EXPECT_EQ(nullptr, m_module.m_pLast.get());
    EXPECT_FALSE(HangUpShown(p)) << "a refused group call swaps nothing";
}

TEST_F(ChatCalls, ShakeRefusalsComeInOrderAsTipLines)
{
    CChatDlg* p = OpenPeer(L"shake@demo.velmora", L"1000009", 3);
    ASSERT_NE(nullptr, p);
    // The first row has the connection down and the peer in state 0 as well, and the connection's
    // text wins. The next three refuse the peer's states 0, 1 and 4. In the fifth the state is
    // fine, but the first device's state 1 refuses. The last goes through.
    struct
    {
        bool bIm;
        uint32_t dwState, dwDevice;
        const wchar_t* pszKey;
    } cases[] = {
        {false, 0, 0, L"STRING_CANNOT_SEND_WNDSHAKE_FOR_SERVER_UNAVAILABLE"},
        {true, 0, 3, L"STRING_PEER_CANNOT_RECV_WNDSHAKE"},
        {true, 1, 3, L"STRING_PEER_CANNOT_RECV_WNDSHAKE"},
        {true, 4, 3, L"STRING_PEER_CANNOT_RECV_WNDSHAKE"},
        {true, 3, 1, L"STRING_CANNOT_SEND_WNDSHAKE_FOR_PEER_MTTYPE"},
        {true, 5, 3, L"STRING_SEND_WNDSHAKE_TIP"},
    };
    for (const auto& c : cases)
    {
        m_seam.m_bIm = c.bIm;
        SetPeerState(p, L"shake@demo.velmora", c.dwState, c.dwDevice);
        // Emptied for each case, because three rows expect the same text and an earlier line would
        // satisfy a later check.
        p->GetDisplay()->SetText(L"");
        p->OnBtnShake();
        EXPECT_NE(std::wstring::npos, DisplayText(p).find(LangText(c.pszKey))) << c.dwState << "/" << c.dwDevice;
    }
    // The last case succeeds right after five refusals, so a refused shake does not start the
    // pause between shakes.
    ASSERT_EQ(1u, m_chat.m_vecShakes.size()) << "only the last case shakes: a peer in a conference can be shaken";
    const TImCharState& t = m_chat.m_vecShakes[0];
    EXPECT_EQ(std::wstring(L"shake@demo.velmora"), Field(t.achPeerJid));
    // A shake carries 1 in nValue1 and leaves nValue2 at 0; the typing notices put their state in
    // nValue2.
    EXPECT_EQ(1, t.nValue1);
    EXPECT_EQ(0, t.nValue2);
}

TEST_F(ChatCalls, OneShakeLeavesEveryThreeSecondsAndTheWindowShakes)
{
    CChatDlg* p = OpenPeer(L"twice@demo.velmora", L"1000010", 3);
    ASSERT_NE(nullptr, p);
    p->OnBtnShake();
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"twice@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(pWnd->IsShaking());
    // A second shake within the pause: nothing more is sent, and the display gets exactly one line
    // saying so.
    p->OnBtnShake();
    EXPECT_EQ(1u, m_chat.m_vecShakes.size());
    EXPECT_EQ(1u, Count(DisplayText(p), LangText(L"STRING_CANNOT_SEND_WNDSHAKE_FOR_FREQUENTLY_SEND")));
    // Timer 259 ends the pause.
    cgkit::SaveShot(pWnd->GetHWND(), L"pane_shake_tips");
    // Fires the timer by hand instead of waiting out the three seconds. After it, the next shake
    // is sent again.
    PaneTimerTick(p, CHAT_TIMER_SHAKE_PAUSE);
    EXPECT_TRUE(p->IsShakeAllowed());
    p->OnBtnShake();
    EXPECT_EQ(2u, m_chat.m_vecShakes.size());
}

TEST_F(ChatCalls, TypingSendsOneNoticeAndTheStoppedOneAfterTheQuietSpell)
{
    struct
    {
        const char* pszName;
        bool bGroup, bNotify, bCalling;
        int nTyping;    // state-1 notices expected
        int nStopped;   // state-2 notices expected after the pause
    } cases[] = {
        {"notices on", false, true, false, 1, 1},
        {"notices off", false, false, false, 0, 0},
        {"while a call rings", false, true, true, 0, 0},
        {"group pane", true, true, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        m_chat.m_vecTyping.clear();
        // Set before the pane opens and before any typing, so the whole case runs under these
        // settings.
        m_config.m_bNotify = c.bNotify;
        m_conf.m_state.bCalling = c.bCalling;
        CChatDlg* p = c.bGroup ? OpenGroup(L"type-room", {{"x@demo.velmora", {1, L"1", 3}}})
                               : OpenPeer(L"typing@demo.velmora", L"1000011", 3);
        ASSERT_NE(nullptr, p);
        g_dwCallNow = 100000;
        // Three changes 300 ms apart, at 100000, 100300 and 100600. They must give one state-1
        // notice between them, not three.
        for (const wchar_t* psz : {L"a", L"ab", L"abc"})
        {
            p->GetInput()->SetText(psz);
            p->OnInputTextChanged();
            g_dwCallNow += 300;
        }
        // The loop steps the clock once more after the last change, leaving it at 100900; taking
        // 300 off gives that change's time, 100600.
        const DWORD dwLast = g_dwCallNow - 300;
        // Counts the recorded notices of one state; each comparison adds 0 or 1.
        auto count = [&](int nState) {
            int n = 0;
            for (const TImCharState& t : m_chat.m_vecTyping)
                n += t.nValue2 == nState;
            return n;
        };
        EXPECT_EQ(c.nTyping, count(1)) << c.pszName;
        // The flag follows the typing, not the sending: with notices switched off it is still set
        // although nothing went out. A group pane or a ringing call leaves it clear.
        EXPECT_EQ(c.bGroup || c.bCalling ? false : true, p->IsCharStateSent()) << c.pszName;
        // The quiet spell runs from the last change, not the first. A tick at 106600 is exactly
        // six seconds later and still too early; one at 106601 ends the spell.
        g_dwCallNow = dwLast + 6000;
        PaneTimerTick(p, CHAT_TIMER_CHAR_STATE);
        EXPECT_EQ(0, count(2)) << c.pszName << ": six seconds are not yet past";
        g_dwCallNow = dwLast + 6001;
        PaneTimerTick(p, CHAT_TIMER_CHAR_STATE);
        EXPECT_EQ(c.nStopped, count(2)) << c.pszName;
        // Cleared in every case once the spell is over, including with notices off, where no
        // stopped notice is sent.
        EXPECT_FALSE(p->IsCharStateSent()) << c.pszName;
        // Cases that send nothing have no record to look at. Where there is one, it must be
        // addressed to the peer.
        if (!m_chat.m_vecTyping.empty())
            EXPECT_EQ(std::wstring(L"typing@demo.velmora"), Field(m_chat.m_vecTyping[0].achPeerJid));
        C().CloseAllChat();
        PumpWindows(20);
    }
}

TEST_F(ChatCalls, ThePeersTypingShowsInItsOwnPaneOnly)
{
    CChatDlg* p = OpenPeer(L"writer@demo.velmora", L"1000012", 3);
    // A second open pane, there to show that the notice does not reach a chat it was not meant
    // for.
    CChatDlg* pOther = OpenPeer(L"quiet@demo.velmora", L"1000013", 3);
    ASSERT_TRUE(p && pOther);
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"writer@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    // State 1 puts the tip up, and state 2 further down takes it away again.
    pWnd->OnCharStateNtf(L"writer@demo.velmora", 1);
    EXPECT_EQ(std::wstring(L"<i res='IDB_CHATDLG_INPUT_ICON' restype='png'><x 7><f 0>") +
                  LangText(L"STRING_PEER_INPUTTING_TIP") + L"<f>",
              InfoTip(p));
    EXPECT_EQ(L"", InfoTip(pOther));
    // Brings the writer's chat to the front so that the picture shows its tip, since the other
    // pane was opened last.
    pWnd->SelectChat(L"writer@demo.velmora");
    cgkit::SaveShot(pWnd->GetHWND(), L"pane_typing_tip");
    pWnd->OnCharStateNtf(L"writer@demo.velmora", 2);
    EXPECT_EQ(L"", InfoTip(p));
}
