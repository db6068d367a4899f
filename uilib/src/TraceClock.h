// The traces' time of an event: seconds since 1970 from the system clock.
// time() asks for the time zone on every call, which under Wine reads the
// zone file each time; the traces are written for every notification and
// every control destroyed.
#pragma once
#include <windows.h>

namespace LumoraCore {

inline __int64 TraceSecondsNow() {
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    const unsigned __int64 kEpoch1970 = 116444736000000000ULL;
    return static_cast<__int64>((u.QuadPart - kEpoch1970) / 10000000ULL);
}

}  // namespace LumoraCore
