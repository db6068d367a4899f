// A conversation end to end on the demo world: this process's real main
// window, receivers and middleware logged in as demo1 through the panel, and
// chat_peer.exe logged in as demo2 in a process of its own, both on the IM
// router this test starts.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>
#include <string>

#include "IMtcConfig.h"
#include "InProcessClient.h"
#include "MainFrameTestSupport.h"
#include "PeerChatWorld.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "VerAdeChatMsg.h"
#include "ZqvSim.h"
#include "ZqvSimChat.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/P2PChatRecord.h"
#include "IGifAnimator.h"
#include "chat/ChatDlgWnd.h"
#include "chat/ChatTitleDlg.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "system/AppPaths.h"
#include <algorithm>
#include <vector>

using namespace LumoraCore;

namespace {

// Serves both logins, this process's and the peer's. It is generous because each covers a whole
// login and not a single message.
const DWORD kLoginMs = 60000;
const wchar_t kPeerJid[] = L"demo2@im.demo.velmora.com";
// Held as UTF-8 because it goes straight into the peer's script, while the reply below is wide
// text for the input box.
const char kHello[] = "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x80\xE5\x8F\xB7";   // 你好，一号
const wchar_t kReply[] = L"\x6536\x5230\xFF0C\x4E8C\x53F7\xFF01";                         // 收到，二号！

// A length of -1 makes the conversion count the terminator, so the buffer is one byte longer than
// the text and is cut back by strlen. A failed conversion gives n = 0; the buffer then has a
// single zero byte and the result is an empty string.
std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    s.resize(strlen(s.c_str()));
    return s;
}

class ChatWindowEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_world.Start(m_data.Path())); }
    void TearDown() override
    {
        // The peer's side ends first, and the panes are closed while the client in this process is
        // still running.
        m_world.Stop();
        CChatDialogContainer::Instance().CloseAllChat();
        m_client.Stop();
    }

    // A fatal assertion leaves only the function it stands in. Callers therefore wrap this and
    // StartPeer in ASSERT_NO_FATAL_FAILURE, or the test would go on without a login.
    void LogInThroughThePanel()
    {
        std::string why;
        ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kLoginMs, &why)) << why;
    }

    // demo2 in a process of its own, following the script.
    void StartPeer(const std::string& script) { ASSERT_TRUE(m_world.StartPeer(script, kLoginMs)) << m_world.Report(); }
    bool WaitReport(const std::string& line, DWORD dwMs = 30000) { return m_world.WaitReport(line, dwMs); }
    std::string ReadReport() const { return m_world.Report(); }

    // Declared first and so destroyed last: the world and the client below both work in this
    // folder.
    CScratchFolder m_data{L"chatend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

}  // namespace

TEST_F(ChatWindowEndToEnd, AMessageEachWayIsShownAndStoredInOrder)
{
    ASSERT_NO_FATAL_FAILURE(LogInThroughThePanel());
    // The script has one step per line. After sending, the peer waits for a received message,
    // which keeps its process there until the reply has come.
    ASSERT_NO_FATAL_FAILURE(StartPeer("send demo1@im.demo.velmora.com " + std::string(kHello) + "\nwait " +
                                      std::to_string(MTC_UI_RECEIVE_P2P_MESSAGE) + "\n"));

    // The message parks a pane for demo2 and is stored there.
    CChatDialogContainer& container = CChatDialogContainer::Instance();
    ASSERT_TRUE(PumpUntil([&] { return container.FindChatDlg(kPeerJid) != nullptr; }, 30000))
        << "no pane for the peer's message";
    CChatDlg* pDlg = container.FindChatDlg(kPeerJid);
    EXPECT_EQ(nullptr, container.FindChatDlgWnd(kPeerJid)) << "a message alone opens no window";
    ASSERT_TRUE(PumpUntil([&] { return pDlg->GetMessageRanges().size() == 1; }, 10000))
        << pDlg->GetMessageRanges().size() << " messages shown: " << Utf8(pDlg->GetDisplay()->GetText().GetData());

    // The user opens the chat: the same pane comes up in a window.
    container.CreateChat(kPeerJid);
    // The pane that took the message while no window was open must be reused. A second one would
    // start without that message.
    ASSERT_EQ(pDlg, container.FindChatDlg(kPeerJid));
    ASSERT_NE(nullptr, container.FindChatDlgWnd(kPeerJid));
    EXPECT_TRUE(IsWindowVisible(container.FindChatDlgWnd(kPeerJid)->GetHWND()));

    // Typed and sent with Enter.
    CRichEditUI* pInput = pDlg->GetInput();
    pInput->SetFocus();
    pInput->SetText(kReply);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // Clears Ctrl in this thread's key table, so the Enter below counts as plain Enter whatever
    // the table held before.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    pDlg->SetSendByEnter(true);
    bool bHandled = false;
    // The key goes straight to the pane's handler instead of through the message queue, so the
    // result does not hang on which window has the real focus.
    pDlg->MessageHandler(WM_KEYDOWN, VK_RETURN, 0, bHandled);
    EXPECT_TRUE(bHandled);
    // The report line is the message number, a space and the text, so the reply has to arrive with
    // every character intact.
    ASSERT_TRUE(WaitReport(std::to_string(MTC_UI_RECEIVE_P2P_MESSAGE) + " " + Utf8(kReply)))
        << "the peer never got the reply exactly: " << ReadReport();
    ASSERT_TRUE(PumpUntil([&] { return pDlg->GetMessageRanges().size() == 2; }, 10000)) << "own message not shown: " << pDlg->GetMessageRanges().size() << " entries, "
        << Utf8(pDlg->GetDisplay()->GetText().GetData());

    // The display reads name, time, text for each side, in order.
    const std::wstring s = pDlg->GetDisplay()->GetText().GetData();
    const size_t nHello = s.find(L"\x4F60\x597D\xFF0C\x4E00\x53F7");
    // All four characters of the own name are needed. The peer's greeting ends in the last two of
    // them, so a shorter search would hit the greeting.
    const size_t nOwnName = s.find(L"\x6F14\x793A\x4E00\x53F7");
    const size_t nReply = s.find(kReply);
    ASSERT_NE(std::wstring::npos, nHello) << "the peer's text";
    ASSERT_NE(std::wstring::npos, nOwnName) << "the own name";
    ASSERT_NE(std::wstring::npos, nReply);
    EXPECT_LT(nHello, nOwnName);
    EXPECT_LT(nOwnName, nReply);
    // Searched from the own name onwards, because the peer's line above has a stamp of the same
    // form. The search below starts at the top and so finds the peer's.
    EXPECT_NE(std::wstring::npos, s.find(L" (20", nOwnName)) << "the own line carries its time";
    const size_t nPeerStamp = s.find(L" (20");
    EXPECT_LT(nPeerStamp, nHello) << "the peer's line carries its time before its text";

    // A second store of the chat reads both, in order.
    // Rows wait in the pane's store until the loader has counted the file.
    CP2PChatRecord again(kPeerJid, 1, 1);
    std::vector<TChatRecordItem> items;
    // Each round flushes the pane's store, reloads and counts afresh from an emptied list. The
    // result of the wait is not checked here because the assertion below fails with the paths and
    // counts of both stores. It also asks for exactly two, so a message stored twice is noticed.
    PumpUntil([&] {
        pDlg->FlushChatRecord();
        again.Refresh();
        items.clear();
        again.GetPageRecords(items);
        return items.size() >= 2;
    }, 30000);
    ASSERT_EQ(2u, items.size()) << (items.empty() ? std::string() : Utf8(items[0].szText)) << " in "
                                << again.GetCurrentPath() << ", pane store "
                                << pDlg->GetChatRecord()->GetCurrentPath() << " "
                                << pDlg->GetChatRecord()->GetRecordCount();
    EXPECT_EQ(std::wstring(L"\x4F60\x597D\xFF0C\x4E00\x53F7"), items[0].szText);
    EXPECT_EQ(std::wstring(kReply), items[1].szText);
}

namespace {

const wchar_t kLinWei[] = L"lin.wei@im.demo.velmora.com";

class ChatTabsEndToEnd : public ChatWindowEndToEnd
{
protected:
    // The user value and the file of each picture object of the display, in order.
    static std::vector<std::pair<long, std::wstring>> Pictures(CRichEditUI* pEdit)
    {
        std::vector<std::pair<long, std::wstring>> v;
        IRichEditOle* pOle = pEdit->GetIRichEditOle();
        for (LONG i = 0; pOle && i < pOle->GetObjectCount(); ++i)
        {
            REOBJECT reo = {};
            reo.cbStruct = sizeof(reo);
            // No interface pointers are asked for, so there is nothing to release. The user value
            // is enough to look up the picture's file.
            if (FAILED(pOle->GetObject(i, &reo, REO_GETOBJ_NO_INTERFACES)))
                continue;
            const std::wstring path = PicObjectPath(pEdit, static_cast<int>(reo.dwUser));
            v.push_back({static_cast<long>(reo.dwUser), path});
        }
        return v;
    }
    // Opened as binary so that no line ends are changed. A file that cannot be opened gives an
    // empty string.
    static std::string Bytes(const std::wstring& path)
    {
        std::ifstream f(path.c_str(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST_F(ChatTabsEndToEnd, TwoChatsShareAWindowAndThePeersPictureArrivesUnderALocalName)
{
    ASSERT_NO_FATAL_FAILURE(LogInThroughThePanel());
    CChatDialogContainer& container = CChatDialogContainer::Instance();
    container.CreateChat(kPeerJid);
    container.CreateChat(kLinWei);
    CChatDlgWnd* pWnd = container.FindChatDlgWnd(kPeerJid);
    ASSERT_NE(nullptr, pWnd);
    ASSERT_EQ(pWnd, container.FindChatDlgWnd(kLinWei)) << "both chats in one window";
    // Puts the peer's chat behind the other tab, without which its message would not count as
    // unread.
    pWnd->SelectChat(kLinWei);
    CChatDlg* pPeer = container.FindChatDlg(kPeerJid);
    ASSERT_NE(nullptr, pPeer);

    // The peer's picture: a face file's bytes.
    const std::wstring strSource = m_data.Path() + L"peer-pic.gif";
    ASSERT_TRUE(CopyFileW((std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\12.gif").c_str(),
                          strSource.c_str(), FALSE));
    // The peer greets, waits for a first answer, sends its picture and then waits for a second
    // message. The two answers sent further down release these two waits in turn.
    ASSERT_NO_FATAL_FAILURE(StartPeer("send demo1@im.demo.velmora.com " + Utf8(L"\x5728\x5417") + "\nwait " +
                                      std::to_string(MTC_UI_RECEIVE_P2P_MESSAGE) + "\npicture demo1@im.demo.velmora.com " +
                                      Utf8(strSource) + "\nwait " +
                                      std::to_string(MTC_UI_RECEIVE_P2P_MESSAGE) + " 2\n"));

    // A message while the other chat is shown: the caption and demo2's badge say so.
    ASSERT_TRUE(PumpUntil([&] { return pPeer->GetMessageRanges().size() == 1; }, 30000));
    wchar_t szCaption[256] = {};
    GetWindowTextW(pWnd->GetHWND(), szCaption, 256);
    CUIString strExpected;
    // The caption names the chat with the new message and gives the number 2, which matches the
    // two chats in this window and not the one unread message.
    strExpected.Format(LangText(L"STRING_CONVERSATION_WITH_OTHERS"), L"\x6F14\x793A\x4E8C\x53F7", 2);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(strExpected)), std::wstring(szCaption));
    CChatTitleDlg* pTab = pWnd->FindTitle(kPeerJid);
    ASSERT_NE(nullptr, pTab);
    EXPECT_EQ(1u, pTab->GetUnreadCount());
    // The click is built by hand and given to the tab itself, so the real mouse pointer plays no
    // part.
    TEventUI e = {};
    e.Type = EVT_BUTTONDOWN;
    e.pSender = pTab;
    e.ptMouse = POINT{-1, -1};
    pTab->DoEvent(e);
    EXPECT_EQ(0u, pTab->GetUnreadCount()) << "the click shows the chat and clears its badge";
    EXPECT_EQ(pPeer, pWnd->GetCurrentChatDlg());

    // The answer lets the peer send its face and picture.
    pPeer->GetInput()->SetText(L"\x5728");
    pPeer->OnBtnSend();
    // Three entries are the peer's greeting, the own answer and the peer's message with face and
    // picture.
    ASSERT_TRUE(PumpUntil([&] { return pPeer->GetMessageRanges().size() >= 3; }, 30000)) << ReadReport();
    // Taken before the wait for the transfer, since the face must not depend on it.
    const auto shownAtOnce = Pictures(pPeer->GetDisplay());
    EXPECT_TRUE(std::any_of(shownAtOnce.begin(), shownAtOnce.end(),
                            [](const std::pair<long, std::wstring>& p) { return p.first == 12; }))
        << "the face is shown at once";

    // The placeholder gives way to the picture once its transfer ended.
    const std::wstring strFolder = static_cast<const wchar_t*>(g_pMainLogic->GetUserPicDir());
    // The count would also be 0 before the picture message arrived, so this wait only means
    // something after the three entries above.
    ASSERT_TRUE(PumpUntil([&] { return pPeer->GetPendingRecvPicCount() == 0; }, 60000)) << ReadReport();
    std::wstring strShown;
    // Only a path that starts with the user's picture folder counts, which leaves out objects
    // whose file lies elsewhere.
    for (const auto& p : Pictures(pPeer->GetDisplay()))
        if (p.second.find(strFolder) == 0)
            strShown = p.second;
    ASSERT_FALSE(strShown.empty()) << "no picture from the picture folder in the display: " << ReadReport();
    EXPECT_EQ(std::wstring::npos, strShown.find(L"peer-pic")) << "a local name, not the peer's";
    EXPECT_EQ(Bytes(strSource), Bytes(strShown)) << "the peer's bytes";
    // The peer stays until it hears that the picture came.
    pPeer->GetInput()->SetText(L"OK");
    pPeer->OnBtnSend();
}
