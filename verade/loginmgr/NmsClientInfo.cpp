/*
 * Gathers the machine's description into one fixed-size record, converting the wide-character
 * system texts to UTF-8 fields on the way. Each text goes through the same bounded copy, which
 * shortens it until it fits, and the numbers are stored beside it as 32-bit values.
 */
#include "loginmgr/NmsClientInfo.h"

#include <windows.h>
#include <cstring>

#include "system/SystemInfo.h"

void PutUtf8Field(char* dst, size_t n, const wchar_t* src)
{
    if (!dst || !n)
        return;
    // Zeroing the whole field first supplies the terminator, since the conversion below is given
    // an explicit length and writes none.
    memset(dst, 0, n);
    if (!src || !*src)
        return;
    int len = static_cast<int>(wcslen(src));
    while (len > 0)
    {
        int cb = WideCharToMultiByte(CP_UTF8, 0, src, len, nullptr, 0, nullptr, nullptr);
        // Strictly less than n keeps one byte for the terminator. With n = 4, "ab€" needs 5 bytes
        // and is refused; one character shorter it needs 2 and is written as "ab".
        if (cb > 0 && static_cast<size_t>(cb) < n)
        {
            WideCharToMultiByte(CP_UTF8, 0, src, len, dst, cb, nullptr, nullptr);
            return;
        }
        --len;
        // src[len] is the unit just dropped. If it was the low half of a surrogate pair, its high
        // half goes too, so no half character is converted.
        if (len > 0 && IS_LOW_SURROGATE(src[len]))
            --len;
    }
}

TZqvNmsClientHwInfo BuildNmsClientHwInfo()
{
    TZqvNmsClientHwInfo info;
    memset(&info, 0, sizeof(info));
    CUIString strOs = GetOSFullName();
    PutUtf8Field(info.achOsName, sizeof(info.achOsName), strOs);
    CUIString strCpu;
    GetCpuName(strCpu);
    PutUtf8Field(info.achCpuName, sizeof(info.achCpuName), strCpu);
    info.dwCpuMHz = GetCpuMHz();
    unsigned long long qwMemMB = GetTotalPhysMemMB();
    // Clamped rather than cast directly, because a plain cast would wrap a larger value to a small
    // one.
    info.dwMemoryMB = qwMemMB > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(qwMemMB);
    info.dwCpuCount = static_cast<u32>(GetProcessorCount());
    return info;
}
