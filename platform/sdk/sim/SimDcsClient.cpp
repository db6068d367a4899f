/*
 * Runs the terminal's side of a data conference over the link that CSimConf owns. Commands enter
 * by name through OnCommand: login, logout and file transfers are handled here, and other commands
 * go out as frames while a session stands. Frames coming back reach OnLinkFrame, which updates the
 * session state and queues events on CSimCore. The store's port arrives with the login, so
 * transfers work only after one. The link flags, the store port and the world settings are shared
 * between threads under m_lock, which is released before frames are sent or the code waits.
 */
#include "SimDcs.h"

#include <process.h>
#include <cstdio>
#include <cstring>
#include "SimChatNet.h"
#include "SimConf.h"
#include "SimCore.h"
#include "SimLogin.h"
#include "SimText.h"

namespace simdcs
{
// Leaves only ASCII letters and digits as they are, so even '_' and '.' are escaped: "100_200"
// becomes "100%5F200". The result fits the narrow character set that StorePath accepts, and a '/'
// inside a name becomes "%2F" and cannot split a path.
std::string UrlEncode(const std::string& s)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s)
    {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Reverses UrlEncode and takes hex digits of either case. On a bad escape it returns false and
// leaves the part decoded so far in out, so callers must look at the result before they use the
// text.
bool UrlDecode(const std::string& s, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] != '%')
        {
            out += s[i];
            continue;
        }
        // Both digits must be inside the string. For "%4" the size is 2 and 0 + 2 >= 2 fails it;
        // for "%41" the size is 3, and the digits give 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= s.size())
            return false;
        int v = 0;
        for (int k = 1; k <= 2; ++k)
        {
            char c = s[i + k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        out += static_cast<char>(v);
        i += 2;
    }
    return true;
}

// Two lowercase digits stand for one byte, so the result holds only 0-9 and a-f: "1\n" gives
// "310a". OnHttp in the server builds its file names from this.
std::string HexName(const std::string& s)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s)
    {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out.substr(0, 200);
}

// An empty body causes no second send, so pBody may be null when nBody is 0.
bool HttpSend(SOCKET s, const std::string& head, const void* pBody, size_t nBody)
{
    if (!SimChatSendAll(s, head.data(), static_cast<u32>(head.size())))
        return false;
    return !nBody || SimChatSendAll(s, pBody, static_cast<u32>(nBody));
}

// Searches a lowercased copy, so the header's case does not matter. The leading line break in the
// pattern makes it match only at the start of a header line, not inside another header's name. A
// missing header counts as length 0.
size_t ContentLength(const std::string& head)
{
    std::string lower;
    for (char c : head)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // 17 is the length of the pattern: 2 for the line break and 15 for "content-length:". strtoul
    // skips the blank that usually follows.
    return static_cast<size_t>(strtoul(lower.c_str() + at + 17, nullptr, 10));
}

// Reads one message from either side of the store's connection: the client uses it for answers,
// the server for requests. The body's length comes from Content-Length alone, so the peer need not
// close the connection to end it.
bool HttpRead(SOCKET s, std::string& head, std::vector<u8>& body, u32 dwMaxBody)
{
    head.clear();
    body.clear();
    char c;
    while (head.size() < 8192)
    {
        // One byte at a time, so that nothing past the blank line is taken from the socket; the
        // body is then received whole by its length.
        if (recv(s, &c, 1, 0) != 1)
            return false;
        head += c;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0)
            break;
    }
    size_t n = ContentLength(head);
    // The limit is checked before the buffer is sized, so an announced length alone cannot cause a
    // huge allocation.
    if (n > dwMaxBody)
        return false;
    body.resize(n);
    return !n || SimChatRecvAll(s, body.data(), static_cast<u32>(n));
}
}

using namespace simdcs;

// Takes the "dcs" part of the world. If it is missing or not an object, the struct's own defaults
// stand; if it is there without maxFileMb, the limit is 8. The conference server's address stays
// unset unless "confServer" is an object.
TSimDcsSettings TSimDcsSettings::FromWorld(const Json::Value& root)
{
    TSimDcsSettings t;
    const Json::Value& d = root.isObject() ? root["dcs"] : Json::Value::nullSingleton();
    if (!d.isObject())
        return t;
    t.dwMaxFileMb = d.get("maxFileMb", 8).asUInt();
    const Json::Value& c = d["confServer"];
    if (c.isObject())
    {
        t.confIp = c.get("ip", "").asString();
        t.confDomain = c.get("domain", "").asString();
    }
    return t;
}

CSimDcs& CSimDcs::Instance()
{
    static CSimDcs s_dcs;
    return s_dcs;
}

void CSimDcs::SetWorld(const Json::Value& root)
{
    CSimLock::Scope scope(m_lock);
    m_world = root;
}

// Logout takes m_lock itself and sends on the link, so it runs before the scope below opens.
void CSimDcs::Reset()
{
    Logout();
    CSimLock::Scope scope(m_lock);
    m_world = Json::Value();
}

void CSimDcs::Raise(u32 dwEvent, const void* p1, u32 n1, const void* p2, u32 n2)
{
    CSimCore::Instance().Events().Queue(dwEvent, p1, n1, p2, n2);
}

// Parses the stored world afresh at each call, so a later SetWorld shows at the next call with
// nothing to invalidate. The server copies these values through RefreshSettings.
TSimDcsSettings CSimDcs::Settings()
{
    CSimLock::Scope scope(m_lock);
    return TSimDcsSettings::FromWorld(m_world);
}

// True only after an accepted login answer. HoldsLink is true earlier, from the moment StartLogin
// begins, and so also covers a login still waiting for its answer.
bool CSimDcs::IsLinked()
{
    CSimLock::Scope scope(m_lock);
    return m_bLinked;
}

bool CSimDcs::HoldsLink()
{
    CSimLock::Scope scope(m_lock);
    return m_bHold;
}

// Ends a session that is still held, then opens the link and sends the hello. True means only that
// the login was sent; the answer comes later through OnLinkFrame. The number also serves as the
// name.
bool CSimDcs::StartLogin(const std::string& number)
{
    Logout();
    {
        CSimLock::Scope scope(m_lock);
        // The event is created once, with manual reset, and cleared before the hello goes out, so
        // the answer to an earlier login cannot end the wait for this one. m_bHold must be set
        // before sending too, because OnLinkFrame accepts a success only while it is set.
        if (!m_hAnswer)
            m_hAnswer = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ResetEvent(m_hAnswer);
        m_bHold = true;
        m_number = number;
    }
    TSimDcsHello hello = {};
    SimPut(hello.achNumber, sizeof(hello.achNumber), number);
    SimPut(hello.achName, sizeof(hello.achName), number);
    if (CSimConf::Instance().OpenForDcs() && CSimConf::Instance().SendOnLink(SIMDCS_FRAME_LOGIN, &hello, sizeof(hello)))
        return true;
    CSimLock::Scope scope(m_lock);
    m_bHold = false;
    return false;
}

// Clears both flags under the lock and goes on only if the link was held, so a repeated call sends
// nothing and ReleaseForDcs runs once for a held link.
void CSimDcs::Logout()
{
    bool bHeld;
    {
        CSimLock::Scope scope(m_lock);
        bHeld = m_bHold;
        m_bHold = m_bLinked = false;
    }
    if (!bHeld)
        return;
    // Frames keep their order: the service takes every command sent before the logout.
    CSimConf::Instance().SendOnLink(SIMDCS_FRAME_LOGOUT, nullptr, 0);
    CSimConf::Instance().ReleaseForDcs();
}

// Handles what the service sends. An event frame starts with three 32-bit numbers, the event and
// the lengths of two bodies, and the bodies follow. Bodies of 8 and 4 bytes therefore make a
// payload of 12 + 8 + 4 = 24.
void CSimDcs::OnLinkFrame(u32 dwType, const std::vector<u8>& payload)
{
    if (dwType == SIMDCS_FRAME_EVENT && payload.size() >= 12)
    {
        u32 head[3];
        memcpy(head, payload.data(), sizeof(head));
        // Summed in 64 bits: in 32 bits the lengths 0xFFFFFFF8 and 8 would wrap to 0, and a bare
        // 12-byte frame would pass with pointers far outside it.
        if (static_cast<uint64_t>(head[1]) + head[2] + 12 != payload.size())
        {
            SimConfLog("dcs: event %u with bodies past its frame dropped", head[0]);
            return;
        }
        const u8* p1 = payload.data() + 12;
        const u8* p2 = p1 + head[1];
        if (head[0] == EV_ZQVMT_DCS_LOGIN_RSP || head[0] == EV_ZQVMT_DCS_LINK_STATE_NTF)
        {
            // Zeroed first, so a body too short to hold the head counts as a refusal.
            TDcsRspHead h = {};
            if (head[1] >= sizeof(h))
                memcpy(&h, p1, sizeof(h));
            // A link state event always ends the session here, since the first condition fails for
            // it. A success that arrives after a logout is ignored as well, because m_bHold is
            // then clear.
            CSimLock::Scope scope(m_lock);
            // A refused login or a lost session: the link stays for the GK's side and the next login.
            m_bLinked = head[0] == EV_ZQVMT_DCS_LOGIN_RSP && m_bHold && h.bSuccess;
            // Signalled for a refusal too, so LinkAs need not sit out its time limit. m_bLinked is
            // already set by then, and the woken thread reads the outcome from it.
            if (head[0] == EV_ZQVMT_DCS_LOGIN_RSP && m_hAnswer)
                SetEvent(m_hAnswer);
        }
        Raise(head[0], head[1] ? p1 : nullptr, head[1], head[2] ? p2 : nullptr, head[2]);
    }
    else if (dwType == SIMDCS_FRAME_WELCOME && payload.size() == 4)
    {
        // The service sends this frame ahead of its login answer, so the store's port is known by
        // the time the login counts as done.
        u32 dwPort = 0;
        memcpy(&dwPort, payload.data(), 4);
        CSimLock::Scope scope(m_lock);
        m_wStorePort = static_cast<u16>(dwPort);
    }
    else
        SimConfLog("dcs: unknown frame %u dropped", dwType);
}

// Only an accepted session raises the link state event; a link lost while a login is still waiting
// for its answer just clears the flags.
void CSimDcs::OnLinkLost()
{
    bool bLost;
    {
        CSimLock::Scope scope(m_lock);
        bLost = m_bLinked;
        m_bHold = m_bLinked = false;
    }
    if (bLost)
    {
        TDcsLinkState st = {0, DCS_LINK_LOST_DCS};
        Raise(EV_ZQVMT_DCS_LINK_STATE_NTF, &st, sizeof(st));
    }
}

// State 1 and a short request end without any event. State 2 is answered at once with error 24020.
// Otherwise the number from CSimLogin is used for the login, not one from the request, and a
// missing number or a failed send gives 24021.
void CSimDcs::Login(const u8* p, u32 n)
{
    int nState = CSimLogin::Instance().GetServerState("dcs");
    if (nState == 1 || n < sizeof(TZqvDcsLoginReq))
        return;
    if (nState == 2)
    {
        TDcsRspHead h = {0, 24020};
        Raise(EV_ZQVMT_DCS_LOGIN_RSP, &h, sizeof(h));
        return;
    }
    std::string account, e164;
    CSimLogin::Instance().GetValidated(account, e164);
    // This success is raised locally and m_bLinked stays false, so commands that follow end in
    // OnCommand's "without a session" log.
    if (!CSimConf::Instance().Settings().wPort)
    {
        // A world without a conference server: the login succeeds and nothing more happens.
        Logout();
        TDcsRspHead h = {1, 0};
        Raise(EV_ZQVMT_DCS_LOGIN_RSP, &h, sizeof(h));
        return;
    }
    // The service answers the login on the link.
    if (e164.empty() || !StartLogin(e164))
    {
        TDcsRspHead h = {0, 24021};
        Raise(EV_ZQVMT_DCS_LOGIN_RSP, &h, sizeof(h));
    }
}

// The blocking form of a login. The handle is copied under the lock and waited on outside it,
// because OnLinkFrame needs the same lock to record the answer and signal. After 10 seconds
// without an answer IsLinked gives false.
bool CSimDcs::LinkAs(const std::string& number)
{
    if (number.empty() || !StartLogin(number))
        return false;
    HANDLE h;
    {
        CSimLock::Scope scope(m_lock);
        h = m_hAnswer;
    }
    WaitForSingleObject(h, 10000);
    return IsLinked();
}

// Puts the command's head and its record into one payload. dwRecordLen must equal the bytes after
// the head, or the server drops the frame. The session is not checked here; OnCommand does that
// before it calls.
bool CSimDcs::SendRaw(const std::string& func, const void* p, u32 n)
{
    std::vector<u8> payload(sizeof(TSimDcsCommandHead) + n);
    TSimDcsCommandHead head = {};
    SimPut(head.achFunc, sizeof(head.achFunc), func);
    head.dwRecordLen = n;
    memcpy(payload.data(), &head, sizeof(head));
    if (n)
        memcpy(payload.data() + sizeof(head), p, n);
    return CSimConf::Instance().SendOnLink(SIMDCS_FRAME_COMMAND, payload.data(), static_cast<u32>(payload.size()));
}

// The return value is ZQVMT_OK on every path, even for an unknown command or without a session.
// Results reach the caller as events.
u32 CSimDcs::OnCommand(const std::string& func, const u8* p, u32 n)
{
    if (func == "ZqvMt_DCSLoginSrvReq")
        Login(p, n);
    else if (func == "ZqvMt_DCSLogoutReq")
        Logout();
    else if (func == "ZqvMt_DCSUploadFileCmd" || func == "ZqvMt_DCSDownloadFileReq")
        Transfer(func == "ZqvMt_DCSUploadFileCmd", p, n);
    else if (!IsLinked() || !SendRaw(func, p, n))
        SimConfLog("dcs: %s without a session", func.c_str());
    return ZQVMT_OK;
}

bool CSimDcs::StorePath(const std::string& url, std::string& path)
{
    u16 wPort;
    {
        CSimLock::Scope scope(m_lock);
        wPort = m_wStorePort;
    }
    std::string prefix = "http://127.0.0.1:" + std::to_string(wPort) + "/";
    if (!wPort || url.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The last character of the prefix is the slash, hence the minus one. The character check
    // below also keeps out dots, blanks and line breaks, which would otherwise end up in
    // HttpCall's request line.
    path = url.substr(prefix.size() - 1);
    // Only the store's own names: segments of letters, digits and escapes.
    for (char c : path)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '%' || c == '/' ||
              c == '-'))
            return false;
    return path.compare(0, 5, "/dcs/") == 0 || path.compare(0, 14, "/dcs-elements/") == 0;
}

// One request over a new loopback connection. Only a 200 counts as success; for another status the
// answer may already hold that reply's body.
bool CSimDcs::HttpCall(const std::string& method, const std::string& path, const std::vector<u8>& body,
                       std::vector<u8>& answer, DWORD dwTimeoutMs)
{
    u16 wPort;
    {
        CSimLock::Scope scope(m_lock);
        wPort = m_wStorePort;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return false;
    // The limit applies to each single receive, not to the whole call, so an answer that keeps
    // trickling in can take longer.
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeoutMs), sizeof(dwTimeoutMs));
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(wPort);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
              HttpSend(s, method + " " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n",
                       body.empty() ? nullptr : body.data(), body.size());
    std::string head;
    ok = ok && HttpRead(s, head, answer, 256u * 1024u * 1024u) && head.compare(0, 12, "HTTP/1.0 200") == 0;
    closesocket(s);
    return ok;
}

namespace
{
// An element-file download handed to its worker.
struct TElementFetch
{
    std::string url, tab;
    TDcsDownloadResult r;
};

// Reads a whole file, or fails. The size is compared with dwMax before the buffer is made, a short
// read is a failure, and an empty file succeeds without a read.
bool DcsReadLocal(const std::wstring& path, std::vector<u8>& data, u32 dwMax)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart <= dwMax;
    if (ok)
    {
        data.resize(static_cast<size_t>(size.QuadPart));
        DWORD dwRead = 0;
        ok = data.empty() || (ReadFile(h, data.data(), static_cast<DWORD>(data.size()), &dwRead, nullptr) &&
                              dwRead == data.size());
    }
    CloseHandle(h);
    return ok;
}

// Replaces an existing file. A short write is reported as a failure, but what was written stays on
// disk.
bool DcsWriteLocal(const std::wstring& path, const std::vector<u8>& data)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwDone = 0;
    bool ok = data.empty() || (WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &dwDone, nullptr) &&
                               dwDone == data.size());
    CloseHandle(h);
    return ok;
}

std::wstring DcsWide(const std::string& utf8)
{
    // With -1 as the length the count includes the terminator: "ab" gives 3, and the resize at the
    // end brings the string back to 2. If the conversion fails the count is 0 and the result is an
    // empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], n);
    w.resize(wcslen(w.c_str()));
    return w;
}
}

// The record is the address field followed by the file info, and any other length is ignored
// without an event. The result starts zeroed and carries the caller's file info back, so bSuccess
// stays 0 until a transfer has gone through completely.
void CSimDcs::Transfer(bool bUpload, const u8* p, u32 n)
{
    if (n != DCS_URL_LEN + sizeof(TDcsFileInfo))
        return;
    std::string url = SimText(reinterpret_cast<const char*>(p), DCS_URL_LEN);
    TDcsDownloadResult r;
    memset(&r, 0, sizeof(r));
    memcpy(&r.tFileInfo, p + DCS_URL_LEN, sizeof(r.tFileInfo));
    r.tFileInfo.achFilePathName[sizeof(r.tFileInfo.achFilePathName) - 1] = '\0';
    r.bElementFile = r.tFileInfo.bElementCacheFile ? 1 : 0;
    std::wstring local = DcsWide(r.tFileInfo.achFilePathName);
    u32 dwMax;
    {
        CSimLock::Scope scope(m_lock);
        dwMax = TSimDcsSettings::FromWorld(m_world).dwMaxFileMb * 1024u * 1024u;
    }
    if (!bUpload && r.bElementFile)
    {
        // Off the caller's thread: the answer may be held, and the file's operations follow it.
        TElementFetch* f = new TElementFetch;
        f->url = url;
        f->tab = SimText(r.tFileInfo.achTabid, sizeof(r.tFileInfo.achTabid));
        f->r = r;
        // From here the new thread owns f and deletes it in FetchProc. Only if no thread starts is
        // it deleted here, and the failure is raised at once. Closing the handle does not stop the
        // thread.
        HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimDcs::FetchProc, f, 0, nullptr));
        if (h)
            CloseHandle(h);
        else
        {
            delete f;
            Raise(EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP, &r, sizeof(r));
        }
        return;
    }
    std::string path;
    std::vector<u8> data, answer;
    // A failed check leaves bSuccess at 0 and the event below is raised all the same, so the
    // caller hears the end of each transfer. An upload must go under "/dcs/", because element
    // files can only be fetched.
    if (!StorePath(url, path))
        SimConfLog("dcs: %s address outside the store refused", bUpload ? "upload" : "download");
    else if (bUpload)
    {
        // The announced size is the file's: a longer file or one past the limit is not sent.
        if (DcsReadLocal(local, data, dwMax) && data.size() == r.tFileInfo.dwFileSize && path.compare(0, 5, "/dcs/") == 0 &&
            HttpCall("PUT", path, data, answer))
        {
            r.bSuccess = 1;
        }
    }
    else if (HttpCall("GET", path, data, answer) && DcsWriteLocal(local, answer))
        r.bSuccess = 1;
    Raise(bUpload ? EV_ZQVMT_DCS_UPLOAD_FILE_NTF : EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP, &r, sizeof(r));
    if (bUpload && r.bSuccess)
    {
        // The service announces the picture to the others once it holds it.
        std::string rest = path.substr(5);
        // What follows "/dcs/" is split before it is decoded, so an escaped slash stays inside its
        // name. "1/t/e" gives conference, tab and picture, the three parts the server put into the
        // address, and UploadDone sends them back.
        std::vector<std::string> seg;
        size_t at = 0;
        while (at <= rest.size())
        {
            size_t next = rest.find('/', at);
            if (next == std::string::npos)
                next = rest.size();
            std::string s;
            UrlDecode(rest.substr(at, next - at), s);
            seg.push_back(s);
            at = next + 1;
        }
        if (seg.size() == 3)
        {
            TDcsImageAddr a;
            memset(&a, 0, sizeof(a));
            SimPut(a.achConfE164, sizeof(a.achConfE164), seg[0]);
            SimPut(a.achTabId, sizeof(a.achTabId), seg[1]);
            SimPut(a.achWbPicentityId, sizeof(a.achWbPicentityId), seg[2]);
            SimPut(a.achPicUrl, sizeof(a.achPicUrl), url);
            SendRaw("ZqvMt_DCSUploadDone", &a, sizeof(a));
        }
    }
}

namespace simdcs
{
// Reads entries of the form that the server's ElementFile writes: an entry, a notification head,
// then the record. An empty file is valid and gives no operations. On a false return ops may still
// hold the entries read before the bad one, so the caller must discard them.
bool ParseElementFile(const u8* p, size_t n, const std::string& tab, std::vector<TSimDcsParsedOp>& ops)
{
    ops.clear();
    size_t at = 0;
    u32 dwLastSeq = 0;
    while (at < n)
    {
        TDcsElementFileEntry e;
        if (n - at < sizeof(e))
            return false;
        memcpy(&e, p + at, sizeof(e));
        at += sizeof(e);
        const TDcsOperKind* k = nullptr;
        for (const TDcsOperKind& kind : g_atDcsOperKinds)
            if (kind.dwNtfEvent == e.dwEvent)
                k = &kind;
        // The lengths must match the operation's kind before they are added up, so the sum stays
        // small. Sequence numbers must rise strictly and start above 0: 3, 5, 9 passes, while 3, 3
        // does not.
        if (!k || e.dwHeaderLen != sizeof(TDcsOperNtfHead) || e.dwRecordLen != k->dwRecordLen ||
            n - at < static_cast<size_t>(e.dwHeaderLen) + e.dwRecordLen || e.dwSequence <= dwLastSeq)
            return false;
        TSimDcsParsedOp op;
        memcpy(&op.head, p + at, sizeof(op.head));
        at += sizeof(op.head);
        // The head repeats the event and the sequence from the entry and must agree with it. It
        // must also name the requested tab, and the sender's number must be terminated within its
        // field.
        if (op.head.dwOperType != e.dwEvent || op.head.dwSequence != e.dwSequence ||
            SimText(op.head.achTabId, sizeof(op.head.achTabId)) != tab ||
            !memchr(op.head.achFromE164, 0, sizeof(op.head.achFromE164)))
            return false;
        op.record.assign(p + at, p + at + e.dwRecordLen);
        at += e.dwRecordLen;
        dwLastSeq = e.dwSequence;
        ops.push_back(std::move(op));
    }
    return true;
}
}

// Runs on the worker that Transfer starts and frees the request it was handed.
unsigned __stdcall CSimDcs::FetchProc(void* p)
{
    TElementFetch* f = static_cast<TElementFetch*>(p);
    Instance().FetchElements(f->url, f->tab, f->r);
    delete f;
    return 0;
}

// Events come in a fixed order: the download's answer, the start of the replay, the operations,
// then the final notification. A failed download ends after its answer. A file that does not parse
// still gets a start and an end, with no operations and bParseSuccess 0.
void CSimDcs::FetchElements(const std::string& url, const std::string& tab, TDcsDownloadResult& r)
{
    std::string path;
    std::vector<u8> answer;
    // The service may hold the answer while a test draws: wait far longer than for a picture.
    if (StorePath(url, path) && path.compare(0, 14, "/dcs-elements/") == 0 &&
        HttpCall("GET", path, std::vector<u8>(), answer, 180000) &&
        DcsWriteLocal(DcsWide(r.tFileInfo.achFilePathName), answer))
        r.bSuccess = 1;
    r.tFileInfo.dwFileSize = static_cast<u32>(answer.size());
    Raise(EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP, &r, sizeof(r));
    if (!r.bSuccess)
        return;
    // The whole file is checked before any of it is handed on: nothing by halves.
    std::vector<TSimDcsParsedOp> ops;
    bool bParsed = ParseElementFile(answer.data(), answer.size(), tab, ops);
    if (!bParsed)
    {
        SimConfLog("dcs: element file of %s refused: a bad entry", tab.c_str());
        ops.clear();
    }
    char achTab[DCS_TAB_ID_LEN] = {};
    SimPut(achTab, sizeof(achTab), tab);
    // For operations numbered 4, 7 and 9 the start carries 4 and the final notification 9. Both
    // are 0 when there are none.
    u32 dwFirst = ops.empty() ? 0 : ops.front().head.dwSequence;
    Raise(EV_ZQVMT_DCS_SYN_ELEMENT_START_NTF, achTab, sizeof(achTab), &dwFirst, 4);
    for (TSimDcsParsedOp& op : ops)
    {
        // Sets replayed operations apart from live ones, whose head the server fills with zeros in
        // this field.
        op.head.bBypass = 1;
        Raise(op.head.dwOperType, &op.head, sizeof(op.head), op.record.empty() ? nullptr : op.record.data(),
              static_cast<u32>(op.record.size()));
    }
    TDcsSynFinalNtf fin;
    memset(&fin, 0, sizeof(fin));
    SimPut(fin.achTabId, sizeof(fin.achTabId), tab);
    fin.dwEndMsgSequence = ops.empty() ? 0 : ops.back().head.dwSequence;
    fin.bParseSuccess = bParsed ? 1 : 0;
    Raise(EV_ZQVMT_DCS_SYN_ELEMENT_FINAL_NTF, &fin, sizeof(fin));
}

// ---- exports ------------------------------------------------------------

ZQVSIM_API void ZqvSimDcs_FailNext(const char* pszWhat, uint32_t dwErrorId)
{
    CSimDcsServer::Instance().FailNext(pszWhat ? pszWhat : "", dwErrorId);
}

// 1 means that the break is queued and at least one terminal is logged in. It takes effect at the
// server's next OnTimers.
ZQVSIM_API int ZqvSimDcs_BreakLink(const char* pszWhat)
{
    return CSimDcsServer::Instance().BreakLink(pszWhat ? pszWhat : "") ? 1 : 0;
}

// Returns the full length without the terminator, even if the text was cut, so a first call with a
// null buffer gives the size to allocate. A text of 10 characters in a buffer of 6 leaves 5 and a
// terminator, and returns 10.
ZQVSIM_API int ZqvSimDcs_Describe(char* pszBuf, uint32_t dwBufSize)
{
    std::string s = CSimDcsServer::Instance().Describe();
    if (pszBuf && dwBufSize)
    {
        size_t n = s.size() < dwBufSize - 1 ? s.size() : dwBufSize - 1;
        memcpy(pszBuf, s.data(), n);
        pszBuf[n] = '\0';
    }
    return static_cast<int>(s.size());
}

ZQVSIM_API void ZqvSimDcs_HoldDownloads(int bHold) { CSimDcsServer::Instance().HoldDownloads(bHold != 0); }

// Returns -1 for a file with a bad entry and otherwise the number of operations, so 0 means a
// valid but empty file. A null pointer counts as empty whatever dwLen says.
ZQVSIM_API int ZqvSimDcs_ParseElementFile(const void* pFile, uint32_t dwLen, const char* pszTabId)
{
    std::vector<TSimDcsParsedOp> ops;
    if (!simdcs::ParseElementFile(static_cast<const u8*>(pFile), pFile ? dwLen : 0, pszTabId ? pszTabId : "", ops))
        return -1;
    return static_cast<int>(ops.size());
}

ZQVSIM_API int ZqvSimDcs_IsLinked() { return CSimDcs::Instance().IsLinked() ? 1 : 0; }

ZQVSIM_API int ZqvSimDcs_LinkAs(const char* pszNumber)
{
    return CSimDcs::Instance().LinkAs(pszNumber ? pszNumber : "") ? 1 : 0;
}

// A null record forces the length to 0, so nothing is ever copied from a null pointer.
ZQVSIM_API int ZqvSimDcs_SendRaw(const char* pszFunc, const void* pRecord, uint32_t dwLen)
{
    return CSimDcs::Instance().SendRaw(pszFunc ? pszFunc : "", pRecord, pRecord ? dwLen : 0) ? 1 : 0;
}

ZQVSIM_API int ZqvSimDcs_StoreFolder(wchar_t* pszBuf, uint32_t dwChars)
{
    std::wstring s = CSimDcsServer::Instance().StoreFolder();
    if (pszBuf && dwChars)
    {
        size_t n = s.size() < dwChars - 1 ? s.size() : dwChars - 1;
        wmemcpy(pszBuf, s.data(), n);
        pszBuf[n] = L'\0';
    }
    return static_cast<int>(s.size());
}

ZQVSIM_API uint32_t ZqvSimDcs_OnCommand(const char* pszFunc, const void* pRecord, uint32_t dwLen)
{
    return CSimDcs::Instance().OnCommand(pszFunc ? pszFunc : "", static_cast<const u8*>(pRecord), pRecord ? dwLen : 0);
}
