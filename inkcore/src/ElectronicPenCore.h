// CElectronicPenCore: the whiteboard engine, one per process. It owns the
// document (tabs of sub-pages of entities), the current tab, the local user's
// drawing state, the canvas surfaces and the selection tracker. Local changes
// go to the data conference; the conference's echo applies them. Its sources,
// one per job: ElectronicPenCore.cpp (tabs and the document), PenCoreTools.cpp
// (pointer input, erase, clear, undo), PenCoreCanvas.cpp (painting and the
// view), PenCoreSend.cpp (outbound commands), PenCoreImages.cpp (selection).
#pragma once

#include <list>
#include <memory>
#include <stdint.h>
#include <vector>
#include "DrawArgMap.h"
#include "Entity.h"
#include "EntityList.h"
#include "EntityTracker.h"
#include "UICriticalSection.h"
#include "UIImage.h"
#include "UIString.h"
#include "WbMatrix.h"
#include "WbMessages.h"
#include "WbRecords.h"
#include "WbTypes.h"

class IMtcWhiteBoard;

// The process-wide middleware-type flag: the engine hosts the middleware itself.
void WbSetVeradeHost(int bHost);
int WbIsVeradeHost();

class CElectronicPenCore
{
public:
    CElectronicPenCore();
    virtual ~CElectronicPenCore();

    // ---- life cycle ----
    // Back to the initial document state; the whiteboard window, the canvas
    // size, the paper, the tip list and the held-back commands are kept.
    void ResetEngine();
    // 1 when a tab needs saving; more = 1 when a second one does too.
    int IsWbNeedSave(int& bMore, CUIString& strTab) const;
    void SetImageStateTipTxtList(const std::list<tagTImageStateTipText>& lst)
    {
        if (&lst != &m_lstTips)
            m_lstTips = lst;
    }
    const std::list<tagTImageStateTipText>& ImageStateTips() const { return m_lstTips; }
    void SetNeedAutoSave(int b) { m_bAutoSave = b; }
    int IsNeedAutoSave() const { return m_bAutoSave; }
    void EnableReqOper(int b) { m_bEnableReqOper = b; }
    int IsEnableReqOper() const { return m_bEnableReqOper; }
    int IsHardMTInConf() const { return m_bHardMTInConf; }
    Gdiplus::Rect GetTrackerRect() const;

    // ---- windows and drawing state ----
    void SetWhiteBoardWnd(HWND hWnd) { m_hWhiteBoardWnd = hWnd; }
    void SetCanvasWnd(HWND hWnd);
    HWND GetCanvasWnd() const { return m_hCanvasWnd; }
    unsigned GetCanvasWidth() const { return m_nCanvasWidth; }
    unsigned GetCanvasHeight() const { return m_nCanvasHeight; }
    void SetFunctionMode(EFunctionMode eMode);
    EFunctionMode GetFunMode() const { return m_eFunctionMode; }
    void SetEntityType(EmDcsWbEntityType_Api eType) { m_eEntityType = eType; }
    EmDcsWbEntityType_Api GetEntityType() const { return m_eEntityType; }
    void SetEarseMode(EmEarseMode eMode) { m_eEarseMode = eMode; }
    EmEarseMode GetEraseMode() const { return m_eEarseMode; }
    void SetIntParam(EDrawArgument eKey, uint32_t dw) { m_args.SetInt(eKey, dw); }
    void SetPointParam(EDrawArgument eKey, Gdiplus::PointF pt) { m_args.SetPoint(eKey, pt); }
    void GetIntParam(EDrawArgument eKey, uint32_t& dw) const { m_args.GetInt(eKey, dw); }
    void GetPointParam(EDrawArgument eKey, Gdiplus::PointF& pt) const { m_args.GetPoint(eKey, pt); }
    const EarseData& GetEraseData() const { return m_eraser; }
    int IsDoErasing() const { return m_bErasing; }
    void SetEraserSize(int w, int h) { m_eraser.nWidth = w, m_eraser.nHeight = h; }
    // Where received pictures are put (the whiteboard's temporary folder).
    void SetReceiveFolder(const CUIString& str) { m_strReceiveFolder = str; }
    const CUIString& GetReceiveFolder() const { return m_strReceiveFolder; }

    // ---- tabs (the document model) ----
    int NewPage(const CUIString& strName, CUIString& strId, int emMode, uint32_t dwPageNum, int bSend, int nUnused,
                int bOwnerIsMe, const CUIString& strOwner, uint32_t dwSequence, uint32_t dwAnonymous,
                uint32_t dwOrder);
    int RemoveSelectPage(const CUIString& strTab, int bSend);
    void GoToPage(const CUIString& strTab, int bSend, int bClear);
    CUIString GetTabPageName(const CUIString& strTab) const;
    int SetTabPageName(const CUIString& strTab, const CUIString& strName);
    unsigned GetTabPageZoomValue(const CUIString& strTab) const;
    int GetCurSubPageId(const CUIString& strTab) const;
    int GetSubPageCount(const CUIString& strTab) const;
    int IsUndoSetEmpty(const CUIString& strTab, int nPage) const;
    int IsRedoSetEmpty(const CUIString& strTab, int nPage) const;
    int IsTagPageHasImage(const CUIString& strTab, int nPage) const;
    unsigned GetTabImageCount(const CUIString& strTab, unsigned nPage) const;
    int IsTabPageInfoEmpty(const CUIString& strTab) const { return m_document.FindTab(strTab) ? 0 : 1; }
    int IsNeedSaveTabPage(const CUIString& strTab) const;
    int IsWbAllTabClosed() const { return m_document.TabCount() == 0; }
    int IsLock() const { return m_strCurTabId.IsEmpty() ? 1 : 0; }
    CUIString GetCurTabId() const { return m_strCurTabId; }
    int GetAnonymousIndexForNewPage() { return static_cast<int>(++m_dwAnonymousCounter); }
    CUIString GetSynFinshTabId() const { return m_strSynFinishTabId; }
    uint32_t GetSynFinishSubPage() const { return m_dwSynFinishPage; }
    int IsWbSynFinished() const { return m_bSynFinished; }
    void SetSynFinished(int b) { m_bSynFinished = b; }

    // The conference's board notices. Each checks its record; a record that
    // fails is dropped with a trace and changes nothing.
    void ApplyBoardRecord(const void* pRecord);
    void ApplyBoardList(const void* pList);
    void ApplySwitch(const void* pRecord);
    void AnnounceAllTabs();
    void OnTabDeleted(const void* pNotice);
    void OnNewBoardAnswer(const void* pAnswer);
    bool IsCurrent(const CUIString& strTab, uint32_t dwPage) const;
    void ViewChange(const CUIString& strTab, uint32_t dwPage, const CWbMatrix& oldView, const CWbMatrix& newView);
    void SendView();
    void ClearDocument();
    CEntityList& Document() { return m_document; }
    const CEntityList& Document() const { return m_document; }
    TabInfo* CurrentTab() const { return m_pCurTab; }
    SubPage* CurrentSubPage() const;
    const CUIString& OwnE164();

    // ---- undo sets ----
    int DoUndo(const CUIString& strTab, uint32_t dwPage);
    int DoRedo(const CUIString& strTab, uint32_t dwPage);

    // ---- pointer input, erase, clear, undo ----
    int ReadyDraw(Gdiplus::PointF pt);
    int MouseMoveDrawing(Gdiplus::PointF pt);
    int FinishDraw(Gdiplus::PointF pt);
    int EraseRect(int bSend, const CUIString& strTab, uint32_t dwPage, Gdiplus::RectF rc);
    void RegionErase(const Gdiplus::Region* pRegion, int bSend, const CUIString& strTab, uint32_t dwPage);
    int ClearPage(const CUIString& strTab, uint32_t dwPage, int bSend);
    int TmpClearPage();
    int Undo(const CUIString& strTab, uint32_t dwPage, int bSend);
    int Redo(const CUIString& strTab, uint32_t dwPage, int bSend);
    // An element that arrived from the conference (notice id, its body); 1 when it was taken.
    int ApplyRemoteEntity(unsigned nNotice, const void* pBody);
    CEntity* PendingEntity() const { return m_pPending.get(); }
    int IsDrawing() const { return m_bDrawing; }

    // ---- tracker and pictures ----
    void InitEntityTracker(HICON c1, HICON c2, HICON c3, HICON c4, HICON c5);
    int SetTrackerCursor(unsigned nHitTest) const;
    void ResetEntityTracker();
    Gdiplus::RectF SelectImagesInRect(Gdiplus::RectF rc);
    void DragImage(float dx, float dy);
    void ScaleImage(float sx, float sy);
    void RotateImage();
    void DeleteImage();
    int IsNeedShowToolbar() const { return m_vSelected.size() == 1 ? 1 : 0; }
    CEntityTracker& Tracker() { return m_tracker; }
    int IsTrackerShown() const { return m_bTrackerShown; }
    int IsSelecting() const { return m_bSelecting; }
    const std::vector<CEntityImage*>& Selection() const { return m_vSelected; }
    // A picture file of ours onto a sub-page and to the conference: 0 inserted (or
    // refused by the sub-page), 7 a size out of bounds, 8 no entity.
    int InsertImageFromFile(const CUIString& strPath, const CUIString& strTab, uint32_t dwPage);

    // ---- the picture transfer ----
    void SendImage(const CUIString& strTab, uint32_t dwPage, CEntityImage* pImage);
    void ReqImageDownLoadAddr(const CUIString& strTab, uint32_t dwPage, CEntityImage* pImage);
    // The peers' picture moves, zooms and turns (a picture record) and deletes.
    void OnDragImageNtf(const void* pRecord);
    void OnDeleteImageNtf(const void* pRecord);
    void OnGetImageFileUploadAddrAck(const void* pAddr);
    void OnGetImageFileUploadAddrNack(const void* pAddr);
    void OnUploadImageFileAck(const void* pResult);
    void OnUploadImageFileNack(const void* pResult);
    void OnImageFileUploadNtf(const void* pAddr);
    void OnGetImageFileDownLoadAddrAck(const void* pAddr);
    void OnGetImageFileDownLoadAddrNack(const void* pAddr, uint32_t dwError);
    void OnDownloadImageFileAck(const void* pResult);
    void OnDownloadImageFileNack(const void* pResult);
    void OnImageFileCanDownloadNtf(const void* pAddr);

    // ---- whiteboard files ----
    int OpenDocFile(const CUIString& strPath, int& nResult, const CUIString& strTab, unsigned nPage);
    int SaveToImage(const CUIString& strTab, unsigned nPage, const CUIString& strPath);
    int SaveTabToImage(const CUIString& strTab, const CUIString& strPath);
    int SaveAllTabToImage(const CUIString& strFolder);
    CUIString GetWbImageSavePath();
    CUIString GetWbConfName();
    int IsSaving() const { return m_bSaving; }

    // ---- inbound dispatch and join-time synchronisation ----
    // A data-conference notice (12369 to 12513) as the dispatch window takes it:
    // held back while synchronising, else applied or forwarded to hNotifyWnd.
    void OnNotice(UINT uMsg, WPARAM w, LPARAM l, HWND hNotifyWnd);
    // Asks for every whiteboard and holds drawing back until all are in.
    int SynchronousWB();
    void SetHardMTInConf(int b) { m_bHardMTInConf = b; }
    int IsSynchronising();
    size_t CachedCount();
    void OnSummary(const void* pList);
    void DoSynNextTab();
    void OnSynFileElementOperFinalNtf(const void* pNotice);
    // One replay step of at most five held commands; the last one ends the synchronisation.
    void ReplayStep();
    void SetSynFinishTab(const CUIString& strTab, uint32_t dwPage)
    {
        m_strSynFinishTabId = strTab;
        m_dwSynFinishPage = dwPage;
    }

    // ---- canvas and view ----
    int ResetCanvas(HDC hdc, unsigned nWidth, unsigned nHeight);
    int OnDraw(HDC hdc, int nMode);
    void BackgroundOnlyPaint(HDC hdc);
    void RubberBand();
    Gdiplus::RectF PageBounds(const CUIString& strTab, uint32_t dwPage) const;
    int DoZoomChange(unsigned nPercent);
    void Pan(float dx, float dy);
    void ShowThumbnail();
    void ApplyViewRecord(const void* pRecord);
    CWbMatrix GetTransformMatrix(const CUIString& strTab) const;
    Gdiplus::RectF GetCanvasRect(CWbMatrix* pMatrix) const;
    HDC FrameDC() const { return m_hFrameDC; }
    TWbDrawEnv DrawEnv() const;
    // The shape layer is drawn again at the next paint whatever it holds.
    void InvalidateShapeLayer() { m_qwShapeKey = 0; }

    // ---- outbound commands ----
    void SendWbEntity(const CUIString& strTab, uint32_t dwPage, CEntity* pEntity);
    void FillHeader(TDcsOperHeader& h, const CUIString& strTab, uint32_t dwPage) const;

    CUICriticalSection m_csCache;
    CUICriticalSection m_csErase;

private:
    Gdiplus::PointF PagePoint(Gdiplus::PointF ptCanvas) const;
    void DrawStart();
    void DrawMove();
    void DrawFinish();
    void EraseStart();
    void EraseMove();
    void EraseFinish();
    void SelectionStart();
    void SelectionFinish();
    void RecordErase(const CUIString& strTab, uint32_t dwPage);
    void SendRegionErase(const CUIString& strTab, uint32_t dwPage);
    void ReleaseSurfaces();
    void CutEraserTrack();
    void ClearLayer(int nLayer);
    // What the shape layer shows of the current sub-page: the view, the canvas
    // and each stroke's draw stamp in order; pWithoutLast gets the same
    // without the sub-page's last entity. Never 0.
    uint64_t ShapeLayerKey(const SubPage* pPage, uint64_t* pWithoutLast) const;
    void DrawShapeLayer(SubPage* pPage);
    void DrawTiles(HDC hdc, int w, int h) const;
    void LoadBackground();
    void SendUndoRedo(bool bUndo, const CUIString& strTab, uint32_t dwPage);
    bool SendAllowed(IMtcWhiteBoard*& pModule) const;
    CEntityImage* FindImage(const CUIString& strTab, uint32_t dwPage, const CUIString& strId) const;
    CEntityImage* FindImageInTab(const CUIString& strTab, const CUIString& strId, uint32_t* pdwPage) const;
    CEntityImage* ImageOfResult(const void* pResult, CUIString& strTab, uint32_t& dwPage) const;
    void StartUpload(const TDcsImageAddr& addr);
    void StartDownload(const TDcsImageAddr& addr);
    void FillAddr(TDcsImageAddr& addr, const CUIString& strTab, uint32_t dwPage, const CUIString& strId,
                  const CUIString& strUrl) const;
    void SendPictureRecords(uint32_t (IMtcWhiteBoard::*pfn)(const TDcsOperHeader*, const void*),
                            const std::vector<CEntityImage*>& vPictures);
    void RepaintPictures(const CUIString& strTab, uint32_t dwPage);
    void RecomposePictures(const CUIString& strTab, uint32_t dwPage);
    struct CachedWbCmd
    {
        uint32_t dwNotice;
        uint32_t dwSequence;
        int bHasSequence;   // switches and picture-ready notices carry none
        CUIString strTabId;
        std::vector<uint8_t> body;
    };
    bool MustHoldBack(UINT uMsg, WPARAM w) const;
    void CacheWbCmdMsgInSyncing(UINT uMsg, WPARAM w, LPARAM l);
    void ApplyNotice(UINT uMsg, WPARAM w, LPARAM l, HWND hNotifyWnd, bool bLive);
    void ApplyCached(const CachedWbCmd& cmd);
    bool IsOwnEcho(UINT uMsg, WPARAM w);
    void ApplyRectErase(const void* pRecord);
    void ApplyRegionErase(const void* pRecord);
    void ApplyPageCommand(UINT uMsg, const void* pRecord);
    void StopReplayTimer();
    CUIString DisplayNameFor(const CUIString& strId, const CUIString& strName, int emMode) const;

    HWND m_hWhiteBoardWnd = nullptr;
    HWND m_hCanvasWnd = nullptr;
    HDC m_hFrameDC = nullptr;
    HDC m_hShapeDC = nullptr;
    HDC m_hPictureDC = nullptr;
    HDC m_hOverlayDC = nullptr;
    HBITMAP m_ahBitmaps[4] = {};
    HGDIOBJ m_ahOldBitmaps[4] = {};
    void* m_apBits[4] = {};
    uint64_t m_qwShapeKey = 0;   // of what the shape layer holds; 0 when unknown
    HRGN m_hEraseTrack = nullptr;
    size_t m_nTrackPoints = 0;
    CUIString m_strOwnE164;
    CUIString m_strConfName;
    CUIString m_strImageSavePath;
    int m_bSynFinished = 1;
    uint8_t m_bReplaying = 0;   // synchronising: drawing commands are held back
    std::list<CachedWbCmd> m_lstCached;
    CUIString m_strFetchTab;   // the tab whose element file was asked for last
    size_t m_nCached = 0;
    UINT_PTR m_uReplayTimer = 0;
    CUIString m_strCurTabId;
    TabInfo* m_pCurTab = nullptr;
    CEntityList m_document;
    uint32_t m_dwOrderCounter = 0;
    uint32_t m_dwAnonymousCounter = 0;
    uint32_t m_dwSequenceCounter = 0;
    unsigned m_nCanvasWidth = 0;
    unsigned m_nCanvasHeight = 0;
    Gdiplus::PointF m_ptStart{0, 0}, m_ptPrev{0, 0}, m_ptCur{0, 0};
    int m_bDrawing = 0;
    CUIString m_strPendingTab;
    int m_nPendingPage = -1;
    std::unique_ptr<CEntity> m_pPending;
    EmDcsWbEntityType_Api m_eEntityType = emDcsWbEntityNone;
    EFunctionMode m_eFunctionMode = emFuncDraw;
    EmEarseMode m_eEarseMode = emEarseRect;
    EarseData m_eraser;
    CDrawArgMap m_args;
    std::list<tagTImageStateTipText> m_lstTips;
    CUIImage m_imgBackground;
    CUIString m_strSynFinishTabId;
    uint32_t m_dwSynFinishPage = 0;
    int m_bAutoSave = 1;
    int m_bSaving = 0;
    int m_bEnableReqOper = 1;
    int m_bHardMTInConf = 0;
    int m_bErasing = 0;
    int m_bSelecting = 0;
    int m_bTrackerShown = 0;
    int m_bTrackerTimer = 0;
    CEntityTracker m_tracker;
    std::vector<CEntityImage*> m_vSelected;
    CUIString m_strReceiveFolder;
    CConcreteEntityFactory m_factory;
};
