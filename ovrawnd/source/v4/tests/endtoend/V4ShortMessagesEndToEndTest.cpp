// Two older-platform terminals exchange short messages through their windows, in a call and in a conference. This
// process logs in as demo1 (0512000008001) at the demo world's gatekeeper, over a conference server of its own; a
// second run of this program logs in as demo2 (8002) in a process of its own. Each types into its own short-message
// window, sends with the button or Enter, and reads what the other sent with the header its window shows.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ControlUI.h"
#include "IMtcConf.h"
#include "InProcessClient.h"
#include "PaintManagerUI.h"
#include "PeerChatWorld.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/tests/WindowShot.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "popup/LangText.h"
#include "v4/V4ChatDlgWnd.h"

namespace {

const DWORD kLoginMs = 90000;
const DWORD kStepMs = 30000;
const wchar_t kGatekeeper[] = L"127.0.50.13";
const wchar_t kPeerFolderVar[] = L"VELMORA_V4_PEER_DIR";
// An older-platform terminal is known by "Jyve" and the number it logged in with: the other side's header names it so.
const char kSelfAlias[] = "Jyve0512000008001";
const char kPeerAlias[] = "Jyve8002";

std::string N(const std::wstring& s) { return ToUtf8(s); }

std::wstring EnvText(const wchar_t* pszName)
{
    wchar_t sz[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(pszName, sz, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(sz) : std::wstring();
}

void AppendLine(const std::wstring& path, const std::string& line)
{
    std::ofstream(path.c_str(), std::ios::binary | std::ios::app) << line << "\n";
}

bool HasLine(const std::wstring& path, const std::string& prefix)
{
    return ("\n" + CPeerChatWorld::ReadText(path)).find("\n" + prefix) != std::string::npos;
}

// The rest of the first line that begins with the prefix.
std::string LineAfter(const std::wstring& path, const std::string& prefix)
{
    const std::string text = "\n" + CPeerChatWorld::ReadText(path);
    const size_t n = text.find("\n" + prefix);
    if (n == std::string::npos)
        return std::string();
    const size_t b = n + 1 + prefix.size();
    return text.substr(b, text.find('\n', b) - b);
}

// This process's short-message window, as the conference logic keeps it.
CV4ChatDlgWnd* ChatWnd()
{
    CV4ChatDlgWnd* p = CConfLogic::HasInstance() ? CConfLogic::Instance()->GetShortMsgWnd() : nullptr;
    return p && IsWindow(p->GetHWND()) ? p : nullptr;
}

LumoraCore::CControlUI* ChatControl(const wchar_t* pszName)
{
    CV4ChatDlgWnd* p = ChatWnd();
    return p ? p->GetPaintManagerPtr()->FindControl(pszName) : nullptr;
}

std::wstring ChatText(const wchar_t* pszName)
{
    LumoraCore::CControlUI* p = ChatControl(pszName);
    return p ? std::wstring(p->GetText().GetData()) : std::wstring();
}

// The header above the line holding the text, without its time: the sender as the window names it.
std::wstring HeaderOf(const std::wstring& strText)
{
    std::vector<std::wstring> lines(1);
    for (wchar_t c : ChatText(L"ChatDisplay"))
        if (c == L'\r' || c == L'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i] == strText)
        {
            const size_t n = lines[i - 1].rfind(L" (");
            return n == std::wstring::npos ? std::wstring() : lines[i - 1].substr(0, n);
        }
    return std::wstring();
}

bool Shows(const std::wstring& strText) { return !HeaderOf(strText).empty(); }

// The window in front of the other process's, as a person would look at it.
void Shot(const wchar_t* pszName)
{
    HWND hWnd = ChatWnd() ? ChatWnd()->GetHWND() : nullptr;
    if (!hWnd)
        return;
    ShowWindow(hWnd, SW_RESTORE);
    SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(300);
    cgkit::SaveShot(hWnd, pszName);
    SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// A click as the mouse gives it, in the middle of the window's control.
void ClickChat(const wchar_t* pszName)
{
    LumoraCore::CControlUI* p = ChatControl(pszName);
    ASSERT_NE(nullptr, p) << N(pszName);
    const RECT rc = p->GetPos();
    const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    HWND hWnd = ChatWnd()->GetHWND();
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, lp);
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    SendMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    PumpFor(50);
}

// The window brought up, the text typed into its input and sent with the button or with Enter.
void TypeAndSend(const std::wstring& strText, bool bEnter)
{
    ASSERT_NE(nullptr, ChatWnd());
    HWND hWnd = ChatWnd()->GetHWND();
    ShowWindow(hWnd, SW_RESTORE);
    PumpFor(100);
    ClickChat(L"ChatEdit");
    for (wchar_t c : strText)
        SendMessageW(hWnd, WM_CHAR, c, 0);
    PumpFor(50);
    ASSERT_EQ(strText, ChatText(L"ChatEdit")) << "the typing did not reach the input";
    if (bEnter)
        SendMessageW(hWnd, WM_KEYDOWN, VK_RETURN, 0);
    else
        ClickChat(L"BtnSend");
    PumpFor(100);
    EXPECT_EQ(L"", ChatText(L"ChatEdit")) << "the input was not sent";
}

// The account logs in at the gatekeeper through the login panel of this process's main window.
bool LogInOlder(CInProcessClient& client, const std::wstring& strFolder, const wchar_t* pszNumber,
                const wchar_t* pszPassword, std::string* pWhy)
{
    if (!CPeerChatWorld::LogInAs(client, strFolder, pszNumber, pszPassword, kLoginMs, pWhy, kGatekeeper, true))
        return false;
    if (!PumpUntil([] { return ConfLogicConf()->IsGKRegAuth() && ConfLogicConf()->IsGKConnected(); }, kLoginMs))
        return *pWhy = "the client never took the gatekeeper's registration", false;
    if (IsLoginV4() != 1)
        return *pWhy = "not logged in on the older platform", false;
    return true;
}

bool JoinRoom(const char* pszE164)
{
    TJoinConfParam join = {};
    strncpy(join.achConfE164, pszE164, sizeof(join.achConfE164) - 1);
    return ConfLogicConf()->JoinConf(&join, "Room", 0, 0) == 0;
}

// The other member is in this process's member model: a message now has a recipient.
bool HasOtherMember()
{
    CConfCtrlLogic* p = CConfCtrlLogic::Instance();
    return p && p->GetConfMemberList().size() >= 2;
}

}  // namespace

// demo2's side, started by the test below as a second run of this program; off in a run of its own.
TEST(V4ShortMessagePeer, DISABLED_Terminal)
{
    const std::wstring dir = EnvText(kPeerFolderVar);
    ASSERT_FALSE(dir.empty()) << "started without its folder";
    const std::wstring report = dir + L"peer-report.txt", go = dir + L"peer-go.txt";
    auto Report = [&](const std::string& line) { AppendLine(report, line); };
    auto Await = [&](const std::string& word) { return PumpUntil([&] { return HasLine(go, word); }, 5 * kLoginMs); };
    ASSERT_NE(0, ZqvSim_LoadWorld(EnvText(L"ZQVSIM_WORLD").c_str()));
    const std::wstring data = dir + L"peer-data\\";
    CreateDirectoryW(data.c_str(), nullptr);
    CInProcessClient client;
    std::string why;
    if (!LogInOlder(client, data, L"8002", L"Demo-456", &why))
    {
        Report("login failed: " + why);
        FAIL() << why;
    }
    IMtcConf* pConf = ConfLogicConf();
    Report("ready");

    // The call: demo1 rings, demo2 answers; demo1's text arrives and demo2 answers with the button.
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsWaitAnswer() != 0; }, kStepMs * 2)) << "never rung";
    pConf->Accept();
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsInP2PConf() != 0; }, kStepMs));
    Report("in call");
    ASSERT_TRUE(PumpUntil([] { return Shows(L"hello from demo1"); }, kStepMs)) << N(ChatText(L"ChatDisplay"));
    Report("shown in call from " + N(HeaderOf(L"hello from demo1")));
    Shot(L"v4chat_e2e_peer_call");
    TypeAndSend(L"hello back from demo2", false);
    Report("sent in call");

    // The conference: both in room 7100; demo1 writes to everyone, demo2 answers with Enter.
    ASSERT_TRUE(Await("conf"));
    ASSERT_TRUE(PumpUntil([&] { return !pConf->IsInConf(); }, kStepMs));
    ASSERT_TRUE(JoinRoom("7100"));
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsInMConf() != 0 && HasOtherMember(); }, kStepMs));
    Report("in conf");
    ASSERT_TRUE(PumpUntil([] { return Shows(L"hello all from demo1"); }, kStepMs)) << N(ChatText(L"ChatDisplay"));
    Report("shown in conf from " + N(HeaderOf(L"hello all from demo1")));
    Report("members " + N(ChatText(L"MemberListHeader")));
    Shot(L"v4chat_e2e_peer_conf");
    TypeAndSend(L"hello all from demo2", true);
    Report("sent in conf");

    Await("end");
    if (pConf->IsInConf())
        pConf->QuitConf(1);
    PumpFor(500);
    client.Stop();
    Report("done");
}

// The machine's login.ini keeps the platform of the next login and of the last one: both logins here leave the older
// platform in it, which every later login in this prefix would take. The values found are put back at the end.
class CLoginPlatformKeeper
{
public:
    CLoginPlatformKeeper()
    {
        wchar_t szDocs[MAX_PATH] = {};
        if (SHGetSpecialFolderPathW(nullptr, szDocs, CSIDL_COMMON_DOCUMENTS, FALSE))
            m_path = std::wstring(szDocs) + L"\\Velmora\\login.ini";
        for (Key& k : m_keys)
            k.bFound = GetPrivateProfileStringW(k.pszSection, L"PlatformType", L"", k.szValue, 16, m_path.c_str()) > 0;
    }
    ~CLoginPlatformKeeper()
    {
        for (const Key& k : m_keys)
            WritePrivateProfileStringW(k.pszSection, L"PlatformType", k.bFound ? k.szValue : nullptr, m_path.c_str());
    }

private:
    struct Key
    {
        const wchar_t* pszSection;
        bool bFound;
        wchar_t szValue[16];
    };
    std::wstring m_path;
    Key m_keys[2] = {{L"LoginPlatform", false, {}}, {L"PreLoginPlatform", false, {}}};
};

class V4ShortMessagesEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_world.StartWithConfServer(m_data.Path()));
        m_report = m_data.Path() + L"peer-report.txt";
        m_go = m_data.Path() + L"peer-go.txt";
    }
    void TearDown() override
    {
        CPeerChatWorld::LeaveConference(30000);
        Signal("end");
        if (m_hPeer)
        {
            if (WaitForSingleObject(m_hPeer, 60000) != WAIT_OBJECT_0)
                TerminateProcess(m_hPeer, 9);
            CloseHandle(m_hPeer);
        }
        SetEnvironmentVariableW(kPeerFolderVar, nullptr);
        m_client.Stop();
        m_world.StopWithConfServer();
    }
    // The peer run of this program, with its folder in the environment it inherits.
    bool StartPeer()
    {
        SetEnvironmentVariableW(kPeerFolderVar, m_data.Path().c_str());
        wchar_t szExe[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, szExe, MAX_PATH);
        std::wstring cmd = L"\"" + std::wstring(szExe) +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=V4ShortMessagePeer.DISABLED_Terminal";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        CloseHandle(pi.hThread);
        m_hPeer = pi.hProcess;
        return true;
    }
    bool WaitPeer(const std::string& prefix, DWORD dwMs = kStepMs)
    {
        return PumpUntil([&] { return HasLine(m_report, prefix) || HasLine(m_report, "login failed"); }, dwMs) &&
               HasLine(m_report, prefix);
    }
    void Signal(const std::string& word) { AppendLine(m_go, word); }
    std::string PeerReport() const { return CPeerChatWorld::ReadText(m_report); }

    CLoginPlatformKeeper m_platform;
    CScratchFolder m_data{L"v4chat_e2e"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
    HANDLE m_hPeer = nullptr;
    std::wstring m_report, m_go;
};

TEST_F(V4ShortMessagesEndToEnd, TwoTerminalsWriteBothWaysInACallAndInAConference)
{
    ASSERT_TRUE(StartPeer());
    ASSERT_TRUE(WaitPeer("ready", 2 * kLoginMs)) << PeerReport();
    std::string why;
    ASSERT_TRUE(LogInOlder(m_client, m_data.Path(), L"0512000008001", L"Demo-123", &why)) << why;
    IMtcConf* pConf = ConfLogicConf();

    // In a call: demo1 types and clicks the send button; demo2's window names demo1, and demo2's answer is
    // shown here under demo2's name.
    TMtCallAddr addr = {};
    addr.dwType = 1;
    strcpy(addr.achAlias, "8002");
    pConf->MakeCall(&addr, 0, 768);
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsInP2PConf() != 0; }, 2 * kStepMs)) << PeerReport();
    ASSERT_TRUE(CConfLogic::Instance()->OpenConfShortMsg() || ChatWnd());
    ASSERT_NE(nullptr, ChatWnd());
    TypeAndSend(L"hello from demo1", false);
    EXPECT_TRUE(Shows(L"hello from demo1")) << "the sent piece is shown here too";
    ASSERT_TRUE(WaitPeer("shown in call from ")) << PeerReport();
    EXPECT_EQ(kSelfAlias, LineAfter(m_report, "shown in call from "));
    ASSERT_TRUE(PumpUntil([] { return Shows(L"hello back from demo2"); }, kStepMs)) << N(ChatText(L"ChatDisplay"));
    EXPECT_EQ(kPeerAlias, N(HeaderOf(L"hello back from demo2")));
    Shot(L"v4chat_e2e_call");

    // The call ends and closes the window; in room 7100 a new one lists the members, and Enter sends.
    pConf->EndP2PConf();
    ASSERT_TRUE(PumpUntil([&] { return !pConf->IsInConf(); }, kStepMs));
    PumpFor(200);
    EXPECT_EQ(nullptr, ChatWnd());
    ASSERT_TRUE(JoinRoom("7100"));
    Signal("conf");
    ASSERT_TRUE(PumpUntil([&] { return pConf->IsInMConf() != 0; }, kStepMs));
    ASSERT_TRUE(WaitPeer("in conf")) << PeerReport();
    ASSERT_TRUE(PumpUntil(HasOtherMember, kStepMs)) << "demo2 never joined the member model";
    ASSERT_TRUE(CConfLogic::Instance()->OpenConfShortMsg() || ChatWnd());
    ASSERT_NE(nullptr, ChatWnd());
    EXPECT_TRUE(ChatControl(L"ChatMemberList")->IsVisible());
    TypeAndSend(L"hello all from demo1", true);
    ASSERT_TRUE(WaitPeer("shown in conf from ")) << PeerReport();
    EXPECT_EQ(kSelfAlias, LineAfter(m_report, "shown in conf from "));
    ASSERT_TRUE(PumpUntil([] { return Shows(L"hello all from demo2"); }, kStepMs)) << N(ChatText(L"ChatDisplay"));
    EXPECT_EQ(kPeerAlias, N(HeaderOf(L"hello all from demo2")));
    CUIString strMembers;
    strMembers.Format(LangText(L"STRING_GROUP_MEMBER_WITH_NUM"), 2, 2);
    EXPECT_EQ(std::wstring(strMembers), ChatText(L"MemberListHeader"));
    Shot(L"v4chat_e2e_conf");
    ASSERT_TRUE(WaitPeer("sent in conf")) << PeerReport();
}
