// A chat pane's actions on its group and its peer: the refusals without the
// IM link, the one invite dialog, the quit and dissolve questions, screening,
// a new group from a one-to-one chat and the mention rows of a member who left.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ChatRecordRows.h"
#include "DBTReferManager.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "chatgroup/tests/GroupRequestsRecorder.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/tests/ChatRecordTestKit.h"
#include "mainframe/MtcSeam.h"

namespace {

// Stands in for the client's link layer: the link counts as up until a test clears m_bIm, and the
// signed-in user is demo1, the jid the tests expect at the head of invite and new-group lists.
class CGroupSeam : public IMtcSeam
{
public:
    CGroupSeam()
    {
        memset(&m_tSelf, 0, sizeof(m_tSelf));
        PutUtf8Field(m_tSelf.achJid, L"demo1@demo.velmora");
    }
    bool IsImConnected() override { return m_bIm; }
    const TAccountInfo* GetSelfDetailInfo() override { return &m_tSelf; }
    bool m_bIm = true;
    TAccountInfo m_tSelf;
};

// What a thread timer does while a modal question runs.
std::function<void()> g_onTick;
void CALLBACK RunTick(HWND, UINT, UINT_PTR id, DWORD)
{
    // SetTimer repeats until killed, so the first tick removes its own timer and AfterMs becomes a
    // one-shot.
    KillTimer(nullptr, id);
    if (g_onTick)
    {
        // The callback is moved out and the slot emptied before it runs, because the callback may
        // call AfterMs itself, as the quit test does. Clearing the slot afterwards would wipe the
        // newly armed callback, and its timer would then find nothing to run.
        auto f = g_onTick;
        g_onTick = nullptr;
        f();
    }
}
// There is one slot, so a second call before the first tick replaces the pending callback. The
// timer has no window and fires only while this thread dispatches messages. Arm it before the call
// that opens a modal question, since that call does not return until the question is answered.
void AfterMs(UINT ms, std::function<void()> f)
{
    g_onTick = std::move(f);
    SetTimer(nullptr, 0, ms, RunTick);
}

// Counts visible non-child windows of the calling thread whose class name matches exactly, so
// hidden dialogs do not count.
int CountWindowsOfClass(const wchar_t* pszClass)
{
    struct T
    {
        const wchar_t* psz;
        int n;
    } t = {pszClass, 0};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM l) CALLBACK -> BOOL {
        T* p = reinterpret_cast<T*>(l);
        wchar_t sz[64] = {};
        GetClassNameW(h, sz, 64);
        if (IsWindowVisible(h) && wcscmp(sz, p->psz) == 0)
            ++p->n;
        // TRUE keeps the enumeration going; FALSE would stop it at the first window.
        return TRUE;
    }, reinterpret_cast<LPARAM>(&t));
    return t.n;
}

class ChatGroupActions : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        // The seam and the recorder are members of the fixture while the code under test holds
        // pointers to them, so TearDown has to take both out before the fixture dies.
        m_pPrevSeam = SetMtcSeam(&m_seam);
        SetChatGroupRequests(&m_requests);
    }
    void TearDown() override
    {
        // Windows go first, then the base fixture, then the group singleton. The recorder and the
        // seam are taken out last, so code that runs during the closing still finds them.
        CloseChatTipBoxes();
        if (HWND h = CCreateChatGroupMgr::Instance().GetDlgHwnd())
            if (IsWindow(h))
                DestroyWindow(h);
        // The manager is a singleton that outlives the test, so a leftover handle would look like
        // an open invite dialog to the next one.
        CCreateChatGroupMgr::Instance().SetDlgHwnd(nullptr);
        CChatWindowFixture::TearDown();
        CChatGroupLogic::Instance().ResetForTest();
        SetChatGroupRequests(nullptr);
        SetMtcSeam(m_pPrevSeam);
    }
    // Registers the group with the logic, creates its chat from the same record and looks the pane
    // up by room id. Returns null when no pane is found, so callers assert the result. The member
    // list is stored as given; the own jid is not added.
    CChatDlg* OpenGroup(const wchar_t* pszRoom, bool bPersistent, std::vector<const wchar_t*> members = {})
    {
        TChatGroupInfo tGroup = {};
        PutUtf8Field(tGroup.achRoomId, pszRoom);
        PutUtf8Field(tGroup.achName, L"Team");
        tGroup.nRoomType = 1;
        tGroup.bPersistent = bPersistent ? 1 : 0;
        CChatGroupLogic::Instance().AddChatGroup(tGroup);
        C().CreateMultiChat(&tGroup, 1);
        CChatDlg* p = C().FindChatDlg(pszRoom);
        if (!p)
            return nullptr;
        // Persistence is held twice, in the group record and in the pane's chat kind. Both come
        // from bPersistent so they cannot disagree.
        p->SetChatType(bPersistent ? CHAT_KIND_PERSIST_GROUP : CHAT_KIND_TEMP_GROUP);
        std::vector<TChatRoomMember> vec;
        for (const wchar_t* psz : members)
        {
            TChatRoomMember t = {};
            PutUtf8Field(t.achJid, psz);
            PutUtf8Field(t.achRoomId, pszRoom);
            vec.push_back(t);
        }
        p->SetMultiChatMembers(vec);
        return p;
    }

    CGroupSeam m_seam;
    IMtcSeam* m_pPrevSeam = nullptr;
    cgkit::CRecordingRequests m_requests;
};

}  // namespace

TEST_F(ChatGroupActions, WithoutTheImLinkEachActionSaysWhyAndDoesNothing)
{
    CChatDlg* pGroup = OpenGroup(L"down-room", true);
    CChatDlg* pPeer = Open(L"peer@demo.velmora");
    ASSERT_TRUE(pGroup && pPeer);
    // The link drops after both panes are open, so only the commands meet it down.
    m_seam.m_bIm = false;
    struct
    {
        CChatDlg* p;
        const wchar_t* pszCommand;
        const wchar_t* pszKey;
    } cases[] = {
        {pGroup, L"Invite2GroupMenu", L"STRING_CANNOT_INVITE_INTO_CHAT_FOR_SERVER_UNAVAILABLE"},
        {pGroup, L"QuitGroupMenu", L"STRING_CANNOT_QUIT_GROUP_FOR_SERVER_UNAVAILABLE"},
        {pGroup, L"DestroyGroupMenu", L"STRING_CANNOT_DESTROY_GROUP_FOR_SERVER_UNAVAILABLE"},
        {pPeer, L"MenuCreateTempGroup", L"STRING_CANNOT_CREATE_GROUP_FOR_SERVER_UNAVAILABLE"},
    };
    for (const auto& c : cases)
    {
        // A refused command still returns true: it counts as handled, and the reason is read from
        // the pane's last tip. The tip box is closed before the next row runs.
        EXPECT_TRUE(c.p->OnMenuCommand(c.pszCommand));
        EXPECT_EQ(std::wstring(LangText(c.pszKey)), std::wstring(static_cast<const wchar_t*>(c.p->GetLastGroupTip())));
        CloseChatTipBoxes();
    }
    EXPECT_EQ(0, CountWindowsOfClass(L"CCreateChatGroupDlg"));
    EXPECT_TRUE(m_requests.destroys.empty());
    EXPECT_TRUE(m_requests.dels.empty());
    EXPECT_TRUE(pPeer->GetLastNewGroupMembers().empty());
}

TEST_F(ChatGroupActions, OneInviteDialogAtATimeAndDissolvingClosesItsOwn)
{
    CChatDlg* pA = OpenGroup(L"room-a", false, {L"x@demo.velmora", L"demo1@demo.velmora", L"y@demo.velmora"});
    CChatDlg* pB = OpenGroup(L"room-b", false);
    ASSERT_TRUE(pA && pB);
    // The members were given as x, demo1, y. The own jid moves to the front and appears once, and
    // x and y keep their order.
    const std::vector<std::string> want = {"demo1@demo.velmora", "x@demo.velmora", "y@demo.velmora"};
    EXPECT_EQ(want, pA->InvitePreselection()) << "the own jid first, then the members in record order";

    pA->OnBtnInviteContactIntoGroup();
    HWND hFirst = CCreateChatGroupMgr::Instance().GetDlgHwnd();
    ASSERT_TRUE(hFirst && IsWindowVisible(hFirst));
    EXPECT_EQ(L"room-a", std::wstring(static_cast<const wchar_t*>(CCreateChatGroupMgr::Instance().GetRoomId())));
    pB->OnBtnInviteContactIntoGroup();
    EXPECT_EQ(hFirst, CCreateChatGroupMgr::Instance().GetDlgHwnd()) << "the open dialog comes forward";
    EXPECT_EQ(1, CountWindowsOfClass(L"CCreateChatGroupDlg"));

    // Dissolving another group leaves it; dissolving its own closes it.
    AfterMs(200, [] { PostMessageW(CChatGroupLogic::Instance().GetDestroyConfirmDlg(), WM_CLOSE, 1, 0); });
    pB->OnBtnDestroyGroup();
    ASSERT_EQ(1u, m_requests.destroys.size());
    EXPECT_EQ("room-b", m_requests.destroys[0]);
    // Pumping lets messages posted by the dissolve arrive, so a close wrongly sent to room-a's
    // dialog would show here.
    PumpWindows(50);
    EXPECT_TRUE(IsWindow(hFirst) && IsWindowVisible(hFirst));
    AfterMs(200, [] { PostMessageW(CChatGroupLogic::Instance().GetDestroyConfirmDlg(), WM_CLOSE, 1, 0); });
    pA->OnBtnDestroyGroup();
    EXPECT_EQ(2u, m_requests.destroys.size());
    PumpWindows(100);
    EXPECT_FALSE(IsWindow(hFirst) && IsWindowVisible(hFirst)) << "the dissolved group's invite dialog closed";
}

TEST_F(ChatGroupActions, ASecondQuitQuestionForTheSameGroupReplacesTheFirst)
{
    CChatDlg* p = OpenGroup(L"quit-room", false);
    ASSERT_NE(nullptr, p);
    HWND hFirst = nullptr;
    // Runs inside the first question's modal loop: at about 200 ms it notes the first dialog, arms
    // a second tick and asks again; about 200 ms later that tick answers the second question with
    // OK. The inner call returns first, then the outer one. Capturing by reference works because
    // the outer OnBtnQuitGroup is still on the stack.
    AfterMs(200, [&] {
        hFirst = CChatGroupLogic::Instance().GetQuitConfirmDlg();
        // The second question closes the first as cancelled; the second is answered with OK.
        AfterMs(200, [] { PostMessageW(CChatGroupLogic::Instance().GetQuitConfirmDlg(), WM_CLOSE, 1, 0); });
        p->OnBtnQuitGroup();
    });
    p->OnBtnQuitGroup();
    ASSERT_NE(nullptr, hFirst);
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_EQ(1u, m_requests.dels.size()) << "one quit for the answered question, none for the cancelled one";
    EXPECT_EQ(nullptr, CChatGroupLogic::Instance().GetQuitConfirmDlg());

    // A wParam of 2 is Cancel, so the count stays at the 1 left by the earlier answer.
    AfterMs(200, [] { PostMessageW(CChatGroupLogic::Instance().GetQuitConfirmDlg(), WM_CLOSE, 2, 0); });
    p->OnBtnQuitGroup();
    EXPECT_EQ(1u, m_requests.dels.size()) << "Cancel quits nothing";
}

TEST_F(ChatGroupActions, ScreeningATemporaryGroupStaysLocalAPersistentOneAsksTheServer)
{
    CChatDlg* pTemp = OpenGroup(L"temp-room", false);
    CChatDlg* pFixed = OpenGroup(L"fixed-room", true);
    ASSERT_TRUE(pTemp && pFixed);
    // The same command toggles. For a temporary group the shielded flag in the group logic flips
    // and no request is recorded.
    pTemp->OnMenuCommand(L"ShieldGroupMenu");
    EXPECT_TRUE(m_requests.screens.empty());
    EXPECT_TRUE(CChatGroupLogic::Instance().IsChatGroupShielded(L"temp-room"));
    pTemp->OnMenuCommand(L"ShieldGroupMenu");
    EXPECT_FALSE(CChatGroupLogic::Instance().IsChatGroupShielded(L"temp-room")) << "again reverses it";

    // For a persistent group each command records a request carrying the wanted state: 1 to
    // screen, then 0 to lift it.
    pFixed->OnMenuCommand(L"ShieldGroupMenu");
    ASSERT_EQ(1u, m_requests.screens.size());
    EXPECT_EQ(1, m_requests.screens[0].bScreen);
    EXPECT_EQ("fixed-room", std::string(m_requests.screens[0].achRoomId));
    pFixed->OnMenuCommand(L"ShieldGroupMenu");
    ASSERT_EQ(2u, m_requests.screens.size());
    EXPECT_EQ(0, m_requests.screens[1].bScreen);
}

TEST_F(ChatGroupActions, ANewGroupFromAChatNamesTheUserThenThePeer)
{
    CChatDlg* p = Open(L"mate@demo.velmora");
    ASSERT_NE(nullptr, p);
    // The contact is read, given a jid and written back whole, so its other fields keep their
    // values. That jid is what the new group should list after the user's own.
    tagTImMemberInfo_Api t = p->GetP2PContact();
    PutUtf8Field(t.achJid, L"mate@demo.velmora");
    p->SetP2PContact(t);
    EXPECT_TRUE(p->OnMenuCommand(L"MenuCreatePersistGroup"));
    const std::vector<std::string> want = {"demo1@demo.velmora", "mate@demo.velmora"};
    EXPECT_EQ(want, p->GetLastNewGroupMembers());
}

TEST_F(ChatGroupActions, AMemberWhoLeftTakesTheMentionRowsWrittenWithTheirJid)
{
    chatrecordtest::CTestHost host(L"refers");
    CChatDlg* p = OpenGroup(L"refer-room", false, {L"gone@demo.velmora", L"stays@demo.velmora"});
    ASSERT_NE(nullptr, p);
    p->InsertReferRecord(L"gone@demo.velmora");
    p->InsertReferRecord(L"stays@demo.velmora");
    ASSERT_EQ(2u, p->GetRecentRefers().size());
    // The leave event names the member and the room. Only the row written with that jid goes; the
    // row for the member who stays remains.
    TMultiChatMemberEvent tEvent = {};
    PutUtf8Field(tEvent.achJid, L"gone@demo.velmora");
    PutUtf8Field(tEvent.achRoomId, L"refer-room");
    C().DelMultiChatMember(tEvent);
    const std::vector<CUIString> left = p->GetRecentRefers();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(L"stays@demo.velmora", std::wstring(static_cast<const wchar_t*>(left[0])));
}
