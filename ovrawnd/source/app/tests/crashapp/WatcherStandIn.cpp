// Stands in for vlwatcher.exe beside the crashing program: appends its
// command line to "watcher_calls.txt" in its own folder and ends.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t szPath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring strRecord = szPath;
    strRecord = strRecord.substr(0, strRecord.rfind(L'\\') + 1) + L"watcher_calls.txt";
    HANDLE hFile = CreateFileW(strRecord.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    const std::wstring strLine = std::wstring(GetCommandLineW()) + L"\n";
    DWORD dwWritten = 0;
    WriteFile(hFile, strLine.c_str(), static_cast<DWORD>(strLine.size() * sizeof(wchar_t)), &dwWritten, nullptr);
    CloseHandle(hFile);
    return 0;
}
