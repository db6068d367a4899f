// A chat group end to end on the demo world: this process's real main window,
// receivers and middleware logged in as demo1 through the panel, and
// chat_peer.exe as demo2 in a process of its own, on the IM router this test
// starts. demo1 makes the group in the dialog; demo2 is invited, sees both
// members and answers with a mention of demo1, which the group's file keeps
// with its tag block.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ChatGroupTestKit.h"
#include "IMtcContact.h"
#include "InProcessClient.h"
#include "ListUI.h"
#include "PaintManagerUI.h"
#include "PeerChatWorld.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "VerAdeChatMsg.h"
#include "app/FirstStart.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupList.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/ChatMemberList.h"
#include "chatgroup/ChatReferDlg.h"
#include "chatgroup/ChatTagReplacer.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "chatgroup/CreateChatGroupList.h"
#include "chatgroup/CreateChatGroupSelList.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/MultiChatRecord.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 60000;
const char kSelf[] = "demo1@im.demo.velmora.com";
const wchar_t kPeer[] = L"demo2@im.demo.velmora.com";
const wchar_t kGroupName[] = L"E2E group";

class ChatGroupEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display's mention objects, registered as the program does at its start.
        RegisterPicembedFrom(CUIString(), VELMORA_BIN_DIR);
        ASSERT_TRUE(m_world.Start(m_data.Path()));
    }
    void TearDown() override
    {
        if (m_hDlg && IsWindow(m_hDlg))
            DestroyWindow(m_hDlg);
        m_world.Stop();
        KeepReport();
        CChatDialogContainer::Instance().CloseAllChat();
        m_client.Stop();
    }
    // With VELMORA_TEST_OUT set, the peer's report stays there for a look.
    void KeepReport()
    {
        wchar_t szOut[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH))
            CopyFileW(m_world.ReportPath().c_str(), (std::wstring(szOut) + L"\\peer-report.txt").c_str(), FALSE);
    }
    void LogInThroughThePanel()
    {
        std::string why;
        ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kLoginMs, &why)) << why;
        ASSERT_TRUE(PumpUntil([] { return CChatGroupLogic::Instance().IsChatGroupLoaded(); }, kLoginMs))
            << "the chat groups never loaded";
    }
    static int RowOf(CUIListDefineBase* pList, const wchar_t* pszKey)
    {
        for (int i = 0; i < pList->GetCount(); ++i)
            if (reinterpret_cast<Node*>(pList->GetItemAt(i)->GetTag())->data().text == pszKey)
                return i;
        return -1;
    }
    CChatGroup* FindByName(const wchar_t* pszName) const
    {
        for (CChatGroup* p : CChatGroupLogic::Instance().GetChatGroupList())
            if (FieldText(p->Info().achName) == pszName)
                return p;
        return nullptr;
    }

    CScratchFolder m_data{L"groupend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
    HWND m_hDlg = nullptr;
};

}  // namespace

TEST_F(ChatGroupEndToEnd, AGroupMadeInTheDialogReachesThePeerAndKeepsItsMention)
{
    ASSERT_NO_FATAL_FAILURE(LogInThroughThePanel());
    const std::string self = kSelf;
    const std::string said = std::to_string(MTC_UI_SEND_MULTI_SMS_NTF);
    ASSERT_TRUE(m_world.StartPeer("wait " + std::to_string(MTC_UI_MULTI_CHAT_CREATE_NTF) + "\nmembers 2\nmention " +
                                      self + " got it\nwait " + said + " 2\nsleep 300\n",
                                  kLoginMs))
        << m_world.Report();

    // The dialog as the more page opens it, shown without its modal loop.
    auto* pDlg = new CCreateChatGroupDlg(true);
    pDlg->SetMode(1);
    pDlg->SetPreselected({kSelf});
    m_hDlg = pDlg->Create(m_client.Hwnd(), L"CCreateChatGroupDlg", WS_POPUP, 0);
    ASSERT_NE(nullptr, m_hDlg);
    ShowWindow(m_hDlg, SW_SHOWNORMAL);
    CCreateChatGroupList* pPicker = pDlg->GetContactList();
    ASSERT_NE(nullptr, pPicker);
    // Its groups opened as a user opens them, by a click on each.
    for (int i = 0; i < pPicker->GetCount(); ++i)
    {
        auto* pNode = reinterpret_cast<LumoraCore::Node*>(pPicker->GetItemAt(i)->GetTag());
        if (pNode && pNode->folder() && !pNode->data().child_visible)
            pDlg->GetPaintManagerPtr()->SendNotify(pPicker->GetItemAt(i), L"itemclick", 0, 0, false);
    }
    const int nPeerRow = RowOf(pPicker, kPeer);
    ASSERT_GE(nPeerRow, 0) << "demo2 is in demo1's contacts";
    pDlg->GetPaintManagerPtr()->SendNotify(pPicker->GetItemAt(nPeerRow), L"itemactivate", 0, 0, false);
    ASSERT_EQ(2, pDlg->GetSelectedList()->GetCount());
    pDlg->GetPaintManagerPtr()->FindControl(L"EditGroupName")->SetText(kGroupName);
    pDlg->OnOk();
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_hDlg); }, 10000)) << "OK leaves the dialog open";
    m_hDlg = nullptr;

    // The server's answer makes the group: a row of the contacts page's list.
    ASSERT_TRUE(PumpUntil([&] { return FindByName(kGroupName) != nullptr; }, 30000)) << "no group came";
    const CUIString strRoom = FindByName(kGroupName)->GetRoomId();
    auto* pList = dynamic_cast<CChatGroupList*>(CChatGroupLogic::Instance().GetChatGroupInterface());
    ASSERT_NE(nullptr, pList) << "the contacts page hosts the group list";
    EXPECT_NE(nullptr, pList->FindRow(strRoom));

    // The peer was invited with the name and sees both members.
    const std::string room = ToUtf8(static_cast<const wchar_t*>(strRoom));
    EXPECT_TRUE(m_world.WaitReport(std::to_string(MTC_UI_MULTI_CHAT_CREATE_NTF) + " " + room + " " +
                                   ToUtf8(kGroupName)))
        << m_world.Report();
    EXPECT_TRUE(m_world.WaitReport("members 2 " + self + " " + ToUtf8(kPeer))) << m_world.Report();

    // The group pane lists both, on-line.
    CChatGroupLogic::Instance().OpenChatGroup(strRoom);
    CChatDlg* pPane = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        pPane = CChatDialogContainer::Instance().FindChatDlg(strRoom);
        return pPane && pPane->GetMemberList() && pPane->GetMemberList()->GetMembers().size() == 2 &&
               pPane->GetMemberList()->GetOnlineCount() == 2;
    }, 30000)) << "the pane never listed both members";
    CControlUI* pHeader = pPane->GetMemberList()->GetList()->FindSubControl(L"ListHeaderItem");
    ASSERT_NE(nullptr, pHeader);
    EXPECT_NE(std::wstring::npos, std::wstring(pHeader->GetText().GetData()).find(L"(2/2)"));

    // The peer's mention of demo1 is shown as an object and kept with its tag block.
    ASSERT_TRUE(PumpUntil([&] { return pPane->GetMessageRanges().size() == 1; }, 30000))
        << "the mention never came: " << m_world.Report() << "\nshown: "
        << ToUtf8(pPane->GetDisplay()->GetText().GetData()) << "\nunread " << CChatGroupLogic::Instance().GetUnreadCount(strRoom);
    CMultiChatRecord again(strRoom, 1, 1);
    std::vector<TChatRecordItem> items;
    PumpUntil([&] {
        pPane->FlushChatRecord();
        again.Refresh();
        items.clear();
        again.GetPageRecords(items);
        return !items.empty();
    }, 30000);
    ASSERT_EQ(1u, items.size());
    TChatTagRecord tTags;
    memcpy(&tTags, items[0].abyExtra, sizeof(tTags));
    EXPECT_EQ(1, tTags.nCount);
    EXPECT_TRUE(IsChatTagMarked(tTags, 0)) << "the mention became an object";
    EXPECT_NE(std::wstring::npos, std::wstring(items[0].szText).find(L"<\\@" + std::wstring(L"demo1")))
        << "the stored text keeps the tag";

    // "@" and demo2's account in the input: the picker offers demo2, Enter takes it, Enter sends it.
    CChatDlgWnd* pWnd = CChatDialogContainer::Instance().FindChatDlgWnd(strRoom);
    ASSERT_NE(nullptr, pWnd);
    CChatReferDlg* pRefer = pWnd->GetReferDlg();
    ASSERT_NE(nullptr, pRefer);
    CRichEditUI* pInput = pPane->GetInput();
    pInput->SetFocus();
    // Typed as keys reach the window, so the rich edit's own change notice drives the picker.
    for (const wchar_t* p = L"@demo2"; *p; ++p)
        PostMessageW(pWnd->GetHWND(), WM_CHAR, *p, 1);
    PumpUntil([&] { return IsWindowVisible(pRefer->GetHWND()) != FALSE; }, 5000);
    ASSERT_TRUE(IsWindowVisible(pRefer->GetHWND()))
        << "typed: " << ToUtf8(pInput->GetText().GetData()) << "; focused " << pInput->IsFocused()
        << "no picker for the typed @: " << pRefer->GetItemCount() << " entries; demo2 shows as "
        << ToUtf8(static_cast<const wchar_t*>(pPane->GetMemberList()->GetShowNameByJid(kPeer)));
    wchar_t szClass[64] = {};
    GetClassNameW(pRefer->GetHWND(), szClass, 64);
    EXPECT_STREQ(L"CChatReferDlg", szClass);
    ASSERT_EQ(1, pRefer->GetItemCount());
    cgkit::SaveShot(pWnd->GetHWND(), L"groupend_picker");
    // Enter as the keyboard gives it, through the window's own filters.
    auto enter = [&] {
        PostMessageW(pWnd->GetHWND(), WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(pWnd->GetHWND(), WM_KEYUP, VK_RETURN, 0xC0000001);
        PumpUntil([] { return false; }, 300);
    };
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    pPane->SetSendByEnter(true);
    CStdValArray aPics(sizeof(int32_t));
    enter();
    EXPECT_FALSE(IsWindowVisible(pRefer->GetHWND())) << "Enter picks";
    EXPECT_EQ(std::wstring(kPeer), std::wstring(pRefer->GetPickedJid().GetData()));
    EXPECT_NE(std::wstring::npos, std::wstring(pInput->GetContentText(aPics).GetData()).find(L"<\\@" + std::wstring(kPeer) + L">"))
        << "the input holds the mention object: Enter did not send";
    enter();
    EXPECT_TRUE(m_world.WaitReport(said + " <\\@" + ToUtf8(kPeer) + ">", 30000, true))
        << "the peer never got the mention: " << m_world.Report();
}
