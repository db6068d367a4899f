#pragma once
// A live room's or programme's stream description: fetched from the recording server's web service on a worker
// thread, read on the UI thread into the stream addresses the player gets.
#include <windows.h>

#include <string>
#include <vector>

#include "UIString.h"

// The fetch's result to the request's window: wParam the code, lParam the reply text.
enum : UINT
{
    WM_LIVE_FETCH_RESULT = 5282,
};

// The product's own user agent for the description and the player's stream requests.
extern const char kLiveUserAgent[];

// One request: the window that gets the result (5282, wParam the code, lParam the reply text, sent), the
// description's address and the single-sign-on token the cookie carries.
struct TLiveFetchRequest
{
    HWND hNotify = nullptr;
    std::string url;
    std::string token;
};

// Performs one GET: redirects are followed only within the first address's scheme, host and port. The code is
// libcurl's error when the transfer failed, else the HTTP status; the reply is the body.
int FetchLiveDescription(const TLiveFetchRequest& request, std::string& reply);
// Starts the worker that fetches and then sends 5282 to the request's window; the thread's handle, or null.
HANDLE StartLiveFetch(const TLiveFetchRequest& request);

// What a usable description gives.
struct TLiveDescription
{
    int nType = 0;              // 0 a programme, else live
    int nTotalTime = 0;         // programmes only
    int nSourceCount = 0;
    std::vector<CUIString> qualities;       // "FHD", "HD", "SD", "LD", from the last resolution to the first
    std::vector<CUIString> firstUrls;       // from the last index entry to the first
    std::vector<CUIString> secondUrls;
};

// False for a reply that is no JSON object or whose values have the wrong types or an index path that could leave
// the server (a scheme, "//", "@", "\\", "..", control characters).
bool ParseLiveDescription(const std::string& reply, const CUIString& strBaseUrl, TLiveDescription& out);
// An index path the stream address may be built from.
bool IsSafeIndexPath(const std::string& path);

// How the live view turns fetch results into its states: the failure count over a live room's retries and the
// source count of the last description.
class CLiveDescriptionState
{
public:
    enum EAction
    {
        emNothing,        // a silent failure; the next timer tick tries again
        emRestart,        // usable with a new source count: loading state, player restarted
        emUsable,         // usable, nothing changed
        emRoomOver,       // 404
        emTip,            // the error tip of GetTipKind
    };
    // A new room or programme.
    void Reset();
    EAction Take(int nCode, const std::string& reply, const CUIString& strBaseUrl);
    const TLiveDescription& Description() const { return m_desc; }
    bool IsValid() const { return m_bValid; }
    // 0 network, 1 redirect, 2 request refused, 3 server failure, 4 too many viewers.
    int GetTipKind() const { return m_nTipKind; }
    int GetFailureCount() const { return m_nFailures; }

private:
    TLiveDescription m_desc;
    int m_nFailures = 0;
    int m_nTipKind = 0;
    bool m_bValid = false;
};
