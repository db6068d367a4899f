/*
 * Looks texts up through the translator that GetLanPtr returns, asked again on each call, and
 * falls back to the key or an empty string.
 */
#include "SnapText.h"

#include "ITranslator.h"

std::wstring SnapText(const wchar_t* pszKey)
{
    ITranslator* p = GetLanPtr();
    const wchar_t* psz = p && pszKey ? p->GetText(pszKey) : nullptr;
    // A null key gives an empty string.
    std::wstring str = psz ? psz : (pszKey ? pszKey : L"");
    // Language files may keep their line breaks escaped.
    for (size_t at = str.find(L"\\n"); at != std::wstring::npos; at = str.find(L"\\n", at + 1))
        str.replace(at, 2, L"\n");
    return str;
}

std::wstring SnapLanguage()
{
    ITranslator* p = GetLanPtr();
    const wchar_t* psz = p ? p->GetLanguage() : nullptr;
    return psz ? psz : L"";
}
