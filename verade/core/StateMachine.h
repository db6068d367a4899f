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

    // Device check words; the audio and camera modules mark their lists.
    void BeginDeviceCheck();
    void MarkWaveInArrived();
    void MarkWaveOutArrived();
    void MarkVideoArrived();
    int IsDeviceCheckRunning() const { return m_bDeviceCheckRunning; }
    int IsDiagnosed() const;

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
