/*
 * Builds freehand strokes and converts them to and from the TWbPenBody record. A stroke is kept
 * twice: as the point list, which ToSdk writes out, and as the GDI+ path, which gives the bounds.
 * SetParams adds only the first point; UpdateParams then extends both, and FromSdk rebuilds both
 * from a record. CColorPen reuses this with a fixed width of 16 and its own handling of alpha.
 */
#include "Entity.h"

#include <cmath>
#include "WbEnv.h"
#include "WbRecords.h"

void CEntityPen::AddPoint(Gdiplus::PointF pt)
{
    Touch();
    m_vPoints.push_back(pt);
}

void CEntityPen::SetParams(const CDrawArgMap& args)
{
    TakeColorAndWidth(args);
    AddPoint(args.PointOr0(emArgCurPoint));
}

void CEntityPen::UpdateParams(const CDrawArgMap& args)
{
    const Gdiplus::PointF prev = args.PointOr0(emArgPrevPoint);
    const Gdiplus::PointF cur = args.PointOr0(emArgCurPoint);
    // Once the stroke has two points, an update without movement adds nothing, so holding the
    // mouse still does not pile up points.
    if (prev.X != cur.X || prev.Y != cur.Y)
    {
        m_path.AddLine(prev, cur);
        AddPoint(cur);
    }
    else if (m_vPoints.size() == 1)
    {
        // A click without movement still leaves a dot.
        const Gdiplus::PointF q(cur.X + 1, cur.Y + 1);
        m_path.AddLine(cur, q);
        AddPoint(q);
    }
}

Gdiplus::RectF CEntityPen::GetBounds() const
{
    return WbBoundsWithPen(m_path, m_dwWidth);
}

int CEntityPen::FromSdk(const void* pBody)
{
    Touch();
    const TWbPenBody* b = static_cast<const TWbPenBody*>(pBody);
    m_strId = WbGetText(b->achEntityId, sizeof(b->achEntityId));
    m_bKeep = b->bKeep;
    if (GetType() == emDcsWbPencil)
        m_dwWidth = b->dwWidth;
    m_dwColor = b->dwColor;
    uint32_t n = b->dwPointNum;
    if (n > WB_MAX_POINTS)
    {
        // The record holds no more: the rest would be read from beyond it.
        WbTrace(L"[CEntityPen::FromSdk]: stroke %s claims %u points, reading %u\n",
                static_cast<const wchar_t*>(m_strId), n, WB_MAX_POINTS);
        n = WB_MAX_POINTS;
    }
    // An empty record still returns 1: id, keep flag and colour are taken over, but the old points
    // and path stay.
    if (n == 0)
        return 1;
    m_vPoints.clear();
    for (uint32_t i = 0; i < n; ++i)
        m_vPoints.push_back(Gdiplus::PointF(float(b->atPoints[i].x), float(b->atPoints[i].y)));
    // Reset also puts the fill mode back to alternate, so winding has to be set after it.
    m_path.Reset();
    m_path.SetFillMode(Gdiplus::FillModeWinding);
    if (n == 1)
        m_path.AddLine(m_vPoints[0], m_vPoints[0]);
    else
        m_path.AddLines(m_vPoints.data(), static_cast<INT>(n));
    return 1;
}

void CEntityPen::ToSdk(void* pBody) const
{
    TWbPenBody* b = static_cast<TWbPenBody*>(pBody);
    WbPutText(b->achEntityId, DCS_ENTITY_ID_LEN, m_strId);
    b->bKeep = m_bKeep;
    b->dwWidth = GetType() == emDcsWbColorPen ? 16 : m_dwWidth;
    b->dwColor = m_dwColor;
    const size_t n = m_vPoints.size() < WB_MAX_POINTS ? m_vPoints.size() : WB_MAX_POINTS;
    b->dwPointNum = static_cast<uint32_t>(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Rounds up, not to the nearest: 10.2 goes out as 11 and -0.5 as 0.
        b->atPoints[i].x = static_cast<int32_t>(std::ceil(m_vPoints[i].X));
        b->atPoints[i].y = static_cast<int32_t>(std::ceil(m_vPoints[i].Y));
    }
}

// ---- highlighter ---------------------------------------------------------------

// Without an opacity ever set (no tool sets one) the highlighter is half transparent.
CColorPen::CColorPen()
{
    m_dwWidth = 16;
    m_dwColor = 0x80000000;
}

void CColorPen::SetParams(const CDrawArgMap& args)
{
    m_dwWidth = 16;
    // Without an opacity argument the current alpha stays, 0x80 at first. Only the low eight bits
    // of the argument count, so 256 gives 0.
    uint32_t dwAlpha = m_dwColor >> 24, dw = 0;
    if (args.GetInt(emArgOpacity, dw))
        dwAlpha = dw & 0xFF;
    if (args.GetInt(emArgColor, dw))
        m_dwColor = ArgbFromColorref(dw, static_cast<uint8_t>(dwAlpha));
    else
        m_dwColor = (m_dwColor & 0x00FFFFFF) | (dwAlpha << 24);
    AddPoint(args.PointOr0(emArgCurPoint));
}

void CColorPen::UpdateParams(const CDrawArgMap& args)
{
    Gdiplus::PointF prev = args.PointOr0(emArgPrevPoint);
    const Gdiplus::PointF cur = args.PointOr0(emArgCurPoint);
    // Unlike the base pen, each still update draws a short diagonal, from (9, 9) to (10, 10) for a
    // pointer at (10, 10), and stores the point again.
    if (prev.X == cur.X && prev.Y == cur.Y)
        prev = Gdiplus::PointF(cur.X - 1, cur.Y - 1);
    m_path.AddLine(prev, cur);
    AddPoint(cur);
}

int CColorPen::FromSdk(const void* pBody)
{
    const int r = CEntityPen::FromSdk(pBody);
    m_dwWidth = 16;
    return r;
}

void CColorPen::ToSdk(void* pBody) const
{
    CEntityPen::ToSdk(pBody);
}
