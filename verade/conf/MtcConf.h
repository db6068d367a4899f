// CMtcConf: the calls and conferences module. It places and answers calls,
// creates, joins and leaves conferences, follows members and roles and tells
// the user interface through the middleware manager. Its sources, one per job:
// MtcConf.cpp (core, stack, GK), ConfCall.cpp (point-to-point calls),
// ConfMulti.cpp (conferences), ConfInfo.cpp (information, time, messages),
// ConfMembers.cpp (members, terminal status), ConfChair.cpp (chair, speaker,
// chime-in), ConfPassword.cpp (passwords, secured calls), ConfLists.cpp
// (lists, templates, virtual rooms) and ConfModes.cpp (polling, discussion,
// composition, watching).
#pragma once

#include <string>
#include <vector>
#include "IMtcConf.h"
#include "ZqvMtConfLists.h"
#include "VerAdeConfMsg.h"

// The name alone is enough here because Host() returns a pointer. A source that calls through that
// pointer needs the full definition.
class IConfHost;

// Commands, plain getters and On... handlers work on one set of fields, and no lock is declared
// among them. Most commands only start something: the outcome arrives as a later event, whose
// handler changes the fields that the getters read. A caller therefore waits for the state to
// change and does not take a command's return as the final result.
class CMtcConf : public IMtcConf
{
public:
    // The plain ints, numbers and char arrays at the end of the class have no initialisers of
    // their own. A field added there holds an indeterminate value until the constructor sets it.
    CMtcConf();
    ~CMtcConf() override;

    // ---- IMtcConf ----
    void StartStackTimer() override;
    void SetSelfLabel(TConfMtInfo tMt) override;
    // Returns the address of the module's own record, so it is never null, and a write through it
    // changes the module's state. GetSpeakerLabel and GetChairmanLabel work the same way, whereas
    // GetCallPeerInfo returns a copy.
    TConfMtInfo* GetSelfLabel() override { return &m_tSelfMt; }
    uint32_t MGRestGetConferenceListReq() override;
    uint32_t MGRestGetVConfListReq() override;
    uint32_t ConfGetConfListReq() override;
    uint32_t GetBookMeetingListReq() override;
    // This and the other list getters of this type hand out the live list. Each entry is one
    // record kept as raw bytes, so a reader has to check the entry's size before treating it as a
    // struct, and must not hold iterators or entry addresses while events can refill the list.
    std::vector<std::vector<uint8_t>>* GetConveneConfList() override { return &m_vtConveneConfList; }
    // The list behind this getter is m_vtTemplateConfList. The convened conferences are a separate
    // list with its own getter, so filling one does not show in the other.
    std::vector<std::vector<uint8_t>>* GetConfList() override { return &m_vtTemplateConfList; }
    std::vector<std::vector<uint8_t>>* GetBookConfList() override { return &m_vtBookConfList; }
    std::vector<std::vector<uint8_t>>* GetPerTemplateList() override { return &m_vtPerTemplateList; }
    // The request is untyped, so the compiler cannot catch a wrong record. The same goes for the
    // other template calls that take a const void*.
    uint32_t GetConfTmp(const void* pReq) override;
    uint32_t SavePerTemplate(const void* pTemplate) override;
    uint32_t CreatePerTemplate(const void* pTemplate) override;
    uint32_t DeletePerTemplate(uint32_t dwId) override;
    uint32_t GetPerTemplateByID(uint32_t dwId) override;
    std::vector<std::vector<uint8_t>>* GetPubTemplateList() override { return &m_vtPubTemplateList; }
    uint32_t GetPubConfTmp(const void* pReq) override;
    uint32_t GetPubTemplateByID(uint32_t dwId) override;
    std::vector<std::vector<uint8_t>>* GetMeetingConfList() override { return &m_vtMeetingConfList; }
    std::vector<std::vector<uint8_t>>* GetBookMeetingList() override { return &m_vtBookMeetingList; }
    std::vector<std::vector<uint8_t>>* GetVirtualConfList() override { return &m_vtVirtualConfList; }
    std::vector<std::vector<uint8_t>>* GetNewPubTemplateList() override { return &m_vtNewPubTemplateList; }
    std::vector<std::vector<uint8_t>>* GetNewPerTemplateList() override { return &m_vtNewPerTemplateList; }
    uint32_t NewGetConfPerTemplateList(const void* pReq) override;
    uint32_t NewModifyPerTemplate(const void* pTemplate) override;
    uint32_t NewCreatePerTemplate(const void* pTemplate) override;
    // Templates of this family are identified by text, those of DeletePerTemplate and
    // GetPerTemplateByID by a 32-bit number. The two families also keep separate lists, so an id
    // from one does not fit the other.
    uint32_t NewDeletePerTemplate(const char* pszId) override;
    uint32_t NewGetPerTemplateByID(const char* pszId) override;
    uint32_t NewCreateConf(TCreateConfParam* ptParam, int bAudioOnly, int bFillDefaults) override;
    uint32_t NewGetConfPubTemplateList(const void* pReq) override;
    uint32_t NewGetPubTemplateByID(const char* pszId) override;
    // Audio and video are two independent flags, not one flag and its opposite. Code that sets one
    // has to take care of the other, and a caller should not infer video from a 0 here.
    int IsAudioCall() override { return m_bAudioCall; }
    int IsVideoCall() override { return m_bVideoCall; }
    int IsUpRateLessThan64() override { return m_bUpRateLessThan64; }
    int IsBandwidthEnough(int bCallCheck, int bUseUpload, uint32_t dwRateCap) override;
    int IsShareBandwidthEnough(int bUseConfRate) override;
    int IsConfShareMode() override { return m_bConfShareMode; }
    int IsWaitAnswer() override { return m_bWaitAnswer; }
    int IsJoinPending() override { return m_bJoinPending; }
    uint32_t GetConfCapFlag() override { return m_tConfInfo.dwCapFlag; }
    int IsGKConnected() override { return m_bGKConnected; }
    // Any non-zero argument is stored as 1, so 5 becomes 1 and a comparison with 1 still holds.
    // While the flag is 0, incoming calls are turned away with reason 3, as the admission tests
    // show.
    void SetGKConnected(int bConnected) override { m_bGKConnected = bConnected ? 1 : 0; }
    CUIString GetGKRegFailText() override;
    uint32_t GetGKRegFailReason() override;
    int IsGKRegAuth() override { return m_bGKRegAuth; }
    void NotifyServerState() override;
    int IsCalling() override { return m_bIsCalling; }
    int IsInP2PConf() override { return m_bInP2PConf; }
    int IsInMConf() override { return m_bInMConf; }
    // The || binds tighter than the ?:, so this reads (P2P or multipoint) ? 1 : 0. With
    // m_bInP2PConf 0 and m_bInMConf 1 the result is 1.
    int IsInConf() override { return m_bInP2PConf || m_bInMConf ? 1 : 0; }
    int IsConfEncrypte() override { return m_bEncrypte; }
    // Derived from the first byte of the password in the conference record, with no flag of its
    // own: "" gives 0 and "12" gives 1. Whoever overwrites or clears m_tConfInfo changes this
    // answer too.
    int IsConfNeedPwd() override { return m_tConfInfo.achPassword[0] != '\0' ? 1 : 0; }
    // Compares the given terminal with the stored chairman record, while IsChairman reads the
    // separate flag m_bIsChairman. Both have to change together when the chair moves, or the two
    // calls contradict each other. IsSpeakerMt and IsSpeaker form the same kind of pair.
    int IsChairmanMt(TConfMtInfo tMt) override { return tMt.IsSame(m_tChairmanMt) ? 1 : 0; }
    int IsChairman() override { return m_bIsChairman; }
    int IsSpeakerMt(TConfMtInfo tMt) override { return tMt.IsSame(m_tSpeakerMt) ? 1 : 0; }
    int IsSpeaker() override { return m_bIsSpeaker; }
    int IsActiveCall() override { return m_bActiveCall; }
    int IsLocalHangup() override { return m_bLocalHangup; }
    int IsPolling() override;
    int IsPollingPaused() override;
    int IsInPollList(const TConfMtInfo& tMt) override;
    int IsAutoVMP() override;
    int IsCustomVMP() override;
    int IsAddMmbAlias() override;
    int IsConfSeeingTer() override { return m_bSeeingTer; }
    int IsSeeingTer(const TConfMtInfo& tMt) override;
    int IsSeeingMyself() override;
    // The address is valid even when no terminal is being watched, so a non-null result says
    // nothing. Ask IsConfSeeingTer first.
    TMtLabel* GetSeeingTer() override { return &m_tSeeingTer; }
    TConfMtInfo GetCallPeerInfo() override { return m_tPeerMt; }
    int IsP2PCaller() override { return m_bP2PCaller; }
    uint32_t MakeCall(const TMtCallAddr* ptAddr, int bAudioOnly, uint16_t wRate) override;
    uint32_t Accept() override;
    uint32_t CancelCalling() override;
    uint32_t EndP2PConf() override;
    uint32_t NegativeCalling(uint32_t dwReason) override;
    uint32_t GetConfType() override { return m_emConfType; }
    // Gives write access to the record that IsConfNeedPwd, GetConfCapFlag and GetVmpParam also
    // read. A change made through this pointer shows in all of them at once.
    tagTMtConfInfo_Api* GetConfInfo() override { return &m_tConfInfo; }
    // No length travels with the pointer, so the caller has to provide the whole block. A shorter
    // buffer cannot be detected from inside the call.
    int GetConfDetailInfo(uint8_t* pbyDetail856) override;
    int GetVirtualConfDetailInfo(TConfDetailInfo* ptDetail) override;
    // The list itself, not a snapshot. Members join, leave and get reloaded, so copy an entry, or
    // look it up again with GetMtByLabel, instead of keeping its address across events.
    std::vector<TConfMtInfo>* GetConfMtList() override { return &m_vtConfMtList; }
    TConfMtInfo GetMtByLabel(uint32_t dwMcuId, uint32_t dwTerId) override;
    int FillMtInfo(TConfMtInfo& tMt) override;
    TConfMtInfo* GetSpeakerLabel() override { return &m_tSpeakerMt; }
    TConfMtInfo* GetChairmanLabel() override { return &m_tChairmanMt; }
    std::vector<TConfMtInfo>* GetSpeakReqList() override { return &m_vtSpeakReqList; }
    std::vector<TConfMtInfo>* GetChairReqList() override { return &m_vtChairReqList; }
    std::vector<TConfMtInfo>* GetChimeReqList() override { return &m_vtChimeReqList; }
    // Only empties the module's own list; no answer goes out to the applicants. The same is true
    // of the two calls below, while refusing is a separate command.
    void ClearSpeakReqList() override { m_vtSpeakReqList.clear(); }
    void ClearChairReqList() override { m_vtChairReqList.clear(); }
    void ClearChimeReqList() override { m_vtChimeReqList.clear(); }
    uint32_t GetPollMediaType() override { return m_emPollType; }
    uint16_t GetPollInterval() override { return m_wPollInterval; }
    uint32_t GetPollAction() override { return m_emPollState; }
    std::vector<TMtLabel>* GetPollList() override { return &m_vtPollList; }
    TVmpParam* GetVmpParam() override { return &m_tConfInfo.tVmpParam; }
    TCustomVmpParam* ConfGetCurCustomVmpParam(TCustomVmpParam* ptParam) override;
    uint32_t CreateConfV4(TV4CreateConfParam* ptParam, int bAudioOnly, uint32_t dwRate) override;
    uint32_t CreateConf(TMtCreateConfParam* ptParam, int bAudioOnly, uint32_t dwRate) override;
    // A return of 0 means that the request was taken, not that the conference has been entered. In
    // the timer test, joining "7100" returns 0 and the test then waits until IsInMConf becomes
    // non-zero.
    uint32_t JoinConf(const TJoinConfParam* ptParam, const char* pszConfName, int bAudioOnly,
                      uint32_t dwApplyRoles) override;
    uint32_t SetConfShareMode(int bTellUI) override;
    // Leaving also completes later: the test waits for IsInMConf to return to 0. By then a
    // chime-in wait that was still running has been stopped, so it cannot report a failure after
    // the conference is over.
    uint32_t QuitConf(uint32_t dwReason) override;
    uint32_t EndMConf() override;
    uint32_t Invite(TMtCallAddr tAddr) override;
    uint32_t DropConfMt(TConfMtInfo tMt) override;
    uint32_t ConfGetSpecTerStatusCmd(TConfMtInfo tMt) override;
    uint32_t Silence(TConfMtInfo tMt, int bOn) override;
    uint32_t Dumb(TConfMtInfo tMt, int bOn) override;
    uint32_t ReqConfInfo() override;
    uint32_t ReqConfDetailInfo(CUIString strE164, int bBooked) override;
    uint32_t ReqVirtualConfDetailInfo(CUIString strE164) override;
    uint32_t InputConfPwd(CUIString strPassword) override;
    uint32_t InputDynamicPwd(CUIString strPassword) override;
    uint32_t CancelDynamicPwd() override;
    uint32_t ProlongConfTime(uint16_t wMinutes) override;
    uint32_t UpdateConfPWD(int bUse, const char* pszPassword) override;
    uint32_t UpdateConfName(const char* pszName) override;
    uint32_t UpdateConfDualType(uint32_t dwMode) override;
    uint32_t ReqChairman() override;
    uint32_t RevokeChairman() override;
    uint32_t ReqSpeaker() override;
    uint32_t RevokeSpeaker() override;
    // Without an answer, the request is ended by the CONF_TIMER_CHIME timer on the message
    // driver's window. Its first tick tells the user interface MT_REQ_CHIME_FAIL. A further tick
    // without a new request reports nothing, so the user sees one failure for each request.
    uint32_t ReqChime() override;
    uint32_t AcceptSpeak(TConfMtInfo tMt) override;
    // Takes no terminal, so a caller cannot single out one applicant, whereas AcceptSpeak names
    // the one it grants. The chair and chime-in pairs are built alike.
    void RefuseSpeak() override;
    uint32_t AcceptChairman(TConfMtInfo tMt) override;
    void RefuseChairman() override;
    uint32_t AcceptChime(TConfMtInfo tMt) override;
    void RefuseChime() override;
    uint32_t SpecifySpeaker(TConfMtInfo tMt) override;
    uint32_t SpecifyChairman(TConfMtInfo tMt) override;
    // The members come in as full TConfMtInfo records, but the poll list that GetPollList returns
    // holds only TMtLabel entries. Names and other details have to be looked up in the member
    // list.
    uint32_t StartPoll(uint32_t emType, uint16_t wInterval, const std::vector<TConfMtInfo>& vtMts) override;
    uint32_t StopPoll() override;
    uint32_t PausePoll() override;
    uint32_t ResumePoll() override;
    uint32_t StartDiscuss() override;
    uint32_t StopDiscuss() override;
    uint32_t StartVMP(const TVmpParam& tParam) override;
    uint32_t StopVMP() override;
    uint32_t StartCustomVMP(const TVmpParam& tParam) override;
    uint32_t StopCustomVMP() override;
    uint32_t ReqVMP() override;
    uint32_t UpdateVMPAlias(int bAdd) override;
    uint32_t ReqConfSendThisTer(const TConfMtInfo& tMt, uint32_t dwMediaType, int bRemoteCtrl) override;
    uint32_t CancelConfSeeTer() override;
    uint32_t ConfGetConfRoomNumCmd() override;
    uint32_t GetCallSeq() override { return m_dwCallSeq; }
    const char* GetP2PConfCallId() override { return m_achP2PConfCallId; }
    uint32_t DataConfCreatedNtfPeerCmd(uint32_t dwValue1, uint32_t dwValue2) override;
    uint32_t P2PJoinDataConfCmd(uint32_t dwValue1, uint32_t dwValue2) override;
    uint32_t StartStreamTransCmd(uint32_t dwValue1, uint32_t dwValue2, const uint8_t* pbyRecord288) override;
    uint32_t StopStreamTransCmd(uint32_t dwValue1, uint32_t dwValue2, const uint8_t* pbyRecord288) override;
    uint32_t MediaDecCallBackControlCmd(uint32_t dw1, uint32_t dw2, uint32_t dw3, uint32_t dw4) override;
    // Only a function pointer is passed, with no context value beside it. A callback that needs an
    // object has to find it by its own means.
    uint32_t SetAudioDecPCMCallBack(PFN_ConfAudioDecPCM pfnCallback) override;
    uint32_t SetVideoDecI420CallBack(PFN_ConfVideoDecI420 pfnCallback) override;
    const char* GetP2PPeerId() override { return m_achP2PPeerId; }
    uint32_t SendConfSmsCmd(const TMtConfSms* ptSms) override;
    int IsTemplateListFin() override;
    // Can only raise the flag. The class offers no public setter that lowers it, so a caller that
    // raises it relies on the module's own call handling to clear it.
    void SetCalling() override { m_bIsCalling = 1; }
    void RefreshTemplateList() override;
    void ReloginGK() override;
    uint32_t GetP2PStartValue() override { return m_dwP2PStartValue; }
    uint32_t SetSubMtListCmd(const void* pList) override;
    CUIString GetVirtualConfE164() override { return m_strVirtualConfE164; }
    uint32_t MGRestGetVConfResourceReq() override;

    // ---- not in the interface ----
    int IsStackInit() const { return m_bStackInit; }
    int IsStackResNtf() const { return m_bStackResNtf; }
    void ResetConfState();
    void SetChairman(int bChairman);
    uint32_t NextCallSeq();
    void NotifyMtChanged();
    void ConfEndLogic();
    int IsChairReqPending() const { return m_bChairReqPending; }
    int IsChimeIn() const { return m_bChimeIn; }
    int IsChimeReqPending() const { return m_bChimeReqPending; }
    // The conference's number, UTF-8 ("" outside a conference).
    std::string GetConfE164() const;

    // Record readers: the first used, non-empty entry of a type (at most ten,
    // whatever the count byte claims; texts read within their field).
    static CUIString GetAliasText(const TMtAliasList& tList);
    // For a call whose entries are the name "Bob" and the E.164 number "8002", this yields "8002",
    // although it is the second entry: the type decides, not the position.
    static CUIString GetE164Text(const TMtAliasList& tList);
    static CUIString GetIpText(const TMtNetAddr& tAddr);
    static TConfMtInfo FromRecord(const TConfMtRecord& tRecord);

private:
    IConfHost* Host() const;
    int Send(unsigned short wId, WPARAM wParam, LPARAM lParam);
    void RegisterHandlers();
    void BuildP2PCallId();
    void SetPeerFromLink(const TCallLinkState& tLink, bool bIpFallback, const wchar_t* pszHandler);
    void TakeRoles(const TMtLabel& tSpeaker, const TMtLabel& tChairman);
    void NotifyConfInfo(int nSimple);
    void UpdateConfTerList();
    // Called with the list from before a reload. If that held A, B and C and the new one holds A
    // and C, B goes into m_vtLeftUntold, so that its later leaving event can still be matched to a
    // known member.
    void KeepLeftUntold(const std::vector<TConfMtInfo>& vtOld);
    void RefreshRoleAliases(const TConfMtInfo& tMt);
    // The list is a parameter because speaking, chair and chime-in requests are kept in three
    // lists of the same type.
    void AddRequest(std::vector<TConfMtInfo>& vtList, const TConfMtInfo& tMt);
    std::string DefaultConfName();
    // Event bodies arrive as bare void pointers. A handler has to know that a body holds at least
    // the bytes of its record before it casts and reads, or a short body would be read past its
    // end.
    bool BodyOk(void* pBody, uint32_t dwMinLen, const wchar_t* pszError);

    // 12.101
    void OnStartStackTimer(void* p1, void* p2);
    void OnStackInitResNtf(void* p1, void* p2);
    // The tests raise this event with two 32-bit bodies, the call protocol first and the
    // registration reason second. The reason ZQVMT_GK_REG_LINK_LOST for the configured protocol
    // brings IsGKConnected down to 0.
    void OnGKRegistInd(void* p1, void* p2);
    void OnRegAuthNtf(void* p1, void* p2);
    void OnLoginTimerEvent(void* p1, void* p2);
    void OnGKTimerEvent(void* p1, void* p2);
    void OnNoAction(void* p1, void* p2);
    // 12.102
    void OnConfInComingNtf(void* p1, void* p2);
    void OnConfCanceledNtf(void* p1, void* p2);
    void OnP2PStartedNtf(void* p1, void* p2);
    void OnP2PEndedNtf(void* p1, void* p2);
    void OnCallMissedNtf(void* p1, void* p2);
    void OnConfTypeNotify(void* p1, void* p2);
    void OnP2PShareModeInd(void* p1, void* p2);
    // Calls from a conference server arrive by this event. With answer model 1 stored they are
    // accepted without asking, and so is a terminal's call raised here, whereas one raised as
    // incoming still goes to the user. Presence 2 (away) also leaves a server's call to the user.
    // Refusal comes before the model: reason 32 for do-not-disturb, 0 during an update download, 3
    // before the main window is up, under the screen saver or with the GK down.
    void OnConfCallingNtf(void* p1, void* p2);
    // 12.103
    void OnMulConfEndedNtf(void* p1, void* p2);
    void OnCreateConfInd(void* p1, void* p2);
    void OnJoinConfInd(void* p1, void* p2);
    void OnTerJoinedFailed(void* p1, void* p2);
    void OnMulConfStartedNtf(void* p1, void* p2);
    void OnNewCreateConfInd(void* p1, void* p2);
    // 12.105
    void OnConfInfoNtf(void* p1, void* p2);
    void OnSimpleConfInfoInd(void* p1, void* p2);
    void OnModifyConfInd(void* p1, void* p2);
    void OnConfWillEndInd(void* p1, void* p2);
    void OnConfProlongRsp(void* p1, void* p2);
    void OnConfDelayNtf(void* p1, void* p2);
    void OnConfRestTimeInd(void* p1, void* p2);
    void OnBroadcastRsp(void* p1, void* p2);
    void OnConfSMSInd(void* p1, void* p2);
    void OnConfHintInd(void* p1, void* p2);
    void OnJoinDataConfNtf(void* p1, void* p2);
    void OnConfDetailInfoInd(void* p1, void* p2);
    void OnBookConfDetailInfoInd(void* p1, void* p2);
    // Handlers receive two bodies but not the number of their event. Each small wrapper below
    // therefore supplies its own number, and a further event of this kind needs its own wrapper as
    // well as its registration.
    void ResultRelay(uint16_t wEvent, void* p1);
    void OnResultRelay2232(void* p1, void*) { ResultRelay(2232, p1); }
    void OnResultRelay2233(void* p1, void*) { ResultRelay(2233, p1); }
    void OnResultRelay2234(void* p1, void*) { ResultRelay(2234, p1); }
    void OnResultRelay2235(void* p1, void*) { ResultRelay(2235, p1); }
    void OnResultRelay2236(void* p1, void*) { ResultRelay(2236, p1); }
    void OnResultRelay2237(void* p1, void*) { ResultRelay(2237, p1); }
    void OnResultRelay2238(void* p1, void*) { ResultRelay(2238, p1); }
    // 12.110
    void OnLabelAssignInd(void* p1, void* p2);
    void OnTerJoinNtf(void* p1, void* p2);
    // The member may already be gone from m_vtConfMtList, because a reload can overtake this
    // event. m_vtLeftUntold is where such a member is still found.
    void OnTerLeft(void* p1, void* p2);
    void OnConfTerListNtf(void* p1, void* p2);
    void OnChairInviteFailedNtf(void* p1, void* p2);
    void OnTerStatusRsp(void* p1, void* p2);
    // 12.111
    void OnApplyChairNtf(void* p1, void* p2);
    void OnApplySpeakNtf(void* p1, void* p2);
    void OnApplyChimeInNtf(void* p1, void* p2);
    void OnChairPosNtf(void* p1, void* p2);
    void OnReqChairTimeOut(void* p1, void* p2);
    void OnChairTokenGetNtf(void* p1, void* p2);
    void OnSperkerPosNtf(void* p1, void* p2);
    void OnReqSpeakerTimeOut(void* p1, void* p2);
    void OnSeeByAllInd(void* p1, void* p2);
    void OnCancelSeeByAllInd(void* p1, void* p2);
    void OnChimeInStateInd(void* p1, void* p2);
    void OnChimeInFailedNtf(void* p1, void* p2);
    // 12.104
    void OnReqTerPwdNtf(void* p1, void* p2);
    void OnNeedDynPwdNtf(void* p1, void* p2);
    void OnDynPwdFin(void* p1, void* p2);
    void OnCancelStrongAuthNtf(void* p1, void* p2);
    void OnConfIsEncrypt(void* p1, void* p2);
    void OnQtKeyErrorNtf(void* p1, void* p2);
    void OnP2pPeerNoQtCall(void* p1, void* p2);
    // 12.106
    void OnConfListInd(void* p1, void* p2);
    void OnConfRoomPoolInfoRsp(void* p1, void* p2);
    void OnGetConferenceListRsp(void* p1, void* p2);
    void OnGetConferenceListFin(void* p1, void* p2);
    void OnGetBookConferenceListRsp(void* p1, void* p2);
    void OnGetBookConferenceListFin(void* p1, void* p2);
    void OnGetVirtualConfListRsp(void* p1, void* p2);
    void OnGetVirtualConfListFin(void* p1, void* p2);
    void OnGetVirtualConfDetailInfo(void* p1, void* p2);
    void OnGetVirtualConfResource(void* p1, void* p2);
    void OnGetPerTmpListRsp(void* p1, void* p2);
    void OnGetPubTmpListRsp(void* p1, void* p2);
    void OnGetPerTmpListFinRsp(void* p1, void* p2);
    void OnGetPubTmpListFinRsp(void* p1, void* p2);
    void OnGetPerTmpByIDRsp(void* p1, void* p2);
    void OnGetPubTmpByIDRsp(void* p1, void* p2);
    void OnAddPerTempRsp(void* p1, void* p2);
    void OnModifyPerTempRsp(void* p1, void* p2);
    void OnDelPerTempRsp(void* p1, void* p2);
    void TellMeetingListsDone();
    // The item size and the target list are parameters, so one reader can serve pages whose
    // records differ in length. Each record ends up as its own byte vector in the list.
    void ReadMeetingPage(void* pBody2, size_t nItem, std::vector<std::vector<uint8_t>>& list, bool bKeepEmpty,
                         const wchar_t* pszEmpty, const wchar_t* pszTotal);
    void ReadTemplatePage(void* pBody2, std::vector<std::vector<uint8_t>>& list);
    void TemplateByIdRsp(void* pBody1, void* pBody2, bool bPersonal);
    // 12.112
    uint32_t PollAction(uint32_t dwAction, const wchar_t* pszLine);
    void OnPollStateInd(void* p1, void* p2);
    void OnStartDiscussRsp(void* p1, void* p2);
    void OnStopDiscussRsp(void* p1, void* p2);
    void OnStartVMPRsp(void* p1, void* p2);
    void OnStopVMPRsp(void* p1, void* p2);
    void OnStartCustomVMPRsp(void* p1, void* p2);
    void OnGetVMPParamRsp(void* p1, void* p2);
    void OnConfSendTerRsp(void* p1, void* p2);
    void OnYouAreSeeingNtf(void* p1, void* p2);
    void OnSeenByOtherInd(void* p1, void* p2);
    void OnCancelSeenByOtherInd(void* p1, void* p2);

public:
    // A received composition indexed by cell position (a custom one), counts
    // and positions kept within the record.
    static void NormaliseVmp(const TVmpParam& tIn, TVmpParam& tOut, const wchar_t* pszWho);

private:

    // Stack, GK and list flags.
    int m_bStackInit;
    // Separate from m_bStackInit, so that "the stack has reported" and "the stack is up" can be
    // told apart. Once the stack has reported, StartStackTimer starts no new wait, which the timer
    // test checks.
    int m_bStackResNtf;
    int m_bGKConnected;
    int m_bGKRegAuth;
    int m_bConveneConfListFin;
    int m_bTemplateConfListFin;
    int m_bBookConfListFin;
    int m_bVirtualConfListFin;
    int m_bJoinPending;
    // Together with m_bJoinPending, m_dwPendingJoinApply, m_tPendingJoin and m_achPendingConfName
    // this holds all four arguments of JoinConf. They have to be stored and replaced as a set, or
    // a postponed join would mix two requests.
    int m_bPendingJoinAudio;
    uint32_t m_dwPendingJoinApply;

    // Call and conference state.
    int m_bActiveCall;
    int m_bLocalHangup;
    int m_bIsCalling;
    int m_bWaitAnswer;
    int m_bInP2PConf;
    // Kept apart from m_bInP2PConf; IsInConf combines the two. Code that ends one kind of
    // conference must clear the matching flag, or IsInConf stays 1.
    int m_bInMConf;
    int m_bAudioCall;
    int m_bVideoCall;
    int m_bUpRateLessThan64;
    int m_bConfShareMode;
    int m_bP2PCaller;
    int m_bApplyRoleOnJoin;
    int m_bConfPwdRequested;
    int m_bFirstRateCheck;
    int m_bConfInfoReady;
    int m_bSelfInMtList;
    int m_bJoinSuccessSent;
    int m_bChimeIn;
    // Set apart from m_bChimeIn: a request that still waits for its answer is not yet a granted
    // chime-in. The wait ends by an answer, by the timer or with the conference.
    int m_bChimeReqPending;
    int m_bIsChairman;
    int m_bIsSpeaker;
    int m_bEncrypte;
    int m_bShowResult;
    int m_bShowStopResult;
    int m_bSeeingTer;
    int m_bRemoteCtrl;
    int m_bPerTemplateListFin;
    int m_bPubTemplateListFin;
    int m_bChairReqPending;
    int m_bRejectedNoGK;
    int m_bCloseVideo;

    // Terminal records and lists.
    TConfMtInfo m_tSelfMt;
    TConfMtInfo m_tPeerMt;
    TConfMtInfo m_tSpeakerMt;
    TConfMtInfo m_tChairmanMt;
    std::vector<TConfMtInfo> m_vtConfMtList;
    // Members in the SDK's own record form; FromRecord converts one into the TConfMtInfo form used
    // by m_vtConfMtList.
    std::vector<TConfMtRecord> m_vtReloadRecords;
    // Members a reload no longer found whose leaving event is still on its way:
    // the SDK's list runs ahead of the events queued to this thread.
    std::vector<TConfMtInfo> m_vtLeftUntold;
    std::vector<TConfMtInfo> m_vtSpeakReqList;
    std::vector<TConfMtInfo> m_vtChairReqList;
    std::vector<TConfMtInfo> m_vtChimeReqList;
    std::vector<TMtLabel> m_vtPollList;
    std::vector<std::vector<uint8_t>> m_vtTemplateConfList;
    std::vector<std::vector<uint8_t>> m_vtConveneConfList;
    std::vector<std::vector<uint8_t>> m_vtBookConfList;
    std::vector<std::vector<uint8_t>> m_vtVirtualConfList;
    std::vector<std::vector<uint8_t>> m_vtPerTemplateList;
    std::vector<std::vector<uint8_t>> m_vtPubTemplateList;
    std::vector<std::vector<uint8_t>> m_vtMeetingConfList;
    std::vector<std::vector<uint8_t>> m_vtBookMeetingList;
    std::vector<std::vector<uint8_t>> m_vtNewPerTemplateList;
    std::vector<std::vector<uint8_t>> m_vtNewPubTemplateList;

    // Records and texts.
    TJoinConfParam m_tPendingJoin;
    // Room for 128 bytes and the closing zero. The limit counts bytes, so a UTF-8 name with
    // multi-byte characters holds fewer than 128 of them. The name is copied here because the
    // caller's pointer need not outlive the call.
    char m_achPendingConfName[129];
    uint16_t m_wPollInterval;
    uint32_t m_dwCalledRate;
    uint32_t m_dwCallSeq;
    // Holds up to 256 bytes plus the closing zero. GetP2PConfCallId returns this array itself, so
    // a caller that needs the id beyond the current call has to copy it.
    char m_achP2PConfCallId[257];
    char m_achP2PPeerId[33];
    uint32_t m_emConfType;
    // Shared by several getters, so replacing it for a new conference also replaces the password,
    // the capability flag and the composition they report.
    tagTMtConfInfo_Api m_tConfInfo;
    uint8_t m_abyConfDetail[ZQVMT_CONF_DETAIL_BLOCK];
    TConfDetailInfo m_tConfDetailInfo;
    TMtLabel m_tSeeingTer;
    uint32_t m_emSeeMediaType;
    uint32_t m_emPollState;
    uint32_t m_emPollType;
    uint32_t m_dwP2PStartValue;
    CUIString m_strVirtualConfE164;
    int m_bCreateInVirtualRoom;
    // Copies of event bodies handed to the UI, which may read them later.
    TMtDynPwdRsp m_tDynPwdRsp;
    // Has to be a member: a local would be gone by the time the user interface reads it. There is
    // one slot, so a second event that arrives before the first is read overwrites its values.
    uint32_t m_adwCancelAuth[2];
};
