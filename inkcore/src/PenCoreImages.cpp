// Pictures: the selection with its tracker, inserting a file, moving, zooming,
// turning and deleting for the conference, the peers' moves and deletes, and
// the upload and download of the picture files with their retries.
#include "ElectronicPenCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "IMtcWhiteBoard.h"
#include "WbEnv.h"

void CElectronicPenCore::InitEntityTracker(HICON c1, HICON c2, HICON c3, HICON c4, HICON c5)
{
    m_tracker.CreatePen(c1, c2, c3, c4, c5);
}

int CElectronicPenCore::SetTrackerCursor(unsigned nHitTest) const
{
    return m_tracker.SetCursor(m_hCanvasWnd, nHitTest);
}

// Drops the selection and all that goes with it: the timer, the drag state, the marker and the
// list. It does not repaint, so callers do. It must run whenever a selected picture is freed,
// because m_vSelected holds bare pointers.
void CElectronicPenCore::ResetEntityTracker()
{
    if (m_bTrackerTimer)
    {
        m_bTrackerTimer = 0;
        if (m_hCanvasWnd)
            KillTimer(m_hCanvasWnd, WB_TIMER_TRACKER_HIDE);
    }
    m_bTrackerShown = 0;
    m_bSelecting = 0;
    m_tracker.SetHiddenMarker();
    m_tracker.m_nCurHit = -1;
    m_vSelected.clear();
    // Sent, not posted: the handler runs before this returns, so the state above has to be
    // complete by now.
    if (m_hCanvasWnd)
        SendMessageW(m_hCanvasWnd, WM_WB_TRACKER_CHANGED, 0, 0);
}

// Decides what a press at m_ptCur means. Beside the tracker it starts a selection rectangle, which
// RubberBand shows and SelectionFinish ends; on the tracker it runs the drag to its end inside
// this call.
void CElectronicPenCore::SelectionStart()
{
    if (m_bTrackerTimer)
    {
        m_bTrackerTimer = 0;
        if (m_hCanvasWnd)
            KillTimer(m_hCanvasWnd, WB_TIMER_TRACKER_HIDE);
    }
    const int x = static_cast<int>(std::ceil(m_ptCur.X)), y = static_cast<int>(std::ceil(m_ptCur.Y));
    if (m_tracker.QuickHitTest(x, y) == -1)
    {
        m_bTrackerShown = 0;
        m_bSelecting = 1;
        m_tracker.SetHiddenMarker();
        return;
    }
    m_bTrackerShown = 1;
    m_bSelecting = 0;
    const int nHit = m_tracker.HitTest(x, y);
    m_tracker.m_nCurHit = nHit;
    // Hit 8 is the one DragImage accepts, a move, which is allowed even when the tracker may not
    // resize.
    if (nHit >= 0 && (m_tracker.m_bResizable || nHit == 8))
    {
        m_tracker.m_bAllowInvert = 0;
        m_tracker.Track(m_hCanvasWnd, nHit, x, y);
    }
    // The drag loop ended the pointer operation, by the button or by Escape: free the cursor.
    m_bDrawing = 0;
    ClipCursor(nullptr);
}

void CElectronicPenCore::SelectionFinish()
{
    if (!m_bSelecting)
        return;
    m_bSelecting = 0;
    // The rectangle may have negative sizes or none at all; SelectImagesInRect puts the first
    // right and reads the second as a click.
    const Gdiplus::RectF rc =
        SelectImagesInRect(Gdiplus::RectF(m_ptStart.X, m_ptStart.Y, m_ptCur.X - m_ptStart.X, m_ptCur.Y - m_ptStart.Y));
    if (WbRectIsEmpty(rc))
    {
        m_bTrackerShown = 0;
        m_tracker.SetHiddenMarker();
    }
    else
    {
        m_bTrackerShown = 1;
        // The tracker works in whole pixels, so the bounds are rounded up on all four sides.
        SetRect(&m_tracker.m_rect, static_cast<int>(std::ceil(rc.X)), static_cast<int>(std::ceil(rc.Y)),
                static_cast<int>(std::ceil(rc.X + rc.Width)), static_cast<int>(std::ceil(rc.Y + rc.Height)));
    }
    if (m_hCanvasWnd)
        SendMessageW(m_hCanvasWnd, WM_WB_TRACKER_CHANGED, 0, 0);
    // Picking pictures has changed their stacking, so the picture layer has to be drawn again.
    OnDraw(nullptr, emDrawPictures);
}

// Picks the current sub-page's pictures that overlap rc, puts them above the others and returns
// their common bounds, empty if none was hit. m_vSelected ends with the topmost first, so its
// back, which RotateImage and DeleteImage use, is the lowest one.
Gdiplus::RectF CElectronicPenCore::SelectImagesInRect(Gdiplus::RectF rc)
{
    m_vSelected.clear();
    Gdiplus::RectF result(0, 0, 0, 0);
    SubPage* pPage = CurrentSubPage();
    if (!pPage || !m_document.HasImage(m_strCurTabId, m_pCurTab->dwCurPage))
        return result;
    rc = WbNormaliseRect(rc);
    const bool bPointPick = WbRectIsEmpty(rc);
    std::list<CEntity*>& lst = pPage->lstEntity;
    std::list<CEntity*>::iterator itTop = WbFirstNonImage(lst);
    // Walked as a copy, since the loop takes entries out of the list itself.
    std::vector<CEntity*> vPictures(lst.begin(), itTop);
    for (auto it = vPictures.rbegin(); it != vPictures.rend(); ++it)
    {
        CEntityImage* pImage = static_cast<CEntityImage*>(*it);
        // State 3 means the picture's file is there, and such a picture has its own matrix; in
        // other states the tab's view places it.
        const CWbMatrix m = pImage->GetState() == 3 ? pImage->m_matrix : m_pCurTab->matrix;
        Gdiplus::RectF b(0, 0, 0, 0);
        pImage->GetEntityRect(&m, b);
        // Strict comparisons: rectangles that only share an edge do not overlap. A click, with
        // width and height 0, still hits when it lies inside b.
        if (!(b.X < rc.X + rc.Width && b.Y < rc.Y + rc.Height && rc.X < b.X + b.Width && rc.Y < b.Y + b.Height))
            continue;
        // Unlinks the pointer without freeing the picture; the loop at the end puts it back.
        lst.remove(pImage);
        m_vSelected.push_back(pImage);
        if (WbRectIsEmpty(result))
        {
            // A click takes the topmost picture alone, hence the break; a dragged rectangle goes
            // on collecting.
            result = b;
            if (bPointPick)
                break;
        }
        else
            Gdiplus::RectF::Union(result, result, b);
    }
    // Back on top of the other pictures, in their stacking order.
    for (auto it = m_vSelected.rbegin(); it != m_vSelected.rend(); ++it)
        lst.insert(WbFirstNonImage(lst), *it);
    return result;
}

namespace
{
// Counts attempts in all, not repeats: address requests, uploads and downloads each have their own
// counter in the picture and stop at three.
const int kTransferLimit = 3;
const uint32_t kOwnerLeft = 25712;
const uint32_t kOwnerUploading = 25711;
// Pictures we insert: at least 32 on each side, at most 4096 x 2160.
const unsigned kMinSide = 32, kMaxWidth = 4096, kMaxHeight = 2160;

CUIString AddrTab(const TDcsImageAddr& a) { return WbGetText(a.achTabId, sizeof(a.achTabId)); }
CUIString AddrId(const TDcsImageAddr& a) { return WbGetText(a.achWbPicentityId, sizeof(a.achWbPicentityId)); }
CUIString ResultTab(const TDcsDownloadResult& r) { return WbGetText(r.tFileInfo.achTabid, sizeof(r.tFileInfo.achTabid)); }
CUIString ResultId(const TDcsDownloadResult& r)
{
    return WbGetText(r.tFileInfo.achWbPicentityId, sizeof(r.tFileInfo.achWbPicentityId));
}

// Pictures fill the front of the list and strokes follow, so the place before the first stroke is
// above every picture and below every stroke. Removing first keeps p from standing in the list
// twice.
void MoveToTopOfPictures(std::list<CEntity*>& lst, CEntity* p)
{
    lst.remove(p);
    lst.insert(WbFirstNonImage(lst), p);
}
}  // namespace

// An id that names a stroke gives null as well, which is what makes the cast valid.
CEntityImage* CElectronicPenCore::FindImage(const CUIString& strTab, uint32_t dwPage, const CUIString& strId) const
{
    CEntity* p = m_document.FindEntity(strTab, dwPage, strId);
    return p && p->GetType() == emDcsWbImage ? static_cast<CEntityImage*>(p) : nullptr;
}

// The last sub-page of the tab that holds the picture wins, as a search over the tab does.
CEntityImage* CElectronicPenCore::FindImageInTab(const CUIString& strTab, const CUIString& strId,
                                                 uint32_t* pdwPage) const
{
    const TabInfo* pTab = m_document.FindTab(strTab);
    CEntityImage* pFound = nullptr;
    // A null tab ends the loop at once. It does not stop at a hit, and the page is written only on
    // a hit, so a caller's preset value survives a failed search.
    for (uint32_t n = 0; pTab && n < pTab->vPages.size(); ++n)
        if (CEntityImage* p = FindImage(strTab, n, strId))
        {
            pFound = p;
            if (pdwPage)
                *pdwPage = n;
        }
    return pFound;
}

// The picture a transfer answer names, looked up over its tab.
CEntityImage* CElectronicPenCore::ImageOfResult(const void* pResult, CUIString& strTab, uint32_t& dwPage) const
{
    if (!pResult)
        return nullptr;
    const TDcsDownloadResult& r = *static_cast<const TDcsDownloadResult*>(pResult);
    strTab = ResultTab(r);
    return FindImageInTab(strTab, ResultId(r), &dwPage);
}

// Draws the picture layer anew, for changes to what a picture shows or where it lies. Pages not on
// screen need nothing, as a full paint draws them later.
void CElectronicPenCore::RepaintPictures(const CUIString& strTab, uint32_t dwPage)
{
    if (IsCurrent(strTab, dwPage))
        OnDraw(nullptr, emDrawPictures);
}

// emDrawCompose has no case of its own in OnDraw's switch, so no layer is redrawn.
void CElectronicPenCore::RecomposePictures(const CUIString& strTab, uint32_t dwPage)
{
    if (IsCurrent(strTab, dwPage))
        OnDraw(nullptr, emDrawCompose);
}

// Answers 7 for a file that is no picture or has a refused size, 8 if no entity could be made,
// otherwise 0. The picture is placed, entered in the document and announced to the peers, and then
// becomes the selection if its page is on screen.
int CElectronicPenCore::InsertImageFromFile(const CUIString& strPath, const CUIString& strTab, uint32_t dwPage)
{
    {
        // GDI+ keeps the file locked while the Bitmap lives; the inner block ends it before the
        // entity uses the same file.
        Gdiplus::Bitmap bmp(static_cast<const wchar_t*>(strPath));
        // A file that cannot be opened counts as 0 x 0 and fails the test below. Of the sizes it
        // meets, 4096 x 2160 passes, while 31 x 500 and 2160 x 4096 do not.
        const unsigned w = bmp.GetLastStatus() == Gdiplus::Ok ? bmp.GetWidth() : 0;
        const unsigned h = bmp.GetLastStatus() == Gdiplus::Ok ? bmp.GetHeight() : 0;
        // Either side out of bounds refuses the picture, as the user is told.
        if (w < kMinSide || h < kMinSide || w > kMaxWidth || h > kMaxHeight)
            return 7;
    }
    const TabInfo* pTab = m_document.FindTab(strTab);
    CEntity* pEntity = m_factory.CreateEntity(emDcsWbImage);
    if (!pEntity)
        return 8;
    CEntityImage* pImage = static_cast<CEntityImage*>(pEntity);
    pImage->SetId(WbNewGuidText());
    if (pTab)
        pImage->m_matrix = pTab->matrix;
    pImage->m_strLocalPath = strPath;
    pImage->InitialPlacement(m_nCanvasWidth);
    // Our own file is at hand, so state 3 is set directly; StartDownload leaves pictures in that
    // state alone.
    pImage->SetState(3);
    // On success the document holds the picture; on failure it is still ours to delete.
    if (!m_document.InsertEntity(strTab, dwPage, pImage, 1))
    {
        delete pImage;
        return 0;
    }
    // The entity is announced before its file, so the upload request refers to a picture that has
    // already been sent.
    SendWbEntity(strTab, dwPage, pImage);
    SendImage(strTab, dwPage, pImage);
    if (IsCurrent(strTab, dwPage))
    {
        Gdiplus::RectF b(0, 0, 0, 0);
        const CWbMatrix m = pImage->m_matrix;
        pImage->GetEntityRect(&m, b);
        SetRect(&m_tracker.m_rect, static_cast<int>(std::ceil(b.X)), static_cast<int>(std::ceil(b.Y)),
                static_cast<int>(std::ceil(b.X + b.Width)), static_cast<int>(std::ceil(b.Y + b.Height)));
        m_bTrackerShown = 1;
        m_vSelected.assign(1, pImage);
        if (m_hCanvasWnd)
            PostMessageW(m_hCanvasWnd, WM_WB_IMAGE_ADDED, 0, 0);
        m_bTrackerTimer = 1;
        // Set without a hit test, so DragImage can move the new picture at once.
        m_tracker.m_nCurHit = 8;
        OnDraw(nullptr, emDrawTopPicture);
    }
    return 0;
}

// One record holds 201 pictures; a larger selection goes out in several.
void CElectronicPenCore::SendPictureRecords(uint32_t (IMtcWhiteBoard::*pfn)(const TDcsOperHeader*, const void*),
                                            const std::vector<CEntityImage*>& vPictures)
{
    IMtcWhiteBoard* pModule = nullptr;
    // SendAllowed also fills pModule, so it has to run before the calls below.
    if (!m_pCurTab || vPictures.empty() || !SendAllowed(pModule))
        return;
    std::unique_ptr<TWbPictureRecord> pRecord(new TWbPictureRecord);
    for (size_t nFirst = 0; nFirst < vPictures.size(); nFirst += WB_MAX_PICTURE_ITEMS)
    {
        // The record is reused for each batch; clearing it keeps items of the batch before out of
        // a shorter last one.
        memset(pRecord.get(), 0, sizeof(TWbPictureRecord));
        WbPutText(pRecord->achTabId, sizeof(pRecord->achTabId), m_strCurTabId);
        pRecord->dwPageId = m_pCurTab->dwCurPage;
        // Example: 450 pictures go out as 201, 201 and 48.
        const size_t nCount = std::min<size_t>(WB_MAX_PICTURE_ITEMS, vPictures.size() - nFirst);
        for (size_t i = 0; i < nCount; ++i)
        {
            const CEntityImage* p = vPictures[nFirst + i];
            WbPutText(pRecord->atItems[i].achEntityId, WB_ENTITY_ID_FIELD, p->GetId());
            WbPutMatrix(pRecord->atItems[i].aachMatrix, p->m_matrix);
        }
        pRecord->dwCount = static_cast<uint32_t>(nCount);
        TDcsOperHeader h;
        FillHeader(h, m_strCurTabId, m_pCurTab->dwCurPage);
        (pModule->*pfn)(&h, pRecord.get());
    }
}

// Moves the selected pictures by a step in canvas pixels. The record carries whole matrices, not
// steps, so a receiver replaces its own and a record applied twice does no harm.
void CElectronicPenCore::DragImage(float dx, float dy)
{
    if (m_vSelected.empty() || m_tracker.m_nCurHit != 8 || !m_pCurTab)
        return;
    for (CEntityImage* p : m_vSelected)
        p->m_matrix.Translate(dx, dy);
    SendPictureRecords(&IMtcWhiteBoard::OperPitchPicDragCmd, m_vSelected);
    RepaintPictures(m_strCurTabId, m_pCurTab->dwCurPage);
}

void CElectronicPenCore::ScaleImage(float sx, float sy)
{
    if (m_vSelected.empty() || m_tracker.m_nCurHit == -1 || !m_pCurTab)
        return;
    // All selected pictures scale about the same point, the anchor of the grabbed handle, so they
    // keep their places relative to each other.
    const POINT pt = m_tracker.Anchor(m_tracker.m_nCurHit);
    for (CEntityImage* p : m_vSelected)
        p->ScaleAbout(float(pt.x), float(pt.y), sx, sy);
    SendPictureRecords(&IMtcWhiteBoard::OperPitchPicZoomCmd, m_vSelected);
    RepaintPictures(m_strCurTabId, m_pCurTab->dwCurPage);
}

// Turns only the last entry of m_vSelected, which is the lowest of the selected pictures. The hide
// timer is stopped even if nothing is selected.
void CElectronicPenCore::RotateImage()
{
    if (m_bTrackerTimer)
    {
        m_bTrackerTimer = 0;
        if (m_hCanvasWnd)
            KillTimer(m_hCanvasWnd, WB_TIMER_TRACKER_HIDE);
    }
    if (m_vSelected.empty() || !m_pCurTab)
        return;
    CEntityImage* pImage = m_vSelected.back();
    // Read before Turn, so that the picture turns about the point the tracker had until now.
    const POINT pt = m_tracker.Anchor(m_tracker.m_nCurHit);
    m_tracker.Turn();
    pImage->RotateAbout(float(pt.x), float(pt.y));
    RepaintPictures(m_strCurTabId, m_pCurTab->dwCurPage);
    SendPictureRecords(&IMtcWhiteBoard::OperPitchPicRotateCmd, std::vector<CEntityImage*>(1, pImage));
}

// Deletes one picture, the last entry of m_vSelected, and drops the whole selection. When sending
// is not allowed the picture still goes from our own document.
void CElectronicPenCore::DeleteImage()
{
    if (m_vSelected.empty() || !m_pCurTab)
        return;
    CEntityImage* pImage = m_vSelected.back();
    // Emptied before the picture is freed, so the list never holds its pointer afterwards.
    m_vSelected.clear();
    // Kept in locals because ResetEntityTracker sends a message to the window; the repaint at the
    // end then still names the page the picture was on.
    const CUIString strTab = m_strCurTabId;
    const uint32_t dwPage = m_pCurTab->dwCurPage;
    IMtcWhiteBoard* pModule = nullptr;
    if (SendAllowed(pModule))
    {
        std::unique_ptr<TWbPictureDeleteRecord> pRecord(new TWbPictureDeleteRecord);
        memset(pRecord.get(), 0, sizeof(TWbPictureDeleteRecord));
        WbPutText(pRecord->achTabId, sizeof(pRecord->achTabId), strTab);
        pRecord->dwPageId = dwPage;
        pRecord->dwCount = 1;
        WbPutText(pRecord->aachIds[0], WB_ENTITY_ID_FIELD, pImage->GetId());
        TDcsOperHeader h;
        FillHeader(h, strTab, dwPage);
        pModule->OperPitchPicDelCmd(&h, pRecord.get());
    }
    m_document.RemoveEntity(strTab, dwPage, pImage->GetId());
    ResetEntityTracker();
    RepaintPictures(strTab, dwPage);
}

// Takes over the matrices a peer sent for pictures of one page. Each entry is checked by itself:
// an unknown id, a stroke or an unusable matrix is skipped and the others still apply.
void CElectronicPenCore::OnDragImageNtf(const void* pBody)
{
    if (!pBody)
        return;
    const TWbPictureRecord* r = static_cast<const TWbPictureRecord*>(pBody);
    const CUIString strTab = WbGetText(r->achTabId, sizeof(r->achTabId));
    const uint32_t dwPage = r->dwPageId;
    // The tracker's rectangle was made for the old positions, so the selection is given up before
    // anything moves.
    ResetEntityTracker();
    if (r->dwCount > WB_MAX_PICTURE_ITEMS)
        WbTrace(L"[OnDragImageNtf]: %u pictures named, %d read\n", r->dwCount, WB_MAX_PICTURE_ITEMS);
    // The count comes from the peer and indexes a fixed array, so it is held to the array's size:
    // 5000 is read as 201.
    const uint32_t nCount = std::min<uint32_t>(r->dwCount, WB_MAX_PICTURE_ITEMS);
    CEntityImage* pOnly = nullptr;
    for (uint32_t i = 0; i < nCount; ++i)
    {
        const CUIString strId = WbGetText(r->atItems[i].achEntityId, WB_ENTITY_ID_FIELD);
        CEntity* p = m_document.FindEntity(strTab, dwPage, strId);
        // A stroke named here stays where it is and where it lies in the list.
        if (!p || p->GetType() != emDcsWbImage)
            continue;
        CWbMatrix m;
        if (!WbGetMatrix(r->atItems[i].aachMatrix, m))
        {
            WbTrace(L"[OnDragImageNtf]: picture %s refused, its matrix is no usable number set\n",
                    static_cast<const wchar_t*>(strId));
            continue;
        }
        static_cast<CEntityImage*>(p)->m_matrix = m;
        pOnly = static_cast<CEntityImage*>(p);
    }
    // A record with a single entry also brings that picture to the top; one with several leaves
    // the stacking alone.
    if (nCount == 1 && pOnly)
        if (SubPage* pPage = m_document.GetSubPage(strTab, dwPage))
            MoveToTopOfPictures(pPage->lstEntity, pOnly);
    RepaintPictures(strTab, dwPage);
}

// Removes the pictures a peer names from one page. Ids that are not found are passed over, so a
// repeated delete changes nothing.
void CElectronicPenCore::OnDeleteImageNtf(const void* pBody)
{
    if (!pBody)
        return;
    const TWbPictureDeleteRecord* r = static_cast<const TWbPictureDeleteRecord*>(pBody);
    const CUIString strTab = WbGetText(r->achTabId, sizeof(r->achTabId));
    const uint32_t nCount = std::min<uint32_t>(r->dwCount, WB_MAX_DELETED_IDS);
    bool bSelectionGone = false;
    for (uint32_t i = 0; i < nCount; ++i)
    {
        const CUIString strId = WbGetText(r->aachIds[i], WB_ENTITY_ID_FIELD);
        // Strokes belong to their add operators; only pictures are deleted by name.
        CEntityImage* p = FindImage(strTab, r->dwPageId, strId);
        if (!p)
            continue;
        // Looked up before RemoveEntity, while p is still valid; the |= keeps an earlier hit when
        // later pictures were not selected.
        bSelectionGone |= std::find(m_vSelected.begin(), m_vSelected.end(), p) != m_vSelected.end();
        m_document.RemoveEntity(strTab, r->dwPageId, strId);
    }
    // The selection never points at a freed picture.
    if (bSelectionGone)
        ResetEntityTracker();
    RepaintPictures(strTab, r->dwPageId);
}

// Clears the record first, so fields not set here go out as zero. The conference id stays empty
// when there is no module.
void CElectronicPenCore::FillAddr(TDcsImageAddr& addr, const CUIString& strTab, uint32_t dwPage,
                                  const CUIString& strId, const CUIString& strUrl) const
{
    memset(&addr, 0, sizeof(addr));
    if (IMtcWhiteBoard* pModule = WbModule())
        WbPutTextA(addr.achConfE164, sizeof(addr.achConfE164), pModule->GetDcsConfId());
    WbPutText(addr.achTabId, sizeof(addr.achTabId), strTab);
    addr.dwPageId = dwPage;
    WbPutText(addr.achPicUrl, sizeof(addr.achPicUrl), strUrl);
    WbPutText(addr.achWbPicentityId, sizeof(addr.achWbPicentityId), strId);
}

// Starts the way of a picture to the peers: this asks for an address, its acknowledgement leads to
// StartUpload, and the upload's own answer sets the final state. The request is counted before
// SendAllowed is asked, so one that could not be sent counts too.
void CElectronicPenCore::SendImage(const CUIString& strTab, uint32_t dwPage, CEntityImage* pImage)
{
    if (!pImage || pImage->GetType() != emDcsWbImage)
        return;
    ++pImage->m_nUploadAddrReqs;
    // StartUpload refuses states 1 and 2, so the state goes back to 0 before a new address is
    // asked for.
    pImage->m_nUploadState = 0;
    IMtcWhiteBoard* pModule = nullptr;
    if (!SendAllowed(pModule))
        return;
    TDcsImageAddr addr;
    FillAddr(addr, strTab, dwPage, pImage->GetId(), CUIString());
    pModule->GetImgFileUploadAddrReq(&addr);
}

// The counterpart of SendImage for a picture whose file we lack: the acknowledgement leads to
// StartDownload, and a refusal returns here until the limit is reached.
void CElectronicPenCore::ReqImageDownLoadAddr(const CUIString& strTab, uint32_t dwPage, CEntityImage* pImage)
{
    if (!pImage || pImage->GetType() != emDcsWbImage)
        return;
    ++pImage->m_nDownloadAddrReqs;
    IMtcWhiteBoard* pModule = nullptr;
    if (!SendAllowed(pModule))
        return;
    TDcsImageAddr addr;
    FillAddr(addr, strTab, dwPage, pImage->GetId(), CUIString());
    pModule->GetImgFileDownloadAddrReq(&addr);
}

void CElectronicPenCore::StartUpload(const TDcsImageAddr& addr)
{
    const CUIString strTab = AddrTab(addr);
    if (!m_document.FindTab(strTab))
        return;
    CEntityImage* pImage = FindImage(strTab, addr.dwPageId, AddrId(addr));
    // State 1 is an upload under way and 2 a finished one, so a second address starts no second
    // transfer. State 3, given up, passes and can be tried again.
    if (!pImage || pImage->m_nUploadState == 1 || pImage->m_nUploadState == 2)
        return;
    pImage->m_nUploadState = 1;
    // Kept for OnUploadImageFileNack, which tries the same address again without asking for a new
    // one.
    pImage->m_strUploadUrl = WbGetText(addr.achPicUrl, sizeof(addr.achPicUrl));
    ++pImage->m_nUploads;
    IMtcWhiteBoard* pModule = WbModule();
    if (!pModule)
        return;
    TDcsFileInfo file = {};
    WbPutText(file.achFilePathName, sizeof(file.achFilePathName), pImage->m_strLocalPath);
    WbPutText(file.achWbPicentityId, sizeof(file.achWbPicentityId), pImage->GetId());
    WbPutText(file.achTabid, sizeof(file.achTabid), strTab);
    file.bElementCacheFile = 0;
    WIN32_FILE_ATTRIBUTE_DATA fa = {};
    // If the attributes cannot be read, the size stays 0 and the request goes out all the same.
    if (GetFileAttributesExW(pImage->m_strLocalPath, GetFileExInfoStandard, &fa))
        file.dwFileSize = fa.nFileSizeLow;
    char szUrl[sizeof(addr.achPicUrl)];
    WbPutTextA(szUrl, sizeof(szUrl), addr.achPicUrl);
    pModule->UploadFileReq(szUrl, &file);
}

void CElectronicPenCore::OnGetImageFileUploadAddrAck(const void* pAddr)
{
    if (pAddr)
        StartUpload(*static_cast<const TDcsImageAddr*>(pAddr));
}

void CElectronicPenCore::OnGetImageFileUploadAddrNack(const void* pAddr)
{
    if (!pAddr)
        return;
    const TDcsImageAddr& addr = *static_cast<const TDcsImageAddr*>(pAddr);
    const CUIString strTab = AddrTab(addr);
    if (!m_document.FindTab(strTab))
        return;
    CEntityImage* pImage = FindImage(strTab, addr.dwPageId, AddrId(addr));
    // SendImage has counted the first request already, so two more may follow.
    if (pImage && pImage->m_nUploadAddrReqs < kTransferLimit)
        SendImage(strTab, addr.dwPageId, pImage);
}

void CElectronicPenCore::OnUploadImageFileAck(const void* pResult)
{
    CUIString strTab;
    uint32_t dwPage = 0;
    if (CEntityImage* pImage = ImageOfResult(pResult, strTab, dwPage))
        pImage->m_nUploadState = 2;
}

// A failed upload is started again at the same address after the first and second attempt; after
// the third the state becomes 3.
void CElectronicPenCore::OnUploadImageFileNack(const void* pResult)
{
    CUIString strTab;
    uint32_t dwPage = 0;
    CEntityImage* pImage = ImageOfResult(pResult, strTab, dwPage);
    if (!pImage)
        return;
    if (pImage->m_nUploads >= kTransferLimit)
    {
        pImage->m_nUploadState = 3;
        return;
    }
    // The retry names the picture's own sub-page, so one past the first is found again.
    TDcsImageAddr addr;
    FillAddr(addr, strTab, dwPage, pImage->GetId(), pImage->m_strUploadUrl);
    // Still 1 from the failed attempt, and StartUpload would return on that.
    pImage->m_nUploadState = 0;
    StartUpload(addr);
}

void CElectronicPenCore::OnImageFileUploadNtf(const void* pAddr)
{
    if (!pAddr)
        return;
    const TDcsImageAddr& addr = *static_cast<const TDcsImageAddr*>(pAddr);
    const CUIString strTab = AddrTab(addr);
    if (!m_document.FindTab(strTab))
        return;
    CEntityImage* pImage = FindImage(strTab, addr.dwPageId, AddrId(addr));
    if (!pImage)
        return;
    // The notice grants three fresh attempts, even to an upload that had been given up.
    pImage->m_nUploads = 0;
    StartUpload(addr);
}

// Starts fetching the file for a picture and marks it as under way. Each download begins here,
// whether after an address, a notice or a failure, so the state test and the counter hold for all
// of them.
void CElectronicPenCore::StartDownload(const TDcsImageAddr& addr)
{
    const CUIString strTab = AddrTab(addr);
    if (!m_document.FindTab(strTab))
        return;
    CEntityImage* pImage = FindImage(strTab, addr.dwPageId, AddrId(addr));
    // State 0 is a download under way and 3 a picture whose file is there; in any other state a
    // new address starts one.
    if (!pImage || pImage->GetState() == 0 || pImage->GetState() == 3)
        return;
    pImage->SetState(0);
    RecomposePictures(strTab, addr.dwPageId);
    ++pImage->m_nDownloads;
    pImage->m_strDownloadUrl = WbGetText(addr.achPicUrl, sizeof(addr.achPicUrl));
    IMtcWhiteBoard* pModule = WbModule();
    if (!pModule)
        return;
    TDcsFileInfo file = {};
    WbPutText(file.achFilePathName, sizeof(file.achFilePathName), pImage->m_strLocalPath);
    WbPutText(file.achWbPicentityId, sizeof(file.achWbPicentityId), pImage->GetId());
    WbPutText(file.achTabid, sizeof(file.achTabid), strTab);
    char szUrl[sizeof(addr.achPicUrl)];
    WbPutTextA(szUrl, sizeof(szUrl), addr.achPicUrl);
    pModule->DownloadFileReq(szUrl, &file);
}

void CElectronicPenCore::OnGetImageFileDownLoadAddrAck(const void* pAddr)
{
    if (pAddr)
        StartDownload(*static_cast<const TDcsImageAddr*>(pAddr));
}

// Sorts a refused address. The two owner codes set states 2 and 7 without another request; other
// errors are retried up to three requests in all and then end in state 1. The states set here let
// a later OnImageFileCanDownloadNtf start the download.
void CElectronicPenCore::OnGetImageFileDownLoadAddrNack(const void* pAddr, uint32_t dwError)
{
    if (!pAddr)
        return;
    const TDcsImageAddr& addr = *static_cast<const TDcsImageAddr*>(pAddr);
    const CUIString strTab = AddrTab(addr);
    if (!m_document.FindTab(strTab))
        return;
    CEntityImage* pImage = FindImage(strTab, addr.dwPageId, AddrId(addr));
    if (!pImage)
        return;
    if (dwError == kOwnerLeft)
        pImage->SetState(2);
    else if (dwError == kOwnerUploading)
        pImage->SetState(7);
    else if (pImage->m_nDownloadAddrReqs < kTransferLimit)
    {
        ReqImageDownLoadAddr(strTab, addr.dwPageId, pImage);
        // Returns without a repaint, as the picture's state has not changed.
        return;
    }
    else
        pImage->SetState(1);
    RecomposePictures(strTab, addr.dwPageId);
}

void CElectronicPenCore::OnDownloadImageFileAck(const void* pResult)
{
    CUIString strTab;
    uint32_t dwPage = 0;
    CEntityImage* pImage = ImageOfResult(pResult, strTab, dwPage);
    if (!pImage)
        return;
    pImage->SetState(3);
    // A file that is no picture, or one beyond what we draw, shows as broken.
    if (pImage->GetState() == 3 && !pImage->IsDrawablePicture())
        pImage->SetState(5);
    // The picture layer itself is redrawn, because the picture now looks different from its
    // placeholder.
    RepaintPictures(strTab, dwPage);
}

void CElectronicPenCore::OnDownloadImageFileNack(const void* pResult)
{
    CUIString strTab;
    uint32_t dwPage = 0;
    CEntityImage* pImage = ImageOfResult(pResult, strTab, dwPage);
    if (!pImage)
        return;
    if (pImage->m_nDownloads < kTransferLimit)
    {
        // Must not stay 0: StartDownload takes that for a download under way and would return
        // without a retry.
        pImage->SetState(4);
        TDcsImageAddr addr;
        FillAddr(addr, strTab, dwPage, pImage->GetId(), pImage->m_strDownloadUrl);
        StartDownload(addr);
        return;
    }
    // Reached after the third failed attempt. StartDownload still accepts state 1, so a later
    // notice can fetch the file.
    pImage->SetState(1);
    RecomposePictures(strTab, dwPage);
}

// Starts the download in every state but 0 and 3. The attempt counter is not set back here, unlike
// in OnImageFileUploadNtf.
void CElectronicPenCore::OnImageFileCanDownloadNtf(const void* pAddr)
{
    if (pAddr)
        StartDownload(*static_cast<const TDcsImageAddr*>(pAddr));
}
