/*
 * Moves text between wide strings and the fixed-width UTF-8 fields of message records. A read
 * copies a field's bytes up to its terminator or full width, then converts them. A write converts
 * first, trims by bytes and copies last. The font copy uses that write path for the face name.
 */
#include "chatdlg/ChatMsgFields.h"

#include <windows.h>

#include <string.h>

const wchar_t* const CHAT_ALL_MEMBERS_MARK = L"00000000-0000-0000-0000-000000000000@";

std::string FieldUtf8(const char* pField, size_t nWidth)
{
    return pField ? std::string(pField, strnlen(pField, nWidth)) : std::string();
}

std::string ToUtf8(const std::wstring& s)
{
    // The conversion call fails on a length of zero, so empty text returns early.
    if (s.empty())
        return std::string();
    // The first call measures. The explicit length leaves the terminator out of n.
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n);
    return out;
}

std::wstring FieldText(const char* pField, size_t nWidth)
{
    return FromUtf8(FieldUtf8(pField, nWidth));
}

void PutUtf8Field(char* pField, size_t nWidth, const std::wstring& strText)
{
    if (!pField || nWidth == 0)
        return;
    memset(pField, 0, nWidth);
    std::string s = ToUtf8(strText);
    if (s.size() > nWidth - 1)
    {
        // For "abé" in 4 bytes, n starts at 3 on the second byte of "é", steps back to 2, and "ab"
        // remains.
        size_t n = nWidth - 1;
        // Back up over continuation bytes to the start of the cut character.
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
        s.resize(n);
    }
    memcpy(pField, s.data(), s.size());
}

void ChatFontToMessage(const LOGFONTW& lf, TImChatFont& f)
{
    f.lfHeight = lf.lfHeight;
    f.lfWidth = lf.lfWidth;
    f.lfEscapement = lf.lfEscapement;
    f.lfOrientation = lf.lfOrientation;
    f.lfWeight = lf.lfWeight;
    f.lfItalic = lf.lfItalic;
    f.lfUnderline = lf.lfUnderline;
    f.lfStrikeOut = lf.lfStrikeOut;
    f.lfCharSet = lf.lfCharSet;
    f.lfOutPrecision = lf.lfOutPrecision;
    f.lfClipPrecision = lf.lfClipPrecision;
    f.lfQuality = lf.lfQuality;
    f.lfPitchAndFamily = lf.lfPitchAndFamily;
    PutUtf8Field(f.achFaceName, lf.lfFaceName);
}
