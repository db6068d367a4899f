/*
 * Stateless helpers between the host's raw input and the main window. The command line yields the
 * host's handle, the copied records yield server, user and password, and these are encoded into
 * one login address, which the log may see only without its query.
 */
#include "ConfdeskText.h"

#include <wchar.h>

#include "ITranslator.h"

std::wstring ConfdeskFormEncode(const std::wstring& strText)
{
    std::string utf8;
    // With -1 the size includes the closing zero, so an empty text gives 1 and is skipped like a
    // failure, which gives 0. The buffer takes the zero too and is cut by one afterwards.
    const int n = WideCharToMultiByte(CP_UTF8, 0, strText.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n > 1)
    {
        utf8.resize(static_cast<size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, strText.c_str(), -1, &utf8[0], n, nullptr, nullptr);
        utf8.resize(static_cast<size_t>(n - 1));
    }
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring out;
    // The bytes must be unsigned, or the shift below would give a negative index above 127. The
    // letter é is C3 A9 in UTF-8 and becomes "%C3%A9".
    for (unsigned char c : utf8)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            out.push_back(c);
        else if (c == ' ')
            out.push_back(L'+');
        else
        {
            out.push_back(L'%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::wstring ConfdeskLoginAddress(const std::wstring& strServer, const std::wstring& strUser,
                                  const std::wstring& strPassword)
{
    const std::wstring address = strServer + L"/velmoraLogin?username=" + ConfdeskFormEncode(strUser) +
                                 L"&password=" + ConfdeskFormEncode(strPassword);
    // Nothing is returned instead of a cut address, which would carry a damaged password;
    // LoadLoginPage takes empty as too long.
    return address.size() > CONFDESK_MAX_ADDRESS ? std::wstring() : address;
}

std::wstring ConfdeskRecordText(const COPYDATASTRUCT& cds)
{
    if (!cds.lpData)
        return std::wstring();
    const size_t nMax = cds.cbData / sizeof(wchar_t) < 255 ? cds.cbData / sizeof(wchar_t) : 255;
    const wchar_t* p = static_cast<const wchar_t*>(cds.lpData);
    size_t n = 0;
    // The length is tested before the character, so a record without a closing zero is not read
    // past its end.
    while (n < nMax && p[n])
        ++n;
    return std::wstring(p, n);
}

std::wstring ConfdeskWithoutQuery(const std::wstring& strAddress)
{
    return strAddress.substr(0, strAddress.find(L'?'));
}

HWND ConfdeskHostFromCommandLine(const wchar_t* pszCommandLine)
{
    const wchar_t* p = pszCommandLine ? wcsrchr(pszCommandLine, L'#') : nullptr;
    if (!p)
        return nullptr;
    const long n = wcstol(p + 1, nullptr, 10);
    // A "#" without digits gives 0 and so null.
    return n > 0 ? reinterpret_cast<HWND>(static_cast<uintptr_t>(n)) : nullptr;
}

std::wstring ConfdeskText(const wchar_t* pszKey)
{
    ITranslator* pLang = GetLanPtr();
    const wchar_t* psz = pLang ? pLang->GetText(pszKey) : nullptr;
    return psz && *psz ? psz : pszKey;
}
