/*
 * Carries the contact module through login, loss of the link and logout, and ties SDK events,
 * timers and internal events to their handlers. UpdateIm sends the login request and OnImLoginRsp
 * takes the answer: it stores the session handle that requests need and that Accept compares with
 * the handle in an answer. A failed login, a lost link, a drop by the server and a logout each
 * zero that handle and set m_bLogOut, so late answers are refused. Reset empties the state of one
 * account before the next; the constructor uses it too. State is changed before the UI is
 * notified.
 */
#include "contact/Contact.h"

#include <process.h>
#include <cstring>
#include <ctime>

#include "ZqvMtIm.h"
#include "ZqvMtAddrBook.h"
#include "ZqvMtOrg.h"
#include "contact/ContactBodies.h"
#include "contact/ContactHost.h"
#include "VerAdeContactMsg.h"
#include "loginmgr/LoginMsg.h"
#include "contact/ContactText.h"
#include "contact/IORtContact.h"
#include "system/MtcPaths.h"

namespace
{
// The account source is a plain function without an object argument, so it finds the module
// through this pointer. It does not own the module; the constructor sets it and the destructor
// clears it.
CContact* g_pContact = nullptr;

// Answers false both when no module exists and when the module has no account yet.
bool SelfAccountSource(CUIString* pstrAccount)
{
    return g_pContact && g_pContact->GetSelfAccount(pstrAccount);
}
}

// The initialiser list has to give m_pHost and the thread handles their values before the body
// runs, because Reset, called below, already stops the detail loader and kills timers through the
// host.
CContact::CContact()
    : m_pHost(&CContactHost::Instance()), m_dwConditionQueryCookie(0), m_dwUiLanguage(0), m_nAddContactPending(0),
      m_ullDepartmentFileVersion(0), m_ullDepartmentServerVersion(0), m_dwDepProgress(0), m_dwUserProgress(0),
      m_dwCompanyEmployeeCount(0), m_dwVersionReqRetry(0), m_dwCompanyReqRetry(0), m_dwXmppHandle(0),
      m_dwCurQueryGroupIndex(0), m_dwCurStateQueryIndex(0), m_dwDetailQueryIndex(0), m_bHaveArchAuthority(1),
      m_bDepartmentLoadFin(0), m_bPlatformApiLoginSuc(0), m_bLogOut(1), m_bGuestAccount(0), m_bHasConfRight(0),
      m_bAccountQueryBusy(0), m_bSingleAdd(0), m_bImDisconnected(0), m_bAccountUpdatePending(0), m_bKickedByIm(0),
      m_bArchFileLoadDone(0), m_bDepPrepareFin(0), m_bArchVersionAcked(0), m_bMemberDataReady(0),
      m_bMemberListQueryFin(0), m_bDetailInfoLoaded(0), m_bSelfInfoHaveGot(0), m_bReadyToReceiveArchState(0),
      m_bSatelliteAccount(0), m_bDetailQueryLastBatch(0), m_dwAccountRightB(0), m_dwAccountRightA(0),
      m_bAddrBookInited(0), m_bSelfCreateConfRight(0), m_nClientAccountState(2), m_hRecentLoader(nullptr),
      m_dwUserReqRetry(0), m_bArchFileLoadResult(0), m_hDetailLoader(nullptr)
{
    memset(m_achImAccount, 0, sizeof(m_achImAccount));
    NewContactState(m_tSelfState);
    memset(&m_tSelfAccountInfo, 0, sizeof(m_tSelfAccountInfo));
    memset(&m_tValidateInfo, 0, sizeof(m_tValidateInfo));
    // Reset leaves this record and the next one as they are, so this is where they get their first
    // zeros.
    memset(&m_tAccountUpdateReq, 0, sizeof(m_tAccountUpdateReq));
    memset(&m_tConditionQuery, 0, sizeof(m_tConditionQuery));
    // A virtual call inside a constructor runs CContact's own Reset, even when the object being
    // built is of a derived class.
    Reset();
    ClearArchLoadState();
    RegisterEvents();
    // Set before the source is handed over, so that a call of the source finds the module at once.
    // A second CContact would take the pointer over from the first.
    g_pContact = this;
    TUserAccountSource tSource = {nullptr, &SelfAccountSource};
    SetUserAccountSource(tSource);
}

CContact::~CContact()
{
    // Only the module that the pointer names withdraws the source. If a newer CContact has taken
    // over, destroying the older one must not cut it off.
    if (g_pContact == this)
    {
        TUserAccountSource tNone = {nullptr, nullptr};
        SetUserAccountSource(tNone);
        g_pContact = nullptr;
    }
    // The workers are stopped here, while the members still exist; they are destroyed only after
    // this body ends.
    StopRecentContactLoader();
    StopDetailLoader();
    // The loader may be waiting for the writer's file: the writer ends first.
    CancelArchFileSave();
    StopArchFileLoader();
    StopArchFileWriter();
    // Comes after the stops above, because a loader that has not ended may still be reading into
    // this shared object.
    IORtContact::Destroy();
}

void CContact::SetHost(IContactHost* pHost)
{
    // Null brings back the default host. The module keeps the bare pointer and does not delete it,
    // so a host set here has to outlive the module, whose destructor may still use it.
    m_pHost = pHost ? pHost : &CContactHost::Instance();
}

// An empty account field means that no account is known. On false the caller's string is left
// untouched.
bool CContact::GetSelfAccount(CUIString* pstrAccount) const
{
    std::string account = FieldText(m_tSelfAccountInfo.achAccount);
    if (!pstrAccount || account.empty())
        return false;
    *pstrAccount = Utf8ToUi(account);
    return true;
}

// Fills the table that leads an event id to its handler; an answer whose id is not registered does
// not reach this class through it. Called once, from the constructor; Reset does not undo it, so
// the handlers stay in place across accounts.
void CContact::RegisterEvents()
{
    Register(EV_ZQVMT_VALIDATE_CLIENT_ACCOUNT_NTF, &CContact::OnValidateClientAccountNtf);
    Register(EV_ZQVMT_IM_LINK_LOST_IND, &CContact::OnImDisconnectInd);
    Register(EV_ZQVMT_IM_USER_DROPPED_NTF, &CContact::OnUserDisConnectByImNotify);
    Register(EV_ZQVMT_IM_LOGIN_RSP, &CContact::OnImLoginRsp);
    Register(EV_ZQVMT_IM_MEMBER_DATA_READY, &CContact::OnMemberDataReady);
    Register(EV_ZQVMT_IM_GROUPLIST_ACK, &CContact::OnQueryGroupListByGroupSnAckInd);
    Register(EV_ZQVMT_IM_GROUPLIST_NACK, &CContact::OnQueryGroupListByGroupSnNackInd);
    Register(EV_ZQVMT_IM_GROUPLIST_FIN, &CContact::OnQueryGroupListByGroupSnFinInd);
    Register(EV_ZQVMT_IM_ADD_GROUP_ACK, &CContact::OnAddGroupInfoAckInd);
    Register(EV_ZQVMT_IM_ADD_GROUP_NACK, &CContact::OnAddGroupInfoNackInd);
    Register(EV_ZQVMT_IM_DEL_GROUP_ACK, &CContact::OnDelGroupInfoAckInd);
    Register(EV_ZQVMT_IM_DEL_GROUP_NACK, &CContact::OnDelGroupInfoNackInd);
    Register(EV_ZQVMT_IM_MODIFY_GROUP_ACK, &CContact::OnModifyGroupInfoAckInd);
    Register(EV_ZQVMT_IM_MODIFY_GROUP_NACK, &CContact::OnModifyGroupInfoNackInd);
    Register(EV_ZQVMT_IM_MEMBERS_IND, &CContact::OnQueryMemberInfoByGroupSnInd);
    Register(EV_ZQVMT_IM_MEMBERS_NACK, &CContact::OnQueryMemberInfoByGroupSnNackInd);
    Register(EV_ZQVMT_IM_MEMBERS_FIN, &CContact::OnQueryMemberInfoByGroupSnFinishInd);
    Register(EV_ZQVMT_IM_ADD_MEMBER_ACK, &CContact::OnAddMemberInfoAckInd);
    Register(EV_ZQVMT_IM_ADD_MEMBER_NACK, &CContact::OnAddMemberInfoNackInd);
    // For copying and, further down, moving a member only the refusal is registered; there is no
    // handler for a success answer of either.
    Register(EV_ZQVMT_IM_COPY_MEMBER_NACK, &CContact::OnCopyMemberNackInd);
    Register(EV_ZQVMT_IM_DEL_MEMBER_ACK, &CContact::OnDelMemberInfoAckInd);
    Register(EV_ZQVMT_IM_DEL_MEMBER_NACK, &CContact::OnDelMemberInfoNackInd);
    Register(EV_ZQVMT_IM_MODIFY_MEMBER_ACK, &CContact::OnModifyMemberInfoAckInd);
    Register(EV_ZQVMT_IM_MODIFY_MEMBER_NACK, &CContact::OnModifyMemberInfoNackInd);
    Register(EV_ZQVMT_IM_MOVE_MEMBER_NACK, &CContact::OnMoveMemberInfoNackInd);
    Register(EV_ZQVMT_IM_PRESENCE_NTF, &CContact::OnMemberOnlineStateChgInd);
    Register(EV_ZQVMT_IM_PRESENCE_BATCH_NTF, &CContact::OnMemberOnlineStateChgBatchNtf);
    Register(EV_ZQVMT_IM_SELF_STATE_ACK, &CContact::OnModifySelfStateAckInd);
    Register(EV_ZQVMT_IM_TEMP_SUBSCRIBE_ACK, &CContact::OnAddTempSubscribeAckInd);
    Register(EV_ZQVMT_IM_USERS_STATE_ACK, &CContact::OnGetUsersStateAck);
    // Timers and internal events go through the same table as the SDK's answers, so their ids must
    // differ from the SDK's ids as well as from each other.
    Register(CONTACT_TIMER_DETAIL_QUERY, &CContact::OnQueryMemberDetailTimer);
    Register(CONTACT_TIMER_STATE_QUERY, &CContact::OnQueryMemberStateTimer);
    Register(CONTACT_EVENT_DETAIL_LOADED, &CContact::SetDetailInfoLoadFin);
    Register(CONTACT_EVENT_RECENT_LOADED, &CContact::OnRecentContactLoaded);
    Register(EV_ZQVMT_PLATFORM_API_LOGIN_RSP, &CContact::OnLoginPlatformAPIRsp);
    Register(EV_ZQVMT_PLATFORM_API_DISCONNECT, &CContact::OnPlatformApiDisconnect);
    Register(EV_ZQVMT_PLATFORM_API_EXPIRED, &CContact::OnPlatformApiExpired);
    Register(EV_ZQVMT_PLATFORM_API_HEARTBEAT_LOST, &CContact::OnPlatformApiHeartBeatLost);
    Register(EV_ZQVMT_DEPARTMENT_VERSION_ACK, &CContact::OnDepartmentVersionAck);
    Register(EV_ZQVMT_COMPANY_EMPLOYEE_COUNT_ACK, &CContact::OnGetCompanyEmployeeCountAck);
    Register(EV_ZQVMT_DEPARTMENT_COMPANY_ACK, &CContact::OnGetDepartmentCompanyAck);
    Register(EV_ZQVMT_DEPARTMENT_COMPANY_FIN, &CContact::OnGetDepartmentCompanyFinish);
    Register(EV_ZQVMT_DEPARTMENT_USER_ACK, &CContact::OnGetDepartmentUserAck);
    Register(EV_ZQVMT_DEPARTMENT_USER_FIN, &CContact::OnGetDepartmentUserFinish);
    Register(EV_ZQVMT_DEPARTMENT_ALL_USER_ACK, &CContact::OnGetDepartmentAllUserAck);
    Register(EV_ZQVMT_DEPARTMENT_ALL_USER_FIN, &CContact::OnGetDepartmentAllUserFinish);
    Register(CONTACT_TIMER_DEP_VERSION, &CContact::ReqDepartmentVersionOnTimer);
    Register(CONTACT_TIMER_DEP_COMPANY, &CContact::GetDepartmentCompanyOnTimer);
    Register(CONTACT_TIMER_DEP_USERS, &CContact::GetDepartmentUserOnTimer);
    Register(CONTACT_EVENT_ARCH_LOADED, &CContact::SetDepartmentLoadFin);
    Register(CONTACT_TIMER_EMPLOYEE_UPDATE, &CContact::OnEmployeeUpdateTimer);
    Register(EV_ZQVMT_ACCOUNT_INFO_ACK, &CContact::OnGetAccountInfoAck);
    Register(EV_ZQVMT_UPDATE_ACCOUNT_INFO_ACK, &CContact::OnUpdateAccountInfoAck);
    Register(EV_ZQVMT_LIST_BY_STR_RSP, &CContact::OnGetListByStrQueryRsp);
    Register(EV_ZQVMT_CONDITION_QUERY_RSP, &CContact::OnGetConditionQueryRsp);
    Register(EV_ZQVMT_QUERY_USER_INFO_ACK, &CContact::OnQueryUserInfoAck);
    Register(EV_ZQVMT_ADDRBOOK_INIT_RSP, &CContact::OnAddrBookInitRsp);
    Register(EV_ZQVMT_ADDRBOOK_ADD_ROSTER_RSP, &CContact::OnAddrBookAddRosterRsp);
    Register(EV_ZQVMT_ADDRBOOK_LOAD_RSP, &CContact::OnAddrBookLoadLocalRosterInfoRsp);
    Register(EV_ZQVMT_ADDRBOOK_GROUP_INFO_RSP, &CContact::OnAddrBookGetGroupInfoByGroupSnRsp);
    Register(EV_ZQVMT_ADDRBOOK_GROUP_INFO_FIN, &CContact::OnAddrBookGetGroupInfoFin);
    Register(EV_ZQVMT_ADDRBOOK_ROSTER_RSP, &CContact::OnAddrBookGetRosterInfoByGroupSnRsp);
    Register(EV_ZQVMT_ADDRBOOK_ROSTER_FIN, &CContact::OnAddrBookGetRosterInfoFin);
    Register(EV_ZQVMT_IM_FRIEND_CONF_ACK, &CContact::OnQueryFriendConferenceInfoAck);
}

// Notifications leave through m_pHost, so a host given to SetHost receives them instead of the
// running middleware.
void CContact::Notify(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    m_pHost->SendUiMsg(wId, wParam, lParam);
}

// Zero stands for no session. OnImLoginRsp sets the handle; a failed login, a lost link, a drop,
// UnRegIm and Reset zero it.
bool CContact::HasSession(const wchar_t* pszName)
{
    if (m_dwXmppHandle)
        return true;
    ContactLogF(L"[error][CContact::%ls]非法的XMPP句柄。", pszName);
    return false;
}

// Both tests are needed. After a logout the stored handle is 0, so an answer that carries 0 would
// pass the comparison alone; after a new login m_bLogOut is 0 again, and only the comparison stops
// an answer from the previous session.
bool CContact::Accept(const wchar_t* pszName, uint32_t dwHandle)
{
    if (m_bLogOut)
    {
        ContactLogF(L"[error][CContact::%ls]已经注销登录，不再处理这条消息.", pszName);
        return false;
    }
    if (dwHandle != m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::%ls]用户句柄错误，直接返回.", pszName);
        return false;
    }
    return true;
}

// The length comes from GetBodyLen1, which belongs to the event being handled, so this may be
// called only from inside a handler and with its own p1. On false dwHandle is not written.
bool CContact::ReadHandle(const wchar_t* pszName, const void* p1, uint32_t& dwHandle)
{
    TZqvImHandle t;
    if (!ReadRecord(p1, GetBodyLen1(), t))
    {
        ContactLogF(L"[error][CContact::%ls]消息体长度不足，丢弃.", pszName);
        return false;
    }
    dwHandle = t.dwHandle;
    return true;
}

// Same conditions as ReadHandle, for bodies that put the error before the handle. Neither output
// is written on false.
bool CContact::ReadErrHandle(const wchar_t* pszName, const void* p1, uint32_t& dwErr, uint32_t& dwHandle)
{
    TZqvImErrHandle t;
    if (!ReadRecord(p1, GetBodyLen1(), t))
    {
        ContactLogF(L"[error][CContact::%ls]消息体长度不足，丢弃.", pszName);
        return false;
    }
    dwErr = t.dwError;
    dwHandle = t.dwHandle;
    return true;
}

// A list that is cut still returns true, so callers must loop up to dwCount and not up to the
// number in the body. With 50 declared, a body that holds them and a dwLimit of 20, dwCount is 20
// and the log names both numbers.
bool CContact::ReadCounted(const wchar_t* pszName, const void* pBody, uint32_t dwLen, size_t nRecordSize,
                           uint32_t dwLimit, uint32_t& dwCount)
{
    uint32_t dwDeclared = 0;
    if (!ReadCount(pBody, dwLen, nRecordSize, dwLimit, dwCount, dwDeclared))
    {
        ContactLogF(L"[error][CContact::%ls]消息体长度不足，丢弃.", pszName);
        return false;
    }
    if (dwCount != dwDeclared)
        ContactLogF(L"[error][CContact::%ls]个数%u超出消息体或上限，只取%u个.", pszName, dwDeclared, dwCount);
    return true;
}

// The entries are reset in place and stay in the map, so GetContactStateCount gives the same
// number after a lost link. Only Reset empties the map.
void CContact::ClearPresence()
{
    ReinitContactState(m_tSelfState);
    for (auto& entry : m_mapContactState)
        ReinitContactState(entry.second);
}

// ---- login, link and logout ----

int CContact::UpdateIm(const TZqvImUserLoginParam* ptParam)
{
    if (!ptParam)
        return 0;
    std::string account = FieldText(ptParam->achAccount);
    ContactLogF(L"[CContact::UpdateIm]发起登录XMPP请求，登录账号：%ls.", Wide(account).c_str());
    // Both copies are made before the request goes out, so they are in place when the answer
    // comes. ClearPresence keeps the jid, so it also survives a failed login.
    PutField(m_achImAccount, account);
    PutField(m_tSelfState.achJid, account);
    return static_cast<int>(ZqvMt_IMUserLoginReq(ptParam, ZQVMT_SESSION));
}

void CContact::OnImLoginRsp(void* p1, void*)
{
    uint32_t dwResult = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnImLoginRsp", p1, dwResult, dwHandle))
        return;
    // This result leaves the session, the presence and the timers alone. It is tested ahead of the
    // failure branch, which would zero the handle.
    if (dwResult == ZQVMT_IM_LOGIN_IGNORED)
        return;
    if (dwResult != 0)
    {
        // Without a session the refresh has nobody to ask, so its timer ends before the handle is
        // dropped.
        m_pHost->KillTimer(CONTACT_TIMER_STATE_QUERY);
        ClearPresence();
        m_bLogOut = 1;
        m_dwXmppHandle = 0;
        Notify(MTC_UI_LOGIN_IM_NACK, dwResult, 0);
        return;
    }
    // The handle has to be stored before the steps below: SendReadyCmd refuses to send while it is
    // 0.
    m_dwXmppHandle = dwHandle;
    ContactLogF(L"[CContact::OnImLoginRsp]XMPP登录成功,XMPP句柄：0x%08X.", dwHandle);
    m_pHost->SetChatXmppHandle(dwHandle);
    // The own presence is set to online here at once, in the summary state and in the first
    // terminal's entry.
    m_tSelfState.dwState = CONTACT_STATE_ONLINE;
    m_tSelfState.atTerminal[0].dwState = CONTACT_STATE_ONLINE;
    m_bKickedByIm = 0;
    m_bLogOut = 0;
    // A link that is back unfreezes the organisation download.
    m_bImDisconnected = 0;
    // Sent after the flags are set, so that a receiver which asks the module back finds it logged
    // in.
    Notify(MTC_UI_LOGIN_IM_ACK, 0, 0);
    time_t now = time(nullptr);
    char sz[32] = "";
    // localtime can return null, and the login time is then an empty string. Otherwise the text
    // has 19 characters, with colons in the date part too, and fits the buffer of 32.
    if (const tm* ptm = localtime(&now))
        strftime(sz, sizeof(sz), "%Y:%m:%d %H:%M:%S", ptm);
    m_strImLoginTime = sz;

    // On the first login the member list has not been loaded yet, so there is nothing to refresh
    // and the handler ends here.
    if (!m_bMemberListQueryFin)
        return;
    // A reconnection within the same login: refresh what the link lost.
    if (m_bSelfInfoHaveGot)
    {
        ContactLogF(L"[CContact::OnImLoginRsp] 开始调用GetArchState获取组织架构状态.");
        GetArchState(FieldText(m_tSelfAccountInfo.achUserDomainKaid).c_str());
    }
    else
    {
        ContactLogF(L"[CContact::OnImLoginRsp] m_bSelfInfoHaveGot为FALSE，没有调用GetArchState获取组织架构状态.");
        // The query needs the domain from the own account record. While that record is not there,
        // the flag notes that the state is still wanted.
        m_bReadyToReceiveArchState = 1;
    }
    SendReadyCmd();
    // ClearPresence set the cached states to offline when the link went, so the refresh starts
    // again at the first contact and not where the last one stopped.
    m_dwCurStateQueryIndex = 0;
    QueryMemberState();
    for (const tagTImMemberInfo_Api& rec : m_vecRecentMemberList)
        AddTempSubscribeCmd(FieldText(rec.achJid).c_str());
}

// A return of 0 with the log line above it means that nothing was sent. ZqvMt_IMSetReadyReq gets
// the current handle, so this is useful only after OnImLoginRsp has stored one.
int CContact::SendReadyCmd()
{
    if (!m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::SendReadyCmd]非法的Xmpp句柄.");
        return 0;
    }
    ContactLogF(L"[CContact::SendReadyCmd]通知终端，可以讨论组相关通知消息了.");
    return static_cast<int>(ZqvMt_IMSetReadyReq(m_dwXmppHandle, ZQVMT_SESSION));
}

// Reads no body and compares no handle: a lost link ends whatever session is current.
// m_bImDisconnected stays set until OnImLoginRsp sees a successful login, or until
// SetImDisconnected changes it.
void CContact::OnImDisconnectInd(void*, void*)
{
    m_pHost->KillTimer(CONTACT_TIMER_STATE_QUERY);
    m_bLogOut = 1;
    m_bImDisconnected = 1;
    m_dwXmppHandle = 0;
    ClearPresence();
    ContactLogF(L"[error][CContact::OnImDisconnectInd]中途与XMPP断链，向界面发送MTC_UI_IM_DISCONNECT_IND消息.");
    Notify(MTC_UI_IM_DISCONNECT_IND, 0, 0);
}

void CContact::OnUserDisConnectByImNotify(void*, void*)
{
    m_bLogOut = 1;
    // Tells a drop by the server from a plain loss of the link. IsKickedByIm reports it until the
    // next successful login or Reset.
    m_bKickedByIm = 1;
    m_bImDisconnected = 1;
    m_dwXmppHandle = 0;
    Notify(MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY, 0, 0);
    ContactLogF(L"[error][CContact::OnUserDisConnectByImNotify]联系人被Im主动断开连接，比如说重复登录等，"
                L"向界面发送MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY消息.");
}

// The state is dropped before the command is sent, so Accept refuses answers still under way.
// m_bImDisconnected is not set, which keeps a wanted logout apart from a lost link.
int CContact::UnRegIm()
{
    ContactLogF(L"[CContact::UnRegIm] 注销登录，m_bLogOut = TRUE。");
    m_bLogOut = 1;
    m_dwXmppHandle = 0;
    return static_cast<int>(ZqvMt_IMLogOutCmd(0, ZQVMT_SESSION));
}

int CContact::KeepAliveAps()
{
    ContactLogF(L"[CMtcPivra::KeepAliveAps] unreg aps.\n");
    return 0;
}

// Clears what belongs to one account. The body does not assign m_bImDisconnected,
// m_bPlatformApiLoginSuc, m_nClientAccountState or m_strImLoginTime, so a new member needs a
// decision whether it belongs in this list.
void CContact::Reset()
{
    ContactLogF(L"[CContact::Reset]执行到Reset函数");
    // First, because the loader works for the account that is going: its result must not arrive
    // after the maps below have been emptied.
    StopDetailLoader();
    m_bLogOut = 1;
    m_bKickedByIm = 0;
    m_dwXmppHandle = 0;
    memset(m_achImAccount, 0, sizeof(m_achImAccount));
    NewContactState(m_tSelfState);
    memset(&m_tSelfAccountInfo, 0, sizeof(m_tSelfAccountInfo));
    memset(&m_tValidateInfo, 0, sizeof(m_tValidateInfo));
    m_bSelfInfoHaveGot = 0;
    m_bReadyToReceiveArchState = 0;
    // Starts at 1, as in the constructor, while the flags around it go to 0.
    m_bHaveArchAuthority = 1;
    m_bMemberDataReady = m_bMemberListQueryFin = m_bDetailInfoLoaded = 0;
    m_bSatelliteAccount = m_bGuestAccount = m_bHasConfRight = m_bSelfCreateConfRight = 0;
    // The positions of the running queries go back to 0 together with the lists emptied below; an
    // old position could lie past the end of the next account's shorter list.
    m_dwDetailQueryIndex = 0;
    m_bDetailQueryLastBatch = 0;
    m_dwCurStateQueryIndex = 0;
    m_bAccountUpdatePending = 0;
    m_dwConditionQueryCookie = 0;
    m_bSingleAdd = 0;
    m_dwAccountRightA = m_dwAccountRightB = 0;
    m_bAccountQueryBusy = 0;
    m_nAddContactPending = 0;
    m_dwDepProgress = m_dwUserProgress = m_dwCompanyEmployeeCount = 0;
    m_dwUiLanguage = 0;
    m_bAddrBookInited = 0;
    // GetGroupList and GetMemberList hand out pointers to these members. Such a pointer stays
    // valid and now shows an empty list, but a pointer or reference to a single record in it does
    // not survive the clear.
    m_tGroupInfoList.clear();
    m_vecMemberList.clear();
    m_vecRecentMemberList.clear();
    m_vecAccountAnswerList.clear();
    m_vecPendingAccountKeys.clear();
    m_mapContactState.clear();
    m_mapUserDetailInfo.clear();
    m_vecDetailQueryList.clear();
    m_vecEmployeeUpdates.clear();
    // The updates waiting for this timer were cleared just above, so it has nothing left to apply.
    m_pHost->KillTimer(CONTACT_TIMER_EMPLOYEE_UPDATE);
    // The next account learns its own domain afresh.
    m_pHost->SetUserDomain(std::string());
    // A loader still reading commits nothing after this and sends no completion.
    IORtContact::Get(true)->Reset();
    // Stops the periodic queries of the old account, which would otherwise go on firing into the
    // emptied state.
    m_pHost->KillTimer(CONTACT_TIMER_STATE_QUERY);
    m_pHost->KillTimer(CONTACT_TIMER_DETAIL_QUERY);
}

// Returns 0 only for a null buffer or a size of 0. Before the first successful login it returns 1
// with an empty text, and after a logout the last login's time is still given.
int CContact::GetImLoginTime(char* pszBuf, uint32_t dwSize)
{
    if (!pszBuf || dwSize == 0)
        return 0;
    PutField(pszBuf, dwSize, m_strImLoginTime);
    return 1;
}

// The password the login dialog hands over is never needed here: nothing
// of it is kept, so nothing of it can be given away.
CUIString CContact::GetLoginPassword()
{
    return CUIString();
}

void CContact::SetLoginPassword(const CUIString&)
{
}

// ---- timers ----

void CContact::OnQueryMemberStateTimer(void*, void*)
{
    // The same step that OnImLoginRsp calls directly after a reconnection.
    QueryMemberState();
}
