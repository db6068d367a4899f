/*
 * Measures transfer rates against an HTTP endpoint that runs in the same process and slows itself
 * down to the cap named in each request. StartMeasure starts the endpoint if needed and hands a
 * TMeasureJob to MeasureThread, which times a download and then an upload through libcurl and
 * raises one result event. Serve answers the connections, and Pace holds the bytes back there, so
 * the client side just measures elapsed time. Cancel raises m_nGeneration, which makes the results
 * of measurements already under way stale.
 */
#include "SimBandwidth.h"

#include <winsock2.h>
#include <windows.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "SimListen.h"
#include "SimLock.h"
#include "SimText.h"
#include "ZqvMtAgent.h"

namespace
{
// Guards m_wPort, so that two first callers of Port cannot start two listeners.
CSimLock g_bwLock;

double NowMs()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Waits until moving `bytes` since `start` keeps within the cap (kbit/s is
// bits per millisecond).
void Pace(double start, size_t bytes, u32 dwCapKbps)
{
    // A cap of 0 means unlimited.
    if (!dwCapKbps)
        return;
    // For 32768 bytes at 256 kbit/s this is start + 262144 / 256, so the transfer is due 1024 ms
    // after its start.
    const double due = start + static_cast<double>(bytes) * 8.0 / dwCapKbps;
    // The added millisecond makes up for the fraction the cast drops, and the clock is read again
    // because Sleep may return a little early.
    for (double now = NowMs(); now < due; now = NowMs())
        Sleep(static_cast<DWORD>(due - now) + 1);
}

// A number after `key`, looked for in the request line or, with bHeaders,
// anywhere in the head.
u32 QueryNumber(const std::string& request, const char* key, u32 dwDefault, bool bHeaders = false)
{
    size_t at = request.find(key);
    size_t end = request.find(bHeaders ? "\r\n\r\n" : "\r\n");
    // A key found beyond the searched part counts as missing, so text in a header cannot pass for
    // a query value.
    if (at == std::string::npos || at > end)
        return dwDefault;
    // strtoul stops at the first character that is no digit, so "kbps=300&bytes=32768" gives 300
    // for "kbps=".
    return static_cast<u32>(strtoul(request.c_str() + at + strlen(key), nullptr, 10));
}

bool SendAll(SOCKET s, const char* p, size_t n)
{
    while (n)
    {
        // send may take less than it was offered, so the loop goes on with the rest.
        int sent = send(s, p, static_cast<int>(n), 0);
        if (sent <= 0)
            return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

const size_t kChunk = 1024;
const size_t kMaxBody = 1u << 20;

void AnswerBandwidthRequest(SOCKET c)
{
    // Reads until the blank line that ends the head. The last recv may already hold the start of
    // the body, which the upload branch has to count.
    std::string request;
    char buf[kChunk];
    size_t headEnd;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos)
    {
        int n = recv(c, buf, sizeof(buf), 0);
        // The size is tested before the append, so the head can grow past 8192 by at most one
        // chunk.
        if (n <= 0 || request.size() > 8192)
            return;
        request.append(buf, static_cast<size_t>(n));
    }
    const u32 dwCap = QueryNumber(request, "kbps=", 0);
    if (request.compare(0, 10, "GET /down?") == 0)
    {
        size_t bytes = QueryNumber(request, "bytes=", CSimBandwidth::kTransferBytes);
        if (bytes > kMaxBody)
            bytes = kMaxBody;
        char head[160];
        snprintf(head, sizeof(head),
                 "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %u\r\n"
                 "Connection: close\r\n\r\n",
                 static_cast<unsigned>(bytes));
        if (!SendAll(c, head, strlen(head)))
            return;
        memset(buf, 'd', sizeof(buf));
        const double start = NowMs();
        for (size_t done = 0; done < bytes;)
        {
            size_t n = bytes - done < kChunk ? bytes - done : kChunk;
            // Each chunk waits for its share of the cap before it leaves.
            Pace(start, done + n, dwCap);
            if (!SendAll(c, buf, n))
                return;
            done += n;
        }
        return;
    }
    if (request.compare(0, 8, "POST /up") == 0)
    {
        size_t length = QueryNumber(request, "Content-Length: ", 0, true);
        if (length > kMaxBody)
            length = kMaxBody;
        // Body bytes that arrived together with the head are already moved. Without them the loop
        // would wait for bytes that never come.
        size_t done = request.size() - (headEnd + 4);
        const double start = NowMs();
        while (done < length)
        {
            Pace(start, done, dwCap);
            size_t want = length - done < kChunk ? length - done : kChunk;
            int n = recv(c, buf, static_cast<int>(want), 0);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
        // The answer is held back until the whole body fits the cap, because the client's clock
        // runs until it has the answer.
        Pace(start, done, dwCap);
        const char ok[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SendAll(c, ok, sizeof(ok) - 1);
        return;
    }
    const char bad[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    SendAll(c, bad, sizeof(bad) - 1);
}

// libcurl aborts a transfer whose write callback returns another count than it was given, so the
// full size is reported although just the total is kept.
size_t Discard(char*, size_t size, size_t n, void* p)
{
    *static_cast<size_t*>(p) += size * n;
    return size * n;
}

// Rate in kbit/s of `bytes` moved in `ms`.
u32 Rate(size_t bytes, double ms)
{
    // The floor of 1 ms keeps the division defined. As an example, 32768 bytes in 1024 ms give
    // 262144 / 1024 = 256 kbit/s.
    if (ms < 1.0)
        ms = 1.0;
    return static_cast<u32>(static_cast<double>(bytes) * 8.0 / ms);
}

// What a measurement thread needs, copied at the start. nGeneration is the value of m_nGeneration
// at that moment and is compared again before the result goes out.
struct TMeasureJob
{
    u16 wPort;
    u32 dwType, dwUpCap, dwDownCap;
    long nGeneration;
};

bool TimedTransfer(const TMeasureJob& job, bool bUpload, u32& dwRate)
{
    dwRate = 0;
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    char url[128];
    const unsigned bytes = CSimBandwidth::kTransferBytes;
    if (bUpload)
        snprintf(url, sizeof(url), "http://127.0.0.1:%u/up?kbps=%u", job.wPort, job.dwUpCap);
    else
        snprintf(url, sizeof(url), "http://127.0.0.1:%u/down?kbps=%u&bytes=%u", job.wPort, job.dwDownCap, bytes);
    std::string body(bUpload ? bytes : 0, 'u');
    size_t received = 0;
    // An empty Expect header keeps libcurl from asking for a 100-continue, which this endpoint
    // does not send; the wait for it would count as transfer time.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    // The limit holds for one transfer: 262144 bits in 60 s need about 4.4 kbit/s, so a lower cap
    // ends in a failure.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    if (bUpload)
    {
        // libcurl does not copy these bytes, so body has to live until curl_easy_perform returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    const double start = NowMs();
    CURLcode rc = curl_easy_perform(curl);
    const double ms = NowMs() - start;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK || status != 200 || (!bUpload && received != bytes))
        return false;
    dwRate = Rate(bytes, ms);
    return true;
}
}

CSimBandwidth& CSimBandwidth::Instance()
{
    static CSimBandwidth s_bandwidth;
    return s_bandwidth;
}

u16 CSimBandwidth::Port()
{
    CSimLock::Scope scope(g_bwLock);
    // After a failed start m_wPort is still 0, so the next call tries again.
    if (!m_wPort)
        m_wPort = SimStartLoopbackListener(m_listen, &CSimBandwidth::ServeThread, this);
    return m_wPort;
}

unsigned long __stdcall CSimBandwidth::ServeThread(void* p)
{
    static_cast<CSimBandwidth*>(p)->Serve();
    return 0;
}

// One connection at a time: a measurement moves its two transfers in turn.
void CSimBandwidth::Serve()
{
    SOCKET listener = static_cast<SOCKET>(m_listen);
    for (;;)
    {
        SOCKET c = accept(listener, nullptr, nullptr);
        if (c == INVALID_SOCKET)
        {
            // The pause keeps a lasting accept error from turning this endless loop into a busy
            // one.
            Sleep(10);
            continue;
        }
        AnswerBandwidthRequest(c);
        shutdown(c, SD_SEND);
        closesocket(c);
    }
}

void CSimBandwidth::StartMeasure(u32 dwType, u32 dwUpCapKbps, u32 dwDownCapKbps)
{
    // The job belongs to the thread once CreateThread succeeds; until then it is deleted here, and
    // the failure result is raised from this call.
    TMeasureJob* job = new (std::nothrow) TMeasureJob{Port(), dwType, dwUpCapKbps, dwDownCapKbps, m_nGeneration};
    HANDLE h = job && job->wPort ? CreateThread(nullptr, 0, &CSimBandwidth::MeasureThread, job, 0, nullptr) : nullptr;
    if (h)
    {
        CloseHandle(h);
        return;
    }
    delete job;
    TZqvBandwidthResult r = {1, 0, 0, 0, 0};
    SimRaise(EV_ZQVMT_BANDWIDTH_CHECK_RESULT, &r, sizeof(r));
}

// Transfers under way run to their end; MeasureThread then sees another generation and raises
// nothing.
void CSimBandwidth::Cancel() { InterlockedIncrement(&m_nGeneration); }

unsigned long __stdcall CSimBandwidth::MeasureThread(void* p)
{
    TMeasureJob job = *static_cast<TMeasureJob*>(p);
    delete static_cast<TMeasureJob*>(p);
    TZqvBandwidthResult r = {};
    u32 dwDown = 0, dwUp = 0;
    bool ok = TimedTransfer(job, false, dwDown);
    // TimedTransfer stands before ok, so the upload runs even after a failed download and its rate
    // is still reported.
    ok = TimedTransfer(job, true, dwUp) && ok;
    r.dwType = ok ? job.dwType : 1;
    r.dwUpRate = dwUp;
    r.dwDownRate = dwDown;
    if (job.nGeneration != Instance().m_nGeneration)
        return 0;
    SimRaise(EV_ZQVMT_BANDWIDTH_CHECK_RESULT, &r, sizeof(r));
    return 0;
}
