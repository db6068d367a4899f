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
#include "RichEditUI.h"
#include "VerAde.h"
#include "VerAdeChatMsg.h"
#include "ZqvSim.h"
#include "ZqvSimChat.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/P2PChatRecord.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 60000;
const char kDemoAccess[] = "\"127.0.50.10\"";
const char kTestAccess[] = "\"10.9.0.1\"";
const wchar_t kPeerJid[] = L"demo2@im.demo.velmora.com";
const char kHello[] = "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x80\xE5\x8F\xB7";   // 你好，一号
const wchar_t kReply[] = L"\x6536\x5230\xFF0C\x4E8C\x53F7\xFF01";                         // 收到，二号！

// The middleware keeps the messages a user has not read for the next login:
// each run starts and ends with a demo1 who has none.
void ForgetUnreadMessages()
{
    wchar_t docs[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, docs, CSIDL_COMMON_DOCUMENTS, FALSE))
        DeleteFileW((std::wstring(docs) + L"\\Velmora\\Users\\demo1\\chat\\unread_record.db").c_str());
}

std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    s.resize(strlen(s.c_str()));
    return s;
}

std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::wstring ExeFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

class ChatWindowEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForgetUnreadMessages();
        m_wPort = ZqvSimChat_StartRouter();
        ASSERT_NE(0, m_wPort);
        // The demo world as it ships, with the router this test runs.
        std::string world = ReadFile(VELMORA_BIN_DIR L"\\platform.json");
        const size_t nOpen = world.find('{');
        ASSERT_NE(std::string::npos, nOpen);
        world.insert(nOpen + 1, "\n  \"chat\": {\"router\": " + std::to_string(m_wPort) + "},");
        // chat_peer.exe asks the test worlds' access server; both processes
        // take that address here (no traffic goes to it: it is simulated).
        for (size_t n = world.find(kDemoAccess); n != std::string::npos; n = world.find(kDemoAccess, n))
            world.replace(n, strlen(kDemoAccess), kTestAccess);
        m_world = m_data.Path() + L"world.json";
        std::ofstream(m_world.c_str(), std::ios::binary) << world;
        SetEnvironmentVariableW(L"ZQVSIM_WORLD", m_world.c_str());
        ASSERT_NE(0, ZqvSim_LoadWorld(m_world.c_str()));
    }
    void TearDown() override
    {
        if (m_hPeer)
        {
            if (WaitForSingleObject(m_hPeer, 30000) != WAIT_OBJECT_0)
                TerminateProcess(m_hPeer, 9);
            CloseHandle(m_hPeer);
        }
        CChatDialogContainer::Instance().CloseAllChat();
        m_client.Stop();
        ZqvSimChat_StopRouter();
        SetEnvironmentVariableW(L"ZQVSIM_WORLD", nullptr);
        ZqvSim_LoadWorld(VELMORA_BIN_DIR L"\\platform.json");
        ForgetUnreadMessages();
    }

    void LogInThroughThePanel()
    {
        ASSERT_NO_FATAL_FAILURE(m_client.Start(m_data.Path(), L"10.9.0.1"));
        m_client.Type(L"ComboAccount", L"demo1");
        m_client.Type(L"EditPwd", L"Demo-123");
        m_client.Click(L"BtnLogin");
        ASSERT_TRUE(PumpUntil([&] { return m_client.MainPanelShown(); }, kLoginMs)) << "the login never completed";
        ASSERT_TRUE(PumpUntil([] { return ZqvSimChat_IsLinked() == 1; }, kLoginMs)) << "never joined the router";
    }

    // demo2 in a process of its own, following the script.
    void StartPeer(const std::string& script)
    {
        const std::wstring strScript = m_data.Path() + L"peer-script.txt";
        m_report = m_data.Path() + L"peer-report.txt";
        std::ofstream(strScript.c_str(), std::ios::binary) << "loadfin\nready\n" << script;
        std::wstring cmd = L"\"" + ExeFolder() + L"chat_peer.exe\" \"" + m_world + L"\" demo2 Demo-456 \"" + strScript +
                           L"\" \"" + m_report + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        m_hPeer = pi.hProcess;
        ASSERT_TRUE(WaitReport("ready", kLoginMs)) << ReadFile(m_report);
    }
    bool WaitReport(const std::string& line, DWORD dwMs = 30000)
    {
        return PumpUntil([&] { return ("\n" + ReadFile(m_report)).find("\n" + line + "\n") != std::string::npos; }, dwMs);
    }

    CScratchFolder m_data{L"chatend"};
    std::wstring m_world;
    std::wstring m_report;
    HANDLE m_hPeer = nullptr;
    uint16_t m_wPort = 0;
    CInProcessClient m_client;
};

}  // namespace

TEST_F(ChatWindowEndToEnd, AMessageEachWayIsShownAndStoredInOrder)
{
    ASSERT_NO_FATAL_FAILURE(LogInThroughThePanel());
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
    ASSERT_EQ(pDlg, container.FindChatDlg(kPeerJid));
    ASSERT_NE(nullptr, container.FindChatDlgWnd(kPeerJid));
    EXPECT_TRUE(IsWindowVisible(container.FindChatDlgWnd(kPeerJid)->GetHWND()));

    // Typed and sent with Enter.
    CRichEditUI* pInput = pDlg->GetInput();
    pInput->SetFocus();
    pInput->SetText(kReply);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    pDlg->SetSendByEnter(true);
    bool bHandled = false;
    pDlg->MessageHandler(WM_KEYDOWN, VK_RETURN, 0, bHandled);
    EXPECT_TRUE(bHandled);
    ASSERT_TRUE(WaitReport(std::to_string(MTC_UI_RECEIVE_P2P_MESSAGE) + " " + Utf8(kReply)))
        << "the peer never got the reply exactly: " << ReadFile(m_report);
    ASSERT_TRUE(PumpUntil([&] { return pDlg->GetMessageRanges().size() == 2; }, 10000)) << "own message not shown: " << pDlg->GetMessageRanges().size() << " entries, "
        << Utf8(pDlg->GetDisplay()->GetText().GetData());

    // The display reads name, time, text for each side, in order.
    const std::wstring s = pDlg->GetDisplay()->GetText().GetData();
    const size_t nHello = s.find(L"\x4F60\x597D\xFF0C\x4E00\x53F7");
    const size_t nOwnName = s.find(L"\x6F14\x793A\x4E00\x53F7");
    const size_t nReply = s.find(kReply);
    ASSERT_NE(std::wstring::npos, nHello) << "the peer's text";
    ASSERT_NE(std::wstring::npos, nOwnName) << "the own name";
    ASSERT_NE(std::wstring::npos, nReply);
    EXPECT_LT(nHello, nOwnName);
    EXPECT_LT(nOwnName, nReply);
    EXPECT_NE(std::wstring::npos, s.find(L" (20", nOwnName)) << "the own line carries its time";
    const size_t nPeerStamp = s.find(L" (20");
    EXPECT_LT(nPeerStamp, nHello) << "the peer's line carries its time before its text";

    // A second store of the chat reads both, in order.
    // Rows wait in the pane's store until the loader has counted the file.
    CP2PChatRecord again(kPeerJid, 1, 1);
    std::vector<TChatRecordItem> items;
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
