// The whiteboard window over a live engine outside a conference, and the
// library's message sink: where the window opens, its title, what closing asks
// and that it stays until the engine reports the conference over, the notices
// of the operator right, and the engine messages the sink turns into host
// notifications. The close over a real data conference is in the conference tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InkCore.h"
#include "SdkMsgHandleWnd.h"
#include "WbMessages.h"
#include "WbShell.h"
#include "WbTestSupport.h"
#include "board/WbFileNames.h"
#include "board/WhiteboardDlg.h"
#include "notice/WbMessageBoxDlg.h"
#include "notice/WbPopContainerDlg.h"
#include "request/OperReqAnswerDlg.h"

using namespace LumoraCore;

namespace
{
// The work area that the dialog is given in place of the real screen's. It is a global because the
// shell table takes a plain function; a test may change it before Open, and SetUp puts it back.
RECT g_rcDialogWork = {0, 0, 1280, 1024};
RECT DialogWorkArea() { return g_rcDialogWork; }
bool DialogNoFolder(const wchar_t*) { return false; }
bool DialogNoScreenSaver() { return false; }

// A host window that counts the notifications it is posted.
struct TDialogHost
{
    HWND hWnd = nullptr;
    // Static because the window procedure has no host object to reach. The list is therefore
    // shared by all hosts, and the constructor empties it.
    static std::vector<MSG>& Seen()
    {
        static std::vector<MSG> s;
        return s;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        // Only 9217 to 9229 are recorded, so the window's own creation and system messages never
        // disturb the counts.
        if (u >= 9217 && u <= 9229)
        {
            MSG m = {h, u, w, l};
            Seen().push_back(m);
            return 0;
        }
        return DefWindowProcW(h, u, w, l);
    }
    TDialogHost()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"WbDialogTestHost";
        RegisterClassW(&wc);
        hWnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                               nullptr);
        Seen().clear();
    }
    ~TDialogHost() { DestroyWindow(hWnd); }
};
}  // namespace

class WbDialog : public WbWindowsFixture
{
protected:
    void SetUp() override
    {
        SetUpLibrary();
        // The two named functions fill the first entries and the rest start as null; the work area
        // function is then set by name. The table has to be in place before a dialog opens, since
        // the dialog's position comes from it.
        TWbShell shell = {DialogNoFolder, DialogNoScreenSaver};
        shell.pfnWorkArea = DialogWorkArea;
        WbSetShell(&shell);
        g_rcDialogWork = {0, 0, 1280, 1024};
        // The icon and cursors are the DLL's resources.
        WbLib().hModule = GetModuleHandleW(L"inkpanel.dll");
        ASSERT_EQ(1, InitWbSdk(0));
    }
    void TearDown() override
    {
        // A test that sees its window close sets m_pDlg to null, so this part is skipped. For the
        // others the closing flag is set first and the window is destroyed directly, with no
        // question to answer and no engine report to wait for.
        if (m_pDlg && IsWindow(m_hDlg))
        {
            WbSetClosing(1);
            DestroyWindow(m_hDlg);
        }
        CWbPopContainerDlg::Destroy(0);
        CWbPopContainerDlg::Destroy(1);
        // Notices finish closing through queued messages, so they are pumped out while the library
        // and the shell table are still in place.
        Pump();
        QuitWbSdk();
        WbSetShell(nullptr);
        WbSetClosing(0);
        WbLib().hModule = nullptr;
    }
    void Open(int bCreator)
    {
        m_pDlg = new CWhiteboardDlg(bCreator);
        // The library is told of the dialog before its window exists, so code that runs during
        // Create already finds it there.
        WbLib().pDialog = m_pDlg;
        m_hDlg = m_pDlg->Create(nullptr, L"Data collaboration",
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                    WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                0);
        // A failed ASSERT in a helper leaves only the helper; the calling test would still go on
        // after Open.
        ASSERT_NE(nullptr, m_hDlg);
        Pump();
    }
    std::wstring Title() { return static_cast<LPCWSTR>(Ctl(m_pDlg, L"ConfName")->GetText()); }
    // Gives an empty string when no mode 0 notice is up, so a comparison with an expected text
    // fails cleanly instead of following a null pointer.
    std::wstring NoticeText()
    {
        CWbPopContainerDlg* p = CWbPopContainerDlg::Current(0);
        CControlUI* pText = p ? Ctl(p, L"TipTxt") : nullptr;
        return pText ? std::wstring(static_cast<LPCWSTR>(pText->GetText())) : std::wstring();
    }

    CWhiteboardDlg* m_pDlg = nullptr;
    HWND m_hDlg = nullptr;
};

TEST_F(WbDialog, OpensCentredOnTheWorkAreaWithItsFirstBoardAndTheCanvasBelowTheRows)
{
    Open(1);
    const RECT rc = WindowRectOf(m_hDlg);
    // Centring on 1280 by 1024 gives (1280 - 1080) / 2 = 100 and (1024 - 720) / 2 = 152.
    EXPECT_EQ(100, rc.left);
    EXPECT_EQ(152, rc.top);
    EXPECT_EQ(1080, rc.right - rc.left);
    EXPECT_EQ(720, rc.bottom - rc.top);
    EXPECT_TRUE(IsWindowVisible(m_hDlg));
    EXPECT_FALSE(GetWindowLongW(m_hDlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(WbText(L"STRING_WB_DATA_OPER"), Title()) << "the creator has nothing to synchronise";
    EXPECT_EQ(1, m_pDlg->GetHeaderBar()->GetTabCount()) << "the creator's first whiteboard";
    EXPECT_FALSE(Ctl(m_pDlg, L"Progress")->IsVisible());
    EXPECT_FALSE(Ctl(m_pDlg, L"ReqOperTip")->IsVisible());
    EXPECT_NE(nullptr, reinterpret_cast<HICON>(SendMessageW(m_hDlg, WM_GETICON, ICON_BIG, 0)));

    RECT rcCanvas = WindowRectOf(m_pDlg->GetCanvas()->GetHWND());
    // Given two points, the call converts both corners of the rectangle from screen to client
    // coordinates. The canvas must then start at 69, under the rows, and reach the client's right
    // and bottom edges.
    MapWindowPoints(nullptr, m_hDlg, reinterpret_cast<POINT*>(&rcCanvas), 2);
    RECT rcClient = {};
    GetClientRect(m_hDlg, &rcClient);
    EXPECT_EQ(0, rcCanvas.left);
    EXPECT_EQ(69, rcCanvas.top);
    EXPECT_EQ(rcClient.right, rcCanvas.right);
    EXPECT_EQ(rcClient.bottom, rcCanvas.bottom);
    SaveWindowShot(m_hDlg, L"wb_dialog");
}

TEST_F(WbDialog, AWorkAreaLowerThanTheWindowGivesAWindowAsTallAsIt)
{
    // Both sides are smaller than the usual 1080 by 720. Centring the width alone would give (1024
    // - 1080) / 2 = -28, so the left edge has to be held at 0, and the height has to come down
    // from 720 to 700.
    g_rcDialogWork = {0, 0, 1024, 700};
    Open(1);
    const RECT rc = WindowRectOf(m_hDlg);
    EXPECT_EQ(0, rc.left) << "never left of the work area";
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(700, rc.bottom - rc.top);
    MINMAXINFO info = {};
    // The maximised size must also come from the work area handed in by the shell table, not from
    // the real monitor.
    SendMessageW(m_hDlg, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(1024, info.ptMaxSize.x);
    EXPECT_EQ(700, info.ptMaxSize.y);
}

TEST_F(WbDialog, AJoinerSynchronisesFirstAndTakesTheTitleOnceDone)
{
    Open(0);
    EXPECT_EQ(WbText(L"STRING_WB_DATA_OPER_SYNING"), Title());
    EXPECT_EQ(0, m_pDlg->GetHeaderBar()->GetTabCount());
    // Sent directly in place of the engine's report. Until it arrives, a joiner has the
    // synchronising title and no tab of its own, unlike the creator, who starts with one.
    SendMessageW(m_hDlg, WM_WB_SYNC_FINISHED, 0, 0);
    EXPECT_EQ(WbText(L"STRING_WB_DATA_OPER"), Title());
}

TEST_F(WbDialog, MaximiseAndRestoreSwapTheirButtons)
{
    Open(1);
    CControlUI* pMax = Ctl(m_pDlg, L"BtnMax");
    CControlUI* pRestore = Ctl(m_pDlg, L"BtnRestore");
    ClickAt(m_hDlg, pMax->GetPos());
    // The state is polled because the click may take effect only after further messages are
    // handled. The extra Pump afterwards lets the layout settle before the buttons are checked.
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(m_hDlg) != FALSE; }));
    Pump();
    EXPECT_FALSE(pMax->IsVisible());
    EXPECT_TRUE(pRestore->IsVisible());
    const RECT rcMax = WindowRectOf(m_hDlg);
    // 1280 is the width of the test's work area, so this also shows that maximising keeps to it on
    // a screen of another size.
    EXPECT_EQ(1280, rcMax.right - rcMax.left);
    ClickAt(m_hDlg, pRestore->GetPos());
    ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(m_hDlg); }));
    Pump();
    EXPECT_TRUE(pMax->IsVisible());
    EXPECT_FALSE(pRestore->IsVisible());
}

// The operator right's messages and their notices.
TEST_F(WbDialog, OperatorRightMessagesShowTheirNotices)
{
    Open(1);
    // For a failed request the text depends on both parameters: 25607 has a text of its own only
    // while lParam is 0, and with lParam 1 it falls back to the general one, as does the unlisted
    // code 1.
    const struct
    {
        UINT uMsg;
        WPARAM wParam;
        LPARAM lParam;
        const wchar_t* pszKey;
    } kCases[] = {
        {WM_WB_APPLY_OPER_FAIL, 25613, 0, L"STRING_WB_APPLY_OPER_FAIL_FOR_REJECT_COUNT_LIMIT"},
        {WM_WB_APPLY_OPER_FAIL, 25607, 0, L"STRING_WB_APPLY_OPER_FAIL_FOR_NUM_LIMIT"},
        {WM_WB_APPLY_OPER_FAIL, 25607, 1, L"STRING_WB_APPLY_OPER_FAIL"},
        {WM_WB_APPLY_OPER_FAIL, 1, 0, L"STRING_WB_APPLY_OPER_FAIL"},
        {WM_WB_APPLY_OPER_REJECTED, 0, 0, L"STRING_WB_APPLY_OPER_REJECTED"},
        {WM_WB_BECOME_OPERATOR, 0, 0, L"STRING_WB_BECOME_DATA_OPERATOR"},
        {WM_WB_OPERATOR_CANCELLED, 0, 0, L"STRING_WB_DATA_OPERATOR_CANCELLED"},
        {WM_WB_CURVE_LIMIT, 0, 0, L"STRING_WB_CURVE_REACH_LIMIT"},
    };
    for (const auto& c : kCases)
    {
        // Each round begins with the wait shown and requests blocked, so the checks below see what
        // this message did and not what an earlier case left behind.
        m_pDlg->ShowReqOperTip();
        EnableReqOper(0);
        SendMessageW(m_hDlg, c.uMsg, c.wParam, c.lParam);
        EXPECT_EQ(WbText(c.pszKey), NoticeText()) << c.uMsg << " " << c.wParam;
        // In milliseconds, and the same for every notice in the table.
        EXPECT_EQ(3000, CWbPopContainerDlg::Current(0)->GetStayTime());
        if (c.uMsg == WM_WB_APPLY_OPER_FAIL)
        {
            EXPECT_FALSE(Ctl(m_pDlg, L"ReqOperTip")->IsVisible()) << "the wait is over";
            EXPECT_EQ(1, IsEnableReqOper()) << "the tool bar may ask again";
        }
        // Unlike a failure, a rejection doesn't lift the block, so asking again at once is not
        // possible.
        if (c.uMsg == WM_WB_APPLY_OPER_REJECTED)
            EXPECT_EQ(0, IsEnableReqOper()) << "requests stay blocked until the wait ends";
    }
    // The wait's timer ends it too.
    m_pDlg->ShowReqOperTip();
    EnableReqOper(0);
    // The timer message is sent by hand with the wait's id, 500, so the test doesn't have to sit
    // through the real delay.
    SendMessageW(m_hDlg, WM_TIMER, 500, 0);
    EXPECT_FALSE(Ctl(m_pDlg, L"ReqOperTip")->IsVisible());
    EXPECT_EQ(1, IsEnableReqOper());
}

// A member with nothing to save is asked to quit; the window waits for the
// engine's answer, a second close meanwhile asks nothing, and the answer closes it.
TEST_F(WbDialog, AMemberWithNothingToSaveIsAskedToQuitAndTheWindowWaitsForTheEngine)
{
    Open(1);
    // Copies for the lambdas and for the checks after the close: the handle can still be tested
    // with IsWindow once the dialog object is gone.
    HWND hDlg = m_hDlg;
    CWhiteboardDlg* pDlg = m_pDlg;
    int bInProgress = 0;
    // The callback runs while the question is open. That is the one moment at which a close counts
    // as in progress, so the flag is read there and a second close is tried there.
    CBoxAnswerer boxes({{L"BtnLeft", [&](HWND) {
                             bInProgress = pDlg->IsCloseInProgress();
                             // A second click on the close button while the question is open asks nothing more.
                             pDlg->CloseSequence();
                         }}});
    // Posted, so that the close starts inside PumpUntil, which ends only when the question has
    // been answered and the close sequence has run to its end.
    PostMessageW(m_hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(PumpUntil([&] { return boxes.Done() && !pDlg->IsCloseInProgress(); }));
    ASSERT_EQ(1u, boxes.seen.size());
    EXPECT_EQ(WB_BOX_QUIT, boxes.seen[0].nType);
    EXPECT_EQ(WbText(L"STRING_WB_QUIT_CONFIRM"), boxes.seen[0].strText);
    EXPECT_EQ(1, bInProgress);
    Pump();
    EXPECT_EQ(nullptr, FindShownBox()) << "no second question";
    EXPECT_TRUE(IsWindowVisible(hDlg)) << "open until the engine reports the conference left";

    // The engine's report takes effect in two steps: the closing flag and the hiding are done when
    // SendMessage returns, while the window itself is destroyed later, from the message queue.
    SendMessageW(hDlg, WM_WB_CONF_QUIT, 0, 0);
    EXPECT_EQ(1, WbIsClosing());
    EXPECT_FALSE(IsWindowVisible(hDlg));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hDlg); }));
    EXPECT_EQ(nullptr, WbLib().pDialog) << "the library forgets the window";
    // The dialog is gone by now; with null here TearDown doesn't touch it.
    m_pDlg = nullptr;
}

TEST_F(WbDialog, CancelKeepsTheWindowAndAnyOtherCloseAsksFirst)
{
    Open(1);
    // BtnRight is the cancel button, and null means that nothing more is done before it is
    // clicked.
    CBoxAnswerer boxes({{L"BtnRight", nullptr}});
    PostMessageW(m_hDlg, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return boxes.Done() && !m_pDlg->IsCloseInProgress(); }))
        << "a close from outside asks too";
    Pump();
    EXPECT_TRUE(IsWindow(m_hDlg));
    EXPECT_TRUE(IsWindowVisible(m_hDlg));
    // A cancelled close must leave the closing flag at 0, and the window stays visible and usable.
    EXPECT_EQ(0, WbIsClosing());
}

TEST_F(WbDialog, APictureNameIsAPlainNameInsideItsFolder)
{
    // The last extension goes first, so "Plan.old" becomes "Plan". Path characters then turn into
    // underscores, and leading dots and outer spaces are dropped: "C:\x\y.txt" gives "C__x_y".
    // Device names get an underscore in front, in either case and also when an extension followed
    // them. When nothing is left, as for control characters alone or an empty tab name, the name
    // is "whiteboard".
    const struct
    {
        const wchar_t* pszTab;
        const wchar_t* pszFile;
    } kCases[] = {
        {L"Plan.old", L"Plan.png"},
        {L"Plan", L"Plan.png"},
        {L"..\\%s%n", L"whiteboard.png"},
        {L"..\\..\\Windows\\win.ini", L"_.._Windows_win.png"},
        {L"C:\\x\\y.txt", L"C__x_y.png"},
        {L"a/b", L"a_b.png"},
        {L"CON", L"_CON.png"},
        {L"lpt1.doc", L"_lpt1.png"},
        {L"\x0001\x001f", L"whiteboard.png"},
        {L"", L"whiteboard.png"},
        {L" Board 1 ", L"Board 1.png"},
        {L"白板一", L"白板一.png"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(std::wstring(c.pszFile), WbPictureFileName(c.pszTab)) << c.pszTab;
}

TEST_F(WbDialog, AMissingSaveFolderIsMadeWithItsParents)
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring strRoot = std::wstring(szTemp) + L"wbdialog-folders";
    // The path mixes forward slashes with the backslashes of the temporary folder. The check below
    // uses backslashes throughout, so both kinds must have been taken as separators.
    const std::wstring strDeep = strRoot + L"/one/two";
    EXPECT_TRUE(WbEnsureFolder(strDeep));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((strRoot + L"\\one\\two").c_str()));
    EXPECT_TRUE(WbEnsureFolder(strDeep)) << "an existing folder";
    // Innermost first, because a folder that still holds another can't be removed.
    RemoveDirectoryW((strRoot + L"\\one\\two").c_str());
    RemoveDirectoryW((strRoot + L"\\one").c_str());
    RemoveDirectoryW(strRoot.c_str());
}

// The sink: each engine message becomes its host notification with the same
// parameters; 29028 raises an open, minimised window and opens no second one.
TEST_F(WbDialog, TheSinkPassesEngineMessagesOnAndRaisesTheOpenWindow)
{
    // The host and the sink are both locals, so their windows are gone before TearDown destroys
    // the dialog that the sink opens here.
    TDialogHost host;
    WbLib().hNotifyWnd = host.hWnd;
    CSdkMsgHandleWnd sink;
    ASSERT_NE(nullptr, sink.Create(nullptr, L"CSdkMsgHandleWnd", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0));
    // The pairs are no fixed offset apart: 29026 to 9217 differs by 19809, but 29029 to 9219 by
    // 19810. Each pair therefore has to be checked by itself. 9218 is left out because its message
    // also opens the window, and is tested further down.
    const struct
    {
        UINT uEngine, uHost;
    } kMap[] = {
        {29026, 9217}, {29029, 9219}, {29045, 9220}, {29036, 9221}, {29037, 9222},
        {29034, 9224}, {29035, 9225}, {29030, 9226}, {29031, 9227}, {29032, 9228},
    };
    for (const auto& m : kMap)
    {
        TDialogHost::Seen().clear();
        // Two different values, so that swapped parameters would show. The notification is posted
        // to the host, hence the Pump before the list is read.
        SendMessageW(sink.GetHWND(), m.uEngine, 7, 9);
        Pump();
        ASSERT_EQ(1u, TDialogHost::Seen().size()) << m.uEngine;
        EXPECT_EQ(m.uHost, TDialogHost::Seen()[0].message) << m.uEngine;
        EXPECT_EQ(7u, TDialogHost::Seen()[0].wParam);
        EXPECT_EQ(9, TDialogHost::Seen()[0].lParam);
    }
    TDialogHost::Seen().clear();
    SendMessageW(sink.GetHWND(), WM_WB_APPLY_OPER_REJECTED, 0, 0);
    SendMessageW(sink.GetHWND(), WM_WB_OPER_REQUEST_REMOVED, 0, 0);
    Pump();
    EXPECT_TRUE(TDialogHost::Seen().empty()) << "no host notification for these";

    SendMessageW(sink.GetHWND(), WM_WB_CONF_JOINED, 1, 0);
    Pump();
    // The sink made this dialog, not Open. The fixture takes it over so that TearDown closes it.
    m_pDlg = WbLib().pDialog;
    ASSERT_NE(nullptr, m_pDlg);
    m_hDlg = m_pDlg->GetHWND();
    ASSERT_TRUE(IsWindow(m_hDlg));
    wchar_t szClass[64] = {};
    GetClassNameW(m_hDlg, szClass, 64);
    EXPECT_STREQ(L"CWhiteboardDlg", szClass);
    ASSERT_EQ(1u, TDialogHost::Seen().size());
    EXPECT_EQ(9218u, TDialogHost::Seen()[0].message);

    ShowWindow(m_hDlg, SW_MINIMIZE);
    // The raise proves something only if the window really was minimised first.
    ASSERT_TRUE(IsIconic(m_hDlg));
    TDialogHost::Seen().clear();
    // New parameters, 0 and 5, tell this notification from the first one: the host hears of every
    // join, even when no window is opened for it.
    SendMessageW(sink.GetHWND(), WM_WB_CONF_JOINED, 0, 5);
    Pump();
    EXPECT_EQ(m_pDlg, WbLib().pDialog) << "no second window";
    EXPECT_FALSE(IsIconic(m_hDlg));
    ASSERT_EQ(1u, TDialogHost::Seen().size());
    EXPECT_EQ(9218u, TDialogHost::Seen()[0].message);
    EXPECT_EQ(0u, TDialogHost::Seen()[0].wParam);
    EXPECT_EQ(5, TDialogHost::Seen()[0].lParam);

    // The member button asks the host for its member list.
    TDialogHost::Seen().clear();
    ClickAt(m_hDlg, Ctl(m_pDlg, L"BtnMember")->GetPos());
    ASSERT_TRUE(PumpUntil([&] { return !TDialogHost::Seen().empty(); }));
    EXPECT_EQ(9229u, TDialogHost::Seen()[0].message);
    // Cleared while the host window still exists, so that nothing the dialog does later, during
    // TearDown, is sent to a destroyed window.
    WbLib().hNotifyWnd = nullptr;
    DestroyWindow(sink.GetHWND());
}

// The host's "is it open" and "show it" see only a live window: a dialog
// whose window is gone counts as none, and a minimised one comes back.
TEST_F(WbDialog, TheWindowCountsAsOpenOnlyWhileItLivesAndIsRaisedFromMinimised)
{
    EXPECT_EQ(nullptr, CSdkMsgHandleWnd::DialogWindow());
    EXPECT_EQ(0, CSdkMsgHandleWnd::RaiseDialog());

    // An object without a window is registered with the library, so a test of the pointer alone
    // would wrongly count it as open.
    CWhiteboardDlg* pUnmade = new CWhiteboardDlg(1);
    WbLib().pDialog = pUnmade;
    EXPECT_EQ(nullptr, CSdkMsgHandleWnd::DialogWindow()) << "a dialog without its window";
    EXPECT_EQ(0, CSdkMsgHandleWnd::RaiseDialog());
    // The library's pointer is cleared before the delete so that it never points at freed memory.
    // The object was never given a window, so the test deletes it itself.
    WbLib().pDialog = nullptr;
    delete pUnmade;

    Open(1);
    EXPECT_EQ(m_hDlg, CSdkMsgHandleWnd::DialogWindow());
    ShowWindow(m_hDlg, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(m_hDlg));
    EXPECT_EQ(1, CSdkMsgHandleWnd::RaiseDialog());
    Pump();
    EXPECT_FALSE(IsIconic(m_hDlg));
    // Windows limits which process may take the foreground, so this check needs an interactive
    // desktop where the test program is allowed to.
    EXPECT_EQ(m_hDlg, GetForegroundWindow());
}
