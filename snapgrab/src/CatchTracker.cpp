/*
 * Keeps a selection rectangle, paints its frame and handles, and runs its own message loop while
 * the user drags it. The arithmetic on handles and edges comes from TrackerHandles, fed with
 * m_rect, the style bits and the handle size. Drawing and hit testing both go through
 * GetHandleMask and GetHandleRect, so they work from the same squares. Track finds the handle
 * under the point, and TrackHandle then moves its edges, letting the owner window and AdjustRect
 * correct each step. Cursors, hatch brush and base handle size are shared by all trackers in the
 * process.
 */
#include "CatchTracker.h"

#include "TrackerHandles.h"

namespace {

namespace TH = TrackerHandles;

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
        // Rows of a monochrome bitmap are word-aligned, so 8 pixels take one WORD. The set bit
        // shifts one place per row and repeats after four, which gives diagonal lines.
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

}  // namespace

int CCatchTracker::BaseHandleSize()
{
    if (!g_nBaseHandleSize)
        g_nBaseHandleSize = static_cast<int>(GetProfileIntW(L"windows", L"oleinplaceborderwidth", 4));
    return g_nBaseHandleSize;
}

void CCatchTracker::LoadCursorTable(HINSTANCE hInst, int nInsideId)
{
    // Opposite corners and opposite sides share a shape, so four loads fill the eight handle
    // entries.
    g_cursors[0] = g_cursors[2] = LoadOne(hInst, 103, IDC_SIZENWSE);
    g_cursors[1] = g_cursors[3] = LoadOne(hInst, 104, IDC_SIZENESW);
    g_cursors[4] = g_cursors[6] = LoadOne(hInst, 105, IDC_SIZENS);
    g_cursors[5] = g_cursors[7] = LoadOne(hInst, 102, IDC_SIZEWE);
    g_cursors[8] = LoadOne(hInst, nInsideId, nInsideId == 107 ? IDC_CROSS : IDC_SIZEALL);
    g_cursors[9] = LoadOne(hInst, 106, IDC_SIZEALL);
    // Set here for direct callers too, so that a tracker built later does not put the default
    // inside cursor back.
    g_bCursorsLoaded = true;
}

CCatchTracker::CCatchTracker()
{
    if (!g_bCursorsLoaded)
    {
        // The address of a static in this code finds the module it lives in, library or program;
        // with the reference count unchanged there is no handle to free.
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

RECT CCatchTracker::Normalized() const { return TH::Normalized(m_rect); }

int CCatchTracker::GetHandleSize(const RECT* pRect) const
{
    return TH::LimitedSize(m_nHandleSize, pRect ? *pRect : m_rect, (m_nStyle & resizeOutside) != 0);
}

UINT CCatchTracker::GetHandleMask() const { return TH::Mask(m_rect, GetHandleSize()); }

int CCatchTracker::MirrorHandle(int nHandle) const { return TH::Mirrored(nHandle, m_rect); }

RECT CCatchTracker::GetHandleRect(int nHandle) const
{
    // A line style puts the frame one pixel outside m_rect, so the squares are placed on that
    // widened rectangle. The handle number is mirrored because a rectangle dragged inside out has
    // its sides exchanged.
    RECT rc = Normalized();
    if (m_nStyle & (solidLine | dottedLine))
        InflateRect(&rc, 1, 1);
    const int nSize = GetHandleSize();
    // The squares lie on the inner side of the widened edges.
    return TH::HandleSquare(rc, MirrorHandle(nHandle), nSize, (m_nStyle & resizeOutside) != 0,
                            (m_nStyle & handlesOnLine) != 0, nSize);
}

RECT CCatchTracker::GetTrueRect() const
{
    return TH::TrueRect(m_rect, GetHandleSize(), (m_nStyle & (resizeOutside | hatchedBorder)) != 0,
                        (m_nStyle & (solidLine | dottedLine)) ? 1 : 0);
}

int CCatchTracker::HitTestHandles(POINT pt) const
{
    const RECT rcTrue = GetTrueRect();
    // Without a resize style there are no handles to hit: the answer is just inside or outside.
    if (!(m_nStyle & (resizeInside | resizeOutside)))
        return PtInRect(&rcTrue, pt) ? hitMiddle : hitNothing;
    return TH::HitTest(pt, m_rect, rcTrue, GetHandleMask(), (m_nStyle & hatchedBorder) != 0,
                       [this](int n) { return GetHandleRect(n); });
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
        // Inside the true rectangle but off the selection itself means on the hatched border,
        // which has its own cursor.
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
        // Rectangle excludes its right and bottom, so for m_rect 10 to 20 the line covers pixels 9
        // and 20, both just outside the selection.
        Rectangle(hdc, rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1);
        SetROP2(hdc, nOldRop);
    }
    if ((m_nStyle & hatchInside) && HatchBrush())
    {
        HGDIOBJ hPen = SelectObject(hdc, GetStockObject(NULL_PEN));
        HGDIOBJ hBrush = SelectObject(hdc, g_hHatchBrush);
        // With a DC's default black text and white background, the set bits of the pattern turn
        // black and the clear ones leave the picture as it is.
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
        // The top and bottom strips take the full width, the side strips only the height of the
        // selection, so the corners are painted once.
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
    // Inverted rectangles are measured by their absolute extent.
    if (pRect)
        TH::KeepMinimum(nHandle, *pRect, m_sizeMin, true);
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
    // No drag starts while a window of this thread has the mouse captured, as during another drag.
    if (GetCapture())
        return false;
    const RECT rcSave = m_rect;
    const int nWidth = m_rect.right - m_rect.left;
    const int nHeight = m_rect.bottom - m_rect.top;
    SetCapture(hWnd);
    UpdateWindow(hWnd);

    const int nEdgeX = TH::MovedEdgeX(nHandle);
    const int nEdgeY = TH::MovedEdgeY(nHandle);
    // The distance from pointer to edge at the press is kept, so the edge does not jump: pressed
    // at 103 on an edge at 100, a move to 120 puts it at 117.
    const int nOffX = nEdgeX != TH::kNone ? pt.x - TH::Edge(m_rect, nEdgeX) : 0;
    const int nOffY = nEdgeY != TH::kNone ? pt.y - TH::Edge(m_rect, nEdgeY) : 0;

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
        // Something else took the capture: the drag ends, and the rectangle reached by earlier
        // moves is kept.
        if (GetCapture() != hWnd)
            break;
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN)
        {
            bCancel = true;
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)
        {
            // Captured coordinates can be negative, left of or above the client area; the cast to
            // short keeps the sign, 0xFFFB being -5.
            const int x = static_cast<short>(LOWORD(msg.lParam));
            const int y = static_cast<short>(HIWORD(msg.lParam));
            if (nEdgeX != TH::kNone)
                TH::SetEdge(m_rect, nEdgeX, x - nOffX);
            if (nEdgeY != TH::kNone)
                TH::SetEdge(m_rect, nEdgeY, y - nOffY);
            // When the whole frame moves, right and bottom follow from the size at the press, so
            // it cannot grow or shrink.
            if (nHandle == hitMiddle)
            {
                m_rect.right = m_rect.left + nWidth;
                m_rect.bottom = m_rect.top + nHeight;
            }
            const bool bUp = msg.message == WM_LBUTTONUP;
            // Sent, not posted, so the owner's changes to m_rect are in before AdjustRect has the
            // last word on the minimum size.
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
    // A press and release with no move between leaves the rectangle as it was, whatever the owner
    // or AdjustRect did on the button-up.
    if (!bMoved)
        m_rect = rcSave;
    return !EqualRect(&rcSave, &m_rect);
}
