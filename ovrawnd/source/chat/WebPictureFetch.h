#pragma once
// A picture of a pasted web fragment, fetched on a worker so that a slow or
// unreachable host never holds the UI thread. The worker posts the finished
// fetch to the owner window; only a fetch started here is taken back.
#include <windows.h>

#include "UIString.h"

// Posted to the owner window; lParam the fetch.
const UINT WM_WEB_PICTURE_FETCHED = 0x148D;

class CWebPictureFetch
{
public:
    // Fetches strUrl into a picture file beside strPartFile; the placeholder's
    // user value and a picture to use when the fetch fails (may be empty) go
    // along. Null when no worker could start.
    static CWebPictureFetch* Start(HWND hOwner, const CUIString& strUrl, const CUIString& strPartFile,
                                   long nPlaceholder, const CUIString& strFallback);
    // The fetch a posted value names, when it was started here and has
    // finished: it is then the caller's to delete. Null for anything else.
    static CWebPictureFetch* TakeFinished(LPARAM lParam);
    // The owner is going: a running fetch frees itself once done, a finished one goes now.
    static void Abandon(CWebPictureFetch* p);
    // The connect, send and receive time-out of each fetch.
    static void SetTimeout(DWORD dwMs);
    static DWORD GetTimeout();

    ~CWebPictureFetch();
    long GetPlaceholder() const { return m_nPlaceholder; }
    // The fetched picture's file; empty when the fetch failed.
    const CUIString& GetLocalPath() const { return m_strLocal; }
    // Handed over to the caller: the destructor no longer removes it.
    CUIString TakeFallback();

private:
    CWebPictureFetch() = default;
    static unsigned __stdcall Run(void* pParam);

    enum EState
    {
        FETCH_RUNNING,
        FETCH_FINISHED,
        FETCH_ABANDONED,
    };
    HWND m_hOwner = nullptr;
    CUIString m_strUrl;
    CUIString m_strPart;
    CUIString m_strLocal;
    CUIString m_strFallback;
    long m_nPlaceholder = 0;
    EState m_eState = FETCH_RUNNING;
};
