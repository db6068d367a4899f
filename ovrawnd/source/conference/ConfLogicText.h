// Formatted lines of the conference and chat logs, and language texts with arguments.
#pragma once

#include "UIString.h"

void ConfLogF(const wchar_t* pszFormat, ...);
void ChatLogF(const wchar_t* pszFormat, ...);
// The language text of the key with its printf arguments filled in (wide texts).
CUIString LangFormat(const wchar_t* pszKey, ...);

#include <string>
// A fixed UTF-8 field's text up to its terminator or its end.
std::string ConfUtf8Field(const char* pField, size_t nWidth);
