/*
 * Looks up translated texts, with the key itself as fallback, and fills their placeholders by
 * plain copying.
 */
#include "WatchText.h"

#include "ITranslator.h"

std::wstring WatchText(const wchar_t* pszKey)
{
    ITranslator* pLang = GetLanPtr();
    return pLang ? pLang->GetText(pszKey) : pszKey;
}

std::wstring FillText(const std::wstring& strText, const std::vector<std::wstring>& args)
{
    std::wstring str;
    size_t nArg = 0;
    for (size_t i = 0; i < strText.size(); ++i)
    {
        // With the one argument "A", "%s of %s" becomes "A of %s".
        if (strText[i] == L'%' && i + 1 < strText.size() && strText[i + 1] == L's' && nArg < args.size())
        {
            str += args[nArg++];
            ++i;
            continue;
        }
        str.push_back(strText[i]);
    }
    return str;
}
