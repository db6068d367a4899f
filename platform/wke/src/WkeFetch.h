#pragma once
// One page fetched on a worker thread, redirects followed only within the
// first address's scheme, host and port.
#include <string>

struct TWkeFetch
{
    bool bOk = false;
    long nStatus = 0;
    std::string strFinalUrl;
    std::string strBody;
    std::string strError;
};

constexpr int kWkeMaxRedirects = 10;
constexpr size_t kWkeMaxBody = 4 * 1024 * 1024;

TWkeFetch WkeFetchPage(const std::string& strUrl, const std::string& strUserAgent);
