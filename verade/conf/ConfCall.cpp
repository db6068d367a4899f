// Point-to-point calls: placing, answering, refusing and ending them, the
// call-state notifications, the call rate, the bandwidth tests and share mode.
#include <cstdio>
#include <cstring>
#include "ZqvMtConf.h"
#include "conf/ConfBody.h"
#include "conf/ConfLog.h"
#include "conf/IConfHost.h"
#include "conf/MtcConf.h"

using namespace confbody;

namespace
{
const int kPlatformV4 = 1;

// Gate for the three handlers that take a link state: a null body, or one whose known length is
// too short, returns false with tLink left unfilled, so they stop before touching call state.
bool ReadLink(void* pBody, TCallLinkState& tLink)
{
    if (!Read1(pBody, tLink))
        return false;
    // An id that fills the whole array gives up its last byte here, so the later strnlen and copy
    // stay within it.
    tLink.achPeerId[sizeof(tLink.achPeerId) - 1] = '\0';
    return true;
}
}

// Sets the call flags and the peer's display name, settles the rate, then hands the call to the
// SDK and returns its result; a null address returns 1 with nothing changed. While m_bActiveCall
// is set, OnConfInComingNtf ignores incoming notices.
uint32_t CMtcConf::MakeCall(const TMtCallAddr* ptAddr, int bAudioOnly, uint16_t wRate)
{
    if (!ptAddr)
        return 1;
    TMtCallAddr tAddr = *ptAddr;
    tAddr.achAlias[sizeof(tAddr.achAlias) - 1] = '\0';
    m_bAudioCall = bAudioOnly ? 1 : 0;
    m_bVideoCall = bAudioOnly ? 0 : 1;
    m_bActiveCall = 1;
    // Type 0 is a call by address, so the name shown is the IP text; other types show the alias.
    if (tAddr.dwType == 0)
    {
        TMtNetAddr tNet = {};
        tNet.dwIp = tAddr.dwIp;
        m_tPeerMt.m_strAlias = GetIpText(tNet);
    }
    else
        m_tPeerMt.m_strAlias = ConfFromUtf8(tAddr.achAlias, sizeof(tAddr.achAlias));
    ConfLogF(L"[CMtcConf::MakeCall] 点对点主呼，对端昵称：%ls, 是否音频呼叫：%d, 呼叫码率：%d.", W(m_tPeerMt.m_strAlias),
             m_bAudioCall, wRate);
    IConfHost* pHost = Host();
    uint32_t dwRate = wRate;
    // The caller's rate counts only on platform type 1. Elsewhere it is replaced: wRate 64 becomes
    // 8192 with the HD right, 768 without it or without a host.
    if (!pHost || pHost->GetPreLoginPlatformType() != kPlatformV4)
        dwRate = pHost && pHost->HasHDRight() ? 8192 : 768;
    // An audio call above 64 starts in share mode if the line carries more than 64. With the call
    // check set, IsBandwidthEnough answers before it looks at bUseUpload.
    if (bAudioOnly && dwRate > 64 && IsBandwidthEnough(1, 1, 0))
    {
        SetConfShareMode(0);
        ConfLogF(L"[CMtcConf::MakeCall] SetConfShareMode.");
    }
    m_bIsCalling = 1;
    return ZqvMt_ConfMakeCallByTypeCmd(tAddr, dwRate, pHost ? static_cast<uint32_t>(pHost->GetConfCallProtocol()) : 1,
                                       kSession);
}

uint32_t CMtcConf::Accept()
{
    ConfLogF(L"[CMtcConf::Accept] Accept call.");
    return ZqvMt_ConfAcceptCmd(kSession);
}

// Only asks the SDK to hang up. m_bLocalHangup is set first because OnConfCanceledNtf hands it on
// to the UI as the sign that this side ended the call.
uint32_t CMtcConf::CancelCalling()
{
    ConfLogF(L"[CMtcConf::CancelCalling] Cancel calling.");
    m_bLocalHangup = 1;
    m_bIsCalling = 0;
    return ZqvMt_ConfHangupConfCmd(1, kSession);
}

uint32_t CMtcConf::EndP2PConf()
{
    ConfLogF(L"[CMtcConf::EndP2PConf] End P2PConf");
    m_bLocalHangup = 1;
    return ZqvMt_ConfHangupConfCmd(1, kSession);
}

// Refuses a call with the given reason. Unlike the two hangups above it leaves m_bLocalHangup
// alone.
uint32_t CMtcConf::NegativeCalling(uint32_t dwReason)
{
    ConfLogF(L"[CMtcConf::NegativeCalling] emReason = %d", dwReason);
    return ZqvMt_ConfHangupConfCmd(dwReason, kSession);
}

// Puts the caller's number first so both ends build the same id: 1001 calling 2002 gives
// "1001_2002" on either side, as m_bP2PCaller swaps the order. m_strE164Name and m_bP2PCaller must
// be set before this runs.
void CMtcConf::BuildP2PCallId()
{
    IConfHost* pHost = Host();
    std::string self = pHost ? pHost->GetSelfE164() : std::string();
    std::string peer = ConfToUtf8(m_tPeerMt.m_strE164Name);
    // Bounds the id to 128 + 1 + 127 = 256 bytes; snprintf cuts further if the array is smaller.
    if (peer.size() > 128)
        peer.resize(128);
    if (self.size() > 127)
        self.resize(127);
    const std::string& first = m_bP2PCaller ? self : peer;
    const std::string& second = m_bP2PCaller ? peer : self;
    snprintf(m_achP2PConfCallId, sizeof(m_achP2PConfCallId), "%s_%s", first.c_str(), second.c_str());
}

// The checks run from refusal to silence: without a GK login the call is hung up, in the other
// cases the notice is just dropped. Peer fields and flags change only after every check has
// passed, so a dropped notice cannot disturb a running call.
void CMtcConf::OnConfInComingNtf(void* pBody1, void*)
{
    TCallLinkState tLink;
    if (!ReadLink(pBody1, tLink))
    {
        ConfMsgErrorF(L"[CMtcConf::OnConfInComingNtf] 消息体数据错误，不处理.");
        return;
    }
    ConfLogF(L"[CMtcConf::OnLinkState]当前会议状态 : %d.", tLink.dwConfState);
    if (!m_bGKConnected)
    {
        ConfLogF(L"[CMtcConf::OnConfInComingNtf] GK没有登录成功，直接拒绝接听。");
        // Set before the hangup so that OnConfCanceledNtf swallows the cancel notice for this
        // call, which the UI was never told about.
        m_bRejectedNoGK = 1;
        NegativeCalling(3);
        return;
    }
    if (m_bActiveCall)
    {
        ConfLogF(L"[CMtcConf::OnConfInComingNtf] 主叫方收到这条消息直接返回，不处理。");
        return;
    }
    if (m_bInP2PConf || m_bInMConf)
    {
        ConfLogF(L"[CMtcConf::OnConfInComingNtf] 在会议中收到这条消息直接返回，不处理。");
        return;
    }
    CUIString strAlias = GetAliasText(tLink.tPeerAlias);
    CUIString strE164 = GetE164Text(tLink.tPeerAlias);
    CUIString strIp = GetIpText(tLink.tPeerAddr);
    IConfHost* pHost = Host();
    // A caller without an E164 number is let in only on platform type 1, where the alias or the IP
    // text serves as its name.
    if (strE164.IsEmpty() && (!pHost || pHost->GetPreLoginPlatformType() != kPlatformV4))
    {
        ConfLogF(L"[CMtcConf::OnConfInComingNtf] 对端信息有误，不处理。");
        return;
    }
    ConfLogF(L"[CMtcConf::OnConfInComingNtf] strAlias = %ls, strE164 = %ls, dwRate = %d.", W(strAlias), W(strE164),
             tLink.dwSecondRate);
    m_tPeerMt.m_strAlias = !strAlias.IsEmpty() ? strAlias : !strE164.IsEmpty() ? strE164 : strIp;
    m_tPeerMt.m_strE164Name = strE164;
    m_tPeerMt.m_dwPeerVendor = tLink.dwVendor;
    ConfLogF(L"[CMtcConf::OnConfInComingNtf]厂商类型：%d.", tLink.dwVendor);
    m_bP2PCaller = tLink.bCaller ? 1 : 0;
    m_bIsCalling = 1;
    // Handed to the UI with MTC_UI_CANCELED if the call ends before it starts; OnP2PStartedNtf
    // clears it.
    m_bWaitAnswer = 1;
    Send(MTC_UI_CALLED, 0, tLink.dwCallKind);
}

void CMtcConf::OnConfCallingNtf(void* pBody1, void*)
{
    TCallLinkState tLink;
    if (!ReadLink(pBody1, tLink))
    {
        ConfMsgErrorF(L"[CMtcConf::OnConfCallingNtf]消息体数据错误，不处理.");
        return;
    }
    // Kept before the state check, so even an ignored state updates the rate that the share mode
    // and bandwidth tests use.
    m_dwCalledRate = tLink.dwSecondRate;
    if (tLink.dwConfState == 1 || tLink.dwConfState == 2 || tLink.dwConfState == 5)
    {
        ConfLogF(L"[CMtcConf::OnConfCallingNtf]忽略当前会议状态 : %d.", tLink.dwConfState);
        return;
    }
    ConfLogF(L"[CMtcConf::OnConfCallingNtf]当前会议状态 : %d.", tLink.dwConfState);
    m_bIsCalling = 1;
    // Drops a hangup mark left by an earlier call, which would otherwise be reported as this
    // call's.
    m_bLocalHangup = 0;
    // A rate of 64 means audio only: type 1 makes OnP2PStartedNtf choose the audio flags and keeps
    // share mode from being turned on in the conference.
    if (m_dwCalledRate == 64)
    {
        m_emConfType = 1;
        m_bConfShareMode = 0;
    }
    CUIString strAlias = GetAliasText(tLink.tPeerAlias);
    CUIString strE164 = GetE164Text(tLink.tPeerAlias);
    CUIString strIp = GetIpText(tLink.tPeerAddr);
    // If all three texts are empty, the name MakeCall stored stays.
    if (!strAlias.IsEmpty())
        m_tPeerMt.m_strAlias = strAlias;
    else if (!strE164.IsEmpty())
        m_tPeerMt.m_strAlias = strE164;
    else if (!strIp.IsEmpty())
        m_tPeerMt.m_strAlias = strIp;
    // May become empty here; OnP2PStartedNtf then fills it from the number or the alias.
    m_tPeerMt.m_strE164Name = strE164;
    m_tPeerMt.m_dwPeerVendor = tLink.dwVendor;
    ConfLogF(L"[CMtcConf::OnConfCallingNtf]厂商类型：%d.", tLink.dwVendor);
    m_bP2PCaller = tLink.bCaller ? 1 : 0;
    ConfLogF(L"[CMtcConf::OnLinkState] Receive message emCS_Calling");
    Send(MTC_UI_CALLING, tLink.dwSecondRate, tLink.dwCallKind);
}

void CMtcConf::OnP2PStartedNtf(void* pBody1, void*)
{
    TCallLinkState tLink;
    if (!ReadLink(pBody1, tLink))
    {
        ConfMsgErrorF(L"[CMtcConf::OnP2PStartedNtf]消息体数据错误，不处理.");
        return;
    }
    // Taken before the repeat check, so a second start notice refreshes this value and nothing
    // else.
    m_dwP2PStartValue = tLink.dwP2PStartValue;
    if (m_bInP2PConf)
    {
        ConfLogF(L"[CMtcConf::OnP2PStartedNtf] 已经在点对点会议中，收到点对点会议开始的消息.");
        return;
    }
    ConfLogF(L"[CMtcConf::OnP2PStartedNtf]当前会议状态 : %d.", tLink.dwConfState);
    CUIString strAlias = GetAliasText(tLink.tPeerAlias);
    CUIString strE164 = GetE164Text(tLink.tPeerAlias);
    if (!strAlias.IsEmpty())
        m_tPeerMt.m_strAlias = strAlias;
    else if (!strE164.IsEmpty())
        m_tPeerMt.m_strAlias = strE164;
    // A number known from the calling stage is kept. BuildP2PCallId below needs something here,
    // hence the fallback to the alias.
    if (m_tPeerMt.m_strE164Name.IsEmpty())
        m_tPeerMt.m_strE164Name = !strE164.IsEmpty() ? strE164 : m_tPeerMt.m_strAlias;
    m_tPeerMt.m_dwPeerVendor = tLink.dwVendor;
    ConfLogF(L"[CMtcConf::OnP2PStartedNtf]厂商类型：%d.", tLink.dwVendor);
    ConfLogF(L"[CMtcConf::OnP2PStartedNtf] 对端标识 strE164 = %ls, strAlias : %ls.", W(strE164), W(m_tPeerMt.m_strAlias));
    memset(m_achP2PPeerId, 0, sizeof(m_achP2PPeerId));
    memcpy(m_achP2PPeerId, tLink.achPeerId, strnlen(tLink.achPeerId, sizeof(m_achP2PPeerId) - 1));
    m_bInP2PConf = 1;
    m_bInMConf = m_bIsCalling = m_bWaitAnswer = 0;
    m_bP2PCaller = tLink.bCaller ? 1 : 0;
    BuildP2PCallId();
    NextCallSeq();
    // Video needs all three: a first rate above 64, a type other than 1 and share mode off. A 768
    // call already in share mode therefore counts as audio.
    if (tLink.dwFirstRate > 64 && m_emConfType != 1 && !m_bConfShareMode)
    {
        m_bAudioCall = 0;
        m_bVideoCall = 1;
    }
    else
    {
        m_bAudioCall = 1;
        m_bVideoCall = 0;
    }
    if (IConfHost* pHost = Host())
    {
        pHost->GetAssSndVidStatusReq();
        pHost->GetAssRcvVidStatusReq();
    }
    ConfLogF(L"[CMtcConf::OnP2PStartedNtf] 点对点会议开始.");
    Send(MTC_UI_P2P_STARTED, tLink.dwSecondRate, tLink.dwVendor);
}

void CMtcConf::OnCallMissedNtf(void* pBody1, void*)
{
    if (!BodyOk(pBody1, sizeof(TMtMissedCall), L"[CMtcConf::OnCallMissedNtf] 消息体数据错误，不处理."))
        return;
    TMtMissedCall tMissed;
    memcpy(&tMissed, pBody1, sizeof(tMissed));
    ConfLogF(L"[CMtcConf::OnCallMissedNtf] dwCallRate : %d, strE164 : %ls, strAlias :%ls.", tMissed.dwCallRate,
             W(GetE164Text(tMissed.tAlias)), W(GetAliasText(tMissed.tAlias)));
    // The message carries the address of a local, so the receiver may read it only while Send runs
    // and must copy what it keeps.
    Send(MTC_UI_MISSED_CALL_NTF, reinterpret_cast<WPARAM>(&tMissed), 0);
}

void CMtcConf::OnP2PEndedNtf(void* pBody1, void*)
{
    // A missing or short body reads as reason 0, and the end is still processed.
    uint32_t dwReason = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnP2PEndedNtf] emCallDisReason : %d.", dwReason);
    ResetConfState();
    Send(MTC_UI_P2P_ENDED, dwReason, m_bJoinPending);
    ConfEndLogic();
}

void CMtcConf::OnConfCanceledNtf(void* pBody1, void*)
{
    uint32_t dwReason = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnConfCanceledNtf] emCallDisReason : %d.", dwReason);
    // Saved before ResetConfState, since the UI message below must describe the call as it was.
    int bActive = m_bActiveCall, bLocal = m_bLocalHangup, bWait = m_bWaitAnswer;
    ResetConfState();
    if (m_bRejectedNoGK)
    {
        m_bRejectedNoGK = 0;
        return;
    }
    IConfHost* pHost = Host();
    // Before the main UI is up the state is reset, but no message is sent and ConfEndLogic does
    // not run.
    if (pHost && pHost->IsSwitchtoMainUISuccess())
    {
        // Put back just for the duration of Send, so a handler that asks sees who placed and who
        // ended the call; cleared again right after.
        m_bActiveCall = bActive;
        m_bLocalHangup = bLocal;
        Send(MTC_UI_CANCELED, dwReason, bWait);
        m_bActiveCall = m_bLocalHangup = 0;
        ConfEndLogic();
    }
}

void CMtcConf::OnConfTypeNotify(void* pBody1, void*)
{
    m_emConfType = Word1(pBody1);
    TCallLinkState tState;
    // The query's result is not checked; zeroing makes the rate 0 if it fills nothing in.
    memset(&tState, 0, sizeof(tState));
    ZqvMt_ConfGetCurCallState(&tState, kSession);
    m_dwCalledRate = tState.dwCallKind == 1 ? tState.dwRateAlt : tState.dwSecondRate;
    ConfLogF(L"[CMtcConf::OnConfTypeNotify] m_emConfType = %d, m_dwCalledRate = %d.", m_emConfType, m_dwCalledRate);
    if (m_emConfType == 1)
    {
        m_bAudioCall = 1;
        m_bVideoCall = 0;
        m_bConfShareMode = 0;
        Send(MTC_UI_CONF_SHARE_MODE, 0, 0);
    }
}

void CMtcConf::OnP2PShareModeInd(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnP2PShareModeInd] bInP2PConf : %d, bConfShareMode : %d, dwCalledRate : %d, emConfType : %d.",
             m_bInP2PConf, m_bConfShareMode, m_dwCalledRate, m_emConfType);
    // A rate of exactly 64 still passes; the indication counts only in a point-to-point conference
    // that is neither audio nor already sharing.
    if (!m_bInP2PConf || m_bConfShareMode || m_dwCalledRate < 64 || m_emConfType == 1)
        return;
    m_bCloseVideo = 1;
    m_bAudioCall = 1;
    m_bVideoCall = 0;
    m_bConfShareMode = 1;
    Send(MTC_UI_P2P_SHARE_MODE_IND, 0, 0);
}

// Returns 0 when share mode was already on, when it is refused and when video is already closed;
// otherwise the result of the SDK's video-off command.
uint32_t CMtcConf::SetConfShareMode(int bTellUI)
{
    ConfLogF(L"[CMtcConf::SetConfShareMode] 设置会议共享模式 bReturn : %d, m_bConfShareMode:%d, m_bCloseVideo:%d.",
             bTellUI, m_bConfShareMode, m_bCloseVideo);
    // Already on: the UI is told again even with bTellUI 0, and no command goes out.
    if (m_bConfShareMode)
    {
        Send(MTC_UI_CONF_SHARE_MODE, 1, 0);
        return 0;
    }
    // The type is tested only inside a conference, so MakeCall can turn share mode on beforehand.
    if (IsInConf() && m_emConfType == 1)
    {
        ConfLogF(L"[CMtcConf::SetConfShareMode] 纯音频会议，不允许开启共享模式！！");
        return 0;
    }
    m_bConfShareMode = 1;
    if (bTellUI)
        Send(MTC_UI_CONF_SHARE_MODE, 1, 0);
    if (m_bCloseVideo)
        return 0;
    OutputDebugStringW(L"[CMtcConf::SetConfShareMode] ZqvMt_ConfMainVideoOffCmd.\n");
    return ZqvMt_ConfMainVideoOffCmd(kSession);
}

namespace
{
// Up and down before the call and cap rules: the asymmetric setting, then the
// detection or the configured bandwidth.
void BaseBandwidth(IConfHost* pHost, uint32_t& dwUp, uint32_t& dwDown)
{
    // The asymmetric setting acts as an upper limit on what follows: 512 up and 2048 down against
    // a detected 1024 each way gives 512 and 1024.
    bool bSetting = pHost && pHost->GetAsymmetricNet(dwUp, dwDown);
    if (!bSetting)
        dwUp = dwDown = 0;
    if (!pHost)
    {
        dwUp = dwDown = 256;
        return;
    }
    if (pHost->GetAutoDetectBandWidth())
    {
        uint32_t dwDetUp = 0, dwDetDown = 0;
        if (pHost->GetBandwidthDetect(dwDetUp, dwDetDown))
        {
            dwUp = bSetting && dwUp < dwDetUp ? dwUp : dwDetUp;
            dwDown = bSetting && dwDown < dwDetDown ? dwDown : dwDetDown;
        }
        else if (!bSetting)
            dwUp = dwDown = 256;
    }
    else
    {
        uint32_t dwCfg = static_cast<uint32_t>(pHost->GetBandWidth());
        dwUp = bSetting && dwUp < dwCfg ? dwUp : dwCfg;
        dwDown = bSetting && dwDown < dwCfg ? dwDown : dwCfg;
    }
    // Up never exceeds down on return.
    if (dwDown < dwUp)
        dwUp = dwDown;
}
}

// Answers two different questions. With bCallCheck, 1 means the line carries more than 64; without
// it, 1 means the bandwidth is low enough to offer share mode. A dwRateCap of 0 means no cap.
int CMtcConf::IsBandwidthEnough(int bCallCheck, int bUseUpload, uint32_t dwRateCap)
{
    uint32_t dwUp = 0, dwDown = 0;
    BaseBandwidth(Host(), dwUp, dwDown);
    if (dwRateCap)
    {
        dwUp = dwUp < dwRateCap ? dwUp : dwRateCap;
        dwDown = dwDown < dwRateCap ? dwDown : dwRateCap;
    }
    if (m_bInP2PConf && !bCallCheck)
    {
        dwUp = dwUp < m_dwCalledRate ? dwUp : m_dwCalledRate;
        dwDown = dwDown < m_dwCalledRate ? dwDown : m_dwCalledRate;
    }
    if (dwUp <= 64 && dwDown <= 64)
        return 0;
    if (bCallCheck)
        return 1;
    std::vector<TConfChanEntry> vtChan;
    if (IConfHost* pHost = Host())
        vtChan = pHost->GetChanInfo();
    TConfChanEntry tEntry;
    // Stops at the first entry with words 1 and 0. Without a match the last entry is used, and an
    // empty list leaves tEntry as constructed.
    for (const TConfChanEntry& e : vtChan)
    {
        tEntry = e;
        if (e.dwWord0 == 1 && e.dwWord1 == 0)
            break;
    }
    int64_t nThreshold = tEntry.dwWord84 == 8 ? 128 : 64;
    // Poor enough to offer share mode: from 128 to 128 + threshold, in signed values
    // (the same answers the unsigned wrap gave, without relying on it).
    int64_t nValue = static_cast<int64_t>(bUseUpload ? dwUp : dwDown);
    // A value of 200 gives 1 when dwWord84 is 8 (up to 256) and 0 otherwise (up to 192).
    return nValue >= 128 && nValue - 128 <= nThreshold ? 1 : 0;
}

// Looks at upload alone, and answers 0 whenever share mode is off. With bUseConfRate a non-zero
// conference rate caps it: 512 up in a conference of 64 gives 64, which is not enough.
int CMtcConf::IsShareBandwidthEnough(int bUseConfRate)
{
    if (!m_bConfShareMode)
        return 0;
    uint32_t dwUp = 0, dwDown = 0;
    BaseBandwidth(Host(), dwUp, dwDown);
    if (bUseConfRate && m_tConfInfo.wBitRate && m_tConfInfo.wBitRate < dwUp)
        dwUp = m_tConfInfo.wBitRate;
    return dwUp > 64 ? 1 : 0;
}
