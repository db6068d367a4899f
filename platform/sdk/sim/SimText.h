// Texts of the records the simulated platform reads and writes, and the
// events it raises.
#pragma once

#include <cstring>
#include <string>

#include "SimCore.h"

// A record's text, which may lack its terminator.
inline std::string SimText(const char* p, size_t n)
{
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    return std::string(p, len);
}

// Into a fixed field, cut and terminated.
inline void SimPut(char* dst, size_t n, const std::string& s)
{
    memset(dst, 0, n);
    memcpy(dst, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}

// An event of the simulated platform, delivered later on the SDK's thread.
inline void SimRaise(u32 dwEvent, const void* p1, u32 n1, const void* p2 = nullptr, u32 n2 = 0)
{
    CSimCore::Instance().Events().Queue(dwEvent, p1, n1, p2, n2);
}
