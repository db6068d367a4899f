// The chat-session container and its windows, as real windows: parking and
// showing panes, combining by fives, placement, regrouping, log-out.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "HorizontalLayoutUI.h"
#include "IMtcConfig.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/ChatDlgWnd.h"
#include "chat/ChatTitleDlg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdialogcontainer/ChatWndPlacement.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"

namespace {

// Runs the message queue at least once and then for about dwMs, so that posted work, such as the
// closing of a window, is done before a test counts windows. The unsigned difference stays right
// when the tick count wraps.
void PumpFor(DWORD dwMs)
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

// Counts this thread's top-level windows of a class.
int CountWindows(const wchar_t* pszClass)
{
    struct T
    {
        const wchar_t* psz;
        int n;
    } t = {pszClass, 0};
    // The enumeration includes hidden windows, which is why the hosts of parked panes can be
    // counted although they are never shown. Returning TRUE keeps it going to the last window.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) CALLBACK -> BOOL {
            T* p = reinterpret_cast<T*>(l);
            wchar_t cls[64] = {};
            GetClassNameW(h, cls, 64);
            if (wcscmp(cls, p->psz) == 0)
                ++p->n;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&t));
    return t.n;
}

// The structure is zeroed first, so a test message has no attachments and is not an automatic
// reply unless a test sets that itself.
TImChatMsg MakeMsg(const wchar_t* pszText, uint32_t dwTime, const wchar_t* pszSender = L"demo2")
{
    TImChatMsg t;
    memset(&t, 0, sizeof(t));
    t.nSendTime = static_cast<int32_t>(dwTime);
    PutUtf8Field(t.achSenderName, pszSender);
    PutUtf8Field(t.achText, pszText);
    return t;
}

// Records the attention signals instead of sounding them.
class CRecordingAttention : public IChatAttention
{
public:
    void PlayNotifySound(int nKind) override { m_vecSounds.push_back(nKind); }
    void ShowNewMsgNotify(const CUIString&, const TImChatMsg&, bool) override { ++m_nPopups; }
    void ShowWndShakeNotify(const tagTImMemberInfo_Api&) override {}
    void AddContactToLauncher(const tagTImMemberInfo_Api&, const CUIString&) override { ++m_nLaunchers; }
    void AddGroupToLauncher(const TChatGroupInfo&, const CUIString&) override { ++m_nLaunchers; }
    // Always false, so a shielded group would never have an entry to update here.
    bool IsGroupInLauncher(const TChatGroupInfo&) override { return false; }
    void CheckInLauncher(const CUIString&, bool) override { ++m_nCheckIns; }
    void FlashWindow(HWND) override {}
    std::vector<int> m_vecSounds;
    int m_nPopups = 0;
    int m_nLaunchers = 0;
    int m_nCheckIns = 0;
};

// Sets up the real resources, language and configuration, then puts a recording attention and a
// switchable window mode in place of the real ones. The container is a single instance shared by
// the tests, so whatever a test leaves behind must be cleared in TearDown.
class ChatContainer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
        LumoraCore::CPaintManagerUI::SetResourceIndexFileName(VELMORA_BIN_DIR L"\\res\\resource.ini");
        if (ITranslator* p = GetLanPtr())
            p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        ASSERT_NE(0, InitVerAde());
        m_pConfig = GetConfigPtr();
        ASSERT_NE(nullptr, m_pConfig);
        s_nCombine = 1;
        s_nCombineReads = 0;
        // The container reads the mode through this function, so a test can both choose the mode
        // and see how often it was asked for.
        SetChatDlgCombineSource([] {
            ++s_nCombineReads;
            return s_nCombine;
        });
        SetChatAttention(&m_attention);
    }
    void TearDown() override
    {
        // Closes once in the mode the test ended in and once in separate mode, so windows of
        // either kind are gone before the next test.
        CChatDialogContainer::Instance().CloseAllChat();
        s_nCombine = 0;
        CChatDialogContainer::Instance().CloseAllChat();
        SetChatDlgCombineSource(nullptr);
        // The attention is a member of the fixture and dies with it, so the container must let go
        // of the pointer here.
        SetChatAttention(nullptr);
        SetTaskBarRectSource(nullptr);
        PumpFor(50);
    }
    static CUIString Jid(int i)
    {
        wchar_t buf[64];
        swprintf(buf, 64, L"peer%d@demo.velmora", i);
        return buf;
    }
    CChatDialogContainer& C() { return CChatDialogContainer::Instance(); }

    IMtcConfig* m_pConfig = nullptr;
    static int s_nCombine;
    static int s_nCombineReads;
    CRecordingAttention m_attention;
};

int ChatContainer::s_nCombine = 1;
int ChatContainer::s_nCombineReads = 0;

}  // namespace

TEST_F(ChatContainer, AParkedChatOpenedKeepsItsPaneAndMessages)
{
    // The chat has no pane yet, so the message parks one. With bUnread 0 and the pane out of sight
    // it also gets an unread record.
    C().RecvP2PMsg(Jid(1), MakeMsg(L"hello from a parked chat", 1700000000), 0, 1);
    ASSERT_TRUE(C().IsParked(Jid(1)));
    // Kept to compare after opening: the pointer must stay the same, which shows that the pane was
    // moved and not rebuilt.
    CChatDlg* pParked = C().FindChatDlg(Jid(1));
    ASSERT_NE(nullptr, pParked);
    EXPECT_FALSE(pParked->IsActive());
    EXPECT_EQ(1, CountWindows(L"CChatHideDlg"));
    EXPECT_EQ(0, CountWindows(L"CChatDlgWnd"));
    EXPECT_EQ(1, m_attention.m_nLaunchers) << "a parked chat enters the launcher";
    EXPECT_EQ(1, m_attention.m_nPopups);

    C().CreateChat(Jid(1));
    // Gives the emptied hidden host time to close before it is counted below.
    PumpFor(100);
    EXPECT_FALSE(C().IsParked(Jid(1)));
    EXPECT_EQ(pParked, C().FindChatDlg(Jid(1))) << "the same pane, not a second one";
    EXPECT_TRUE(pParked->IsActive());
    ASSERT_NE(nullptr, C().FindChatDlgWnd(Jid(1)));
    const std::wstring shown = pParked->GetDisplay()->GetText().GetData();
    EXPECT_NE(std::wstring::npos, shown.find(L"hello from a parked chat"));
    EXPECT_EQ(0, CountWindows(L"CChatHideDlg")) << "the hidden host is gone";
    EXPECT_GE(m_attention.m_nCheckIns, 1) << "opening takes the chat out of the launcher";
}

// The organisation's load tells the chats of every person it adds: with no
// chat window open that reads no setting; with one open the mode is read again.
TEST_F(ChatContainer, AccountNoticesReadTheWindowModeOnlyWhileAWindowIsOpen)
{
    TAccountInfo tInfo = {};
    strcpy(tInfo.achJid, "peer1@demo.velmora");
    for (int i = 0; i < 100; ++i)
        C().UpdateAccountInfo(tInfo, 1);
    EXPECT_EQ(0, s_nCombineReads);
    C().CreateChat(Jid(1));
    PumpFor(50);
    ASSERT_NE(nullptr, C().FindChatDlgWnd(Jid(1)));
    // Creating the chat may read the mode itself, so the counter starts again and covers only the
    // notice that follows.
    s_nCombineReads = 0;
    C().UpdateAccountInfo(tInfo, 1);
    EXPECT_GE(s_nCombineReads, 1);
}

TEST_F(ChatContainer, TheSixthChatGetsASecondWindowCascadedOrAtTheOrigin)
{
    // A combined window holds five panes, so chats 1 to 5 fill the first and the sixth opens the
    // second.
    for (int i = 1; i <= 6; ++i)
        C().CreateChat(Jid(i));
    PumpFor(50);
    ASSERT_EQ(2u, C().GetCombinedWnds().size());
    EXPECT_EQ(5u, C().GetCombinedWnds()[0]->GetChatDlgCount());
    EXPECT_EQ(1u, C().GetCombinedWnds()[1]->GetChatDlgCount());
    RECT rc1 = {}, rc2 = {};
    GetWindowRect(C().GetCombinedWnds()[0]->GetHWND(), &rc1);
    GetWindowRect(C().GetCombinedWnds()[1]->GetHWND(), &rc2);
    // The steps and the size are written out as numbers, not taken from the constants, so a change
    // to CHAT_WND_STEP_X or its neighbours shows up here.
    EXPECT_EQ(rc1.left + 20, rc2.left);
    EXPECT_EQ(rc1.top + 30, rc2.top);
    EXPECT_EQ(771, rc2.right - rc2.left);
    EXPECT_EQ(560, rc2.bottom - rc2.top);
}

TEST_F(ChatContainer, PlacementFollowsTheTaskBar)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    struct
    {
        RECT rcBar;
        bool bHasBar;
        SIZE szArea;
    } cases[] = {
        {{0, cy - 40, cx, cy}, true, {cx, cy - 40}},   // horizontal at the bottom
        {{0, 0, 60, cy}, true, {cx - 60, cy}},         // vertical on the left
        {{}, false, {cx, cy}},                          // none, as under Wine
    };
    for (const auto& c : cases)
    {
        // The function refers to the current case and is used only within this pass; the next pass
        // replaces it before the area is read again.
        SetTaskBarRectSource([&](RECT* p) {
            *p = c.rcBar;
            return c.bHasBar;
        });
        const SIZE sz = GetChatWorkArea();
        EXPECT_EQ(c.szArea.cx, sz.cx);
        EXPECT_EQ(c.szArea.cy, sz.cy);
    }
    const SIZE area = {1024, 768};
    // From (100, 50) the window would end at 871 and 610, within the limits 1004 and 738, so it
    // moves on by one step to (120, 80).
    EXPECT_EQ(120, CascadeChatWndPos({100, 50}, area).x);
    EXPECT_EQ(80, CascadeChatWndPos({100, 50}, area).y);
    // One axis is enough to send both to 0: here 240 + 771 is 1011, past 1004, while the height
    // would fit. In the next case 180 + 560 is 740, past 738, while the width would fit.
    EXPECT_EQ(0, CascadeChatWndPos({240, 50}, area).x) << "771 wide from 240 passes 1024 - 20";
    EXPECT_EQ(0, CascadeChatWndPos({10, 180}, area).y) << "560 high from 180 passes 768 - 30";

    // A work area too small for a cascade puts the sixth chat's window at the origin.
    SetTaskBarRectSource([&](RECT* p) {
        *p = {0, 0, cx - 700, cy};
        return true;
    });
    // The bar is as high as the screen, so it counts as vertical and leaves an area 700 wide. A
    // window of 771 passes the limit of 680 from any start at or right of 0, so the cascade has no
    // room.
    for (int i = 1; i <= 6; ++i)
        C().CreateChat(Jid(i));
    ASSERT_EQ(2u, C().GetCombinedWnds().size());
    RECT rc = {};
    GetWindowRect(C().GetCombinedWnds()[1]->GetHWND(), &rc);
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(0, rc.top);
}

TEST_F(ChatContainer, SevenSeparateWindowsCombineIntoFiveAndTwo)
{
    s_nCombine = 0;
    for (int i = 1; i <= 7; ++i)
        C().CreateChat(Jid(i));
    ASSERT_EQ(7u, C().GetSeparateWnds().size());
    EXPECT_TRUE(C().GetCombinedWnds().empty());
    s_nCombine = 1;
    // The source is switched before the call, so that a mode read during the regrouping agrees
    // with the argument.
    C().ResetCombineMode(1);
    PumpFor(100);
    EXPECT_TRUE(C().GetSeparateWnds().empty());
    ASSERT_EQ(2u, C().GetCombinedWnds().size());
    EXPECT_EQ(5u, C().GetCombinedWnds()[0]->GetChatDlgCount());
    EXPECT_EQ(2u, C().GetCombinedWnds()[1]->GetChatDlgCount());
    // Counts alone would not notice a pane lost or held twice, so each chat is looked up by its
    // jid.
    for (int i = 1; i <= 7; ++i)
        EXPECT_NE(nullptr, C().FindChatDlg(Jid(i))) << i;
    EXPECT_EQ(2, CountWindows(L"CChatDlgWnd")) << "the emptied windows are closed";

    // And back: a combined window of five gives five separate windows.
    s_nCombine = 0;
    // The five and the two are split up again, one window for each of the seven panes.
    C().ResetCombineMode(0);
    PumpFor(100);
    EXPECT_TRUE(C().GetCombinedWnds().empty());
    EXPECT_EQ(7u, C().GetSeparateWnds().size());
    for (int i = 1; i <= 7; ++i)
        EXPECT_NE(nullptr, C().FindChatDlg(Jid(i))) << i;
}

TEST_F(ChatContainer, LogOutLeavesNoPaneWindowOrHiddenHost)
{
    // One parked chat and two in a window, so that log-out has to clear both the hidden hosts and
    // the chat windows.
    C().RecvP2PMsg(Jid(9), MakeMsg(L"parked", 1700000000), 0, 1);
    C().CreateChat(Jid(1));
    C().CreateChat(Jid(2));
    ASSERT_EQ(1, CountWindows(L"CChatHideDlg"));
    C().CloseAllChat();
    PumpFor(50);
    EXPECT_EQ(0u, C().GetParkedCount());
    EXPECT_TRUE(C().GetCombinedWnds().empty());
    EXPECT_EQ(nullptr, C().FindChatDlg(Jid(1)));
    EXPECT_EQ(0, CountWindows(L"CChatDlgWnd"));
    EXPECT_EQ(0, CountWindows(L"CChatHideDlg"));
    // The next login starts from empty lists and works as before.
    C().CreateChat(Jid(3));
    EXPECT_EQ(1u, C().GetCombinedWnds().size());
}

TEST_F(ChatContainer, ClosingTabsKeepsOrClosesTheWindow)
{
    C().CreateChat(Jid(1));
    C().CreateChat(Jid(2));
    C().CreateChat(Jid(3));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(Jid(1));
    ASSERT_NE(nullptr, pWnd);
    ASSERT_EQ(3u, pWnd->GetChatDlgCount());
    // Chat 2 is made current before it is closed, because the choice of a successor matters only
    // for the current pane. With 1 on its left and 3 on its right, 3 takes over.
    pWnd->SelectChat(Jid(2));
    pWnd->CloseChat(Jid(2));
    ASSERT_EQ(2u, pWnd->GetChatDlgCount());
    EXPECT_EQ(C().FindChatDlg(Jid(3)), pWnd->GetCurrentChatDlg()) << "the right neighbour becomes current";
    // These two go through the container, not the window; the second leaves the window without a
    // pane, and it must then close.
    C().CloseChat(Jid(1));
    C().CloseChat(Jid(3));
    PumpFor(50);
    EXPECT_TRUE(C().GetCombinedWnds().empty());
    EXPECT_EQ(0, CountWindows(L"CChatDlgWnd"));
}

TEST_F(ChatContainer, TabsAndCaptionFollowThePaneCount)
{
    C().CreateChat(Jid(1));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(Jid(1));
    ASSERT_NE(nullptr, pWnd);
    // The text is copied into a wstring at once, so it stays valid whatever happens to the string
    // it was read from.
    const std::wstring name1 = C().FindChatDlg(Jid(1))->GetShowName().operator const wchar_t*();
    EXPECT_EQ(name1, std::wstring(pWnd->GetCaption()));
    C().CreateChat(Jid(2));
    PumpFor(50);
    const std::wstring name2 = C().FindChatDlg(Jid(2))->GetShowName().operator const wchar_t*();
    // The caption names the current chat and counts every pane in the window, the current one
    // included: two chats give 2, not 1. The wording depends on the English texts loaded in SetUp.
    EXPECT_EQ(name2 + L" and 2 sessions", std::wstring(pWnd->GetCaption()));
    for (CChatTitleDlg* pTitle : pWnd->GetTitles())
    {
        RECT rc = pTitle->GetRoot()->GetPos();
        EXPECT_GE(rc.right - rc.left, 104) << "a tab is never narrower than 104";
    }
}

namespace {
// Answers contact questions with fixed data: a non-empty key is found and becomes the jid, and
// only a jid starting with b has a show name. This gives the test one named and one nameless
// contact.
class CShakerSeam : public IMtcSeam
{
public:
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) override
    {
        if (!pszKey || !*pszKey)
            return 0;
        strcpy(ptContact->achJid, pszKey);
        return 3;
    }
    CUIString GetContactShowName(const tagTImMemberInfo_Api* ptContact) override
    {
        return ptContact->achJid[0] == 'b' ? L"Bob" : L"";
    }
};
}  // namespace

extern CMainLogic* g_pMainLogic;

// Without an attention of its own the container hands its notices to the main logic.
TEST(ChatAttentionDefault, NoticesReachTheMainLogic)
{
    if (ITranslator* p = GetLanPtr())
        p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
    CShakerSeam seam;
    // Seam and main logic are global, so the old ones are kept and put back at the end for the
    // tests that follow.
    IMtcSeam* pOldSeam = SetMtcSeam(&seam);
    CMainLogic* pOldLogic = g_pMainLogic;
    // A fresh main logic starts without notices, so the count below covers only what this test
    // causes.
    g_pMainLogic = new CMainLogic();
    // Null removes any attention that was set, and GetChatAttention then returns the default one
    // under test.
    SetChatAttention(nullptr);
    GetChatAttention().ShowNewMsgNotify(L"bob@im.demo", TImChatMsg(), false);
    tagTImMemberInfo_Api tBob = {};
    strcpy(tBob.achJid, "bob@im.demo");
    strcpy(tBob.tAccount.achentMail, "bob@mail.demo");
    GetChatAttention().ShowWndShakeNotify(tBob);
    tagTImMemberInfo_Api tNameless = {};
    strcpy(tNameless.achJid, "anon@im.demo");
    GetChatAttention().ShowWndShakeNotify(tNameless);
    const auto& notices = g_pMainLogic->GetPopNotices();
    // Three signals went out, but anon has neither a show name nor a mail address, so two notices
    // remain, in the order they were sent.
    ASSERT_EQ(2u, notices.size()) << "a nameless shake shows nothing";
    // A new message gives type 4 and a shake type 6. The message is announced by show name, while
    // the shake's text carries the mail address from the contact it was given.
    EXPECT_EQ(4, notices[0].nPopType);
    EXPECT_NE(std::wstring::npos, std::wstring(notices[0].strText).find(L"Bob"));
    EXPECT_EQ(6, notices[1].nPopType);
    EXPECT_NE(std::wstring::npos, std::wstring(notices[1].strText).find(L"bob@mail.demo"));
    // Deleted while the test's seam is still in place, so the main logic ends in the same
    // surroundings it ran in.
    delete g_pMainLogic;
    g_pMainLogic = pOldLogic;
    SetMtcSeam(pOldSeam);
}
