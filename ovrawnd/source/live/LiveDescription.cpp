/*
 * Fetches a stream description over HTTP with libcurl and turns the JSON reply into stream
 * addresses and a next step for the view. StartLiveFetch copies the request for a worker thread,
 * which runs FetchLiveDescription and sends the code and body to the request's window.
 * CLiveDescriptionState::Take expects both: it parses a 200 reply with ParseLiveDescription and
 * classifies the other codes. Workers share the DNS cache under one lock; the state class has no
 * lock, so it must stay on one thread.
 */
#include "live/LiveDescription.h"

#include <curl/curl.h>
#include <json/json.h>
#include <process.h>

#include <memory>

#include "UICriticalSection.h"
#include "receiver/NoticeText.h"

const char kLiveUserAgent[] = "Velmora Live";

namespace {
const int kMaxRedirects = 5;

CUICriticalSection& ShareLock()
{
    static CUICriticalSection s_lock;
    return s_lock;
}

void LockShare(CURL*, curl_lock_data, curl_lock_access, void*) { ShareLock().Lock(); }
void UnlockShare(CURL*, curl_lock_data, void*) { ShareLock().Unlock(); }

// One share handle per process, for the DNS cache only.
CURLSH* DnsShare()
{
    // The initialiser of a local static runs once even when several workers arrive together; the
    // others wait for it. Should curl_share_init fail, null is kept and transfers go on without a
    // shared cache.
    static CURLSH* s_pShare = [] {
        curl_global_init(CURL_GLOBAL_ALL);
        CURLSH* p = curl_share_init();
        if (p)
        {
            curl_share_setopt(p, CURLSHOPT_LOCKFUNC, LockShare);
            curl_share_setopt(p, CURLSHOPT_UNLOCKFUNC, UnlockShare);
            curl_share_setopt(p, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        }
        return p;
    }();
    return s_pShare;
}

size_t OnBody(char* p, size_t n, size_t k, void* pUser)
{
    static_cast<std::string*>(pUser)->append(p, n * k);
    return n * k;
}

// "scheme://host:port" of an address, lower-cased; empty when it has none.
std::string Origin(const std::string& url)
{
    const size_t nScheme = url.find("://");
    if (nScheme == std::string::npos)
        return std::string();
    const size_t nEnd = url.find_first_of("/?#", nScheme + 3);
    std::string origin = url.substr(0, nEnd);
    for (char& c : origin)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // The scheme's own port is the same site.
    const std::string host = origin.substr(nScheme + 3);
    if (host.find(':') == std::string::npos)
        origin += origin.compare(0, 5, "https") == 0 ? ":443" : ":80";
    return origin;
}

unsigned __stdcall FetchThread(void* p)
{
    std::unique_ptr<TLiveFetchRequest> pRequest(static_cast<TLiveFetchRequest*>(p));
    std::string reply;
    const int nCode = FetchLiveDescription(*pRequest, reply);
    SecureZeroMemory(&pRequest->token[0], pRequest->token.size());
    // Sent, not posted: reply lives on this thread's stack, and SendMessageW returns only after
    // the window has handled it. The window must copy what it wants to keep.
    if (IsWindow(pRequest->hNotify))
        SendMessageW(pRequest->hNotify, WM_LIVE_FETCH_RESULT, static_cast<WPARAM>(nCode),
                     reinterpret_cast<LPARAM>(reply.c_str()));
    return 0;
}

bool ReadInt(const Json::Value& v, const char* pszKey, int& nOut)
{
    // A missing key is no error and leaves the caller's default; a present value that is not an
    // int, null included, fails.
    if (!v.isMember(pszKey))
        return true;
    const Json::Value& x = v[pszKey];
    if (!x.isInt())
        return false;
    nOut = x.asInt();
    return true;
}

const wchar_t* QualityOf(const std::string& res)
{
    static const struct
    {
        const char* psz;
        const wchar_t* pszClass;
    } kClasses[] = {{"1920_1080", L"FHD"}, {"3840_2160", L"FHD"}, {"1280_720", L"HD"}, {"1024_768", L"HD"},
                    {"1280_1024", L"HD"},  {"704_576", L"SD"},    {"1024_576", L"SD"}, {"352_288", L"LD"},
                    {"512_288", L"LD"}};
    for (const auto& c : kClasses)
        if (res == c.psz)
            return c.pszClass;
    return nullptr;
}

// The source's stream addresses, from the last index entry to the first; false on a wrong type or path.
bool ReadSource(const Json::Value& pro, const CUIString& strBaseUrl, std::vector<CUIString>& urls)
{
    if (!pro.isObject() || !pro["indexList"].isArray())
        return false;
    const Json::Value& list = pro["indexList"];
    // The index is unsigned, so it is tested before the decrement: size 3 visits 2, 1, 0. An empty
    // list leaves urls empty and still succeeds.
    for (Json::ArrayIndex i = list.size(); i-- > 0;)
    {
        const Json::Value& entry = list[i];
        if (!entry.isObject() || !entry["hlsIndex"].isString() || !IsSafeIndexPath(entry["hlsIndex"].asString()))
            return false;
        const std::string path = entry["hlsIndex"].asString();
        urls.push_back(strBaseUrl + Utf8Field(path.data(), path.size()));
    }
    return true;
}
}  // namespace

int FetchLiveDescription(const TLiveFetchRequest& request, std::string& reply)
{
    const std::string first = Origin(request.url);
    const std::string cookie = "Cookie: SSO_COOKIE_KEY=" + request.token;
    std::string url = request.url;
    // nHop counts the redirects already followed, so at most six GETs are made, each with its own
    // 5 second limit; a further redirect is returned as its 3xx status.
    for (int nHop = 0;; ++nHop)
    {
        reply.clear();
        CURL* curl = curl_easy_init();
        if (!curl)
            return CURLE_FAILED_INIT;
        curl_slist* pHeaders = curl_slist_append(nullptr, cookie.c_str());
        curl_easy_setopt(curl, CURLOPT_SHARE, DnsShare());
        curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, 300L);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_USERAGENT, kLiveUserAgent);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, pHeaders);
        curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Redirects are followed by hand: the cookie must not leave the recording server.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        const CURLcode rc = curl_easy_perform(curl);
        long nStatus = 0;
        char* pszNext = nullptr;
        const CURLcode rcInfo = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &nStatus);
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &pszNext);
        // The address belongs to the curl handle, so it is copied before the cleanup.
        const std::string next = pszNext ? pszNext : "";
        curl_easy_cleanup(curl);
        curl_slist_free_all(pHeaders);
        if (rc != CURLE_OK)
            return rc;
        if (rcInfo != CURLE_OK)
            return rcInfo;
        if (nStatus < 300 || nStatus >= 400 || next.empty() || nHop >= kMaxRedirects || Origin(next) != first)
            return static_cast<int>(nStatus);
        url = next;
    }
}

HANDLE StartLiveFetch(const TLiveFetchRequest& request)
{
    // The worker gets its own copy and frees it; it is deleted here only when no thread started.
    // The caller must close the returned handle, and the window's thread must not block on it
    // without handling sent messages, or the worker's send never ends.
    TLiveFetchRequest* p = new TLiveFetchRequest(request);
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, FetchThread, p, 0, nullptr));
    if (!h)
        delete p;
    return h;
}

bool IsSafeIndexPath(const std::string& path)
{
    if (path.empty() || path[0] != '/' || path.compare(0, 2, "//") == 0)
        return false;
    // Compared as unsigned, so UTF-8 bytes from 0x80 up pass instead of looking negative and
    // falling below 0x20.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '@')
            return false;
    return path.find("://") == std::string::npos && path.find("..") == std::string::npos;
}

bool ParseLiveDescription(const std::string& reply, const CUIString& strBaseUrl, TLiveDescription& out)
{
    out = TLiveDescription();
    Json::Value root;
    Json::CharReaderBuilder b;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    if (!reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors) || !root.isObject())
        return false;
    // A missing type stays 0, so the reply is read as a programme and its totalTime is checked; a
    // missing streamNum stays 0 and is refused below.
    if (!ReadInt(root, "type", out.nType) || !ReadInt(root, "streamNum", out.nSourceCount))
        return false;
    if (out.nType == 0 && !ReadInt(root, "totalTime", out.nTotalTime))
        return false;
    if (out.nSourceCount < 1 || out.nSourceCount > 2)
        return false;
    const Json::Value& res = root["resolutionList"];
    if (!res.isNull() && !res.isArray())
        return false;
    // Unknown resolutions are skipped and repeats of a class stay: 352_288, 1280_720 gives HD, LD.
    // With no match the list is just LD.
    for (Json::ArrayIndex i = res.isArray() ? res.size() : 0; i-- > 0;)
    {
        if (!res[i].isString())
            return false;
        if (const wchar_t* pszClass = QualityOf(res[i].asString()))
            out.qualities.push_back(pszClass);
    }
    if (out.qualities.empty())
        out.qualities.push_back(L"LD");
    const Json::Value& pro = root["proList"];
    if (!pro.isArray() || pro.size() < static_cast<Json::ArrayIndex>(out.nSourceCount))
        return false;
    if (!ReadSource(pro[0u], strBaseUrl, out.firstUrls))
        return false;
    if (out.nSourceCount == 2 && !ReadSource(pro[1u], strBaseUrl, out.secondUrls))
        return false;
    return true;
}

void CLiveDescriptionState::Reset()
{
    m_desc = TLiveDescription();
    m_nFailures = 0;
    m_nTipKind = 0;
    m_bValid = false;
}

CLiveDescriptionState::EAction CLiveDescriptionState::Take(int nCode, const std::string& reply,
                                                           const CUIString& strBaseUrl)
{
    // Zero after Reset, so the first usable description gives emRestart, since its count is 1 or
    // 2.
    const int nPrevSources = m_desc.nSourceCount;
    m_bValid = false;
    if (nCode == 200)
    {
        // Parsed into a local, as a failed parse leaves it half filled; m_desc keeps the last
        // usable description while IsValid says false.
        TLiveDescription desc;
        if (!ParseLiveDescription(reply, strBaseUrl, desc))
        {
            m_nTipKind = 0;
            return emTip;
        }
        m_desc = desc;
        m_bValid = true;
        m_nFailures = 0;
        return m_desc.nSourceCount != nPrevSources ? emRestart : emUsable;
    }
    if (nCode == 404)
        return emRoomOver;
    if (nCode == 509)
    {
        m_nTipKind = 4;
        return emTip;
    }
    // Five failures stay silent, the sixth shows a tip and counting starts again. A usable reply
    // or Reset clears the count earlier; 404, 509 and an unreadable 200 leave it alone.
    if (++m_nFailures <= 5)
        return emNothing;
    m_nFailures = 0;
    // The last code alone picks the tip: 302 gives 1, 403 gives 2, 503 gives 3, and a libcurl
    // timeout, code 28, gives 0.
    m_nTipKind = nCode >= 300 && nCode < 400 ? 1 : nCode >= 400 && nCode < 500 ? 2 : nCode >= 500 && nCode < 600 ? 3 : 0;
    return emTip;
}
