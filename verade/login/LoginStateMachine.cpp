/*
 * Keeps a current and a previous state for each kind of server login and moves them in answer to
 * events. SetEvent picks the target states for an event, and ChangeState carries out each move: it
 * asks the target's Enter, updates the kind's slot, then runs the target's Execute. The state
 * objects are members, built once and reused, so states are compared by address. Changes of IM and
 * GK also send a block of state names to the login manager. The kinds hold no state at first;
 * Event_Begin_Init gives all nine their Init state.
 */
#include <windows.h>
#include <string.h>

#include "core/LoginManagerBase.h"
#include "core/MainManager.h"
#include "core/StateMachine.h"
#include "core/VeradeFactory.h"
#include "login/ILoginManager.h"
#include "login/LoginLog.h"
#include "login/LoginModules.h"
#include "login/LoginStateMachine.h"

namespace {

struct TKindInfo
{
    const wchar_t* pszOp;     // the change operation's name in its log lines
    const wchar_t* pszWord;   // the kind's word in its log lines
};

// Indexed by EmServerKind, so the rows must stay in the order of that enumeration; a new kind
// needs its row at the matching place.
const TKindInfo kKinds[emServerKindCount] = {
    {L"ChangeApsState", L"Aps"},
    {L"ChangeImState", L"IM"},
    {L"ChangeAPIState", L"API"},
    {L"ChangePV4State", L"PV4"},
    {L"ChangeGKState", L"GK"},
    {L"ChangeNMSState", L"NMS"},
    {L"ChangeVrsState", L"VRS"},
    {L"ChangeDcsState", L"DCS"},
    {L"ChangeDcsConfSvrState", L"DCS会议业务服务器"},
};

// Indexed by event id. The empty entries at 21 and 30 hold their places so that the later names
// stay aligned: id 20 gives Event_Login_GK and id 22 gives Event_Login_GK_Success. Dropping one
// would shift every name after it.
const char* const kEventNames[] = {
    "",
    "Event_Begin_Init",
    "Event_Finish_Init",
    "Event_Login_Aps",
    "Event_Cancel_Login",
    "Event_Login_Aps_Success",
    "Event_Login_Aps_KeepAlive",
    "Event_Login_Aps_Failed",
    "Event_Login_API",
    "Event_Login_API_Success",
    "Event_Login_API_KeepAlive",
    "Event_Login_API_Failed",
    "Event_Connect_Im_Failed",
    "Event_Login_Im",
    "Event_Login_Im_Success",
    "Event_Login_Im_KeepAlive",
    "Event_Login_Im_Failed",
    "Event_Login_PV4",
    "Event_Login_PV4_Success",
    "Event_Login_PV4_Failed",
    "Event_Login_GK",
    "",
    "Event_Login_GK_Success",
    "Event_Login_GK_KeepAlive",
    "Event_Login_GK_Failed",
    "Event_Login_NMS",
    "Event_Login_NMS_Success",
    "Event_Login_NMS_KeepAlive",
    "Event_Login_NMS_Failed",
    "Event_Login_VRS",
    "",
    "Event_Login_VRS_Success",
    "Event_Login_VRS_KeepAlive",
    "Event_Login_VRS_Failed",
    "Event_Connect_DCS_Failed",
    "Event_Login_DCS",
    "Event_Login_DCS_Success",
    "Event_Login_DCS_KeepAlive",
    "Event_Login_DCS_Failed",
    "Event_Connect_DCS_Conf_Svr_Failed",
    "Event_Login_DCS_Conf_Svr",
    "Event_Login_DCS_Conf_Svr_Success",
    "Event_Login_DCS_Conf_Svr_KeepAlive",
    "Event_Login_DCS_Conf_Svr_Failed",
    "Event_LogOut",
};
const int kEventCount = (int)(sizeof(kEventNames) / sizeof(kEventNames[0]));

// Gives an empty string, not null, for ids outside the table, so the result can go straight into a
// %hs field. With 45 entries, 44 gives Event_LogOut and 45 gives the empty string.
const char* EventNameOf(int event)
{
    return event > 0 && event < kEventCount ? kEventNames[event] : "";
}

// The hub's state part, made by the hub's constructor.
IServerStates* NewLoginStates(StateMachine*)
{
    // Made without arguments, so the login manager and the modules are looked up when needed. The
    // nothrow form returns null when memory runs out.
    return new (std::nothrow) LoginStateMachine();
}

// The initialiser does the work: it registers the maker during static initialisation, and the
// variable is there to hold its result.
const bool s_bRegistered = CVeradeFactory::RegisterServerStates(&NewLoginStates);

} // namespace

CUIString GetEventName(int event)
{
    return CUIString(EventNameOf(event));
}

// Each state gets a pointer to this object while it is still being built, so a state's constructor
// may keep the pointer but must not call through it. A null login manager or modules argument
// means that the running one is used.
LoginStateMachine::LoginStateMachine(ILoginManager* loginManager, ILoginModules* modules)
    : m_ApsInit(this), m_ApsUnLogin(this), m_ApsLogining(this), m_ApsLoginSuccess(this), m_ApsKeepAlive(this),
      m_ImInit(this), m_ImUnLogin(this), m_ImLogining(this), m_ImLoginSuccess(this), m_ImReLogin(this),
      m_ImKeepAlive(this),
      m_APIInit(this), m_APIUnlogin(this), m_APILogining(this), m_APILoginSuccess(this), m_APIRelogin(this),
      m_APIKeepAlive(this),
      m_PV4Init(this), m_PV4UnLogin(this), m_PV4Logining(this), m_PV4LoginSuccess(this),
      m_GKInit(this), m_GKUnLogin(this), m_GKLogining(this), m_GKLoginSuccess(this), m_GKReLogin(this),
      m_GKKeepAlive(this),
      m_NMSInit(this), m_NMSUnLogin(this), m_NMSLogining(this), m_NMSLoginSuccess(this), m_NMSReLogin(this),
      m_NMSKeepAlive(this),
      m_VrsInit(this), m_VrsUnLogin(this), m_VrsLogining(this), m_VrsLoginSuccess(this), m_VrsReLogin(this),
      m_VrsKeepAlive(this),
      m_DcsInit(this), m_DcsUnLogin(this), m_DcsLogining(this), m_DcsLoginSuccess(this), m_DcsReLogin(this),
      m_DcsKeepAlive(this),
      m_DcsConfSvrInit(this), m_DcsConfSvrUnLogin(this), m_DcsConfSvrLogining(this),
      m_DcsConfSvrLoginSuccess(this), m_DcsConfSvrKeepAlive(this),
      m_nLastEvent(0), m_bLoggingOut(false), m_pLoginManager(loginManager), m_pModules(modules)
{
    // Current and previous states start as null, so the first change of a kind logs an empty old
    // name.
    memset(m_aKind, 0, sizeof(m_aKind));
    // These names go into the log lines and, for IM and GK, into the block sent to the login
    // manager, so changing one changes what its receiver reads. Some differ in spelling from their
    // member, such as VRSUnlogin for m_VrsUnLogin. A state left out would show as an empty name.
    const struct { const State* p; const char* name; } names[] = {
        {&m_ApsInit, "ApsInit"}, {&m_ApsUnLogin, "ApsUnLogin"}, {&m_ApsLogining, "ApsLogining"},
        {&m_ApsLoginSuccess, "ApsLoginSuccess"}, {&m_ApsKeepAlive, "ApsKeepAlive"},
        {&m_ImInit, "ImInit"}, {&m_ImUnLogin, "ImUnLogin"}, {&m_ImLogining, "ImLogining"},
        {&m_ImLoginSuccess, "ImLoginSuccess"}, {&m_ImReLogin, "ImRelogin"}, {&m_ImKeepAlive, "ImKeepAlive"},
        {&m_APIInit, "APIInit"}, {&m_APIUnlogin, "APIUnlogin"}, {&m_APILogining, "APILogining"},
        {&m_APILoginSuccess, "APILoginSuccess"}, {&m_APIRelogin, "APIRelogin"}, {&m_APIKeepAlive, "APIKeepAlive"},
        {&m_PV4Init, "PV4Init"}, {&m_PV4UnLogin, "PV4UnLogin"}, {&m_PV4Logining, "PV4Logining"},
        {&m_PV4LoginSuccess, "PV4LoginSuccess"},
        {&m_GKInit, "GKInit"}, {&m_GKUnLogin, "GKUnLogin"}, {&m_GKLogining, "GKLogining"},
        {&m_GKLoginSuccess, "GKLoginSuccess"}, {&m_GKReLogin, "GKRelogin"}, {&m_GKKeepAlive, "GKKeepAlive"},
        {&m_NMSInit, "NMSInit"}, {&m_NMSUnLogin, "NMSUnLogin"}, {&m_NMSLogining, "NMSLogining"},
        {&m_NMSLoginSuccess, "NMSLoginSuccess"}, {&m_NMSReLogin, "NMSRelogin"}, {&m_NMSKeepAlive, "NMSKeepAlive"},
        {&m_VrsInit, "VRSInit"}, {&m_VrsUnLogin, "VRSUnlogin"}, {&m_VrsLogining, "VRSLogining"},
        {&m_VrsLoginSuccess, "VRSLoginSuccess"}, {&m_VrsReLogin, "VRSRelogin"}, {&m_VrsKeepAlive, "VRSKeepAlive"},
        {&m_DcsInit, "DCSInit"}, {&m_DcsUnLogin, "DCSUnlogin"}, {&m_DcsLogining, "DCSLogining"},
        {&m_DcsLoginSuccess, "DCSLoginSuccess"}, {&m_DcsReLogin, "DCSRelogin"}, {&m_DcsKeepAlive, "DCSKeepAlive"},
        {&m_DcsConfSvrInit, "DCSConfSvrInit"}, {&m_DcsConfSvrUnLogin, "DCSConfSvrUnlogin"},
        {&m_DcsConfSvrLogining, "DCSConfSvrLogining"}, {&m_DcsConfSvrLoginSuccess, "DCSConfSvrLoginSuccess"},
        {&m_DcsConfSvrKeepAlive, "DCSConfSvrKeepAlive"},
    };
    for (const auto& n : names)
        m_mapNames[n.p] = n.name;
}

LoginStateMachine::~LoginStateMachine()
{
    m_mapNames.clear();
}

// The manager given to the constructor wins. Otherwise the running one is looked up on each call,
// and the result is null when there is none or when it does not implement ILoginManager, so
// callers must test it.
ILoginManager* LoginStateMachine::LoginManager() const
{
    if (m_pLoginManager)
        return m_pLoginManager;
    return dynamic_cast<ILoginManager*>(CMainManager::GetLoginManager());
}

ILoginModules* LoginStateMachine::Modules() const
{
    return m_pModules ? m_pModules : CLoginModules::Instance();
}

// The map holds pointers to string literals, so the result stays valid without a copy. A null or
// unlisted state gives an empty string.
const char* LoginStateMachine::NameOf(const State* state) const
{
    auto it = m_mapNames.find(state);
    return it == m_mapNames.end() ? "" : it->second;
}

CUIString LoginStateMachine::GetStateName(const State* state) const
{
    return CUIString(NameOf(state));
}

const char* LoginStateMachine::GetCurStateName(EmServerKind kind) const
{
    return NameOf(GetCurState(kind));
}

// Null for a kind out of range, and for a valid kind that has not yet had its first change.
State* LoginStateMachine::GetCurState(EmServerKind kind) const
{
    return kind >= 0 && kind < emServerKindCount ? m_aKind[kind].pCur : nullptr;
}

State* LoginStateMachine::GetPrevState(EmServerKind kind) const
{
    return kind >= 0 && kind < emServerKindCount ? m_aKind[kind].pPrev : nullptr;
}

// Returns 1 when the change was made, and 0 when the state was already current or its Enter
// refused. The kind indexes both arrays directly, so it must be a valid one. IM and GK are the two
// kinds whose names go into the server-state block, hence the extra report for them.
int LoginStateMachine::ChangeState(EmServerKind kind, State* next)
{
    TKindSlot& slot = m_aKind[kind];
    const TKindInfo& info = kKinds[kind];
    const char* oldName = NameOf(slot.pCur);
    const char* newName = NameOf(next);
    bool reports = kind == emServerIm || kind == emServerGk;

    // A repeated event stops here, so Enter and Execute do not run a second time for a state that
    // is already current, and no report is sent.
    if (next == slot.pCur) {
        LoginLogF(L"[error][StateMachine::%ls] %ls新旧状态一样，返回", info.pszOp, info.pszWord);
        return 0;
    }
    // A null target leaves the slot as it is and still counts as success.
    if (!next)
        return 1;
    // Enter runs while the old state is still current, so it can see which state is being left,
    // and its refusal leaves the slot unchanged.
    if (next->Enter()) {
        LoginLogF(L"[StateMachine::%ls] %ls状态改变成功：%hs->%hs", info.pszOp, info.pszWord, oldName, newName);
        slot.pPrev = slot.pCur;
        slot.pCur = next;
        // Execute runs after the slot has moved, so an event raised from inside it starts from the
        // new state. If such an event moves the same kind again, the report below carries the
        // state reached last, since it reads the slot afresh.
        next->Execute();
        if (reports)
            ReportServerState();
        return 1;
    }
    // A refused change is reported too, with the unchanged current state.
    if (reports)
        ReportServerState();
    LoginLogF(L"[error][StateMachine::%ls] %ls状态改变异常：%hs->%hs，返回", info.pszOp, info.pszWord, oldName, newName);
    return 0;
}

// One wrapper for each kind keeps a state and its slot together; ChangeState itself does not check
// that the state belongs to the kind.
int LoginStateMachine::ChangeApsState(State* next) { return ChangeState(emServerAps, next); }
int LoginStateMachine::ChangeImState(State* next) { return ChangeState(emServerIm, next); }
int LoginStateMachine::ChangeAPIState(State* next) { return ChangeState(emServerApi, next); }
int LoginStateMachine::ChangePV4State(State* next) { return ChangeState(emServerPv4, next); }
int LoginStateMachine::ChangeGKState(State* next) { return ChangeState(emServerGk, next); }
int LoginStateMachine::ChangeNMSState(State* next) { return ChangeState(emServerNms, next); }
int LoginStateMachine::ChangeVrsState(State* next) { return ChangeState(emServerVrs, next); }
int LoginStateMachine::ChangeDcsState(State* next) { return ChangeState(emServerDcs, next); }
int LoginStateMachine::ChangeDcsConfSvrState(State* next) { return ChangeState(emServerDcsConfSvr, next); }

void LoginStateMachine::ReportServerState()
{
    TServerStateBlock block;
    // Zeroing the block and copying at most one byte less than each field keeps every name
    // terminated, even a cut one.
    memset(&block, 0, sizeof(block));
    strncpy(block.achCurImState, NameOf(GetCurState(emServerIm)), sizeof(block.achCurImState) - 1);
    strncpy(block.achCurGKState, NameOf(GetCurState(emServerGk)), sizeof(block.achCurGKState) - 1);
    strncpy(block.achPrevGKState, NameOf(GetPrevState(emServerGk)), sizeof(block.achPrevGKState) - 1);
    // A running manager that does not implement ILoginManager is reached through its base class;
    // with no manager at all the report is dropped.
    if (ILoginManager* lm = LoginManager())
        lm->NotifyServerState(&block);
    else if (LoginManagerBase* base = CMainManager::GetLoginManager())
        base->NotifyServerState(&block);
}

// Events that move one kind return that change's result; most events that move several return 1
// whatever the single changes gave. So Event_Login_Aps sent twice in a row gives 1 if Enter
// accepts, then 0 because the state is already current.
int LoginStateMachine::SetEvent(int event)
{
    // Stored before any state runs, so it already names this event during Enter and Execute. An
    // event raised from inside them overwrites it.
    m_nLastEvent = event;
    LoginLogF(L"[StateMachine::SetEvent] Velmora 状态机触发事件：[%d]%hs", event, EventNameOf(event));

    // The two IM failure events below choose their path by the state IM had when the event
    // arrived.
    const State* im = GetCurState(emServerIm);
    switch (event) {
    case Event_Begin_Init:
        ChangeApsState(&m_ApsInit);
        ChangeImState(&m_ImInit);
        ChangeAPIState(&m_APIInit);
        ChangeGKState(&m_GKInit);
        ChangePV4State(&m_PV4Init);
        ChangeNMSState(&m_NMSInit);
        ChangeVrsState(&m_VrsInit);
        ChangeDcsState(&m_DcsInit);
        ChangeDcsConfSvrState(&m_DcsConfSvrInit);
        return 1;
    case Event_Finish_Init:
        ChangeImState(&m_ImUnLogin);
        ChangeAPIState(&m_APIUnlogin);
        ChangeGKState(&m_GKUnLogin);
        ChangePV4State(&m_PV4UnLogin);
        ChangeNMSState(&m_NMSUnLogin);
        ChangeVrsState(&m_VrsUnLogin);
        // Aps follows the six kinds above, so they have already been asked to leave Init when its
        // UnLogin state is entered.
        ChangeApsState(&m_ApsUnLogin);
        ChangeDcsState(&m_DcsUnLogin);
        return 1;
    case Event_Login_Aps:
        return ChangeApsState(&m_ApsLogining);
    case Event_Cancel_Login:
        // On the older platform a cancel concerns PV4 alone, and the other kinds keep their
        // states.
        if (Modules()->GetLoginPlatform() == 1) {
            ChangePV4State(&m_PV4UnLogin);
            return 1;
        }
        ChangeApsState(&m_ApsUnLogin);
        ChangeImState(&m_ImUnLogin);
        ChangeAPIState(&m_APIUnlogin);
        ChangeGKState(&m_GKUnLogin);
        ChangeNMSState(&m_NMSUnLogin);
        ChangeVrsState(&m_VrsUnLogin);
        ChangeDcsState(&m_DcsUnLogin);
        return 1;
    case Event_Login_Aps_Success:
        return ChangeApsState(&m_ApsLoginSuccess);
    case Event_Login_Aps_KeepAlive:
        // One access-server keep-alive is offered to every kind but PV4, which has no keep-alive
        // state. Each target's Enter can refuse for its own kind without stopping the others.
        ChangeApsState(&m_ApsKeepAlive);
        ChangeAPIState(&m_APIKeepAlive);
        ChangeImState(&m_ImKeepAlive);
        ChangeNMSState(&m_NMSKeepAlive);
        ChangeGKState(&m_GKKeepAlive);
        ChangeVrsState(&m_VrsKeepAlive);
        ChangeDcsState(&m_DcsKeepAlive);
        ChangeDcsConfSvrState(&m_DcsConfSvrKeepAlive);
        return 1;
    case Event_Login_Aps_Failed:
        // The kinds that go down with the access server are moved first and Aps last. The result
        // is that of Aps alone, so it is 0 when Aps was already in UnLogin.
        ChangeImState(&m_ImUnLogin);
        ChangeAPIState(&m_APIUnlogin);
        ChangeGKState(&m_GKUnLogin);
        ChangeNMSState(&m_NMSUnLogin);
        ChangeVrsState(&m_VrsUnLogin);
        ChangeDcsState(&m_DcsUnLogin);
        return ChangeApsState(&m_ApsUnLogin);
    case Event_Login_API:
        return ChangeAPIState(&m_APILogining);
    case Event_Login_API_Success:
        return ChangeAPIState(&m_APILoginSuccess);
    case Event_Login_API_Failed:
        return ChangeAPIState(&m_APIRelogin);
    case Event_Connect_Im_Failed:
        // A connection lost during the first IM login gives up the login as a whole, Aps included.
        // Once IM has been logged in, the access-server login is kept and IM goes to its re-login
        // state. In other states, such as UnLogin, the event changes nothing.
        if (im == &m_ImLogining) {
            ChangeApsState(&m_ApsUnLogin);
            ChangeImState(&m_ImUnLogin);
            ChangeAPIState(&m_APIUnlogin);
            ChangeGKState(&m_GKUnLogin);
            ChangeNMSState(&m_NMSUnLogin);
            ChangeVrsState(&m_VrsUnLogin);
            ChangeDcsConfSvrState(&m_DcsConfSvrUnLogin);
        } else if (im == &m_ImReLogin || im == &m_ImLoginSuccess) {
            // When IM is already in ReLogin this change returns 0 and sends no report, but NMS is
            // still taken to UnLogin.
            ChangeImState(&m_ImReLogin);
            ChangeNMSState(&m_NMSUnLogin);
        }
        return 1;
    case Event_Login_Im:
        return ChangeImState(&m_ImLogining);
    case Event_Login_Im_Success:
        return ChangeImState(&m_ImLoginSuccess);
    case Event_Login_Im_Failed:
        // Splits on the IM state as for a failed connection, except that a failed re-login leaves
        // NMS as it is.
        if (im == &m_ImLogining) {
            ChangeApsState(&m_ApsUnLogin);
            ChangeImState(&m_ImUnLogin);
            ChangeAPIState(&m_APIUnlogin);
            ChangeGKState(&m_GKUnLogin);
            ChangeNMSState(&m_NMSUnLogin);
            ChangeVrsState(&m_VrsUnLogin);
            ChangeDcsState(&m_DcsUnLogin);
        } else if (im == &m_ImReLogin || im == &m_ImLoginSuccess) {
            ChangeImState(&m_ImReLogin);
        }
        return 1;
    case Event_Login_PV4:
        return ChangePV4State(&m_PV4Logining);
    case Event_Login_PV4_Success:
        return ChangePV4State(&m_PV4LoginSuccess);
    case Event_Login_PV4_Failed:
        // PV4 has no re-login state, so a failure returns it to UnLogin, from where a new login
        // can be asked for.
        return ChangePV4State(&m_PV4UnLogin);
    case Event_Login_GK:
        return ChangeGKState(&m_GKLogining);
    case Event_UnLogin_GK:
        return ChangeGKState(&m_GKUnLogin);
    case Event_Login_GK_Success:
        return ChangeGKState(&m_GKLoginSuccess);
    case Event_Login_GK_Failed:
        // A failed login goes to ReLogin, whereas Event_UnLogin_GK goes to UnLogin. VRS keeps the
        // same distinction below.
        return ChangeGKState(&m_GKReLogin);
    case Event_Login_NMS:
        return ChangeNMSState(&m_NMSLogining);
    case Event_Login_NMS_Success:
        return ChangeNMSState(&m_NMSLoginSuccess);
    case Event_Login_NMS_Failed:
        return ChangeNMSState(&m_NMSReLogin);
    case Event_Login_VRS:
        return ChangeVrsState(&m_VrsLogining);
    case Event_UnLogin_VRS:
        return ChangeVrsState(&m_VrsUnLogin);
    case Event_Login_VRS_Success:
        return ChangeVrsState(&m_VrsLoginSuccess);
    case Event_Login_VRS_Failed:
        return ChangeVrsState(&m_VrsReLogin);
    case Event_Connect_DCS_Failed:
        // A failed connection and a failed login end in the same re-login state.
        return ChangeDcsState(&m_DcsReLogin);
    case Event_Login_DCS:
        return ChangeDcsState(&m_DcsLogining);
    case Event_Login_DCS_Success:
        return ChangeDcsState(&m_DcsLoginSuccess);
    case Event_Login_DCS_Failed:
        return ChangeDcsState(&m_DcsReLogin);
    case Event_Connect_DCS_Conf_Svr_Failed:
        // This kind has no re-login state, so both of its failure events lead to UnLogin.
        return ChangeDcsConfSvrState(&m_DcsConfSvrUnLogin);
    case Event_Login_DCS_Conf_Svr:
        return ChangeDcsConfSvrState(&m_DcsConfSvrLogining);
    case Event_Login_DCS_Conf_Svr_Success:
        return ChangeDcsConfSvrState(&m_DcsConfSvrLoginSuccess);
    case Event_Login_DCS_Conf_Svr_Failed:
        return ChangeDcsConfSvrState(&m_DcsConfSvrUnLogin);
    case Event_LogOut: {
        // A log-out can be raised again from a state entered below. The inner call finds the flag
        // set and leaves it alone, so it stays true until the outermost call has moved the last
        // kind.
        bool outer = !m_bLoggingOut;
        m_bLoggingOut = true;
        ChangeApsState(&m_ApsUnLogin);
        ChangeImState(&m_ImUnLogin);
        ChangeAPIState(&m_APIUnlogin);
        ChangeGKState(&m_GKUnLogin);
        ChangeNMSState(&m_NMSUnLogin);
        ChangeVrsState(&m_VrsUnLogin);
        ChangeDcsState(&m_DcsUnLogin);
        // An older-platform login that was under way or done ends with the
        // log-out too; left as it was, the next login there would be refused.
        const State* pv4 = GetCurState(emServerPv4);
        if (pv4 == &m_PV4Logining || pv4 == &m_PV4LoginSuccess)
            ChangePV4State(&m_PV4UnLogin);
        if (outer)
            m_bLoggingOut = false;
        return 1;
    }
    default:
        // Keep-alive answers and unknown ids change nothing.
        return 1;
    }
}
