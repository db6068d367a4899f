/*
 * Decodes fixed-width byte fields into wide strings, encodes wide text as UTF-8 of limited size,
 * and fills language texts by plain replacement. Both field readers share one bounded decoder and
 * differ only in the code page.
 */
#include "receiver/NoticeText.h"

#include <windows.h>

#include <cstring>

CUIString FillPlaceholders(const CUIString& strText, const std::vector<CUIString>& vecValues)
{
    CUIString strOut;
    size_t nValue = 0;
    int nFrom = 0;
    for (;;)
    {
        // The search runs over the source text only, so a "%s" inside an inserted value is copied
        // and not filled in the same call.
        const int nAt = strText.Find(L"%s", nFrom);
        if (nAt < 0)
        {
            strOut += strText.Mid(nFrom);
            return strOut;
        }
        strOut += strText.Mid(nFrom, nAt - nFrom);
        if (nValue < vecValues.size())
            strOut += vecValues[nValue];
        ++nValue;
        nFrom = nAt + 2;
    }
}

namespace {
CUIString FieldText(UINT uCodePage, const void* pField, size_t nWidth)
{
    if (!pField || !nWidth)
        return CUIString();
    const char* psz = static_cast<const char*>(pField);
    const void* pEnd = memchr(psz, 0, nWidth);
    const int nLen = static_cast<int>(pEnd ? static_cast<const char*>(pEnd) - psz : nWidth);
    if (nLen <= 0)
        return CUIString();
    // An explicit length leaves the terminator out of the count, so the buffer holds exactly nWide
    // characters.
    const int nWide = MultiByteToWideChar(uCodePage, 0, psz, nLen, nullptr, 0);
    if (nWide <= 0)
        return CUIString();
    std::wstring str(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(uCodePage, 0, psz, nLen, &str[0], nWide);
    return CUIString(str.c_str());
}
}  // namespace

CUIString Utf8Field(const void* pField, size_t nWidth) { return FieldText(CP_UTF8, pField, nWidth); }
CUIString AnsiField(const void* pField, size_t nWidth) { return FieldText(CP_ACP, pField, nWidth); }

std::string Utf8Cut(const CUIString& strText, size_t nMaxBytes)
{
    const wchar_t* psz = strText;
    const int nLen = strText.GetLength();
    std::string str;
    if (nLen > 0)
    {
        const int nBytes = WideCharToMultiByte(CP_UTF8, 0, psz, nLen, nullptr, 0, nullptr, nullptr);
        if (nBytes > 0)
        {
            str.resize(static_cast<size_t>(nBytes));
            WideCharToMultiByte(CP_UTF8, 0, psz, nLen, &str[0], nBytes, nullptr, nullptr);
        }
    }
    if (str.size() <= nMaxBytes)
        return str;
    // str[nCut] is the first byte left out. With two three-byte characters and a limit of 4, byte
    // 4 is a continuation byte, so the cut moves back to 3 and one whole character stays.
    size_t nCut = nMaxBytes;
    // Back off over continuation bytes to the start of the character that does not fit.
    while (nCut > 0 && (static_cast<unsigned char>(str[nCut]) & 0xC0) == 0x80)
        --nCut;
    str.resize(nCut);
    return str;
}
