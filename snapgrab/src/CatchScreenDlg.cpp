#include "CatchScreenDlg.h"

#include <gdiplus.h>
#include <objbase.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>

#include "SnapCut.h"
#include "SnapOutcome.h"

extern HINSTANCE g_hSnapgrabInst;

namespace {

const wchar_t kClassName[] = L"CCatchScreenDlg";
const UINT_PTR kTopmostTimer = 300;
const COLORREF kLassoColour = RGB(0, 174, 255);
PFN_CopyScreen g_pfnCopyScreen = &CopyScreenToBitmap;

RECT Normalize(RECT rc)
{
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    return rc;
}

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

BOOL CALLBACK AddTopLevel(HWND h, LPARAM l)
{
    if (!IsWindow(h) || !IsWindowVisible(h) || IsIconic(h))
        return TRUE;
    wchar_t szTitle[261] = {};
    GetWindowTextW(h, szTitle, 261);
    if (wcscmp(szTitle, L"Program Manager") == 0)
        return TRUE;
    CWndNode node;
    node.hWnd = h;
    GetWindowRect(h, &node.rc);
    reinterpret_cast<std::vector<CWndNode>*>(l)->push_back(std::move(node));
    return TRUE;
}

} // namespace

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
        bOk = BitBlt(hMem, 0, 0, nW, nH, hScr, (std::max)(rc.left, 0L), (std::max)(rc.top, 0L), SRCCOPY | CAPTUREBLT) != 0;
        if (!bOk)
            SnapLog(L"[CCatchScreenDlg::CopyScreenToBitmap]将hScrDC拷贝到hMemDC失败, GetLastError: %d", GetLastError());
        SelectObject(hMem, hOld);
    }
    if (hMem)
        DeleteDC(hMem);
    ReleaseDC(nullptr, hScr);
    if (!bOk && hBmp)
    {
        DeleteObject(hBmp);
        hBmp = nullptr;
    }
    return hBmp;
}

PFN_CopyScreen SetCopyScreenFunction(PFN_CopyScreen pfn)
{
    PFN_CopyScreen pOld = g_pfnCopyScreen;
    g_pfnCopyScreen = pfn ? pfn : &CopyScreenToBitmap;
    return pOld;
}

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

CCatchScreenDlg::CCatchScreenDlg()
{
    // Inside the frame the four-way arrow, not the tracker's own cross.
    CCatchTracker::LoadCursorTable(g_hSnapgrabInst, 106);
    m_rectTracker.m_nStyle = 81;
    m_rectTracker.SetFrameColor(RGB(10, 100, 130));
    m_hCursor = LoadCursorW(g_hSnapgrabInst, MAKEINTRESOURCEW(108));
    if (!m_hCursor)
        m_hCursor = LoadCursorW(nullptr, IDC_ARROW);
}

CCatchScreenDlg::~CCatchScreenDlg()
{
    if (m_hLightBmp)
        DeleteObject(m_hLightBmp);
    if (m_hGrayBmp)
        DeleteObject(m_hGrayBmp);
}

void CCatchScreenDlg::DoModal()
{
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CCatchScreenDlg::WndProc;
    wc.hInstance = g_hSnapgrabInst;
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    m_hWnd = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             g_hSnapgrabInst, this);
    if (!m_hWnd)
    {
        CSnapOutcome::Get().m_nQuitType = 7;
        return;
    }
    if (!Init())
        QuitWith(7);
    MSG msg;
    while (!m_bDone && GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

bool CCatchScreenDlg::Init()
{
    wchar_t szTitle[64];
    swprintf(szTitle, 64, L"%ls屏幕截图", L"Velmora");
    SetWindowTextW(m_hWnd, szTitle);
    m_nScreenW = GetSystemMetrics(SM_CXSCREEN);
    m_nScreenH = GetSystemMetrics(SM_CYSCREEN);
    const RECT rcScreen = {0, 0, m_nScreenW, m_nScreenH};
    m_hLightBmp = g_pfnCopyScreen(rcScreen);
    m_hGrayBmp = m_hLightBmp ? g_pfnCopyScreen(rcScreen) : nullptr;
    if (!m_hLightBmp || !m_hGrayBmp)
        return false;
    BuildNodes();
    PlaceTopmost();
    DoGrayLightBmp(m_hGrayBmp);
    m_rectTracker.m_hOwner = m_hWnd;
    SetTimer(m_hWnd, kTopmostTimer, 100, nullptr);
    m_bTimer = true;
    return true;
}

void CCatchScreenDlg::PlaceTopmost()
{
    SetForegroundWindow(m_hWnd);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_nScreenW, m_nScreenH, SWP_SHOWWINDOW);
}

void CCatchScreenDlg::BuildNodes()
{
    m_nodes.clear();
    EnumWindows(&AddTopLevel, reinterpret_cast<LPARAM>(&m_nodes));
    for (CWndNode& node : m_nodes)
        AddChildren(node);
}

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

void CCatchScreenDlg::QuitWith(int nQuitType)
{
    ResetCutRect();
    m_bDone = true;
    PostMessageW(m_hWnd, WM_NULL, 0, 0);
    CSnapOutcome::Get().m_nQuitType = nQuitType;
}

void CCatchScreenDlg::ResetCutRect()
{
    m_bCutting = m_bHaveCutRect = m_bLButtonDown = m_bResizing = false;
    SetRectEmpty(&m_rcCut);
    SetRectEmpty(&m_rcAutoLasso);
    m_rectTracker.m_rect = {-1, -2, -3, -4};
    m_rectTracker.m_bShowHandles = true;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CALLBACK CCatchScreenDlg::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_NCCREATE)
    {
        auto* pcs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pcs->lpCreateParams));
        static_cast<CCatchScreenDlg*>(pcs->lpCreateParams)->m_hWnd = hWnd;
    }
    auto* pThis = reinterpret_cast<CCatchScreenDlg*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    return pThis ? pThis->Handle(uMsg, wParam, lParam) : DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

LRESULT CCatchScreenDlg::Handle(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (uMsg)
    {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT)
        {
            POINT ptCur;
            GetCursorPos(&ptCur);
            if (m_bHaveCutRect && !m_bCutting && m_rectTracker.HitTest(ptCur) >= 0 &&
                m_rectTracker.SetTrackerCursor(m_hWnd))
                return TRUE;
            SetCursor(m_hCursor);
            return TRUE;
        }
        break;
    case WM_TIMER:
        if (wParam == kTopmostTimer)
        {
            if (!m_bHaveCutRect || m_bCutting)
                PlaceTopmost();
            else
            {
                KillTimer(m_hWnd, kTopmostTimer);
                m_bTimer = false;
            }
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            QuitWith(0);
        else if (wParam >= VK_LEFT && wParam <= VK_DOWN)
            MoveCutRect(static_cast<UINT>(wParam));
        return 0;
    case WM_CATCH_QUIT:
        QuitWith(0);
        return 0;
    case WM_CATCH_MOVE_CUT_RECT:
        MoveCutRect(static_cast<UINT>(wParam));
        return 0;
    case WM_CATCH_TRACKER_CHANGING:
        OnTrackerChanging(reinterpret_cast<RECT*>(wParam), lParam == 1);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(pt);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(pt);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(pt);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (m_bHaveCutRect && m_rectTracker.HitTest(pt) == CCatchTracker::hitMiddle)
            SaveAndQuit(2);
        return 0;
    case WM_RBUTTONUP:
        if (m_bHaveCutRect)
            ResetCutRect();
        else
            QuitWith(1);
        return 0;
    case WM_CLOSE:
        QuitWith(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CCatchScreenDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hWnd, &ps);
    bool bOk = false;
    HDC hMem = hdc ? CreateCompatibleDC(hdc) : nullptr;
    HBITMAP hMemBmp = hMem ? CreateCompatibleBitmap(hdc, m_nScreenW, m_nScreenH) : nullptr;
    HDC hSrc = hMem ? CreateCompatibleDC(hdc) : nullptr;
    if (hMemBmp && hSrc)
    {
        HGDIOBJ hOldMem = SelectObject(hMem, hMemBmp);
        HGDIOBJ hOldSrc = SelectObject(hSrc, m_hGrayBmp);
        bOk = BitBlt(hMem, 0, 0, m_nScreenW, m_nScreenH, hSrc, 0, 0, SRCCOPY) != 0;
        SelectObject(hSrc, m_hLightBmp);
        const RECT rcSel = m_rectTracker.Normalized();
        if (bOk && !IsRectEmpty(&rcSel))
            BitBlt(hMem, rcSel.left, rcSel.top, rcSel.right - rcSel.left, rcSel.bottom - rcSel.top, hSrc, rcSel.left,
                   rcSel.top, SRCCOPY);
        if (!m_bHaveCutRect && !IsRectEmpty(&m_rcAutoLasso))
        {
            RECT rc = m_rcAutoLasso;
            BitBlt(hMem, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hSrc, rc.left, rc.top, SRCCOPY);
            rc.left = (std::max)(rc.left, 3L);
            rc.top = (std::max)(rc.top, 3L);
            rc.right = (std::min)(rc.right, static_cast<LONG>(m_nScreenW - 3));
            rc.bottom = (std::min)(rc.bottom, static_cast<LONG>(m_nScreenH - 3));
            HPEN hPen = CreatePen(PS_SOLID, 1, kLassoColour);
            HGDIOBJ hOldPen = SelectObject(hMem, hPen);
            HGDIOBJ hOldBrush = SelectObject(hMem, GetStockObject(NULL_BRUSH));
            for (int i = 0; i < 3; ++i)
            {
                InflateRect(&rc, 1, 1);
                Rectangle(hMem, rc.left, rc.top, rc.right, rc.bottom);
            }
            SelectObject(hMem, hOldBrush);
            DeleteObject(SelectObject(hMem, hOldPen));
        }
        if (m_bHaveCutRect)
            m_rectTracker.Draw(hMem);
        if (bOk)
            bOk = BitBlt(hdc, 0, 0, m_nScreenW, m_nScreenH, hMem, 0, 0, SRCCOPY) != 0;
        SelectObject(hSrc, hOldSrc);
        SelectObject(hMem, hOldMem);
    }
    if (!bOk)
        SnapLog(L"[CCatchScreenDlg::OnPaint] 从memDC拷贝到dc失败, GetLastError: %d", GetLastError());
    if (hSrc)
        DeleteDC(hSrc);
    if (hMemBmp)
        DeleteObject(hMemBmp);
    if (hMem)
        DeleteDC(hMem);
    EndPaint(m_hWnd, &ps);
    if (!bOk && !m_bDone)
        QuitWith(7);
}

void CCatchScreenDlg::OnLButtonDown(POINT pt)
{
    m_ptLButtonDown = pt;
    m_bLButtonDown = true;
    const int nHit = m_rectTracker.HitTest(pt);
    m_bResizing = nHit >= 0 && nHit < CCatchTracker::hitMiddle;
    if (m_bHaveCutRect && nHit >= 0)
        m_rectTracker.Track(m_hWnd, pt);
}

void CCatchScreenDlg::OnMouseMove(POINT pt)
{
    if (m_bLButtonDown && !m_bHaveCutRect && abs(pt.x - m_ptLButtonDown.x) > 8 && abs(pt.y - m_ptLButtonDown.y) > 8)
    {
        m_bCutting = m_bHaveCutRect = true;
        m_rectTracker.m_bShowHandles = true;
    }
    if (m_bCutting)
    {
        m_rcCut = {m_ptLButtonDown.x, m_ptLButtonDown.y, pt.x, pt.y};
        m_rectTracker.m_rect = m_rcCut;
    }
    if (!m_bHaveCutRect || m_bCutting)
    {
        RECT rc;
        const RECT rcScreen = {0, 0, m_nScreenW, m_nScreenH};
        if (HitNode(pt, &rc))
            IntersectRect(&m_rcAutoLasso, &rc, &rcScreen);
        else
            SetRectEmpty(&m_rcAutoLasso);
    }
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCatchScreenDlg::OnLButtonUp(POINT pt)
{
    const bool bWasDown = m_bLButtonDown;
    m_bLButtonDown = m_bResizing = false;
    if (bWasDown && !m_bHaveCutRect)
    {
        RECT rc;
        if (HitNode(pt, &rc))
        {
            rc.left = rc.left < 0 ? 1 : rc.left;
            rc.top = rc.top < 0 ? 1 : rc.top;
            rc.right = rc.right > m_nScreenW ? m_nScreenW - 1 : rc.right;
            rc.bottom = rc.bottom > m_nScreenH ? m_nScreenH - 1 : rc.bottom;
        }
        else
            rc = {pt.x, pt.y, pt.x + 8, pt.y + 8};
        m_rcCut = rc;
    }
    else if (m_bCutting)
        m_rcCut = Normalize({m_ptLButtonDown.x, m_ptLButtonDown.y, pt.x, pt.y});
    else
        return;
    m_rectTracker.m_rect = m_rcCut;
    m_bHaveCutRect = true;
    m_rectTracker.m_bShowHandles = true;
    m_bCutting = false;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCatchScreenDlg::OnTrackerChanging(RECT* pRect, bool bUp)
{
    if (!pRect)
        return;
    if (bUp)
    {
        m_bResizing = m_bLButtonDown = false;
        *pRect = Normalize(*pRect);
    }
    const bool bFlipX = pRect->left > pRect->right;
    const bool bFlipY = pRect->top > pRect->bottom;
    RECT rc = Normalize(*pRect);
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
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCatchScreenDlg::MoveCutRect(UINT vk)
{
    if (!m_bHaveCutRect)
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
    OffsetRect(&rc, dx, dy);
    m_rcCut = rc;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCatchScreenDlg::SaveAndQuit(int nQuitType)
{
    m_rectTracker.m_bShowHandles = false;
    const RECT rc = m_rectTracker.Normalized();
    if (IsRectEmpty(&rc))
    {
        QuitWith(8);
        return;
    }
    HBITMAP hCut = CutBitmap(m_hLightBmp, rc, m_nScreenW, m_nScreenH);
    if (!hCut)
    {
        QuitWith(7);
        return;
    }
    std::wstring strPath = MakeGuidPicPath(m_strSaveDir);
    if (!strPath.empty() && SaveHBitmapToFile(hCut, strPath.c_str()))
    {
        // Only a written file counts as saved.
        CSnapOutcome::Get().m_bPicSaved = 1;
        CSnapOutcome::Get().m_strSavedPath = strPath;
    }
    if (!strPath.empty())
        hCut = CopyCatchImgToClipbrd(hCut);
    if (hCut)
        DeleteObject(hCut);
    QuitWith(nQuitType);
}
