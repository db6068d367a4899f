// Chats in Velmora.exe, driven from outside the program as a user drives it:
// mainpanel-run has made a fresh prefix and started the client on the demo
// world with this driver's IM router; chat_peer.exe is demo2. demo1 logs in
// and opens chats from the contact list with double clicks. One program run
// per suite: the run names it in GTEST_FILTER. What the chats show and store,
// faces and pictures, the in-process suite of the same name checks.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "VerAdeChatMsg.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";
const char kDemo2Jid[] = "demo2@im.demo.velmora.com";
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

void DoubleClickAt(HWND hWnd, POINT pt)
{
    const LPARAM lp = MAKELPARAM(pt.x, pt.y);
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, lp);
    PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    PostMessageW(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    Sleep(300);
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
    CPeer peer;
    ASSERT_TRUE(peer.Start(m_strWorld, std::string("life 300\nready\nsend ") + kDemo1Jid + " " +
                                           Utf8(L"\x5728\x5417") + "\nsleep 3000\n"));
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
}
