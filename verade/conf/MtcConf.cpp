/*
 * Takes events from the dispatcher, keeps the registration and conference state they report, and
 * passes news on as UI messages through the host. The constructor clears the state, then binds
 * event ids to member handlers; the handlers defined here check and copy the event bodies, update
 * members and call Send. ResetConfState returns the members of a single conference to idle, while
 * the stack and GK flags outlive it. Stack start is a race between a timer and the stack's own
 * result: m_bStackResNtf makes whichever comes first send the one UI message. The alias readers
 * turn raw terminal records into display text.
 */
#include "conf/MtcConf.h"

#include <cstring>
#include "StrConv.h"
#include "VerAdeMsg.h"
#include "ZqvMtConf.h"
#include "ZqvMtEvent.h"
#include "conf/ConfLog.h"
#include "loginmgr/LoginMsg.h"
#include "conf/IConfHost.h"

namespace
{
const UINT kStackWaitMs = 2000;
// The last number NextCallSeq hands out; the one after it is 1 again.
const uint32_t kCallSeqLimit = 0x7EFFFFFF;
const int kLoginEventGkNotLogged = 21;
const int kLoginEventGk = 20;
}

// m_bGKRegAuth starts at 1, so OnRegAuthNtf stays silent while the first answer is a grant and
// speaks up at the first refusal. The other values that do not start at zero, such as the rate of
// 256, are repeated in ResetConfState.
CMtcConf::CMtcConf()
    : m_bStackInit(0), m_bStackResNtf(0), m_bGKConnected(0), m_bGKRegAuth(1), m_bConveneConfListFin(0),
      m_bTemplateConfListFin(0), m_bBookConfListFin(0), m_bVirtualConfListFin(0), m_bJoinPending(0),
      m_bPendingJoinAudio(0), m_dwPendingJoinApply(0), m_bActiveCall(0), m_bLocalHangup(0), m_bIsCalling(0),
      m_bWaitAnswer(0), m_bInP2PConf(0), m_bInMConf(0), m_bAudioCall(0), m_bVideoCall(0), m_bUpRateLessThan64(0),
      m_bConfShareMode(0), m_bP2PCaller(0), m_bApplyRoleOnJoin(0), m_bConfPwdRequested(0), m_bFirstRateCheck(1),
      m_bConfInfoReady(0), m_bSelfInMtList(0), m_bJoinSuccessSent(0), m_bChimeIn(0), m_bChimeReqPending(0),
      m_bIsChairman(0), m_bIsSpeaker(0), m_bEncrypte(0), m_bShowResult(0), m_bShowStopResult(0), m_bSeeingTer(0),
      m_bRemoteCtrl(0), m_bPerTemplateListFin(0), m_bPubTemplateListFin(0), m_bChairReqPending(0),
      m_bRejectedNoGK(0), m_bCloseVideo(0), m_wPollInterval(0), m_dwCalledRate(256), m_dwCallSeq(0),
      m_emConfType(0), m_emSeeMediaType(3), m_emPollState(2), m_emPollType(3), m_dwP2PStartValue(0),
      m_bCreateInVirtualRoom(0), m_tDynPwdRsp(), m_adwCancelAuth()
{
    // The pending join, its conference name and m_tSeeingTer are cleared here because
    // ResetConfState does not touch them.
    memset(&m_tPendingJoin, 0, sizeof(m_tPendingJoin));
    memset(m_achPendingConfName, 0, sizeof(m_achPendingConfName));
    memset(m_achP2PConfCallId, 0, sizeof(m_achP2PConfCallId));
    memset(m_achP2PPeerId, 0, sizeof(m_achP2PPeerId));
    memset(&m_tConfInfo, 0, sizeof(m_tConfInfo));
    memset(m_abyConfDetail, 0, sizeof(m_abyConfDetail));
    memset(&m_tConfDetailInfo, 0, sizeof(m_tConfDetailInfo));
    m_tSeeingTer.dwMcuId = m_tSeeingTer.dwTerId = 0;
    // This already reaches the host: the reset calls SetChairman, which asks ConfHost() and tells
    // it that this terminal is not the manager. ConfHost() must therefore be callable, or return
    // null, by the time the object is built.
    ResetConfState();
    // Bound last, so that a handler finds the members already cleared.
    RegisterHandlers();
}

CMtcConf::~CMtcConf() {}

// Asked for anew at each use and not kept in a member, so a host installed through SetConfHost
// takes effect with the next call. Callers test the result for null.
IConfHost* CMtcConf::Host() const
{
    return ConfHost();
}

// With no host the message is dropped and 0 returned, which the caller cannot tell from a host
// that answers 0.
int CMtcConf::Send(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    IConfHost* p = Host();
    return p ? p->SendUiMsg(wId, wParam, lParam) : 0;
}

// Refuses a null body and one whose known length is too short. A length of 0 counts as unknown and
// passes: for a 12-byte record, 8 is refused, while 12, 40 and 0 are accepted. The length is that
// of the first body, so a second body needs its own check.
bool CMtcConf::BodyOk(void* pBody, uint32_t dwMinLen, const wchar_t* pszError)
{
    // A body shorter than its record is refused where it enters, like a null one.
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    if (pBody && (dwLen == 0 || dwLen >= dwMinLen))
        return true;
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    ConfMsgErrorF(L"%ls", pszError);
    return false;
}

void CMtcConf::RegisterHandlers()
{
    // One id in three roles: the timer that StartStackTimer sets, the event it raises here, and
    // the UI message sent when the wait is over.
    Register(MTC_UI_START_STACK_TIMER, &CMtcConf::OnStartStackTimer);
    Register(EV_ZQVMT_STACK_INIT_RES_NTF, &CMtcConf::OnStackInitResNtf);
    Register(EV_ZQVMT_GK_REGIST_IND, &CMtcConf::OnGKRegistInd);
    Register(EV_ZQVMT_REG_AUTH_NTF, &CMtcConf::OnRegAuthNtf);
    Register(CONF_TIMER_LOGIN, &CMtcConf::OnLoginTimerEvent);
    Register(CONF_TIMER_GK, &CMtcConf::OnGKTimerEvent);
    Register(EV_ZQVMT_CONF_LIST_IND, &CMtcConf::OnConfListInd);
    Register(EV_ZQVMT_CONF_INCOMING, &CMtcConf::OnConfInComingNtf);
    Register(EV_ZQVMT_CONF_CANCELED, &CMtcConf::OnConfCanceledNtf);
    Register(EV_ZQVMT_CONF_P2P_STARTED, &CMtcConf::OnP2PStartedNtf);
    Register(EV_ZQVMT_CONF_P2P_ENDED, &CMtcConf::OnP2PEndedNtf);
    Register(EV_ZQVMT_CONF_CALL_MISSED, &CMtcConf::OnCallMissedNtf);
    // Bound to the empty handler: the event changes no state and sends nothing.
    Register(EV_ZQVMT_CONF_IGNORED_2117, &CMtcConf::OnNoAction);
    Register(EV_ZQVMT_CONF_MCONF_ENDED, &CMtcConf::OnMulConfEndedNtf);
    Register(EV_ZQVMT_CONF_CREATE_IND, &CMtcConf::OnCreateConfInd);
    Register(EV_ZQVMT_CONF_JOIN_IND, &CMtcConf::OnJoinConfInd);
    Register(EV_ZQVMT_CONF_REQ_PWD_NTF, &CMtcConf::OnReqTerPwdNtf);
    Register(EV_ZQVMT_CONF_TYPE_NTF, &CMtcConf::OnConfTypeNotify);
    Register(EV_ZQVMT_CONF_P2P_SHARE_MODE, &CMtcConf::OnP2PShareModeInd);
    Register(EV_ZQVMT_CONF_LABEL_ASSIGN, &CMtcConf::OnLabelAssignInd);
    Register(EV_ZQVMT_CONF_INFO_NTF, &CMtcConf::OnConfInfoNtf);
    Register(EV_ZQVMT_CONF_SIMPLE_INFO_IND, &CMtcConf::OnSimpleConfInfoInd);
    Register(EV_ZQVMT_CONF_ENCRYPT_IND, &CMtcConf::OnConfIsEncrypt);
    Register(EV_ZQVMT_CONF_MODIFY_IND, &CMtcConf::OnModifyConfInd);
    Register(EV_ZQVMT_CONF_WILL_END_IND, &CMtcConf::OnConfWillEndInd);
    Register(EV_ZQVMT_CONF_PROLONG_RSP, &CMtcConf::OnConfProlongRsp);
    Register(EV_ZQVMT_CONF_DELAY_NTF, &CMtcConf::OnConfDelayNtf);
    Register(EV_ZQVMT_CONF_REST_TIME_IND, &CMtcConf::OnConfRestTimeInd);
    Register(EV_ZQVMT_CONF_TER_JOIN_NTF, &CMtcConf::OnTerJoinNtf);
    Register(EV_ZQVMT_CONF_TER_JOIN_FAILED, &CMtcConf::OnTerJoinedFailed);
    Register(EV_ZQVMT_CONF_TER_LEFT, &CMtcConf::OnTerLeft);
    Register(EV_ZQVMT_CONF_TER_LIST_NTF, &CMtcConf::OnConfTerListNtf);
    Register(EV_ZQVMT_CONF_INVITE_FAILED, &CMtcConf::OnChairInviteFailedNtf);
    Register(EV_ZQVMT_CONF_APPLY_CHAIR_NTF, &CMtcConf::OnApplyChairNtf);
    Register(EV_ZQVMT_CONF_APPLY_SPEAK_NTF, &CMtcConf::OnApplySpeakNtf);
    Register(EV_ZQVMT_CONF_APPLY_CHIME_NTF, &CMtcConf::OnApplyChimeInNtf);
    Register(EV_ZQVMT_CONF_CHAIR_POS_NTF, &CMtcConf::OnChairPosNtf);
    Register(EV_ZQVMT_CONF_REQ_CHAIR_TIMEOUT, &CMtcConf::OnReqChairTimeOut);
    Register(EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, &CMtcConf::OnChairTokenGetNtf);
    Register(EV_ZQVMT_CONF_SPEAKER_POS_NTF, &CMtcConf::OnSperkerPosNtf);
    Register(EV_ZQVMT_CONF_REQ_SPEAKER_TIMEOUT, &CMtcConf::OnReqSpeakerTimeOut);
    Register(EV_ZQVMT_CONF_BROADCAST_RSP, &CMtcConf::OnBroadcastRsp);
    Register(EV_ZQVMT_CONF_SEE_BY_ALL_IND, &CMtcConf::OnSeeByAllInd);
    Register(EV_ZQVMT_CONF_CANCEL_SEE_BY_ALL, &CMtcConf::OnCancelSeeByAllInd);
    Register(EV_ZQVMT_CONF_CHIME_STATE_IND, &CMtcConf::OnChimeInStateInd);
    // The timer and the failure event below share one handler, so running out of time and being
    // turned down take the same path.
    Register(CONF_TIMER_CHIME, &CMtcConf::OnChimeInFailedNtf);
    Register(EV_ZQVMT_CONF_CHIME_FAILED, &CMtcConf::OnChimeInFailedNtf);
    Register(EV_ZQVMT_CONF_SMS_IND, &CMtcConf::OnConfSMSInd);
    Register(EV_ZQVMT_CONF_HINT_IND, &CMtcConf::OnConfHintInd);
    Register(EV_ZQVMT_CONF_POLL_STATE_IND, &CMtcConf::OnPollStateInd);
    Register(EV_ZQVMT_CONF_START_DISCUSS_RSP, &CMtcConf::OnStartDiscussRsp);
    Register(EV_ZQVMT_CONF_STOP_DISCUSS_RSP, &CMtcConf::OnStopDiscussRsp);
    Register(EV_ZQVMT_CONF_START_VMP_RSP, &CMtcConf::OnStartVMPRsp);
    Register(EV_ZQVMT_CONF_STOP_VMP_RSP, &CMtcConf::OnStopVMPRsp);
    Register(EV_ZQVMT_CONF_VMP_PARAM_RSP, &CMtcConf::OnGetVMPParamRsp);
    Register(EV_ZQVMT_CONF_START_CUSTOM_VMP_RSP, &CMtcConf::OnStartCustomVMPRsp);
    Register(EV_ZQVMT_CONF_TER_STATUS_RSP, &CMtcConf::OnTerStatusRsp);
    Register(EV_ZQVMT_CONF_SEND_TER_RSP, &CMtcConf::OnConfSendTerRsp);
    Register(EV_ZQVMT_CONF_SEEN_BY_OTHER, &CMtcConf::OnSeenByOtherInd);
    Register(EV_ZQVMT_CONF_CANCEL_SEEN_BY_OTHER, &CMtcConf::OnCancelSeenByOtherInd);
    Register(EV_ZQVMT_CONF_YOU_ARE_SEEING, &CMtcConf::OnYouAreSeeingNtf);
    Register(EV_ZQVMT_CONF_ROOM_POOL_RSP, &CMtcConf::OnConfRoomPoolInfoRsp);
    Register(EV_ZQVMT_CONF_JOIN_DATA_CONF, &CMtcConf::OnJoinDataConfNtf);
    Register(EV_ZQVMT_CONF_CALLING, &CMtcConf::OnConfCallingNtf);
    Register(EV_ZQVMT_CONF_MCONF_STARTED, &CMtcConf::OnMulConfStartedNtf);
    Register(EV_ZQVMT_QTKEY_ERROR, &CMtcConf::OnQtKeyErrorNtf);
    Register(EV_ZQVMT_P2P_PEER_NO_QTCALL, &CMtcConf::OnP2pPeerNoQtCall);
    Register(EV_ZQVMT_MG_NEW_CREATE_CONF_IND, &CMtcConf::OnNewCreateConfInd);
    Register(EV_ZQVMT_MG_PER_TMP_LIST_RSP, &CMtcConf::OnGetPerTmpListRsp);
    Register(EV_ZQVMT_MG_PER_TMP_LIST_FIN, &CMtcConf::OnGetPerTmpListFinRsp);
    Register(EV_ZQVMT_MG_PER_TMP_BY_ID_RSP, &CMtcConf::OnGetPerTmpByIDRsp);
    Register(EV_ZQVMT_MG_ADD_PER_TMP_RSP, &CMtcConf::OnAddPerTempRsp);
    Register(EV_ZQVMT_MG_MOD_PER_TMP_RSP, &CMtcConf::OnModifyPerTempRsp);
    Register(EV_ZQVMT_MG_DEL_PER_TMP_RSP, &CMtcConf::OnDelPerTempRsp);
    Register(EV_ZQVMT_MG_PUB_TMP_LIST_RSP, &CMtcConf::OnGetPubTmpListRsp);
    Register(EV_ZQVMT_MG_PUB_TMP_LIST_FIN, &CMtcConf::OnGetPubTmpListFinRsp);
    Register(EV_ZQVMT_MG_PUB_TMP_BY_ID_RSP, &CMtcConf::OnGetPubTmpByIDRsp);
    Register(EV_ZQVMT_MG_BOOK_LIST_RSP, &CMtcConf::OnGetBookConferenceListRsp);
    Register(EV_ZQVMT_MG_BOOK_LIST_FIN, &CMtcConf::OnGetBookConferenceListFin);
    Register(EV_ZQVMT_MG_CONF_LIST_RSP, &CMtcConf::OnGetConferenceListRsp);
    Register(EV_ZQVMT_MG_CONF_LIST_FIN, &CMtcConf::OnGetConferenceListFin);
    Register(EV_ZQVMT_NEED_DYN_PWD, &CMtcConf::OnNeedDynPwdNtf);
    Register(EV_ZQVMT_DYN_PWD_FIN, &CMtcConf::OnDynPwdFin);
    Register(EV_ZQVMT_CANCEL_STRONG_AUTH, &CMtcConf::OnCancelStrongAuthNtf);
    Register(EV_ZQVMT_MG_CONF_DETAIL_IND, &CMtcConf::OnConfDetailInfoInd);
    Register(EV_ZQVMT_MG_BOOK_DETAIL_IND, &CMtcConf::OnBookConfDetailInfoInd);
    Register(EV_ZQVMT_MG_VCONF_LIST_RSP, &CMtcConf::OnGetVirtualConfListRsp);
    Register(EV_ZQVMT_MG_VCONF_LIST_FIN, &CMtcConf::OnGetVirtualConfListFin);
    Register(EV_ZQVMT_MG_VCONF_DETAIL_RSP, &CMtcConf::OnGetVirtualConfDetailInfo);
    Register(EV_ZQVMT_MG_VCONF_RES_RSP, &CMtcConf::OnGetVirtualConfResource);
    Register(2232, &CMtcConf::OnResultRelay2232);
    Register(2233, &CMtcConf::OnResultRelay2233);
    Register(2234, &CMtcConf::OnResultRelay2234);
    Register(2235, &CMtcConf::OnResultRelay2235);
    Register(2236, &CMtcConf::OnResultRelay2236);
    Register(2237, &CMtcConf::OnResultRelay2237);
    Register(2238, &CMtcConf::OnResultRelay2238);
}

void CMtcConf::OnNoAction(void*, void*) {}

void CMtcConf::ResetConfState()
{
    // Sends no UI message; a caller that wants the UI to know must say so itself. The pending
    // join, the own label in m_tSelfMt and the call number are left alone and carry over into the
    // next conference.
    m_tPeerMt.Clear();
    m_bActiveCall = m_bLocalHangup = m_bIsCalling = m_bWaitAnswer = m_bInP2PConf = 0;
    m_dwP2PStartValue = 0;
    m_bInMConf = m_bAudioCall = m_bVideoCall = m_bUpRateLessThan64 = m_bConfShareMode = 0;
    m_emConfType = 0;
    m_bCloseVideo = m_bP2PCaller = 0;
    // The resting values that are not zero, 256 here and the 1, 3, 2 and 3 further down, repeat
    // the constructor's initialisers; change both places together.
    m_dwCalledRate = 256;
    memset(&m_tConfInfo, 0, sizeof(m_tConfInfo));
    memset(m_abyConfDetail, 0, sizeof(m_abyConfDetail));
    memset(&m_tConfDetailInfo, 0, sizeof(m_tConfDetailInfo));
    m_bApplyRoleOnJoin = m_bConfPwdRequested = 0;
    m_bFirstRateCheck = 1;
    m_bConfInfoReady = m_bSelfInMtList = m_bJoinSuccessSent = 0;
    m_vtConfMtList.clear();
    m_vtLeftUntold.clear();
    // clear() would keep the capacity; swapping with an empty temporary gives the memory back as
    // the statement ends.
    std::vector<TConfMtRecord>().swap(m_vtReloadRecords);  // 1.7 MB for a thousand members
    m_vtSpeakReqList.clear();
    m_vtChairReqList.clear();
    m_vtChimeReqList.clear();
    m_vtPollList.clear();
    m_tSpeakerMt.Clear();
    m_tChairmanMt.Clear();
    // Goes through SetChairman instead of assigning the flag, so that the host hears of it too.
    SetChairman(0);
    m_bIsSpeaker = m_bChimeIn = m_bChimeReqPending = m_bEncrypte = 0;
    m_bShowResult = m_bShowStopResult = m_bSeeingTer = m_bRemoteCtrl = 0;
    m_emSeeMediaType = 3;
    m_emPollState = 2;
    m_emPollType = 3;
    m_wPollInterval = 0;
    memset(m_achP2PConfCallId, 0, sizeof(m_achP2PConfCallId));
    memset(m_achP2PPeerId, 0, sizeof(m_achP2PPeerId));
}

void CMtcConf::SetChairman(int bChairman)
{
    // Any non-zero value is stored as 1. The host is told on each call, even when nothing changed;
    // writing m_bIsChairman directly would leave the host with the old role.
    m_bIsChairman = bChairman ? 1 : 0;
    if (IConfHost* p = Host())
        p->SetSdkVideoConfManager(m_bIsChairman);
}

uint32_t CMtcConf::NextCallSeq()
{
    // Counts from 1 up to and including the limit: after 0x7EFFFFFF the increment gives
    // 0x7F000000, which is over it, so the result is 1. Since the constructor starts the counter
    // at 0, the first number is 1 and 0 is not handed out.
    ++m_dwCallSeq;
    if (m_dwCallSeq > kCallSeqLimit)
        m_dwCallSeq = 1;
    return m_dwCallSeq;
}

void CMtcConf::NotifyMtChanged()
{
    Send(MTC_UI_MT_CHANGED, 0, 0);
}

std::string CMtcConf::GetConfE164() const
{
    // strnlen stops at the end of the array, so a number that fills it without a terminator is
    // still read within bounds. After a reset the result is an empty string.
    return std::string(m_tConfInfo.achConfE164, strnlen(m_tConfInfo.achConfE164, sizeof(m_tConfInfo.achConfE164)));
}

// ---- record readers --------------------------------------------------------

namespace
{
// Finds the first entry of the type that has any text; an empty one is passed over, so a later
// entry of the same type can still answer. The pointer leads into tList and is good only as long
// as the list is. Null means there is no such entry.
const TMtAliasEntry* FirstEntry(const TMtAliasList& tList, uint32_t dwType)
{
    // The count comes from outside: never more than the ten entries there are.
    unsigned n = tList.byCount < ZQVMT_MAX_ALIAS ? tList.byCount : ZQVMT_MAX_ALIAS;
    for (unsigned i = 0; i < n; ++i)
        if (tList.atEntry[i].dwType == dwType && tList.atEntry[i].achText[0] != '\0')
            return &tList.atEntry[i];
    return nullptr;
}
}

CUIString CMtcConf::GetAliasText(const TMtAliasList& tList)
{
    // The name is converted from UTF-8, the number in GetE164Text from ANSI; exchanging the two
    // would misread characters outside ASCII. Either gives an empty string when the list has no
    // such entry.
    const TMtAliasEntry* p = FirstEntry(tList, ZQVMT_ALIAS_NAME);
    return p ? ConfFromUtf8(p->achText, sizeof(p->achText)) : CUIString();
}

CUIString CMtcConf::GetE164Text(const TMtAliasList& tList)
{
    const TMtAliasEntry* p = FirstEntry(tList, ZQVMT_ALIAS_E164);
    return p ? ConfFromAnsi(p->achText, sizeof(p->achText)) : CUIString();
}

CUIString CMtcConf::GetIpText(const TMtNetAddr& tAddr)
{
    // Reads the bytes in memory order, so the address must be in network order: bytes C0 A8 01 0A
    // give 192.168.1.10.
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&tAddr.dwIp);
    wchar_t sz[20];
    _snwprintf(sz, 19, L"%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    sz[19] = L'\0';
    return CUIString(sz);
}

TConfMtInfo CMtcConf::FromRecord(const TConfMtRecord& tRecord)
{
    // Takes over ids, type and texts; whatever else TConfMtInfo holds keeps the value its
    // constructor gave it.
    TConfMtInfo t;
    t.m_dwMcuId = tRecord.dwMcuId;
    t.m_dwTerId = tRecord.dwTerId;
    t.m_bAudOnly = tRecord.bAudOnly;
    t.m_emMtType = tRecord.dwMtType;
    t.m_strAlias = GetAliasText(tRecord.tAlias);
    t.m_strE164Name = GetE164Text(tRecord.tAlias);
    return t;
}

// ---- stack start -----------------------------------------------------------

void CMtcConf::StartStackTimer()
{
    // Starts the wait for OnStackInitResNtf. Once the stack has reported, there is nothing to wait
    // for and no timer is set.
    ConfLoginLogF(L"[CMtcConf::StartStackTimer] m_bStackInit = %d, m_bStackResNtf = %d.", m_bStackInit, m_bStackResNtf);
    if (m_bStackInit)
        return;
    // Setting it again restarts the two seconds.
    if (IConfHost* p = Host())
        p->SetTimer(MTC_UI_START_STACK_TIMER, kStackWaitMs);
}

void CMtcConf::OnStartStackTimer(void*, void*)
{
    ConfLoginLogF(L"[CMtcConf::OnStartStackTimer] 定时器到时！");
    // The stack's result came first and has already sent the message.
    if (m_bStackResNtf)
    {
        ConfLoginLogF(L"[CMtcConf::OnStartStackTimer] m_bStackResNtf=TRUE，直接return，不需要再发送MTC_UI_START_STACK_TIMER");
        return;
    }
    // Set before sending, so a stack result that arrives later finds it and does not send a second
    // time. m_bStackInit stays 0, since the stack itself has not reported; the UI message is the
    // same in both cases and does not tell them apart.
    m_bStackResNtf = 1;
    if (IConfHost* p = Host())
        p->KillTimer(MTC_UI_START_STACK_TIMER);
    Send(MTC_UI_START_STACK_TIMER, 0, 0);
}

void CMtcConf::OnStackInitResNtf(void* pBody1, void* pBody2)
{
    if (!pBody1 || !pBody2)
    {
        ConfLoginLogF(L"[error][CMtcConf::OnStackInitResNtf] 消息体为空");
        return;
    }
    TZqvStackInitRes tRes;
    TZqvStackInitReason tReason;
    // Copied out instead of cast, because a raw event body promises no alignment for the
    // structure.
    memcpy(&tRes, pBody1, sizeof(tRes));
    memcpy(&tReason, pBody2, sizeof(tReason));
    ConfLoginLogF(L"[CMtcConf::OnStackInitResNtf] bConfProtlcol = %d, emReason =%d.", tRes.dwProtocol, tReason.dwReason);
    // A SIP result leaves the flags and the timer as they are, so the wait goes on for the other
    // protocol's result.
    if (tRes.dwProtocol == ZQVMT_PROTOCOL_SIP)
        return;
    IConfHost* pHost = Host();
    // Tested before the flag is set below, so the first result cannot pass; only a later one, from
    // a stack that had already reported, can lead to a new registration.
    if (m_bStackInit && tReason.dwReason == 50 && pHost && pHost->IsV4GkLoginRunning())
    {
        ConfLoginLogF(L"[CMtcConf::OnStackInitResNtf]注册V4GK");
        pHost->RegisterV4Gk();
    }
    m_bStackInit = 1;
    // A result after 800 ms stops the timer and sends the message. One after 2500 ms finds that
    // the timer sent it at 2000, and only m_bStackInit changes.
    if (!m_bStackResNtf)
    {
        m_bStackResNtf = 1;
        if (pHost)
            pHost->KillTimer(MTC_UI_START_STACK_TIMER);
        Send(MTC_UI_START_STACK_TIMER, 0, 0);
    }
}

// ---- GK registration -------------------------------------------------------

void CMtcConf::OnGKRegistInd(void* pBody1, void* pBody2)
{
    if (!pBody1 || !pBody2)
    {
        ConfMsgErrorF(L"[CMtcConf::OnGKRegistInd] 消息体为空");
        return;
    }
    uint32_t dwProtocol = 0, dwReason = 0;
    memcpy(&dwProtocol, pBody1, 4);
    memcpy(&dwReason, pBody2, 4);
    IConfHost* p = Host();
    // An answer for a protocol other than the configured one is dropped, so it cannot overwrite
    // the state of the one in use.
    if (!p || static_cast<int>(dwProtocol) != p->GetConfCallProtocol())
        return;
    int bConnected = dwReason == ZQVMT_GK_REG_OK ? 1 : 0;
    // The change test covers only the flag and the log line. The message below goes out each time,
    // so a second failure with a different reason still reaches the UI.
    if (bConnected != m_bGKConnected)
    {
        m_bGKConnected = bConnected;
        ConfLogF(L"[CMtcConf::OnGKRegistInd] m_bGKConnected = %d, emReason =%d.", m_bGKConnected, dwReason);
    }
    Send(MTC_UI_GK_REGIST_IND, m_bGKConnected, dwReason);
}

void CMtcConf::OnRegAuthNtf(void* pBody1, void*)
{
    if (!pBody1)
    {
        ConfMsgErrorF(L"[CMtcConf::OnRegAuthNtf] 消息体为空");
        return;
    }
    uint32_t dwAuth = 0;
    memcpy(&dwAuth, pBody1, 4);
    int bAuth = dwAuth ? 1 : 0;
    ConfLogF(L"[CMtcConf::OnRegAuthNtf] m_bGKRegAuth = %d, bAuth = %d.", m_bGKRegAuth, bAuth);
    // Only a change is passed on; a repeated answer ends here.
    if (bAuth == m_bGKRegAuth)
        return;
    // Through the conferencing platform's proxy the server's refusal still holds;
    // the case is only logged.
    IConfHost* p = Host();
    if (p && p->GetUsedProxy() && p->GetProxyPort() == CUIString(L"2876"))
        ConfLogF(L"[CMtcConf::OnRegAuthNtf]登录会商平台 m_bGKRegAuth = %d, bAuth = %d.", m_bGKRegAuth, bAuth);
    m_bGKRegAuth = bAuth;
    Send(MTC_UI_REG_AUTH_RESULT_NTF, bAuth, 0);
}

void CMtcConf::OnLoginTimerEvent(void*, void*)
{
    // Hands the timer on to the UI under the same id; no state changes here.
    Send(CONF_TIMER_LOGIN, 0, 0);
}

void CMtcConf::OnGKTimerEvent(void*, void*)
{
    Send(CONF_TIMER_GK, 0, 0);
}

CUIString CMtcConf::GetGKRegFailText()
{
    IConfHost* p = Host();
    return p ? p->GetGKRegFailText() : CUIString();
}

uint32_t CMtcConf::GetGKRegFailReason()
{
    IConfHost* p = Host();
    // Without a host the answer is 0, the same as from a host that reports 0.
    return p ? p->GetGKRegFailReason() : 0;
}

void CMtcConf::NotifyServerState()
{
    if (IConfHost* p = Host())
        p->NotifyServerState();
}

void CMtcConf::ReloginGK()
{
    if (IConfHost* p = Host())
    {
        // The two events go in as a pair and in this order, not logged before GK, and both to the
        // host fetched above.
        p->FeedLoginEvent(kLoginEventGkNotLogged);
        p->FeedLoginEvent(kLoginEventGk);
    }
}

void CMtcConf::SetSelfLabel(TConfMtInfo tMt)
{
    // Keeps its own copy and tells nobody. ResetConfState does not clear it, so the label holds
    // until the next call.
    m_tSelfMt = tMt;
}
