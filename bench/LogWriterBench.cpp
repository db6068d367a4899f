// Log lines through the middleware's writer: what a caller pays per line,
// from 1 and from 8 threads, and how fast the queued lines reach the disk.
// Prints one line per measure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "VerAdeLog.h"

namespace {

// Times queueing log lines apart from writing them out: Enqueue runs WriteLogFunc from a set of
// threads, and main then times WriteLogBufferToDisk by itself. The phases share the writer's
// pending lines, so each ends with a write-out that keeps its lines out of the next figure. The
// last phase runs both sides at once and keeps the cost of every single call. The log files go in
// a temporary folder named after the process id and removed at the end.
double Now()
{
    // Read once, at the first call: the counter's frequency stays fixed while the system runs.
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

std::wstring TempFolder()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    wchar_t name[64];
    _snwprintf(name, 64, L"log_writer_bench_%lu\\", GetCurrentProcessId());
    std::wstring dir = std::wstring(base) + name;
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

void RemoveFolder(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*.txt").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileW((dir + fd.cFileName).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // Succeeds only on an empty folder, so the files have to go first.
    RemoveDirectoryW(dir.c_str());
}

const wchar_t kText[] = L"[CBench::Run] a typical line of a conference handler, id 12345, state 3";

// Every thread writes `perThread` lines; returns the wall time.
double Enqueue(int threads, int perThread, const CUIString& path)
{
    std::vector<std::thread> pool;
    // Taken before the threads exist, so starting them counts in the wall time.
    double start = Now();
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (int i = 0; i < perThread; ++i)
                WriteLogFunc(kText, path, 0);
        });
    }
    for (std::thread& th : pool)
        th.join();
    return Now() - start;
}

}  // namespace

int main()
{
    std::wstring dir = TempFolder();
    CUIString conf((dir + L"bench_conf_log.txt").c_str());
    const int kLines = 200000;

    // Writes out what is already queued, so that the first timed flush covers just the 200,000
    // lines of the run below.
    WriteLogBufferToDisk();
    double one = Enqueue(1, kLines, conf);
    printf("log_writer enqueue 1 thread: %.0f lines/s, %.0f ns per line\n", kLines / one, one * 1e9 / kLines);

    double start = Now();
    WriteLogBufferToDisk();
    double flush = Now() - start;
    printf("log_writer flush to one file: %.0f lines/s\n", kLines / flush);

    double eight = Enqueue(8, kLines / 8, conf);
    printf("log_writer enqueue 8 threads: %.0f lines/s, %.0f ns per line per thread\n", kLines / eight,
           eight * 1e9 / (kLines / 8));
    WriteLogBufferToDisk();

    // Lines spread over nine category files, as the middleware writes them.
    std::vector<CUIString> files;
    for (int i = 0; i < 9; ++i) {
        wchar_t name[32];
        _snwprintf(name, 32, L"bench_%d_log.txt", i);
        files.push_back(CUIString((dir + name).c_str()));
    }
    for (int i = 0; i < kLines; ++i)
        WriteLogFunc(kText, files[i % 9], 0);
    start = Now();
    WriteLogBufferToDisk();
    flush = Now() - start;
    printf("log_writer flush to nine files interleaved: %.0f lines/s\n", kLines / flush);

    // The UI thread's cost per line while another thread writes big batches.
    volatile LONG stop = 0;
    // The flag is read between batches, so up to 20,000 more lines may be queued and written after
    // it is set; the join waits for them.
    std::thread flusher([&] {
        while (!stop) {
            for (int i = 0; i < 20000; ++i)
                WriteLogFunc(kText, conf, 0);
            WriteLogBufferToDisk();
        }
    });
    std::vector<double> costs;
    costs.reserve(50000);
    for (int i = 0; i < 50000; ++i) {
        double t0 = Now();
        WriteLogFunc(kText, conf, 1);
        costs.push_back(Now() - t0);
    }
    InterlockedExchange(&stop, 1);
    flusher.join();
    WriteLogBufferToDisk();
    std::sort(costs.begin(), costs.end());
    double sum = 0;
    for (double c : costs)
        sum += c;
    // Relies on the sort above: of 50,000 costs the median is index 25,000 and the 99.9% figure
    // index 49,950, with 49 costs after it.
    printf("log_writer caller cost during disk writes: mean %.0f ns, median %.0f ns, 99.9%% %.0f ns, max %.0f us\n",
           sum * 1e9 / costs.size(), costs[costs.size() / 2] * 1e9, costs[costs.size() * 999 / 1000] * 1e9,
           costs.back() * 1e6);

    RemoveFolder(dir);
    return 0;
}
