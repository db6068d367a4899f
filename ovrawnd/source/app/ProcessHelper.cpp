#include "app/ProcessHelper.h"

#include <cstring>
#include <vector>

namespace {

typedef LONG(WINAPI* PFN_QUERYSYSINFO)(ULONG, void*, ULONG, ULONG*);
const ULONG kSystemProcessInformation = 5;
const ULONG kProcessListBytes = 0x80000;

}  // namespace

int ProcessListSaysNotSuspended(const void* pBuffer, size_t cbBuffer, DWORD dwPid)
{
    const uint8_t* pBytes = static_cast<const uint8_t*>(pBuffer);
    size_t offset = 0;
    // Every record is looked at, the last one (next offset 0) included; a
    // record that does not fit the buffer ends the walk.
    while (pBytes && offset + sizeof(TSysProcessRecord) <= cbBuffer)
    {
        TSysProcessRecord process;
        memcpy(&process, pBytes + offset, sizeof process);
        if (process.uniqueProcessId == dwPid)
        {
            if (process.numberOfThreads == 0 ||
                offset + sizeof(TSysProcessRecord) + sizeof(TSysThreadRecord) > cbBuffer)
                return 1;
            TSysThreadRecord thread;
            memcpy(&thread, pBytes + offset + sizeof(TSysProcessRecord), sizeof thread);
            return (thread.threadState == SYS_THREAD_STATE_WAITING && thread.waitReason == SYS_WAIT_REASON_SUSPENDED)
                       ? 0
                       : 1;
        }
        if (process.nextEntryOffset == 0)
            break;
        offset += process.nextEntryOffset;
    }
    return 1;
}

int IsProcessNotSuspended(DWORD dwPid)
{
    HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    if (!hNtdll)
        return 1;
    auto pfnQuery = reinterpret_cast<PFN_QUERYSYSINFO>(
        reinterpret_cast<void*>(GetProcAddress(hNtdll, "ZwQuerySystemInformation")));
    if (!pfnQuery)
        return 1;
    std::vector<uint8_t> buffer(kProcessListBytes);
    ULONG cbReturned = 0;
    if (pfnQuery(kSystemProcessInformation, buffer.data(), kProcessListBytes, &cbReturned) < 0)
        return 1;
    if (cbReturned == 0 || cbReturned > kProcessListBytes)
        cbReturned = kProcessListBytes;
    return ProcessListSaysNotSuspended(buffer.data(), cbReturned, dwPid);
}
