// CChatHost: IChatHost over the running middleware: the middleware manager's
// notification road, the message driver's window, the configured user folder,
// the hub's contact module and its conference module.
#pragma once

#include "chat/IChatHost.h"

class CChatHost : public IChatHost
{
public:
    static CChatHost& Instance();

    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override;
    void SetTimer(unsigned uId, unsigned uPeriodMs) override;
    void KillTimer(unsigned uId) override;
    CUIString GetUserFolder() override;
    bool GetSelfAccount(TAccountInfo& tOut) override;
    bool IsInMConf() override;
    std::string GetConfE164() override;
};
