#pragma once
// The chat-record load queue of one login: requests about record files and
// one worker thread, "DB_LoadDataThread", that preloads, checks and counts
// them so that the UI thread never waits on a large file.
#include <windows.h>

#include <string.h>

#include <deque>
#include <utility>
#include <vector>
#include <string>

#include "UICriticalSection.h"
#include "chatrecord/ChatRecordTypes.h"

struct TDbLoadRequest
{
    char achPath[260];
    int32_t nWeight;
    int32_t bCounted;
    _QUERY_RECORD tQuery;
    char achTarget[128];
    int32_t nCount;
    int32_t bPreloaded;
    int32_t nIntegrity;   // 2 unknown, 1 intact, 0 damaged
    // Rows of the target went in while it was counted, or under filters
    // they may miss: nCount is no count of the file's rows any more.
    int32_t bCountStale;

    void Init() { memset(this, 0, sizeof(*this)); }
};

enum : UINT
{
    WM_DBLOAD_COUNT = 11062,
    WM_DBLOAD_RELEASE = 11063,
    WM_DBLOAD_PRELOAD = 11064,
    WM_DBLOAD_SEARCH_INDEX = 11065,
};

enum
{
    DB_INTEGRITY_DAMAGED = 0,
    DB_INTEGRITY_INTACT = 1,
    DB_INTEGRITY_UNKNOWN = 2,
};

class CDbLoadQueue
{
public:
    // A new, empty queue becomes the current one (every login).
    static CDbLoadQueue* Create();
    static CDbLoadQueue* Instance() { return s_pCurrent; }
    // No queue is current any more (the queue itself stays): stores count
    // their files themselves again.
    static void DetachCurrent() { s_pCurrent = nullptr; }

    int IncreasePriority(const std::string& strPath, int nWeight, const char* pszTarget, const _QUERY_RECORD& query);
    int AddDbToPreLoadEntry(const std::string& strPath);
    int IsCounted(const std::string& strPath);
    int GetCount(const std::string& strPath);
    // The count of the path when it was counted for this target with the
    // same filters (search kind, text, dates); false when the file was
    // counted for another chat sharing it, or for another store's filters.
    bool GetCountFor(const std::string& strPath, const char* pszTarget, const _QUERY_RECORD& query, int* pCount);
    // Rows of the target stored in the file: a count of them follows.
    void CountInserted(const std::string& strPath, const char* pszTarget, int nRows);
    int GetIntegrity(const std::string& strPath);
    void MarkCounted(const std::string& strPath, int bFlag, int nCount);
    void MarkPreloaded(const std::string& strPath);
    void SetIntegrity(const std::string& strPath, int nState);
    // Copies of the next requests, false when there is none.
    bool NextCountRequest(TDbLoadRequest* pCopy);
    bool NextPreloadRequest(TDbLoadRequest* pCopy, const std::vector<std::string>& vecTried);
    int GetRequestCount();
    // A text search over a file with many rows not yet in its text index
    // leaves the indexing to the loader; the search waits until it is done.
    void RequestSearchIndex(const std::string& strPath);
    bool IsSearchIndexPending(const std::string& strPath);
    int ReleaseHandles();
    void StopLoadThread();
    // The log-out's stop: the loader is told to end and waited for, so that
    // no table closes under it. False when it did not end in time.
    bool StopLoadThreadAndWait(DWORD dwTimeoutMs);
    DWORD GetThreadId() const { return m_dwThreadId; }
    bool IsLoaderStarted() const { return m_hThread != nullptr; }

    ~CDbLoadQueue();

private:
    CDbLoadQueue() = default;
    CDbLoadQueue(const CDbLoadQueue&) = delete;
    CDbLoadQueue& operator=(const CDbLoadQueue&) = delete;

    enum EStartReason { kByPriority, kByPreload, kByRelease };
    // Under the lock.
    void EnsureLoader(EStartReason reason);
    // To the current loader; held until its message queue exists.
    void Post(UINT uMsg);
    void PostTo(DWORD dwThreadId, UINT uMsg);
    // On the loader, once its queue exists: what was held for it.
    void TakeHeldPosts();
    static DWORD WINAPI DB_LoadDataThread(LPVOID pParam);
    void CountPass();
    void PreloadPass();
    void SearchIndexPass();

    CUICriticalSection m_lock;
    std::deque<TDbLoadRequest*> m_deqRequests;
    std::vector<std::string> m_vecIndexPaths;   // the first is being indexed
    HANDLE volatile m_hThread = nullptr;   // the started mark; the handle itself is closed
    DWORD volatile m_dwThreadId = 0;
    // The current loader has its queue: posts go straight to it.
    bool m_bLoaderReady = false;
    // Posts made before their loader had a queue, in order.
    std::vector<std::pair<DWORD, UINT>> m_vecHeldPosts;

    static CDbLoadQueue* volatile s_pCurrent;
};

// "[LoadData_Thread]" and the other loader-side steps, for a file and its table.
void UpdateChatTargets();
