// Two users on one machine, driven from outside their programs (TwoUsersKit.h), logged in once for
// what one client's chat does to the other's windows: a window shake sent by demo2 shakes demo1's chat
// window, and the messages of a group demo1 made show in demo2's group list as an unread count and a
// flashing icon until demo2 opens the group.
#include "TwoUsersKit.h"

#include "chatdlg/tests/endtoend/ChatToolBar.h"
#include "chatgroup/tests/endtoend/CreateGroupPlaces.h"

using namespace TwoUsersKit;

namespace {

const POINT kShakeButton = ChatToolBar::Centre(ChatToolBar::kShakeLeft);
// The contact page's second sub-tab, "discussions", over its list (from the panel's left).
const POINT kGroupsSubTab = {8 + 80 + 4 + 40, kTabTop + 40 + 4 + 13};
// The group list's first row, under the list's 20-high head: the icon, then the unread count
// heading the row's second line with the last message after it.
const int kGroupRowTop = kListTop + 20;
const RECT kGroupIcon = {28, kGroupRowTop + 7, 28 + 42, kGroupRowTop + 47};
const RECT kGroupLine2 = {70, kGroupRowTop + 28, 70 + 180, kGroupRowTop + 48};
const int kBadgeWidth = 40;
// The sub-tab shown is drawn in blue.
const RECT kGroupsSubTabBox = {8 + 80 + 4, kTabTop + 40 + 4, 8 + 80 + 4 + 80, kTabTop + 40 + 30};
const int kMostShake = 16;  // a shake moves the window a few steps about its place

// A pixel of text or picture, not of the row's white, hover or selection background: the letters'
// cores only, whose pixels stay the same on any of those backgrounds.
bool IsInk(DWORD rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::max({r, g, b}) < 180 || Chroma(rgb) > 40;
}

// Which pixels of a box of the panel are ink (the box from the panel's left).
std::vector<char> InkOf(HWND hMain, RECT box)
{
    const CGrab grab(hMain);
    const int nLeft = PanelLeft(hMain);
    std::vector<char> ink;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = nLeft + box.left; x < nLeft + box.right; ++x)
            ink.push_back(IsInk(grab.At(x, y)) ? 1 : 0);
    return ink;
}

int CountInk(const std::vector<char>& ink)
{
    return static_cast<int>(std::count(ink.begin(), ink.end(), 1));
}

// The same box's ink once it stands still for a moment (a row repaints in steps).
std::vector<char> SettledInk(HWND hMain, RECT box)
{
    std::vector<char> last = InkOf(hMain, box);
    for (int n = 0; n < 10; ++n)
    {
        Sleep(300);
        std::vector<char> now = InkOf(hMain, box);
        if (now == last)
            break;
        last.swap(now);
    }
    return last;
}

// The icon flashes by moving a pixel every 300 ms: its ink changes within a second and a half.
bool Flashes(HWND hMain)
{
    const std::vector<char> first = InkOf(hMain, kGroupIcon);
    for (int n = 0; n < 15; ++n)
    {
        Sleep(100);
        if (InkOf(hMain, kGroupIcon) != first)
            return true;
    }
    return false;
}

// How many ink pixels each column of the row's second line holds.
std::vector<int> LineColumns(HWND hMain)
{
    const std::vector<char> ink = InkOf(hMain, kGroupLine2);
    const int cx = kGroupLine2.right - kGroupLine2.left;
    std::vector<int> columns(static_cast<size_t>(cx), 0);
    for (size_t i = 0; i < ink.size(); ++i)
        columns[i % cx] += ink[i];
    return columns;
}

// Whether the second line's text now stands where a count stood before it: the same columns as
// before, moved left by about a count's width.
bool TextMovedIntoTheCountsPlace(const std::vector<int>& now, const std::vector<int>& before)
{
    const int nSpan = 100;
    for (int w = 15; w <= 50; ++w)
    {
        int nSame = 0, nInked = 0;
        for (int x = 0; x < nSpan; ++x)
        {
            nInked += now[x] > 0 ? 1 : 0;
            nSame += std::abs(now[x] - before[x + w]) <= 1 ? 1 : 0;
        }
        // The same text in place matches itself moved so far at two columns in three at most.
        if (nInked > 20 && nSame >= nSpan * 9 / 10)
            return true;
    }
    return false;
}

// The badge's part of the row's second line, where the count's digits stand.
RECT BadgeBox()
{
    return RECT{kGroupLine2.left, kGroupLine2.top, kGroupLine2.left + kBadgeWidth, kGroupLine2.bottom};
}

// Watches a window until it has moved off its place by a shake's steps and come back there; the
// furthest it went, or 0 when it never moved in time (or moved off for good, or the caller gave up).
template <class F>
int WatchShake(HWND h, DWORD dwMs, F giveUp)
{
    RECT rcRest = {};
    GetWindowRect(h, &rcRest);
    int nFurthest = 0;
    const DWORD dwStart = GetTickCount();
    for (int nLook = 0; GetTickCount() - dwStart < dwMs; ++nLook)
    {
        // Asked now and then only: the window is looked at every 5 ms.
        if (!nFurthest && nLook % 100 == 99 && giveUp())
            return 0;
        RECT rc = {};
        if (!GetWindowRect(h, &rc))
            return 0;
        const int dx = rc.left - rcRest.left, dy = rc.top - rcRest.top;
        const bool bSameSize = rc.right - rc.left == rcRest.right - rcRest.left &&
                               rc.bottom - rc.top == rcRest.bottom - rcRest.top;
        if (bSameSize && (dx || dy) && std::abs(dx) <= kMostShake && std::abs(dy) <= kMostShake)
            nFurthest = std::max({nFurthest, std::abs(dx), std::abs(dy)});
        else if (nFurthest && bSameSize && !dx && !dy)
            return nFurthest;
        Sleep(5);
    }
    return 0;
}

// The user closes a chat window with Esc, once a click on its input has brought it to the front (the
// other client's shake may have taken the front meanwhile); false when it stays shown.
bool CloseChat(HWND hChat)
{
    const auto closed = [&] { return !IsWindow(hChat) || !IsWindowVisible(hChat); };
    for (int nTry = 0; nTry < 3 && !closed(); ++nTry)
    {
        Click(hChat, hChat, kChatInput);
        if (WaitFor([&] { return GetForegroundWindow() == hChat; }, 5000))
            Key("Escape");
        WaitFor(closed, 5000);
    }
    return closed();
}

}  // namespace

TEST_F(TwoUsers, AShakeAndAGroupsUnreadMessagesReachTheOther)
{
    ASSERT_NO_FATAL_FAILURE(LogInBoth());

    // Both open their chat with the other; demo2 shakes, demo1's chat window shakes.
    HWND hChat = OpenChatFromList();
    ASSERT_NE(nullptr, hChat) << "no chat window for " << Utf8(m_strOther) << LD::ShownWindows(m_dwPid);
    Mark(L"chat-open");
    ASSERT_NE(0u, WaitMark(m_strOther, L"chat-open"));
    if (!m_bOne)
    {
        ASSERT_NE(0u, WaitMark(L"demo1", L"watching-shake"));
        // The sender's own window shakes once the shake went out; a click lost on a busy window is
        // given again after the pause between shakes.
        int nOwn = 0;
        for (int nTry = 0; nTry < 3 && !nOwn; ++nTry)
        {
            Click(hChat, hChat, kShakeButton);
            nOwn = WatchShake(hChat, 4000, [] { return false; });
        }
        EXPECT_NE(0, nOwn) << "the shake button sent no shake";
        Mark(L"shook");
        Shot(hChat, L"shook");
    }
    else
    {
        Mark(L"watching-shake");
        const DWORD dwStart = GetTickCount();
        // Given up on a while after demo2's own window shook.
        const int nFurthest = WatchShake(hChat, kPeerMs, [] {
            const DWORD dwShook = MarkTick(L"demo2", L"shook");
            return dwShook && GetTickCount() - dwShook > 15000;
        });
        EXPECT_NE(0, nFurthest) << "demo2's shake never shook demo1's chat window";
        const DWORD dwShook = WaitMark(L"demo2", L"shook", 1000);
        if (nFurthest)
            printf("twousers demo1: demo2's shake moved the chat window %d px, %ld ms after demo1 watched\n", nFurthest,
                   static_cast<long>(GetTickCount() - dwStart));
        if (nFurthest && dwShook)
            printf("twousers demo1: the shake ended %ld ms after demo2's own\n", static_cast<long>(GetTickCount() - dwShook));
        Shot(hChat, L"shaken");
    }
    EXPECT_TRUE(CloseChat(hChat)) << "Esc left the chat window open";
    Mark(L"shake-done");
    ASSERT_NE(0u, WaitMark(m_strOther, L"shake-done"));

    // demo1 makes a fixed group with demo2 from the more page and writes in it twice; demo2, who has
    // not opened it, sees the group's count and its icon flashing in the group list.
    const std::string said = "news for the group";
    if (m_bOne)
    {
        using namespace CreateGroupPlaces;
        ASSERT_TRUE(WaitFor([&] {
            Click(m_hMain, m_hMain, POINT{PanelLeft(m_hMain) + 3 * kTabWidth + kTabWidth / 2, kTabTop + 20});
            return WaitFor([&] { return CurrentTab(CGrab(m_hMain), PanelLeft(m_hMain)) == 3; }, 3000);
        }, kStepMs)) << "the more tab never showed";
        Sleep(600);  // the slide
        HWND hDlg = nullptr;
        for (int nTry = 0; nTry < 3 && !hDlg; ++nTry)
        {
            Click(m_hMain, m_hMain, POINT{PanelLeft(m_hMain) + kPersistGroup.x, kPersistGroup.y});
            hDlg = LD::WaitWindow(m_dwPid, 0, L"CCreateChatGroupDlg", 10000);
        }
        ASSERT_NE(nullptr, hDlg) << "the more page opened no group dialog" << LD::ShownWindows(m_dwPid);
        WaitDrawn(hDlg, false);
        const auto closed = [&] { return !IsWindow(hDlg) || !IsWindowVisible(hDlg); };
        // demo2 heads the first contact group: a double click adds the row, OK closes the dialog. A group
        // shown closed opens with a click first.
        Click(hDlg, hDlg, kPickerFirstContact, 2);
        Click(hDlg, hDlg, kOk);
        if (!WaitFor(closed, 5000))
        {
            Shot(hDlg, L"group-dialog-refused");
            Click(hDlg, hDlg, kPickerGroupRow);
            Click(hDlg, hDlg, kPickerFirstContact, 2);
            Click(hDlg, hDlg, kOk);
        }
        ASSERT_TRUE(WaitFor(closed, 10000)) << "OK left the group dialog open";
        HWND hGroup = nullptr;
        ASSERT_TRUE(WaitFor([&] { const auto w = Shown(m_dwPid, L"CChatDlgWnd"); return !w.empty() && (hGroup = w[0]); },
                            kStepMs))
            << "the group's window never opened" << LD::ShownWindows(m_dwPid);
        Sleep(1000);  // the dialog's shadow gone, the members listed
        Mark(L"group-made");
        for (int n = 1; n <= 2; ++n)
        {
            ASSERT_NE(0u, WaitMark(L"demo2", n == 1 ? L"watching-group" : L"counted-1"));
            ASSERT_TRUE(ClickAndType(hGroup, kGroupInput, said)) << "the group's window never came to the front";
            Key("Return");
            Mark(L"said-" + std::to_wstring(n));
        }
        Shot(hGroup, L"group");
        ASSERT_NE(0u, WaitMark(L"demo2", L"opened"));
    }
    else
    {
        const DWORD dwMade = WaitMark(L"demo1", L"group-made");
        ASSERT_NE(0u, dwMade) << "demo1 made no group";
        // The invitation lists the group: its icon heads the first row of the discussions.
        DWORD dwLastClick = 0;
        ASSERT_TRUE(WaitFor([&] {
            if (GetTickCount() - dwLastClick > 5000)
            {
                Click(m_hMain, m_hMain, POINT{PanelLeft(m_hMain) + kGroupsSubTab.x, kGroupsSubTab.y});
                dwLastClick = GetTickCount();
            }
            XInput(RaiseLine(m_hMain));
            const CGrab grab(m_hMain);
            const int nLeft = PanelLeft(m_hMain);
            return CountIn(grab, nLeft + kGroupsSubTabBox.left, kGroupsSubTabBox.top,
                           kGroupsSubTabBox.right - kGroupsSubTabBox.left, kGroupsSubTabBox.bottom - kGroupsSubTabBox.top,
                           IsBlue) > 15 &&
                   CountInk(InkOf(m_hMain, kGroupIcon)) > 300;
        }, kStepMs)) << "demo1's group never reached demo2's group list";
        Shot(m_hMain, L"group-listed");
        EXPECT_FALSE(Flashes(m_hMain)) << "the group flashes before any message";
        Mark(L"watching-group");

        ASSERT_NE(0u, WaitMark(L"demo1", L"said-1"));
        XInput(RaiseLine(m_hMain));
        EXPECT_TRUE(WaitFor([&] { return CountInk(InkOf(m_hMain, BadgeBox())) > 20; }, kStepMs))
            << "the group's row shows nothing of the first message";
        EXPECT_TRUE(WaitFor([&] { return Flashes(m_hMain); }, 10000)) << "the group's icon does not flash";
        const std::vector<char> one = SettledInk(m_hMain, BadgeBox());
        Shot(m_hMain, L"group-unread-1");
        Mark(L"counted-1");

        // The same text again: only the count's digit changes on the row.
        ASSERT_NE(0u, WaitMark(L"demo1", L"said-2"));
        XInput(RaiseLine(m_hMain));
        EXPECT_TRUE(WaitFor([&] { return SettledInk(m_hMain, BadgeBox()) != one; }, kStepMs))
            << "the count did not change with the second message";
        SettledInk(m_hMain, kGroupLine2);
        const std::vector<int> two = LineColumns(m_hMain);
        EXPECT_TRUE(Flashes(m_hMain)) << "the group stopped flashing before it was opened";
        Shot(m_hMain, L"group-unread-2");

        // A double click on the row opens the group: the count goes and the icon stands still.
        Click(m_hMain, m_hMain, POINT{PanelLeft(m_hMain) + kPanelWidth / 2, kGroupRowTop + 27}, 2);
        HWND hGroup = nullptr;
        EXPECT_TRUE(WaitFor([&] { const auto w = Shown(m_dwPid, L"CChatDlgWnd"); return !w.empty() && (hGroup = w[0]); },
                            kStepMs))
            << "the row opened no group window" << LD::ShownWindows(m_dwPid);
        if (hGroup)
            Shot(hGroup, L"group-opened");
        XInput(RaiseLine(m_hMain));
        EXPECT_TRUE(WaitFor([&] { return TextMovedIntoTheCountsPlace(LineColumns(m_hMain), two); }, kStepMs))
            << "the opened group still shows its count";
        EXPECT_FALSE(Flashes(m_hMain)) << "the opened group still flashes";
        Shot(m_hMain, L"group-read");
        Mark(L"opened");
    }

    Mark(L"done");
    EXPECT_NE(0u, WaitMark(m_strOther, L"done"));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
