// The whiteboard as a user meets it, driven from outside the program:
// mainpanel-run has made a fresh prefix and started Velmora.exe on the demo
// world, whose conference server, data-conference service and IM router this
// driver runs. demo2 (a wb_peer.exe) creates a conference with demo1, who
// answers from the pop-up and is handed the chair; demo1 starts the data
// conference from the video bar and draws; the peer asks for the right, is
// granted it and draws back; demo1 ends the data conference without saving.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../../../login/tests/ConfRunKit.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;    // a loaded machine answers slowly

bool Near(DWORD a, DWORD b, int nTolerance = 60)
{
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > nTolerance)
            return false;
    return true;
}

std::string Hex6(DWORD v)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%06lx", static_cast<unsigned long>(v & 0xFFFFFF));
    return sz;
}

// The first shown window of the class below the window, or null.
BOOL CALLBACK MatchShownClass(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(lp);
    wchar_t sz[64] = {};
    GetClassNameW(hWnd, sz, 64);
    if (wcscmp(sz, p->first) == 0 && IsWindowVisible(hWnd))
    {
        p->second = hWnd;
        return FALSE;
    }
    return TRUE;
}
HWND FindBelow(HWND hParent, const wchar_t* pszClass)
{
    std::pair<const wchar_t*, HWND> find(pszClass, nullptr);
    EnumChildWindows(hParent, MatchShownClass, reinterpret_cast<LPARAM>(&find));
    return find.second;
}

// A shown window of the class of the program, top-level or below the board.
HWND Shown(DWORD dwPid, HWND hBoard, const wchar_t* pszClass)
{
    HWND h = LD::WaitWindow(dwPid, 0, pszClass, 0);
    return h ? h : FindBelow(hBoard, pszClass);
}

// The screen under a window as a BMP in the run's output folder, under its own name.
void KeepShot(HWND h, const wchar_t* pszName)
{
    if (h)
        CGrab(h).Save(pszName);
}

void KeepText(const wchar_t* pszName, const std::string& text)
{
    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    if (!strOut.empty())
        WriteAll(strOut + L"\\" + pszName, text);
}

// A pointer drag as the canvas sees it: down, moves every 20 pixels, up.
void DragOn(HWND h, POINT from, POINT to)
{
    PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    const int nSteps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 20;
    for (int i = 1; i <= nSteps; ++i)
        PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(from.x + (to.x - from.x) * i / nSteps, from.y + (to.y - from.y) * i / nSteps));
    PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Sleep(500);
}

// Pixels of the screen under a window near a colour in a box of it.
int CountNear(const CGrab& g, int x0, int y0, int x1, int y1, DWORD rgb)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += Near(g.At(x, y), rgb);
    return n;
}

// The centres of the labels under the video bar's buttons, left to right: runs of light columns in the
// labels' row, a button's label never split by more than a few pixels.
std::vector<int> BarLabels(const CGrab& g, int nWidth, int y0, int y1)
{
    std::vector<int> centres;
    int nRunStart = -1, nLastLit = -100;
    for (int x = 0; x <= nWidth; ++x)
    {
        bool bLit = false;
        for (int y = y0; y < y1 && x < nWidth && !bLit; ++y)
            bLit = ((g.At(x, y) >> 16 & 0xFF) + (g.At(x, y) >> 8 & 0xFF) + (g.At(x, y) & 0xFF)) > 3 * 160;
        if (bLit)
        {
            if (x - nLastLit > 10)
            {
                if (nRunStart >= 0)
                    centres.push_back((nRunStart + nLastLit) / 2);
                nRunStart = x;
            }
            nLastLit = x;
        }
    }
    if (nRunStart >= 0)
        centres.push_back((nRunStart + nLastLit) / 2);
    return centres;
}

// A text drawn as the request row draws its requester (微软雅黑 12, the row's colour on white), as
// 0/1 ink pixels, to find on the screen.
struct TInk
{
    int cx = 0, cy = 0;
    std::vector<char> on;
};
TInk InkOf(const wchar_t* pszText, int nHeight)
{
    TInk ink;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    HFONT hFont = CreateFontW(-nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                              L"微软雅黑");
    HGDIOBJ hOldFont = SelectObject(hMem, hFont);
    SIZE sz = {};
    GetTextExtentPoint32W(hMem, pszText, static_cast<int>(wcslen(pszText)), &sz);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = sz.cx;
    bi.bmiHeader.biHeight = -sz.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOldBmp = SelectObject(hMem, hBmp);
    RECT rc = {0, 0, sz.cx, sz.cy};
    FillRect(hMem, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(hMem, TRANSPARENT);
    SetTextColor(hMem, RGB(0, 0, 0));
    TextOutW(hMem, 0, 0, pszText, static_cast<int>(wcslen(pszText)));
    GdiFlush();
    ink.cx = sz.cx;
    ink.cy = sz.cy;
    const DWORD* p = static_cast<const DWORD*>(pBits);
    for (int i = 0; p && i < sz.cx * sz.cy; ++i)
        ink.on.push_back((p[i] & 0xFF) < 128);
    SelectObject(hMem, hOldBmp);
    SelectObject(hMem, hOldFont);
    DeleteObject(hBmp);
    DeleteObject(hFont);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    return ink;
}

// Whether the window shows the text's ink somewhere: the dark pixels of the screen, in a box the
// text's size, match the drawn text's to nine in ten.
bool ShowsText(const CGrab& g, int cx, int cy, const wchar_t* pszText)
{
    for (int nHeight : {12, 13, 16})
    {
        const TInk ink = InkOf(pszText, nHeight);
        int nInk = 0;
        for (char c : ink.on)
            nInk += c;
        if (!nInk)
            continue;
        for (int y0 = 0; y0 + ink.cy <= cy; ++y0)
            for (int x0 = 0; x0 + ink.cx <= cx; ++x0)
            {
                int nSame = 0;
                for (int y = 0; y < ink.cy; ++y)
                    for (int x = 0; x < ink.cx; ++x)
                    {
                        const DWORD px = g.At(x0 + x, y0 + y);
                        const bool bDark = ((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) < 3 * 150;
                        nSame += bDark == (ink.on[size_t(y) * ink.cx + x] != 0);
                    }
                if (nSame * 100 >= ink.cx * ink.cy * 97)
                    return true;
            }
    }
    return false;
}

// Clicks the points in turn until the window is gone, as a user clicks again: a click that comes before
// the window's first layout (it lays out as it paints) finds no button.
bool ClickUntilGone(HWND h, const std::vector<POINT>& vtPoints)
{
    DWORD dwLast = 0;
    return WaitFor(
        [&] {
            if (!IsWindow(h) || !IsWindowVisible(h))
                return true;
            if (!dwLast || GetTickCount() - dwLast > 3000)
            {
                for (const POINT& pt : vtPoints)
                    LD::ClickAt(h, pt.x, pt.y, 0);
                dwLast = GetTickCount();
            }
            return false;
        },
        kStepMs);
}

const DWORD kRed = 0xFF0000;          // the colour table's red, as the screen shows it
const wchar_t* const kDemo2Name = L"演示二号";

}  // namespace

TEST(WhiteboardEndToEnd, TheChairStartsTheWhiteboardDrawsGrantsTheRightAndEndsIt)
{
    ASSERT_FALSE(Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    // The data-conference service runs inside this driver's conference server.
    const ConfRunKit::CAppWorld world;
    ASSERT_TRUE(world.IsReady()) << "the servers and the demo world";
    const std::wstring& strWorld = world.Path();
    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(ConfRunKit::WaitMainView(hMain)) << "the panel did not come after the login";
    ASSERT_TRUE(ConfRunKit::WaitServer("\"number\":\"" + ConfRunKit::kDemo1E164 + "\""))
        << "Velmora.exe never registered with the conference server";

    // demo2 creates a conference with demo1 and, once both are in, hands demo1 the chair.
    const std::wstring strScript = Work() + L"wb-peer.txt";
    const std::wstring strReport = Work() + L"wb-peer-report.txt";
    const std::wstring strPeerShot = Work() + L"peer_canvas.bmp";
    std::string strShot(strPeerShot.begin(), strPeerShot.end());
    ASSERT_TRUE(WriteAll(strScript,
                         "ready\n"
                         "conf await create 120\n"
                         "conf create Whiteboard " + ConfRunKit::kDemo1E164 + "\n"
                         "conf members 2 120\n"
                         "conf chair @" + ConfRunKit::kDemo1E164 + "\n"
                         "conf until nochair\n"
                         "conf await join 180\n"
                         "create\n"
                         "wait 29101\n"
                         "tabs 1\n"
                         "report\n"
                         "conf await drawn 240\n"
                         "entities 1\n"
                         "report\n"
                         "capture " + strShot + "\n"
                         "conf await apply 120\n"
                         "apply\n"
                         "wait 29041\n"
                         "report\n"
                         "draw line 16756224 9 300,400 400,400 500,400\n"
                         "entities 2\n"
                         "report\n"
                         "wait 29032\n"
                         "report\n"
                         "conf await finish 120\n"));
    HANDLE hPeer = ConfRunKit::StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript, strReport, L"wb_peer.exe");
    ASSERT_NE(nullptr, hPeer) << ConfRunKit::PeerStartFailure();
    auto Go = [&](const char* pszWord) {
        EXPECT_TRUE(WriteAll(strScript + L".go", ReadAll(strScript + L".go") + pszWord + "\n"))
            << "the peer was not told " << pszWord;
    };
    auto Finish = [&] {
        Go("finish");
        if (WaitForSingleObject(hPeer, 30000) != WAIT_OBJECT_0)
            TerminateProcess(hPeer, 9);
        CloseHandle(hPeer);
        ZqvSimChat_StopRouter();
    };
    struct TAtEnd
    {
        std::function<void()> fn;
        ~TAtEnd() { fn(); }
    } atEnd{Finish};
    ASSERT_TRUE(ConfRunKit::WaitLine(strReport, "ready", 120000)) << ReadAll(strReport);

    const std::vector<HWND> vtOnline = ConfRunKit::SettledPops(dwPid);
    Go("create");
    ASSERT_NE(nullptr, ConfRunKit::WaitNewPop(dwPid, vtOnline)) << "no invitation pop-up; " << LD::ShownWindows(dwPid);
    ASSERT_TRUE(ConfRunKit::ReplyUntil(dwPid, [&](DWORD dwMs) { return ConfRunKit::WaitLine(strReport, "members ", dwMs); }))
        << ReadAll(strReport);
    ASSERT_TRUE(ConfRunKit::WaitLine(strReport, "state ")) << "the chair was not handed on; " << ReadAll(strReport);
    KeepShot(hMain, L"wb-e2e-conference");

    // The chair's video bar offers the data conference; Yes in its question starts it.
    HWND hBoard = nullptr;
    for (int nTry = 0; nTry < 4 && !hBoard; ++nTry)
    {
        RECT rc = {};
        GetClientRect(hMain, &rc);
        KeepShot(hMain, L"wb-e2e-video-bar");
        // Microphone, speaker, volume, camera, manage, then the data conference.
        std::vector<int> vtLabels;
        WaitFor([&] { return (vtLabels = BarLabels(CGrab(hMain), rc.right - kPanelWidth, rc.bottom - 20,
                                                   rc.bottom - 2)).size() > 5; },
                kStepMs);
        KeepShot(hMain, L"wb-e2e-video-bar");
        ASSERT_GT(vtLabels.size(), 5u) << "the video bar shows too few buttons";
        LD::ClickAt(hMain, vtLabels[5], rc.bottom - 40);
        if (HWND hAsk = LD::WaitWindow(dwPid, 0, L"CMessageBoxDlg", 10000))
        {
            KeepShot(hAsk, L"wb-e2e-start-question");
            RECT rcAsk = {};
            GetClientRect(hAsk, &rcAsk);
            LD::ClickAt(hAsk, rcAsk.right - 1 - 15 - 99 - 10 - 50, rcAsk.bottom - 1 - 18 - 16, 0);
        }
        hBoard = LD::WaitWindow(dwPid, 0, L"CWhiteboardDlg", 20000);
    }
    ASSERT_NE(nullptr, hBoard) << "no whiteboard window; " << LD::ShownWindows(dwPid);
    Go("join");
    HWND hCanvas = nullptr, hBar = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (hCanvas = FindBelow(hBoard, L"CCanvasWnd")) != nullptr; }, kStepMs))
        << LD::ShownWindows(dwPid);
    ASSERT_TRUE(WaitFor([&] { return (hBar = Shown(dwPid, hBoard, L"CDrawBarV")) != nullptr; }, kStepMs))
        << "no tool bar; " << LD::ShownWindows(dwPid);
    ASSERT_TRUE(ConfRunKit::WaitLine(strReport, "tabs ", 120000)) << "the peer never joined; " << ReadAll(strReport);
    // The bar takes the operator's full height once the engine knows this terminal holds the right.
    RECT rcBar = {};
    EXPECT_TRUE(WaitFor([&] { return GetClientRect(hBar, &rcBar) && rcBar.bottom == 575; }, kStepMs))
        << "the operator's full tool bar; height " << rcBar.bottom;
    Sleep(500);
    KeepShot(hBoard, L"wb-e2e-board");
    KeepShot(hBar, L"wb-e2e-tool-bar");

    // Red and width 6 from the bar's selectors, then the pen dragged across the canvas.
    auto Pick = [&](int nButtonY, const wchar_t* pszSelector, POINT ptChoice) {
        for (int nTry = 0; nTry < 3; ++nTry)
        {
            LD::ClickAt(hBar, 23, nButtonY);
            HWND hSel = nullptr;
            if (WaitFor([&] { return (hSel = Shown(dwPid, hBoard, pszSelector)) != nullptr; }, 5000))
            {
                KeepShot(hSel, pszSelector);
                LD::ClickAt(hSel, ptChoice.x, ptChoice.y);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(Pick(18 + 11 * 4 + 35 * 4 + 17, L"CColorSelWnd", POINT{4 + 44 + 20, 4 + 17})) << "no colour selector";
    ASSERT_TRUE(Pick(18 + 11 * 3 + 35 * 3 + 17, L"CLineWidthSelWnd", POINT{4 + 44 + 20, 4 + 17})) << "no width selector";
    LD::ClickAt(hBar, 23, 18 + 17);  // the pencil
    DragOn(hCanvas, POINT{300, 300}, POINT{500, 300});
    // The peer's wait for the stroke starts here, not at its join: the bar and the pickers take their time
    // on a loaded machine.
    Go("drawn");
    KeepShot(hBoard, L"wb-e2e-drawn");
    ASSERT_TRUE(ConfRunKit::WaitLine(strReport, "captured", 120000)) << ReadAll(strReport);
    const std::string strFirst = ReadAll(strReport);
    EXPECT_NE(std::string::npos, strFirst.find(" entity 3 ")) << "a pencil stroke (kind 3); " << strFirst;
    EXPECT_NE(std::string::npos, strFirst.find(" 300,300")) << strFirst;
    EXPECT_NE(std::string::npos, strFirst.find(" 500,300")) << strFirst;
    const std::string strBmp = ReadAll(strPeerShot);
    ASSERT_GT(strBmp.size(), 54u) << "no capture";
    int32_t nWidth = 0;
    memcpy(&nWidth, strBmp.data() + 18, 4);
    auto PeerAt = [&](int x, int y) {
        DWORD v = 0;
        const size_t at = 54 + (size_t(y) * nWidth + x) * 4;
        if (at + 4 <= strBmp.size())
            memcpy(&v, strBmp.data() + at, 4);
        return v & 0xFFFFFF;
    };
    EXPECT_TRUE(Near(kRed, PeerAt(400, 300))) << Hex6(PeerAt(400, 300));
    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    if (!strOut.empty())
        CopyFileW(strPeerShot.c_str(), (strOut + L"\\peer_canvas.bmp").c_str(), FALSE);

    // The peer asks for the right; the request lists demo2 by name and OK grants it.
    Go("apply");
    HWND hReq = LD::WaitWindow(dwPid, 0, L"COperReqAnswerDlg", kStepMs);
    ASSERT_NE(nullptr, hReq) << "no request dialog; " << LD::ShownWindows(dwPid) << "\n" << ReadAll(strReport);
    RECT rcReq = {};
    GetClientRect(hReq, &rcReq);
    // Shown some time before it is painted on a loaded machine.
    const bool bListed =
        WaitFor([&] { return ShowsText(CGrab(hReq), rcReq.right, rcReq.bottom, kDemo2Name); }, 20000);
    KeepShot(hReq, L"wb-e2e-request");
    EXPECT_TRUE(bListed) << "the request does not show demo2's name";
    if (bListed)
        KeepText(L"request.txt", "演示二号\n");
    LD::ClickAt(hReq, rcReq.right / 2, rcReq.bottom - 42);  // BtnOk, under the list
    ASSERT_TRUE(ConfRunKit::WaitLine(strReport, "msg 29041 ")) << ReadAll(strReport);

    // Its blue line shows on this canvas.
    const DWORD dwBlueRgb = 0x00AFFF;  // COLORREF 16756224 is blue 255, green 175, red 0
    ASSERT_TRUE(WaitFor([&] { return CountNear(CGrab(hCanvas), 300, 394, 500, 406, dwBlueRgb) > 200 * 5; }, kStepMs))
        << "the peer's line never showed; " << ReadAll(strReport);
    CGrab canvas(hCanvas);
    canvas.Save(L"velmora_canvas");
    EXPECT_TRUE(Near(dwBlueRgb, canvas.At(400, 400))) << Hex6(canvas.At(400, 400));
    EXPECT_TRUE(Near(kRed, canvas.At(400, 300))) << Hex6(canvas.At(400, 300));

    // BtnClose: End in the first question, Don't save in the second; the peer hears the end.
    RECT rcBoard = {};
    GetClientRect(hBoard, &rcBoard);
    KeepShot(hBoard, L"wb-e2e-before-close");
    LD::ClickAt(hBoard, rcBoard.right - 20, 15);
    HWND hBox = LD::WaitWindow(dwPid, 0, L"CWbMessageBoxDlg", 20000);
    ASSERT_NE(nullptr, hBox) << "no question at the close; " << LD::ShownWindows(dwPid);
    Sleep(500);
    KeepShot(hBox, L"wb-e2e-quit-or-end");
    RECT rcBox = {};
    GetClientRect(hBox, &rcBox);
    ASSERT_TRUE(ClickUntilGone(hBox, {{66 + 30, 50 + 12 + 26 + 2 + 28 + 14},                           // End
                                      {rcBox.right - 1 - 15 - 99 - 10 - 50, rcBox.bottom - 1 - 18 - 16}}))  // OK
        << "OK left the question";
    // The save question is a box of the same class: only once the first is gone is it the one found.
    HWND hSave = LD::WaitWindow(dwPid, 0, L"CWbMessageBoxDlg", 20000);
    ASSERT_NE(nullptr, hSave) << "no save question";
    KeepShot(hSave, L"wb-e2e-save-question");
    RECT rcSave = {};
    GetClientRect(hSave, &rcSave);
    EXPECT_TRUE(ClickUntilGone(hSave, {{rcSave.right - 1 - 15 - 99 - 10 - 50, rcSave.bottom - 1 - 18 - 16}}))
        << "Don't save left the question";
    ASSERT_TRUE(ConfRunKit::WaitLine(strReport, "msg 29032 ", kStepMs)) << ReadAll(strReport);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hBoard) || !IsWindowVisible(hBoard); }, kStepMs)) << "the window stays";
    KeepText(L"peer-report.txt", ReadAll(strReport));
}
