/*
 * Collects the Windows name and edition, processor name, clock and count, and the memory size, and
 * asks for the time-zone privilege. The Windows functions gather raw version facts into one
 * structure and hand it to two table functions that touch no system call, so the tables can be
 * checked with made-up facts. Each query has its own fallback value when the system does not
 * answer, and none of them reports an error in detail.
 */
#include "system/SystemInfo.h"

#include <cstddef>

namespace {

// The size must be set before the call: it tells Windows that the longer structure is passed, and
// only that one carries the product type and suite mask.
bool ReadVersionInfo(OSVERSIONINFOEXW* vi)
{
    ZeroMemory(vi, sizeof(*vi));
    vi->dwOSVersionInfoSize = sizeof(*vi);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(vi)) != FALSE;
#pragma GCC diagnostic pop
}

// Level 100 of the workstation information: the version Windows really is,
// also where the plain version call answers 6.2.
struct TWkstaInfo100
{
    // The order and types of the fields must follow the system's own layout, because the returned
    // buffer is read through this structure.
    DWORD platformId;
    wchar_t* computerName;
    wchar_t* langroup;
    DWORD verMajor;
    DWORD verMinor;
};

// Leaves both outputs untouched on failure, so the caller can pass in values it already has and
// keep them.
bool ReadWorkstationVersion(DWORD* major, DWORD* minor)
{
    typedef DWORD(WINAPI * PFN_GetInfo)(wchar_t*, DWORD, BYTE**);
    typedef DWORD(WINAPI * PFN_Free)(void*);
    HMODULE netapi = LoadLibraryW(L"netapi32.dll");
    if (!netapi)
        return false;
    PFN_GetInfo getInfo = reinterpret_cast<PFN_GetInfo>(
        reinterpret_cast<void*>(GetProcAddress(netapi, "NetWkstaGetInfo")));
    PFN_Free freeBuffer = reinterpret_cast<PFN_Free>(
        reinterpret_cast<void*>(GetProcAddress(netapi, "NetApiBufferFree")));
    bool ok = false;
    // Both functions are needed before the first is called, since the buffer it allocates can only
    // be given back through the second.
    if (getInfo && freeBuffer) {
        BYTE* buffer = nullptr;
        // Null asks about the local machine and 0 means success. The numbers are copied out before
        // the buffer is freed, and the library is released last.
        if (getInfo(nullptr, 100, &buffer) == 0 && buffer) {
            const TWkstaInfo100* info = reinterpret_cast<const TWkstaInfo100*>(buffer);
            *major = info->verMajor;
            *minor = info->verMinor;
            ok = true;
        }
        if (buffer)
            freeBuffer(buffer);
    }
    FreeLibrary(netapi);
    return ok;
}

}  // namespace

// Maps version numbers to a name, using other facts only where a version is shared. For 5.2 a
// workstation on x64 is XP Professional x64 and anything else is Server 2003, with or without R2.
// From 6.0 to 6.3 the product type separates client from server; 10.0 has one name for both.
CUIString OsNameFromFacts(const TOsVersionFacts& f)
{
    bool workstation = f.productType == VER_NT_WORKSTATION;
    const wchar_t* name = L"";
    if (f.major == 4 && f.minor == 0) {
        if (f.platformId == VER_PLATFORM_WIN32_NT)
            name = L"Microsoft Windows NT 4.0";
        else if (f.platformId == VER_PLATFORM_WIN32_WINDOWS)
            name = L"Microsoft Windows 95";
    } else if (f.major == 4 && f.minor == 10) {
        name = L"Microsoft Windows 98";
    } else if (f.major == 4 && f.minor == 90) {
        name = L"Microsoft Windows Me";
    } else if (f.major == 5 && f.minor == 0) {
        name = L"Microsoft Windows 2000";
    } else if (f.major == 5 && f.minor == 1) {
        name = L"Microsoft Windows XP";
    } else if (f.major == 5 && f.minor == 2) {
        if (workstation && f.architecture == PROCESSOR_ARCHITECTURE_AMD64)
            name = L"Microsoft Windows XP Professional x64 Edition";
        else if (f.serverR2 == 0)
            name = L"Microsoft Windows Server 2003";
        else
            name = L"Microsoft Windows Server 2003 R2";
    } else if (f.major == 6 && f.minor == 0) {
        name = workstation ? L"Microsoft Windows Vista" : L"Microsoft Windows Server 2008";
    } else if (f.major == 6 && f.minor == 1) {
        name = workstation ? L"Microsoft Windows 7" : L"Microsoft Windows Server 2008 R2";
    } else if (f.major == 6 && f.minor == 2) {
        name = workstation ? L"Microsoft Windows 8" : L"Microsoft Windows Server 2012";
    } else if (f.major == 6 && f.minor == 3) {
        name = workstation ? L"Microsoft Windows 8.1" : L"Microsoft Windows Server 2012 R2";
    } else if (f.major == 10 && f.minor == 0) {
        name = L"Microsoft Windows 10";
    }
    return CUIString(name);
}

// Only 5.1 has a default, "Professional"; elsewhere an unlisted mask leaves the edition empty. On
// 5.2 a mask of 0x0080 gives "Datacenter Edition", but 0x0082 equals no entry and gives nothing.
CUIString OsEditionFromFacts(const TOsVersionFacts& f)
{
    // The suite mask is compared whole, not bit by bit.
    const WORD suite = f.suiteMask;
    const wchar_t* edition = L"";
    if (f.major == 5 && f.minor == 0) {
        if (suite == 0x0002)
            edition = L"Advanced Server";
    } else if (f.major == 5 && f.minor == 1) {
        if (suite == 0x0040)
            edition = L"Embedded";
        else if (suite == 0x0200)
            edition = L"Home Edition";
        else
            edition = L"Professional";
    } else if (f.major == 5 && f.minor == 2) {
        if (f.serverR2 == 0) {
            switch (suite) {
            case 0x0400: edition = L"Web Edition"; break;
            case 0x4000: edition = L"Compute Cluster Edition"; break;
            case 0x2000: edition = L"Storage Server"; break;
            case 0x0080: edition = L"Datacenter Edition"; break;
            case 0x0002: edition = L"Enterprise Edition"; break;
            default: break;
            }
        } else if (suite == 0x2000) {
            edition = L"Storage Server";
        }
    } else if (f.major == 6 && f.minor == 0) {
        if (f.productType != VER_NT_WORKSTATION) {
            if (suite == 0x0080)
                edition = L"Datacenter Server";
            else if (suite == 0x0002)
                edition = L"Enterprise";
        } else if (suite == 0x0200) {
            edition = L"Home";
        }
    }
    return CUIString(edition);
}

CUIString GetOSName()
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    OSVERSIONINFOEXW vi;
    if (!ReadVersionInfo(&vi))
        return CUIString();
    TOsVersionFacts f = {vi.dwMajorVersion, vi.dwMinorVersion, vi.dwPlatformId, vi.wProductType,
                         vi.wSuiteMask, si.wProcessorArchitecture, GetSystemMetrics(SM_SERVERR2)};
    // Replaces the numbers only when the second source answers. Where the plain call says 6.2 on a
    // 10.0 system, the name becomes Windows 10 instead of Windows 8.
    ReadWorkstationVersion(&f.major, &f.minor);
    return OsNameFromFacts(f);
}

CUIString GetOSEdition()
{
    OSVERSIONINFOEXW vi;
    if (!ReadVersionInfo(&vi))
        return CUIString();
    // The architecture is passed as 0 because the edition table does not read it. The version is
    // not refined as in GetOSName; 6.2 and 10.0 both have no edition.
    TOsVersionFacts f = {vi.dwMajorVersion, vi.dwMinorVersion, vi.dwPlatformId, vi.wProductType,
                         vi.wSuiteMask, 0, GetSystemMetrics(SM_SERVERR2)};
    return OsEditionFromFacts(f);
}

// No blank is put between the parts: version 5.1 with mask 0x0200 gives "Microsoft Windows XPHome
// Edition".
CUIString GetOSFullName()
{
    return GetOSName() + GetOSEdition();
}

namespace {
const wchar_t kCpuKey[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
}

void GetCpuName(CUIString& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCpuKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    // Registry strings need not end in a zero. The query may fill at most 256 characters, and the
    // extra element keeps the text terminated. A longer value makes the query fail and `name`
    // stays as it was.
    wchar_t value[257] = {0};
    DWORD size = 256 * sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, L"ProcessorNameString", nullptr, &type,
                         reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        value[256] = 0;
        name = value;
    }
    RegCloseKey(key);
}

unsigned int GetCpuMHz()
{
    HKEY key = nullptr;
    // This failure answers 50, while an unreadable value further down answers 0; a caller that
    // looks for failure has to know both.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCpuKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 50;
    DWORD mhz = 0;
    DWORD size = sizeof(mhz);
    DWORD type = 0;
    // A key without a readable clock reports 0 MHz: unknown, rather than a guess.
    if (RegQueryValueExW(key, L"~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&mhz), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        mhz = 0;
    RegCloseKey(key);
    return mhz;
}

unsigned long long GetTotalPhysMemMB()
{
    MEMORYSTATUSEX ms = {};
    // Windows refuses the call unless the structure's size is filled in.
    ms.dwLength = sizeof(ms);
    if (!GlobalMemoryStatusEx(&ms))
        return 0;
    // Bytes to whole megabytes, rounded down: 8480000000 bytes give 8087.
    return ms.ullTotalPhys / 1048576ull;
}

int GetProcessorCount()
{
    typedef LONG(WINAPI * PFN_Query)(int, void*, ULONG, ULONG*);
    // ntdll is already loaded in every process, so the handle is only looked up, takes no
    // reference and must not be freed.
    HMODULE ntdll = GetModuleHandleW(L"ntdll");
    if (!ntdll)
        return 1;
    PFN_Query query = reinterpret_cast<PFN_Query>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
    if (!query)
        return 1;
    // SYSTEM_BASIC_INFORMATION: three pointer-sized fields before the count,
    // so the count sits at offset 40 on 32-bit Windows and 56 on 64-bit; the
    // call refuses any other buffer size.
    struct TBasicInfo
    {
        // Seven 4-byte fields make 28 bytes. On 32-bit three 4-byte values follow, 28 + 12 = 40;
        // on 64-bit the 28 is padded to 32 and three 8-byte values follow, 32 + 24 = 56. Trailing
        // padding brings the whole to 44 and 64 bytes, the size passed to the call.
        ULONG reserved, timerResolution, pageSize, physicalPages, lowestPage, highestPage, granularity;
        ULONG_PTR minimumAddress, maximumAddress, activeProcessors;
        CCHAR processors;
    };
    static_assert(offsetof(TBasicInfo, processors) == (sizeof(void*) == 8 ? 56 : 40), "processor count");
    TBasicInfo info = {};
    if (query(0, &info, sizeof(info), nullptr) != 0)
        return 1;
    // Keeps the promise of at least 1, also when the signed byte is not positive.
    return info.processors > 0 ? info.processors : 1;
}

int EnableTimeZonePrivilege()
{
    HANDLE token = nullptr;
    // Changing privileges needs the adjust right on the process's own token.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return 0;
    TOKEN_PRIVILEGES tp = {};
    int result = 0;
    // A privilege is known by a number that can differ between machines and restarts, so it is
    // looked up by name each time. The structure has room for exactly one entry, which matches the
    // count of 1.
    if (LookupPrivilegeValueW(nullptr, L"SeTimeZonePrivilege", &tp.Privileges[0].Luid)) {
        tp.PrivilegeCount = 1;
        tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (AdjustTokenPrivileges(token, FALSE, &tp, sizeof(tp), nullptr, nullptr))
            result = 1;
    }
    CloseHandle(token);
    return result;
}
