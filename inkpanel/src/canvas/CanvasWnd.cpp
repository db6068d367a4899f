/*
 * Turns the canvas window's messages into engine calls and keeps the two tool bars in step with
 * the engine. Creation registers the windows with the engine and builds the bars; after that,
 * pointer input passes through IsDrawingAllowed before it reaches the engine, and painting goes to
 * OnDraw. A picture travels from InsertPicture through ChoosePictureFile and OpenChosenFile to
 * OpenDocFile, and a later WM_WB_IMAGE_ADDED selects it and starts a timer that brings the pencil
 * back. Tool, tracker and page state live in the engine and are asked for afresh at each use.
 */
#include "canvas/CanvasWnd.h"

#include <vector>
#include "InkCore.h"
#include "WbMessages.h"
#include "WbLanguage.h"
#include "WbLibState.h"
#include "WbShell.h"
#include "notice/WbMessageBoxDlg.h"
#include "notice/WbPopContainerDlg.h"
#include "toolbar/DrawBarV.h"

using namespace LumoraCore;

namespace
{
enum
{
    CURSOR_PENCIL = 110,
    CURSOR_SHAPE = 111,
    CURSOR_ERASE = 112,
    CURSOR_HIGHLIGHTER = 113,
    // Set directly by OnPointer while the button is held in pan mode; WbToolCursor does not return
    // it, and the release puts CURSOR_PAN back.
    CURSOR_PAN_DOWN = 114,
    CURSOR_PAN = 115,
};
const int kImageBarWidth = 34, kImageBarHeight = 32;
// The colour of the board's background tiles.
const unsigned kBoardBackground = 16777215;

bool SetWbCursor(UINT nId)
{
    HCURSOR h = WbCursor(nId);
    if (!h)
        return false;
    SetCursor(h);
    return true;
}

// The casts to short keep the sign: while the mouse is captured it can be left of or above the
// window, and a low word of 65526 has to become -10.
Gdiplus::PointF PointOf(LPARAM lParam)
{
    return Gdiplus::PointF(static_cast<float>(static_cast<short>(LOWORD(lParam))),
                           static_cast<float>(static_cast<short>(HIWORD(lParam))));
}
}  // namespace

// Looks only at what follows the last dot, not at the content: "a.PNG" passes, "a.png.txt" does
// not, and neither does a null path or a name without a dot.
bool WbIsPictureFile(const wchar_t* pszPath)
{
    const std::wstring strPath = pszPath ? pszPath : L"";
    const size_t nDot = strPath.rfind(L'.');
    if (nDot == std::wstring::npos)
        return false;
    const std::wstring strExt = strPath.substr(nDot + 1);
    for (const wchar_t* psz : {L"jpg", L"jpeg", L"png", L"bmp", L"gif"})
        if (_wcsicmp(strExt.c_str(), psz) == 0)
            return true;
    return false;
}

LUMORA_BEGIN_MESSAGE_MAP(CCanvasWnd, CAppWindow)
LUMORA_END_MESSAGE_MAP()

CCanvasWnd::CCanvasWnd(IWbCanvasHost* pHost) : CAppWindow(2515, 255, false), m_pHost(pHost) {}

CCanvasWnd::~CCanvasWnd()
{
    // The draw bar was created on this window and holds a pointer to this object, so it goes
    // first, while both still exist.
    m_pDrawBar.reset();
    if (IsWindow(m_hWnd))
        DestroyWindow();
}

LPCWSTR CCanvasWnd::GetWindowClassName() const { return L"CCanvasWnd"; }

HWND CCanvasWnd::GetHostWnd() const { return m_pHost ? m_pHost->GetHostWnd() : GetParent(m_hWnd); }

// Asked anew for each pointer message, since the lock, the synchronisation and the operator role
// can change between two of them. All three must agree before the engine sees the input.
bool CCanvasWnd::IsDrawingAllowed() { return !IsLock() && IsWbSynFinished() && IsDcsConfOperator(); }

void CCanvasWnd::OnCreated()
{
    // The engine gets both window handles before the ink settings and the bars that follow.
    SetWhiteBoardWnd(GetHostWnd());
    SetCanvasWnd(m_hWnd);
    // Ink of the background's own colour would draw nothing that shows.
    SetClrParam(emArgColor, WbFirstInkOn(kBoardBackground).nValue);
    SetIntParam(emArgWidth, 2);
    m_pDrawBar.reset(new CDrawBarV(this));
    if (m_pDrawBar->CreateOn(m_hWnd))
        ::ShowWindow(m_pDrawBar->GetHWND(), SW_SHOWNA);
    // The pointer returns to null when the window cannot be created; the canvas then works without
    // this bar, and each use below tests for that.
    m_pImageToolbar = new CImageToolbarWnd();
    if (!m_pImageToolbar->Create(m_hWnd, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0,
                                 kImageBarWidth, kImageBarHeight))
    {
        delete m_pImageToolbar;
        m_pImageToolbar = nullptr;
    }
}

void CCanvasWnd::OnSized(int cx, int cy)
{
    ResetCanvas(nullptr, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
    // The bar object can exist although its window was not created, so the handle is tested as
    // well as the pointer.
    if (m_pDrawBar && IsWindow(m_pDrawBar->GetHWND()))
    {
        SetWindowPos(m_pDrawBar->GetHWND(), nullptr, 10, 29, CDrawBarV::WIDTH, m_pDrawBar->GetHeight(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ::UpdateWindow(m_pDrawBar->GetHWND());
    }
}

void CCanvasWnd::OnPointer(UINT uMsg, LPARAM lParam)
{
    const Gdiplus::PointF pt = PointOf(lParam);
    if (uMsg == WM_MOUSEMOVE)
    {
        if (IsDrawingAllowed())
            MouseMoveDrawing(pt);
        return;
    }
    if (uMsg == WM_LBUTTONDOWN)
    {
        // Capture is taken even when drawing is not allowed, so the release below always has its
        // counterpart, and a drag that leaves the window still delivers its moves and its release.
        SetCapture(m_hWnd);
        if (IsDrawingAllowed())
        {
            if (GetFunMode() == emFuncPan)
                SetWbCursor(CURSOR_PAN_DOWN);
            ReadyDraw(pt);
        }
        // With the focus here, a later WM_KILLFOCUS can end a picture selection.
        SetFocus(m_hWnd);
        return;
    }
    ReleaseCapture();
    if (IsDrawingAllowed())
    {
        if (GetFunMode() == emFuncPan)
            SetWbCursor(CURSOR_PAN);
        FinishDraw(pt);
    }
}

// Zero means the tool has no cursor of its own; ChooseCursor then returns false. For the eraser
// only the rectangle mode has one.
UINT WbToolCursor(int nFunctionMode, int nEntityType, int nEraseMode)
{
    switch (nFunctionMode)
    {
    case emFuncErase: return nEraseMode == emEarseRect ? CURSOR_ERASE : 0;
    case emFuncDraw:
        switch (nEntityType)
        {
        case emDcsWbLine:
        case emDcsWbCircle:
        case emDcsWbRectangle: return CURSOR_SHAPE;
        case emDcsWbPencil: return CURSOR_PENCIL;
        case emDcsWbColorPen: return CURSOR_HIGHLIGHTER;
        default: return 0;
        }
    case emFuncPan: return CURSOR_PAN;
    case emFuncImageSelect: return CURSOR_SHAPE;
    default: return 0;
    }
}

bool CCanvasWnd::ChooseCursor(UINT nHitTest)
{
    // While locked the message counts as handled without a cursor being set, so the one on show
    // stays.
    if (IsLock())
        return true;
    if (nHitTest != HTCLIENT)
        return false;
    // The tracker has first say, so that its own cursor can appear over the selected picture; the
    // tool's cursor is used only when it declines.
    if (GetFunMode() == emFuncImageSelect && SetTrackerCursor(1))
        return true;
    const UINT nCursor = WbToolCursor(GetFunMode(), GetEntityType(), GetEraseMode());
    return nCursor && SetWbCursor(nCursor);
}

void CCanvasWnd::PlaceImageToolbar()
{
    if (!m_pImageToolbar || !IsWindow(m_pImageToolbar->GetHWND()))
        return;
    HWND h = m_pImageToolbar->GetHWND();
    if (!IsNeedShowToolbar())
    {
        ::ShowWindow(h, SW_HIDE);
        return;
    }
    // Centres the bar three pixels below the selection: a picture at 100, 50 of 200 by 120 gives x
    // = 100 + (200 - 34) / 2 = 183 and y = 50 + 120 + 3 = 173. For a picture narrower than 34 the
    // offset is negative and the bar juts out on both sides.
    const Gdiplus::Rect rc = GetTrackerRect();
    SetWindowPos(h, nullptr, rc.X + (rc.Width - kImageBarWidth) / 2, rc.Y + rc.Height + 3, kImageBarWidth,
                 kImageBarHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Makes picture selection the current tool in both the bar and the engine, then shows the small
// bar without asking IsNeedShowToolbar.
void CCanvasWnd::OnImageAdded()
{
    if (m_pDrawBar)
    {
        m_pDrawBar->SetCurrentTool(L"BtnSelPic");
        SetFunctionMode(emFuncImageSelect);
        m_pDrawBar->ShowCurrentToolSelected();
    }
    if (m_pImageToolbar && IsWindow(m_pImageToolbar->GetHWND()))
    {
        const Gdiplus::Rect rc = GetTrackerRect();
        SetWindowPos(m_pImageToolbar->GetHWND(), nullptr, rc.X + (rc.Width - kImageBarWidth) / 2,
                     rc.Y + rc.Height + 3, kImageBarWidth, kImageBarHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Setting a timer with the same id restarts it, so a second picture added after three seconds
    // gets the full five seconds again.
    SetTimer(m_hWnd, WB_TIMER_TRACKER_HIDE, WB_TRACKER_HIDE_MS, nullptr);
}

void CCanvasWnd::ShowTip(const wchar_t* pszKey)
{
    TWbNoticeRequest req;
    req.strTitle = WbText(L"STRING_TIP");
    req.strText = WbText(pszKey);
    req.nMode = 0;
    req.nStayMs = 3000;
    CWbPopContainerDlg::Show(req);
}

void CCanvasWnd::ShowBox(const std::wstring& strText)
{
    CWbMessageBoxDlg::Run(WbText(L"STRING_TIP"), strText, WB_BOX_OK, GetHostWnd());
}

void CCanvasWnd::OpenChosenFile(const wchar_t* pszPath)
{
    if (!WbIsPictureFile(pszPath))
    {
        ShowTip(L"STRING_WB_NOT_PIC_FILE");
        return;
    }
    const CUIString strTab = GetCurTabId();
    int nError = 0;
    if (OpenDocFile(pszPath, nError, strTab, static_cast<unsigned>(GetCurSubPageId(strTab))))
        return;
    // Only these codes have a message; with any other the failed opening ends silently.
    switch (nError)
    {
    case 2: ShowBox(WbText(L"STRING_WB_EMPTY_FILE")); break;
    case 3: ShowBox(WbText(L"STRING_WB_UNKNOWN_FILE_TYPE")); break;
    case 7:
        // The numbers only fill the text. The size check itself is made by OpenDocFile, so a
        // changed limit there needs a change here too.
        ShowBox(WbFillText(WbText(L"STRING_WB_IMAGE_SIZE_BEYOND_LIMIT"), {L"4096", L"2160", L"32", L"32"}));
        break;
    default: break;
    }
}

void CCanvasWnd::InsertPicture()
{
    const CUIString strTab = GetCurTabId();
    if (!IsTabPageInfoEmpty(strTab))
    {
        // A page with four pictures still opens the dialog; one with five gets the message
        // instead.
        if (GetTabImageCount(strTab, static_cast<unsigned>(GetCurSubPageId(strTab))) >= WB_MAX_PAGE_IMAGES)
            ShowBox(WbFillText(WbText(L"STRING_WB_TAB_INSERT_IMAGE_UP_TO_LIMIT"),
                               {std::to_wstring(WB_MAX_PAGE_IMAGES)}));
        else
            ChoosePictureFile();
    }
    // Both the box and the dialog run message loops, so closing is tested before the bar is used
    // again.
    if (!WbIsClosing() && m_pDrawBar)
        m_pDrawBar->ShowCurrentToolSelected();
}

void CCanvasWnd::ChoosePictureFile()
{
    wchar_t szDir[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, szDir);
    wchar_t szFile[260] = {};
    // The filter list must end in two zeros: one is written here, the compiler adds the other.
    static const wchar_t kFilter[] = L"Image Files(*.jpg,*.jpeg,*.png,*.bmp,*.gif)\0*.jpg;*.jpeg;*.png;*.bmp;*.gif;\0";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetHostWnd();
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = 260;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER;
    DWORD dwError = 0;
    const bool bChosen = WbShell().pfnGetOpenFileName(&ofn, &dwError);
    if (WbIsClosing())
        return;
    // The open dialog can change the process's current directory. It is put back before the result
    // is looked at, so cancelled and failed dialogs are covered too.
    SetCurrentDirectoryW(szDir);
    if (!bChosen)
    {
        if (dwError)
            ShowTip(L"STRING_WB_OPEN_PIC_FAIL");
        return;
    }
    OpenChosenFile(szFile);
}

void CCanvasWnd::ChangeZoom(unsigned nPercent)
{
    DoZoomChange(nPercent);
    if (m_pDrawBar)
    {
        m_pDrawBar->SetZoomText(nPercent);
        m_pDrawBar->ShowCurrentToolSelected();
    }
}

LRESULT CCanvasWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_CREATE:
    {
        const LRESULT lRes = CAppWindow::HandleMessage(uMsg, wParam, lParam);
        OnCreated();
        return lRes;
    }
    case WM_SIZE:
        // A minimised window reports no useful size, and the engine's canvas must not be reset to
        // it.
        if (wParam != SIZE_MINIMIZED)
            OnSized(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        break;
    case WM_KILLFOCUS:
        // wParam is the window receiving the focus. A click on the picture's own bar must keep the
        // selection, or its delete and rotate buttons would have nothing left to act on.
        if (!m_pImageToolbar || reinterpret_cast<HWND>(wParam) != m_pImageToolbar->GetHWND())
        {
            ResetEntityTracker();
            OnDraw(nullptr, emDrawCompose);
        }
        break;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
        HDC hdc = BeginPaint(m_hWnd, &ps);
        OnDraw(hdc, emDrawAll);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    // Claims the background as erased, since OnDraw paints the whole surface and a separate erase
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: return IsDcsConfOperator() && ChooseCursor(LOWORD(lParam)) ? TRUE : FALSE;
    case WM_TIMER:
        if (wParam == WB_TIMER_TRACKER_HIDE)
        {
            // Once: the selection ends, and the pencil is back until the next picture.
            KillTimer(m_hWnd, WB_TIMER_TRACKER_HIDE);
            ResetEntityTracker();
            OnDraw(nullptr, emDrawCompose);
            if (m_pDrawBar)
                m_pDrawBar->PencilTool();
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: OnPointer(uMsg, lParam); return 0;
    case WM_WB_TRACKER_CHANGED: PlaceImageToolbar(); return 0;
    case WM_WB_IMAGE_ADDED: OnImageAdded(); return 0;
    default: break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// ---- the bar under a selected picture ----------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CImageToolbarWnd, CAppWindow)
LUMORA_ON_NOTIFY(CImageToolbarWnd, L"click", L"BtnDelete", OnBtnDelete)
LUMORA_ON_NOTIFY(CImageToolbarWnd, L"click", L"BtnRotate", OnBtnRotate)
LUMORA_END_MESSAGE_MAP()

CImageToolbarWnd::CImageToolbarWnd() : CAppWindow(2516, 255, true) {}
CImageToolbarWnd::~CImageToolbarWnd() = default;
LPCWSTR CImageToolbarWnd::GetWindowClassName() const { return L"CImageToolbarWnd"; }

void CImageToolbarWnd::Init() { ShowShadow(false); }

bool CImageToolbarWnd::OnBtnDelete(TNotifyUI&)
{
    // The call names no picture: the engine knows the selected one, so this bar needs no link to
    // the canvas.
    DeleteImage();
    return true;
}

bool CImageToolbarWnd::OnBtnRotate(TNotifyUI&)
{
    RotateImage(90.0f);
    return true;
}
