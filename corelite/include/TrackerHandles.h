#pragma once
// The geometry the rectangle trackers share (the capture's selection and the
// whiteboard's picture frame): where the eight handles sit on the rectangle,
// what they become when it is inverted, which of them show, the hit test and
// the minimum-size rule. Hit codes: 0 top-left, 1 top-right, 2 bottom-right,
// 3 bottom-left, 4 top, 5 right, 6 bottom, 7 left, 8 inside, -1 nothing.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace TrackerHandles {

enum
{
    kNone = -1,
    kLeft = 0,
    kTop = 1,
    kRight = 2,
    kBottom = 3,
};

// Per handle: the edges its x and y come from, whether it is centred along an
// axis, how far it is pulled back in from a right or bottom edge (in steps),
// and the handle it becomes when the rectangle is inverted along x or y. A
// handle that is its own mirror along an axis does not move that axis.
struct THandleRow
{
    int nEdgeX, nEdgeY;
    int bCentreX, bCentreY;
    int nShiftX, nShiftY;
    int nMirrorX, nMirrorY;
};

inline constexpr THandleRow kRows[8] = {
    {kLeft, kTop, 0, 0, 0, 0, 1, 3},       {kRight, kTop, 0, 0, -1, 0, 0, 2},
    {kRight, kBottom, 0, 0, -1, -1, 3, 1}, {kLeft, kBottom, 0, 0, 0, -1, 2, 0},
    {kLeft, kTop, 1, 0, 0, 0, 4, 6},       {kRight, kTop, 0, 1, -1, 0, 7, 5},
    {kLeft, kBottom, 1, 0, 0, -1, 6, 4},   {kLeft, kTop, 0, 1, 0, 0, 5, 7},
};

inline LONG Edge(const RECT& rc, int nEdge)
{
    switch (nEdge)
    {
    case kLeft: return rc.left;
    case kTop: return rc.top;
    case kRight: return rc.right;
    default: return rc.bottom;
    }
}

inline void SetEdge(RECT& rc, int nEdge, LONG v)
{
    switch (nEdge)
    {
    case kLeft: rc.left = v; break;
    case kTop: rc.top = v; break;
    case kRight: rc.right = v; break;
    default: rc.bottom = v; break;
    }
}

inline RECT Normalized(RECT rc)
{
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    return rc;
}

// The edge a hit drags along each axis; the inside drags like the top-left corner.
inline int MovedEdgeX(int nHit)
{
    if (nHit == 8)
        return kLeft;
    if (nHit < 0 || nHit > 7 || kRows[nHit].nMirrorX == nHit)
        return kNone;
    return kRows[nHit].nEdgeX;
}

inline int MovedEdgeY(int nHit)
{
    if (nHit == 8)
        return kTop;
    if (nHit < 0 || nHit > 7 || kRows[nHit].nMirrorY == nHit)
        return kNone;
    return kRows[nHit].nEdgeY;
}

// The handle that sits where nHit's would on the rectangle as drawn (normalised).
inline int Mirrored(int nHit, const RECT& rc)
{
    if (nHit < 0 || nHit > 7)
        return nHit;
    if (rc.right - rc.left < 0)
        nHit = kRows[nHit].nMirrorX;
    if (rc.bottom - rc.top < 0)
        nHit = kRows[nHit].nMirrorY;
    return nHit;
}

// Handles inside the rectangle shrink to half its smaller side on a small one.
inline int LimitedSize(int nBase, const RECT& rc, bool bOutside)
{
    if (bOutside)
        return nBase;
    const int nSmaller = (std::min)(std::abs(rc.right - rc.left), std::abs(rc.bottom - rc.top));
    return nSmaller < 2 * nBase ? nSmaller / 2 : nBase;
}

// The corners always; the middles of top and bottom, and of left and right,
// once the side leaves room for them.
inline UINT Mask(const RECT& rc, int nSize)
{
    UINT nMask = 0x0F;
    if (std::abs(rc.right - rc.left) - 3 * nSize >= 5)
        nMask |= 0x50;
    if (std::abs(rc.bottom - rc.top) - 3 * nSize >= 5)
        nMask |= 0xA0;
    return nMask;
}

// The normalised rectangle widened by the handles reaching outside (or a
// hatched border) and by the frame line.
inline RECT TrueRect(const RECT& rc, int nSize, bool bReachOut, int nLine)
{
    RECT r = Normalized(rc);
    const int d = (bReachOut ? nSize - 1 : 0) + nLine;
    InflateRect(&r, d, d);
    return r;
}

// The square of a handle (mirrored already) on rcFrame; handles outside reach
// out by their size, or by half of it when they straddle the frame line. nStep
// is how far a handle is pulled in from a right or bottom edge.
inline RECT HandleSquare(RECT rcFrame, int nHandle, int nSize, bool bOutside, bool bOnLine, int nStep)
{
    if (bOutside)
    {
        const int d = bOnLine ? nSize - nSize / 2 - 1 : nSize - 1;
        InflateRect(&rcFrame, d, d);
    }
    const THandleRow& row = kRows[nHandle];
    RECT out;
    out.left = Edge(rcFrame, row.nEdgeX) + nStep * row.nShiftX +
               (rcFrame.right - rcFrame.left - nSize) * row.bCentreX / 2;
    out.top = Edge(rcFrame, row.nEdgeY) + nStep * row.nShiftY +
              (rcFrame.bottom - rcFrame.top - nSize) * row.bCentreY / 2;
    out.right = out.left + nSize;
    out.bottom = out.top + nSize;
    return out;
}

// -1 outside the true rectangle; the first shown handle holding the point;
// else 8 on a hatched border or within a pixel of the rectangle.
template <class FnSquare>
int HitTest(POINT pt, const RECT& rc, const RECT& rcTrue, UINT nMask, bool bHatched, FnSquare fnSquare)
{
    if (!PtInRect(&rcTrue, pt))
        return -1;
    for (int i = 0; i < 8; ++i)
    {
        if (!(nMask & (1u << i)))
            continue;
        const RECT rcHandle = fnSquare(i);
        if (PtInRect(&rcHandle, pt))
            return i;
    }
    if (bHatched)
        return 8;
    RECT r = Normalized(rc);
    InflateRect(&r, 1, 1);
    return PtInRect(&r, pt) ? 8 : -1;
}

// A drag of nHit leaves at least sizeMin: the moving edge goes to that
// distance from its partner, on the side the rectangle lies (an empty one
// grows right and down). bAbsolute measures an inverted rectangle's extent.
inline void KeepMinimum(int nHit, RECT& rc, SIZE sizeMin, bool bAbsolute)
{
    if (nHit < 0 || nHit > 7)
        return;
    auto keep = [&rc, bAbsolute](int nEdge, LONG nExtent, LONG nMin) {
        if (nEdge == kNone || (bAbsolute ? std::abs(nExtent) : nExtent) >= nMin)
            return;
        const LONG nDir = nExtent < 0 ? -1 : 1;
        const int nPartner = (nEdge + 2) % 4;
        const LONG nSign = nEdge == kLeft || nEdge == kTop ? 1 : -1;
        SetEdge(rc, nEdge, Edge(rc, nPartner) - nSign * nMin * nDir);
    };
    keep(MovedEdgeX(nHit), rc.right - rc.left, sizeMin.cx);
    keep(MovedEdgeY(nHit), rc.bottom - rc.top, sizeMin.cy);
}

}  // namespace TrackerHandles
