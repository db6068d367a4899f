// Conference information, its detail, time, name and dual mode, short
// messages and hints, the data-conference invitation, the result relays and
// the media pass-throughs.
#include <cstddef>
#include <cstring>
#include "ZqvMtConf.h"
#include "conf/ConfBody.h"
#include "conf/ConfLog.h"
#include "conf/IConfHost.h"
#include "conf/MtcConf.h"

using namespace confbody;

namespace
{
// Keeps the current conference's information up to date from middleware notices, turns them into
// UI messages, and sends the local user's changes and queries the other way. A full or simple
// information notice first stores its data, then derives speaker and chairman through TakeRoles,
// and ends in NotifyConfInfo, which depends on those fresh roles. Message bodies are checked or
// read within a limit before use, and a faulty one is mostly dropped with no UI message. Several
// messages carry pointers to locals or to the body itself, valid only while the handler runs.
const size_t kPasswordMax = 32;
}

// Sets both roles from bare ids, then swaps in the full member entry where the list has one.
// Clearing first keeps the former holder's names from staying beside new ids. A holder missing
// from the list is left with ids alone.
void CMtcConf::TakeRoles(const TMtLabel& tSpeaker, const TMtLabel& tChairman)
{
    m_tSpeakerMt.Clear();
    m_tChairmanMt.Clear();
    m_tSpeakerMt.m_dwMcuId = tSpeaker.dwMcuId;
    m_tSpeakerMt.m_dwTerId = tSpeaker.dwTerId;
    m_tChairmanMt.m_dwMcuId = tChairman.dwMcuId;
    m_tChairmanMt.m_dwTerId = tChairman.dwTerId;
    // The loop runs to the end because the two roles may sit at different places, and one member
    // may hold both.
    for (const TConfMtInfo& m : m_vtConfMtList)
    {
        if (m.IsSame(m_tSpeakerMt))
            m_tSpeakerMt = m;
        if (m.IsSame(m_tChairmanMt))
            m_tChairmanMt = m;
    }
}

void CMtcConf::OnConfInfoNtf(void* pBody1, void*)
{
    if (!BodyOk(pBody1, sizeof(tagTMtConfInfo_Api), L"[CMtcConf::OnConfInfoNtf] 消息体数据错误，不处理."))
        return;
    ConfLogF(L"[CMtcConf::OnConfInfoNtf] 会议基本信息通知.");
    // Has to be read before the copy below overwrites it, since the end-time message depends on
    // the change.
    uint16_t wOldDuration = m_tConfInfo.wDuration;
    memcpy(&m_tConfInfo, pBody1, sizeof(m_tConfInfo));
    // The texts come from outside and may fill their arrays completely; a forced final zero gives
    // later string code an end to stop at.
    m_tConfInfo.achPassword[sizeof(m_tConfInfo.achPassword) - 1] = '\0';
    m_tConfInfo.achConfName[sizeof(m_tConfInfo.achConfName) - 1] = '\0';
    m_tConfInfo.achConfE164[sizeof(m_tConfInfo.achConfE164) - 1] = '\0';
    TVmpParam& tVmp = m_tConfInfo.tVmpParam;
    // tVmp refers into m_tConfInfo and is the output, so the received values are copied aside to
    // serve as unchanged input.
    TVmpParam tReceived = tVmp;
    NormaliseVmp(tReceived, tVmp, L"OnConfInfoNtf");
    ConfLogF(L"[CMtcConf::OnConfInfoNtf] emVmpMode : %d, emStyle : %d, bAddMmbAlias : %d.", tVmp.emVmpMode,
             tVmp.emStyle, tVmp.bAddMmbAlias);
    // The first duration is no change: going from 0 to 60 sends nothing, 60 to 90 sends the
    // message, and 60 to 60 again sends nothing.
    if (wOldDuration != 0 && wOldDuration != m_tConfInfo.wDuration)
        Send(MTC_UI_CONF_END_TIME, 0, 0);
    TakeRoles(m_tConfInfo.tSpeaker, m_tConfInfo.tChairman);
    int bChair = m_tChairmanMt.IsValid() && m_tChairmanMt.IsSame(m_tSelfMt) ? 1 : 0;
    int bSpeaker = m_tSpeakerMt.IsValid() && m_tSpeakerMt.IsSame(m_tSelfMt) ? 1 : 0;
    // Full information can repeat known roles, so the member views are refreshed only when an own
    // role has changed.
    if (bChair != m_bIsChairman || bSpeaker != m_bIsSpeaker)
    {
        SetChairman(bChair);
        m_bIsSpeaker = bSpeaker;
        NotifyMtChanged();
    }
    // Joining counts as complete once the conference has both a name and a number and this
    // terminal is in the member list.
    if (m_tConfInfo.achConfName[0] && m_tConfInfo.achConfE164[0])
    {
        m_bConfInfoReady = 1;
        if (m_bSelfInMtList && !m_bJoinSuccessSent)
        {
            // Set before the message goes out, so handling that leads back here cannot announce
            // the join twice.
            m_bJoinSuccessSent = 1;
            Send(MTC_UI_JOIN_CONF_SUCCESS, 0, 0);
        }
    }
    NotifyConfInfo(0);
}

// Brings just the two role labels; the rest of m_tConfInfo stays as the last full notice left it.
// Both bodies are checked before either is stored. A second length of 0 means the length is not
// known and is let through.
void CMtcConf::OnSimpleConfInfoInd(void* pBody1, void* pBody2)
{
    if (!BodyOk(pBody1, sizeof(TMtLabel), L"[CMtcConf::OnSimpleConfInfoInd] 消息体数据错误，不处理.") || !pBody2 ||
        (CDispEvent::GetBodyLen2() && CDispEvent::GetBodyLen2() < sizeof(TMtLabel)))
        return;
    ConfLogF(L"[CMtcConf::OnSimpleConfInfoInd] 简单会议信息通知.");
    memcpy(&m_tConfInfo.tSpeaker, pBody1, sizeof(TMtLabel));
    memcpy(&m_tConfInfo.tChairman, pBody2, sizeof(TMtLabel));
    TakeRoles(m_tConfInfo.tSpeaker, m_tConfInfo.tChairman);
    SetChairman(m_tChairmanMt.IsValid() && m_tChairmanMt.IsSame(m_tSelfMt) ? 1 : 0);
    m_bIsSpeaker = m_tSpeakerMt.IsValid() && m_tSpeakerMt.IsSame(m_tSelfMt) ? 1 : 0;
    NotifyMtChanged();
    NotifyConfInfo(1);
}

// Runs after the roles are set, as it asks for a seat only if that seat is vacant. nSimple is 0
// for full and 1 for simple information, and the UI message comes last so that the receiver finds
// the call flags settled.
void CMtcConf::NotifyConfInfo(int nSimple)
{
    if (m_bApplyRoleOnJoin && m_bConfPwdRequested)
    {
        // Lowered before the requests, so the roles are applied for once per join and not on each
        // later notice.
        m_bApplyRoleOnJoin = 0;
        if (!m_tChairmanMt.IsValid())
            ReqChairman();
        if (!m_tSpeakerMt.IsValid())
            ReqSpeaker();
    }
    // Simple information brings no bit rate and a rate of 0 tells nothing, so both leave the check
    // for a later notice.
    if (m_bFirstRateCheck && nSimple == 0 && m_tConfInfo.wBitRate != 0)
    {
        m_bFirstRateCheck = 0;
        // The limit is inclusive: 64 turns the call into an audio call, while 65 leaves the call
        // flags as they are.
        if (m_tConfInfo.wBitRate <= 64)
        {
            m_bVideoCall = 0;
            m_bAudioCall = 1;
        }
        if (IConfHost* pHost = Host())
        {
            pHost->GetAssSndVidStatusReq();
            pHost->GetAssRcvVidStatusReq();
        }
    }
    Send(MTC_UI_CONFINFO_UPDATED, nSimple, 0);
}

namespace
{
// The meeting manager's detail answer: its head must say success.
bool ReadDetail(void* pBody1, void* pBody2, TConfDetailInfo& tDetail)
{
    TRestRsp tRsp;
    // The checks run left to right, so the detail body is not read at all when the head is
    // unreadable or reports an error.
    if (!Read1(pBody1, tRsp) || tRsp.dwErrorID != kRestOk || !Read2(pBody2, tDetail))
        return false;
    tDetail.achName[sizeof(tDetail.achName) - 1] = '\0';
    tDetail.achConfE164[sizeof(tDetail.achConfE164) - 1] = '\0';
    return true;
}
}

void CMtcConf::OnConfDetailInfoInd(void* pBody1, void* pBody2)
{
    TConfDetailInfo tDetail;
    if (!ReadDetail(pBody1, pBody2, tDetail))
    {
        ConfLogF(L"[error][CMtcConf::OnConfDetailInfoInd]ConfDetailInfo Get Failed!");
        return;
    }
    // An answer about another conference still goes to the UI but must not replace the detail kept
    // for the current one.
    if (memcmp(tDetail.achConfE164, m_tConfInfo.achConfE164, sizeof(tDetail.achConfE164)) == 0)
        m_tConfDetailInfo = tDetail;
    Send(MTC_UI_CONFDETAILINFO_IND, reinterpret_cast<WPARAM>(&tDetail), 0);
}

// Passes a booked conference's detail on without storing it; the 1 in the message tells it from
// the 0 sent by OnConfDetailInfoInd.
void CMtcConf::OnBookConfDetailInfoInd(void* pBody1, void* pBody2)
{
    TConfDetailInfo tDetail;
    if (!ReadDetail(pBody1, pBody2, tDetail))
    {
        ConfLogF(L"[error][CMtcConf::OnBookConfDetailInfoInd]ConfDetailInfo Get Failed!");
        return;
    }
    Send(MTC_UI_CONFDETAILINFO_IND, reinterpret_cast<WPARAM>(&tDetail), 1);
}

void CMtcConf::OnModifyConfInd(void* pBody1, void* pBody2)
{
    uint32_t dwKind = Word1(pBody1);
    uint32_t dwResult = Word2(pBody2);
    ConfLogF(L"[CMtcConf::OnModifyConfInd] emModifyConfInfoType : %d, bResult : %d.", dwKind, dwResult);
    // Kinds 1 and 4 have a UI message of their own; a result of another kind ends in the log.
    if (dwKind == 1)
        Send(MTC_UI_MODIFY_CONFNAME_IND, dwResult, 0);
    else if (dwKind == 4)
        Send(MTC_UI_DUAL_MODE_IND, dwResult, 0);
}

void CMtcConf::OnConfWillEndInd(void* pBody1, void*)
{
    uint16_t w = Half1(pBody1);
    ConfLogF(L"[CMtcConf::OnConfWillEndInd] wDelay : %d.", w);
    Send(MTC_UI_CONF_BEFORE_END, w, 0);
}

void CMtcConf::OnConfProlongRsp(void* pBody1, void*)
{
    uint32_t dwResult = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnConfProlongRsp] 会议延时回应 bResult : %d.", dwResult);
    Send(MTC_UI_CONF_PRO_LONG, dwResult, 0);
}

void CMtcConf::OnConfDelayNtf(void* pBody1, void*)
{
    uint16_t w = Half1(pBody1);
    ConfLogF(L"[CMtcConf::OnConfDelayNtf] 会议延时通知 dwDelay : %d.", w);
    if (w == 0)
        return;
    // The stored duration is raised here as well: 60 with a delay of 30 becomes 90, so a following
    // full notice that carries 90 is no change for OnConfInfoNtf and sends no second message.
    m_tConfInfo.wDuration = static_cast<uint16_t>(m_tConfInfo.wDuration + w);
    Send(MTC_UI_CONF_END_TIME, 0, 0);
}

void CMtcConf::OnConfRestTimeInd(void* pBody1, void*)
{
    uint16_t w = Half1(pBody1);
    ConfLogF(L"[CMtcConf::OnConfRestTimeInd] 会议结束时间改变时通知 wRestTime : %d.", w);
    Send(MTC_UI_CONF_REST_TIME, w, 0);
}

void CMtcConf::OnBroadcastRsp(void* pBody1, void*)
{
    ConfLogF(L"[CMtcConf::OnBroadcastRsp] bAgree : %d", Word1(pBody1));
}

void CMtcConf::OnConfSMSInd(void* pBody1, void*)
{
    // The peer's record is read within the length it came with: one of unknown length, or
    // too short for the sender and recipients, is refused; a short text ends where the body does.
    const uint32_t dwLen = CDispEvent::GetBodyLen1();
    if (!pBody1 || dwLen < offsetof(TMtConfSms, achText))
    {
        ConfMsgErrorF(L"%ls", L"[CMtcConf::OnConfSMSInd] 消息体数据错误，不处理.");
        return;
    }
    TMtConfSms tSms;
    // Zeroing first ends a short text: where the body stops before the record does, the remaining
    // bytes are already zero. The forced zero after the copy covers a body that fills the record.
    memset(&tSms, 0, sizeof(tSms));
    memcpy(&tSms, pBody1, dwLen < sizeof(tSms) ? dwLen : sizeof(tSms));
    tSms.achText[sizeof(tSms.achText) - 1] = '\0';
    ConfLogF(L"[CMtcConf::OnConfSMSInd] 短消息提示 achText : %ls.",
             static_cast<const wchar_t*>(ConfFromUtf8(tSms.achText, sizeof(tSms.achText))));
    Send(kUiShortMsgRecved, 0, reinterpret_cast<LPARAM>(&tSms));
}

void CMtcConf::OnConfHintInd(void* pBody1, void*)
{
    uint32_t dwHint = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnConfHintInd] 短消息提示 wHintId : %d.", dwHint);
    if (dwHint == 0)
        return;
    // This hint is also remembered in a flag and has its own message, so it does not reach the UI
    // as a general hint.
    if (dwHint == 16)
    {
        ConfLogF(L"[CMtcConf::OnConfHintInd] OnUpRateLessThan64");
        m_bUpRateLessThan64 = 1;
        Send(MTC_UI_UP_RATE_LESS_THAN64, 0, 0);
        return;
    }
    Send(kUiConfHintInd, dwHint, 0);
}

// In a multipoint conference the id must equal the conference number, in a point-to-point one the
// call id. When a body length is 0 the fields are read within 256 and 257 bytes instead.
void CMtcConf::OnJoinDataConfNtf(void* pBody1, void* pBody2)
{
    std::string name = pBody1 ? ConfField(static_cast<const char*>(pBody1), CDispEvent::GetBodyLen1() ? CDispEvent::GetBodyLen1() : 256) : "";
    std::string id = pBody2 ? ConfField(static_cast<const char*>(pBody2), CDispEvent::GetBodyLen2() ? CDispEvent::GetBodyLen2() : 257) : "";
    ConfLogF(L"[CMtcConf::OnJoinDataConfNtf]dataconfname: %ls\n", static_cast<const wchar_t*>(ConfFromAnsi(name.c_str(), name.size() + 1)));
    // An invitation outside a call or conference is dropped, like one of another.
    if (m_bInMConf ? id != GetConfE164() : m_bInP2PConf ? id != m_achP2PConfCallId : true)
        return;
    Send(MTC_UI_JOIN_DATA_CONF_NTF, reinterpret_cast<WPARAM>(name.c_str()), reinterpret_cast<LPARAM>(id.c_str()));
}

// Relays a successful result to the UI and drops a failed one without a message. Offset and UI
// message come from the table, so a new event needs a row there and, if it carries values, a case
// below.
void CMtcConf::ResultRelay(uint16_t wEvent, void* pBody1)
{
    // Where each event keeps its two result words and what it relays.
    struct TRelay
    {
        uint16_t wEvent;
        // Byte offset of the first of two consecutive 32-bit result words.
        uint32_t dwResultAt;
        unsigned short wUiId;
    };
    static const TRelay kRelays[] = {{2232, 188, 12101}, {2233, 0, 12102}, {2234, 0, 12103}, {2235, 4, 12104},
                                     {2236, 4, 12105}, {2237, 4, 12106}, {2238, 0, 12107}};
    const TRelay* pRelay = nullptr;
    for (const TRelay& r : kRelays)
        if (r.wEvent == wEvent)
            pRelay = &r;
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    // The body must reach past both words: event 2232 has them at 188 and so needs 196 bytes. A
    // length of 0 is taken as unknown and passes.
    if (!pRelay || !pBody1 || (dwLen && dwLen < pRelay->dwResultAt + 8))
        return;
    const uint8_t* p = static_cast<const uint8_t*>(pBody1);
    uint32_t adwResult[2];
    // Copied and not read through a cast pointer, because the body need not be aligned for 32-bit
    // access.
    memcpy(adwResult, p + pRelay->dwResultAt, sizeof(adwResult));
    // Both words have to be 0 for the result to count as success.
    if (adwResult[0] || adwResult[1])
        return;
    // Starting from zero matters, as events 2235 and 2237 copy just four bytes, which leaves the
    // upper half of a 64-bit WPARAM at 0. Events 2233, 2234 and 2238 have no case and send 0 for
    // both.
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    if (wEvent == 2232)
        wParam = reinterpret_cast<WPARAM>(pBody1);
    else if (wEvent == 2235 || wEvent == 2237)
        memcpy(&wParam, pBody1, 4);
    else if (wEvent == 2236)
    {
        // The two 16-bit values lie in the four bytes before the result words, and each gets a
        // message parameter of its own.
        uint16_t aw[2];
        memcpy(aw, p, sizeof(aw));
        wParam = aw[0];
        lParam = aw[1];
    }
    Send(pRelay->wUiId, wParam, lParam);
}

uint32_t CMtcConf::StartStreamTransCmd(uint32_t dwValue1, uint32_t dwValue2, const uint8_t* pbyRecord288)
{
    return ZqvMt_StartStreamTransCmd(dwValue1, dwValue2, pbyRecord288, kSession);
}

uint32_t CMtcConf::StopStreamTransCmd(uint32_t dwValue1, uint32_t dwValue2, const uint8_t* pbyRecord288)
{
    return ZqvMt_StopStreamTransCmd(dwValue1, dwValue2, pbyRecord288, kSession);
}

uint32_t CMtcConf::MediaDecCallBackControlCmd(uint32_t dw1, uint32_t dw2, uint32_t dw3, uint32_t dw4)
{
    return ZqvMt_MediaDecCallBackControlCmd(dw1, dw2, dw3, dw4);
}

// The cast to void* ends type checking, so the callback must have exactly the signature of
// PFN_ConfAudioDecPCM. No session goes with it; the video callback is set in the same way.
uint32_t CMtcConf::SetAudioDecPCMCallBack(PFN_ConfAudioDecPCM pfnCallback)
{
    return ZqvMt_SetAudioDecPCMCallBack(reinterpret_cast<void*>(pfnCallback));
}

uint32_t CMtcConf::SetVideoDecI420CallBack(PFN_ConfVideoDecI420 pfnCallback)
{
    return ZqvMt_SetVideoDecI420CallBack(reinterpret_cast<void*>(pfnCallback));
}

// Outside a multipoint conference nothing is asked and 0 is returned, so 0 alone does not prove
// that a request went out.
uint32_t CMtcConf::ReqConfInfo()
{
    if (!m_bInMConf)
        return 0;
    ConfLogF(L"[CMtcConf::ReqConfInfo] ConfConfInfoReq.");
    return ZqvMt_ConfGetConfInfoReq(kSession);
}

uint32_t CMtcConf::ReqConfDetailInfo(CUIString strE164, int bBooked)
{
    ConfLogF(L"[CMtcConf::ReqConfDetailInfo] strE164 : %ls.", static_cast<const wchar_t*>(strE164));
    // Room for 32 bytes and the terminator.
    char sz[33];
    ConfPutUtf8(sz, sizeof(sz), ConfToUtf8(strE164));
    return bBooked ? ZqvMt_MGRestGetBookConferenceInfoByIDReq(sz, kSession)
                   : ZqvMt_MGRestGetInstantConfInfoByIDReq(sz, kSession);
}

// A zero byte at offset 620 counts as no detail to hand out. The caller's buffer must have room
// for all of m_abyConfDetail, as its size cannot be checked here.
int CMtcConf::GetConfDetailInfo(uint8_t* pbyDetail856)
{
    if (!pbyDetail856 || m_abyConfDetail[620] == 0)
        return 0;
    memcpy(pbyDetail856, m_abyConfDetail, sizeof(m_abyConfDetail));
    return 1;
}

// An empty number means that OnConfDetailInfoInd has stored no matching detail yet; the output is
// then left unchanged.
int CMtcConf::GetVirtualConfDetailInfo(TConfDetailInfo* ptDetail)
{
    if (!ptDetail || m_tConfDetailInfo.achConfE164[0] == '\0')
        return 0;
    *ptDetail = m_tConfDetailInfo;
    return 1;
}

uint32_t CMtcConf::ProlongConfTime(uint16_t wMinutes)
{
    ConfLogF(L"[CMtcConf::ProlongConfTime] wMin : %d.", wMinutes);
    return ZqvMt_ConfProlongConfTimeCmd(wMinutes, kSession);
}

uint32_t CMtcConf::UpdateConfPWD(int bUse, const char* pszPassword)
{
    ConfLogF(L"[CMtcConf::UpdateConfPWD] bUsePwd : %d.", bUse);
    // Zeroed in full, so a password of 32 bytes is still terminated by the last byte, and a null
    // password goes out as an empty text.
    char sz[33] = {};
    if (pszPassword)
    {
        // A longer password would be cut where the peers compare it: refused.
        size_t n = strnlen(pszPassword, kPasswordMax + 1);
        // strnlen looks at 33 bytes at most: 32 is accepted, while 33 or more reads as 33 and is
        // refused with 1.
        if (n > kPasswordMax)
        {
            ConfLogF(L"[error][CMtcConf::UpdateConfPWD] 会议密码超过%d字节，不修改.", static_cast<int>(kPasswordMax));
            return 1;
        }
        memcpy(sz, pszPassword, n);
    }
    // The result is held back so that the password can be wiped from the stack before returning.
    uint32_t dwResult = ZqvMt_ConfSetConfPwdCmd(bUse, sz, kSession);
    SecureZeroMemory(sz, sizeof(sz));
    return dwResult;
}

// A null name is sent as an empty one. The input is read up to 128 bytes, which with the
// terminator fill the 129 of the buffer.
uint32_t CMtcConf::UpdateConfName(const char* pszName)
{
    char sz[129];
    ConfPutUtf8(sz, sizeof(sz), pszName ? ConfField(pszName, 128) : std::string());
    ConfLogF(L"[CMtcConf::UpdateConfName] achConfName : %ls.", static_cast<const wchar_t*>(ConfFromUtf8(sz, sizeof(sz))));
    return ZqvMt_ConfModifyConfNameCmd(sz, kSession);
}

uint32_t CMtcConf::UpdateConfDualType(uint32_t dwMode)
{
    ConfLogF(L"[CMtcConf::UpdateConfDualType] emDualType : %d.", dwMode);
    return ZqvMt_ConfSetAssStreamSendModCmd(dwMode, kSession);
}

uint32_t CMtcConf::SendConfSmsCmd(const TMtConfSms* ptSms)
{
    ConfLogF(L"[CMtcConf::SendConfSmsCmd]");
    return ptSms ? ZqvMt_ConfSendConfSmsCmd(ptSms, kSession) : 1;
}

// The middleware call takes the two values in the opposite order. Outside a multipoint conference
// nothing is sent and 1 is returned.
uint32_t CMtcConf::DataConfCreatedNtfPeerCmd(uint32_t dwValue1, uint32_t dwValue2)
{
    return m_bInMConf ? ZqvMt_DataConfCreatedNtfPeerCmd(dwValue2, dwValue1, kSession) : 1;
}

// Point-to-point counterpart of the call above, with the same swapped order and the same 1 when no
// such call is running.
uint32_t CMtcConf::P2PJoinDataConfCmd(uint32_t dwValue1, uint32_t dwValue2)
{
    return m_bInP2PConf ? ZqvMt_P2PJoinDataConfCmd(dwValue2, dwValue1, kSession) : 1;
}
