// What the chat module needs of the middleware around it: the road of its UI
// notifications, the dispatch window's timers, the per-user folder, the own
// account record of the contact module and the conference module's current
// conference. CChatHost is the running middleware's; tests may hand in their own.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <string>
#include "UIString.h"

struct TAccountInfo;

class IChatHost
{
public:
    virtual ~IChatHost() {}

    // Offers a UI notification to the middleware's managers, synchronously;
    // the managers' result.
    virtual int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) = 0;
    virtual void SetTimer(unsigned uId, unsigned uPeriodMs) = 0;
    virtual void KillTimer(unsigned uId) = 0;
    // The per-user data folder (ends with a backslash), empty while unknown.
    virtual CUIString GetUserFolder() = 0;
    // The logged-in account's record; false while the contact module is absent.
    virtual bool GetSelfAccount(TAccountInfo& tOut) = 0;
    // True while this terminal is in a multipoint conference; the number of
    // the current conference (empty when there is none).
    virtual bool IsInMConf() = 0;
    virtual std::string GetConfE164() = 0;
};
