// What the conference module needs of the middleware around it: the road of
// its UI notifications, the dispatch window's timers, the configuration and
// bandwidth answers, the own account, the chat module's main-UI flag, the
// video-window and whiteboard modules, and the login manager's GK side.
// CConfHost is the running middleware's; tests may hand in their own, which
// answer as a terminal without those modules unless they say otherwise.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "UIString.h"

// One channel entry of the video-window module: its first two words and the
// word at byte 84 (8: a channel that needs the wider bandwidth margin).
struct TConfChanEntry
{
    uint32_t dwWord0 = 0;
    uint32_t dwWord1 = 0;
    uint32_t dwWord84 = 0;
};

class IConfHost
{
public:
    virtual ~IConfHost() {}

    virtual int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) = 0;
    virtual void SetTimer(unsigned uId, unsigned uPeriodMs) { (void)uId; (void)uPeriodMs; }
    virtual void KillTimer(unsigned uId) { (void)uId; }

    // Configuration.
    virtual int GetConfCallProtocol() { return 1; }
    virtual int GetPreLoginPlatformType() { return 0; }
    virtual int GetBandWidth() { return 0; }
    virtual int GetAutoDetectBandWidth() { return 0; }
    // The asymmetric-network setting: false when it is off.
    virtual bool GetAsymmetricNet(uint32_t& dwUp, uint32_t& dwDown) { (void)dwUp; (void)dwDown; return false; }
    virtual int GetUsedProxy() { return 0; }
    virtual CUIString GetProxyPort() { return CUIString(); }
    virtual uint32_t GetAudioPrior() { return 0; }    // first word of the audio-priority setting
    // The last bandwidth detection: false when none succeeded.
    virtual bool GetBandwidthDetect(uint32_t& dwUp, uint32_t& dwDown) { (void)dwUp; (void)dwDown; return false; }

    // The own account (UTF-8 texts); false while the contact module is absent.
    virtual std::string GetSelfE164() { return std::string(); }
    virtual std::string GetSelfName() { return std::string(); }
    virtual int HasHDRight() { return 0; }
    virtual int GetAccountRightA() { return 0; }
    virtual int GetAccountRightB() { return 0; }
    // "Conference" in the user's language, UTF-8.
    virtual std::string GetMeetingText() { return "Conference"; }

    virtual int IsSwitchtoMainUISuccess() { return 0; }

    // Video-window module.
    virtual void GetAssSndVidStatusReq() {}
    virtual void GetAssRcvVidStatusReq() {}
    virtual std::vector<TConfChanEntry> GetChanInfo() { return std::vector<TConfChanEntry>(); }
    virtual void GetDualSender(uint32_t& dwMcuId, uint32_t& dwTerId) { dwMcuId = dwTerId = 0; }
    // Whiteboard module: whether this terminal manages the conference.
    virtual void SetSdkVideoConfManager(int bManager) { (void)bManager; }

    // Login manager and state machine.
    virtual CUIString GetGKRegFailText() { return CUIString(); }
    virtual uint32_t GetGKRegFailReason() { return 0; }
    virtual void NotifyServerState() {}
    virtual void FeedLoginEvent(int nEvent) { (void)nEvent; }
    // The stack restarted while the older platform's GK login runs: register there again.
    virtual bool IsV4GkLoginRunning() { return false; }
    virtual void RegisterV4Gk() {}
};

// The running middleware's host, unless a test installed its own.
IConfHost* ConfHost();
// Null puts the running middleware's host back.
void SetConfHost(IConfHost* pHost);
