// The login state part of the hub: for each of the nine server kinds the
// current and the previous state, changed only by numbered login events on
// the UI thread. Every change is logged; changes of the IM and GK states are
// reported to the session window as the server-state block.
#pragma once

#include <map>

#include "UIString.h"
#include "core/ServerStates.h"
#include "login/LoginStates.h"

class ILoginManager;
class ILoginModules;

// Login events (the transition table's ids).
enum
{
    Event_Login_Aps = 3,
    Event_Cancel_Login = 4,
    Event_Login_Aps_Success = 5,
    Event_Login_Aps_KeepAlive = 6,
    Event_Login_Aps_Failed = 7,
    Event_Login_API = 8,
    Event_Login_API_Success = 9,
    Event_Login_API_KeepAlive = 10,
    Event_Login_API_Failed = 11,
    Event_Connect_Im_Failed = 12,
    Event_Login_Im = 13,
    Event_Login_Im_Success = 14,
    Event_Login_Im_KeepAlive = 15,
    Event_Login_Im_Failed = 16,
    Event_Login_PV4 = 17,
    Event_Login_PV4_Success = 18,
    Event_Login_PV4_Failed = 19,
    Event_Login_GK = 20,
    Event_UnLogin_GK = 21,
    Event_Login_GK_Success = 22,
    Event_Login_GK_KeepAlive = 23,
    Event_Login_GK_Failed = 24,
    Event_Login_NMS = 25,
    Event_Login_NMS_Success = 26,
    Event_Login_NMS_KeepAlive = 27,
    Event_Login_NMS_Failed = 28,
    Event_Login_VRS = 29,
    Event_UnLogin_VRS = 30,
    Event_Login_VRS_Success = 31,
    Event_Login_VRS_KeepAlive = 32,
    Event_Login_VRS_Failed = 33,
    Event_Connect_DCS_Failed = 34,
    Event_Login_DCS = 35,
    Event_Login_DCS_Success = 36,
    Event_Login_DCS_KeepAlive = 37,
    Event_Login_DCS_Failed = 38,
    Event_Connect_DCS_Conf_Svr_Failed = 39,
    Event_Login_DCS_Conf_Svr = 40,
    Event_Login_DCS_Conf_Svr_Success = 41,
    Event_Login_DCS_Conf_Svr_KeepAlive = 42,
    Event_Login_DCS_Conf_Svr_Failed = 43,
};

// Dispatch-window timers the login states start.
enum
{
    LOGIN_TIMER_WAIT_MEDIA_SERVICE = 12086,   // retries the gatekeeper registration
    LOGIN_TIMER_WAIT_MEDIA_SERVICE_MS = 1000,
};

// The block reported to the session window: three zero-padded UTF-8 texts.
struct TServerStateBlock
{
    char achCurImState[64];
    char achCurGKState[64];
    char achPrevGKState[64];
};
static_assert(sizeof(TServerStateBlock) == 192, "server-state block");

// The event's name text from the transition table; empty for ids without one.
CUIString GetEventName(int event);

class LoginStateMachine : public IServerStates
{
public:
    // Null collaborators are looked up in the running middleware at each use.
    explicit LoginStateMachine(ILoginManager* loginManager = nullptr, ILoginModules* modules = nullptr);
    ~LoginStateMachine() override;

    // IServerStates
    int SetEvent(int event) override;
    int GetLastEvent() const override { return m_nLastEvent; }
    const char* GetCurStateName(EmServerKind kind) const override;

    int ChangeApsState(State* next);
    int ChangeImState(State* next);
    int ChangeAPIState(State* next);
    int ChangePV4State(State* next);
    int ChangeGKState(State* next);
    int ChangeNMSState(State* next);
    int ChangeVrsState(State* next);
    int ChangeDcsState(State* next);
    int ChangeDcsConfSvrState(State* next);

    CUIString GetStateName(const State* state) const;
    State* GetCurState(EmServerKind kind) const;
    State* GetPrevState(EmServerKind kind) const;

    CUIString GetPrevApsStateName() const { return GetStateName(GetPrevState(emServerAps)); }
    CUIString GetPrevImStateName() const { return GetStateName(GetPrevState(emServerIm)); }
    CUIString GetPrevAPIStateName() const { return GetStateName(GetPrevState(emServerApi)); }
    CUIString GetPrevPV4StateName() const { return GetStateName(GetPrevState(emServerPv4)); }
    CUIString GetPrevGKStateName() const { return GetStateName(GetPrevState(emServerGk)); }
    CUIString GetPrevDcsStateName() const { return GetStateName(GetPrevState(emServerDcs)); }
    CUIString GetPrevDcsConfSvrStateName() const { return GetStateName(GetPrevState(emServerDcsConfSvr)); }

    void ReportServerState();
    // True while the log-out event is being applied.
    bool IsLoggingOut() const { return m_bLoggingOut; }

    ILoginManager* LoginManager() const;
    ILoginModules* Modules() const;

    // The state objects (states are identified by these addresses).
    ApsInit m_ApsInit;
    ApsUnLogin m_ApsUnLogin;
    ApsLogining m_ApsLogining;
    ApsLoginSuccess m_ApsLoginSuccess;
    ApsKeepAlive m_ApsKeepAlive;
    ImInit m_ImInit;
    ImUnLogin m_ImUnLogin;
    ImLogining m_ImLogining;
    ImLoginSuccess m_ImLoginSuccess;
    ImReLogin m_ImReLogin;
    ImKeepAlive m_ImKeepAlive;
    APIInit m_APIInit;
    APIUnlogin m_APIUnlogin;
    APILogining m_APILogining;
    APILoginSuccess m_APILoginSuccess;
    APIRelogin m_APIRelogin;
    APIKeepAlive m_APIKeepAlive;
    PV4Init m_PV4Init;
    PV4UnLogin m_PV4UnLogin;
    PV4Logining m_PV4Logining;
    PV4LoginSuccess m_PV4LoginSuccess;
    GKInit m_GKInit;
    GKUnLogin m_GKUnLogin;
    GKLogining m_GKLogining;
    GKLoginSuccess m_GKLoginSuccess;
    GKReLogin m_GKReLogin;
    GKKeepAlive m_GKKeepAlive;
    NMSInit m_NMSInit;
    NMSUnLogin m_NMSUnLogin;
    NMSLogining m_NMSLogining;
    NMSLoginSuccess m_NMSLoginSuccess;
    NMSReLogin m_NMSReLogin;
    NMSKeepAlive m_NMSKeepAlive;
    VrsInit m_VrsInit;
    VrsUnLogin m_VrsUnLogin;
    VrsLogining m_VrsLogining;
    VrsLoginSuccess m_VrsLoginSuccess;
    VrsReLogin m_VrsReLogin;
    VrsKeepAlive m_VrsKeepAlive;
    DcsInit m_DcsInit;
    DcsUnLogin m_DcsUnLogin;
    DcsLogining m_DcsLogining;
    DcsLoginSuccess m_DcsLoginSuccess;
    DcsReLogin m_DcsReLogin;
    DcsKeepAlive m_DcsKeepAlive;
    DcsConfSvrInit m_DcsConfSvrInit;
    DcsConfSvrUnLogin m_DcsConfSvrUnLogin;
    DcsConfSvrLogining m_DcsConfSvrLogining;
    DcsConfSvrLoginSuccess m_DcsConfSvrLoginSuccess;
    DcsConfSvrKeepAlive m_DcsConfSvrKeepAlive;

private:
    LoginStateMachine(const LoginStateMachine&) = delete;
    LoginStateMachine& operator=(const LoginStateMachine&) = delete;

    int ChangeState(EmServerKind kind, State* next);
    const char* NameOf(const State* state) const;

    struct TKindSlot
    {
        State* pCur;
        State* pPrev;
    };

    std::map<const State*, const char*> m_mapNames;
    int m_nLastEvent;
    TKindSlot m_aKind[emServerKindCount];
    bool m_bLoggingOut;
    ILoginManager* m_pLoginManager;
    ILoginModules* m_pModules;
};
