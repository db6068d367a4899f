/*
 * Gives the Win32 RECT, POINT and SIZE structures constructors and small helpers, most of which
 * edit the fields in place or forward to the matching system call. Nothing sorts the edges
 * automatically, so a rectangle may be inverted until Normalize is called.
 */
#include "DirectRect.h"
#include "DirectPoint.h"
#include "DirectSize.h"

namespace LumoraCore {

CDirectRect::CDirectRect() { left = top = right = bottom = 0; }
CDirectRect::CDirectRect(const RECT& src) { left = src.left; top = src.top; right = src.right; bottom = src.bottom; }
CDirectRect::CDirectRect(int iLeft, int iTop, int iRight, int iBottom) { left = iLeft; top = iTop; right = iRight; bottom = iBottom; }
CDirectRect::CDirectRect(const CDirectPoint& tl, const CDirectPoint& br) { left = tl.x; top = tl.y; right = br.x; bottom = br.y; }
// The result is negative while right lies left of left.
int CDirectRect::GetWidth() const { return right - left; }
int CDirectRect::GetHeight() const { return bottom - top; }
void CDirectRect::Empty() { left = top = right = bottom = 0; }
void CDirectRect::SetRectEmpty() { Empty(); }
// True only when all four edges are 0. A rectangle of 5, 5, 5, 9 is not null, yet IsRectEmpty
// reports it as empty because it has no width.
bool CDirectRect::IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
BOOL CDirectRect::IsRectEmpty() const { return ::IsRectEmpty(this); }
// The left and top edges count as inside, the right and bottom edges do not: with a right edge of
// 10, x = 9 is inside and x = 10 is outside.
BOOL CDirectRect::PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
BOOL CDirectRect::EqualRect(const RECT& rc) const { return ::EqualRect(this, &rc); }
void CDirectRect::CopyRect(const RECT& rc) { ::CopyRect(this, &rc); }
void CDirectRect::SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
void CDirectRect::OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
// Stretches each edge separately and gives empty rectangles no special treatment. Joining 10, 10,
// 20, 20 to an all-zero rectangle gives 0, 0, 20, 20, whereas Union ignores the empty one and
// gives 10, 10, 20, 20.
void CDirectRect::Join(const RECT& rc) {
    if (rc.left < left) left = rc.left;
    if (rc.top < top) top = rc.top;
    if (rc.right > right) right = rc.right;
    if (rc.bottom > bottom) bottom = rc.bottom;
}
void CDirectRect::Union(CDirectRect& rc) { ::UnionRect(this, this, &rc); }
void CDirectRect::Offset(int cx, int cy) { ::OffsetRect(this, cx, cy); }
void CDirectRect::Inflate(int cx, int cy) { ::InflateRect(this, cx, cy); }
// Each side moves inwards, so deflating 0, 0, 10, 10 by 2 gives 2, 2, 8, 8. More than half the
// width or height inverts the rectangle.
void CDirectRect::Deflate(int cx, int cy) { ::InflateRect(this, -cx, -cy); }
// Moves the rectangle to the origin and keeps its size: 10, 20, 50, 60 becomes 0, 0, 40, 40.
void CDirectRect::ResetOffset() { ::OffsetRect(this, -left, -top); }
void CDirectRect::Normalize() {
    if (left > right) { int t = left; left = right; right = t; }
    if (top > bottom) { int t = top; top = bottom; bottom = t; }
}

CDirectPoint::CDirectPoint() { x = y = 0; }
CDirectPoint::CDirectPoint(const POINT& src) { x = src.x; y = src.y; }
CDirectPoint::CDirectPoint(int _x, int _y) { x = _x; y = _y; }
// These macros keep the sign, which matters for negative coordinates, as on a monitor to the left
// of the primary one.
CDirectPoint::CDirectPoint(LPARAM lParam) { x = GET_X_LPARAM(lParam); y = GET_Y_LPARAM(lParam); }
void CDirectPoint::Offset(int dx, int dy) { x += dx; y += dy; }
void CDirectPoint::SetPoint(int _x, int _y) { x = _x; y = _y; }
bool CDirectPoint::operator!=(const POINT& pt) const { return x != pt.x || y != pt.y; }

CDirectSize::CDirectSize() { cx = cy = 0; }
CDirectSize::CDirectSize(const SIZE& src) { cx = src.cx; cy = src.cy; }
CDirectSize::CDirectSize(int _cx, int _cy) { cx = _cx; cy = _cy; }
CDirectSize::CDirectSize(const RECT& rc) { cx = rc.right - rc.left; cy = rc.bottom - rc.top; }

}  // namespace LumoraCore
