// What the conference module needs of the middleware around it: the road of
// its UI notifications, the dispatch window's timers, the configuration and
// bandwidth answers, the own account, the chat module's main-UI flag, the
// video-window and whiteboard modules, and the login manager's GK side.
// CConfHost is the running middleware's; tests may hand in their own.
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
    virtual void SetTimer(unsigned uId, unsigned uPeriodMs) = 0;
    virtual void KillTimer(unsigned uId) = 0;

    // Configuration.
    virtual int GetConfCallProtocol() = 0;
    virtual int GetPreLoginPlatformType() = 0;
    virtual int GetBandWidth() = 0;
    virtual int GetAutoDetectBandWidth() = 0;
    // The asymmetric-network setting: false when it is off.
    virtual bool GetAsymmetricNet(uint32_t& dwUp, uint32_t& dwDown) = 0;
    virtual int GetUsedProxy() = 0;
    virtual CUIString GetProxyPort() = 0;
    virtual uint32_t GetAudioPrior() = 0;    // first word of the audio-priority setting
    // The last bandwidth detection: false when none succeeded.
    virtual bool GetBandwidthDetect(uint32_t& dwUp, uint32_t& dwDown) = 0;

    // The own account (UTF-8 texts); false while the contact module is absent.
    virtual std::string GetSelfE164() = 0;
    virtual std::string GetSelfName() = 0;
    virtual int HasHDRight() = 0;
    virtual int GetAccountRightA() = 0;
    virtual int GetAccountRightB() = 0;
    // "Conference" in the user's language, UTF-8.
    virtual std::string GetMeetingText() = 0;

    virtual int IsSwitchtoMainUISuccess() = 0;

    // Video-window module.
    virtual void GetAssSndVidStatusReq() = 0;
    virtual void GetAssRcvVidStatusReq() = 0;
    virtual std::vector<TConfChanEntry> GetChanInfo() = 0;
    virtual void GetDualSender(uint32_t& dwMcuId, uint32_t& dwTerId) = 0;
    // Whiteboard module: whether this terminal manages the conference.
    virtual void SetSdkVideoConfManager(int bManager) = 0;

    // Login manager and state machine.
    virtual CUIString GetGKRegFailText() = 0;
    virtual uint32_t GetGKRegFailReason() = 0;
    virtual void NotifyServerState() = 0;
    virtual void FeedLoginEvent(int nEvent) = 0;
    // The stack restarted while the older platform's GK login runs: register there again.
    virtual bool IsV4GkLoginRunning() = 0;
    virtual void RegisterV4Gk() = 0;
};

// The running middleware's host, unless a test installed its own.
IConfHost* ConfHost();
// Null puts the running middleware's host back.
void SetConfHost(IConfHost* pHost);
