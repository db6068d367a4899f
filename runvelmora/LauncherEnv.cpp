/*
 * Supplies the real system behind TLauncherEnv: elevation, restart, free space, message boxes and
 * program starts. DefaultLauncherEnv fills in the paths and binds the local functions to the
 * hooks, which the launcher's flow then calls without touching these services directly.
 * RunElevatedStep closes the circle by starting this same program with LAUNCHER_STEP_ARGUMENT and
 * turning its exit code into a LAUNCHER_STEP_ answer.
 */
#include "LauncherEnv.h"

#include <shellapi.h>

#include "HelperDataDir.h"
#include "Launcher.h"
#include "MessageBoxUI.h"

namespace {

bool IsProcessElevated()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return false;
    TOKEN_ELEVATION elevation = {};
    DWORD cb = 0;
    const BOOL ok = GetTokenInformation(hToken, TokenElevation, &elevation, sizeof elevation, &cb);
    CloseHandle(hToken);
    return ok && elevation.TokenIsElevated;
}

bool SysReboot()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken))
        return false;
    TOKEN_PRIVILEGES tp = {};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges reports success even when the account lacks the privilege; only
    // GetLastError tells, with ERROR_SUCCESS meaning it was really enabled.
    const bool bPrivilege = LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid) &&
                            AdjustTokenPrivileges(hToken, FALSE, &tp, 0, nullptr, nullptr) &&
                            GetLastError() == ERROR_SUCCESS;
    CloseHandle(hToken);
    if (!bPrivilege)
        return false;
    // EWX_FORCE ends running programs without letting them hold up the restart, so unsaved work in
    // them is lost.
    return ExitWindowsEx(EWX_REBOOT | EWX_FORCE, SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OPERATINGSYSTEM |
                                                     SHTDN_REASON_MINOR_UPGRADE) != FALSE;
}

uint64_t FreeBytes(const std::wstring& strPath)
{
    ULARGE_INTEGER avail = {}, total = {}, free = {};
    if (!GetDiskFreeSpaceExW(strPath.c_str(), &avail, &total, &free))
        return 0;
    // The bytes available to this user, which a disk quota can make fewer than the volume's free
    // total. A failed query gives 0 and so reads as a full disk.
    return avail.QuadPart;
}

bool Start(const std::wstring& strFile, const wchar_t* pszVerb)
{
    SHELLEXECUTEINFOW sei = {sizeof sei};
    sei.lpVerb = pszVerb;
    sei.lpFile = strFile.c_str();
    sei.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&sei) != FALSE;
}

// The update's step in a copy of this program that the user lets run as
// administrator; its own boxes and progress show while this one waits.
int RunElevatedStep()
{
    wchar_t szExe[MAX_PATH + 1] = {};
    if (!GetModuleFileNameW(nullptr, szExe, MAX_PATH))
        return LAUNCHER_STEP_REFUSED;
    SHELLEXECUTEINFOW sei = {sizeof sei};
    // SEE_MASK_NOCLOSEPROCESS is what returns the process handle to wait on. The no-UI flag
    // suppresses the shell's error box, as the caller shows its own text for a refusal.
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    sei.lpVerb = L"runas";
    sei.lpFile = szExe;
    sei.lpParameters = LAUNCHER_STEP_ARGUMENT;
    sei.nShow = SW_SHOWNORMAL;
    // Declining the rights prompt makes the call fail, so it ends here as a refusal.
    if (!ShellExecuteExW(&sei) || !sei.hProcess)
        return LAUNCHER_STEP_REFUSED;
    WaitForSingleObject(sei.hProcess, INFINITE);
    DWORD dwExit = LAUNCHER_STEP_REFUSED;
    if (!GetExitCodeProcess(sei.hProcess, &dwExit))
        dwExit = LAUNCHER_STEP_REFUSED;
    CloseHandle(sei.hProcess);
    // Exit codes 0 to 2 pass through. A larger one, such as 0xC0000005 after a crash, becomes
    // LAUNCHER_STEP_REFUSED, so the caller never sees a value outside its three answers.
    return dwExit <= LAUNCHER_STEP_REFUSED ? static_cast<int>(dwExit) : LAUNCHER_STEP_REFUSED;
}

}  // namespace

TLauncherEnv DefaultLauncherEnv()
{
    TLauncherEnv env;
    env.strProgramDir = HelperPaths::ProgramFolder();
    wchar_t sz[MAX_PATH + 1] = {};
    GetSystemDirectoryW(sz, MAX_PATH);
    env.strSystemDir = sz;
    env.strDataDir = HelperPaths::DataDir();
    wchar_t szWindows[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(szWindows, MAX_PATH);
    // With Windows in C:\Windows this is C:\Windows\VelmoraUpdate\systemdir\, on the same drive as
    // the system folder, as a move delayed until restart requires.
    env.strStagingDir = std::wstring(szWindows) + L"\\VelmoraUpdate\\systemdir\\";
    env.bNt6 = HelperPaths::IsNt6OrLater();
    env.strResultFile = HelperPaths::ShellFolder(env.bNt6 ? CSIDL_COMMON_DOCUMENTS : CSIDL_APPDATA, true) +
                        L"\\Velmora\\md5checkresult.ini";
    env.pfnIsElevated = IsProcessElevated;
    env.pfnReboot = SysReboot;
    env.pfnShowBox = [](const std::wstring& strTitle, const std::wstring& strText, int nKind, int nLang) {
        return ShowMessageBox(strTitle.c_str(), strText.c_str(), nKind, nLang);
    };
    env.pfnRetryBox = [](const std::wstring& strText) {
        return MessageBoxW(nullptr, strText.c_str(), L"Velmora", MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    };
    env.pfnFreeBytes = FreeBytes;
    env.pfnStart = Start;
    env.pfnRunElevatedStep = RunElevatedStep;
    return env;
}
