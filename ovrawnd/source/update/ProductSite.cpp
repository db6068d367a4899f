/*
 * Reads the site host from login.ini, falls back to the default when the value is unusable, and
 * hands the result to SetProductSiteAddress. FillText is a separate helper for translated texts.
 */
#include "update/ProductSite.h"

#include "setting/IniFile.h"
#include "system/AppPaths.h"
#include "system/SysHelpers.h"

namespace {
const wchar_t kDefaultSiteHost[] = L"www.velmora.com";
const int kSiteHostChars = 128;
}  // namespace

CUIString GetProductSiteHost()
{
    CUIString strHost = CIniFile::ReadText(GetLoginIniPath(), L"Product", L"WebSite", kDefaultSiteHost, kSiteHostChars);
    strHost.Trim();
    // A host only: anything that could leave the link or steer the browser falls back.
    if (strHost.IsEmpty() || strHost.FindOneOf(L" \"'<>\\") >= 0 || strHost.Find(L"://") >= 0)
        strHost = kDefaultSiteHost;
    SetProductSiteAddress(strHost);
    return strHost;
}

CUIString FillText(const wchar_t* pszFormat, const CUIString& strArg)
{
    CUIString out;
    for (const wchar_t* p = pszFormat ? pszFormat : L""; *p; ++p)
    {
        // Only the exact pair "%s" is replaced, so "50% %s" with "Velmora" gives "50% Velmora".
        if (p[0] == L'%' && p[1] == L's')
        {
            out += strArg;
            ++p;
        }
        else
            out += *p;
    }
    return out;
}
