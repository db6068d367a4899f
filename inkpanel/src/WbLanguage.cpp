/*
 * Finds the translator in lexora.dll and gives the library its texts through it. WbTranslator does
 * the lookup once, and WbSelectLanguage and WbText both go through it. Without a translator,
 * selecting a language does nothing and WbText falls back to the key. WbFillText works on the
 * finished text and needs no translator.
 */
#include "WbLanguage.h"

#include <windows.h>
#include "ITranslator.h"

namespace
{
std::wstring HostFolder()
{
    wchar_t sz[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, sz, MAX_PATH);
    // A return of MAX_PATH means the path was cut short; it is then treated as empty, which makes
    // the folder empty too.
    std::wstring path(sz, n < MAX_PATH ? n : 0);
    const size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}
}  // namespace

ITranslator* WbTranslator()
{
    static ITranslator* s_pTranslator = nullptr;
    static bool s_bLooked = false;
    if (s_bLooked)
        return s_pTranslator;
    // Set before the lookup, so a failure is remembered as well: a lexora.dll loaded later is not
    // picked up.
    s_bLooked = true;
    HMODULE hLexora = GetModuleHandleW(L"lexora.dll");
    // Only from the host program's own folder, never from the search path.
    if (!hLexora && !HostFolder().empty())
        hLexora = LoadLibraryExW((HostFolder() + L"lexora.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    typedef ITranslator* (*PFN_GetLanPtr)();
    PFN_GetLanPtr pfn =
        hLexora ? reinterpret_cast<PFN_GetLanPtr>(reinterpret_cast<void*>(GetProcAddress(hLexora, MAKEINTRESOURCEA(1))))
                : nullptr;
    s_pTranslator = pfn ? pfn() : nullptr;
    return s_pTranslator;
}

const wchar_t* WbLanguageName(int nLanType)
{
    return nLanType == 2 ? L"japanese" : nLanType == 1 ? L"english" : L"chinese";
}

std::wstring WbLanguageFolder() { return HostFolder() + L"i18n\\"; }

void WbSelectLanguage(const std::wstring& strFolder, int nLanType)
{
    ITranslator* p = WbTranslator();
    if (!p)
        return;
    p->Init(strFolder.c_str(), L"chinese");
    p->SetLanguage(WbLanguageName(nLanType));
}

std::wstring WbText(const wchar_t* pszKey)
{
    ITranslator* p = WbTranslator();
    const wchar_t* psz = p && pszKey ? p->GetText(pszKey) : nullptr;
    return psz ? std::wstring(psz) : std::wstring(pszKey ? pszKey : L"");
}

std::wstring WbFillText(const std::wstring& strText, const std::vector<std::wstring>& vecValues)
{
    std::wstring strOut;
    size_t nNext = 0;
    for (size_t i = 0; i < strText.size(); ++i)
    {
        if (strText[i] != L'%' || i + 1 >= strText.size())
        {
            strOut += strText[i];
            continue;
        }
        const wchar_t c = strText[i + 1];
        if (c == L'%')
        {
            strOut += L'%';
            ++i;
            continue;
        }
        size_t nSpec = 0;
        if (c == L's' || c == L'd' || c == L'u')
            nSpec = 2;
        else if (c == L'l' && i + 2 < strText.size() && strText[i + 2] == L's')
            nSpec = 3;
        // An unknown specifier keeps its percent sign, and the characters after it are copied as
        // plain text: "%5d" comes out as "%5d".
        if (!nSpec)
        {
            strOut += L'%';
            continue;
        }
        if (nNext < vecValues.size())
            strOut += vecValues[nNext];
        // Counts even when the values have run out, so a placeholder without a value disappears:
        // "%s-%s" with the one value "a" gives "a-".
        ++nNext;
        // The loop adds the last step itself: for "%ls", i moves by 2 here and by 1 there.
        i += nSpec - 1;
    }
    return strOut;
}
