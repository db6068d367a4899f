// Chats in Velmora.exe, driven from outside the program as a user drives it:
// mainpanel-run has made a fresh prefix and started the client on the demo
// world with this driver's IM router; chat_peer.exe is demo2. demo1 logs in
// and opens chats from the contact list with double clicks, types into them
// and quits. One program run per suite: the run names it in GTEST_FILTER.
// What the panes show, the in-process suites of the same names check.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "VerAdeChatMsg.h"
#include "ZqvSimChat.h"
#include "chatdlg/tests/endtoend/ChatDriver.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace ChatDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";
const char kDemo2Jid[] = "demo2@im.demo.velmora.com";
const wchar_t kDemo2JidW[] = L"demo2@im.demo.velmora.com";
const wchar_t kDemo2Name[] = L"\x6F14\x793A\x4E8C\x53F7";  // 演示二号
const wchar_t kLinWeiName[] = L"\x6797\x4F1F";            // 林伟

// The contact list under the panel's tabs (40) and its sub-tab row (30):
// group rows of 30, contact rows of 54.
const int kListTop = kTabTop + 40 + 30;
const int kGroupRow = 30;
const int kContactRow = 54;
// The chat window (771 wide, 1 of border): the menu button is the first of
// four 35-wide buttons at the right of its title row.
const POINT kChatMenuButton = {771 - 1 - 4 * 35 + 17, 1 + 17};
// A menu's rows: 1 of border, 4 of inset, rows of 32.
const int kMenuFirstRowY = 1 + 4 + 16;
// The one-to-one window (771 x 560): the input between the pane's tool bar
// and its send bar, left of the peer's column.
const POINT kChatInput = {771 / 3, 560 - 40 - 50};

std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring Caption(HWND hWnd)
{
    wchar_t sz[256] = {};
    GetWindowTextW(hWnd, sz, 256);
    return sz;
}

struct TShown
{
    DWORD dwPid;
    const wchar_t* pszClass;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectShown(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<TShown*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (dwPid == p->dwPid && IsWindowVisible(hWnd) && wcscmp(szClass, p->pszClass) == 0)
        p->found.push_back(hWnd);
    return TRUE;
}

// The program's shown windows of a class.
std::vector<HWND> ShownOf(DWORD dwPid, const wchar_t* pszClass)
{
    TShown shown = {dwPid, pszClass, {}};
    EnumWindows(CollectShown, reinterpret_cast<LPARAM>(&shown));
    return shown.found;
}

// The caption a combined window shows for a chat with others behind its tabs,
// in either language the program may have started in.
bool IsOthersCaption(const std::wstring& strCaption, const wchar_t* pszName, int nCount)
{
    for (const wchar_t* pszFormat : {L"%ls and %d sessions", L"%ls\x7B49%d\x4E2A\x4F1A\x8BDD"})
    {
        wchar_t sz[256] = {};
        _snwprintf(sz, 255, pszFormat, pszName, nCount);
        if (strCaption == sz)
            return true;
    }
    return false;
}

std::wstring UserFolder() { return LD::DataDir() + L"Users\\demo1\\"; }

// The file of the user's picture folder that holds these bytes, and the
// folder's names for the failure text.
std::wstring KeptPicture(const std::string& strBytes, std::string* pNames)
{
    const std::wstring strFolder = UserFolder() + L"ZQCPic\\";
    std::wstring strFound;
    pNames->clear();
    WIN32_FIND_DATAW fd = {};
    HANDLE hFind = FindFirstFileW((strFolder + L"*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return strFound;
    do
    {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        *pNames += " " + Utf8(fd.cFileName);
        if (strFound.empty() && ReadAll(strFolder + fd.cFileName) == strBytes)
            strFound = fd.cFileName;
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    return strFound;
}

std::wstring ReadUserIni(const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[64] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 64, (UserFolder() + L"config.ini").c_str());
    return sz;
}

class ChatAppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strWorld = WriteWorldWithRouter();
        ASSERT_FALSE(m_strWorld.empty()) << "run by mainpanel-run, with the router and the demo world";
        ASSERT_TRUE(WaitFor([&] { return (m_dwPid = LD::ProgramPid()) != 0; }, kStartMs))
            << "the program showed no window";
        std::string strWhy;
        m_hMain = TypeDemo1Login(m_dwPid, kStepMs, &strWhy);
        ASSERT_NE(nullptr, m_hMain) << strWhy;
        ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(m_hMain), PanelLeft(m_hMain)) == 0; }, kStepMs))
            << "the panel never showed" << LD::ShownWindows(m_dwPid);
        // The roster arrives after the panel.
        Sleep(2000);
        CGrab(m_hMain).Save(L"chatapp-contacts");
    }
    void TearDown() override { ZqvSimChat_StopRouter(); }

    POINT RowPoint(int y) const { return POINT{PanelLeft(m_hMain) + kPanelWidth / 2, y}; }
    // A click on a group's header opens it.
    void OpenGroup(int nRow) { LD::ClickAt(m_hMain, RowPoint(0).x, kListTop + nRow * kGroupRow + kGroupRow / 2, 800); }
    // The n-th contact's row of the group opened at that header row.
    static int ContactRowCenter(int nGroupRow, int nContact)
    {
        return kListTop + (nGroupRow + 1) * kGroupRow + nContact * kContactRow + kContactRow / 2;
    }
    // Opens a chat with a double click on its row until a chat window names
    // it. Rows sort by presence: each candidate row is tried, and only rows
    // whose double click opens no other chat may be candidates.
    HWND OpenFromList(const std::vector<int>& vecRows, const wchar_t* pszName)
    {
        for (int nTry = 0; nTry < 3; ++nTry)
            for (int y : vecRows)
            {
                DoubleClickAt(m_hMain, RowPoint(y));
                HWND hFound = nullptr;
                if (WaitFor([&] {
                        for (HWND h : ShownOf(m_dwPid, L"CChatDlgWnd"))
                            if (Caption(h).find(pszName) != std::wstring::npos)
                                hFound = h;
                        return hFound != nullptr;
                    }, 5000))
                    return hFound;
            }
        return nullptr;
    }

    std::wstring m_strWorld;
    DWORD m_dwPid = 0;
    HWND m_hMain = nullptr;
};

// The panel's groups, closed: the recent contacts, the department 研发部
// (林伟 first) and the ungrouped contacts (demo2 and the front desk's phone,
// whose double click opens nothing, the online one first).
const int kDeptGroupRow = 1;
const int kUngroupedRow = 2;

class ChatTabsEndToEnd : public ChatAppFixture
{
};

}  // namespace

TEST_F(ChatTabsEndToEnd, TwoChatsShareAWindowUntilTheMenuSeparatesThem)
{
    OpenGroup(kUngroupedRow);
    HWND hChat = OpenFromList({ContactRowCenter(kUngroupedRow, 0), ContactRowCenter(kUngroupedRow, 1)}, kDemo2Name);
    ASSERT_NE(nullptr, hChat) << "no chat window for demo2" << LD::ShownWindows(m_dwPid);
    OpenGroup(kDeptGroupRow);
    CGrab(m_hMain).Save(L"chattabs-groups-open");
    ASSERT_EQ(hChat, OpenFromList({ContactRowCenter(kDeptGroupRow, 0)}, kLinWeiName))
        << "林伟 opened elsewhere" << LD::ShownWindows(m_dwPid);
    EXPECT_EQ(1u, ShownOf(m_dwPid, L"CChatDlgWnd").size()) << "both chats in one window";
    CGrab(hChat).Save(L"chattabs-two-tabs");

    // demo2 writes while 林伟 is shown: the caption names demo2 and the count of chats.
    // Later, at this driver's word, its face and a picture of a face file's bytes.
    const std::wstring strSource = Work() + L"peer-pic.gif";
    ASSERT_TRUE(CopyFileW((std::wstring(VELMORA_BIN_DIR) + L"\\Face\\12.gif").c_str(), strSource.c_str(), FALSE));
    CPeer peer;
    ASSERT_TRUE(peer.Start(m_strWorld, std::string("life 300\nready\nsend ") + kDemo1Jid + " " +
                                           Utf8(L"\x5728\x5417") + "\nuntil " + Utf8(Work()) +
                                           "send-picture\npicture " + kDemo1Jid + " " + Utf8(strSource) +
                                           "\nuntil " + Utf8(Work()) + "picture-kept\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();
    EXPECT_TRUE(WaitFor([&] { return IsOthersCaption(Caption(hChat), kDemo2Name, 2); }, kStepMs))
        << "caption: " << Utf8(Caption(hChat));
    CGrab(hChat).Save(L"chattabs-message-behind");

    // "Merge windows" off: a window per chat, captioned with its name, and the setting kept.
    RECT rc = {};
    GetWindowRect(hChat, &rc);
    SetForegroundWindow(hChat);
    SetCursorPos(rc.left + kChatMenuButton.x, rc.top + kChatMenuButton.y);
    HWND hMenu = nullptr;
    for (int nTry = 0; nTry < 3 && !hMenu; ++nTry)
    {
        LD::ClickAt(hChat, kChatMenuButton.x, kChatMenuButton.y);
        hMenu = LD::WaitWindow(m_dwPid, 0, L"CMenuWnd", 5000);
    }
    ASSERT_NE(nullptr, hMenu) << "the menu did not open" << LD::ShownWindows(m_dwPid);
    CGrab(hMenu).Save(L"chattabs-menu");
    RECT rcMenu = {};
    GetClientRect(hMenu, &rcMenu);
    LD::ClickAt(hMenu, rcMenu.right / 2, kMenuFirstRowY);
    HWND hDemo2 = nullptr, hLinWei = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        hDemo2 = hLinWei = nullptr;
        const std::vector<HWND> shown = ShownOf(m_dwPid, L"CChatDlgWnd");
        for (HWND h : shown)
        {
            if (Caption(h) == kDemo2Name)
                hDemo2 = h;
            else if (Caption(h) == kLinWeiName)
                hLinWei = h;
        }
        return shown.size() == 2 && hDemo2 && hLinWei;
    }, kStepMs)) << "windows:" << LD::ShownWindows(m_dwPid);
    EXPECT_TRUE(WaitFor([] { return ReadUserIni(L"ChatDlg", L"Combine") == L"0"; }, 10000))
        << "[ChatDlg] Combine=" << Utf8(ReadUserIni(L"ChatDlg", L"Combine"));
    ASSERT_NE(nullptr, hDemo2);
    CGrab(hDemo2).Save(L"chattabs-separate");

    // The peer's face and picture: the picture is kept in the user's picture
    // folder under a local name, with the peer's bytes.
    ASSERT_TRUE(WriteAll(Work() + L"send-picture", "go"));
    const std::string strBytes = ReadAll(strSource);
    ASSERT_FALSE(strBytes.empty());
    std::wstring strKept;
    std::string strNames;
    EXPECT_TRUE(WaitFor([&] { return !(strKept = KeptPicture(strBytes, &strNames)).empty(); }, kStepMs))
        << "the picture folder holds:" << strNames << "\n" << peer.Report();
    EXPECT_EQ(std::wstring::npos, strKept.find(L"peer-pic")) << "a local name, not the peer's: " << Utf8(strKept);
    WriteAll(Work() + L"picture-kept", "ok");
    // For the picture: the placeholder gives way to it once the file is whole.
    SetForegroundWindow(hDemo2);
    Sleep(2000);
    CGrab(hDemo2).Save(L"chattabs-picture");
}

namespace {

class ChatWindowEndToEnd : public ChatAppFixture
{
};

const wchar_t kHello[] = L"\x4F60\x597D\xFF0C\x4E8C\x53F7";   // 你好，二号
const wchar_t kReply[] = L"\x6536\x5230\xFF0C\x4E00\x53F7";   // 收到，一号

}  // namespace

TEST_F(ChatWindowEndToEnd, TypedTextReachesThePeerAndBothAreKeptAfterTheQuit)
{
    // The peer hands messages on once its own loading is done; its wait for
    // one is short, so it starts at the driver's word that the window is open.
    const std::string strGot = std::to_string(MTC_UI_RECEIVE_P2P_MESSAGE) + " ";
    const time_t tStart = time(nullptr);
    CPeer peer;
    ASSERT_TRUE(peer.Start(m_strWorld, "life 300\nloadfin\nready\nuntil " + Utf8(Work()) + "chat-open\nwait " +
                                           std::to_string(MTC_UI_RECEIVE_P2P_MESSAGE) + "\nsend " + kDemo1Jid + " " +
                                           Utf8(kReply) + "\nuntil " + Utf8(Work()) + "quit-seen\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();

    OpenGroup(kUngroupedRow);
    HWND hChat = OpenFromList({ContactRowCenter(kUngroupedRow, 0), ContactRowCenter(kUngroupedRow, 1)}, kDemo2Name);
    ASSERT_NE(nullptr, hChat) << "no chat window for demo2" << LD::ShownWindows(m_dwPid);
    EXPECT_EQ(std::wstring(kDemo2Name), Caption(hChat));

    // Typed into the input and sent with Enter: the peer gets exactly that text.
    ASSERT_TRUE(WriteAll(Work() + L"chat-open", "ok"));
    LD::ClickAt(hChat, kChatInput.x, kChatInput.y, 300);
    TypeText(hChat, kHello);
    CGrab(hChat).Save(L"chatwindow-typed");
    PressKey(hChat, VK_RETURN);
    EXPECT_TRUE(peer.WaitLine(strGot + Utf8(kHello), kStepMs)) << peer.Report();

    // The reply is stored while the program runs.
    std::vector<TChatRecordItem> items;
    EXPECT_TRUE(WaitFor([&] { return (items = StoredChatRecords(kDemo2JidW)).size() >= 2; }, kStepMs))
        << items.size() << " records stored\n" << peer.Report();
    Sleep(1000);  // for the picture: the reply painted
    CGrab(hChat).Save(L"chatwindow-answered");

    // After the quit the user's chat folder still holds both, in order, with names and times.
    ASSERT_TRUE(QuitProgram(m_hMain, m_dwPid, kStepMs)) << "the program did not quit" << LD::ShownWindows(m_dwPid);
    WriteAll(Work() + L"quit-seen", "ok");
    std::string strPath;
    items = StoredChatRecords(kDemo2JidW, &strPath);
    EXPECT_EQ(0u, strPath.find(Utf8(UserFolder()) + "chat\\")) << strPath;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strPath.c_str())) << strPath << " is gone";
    ASSERT_EQ(2u, items.size()) << "records in " << strPath;
    EXPECT_EQ(std::wstring(kHello), items[0].szText);
    EXPECT_EQ(std::wstring(L"\x6F14\x793A\x4E00\x53F7"), items[0].szSender);
    EXPECT_EQ(std::wstring(kReply), items[1].szText);
    EXPECT_EQ(std::wstring(kDemo2Name), items[1].szSender);
    // The own line carries the time it was sent, the peer's the time the peer stamped.
    EXPECT_GE(items[0].nSendTime, static_cast<int64_t>(tStart) - 5);
    EXPECT_LE(items[0].nSendTime, static_cast<int64_t>(time(nullptr)) + 5);
    EXPECT_EQ(1700000000, items[1].nSendTime);
}
