/*
 * Acts as the upgrade server for a terminal: a check compares versions and loads the package into
 * memory, and a later download fetches that copy through a real HTTP request to a loopback port.
 * OnCall dispatches the commands; one thread serves requests, and each download runs on its own
 * thread and reports through raised events. m_lock guards the settings and the announced bytes,
 * while a generation number, raised by SetWorld, Reset and a cancel, tells a running transfer that
 * it is outdated. A download needs an accepted check before it, or it fails at once.
 */
#include "SimUpgrade.h"

#include <winsock2.h>
#include <windows.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "SimDigest.h"
#include "SimListen.h"
#include "SimText.h"
#include "ZqvMtUpgrade.h"
#include "ZqvSimUpgrade.h"

namespace
{
const size_t kUpgChunk = 1024;
const size_t kUpgMaxPackage = 64u << 20;
const u32 kUpgProgressStep = 10;

// Dotted decimal parts; false when the text is anything else.
bool UpgVersionParts(const std::string& text, std::vector<unsigned long>& parts)
{
    parts.clear();
    size_t start = 0;
    for (;;)
    {
        size_t dot = text.find('.', start);
        std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The empty test rejects "1..2" and "1."; at most nine digits keep a part, up to
        // 999999999, within a 32-bit unsigned long.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        parts.push_back(strtoul(part.c_str(), nullptr, 10));
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

// True when `offered` is a later version than `running`; missing parts count as 0.
bool UpgIsNewer(const std::string& offered, const std::string& running)
{
    std::vector<unsigned long> a, b;
    // Text that does not parse on either side counts as not newer, so OnCheck then answers that
    // there is no upgrade.
    if (!UpgVersionParts(offered, a) || !UpgVersionParts(running, b))
        return false;
    // Parts compare as numbers from the left and the first difference decides: 1.10 beats 1.9
    // because 10 > 9, while 1.2 and 1.2.0 are equal and so not newer.
    for (size_t i = 0; i < a.size() || i < b.size(); ++i)
    {
        unsigned long x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

// False means that the path was empty or could not be converted, or that the file did not open. An
// empty file succeeds with no bytes, which OnCheck allows for when it computes the digest.
bool UpgReadFile(const std::string& utf8Path, std::vector<u8>& bytes)
{
    bytes.clear();
    // The length includes the terminator, so 1 stands for an empty path.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8Path.c_str(), -1, nullptr, 0);
    if (n <= 1)
        return false;
    std::wstring path(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8Path.c_str(), -1, &path[0], n);
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return false;
    u8 buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), f)) > 0 && bytes.size() < kUpgMaxPackage)
        bytes.insert(bytes.end(), buf, buf + got);
    fclose(f);
    return true;
}

// send may take only part of the data, so the rest is offered again until all of it is gone or the
// connection fails.
bool UpgSendAll(SOCKET s, const char* p, size_t n)
{
    while (n)
    {
        int sent = send(s, p, static_cast<int>(n), 0);
        if (sent <= 0)
            return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

// Lives on Download's stack for one transfer and reaches both curl callbacks as their user
// pointer. curl_easy_perform calls them on its caller's thread, so the fields need no lock.
struct TUpgTransfer
{
    FILE* f;
    long nGeneration;
    u32 dwLastStep;
    bool bCancelled;
};

// libcurl expects the number of bytes taken and fails the transfer on a smaller count, which is
// how a full disk shows up. fwrite counts items, hence the multiplication.
size_t UpgWrite(char* p, size_t size, size_t n, void* pv)
{
    TUpgTransfer* t = static_cast<TUpgTransfer*>(pv);
    return fwrite(p, size, n, t->f) * size;
}
}

CSimUpgrade& CSimUpgrade::Instance()
{
    static CSimUpgrade s_upgrade;
    return s_upgrade;
}

// Leaves e untouched when the name is unknown. SetWorld relies on this to stay at emExact, and
// SetMode to keep the current mode.
bool CSimUpgrade::ParseMode(const std::string& mode, EMode& e)
{
    static const struct
    {
        const char* psz;
        EMode e;
    } kModes[] = {{"exact", emExact}, {"altered", emAltered}, {"short", emShort}, {"long", emLong}, {"drop", emDrop}};
    for (const auto& m : kModes)
        if (mode == m.psz)
        {
            e = m.e;
            return true;
        }
    return false;
}

// A section that is missing or not an object gives the defaults, among them level 2 and mode
// exact. The announced package is dropped, so the terminal must check again before it can
// download. The download count stays; Reset is what clears it.
void CSimUpgrade::SetWorld(const Json::Value& root)
{
    InterlockedIncrement(&m_nGeneration);
    CSimLock::Scope scope(m_lock);
    const Json::Value& none = Json::Value::nullSingleton();
    const Json::Value& login = root.isObject() ? root["login"] : none;
    const Json::Value& servers = login.isObject() ? login["servers"] : none;
    const Json::Value& sus = servers.isObject() ? servers["sus"] : none;
    // inet_addr yields network byte order, and OnCheck compares the request's address with this
    // value as it is. Text that is no address ends up as 0, and with 0 every check answers
    // unreachable.
    m_dwSusIp = sus.isObject() ? inet_addr(sus.get("ip", "").asString().c_str()) : 0;
    if (m_dwSusIp == INADDR_NONE)
        m_dwSusIp = 0;
    const Json::Value& u = root.isObject() ? root["upgrade"] : none;
    m_version = u.isObject() ? u.get("version", "").asString() : "";
    m_description = u.isObject() ? u.get("description", "").asString() : "";
    m_packagePath = u.isObject() ? u.get("package", "").asString() : "";
    m_dwLevel = u.isObject() ? u.get("level", 2).asUInt() : 2;
    m_mode = emExact;
    if (u.isObject())
        ParseMode(u.get("mode", "exact").asString(), m_mode);
    m_announced.clear();
    m_bAnnounced = false;
}

// The listener and its port survive a reset, and the next download uses them again.
void CSimUpgrade::Reset()
{
    InterlockedIncrement(&m_nGeneration);
    CSimLock::Scope scope(m_lock);
    m_dwSusIp = 0;
    m_version.clear();
    m_description.clear();
    m_packagePath.clear();
    m_dwLevel = 2;
    m_mode = emExact;
    m_announced.clear();
    m_bAnnounced = false;
    m_dwDownloads = 0;
}

// Works from the next served request on, since Served reads the mode each time; a response already
// being sent keeps its bytes.
bool CSimUpgrade::SetMode(const std::string& mode)
{
    CSimLock::Scope scope(m_lock);
    return ParseMode(mode, m_mode);
}

u32 CSimUpgrade::GetDownloadCount()
{
    CSimLock::Scope scope(m_lock);
    return m_dwDownloads;
}

bool CSimUpgrade::Current(long nGeneration) { return nGeneration == m_nGeneration; }

// A check does its work on the calling thread, reading the file included, while a download is only
// started there. Other function names are ignored.
void CSimUpgrade::OnCall(const std::string& func, const void* pRecord, u32 dwLen)
{
    if (func == "ZqvMt_MTCheckUpgradeCmd")
        OnCheck(pRecord, dwLen);
    else if (func == "ZqvMt_MTStartDownloadUpgradeFileCmd")
        OnDownload(pRecord, dwLen);
    else if (func == "ZqvMt_MTCancelUpgradeCmd")
        // A download under way stops without a further event.
        InterlockedIncrement(&m_nGeneration);
}

// The server address is tested before the version, so a wrong address answers unreachable even
// when there is something newer. A record shorter than the request structure is dropped without an
// event.
void CSimUpgrade::OnCheck(const void* pRecord, u32 dwLen)
{
    if (!pRecord || dwLen < sizeof(TZqvUpgradeCheckReq))
        return;
    const TZqvUpgradeCheckReq* p = static_cast<const TZqvUpgradeCheckReq*>(pRecord);
    std::string running = SimText(p->tDev.achVersion, sizeof(p->tDev.achVersion));
    TZqvUpgradeCheckAck ack = {0};
    TZqvUpgradeVersionInfo* info = new (std::nothrow) TZqvUpgradeVersionInfo();
    if (!info)
        return;
    {
        CSimLock::Scope scope(m_lock);
        std::vector<u8> package;
        if (!m_dwSusIp || p->tSvr.dwIp != m_dwSusIp)
            ack.dwErrorCode = ZQVMT_ERR_UPGRADE_UNREACHABLE;
        else if (!UpgIsNewer(m_version, running) || !UpgReadFile(m_packagePath, package))
            ack.dwErrorCode = ZQVMT_ERR_UPGRADE_NO_NEWER;
        else
        {
            std::string digest;
            SimSha256Hex(package.empty() ? nullptr : package.data(), package.size(), digest);
            info->dwLevel = m_dwLevel;
            SimPut(info->achVersion, sizeof(info->achVersion), m_version);
            SimPut(info->achDescription, sizeof(info->achDescription), m_description);
            info->dwFileSize = static_cast<u32>(package.size());
            SimPut(info->achSha256, sizeof(info->achSha256), digest);
            // The bytes just hashed and measured are the ones served later, so the announced size
            // and digest describe them even if the file on disk changes. A refused check leaves an
            // earlier announced package in place.
            m_announced.swap(package);
            m_bAnnounced = true;
        }
    }
    // The ack goes first, and the version details follow only when it carries no error.
    SimRaise(EV_ZQVMT_UPGRADE_CHECK_ACK, &ack, sizeof(ack));
    if (!ack.dwErrorCode)
        SimRaise(EV_ZQVMT_UPGRADE_VERSION_INFO, info, sizeof(*info));
    delete info;
}

// The request counts as a download once a package is announced, even if the folder is empty or no
// thread can be started.
void CSimUpgrade::OnDownload(const void* pRecord, u32 dwLen)
{
    std::string folder = pRecord ? SimText(static_cast<const char*>(pRecord), dwLen) : "";
    bool bAnnounced;
    {
        CSimLock::Scope scope(m_lock);
        bAnnounced = m_bAnnounced;
        if (bAnnounced)
            ++m_dwDownloads;
    }
    if (!bAnnounced || folder.empty())
    {
        TZqvUpgradeProgress fail = {ZQVMT_ERR_UPGRADE_TRANSFER, 0};
        SimRaise(EV_ZQVMT_UPGRADE_PROGRESS_NTF, &fail, sizeof(fail));
        return;
    }
    // The terminal names the folder in its code page; the file name is the platform's.
    int n = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, nullptr, 0);
    std::wstring path(n > 1 ? static_cast<size_t>(n - 1) : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, &path[0], n);
    // A folder given with or without its last backslash leads to the same path.
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    path += L"" ZQVMT_UPGRADE_PACKAGE_NAME;
    // The job carries the generation of this moment, so a later cancel makes Download discard its
    // result. A port of 0 means there is no listener, and then no thread is started.
    TJob* job = new (std::nothrow) TJob{path, Port(), m_nGeneration};
    HANDLE h = job && job->wPort ? CreateThread(nullptr, 0, &CSimUpgrade::DownloadThread, job, 0, nullptr) : nullptr;
    // A started thread owns the job and deletes it; closing the handle does not stop the thread.
    // Without a thread the job is deleted below.
    if (h)
    {
        CloseHandle(h);
        return;
    }
    delete job;
    TZqvUpgradeProgress fail = {ZQVMT_ERR_UPGRADE_TRANSFER, 0};
    SimRaise(EV_ZQVMT_UPGRADE_PROGRESS_NTF, &fail, sizeof(fail));
}

// Starts the listener at the first download and keeps its port. A result of 0 is not final: the
// next call tries again.
u16 CSimUpgrade::Port()
{
    CSimLock::Scope scope(m_lock);
    if (!m_wPort)
        m_wPort = SimStartLoopbackListener(m_listen, &CSimUpgrade::ServeThread, this);
    return m_wPort;
}

unsigned long __stdcall CSimUpgrade::ServeThread(void* p)
{
    static_cast<CSimUpgrade*>(p)->Serve();
    return 0;
}

// The declared length is taken after the altered, short and long changes but before the cut for a
// drop, so only a drop breaks the HTTP transfer itself. Of 1000 announced bytes, altered sends
// 1000 with byte 500 changed, short declares and sends 750, long 2024, and drop declares 1000 but
// sends 500.
std::vector<u8> CSimUpgrade::Served(u32& dwDeclared, bool& bDrop)
{
    CSimLock::Scope scope(m_lock);
    std::vector<u8> bytes = m_announced;
    bDrop = false;
    switch (m_mode)
    {
    case emAltered:
        if (!bytes.empty())
            bytes[bytes.size() / 2] ^= 0x5A;
        break;
    case emShort:
        bytes.resize(bytes.size() - bytes.size() / 4);
        break;
    case emLong:
        bytes.insert(bytes.end(), 1024, static_cast<u8>('x'));
        break;
    case emDrop:
        bDrop = true;
        break;
    default:
        break;
    }
    dwDeclared = static_cast<u32>(bytes.size());
    if (bDrop)
        bytes.resize(bytes.size() / 2);
    return bytes;
}

// Handles one connection at a time and never returns; further requests wait until the current one
// is closed.
void CSimUpgrade::Serve()
{
    SOCKET listener = static_cast<SOCKET>(m_listen);
    for (;;)
    {
        SOCKET c = accept(listener, nullptr, nullptr);
        if (c == INVALID_SOCKET)
        {
            // The pause keeps an accept that fails repeatedly from spinning the thread.
            Sleep(10);
            continue;
        }
        std::string request;
        char buf[kUpgChunk];
        // The request may arrive in pieces, so reading goes on to the blank line that ends the
        // headers, or until the size limit or a closed connection ends it.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192)
        {
            int n = recv(c, buf, sizeof(buf), 0);
            if (n <= 0)
                break;
            request.append(buf, static_cast<size_t>(n));
        }
        // The trailing space is part of the thirteen characters, so a path such as /package2 does
        // not match.
        if (request.compare(0, 13, "GET /package ") == 0)
        {
            u32 dwDeclared = 0;
            bool bDrop = false;
            std::vector<u8> body = Served(dwDeclared, bDrop);
            char head[160];
            snprintf(head, sizeof(head),
                     "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: %u\r\n"
                     "Connection: close\r\n\r\n",
                     static_cast<unsigned>(dwDeclared));
            if (UpgSendAll(c, head, strlen(head)))
                for (size_t done = 0; done < body.size(); done += kUpgChunk)
                {
                    size_t n = body.size() - done < kUpgChunk ? body.size() - done : kUpgChunk;
                    if (!UpgSendAll(c, reinterpret_cast<const char*>(body.data() + done), n))
                        break;
                }
        }
        else
        {
            const char bad[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            UpgSendAll(c, bad, sizeof(bad) - 1);
        }
        shutdown(c, SD_SEND);
        closesocket(c);
    }
}

// The job is copied and freed first, so no exit from Download has to release it.
unsigned long __stdcall CSimUpgrade::DownloadThread(void* p)
{
    TJob job = *static_cast<TJob*>(p);
    delete static_cast<TJob*>(p);
    Instance().Download(job);
    return 0;
}

namespace
{
// A nonzero result makes libcurl abort, which is how a cancel reaches a running transfer. Progress
// is rounded down to tens: from step 0, 37 percent reports 30, and the next event comes at 40 or
// more. 100 is left to Download, which also knows whether the file closed properly.
int UpgProgress(void* pv, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    TUpgTransfer* t = static_cast<TUpgTransfer*>(pv);
    if (t->nGeneration != CSimUpgrade::Instance().Generation())
    {
        t->bCancelled = true;
        return 1;
    }
    // The total is 0 until the response's length is known.
    if (total > 0)
    {
        u32 dwPercent = static_cast<u32>(now * 100 / total);
        if (dwPercent >= t->dwLastStep + kUpgProgressStep && dwPercent < 100)
        {
            t->dwLastStep = dwPercent - dwPercent % kUpgProgressStep;
            TZqvUpgradeProgress prog = {0, t->dwLastStep};
            SimRaise(EV_ZQVMT_UPGRADE_PROGRESS_NTF, &prog, sizeof(prog));
        }
    }
    return 0;
}
}

// An outdated job removes its file and raises nothing. Otherwise the end is progress 100 followed
// by the download ack, a disconnect event, or a progress event with an error. Altered, short and
// long packages count as successes here, since size and digest are not compared with the announced
// ones.
void CSimUpgrade::Download(const TJob& job)
{
    TUpgTransfer t = {_wfopen(job.path.c_str(), L"wb"), job.nGeneration, 0, false};
    if (!t.f)
    {
        if (Current(job.nGeneration))
        {
            TZqvUpgradeProgress fail = {ZQVMT_ERR_UPGRADE_FILE, 0};
            SimRaise(EV_ZQVMT_UPGRADE_PROGRESS_NTF, &fail, sizeof(fail));
        }
        return;
    }
    CURLcode rc = CURLE_FAILED_INIT;
    long status = 0;
    if (CURL* curl = curl_easy_init())
    {
        char url[96];
        snprintf(url, sizeof(url), "http://127.0.0.1:%u/package", static_cast<unsigned>(job.wPort));
        curl_easy_setopt(curl, CURLOPT_URL, url);
        // Bypasses proxies, including those set in the environment, so that the request reaches
        // the loopback listener directly.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, UpgWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, UpgProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        // A slow transfer that still moves goes on; one that stalls for a minute ends.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    // fclose writes out what is still buffered, so a failure here means an incomplete file even
    // when the transfer succeeded.
    bool bWritten = fclose(t.f) == 0;
    // Tested again because a cancel can come after the last progress callback.
    if (t.bCancelled || !Current(job.nGeneration))
    {
        DeleteFileW(job.path.c_str());
        return;
    }
    if (rc == CURLE_OK && status == 200 && bWritten)
    {
        TZqvUpgradeProgress done = {0, 100};
        SimRaise(EV_ZQVMT_UPGRADE_PROGRESS_NTF, &done, sizeof(done));
        SimRaise(EV_ZQVMT_UPGRADE_DOWNLOAD_ACK, nullptr, 0);
        return;
    }
    // Nothing half-written stays behind.
    DeleteFileW(job.path.c_str());
    // A drop ends here, since fewer bytes than Content-Length give CURLE_PARTIAL_FILE. A refused
    // connection, a stall, a 404 or a failed write goes on to the transfer error.
    if (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR)
    {
        SimRaise(EV_ZQVMT_UPGRADE_DISCONNECT_NTF, nullptr, 0);
        return;
    }
    TZqvUpgradeProgress fail = {ZQVMT_ERR_UPGRADE_TRANSFER, 0};
    SimRaise(EV_ZQVMT_UPGRADE_PROGRESS_NTF, &fail, sizeof(fail));
}

// Returns 1 for a known mode name; null or an unknown name gives 0 and changes nothing.
ZQVSIM_API int ZqvSim_SetUpgradeMode(const char* pszMode)
{
    return pszMode && CSimUpgrade::Instance().SetMode(pszMode) ? 1 : 0;
}

ZQVSIM_API uint32_t ZqvSim_GetUpgradeDownloadCount() { return CSimUpgrade::Instance().GetDownloadCount(); }
