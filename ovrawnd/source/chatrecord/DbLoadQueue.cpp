/*
 * Counts, preloads and search-indexes chat-record files on a loader thread, so that callers need
 * not wait for the database. A caller records its request under m_lock, EnsureLoader starts a
 * thread if none is marked as running, and Post wakes it. DB_LoadDataThread turns each message
 * into a pass, which copies a request out, works with the lock free and stores the result by path,
 * where the Get methods read it. Methods holding m_lock call others that take it, so the lock must
 * allow re-entry by its thread.
 */
#include "chatrecord/DbLoadQueue.h"

#include <algorithm>
#include <vector>

#include "Bussiness.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/ChatRecordNotifier.h"

CDbLoadQueue* volatile CDbLoadQueue::s_pCurrent = nullptr;

namespace {

// About 50 ms of indexing a step on this machine.
const int kSearchIndexStepRows = 10000;

// Fills the rest of the field with zeros and cuts a longer text: a width of 64 keeps 63 bytes and
// the end mark. Null gives an empty text. nWidth must be at least 1, as 0 would wrap round in the
// subtraction.
void CopyText(char* pDst, size_t nWidth, const char* pSrc)
{
    const size_t n = pSrc ? strnlen(pSrc, nWidth - 1) : 0;
    memset(pDst, 0, nWidth);
    if (n)
        memcpy(pDst, pSrc, n);
}

// Names the thread for a debugger; without one the exception goes unseen.
void NameLoaderThread(DWORD dwThreadId)
{
    if (!IsDebuggerPresent())
        return;
    OutputDebugStringW(L"DB_LoadDataThread started\n");
    (void)dwThreadId;
}

}  // namespace

CDbLoadQueue* CDbLoadQueue::Create()
{
    // An earlier login's queue stays: a loader of it may still run.
    CDbLoadQueue* p = new CDbLoadQueue();
    s_pCurrent = p;
    return p;
}

CDbLoadQueue::~CDbLoadQueue()
{
    if (m_hThread)
        Post(WM_QUIT);
    for (TDbLoadRequest* p : m_deqRequests)
        delete p;
    // A later login may have made its own queue current; that pointer must stay.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void CDbLoadQueue::Post(UINT uMsg)
{
    PostTo(m_dwThreadId, uMsg);
}

// PostThreadMessageW fails for a thread that has no message queue yet, and the message would be
// lost. Until the loader reports ready, its messages are therefore kept with their thread id.
void CDbLoadQueue::PostTo(DWORD dwThreadId, UINT uMsg)
{
    m_lock.Lock();
    bool bHeld = false;
    for (const std::pair<DWORD, UINT>& held : m_vecHeldPosts)
        bHeld = bHeld || held.first == dwThreadId;
    // Held ones go first, so that a quit stays behind the work before it.
    if (bHeld || (dwThreadId == m_dwThreadId && !m_bLoaderReady))
        m_vecHeldPosts.emplace_back(dwThreadId, uMsg);
    else
        PostThreadMessageW(dwThreadId, uMsg, 0, 0);
    m_lock.Unlock();
}

// Runs on the loader once it has a message queue. It takes only what was held for its own id: when
// a loader is stopped and another started before the first gets here, messages for both lie in the
// list, and the first one's quit must not reach the second.
void CDbLoadQueue::TakeHeldPosts()
{
    const DWORD dwSelf = GetCurrentThreadId();
    m_lock.Lock();
    std::vector<std::pair<DWORD, UINT>> vecKept;
    for (const std::pair<DWORD, UINT>& held : m_vecHeldPosts)
        if (held.first == dwSelf)
            PostThreadMessageW(dwSelf, held.second, 0, 0);
        else
            vecKept.push_back(held);
    m_vecHeldPosts.swap(vecKept);
    // A loader already replaced must not set this, since its successor may still be without a
    // message queue.
    if (m_dwThreadId == dwSelf)
        m_bLoaderReady = true;
    m_lock.Unlock();
}

// The UI thread does not wait for the loader's start: what it asks before
// the loader has a message queue is held and handed over then.
void CDbLoadQueue::EnsureLoader(EStartReason reason)
{
    m_lock.Lock();
    if (m_hThread)
    {
        m_lock.Unlock();
        return;
    }
    DWORD dwId = 0;
    // Created with the lock held: the new thread blocks in TakeHeldPosts until its id is stored
    // below. Otherwise it could find a foreign id there and never report ready.
    HANDLE hThread = CreateThread(nullptr, 0, DB_LoadDataThread, this, 0, &dwId);
    // Nothing is recorded on failure, so the next request tries again.
    if (!hThread)
    {
        m_lock.Unlock();
        return;
    }
    CloseHandle(hThread);
    m_dwThreadId = dwId;
    // The handle is closed; its value only marks that a loader is running. StopLoadThread sets it
    // to null.
    m_hThread = hThread;
    m_bLoaderReady = false;
    m_lock.Unlock();
    NameLoaderThread(dwId);
    // A start made only to release handles is not reported to the host as loading.
    if (reason != kByRelease)
        GetChatRecordHost()->SetDbLoadThreadRunning(true);
    ChatRecordLog(reason == kByPreload ? L"[LoadData_Thread]数据库加载线程启动AddDbToPreLoadEntry"
                                       : L"[LoadData_Thread]数据库加载线程启动IncreasePriority");
}

// Raises the weight of a waiting file or queues it anew. Weights add up while the latest query and
// chat replace the earlier ones: asked with 5 and then 3, a file stands at 8 and is counted before
// one at 6. A file already counted keeps its entry unchanged. A weight of 0 or less in total is
// never picked by NextCountRequest.
int CDbLoadQueue::IncreasePriority(const std::string& strPath, int nWeight, const char* pszTarget,
                                   const _QUERY_RECORD& query)
{
    m_lock.Lock();
    bool bFound = false;
    for (TDbLoadRequest* p : m_deqRequests)
    {
        if (strPath != p->achPath)
            continue;
        bFound = true;
        if (!p->bCounted)
        {
            p->nWeight += nWeight;
            p->tQuery = query;
            // The count is made with this query: it belongs to this chat.
            CopyText(p->achTarget, sizeof(p->achTarget), pszTarget);
        }
        break;
    }
    if (!bFound)
    {
        TDbLoadRequest* p = new TDbLoadRequest;
        p->Init();
        CopyText(p->achPath, sizeof(p->achPath), strPath.c_str());
        p->nWeight = nWeight;
        p->tQuery = query;
        CopyText(p->achTarget, sizeof(p->achTarget), pszTarget);
        p->nIntegrity = DB_INTEGRITY_UNKNOWN;
        m_deqRequests.push_back(p);
    }
    // The lock is held over both calls, so that StopLoadThread cannot end the loader between its
    // start and the post.
    EnsureLoader(kByPriority);
    Post(WM_DBLOAD_COUNT);
    m_lock.Unlock();
    return 1;
}

int CDbLoadQueue::AddDbToPreLoadEntry(const std::string& strPath)
{
    m_lock.Lock();
    bool bPreloaded = false;
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath && p->bPreloaded)
            bPreloaded = true;
    // Only a preloaded entry prevents a new one, so a path can stand in the queue more than once.
    // MarkCounted, MarkPreloaded and SetIntegrity therefore go through the whole queue, while the
    // Get methods take the first match.
    if (!bPreloaded)
    {
        TDbLoadRequest* p = new TDbLoadRequest;
        p->Init();
        CopyText(p->achPath, sizeof(p->achPath), strPath.c_str());
        p->nIntegrity = DB_INTEGRITY_UNKNOWN;
        m_deqRequests.push_back(p);
    }
    EnsureLoader(kByPreload);
    Post(WM_DBLOAD_PRELOAD);
    m_lock.Unlock();
    return 1;
}

int CDbLoadQueue::IsCounted(const std::string& strPath)
{
    m_lock.Lock();
    int r = 0;
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath)
        {
            r = p->bCounted;
            break;
        }
    m_lock.Unlock();
    return r;
}

int CDbLoadQueue::GetCount(const std::string& strPath)
{
    m_lock.Lock();
    int r = 0;
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath)
        {
            r = p->nCount;
            break;
        }
    m_lock.Unlock();
    return r;
}

// True only when the stored count is finished, not stale, and was made for this chat with the same
// filter. *pCount is written whenever the path is queued, even on false, and left alone otherwise;
// callers should use it only on true.
bool CDbLoadQueue::GetCountFor(const std::string& strPath, const char* pszTarget, const _QUERY_RECORD& query,
                               int* pCount)
{
    m_lock.Lock();
    bool bMine = false;
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath)
        {
            const _QUERY_RECORD& q = p->tQuery;
            const bool bSameFilter = q.nSearchKind == query.nSearchKind &&
                                     strncmp(q.achSearchText, query.achSearchText, sizeof(q.achSearchText)) == 0 &&
                                     strncmp(q.achStartDate, query.achStartDate, sizeof(q.achStartDate)) == 0 &&
                                     strncmp(q.achEndDate, query.achEndDate, sizeof(q.achEndDate)) == 0;
            bMine = p->bCounted && !p->bCountStale && pszTarget && strcmp(p->achTarget, pszTarget) == 0 && bSameFilter;
            *pCount = p->nCount;
            break;
        }
    m_lock.Unlock();
    return bMine;
}

int CDbLoadQueue::GetIntegrity(const std::string& strPath)
{
    m_lock.Lock();
    int r = DB_INTEGRITY_UNKNOWN;
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath)
        {
            r = p->nIntegrity;
            break;
        }
    m_lock.Unlock();
    return r;
}

void CDbLoadQueue::CountInserted(const std::string& strPath, const char* pszTarget, int nRows)
{
    m_lock.Lock();
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath && pszTarget && strcmp(p->achTarget, pszTarget) == 0)
        {
            const _QUERY_RECORD& q = p->tQuery;
            // A count over all rows can simply grow: 120 with 3 new rows becomes 123. Under a
            // search text or date the new rows might not match, so the count is marked stale and
            // GetCountFor turns it down.
            const bool bEveryRow = (q.nSearchKind == 2 || !q.achSearchText[0]) && !q.achStartDate[0] && !q.achEndDate[0];
            // A count under way may or may not have seen them.
            if (p->bCounted && bEveryRow)
                p->nCount += nRows;
            else
                p->bCountStale = 1;
        }
    m_lock.Unlock();
}

// Gives the result to each uncounted entry of the path and raises one notice for each. Entries
// counted before keep their number and raise none.
void CDbLoadQueue::MarkCounted(const std::string& strPath, int bFlag, int nCount)
{
    int nMarked = 0;
    m_lock.Lock();
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath && !p->bCounted)
        {
            p->bCounted = bFlag;
            p->nCount = nCount;
            ++nMarked;
        }
    m_lock.Unlock();
    // Raised with the queue's lock free: a receiver may ask the queue again.
    for (int i = 0; i < nMarked; ++i)
        NotifyChatRecordEvent(this, CHAT_RECORD_FILE_COUNTED, strPath.c_str(), bFlag);
}

void CDbLoadQueue::MarkPreloaded(const std::string& strPath)
{
    m_lock.Lock();
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath)
            p->bPreloaded = 1;
    m_lock.Unlock();
}

void CDbLoadQueue::SetIntegrity(const std::string& strPath, int nState)
{
    m_lock.Lock();
    for (TDbLoadRequest* p : m_deqRequests)
        if (strPath == p->achPath && p->nIntegrity != nState)
            p->nIntegrity = nState;
    m_lock.Unlock();
}

// Picks the uncounted request of greatest weight; at equal weight the earlier one wins, so 3, 7, 7
// gives the second. The caller gets a copy, which it can use without the lock.
bool CDbLoadQueue::NextCountRequest(TDbLoadRequest* pCopy)
{
    m_lock.Lock();
    TDbLoadRequest* pBest = nullptr;
    for (TDbLoadRequest* p : m_deqRequests)
        if (!p->bCounted && p->nWeight > 0 && (!pBest || p->nWeight > pBest->nWeight))
            pBest = p;
    if (pBest)
        *pCopy = *pBest;
    m_lock.Unlock();
    return pBest != nullptr;
}

// Gives the first request neither preloaded nor named in vecTried, in queue order.
bool CDbLoadQueue::NextPreloadRequest(TDbLoadRequest* pCopy, const std::vector<std::string>& vecTried)
{
    m_lock.Lock();
    TDbLoadRequest* pFound = nullptr;
    for (TDbLoadRequest* p : m_deqRequests)
    {
        if (p->bPreloaded)
            continue;
        bool bTried = false;
        for (const std::string& s : vecTried)
            bTried = bTried || s == p->achPath;
        if (!bTried)
        {
            pFound = p;
            break;
        }
    }
    if (pFound)
        *pCopy = *pFound;
    m_lock.Unlock();
    return pFound != nullptr;
}

int CDbLoadQueue::GetRequestCount()
{
    m_lock.Lock();
    const int n = static_cast<int>(m_deqRequests.size());
    m_lock.Unlock();
    return n;
}

// Only posts the work and returns without waiting. The release follows the messages posted to the
// loader before it.
int CDbLoadQueue::ReleaseHandles()
{
    m_lock.Lock();
    EnsureLoader(kByRelease);
    Post(WM_DBLOAD_RELEASE);
    m_lock.Unlock();
    return 1;
}

void CDbLoadQueue::RequestSearchIndex(const std::string& strPath)
{
    m_lock.Lock();
    if (std::find(m_vecIndexPaths.begin(), m_vecIndexPaths.end(), strPath) == m_vecIndexPaths.end())
        m_vecIndexPaths.push_back(strPath);
    // Posted again while waiting: a loader that ended meanwhile is started anew.
    EnsureLoader(kByPriority);
    Post(WM_DBLOAD_SEARCH_INDEX);
    m_lock.Unlock();
}

bool CDbLoadQueue::IsSearchIndexPending(const std::string& strPath)
{
    m_lock.Lock();
    const bool b = std::find(m_vecIndexPaths.begin(), m_vecIndexPaths.end(), strPath) != m_vecIndexPaths.end();
    m_lock.Unlock();
    return b;
}

void CDbLoadQueue::SearchIndexPass()
{
    std::string path, table;
    // Asked here for the table name; the files to index come from m_vecIndexPaths.
    GetChatDbPath(0, &path, &table);
    if (table.empty())
        table = "chat_record";
    for (;;)
    {
        m_lock.Lock();
        // The path stays in the list while it is being indexed, so IsSearchIndexPending holds
        // until the work is done.
        const std::string next = m_vecIndexPaths.empty() ? std::string() : m_vecIndexPaths.front();
        m_lock.Unlock();
        if (next.empty())
            return;
        // In steps, so that the UI thread never waits long for the file.
        // A loader told to end (log-out) stops between steps.
        CDBTChatRecordManager records(next.c_str(), table.c_str());
        // Both tests are needed: a stop sets m_hThread to null, but a new start sets it again, and
        // then only the thread id shows that this loader has been replaced.
        while (m_hThread && m_dwThreadId == GetCurrentThreadId() && records.CatchUpSearch(kSearchIndexStepRows) > 0)
        {
        }
        // The unfinished path is left in the list for a later search-index message.
        if (!m_hThread || m_dwThreadId != GetCurrentThreadId())
            return;
        m_lock.Lock();
        // Removed by value, because the list was unlocked during the indexing and may have
        // changed.
        m_vecIndexPaths.erase(std::remove(m_vecIndexPaths.begin(), m_vecIndexPaths.end(), next),
                              m_vecIndexPaths.end());
        m_lock.Unlock();
    }
}

// Does not wait. The old loader first handles the messages posted before the quit, while the next
// request may already start a new one.
void CDbLoadQueue::StopLoadThread()
{
    m_lock.Lock();
    if (m_hThread)
    {
        Post(WM_QUIT);
        m_hThread = nullptr;
    }
    m_lock.Unlock();
}

// Returns false only when the loader outlasts the timeout. The caller must not hold m_lock: the
// loader needs it in its passes and could not reach the quit.
bool CDbLoadQueue::StopLoadThreadAndWait(DWORD dwTimeoutMs)
{
    if (!m_hThread)
        return true;
    // The loader stopping itself cannot wait for its own end.
    if (GetCurrentThreadId() == m_dwThreadId)
    {
        StopLoadThread();
        return true;
    }
    // Opened before the quit is posted: the id cannot have been reused yet.
    HANDLE hThread = OpenThread(SYNCHRONIZE, FALSE, m_dwThreadId);
    StopLoadThread();
    if (!hThread)
        return true;
    const bool bEnded = WaitForSingleObject(hThread, dwTimeoutMs) == WAIT_OBJECT_0;
    CloseHandle(hThread);
    return bEnded;
}

void CDbLoadQueue::CountPass()
{
    std::string path, table;
    GetChatDbPath(0, &path, &table);
    if (table.empty())
        table = "chat_record";
    TDbLoadRequest req;
    // The queue is asked anew each turn, so a weight raised during one count already affects the
    // next choice.
    while (NextCountRequest(&req))
    {
        const int n = CDBTChatRecordManager(req.achPath, table.c_str()).GetRstCount(req.tQuery);
        // Marking the request is what lets the loop end; left uncounted, it would be picked again.
        // It comes before the integrity check, so readers do not wait for that.
        MarkCounted(req.achPath, 1, n);
        wchar_t chat[128] = {};
        CopyUtf8ToTChar(req.achTarget, chat, 128);
        GetChatRecordHost()->QueueLoadedChat(chat);
        if (req.nIntegrity == DB_INTEGRITY_UNKNOWN)
            SetIntegrity(req.achPath, GetBussinessPtr()->IsDBIntegrity(req.achPath) ? DB_INTEGRITY_INTACT
                                                                                   : DB_INTEGRITY_DAMAGED);
    }
    // Counted requests stay in the queue and are included here. With five or more, each count pass
    // ends by stopping the loader, and a later request starts another.
    if (GetRequestCount() > 4)
        StopLoadThread();
}

void CDbLoadQueue::PreloadPass()
{
    std::vector<std::string> tried;
    TDbLoadRequest req;
    while (NextPreloadRequest(&req, tried))
    {
        // Noted before the attempt: a file that fails to preload stays unmarked and would
        // otherwise be found again without end. A later pass starts with an empty list and tries
        // it once more.
        tried.push_back(req.achPath);
        if (!GetBussinessPtr()->PreLoad(req.achPath))
            continue;
        MarkPreloaded(req.achPath);
        if (req.nIntegrity == DB_INTEGRITY_UNKNOWN)
            SetIntegrity(req.achPath, GetBussinessPtr()->IsDBIntegrity(req.achPath) ? DB_INTEGRITY_INTACT
                                                                                   : DB_INTEGRITY_DAMAGED);
    }
}

DWORD WINAPI CDbLoadQueue::DB_LoadDataThread(LPVOID pParam)
{
    CDbLoadQueue* pQueue = static_cast<CDbLoadQueue*>(pParam);
    MSG msg;
    // Looking for a message makes Windows create this thread's message queue. It must come before
    // TakeHeldPosts, which posts to this thread and opens direct posting.
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    pQueue->TakeHeldPosts();
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        // The queue's own messages carry no window. One that has a window belongs to a window of
        // this thread and goes to its procedure.
        if (msg.hwnd)
        {
            DispatchMessageW(&msg);
            continue;
        }
        switch (msg.message)
        {
        case WM_DBLOAD_COUNT:
            pQueue->CountPass();
            break;
        case WM_DBLOAD_PRELOAD:
            pQueue->PreloadPass();
            break;
        case WM_DBLOAD_SEARCH_INDEX:
            pQueue->SearchIndexPass();
            break;
        case WM_DBLOAD_RELEASE:
            // The update works on the chat database, so it runs before the handles are released.
            UpdateChatTargets();
            GetBussinessPtr()->ReleaseHandle();
            break;
        default:
            break;
        }
    }
    GetChatRecordHost()->SetDbLoadThreadRunning(false);
    ChatRecordLog(L"[LoadData_Thread]数据库加载线程退出");
    return 0;
}

// Builds one query for each roster entry that has a number or a mail address and passes them to
// UpdateTarget in a single call. The backup flag is set for the whole run, so each way out has to
// clear it.
void UpdateChatTargets()
{
    SetChatBackupRunning(true);
    std::string path, table;
    GetChatDbPath(0, &path, &table);
    IChatRecordHost* pHost = GetChatRecordHost();
    const std::string own = pHost->GetOwnMailOrE164();
    const std::vector<TChatRosterKey> roster = pHost->GetRosterKeys();
    if (roster.empty())
    {
        SetChatBackupRunning(false);
        return;
    }
    std::vector<_QUERY_RECORD> queries;
    for (const TChatRosterKey& m : roster)
    {
        if (m.strE164.empty() && m.strMail.empty())
            continue;
        _QUERY_RECORD q;
        memset(&q, 0, sizeof(q));
        q.nSearchKind = 2;
        CopyText(q.achTarget, sizeof(q.achTarget), m.strJid.c_str());
        CopyText(q.achE164, sizeof(q.achE164), m.strE164.c_str());
        const size_t at = m.strMail.find('@');
        CopyText(q.achEmailName, sizeof(q.achEmailName), m.strMail.substr(0, at).c_str());
        queries.push_back(q);
    }
    // The own account travels in the first query only, and an empty list has no first query to
    // fill.
    if (!queries.empty())
        CopyText(queries[0].achAccount, sizeof(queries[0].achAccount), own.c_str());
    CDBTChatRecordManager(path.c_str(), table.c_str()).UpdateTarget(queries.data(), static_cast<int>(queries.size()));
    SetChatBackupRunning(false);
}
