/*
 * Converts between UTF-16 and UTF-8, GBK or the machine's ANSI code page in buffers supplied by
 * the caller. The exported functions only choose the code page; WideToMulti, MultiToWide and
 * MultiSize do the work. Text that does not fit is cut at a whole character, and the copy
 * functions return the length without the NUL.
 */
#include "StrConv.h"

#include <windows.h>
#include <string.h>
#include <string>

namespace {

// Length of a source bounded by srcLen (-1: up to the NUL).
int BoundedLen(const char* src, int srcLen)
{
    if (srcLen < 0)
        return static_cast<int>(strlen(src));
    const void* nul = memchr(src, 0, static_cast<size_t>(srcLen));
    return nul ? static_cast<int>(static_cast<const char*>(nul) - src) : srcLen;
}

// A lead byte at the very end has lost its second half: leave it out rather
// than let it decode to a stray character.
int WithoutDanglingLead(UINT cp, const char* src, int len)
{
    if (cp == CP_UTF8)
        return len;
    int i = 0;
    // The walk has to begin at the start, since a trail byte can have the value of a lead byte.
    // For C3 FB C3 in GBK, i goes 2, 4 and passes the length 3, so 2 bytes are kept.
    while (i < len)
        i += IsDBCSLeadByteEx(cp, static_cast<BYTE>(src[i])) ? 2 : 1;
    return i > len ? len - 1 : len;
}

int WideToMulti(UINT cp, const wchar_t* src, char* dst, int dstBytes)
{
    if (!dst || dstBytes <= 0)
        return 0;
    dst[0] = 0;
    if (!src || !*src)
        return 0;
    const int len = static_cast<int>(wcslen(src));
    const int room = dstBytes - 1;
    // len leaves out the NUL, so the API writes none; room keeps a byte for the one added below.
    int n = room > 0 ? WideCharToMultiByte(cp, 0, src, len, dst, room, nullptr, nullptr) : 0;
    if (n <= 0) {
        // Too long for the buffer: keep the longest prefix of whole characters.
        int used = 0, take = 0;
        char tmp[8];
        while (take < len) {
            // A surrogate pair is measured as one step so that it is never split. With UTF-8 and
            // room 2, an "a" followed by a three-byte character stops after the "a".
            int step = (IS_HIGH_SURROGATE(src[take]) && take + 1 < len && IS_LOW_SURROGATE(src[take + 1])) ? 2 : 1;
            int bytes = WideCharToMultiByte(cp, 0, src + take, step, tmp, sizeof tmp, nullptr, nullptr);
            if (bytes <= 0 || used + bytes > room)
                break;
            used += bytes;
            take += step;
        }
        n = take > 0 ? WideCharToMultiByte(cp, 0, src, take, dst, room, nullptr, nullptr) : 0;
        if (n < 0)
            n = 0;
    }
    dst[n] = 0;
    return n;
}

int MultiToWide(UINT cp, const char* src, int srcBytes, wchar_t* dst, int dstChars)
{
    if (!dst || dstChars <= 0)
        return 0;
    dst[0] = 0;
    if (!src)
        return 0;
    const int len = WithoutDanglingLead(cp, src, BoundedLen(src, srcBytes));
    if (len == 0)
        return 0;
    const int need = MultiByteToWideChar(cp, 0, src, len, nullptr, 0);
    if (need <= 0)
        return 0;
    // Everything is converted first and cut afterwards, because the API fails on a short buffer.
    std::wstring wide(static_cast<size_t>(need), L'\0');
    MultiByteToWideChar(cp, 0, src, len, &wide[0], need);
    int n = need < dstChars - 1 ? need : dstChars - 1;
    // The cut must not leave half a pair: "a" plus an emoji needs 3 units, and with dstChars 3 n
    // drops from 2 to 1.
    if (n > 0 && n < need && IS_HIGH_SURROGATE(wide[n - 1]))
        --n;
    wmemcpy(dst, wide.data(), static_cast<size_t>(n));
    dst[n] = 0;
    return n;
}

int MultiSize(UINT cp, const wchar_t* src)
{
    if (!src)
        return 0;
    // The length -1 includes the NUL, so the result can serve directly as a buffer size; an empty
    // text gives 1.
    return WideCharToMultiByte(cp, 0, src, -1, nullptr, 0, nullptr, nullptr);
}

}  // namespace

int CopyTCharToUtf8(const wchar_t* src, char* dst, int dstBytes)
{
    return WideToMulti(CP_UTF8, src, dst, dstBytes);
}

int CopyUtf8ToTChar(const char* src, wchar_t* dst, int dstChars, int srcBytes)
{
    return MultiToWide(CP_UTF8, src, srcBytes, dst, dstChars);
}

int CopyTCharToGbk(const wchar_t* src, char* dst, int dstBytes)
{
    return WideToMulti(CP_GBK, src, dst, dstBytes);
}

int CopyGbkToTChar(const char* src, wchar_t* dst, int dstChars, int srcBytes)
{
    return MultiToWide(CP_GBK, src, srcBytes, dst, dstChars);
}

int CopyTCharToChar(const wchar_t* src, char* dst, int dstBytes)
{
    // The result depends on the machine's settings, and characters missing from its code page are
    // replaced.
    return WideToMulti(CP_ACP, src, dst, dstBytes);
}

int CopyCharToTChar(const char* src, wchar_t* dst, int dstChars, int srcBytes)
{
    return MultiToWide(CP_ACP, src, srcBytes, dst, dstChars);
}

int GetUtf8Size(const wchar_t* src)
{
    return MultiSize(CP_UTF8, src);
}

int GetGbkSize(const wchar_t* src)
{
    return MultiSize(CP_GBK, src);
}

int GetCharSize(const wchar_t* src)
{
    return MultiSize(CP_ACP, src);
}
