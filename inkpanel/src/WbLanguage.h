// The library's texts come from the language component's translator, reached
// at run time by its first export as the UI library reaches it; the host sets
// the language, or SetLanType does for hosts that do not.
#pragma once

#include <string>
#include <vector>

class ITranslator;

// The process's translator, null when lexora.dll is neither loaded nor beside the host program.
ITranslator* WbTranslator();
// "japanese" for 2, "english" for 1, "chinese" for any other value.
const wchar_t* WbLanguageName(int nLanType);
// The host program's folder with its separator, then "i18n\".
std::wstring WbLanguageFolder();
// Loads the folder's language files ("chinese" by default) and makes the type's language current.
void WbSelectLanguage(const std::wstring& strFolder, int nLanType);
// The key's text in the current language; the key itself without a translator.
std::wstring WbText(const wchar_t* pszKey);
// A language text with its placeholders (%s, %d, %u, %ls) replaced by the values
// in order, "%%" by "%"; the text is never used as a format, so a value or a
// translation with a stray % changes nothing else.
std::wstring WbFillText(const std::wstring& strText, const std::vector<std::wstring>& vecValues);
