// The installed programs beside the benchmarks: bench\X.exe next to bin\.
#pragma once
#include <windows.h>

#include <string>

inline std::wstring BenchProgramPath(const wchar_t* pszName)
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring s = sz;
    s.resize(s.find_last_of(L'\\'));
    s.resize(s.find_last_of(L'\\') + 1);
    return s + L"bin\\" + pszName;
}
