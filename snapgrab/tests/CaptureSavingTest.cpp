// The capture window driven in this process: its tool bar, the marks cut with
// the picture, the text box, the save dialog and the ways a capture ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <gdiplus.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CaptureScreen.h"
#include "CatchScreenDlg.h"
#include "DataDir.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "SnapCut.h"
#include "SnapOutcome.h"

namespace {

// The 160 x 120 selection centred on the pattern.
const RECT kSel = {280, 210, 440, 330};

enum
{
    kBtnRectangle = 0,
    kBtnText = 4,
    kBtnUndo = 5,
    kBtnSave = 6,
    kBtnQuit = 7,
    kBtnComplete = 8,
};

HWND WaitVisible(const std::function<HWND()>& fnFind)
{
    HWND h = nullptr;
    WaitFor([&] {
        h = fnFind();
        return h && IsWindowVisible(h);
    });
    return h && IsWindowVisible(h) ? h : nullptr;
}

HWND Toolbar()
{
    return WaitVisible([] { return OwnWindow(L"CCatchToolbarDlg"); });
}

void Select(HWND h, const RECT& rc)
{
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(rc.left, rc.top));
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(rc.right, rc.bottom));
    PostMessageW(h, WM_LBUTTONUP, 0, At(rc.right, rc.bottom));
}

// A click on the tool bar's n-th button, as the mouse gives it.
void ClickTool(HWND hBar, int n)
{
    const LPARAM pt = At(5 + 30 * n + 15, 15);
    PostMessageW(hBar, WM_MOUSEMOVE, 0, pt);
    PostMessageW(hBar, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    PostMessageW(hBar, WM_LBUTTONUP, 0, pt);
}

// The left handle, over the frame's outside: there while the selection can
// still be moved and resized.
bool LeftHandleShown()
{
    return ScreenPixel(kSel.left - 2, (kSel.top + kSel.bottom) / 2) == kFrame;
}

// Selects kSel and waits for its frame on the screen: the tool bar.
HWND SelectAndWait(HWND h)
{
    Select(h, kSel);
    HWND hBar = Toolbar();
    return hBar && WaitFor(LeftHandleShown) ? hBar : nullptr;
}

// The tool bar's clicks arrive after the input already queued: a command has
// run once the handles are gone.
bool WaitAnnotating()
{
    return WaitFor([] { return !LeftHandleShown(); });
}

void Drag(HWND h, POINT from, POINT to)
{
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At((from.x + to.x) / 2, (from.y + to.y) / 2));
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(to));
    PostMessageW(h, WM_LBUTTONUP, 0, At(to));
}

// Selects kSel and draws a rectangle from (20, 20) to (140, 100) of it: the tool bar.
HWND DrawRectangleMark(HWND h)
{
    HWND hBar = SelectAndWait(h);
    if (!hBar)
        return nullptr;
    ClickTool(hBar, kBtnRectangle);
    if (!WaitAnnotating())
        return nullptr;
    Drag(h, {kSel.left + 20, kSel.top + 20}, {kSel.left + 140, kSel.top + 100});
    return hBar;
}

bool TypeInto(HWND hEdit, const std::wstring& str)
{
    SendMessageW(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    for (wchar_t ch : str)
        PostMessageW(hEdit, WM_CHAR, ch, 1);
    return WaitFor([&] {
        wchar_t sz[MAX_PATH] = {};
        GetWindowTextW(hEdit, sz, MAX_PATH);
        return str == sz;
    });
}

COLORREF PixelOf(Gdiplus::Bitmap& bmp, int x, int y)
{
    Gdiplus::Color c;
    bmp.GetPixel(x, y, &c);
    return RGB(c.GetR(), c.GetG(), c.GetB());
}

bool IsMarkRed(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) < 90 && GetBValue(c) < 90;
}

std::string FileStart(const std::wstring& strPath)
{
    char buf[4] = {};
    FILE* f = _wfopen(strPath.c_str(), L"rb");
    if (!f)
        return std::string();
    const size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    return std::string(buf, n);
}

std::string FormatOf(const std::wstring& strPath)
{
    const std::string s = FileStart(strPath);
    if (s.size() == 4 && s.compare(1, 3, "PNG") == 0)
        return "png";
    if (s.size() >= 2 && static_cast<unsigned char>(s[0]) == 0xFF && static_cast<unsigned char>(s[1]) == 0xD8)
        return "jpg";
    if (s.compare(0, 2, "BM") == 0)
        return "bmp";
    return s.empty() ? "missing" : "unknown";
}

// Every pixel of the screen under kSel is the pattern's.
bool SelectionShowsPlainPattern()
{
    const int w = kSel.right - kSel.left, h = kSel.bottom - kSel.top;
    HDC dc = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, dc, kSel.left, kSel.top, SRCCOPY);
    SelectObject(mem, old);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<DWORD> px(static_cast<size_t>(w) * h);
    const bool bRead = GetDIBits(mem, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS) == h;
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, dc);
    for (int y = 0; bRead && y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int sx = kSel.left + x - kPattern.left, sy = kSel.top + y - kPattern.top;
            const COLORREF c = kQuadrant[(sx >= 160 ? 1 : 0) + (sy >= 120 ? 2 : 0)];
            const DWORD d = px[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
            if (d != static_cast<DWORD>(RGB(GetBValue(c), GetGValue(c), GetRValue(c))))
                return false;
        }
    return bRead;
}

HBITMAP FailingScreenCopy(const RECT&)
{
    return nullptr;
}

class CaptureSaving : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The users' language files, so that tips and filters carry their texts.
        LumoraCore::CPaintManagerUI::SetResourceIndexFileName(VELMORA_BIN_DIR L"\\res\\resource.ini");
        if (ITranslator* p = GetLanPtr())
        {
            p->Init(VELMORA_BIN_DIR L"\\i18n\\", L"chinese");
            p->SetLanguage(L"english");
        }
    }
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput in;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &in, nullptr));
        m_hPattern = ShowPattern(&m_hChild);
        ASSERT_TRUE(m_hPattern) << "the pattern never reached the screen";
        GetTempPathW(MAX_PATH, m_szDir);
        wcscat(m_szDir, L"snapgrab_saving\\");
        CreateDirectoryW(m_szDir, nullptr);
        CSnapOutcome::Get().m_strSavedPath.clear();
    }
    void TearDown() override
    {
        if (m_hPattern)
            DestroyWindow(m_hPattern);
        WIN32_FIND_DATAW fd;
        HANDLE hFind = FindFirstFileW((std::wstring(m_szDir) + L"*").c_str(), &fd);
        if (hFind != INVALID_HANDLE_VALUE)
        {
            do
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((std::wstring(m_szDir) + fd.cFileName).c_str());
            while (FindNextFileW(hFind, &fd));
            FindClose(hFind);
        }
        RemoveDirectoryW(m_szDir);
        SetCopyScreenFunction(nullptr);
        Gdiplus::GdiplusShutdown(m_token);
    }

    // The capture as DoSnapgrab runs it; its quit type.
    int Run(const std::function<void(HWND)>& fnDrive)
    {
        // The last capture's marks leave the screen only once the pattern,
        // a window of this thread, has painted again.
        EXPECT_TRUE(WaitFor(SelectionShowsPlainPattern, 15000, true));
        CSnapOutcome::Get().BeginCapture();
        EnsureCatchResources();
        RunDriven(
            [&] {
                CCatchScreenDlg dlg;
                dlg.SetSaveDir(m_szDir);
                dlg.DoModal();
            },
            fnDrive);
        return CSnapOutcome::Get().m_nQuitType;
    }

    std::unique_ptr<Gdiplus::Bitmap> SavedPicture()
    {
        const std::wstring& strPath = CSnapOutcome::Get().m_strSavedPath;
        if (strPath.empty())
            return nullptr;
        std::unique_ptr<Gdiplus::Bitmap> p(new Gdiplus::Bitmap(strPath.c_str()));
        return p->GetLastStatus() == Gdiplus::Ok ? std::move(p) : nullptr;
    }

    ULONG_PTR m_token = 0;
    HWND m_hPattern = nullptr;
    HWND m_hChild = nullptr;
    wchar_t m_szDir[MAX_PATH] = {};
};

TEST_F(CaptureSaving, ToolbarBesideTheSelectionTipsFleeAndQuitSavesNothing)
{
    RECT rcBar = {}, rcTipsBefore = {}, rcTipsAfter = {};
    bool bMagnifier = false;
    const int nQuit = Run([&](HWND h) {
        HWND hTips = WaitVisible([] { return OwnWindow(L"CCatchScreenTipsDlg"); });
        if (hTips)
        {
            GetWindowRect(hTips, &rcTipsBefore);
            PostMessageW(hTips, WM_MOUSEMOVE, 0, At(20, 20));
            WaitFor([&] {
                GetWindowRect(hTips, &rcTipsAfter);
                return rcTipsAfter.left != rcTipsBefore.left;
            });
        }
        // Before a selection the magnifier follows the pointer, 20 pixels off.
        SetCursorPos(300, 250);
        PostMessageW(h, WM_MOUSEMOVE, 0, At(300, 250));
        bMagnifier = WaitFor([] { return ScreenPixel(300 + 20 + 2, 250 + 20 + 40) == RGB(255, 255, 255); });
        SaveScreenShot(L"magnifier.png");
        HWND hBar = SelectAndWait(h);
        if (!hBar)
            return;
        GetWindowRect(hBar, &rcBar);
        SaveScreenShot(L"toolbar.png");
        ClickTool(hBar, kBtnQuit);
    });
    EXPECT_EQ(5, nQuit);
    EXPECT_TRUE(bMagnifier);
    EXPECT_EQ(0, CSnapOutcome::Get().m_bPicSaved);
    EXPECT_TRUE(CSnapOutcome::Get().m_strSavedPath.empty());
    // Below the selection, its right edge on the selection's.
    EXPECT_EQ(kSel.bottom + 5, rcBar.top);
    EXPECT_EQ(kSel.right, rcBar.right);
    EXPECT_EQ(280, rcBar.right - rcBar.left);
    EXPECT_EQ(30, rcBar.bottom - rcBar.top);
    EXPECT_EQ(10, rcTipsBefore.left);
    EXPECT_EQ(10, rcTipsBefore.top);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) - (rcTipsBefore.right - rcTipsBefore.left) - 10, rcTipsAfter.left);
}

TEST_F(CaptureSaving, FailingScreenCopyEndsWithMemoryLack)
{
    SetCopyScreenFunction(&FailingScreenCopy);
    EXPECT_EQ(7, Run([](HWND) {}));
    EXPECT_EQ(0, CSnapOutcome::Get().m_bPicSaved);
}

// A rectangle from (20, 20) to (140, 100) of the selection, then Complete; with
// Undo between them the plain picture.
TEST_F(CaptureSaving, RectangleMarkIsCutWithThePicture)
{
    for (bool bUndo : {false, true})
    {
        const int nQuit = Run([&](HWND h) {
            HWND hBar = DrawRectangleMark(h);
            if (!hBar)
                return;
            if (bUndo)
                ClickTool(hBar, kBtnUndo);
            else
            {
                WaitFor([] { return ScreenPixel(kSel.left + 20, kSel.top + 90) == RGB(255, 0, 0); });
                SaveScreenShot(L"annotating.png");
            }
            ClickTool(hBar, kBtnComplete);
        });
        ASSERT_EQ(6, nQuit) << "undo " << bUndo;
        EXPECT_EQ(1, CSnapOutcome::Get().m_bPicSaved);
        std::unique_ptr<Gdiplus::Bitmap> pic = SavedPicture();
        ASSERT_TRUE(pic) << "undo " << bUndo;
        ASSERT_EQ(160u, pic->GetWidth());
        ASSERT_EQ(120u, pic->GetHeight());
        EXPECT_EQ(bUndo ? kQuadrant[2] : RGB(255, 0, 0), PixelOf(*pic, 20, 90)) << "undo " << bUndo;
        EXPECT_EQ(bUndo ? kQuadrant[1] : RGB(255, 0, 0), PixelOf(*pic, 139, 40)) << "undo " << bUndo;
        // Inside the frame and at the corners the picture stays as it was.
        EXPECT_EQ(kQuadrant[3], PixelOf(*pic, 120, 80));
        EXPECT_EQ(kQuadrant[0], PixelOf(*pic, 1, 1));
        EXPECT_EQ(kQuadrant[3], PixelOf(*pic, 158, 118));
        wchar_t szOut[MAX_PATH];
        if (!bUndo && GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH))
            CopyFileW(CSnapOutcome::Get().m_strSavedPath.c_str(), (std::wstring(szOut) + L"\\annotated.png").c_str(),
                      FALSE);
    }
}

bool RedNear(Gdiplus::Bitmap& pic, POINT pt)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (IsMarkRed(PixelOf(pic, pt.x + dx, pt.y + dy)))
                return true;
    return false;
}

// The other tools dragged from (20, 20) of the selection over (80, 60): each
// leaves its line in the cut and the white quadrant elsewhere as it was; an
// arrow clicked without a move adds nothing.
TEST_F(CaptureSaving, EachToolLeavesItsMark)
{
    struct Case
    {
        const char* pszName;
        int nTool;
        POINT to;
        bool bMark;
        POINT onLine;
        POINT plain;
    } cases[] = {
        {"ellipse", 1, {140, 100}, true, {80, 21}, {120, 80}},
        {"arrow", 2, {140, 100}, true, {110, 80}, {150, 70}},
        {"arrow head", 2, {140, 100}, true, {131, 89}, {100, 110}},
        {"curve", 3, {140, 100}, true, {110, 80}, {150, 70}},
        {"arrow click", 2, {20, 20}, false, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        const int nQuit = Run([&](HWND h) {
            HWND hBar = SelectAndWait(h);
            if (!hBar)
                return;
            ClickTool(hBar, c.nTool);
            if (!WaitAnnotating())
                return;
            Drag(h, {kSel.left + 20, kSel.top + 20}, {kSel.left + c.to.x, kSel.top + c.to.y});
            ClickTool(hBar, kBtnComplete);
        });
        ASSERT_EQ(6, nQuit) << c.pszName;
        std::unique_ptr<Gdiplus::Bitmap> pic = SavedPicture();
        ASSERT_TRUE(pic) << c.pszName;
        if (c.bMark)
        {
            EXPECT_TRUE(RedNear(*pic, c.onLine)) << c.pszName;
            EXPECT_EQ(kQuadrant[3], PixelOf(*pic, c.plain.x, c.plain.y)) << c.pszName;
            continue;
        }
        int nRed = 0;
        for (int y = 60; y < 120; ++y)
            for (int x = 80; x < 160; ++x)
                nRed += IsMarkRed(PixelOf(*pic, x, y)) ? 1 : 0;
        EXPECT_EQ(0, nRed) << c.pszName;
    }
}

// Text typed in the box becomes a red mark when a command runs; a blank box
// adds nothing.
TEST_F(CaptureSaving, TextBoxCommitsOnlyWhatItHolds)
{
    struct Case
    {
        const wchar_t* pszText;
        bool bMark;
    } cases[] = {{L"Hi", true}, {L"   ", false}};
    for (const Case& c : cases)
    {
        bool bTyped = false, bFramed = false;
        const int nQuit = Run([&](HWND h) {
            HWND hBar = SelectAndWait(h);
            if (!hBar)
                return;
            ClickTool(hBar, kBtnText);
            if (!WaitAnnotating())
                return;
            // Over the white quadrant.
            PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(380, 280));
            PostMessageW(h, WM_LBUTTONUP, 0, At(380, 280));
            HWND hEdit = WaitVisible([h] { return FindWindowExW(h, nullptr, L"CInputEditWnd", nullptr); });
            if (!hEdit)
                return;
            bTyped = TypeInto(hEdit, c.pszText);
            if (c.bMark)
            {
                // The box's dash-dot frame shows along its edge.
                RECT rcBox = {};
                GetWindowRect(hEdit, &rcBox);
                bFramed = WaitFor([&] {
                    int nBlack = 0;
                    for (int x = rcBox.left; x < rcBox.right; ++x)
                        nBlack += ScreenPixel(x, rcBox.top) == RGB(0, 0, 0) ? 1 : 0;
                    return nBlack >= (rcBox.right - rcBox.left) / 3;
                });
                SaveScreenShot(L"textbox.png");
            }
            ClickTool(hBar, kBtnComplete);
        });
        ASSERT_TRUE(bTyped);
        if (c.bMark)
        {
            EXPECT_TRUE(bFramed) << "no frame around the text box";
        }
        ASSERT_EQ(6, nQuit);
        std::unique_ptr<Gdiplus::Bitmap> pic = SavedPicture();
        ASSERT_TRUE(pic);
        int nRed = 0;
        for (int y = 70; y < 100; ++y)
            for (int x = 100; x < 160; ++x)
                nRed += IsMarkRed(PixelOf(*pic, x, y)) ? 1 : 0;
        EXPECT_EQ(c.bMark, nRed > 0) << nRed << " red pixels for \"" << (c.bMark ? "Hi" : "blank") << "\"";
    }
}

TEST_F(CaptureSaving, EscapeInTheTextBoxEndsTheCapture)
{
    const int nQuit = Run([](HWND h) {
        HWND hBar = SelectAndWait(h);
        if (!hBar)
            return;
        ClickTool(hBar, kBtnText);
        WaitAnnotating();
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(380, 280));
        PostMessageW(h, WM_LBUTTONUP, 0, At(380, 280));
        if (HWND hEdit = WaitVisible([h] { return FindWindowExW(h, nullptr, L"CInputEditWnd", nullptr); }))
            PostMessageW(hEdit, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(0, nQuit);
}

HWND SaveDialogOf(HWND hBar)
{
    return WaitVisible([hBar] {
        HWND h = nullptr;
        while ((h = FindWindowExW(nullptr, h, L"#32770", nullptr)) != nullptr)
            if (GetWindow(h, GW_OWNER) == hBar)
                return h;
        return static_cast<HWND>(nullptr);
    });
}

// Selects kSel and presses Save: the system save dialog, owned by the tool bar.
HWND OpenSaveDialog(HWND h, HWND* phBar)
{
    *phBar = SelectAndWait(h);
    if (!*phBar)
        return nullptr;
    ClickTool(*phBar, kBtnSave);
    return SaveDialogOf(*phBar);
}

BOOL CALLBACK FindEditChild(HWND h, LPARAM l)
{
    wchar_t szClass[32] = {};
    GetClassNameW(h, szClass, 32);
    if (_wcsicmp(szClass, L"Edit") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(l) = h;
    return FALSE;
}

// The file-name field of the system save dialog, the edit inside its combo box.
HWND FileNameEdit(HWND hDlg)
{
    HWND hName = GetDlgItem(hDlg, 0x47c);
    if (!hName)
        return GetDlgItem(hDlg, 0x480);
    HWND hEdit = nullptr;
    EnumChildWindows(hName, FindEditChild, reinterpret_cast<LPARAM>(&hEdit));
    return hEdit ? hEdit : hName;
}

// Names typed in the save dialog, with and without an extension, under each
// filter: the file is written in the format its name or the filter gives.
TEST_F(CaptureSaving, SaveDialogWritesWhatTheUserTyped)
{
    struct Case
    {
        const wchar_t* pszTyped;
        int nFilter;
        const wchar_t* pszFile;
        const char* pszFormat;
    } cases[] = {
        {L"shot_a", 1, L"shot_a.png", "png"},
        {L"shot_b", 2, L"shot_b.jpg", "jpg"},
        {L"shot_c", 3, L"shot_c.bmp", "bmp"},
        // The extension is known whatever its case.
        {L"shot_d.PNG", 2, L"shot_d.PNG", "png"},
        {L"shot_e.bmp", 1, L"shot_e.bmp", "bmp"},
    };
    for (const Case& c : cases)
    {
        std::wstring strDefault;
        RECT rcDlg = {}, rcBar = {};
        bool bTyped = false;
        const int nQuit = Run([&](HWND h) {
            HWND hBar = nullptr;
            HWND hDlg = OpenSaveDialog(h, &hBar);
            if (!hDlg)
                return;
            GetWindowRect(hDlg, &rcDlg);
            GetWindowRect(hBar, &rcBar);
            HWND hEdit = FileNameEdit(hDlg);
            wchar_t sz[MAX_PATH] = {};
            GetWindowTextW(hEdit, sz, MAX_PATH);
            strDefault = sz;
            if (HWND hFilter = GetDlgItem(hDlg, 0x470))
            {
                SendMessageW(hFilter, CB_SETCURSEL, c.nFilter - 1, 0);
                // What a choice from the list sends.
                for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
                    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(0x470, code), reinterpret_cast<LPARAM>(hFilter));
            }
            bTyped = TypeInto(hEdit, std::wstring(m_szDir) + c.pszTyped);
            PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDOK)));
        });
        ASSERT_TRUE(bTyped) << c.pszFile;
        EXPECT_EQ(4, nQuit) << c.pszFile;
        EXPECT_EQ(0u, strDefault.find(L"VLPic_")) << "default name";
        EXPECT_EQ(c.pszFormat, FormatOf(std::wstring(m_szDir) + c.pszFile)) << c.pszFormat;
        // Save-as leaves the picture-saved flag alone.
        EXPECT_EQ(0, CSnapOutcome::Get().m_bPicSaved);
        // The dialog sits on the tool bar: centred on it, its bottom one pixel below the bar's.
        const int w = rcDlg.right - rcDlg.left, hgt = rcDlg.bottom - rcDlg.top;
        int nLeft = (std::max)(0, static_cast<int>((rcBar.left + rcBar.right) / 2 - w / 2));
        nLeft = (std::min)(nLeft, GetSystemMetrics(SM_CXSCREEN) - w);
        int nTop = (std::max)(0, static_cast<int>(rcBar.bottom + 1 - hgt));
        nTop = (std::min)(nTop, GetSystemMetrics(SM_CYSCREEN) - hgt);
        EXPECT_EQ(nLeft, rcDlg.left);
        EXPECT_EQ(nTop, rcDlg.top);
    }
}

TEST_F(CaptureSaving, CancelledSaveDialogLetsTheCaptureGoOn)
{
    bool bGoesOn = false;
    const int nQuit = Run([&](HWND h) {
        HWND hBar = nullptr;
        HWND hDlg = OpenSaveDialog(h, &hBar);
        if (!hDlg)
            return;
        SaveScreenShot(L"savedialog.png");
        PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
        // The tips come back and the capture window takes input again.
        bGoesOn = WaitFor([&] {
            HWND hTips = OwnWindow(L"CCatchScreenTipsDlg");
            return !IsWindow(hDlg) && hTips && IsWindowVisible(hTips) && IsWindowEnabled(h);
        });
        PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_TRUE(bGoesOn);
    EXPECT_EQ(0, nQuit);
}

// The library's log as written so far.
std::string SnapLogText()
{
    wchar_t szDir[MAX_PATH] = {};
    GetDataDir(szDir, MAX_PATH);
    std::string str;
    FILE* f = _wfopen((std::wstring(szDir) + L"log\\snapgrab.txt").c_str(), L"rb");
    if (!f)
        return str;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        str.append(buf, n);
    fclose(f);
    return str;
}

// A file that cannot be written (another program holds it) is no saved
// picture: the failure is logged and the capture stays open.
TEST_F(CaptureSaving, FailedSaveAsIsLoggedAndTheCaptureGoesOn)
{
    const std::wstring strLocked = std::wstring(m_szDir) + L"locked.png";
    HANDLE hLock = CreateFileW(strLocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    const size_t nLogBefore = SnapLogText().size();
    bool bGoesOn = false;
    const int nQuit = Run([&](HWND h) {
        HWND hBar = nullptr;
        HWND hDlg = OpenSaveDialog(h, &hBar);
        if (!hDlg || !TypeInto(FileNameEdit(hDlg), strLocked))
            return;
        PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDOK)));
        // The file is there: the dialog asks whether to replace it.
        HWND hAsk = WaitVisible([hDlg] {
            HWND hw = nullptr;
            while ((hw = FindWindowExW(nullptr, hw, L"#32770", nullptr)) != nullptr)
                if (GetWindow(hw, GW_OWNER) == hDlg)
                    return hw;
            return static_cast<HWND>(nullptr);
        });
        if (hAsk)
            PostMessageW(hAsk, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hAsk, IDYES)));
        bGoesOn = WaitFor([&] {
            HWND hTips = OwnWindow(L"CCatchScreenTipsDlg");
            return !IsWindow(hDlg) && hTips && IsWindowVisible(hTips) && IsWindowEnabled(h);
        });
        PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    CloseHandle(hLock);
    EXPECT_TRUE(bGoesOn);
    EXPECT_EQ(0, nQuit) << "the failed save-as did not end the capture";
    const std::string strLog = SnapLogText();
    EXPECT_NE(std::string::npos,
              strLog.find("[CCatchScreenDlg::ProcessPicSave]SaveHBitmapToFile failed", nLogBefore))
        << strLog.substr(nLogBefore);
}

// Saving asked for before anything is selected: quit type 8, nothing saved
// and, for save-as, the log says why.
TEST_F(CaptureSaving, SavingWithoutASelectionEndsAsEmpty)
{
    struct Case
    {
        const char* pszName;
        UINT uMsg;
        WPARAM wParam;
        bool bLogged;
    } cases[] = {
        {"save as", WM_CATCH_SAVE, 0, true},
        {"complete", WM_CATCH_TOOLBAR_CMD, CATCH_CMD_COMPLETE, false},
    };
    for (const Case& c : cases)
    {
        const size_t nLogBefore = SnapLogText().size();
        EXPECT_EQ(8, Run([&](HWND h) { PostMessageW(h, c.uMsg, c.wParam, 0); })) << c.pszName;
        EXPECT_EQ(0, CSnapOutcome::Get().m_bPicSaved) << c.pszName;
        EXPECT_TRUE(CSnapOutcome::Get().m_strSavedPath.empty()) << c.pszName;
        const bool bLogged =
            SnapLogText().find("m_rectTracker.m_rect.IsRectEmpty, QuitForEmptyCutRect", nLogBefore) != std::string::npos;
        EXPECT_EQ(c.bLogged, bLogged) << c.pszName;
    }
}

// A key pressed with Ctrl held, as the keyboard gives it: the window reads
// Ctrl from its thread's key state, which posted keys leave alone.
void PressWithCtrl(WORD vk)
{
    INPUT in[4] = {};
    const WORD keys[4] = {VK_CONTROL, vk, vk, VK_CONTROL};
    for (int i = 0; i < 4; ++i)
    {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
        in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, in, sizeof(INPUT));
}

// A rectangle mark, Ctrl+Z, then Ctrl+S: the mark leaves the screen and the
// save dialog writes the plain picture.
TEST_F(CaptureSaving, CtrlZTakesTheMarkBackAndCtrlSSavesAs)
{
    bool bMarked = false, bTakenBack = false, bTyped = false;
    const std::wstring strFile = std::wstring(m_szDir) + L"keys.png";
    const POINT ptOnMark = {kSel.left + 20, kSel.top + 90};
    const int nQuit = Run([&](HWND h) {
        HWND hBar = DrawRectangleMark(h);
        if (!hBar)
            return;
        bMarked = WaitFor([&] { return ScreenPixel(ptOnMark.x, ptOnMark.y) == RGB(255, 0, 0); });
        SetForegroundWindow(h);
        PressWithCtrl('Z');
        bTakenBack = WaitFor([&] { return ScreenPixel(ptOnMark.x, ptOnMark.y) == kQuadrant[2]; });
        PressWithCtrl('S');
        HWND hDlg = SaveDialogOf(hBar);
        if (!hDlg)
            return;
        bTyped = TypeInto(FileNameEdit(hDlg), strFile);
        PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDOK)));
    });
    ASSERT_TRUE(bMarked);
    EXPECT_TRUE(bTakenBack) << "Ctrl+Z left the mark";
    ASSERT_TRUE(bTyped) << "Ctrl+S opened no save dialog";
    ASSERT_EQ(4, nQuit);
    Gdiplus::Bitmap pic(strFile.c_str());
    ASSERT_EQ(Gdiplus::Ok, pic.GetLastStatus());
    EXPECT_EQ(kQuadrant[2], PixelOf(pic, 20, 90));
    EXPECT_EQ(kQuadrant[1], PixelOf(pic, 139, 40));
}

} // namespace
