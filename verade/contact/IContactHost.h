// What the contact module needs of the middleware around it: the road of its
// UI notifications, timers and internal events on the dispatch window, the
// chat module's session handle, the per-user folder and the own-account
// source of that folder. CContactHost is the running middleware's; tests may
// hand in their own.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "UIString.h"

struct TPortraitAccountRecord;

class IContactHost
{
public:
    virtual ~IContactHost() {}

    // Offers a UI notification to the middleware's managers, synchronously.
    virtual void SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) = 0;
    // Timers of the dispatch window; their ticks come back as events.
    virtual void SetTimer(unsigned uId, unsigned uPeriodMs) = 0;
    virtual void KillTimer(unsigned uId) = 0;
    // Sends an internal event to the dispatch window and waits until every
    // module handled it; any thread. False when there is no dispatch window.
    virtual bool SendInternalEvent(unsigned uId) = 0;
    virtual void SetChatXmppHandle(uint32_t dwHandle) = 0;
    // The per-user data folder (ends with a backslash), empty while unknown.
    virtual CUIString GetUserFolder() = 0;
    // The platform API server's IPv4 address (network byte order), 0 while unknown.
    virtual uint32_t GetPlatformApiIp() { return 0; }
    // The login manager's user-domain text, empty until the own account's
    // domain is known.
    virtual std::string GetUserDomain() { return std::string(); }
    virtual void SetUserDomain(const std::string&) {}
    // The configuration module at validation: platform type 3 and the data
    // conference server (a 280-byte record).
    virtual void ApplyValidatedConfig(const void*) {}
    // The data-conference module's own number (64 bytes of text).
    virtual void SetWbAccountE164(const char*) {}
    // The configuration module's terminal name and, when asked and the video
    // caption is on, the caption text.
    virtual void SetTerminalName(const std::string&, const std::string&, bool, const std::string&) {}
    virtual int GetLoginPlatformType() { return 0; }
    // The user-interface language of the language component ("english", ...).
    virtual std::wstring GetUiLanguage() { return std::wstring(); }
    // The portrait manager's request for missing or outdated portraits.
    virtual void RequestPortraits(std::vector<TPortraitAccountRecord>&) {}
};
