// The whiteboard's canvas and its tool bar on real windows over a live engine
// without a conference: the bar's heights and folding, its drag limits, where
// the selectors open, the choices they hand to the engine, the colour and open
// dialogs answered through the shell table, and the canvas's cursors.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "InkCore.h"
#include "WbMessages.h"
#include "OptionUI.h"
#include "WbShell.h"
#include "WbTestSupport.h"
#include "canvas/CanvasWnd.h"
#include "notice/WbMessageBoxDlg.h"
#include "notice/WbPopContainerDlg.h"
#include "toolbar/DrawBarV.h"
#include "toolbar/ToolSelectors.h"

using namespace LumoraCore;

namespace
{
// Stands in for the window around the canvas. It shows no tip but counts the requests for one;
// hWnd is filled in once the host window exists.
class CTestHost : public IWbCanvasHost
{
public:
    HWND hWnd = nullptr;
    int nTips = 0;
    HWND GetHostWnd() const override { return hWnd; }
    void ShowReqOperTip() override { ++nTips; }
};

LRESULT CALLBACK HostProc(HWND h, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(h, uMsg, wParam, lParam);
}

// What the fake system dialogs saw and answer.
struct TDialogs
{
    // The fake dialog's answer: false stands for a cancelled dialog, and nChosen is then not
    // handed back.
    bool bChooseColor = false;
    COLORREF nChosen = 0;
    // Makes the whiteboard start closing while the colour dialog is open.
    bool bSetClosing = false;
    CHOOSECOLORW seen = {};
    COLORREF custom[16] = {};
    // Starts as TRUE, so a test that expects FALSE also fails when the dialog never ran.
    BOOL bSelectorEnabledMeanwhile = TRUE;
    int nColourDialogs = 0;
    std::wstring strFile;       // empty: cancelled
    DWORD dwError = 0;
    int nOpenDialogs = 0;
};
// Shared by the fake dialogs, which are plain functions without a context; SetUp resets it for
// each test.
TDialogs g_dlg;

// Keeps a copy of the structure and of the 16 custom colours, because the pointer inside the
// structure need not be valid after the call. The caller is expected to pass the selector's window
// handle in lCustData.
bool FakeChooseColor(CHOOSECOLORW* pcc)
{
    ++g_dlg.nColourDialogs;
    g_dlg.seen = *pcc;
    std::copy(pcc->lpCustColors, pcc->lpCustColors + 16, g_dlg.custom);
    g_dlg.bSelectorEnabledMeanwhile = IsWindowEnabled(reinterpret_cast<HWND>(pcc->lCustData));
    // Set before returning, so the caller finds the whiteboard closing even though a colour was
    // chosen.
    if (g_dlg.bSetClosing)
        WbSetClosing(1);
    if (g_dlg.bChooseColor)
        pcc->rgbResult = g_dlg.nChosen;
    return g_dlg.bChooseColor;
}

// With strFile empty no file is handed back, and dwError tells why: 0 for a cancelled dialog,
// another value for one that failed. With a file the error is 0.
bool FakeOpenFile(OPENFILENAMEW* pofn, DWORD* pdwError)
{
    ++g_dlg.nOpenDialogs;
    *pdwError = g_dlg.strFile.empty() ? g_dlg.dwError : 0;
    if (g_dlg.strFile.empty())
        return false;
    wcsncpy(pofn->lpstrFile, g_dlg.strFile.c_str(), pofn->nMaxFile - 1);
    return true;
}

bool NoFolder(const wchar_t*) { return true; }
bool NoScreenSaver() { return false; }

// The text of the message box the canvas shows, which the timer then closes.
std::wstring g_strBoxText;
// Called while the box runs its own message loop. Until a box is visible it returns and waits for
// the next tick; then it keeps the text, stops its timer and closes the box, which lets the code
// under test go on.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    auto* pBox = WindowObject<CWbMessageBoxDlg>(FindShownBox());
    if (!pBox)
        return;
    g_strBoxText = static_cast<LPCWSTR>(Ctl(pBox, L"TipTxt")->GetText());
    KillTimer(nullptr, idEvent);
    // Posted and not sent, so this callback has returned before the box starts to close.
    PostMessageW(pBox->GetHWND(), WM_CLOSE, 0, 0);
}

std::wstring TempFile(const wchar_t* pszName)
{
    wchar_t sz[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, sz);
    // GetTempPathW returns a path that ends in a backslash, so the name can follow directly.
    return std::wstring(sz) + pszName;
}

// Needs GDI+ started, which SetUp does. Nothing is painted, since only the size of the picture
// counts; false when the file could not be written.
bool WritePng(const std::wstring& strPath, int cx, int cy)
{
    static const CLSID kPng = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    Gdiplus::Bitmap bmp(cx, cy, PixelFormat24bppRGB);
    return bmp.Save(strPath.c_str(), &kPng, nullptr) == Gdiplus::Ok;
}

// Puts a canvas with its tool bar into a bare host window, over an engine that has one page but no
// conference. The page is not shown as a whiteboard, so the engine counts it as locked in these
// tests. The bar and the canvas tests use this same fixture under two names.
class WbToolBarTest : public WbWindowsFixture
{
protected:
    void SetUp() override
    {
        SetUpLibrary();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_uGdiplus, &input, nullptr);
        m_hOldModule = WbLib().hModule;
        // Cursors are loaded from this module, so it must be the DLL that carries them and not the
        // test program. The previous handle is put back in TearDown.
        WbLib().hModule = GetModuleHandleW(L"inkpanel.dll");
        ASSERT_NE(nullptr, WbCursor(110)) << "inkpanel.dll carries the tool cursors";
        g_dlg = TDialogs();
        g_strBoxText.clear();
        WbSetClosing(0);
        // Set before the canvas exists, so no test can end up waiting in a real system dialog.
        TWbShell shell = {NoFolder, NoScreenSaver, FakeChooseColor, FakeOpenFile};
        WbSetShell(&shell);

        ASSERT_EQ(1, InitWbSdk(0));
        CUIString strId;
        ASSERT_EQ(1, NewPage(L"Board", strId, emDcsWbModeNormal, 1, 0, 0, 1, CUIString(), 0, 0, 0));
        m_strTab = strId;

        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"WbToolBarTestHost";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // From the second test on the class is already registered and this call fails without
        // harm, which is why its result is not checked.
        RegisterClassW(&wc);
        m_host.hWnd = CreateWindowExW(0, wc.lpszClassName, L"Whiteboard test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                      0, 0, 1100, 780, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_host.hWnd);
        // The canvas lies at 10,40 in the host with a size of 1080 x 720. Since the host is at
        // 0,0, a place in the canvas and the same place on the screen differ by that offset.
        m_pCanvas = new CCanvasWnd(&m_host);
        ASSERT_NE(nullptr, m_pCanvas->Create(m_host.hWnd, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 10, 40,
                                             1080, 720));
        // Made along with the canvas and not deleted by the fixture, so it must not be used once
        // the canvas is gone.
        m_pBar = m_pCanvas->GetDrawBar();
        ASSERT_NE(nullptr, m_pBar);
        Focus();
        Pump();
    }
    // Undoes SetUp from the top down. The selectors go first, while the canvas and the bar still
    // exist, because closing one can still apply its choice. Messages are pumped before the engine
    // quits, and GDI+ ends last.
    void TearDown() override
    {
        CloseSelectors();
        delete m_pCanvas;
        if (m_host.hWnd)
            DestroyWindow(m_host.hWnd);
        CWbPopContainerDlg::Destroy(0);
        Pump();
        QuitWbSdk();
        WbSetShell(nullptr);
        WbSetClosing(0);
        WbLib().hModule = m_hOldModule;
        Gdiplus::GdiplusShutdown(m_uGdiplus);
    }

    // Makes the host the active window. The tests call it before opening a selector, and also to
    // close one, because a selector closes when it loses activation.
    void Focus()
    {
        SetForegroundWindow(m_host.hWnd);
        SetActiveWindow(m_host.hWnd);
    }
    // Waits up to five seconds for a visible window of the class on this thread; null after that.
    static HWND Selector(const wchar_t* pszClass)
    {
        HWND h = nullptr;
        PumpUntil([&] { return (h = FindThreadWindow(pszClass)) != nullptr; }, 5000);
        return h;
    }
    // Hidden selectors are searched for too. Each class is repeated until none is left, with
    // messages pumped after each window so that its clean-up runs before the next search.
    static void CloseSelectors()
    {
        for (const wchar_t* psz : {L"CShapeSelWnd", L"CEraseModeSelWnd", L"CLineWidthSelWnd", L"CColorSelWnd",
                                   L"CZoomSelWnd"})
            while (HWND h = FindThreadWindow(psz, false))
            {
                DestroyWindow(h);
                Pump();
            }
    }
    void ClickBar(const wchar_t* pszName)
    {
        UpdateWindow(m_pBar->GetHWND());   // laid out before its place is read
        CControlUI* p = Ctl(m_pBar, pszName);
        // The assertion leaves only this helper: the test is marked as failed, but its caller goes
        // on.
        ASSERT_NE(nullptr, p) << pszName;
        ClickAt(m_pBar->GetHWND(), p->GetPos());
        Pump();
    }
    // Opens a selector by its bar button: the selector's window, null when none opened.
    HWND Open(const wchar_t* pszButton, const wchar_t* pszClass)
    {
        ClickBar(pszButton);
        return Selector(pszClass);
    }
    // Clicks an option of an open selector and waits until it has closed.
    static bool Choose(HWND hSel, const wchar_t* pszOption)
    {
        // False when the handle is no window of the library or has no such option; also when the
        // selector is still open after PumpUntil's ten seconds.
        auto* p = WindowObject<CAppWindow>(hSel);
        if (!p || !Ctl(p, pszOption))
            return false;
        UpdateWindow(hSel);
        ClickAt(hSel, Ctl(p, pszOption)->GetPos());
        return PumpUntil([&] { return !IsWindow(hSel); });
    }
    // Joins the selected names with commas, so a second option wrongly left on shows up as
    // "Line,Ellipse" and fails the comparison. Names that are not option controls are passed over.
    static std::wstring Selected(HWND hSel, std::initializer_list<const wchar_t*> options)
    {
        auto* p = WindowObject<CAppWindow>(hSel);
        std::wstring str;
        for (const wchar_t* psz : options)
            if (auto* o = dynamic_cast<COptionUI*>(Ctl(p, psz)))
                if (o->IsSelected())
                    str += str.empty() ? psz : std::wstring(L",") + psz;
        return str;
    }
    // The image text of a button, empty when there is no such option. The tests search it for a
    // resource name and do not compare it whole.
    std::wstring Image(const wchar_t* pszOption)
    {
        auto* p = dynamic_cast<COptionUI*>(Ctl(m_pBar, pszOption));
        return p ? std::wstring(static_cast<LPCWSTR>(p->GetBkImage())) : L"";
    }
    bool IsOptionSelected(const wchar_t* pszOption)
    {
        auto* p = dynamic_cast<COptionUI*>(Ctl(m_pBar, pszOption));
        return p && p->IsSelected();
    }
    RECT BarInCanvas()
    {
        RECT rc = WindowRectOf(m_pBar->GetHWND());
        // Passes the rectangle as two points, which turns both corners from screen into canvas
        // coordinates.
        MapWindowPoints(nullptr, m_pCanvas->GetHWND(), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    void OperatorBar()
    {
        // The first argument is the right to operate and the last says that there is no
        // whiteboard; the tests leave the middle one at 1. So 0,1,0 is a member without the right,
        // and 1,1,1 an operator with no board.
        m_pBar->Layout(1, 1, 0);
        Pump();
    }

    ULONG_PTR m_uGdiplus = 0;
    HINSTANCE m_hOldModule = nullptr;
    CTestHost m_host;
    CCanvasWnd* m_pCanvas = nullptr;
    CDrawBarV* m_pBar = nullptr;
    CUIString m_strTab;
};

using WbToolBar = WbToolBarTest;
using WbCanvas = WbToolBarTest;

// Three heights come up: 64 with only the request button, 575 with the whole body and 31 folded.
TEST_F(WbToolBar, HeightsFollowTheRightAndTheFoldKeepingTheTool)
{
    auto visible = [&](const wchar_t* psz) { return Ctl(m_pBar, psz)->IsVisible(); };
    m_pBar->Layout(0, 1, 0);
    EXPECT_EQ(64, m_pBar->GetHeight());
    // GetHeight is the bar's own figure; this line checks that the real window has it as well.
    EXPECT_EQ(64, BarInCanvas().bottom - BarInCanvas().top);
    EXPECT_TRUE(visible(L"DrawBarVReqOper"));
    EXPECT_FALSE(visible(L"DrawBarVBody"));
    EXPECT_FALSE(visible(L"DrawBarVShow"));
    EXPECT_FALSE(visible(L"DrawBarVHide"));

    SaveWindowShot(m_host.hWnd, L"wb_canvas_member");
    OperatorBar();   // as when the right is granted
    SaveWindowShot(m_host.hWnd, L"wb_canvas_operator");
    EXPECT_EQ(575, BarInCanvas().bottom - BarInCanvas().top);
    EXPECT_FALSE(visible(L"DrawBarVReqOper"));
    EXPECT_TRUE(visible(L"DrawBarVBody"));
    EXPECT_TRUE(visible(L"DrawBarVHide"));

    ClickBar(L"BtnHand");
    EXPECT_EQ(L"BtnHand", m_pBar->GetCurrentTool());
    EXPECT_EQ(emFuncPan, GetFunMode());
    ClickBar(L"BtnHideTool");
    SaveWindowShot(m_pBar->GetHWND(), L"wb_bar_folded");
    EXPECT_EQ(31, BarInCanvas().bottom - BarInCanvas().top);
    EXPECT_TRUE(visible(L"DrawBarVShow"));
    EXPECT_FALSE(visible(L"DrawBarVBody"));
    Pump();
    ClickBar(L"BtnShowTool");
    EXPECT_EQ(575, BarInCanvas().bottom - BarInCanvas().top);
    EXPECT_TRUE(visible(L"DrawBarVBody"));
    // Folding hides the body but must not touch the tool, so the hand is still current and shown
    // as selected.
    EXPECT_EQ(L"BtnHand", m_pBar->GetCurrentTool());
    EXPECT_TRUE(IsOptionSelected(L"BtnHand"));

    // Folded, then the right lost and granted again: the body is back.
    ClickBar(L"BtnHideTool");
    m_pBar->Layout(0, 1, 0);
    OperatorBar();
    EXPECT_EQ(575, m_pBar->GetHeight());
}

TEST_F(WbToolBar, WithoutAWhiteboardTheBodyIsDisabledAndThePencilComesBack)
{
    // Shape, tool and zoom are all moved off their starting values, so each reset below can be
    // seen.
    m_pCanvas->SetShape(emDcsWbRectangle);
    OperatorBar();
    ClickBar(L"BtnHand");
    m_pCanvas->ChangeZoom(150);
    EXPECT_STREQ(L"150%", Ctl(m_pBar, L"BtnZoom")->GetText());

    // Losing the whiteboard puts all three back: zoom to 100%, shape to the line, tool to the
    // pencil.
    m_pBar->Layout(1, 1, 1);
    EXPECT_FALSE(Ctl(m_pBar, L"DrawBarVBody")->IsEnabled());
    EXPECT_STREQ(L"100%", Ctl(m_pBar, L"BtnZoom")->GetText());
    EXPECT_EQ(emDcsWbLine, m_pCanvas->GetShape());
    EXPECT_EQ(L"BtnPencil", m_pBar->GetCurrentTool());
    EXPECT_FALSE(IsOptionSelected(L"BtnHand"));

    // With a board again the body is enabled as a whole, while undo and picture selection stay off
    // until there is something for them to work on.
    OperatorBar();
    EXPECT_TRUE(Ctl(m_pBar, L"DrawBarVBody")->IsEnabled());
    EXPECT_FALSE(Ctl(m_pBar, L"BtnUndo")->IsEnabled()) << "nothing drawn yet";
    EXPECT_FALSE(Ctl(m_pBar, L"BtnSelPic")->IsEnabled()) << "no picture on the page";
    EXPECT_TRUE(IsOptionSelected(L"BtnPencil"));
}

TEST_F(WbToolBar, ADraggedBarStopsAtEachEdgeOfTheCanvas)
{
    // KeepInside moves a rectangle and does not resize it: each row keeps its width of 47 and its
    // height of 575. In the bottom case 875 is 155 past the edge at 720, so the top goes from 300
    // to 145.
    const RECT rcCanvas = {0, 0, 1080, 720};
    const struct
    {
        RECT rcProposed, rcExpected;
    } kCases[] = {
        {{-30, 100, 17, 675}, {0, 100, 47, 675}},          // left
        {{1050, 100, 1097, 675}, {1033, 100, 1080, 675}},  // right
        {{200, -12, 247, 563}, {200, 0, 247, 575}},        // top
        {{200, 300, 247, 875}, {200, 145, 247, 720}},      // bottom
        {{-5, 400, 42, 975}, {0, 145, 47, 720}},           // a corner
        {{300, 50, 347, 625}, {300, 50, 347, 625}},        // inside: unchanged
    };
    for (const auto& c : kCases)
    {
        // A copy, because KeepInside changes the rectangle in place and the failure messages quote
        // the proposed one.
        RECT rc = c.rcProposed;
        CDrawBarV::KeepInside(rc, rcCanvas, 575);
        EXPECT_EQ(c.rcExpected.left, rc.left) << c.rcProposed.left << "," << c.rcProposed.top;
        EXPECT_EQ(c.rcExpected.top, rc.top) << c.rcProposed.left << "," << c.rcProposed.top;
        EXPECT_EQ(c.rcExpected.right, rc.right);
        EXPECT_EQ(c.rcExpected.bottom, rc.bottom);
    }
    // The window's own drag message keeps the folded height.
    OperatorBar();
    ClickBar(L"BtnHideTool");
    // In canvas coordinates. The right edge is 27 past 1080 and the bottom 11 past 720, so 1060
    // becomes 1033 and 700 becomes 689. With the open height of 575 the top would have to be 145.
    RECT rc = {1060, 700, 1107, 731};
    EXPECT_TRUE(SendMessageW(m_pBar->GetHWND(), WM_MOVING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&rc)));
    EXPECT_EQ(1033, rc.left);
    EXPECT_EQ(689, rc.top);
    EXPECT_EQ(720, rc.bottom);
}

TEST_F(WbToolBar, SelectorsOpenBesideTheBarOrOnItsLeftNearTheRightEdge)
{
    OperatorBar();
    struct
    {
        int nBarLeft;
        const wchar_t* pszButton;
        const wchar_t* pszClass;
        int nWidth;
        // Whether the selector is expected on the bar's left.
        bool bLeft;
    } kCases[] = {
        {10, L"BtnShape", L"CShapeSelWnd", 157, false},
        {10, L"BtnZoom", L"CZoomSelWnd", 392, false},
        // 420 pixels are left: enough for the zoom selector's 392, not for the 439 it keeps free.
        {1080 - 420 - 48, L"BtnZoom", L"CZoomSelWnd", 392, true},
        {1080 - 420 - 48, L"BtnColor", L"CColorSelWnd", 204, false},
        {1080 - 100 - 48, L"BtnLineWidth", L"CLineWidthSelWnd", 157, true},
    };
    for (const auto& c : kCases)
    {
        // Moves the bar only sideways. The places in the table are counted in the canvas, while
        // the checks below compare screen rectangles.
        SetWindowPos(m_pBar->GetHWND(), nullptr, c.nBarLeft, 29, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Focus();
        Pump();
        HWND hSel = Open(c.pszButton, c.pszClass);
        ASSERT_NE(nullptr, hSel) << c.pszClass;
        const RECT rcBar = WindowRectOf(m_pBar->GetHWND());
        const RECT rcSel = WindowRectOf(hSel);
        const RECT rcButton = Ctl(m_pBar, c.pszButton)->GetPos();
        EXPECT_EQ(c.nWidth, rcSel.right - rcSel.left) << c.pszClass;
        SaveWindowShot(hSel, (std::wstring(L"wb_") + c.pszClass).c_str());
        // The zoom selector is placed by the 439 pixels it keeps free and not by its width of 392;
        // for the others both are the same.
        const int nSpace = c.pszClass == std::wstring(L"CZoomSelWnd") ? 439 : c.nWidth;
        // On the right a selector starts 48 from the bar's left edge, one pixel past its width of
        // 47. On the left the line widths start at 48 - 157 - 49, which is 158 before the bar, and
        // end one pixel short of it. The zoom selector starts 440 before it and, being 392 wide,
        // ends 48 short.
        EXPECT_EQ(c.bLeft ? rcBar.left + 48 - nSpace - 49 : rcBar.left + 48, rcSel.left) << c.pszClass << " at "
                                                                                           << c.nBarLeft;
        const int nHeight = rcSel.bottom - rcSel.top;
        // Centred on the button that opened it: for a button from 100 to 140 and a selector 60
        // high, the top is 90 below the bar's top.
        EXPECT_EQ(rcBar.top + (rcButton.top + rcButton.bottom - nHeight) / 2, rcSel.top) << c.pszClass;
        // Windows makes the top-level window the owner when a child window is named as one, so the
        // host is found here and not the canvas.
        EXPECT_EQ(m_host.hWnd, GetWindow(hSel, GW_OWNER)) << "a pop-up made over the canvas";
        EXPECT_TRUE(GetWindowLongW(hSel, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        Focus();   // losing activation closes it
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hSel); })) << c.pszClass;
    }
}

TEST_F(WbToolBar, TheColourSelectorOpensOnTheEnginesColour)
{
    OperatorBar();
    // Colours are COLORREF values with red in the low byte, so 255 is red. 12345 belongs to none
    // of the named options and must therefore show as Custom.
    const struct
    {
        unsigned nColour;
        const wchar_t* pszOption;
        const wchar_t* pszImage;
    } kCases[] = {
        {16756224, L"Blue", L"IDB_BTN_WB_TOOL_COLOR_BLUE"},    {255, L"Red", L"IDB_BTN_WB_TOOL_COLOR_RED"},
        {16777215, L"White", L"IDB_BTN_WB_TOOL_COLOR_WHITE"},  {21951, L"Brown", L"IDB_BTN_WB_TOOL_COLOR_BROWN"},
        {12345, L"Custom", L"IDB_BTN_WB_TOOL_COLOR_CUSTOM"},
    };
    for (const auto& c : kCases)
    {
        // Only the engine is told of the colour, so the right option can be selected only if the
        // selector asks the engine when it opens.
        SetClrParam(emArgColor, c.nColour);
        Focus();
        HWND hSel = Open(L"BtnColor", L"CColorSelWnd");
        ASSERT_NE(nullptr, hSel);
        SaveWindowShot(hSel, (std::wstring(L"wb_colour_") + c.pszOption).c_str());
        EXPECT_EQ(c.pszOption, Selected(hSel, {L"White", L"Red", L"Brown", L"Yellow", L"Green", L"Blue", L"Purple",
                                                L"Custom"}));
        Focus();
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hSel); }));
        unsigned n = 0;
        GetClrParam(emArgColor, n);
        EXPECT_EQ(c.nColour, n) << "closing applies the same colour";
        // The quotes are part of the search, so a longer resource name with the same beginning
        // does not pass.
        EXPECT_NE(std::wstring::npos, Image(L"BtnColor").find(std::wstring(L"'") + c.pszImage + L"'"));
        EXPECT_EQ(L"BtnPencil", m_pBar->GetCurrentTool());
    }
    // The last case closed with Custom selected and still opened no dialog: losing activation only
    // applies the colour again.
    EXPECT_EQ(0, g_dlg.nColourDialogs);

    Focus();
    HWND hSel = Open(L"BtnColor", L"CColorSelWnd");
    ASSERT_TRUE(Choose(hSel, L"Green"));
    unsigned n = 0;
    GetClrParam(emArgColor, n);
    EXPECT_EQ(304640u, n);
    EXPECT_TRUE(IsOptionSelected(L"BtnPencil")) << "the tool, not the colour button, shows selected";
}

TEST_F(WbToolBar, CustomColourComesFromTheColourDialog)
{
    OperatorBar();
    const struct
    {
        bool bChosen;
        bool bClosing;
        unsigned nExpected;
        const wchar_t* pszImage;
    } kCases[] = {
        {true, false, 0x123456, L"IDB_BTN_WB_TOOL_COLOR_CUSTOM"},
        {false, false, 255, L"IDB_BTN_WB_TOOL_COLOR_RED"},      // cancelled: the current colour
        {true, true, 255, L"IDB_BTN_WB_TOOL_COLOR_RED"},        // the whiteboard closed meanwhile
    };
    for (const auto& c : kCases)
    {
        SetClrParam(emArgColor, 255);
        // The engine's colour and the button's image are set separately, so each case starts with
        // red in both.
        m_pBar->SetColourImage(255);
        g_dlg.bChooseColor = c.bChosen;
        g_dlg.nChosen = 0x123456;
        g_dlg.bSetClosing = c.bClosing;
        // Cleared before the selector opens; in the closing case the fake dialog sets it again
        // while it runs.
        WbSetClosing(0);
        Focus();
        HWND hSel = Open(L"BtnColor", L"CColorSelWnd");
        ASSERT_NE(nullptr, hSel);
        // The counter runs on over the cases, so the wait below looks for a rise and not for a
        // fixed number.
        const int nBefore = g_dlg.nColourDialogs;
        UpdateWindow(hSel);
        // Choose() would not do here: it waits for the selector to close, and in the closing case
        // the selector stays open.
        ClickAt(hSel, Ctl(WindowObject<CAppWindow>(hSel), L"Custom")->GetPos());
        ASSERT_TRUE(PumpUntil([&] { return g_dlg.nColourDialogs > nBefore; }));
        Pump();
        // The selector is disabled while the dialog is open, so it takes no second click
        // meanwhile.
        EXPECT_FALSE(g_dlg.bSelectorEnabledMeanwhile);
        EXPECT_EQ(255u, g_dlg.seen.rgbResult & 0xFFFFFF) << "the dialog starts on the current colour";
        // Only these flags are compared; others may be set as well.
        EXPECT_EQ(static_cast<DWORD>(CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT),
                  g_dlg.seen.Flags & (CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT));
        EXPECT_EQ(m_pCanvas->GetHWND(), g_dlg.seen.hwndOwner);
        // The bar's colours apart from white fill the first places, and white fills the rest.
        const COLORREF kCustom[16] = {255, 21951, 61695, 304640, 16756224, 16470217, 16777215, 16777215, 16777215,
                                      16777215, 16777215, 16777215, 16777215, 16777215, 16777215, 16777215};
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(kCustom[i], g_dlg.custom[i]) << "custom colour " << i;
        unsigned n = 0;
        GetClrParam(emArgColor, n);
        // In the closing case a colour was chosen too, yet the engine keeps 255: the closing state
        // is looked at after the dialog returns.
        EXPECT_EQ(c.nExpected, n);
        EXPECT_NE(std::wstring::npos, Image(L"BtnColor").find(c.pszImage));
        if (c.bClosing)
            EXPECT_TRUE(IsWindow(hSel)) << "nothing of the closing whiteboard is touched";
        else
            EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hSel); }));
        // Removes the selector that the closing case leaves open, before the next one is looked
        // for by its class.
        CloseSelectors();
    }
}

TEST_F(WbToolBar, ShapeEraserAndWidthChoicesReachTheEngineAndTheButtons)
{
    OperatorBar();
    HWND hSel = Open(L"BtnShape", L"CShapeSelWnd");
    ASSERT_NE(nullptr, hSel);
    // The canvas keeps a shape of its own, a line at first, even while the pencil is the current
    // tool.
    EXPECT_EQ(L"Line", Selected(hSel, {L"Line", L"Ellipse", L"Rectangle"}));
    SaveWindowShot(hSel, L"wb_CShapeSelWnd_selected");
    // One choice has to arrive in several places: the engine's entity type and mode, the canvas's
    // shape, and the button with its image.
    ASSERT_TRUE(Choose(hSel, L"Ellipse"));
    EXPECT_EQ(emDcsWbCircle, GetEntityType());
    EXPECT_EQ(emFuncDraw, GetFunMode());
    EXPECT_EQ(emDcsWbCircle, m_pCanvas->GetShape());
    EXPECT_NE(std::wstring::npos, Image(L"BtnShape").find(L"IDB_BTN_WB_TOOL_ELLIPSE"));
    EXPECT_EQ(L"BtnShape", m_pBar->GetCurrentTool());
    EXPECT_TRUE(IsOptionSelected(L"BtnShape"));
    Focus();
    hSel = Open(L"BtnShape", L"CShapeSelWnd");
    // The selector opens on the shape chosen last, not on the line it started with.
    EXPECT_EQ(L"Ellipse", Selected(hSel, {L"Line", L"Ellipse", L"Rectangle"}));
    ASSERT_TRUE(Choose(hSel, L"Rectangle"));
    EXPECT_EQ(emDcsWbRectangle, GetEntityType());

    // A width clicked away keeps the width and the tool; a width chosen changes only the width.
    Focus();
    hSel = Open(L"BtnLineWidth", L"CLineWidthSelWnd");
    ASSERT_NE(nullptr, hSel);
    EXPECT_EQ(L"BtnLineWidth_2", Selected(hSel, {L"BtnLineWidth_2", L"BtnLineWidth_6", L"BtnLineWidth_9"}));
    // Giving the host the focus closes the selector without a choice.
    Focus();
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hSel); }));
    unsigned nWidth = 0;
    GetIntParam(emArgWidth, nWidth);
    EXPECT_EQ(2u, nWidth);
    // The width is a setting and not a tool, so the shape button stays current and the engine
    // keeps the rectangle.
    EXPECT_EQ(L"BtnShape", m_pBar->GetCurrentTool());
    EXPECT_TRUE(IsOptionSelected(L"BtnShape"));
    EXPECT_EQ(emDcsWbRectangle, GetEntityType());
    Focus();
    hSel = Open(L"BtnLineWidth", L"CLineWidthSelWnd");
    ASSERT_TRUE(Choose(hSel, L"BtnLineWidth_9"));
    GetIntParam(emArgWidth, nWidth);
    EXPECT_EQ(9u, nWidth);
    // The closing quote fixes the end of the name, so only width 9 itself matches.
    EXPECT_NE(std::wstring::npos, Image(L"BtnLineWidth").find(L"IDB_BTN_WB_TOOL_LINE_WIDTH_9'"));
    EXPECT_TRUE(IsOptionSelected(L"BtnShape"));

    Focus();
    hSel = Open(L"BtnErase", L"CEraseModeSelWnd");
    ASSERT_NE(nullptr, hSel);
    EXPECT_EQ(L"BtnRectErase", Selected(hSel, {L"BtnRectErase", L"BtnClearScreen"}));
    ASSERT_TRUE(Choose(hSel, L"BtnRectErase"));
    EXPECT_EQ(emFuncErase, GetFunMode());
    EXPECT_EQ(emEarseRect, GetEraseMode());
    EXPECT_EQ(L"BtnErase", m_pBar->GetCurrentTool());
    // No whiteboard shown: the page is locked, so clearing only closes the selector.
    Focus();
    hSel = Open(L"BtnErase", L"CEraseModeSelWnd");
    // The lock makes the next choice a no-op, so it is checked first; otherwise the unchanged tool
    // and mode below would prove nothing.
    ASSERT_EQ(1, IsLock());
    ASSERT_TRUE(Choose(hSel, L"BtnClearScreen"));
    EXPECT_EQ(L"BtnErase", m_pBar->GetCurrentTool());
    EXPECT_EQ(emFuncErase, GetFunMode());

    Focus();
    hSel = Open(L"BtnZoom", L"CZoomSelWnd");
    ASSERT_NE(nullptr, hSel);
    EXPECT_EQ(L"100percent", Selected(hSel, {L"50percent", L"100percent", L"150percent"}));
    ASSERT_TRUE(Choose(hSel, L"150percent"));
    // The button shows the zoom as text, so it has to follow the choice.
    EXPECT_STREQ(L"150%", Ctl(m_pBar, L"BtnZoom")->GetText());
}

TEST_F(WbToolBar, TheRequestButtonAsksOnceUntilTheEngineAllowsAgain)
{
    // Without the right the bar shows the request button, which the clicks below need.
    m_pBar->Layout(0, 1, 0);
    Pump();
    ASSERT_EQ(1, IsEnableReqOper());
    ClickBar(L"BtnReqOper");
    EXPECT_EQ(1, m_host.nTips);
    // The first click uses up the permission to ask; the second then finds it at 0 and shows no
    // tip until EnableReqOper gives it back.
    EXPECT_EQ(0, IsEnableReqOper());
    ClickBar(L"BtnReqOper");
    EXPECT_EQ(1, m_host.nTips) << "a pending request blocks the button";
    EnableReqOper(1);
    ClickBar(L"BtnReqOper");
    EXPECT_EQ(2, m_host.nTips);
    // The bar's wait timer belongs to the host window; it is stopped here so that it cannot fire
    // during tear-down.
    KillTimer(m_host.hWnd, CDrawBarV::IDT_REQ_OPER_WAIT);
}

TEST(WbColours, TheFirstInkIsTheBarsFirstColourUnlikeThePaper)
{
    // White is the first of the bar's colours, so the three papers here that are not white all get
    // it. White paper would hide it and gets the next one, red.
    const struct
    {
        unsigned nBackground;
        const wchar_t* pszInk;
    } kCases[] = {{16777215, L"Red"}, {255, L"White"}, {0, L"White"}, {304640, L"White"}};
    for (const auto& c : kCases)
        EXPECT_STREQ(c.pszInk, WbFirstInkOn(c.nBackground).pszOption) << c.nBackground;
}

TEST(WbCanvasCursors, EachToolHasItsCursor)
{
    // The entity type counts only while drawing: with the pencil set throughout, erasing, panning
    // and picture selection still give 112, 115 and 111. Free erasing, a picture or no entity at
    // all give no cursor. The function works on its arguments alone, so no window or engine is set
    // up.
    const struct
    {
        EFunctionMode eMode;
        EmDcsWbEntityType_Api eType;
        EmEarseMode eErase;
        UINT nCursor;   // 0: none set
    } kCases[] = {
        {emFuncDraw, emDcsWbPencil, emEarseRect, 110},     {emFuncDraw, emDcsWbLine, emEarseRect, 111},
        {emFuncDraw, emDcsWbCircle, emEarseRect, 111},     {emFuncDraw, emDcsWbRectangle, emEarseRect, 111},
        {emFuncDraw, emDcsWbColorPen, emEarseRect, 113},   {emFuncDraw, emDcsWbEntityNone, emEarseRect, 0},
        {emFuncDraw, emDcsWbImage, emEarseRect, 0},        {emFuncErase, emDcsWbPencil, emEarseRect, 112},
        {emFuncErase, emDcsWbPencil, emEarseFree, 0},      {emFuncPan, emDcsWbPencil, emEarseRect, 115},
        {emFuncImageSelect, emDcsWbPencil, emEarseRect, 111},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nCursor, WbToolCursor(c.eMode, c.eType, c.eErase)) << c.eMode << "/" << c.eType << "/" << c.eErase;
}

TEST_F(WbCanvas, ALockedPageAndAMemberWithoutTheRightKeepTheCursor)
{
    // No whiteboard shown yet: the page counts as locked, and the cursor stays as it is.
    ASSERT_EQ(1, IsLock());
    HCURSOR hArrow = LoadCursorW(nullptr, IDC_ARROW);
    SetFunctionMode(emFuncDraw);
    SetEntityType(emDcsWbPencil);
    // Gives the cursor a known value, so that "unchanged" can be checked.
    SetCursor(hArrow);
    // Reports the message as handled even though the lock leaves the cursor alone.
    EXPECT_TRUE(m_pCanvas->ChooseCursor(HTCLIENT));
    EXPECT_EQ(hArrow, GetCursor());
    // A member without the right: not handled, and the message goes no further.
    EXPECT_EQ(0, SendMessageW(m_pCanvas->GetHWND(), WM_SETCURSOR, reinterpret_cast<WPARAM>(m_pCanvas->GetHWND()),
                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(hArrow, GetCursor());
    // The library's cursors are its own resources; the bar's caption takes the move cursor.
    for (UINT n = 110; n <= 121; ++n)
        EXPECT_NE(nullptr, WbCursor(n)) << n;
    // HTCAPTION says that the pointer is on the part the bar is dragged by. Unlike the canvas, the
    // bar answers without the right to operate.
    EXPECT_TRUE(SendMessageW(m_pBar->GetHWND(), WM_SETCURSOR, reinterpret_cast<WPARAM>(m_pBar->GetHWND()),
                             MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)));
    EXPECT_EQ(WbCursor(116), GetCursor());
}

TEST_F(WbCanvas, AMemberWithoutTheRightDrawsNothingButTheCanvasTakesThePointer)
{
    ASSERT_EQ(0, IsDcsConfOperator());
    HWND h = m_pCanvas->GetHWND();
    // Sent straight to the window, so the capture and the focus can be checked at once without
    // pumping.
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
    EXPECT_EQ(h, GetCapture());
    EXPECT_EQ(h, GetFocus());
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 300));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(500, 300));
    // Letting the button go must release the capture, or the canvas would keep taking the mouse
    // from other windows.
    EXPECT_EQ(nullptr, GetCapture());
    // An empty undo set shows that the drag from 300 to 500 left no stroke in the engine.
    EXPECT_EQ(1, IsUndoSetEmpty(m_strTab, GetCurSubPageId(m_strTab)));
}

TEST_F(WbCanvas, CreationSetsTheFirstInkThatShowsAndWidthTwoAndSizingPlacesTheBar)
{
    unsigned nColour = 0, nWidth = 0;
    // Nothing is set by the test before this; the values come from creating the canvas in SetUp.
    GetClrParam(emArgColor, nColour);
    GetIntParam(emArgWidth, nWidth);
    EXPECT_EQ(255u, nColour) << "red, the bar's first colour that is not the white paper's";
    EXPECT_EQ(2u, nWidth);
    // The canvas has made itself known to the engine along with its size.
    EXPECT_EQ(m_pCanvas->GetHWND(), GetCanvasWnd());
    EXPECT_EQ(1080u, GetCanvasWidth());
    EXPECT_EQ(720u, GetCanvasHeight());
    EXPECT_EQ(m_pCanvas->GetHWND(), GetParent(m_pBar->GetHWND()));
    EXPECT_TRUE(IsWindowVisible(m_pBar->GetHWND()));
    EXPECT_FALSE(IsWindowVisible(m_pCanvas->GetImageToolbar()->GetHWND()));

    OperatorBar();
    SetWindowPos(m_pBar->GetHWND(), nullptr, 500, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Sizing the canvas puts the bar back at 10,29, whatever place it was moved to; only its size
    // of 47 x 575 is kept.
    SetWindowPos(m_pCanvas->GetHWND(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    const RECT rc = BarInCanvas();
    EXPECT_EQ(10, rc.left);
    EXPECT_EQ(29, rc.top);
    EXPECT_EQ(47, rc.right - rc.left);
    EXPECT_EQ(575, rc.bottom - rc.top);
    EXPECT_EQ(900u, GetCanvasWidth());
}

TEST_F(WbCanvas, ANewPictureIsSelectedUntilTheSelectionTimerEndsIt)
{
    OperatorBar();
    HWND hImageBar = m_pCanvas->GetImageToolbar()->GetHWND();
    // Sends the notice without a picture being added, so this checks only how the canvas and the
    // bars react to it.
    SendMessageW(m_pCanvas->GetHWND(), WM_WB_IMAGE_ADDED, 0, 0);
    EXPECT_EQ(L"BtnSelPic", m_pBar->GetCurrentTool());
    EXPECT_TRUE(IsOptionSelected(L"BtnSelPic"));
    EXPECT_EQ(emFuncImageSelect, GetFunMode());
    EXPECT_TRUE(IsWindowVisible(hImageBar)) << "the bar under the picture";
    RECT rc = WindowRectOf(hImageBar);
    EXPECT_EQ(34, rc.right - rc.left);
    EXPECT_EQ(32, rc.bottom - rc.top);
    // The engine reports no selection to show: the bar goes.
    SendMessageW(m_pCanvas->GetHWND(), WM_WB_TRACKER_CHANGED, 0, 0);
    EXPECT_FALSE(IsWindowVisible(hImageBar));
    // The selection timer ends it once and brings the pencil back.
    SendMessageW(m_pCanvas->GetHWND(), WM_TIMER, WB_TIMER_TRACKER_HIDE, 0);
    EXPECT_EQ(L"BtnPencil", m_pBar->GetCurrentTool());
    EXPECT_EQ(emFuncDraw, GetFunMode());
    // The entity type has to return to the pencil together with the mode, or the next stroke would
    // not match the button shown.
    EXPECT_EQ(emDcsWbPencil, GetEntityType());
}

TEST_F(WbCanvas, PicturesAreCheckedBeforeTheEngineOpensThem)
{
    const std::wstring strEmptyJpeg = TempFile(L"wb_empty_picture.JPEG");
    // Opened and closed without writing, which leaves a file of 0 bytes. Its extension is in
    // capitals, so the check must ignore case to get as far as the empty-file message.
    std::ofstream(strEmptyJpeg.c_str()).close();
    const std::wstring strText = TempFile(L"wb_notes.txt");
    std::ofstream(strText.c_str()) << "not a picture";
    const std::wstring strLarge = TempFile(L"wb_large_picture.png");
    // Both sides are beyond the limit of 4096 x 2160 that the message quotes.
    ASSERT_TRUE(WritePng(strLarge, 5000, 3000));

    const struct
    {
        std::wstring strFile;
        DWORD dwError;
        const wchar_t* pszNotice;   // the sliding notice's text, or null
        std::wstring strBox;        // the message box's text, or empty
    } kCases[] = {
        {L"", 0, nullptr, L""},                                    // cancelled
        {L"", CDERR_INITIALIZATION, L"STRING_WB_OPEN_PIC_FAIL", L""},
        {strText, 0, L"STRING_WB_NOT_PIC_FILE", L""},
        {strEmptyJpeg, 0, nullptr, WbText(L"STRING_WB_EMPTY_FILE")},   // accepted by its extension
        {strLarge, 0, nullptr, WbFillText(WbText(L"STRING_WB_IMAGE_SIZE_BEYOND_LIMIT"), {L"4096", L"2160", L"32",
                                                                                           L"32"})},
    };
    for (const auto& c : kCases)
    {
        // Removes the notice of the case before, so that Current(0) can only return one shown by
        // this case.
        CWbPopContainerDlg::Destroy(0);
        Pump();
        g_dlg.strFile = c.strFile;
        g_dlg.dwError = c.dwError;
        g_strBoxText.clear();
        // Must run before the call below: a message box keeps ChoosePictureFile from returning
        // until something closes it.
        const UINT_PTR idTimer = SetTimer(nullptr, 0, 100, AnswerBox);
        m_pCanvas->ChoosePictureFile();
        // Needed for the cases without a box. When a box came, AnswerBox has already stopped the
        // timer and this call does nothing.
        KillTimer(nullptr, idTimer);
        CWbPopContainerDlg* pNotice = CWbPopContainerDlg::Current(0);
        if (c.pszNotice)
        {
            ASSERT_NE(nullptr, pNotice) << c.pszNotice;
            EXPECT_EQ(WbText(c.pszNotice), std::wstring(Ctl(pNotice, L"TipTxt")->GetText()));
            EXPECT_EQ(WbText(L"STRING_TIP"), std::wstring(Ctl(pNotice, L"LbTitle")->GetText()));
        }
        else
            EXPECT_EQ(nullptr, pNotice);
        // An empty expectation counts too: it says that no box was shown.
        EXPECT_EQ(c.strBox, g_strBoxText);
    }
    EXPECT_EQ(5, g_dlg.nOpenDialogs);
    EXPECT_NE(std::wstring::npos, g_strBoxText.find(L"4096")) << "the limits are filled in";
    // Without a whiteboard the button opens no dialog.
    m_pCanvas->InsertPicture();
    EXPECT_EQ(5, g_dlg.nOpenDialogs);
    DeleteFileW(strEmptyJpeg.c_str());
    DeleteFileW(strText.c_str());
    DeleteFileW(strLarge.c_str());
}

TEST(WbTexts, PlaceholdersAreFilledInOrderAndNeverReadAsFormats)
{
    // Values go to the places from left to right. In "100%% and %u" the doubled sign becomes one
    // "%" and uses up no value, so 7 goes to "%u". The text comes from language files and a value
    // may be a file name, so neither may be handled as a printf format.
    const struct
    {
        const wchar_t* pszText;
        std::vector<std::wstring> values;
        const wchar_t* pszExpected;
    } kCases[] = {
        {L"At most %d pictures.", {L"5"}, L"At most 5 pictures."},
        {L"%d x %d, %d x %d", {L"4096", L"2160", L"32", L"32"}, L"4096 x 2160, 32 x 32"},
        {L"Save %s?", {L"..\\%s%n"}, L"Save ..\\%s%n?"},     // a value is never read again
        {L"100%% and %u", {L"7"}, L"100% and 7"},
        {L"%ls and %s", {L"a"}, L"a and "},                  // fewer values than places
        {L"a % b %x", {L"1"}, L"a % b %x"},                  // what is no placeholder stays
        {L"ends with %", {}, L"ends with %"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(std::wstring(c.pszExpected), WbFillText(c.pszText, c.values)) << c.pszText;
}
}  // namespace
