/*
 * Downloads one page with libcurl, blocking the calling thread until it ends. Each pass of the
 * loop makes one request with a fresh handle, and the redirect target it reports is checked
 * against the starting address before the next pass. The outcome comes back by value, with
 * strError set when bOk is false.
 */
#include "WkeFetch.h"

#include <curl/curl.h>

#include "WkeUrl.h"

namespace {

// libcurl may call this many times for one body, so the limit is tested against the running total
// before the piece is added.
size_t OnBody(char* p, size_t size, size_t count, void* pv)
{
    auto* pBody = static_cast<std::string*>(pv);
    const size_t n = size * count;
    if (pBody->size() + n > kWkeMaxBody)
        return 0;  // ends the transfer with an error
    pBody->append(p, n);
    return n;
}

}  // namespace

TWkeFetch WkeFetchPage(const std::string& strUrl, const std::string& strUserAgent)
{
    TWkeFetch result;
    TWkeUrl first;
    if (!ParseWkeUrl(strUrl, &first))
    {
        result.strError = "not an http or https address";
        result.strFinalUrl = strUrl;
        return result;
    }
    std::string url = strUrl;
    // Ten redirects mean up to eleven requests, each with its own timeouts.
    for (int nHop = 0; nHop <= kWkeMaxRedirects; ++nHop)
    {
        result.strFinalUrl = url;
        result.strBody.clear();
        CURL* curl = curl_easy_init();
        if (!curl)
        {
            result.strError = "no transfer";
            return result;
        }
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // libcurl must not follow by itself, or the origin check below would be passed by.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 90L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, strUserAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.strBody);
        const CURLcode rc = curl_easy_perform(curl);
        char* pszNext = nullptr;
        result.nStatus = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.nStatus);
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &pszNext);
        // Copied now, because the string belongs to the handle and goes with its cleanup.
        const std::string next = pszNext ? pszNext : "";
        curl_easy_cleanup(curl);
        if (rc != CURLE_OK)
        {
            result.strError = curl_easy_strerror(rc);
            return result;
        }
        // An error page such as a 404 also counts as fetched, and its body is shown.
        if (result.nStatus < 300 || result.nStatus >= 400 || next.empty())
        {
            result.bOk = true;
            return result;
        }
        // A redirect leads only within the site the load began on.
        TWkeUrl to;
        if (!ParseWkeUrl(next, &to) || !WkeSameOrigin(first, to))
        {
            result.strError = "a redirect to another site";
            return result;
        }
        url = next;
    }
    result.strError = "too many redirects";
    return result;
}
