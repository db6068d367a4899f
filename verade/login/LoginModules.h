// ILoginModules over the running middleware: the hub's login platform, the
// library mode and the dispatch window. Module operations that the modules do
// not offer yet are logged as not carried out, so a missing piece shows in
// the login log instead of passing silently.
#pragma once

#include "login/ILoginModules.h"

class CLoginModules : public ILoginModules
{
public:
    static CLoginModules* Instance();

    int GetLoginPlatform() override;
    int IsCallbackMode() override;
    void ApplyCallCap() override;
    void SetDriverTimer(unsigned id, unsigned periodMs) override;
    void KeepAliveAps() override;
    void UnRegIm() override;
    void ResetContact() override;
    void ResetChat() override;
    void ResetArchLoadState() override;
    void ClearPortraitCache() override;
    void UnRegAps() override;
    int IsGKRegAuth() override;
    int IsInMConf() override;
    void LogoutDcsReq() override;
    void ResetDcsState() override;
    void StartCrashLogReport() override;
    void WriteChatLog(const wchar_t* text) override;
};
