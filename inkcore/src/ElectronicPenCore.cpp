/*
 * Keeps the whiteboard's tabs in step between the document, the whiteboard window and the data
 * conference. Local calls change or mark the document and, with bSend set, pass a request to the
 * module; the conference's records come back through the Apply and On methods, which check them,
 * update the document or tell the window by message. Closing a tab takes two steps: a sent request
 * just marks it, and a later call with bSend 0 removes it. m_pCurTab and m_vSelected are bare
 * pointers into the document, so they are reset before what they point to goes. The order,
 * sequence and board number counters are raised to the highest value received, so that numbers
 * given out here follow the peers'.
 */
#include "ElectronicPenCore.h"

#include <cstring>
#include "IMtcContact.h"
#include "IMtcWhiteBoard.h"
#include "VerAde.h"
#include "WbEnv.h"
#include "ZqvMtImTypes.h"

namespace
{
int g_bVeradeHost = 0;
// The one error code OnNewBoardAnswer acts on.
const uint32_t kBoardNotCreated = 25606;
}  // namespace

void WbSetVeradeHost(int bHost) { g_bVeradeHost = bHost; }
int WbIsVeradeHost() { return g_bVeradeHost; }

CElectronicPenCore::CElectronicPenCore()
{
    // GDI+ must be running before an image is loaded, so this stays ahead of the background.
    WbStartGdiplus();
    LoadBackground();
    m_strReceiveFolder = WbTempFolder();
    // Both callbacks hold a bare this; the tracker is a member of the engine, so it cannot outlive
    // what they point to.
    m_tracker.m_fnMove = [this](float dx, float dy) { DragImage(dx, dy); };
    m_tracker.m_fnScale = [this](float sx, float sy) { ScaleImage(sx, sy); };
}

CElectronicPenCore::~CElectronicPenCore()
{
    // The timer goes first, so that no replay step starts while the document is being taken apart.
    StopReplayTimer();
    m_pPending.reset();
    m_args.Clear();
    m_vSelected.clear();
    ClearDocument();
    ReleaseSurfaces();
}

// The tracker keeps its own copy of the handle, so the two are set together.
void CElectronicPenCore::SetCanvasWnd(HWND hWnd)
{
    m_hCanvasWnd = hWnd;
    m_tracker.m_hWnd = hWnd;
}

// Also drops the element still being drawn, even when the mode stays the same.
void CElectronicPenCore::SetFunctionMode(EFunctionMode eMode)
{
    m_eFunctionMode = eMode;
    m_pPending.reset();
}

// Empties the selection first, since it points at entities of the document. m_strCurTabId keeps
// its text; the null m_pCurTab is what says that no tab is current.
void CElectronicPenCore::ClearDocument()
{
    m_vSelected.clear();
    m_document.Clear();
    m_pCurTab = nullptr;
}

SubPage* CElectronicPenCore::CurrentSubPage() const
{
    // A tab can have no sub-pages: a listed board with dwPageNum 0 gets dwCurPage 0 and an empty
    // vPages, and 0 >= 0 gives null here.
    if (!m_pCurTab || m_pCurTab->dwCurPage >= m_pCurTab->vPages.size())
        return nullptr;
    return m_pCurTab->vPages[m_pCurTab->dwCurPage];
}

bool CElectronicPenCore::IsCurrent(const CUIString& strTab, uint32_t dwPage) const
{
    return m_pCurTab && m_strCurTabId == strTab && m_pCurTab->dwCurPage == dwPage;
}

// Looks the number up once and keeps it. An empty result is not final: the next call asks again,
// so calling before the account is known does no lasting harm.
const CUIString& CElectronicPenCore::OwnE164()
{
    if (!m_strOwnE164.IsEmpty())
        return m_strOwnE164;
    if (WbIsVeradeHost())
    {
        IMtcWhiteBoard* pModule = WbModule();
        const char* psz = pModule ? pModule->GetCurAccountE164() : nullptr;
        if (psz)
            m_strOwnE164 = WbGetText(psz, DCS_CONF_E164_LEN);
    }
    else if (IMtcContact* pContact = GetContactPtr())
    {
        if (const TAccountInfo* p = pContact->GetSelfDetailInfo())
            m_strOwnE164 = WbGetText(p->achE164, sizeof(p->achE164));
    }
    return m_strOwnE164;
}

// ---- tabs ------------------------------------------------------------------------

CUIString CElectronicPenCore::DisplayNameFor(const CUIString& strId, const CUIString& strName, int emMode) const
{
    // Only document tabs get a number to tell equal names apart; boards of other modes keep the
    // name given.
    if (emMode != emDcsWbModeDoc)
        return strName;
    auto taken = [&](const CUIString& strCandidate) {
        // The tab itself is skipped, because NewPage has already put it into the document under
        // this very name when it asks.
        for (const auto& kv : m_document.Tabs())
            if (kv.first != strId && kv.second->emMode == emDcsWbModeDoc && kv.second->strName == strCandidate)
                return true;
        return false;
    };
    CUIString str = strName;
    // With "plan.docx" taken, n = 1 tries "plan (1).docx", and if that is taken too, n = 2 tries
    // "plan (2).docx". The limit ends the search after 99999 tries and returns the last candidate
    // untested.
    for (int n = 1; taken(str) && n < 100000; ++n)
    {
        CUIString strMark;
        strMark.Format(L" (%d)", n);
        // Each try starts from the plain name, so the marks do not pile up.
        str = strName;
        str.Insert(strName.ReverseFind(L'.'), strMark);
    }
    return str;
}

// Adds a tab for a local user's board or for a conference record. An empty strId is filled in for
// the caller, and a 0 in dwSequence, dwOrder or, for a plain board, dwAnonymous means "take the
// next number". Returns 0 when the document reports no new tab; then nothing is sent and the
// window hears nothing from here.
int CElectronicPenCore::NewPage(const CUIString& strName, CUIString& strId, int emMode, uint32_t dwPageNum, int bSend,
                                int, int bOwnerIsMe, const CUIString& strOwner, uint32_t dwSequence,
                                uint32_t dwAnonymous, uint32_t dwOrder)
{
    if (strId.IsEmpty())
        strId = WbNewGuidText();
    if (!dwSequence)
        dwSequence = ++m_dwSequenceCounter;
    if (!dwOrder)
        dwOrder = ++m_dwOrderCounter;
    // GetAnonymousIndexForNewPage advances the same counter, so a caller that took its number
    // there must pass it in, or a second one is used up.
    if (emMode == emDcsWbModeNormal && !dwAnonymous)
        dwAnonymous = ++m_dwAnonymousCounter;
    const CUIString strTabOwner = bOwnerIsMe ? OwnE164() : strOwner;
    if (!m_document.AddOrUpdateTab(strId, strName, emMode, dwOrder, dwSequence, dwAnonymous, strTabOwner, dwPageNum))
        return 0;
    TabInfo* pTab = m_document.FindTab(strId);
    pTab->strName = DisplayNameFor(strId, strName, emMode);

    if (bSend)
        if (IMtcWhiteBoard* pModule = WbModule())
        {
            std::unique_ptr<TWbNewBoardReq> pReq(new TWbNewBoardReq());
            WbPutTextA(pReq->achConfE164, sizeof(pReq->achConfE164), pModule->GetDcsConfId());
            // The name goes out with the mark DisplayNameFor may have put in.
            WbPutText(pReq->tBoard.achName, 257, pTab->strName);
            pReq->tBoard.emMode = emMode;
            pReq->tBoard.dwPageNum = dwPageNum;
            WbPutText(pReq->tBoard.achTabId, WB_TAB_ID_FIELD, strId);
            WbPutText(pReq->tBoard.achOwnerE164, 33, OwnE164());
            // The plain board's number goes along, so that every member gives it the same default
            // name; with 0 each would call every board "Whiteboard 0".
            if (emMode == emDcsWbModeNormal)
                pReq->tBoard.dwAnonymous = dwAnonymous;
            pModule->NewWhiteBoardReq(reinterpret_cast<const TDcsNewWbInfo*>(pReq.get()));
        }

    TWbTabNotice notice = {pTab->strName, strId, dwOrder, dwSequence, dwAnonymous, bSend ? 1 : 0,
                           emMode == emDcsWbModeNormal ? 1 : 0};
    // SendMessageW returns after the handler has run, so the notice may live on the stack; a
    // posted message would leave the receiver with a dead pointer.
    if (m_hWhiteBoardWnd)
        SendMessageW(m_hWhiteBoardWnd, WM_WB_TAB_ADDED, reinterpret_cast<WPARAM>(&notice), 0);
    return 1;
}

// With bSend the tab is marked and the conference asked, but it stays in the document until a call
// with bSend 0 takes it out. The answer is 1 even for an unknown tab.
int CElectronicPenCore::RemoveSelectPage(const CUIString& strTab, int bSend)
{
    TabInfo* pTab = m_document.FindTab(strTab);
    if (bSend)
    {
        // OnTabDeleted hands this mark to the window, which can so tell a close asked for here
        // from a peer's.
        if (pTab)
            pTab->bDelRequested = 1;
        if (IMtcWhiteBoard* pModule = WbModule())
        {
            char achTab[WB_TAB_ID_FIELD];
            WbPutText(achTab, sizeof(achTab), strTab);
            pModule->DelWhiteBoardReq(pModule->GetDcsConfId(), achTab);
        }
        return 1;
    }
    if (pTab)
    {
        // Both the tab pointer and the selected pictures would dangle once RemoveTab has run.
        if (pTab == m_pCurTab)
        {
            m_pCurTab = nullptr;
            m_vSelected.clear();
        }
        m_document.RemoveTab(strTab);
    }
    return 1;
}

// Makes a tab current and repaints, or with bClear leaves no tab current. Outside a conference it
// does nothing. An unknown tab leaves the current one in place, though the tracker has been reset
// by then.
void CElectronicPenCore::GoToPage(const CUIString& strTab, int bSend, int bClear)
{
    IMtcWhiteBoard* pModule = WbModule();
    if (!pModule || !pModule->IsInDcsConf())
        return;
    ResetEntityTracker();
    if (bClear)
    {
        m_strCurTabId.Empty();
        m_pCurTab = nullptr;
    }
    else
    {
        TabInfo* pTab = m_document.FindTab(strTab);
        if (!pTab)
        {
            WbTrace(L"[CElectronicPenCore::GoToPage]: Tab页(%s)不存在\n", static_cast<const wchar_t*>(strTab));
            return;
        }
        m_strCurTabId = strTab;
        m_pCurTab = pTab;
    }
    OnDraw(nullptr, emDrawAll);
    if (!m_pCurTab)
        return;
    if (bSend)
    {
        TDcsOperHeader h;
        FillHeader(h, m_strCurTabId, m_pCurTab->dwCurPage);
        if ((pModule = WbModule()) != nullptr)
            pModule->SwitchWhiteBoardReq(&h);
    }
    // While boards are still being synchronised, no picture addresses are asked for from here.
    if (m_bSynFinished)
        if (SubPage* pPage = CurrentSubPage())
        {
            // The loop walks a copy of the list, so a request that changes the list cannot break
            // the iteration. The pointers are still the page's own, so the entities must stay
            // alive.
            const std::vector<CEntity*> v(pPage->lstEntity.begin(), pPage->lstEntity.end());
            for (CEntity* p : v)
                if (p->GetType() == emDcsWbImage)
                {
                    CEntityImage* pImage = static_cast<CEntityImage*>(p);
                    // The counter test keeps repeated tab switches from asking again for a picture
                    // whose count has left 0.
                    if (pImage->GetState() == 4 && pImage->m_nDownloadAddrReqs == 0)
                        ReqImageDownLoadAddr(m_strCurTabId, m_pCurTab->dwCurPage, pImage);
                }
        }
}

CUIString CElectronicPenCore::GetTabPageName(const CUIString& strTab) const
{
    const TabInfo* p = m_document.FindTab(strTab);
    return p ? p->strName : CUIString();
}

int CElectronicPenCore::SetTabPageName(const CUIString& strTab, const CUIString& strName)
{
    TabInfo* p = m_document.FindTab(strTab);
    if (!p)
        return 0;
    p->strName = strName;
    return 1;
}

// An unknown tab reads as 100 percent; the two getters below likewise answer page 0 and a count of
// 1.
unsigned CElectronicPenCore::GetTabPageZoomValue(const CUIString& strTab) const
{
    const TabInfo* p = m_document.FindTab(strTab);
    return p ? p->dwZoom : 100;
}

int CElectronicPenCore::GetCurSubPageId(const CUIString& strTab) const
{
    const TabInfo* p = m_document.FindTab(strTab);
    return p ? static_cast<int>(p->dwCurPage) : 0;
}

int CElectronicPenCore::GetSubPageCount(const CUIString& strTab) const
{
    const TabInfo* p = m_document.FindTab(strTab);
    return p ? static_cast<int>(p->dwPageNum) : 1;
}

int CElectronicPenCore::IsUndoSetEmpty(const CUIString& strTab, int nPage) const
{
    // The sign is tested before the cast, since -1 would turn into page 4294967295. A missing page
    // counts as having nothing to undo.
    const SubPage* p = nPage < 0 ? nullptr : m_document.GetSubPage(strTab, static_cast<uint32_t>(nPage));
    return !p || p->lstUndo.empty() ? 1 : 0;
}

int CElectronicPenCore::IsRedoSetEmpty(const CUIString& strTab, int nPage) const
{
    const SubPage* p = nPage < 0 ? nullptr : m_document.GetSubPage(strTab, static_cast<uint32_t>(nPage));
    return !p || p->lstRedo.empty() ? 1 : 0;
}

int CElectronicPenCore::IsTagPageHasImage(const CUIString& strTab, int nPage) const
{
    return nPage < 0 ? 0 : m_document.HasImage(strTab, static_cast<uint32_t>(nPage));
}

unsigned CElectronicPenCore::GetTabImageCount(const CUIString& strTab, unsigned nPage) const
{
    return m_document.ImageCount(strTab, nPage);
}

int CElectronicPenCore::IsNeedSaveTabPage(const CUIString& strTab) const
{
    const TabInfo* pTab = m_document.FindTab(strTab);
    const uint32_t n = pTab ? pTab->dwPageNum : 1;
    for (uint32_t i = 0; i < n; ++i)
    {
        const SubPage* pPage = m_document.GetSubPage(strTab, i);
        if (!pPage || pPage->lstEntity.empty())
        {
            WbTrace(L"[CElectronicPenCore::IsNeedSaveTabPage]：图元列表为空\n");
            return 0;
        }
        // An entity can be erased whole and still be in the list, so a filled list alone does not
        // make the tab worth saving.
        for (const CEntity* p : pPage->lstEntity)
            if (!p->IsWhollyErased())
                return 1;
    }
    return 0;
}

// ---- the conference's board notices ----------------------------------------------

namespace
{
// A peer's board record is read within its fields; false (with a trace) when unusable.
bool ReadBoard(const TWbBoardInfo& b, CUIString& strId, const wchar_t* pszWhere)
{
    strId = WbGetText(b.achTabId, WB_TAB_ID_FIELD);
    if (strId.IsEmpty())
    {
        WbTrace(L"[%s]: board record without a tab id dropped\n", pszWhere);
        return false;
    }
    // The callers make one sub-page object for each page claimed, so the count is bounded before
    // it is used.
    if (b.dwPageNum > WB_MAX_SUB_PAGES)
    {
        WbTrace(L"[%s]: board %s claims %u sub-pages, dropped\n", pszWhere, static_cast<const wchar_t*>(strId),
                b.dwPageNum);
        return false;
    }
    return true;
}
}  // namespace

void CElectronicPenCore::ApplyBoardRecord(const void* pRecord)
{
    if (!pRecord)
        return;
    const TWbBoardInfo& b = *static_cast<const TWbBoardInfo*>(pRecord);
    CUIString strId;
    if (!ReadBoard(b, strId, L"CElectronicPenCore::ApplyBoardRecord"))
        return;
    const CUIString strName = WbGetText(b.achName, sizeof(b.achName));
    // Until synchronisation ends, each record overwrites the last one's choice, so the board that
    // came in last is remembered as the tab to show.
    if (!m_bSynFinished)
    {
        m_strSynFinishTabId = strId;
        m_dwSynFinishPage = b.dwCurPage;
    }
    // With the counter at 2 and a record numbered 5, the counter becomes 5 and the next plain
    // board made here gets 6, not a number already in use.
    if (b.emMode == emDcsWbModeNormal && b.dwAnonymous > m_dwAnonymousCounter)
        m_dwAnonymousCounter = b.dwAnonymous;
    if (b.dwSequence > m_dwSequenceCounter)
        m_dwSequenceCounter = b.dwSequence;
    if (b.dwOrder > m_dwOrderCounter)
        m_dwOrderCounter = b.dwOrder;
    CUIString strTab = strId;
    const CUIString strOwner = WbGetText(b.achOwnerE164, sizeof(b.achOwnerE164));
    // bSend is 0, so a board learnt from the conference is not requested from it again.
    if (!NewPage(strName, strTab, b.emMode, b.dwPageNum, 0, 0, 0, strOwner, b.dwSequence, b.dwAnonymous, b.dwOrder))
    {
        // NewPage sent no message when it returned 0, so the window gets the record's numbers from
        // here.
        TWbTabRefresh refresh = {b.dwOrder, b.dwSequence, b.dwAnonymous, b.emMode == emDcsWbModeNormal ? 1 : 0};
        if (m_hWhiteBoardWnd)
            SendMessageW(m_hWhiteBoardWnd, WM_WB_TAB_ADDED_REMOTE, reinterpret_cast<WPARAM>(b.achTabId),
                         reinterpret_cast<LPARAM>(&refresh));
    }
}

// Takes the boards into the document without telling the window or raising the counters;
// AnnounceAllTabs does both. One unusable record is skipped and the rest still go in.
void CElectronicPenCore::ApplyBoardList(const void* pList)
{
    if (!pList)
        return;
    const TWbBoardListHead* pHead = static_cast<const TWbBoardListHead*>(pList);
    if (pHead->dwCount > WB_MAX_BOARDS)
    {
        WbTrace(L"[CElectronicPenCore::ApplyBoardList]: %u boards claimed, list dropped\n", pHead->dwCount);
        return;
    }
    // The records lie directly behind the head, dwCount of them.
    const TWbBoardInfo* pBoards = reinterpret_cast<const TWbBoardInfo*>(pHead + 1);
    for (uint32_t i = 0; i < pHead->dwCount; ++i)
    {
        const TWbBoardInfo& b = pBoards[i];
        CUIString strId;
        if (!ReadBoard(b, strId, L"CElectronicPenCore::ApplyBoardList"))
            continue;
        TabInfo* pTab = m_document.FindTab(strId);
        // A tab already known keeps its sub-pages and their entities; its properties are
        // overwritten below.
        if (!pTab)
        {
            pTab = new TabInfo;
            for (uint32_t n = 0; n < b.dwPageNum; ++n)
                pTab->vPages.push_back(new SubPage);
            m_document.Tabs()[strId] = pTab;
        }
        pTab->strName = WbGetText(b.achName, sizeof(b.achName));
        pTab->emMode = b.emMode;
        pTab->dwPageNum = b.dwPageNum;
        // A current page past the end falls back to the first: with 3 sub-pages, a record saying 5
        // gives 0.
        pTab->dwCurPage = b.dwCurPage < pTab->vPages.size() ? b.dwCurPage : 0;
        pTab->dwOrder = b.dwOrder;
        pTab->dwSequence = b.dwSequence;
        pTab->dwAnonymous = b.dwAnonymous;
        pTab->strOwner = WbGetText(b.achOwnerE164, sizeof(b.achOwnerE164));
        pTab->strElementUrl = WbGetText(b.achElementUrl, sizeof(b.achElementUrl));
        pTab->bDetailsSynced = 0;
    }
}

void CElectronicPenCore::AnnounceAllTabs()
{
    for (const auto& kv : m_document.Tabs())
    {
        const TabInfo* p = kv.second;
        if (p->dwOrder > m_dwOrderCounter)
            m_dwOrderCounter = p->dwOrder;
        if (p->dwSequence > m_dwSequenceCounter)
            m_dwSequenceCounter = p->dwSequence;
        if (p->emMode == emDcsWbModeNormal && p->dwAnonymous > m_dwAnonymousCounter)
            m_dwAnonymousCounter = p->dwAnonymous;
        TWbTabNotice notice = {p->strName, kv.first, p->dwOrder, p->dwSequence, p->dwAnonymous, 0,
                               p->emMode == emDcsWbModeNormal ? 1 : 0};
        // The handler runs inside this loop over the map, so it must not remove the tab being
        // announced: that would invalidate the iterator.
        if (m_hWhiteBoardWnd)
            SendMessageW(m_hWhiteBoardWnd, WM_WB_TAB_ADDED, reinterpret_cast<WPARAM>(&notice), 0);
    }
    if (m_document.TabCount())
        BackgroundOnlyPaint(nullptr);
}

void CElectronicPenCore::ApplySwitch(const void* pRecord)
{
    if (!pRecord)
        return;
    const TDcsOperHeader& h = *static_cast<const TDcsOperHeader*>(pRecord);
    const CUIString strTab = WbGetText(h.achTabId, sizeof(h.achTabId));
    // During synchronisation, or when the page is already showing, the target is just noted and
    // the window is not disturbed.
    if (!m_bSynFinished || IsCurrent(strTab, h.dwPageId))
    {
        m_strSynFinishTabId = strTab;
        m_dwSynFinishPage = h.dwPageId;
        return;
    }
    TabInfo* pTab = m_document.FindTab(strTab);
    if (!pTab)
        return;
    // Tested before anything is changed, so a bad page number leaves the current tab as it was.
    if (h.dwPageId >= pTab->vPages.size())
    {
        WbTrace(L"[CElectronicPenCore::ApplySwitch]: tab %s has no sub-page %u, switch dropped\n",
                static_cast<const wchar_t*>(strTab), h.dwPageId);
        return;
    }
    m_strCurTabId = strTab;
    m_pCurTab = pTab;
    pTab->dwCurPage = h.dwPageId;
    // The message carries no data, so the new tab and page must be in place before it is sent.
    if (m_hWhiteBoardWnd)
        SendMessageW(m_hWhiteBoardWnd, WM_WB_TAB_SWITCHED, 0, 0);
}

// Tells the window and leaves the document alone; RemoveSelectPage with bSend 0 does the removing.
// A tab no longer known is reported as not requested here.
void CElectronicPenCore::OnTabDeleted(const void* pNotice)
{
    if (!pNotice)
        return;
    const TWbPageRef& r = *static_cast<const TWbPageRef*>(pNotice);
    const CUIString strTab = WbGetText(r.achTabId, sizeof(r.achTabId));
    const TabInfo* pTab = m_document.FindTab(strTab);
    TWbTabClosedNotice notice = {strTab, pTab ? pTab->bDelRequested : 0, r.dwPageId, 0};
    if (m_hWhiteBoardWnd)
        SendMessageW(m_hWhiteBoardWnd, WM_WB_TAB_REMOVED, reinterpret_cast<WPARAM>(&notice), 0);
}

void CElectronicPenCore::OnNewBoardAnswer(const void* pAnswer)
{
    if (!pAnswer)
        return;
    const TDcsDelWbRsp& r = *static_cast<const TDcsDelWbRsp*>(pAnswer);
    if (static_cast<uint32_t>(r.dwErrorId) != kBoardNotCreated)
        return;
    // The 1 stands where OnTabDeleted puts the tab's own request mark, so a board that was not
    // created reaches the window like a close asked for here.
    TWbTabClosedNotice notice = {WbGetText(r.achTabId, sizeof(r.achTabId)), 1, 0, 0};
    if (m_hWhiteBoardWnd)
        SendMessageW(m_hWhiteBoardWnd, WM_WB_TAB_REMOVED, reinterpret_cast<WPARAM>(&notice), 0);
}

// Carries a sub-page's pictures over from one view to another. The strokes are left as they are.
void CElectronicPenCore::ViewChange(const CUIString& strTab, uint32_t dwPage, const CWbMatrix& oldView,
                                    const CWbMatrix& newView)
{
    SubPage* pPage = m_document.GetSubPage(strTab, dwPage);
    if (!pPage || pPage->lstEntity.empty())
        return;
    // Undoes the old view, then applies the new one. Going from a scale of 2 to 3 gives 1/2 * 3 =
    // 1.5, so a picture point at x = 100 moves to 150 and keeps its place on the page.
    CWbMatrix correction = oldView.Inverse();
    correction.Append(newView);
    for (CEntity* p : pPage->lstEntity)
    {
        // Relies on pictures standing at the front of the list; one behind a stroke would keep its
        // old matrix.
        if (p->GetType() != emDcsWbImage)
            break;
        static_cast<CEntityImage*>(p)->m_matrix.Append(correction);
    }
}

// ---- undo sets ---------------------------------------------------------------------

int CElectronicPenCore::DoUndo(const CUIString& strTab, uint32_t dwPage)
{
    SubPage* pPage = m_document.GetSubPage(strTab, dwPage);
    if (!pPage || pPage->lstUndo.empty())
    {
        WbTrace(L"[CElectronicPenCore::DoUndo]：UndoSet为空\n");
        return 0;
    }
    // Taken out of one set before it enters the other, so that the operator never has two holders.
    COperator* pOp = pPage->lstUndo.back();
    pPage->lstUndo.pop_back();
    m_document.AddRedoOperator(strTab, dwPage, pOp);
    // The redo set may have dropped (and freed) its oldest, never this one.
    pOp->Undo();
    return 1;
}

int CElectronicPenCore::DoRedo(const CUIString& strTab, uint32_t dwPage)
{
    SubPage* pPage = m_document.GetSubPage(strTab, dwPage);
    if (!pPage || pPage->lstRedo.empty())
    {
        WbTrace(L"[CElectronicPenCore::DoRedo]：RedoSet为空\n");
        return 0;
    }
    // Taken from the back, so the latest undo is redone first: after A, B, C, two undos take back
    // C and B, and redo brings B, then C.
    COperator* pOp = pPage->lstRedo.back();
    pPage->lstRedo.pop_back();
    m_document.AddUndoOperator(strTab, dwPage, pOp);
    pOp->Redo();
    return 1;
}
