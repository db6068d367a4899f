/*
 * Character and range checks on contact fields; an empty string passes both character-set checks
 * but fails the address check.
 */
#include "v4/V4ContactRules.h"

#include <cwchar>

#include "CallAddr.h"

namespace {
bool OnlyOf(const CUIString& strText, const wchar_t* pszAllowed)
{
    for (const wchar_t* p = strText; p && *p; ++p)
        if (!wcschr(pszAllowed, *p))
            return false;
    return true;
}
}  // namespace

bool IsValidV4Ip(const CUIString& strIp)
{
    const wchar_t* psz = strIp;
    if (!psz || !wcschr(psz, L'.'))
        return false;
    long nFirst = 0;
    int nDigits = 0;
    for (const wchar_t* p = psz; *p >= L'0' && *p <= L'9' && nDigits < 6; ++p, ++nDigits)
        nFirst = nFirst * 10 + (*p - L'0');
    if (nFirst < 1 || nFirst > 223)
        return false;
    return CCallAddr::IsValidIpV4(psz) != FALSE;
}

bool IsValidV4CallNumber(const CUIString& strNumber) { return OnlyOf(strNumber, L"0123456789,*#"); }

bool IsDigitsAndHashOnly(const CUIString& strText) { return OnlyOf(strText, L"0123456789#"); }
