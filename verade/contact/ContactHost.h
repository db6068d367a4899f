// CContactHost: IContactHost over the running middleware: the middleware
// manager's notification road, the message driver's window and the hub's
// chat module.
#pragma once

#include "contact/IContactHost.h"

// Has no data members, so the single shared instance keeps nothing between calls and holds no
// reference that could outlive a middleware object.
class CContactHost : public IContactHost
{
public:
    static CContactHost& Instance();

    void SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override;
    void SetTimer(unsigned uId, unsigned uPeriodMs) override;
    void KillTimer(unsigned uId) override;
    // True means the event has already been handled on return; false means there was no window and
    // nothing was sent.
    bool SendInternalEvent(unsigned uId) override;
    void SetChatXmppHandle(uint32_t dwHandle) override;
    CUIString GetUserFolder() override;
    uint32_t GetPlatformApiIp() override;
    std::string GetUserDomain() override;
    void SetUserDomain(const std::string& strDomain) override;
    // A null pDcsCfg is allowed and sets only the platform type.
    void ApplyValidatedConfig(const void* pDcsCfg) override;
    void SetWbAccountE164(const char* pchE164) override;
    void SetTerminalName(const std::string& strE164, const std::string& strName, bool bCaption,
                         const std::string& strCaption) override;
    // 0 also stands for a missing configuration module.
    int GetLoginPlatformType() override;
    std::wstring GetUiLanguage() override;
    void RequestPortraits(std::vector<TPortraitAccountRecord>& vecRecords) override;
};
