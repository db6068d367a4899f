// Unread messages end to end on the demo world: this process's main window,
// receivers and middleware logged in as demo1, and chat_peer.exe as demo2 in
// a process of its own, both on the IM router this test starts. Three
// messages arrive while no chat is open: one entry waits, the tray icon
// blinks, the tray's hover shows the box and a click on its row opens the chat.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "InProcessClient.h"
#include "MainFrameTestSupport.h"
#include "PeerChatWorld.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/TrayIcon.h"
#include "msgbox/MsgBoxLogic.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "msgbox/MsgLauncherContainer.h"
#include "organization/tests/ListTestWindow.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 60000;
const wchar_t kPeerJid[] = L"demo2@im.demo.velmora.com";
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";

std::wstring RowText(CMsgBoxTipDlg* pBox, const wchar_t* pszName)
{
    CMsgLauncherContainer* p = pBox->GetRow(0);
    CControlUI* c = p ? p->FindSubControl(pszName) : nullptr;
    return c ? c->GetText().GetData() : L"<none>";
}

void Hover(HWND hFrame)
{
    SendMessageW(hFrame, WM_TRAY_NOTIFY, MAINFRAME_TRAY_ICON_ID, WM_MOUSEMOVE);
}

}  // namespace

TEST(UnreadBoxEndToEnd, MessagesToAClosedChatWaitInTheBoxUntilItsRowOpensTheChat)
{
    CScratchFolder data{L"unreadend"};
    CPeerChatWorld world;
    CInProcessClient client;
    ASSERT_TRUE(world.Start(data.Path()));
    struct TStop
    {
        CPeerChatWorld& w;
        CInProcessClient& c;
        ~TStop()
        {
            w.Stop();
            CChatDialogContainer::Instance().CloseAllChat();
            CMsgBoxLogic::Instance().ClearLauncherList(false);
            c.Stop();
        }
    } stop{world, client};
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(client, data.Path(), kLoginMs, &why)) << why;
    CMsgBoxLogic& logic = CMsgBoxLogic::Instance();
    ASSERT_EQ(0u, logic.GetLauncherCount());

    std::string script;
    for (const char* pszText : {"first", "second", "third"})
        script += std::string("send ") + kDemo1Jid + " " + pszText + "\n";
    ASSERT_TRUE(world.StartPeer(script + "sleep 1000\n", kLoginMs)) << world.Report();

    // One entry for the peer, counted three times, with no chat window shown.
    ASSERT_TRUE(PumpUntil([&] { return logic.GetLauncherCount() == 1 && logic.GetLauncherList()[0].nUnread == 3; },
                          30000))
        << logic.GetLauncherCount() << " entries\n" << world.Report();
    EXPECT_EQ(std::wstring(kPeerJid), static_cast<const wchar_t*>(LauncherId(logic.GetLauncherList()[0])));
    CChatDlgWnd* pWnd = CChatDialogContainer::Instance().FindChatDlgWnd(kPeerJid);
    EXPECT_TRUE(!pWnd || !IsWindowVisible(pWnd->GetHWND())) << "the chat stays closed";

    // The tray icon blinks between the sender's icon and the blank one.
    CMsgBoxTipDlg* pBox = CMsgBoxTipDlg::Instance();
    ASSERT_TRUE(pBox && pBox->GetHWND());
    ASSERT_EQ(1, pBox->GetRowCount());
    const HICON hSender = pBox->GetRow(0)->GetIcon();
    ASSERT_NE(nullptr, hSender);
    CTrayIcon& tray = CTrayIcon::Instance();
    bool bSender = false, bBlank = false;
    EXPECT_TRUE(PumpUntil([&] {
        if (tray.GetIconHandle() == hSender)
            bSender = true;
        else if (tray.GetIconResourceId() == 502)
            bBlank = true;
        return bSender && bBlank;
    }, 5000)) << "sender's icon " << bSender << ", blank " << bBlank;

    // The hover shows the box with the peer's row; a click on it opens the chat.
    Hover(client.Hwnd());
    HWND hBox = pBox->GetHWND();
    ASSERT_TRUE(IsWindowVisible(hBox));
    EXPECT_EQ(L"(3)", RowText(pBox, L"UnreadNum"));
    EXPECT_EQ(L"third", RowText(pBox, L"LatestMsg"));
    CListTestWindow::SaveWindowShot(hBox, L"unreadbox_one_sender");
    CListTestWindow::Pump();
    const RECT rc = pBox->GetRow(0)->GetPos();
    const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    PostMessageW(hBox, WM_MOUSEMOVE, 0, lp);
    PostMessageW(hBox, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(hBox, WM_LBUTTONUP, 0, lp);
    ASSERT_TRUE(PumpUntil([&] {
        CChatDlgWnd* p = CChatDialogContainer::Instance().FindChatDlgWnd(kPeerJid);
        return p && IsWindowVisible(p->GetHWND());
    }, 10000)) << "the row opened no chat";
    EXPECT_FALSE(IsWindowVisible(hBox));
    EXPECT_EQ(0u, logic.GetLauncherCount());

    // Nothing waits: a second hover shows no box, and the blinking ends.
    Hover(client.Hwnd());
    EXPECT_FALSE(IsWindowVisible(hBox));
    EXPECT_TRUE(PumpUntil([&] { return !pBox->IsFlashing(); }, 5000));
    EXPECT_NE(502, tray.GetIconResourceId());
}
