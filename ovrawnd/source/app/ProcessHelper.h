#pragma once
// Dealings with other processes. The process-list class joins this header
// with its first user.
#include <windows.h>

#include <cstddef>
#include <cstdint>

// The records of the system's process-list query (information class 5) as a
// 32-bit process sees them.
#pragma pack(push, 4)
struct TSysProcessRecord
{
    uint32_t nextEntryOffset;
    uint32_t numberOfThreads;
    uint8_t reserved1[48];
    uint16_t imageNameLength;
    uint16_t imageNameMaximumLength;
    uint32_t imageNameBuffer;
    int32_t basePriority;
    uint32_t uniqueProcessId;
    uint8_t reserved2[112];
};
struct TSysThreadRecord
{
    uint64_t kernelTime;
    uint64_t userTime;
    uint64_t createTime;
    uint32_t waitTime;
    uint32_t startAddress;
    uint32_t clientProcess;
    uint32_t clientThread;
    int32_t priority;
    int32_t basePriority;
    uint32_t contextSwitches;
    uint32_t threadState;
    uint32_t waitReason;
    uint32_t padding;
};
#pragma pack(pop)
static_assert(sizeof(TSysProcessRecord) == 184, "process record of the 32-bit query");
static_assert(sizeof(TSysThreadRecord) == 64, "thread record of the 32-bit query");

enum
{
    SYS_THREAD_STATE_WAITING = 5,
    SYS_WAIT_REASON_SUSPENDED = 5,
};

// The answer for process dwPid within a filled process list: 0 when its first
// thread waits suspended, 1 in every other case (also for a process that is
// not listed and for records that run past the buffer's end).
int ProcessListSaysNotSuspended(const void* pBuffer, size_t cbBuffer, DWORD dwPid);

// 0 when the first thread of the process is suspended, 1 in every other case
// (the query missing or failing, or no such process).
int IsProcessNotSuspended(DWORD dwPid);
