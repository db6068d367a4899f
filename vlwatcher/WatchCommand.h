#pragma once
// The watchdog's orders: each command-line token is an order's name, a "#"
// and its parameter, run in the order given.
#include <windows.h>

#include <functional>
#include <string>

enum
{
    WATCH_EXIT_UNKNOWN_ORDER = 2,
};

// Splits a token at its first "#"; a token without one is both name and
// parameter.
void SplitOrderToken(const std::wstring& strToken, std::wstring* pName, std::wstring* pParam);

// Runs the orders of argv[1..argc-1]; the exit code. An order this watchdog
// does not know ends the run with WATCH_EXIT_UNKNOWN_ORDER.
int RunWatchCommand(int argc, wchar_t** argv);

// "-terminate": refuses a process that is not this folder's Velmora.exe,
// and leaves one started after this watchdog (it took the id of the program
// that asked, which has ended); else waits up to 5 s for process id (the parameter's leading
// digits) to end, then ends it by force (three tries). With "r" after the id
// the program beside this watchdog is started again with "-Restart" and the
// new instance's connected signal is awaited up to 8 s.
// With "r" the log-out window shows meanwhile on a thread of its own ("l":
// logged in elsewhere) until the new instance signals or the wait ends.
int KillProcess(const std::wstring& strParam);

// What the monitor thread of "-terminate" is given.
struct TKillMonitor
{
    std::wstring strParam;
    HANDLE hShown = nullptr;  // set once the window exists, or when it could not be made
};

// One "-terminate": its monitor thread is waited for on every path.
class KillProcessWork
{
public:
    // Opens a process by id (OpenProcess without inheritance).
    typedef std::function<HANDLE(DWORD dwAccess, DWORD dwPid)> TOpenProcess;

    explicit KillProcessWork(const std::wstring& strParam);
    // The main program is strFolder's Velmora.exe, and processes are opened by pfnOpen.
    KillProcessWork(const std::wstring& strParam, const std::wstring& strFolder, TOpenProcess pfnOpen);
    ~KillProcessWork();
    int Run();

private:
    void StartMonitor();
    void EndMonitor();

    std::wstring m_strParam;
    std::wstring m_strFolder;
    TOpenProcess m_pfnOpen;
    HANDLE m_hMonitor = nullptr;
    TKillMonitor m_monitor;
};

// The log-out window while the monitor thread shows it, else null.
HWND LogOutWindow();
// "-detectantivir": when the starting program made "DetectAir", waits for it
// as login.ini [WAITANTIAIR] "Time" says (10,000 ms) and logs a time-out while
// that process lives. 1 when the start came in time or there was no watch.
int DetectAntiVir(const std::wstring& strParam);

// True when the process runs this folder's Velmora.exe.
bool IsOurMainProgram(DWORD dwPid);

// The folder of this program, ending in a backslash.
std::wstring WatcherFolder();
