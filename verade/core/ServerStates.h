// IServerStates: the login state part of the hub — the server kinds, their
// current and previous states and the transition table. The login area
// supplies it (CVeradeFactory::RegisterServerStates); the hub owns it.
#pragma once

enum EmServerKind
{
    emServerAps = 0,
    emServerIm,
    emServerApi,
    emServerPv4,
    emServerGk,
    emServerNms,
    emServerVrs,
    emServerDcs,
    emServerDcsConfSvr,
    emServerKindCount
};

class IServerStates
{
public:
    virtual ~IServerStates() {}
    // Feeds a login event; the result is the state machine's (see SetEvent).
    virtual int SetEvent(int nEvent) = 0;
    // The last event fed, 0 before any.
    virtual int GetLastEvent() const = 0;
    // Name of the current state of a kind, as it travels to the host
    // ("ImLoginSuccess", "GKInit", ...); never null.
    virtual const char* GetCurStateName(EmServerKind emKind) const = 0;
};
