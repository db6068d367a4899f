/*
 * Runs a picture download on two threads: Run waits no longer than the time-out while Download
 * does the transfer, so a stuck host holds up just the inner thread past that time. The set of
 * live fetches tells whether a pointer from a window message still names one, and its lock also
 * guards m_eState and the hand-over between the two threads. A fetch ends in TakeFinished, which
 * gives it to the caller, in Abandon, or in Run itself when it was abandoned or its message could
 * not be posted.
 */
#include "chat/WebPictureFetch.h"

#include <process.h>

#include <new>
#include <set>

#include "UICriticalSection.h"
#include "chat/RichEditUINotify.h"

namespace {

struct TFetches
{
    CUICriticalSection lock;
    std::set<CWebPictureFetch*> live;
};

TFetches& Fetches()
{
    static TFetches s_fetches;
    return s_fetches;
}

volatile LONG g_nTimeoutMs = 8000;

// The download itself, on a thread of its own, so that the fetch can give up on
// a host that holds the line whatever WinINet makes of its time-outs.
struct TDownload
{
    CUIString strUrl;
    CUIString strPart;
    CUIString strLocal;
    bool bOk = false;
    bool bGivenUp = false;
    // One reference for Download and one for DownloadWithin; whichever brings the count to 0
    // deletes the object.
    int nRefs = 2;
};

unsigned __stdcall Download(void* pParam)
{
    TDownload* d = static_cast<TDownload*>(pParam);
    CUIString strLocal;
    const bool bOk = CRichEditUINotify::FetchWebPicture(d->strUrl, d->strPart, strLocal);
    TFetches& f = Fetches();
    f.lock.Lock();
    d->bOk = bOk;
    d->strLocal = strLocal;
    // Both answers are taken into locals under the lock, because after the unlock the other side
    // may drop its reference and delete d.
    const bool bGivenUp = d->bGivenUp;
    const bool bLast = --d->nRefs == 0;
    f.lock.Unlock();
    // After a give-up nobody else learns the name of this file, so it has to go here.
    if (bGivenUp && bOk)
        ::DeleteFileW(strLocal);
    if (bLast)
        delete d;
    return 0;
}

// The picture's local file, or false when it failed or took longer than the time-out.
bool DownloadWithin(const CUIString& strUrl, const CUIString& strPart, DWORD dwMs, CUIString& strLocal)
{
    TDownload* d = new (std::nothrow) TDownload();
    if (!d)
        return false;
    d->strUrl = strUrl;
    d->strPart = strPart;
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Download, d, 0, nullptr));
    if (!h)
    {
        // Without a thread the second reference has no holder, so the object is deleted directly.
        delete d;
        return false;
    }
    ::WaitForSingleObject(h, dwMs);
    ::CloseHandle(h);
    TFetches& f = Fetches();
    f.lock.Lock();
    // Decided under the lock: a download that ended meanwhile still counts.
    const bool bDone = d->nRefs == 1;
    // A count of 1 means Download has stored its result and let go. At 2 it is still running, and
    // bGivenUp leaves the cleaning up to it.
    const bool bOk = bDone && d->bOk;
    if (bOk)
        strLocal = d->strLocal;
    if (!bDone)
        d->bGivenUp = true;
    const bool bLast = --d->nRefs == 0;
    f.lock.Unlock();
    if (bLast)
        delete d;
    return bOk;
}

}  // namespace

void CWebPictureFetch::SetTimeout(DWORD dwMs) { InterlockedExchange(&g_nTimeoutMs, static_cast<LONG>(dwMs)); }

DWORD CWebPictureFetch::GetTimeout() { return static_cast<DWORD>(g_nTimeoutMs); }

CWebPictureFetch* CWebPictureFetch::Start(HWND hOwner, const CUIString& strUrl, const CUIString& strPartFile,
                                          long nPlaceholder, const CUIString& strFallback)
{
    CWebPictureFetch* p = new (std::nothrow) CWebPictureFetch();
    if (!p)
        return nullptr;
    p->m_hOwner = hOwner;
    p->m_strUrl = strUrl;
    p->m_strPart = strPartFile;
    p->m_nPlaceholder = nPlaceholder;
    p->m_strFallback = strFallback;
    TFetches& f = Fetches();
    f.lock.Lock();
    // Registered before the thread exists, since TakeFinished turns away a fetch that is not in
    // the set.
    f.live.insert(p);
    f.lock.Unlock();
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Run, p, 0, nullptr));
    if (!h)
    {
        f.lock.Lock();
        f.live.erase(p);
        f.lock.Unlock();
        // When Start fails the fallback file stays the caller's; emptied here, the destructor has
        // nothing to delete.
        p->m_strFallback.Empty();
        delete p;
        return nullptr;
    }
    ::CloseHandle(h);
    return p;
}

unsigned __stdcall CWebPictureFetch::Run(void* pParam)
{
    CWebPictureFetch* p = static_cast<CWebPictureFetch*>(pParam);
    CUIString strLocal;
    const bool bOk = DownloadWithin(p->m_strUrl, p->m_strPart, GetTimeout(), strLocal);
    TFetches& f = Fetches();
    f.lock.Lock();
    if (bOk)
        p->m_strLocal = strLocal;
    // Read before the state is overwritten, because an abandoned fetch is not posted but freed
    // below.
    const bool bAbandoned = p->m_eState == FETCH_ABANDONED;
    p->m_eState = FETCH_FINISHED;
    if (bAbandoned)
        f.live.erase(p);
    f.lock.Unlock();
    if (bAbandoned || !::PostMessageW(p->m_hOwner, WM_WEB_PICTURE_FETCHED, 0, reinterpret_cast<LPARAM>(p)))
    {
        // Nobody waits for it any more: nothing of it stays behind.
        if (!bAbandoned)
        {
            f.lock.Lock();
            f.live.erase(p);
            f.lock.Unlock();
        }
        if (!p->m_strLocal.IsEmpty())
            ::DeleteFileW(p->m_strLocal);
        delete p;
    }
    return 0;
}

CWebPictureFetch* CWebPictureFetch::TakeFinished(LPARAM lParam)
{
    CWebPictureFetch* p = reinterpret_cast<CWebPictureFetch*>(lParam);
    TFetches& f = Fetches();
    f.lock.Lock();
    // The set is searched by pointer value before m_eState is read, so a value that names no live
    // fetch is not dereferenced.
    const bool bTaken = p && f.live.count(p) == 1 && p->m_eState == FETCH_FINISHED;
    if (bTaken)
        f.live.erase(p);
    f.lock.Unlock();
    return bTaken ? p : nullptr;
}

void CWebPictureFetch::Abandon(CWebPictureFetch* p)
{
    TFetches& f = Fetches();
    f.lock.Lock();
    if (!p || f.live.count(p) == 0)
    {
        f.lock.Unlock();
        return;
    }
    const bool bFinished = p->m_eState == FETCH_FINISHED;
    if (bFinished)
        f.live.erase(p);
    else
        p->m_eState = FETCH_ABANDONED;
    f.lock.Unlock();
    if (!bFinished)
        return;
    // Already posted: the message finds nothing registered and is dropped.
    if (!p->m_strLocal.IsEmpty())
        ::DeleteFileW(p->m_strLocal);
    delete p;
}

CUIString CWebPictureFetch::TakeFallback()
{
    CUIString s = m_strFallback;
    m_strFallback.Empty();
    return s;
}

CWebPictureFetch::~CWebPictureFetch()
{
    if (!m_strFallback.IsEmpty())
        ::DeleteFileW(m_strFallback);
}
