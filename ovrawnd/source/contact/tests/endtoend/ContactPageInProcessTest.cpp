// The contact page end to end in this process: the real main window,
// receivers and middleware log in as demo1 on the demo world, beside
// chat_peer.exe as demo2 on the IM router the test starts. A double click on
// demo2's row opens the chat with demo2, and the message demo2 then writes
// shows on demo2's row of the history view. With a conference server of the
// test's own and conf_peer.exe as demo2, the group call picked from the menu
// of demo2's group reaches demo2 as an invitation.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "IMtcConf.h"
#include "InProcessClient.h"
#include "MenuElementUI.h"
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "PeerChatWorld.h"
#include "ZqvSimConf.h"
#include "conference/ConfModules.h"
#include "contact/HistroyList.h"
#include "mainpanel/tests/PanelTestKit.h"
#include "organization/ContactList.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 60000;
const wchar_t kPeer[] = L"demo2@im.demo.velmora.com";
const wchar_t kPeerName[] = L"\x6F14\x793A\x4E8C\x53F7";  // 演示二号
const wchar_t kUngrouped[] = L"1";
const wchar_t kText[] = L"\x5386\x53F2\x8BB0\x5F55 42";   // 历史记录 42

std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

struct TChatFind
{
    HWND hFound;
};

BOOL CALLBACK FindPeerChat(HWND hWnd, LPARAM lp)
{
    wchar_t szClass[64] = {}, szCaption[256] = {};
    GetClassNameW(hWnd, szClass, 64);
    GetWindowTextW(hWnd, szCaption, 256);
    if (wcscmp(szClass, L"CChatDlgWnd") == 0 && IsWindowVisible(hWnd) && wcsstr(szCaption, kPeerName))
    {
        reinterpret_cast<TChatFind*>(lp)->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND PeerChatWindow()
{
    TChatFind find = {nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindPeerChat, reinterpret_cast<LPARAM>(&find));
    return find.hFound;
}

// A double click at the middle of a control, as the pointer gives it.
void DoubleClick(HWND hWnd, CControlUI* p)
{
    const RECT rc = p->GetPos();
    const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    SendMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    SendMessageW(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
    SendMessageW(hWnd, WM_LBUTTONUP, 0, lp);
}

class ContactPageInProcess : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_world.Start(m_data.Path())); }
    void TearDown() override
    {
        m_world.Stop();
        m_client.Stop();
    }
    template <class T>
    T* Find(const wchar_t* pszName) const
    {
        return m_client.PM() ? dynamic_cast<T*>(m_client.PM()->FindControl(pszName)) : nullptr;
    }
    // demo2's detail rows' texts, one line each.
    std::wstring PeerHistory() const
    {
        CHistroyList* pList = Find<CHistroyList>(L"ContactHistroyList");
        CHistoryNode* pRow = pList ? pList->FindPerson(kPeer, L"") : nullptr;
        std::wstring s;
        for (int i = 0; pRow && i < pRow->num_children(); ++i)
            if (CControlUI* p = pRow->child(i)->data().list_elment->FindSubControl(L"detaildescription"))
                s += std::wstring(p->GetText().GetData()) + L"\n";
        return s;
    }

    CScratchFolder m_data{L"contactpageend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

}  // namespace

TEST_F(ContactPageInProcess, ADoubleClickOpensTheChatAndThePeersMessageShowsInTheHistory)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kLoginMs, &why)) << why;
    CContactList* pList = Find<CContactList>(L"ContactList");
    ASSERT_NE(nullptr, pList);
    ASSERT_TRUE(PumpUntil([&] { return pList->FindContactNode(kUngrouped, kPeer) != nullptr; }, kLoginMs));
    const std::wstring strOpen = m_data.Path() + L"chat-open", strLeave = m_data.Path() + L"leave";
    ASSERT_TRUE(m_world.StartPeer("until " + Utf8(strOpen) + "\nsend demo1@im.demo.velmora.com " + Utf8(kText) +
                                      "\nuntil " + Utf8(strLeave) + "\n",
                                  kLoginMs))
        << m_world.Report();

    // The group opened, then demo2's row double-clicked where it shows.
    Node* pGroup = pList->FindGroupNode(kUngrouped);
    ASSERT_NE(nullptr, pGroup);
    pList->SetChildVisible(pGroup, true);
    Node* pRow = pList->FindContactNode(kUngrouped, kPeer);
    ASSERT_NE(nullptr, pRow);
    m_client.PM()->NeedUpdate();
    UpdateWindow(m_client.Hwnd());
    PumpUntil([&] { return pRow->data().list_elment->GetPos().bottom > 0; }, 3000);
    DoubleClick(m_client.Hwnd(), pRow->data().list_elment);
    HWND hChat = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (hChat = PeerChatWindow()) != nullptr; }, kLoginMs)) << "no chat with demo2";

    // demo2 writes: its row of the history view shows the message.
    CloseHandle(CreateFileW(strOpen.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(PumpUntil([&] { return PeerHistory().find(kText) != std::wstring::npos; }, kLoginMs))
        << "demo2's history rows: " << Utf8(PeerHistory()) << "\n" << m_world.Report();
    if (hChat)
        ShowWindow(hChat, SW_HIDE);
    m_client.Click(L"BtnChatHistory");
    CControlUI* pHistory = Find<CControlUI>(L"ContactHistroyList");
    ASSERT_NE(nullptr, pHistory);
    EXPECT_TRUE(PumpUntil([&] { return pHistory->IsVisible(); }, 5000)) << "the history view shows its list";
    SaveWindowPicture(m_client.Hwnd(), L"contactpage_history_e2e");
    CloseHandle(CreateFileW(strLeave.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(m_world.WaitReport("done", kLoginMs)) << m_world.Report();
}

namespace {

class ContactMenusInProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_world.StartWithConfServer(m_data.Path()));
    }
    void TearDown() override
    {
        EXPECT_TRUE(CPeerChatWorld::LeaveConference(30000)) << "the conference was not left";
        m_world.Signal("end");
        m_client.Stop();
        m_world.StopWithConfServer();
    }

    CScratchFolder m_data{L"groupcallend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

}  // namespace

TEST_F(ContactMenusInProcess, AGroupCallFromTheGroupMenuReachesTheConferencePeer)
{
    ASSERT_TRUE(m_world.StartConfPeer("wait 12031\nawait end\n", kLoginMs)) << m_world.Report();
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInLinked(m_client, m_data.Path(), L"demo1", L"Demo-123", kLoginMs, &why)) << why;
    CContactList* pList =
        m_client.PM() ? dynamic_cast<CContactList*>(m_client.PM()->FindControl(L"ContactList")) : nullptr;
    ASSERT_NE(nullptr, pList);
    ASSERT_TRUE(PumpUntil([&] { return pList->FindContactNode(kUngrouped, kPeer) != nullptr; }, kLoginMs));
    Node* pGroup = pList->FindGroupNode(kUngrouped);
    ASSERT_NE(nullptr, pGroup);
    // The menu's pick comes back to the page as the item's notification.
    CMenuElementUI item;
    item.SetName(L"GroupCall");
    item.SetTag(reinterpret_cast<UINT_PTR>(pGroup));
    TNotifyUI msg = {};
    msg.sType = L"itemclick";
    msg.pSender = &item;
    m_client.PM()->SendNotify(msg, false);
    EXPECT_TRUE(m_world.WaitReport("12031", kLoginMs, true)) << "demo2 was not invited\n" << m_world.Report();
    IMtcConf* pConf = ConfLogicConf();
    ASSERT_NE(nullptr, pConf);
    EXPECT_TRUE(PumpUntil([&] { return pConf->IsInConf() != 0; }, kLoginMs)) << "demo1 is in no conference";
}
