/*
 * Runs the orders on the command line one after another and holds the code for ending, restarting
 * and waiting for the main program. RunWatchCommand splits each token into name and parameter and
 * passes them on; orders that may show a window come after WatchUiStart. KillProcess leaves the
 * work to a KillProcessWork object, whose Run opens the process once and judges, ends and restarts
 * it. Its monitor thread shows the log-out window and shares the handle through g_hLogOutWnd, by
 * which the destructor closes it. DetectAntiVir waits on a named event instead.
 */
#include "WatchCommand.h"

#include <process.h>
#include <shellapi.h>

#include <cwchar>
#include <utility>

#include "AntiVirusScan.h"
#include "BackupFile.h"
#include "CrashAlertDlg.h"
#include "LogOutDlg.h"
#include "CleanUp.h"
#include "DataDir.h"
#include "SystemOrders.h"
#include "WatchLog.h"
#include "WatchText.h"
#include "WatchUi.h"

namespace {

const DWORD kEndWaitMs = 5000;
const DWORD kRetryMs = 1000;
const DWORD kConnectedWaitMs = 8000;
const int kTries = 3;

// A zero wait only polls: the handle is signalled once its process has ended. It needs SYNCHRONIZE
// access.
bool HandleRuns(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_TIMEOUT; }

// Terminates the process and waits for it to be gone.
bool ForceKillMainProcess(HANDLE h)
{
    // A process that ended just before makes this call fail too; Run's next round then finds it
    // gone.
    if (!TerminateProcess(h, 0))
    {
        WatchLog(L"[ForceKillMainProcess]主进程还存在，TerminateProcess失败！err = %x", GetLastError());
        return false;
    }
    return WaitForSingleObject(h, kEndWaitMs) == WAIT_OBJECT_0;
}

// The image of a process, empty when it cannot be read.
std::wstring HandleImage(HANDLE h)
{
    wchar_t sz[MAX_PATH * 2] = {};
    DWORD cch = MAX_PATH * 2;
    return QueryFullProcessImageNameW(h, 0, sz, &cch) ? std::wstring(sz, cch) : std::wstring();
}

// strFolder must end in a backslash, since the name is appended directly. An image path that
// cannot be read counts as a mismatch.
bool IsMainProgramIn(HANDLE h, const std::wstring& strFolder)
{
    const std::wstring strImage = HandleImage(h);
    return !strImage.empty() && _wcsicmp(strImage.c_str(), (strFolder + L"Velmora.exe").c_str()) == 0;
}

// The program that orders its own end was running before it started this
// watchdog: a process started later only took its id once it had ended.
bool StartedAfterThisWatchdog(HANDLE h)
{
    FILETIME ftCreated = {}, ftOwn = {}, ftExit = {}, ftKernel = {}, ftUser = {};
    // The exit, kernel and user times are not used, but the call demands the pointers. If either
    // call fails the answer is false, and the path check in Run still decides.
    if (!GetProcessTimes(h, &ftCreated, &ftExit, &ftKernel, &ftUser) ||
        !GetProcessTimes(GetCurrentProcess(), &ftOwn, &ftExit, &ftKernel, &ftUser))
        return false;
    return CompareFileTime(&ftCreated, &ftOwn) > 0;
}

HANDLE OpenByPid(DWORD dwAccess, DWORD dwPid) { return OpenProcess(dwAccess, FALSE, dwPid); }

std::wstring LoginIniPath()
{
    wchar_t szDir[MAX_PATH] = {};
    GetDataDir(szDir, MAX_PATH);
    return std::wstring(szDir) + L"login.ini";
}

}  // namespace

std::wstring WatcherFolder()
{
    wchar_t szPath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring strPath = szPath;
    // "C:\App\vlwatcher.exe" has its last backslash at 6, so the first 7 characters, "C:\App\",
    // are kept.
    const size_t nSlash = strPath.rfind(L'\\');
    return nSlash == std::wstring::npos ? strPath : strPath.substr(0, nSlash + 1);
}

bool IsOurMainProgram(DWORD dwPid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!h)
        return false;
    const bool bOurs = IsMainProgramIn(h, WatcherFolder());
    CloseHandle(h);
    return bOurs;
}

void SplitOrderToken(const std::wstring& strToken, std::wstring* pName, std::wstring* pParam)
{
    const size_t nHash = strToken.find(L'#');
    if (nHash == std::wstring::npos)
    {
        *pName = strToken;
        *pParam = strToken;
        return;
    }
    *pName = strToken.substr(0, nHash);
    *pParam = strToken.substr(nHash + 1);
}

namespace {

// The log-out window of the monitor thread while it is up.
HWND volatile g_hLogOutWnd = nullptr;

// Runs on its own thread and works on the m_monitor of a KillProcessWork, which stays alive
// because its destructor waits for this thread. The window handle is published before hShown is
// set, so whoever has seen the event can rely on it.
unsigned __stdcall Monitor(void* pv)
{
    TKillMonitor* pMonitor = static_cast<TKillMonitor*>(pv);
    WatchLog(L"[Monitor] Monitor线程函数开始执行，参数%s", pMonitor->strParam.c_str());
    const bool bElsewhere = pMonitor->strParam.find(L'l') != std::wstring::npos;
    CLogOutDlg dlg(bElsewhere ? LOGOUT_KIND_ELSEWHERE : LOGOUT_KIND_LOGGING_OFF,
                   WatchText(bElsewhere ? L"STRING_ACCOUNT_LOGIN_AT_OTHER_PLACE" : L"STRING_UNLOGINING").c_str());
    HWND hWnd = dlg.Create(nullptr, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, 0, 0);
    if (hWnd)
    {
        g_hLogOutWnd = hWnd;
        dlg.CenterWindow();
        SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // Also set when no window came up; otherwise StartMonitor would sit out its full 10 s.
    SetEvent(pMonitor->hShown);
    if (hWnd)
        dlg.ShowModal();
    g_hLogOutWnd = nullptr;
    WatchLog(L"[Monitor] Monitor线程函数退出");
    return 0;
}

}  // namespace

HWND LogOutWindow() { return g_hLogOutWnd; }

int KillProcess(const std::wstring& strParam)
{
    WatchLog(L"[KillProcess]%s", strParam.c_str());
    KillProcessWork work(strParam);
    return work.Run();
}

KillProcessWork::KillProcessWork(const std::wstring& strParam)
    : m_strParam(strParam), m_strFolder(WatcherFolder()), m_pfnOpen(OpenByPid)
{
}

KillProcessWork::KillProcessWork(const std::wstring& strParam, const std::wstring& strFolder, TOpenProcess pfnOpen)
    : m_strParam(strParam), m_strFolder(strFolder), m_pfnOpen(std::move(pfnOpen))
{
}

KillProcessWork::~KillProcessWork()
{
    // Comes before the event is closed, as the thread may still set it.
    EndMonitor();
    if (m_monitor.hShown)
        CloseHandle(m_monitor.hShown);
}

void KillProcessWork::StartMonitor()
{
    // Filled in before the thread starts, because the thread reads it without a lock.
    m_monitor.strParam = m_strParam;
    m_monitor.hShown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hMonitor = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Monitor, &m_monitor, 0, nullptr));
    WatchLog(L"[KillProcess] _beginthread Monitor hThread:%p", m_hMonitor);
    // The window stands before the program is ended, so that the user sees it at once.
    if (m_hMonitor)
        WaitForSingleObject(m_monitor.hShown, 10000);
}

void KillProcessWork::EndMonitor()
{
    if (!m_hMonitor)
        return;
    // A thread that has already left needs no message. Monitor returns 0, so its exit code cannot
    // be mistaken for STILL_ACTIVE.
    DWORD dwCode = 0;
    if (!GetExitCodeThread(m_hMonitor, &dwCode))
        WatchLog(L"[KillProcess]Fail to call GetExitCodeThread, error code:%d", static_cast<int>(GetLastError()));
    else if (dwCode == STILL_ACTIVE)
    {
        WatchLog(L"[KillProcess]给注销提示框发送WM_CLOSE消息");
        if (HWND hWnd = g_hLogOutWnd)
            PostMessageW(hWnd, WM_CLOSE, 1, 0);
        WatchLog(L"[KillProcess]等待monitor线程结束。");
        WaitForSingleObject(m_hMonitor, INFINITE);
    }
    CloseHandle(m_hMonitor);
    m_hMonitor = nullptr;
}

// Works in steps: read the parameter, open and judge the process, wait, force, then restart if
// asked. "1234r" means process 1234 and a restart. Returns 0, ERROR_ACCESS_DENIED when the process
// is refused or outlives the tries, or the launch error.
int KillProcessWork::Run()
{
    const std::wstring& strParam = m_strParam;
    const DWORD dwPid = static_cast<DWORD>(wcstoul(strParam.c_str(), nullptr, 10));
    size_t nAfterId = 0;
    while (nAfterId < strParam.size() && iswdigit(strParam[nAfterId]))
        ++nAfterId;
    const bool bRestart = strParam.find(L'r', nAfterId) != std::wstring::npos;
    // Opened once and judged through this handle only: once the program has
    // ended, its id may name any process started since.
    HANDLE h = dwPid ? m_pfnOpen(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, dwPid) : nullptr;
    // GetLastError has to be read before another call replaces it. A process that exists but may
    // not be opened cannot be identified, so it is refused rather than taken for ended.
    const bool bDenied = !h && dwPid && GetLastError() == ERROR_ACCESS_DENIED;
    if (h && StartedAfterThisWatchdog(h))
    {
        WatchLog(L"[KillProcess]进程id:%d已退出，该id现属于之后启动的进程", static_cast<int>(dwPid));
        CloseHandle(h);
        h = nullptr;
    }
    // No handle or an ended process leaves nothing to end, so the order may go on to the restart;
    // only a running process has to match the path.
    const bool bOurs = !bDenied && (!h || !HandleRuns(h) || IsMainProgramIn(h, m_strFolder));
    if (bRestart && bOurs)
        StartMonitor();
    if (dwPid == 0)
        WatchLog(L"[KillProcess] Invalid Process id");
    // Only the main program of this installation is ended or restarted.
    if (!bOurs)
    {
        WatchLog(L"[KillProcess]进程%d不是本目录的Velmora.exe，不处理", static_cast<int>(dwPid));
        if (h)
            CloseHandle(h);
        return static_cast<int>(ERROR_ACCESS_DENIED);
    }

    if (h)
    {
        WatchLog(L"[KillProcess]WaitForSingleObject 等待进程退出");
        if (WaitForSingleObject(h, kEndWaitMs) == WAIT_OBJECT_0)
            WatchLog(L"[KillProcess]进程id:%d已退出", static_cast<int>(dwPid));
    }
    else
    {
        WatchLog(L"[KillProcess]OpenProcess失败! ");
    }

    // Only the given process is judged: another instance may already run.
    if (h && HandleRuns(h))
    {
        WatchLog(L"[KillProcess]主进程还没有退出，开始强制退出主进程");
        // At worst each round waits 5 s for the end and sleeps 1 s, which makes 18 s for three
        // rounds.
        for (int i = 1; i <= kTries; ++i)
        {
            if (!HandleRuns(h))
            {
                WatchLog(L"[KillProcess]主进程不存在或者已强杀");
                break;
            }
            WatchLog(L"[KillProcess]进程还存在，继续尝试使用强杀，这是第 %d 次", i);
            if (ForceKillMainProcess(h))
            {
                WatchLog(L"[KillProcess]强杀成功");
                break;
            }
            WatchLog(L"[KillProcess]强杀失败，vlwathcer睡 %d ms", static_cast<int>(kRetryMs));
            Sleep(kRetryMs);
        }
    }
    // Taken before the handle is closed. With a restart it does not stop the launch, but is still
    // returned after it.
    const int nResult = h && HandleRuns(h) ? static_cast<int>(ERROR_ACCESS_DENIED) : 0;
    if (h)
        CloseHandle(h);
    if (!bRestart)
        return nResult;

    const std::wstring strProgram = m_strFolder + L"Velmora.exe";
    INT_PTR nStart = 0;
    for (int i = 0; i < kTries; ++i)
    {
        nStart = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, L"open", strProgram.c_str(), L"-Restart", nullptr, SW_SHOWNORMAL));
        if (nStart > 32)
            break;
        WatchLog(L"[KillProcess]启动失败，错误码:%d", static_cast<int>(nStart));
        Sleep(kRetryMs);
    }
    if (nStart <= 32)
    {
        WatchLog(L"[KillProcess]无法启动%s，错误码：%d", L"Velmora", static_cast<int>(nStart));
        // A launch error of 0 would read as success in the exit code, so ERROR_FILE_NOT_FOUND is
        // returned instead.
        return static_cast<int>(nStart ? nStart : ERROR_FILE_NOT_FOUND);
    }
    WatchLog(L"[KillProcess]ShellExecute启动新实例主进程成功");
    // Opens the event if the new instance has made it already, else creates it. The result of the
    // wait is only logged, and a time-out does not change the return value.
    HANDLE hConnected = CreateEventW(nullptr, TRUE, FALSE, L"EVENT_KILL_LOGIN_OUT_WND");
    DWORD dwWait = WAIT_FAILED;
    if (hConnected)
    {
        dwWait = WaitForSingleObject(hConnected, kConnectedWaitMs);
        CloseHandle(hConnected);
    }
    WatchLog(L"[KillProcess]主进程已启动，开始退出vlwatcher，事件号:%d", static_cast<int>(dwWait));
    return nResult;
}

int DetectAntiVir(const std::wstring& strParam)
{
    HANDLE hEvent = CreateEventW(nullptr, TRUE, FALSE, L"DetectAir");
    // Read at once, because it tells a new event from an existing one and WatchLog may overwrite
    // it.
    const DWORD dwError = GetLastError();
    if (!hEvent)
    {
        WatchLog(L"[DetectAntiVir]hevent是无效值. last error:%d", static_cast<int>(dwError));
        return 0;
    }
    WatchLog(L"[DetectAntiVir]hevent是%p. last error:%d", hEvent, static_cast<int>(dwError));
    // Made here first: the program did not ask for a watch.
    if (dwError != ERROR_ALREADY_EXISTS)
    {
        CloseHandle(hEvent);
        return 1;
    }
    const int nTime = GetPrivateProfileIntW(L"WAITANTIAIR", L"Time", 10000, LoginIniPath().c_str());
    // Without the clamp, -1 would become 0xFFFFFFFF, which is INFINITE. A negative setting does
    // not wait at all.
    const DWORD dwTime = nTime < 0 ? 0 : static_cast<DWORD>(nTime);
    const DWORD dwStart = GetTickCount();
    const DWORD dwWait = WaitForSingleObject(hEvent, dwTime);
    WatchLog(L"[DetectAntiVir]设置等待时间%d，实际等待时间%d，返回值%d", nTime,
             static_cast<int>(GetTickCount() - dwStart), static_cast<int>(dwWait));
    CloseHandle(hEvent);
    if (dwWait == WAIT_OBJECT_0)
        return 1;
    WatchLog(L"[DetectAntiVir]等待初始化事件超时");
    const DWORD dwPid = static_cast<DWORD>(wcstoul(strParam.c_str(), nullptr, 10));
    // Opening serves only to see whether the process is still there; the handle is closed unused.
    // The scan runs only in that case.
    if (HANDLE hProcess = OpenProcess(PROCESS_TERMINATE, FALSE, dwPid))
    {
        CloseHandle(hProcess);
        return ScanAntiVirus(WatcherFolder() + L"res\\DetectProcess.ini");
    }
    return 0;
}

int RunWatchCommand(int argc, wchar_t** argv)
{
    // Whoever holds this event open learns that a watchdog started.
    if (HANDLE hStarted = CreateEventW(nullptr, TRUE, FALSE, L"openvlwatchersuccess"))
    {
        SetEvent(hStarted);
        CloseHandle(hStarted);
    }
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    const std::wstring strDataDir = szData;
    // Keeps the last value set: the display, backup, terminate and unknown orders write it, the
    // others leave it alone.
    int nExit = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::wstring strToken = argv[i] ? argv[i] : L"";
        WatchLog(L"[_tmain]%s", strToken.c_str());
        std::wstring strName, strParam;
        SplitOrderToken(strToken, &strName, &strParam);
        if (strName == L"-changedisplay")
        {
            nExit = RunChangeDisplayOrder(strParam);
            continue;
        }
        if (strName == L"-deletelogfile")
        {
            RunDeleteLogOrder(strParam, strDataDir);
            continue;
        }
        if (strName == L"-deletepicfile")
        {
            RunDeletePicOrder(strParam, strDataDir);
            continue;
        }
        if (strName == L"-backupfile")
        {
            nExit = RunBackupFileOrder(argc, argv);
            // The order reads its options from argv itself; going on would take "-p" for an
            // unknown order.
            break;
        }
        if (strName == L"-prereadfile")
        {
            PreReadChatRecord(strParam);
            continue;
        }
        if (strName == L"-outprocessdump")
        {
            RunOutProcessDumpOrder(argc, argv);
            break;
        }
        // Reached again for each order below, which WatchUiStart allows for. The orders above do
        // without the UI and skip this.
        WatchUiStart();
        if (strName == L"-detectantivir")
        {
            DetectAntiVir(strParam);
        }
        else if (strToken == L"-crashalert")
        {
            // The whole token is compared, so this order takes no "#" parameter; orders after it
            // are not run.
            ShowCrashAlert();
            break;
        }
        else if (strName == L"-terminate")
        {
            nExit = KillProcess(strParam);
        }
        else
        {
            // Logged and skipped; the caller still learns of it.
            WatchLog(L"[_tmain]未知指令: %s", strToken.c_str());
            nExit = WATCH_EXIT_UNKNOWN_ORDER;
        }
    }
    WatchLog(L"[_tmain]完成指定操作，退出码：%d", nExit);
    return nExit;
}
