// Velmora.exe for the watchdog's dump order: asks the vlwatcher.exe beside it
// for a full dump of itself, with exception information of its own, and ends
// with the watchdog's exit code. A program of its own, linked with the least
// a Windows program needs: the dump holds every page of the process, and
// Wine copies it out a kilobyte at a time (the test programs' 100 MB took
// half a minute).
#include <windows.h>

#include <cwchar>

int wmain()
{
    static EXCEPTION_RECORD s_record = {};
    s_record.ExceptionCode = 0xE0000001;
    static CONTEXT s_context = {};
    RtlCaptureContext(&s_context);
    static EXCEPTION_POINTERS s_pointers = {&s_record, &s_context};
    wchar_t szWatcher[MAX_PATH + 32] = {};
    GetModuleFileNameW(nullptr, szWatcher, MAX_PATH);
    wchar_t* pszSlash = wcsrchr(szWatcher, L'\\');
    wcscpy(pszSlash ? pszSlash + 1 : szWatcher, L"vlwatcher.exe");
    wchar_t szCmd[MAX_PATH + 160];
    _snwprintf(szCmd, MAX_PATH + 160, L"\"%ls\" -outprocessdump -p %u -t %u -e %p", szWatcher,
               static_cast<unsigned>(GetCurrentProcessId()), static_cast<unsigned>(GetCurrentThreadId()),
               static_cast<void*>(&s_pointers));
    szCmd[MAX_PATH + 159] = 0;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    DWORD dwCode = 98;
    if (CreateProcessW(szWatcher, szCmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        WaitForSingleObject(pi.hProcess, 240000);
        GetExitCodeProcess(pi.hProcess, &dwCode);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    return static_cast<int>(dwCode);
}
