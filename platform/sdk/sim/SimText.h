// Texts of the records the simulated platform reads and writes.
#pragma once

#include <cstring>
#include <string>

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
