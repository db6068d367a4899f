/*
 * Draws the marks with plain GDI calls, each Draw using the caller's pen and putting back the
 * other objects it selects. The text box and the text marks get their font from the same function,
 * and finished arrows and the drag preview share ArrowWings and FillHead.
 */
#include "Shape.h"

#include <cmath>

#include "SnapText.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const double kWingAngle = 0.3490658503988659;

void FillHead(HDC hdc, const POINT (&pts)[3], bool bOutline)
{
    if (bOutline)
        Polygon(hdc, pts, 3);
    HRGN hRgn = CreatePolygonRgn(pts, 3, ALTERNATE);
    HBRUSH hBrush = CreateSolidBrush(kRed);
    if (hRgn && hBrush)
        FillRgn(hdc, hRgn, hBrush);
    if (hBrush)
        DeleteObject(hBrush);
    if (hRgn)
        DeleteObject(hRgn);
}

} // namespace

void CRectangle::Draw(HDC hdc) const
{
    // The null brush keeps the picture inside the shape visible; a solid brush in the DC would
    // cover it.
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, m_ptStart.x, m_ptStart.y, m_ptEnd.x, m_ptEnd.y);
    SelectObject(hdc, hOld);
}

void CEllipse::Draw(HDC hdc) const
{
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Ellipse(hdc, m_ptStart.x, m_ptStart.y, m_ptEnd.x, m_ptEnd.y);
    SelectObject(hdc, hOld);
}

void ArrowWings(POINT s, POINT e, POINT* pPlus, POINT* pMinus)
{
    // The angle points from the tip back to the start, and the wings lie a fixed turn to either
    // side. For s (0,0) and e (100,0) theta is pi, and the casts drop the fractions: the wings are
    // (86,-5) and (86,5).
    const double theta = atan2(static_cast<double>(s.y - e.y), static_cast<double>(s.x - e.x));
    pPlus->x = e.x - static_cast<LONG>(cos(theta + kWingAngle) * -15);
    pPlus->y = e.y - static_cast<LONG>(sin(theta + kWingAngle) * -15);
    pMinus->x = e.x - static_cast<LONG>(cos(theta - kWingAngle) * -15);
    pMinus->y = e.y - static_cast<LONG>(sin(theta - kWingAngle) * -15);
}

void CLine::Draw(HDC hdc) const
{
    MoveToEx(hdc, m_ptStart.x, m_ptStart.y, nullptr);
    LineTo(hdc, m_ptEnd.x, m_ptEnd.y);
    POINT pts[3] = {m_ptEnd};
    ArrowWings(m_ptStart, m_ptEnd, &pts[1], &pts[2]);
    FillHead(hdc, pts, true);
}

void DrawPreviewArrow(HDC hdc, POINT s, POINT e)
{
    if (s.x == e.x && s.y == e.y)
        return;
    POINT pts[3] = {e};
    ArrowWings(s, e, &pts[1], &pts[2]);
    MoveToEx(hdc, s.x, s.y, nullptr);
    // The shaft ends midway between the wings, at (86,0) for an arrow from (0,0) to (100,0), so a
    // wide pen does not show past the tip.
    LineTo(hdc, (pts[1].x + pts[2].x) / 2, (pts[1].y + pts[2].y) / 2);
    FillHead(hdc, pts, false);
}

CCurve::CCurve(const std::vector<POINT>& points)
    : CShape(points.empty() ? POINT{} : points.front(), points.empty() ? POINT{} : points.back()), m_points(points)
{
}

void CCurve::Draw(HDC hdc) const
{
    if (m_points.empty())
        return;
    MoveToEx(hdc, m_points.front().x, m_points.front().y, nullptr);
    for (const POINT& pt : m_points)
        LineTo(hdc, pt.x, pt.y);
}

HFONT CreateCatchTextFont()
{
    const int nHeight = _wcsicmp(SnapLanguage().c_str(), L"japanese") == 0 ? 12 : 14;
    // The caller owns the font and has to delete it. A positive height means the full cell height.
    return CreateFontW(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"宋体");
}

CEditText::CEditText(const RECT& rc, const std::wstring& strText)
    : CShape({rc.left, rc.top}, {rc.right, rc.bottom}), m_rc(rc), m_strText(strText), m_hFont(CreateCatchTextFont())
{
}

CEditText::~CEditText()
{
    if (m_hFont)
        DeleteObject(m_hFont);
}

void CEditText::Draw(HDC hdc) const
{
    const int nOldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF clrOld = SetTextColor(hdc, kRed);
    HGDIOBJ hOldFont = m_hFont ? SelectObject(hdc, m_hFont) : nullptr;
    RECT rc = m_rc;
    // The text wraps at the box width and is clipped to the box; DT_NOPREFIX lets an ampersand
    // appear as typed.
    DrawTextW(hdc, m_strText.c_str(), -1, &rc, DT_WORDBREAK | DT_NOPREFIX);
    if (hOldFont)
        SelectObject(hdc, hOldFont);
    SetTextColor(hdc, clrOld);
    SetBkMode(hdc, nOldMode);
}
