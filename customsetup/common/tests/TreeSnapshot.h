#pragma once
// A file's bytes and a folder's whole tree, for tests that compare what a
// setup program left with what was there before.
#include <windows.h>

#include <map>
#include <string>

#include "CheckedZip.h"

namespace SetupTest
{
inline std::string ReadBytes(const std::wstring& path)
{
    std::string s;
    ReadWholeFile(path, s);
    return s;
}

// Every file below a folder with its bytes, by relative path.
inline void Snapshot(const std::wstring& dir, const std::wstring& rel, std::map<std::wstring, std::string>& out)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + rel + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            out[rel + name + L"\\"] = "<folder>";
            Snapshot(dir, rel + name + L"\\", out);
        }
        else
            out[rel + name] = ReadBytes(dir + rel + name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}
inline std::map<std::wstring, std::string> Snapshot(const std::wstring& dir)
{
    std::map<std::wstring, std::string> out;
    Snapshot(dir, L"", out);
    return out;
}
}  // namespace SetupTest
