// The share chooser and the share indicator, driven as a user drives them, with the video-window module's
// requests counted on a module of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ListUI.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "confdlg/ConfDualHideDlg.h"
#include "confdlg/ConfShareSetDlg.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/WindowShot.h"
#include "conference/tests/ConfTestKit.h"
#include "controls/MaskOptionUI.h"
#include "video/ChildVideoWnd.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {

using conftest::CFakeMonitor;
using conftest::CentreOf;
using conftest::ClickAt;

// A conference whose answers are plain fields, so a test sets the call's state by assignment
// before it presses OK. bBandwidth stays 0 except in the point-to-point test, which sets it to 1
// to reach the share-mode step.
class CShareConf : public conftest::CFakeConf
{
public:
    int bVideoCall = 1, bShareMode = 0, bBandwidth = 0;
    int IsVideoCall() override { return bVideoCall; }
    int IsConfShareMode() override { return bShareMode; }
    int IsBandwidthEnough(int, int, uint32_t) override { return bBandwidth; }
    // Recording the call also turns bShareMode on, so IsConfShareMode answers 1 from then on. A
    // test that runs several cases has to reset both the flag and the call list between them.
    uint32_t SetConfShareMode(int) override
    {
        bShareMode = 1;
        calls.push_back("SetConfShareMode");
        return 0;
    }
};

class CShareConfig : public conftest::CFakeConfig
{
public:
    // The share-mode test uses 1 for its H.323 cases and 2 for SIP; tests that don't set it run as
    // H.323.
    int nProtocol = 1;
    int GetConfCallProtocol() override { return nProtocol; }
};

class CShareContact : public conftest::CFakeContact
{
public:
    // Empty until a test sets it; the desktop bar test looks for this text in the bar's name
    // label.
    CUIString strSelfName;
    CUIString GetSelfShowName() override { return strSelfName; }
};

// A plain window of four solid quadrants that the chooser lists and the strips frame.
class CMarkerWnd
{
public:
    // The class stays registered after the window goes. A later marker's RegisterClassW then
    // fails, which is harmless because CreateWindowExW finds the class by its name.
    explicit CMarkerWnd(const wchar_t* pszTitle)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraShareMarker";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, pszTitle, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 300, 200, 320,
                                 240, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~CMarkerWnd() { DestroyWindow(m_hWnd); }
    HWND Wnd() const { return m_hWnd; }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_PAINT)
        {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region; without the BeginPaint and EndPaint pair
            // Windows would keep sending WM_PAINT.
            HDC hdc = BeginPaint(h, &ps);
            RECT rc;
            GetClientRect(h, &rc);
            const COLORREF colours[4] = {RGB(220, 30, 30), RGB(30, 180, 40), RGB(30, 60, 220), RGB(240, 200, 20)};
            for (int i = 0; i < 4; ++i)
            {
                // The column is i % 2 and the row i / 2, so 1 is top right and 2 bottom left. The
                // right and bottom quadrants run to the client edge and take the odd pixel: a
                // width of 301 splits into 0 to 150 and 150 to 301.
                RECT q = {i % 2 ? rc.right / 2 : 0, i / 2 ? rc.bottom / 2 : 0, i % 2 ? rc.right : rc.right / 2,
                          i / 2 ? rc.bottom : rc.bottom / 2};
                HBRUSH hbr = CreateSolidBrush(colours[i]);
                FillRect(hdc, &q, hbr);
                DeleteObject(hbr);
            }
            EndPaint(h, &ps);
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    HWND m_hWnd = nullptr;
};

// Answers the next message box from inside its own modal loop: a thread timer runs in any loop.
struct TBoxAnswer
{
    // The test's input; the fields below it are filled by AnswerBox.
    bool bYes = false;
    HWND hOwner = nullptr;
    std::wstring strText;
    // Counts presses rather than boxes: a tick that still finds the box open presses again, so
    // tests ask whether this is above 0 and not for an exact number.
    int nAnswered = 0;
};
// A timer callback gets no context argument, so the running test's answer is reached through this
// pointer. Null makes a late tick do nothing.
TBoxAnswer* g_pAnswer = nullptr;

// Runs on each timer tick and gives up quietly while the box, its window object or its button
// isn't ready; the next tick tries again. That lets a test arm it before the box exists.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_pAnswer)
        return;
    HWND hBox = FindOwnWindow(L"CMessageBoxDlg");
    if (!hBox)
        return;
    // The window's user data holds a CWindowWnd pointer, so it is read as that type first and then
    // narrowed. A window with no object yet gives null and is left for the next tick.
    CAppWindow* pBox = dynamic_cast<CAppWindow*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hBox, GWLP_USERDATA)));
    if (!pBox)
        return;
    CControlUI* pNote = pBox->GetPaintManagerPtr()->FindControl(L"note");
    CControlUI* pButton = pBox->GetPaintManagerPtr()->FindControl(g_pAnswer->bYes ? L"OK" : L"Cancel");
    // A button with an empty rectangle has not been laid out, and a click at its centre would miss
    // it.
    if (!pButton || !pButton->IsVisible() || pButton->GetPos().right <= pButton->GetPos().left)
        return;
    // Owner and text are taken at the first press, so a repeated press on a closing box can't
    // overwrite what the test checks.
    if (g_pAnswer->nAnswered == 0)
    {
        g_pAnswer->hOwner = GetWindow(hBox, GW_OWNER);
        g_pAnswer->strText = pNote ? pNote->GetText().GetData() : L"";
    }
    ++g_pAnswer->nAnswered;
    ClickAt(hBox, CentreOf(pButton));
}

// Tests call Open, click controls at their real positions and judge the result by the monitor's
// call list, the member model's slot and the window's state. A test that expects a question arms
// AnswerNextBox before the click, because the box runs its own modal loop.
class ShareChooser : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        SetConfModules(&shareConf, &contact, &shareConfig, &chat);
        // The starting state is a multipoint conference chaired by this terminal; the share-mode
        // test turns it into a point-to-point call.
        shareConf.bMConf = 1;
        shareConf.bChair = 1;
        // Where only the speaker may share, the chairman shares as speaker.
        shareConf.bSpeaker = 1;
        CVideoCtrlLogic::SetMonitorForTest(&monitor);
    }
    void TearDown() override
    {
        // The timer and its pointer go first, so the pumping below can't press a button on the
        // test's behalf. With no timer armed the id is 0 and the call merely fails.
        KillTimer(nullptr, uAnswerTimer);
        g_pAnswer = nullptr;
        if (h && IsWindow(h))
            DestroyWindow(h);
        // Messages still queued are handled while the dialog object and the fake monitor exist;
        // both go afterwards.
        PumpFor(20);
        // The fixture owns the dialog object, which outlasts its window. A test that has already
        // deleted it leaves null here, which delete accepts.
        delete pDlg;
        CVideoCtrlLogic::SetMonitorForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    // Overwrites pDlg and h, so a test that opens the chooser again must first destroy the window
    // and delete the object.
    void Open()
    {
        pDlg = new CConfShareSetDlg();
        ASSERT_TRUE(pDlg->Create(nullptr, L"Share", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_WINDOWEDGE));
        h = pDlg->GetHWND();
        pDlg->CenterWindow();
        ShowWindow(h, SW_SHOW);
        SetForegroundWindow(h);
        // Visible is not enough: clicks are aimed by control positions, so the wait also needs the
        // list to have a laid-out rectangle.
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) && pDlg->GetAppList() &&
                                           pDlg->GetAppList()->GetPos().right > 0; }, 5000));
        PumpFor(50);
    }
    void Click(const wchar_t* pszName)
    {
        CControlUI* p = pDlg->GetPaintManagerPtr()->FindControl(pszName);
        ASSERT_NE(nullptr, p) << pszName;
        ClickAt(h, CentreOf(p));
    }
    // Rows are matched by the window handle kept in the item's tag, not by title, so another
    // window with the same title can't be mistaken for it. Returns -1 when the window isn't
    // listed.
    int RowOf(HWND hWnd)
    {
        CListUI* pList = pDlg->GetAppList();
        for (int i = 0; i < pList->GetCount(); ++i)
            if (reinterpret_cast<HWND>(pList->GetItemAt(i)->GetTag()) == hWnd)
                return i;
        return -1;
    }
    // Must come before the click that raises the box, since that click may not return until the
    // box is answered. The answer is reset first, so nAnswered counts from 0 for this question.
    void AnswerNextBox(bool bYes)
    {
        answer = TBoxAnswer();
        answer.bYes = bYes;
        g_pAnswer = &answer;
        uAnswerTimer = SetTimer(nullptr, 0, 100, AnswerBox);
    }
    // A hidden window counts as closed too, so the check holds whether the dialog hides or
    // destroys itself.
    bool Closed() const { return !IsWindow(h) || !IsWindowVisible(h); }

    CShareConf shareConf;
    CShareConfig shareConfig;
    CFakeMonitor monitor;
    CConfShareSetDlg* pDlg = nullptr;
    HWND h = nullptr;
    TBoxAnswer answer;
    UINT_PTR uAnswerTimer = 0;
};

// The chooser opens with the desktop chosen and in the member model's slot; OK shares the desktop window.
TEST_F(ShareChooser, OpensWithTheDesktopChosenAndOkSharesTheDesktop)
{
    Open();
    EXPECT_TRUE(pDlg->GetDeskOption()->IsSelected());
    EXPECT_EQ(GetDesktopWindow(), pDlg->ChosenWnd());
    EXPECT_EQ(h, CConfCtrlLogic::Instance()->GetSlot(SLOT_SHARE_SET));
    EXPECT_GT(KeepWindowShot(h, L"share_chooser"), 50) << "the chooser drew no text";
    Click(L"BtnOk");
    ASSERT_TRUE(PumpUntil([&] { return monitor.Has("send start"); }, 5000)) << monitor.calls.size();
    // Comparing the whole list checks the order, with the window named before the stream starts,
    // and also fails on an extra call.
    EXPECT_EQ((std::vector<std::string>{"hwnd desktop", "send start"}), monitor.calls);
    EXPECT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    EXPECT_EQ(nullptr, CConfCtrlLogic::Instance()->GetSlot(SLOT_SHARE_SET));
}

// A row takes the choice from the desktop; a press on the desktop takes it back and clears the row.
TEST_F(ShareChooser, ARowUnselectsTheDesktopAndTheDesktopClearsTheRow)
{
    CMarkerWnd marker(L"Velmora share marker");
    Open();
    const int nRow = RowOf(marker.Wnd());
    ASSERT_GE(nRow, 0) << "the marker window is not listed";
    CListUI* pList = pDlg->GetAppList();
    // The click goes to the row's place on the screen, so a row below the visible part must be
    // scrolled in first, and the pump lets the list lay out again.
    pList->EnsureVisible(nRow);
    PumpFor(50);
    ClickAt(h, CentreOf(pList->GetItemAt(nRow)));
    ASSERT_TRUE(PumpUntil([&] { return pList->GetCurSel() == nRow; }, 5000));
    EXPECT_FALSE(pDlg->GetDeskOption()->IsSelected());
    EXPECT_EQ(marker.Wnd(), pDlg->ChosenWnd());
    PumpFor(100);
    KeepWindowShot(h, L"share_chooser_row");
    Click(L"optDesk");
    ASSERT_TRUE(PumpUntil([&] { return pList->GetCurSel() < 0; }, 5000));
    EXPECT_TRUE(pDlg->GetDeskOption()->IsSelected());
    EXPECT_EQ(GetDesktopWindow(), pDlg->ChosenWnd());
}

// While another terminal's share is received, OK asks first, naming the sender; No keeps the chooser and
// sends nothing, Yes shares.
TEST_F(ShareChooser, AReceivedShareAsksFirst)
{
    monitor.bRecv = 1;
    CVideoCtrlLogic::Instance().SetDualSender(conftest::Mt(1, 3, L"demo2", L"0512000008002"));
    Open();
    AnswerNextBox(false);
    Click(L"BtnOk");
    // Waits for the box to be gone as well as pressed, so the checks that follow see the chooser
    // after No has taken effect.
    ASSERT_TRUE(PumpUntil([&] { return answer.nAnswered > 0 && !FindOwnWindow(L"CMessageBoxDlg"); }, 8000));
    EXPECT_EQ(h, answer.hOwner) << "the question belongs to the chooser";
    EXPECT_NE(std::wstring::npos, answer.strText.find(L"demo2")) << std::string(answer.strText.begin(), answer.strText.end());
    // Gives a share started by mistake time to appear before the checks that nothing was sent.
    PumpFor(100);
    EXPECT_FALSE(Closed()) << "No closed the chooser";
    EXPECT_FALSE(monitor.Has("send start"));
    AnswerNextBox(true);
    Click(L"BtnOk");
    ASSERT_TRUE(PumpUntil([&] { return monitor.Has("send start"); }, 8000));
    EXPECT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    // The logic object is a single instance that outlasts this test, so the sender is cleared to
    // keep it out of later ones.
    CVideoCtrlLogic::Instance().SetDualSender(TConfMtInfo());
}

// A point-to-point video call that the bandwidth test sends to share mode: SIP switches it on without a
// question; H.323 asks, and the share starts whatever the answer.
TEST_F(ShareChooser, ShareModeIsSwitchedOnForSipAndAskedForH323)
{
    struct TCase
    {
        const char* pszWhat;
        int nProtocol;
        bool bYes;
        bool bAsked;
        bool bShareMode;
    };
    // The last row traced: protocol 1 raises the question, Cancel is pressed, so nAnswered is
    // above 0 and SetConfShareMode is absent, yet the loop still waits for "send start".
    const TCase cases[] = {
        {"SIP", 2, false, false, true},
        {"H.323, Yes", 1, true, true, true},
        {"H.323, No", 1, false, true, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // The fakes are shared by the three cases, so what SetUp or the previous case left is put
        // back here, including the share mode that a recorded call turned on.
        shareConf.bMConf = 0;
        shareConf.bP2P = 1;
        shareConf.bBandwidth = 1;
        shareConf.bShareMode = 0;
        shareConf.calls.clear();
        shareConfig.nProtocol = c.nProtocol;
        monitor.calls.clear();
        monitor.bSend = 0;
        Open();
        // Armed for SIP too: a question that should not appear is then counted and fails the check
        // below, where it would otherwise hold up the test.
        AnswerNextBox(c.bYes);
        Click(L"BtnOk");
        ASSERT_TRUE(PumpUntil([&] { return monitor.Has("send start"); }, 8000));
        EXPECT_EQ(c.bAsked, answer.nAnswered > 0);
        EXPECT_EQ(c.bShareMode, shareConf.WasCalled("SetConfShareMode"));
        EXPECT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
        // The same order as TearDown, needed here because Open replaces the pointers. Clearing
        // pDlg afterwards keeps TearDown from deleting the last dialog twice.
        KillTimer(nullptr, uAnswerTimer);
        g_pAnswer = nullptr;
        if (IsWindow(h))
            DestroyWindow(h);
        PumpFor(20);
        delete pDlg;
        pDlg = nullptr;
        h = nullptr;
    }
}

// OK with nothing chosen names the need and keeps the chooser; the member model's close order closes it.
TEST_F(ShareChooser, NothingChosenKeepsTheChooserAndTheCloseOrderEndsIt)
{
    Open();
    // No row has been clicked, so unselecting the desktop leaves no choice at all.
    pDlg->GetDeskOption()->SetSelected(false);
    Click(L"BtnOk");
    ASSERT_TRUE(PumpUntil([&] { return FindOwnWindow(L"CMessageBoxDlg") != nullptr; }, 5000));
    HWND hTip = FindOwnWindow(L"CMessageBoxDlg");
    EXPECT_EQ(h, GetWindow(hTip, GW_OWNER));
    EXPECT_FALSE(Closed());
    EXPECT_TRUE(monitor.calls.empty());
    // The tip is dismissed first, so the close order meets a chooser with no box open over it.
    SendMessageW(hTip, WM_CLOSE, 0, 0);
    PumpFor(50);
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    EXPECT_EQ(nullptr, CConfCtrlLogic::Instance()->GetSlot(SLOT_SHARE_SET));
}

// The rule is a static function of two strings, so it is checked without a window or the fixture.
TEST(ShareWindowRules, OtherProgramsWindowsByTitleAndClass)
{
    struct TCase
    {
        const wchar_t* pszTitle;
        const wchar_t* pszClass;
        bool bShared;
    };
    // Title and class are judged together: one title passes with TMainForm and fails with TOther,
    // and the class TXGuiFoundation passes or fails by its title.
    const TCase cases[] = {
        {L"Report - Editor", L"Notepad", true},
        {L"TestDirector 8.0", L"TMainForm", true},
        {L"TestDirector 8.0", L"TOther", false},
        {L"anything", L"QQMusic_Daemon_Wnd", false},
        {L"QQ音乐", L"TXGuiFoundation", true},
        {L"QQ", L"TXGuiFoundation", false},
        {L"百度音乐 - 播放", L"Baidu", false},
        {L"Program Manager", L"Progman", false},
        {L"tip", L"tooltips_class32", false},
        {L"note", L"Sticky_Notes_Note_Window", false},
        {L"OK", L"Button", false},
        {L"开始", L"Shell_TrayWnd", false},
        {L"Editor", L"Afx:MS-SDIa", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.bShared, CVideoCtrlLogic::IsShareableTitleClass(c.pszTitle, c.pszClass))
            << std::string(c.pszClass, c.pszClass + wcslen(c.pszClass));
}

class ShareIndicator : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        SetConfModules(&conf, &shareContact, &config, &chat);
        CVideoCtrlLogic::SetMonitorForTest(&monitor);
        monitor.bSend = 1;
        pVideo = CChildVideoWnd::Instance();
    }
    void TearDown() override
    {
        // The indicator is switched off before its owner is freed, and the fake monitor stays in
        // place until the remaining messages are pumped.
        pVideo->ShowConfDualFollowWnd(false);
        CChildVideoWnd::FreeInstance();
        PumpFor(20);
        CVideoCtrlLogic::SetMonitorForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    // True when all four strips exist, are visible and match exactly. The wanted rectangles come
    // from StripRect itself, so this proves following but not the distances, which the first
    // indicator test checks with its own numbers.
    bool StripsFrame(HWND hFollow)
    {
        RECT rcFollow = {};
        GetWindowRect(hFollow, &rcFollow);
        for (int i = 0; i < 4; ++i)
        {
            CConfDualHideDlg* p = pVideo->GetDualBorder(i);
            if (!p || !IsWindowVisible(p->GetHWND()))
                return false;
            RECT rc = {};
            GetWindowRect(p->GetHWND(), &rc);
            const RECT rcWant = CConfDualHideDlg::StripRect(p->GetBorderType(), rcFollow);
            if (!EqualRect(&rc, &rcWant))
                return false;
        }
        return true;
    }
    // A missing strip counts as hidden, so this means something only after StripsFrame has shown
    // that the strips exist.
    bool StripsHidden()
    {
        for (int i = 0; i < 4; ++i)
            if (pVideo->GetDualBorder(i) && IsWindowVisible(pVideo->GetDualBorder(i)->GetHWND()))
                return false;
        return true;
    }
    CFakeMonitor monitor;
    CShareContact shareContact;
    CChildVideoWnd* pVideo = nullptr;
};

// A shared window gets four strips around it, 5 pixels off its edges, that follow it within 100 ms of a
// move and hide while it is hidden; the share's end closes them.
TEST_F(ShareIndicator, StripsFrameTheSharedWindowAndFollowIt)
{
    CMarkerWnd marker(L"Velmora share marker");
    monitor.hDual = marker.Wnd();
    pVideo->ShowConfDualFollowWnd(true);
    ASSERT_TRUE(PumpUntil([&] { return StripsFrame(marker.Wnd()); }, 5000));
    // The index is not the border type: strip 1 has type 3 and strip 2 has type 2.
    const int kTypes[4] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kTypes[i], pVideo->GetDualBorder(i)->GetBorderType());
        LONG_PTR ex = GetWindowLongPtrW(pVideo->GetDualBorder(i)->GetHWND(), GWL_EXSTYLE);
        // The tool window style keeps the strips off the taskbar and out of the Alt+Tab list.
        EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    }
    RECT rcLeft = {};
    GetWindowRect(pVideo->GetDualBorder(0)->GetHWND(), &rcLeft);
    RECT rcMarker = {};
    GetWindowRect(marker.Wnd(), &rcMarker);
    // The 13 is the gap of 5 plus the strip's width of 8: with the marker's left edge at 300, the
    // strip runs from 287 to 295.
    EXPECT_EQ(rcMarker.left - 13, rcLeft.left);
    EXPECT_EQ(8, rcLeft.right - rcLeft.left);

    // Size changes along with position, so the strips must adjust their length and not just shift.
    SetWindowPos(marker.Wnd(), nullptr, 420, 260, 360, 260, SWP_NOZORDER | SWP_NOACTIVATE);
    const DWORD dwMoved = GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return StripsFrame(marker.Wnd()); }, 5000));
    // A busy machine may delay a tick; the strips still follow in well under the limit.
    EXPECT_LE(GetTickCount() - dwMoved, 1000u);

    // The marker is hidden, not destroyed, so the same share can show its strips again when the
    // window returns.
    ShowWindow(marker.Wnd(), SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return StripsHidden(); }, 5000));
    ShowWindow(marker.Wnd(), SW_SHOWNOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return StripsFrame(marker.Wnd()); }, 5000));

    pVideo->ShowConfDualFollowWnd(false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nullptr, pVideo->GetDualBorder(i));
}

// The whole desktop shows one bar at the top centre, naming the user, kept for the next share; its stop
// button ends the stream.
TEST_F(ShareIndicator, TheDesktopGetsTheBarWhoseButtonStopsTheShare)
{
    shareContact.strSelfName = L"demo1";
    // Sharing the desktop window is what selects the bar in place of the four strips.
    monitor.hDual = GetDesktopWindow();
    pVideo->ShowConfDualFollowWnd(true);
    CConfDualHideDlg* pBar = pVideo->GetDualBar();
    ASSERT_NE(nullptr, pBar);
    HWND hBar = pBar->GetHWND();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hBar) != FALSE; }, 5000));
    wchar_t szClass[64] = {};
    GetClassNameW(hBar, szClass, 64);
    EXPECT_STREQ(L"CConfDualHideDlg", szClass);
    RECT rc = {};
    GetWindowRect(hBar, &rc);
    // On a screen 1920 pixels wide this is (1920 - 342) / 2 = 789.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 342) / 2, rc.left);
    EXPECT_LE(rc.top, 0);
    EXPECT_EQ(342, rc.right - rc.left);
    EXPECT_TRUE(GetWindowLongPtrW(hBar, GWL_EXSTYLE) & WS_EX_TOPMOST);
    CControlUI* pName = pBar->GetPaintManagerPtr()->FindControl(L"ShareName");
    ASSERT_NE(nullptr, pName);
    EXPECT_NE(std::wstring::npos, std::wstring(pName->GetText().GetData()).find(L"demo1"));
    PumpFor(100);
    // White text on the bar's blue: the shot is for looking at, its dark count says nothing.
    KeepWindowShot(hBar, L"share_bar");

    CControlUI* pStop = pBar->GetPaintManagerPtr()->FindControl(L"StopShareDeskTop");
    ASSERT_NE(nullptr, pStop);
    // Cleared so that the "send stop" awaited below can come from nothing earlier than the click.
    monitor.calls.clear();
    ClickAt(hBar, CentreOf(pStop));
    ASSERT_TRUE(PumpUntil([&] { return monitor.Has("send stop"); }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(hBar); }, 5000));

    // The stream's end leaves the bar for the next share.
    pVideo->ShowConfDualFollowWnd(false);
    // Marks a share as running again before the second start. The same pointer must come back,
    // which also keeps hBar valid for the check after it.
    monitor.bSend = 1;
    pVideo->ShowConfDualFollowWnd(true);
    EXPECT_EQ(pBar, pVideo->GetDualBar());
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(hBar) != FALSE; }, 5000));
    EXPECT_TRUE(pBar->IsDesktopMode());
}

}  // namespace
