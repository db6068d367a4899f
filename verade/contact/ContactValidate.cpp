// The platform's validation of the client account: the own account record
// from the access server, the rights from the privilege words, the servers
// to connect, the language's effect on the rights, and the start of the
// recent-contact loader.
#include "contact/Contact.h"

#include <cstring>
#include <memory>

#include "ZqvMtApi.h"
#include "ZqvMtIm.h"
#include "ZqvMtLogin.h"
#include "contact/ContactBodies.h"
#include "contact/ContactText.h"
#include "system/MtcPaths.h"

namespace
{
// The login manager's ids (MTC_UI_VALID_ACCOUNT_ACK, _NACK): it handles them
// first, then hands them to the platform-account window.
const unsigned short kContactValidAccountAck = 12287;
const unsigned short kContactValidAccountNack = 12288;

// Privilege words by byte offset.
uint32_t PrivilegeWord(const TZqvUserPrivilegeCfg& cfg, unsigned nOffset)
{
    // Offsets count bytes and the array counts four-byte words, so 84 reads adwWord[21]. Each
    // caller here passes a multiple of four.
    return cfg.adwWord[nOffset / 4];
}

std::string ValidatedIpText(uint32_t dwIp)
{
    // The lowest byte is the first octet: 0x0100A8C0 gives 192.168.0.1. The longest address takes
    // 15 characters and a terminator.
    char sz[20];
    wsprintfA(sz, "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return sz;
}

// Copies the domain and the address but no port; the handler fills the XMPP port separately from
// the access server's answer. A template, because source and target records differ in type.
template <class To, class From>
void CopyServer(To& tTo, const From& tFrom)
{
    PutField(tTo.achDomain, FieldText(tFrom.achDomain));
    tTo.dwIp = tFrom.dwIp;
}

void LogServer(const wchar_t* pszKind, uint32_t dwIp, const char* pszDomain, size_t nDomain)
{
    ContactLogF(L"[CContact::OnValidateClientAccountNtf]%ls地址：IP=%ls, Domain=%ls", pszKind, Wide(ValidatedIpText(dwIp)).c_str(),
                Wide(FieldText(pszDomain, nDomain)).c_str());
}

// A conference number is thirteen characters of the dial pad.
bool IsConferenceNumber(const std::string& e164)
{
    return e164.size() == 13 && e164.find_first_not_of("0123456789#*") == std::string::npos;
}
}

// Turns a validation result into the account state: it checks the answer, collects rights, servers
// and identity into m_tSelfAccountInfo and m_tValidateInfo, then lets account kind and language
// override some rights before the result is sent on. The overrides have to stay after the plain
// copies, which would otherwise undo them.
void CContact::OnValidateClientAccountNtf(void* p1, void* p2)
{
    TZqvValidateClientNtf tNtf;
    if (!ReadRecord(p1, GetBodyLen1(), tNtf))
    {
        ContactLogF(L"[error][CContact::OnValidateClientAccountNtf]消息体长度不足，丢弃.");
        return;
    }
    // A refused validation is a refusal whatever its error code says, and an
    // error other than the backup system's is one whatever the flag says.
    if (!tNtf.bSuccess || (tNtf.dwErrCode != 0 && tNtf.dwErrCode != ZQVMT_VALIDATE_ERR_BACKUP))
    {
        ContactLogF(L"[error][CContact::OnValidateClientAccountNtf]验证账号失败，成功标志：%u，错误码：%u.", tNtf.bSuccess,
                    tNtf.dwErrCode);
        // The zero LPARAM tells a refusal from the backup system's nack further down, which
        // carries the validate info there. tNtf is a local, so its address is good only until this
        // handler returns.
        Notify(kContactValidAccountNack, reinterpret_cast<WPARAM>(&tNtf), 0);
        return;
    }
    // The second body: a text within its field, then the value at 40.
    TZqvValidateClientExtra tExtra;
    // The body may be missing or shorter than the record. Bytes that did not arrive stay zero, so
    // a missing body counts as an empty text with value 0.
    memset(&tExtra, 0, sizeof(tExtra));
    uint32_t dwLen2 = GetBodyLen2();
    if (p2 && dwLen2)
        memcpy(&tExtra, p2, dwLen2 < sizeof(tExtra) ? dwLen2 : sizeof(tExtra));
    // An empty text grants the right to create conferences outright; otherwise the privilege word
    // at 92 decides it once the privileges are read.
    const bool bTextEmpty = FieldText(tExtra.achText).empty();
    if (bTextEmpty)
        m_bSelfCreateConfRight = 1;

    TZqvServerKindList tKinds;
    memset(&tKinds, 0, sizeof(tKinds));
    // The count of 8 passed to the report call must change together with this list.
    const uint32_t adwKinds[] = {1, 2, 3, 10, 11, 5, 6, 7};
    memcpy(tKinds.adwKind, adwKinds, sizeof(adwKinds));
    ZqvMt_AgentShoudConnectServersReportCmd(&tKinds, 8, ZQVMT_SESSION);

    TZqvUserPrivilegeCfg tPriv;
    // A failed read is only logged and the handler goes on, so words that the call does not fill
    // read as 0, a right not given.
    memset(&tPriv, 0, sizeof(tPriv));
    if (ZqvMt_CFGGetUserPrevilegeCfg(&tPriv, ZQVMT_SESSION) != ZQVMT_OK)
        ContactLogF(L"[error][CContact::OnValidateClientAccountNtf]读取用户权限配置失败.");
    m_dwAccountRightB = PrivilegeWord(tPriv, 84);
    if (!bTextEmpty)
        m_bSelfCreateConfRight = PrivilegeWord(tPriv, 92) ? 1 : 0;

    // v refers to the member, so the pointer sent with the ack outlives this call. Clearing it
    // drops the previous validation's results and has to come before the first field is set.
    TValidateAccountInfo& v = m_tValidateInfo;
    memset(&v, 0, sizeof(v));
    v.dwValidateValue = tExtra.dwValue;

    std::unique_ptr<TZqvApsUserInfo> pAps(new TZqvApsUserInfo());
    memset(pAps.get(), 0, sizeof(*pAps));
    if (ZqvMt_CFGGetUserInfoFromApsRt(pAps.get(), ZQVMT_SESSION) != ZQVMT_OK)
        ContactLogF(L"[error][CContact::OnValidateClientAccountNtf]读取接入服务器用户信息失败.");
    TZqvSvrAddrCfg tXmpp, tApi;
    TZqvSvrAddrCfgEx tDcs, tSus;
    ZqvMt_CFGGetXMPPCfg(&tXmpp, ZQVMT_SESSION);
    ZqvMt_CFGGetPlatformApiRtCfg(&tApi, ZQVMT_SESSION);
    ZqvMt_CFGGetDCSCfg(&tDcs, ZQVMT_SESSION);
    ZqvMt_CFGGetSUSSvrCfg(&tSus, ZQVMT_SESSION);
    LogServer(L"XMPP", tXmpp.dwIp, tXmpp.achDomain, sizeof(tXmpp.achDomain));
    LogServer(L"API", tApi.dwIp, tApi.achDomain, sizeof(tApi.achDomain));
    LogServer(L"DCS", tDcs.dwIp, tDcs.achDomain, sizeof(tDcs.achDomain));
    LogServer(L"SUS", tSus.dwIp, tSus.achDomain, sizeof(tSus.achDomain));
    m_pHost->ApplyValidatedConfig(&tDcs);
    CopyServer(v.tXmpp, tXmpp);
    CopyServer(v.tApi, tApi);
    CopyServer(v.tDcs, tDcs);
    // The IM port and the meeting server come with the access server's answer.
    std::unique_ptr<TZqvAccountReply> pAnswer(new TZqvAccountReply());
    // If this call fails, the port and the meeting server keep the zeros from the clearing of v.
    if (ZqvMt_CFGGetApsAccountCfg(pAnswer.get(), ZQVMT_SESSION) == ZQVMT_OK)
    {
        v.tXmpp.wPort = pAnswer->wImPort;
        PutField(v.tMeeting.achHost, FieldText(pAnswer->achMeetingHost));
        v.tMeeting.dwIp = pAnswer->dwMeetingIp;
        v.tMeeting.nPort = pAnswer->nMeetingPort;
    }

    const TZqvApsUserInfo& aps = *pAps;
    TAccountInfo& self = m_tSelfAccountInfo;
    // The identity goes both to the own account record and to the validate info. The account name
    // is kept only in the former, achIdentity only in the latter.
    PutField(self.achE164, FieldText(aps.achE164));
    PutField(self.achJid, FieldText(aps.achJid));
    PutField(self.achentMail, FieldText(aps.achEmail));
    PutField(self.achKaid, FieldText(aps.achKaid));
    PutField(self.achAccount, FieldText(aps.achAccount));
    PutField(v.achKaid, FieldText(aps.achKaid));
    PutField(v.achEmail, FieldText(aps.achEmail));
    PutField(v.achE164, FieldText(aps.achE164));
    PutField(v.achJid, FieldText(aps.achJid));
    PutField(v.achIdentity, FieldText(aps.achIdentity));

    // The words at 64, 28 and 48 each feed a field here and one in v. Code that overrides such a
    // right must change both copies, as the satellite and Japanese cases below do for 64.
    self.bEnablePivra = PrivilegeWord(tPriv, 64);
    self.bEnableHD = PrivilegeWord(tPriv, 20);
    self.bEnableMeeting = PrivilegeWord(tPriv, 28);
    self.bEnableSatellite = PrivilegeWord(tPriv, 48);
    self.bEnableCall = PrivilegeWord(tPriv, 12);
    self.bEnableRoam = PrivilegeWord(tPriv, 44);
    self.bEnableVRS = PrivilegeWord(tPriv, 60);
    self.bEnableSatellitep2p = PrivilegeWord(tPriv, 52);
    self.bEnableDCS = PrivilegeWord(tPriv, 16);
    m_dwAccountRightA = PrivilegeWord(tPriv, 88);
    v.bMicroBlogRight = PrivilegeWord(tPriv, 64);
    v.bMeetingRight = PrivilegeWord(tPriv, 28);
    v.bSatellite = PrivilegeWord(tPriv, 48);
    ContactLogF(L"[CContact::OnValidateClientAccountNtf]验证账号成功，卫星账号标识： %d.",
                static_cast<int>(PrivilegeWord(tPriv, 48)));

    // A satellite account loses the right from word 64 even when the server granted it: a word of
    // 1 ends as 0 in both records.
    if (self.bEnableSatellite)
    {
        m_bSatelliteAccount = 1;
        m_bHaveArchAuthority = 0;
        self.bEnablePivra = 0;
        v.bMicroBlogRight = 0;
        SetAccountKind(L"satelliteVL");
    }
    else
    {
        m_bSatelliteAccount = 0;
        SetAccountKind(L"ordinaryVL");
    }
    // Japanese withdraws the same right for ordinary accounts too. A language other than these two
    // leaves m_dwUiLanguage as it was.
    std::wstring language = m_pHost->GetUiLanguage();
    if (language == L"japanese")
    {
        m_dwUiLanguage = 1;
        self.bEnablePivra = 0;
        v.bMicroBlogRight = 0;
    }
    else if (language == L"english")
        m_dwUiLanguage = 2;

    // Needs the number stored in self above. "123456789012#" has thirteen characters and gives 1;
    // twelve digits alone give 0.
    m_bHasConfRight = IsConferenceNumber(FieldText(self.achE164)) ? 1 : 0;
    if (aps.bGuest)
        m_bGuestAccount = 1;
    ContactLogF(L"[CContact::OnValidateClientAccountNtf]通知白板模块当前账号E164号：%ls.",
                Wide(FieldText(self.achE164)).c_str());
    {
        // One byte more than the most that is copied, and zeroed, so the text is terminated even
        // if the field is full.
        char achE164[65] = {};
        memcpy(achE164, self.achE164, sizeof(self.achE164) < 64 ? sizeof(self.achE164) : 64);
        m_pHost->SetWbAccountE164(achE164);
    }

    // Only a validation flagged as successful gets here with this code. It is reported as a nack,
    // but with the filled validate info as LPARAM, and returns before the detail file and the
    // loader.
    if (tNtf.dwErrCode == ZQVMT_VALIDATE_ERR_BACKUP)
    {
        ContactLogF(L"[CContact::OnValidateClientAccountNtf]灾备系统验证账号.");
        Notify(kContactValidAccountNack, reinterpret_cast<WPARAM>(&tNtf), reinterpret_cast<LPARAM>(&v));
        return;
    }
    ReadSelfFromDetailFile();
    Notify(kContactValidAccountAck, reinterpret_cast<WPARAM>(&v), 0);
    // Tested after the detail file has been read and the ack sent; details already loaded mean
    // that no loader is started.
    if (!m_bDetailInfoLoaded)
        StartRecentContactLoader();
}
