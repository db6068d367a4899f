// Installs the crash reporter the way the programs do, then crashes as the
// first argument says: av, thread, abort, or none. The second argument is
// the folder for the crash log; the crash callback copies the report there
// as Crash.zip and ends the process with code 77.
#include <windows.h>
#include <shellapi.h>
#include <stdlib.h>
#include <string>

#include "Kestrun.h"
#include "UserOnlyFileSecurity.h"

namespace {

std::wstring g_dir;
CUserOnlyFileSecurity g_security;
// Read through volatile pointers, so the compiler cannot see the faults coming.
int* volatile g_null = nullptr;
int* volatile g_low = reinterpret_cast<int*>(16);

int CALLBACK Prepare(void*)
{
    HANDLE h = CreateFileW((g_dir + L"\\prepared").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
    return 1;
}

int CALLBACK Crash(void* report)
{
    g_security.Copy(GetRptFile(report), (g_dir + L"\\Crash.zip").c_str());
    TerminateProcess(GetCurrentProcess(), 77);
    return 1;
}

DWORD WINAPI CrashingThread(void*)
{
    *g_null = 1;
    return 0;
}

}  // namespace

// Longer than the log keeps: it is cut, not dropped.
const char kTag[] = "unit test, a tag far longer than the crash log keeps for it: "
                    "0123456789012345678901234567890123456789012345678901234567890123456789";

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3)
        return 2;
    std::wstring mode = argv[1];
    g_dir = argv[2];
    std::wstring log = g_dir + L"\\crash.log";
    g_security.Build();
    if (!InstallAllThreads(Prepare, Crash, 0, "", kTag, "1.2.3", log.c_str(), 0))
        return 3;
    if (mode == L"av") {
        *g_low = 1;
    } else if (mode == L"thread") {
        HANDLE t = CreateThread(nullptr, 0, CrashingThread, nullptr, 0, nullptr);
        WaitForSingleObject(t, INFINITE);
    } else if (mode == L"abort") {
        abort();
    }
    return 0;
}
