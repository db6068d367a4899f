/*
 * Runs the sign-in to the access server and, once it accepts the account, to the servers that
 * depend on it: platform API, IM, NMS, GK, VRS and DCS. Messages reach the handlers entered by
 * RegisterHandlers; these read the server states, raise events on them with SetEvent, act through
 * ILoginServices and tell the notify windows. A server given by name takes a detour: the name is
 * kept in a slot, the resolver looks it up, and the login resumes in the matching Query...Success
 * or Query...Error handler. The login record in m_tLoginParam is shared by these steps and keeps
 * the password until a log-out or a failed login wipes it. After the access server's acceptance
 * the other logins are raised as a numbered chain of posted steps, which a cancel or a new login
 * makes stale.
 */
#include <winsock2.h>
#include <windows.h>

#include "loginmgr/LoginManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ServerStates.h"
#include "core/StateMachine.h"
#include "config/ConfigLinks.h"
#include "IMtcConfig.h"
#include "core/MainManager.h"
#include "core/VeradeFactory.h"
#include "login/LoginLog.h"
#include "login/LoginStateMachine.h"
#include "loginmgr/LoginMsg.h"
#include "loginmgr/LoginServices.h"
#include "loginmgr/NmsClientInfo.h"
#include "system/TextHelpers.h"

namespace
{
// Default time limits for the access server's answer. An automatic login may first resolve several
// names one after the other, and its limit is twice the manual one.
const unsigned kManualWatchdogMs = 20000;
const unsigned kAutoWatchdogMs = 40000;
// Shared by the GK re-login timer and the VRS retry timer, and the starting value of the DCS
// re-login period.
const unsigned kTimerPeriodMs = 5000;
const unsigned kProtocolServiceMs = 1000;
// Default delay between a new local address and the event that logs in to the GK again.
const unsigned kGkAfterAddrChangeMs = 2000;
// With this reason stored, LoginGK writes the stored terminal name back and returns before it
// looks at the GK address.
const int kGkReasonTerminalName = 2;
// Set when the local address goes. GetGKFailReasonText has no case for it, so the user reads the
// default "connecting" text.
const int kGkReasonAddrChanged = 5;
// OnGKRegistInd answers this reason by clearing it without raising an event, so the GK state stays
// as it is, unless that state is GKKeepAlive, which is tested first.
const int kGkReasonNoChange = 90;

// Bytes usable in each slot, terminator included: a 256-byte slot holds a name of at most 255
// bytes, the 32-byte one at most 31. The order must follow the slot numbers, and no entry may
// exceed a row of m_achDomain.
const size_t kSlotSize[LoginManager::SlotCount] = {256, 256, 256, 256, 32, 256, 256, 256, 256};

// Notify window kinds.
const int kKindSession = 1;
const int kKindContact = 3;
const int kKindConf = 4;
const int kKindLive = 5;
const int kKindAccount = 6;
const int kKindUpdate = 8;
const int kKindDiagnose = 9;
const int kKindWhiteBoard = 10;

LoginManagerBase* NewLoginManager()
{
    return new LoginManager();
}
// The value itself does not matter. Its initialisation when the module loads is what hands the
// factory function over, before a login manager is asked for.
const bool s_bRegistered = CVeradeFactory::RegisterLoginManager(&NewLoginManager);

// Null when there is no login manager or when it is of another class, so each caller has to test
// the result.
LoginManager* Running()
{
    return dynamic_cast<LoginManager*>(CMainManager::GetLoginManager());
}

void LinkProtocolServiceStarted(int bStarted)
{
    if (LoginManager* p = Running())
        p->SetProtocolServiceStarted(bStarted);
}

// The login record of the current login, without its password.
bool LinkLoginServerInfo(TLoginUserInfo* ptInfo)
{
    // The whole record is copied first and the password is wiped from the copy afterwards, so the
    // caller's buffer holds it for a moment. The record kept here stays untouched.
    LoginManager* p = Running();
    if (!p || !ptInfo)
        return false;
    *ptInfo = p->GetLoginRecord();
    SecureZeroMemory(ptInfo->achPwd, sizeof(ptInfo->achPwd));
    // Login copies its record in as raw bytes without looking for terminators, so the texts are
    // closed here. A field filled to its last byte loses that byte.
    ptInfo->achNum[sizeof(ptInfo->achNum) - 1] = '\0';
    ptInfo->achUserAccount[sizeof(ptInfo->achUserAccount) - 1] = '\0';
    ptInfo->achUserJid[sizeof(ptInfo->achUserJid) - 1] = '\0';
    ptInfo->achUserName[sizeof(ptInfo->achUserName) - 1] = '\0';
    return true;
}

void LinkRefreshLoginRecord(const CUIString& strAlias)
{
    LoginManager* p = Running();
    if (!p)
        return;
    const wchar_t* psz = strAlias;
    // The buffer starts zeroed and the conversion is told of one byte less, so the last byte stays
    // a terminator even when the text is too long and the conversion fails. A null text gives an
    // empty alias, which leaves the stored name alone.
    char sz[256] = {};
    if (psz)
        WideCharToMultiByte(CP_UTF8, 0, psz, -1, sz, sizeof(sz) - 1, nullptr, nullptr);
    p->RefreshLoginRecord(sz);
}

// Holds the section for the life of the object, so that an early return unlocks too. It keeps only
// a reference, so the section must outlive it.
struct TScopedLock
{
    explicit TScopedLock(CUICriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~TScopedLock() { m_cs.Unlock(); }
    CUICriticalSection& m_cs;
};

// Reads at most n bytes and stops at the first zero, so a fixed field that is full and has no
// terminator can be read without running past its end. A null pointer gives an empty text.
std::string Bounded(const char* p, size_t n)
{
    size_t len = 0;
    while (p && len < n && p[len])
        ++len;
    return std::string(p ? p : "", len);
}

// Clears the whole field before copying, so nothing of a longer earlier text stays behind. With n
// = 4 the text "abcdef" becomes "abc" and a terminator. The cut counts bytes and can split a UTF-8
// character; n must be at least 1.
void Put(char* dst, size_t n, const std::string& s)
{
    memset(dst, 0, n);
    memcpy(dst, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}

// Whole text made of "0123456789." only; such a text is taken as an address.
bool IsDigitsAndDots(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos;
}

// A strict dotted IPv4 text; its address in network order, else 0.
unsigned ParseIpV4(const std::string& s)
{
    unsigned parts[4] = {};
    int n = 0;
    size_t i = 0;
    while (n < 4)
    {
        size_t start = i;
        unsigned v = 0;
        // Three digits at most per part keep the value at or below 999, so it cannot overflow
        // before the test against 255.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 3)
            v = v * 10 + static_cast<unsigned>(s[i++] - '0');
        if (i == start || v > 255)
            return 0;
        parts[n++] = v;
        if (n < 4)
        {
            if (i >= s.size() || s[i] != '.')
                return 0;
            ++i;
        }
    }
    // Refuses whatever follows the fourth part: in "1.2.3.1234" that part stops after 123, and the
    // digit left over makes the text invalid.
    if (i != s.size())
        return 0;
    return parts[0] | (parts[1] << 8) | (parts[2] << 16) | (parts[3] << 24);
}

std::string IpText(unsigned dwIp)
{
    char sz[20];
    snprintf(sz, sizeof(sz), "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return sz;
}

// Log lines carry multibyte texts as wide ones.
std::wstring W(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    // The first call only measures. Since the length is passed explicitly, the count has no
    // terminator in it and the string gets exactly the characters; a failed conversion gives an
    // empty text.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

// The middleware's one rule for names that DNS accepts.
bool IsDomainName(const std::string& s)
{
    // The leading :: is needed, since the function of the same name in this namespace hides the
    // middleware's.
    return ::IsDomainName(CUIString(W(s).c_str())) != 0;
}
}

// A null pServices makes the manager create and own the running middleware's services, and only
// then does it install the configuration links. A null pStates means the states are fetched from
// the state machine at each use.
LoginManager::LoginManager(ILoginServices* pServices, IServerStates* pStates)
    : m_pServices(pServices), m_bOwnServices(pServices == nullptr), m_pStates(pStates),
      m_dwDcsReloginMs(kTimerPeriodMs), m_nAutoIndex(0),
      m_bPendingLogin(0), m_bCancelLogin(0), m_bAddrChanged(0), m_bProtocolServiceStarted(0), m_nGkFailReason(0),
      m_bAutoLogin(0), m_bFirstImLogin(0), m_dwManualWatchdogMs(kManualWatchdogMs),
      m_dwAutoWatchdogMs(kAutoWatchdogMs), m_dwGkAfterAddrChangeMs(kGkAfterAddrChangeMs), m_sdkEvents(this)
{
    if (m_bOwnServices)
        m_pServices = new CLoginServices();
    memset(m_achDomain, 0, sizeof(m_achDomain));
    memset(&m_tLoginParam, 0, sizeof(m_tLoginParam));
    memset(&m_tReply, 0, sizeof(m_tReply));
    memset(&m_tImParam, 0, sizeof(m_tImParam));
    memset(&m_tDcsConfSvrAddr, 0, sizeof(m_tDcsConfSvrAddr));
    m_tImParam.abConnect[0] = m_tImParam.abConnect[1] = m_tImParam.abConnect[2] = 1;
    // QueryByDns sets the target again before each query, so a dispatch window that appears after
    // construction still receives the answers.
    m_resolver.SetTarget(m_pServices->GetDispatchWnd());
    m_pServices->AttachSdkEvents(&m_sdkEvents);
    if (m_bOwnServices)
    {
        // The configuration module reaches the running login manager through these.
        TConfigLinks tLinks = CConfigLinks::Get();
        // The current set of links is read, changed in three places and installed again, so links
        // that other modules put there survive.
        tLinks.setProtocolServiceStarted = &LinkProtocolServiceStarted;
        tLinks.refreshLoginRecord = &LinkRefreshLoginRecord;
        tLinks.getLoginServerInfo = &LinkLoginServerInfo;
        CConfigLinks::Install(tLinks);
    }
    RegisterHandlers();
}

// The order matters: SDK events and configuration links are cut first so that nothing new comes
// in, then the timers go. Killing a dispatch timer asks the services for the window, so the
// services may be deleted only at the end.
LoginManager::~LoginManager()
{
    m_pServices->DetachSdkEvents(&m_sdkEvents);
    if (m_bOwnServices)
    {
        TConfigLinks tLinks = CConfigLinks::Get();
        tLinks.setProtocolServiceStarted = nullptr;
        tLinks.refreshLoginRecord = nullptr;
        tLinks.getLoginServerInfo = nullptr;
        CConfigLinks::Install(tLinks);
    }
    m_watchdog.Stop();
    m_dcsRelogin.Stop();
    KillGkReloginTimer();
    KillVrsRetryTimer();
    KillDispatchTimer(LOGIN_TIMER_PROTOCOL_SERVICE);
    KillDispatchTimer(LOGIN_TIMER_GK_AFTER_ADDR_CHANGE);
    // The resolver is a member, so its destructor runs after this body and waits there for the
    // fall-back threads still running. Taking the target away first keeps the window out of that
    // phase.
    m_resolver.SetTarget(nullptr);
    WipePassword();
    if (m_bOwnServices)
        delete m_pServices;
}

// Ties message ids to methods. SendMsg also asks HasHandler about these ids, so an id entered here
// makes outstanding follow-up steps run before its message is handled.
void LoginManager::RegisterHandlers()
{
    Register(MTC_UI_VALID_ACCOUNT_ACK, &LoginManager::OnValidAccountAckInd);
    Register(MTC_UI_VALID_ACCOUNT_NACK, &LoginManager::OnValidAccountNackInd);
    Register(MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK, &LoginManager::OnGetPlatformAccountTokenNack);
    Register(MTC_UI_SET_PLATFORM_ACCOUNT_ACK, &LoginManager::OnSetPlatformAccountAckInd);
    Register(MTC_UI_LOGIN_PLATFORM_API_ACK, &LoginManager::OnLoginPlatformAPIAckInd);
    Register(MTC_UI_LOGIN_PLATFORM_API_NACK, &LoginManager::OnLoginPlatformAPINackInd);
    Register(MTC_UI_PLATFORM_API_LINK_END_NTF, &LoginManager::OnApiDisconnectNtf);
    Register(MTC_UI_USER_SESSION_EXPIRED_NTF, &LoginManager::OnUserSessionExpiredNtf);
    Register(MTC_UI_API_HEARTBEAT_ERR_NTF, &LoginManager::OnApiHeartBeatErrNtf);
    Register(MTC_UI_IM_DISCONNECT_IND, &LoginManager::OnImDisconnectInd);
    Register(MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY, &LoginManager::OnUserDisConnectByImNotify);
    Register(MTC_UI_LOGIN_IM_ACK, &LoginManager::OnLoginImSuccess);
    Register(MTC_UI_LOGIN_IM_NACK, &LoginManager::OnLoginImFailed);
    Register(MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS, &LoginManager::OnSwitchtoMainUISuccess);
    Register(MTC_UI_GK_REGIST_IND, &LoginManager::OnGKRegistInd);
    Register(MTC_UI_NMS_REG_NOTIFY, &LoginManager::OnNMSRegNotify);
    Register(MTC_UI_NMS_KEEPALIVE_RELOGIN, &LoginManager::OnNmsKeepAliveRelogin);
    Register(MTC_UI_LIVE_LOGIN_FAILED, &LoginManager::OnLiveLoginFailed);
    Register(MTC_UI_LIVE_LOGIN_FAILED2, &LoginManager::OnLiveLoginFailed2);
    Register(MTC_UI_VRS_KEEPALIVE_RELOGIN, &LoginManager::OnVrsKeepAliveRelogin);
    Register(MTC_UI_DCS_DISCONNECT_IND, &LoginManager::OnDcsDisconnectInd);
    Register(MTC_UI_LOGIN_DCS_SUCCESS, &LoginManager::OnLoginDcsSuccess);
    Register(MTC_UI_LOGIN_DCS_FAILED, &LoginManager::OnLoginDcsFailed);
    Register(MTC_UI_RELOGIN_DCS, &LoginManager::OnReloginDcs);
    Register(MTC_UI_DCS_CONF_SVR_DISCONNECT_IND, &LoginManager::OnDcsConfSvrDisconnectInd);
    Register(MTC_UI_QUERY_DCS_CONF_SVR_DOMAIN, &LoginManager::OnQueryDcsConfSvrDomain);
    Register(MTC_UI_QUERY_PORTAIT_DOMAIN, &LoginManager::OnQueryPortaitDomain);
    Register(MTC_UI_BANDWIDTH_NTF, &LoginManager::OnBandwidthNtf);
    Register(MTC_UI_UP_DOWN_RATE, &LoginManager::OnUpDownRate);
    Register(MTC_UI_DEVICE_PERFORMANCE_REQ, &LoginManager::OnDevicePerformanceReq);
    Register(MTC_UI_APS_LOGIN_TIMEOUT, &LoginManager::OnApsLoginTimeout);
    Register(MTC_UI_LOGIN_FOLLOW_UP, &LoginManager::OnLoginFollowUp);
    // The LOGIN_TIMER_ ids do double duty: SetDispatchTimer uses them as Windows timer ids, and
    // here they are the message ids under which the ticks arrive.
    Register(LOGIN_TIMER_GK_RELOGIN, &LoginManager::OnGkReloginTimer);
    Register(LOGIN_TIMER_PROTOCOL_SERVICE, &LoginManager::OnProtocolServiceTimer);
    Register(LOGIN_TIMER_VRS_RETRY, &LoginManager::OnVrsRetryTimer);
    Register(LOGIN_TIMER_GK_AFTER_ADDR_CHANGE, &LoginManager::OnGkAfterAddrChangeTimer);
    Register(MTC_UI_IP_ADDR_CHANGE_NTF, &LoginManager::OnIpAddrChangeNtf);
    Register(MTC_UI_IP_ADDR_CHANGE, &LoginManager::OnIpAddrChange);

    // Each look-up needs both halves of its pair, because the resolver posts either the success id
    // it was given or the failure id belonging to it.
    Register(MTC_UI_QUERY_ACCOUNT_SER_SUCCESS, &LoginManager::QueryAccountSerSuccess);
    Register(MTC_UI_QUERY_ACCOUNT_SER_ERROR, &LoginManager::QueryAccountSerError);
    Register(MTC_UI_QUERY_IM_SUCCESS, &LoginManager::QueryImSuccess);
    Register(MTC_UI_QUERY_IM_ERROR, &LoginManager::QueryImError);
    Register(MTC_UI_QUERY_GK_SUCCESS, &LoginManager::QueryGKSuccess);
    Register(MTC_UI_QUERY_GK_ERROR, &LoginManager::QueryGKError);
    Register(MTC_UI_QUERY_NMS_SUCCESS, &LoginManager::QueryNmsSuccess);
    Register(MTC_UI_QUERY_NMS_ERROR, &LoginManager::QueryNmsError);
    Register(MTC_UI_QUERY_SUS_SUCCESS, &LoginManager::QuerySusSuccess);
    Register(MTC_UI_QUERY_SUS_ERROR, &LoginManager::QuerySusError);
    Register(MTC_UI_QUERY_API_SUCCESS, &LoginManager::QueryPlatformApiSuccess);
    Register(MTC_UI_QUERY_API_ERROR, &LoginManager::QueryPlatformApiError);
    Register(MTC_UI_QUERY_PORTAIT_SUCCESS, &LoginManager::QueryPortaitSuccess);
    Register(MTC_UI_QUERY_PORTAIT_ERROR, &LoginManager::QueryPortaitError);
    Register(MTC_UI_QUERY_DCS_SUCCESS, &LoginManager::QueryDcsSuccess);
    Register(MTC_UI_QUERY_DCS_ERROR, &LoginManager::QueryDcsError);
    Register(MTC_UI_QUERY_DCS_CONF_SVR_SUCCESS, &LoginManager::QueryDcsConfSvrSuccess);
    Register(MTC_UI_QUERY_DCS_CONF_SVR_ERROR, &LoginManager::QueryDcsConfSvrError);
}

// ---- helpers ----------------------------------------------------------

IServerStates* LoginManager::States() const
{
    // States handed to the constructor win over the state machine's. The result is null while no
    // state machine exists; SetEvent then returns 0 and State an empty name, so InState matches
    // nothing.
    if (m_pStates)
        return m_pStates;
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetServerStates() : nullptr;
}

// The result matters to some callers: OnValidAccountAckInd starts the follow-up steps, and
// OnValidAccountNackInd tells the user, only when it is not 0.
int LoginManager::SetEvent(int nEvent)
{
    IServerStates* p = States();
    return p ? p->SetEvent(nEvent) : 0;
}

std::string LoginManager::State(int nKind) const
{
    IServerStates* p = States();
    return p ? p->GetCurStateName(static_cast<EmServerKind>(nKind)) : "";
}

bool LoginManager::IsV4() const
{
    // With states handed in, or without a state machine, the platform is judged from the PV4
    // state, so the answer can change when an event moves that state. Callers that raise events
    // take the answer before them.
    StateMachine* pHub = StateMachine::Get();
    if (m_pStates || !pHub)
        return InState(emServerPv4, "PV4Logining") || InState(emServerPv4, "PV4LoginSuccess");
    return pHub->IsLoginV4() != 0;
}

LRESULT LoginManager::Send(int nKind, UINT uId, WPARAM wParam, LPARAM lParam)
{
    return Notify(m_pServices->GetNotifyWnd(nKind), uId, wParam, lParam);
}

// Setting a timer that already runs starts its period afresh. The timer repeats until it is
// killed, so handlers that want a single tick kill it first. Without a dispatch window nothing is
// set.
void LoginManager::SetDispatchTimer(unsigned id, unsigned ms)
{
    HWND hWnd = m_pServices->GetDispatchWnd();
    if (!hWnd)
        return;
    KillTimer(hWnd, id);
    if (!SetTimer(hWnd, id, ms, nullptr))
        LoginLogF(L"[error][LoginManager::SetDispatchTimer] timer %u not set", id);
}

void LoginManager::KillDispatchTimer(unsigned id)
{
    if (HWND hWnd = m_pServices->GetDispatchWnd())
        KillTimer(hWnd, id);
}

// Remembers the name a look-up is for. The answer brings only an address, so handlers such as
// QueryGKSuccess read the name back from the slot. A null text clears the slot, and a longer one
// is cut to the slot size less one.
void LoginManager::SetDomain(int nSlot, const char* pszDomain)
{
    if (nSlot < 0 || nSlot >= SlotCount)
        return;
    TScopedLock lock(m_lockDomains);
    memset(m_achDomain[nSlot], 0, sizeof(m_achDomain[nSlot]));
    if (pszDomain)
        strncpy(m_achDomain[nSlot], pszDomain, kSlotSize[nSlot] - 1);
}

std::string LoginManager::GetDomain(int nSlot) const
{
    if (nSlot < 0 || nSlot >= SlotCount)
        return std::string();
    TScopedLock lock(m_lockDomains);
    return Bounded(m_achDomain[nSlot], kSlotSize[nSlot]);
}

void LoginManager::WipePassword()
{
    // SecureZeroMemory is used because an ordinary memset of data that is not read again may be
    // optimised away. Account and user name stay in the record.
    SecureZeroMemory(m_tLoginParam.achPwd, sizeof(m_tLoginParam.achPwd));
}

// ---- name resolution --------------------------------------------------

int LoginManager::QueryDomainIP()
{
    // Despite its name this resolves nothing: it finds out whether a usable DNS server is known,
    // reports that server through SendUsedDnsServer and returns 1. Callers take 1 as leave to look
    // up names.
    if (m_pServices->GetDnsServerType() == 1)
    {
        std::string addr = m_pServices->GetDnsServerAddr();
        unsigned dwIp = ParseIpV4(addr);
        // A server set by the user that is no valid address ends the search here; the adapter's
        // servers are not tried in its place.
        if (!dwIp)
            return 0;
        LoginLogF(L"[LoginManager::QueryDomainIP]手动设置的DNS：%ls", W(addr).c_str());
        m_pServices->SendUsedDnsServer(dwIp);
        return 1;
    }
    // The adapter that carries the address in use knows the DNS servers that
    // reach the platform; the machine's list is the fall-back.
    unsigned dwDns1 = 0, dwDns2 = 0;
    // A call that succeeds but leaves the first server 0 counts as a failure too. The second
    // server is only logged.
    if (!m_pServices->GetUsedAdapterDns(dwDns1, dwDns2) || !dwDns1)
    {
        LoginLogF(L"[error][LoginManager::QueryDomainIP] GetMultiAdapterDnsIP Cannot get correct dns ip!");
        // Drops whatever the failed call left in the variables, so the machine-wide query starts
        // from zero.
        dwDns1 = dwDns2 = 0;
        if (!m_pServices->GetMachineDns(dwDns1, dwDns2))
        {
            LoginLogF(L"[LoginManager::QueryDomainIP] GetSingleAdapterDnsIP Cannot get correct dns ip!");
            return 0;
        }
    }
    LoginLogF(L"[LoginManager::QueryDomainIP]读取到的DnsIp：%ls，SecDnsIP：%ls", W(IpText(dwDns1)).c_str(),
              W(IpText(dwDns2)).c_str());
    if (!dwDns1 || dwDns1 == 0xFFFFFFFFu)
    {
        LoginLogF(L"[error][LoginManager::QueryDomainIP] 获取当前DNS服务器失败.");
        return 0;
    }
    m_pServices->SendUsedDnsServer(dwDns1);
    return 1;
}

// Returns 0 when a look-up is under way and 1 when neither way could be started, the reverse of
// QueryDomainIP. The outcome arrives later as the message wSuccessId or its failure id, so nothing
// may be expected from the lines after a call.
int LoginManager::QueryByDns(int nSlot, unsigned wSuccessId, const wchar_t* pszWho)
{
    // The name is read back from the slot, so what is looked up is the text as cut to the slot's
    // size.
    std::string domain = GetDomain(nSlot);
    LoginLogF(L"[LoginManager::%ls] 查询域名 : %ls", pszWho, W(domain).c_str());
    m_resolver.SetTarget(m_pServices->GetDispatchWnd());
    // Only a server set by the user is handed to the library; otherwise it gets 0 as the server.
    unsigned dwDns = m_pServices->GetDnsServerType() == 1 ? ParseIpV4(m_pServices->GetDnsServerAddr()) : 0;
    if (m_resolver.StartDnsQuery(wSuccessId, domain.c_str(), dwDns))
        return 0;
    return m_resolver.StartFallback(wSuccessId, domain.c_str()) ? 0 : 1;
}

// ---- access server ----------------------------------------------------

int LoginManager::Login(const void* pLoginParam)
{
    // Returns 1 when a login was started, not when it succeeded; the outcome comes later as
    // messages. The pointer must lead to a full login record, since as many bytes as m_tLoginParam
    // has are copied.
    if (!pLoginParam)
        return 0;
    // A second request during a login or after a successful one is ignored, and the record of the
    // current login stays as it is.
    if (InState(emServerAps, "ApsLogining") || InState(emServerAps, "ApsLoginSuccess"))
    {
        LoginLogF(L"[LoginManager::Login] 当前的APS正在登录, 直接返回.");
        return 0;
    }
    // Clears what an earlier attempt left behind. A cancel flag still set would make the access
    // server's answer be ignored, and dropping the follow-ups makes steps still in the message
    // queue stale.
    m_nGkFailReason = 0;
    m_bCancelLogin = 0;
    DropFollowUps();
    m_bAutoLogin = m_pServices->GetAutoLogin();
    std::string server = m_pServices->GetServerAddr();
    LoginLogF(L"[LoginManager::Login] 是否自动登录bAuto：%d, 服务器地址：%ls.", m_bAutoLogin, W(server).c_str());
    // Names need a DNS server, but an automatic login may have plain addresses in its list, and a
    // typed numeric server needs no look-up, so both go on without one. QueryDomainIP stands first
    // so that the DNS server is reported in these cases as well.
    if (QueryDomainIP() || m_bAutoLogin || IsDigitsAndDots(server))
    {
        memcpy(&m_tLoginParam, pLoginParam, sizeof(m_tLoginParam));
        // Any earlier session with the access server is ended before the event that starts the new
        // one.
        m_pServices->LogoutAps();
        SetEvent(Event_Login_Aps);
        return 1;
    }
    LoginLogF(L"[error][LoginManager::Login] 域名查询失败，未登录.");
    SetEvent(Event_Cancel_Login);
    Send(kKindSession, MTC_UI_QUERY_DOMAIN_IP_FAILED, 0, 0);
    return 0;
}

int LoginManager::LoginV4(const void* pLoginParam)
{
    if (!pLoginParam)
        return 0;
    LoginLogF(L"[LoginManager::LoginV4] 开始登录GK.");
    // Works on a copy, because the account may be shortened and the caller's record must not
    // change. The copy holds the password, so it is wiped on each way out from here on.
    TLoginUserInfo tParam;
    memcpy(&tParam, pLoginParam, sizeof(tParam));
    // The older platform takes at most 16 characters of the account.
    std::wstring account = W(Bounded(tParam.achNum, sizeof(tParam.achNum)));
    // The account was converted to wide characters first, so the limit counts characters and not
    // UTF-8 bytes: an account of 20 Chinese characters keeps its first 16, which take 48 bytes.
    if (account.size() > 16)
    {
        account.resize(16);
        memset(tParam.achNum, 0, sizeof(tParam.achNum));
        WideCharToMultiByte(CP_UTF8, 0, account.c_str(), -1, tParam.achNum, sizeof(tParam.achNum) - 1,
                            nullptr, nullptr);
    }
    // Only a registration still in progress blocks a new one here; Login also refuses when it has
    // already succeeded.
    if (InState(emServerPv4, "PV4Logining"))
    {
        LoginLogF(L"[LoginManager::LoginV4] 当前的GK正在注册, 直接返回.");
        SecureZeroMemory(&tParam, sizeof(tParam));
        return 0;
    }
    m_nGkFailReason = 0;
    m_bCancelLogin = 0;
    DropFollowUps();
    std::string server = m_pServices->GetServerAddr();
    LoginLogF(L"[LoginManager::LoginV4] 服务器地址：%ls.", W(server).c_str());
    int nRet = 0;
    // Unlike Login there is no exception for automatic logins: without a DNS server only a server
    // typed as digits and dots goes on.
    if (QueryDomainIP() || IsDigitsAndDots(server))
    {
        memcpy(&m_tLoginParam, &tParam, sizeof(m_tLoginParam));
        SetEvent(Event_Login_PV4);
        nRet = 1;
    }
    else
    {
        LoginLogF(L"[error][LoginManager::LoginV4] 域名查询失败，未登录.");
        m_pServices->SetCsuCfgFlag(0);
        SetEvent(Event_Cancel_Login);
        Send(kKindSession, MTC_UI_QUERY_DOMAIN_IP_FAILED, 0, 0);
    }
    SecureZeroMemory(&tParam, sizeof(tParam));
    return nRet;
}

void LoginManager::NotifyStartLoginAps()
{
    Send(kKindSession, MTC_UI_START_LOGIN_PV4, 0, 0);
}

void LoginManager::NotifyLoginApsFailed()
{
    // The access server went to unlogged: a log-out or a login that ended;
    // the password is of no further use.
    WipePassword();
    Send(kKindSession, MTC_UI_LOGIN_APS_FAILED, 0, 0);
}

// Logs in to the one server the user typed, or to the default host when the field is empty. An
// address leads straight to LoginAps; a name is looked up first and QueryAccountSerSuccess or
// QueryAccountSerError takes over.
void LoginManager::LoginApsManual()
{
    Send(kKindSession, MTC_UI_START_LOGIN_APS, 0, 0);
    std::string server = m_pServices->GetServerAddr();
    if (server.empty())
        server = m_pServices->GetDefaultApsHost();
    if (!IsDigitsAndDots(server))
    {
        if (QueryDomainIP())
        {
            SetDomain(SlotAps, server.c_str());
            QueryByDns(SlotAps, MTC_UI_QUERY_ACCOUNT_SER_SUCCESS, L"QueryAccountSerByDns");
            LoginLogF(L"[LoginManager::LoginApsManual] 查询帐号管理服务器域名 : %ls ", W(server).c_str());
        }
        else
        {
            SetEvent(Event_Cancel_Login);
            Send(kKindSession, MTC_UI_QUERY_DOMAIN_IP_FAILED, 0, 0);
        }
        return;
    }
    unsigned dwIp = ParseIpV4(server);
    if (dwIp)
    {
        LoginLogF(L"[LoginManager::LoginApsManual]通过IP登录帐号管理服务器 : %ls ", W(server).c_str());
        LoginAps(0, dwIp, server);
        return;
    }
    LoginLogF(L"[error][LoginManager::LoginApsManual] 非法的帐号管理服务器IP : %ls ", W(server).c_str());
    SetEvent(Event_Cancel_Login);
    Send(kKindSession, MTC_UI_QUERY_DOMAIN_IP_FAILED, 0, 0);
}

void LoginManager::LoginApsAuto()
{
    Send(kKindSession, MTC_UI_START_LOGIN_APS, 0, 0);
    // The two lists run in parallel: entry i of m_vtAutoIp is the address of entry i of
    // m_vtAutoAddr, and LoginAps pairs them by index. So each entry needs its address pushed, or a
    // 0 when it has none.
    m_vtAutoAddr.clear();
    m_vtAutoIp.clear();
    m_nAutoIndex = 0;
    int n = m_pServices->GetAutoLoginSrvCount();
    if (n <= 0)
    {
        LoginLogF(L"[LoginManager::LoginApsAuto] 自动登录地址个数为0，执行手动登录逻辑.");
        LoginApsManual();
        return;
    }
    if (QueryDomainIP())
    {
        LoginLogF(L"[LoginManager::LoginApsAuto] 从配置文件读取登录地址.");
        for (int i = 0; i < n; ++i)
        {
            std::string addr = m_pServices->GetAutoLoginSrv(i);
            // Empty entries are left out, so positions in the list can be lower than those in the
            // configuration.
            if (addr.empty())
                continue;
            LoginLogF(L"[LoginManager::LoginApsAuto]读取自动登录地址%d : %ls.", i, W(addr).c_str());
            m_vtAutoAddr.push_back(addr);
        }
        WalkAutoAddrs(0, L"LoginApsAuto");
        return;
    }
    // Without a DNS server only numeric entries can be used, and both lists are filled together. A
    // malformed one adds 0, which LoginAps skips.
    for (int i = 0; i < n; ++i)
    {
        std::string addr = m_pServices->GetAutoLoginSrv(i);
        if (addr.empty() || !IsDigitsAndDots(addr))
            continue;
        m_vtAutoAddr.push_back(addr);
        m_vtAutoIp.push_back(ParseIpV4(addr));
    }
    LoginAps(1, 0, "");
}

// A loop over the address list that stops at each name and is continued by its answer. For
// address, name, address: the first pass stores entry 0, asks for entry 1 and returns; the answer
// stores entry 1 and calls again with 2, which stores the last entry and logs in with the whole
// list.
void LoginManager::WalkAutoAddrs(size_t nStart, const wchar_t* pszWho)
{
    for (size_t i = nStart; i < m_vtAutoAddr.size(); ++i)
    {
        // Tells the answer handlers which entry the pending look-up belongs to; they go on from
        // the next one.
        m_nAutoIndex = i;
        const std::string& addr = m_vtAutoAddr[i];
        if (!IsDigitsAndDots(addr))
        {
            // The walk continues when this name's answer arrives.
            if (QueryDomainIP())
            {
                SetDomain(SlotAps, addr.c_str());
                QueryByDns(SlotAps, MTC_UI_QUERY_ACCOUNT_SER_SUCCESS, L"QueryAccountSerByDns");
                LoginLogF(L"[LoginManager::%ls] 查询自动登录地址域名 %d : %ls ", pszWho, static_cast<int>(i),
                          W(addr).c_str());
            }
            return;
        }
        unsigned dwIp = ParseIpV4(addr);
        if (!dwIp)
            LoginLogF(L"[error][LoginManager::%ls] 非法的自动登录地址 %d : %ls ", pszWho, static_cast<int>(i),
                      W(addr).c_str());
        // An address that could not be read is stored as 0 all the same, to keep both lists in
        // step.
        m_vtAutoIp.push_back(dwIp);
    }
    LoginAps(1, 0, "");
}

void LoginManager::QueryAccountSerSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    // The answer alone does not say which kind of login asked for it; the flag taken over in Login
    // decides.
    if (!m_bAutoLogin)
    {
        if (!dwIp)
            return;
        // Works out the server text again as LoginApsManual did, because the access-server list
        // carries the text next to the resolved address.
        std::string server = m_pServices->GetServerAddr();
        if (server.empty())
            server = m_pServices->GetDefaultApsHost();
        LoginAps(0, dwIp, server);
        return;
    }
    if (!dwIp)
    {
        // An answer of 0 stores nothing and asks for the same entry again, so the index does not
        // move and the lists stay in step.
        if (m_nAutoIndex < m_vtAutoAddr.size())
        {
            LoginLogF(L"[LoginManager::QueryAccountSerSuccess] 查询域名结果为0，再次查询自动登录地址域名%d : %ls",
                      static_cast<int>(m_nAutoIndex), W(m_vtAutoAddr[m_nAutoIndex]).c_str());
            SetDomain(SlotAps, m_vtAutoAddr[m_nAutoIndex].c_str());
            QueryByDns(SlotAps, MTC_UI_QUERY_ACCOUNT_SER_SUCCESS, L"QueryAccountSerByDns");
        }
        return;
    }
    m_vtAutoIp.push_back(dwIp);
    WalkAutoAddrs(m_nAutoIndex + 1, L"QueryAccountSerSuccess");
}

void LoginManager::QueryAccountSerError(WPARAM, LPARAM)
{
    if (!m_bAutoLogin)
    {
        // The order counts: CancelLogin sets m_bCancelLogin, and QueryDomainError says nothing to
        // the user once that flag is set.
        QueryDomainError();
        CancelLogin();
        return;
    }
    // The failed name keeps its place in the list with address 0, and the walk goes on with the
    // next entry.
    m_vtAutoIp.push_back(0);
    WalkAutoAddrs(m_nAutoIndex + 1, L"QueryAccountSerError");
}

// Builds the list of access servers and then sends the login. With bAuto set, the address and
// domain arguments are ignored and the two automatic lists are used.
void LoginManager::LoginAps(int bAuto, unsigned dwIp, const std::string& domain)
{
    LoginLogF(L"[LoginManager::LoginAps]开始登陆APS");
    LoginLogF(L"[LoginManager::LoginAps] bAuto : %d, dwIP : %u, strDomain : %ls.", bAuto, dwIp, W(domain).c_str());
    TZqvXapList list;
    memset(&list, 0, sizeof(list));
    list.bAuto = bAuto ? 1 : 0;
    if (bAuto)
    {
        // Stops at the shorter of the two lists and at the capacity of the SDK's list. Entries
        // without an address do not use up a place: the addresses 0, A, B give two entries.
        for (size_t i = 0; i < m_vtAutoAddr.size() && i < m_vtAutoIp.size() && list.byCount < ZQVMT_MAX_XAP; ++i)
        {
            if (!m_vtAutoIp[i])
                continue;
            TZqvXapEntry& e = list.atEntry[list.byCount++];
            Put(e.achAddr, sizeof(e.achAddr), m_vtAutoAddr[i]);
            e.dwIp = m_vtAutoIp[i];
            e.bIsIp = IsDomainName(m_vtAutoAddr[i]) ? 0 : 1;
        }
        // None of the configured servers has an address, so the login fails before anything is
        // sent.
        if (!list.byCount)
        {
            QueryDomainError();
            SetEvent(Event_Login_Aps_Failed);
            return;
        }
    }
    else
    {
        TZqvXapEntry& e = list.atEntry[list.byCount++];
        // A manual login has exactly one entry, marked as typed by the user.
        e.dwManual = 1;
        Put(e.achAddr, sizeof(e.achAddr), domain);
        e.dwIp = dwIp;
        e.bIsIp = IsDomainName(domain) ? 0 : 1;
    }
    m_pServices->SetXapList(list);
    TZqvApsLoginInfo info;
    memset(&info, 0, sizeof(info));
    // One byte less than the field is copied, and the zeroed structure supplies the terminator.
    // The bytes are copied without looking for the end of the text, so the source fields must be
    // at least that long.
    memcpy(info.achAccount, m_tLoginParam.achNum, sizeof(info.achAccount) - 1);
    memcpy(info.achPassword, m_tLoginParam.achPwd, sizeof(info.achPassword) - 1);
    // The version text is the compile date of this source file, so it changes only when the file
    // is built again.
    Put(info.achVersion, sizeof(info.achVersion), __DATE__);
    Put(info.achProduct, sizeof(info.achProduct), "Velmora");
    m_pServices->LoginAps(info);
    // The structure on the stack holds the password, so it is wiped once the request has been
    // handed over.
    SecureZeroMemory(&info, sizeof(info));
}

// Takes over the accepted account. RefreshAccountReply must come before StoreSusAddr, which reads
// the upgrade server from what the SDK keeps.
void LoginManager::CopyReply(const TValidateAccountInfo& reply)
{
    memcpy(&m_tReply, &reply, sizeof(m_tReply));
    m_pServices->RefreshAccountReply();
    // The XMPP account is the jid's own part; its domain is the access server's identity text.
    std::string jid = Bounded(reply.achJid, 64);
    // "anna@host" gives the account "anna". Without an @, find returns npos and substr takes the
    // whole text.
    Put(m_tImParam.achAccount, sizeof(m_tImParam.achAccount), jid.substr(0, jid.find('@')));
    Put(m_tImParam.achDomain, sizeof(m_tImParam.achDomain), Bounded(reply.achIdentity, sizeof(reply.achIdentity)));
    Put(m_tImParam.achResource, sizeof(m_tImParam.achResource), "vl");
    m_tImParam.wPort = reply.tXmpp.wPort;
    StoreSusAddr();
}

void LoginManager::StoreSusAddr()
{
    m_pServices->SetSusAddr(m_pServices->GetSusCfgAddr());
}

// The access server accepted the account; wParam points to its answer. After a cancel the answer
// is dropped, although the time limit has already been stopped.
void LoginManager::OnValidAccountAckInd(WPARAM wParam, LPARAM)
{
    LoginLogF(L"[LoginManager::OnValidAccountAckInd]账号验证成功.");
    // Whatever follows, the access server has answered: the time limit is over.
    StopApsWatchdog();
    if (m_bCancelLogin)
    {
        LoginLogF(L"[LoginManager::OnValidAccountAckInd] m_bCancelLogin = TRUE.");
        return;
    }
    if (!wParam)
        return;
    TValidateAccountInfo reply;
    // The answer is copied before it is used, so nothing here depends on how long the sender's
    // buffer lives.
    memcpy(&reply, reinterpret_cast<const void*>(wParam), sizeof(reply));
    CopyReply(reply);
    // A result of 0 means the state machine did not take the event; then no other server is logged
    // in to and the user interface is told at once.
    if (SetEvent(Event_Login_Aps_Success))
    {
        // The user interface hears of the answer after the last step.
        StartFollowUps();
        return;
    }
    // Both pointers lead to members, so they stay valid after the call, but a later login changes
    // what they show.
    Send(kKindAccount, MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&m_tReply),
         reinterpret_cast<LPARAM>(&m_tLoginParam));
}

void LoginManager::StartFollowUps()
{
    // The number marks the steps of this login. A message posted for an earlier login carries an
    // old number and is ignored by RunFollowUpStep.
    ++m_dwFollowUpGeneration;
    m_nFollowUp = FollowApi;
    PostFollowUp();
}

// Stops the chain without touching the message queue: a step message still waiting there finds
// another number and does nothing.
void LoginManager::DropFollowUps()
{
    ++m_dwFollowUpGeneration;
    m_nFollowUp = FollowDone;
}

// Posts one message per step, so the thread can deal with other messages between two logins. The
// number travels as the posted lParam and reaches OnLoginFollowUp as its wParam.
void LoginManager::PostFollowUp()
{
    HWND hWnd = m_pServices->GetDispatchWnd();
    if (hWnd && PostMessageW(hWnd, WM_LOGIN_POST_UI_MSG, MTC_UI_LOGIN_FOLLOW_UP,
                             static_cast<LPARAM>(m_dwFollowUpGeneration)))
        return;
    // Without the queue the login still goes on, step after step, here.
    LoginLogF(L"[error][LoginManager::PostFollowUp] 后续登录步骤 %d 无法投递, 直接执行.", m_nFollowUp);
    // If posting fails, RunFollowUp and PostFollowUp call each other directly. The depth is
    // limited by the number of steps, as each call uses up one.
    RunFollowUp(m_dwFollowUpGeneration);
}

void LoginManager::OnLoginFollowUp(WPARAM wParam, LPARAM)
{
    RunFollowUp(static_cast<unsigned>(wParam));
}

// A message with a handler may be the answer to a login whose later steps are still queued. The
// remaining steps are run first, so the handler finds the states as they are after the whole
// chain.
int LoginManager::SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    // A step's own events can lead back here; m_bInFollowUp keeps that from starting the next step
    // inside the current one. The step message itself is left out, since it runs exactly one step.
    if (m_nFollowUp != FollowDone && !m_bInFollowUp && wId != MTC_UI_LOGIN_FOLLOW_UP && HasHandler(wId))
    {
        // The number is fixed before the loop, so a step that ends the login or starts another one
        // ends the loop too. The step message still in the queue later finds the chain done and
        // has no effect.
        const unsigned dwGeneration = m_dwFollowUpGeneration;
        while (RunFollowUpStep(dwGeneration))
        {
        }
    }
    return LoginManagerBase::SendMsg(wId, wParam, lParam);
}

void LoginManager::RunFollowUp(unsigned dwGeneration)
{
    if (RunFollowUpStep(dwGeneration))
        PostFollowUp();
}

// One step; true while steps of the same login remain.
bool LoginManager::RunFollowUpStep(unsigned dwGeneration)
{
    // Refuses a stale number, a finished chain and a call from inside a running step.
    if (dwGeneration != m_dwFollowUpGeneration || m_nFollowUp == FollowDone || m_bInFollowUp)
        return false;
    // Checked again before each step, because the user may cancel or the access server may be lost
    // between two of them. The rest is then dropped, including the message to the user interface.
    if (m_bCancelLogin || !InState(emServerAps, "ApsLoginSuccess"))
    {
        LoginLogF(L"[LoginManager::OnValidAccountAckInd] 登录已取消或APS不再在线, 后续登录步骤 %d 起不再执行.", m_nFollowUp);
        m_nFollowUp = FollowDone;
        return false;
    }
    m_bInFollowUp = true;
    // Moves on before the step runs. If the step drops or restarts the chain, the value set there
    // stays and is not overwritten afterwards.
    const int nStep = m_nFollowUp++;
    switch (nStep)
    {
    case FollowApi: SetEvent(Event_Login_API); break;
    case FollowIm: SetEvent(Event_Login_Im); break;
    case FollowNms: SetEvent(Event_Login_NMS); break;
    case FollowGk: SetEvent(Event_Login_GK); break;
    case FollowVrs: SetEvent(Event_Login_VRS); break;
    case FollowDcs:
        // DCS is the only step whose right is checked here; LoginGK and LoginVrs check theirs
        // themselves.
        if (m_pServices->GetSelfRights() & ZQVMT_RIGHT_DCS)
        {
            LoginLogF(L"[LoginManager::OnValidAccountAckInd]SetEvent: Event_Login_DCS，发起对DCS注册服务器的注册.");
            SetEvent(Event_Login_DCS);
        }
        else
        {
            LoginLogF(L"[LoginManager::OnValidAccountAckInd]当前账号没有DCS权限，不发起对DCS注册服务器的注册.");
        }
        break;
    case FollowTellUi:
        Send(kKindAccount, MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&m_tReply),
             reinterpret_cast<LPARAM>(&m_tLoginParam));
        break;
    default: break;
    }
    m_bInFollowUp = false;
    // A step's own handlers may have ended the login or started another.
    return dwGeneration == m_dwFollowUpGeneration && m_nFollowUp != FollowDone;
}

// Handles refusals, but two codes mean something else: an answer from the backup system counts as
// a success, and a changed GK address only takes the GK registration down.
void LoginManager::OnValidAccountNackInd(WPARAM wParam, LPARAM lParam)
{
    StopApsWatchdog();
    // The refusal record: the error code at byte 8 of its 12 bytes.
    u32 dwErrCode = 0;
    if (wParam)
        memcpy(&dwErrCode, reinterpret_cast<const char*>(wParam) + 8, sizeof(dwErrCode));
    // The backup system's answer carries the validated account; without it the code is a refusal.
    if (dwErrCode == ZQVMT_APS_ERR_BACKUP_SYSTEM && lParam)
    {
        {
            TValidateAccountInfo reply;
            memcpy(&reply, reinterpret_cast<const void*>(lParam), sizeof(reply));
            CopyReply(reply);
        }
        LoginLogF(L"[error][LoginManager::OnValidAccountNackInd] 灾备. ");
        // Two events in a row: the first moves the access server's state to its keep-alive side,
        // the second brings it back to logged in. No follow-up steps are started on this way.
        SetEvent(Event_Login_Aps_KeepAlive);
        LoginLogF(L"[error][LoginManager::OnValidAccountNackInd] 灾备后切回原来的状态机. ");
        SetEvent(Event_Login_Aps_Success);
        return;
    }
    if (dwErrCode == ZQVMT_APS_ERR_GK_CHANGED)
    {
        LoginLogF(L"[error][LoginManager::OnValidAccountNackInd] GK地址更新. ");
        SetEvent(Event_UnLogin_GK);
        return;
    }
    // Once the main window is up, a refusal neither fails the login nor reaches the user.
    if (m_pServices->IsMainUISwitched())
    {
        LoginLogF(L"[LoginManager::OnValidAccountNackInd] IsMainUISwitchSuccess = TRUE.");
        return;
    }
    // The user is told only if the state machine took the failure and the login was not cancelled.
    // The event is raised in either case.
    if (SetEvent(Event_Login_Aps_Failed) && !m_bCancelLogin)
    {
        LoginLogF(L"[error][LoginManager::OnValidAccountNackInd] 通知界面. ");
        Send(kKindAccount, MTC_UI_VALID_ACCOUNT_NACK, wParam, lParam);
    }
}

// ---- platform API -----------------------------------------------------

void LoginManager::RequestPlatformToken(unsigned dwIp)
{
    m_dwPlatformApiIp = dwIp;
    m_pServices->GetPlatformToken(IpText(dwIp));
}

// First of the platform API steps: the address from the account reply is used if there is one,
// else its domain is looked up. The token request is followed by OnSetPlatformAccountAckInd, which
// sends the actual login.
void LoginManager::GetPlatformAccountToken()
{
    if (m_tReply.tApi.dwIp)
    {
        LoginLogF(L"[LoginManager::GetPlatformAccountToken] 通过IP登录API服务器 : %ls", W(IpText(m_tReply.tApi.dwIp)).c_str());
        RequestPlatformToken(m_tReply.tApi.dwIp);
        return;
    }
    if (QueryDomainIP())
    {
        SetDomain(SlotApi, Bounded(m_tReply.tApi.achDomain, sizeof(m_tReply.tApi.achDomain)).c_str());
        QueryByDns(SlotApi, MTC_UI_QUERY_API_SUCCESS, L"QueryPlatformApiByDns");
    }
}

void LoginManager::QueryPlatformApiSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::QueryPlatformApiSuccess] 平台API服务器域名解析成功。 : %ls", W(IpText(dwIp)).c_str());
    // The user may have logged out while the name was being looked up; a late answer must not open
    // the connection again.
    if (InState(emServerApi, "APIUnlogin"))
    {
        LoginLogF(L"[LoginManager::QueryPlatformApiSuccess] 当前API状态为Unlogin，不需要登录API服务器，直接return");
        return;
    }
    if (dwIp)
    {
        LoginLogF(L"[LoginManager::QueryPlatformApiSuccess] 开始获取平台API的Token.");
        RequestPlatformToken(dwIp);
    }
}

void LoginManager::QueryPlatformApiError(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::QueryPlatformApiError] 平台Api服务器域名解析失败。");
}

// The API login uses the same account and password as the access server, so the record must still
// hold the password when this answer comes. The local copy is wiped after the request.
void LoginManager::OnSetPlatformAccountAckInd(WPARAM, LPARAM)
{
    LoginLogF(L"[LoginManager::OnSetPlatformAccountAckInd] 设置平台API账号权限成功应答, 开始登录平台API. ");
    TZqvApiLoginInfo info;
    memset(&info, 0, sizeof(info));
    memcpy(info.achAccount, m_tLoginParam.achNum, sizeof(info.achAccount) - 1);
    memcpy(info.achPassword, m_tLoginParam.achPwd, sizeof(info.achPassword) - 1);
    m_pServices->LoginPlatformApi(info);
    SecureZeroMemory(&info, sizeof(info));
}

void LoginManager::OnLoginPlatformAPIAckInd(WPARAM wParam, LPARAM)
{
    LoginLogF(L"[LoginManager::OnLoginPlatformAPIAckInd] 登录平台API服务器成功回应. ");
    // The answer names the account it is for. Only the account of the present login counts, so a
    // late answer for an earlier user changes nothing; the test of wParam keeps a missing name
    // from matching an empty account.
    std::string account = Bounded(reinterpret_cast<const char*>(wParam), sizeof(m_tLoginParam.achNum));
    if (wParam && account == Bounded(m_tLoginParam.achNum, sizeof(m_tLoginParam.achNum)))
        SetEvent(Event_Login_API_Success);
}

void LoginManager::OnLoginPlatformAPINackInd(WPARAM wParam, LPARAM)
{
    std::string reason = Bounded(reinterpret_cast<const char*>(wParam), 256);
    LoginLogF(L"[error][LoginManager::OnLoginPlatformAPINackInd] 登录平台API服务器失败, 原因 : %ls.", W(reason).c_str());
    SetEvent(Event_Login_API_Failed);
}

void LoginManager::OnGetPlatformAccountTokenNack(WPARAM wParam, LPARAM lParam)
{
    LoginLogF(L"[error][LoginManager::OnGetPlatformAccountTokenNack] 获取平台API帐号权限失败. ");
    Send(kKindAccount, MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK, wParam, lParam);
}

// An expired session first fails the API login in the state machine and then reports the lost
// link. A heartbeat error only reports the link and leaves the state alone.
void LoginManager::OnUserSessionExpiredNtf(WPARAM wParam, LPARAM lParam)
{
    LoginLogF(L"[error][LoginManager::OnUserSessionExpiredNtf]Session失效，需要重新连接API.");
    SetEvent(Event_Login_API_Failed);
    OnApiDisconnectNtf(wParam, lParam);
}

void LoginManager::OnApiHeartBeatErrNtf(WPARAM wParam, LPARAM lParam)
{
    LoginLogF(L"[error][LoginManager::OnApiHeartBeatErrNtf]API心跳错误.");
    OnApiDisconnectNtf(wParam, lParam);
}

void LoginManager::OnApiDisconnectNtf(WPARAM, LPARAM)
{
    // The contact window hears of the lost link only while the department users are not loaded
    // yet.
    if (!m_pServices->IsDepartmentUserLoaded())
        Send(kKindContact, MTC_UI_API_LINK_LOST, 0, 0);
}

// ---- IM ---------------------------------------------------------------

void LoginManager::StartImLogin(unsigned dwIp)
{
    m_tImParam.dwServerIp = dwIp;
    m_tImParam.bAddrGiven = 1;
    m_pServices->LoginIm(m_tImParam);
}

// Also used to connect again from the keep-alive state, so flags and folders are set anew each
// time. The data folder ends with a backslash, so the subfolder names are simply appended.
void LoginManager::LoginIM()
{
    LoginLogF(L"[LoginManager::LoginIM]开始登陆IM服务器");
    m_tImParam.abConnect[0] = m_tImParam.abConnect[1] = m_tImParam.abConnect[2] = 1;
    std::string data = m_pServices->GetDataFolder();
    std::string recv = m_pServices->GetRecvFolder();
    Put(m_tImParam.achRecvPath, sizeof(m_tImParam.achRecvPath), recv.empty() ? data + "ZQCRecv" : recv);
    Put(m_tImParam.achPicPath, sizeof(m_tImParam.achPicPath), data + "ZQCPic");
    Put(m_tImParam.achDataPath, sizeof(m_tImParam.achDataPath), data);
    if (m_tReply.tXmpp.dwIp)
    {
        LoginLogF(L"[LoginManager::LoginIM] 通过IP登录IM服务器 : %ls", W(IpText(m_tReply.tXmpp.dwIp)).c_str());
        StartImLogin(m_tReply.tXmpp.dwIp);
        return;
    }
    if (QueryDomainIP())
    {
        SetDomain(SlotIm, Bounded(m_tReply.tXmpp.achDomain, sizeof(m_tReply.tXmpp.achDomain)).c_str());
        QueryByDns(SlotIm, MTC_UI_QUERY_IM_SUCCESS, L"QueryImByDns");
        return;
    }
    // Without an address and without a DNS server the whole login is cancelled; the platform API,
    // NMS and DCS steps just do nothing in that case.
    SetEvent(Event_Cancel_Login);
    Send(kKindSession, MTC_UI_QUERY_DOMAIN_IP_FAILED, 0, 0);
}

void LoginManager::QueryImSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::QueryImSuccess] IM服务器域名解析成功.");
    LoginLogF(L"[LoginManager::QueryImSuccess] 解析出来的IM服务器IP是 : %ls", W(IpText(dwIp)).c_str());
    // Drops an answer that arrives after the log-out, as QueryPlatformApiSuccess does.
    if (InState(emServerIm, "ImUnLogin"))
    {
        LoginLogF(L"[LoginManager::QueryImSuccess] 当前IM状态为Unlogin，不需要登录IM服务器，直接return");
        return;
    }
    if (dwIp)
        StartImLogin(dwIp);
}

void LoginManager::QueryImError(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::QueryImError] IM服务器域名解析失败.");
    // Cancels only a login in progress. While an established session is reconnecting, a failed
    // look-up is just logged.
    if (InState(emServerIm, "ImLogining"))
    {
        SetEvent(Event_Cancel_Login);
        Send(kKindSession, MTC_UI_QUERY_DOMAIN_IP_FAILED, 0, 0);
    }
}

void LoginManager::OnLoginImSuccess(WPARAM, LPARAM)
{
    LoginLogF(L"[LoginManager::OnLoginImSuccess] 登录XMPP服务器成功.");
    // The state is read once, before the events below can change it; it tells a first login from a
    // reconnection.
    std::string state = State(emServerIm);
    if (state == "ImUnLogin")
    {
        LoginLogF(L"[error][LoginManager::OnLoginImSuccess] 前一个状态是未登录状态，直接返回，不处理.");
        return;
    }
    int bFirst = 0;
    // After a reconnection the servers behind the IM login are refreshed too: NMS is logged in to,
    // and the GK is unregistered before it may be registered again.
    if (state == "ImRelogin")
    {
        LoginLogF(L"[LoginManager::OnLoginImSuccess] 前一个状态是重连状态.");
        SetEvent(Event_Login_NMS);
        m_pServices->ModifyGKState(m_pServices->IsGKConnected());
        SetEvent(Event_UnLogin_GK);
        // A fresh best-address search toward the GK registers it again.
        if (!m_strCurGkIp.empty() && m_pServices->GetBestLocalIp(ParseIpV4(m_strCurGkIp)))
            SetEvent(Event_Login_GK);
    }
    else if (state == "ImLogining")
    {
        LoginLogF(L"[LoginManager::OnLoginImSuccess] 前一个状态是登录中状态.");
        m_pServices->ModifySelfState(3);
        m_pServices->ModifyGKState(m_pServices->IsGKConnected());
        // Only a login coming from ImLogining counts as the first one. The value is kept for later
        // and also goes to the session window as wParam.
        bFirst = 1;
    }
    m_bFirstImLogin = bFirst;
    // Joins the two halves that CopyReply had stored apart: "anna" and "host" give "anna@host".
    std::string jid = Bounded(m_tImParam.achAccount, sizeof(m_tImParam.achAccount)) + "@" +
                      Bounded(m_tImParam.achDomain, sizeof(m_tImParam.achDomain));
    m_pServices->SetSelfJid(jid);
    SetEvent(Event_Login_Im_Success);
    m_pServices->StartBandwidthDetect();
    Send(kKindSession, MTC_UI_LOGIN_IM_ACK, bFirst, 0);
}

void LoginManager::OnLoginImFailed(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::OnLoginImFailed] 登录IM服务器失败.");
    // Failures outside a first login, for example during a reconnection, raise no event and are
    // not shown.
    if (!InState(emServerIm, "ImLogining"))
    {
        LoginLogF(L"[error][LoginManager::OnLoginImFailed] 登录XMPP服务器失败. 前一个状态是非登录中状态.");
        return;
    }
    SetEvent(Event_Login_Im_Failed);
    Send(kKindSession, MTC_UI_LOGIN_IM_NACK, 0, 0);
}

void LoginManager::OnSwitchtoMainUISuccess(WPARAM, LPARAM)
{
    LoginLogF(L"[LoginManager::OnSwitchtoMainUISuccess] 界面切换成功.");
    Send(kKindSession, MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS, 0, 0);
}

void LoginManager::OnImDisconnectInd(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::OnImDisconnectInd] 中途与XMPP断链.");
    IServerStates* p = States();
    // When a cancel was the last event, the broken link is its consequence. The user interface is
    // told of a failed login, and no further event is raised.
    if (p && p->GetLastEvent() == Event_Cancel_Login)
    {
        Send(kKindSession, MTC_UI_LOGIN_IM_NACK, 0, 0);
        return;
    }
    // In the keep-alive state the login is repeated at once, without an event for the broken link.
    if (InState(emServerIm, "ImKeepAlive"))
    {
        LoginIM();
        Send(kKindSession, MTC_UI_IM_DISCONNECT_IND, 0, 0);
        return;
    }
    // Read before the event, which may leave the logging-in state. The window uses it to tell an
    // interrupted login from a lost session.
    int bWasLogging = InState(emServerIm, "ImLogining") ? 1 : 0;
    SetEvent(Event_Connect_Im_Failed);
    Send(kKindSession, MTC_UI_IM_DISCONNECT_IND, bWasLogging, 0);
}

// The IM server threw the user out, for instance because of a second login elsewhere. The call in
// progress is ended before the log-out event takes the servers down, and the password goes with
// the login.
void LoginManager::OnUserDisConnectByImNotify(WPARAM wParam, LPARAM lParam)
{
    LoginLogF(L"[error][LoginManager::OnUserDisConnectByImNotify] 联系人被IM主动断开连接，比如说重复登录等. ");
    m_pServices->EndCallInProgress();
    SetEvent(Event_LogOut);
    m_pServices->StopAddrWatcher();
    WipePassword();
    Send(kKindSession, MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY, wParam, lParam);
}

void LoginManager::CreateConfMultiChat()
{
    LoginLogF(L"[verade][LoginManager::CreateConfMultiChat] IM中途断链重连成功，且当前处于会议中，通知界面重新创建会议讨论组. ");
    Send(kKindSession, MTC_UI_CREATE_CONF_MULTI_CHAT, 0, 0);
}

// ---- cancel and small senders -----------------------------------------

int LoginManager::CancelLogin()
{
    LoginLogF(L"[LoginManager::CancelLogin] 取消登录.");
    // A finished login cannot be cancelled: 0 tells the caller that nothing was done. Finished
    // means registered at the GK on the older platform and logged in to IM on the other.
    if (IsV4() ? InState(emServerPv4, "PV4LoginSuccess") : InState(emServerIm, "ImLoginSuccess"))
        return 0;
    // The flag is set before the event, so handlers the event sets off already see the cancel and
    // stay quiet. Login and LoginV4 clear it again.
    m_bCancelLogin = 1;
    DropFollowUps();
    if (IsV4())
    {
        m_pServices->SetCsuCfgFlag(0);
        SetEvent(Event_Cancel_Login);
    }
    else
        SetEvent(Event_Login_Aps_Failed);
    return 1;
}

void LoginManager::QueryDomainError()
{
    LoginLogF(L"[error][LoginManager::QueryDomainError] 域名查询失败. ");
    // After a cancel the failure is expected, so the user is not told.
    if (m_bCancelLogin)
        return;
    LoginLogF(L"[error][LoginManager::QueryDomainError] 域名查询失败, 通知界面. ");
    Send(kKindSession, MTC_UI_QUERY_DOMAIN_ERROR, 0, 0);
}

void LoginManager::SwitchToUnLoginWnd()
{
    LoginLogF(L"[error][LoginManager::SwitchToUnLoginWnd] 登录v4平台失败. ");
    WipePassword();
    // wParam tells the window whether the user ended the login or it failed by itself.
    Send(kKindSession, MTC_UI_LOGIN_PV4_FAILED, m_bCancelLogin, 0);
}

long LoginManager::NotifyServerState(const void* pBlock)
{
    return static_cast<long>(LoginManagerBase::NotifyServerState(pBlock));
}

void LoginManager::OnBandwidthNtf(WPARAM wParam, LPARAM lParam)
{
    Send(kKindConf, MTC_UI_BANDWIDTH_NTF, wParam, lParam);
}

// The diagnosis window's network page shows the same rates; the callback has
// heard them once already.
void LoginManager::OnUpDownRate(WPARAM wParam, LPARAM lParam)
{
    Send(kKindConf, MTC_UI_UP_DOWN_RATE, wParam, lParam);
    if (HWND hDiagnose = m_pServices->GetNotifyWnd(kKindDiagnose))
        SendMessageW(hDiagnose, MTC_UI_UP_DOWN_RATE, wParam, lParam);
}

void LoginManager::OnDevicePerformanceReq(WPARAM wParam, LPARAM lParam)
{
    Send(kKindSession, MTC_UI_DEVICE_PERFORMANCE_REQ, wParam, lParam);
}

void LoginManager::TakeNewPassword(const char* pszPassword)
{
    // An empty text keeps the old password. The limit is one byte below the field, so the
    // terminator fits, and the local copy is wiped once it is stored.
    std::string password = Bounded(pszPassword, sizeof(m_tLoginParam.achPwd) - 1);
    if (password.empty())
        return;
    Put(m_tLoginParam.achPwd, sizeof(m_tLoginParam.achPwd), password);
    SecureZeroMemory(&password[0], password.size());
}

void LoginManager::RefreshLoginRecord(const char* pszAlias)
{
    // Takes over a password changed since the login, so that later logins with this record, such
    // as LoginVrs, use the new one. An empty answer or an empty alias leaves its field as it is.
    std::string password = m_pServices->GetApsPassword();
    if (!password.empty())
    {
        Put(m_tLoginParam.achPwd, sizeof(m_tLoginParam.achPwd), password);
        SecureZeroMemory(&password[0], password.size());
    }
    if (pszAlias && *pszAlias)
        Put(m_tLoginParam.achUserName, sizeof(m_tLoginParam.achUserName), Bounded(pszAlias, 256));
}

void LoginManager::UpdateSelfLabel(const char* pszAlias, const char* pszE164)
{
    std::string alias = Bounded(pszAlias, 256);
    // Without an alias the label stays as it is, even if a number is given.
    if (alias.empty())
        return;
    m_pServices->SetSelfLabel(alias, Bounded(pszE164, 256));
}

// ---- watchdog and timers ----------------------------------------------

void LoginManager::SetApsWatchdogPeriods(unsigned dwManualMs, unsigned dwAutoMs)
{
    // Takes effect at the next StartApsWatchdog; a watchdog already running keeps its period.
    m_dwManualWatchdogMs = dwManualMs;
    m_dwAutoWatchdogMs = dwAutoMs;
}

int LoginManager::StartApsWatchdog()
{
    return m_watchdog.Start(m_pServices->GetDispatchWnd(), m_bAutoLogin ? m_dwAutoWatchdogMs : m_dwManualWatchdogMs)
               ? 1
               : 0;
}

int LoginManager::StopApsWatchdog()
{
    return m_watchdog.Stop() ? 1 : 0;
}

void LoginManager::OnApsLoginTimeout(WPARAM wParam, LPARAM)
{
    // A tick of a watchdog that was stopped meanwhile changes nothing.
    if (!m_watchdog.IsCurrent(static_cast<LPARAM>(wParam)))
        return;
    StopApsWatchdog();
    // The time-out is shown to the user with the message for a failed look-up, and not at all
    // after a cancel. The event follows in both cases.
    QueryDomainError();
    SetEvent(Event_Login_Aps_Failed);
}

void LoginManager::StartGkReloginTimer() { SetDispatchTimer(LOGIN_TIMER_GK_RELOGIN, kTimerPeriodMs); }
void LoginManager::KillGkReloginTimer() { KillDispatchTimer(LOGIN_TIMER_GK_RELOGIN); }
void LoginManager::StartVrsRetryTimer() { SetDispatchTimer(LOGIN_TIMER_VRS_RETRY, kTimerPeriodMs); }
void LoginManager::KillVrsRetryTimer() { KillDispatchTimer(LOGIN_TIMER_VRS_RETRY); }

// Kills its own timer first, so one start gives one attempt; a further refusal in the GKRelogin
// state starts it again from OnGKRegistInd.
void LoginManager::OnGkReloginTimer(WPARAM, LPARAM)
{
    KillGkReloginTimer();
    // The flag stays set from a change of address until a GK registration succeeds. Clearing it
    // here makes the message go out once per change, not with each attempt.
    if (m_bAddrChanged)
    {
        m_bAddrChanged = 0;
        Send(kKindSession, MTC_UI_NETWORK_CHANGE_RESTART, 0, 0);
    }
    if (IsV4())
        LoginV4GK();
    else
        LoginGK();
}

void LoginManager::OnProtocolServiceTimer(WPARAM, LPARAM)
{
    // The timer is left running until the protocol service reports itself, so the GK login waits
    // for it tick by tick.
    if (!m_bProtocolServiceStarted)
        return;
    KillDispatchTimer(LOGIN_TIMER_PROTOCOL_SERVICE);
    SetEvent(Event_Login_GK);
}

void LoginManager::OnVrsRetryTimer(WPARAM, LPARAM)
{
    KillVrsRetryTimer();
    LoginVrs();
}

// The old address is gone: the GK is unregistered and the change is remembered. Registration with
// the new address comes later, from OnIpAddrChange and its timer.
void LoginManager::OnIpAddrChangeNtf(WPARAM, LPARAM)
{
    LoginLogF(L"[LoginManager::OnIpAddrChangeNtf] 注销GK.");
    m_nGkFailReason = kGkReasonAddrChanged;
    m_bAddrChanged = 1;
    SetEvent(Event_UnLogin_GK);
    Send(kKindSession, MTC_UI_IM_IP_CHANGE_NTF, 0, 0);
}

void LoginManager::OnIpAddrChange(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::OnIpAddrChange] the new ip is = %ls.", W(IpText(dwIp)).c_str());
    LoginLogF(L"[LoginManager::OnIpAddrChange] UpdateUsedNetInfo更新本端IP.");
    // The address is taken over even when nobody is logged in; only the new GK login depends on
    // the state.
    m_pServices->UpdateUsedIp(dwIp);
    if (IsV4())
    {
        if (!InState(emServerPv4, "PV4LoginSuccess"))
            return;
        // With the H.323 proxy in use, the conference stacks are restarted before the GK login is
        // scheduled.
        if (m_pServices->IsH323ProxyUsed())
            m_pServices->RestartConfStacks();
    }
    else if (!InState(emServerIm, "ImLoginSuccess") && !InState(emServerIm, "ImRelogin"))
    {
        return;
    }
    LoginLogF(L"[LoginManager::OnIpAddrChange] 开始重新登录GK.");
    // The new address needs a moment to settle; a timer waits for it instead of the UI thread.
    SetDispatchTimer(LOGIN_TIMER_GK_AFTER_ADDR_CHANGE, m_dwGkAfterAddrChangeMs);
}

void LoginManager::OnGkAfterAddrChangeTimer(WPARAM, LPARAM)
{
    // Makes the repeating timer a single delay. A further address change before it ends starts the
    // wait afresh, so only the last one leads to a login.
    KillDispatchTimer(LOGIN_TIMER_GK_AFTER_ADDR_CHANGE);
    SetEvent(Event_Login_GK);
    Send(kKindConf, MTC_UI_IP_ADDR_CHANGE_NTF, 0, 0);
}

// ---- GK ---------------------------------------------------------------

std::wstring LoginManager::GetGKFailReasonText(int nReason)
{
    switch (nReason)
    {
    case 1: return L"Server is unreachable.";
    case 2: return L"GK registration failed";
    case 3: return L"Alias is reduplicative.";
    case 4: return L"Password authentication is failed.";
    case 8: return L"Register to GK failed,The account or password is incorrent";
    case 9: return L"Server version is mismatch.";
    case 10: return L"Your account has logged in other device, please log in again to recover the conference function.";
    case 58: return L"Not detected CA certificate，Meeting server connection failed";
    case 59: return L"Certificate verification failure，Meeting server connection failed";
    case 60: return L"Certificate expired,Meeting server connection failed";
    case 61: return L"Certificate format error，Meeting server connection failed";
    case 62: return L"Certificate load failure，Meeting server connection failed";
    case 100: return L"";
    // Reasons without an entry of their own land here, among them 0, 5 and 90. Reason 100 gives an
    // empty text on purpose of its own case.
    default: return L"Conference server is connecting";
    }
}

std::wstring LoginManager::GetGKFailReason() const
{
    return GetGKFailReasonText(m_nGkFailReason);
}

// GK login of the newer platform: right, terminal name, address, then registration. The account
// must have the conference right, else nothing is sent and no event is raised.
void LoginManager::LoginGK()
{
    LoginLogF(L"[LoginManager::LoginGK] 开始登录GK.");
    if (!(m_pServices->GetSelfRights() & ZQVMT_RIGHT_CONF))
    {
        LoginLogF(L"[LoginManager::LoginGK] 无会议权限, 不能登录GK.");
        return;
    }
    // The number is cut to 32 bytes for the terminal name, and it also stands in for a missing
    // alias.
    std::string e164 = m_pServices->GetSelfE164().substr(0, 32);
    std::string alias = m_pServices->GetSelfAlias();
    if (alias.empty())
        alias = e164;
    // After a refusal of the name only the stored name is written again.
    if (m_nGkFailReason == kGkReasonTerminalName)
    {
        m_pServices->RewriteStoredTerminalName();
        return;
    }
    m_pServices->SetTerminalName(e164, alias);
    m_pServices->ApplyLogoName(alias);
    TLoginServerAddr gk = m_pServices->GetGkAddr();
    PrepareGkAddr(gk.dwIp, gk.domain);
}

void LoginManager::PrepareGkAddr(unsigned dwIp, const std::string& domain)
{
    // A GK known only by name is looked up first; QueryGKSuccess then continues in RegisterGk with
    // the name from the slot.
    if (!dwIp)
    {
        LoginLogF(L"[LoginManager::LoginGK] 获取到的GKIP == 0");
        if (QueryDomainIP())
        {
            SetDomain(SlotGk, domain.c_str());
            QueryByDns(SlotGk, MTC_UI_QUERY_GK_SUCCESS, L"QueryGKByDns");
        }
        return;
    }
    RegisterGk(dwIp, domain, GkFromLogin);
}

// Last step common to the three ways to the GK: login, look-up answer and older platform. ePath
// decides how a missing route is reported and what happens when the local address has changed.
void LoginManager::RegisterGk(unsigned dwIp, const std::string& domain, EmGkPath ePath)
{
    const wchar_t* pszWho = ePath == GkFromQuery ? L"QueryGKSuccess" : ePath == GkFromV4 ? L"LoginV4GK" : L"LoginGK";
    bool bV4 = IsV4();
    // Kept even if the registration fails below, because OnLoginImSuccess checks the route to this
    // address after a reconnection.
    m_strCurGkIp = IpText(dwIp);
    LoginLogF(L"登陆GK地址：%ls", W(m_strCurGkIp).c_str());
    unsigned dwBest = m_pServices->GetBestLocalIp(dwIp);
    if (!dwBest)
    {
        // No local address reaches the GK. A first login on the older platform that came from a
        // look-up is ended through QueryGKError, which also tells the user; the other cases only
        // fail the GK login.
        if (ePath == GkFromQuery && bV4 && InState(emServerPv4, "PV4Logining"))
            QueryGKError(0, 0);
        else
            SetEvent(Event_Login_GK_Failed);
        return;
    }
    unsigned dwUsed = m_pServices->GetUsedIp();
    if (dwBest != dwUsed)
    {
        LoginLogF(L"[LoginManager::%ls]old tNetCfg.dwIp: %ls, newIPStr: %ls", pszWho, W(IpText(dwUsed)).c_str(),
                  W(IpText(dwBest)).c_str());
        m_pServices->UpdateUsedIp(dwBest);
        // Called for its side effect: with another adapter in use, the DNS server reported as used
        // may be another one too. The result is not needed.
        QueryDomainIP();
        if (ePath == GkFromV4)
        {
            int bProxy = m_pServices->IsH323ProxyUsed();
            LoginLogF(L"[LoginManager::LoginV4GK]old IsUsedPxy:%d", bProxy);
            if (bProxy)
            {
                // Through a proxy the stacks must bind the new address first;
                // the registration follows their restart.
                m_pServices->RestartConfStacks();
                LoginLogF(L"[LoginManager::LoginV4GK]重启协议栈暂不注册V4GK");
                return;
            }
        }
        else if (ePath == GkFromQuery && bV4 && m_pServices->IsH323ProxyUsed())
        {
            // On the look-up path the stacks are restarted as well, but the registration still
            // follows below.
            m_pServices->RestartConfStacks();
        }
    }
    if (ePath == GkFromV4)
        LoginLogF(L"[LoginManager::LoginV4GK]注册V4GK");
    // The older platform registers with the login account and its password; the newer one uses the
    // number from the access server and an empty password.
    std::string alias = bV4 ? Bounded(m_tLoginParam.achNum, sizeof(m_tLoginParam.achNum))
                            : m_pServices->GetSelfE164();
    std::string password = bV4 ? Bounded(m_tLoginParam.achPwd, sizeof(m_tLoginParam.achPwd)) : "";
    m_pServices->SetGkRegistration(1, dwIp, domain, alias, password);
    // Wipes the local copy. An empty password has length 0, so nothing is written then.
    SecureZeroMemory(&password[0], password.size());
}

void LoginManager::QueryGKSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::QueryGKSuccess]: GK服务器域名解析成功.");
    LoginLogF(L"[LoginManager::QueryGKSuccess] 解析出来的GK IP是 : %ls", W(IpText(dwIp)).c_str());
    // An answer without an address is treated as a failed look-up.
    if (!dwIp)
    {
        QueryGKError(0, 0);
        return;
    }
    RegisterGk(dwIp, GetDomain(SlotGk), GkFromQuery);
}

void LoginManager::QueryGKError(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::QueryGKError]GK服务器域名解析失败.");
    // Only a first login on the older platform ends here, because there the GK is the login server
    // itself. On the newer platform the failure is just logged.
    if (IsV4() && InState(emServerPv4, "PV4Logining") && !m_bCancelLogin)
    {
        m_pServices->SetCsuCfgFlag(0);
        SetEvent(Event_Login_PV4_Failed);
        LoginLogF(L"[error][LoginManager::QueryGKError] 域名查询失败, 通知界面. ");
        Send(kKindSession, MTC_UI_QUERY_DOMAIN_ERROR, 0, 0);
    }
}

void LoginManager::LoginV4GK()
{
    LoginLogF(L"[LoginManager::LoginV4GK] 开始登录GK.");
    bool bLogining = InState(emServerPv4, "PV4Logining");
    // The start message and the terminal name belong to a first login; a re-login from the timer
    // skips both.
    if (bLogining)
        Send(kKindSession, MTC_UI_START_LOGIN_PV4, 0, 0);
    std::string account = Bounded(m_tLoginParam.achNum, sizeof(m_tLoginParam.achNum));
    if (bLogining)
        m_pServices->SetTerminalName(account.substr(0, 32), Bounded(m_tLoginParam.achUserName, sizeof(m_tLoginParam.achUserName)));
    TLoginServerAddr gk = m_pServices->GetGkAddr();
    // Without a GK address the server typed by the user is taken: a name is looked up, digits and
    // dots are used as the address directly.
    if (!gk.dwIp)
    {
        std::string server = m_pServices->GetServerAddr();
        if (!IsDigitsAndDots(server))
        {
            if (QueryDomainIP())
            {
                SetDomain(SlotGk, server.substr(0, 32).c_str());
                QueryByDns(SlotGk, MTC_UI_QUERY_GK_SUCCESS, L"QueryGKByDns");
            }
            return;
        }
        gk.dwIp = ParseIpV4(server);
        gk.domain = server;
    }
    RegisterGk(gk.dwIp, gk.domain, GkFromV4);
}

void LoginManager::OnGKRegistInd(WPARAM wParam, LPARAM lParam)
{
    int bSuccess = static_cast<int>(wParam);
    // The reason is stored before the cancel test, so GetGKFailReason shows the latest answer even
    // for a cancelled login.
    m_nGkFailReason = static_cast<int>(lParam);
    LoginLogF(L"[LoginManager::OnGKRegistInd] GK注册结果: %d, 原因: %d.", bSuccess, m_nGkFailReason);
    if (m_bCancelLogin)
    {
        LoginLogF(L"[LoginManager::OnGKRegistInd] m_bCancelLogin = TRUE.");
        return;
    }
    // Read once up front, since the events below can change the state from which IsV4 may judge.
    bool bV4 = IsV4();
    if (bSuccess)
    {
        m_pServices->SetGKConnected(1);
        SetEvent(Event_Login_GK_Success);
        if (bV4)
        {
            // Success is announced only for a first login. A later registration in the logged-in
            // state just sends the alias message that follows.
            if (InState(emServerPv4, "PV4Logining"))
            {
                SetEvent(Event_Login_PV4_Success);
                Send(kKindSession, MTC_UI_LOGIN_PV4_SUCCESS, wParam, lParam);
            }
            if (HWND hWnd = m_pServices->GetNotifyWnd(kKindSession))
                SendMessageW(hWnd, MTC_UI_CHANGE_V4_ALIAS, 1, 0);
        }
        else if (InState(emServerIm, "ImLoginSuccess"))
        {
            // The GK state is shown to others through IM, so it is passed on only while that login
            // stands.
            m_pServices->ModifyGKState(1);
        }
        m_bAddrChanged = 0;
        return;
    }
    if (bV4 && InState(emServerPv4, "PV4Logining"))
    {
        // A first login on the older platform has failed as a whole; no re-login timer is started
        // for it.
        m_pServices->SetCsuCfgFlag(0);
        SetEvent(Event_Login_PV4_Failed);
        return;
    }
    LoginLogF(L"[LoginManager::OnGKRegistInd] GK注册失败：%ls", GetGKFailReason().c_str());
    // What a refusal means depends on the state it meets: a registration in progress or standing
    // fails through an event, while an ongoing re-login is only scheduled again.
    std::string gk = State(emServerGk);
    if (gk == "GKKeepAlive")
    {
        m_nGkFailReason = 0;
        SetEvent(Event_Login_GK_Failed);
    }
    else if (m_nGkFailReason == kGkReasonNoChange)
    {
        if (InState(emServerIm, "ImLoginSuccess"))
            m_pServices->ModifyGKState(0);
        m_nGkFailReason = 0;
    }
    else if (gk == "GKLogining" || gk == "GKLoginSuccess")
    {
        if (InState(emServerIm, "ImLoginSuccess"))
            m_pServices->ModifyGKState(0);
        SetEvent(Event_Login_GK_Failed);
    }
    else if (gk == "GKRelogin")
    {
        // Reason 1, server unreachable, stops the attempts from here. Any other reason brings
        // another one after 5 seconds.
        if (m_nGkFailReason == 1)
            KillGkReloginTimer();
        else
            StartGkReloginTimer();
    }
}

void LoginManager::UnRegGK()
{
    LoginLogF(L"[LoginManager::UnRegGK] 注销GK.");
    m_pServices->SetGkRegistration(0, 0, "", "", "");
    m_pServices->SetGKConnected(0);
    m_nGkFailReason = 0;
    // The GK is also unregistered after an address change or a reconnection, and the record is
    // needed again then. Only when a log-out was the last event are the password and the
    // conference state dropped.
    IServerStates* p = States();
    if (p && p->GetLastEvent() == Event_LogOut)
    {
        WipePassword();
        // A quit whose answer was lost with the link would leave the next login "in conference".
        m_pServices->ResetConfState();
    }
}

// ---- NMS, VRS ---------------------------------------------------------

void LoginManager::LoginNMS()
{
    // The hardware description is handed over before the login request, on both the address and
    // the name path.
    TZqvNmsClientHwInfo hw = BuildNmsClientHwInfo();
    m_pServices->SetNmsClientHwInfo(hw);
    TLoginServerAddr nms = m_pServices->GetNmsAddr();
    if (nms.dwIp)
    {
        LoginLogF(L"[LoginManager::LoginNMS] 通过IP登录网管服务器 : %ls", W(IpText(nms.dwIp)).c_str());
        m_pServices->LoginNms(nms.dwIp);
        return;
    }
    if (QueryDomainIP())
    {
        SetDomain(SlotNms, nms.domain.c_str());
        QueryByDns(SlotNms, MTC_UI_QUERY_NMS_SUCCESS, L"QueryNmsByDns");
    }
}

void LoginManager::QueryNmsSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::QueryNmsSuccess] 网管域名解析成功.");
    LoginLogF(L"[LoginManager::QueryNmsSuccess] 解析出来的网管服务器IP是 : %ls", W(IpText(dwIp)).c_str());
    if (dwIp)
        m_pServices->LoginNms(dwIp);
}

void LoginManager::QueryNmsError(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::QueryNmsError]网管域名解析失败.");
}

void LoginManager::OnNMSRegNotify(WPARAM wParam, LPARAM)
{
    LoginLogF(L"[LoginManager::OnNMSRegNotify] 网管注册结果.");
    unsigned dwResult = 0;
    // wParam points to a 4-byte result, not to the value itself. A null pointer counts as a failed
    // registration.
    if (wParam)
        memcpy(&dwResult, reinterpret_cast<const void*>(wParam), sizeof(dwResult));
    SetEvent(dwResult ? Event_Login_NMS_Success : Event_Login_NMS_Failed);
    if (dwResult)
    {
        m_pServices->SetBandwidthPending(1);
        m_pServices->SetNmsReachable(1);
    }
    m_pServices->NmsRegistered(dwResult ? 1 : 0);
}

void LoginManager::UnRegNms()
{
    LoginLogF(L"[LoginManager::UnRegNms] 注销网管.");
    m_pServices->LogoutNms();
    m_pServices->NmsRegistered(0);
}

void LoginManager::OnNmsKeepAliveRelogin(WPARAM, LPARAM)
{
    // A reminder to log in again counts only in the keep-alive state, so it cannot disturb a
    // running login or one already ended.
    if (InState(emServerNms, "NMSKeepAlive"))
        LoginNMS();
}

void LoginManager::LoginVrs()
{
    // Without the right nothing is sent and no event is raised.
    if (!(m_pServices->GetSelfRights() & ZQVMT_RIGHT_VRS))
    {
        LoginLogF(L"[LoginManager::LoginVrs] 没有权限不登录VRS.");
        return;
    }
    LoginLogF(L"[LoginManager::LoginVrs] 登录VRS.");
    TVrsSvrCfg cfg;
    memset(&cfg, 0, sizeof(cfg));
    cfg.dwEnable = 1;
    cfg.dwKind = 0;
    // Copied in place: no temporary holds the password.
    memcpy(cfg.achAccount, m_tLoginParam.achNum,
           strnlen(m_tLoginParam.achNum, std::min(sizeof(m_tLoginParam.achNum), sizeof(cfg.achAccount) - 1)));
    // The length is limited by both fields, and strnlen needs no terminator in the source. The
    // cleared structure provides the one at the destination, and the whole of it is wiped after
    // the call.
    memcpy(cfg.achPassword, m_tLoginParam.achPwd,
           strnlen(m_tLoginParam.achPwd, std::min(sizeof(m_tLoginParam.achPwd), sizeof(cfg.achPassword) - 1)));
    m_pServices->LoginVrs(cfg);
    SecureZeroMemory(&cfg, sizeof(cfg));
}

void LoginManager::UnRegVrs()
{
    LoginLogF(L"[LoginManager::UnRegVrs] 注销VRS.");
    m_pServices->LogoutVrs();
}

void LoginManager::OnLiveLoginFailed(WPARAM wParam, LPARAM lParam)
{
    // A failure during or after the VRS login goes to the state machine. Otherwise, while the GK
    // is being logged in to again, one more attempt is scheduled after 5 seconds. The live window
    // hears of it in either case.
    if (InState(emServerVrs, "VRSLogining") || InState(emServerVrs, "VRSLoginSuccess"))
        SetEvent(Event_Login_VRS_Failed);
    else if (InState(emServerGk, "GKRelogin"))
        StartVrsRetryTimer();
    Send(kKindLive, MTC_UI_LIVE_LOGIN_FAILED, wParam, lParam);
}

void LoginManager::OnLiveLoginFailed2(WPARAM wParam, LPARAM lParam)
{
    if (InState(emServerVrs, "VRSLogining") || InState(emServerVrs, "VRSLoginSuccess"))
        SetEvent(Event_Login_VRS_Failed);
    else if (InState(emServerGk, "GKRelogin"))
        StartVrsRetryTimer();
    Send(kKindLive, MTC_UI_LIVE_LOGIN_FAILED2, wParam, lParam);
}

void LoginManager::OnVrsKeepAliveRelogin(WPARAM, LPARAM)
{
    if (InState(emServerVrs, "VRSKeepAlive"))
        LoginVrs();
}

// ---- DCS --------------------------------------------------------------

void LoginManager::RequestDcsLogin(unsigned dwIp, unsigned short wPort)
{
    TZqvDcsLoginReq req;
    memset(&req, 0, sizeof(req));
    Put(req.achIp, sizeof(req.achIp), IpText(dwIp));
    req.wPort = wPort;
    req.dwFlag = 1;
    m_pServices->LoginDcs(req);
}

void LoginManager::LoginDcs()
{
    TLoginServerAddr dcs = m_pServices->GetDcsAddr();
    if (dcs.dwIp)
    {
        LoginLogF(L"[LoginManager::LoginDcs] 通过IP登录DCS服务器 : %ls", W(IpText(dcs.dwIp)).c_str());
        RequestDcsLogin(dcs.dwIp, dcs.wPort);
        return;
    }
    if (QueryDomainIP())
    {
        SetDomain(SlotDcs, dcs.domain.c_str());
        QueryByDns(SlotDcs, MTC_UI_QUERY_DCS_SUCCESS, L"QueryDcsByDns");
    }
}

void LoginManager::QueryDcsSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::QueryDcsSuccess] DCS服务器域名解析成功.");
    LoginLogF(L"[LoginManager::QueryDcsSuccess] 解析出来的DCS服务器IP是 : %ls", W(IpText(dwIp)).c_str());
    // The answer brings only the address, so the port is read again from the configuration.
    if (dwIp)
        RequestDcsLogin(dwIp, m_pServices->GetDcsAddr().wPort);
}

void LoginManager::QueryDcsError(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::QueryDcsError]DCS服务器域名解析失败.");
}

void LoginManager::OnLoginDcsSuccess(WPARAM, LPARAM)
{
    LoginLogF(L"[LoginManager::OnLoginDcsSuccess] 登录DCS服务器成功.");
    std::string state = State(emServerDcs);
    // A success that arrives after the log-out is dropped, so it cannot bring the DCS state back
    // to logged in.
    if (state == "DCSUnlogin")
    {
        LoginLogF(L"[error][LoginManager::OnLoginDcsSuccess] 前一个状态是未登录状态，直接返回，不处理直接return.");
        return;
    }
    if (state == "DCSRelogin")
        LoginLogF(L"[LoginManager::OnLoginDcsSuccess] 前一个状态是重连状态.");
    else if (state == "DCSLogining")
        LoginLogF(L"[LoginManager::OnLoginDcsSuccess] 前一个状态是登录中状态.");
    KillDcsReloginTimer();
    SetEvent(Event_Login_DCS_Success);
}

void LoginManager::OnLoginDcsFailed(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::OnLoginDcsFailed] 登录DCS服务器失败.");
    // Only a failed login in progress is an event; failures during a re-login are left to the
    // timer that is already repeating it.
    if (!InState(emServerDcs, "DCSLogining"))
    {
        LoginLogF(L"[error][LoginManager::OnLoginDcsFailed] 登录DCS服务器失败，前一个状态是非登录中状态，不处理直接return.");
        return;
    }
    SetEvent(Event_Login_DCS_Failed);
    DcsReloginIfLost();
}

void LoginManager::DcsReloginIfLost()
{
    // Must come after the event, since the event decides whether the state becomes DCSRelogin. A
    // timer already running is not restarted, so its count and rhythm go on.
    if (InState(emServerDcs, "DCSRelogin") && !m_dcsRelogin.IsRunning())
        StartDcsReloginTimer();
}

void LoginManager::StartDcsReloginTimer()
{
    // A period of 0 switches the automatic re-login off without an error in the log.
    if (m_dwDcsReloginMs && !m_dcsRelogin.Start(m_pServices->GetDispatchWnd(), m_dwDcsReloginMs))
        LoginLogF(L"[error][LoginManager::StartDcsReloginTimer] DCS re-login timer not set");
}

void LoginManager::KillDcsReloginTimer()
{
    m_dcsRelogin.Stop();
}

void LoginManager::OnDcsDisconnectInd(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::OnDcsDisconnectInd] 中途与DCS断链.");
    // While the conference server's state is its keep-alive, the loss raises no event. The
    // re-login check below is made all the same.
    if (!InState(emServerDcsConfSvr, "DCSConfSvrKeepAlive"))
        SetEvent(Event_Connect_DCS_Failed);
    DcsReloginIfLost();
}

void LoginManager::OnReloginDcs(WPARAM wParam, LPARAM)
{
    // A tick of the re-login timer carries its count; other senders pass 0.
    if (wParam)
    {
        LoginLogF(L"[LoginManager::DcsReLoginTimerOut] 重连超时，此时重登计数s_dwDCSReloginTime = %d.",
                  static_cast<int>(wParam));
        // A tick may still be in the queue after the timer was stopped; it must not start a login.
        if (!m_dcsRelogin.IsRunning())
            return;
        // The state has left DCSRelogin by some other way, so the timer has no more work.
        if (!InState(emServerDcs, "DCSRelogin"))
        {
            KillDcsReloginTimer();
            return;
        }
    }
    // Holds for both kinds of sender: a connection that stands is not logged in to a second time.
    if (InState(emServerDcs, "DCSLoginSuccess"))
    {
        LoginLogF(L"[LoginManager::OnReloginDcs]DCS已经连接成功，直接return.");
        KillDcsReloginTimer();
        return;
    }
    LoginDcs();
}

void LoginManager::OnDcsConfSvrDisconnectInd(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::OnDcsConfSvrDisconnectInd] 中途与DCS会议业务服务器断链.");
    // Read before the event, as in OnImDisconnectInd, so the window can tell a failed login from a
    // lost connection.
    int bWasLogging = InState(emServerDcsConfSvr, "DCSConfSvrLogining") ? 1 : 0;
    SetEvent(Event_Connect_DCS_Conf_Svr_Failed);
    Send(kKindWhiteBoard, MTC_UI_DCS_CONF_SVR_DISCONNECT_IND, bWasLogging, 0);
}

void LoginManager::LoginDcsConfSvr()
{
    std::string ip = Bounded(m_tDcsConfSvrAddr.achIp, sizeof(m_tDcsConfSvrAddr.achIp));
    if (ParseIpV4(ip))
    {
        LoginLogF(L"[LoginManager::LoginDcsConfSvr] 通过IP登录DCS会议业务服务器 : %ls", W(ip).c_str());
        return;
    }
    std::string domain = Bounded(m_tDcsConfSvrAddr.achDomain, sizeof(m_tDcsConfSvrAddr.achDomain));
    if (!domain.empty() && QueryDomainIP())
    {
        SetDomain(SlotDcsConfSvr, domain.c_str());
        QueryByDns(SlotDcsConfSvr, MTC_UI_QUERY_DCS_CONF_SVR_SUCCESS, L"QueryDcsConfSvrByDns");
    }
}

void LoginManager::OnQueryDcsConfSvrDomain(WPARAM wParam, LPARAM)
{
    if (!wParam)
        return;
    // The request is copied because the answer arrives later, when the sender's record may be
    // gone.
    memcpy(&m_tDcsConfSvrAddr, reinterpret_cast<const void*>(wParam), sizeof(m_tDcsConfSvrAddr));
    if (QueryDomainIP())
    {
        SetDomain(SlotDcsConfSvr,
                  Bounded(m_tDcsConfSvrAddr.achDomain, sizeof(m_tDcsConfSvrAddr.achDomain)).c_str());
        QueryByDns(SlotDcsConfSvr, MTC_UI_QUERY_DCS_CONF_SVR_SUCCESS, L"QueryDcsConfSvrByDns");
        return;
    }
    // Without a DNS server the requester gets an empty record at once, the same one a failed
    // look-up gives.
    TDcsSvrAddr zero;
    memset(&zero, 0, sizeof(zero));
    m_pServices->DcsConfSvrResolved(zero);
}

void LoginManager::QueryDcsConfSvrSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::QueryDcsConfSvrSuccess] DCS会议业务服务器域名解析成功.");
    LoginLogF(L"[LoginManager::QueryDcsConfSvrSuccess] 解析出来的DCS会议业务服务器IP是 : %ls", W(IpText(dwIp)).c_str());
    TDcsSvrAddr result;
    memset(&result, 0, sizeof(result));
    if (dwIp)
        Put(result.achIp, sizeof(result.achIp), IpText(dwIp));
    m_pServices->DcsConfSvrResolved(result);
}

void LoginManager::QueryDcsConfSvrError(WPARAM, LPARAM)
{
    LoginLogF(L"[error][LoginManager::QueryDcsConfSvrError]DCS会议业务服务器域名解析失败.");
    TDcsSvrAddr zero;
    memset(&zero, 0, sizeof(zero));
    m_pServices->DcsConfSvrResolved(zero);
}

// ---- portraits --------------------------------------------------------

void LoginManager::OnQueryPortaitDomain(WPARAM wParam, LPARAM)
{
    std::string host = Bounded(reinterpret_cast<const char*>(wParam), 256);
    // Only a name needs a look-up; a host made of digits and dots is left alone, and the requester
    // gets no answer for it.
    if (!wParam || host.empty() || IsDigitsAndDots(host))
        return;
    if (!QueryDomainIP())
        return;
    SetDomain(SlotPortrait, host.c_str());
    QueryByDns(SlotPortrait, MTC_UI_QUERY_PORTAIT_SUCCESS, L"QueryPortaitByDns");
    LoginLogF(L"[LoginManager::QueryPortaitDomain]查询头像地址域名 : %ls ", W(GetDomain(SlotPortrait)).c_str());
}

void LoginManager::QueryPortaitSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::QueryPortaitSuccess] 头像地址域名解析成功。");
    LoginLogF(L"[LoginManager::QueryPortaitSuccess] 解析出来的头像请求服务器IP是 : %ls", W(IpText(dwIp)).c_str());
    // The name goes along with the address, so the receiver can match the answer to the host it
    // asked for.
    m_pServices->PortraitResolved(GetDomain(SlotPortrait), IpText(dwIp));
}

void LoginManager::QueryPortaitError(WPARAM, LPARAM)
{
    LoginLogF(L"[LoginManager::QueryPortaitError] 头像地址域名解析失败。");
}

// ---- upgrade server ---------------------------------------------------

void LoginManager::LoginSUS()
{
    std::string addr = m_pServices->GetSusAddr();
    // The length is limited to 128 bytes before the empty test, so the default host is used only
    // when nothing was stored.
    if (addr.size() > 128)
        addr.resize(128);
    if (addr.empty())
        addr = m_pServices->GetDefaultSusHost();
    LoginLogF(L"[LoginManager::LoginSUS]升级服务器地址：%ls", W(addr).c_str());
    if (IsDigitsAndDots(addr))
    {
        // The flags are cleared in the lighter form, with 0, before a check starts; with 1 they
        // are cleared when the server cannot be reached.
        m_pServices->ClearUpdFlags(0);
        LoginLogF(L"[LoginManager::LoginSUS] 开始登录SUS.");
        m_pServices->CheckUpgrade(ParseIpV4(addr));
        return;
    }
    if (QueryDomainIP())
    {
        SetDomain(SlotSus, addr.c_str());
        QueryByDns(SlotSus, MTC_UI_QUERY_SUS_SUCCESS, L"QuerySusByDns");
        return;
    }
    LoginLogF(L"[error][LoginManager::LoginSUS] 查询DNS失败. ");
    m_pServices->ClearUpdFlags(1);
    // wParam tells the three causes apart: 2 is no usable DNS server, 3 a failed look-up in
    // QuerySusError, and 4 an answer without an address in QuerySusSuccess.
    Send(kKindUpdate, MTC_UI_SUS_UNREACHABLE, 2, 0);
}

void LoginManager::QuerySusSuccess(WPARAM wParam, LPARAM)
{
    unsigned dwIp = static_cast<unsigned>(wParam);
    LoginLogF(L"[LoginManager::QuerySusSuccess]升级服务器域名解析成功.");
    LoginLogF(L"[LoginManager::QuerySusSuccess] 解析出来的升级服务器IP是 : %ls", W(IpText(dwIp)).c_str());
    // With the flag at 0 the answer is dropped: neither a check nor a message follows.
    if (!m_pServices->GetUpdUiFlag())
        return;
    if (dwIp)
    {
        m_pServices->ClearUpdFlags(0);
        LoginLogF(L"[LoginManager::QuerySusSuccess] 开始登录SUS.");
        m_pServices->CheckUpgrade(dwIp);
        return;
    }
    LoginLogF(L"[LoginManager::QuerySusSuccess]m_dwSusIP = 0. ");
    m_pServices->ClearUpdFlags(1);
    Send(kKindUpdate, MTC_UI_SUS_UNREACHABLE, 4, 0);
}

void LoginManager::QuerySusError(WPARAM, LPARAM)
{
    LoginLogF(L"[LoginManager::QuerySusError]升级服务器域名解析失败.");
    m_pServices->ClearUpdFlags(1);
    Send(kKindUpdate, MTC_UI_SUS_UNREACHABLE, 3, 0);
}
