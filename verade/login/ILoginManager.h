// What the login states need of the login manager: starting and dropping each
// server's login, the access-server time-out and the gatekeeper re-login
// timer, the notices to the session window, and four of its fields. The
// login manager implements it; the login states call nothing else of it.
#pragma once

class ILoginManager
{
public:
    virtual ~ILoginManager() {}

    // Access server.
    virtual void LoginApsManual() = 0;
    virtual void LoginApsAuto() = 0;
    virtual int StartApsLoginTimer() = 0;     // replaces a running one
    virtual int StopApsLoginTimer() = 0;      // 1 when one was removed
    virtual void NotifyLoginApsFailed() = 0;  // MTC_UI_LOGIN_APS_FAILED to kind 1
    virtual void NotifyStartLoginAps() = 0;   // MTC_UI_START_LOGIN_APS to kind 1

    // Platform API and IM.
    virtual void GetPlatformAccountToken() = 0;
    virtual void LoginIM() = 0;
    virtual void CreateConfMultiChat() = 0;

    // Gatekeeper.
    virtual void LoginGK() = 0;
    virtual void LoginV4GK() = 0;
    virtual void UnRegGK() = 0;
    virtual void StartGKReloginTimer() = 0;
    virtual void KillGKReloginTimer() = 0;

    // Network management, recording, data conference.
    virtual void LoginNMS() = 0;
    virtual void UnRegNms() = 0;
    virtual void LoginVrs() = 0;
    virtual void UnRegVrs() = 0;
    virtual void LoginDcs() = 0;
    virtual void LoginDcsConfSvr() = 0;

    // The older platform's login failed: tell the user interface.
    virtual void SwitchToUnLoginWnd() = 0;

    // Keeps a copy of the 192-byte server-state block and sends
    // MTC_UI_CHANGE_SERVER_STATE to kind 1 with the copy.
    virtual long NotifyServerState(const void* block) = 0;

    // A login asked for while its kind was still in Init.
    virtual int GetPendingLogin() = 0;
    virtual void SetPendingLogin(int pending) = 0;
    // The access-server login uses the stored automatic-login address list.
    virtual int GetAutoLogin() = 0;
    virtual void SetAutoLogin(int automatic) = 0;
    // The SDK's media-protocol service runs, so the gatekeeper may be registered.
    virtual int IsMediaServiceStarted() = 0;
    // Reason code of the last gatekeeper result; 1: conference server unreachable.
    virtual int GetLastGkReason() = 0;
};
