// CDnsResolver: turns a server's domain name into an IPv4 address off the UI
// thread. With a DNS server set by the user the name goes to the zqvdns
// library; otherwise, or when that library cannot resolve it, a fall-back
// thread asks gethostbyname. Every answer, success or failure, reaches the
// UI thread as WM_USER+7 (id, address) posted to the target window. Each
// thread ends after its one answer.
#pragma once

#include <windows.h>
#include <map>
#include <string>
#include <vector>

#include "UICriticalSection.h"

class CDnsResolver
{
public:
    CDnsResolver();
    ~CDnsResolver();    // waits for the fall-back threads still running

    void SetTarget(HWND hWnd);

    // The failure id that goes with a success id; 0 for an unknown id.
    static unsigned FailureIdOf(unsigned wSuccessId);

    // Asks the zqvdns library (dwDnsServer in network order). 0 when the
    // query could not be started: the caller then uses the fall-back.
    int StartDnsQuery(unsigned wSuccessId, const char* pszDomain, unsigned dwDnsServer);
    // Starts a fall-back thread; 0 when no thread could be made.
    int StartFallback(unsigned wSuccessId, const char* pszDomain);

    // Fall-back threads not yet ended.
    static long GetRunningThreads();
    // Waits until every fall-back thread has ended; false on time-out.
    bool WaitThreads(DWORD dwTimeoutMs);

private:
    CDnsResolver(const CDnsResolver&) = delete;
    CDnsResolver& operator=(const CDnsResolver&) = delete;

    static unsigned __stdcall FallbackThread(void* pParam);
    void PruneThreads();

    bool m_bWsa;
    CUICriticalSection m_lockThreads;
    std::vector<HANDLE> m_vtThreads;
};
