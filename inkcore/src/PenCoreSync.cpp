// The data conference's notices as the dispatch window hands them over: the
// table from notice to effect, the own-echo rule, and the join-time
// synchronisation that fetches every tab before the held-back drawing is
// replayed, five commands per step on the UI thread.
#include "ElectronicPenCore.h"

#include <cstring>
#include <map>
#include "IMtcWhiteBoard.h"
#include "WbEnv.h"

namespace
{
const UINT kReplayIntervalMs = 50;
// With 12 notices waiting, the first step applies 5 at once, the next timer tick 5 more, and the
// one after that the last 2 and ends the replay.
const size_t kReplayBatch = 5;

// The held-back notices and how much of their body is kept (w for the switch
// and the picture-ready notice, l for the others).
struct THoldKind
{
    UINT uId;
    // This many bytes are copied without a length check, so the notice's body must be at least
    // this long.
    size_t cbBody;
    bool bBodyInW;
};
// Being listed here is what makes a notice wait during synchronisation. To have an effect later it
// also needs a case in ApplyCached; 12432, for one, has none and is discarded when its turn comes.
const THoldKind kHoldKinds[] = {
    {12429, sizeof(TWbViewBody), false},        {12432, 72, false},
    {12435, sizeof(TDcsOperHeader), true},      {12438, sizeof(TWbPenBody), false},
    {12441, sizeof(TWbShapeBody), false},       {12444, sizeof(TWbShapeBody), false},
    {12447, sizeof(TWbShapeBody), false},       {12450, sizeof(TWbPenBody), false},
    {12456, sizeof(TWbImageBody), false},       {12459, sizeof(TWbRectEraseBody), false},
    {12462, sizeof(TWbRegionEraseBody), false}, {12465, 72, false},
    {12468, 72, false},                         {12471, 72, false},
    {12474, 72, false},                         {12477, 65, false},
    {12480, 65, false},                         {12483, 80, false},
    {12489, sizeof(TWbPictureRecord), false},   {12492, sizeof(TWbPictureRecord), false},
    {12495, sizeof(TWbPictureRecord), false},   {12498, sizeof(TWbPictureDeleteRecord), false},
    {12512, sizeof(TDcsImageAddr), true},
};

const THoldKind* HoldKind(UINT uId)
{
    for (const THoldKind& k : kHoldKinds)
        if (k.uId == uId)
            return &k;
    return nullptr;
}

// Notices passed on to the window library: to the notification window, the
// whiteboard window after it, and whether the parameters are dropped.
struct TForward
{
    UINT uId;
    UINT uMsg;
    bool bNotify;
    bool bBoard;
    bool bNoParams;
};
// An id in this table never reaches the switch in ApplyNotice, because the forwarding loop returns
// on the first match.
const TForward kForwards[] = {
    {12377, WM_WB_CONF_JOIN_FAILED, true, false, false},    {12378, WM_WB_CONF_QUIT, true, true, false},
    {12380, WM_WB_CONF_END, true, true, false},             {12382, WM_WB_CONF_END_NTF, true, true, false},
    {12388, WM_WB_USER_LIST, true, false, false},           {12394, WM_WB_USER_QUIT, true, false, true},
    {12395, WM_WB_USER_DELETED, true, false, true},         {12400, WM_WB_OPERATOR_ADDED, true, false, false},
    {12403, WM_WB_OPERATOR_REMOVED, true, false, false},    {12404, WM_WB_APPLY_OPER_OK, false, true, false},
    {12405, WM_WB_APPLY_OPER_FAIL, false, true, false},     {12406, WM_WB_OPER_REQUEST_ADDED, true, false, false},
    {12407, WM_WB_APPLY_OPER_REJECTED, true, false, false}, {12408, WM_WB_OPER_REQUEST_REMOVED, true, false, false},
    {12409, WM_WB_BECOME_OPERATOR, false, true, false},     {12410, WM_WB_OPERATOR_CANCELLED, false, true, false},
};

// Which notices cannot be applied without their l body.
bool NeedsL(UINT uId)
{
    // The range takes in the drawing notices; 12435 is left out because its body comes in w, and
    // NeedsW lists it instead.
    return (uId >= 12429 && uId <= 12498 && uId != 12435) || uId == 12503 || uId == 12504 || uId == 12507 ||
           uId == 12508;
}

bool NeedsW(UINT uId)
{
    return uId == 12376 || uId == 12411 || uId == 12413 || uId == 12414 || uId == 12419 || uId == 12420 ||
           uId == 12423 || uId == 12435 || uId == 12500 || uId == 12501 || uId == 12502 || uId == 12505 ||
           uId == 12506 || uId == 12509 || uId == 12510 || uId == 12511 || uId == 12512;
}

// A timer without a window hands its callback only an id, so this map leads from the id back to
// the engine.
std::map<UINT_PTR, CElectronicPenCore*>& ReplayTimers()
{
    static std::map<UINT_PTR, CElectronicPenCore*> timers;
    return timers;
}

void CALLBACK ReplayTimerProc(HWND, UINT, UINT_PTR uId, DWORD)
{
    // KillTimer does not remove a WM_TIMER already in the queue, so a tick can arrive for an id
    // that StopReplayTimer has erased. The lookup then finds nothing and the tick is ignored.
    auto it = ReplayTimers().find(uId);
    if (it != ReplayTimers().end())
        it->second->ReplayStep();
}

// Unlocks on every way out of a scope, early returns included. Copying is deleted because a copy
// would unlock the section a second time.
class CCacheLock
{
public:
    explicit CCacheLock(CUICriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~CCacheLock() { m_cs.Unlock(); }
    CCacheLock(const CCacheLock&) = delete;
    CCacheLock& operator=(const CCacheLock&) = delete;

private:
    CUICriticalSection& m_cs;
};
}  // namespace

int CElectronicPenCore::IsSynchronising()
{
    CCacheLock lock(m_csCache);
    return m_bReplaying;
}

size_t CElectronicPenCore::CachedCount()
{
    CCacheLock lock(m_csCache);
    return m_nCached;
}

// Runs with m_csCache held by OnNotice and takes no lock itself. A null w or a non-zero bypass
// word lets the notice through to be applied at once, even during replay.
bool CElectronicPenCore::MustHoldBack(UINT uMsg, WPARAM w) const
{
    const THoldKind* k = HoldKind(uMsg);
    if (!k || !w)
        return false;
    // The switch and the picture-ready notice carry no operation header, so no bypass word.
    if (k->bBodyInW)
        return true;
    return reinterpret_cast<const TWbOperNoticeHead*>(w)->bBypass == 0;
}

// Call with m_csCache held and only after MustHoldBack said yes: k is used without a null check,
// and the list and its counter change together.
void CElectronicPenCore::CacheWbCmdMsgInSyncing(UINT uMsg, WPARAM w, LPARAM l)
{
    const THoldKind* k = HoldKind(uMsg);
    const void* pBody = k->bBodyInW ? reinterpret_cast<const void*>(w) : reinterpret_cast<const void*>(l);
    if (!pBody)
    {
        WbTrace(L"[CacheWbCmdMsgInSyncing]: notice %u without its body dropped\n", uMsg);
        return;
    }
    CachedWbCmd cmd;
    cmd.dwNotice = uMsg;
    if (uMsg == 12435)
    {
        const TDcsOperHeader* h = reinterpret_cast<const TDcsOperHeader*>(w);
        cmd.strTabId = WbGetText(h->achTabId, sizeof(h->achTabId));
        // Without an operation header there is no sequence number, so bHasSequence 0 keeps
        // ApplyCached from comparing this entry with the fetched range.
        cmd.dwSequence = 0;
        cmd.bHasSequence = 0;
    }
    else if (uMsg == 12512)
    {
        const TDcsImageAddr* a = reinterpret_cast<const TDcsImageAddr*>(w);
        cmd.strTabId = WbGetText(a->achTabId, sizeof(a->achTabId));
        cmd.dwSequence = 0;
        cmd.bHasSequence = 0;
    }
    else
    {
        const TWbOperNoticeHead* h = reinterpret_cast<const TWbOperNoticeHead*>(w);
        cmd.strTabId = WbGetText(h->achTabId, sizeof(h->achTabId));
        cmd.dwSequence = h->dwSequence;
        cmd.bHasSequence = 1;
    }
    const uint8_t* p = static_cast<const uint8_t*>(pBody);
    // The bytes are copied because the replay runs after this call has returned, when the notice's
    // own buffer may be gone. Of the header only the tab and the sequence survive.
    cmd.body.assign(p, p + k->cbBody);
    m_lstCached.push_back(std::move(cmd));
    ++m_nCached;
}

// True means that a live notice should be skipped. A null w counts as our own, since no sender can
// be read from it, while a bypass notice never does. The view notice 12429 compares the numbers
// without regard to case, the others exactly.
bool CElectronicPenCore::IsOwnEcho(UINT uMsg, WPARAM w)
{
    if (!w)
        return true;
    const TWbOperNoticeHead* h = reinterpret_cast<const TWbOperNoticeHead*>(w);
    if (h->bBypass)
        return false;
    const CUIString strFrom = WbGetText(h->achFromE164, sizeof(h->achFromE164));
    const CUIString& strOwn = OwnE164();
    return uMsg == 12429 ? strFrom.CompareNoCase(strOwn) == 0 : strFrom == strOwn;
}

void CElectronicPenCore::OnNotice(UINT uMsg, WPARAM w, LPARAM l, HWND hNotifyWnd)
{
    // The test and the queueing share one lock, so ReplayStep cannot end the replay between them
    // and strand the notice in the list. The lock is released before ApplyNotice, which sends
    // window messages and waits for their handlers.
    m_csCache.Lock();
    if (m_bReplaying && MustHoldBack(uMsg, w))
    {
        CacheWbCmdMsgInSyncing(uMsg, w, l);
        m_csCache.Unlock();
        return;
    }
    m_csCache.Unlock();
    ApplyNotice(uMsg, w, l, hNotifyWnd, true);
}

// bLive switches on the own-echo tests; when it is false the sender is not looked at. Notices
// lacking a body they need are dropped first, so the cases below can read pw or pl without
// checking.
void CElectronicPenCore::ApplyNotice(UINT uMsg, WPARAM w, LPARAM l, HWND hNotifyWnd, bool bLive)
{
    const void* pw = reinterpret_cast<const void*>(w);
    const void* pl = reinterpret_cast<const void*>(l);
    if ((NeedsL(uMsg) && !pl) || (NeedsW(uMsg) && !pw))
    {
        WbTrace(L"[OnNotice]: notice %u without its body dropped\n", uMsg);
        return;
    }
    for (const TForward& f : kForwards)
        if (f.uId == uMsg)
        {
            const WPARAM wp = f.bNoParams ? 0 : w;
            const LPARAM lp = f.bNoParams ? 0 : l;
            // SendMessageW returns only after the window has handled the message, so the pointers
            // in wp and lp stay usable throughout, and the whiteboard window hears of it second.
            if (f.bNotify && hNotifyWnd)
                SendMessageW(hNotifyWnd, f.uMsg, wp, lp);
            if (f.bBoard && m_hWhiteBoardWnd)
                SendMessageW(m_hWhiteBoardWnd, f.uMsg, wp, lp);
            return;
        }
    switch (uMsg)
    {
    case 12374:
        if (hNotifyWnd)
            SendMessageW(hNotifyWnd, WM_WB_CONF_SVR_DISCONNECTED, w, l);
        // The notification window hears of each disconnect, the whiteboard window only when w is
        // zero.
        if (!w && m_hWhiteBoardWnd)
            SendMessageW(m_hWhiteBoardWnd, WM_WB_CONF_SVR_DISCONNECTED, 0, l);
        break;
    case 12376:
    {
        const int bCreator = static_cast<const tagTDCSCreateConfResult_Api*>(pw)->bCreator;
        if (!bCreator)
        {
            // Joined a running conference: its boards come first, live drawing waits.
            m_bSynFinished = 0;
            CCacheLock lock(m_csCache);
            m_bReplaying = 1;
        }
        // By now the lock is released and, for a joiner, both flags are set, so a handler that
        // calls IsSynchronising gets 1.
        if (hNotifyWnd)
            SendMessageW(hNotifyWnd, WM_WB_CONF_JOINED, static_cast<WPARAM>(bCreator), l);
        break;
    }
    case 12411:
    case 12413:
    {
        const TWbBoardInfo* b = static_cast<const TWbBoardInfo*>(pw);
        SetSynFinishTab(WbGetText(b->achTabId, sizeof(b->achTabId)), b->dwCurPage);
        break;
    }
    case 12414: OnSummary(pw); break;
    case 12419: OnNewBoardAnswer(pw); break;
    case 12420: ApplyBoardRecord(pw); break;
    case 12423: OnTabDeleted(pw); break;
    case 12426:
        if (m_hWhiteBoardWnd)
            SendMessageW(m_hWhiteBoardWnd, WM_WB_ALL_TABS_REMOVED, w, 0);
        break;
    case 12429:
        if (!bLive || !IsOwnEcho(uMsg, w))
            ApplyViewRecord(pl);
        break;
    case 12435: ApplySwitch(pw); break;
    // Strokes and shapes are applied whoever sent them; among the entity notices only the picture,
    // 12456, is tested for our own echo.
    case 12438:
    case 12441:
    case 12444:
    case 12447:
    case 12450: ApplyRemoteEntity(uMsg, pl); break;
    case 12456:
        if (!bLive || !IsOwnEcho(uMsg, w))
            ApplyRemoteEntity(uMsg, pl);
        break;
    case 12459: ApplyRectErase(pl); break;
    case 12462: ApplyRegionErase(pl); break;
    case 12468:
    case 12471:
    case 12474: ApplyPageCommand(uMsg, pl); break;
    case 12483:
        IsOwnEcho(uMsg, w);
        break;
    case 12489:
    case 12492:
    case 12495:
        if (!bLive || !IsOwnEcho(uMsg, w))
            OnDragImageNtf(pl);
        break;
    case 12498:
        if (!bLive || !IsOwnEcho(uMsg, w))
            OnDeleteImageNtf(pl);
        break;
    case 12500:
        // The notice's second 32-bit word decides: zero is ignored, anything else reports a failed
        // synchronisation.
        if (reinterpret_cast<const uint32_t*>(pw)[1] && m_hWhiteBoardWnd)
            PostMessageW(m_hWhiteBoardWnd, WM_WB_SYNC_FAILED, 0, 0);
        break;
    case 12501:
        // Here w is the tab id text itself and l the first sequence number in the tab's element
        // file. It becomes the lower end of the range that ApplyCached skips; notice 12502 brings
        // the upper end.
        if (TabInfo* pTab = m_document.FindTab(WbGetText(static_cast<const char*>(pw), WB_TAB_ID_FIELD)))
            pTab->nFirstSeq = static_cast<int>(static_cast<uint32_t>(l));
        break;
    case 12502: OnSynFileElementOperFinalNtf(pw); break;
    case 12503: OnGetImageFileUploadAddrAck(pl); break;
    case 12504: OnGetImageFileUploadAddrNack(pl); break;
    case 12505: OnUploadImageFileAck(pw); break;
    case 12506: OnUploadImageFileNack(pw); break;
    case 12507: OnGetImageFileDownLoadAddrAck(pl); break;
    case 12508: OnGetImageFileDownLoadAddrNack(pl, static_cast<uint32_t>(w)); break;
    case 12509: OnDownloadImageFileAck(pw); break;
    case 12510: OnDownloadImageFileNack(pw); break;
    case 12511: OnImageFileUploadNtf(pw); break;
    case 12512: OnImageFileCanDownloadNtf(pw); break;
    default: break;
    }
}

void CElectronicPenCore::ApplyRectErase(const void* pRecord)
{
    const TWbRectEraseBody* r = static_cast<const TWbRectEraseBody*>(pRecord);
    const CUIString strTab = WbGetText(r->tPage.achTabId, sizeof(r->tPage.achTabId));
    if (!m_document.FindTab(strTab))
        return;
    // Edges become a size: left 10 and right 110 give a width of 100. Converting to float before
    // subtracting avoids integer overflow with extreme edges.
    const Gdiplus::RectF rc(float(r->nLeft), float(r->nTop), float(r->nRight) - float(r->nLeft),
                            float(r->nBottom) - float(r->nTop));
    EraseRect(0, strTab, r->tPage.dwPageId, rc);
    if (IsCurrent(strTab, r->tPage.dwPageId))
        OnDraw(nullptr, emDrawAll);
}

void CElectronicPenCore::ApplyRegionErase(const void* pRecord)
{
    const TWbRegionEraseBody* r = static_cast<const TWbRegionEraseBody*>(pRecord);
    const CUIString strTab = WbGetText(r->tPage.achTabId, sizeof(r->tPage.achTabId));
    const SubPage* pPage = m_document.GetSubPage(strTab, r->tPage.dwPageId);
    if (!pPage || pPage->lstEntity.empty())
        return;
    // The count comes from the notice, so it is capped before it indexes atPoints.
    const uint32_t nPoints = std::min<uint32_t>(r->dwPointNum, WB_MAX_POINTS);
    const float w = float(r->dwEraserWidth), h = float(r->dwEraserHeight);
    Gdiplus::Region region;
    // A new GDI+ region is infinite, not empty. Without this call the union would cover the whole
    // page and everything on it would be erased.
    region.MakeEmpty();
    // Each point is the centre of the eraser: point 50, 40 with a 20 by 10 eraser gives a
    // rectangle at 40, 35. All of them are merged, so RegionErase runs once per notice.
    for (uint32_t i = 0; i < nPoints; ++i)
        region.Union(Gdiplus::RectF(r->atPoints[i].x - w / 2, r->atPoints[i].y - h / 2, w, h));
    RegionErase(&region, 0, strTab, r->tPage.dwPageId);
    if (IsCurrent(strTab, r->tPage.dwPageId))
        OnDraw(nullptr, emDrawAll);
}

// 12468 clears the page and 12471 redoes; the last branch is undo, which both callers reach only
// with 12474.
void CElectronicPenCore::ApplyPageCommand(UINT uMsg, const void* pRecord)
{
    const TWbPageRef* r = static_cast<const TWbPageRef*>(pRecord);
    const CUIString strTab = WbGetText(r->achTabId, sizeof(r->achTabId));
    if (uMsg == 12468)
        ClearPage(strTab, r->dwPageId, 0);
    else if (uMsg == 12471)
        Redo(strTab, r->dwPageId, 0);
    else
        Undo(strTab, r->dwPageId, 0);
}

// Both flags are set before the request goes out, so drawing that arrives ahead of the answer is
// already queued. Returns the module's result, or 0 when there is no module.
int CElectronicPenCore::SynchronousWB()
{
    m_bSynFinished = 0;
    {
        CCacheLock lock(m_csCache);
        m_bReplaying = 1;
    }
    IMtcWhiteBoard* pModule = WbModule();
    return pModule ? static_cast<int>(pModule->GetAllWhiteBoardReq(pModule->GetDcsConfId())) : 0;
}

// Rebuilds the document from the conference's list. The order matters: the window drops its tabs
// and the tracker is reset while the old document still exists, then the new list is applied and
// announced, and only then are the contents fetched. A list that arrives when no synchronisation
// is open is ignored.
void CElectronicPenCore::OnSummary(const void* pList)
{
    if (m_bSynFinished)
        return;
    TWbTabClosedNotice all = {CUIString(), 0, 0, 1};
    // The notice lives on this stack frame, so it has to be sent, not posted.
    if (m_hWhiteBoardWnd)
        SendMessageW(m_hWhiteBoardWnd, WM_WB_TAB_REMOVED, reinterpret_cast<WPARAM>(&all), 0);
    ResetEntityTracker();
    ClearDocument();
    m_strCurTabId.Empty();
    ApplyBoardList(pList);
    AnnounceAllTabs();
    if (m_bHardMTInConf)
        if (IMtcWhiteBoard* pModule = WbModule())
            pModule->GetCurWhiteBoardReq(pModule->GetDcsConfId());
    DoSynNextTab();
}

// Fetches one tab at a time. OnSynFileElementOperFinalNtf marks that tab as synced and calls back
// here, until no unsynced tab is left and the replay starts.
void CElectronicPenCore::DoSynNextTab()
{
    CUIString strTab, strUrl;
    if (!m_document.FirstUnsyncedTab(strTab, strUrl))
    {
        // Every tab is in: the held-back drawing follows on this thread.
        ReplayStep();
        return;
    }
    CUIString strName = strUrl;
    // With one kind of separator a single search finds the last part: data/room/tab1.bin becomes
    // data\room\tab1.bin and then tab1.bin. An address without a separator is used whole.
    strName.Replace(L'/', L'\\');
    const int nSlash = strName.ReverseFind(L'\\');
    if (nSlash >= 0)
        strName = strName.Mid(nSlash + 1);
    // The address is the conference's text: its last part names one file in our folder.
    const CUIString strPath = WbTempFolder() + L"\\" + WbSafeFileName(strName);
    TDcsFileInfo file = {};
    WbPutText(file.achFilePathName, sizeof(file.achFilePathName), strPath);
    WbPutText(file.achTabid, sizeof(file.achTabid), strTab);
    file.bElementCacheFile = 1;
    char szUrl[DCS_FILE_PATH_LEN];
    WbPutText(szUrl, sizeof(szUrl), strUrl);
    // Remembered so that a final notice naming an unknown tab can still be matched to the fetch
    // under way.
    m_strFetchTab = strTab;
    if (IMtcWhiteBoard* pModule = WbModule())
        pModule->DownloadFileReq(szUrl, &file);
}

void CElectronicPenCore::OnSynFileElementOperFinalNtf(const void* pNotice)
{
    const TDcsSynFinalNtf* n = static_cast<const TDcsSynFinalNtf*>(pNotice);
    const CUIString strTab = WbGetText(n->achTabId, sizeof(n->achTabId));
    TabInfo* pTab = m_document.FindTab(strTab);
    if (!pTab)
    {
        // A tab the summary did not name ends the fetch under way, and the next
        // tab follows, so the canvas is not left blank.
        WbTrace(L"[OnSynFileElementOperFinalNtf]: unknown tab %s, going on\n", static_cast<const wchar_t*>(strTab));
        TabInfo* pFetched = m_document.FindTab(m_strFetchTab);
        // A stray notice is ignored once synchronisation is over or the fetched tab is gone or
        // already marked; otherwise it would start the next fetch twice.
        if (m_bSynFinished || !pFetched || pFetched->bDetailsSynced)
            return;
        pFetched->bDetailsSynced = 1;
        DoSynNextTab();
        return;
    }
    // After a failed parse each page is replaced by an empty one, so partly read content goes but
    // the page count stays. The tab still counts as synced, or the same file would be fetched
    // again without end. Pointers to the old pages are invalid from here on.
    if (!n->bParseSuccess)
        for (SubPage*& p : pTab->vPages)
        {
            delete p;
            p = new SubPage;
        }
    // Must be set before DoSynNextTab, which may start the replay at once, and ApplyCached
    // compares against it.
    pTab->nLastSeq = static_cast<int>(n->dwEndMsgSequence);
    pTab->bDetailsSynced = 1;
    DoSynNextTab();
}

void CElectronicPenCore::ApplyCached(const CachedWbCmd& cmd)
{
    if (cmd.bHasSequence)
        if (const TabInfo* pTab = m_document.FindTab(cmd.strTabId))
        {
            const int64_t seq = cmd.dwSequence;
            // Both ends count as fetched: with 100 to 120, entries 100 and 120 are skipped while
            // 99 and 121 are applied. Applying a skipped one would draw it twice.
            if (seq >= pTab->nFirstSeq && seq <= pTab->nLastSeq)
                return;   // the fetched element file holds it already
        }
    const void* p = cmd.body.data();
    // There is no own-echo test here, since the queued entry does not keep the sender.
    switch (cmd.dwNotice)
    {
    case 12429: ApplyViewRecord(p); break;
    case 12435: ApplySwitch(p); break;
    case 12438:
    case 12441:
    case 12444:
    case 12447:
    case 12450:
    case 12456: ApplyRemoteEntity(cmd.dwNotice, p); break;
    case 12459: ApplyRectErase(p); break;
    case 12462: ApplyRegionErase(p); break;
    case 12468:
    case 12471:
    case 12474: ApplyPageCommand(cmd.dwNotice, p); break;
    case 12489:
    case 12492:
    case 12495: OnDragImageNtf(p); break;
    case 12498: OnDeleteImageNtf(p); break;
    case 12512: OnImageFileCanDownloadNtf(p); break;
    default: break;
    }
}

// Applies the oldest entries first. Notices that arrive meanwhile join the back of the list
// because m_bReplaying is still 1, so drawing keeps its order. An empty list finishes the
// synchronisation straight away.
void CElectronicPenCore::ReplayStep()
{
    std::vector<CachedWbCmd> batch;
    {
        CCacheLock lock(m_csCache);
        for (size_t i = 0; i < kReplayBatch && !m_lstCached.empty(); ++i)
        {
            batch.push_back(std::move(m_lstCached.front()));
            m_lstCached.pop_front();
            --m_nCached;
        }
    }
    // Applied without the lock, so OnNotice can go on queueing from another thread while pages are
    // redrawn.
    for (const CachedWbCmd& cmd : batch)
        ApplyCached(cmd);
    // The emptiness test and the clearing of m_bReplaying need the same lock; a notice queued
    // between them would otherwise never be replayed.
    CCacheLock lock(m_csCache);
    if (!m_lstCached.empty())
    {
        // The timer repeats by itself, so it is started once and later steps leave it running.
        // Having no window, it ticks only while this thread pumps messages.
        if (!m_uReplayTimer)
        {
            m_uReplayTimer = SetTimer(nullptr, 0, kReplayIntervalMs, ReplayTimerProc);
            ReplayTimers()[m_uReplayTimer] = this;
        }
        return;
    }
    StopReplayTimer();
    m_bReplaying = 0;
    m_bSynFinished = 1;
    // Posted, not sent, because m_csCache is still held here and a sent message would run the
    // window's handler under it.
    if (m_hWhiteBoardWnd)
        PostMessageW(m_hWhiteBoardWnd, WM_WB_SYNC_FINISHED, 0, 0);
}

void CElectronicPenCore::StopReplayTimer()
{
    if (!m_uReplayTimer)
        return;
    KillTimer(nullptr, m_uReplayTimer);
    ReplayTimers().erase(m_uReplayTimer);
    // Zero means no timer, which lets ReplayStep start a fresh one in the next synchronisation.
    m_uReplayTimer = 0;
}
