// Texts of the records the simulated platform reads and writes, and the
// events it raises.
#pragma once

#include <windows.h>
#include <cstring>
#include <string>
#include <vector>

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

// Into a fixed field as GBK (code page 936 whatever the machine runs), the
// way the platform sends the texts it calls local; cut before a character
// that would not fit whole. utf8 is the world file's text.
inline void SimPutGbk(char* dst, size_t n, const std::string& utf8)
{
    memset(dst, 0, n);
    if (n < 2 || utf8.empty())
        return;
    int nWide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (nWide <= 0)
        return;
    std::wstring wide(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], nWide);
    int nGbk = WideCharToMultiByte(936, 0, wide.c_str(), nWide, nullptr, 0, nullptr, nullptr);
    if (nGbk <= 0)
        return;
    std::string gbk(static_cast<size_t>(nGbk), '\0');
    WideCharToMultiByte(936, 0, wide.c_str(), nWide, &gbk[0], nGbk, nullptr, nullptr);
    size_t len = 0;
    while (len < gbk.size())
    {
        size_t step = static_cast<unsigned char>(gbk[len]) >= 0x81 ? 2 : 1;
        if (len + step > n - 1 || len + step > gbk.size())
            break;
        len += step;
    }
    memcpy(dst, gbk.data(), len);
}

// An event of the simulated platform, delivered later on the SDK's thread.
inline void SimRaise(u32 dwEvent, const void* p1, u32 n1, const void* p2 = nullptr, u32 n2 = 0)
{
    CSimCore::Instance().Events().Queue(dwEvent, p1, n1, p2, n2);
}

// A counted body: a 32-bit count, then that many records from items[first].
template <class T>
std::vector<u8> SimCountedBody(const std::vector<T>& items, size_t first, size_t count)
{
    std::vector<u8> body(4 + count * sizeof(T));
    u32 n = static_cast<u32>(count);
    memcpy(body.data(), &n, 4);
    if (count)
        memcpy(body.data() + 4, &items[first], count * sizeof(T));
    return body;
}

// A list answer in counted chunks of at most nPerEvent records, each behind
// the same head, so that no body passes the SDK's cap. An empty list raises
// one empty chunk when bEmptyChunk, else nothing.
template <class H, class T>
void SimRaiseChunks(u32 dwEvent, const H& head, const std::vector<T>& items, size_t nPerEvent, bool bEmptyChunk)
{
    if (items.empty() && !bEmptyChunk)
        return;
    size_t first = 0;
    do
    {
        size_t n = items.size() - first < nPerEvent ? items.size() - first : nPerEvent;
        std::vector<u8> body = SimCountedBody(items, first, n);
        SimRaise(dwEvent, &head, sizeof(head), body.data(), static_cast<u32>(body.size()));
        first += n;
    } while (first < items.size());
}
