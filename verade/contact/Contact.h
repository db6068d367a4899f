// CContact: the contact module. It holds the user's XMPP session handle, the
// roster and contact groups, the presence cache and the own presence, a copy
// of the recent contacts and the own account record; every request goes to
// the SDK's IM module, every answer comes back as an SDK event through the
// event table, every outcome leaves as a UI notification through the host.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IMtcContact.h"
#include "ValidateAccountInfo.h"
#include "contact/IContactHost.h"

// The validation was served by the backup system; the account is valid.
#define ZQVMT_VALIDATE_ERR_BACKUP 23003

// Module timers and internal events.
#define CONTACT_TIMER_DETAIL_QUERY   12263
#define CONTACT_TIMER_STATE_QUERY    12264
#define CONTACT_EVENT_DETAIL_LOADED  12255
#define CONTACT_EVENT_RECENT_LOADED  12256
#define CONTACT_EVENT_ARCH_LOADED    12254
#define CONTACT_TIMER_DEP_VERSION    12266
#define CONTACT_TIMER_DEP_COMPANY    12267
#define CONTACT_TIMER_DEP_USERS      12275  // 12268 is the chat module's room timer on the same window
#define CONTACT_TIMER_EMPLOYEE_UPDATE 12269

// Organisation retries: the short period for the first three failures, then
// the long one; a users request gives up after the cap.
#define CONTACT_ORG_RETRY_SHORT_MS   5000
#define CONTACT_ORG_RETRY_LONG_MS    10000
#define CONTACT_ORG_USERS_RETRY_MS   2000
#define CONTACT_ORG_USERS_RETRY_MAX  5

// A presence batch of the roster refresh, and the time between batches.
#define CONTACT_STATE_BATCH     20
#define CONTACT_STATE_PERIOD_MS 2000

// The detail query asks for five users every two seconds.
#define CONTACT_DETAIL_PERIOD_MS 2000

struct TDetailLoad;

class CContact : public IMtcContact
{
public:
    CContact();
    ~CContact() override;

    // The middleware around the module; the running middleware's by default.
    void SetHost(IContactHost* pHost);

    // The HD right of the logged-in account; 0 while no account is known.
    int IsSelfEnableHD() const { return m_tSelfAccountInfo.bEnableHD ? 1 : 0; }
    uint32_t GetXmppHandle() const { return m_dwXmppHandle; }
    // The account field of the own account record (names the per-user folder).
    bool GetSelfAccount(CUIString* pstrAccount) const;

    // ---- IMtcContact ----
    void Reset() override;
    int SendReadyCmd() override;
    int SetDetailInfoList(const std::vector<TAccountInfo>& vecInfo) override;
    int UpdateIm(const TZqvImUserLoginParam* ptParam) override;
    int UnRegIm() override;
    int KeepAliveAps() override;
    int IsKickedByIm() override { return m_bKickedByIm; }
    int IsGuestAccount() override { return m_bGuestAccount; }
    int HasConfRight() override { return m_bHasConfRight; }
    int GetContactGroupCount() override { return static_cast<int>(m_tGroupInfoList.size()); }
    TContactGroupList* GetGroupList() override { return &m_tGroupInfoList; }
    int GetContactMemberCount() override { return static_cast<int>(m_vecMemberList.size()); }
    TContactMemberList* GetMemberList() override { return &m_vecMemberList; }
    int IsPlatformApiLoginSuc() override { return m_bPlatformApiLoginSuc; }
    int AddGroup(const char* pszName, const char* pszParentSn, uint16_t wValue) override;
    int ModifyGroup(const char* pszGroupSn, const char* pszName) override;
    int DelGroup(const char* pszGroupSn, uint32_t dwMoveFlag) override;
    int AddContact(const tagTImMemberInfo_Api* ptContact) override;
    int AddContact(const std::vector<TBatchAddContactItem>& vecItems, const char* pszGroupSn) override;
    int MoveBatchContact(const std::vector<CUIString>& vecSn, const char* pszGroupSn) override;
    int DelBatchContact(const std::vector<CUIString>& vecSn) override;
    int CopyContact(const tagTImMemberInfo_Api* ptContact) override;
    int MoveContact(const char* pszSn, const char* pszFromGroupSn, const char* pszToGroupSn) override;
    int DelContact(const char* pszSn) override;
    int ModifyContact(const char* pszSn, const char* pszRemarkName) override;
    int ModifySelfState(int nState) override;
    int ModifyGKState(int nState) override;
    int AddTempSubscribeCmd(const char* pszJid) override;
    int GetArchState(const char* pszUserDomainKaid) override;
    TAccountInfo* GetSelfDetailInfo() override { return &m_tSelfAccountInfo; }
    CUIString GetSelfShowName() override;
    TContactState* GetSelfState() override { return &m_tSelfState; }
    TContactGroupList* GetContactGroup() override { return &m_tGroupInfoList; }
    TContactMemberList* GetContactMemberInfo() override { return &m_vecMemberList; }
    TContactMemberList* GetTempContactList() override { return &m_vecRecentMemberList; }
    int GetGroupBySn(const char* pszGroupSn, TContactGroupInfo* ptGroup) override;
    int GetMembersByGroupSn(const char* pszGroupSn, TContactMemberList& vecOut) override;
    int GetContactState(const char* pszJid, TContactState* ptState, uint8_t byAsk) override;
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) override;
    int FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api* ptContact) override;
    void ClearRecentContact() override;
    void AddRecentContact(const CUIString& strId) override;
    void DelRecentContact(const CUIString& strId) override;
    CUIString GetAccountFromJid(const CUIString& strJid) override;
    CUIString GetUserShowName(const tagTMTWbParse_Zorvik_User_Api* ptUser) override;
    CUIString GetApiUserShowName(const TAccountInfo* ptAccount) override;
    CUIString GetContactShowName(const tagTImMemberInfo_Api* ptContact) override;
    CUIString GetShowNameById(const CUIString& strId) override;
    void MakeContactFromUser(const tagTMTWbParse_Zorvik_User_Api* ptUser, tagTImMemberInfo_Api* ptContact,
                             int bFlag) override;
    int IsMyContact(const char* pszKey) override;
    int IsContactInGroup(const char* pszKey, const char* pszGroupSn) override;
    int IsGroupExist(const char* pszParentSn, const char* pszName) override;
    void ResetArchLoadState() override;
    int GetAccountInfo(const char* pszKey) override;
    int UpdateAccountInfo(const TAccountUpdateReq* ptReq) override;
    void SetDepartmentFileVersion(uint64_t qwVersion) override { m_ullDepartmentFileVersion = qwVersion; }
    int IsDepPrepareFin() override { return m_bDepPrepareFin; }
    uint64_t GetDepartmentFileVersion() override { return m_ullDepartmentFileVersion; }
    uint64_t GetDepartmentServerVersion() override { return m_ullDepartmentServerVersion; }
    int RefreshArchitecture() override;
    _DEPARTMENT* GetRootDepartment() override;
    IMDataProc* GetDataProc() override;
    _DEPARTMENT* GetDepartmentById(uint32_t dwId) override;
    int SendListByStrQueryCmd(const void* ptQuery) override;
    int SendAccountInfoQueryCmd(const void* ptQuery, uint32_t dwValue) override;
    CUIString GetUserShowId(const tagTMTWbParse_Zorvik_User_Api* ptUser) override;
    CUIString GetEmployeeShowName(const CUIString& strKey) override;
    int GetEmployeeInfo(const char* pszKey, tagTMTWbParse_Zorvik_User_Api* ptUser) override;
    int GetImLoginTime(char* pszBuf, uint32_t dwSize) override;
    int QueryFriendConferenceInfoCmd(uint32_t dwValue) override;
    int GetCompanyEmployeeCount() override;
    int GetContactStateCount() override { return static_cast<int>(m_mapContactState.size()); }
    TContactStateMap& GetContactStateInfo(TContactStateMap& mapOut) override;
    int GetCachedUserInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) override;
    int SetAddContactPending(int nCount) override { return m_nAddContactPending = nCount; }
    int GetAddContactPending() override { return m_nAddContactPending; }
    int LoadArchFromFileThread() override;
    int HaveArchAuthority() override { return m_bHaveArchAuthority; }
    int IsDepartmentLoadFin() override { return m_bDepartmentLoadFin; }
    int SetImDisconnected(int bValue) override { return m_bImDisconnected = bValue; }
    uint32_t GetAccountRightA() override { return m_dwAccountRightA; }
    uint32_t GetAccountRightB() override { return m_dwAccountRightB; }
    int HasSelfCreateConfRight() override { return m_bSelfCreateConfRight; }
    int GetClientAccountState() override { return m_nClientAccountState; }
    int AddrInitAddrBookCmd(const char* pszPath) override;
    int AddrClearAddrBookCmd() override;
    int AddrBookAddRosterReq(const void* ptPerson) override;
    int AddrBookLoadLocalRosterInfoReq(const char* pszPath) override;
    int AddrBookGetGroupInfoByGroupSnReq(uint32_t dwGroupSn, uint32_t dwCount) override;
    int AddrBookGetRosterInfoByGroupSnReq(uint32_t dwGroupSn, uint32_t dwCount) override;
    CUIString GetLoginPassword() override;
    void SetLoginPassword(const CUIString& strPassword) override;

    // What the last validation of the client account reported.
    const TValidateAccountInfo& GetValidateInfo() const { return m_tValidateInfo; }

    // Internal: one batch step of the detail query (also timer 12263).
    int QueryMemberDetailInfo();
    void StartDetailQuery();
    // Waits for a worker of the module while serving the messages it sends
    // to this thread, so that its synchronous completion cannot deadlock.
    static void WaitServingSends(HANDLE& hThread);

    // Internal: the roster presence refresh (also timer 12264).
    void QueryMemberState();
    // Internal: the organisation requests (refused while the platform API is out).
    int ReqDepartmentVersion();
    int GetDepartmentCompany();
    int GetDepartmentUser(uint32_t dwDepartmentId);
    // The organisation cache file: read into the store on the loader thread
    // (1 when loaded), written after a download.
    int ReadArchitectureFile(volatile long* plCancel);
    void SaveArchitecture();
    // Waits up to dwTimeoutMs for the save started last to end, written or
    // replaced; true once none is running. The UI thread's only, and never
    // while it holds a record lock: the writer takes it for each record.
    static bool WaitArchFileWriter(DWORD dwTimeoutMs);
    // The file loader's outcome, set before it hands over its completion event.
    void SetArchFileLoadResult(int bLoaded) { m_bArchFileLoadResult = bLoaded; }

private:
    CContact(const CContact&) = delete;
    CContact& operator=(const CContact&) = delete;

    void RegisterEvents();
    void ClearArchLoadState();
    void ClearPresence();       // every state offline, jids kept
    void Notify(unsigned short wId, WPARAM wParam = 0, LPARAM lParam = 0);
    // Logs and refuses a request while there is no session.
    bool HasSession(const wchar_t* pszName);
    // The common gate of answer handlers: logged out or another handle.
    bool Accept(const wchar_t* pszName, uint32_t dwHandle);
    // First body of an answer: handle alone, or error then handle. False
    // (logged) when the body is shorter.
    bool ReadHandle(const wchar_t* pszName, const void* p1, uint32_t& dwHandle);
    bool ReadErrHandle(const wchar_t* pszName, const void* p1, uint32_t& dwErr, uint32_t& dwHandle);
    // A counted body: false (logged) when it cannot hold its count; dwCount
    // is the count clamped to the body and to dwLimit (logged when cut).
    bool ReadCounted(const wchar_t* pszName, const void* pBody, uint32_t dwLen, size_t nRecordSize, uint32_t dwLimit,
                     uint32_t& dwCount);
    void ReqGroupsByGroupSn(const char* pszParentSn);
    void ReqContactInfoListByGroupSn(const char* pszGroupSn);
    void StartRosterLoad();
    void FinishGroupMembers(const char* pszGroupSn, bool bFailed);
    void SendStateQuery(const std::vector<std::string>& vecJids);
    void ApplyPresence(const TZqvImPresenceNtf& tNtf);
    void StartRecentContactLoader();
    void StopRecentContactLoader();
    static unsigned __stdcall LoadRecentContactAndInfoThread(void* pParam);

    // Event handlers.
    void OnValidateClientAccountNtf(void* p1, void* p2);
    void OnImDisconnectInd(void* p1, void* p2);
    void OnUserDisConnectByImNotify(void* p1, void* p2);
    void OnImLoginRsp(void* p1, void* p2);
    void OnMemberDataReady(void* p1, void* p2);
    void OnQueryGroupListByGroupSnAckInd(void* p1, void* p2);
    void OnQueryGroupListByGroupSnNackInd(void* p1, void* p2);
    void OnQueryGroupListByGroupSnFinInd(void* p1, void* p2);
    void OnAddGroupInfoAckInd(void* p1, void* p2);
    void OnAddGroupInfoNackInd(void* p1, void* p2);
    void OnDelGroupInfoAckInd(void* p1, void* p2);
    void OnDelGroupInfoNackInd(void* p1, void* p2);
    void OnModifyGroupInfoAckInd(void* p1, void* p2);
    void OnModifyGroupInfoNackInd(void* p1, void* p2);
    void OnQueryMemberInfoByGroupSnInd(void* p1, void* p2);
    void OnQueryMemberInfoByGroupSnNackInd(void* p1, void* p2);
    void OnQueryMemberInfoByGroupSnFinishInd(void* p1, void* p2);
    void OnAddMemberInfoAckInd(void* p1, void* p2);
    void OnAddMemberInfoNackInd(void* p1, void* p2);
    void OnCopyMemberNackInd(void* p1, void* p2);
    void OnDelMemberInfoAckInd(void* p1, void* p2);
    void OnDelMemberInfoNackInd(void* p1, void* p2);
    void OnModifyMemberInfoAckInd(void* p1, void* p2);
    void OnModifyMemberInfoNackInd(void* p1, void* p2);
    void OnMoveMemberInfoNackInd(void* p1, void* p2);
    void OnMemberOnlineStateChgInd(void* p1, void* p2);
    void OnMemberOnlineStateChgBatchNtf(void* p1, void* p2);
    void OnModifySelfStateAckInd(void* p1, void* p2);
    void OnAddTempSubscribeAckInd(void* p1, void* p2);
    void OnGetUsersStateAck(void* p1, void* p2);
    void OnQueryMemberStateTimer(void* p1, void* p2);
    void OnQueryMemberDetailTimer(void* p1, void* p2);
    void SetDetailInfoLoadFin(void* p1, void* p2);
    void OnRecentContactLoaded(void* p1, void* p2);
    void OnFailureAnswer(const wchar_t* pszName, void* p1, unsigned short wNotify);

    // The local address book and the friends' conferences.
    bool AddrBookReady(const wchar_t* pszName);
    void OnAddrBookInitRsp(void* p1, void* p2);
    void OnAddrBookAddRosterRsp(void* p1, void* p2);
    void OnAddrBookLoadLocalRosterInfoRsp(void* p1, void* p2);
    void OnAddrBookGetGroupInfoByGroupSnRsp(void* p1, void* p2);
    void OnAddrBookGetGroupInfoFin(void* p1, void* p2);
    void OnAddrBookGetRosterInfoByGroupSnRsp(void* p1, void* p2);
    void OnAddrBookGetRosterInfoFin(void* p1, void* p2);
    void OnQueryFriendConferenceInfoAck(void* p1, void* p2);

    // The user detail cache.
    void OnQueryUserInfoAck(void* p1, void* p2);
    void FinishDetailQuery();
    void WriteDetailFile();
    void ReadSelfFromDetailFile();
    void RestoreSelfRecord(const TAccountInfo& tCached);
    void StartDetailLoader();
    void StopDetailLoader();
    void TakeDetailLoad();
    static unsigned __stdcall LoadContactAndInfoThread(void* pParam);

    // The organisation.
    void OnLoginPlatformAPIRsp(void* p1, void* p2);
    void OnDepartmentVersionAck(void* p1, void* p2);
    void OnGetCompanyEmployeeCountAck(void* p1, void* p2);
    void OnGetDepartmentCompanyAck(void* p1, void* p2);
    void OnGetDepartmentCompanyFinish(void* p1, void* p2);
    void OnGetDepartmentUserAck(void* p1, void* p2);
    void OnGetDepartmentUserFinish(void* p1, void* p2);
    void OnGetDepartmentAllUserAck(void* p1, void* p2);
    void OnGetDepartmentAllUserFinish(void* p1, void* p2);
    void OnPlatformApiDisconnect(void* p1, void* p2);
    void OnPlatformApiExpired(void* p1, void* p2);
    void OnPlatformApiHeartBeatLost(void* p1, void* p2);
    void ReqDepartmentVersionOnTimer(void* p1, void* p2);
    void GetDepartmentCompanyOnTimer(void* p1, void* p2);
    void GetDepartmentUserOnTimer(void* p1, void* p2);
    void SetDepartmentLoadFin(void* p1, void* p2);
    void MaybeReqDepartmentVersion();
    void QueryArchState();
    void CompleteArchLoad(bool bAnnounce);
    void StoreDepartmentUsers(void* p2);
    void FailDepartmentUsers();
    void ArchProgress(uint32_t dwCount, uint32_t dwStage);
    // The result of an organisation answer; false (logged, 12307 sent) when it
    // is refused: no platform API, the IM link lost (when asked), result 0.
    bool AcceptOrgAnswer(const wchar_t* pszName, void* p1, bool bCheckIm, bool bZeroRefuses, uint32_t& dwResult);
    void StopArchFileLoader();
    // A running save of the organisation file ends without replacing it.
    static void CancelArchFileSave();
    void StopArchFileWriter();

    static unsigned __stdcall LoadArchFileThread(void* pParam);

    // Accounts.
    void OnGetAccountInfoAck(void* p1, void* p2);
    void OnUpdateAccountInfoAck(void* p1, void* p2);
    void OnGetListByStrQueryRsp(void* p1, void* p2);
    void OnGetConditionQueryRsp(void* p1, void* p2);
    bool PlatformApiReady(const wchar_t* pszName);
    void RequestNextAccountKey();
    bool SpreadAccountAnswer(const TAccountInfo& tInfo);
    void ApplyEmployeeUpdates();
    void OnEmployeeUpdateTimer(void* p1, void* p2);

    IContactHost* m_pHost;

    uint32_t m_dwConditionQueryCookie;
    std::string m_strImLoginTime;
    uint32_t m_dwUiLanguage;
    char m_achImAccount[65];
    int32_t m_nAddContactPending;
    uint64_t m_ullDepartmentFileVersion;
    uint64_t m_ullDepartmentServerVersion;
    uint32_t m_dwDepProgress;
    uint32_t m_dwUserProgress;
    uint32_t m_dwCompanyEmployeeCount;
    uint32_t m_dwVersionReqRetry;
    uint32_t m_dwCompanyReqRetry;
    uint32_t m_dwXmppHandle;
    uint32_t m_dwCurQueryGroupIndex;
    uint32_t m_dwCurStateQueryIndex;
    uint32_t m_dwDetailQueryIndex;
    int m_bHaveArchAuthority;
    int m_bDepartmentLoadFin;
    int m_bPlatformApiLoginSuc;
    int m_bLogOut;
    int m_bGuestAccount;
    int m_bHasConfRight;
    int m_bAccountQueryBusy;
    int m_bSingleAdd;
    int m_bImDisconnected;
    int m_bAccountUpdatePending;
    int m_bKickedByIm;
    int m_bArchFileLoadDone;
    int m_bDepPrepareFin;
    int m_bArchVersionAcked;
    int m_bMemberDataReady;
    int m_bMemberListQueryFin;
    int m_bDetailInfoLoaded;
    int m_bSelfInfoHaveGot;
    int m_bReadyToReceiveArchState;
    int m_bSatelliteAccount;
    int m_bDetailQueryLastBatch;
    uint32_t m_dwAccountRightB;
    uint32_t m_dwAccountRightA;
    int m_bAddrBookInited;
    int m_bSelfCreateConfRight;
    std::map<CUIString, TContactState> m_mapContactState;
    std::map<CUIString, TAccountInfo> m_mapUserDetailInfo;
    std::vector<uint32_t> m_vecAddrBookGroupSn;
    std::vector<uint32_t> m_vecPendingDepartmentIds;
    std::vector<CUIString> m_vecPendingAccountKeys;
    TContactGroupList m_tGroupInfoList;
    TContactMemberList m_vecMemberList;
    TContactMemberList m_vecRecentMemberList;
    TContactMemberList m_vecDetailQueryList;
    TContactMemberList m_vecAccountAnswerList;
    TContactState m_tSelfState;
    TAccountInfo m_tSelfAccountInfo;
    TValidateAccountInfo m_tValidateInfo;
    TAccountUpdateReq m_tAccountUpdateReq;
    TZqvConditionQuery m_tConditionQuery;
    int m_nClientAccountState;

    HANDLE m_hRecentLoader;         // the newest loader thread, or null
    uint32_t m_dwUserReqRetry;
    std::vector<TAccountInfo> m_vecEmployeeUpdates;   // held while a walk of the store runs
    volatile int m_bArchFileLoadResult;
    HANDLE m_hDetailLoader;         // the detail cache's loader, or null
    std::shared_ptr<TDetailLoad> m_pDetailLoad;
};
