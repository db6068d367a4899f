/*
 * Sorts dialled texts into numbers, IPv4 addresses, URIs and aliases, and prints host-order
 * addresses as dotted text. The checks themselves work on 8-bit text; the wide forms convert first
 * and hand over to them. The classifier tries the strict forms before the loose ones and falls
 * back to alias.
 */
#include "CallAddr.h"

#include <stdio.h>
#include <string.h>
#include <string>

#include "StrConv.h"

namespace {

std::string Narrow(const wchar_t* psz)
{
    if (!psz)
        return std::string();
    // Only ASCII matters to the checks; anything else fails them as '?'.
    std::string out;
    // One output character per UTF-16 unit keeps the length, so the limit of 32 counts the same in
    // both forms.
    for (; *psz; ++psz)
        out += (*psz < 0x80) ? static_cast<char>(*psz) : '?';
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

BOOL CCallAddr::IsValidIpV4(const char* pszIp)
{
    if (!pszIp)
        return FALSE;
    int parts = 0;
    const char* p = pszIp;
    for (;;) {
        int digits = 0, value = 0;
        const char* start = p;
        while (IsDigit(*p)) {
            value = value * 10 + (*p - '0');
            // Stopping at the fourth digit keeps value at 9999 or less, so a long run of digits
            // cannot overflow it.
            if (++digits > 3)
                return FALSE;
            ++p;
        }
        // "0" passes and "01" does not; an empty part, as in "1..2", arrives here with digits at
        // 0.
        if (digits == 0 || value > 255 || (digits > 1 && *start == '0'))
            return FALSE;
        ++parts;
        if (*p == 0)
            break;
        if (*p != '.' || parts == 4)
            return FALSE;
        ++p;
    }
    return parts == 4;
}

BOOL CCallAddr::IsValidIpV4(const wchar_t* pszIp)
{
    return pszIp ? IsValidIpV4(Narrow(pszIp).c_str()) : FALSE;
}

BOOL CCallAddr::IsValidE164(const char* pszNum)
{
    if (!pszNum || !*pszNum)
        return FALSE;
    size_t n = strlen(pszNum);
    if (n > 32)
        return FALSE;
    return strspn(pszNum, "0123456789*#") == n;
}

BOOL CCallAddr::IsValidE164(const wchar_t* pszNum)
{
    return pszNum ? IsValidE164(Narrow(pszNum).c_str()) : FALSE;
}

int CCallAddr::GetCallStrType(const char* pszCall)
{
    if (!pszCall || !*pszCall)
        return emCallStrNone;
    if (IsValidE164(pszCall))
        return emCallStrE164;
    if (IsValidIpV4(pszCall))
        return emCallStrIpV4;
    const char* at = strchr(pszCall, '@');
    // The @ needs text on both sides: "@host" and "user@" without a scheme end up as aliases.
    if ((at && at != pszCall && at[1] != 0) || _strnicmp(pszCall, "sip:", 4) == 0 ||
        _strnicmp(pszCall, "h323:", 5) == 0)
        return emCallStrUri;
    return emCallStrAlias;
}

int CCallAddr::GetCallStrType(const wchar_t* pszCall)
{
    if (!pszCall)
        return emCallStrNone;
    // Non-ASCII names are aliases; keep them from passing as numbers.
    char buf[512];
    CopyTCharToUtf8(pszCall, buf, sizeof buf);
    return GetCallStrType(buf);
}

BOOL CCallAddr::GetIpStr(unsigned int dwHostIp, char* pszOut, int nSize)
{
    if (!pszOut || nSize <= 0)
        return FALSE;
    char tmp[16];
    int n = snprintf(tmp, sizeof tmp, "%u.%u.%u.%u", (dwHostIp >> 24) & 0xFF, (dwHostIp >> 16) & 0xFF,
                     (dwHostIp >> 8) & 0xFF, dwHostIp & 0xFF);
    if (n < 0 || n >= nSize) {
        pszOut[0] = 0;
        return FALSE;
    }
    memcpy(pszOut, tmp, static_cast<size_t>(n) + 1);
    return TRUE;
}

const char* CCallAddr::GetIpStr(unsigned int dwHostIp)
{
    static thread_local char s_text[16];
    GetIpStr(dwHostIp, s_text, sizeof s_text);
    return s_text;
}
