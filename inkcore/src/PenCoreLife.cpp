// The engine's life-cycle operations behind the exports: the reset when the
// whiteboard dialog closes, and the questions the window library asks.
#include "ElectronicPenCore.h"

void CElectronicPenCore::ResetEngine()
{
    ClipCursor(nullptr);
    SetCanvasWnd(nullptr);
    ReleaseSurfaces();
    m_strCurTabId.Empty();
    m_pCurTab = nullptr;
    m_strSynFinishTabId.Empty();
    m_dwSynFinishPage = 0;
    m_dwOrderCounter = m_dwAnonymousCounter = m_dwSequenceCounter = 0;
    m_strOwnE164.Empty();
    m_strConfName.Empty();
    m_strImageSavePath.Empty();
    m_eFunctionMode = emFuncDraw;
    m_pPending.reset();
    m_eEarseMode = emEarseRect;
    m_bDrawing = 0;
    m_bSynFinished = 1;
    // m_bReplaying changes only under m_csCache, because OnNotice tests it under that lock when it
    // decides whether to queue a notice.
    m_csCache.Lock();
    m_bReplaying = 0;
    m_csCache.Unlock();
    m_bAutoSave = 1;
    m_bSaving = 0;
    m_bEnableReqOper = 1;
    m_bHardMTInConf = 0;
    m_bErasing = 0;
    m_bTrackerShown = 0;
    m_bSelecting = 0;
    m_bTrackerTimer = 0;
    m_vSelected.clear();
    m_args.Clear();
    ClearDocument();
}

// Returns 1 with the first tab that needs saving and stops at the second, which only sets bMore.
// With tabs A clean, B and C both needing a save, the result is 1, strTab is B and bMore is 1;
// with none, it is 0 and strTab stays empty.
int CElectronicPenCore::IsWbNeedSave(int& bMore, CUIString& strTab) const
{
    bMore = 0;
    strTab.Empty();
    int nResult = 0;
    for (const CUIString& strId : m_document.TabIds())
    {
        if (IsNeedSaveTabPage(strId) != 1)
            continue;
        if (nResult)
        {
            bMore = 1;
            return 1;
        }
        strTab = strId;
        nResult = 1;
    }
    return nResult;
}

// RECT holds edges while GDI+ wants a size: 10, 20, 110, 70 becomes x 10, y 20, width 100, height
// 50.
Gdiplus::Rect CElectronicPenCore::GetTrackerRect() const
{
    const RECT& rc = m_tracker.m_rect;
    return Gdiplus::Rect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}
