#pragma once
// Scratch folders of the test programs: each test leaves nothing behind.
#include <windows.h>

#include <string>

namespace VelmoraTest
{
// Removes a folder, named with its closing backslash, and all it holds, also
// the files a test made read-only.
inline void RemoveFolderTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolderTree(dir + name + L"\\");
            else
            {
                SetFileAttributesW((dir + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((dir + name).c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// A new scratch folder below the temporary folder, named after the word and
// this process, with its closing backslash.
inline std::wstring MakeScratchFolder(const std::wstring& word)
{
    wchar_t sz[MAX_PATH];
    GetTempPathW(MAX_PATH, sz);
    const std::wstring dir = std::wstring(sz) + word + L"_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// A file holding exactly these bytes.
inline void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD cb = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &cb, nullptr);
    CloseHandle(h);
}
}  // namespace VelmoraTest
