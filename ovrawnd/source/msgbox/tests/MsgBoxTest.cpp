// The unread-message launcher and its box over a real window: entries and
// counts, rows newest first, heights and places, the tray icon's blinking,
// the box's buttons and rows, and the orders to the contact page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListUI.h"
#include "mainframe/MainLogic.h"
#include "mainframe/TrayIcon.h"
#include "msgbox/MsgBoxLogic.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "msgbox/MsgLauncherContainer.h"
#include "msgbox/tests/LauncherTestKit.h"
#include "organization/tests/ListTestWindow.h"

extern CMainLogic* g_pMainLogic;

using namespace LumoraCore;

namespace {

// The contact page's window: the blink orders it is sent.
std::vector<std::wstring> g_pageOrders;
LRESULT CALLBACK PageProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CONTACT_PORTRAIT_FLASH)
    {
        g_pageOrders.push_back(wParam ? L"start" : std::wstring(L"stop ") + reinterpret_cast<const wchar_t*>(lParam));
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

class MsgBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_win.Create(10, 10));
        m_pLogic = new CMainLogic();
        g_pMainLogic = m_pLogic;
        SetMsgLauncherHost(&m_host);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PageProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MsgBoxTestPage";
        RegisterClassW(&wc);
        m_hPage = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        CMsgBoxLogic::Instance().SetContactPageWnd(m_hPage);
        g_pageOrders.clear();
        m_pBox = CMsgBoxTipDlg::Instance();
        ASSERT_NE(nullptr, m_pBox);
        m_hBox = m_pBox->Create(nullptr, L"CMsgBoxTipDlg", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE);
        ASSERT_NE(nullptr, m_hBox);
    }
    void TearDown() override
    {
        CMsgBoxLogic::Instance().ClearLauncherList(false);
        CMsgBoxLogic::Instance().SetContactPageWnd(nullptr);
        CMsgBoxTipDlg::DestroyInstance();
        CListTestWindow::Pump();
        SetMsgLauncherHost(nullptr);
        DestroyWindow(m_hPage);
        g_pMainLogic = nullptr;
        delete m_pLogic;
        m_win.Destroy();
    }
    static CMsgBoxLogic& Logic() { return CMsgBoxLogic::Instance(); }
    std::wstring RowText(int nRow, const wchar_t* pszName) const
    {
        CMsgLauncherContainer* p = m_pBox->GetRow(nRow);
        CControlUI* c = p ? p->FindSubControl(pszName) : nullptr;
        return c ? c->GetText().GetData() : L"<none>";
    }
    std::wstring RowName(int nRow) const
    {
        CMsgLauncherContainer* p = m_pBox->GetRow(nRow);
        return p ? p->GetName().GetData() : L"<none>";
    }
    void Tick() { SendMessageW(m_hBox, WM_TIMER, CMsgBoxTipDlg::kFlashTimer, 0); }
    static std::string Peer(int n) { return "demo" + std::to_string(n) + "@im.demo.velmora.com"; }
    static std::wstring WPeer(int n) { return L"demo" + std::to_wstring(n) + L"@im.demo.velmora.com"; }

    CListTestWindow m_win;
    CMainLogic* m_pLogic = nullptr;
    CRecordingLauncherHost m_host;
    HWND m_hPage = nullptr;
    CMsgBoxTipDlg* m_pBox = nullptr;
    HWND m_hBox = nullptr;
};

}  // namespace

TEST_F(MsgBox, MessagesOfOnePeerMakeOneEntryCountedUpTo99Plus)
{
    for (int i = 1; i <= 3; ++i)
        Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), (L"text " + std::to_wstring(i)).c_str());
    ASSERT_EQ(1u, Logic().GetLauncherCount());
    ASSERT_EQ(1, m_pBox->GetRowCount());
    EXPECT_EQ(L"(3)", RowText(0, L"UnreadNum"));
    EXPECT_EQ(L"text 3", RowText(0, L"LatestMsg"));
    EXPECT_EQ(L"name of " + WPeer(2), RowText(0, L"Name"));
    EXPECT_EQ(WPeer(2), RowName(0));
    // Only the new entry starts the portraits blinking.
    EXPECT_EQ(std::vector<std::wstring>{L"start"}, g_pageOrders);
    for (int i = 4; i <= 100; ++i)
        Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), L"more");
    EXPECT_EQ(100, Logic().GetLauncherList()[0].nUnread);
    EXPECT_EQ(L"(99+)", RowText(0, L"UnreadNum"));
    EXPECT_EQ(L"(99)", std::wstring(static_cast<const wchar_t*>(LauncherCountText(99))));
    // A group of the same id is an entry of its own.
    Logic().AddChatGroupToMsgLauncherList(GroupRecord(Peer(2).c_str(), "room", true), L"g");
    EXPECT_EQ(2u, Logic().GetLauncherCount());
    EXPECT_EQ(1u, g_pageOrders.size()) << "a group entry sends the page nothing";
}

TEST_F(MsgBox, ATextLongerThanTheEntryIsCutTerminated)
{
    const std::wstring strLong(5000, L'x');
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), strLong.c_str());
    EXPECT_EQ(kLauncherTextChars - 1, wcslen(Logic().GetLauncherList()[0].szLatestMsg));
}

TEST_F(MsgBox, FiveSendersShowTheFourNewestAndTheIconOpensTheNewest)
{
    const int anHeights[] = {146, 200, 254, 308, 308};
    for (int i = 1; i <= 5; ++i)
    {
        Logic().AddContactToMsgLauncherList(PeerRecord(Peer(i + 1).c_str()), L"hello");
        EXPECT_EQ(anHeights[i - 1], m_pBox->GetBoxHeight()) << i << " senders";
    }
    EXPECT_EQ(146, CMsgBoxTipDlg::HeightFor(0));
    ASSERT_EQ(4, m_pBox->GetRowCount());
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(WPeer(6 - r), RowName(r)) << "row " << r;
    RECT rc = {};
    GetWindowRect(m_hBox, &rc);
    EXPECT_EQ(308, rc.bottom - rc.top);
    EXPECT_EQ(260, rc.right - rc.left);
    ShowWindow(m_hBox, SW_SHOWNA);
    CListTestWindow::SaveWindowShot(m_hBox, L"msgbox_five_senders");

    // The tray icon's click opens the newest, deletes its unread records and hides the box.
    ASSERT_TRUE(Logic().FindAndShowMsgUnreadDlg());
    EXPECT_EQ(std::vector<std::wstring>({L"del peer " + WPeer(6), L"show " + WPeer(6)}), m_host.calls);
    EXPECT_EQ(L"stop " + WPeer(6), g_pageOrders.back());
    EXPECT_FALSE(IsWindowVisible(m_hBox));
    ASSERT_EQ(1u, m_host.log.size());
    EXPECT_NE(std::wstring::npos, m_host.log[0].find(L"[CMsgBoxLogic::FindAndShowMsgUnreadDlg] DelUnreadRecord"));
    // The box learns it by a posted message: the remaining four show.
    CListTestWindow::Pump();
    ASSERT_EQ(4, m_pBox->GetRowCount());
    EXPECT_EQ(WPeer(5), RowName(0));
    EXPECT_EQ(WPeer(2), RowName(3));
    EXPECT_EQ(308, m_pBox->GetBoxHeight());

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Logic().FindAndShowMsgUnreadDlg());
    EXPECT_FALSE(Logic().FindAndShowMsgUnreadDlg()) << "an empty list opens nothing";
    CListTestWindow::Pump();
    EXPECT_EQ(0, m_pBox->GetRowCount());
    EXPECT_EQ(146, m_pBox->GetBoxHeight());
}

TEST_F(MsgBox, AMentionInAGroupEntryTakesTheMembersNameWhenItsAccountArrives)
{
    const TChatGroupInfo tGroup = GroupRecord("room1@conference", "Team", true);
    Logic().AddChatGroupToMsgLauncherList(tGroup, (L"see <\\@" + WPeer(3) + L"> now").c_str());
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(3).c_str()), L"hi");
    ASSERT_EQ(2, m_pBox->GetRowCount());
    EXPECT_EQ(L"Team", RowText(1, L"Name"));
    EXPECT_EQ(L"(1)", RowText(1, L"UnreadNum"));
    EXPECT_EQ(L"see @" + WPeer(3) + L" now", RowText(1, L"LatestMsg")) << "the tag in its plain form";

    TAccountInfo tOther = PeerRecord(Peer(4).c_str()).tAccount;
    Logic().UpdateLauncherContactInfo(tOther);
    EXPECT_EQ(L"see @" + WPeer(3) + L" now", RowText(1, L"LatestMsg")) << "another member changes nothing";

    TAccountInfo tInfo = PeerRecord(Peer(3).c_str()).tAccount;
    strcpy(tInfo.achAccount, "renamed");
    Logic().UpdateLauncherContactInfo(tInfo);
    EXPECT_EQ(L"see @name of " + WPeer(3) + L" now", RowText(1, L"LatestMsg"));
    EXPECT_STREQ("renamed", Logic().GetLauncherList()[1].tContact.tAccount.achAccount) << "the peer's account is kept";

    // A renamed group shows its new name; an unknown one changes nothing.
    Logic().UpdateLauncherChatGroup(GroupRecord("room1@conference", "Team B", false));
    EXPECT_EQ(L"Team B", RowText(1, L"Name"));
    Logic().UpdateLauncherChatGroup(GroupRecord("room9@conference", "Other", false));
    EXPECT_EQ(2u, Logic().GetLauncherCount());
    EXPECT_TRUE(Logic().IsChatGroupInLauncherList(tGroup));
    EXPECT_FALSE(Logic().IsChatGroupInLauncherList(GroupRecord("room9@conference", "", false)));
}

TEST_F(MsgBox, RowsShowTheGroupsPictureOrThePeersPortraitAndKeepAnIcon)
{
    Logic().AddChatGroupToMsgLauncherList(GroupRecord("room1@conference", "Fixed", true), L"a");
    Logic().AddChatGroupToMsgLauncherList(GroupRecord("room2@conference", "Temp", false), L"b");
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), L"c");
    ASSERT_EQ(3, m_pBox->GetRowCount());
    CMsgLauncherContainer* pPeer = m_pBox->GetRow(0);
    CMsgLauncherContainer* pTemp = m_pBox->GetRow(1);
    CMsgLauncherContainer* pFixed = m_pBox->GetRow(2);
    EXPECT_TRUE(pPeer->FindSubControl(L"ConatctImg")->IsVisible());
    EXPECT_FALSE(pPeer->FindSubControl(L"ChatGroupImg")->IsVisible());
    EXPECT_TRUE(pPeer->OwnsIcon());
    EXPECT_NE(nullptr, pPeer->GetIcon());
    for (CMsgLauncherContainer* p : {pTemp, pFixed})
    {
        EXPECT_FALSE(p->FindSubControl(L"ConatctImg")->IsVisible());
        EXPECT_TRUE(p->FindSubControl(L"ChatGroupImg")->IsVisible());
        EXPECT_FALSE(p->OwnsIcon()) << "the program's group icons are shared";
    }
    EXPECT_NE(std::wstring::npos,
              std::wstring(pFixed->FindSubControl(L"ChatGroupImg")->GetBkImage()).find(L"IDB_CHAT_GROUP_PERS_ICON"));
    EXPECT_NE(std::wstring::npos,
              std::wstring(pTemp->FindSubControl(L"ChatGroupImg")->GetBkImage()).find(L"IDB_CHAT_GROUP_TEMP_ICON"));
    ShowWindow(m_hBox, SW_SHOWNA);
    CListTestWindow::SaveWindowShot(m_hBox, L"msgbox_groups_and_peer");
}

TEST_F(MsgBox, TheTrayBlinksWhileEntriesWaitAndStopsFourTicksAfterTheLast)
{
    CTrayIcon& tray = CTrayIcon::Instance();
    m_pLogic->SetTrayIconId(572);
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), L"hi");
    ASSERT_TRUE(m_pBox->IsFlashing());
    const HICON hSender = m_pBox->GetRow(0)->GetIcon();
    ASSERT_NE(nullptr, hSender);
    std::vector<bool> phases;
    for (int i = 0; i < 4; ++i)
    {
        Tick();
        phases.push_back(tray.GetIconHandle() == hSender);
        if (!phases.back())
            EXPECT_EQ(502, tray.GetIconResourceId()) << "tick " << i;
    }
    EXPECT_EQ(std::vector<bool>({true, false, true, false}), phases);

    // The chat opened another way: the entry goes, the icon comes back, the timer stops after four ticks.
    Logic().CheckInMsgLauncherList(WPeer(2).c_str(), 0);
    EXPECT_EQ(0u, Logic().GetLauncherCount());
    EXPECT_EQ(L"stop " + WPeer(2), g_pageOrders.back());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(m_pBox->IsFlashing()) << "tick " << i;
        Tick();
        EXPECT_EQ(572, tray.GetIconResourceId()) << "tick " << i;
    }
    EXPECT_FALSE(m_pBox->IsFlashing());
    // A new entry starts it again.
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(3).c_str()), L"again");
    EXPECT_TRUE(m_pBox->IsFlashing());
}

TEST_F(MsgBox, ACheckInDeletesTheUnreadRecordsWithOrWithoutAnEntry)
{
    Logic().AddChatGroupToMsgLauncherList(GroupRecord("room1@conference", "Team", true), L"a");
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), L"b");
    ShowWindow(m_hBox, SW_SHOWNA);
    Logic().CheckInMsgLauncherList(WPeer(7).c_str(), 0);
    Logic().CheckInMsgLauncherList(L"room1@conference", 0);
    EXPECT_EQ(std::vector<std::wstring>({L"del peer " + WPeer(7), L"del peer room1@conference"}), m_host.calls);
    EXPECT_EQ(2u, Logic().GetLauncherCount()) << "no entry of that id and kind";
    EXPECT_TRUE(IsWindowVisible(m_hBox));
    ASSERT_EQ(2u, m_host.log.size());
    EXPECT_NE(std::wstring::npos, m_host.log[0].find(L"[CMsgBoxLogic::CheckInMsgLauncherList] DelUnreadRecord bMulti : 0"));

    m_host.calls.clear();
    Logic().CheckInMsgLauncherList(L"room1@conference", 1);
    EXPECT_EQ(std::vector<std::wstring>({L"del group room1@conference", L"stop and clear room1@conference"}),
              m_host.calls);
    EXPECT_EQ(1u, Logic().GetLauncherCount());
    EXPECT_EQ(1, m_pBox->GetRowCount());
    EXPECT_FALSE(IsWindowVisible(m_hBox));
}

TEST_F(MsgBox, ClickingARowOpensItsChatAndHidesTheBox)
{
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), L"a");
    Logic().AddChatGroupToMsgLauncherList(GroupRecord("room1@conference", "Team", false), L"b");
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(3).c_str()), L"c");
    ShowWindow(m_hBox, SW_SHOWNA);
    // The group's row, the second, clicked where it lies.
    CMsgLauncherContainer* pRow = m_pBox->GetRow(1);
    ASSERT_EQ(L"room1@conference", RowName(1));
    CListTestWindow::Pump();
    const RECT rc = pRow->GetPos();
    ASSERT_GT(rc.bottom, rc.top);
    const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageW(m_hBox, WM_MOUSEMOVE, 0, lp);
    SendMessageW(m_hBox, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    SendMessageW(m_hBox, WM_LBUTTONUP, 0, lp);
    CListTestWindow::Pump();
    EXPECT_EQ(std::vector<std::wstring>({L"stop and clear room1@conference", L"del group room1@conference",
                                         L"show room1@conference"}),
              m_host.calls);
    EXPECT_FALSE(IsWindowVisible(m_hBox));
    ASSERT_EQ(2, m_pBox->GetRowCount());
    EXPECT_EQ(WPeer(3), RowName(0));
    EXPECT_EQ(WPeer(2), RowName(1));
}

TEST_F(MsgBox, CancelFlickerForgetsEveryEntryAndDisplayAllOpensThemInOrder)
{
    struct TCase
    {
        const wchar_t* pszButton;
        std::vector<std::wstring> calls;
    };
    const std::vector<TCase> cases = {
        {L"BtnCancelFlash", {L"stop room1@conference", L"mark room1@conference", L"del all"}},
        {L"BtnOpenAll",
         {L"stop and clear room1@conference", L"show room1@conference", L"show " + WPeer(2), L"del all"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszButton, c.pszButton + wcslen(c.pszButton)));
        m_host.calls.clear();
        g_pageOrders.clear();
        Logic().AddChatGroupToMsgLauncherList(GroupRecord("room1@conference", "Team", true), L"a");
        Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), L"b");
        ShowWindow(m_hBox, SW_SHOWNA);
        CListTestWindow::Pump();
        CControlUI* pButton = m_pBox->GetPaintManagerPtr()->FindControl(c.pszButton);
        ASSERT_NE(nullptr, pButton);
        m_pBox->GetPaintManagerPtr()->SendNotify(pButton, L"click");
        EXPECT_EQ(c.calls, m_host.calls);
        EXPECT_EQ(std::vector<std::wstring>({L"start", L"stop " + WPeer(2)}), g_pageOrders);
        EXPECT_EQ(0u, Logic().GetLauncherCount());
        EXPECT_FALSE(IsWindowVisible(m_hBox));
    }
}

TEST_F(MsgBox, ClearingTheListTellsTheBoxOnlyWhenAsked)
{
    Logic().AddContactToMsgLauncherList(PeerRecord(Peer(2).c_str()), L"a");
    ShowWindow(m_hBox, SW_SHOWNA);
    Logic().ClearLauncherList(true);
    EXPECT_EQ(0u, Logic().GetLauncherCount());
    EXPECT_FALSE(IsWindowVisible(m_hBox));
    EXPECT_EQ(1, m_pBox->GetRowCount()) << "the clear notice rebuilds nothing";
    EXPECT_TRUE(m_host.calls.empty()) << "the log-out deletes no unread records";
}

TEST(MsgBoxPlace, TheBoxHangsFromTheWorkAreaCornerBesideTheTaskbar)
{
    const SIZE screen = {1280, 1024};
    struct TCase
    {
        const char* pszWhere;
        RECT taskbar;
        RECT work;
        RECT box;
    };
    const TCase cases[] = {
        {"top", {0, 0, 1280, 40}, {0, 40, 1280, 1024}, {1020, 40, 1280, 348}},
        {"left", {0, 0, 60, 1024}, {60, 0, 1280, 1024}, {60, 716, 320, 1024}},
        {"bottom", {0, 984, 1280, 1024}, {0, 0, 1280, 984}, {1020, 676, 1280, 984}},
        {"none", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {1020, 716, 1280, 1024}},
    };
    for (const TCase& c : cases)
    {
        const RECT rc = CMsgBoxTipDlg::PlaceBox(screen, c.taskbar, c.work, 308);
        EXPECT_EQ(c.box.left, rc.left) << c.pszWhere;
        EXPECT_EQ(c.box.top, rc.top) << c.pszWhere;
        EXPECT_EQ(c.box.right, rc.right) << c.pszWhere;
        EXPECT_EQ(c.box.bottom, rc.bottom) << c.pszWhere;
    }
}
