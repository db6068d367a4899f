// The suspended-process test: the walk over the system's process list, on
// built lists and on the live one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/ProcessHelper.h"

namespace {

struct TFixtureProcess
{
    DWORD pid;
    uint32_t threads;
    uint32_t state;   // of the first thread
    uint32_t reason;  // of the first thread
};

// A list in the query's layout: each record followed by its threads; the
// last record's next offset is 0.
std::vector<uint8_t> BuildList(const std::vector<TFixtureProcess>& processes)
{
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < processes.size(); ++i)
    {
        const TFixtureProcess& p = processes[i];
        const size_t size = sizeof(TSysProcessRecord) + p.threads * sizeof(TSysThreadRecord);
        TSysProcessRecord rec = {};
        rec.nextEntryOffset = i + 1 < processes.size() ? static_cast<uint32_t>(size) : 0;
        rec.numberOfThreads = p.threads;
        rec.uniqueProcessId = p.pid;
        const size_t at = buffer.size();
        buffer.resize(at + size);
        memcpy(buffer.data() + at, &rec, sizeof rec);
        for (uint32_t t = 0; t < p.threads; ++t)
        {
            TSysThreadRecord thread = {};
            // Only the first thread decides; the others say the opposite.
            thread.state.threadState = t == 0 ? p.state : (p.state == 5 ? 2 : 5);
            thread.state.waitReason = t == 0 ? p.reason : 5;
            memcpy(buffer.data() + at + sizeof rec + t * sizeof thread, &thread, sizeof thread);
        }
    }
    return buffer;
}

TEST(ProcessHelper, FirstThreadDecidesWhetherAProcessIsSuspended)
{
    const std::vector<uint8_t> list = BuildList({
        {0, 1, 2, 0},       // the idle process
        {100, 3, 5, 5},     // waiting, suspended
        {200, 2, 5, 6},     // waiting for another reason
        {300, 2, 2, 5},     // running
        {400, 0, 0, 0},     // no threads
        {500, 1, 5, 5},     // the last record, suspended
    });
    struct
    {
        DWORD pid;
        int expected;
    } cases[] = {{100, 0}, {200, 1}, {300, 1}, {400, 1}, {500, 0}, {999, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ProcessListSaysNotSuspended(list.data(), list.size(), c.pid)) << c.pid;
}

TEST(ProcessHelper, RecordsPastTheBufferEndAreNotRead)
{
    std::vector<uint8_t> list = BuildList({{100, 1, 2, 0}, {200, 1, 5, 5}});
    // The second record is cut off: it cannot be judged, so it counts as running.
    const size_t cut = list.size() - 8;
    EXPECT_EQ(1, ProcessListSaysNotSuspended(list.data(), cut, 200));

    // A next offset that points past the end stops the walk.
    TSysProcessRecord rec = {};
    memcpy(&rec, list.data(), sizeof rec);
    rec.nextEntryOffset = 0x7FFFFFF0;
    memcpy(list.data(), &rec, sizeof rec);
    EXPECT_EQ(1, ProcessListSaysNotSuspended(list.data(), list.size(), 200));
    EXPECT_EQ(1, ProcessListSaysNotSuspended(nullptr, 0, 200));
}

DWORD WINAPI WaitForStop(void* pEvent)
{
    WaitForSingleObject(static_cast<HANDLE>(pEvent), INFINITE);
    return 0;
}

TEST(ProcessHelper, LiveProcessesAreJudged)
{
    // This process runs, and an id that names no process counts as running.
    EXPECT_EQ(1, IsProcessNotSuspended(GetCurrentProcessId()));
    EXPECT_EQ(1, IsProcessNotSuspended(0xFFFFFFF0));

    // The live list is read in this process's own layout: this process is
    // found in it with the thread it just started.
    HANDLE hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, hStop);
    HANDLE hThread = CreateThread(nullptr, 0, WaitForStop, hStop, 0, nullptr);
    ASSERT_NE(nullptr, hThread);
    std::vector<uint8_t> list;
    ASSERT_TRUE(QueryProcessList(&list));
    uint32_t nThreads = 0;
    TSysThreadRecord first = {};
    EXPECT_TRUE(FindProcessRecord(list.data(), list.size(), GetCurrentProcessId(), &nThreads, &first));
    EXPECT_GE(nThreads, 2u);
    EXPECT_FALSE(FindProcessRecord(list.data(), list.size(), 0xFFFFFFF0, &nThreads, &first));
    SetEvent(hStop);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    CloseHandle(hStop);
}

}  // namespace
