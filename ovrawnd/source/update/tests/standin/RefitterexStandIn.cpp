// The update unpacker's stand-in for the update tests: it writes the command
// line it was started with to the file VELMORA_REFITTEREX_RECORD names, and
// ends. The real unpacker belongs to the update chain.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t szRecord[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(L"VELMORA_REFITTEREX_RECORD", szRecord, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 2;
    const wchar_t* pszLine = GetCommandLineW();
    HANDLE h = CreateFileW(szRecord, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 3;
    DWORD cb = static_cast<DWORD>(lstrlenW(pszLine) * sizeof(wchar_t)), written = 0;
    BOOL ok = WriteFile(h, pszLine, cb, &written, nullptr) && written == cb;
    CloseHandle(h);
    return ok ? 0 : 4;
}
