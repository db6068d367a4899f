/*
 * Carries out three orders passed on by RunWatchCommand: switching the screen resolution, reading
 * a file through once, and dumping a crashed process from outside it. The first parses a width and
 * a height and gives them to ChangeDisplayRes, which reaches the system through the replaceable
 * DisplayChanger. The dump order collects its options, lets IsOurMainProgram decide on the
 * process, and then calls CreateDump. Only the changer function is kept between calls.
 */
#include "SystemOrders.h"

#include <dbghelp.h>

#include <cwchar>

#include "WatchCommand.h"

#include "WatchLog.h"

// Made on the first call and returned by reference, so a function assigned to it replaces the
// system call for the rest of the process.
DisplayChangeFn& DisplayChanger()
{
    static DisplayChangeFn s_fn = [](DEVMODEW* pMode, DWORD dwFlags) {
        return ChangeDisplaySettingsW(pMode, dwFlags);
    };
    return s_fn;
}

int ChangeDisplayRes(int nWidth, int nHeight)
{
    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    // Starting from the current mode keeps its colour depth and refresh rate, as only the two size
    // fields are changed afterwards.
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode))
    {
        const DWORD dwErr = GetLastError();
        WatchLog(L"[ChangeDisplayRes] Fail to call EnumDisplaySettings:error code：%d", static_cast<int>(dwErr));
        return static_cast<int>(dwErr);
    }
    mode.dmPelsWidth = static_cast<DWORD>(nWidth);
    mode.dmPelsHeight = static_cast<DWORD>(nHeight);
    mode.dmFields |= DM_PELSWIDTH | DM_PELSHEIGHT;
    WatchLog(L"分辨率更改指令为:%d * %d\n", nWidth, nHeight);
    for (int i = 0; i < 3; ++i)
        if (DisplayChanger()(&mode, 0) == DISP_CHANGE_SUCCESSFUL)
            return 0;
    return static_cast<int>(DisplayChanger()(nullptr, 0));
}

int RunChangeDisplayOrder(const std::wstring& strParam)
{
    WatchLog(L"接收到分辨率更改指令为:%s\n", strParam.c_str());
    const size_t nHash = strParam.find(L'#');
    if (nHash == std::wstring::npos)
        return 0;
    // "1920#1080" has its "#" at 4: wcstol stops there with 1920, and the second call starts at 5
    // and gives 1080. Text that is no number gives 0 and is turned away below.
    const int nWidth = static_cast<int>(wcstol(strParam.c_str(), nullptr, 10));
    const int nHeight = static_cast<int>(wcstol(strParam.c_str() + nHash + 1, nullptr, 10));
    if (nWidth <= 0 || nHeight <= 0)
        return 0;
    return ChangeDisplayRes(nWidth, nHeight);
}

void PreReadChatRecord(const std::wstring& strPath)
{
    WatchLog(L"[PreReadChatRecord]%s", strPath.c_str());
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    char block[1024];
    DWORD cb = 0;
    // A short block marks the end. A file of 2048 bytes takes two full reads and a third of 0
    // bytes; the data itself is dropped.
    while (ReadFile(h, block, sizeof block, &cb, nullptr) && cb == sizeof block)
    {
    }
    CloseHandle(h);
}

bool CreateDump(ULONG_PTR uExceptionPointers, DWORD dwPid, DWORD dwTid)
{
    wchar_t szTemp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring strPath = szTemp;
    if (!strPath.empty() && strPath.back() != L'\\')
        strPath += L'\\';
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szName[64];
    _snwprintf(szName, 64, L"%04d-%02d-%02d-%02d-%02d-%02d-%03d_vlwatcher.dmp", st.wYear, st.wMonth, st.wDay, st.wHour,
               st.wMinute, st.wSecond, st.wMilliseconds);
    szName[63] = 0;
    // The CrashReport folder is not made here: without it CreateFileW fails and no dump is
    // written.
    strPath += L"CrashReport\\";
    strPath += szName;
    // A new file only: never one that is there already, whatever it is.
    HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        WatchLog(L"[CreateDump]CreateFile失败，path:%s,err:%x", strPath.c_str(), GetLastError());
        return false;
    }
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwPid);
    if (!hProcess)
    {
        WatchLog(L"[CreateDump]OpenProcess失败，err:%x", GetLastError());
        // Closed first, because the handle does not share deletion and DeleteFileW would fail; no
        // empty dump stays behind.
        CloseHandle(hFile);
        DeleteFileW(strPath.c_str());
        return false;
    }
    // The exception information lies in the crashed process: copied here, so
    // that the dump never follows a pointer of that process itself.
    EXCEPTION_POINTERS remote = {};
    EXCEPTION_RECORD record = {};
    CONTEXT context = {};
    SIZE_T cb = 0;
    // Each read must succeed in full before the next one uses the pointers it fetched. If one
    // fails, the dump is still attempted, only without exception information.
    const bool bHaveException =
        ReadProcessMemory(hProcess, reinterpret_cast<void*>(uExceptionPointers), &remote, sizeof remote, &cb) &&
        cb == sizeof remote && ReadProcessMemory(hProcess, remote.ExceptionRecord, &record, sizeof record, &cb) &&
        cb == sizeof record && ReadProcessMemory(hProcess, remote.ContextRecord, &context, sizeof context, &cb) &&
        cb == sizeof context;
    EXCEPTION_POINTERS local = {&record, &context};
    MINIDUMP_EXCEPTION_INFORMATION info = {};
    info.ThreadId = dwTid;
    info.ExceptionPointers = &local;
    // FALSE because the pointers lead into this process, to the copies made above.
    info.ClientPointers = FALSE;
    if (!bHaveException)
        WatchLog(L"[CreateDump]无法读取异常信息，err:%x", GetLastError());
    const BOOL bOk = MiniDumpWriteDump(hProcess, dwPid, hFile, MiniDumpWithFullMemory, bHaveException ? &info : nullptr,
                                       nullptr, nullptr);
    if (!bOk)
        WatchLog(L"[CreateDump]MiniDumpWriteDump失败，err:%x", GetLastError());
    CloseHandle(hProcess);
    CloseHandle(hFile);
    return bOk != FALSE;
}

void RunOutProcessDumpOrder(int argc, wchar_t** argv)
{
    DWORD dwPid = 0, dwTid = 0;
    ULONG_PTR uAddress = 0;
    // argv[1] is the order itself, so pairs start at 2. A known option also skips its value: -p at
    // 2 takes argv[3], and the loop goes on at 4. An unknown word moves on by one.
    for (int i = 2; i + 1 < argc; ++i)
    {
        const std::wstring strOption = argv[i] ? argv[i] : L"";
        const wchar_t* pszValue = argv[i + 1] ? argv[i + 1] : L"";
        if (strOption == L"-p")
            dwPid = static_cast<DWORD>(wcstoul(pszValue, nullptr, 10));
        else if (strOption == L"-t")
            dwTid = static_cast<DWORD>(wcstoul(pszValue, nullptr, 10));
        else if (strOption == L"-e")
            uAddress = static_cast<ULONG_PTR>(wcstoull(pszValue, nullptr, 16));
        else
            continue;
        ++i;
    }
    if (!dwPid || !dwTid || !uAddress)
        return;
    if (!IsOurMainProgram(dwPid))
    {
        WatchLog(L"[CreateDump]进程%d不是本目录的Velmora.exe，不转储", static_cast<int>(dwPid));
        return;
    }
    CreateDump(uAddress, dwPid, dwTid);
}
