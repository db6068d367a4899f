#pragma once
// Dealings with other processes: the process list, the processes that run a
// given program, ending them, and whether a program carries real version
// information.
#include <windows.h>
#include <tlhelp32.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "UIString.h"

// Created by its user for one task; it owns nothing but its list.
class CProcessHelper
{
public:
    // True when the list could be taken (at least one entry read).
    bool Refresh();
    // True after a successful refresh, with the list copied out; false (the
    // output unchanged) otherwise.
    bool GetProcessList(std::vector<PROCESSENTRY32W>& vecList);
    // The first module of the process, which is its program file.
    bool GetFirstModule(DWORD dwPid, MODULEENTRY32W& me);
    // The processes whose program file is strPath, compared without case.
    std::vector<uint32_t> FindProcessesByPath(const CUIString& strPath);
    // True when the process could be opened for termination (it is then asked
    // to end with exit code 0).
    bool TerminateProcessById(DWORD dwPid);
    // As TerminateProcessById, for a process found by its program file: the
    // process opened must still run strPath, as its id may have been taken by
    // another program since the list was read.
    bool TerminateProcessIfPath(DWORD dwPid, const CUIString& strPath);
    // Asks every process that runs strPath to end. Always true.
    bool KillProcessesByPath(const CUIString& strPath);
    // True when the file's version is above the placeholder 1.0.0.1 and it
    // carries a file description.
    bool HasVersionInfo(const CUIString& strPath);

    // The version text's parts as numbers, "1,2,0,0" and "1.2.0.0" alike; a
    // missing part counts as 0. False when the text holds no number.
    static bool ParseVersion(const CUIString& strVersion, uint32_t parts[4]);
    // True when strVersion is a real version, above the placeholder.
    static bool IsAbovePlaceholder(const CUIString& strVersion);

private:
    std::vector<PROCESSENTRY32W> m_vecProcesses;
};

// The records of the system's process-list query (information class 5). The
// system lays them out for the caller's pointer size: a 32-bit process (on
// 64-bit Windows too) reads the first form, a 64-bit process the second.
#pragma pack(push, 4)
// The end of a thread record, the same in both forms.
struct TSysThreadState
{
    int32_t priority;
    int32_t basePriority;
    uint32_t contextSwitches;
    uint32_t threadState;
    uint32_t waitReason;
    uint32_t padding;
};
struct TSysProcessRecord32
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
struct TSysThreadRecord32
{
    uint64_t kernelTime;
    uint64_t userTime;
    uint64_t createTime;
    uint32_t waitTime;
    uint32_t startAddress;
    uint32_t clientProcess;
    uint32_t clientThread;
    TSysThreadState state;
};
struct TSysProcessRecord64
{
    uint32_t nextEntryOffset;
    uint32_t numberOfThreads;
    uint8_t reserved1[48];
    uint16_t imageNameLength;
    uint16_t imageNameMaximumLength;
    uint32_t imageNamePadding;
    uint64_t imageNameBuffer;
    int32_t basePriority;
    uint32_t basePriorityPadding;
    uint64_t uniqueProcessId;
    uint8_t reserved2[168];
};
struct TSysThreadRecord64
{
    uint64_t kernelTime;
    uint64_t userTime;
    uint64_t createTime;
    uint32_t waitTime;
    uint32_t waitTimePadding;
    uint64_t startAddress;
    uint64_t clientProcess;
    uint64_t clientThread;
    TSysThreadState state;
};
#pragma pack(pop)
static_assert(sizeof(TSysProcessRecord32) == 184, "process record of the 32-bit query");
static_assert(sizeof(TSysThreadRecord32) == 64, "thread record of the 32-bit query");
static_assert(sizeof(TSysProcessRecord64) == 256, "process record of the 64-bit query");
static_assert(sizeof(TSysThreadRecord64) == 80, "thread record of the 64-bit query");
#ifdef _WIN64
typedef TSysProcessRecord64 TSysProcessRecord;
typedef TSysThreadRecord64 TSysThreadRecord;
#else
typedef TSysProcessRecord32 TSysProcessRecord;
typedef TSysThreadRecord32 TSysThreadRecord;
#endif

enum
{
    SYS_THREAD_STATE_WAITING = 5,
    SYS_WAIT_REASON_SUSPENDED = 5,
};

// The answer for process dwPid within a filled process list: 0 when its first
// thread waits suspended, 1 in every other case (also for a process that is
// not listed and for records that run past the buffer's end).
int ProcessListSaysNotSuspended(const void* pBuffer, size_t cbBuffer, DWORD dwPid);
// The record of process dwPid within a filled process list, in this
// process's layout: its thread count and, when it has one, its first thread.
// False when it is not listed or its records run past the buffer's end.
bool FindProcessRecord(const void* pBuffer, size_t cbBuffer, DWORD dwPid, uint32_t* pnThreads,
                       TSysThreadRecord* pFirstThread);
// The live process list; false when the query is missing or fails.
bool QueryProcessList(std::vector<uint8_t>* pBuffer);

// 0 when the first thread of the process is suspended, 1 in every other case
// (the query missing or failing, or no such process).
int IsProcessNotSuspended(DWORD dwPid);
