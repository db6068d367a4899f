/*
 * Carries one start of the launcher from the data folder to the main program. RunLauncher prepares
 * the folder and language, picks how a pending update is completed, then lets CheckMd5 decide
 * whether StartVelmora runs. The update work sits in CompleteUpdateHere, reached either in this
 * process or through RunLauncherUpdateStep in an elevated copy, and a LAUNCHER_STEP_ code carries
 * the outcome back. Paths, the registry root and outside actions come from the TLauncherEnv passed
 * down, whose nLang PrepareDataFolder must fill before texts are picked. The tree walks share
 * ForEachEntry and do not descend into links.
 */
#include "Launcher.h"

#include <windows.h>
#include <process.h>

#include <memory>
#include <vector>

#include "CodecDrivers.h"
#include "LauncherText.h"

namespace {

const wchar_t kUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{921739B6-14A7-45B7-8F04-AE8F1B7295E1}";
const wchar_t kLocalSettingsKey[] = L"SoftWare\\Zantrix\\Velmora\\Local Settings\\";
const wchar_t kDriversDescKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers.desc";
const wchar_t kDrivers32Key[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\drivers32";

DWORD Attributes(const std::wstring& strPath) { return GetFileAttributesW(strPath.c_str()); }
bool Exists(const std::wstring& strPath) { return Attributes(strPath) != INVALID_FILE_ATTRIBUTES; }
bool IsFile(const std::wstring& strPath)
{
    const DWORD dw = Attributes(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}
// INVALID_FILE_ATTRIBUTES has all bits set, the reparse bit included, so it is ruled out first;
// otherwise a path that does not exist would count as a link.
bool IsLink(DWORD dwAttributes)
{
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Calls fn(name, find data) for each entry of a folder (ending in a
// backslash) but "." and "..".
template <class Fn> void ForEachEntry(const std::wstring& strFolder, Fn fn)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"*").c_str(), &fd);
    // A missing or unreadable folder gives no calls at all, so FolderSize returns 0 for it and
    // CopyTree counts no failure.
    if (h == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileW has already delivered the first entry, hence the test at the end. The search
    // handle stays open while fn runs, so a recursive walk holds one handle for each level.
    do
    {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            fn(std::wstring(fd.cFileName), fd);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// Every folder of a path that ends in a backslash.
void CreateFolders(const std::wstring& strPath)
{
    // The search starts at index 3 to step over the root "C:\". For
    // "C:\Windows\VelmoraUpdate\systemdir\" the calls are for C:\Windows, C:\Windows\VelmoraUpdate
    // and then the full folder, parents first because CreateDirectoryW makes one level only.
    // Folders that exist just make their call fail, which is ignored.
    for (size_t pos = strPath.find(L'\\', 3); pos != std::wstring::npos; pos = strPath.find(L'\\', pos + 1))
        CreateDirectoryW(strPath.substr(0, pos).c_str(), nullptr);
}

// Empty folders below and the folder itself; one that holds files stays.
void RemoveEmptyTree(const std::wstring& strFolder)
{
    // Children go first, since RemoveDirectoryW refuses a folder that still has entries. That
    // refusal is what keeps files here: none is ever deleted. A linked folder is not entered and
    // so keeps its parent too.
    ForEachEntry(strFolder, [&](const std::wstring& strName, const WIN32_FIND_DATAW& fd) {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink(fd.dwFileAttributes))
            RemoveEmptyTree(strFolder + strName + L"\\");
    });
    RemoveDirectoryW(strFolder.c_str());
}

// 1 for success; the value text, at most 1,044 bytes, in *pstr.
LONG ReadText(HKEY hKey, const wchar_t* pszName, std::wstring* pstr)
{
    wchar_t sz[522] = {};
    // Registry text need not end in a zero. Of the 1,044 zeroed bytes only 1,042 are offered to
    // the query, so the last character stays zero and sz can be read as a string. Longer text
    // makes the query fail and leaves *pstr unchanged.
    DWORD cb = sizeof sz - sizeof(wchar_t);
    const LONG r = RegQueryValueExW(hKey, pszName, nullptr, nullptr, reinterpret_cast<BYTE*>(sz), &cb);
    if (r == ERROR_SUCCESS)
        *pstr = sz;
    return r;
}

// Opens for reading below env's root and prefix. The caller closes the key; null means it could
// not be opened, with the reason in *pResult when that is asked for.
HKEY OpenKey(const TLauncherEnv& env, const wchar_t* pszKey, LONG* pResult = nullptr)
{
    HKEY hKey = nullptr;
    const LONG r = RegOpenKeyExW(env.hRegRoot, (env.strRegPrefix + pszKey).c_str(), 0, KEY_READ, &hKey);
    if (pResult)
        *pResult = r;
    return r == ERROR_SUCCESS ? hKey : nullptr;
}

// Recursive copy in which both paths end in a backslash. The result counts failures below this
// folder, and a target folder that is itself a link counts as one. A folder that cannot be created
// is not counted itself; the files meant for it fail and are.
int CopyTree(const std::wstring& strSource, const std::wstring& strTarget)
{
    // A link planted where the data goes would carry it elsewhere.
    if (IsLink(Attributes(strTarget)))
        return 1;
    CreateDirectoryW(strTarget.c_str(), nullptr);
    int nFailed = 0;
    ForEachEntry(strSource, [&](const std::wstring& strName, const WIN32_FIND_DATAW& fd) {
        if (IsLink(fd.dwFileAttributes))
            return;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            nFailed += CopyTree(strSource + strName + L"\\", strTarget + strName + L"\\");
            return;
        }
        const std::wstring strTo = strTarget + strName;
        // CopyFileW would write through a link standing at the target name, so the target is
        // looked at before each copy. FALSE lets an existing file be overwritten.
        if (IsLink(Attributes(strTo)) || !CopyFileW((strSource + strName).c_str(), strTo.c_str(), FALSE))
            ++nFailed;
    });
    return nFailed;
}

// What the worker thread needs, held as its own copies so that it shares no strings with the
// thread showing the dialog.
struct TMigration
{
    HWND hDlg;
    std::wstring strProgramDir;
    std::wstring strDataDir;
};

// Thread body that takes ownership of the TMigration and frees it on return. Despite the name the
// source files are copied and stay. With neither login.ini nor Users in the program folder there
// is nothing to bring over, and conf and pic are then left alone too.
unsigned __stdcall MoveUserFile(void* pv)
{
    std::unique_ptr<TMigration> job(static_cast<TMigration*>(pv));
    if (Exists(job->strProgramDir + L"login.ini") || Exists(job->strProgramDir + L"Users"))
        CopyUserData(job->strProgramDir, job->strDataDir);
    // Posted on every path, copied or not, because the message loop in MigrateWithProgress ends
    // only through this message. A window can be destroyed only by the thread that created it, so
    // the worker asks for that instead of doing it.
    PostMessageW(job->hDlg, WM_MIGRATION_DONE, 0, 0);
    return 0;
}

// WM_COMMAND is swallowed, so Esc, Enter or the close box cannot end the dialog while files are
// being copied. WM_MIGRATION_DONE closes the window and then ends the loop through WM_QUIT.
INT_PTR CALLBACK ProgressProc(HWND hDlg, UINT uMsg, WPARAM, LPARAM)
{
    switch (uMsg)
    {
    case WM_INITDIALOG:
    case WM_COMMAND:
        return TRUE;
    case WM_MIGRATION_DONE:
        DestroyWindow(hDlg);
        PostQuitMessage(0);
        return TRUE;
    }
    return FALSE;
}

// Over a visible, not minimised owner, else over the work area; kept inside
// the work area.
void CentreDialog(HWND hDlg)
{
    RECT rcArea = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcArea, 0);
    RECT rcAround = rcArea;
    HWND hOwner = GetWindow(hDlg, GW_OWNER);
    if (hOwner && IsWindowVisible(hOwner) && !IsIconic(hOwner))
        GetWindowRect(hOwner, &rcAround);
    RECT rc = {};
    GetWindowRect(hDlg, &rc);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // A 400 by 200 dialog over a work area of 1920 by 1040 from 0,0 lands at x = (1920 - 400) / 2
    // = 760 and y = (1040 - 200) / 2 = 420.
    int x = (rcAround.left + rcAround.right - cx) / 2;
    int y = (rcAround.top + rcAround.bottom - cy) / 2;
    // Right and bottom are limited before left and top, so a dialog larger than the work area
    // keeps its upper left corner visible.
    x = x + cx > rcArea.right ? rcArea.right - cx : x;
    y = y + cy > rcArea.bottom ? rcArea.bottom - cy : y;
    x = x < rcArea.left ? rcArea.left : x;
    y = y < rcArea.top ? rcArea.top : y;
    SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Copies the user data on a worker thread while this thread keeps the dialog alive, and returns
// once the copy has ended. False means the dialog or the thread could not be created; files that
// failed to copy do not change the result.
bool MigrateWithProgress(const TLauncherEnv& env)
{
    HWND hDlg = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MIGRATION_PROGRESS), nullptr,
                                   ProgressProc, 0);
    if (!hDlg)
        return false;
    // The worker owns the job once the thread exists; only when _beginthreadex returns 0 is it
    // still this function's to delete. The dialog has to exist beforehand, as the job carries its
    // handle.
    auto* pJob = new TMigration{hDlg, env.strProgramDir, env.strDataDir};
    HANDLE hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, MoveUserFile, pJob, 0, nullptr));
    if (!hThread)
    {
        delete pJob;
        DestroyWindow(hDlg);
        return false;
    }
    SetWindowTextW(hDlg, (std::wstring(kLauncherProduct) + LauncherText(env.nLang, LT_TITLE_SUFFIX)).c_str());
    SetDlgItemTextW(hDlg, IDC_MIGRATION_TEXT, LauncherText(env.nLang, LT_MIGRATION_PROGRESS));
    CentreDialog(hDlg);
    ShowWindow(hDlg, SW_SHOW);
    MSG msg;
    // A quick worker may post its message before this loop begins; it waits in the thread's queue,
    // so it is not lost.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        // IsDialogMessageW dispatches what it handles, so such a message must not be dispatched
        // again below. IsWindow covers the time after the dialog has been destroyed.
        if (IsWindow(hDlg) && IsDialogMessageW(hDlg, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The closing message is posted before the worker returns, so its last steps are waited for
    // here.
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    return true;
}

}  // namespace

DWORD ReadInstalledMajorVersion(const TLauncherEnv& env)
{
    HKEY hKey = OpenKey(env, kUninstallKey);
    if (!hKey)
        return 0;
    DWORD dwMajor = 0, cb = sizeof dwMajor, dwType = 0;
    // Set back to 0 on failure or on another type, since bytes of a value that is not a number may
    // already have been written into dwMajor.
    if (RegQueryValueExW(hKey, L"MajorVersion", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwMajor), &cb) !=
            ERROR_SUCCESS ||
        dwType != REG_DWORD)
        dwMajor = 0;
    RegCloseKey(hKey);
    return dwMajor;
}

// The key and the value count differently when absent: no key gives false, a key without the value
// gives true. A failure of another kind, such as a value longer than four bytes, gives false.
bool IsOnlineUpdatePending(const TLauncherEnv& env)
{
    HKEY hKey = OpenKey(env, kLocalSettingsKey);
    if (!hKey)
        return false;
    DWORD dwValue = 0, cb = sizeof dwValue;
    const LONG r = RegQueryValueExW(hKey, L"OnlineUpdate", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &cb);
    RegCloseKey(hKey);
    if (r == ERROR_FILE_NOT_FOUND)
        return true;
    return r == ERROR_SUCCESS && dwValue != 0;
}

// The verdict passes through the file env.strResultFile, so the order matters: remove the old
// entry, run the tool to its end, drop cached contents, then read. The wait has no time limit.
bool CheckMd5(const TLauncherEnv& env)
{
    const std::wstring strTool = env.strProgramDir + L"vltools.exe";
    const std::wstring strList = env.strProgramDir + L".\\filechecklist.ini";
    if (!IsFile(strTool))
        return false;
    const std::wstring& strResult = env.strResultFile;
    CreateDirectoryW(strResult.substr(0, strResult.rfind(L'\\')).c_str(), nullptr);
    // An older run's verdict must not pass for this one.
    WritePrivateProfileStringW(L"Summary", L"Result", nullptr, strResult.c_str());

    std::wstring strCmd = L"\"" + strTool + L"\" -check \"" + strList + L"\"";
    // CreateProcessW may write into its command line, so it gets a modifiable, zero-terminated
    // copy.
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(strTool.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        env.strProgramDir.c_str(), &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, INFINITE);
    // Starts as a failure, so an exit code that cannot be read does not pass.
    DWORD dwExit = 1;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    // With all three names null this call flushes the profile cache, so the read below sees what
    // the other process wrote.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, strResult.c_str());
    wchar_t sz[260] = {};
    GetPrivateProfileStringW(L"Summary", L"Result", L"", sz, 260, strResult.c_str());
    return dwExit == 0 && wcscmp(sz, L"SUCCEED") == 0;
}

// Follows two entries: the description stored under the file name in drivers.desc, then the file
// name stored under the alias in drivers32. Only a missing value or a different text, compared
// with case, gives false. A key that cannot be opened or a value that cannot be read gives true,
// so lacking access is not taken for a missing registration.
bool IsCodecRegistered(const TLauncherEnv& env, const wchar_t* pszFile, const wchar_t* pszAlias,
                       const wchar_t* pszDesc)
{
    HKEY hDesc = OpenKey(env, kDriversDescKey);
    if (!hDesc)
        return true;
    std::wstring str;
    LONG r = ReadText(hDesc, pszFile, &str);
    RegCloseKey(hDesc);
    if (r == ERROR_FILE_NOT_FOUND)
        return false;
    if (r != ERROR_SUCCESS)
        return true;
    if (str != pszDesc)
        return false;
    HKEY h32 = OpenKey(env, kDrivers32Key);
    if (!h32)
        return true;
    r = ReadText(h32, pszAlias, &str);
    RegCloseKey(h32);
    if (r == ERROR_FILE_NOT_FOUND)
        return false;
    if (r != ERROR_SUCCESS)
        return true;
    return str == pszFile;
}

bool AreCodecsRegistered(const TLauncherEnv& env)
{
    for (const TCodecDriverRow& row : kCodecDrivers)
    {
        // A driver that is not in the system folder needs no registration and cannot make the
        // result false.
        if (!IsFile(env.strSystemDir + L"\\" + row.pszFile))
            continue;
        if (!IsCodecRegistered(env, row.pszFile, row.pszAlias, row.pszDesc))
            return false;
    }
    return true;
}

int CopyFileToDstDir(const std::wstring& strSource, const std::wstring& strTarget, bool* pbRestart)
{
    if (!Exists(strTarget) || !Exists(strSource))
        return 2;
    ForEachEntry(strSource, [&](const std::wstring& strName, const WIN32_FIND_DATAW& fd) {
        if (IsLink(fd.dwFileAttributes))
            return;
        const std::wstring strFrom = strSource + strName;
        const std::wstring strTo = strTarget + strName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // The source folder serves as template, so its attributes carry over. An existing
            // target folder makes the call fail, and the walk goes on into it.
            CreateDirectoryExW(strFrom.c_str(), strTo.c_str(), nullptr);
            CopyFileToDstDir(strFrom + L"\\", strTo + L"\\", pbRestart);
            return;
        }
        // MOVEFILE_COPY_ALLOWED lets the move cross volumes by copying and deleting.
        if (MoveFileExW(strFrom.c_str(), strTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
            return;
        const DWORD dwErr = GetLastError();
        // Only a denied or shared target is put off until the restart. That kind of move cannot be
        // combined with copying, so source and target must be on one volume; CompleteOnlineUpdate
        // stages the files for this reason. Other errors leave the file in the source folder, and
        // the return value does not show them.
        if ((dwErr == ERROR_ACCESS_DENIED || dwErr == ERROR_SHARING_VIOLATION) &&
            MoveFileExW(strFrom.c_str(), strTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT) &&
            pbRestart)
            *pbRestart = true;
    });
    return 0;
}

uint64_t FolderSize(const std::wstring& strFolder)
{
    // Needs a path that is not empty, because back() reads its last character.
    const std::wstring strDir = strFolder.back() == L'\\' ? strFolder : strFolder + L"\\";
    uint64_t cb = 0;
    ForEachEntry(strDir, [&](const std::wstring& strName, const WIN32_FIND_DATAW& fd) {
        if (IsLink(fd.dwFileAttributes))
            return;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            cb += FolderSize(strDir + strName + L"\\");
        else
            cb += (uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    });
    return cb;
}

bool IsDiskSpaceSufficient(const TLauncherEnv& env, const std::wstring& strTarget, const std::wstring& strFolder,
                           double dFactor)
{
    // Measured once, while the free space is read anew on every retry. With factor 0.8 a folder of
    // 1,000,000 bytes needs 1,800,000 free. Without pfnFreeBytes the free space counts as 0, which
    // only an empty folder satisfies.
    const double dNeeded = static_cast<double>(FolderSize(strFolder)) * (1.0 + dFactor);
    for (;;)
    {
        const uint64_t cbFree = env.pfnFreeBytes ? env.pfnFreeBytes(strTarget) : 0;
        if (dNeeded <= static_cast<double>(cbFree))
            return true;
        const wchar_t chDrive = strTarget.empty() ? L'?' : strTarget[0];
        if (!env.pfnRetryBox || env.pfnRetryBox(DiskSpaceText(env.nLang, chDrive)) != IDRETRY)
            return false;
    }
}

int CopyUserData(const std::wstring& strProgramDir, const std::wstring& strDataDir)
{
    int nFailed = 0;
    const std::wstring strIni = strProgramDir + L"login.ini";
    const DWORD dwIni = Attributes(strIni);
    if (dwIni != INVALID_FILE_ATTRIBUTES && !IsLink(dwIni) && !(dwIni & FILE_ATTRIBUTE_DIRECTORY))
    {
        const std::wstring strTo = strDataDir + L"login.ini";
        if (IsLink(Attributes(strTo)) || !CopyFileW(strIni.c_str(), strTo.c_str(), FALSE))
            ++nFailed;
    }
    for (const wchar_t* pszTree : {L"Users", L"conf", L"pic"})
    {
        const std::wstring strFrom = strProgramDir + pszTree;
        const DWORD dw = Attributes(strFrom);
        if (dw == INVALID_FILE_ATTRIBUTES || IsLink(dw) || !(dw & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // A tree that is absent, a link or a plain file was skipped above and does not count as a
        // failure.
        nFailed += CopyTree(strFrom + L"\\", strDataDir + pszTree + L"\\");
    }
    return nFailed;
}

// Runs in a fixed order: give way to another launcher, move the system files, settle the restart,
// then copy user data. The true returns before the copy let the start go on without it, either on
// systems before NT 6 or when the user gives up on disk space.
bool CompleteOnlineUpdate(TLauncherEnv& env)
{
    HANDLE hMutex = CreateMutexW(nullptr, FALSE, L"RUNVELMORA");
    // For an existing name CreateMutexW still returns a handle and reports the fact through
    // GetLastError, which must be read before another call changes it.
    const bool bOther = hMutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (hMutex)
        CloseHandle(hMutex);
    if (bOther)
        return false;
    CreateDirectoryW((env.strDataDir + L"log").c_str(), nullptr);

    std::wstring strSource = env.strProgramDir + L"systemdir\\";
    const std::wstring strTarget = env.strSystemDir + L"\\";
    bool bRestart = false;
    // With the program on D: and the system folder on C: the files go to the staging folder first
    // and are moved from there; on the same drive they are moved straight from systemdir. Case is
    // ignored, so "c:" equals "C:".
    if (!strSource.empty() && !strTarget.empty() && towupper(strSource[0]) != towupper(strTarget[0]))
    {
        // A file left for the restart must wait on the system drive, in a
        // folder only administrators write to.
        CreateFolders(env.strStagingDir);
        CopyFileToDstDir(strSource, env.strStagingDir, nullptr);
        strSource = env.strStagingDir;
    }
    CopyFileToDstDir(strSource, strTarget, &bRestart);
    if (bRestart && env.pfnShowBox &&
        env.pfnShowBox(kLauncherProduct, LauncherText(env.nLang, LT_RESTART_QUESTION), 4, env.nLang) == IDYES)
    {
        if (env.pfnReboot)
            env.pfnReboot();
        return false;
    }
    // Reached also when the user declines the restart. Files still waiting for it keep their
    // folders, as only empty ones are removed.
    RemoveEmptyTree(strSource);
    if (!env.bNt6)
        return true;
    const std::wstring strUsers = env.strProgramDir + L"Users";
    if (Exists(strUsers) && !IsDiskSpaceSufficient(env, env.strDataDir, strUsers, 0.8))
        return true;
    return MigrateWithProgress(env);
}

void RegisterPicembed(const TLauncherEnv& env)
{
    const std::wstring strDll = env.strSystemDir + L"\\picembed.dll";
    if (!IsFile(strDll))
        return;
    // The altered search path makes the DLL's own dependencies load from its folder first; this
    // needs the full path given here.
    HMODULE h = LoadLibraryExW(strDll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h)
        return;
    typedef HRESULT(STDAPICALLTYPE * PFNREGISTER)();
    if (auto pfn = reinterpret_cast<PFNREGISTER>(reinterpret_cast<void*>(GetProcAddress(h, "DllRegisterServer"))))
        pfn();
    FreeLibrary(h);
}

bool StartVelmora(const TLauncherEnv& env)
{
    // Never elevated: the drivers are the installer's to register.
    return env.pfnStart && env.pfnStart(env.strProgramDir + L"Velmora.exe", L"open");
}

// A pending update on NT 6 or later without elevation gives emRoadElevated; before NT 6, or when
// already elevated, it is done here.
EmUpdateRoad ChooseUpdateRoad(bool bPending, bool bNt6, bool bElevated)
{
    if (!bPending)
        return emRoadNone;
    return !bNt6 || bElevated ? emRoadHere : emRoadElevated;
}

namespace
{
void PrepareDataFolder(TLauncherEnv& env)
{
    CreateDirectoryW(env.strDataDir.c_str(), nullptr);
    CreateDirectoryW((env.strDataDir + L"log").c_str(), nullptr);
    env.nLang = ReadLauncherLanguage(env.strDataDir);
}

// Only major version 2 has files and user data to bring over; for another version, or an
// unreadable one (0), just the registration runs. A stop skips the registration as well.
int CompleteUpdateHere(TLauncherEnv& env)
{
    if (ReadInstalledMajorVersion(env) == 2 && !CompleteOnlineUpdate(env))
        return LAUNCHER_STEP_STOP;
    RegisterPicembed(env);
    return LAUNCHER_STEP_DONE;
}
}  // namespace

// The elevated copy is a process with its own env, so the folder and language are prepared again
// and the pending state is read again. It neither checks the files nor starts the program.
int RunLauncherUpdateStep(TLauncherEnv& env)
{
    PrepareDataFolder(env);
    return IsOnlineUpdatePending(env) ? CompleteUpdateHere(env) : LAUNCHER_STEP_DONE;
}

void RunLauncher(TLauncherEnv& env)
{
    PrepareDataFolder(env);
    const bool bElevated = env.pfnIsElevated ? env.pfnIsElevated() : false;
    switch (ChooseUpdateRoad(IsOnlineUpdatePending(env), env.bNt6, bElevated))
    {
    case emRoadNone:
        break;
    case emRoadHere:
        if (CompleteUpdateHere(env) == LAUNCHER_STEP_STOP)
            return;
        break;
    case emRoadElevated:
    {
        // The user is asked for the rights once; without them the program
        // still starts, and the box says how the update can be completed.
        const int nStep = env.pfnRunElevatedStep ? env.pfnRunElevatedStep() : LAUNCHER_STEP_REFUSED;
        if (nStep == LAUNCHER_STEP_STOP)
            return;
        if (nStep != LAUNCHER_STEP_DONE)
            env.pfnShowBox(kLauncherProduct, LauncherText(env.nLang, LT_ADMIN_NEEDED), 0, env.nLang);
        break;
    }
    }
    // This check guards every start, with or without an update before it, and comes last so that
    // it sees the files as the update left them.
    if (!CheckMd5(env))
    {
        env.pfnShowBox(std::wstring(kLauncherProduct) + LauncherText(env.nLang, LT_TITLE_SUFFIX),
                       LauncherText(env.nLang, LT_INTEGRITY_FAILURE), 0, env.nLang);
        return;
    }
    StartVelmora(env);
}
