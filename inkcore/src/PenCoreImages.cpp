// The image selection with its tracker, and the picture requests the
// document model needs (a download address for a peer's picture).
#include "ElectronicPenCore.h"

#include <algorithm>
#include <cmath>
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
    if (m_hCanvasWnd)
        SendMessageW(m_hCanvasWnd, WM_WB_TRACKER_CHANGED, 0, 0);
}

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
        SetRect(&m_tracker.m_rect, static_cast<int>(std::ceil(rc.X)), static_cast<int>(std::ceil(rc.Y)),
                static_cast<int>(std::ceil(rc.X + rc.Width)), static_cast<int>(std::ceil(rc.Y + rc.Height)));
    }
    if (m_hCanvasWnd)
        SendMessageW(m_hCanvasWnd, WM_WB_TRACKER_CHANGED, 0, 0);
    OnDraw(nullptr, emDrawPictures);
}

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
    std::vector<CEntity*> vPictures(lst.begin(), itTop);
    for (auto it = vPictures.rbegin(); it != vPictures.rend(); ++it)
    {
        CEntityImage* pImage = static_cast<CEntityImage*>(*it);
        const CWbMatrix m = pImage->GetState() == 3 ? pImage->m_matrix : m_pCurTab->matrix;
        Gdiplus::RectF b(0, 0, 0, 0);
        pImage->GetEntityRect(&m, b);
        if (!(b.X < rc.X + rc.Width && b.Y < rc.Y + rc.Height && rc.X < b.X + b.Width && rc.Y < b.Y + b.Height))
            continue;
        lst.remove(pImage);
        m_vSelected.push_back(pImage);
        if (WbRectIsEmpty(result))
        {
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

void CElectronicPenCore::DragImage(float dx, float dy)
{
    m_vTrackerSteps.push_back({0, dx, dy});
}

void CElectronicPenCore::ScaleImage(float sx, float sy)
{
    m_vTrackerSteps.push_back({1, sx, sy});
}

void CElectronicPenCore::ReqImageDownLoadAddr(const CUIString& strTab, uint32_t dwPage, CEntityImage* pImage)
{
    if (!pImage)
        return;
    ++pImage->m_nDownloadAddrReqs;
    IMtcWhiteBoard* pModule = nullptr;
    if (!SendAllowed(pModule))
        return;
    TDcsImageAddr addr = {};
    WbPutTextA(addr.achConfE164, sizeof(addr.achConfE164), pModule->GetDcsConfId());
    WbPutText(addr.achTabId, sizeof(addr.achTabId), strTab);
    addr.dwPageId = dwPage;
    WbPutText(addr.achWbPicentityId, sizeof(addr.achWbPicentityId), pImage->GetId());
    pModule->GetImgFileDownloadAddrReq(&addr);
}
