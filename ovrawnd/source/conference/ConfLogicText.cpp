/*
 * Builds formatted wide texts for the two logs and for language texts, and cuts UTF-8 strings out
 * of fixed-width fields. The log writers and LangFormat pass their arguments to FormatV, which
 * limits a text to 2047 characters.
 */
#include "conference/ConfLogicText.h"

#include <cstdarg>
#include <cwchar>

#include "log/AppLog.h"
#include "popup/LangText.h"

namespace {
CUIString FormatV(const wchar_t* pszFormat, va_list args)
{
    wchar_t szText[2048];
    // The result is negative when the text does not fit, and a text of exactly 2047 characters
    // gets no terminator, so the next line always sets one.
    int n = _vsnwprintf(szText, 2047, pszFormat, args);
    szText[n < 0 ? 2047 : n] = 0;
    return szText;
}
}

#define CONF_LOG_WRITER(name, writer)              \
    void name(const wchar_t* pszFormat, ...)       \
    {                                              \
        va_list args;                              \
        va_start(args, pszFormat);                 \
        const CUIString s = FormatV(pszFormat, args); \
        va_end(args);                              \
        writer(s);                                 \
    }
CONF_LOG_WRITER(ConfLogF, WriteConfLog)
CONF_LOG_WRITER(ChatLogF, WriteChatLog)
#undef CONF_LOG_WRITER

CUIString LangFormat(const wchar_t* pszKey, ...)
{
    const wchar_t* pszFormat = LangText(pszKey);
    if (!pszFormat)
        return CUIString();
    va_list args;
    va_start(args, pszKey);
    const CUIString s = FormatV(pszFormat, args);
    va_end(args);
    return s;
}

std::string ConfUtf8Field(const char* pField, size_t nWidth)
{
    size_t n = 0;
    // The width is tested before the byte is read, so a full field without a terminator is not
    // overrun.
    while (n < nWidth && pField[n])
        ++n;
    return std::string(pField, n);
}
