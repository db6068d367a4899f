// The canvas: four 32-bit surfaces (frame, picture layer, shape layer,
// overlay), the paint modes, the tiled background, the rubber band, and each
// tab's view with its zoom, pan, fit and the view record kept in step with peers.
#include "ElectronicPenCore.h"

#include <cmath>
#include <cstring>
#include "IMtcWhiteBoard.h"
#include "ResourceHandle.h"
#include "WbEnv.h"

namespace
{
// The product resource library, held while this library is loaded.
CResourceHandle g_resource;

// Filled over the canvas while the document holds no tab, both by BackgroundOnlyPaint and by
// OnDraw, so the two give the same picture.
const COLORREF kEmptyDocument = RGB(40, 40, 40);
const int kBackgroundPicture = 2341;
// These index m_ahBitmaps, m_ahOldBitmaps and m_apBits, so their order must stay that of the apDC
// arrays in ReleaseSurfaces and ResetCanvas.
enum { kFrame = 0, kPictureLayer = 1, kShapeLayer = 2, kOverlay = 3 };

unsigned ClampZoom(float f)
{
    // Tested before the cast at the end, since converting a NaN or an infinity to an unsigned is
    // undefined.
    if (!std::isfinite(f) || f < 50)
        return 50;
    if (f > 300)
        return 300;
    return static_cast<unsigned>(std::ceil(f));
}
}  // namespace

// The result is a copy of the moment, so it has to be taken after m_bSaving is set, as SaveToImage
// does, for the entities to be told of the save.
TWbDrawEnv CElectronicPenCore::DrawEnv() const
{
    TWbDrawEnv env;
    env.bSaving = m_bSaving;
    env.nCanvasWidth = m_nCanvasWidth;
    env.nCanvasHeight = m_nCanvasHeight;
    return env;
}

// While an eraser drag is live its squares are cut out of the shape layer, so
// the erased track shows at once. The track's region grows by one square per
// point; it is rebuilt only when the points start again.
void CElectronicPenCore::CutEraserTrack()
{
    if (!m_bErasing || !m_hShapeDC)
        return;
    // m_nTrackPoints counts the points already merged into the region. More of them than the
    // vector holds means the vector was started again, so the old region no longer belongs to this
    // drag.
    if (m_nTrackPoints > m_eraser.vPoints.size() || !m_hEraseTrack)
    {
        if (m_hEraseTrack)
            DeleteObject(m_hEraseTrack);
        // CombineRgn needs a destination region that already exists, so the track starts as an
        // empty one.
        m_hEraseTrack = CreateRectRgn(0, 0, 0, 0);
        m_nTrackPoints = 0;
    }
    const CWbMatrix view = m_pCurTab ? m_pCurTab->matrix : CWbMatrix();
    for (; m_nTrackPoints < m_eraser.vPoints.size(); ++m_nTrackPoints)
    {
        const Gdiplus::PointF& p = m_eraser.vPoints[m_nTrackPoints];
        // The square is centred on the point and its corner cut to a whole number: X 100 with
        // width 25 gives 87.5, so it runs from 87 to 112 before the view is applied.
        const float l = float(static_cast<int>(p.X - m_eraser.nWidth / 2.0f));
        const float t = float(static_cast<int>(p.Y - m_eraser.nHeight / 2.0f));
        const Gdiplus::PointF a = view.Map(Gdiplus::PointF(l, t));
        const Gdiplus::PointF b = view.Map(Gdiplus::PointF(l + m_eraser.nWidth, t + m_eraser.nHeight));
        // The mapped corners may have changed sides, hence min and max. Rounding outwards takes in
        // pixels the square covers only in part.
        HRGN hSquare = CreateRectRgn(static_cast<int>(std::floor(std::min(a.X, b.X))),
                                     static_cast<int>(std::floor(std::min(a.Y, b.Y))),
                                     static_cast<int>(std::ceil(std::max(a.X, b.X))),
                                     static_cast<int>(std::ceil(std::max(a.Y, b.Y))));
        CombineRgn(m_hEraseTrack, m_hEraseTrack, hSquare, RGN_OR);
        // CombineRgn has copied the square into the track, so it is freed at once; otherwise each
        // point would leak a GDI handle.
        DeleteObject(hSquare);
    }
    GdiFlush();
    // Black through GDI leaves alpha 0: transparent.
    FillRgn(m_hShapeDC, m_hEraseTrack, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    GdiFlush();
    // The layer now has holes that no key describes. ShapeLayerKey never yields 0, so the next
    // DrawShapeLayer draws the strokes afresh.
    m_qwShapeKey = 0;
}

namespace
{
// One multiply a value: the key is walked over every stroke at every paint.
uint64_t Mix(uint64_t h, uint64_t v)
{
    // The multiplication between values makes their order count, so the same strokes stacked
    // differently give a different key. The shift brings high bits down, which a multiplication
    // alone never does.
    h = (h ^ v) * 1099511628211ull;
    return h ^ (h >> 29);
}
}  // namespace

// Condenses what the shape layer depends on into one number: the view, the canvas size, the saving
// flag and the draw stamp of each entity that is no picture, in list order. pWithoutLast, when
// given, receives the key of the same page without its last entity, which lets OnDraw tell whether
// one more stroke may simply be drawn on top.
uint64_t CElectronicPenCore::ShapeLayerKey(const SubPage* pPage, uint64_t* pWithoutLast) const
{
    uint64_t h = 14695981039346656037ull;
    const CWbMatrix view = m_pCurTab ? m_pCurTab->matrix : CWbMatrix();
    const float af[6] = {view.m11, view.m12, view.m21, view.m22, view.dx, view.dy};
    for (float f : af)
    {
        uint32_t u = 0;
        // The bits are copied, not the value converted: a conversion to an integer would drop the
        // fraction and miss small pans.
        memcpy(&u, &f, sizeof(u));
        h = Mix(h, u);
    }
    // Both sides share one value, so 1920 x 1080 and 1080 x 1920 differ. The cast comes first
    // because a 32-bit value cannot be shifted by 32.
    h = Mix(h, (uint64_t(m_nCanvasWidth) << 32) | m_nCanvasHeight);
    h = Mix(h, uint64_t(m_bSaving ? 1 : 0));
    uint64_t hBefore = h;
    if (pPage)
        for (const CEntity* p : pPage->lstEntity)
        {
            // Taken before the entity is mixed in: for strokes A, B and C it ends as the key of A
            // and B. On an empty page it equals the full key.
            hBefore = h;
            // Pictures lie on their own layer, so a moved picture leaves the key, and with it the
            // drawn strokes, as they are.
            if (p->GetType() != emDcsWbImage)
                h = Mix(h, p->GetDrawStamp());
        }
    if (pWithoutLast)
        *pWithoutLast = hBefore | 1;
    // The lowest bit is set here and in pWithoutLast, which keeps 0 free to mean that the layer
    // holds nothing usable.
    return h | 1;
}

// The strokes of a page cost far more to draw than the layers to compose, so
// the shape layer is kept while nothing it shows has changed.
void CElectronicPenCore::DrawShapeLayer(SubPage* pPage)
{
    const uint64_t qwKey = ShapeLayerKey(pPage, nullptr);
    if (qwKey != m_qwShapeKey || !m_hShapeDC)
    {
        ClearLayer(kShapeLayer);
        m_document.DrawPage(m_hShapeDC, 0, m_strCurTabId, m_pCurTab->dwCurPage, DrawEnv());
        m_qwShapeKey = m_hShapeDC ? qwKey : 0;
    }
    // Comes after the redraw, which would otherwise bring the erased strokes back. During an
    // eraser drag this also zeroes the key, so each such paint redraws the strokes first.
    CutEraserTrack();
}

// Copies the PNG resource into a stream, loads it and prepares it for blending. If the resource,
// the memory or the stream cannot be had, no picture is loaded and DrawTiles falls back to white.
void CElectronicPenCore::LoadBackground()
{
    HMODULE hRes = g_resource.m_hResource;
    HRSRC hInfo = hRes ? FindResourceW(hRes, MAKEINTRESOURCEW(kBackgroundPicture), L"PNG") : nullptr;
    HGLOBAL hData = hInfo ? LoadResource(hRes, hInfo) : nullptr;
    const DWORD cb = hInfo ? SizeofResource(hRes, hInfo) : 0;
    const void* pData = hData ? LockResource(hData) : nullptr;
    if (!pData || !cb)
        return;
    // CreateStreamOnHGlobal wants a movable block from GlobalAlloc, which resource memory is not,
    // so the bytes are copied.
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, cb);
    if (!hCopy)
        return;
    memcpy(GlobalLock(hCopy), pData, cb);
    GlobalUnlock(hCopy);
    IStream* pStream = nullptr;
    // TRUE hands hCopy to the stream, which frees it at its last Release. Only when no stream was
    // made is it freed here.
    if (FAILED(CreateStreamOnHGlobal(hCopy, TRUE, &pStream)))
    {
        GlobalFree(hCopy);
        return;
    }
    const HRESULT hr = m_imgBackground.Load(pStream);
    pStream->Release();
    if (FAILED(hr) || m_imgBackground.IsNull() || m_imgBackground.GetBPP() != 32)
        return;
    // AlphaBlend wants premultiplied colours.
    for (int y = 0; y < m_imgBackground.GetHeight(); ++y)
        for (int x = 0; x < m_imgBackground.GetWidth(); ++x)
        {
            BYTE* p = static_cast<BYTE*>(m_imgBackground.GetPixelAddress(x, y));
            // Bytes 0 to 2 are colours and byte 3 is alpha: colour 200 at alpha 128 becomes 25600
            // / 255 = 100. At alpha 255 the colour stays, at 0 it becomes 0.
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<BYTE>(p[i] * p[3] / 255);
        }
}

// Frees the four surfaces and the eraser region. Empty slots are skipped, so it may run before any
// surface exists or twice in a row.
void CElectronicPenCore::ReleaseSurfaces()
{
    // New bitmaps hold no strokes. With the old key kept, a canvas reset to the same size would
    // match it and the strokes would stay undrawn.
    m_qwShapeKey = 0;
    if (m_hEraseTrack)
        DeleteObject(m_hEraseTrack);
    m_hEraseTrack = nullptr;
    m_nTrackPoints = 0;
    HDC* apDC[4] = {&m_hFrameDC, &m_hPictureDC, &m_hShapeDC, &m_hOverlayDC};
    for (int i = 0; i < 4; ++i)
    {
        if (*apDC[i])
        {
            // A bitmap cannot be deleted while it is selected into a DC, so the DC gets its first
            // bitmap back before both go.
            SelectObject(*apDC[i], m_ahOldBitmaps[i]);
            DeleteDC(*apDC[i]);
            *apDC[i] = nullptr;
        }
        if (m_ahBitmaps[i])
            DeleteObject(m_ahBitmaps[i]);
        m_ahBitmaps[i] = nullptr;
        // The bits belong to the section just deleted; the null makes ClearLayer return instead of
        // writing to them.
        m_apBits[i] = nullptr;
    }
}

// Takes the new size, replaces all four surfaces and paints. A width or height of 0 leaves the
// engine without surfaces, and OnDraw then skips composing. A null hdc is borrowed from the canvas
// window and returned at the end.
int CElectronicPenCore::ResetCanvas(HDC hdc, unsigned nWidth, unsigned nHeight)
{
    HDC hTaken = nullptr;
    if (!hdc && m_hCanvasWnd)
        hdc = hTaken = GetDC(m_hCanvasWnd);
    m_nCanvasWidth = nWidth;
    m_nCanvasHeight = nHeight;
    // Must run before the loop below, which overwrites the DC, bitmap and bits slots.
    ReleaseSurfaces();
    HDC* apDC[4] = {&m_hFrameDC, &m_hPictureDC, &m_hShapeDC, &m_hOverlayDC};
    for (int i = 0; i < 4 && nWidth && nHeight; ++i)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = static_cast<LONG>(nWidth);
        bi.bmiHeader.biHeight = static_cast<LONG>(nHeight);
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        // Rows of 4-byte pixels need no padding: 1920 x 1080 takes 8,294,400 bytes.
        bi.bmiHeader.biSizeImage = nWidth * nHeight * 4;
        *apDC[i] = CreateCompatibleDC(hdc);
        m_ahBitmaps[i] = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &m_apBits[i], nullptr, 0);
        if (*apDC[i] && m_ahBitmaps[i])
            m_ahOldBitmaps[i] = SelectObject(*apDC[i], m_ahBitmaps[i]);
    }
    if (m_bSynFinished)
        OnDraw(hdc, emDrawAll);
    else
        BackgroundOnlyPaint(hdc);
    if (hTaken)
        ReleaseDC(m_hCanvasWnd, hTaken);
    return 1;
}

// Zero bytes are black with alpha 0, so a cleared layer lets everything below it through when
// OnDraw blends it.
void CElectronicPenCore::ClearLayer(int nLayer)
{
    if (!m_apBits[nLayer])
        return;
    // GDI may still hold batched drawing for this bitmap; unflushed, it could land after the
    // memset.
    GdiFlush();
    memset(m_apBits[nLayer], 0, size_t(m_nCanvasWidth) * m_nCanvasHeight * 4);
}

// Lays the paper from the top left corner over w by h. Nothing is kept between calls, so the same
// tiles serve the frame, the window and a saved picture.
void CElectronicPenCore::DrawTiles(HDC hdc, int w, int h) const
{
    if (!hdc)
        return;
    if (m_imgBackground.IsNull())
    {
        // Without the paper picture the layers go over plain white, never over the last frame.
        RECT rc = {0, 0, w, h};
        FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    const int pw = m_imgBackground.GetWidth(), ph = m_imgBackground.GetHeight();
    if (pw <= 0 || ph <= 0)
        return;
    // Rounded up so that the last tile covers the rest: a width of 1000 with tiles of 256 gives
    // 1255 / 256 = 4 columns.
    const int nCols = (w + pw - 1) / pw, nRows = (h + ph - 1) / ph;
    // Cells outside the clip would draw nothing: one more stroke clips to its own rectangle.
    RECT rcClip = {0, 0, w, h};
    if (GetClipBox(hdc, &rcClip) == NULLREGION)
        return;
    for (int c = 0; c < nCols; ++c)
        for (int r = 0; r < nRows; ++r)
        {
            const RECT rcCell = {c * pw, r * ph, (c + 1) * pw, (r + 1) * ph};
            RECT rcMeet;
            if (IntersectRect(&rcMeet, &rcCell, &rcClip))
                m_imgBackground.Draw(hdc, c * pw, r * ph, pw, ph);
        }
}

// Paints straight to the window, past the frame surface, while OnDraw may not yet show the page's
// contents.
void CElectronicPenCore::BackgroundOnlyPaint(HDC hdc)
{
    HDC hTaken = nullptr;
    if (!hdc && m_hCanvasWnd)
        hdc = hTaken = GetDC(m_hCanvasWnd);
    // Posted rather than sent, so painting never waits for that window's handler.
    if (m_hWhiteBoardWnd)
        PostMessageW(m_hWhiteBoardWnd, WM_WB_STATE_CHANGED, 0, 0);
    if (hdc)
    {
        if (m_document.TabCount())
            DrawTiles(hdc, m_nCanvasWidth, m_nCanvasHeight);
        else
        {
            HBRUSH hBrush = CreateSolidBrush(kEmptyDocument);
            RECT rc = {0, 0, static_cast<LONG>(m_nCanvasWidth), static_cast<LONG>(m_nCanvasHeight)};
            FillRect(hdc, &rc, hBrush);
            DeleteObject(hBrush);
        }
    }
    // Only a DC taken here is released; one passed in stays the caller's.
    if (hTaken)
        ReleaseDC(m_hCanvasWnd, hTaken);
}

// nMode decides which layer is redrawn first; then the frame is put together from the paper, the
// pictures, the strokes and the tracker, in that order, and copied out. The window thus receives
// only finished frames. A null hdc means the canvas window, and a mode outside the range paints
// nothing.
int CElectronicPenCore::OnDraw(HDC hdc, int nMode)
{
    if (!m_bSynFinished)
    {
        BackgroundOnlyPaint(hdc);
        return 1;
    }
    if (nMode < emDrawAll || nMode > emDrawTopPicture)
        return 1;
    HDC hTaken = nullptr;
    if (!hdc && m_hCanvasWnd)
        hdc = hTaken = GetDC(m_hCanvasWnd);
    if (m_hWhiteBoardWnd)
        PostMessageW(m_hWhiteBoardWnd, WM_WB_STATE_CHANGED, 0, 0);
    const int w = static_cast<int>(m_nCanvasWidth), h = static_cast<int>(m_nCanvasHeight);
    RECT blit = {0, 0, w, h};
    if (m_hFrameDC)
    {
        if (!m_document.TabCount())
        {
            HBRUSH hBrush = CreateSolidBrush(kEmptyDocument);
            RECT rc = {0, 0, w, h};
            FillRect(m_hFrameDC, &rc, hBrush);
            DeleteObject(hBrush);
        }
        else
        {
            // One more stroke changes only its own rectangle: the paper, the layers
            // and the copy to the window are redone there alone.
            RECT rcDirty = {0, 0, w, h};
            SubPage* pDirtyPage = CurrentSubPage();
            // The short way needs a stroke at the end of the list. With the tracker shown, or a
            // picture last, the whole canvas is redone.
            if (nMode == emDrawLastEntity && pDirtyPage && !pDirtyPage->lstEntity.empty() && !m_bTrackerShown &&
                pDirtyPage->lstEntity.back()->GetType() != emDcsWbImage)
            {
                const CWbMatrix view = m_pCurTab->matrix;
                Gdiplus::RectF rc(0, 0, 0, 0);
                pDirtyPage->lstEntity.back()->GetEntityRect(&view, rc);
                // The entity's rectangle is widened on each side for the pen: width 3 gives 10, so
                // a stroke from X 50 to 70 dirties 40 to 81. The extra 1 makes up for the cut
                // fraction and the excluded right edge.
                const float fPen = float(pDirtyPage->lstEntity.back()->GetWidth()) * 2 + 4;
                RECT r = {static_cast<LONG>(rc.X - fPen), static_cast<LONG>(rc.Y - fPen),
                          static_cast<LONG>(rc.X + rc.Width + fPen) + 1, static_cast<LONG>(rc.Y + rc.Height + fPen) + 1};
                // A stroke wholly outside the canvas leaves nothing to copy, yet the switch below
                // still draws it and keeps the layer's key in step.
                if (!IntersectRect(&rcDirty, &r, &rcDirty))
                    SetRectEmpty(&rcDirty);
            }
            const int dx = rcDirty.left, dy = rcDirty.top, dw = rcDirty.right - rcDirty.left,
                      dh = rcDirty.bottom - rcDirty.top;
            blit = rcDirty;
            // The clip set next would otherwise stay on the frame DC and cut later paints;
            // RestoreDC takes it off.
            const int nSaved = SaveDC(m_hFrameDC);
            IntersectClipRect(m_hFrameDC, dx, dy, dx + dw, dy + dh);
            // Without a current sub-page the tiles alone, never the previous page.
            DrawTiles(m_hFrameDC, w, h);
            if (SubPage* pPage = CurrentSubPage())
            {
                const uint32_t dwPage = m_pCurTab->dwCurPage;
                const TWbDrawEnv env = DrawEnv();
                switch (nMode)
                {
                case emDrawAll:
                    ClearLayer(kPictureLayer);
                    m_document.DrawPage(m_hPictureDC, 1, m_strCurTabId, dwPage, env);
                    DrawShapeLayer(pPage);
                    break;
                case emDrawShapes:
                    DrawShapeLayer(pPage);
                    break;
                case emDrawPictures:
                    ClearLayer(kPictureLayer);
                    m_document.DrawPage(m_hPictureDC, 1, m_strCurTabId, dwPage, env);
                    break;
                case emDrawLastEntity:
                    if (!pPage->lstEntity.empty() && pPage->lstEntity.back()->GetType() != emDcsWbImage)
                    {
                        // Drawn over a layer that held all before it, the layer holds the page.
                        uint64_t qwBefore = 0;
                        const uint64_t qwKey = ShapeLayerKey(pPage, &qwBefore);
                        const CWbMatrix view = m_pCurTab->matrix;
                        pPage->lstEntity.back()->Draw(m_hShapeDC, &view, env);
                        // Example: the layer holds A and B and C has arrived. If the stored key is
                        // that of A and B, it becomes the key of all three and the next full paint
                        // reuses the layer; if not, 0 forces a redraw.
                        m_qwShapeKey = m_qwShapeKey == qwBefore ? qwKey : 0;
                    }
                    break;
                case emDrawTopPicture:
                {
                    // Pictures stand before the strokes in the list, so the entity before the
                    // first stroke is the topmost picture; begin means there is none.
                    auto it = WbFirstNonImage(pPage->lstEntity);
                    if (it != pPage->lstEntity.begin())
                    {
                        CEntityImage* pTop = static_cast<CEntityImage*>(*std::prev(it));
                        const CWbMatrix own = pTop->m_matrix;
                        // The layer is not cleared, so this mode suits a picture newly put on top,
                        // as InsertImageFromFile does, not one that has moved.
                        pTop->Draw(m_hPictureDC, &own, env);
                    }
                    break;
                }
                default:
                    break;
                }
                GdiFlush();
                // The constant alpha of 255 leaves the pixels' own alpha in charge, and
                // AC_SRC_ALPHA expects premultiplied colours.
                const BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                if (dw > 0 && dh > 0)
                {
                    AlphaBlend(m_hFrameDC, dx, dy, dw, dh, m_hPictureDC, dx, dy, dw, dh, bf);
                    AlphaBlend(m_hFrameDC, dx, dy, dw, dh, m_hShapeDC, dx, dy, dw, dh, bf);
                }
                // Drawn on the frame and on no layer, so the next composed frame drops it by
                // itself.
                if (m_bTrackerShown)
                    m_tracker.Draw(m_hFrameDC);
            }
            RestoreDC(m_hFrameDC, nSaved);
        }
        GdiFlush();
        if (hdc && blit.right > blit.left && blit.bottom > blit.top)
            BitBlt(hdc, blit.left, blit.top, blit.right - blit.left, blit.bottom - blit.top, m_hFrameDC, blit.left,
                   blit.top, SRCCOPY);
    }
    if (hTaken)
        ReleaseDC(m_hCanvasWnd, hTaken);
    return 1;
}

// Draws the dashed rectangle on a copy of the frame. The frame stays untouched, so each call wipes
// the previous rectangle, and a call with no drag under way restores the plain view.
void CElectronicPenCore::RubberBand()
{
    if (!CurrentSubPage() || !m_hOverlayDC || !m_hFrameDC)
        return;
    BitBlt(m_hOverlayDC, 0, 0, m_nCanvasWidth, m_nCanvasHeight, m_hFrameDC, 0, 0, SRCCOPY);
    if ((m_eEarseMode == emEarseRect && m_bErasing) || m_bSelecting)
    {
        // A drag up or left has negative sizes: from X 200 to 150 the width is -50.
        const Gdiplus::RectF rc = WbNormaliseRect(
            Gdiplus::RectF(m_ptStart.X, m_ptStart.Y, m_ptCur.X - m_ptStart.X, m_ptCur.Y - m_ptStart.Y));
        CWbGraphics g(m_hOverlayDC);
        Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 1.0f);
        pen.SetDashStyle(Gdiplus::DashStyleDash);
        g->DrawRectangle(&pen, rc);
    }
    if (m_hCanvasWnd)
        if (HDC hdc = GetDC(m_hCanvasWnd))
        {
            GdiFlush();
            BitBlt(hdc, 0, 0, m_nCanvasWidth, m_nCanvasHeight, m_hOverlayDC, 0, 0, SRCCOPY);
            ReleaseDC(m_hCanvasWnd, hdc);
        }
}

// Unites the rectangles of all entities in canvas coordinates, pictures through their own matrix
// and strokes through the tab's. An unknown page or an empty one gives an empty rectangle.
Gdiplus::RectF CElectronicPenCore::PageBounds(const CUIString& strTab, uint32_t dwPage) const
{
    Gdiplus::RectF result(0, 0, 0, 0);
    const SubPage* pPage = m_document.GetSubPage(strTab, dwPage);
    const TabInfo* pTab = m_document.FindTab(strTab);
    if (!pPage || !pTab)
        return result;
    for (const CEntity* p : pPage->lstEntity)
    {
        const CWbMatrix m =
            p->GetType() == emDcsWbImage ? static_cast<const CEntityImage*>(p)->m_matrix : pTab->matrix;
        Gdiplus::RectF b(0, 0, 0, 0);
        p->GetEntityRect(&m, b);
        // The first rectangle is taken over as it is; a union with 0, 0, 0, 0 would stretch the
        // bounds to the canvas corner.
        if (WbRectIsEmpty(result))
            result = b;
        else
            Gdiplus::RectF::Union(result, result, b);
    }
    return result;
}

// Zooms about the middle of the canvas: the middle goes to the origin, is scaled by new over old
// zoom and goes back. From 100 to 150 on a canvas 800 wide, X 500 moves to (500 - 400) * 1.5 + 400
// = 550.
int CElectronicPenCore::DoZoomChange(unsigned nPercent)
{
    if (!m_pCurTab)
        return 0;
    const unsigned nZoom = ClampZoom(static_cast<float>(nPercent));
    const CWbMatrix old = m_pCurTab->matrix;
    // A stored zoom of 0 counts as 100, so the division is defined.
    const float f = float(nZoom) / float(m_pCurTab->dwZoom ? m_pCurTab->dwZoom : 100);
    const float cx = m_nCanvasWidth / 2.0f, cy = m_nCanvasHeight / 2.0f;
    m_pCurTab->matrix.Translate(-cx, -cy);
    m_pCurTab->matrix.Scale(f, f);
    m_pCurTab->matrix.Translate(cx, cy);
    m_pCurTab->dwZoom = nZoom;
    ViewChange(m_strCurTabId, m_pCurTab->dwCurPage, old, m_pCurTab->matrix);
    OnDraw(nullptr, emDrawAll);
    SendView();
    return 1;
}

// Neither paints nor tells the peers; the caller follows with OnDraw and SendView, as
// ShowThumbnail does.
void CElectronicPenCore::Pan(float dx, float dy)
{
    if (!m_pCurTab)
        return;
    const CWbMatrix old = m_pCurTab->matrix;
    m_pCurTab->matrix.Translate(dx, dy);
    ViewChange(m_strCurTabId, m_pCurTab->dwCurPage, old, m_pCurTab->matrix);
}

// Centres the page's contents and then zooms out if they are too large; it does not zoom in on
// small contents. The bounds are read once, as a pan changes their place but not their size.
void CElectronicPenCore::ShowThumbnail()
{
    if (!m_pCurTab)
        return;
    const Gdiplus::RectF b = PageBounds(m_strCurTabId, m_pCurTab->dwCurPage);
    if (WbRectIsEmpty(b))
        return;
    const float w = float(m_nCanvasWidth), h = float(m_nCanvasHeight);
    // Example: contents at X 300, 200 wide, on a canvas of 1000 move by 500 - 300 - 100 = 100,
    // which brings their middle from 400 to 500.
    Pan(w / 2 - b.X - b.Width / 2, h / 2 - b.Y - b.Height / 2);
    if (w < b.Width || h < b.Height)
    {
        const float z = float(m_pCurTab->dwZoom);
        // Held to the zoom range: a zoom of 0 would be divided by at the next step.
        const unsigned nZoom = ClampZoom(std::min(z * w / b.Width, z * h / b.Height));
        const CWbMatrix old = m_pCurTab->matrix;
        const float f = float(nZoom) / (z > 0 ? z : 100);
        m_pCurTab->matrix.Translate(-w / 2, -h / 2);
        m_pCurTab->matrix.Scale(f, f);
        m_pCurTab->matrix.Translate(w / 2, h / 2);
        m_pCurTab->dwZoom = nZoom;
        ViewChange(m_strCurTabId, m_pCurTab->dwCurPage, old, m_pCurTab->matrix);
    }
    OnDraw(nullptr, emDrawAll);
    SendView();
}

// Takes over a view from a record without sending one itself, so views are not echoed between
// peers. The selection is dropped first, even if the record is then refused.
void CElectronicPenCore::ApplyViewRecord(const void* pRecord)
{
    ResetEntityTracker();
    if (!pRecord)
        return;
    const TWbViewBody& r = *static_cast<const TWbViewBody*>(pRecord);
    const CUIString strTab = WbGetText(r.tPage.achTabId, sizeof(r.tPage.achTabId));
    TabInfo* pTab = m_document.FindTab(strTab);
    if (!pTab)
        return;
    CWbMatrix m;
    if (!WbGetMatrix(r.aachMatrix, m))
    {
        WbTrace(L"[CElectronicPenCore::ApplyViewRecord]: view of %s refused, its matrix is no usable number set\n",
                static_cast<const wchar_t*>(strTab));
        return;
    }
    const CWbMatrix old = pTab->matrix;
    pTab->matrix = m;
    // The zoom is read from the horizontal scale, 1.5 giving 150. Only the stored percentage is
    // clamped; the matrix stays as received.
    pTab->dwZoom = ClampZoom(m.m11 * 100);
    if (r.tPage.dwPageId < pTab->vPages.size())
        ViewChange(strTab, r.tPage.dwPageId, old, m);
    if (IsCurrent(strTab, r.tPage.dwPageId))
        OnDraw(nullptr, emDrawAll);
}

CWbMatrix CElectronicPenCore::GetTransformMatrix(const CUIString& strTab) const
{
    const TabInfo* p = m_document.FindTab(strTab);
    return p ? p->matrix : CWbMatrix();
}

// Maps the canvas corners back through the view, which tells what part of the page is visible: at
// scale 2 without offset, 800 x 600 gives 400 x 300. The caller's matrix is inverted in place, so
// pass a copy if it is still needed. Null or a matrix without an inverse gives an empty rectangle.
Gdiplus::RectF CElectronicPenCore::GetCanvasRect(CWbMatrix* pMatrix) const
{
    if (!pMatrix || !pMatrix->Invert())
        return Gdiplus::RectF(0, 0, 0, 0);
    const Gdiplus::PointF a = pMatrix->Map(Gdiplus::PointF(0, 0));
    const Gdiplus::PointF b = pMatrix->Map(Gdiplus::PointF(float(m_nCanvasWidth), float(m_nCanvasHeight)));
    return WbNormaliseRect(Gdiplus::RectF(a.X, a.Y, b.X - a.X, b.Y - a.Y));
}
