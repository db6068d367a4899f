/*
 * Turns an unhandled exception or an abort into a log line, a minidump and a zip archive that
 * packs both. Installing fills one global state with settings, two events and a parked reporter
 * thread, then hooks the exception filter and SIGABRT. The first thread to crash stores its
 * exception and id there, sets go and waits on done, while the reporter thread does the file work
 * and runs the callbacks. The exception must be stored before go is set, and the log line written
 * before the log is packed. Modules register in a small table that affects only the wording of
 * that line.
 */
#include "Kestrun.h"

#include <dbghelp.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "UserOnlyFileSecurity.h"
#include "ZipWriter.h"

// Everything the crash path needs is prepared at install time and kept in
// fixed buffers: when the handler runs, the heap may be what crashed.
namespace {

const DWORD kReportMagic = 0x4B455354;  // "KEST"
const DWORD kAbortCode = 0xE0000ABD;    // abort() and std::terminate
const int kPath = MAX_PATH * 2;

// Both callbacks get its address as an opaque pointer, which GetRptFile turns into the archive
// path. zipPath is empty until MakeReport builds it, and is emptied again if the archive fails.
struct Report {
    DWORD magic;
    DWORD exceptionCode;
    wchar_t zipPath[kPath];
    wchar_t dumpPath[kPath];
};

typedef BOOL(WINAPI* MiniDumpWriteDumpFn)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);
typedef BOOL(WINAPI* SymInitializeWFn)(HANDLE, PCWSTR, BOOL);

// The installing thread writes the settings, the crashing one exception and crashThread, the
// reporter writeDump and report. Being static it starts zeroed, so a writeDump that was never
// loaded is null and WriteDump makes no dump.
struct State {
    KestrunCallback prepare;
    KestrunCallback crash;
    int flags;
    int waitSeconds;
    wchar_t appName[64];
    wchar_t tag[128];
    wchar_t version[64];
    wchar_t logPath[kPath];
    wchar_t folder[kPath];
    MiniDumpWriteDumpFn writeDump;
    HANDLE go, done, reporter;
    EXCEPTION_POINTERS* exception;
    DWORD crashThread;
    Report report;
    HMODULE modules[64];
};

State g_state;
// The report's files are the user's alone; without this nothing is written.
CUserOnlyFileSecurity g_private;
// Goes from 0 to 1 at the first crash and is never set back, so a process makes at most one
// report.
volatile LONG g_crashing = 0;
SRWLOCK g_modulesLock = SRWLOCK_INIT;

void Copy(wchar_t* dst, size_t size, const wchar_t* src)
{
    if (!src)
        src = L"";
    // wcsncpy leaves a full buffer unterminated, hence the null set by hand. size counts
    // characters, not bytes, and must be at least 1.
    wcsncpy(dst, src, size - 1);
    dst[size - 1] = 0;
}

// A text too long for its field is cut, not lost. The program's own names
// arrive in the machine's code page, as the 8-bit file functions take them.
void CopyNarrow(wchar_t* dst, int size, const char* src)
{
    dst[0] = 0;
    if (!src || !*src)
        return;
    wchar_t wide[1024];
    // The length passed leaves out the source's null, so the output has none either; the limit of
    // 1023 keeps wide[n] inside the array for it.
    int n = MultiByteToWideChar(CP_ACP, 0, src, static_cast<int>(strnlen(src, 1000)), wide, 1023);
    if (n <= 0)
        return;
    wide[n] = 0;
    Copy(dst, static_cast<size_t>(size), wide);
}

const wchar_t* ExceptionName(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return L"access violation";
    case EXCEPTION_STACK_OVERFLOW: return L"stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return L"integer division by zero";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return L"illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return L"privileged instruction";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return L"array bounds exceeded";
    case EXCEPTION_IN_PAGE_ERROR: return L"in-page error";
    case EXCEPTION_BREAKPOINT: return L"breakpoint";
    case 0xC0000409: return L"stack buffer overrun";
    case kAbortCode: return L"abort";
    default: return L"exception";
    }
}

bool IsProductModule(HMODULE h)
{
    // Free table slots are null too, so a null handle would match one of them below.
    if (!h)
        return false;
    for (HMODULE m : g_state.modules)
        if (m == h)
            return true;
    return h == GetModuleHandleW(nullptr);
}

void AppendLog(const wchar_t* line)
{
    char utf8[4096];
    // With length -1, n counts the terminating null: an empty line gives 1, a failed conversion 0,
    // and both are dropped. The write below takes n - 1 bytes, so no null lands in the log.
    int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof utf8, nullptr, nullptr);
    if (n <= 1)
        return;
    // Append access with OPEN_ALWAYS keeps earlier entries and adds after them.
    HANDLE h = g_private.Create(g_state.logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD put = 0;
    WriteFile(h, utf8, DWORD(n - 1), &put, nullptr);
    CloseHandle(h);
}

bool WriteDump(const wchar_t* path)
{
    if (!g_state.writeDump)
        return false;
    HANDLE h = g_private.Create(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // The dump is written from the reporter thread, so the failing thread is named by its id and
    // exception pointers. These stay valid because that thread is held in CrashFilter;
    // ClientPointers is FALSE as they belong to this same process.
    MINIDUMP_EXCEPTION_INFORMATION info;
    info.ThreadId = g_state.crashThread;
    info.ExceptionPointers = g_state.exception;
    info.ClientPointers = FALSE;
    MINIDUMP_TYPE type = g_state.flags & 1 ? MINIDUMP_TYPE(MiniDumpWithDataSegs | MiniDumpWithHandleData)
                                           : MiniDumpNormal;
    BOOL ok = g_state.writeDump(GetCurrentProcess(), GetCurrentProcessId(), h, type,
                                g_state.exception ? &info : nullptr, nullptr, nullptr);
    CloseHandle(h);
    // A partly written dump is of no use, so it does not stay behind.
    if (!ok)
        DeleteFileW(path);
    return ok != FALSE;
}

// Runs the prepare callback, dump, log line, archive and crash callback in that order. A failed
// step does not stop the later ones: without a dump the archive can still hold the log, and
// without an archive the crash callback finds an empty path.
void MakeReport()
{
    Report& r = g_state.report;
    const EXCEPTION_RECORD* er = g_state.exception ? g_state.exception->ExceptionRecord : nullptr;
    r.magic = kReportMagic;
    r.exceptionCode = er ? er->ExceptionCode : 0;
    if (g_state.prepare)
        g_state.prepare(&r);

    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t stamp[32];
    // _snwprintf adds no null when the text fills the buffer, so each call here is followed by one
    // set by hand. Dump and archive share this stamp and so differ only in their extension.
    _snwprintf(stamp, 32, L"%04u%02u%02u-%02u%02u%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    stamp[31] = 0;
    _snwprintf(r.dumpPath, kPath, L"%s%s_%s.dmp", g_state.folder, g_state.appName, stamp);
    r.dumpPath[kPath - 1] = 0;
    _snwprintf(r.zipPath, kPath, L"%s%s_%s.zip", g_state.folder, g_state.appName, stamp);
    r.zipPath[kPath - 1] = 0;
    const bool dumped = WriteDump(r.dumpPath);

    // Where it happened: the module and offset of the faulting address.
    void* at = er ? er->ExceptionAddress : nullptr;
    // For an address in no module, such as a call through a null pointer, mod stays null and the
    // name "?"; the offset logged is then the address itself.
    HMODULE mod = nullptr;
    wchar_t modName[MAX_PATH] = L"?";
    if (at && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 static_cast<LPCWSTR>(at), &mod)) {
        wchar_t full[MAX_PATH];
        if (GetModuleFileNameW(mod, full, MAX_PATH)) {
            const wchar_t* base = wcsrchr(full, L'\\');
            Copy(modName, MAX_PATH, base ? base + 1 : full);
        }
    }
    // Parameter 1 of an access violation is the address touched: a write to address 16 gives ",
    // write of 0x00000010".
    wchar_t detail[96] = L"";
    if (er && er->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && er->NumberParameters >= 2)
        _snwprintf(detail, 96, L", %s of 0x%08IX", er->ExceptionInformation[0] == 1 ? L"write" : L"read",
                   er->ExceptionInformation[1]);
    detail[95] = 0;
    const wchar_t* zipName = wcsrchr(r.zipPath, L'\\');
    wchar_t line[2048];
    _snwprintf(line, 2048,
               L"[%04u-%02u-%02u %02u:%02u:%02u] %s %s crashed: 0x%08lX (%s%s) at 0x%08IX in %s+0x%IX%s, "
               L"thread %lu; dump %s; report %s%s%s\r\n",
               st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, g_state.appName, g_state.version,
               static_cast<unsigned long>(r.exceptionCode), ExceptionName(r.exceptionCode), detail,
               reinterpret_cast<ULONG_PTR>(at), modName,
               reinterpret_cast<ULONG_PTR>(at) - reinterpret_cast<ULONG_PTR>(mod),
               IsProductModule(mod) ? L" (product module)" : L"", static_cast<unsigned long>(g_state.crashThread),
               dumped ? L"written" : L"not written", zipName ? zipName + 1 : r.zipPath, g_state.tag[0] ? L"; " : L"",
               g_state.tag);
    line[2047] = 0;
    // Logged before packing, so the copy of the log inside the archive has this line too.
    AppendLog(line);

    CZipWriter zip;
    bool zipped = zip.Create(r.zipPath, g_private);
    if (zipped && dumped) {
        char entry[96];
        WideCharToMultiByte(CP_ACP, 0, g_state.appName, -1, entry, 80, nullptr, nullptr);
        entry[79] = 0;
        strcat(entry, ".dmp");
        zipped = zip.AddFile(r.dumpPath, entry);
    }
    // The result is not looked at: an archive with the dump alone still counts as made.
    if (zipped)
        zip.AddFile(g_state.logPath, "crash.log");
    zipped = zipped && zip.Finish();
    // Only once Finish has succeeded; until then the loose dump may be the one usable copy.
    if (zipped && dumped)
        DeleteFileW(r.dumpPath);  // it lives on inside the archive
    if (!zipped)
        r.zipPath[0] = 0;

    // Comes last, when the archive is closed and can be copied. The callback may end the process
    // itself, and done is then never set.
    if (g_state.crash)
        g_state.crash(&r);
}

// The system's copy, never one beside the program.
bool SystemDumpWriterPath(wchar_t (&path)[MAX_PATH])
{
    const UINT len = GetSystemDirectoryW(path, MAX_PATH);
    // The name appended takes 12 characters and a null. A length below 244 gives at most 255,
    // within MAX_PATH; a buffer too small for the directory returns a larger length and fails the
    // same test.
    if (!len || len >= MAX_PATH - 16)
        return false;
    wcscat(path, L"\\dbghelp.dll");
    return true;
}

// On the reporter thread, before it waits: the load and the process's set-up
// in dbghelp cost the installing thread (a program's start) 150 ms and more.
void LoadDumpWriter()
{
    wchar_t sys[MAX_PATH];
    HMODULE dbghelp = SystemDumpWriterPath(sys) ? LoadLibraryW(sys) : nullptr;
    if (dbghelp)
        g_state.writeDump = reinterpret_cast<MiniDumpWriteDumpFn>(
            reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
    // The process made known to dbghelp now, without loading any module's symbols: a dump of
    // a process it does not know first loads them all (and Wine's reads every function's unwind
    // record, one round trip each), which took minutes on a loaded machine. The dump lists
    // the modules all the same.
    auto symInitialize = dbghelp ? reinterpret_cast<SymInitializeWFn>(
                                       reinterpret_cast<void*>(GetProcAddress(dbghelp, "SymInitializeW")))
                                 : nullptr;
    if (g_state.writeDump && symInitialize)
        symInitialize(GetCurrentProcess(), nullptr, FALSE);
}

DWORD WINAPI ReporterThread(void*)
{
    LoadDumpWriter();
    // go resets itself only when a wait takes it, so a crash during the load above leaves it set
    // and this wait returns at once.
    if (WaitForSingleObject(g_state.go, INFINITE) == WAIT_OBJECT_0)
        MakeReport();
    // Set whatever the wait returned, since CrashFilter waits for it without a time limit.
    SetEvent(g_state.done);
    return 0;
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* ep)
{
    if (InterlockedCompareExchange(&g_crashing, 1, 0) != 0) {
        // Another thread is reporting; the process ends with its report.
        Sleep(INFINITE);
    }
    // Ten polls of 100 ms make a second, so waitSeconds 3 gives 30 turns; with 0 no debugger is
    // waited for.
    for (int i = 0; i < g_state.waitSeconds * 10; ++i) {
        if (IsDebuggerPresent())
            return EXCEPTION_CONTINUE_SEARCH;  // the debugger takes over
        Sleep(100);
    }
    g_state.exception = ep;
    g_state.crashThread = GetCurrentThreadId();
    // The report is made on a thread of its own: this one may be out of stack.
    SetEvent(g_state.go);
    WaitForSingleObject(g_state.done, INFINITE);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Raising an exception gives an abort a record and thread context, so it passes through
// CrashFilter like a fault.
void OnAbort(int)
{
    RaiseException(kAbortCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

}  // namespace

BOOL InstallAllThreads(KestrunCallback pfnPrepare, KestrunCallback pfnCrash, int nFlags, const char* pszAppName,
                       const char* pszReportTag, const char* pszVersion, const wchar_t* pszCrashLogPath,
                       int nWaitForDebugger)
{
    // A later call replaces the settings but keeps the events, thread and descriptor already made.
    // The texts are copied, so the caller's strings need not outlive the call.
    State& s = g_state;
    s.prepare = pfnPrepare;
    s.crash = pfnCrash;
    s.flags = nFlags;
    s.waitSeconds = nWaitForDebugger < 0 ? 0 : (nWaitForDebugger > 600 ? 600 : nWaitForDebugger);
    CopyNarrow(s.appName, 64, pszAppName);
    CopyNarrow(s.tag, 128, pszReportTag);
    CopyNarrow(s.version, 64, pszVersion);

    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    exe[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
    // With no name given, the program's file name without its extension serves: C:\apps\tool.exe
    // gives tool. A given name keeps its dots.
    if (!s.appName[0]) {
        const wchar_t* base = wcsrchr(exe, L'\\');
        Copy(s.appName, 64, base ? base + 1 : exe);
        wchar_t* dot = wcsrchr(s.appName, L'.');
        if (dot)
            *dot = 0;
    }
    // Archive names are built from the application name: keep it a plain file name.
    for (wchar_t* p = s.appName; *p; ++p)
        if (wcschr(L"\\/:*?\"<>|", *p))
            *p = L'_';
    if (pszCrashLogPath && *pszCrashLogPath) {
        Copy(s.logPath, kPath, pszCrashLogPath);
    } else {
        _snwprintf(s.logPath, kPath, L"%s", exe);
        wchar_t* slash = wcsrchr(s.logPath, L'\\');
        if (slash)
            wcscpy(slash + 1, L"crash.log");
    }
    s.logPath[kPath - 1] = 0;
    // Dumps and archives go beside the log: the folder is its path up to and including the last
    // backslash. Without a backslash it is empty, and the files land in the current directory.
    Copy(s.folder, kPath, s.logPath);
    wchar_t* slash = wcsrchr(s.folder, L'\\');
    if (slash)
        slash[1] = 0;
    else
        s.folder[0] = 0;

    wchar_t dbghelp[MAX_PATH];
    const bool haveDumpWriter = SystemDumpWriterPath(dbghelp) && GetFileAttributesW(dbghelp) != INVALID_FILE_ATTRIBUTES;
    if (!g_private.IsBuilt())
        g_private.Build();
    if (!s.reporter) {
        s.go = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        s.done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        s.reporter = CreateThread(nullptr, 256 * 1024, ReporterThread, nullptr, 0, nullptr);
        if (!s.go || !s.done || !s.reporter)
            return FALSE;
    }
    // Hooked after the thread and both events exist, because CrashFilter relies on them.
    SetUnhandledExceptionFilter(CrashFilter);
    signal(SIGABRT, OnAbort);
    // FALSE here still leaves the reporter installed; it means that the system has no dbghelp.dll,
    // so reports come without a dump.
    return haveDumpWriter ? TRUE : FALSE;
}

const wchar_t* GetRptFile(void* pReport)
{
    // The pointer is compared before anything is read, so a foreign or null one just gives an
    // empty text. The path returned lies in static storage and is not to be freed.
    if (pReport != &g_state.report || g_state.report.magic != kReportMagic)
        return L"";
    return g_state.report.zipPath;
}

BOOL ModuleInstallCrashReport(HMODULE hModule)
{
    if (!hModule)
        return FALSE;
    AcquireSRWLockExclusive(&g_modulesLock);
    BOOL ok = FALSE;
    // Takes the first slot that is free or already holds this module; with all 64 taken by others
    // the call returns FALSE.
    for (HMODULE& m : g_state.modules)
        if (m == hModule || !m) {
            m = hModule;
            ok = TRUE;
            break;
        }
    ReleaseSRWLockExclusive(&g_modulesLock);
    return ok;
}

BOOL ModuleUnstallCrashReport(HMODULE hModule)
{
    if (!hModule)
        return FALSE;
    AcquireSRWLockExclusive(&g_modulesLock);
    BOOL ok = FALSE;
    // Goes on after a match, since a module can hold two slots: register A and B, withdraw A,
    // register B again, and B is in A's old slot as well.
    for (HMODULE& m : g_state.modules)
        if (m == hModule) {
            m = nullptr;
            ok = TRUE;
        }
    ReleaseSRWLockExclusive(&g_modulesLock);
    return ok;
}
