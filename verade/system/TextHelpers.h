// Small text helpers the middleware modules share.
#pragma once

#include <vector>

#include "UIString.h"

// Pieces between occurrences of `separator`; always at least one piece.
std::vector<CUIString> SplitText(const CUIString& text, const CUIString& separator);

// Dotted versions: 0 when the number of parts differs, else 1 (first is
// older), 2 (equal) or 3 (first is newer). Numeric parts compare as numbers.
int CompareVersion(const CUIString& first, const CUIString& second);

// 1 when the text is a host name of two or more DNS labels (not an address).
int IsDomainName(const CUIString& text);
