/*
 * Answers questions about the Windows version, the firewall, processes and windows, and carries
 * out a few actions on the system. The version tests are split into a reading part and a pure
 * decision, so the decision can be tried with given numbers. Process look-ups share one snapshot
 * walk that takes a predicate. Two functions deal with threads of their own: OpenProductSite is a
 * thread body that shares a locked address with its setter, and StartFirewallCheck hands a heap
 * record to a worker that posts its result to a window. The other functions do their work on the
 * calling thread.
 */
#include "system/SysHelpers.h"

#include <lm.h>
#include <netfw.h>
#include <oleauto.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <cstdio>
#include <cwchar>
#include <new>

#include "Tarsk.h"
#include "UICriticalSection.h"

namespace {

// The size field tells GetVersionExW that the longer EX structure is meant and must be set before
// the call. The function is marked deprecated, so the warning is switched off around this one
// call.
bool ReadVersion(OSVERSIONINFOEXW* vi)
{
    ZeroMemory(vi, sizeof(*vi));
    vi->dwOSVersionInfoSize = sizeof(*vi);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(vi)) != FALSE;
#pragma GCC diagnostic pop
}

// Walks the running processes until `match` accepts one; false when none
// does or the list cannot be read.
template <class Match>
bool FindProcess(Match match, PROCESSENTRY32W* found)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    // Process32FirstW fails unless dwSize has been set.
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    bool ok = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (match(entry)) {
            *found = entry;
            ok = true;
            break;
        }
    }
    // Reached with and without a match, so the snapshot handle is closed either way. `found` is
    // written only on a match.
    CloseHandle(snapshot);
    return ok;
}

}  // namespace

int OsVersionTypeFor(DWORD platformId, DWORD major, DWORD minor)
{
    if (platformId != VER_PLATFORM_WIN32_NT)
        return OS_VERSION_OTHER;
    if (major == 6 && minor == 1)
        return OS_VERSION_WIN7;
    if (major == 6 && minor == 2)
        return OS_VERSION_WIN8;
    // 5.1 and 5.2 share the XP code. Versions not named here, such as 6.0 or 10.0, end as
    // OS_VERSION_OTHER, so the result must not be used for "at least" tests; IsWin7OrLaterFor is
    // for those.
    if (major == 5 && (minor == 1 || minor == 2))
        return OS_VERSION_XP;
    return OS_VERSION_OTHER;
}

bool IsWin7OrLaterFor(DWORD platformId, DWORD major, DWORD minor)
{
    // The minor number counts only within major 6: 6.0 is false, 6.1 true, and 10.0 true although
    // its minor number is 0.
    return platformId == VER_PLATFORM_WIN32_NT && (major > 6 || (major == 6 && minor >= 1));
}

int GetOsVersionType()
{
    OSVERSIONINFOEXW vi;
    if (!ReadVersion(&vi))
        return OS_VERSION_OTHER;
    return OsVersionTypeFor(vi.dwPlatformId, vi.dwMajorVersion, vi.dwMinorVersion);
}

bool IsWin7OrLater()
{
    OSVERSIONINFOEXW vi;
    if (!ReadVersion(&vi))
        return false;
    return IsWin7OrLaterFor(vi.dwPlatformId, vi.dwMajorVersion, vi.dwMinorVersion);
}

bool IsWin8OrLaterFor(DWORD major, DWORD minor) { return major > 6 || (major == 6 && minor >= 2); }

int IsWin8OrLater()
{
    // Looked up at run time: the program does not otherwise need the library.
    typedef NET_API_STATUS(WINAPI * PFN_NETWKSTAGETINFO)(LMSTR, DWORD, LPBYTE*);
    typedef NET_API_STATUS(WINAPI * PFN_NETAPIBUFFERFREE)(LPVOID);
    HMODULE hNetApi = LoadLibraryW(L"netapi32.dll");
    if (!hNetApi)
        return 0;
    auto pfnGetInfo = reinterpret_cast<PFN_NETWKSTAGETINFO>(
        reinterpret_cast<void*>(GetProcAddress(hNetApi, "NetWkstaGetInfo")));
    auto pfnFree = reinterpret_cast<PFN_NETAPIBUFFERFREE>(
        reinterpret_cast<void*>(GetProcAddress(hNetApi, "NetApiBufferFree")));
    int nResult = 0;
    LPBYTE pBuffer = nullptr;
    // Both functions must be found before the query runs, because the buffer it allocates can be
    // given back only through NetApiBufferFree. The null server name means this computer, and
    // level 100 is the one whose record is WKSTA_INFO_100.
    if (pfnGetInfo && pfnFree && pfnGetInfo(nullptr, 100, &pBuffer) == NERR_Success && pBuffer)
    {
        const WKSTA_INFO_100* pInfo = reinterpret_cast<const WKSTA_INFO_100*>(pBuffer);
        // The version has to be taken out before the buffer is freed on the next line.
        nResult = IsWin8OrLaterFor(pInfo->wki100_ver_major, pInfo->wki100_ver_minor) ? 1 : 0;
        pfnFree(pBuffer);
    }
    FreeLibrary(hNetApi);
    return nResult;
}

bool Is64BitWindows()
{
    SYSTEM_INFO si;
    // GetSystemInfo would report an x86 processor to a 32-bit program on 64-bit Windows; the
    // native variant reports the real one.
    GetNativeSystemInfo(&si);
    return si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

void RegisterComServer(const wchar_t* path)
{
    if (!path || !*path)
        return;
    // The altered search path makes Windows look for the library's own dependencies in the
    // library's folder instead of this program's. It needs a full path to work as defined.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return;
    typedef HRESULT(STDAPICALLTYPE * PFN_Register)();
    PFN_Register reg = reinterpret_cast<PFN_Register>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    if (reg)
        reg();
    // The library is needed only while it registers itself, so it is unloaded again. The result of
    // the registration is not passed on.
    FreeLibrary(module);
}

namespace {

// `lock` guards `address`, which one thread sets while another reads it. `busy` stands outside the
// lock and is changed only by interlocked exchange.
struct TSiteState
{
    CUICriticalSection lock;
    CUIString address;
    volatile LONG busy = 0;
};

TSiteState& Site()
{
    // Built on the first call, so it is ready even when asked for while other global objects are
    // still being constructed.
    static TSiteState state;
    return state;
}

}  // namespace

void SetProductSiteAddress(const CUIString& address)
{
    TSiteState& s = Site();
    s.lock.Lock();
    s.address = static_cast<const wchar_t*>(address);
    s.lock.Unlock();
}

DWORD WINAPI OpenProductSite(void*)
{
    TSiteState& s = Site();
    // The exchange sets the mark and returns the old value in one step, so of two threads arriving
    // together only one gets 0 and goes on.
    if (InterlockedExchange(&s.busy, 1) != 0)
        return 0;
    // The address is copied under the lock and the lock released before the shell is called, so a
    // slow browser start does not hold up SetProductSiteAddress.
    s.lock.Lock();
    CUIString address(static_cast<const wchar_t*>(s.address));
    s.lock.Unlock();
    if (!address.IsEmpty()) {
        // The scheme is put in front here, so the stored address is expected without one.
        CUIString url = CUIString(L"http://") + address;
        HINSTANCE result = ShellExecuteW(nullptr, L"open", L"explorer.exe", url, nullptr, SW_SHOWNORMAL);
        // ShellExecuteW reports success with a value above 32. If explorer.exe could not be
        // started with the address, the address itself is opened through its registered program.
        if (reinterpret_cast<INT_PTR>(result) <= 32)
            ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
    }
    InterlockedExchange(&s.busy, 0);
    return 0;
}

namespace {

// A window of another thread of the process is hidden without waiting for it: a worker that does not pump
// its messages now must not hold up the quit.
void HideOwnWindow(HWND hwnd, DWORD tid)
{
    if (tid == GetCurrentThreadId())
        ShowWindow(hwnd, SW_HIDE);
    else
        ShowWindowAsync(hwnd, SW_HIDE);
}

BOOL CALLBACK HideChild(HWND hwnd, LPARAM)
{
    DWORD pid = 0;
    const DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
    // A child window can belong to another process than its parent, so each one is checked again
    // before it is hidden.
    if (pid == GetCurrentProcessId())
        HideOwnWindow(hwnd, tid);
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
}

BOOL CALLBACK HideTopLevel(HWND hwnd, LPARAM)
{
    DWORD pid = 0;
    const DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId()) {
        HideOwnWindow(hwnd, tid);
        // Enumerates every descendant, so children of children are hidden too.
        EnumChildWindows(hwnd, HideChild, 0);
    }
    return TRUE;
}

}  // namespace

int HideProcessWindows()
{
    char note[64];
    _snprintf(note, sizeof(note), "Find Current process: 0x%08X/n", static_cast<unsigned>(GetCurrentProcessId()));
    // _snprintf leaves out the terminator when the text fills the buffer, so the last byte is set
    // by hand.
    note[sizeof(note) - 1] = 0;
    TarskPrintf(TRUE, FALSE, "%s", note);
    EnumWindows(HideTopLevel, 0);
    return 0;
}

namespace {

const DWORD kThreadNameException = 0x406D1388;

// A vectored handler sees the exceptions of the whole process, so it must pass on any other code.
// Continuing makes RaiseException return to SetThreadName as if nothing had happened.
LONG CALLBACK ContinueAfterThreadName(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode == kThreadNameException)
        return EXCEPTION_CONTINUE_EXECUTION;
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void SetThreadName(DWORD threadId, const char* name)
{
#pragma pack(push, 8)
    struct TThreadNameInfo
    {
        DWORD type;
        const char* name;
        DWORD threadId;
        DWORD flags;
    };
#pragma pack(pop)
    // The name is a pointer: 16 bytes on 32-bit Windows, 24 on 64-bit.
    static_assert(sizeof(TThreadNameInfo) == (sizeof(void*) == 8 ? 24 : 16), "debugger's thread-name record");
    TThreadNameInfo info = {0x1000, name, threadId, 0};
    // A debugger sees the exception first; without one this handler lets
    // execution go on.
    PVOID handler = AddVectoredExceptionHandler(1, ContinueAfterThreadName);
    // The record travels as an array of pointer-sized arguments, and their count follows from its
    // size: 24 / 8 = 3 on 64-bit, 16 / 4 = 4 on 32-bit. Flags of 0 leave the exception
    // continuable, which the handler relies on.
    RaiseException(kThreadNameException, 0, sizeof(info) / sizeof(ULONG_PTR),
                   reinterpret_cast<ULONG_PTR*>(&info));
    if (handler)
        RemoveVectoredExceptionHandler(handler);
}

namespace {

// Accepts null and clears the pointer, so the clean-up can name each interface whether or not it
// was reached.
template <typename T> void Release(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// Works through the firewall's objects step by step; a break leaves for the common clean-up with
// the result reached so far. Until the firewall is known to be on, the result is 0, so a firewall
// that is off or cannot be asked does not count as blocking. From there on it is 1, and only an
// entry for this program that is listed and enabled brings it back to 0. `allowed` is written only
// in that last case, so the caller sets its starting value.
int QueryFirewall(int* allowed)
{
    static const CLSID clsidFwMgr = {0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
    static const IID iidFwMgr = {0xF7898AF5, 0xCAC4, 0x4632, {0xA2, 0xEC, 0xDA, 0x06, 0xE5, 0x11, 0x1A, 0xF2}};
    INetFwMgr* mgr = nullptr;
    INetFwPolicy* policy = nullptr;
    INetFwProfile* profile = nullptr;
    INetFwAuthorizedApplications* apps = nullptr;
    INetFwAuthorizedApplication* app = nullptr;
    int result = 0;
    do {
        if (FAILED(CoCreateInstance(clsidFwMgr, nullptr, CLSCTX_INPROC_SERVER, iidFwMgr,
                                    reinterpret_cast<void**>(&mgr))) || !mgr)
            break;
        if (FAILED(mgr->get_LocalPolicy(&policy)) || !policy)
            break;
        if (FAILED(policy->get_CurrentProfile(&profile)) || !profile)
            break;
        VARIANT_BOOL on = VARIANT_FALSE;
        if (FAILED(profile->get_FirewallEnabled(&on)) || on == VARIANT_FALSE)
            break;
        VARIANT_BOOL noExceptions = VARIANT_FALSE;
        if (FAILED(profile->get_ExceptionsNotAllowed(&noExceptions)))
            break;
        // With exceptions forbidden, the list of authorised programs has no effect, so the answer
        // is settled without reading it.
        if (noExceptions != VARIANT_FALSE) {
            result = 1;
            break;
        }
        result = 1;
        if (FAILED(profile->get_AuthorizedApplications(&apps)) || !apps)
            break;
        // The buffer is zeroed and one character less is offered, so the path is terminated even
        // when it is cut.
        wchar_t exe[MAX_PATH] = {0};
        GetModuleFileNameW(nullptr, exe, MAX_PATH - 1);
        BSTR name = SysAllocString(exe);
        // Item fails when this program is not in the list, which leaves the result at 1.
        HRESULT hr = name ? apps->Item(name, &app) : E_OUTOFMEMORY;
        SysFreeString(name);
        if (FAILED(hr) || !app)
            break;
        VARIANT_BOOL enabled = VARIANT_FALSE;
        if (FAILED(app->get_Enabled(&enabled)))
            break;
        if (enabled != VARIANT_FALSE) {
            result = 0;
            if (allowed)
                *allowed = 1;
        }
    } while (false);
    Release(app);
    Release(apps);
    Release(profile);
    Release(policy);
    Release(mgr);
    return result;
}

}  // namespace

int IsFirewallBlocking(int* allowed)
{
    // S_FALSE, for COM already started on this thread, counts as success and needs its own
    // CoUninitialize. A failure such as RPC_E_CHANGED_MODE must not be balanced, but the query is
    // still tried, as COM is then running in another mode. QueryFirewall has released its
    // interfaces before COM is closed.
    HRESULT init = CoInitialize(nullptr);
    int result = QueryFirewall(allowed);
    if (SUCCEEDED(init))
        CoUninitialize();
    return result;
}

namespace {

PFN_FIREWALL_QUERY g_pfnFirewallQuery = nullptr;

// What the worker needs, copied by the starting thread. Once the thread has started, the record
// belongs to it and is deleted there.
struct TFirewallCheck
{
    HWND hNotify;
    UINT uMsg;
    PFN_FIREWALL_QUERY pfnQuery;
};

DWORD WINAPI FirewallCheckThread(void* param)
{
    TFirewallCheck* check = static_cast<TFirewallCheck*>(param);
    const int blocking = check->pfnQuery ? check->pfnQuery() : IsFirewallBlocking();
    // Posting does not wait for the window, so the worker ends even when the receiver is busy. The
    // answer is reduced to 1 or 0, as a replaced query may return another non-zero number.
    PostMessageW(check->hNotify, check->uMsg, blocking ? 1 : 0, 0);
    delete check;
    return 0;
}

}  // namespace

void SetFirewallQuery(PFN_FIREWALL_QUERY pfnQuery) { g_pfnFirewallQuery = pfnQuery; }

bool StartFirewallCheck(HWND hNotify, UINT uMsg)
{
    // The query function is read here, on the caller's thread, so a later SetFirewallQuery does
    // not change a check already started.
    TFirewallCheck* check = new (std::nothrow) TFirewallCheck{hNotify, uMsg, g_pfnFirewallQuery};
    if (!check)
        return false;
    HANDLE thread = CreateThread(nullptr, 0, FirewallCheckThread, check, 0, nullptr);
    if (!thread)
    {
        // No thread took the record over, so it is still owned here.
        delete check;
        return false;
    }
    // Gives up the handle only; the thread runs on.
    CloseHandle(thread);
    return true;
}

int GetProcessNameById(DWORD processId, CUIString& name)
{
    PROCESSENTRY32W entry;
    if (!FindProcess([processId](const PROCESSENTRY32W& e) { return e.th32ProcessID == processId; }, &entry))
        return 0;
    // szExeFile is the file name without its folder. `name` is left alone when the process is not
    // found.
    name = entry.szExeFile;
    return 1;
}

int FindProcessIdByName(const wchar_t* exeName, DWORD* processId)
{
    if (!exeName || !processId)
        return 0;
    PROCESSENTRY32W entry;
    // The whole file name with its extension must match, in any case. When several processes share
    // the name, the first in the snapshot wins.
    if (!FindProcess([exeName](const PROCESSENTRY32W& e) { return _wcsicmp(e.szExeFile, exeName) == 0; }, &entry))
        return 0;
    *processId = entry.th32ProcessID;
    return 1;
}

bool IsOwnProcessWindow(HWND hWnd)
{
    DWORD processId = 0;
    // GetWindowThreadProcessId returns 0 for a window destroyed after the IsWindow test, which
    // makes the result false.
    return hWnd && ::IsWindow(hWnd) && GetWindowThreadProcessId(hWnd, &processId) &&
           processId == GetCurrentProcessId();
}

HWND FindOwnProcessWindow(const wchar_t* pszClass, const wchar_t* pszTitle)
{
    // With a null parent the search covers top-level windows. Passing the last hit back as the
    // starting point goes on behind it, so another program's window with the same class and title
    // is stepped over and not taken as the answer.
    for (HWND hWnd = FindWindowExW(nullptr, nullptr, pszClass, pszTitle); hWnd;
         hWnd = FindWindowExW(nullptr, hWnd, pszClass, pszTitle))
    {
        if (IsOwnProcessWindow(hWnd))
            return hWnd;
    }
    return nullptr;
}
