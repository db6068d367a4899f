/*
 * Formats wide log lines and converts text between UTF-8, the ANSI code page and wide strings for
 * the conference module. The three variadic log functions hand their argument lists to one bounded
 * formatter, which passes the finished line to the writer chosen by the caller. Both conversions
 * to CUIString share one code-page routine that measures first and converts second. No state is
 * kept between calls.
 */
#include "conf/ConfLog.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <vector>
#include "log/LogWriter.h"

namespace
{
void Write(void (*pfnWrite)(const wchar_t*), const wchar_t* pszFormat, va_list args)
{
    wchar_t szLine[1024];
    _vsnwprintf(szLine, 1023, pszFormat, args);
    // _vsnwprintf writes no terminator once the text reaches the limit, so the last element is set
    // by hand; longer lines are cut at 1023 characters.
    szLine[1023] = L'\0';
    pfnWrite(szLine);
}

CUIString FromCodePage(UINT uCodePage, const char* p, size_t nField)
{
    if (!p || !nField)
        return CUIString();
    int n = static_cast<int>(strnlen(p, nField));
    if (n == 0)
        return CUIString();
    // The length is passed explicitly, so w counts no terminator; the extra element in buf
    // supplies it.
    int w = MultiByteToWideChar(uCodePage, 0, p, n, nullptr, 0);
    if (w <= 0)
        return CUIString();
    std::vector<wchar_t> buf(static_cast<size_t>(w) + 1);
    MultiByteToWideChar(uCodePage, 0, p, n, buf.data(), w);
    return CUIString(buf.data(), w);
}
}

void ConfLogF(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(&WriteConfLog, pszFormat, args);
    va_end(args);
}

void ConfLoginLogF(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(&WriteLoginLog, pszFormat, args);
    va_end(args);
}

void ConfMsgErrorF(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(&WriteMsgErrorLog, pszFormat, args);
    va_end(args);
}

CUIString ConfFromUtf8(const char* p, size_t nField)
{
    return FromCodePage(CP_UTF8, p, nField);
}

CUIString ConfFromAnsi(const char* p, size_t nField)
{
    return FromCodePage(CP_ACP, p, nField);
}

std::string ConfToUtf8(const CUIString& s)
{
    const wchar_t* w = s;
    int n = WideCharToMultiByte(CP_UTF8, 0, w, s.GetLength(), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, s.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

std::string ConfField(const char* p, size_t nField)
{
    return p ? std::string(p, strnlen(p, nField)) : std::string();
}

void ConfPutUtf8(char* pField, size_t nField, const std::string& s)
{
    if (!pField || !nField)
        return;
    // Example: nField 4 and "ab" plus a three-byte character give n = 3; s[3] is a continuation
    // byte, so n drops to 2, where the lead byte stops the loop, and only "ab" is copied.
    size_t n = s.size() < nField - 1 ? s.size() : nField - 1;
    // Back off to the start of a character so that no sequence is cut.
    while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    // Clearing the whole field also supplies the terminator, since n is at most nField - 1.
    memset(pField, 0, nField);
    memcpy(pField, s.data(), n);
}
