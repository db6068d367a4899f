// Shortcuts, the product's processes, the notification area, the restart,
// and what the wizard starts when it closes.
#include <commctrl.h>
#include <objbase.h>
#include <tlhelp32.h>

#include "ProcessLogic.h"
#include "SetupFiles.h"
#include "SetupLink.h"
#include "SetupProcess.h"
#include "SetupText.h"

using namespace SetupFiles;

namespace {


// Needs at least one character before the ending: ".lnk" alone has length 4 and fails, while
// "a.lnk" has length 5 and its last four characters are compared. The length test also keeps
// pszName + n - 4 from pointing before the start of a short name.
bool EndsWithLnk(const wchar_t* pszName)
{
    const size_t n = wcslen(pszName);
    return n >= 5 && wcscmp(pszName + n - 4, L".lnk") == 0;
}

}  // namespace

int CreateFileShortcut(const std::wstring& strTarget, const std::wstring& strLink)
{
    return SetupLink::Create(strTarget, strLink) ? 1 : 0;
}

// Judged by where the link points, not by its file name, so a shortcut the user has renamed is
// still recognised. The match is on part of the path, so the folder of the target plays no role; a
// target that comes back empty counts as not the product's.
int CProcessLogic::IsProductShortcut(const std::wstring& strPath)
{
    const std::wstring target = SetupLink::Target(strPath);
    return target.find(L"Velmora.exe") != std::wstring::npos || target.find(L"RunVelmora.exe") != std::wstring::npos;
}

void CProcessLogic::RemoveOldShortcuts()
{
    // COM has to stay initialised on this thread for as long as links are being read, so the scope
    // object is declared first and lives until the function returns, early returns included.
    SetupLink::CComScope com;
    wchar_t sz[260];
    if (!GetPublicUserDesktopPath(sz))
        return;
    DeleteShortcutsInFolder(sz);
    if (!GetCurUserDesktopPath(sz))
        return;
    DeleteShortcutsInFolder(sz);
    if (!GetProgramsPath(sz))
        return;
    // Scanning deletes links lying directly in the Programs folder, but for subfolders only fills
    // m_vecProgramsDirs. DeleteProgramsFolders must therefore run after it.
    ScanProgramsShortcuts(sz, 0);
    DeleteProgramsFolders();
}

// Looks at the files directly in the folder and does not descend. A folder that is gone or cannot
// be listed simply ends the call, so the same folder may be passed twice.
void CProcessLogic::DeleteShortcutsInFolder(const std::wstring& strFolder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && EndsWithLnk(fd.cFileName))
        {
            const std::wstring path = strFolder + L"\\" + fd.cFileName;
            if (IsProductShortcut(path))
                SetupLink::Delete(path);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

void CProcessLogic::ScanProgramsShortcuts(const std::wstring& strFolder, int nDepth)
{
    // The depth is raised on entry: the caller passes 0, so the Programs folder itself is level 1
    // and its direct subfolders are level 2. As the value is a copy, sibling folders all start
    // from the same level.
    ++nDepth;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring path = strFolder + L"\\" + fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // Level 2 is the deepest level scanned, so links in Programs\A are seen but those in
            // Programs\A\B are not. Skipping "." and ".." prevents endless recursion, and skipping
            // reparse points keeps the scan from following a junction to folders elsewhere.
            if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..") && nDepth != 2 &&
                !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                ScanProgramsShortcuts(path, nDepth);
        }
        else if (EndsWithLnk(fd.cFileName) && IsProductShortcut(path))
        {
            // At level 1 the folder is the shared Programs folder, so only the link goes. Deeper
            // down the folder is remembered instead, once for each product link found in it, and
            // is emptied after the enumeration is over.
            if (nDepth == 1)
                SetupLink::Delete(path);
            else
                m_vecProgramsDirs.push_back(strFolder);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

void CProcessLogic::DeleteProgramsFolders()
{
    // Only the product's shortcuts go; a folder is removed once nothing else is in it.
    for (const std::wstring& folder : m_vecProgramsDirs)
    {
        // A folder with two product links is listed twice. On the second pass it may already be
        // gone; the listing and the removal then just fail without effect.
        DeleteShortcutsInFolder(folder);
        RemoveDirectoryW(folder.c_str());
    }
}

// Puts the link on the desktop shared by all users. The install path is joined to the file name
// directly, so m_strInstallPath must already end in a backslash.
void CProcessLogic::CreateDesktopShortcut()
{
    SetupLink::CComScope com;
    wchar_t sz[260];
    if (GetPublicUserDesktopPath(sz))
        CreateFileShortcut(m_strInstallPath + L"RunVelmora.exe",
                           std::wstring(sz) + L"\\" + SetupText(ST_PRODUCT_NAME) + L".lnk");
}

void CProcessLogic::CreateProgramsShortcuts()
{
    SetupLink::CComScope com;
    wchar_t sz[260];
    if (!GetProgramsPath(sz))
        return;
    const std::wstring folder = std::wstring(sz) + L"\\" + SetupText(ST_PRODUCT_NAME);
    // The result is not checked because the folder may already exist from an earlier installation.
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateFileShortcut(m_strInstallPath + L"RunVelmora.exe", folder + L"\\" + SetupText(ST_PRODUCT_NAME) + L".lnk");
    // No ".lnk" is appended here, unlike on the link before, so the ST_UNINSTALL_LINK text has to
    // bring the ending itself.
    CreateFileShortcut(m_strInstallPath + L"remover.exe", folder + L"\\" + SetupText(ST_UNINSTALL_LINK));
}

// Gives the folders in which a running program counts as the product's. The old and the new path
// are both used when set, so the list can hold the same folder twice.
std::vector<std::wstring> CProcessLogic::ProductFolders() const
{
    std::vector<std::wstring> folders;
    for (const std::wstring* p : {&m_strOldInstallPath, &m_strInstallPath})
        if (!p->empty())
            folders.push_back(WithoutSlash(*p));
    // The default folder under Program Files is only a fallback for when neither path is known
    // yet. If that is unknown too, the list stays empty.
    if (folders.empty() && !m_places.strProgramFiles.empty())
        folders.push_back(m_places.strProgramFiles + L"\\" + kProductName);
    return folders;
}

int CProcessLogic::IsProcessRunning(const wchar_t* pszName)
{
    // This snapshot is only a probe: it shows whether processes can be listed at all, so that a
    // failure is reported to the user instead of passing silently as "not running". The search
    // itself is done by SetupProcess::FindIn.
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
    {
        ShowBox(nullptr, SETUP_BOX_OK, SetupText(ST_LIST_PROCESSES_FAILED));
        return 0;
    }
    CloseHandle(hSnap);
    // Another user's program of the same name elsewhere is not the product.
    return SetupProcess::FindIn(pszName, ProductFolders()).empty() ? 0 : 1;
}

int CProcessLogic::KillProcessByName(const wchar_t* pszName)
{
    const std::vector<std::wstring> folders = ProductFolders();
    // The ids are logged before anything is ended, since afterwards there would be nothing left to
    // find. The folder list is taken once so that the log and EndIn work on the same folders.
    for (DWORD pid : SetupProcess::FindIn(pszName, folders))
        WriteLogf(L"[CProcessLogic::KillProcessByName]%ls的进程Id为%d", pszName, static_cast<int>(pid));
    if (SetupProcess::EndIn(pszName, folders))
        return 1;
    WriteLogf(L"[CProcessLogic::KillProcessByName]进程%ls Terminate失败，GetLastError: %d", pszName,
              static_cast<int>(GetLastError()));
    return 0;
}

// Returns 1 when the user declines to close the running product, and 0 when the caller may go on.
int CheckRunningProduct()
{
    CProcessLogic& logic = GetProcessLogic();
    for (const wchar_t* name : {L"Velmora.exe", L"ovra.exe"})
    {
        if (!logic.IsProcessRunning(name))
            continue;
        if (logic.ShowBox(nullptr, SETUP_BOX_OK_CANCEL, SetupText(ST_RUNNING), SetupText(ST_NOTE)) != 1)
            return 1;
        logic.KillProcessByName(name);
        if (wcscmp(name, L"Velmora.exe") == 0)
            logic.KillProcessByName(L"vlwatcher.exe");
        // A tray icon counts as dead only once its owner window no longer exists, so the ended
        // processes get half a second to disappear before the icons are checked.
        Sleep(500);
        logic.RemoveDeadTrayIcons();
        return 0;
    }
    return 0;
}

// Fills the array with the toolbars that hold the notification icons and returns how many entries
// to visit. An entry within that count can still be null when a window is not found; CleanToolbar
// accepts that.
int FindTrayToolbars(HWND ahToolbars[2])
{
    const TSetupPlaces& places = GetProcessLogic().Places();
    ahToolbars[0] = ahToolbars[1] = nullptr;
    HWND hTray = FindWindowW(places.strTrayClass.c_str(), nullptr);
    HWND hNotify = hTray ? FindWindowExW(hTray, nullptr, L"TrayNotifyWnd", nullptr) : nullptr;
    HWND hPager = hNotify ? FindWindowExW(hNotify, nullptr, L"SysPager", nullptr) : nullptr;
    // The pager level is optional: without a SysPager the toolbar is sought directly under
    // TrayNotifyWnd.
    ahToolbars[0] = FindWindowExW(hPager ? hPager : hNotify, nullptr, L"ToolbarWindow32", nullptr);
    if (!places.bNt6)
        return 1;
    HWND hOverflow = FindWindowW(places.strTrayOverflowClass.c_str(), nullptr);
    ahToolbars[1] = hOverflow ? FindWindowExW(hOverflow, nullptr, L"ToolbarWindow32", nullptr) : nullptr;
    return 2;
}

namespace {

// The toolbar's button record and the notification-icon record behind its
// lParam, as a process of the toolbar's own pointer size lays them out.
struct TTrayLayout
{
    size_t cbButtonInfo;  // TBBUTTONINFOW
    size_t offLParam;
    size_t cbPointer;
    size_t offIcon;  // in the icon record; its first field is the owner window
};
// In 32 bits, four 4-byte fields and 4 bytes of state, style and width put lParam at 20. In 64
// bits the 8-byte lParam is aligned up to 24, and the two pointers and the padded text length
// bring the size to 48.
const TTrayLayout kTray32 = {32, 20, 4, 20};
const TTrayLayout kTray64 = {48, 24, 8, 24};

// A partial read counts as a failure, so callers do not work on half-filled records.
bool ReadRemote(HANDLE hProcess, uint64_t nAddress, void* p, size_t cb)
{
    SIZE_T got = 0;
    return ReadProcessMemory(hProcess, reinterpret_cast<LPCVOID>(static_cast<uintptr_t>(nAddress)), p, cb, &got) &&
           got == cb;
}

// Widens a pointer of either size to 64 bits. The bytes are little-endian and the rest of v is
// zero: 78 56 34 12 with cb 4 gives 0x12345678.
uint64_t PointerAt(const unsigned char* p, size_t cb)
{
    uint64_t v = 0;
    memcpy(&v, p, cb);
    return v;
}

// Removes the buttons whose owner window is gone. The toolbar belongs to another process and
// interprets the pointer in TB_GETBUTTONINFOW in its own address space, so the request is written
// to memory allocated there and the answer is copied back.
void CleanToolbar(HWND hToolbar)
{
    DWORD pid = 0;
    if (!hToolbar || !GetWindowThreadProcessId(hToolbar, &pid) || !pid)
        return;
    HANDLE hProcess =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (!hProcess)
        return;
    // The records are read in the toolbar process's layout; a process whose
    // pointer size cannot be told is left alone.
    BOOL bWow = FALSE;
    SYSTEM_INFO si;
    GetNativeSystemInfo(&si);
    // GetNativeSystemInfo reports the real processor even to a 32-bit program on 64-bit Windows,
    // where GetSystemInfo would report an emulated one.
    const bool b64System = si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                           si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
    const TTrayLayout* pLayout = nullptr;
    // A 32-bit system, or a WOW64 process on a 64-bit one, uses the 32-bit layout; other processes
    // use the 64-bit one. If the query fails, pLayout stays null and the function gives up below.
    if (IsWow64Process(hProcess, &bWow))
        pLayout = (!b64System || bWow) ? &kTray32 : &kTray64;
    if (pLayout && sizeof(void*) == 4 && pLayout == &kTray64)
        pLayout = nullptr;  // a 32-bit installer cannot address a 64-bit process's records
    // One block of 64 bytes serves every button; the larger record needs 48.
    void* pRemote = pLayout ? VirtualAllocEx(hProcess, nullptr, 64, MEM_COMMIT, PAGE_READWRITE) : nullptr;
    if (!pRemote)
    {
        CloseHandle(hProcess);
        return;
    }
    // The count is asked again on each turn because deleting a button changes it. The index is
    // advanced only in the branches that keep a button.
    for (int i = 0; i < static_cast<int>(SendMessageW(hToolbar, TB_BUTTONCOUNT, 0, 0));)
    {
        unsigned char info[64] = {};
        // The size must be that of the toolbar process's layout, not of the installer's own
        // structure. Size and mask are the first two 4-byte fields in both layouts; TBIF_BYINDEX
        // makes the message take i as a position rather than a command id.
        const uint32_t cb = static_cast<uint32_t>(pLayout->cbButtonInfo);
        const uint32_t mask = TBIF_BYINDEX | TBIF_LPARAM;
        memcpy(info, &cb, 4);
        memcpy(info + 4, &mask, 4);
        SIZE_T put = 0;
        if (!WriteProcessMemory(hProcess, pRemote, info, pLayout->cbButtonInfo, &put) ||
            SendMessageW(hToolbar, TB_GETBUTTONINFOW, i, reinterpret_cast<LPARAM>(pRemote)) == -1 ||
            !ReadRemote(hProcess, reinterpret_cast<uintptr_t>(pRemote), info, pLayout->cbButtonInfo))
            break;
        const uint64_t nRecord = PointerAt(info + pLayout->offLParam, pLayout->cbPointer);
        unsigned char record[32] = {};
        // Reads up to the end of the icon handle: 20 + 4 = 24 bytes or 24 + 8 = 32, which just
        // fills the buffer. A button whose record cannot be read is kept.
        if (!nRecord || !ReadRemote(hProcess, nRecord, record, pLayout->offIcon + pLayout->cbPointer))
        {
            ++i;
            continue;
        }
        const HWND hOwner = reinterpret_cast<HWND>(static_cast<uintptr_t>(PointerAt(record, pLayout->cbPointer)));
        if (IsWindow(hOwner))
        {
            ++i;
            continue;
        }
        const uint64_t nIcon = PointerAt(record + pLayout->offIcon, pLayout->cbPointer);
        if (nIcon)
            DestroyIcon(reinterpret_cast<HICON>(static_cast<uintptr_t>(nIcon)));
        SendMessageW(hToolbar, TB_DELETEBUTTON, i, 0);
        // Deleting shifts the later buttons down by one, so the walk starts over rather than
        // relying on old positions.
        i = 0;
    }
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    CloseHandle(hProcess);
}

}  // namespace

void CProcessLogic::RemoveDeadTrayIcons()
{
    HWND ah[2];
    const int n = FindTrayToolbars(ah);
    for (int i = 0; i < n; ++i)
        CleanToolbar(ah[i]);
}

int CProcessLogic::SysReboot()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken))
    {
        WriteLog(L"[CProcessLogic::SysReboot]OpenProcessToken Error!");
        return 0;
    }
    TOKEN_PRIVILEGES tp = {};
    LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid);
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(hToken, FALSE, &tp, 0, nullptr, nullptr);
    // AdjustTokenPrivileges can return success without granting the privilege; only the last error
    // tells. It is saved before CloseHandle, which could overwrite it.
    const DWORD err = GetLastError();
    CloseHandle(hToken);
    if (err != ERROR_SUCCESS)
    {
        WriteLog(L"[CProcessLogic::SysReboot]AdjustTokenPrivileges Failed!");
        return 0;
    }
    if (!ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0x80020003))
    {
        WriteLog(L"[CProcessLogic::SysReboot]ExitWindowsEx Failed!");
        return 0;
    }
    // Means that Windows accepted the request; the shutdown itself runs on after this returns.
    return 1;
}

void CProcessLogic::StartLauncher()
{
    const std::wstring launcher = m_strInstallPath + L"RunVelmora.exe";
    // The product runs with the user's own rights, never the installer's.
    const bool bStarted =
        m_pfnStart ? m_pfnStart(launcher, std::wstring(), SW_HIDE) : SetupProcess::StartUnelevated(launcher, L"", SW_HIDE);
    WriteLogf(L"[CProcessLogic::StartLauncher]%ls %ls", launcher.c_str(), bStarted ? L"started" : L"could not be started");
}

void CProcessLogic::OpenWebSite()
{
    // Only the settings resource's own address, and only an https one.
    wchar_t sz[261] = {};
    ReadSetupString(sz, L"SetupInfo", L"WebSize");
    // Cuts the address to at most 256 characters whatever was read.
    sz[256] = 0;
    const std::wstring url = sz;
    bool bSafe = url.compare(0, 8, L"https://") == 0 && url.size() > 8;
    for (wchar_t c : url)
        bSafe = bSafe && c > 32 && c < 127 && c != L'"';
    if (!bSafe)
    {
        WriteLogf(L"[CProcessLogic::OpenWebSite]not an https address: %ls", sz);
        return;
    }
    // The full path makes sure that the system's rundll32.exe is started, not one found through
    // the search path.
    const std::wstring rundll = m_places.strSystemDir + L"\\rundll32.exe";
    const std::wstring params = L"url.dll,FileProtocolHandler " + url;
    if (m_pfnStart)
        m_pfnStart(rundll, params, SW_SHOWNORMAL);
    else
        SetupProcess::StartUnelevated(rundll, params, SW_SHOWNORMAL);
}
