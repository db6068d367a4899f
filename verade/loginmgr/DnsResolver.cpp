#include <winsock2.h>
#include <windows.h>
#include <process.h>

#include "loginmgr/DnsResolver.h"

#include "ZqvDns.h"
#include "loginmgr/LoginMsg.h"

namespace
{
// The zqvdns callback carries only the query id: the resolver, its target
// and the domains of the queries under way are found here, under the lock.
CUICriticalSection g_lock;
CDnsResolver* g_pResolver = nullptr;
HWND g_hTarget = nullptr;
std::map<unsigned, std::string> g_mapPending;
volatile LONG g_nRunning = 0;

struct TFallback
{
    unsigned wSuccessId;
    std::string domain;
    HWND hTarget;
};

struct TScopedLock
{
    explicit TScopedLock(CUICriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~TScopedLock() { m_cs.Unlock(); }
    CUICriticalSection& m_cs;
};

void Post(HWND hWnd, unsigned wId, unsigned dwAddr)
{
    if (hWnd)
        PostMessageW(hWnd, WM_LOGIN_POST_UI_MSG, wId, static_cast<LPARAM>(dwAddr));
}

int mtZqvDnsCallBack(unsigned dwId, emDnsResult emResult, int nAddrNum, unsigned* pdwAddrs);

const unsigned kIds[][2] = {
    {MTC_UI_QUERY_ACCOUNT_SER_SUCCESS, MTC_UI_QUERY_ACCOUNT_SER_ERROR},
    {MTC_UI_QUERY_IM_SUCCESS, MTC_UI_QUERY_IM_ERROR},
    {MTC_UI_QUERY_GK_SUCCESS, MTC_UI_QUERY_GK_ERROR},
    {MTC_UI_QUERY_NMS_SUCCESS, MTC_UI_QUERY_NMS_ERROR},
    {MTC_UI_QUERY_SUS_SUCCESS, MTC_UI_QUERY_SUS_ERROR},
    {MTC_UI_QUERY_API_SUCCESS, MTC_UI_QUERY_API_ERROR},
    {MTC_UI_QUERY_PORTAIT_SUCCESS, MTC_UI_QUERY_PORTAIT_ERROR},
    {MTC_UI_QUERY_DCS_SUCCESS, MTC_UI_QUERY_DCS_ERROR},
    {MTC_UI_QUERY_DCS_CONF_SVR_SUCCESS, MTC_UI_QUERY_DCS_CONF_SVR_ERROR},
};
}

CDnsResolver::CDnsResolver() : m_bWsa(false)
{
    WSADATA wsa;
    m_bWsa = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    TScopedLock lock(g_lock);
    g_pResolver = this;
}

CDnsResolver::~CDnsResolver()
{
    bool bAsking = false;
    {
        TScopedLock lock(g_lock);
        if (g_pResolver == this)
        {
            bAsking = !g_mapPending.empty();
            g_pResolver = nullptr;
            g_hTarget = nullptr;
            g_mapPending.clear();
        }
    }
    // A look-up can take long; its thread owns its data and posts to a window
    // that may be gone, so waiting is only needed to not unload under it. A
    // user closing the program must not wait for the network: a query still
    // under way (here or in zqvdns, which calls back into us) keeps this
    // library loaded instead.
    if (!WaitThreads(200) || bAsking)
    {
        HMODULE hSelf = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&mtZqvDnsCallBack), &hSelf);
    }
    TScopedLock lock(m_lockThreads);
    for (HANDLE h : m_vtThreads)
        CloseHandle(h);
    m_vtThreads.clear();
    if (m_bWsa)
        WSACleanup();
}

void CDnsResolver::SetTarget(HWND hWnd)
{
    TScopedLock lock(g_lock);
    g_hTarget = hWnd;
}

unsigned CDnsResolver::FailureIdOf(unsigned wSuccessId)
{
    for (const auto& row : kIds)
        if (row[0] == wSuccessId)
            return row[1];
    return 0;
}

int CDnsResolver::StartDnsQuery(unsigned wSuccessId, const char* pszDomain, unsigned dwDnsServer)
{
    if (!pszDomain || !*pszDomain || !dwDnsServer || !FailureIdOf(wSuccessId))
        return 0;
    if (ZqvDnsInit() != 0)
        return 0;
    {
        TScopedLock lock(g_lock);
        g_mapPending[wSuccessId] = pszDomain;
    }
    // The library copies the name; the buffer is ours only for the call.
    std::string name(pszDomain);
    int nRet = ZqvDnsQuery(&name[0], dwDnsServer, wSuccessId,
                           &mtZqvDnsCallBack, ZQVDNS_TYPE_A);
    if (nRet == -1)
    {
        TScopedLock lock(g_lock);
        g_mapPending.erase(wSuccessId);
        return 0;
    }
    return 1;
}

namespace
{
// Runs on the library's thread: nothing here touches the login manager.
int mtZqvDnsCallBack(unsigned dwId, emDnsResult nResult, int nAddrNum, unsigned* pdwAddrs)
{
    std::string domain;
    HWND hTarget;
    CDnsResolver* pResolver;
    {
        TScopedLock lock(g_lock);
        pResolver = g_pResolver;
        hTarget = g_hTarget;
        auto it = g_mapPending.find(dwId);
        if (it != g_mapPending.end())
        {
            domain = it->second;
            g_mapPending.erase(it);
        }
    }
    if (!CDnsResolver::FailureIdOf(dwId))
        return 0;
    unsigned dwAddr = nResult == emDnsSuccess && nAddrNum > 0 && pdwAddrs ? pdwAddrs[0] : 0;
    if (dwAddr)
    {
        Post(hTarget, dwId, dwAddr);
        return 1;
    }
    // The library could not resolve it: the fall-back has its try, and
    // reports the failure itself when it cannot start.
    if (!pResolver || domain.empty() || !pResolver->StartFallback(dwId, domain.c_str()))
        Post(hTarget, CDnsResolver::FailureIdOf(dwId), 0);
    return 1;
}
}

int CDnsResolver::StartFallback(unsigned wSuccessId, const char* pszDomain)
{
    if (!pszDomain || !FailureIdOf(wSuccessId))
        return 0;
    TFallback* p = new TFallback;
    p->wSuccessId = wSuccessId;
    p->domain = pszDomain;
    {
        TScopedLock lock(g_lock);
        p->hTarget = g_hTarget;
    }
    PruneThreads();
    InterlockedIncrement(&g_nRunning);
    uintptr_t h = _beginthreadex(nullptr, 0, &CDnsResolver::FallbackThread, p, 0, nullptr);
    if (!h)
    {
        InterlockedDecrement(&g_nRunning);
        delete p;
        return 0;
    }
    TScopedLock lock(m_lockThreads);
    m_vtThreads.push_back(reinterpret_cast<HANDLE>(h));
    return 1;
}

unsigned __stdcall CDnsResolver::FallbackThread(void* pParam)
{
    TFallback* p = static_cast<TFallback*>(pParam);
    unsigned dwAddr = 0;
    if (hostent* pHost = gethostbyname(p->domain.c_str()))
    {
        if (pHost->h_addrtype == AF_INET && pHost->h_length == 4 && pHost->h_addr_list && pHost->h_addr_list[0])
            memcpy(&dwAddr, pHost->h_addr_list[0], 4);
    }
    // An entry without an address is a failure too: the login must not wait for the watchdog.
    Post(p->hTarget, dwAddr ? p->wSuccessId : FailureIdOf(p->wSuccessId), dwAddr);
    delete p;
    InterlockedDecrement(&g_nRunning);
    return 0;
}

long CDnsResolver::GetRunningThreads()
{
    return InterlockedCompareExchange(&g_nRunning, 0, 0);
}

void CDnsResolver::PruneThreads()
{
    TScopedLock lock(m_lockThreads);
    for (size_t i = 0; i < m_vtThreads.size();)
    {
        if (WaitForSingleObject(m_vtThreads[i], 0) == WAIT_OBJECT_0)
        {
            CloseHandle(m_vtThreads[i]);
            m_vtThreads.erase(m_vtThreads.begin() + static_cast<long>(i));
        }
        else
        {
            ++i;
        }
    }
}

bool CDnsResolver::WaitThreads(DWORD dwTimeoutMs)
{
    std::vector<HANDLE> handles;
    {
        TScopedLock lock(m_lockThreads);
        handles = m_vtThreads;
    }
    DWORD dwStart = GetTickCount();
    for (HANDLE h : handles)
    {
        DWORD dwSpent = GetTickCount() - dwStart;
        if (dwSpent >= dwTimeoutMs || WaitForSingleObject(h, dwTimeoutMs - dwSpent) != WAIT_OBJECT_0)
            return false;
    }
    PruneThreads();
    return true;
}
