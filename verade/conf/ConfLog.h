// Log lines and text conversions of the conference module: its handlers write
// to the conference log, the stack start to the login log and missing bodies to
// the message-error log. Passwords never reach any of them.
#pragma once

#include <stddef.h>
#include <string>
#include "UIString.h"

void ConfLogF(const wchar_t* pszFormat, ...);
void ConfLoginLogF(const wchar_t* pszFormat, ...);
void ConfMsgErrorF(const wchar_t* pszFormat, ...);

// Texts of SDK fields, read within the field even without a terminator.
CUIString ConfFromUtf8(const char* p, size_t nField);
CUIString ConfFromAnsi(const char* p, size_t nField);
std::string ConfToUtf8(const CUIString& s);
// UTF-8 text of a field, for %hs in a line ("" for null).
std::string ConfField(const char* p, size_t nField);
// Copies UTF-8 into a fixed field: at most nField - 1 bytes, never a cut character.
void ConfPutUtf8(char* pField, size_t nField, const std::string& s);
