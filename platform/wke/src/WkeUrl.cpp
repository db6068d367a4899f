/*
 * Splits, compares and resolves http and https addresses as plain strings, with no network access
 * and no shared state. ParseWkeUrl is the gate the other work rests on, and ResolveWkeUrl uses it
 * both to spot an absolute link and to take the page's address apart.
 */
#include "WkeUrl.h"

#include <ctype.h>
#include <stdlib.h>

namespace {

std::string UrlLower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool ParseWkeUrl(const std::string& strUrl, TWkeUrl* pUrl)
{
    const size_t colon = strUrl.find("://");
    if (colon == std::string::npos)
        return false;
    TWkeUrl url;
    url.strScheme = UrlLower(strUrl.substr(0, colon));
    if (url.strScheme != "http" && url.strScheme != "https")
        return false;
    const size_t hostAt = colon + 3;
    const size_t pathAt = strUrl.find_first_of("/?#", hostAt);
    std::string authority = strUrl.substr(hostAt, pathAt == std::string::npos ? std::string::npos : pathAt - hostAt);
    // Credentials in the address are not taken.
    if (authority.find('@') != std::string::npos || authority.empty())
        return false;
    url.nPort = url.strScheme == "https" ? 443 : 80;
    const size_t portAt = authority.rfind(':');
    if (portAt != std::string::npos && authority.find(']') == std::string::npos)
    {
        const std::string port = authority.substr(portAt + 1);
        // Five digits at most keep atoi within an int, and the range test then refuses values such
        // as 70000.
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5)
            return false;
        url.nPort = atoi(port.c_str());
        if (url.nPort <= 0 || url.nPort > 65535)
            return false;
        authority.resize(portAt);
    }
    url.strHost = UrlLower(authority);
    url.strPath = pathAt == std::string::npos ? "/" : strUrl.substr(pathAt);
    const size_t hash = url.strPath.find('#');
    if (hash != std::string::npos)
        url.strPath.resize(hash);
    if (url.strPath.empty() || url.strPath[0] != '/')
        url.strPath.insert(0, "/");
    *pUrl = url;
    return true;
}

bool WkeSameOrigin(const TWkeUrl& a, const TWkeUrl& b)
{
    return a.strScheme == b.strScheme && a.strHost == b.strHost && a.nPort == b.nPort;
}

std::string ResolveWkeUrl(const std::string& strBase, const std::string& strHref)
{
    TWkeUrl url;
    if (ParseWkeUrl(strHref, &url))
        return strHref;
    // A colon after the first "/", "?" or "#" is part of a relative link, as in "a/b:c".
    if (strHref.find(':') != std::string::npos && strHref.find(':') < strHref.find_first_of("/?#"))
        return std::string();  // another scheme: javascript:, mailto:, file:
    TWkeUrl base;
    if (!ParseWkeUrl(strBase, &base))
        return std::string();
    std::string origin = base.strScheme + "://" + base.strHost;
    if (base.nPort != (base.strScheme == "https" ? 443 : 80))
        origin += ":" + std::to_string(base.nPort);
    // Must come before the single slash test, which would take the other host's name for a path.
    if (strHref.compare(0, 2, "//") == 0)
        return base.strScheme + ":" + strHref;
    if (!strHref.empty() && strHref[0] == '/')
        return origin + strHref;
    // The query goes first, since it may hold a slash of its own: "c" on "/a/b?x=1/2" gives
    // "/a/c".
    std::string dir = base.strPath.substr(0, base.strPath.find('?'));
    dir.resize(dir.rfind('/') + 1);
    if (!strHref.empty() && strHref[0] == '?')
        return origin + base.strPath.substr(0, base.strPath.find('?')) + strHref;
    return origin + dir + strHref;
}
