// Stands in for Velmora.exe in the launcher's tests: writes the command line
// it was started with to started.txt beside itself and ends.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring strPath = sz;
    strPath = strPath.substr(0, strPath.rfind(L'\\') + 1) + L"started.txt";
    const std::wstring strLine = GetCommandLineW();
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD cb = 0;
    WriteFile(h, strLine.data(), static_cast<DWORD>(strLine.size() * sizeof(wchar_t)), &cb, nullptr);
    CloseHandle(h);
    return 0;
}
