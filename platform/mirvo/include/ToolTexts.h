#pragma once
// The tool windows' texts by their STRING_ key, in the program's language.
#include <string>

#include "ITranslator.h"

// The key's text; the key itself when there is no translator or no such text.
inline std::wstring Tr(const wchar_t* pszKey)
{
    ITranslator* p = GetLanPtr();
    const wchar_t* psz = p && pszKey ? p->GetText(pszKey) : nullptr;
    return psz ? psz : (pszKey ? pszKey : L"");
}
