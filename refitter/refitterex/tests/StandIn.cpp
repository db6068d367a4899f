// Stands in for a program the update chain starts (the update installer, the
// launcher): appends its own name and command line to "started.txt" in the
// folder above its own, then ends.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t sz[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring self = sz;
    std::wstring dir = self.substr(0, self.rfind(L'\\'));
    const std::wstring name = self.substr(dir.size() + 1);
    dir = dir.substr(0, dir.rfind(L'\\'));
    const std::wstring line = name + L"|" + GetCommandLineW() + L"\n";
    HANDLE h = CreateFileW((dir + L"\\started.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string utf8(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &utf8[0], n, nullptr, nullptr);
    DWORD cb = 0;
    WriteFile(h, utf8.data(), static_cast<DWORD>(utf8.size()), &cb, nullptr);
    CloseHandle(h);
    return 0;
}
