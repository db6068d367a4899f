#pragma once
// Addresses as the engine follows them: absolute http or https only.
#include <string>

struct TWkeUrl
{
    std::string strScheme;  // lower case
    std::string strHost;    // lower case
    int nPort = 0;          // the scheme's default when none is written
    std::string strPath;    // from the first "/" on, query included; "/" at least
};

bool ParseWkeUrl(const std::string& strUrl, TWkeUrl* pUrl);
// Same scheme, host and port.
bool WkeSameOrigin(const TWkeUrl& a, const TWkeUrl& b);
// href against the page's address; empty when it is no http(s) address.
std::string ResolveWkeUrl(const std::string& strBase, const std::string& strHref);
