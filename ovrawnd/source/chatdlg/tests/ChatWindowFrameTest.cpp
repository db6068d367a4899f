// The chat window's keys, shake, menu state and private messages, on real
// windows.
#include <gtest/gtest.h>

#include <windows.h>

#include "ListUI.h"
#include "chat/ChatDlgWnd.h"
#include "chat/ChatTitleDlg.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "IMtcConfig.h"
#include "LabelUI.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "chatgroup/ChatReferDlg.h"

namespace {

// Sends keys, mouse moves and private messages to real chat windows and checks the selected tab,
// window position, visible controls and remaining chats. WM_KEYDOWN does not carry the modifier
// keys, so this helper writes them into the thread's keyboard state, and the fixture releases them
// before the base class closes the chats. Shake ticks are called by hand, which makes each
// position predictable without a timer. Where a close or a layout finishes later, a test pumps
// messages before it looks at the result.
void HoldKeys(std::initializer_list<int> vk)
{
    BYTE keys[256] = {};
    // The current table is read first so that keys other than Ctrl, Shift and Alt keep their
    // state.
    GetKeyboardState(keys);
    // Clearing the three before setting the requested ones makes an empty list mean that all
    // modifiers are released.
    keys[VK_CONTROL] = keys[VK_SHIFT] = keys[VK_MENU] = 0;
    // The high bit, 0x80, marks a key as down in this table.
    for (int k : vk)
        keys[k] = 0x80;
    SetKeyboardState(keys);
}

class ChatWindowFrame : public CChatWindowFixture
{
protected:
    void TearDown() override
    {
        // The keyboard state belongs to the thread and outlives the test; a Ctrl left down would
        // still be down for the next one.
        HoldKeys({});
        CChatWindowFixture::TearDown();
    }
    // SendMessageW returns only after the window procedure has handled the key, so the tests can
    // check the result on the next line.
    LRESULT Key(CChatDlgWnd* pWnd, WPARAM vk) { return SendMessageW(pWnd->GetHWND(), WM_KEYDOWN, vk, 0); }
};

}  // namespace

TEST_F(ChatWindowFrame, CtrlTabWrapsAndEscOrCtrlWClosesTheCurrentTab)
{
    for (const wchar_t* psz : {L"f1@demo.velmora", L"f2@demo.velmora", L"f3@demo.velmora"})
        ASSERT_NE(nullptr, Open(psz));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"f1@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    ASSERT_EQ(3u, pWnd->GetChatDlgCount());
    // Starting from the tab opened last makes the first Ctrl+Tab the wrapping one.
    pWnd->SelectChat(L"f3@demo.velmora");
    HoldKeys({VK_CONTROL});
    Key(pWnd, VK_TAB);
    EXPECT_EQ(CUIString(L"f1@demo.velmora"), pWnd->GetCurrentChatDlg()->GetChatId()) << "the last tab wraps to the first";
    Key(pWnd, VK_TAB);
    EXPECT_EQ(CUIString(L"f2@demo.velmora"), pWnd->GetCurrentChatDlg()->GetChatId());

    // Ctrl is still held from above, which makes this key Ctrl+W. The current tab is f2, so f1 and
    // f3 remain.
    Key(pWnd, 'W');
    EXPECT_EQ(nullptr, C().FindChatDlg(L"f2@demo.velmora")) << "Ctrl+W closes the current tab";
    EXPECT_EQ(2u, pWnd->GetChatDlgCount());
    HoldKeys({});
    pWnd->SelectChat(L"f1@demo.velmora");
    Key(pWnd, VK_ESCAPE);
    EXPECT_EQ(nullptr, C().FindChatDlg(L"f1@demo.velmora"));
    ASSERT_EQ(pWnd, C().FindChatDlgWnd(L"f3@demo.velmora"));
    EXPECT_EQ(1u, pWnd->GetChatDlgCount());
    // With one tab left Ctrl+Tab is not the window's.
    HoldKeys({VK_CONTROL});
    Key(pWnd, VK_TAB);
    EXPECT_EQ(CUIString(L"f3@demo.velmora"), pWnd->GetCurrentChatDlg()->GetChatId());
}

TEST_F(ChatWindowFrame, EscClosesASeparateWindow)
{
    SetChatDlgCombineSource([] { return 0; });
    ASSERT_NE(nullptr, Open(L"sep@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"sep@demo.velmora");
    ASSERT_TRUE(pWnd && !pWnd->IsCombineMode());
    // The handle is kept before the close, since pWnd must not be used to ask for it afterwards.
    const HWND hWnd = pWnd->GetHWND();
    Key(pWnd, VK_ESCAPE);
    PumpWindows(50);
    EXPECT_EQ(nullptr, C().FindChatDlg(L"sep@demo.velmora"));
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(ChatWindowFrame, TheShakeEndsWhereItStartedAfter33TicksAndASecondKeepsTheFirstOrigin)
{
    ASSERT_NE(nullptr, Open(L"shake@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"shake@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    SetWindowPos(pWnd->GetHWND(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The start is read back from the window instead of assuming 200,150, and the later
    // comparisons are relative to it.
    RECT rcStart;
    GetWindowRect(pWnd->GetHWND(), &rcStart);
    pWnd->StartShake();
    // Offsets from the start, in pixels, for one round of eight ticks. Tick 10 uses entry 10 % 8 =
    // 2, so a window that started at 200,150 is then at 196,154.
    const POINT expected[] = {{-4, -4}, {-4, 0}, {-4, 4}, {0, 4}, {4, 4}, {4, 0}, {4, -4}, {0, -4}};
    for (int i = 0; i < 33; ++i)
    {
        // By now tick 4 has moved the window by 4,4. Were the second request to take that position
        // as its origin, the later ticks and the final position would be off by 4 each way; were
        // it to restart the count, the shake would outlast the 33 ticks.
        if (i == 5)
            pWnd->StartShake();  // asked again while it runs
        pWnd->OnShakeTick();
        RECT rc;
        GetWindowRect(pWnd->GetHWND(), &rc);
        // Ticks 0 to 31 make four full rounds. Tick 32 is left out because it puts the window back
        // at the start, where the table would give -4,-4.
        if (i < 32)
        {
            EXPECT_EQ(rcStart.left + expected[i % 8].x, rc.left) << "tick " << i;
            EXPECT_EQ(rcStart.top + expected[i % 8].y, rc.top) << "tick " << i;
        }
    }
    RECT rcEnd;
    GetWindowRect(pWnd->GetHWND(), &rcEnd);
    EXPECT_FALSE(pWnd->IsShaking());
    EXPECT_EQ(rcStart.left, rcEnd.left);
    EXPECT_EQ(rcStart.top, rcEnd.top);
    EXPECT_EQ(rcStart.right - rcStart.left, rcEnd.right - rcEnd.left);
}

// A shake from a peer shakes the window that shows the peer, with the peer's tab brought to the front.
TEST_F(ChatWindowFrame, AReceivedShakeShakesTheWindowOfThePeer)
{
    ASSERT_NE(nullptr, Open(L"shaker@demo.velmora"));
    ASSERT_NE(nullptr, Open(L"front@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"shaker@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    ASSERT_FALSE(pWnd->IsShaking());
    C().ShakeWindowNtf(L"shaker@demo.velmora");
    EXPECT_TRUE(pWnd->IsShaking());
    EXPECT_EQ(C().FindChatDlg(L"shaker@demo.velmora"), pWnd->GetCurrentChatDlg()) << "the peer's tab in front";
    // 40 ticks are more than the 33 a shake takes, so this also covers ticks that come after the
    // end.
    for (int i = 0; i < 40; ++i)
        pWnd->OnShakeTick();
    EXPECT_FALSE(pWnd->IsShaking());
}

TEST_F(ChatWindowFrame, ArrowsMoveTheMentionPickerNotTheCaret)
{
    CChatDlg* pDlg = Open(L"arrows@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"arrows@demo.velmora");
    CChatReferDlg* pRefer = pWnd->GetReferDlg();
    ASSERT_NE(nullptr, pRefer);
    pRefer->AddReferItem(L"Ann", L"ann@demo.velmora");
    pRefer->AddReferItem(L"Bob", L"bob@demo.velmora");
    pRefer->AddReferItem(L"Cy", L"cy@demo.velmora");
    // The selection starts at index 0, so two Downs lead to 2 and one Up back to 1.
    pRefer->SelectFirstItem();
    // The picker is shown without being activated, as the chat window hides it when it loses
    // activation.
    ShowWindow(pRefer->GetHWND(), SW_SHOWNOACTIVATE);
    pDlg->GetInput()->SetText(L"abc");
    // A caret at 1 in "abc" has text on both sides.
    pDlg->GetInput()->SetSel(1, 1);
    // A result of 0 for WM_KEYDOWN says that the window processed the key.
    EXPECT_EQ(0, Key(pWnd, VK_DOWN));
    Key(pWnd, VK_DOWN);
    EXPECT_EQ(2, pRefer->GetList()->GetCurSel());
    Key(pWnd, VK_UP);
    EXPECT_EQ(1, pRefer->GetList()->GetCurSel());
    Key(pWnd, VK_LEFT);
    Key(pWnd, VK_RIGHT);
    long nStart = 0, nEnd = 0;
    pDlg->GetInput()->GetSel(nStart, nEnd);
    EXPECT_EQ(1, nStart) << "the caret stays";
    // Deactivation hides the picker.
    SendMessageW(pWnd->GetHWND(), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(IsWindowVisible(pRefer->GetHWND()));
}

TEST_F(ChatWindowFrame, SaveTransferMessagesReadOnlyBuffersThisProcessHandedOut)
{
    ASSERT_NE(nullptr, Open(L"save@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"save@demo.velmora");
    // A foreign pointer is neither read nor freed (it would crash if it were).
    char szForeign[128] = "save@demo.velmora";
    SendMessageW(pWnd->GetHWND(), WM_SAVE_TRANSFER_AS, reinterpret_cast<WPARAM>(szForeign), 7);
    SendMessageW(pWnd->GetHWND(), WM_SAVE_TRANSFER_AS, 0, 7);
    // An own buffer is taken once; a second post of the same pointer is ignored.
    char* pOwn = CChatDlgWnd::NewSaveTransferBuffer("nobody@demo.velmora");
    ASSERT_NE(nullptr, pOwn);
    // The window owns the buffer from this message on. The test uses pOwn afterwards only as a
    // pointer value, and neither reads nor frees it.
    SendMessageW(pWnd->GetHWND(), WM_SAVE_TRANSFER_AS, reinterpret_cast<WPARAM>(pOwn), 7);
    SendMessageW(pWnd->GetHWND(), WM_SAVE_TRANSFER_AS, reinterpret_cast<WPARAM>(pOwn), 7);
    EXPECT_STREQ("save@demo.velmora", szForeign);
}

namespace {
// A timer without a window is dispatched by whichever message loop runs on its thread, so this
// also fires inside the loop of the question box.
void CALLBACK LogOutFromTheTray(HWND, UINT, UINT_PTR nId, DWORD)
{
    // The timer repeats until it is killed, so it is stopped before the close, during which
    // another tick could otherwise arrive.
    KillTimer(nullptr, nId);
    CChatDialogContainer::Instance().CloseAllChat();
}
}  // namespace

// Closing a tab with a transfer asks first; a log-out from the tray while the question is up takes the
// window and its panes, and the close then stops without touching them.
TEST_F(ChatWindowFrame, ALogOutWhileTheTransferQuestionIsUpEndsTheCloseQuietly)
{
    CChatDlg* p = Open(L"xfer@demo.velmora");
    ASSERT_NE(nullptr, p);
    ASSERT_NE(nullptr, Open(L"second@demo.velmora"));
    TFileTransInfo info;
    memset(&info, 0, sizeof(info));
    PutUtf8Field(info.achPeerJid, L"xfer@demo.velmora");
    PutUtf8Field(info.achFilePath, L"peer.txt");
    info.nKind = 1;
    info.dwFileSize = 12;
    p->AddFileTransfer(7901, info, false);
    // The question depends on a transfer in the pane; without one the close would have nothing to
    // ask.
    ASSERT_GT(p->GetTransferCount(), 0);
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"xfer@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    // The timer has to be set before the call, because RemoveChatDlg does not return while its
    // question is up. After 300 ms the callback closes all chats from within it.
    const UINT_PTR nTimer = SetTimer(nullptr, 0, 300, LogOutFromTheTray);
    EXPECT_FALSE(pWnd->RemoveChatDlg(L"xfer@demo.velmora", false));
    // This matters when the callback did not run; otherwise the timer is already gone and the call
    // merely fails. From here on pWnd may no longer exist, so the checks ask the container.
    KillTimer(nullptr, nTimer);
    PumpWindows(30);
    EXPECT_EQ(nullptr, C().FindChatDlg(L"xfer@demo.velmora"));
    EXPECT_EQ(nullptr, C().FindChatDlg(L"second@demo.velmora"));
}

TEST_F(ChatWindowFrame, TheMenuTogglesTheFrontmostState)
{
    ASSERT_NE(nullptr, Open(L"top@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"top@demo.velmora");
    EXPECT_FALSE(pWnd->IsTopMost());
    pWnd->OnMenuTop();
    EXPECT_TRUE(pWnd->IsTopMost());
    pWnd->OnMenuTop();
    EXPECT_FALSE(pWnd->IsTopMost());
}

namespace {

// Hands the event straight to the tab, with no hit test, so the tab need not lie under the mouse.
// The default point, -1,-1, is outside the window's client area.
void TabEvent(CChatTitleDlg* pTab, int nType, POINT pt = POINT{-1, -1})
{
    LumoraCore::TEventUI e = {};
    e.Type = nType;
    e.pSender = pTab;
    e.ptMouse = pt;
    pTab->DoEvent(e);
}

}  // namespace

TEST_F(ChatWindowFrame, TabBadgesShowCountsUpTo99AndTheWideBadgeBeyond)
{
    ASSERT_NE(nullptr, Open(L"t1@demo.velmora"));
    ASSERT_NE(nullptr, Open(L"t2@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"t1@demo.velmora");
    CChatTitleDlg* pTab = pWnd->FindTitle(L"t1@demo.velmora");
    ASSERT_NE(nullptr, pTab);
    EXPECT_STREQ(L"ChatTitleDlg", pTab->GetClass());
    // A null text means that the text is not checked. The row for 0 comes after the one for 100,
    // so it also proves that the wide badge is hidden again.
    struct
    {
        unsigned nCount;
        bool bSmall, bWide;
        const wchar_t* pszText;
    } cases[] = {{1, true, false, L"1"}, {99, true, false, L"99"}, {100, false, true, L""}, {0, false, false, nullptr}};
    for (const auto& c : cases)
    {
        pTab->SetUnreadCount(c.nCount);
        EXPECT_EQ(c.bSmall, pTab->GetBadge()->IsVisible()) << c.nCount;
        EXPECT_EQ(c.bWide, pTab->GetMoreBadge()->IsVisible()) << c.nCount;
        if (c.pszText)
            EXPECT_EQ(std::wstring(c.pszText), std::wstring(pTab->GetBadge()->GetText().GetData())) << c.nCount;
    }
    // A visible count is set first, so that clearing it has something to remove.
    pTab->SetUnreadCount(5);
    pTab->ClearUnreadCount();
    EXPECT_FALSE(pTab->GetBadge()->IsVisible());
    EXPECT_TRUE(pTab->GetBadge()->GetText().IsEmpty());
}

TEST_F(ChatWindowFrame, TabCloseButtonFollowsSelectionAndHoverAndADoubleClickClosesTheChat)
{
    ASSERT_NE(nullptr, Open(L"h1@demo.velmora"));
    ASSERT_NE(nullptr, Open(L"h2@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"h1@demo.velmora");
    pWnd->SelectChat(L"h2@demo.velmora");
    CChatTitleDlg* pSel = pWnd->FindTitle(L"h2@demo.velmora");
    CChatTitleDlg* pOther = pWnd->FindTitle(L"h1@demo.velmora");
    ASSERT_TRUE(pSel && pOther);
    EXPECT_TRUE(pSel->GetCloseButton()->IsVisible());
    EXPECT_FALSE(pOther->GetCloseButton()->IsVisible());
    EXPECT_EQ(0xFF2B6FD6, pSel->GetBkColor()) << "the product's blue under the white name";
    // Control positions are only settled by a layout, so messages are pumped before they are read.
    PumpWindows(50);
    const RECT rcTab = pSel->GetPos();
    const RECT rcClose = pSel->GetCloseButton()->GetPos();
    EXPECT_EQ(rcTab.right - 1, rcClose.right) << "the close button sits in the tab's right corner";
    EXPECT_EQ(rcTab.top + 16, rcClose.bottom);

    TabEvent(pOther, LumoraCore::EVT_MOUSEENTER);
    EXPECT_TRUE(pOther->GetCloseButton()->IsVisible());
    EXPECT_EQ(0xFFEDF1F7, pOther->GetBkColor());
    TabEvent(pOther, LumoraCore::EVT_MOUSELEAVE);
    EXPECT_FALSE(pOther->GetCloseButton()->IsVisible()) << "leaving an unselected tab hides its button";
    EXPECT_EQ(0xFFFFFFFF, pOther->GetBkColor());
    // The same enter and leave that hid the other tab's button is played on the selected tab,
    // which must end differently.
    TabEvent(pSel, LumoraCore::EVT_MOUSEENTER);
    TabEvent(pSel, LumoraCore::EVT_MOUSELEAVE);
    EXPECT_TRUE(pSel->GetCloseButton()->IsVisible()) << "a selected tab keeps it";

    // A press selects through the window; a double click closes that chat.
    TabEvent(pOther, LumoraCore::EVT_BUTTONDOWN);
    EXPECT_EQ(CUIString(L"h1@demo.velmora"), pWnd->GetCurrentChatDlg()->GetChatId());
    // The tab goes away with its chat, so pOther is not used after this; the window is asked by id
    // instead.
    TabEvent(pOther, LumoraCore::EVT_DBLCLICK);
    PumpWindows(30);
    EXPECT_EQ(nullptr, C().FindChatDlg(L"h1@demo.velmora"));
    EXPECT_EQ(nullptr, pWnd->FindTitle(L"h1@demo.velmora"));
    EXPECT_EQ(1u, pWnd->GetTitles().size());
}

TEST_F(ChatWindowFrame, GroupTabsKeepTheirPictureAndPaddingWhenRenamed)
{
    TChatGroupInfo tGroup = {};
    PutUtf8Field(tGroup.achRoomId, L"tab-room");
    PutUtf8Field(tGroup.achName, L"Team");
    tGroup.nRoomType = 1;
    tGroup.bPersistent = 1;
    C().CreateMultiChat(&tGroup, 1);
    ASSERT_NE(nullptr, Open(L"p2p-tab@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"tab-room");
    ASSERT_NE(nullptr, pWnd);
    CChatTitleDlg* pGroup = pWnd->FindTitle(L"tab-room");
    CChatTitleDlg* pPeer = pWnd->FindTitle(L"p2p-tab@demo.velmora");
    ASSERT_TRUE(pGroup && pPeer);
    pGroup->SetShowName(L"Team renamed");
    EXPECT_TRUE(pGroup->IsGroupTitle());
    // A group's label starts at 25 and a peer's at 4. The check comes after the rename because
    // setting the name must not reset the padding.
    EXPECT_EQ(25, pGroup->GetNameLabel()->GetTextPadding().left);
    EXPECT_EQ(std::wstring(L"Team renamed"), std::wstring(pGroup->GetNameLabel()->GetText().GetData()));
    EXPECT_STRNE(L"", pGroup->GetGroupPicture());
    EXPECT_FALSE(pPeer->IsGroupTitle());
    EXPECT_EQ(4, pPeer->GetNameLabel()->GetTextPadding().left);
    EXPECT_STREQ(L"", pPeer->GetGroupPicture());
}

TEST_F(ChatWindowFrame, MergeWindowsOffSeparatesTheTabsAndTheTabMenuSeparatesOne)
{
    for (const wchar_t* psz : {L"m1@demo.velmora", L"m2@demo.velmora", L"m3@demo.velmora"})
        ASSERT_NE(nullptr, Open(psz));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"m1@demo.velmora");
    ASSERT_EQ(3u, pWnd->GetChatDlgCount());

    // The tab menu's item carries its tab.
    LumoraCore::CControlUI item;
    item.SetName(L"SepCurChat");
    // The tag holds the tab's address as an integer, so the command applies to m3 whichever tab is
    // in front.
    item.SetTag(reinterpret_cast<UINT_PTR>(pWnd->FindTitle(L"m3@demo.velmora")));
    pWnd->GetPaintManagerPtr()->SendNotify(&item, L"itemclick");
    PumpWindows(30);
    EXPECT_EQ(2u, pWnd->GetChatDlgCount());
    CChatDlgWnd* pApart = C().FindChatDlgWnd(L"m3@demo.velmora");
    ASSERT_NE(nullptr, pApart);
    EXPECT_NE(pWnd, pApart);

    pWnd->SelectChat(L"m2@demo.velmora");
    // Replaces the fixture's answer of 1 before the command runs, so that chat windows are
    // separate from here on.
    SetChatDlgCombineSource([] { return 0; });
    // The menu writes the setting: whatever user the program has keeps its own.
    IMtcConfig* pConfig = GetConfigPtr();
    // The user's value is read before the command overwrites it and written back right after. The
    // fallback of 1 is never stored, since the write needs the same pointer.
    const int nWas = pConfig ? pConfig->GetChatDlgCombine() : 1;
    pWnd->OnMenuCombine();
    if (pConfig)
        pConfig->SetChatDlgCombine(nWas);
    PumpWindows(50);
    CChatDlgWnd* p1 = C().FindChatDlgWnd(L"m1@demo.velmora");
    CChatDlgWnd* p2 = C().FindChatDlgWnd(L"m2@demo.velmora");
    ASSERT_TRUE(p1 && p2);
    EXPECT_NE(p1, p2) << "each chat in a window of its own";
    EXPECT_FALSE(p2->IsCombineMode());
    EXPECT_EQ(C().FindChatDlg(L"m2@demo.velmora"), p2->GetChatDlg()) << "the shown pane keeps its place";
}

TEST_F(ChatWindowFrame, ACancelledSplitterDragNoLongerFollowsTheMouse)
{
    ASSERT_NE(nullptr, Open(L"split1@demo.velmora"));
    CChatDlg* pDlg = Open(L"split2@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"split2@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    pWnd->SelectChat(L"split2@demo.velmora");
    PumpWindows(50);
    LumoraCore::CControlUI* pSplitter = pDlg->GetRootContainer()->FindSubControl(L"DlgSplitter");
    LumoraCore::CControlUI* pBottom = pDlg->GetRootContainer()->FindSubControl(L"BottomHalf");
    ASSERT_NE(nullptr, pSplitter);
    ASSERT_NE(nullptr, pBottom);
    const HWND hWnd = pWnd->GetHWND();
    const RECT rc = pSplitter->GetPos();
    const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
    // Moves the mouse with the left button down to the given height, lets the layout run and
    // returns the fixed height of the lower half. x stays the same, so only the vertical distance
    // counts.
    auto drag = [&](int nToY) {
        SendMessageW(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, nToY));
        PumpWindows(20);
        return pBottom->GetFixedHeight();
    };
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // The height after a first move of 40 pixels is the baseline. Going on from y - 40 to y - 60
    // must then add exactly 20, as dragging up enlarges the lower half.
    const int nDragged = drag(y - 40);
    ASSERT_NE(0, nDragged);
    ASSERT_EQ(nDragged + 20, drag(y - 60)) << "the drag follows the mouse";

    // Before a capture the window lets go: later moves leave the input's height.
    pWnd->CancelSplitterDrag();
    EXPECT_TRUE(pSplitter->IsEnabled());
    // A drag still running would add another 40 for the way from y - 60 to y - 100.
    EXPECT_EQ(nDragged + 20, drag(y - 100));
    SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y - 100));

    // Clearing a pane ends a drag as well.
    PumpWindows(50);
    // The splitter moved with the drag, so its position is read again; a press at the old y would
    // miss it.
    const RECT rcNow = pSplitter->GetPos();
    const int yNow = (rcNow.top + rcNow.bottom) / 2;
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, yNow));
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, yNow));
    pDlg->ClearChatContent();
    // The height is taken after the clear, so a change made by the clear itself is not mistaken
    // for a drag. The move of 30 pixels must then leave it alone.
    const int nCleared = pBottom->GetFixedHeight();
    EXPECT_EQ(nCleared, drag(yNow - 30));
    SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, yNow - 30));
}

namespace {
// Lets the test switch the conference on and off and edit its data between two updates; everything
// else comes from CConfStub. GetConfInfo hands out a pointer to the member, so an edit is visible
// without registering again, and the stub must live as long as it is registered.
class CConfInfoStub : public CConfStub
{
public:
    int IsInMConf() override { return m_bInConf; }
    tagTMtConfInfo_Api* GetConfInfo() override { return &m_tInfo; }
    tagTMtConfInfo_Api m_tInfo = {};
    int m_bInConf = 1;
};
}  // namespace

// A conference's new information renames its group, parked or in front, during a conference only.
TEST_F(ChatWindowFrame, ConferenceInformationRenamesTheConferenceGroup)
{
    TChatGroupInfo conf;
    ClearChatGroupInfo(conf);
    strcpy(conf.achRoomId, "room-conf");
    PutUtf8Field(conf.achName, L"Old name");
    conf.nRoomType = 2;
    strcpy(conf.achConfE164, "0512345");
    C().CreateMultiChat(&conf, 0);
    CChatDlg* pDlg = C().FindChatDlg(L"room-conf");
    ASSERT_NE(nullptr, pDlg);
    CConfInfoStub stub;
    // The number equals the group's own, which ties the conference's information to that pane.
    strcpy(stub.m_tInfo.achConfE164, "0512345");
    strcpy(stub.m_tInfo.achConfName, "Weekly review");
    SetConfModules(&stub, nullptr, nullptr, nullptr);
    C().OnConfInfoUpdated();
    EXPECT_EQ(L"Weekly review", FieldText(pDlg->GetMultiChatInfo().achName));
    // The name changes together with the flag, so a pane that still says "Weekly review" proves
    // that the update was ignored outside a conference.
    stub.m_bInConf = 0;
    strcpy(stub.m_tInfo.achConfName, "Not now");
    C().OnConfInfoUpdated();
    EXPECT_EQ(L"Weekly review", FieldText(pDlg->GetMultiChatInfo().achName));
    // The stub is a local, so its pointer is withdrawn before the function ends. The checks since
    // its registration are EXPECT ones, which do not leave the test early and skip this.
    SetConfModules(nullptr, nullptr, nullptr, nullptr);
}
