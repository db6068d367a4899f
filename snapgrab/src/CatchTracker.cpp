#include "CatchTracker.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Per hit code: the moving x edge and y edge (-1 none; 0 left, 1 top, 2 right,
// 3 bottom), where the square sits along each axis (0 at the low edge, 1
// centred, 2 at the high edge), and the code it becomes when the rectangle is
// inverted horizontally or vertically.
struct HandleInfo
{
    int nEdgeX, nEdgeY;
    int nPlaceX, nPlaceY;
    int nInvertX, nInvertY;
};
const HandleInfo kHandles[8] = {
    {0, 1, 0, 0, 1, 3},   // top-left
    {2, 1, 2, 0, 0, 2},   // top-right
    {2, 3, 2, 2, 3, 1},   // bottom-right
    {0, 3, 0, 2, 2, 0},   // bottom-left
    {-1, 1, 1, 0, 4, 6},  // top
    {2, -1, 2, 1, 7, 5},  // right
    {-1, 3, 1, 2, 6, 4},  // bottom
    {0, -1, 0, 1, 5, 7},  // left
};

// Cursors by hit code 0-8, then the one outside a hatched border.
HCURSOR g_cursors[10] = {};
bool g_bCursorsLoaded = false;
HBRUSH g_hHatchBrush = nullptr;
int g_nBaseHandleSize = 0;

HCURSOR LoadOne(HINSTANCE hInst, int nId, LPCWSTR pszSystem)
{
    HCURSOR h = hInst ? LoadCursorW(hInst, MAKEINTRESOURCEW(nId)) : nullptr;
    // A host without the library's cursors (the tests) gets the system's shapes.
    return h ? h : LoadCursorW(nullptr, pszSystem);
}

HBRUSH HatchBrush()
{
    if (!g_hHatchBrush)
    {
        const WORD rows[8] = {0x1111, 0x2222, 0x4444, 0x8888, 0x1111, 0x2222, 0x4444, 0x8888};
        HBITMAP hBmp = CreateBitmap(8, 8, 1, 1, rows);
        if (hBmp)
        {
            g_hHatchBrush = CreatePatternBrush(hBmp);
            DeleteObject(hBmp);
        }
    }
    return g_hHatchBrush;
}

LONG* EdgeOf(RECT& rc, int nEdge)
{
    switch (nEdge)
    {
    case 0: return &rc.left;
    case 1: return &rc.top;
    case 2: return &rc.right;
    case 3: return &rc.bottom;
    default: return nullptr;
    }
}

}  // namespace

int CCatchTracker::BaseHandleSize()
{
    if (!g_nBaseHandleSize)
        g_nBaseHandleSize = static_cast<int>(GetProfileIntW(L"windows", L"oleinplaceborderwidth", 4));
    return g_nBaseHandleSize;
}

void CCatchTracker::LoadCursorTable(HINSTANCE hInst, int nInsideId)
{
    g_cursors[0] = g_cursors[2] = LoadOne(hInst, 103, IDC_SIZENWSE);
    g_cursors[1] = g_cursors[3] = LoadOne(hInst, 104, IDC_SIZENESW);
    g_cursors[4] = g_cursors[6] = LoadOne(hInst, 105, IDC_SIZENS);
    g_cursors[5] = g_cursors[7] = LoadOne(hInst, 102, IDC_SIZEWE);
    g_cursors[8] = LoadOne(hInst, nInsideId, nInsideId == 107 ? IDC_CROSS : IDC_SIZEALL);
    g_cursors[9] = LoadOne(hInst, 106, IDC_SIZEALL);
    g_bCursorsLoaded = true;
}

CCatchTracker::CCatchTracker()
{
    if (!g_bCursorsLoaded)
    {
        HMODULE hSelf = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&g_cursors), &hSelf);
        LoadCursorTable(hSelf, 107);
    }
    HatchBrush();
    m_nHandleSize = BaseHandleSize();
    m_sizeMin.cx = m_sizeMin.cy = m_nHandleSize * 2;
}

CCatchTracker::~CCatchTracker()
{
    if (m_hSolidPen)
        DeleteObject(m_hSolidPen);
    if (m_hDotPen)
        DeleteObject(m_hDotPen);
}

void CCatchTracker::SetFrameColor(COLORREF clr)
{
    m_clrFrame = clr;
    if (m_hSolidPen)
        DeleteObject(m_hSolidPen);
    if (m_hDotPen)
        DeleteObject(m_hDotPen);
    m_hSolidPen = CreatePen(PS_SOLID, 1, clr);
    m_hDotPen = CreatePen(PS_DOT, 1, clr);
}

RECT CCatchTracker::Normalized() const
{
    RECT rc = m_rect;
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    return rc;
}

int CCatchTracker::GetHandleSize(const RECT* pRect) const
{
    const RECT& rc = pRect ? *pRect : m_rect;
    int nSize = m_nHandleSize;
    if (!(m_nStyle & resizeOutside))
    {
        const int nSide = (std::min)(std::abs(rc.right - rc.left), std::abs(rc.bottom - rc.top));
        if (nSide < nSize * 2)
            nSize = nSide / 2;
    }
    return nSize;
}

UINT CCatchTracker::GetHandleMask() const
{
    UINT nMask = 0x0F;
    const int nSize = GetHandleSize();
    if (std::abs(m_rect.right - m_rect.left) - 3 * nSize > 4)
        nMask |= 0x50;
    if (std::abs(m_rect.bottom - m_rect.top) - 3 * nSize > 4)
        nMask |= 0xA0;
    return nMask;
}

int CCatchTracker::MirrorHandle(int nHandle) const
{
    if (nHandle < 0 || nHandle > 7)
        return nHandle;
    if (m_rect.left > m_rect.right)
        nHandle = kHandles[nHandle].nInvertX;
    if (m_rect.top > m_rect.bottom)
        nHandle = kHandles[nHandle].nInvertY;
    return nHandle;
}

RECT CCatchTracker::GetHandleRect(int nHandle) const
{
    RECT rc = Normalized();
    if (m_nStyle & (solidLine | dottedLine))
        InflateRect(&rc, 1, 1);
    nHandle = MirrorHandle(nHandle);
    const int nSize = GetHandleSize();
    if (m_nStyle & resizeOutside)
    {
        const int nOut = (m_nStyle & handlesOnLine) ? nSize - nSize / 2 - 1 : nSize - 1;
        InflateRect(&rc, nOut, nOut);
    }
    const HandleInfo& h = kHandles[nHandle];
    auto place = [nSize](int nPlace, int nLow, int nHigh) {
        return nPlace == 0 ? nLow : nPlace == 2 ? nHigh - nSize : nLow + (nHigh - nLow - nSize) / 2;
    };
    RECT out;
    out.left = place(h.nPlaceX, rc.left, rc.right);
    out.top = place(h.nPlaceY, rc.top, rc.bottom);
    out.right = out.left + nSize;
    out.bottom = out.top + nSize;
    return out;
}

RECT CCatchTracker::GetTrueRect() const
{
    RECT rc = Normalized();
    int n = (m_nStyle & (resizeOutside | hatchedBorder)) ? GetHandleSize() - 1 : 0;
    if (m_nStyle & (solidLine | dottedLine))
        ++n;
    InflateRect(&rc, n, n);
    return rc;
}

int CCatchTracker::HitTestHandles(POINT pt) const
{
    const RECT rcTrue = GetTrueRect();
    if (!PtInRect(&rcTrue, pt))
        return hitNothing;
    if (!(m_nStyle & (resizeInside | resizeOutside)))
        return hitMiddle;
    const UINT nMask = GetHandleMask();
    for (int i = 0; i < 8; ++i)
    {
        if (!(nMask & (1u << i)))
            continue;
        const RECT rc = GetHandleRect(i);
        if (PtInRect(&rc, pt))
            return i;
    }
    if (m_nStyle & hatchedBorder)
        return hitMiddle;
    RECT rc = Normalized();
    InflateRect(&rc, 1, 1);
    return PtInRect(&rc, pt) ? hitMiddle : hitNothing;
}

int CCatchTracker::HitTest(POINT pt) const { return HitTestHandles(pt); }

int CCatchTracker::SetTrackerCursor(HWND hWnd) const
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hWnd, &pt);
    int nHit = HitTestHandles(pt);
    if (nHit < 0)
        return 0;
    nHit = MirrorHandle(nHit);
    if (m_bShowHandles)
    {
        HCURSOR hCursor = g_cursors[nHit];
        const RECT rc = Normalized();
        if (nHit == hitMiddle && (m_nStyle & hatchedBorder) && !PtInRect(&rc, pt))
            hCursor = g_cursors[9];
        SetCursor(hCursor);
    }
    return 1;
}

void CCatchTracker::Draw(HDC hdc) const
{
    SetMapMode(hdc, MM_TEXT);
    SetViewportOrgEx(hdc, 0, 0, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    RECT rc = Normalized();
    HGDIOBJ hOldPen = nullptr, hOldBrush = nullptr;
    int nOldRop = 0;
    if (m_nStyle & (solidLine | dottedLine))
    {
        HPEN hPen = (m_nStyle & dottedLine) ? m_hDotPen : m_hSolidPen;
        hOldPen = SelectObject(hdc, hPen ? static_cast<HGDIOBJ>(hPen) : GetStockObject(BLACK_PEN));
        hOldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        nOldRop = SetROP2(hdc, R2_COPYPEN);
        Rectangle(hdc, rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1);
        SetROP2(hdc, nOldRop);
    }
    if ((m_nStyle & hatchInside) && HatchBrush())
    {
        HGDIOBJ hPen = SelectObject(hdc, GetStockObject(NULL_PEN));
        HGDIOBJ hBrush = SelectObject(hdc, g_hHatchBrush);
        const int nRop = SetROP2(hdc, R2_MASKNOTPEN);
        // A null pen leaves the last row and column out: one more on each.
        Rectangle(hdc, rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1);
        SetROP2(hdc, nRop);
        SelectObject(hdc, hBrush);
        SelectObject(hdc, hPen);
    }
    if ((m_nStyle & hatchedBorder) && HatchBrush())
    {
        const RECT rcTrue = GetTrueRect();
        HGDIOBJ hBrush = SelectObject(hdc, g_hHatchBrush);
        const DWORD kRop = 0x000F0001;
        PatBlt(hdc, rcTrue.left, rcTrue.top, rcTrue.right - rcTrue.left, rc.top - rcTrue.top, kRop);
        PatBlt(hdc, rcTrue.left, rc.bottom, rcTrue.right - rcTrue.left, rcTrue.bottom - rc.bottom, kRop);
        PatBlt(hdc, rcTrue.left, rc.top, rc.left - rcTrue.left, rc.bottom - rc.top, kRop);
        PatBlt(hdc, rc.right, rc.top, rcTrue.right - rc.right, rc.bottom - rc.top, kRop);
        SelectObject(hdc, hBrush);
    }
    if (m_bShowHandles && (m_nStyle & (resizeInside | resizeOutside)))
    {
        HBRUSH hFill = CreateSolidBrush(m_clrFrame);
        HGDIOBJ hBrush = SelectObject(hdc, hFill);
        const UINT nMask = GetHandleMask();
        for (int i = 0; i < 8; ++i)
        {
            if (!(nMask & (1u << i)))
                continue;
            const RECT h = GetHandleRect(i);
            Rectangle(hdc, h.left, h.top, h.right, h.bottom);
        }
        SelectObject(hdc, hBrush);
        DeleteObject(hFill);
    }
    if (hOldBrush)
        SelectObject(hdc, hOldBrush);
    if (hOldPen)
        SelectObject(hdc, hOldPen);
}

void CCatchTracker::AdjustRect(int nHandle, RECT* pRect)
{
    if (nHandle == hitMiddle || nHandle < 0 || nHandle > 7 || !pRect)
        return;
    // Keeps the opposite edge and puts the moving one at the minimum from it,
    // on the side the rectangle lies (an empty one grows right and down).
    auto keepMinimum = [](LONG& low, LONG& high, bool bMovesLow, LONG nMin) {
        const LONG nSize = high - low;
        if (std::abs(nSize) >= nMin)
            return;
        const LONG nSign = nSize < 0 ? -1 : 1;
        if (bMovesLow)
            low = high - nSign * nMin;
        else
            high = low + nSign * nMin;
    };
    const HandleInfo& h = kHandles[nHandle];
    if (h.nEdgeX >= 0)
        keepMinimum(pRect->left, pRect->right, h.nEdgeX == 0, m_sizeMin.cx);
    if (h.nEdgeY >= 0)
        keepMinimum(pRect->top, pRect->bottom, h.nEdgeY == 1, m_sizeMin.cy);
}

bool CCatchTracker::Track(HWND hWnd, POINT pt)
{
    const int nHandle = HitTestHandles(pt);
    if (nHandle < 0)
        return false;
    m_bAllowInvert = true;
    return TrackHandle(nHandle, hWnd, pt);
}

bool CCatchTracker::TrackHandle(int nHandle, HWND hWnd, POINT pt)
{
    if (GetCapture())
        return false;
    const RECT rcSave = m_rect;
    const int nWidth = m_rect.right - m_rect.left;
    const int nHeight = m_rect.bottom - m_rect.top;
    SetCapture(hWnd);
    UpdateWindow(hWnd);

    int nEdgeX = nHandle == hitMiddle ? 0 : kHandles[nHandle].nEdgeX;
    int nEdgeY = nHandle == hitMiddle ? 1 : kHandles[nHandle].nEdgeY;
    LONG* px = EdgeOf(m_rect, nEdgeX);
    LONG* py = EdgeOf(m_rect, nEdgeY);
    const int nOffX = px ? pt.x - *px : 0;
    const int nOffY = py ? pt.y - *py : 0;

    RECT rcLast = m_rect;
    bool bMoved = false;
    bool bCancel = false;
    MSG msg;
    for (;;)
    {
        const BOOL bGot = GetMessageW(&msg, nullptr, 0, 0);
        if (bGot <= 0)
        {
            // The quit belongs to the caller's loop.
            if (bGot == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            bCancel = true;
            break;
        }
        if (GetCapture() != hWnd)
            break;
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN)
        {
            bCancel = true;
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)
        {
            const int x = static_cast<short>(LOWORD(msg.lParam));
            const int y = static_cast<short>(HIWORD(msg.lParam));
            if (px)
                *px = x - nOffX;
            if (py)
                *py = y - nOffY;
            if (nHandle == hitMiddle)
            {
                m_rect.right = m_rect.left + nWidth;
                m_rect.bottom = m_rect.top + nHeight;
            }
            const bool bUp = msg.message == WM_LBUTTONUP;
            if (m_hOwner && IsWindow(m_hOwner))
                SendMessageW(m_hOwner, WM_CATCH_TRACKER_CHANGING, reinterpret_cast<WPARAM>(&m_rect), bUp ? 1 : 0);
            AdjustRect(nHandle, &m_rect);
            if (!EqualRect(&rcLast, &m_rect) || bUp)
            {
                DrawTrackingRect(&m_rect, hWnd);
                OnRectChanged(&m_rect);
                rcLast = m_rect;
            }
            if (!bUp)
                bMoved = true;
            else
                break;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (bCancel)
        m_rect = rcSave;
    ReleaseCapture();
    if (!bMoved)
        m_rect = rcSave;
    return !EqualRect(&rcSave, &m_rect);
}
