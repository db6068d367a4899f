/*
 * Loads libraries by full path from the system folder or from the owner module's folder, and
 * serves delay loading with both. LateLoadNotify tries LoadSystemLibrary first and goes on to
 * LoadLibraryBeside only when the last error is ERROR_MOD_NOT_FOUND, so the error codes set here
 * steer the search. If no library is loaded, the user gets a message and the process ends.
 */
#include "LateLoad.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::wstring FolderOf(HMODULE hOwner)
{
    wchar_t szPath[MAX_PATH] = {};
    // A result of MAX_PATH means the path was cut, so it is treated as a failure rather than
    // giving a wrong folder.
    const DWORD n = GetModuleFileNameW(hOwner, szPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    std::wstring strFolder(szPath, n);
    const size_t nSlash = strFolder.find_last_of(L"\\/");
    return nSlash == std::wstring::npos ? std::wstring() : strFolder.substr(0, nSlash + 1);
}

// Refusing separators and colons keeps the joined path inside the chosen folder.
bool IsBareName(const char* pszDll)
{
    return pszDll && *pszDll && !strpbrk(pszDll, "\\/:") && strcmp(pszDll, ".") != 0 && strcmp(pszDll, "..") != 0;
}

[[noreturn]] void EndForMissingLibrary(const std::wstring& strPath, DWORD dwError)
{
    wchar_t szText[MAX_PATH + 160];
    _snwprintf(szText, MAX_PATH + 159,
               L"%ls could not be loaded (error %lu).\nThe program ends; please install it again.",
               strPath.c_str(), dwError);
    // _snwprintf writes no terminator when the text fills the limit.
    szText[MAX_PATH + 159] = L'\0';
    OutputDebugStringW(szText);
    MessageBoxW(nullptr, szText, L"Velmora", MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
    TerminateProcess(GetCurrentProcess(), ERROR_MOD_NOT_FOUND);
    // Keeps the [[noreturn]] promise, as TerminateProcess is declared as a function that returns.
    for (;;)
        Sleep(INFINITE);
}
}

HMODULE LoadLibraryBeside(HMODULE hOwner, const char* pszDll)
{
    if (!IsBareName(pszDll))
    {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    const std::wstring strFolder = FolderOf(hOwner);
    if (strFolder.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    // Import names are plain ASCII.
    std::wstring strPath = strFolder;
    for (const char* p = pszDll; *p; ++p)
        strPath += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    // The library's own imports are looked for beside it first, as at start.
    return LoadLibraryExW(strPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadSystemLibrary(const char* pszDll)
{
    if (!IsBareName(pszDll))
    {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    wchar_t szFolder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(szFolder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    std::wstring strPath(szFolder, n);
    strPath += L'\\';
    for (const char* p = pszDll; *p; ++p)
        strPath += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    // Checked up front so that an absent file gives ERROR_MOD_NOT_FOUND, the code that sends
    // LateLoadNotify to the owner's folder.
    if (GetFileAttributesW(strPath.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return LoadLibraryExW(strPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

FARPROC LateLoadNotify(unsigned dliNotify, PDelayLoadInfo pdli, HMODULE hOwner)
{
    // Null leaves every other notification to the delay-load helper's normal handling; a module
    // handle returned below replaces its own LoadLibrary call.
    if (dliNotify != dliNotePreLoadLibrary || !pdli)
        return nullptr;
    // A system library comes from the system folder, the program's own ones
    // from beside it.
    HMODULE hLib = LoadSystemLibrary(pdli->szDll);
    std::wstring strFolder;
    if (!hLib && GetLastError() == ERROR_MOD_NOT_FOUND)
    {
        hLib = LoadLibraryBeside(hOwner, pdli->szDll);
        strFolder = FolderOf(hOwner);
    }
    if (hLib)
        return reinterpret_cast<FARPROC>(hLib);
    const DWORD dwError = GetLastError();
    std::wstring strName;
    for (const char* p = pdli->szDll ? pdli->szDll : ""; *p; ++p)
        strName += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    // strFolder is empty if the owner's folder was not tried, and the message then shows the bare
    // name.
    EndForMissingLibrary(strFolder + strName, dwError);
}
