// Scratch folders of the benchmarks.
#pragma once
#include <windows.h>

#include <string>

#include "../tests/support/TestFolder.h"

// A new, empty folder below the temporary folder, named after the word and this
// process, with its closing backslash. Wine gives out process ids again, so a
// folder an earlier run left under the same name is emptied first: its records
// would be measured as this run's.
inline std::wstring FreshBenchFolder(const std::wstring& word)
{
    wchar_t sz[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, sz);
    const std::wstring dir = std::wstring(sz) + word + L"_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    VelmoraTest::RemoveFolderTree(dir);
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}
