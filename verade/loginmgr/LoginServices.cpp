/*
 * Carries out the login manager's requests through the configuration module, the feature modules,
 * the SDK and the Windows network functions, converting between UTF-8 strings and wide or
 * fixed-size texts on the way. Modules are looked up when a call needs them, so a request whose
 * module is absent does nothing and a query gives a fallback such as zero or an empty text. Two
 * things are kept between calls: a copy of the access server's account reply and the last GK
 * connection flag. RefreshAccountReply has to run before the getters for rights, number, alias, GK
 * and DCS address can give the account's values. Login requests return no result to the caller.
 */
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include "loginmgr/LoginServices.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "config/ConfigFiles.h"
#include "config/ProfileIni.h"
#include "IMtcConfig.h"
#include "IMtcLive.h"
#include "ZqvMtCfgTypes.h"
#include "InstallDefaults.h"
#include "core/MsgDriver.h"
#include "chat/Chat.h"
#include "conf/ConfLog.h"
#include "conf/MtcConf.h"
#include "contact/Contact.h"
#include "core/StateMachine.h"
#include "net/AdapterProc.h"
#include "ZqvMtCfgApi.h"
#include "ZqvMtIm.h"
#include "ZqvMtNms.h"
#include "crashlog/CrashLogReporter.h"
#include "modules/ModuleHost.h"
#include "modules/MtcNMS.h"
#include "modules/MtcPivra.h"
#include "modules/PicManager.h"
#include "modules/UpdCtrl.h"
#include "whiteboard/WhiteBoard.h"
#include "ZqvMtUpgrade.h"

namespace
{
// Converts in two passes, first for the size and then for the bytes. The size counts the
// terminator: one accented letter of two UTF-8 bytes gives n = 3 and a string of length 2.
std::string ToUtf8(const wchar_t* p)
{
    if (!p || !*p)
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, p, -1, nullptr, 0, nullptr, nullptr);
    // Zero means the conversion failed and 1 means only a terminator, so both give an empty text.
    if (n <= 1)
        return std::string();
    std::string s(static_cast<size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, p, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Reads a fixed-size field that may be filled to its last byte without a terminator. It stops at
// the first zero or after n bytes, whichever comes first.
std::string Bounded(const char* p, size_t n)
{
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    return std::string(p, len);
}

void Put(char* dst, size_t n, const std::string& s)
{
    // Clearing the whole field first removes the tail of a longer old text and supplies the
    // terminator. At most n - 1 bytes are copied, so a 64-byte field takes 63; n must be at least
    // 1.
    memset(dst, 0, n);
    memcpy(dst, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}

// The configuration module's files, wherever it keeps them.
std::wstring FromUtf8(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    // The count includes the terminator and is 0 on failure. Anything up to 1 leaves the result
    // empty and skips the second pass.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 1 ? n - 1 : 0), L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    return w;
}

// A text of the configuration module's login.ini, wherever it keeps it.
std::string ReadLoginIni(const wchar_t* section, const wchar_t* key, const wchar_t* def)
{
    return ToUtf8(CProfileIni::GetText(CConfigFiles::GetLoginIni(), section, key, def, 129));
}

// Host names used when the configuration names none; both are settings.
const wchar_t kDefaultApsHost[] = L"aps.velmora.com";
const wchar_t kDefaultSusHost[] = L"sus.velmora.com";
}

CLoginServices::CLoginServices() : m_bGkConnected(0)
{
    // Until the first successful refresh, the getters that read this copy give zero addresses and
    // rights and empty texts.
    memset(&m_tReply, 0, sizeof(m_tReply));
}

// Gives null while there is no state machine or it has no configuration interface. Callers must
// test the result on every use, as nothing is cached here.
IMtcConfig* CLoginServices::Config()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetConfigInterface() : nullptr;
}

int CLoginServices::GetAutoLogin()
{
    IMtcConfig* p = Config();
    return p ? p->GetAutoLogin() : 0;
}

// The first entry of the configured address list counts as the server address.
std::string CLoginServices::GetServerAddr()
{
    IMtcConfig* p = Config();
    return p ? ToUtf8(p->GetServerAddrList(0)) : std::string();
}

std::string CLoginServices::GetDefaultApsHost()
{
    // The install default is the fallback text for the login.ini lookup, and is itself given the
    // built-in host as its fallback.
    return ReadLoginIni(L"Login", L"DefaultApsHost", GetInstallDefault(L"AccessServer", kDefaultApsHost));
}

int CLoginServices::GetAutoLoginSrvCount()
{
    IMtcConfig* p = Config();
    return p ? p->GetAutoLoginSrvCount() : 0;
}

std::string CLoginServices::GetAutoLoginSrv(int nIndex)
{
    IMtcConfig* p = Config();
    return p ? ToUtf8(p->GetAutoLoginSrvList(nIndex)) : std::string();
}

int CLoginServices::GetDnsServerType()
{
    IMtcConfig* p = Config();
    return p ? p->GetDNSServerType() : 0;
}

std::string CLoginServices::GetDnsServerAddr()
{
    IMtcConfig* p = Config();
    return p ? ToUtf8(p->GetDNSServerAddr()) : std::string();
}

bool CLoginServices::GetUsedAdapterDns(unsigned& dwDns1, unsigned& dwDns2)
{
    // The SDK-side helper fills DWORDs, a type distinct from the caller's unsigned, hence the
    // locals. They start at zero and are copied out even when the lookup reports failure, so the
    // return value decides whether they count.
    DWORD d1 = 0, d2 = 0;
    BOOL bOk = ::GetMultiAdapterDnsIP(&d1, &d2);
    dwDns1 = d1;
    dwDns2 = d2;
    return bOk != FALSE;
}

bool CLoginServices::GetMachineDns(unsigned& dwDns1, unsigned& dwDns2)
{
    DWORD d1 = 0, d2 = 0;
    BOOL bOk = ::GetSingleAdapterDnsIP(&d1, &d2);
    dwDns1 = d1;
    dwDns2 = d2;
    return bOk != FALSE;
}

void CLoginServices::SendUsedDnsServer(unsigned dwIp)
{
    // The address travels as a signed int; its bits stay the same, so an address with the top bit
    // set appears negative.
    if (IMtcConfig* p = Config())
        p->SendUsedNetInfoNtf(static_cast<int>(dwIp));
}

int CLoginServices::GetConfCallProtocol()
{
    IMtcConfig* p = Config();
    return p ? p->GetConfCallProtocol() : 0;
}

void CLoginServices::SetCsuCfgFlag(int nFlag)
{
    if (IMtcConfig* p = Config())
        p->SetCsuCfgFlag(nFlag);
}

std::string CLoginServices::GetSusAddr()
{
    return ReadLoginIni(L"SusSvrAddr", L"SusAddr", L"");
}

// Writes the same section and key that GetSusAddr reads, so a stored address comes back on the
// next read.
void CLoginServices::SetSusAddr(const std::string& addr)
{
    CProfileIni::SetText(CConfigFiles::GetLoginIni(), L"SusSvrAddr", L"SusAddr", FromUtf8(addr).c_str());
}

std::string CLoginServices::GetDefaultSusHost()
{
    return ReadLoginIni(L"SusSvrAddr", L"DefaultSusHost", kDefaultSusHost);
}

std::string CLoginServices::GetDataFolder()
{
    CUIString strUser = CConfigFiles::GetUserFolder();
    // With no user folder known, the general data folder is used instead.
    return ToUtf8(strUser.IsEmpty() ? CConfigFiles::GetDataFolder() : strUser);
}

std::string CLoginServices::GetRecvFolder()
{
    CUIString strIni = CConfigFiles::GetUserConfigIni();
    // Without a user configuration there is no place to read the path from, so the caller gets an
    // empty text, the same as when the path is not set.
    if (strIni.IsEmpty())
        return std::string();
    return ToUtf8(CProfileIni::GetText(strIni, L"FileTransfer", L"RecvPath", L"", 260));
}

void CLoginServices::SetXapList(const TZqvXapList& list)
{
    if (CMtcPivra* p = ModuleHost()->GetPivra())
        p->SetXAPListCfgCmd(&list);
}

void CLoginServices::LoginAps(const TZqvApsLoginInfo& info)
{
    if (CMtcPivra* p = ModuleHost()->GetPivra())
        p->LoginAps(&info);
}

void CLoginServices::LogoutAps()
{
    if (CMtcPivra* p = ModuleHost()->GetPivra())
        p->LogoutApsServerCmd();
}

void CLoginServices::GetPlatformToken(const std::string& apiIp)
{
    char sz[128] = {0};
    // At most 127 bytes are copied into the zeroed buffer, so the text handed on is terminated
    // whatever its length.
    memcpy(sz, apiIp.c_str(), apiIp.size() < sizeof(sz) - 1 ? apiIp.size() : sizeof(sz) - 1);
    if (CMtcPivra* p = ModuleHost()->GetPivra())
        p->GetPlatformAccountToken(sz);
}

std::string CLoginServices::GetApsPassword()
{
    CMtcPivra* p = ModuleHost()->GetPivra();
    // The read is bounded by the size of the password field in the login record, so the result
    // fits that field.
    return p ? Bounded(p->GetApsPassword(), sizeof(TZqvApsLoginInfo::achPassword)) : std::string();
}

void CLoginServices::LoginPlatformApi(const TZqvApiLoginInfo& info)
{
    if (CMtcPivra* p = ModuleHost()->GetPivra())
        p->LoginPlatformAPIReq(&info);
}

void CLoginServices::StartBandwidthDetect()
{
    if (CMtcNMS* p = ModuleHost()->GetNms())
        p->AsynDetectBandwidth();
}

void CLoginServices::NmsRegistered(int bRegistered)
{
    // The registration state goes to the crash reporter, not back to the NMS module.
    CCrashLogReporter::Instance().OnNmsRegistered(bRegistered);
}

void CLoginServices::PortraitResolved(const std::string& domain, const std::string& ip)
{
    if (CPicManager* p = ModuleHost()->GetPicManager())
        p->FinishPortraitQuery(CUIString(FromUtf8(domain).c_str()), CUIString(FromUtf8(ip).c_str()));
}

// Takes a fresh copy of the account reply from the SDK. On failure the copy is cleared, so the
// getters cannot go on giving the values of an earlier account.
void CLoginServices::RefreshAccountReply()
{
    if (ZqvMt_CFGGetApsAccountCfg(&m_tReply, ZQVMT_SESSION) != ZQVMT_OK)
        memset(&m_tReply, 0, sizeof(m_tReply));
}

unsigned CLoginServices::GetSelfRights() { return m_tReply.dwRights; }
std::string CLoginServices::GetSelfE164() { return Bounded(m_tReply.achE164, sizeof(m_tReply.achE164)); }
// The account name in the reply serves as the alias.
std::string CLoginServices::GetSelfAlias() { return Bounded(m_tReply.achAccount, sizeof(m_tReply.achAccount)); }

std::string CLoginServices::GetSusCfgAddr()
{
    TZqvSvrAddrCfgEx cfg;
    memset(&cfg, 0, sizeof(cfg));
    if (ZqvMt_CFGGetSUSSvrCfg(&cfg, ZQVMT_SESSION) != ZQVMT_OK)
        return std::string();
    // A zero address means only the domain can be used; otherwise the address wins over the
    // domain.
    if (!cfg.dwIp)
        return Bounded(cfg.achDomain, sizeof(cfg.achDomain));
    char sz[20];
    // The lowest byte is the first part of the address: 0x0100A8C0 becomes 192.168.0.1. The
    // longest result has 15 characters, which fits the buffer with its terminator.
    snprintf(sz, sizeof(sz), "%u.%u.%u.%u", cfg.dwIp & 0xFF, (cfg.dwIp >> 8) & 0xFF, (cfg.dwIp >> 16) & 0xFF,
             cfg.dwIp >> 24);
    return sz;
}

namespace
{
CContact* Contact()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetContactModule() : nullptr;
}
}

int CLoginServices::IsMainUISwitched()
{
    StateMachine* pHub = StateMachine::Get();
    CChat* pChat = pHub ? pHub->GetChatModule() : nullptr;
    return pChat ? pChat->IsSwitchtoMainUISuccess() : 0;
}

void CLoginServices::SetSelfJid(const std::string& jid)
{
    StateMachine* pHub = StateMachine::Get();
    if (CChat* pChat = pHub ? pHub->GetChatModule() : nullptr)
        pChat->SetSelfJid(jid.c_str());
}

// The device record of a check carries the own number: the contact module's
// own record once it keeps one, else the validated account's.
void CLoginServices::CheckUpgrade(unsigned dwIp)
{
    CUpdCtrl* pUpd = ModuleHost()->GetUpdCtrl();
    if (!pUpd)
        return;
    std::string e164;
    if (CContact* pContact = Contact())
        if (const TAccountInfo* pSelf = pContact->GetSelfDetailInfo())
            e164 = Bounded(pSelf->achE164, sizeof(pSelf->achE164));
    // The number has to be set before the check below, since the device record is built from it.
    // The fallback number is the one from the last RefreshAccountReply.
    pUpd->SetSelfE164(e164.empty() ? GetSelfE164() : e164);
    TZqvSusSvrAddr addr;
    // Only the address is filled in; the remaining fields go out as zero.
    memset(&addr, 0, sizeof(addr));
    addr.dwIp = dwIp;
    pUpd->CheckUpgrade(&addr);
}

int CLoginServices::GetUpdUiFlag()
{
    CUpdCtrl* pUpd = ModuleHost()->GetUpdCtrl();
    return pUpd ? pUpd->GetUpdUiFlag() : 0;
}

// With bAll zero only the UI flag is reset, and the two flags for a running check stay as they
// are.
void CLoginServices::ClearUpdFlags(int bAll)
{
    CUpdCtrl* pUpd = ModuleHost()->GetUpdCtrl();
    if (!pUpd)
        return;
    pUpd->SetUpdUiFlag(0);
    if (!bAll)
        return;
    pUpd->SetVerChecking(0);
    pUpd->SetAutoVerChecking(0);
}

int CLoginServices::IsDepartmentUserLoaded()
{
    CContact* pContact = Contact();
    return pContact ? pContact->IsDepPrepareFin() : 0;
}

void CLoginServices::LoginIm(const TImLoginParam& param)
{
    if (CContact* pContact = Contact())
        pContact->UpdateIm(&param);
}

void CLoginServices::ModifySelfState(int nState)
{
    if (CContact* pContact = Contact())
        pContact->ModifySelfState(nState);
}

void CLoginServices::ModifyGKState(int bOn)
{
    if (CContact* pContact = Contact())
        pContact->ModifyGKState(bOn);
}

TLoginServerAddr CLoginServices::GetGkAddr()
{
    TLoginServerAddr a;
    a.dwIp = m_tReply.dwGkIp;
    a.domain = Bounded(m_tReply.achGkDomain, sizeof(m_tReply.achGkDomain));
    return a;
}

// Writes the registration into the SIP settings when the call protocol is 2, and into the CSU
// settings otherwise. Alias and password are used on the second path only. Disabling changes just
// the enable flag, so the stored address and credentials remain.
void CLoginServices::SetGkRegistration(int bEnable, unsigned dwIp, const std::string& domain,
                                       const std::string& alias, const std::string& password)
{
    IMtcConfig* p = Config();
    if (!p)
        return;
    if (p->GetConfCallProtocol() == 2)
    {
        TMtSipSvrCfg cfg;
        p->GetSipSvrCfg(&cfg);
        TZqvSipRegFields f;
        // The record is edited through a view with named fields. This copy is sized by the view
        // and the one back by the configuration record, so both types must have the same size and
        // layout. Starting from the current settings keeps the fields not set here.
        memcpy(&f, &cfg, sizeof(f));
        f.bEnable = bEnable ? 1 : 0;
        if (bEnable)
        {
            f.dwIp = dwIp;
            Put(f.achDomain, sizeof(f.achDomain), domain);
        }
        memcpy(&cfg, &f, sizeof(cfg));
        p->SetSipSvrCfgCmd(&cfg);
        return;
    }
    TMtCsuAddrCfg cfg;
    p->GetCSUAdrCfg(&cfg);
    TZqvCsuRegFields f;
    memcpy(&f, &cfg, sizeof(f));
    f.bEnable = bEnable ? 1 : 0;
    if (bEnable)
    {
        f.dwDestIp = dwIp;
        Put(f.achDomain, sizeof(f.achDomain), domain);
        Put(f.achAlias, sizeof(f.achAlias), alias);
        Put(f.achPassword, sizeof(f.achPassword), password);
    }
    memcpy(&cfg, &f, sizeof(cfg));
    p->SetCSUCfgCmd(&cfg);
    // Both copies hold the password. SecureZeroMemory is used because a plain memset on locals
    // about to go out of scope may be optimized away.
    SecureZeroMemory(&f, sizeof(f));
    SecureZeroMemory(&cfg, sizeof(cfg));
}

void CLoginServices::SetTerminalName(const std::string& e164, const std::string& name)
{
    IMtcConfig* p = Config();
    if (!p)
        return;
    TMtTerminalName t;
    memset(&t, 0, sizeof(t));
    // Number and name are set only as a pair. If either is empty, the configured pair is read and
    // set again, so a half-filled name is not written.
    if (e164.empty() || name.empty())
    {
        p->GetTerminalNameCfg(&t);
    }
    else
    {
        Put(t.achE164, sizeof(t.achE164), e164);
        Put(t.achName, sizeof(t.achName), name);
    }
    p->SetTerminalName(&t);
}

void CLoginServices::RewriteStoredTerminalName()
{
    IMtcConfig* p = Config();
    if (!p)
        return;
    TMtTerminalName t;
    memset(&t, 0, sizeof(t));
    p->GetTerminalNameRec(&t);
    // A record lacking its number or its name is dropped as a whole and replaced by the configured
    // one, so the two sources do not mix.
    if (!t.achE164[0] || !t.achName[0])
    {
        memset(&t, 0, sizeof(t));
        p->GetTerminalNameCfg(&t);
    }
    p->SetTerminalName(&t);
}

void CLoginServices::ApplyLogoName(const std::string& name)
{
    IMtcConfig* p = Config();
    CUIString strUser = CConfigFiles::GetUserFolder();
    if (!p || strUser.IsEmpty())
        return;
    DWORD dwAttr = GetFileAttributesW(strUser);
    // Also true when the path exists but is a plain file; creating the folder then fails and the
    // logo is left alone. CreateDirectoryW makes only the last level, so the parent folder must
    // exist.
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
    {
        if (!CreateDirectoryW(strUser, nullptr))
            return;
    }
    // The name is applied only while the logo is switched on.
    if (p->GetLogoOn())
        p->SetLogo(1, CUIString(FromUtf8(name).c_str()), 0);
}

int CLoginServices::IsH323ProxyUsed()
{
    IMtcConfig* p = Config();
    if (!p)
        return 0;
    TMtH323PxyCfg cfg;
    memset(&cfg, 0, sizeof(cfg));
    // Gives 1 only if the settings could be read and the proxy is enabled in them.
    return p->GetH323PxyCfg(&cfg) && cfg.bEnable ? 1 : 0;
}

void CLoginServices::RestartConfStacks()
{
    // Off first, then on: the reverse order would end with the stacks switched off.
    ZqvMt_ConfStackOnOff_Cmd(0, ZQVMT_SESSION);
    ZqvMt_ConfStackOnOff_Cmd(1, ZQVMT_SESSION);
}

void CLoginServices::SetNmsClientHwInfo(const TZqvNmsClientHwInfo& info)
{
    ZqvMt_CFGSetNmsClientHWInfoCfgCmd(&info, 1);
}

TLoginServerAddr CLoginServices::GetNmsAddr()
{
    TZqvNmsSvrCfg cfg;
    TLoginServerAddr a;
    // The record is read only after success, so it needs no clearing; a failure returns the
    // address record as constructed.
    if (ZqvMt_CFGGetNMSSvrCfg(&cfg, ZQVMT_SESSION) != ZQVMT_OK)
        return a;
    a.dwIp = cfg.dwIp;
    a.wPort = cfg.wPort;
    a.domain = Bounded(cfg.achDomain, sizeof(cfg.achDomain));
    return a;
}

void CLoginServices::SetBandwidthPending(int bNmsUp)
{
    CAdapterProc::Instance()->SetBandwidthPending(bNmsUp ? TRUE : FALSE);
}

void CLoginServices::LoginNms(unsigned dwIp)
{
    // The SDK's own configuration, with the address the login found.
    TZqvNmsSvrCfg cfg;
    // Cleared first because the result of the read below is not checked: if it fills nothing, the
    // request carries zeros besides the address.
    memset(&cfg, 0, sizeof(cfg));
    ZqvMt_CFGGetNMSSvrCfg(&cfg, ZQVMT_SESSION);
    cfg.dwIp = dwIp;
    if (CMtcNMS* p = ModuleHost()->GetNms())
        p->LoginNmsServerCmd(&cfg);
}

void CLoginServices::LogoutNms()
{
    if (CMtcNMS* p = ModuleHost()->GetNms())
        p->LogoutNmsServerCmd();
}
// The VRS is logged in to by setting its configuration; LogoutVrs clears that configuration again.
void CLoginServices::LoginVrs(const TVrsSvrCfg& cfg)
{
    if (IMtcLive* p = ModuleHost()->GetLive())
        p->SetVRSCfg(&cfg);
}

void CLoginServices::LogoutVrs()
{
    if (IMtcLive* p = ModuleHost()->GetLive())
        p->ClearVRSCfg();
}

TLoginServerAddr CLoginServices::GetDcsAddr()
{
    TLoginServerAddr a;
    a.dwIp = m_tReply.dwDcsIp;
    a.wPort = m_tReply.wDcsPort;
    a.domain = Bounded(m_tReply.achDcsDomain, sizeof(m_tReply.achDcsDomain));
    return a;
}

void CLoginServices::LoginDcs(const TZqvDcsLoginReq& req)
{
    // The data-conference module logs in with the stored server configuration.
    IMtcWhiteBoard* p = ModuleHost()->GetWhiteBoard();
    if (!p)
        return;
    StateMachine* hub = StateMachine::Get();
    IMtcConfig* pConfig = hub ? hub->GetConfigInterface() : nullptr;
    // The stored configuration has to reach the module before the login request. When there is
    // none, the request is still sent.
    if (TMtDcsSvrCfg* pCfg = pConfig ? pConfig->GetDcsSvrCfg() : nullptr)
        p->SetDcsLoginParam(pCfg);
    p->LoginDcsSrvReq(&req);
}

void CLoginServices::DcsConfSvrResolved(const TDcsSvrAddr& result)
{
    if (IMtcWhiteBoard* p = ModuleHost()->GetWhiteBoard())
        p->NtfDcsConfSvrDomainReolveResult(&result);
}

// Finds the local address used to reach dwDestIp, given in network byte order: it asks Windows for
// the best interface and then looks up that interface's address. Any failure on the way falls back
// to GetUsedIp.
unsigned CLoginServices::GetBestLocalIp(unsigned dwDestIp)
{
    DWORD dwIndex = 0;
    if (GetBestInterface(dwDestIp, &dwIndex) != NO_ERROR)
        return GetUsedIp();
    ULONG cb = 0;
    // Called without a buffer only to learn the needed size. If the table grows before the second
    // call, that call fails and the fallback is used.
    GetIpAddrTable(nullptr, &cb, FALSE);
    std::vector<unsigned char> buf(cb ? cb : sizeof(MIB_IPADDRTABLE));
    MIB_IPADDRTABLE* pTable = reinterpret_cast<MIB_IPADDRTABLE*>(buf.data());
    if (GetIpAddrTable(pTable, &cb, FALSE) != NO_ERROR)
        return GetUsedIp();
    // An interface can have several addresses, and the first non-zero one is taken. A zero row
    // belongs to an interface without an address.
    for (DWORD i = 0; i < pTable->dwNumEntries; ++i)
        if (pTable->table[i].dwIndex == dwIndex && pTable->table[i].dwAddr)
            return pTable->table[i].dwAddr;
    return GetUsedIp();
}

unsigned CLoginServices::GetUsedIp()
{
    IMtcConfig* p = Config();
    TMtUsedNetInfo* pInfo = p ? p->GetUsedNetInfo() : nullptr;
    // Zero stands for no known address, so callers must not take it for a real one.
    return pInfo ? pInfo->dwIp : 0;
}

void CLoginServices::UpdateUsedIp(unsigned dwIp)
{
    IMtcConfig* p = Config();
    if (!p)
        return;
    TMtUsedNetInfo info;
    // Fields other than the type and the address are sent as zero.
    memset(&info, 0, sizeof(info));
    info.dwType = 4;
    info.dwIp = dwIp;
    p->UpdateUsedNetInfo(&info);
}

HWND CLoginServices::GetNotifyWnd(int nKind)
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetNotifyWnd(nKind) : nullptr;
}

HWND CLoginServices::GetDispatchWnd()
{
    CMsgDriver* p = CMsgDriver::Instance();
    return p ? p->GetHwnd() : nullptr;
}

// The driver gets a plain pointer, so the events object must stay alive until DetachSdkEvents has
// been called for it.
void CLoginServices::AttachSdkEvents(CDispEvent* pEvents)
{
    if (CMsgDriver* p = CMsgDriver::Instance())
        p->AddDispEvent(pEvents);
}

void CLoginServices::DetachSdkEvents(CDispEvent* pEvents)
{
    // Does nothing when there is no driver to unregister from.
    if (CMsgDriver* p = CMsgDriver::Existing())
        p->UnregHandler(pEvents);
}

// ---- the conference module's side -------------------------------------------

namespace
{
CMtcConf* ConfModule()
{
    StateMachine* hub = StateMachine::Get();
    return hub ? hub->GetConfModule() : nullptr;
}
}

void CLoginServices::SetSelfLabel(const std::string& alias, const std::string& e164)
{
    CMtcConf* p = ConfModule();
    if (!p)
        return;
    // The ids stay the SDK's; the texts are the account's.
    TConfMtInfo tSelf = *p->GetSelfLabel();
    tSelf.m_strAlias = ConfFromUtf8(alias.c_str(), alias.size() + 1);
    tSelf.m_strE164Name = ConfFromUtf8(e164.c_str(), e164.size() + 1);
    p->SetSelfLabel(tSelf);
}

int CLoginServices::IsGKConnected()
{
    CMtcConf* p = ConfModule();
    // The conference module's own state comes first; the flag kept here answers only while that
    // module is absent.
    return p ? p->IsGKConnected() : m_bGkConnected;
}

void CLoginServices::SetGKConnected(int bOn)
{
    // Kept here as well as in the module, so IsGKConnected can answer without a conference module.
    m_bGkConnected = bOn;
    if (CMtcConf* p = ConfModule())
        p->SetGKConnected(bOn);
}

// Ends at most one call, testing for a multi-party conference first, then a point-to-point one,
// then a call still being set up. Returns 1 if something was told to end and 0 if there was
// nothing to end or no conference module.
int CLoginServices::EndCallInProgress()
{
    CMtcConf* p = ConfModule();
    if (!p)
        return 0;
    if (p->IsInMConf())
    {
        p->QuitConf(1);
        return 1;
    }
    if (p->IsInP2PConf())
    {
        p->EndP2PConf();
        return 1;
    }
    if (p->IsCalling())
    {
        // A call waiting for an answer is declined; one in any other calling state is cancelled.
        if (p->IsWaitAnswer())
            p->NegativeCalling(1);
        else
            p->CancelCalling();
        return 1;
    }
    return 0;
}

int CLoginServices::IsInMConf()
{
    CMtcConf* p = ConfModule();
    return p ? p->IsInMConf() : 0;
}

void CLoginServices::ResetConfState()
{
    if (CMtcConf* p = ConfModule())
        p->ResetConfState();
}
