// What the login states need of the hub and the feature modules around the
// login manager: clearing a connection's data, the conference module's
// gatekeeper facts, the call capabilities, timers on the dispatch window.
#pragma once

class ILoginModules
{
public:
    virtual ~ILoginModules() {}

    // Hub.
    virtual int GetLoginPlatform() = 0;       // 1: the older platform
    virtual int IsCallbackMode() = 0;         // the library is driven through the C callback
    virtual void ApplyCallCap() = 0;
    // A Windows timer on the dispatch window; its ticks reach the modules as events.
    virtual void SetDriverTimer(unsigned id, unsigned periodMs) = 0;

    // Contact, chat and portraits.
    virtual void KeepAliveAps() = 0;
    virtual void UnRegIm() = 0;
    virtual void ResetContact() = 0;
    virtual void ResetChat() = 0;
    virtual void ResetArchLoadState() = 0;
    virtual void ClearPortraitCache() = 0;

    // Access server.
    virtual void UnRegAps() = 0;

    // Conference.
    virtual int IsGKRegAuth() = 0;
    virtual int IsInMConf() = 0;

    // Data conference.
    virtual void LogoutDcsReq() = 0;
    virtual void ResetDcsState() = 0;

    // Crash-log report, started once the first IM login of a session succeeds.
    virtual void StartCrashLogReport() = 0;

    virtual void WriteChatLog(const wchar_t* text) = 0;
};
