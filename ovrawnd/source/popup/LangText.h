// Texts of the language component by their STRING_ key.
#pragma once

#include "ITranslator.h"
#include "StdString.h"

// The key's text; the key itself when there is no translator or no text.
inline const wchar_t* LangText(const wchar_t* pszKey)
{
    ITranslator* pTranslator = GetLanPtr();
    return pTranslator && pszKey ? pTranslator->GetText(pszKey) : (pszKey ? pszKey : L"");
}

// The key's text, empty when the current language has none for it.
inline LumoraCore::CStdString LangTextOrEmpty(const wchar_t* pszKey)
{
    const wchar_t* pszText = LangText(pszKey);
    if (!pszKey || wcscmp(pszText, pszKey) == 0)
        return LumoraCore::CStdString();
    return LumoraCore::CStdString(pszText);
}
