/*
 * Resolves a name on one thread per query and reports through the caller's callback. ZqvDnsQuery
 * checks its arguments, takes one of the running slots and hands a Job to QueryThread, which calls
 * Ask, then the callback, then frees the job and the slot. Ask settles literals itself and
 * otherwise exchanges UDP datagrams built and read by CDnsMessage. ZqvDnsInit has to succeed
 * first, because it starts Winsock. The define must stand before stdlib.h, or rand_s is not
 * declared.
 */
#define _CRT_RAND_S
#include "ZqvDns.h"

#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <process.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "DnsMessage.h"

namespace {

const size_t kMaxAddrs = 16;
const LONG kMaxRunning = 64;

LONG g_initd = 0;
// Queries under way, counted until their callback has returned, so a callback that blocks keeps
// its slot.
LONG g_running = 0;
// The options are shared with the query threads and written with interlocked calls. Ask reads each
// once, so a change does not affect a query that has already read them.
volatile LONG g_port = 53;
volatile LONG g_timeoutMs = 2000;

// One query's own copy of its arguments. QueryThread owns and deletes it once the thread has
// started.
struct Job {
    std::string domain;
    unsigned int server;
    unsigned int id;
    ZqvDnsCallBack callback;
};

unsigned int MachineDns()
{
    ULONG size = 0;
    // The first call, without a buffer, is expected to fail and give the size needed.
    if (GetNetworkParams(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0)
        return 0;
    std::vector<unsigned char> buf(size);
    FIXED_INFO* info = reinterpret_cast<FIXED_INFO*>(buf.data());
    if (GetNetworkParams(info, &size) != ERROR_SUCCESS)
        return 0;
    unsigned long ip = inet_addr(info->DnsServerList.IpAddress.String);
    // 0 means no usable server, which Ask reports as emDnsServerFail.
    return ip == INADDR_NONE ? 0 : ip;
}

emDnsResult Ask(const Job& job, std::vector<uint32_t>& addrs)
{
    addrs.clear();
    in_addr literal;
    if (inet_pton(AF_INET, job.domain.c_str(), &literal) == 1) {
        addrs.push_back(literal.s_addr);
        return emDnsSuccess;
    }
    unsigned int id32 = 0;
    rand_s(&id32);
    // Both attempts send the same id, so a late answer to the first is still accepted during the
    // second.
    const uint16_t id = static_cast<uint16_t>(id32);
    std::vector<uint8_t> query;
    if (!CDnsMessage::BuildQuery(job.domain, id, query))
        return emDnsBadQuery;
    const unsigned int server = job.server ? job.server : MachineDns();
    if (!server)
        return emDnsServerFail;

    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return emDnsServerFail;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = server;
    to.sin_port = htons(static_cast<u_short>(g_port));
    // Connected, so only the server's own datagrams come back.
    emDnsResult result = emDnsTimeout;
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        closesocket(s);
        return emDnsServerFail;
    }
    const DWORD timeout = static_cast<DWORD>(g_timeoutMs);
    // The question goes out again only after a timeout; any other result, emDnsNoAddress included,
    // ends the loop.
    for (int attempt = 0; attempt < 2 && result == emDnsTimeout; ++attempt) {
        if (send(s, reinterpret_cast<const char*>(query.data()), int(query.size()), 0) != int(query.size())) {
            result = emDnsServerFail;
            break;
        }
        const DWORD start = GetTickCount();
        for (;;) {
            // Measured from the send, so ignored datagrams do not extend the wait. With a timeout
            // of 2000 and 500 ms spent, select gets 1 s and 500000 us.
            DWORD spent = GetTickCount() - start;
            if (spent >= timeout)
                break;
            fd_set rd;
            FD_ZERO(&rd);
            FD_SET(s, &rd);
            timeval tv = {static_cast<long>((timeout - spent) / 1000), static_cast<long>(((timeout - spent) % 1000) * 1000)};
            if (select(0, &rd, nullptr, nullptr, &tv) <= 0)
                break;
            uint8_t buf[1500];
            int n = recv(s, reinterpret_cast<char*>(buf), sizeof buf, 0);
            if (n < 0) {
                // Nobody listens at that address: no use waiting.
                if (WSAGetLastError() == WSAECONNRESET)
                    result = emDnsServerFail;
                else
                    continue;
                break;
            }
            emDnsResult r;
            // A packet that is not an answer to this id returns false, and the loop keeps
            // listening for the rest of the time.
            if (CDnsMessage::ParseAnswer(buf, size_t(n), id, kMaxAddrs, r, addrs)) {
                result = r;
                break;
            }
        }
    }
    closesocket(s);
    return result;
}

unsigned __stdcall QueryThread(void* arg)
{
    Job* job = static_cast<Job*>(arg);
    std::vector<uint32_t> addrs;
    emDnsResult result = Ask(*job, addrs);
    // A malformed answer can leave addresses read before the error; the callback must see none
    // unless the query succeeded.
    if (result != emDnsSuccess)
        addrs.clear();
    job->callback(job->id, result, static_cast<int>(addrs.size()), addrs.empty() ? nullptr : addrs.data());
    delete job;
    InterlockedDecrement(&g_running);
    return 0;
}

}  // namespace

int ZqvDnsInit()
{
    if (InterlockedCompareExchange(&g_initd, 1, 0) != 0)
        return 0;
    WSADATA wd;
    if (WSAStartup(MAKEWORD(2, 2), &wd) != 0) {
        // Takes the mark back, so that a later call can try again.
        InterlockedExchange(&g_initd, 0);
        return -1;
    }
    return 0;
}

int ZqvDnsQuery(char* pszDomain, unsigned int dwDnsServer, unsigned int dwId, ZqvDnsCallBack pfnCallBack,
                int nQueryType)
{
    if (!g_initd || !pfnCallBack || nQueryType != ZQVDNS_TYPE_A)
        return -1;
    // Counting first and checking afterwards keeps two callers from taking the same last slot.
    // With 64 running the result is 65, and the increment is undone.
    if (InterlockedIncrement(&g_running) > kMaxRunning) {
        InterlockedDecrement(&g_running);
        return -1;
    }
    Job* job = new Job;
    // An overlong name still gets its answer (emDnsBadQuery), never silence.
    job->domain = pszDomain ? std::string(pszDomain, strnlen(pszDomain, 1024)) : std::string();
    job->server = dwDnsServer;
    job->id = dwId;
    job->callback = pfnCallBack;
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, QueryThread, job, 0, nullptr));
    if (!h) {
        // Without a thread nobody else frees the job or the slot, so both are given back here.
        delete job;
        InterlockedDecrement(&g_running);
        return -1;
    }
    // Closing the handle does not stop the thread; it merely gives up the reference, as nobody
    // waits on it.
    CloseHandle(h);
    return 0;
}

void ZqvDnsSetOptions(unsigned short wPort, unsigned int dwTimeoutMs)
{
    InterlockedExchange(&g_port, wPort ? wPort : 53);
    InterlockedExchange(&g_timeoutMs, dwTimeoutMs ? static_cast<LONG>(dwTimeoutMs) : 2000);
}
