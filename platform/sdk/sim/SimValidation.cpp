// What the simulated platform's validation of a client account leaves in the
// base module: the account's privilege words, the servers it is to use, and
// the success, error and text of the validation notification.
#include "SimIm.h"

#include <cstring>
#include "SimLogin.h"
#include "SimText.h"
#include "ZqvMtIm.h"
#include "ZqvSimIm.h"

namespace
{
const u32 kMeetingWord = 28;   // byte offset of the meeting-management right
const u32 kDcsWord = 16;       // byte offset of the data-conference right
}

bool CSimIm::GetPrivilegeCfg(void* pCfg, u32 dwLen)
{
    if (!pCfg || dwLen < sizeof(TZqvUserPrivilegeCfg))
        return false;
    TZqvUserPrivilegeCfg cfg;
    memset(&cfg, 0, sizeof(cfg));
    std::string account, e164;
    bool bValidated = CSimLogin::Instance().GetValidated(account, e164);
    // Asked before the lock: the login side calls into this one under its own.
    const bool bMeeting = bValidated && CSimLogin::Instance().CheckMeetingRight(account);
    const bool bDcs = bValidated && CSimLogin::Instance().CheckDcsRight(account);
    if (bValidated)
    {
        CSimLock::Scope scope(m_lock);
        std::map<u32, u32> words;
        auto it = m_accounts.find(account);
        if (it != m_accounts.end())
            words = it->second.privileges;
        // The login's "meeting" right is the meeting-management word unless the IM account sets it.
        if (!words.count(kMeetingWord) && bMeeting)
            words[kMeetingWord] = 1;
        // So is the "dcs" right the data-conference word.
        if (!words.count(kDcsWord) && bDcs)
            words[kDcsWord] = 1;
        for (const auto& kv : m_privilegeOverrides)
            words[kv.first] = kv.second;
        for (const auto& kv : words)
            if (kv.first % 4 == 0 && kv.first < sizeof(cfg))
                cfg.adwWord[kv.first / 4] = kv.second;
    }
    memcpy(pCfg, &cfg, sizeof(cfg));
    return bValidated;
}

void CSimIm::SetPrivilegeWord(u32 dwOffset, u32 dwValue)
{
    CSimLock::Scope scope(m_lock);
    m_privilegeOverrides[dwOffset] = dwValue;
}

void CSimIm::SetValidation(u32 bSuccess, u32 dwErrCode, const std::string& text)
{
    CSimLock::Scope scope(m_lock);
    m_bValidationSet = true;
    m_bValidationSuccess = bSuccess;
    m_dwValidationErr = dwErrCode;
    m_validationText = text;
}

bool CSimLogin::GetServerAddress(const std::string& kind, std::string& domain, u32& dwIp)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_servers.find(kind);
    if (it == m_servers.end())
        return false;
    domain = it->second.domain;
    dwIp = it->second.dwIp;
    return true;
}

ZQVSIM_API int ZqvSimIm_GetApsAccountReply(void* pReply, uint32_t dwLen)
{
    if (!pReply || dwLen < sizeof(TZqvAccountReply))
        return 0;
    TZqvAccountReply reply;
    bool bGot = CSimLogin::Instance().GetAccountReply(reply);
    memcpy(pReply, &reply, sizeof(reply));
    return bGot ? 1 : 0;
}

ZQVSIM_API int ZqvSimIm_GetPrivilegeCfg(void* pCfg, uint32_t dwLen)
{
    return CSimIm::Instance().GetPrivilegeCfg(pCfg, dwLen) ? 1 : 0;
}

ZQVSIM_API void ZqvSimIm_SetPrivilegeWord(uint32_t dwOffset, uint32_t dwValue)
{
    CSimIm::Instance().SetPrivilegeWord(dwOffset, dwValue);
}

ZQVSIM_API void ZqvSimIm_SetValidation(uint32_t bSuccess, uint32_t dwErrCode, const char* pszText)
{
    CSimIm::Instance().SetValidation(bSuccess, dwErrCode, pszText ? pszText : "");
}

ZQVSIM_API int ZqvSimIm_GetServerCfg(const char* pszKind, char* pszDomain, uint32_t dwDomainSize, uint32_t* pdwIp)
{
    std::string domain;
    u32 dwIp = 0;
    if (!pszKind || !CSimLogin::Instance().GetServerAddress(pszKind, domain, dwIp))
        return 0;
    if (pszDomain && dwDomainSize)
        SimPut(pszDomain, dwDomainSize, domain);
    if (pdwIp)
        *pdwIp = dwIp;
    return 1;
}
