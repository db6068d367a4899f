// Pinyin tables of the organisation tests' own, written where the matcher loads them.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "organization/PinyinMatcher.h"

namespace {

inline std::wstring TempPath(const wchar_t* name)
{
    wchar_t dir[MAX_PATH] = {0};
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

inline std::string Utf16File(const std::wstring& text, bool bMark = true)
{
    std::string out = bMark ? std::string("\xFF\xFE", 2) : std::string();
    for (wchar_t c : text)
    {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// 张 z, 三 s, 长 c and z, 行 h and x.
const std::wstring kSmallTable = L"c \x957F\r\nh \x884C\ns \x4E09\r\nx \x884C\rz \x5F20 \x957F\r\n";

// The matcher's table from the text of a table file; false when it does not load.
inline bool LoadTestTable(CPinyinMatcher* pMatcher, const std::wstring& text)
{
    const std::wstring path = TempPath(L"velmora_pinyin_test.txt");
    WriteBytes(path, Utf16File(text));
    pMatcher->ClearTable();
    const bool bLoaded = pMatcher->LoadPlainTable(path.c_str());
    DeleteFileW(path.c_str());
    return bLoaded;
}

}  // namespace
