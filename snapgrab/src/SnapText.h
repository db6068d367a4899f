#pragma once
// The capture's texts, from the language component the host has set up.
#include <string>

// The key's text in the current language; the key itself without a translator.
std::wstring SnapText(const wchar_t* pszKey);
// The current language's name, empty without a translator.
std::wstring SnapLanguage();
