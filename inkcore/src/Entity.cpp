/*
 * Draws, hit-tests and partly erases the objects of a drawing page, and converts the two-point
 * ones to and from their exchange body. A figure is kept as a path in page coordinates and stroked
 * through a world matrix, with its erased region clipped out. Erasing leaves the path alone: each
 * real erase writes a new region into the next slot of a ring, so undo and redo only move the ring
 * index. Hits are tested against the same round-pen stroke that is drawn.
 */
#include "Entity.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include "WbEnv.h"
#include "WbRecords.h"

// ---- graphics on a device context -------------------------------------------

CWbGraphics::CWbGraphics(HDC hdc)
{
    if (!hdc)
    {
        // Region tests need some graphics; a memory DC of the screen will do.
        m_hMemDC = CreateCompatibleDC(nullptr);
        hdc = m_hMemDC;
    }
    DIBSECTION ds = {};
    HGDIOBJ hBitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    // GetObjectW fills a whole DIBSECTION only for a DIB section. A device-dependent bitmap
    // returns the smaller BITMAP size and takes the plain device-context branch.
    if (hBitmap && GetObjectW(hBitmap, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBitsPixel == 32 &&
        ds.dsBm.bmBits && ds.dsBmih.biCompression == BI_RGB)
    {
        // GDI batches its calls, so pending ones must reach the bits before GDI+ works on the same
        // memory.
        GdiFlush();
        const int w = ds.dsBm.bmWidth, h = ds.dsBm.bmHeight;
        const int stride = ds.dsBm.bmWidthBytes;
        // With 3 rows of 40 bytes, a bottom-up bitmap starts at byte 80 and steps by -40, so row 0
        // is the top row in both cases.
        BYTE* pBits = static_cast<BYTE*>(ds.dsBm.bmBits);
        // A bottom-up DIB starts with the last row.
        if (ds.dsBmih.biHeight > 0)
            m_pBitmap.reset(new Gdiplus::Bitmap(w, h, -stride, PixelFormat32bppPARGB, pBits + stride * (h - 1)));
        else
            m_pBitmap.reset(new Gdiplus::Bitmap(w, h, stride, PixelFormat32bppPARGB, pBits));
        m_pGraphics.reset(new Gdiplus::Graphics(m_pBitmap.get()));
    }
    else
        m_pGraphics.reset(new Gdiplus::Graphics(hdc));
}

void CWbGraphics::SetWorld(const CWbMatrix& matrix)
{
    m_pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Matrix m;
    matrix.ToGdiplus(m);
    m_pGraphics->SetTransform(&m);
}

// The graphics uses the bitmap or the memory DC, so it has to go first. Left to the member
// destructors, it would outlive the DC deleted here.
CWbGraphics::~CWbGraphics()
{
    m_pGraphics.reset();
    m_pBitmap.reset();
    if (m_hMemDC)
        DeleteDC(m_hMemDC);
}

// A round pen reaches half its width beyond the figure on every side; GDI+'s
// own pen bounds also count the miter limit, which round joins never reach.
Gdiplus::RectF WbBoundsWithPen(const Gdiplus::GraphicsPath& path, uint32_t dwWidth)
{
    Gdiplus::RectF rc(0, 0, 0, 0);
    if (path.GetPointCount() == 0)
        return rc;
    path.GetBounds(&rc);
    // A width of 5 adds 2.5 on each side. An empty path has returned before this, so it gets no
    // pen margin.
    const float d = dwWidth / 2.0f;
    rc.Inflate(d, d);
    return rc;
}

std::unique_ptr<Gdiplus::Region> WbEraserRegion(const EarseData& eraser)
{
    // One path of all squares, filled by winding, is their union in a single region
    // node; joining them one by one makes every later use of the region slower.
    std::vector<Gdiplus::RectF> vRects;
    vRects.reserve(eraser.vPoints.size());
    // The cast cuts the corner towards zero: a point at x = 10 with width 5 gives 7.5 and so 7,
    // while x = 1 gives -1.5 and so -1.
    for (const Gdiplus::PointF& p : eraser.vPoints)
        vRects.push_back(Gdiplus::RectF(float(static_cast<int>(p.X - eraser.nWidth / 2.0f)),
                                        float(static_cast<int>(p.Y - eraser.nHeight / 2.0f)), float(eraser.nWidth),
                                        float(eraser.nHeight)));
    if (vRects.empty())
    {
        // A new GDI+ region is infinite, so without MakeEmpty an eraser with no points would erase
        // the whole page.
        std::unique_ptr<Gdiplus::Region> pEmpty(new Gdiplus::Region());
        pEmpty->MakeEmpty();
        return pEmpty;
    }
    Gdiplus::GraphicsPath path(Gdiplus::FillModeWinding);
    path.AddRectangles(vRects.data(), static_cast<INT>(vRects.size()));
    return std::unique_ptr<Gdiplus::Region>(new Gdiplus::Region(&path));
}

// ---- CEntity -------------------------------------------------------------------

CEntity::CEntity() : m_strId(WbNewGuidText())
{
    Touch();
    // Only slot 0 exists at first; the others stay null until EraseStep reaches them, and a null
    // slot counts as nothing erased. The region must be emptied, since excluding an infinite one
    // would hide the figure.
    m_apRing[0] = new Gdiplus::Region();
    m_apRing[0]->MakeEmpty();
}

CEntity::~CEntity()
{
    for (Gdiplus::Region*& p : m_apRing)
    {
        delete p;
        p = nullptr;
    }
}

// One counter serves all entities, so two of them cannot hold the same stamp. Code that changes
// the path, pen or ring has to call this, or a kept layer would look current.
void CEntity::Touch()
{
    static std::atomic<uint64_t> s_qwStamps(0);
    m_qwDrawStamp = ++s_qwStamps;
}

// A COLORREF has red in its lowest byte and ARGB has blue there: 0x00332211 with alpha 0xFF
// becomes 0xFF112233.
uint32_t CEntity::ArgbFromColorref(uint32_t clr, uint8_t byAlpha)
{
    const uint32_t r = clr & 0xFF, g = (clr >> 8) & 0xFF, b = (clr >> 16) & 0xFF;
    return (uint32_t(byAlpha) << 24) | (r << 16) | (g << 8) | b;
}

void CEntity::TakeColorAndWidth(const CDrawArgMap& args)
{
    Touch();
    uint32_t dw = 0;
    if (args.GetInt(emArgWidth, dw))
        m_dwWidth = dw;
    if (args.GetInt(emArgColor, dw))
        m_dwColor = ArgbFromColorref(dw, 0xFF);
}

// Maps the canvas back into page coordinates and tests it for overlap with the bounds. Two
// opposite corners describe the view only while the matrix scales, moves or makes quarter turns. A
// matrix without an inverse makes the entity invisible, except when saving.
bool CEntity::IsVisible(const CWbMatrix& matrix, const TWbDrawEnv& env) const
{
    if (env.bSaving)
        return true;
    CWbMatrix inv = matrix;
    if (!inv.Invert())
        return false;
    const Gdiplus::PointF a = inv.Map(Gdiplus::PointF(0, 0));
    const Gdiplus::PointF b = inv.Map(Gdiplus::PointF(float(env.nCanvasWidth), float(env.nCanvasHeight)));
    Gdiplus::RectF v(a.X, a.Y, b.X - a.X, b.Y - a.Y);
    v = WbNormaliseRect(v);
    const Gdiplus::RectF bnd = GetBounds();
    return bnd.X + bnd.Width > v.X && bnd.Y + bnd.Height > v.Y && bnd.X < v.X + v.Width && bnd.Y < v.Y + v.Height;
}

int CEntity::Draw(HDC hdc, const CWbMatrix* pMatrix, const TWbDrawEnv& env)
{
    const CWbMatrix matrix = pMatrix ? *pMatrix : CWbMatrix();
    if (!hdc || !IsVisible(matrix, env))
        return 0;
    CWbGraphics g(hdc);
    g.SetWorld(matrix);
    return DrawWith(g, matrix, env);
}

// Expects a graphics whose world is already set to the same matrix; the matrix given here only
// serves the visibility test.
int CEntity::DrawWith(CWbGraphics& g, const CWbMatrix& matrix, const TWbDrawEnv& env)
{
    if (!IsVisible(matrix, env))
        return 0;
    // The live eraser track is cut out of the whole shape layer by the engine.
    g->ResetClip();
    // A page shares one graphics, so the previous figure's cut had to be reset before this one is
    // made. The slot is in page coordinates and follows the world transform.
    if (const Gdiplus::Region* pSlot = m_apRing[m_nRingIndex])
        g->SetClip(pSlot, Gdiplus::CombineModeExclude);
    Gdiplus::Pen pen(Gdiplus::Color(m_dwColor), static_cast<Gdiplus::REAL>(m_dwWidth));
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    g->DrawPath(&pen, &m_path);
    return 1;
}

// Without a matrix rc is left as it was, so the caller should give it a value beforehand.
void CEntity::GetEntityRect(const CWbMatrix* pMatrix, Gdiplus::RectF& rc) const
{
    if (!pMatrix)
    {
        WbTrace(L"[CEntity::GetEntityRect]:pMatrix=NULL\n");
        return;
    }
    const Gdiplus::RectF b = GetBounds();
    const Gdiplus::PointF tl = pMatrix->Map(Gdiplus::PointF(b.X, b.Y));
    const Gdiplus::PointF br = pMatrix->Map(Gdiplus::PointF(b.X + b.Width, b.Y + b.Height));
    rc = WbNormaliseRect(Gdiplus::RectF(tl.X, tl.Y, br.X - tl.X, br.Y - tl.Y));
}

// Gives the area the pen covers, not the inside of the figure: an eraser in the middle of a large
// ellipse does not hit it. Pictures and empty paths give an empty region.
std::unique_ptr<Gdiplus::Region> CEntity::OutlineRegion() const
{
    std::unique_ptr<Gdiplus::Region> pRegion(new Gdiplus::Region());
    pRegion->MakeEmpty();
    if (GetType() == emDcsWbImage || m_path.GetPointCount() == 0)
        return pRegion;
    // Widen changes the path in place, so it works on a copy. Width, caps and joins must match the
    // pen in DrawWith, or hits would differ from what is seen.
    std::unique_ptr<Gdiplus::GraphicsPath> pWide(m_path.Clone());
    Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), static_cast<Gdiplus::REAL>(m_dwWidth));
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    pWide->Widen(&pen, nullptr, 0.25f);
    pRegion.reset(new Gdiplus::Region(pWide.get()));
    return pRegion;
}

// A real erase moves the ring on even when this entity is not hit. Every figure of a page thus
// stays in step, and CEraseOperator can undo the erase by moving each of them one slot. A
// test-only call returns before anything changes.
int CEntity::EraseStep(const Gdiplus::Region* pErase, HDC hdc, int bTestOnly)
{
    CWbGraphics g(hdc);
    int bHit = 0;
    if (!m_bWhollyErased && pErase && !pErase->IsEmpty(g.Get()))
    {
        std::unique_ptr<Gdiplus::Region> pOutline = OutlineRegion();
        pOutline->Intersect(pErase);
        bHit = !pOutline->IsEmpty(g.Get());
    }
    if (bTestOnly)
        return bHit;
    Touch();
    const int nPrev = m_nRingIndex;
    // After slot 6 comes slot 0, so the oldest state is overwritten. The ring holds the present
    // state and at most six earlier ones.
    const int n = (m_nRingIndex + 1) % WB_ERASE_RING;
    m_nRingIndex = n;
    Gdiplus::Region* pNew = new Gdiplus::Region();
    pNew->MakeEmpty();
    if (m_apRing[nPrev])
        pNew->Union(m_apRing[nPrev]);
    delete m_apRing[n];
    m_apRing[n] = pNew;
    // Without a hit the new slot equals the previous one, so the wholly-erased flag still holds.
    if (bHit)
    {
        pNew->Union(pErase);
        RecomputeWhollyErased(hdc, pNew);
    }
    return bHit;
}

void CEntity::StepRing(int nDirection, HDC hdc)
{
    Touch();
    // Going back adds 6 instead of subtracting 1, which avoids a negative remainder: from slot 0
    // it gives 6 % 7 = 6. Zero counts as forward.
    m_nRingIndex = (m_nRingIndex + (nDirection < 0 ? WB_ERASE_RING - 1 : 1)) % WB_ERASE_RING;
    RecomputeWhollyErased(hdc, m_apRing[m_nRingIndex]);
}

void CEntity::RecomputeWhollyErased(HDC hdc, const Gdiplus::Region* pSlot)
{
    CWbGraphics g(hdc);
    if (!pSlot || pSlot->IsEmpty(g.Get()))
    {
        m_bWhollyErased = 0;
        return;
    }
    // The outline lies inside the slot when nothing of it is left outside.
    std::unique_ptr<Gdiplus::Region> pRest = OutlineRegion();
    pRest->Exclude(pSlot);
    m_bWhollyErased = pRest->IsEmpty(g.Get()) ? 1 : 0;
}

// ---- line, ellipse, rectangle ----------------------------------------------

Gdiplus::RectF CTwoPointEntity::SpannedRect() const
{
    // Dragging from (30,10) to (10,40) gives a raw width of -20, hence the normalising.
    return WbNormaliseRect(Gdiplus::RectF(m_ptStart.X, m_ptStart.Y, m_ptEnd.X - m_ptStart.X, m_ptEnd.Y - m_ptStart.Y));
}

void CTwoPointEntity::RebuildPath()
{
    Touch();
    // Reset also puts the fill mode back to alternate, so it has to be set again before the figure
    // is added.
    m_path.Reset();
    m_path.SetFillMode(Gdiplus::FillModeWinding);
    AddFigure(m_path);
}

void CTwoPointEntity::SetParams(const CDrawArgMap& args)
{
    TakeColorAndWidth(args);
    // Both points start equal, so the entity is not valid and its path stays empty until
    // UpdateParams moves the end.
    m_ptStart = m_ptEnd = args.PointOr0(emArgCurPoint);
}

void CTwoPointEntity::UpdateParams(const CDrawArgMap& args)
{
    m_ptEnd = args.PointOr0(emArgCurPoint);
    RebuildPath();
}

Gdiplus::RectF CTwoPointEntity::GetBounds() const
{
    // Built from the points and not from m_path, which is still empty between SetParams and the
    // first update.
    Gdiplus::GraphicsPath path(Gdiplus::FillModeWinding);
    AddFigure(path);
    return WbBoundsWithPen(path, m_dwWidth);
}

int CTwoPointEntity::FromSdk(const void* pBody)
{
    const TWbShapeBody* b = static_cast<const TWbShapeBody*>(pBody);
    m_strId = WbGetText(b->achEntityId, sizeof(b->achEntityId));
    m_bKeep = b->bKeep;
    m_ptStart = Gdiplus::PointF(float(b->x1), float(b->y1));
    m_ptEnd = Gdiplus::PointF(float(b->x2), float(b->y2));
    m_dwWidth = b->dwWidth;
    m_dwColor = b->dwColor;
    RebuildPath();
    return 1;
}

void CTwoPointEntity::ToSdk(void* pBody) const
{
    TWbShapeBody* b = static_cast<TWbShapeBody*>(pBody);
    WbPutText(b->achEntityId, DCS_ENTITY_ID_LEN, m_strId);
    b->bKeep = m_bKeep;
    // Rounds up to whole units: 10.2 becomes 11 and -3.7 becomes -3, so a figure read back may
    // have shifted slightly.
    b->x1 = static_cast<int32_t>(std::ceil(m_ptStart.X));
    b->y1 = static_cast<int32_t>(std::ceil(m_ptStart.Y));
    b->x2 = static_cast<int32_t>(std::ceil(m_ptEnd.X));
    b->y2 = static_cast<int32_t>(std::ceil(m_ptEnd.Y));
    b->dwWidth = m_dwWidth;
    b->dwColor = m_dwColor;
}

void CLine::AddFigure(Gdiplus::GraphicsPath& path) const
{
    path.AddLine(m_ptStart, m_ptEnd);
}

void CCircle::AddFigure(Gdiplus::GraphicsPath& path) const
{
    path.AddEllipse(SpannedRect());
}

void CRectangle::AddFigure(Gdiplus::GraphicsPath& path) const
{
    path.AddRectangle(SpannedRect());
}

// ---- factory -----------------------------------------------------------------

CEntity* CConcreteEntityFactory::CreateEntity(int nType)
{
    // The caller owns the new entity and must expect null for an unknown type.
    switch (nType)
    {
    case emDcsWbLine: return new CLine;
    case emDcsWbCircle: return new CCircle;
    case emDcsWbPencil: return new CEntityPen;
    case emDcsWbColorPen: return new CColorPen;
    case emDcsWbImage: return new CEntityImage;
    case emDcsWbRectangle: return new CRectangle;
    default: return nullptr;
    }
}
