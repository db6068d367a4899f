// Pointer input per tool, the two erases, clear-screen, undo and redo, and
// the apply of an element that arrived from the conference.
#include "ElectronicPenCore.h"

#include <cmath>
#include "IMtcWhiteBoard.h"
#include "WbEnv.h"

namespace
{
// Turns a pointer drag into drawing, erasing, panning or selecting, and applies erases, clears,
// undo steps and received elements to document pages. ReadyDraw opens a drag, MouseMoveDrawing
// advances it and FinishDraw closes it; m_bDrawing makes the last two do nothing outside a drag,
// and m_eFunctionMode picks the tool at every step. Page coordinates travel in m_args, window
// coordinates in m_ptStart, m_ptPrev and m_ptCur. In the erases and the clear, a nonzero bSend
// reports the action to the conference module, while zero records it for undo.
const float kEps = 1.1920929e-7f;

// Holds the critical section for one scope, so the early returns in EraseRect and RegionErase
// release it too. It keeps only a reference, so the section must outlive the guard.
class CEraseLock
{
public:
    explicit CEraseLock(CUICriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~CEraseLock() { m_cs.Unlock(); }

private:
    CUICriticalSection& m_cs;
};
}  // namespace

// Maps a window point to the page through the inverse of the tab's view. With a view that scales
// by 2 and then moves by (10, 20), window point (110, 220) becomes page point (50, 100). Without a
// tab the view is the identity and the point comes back unchanged.
Gdiplus::PointF CElectronicPenCore::PagePoint(Gdiplus::PointF pt) const
{
    const CWbMatrix view = m_pCurTab ? m_pCurTab->matrix : CWbMatrix();
    return view.Inverse().Map(pt);
}

int CElectronicPenCore::ReadyDraw(Gdiplus::PointF pt)
{
    if (!m_pCurTab)
        return 0;
    const Gdiplus::PointF p = PagePoint(pt);
    // Both points start equal, so the first move measures from the press position and not from the
    // end of the last drag.
    m_args.SetPoint(emArgCurPoint, p);
    m_args.SetPoint(emArgPrevPoint, p);
    m_ptStart = m_ptPrev = m_ptCur = pt;
    m_bDrawing = 1;
    if (m_hCanvasWnd)
    {
        RECT rc;
        GetClientRect(m_hCanvasWnd, &rc);
        // ClipCursor wants screen coordinates. Passing 2 points converts both corners of the
        // rectangle in one call.
        MapWindowPoints(m_hCanvasWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        ClipCursor(&rc);
    }
    switch (m_eFunctionMode)
    {
    case emFuncDraw: DrawStart(); break;
    case emFuncErase: EraseStart(); break;
    case emFuncImageSelect: SelectionStart(); break;
    default: break;
    }
    return 1;
}

int CElectronicPenCore::MouseMoveDrawing(Gdiplus::PointF pt)
{
    // Moves without a preceding ReadyDraw are ignored, so hovering never reaches a tool.
    if (!m_bDrawing)
        return 0;
    // The old current point must be saved before the next line overwrites it; the same holds for
    // m_ptPrev and m_ptCur below.
    m_args.SetPoint(emArgPrevPoint, m_args.PointOr0(emArgCurPoint));
    m_args.SetPoint(emArgCurPoint, PagePoint(pt));
    m_ptPrev = m_ptCur;
    m_ptCur = pt;
    switch (m_eFunctionMode)
    {
    case emFuncDraw: DrawMove(); break;
    case emFuncErase: EraseMove(); break;
    case emFuncPan:
        // Panning works on window distances, not page distances: a move from (200, 150) to (210,
        // 145) pans by (10, -5) at any zoom.
        Pan(m_ptCur.X - m_ptPrev.X, m_ptCur.Y - m_ptPrev.Y);
        OnDraw(nullptr, emDrawAll);
        SendView();
        break;
    case emFuncImageSelect:
        if (m_bSelecting)
            RubberBand();
        break;
    default: break;
    }
    return 1;
}

// The release position is ignored: the tools finish with the points of the last move. A second
// pointer-up finds m_bDrawing at 0 and returns 0, so a drag is finished once.
int CElectronicPenCore::FinishDraw(Gdiplus::PointF)
{
    if (!m_bDrawing)
        return 0;
    switch (m_eFunctionMode)
    {
    case emFuncDraw: DrawFinish(); break;
    case emFuncErase: EraseFinish(); break;
    case emFuncImageSelect: SelectionFinish(); break;
    default: break;
    }
    m_bDrawing = 0;
    // Lifts the confinement that ReadyDraw put on the cursor.
    ClipCursor(nullptr);
    return 1;
}

// ---- draw tool ---------------------------------------------------------------------

void CElectronicPenCore::DrawStart()
{
    if (m_eEntityType == emDcsWbEntityNone || m_eEntityType == emDcsWbImage)
        return;
    m_pPending.reset(m_factory.CreateEntity(m_eEntityType));
    if (!m_pPending)
        return;
    // The target page is fixed at the press, so DrawFinish sends the stroke to the page it began
    // on even if another tab or page is current by then.
    m_strPendingTab = m_strCurTabId;
    m_nPendingPage = m_pCurTab ? static_cast<int>(m_pCurTab->dwCurPage) : -1;
    m_pPending->SetParams(m_args);
}

void CElectronicPenCore::DrawMove()
{
    if (m_eEntityType == emDcsWbImage || !m_pPending)
        return;
    // Restoring the overlay from the frame wipes the previous preview; without it, each move would
    // leave another copy of the growing shape behind.
    if (m_hOverlayDC && m_hFrameDC)
        BitBlt(m_hOverlayDC, 0, 0, m_nCanvasWidth, m_nCanvasHeight, m_hFrameDC, 0, 0, SRCCOPY);
    if (m_pPending->IsFull())
    {
        // The window's pointer-up ends the stroke (FinishDraw), once.
        if (m_hCanvasWnd)
            SendMessageW(m_hCanvasWnd, WM_LBUTTONUP, 0, 0);
        if (m_hWhiteBoardWnd)
            SendMessageW(m_hWhiteBoardWnd, WM_WB_CURVE_LIMIT, 0, 0);
        // SendMessageW returns only after the window has handled the message, and DrawFinish
        // resets m_pPending on that path, so the pending element must not be touched from here on.
        return;
    }
    m_pPending->UpdateParams(m_args);
    if (!m_hOverlayDC)
        return;
    const CWbMatrix view = m_pCurTab ? m_pCurTab->matrix : CWbMatrix();
    m_pPending->Draw(m_hOverlayDC, &view, DrawEnv());
    if (m_hCanvasWnd)
        if (HDC hdc = GetDC(m_hCanvasWnd))
        {
            // The finished overlay goes to the window in one copy, so the restore and redraw above
            // are not seen as flicker.
            BitBlt(hdc, 0, 0, m_nCanvasWidth, m_nCanvasHeight, m_hOverlayDC, 0, 0, SRCCOPY);
            ReleaseDC(m_hCanvasWnd, hdc);
        }
}

void CElectronicPenCore::DrawFinish()
{
    if (m_eEntityType == emDcsWbImage || !m_pPending)
        return;
    // A pencil stroke takes in the last point once more before it is sent. A full one is left out,
    // because DrawMove would answer it with another pointer-up while this one is still being
    // handled.
    if (m_pPending->GetType() == emDcsWbPencil && !m_pPending->IsFull())
        DrawMove();
    // An element that is not valid is dropped unsent. m_pPending keeps ownership, so the pointer
    // passed here lives only until the reset below.
    if (m_pPending && m_pPending->IsValid())
        SendWbEntity(m_strPendingTab, static_cast<uint32_t>(m_nPendingPage), m_pPending.get());
    m_pPending.reset();
}

// ---- erase tool --------------------------------------------------------------------

void CElectronicPenCore::EraseStart()
{
    m_bErasing = 1;
    m_eraser.vPoints.clear();
    m_nTrackPoints = size_t(-1);
    // Only the free eraser collects a track. The other modes work from m_ptStart and m_ptCur, so
    // their point list stays empty during the drag.
    if (m_eEarseMode == emEarseFree)
        m_eraser.vPoints.push_back(PagePoint(m_ptStart));
}

void CElectronicPenCore::EraseMove()
{
    if (m_eEarseMode != emEarseFree)
    {
        RubberBand();
        return;
    }
    const Gdiplus::PointF p = PagePoint(m_ptCur);
    m_eraser.vPoints.push_back(p);
    if (m_eraser.vPoints.size() >= WB_MAX_POINTS && m_pCurTab)
    {
        // The record holds no more: send what the drag covered so far and go on from here.
        SendRegionErase(m_strCurTabId, m_pCurTab->dwCurPage);
        m_eraser.vPoints.clear();
        m_eraser.vPoints.push_back(p);
        m_nTrackPoints = 0;   // the track drawn so far stays until the drag ends
    }
    OnDraw(nullptr, emDrawShapes);
}

// Sends the track held in m_eraser as one erase; RegionErase copes with a null region by treating
// it as no hit.
void CElectronicPenCore::SendRegionErase(const CUIString& strTab, uint32_t dwPage)
{
    std::unique_ptr<Gdiplus::Region> pRegion = WbEraserRegion(m_eraser);
    RegionErase(pRegion.get(), 1, strTab, dwPage);
}

void CElectronicPenCore::EraseFinish()
{
    if (m_pCurTab)
    {
        if (m_eEarseMode == emEarseRect)
        {
            const Gdiplus::PointF a = PagePoint(m_ptStart), b = PagePoint(m_ptCur);
            // Dragging up and left gives negative extents. From (100, 80) to (40, 20) the raw
            // rectangle is (100, 80, -60, -60); normalised it is (40, 20, 60, 60), with its centre
            // at (70, 50).
            const Gdiplus::RectF rc = WbNormaliseRect(Gdiplus::RectF(a.X, a.Y, b.X - a.X, b.Y - a.Y));
            m_eraser.vPoints.push_back(Gdiplus::PointF(rc.X + rc.Width / 2, rc.Y + rc.Height / 2));
            m_eraser.nWidth = static_cast<int>(rc.Width);
            m_eraser.nHeight = static_cast<int>(rc.Height);
            if (EraseRect(1, m_strCurTabId, m_pCurTab->dwCurPage, rc))
                OnDraw(nullptr, emDrawShapes);
            else
                OnDraw(nullptr, emDrawCompose);
        }
        else
            SendRegionErase(m_strCurTabId, m_pCurTab->dwCurPage);
    }
    m_bErasing = 0;
    // The track is dropped only after SendRegionErase has read it.
    m_eraser.vPoints.clear();
}

// Callers use this only after ErasePage reported a hit, and while holding m_csErase. The operator
// is attached to its page before the document receives it, and the redo list is cleared because
// its steps no longer follow from the page's new state.
void CElectronicPenCore::RecordErase(const CUIString& strTab, uint32_t dwPage)
{
    CEraseOperator* pOp = new CEraseOperator;
    pOp->Attach(m_document.GetSubPage(strTab, dwPage));
    m_document.AddUndoOperator(strTab, dwPage, pOp);
    m_document.ClearRedoOperator(strTab, dwPage);
}

int CElectronicPenCore::EraseRect(int bSend, const CUIString& strTab, uint32_t dwPage, Gdiplus::RectF rc)
{
    CEraseLock lock(m_csErase);
    rc = WbNormaliseRect(rc);
    // After normalising, a plain click still has zero width or height and ends here, with nothing
    // sent or recorded.
    if (rc.Width <= kEps || rc.Height <= kEps)
    {
        WbTrace(L"[CElectronicPenCore::EraseRect]：擦除区域为空\n");
        return 0;
    }
    SubPage* pPage = m_document.GetSubPage(strTab, dwPage);
    if (!pPage || pPage->lstEntity.empty())
    {
        WbTrace(L"[CElectronicPenCore::EraseRect]：图元列为空\n");
        return 0;
    }
    Gdiplus::Region region(rc);
    // A miss returns 0 and has no further effect. A hit is either sent or recorded, never both.
    const int bHit = m_document.ErasePage(nullptr, &region, bSend ? 1 : 0, strTab, dwPage);
    if (bHit && bSend)
    {
        IMtcWhiteBoard* pModule = nullptr;
        if (SendAllowed(pModule))
        {
            TDcsOperHeader h;
            FillHeader(h, strTab, dwPage);
            TWbRectEraseBody body = {};
            WbPutText(body.tPage.achTabId, WB_TAB_ID_FIELD, strTab);
            body.tPage.dwPageId = dwPage;
            // The casts cut towards zero, so 10.9 becomes 10 and -3.7 becomes -3.
            body.nLeft = static_cast<int32_t>(rc.X);
            body.nTop = static_cast<int32_t>(rc.Y);
            body.nRight = static_cast<int32_t>(rc.X + rc.Width);
            body.nBottom = static_cast<int32_t>(rc.Y + rc.Height);
            pModule->OperEraseOperInfoCmd(&h, &body);
        }
    }
    else if (bHit)
        RecordErase(strTab, dwPage);
    return bHit;
}

// With bSend set, the record takes its size and points from m_eraser and not from pRegion, so the
// caller must pass a region built from that same track. With bSend zero, m_eraser is not read.
void CElectronicPenCore::RegionErase(const Gdiplus::Region* pRegion, int bSend, const CUIString& strTab,
                                     uint32_t dwPage)
{
    CEraseLock lock(m_csErase);
    int bHit = 0;
    if (pRegion)
    {
        // GDI+ needs a graphics object to decide whether a region is empty; nothing is drawn on
        // this one.
        CWbGraphics g(nullptr);
        if (!pRegion->IsEmpty(g.Get()))
            bHit = m_document.ErasePage(nullptr, pRegion, bSend ? 1 : 0, strTab, dwPage);
    }
    if (!bHit)
        return;
    if (!bSend)
    {
        RecordErase(strTab, dwPage);
        return;
    }
    IMtcWhiteBoard* pModule = nullptr;
    if (!SendAllowed(pModule))
        return;
    TDcsOperHeader h;
    FillHeader(h, strTab, dwPage);
    std::unique_ptr<TWbRegionEraseBody> pBody(new TWbRegionEraseBody());
    WbPutText(pBody->tPage.achTabId, WB_TAB_ID_FIELD, strTab);
    pBody->tPage.dwPageId = dwPage;
    pBody->dwEraserWidth = static_cast<uint32_t>(m_eraser.nWidth);
    pBody->dwEraserHeight = static_cast<uint32_t>(m_eraser.nHeight);
    // The cap keeps the loop inside atPoints, and dwPointNum tells the receiver how many entries
    // count.
    const size_t n = std::min<size_t>(m_eraser.vPoints.size(), WB_MAX_POINTS);
    pBody->dwPointNum = static_cast<uint32_t>(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Points are rounded up, unlike the rectangle's corners: 12.1 becomes 13 and -3.7 becomes
        // -3.
        pBody->atPoints[i].x = static_cast<int32_t>(std::ceil(m_eraser.vPoints[i].X));
        pBody->atPoints[i].y = static_cast<int32_t>(std::ceil(m_eraser.vPoints[i].Y));
    }
    pModule->OperReginEraseCmd(&h, pBody.get());
}

// ---- clear, undo, redo ---------------------------------------------------------

int CElectronicPenCore::ClearPage(const CUIString& strTab, uint32_t dwPage, int bSend)
{
    if (bSend)
    {
        // The sender only shows the cleared page; TmpClearPage puts the elements back, and a later
        // call with bSend zero does the lasting clear.
        TmpClearPage();
        IMtcWhiteBoard* pModule = nullptr;
        if (SendAllowed(pModule))
        {
            TDcsOperHeader h;
            FillHeader(h, strTab, dwPage);
            pModule->OperClearScreenCmd(&h);
        }
        return 1;
    }
    SubPage* pPage = m_document.GetSubPage(strTab, dwPage);
    if (!pPage || pPage->lstEntity.empty())
    {
        WbTrace(L"[CElectronicPenCore::ClearPage]：图元列表为空\n");
        return 0;
    }
    CClearScreenOperator* pOp = new CClearScreenOperator;
    pOp->Attach(pPage);
    m_document.AddUndoOperator(strTab, dwPage, pOp);
    m_document.ClearRedoOperator(strTab, dwPage);
    if (IsCurrent(strTab, dwPage))
        OnDraw(nullptr, emDrawShapes);
    return 1;
}

// Shows the current page as cleared without changing it for good. The operator lives on the stack
// and never enters the undo list; its Undo must come after the draw, or the full page would be
// painted.
int CElectronicPenCore::TmpClearPage()
{
    SubPage* pPage = CurrentSubPage();
    if (!pPage || pPage->lstEntity.empty())
    {
        WbTrace(L"[CElectronicPenCore::TmpClearPage]：图元列表为空\n");
        return 0;
    }
    CClearScreenOperator op;
    op.Attach(pPage);
    OnDraw(nullptr, emDrawShapes);
    op.Undo();
    return 1;
}

void CElectronicPenCore::SendUndoRedo(bool bUndo, const CUIString& strTab, uint32_t dwPage)
{
    IMtcWhiteBoard* pModule = nullptr;
    if (!SendAllowed(pModule))
        return;
    TDcsOperHeader h;
    FillHeader(h, strTab, dwPage);
    TWbPageRef body = {};
    WbPutText(body.achTabId, WB_TAB_ID_FIELD, strTab);
    body.dwPageId = dwPage;
    if (bUndo)
        pModule->OperUndoCmd(&h, &body);
    else
        pModule->OperRedoCmd(&h, &body);
}

int CElectronicPenCore::Undo(const CUIString& strTab, uint32_t dwPage, int bSend)
{
    // With nothing to undo the call ends here, so no command is sent either.
    if (!DoUndo(strTab, dwPage))
        return 0;
    // The draw sits between the undo and the DoRedo below, so the user sees the result at once
    // although the document is then put back.
    if (IsCurrent(strTab, dwPage))
        OnDraw(nullptr, emDrawAll);
    if (bSend)
    {
        // Only the conference's echo may change the document.
        DoRedo(strTab, dwPage);
        SendUndoRedo(true, strTab, dwPage);
    }
    return 1;
}

// Mirrors Undo: the step is redone, drawn and, when sending, undone again before the command goes
// out.
int CElectronicPenCore::Redo(const CUIString& strTab, uint32_t dwPage, int bSend)
{
    if (!DoRedo(strTab, dwPage))
        return 0;
    if (IsCurrent(strTab, dwPage))
        OnDraw(nullptr, emDrawAll);
    if (bSend)
    {
        DoUndo(strTab, dwPage);
        SendUndoRedo(false, strTab, dwPage);
    }
    return 1;
}

// ---- an element from the conference -------------------------------------------

int CElectronicPenCore::ApplyRemoteEntity(unsigned nNotice, const void* pBody)
{
    static const struct
    {
        unsigned nNotice;
        int nType;
    } kKinds[] = {{12438, emDcsWbPencil}, {12441, emDcsWbLine},     {12444, emDcsWbCircle},
                  {12447, emDcsWbRectangle}, {12450, emDcsWbColorPen}, {12456, emDcsWbImage}};
    // Zero means that no row matched, so the test below drops an unknown notice.
    int nType = 0;
    for (const auto& k : kKinds)
        if (k.nNotice == nNotice)
            nType = k.nType;
    if (!nType || !pBody)
    {
        WbTrace(L"[CElectronicPenCore::ApplyRemoteEntity]: notice %u without a usable body dropped\n", nNotice);
        return 0;
    }
    std::unique_ptr<CEntity> pEntity(m_factory.CreateEntity(nType));
    if (!pEntity)
        return 0;
    // The body is read as starting with its page reference, whatever its kind.
    const TWbPageRef& ref = *static_cast<const TWbPageRef*>(pBody);
    const CUIString strTab = WbGetText(ref.achTabId, sizeof(ref.achTabId));
    const uint32_t dwPage = ref.dwPageId;
    if (nType == emDcsWbImage)
        static_cast<CEntityImage*>(pEntity.get())->SetReceiveFolder(m_strReceiveFolder);
    if (!pEntity->FromSdk(pBody))
        return 0;
    const int bImage = nType == emDcsWbImage;
    CEntity* p = pEntity.get();
    if (!m_document.InsertEntity(strTab, dwPage, p, bImage))
        return 0;
    // Until this point each failure return frees the element. Once inserted it belongs to the
    // document, so the smart pointer must let go; p stays usable for the steps below.
    pEntity.release();
    // Images get no undo step and leave the redo list as it is.
    if (!bImage)
    {
        CAddOperator* pOp = new CAddOperator(p);
        pOp->Attach(m_document.GetSubPage(strTab, dwPage));
        m_document.AddUndoOperator(strTab, dwPage, pOp);
        m_document.ClearRedoOperator(strTab, dwPage);
    }
    // An element for another page is stored without drawing, and an image there does not request
    // its download address yet.
    if (IsCurrent(strTab, dwPage))
    {
        if (bImage)
            ReqImageDownLoadAddr(strTab, dwPage, static_cast<CEntityImage*>(p));
        else
            OnDraw(nullptr, emDrawLastEntity);
    }
    return 1;
}
