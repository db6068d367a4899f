/*
 * Wraps Win32 and shell calls into small questions and actions on files, folders, shortcuts and
 * dialog texts. The tree walks here recurse with the helpers of file_helpers_impl and do not enter
 * reparse points, which keeps them inside the folder they were given. The received-folder check
 * runs in two steps, first reading the settings into a TRecvFolderCheck and then measuring from
 * that copy, so the blocking and the threaded form share the same code. Its source, g_recvSource,
 * is the state kept between calls; it has no lock and has to be set before a check starts.
 */
#include "system/FileHelpers.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <process.h>

#include <cwchar>
#include <new>
#include <string>

#include "IMtcConfig.h"
#include "VerAde.h"
#include "log/AppLog.h"
#include "system/FolderSizeTable.h"

namespace file_helpers_impl {

// Tested before each entry rather than after it, so a total can end above this by the whole size
// of the last file added.
const ULONGLONG kDirSizeStop = 0x80000000ull;

bool IsDots(const wchar_t* name)
{
    return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

// The attribute marks reparse points in general, so files that carry one count as links too, not
// just junctions.
bool IsLink(const WIN32_FIND_DATAW& fd)
{
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

ULONGLONG FoundSize(const WIN32_FIND_DATAW& fd)
{
    // The high half must be widened before the shift, or its bits would be lost: high 1 and low 0
    // give 4294967296 bytes.
    return (static_cast<ULONGLONG>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
}

CUIString Join(const CUIString& folder, const wchar_t* name)
{
    CUIString path(folder);
    path += L'\\';
    path += name;
    return path;
}

void LogUpdate(const wchar_t* format, ...)
{
    wchar_t line[1024];
    va_list args;
    va_start(args, format);
    // When the text fills the buffer, _vsnwprintf writes no terminator; the last element is kept
    // out of its count and set to zero below, so long lines are cut instead of running on.
    _vsnwprintf(line, _countof(line) - 1, format, args);
    va_end(args);
    line[_countof(line) - 1] = 0;
    WriteUpdateLog(line);
}

TRecvFolderSource g_recvSource = {nullptr, nullptr};

// A link removed as itself: the read-only bit is cleared only when the first
// try is refused, and never on what the link points at.
void RemoveLink(const CUIString& path, bool isDir)
{
    BOOL ok = isDir ? RemoveDirectoryW(path) : DeleteFileW(path);
    if (!ok)
    {
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        isDir ? RemoveDirectoryW(path) : DeleteFileW(path);
    }
}

}  // namespace file_helpers_impl

using namespace file_helpers_impl;

BOOL IsDirExist(const CUIString& path)
{
    DWORD attr = GetFileAttributesW(path);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder kind is 0 and the missing kind is -1, so the result must be compared with the
// constants and not used as a truth value.
int GetPathKind(const wchar_t* path)
{
    if (!path)
        return PATH_KIND_NONE;
    DWORD attr = GetFileAttributesW(path);
    if (attr == INVALID_FILE_ATTRIBUTES)
        return PATH_KIND_NONE;
    return (attr & FILE_ATTRIBUTE_DIRECTORY) ? PATH_KIND_DIR : PATH_KIND_FILE;
}

int GetPathSize(const CUIString& path, int kind, ULONGLONG& size)
{
    // GetDirSize adds to what it is given and GetFileSize64 leaves the size alone on failure, so
    // both rely on this reset.
    size = 0;
    if (kind == PATH_KIND_NONE)
        return 0;
    if (kind == PATH_KIND_DIR)
        return GetDirSize(path, size);
    return GetFileSize64(path, size);
}

int GetFileSize64(const CUIString& path, ULONGLONG& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.IsEmpty() || !GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return 0;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        size = 0;
    else
        size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return 1;
}

// The caller sets total to its starting value. Nested calls add to the same variable, so once the
// stop value is passed each level of the recursion leaves its loop at its next entry and closes
// its own search handle.
int GetDirSize(const CUIString& folder, ULONGLONG& total)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(folder + L"\\*.*", &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        if (total > kDirSizeStop)
            break;
        // In a do-while loop, continue goes on to the FindNextFileW condition, so skipping an
        // entry still advances the search.
        if (IsDots(fd.cFileName))
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // A junction may point back up the tree.
            if (!IsLink(fd))
                GetDirSize(Join(folder, fd.cFileName), total);
        }
        else
        {
            total += FoundSize(fd);
        }
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return 1;
}

bool IsFileLocked(const CUIString& path)
{
    // Sharing is limited to reading, so the open fails while another process holds the file open
    // for writing, even if that process shares its own handle.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(file);
    return false;
}

// The caller must pass found as FALSE: it is never cleared here, and a TRUE would end the loop
// after the first entry. Nested calls share it, so one hit stops the walk at every level.
void FindLockedFile(const CUIString& folder, BOOL& found, CUIString& name)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(folder + L"\\*.*", &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (IsDots(fd.cFileName))
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (!IsLink(fd))
                FindLockedFile(Join(folder, fd.cFileName), found, name);
        }
        else if (IsFileLocked(Join(folder, fd.cFileName)))
        {
            found = TRUE;
            name = fd.cFileName;
        }
    } while (!found && FindNextFileW(find, &fd));
    FindClose(find);
}

// Failures are not reported. An item that cannot be deleted keeps its parent folders in place, as
// RemoveDirectoryW refuses a folder that is not empty, while the rest of the tree is still
// removed.
void DeleteFolderTree(const CUIString& folder)
{
    if (folder.IsEmpty())
        return;
    DWORD attr = GetFileAttributesW(folder);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        // The folder named is itself a link: listing it would reach its target.
        RemoveLink(folder, (attr & FILE_ATTRIBUTE_DIRECTORY) != 0);
        return;
    }
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(folder + L"\\*", &fd);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (IsDots(fd.cFileName))
                continue;
            CUIString path = Join(folder, fd.cFileName);
            const bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // Links must be sorted out before the recursion below, which would otherwise list and
            // empty the folder they point at.
            if (IsLink(fd))
            {
                RemoveLink(path, isDir);
                continue;
            }
            // DeleteFileW refuses read-only files, so the attribute is cleared first.
            SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
            if (isDir)
                DeleteFolderTree(path);
            else
                DeleteFileW(path);
        } while (FindNextFileW(find, &fd));
        // The search handle has to be closed before the folder is removed, because an open one
        // keeps the folder in use.
        FindClose(find);
    }
    SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder);
}

BOOL GetFreeDiskSpace(const wchar_t* path, ULONGLONG& freeBytes)
{
    ULARGE_INTEGER avail = {}, total = {}, free = {};
    if (!path || !GetDiskFreeSpaceExW(path, &avail, &total, &free))
        return FALSE;
    // The figure for the calling user is taken, which a disk quota can make smaller than the free
    // space of the volume. On failure freeBytes is left as it was.
    freeBytes = avail.QuadPart;
    return TRUE;
}

// Compares the file's security descriptor with the process token through AccessCheck and does not
// open the file. A sharing conflict or a read-only attribute therefore does not show in the
// answer, and any step that fails counts as no access.
BOOL CanAccessFile(const CUIString& path, DWORD genericAccessMask)
{
    LogUpdate(L"[CanAccessFile]strPath: %s, dwGenericAccessMask: %d", static_cast<const wchar_t*>(path),
              static_cast<int>(genericAccessMask));
    const SECURITY_INFORMATION info = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                      DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    // The call without a buffer is meant to fail with ERROR_INSUFFICIENT_BUFFER and deliver the
    // size; any other outcome gives nothing to allocate by.
    if (GetFileSecurityW(path, info, nullptr, 0, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    {
        LogUpdate(L"[CanAccessFile]GetFileSecurity - NULL failed, GetLastError: %d", static_cast<int>(GetLastError()));
        return FALSE;
    }
    LogUpdate(L"[CanAccessFile]GetFileSecurity - dwSize: %d", static_cast<int>(size));
    BYTE* buffer = new BYTE[size];
    PSECURITY_DESCRIPTOR descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(buffer);
    BOOL granted = FALSE;
    HANDLE token = nullptr;
    HANDLE impersonation = nullptr;
    if (!GetFileSecurityW(path, info, descriptor, size, &size))
    {
        LogUpdate(L"[CanAccessFile]GetFileSecurity - dwSize failed, GetLastError: %d",
                  static_cast<int>(GetLastError()));
        delete[] buffer;
        return FALSE;
    }
    LogUpdate(L"[CanAccessFile]OpenProcessToken");
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token))
    {
        LogUpdate(L"[CanAccessFile]OpenProcessToken failed, GetLastError: %d", static_cast<int>(GetLastError()));
        delete[] buffer;
        return FALSE;
    }
    LogUpdate(L"[CanAccessFile]DuplicateToken");
    // AccessCheck accepts only an impersonation token, and the process token is a primary one.
    if (!DuplicateToken(token, SecurityImpersonation, &impersonation))
    {
        LogUpdate(L"[CanAccessFile]DuplicateToken failed, GetLastError: %d", static_cast<int>(GetLastError()));
        CloseHandle(token);
        delete[] buffer;
        return FALSE;
    }
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD desired = genericAccessMask;
    LogUpdate(L"[CanAccessFile]MapGenericMask");
    // AccessCheck takes no generic bits, so GENERIC_READ is turned into FILE_GENERIC_READ first.
    // The comparison with grantedAccess below also needs this mapped value.
    MapGenericMask(&desired, &mapping);
    PRIVILEGE_SET privileges = {};
    DWORD privilegesSize = sizeof(privileges);
    DWORD grantedAccess = 0;
    BOOL accessStatus = FALSE;
    LogUpdate(L"[CanAccessFile]AccessCheck");
    if (AccessCheck(descriptor, impersonation, desired, &mapping, &privileges, &privilegesSize, &grantedAccess,
                    &accessStatus))
    {
        LogUpdate(L"[CanAccessFile]AccessCheck succeed, dwGenericAccessMask: %d, dwGrantedAccess: %d, "
                  L"bGrantedAccess: %d, ",
                  static_cast<int>(desired), static_cast<int>(grantedAccess), static_cast<int>(accessStatus));
        granted = (accessStatus && grantedAccess == desired) ? TRUE : FALSE;
    }
    else
    {
        LogUpdate(L"[CanAccessFile]AccessCheck failed, GetLastError: %d", static_cast<int>(GetLastError()));
    }
    LogUpdate(L"[CanAccessFile]bGrantedAccess: %d", static_cast<int>(granted));
    delete[] buffer;
    CloseHandle(impersonation);
    CloseHandle(token);
    return granted;
}

void SetRecvFolderSource(const TRecvFolderSource& source) { g_recvSource = source; }

namespace {

// What one folder check needs, read on the UI thread: the worker touches
// neither the middleware nor the test's settings.
struct TRecvFolderCheck
{
    // The callbacks are copied, but they run on whichever thread does the measuring, which is the
    // worker for StartRecvFolderCheck.
    TRecvFolderSource source;
    // Sized by TRecvFolderSource but indexed with CFolderSizeTable's constants, so the two folder
    // counts must stay equal.
    std::wstring folders[TRecvFolderSource::FOLDER_COUNT];
    int nLimitMb;
    // False when the configuration was needed but absent; the check then answers "not over".
    bool bReady;
    HWND hNotify;
    UINT uMsg;
};

// Without measureFolders the paths and the limit both come from the configuration. With it the
// configuration is asked only for the limit, and only if getLimitMb is null, so a source that
// gives both works without the middleware.
void ReadRecvFolderCheck(TRecvFolderCheck& check)
{
    check.source = g_recvSource;
    check.nLimitMb = 0;
    check.bReady = true;
    IMtcConfig* config = GetConfigPtr();
    if (!check.source.measureFolders)
    {
        if (!config)
        {
            check.bReady = false;
            return;
        }
        check.folders[CFolderSizeTable::FOLDER_RECV] = static_cast<const wchar_t*>(config->GetRecvPath());
        check.folders[CFolderSizeTable::FOLDER_PIC] = static_cast<const wchar_t*>(config->GetPicPath());
        check.folders[CFolderSizeTable::FOLDER_RECORD] = static_cast<const wchar_t*>(config->GetRecordPath());
        check.folders[CFolderSizeTable::FOLDER_LOG] = static_cast<const wchar_t*>(config->GetLogPath());
        check.nLimitMb = config->GetFolderSize();
        return;
    }
    if (!check.source.getLimitMb)
    {
        if (!config)
            check.bReady = false;
        else
            check.nLimitMb = config->GetFolderSize();
    }
}

// Uses only the filled check, so it can run on any thread. False covers "within the limit" as well
// as "could not be measured".
bool MeasureRecvFolderCheck(const TRecvFolderCheck& check)
{
    if (!check.bReady)
        return false;
    if (!check.source.measureFolders)
    {
        CUIString folders[CFolderSizeTable::FOLDER_COUNT];
        for (int i = 0; i < CFolderSizeTable::FOLDER_COUNT; ++i)
            folders[i] = check.folders[i].c_str();
        return CFolderSizeTable(folders, check.nLimitMb).IsOverLimit();
    }
    ULONGLONG sizes[TRecvFolderSource::FOLDER_COUNT] = {};
    if (!check.source.measureFolders(sizes))
        return false;
    const int limitMb = check.source.getLimitMb ? check.source.getLimitMb() : check.nLimitMb;
    ULONGLONG sum = 0;
    for (ULONGLONG size : sizes)
        sum += size;
    // A negative limit is no limit at all rather than a huge one.
    if (limitMb < 0)
        return false;
    // A limit of 500 is 524288000 bytes; a sum of exactly that much is still within it. The
    // widening comes before the multiplication, as 2048 MB would already overflow a 32-bit int.
    return sum > static_cast<ULONGLONG>(limitMb) * 1024 * 1024;
}

// Owns the check and frees it after posting. The answer goes out by PostMessageW, so the worker
// does not wait for the window's thread.
unsigned __stdcall RecvFolderCheckThread(void* param)
{
    TRecvFolderCheck* check = static_cast<TRecvFolderCheck*>(param);
    const bool over = MeasureRecvFolderCheck(*check);
    PostMessageW(check->hNotify, check->uMsg, over ? 1 : 0, 0);
    delete check;
    return 0;
}

}  // namespace

bool IsRecvFolderOverLimit()
{
    TRecvFolderCheck check = {};
    ReadRecvFolderCheck(check);
    return MeasureRecvFolderCheck(check);
}

bool StartRecvFolderCheck(HWND hNotify, UINT uMsg)
{
    TRecvFolderCheck* check = new (std::nothrow) TRecvFolderCheck();
    if (!check)
        return false;
    ReadRecvFolderCheck(*check);
    check->hNotify = hNotify;
    check->uMsg = uMsg;
    // From a successful start on, the check belongs to the worker and may already be deleted, so
    // it must not be touched here again.
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &RecvFolderCheckThread, check, 0, nullptr));
    if (!thread)
    {
        delete check;
        return false;
    }
    // Closing the handle does not stop the thread; nobody waits for it, and the posted message is
    // the only sign that it has finished.
    CloseHandle(thread);
    return true;
}

// COM must already be initialised on the calling thread, or CoCreateInstance fails and the result
// is empty.
CUIString ResolveShortcut(const CUIString& path)
{
    CUIString link(path);
    CUIString lower(path);
    lower.MakeLower();
    // The search runs on a lower-case copy, so "Tool.LNK" is left as it is while "Tool" becomes
    // "Tool.lnk".
    if (lower.Find(L".lnk") < 0)
        link += L".lnk";
    CUIString result;
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return result;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))))
    {
        if (SUCCEEDED(persist->Load(link, STGM_READ)))
        {
            wchar_t target[1024] = {};
            wchar_t args[1024] = {};
            if (SUCCEEDED(shellLink->GetPath(target, 1024, nullptr, 0)) &&
                SUCCEEDED(shellLink->GetArguments(args, 1024)))
            {
                target[1023] = 0;
                args[1023] = 0;
                result = target;
                // The blank is added even when there are no arguments, so the text then ends in
                // one.
                result += L' ';
                result += args;
            }
        }
        persist->Release();
    }
    shellLink->Release();
    return result;
}

BOOL OpenFolderAndSelectFile(const CUIString& path)
{
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return FALSE;
    LPITEMIDLIST items = nullptr;
    CUIString display(path);
    // Parsing from the desktop, the root of the shell's namespace, yields an absolute item list,
    // which the call below needs. The parameter is a writable string, hence the copy and its
    // GetBuffer.
    HRESULT hr = desktop->ParseDisplayName(nullptr, nullptr, display.GetBuffer(display.GetLength()), nullptr,
                                           &items, nullptr);
    display.ReleaseBuffer();
    desktop->Release();
    if (FAILED(hr) || !items)
        return FALSE;
    typedef HRESULT(WINAPI * OpenAndSelectFn)(LPCITEMIDLIST, UINT, LPCITEMIDLIST*, DWORD);
    BOOL result = TRUE;
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    OpenAndSelectFn open =
        shell ? reinterpret_cast<OpenAndSelectFn>(
                    reinterpret_cast<void*>(GetProcAddress(shell, "SHOpenFolderAndSelectItems")))
              : nullptr;
    // With a count of 0 the list names the item itself: its parent folder is opened and the item
    // selected in it.
    if (open && FAILED(open(items, 0, nullptr, 0)))
        result = FALSE;
    CoTaskMemFree(items);
    return result;
}

// Each call returns one full path and moves pos to the next name. The buffer "C:\d", "a.txt",
// "b.txt", with a null after each and one more at the end, gives "C:\d\a.txt" and leaves pos at
// "b.txt"; the next call gives "C:\d\b.txt" and sets pos to null. The buffer must stay unchanged
// between calls, as the folder is read from its start each time.
CUIString GetNextPathName(const wchar_t*& pos, const OPENFILENAMEW& ofn)
{
    const wchar_t* buffer = ofn.lpstrFile;
    if (!pos || !buffer)
    {
        pos = nullptr;
        return CUIString();
    }
    const bool explorer = (ofn.Flags & OFN_EXPLORER) != 0;
    // Explorer-style dialogs part the names with nulls, old-style ones with blanks.
    const wchar_t sep = explorer ? L'\0' : L' ';
    const wchar_t* folderEnd = buffer;
    while (*folderEnd && *folderEnd != sep)
        ++folderEnd;
    // One name: the buffer is the path.
    const bool single = !(ofn.Flags & OFN_ALLOWMULTISELECT) || (*folderEnd == 0 && (!explorer || folderEnd[1] == 0));
    if (single)
    {
        pos = nullptr;
        return CUIString(buffer);
    }
    CUIString folder(buffer, static_cast<int>(folderEnd - buffer));
    // On the first call pos still stands on the folder, so the first name starts behind its
    // separator.
    const wchar_t* name = (pos == buffer) ? folderEnd + 1 : pos;
    const wchar_t* nameEnd = name;
    while (*nameEnd && *nameEnd != sep)
        ++nameEnd;
    CUIString path(folder);
    if (!folder.IsEmpty())
    {
        // A root such as "C:\" already ends in a backslash and must not get a second one.
        wchar_t last = folder[folder.GetLength() - 1];
        if (last != L'\\' && last != L'/')
            path += L'\\';
    }
    path += CUIString(name, static_cast<int>(nameEnd - name));
    if (explorer)
        pos = (nameEnd[1] != 0) ? nameEnd + 1 : nullptr;
    else
        pos = (*nameEnd == sep && nameEnd[1] != 0) ? nameEnd + 1 : nullptr;
    return path;
}

void ReplaceBarWithNull(CUIString& filter)
{
    const int length = filter.GetLength();
    wchar_t* text = filter.GetBuffer(length);
    for (int i = 0; i < length; ++i)
    {
        if (text[i] == L'|')
            text[i] = L'\0';
    }
    // The length is passed because the text now holds nulls, and measuring it again would cut it
    // at the first one. "Text|*.txt||" keeps its 12 characters, with the last two as the double
    // null that ends the filter list.
    filter.ReleaseBuffer(length);
}
