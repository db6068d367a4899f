// The local time as the snapshot and recording names carry it: yyyymmddhhmmss.
#pragma once
#include <ctime>
#include <cwchar>
#include <string>

inline std::wstring LocalTimeStamp()
{
    wchar_t sz[32] = {};
    const time_t now = time(nullptr);
    struct tm tmNow = {};
    localtime_s(&tmNow, &now);
    wcsftime(sz, 32, L"%Y%m%d%H%M%S", &tmNow);
    return sz;
}
