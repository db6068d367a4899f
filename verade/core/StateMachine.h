// StateMachine: the hub. It holds the login state part, the sixteen feature
// modules (created, registered with the message driver and freed here), the
// ten notify windows, the device-check words, the login platform and the
// host's login-server address. Lives from the middleware manager's
// constructor to its destructor; reached through StateMachine::Get().
#pragma once

#include <windows.h>
#include "ServerStates.h"
#include "VeradeFactory.h"

class CDispEvent;
class IMtcConfig;
class CConnectMt;
class CAudio;
class CCam;
class CConfig;
class CMtcConf;
class CLive;
class CMonitor;
class CRecoder;
class CContact;
class CChat;
class CMtcPivra;
class CMtcNMS;
class CPicManager;
class CUpdCtrl;
class CWhiteBoard;
class CV4ContactManager;

// Login events the core feeds itself.
#define Event_Begin_Init  1
#define Event_Finish_Init 2
#define Event_LogOut      44

// Login platform word: 1 is the older V4 platform.
#define VERADE_PLATFORM_V4 1

// What the camera rule reads from the configuration and the modules.
struct TVideoFacts
{
    int bStaticPicOn;        // the user chose the static picture
    int bCamAvailable;
    int bInConf;
    int bAudioCall;
    int bUpRateLessThan64;
    int bConfShareMode;
    int bConfigState;        // stored camera-control state
    int bVidCapCtrlFlag;     // stored camera-control flag
    int bStaticPicSending;
    int bVideoForbidden;
};

// What the camera rule decides: whether to send the static picture (and
// remember it), and the camera capture: -1 untouched, 0 off, 1 on.
struct TVideoDecision
{
    bool bSendStatic;
    int nVidCap;
};

class StateMachine
{
public:
    StateMachine();     // the state part, then the modules, then the queue is opened
    ~StateMachine();    // modules unregistered and freed, queue closed, state part freed

    // The library-wide hub, null before InitVerAde and after FreeVerAde.
    static StateMachine* Get();
    static void Set(StateMachine* pHub);

    // Login state part (supplied by the login area; 0 and "" without it).
    int SetEvent(int nEvent);
    int GetLastEvent() const;
    const char* GetCurStateName(EmServerKind emKind) const;
    IServerStates* GetServerStates() const { return m_pStates; }

    const char* GetApsStateName() const { return GetCurStateName(emServerAps); }
    const char* GetImStateName() const { return GetCurStateName(emServerIm); }
    const char* GetApiStateName() const { return GetCurStateName(emServerApi); }
    const char* GetPv4StateName() const { return GetCurStateName(emServerPv4); }
    const char* GetGkStateName() const { return GetCurStateName(emServerGk); }
    const char* GetNmsStateName() const { return GetCurStateName(emServerNms); }
    const char* GetVrsStateName() const { return GetCurStateName(emServerVrs); }
    const char* GetDcsStateName() const { return GetCurStateName(emServerDcs); }

    int IsImLoginSuccess() const;
    int IsApiLoginSuccess() const;
    int IsDcsLoginSuccess() const;
    int IsLoggedIn() const;
    int IsLoginV4() const { return m_nLoginPlatform == VERADE_PLATFORM_V4 ? 1 : 0; }

    // Lazy module getters: create the module when its field is null.
    CConnectMt* GetConnectMt();
    CAudio* GetAudioModule();
    CCam* GetCamModule();
    CConfig* GetConfigModule();
    CMtcConf* GetConfModule();
    CLive* GetLiveModule();
    CMonitor* GetMonitorModule();
    CRecoder* GetRecoderModule();
    CContact* GetContactModule();
    CChat* GetChatModule();
    CMtcPivra* GetPivraModule();
    CMtcNMS* GetNmsModule();
    CPicManager* GetPicManagerModule();
    CUpdCtrl* GetUpdCtrlModule();
    CWhiteBoard* GetWhiteBoardModule();
    CV4ContactManager* GetV4ContactManagerModule();
    // The module of a slot as its event base (null when it cannot be made).
    CDispEvent* GetModule(EmModuleSlot emSlot);
    // Only if it exists; never creates.
    CDispEvent* PeekModule(EmModuleSlot emSlot) const;

    // Notify windows of kinds 1 to 10; null when unset or out of range.
    HWND GetNotifyWnd(int nKind) const;
    bool SetNotifyWnd(int nKind, HWND hWnd);

    int GetLoginPlatform() const { return m_nLoginPlatform; }
    void SetLoginPlatform(int nPlatform) { m_nLoginPlatform = nPlatform; }
    void SetLoginSvrAddr(const char* pszAddr);
    const char* GetLoginSvrAddr() const { return m_achLoginSvrAddr; }

    // Starts the device check: the three lists are asked for; the audio
    // and camera modules mark them as they arrive. The audio module's result.
    int DetectDevice();
    void BeginDeviceCheck();
    void MarkWaveInArrived();
    void MarkWaveOutArrived();
    void MarkVideoArrived();
    int IsDeviceCheckRunning() const { return m_bDeviceCheckRunning; }
    int IsDiagnosed() const;

    // The configuration module through its interface (null until it exists).
    IMtcConfig* GetConfigInterface();

    // Static picture on or off (store: remember the choice; no-follow: leave
    // the camera alone), then the camera follows. Nothing without configuration.
    void SendStatic(int bOn, int nType, int bStore, int bNoFollow);
    // Whether the local camera capture runs, for request types 1 to 3.
    void VideoEncode(int bOn, int nType);
    static TVideoDecision DecideVideoEncode(int bOn, int nType, const TVideoFacts& tFacts);
    // The call capabilities for this computer; CConfig::SetCallCap's result.
    int ApplyCallCap();

    // Whether this computer may use the high-definition call capabilities:
    // the account's HD right (not asked on the V4 platform) and the processor.
    int CheckHdCapability();
    // The processor rule alone: lower-case name test, processor count, clock.
    static bool IsHdCapableProcessor(const char* pszName, unsigned nProcessors, unsigned nMHz);

    // SDK base module, session, notify callback and module initialisation.
    void InitSdk();
    int LogOut();

private:
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    void CreateModules();
    void DestroyModules();
    CDispEvent* NewModule(EmModuleSlot emSlot);
    TVideoFacts GatherVideoFacts(IMtcConfig* pConfig);
    void FinishDeviceCheckIfComplete();

    IServerStates* m_pStates;
    CDispEvent* m_apModules[emModuleCount];
    HWND m_ahNotifyWnd[10];             // memory order: kinds 1, 3, 2, 4, 5, 6, 7, 8, 9, 10
    int m_bDeviceCheckRunning;
    int m_bWaveInArrived;
    int m_bWaveOutArrived;
    int m_bVideoArrived;
    int m_nLoginPlatform;
    char m_achLoginSvrAddr[129];
};
