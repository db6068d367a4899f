/*
 * Runs a modal screen capture over a frozen picture of the screen. Init copies the screen twice,
 * dims one copy and records the visible windows' rectangles before the capture window covers
 * everything. Mouse input then makes a selection, either by dragging or by clicking a recorded
 * window, and the tracker, the arrow keys and the tool bar work on it. The selection lives in both
 * m_rcCut and the tracker's rectangle, which have to be changed together, while m_bCutting,
 * m_bHaveCutRect and m_bMovable say which step is running. QuitWith closes the window and records
 * how the capture ended.
 */
#include "CatchScreenDlg.h"

#include <algorithm>
#include <cstdio>

#include "CatchScreenTipsDlg.h"
#include "CatchToolbarDlg.h"
#include "ControlUI.h"
#include "InputEditWnd.h"
#include "SnapCut.h"
#include "SnapOutcome.h"
#include "SnapText.h"
#include "UIImage.h"

extern HINSTANCE g_hSnapgrabInst;

namespace {

const UINT kTopmostTimer = 300;
// Never null: SetCopyScreenFunction puts the default back when it is given null, so Init can call
// it unchecked.
PFN_CopyScreen g_pfnCopyScreen = &CopyScreenToBitmap;

// Walks the children from the top of the z-order down, so earlier entries lie above later ones and
// HitNode can take the first match. A hidden child is passed over together with its whole subtree.
void AddChildren(CWndNode& node)
{
    for (HWND h = GetWindow(node.hWnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    {
        if (!IsWindowVisible(h))
            continue;
        CWndNode child;
        child.hWnd = h;
        GetWindowRect(h, &child.rc);
        AddChildren(child);
        node.children.push_back(std::move(child));
    }
}

// EnumWindows also goes from top to bottom, which gives the outer list the same order. Returning
// TRUE for a skipped window matters, since FALSE would end the enumeration.
BOOL CALLBACK AddTopLevel(HWND h, LPARAM l)
{
    if (!IsWindow(h) || !IsWindowVisible(h) || IsIconic(h))
        return TRUE;
    wchar_t szTitle[261] = {};
    GetWindowTextW(h, szTitle, 261);
    // This is the title of the desktop's own window, which spans the screen and would otherwise be
    // a hit wherever no other window lies.
    if (wcscmp(szTitle, L"Program Manager") == 0)
        return TRUE;
    CWndNode node;
    node.hWnd = h;
    GetWindowRect(h, &node.rc);
    reinterpret_cast<std::vector<CWndNode>*>(l)->push_back(std::move(node));
    return TRUE;
}

} // namespace

// Returns a bitmap the caller has to delete, or null on failure. The rectangle is clipped to the
// primary screen first: {-10, 0, 100, 50} gives a bitmap of 100 by 50 taken from x = 0.
HBITMAP CopyScreenToBitmap(const RECT& rc)
{
    if (IsRectEmpty(&rc))
        return nullptr;
    const int nW = (std::min)(static_cast<LONG>(GetSystemMetrics(SM_CXSCREEN)), rc.right) - (std::max)(rc.left, 0L);
    const int nH = (std::min)(static_cast<LONG>(GetSystemMetrics(SM_CYSCREEN)), rc.bottom) - (std::max)(rc.top, 0L);
    if (nW <= 0 || nH <= 0)
        return nullptr;
    HDC hScr = GetDC(nullptr);
    if (!hScr)
    {
        SnapLog(L"[CCatchScreenDlg::CopyScreenToBitmap] 创建DISPLAY失败, GetLastError: %d", GetLastError());
        return nullptr;
    }
    HDC hMem = CreateCompatibleDC(hScr);
    HBITMAP hBmp = hMem ? CreateCompatibleBitmap(hScr, nW, nH) : nullptr;
    bool bOk = false;
    if (!hMem)
        SnapLog(L"[CCatchScreenDlg::CopyScreenToBitmap]创建与hScrDC兼容的hMemDC失败, GetLastError: %d", GetLastError());
    else if (!hBmp)
        SnapLog(L"[CCatchScreenDlg::CopyScreenToBitmap]创建与hScrDC兼容的Bitmap失败, GetLastError: %d", GetLastError());
    else
    {
        HGDIOBJ hOld = SelectObject(hMem, hBmp);
        // CAPTUREBLT brings layered windows into the copy as well.
        bOk = BitBlt(hMem, 0, 0, nW, nH, hScr, (std::max)(rc.left, 0L), (std::max)(rc.top, 0L), SRCCOPY | CAPTUREBLT) != 0;
        if (!bOk)
            SnapLog(L"[CCatchScreenDlg::CopyScreenToBitmap]将hScrDC拷贝到hMemDC失败, GetLastError: %d", GetLastError());
        // The bitmap has to leave the memory DC before the DC is deleted and before GetDIBits or
        // another DC can use it.
        SelectObject(hMem, hOld);
    }
    if (hMem)
        DeleteDC(hMem);
    ReleaseDC(nullptr, hScr);
    // A bitmap whose copy failed holds no usable picture, so callers get either a complete copy or
    // null.
    if (!bOk && hBmp)
    {
        DeleteObject(hBmp);
        hBmp = nullptr;
    }
    return hBmp;
}

// Returns the function in use until now, so a caller can put it back afterwards.
PFN_CopyScreen SetCopyScreenFunction(PFN_CopyScreen pfn)
{
    PFN_CopyScreen pOld = g_pfnCopyScreen;
    g_pfnCopyScreen = pfn ? pfn : &CopyScreenToBitmap;
    return pOld;
}

// Darkens the bitmap in place by reading its pixels into memory, scaling them and writing them
// back. The bitmap must not be selected into a DC at that time, as GetDIBits requires.
bool DoGrayLightBmp(HBITMAP hBmp)
{
    BITMAP bm = {};
    if (!hBmp || !GetObjectW(hBmp, sizeof(bm), &bm))
        return false;
    HDC hdc = GetDC(nullptr);
    if (!hdc)
    {
        SnapLog(L"[CCatchScreenDlg::DoGrayLightBmp] GetDC失败, GetLastError: %d", GetLastError());
        return false;
    }
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bm.bmWidth;
    // The negative height asks for rows from the top down. At 32 bits a pixel the rows need no
    // padding, so the buffer is exactly width × height × 4 bytes.
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<BYTE> pixels;
    bool bOk = false;
    try
    {
        pixels.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4);
    }
    catch (...)
    {
        SnapLog(L"[CCatchScreenDlg::DoGrayLightBmp]分配内存失败, %d bytes", bm.bmWidth * bm.bmHeight * 4);
        ReleaseDC(nullptr, hdc);
        return false;
    }
    if (!GetDIBits(hdc, hBmp, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS))
        SnapLog(L"[CCatchScreenDlg::DoGrayLightBmp]GetDIBits失败 nRet == 0, GetLastError: %d", GetLastError());
    else
    {
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            // Integer form of ×0.6, truncated.
            pixels[i] = static_cast<BYTE>(pixels[i] * 3 / 5);
            // The product is computed as int, so 255 * 3 does not overflow a byte: 255 gives 153,
            // 200 gives 120 and 7 gives 4.
            pixels[i + 1] = static_cast<BYTE>(pixels[i + 1] * 3 / 5);
            pixels[i + 2] = static_cast<BYTE>(pixels[i + 2] * 3 / 5);
            pixels[i + 3] = 0;
        }
        bOk = SetDIBits(hdc, hBmp, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS) != 0;
        if (!bOk)
            SnapLog(L"[CCatchScreenDlg::DoGrayLightBmp]SetDIBits失败 nRet == 0, GetLastError: %d", GetLastError());
    }
    ReleaseDC(nullptr, hdc);
    return bOk;
}

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CCatchScreenDlg, CAppWindow)
LUMORA_ON_NOTIFY(CCatchScreenDlg, L"timer", L"SnapgrabUI", OnTimer)
LUMORA_END_MESSAGE_MAP()

CCatchScreenDlg::CCatchScreenDlg() : CAppWindow(2197, 255, false)
{
    // Inside the frame the four-way arrow, not the tracker's own cross.
    CCatchTracker::LoadCursorTable(g_hSnapgrabInst, 106);
    m_rectTracker.m_nStyle = 81;
    // An off-screen rectangle stands for no selection; ResetCutRect puts the same values back.
    m_rectTracker.m_rect = {-1, -2, -3, -4};
    m_rectTracker.SetFrameColor(RGB(10, 100, 130));
    m_hCursor = LoadCursorW(g_hSnapgrabInst, MAKEINTRESOURCEW(108));
    if (!m_hCursor)
        m_hCursor = LoadCursorW(nullptr, IDC_ARROW);
    m_hDrawCursor = LoadCursorW(g_hSnapgrabInst, MAKEINTRESOURCEW(107));
    if (!m_hDrawCursor)
        m_hDrawCursor = LoadCursorW(nullptr, IDC_CROSS);
    m_pImgEnlargeAreaBk.reset(LoadCImage(CPaintManagerUI::GetResourceDll(), 2204));
    m_pImgCutSizeBk.reset(LoadCImage(CPaintManagerUI::GetResourceDll(), 2202));
}

// Frees the two screen copies and the font. The cursors come from LoadCursorW, which hands out
// shared ones, so they are not destroyed here.
CCatchScreenDlg::~CCatchScreenDlg()
{
    m_pInputEdit.reset();
    if (m_hLightBmp)
        DeleteObject(m_hLightBmp);
    if (m_hGrayBmp)
        DeleteObject(m_hGrayBmp);
    if (m_hFont)
        DeleteObject(m_hFont);
}

HWND CCatchScreenDlg::GetToolbarWnd() const
{
    return m_pToolbarDlg ? m_pToolbarDlg->GetHWND() : nullptr;
}

// A window that cannot be created ends with quit type 7, the same value Init uses when the screen
// cannot be copied.
void CCatchScreenDlg::DoModal()
{
    SetDisableClipStyle(true);
    if (!Create(nullptr, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW))
    {
        CSnapOutcome::Get().m_nQuitType = 7;
        return;
    }
    ShowModal();
}

void CCatchScreenDlg::Init()
{
    m_pRoot = m_PaintManager.FindControl(L"SnapgrabUI");
    m_hFont = CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"宋体");
    // Held for the life of the window and released in WM_DESTROY, while the window handle is still
    // valid.
    m_hDC = ::GetDC(m_hWnd);
    const std::wstring strFormat = SnapText(L"STRING_VL_SCREEN_CATCH");
    wchar_t szTitle[128];
    // The text serves as a format only if it contains %s; otherwise the title is the program name
    // alone.
    swprintf(szTitle, 128, strFormat.find(L"%s") != std::wstring::npos ? strFormat.c_str() : L"%ls", L"Velmora");
    ::SetWindowTextW(m_hWnd, szTitle);
    m_nScreenW = GetSystemMetrics(SM_CXSCREEN);
    m_nScreenH = GetSystemMetrics(SM_CYSCREEN);
    const RECT rcScreen = {0, 0, m_nScreenW, m_nScreenH};
    m_hLightBmp = g_pfnCopyScreen(rcScreen);
    // Two separate copies are needed because the second is dimmed in place while the first stays
    // as it was. If only the first succeeds, the destructor frees it.
    m_hGrayBmp = m_hLightBmp ? g_pfnCopyScreen(rcScreen) : nullptr;
    if (!m_hLightBmp || !m_hGrayBmp)
    {
        QuitWith(7);
        return;
    }
    // The window list has to be taken before PlaceTopmost shows this window over the whole screen,
    // or the capture window itself could be the first hit at every point.
    BuildNodes();
    PlaceTopmost();
    DoGrayLightBmp(m_hGrayBmp);
    m_rectTracker.m_hOwner = m_hWnd;

    const DWORD dwPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    // The tips, the tool bar and the text box are optional: if one cannot be created its pointer
    // goes back to null, and the methods using it check for that.
    m_pTipsDlg = new CCatchScreenTipsDlg;
    if (m_pTipsDlg->Create(m_hWnd, L"", dwPopup, WS_EX_TOOLWINDOW))
    {
        ::ShowWindow(m_pTipsDlg->GetHWND(), SW_SHOWNOACTIVATE);
        UpdateTipText();
    }
    else
    {
        delete m_pTipsDlg;
        m_pTipsDlg = nullptr;
    }
    m_pToolbarDlg = new CCatchToolbarDlg(m_hWnd);
    if (!m_pToolbarDlg->Create(m_hWnd, L"", dwPopup, WS_EX_TOOLWINDOW))
    {
        delete m_pToolbarDlg;
        m_pToolbarDlg = nullptr;
    }
    m_pInputEdit.reset(new CInputEditWnd);
    if (!m_pInputEdit->CreateIn(m_hWnd))
        m_pInputEdit.reset();
    if (m_pRoot)
        m_bTimer = m_PaintManager.SetTimer(m_pRoot, kTopmostTimer, 100);
}

void CCatchScreenDlg::PlaceTopmost()
{
    ::SetForegroundWindow(m_hWnd);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_nScreenW, m_nScreenH, SWP_SHOWWINDOW);
}

// Taken once, so the rectangles keep matching the frozen picture even if the real windows move
// later.
void CCatchScreenDlg::BuildNodes()
{
    m_nodes.clear();
    EnumWindows(&AddTopLevel, reinterpret_cast<LPARAM>(&m_nodes));
    for (CWndNode& node : m_nodes)
        AddChildren(node);
}

// Goes down one level at a time and keeps the deepest match. With a window {0, 0, 800, 600} that
// has a child {10, 10, 200, 100}, the point (50, 50) gives the child and (300, 300) the window.
// The recorded rectangles are in screen coordinates and the callers pass client ones, so the
// client area has to begin at the screen's origin. Without a hit *pRc is left untouched.
bool CCatchScreenDlg::HitNode(POINT pt, RECT* pRc) const
{
    const std::vector<CWndNode>* pLevel = &m_nodes;
    const CWndNode* pHit = nullptr;
    for (;;)
    {
        auto it = std::find_if(pLevel->begin(), pLevel->end(),
                               [pt](const CWndNode& n) { return PtInRect(&n.rc, pt) != 0; });
        if (it == pLevel->end())
            break;
        pHit = &*it;
        pLevel = &it->children;
    }
    if (pHit)
        *pRc = pHit->rc;
    return pHit != nullptr;
}

// While no selection is finished, each tick, 100 ms apart, puts the window back in front. The
// first tick after the selection is placed stops the timer.
bool CCatchScreenDlg::OnTimer(TNotifyUI&)
{
    if (!m_bHaveCutRect || m_bCutting)
        PlaceTopmost();
    else if (m_bTimer)
    {
        m_PaintManager.KillTimer(m_pRoot, kTopmostTimer);
        m_bTimer = false;
    }
    return true;
}

void CCatchScreenDlg::QuitWith(int nQuitType)
{
    // The first ending stands: input still queued behind it changes nothing.
    if (m_bClosing)
        return;
    // Set before anything else, since the WM_CLOSE case passes the message on to the base class
    // only when this flag is set, and would otherwise come back here.
    m_bClosing = true;
    ResetCutRect();
    Close(IDOK);
    CSnapOutcome::Get().m_nQuitType = nQuitType;
}

// Returns to the state before any selection, dropping the shapes and the chosen tool as well.
// QuitWith also calls it when Init fails early, so the child windows may still be null here.
void CCatchScreenDlg::ResetCutRect()
{
    m_bCutting = m_bHaveCutRect = m_bDrawing = false;
    SetRectEmpty(&m_rcCut);
    m_ptDrawStart = m_ptDrawLast = {};
    m_bMovable = true;
    m_nDrawTool = -1;
    m_bLButtonDown = m_bResizing = false;
    SetRectEmpty(&m_rcEnlargeSrc);
    m_ptCursor = {};
    m_vecShapes.clear();
    m_vecCurvePoints.clear();
    ShowToolbar(false);
    if (m_pToolbarDlg)
        m_pToolbarDlg->UnselectTools();
    if (m_pInputEdit && ::IsWindowVisible(m_pInputEdit->GetHWND()))
    {
        ::SetWindowTextW(m_pInputEdit->GetHWND(), L"");
        ::ShowWindow(m_pInputEdit->GetHWND(), SW_HIDE);
    }
    SetRectEmpty(&m_rcAutoLasso);
    m_rectTracker.m_rect = {-1, -2, -3, -4};
    m_rectTracker.m_bShowHandles = true;
    UpdateTipText();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCatchScreenDlg::UpdateTipText()
{
    if (!m_pTipsDlg)
        return;
    std::wstring str = SnapText(L"STRING_CATCH_PIC_TIP");
    // Has to be tested first: during a drag m_bHaveCutRect is true as well, and the later branches
    // would give the text for a finished selection.
    if (m_bCutting)
        str += SnapText(L"STRING_RECT_CUTTING_TIP");
    else if (!m_bHaveCutRect)
        str += SnapText(L"STRING_CATCH_BEGIN_TIP");
    else if (m_bMovable)
        str += SnapText(L"STRING_HAVE_CUT_RECT_MOVABLE_TIP");
    else
        str += SnapText(L"STRING_HAVE_CUT_RECT_UNMOVABLE_TIP");
    m_pTipsDlg->SetTipText(str.c_str());
}

void CCatchScreenDlg::ShowToolbar(bool bShow)
{
    // Shown without activation, so the keyboard stays with the window that had it and the capture
    // shortcuts go on working.
    if (m_pToolbarDlg && ::IsWindow(m_pToolbarDlg->GetHWND()))
        ::ShowWindow(m_pToolbarDlg->GetHWND(), bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CCatchScreenDlg::ShowTips(bool bShow)
{
    if (m_pTipsDlg && ::IsWindow(m_pTipsDlg->GetHWND()))
        ::ShowWindow(m_pTipsDlg->GetHWND(), bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CCatchScreenDlg::PlaceToolbar()
{
    if (!m_pToolbarDlg || !::IsWindow(m_pToolbarDlg->GetHWND()))
        return;
    RECT rcBar = {};
    ::GetWindowRect(m_pToolbarDlg->GetHWND(), &rcBar);
    const int w = rcBar.right - rcBar.left, h = rcBar.bottom - rcBar.top;
    const RECT s = NormalizeRect(m_rectTracker.m_rect);
    RECT c = {};
    ::GetClientRect(m_hWnd, &c);
    // Lines the bar up with the selection's right edge, then pushes it back inside the window. A
    // bar 300 wide for a selection ending at x = 200 would start at -100 and is moved to 0.
    int right = s.right, left = right - w;
    if (left < 0)
    {
        left = 0;
        right = w;
    }
    if (c.right < right)
    {
        right = c.right;
        left = right - w;
    }
    int top;
    // Below the selection if there is room, else above it, else near the top of the window. With a
    // height of 1080 and a bar of 40, a selection from 100 to 400 puts the bar at 405; one from
    // 100 to 1060 needs 1105 below and puts it at 55.
    if (s.bottom + 5 + h < c.bottom)
        top = s.bottom + 5;
    else if (s.top > h + 5)
        top = s.top - 5 - h;
    else
    {
        top = 7;
        left -= 3;
    }
    ::MoveWindow(m_pToolbarDlg->GetHWND(), left, top, w, h, TRUE);
    ShowToolbar(true);
}

// Returning TRUE keeps the default handling from setting the cursor again. The drawing cursor
// shows only inside the selection with a tool chosen; elsewhere on the frame the tracker chooses
// first.
BOOL CCatchScreenDlg::OnSetCursor()
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    const int nHit = m_rectTracker.HitTest(pt);
    if (nHit >= 0 && !m_bCutting && m_bHaveCutRect)
    {
        if (m_nDrawTool >= 0 && PtInRect(&m_rcCut, pt))
            SetCursor(m_hDrawCursor);
        else if (!m_rectTracker.SetTrackerCursor(m_hWnd))
            SetCursor(m_hCursor);
        return TRUE;
    }
    // With the text box open the cursor is left as it is outside the frame.
    if (!m_pInputEdit || !::IsWindowVisible(m_pInputEdit->GetHWND()))
        SetCursor(m_hCursor);
    return TRUE;
}

LRESULT CCatchScreenDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: under mouse capture a point left of the window arrives as
    // 65535 and has to be read as -1.
    const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (uMsg)
    {
    case WM_ERASEBKGND:
        // Reports the background as erased, so the window is not blanked before OnPaint draws.
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == m_hWnd)
            return OnSetCursor();
        break;
    case WM_INPUTLANGCHANGEREQUEST:
        ActivateKeyboardLayout(reinterpret_cast<HKL>(lParam), KLF_REPLACELANG);
        return 1;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), pt);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(pt);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(pt);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(pt);
        return 0;
    case WM_RBUTTONUP:
        // Right-clicking goes back one step at a time: it first drops the selection, and quits
        // only when there is none.
        if (m_bHaveCutRect)
            ResetCutRect();
        else
            QuitWith(1);
        return 0;
    case WM_CATCH_QUIT:
        QuitWith(0);
        return 0;
    case WM_CATCH_SAVE:
        ProcessPicSave();
        return 0;
    case WM_CATCH_TOOLBAR_CMD:
        OnToolbarCmd(static_cast<int>(wParam));
        return 0;
    case WM_CATCH_MOVE_CUT_RECT:
        MoveCutRect(static_cast<UINT>(wParam));
        return 0;
    case WM_CATCH_UNDO:
        Undo();
        return 0;
    case WM_CATCH_TRACKER_CHANGING:
        // wParam is the address of the tracker's rectangle, which is corrected in place, so this
        // message has to be sent and not posted.
        OnTrackerChanging(reinterpret_cast<RECT*>(wParam), lParam == 1);
        return 0;
    case WM_CTLCOLOREDIT:
    // A read-only or disabled edit control asks for its colours with this message and not with
    // WM_CTLCOLOREDIT.
    case WM_CTLCOLORSTATIC:
        if (m_pInputEdit && reinterpret_cast<HWND>(lParam) == m_pInputEdit->GetHWND())
            return reinterpret_cast<LRESULT>(m_pInputEdit->OnCtlColor(reinterpret_cast<HDC>(wParam)));
        break;
    case WM_COMMAND:
        if (m_pInputEdit && reinterpret_cast<HWND>(lParam) == m_pInputEdit->GetHWND())
        {
            if (HIWORD(wParam) == EN_CHANGE)
                m_pInputEdit->OnTextChanged();
            else if (HIWORD(wParam) == EN_UPDATE)
                m_pInputEdit->OnTextUpdated();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closed from outside (the system menu, another program): as ESC.
        if (!m_bClosing)
        {
            QuitWith(0);
            return 0;
        }
        break;
    case WM_DESTROY:
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
        m_hDC = nullptr;
        break;
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

void CCatchScreenDlg::OnKeyDown(UINT vk)
{
    const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (vk == VK_ESCAPE)
        QuitWith(0);
    else if (bCtrl && vk == 'Z')
        Undo();
    else if (bCtrl && vk == 'S')
    {
        // Saving needs a finished selection; neither a running drag nor a held button may be cut
        // short by the shortcut.
        if (m_bHaveCutRect && !m_bCutting && !m_bLButtonDown)
            ProcessPicSave();
    }
    else if (vk >= VK_LEFT && vk <= VK_DOWN)
        MoveCutRect(vk);
}

// Only records the start point when there is no selection yet; OnMouseMove decides whether it
// becomes a drag. With a selection, the press goes to the drawing code if the frame is fixed, or
// to the tracker if it hit the frame.
void CCatchScreenDlg::OnLButtonDown(POINT pt)
{
    m_ptLButtonDown = pt;
    m_bLButtonDown = true;
    const int nHit = m_rectTracker.HitTest(pt);
    if (nHit < 0)
        m_bResizing = false;
    else if (nHit == CCatchTracker::hitMiddle)
    {
        m_bResizing = false;
        if (m_bHaveCutRect && m_pToolbarDlg && !::IsWindowVisible(m_pToolbarDlg->GetHWND()))
            ShowToolbar(true);
    }
    else
    {
        m_bResizing = true;
        // The bar is hidden while the frame is resized; OnTrackerChanging places it again once the
        // button is up.
        if (m_bMovable)
            ShowToolbar(false);
    }
    if (!m_bMovable)
        DrawPress(pt);
    else if (m_bHaveCutRect && nHit >= 0)
        m_rectTracker.Track(m_hWnd, pt);
    UpdateTipText();
}

void CCatchScreenDlg::OnMouseMove(UINT nFlags, POINT pt)
{
    // A drag begins only after more than 8 pixels in both directions: from (100, 100), moving to
    // (109, 120) starts one, but (140, 105) does not. A slightly shaky click therefore still picks
    // a window.
    if (m_bLButtonDown && !m_bHaveCutRect && abs(pt.x - m_ptLButtonDown.x) > 8 && abs(pt.y - m_ptLButtonDown.y) > 8)
    {
        m_bCutting = m_bHaveCutRect = true;
        m_rectTracker.m_bShowHandles = true;
        m_rcCut = {m_ptLButtonDown.x, m_ptLButtonDown.y, pt.x, pt.y};
        m_rectTracker.m_rect = m_rcCut;
        UpdateTipText();
    }
    if (m_bCutting)
    {
        // Dragging up or left makes this rectangle run backwards; OnLButtonUp puts its edges in
        // order.
        m_rcCut.right = pt.x;
        m_rcCut.bottom = pt.y;
        m_rectTracker.m_rect = m_rcCut;
    }
    if (m_bDrawing && (nFlags & MK_LBUTTON))
    {
        DrawMove(pt);
        return;
    }
    if (!m_bHaveCutRect || m_bCutting)
    {
        // The area to enlarge is 28 by 20 pixels around the cursor: {86, 90, 114, 110} for (100,
        // 100).
        m_rcEnlargeSrc = {pt.x - 14, pt.y - 10, pt.x + 14, pt.y + 10};
        m_ptCursor = pt;
        RECT rc;
        const RECT rcScreen = {0, 0, m_nScreenW, m_nScreenH};
        if (HitNode(pt, &rc))
            IntersectRect(&m_rcAutoLasso, &rc, &rcScreen);
        else
            SetRectEmpty(&m_rcAutoLasso);
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCatchScreenDlg::OnLButtonUp(POINT pt)
{
    const bool bWasDown = m_bLButtonDown;
    m_bLButtonDown = m_bResizing = false;
    bool bPlaced = false;
    // The button was pressed and released without a drag, so the recorded window under the cursor
    // becomes the selection. Requiring the press keeps a stray release from selecting anything.
    if (bWasDown && !m_bHaveCutRect)
    {
        RECT rc;
        if (HitNode(pt, &rc))
        {
            // Pulls edges beyond the screen back inside: on 1920 by 1080 a window at {-8, -8,
            // 1928, 1088} becomes {1, 1, 1919, 1079}.
            rc.left = rc.left < 0 ? 1 : rc.left;
            rc.top = rc.top < 0 ? 1 : rc.top;
            rc.right = rc.right > m_nScreenW ? m_nScreenW - 1 : rc.right;
            rc.bottom = rc.bottom > m_nScreenH ? m_nScreenH - 1 : rc.bottom;
        }
        else
            rc = {pt.x, pt.y, pt.x + 8, pt.y + 8};
        m_rcCut = rc;
        bPlaced = true;
    }
    else if (m_bCutting)
    {
        m_rcCut = NormalizeRect({m_ptLButtonDown.x, m_ptLButtonDown.y, pt.x, pt.y});
        bPlaced = true;
    }
    if (bPlaced)
    {
        m_rectTracker.m_rect = m_rcCut;
        m_bHaveCutRect = true;
        m_rectTracker.m_bShowHandles = true;
        m_bCutting = false;
        PlaceToolbar();
    }
    DrawRelease(pt);
    UpdateTipText();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCatchScreenDlg::OnLButtonDblClk(POINT pt)
{
    if (m_bHaveCutRect && m_rectTracker.HitTest(pt) == CCatchTracker::hitMiddle)
        SaveAndQuit(2, true);
}

void CCatchScreenDlg::OnTrackerChanging(RECT* pRect, bool bUp)
{
    if (!pRect)
        return;
    if (bUp)
    {
        // The flags are cleared before the test of m_bResizing below, so the last call takes the
        // branch that places the tool bar.
        m_bResizing = m_bLButtonDown = false;
        *pRect = NormalizeRect(*pRect);
    }
    // Dragging an edge past the opposite one turns the rectangle round. m_rcCut gets the ordered
    // form, while the tracker gets its own direction back: {300, 50, -20, 200} is stored as {0,
    // 50, 320, 200} and returned as {320, 50, 0, 200}.
    const bool bFlipX = pRect->left > pRect->right;
    const bool bFlipY = pRect->top > pRect->bottom;
    RECT rc = NormalizeRect(*pRect);
    // Shift back on screen without changing the size.
    if (rc.left <= 0)
        OffsetRect(&rc, -rc.left, 0);
    if (rc.top <= 0)
        OffsetRect(&rc, 0, -rc.top);
    if (rc.right >= m_nScreenW)
        OffsetRect(&rc, m_nScreenW - rc.right, 0);
    if (rc.bottom >= m_nScreenH)
        OffsetRect(&rc, 0, m_nScreenH - rc.bottom);
    m_rcCut = rc;
    if (bFlipX)
        std::swap(rc.left, rc.right);
    if (bFlipY)
        std::swap(rc.top, rc.bottom);
    *pRect = rc;
    if (m_bResizing)
    {
        // The message carries no mouse position, so it is asked for here to keep the enlarged area
        // at the cursor.
        GetCursorPos(&m_ptCursor);
        ScreenToClient(m_hWnd, &m_ptCursor);
        m_rcEnlargeSrc = {m_ptCursor.x - 14, m_ptCursor.y - 10, m_ptCursor.x + 14, m_ptCursor.y + 10};
    }
    else
        PlaceToolbar();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Moves the selection one pixel for an arrow key, whether pressed here or passed on by
// WM_CATCH_MOVE_CUT_RECT. At the screen's edge nothing happens, and a fixed frame is not moved.
void CCatchScreenDlg::MoveCutRect(UINT vk)
{
    if (!m_bHaveCutRect || !m_bMovable)
        return;
    RECT& rc = m_rectTracker.m_rect;
    int dx = 0, dy = 0;
    if (vk == VK_LEFT && rc.left > 0)
        dx = -1;
    else if (vk == VK_UP && rc.top > 0)
        dy = -1;
    else if (vk == VK_RIGHT && rc.right < m_nScreenW)
        dx = 1;
    else if (vk == VK_DOWN && rc.bottom < m_nScreenH)
        dy = 1;
    if (!dx && !dy)
        return;
    // rc refers to the tracker's own rectangle, so this moves the frame, and the next line brings
    // m_rcCut into step.
    OffsetRect(&rc, dx, dy);
    m_rcCut = rc;
    PlaceToolbar();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}
