// The login states: one class per state of every server kind. A state's
// Enter decides whether it may be entered from its kind's current state, and
// its Execute starts or stops the work that belongs to it. Exactly one object
// of each class exists, as a member of the login state machine.
#pragma once

class LoginStateMachine;

class State
{
public:
    explicit State(LoginStateMachine* machine) : m_pMachine(machine) {}
    virtual ~State() {}
    // Non-zero: the state may be entered now.
    virtual int Enter() { return 1; }
    // Runs right after the state became its kind's current state.
    virtual void Execute() {}

protected:
    LoginStateMachine* Machine() const { return m_pMachine; }

private:
    LoginStateMachine* m_pMachine;
};

#define VERADE_LOGIN_STATE(Name)                                     \
    class Name : public State                                        \
    {                                                                \
    public:                                                          \
        explicit Name(LoginStateMachine* machine) : State(machine) {} \
        int Enter() override;                                        \
        void Execute() override;                                     \
    };


VERADE_LOGIN_STATE(ApsInit)
VERADE_LOGIN_STATE(ApsUnLogin)
VERADE_LOGIN_STATE(ApsLogining)
VERADE_LOGIN_STATE(ApsLoginSuccess)
VERADE_LOGIN_STATE(ApsKeepAlive)

VERADE_LOGIN_STATE(ImInit)
VERADE_LOGIN_STATE(ImUnLogin)
VERADE_LOGIN_STATE(ImLogining)
VERADE_LOGIN_STATE(ImLoginSuccess)
VERADE_LOGIN_STATE(ImReLogin)
VERADE_LOGIN_STATE(ImKeepAlive)

VERADE_LOGIN_STATE(APIInit)
VERADE_LOGIN_STATE(APIUnlogin)
VERADE_LOGIN_STATE(APILogining)
VERADE_LOGIN_STATE(APILoginSuccess)
VERADE_LOGIN_STATE(APIRelogin)
VERADE_LOGIN_STATE(APIKeepAlive)

VERADE_LOGIN_STATE(PV4Init)
VERADE_LOGIN_STATE(PV4UnLogin)
VERADE_LOGIN_STATE(PV4Logining)
VERADE_LOGIN_STATE(PV4LoginSuccess)

VERADE_LOGIN_STATE(GKInit)
VERADE_LOGIN_STATE(GKUnLogin)
VERADE_LOGIN_STATE(GKLogining)
VERADE_LOGIN_STATE(GKLoginSuccess)
VERADE_LOGIN_STATE(GKReLogin)
VERADE_LOGIN_STATE(GKKeepAlive)

VERADE_LOGIN_STATE(NMSInit)
VERADE_LOGIN_STATE(NMSUnLogin)
VERADE_LOGIN_STATE(NMSLogining)
VERADE_LOGIN_STATE(NMSLoginSuccess)
VERADE_LOGIN_STATE(NMSReLogin)
VERADE_LOGIN_STATE(NMSKeepAlive)

VERADE_LOGIN_STATE(VrsInit)
VERADE_LOGIN_STATE(VrsUnLogin)
VERADE_LOGIN_STATE(VrsLogining)
VERADE_LOGIN_STATE(VrsLoginSuccess)
VERADE_LOGIN_STATE(VrsReLogin)
VERADE_LOGIN_STATE(VrsKeepAlive)

VERADE_LOGIN_STATE(DcsInit)
VERADE_LOGIN_STATE(DcsUnLogin)
VERADE_LOGIN_STATE(DcsLogining)
VERADE_LOGIN_STATE(DcsLoginSuccess)
VERADE_LOGIN_STATE(DcsReLogin)
VERADE_LOGIN_STATE(DcsKeepAlive)

VERADE_LOGIN_STATE(DcsConfSvrInit)
VERADE_LOGIN_STATE(DcsConfSvrUnLogin)
VERADE_LOGIN_STATE(DcsConfSvrLogining)
VERADE_LOGIN_STATE(DcsConfSvrLoginSuccess)
VERADE_LOGIN_STATE(DcsConfSvrKeepAlive)

#undef VERADE_LOGIN_STATE
