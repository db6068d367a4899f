// The message manager end to end on the demo world: this process's real main
// window, receivers and middleware logged in as demo1 through the panel, and
// chat_peer.exe as demo2 in a process of its own. demo2 sends two messages,
// makes a group with demo1, renames it and ends it; the open manager shows the
// messages and follows the group without being filled again.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "InProcessClient.h"
#include "MainFrameTestSupport.h"
#include "PeerChatWorld.h"
#include "RichEditUI.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "msgmgr/MsgMgrDlg.h"
#include "msgmgr/MsgMgrLists.h"
#include "msgmgr/UIMsgMgrList.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 60000;
const wchar_t kPeerJid[] = L"demo2@im.demo.velmora.com";
const wchar_t kFirst[] = L"\x4E0A\x5348\x597D";                 // 上午好
const wchar_t kSecond[] = L"\x4E0B\x5348\x89C1";                // 下午见
const wchar_t kGroup[] = L"\x9879\x76EE\x7EC4";                 // 项目组
const wchar_t kRenamed[] = L"\x9879\x76EE\x4E8C\x7EC4";         // 项目二组

std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

// The header a group row of that name sits under, "" while no row has the name.
std::wstring SectionOf(CUIMsgMgrList* pList, const wchar_t* pszName)
{
    std::wstring strHeader;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        Node* pNode = CMsgMgrLists::RowNode(*pList, i);
        if (pNode && pNode->data().folder)
        {
            strHeader = static_cast<const wchar_t*>(pList->RowLabel(i, L"GroupName"));
            continue;
        }
        if (std::wstring(static_cast<const wchar_t*>(pList->RowLabel(i, L"chatgroupname"))) == pszName)
            return strHeader.empty() ? L"(none)" : strHeader;
    }
    return L"";
}

class MsgMgrEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_world.Start(m_data.Path())); }
    void TearDown() override
    {
        if (CMsgMgrDlg* p = CMsgMgrDlg::Current())
            ::DestroyWindow(p->GetHwnd());
        ::PumpUntil([] { return CMsgMgrDlg::Current() == nullptr; }, 5000);
        m_world.Stop();
        CChatDialogContainer::Instance().CloseAllChat();
        m_client.Stop();
    }
    // The peer's next step, once the test has seen the one before.
    void Go(const wchar_t* pszWord)
    {
        CloseHandle(CreateFileW((m_data.Path() + pszWord).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    std::string Until(const wchar_t* pszWord) { return "until " + Utf8(m_data.Path() + pszWord) + "\n"; }

    CScratchFolder m_data{L"msgmgrend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

}  // namespace

TEST_F(MsgMgrEndToEnd, TheManagerShowsThePeersMessagesAndFollowsItsGroup)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kLoginMs, &why)) << why;
    const std::string to = "demo1@im.demo.velmora.com ";
    ASSERT_TRUE(m_world.StartPeer("send " + to + Utf8(kFirst) + "\nsend " + to + Utf8(kSecond) + "\n" +
                                      Until(L"group-go") + "create " + Utf8(kGroup) + "\ninvite " + to + "\n" +
                                      Until(L"rename-go") + "rename " + Utf8(kRenamed) + "\n" + Until(L"end-go") +
                                      "destroy\n",
                                  kLoginMs))
        << m_world.Report();
    CChatDialogContainer& container = CChatDialogContainer::Instance();
    ASSERT_TRUE(::PumpUntil([&] {
        CChatDlg* p = container.FindChatDlg(kPeerJid);
        return p && p->GetMessageRanges().size() >= 2;
    }, 30000)) << "the messages were not shown: " << m_world.Report();

    // Located at demo2, the pane reads both messages back.
    CMsgMgrDlg* pMgr = CMsgMgrDlg::Instance();
    ASSERT_NE(nullptr, pMgr);
    wchar_t szClass[32] = {};
    GetClassNameW(pMgr->GetHwnd(), szClass, 32);
    EXPECT_STREQ(L"CMsgMgrDlg", szClass);
    pMgr->ShowAndActivate();
    CRichEditUI* pPane = static_cast<CRichEditUI*>(pMgr->GetPaintManager().FindControl(L"IDC_RICHEDIT_DISPLAY"));
    ASSERT_NE(nullptr, pPane);
    std::wstring shown;
    EXPECT_TRUE(::PumpUntil([&] {
        if (!pPane->IsVisible())
            pMgr->LocateItem(0, kPeerJid);
        shown = static_cast<const wchar_t*>(pPane->GetTextRange(0, pPane->GetTextLength()));
        return pPane->IsVisible() && shown.find(kSecond) != std::wstring::npos;
    }, 30000)) << "the pane shows: " << Utf8(shown);
    const size_t nFirst = shown.find(kFirst);
    ASSERT_NE(std::wstring::npos, nFirst);
    EXPECT_LT(nFirst, shown.find(kSecond)) << "in the order they came";

    // The group tab, filled now, follows the group demo2 makes, renames and ends.
    pMgr->SwitchTab(CMsgMgrDlg::TAB_GROUP);
    CUIMsgMgrList* pGroups = pMgr->GetList(CMsgMgrDlg::TAB_GROUP);
    ASSERT_NE(nullptr, pGroups);
    ASSERT_EQ(L"", SectionOf(pGroups, kGroup));
    Go(L"group-go");
    std::wstring strSection;
    ASSERT_TRUE(::PumpUntil([&] { return !(strSection = SectionOf(pGroups, kGroup)).empty(); }, 30000))
        << "the new group was not listed: " << m_world.Report();
    const std::wstring strExited = static_cast<const wchar_t*>(LangText(L"STRING_EXITED_GROUP"));
    EXPECT_NE(strExited, strSection);

    Go(L"rename-go");
    EXPECT_TRUE(::PumpUntil([&] { return SectionOf(pGroups, kRenamed) == strSection; }, 30000))
        << "the rename was not followed: " << m_world.Report();
    EXPECT_EQ(L"", SectionOf(pGroups, kGroup)) << "the old name is gone";

    Go(L"end-go");
    EXPECT_TRUE(::PumpUntil([&] { return SectionOf(pGroups, kRenamed) == strExited; }, 30000))
        << "the ended group stayed under " << Utf8(SectionOf(pGroups, kRenamed)) << ": " << m_world.Report();
}
