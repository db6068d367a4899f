#pragma once
// The data-folder helper each helper program carries, as the main program
// applies it: Public Documents\Velmora\ on NT 6 and later, else the
// program's own folder. Header-only, so that a program that links no
// deliverable still meets the others in the same folder.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace HelperPaths
{

inline bool IsNt6OrLater()
{
    OSVERSIONINFOW version = {sizeof version};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL bHave = GetVersionExW(&version);
#pragma GCC diagnostic pop
    return bHave && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 6;
}

// A shell special folder without a closing backslash; empty when unknown.
inline std::wstring ShellFolder(int csidl, bool bCreate = false)
{
    wchar_t sz[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, sz, csidl, bCreate ? TRUE : FALSE))
        return std::wstring();
    return sz;
}

// The folder of the running program, with its closing backslash.
inline std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring str(sz, n < MAX_PATH ? n : MAX_PATH);
    const size_t slash = str.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : str.substr(0, slash + 1);
}

// The machine-wide data folder with its closing backslash; empty when it
// cannot be determined.
inline std::wstring DataDir()
{
    if (IsNt6OrLater())
    {
        const std::wstring str = ShellFolder(CSIDL_COMMON_DOCUMENTS);
        return str.empty() ? str : str + L"\\Velmora\\";
    }
    return ProgramFolder();
}

}  // namespace HelperPaths
