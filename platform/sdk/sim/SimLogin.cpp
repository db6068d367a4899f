/*
 * Plays the login side of the platform from a JSON world of servers and accounts. OnCall takes
 * each command by name, finds the server it is meant for, and either stays silent or queues an
 * answer event through Raise. The access server login is the central step: it validates the
 * account, keeps the reply and the NMS address, and marks the account that IM login and
 * registration consult later. One lock guards the shared maps and replies, and Server hands out
 * copies so that answers are put together mostly outside it. Commands not handled here go on to
 * CSimServices.
 */
#include "SimLogin.h"
#include "SimConf.h"
#include "SimConfig.h"
#include "ZqvMtCfgTypes.h"

#include <windows.h>
#include <wincrypt.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "SimCore.h"
#include "SimDigest.h"
#include "ZqvMtEvent.h"
#include "SimText.h"
#include "SimIm.h"
#include "ZqvMtCfgTypes.h"
#include "ZqvMtAgent.h"
#include "ZqvMtLogin.h"
#include "ZqvMtRest.h"
#include "ZqvSimLogin.h"
#include "SimMeetingSite.h"
#include "SimServices.h"

namespace
{
// Dotted IPv4 text to a network-order address; 0 when it is not one.
u32 ParseIp(const std::string& text)
{
    unsigned a[4] = {};
    int part = 0;
    unsigned value = 0;
    bool digit = false;
    for (size_t i = 0; i <= text.size(); ++i)
    {
        char c = i < text.size() ? text[i] : '.';
        if (c >= '0' && c <= '9')
        {
            // The range check follows every digit, so value cannot overflow however long the run
            // of digits is.
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (value > 255)
                return 0;
            digit = true;
        }
        else if (c == '.' && digit && part < 4)
        {
            a[part++] = value;
            value = 0;
            digit = false;
        }
        else
        {
            return 0;
        }
    }
    if (part != 4)
        return 0;
    return a[0] | (a[1] << 8) | (a[2] << 16) | (a[3] << 24);
}

std::string IpText(u32 dwIp)
{
    // The longest text has 15 characters and a terminator, so 20 bytes are enough. The lowest byte
    // is printed first, which reverses ParseIp.
    char sz[20];
    wsprintfA(sz, "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return sz;
}

// Turns pairs of hex digits of either case into bytes, so "1F" gives 1 * 16 + 15 = 31. Empty text
// succeeds with no bytes; after a bad digit, out may hold the bytes read before it.
bool FromHex(const std::string& hex, std::vector<u8>& out)
{
    if (hex.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        int v = 0;
        for (int k = 0; k < 2; ++k)
        {
            char c = hex[i + k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        out.push_back(static_cast<u8>(v));
    }
    return true;
}



// The server kinds that SetWorld reads from a world and SetServerState accepts. A kind missing
// here is ignored in the world file, and Server then reports it as silent.
const char* const kKinds[] = {"aps", "api", "im", "gk", "nms", "vrs", "dcs", "sus", "nts", "meeting"};
}

CSimLogin& CSimLogin::Instance()
{
    static CSimLogin s_login;
    return s_login;
}

bool CSimLogin::HashPassword(const std::string& saltHex, const std::string& password, std::string& hex)
{
    std::vector<u8> data;
    if (!FromHex(saltHex, data))
        return false;
    // The decoded salt bytes come first and the password's characters follow without a separator;
    // stored hashes must be built in the same order. The joined buffer is wiped once the digest is
    // made, because it holds the password in clear.
    data.insert(data.end(), password.begin(), password.end());
    bool ok = SimSha256Hex(data.empty() ? nullptr : data.data(), data.size(), hex);
    SecureZeroMemory(data.data(), data.size());
    return ok;
}

bool CSimLogin::LoadFile(const std::wstring& path)
{
    // The file is read into a local world first, so a failed load leaves the current servers and
    // accounts as they were.
    CSimWorld world;
    if (!world.LoadFile(path))
        return false;
    SetWorld(world.Root());
    return true;
}

void CSimLogin::SetWorld(const Json::Value& root)
{
    // Servers, accounts and the validated login are replaced under one lock, so no other thread
    // sees a half-read world. Call counts, the access server list and the last account reply are
    // kept.
    CSimLock::Scope scope(m_lock);
    m_bLoaded = true;
    m_servers.clear();
    m_accounts.clear();
    m_loggedIn.clear();
    const Json::Value& login = root.isObject() ? root["login"] : Json::Value::nullSingleton();
    if (!login.isObject())
        return;
    const Json::Value& servers = login["servers"];
    for (const char* kind : kKinds)
    {
        const Json::Value& s = servers.isObject() ? servers[kind] : Json::Value::nullSingleton();
        if (!s.isObject())
            continue;
        TServer t;
        t.dwIp = ParseIp(s.get("ip", "").asString());
        t.domain = s.get("domain", "").asString();
        t.wPort = static_cast<u16>(s.get("port", 0).asUInt());
        std::string state = s.get("state", "up").asString();
        // Text other than "silent" or "refuse", as well as a missing state, means the server is
        // up.
        t.state = state == "silent" ? emSilent : state == "refuse" ? emRefuse : emUp;
        const Json::Value& token = s["tokenRefusal"];
        // The presence of the object is what turns the refusal on: an empty one still refuses,
        // with code 20201.
        if (token.isObject())
        {
            t.dwTokenError = token.get("code", 20201).asUInt();
            t.tokenText = token.get("text", "").asString();
        }
        m_servers[kind] = t;
    }
    const Json::Value& accounts = login["accounts"];
    for (Json::ArrayIndex i = 0; accounts.isArray() && i < accounts.size(); ++i)
    {
        const Json::Value& a = accounts[i];
        if (!a.isObject() || !a["account"].isString())
            continue;
        TAccount t;
        t.salt = a.get("salt", "").asString();
        t.hash = a.get("sha256", "").asString();
        t.e164 = a.get("e164", "").asString();
        t.bBackup = a.get("backupSystem", false).asBool();
        t.mail = a.get("mail", "").asString();
        t.bSatellite = a.get("satellite", false).asBool();
        const Json::Value& rights = a["rights"];
        for (Json::ArrayIndex k = 0; rights.isArray() && k < rights.size(); ++k)
        {
            std::string r = rights[k].asString();
            // Rights add up as bits, and a name not known here adds 0. "meeting" has no bit in
            // dwRights and is kept as a flag of its own.
            t.dwRights |= r == "conf" ? ZQVMT_RIGHT_CONF : r == "dcs" ? ZQVMT_RIGHT_DCS : r == "vrs" ? ZQVMT_RIGHT_VRS : 0;
            t.bMeeting = t.bMeeting || r == "meeting";
        }
        const Json::Value& vrs = a["vrsRights"];
        // An empty array still counts as rights of the account's own, with live and vod both off.
        // Without the array, GetVrsRights returns false.
        t.bOwnVrsRights = vrs.isArray();
        for (Json::ArrayIndex k = 0; vrs.isArray() && k < vrs.size(); ++k)
        {
            t.bLive = t.bLive || vrs[k].asString() == "live";
            t.bVod = t.bVod || vrs[k].asString() == "vod";
        }
        // If an account name occurs twice in the list, the later entry replaces the earlier one.
        m_accounts[a["account"].asString()] = t;
    }
    // This call runs with m_lock held, so the services must not wait there for another thread that
    // needs this lock.
    CSimServices::Instance().SetWorld(root);
}

void CSimLogin::LoadDefaultOnce()
{
    {
        CSimLock::Scope scope(m_lock);
        if (m_bLoaded)
            return;
        // The flag is set before the file is read, so the default world is tried once and a failed
        // try is not repeated. SetWorld and Reset set it too, which keeps the default from
        // replacing a world chosen explicitly. The lock is released before LoadFile does its file
        // work.
        m_bLoaded = true;
    }
    // The same lookup as the platform core: ZQVSIM_WORLD, else platform.json beside this library.
    wchar_t szPath[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(L"ZQVSIM_WORLD", szPath, MAX_PATH);
    // The call returns 0 when the variable is unset or empty, and the needed size when the buffer
    // is too small; both cases fall back to the file beside the library.
    if (n == 0 || n >= MAX_PATH)
    {
        HMODULE hSelf = nullptr;
        // Looking the module up by the address of one of its own functions finds this library and
        // not the program that loaded it. The reference count stays unchanged, so there is no
        // handle to release.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&ZqvSimLogin_OnCall), &hSelf);
        DWORD len = GetModuleFileNameW(hSelf, szPath, MAX_PATH);
        wchar_t* pSlash = len && len < MAX_PATH ? wcsrchr(szPath, L'\\') : nullptr;
        // The 15 covers the backslash, the 13 characters of the file name and the terminator. With
        // the backslash at index 244 the terminator lands at 258, inside the 260 of MAX_PATH; an
        // index of 245 is turned away.
        if (!pSlash || (pSlash - szPath) + 15 >= MAX_PATH)
            return;
        wcscpy(pSlash + 1, L"platform.json");
    }
    LoadFile(szPath);
}

void CSimLogin::Reset()
{
    CSimLock::Scope scope(m_lock);
    // Marking the world as loaded keeps the next command from bringing the default file back.
    // After a reset every server is silent until a world is loaded or a state is set.
    m_bLoaded = true;
    m_servers.clear();
    m_accounts.clear();
    m_calls.clear();
    m_loggedIn.clear();
    m_tReply = TZqvAccountReply();
    m_nXap = 0;
    m_tNmsCfg = TZqvNmsSvrCfg();
    m_tHwInfo = TZqvNmsClientHwInfo();
    m_bHwInfo = false;
    m_bApiLoggedIn = false;
    CSimServices::Instance().Reset();
}

bool CSimLogin::SetServerState(const std::string& kind, const std::string& state)
{
    // The default world must be in place first; loaded afterwards, it would clear the server map
    // and lose this change.
    LoadDefaultOnce();
    EmState st;
    if (state == "up")
        st = emUp;
    else if (state == "silent")
        st = emSilent;
    else if (state == "refuse")
        st = emRefuse;
    else
        return false;
    bool known = false;
    for (const char* k : kKinds)
        known = known || kind == k;
    if (!known)
        return false;
    CSimLock::Scope scope(m_lock);
    // Indexing creates the entry when the world names no such server. That entry has no address
    // and no domain, so Matches cannot find it by either.
    m_servers[kind].state = st;
    return true;
}

void CSimLogin::SetTokenRefusal(u32 dwCode, const std::string& text)
{
    LoadDefaultOnce();
    CSimLock::Scope scope(m_lock);
    m_servers["api"].dwTokenError = dwCode;
    // Code 0 lifts the refusal and drops its text as well, so no old description stays behind.
    m_servers["api"].tokenText = dwCode ? text : std::string();
}

u32 CSimLogin::GetCallCount(const std::string& func)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_calls.find(func);
    return it == m_calls.end() ? 0 : it->second;
}

CSimLogin::TServer CSimLogin::Server(const char* kind)
{
    CSimLock::Scope scope(m_lock);
    // The result is a copy, so callers can go on using it after the lock is released while another
    // thread changes the map.
    auto it = m_servers.find(kind);
    if (it == m_servers.end())
    {
        // A server the world does not name cannot be reached.
        TServer none;
        none.state = emSilent;
        return none;
    }
    return it->second;
}

int CSimLogin::Check(const std::string& account, const std::string& password)
{
    TAccount a;
    {
        CSimLock::Scope scope(m_lock);
        auto it = m_accounts.find(account);
        if (it == m_accounts.end())
            return 0;
        // The account is copied so that the hashing below runs without holding the lock.
        a = it->second;
    }
    std::string hex;
    // A salt that is not valid hex, or a stored hash of another length, counts as a wrong
    // password. The length test also keeps the loop below inside both strings.
    if (!HashPassword(a.salt, password, hex) || hex.size() != a.hash.size())
        return 1;
    // Differences are collected over the whole hash instead of stopping at the first one, so the
    // time taken does not show how many digits agree. The stored hash may be in upper case, since
    // it is lowered before comparing.
    unsigned diff = 0;
    for (size_t i = 0; i < hex.size(); ++i)
        diff |= static_cast<unsigned>(hex[i] ^ static_cast<char>(tolower(static_cast<unsigned char>(a.hash[i]))));
    return diff == 0 ? 2 : 1;
}

int CSimLogin::CheckByNumber(const std::string& number, const std::string& password)
{
    LoadDefaultOnce();
    std::string account;
    {
        CSimLock::Scope scope(m_lock);
        // The loop does not stop at the first hit, so of several accounts sharing a number the
        // last in name order is checked. An empty number matches none, which matters because
        // accounts without a number hold an empty one.
        for (const auto& it : m_accounts)
            if (!number.empty() && it.second.e164 == number)
                account = it.first;
    }
    return account.empty() ? 0 : Check(account, password);
}

bool CSimLogin::IsValidated()
{
    CSimLock::Scope scope(m_lock);
    return !m_loggedIn.empty();
}

int CSimLogin::CheckMeetingLogin(const std::string& account, const std::string& password)
{
    LoadDefaultOnce();
    const int nCheck = Check(account, password);
    if (nCheck != 2)
        return nCheck;
    // The codes shift here: a right password, 2 from Check, becomes 3 with the meeting right and
    // stays 2 without it. A caller that takes 2 as success would let in accounts lacking the
    // right.
    return CheckMeetingRight(account) ? 3 : 2;
}

bool CSimLogin::CheckMeetingRight(const std::string& account)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_accounts.find(account);
    return it != m_accounts.end() && it->second.bMeeting;
}

bool CSimLogin::CheckDcsRight(const std::string& account)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_accounts.find(account);
    return it != m_accounts.end() && (it->second.dwRights & ZQVMT_RIGHT_DCS) != 0;
}

bool CSimLogin::GetVrsRights(const std::string& account, bool& bLive, bool& bVod)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_accounts.find(account);
    // On false the two outputs are left untouched, so the caller's own defaults stay in force.
    if (it == m_accounts.end() || !it->second.bOwnVrsRights)
        return false;
    bLive = it->second.bLive;
    bVod = it->second.bVod;
    return true;
}

bool CSimLogin::Matches(const TServer& s, u32 dwIp, const std::string& text) const
{
    // An address of 0 means "not given" on either side and never counts as a match. The text may
    // be the server's exact domain or its address in dotted form.
    if (dwIp && dwIp == s.dwIp)
        return true;
    return !text.empty() && ((!s.domain.empty() && text == s.domain) || (s.dwIp && ParseIp(text) == s.dwIp));
}

void CSimLogin::Raise(u32 dwEvent, const void* p1, u32 n1, const void* p2, u32 n2)
{
    CSimCore::Instance().Events().Queue(dwEvent, p1, n1, p2, n2);
}

void CSimLogin::OnLoginAps(const void* pRecord, u32 dwLen)
{
    if (!pRecord || dwLen < sizeof(TZqvApsLoginInfo))
        return;
    // The record is copied so that it can be read at any alignment and the copy, which contains
    // the password, can be wiped at once.
    TZqvApsLoginInfo info;
    memcpy(&info, pRecord, sizeof(info));
    std::string account = SimText(info.achAccount, sizeof(info.achAccount));
    std::string password = SimText(info.achPassword, sizeof(info.achPassword));
    SecureZeroMemory(&info, sizeof(info));

    TServer aps = Server("aps");
    bool reached = false;
    {
        CSimLock::Scope scope(m_lock);
        // The login is answered only if an entry of the list set by ZqvMt_CFGSetXAPListCfgCmd
        // points at the world's access server. Without that command m_nXap is 0 and no event
        // follows.
        for (u32 i = 0; i < m_nXap && !reached; ++i)
            reached = Matches(aps, m_xapIp[i], m_xapText[i]);
    }
    if (!reached || aps.state == emSilent)
        return;

    TZqvApsError err = {};
    // A refusing server gives -1 without looking at the account, which keeps its refusal apart
    // from 0 for an unknown account and 1 for a wrong password.
    int check = aps.state == emRefuse ? -1 : Check(account, password);
    SecureZeroMemory(&password[0], password.size());
    if (check != 2)
    {
        err.dwErrCode = check < 0 ? ZQVMT_APS_ERR_REFUSED : check == 0 ? ZQVMT_APS_ERR_UNKNOWN_ACCOUNT
                                                                       : ZQVMT_APS_ERR_BAD_PASSWORD;
        SimPut(err.achReason, sizeof(err.achReason),
            check < 0 ? "refused" : check == 0 ? "unknown account" : "wrong password");
        TZqvAccountReply empty = {};
        {
            CSimLock::Scope scope(m_lock);
            m_tReply = empty;
        }
        CSimIm::Instance().OnApsRefused(err.dwErrCode);
        Raise(EV_ZQVMT_APS_VALID_ACCOUNT_NACK, &err, sizeof(err), &empty, sizeof(empty));
        return;
    }

    TZqvAccountReply reply = {};
    bool backup;
    {
        CSimLock::Scope scope(m_lock);
        const TAccount& a = m_accounts[account];
        reply.dwRights = a.dwRights;
        reply.nMeetingRight = a.bMeeting ? 1 : 0;
        reply.bSatellite = a.bSatellite ? 1 : 0;
        // A conference number has 13 digits and fills the field whole, unterminated; readers bound it.
        memset(reply.achE164, 0, sizeof(reply.achE164));
        memcpy(reply.achE164, a.e164.data(), std::min(a.e164.size(), sizeof(reply.achE164)));
        backup = a.bBackup;
        // From here on the account counts as validated, and CheckImLogin and IsValidated go by
        // this name.
        m_loggedIn = account;
    }
    SimPut(reply.achAccount, sizeof(reply.achAccount), account);
    SimPut(reply.achXmppAccount, sizeof(reply.achXmppAccount), account);
    TServer im = Server("im"), gk = Server("gk"), nms = Server("nms"), api = Server("api");
    TServer dcs = Server("dcs"), sus = Server("sus"), vrs = Server("vrs");
    SimPut(reply.achXmppDomain, sizeof(reply.achXmppDomain), im.domain);
    SimPut(reply.achImDomain, sizeof(reply.achImDomain), im.domain);
    reply.dwImIp = im.dwIp;
    // 5222 is the standard XMPP client port, used when the world gives none.
    reply.wImPort = im.wPort ? im.wPort : 5222;
    reply.dwGkIp = gk.dwIp;
    SimPut(reply.achGkDomain, sizeof(reply.achGkDomain), gk.domain);
    reply.dwNmsIp = nms.dwIp;
    SimPut(reply.achNmsDomain, sizeof(reply.achNmsDomain), nms.domain);
    {
        // The SDK keeps the NMS address of the answer for its configuration.
        CSimLock::Scope scope(m_lock);
        m_tNmsCfg = TZqvNmsSvrCfg();
        m_tNmsCfg.dwIp = nms.dwIp;
        m_tNmsCfg.wPort = nms.wPort;
        SimPut(m_tNmsCfg.achDomain, sizeof(m_tNmsCfg.achDomain), nms.domain);
    }
    reply.dwApiIp = api.dwIp;
    SimPut(reply.achApiDomain, sizeof(reply.achApiDomain), api.domain);
    reply.dwDcsIp = dcs.dwIp;
    reply.wDcsPort = dcs.wPort;
    SimPut(reply.achDcsDomain, sizeof(reply.achDcsDomain), dcs.domain);
    reply.dwSusIp = sus.dwIp;
    SimPut(reply.achSusDomain, sizeof(reply.achSusDomain), sus.domain);
    reply.dwVrsIp = vrs.dwIp;
    // The meeting-management server, when the world names one.
    TServer meeting = Server("meeting");
    {
        SimPut(reply.achMeetingHost, sizeof(reply.achMeetingHost), meeting.domain);
        reply.dwMeetingIp = meeting.dwIp;
        reply.nMeetingPort = meeting.wPort;
        // The site is started only for a server that is up and has both address and port. The
        // reply carries the address in the other cases too, so a client can still try a meeting
        // server that is down.
        if (meeting.dwIp && meeting.wPort && meeting.state == emUp)
            CSimMeetingSite::Instance().Serve(meeting.dwIp, meeting.wPort);
    }
    {
        CSimLock::Scope scope(m_lock);
        // The reply is stored before the event is queued, so code reacting to the event already
        // finds it through GetAccountReply.
        m_tReply = reply;
    }
    // The client validation comes first: the own record is filled before the
    // account answer reaches the program, which names the user's folder by it.
    if (backup)
    {
        // A backup system is reported with the NACK event although the password was right. The
        // full reply goes along as the second part, and the account stays validated, unlike after
        // a real refusal, which sends an empty reply.
        err.dwErrCode = ZQVMT_APS_ERR_BACKUP_SYSTEM;
        SimPut(err.achReason, sizeof(err.achReason), "backup system");
        CSimIm::Instance().OnApsValidated(account, ZQVMT_APS_ERR_BACKUP_SYSTEM);
        Raise(EV_ZQVMT_APS_VALID_ACCOUNT_NACK, &err, sizeof(err), &reply, sizeof(reply));
        return;
    }
    CSimIm::Instance().OnApsValidated(account, 0);
    Raise(EV_ZQVMT_APS_VALID_ACCOUNT_ACK, &reply, sizeof(reply));
}

bool CSimLogin::GetAccountReply(TZqvAccountReply& reply)
{
    CSimLock::Scope scope(m_lock);
    // The reply is copied in either case; the return value tells whether an account is validated
    // at present.
    reply = m_tReply;
    return !m_loggedIn.empty();
}

std::string CSimLogin::ServerIpText(const char* kind)
{
    LoadDefaultOnce();
    // A server without an address gives empty text, the same as one the world does not name.
    u32 dwIp = Server(kind).dwIp;
    return dwIp ? IpText(dwIp) : std::string();
}

int CSimLogin::GetServerState(const char* kind)
{
    TServer s = Server(kind);
    return s.state == emUp ? 0 : s.state == emSilent ? 1 : 2;
}

bool CSimLogin::GetValidated(std::string& account, std::string& e164)
{
    CSimLock::Scope scope(m_lock);
    account = m_loggedIn;
    auto it = m_accounts.find(m_loggedIn);
    e164 = it == m_accounts.end() ? std::string() : it->second.e164;
    return !m_loggedIn.empty();
}

int CSimLogin::CheckImLogin(const std::string& account, u32 dwServerIp)
{
    TServer im = Server("im");
    if (im.state == emSilent || !Matches(im, dwServerIp, ""))
        return -1;
    CSimLock::Scope scope(m_lock);
    // The account must equal the validated one exactly, including case. The password is not looked
    // at, because the access server has checked it before.
    return im.state == emUp && !m_loggedIn.empty() && account == m_loggedIn ? 1 : 0;
}

void CSimLogin::OnCall(const std::string& func, const void* pRecord, u32 dwLen)
{
    LoadDefaultOnce();
    {
        CSimLock::Scope scope(m_lock);
        // Counting comes before all checks, so commands that are then ignored for a short record
        // or a silent server are counted as well.
        ++m_calls[func];
    }
    const u32 one = 1, zero = 0;
    if (func == "ZqvMt_CFGSetXAPListCfgCmd")
    {
        if (!pRecord || dwLen < sizeof(TZqvXapList))
            return;
        TZqvXapList list;
        memcpy(&list, pRecord, sizeof(list));
        CSimLock::Scope scope(m_lock);
        // The count comes from the caller's record and is capped before it is used to index the
        // arrays.
        m_nXap = list.byCount < ZQVMT_MAX_XAP ? list.byCount : ZQVMT_MAX_XAP;
        for (u32 i = 0; i < m_nXap; ++i)
        {
            m_xapText[i] = SimText(list.atEntry[i].achAddr, sizeof(list.atEntry[i].achAddr));
            m_xapIp[i] = list.atEntry[i].dwIp;
        }
    }
    else if (func == "ZqvMt_LoginApsServerCmd")
    {
        OnLoginAps(pRecord, dwLen);
    }
    else if (func == "ZqvMt_LogoutApsServerCmd")
    {
        // Logging out clears what the login had filled in, but keeps the access server list and
        // the hardware record, so the next login needs no new configuration. No event is raised.
        CSimLock::Scope scope(m_lock);
        m_loggedIn.clear();
        m_tReply = TZqvAccountReply();
        m_bApiLoggedIn = false;
        m_tNmsCfg = TZqvNmsSvrCfg();
    }
    else if (func == "ZqvMt_CFGSetNmsClientHWInfoCfgCmd")
    {
        if (!pRecord || dwLen < sizeof(TZqvNmsClientHwInfo))
            return;
        CSimLock::Scope scope(m_lock);
        memcpy(&m_tHwInfo, pRecord, sizeof(m_tHwInfo));
        m_bHwInfo = true;
    }
    else if (func == "ZqvMt_MGRestGetPlatformAccountTokenReq")
    {
        TServer api = Server("api");
        // The record here is plain text and not a structure; its length bounds the read.
        std::string ip = pRecord ? SimText(static_cast<const char*>(pRecord), dwLen) : "";
        if (api.state == emSilent || !Matches(api, 0, ip))
            return;
        TZqvPlatformTokenRsp rsp = {};
        // A refusal code overrides the up state. A server in the refuse state without a code of
        // its own answers with 20201.
        bool ok = api.state == emUp && !api.dwTokenError;
        rsp.tHeader.dwErrorID = ok ? ZQVMT_REST_OK : api.dwTokenError ? api.dwTokenError : 20201;
        // The description is one of the texts the platform sends as GBK.
        if (ok)
            SimPut(rsp.achToken, sizeof(rsp.achToken), "token-1");
        else
            SimPutGbk(rsp.tHeader.achErrorInfo, sizeof(rsp.tHeader.achErrorInfo),
                      api.tokenText.empty() ? "token refused" : api.tokenText);
        Raise(EV_ZQVMT_PLATFORM_TOKEN_RSP, &rsp, sizeof(rsp));
    }
    else if (func == "ZqvMt_LoginPlatformAPIReq")
    {
        TServer api = Server("api");
        if (!pRecord || dwLen < sizeof(TZqvApiLoginInfo) || api.state == emSilent)
            return;
        TZqvApiLoginInfo info;
        memcpy(&info, pRecord, sizeof(info));
        std::string account = SimText(info.achAccount, sizeof(info.achAccount));
        std::string password = SimText(info.achPassword, sizeof(info.achPassword));
        SecureZeroMemory(&info, sizeof(info));
        // The account is checked only when the server is up. A refusing server and a wrong
        // password both give 20202, so the client cannot tell them apart.
        bool ok = api.state == emUp && Check(account, password) == 2;
        SecureZeroMemory(&password[0], password.size());
        TZqvRestHeader header = {};
        header.dwErrorID = ok ? ZQVMT_REST_OK : 20202;
        if (!ok)
            SimPut(header.achErrorInfo, sizeof(header.achErrorInfo), "refused");
        {
            CSimLock::Scope scope(m_lock);
            m_bApiLoggedIn = ok;
        }
        // The account goes along as the second part with its terminator, so "abc" is sent as 4
        // bytes.
        Raise(EV_ZQVMT_PLATFORM_API_LOGIN_RSP, &header, sizeof(header), account.c_str(),
              static_cast<u32>(account.size() + 1));
    }
    else if (func == "ZqvMt_IMLoginCmd")
    {
        if (!pRecord || dwLen < sizeof(TZqvImLoginInfo))
            return;
        TZqvImLoginInfo info;
        memcpy(&info, pRecord, sizeof(info));
        int check = CheckImLogin(SimText(info.achAccount, sizeof(info.achAccount)), info.dwServerIp);
        // A negative result stands for a server that would not answer, so no event is raised and
        // the client is left to time out.
        if (check >= 0)
            Raise(check > 0 ? EV_ZQVMT_IM_LOGIN_ACK : EV_ZQVMT_IM_LOGIN_NACK);
    }
    else if (func == "ZqvMt_CFGSetCSUCfgCmd" || func == "ZqvMt_CFGSetSipSvrCfgCmd")
    {
        // The two registrations share this path. The H.323 record brings its own number and
        // password; the SIP record is read only for its switch and address, and the number is
        // taken from the stored terminal name.
        u32 dwEnable = 0, dwIp = 0;
        std::string number, password;
        if (func == "ZqvMt_CFGSetCSUCfgCmd" && pRecord && dwLen >= sizeof(TZqvCsuRegFields))
        {
            const TZqvCsuRegFields* p = static_cast<const TZqvCsuRegFields*>(pRecord);
            dwEnable = p->bEnable;
            dwIp = p->dwDestIp;
            number = SimText(p->achAlias, sizeof(p->achAlias));
            password = SimText(p->achPassword, sizeof(p->achPassword));
        }
        else if (pRecord && dwLen >= sizeof(TZqvSipRegFields))
        {
            const TZqvSipRegFields* p = static_cast<const TZqvSipRegFields*>(pRecord);
            dwEnable = p->bEnable;
            dwIp = p->dwIp;
            TMtTerminalName tName = {};
            CSimConfig::Instance().Get("TerminalName", &tName, sizeof(tName));
            number = SimText(tName.achE164, sizeof(tName.achE164));
        }
        u32 dwProtocol = func == "ZqvMt_CFGSetCSUCfgCmd" ? ZQVMT_PROTOCOL_H323 : ZQVMT_PROTOCOL_SIP;
        TServer gk = Server("gk");
        if (!dwEnable)
        {
            // Switching the registration off needs no server, so it is reported even when the
            // gatekeeper is silent or the address does not match.
            CSimConf::Instance().OnRegistration(false, number, dwProtocol, 0);
            return;
        }
        if (gk.state == emSilent || !Matches(gk, dwIp, ""))
        {
            SecureZeroMemory(&password[0], password.size());
            return;
        }
        // 0 means the gatekeeper accepts and 1 that it refuses.
        int nGkState = gk.state == emUp ? 0 : 1;
        // A terminal that no access server validated logs in on the older platform: the
        // gatekeeper itself checks its number and password against the accounts.
        if (nGkState == 0 && dwProtocol == ZQVMT_PROTOCOL_H323 && !IsValidated() &&
            CheckByNumber(number, password) != 2)
        {
            SimConfLog("gatekeeper: the older platform's registration of %s refused", number.c_str());
            nGkState = 1;
        }
        SecureZeroMemory(&password[0], password.size());
        // The conference server is joined with the registration; it answers it.
        CSimConf::Instance().OnRegistration(true, number, dwProtocol, nGkState);
    }
    else if (func == "ZqvMt_LoginNmsServerCmd")
    {
        TServer nms = Server("nms");
        u32 dwIp = 0;
        // Only the first four bytes of the record are read, so the address has to stay its leading
        // field.
        if (pRecord && dwLen >= sizeof(TZqvNmsSvrCfg))
            memcpy(&dwIp, pRecord, sizeof(dwIp));
        if (nms.state == emSilent || !Matches(nms, dwIp, ""))
            return;
        // The payload is a four-byte 1 or 0; unlike most logins here, success and refusal share
        // one event.
        Raise(EV_ZQVMT_NMS_REG_RESULT, nms.state == emUp ? &one : &zero, 4);
    }
    else if (func == "ZqvMt_DcsLoginCmd")
    {
        TServer dcs = Server("dcs");
        if (!pRecord || dwLen < sizeof(TZqvDcsLoginReq) || dcs.state == emSilent)
            return;
        const TZqvDcsLoginReq* p = static_cast<const TZqvDcsLoginReq*>(pRecord);
        if (!Matches(dcs, 0, SimText(p->achIp, sizeof(p->achIp))))
            return;
        Raise(dcs.state == emUp ? EV_ZQVMT_DCS_LOGIN_ACK : EV_ZQVMT_DCS_LOGIN_NACK);
    }
    else if (func == "ZqvMt_UpdatePasswordReq")
    {
        OnUpdatePassword(pRecord, dwLen);
    }
    else if (func == "ZqvMt_PassWordByMailReq")
    {
        OnPasswordByMail(pRecord ? SimText(static_cast<const char*>(pRecord), dwLen) : "");
    }
    else if (func == "ZqvMt_CFGGetNTSAdrCfg")
    {
        // The caller's record is filled in place, before the command returns.
        if (!pRecord || dwLen < sizeof(TZqvNtsAdrCfg))
            return;
        TServer nts = Server("nts");
        // The const is cast away because the result is written back into the caller's record,
        // which must therefore be writable memory. A world without this server yields address 0
        // and an empty domain.
        TZqvNtsAdrCfg* p = static_cast<TZqvNtsAdrCfg*>(const_cast<void*>(pRecord));
        p->dwIp = nts.dwIp;
        SimPut(p->achDomain, sizeof(p->achDomain), nts.domain);
    }
    else
    {
        CSimServices::Instance().OnCall(func, pRecord, dwLen);
    }
}

void CSimLogin::GetNmsSvrCfg(TZqvNmsSvrCfg& cfg)
{
    LoadDefaultOnce();
    CSimLock::Scope scope(m_lock);
    cfg = m_tNmsCfg;
}

bool CSimLogin::GetNmsHwInfo(TZqvNmsClientHwInfo& info)
{
    CSimLock::Scope scope(m_lock);
    info = m_tHwInfo;
    return m_bHwInfo;
}

// ---- exports ----

ZQVSIM_API int ZqvSim_LoadLoginWorld(const wchar_t* pszPath)
{
    return pszPath && CSimLogin::Instance().LoadFile(pszPath) ? 1 : 0;
}

ZQVSIM_API void ZqvSim_ResetLogin()
{
    CSimLogin::Instance().Reset();
}

ZQVSIM_API int ZqvSim_SetServerState(const char* pszKind, const char* pszState)
{
    return pszKind && pszState && CSimLogin::Instance().SetServerState(pszKind, pszState) ? 1 : 0;
}

ZQVSIM_API void ZqvSim_SetTokenRefusal(uint32_t dwCode, const char* pszUtf8Text)
{
    CSimLogin::Instance().SetTokenRefusal(dwCode, pszUtf8Text ? pszUtf8Text : "");
}

ZQVSIM_API void ZqvSimLogin_OnCall(const char* pszFunc, const void* pRecord, uint32_t dwRecordLen)
{
    if (pszFunc)
        CSimLogin::Instance().OnCall(pszFunc, pRecord, dwRecordLen);
}

ZQVSIM_API uint32_t ZqvSimLogin_GetCallCount(const char* pszFunc)
{
    return pszFunc ? CSimLogin::Instance().GetCallCount(pszFunc) : 0;
}

ZQVSIM_API int ZqvSimLogin_GetServerIp(const char* pszKind, char* pszBuf, uint32_t dwBufSize)
{
    if (!pszKind || !pszBuf || !dwBufSize)
        return 0;
    std::string text = CSimLogin::Instance().ServerIpText(pszKind);
    if (text.empty() || text.size() >= dwBufSize)
        return 0;
    memcpy(pszBuf, text.c_str(), text.size() + 1);
    return 1;
}

ZQVSIM_API int ZqvSim_HashPassword(const char* pszSaltHex, const char* pszPassword, char* pszHex65)
{
    std::string hex;
    if (!pszSaltHex || !pszPassword || !pszHex65 || !CSimLogin::HashPassword(pszSaltHex, pszPassword, hex))
        return 0;
    // 64 digits and the terminator are copied, so the caller must provide at least 65 bytes. On
    // failure the buffer is left as it was.
    memcpy(pszHex65, hex.c_str(), 65);
    return 1;
}

ZQVSIM_API int ZqvSimLogin_GetNmsSvrCfg(void* pCfg, uint32_t dwLen)
{
    if (!pCfg || dwLen < sizeof(TZqvNmsSvrCfg))
        return 0;
    TZqvNmsSvrCfg cfg;
    CSimLogin::Instance().GetNmsSvrCfg(cfg);
    memcpy(pCfg, &cfg, sizeof(cfg));
    return 1;
}

ZQVSIM_API int ZqvSimLogin_GetNmsHwInfo(void* pInfo, uint32_t dwLen)
{
    if (!pInfo || dwLen < sizeof(TZqvNmsClientHwInfo))
        return 0;
    TZqvNmsClientHwInfo info;
    bool bGot = CSimLogin::Instance().GetNmsHwInfo(info);
    // The record is written even when 0 is returned; it is then the empty one, because no hardware
    // record has been handed in.
    memcpy(pInfo, &info, sizeof(info));
    return bGot ? 1 : 0;
}
