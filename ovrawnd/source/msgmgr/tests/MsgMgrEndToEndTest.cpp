// The message manager end to end on the demo world: this process's real main
// window, receivers and middleware logged in as demo1 through the panel, and
// chat_peer.exe as demo2 in a process of its own. demo2 sends two messages,
// makes a group with demo1, renames it and ends it; the open manager shows the
// messages and follows the group without being filled again. A file demo2
// sends shows in the manager with its links, and the pointer's clicks on them
// ask the shell to open the file and to show it in its folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <fstream>
#include <string>
#include <vector>

#include "InProcessClient.h"
#include "MainFrameTestSupport.h"
#include "PeerChatWorld.h"
#include "RichEditUI.h"
#include "VerAdeChatMsg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chat/ChatDlgWnd.h"
#include "chatdlg/ChatDlg.h"
#include "filetransfer/FileTransferDlg.h"
#include "msgmgr/MsgMgrDlg.h"
#include "msgmgr/MsgMgrLists.h"
#include "msgmgr/UIMsgMgrList.h"
#include "chatdlg/tests/RecordingLinkOpener.h"
#include "organization/tests/ListTestWindow.h"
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

// A click of the pointer at a point of a window's client area, through the system's input queue.
void PointerClick(HWND hWnd, POINT pt)
{
    ClientToScreen(hWnd, &pt);
    const int cx = GetSystemMetrics(SM_CXSCREEN) - 1, cy = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in[3] = {};
    const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i)
    {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dx = MulDiv(pt.x, 65535, cx);
        in[i].mi.dy = MulDiv(pt.y, 65535, cy);
        in[i].mi.dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE;
    }
    SendInput(1, &in[0], sizeof(INPUT));
    ::PumpFor(100);  // the move reaches the edit before the press
    SendInput(2, &in[1], sizeof(INPUT));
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

TEST_F(MsgMgrEndToEnd, TheClickedLinksOfAReceivedFileOpenItAndShowItInItsFolder)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kLoginMs, &why)) << why;
    // The receive folder the login would make in the user folder; this process's is the test's own.
    const std::wstring strRecvFolder = CFileTransferDlg::ReceiveFolder().GetData();
    const int nMade = SHCreateDirectoryExW(nullptr, strRecvFolder.c_str(), nullptr);
    ASSERT_TRUE(nMade == ERROR_SUCCESS || nMade == ERROR_ALREADY_EXISTS) << Utf8(strRecvFolder);
    const std::wstring strName = L"msgmgr-link.txt";
    const std::wstring strReceived = strRecvFolder + L"\\" + strName;
    DeleteFileW(strReceived.c_str());
    const std::wstring strOffered = m_data.Path() + strName;
    std::ofstream(strOffered.c_str(), std::ios::binary) << "a file from demo2\r\n";
    ASSERT_TRUE(m_world.StartPeer("life 300\noffer demo1@im.demo.velmora.com " + Utf8(strOffered) + "\nawait " +
                                      std::to_string(MTC_UI_FILE_SHARE_START_NTF) + "\nwait " +
                                      std::to_string(MTC_UI_FILE_SHARE_COMPLETE_NTF) + "\n",
                                  kLoginMs))
        << m_world.Report();

    // The offer's row, received with the pointer.
    CChatDialogContainer& container = CChatDialogContainer::Instance();
    ASSERT_TRUE(::PumpUntil([&] {
        CChatDlg* p = container.FindChatDlg(kPeerJid);
        return p && p->GetTransferCount() == 1;
    }, 30000)) << "no row for the offer: " << m_world.Report();
    container.CreateChat(kPeerJid);
    CChatDlg* pDlg = container.FindChatDlg(kPeerJid);
    CChatDlgWnd* pWnd = container.FindChatDlgWnd(kPeerJid);
    ASSERT_TRUE(pDlg && pWnd);
    CControlUI* pReceive = pDlg->FileTransfer().GetItems()[0]->GetRow()->FindSubControl(L"BtnFileReceive");
    ASSERT_TRUE(::PumpUntil([&] { return pReceive->IsVisible() && pReceive->GetPos().right > 0; }, 10000));
    // Clicked again, as the user would, when a click came before the window could take it.
    for (int nClick = 0; nClick < 3 && pDlg->GetTransferCount() == 1 && pReceive->IsVisible(); ++nClick)
    {
        SetForegroundWindow(pWnd->GetHWND());
        ::PumpFor(200);
        const RECT rc = pReceive->GetPos();
        PointerClick(pWnd->GetHWND(), {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        ::PumpUntil([&] { return pDlg->GetTransferCount() == 0 || !pReceive->IsVisible(); }, 10000);
    }
    ASSERT_TRUE(::PumpUntil([&] { return pDlg->GetTransferCount() == 0; }, 60000))
        << "the transfer never ended: " << m_world.Report();
    ASSERT_EQ("a file from demo2\r\n", CPeerChatWorld::ReadText(strReceived));

    // The manager at demo2 shows the success line with its two links.
    CMsgMgrDlg* pMgr = CMsgMgrDlg::Instance();
    ASSERT_NE(nullptr, pMgr);
    pMgr->ShowAndActivate();
    HWND hMgr = pMgr->GetHwnd();
    CRichEditUI* pPane = static_cast<CRichEditUI*>(pMgr->GetPaintManager().FindControl(L"IDC_RICHEDIT_DISPLAY"));
    ASSERT_NE(nullptr, pPane);
    const std::wstring strOpenFile = static_cast<const wchar_t*>(LangText(L"STRING_OPEN_FILE"));
    const std::wstring strOpenFolder = static_cast<const wchar_t*>(LangText(L"STRING_OPEN_THE_FOLDER"));
    std::wstring shown;
    DWORD dwLocated = 0;
    ASSERT_TRUE(::PumpUntil([&] {
        // Located again while the peer's row or its record has not come yet.
        if (GetTickCount() - dwLocated > 1000)
        {
            pMgr->LocateItem(0, kPeerJid);
            dwLocated = GetTickCount();
        }
        shown = static_cast<const wchar_t*>(pPane->GetTextRange(0, pPane->GetTextLength()));
        return pPane->IsVisible() && shown.find(strName) != std::wstring::npos &&
               shown.find(strOpenFolder) != std::wstring::npos;
    }, 30000)) << "the pane shows: " << Utf8(shown);
    // Wide enough for the long path and both links on one line, as the user widens it.
    SetWindowPos(hMgr, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), 600, SWP_NOZORDER);
    SetForegroundWindow(hMgr);
    pPane->EndDown();
    ::PumpFor(300);
    CListTestWindow::SaveWindowShot(hMgr, L"msgmgr_file_links.bmp");

    // A click of the pointer on each link asks the shell for the file, then for its folder with it selected.
    CRecordingLinkOpener shell;
    CRichEditUI::SetLinkOpener(&shell);
    struct TShellBack
    {
        ~TShellBack() { CRichEditUI::SetLinkOpener(nullptr); }
    } shellBack;
    const struct
    {
        const std::wstring& strLink;
        std::wstring strCall;
    } links[] = {{strOpenFile, L"file:" + strReceived}, {strOpenFolder, L"select:" + strReceived}};
    for (const auto& link : links)
    {
        SCOPED_TRACE(Utf8(link.strCall));
        shell.calls.clear();
        const size_t nLink = shown.rfind(link.strLink);
        ASSERT_NE(std::wstring::npos, nLink);
        const POINT pt = pPane->PosFromChar(static_cast<UINT>(nLink + 1));
        const RECT rcPane = pPane->GetPos();
        ASSERT_TRUE(PtInRect(&rcPane, pt)) << "the link is out of sight at " << pt.x << "," << pt.y;
        SetForegroundWindow(hMgr);
        ::PumpFor(200);
        PointerClick(hMgr, {pt.x + 2, pt.y + 4});
        EXPECT_TRUE(::PumpUntil([&] { return !shell.calls.empty(); }, 10000)) << "the click opened nothing";
        ::PumpFor(200);
        EXPECT_EQ(std::vector<std::wstring>{link.strCall}, shell.calls);
    }
    DeleteFileW(strReceived.c_str());
    DeleteFileW(strOffered.c_str());
}
