// Chats in Velmora.exe, driven from outside the program as a user drives it:
// mainpanel-run has made a fresh prefix and started the client on the demo
// world with this driver's IM router; chat_peer.exe is demo2. demo1 logs in
// and opens chats from the contact list with double clicks, types into them
// and quits, or cuts a picture of the screen into one. One program run per
// suite: the run names it in GTEST_FILTER.
// What the panes show, the in-process suites of the same names check.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "VerAdeChatMsg.h"
#include "ZqvSimChat.h"
#include "chatdlg/tests/ShellDropKit.h"
#include "chatdlg/tests/endtoend/ChatDriver.h"
#include "chatdlg/tests/endtoend/ChatToolBar.h"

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

namespace {

// What the capture cuts: a topmost pattern window of this driver, 320 x 240 at
// (200, 150), red and green above, blue and white below, painted by a thread
// of its own while the program freezes the screen.
const RECT kPattern = {200, 150, 520, 390};
const COLORREF kQuadrant[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
// The 160 x 120 selection centred on it.
const RECT kCut = {280, 210, 440, 330};
// The pane's capture button, left of its menu arrow; the send bar's Send (72)
// sits 30 from the left column's right (570).
const POINT kCutScreenButton = ChatToolBar::Centre(ChatToolBar::kCutScreenLeft);
const POINT kSendButton = {570 - 8 - 20 - 2 - 36, 547 - 40 + 6 + 14};
// The conversation: from under the title (42) to the splitter above the bottom 175.
const RECT kDisplayArea = {10, 42, 570, 547 - 175 - 4};
// The capture's tool bar: nine 30-wide buttons from 5 in, Complete last.
const POINT kCompleteButton = {5 + 30 * 8 + 15, 15};

LRESULT CALLBACK CapturePatternProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        for (int i = 0; i < 4; ++i)
        {
            const RECT rc = {(i % 2) * 160, (i / 2) * 120, (i % 2) * 160 + 160, (i / 2) * 120 + 120};
            HBRUSH br = CreateSolidBrush(kQuadrant[i]);
            FillRect(dc, &rc, br);
            DeleteObject(br);
        }
        EndPaint(h, &ps);
        return 0;
    }
    if (m == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(h, m, w, l);
}

COLORREF ScreenPixel(int x, int y)
{
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

class CPatternWindow
{
public:
    CPatternWindow()
    {
        m_thread = std::thread([this] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = CapturePatternProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"CapturePattern";
            RegisterClassW(&wc);
            m_hWnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"",
                                     WS_POPUP, kPattern.left, kPattern.top, 320, 240, nullptr, nullptr,
                                     wc.hInstance, nullptr);
            if (m_hWnd)
            {
                ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
                UpdateWindow(m_hWnd);
            }
            m_bMade = true;
            MSG msg;
            while (m_hWnd && GetMessageW(&msg, nullptr, 0, 0) > 0)
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        });
    }
    ~CPatternWindow()
    {
        WaitFor([&] { return m_bMade.load(); }, 10000);
        if (m_hWnd)
            PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        m_thread.join();
    }
    bool Shown()
    {
        return WaitFor([&] {
            return ScreenPixel(kPattern.left + 10, kPattern.top + 10) == kQuadrant[0] &&
                   ScreenPixel(kPattern.right - 10, kPattern.bottom - 10) == kQuadrant[3];
        }, 15000);
    }
    void Close()
    {
        if (m_hWnd)
            PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_bMade{false};
    std::atomic<HWND> m_hWnd{nullptr};
};

HWND ShownWindowOfClass(const wchar_t* pszClass, DWORD dwMs)
{
    HWND h = nullptr;
    WaitFor([&] {
        h = FindWindowW(pszClass, nullptr);
        return h && IsWindowVisible(h);
    }, dwMs);
    return h && IsWindowVisible(h) ? h : nullptr;
}

// Drags the selection over the capture window as the mouse gives it; the
// capture's tool bar shows once it is placed.
HWND SelectCut(HWND hCapture)
{
    PostMessageW(hCapture, WM_MOUSEMOVE, 0, MAKELPARAM(kCut.left, kCut.top));
    PostMessageW(hCapture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kCut.left, kCut.top));
    PostMessageW(hCapture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kCut.right, kCut.bottom));
    PostMessageW(hCapture, WM_LBUTTONUP, 0, MAKELPARAM(kCut.right, kCut.bottom));
    return ShownWindowOfClass(L"CCatchToolbarDlg", 15000);
}

// The capture hot key (Ctrl+Alt+C unless the user set another) as the keyboard gives it.
void PressCaptureHotKey()
{
    const WORD keys[6] = {VK_CONTROL, VK_MENU, 'C', 'C', VK_MENU, VK_CONTROL};
    INPUT in[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
        in[i].ki.dwFlags = i >= 3 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(6, in, sizeof(INPUT));
}

std::vector<std::wstring> PictureFolderFiles()
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd = {};
    HANDLE hFind = FindFirstFileW((UserFolder() + L"ZQCPic\\*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(fd.cFileName);
    while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    return names;
}

// The clipboard's bitmap size; 0 x 0 when it holds none.
SIZE ClipboardBitmap()
{
    SIZE size = {};
    if (!OpenClipboard(nullptr))
        return size;
    if (HBITMAP h = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)))
    {
        BITMAP bm = {};
        if (GetObjectW(h, sizeof(bm), &bm))
            size = {bm.bmWidth, bm.bmHeight};
    }
    CloseClipboard();
    return size;
}

void EmptyTheClipboard()
{
    if (OpenClipboard(nullptr))
    {
        EmptyClipboard();
        CloseClipboard();
    }
}

std::string Fnv1a64(const std::string& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    char sz[17];
    snprintf(sz, sizeof(sz), "%016llx", static_cast<unsigned long long>(h));
    return sz;
}

// The corners of a picture file, in the quadrants' order; empty when it does not load.
std::vector<COLORREF> PictureCorners(const std::wstring& strPath, SIZE* pSize)
{
    std::vector<COLORREF> corners;
    Gdiplus::GdiplusStartupInput in;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &in, nullptr) != Gdiplus::Ok)
        return corners;
    {
        Gdiplus::Bitmap png(strPath.c_str());
        if (png.GetLastStatus() == Gdiplus::Ok)
        {
            const int w = static_cast<int>(png.GetWidth()), h = static_cast<int>(png.GetHeight());
            *pSize = {w, h};
            for (POINT pt : {POINT{1, 1}, POINT{w - 2, 1}, POINT{1, h - 2}, POINT{w - 2, h - 2}})
            {
                Gdiplus::Color c;
                png.GetPixel(pt.x, pt.y, &c);
                corners.push_back(RGB(c.GetR(), c.GetG(), c.GetB()));
            }
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return corners;
}

class CaptureEndToEnd : public ChatAppFixture
{
};

}  // namespace

TEST_F(CaptureEndToEnd, ThePanesButtonCutsThePatternIntoTheInputAndSendDeliversIt)
{
    const std::wstring strPeerPics = Work() + L"peer-pics";
    CPeer peer;
    ASSERT_TRUE(peer.Start(m_strWorld, "life 400\nloadfin\nready\npicfolder " + Utf8(strPeerPics) + "\nuntil " +
                                           Utf8(Work()) + "picture-sent\npictures 1\nuntil " + Utf8(Work()) +
                                           "capture-done\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();
    OpenGroup(kUngroupedRow);
    HWND hChat = OpenFromList({ContactRowCenter(kUngroupedRow, 0), ContactRowCenter(kUngroupedRow, 1)}, kDemo2Name);
    ASSERT_NE(nullptr, hChat) << "no chat window for demo2" << LD::ShownWindows(m_dwPid);
    CPatternWindow pattern;
    ASSERT_TRUE(pattern.Shown()) << "the pattern never reached the screen";

    // The pane's capture button: the capture over the real screen, the chat window minimised.
    Sleep(1000);
    CGrab(hChat).Save(L"capture-chat");
    LD::ClickAt(hChat, kCutScreenButton.x, kCutScreenButton.y, 0);
    HWND hCapture = ShownWindowOfClass(L"CCatchScreenDlg", kStepMs);
    ASSERT_NE(nullptr, hCapture) << "no capture window" << LD::ShownWindows(m_dwPid);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(hChat) != FALSE; }, 10000)) << "the chat window stayed up";
    ASSERT_NE(nullptr, SelectCut(hCapture)) << "the selection was not placed";
    CGrab(GetDesktopWindow()).Save(L"capture-selected");
    PostMessageW(hCapture, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(360, 270));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hCapture); }, kStepMs)) << "the capture did not end";
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(hChat) && IsWindowVisible(hChat); }, 10000))
        << "the chat window did not return";
    pattern.Close();

    // The picture folder holds the cut as <name>_<jid>.png, with the pattern's pixels.
    std::wstring strKept;
    const std::wstring strJidPart = L"_demo1@im.demo.velmora.com.png";
    EXPECT_TRUE(WaitFor([&] {
        for (const std::wstring& n : PictureFolderFiles())
            if (n.size() == 36 + strJidPart.size() && n.compare(36, std::wstring::npos, strJidPart) == 0)
                strKept = n;
        return !strKept.empty();
    }, 10000)) << "the picture folder holds no capture";
    ASSERT_FALSE(strKept.empty());
    const std::wstring strKeptPath = UserFolder() + L"ZQCPic\\" + strKept;
    SIZE size = {};
    const std::vector<COLORREF> corners = PictureCorners(strKeptPath, &size);
    ASSERT_EQ(4u, corners.size()) << Utf8(strKeptPath) << " does not load";
    EXPECT_EQ(160, size.cx);
    EXPECT_EQ(120, size.cy);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kQuadrant[i], corners[i]) << "corner " << i;

    SetForegroundWindow(hChat);
    Sleep(1000);
    CGrab(hChat).Save(L"capture-in-input");

    // Send: the peer receives a file of the same size and digest.
    const std::string strBytes = ReadAll(strKeptPath);
    ASSERT_FALSE(strBytes.empty());
    LD::ClickAt(hChat, kSendButton.x, kSendButton.y, 300);
    ASSERT_TRUE(WriteAll(Work() + L"picture-sent", "ok"));
    EXPECT_TRUE(peer.WaitText("picture ", kStepMs)) << peer.Report();
    const std::string strReport = peer.Report();
    const size_t nAt = strReport.find("picture ");
    if (nAt != std::string::npos)
    {
        std::istringstream line(strReport.substr(nAt, strReport.find('\n', nAt) - nAt));
        std::string strWord, strName, strDigest;
        size_t nSize = 0;
        line >> strWord >> strName >> nSize >> strDigest;
        EXPECT_EQ(strBytes.size(), nSize) << strReport;
        EXPECT_EQ(Fnv1a64(strBytes), strDigest) << strReport;
    }
    size_t nPictures = 0;
    for (size_t n = strReport.find("\npicture "); n != std::string::npos; n = strReport.find("\npicture ", n + 1))
        ++nPictures;
    EXPECT_EQ(1u, nPictures) << "the input held more than the one picture: " << strReport;
    // The sent picture in the conversation, where the pattern itself no longer is.
    auto shown = [&](COLORREF c) {
        const CGrab grab(hChat);
        const DWORD want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        int n = 0;
        for (int y = kDisplayArea.top; y < kDisplayArea.bottom; ++y)
            for (int x = kDisplayArea.left; x < kDisplayArea.right; ++x)
                n += grab.At(x, y) == want ? 1 : 0;
        return n > 1000;
    };
    EXPECT_TRUE(WaitFor([&] { return shown(kQuadrant[0]) && shown(kQuadrant[1]) && shown(kQuadrant[2]); }, 10000))
        << "the conversation shows no sent picture";
    CGrab(hChat).Save(L"capture-sent");

    // The hot key and Complete: the bitmap on the clipboard and no file kept;
    // ESC: neither.
    for (bool bComplete : {true, false})
    {
        CPatternWindow again;
        ASSERT_TRUE(again.Shown());
        const std::vector<std::wstring> before = PictureFolderFiles();
        EmptyTheClipboard();
        // From the main window: a chat window in front would take the picture in.
        SetForegroundWindow(m_hMain);
        WaitFor([&] { return GetForegroundWindow() == m_hMain; }, 5000);
        PressCaptureHotKey();
        hCapture = ShownWindowOfClass(L"CCatchScreenDlg", kStepMs);
        ASSERT_NE(nullptr, hCapture) << "the hot key brought no capture; complete " << bComplete;
        if (bComplete)
        {
            HWND hBar = SelectCut(hCapture);
            ASSERT_NE(nullptr, hBar);
            // The click counts once the bar has laid out its buttons.
            for (int nTry = 0; nTry < 5 && IsWindow(hCapture); ++nTry)
            {
                Sleep(500);
                LD::ClickAt(hBar, kCompleteButton.x, kCompleteButton.y, 0);
                WaitFor([&] { return !IsWindow(hCapture); }, 3000);
            }
        }
        else
            PostMessageW(hCapture, WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(hCapture); }, kStepMs)) << "complete " << bComplete;
        Sleep(500);
        const SIZE clip = ClipboardBitmap();
        EXPECT_EQ(bComplete ? 160 : 0, clip.cx) << "complete " << bComplete;
        EXPECT_EQ(bComplete ? 120 : 0, clip.cy) << "complete " << bComplete;
        EXPECT_EQ(before, PictureFolderFiles()) << "complete " << bComplete;
    }
    WriteAll(Work() + L"capture-done", "ok");
}

namespace {

class ChatMediaEndToEnd : public ChatAppFixture
{
};

// Ctrl+V as the keyboard gives it, to the window in front.
void PressPaste()
{
    const WORD keys[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
    INPUT in[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
        in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, in, sizeof(INPUT));
}

// The program's shown window of that caption.
HWND ShownCaptioned(DWORD dwPid, const wchar_t* pszCaption)
{
    for (HWND h : ShownOf(dwPid, L"CAppWindow"))
        if (Caption(h) == pszCaption)
            return h;
    return nullptr;
}

// The pane's face button, first of its tool bar; the picker's cells of 41 under its 42-high tab row, 14 a row.
const POINT kFaceButton = ChatToolBar::Centre(ChatToolBar::kFaceLeft);
POINT FaceCell(int nFace) { return POINT{1 + (nFace % 14) * 41 + 20, 1 + 42 + (nFace / 14) * 41 + 20}; }
// The input's menu: cut, copy, then paste.
const int kPasteRowY = kMenuFirstRowY + 2 * 32;
const int kRedSide = 48;

bool PutRedBitmapOnClipboard()
{
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    HBITMAP hBmp = CreateCompatibleBitmap(hScreen, kRedSide, kRedSide);
    ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    const RECT rc = {0, 0, kRedSide, kRedSide};
    HBRUSH hRed = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(hMem, &rc, hRed);
    DeleteObject(hRed);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    if (!OpenClipboard(nullptr))
    {
        DeleteObject(hBmp);
        return false;
    }
    EmptyClipboard();
    const bool bSet = SetClipboardData(CF_BITMAP, hBmp) != nullptr;
    CloseClipboard();
    if (!bSet)
        DeleteObject(hBmp);
    return bSet;
}

// The colours of a face's first frame that are neither grey nor white, as the screen shows them.
std::vector<DWORD> FaceColours(const std::wstring& strPath)
{
    std::vector<DWORD> colours;
    Gdiplus::GdiplusStartupInput in;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &in, nullptr) != Gdiplus::Ok)
        return colours;
    {
        Gdiplus::Bitmap gif(strPath.c_str());
        for (UINT y = 0; gif.GetLastStatus() == Gdiplus::Ok && y < gif.GetHeight(); ++y)
            for (UINT x = 0; x < gif.GetWidth(); ++x)
            {
                Gdiplus::Color c;
                gif.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
                if (c.GetA() < 255 || (c.GetR() == c.GetG() && c.GetG() == c.GetB()))
                    continue;
                const DWORD d = (static_cast<DWORD>(c.GetR()) << 16) | (c.GetG() << 8) | c.GetB();
                if (std::find(colours.begin(), colours.end(), d) == colours.end())
                    colours.push_back(d);
            }
    }
    Gdiplus::GdiplusShutdown(token);
    return colours;
}

// Pixels of the conversation in one of the colours.
int DisplayPixelsOf(HWND hChat, const std::vector<DWORD>& colours)
{
    const CGrab grab(hChat);
    int n = 0;
    for (int y = kDisplayArea.top; y < kDisplayArea.bottom; ++y)
        for (int x = kDisplayArea.left; x < kDisplayArea.right; ++x)
            n += std::find(colours.begin(), colours.end(), grab.At(x, y)) != colours.end() ? 1 : 0;
    return n;
}

// The newest file of the user's picture folder.
std::wstring NewestPicture()
{
    std::wstring strNewest;
    FILETIME ftNewest = {};
    WIN32_FIND_DATAW fd = {};
    HANDLE hFind = FindFirstFileW((UserFolder() + L"ZQCPic\\*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return strNewest;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && CompareFileTime(&fd.ftLastWriteTime, &ftNewest) > 0)
        {
            ftNewest = fd.ftLastWriteTime;
            strNewest = UserFolder() + L"ZQCPic\\" + fd.cFileName;
        }
    while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    return strNewest;
}

}  // namespace

TEST_F(ChatMediaEndToEnd, AFaceAPastedPictureAndAPastedFileReachThePeerAndTheFileTipIsKept)
{
    // Three megabytes that are not all alike.
    std::string strBytes(3 * 1024 * 1024, '\0');
    uint32_t x = 2463534242u;
    for (char& c : strBytes)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    const std::wstring strFile = Work() + L"media-3mb.bin";
    ASSERT_TRUE(WriteAll(strFile, strBytes));
    const std::wstring strPeerPics = Work() + L"peer-pics";
    const std::wstring strPeerFiles = Work() + L"peer-files";
    CPeer peer;
    ASSERT_TRUE(peer.Start(m_strWorld, "life 500\nloadfin\nready\npicfolder " + Utf8(strPeerPics) + "\nfilefolder " +
                                           Utf8(strPeerFiles) + "\nuntil " + Utf8(Work()) + "media-sent\npictures 1\n" +
                                           "until " + Utf8(Work()) + "file-pasted\nfiles 1\nuntil " + Utf8(Work()) +
                                           "media-done\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();
    OpenGroup(kUngroupedRow);
    HWND hChat = OpenFromList({ContactRowCenter(kUngroupedRow, 0), ContactRowCenter(kUngroupedRow, 1)}, kDemo2Name);
    ASSERT_NE(nullptr, hChat) << "no chat window for demo2" << LD::ShownWindows(m_dwPid);
    // The peer must be seen online before a file may go to it.
    Sleep(2000);
    SetForegroundWindow(hChat);
    WaitFor([&] { return GetForegroundWindow() == hChat; }, 5000);

    // The face button's picker: face 7, and the picker goes.
    HWND hPicker = nullptr;
    for (int nTry = 0; nTry < 3 && !hPicker; ++nTry)
    {
        LD::ClickAt(hChat, kFaceButton.x, kFaceButton.y, 300);
        WaitFor([&] { return (hPicker = ShownCaptioned(m_dwPid, L"CFaceContainerDlg")) != nullptr; }, 5000);
    }
    ASSERT_NE(nullptr, hPicker) << "the face button showed no picker" << LD::ShownWindows(m_dwPid);
    // The built-in faces come with the picker's load timer.
    Sleep(5000);
    CGrab(hPicker).Save(L"chatmedia-picker");
    const POINT ptFace = FaceCell(7);
    LD::ClickAt(hPicker, ptFace.x, ptFace.y, 300);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hPicker); }, 10000)) << "the picker stayed";

    // The input's menu pastes the red bitmap the clipboard holds.
    ASSERT_TRUE(PutRedBitmapOnClipboard());
    RECT rcChat = {};
    GetWindowRect(hChat, &rcChat);
    SetCursorPos(rcChat.left + kChatInput.x, rcChat.top + kChatInput.y);
    HWND hMenu = nullptr;
    for (int nTry = 0; nTry < 3 && !hMenu; ++nTry)
    {
        const LPARAM lp = MAKELPARAM(kChatInput.x, kChatInput.y);
        PostMessageW(hChat, WM_MOUSEMOVE, 0, lp);
        PostMessageW(hChat, WM_RBUTTONDOWN, MK_RBUTTON, lp);
        PostMessageW(hChat, WM_RBUTTONUP, 0, lp);
        hMenu = LD::WaitWindow(m_dwPid, 0, L"CMenuWnd", 5000);
    }
    ASSERT_NE(nullptr, hMenu) << "the input's menu did not open" << LD::ShownWindows(m_dwPid);
    // The click counts once the menu has laid out and painted its rows, with the pointer on the row.
    Sleep(1000);
    CGrab(hMenu).Save(L"chatmedia-input-menu");
    RECT rcMenu = {};
    GetClientRect(hMenu, &rcMenu);
    POINT ptPaste = {rcMenu.right / 2, kPasteRowY};
    ClientToScreen(hMenu, &ptPaste);
    for (int nTry = 0; nTry < 3 && IsWindow(hMenu) && IsWindowVisible(hMenu); ++nTry)
    {
        SetCursorPos(ptPaste.x, ptPaste.y);
        LD::ClickAt(hMenu, rcMenu.right / 2, kPasteRowY, 0);
        WaitFor([&] { return !IsWindow(hMenu) || !IsWindowVisible(hMenu); }, 3000);
    }
    EXPECT_FALSE(IsWindow(hMenu) && IsWindowVisible(hMenu)) << "the menu stayed";
    Sleep(1000);
    CGrab(hChat).Save(L"chatmedia-input");

    // Send: one message with both tokens, and the picture's file with equal bytes.
    LD::ClickAt(hChat, kSendButton.x, kSendButton.y, 300);
    ASSERT_TRUE(WriteAll(Work() + L"media-sent", "ok"));
    EXPECT_TRUE(peer.WaitText("\npicture ", kStepMs)) << peer.Report();
    std::string strReport = peer.Report();
    const std::string strGot = std::to_string(MTC_UI_RECEIVE_P2P_MESSAGE) + " ";
    const size_t nMsg = strReport.find("\n" + strGot);
    ASSERT_NE(std::string::npos, nMsg) << strReport;
    const std::string strMsgLine = strReport.substr(nMsg + 1, strReport.find('\n', nMsg + 1) - nMsg - 1);
    const size_t nFace = strMsgLine.find("<\\7>");
    EXPECT_NE(std::string::npos, nFace) << "the face's token: " << strMsgLine;
    size_t nTokens = 0;
    for (size_t n = strMsgLine.find("<\\"); n != std::string::npos; n = strMsgLine.find("<\\", n + 1))
        ++nTokens;
    EXPECT_EQ(2u, nTokens) << "a face and a picture: " << strMsgLine;
    const std::wstring strKept = NewestPicture();
    ASSERT_FALSE(strKept.empty()) << "the pasted picture was not kept";
    const std::string strPicBytes = ReadAll(strKept);
    const size_t nPic = strReport.find("\npicture ");
    if (nPic != std::string::npos)
    {
        std::istringstream line(strReport.substr(nPic + 1, strReport.find('\n', nPic + 1) - nPic - 1));
        std::string strWord, strName, strDigest;
        size_t nSize = 0;
        line >> strWord >> strName >> nSize >> strDigest;
        EXPECT_EQ(strPicBytes.size(), nSize) << strReport;
        EXPECT_EQ(Fnv1a64(strPicBytes), strDigest) << strReport;
    }
    // The conversation shows the face and the red square.
    const std::vector<DWORD> faceColours = FaceColours(std::wstring(VELMORA_BIN_DIR) + L"\\Face\\7.gif");
    ASSERT_FALSE(faceColours.empty());
    EXPECT_TRUE(WaitFor([&] { return DisplayPixelsOf(hChat, {0xFF0000}) >= kRedSide * kRedSide * 9 / 10; }, 10000))
        << "no red square in the conversation: " << DisplayPixelsOf(hChat, {0xFF0000});
    EXPECT_GE(DisplayPixelsOf(hChat, faceColours), 40) << "no face 7 in the conversation";
    CGrab(hChat).Save(L"chatmedia-sent");

    // A file copied in the shell and pasted with Ctrl+V goes over the transfer whole.
    ASSERT_TRUE(CopyAsShellFiles({strFile})) << "the clipboard took no file list";
    SetForegroundWindow(hChat);
    WaitFor([&] { return GetForegroundWindow() == hChat; }, 5000);
    LD::ClickAt(hChat, kChatInput.x, kChatInput.y, 300);
    PressPaste();
    ASSERT_TRUE(WriteAll(Work() + L"file-pasted", "ok"));
    EXPECT_TRUE(peer.WaitText("\nfile ", 120000)) << peer.Report();
    strReport = peer.Report();
    EXPECT_NE(std::string::npos,
              strReport.find("file media-3mb.bin " + std::to_string(strBytes.size()) + " " + Fnv1a64(strBytes)))
        << strReport;
    EXPECT_EQ(std::string::npos, strReport.find("timeout")) << strReport;

    // demo1's store keeps the success line: icon kind 0, with its links.
    std::vector<TChatRecordItem> items;
    const TChatRecordItem* pTip = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        items = StoredChatRecords(kDemo2JidW);
        pTip = nullptr;
        for (const TChatRecordItem& item : items)
            if (item.dwSent && std::wstring(item.szText).find(L"media-3mb.bin") != std::wstring::npos)
                pTip = &item;
        return pTip != nullptr;
    }, kStepMs)) << items.size() << " records stored";
    if (pTip)
    {
        int32_t nKind = -1;
        memcpy(&nKind, pTip->szSender, sizeof(nKind));
        EXPECT_EQ(0, nKind);
        EXPECT_EQ(1u, pTip->dwWord200) << "with links";
        EXPECT_NE(std::wstring::npos, std::wstring(pTip->szText).find(strFile)) << Utf8(pTip->szText);
    }
    Sleep(1000);
    CGrab(hChat).Save(L"chatmedia-file-sent");
    WriteAll(Work() + L"media-done", "ok");
}
