/*
 * Holds the entry rules and the work of the login states. Enter mostly looks at its kind's current
 * state and answers whether the move is allowed; Execute runs after the move, so it looks at the
 * previous state's name to tell a first login from a return or a failure. The work itself goes to
 * the login manager and the modules, both reached through the machine. A refused Enter can still
 * leave something behind: the pending-login flag or a retry timer. Some actions raise further
 * events, which run nested inside the event being applied, so the order of calls counts.
 */
#include "login/ILoginManager.h"
#include "login/ILoginModules.h"
#include "login/LoginLog.h"
#include "login/LoginStateMachine.h"
#include "login/LoginStates.h"

namespace {

// Every action reaches the login manager through this; without one (the
// middleware is not running) the action is logged and skipped.
ILoginManager* Lm(LoginStateMachine* m, const wchar_t* who)
{
    ILoginManager* lm = m->LoginManager();
    if (!lm)
        LoginLogF(L"[error][%ls] no login manager", who);
    return lm;
}

// The names are the texts the machine reports, not the class names: ImReLogin is reported as
// "ImRelogin" and DcsInit as "DCSInit". A literal that differs from the reported text would
// silently select the wrong branch. With no previous state the name is empty and matches none of
// the names asked for here.
bool PrevIs(const CUIString& prev, const char* name)
{
    return prev == CUIString(name);
}

} // namespace

// ---- Access server ----------------------------------------------------

int ApsInit::Enter() { return Machine()->GetCurState(emServerAps) == nullptr; }
// An Init state does no work. It is entered only while its kind has no state at all, so a second
// begin-init event cannot throw a running login back to the start.
void ApsInit::Execute() {}

int ApsUnLogin::Enter() { return 1; }
void ApsUnLogin::Execute()
{
    LoginStateMachine* m = Machine();
    if (PrevIs(m->GetPrevApsStateName(), "ApsInit")) {
        // The first UnLogin after initialisation resumes a login asked for too early.
        ILoginManager* lm = Lm(m, L"ApsUnLogin::Execute");
        // Aps and PV4 share the one pending flag, and the platform decides which of them takes it:
        // 1 leaves it to PV4. Aps is already in ApsUnLogin at this point, so the nested event
        // passes ApsLogining::Enter.
        if (lm && lm->GetPendingLogin() && m->Modules()->GetLoginPlatform() != 1) {
            lm->SetPendingLogin(0);
            m->SetEvent(Event_Login_Aps);
        }
        return;
    }
    // Reached from every previous state but ApsInit, so also when a login was still under way. The
    // login timer is stopped before the failure is announced.
    m->Modules()->UnRegAps();
    if (ILoginManager* lm = Lm(m, L"ApsUnLogin::Execute")) {
        lm->StopApsLoginTimer();
        lm->NotifyLoginApsFailed();
    }
}

// In ApsInit the request is refused but remembered: event 3 sets the flag and returns 0, and event
// 2 later makes ApsUnLogin::Execute raise event 3 again. Other states, such as ApsLogining, refuse
// without setting the flag.
int ApsLogining::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerAps);
    if (cur == &m->m_ApsUnLogin)
        return 1;
    if (cur == &m->m_ApsInit) {
        if (ILoginManager* lm = Lm(m, L"ApsLoging::Enter"))
            lm->SetPendingLogin(1);
        LoginLogF(L"[ApsLoging::Enter] 如果当前状态还在初始化状态，则等初始化完成后，再登录!");
    }
    return 0;
}
void ApsLogining::Execute()
{
    LoginStateMachine* m = Machine();
    if (!PrevIs(m->GetPrevApsStateName(), "ApsUnLogin"))
        return;
    ILoginManager* lm = Lm(m, L"ApsLogining::Execute");
    if (!lm)
        return;
    // Callback mode wins over the automatic flag and also clears it, so the flag stays off
    // afterwards. The timer below is started in all three cases; ApsLoginSuccess or ApsUnLogin
    // stops it.
    if (m->Modules()->IsCallbackMode()) {
        lm->SetAutoLogin(0);
        lm->LoginApsManual();
    } else if (lm->GetAutoLogin()) {
        lm->LoginApsAuto();
    } else {
        lm->LoginApsManual();
    }
    lm->StartApsLoginTimer();
}

int ApsLoginSuccess::Enter()
{
    State* cur = Machine()->GetCurState(emServerAps);
    return cur == &Machine()->m_ApsLogining || cur == &Machine()->m_ApsKeepAlive;
}
void ApsLoginSuccess::Execute()
{
    // Only ApsLogining starts the login timer, so a return from ApsKeepAlive has none to stop.
    if (PrevIs(Machine()->GetPrevApsStateName(), "ApsLogining"))
        if (ILoginManager* lm = Lm(Machine(), L"ApsLoginSuccess::Execute"))
            lm->StopApsLoginTimer();
}

int ApsKeepAlive::Enter() { return Machine()->GetCurState(emServerAps) == &Machine()->m_ApsLoginSuccess; }
void ApsKeepAlive::Execute() { Machine()->Modules()->KeepAliveAps(); }

// ---- IM -----------------------------------------------------------------

int ImInit::Enter() { return Machine()->GetCurState(emServerIm) == nullptr; }
void ImInit::Execute() {}

int ImUnLogin::Enter() { return 1; }
void ImUnLogin::Execute()
{
    LoginStateMachine* m = Machine();
    CUIString prev = m->GetPrevImStateName();
    ILoginModules* mods = m->Modules();
    // From ImInit there is no link to drop, yet contacts and chat are reset in every case. The
    // portrait cache is cleared only if Im had been logged in, so a failed first login leaves it
    // alone.
    if (!PrevIs(prev, "ImInit"))
        mods->UnRegIm();
    mods->ResetContact();
    mods->ResetChat();
    if (PrevIs(prev, "ImLoginSuccess") || PrevIs(prev, "ImRelogin"))
        mods->ClearPortraitCache();
}

// Needs Aps to be in ApsLoginSuccess exactly: while Aps is in ApsKeepAlive the login is refused
// too. The API, Dcs and DcsConfSvr logins carry the same condition.
int ImLogining::Enter()
{
    LoginStateMachine* m = Machine();
    return m->GetCurState(emServerAps) == &m->m_ApsLoginSuccess && m->GetCurState(emServerIm) == &m->m_ImUnLogin;
}
void ImLogining::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"ImLogining::Execute"))
        lm->LoginIM();
}

int ImLoginSuccess::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerIm);
    return cur == &m->m_ImLogining || cur == &m->m_ImReLogin || cur == &m->m_ImLoginSuccess ||
           cur == &m->m_ImKeepAlive;
}
void ImLoginSuccess::Execute()
{
    LoginStateMachine* m = Machine();
    CUIString prev = m->GetPrevImStateName();
    // A first login applies the call cap and starts the crash-log report; a return from re-login
    // skips both and only asks for the conference chat again. A return from ImKeepAlive matches
    // neither name and does nothing.
    if (PrevIs(prev, "ImLogining")) {
        m->Modules()->ApplyCallCap();
        m->Modules()->StartCrashLogReport();
    } else if (PrevIs(prev, "ImRelogin")) {
        if (m->Modules()->IsInMConf()) {
            m->Modules()->WriteChatLog(L"[ImLoginSuccess::Execute]状态由RELOGIN转为LOGIN_SUCCESS，调用CreateConfMultiChat重新发起创建会议讨论组请求");
            if (ILoginManager* lm = Lm(m, L"ImLoginSuccess::Execute"))
                lm->CreateConfMultiChat();
        }
    }
}

// Only a link that was up can be re-logged; from ImLogining or ImUnLogin this is refused.
int ImReLogin::Enter() { return Machine()->GetCurState(emServerIm) == &Machine()->m_ImLoginSuccess; }
void ImReLogin::Execute() {}

int ImKeepAlive::Enter() { return 1; }
void ImKeepAlive::Execute() {}

// ---- Platform API -------------------------------------------------------

int APIInit::Enter() { return Machine()->GetCurState(emServerApi) == nullptr; }
void APIInit::Execute() {}

int APIUnlogin::Enter() { return 1; }
void APIUnlogin::Execute()
{
    if (PrevIs(Machine()->GetPrevAPIStateName(), "APILoginSuccess"))
        Machine()->Modules()->ResetArchLoadState();
}

int APILogining::Enter()
{
    LoginStateMachine* m = Machine();
    return m->GetCurState(emServerAps) == &m->m_ApsLoginSuccess && m->GetCurState(emServerApi) == &m->m_APIUnlogin;
}
void APILogining::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"APILogining::Execute"))
        lm->GetPlatformAccountToken();
}

int APILoginSuccess::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerApi);
    return cur == &m->m_APILogining || cur == &m->m_APIRelogin || cur == &m->m_APIKeepAlive;
}
void APILoginSuccess::Execute() {}

int APIRelogin::Enter() { return Machine()->GetCurState(emServerApi) == &Machine()->m_APILoginSuccess; }
void APIRelogin::Execute() {}

// A standby switch that comes while API is still in APILogining is refused here and leaves the
// running login as it is. After an accepted one a new token is asked for, and APILoginSuccess can
// be entered again.
int APIKeepAlive::Enter() { return Machine()->GetCurState(emServerApi) == &Machine()->m_APILoginSuccess; }
void APIKeepAlive::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"APIKeepAlive::Execute"))
        lm->GetPlatformAccountToken();
}

// ---- Older platform -----------------------------------------------------

int PV4Init::Enter() { return Machine()->GetCurState(emServerPv4) == nullptr; }
void PV4Init::Execute() {}

int PV4UnLogin::Enter() { return 1; }
void PV4UnLogin::Execute()
{
    LoginStateMachine* m = Machine();
    if (PrevIs(m->GetPrevPV4StateName(), "PV4Init")) {
        ILoginManager* lm = Lm(m, L"PV4UnLogin::Execute");
        if (lm && lm->GetPendingLogin() && m->Modules()->GetLoginPlatform() == 1) {
            lm->SetPendingLogin(0);
            m->SetEvent(Event_Login_PV4);
        }
        return;
    }
    // At log-out the log-out row drops the gatekeeper itself, and nothing failed.
    if (m->IsLoggingOut())
        return;
    // The nested event runs to its end inside this call, so the gatekeeper is unregistered before
    // the window is switched.
    m->SetEvent(Event_UnLogin_GK);
    if (ILoginManager* lm = Lm(m, L"PV4UnLogin::Execute"))
        lm->SwitchToUnLoginWnd();
}

int PV4Logining::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerPv4);
    if (cur == &m->m_PV4Init) {
        if (ILoginManager* lm = Lm(m, L"PV4Loging::Enter"))
            lm->SetPendingLogin(1);
        LoginLogF(L"[PV4Loging::Enter] 如果当前状态还在初始化状态，则等初始化完成后，再登录!");
        return 0;
    }
    return cur == &m->m_PV4UnLogin;
}
void PV4Logining::Execute()
{
    LoginStateMachine* m = Machine();
    m->Modules()->ApplyCallCap();
    if (ILoginManager* lm = Lm(m, L"PV4Logining::Execute"))
        lm->NotifyStartLoginAps();
    // Raised last, while the PV4 event is still being applied. GK must be in GKUnLogin by now or
    // it refuses; the result is not looked at, so PV4 stays in PV4Logining either way.
    m->SetEvent(Event_Login_GK);
}

int PV4LoginSuccess::Enter() { return Machine()->GetCurState(emServerPv4) == &Machine()->m_PV4Logining; }
void PV4LoginSuccess::Execute() {}

// ---- Gatekeeper ---------------------------------------------------------

int GKInit::Enter() { return Machine()->GetCurState(emServerGk) == nullptr; }
void GKInit::Execute() {}

int GKUnLogin::Enter() { return 1; }
void GKUnLogin::Execute()
{
    // From GKInit nothing was registered and no re-login timer was started.
    if (PrevIs(Machine()->GetPrevGKStateName(), "GKInit"))
        return;
    if (ILoginManager* lm = Lm(Machine(), L"GKUnLogin::Execute")) {
        lm->UnRegGK();
        lm->KillGKReloginTimer();
    }
}

int GKLogining::Enter()
{
    LoginStateMachine* m = Machine();
    ILoginManager* lm = Lm(m, L"GKLoging::Enter");
    // A missing login manager counts as a service that is not started. The refusal keeps GK in its
    // present state, so a later event 20 can still be accepted from GKUnLogin.
    if (lm && lm->IsMediaServiceStarted())
        return m->GetCurState(emServerGk) == &m->m_GKUnLogin;
    // Retried every second until the media service runs.
    LoginLogF(L"[GKLoging::Enter] trosk服务尚未启动，无法注册GK!");
    m->Modules()->SetDriverTimer(LOGIN_TIMER_WAIT_MEDIA_SERVICE, LOGIN_TIMER_WAIT_MEDIA_SERVICE_MS);
    return 0;
}
void GKLogining::Execute()
{
    LoginStateMachine* m = Machine();
    ILoginManager* lm = Lm(m, L"GKLogining::Execute");
    if (!lm)
        return;
    if (m->Modules()->GetLoginPlatform() == 1)
        lm->LoginV4GK();
    else
        lm->LoginGK();
}

int GKLoginSuccess::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerGk);
    return cur == &m->m_GKLogining || cur == &m->m_GKReLogin || cur == &m->m_GKKeepAlive;
}
void GKLoginSuccess::Execute()
{
    CUIString prev = Machine()->GetPrevGKStateName();
    // GKReLogin starts the timer and GKKeepAlive does not stop it, so after either of them it may
    // still be running. Straight from GKLogining there is nothing to kill.
    if (PrevIs(prev, "GKRelogin") || PrevIs(prev, "GKKeepAlive"))
        if (ILoginManager* lm = Lm(Machine(), L"GKLoginSuccess::Execute"))
            lm->KillGKReloginTimer();
}

// Asks only for the authentication, not for the current state: event 24 leads here even from
// GKUnLogin.
int GKReLogin::Enter() { return Machine()->Modules()->IsGKRegAuth() ? 1 : 0; }
void GKReLogin::Execute()
{
    ILoginManager* lm = Lm(Machine(), L"GKReLogin::Execute");
    // With reason 1 the state is entered all the same, but no timer is started.
    if (lm && lm->GetLastGkReason() != 1)
        lm->StartGKReloginTimer();
}

int GKKeepAlive::Enter() { return 1; }
void GKKeepAlive::Execute() {}

// ---- Network management -------------------------------------------------

int NMSInit::Enter() { return Machine()->GetCurState(emServerNms) == nullptr; }
void NMSInit::Execute() {}

int NMSUnLogin::Enter() { return 1; }
void NMSUnLogin::Execute()
{
    // There is no exception for NMSInit, so finishing the initialisation unregisters once although
    // nothing was logged in. VrsUnLogin behaves alike.
    if (ILoginManager* lm = Lm(Machine(), L"NMSUnLogin::Execute"))
        lm->UnRegNms();
}

int NMSLogining::Enter() { return Machine()->GetCurState(emServerNms) == &Machine()->m_NMSUnLogin; }
void NMSLogining::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"NMSLogining::Execute"))
        lm->LoginNMS();
}

int NMSLoginSuccess::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerNms);
    return cur == &m->m_NMSLogining || cur == &m->m_NMSReLogin || cur == &m->m_NMSKeepAlive;
}
void NMSLoginSuccess::Execute() {}

int NMSReLogin::Enter() { return 1; }
// Logs in again at once, without a timer. A further failure while NMS is still in this state is no
// change of state, so it starts no second login. VrsReLogin works the same way.
void NMSReLogin::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"NMSReLogin::Execute"))
        lm->LoginNMS();
}

int NMSKeepAlive::Enter() { return 1; }
void NMSKeepAlive::Execute() {}

// ---- Recording server ---------------------------------------------------

int VrsInit::Enter() { return Machine()->GetCurState(emServerVrs) == nullptr; }
void VrsInit::Execute() {}

int VrsUnLogin::Enter() { return 1; }
void VrsUnLogin::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"VrsUnLogin::Execute"))
        lm->UnRegVrs();
}

int VrsLogining::Enter() { return Machine()->GetCurState(emServerVrs) == &Machine()->m_VrsUnLogin; }
void VrsLogining::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"VrsLogining::Execute"))
        lm->LoginVrs();
}

int VrsLoginSuccess::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerVrs);
    return cur == &m->m_VrsLogining || cur == &m->m_VrsReLogin || cur == &m->m_VrsKeepAlive;
}
void VrsLoginSuccess::Execute() {}

int VrsReLogin::Enter() { return 1; }
void VrsReLogin::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"VrsReLogin::Execute"))
        lm->LoginVrs();
}

int VrsKeepAlive::Enter() { return 1; }
void VrsKeepAlive::Execute() {}

// ---- Data conference ----------------------------------------------------

int DcsInit::Enter() { return Machine()->GetCurState(emServerDcs) == nullptr; }
void DcsInit::Execute() {}

int DcsUnLogin::Enter() { return 1; }
void DcsUnLogin::Execute()
{
    LoginStateMachine* m = Machine();
    // From DCSInit there is no login to end, but the module's state is reset in both cases.
    if (!PrevIs(m->GetPrevDcsStateName(), "DCSInit"))
        m->Modules()->LogoutDcsReq();
    m->Modules()->ResetDcsState();
}

int DcsLogining::Enter()
{
    LoginStateMachine* m = Machine();
    return m->GetCurState(emServerAps) == &m->m_ApsLoginSuccess && m->GetCurState(emServerDcs) == &m->m_DcsUnLogin;
}
void DcsLogining::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"DcsLogining::Execute"))
        lm->LoginDcs();
}

int DcsLoginSuccess::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerDcs);
    // Listing DcsLoginSuccess itself does not turn a repeated success into a change: the machine
    // refuses a move to the same state, so a second event 36 returns 0.
    return cur == &m->m_DcsLogining || cur == &m->m_DcsReLogin || cur == &m->m_DcsLoginSuccess ||
           cur == &m->m_DcsKeepAlive;
}
void DcsLoginSuccess::Execute() {}

int DcsReLogin::Enter() { return 1; }
void DcsReLogin::Execute() {}

int DcsKeepAlive::Enter() { return 1; }
void DcsKeepAlive::Execute() {}

// ---- Data-conference service --------------------------------------------

int DcsConfSvrInit::Enter() { return Machine()->GetCurState(emServerDcsConfSvr) == nullptr; }
void DcsConfSvrInit::Execute() {}

int DcsConfSvrUnLogin::Enter() { return 1; }
// This kind has no re-login state: a failure leads back here, and DcsConfSvrLogining accepts a new
// login only from here.
void DcsConfSvrUnLogin::Execute() {}

int DcsConfSvrLogining::Enter()
{
    LoginStateMachine* m = Machine();
    return m->GetCurState(emServerAps) == &m->m_ApsLoginSuccess &&
           m->GetCurState(emServerDcsConfSvr) == &m->m_DcsConfSvrUnLogin;
}
void DcsConfSvrLogining::Execute()
{
    if (ILoginManager* lm = Lm(Machine(), L"DcsConfSvrLogining::Execute"))
        lm->LoginDcsConfSvr();
}

int DcsConfSvrLoginSuccess::Enter()
{
    LoginStateMachine* m = Machine();
    State* cur = m->GetCurState(emServerDcsConfSvr);
    return cur == &m->m_DcsConfSvrLogining || cur == &m->m_DcsConfSvrLoginSuccess ||
           cur == &m->m_DcsConfSvrKeepAlive;
}
void DcsConfSvrLoginSuccess::Execute() {}

int DcsConfSvrKeepAlive::Enter() { return 1; }
void DcsConfSvrKeepAlive::Execute() {}
