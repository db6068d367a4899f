// Module stand-ins of the conference tests: every slot answers "nothing" (zero, empty, null);
// a test derives and answers the few slots its case needs. Generated from the module interfaces.
#pragma once

#include "IMtcChat.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"

// Keeps no state: a setter or request changes nothing that a getter later reports, and no
// notification follows. The picture is that of an idle client. Since each method is marked
// override, a signature changed in IMtcConf stops the build here instead of leaving a slot that is
// silently never called.
class CConfStub : public IMtcConf
{
public:
    void StartStackTimer() override {}
    void SetSelfLabel(TConfMtInfo tMt) override {}
    // For a pointer, {} is null, so the label given to SetSelfLabel is not handed back. Code that
    // reads its own label through this pointer needs a test class that returns the address of a
    // member.
    TConfMtInfo* GetSelfLabel() override { return {}; }
    // The requests return 0 at once and nothing arrives afterwards. A test of what happens on the
    // answer has to fill the list getter and deliver the notification itself.
    uint32_t MGRestGetConferenceListReq() override { return {}; }
    uint32_t MGRestGetVConfListReq() override { return {}; }
    uint32_t ConfGetConfListReq() override { return {}; }
    uint32_t GetBookMeetingListReq() override { return {}; }
    // Null is not the same as an empty list. To show code a list without entries, a test returns
    // the address of an empty vector it owns, and that vector must live as long as the code may
    // hold the pointer.
    std::vector<std::vector<uint8_t>>* GetConveneConfList() override { return {}; }
    std::vector<std::vector<uint8_t>>* GetConfList() override { return {}; }
    std::vector<std::vector<uint8_t>>* GetBookConfList() override { return {}; }
    std::vector<std::vector<uint8_t>>* GetPerTemplateList() override { return {}; }
    // The untyped pointer is not read, so neither its layout nor a null is noticed here. A test
    // that checks the request has to cast it to the type the caller really passed.
    uint32_t GetConfTmp(const void* pReq) override { return {}; }
    uint32_t SavePerTemplate(const void* pTemplate) override { return {}; }
    uint32_t CreatePerTemplate(const void* pTemplate) override { return {}; }
    // Takes a numeric id, while NewDeletePerTemplate takes a string. They are separate slots:
    // overriding one leaves the other at 0, so a test must pick the one its code calls. The same
    // holds for the two pairs that fetch a template by id.
    uint32_t DeletePerTemplate(uint32_t dwId) override { return {}; }
    uint32_t GetPerTemplateByID(uint32_t dwId) override { return {}; }
    std::vector<std::vector<uint8_t>>* GetPubTemplateList() override { return {}; }
    uint32_t GetPubConfTmp(const void* pReq) override { return {}; }
    uint32_t GetPubTemplateByID(uint32_t dwId) override { return {}; }
    std::vector<std::vector<uint8_t>>* GetMeetingConfList() override { return {}; }
    std::vector<std::vector<uint8_t>>* GetBookMeetingList() override { return {}; }
    std::vector<std::vector<uint8_t>>* GetVirtualConfList() override { return {}; }
    std::vector<std::vector<uint8_t>>* GetNewPubTemplateList() override { return {}; }
    std::vector<std::vector<uint8_t>>* GetNewPerTemplateList() override { return {}; }
    uint32_t NewGetConfPerTemplateList(const void* pReq) override { return {}; }
    uint32_t NewModifyPerTemplate(const void* pTemplate) override { return {}; }
    uint32_t NewCreatePerTemplate(const void* pTemplate) override { return {}; }
    uint32_t NewDeletePerTemplate(const char* pszId) override { return {}; }
    uint32_t NewGetPerTemplateByID(const char* pszId) override { return {}; }
    // The parameter block is not const, yet it comes back exactly as passed, even with
    // bFillDefaults set. Code that reads filled-in values after the call sees its own earlier
    // ones.
    uint32_t NewCreateConf(TCreateConfParam* ptParam, int bAudioOnly, int bFillDefaults) override { return {}; }
    uint32_t NewGetConfPubTemplateList(const void* pReq) override { return {}; }
    uint32_t NewGetPubTemplateByID(const char* pszId) override { return {}; }
    int IsAudioCall() override { return {}; }
    int IsVideoCall() override { return {}; }
    int IsUpRateLessThan64() override { return {}; }
    // Answers 0 for any rate, a cap of 0 included. A test of the path taken when the bandwidth
    // suffices must override this, and IsShareBandwidthEnough separately if that is asked too.
    int IsBandwidthEnough(int bCallCheck, int bUseUpload, uint32_t dwRateCap) override { return {}; }
    int IsShareBandwidthEnough(int bUseConfRate) override { return {}; }
    int IsConfShareMode() override { return {}; }
    int IsWaitAnswer() override { return {}; }
    int IsJoinPending() override { return {}; }
    uint32_t GetConfCapFlag() override { return {}; }
    int IsGKConnected() override { return {}; }
    void SetGKConnected(int bConnected) override {}
    // A string returned by value is a default CUIString, an object the caller can use at once,
    // unlike the null that the const char* getters give.
    CUIString GetGKRegFailText() override { return {}; }
    uint32_t GetGKRegFailReason() override { return {}; }
    int IsGKRegAuth() override { return {}; }
    void NotifyServerState() override {}
    // The call and conference flags are not derived from one another. A test that makes IsInMConf
    // answer 1 still gets 0 from IsInConf and IsCalling, so it must override each flag its code
    // asks to keep the picture consistent.
    int IsCalling() override { return {}; }
    int IsInP2PConf() override { return {}; }
    int IsInMConf() override { return {}; }
    int IsInConf() override { return {}; }
    int IsConfEncrypte() override { return {}; }
    int IsConfNeedPwd() override { return {}; }
    // Takes the terminal by value, whereas IsInPollList and IsSeeingTer take a const reference. An
    // override in a test class must repeat the exact form, or it does not override this slot.
    int IsChairmanMt(TConfMtInfo tMt) override { return {}; }
    int IsChairman() override { return {}; }
    int IsSpeakerMt(TConfMtInfo tMt) override { return {}; }
    int IsSpeaker() override { return {}; }
    int IsActiveCall() override { return {}; }
    int IsLocalHangup() override { return {}; }
    // With polling off, GetPollList is null and GetPollInterval is 0. A test that switches
    // IsPolling on should supply those two as well, or its code meets a running poll with no list
    // and no interval.
    int IsPolling() override { return {}; }
    int IsPollingPaused() override { return {}; }
    int IsInPollList(const TConfMtInfo& tMt) override { return {}; }
    int IsAutoVMP() override { return {}; }
    int IsCustomVMP() override { return {}; }
    int IsAddMmbAlias() override { return {}; }
    int IsConfSeeingTer() override { return {}; }
    int IsSeeingTer(const TConfMtInfo& tMt) override { return {}; }
    int IsSeeingMyself() override { return {}; }
    TMtLabel* GetSeeingTer() override { return {}; }
    // Returned by value, so the caller gets a default record and has no null to test for.
    TConfMtInfo GetCallPeerInfo() override { return {}; }
    int IsP2PCaller() override { return {}; }
    // Neither the address nor the rate is looked at, and IsCalling still answers 0 afterwards. A
    // test that follows a call from dialling to its end has to switch the flags itself.
    uint32_t MakeCall(const TMtCallAddr* ptAddr, int bAudioOnly, uint16_t wRate) override { return {}; }
    uint32_t Accept() override { return {}; }
    uint32_t CancelCalling() override { return {}; }
    uint32_t EndP2PConf() override { return {}; }
    uint32_t NegativeCalling(uint32_t dwReason) override { return {}; }
    uint32_t GetConfType() override { return {}; }
    tagTMtConfInfo_Api* GetConfInfo() override { return {}; }
    // The buffer is not written, so the caller finds in it what was there before the call. Only
    // the returned 0 tells that no detail was delivered.
    int GetConfDetailInfo(uint8_t* pbyDetail856) override { return {}; }
    int GetVirtualConfDetailInfo(TConfDetailInfo* ptDetail) override { return {}; }
    std::vector<TConfMtInfo>* GetConfMtList() override { return {}; }
    // Gives the same default record for any pair of ids. A test with several terminals needs an
    // override that tells the pairs apart.
    TConfMtInfo GetMtByLabel(uint32_t dwMcuId, uint32_t dwTerId) override { return {}; }
    // The reference allows the record to be completed in place; here it stays as passed and the
    // answer is 0.
    int FillMtInfo(TConfMtInfo& tMt) override { return {}; }
    TConfMtInfo* GetSpeakerLabel() override { return {}; }
    TConfMtInfo* GetChairmanLabel() override { return {}; }
    std::vector<TConfMtInfo>* GetSpeakReqList() override { return {}; }
    std::vector<TConfMtInfo>* GetChairReqList() override { return {}; }
    std::vector<TConfMtInfo>* GetChimeReqList() override { return {}; }
    // Clearing touches nothing. If a test returns its own vector from GetSpeakReqList, it must
    // also override this method to see the list emptied. The chairman and chime lists work the
    // same way.
    void ClearSpeakReqList() override {}
    void ClearChairReqList() override {}
    void ClearChimeReqList() override {}
    uint32_t GetPollMediaType() override { return {}; }
    uint16_t GetPollInterval() override { return {}; }
    uint32_t GetPollAction() override { return {}; }
    std::vector<TMtLabel>* GetPollList() override { return {}; }
    TVmpParam* GetVmpParam() override { return {}; }
    // The caller passes a buffer and also gets a pointer back. Here the buffer stays untouched and
    // the pointer is null, so the two ways of reading the result differ: one sees old content, the
    // other null.
    TCustomVmpParam* ConfGetCurCustomVmpParam(TCustomVmpParam* ptParam) override { return {}; }
    uint32_t CreateConfV4(TV4CreateConfParam* ptParam, int bAudioOnly, uint32_t dwRate) override { return {}; }
    uint32_t CreateConf(TMtCreateConfParam* ptParam, int bAudioOnly, uint32_t dwRate) override { return {}; }
    uint32_t JoinConf(const TJoinConfParam* ptParam, const char* pszConfName, int bAudioOnly, uint32_t dwApplyRoles) override { return {}; }
    uint32_t SetConfShareMode(int bTellUI) override { return {}; }
    uint32_t QuitConf(uint32_t dwReason) override { return {}; }
    uint32_t EndMConf() override { return {}; }
    uint32_t Invite(TMtCallAddr tAddr) override { return {}; }
    uint32_t DropConfMt(TConfMtInfo tMt) override { return {}; }
    uint32_t ConfGetSpecTerStatusCmd(TConfMtInfo tMt) override { return {}; }
    uint32_t Silence(TConfMtInfo tMt, int bOn) override { return {}; }
    uint32_t Dumb(TConfMtInfo tMt, int bOn) override { return {}; }
    uint32_t ReqConfInfo() override { return {}; }
    uint32_t ReqConfDetailInfo(CUIString strE164, int bBooked) override { return {}; }
    uint32_t ReqVirtualConfDetailInfo(CUIString strE164) override { return {}; }
    // The string parameter is taken by value, so an override may keep or change its copy without
    // touching the caller's object.
    uint32_t InputConfPwd(CUIString strPassword) override { return {}; }
    uint32_t InputDynamicPwd(CUIString strPassword) override { return {}; }
    uint32_t CancelDynamicPwd() override { return {}; }
    uint32_t ProlongConfTime(uint16_t wMinutes) override { return {}; }
    uint32_t UpdateConfPWD(int bUse, const char* pszPassword) override { return {}; }
    uint32_t UpdateConfName(const char* pszName) override { return {}; }
    uint32_t UpdateConfDualType(uint32_t dwMode) override { return {}; }
    uint32_t ReqChairman() override { return {}; }
    uint32_t RevokeChairman() override { return {}; }
    uint32_t ReqSpeaker() override { return {}; }
    uint32_t RevokeSpeaker() override { return {}; }
    uint32_t ReqChime() override { return {}; }
    // Accepting names a terminal and returns a value, refusing has neither. A test that records
    // the decision on a speak request needs both slots, since neither calls the other. The
    // chairman and chime requests follow the same pattern.
    uint32_t AcceptSpeak(TConfMtInfo tMt) override { return {}; }
    void RefuseSpeak() override {}
    uint32_t AcceptChairman(TConfMtInfo tMt) override { return {}; }
    void RefuseChairman() override {}
    uint32_t AcceptChime(TConfMtInfo tMt) override { return {}; }
    void RefuseChime() override {}
    uint32_t SpecifySpeaker(TConfMtInfo tMt) override { return {}; }
    uint32_t SpecifyChairman(TConfMtInfo tMt) override { return {}; }
    // The list comes by reference and is sure to exist only during the call. An override that
    // records it for a later check should copy the vector, not keep its address.
    uint32_t StartPoll(uint32_t emType, uint16_t wInterval, const std::vector<TConfMtInfo>& vtMts) override { return {}; }
    uint32_t StopPoll() override { return {}; }
    uint32_t PausePoll() override { return {}; }
    uint32_t ResumePoll() override { return {}; }
    uint32_t StartDiscuss() override { return {}; }
    uint32_t StopDiscuss() override { return {}; }
    uint32_t StartVMP(const TVmpParam& tParam) override { return {}; }
    uint32_t StopVMP() override { return {}; }
    uint32_t StartCustomVMP(const TVmpParam& tParam) override { return {}; }
    uint32_t StopCustomVMP() override { return {}; }
    uint32_t ReqVMP() override { return {}; }
    uint32_t UpdateVMPAlias(int bAdd) override { return {}; }
    uint32_t ReqConfSendThisTer(const TConfMtInfo& tMt, uint32_t dwMediaType, int bRemoteCtrl) override { return {}; }
    uint32_t CancelConfSeeTer() override { return {}; }
    uint32_t ConfGetConfRoomNumCmd() override { return {}; }
    uint32_t GetCallSeq() override { return {}; }
    // Null rather than an empty string. Building a std::string from it is undefined, so a test
    // whose code does that must return a real string, and one that outlives the call. GetP2PPeerId
    // is the same.
    const char* GetP2PConfCallId() override { return {}; }
    uint32_t DataConfCreatedNtfPeerCmd(uint32_t dwValue1, uint32_t dwValue2) override { return {}; }
    uint32_t P2PJoinDataConfCmd(uint32_t dwValue1, uint32_t dwValue2) override { return {}; }
    uint32_t StartStreamTransCmd(uint32_t dwValue1, uint32_t dwValue2, const uint8_t* pbyRecord288) override { return {}; }
    uint32_t StopStreamTransCmd(uint32_t dwValue1, uint32_t dwValue2, const uint8_t* pbyRecord288) override { return {}; }
    uint32_t MediaDecCallBackControlCmd(uint32_t dw1, uint32_t dw2, uint32_t dw3, uint32_t dw4) override { return {}; }
    // The callback is not stored, so no decoded sound ever comes from the stub. A test that wants
    // to feed samples keeps the pointer in an override and calls it itself. The video callback
    // below behaves likewise.
    uint32_t SetAudioDecPCMCallBack(PFN_ConfAudioDecPCM pfnCallback) override { return {}; }
    uint32_t SetVideoDecI420CallBack(PFN_ConfVideoDecI420 pfnCallback) override { return {}; }
    const char* GetP2PPeerId() override { return {}; }
    uint32_t SendConfSmsCmd(const TMtConfSms* ptSms) override { return {}; }
    // Stays 0 whatever was requested or refreshed before. Code that waits for the template list to
    // be complete does not get past this point until a test overrides it.
    int IsTemplateListFin() override { return {}; }
    // Does not make IsCalling answer 1; a test that depends on the link between the two has to
    // keep the flag in its own class.
    void SetCalling() override {}
    void RefreshTemplateList() override {}
    void ReloginGK() override {}
    uint32_t GetP2PStartValue() override { return {}; }
    uint32_t SetSubMtListCmd(const void* pList) override { return {}; }
    CUIString GetVirtualConfE164() override { return {}; }
    uint32_t MGRestGetVConfResourceReq() override { return {}; }
};

// Describes an account with no contacts, no groups and no rights. It holds no members, so one
// instance can serve several tests without carrying anything over; state appears only in what a
// derived class adds.
class CContactStub : public IMtcContact
{
public:
    void Reset() override {}
    int SendReadyCmd() override { return {}; }
    int SetDetailInfoList(const std::vector<TAccountInfo>& vecInfo) override { return {}; }
    int UpdateIm(const TZqvImUserLoginParam* ptParam) override { return {}; }
    int UnRegIm() override { return {}; }
    int KeepAliveAps() override { return {}; }
    int IsKickedByIm() override { return {}; }
    int IsGuestAccount() override { return {}; }
    int HasConfRight() override { return {}; }
    // The count and the list are separate slots. With 0 and null they agree; a test that supplies
    // a list should return its matching size here, because nothing computes one from the other.
    // The member count and member list below form such a pair too.
    int GetContactGroupCount() override { return {}; }
    TContactGroupList* GetGroupList() override { return {}; }
    int GetContactMemberCount() override { return {}; }
    TContactMemberList* GetMemberList() override { return {}; }
    int IsPlatformApiLoginSuc() override { return {}; }
    int AddGroup(const char* pszName, const char* pszParentSn, uint16_t wValue) override { return {}; }
    int ModifyGroup(const char* pszGroupSn, const char* pszName) override { return {}; }
    int DelGroup(const char* pszGroupSn, uint32_t dwMoveFlag) override { return {}; }
    // Overloaded with the batch form on the next line. A test class that overrides only one of
    // them hides the other when called through its own type; a using declaration brings it back.
    // Calls through IMtcContact are not affected.
    int AddContact(const tagTImMemberInfo_Api* ptContact) override { return {}; }
    int AddContact(const std::vector<TBatchAddContactItem>& vecItems, const char* pszGroupSn) override { return {}; }
    int MoveBatchContact(const std::vector<CUIString>& vecSn, const char* pszGroupSn) override { return {}; }
    int DelBatchContact(const std::vector<CUIString>& vecSn) override { return {}; }
    int CopyContact(const tagTImMemberInfo_Api* ptContact) override { return {}; }
    int MoveContact(const char* pszSn, const char* pszFromGroupSn, const char* pszToGroupSn) override { return {}; }
    int DelContact(const char* pszSn) override { return {}; }
    int ModifyContact(const char* pszSn, const char* pszRemarkName) override { return {}; }
    // The new state is dropped and GetSelfState stays null, so code that sets its state and reads
    // it back needs both slots overridden.
    int ModifySelfState(int nState) override { return {}; }
    int ModifyGKState(int nState) override { return {}; }
    int AddTempSubscribeCmd(const char* pszJid) override { return {}; }
    int GetArchState(const char* pszUserDomainKaid) override { return {}; }
    TAccountInfo* GetSelfDetailInfo() override { return {}; }
    CUIString GetSelfShowName() override { return {}; }
    TContactState* GetSelfState() override { return {}; }
    TContactGroupList* GetContactGroup() override { return {}; }
    TContactMemberList* GetContactMemberInfo() override { return {}; }
    TContactMemberList* GetTempContactList() override { return {}; }
    // The record behind the pointer is left as it was, so code that ignores the returned 0 works
    // on what it put there itself. The same goes for the lookups of state, contact and number
    // below.
    int GetGroupBySn(const char* pszGroupSn, TContactGroupInfo* ptGroup) override { return {}; }
    // The vector is neither filled nor cleared: with three members in it before the call it has
    // three after it.
    int GetMembersByGroupSn(const char* pszGroupSn, TContactMemberList& vecOut) override { return {}; }
    int GetContactState(const char* pszJid, TContactState* ptState, uint8_t byAsk) override { return {}; }
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) override { return {}; }
    int FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api* ptContact) override { return {}; }
    // The recent contacts are only accepted, not kept, and this interface has no getter for them.
    // A test checks such calls by recording the arguments in overrides.
    void ClearRecentContact() override {}
    void AddRecentContact(const CUIString& strId) override {}
    void DelRecentContact(const CUIString& strId) override {}
    // The id is not parsed: any jid gives the same empty string. Two different contacts therefore
    // look equal to code that compares accounts, until a test overrides this.
    CUIString GetAccountFromJid(const CUIString& strJid) override { return {}; }
    // The show-name getters do not fall back on one another or on the record passed in. A test
    // that checks displayed text must override the very one its code uses, even when the record
    // already holds a name.
    CUIString GetUserShowName(const tagTMTWbParse_Zorvik_User_Api* ptUser) override { return {}; }
    CUIString GetApiUserShowName(const TAccountInfo* ptAccount) override { return {}; }
    CUIString GetContactShowName(const tagTImMemberInfo_Api* ptContact) override { return {}; }
    CUIString GetShowNameById(const CUIString& strId) override { return {}; }
    // Returns nothing and leaves ptContact as passed, so the caller cannot tell that no conversion
    // took place. The target should be initialised before the call.
    void MakeContactFromUser(const tagTMTWbParse_Zorvik_User_Api* ptUser, tagTImMemberInfo_Api* ptContact, int bFlag) override {}
    int IsMyContact(const char* pszKey) override { return {}; }
    int IsContactInGroup(const char* pszKey, const char* pszGroupSn) override { return {}; }
    int IsGroupExist(const char* pszParentSn, const char* pszName) override { return {}; }
    void ResetArchLoadState() override {}
    int GetAccountInfo(const char* pszKey) override { return {}; }
    int UpdateAccountInfo(const TAccountUpdateReq* ptReq) override { return {}; }
    void SetDepartmentFileVersion(uint64_t qwVersion) override {}
    // Stays 0, as does IsDepartmentLoadFin, even after RefreshArchitecture or
    // LoadArchFromFileThread. Code that waits for the departments needs a test that changes the
    // answer.
    int IsDepPrepareFin() override { return {}; }
    // File and server version are both 0 and so compare equal: code that reloads on a difference
    // sees none. To reach the reload, a test returns different values, for example 1 here and 2
    // for the server. SetDepartmentFileVersion does not move this one.
    uint64_t GetDepartmentFileVersion() override { return {}; }
    uint64_t GetDepartmentServerVersion() override { return {}; }
    int RefreshArchitecture() override { return {}; }
    // With a null root there is no tree to walk, and GetDepartmentById gives null for any id, 0
    // included.
    _DEPARTMENT* GetRootDepartment() override { return {}; }
    IMDataProc* GetDataProc() override { return {}; }
    _DEPARTMENT* GetDepartmentById(uint32_t dwId) override { return {}; }
    int SendListByStrQueryCmd(const void* ptQuery) override { return {}; }
    int SendAccountInfoQueryCmd(const void* ptQuery, uint32_t dwValue) override { return {}; }
    CUIString GetUserShowId(const tagTMTWbParse_Zorvik_User_Api* ptUser) override { return {}; }
    CUIString GetEmployeeShowName(const CUIString& strKey) override { return {}; }
    int GetEmployeeInfo(const char* pszKey, tagTMTWbParse_Zorvik_User_Api* ptUser) override { return {}; }
    // Nothing is written to the buffer, not even a terminator, whatever dwSize says. The caller's
    // buffer must already hold a valid string if it is read after the call.
    int GetImLoginTime(char* pszBuf, uint32_t dwSize) override { return {}; }
    int QueryFriendConferenceInfoCmd(uint32_t dwValue) override { return {}; }
    int GetCompanyEmployeeCount() override { return {}; }
    int GetContactStateCount() override { return {}; }
    // A reference cannot be null, so this slot returns the caller's own map instead of {}. Its
    // content is unchanged; entries already in it would look like answers.
    TContactStateMap& GetContactStateInfo(TContactStateMap& mapOut) override { return mapOut; }
    int GetCachedUserInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) override { return {}; }
    // The count is not remembered: after setting 3, GetAddContactPending still gives 0.
    int SetAddContactPending(int nCount) override { return {}; }
    int GetAddContactPending() override { return {}; }
    int LoadArchFromFileThread() override { return {}; }
    int HaveArchAuthority() override { return {}; }
    int IsDepartmentLoadFin() override { return {}; }
    int SetImDisconnected(int bValue) override { return {}; }
    // With no bit set, a test of any right in this value fails. GetAccountRightB and the
    // conference-right slots are independent, so granting a right may take more than one override.
    uint32_t GetAccountRightA() override { return {}; }
    uint32_t GetAccountRightB() override { return {}; }
    int HasSelfCreateConfRight() override { return {}; }
    int GetClientAccountState() override { return {}; }
    int AddrInitAddrBookCmd(const char* pszPath) override { return {}; }
    int AddrClearAddrBookCmd() override { return {}; }
    int AddrBookAddRosterReq(const void* ptPerson) override { return {}; }
    int AddrBookLoadLocalRosterInfoReq(const char* pszPath) override { return {}; }
    int AddrBookGetGroupInfoByGroupSnReq(uint32_t dwGroupSn, uint32_t dwCount) override { return {}; }
    int AddrBookGetRosterInfoByGroupSnReq(uint32_t dwGroupSn, uint32_t dwCount) override { return {}; }
    CUIString GetLoginPassword() override { return {}; }
    // The password is not stored, and GetLoginPassword stays empty after it.
    void SetLoginPassword(const CUIString& strPassword) override {}
};

// Every number and flag reads 0, every string is empty and every pointer is null, whatever
// defaults the program itself would start with. Setters do not write a file or the registry, so
// tests using this class leave no settings behind.
class CConfigStub : public IMtcConfig
{
public:
    // The platform type is 0 and IsLoginPlatformV4 answers 0 independently of it. A test for that
    // platform overrides both if its code asks both, since SetLoginPlatformType does not change
    // either.
    int GetLoginPlatformType() override { return {}; }
    int IsLoginPlatformV4() override { return {}; }
    void SetLoginPlatformType(int nType) override {}
    int GetPreLoginPlatformType() override { return {}; }
    void SetPreLoginPlatformType(int nType) override {}
    int SetCsuCfgFlag(int nFlag) override { return {}; }
    // Many getters here take a buffer and return a pointer. The stub does not return the buffer
    // but null, and does not fill it. An override should write *ptCfg and return ptCfg, so that
    // both ways of reading the result agree.
    TMtCsuAddrCfg* GetCSUAdrCfg(TMtCsuAddrCfg* ptCfg) override { return {}; }
    int SetCSUCfgCmd(const TMtCsuAddrCfg* ptCfg) override { return {}; }
    int SetH323PxyCfgCmd(const TMtH323PxyCfg* ptCfg) override { return {}; }
    int SetTerminalName(const TMtTerminalName* ptName) override { return {}; }
    TMtTerminalName* GetTerminalNameCfg(TMtTerminalName* ptName) override { return {}; }
    TMtTerminalName* GetTerminalNameRec(TMtTerminalName* ptName) override { return {}; }
    CUIString GetLoginAccount() override { return {}; }
    // A void getter gives no sign that the record was left alone, so the caller's initial values
    // pass for the login data.
    void GetLoginServerInfo(TLoginUserInfo* ptInfo) override {}
    // Switch, address and port of the proxy are three unconnected pairs. Turning GetUsedProxy on
    // in a test leaves address and port as empty strings, so code that then builds a connection
    // needs those two overridden as well.
    void SetUsedProxy(int bUsed) override {}
    int GetUsedProxy() override { return {}; }
    void SetProxyAddr(const CUIString& strAddr) override {}
    CUIString GetProxyAddr() override { return {}; }
    void SetProxyPort(const CUIString& strPort) override {}
    CUIString GetProxyPort() override { return {}; }
    void ConfStackOnOffCmd() override {}
    TMtH323PxyCfg* GetH323PxyCfg(TMtH323PxyCfg* ptCfg) override { return {}; }
    TMtSipSvrCfg* GetSipSvrCfg(TMtSipSvrCfg* ptCfg) override { return {}; }
    int SetSipSvrCfgCmd(const TMtSipSvrCfg* ptCfg) override { return {}; }
    int SetCallProtocolCfgCmd(int nProtocol) override { return {}; }
    int GetConfCallProtocol() override { return {}; }
    int SetSipConnectCfgCmd(int nValue) override { return {}; }
    int GetSipConnectCfg() override { return {}; }
    // The stack does not count as on afterwards: IsStackOn still gives 0.
    int SetStackOn(int bOn) override { return {}; }
    int IsStackOn() override { return {}; }
    void SetLoginAccountInfo(const TMtLoginAccount* ptAccount) override {}
    void GetLoginAccountInfo(TMtLoginAccount* ptAccount) override {}
    // Takes no buffer, unlike most of the configuration getters above, so an override must return
    // the address of a record that lives on after the call, such as a member, not a local
    // variable.
    TMtDcsSvrCfg* GetDcsSvrCfg() override { return {}; }
    void SetDcsSvrCfg(const TMtDcsSvrCfg* ptCfg) override {}
    int SendUsedNetInfoNtf(int nValue) override { return {}; }
    int UpdateUsedNetInfo(const TMtUsedNetInfo* ptInfo) override { return {}; }
    TMtUsedNetInfo* GetUsedNetInfo() override { return {}; }
    // The string is left as the caller had it and the answer is 0. An address already in it would
    // survive the call, so it is the return value that tells whether one was found.
    int GetBestIP(CUIString& strBestIp) override { return {}; }
    // Writes no address and no terminator. A caller that prints pchBestIp after the call relies on
    // having set the buffer itself.
    int GetBestLocalIp(char* pchBestIp, const char* pchDestIp) override { return {}; }
    int SetUdpBasePort(int nPort) override { return {}; }
    int GetUdpBasePort() override { return {}; }
    int ForceSetH323StackCfgCmd(int nStack) override { return {}; }
    int GetForceH323StackCfg() override { return {}; }
    int GetH323Stack() override { return {}; }
    void SetH323Stack(int nStack) override {}
    int SetServerLoginPortCfgCmd(const TMtLoginPort* ptPort) override { return {}; }
    TMtLoginPort* GetServerLoginPortCfg(TMtLoginPort* ptPort) override { return {}; }
    void SetLoginServPort(const TMtLoginPort* ptPort) override {}
    void GetLoginServPort(TMtLoginPort* ptPort) override {}
    int GetH323CallingPortRt() override { return {}; }
    // This slot and GetTcpBasePortValue are separate although the setter below takes both numbers
    // in one call. A test that cares about the ports overrides the getter its code really uses.
    int GetTcpBasePort() override { return {}; }
    int GetTcpBasePortValue() override { return {}; }
    int SetTcpBasePort(int nFirst, int nSecond) override { return {}; }
    TMtAsymmetricNet* GetAsymmetricNetInfo(TMtAsymmetricNet* ptInfo) override { return {}; }
    int SetAsymmetricNetInfo(const TMtAsymmetricNet* ptInfo) override { return {}; }
    TMtAudioPrior* GetAudioPriorCfg(TMtAudioPrior* ptCfg) override { return {}; }
    int SetAudioPriorCfgCmd(const TMtAudioPrior* ptCfg) override { return {}; }
    TMtPriVidPrior* GetPriVidPriorCfg(TMtPriVidPrior* ptCfg) override { return {}; }
    int SetVidPriorFormatAndRes(const TMtPriVidPrior* ptCfg) override { return {}; }
    // Nothing reports that ptCfg was not filled, and nProtocol makes no difference.
    // GetPriVidPriorCfg above shows its lack of an answer by a null pointer.
    void GetVidPriorFormatAndRes(TMtPriVidPrior* ptCfg, int nProtocol) override {}
    int GetAudAgcCfg() override { return {}; }
    int SetAudAgcCfgCmd(int nValue) override { return {}; }
    int SetAnswerModeCfgCmd(int nMode) override { return {}; }
    int GetAnswerModeCfg() override { return {}; }
    int SetIncomingCallFWCfgCmd(int nValue) override { return {}; }
    int IsUsedCallFirewall() override { return {}; }
    int GetConfEncryptTypeCfg() override { return {}; }
    int SetConfEncryptTypeCfgCmd(int nType) override { return {}; }
    int SetBandwidthCheckCfgCmd(int nValue) override { return {}; }
    int SetCallRateLevelCmd(int nLevel) override { return {}; }
    // Both lists are pointers with a count of their own. Neither is read, so a wrong count goes
    // unnoticed here; an override that copies the lists must keep dwCount1 with pnList1 and
    // dwCount2 with pnList2.
    int SetCallCap(const int* pnList1, unsigned int dwCount1, const int* pnList2, unsigned int dwCount2) override { return {}; }
    int HasExtendedCallCap() override { return {}; }
    int SetStaticPicCfg(int nValue) override { return {}; }
    int GetStaticPicStatus() override { return {}; }
    int VidCapCtrlCmd(int nValue) override { return {}; }
    int GetVidCapCtrl() override { return {}; }
    int SetConfigState(int nState) override { return {}; }
    int GetConfigState() override { return {}; }
    int SetVidCapCtrlFlag(int nFlag) override { return {}; }
    int GetVidCapCtrlFlag() override { return {}; }
    int ConfSetRecallDial(int nValue) override { return {}; }
    int GetRecallDial() override { return {}; }
    // The number from GetRecallDial and this text are not linked. A test that changes one should
    // change the other, or the code sees a setting that contradicts its text.
    CUIString GetRecallDialText() override { return {}; }
    int ConfDetermineRecallDial(int nValue) override { return {}; }
    int GetChatDlgCombine() override { return {}; }
    void SetChatDlgCombine(int bOn) override {}
    int GetHotKeyRemind() override { return {}; }
    void SetHotKeyRemind(int bOn) override {}
    // A shortcut is spread over three slots: State, VK and Sys. All three read 0 here, so a test
    // that enables one shortcut should override the whole set, not just the state. The other
    // shortcuts below are built the same way.
    int GetHKsnapgrabState() override { return {}; }
    int GetHKsnapgrabVK() override { return {}; }
    int GetHKsnapgrabSys() override { return {}; }
    void SetHKsnapgrabState(int nValue) override {}
    void SetHKsnapgrabVK(int nValue) override {}
    void SetHKsnapgrabSys(int nValue) override {}
    int GetHKRcvMsgState() override { return {}; }
    int GetHKRcvMsgVK() override { return {}; }
    int GetHKRcvMsgSys() override { return {}; }
    void SetHKRcvMsgState(int nValue) override {}
    void SetHKRcvMsgVK(int nValue) override {}
    void SetHKRcvMsgSys(int nValue) override {}
    int GetHKPublishBlogState() override { return {}; }
    int GetHKPublishBlogVK() override { return {}; }
    int GetHKPublishBlogSys() override { return {}; }
    void SetHKPublishBlogState(int nValue) override {}
    void SetHKPublishBlogVK(int nValue) override {}
    void SetHKPublishBlogSys(int nValue) override {}
    int GetHKAcceptCallState() override { return {}; }
    int GetHKAcceptCallVK() override { return {}; }
    int GetHKAcceptCallSys() override { return {}; }
    void SetHKAcceptCallState(int nValue) override {}
    void SetHKAcceptCallVK(int nValue) override {}
    void SetHKAcceptCallSys(int nValue) override {}
    // This and the following tips and reminders all read as 0. A test of a tip that should appear
    // has to switch on its own getter; calling the setter is not enough.
    int GetFireWallTipMode() override { return {}; }
    void SetFireWallTipMode(int bOn) override {}
    int GetShowConfRemainTime() override { return {}; }
    void SetShowConfRemainTime(int bOn) override {}
    int GetMeetingNotify() override { return {}; }
    void SetMeetingNotify(int bOn) override {}
    int GetDetectP2P() override { return {}; }
    void SetDetectP2P(int bOn) override {}
    int GetQuitTipMode() override { return {}; }
    void SetQuitTipMode(int bOn) override {}
    int GetConfCloseTipMode() override { return {}; }
    void SetConfCloseTipMode(int bOn) override {}
    int GetBlogTip() override { return {}; }
    void SetBlogTip(int bOn) override {}
    int GetDiagnoseTip() override { return {}; }
    void SetDiagnoseTip(int bOn) override {}
    int GetDetectAntivirus() override { return {}; }
    void SetDetectAntivirus(int bOn) override {}
    int GetPicPivraShareTip() override { return {}; }
    void SetPicPivraShareTip(int bOn) override {}
    int GetClearTipMode() override { return {}; }
    void SetClearTipMode(int bOn) override {}
    // Each sound has a path, a state and a previous state, each with its own setter. With an empty
    // path and state 0, a test that turns a sound on should supply a path too, because the state
    // does not bring one with it.
    CUIString GetChatMsgPath() override { return {}; }
    void SetChatMsgPath(const CUIString& strPath) override {}
    int GetChatMsgState() override { return {}; }
    void SetChatMsgState(int bOn) override {}
    int GetChatMsgPreState() override { return {}; }
    void SetChatMsgPreState(int bOn) override {}
    CUIString GetCallInPath() override { return {}; }
    void SetCallInPath(const CUIString& strPath) override {}
    int GetCallInState() override { return {}; }
    void SetCallInState(int bOn) override {}
    int GetCallInPreState() override { return {}; }
    void SetCallInPreState(int bOn) override {}
    CUIString GetCallOutPath() override { return {}; }
    void SetCallOutPath(const CUIString& strPath) override {}
    int GetCallOutState() override { return {}; }
    void SetCallOutState(int bOn) override {}
    int GetCallOutPreState() override { return {}; }
    void SetCallOutPreState(int bOn) override {}
    CUIString GetOnLinePath() override { return {}; }
    void SetOnLinePath(const CUIString& strPath) override {}
    int GetOnLineState() override { return {}; }
    void SetOnLineState(int bOn) override {}
    int GetOnLinePreState() override { return {}; }
    void SetOnLinePreState(int bOn) override {}
    CUIString GetWarningPath() override { return {}; }
    void SetWarningPath(const CUIString& strPath) override {}
    int GetWarningState() override { return {}; }
    void SetWarningState(int bOn) override {}
    int GetWarningPreState() override { return {}; }
    void SetWarningPreState(int bOn) override {}
    // Detection and the rate are independent, and GetBandWidth gives 0 even after SetBandWidth.
    // Code that divides by the rate needs a test value.
    void SetAutoDetectBandWidth(int bOn) override {}
    int GetAutoDetectBandWidth() override { return {}; }
    void SetBandWidth(int nBandWidth) override {}
    int GetBandWidth() override { return {}; }
    int GetCallFirewall() override { return {}; }
    int SetCallFirewall(int bOn) override { return {}; }
    int GetAnswerModel() override { return {}; }
    void SetAnswerModel(int nModel) override {}
    int GetSipConnectType() override { return {}; }
    void SetSipConnectType(int nType) override {}
    int GetEncryptModel() override { return {}; }
    void SetEncryptModel(int nModel) override {}
    int GetConfNeedStrongAuth() override { return {}; }
    void SetConfNeedStrongAuth(int bOn) override {}
    // Stays 0 after InitAutoMsg, so code that fills the messages on first use does so again on
    // each pass. A test that counts the calls should flip this flag in its InitAutoMsg override.
    int GetAutoMsgInited() override { return {}; }
    void InitAutoMsg(const std::vector<CUIString>& vecMsg) override {}
    void SetAutoSendMsgTip(int bOn) override {}
    int GetAutoSendMsgTip() override { return {}; }
    void SetAutoMsgSum(int nSum) override {}
    int GetAutoMsgSum() override { return {}; }
    void SetAutoMsg(const std::vector<CUIString>& vecMsg) override {}
    // Gives an empty string for any index, negative or past the end, with no range check. An
    // override backed by a vector has to do that check itself, in step with GetAutoMsgSum.
    CUIString GetAutoMsg(int nIndex) override { return {}; }
    void SetSelectedAutoMsg(const CUIString& strMsg) override {}
    CUIString GetSelectedAutoMsg() override { return {}; }
    int GetShieldAutoSendMsgTip() override { return {}; }
    void SetShieldAutoSendMsgTip(int bOn) override {}
    int GetChatWndCloseTipOpen() override { return {}; }
    void SetChatWndCloseTipOpen(int bOn) override {}
    int GetInputStatusNotify() override { return {}; }
    void SetInputStatusNotify(int bOn) override {}
    int GetAcceptShakeWindow() override { return {}; }
    void SetAcceptShakeWindow(int bOn) override {}
    int GetMessageMerge() override { return {}; }
    void SetMessageMerge(int bOn) override {}
    int GetOnlineModel() override { return {}; }
    void SetOnlineModel(int nModel) override {}
    int GetOnlineCount() override { return {}; }
    void SetOnlineCount(int nCount) override {}
    // An index beyond the list is not noticed, since GetOnlineCount is 0 and this answers an empty
    // string anyway. A test with entries overrides both so that the loop limit and the items
    // match.
    CUIString GetOnlineNotifyItem(int nIndex) override { return {}; }
    void SetOnlineNotifyList(const std::vector<CUIString>& vecItems) override {}
    void DelOnlineNotifyItem(const CUIString& strItem) override {}
    // An empty folder joined directly with a file name leaves just the name, which is then looked
    // up in the current directory. A test whose code writes files should return a temporary folder
    // from the path getters it uses.
    CUIString GetRecordPath() override { return {}; }
    void SetRecordPath(const CUIString& strPath) override {}
    CUIString GetSnapShortPath() override { return {}; }
    void SetSnapShortPath(const CUIString& strPath) override {}
    CUIString GetRecvPath() override { return {}; }
    void SetRecvPath(const CUIString& strPath) override {}
    CUIString GetPicPath() override { return {}; }
    CUIString GetLogPath() override { return {}; }
    void SetClearFolderNotify(int bOn) override {}
    int GetClearFolderNotify() override { return {}; }
    void SetFolderSize(int nSize) override {}
    int GetFolderSize() override { return {}; }
    int GetOpenStateSwitch() override { return {}; }
    void SetOpenStateSwitch(int bOn) override {}
    int GetWaitMin() override { return {}; }
    void SetWaitMin(int nMinutes) override {}
    // No picture files are created, whatever bKeepAvatar says. Code that opens them afterwards
    // needs files laid out by the test.
    int PrepareStaticPicFiles(int bKeepAvatar) override { return {}; }
    int GetStaticPicOn() override { return {}; }
    void SetStaticPicOn(int bOn) override {}
    int GetAvatarPic() override { return {}; }
    void SetAvatarPic(int nPic) override {}
    int GetLogoOn() override { return {}; }
    int GetLogoPos() override { return {}; }
    // Switch, file and position are set in one call but read back through GetLogoOn, GetLogoPath
    // and GetLogoPos, which do not change.
    void SetLogo(int nOn, const CUIString& strLogo, int nPos) override {}
    CUIString GetLogoPath() override { return {}; }
    int SetAddLogoIntoEncStreamCmd() override { return {}; }
    void GetServerType() override {}
    int GetAutoLogin() override { return {}; }
    void SetAutoLogin(int bOn) override {}
    // A count of 0 makes a loop over the servers end before its first step, so GetAutoLoginSrvList
    // is not reached. Raising only the count gives that many empty addresses.
    int GetAutoLoginSrvCount() override { return {}; }
    CUIString GetAutoLoginSrvList(int nIndex) override { return {}; }
    int GetServerCount() override { return {}; }
    void SetServerCount(int nCount) override {}
    CUIString GetServerAddrList(int nIndex) override { return {}; }
    // The vector is passed by value, so an override can move it into a member without affecting
    // the caller's list.
    void SetServerAddrList(std::vector<CUIString> vecAddr) override {}
    int GetDNSServerType() override { return {}; }
    void SetDNSServerType(int nType) override {}
    CUIString GetDNSServerAddr() override { return {}; }
    void SetDNSServerAddr(const CUIString& strAddr) override {}
    int GetFrontShow() override { return {}; }
    void SetFrontShow(int bOn) override {}
    int GetChatRecordMaxSize() override { return {}; }
    CUIString GetLangType() override { return {}; }
    void SetLangType(const CUIString& strLang) override {}
    int SetAudioPriorFlag(int nFlag) override { return {}; }
    // Returns an empty alias for any account, also right after SetV4AccountAlias. Code that falls
    // back to the account name when there is no alias takes that path here.
    CUIString GetV4AccountAlias(const CUIString& strAccount) override { return {}; }
    void SetV4AccountAlias(const CUIString& strAccount, const CUIString& strAlias) override {}
    void DelV4AccountAlias(const CUIString& strAccount) override {}
    int SetKeepAliveInterval() override { return {}; }
    CUIString GetLiveVolume() override { return {}; }
    void SetLiveVolume(const CUIString& strVolume) override {}
    int SetIsUseIpcCfgCmd(int nValue) override { return {}; }
    int GetIsUseIpcCfg() override { return {}; }
    int SetVidDecTypeModeCfgCmd(int nMode) override { return {}; }
    int SetTRtpSamePortCfgCmd(int nValue) override { return {}; }
    int DiagnoseCallGetPortInfoReq() override { return {}; }
    TMtPortInfoBlock* GetNetInfoBlock(TMtPortInfoBlock* ptBlock) override { return {}; }
    // A bool, not an int like most flags in this class; {} makes it false, so the path without HD
    // is the one taken by default.
    bool CheckHdCapability() override { return {}; }
    void SetV4CallRate(int nRate) override {}
    int GetV4CallRate() override { return {}; }
    // The request is answered with 0 and GetCaIdList stays null, so a test that displays
    // certificates must provide the list and announce it itself. GetCaInfoListReq and
    // GetCaInfoList work as a second such pair.
    int GetCaIdListReq() override { return {}; }
    int GetCaInfoListReq(TMtCaId tCaId) override { return {}; }
    std::vector<TMtCaId>* GetCaIdList() override { return {}; }
    std::vector<TMtCaInfo>* GetCaInfoList() override { return {}; }
    int RecoverCaReq() override { return {}; }
    int DeleteCaReq(TMtCaId tCaId) override { return {}; }
    int ImportCACertCmd(int nValue) override { return {}; }
    int ExportCACertByIDReq(TMtCaId tCaId, int nValue) override { return {}; }
    int SetEnableStrongAuth(int nValue) override { return {}; }
    // The value would come back through pnValue, which is not written, while the return is a
    // separate 0. A caller that skips the return reads its own initial value.
    int GetEnableStrongAuth(int* pnValue) override { return {}; }
    int GmAndRandomNumSelfTestCmd() override { return {}; }
    int SecTestQTDeviceReq(int nValue) override { return {}; }
    // Takes the record by value, whereas the getter below uses a buffer and a returned pointer. An
    // override that wants to play back a setting stores the copy and writes it to *ptSetting
    // later.
    int SetQtSettingCfgCmd(TMtQtSetting tSetting) override { return {}; }
    TMtQtSetting* GetQtSettingCfg(TMtQtSetting* ptSetting) override { return {}; }
    int SetQtKeyUpdateModeCfgCmd(TMtQtKeyUpdateMode tMode) override { return {}; }
    TMtQtKeyUpdateMode* GetQtKeyUpdateModeCfg(TMtQtKeyUpdateMode* ptMode) override { return {}; }
    int GetRandomTestResult() override { return {}; }
    int GetGmTestResult() override { return {}; }
    TMtKeyAdapter* SecKeyAdapterCreateResCfg(TMtKeyAdapter* ptAdapter) override { return {}; }
    int GetQtUkeyCheckResult() override { return {}; }
    int LoginV4GK() override { return {}; }
};

// Sends nothing and receives nothing: messages, rooms and transfers passed in are dropped. A test
// checks outgoing chat by recording arguments in a derived class and plays incoming chat by
// calling its code directly.
class CChatStub : public IMtcChat
{
public:
    int Reset() override { return {}; }
    int SetXmppHandle(uint32_t dwHandle) override { return {}; }
    int SetSelfJid(const char* pszJid) override { return {}; }
    // Does not make IsContactLoadFin answer 1, whether bTimeOut is set or not. The setters for the
    // chat groups and the switch to the main window leave their flags at 0 in the same way, so
    // code that waits for all of them stays waiting until a test overrides the three getters.
    void SetContactLoadFin(int bTimeOut) override {}
    // The vector is neither cleared nor extended. Passing one that still holds records from an
    // earlier call would show them as unread again.
    void GetUnreadP2PRecordList(std::vector<TUnreadP2PMsg>& vecOut) override {}
    // The content is untyped and its size is a 16-bit number, at most 65535. An override that
    // records a message should copy wLength bytes during the call, because the caller may release
    // the buffer afterwards.
    int SendP2PMsg(const char* pszPeerJid, const void* pContent, uint16_t wLength) override { return {}; }
    int SendCharStateNotify(const void* pState) override { return {}; }
    int SendShakeWindowCmd(const void* pShake) override { return {}; }
    // No room comes into being: GetChatRoomInfo stays null and GetChatRoomInfoById finds nothing
    // for the new group. A test of the steps after creation has to supply the room through those
    // getters.
    int CreateMultiChat(const TChatGroupInfo* ptReq) override { return {}; }
    int EnterPersistChatRoom() override { return {}; }
    void GetHoldPersistentRoomReq() override {}
    void SetChatGroupLoadFin() override {}
    int SetSwitchtoMainUISuccess() override { return {}; }
    int IsContactLoadFin() override { return {}; }
    int IsChatGroupLoadFin() override { return {}; }
    int IsSwitchtoMainUISuccess() override { return {}; }
    void GetUnreadMultiRecordList(std::vector<TUnreadMultiMsg>& vecOut) override {}
    int SendMultiChatMsg(const char* pszRoomId, const char* pszSenderJid, const void* pContent, uint16_t wLength) override { return {}; }
    int AddMultiChatMember(const TChatGroupMemberReq* ptReq) override { return {}; }
    int DelMultiChatMember(const TChatGroupMemberReq* ptReq) override { return {}; }
    int ReNameChatGroup(const TRoomConfigNtf* ptReq) override { return {}; }
    // Leaving, destroying and removing a room are three slots that do not call one another. A test
    // that expects a room to go away has to watch the one its code uses.
    int QuitMultiChat(int32_t nValue, const char* pszRoomId) override { return {}; }
    int DestroyMultiChat(int32_t nValue, const char* pszRoomId) override { return {}; }
    void RemoveChatRoom(const char* pszRoomId) override {}
    std::vector<TSavedChatRoom>* GetSavedPersistRoomList() override { return {}; }
    std::vector<TChatGroupInfo>* GetChatRoomInfo() override { return {}; }
    std::vector<TChatRoomMemberList>* GetRoomMemberLists() override { return {}; }
    // Returns the vector by value, so a caller gets an empty list and can loop over it without a
    // null check, unlike the room lists above.
    std::vector<TChatRoomMember> GetChatRoomMemberInfo(const char* pszRoomId) override { return {}; }
    int ScreenChatroomCmd(const TScreenChatroomReq* ptReq) override { return {}; }
    int GetScreenedChatroomsCmd() override { return {}; }
    // Stays 0 while GetScreenedChatrooms stays null, which fits together. A test that reports the
    // data as ready must also return a record, or code relying on the flag meets a null pointer.
    int IsConfigDataReady() override { return {}; }
    TScreenedChatrooms* GetScreenedChatrooms() override { return {}; }
    int SendFileReq(const TFileTransInfo* ptInfo) override { return {}; }
    // The transfer id is not checked against an earlier SendFileReq, and no file appears under
    // pszPath. Progress and completion have to be played by the test.
    int AcceptFileReq(int32_t nTransferId, int32_t nValue1, int32_t nValue2, const char* pszPath) override { return {}; }
    int CancelFileReq(int32_t nTransferId) override { return {}; }
    int SetFileSavePath(const TImFileSavePathReq* ptReq) override { return {}; }
    int SendGroupChatFileReq(const TImGroupFileReq* ptReq) override { return {}; }
    // Leaves ptOut unwritten and answers 0 for any id, also for one just sent. DelFileTransInfo
    // has nothing to remove, so a test that tracks transfers keeps its own table behind both
    // slots.
    int GetFileTransInfo(int32_t nTransferId, TFileTransInfo* ptOut) override { return {}; }
    void DelFileTransInfo(int32_t nTransferId) override {}
    int GetServerTimeCmd() override { return {}; }
    int ModifyTimeZoneCmd() override { return {}; }
    // The record is not kept, so GetUnreadP2PRecordList has nothing to add to its vector
    // afterwards. The pointer is not read either; an override that stores the message should copy
    // it.
    void AddUnreadP2PRecord(CUIString strPeerJid, const TImChatMsg* ptMsg) override {}
    void AddUnreadMultiRecord(const TImMultiChatMessage* ptMsg) override {}
    // One slot removes for both kinds of chat, with bMulti telling which. An override that keeps
    // single and group records apart has to look at that flag, since strId alone does not say
    // which list is meant.
    void DelUnreadRecord(CUIString strId, int bMulti) override {}
    void DelAllUnreadRecord() override {}
    void UpdateUnreadAddMark(int bP2P) override {}
    // The lookup fails for any room id, and ptOut keeps the caller's content. To make a room
    // known, an override compares the text of pszRoomId, not the pointer, then fills *ptOut and
    // returns a nonzero value.
    int GetChatRoomInfoById(const char* pszRoomId, TChatGroupInfo* ptOut) override { return {}; }
};
