// Texts the receivers build from language texts and from the middleware's records.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "UIString.h"

// Fills the "%s" places of the text in order, by replacement: a value is never read as a format, extra values are
// dropped and a place without a value is left empty.
CUIString FillPlaceholders(const CUIString& strText, const std::vector<CUIString>& vecValues);

// A text field of a record, read within its width even when it lacks its terminator: UTF-8, or the 8-bit times and
// ids taken as they are (the local code page).
CUIString Utf8Field(const void* pField, size_t nWidth);
CUIString AnsiField(const void* pField, size_t nWidth);

// The text as UTF-8 of at most nMaxBytes bytes, cut before a character that would not fit whole.
std::string Utf8Cut(const CUIString& strText, size_t nMaxBytes);
