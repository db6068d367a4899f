#pragma once
// The performance monitor: a worker thread that samples memory, CPU and disk
// load and trims the working set while the user is logged in, out of a
// conference and the machine is otherwise quiet. Its figures reach the UI
// thread only as a posted message.
#include <windows.h>

#include <atomic>
#include <mutex>

// login.ini "PerfmOptim", read once when the thread starts.
struct TPerfSettings
{
    UINT workingSetMb;  // "WorkingSetSize"
    UINT memUseRatio;   // "MemUseRatio"
    UINT sleepSeconds;  // "SleepTime"
    UINT cpuRate;       // "CPURate"
    UINT diskTime;      // "DiskTime"
    int raisePriority;  // "IsRaisePriority"
};

// System idle, kernel and user times and the own process's kernel and user
// times, in 100-ns units.
struct TCpuSample
{
    ULONGLONG idle;
    ULONGLONG kernel;
    ULONGLONG user;
    ULONGLONG procKernel;
    ULONGLONG procUser;
};

class CPerfMonitor
{
public:
    static CPerfMonitor& Instance();

    // Starts the thread when login.ini enables it. After each cycle uMsg is
    // posted to hNotify with the system CPU percent in wParam and the own
    // process's in lParam. False when disabled, already running or failed.
    bool Start(HWND hNotify, UINT uMsg);
    // The same with the settings given (tests, tools).
    bool StartWith(const TPerfSettings& settings, HWND hNotify, UINT uMsg);
    // Ends the thread and waits for it; nothing when none runs.
    void Stop();
    bool IsRunning() const { return m_hThread != nullptr; }

    // The window that receives the figures; null posts nothing. The thread
    // starts before the main window exists.
    void SetNotifyWnd(HWND hNotify) { m_hNotify = hNotify; }

    // Own CPU use in percent since the previous sample, 0 to 100 (UI thread).
    int GetProcessCpuUsage();
    // One measurement against the previous sample; false (outputs untouched)
    // when none could be made.
    bool GetCpuUsage(int* pnTotal, int* pnOwn);

    // A configured 50 MB (the default) grows with the machine's memory.
    static UINT MemoryLimitMb(UINT totalMb, UINT workingSetMb, UINT memUseRatio);
    // Percentages between two samples; false when no system time passed.
    static bool CpuPercent(const TCpuSample& prev, const TCpuSample& cur, int* pnTotal, int* pnOwn);
    // One cycle: empties the working set when it is above limitMb while the
    // user is logged in, out of a conference, and CPU and disk are quiet.
    void TrimWorkingSetIfIdle(UINT limitMb, UINT cpuLimit, UINT diskLimit);
    // With bRaise set: high priority until the login completes, then normal.
    static void AdjustPriorityByLogin(int bRaise);
    // The priority class that AdjustPriorityByLogin sets; 0 for no change.
    static DWORD PriorityClassFor(int bRaise, bool bLoginSuccess);
    // The login logic's and the conference module's flags, read without a lock.
    static bool IsLoginSuccess();
    static bool IsInConference();

    // The trim decision of one cycle.
    static bool ShouldTrim(bool bLoginComplete, bool bInConf, UINT workingSetMb, UINT limitMb, UINT cpuPercent,
                           UINT cpuLimit, UINT diskPercent, UINT diskLimit);

private:
    CPerfMonitor();
    ~CPerfMonitor();
    CPerfMonitor(const CPerfMonitor&) = delete;
    CPerfMonitor& operator=(const CPerfMonitor&) = delete;

    static unsigned __stdcall ThreadProc(void* pParam);
    // The thread's body: settings, first sample, then a cycle per "SleepTime".
    void PerfMonitorThread();
    // The busy percentage of all physical disks over one second; 0 on any
    // failure or when the stop comes first.
    int GetDiskTimePercent();
    static bool TakeSample(TCpuSample* pSample);

    HANDLE m_hThread;
    HANDLE m_hStopEvent;
    std::atomic<HWND> m_hNotify;
    std::atomic<UINT> m_uMsg;
    TPerfSettings m_settings;
    std::mutex m_sampleLock;
    TCpuSample m_prevSample;
};
