// Text helpers of the contact module: fixed record fields read within their
// size and written zero-padded, cut on a UTF-8 character boundary; UTF-8 and
// UTF-16 conversions; the contact log.
#pragma once

#include <stddef.h>
#include <string>
#include "UIString.h"

// The text of a field that may lack its terminator.
std::string FieldText(const char* pField, size_t nSize);
template <size_t N>
std::string FieldText(const char (&achField)[N])
{
    return FieldText(achField, N);
}

// Whether a field holds exactly the text, without copying it.
bool FieldEquals(const char* pField, size_t nSize, const std::string& strText);
template <size_t N>
bool FieldEquals(const char (&achField)[N], const std::string& strText)
{
    return FieldEquals(achField, N, strText);
}

// Zero-fills the field and copies the text, cut so that it stays terminated.
void PutField(char* pField, size_t nSize, const std::string& strText);
template <size_t N>
void PutField(char (&achField)[N], const std::string& strText)
{
    PutField(achField, N, strText);
}

inline std::string Text(const char* psz) { return psz ? std::string(psz) : std::string(); }

CUIString Utf8ToUi(const std::string& strText);
std::string UiToUtf8(const CUIString& strText, size_t nMaxBytes = 0);

// One line to the contact log; UTF-8 arguments go through %ls with Wide().
void ContactLogF(const wchar_t* pszFormat, ...);
std::wstring Wide(const std::string& strUtf8);
