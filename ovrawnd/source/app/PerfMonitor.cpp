/*
 * Runs a worker thread that samples memory, CPU and disk load, asks Windows to empty the process's
 * working set when the trim conditions hold, and posts the CPU figures to a window. Start turns
 * the ini values into settings for StartWith, which creates the stop event and the thread; Stop
 * signals that event and waits for the thread before the handles go. CPU percentages are
 * differences against one stored sample, which the monitor thread and the UI thread share under a
 * lock. Separately, MarkStartStep appends timing lines for start-up steps to a file named by an
 * environment variable and does nothing when that variable is unset.
 */
#include "app/PerfMonitor.h"
#include "app/StartSteps.h"

#include <process.h>
#include <cstdio>
#include <psapi.h>

#include "Tarsk.h"
#include "IMtcConf.h"
#include "VerAde.h"
#include "log/AppLog.h"
#include "login/LoginLogic.h"
#include "setting/IniSettings.h"

namespace {

// Joins the two 32-bit halves into one count of 100-ns units, so that times can be subtracted. A
// high part of 1 with a low part of 0 gives 4294967296.
ULONGLONG FileTimeValue(const FILETIME& ft)
{
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// A negative setting or percentage becomes 0. A plain cast would wrap -1 to 4294967295, and a
// limit that large could never be exceeded.
UINT NonNegative(int n) { return n < 0 ? 0u : static_cast<UINT>(n); }

// PDH is looked up at run time: a machine without it just reads an idle disk.
typedef LONG(WINAPI* PFN_PDHOPENQUERY)(LPCWSTR, DWORD_PTR, HANDLE*);
typedef LONG(WINAPI* PFN_PDHADDCOUNTER)(HANDLE, LPCWSTR, DWORD_PTR, HANDLE*);
typedef LONG(WINAPI* PFN_PDHCOLLECT)(HANDLE);
typedef LONG(WINAPI* PFN_PDHFORMAT)(HANDLE, DWORD, DWORD*, void*);
typedef LONG(WINAPI* PFN_PDHREMOVE)(HANDLE);
typedef LONG(WINAPI* PFN_PDHCLOSE)(HANDLE);

// PDH_FMT_COUNTERVALUE with the long member.
struct TPdhLongValue
{
    DWORD CStatus;
    // The union in PDH's own structure has 8-byte members and so starts at offset 8. Without this
    // filler longValue would be read from offset 4.
    DWORD padding;
    LONG longValue;
    LONG padding2;
};
static_assert(sizeof(TPdhLongValue) == 16, "PDH_FMT_COUNTERVALUE is 16 bytes");

const DWORD kPdhFmtLong = 0x00000100;

// Gives null when the module lacks the function, so the caller has to test the result before
// calling through it.
template <class T>
T Proc(HMODULE hModule, const char* pszName)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hModule, pszName)));
}

}  // namespace

CPerfMonitor& CPerfMonitor::Instance()
{
    static CPerfMonitor s_monitor;
    return s_monitor;
}

CPerfMonitor::CPerfMonitor()
    : m_hThread(nullptr), m_hStopEvent(nullptr), m_hNotify(nullptr), m_uMsg(0), m_settings(),
      m_prevSample()
{
}

CPerfMonitor::~CPerfMonitor() { Stop(); }

// Only the value 50 is scaled; a different setting is returned as it is. With 8192 MB and a ratio
// of 40 the limit is 204 MB; with 1024 MB the division gives 25, and the floor of 50 applies.
UINT CPerfMonitor::MemoryLimitMb(UINT totalMb, UINT workingSetMb, UINT memUseRatio)
{
    if (workingSetMb != 50)
        return workingSetMb;
    // A ratio of 0 cannot scale the limit; the default stays.
    if (memUseRatio == 0)
        return 50;
    const UINT scaled = totalMb / memUseRatio;
    return scaled > 50 ? scaled : 50;
}

// Differences are unsigned, so prev has to be the older sample. If idle grows by 600, kernel by
// 800 and user by 200, the system time is 1000 and the total load (1000 - 600) * 100 / 1000 = 40
// percent. Own times that grew by 50 give 5 percent of the whole machine, not of one core.
bool CPerfMonitor::CpuPercent(const TCpuSample& prev, const TCpuSample& cur, int* pnTotal, int* pnOwn)
{
    const ULONGLONG idle = cur.idle - prev.idle;
    // The kernel time includes the idle time.
    const ULONGLONG system = (cur.kernel - prev.kernel) + (cur.user - prev.user);
    // Two samples taken within the same clock tick would otherwise divide by zero.
    if (system == 0)
        return false;
    const ULONGLONG own = (cur.procKernel - prev.procKernel) + (cur.procUser - prev.procUser);
    *pnTotal = static_cast<int>((system - idle) * 100 / system);
    *pnOwn = static_cast<int>(own * 100 / system);
    return true;
}

bool CPerfMonitor::ShouldTrim(bool bLoginComplete, bool bInConf, UINT workingSetMb, UINT limitMb, UINT cpuPercent,
                              UINT cpuLimit, UINT diskPercent, UINT diskLimit)
{
    // The comparisons are strict: a working set exactly at the limit is not high, and a CPU or
    // disk load exactly at its limit is not busy.
    const bool bMemoryHigh = limitMb < workingSetMb;
    const bool bCpuBusy = cpuLimit < cpuPercent;
    const bool bDiskBusy = diskLimit < diskPercent;
    return bLoginComplete && !bInConf && bMemoryHigh && !bCpuBusy && !bDiskBusy;
}

// The sample is filled only after both queries have succeeded, so a failure leaves the caller's
// sample as it was.
bool CPerfMonitor::TakeSample(TCpuSample* pSample)
{
    FILETIME ftIdle, ftKernel, ftUser, ftCreate, ftExit, ftProcKernel, ftProcUser;
    if (!GetSystemTimes(&ftIdle, &ftKernel, &ftUser))
        return false;
    if (!GetProcessTimes(GetCurrentProcess(), &ftCreate, &ftExit, &ftProcKernel, &ftProcUser))
        return false;
    pSample->idle = FileTimeValue(ftIdle);
    pSample->kernel = FileTimeValue(ftKernel);
    pSample->user = FileTimeValue(ftUser);
    pSample->procKernel = FileTimeValue(ftProcKernel);
    pSample->procUser = FileTimeValue(ftProcUser);
    return true;
}

bool CPerfMonitor::GetCpuUsage(int* pnTotal, int* pnOwn)
{
    TCpuSample cur = {};
    if (!TakeSample(&cur))
        return false;
    // The monitor thread and the UI thread's statistics share the sample.
    std::lock_guard<std::mutex> lock(m_sampleLock);
    if (!CpuPercent(m_prevSample, cur, pnTotal, pnOwn))
        return false;
    // The baseline moves only after a successful calculation. Since both threads move it, a
    // reading covers the time since the last successful one on either thread, not since the
    // caller's own last call.
    m_prevSample = cur;
    return true;
}

int CPerfMonitor::GetProcessCpuUsage()
{
    int nTotal = 0;
    int nOwn = 0;
    if (!GetCpuUsage(&nTotal, &nOwn))
        return 0;
    // A figure outside 0 to 100 is reported as 0 rather than clamped to the nearer end.
    return (nOwn < 0 || nOwn > 100) ? 0 : nOwn;
}

// Blocks the calling thread for about a second, because the disk counter is a rate and needs two
// collections some time apart. A missing DLL, function or counter ends in 0, which the trim
// decision reads as a quiet disk.
int CPerfMonitor::GetDiskTimePercent()
{
    HMODULE hPdh = LoadLibraryW(L"pdh.dll");
    if (!hPdh)
        return 0;
    auto pfnOpen = Proc<PFN_PDHOPENQUERY>(hPdh, "PdhOpenQueryW");
    auto pfnAdd = Proc<PFN_PDHADDCOUNTER>(hPdh, "PdhAddCounterW");
    auto pfnCollect = Proc<PFN_PDHCOLLECT>(hPdh, "PdhCollectQueryData");
    auto pfnFormat = Proc<PFN_PDHFORMAT>(hPdh, "PdhGetFormattedCounterValue");
    auto pfnRemove = Proc<PFN_PDHREMOVE>(hPdh, "PdhRemoveCounter");
    auto pfnClose = Proc<PFN_PDHCLOSE>(hPdh, "PdhCloseQuery");
    int nPercent = 0;
    HANDLE hQuery = nullptr;
    if (pfnOpen && pfnAdd && pfnCollect && pfnFormat && pfnRemove && pfnClose && pfnOpen(nullptr, 0, &hQuery) == 0)
    {
        HANDLE hCounter = nullptr;
        if (pfnAdd(hQuery, L"\\PhysicalDisk(_Total)\\% Disk Time", 0, &hCounter) == 0)
        {
            pfnCollect(hQuery);
            // A stop during the second's wait ends the measurement.
            const bool bStopped = WaitForSingleObject(m_hStopEvent, 1000) == WAIT_OBJECT_0;
            TPdhLongValue value = {};
            if (!bStopped && pfnCollect(hQuery) == 0 && pfnFormat(hCounter, kPdhFmtLong, nullptr, &value) == 0)
                nPercent = value.longValue;
            // Release runs in reverse order: the counter, then its query, then the library whose
            // functions did the work.
            pfnRemove(hCounter);
        }
        pfnClose(hQuery);
    }
    FreeLibrary(hPdh);
    return nPercent;
}

bool CPerfMonitor::IsLoginSuccess() { return CLoginLogic::Instance().IsLoginSuccess(); }

bool CPerfMonitor::IsInConference()
{
    IMtcConf* p = GetConfPtr();
    return p && p->IsInConf();
}

// The 0 for "no change" cannot be confused with a real class, as no Windows priority class has
// that value.
DWORD CPerfMonitor::PriorityClassFor(int bRaise, bool bLoginSuccess)
{
    if (!bRaise)
        return 0;
    return bLoginSuccess ? NORMAL_PRIORITY_CLASS : HIGH_PRIORITY_CLASS;
}

void CPerfMonitor::AdjustPriorityByLogin(int bRaise)
{
    if (const DWORD dwClass = PriorityClassFor(bRaise, IsLoginSuccess()))
        SetPriorityClass(GetCurrentProcess(), dwClass);
}

void CPerfMonitor::TrimWorkingSetIfIdle(UINT limitMb, UINT cpuLimit, UINT diskLimit)
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    // Stays 0 when the memory query fails. Since 0 is never above a limit, such a cycle does not
    // trim.
    UINT workingSetMb = 0;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc))
        workingSetMb = static_cast<UINT>(pmc.WorkingSetSize >> 20);

    int nTotal = 0;
    int nOwn = 0;
    GetCpuUsage(&nTotal, &nOwn);
    if (IsCpuInfoOn())
        TarskPrintf(1, 0, "!!!!![ nTotalUseRate = %d, nCurProcUseRate = %d ]!!!!!\n", nTotal, nOwn);
    // The CPU figures are taken before this call, so they leave out the second that the disk
    // measurement waits.
    const int nDisk = GetDiskTimePercent();

    // Without the conference module nobody can tell whether a conference runs.
    const bool bConfKnown = GetConfPtr() != nullptr;
    if (bConfKnown && ShouldTrim(IsLoginSuccess(), IsInConference(), workingSetMb, limitMb, NonNegative(nTotal),
                                 cpuLimit, NonNegative(nDisk), diskLimit))
        SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));

    // The handle is read once into a local, so the window tested is the one posted to, even if
    // another thread changes m_hNotify in between.
    if (HWND hNotify = m_hNotify)
        PostMessageW(hNotify, m_uMsg, static_cast<WPARAM>(nTotal), static_cast<LPARAM>(nOwn));
}

void CPerfMonitor::PerfMonitorThread()
{
    MEMORYSTATUS ms = {};
    ms.dwLength = sizeof ms;
    GlobalMemoryStatus(&ms);
    const UINT totalMb = static_cast<UINT>(ms.dwTotalPhys >> 20);
    const UINT limitMb = MemoryLimitMb(totalMb, m_settings.workingSetMb, m_settings.memUseRatio);

    {
        std::lock_guard<std::mutex> lock(m_sampleLock);
        // Gives the first cycle a baseline; its CPU figures then cover roughly the first 500 ms
        // wait.
        TakeSample(&m_prevSample);
    }
    DWORD dwWait = 500;
    // The stop event doubles as the timer: a timeout means another cycle, and anything else ends
    // the thread. With a "SleepTime" of 30 a cycle comes about every 31 seconds, as the disk
    // measurement adds its own second.
    while (WaitForSingleObject(m_hStopEvent, dwWait) == WAIT_TIMEOUT)
    {
        TrimWorkingSetIfIdle(limitMb, m_settings.cpuRate, m_settings.diskTime);
        AdjustPriorityByLogin(m_settings.raisePriority);
        // A "SleepTime" of 0 would spin the thread.
        dwWait = (m_settings.sleepSeconds ? m_settings.sleepSeconds : 1) * 1000;
    }
}

unsigned __stdcall CPerfMonitor::ThreadProc(void* pParam)
{
    static_cast<CPerfMonitor*>(pParam)->PerfMonitorThread();
    return 0;
}

// The ini values are copied here once, so a later change to them takes effect only after a Stop
// and a new Start.
bool CPerfMonitor::Start(HWND hNotify, UINT uMsg)
{
    CIniSettings& ini = CIniSettings::Instance();
    if (!ini.GetPerfmOptimEnable())
        return false;
    TPerfSettings settings = {};
    settings.workingSetMb = NonNegative(ini.GetWorkingSetSize());
    settings.memUseRatio = NonNegative(ini.GetMemUseRatio());
    settings.sleepSeconds = NonNegative(ini.GetSleepTime());
    settings.cpuRate = NonNegative(ini.GetCPURate());
    settings.diskTime = NonNegative(ini.GetDiskTime());
    settings.raisePriority = ini.GetIsRaisePriority();
    return StartWith(settings, hNotify, uMsg);
}

bool CPerfMonitor::StartWith(const TPerfSettings& settings, HWND hNotify, UINT uMsg)
{
    if (m_hThread)
        return false;
    // Manual reset matters: the event stays set after the disk measurement's wait has seen it, so
    // the loop's wait sees it too. An auto-reset event would be used up by the first wait and the
    // thread would run on.
    m_hStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_hStopEvent)
        return false;
    // Settings and target are stored before the thread exists, because the thread reads m_settings
    // without a lock.
    m_settings = settings;
    m_hNotify = hNotify;
    m_uMsg = uMsg;
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, nullptr));
    if (!m_hThread)
    {
        // With no thread to use it, the event is closed and cleared here; Stop returns early
        // without a thread and would not free it.
        CloseHandle(m_hStopEvent);
        m_hStopEvent = nullptr;
        return false;
    }
    return true;
}

// Must not be called on the monitor thread, which would then wait for its own end.
void CPerfMonitor::Stop()
{
    if (!m_hThread)
        return;
    SetEvent(m_hStopEvent);
    WaitForSingleObject(m_hThread, INFINITE);
    // Both handles are closed only after the thread has ended, since its loop waits on the event
    // until then. Clearing them allows a new StartWith.
    CloseHandle(m_hThread);
    CloseHandle(m_hStopEvent);
    m_hThread = nullptr;
    m_hStopEvent = nullptr;
    m_hNotify = nullptr;
}

// ---- start steps ----------------------------------------------------------

namespace {

struct TStepFile
{
    wchar_t szPath[MAX_PATH];
    ULONGLONG ullCreated;  // 100-ns units of the process's creation
    bool bOn;
};

// The environment is read once, at the first call, and the result is kept for the life of the
// process.
const TStepFile& StepFile()
{
    static const TStepFile s_file = [] {
        TStepFile f = {};
        const DWORD n = GetEnvironmentVariableW(L"VELMORA_START_STEPS", f.szPath, MAX_PATH);
        // A return of 0 means the variable is unset or empty; MAX_PATH or more means the path did
        // not fit. Both leave the step file off.
        f.bOn = n > 0 && n < MAX_PATH;
        FILETIME ftCreate = {}, ftExit = {}, ftKernel = {}, ftUser = {};
        if (f.bOn && GetProcessTimes(GetCurrentProcess(), &ftCreate, &ftExit, &ftKernel, &ftUser))
            f.ullCreated = FileTimeValue(ftCreate);
        return f;
    }();
    return s_file;
}

}  // namespace

void MarkStartStep(const wchar_t* pszStep)
{
    const TStepFile& f = StepFile();
    if (!f.bOn || !pszStep)
        return;
    FILETIME ftNow = {};
    GetSystemTimeAsFileTime(&ftNow);
    const ULONGLONG ullNow = FileTimeValue(ftNow);
    // 10000 units of 100 ns make one millisecond. If the system clock was set back past the
    // creation time, the step is written as 0.0 instead of a wrapped difference.
    const double dMs = ullNow >= f.ullCreated ? static_cast<double>(ullNow - f.ullCreated) / 10000.0 : 0.0;
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    const double dMiB = GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)
                            ? static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0)
                            : -1.0;
    char szLine[256];
    // One line holds the milliseconds since process creation, the step's name and the working set
    // in MiB, separated by tabs; -1.0 stands for memory that could not be read.
    const int nLen = snprintf(szLine, sizeof szLine, "%.1f\t%ls\t%.1f\n", dMs, pszStep, dMiB);
    if (nLen <= 0)
        return;
    // Opened for each line: a step that crashes the program still left the ones before.
    HANDLE h = CreateFileW(f.szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten = 0;
    // snprintf returns the length the full text would have had. For a result of 300 only the 255
    // characters that are in the buffer are written.
    WriteFile(h, szLine, static_cast<DWORD>(nLen < static_cast<int>(sizeof szLine) ? nLen : sizeof szLine - 1),
              &dwWritten, nullptr);
    CloseHandle(h);
}
