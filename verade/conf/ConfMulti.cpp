// Multipoint conferences: the three ways of creating one, joining (now or once
// the current call ends), leaving and ending, and the start, end and failure
// notices with the end logic that every call shares.
#include <cstring>
#include "ZqvMtConf.h"
#include "conf/ConfBody.h"
#include "conf/ConfLog.h"
#include "conf/IConfHost.h"
#include "conf/MtcConf.h"

using namespace confbody;

namespace
{
template <class T>
void PutRestWord(TCreateConfParam* p, size_t nOffset, T v)
{
    // The offset counts bytes from the start of the structure, and the whole value must lie within
    // it. memcpy keeps the write valid for any alignment.
    memcpy(reinterpret_cast<u8*>(p) + nOffset, &v, sizeof(v));
}

uint32_t GetRestWord(const TCreateConfParam* p, size_t nOffset)
{
    uint32_t v = 0;
    memcpy(&v, reinterpret_cast<const u8*>(p) + nOffset, sizeof(v));
    return v;
}
}

// Builds the name from the own name, or the E.164 number if that is empty, followed by the host's
// meeting text. Without a host the result is just "Conference". It is limited to 128 bytes and cut
// only between whole characters, so it fits the name fields it is copied to.
std::string CMtcConf::DefaultConfName()
{
    IConfHost* pHost = Host();
    std::string name = pHost ? pHost->GetSelfName() : std::string();
    if (name.empty() && pHost)
        name = pHost->GetSelfE164();
    std::string text = name + (pHost ? pHost->GetMeetingText() : std::string("Conference"));
    char sz[129];
    ConfPutUtf8(sz, sizeof(sz), text);
    return sz;
}

// Completes the caller's parameter in place, reports the new state to the window and then sends
// the command. A null parameter returns 1 before any state changes.
uint32_t CMtcConf::CreateConf(TMtCreateConfParam* ptParam, int bAudioOnly, uint32_t dwRate)
{
    if (!ptParam)
        return 1;
    ConfLogF(L"[CMtcConf::CreateConf] bAudioCAll = %d, dwConfRate = %d.", bAudioOnly, dwRate);
    m_bActiveCall = 1;
    m_bAudioCall = bAudioOnly ? 1 : 0;
    m_bVideoCall = bAudioOnly ? 0 : 1;
    // An audio conference is fixed at 64 whatever rate was asked for: dwRate 2048 with bAudioOnly
    // set still gives 64.
    ptParam->dwBitRate = bAudioOnly ? 64 : dwRate;
    ptParam->achConfName[sizeof(ptParam->achConfName) - 1] = '\0';
    if (ptParam->achConfName[0] == '\0')
        ConfPutUtf8(ptParam->achConfName, sizeof(ptParam->achConfName), DefaultConfName());
    IConfHost* pHost = Host();
    ptParam->bAudioPrior = 1;
    ptParam->dwAudioPrior = pHost ? pHost->GetAudioPrior() : 0;
    // A zero in the first place replaces all four values. Otherwise only a missing fourth is
    // filled in: 2, 4, 8, 0 becomes 2, 4, 8, 17.
    if (ptParam->adwDefaults[0] == 0)
    {
        ptParam->adwDefaults[0] = 1;
        ptParam->adwDefaults[1] = 4;
        ptParam->adwDefaults[2] = 8;
        ptParam->adwDefaults[3] = 17;
    }
    if (ptParam->adwDefaults[3] == 0)
        ptParam->adwDefaults[3] = 17;
    ConfLogF(L"[CMtcConf::CreateConf] achConfName : %ls, bVmpEnable:%d.",
             static_cast<const wchar_t*>(ConfFromUtf8(ptParam->achConfName, sizeof(ptParam->achConfName))),
             ptParam->bVmpEnable);
    ConfLogF(L"[CMtcConf::CreateConf] MTC_UI_CHANGE_CONF_STATE, em_State_CreateConf.");
    m_bIsCalling = 1;
    // The window receives a pointer into the caller's parameter, not a copy, so the name must not
    // be changed while the message is handled.
    Send(MTC_UI_CHANGE_CONF_STATE, em_State_CreateConf, reinterpret_cast<LPARAM>(ptParam->achConfName));
    return ZqvMt_ConfCreateConfCmd(ptParam, kSession);
}

uint32_t CMtcConf::CreateConfV4(TV4CreateConfParam* ptParam, int bAudioOnly, uint32_t dwRate)
{
    if (!ptParam)
        return 1;
    ConfLogF(L"V4 [CMtcConf::CreateConf] bAudioCAll = %d, dwConfRate = %d.", bAudioOnly, dwRate);
    m_bActiveCall = 1;
    m_bAudioCall = bAudioOnly ? 1 : 0;
    m_bVideoCall = bAudioOnly ? 0 : 1;
    // The field of this platform has 16 bits, so dwRate must not exceed 65535.
    ptParam->wBitRate = static_cast<uint16_t>(bAudioOnly ? 64 : dwRate);
    ptParam->achConfName[sizeof(ptParam->achConfName) - 1] = '\0';
    if (ptParam->achConfName[0] == '\0')
        ConfPutUtf8(ptParam->achConfName, sizeof(ptParam->achConfName), DefaultConfName());
    ConfLogF(L"[CMtcConf::CreateConf] achConfName : %ls, bVmpEnable:%d.",
             static_cast<const wchar_t*>(ConfFromUtf8(ptParam->achConfName, sizeof(ptParam->achConfName))),
             ptParam->bVmpEnable);
    ConfLogF(L"[CMtcConf::CreateConf] MTC_UI_CHANGE_CONF_STATE, em_State_CreateConf.");
    Send(MTC_UI_CHANGE_CONF_STATE, em_State_CreateConf, reinterpret_cast<LPARAM>(ptParam->achConfName));
    return ZqvMt_ConfSetupCreateConf(ptParam, kSession);
}

// Creates a conference through the REST request. With bFillDefaults the name and a fixed set of
// words are overwritten first; the adjustments for a virtual room and for audio follow in either
// case. Those steps have to stay behind the defaults, which would otherwise undo them.
uint32_t CMtcConf::NewCreateConf(TCreateConfParam* ptParam, int bAudioOnly, int bFillDefaults)
{
    if (!ptParam)
        return 1;
    IConfHost* pHost = Host();
    if (bFillDefaults)
    {
        char* pszName = ptParam->achConfName;
        ConfPutUtf8(pszName, 129, DefaultConfName());
        int bRightA = pHost ? pHost->GetAccountRightA() : 0;
        int bRightB = pHost ? pHost->GetAccountRightB() : 0;
        // Most settings are addressed by byte offset into the parameter, so a change to the layout
        // of TCreateConfParam would make these writes land in other fields.
        PutRestWord<uint32_t>(ptParam, 132, 240);
        PutRestWord<uint32_t>(ptParam, 136, 2048);
        // This word is set only when the account holds both rights.
        PutRestWord<uint32_t>(ptParam, 284, bRightA && bRightB ? 1 : 0);
        // Platform type 2 gets 0; any other type, and a missing host, gets 20.
        PutRestWord<uint32_t>(ptParam, 288, pHost && pHost->GetPreLoginPlatformType() == 2 ? 0 : 20);
        PutRestWord<uint32_t>(ptParam, 292, 20);
        static const size_t kZeros[] = {296, 300, 304, 348, 364, 368, 380, 784, 195736};
        for (size_t n : kZeros)
            PutRestWord<uint32_t>(ptParam, n, 0);
        static const size_t kOnes[] = {344, 356, 360, 376, 788, 13596, 66148, 66156, 66164, 66168, 195740};
        for (size_t n : kOnes)
            PutRestWord<uint32_t>(ptParam, n, 1);
        PutRestWord<uint32_t>(ptParam, 13600, 4);
        PutRestWord<uint32_t>(ptParam, 13604, 8);
        PutRestWord<uint32_t>(ptParam, 13608, 21);
        PutRestWord<uint32_t>(ptParam, 13612, 30);
        PutRestWord<uint32_t>(ptParam, 13616, 2048);
        PutRestWord<uint32_t>(ptParam, 66152, 2);
        PutRestWord<uint32_t>(ptParam, 66160, bRightB ? 0 : 1);
    }
    ConfLogF(L"[CMtcConf::NewCreateConf] bAudioCAll = %d, dwConfRate = %d.", bAudioOnly, GetRestWord(ptParam, 136));
    uint32_t dwVirtual = GetRestWord(ptParam, ZQVMT_REST_CREATE_VROOM);
    // Applies to parameters the caller filled in, as the defaults above already put 21 here. A
    // virtual room keeps its zero.
    if (dwVirtual != 1 && GetRestWord(ptParam, 13608) == 0)
        PutRestWord<uint32_t>(ptParam, 13608, 17);
    if (bAudioOnly)
    {
        // Audio replaces both rate words, for instance the default 2048, with 64. The zero at
        // 13608 must be written after the step above, which would turn it back into 17.
        PutRestWord<uint32_t>(ptParam, 136, 64);
        PutRestWord<uint32_t>(ptParam, 13616, 64);
        PutRestWord<uint32_t>(ptParam, 13608, 0);
    }
    m_bActiveCall = 1;
    m_bAudioCall = bAudioOnly ? 1 : 0;
    m_bVideoCall = bAudioOnly ? 0 : 1;
    // Remembered for OnNewCreateConfInd, whose answer does not itself say where the conference was
    // created.
    m_bCreateInVirtualRoom = dwVirtual == 1 ? 1 : 0;
    ConfLogF(L"[CMtcConf::NewCreateConf] MTC_UI_CHANGE_CONF_STATE, em_State_CreateConf.");
    m_bIsCalling = 1;
    Send(MTC_UI_CHANGE_CONF_STATE, em_State_CreateConf, reinterpret_cast<LPARAM>(ptParam));
    return ZqvMt_MGRestCreateConferenceReq(ptParam, kSession);
}

// Joins at once when idle; during a conference the request is stored, and ConfEndLogic carries it
// out once that one has ended. A null parameter and a missing GK registration are refused.
// Refused, stored and repeated requests all return 0, so the value alone does not show that a join
// has started.
uint32_t CMtcConf::JoinConf(const TJoinConfParam* ptParam, const char* pszConfName, int bAudioOnly,
                            uint32_t dwApplyRoles)
{
    if (!ptParam)
        return 0;
    if (!m_bGKConnected)
    {
        ConfLogF(L"[CMtcConf::JoinConf] GK未注册, 不能入会.");
        return 0;
    }
    // Working on a copy allows the strings to be terminated without changing the caller's
    // structure.
    TJoinConfParam tJoin = *ptParam;
    tJoin.achConfE164[sizeof(tJoin.achConfE164) - 1] = '\0';
    tJoin.achPassword[sizeof(tJoin.achPassword) - 1] = '\0';
    char achName[129];
    ConfPutUtf8(achName, sizeof(achName), pszConfName ? ConfField(pszConfName, 128) : std::string());
    CUIString strName = ConfFromUtf8(achName, sizeof(achName));
    CUIString strE164 = ConfFromUtf8(tJoin.achConfE164, sizeof(tJoin.achConfE164));
    ConfLogF(L"[CMtcConf::JoinConf] bAudioCall = %d, strConfName = %ls.", bAudioOnly, static_cast<const wchar_t*>(strName));
    if (!IsInConf())
    {
        ConfLogF(L"[CMtcConf::JoinConf] 空闲状态入会.");
        m_bAudioCall = bAudioOnly ? 1 : 0;
        m_bVideoCall = bAudioOnly ? 0 : 1;
        m_bApplyRoleOnJoin = dwApplyRoles ? 1 : 0;
        m_bActiveCall = 1;
        ConfLogF(L"[CMtcConf::JoinConf] strConfName = %ls, strConfE164 = %ls.", static_cast<const wchar_t*>(strName),
                 static_cast<const wchar_t*>(strE164));
        IConfHost* pHost = Host();
        if (bAudioOnly && pHost && pHost->GetBandWidth() > 64 && IsBandwidthEnough(1, 1, 0))
        {
            SetConfShareMode(0);
            ConfLogF(L"[CMtcConf::MakeCall] SetConfShareMode.");
        }
        ConfLogF(L"[CMtcConf::JoinConf]立刻入会.");
        m_bIsCalling = 1;
        Send(MTC_UI_CHANGE_CONF_STATE, em_State_JoinConf, reinterpret_cast<LPARAM>(achName));
        uint32_t dwResult = ZqvMt_ConfJoinConfCmd(&tJoin, kSession);
        // The copy holds the password and is wiped on each way out after it is made. The result is
        // saved first so that the wipe can run before the return, and SecureZeroMemory is not
        // optimised away.
        SecureZeroMemory(&tJoin, sizeof(tJoin));
        return dwResult;
    }
    ConfLogF(L"[CMtcConf::JoinConf] 会议中入会，等待入会.");
    // A request for the conference already running is dropped, and a join stored earlier stays as
    // it was. An empty current number matches nothing.
    if (m_tConfInfo.achConfE164[0] != '\0' &&
        strncmp(m_tConfInfo.achConfE164, tJoin.achConfE164, sizeof(tJoin.achConfE164)) == 0)
    {
        SecureZeroMemory(&tJoin, sizeof(tJoin));
        return 0;
    }
    m_bPendingJoinAudio = bAudioOnly ? 1 : 0;
    // There is room for one waiting join; a later request overwrites the earlier one.
    m_bJoinPending = 1;
    m_dwPendingJoinApply = dwApplyRoles;
    // ConfEndLogic copies this buffer back by the size of its local, so both arrays must have the
    // same length.
    memcpy(m_achPendingConfName, achName, sizeof(m_achPendingConfName));
    m_tPendingJoin = tJoin;
    SecureZeroMemory(&tJoin, sizeof(tJoin));
    return 0;
}

// Reports the idle state and then starts a join that was waiting for the call to end. The order
// matters: sent after the join, the idle message would replace the joining state in the window.
// The caller must have reset the conference state before, or JoinConf would find itself still in a
// conference and store the request again.
void CMtcConf::ConfEndLogic()
{
    ConfLogF(L"[CMtcConf::ConfEndLogic] MTC_UI_CHANGE_CONF_STATE, em_State_Idle.");
    m_bIsCalling = 0;
    Send(MTC_UI_CHANGE_CONF_STATE, em_State_Idle, 0);
    if (!m_bJoinPending)
        return;
    ConfLogF(L"[CMtcConf::P2PEndLogic] JoinConf after SwithConf.");
    // Local copies are needed because the members are cleared before the join uses the values.
    TJoinConfParam tJoin = m_tPendingJoin;
    char achName[129];
    memcpy(achName, m_achPendingConfName, sizeof(achName));
    int bAudio = m_bPendingJoinAudio;
    uint32_t dwApply = m_dwPendingJoinApply;
    // Cleared first: the join below must not find itself pending.
    m_bJoinPending = m_bPendingJoinAudio = 0;
    m_dwPendingJoinApply = 0;
    memset(m_achPendingConfName, 0, sizeof(m_achPendingConfName));
    SecureZeroMemory(&m_tPendingJoin, sizeof(m_tPendingJoin));
    static_cast<IMtcConf*>(this)->JoinConf(&tJoin, achName, bAudio, dwApply);
    SecureZeroMemory(&tJoin, sizeof(tJoin));
}

uint32_t CMtcConf::QuitConf(uint32_t dwReason)
{
    ConfLogF(L"[CMtcConf::QuitConf]退出会议.");
    // Marks the end as requested here before the command goes out. The conference state is left
    // for OnMulConfEndedNtf to reset.
    m_bLocalHangup = 1;
    return ZqvMt_ConfHangupConfCmd(dwReason, kSession);
}

uint32_t CMtcConf::EndMConf()
{
    ConfLogF(L"[CMtcConf::EndMConf]结束会议.");
    m_bLocalHangup = 1;
    return ZqvMt_ConfEndConfCmd(kSession);
}

void CMtcConf::OnMulConfStartedNtf(void* pBody1, void*)
{
    if (!BodyOk(pBody1, sizeof(TCallLinkState), L"[CMtcConf::OnMulConfStartedNtf]消息体数据错误，不处理."))
        return;
    TCallLinkState tLink;
    memcpy(&tLink, pBody1, sizeof(tLink));
    // A second start notice is ignored as a whole, so it can neither change the media flags nor
    // advance the call sequence.
    if (m_bInMConf)
    {
        ConfLogF(L"[error][CMtcConf::OnMulConfStartedNtf]已经在多点会议中，收到多点会议开始的消息.");
        return;
    }
    ConfLogF(L"[CMtcConf::OnMulConfStartedNtf]当前会议状态 : %d.", tLink.dwConfState);
    // The rate actually agreed replaces the media type assumed when the call was made. Exactly 64
    // counts as audio, matching the rate set for audio conferences, and share mode forces audio at
    // any rate.
    if (tLink.dwFirstRate > 64 && !m_bConfShareMode)
    {
        m_bAudioCall = 0;
        m_bVideoCall = 1;
    }
    else
    {
        m_bAudioCall = 1;
        m_bVideoCall = 0;
    }
    m_bInMConf = 1;
    m_bInP2PConf = m_bIsCalling = m_bWaitAnswer = 0;
    NextCallSeq();
    ConfLogF(L"[CMtcConf::OnMulConfStartedNtf] 空闲状态，入会成功.");
    Send(MTC_UI_CONF_STARTED, 0, tLink.dwVendor);
}

// Runs the common end of a conference in a fixed order: reset the state, stop the chime timer,
// tell the window, then go idle and possibly join again.
void CMtcConf::OnMulConfEndedNtf(void* pBody1, void*)
{
    uint32_t dwReason = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnMulConfEndedNtf] emCallDisReason : %d.", dwReason);
    ResetConfState();
    if (IConfHost* pHost = Host())
        pHost->KillTimer(CONF_TIMER_CHIME);
    // Passes on whether another join follows. It must come before ConfEndLogic, which clears
    // m_bJoinPending.
    Send(MTC_UI_CONF_LEAVE, dwReason, m_bJoinPending);
    ConfEndLogic();
}

void CMtcConf::OnCreateConfInd(void* pBody1, void*)
{
    uint32_t dwResult = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnCreateConfInd] m_bIsCalling : %d, dwResult : %d.", m_bIsCalling, dwResult);
    // Zero means success and needs nothing here; the conference counts as started only with
    // OnMulConfStartedNtf.
    if (dwResult == 0)
        return;
    ResetConfState();
    Send(MTC_UI_MCONF_CTRL_FAILD, dwResult, m_bIsCalling);
}

void CMtcConf::OnJoinConfInd(void* pBody1, void*)
{
    uint32_t dwResult = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnJoinConfInd] m_bIsCalling : %d, dwResult : %d.", m_bIsCalling, dwResult);
    if (dwResult == 0)
        return;
    // Sent before the reset, so the window gets m_bIsCalling as it stood when the failure arrived.
    Send(MTC_UI_MCONF_CTRL_FAILD, dwResult, m_bIsCalling);
    ResetConfState();
}

void CMtcConf::OnNewCreateConfInd(void* pBody1, void*)
{
    if (!BodyOk(pBody1, sizeof(TRestRsp), L"[CMtcConf::OnNewCreateConfInd] 消息体数据错误，不处理."))
        return;
    TRestRsp tRsp;
    memcpy(&tRsp, pBody1, sizeof(tRsp));
    // Success does not yet mark the conference as joined. It only refreshes the virtual room list
    // if the request was made for one, while a failure resets the call state and passes the error
    // number on.
    if (tRsp.dwErrorID == kRestOk)
    {
        if (m_bCreateInVirtualRoom)
            Send(MTC_UI_VIRTUAL_CONF_REFRESH, 0, 0);
        ConfLogF(L"[CMtcConf::OnNewCreateConfInd]API创建会议成功.");
        return;
    }
    ConfLogF(L"[error][CMtcConf::OnNewCreateConfInd] API创建会议失败。");
    ResetConfState();
    Send(MTC_UI_CREATE_CONF_NOTIFY, 0, tRsp.dwErrorID);
}

void CMtcConf::OnTerJoinedFailed(void* pBody1, void*)
{
    uint32_t dwReason = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnTerJoinedFailed] emFailReason : %d.", dwReason);
    // Only reports the reason; the member list and conference state stay as they are, since the
    // failure concerns one terminal.
    Send(MTC_UI_TER_JOIN_FAIL_IND, dwReason, 0);
}
