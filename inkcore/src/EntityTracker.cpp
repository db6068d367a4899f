/*
 * Draws a frame around m_rect, tells which part of it a point hits, and runs the drag that changes
 * it. HandleSize feeds TrueRect and HandleRect, and these serve both drawing and hit testing, so
 * what is painted and what can be grabbed stay in step. Hits 0 to 7 are handles, 8 is the move hit
 * and -1 a miss. Track works in its own message loop and reports each step through the callbacks
 * and a posted message. CreatePen must run before SetCursor or Draw, since it supplies the cursors
 * and pens.
 */
#include "EntityTracker.h"

#include <objidl.h>
#include <gdiplus.h>
#include <cstdlib>
#include "TrackerHandles.h"
#include "Entity.h"
#include "WbEnv.h"
#include "WbMessages.h"

namespace
{
namespace TH = TrackerHandles;

bool g_bFirstBuilt = false;
// Read from the profile once, by the first tracker built; later trackers reuse the value.
int g_nProfileHandleSize = 4;
HCURSOR g_ahCursors[10] = {};
}  // namespace



CEntityTracker::CEntityTracker()
{
    if (!g_bFirstBuilt)
    {
        g_bFirstBuilt = true;
        static const WORD kPattern[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
        if (HBITMAP hBitmap = CreateBitmap(8, 8, 1, 1, kPattern))
        {
            m_hHatchBrush = CreatePatternBrush(hBitmap);
            if (!m_hHatchBrush)
                WbTrace(L"[CEntityTracker::Construct]: m_hHatchBrush = NULL\n");
            DeleteObject(hBitmap);
        }
        else
            WbTrace(L"[CEntityTracker::Construct]: hatchBitmap = NULL\n");
        g_nProfileHandleSize = GetProfileIntW(L"windows", L"oleinplaceborderwidth", 4);
    }
    m_nStyle = 0;
    m_nHandleSize = g_nProfileHandleSize;
    // Two handles fit side by side: a handle size of 4 gives a minimum of 8 by 8.
    m_sizeMin.cx = m_sizeMin.cy = 2 * m_nHandleSize;
    SetRectEmpty(&m_rect);
    m_nCurHit = -1;
    m_nLineWidth = 2;
    m_nFrameGap = 3;
    m_nHandleInset = 4;
    m_bResizable = 1;
    m_clr = 0;
}

CEntityTracker::~CEntityTracker()
{
    if (m_hHatchBrush)
        DeleteObject(m_hHatchBrush);
    if (m_hDashPen)
        DeleteObject(m_hDashPen);
    if (m_hDotPen)
        DeleteObject(m_hDotPen);
}

// The cursors go into a table shared by all trackers, so the latest call wins for every one of
// them. They stay the caller's: the destructor deletes only the brush and the pens. Calling again
// keeps the existing pens.
void CEntityTracker::CreatePen(HCURSOR c1, HCURSOR c2, HCURSOR c3, HCURSOR c4, HCURSOR c5)
{
    g_ahCursors[4] = g_ahCursors[6] = c1;
    g_ahCursors[5] = g_ahCursors[7] = c2;
    g_ahCursors[0] = g_ahCursors[2] = c3;
    g_ahCursors[1] = g_ahCursors[3] = c4;
    g_ahCursors[8] = c5;
    g_ahCursors[9] = nullptr;
    m_nStyle = dottedLine | resizeOutside | handlesOnLine;
    SetHiddenMarker();
    // A COLORREF has blue in its high byte, so this is red 0, green 175, blue 242.
    m_clr = 0xF2AF00;
    if (!m_hDashPen)
    {
        // The leading :: is needed, as the plain name would find this member function instead of
        // the GDI one.
        m_hDashPen = ::CreatePen(PS_DASH, m_nLineWidth, 0xF2AF00);
        if (!m_hDashPen)
            WbTrace(L"[CEntityTracker::CreatePen]: m_hBlackDottedPen=NULL\n");
    }
    if (!m_hDotPen)
    {
        m_hDotPen = ::CreatePen(PS_DOT, m_nLineWidth, m_clr);
        if (!m_hDotPen)
            WbTrace(L"[CEntityTracker::CreatePen]: m_hBlackSolidPen=NULL\n");
    }
    // Switches off handle painting and every cursor but the move one. The resizeOutside style
    // stays set and still counts in TrueRect and the hit tests.
    m_bResizable = 0;
}

RECT CEntityTracker::Normalized() const { return TH::Normalized(m_rect); }

int CEntityTracker::HandleSize(const RECT* prc) const
{
    // With a line width of 2, a size of 4 becomes 5, while 5 stays 5; both leave 3.
    const int s = TH::LimitedSize(m_nHandleSize, prc ? *prc : m_rect, (m_nStyle & resizeOutside) != 0);
    // Leaves the size less the line width odd, so that the line runs through a handle's middle.
    return s + ((s - m_nLineWidth - 1) & 1);
}

unsigned CEntityTracker::HandleMask() const { return TH::Mask(m_rect, m_nHandleSize); }

RECT CEntityTracker::TrueRect() const
{
    return TH::TrueRect(m_rect, HandleSize(), (m_nStyle & (resizeOutside | hatchedBorder)) != 0,
                        (m_nStyle & (solidLine | dottedLine)) ? m_nLineWidth : 0);
}

RECT CEntityTracker::HandleRect(int nHandle) const
{
    RECT r = Normalized();
    // The default inset of 4 equals the distance Draw moves the line out, 2 / 2 + 3. Change one
    // without the other and the handles leave the line.
    if (m_nStyle & (solidLine | dottedLine))
        InflateRect(&r, m_nHandleInset, m_nHandleInset);
    const int s = HandleSize();
    return TH::HandleSquare(r, TH::Mirrored(nHandle, m_rect), s, (m_nStyle & resizeOutside) != 0,
                            (m_nStyle & 0xF4240) != 0, s - 1);
}

int CEntityTracker::HitTest(int x, int y) const
{
    // Taking the squares from HandleRect makes an overridden HandleSize or HandleMask count here
    // just as it does in Draw.
    return TH::HitTest(POINT{x, y}, m_rect, TrueRect(), HandleMask(), (m_nStyle & hatchedBorder) != 0,
                       [this](int n) { return HandleRect(n); });
}

int CEntityTracker::QuickHitTest(int x, int y) const
{
    const POINT pt = {x, y};
    const RECT rcTrue = TrueRect();
    if (!PtInRect(&rcTrue, pt))
        return -1;
    if (m_nStyle & (resizeInside | resizeOutside))
        return HitTest(x, y);
    return 8;
}

// Returns 1 only when it has set a cursor; on 0 the caller still has to choose one. nHitTest is
// the window's hit code, not a handle number.
int CEntityTracker::SetCursor(HWND hWnd, unsigned nHitTest) const
{
    if (nHitTest != HTCLIENT)
        return 0;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hWnd, &pt);
    int nHit = HitTest(pt.x, pt.y);
    if (nHit < 0)
        return 0;
    nHit = TH::Mirrored(nHit, m_rect);
    if (nHit == 8 && (m_nStyle & hatchedBorder) && !PtInRect(&m_rect, pt))
        nHit = 9;
    if (!m_bResizable && nHit != 8)
        return 0;
    ::SetCursor(g_ahCursors[nHit]);
    return 1;
}

void CEntityTracker::Draw(HDC hdc) const
{
    // Mapping mode and origins are reset so that m_rect is taken as device pixels. They are not
    // put back afterwards, so a caller with its own mapping must set it again.
    SetMapMode(hdc, MM_TEXT);
    SetViewportOrgEx(hdc, 0, 0, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    RECT r = Normalized();
    if (m_nStyle & (solidLine | dottedLine))
    {
        const int d = m_nLineWidth / 2 + m_nFrameGap;
        InflateRect(&r, d, d);
        // The block ends the life of the GDI+ wrapper before plain GDI calls draw on the same
        // device context.
        CWbGraphics g(hdc);
        Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(m_clr), GetGValue(m_clr), GetBValue(m_clr)),
                         static_cast<Gdiplus::REAL>(m_nLineWidth));
        pen.SetDashStyle((m_nStyle & dottedLine) ? Gdiplus::DashStyleDash : Gdiplus::DashStyleDot);
        g->DrawRectangle(&pen, Gdiplus::Rect(r.left, r.top, std::abs(r.right - r.left), std::abs(r.bottom - r.top)));
    }
    HGDIOBJ hOldPen = SelectObject(hdc, (m_nStyle & dottedLine) ? m_hDashPen : m_hDotPen);
    HGDIOBJ hOldBrush = nullptr;
    if ((m_nStyle & hatchInside) && m_hHatchBrush)
    {
        hOldBrush = SelectObject(hdc, m_hHatchBrush);
        const int nOldBk = SetBkMode(hdc, TRANSPARENT);
        const int nOldRop = SetROP2(hdc, R2_MASKNOTPEN);
        HGDIOBJ hPen = SelectObject(hdc, GetStockObject(NULL_PEN));
        Rectangle(hdc, r.left + 1, r.top + 1, r.right, r.bottom);
        SelectObject(hdc, hPen);
        SetROP2(hdc, nOldRop);
        SetBkMode(hdc, nOldBk);
    }
    if ((m_nStyle & hatchedBorder) && m_hHatchBrush)
    {
        const RECT t = TrueRect();
        HGDIOBJ hPrev = SelectObject(hdc, m_hHatchBrush);
        // Four strips fill the space between the frame and TrueRect. The top and bottom ones take
        // the full width, the side ones only the height between them, so no corner is painted
        // twice.
        PatBlt(hdc, t.left, t.top, t.right - t.left, r.top - t.top, 0x000F0001);
        PatBlt(hdc, t.left, r.bottom, t.right - t.left, t.bottom - r.bottom, 0x000F0001);
        PatBlt(hdc, t.left, r.top, r.left - t.left, r.bottom - r.top, 0x000F0001);
        PatBlt(hdc, r.right, r.top, t.right - r.right, r.bottom - r.top, 0x000F0001);
        SelectObject(hdc, hPrev);
    }
    if (m_bResizable && (m_nStyle & (resizeInside | resizeOutside)))
    {
        HBRUSH hBrush = CreateSolidBrush(m_clr);
        HGDIOBJ hPrev = SelectObject(hdc, hBrush);
        const unsigned mask = HandleMask();
        for (int h = 0; h < 8; ++h)
            if (mask & (1u << h))
            {
                const RECT rc = HandleRect(h);
                Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
            }
        // The brush must be out of the device context before it can be deleted.
        SelectObject(hdc, hPrev);
        DeleteObject(hBrush);
    }
    if (hOldBrush)
        SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
}

void CEntityTracker::ClampRect(int nHit, RECT& rc)
{
    TH::KeepMinimum(nHit, rc, m_sizeMin, m_bAllowInvert != 0);
}

// Blocks until the drag ends, and returns 1 only if the rectangle differs from where it began;
// dragging away and back gives 0. Losing the capture or a quit message ends the drag but keeps the
// position reached.
int CEntityTracker::Track(HWND hWnd, int nHit, int x, int y)
{
    if (GetCapture() != hWnd)
        SetCapture(hWnd);
    const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    UpdateWindow(hWnd);
    const RECT rcSaved = m_rect;
    m_nCurHit = nHit;
    const int ex = TH::MovedEdgeX(nHit), ey = TH::MovedEdgeY(nHit);
    // Keeps the distance between pointer and edge: grabbed at 103 with the edge at 100, the offset
    // is 3, and a pointer at 113 puts the edge at 110.
    const int nOffX = ex != TH::kNone ? x - TH::Edge(m_rect, ex) : 0;
    const int nOffY = ey != TH::kNone ? y - TH::Edge(m_rect, ey) : 0;
    bool bMoved = false;
    while (m_nCurHit != -1)
    {
        if (GetCapture() != hWnd)
            break;
        MSG msg;
        const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r <= 0)
        {
            // This loop has taken WM_QUIT off the queue, so it is posted again for the outer loop
            // to end too.
            if (r == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN)
        {
            m_rect = rcSaved;
            bMoved = false;
            break;
        }
        // Other keys are swallowed, so no shortcut can act on the selection in the middle of a
        // drag.
        if (msg.message == WM_KEYDOWN)
            continue;
        const bool bUp = msg.message == WM_LBUTTONUP;
        if (bUp)
            ClipCursor(nullptr);
        if (bUp || msg.message == WM_MOUSEMOVE)
        {
            // The cast to short keeps the sign: under capture the pointer may be left of or above
            // the window, where 0xFFFB means -5.
            const int px = static_cast<short>(LOWORD(msg.lParam)), py = static_cast<short>(HIWORD(msg.lParam));
            const RECT rcBefore = m_rect;
            if (ex != TH::kNone)
                TH::SetEdge(m_rect, ex, px - nOffX);
            if (ey != TH::kNone)
                TH::SetEdge(m_rect, ey, py - nOffY);
            if (m_rect.right < m_rect.left)
                m_rect.right = m_rect.left;
            if (m_rect.bottom < m_rect.top)
                m_rect.bottom = m_rect.top;
            // A move sets the far edges from the starting size, which also undoes the collapse
            // above when the left edge has passed the old right one.
            if (nHit == 8)
            {
                m_rect.right = m_rect.left + w;
                m_rect.bottom = m_rect.top + h;
            }
            ClampRect(nHit, m_rect);
            if (!EqualRect(&rcBefore, &m_rect))
                bMoved = true;
            if (m_hWnd && IsWindow(m_hWnd))
            {
                if (nHit == 8)
                {
                    // The callback gets the change since the last step, not since the start.
                    if (m_fnMove)
                        m_fnMove(float(m_rect.left - rcBefore.left), float(m_rect.top - rcBefore.top));
                }
                else if (m_fnScale)
                {
                    // Ratios are per step as well: widths 100, 110, 121 give 1.1 twice. A side
                    // that was zero gives 1 instead of a division by zero.
                    const int w0 = rcBefore.right - rcBefore.left, h0 = rcBefore.bottom - rcBefore.top;
                    m_fnScale(w0 ? float(m_rect.right - m_rect.left) / w0 : 1.0f,
                              h0 ? float(m_rect.bottom - m_rect.top) / h0 : 1.0f);
                }
                PostMessageW(m_hWnd, WM_WB_TRACKER_CHANGED, 0, 0);
            }
            if (bUp)
                break;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (!bMoved)
        m_rect = rcSaved;
    if (GetCapture() == hWnd)
        ReleaseCapture();
    return EqualRect(&m_rect, &rcSaved) ? 0 : 1;
}

// Gives the point that stays put while a handle is dragged. If a handle is its own mirror on an
// axis, the centre is used there; otherwise the edge its mirror handle moves. Hits outside 0 to 7
// give the centre.
POINT CEntityTracker::Anchor(int nHit) const
{
    const POINT centre = {(m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2};
    if (nHit < 0 || nHit > 7)
        return centre;
    const int mx = TH::kRows[nHit].nMirrorX, my = TH::kRows[nHit].nMirrorY;
    POINT pt;
    pt.x = mx == nHit ? centre.x : TH::Edge(m_rect, TH::kRows[mx].nEdgeX);
    pt.y = my == nHit ? centre.y : TH::Edge(m_rect, TH::kRows[my].nEdgeY);
    return pt;
}

// Swaps width and height about the centre, as for a quarter turn: (0, 0, 100, 40) has its centre
// at (50, 20) and becomes (30, -30, 70, 70).
void CEntityTracker::Turn()
{
    const RECT r = Normalized();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int w = r.right - r.left, h = r.bottom - r.top;
    m_rect.left = cx - h / 2;
    m_rect.top = cy - w / 2;
    m_rect.right = m_rect.left + h;
    m_rect.bottom = m_rect.top + w;
}
