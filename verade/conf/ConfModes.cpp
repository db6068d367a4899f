// What the conference shows: the chair's poll of terminals in turn,
// discussion, the screen composition of the conference or of the own view,
// and watching a chosen terminal.
#include <cstring>
#include "IMtcConfig.h"
#include "ZqvMtConfLists.h"
#include "conf/ConfBody.h"
#include "conf/ConfLog.h"
#include "conf/MtcConf.h"

namespace cb = confbody;

namespace
{
TMtLabel LabelOf(const TConfMtInfo& t)
{
    TMtLabel l = {t.m_dwMcuId, t.m_dwTerId};
    return l;
}

// Modes 1 and 4 both count as a running discussion. The two response handlers use this to drop an
// answer whose state has already been reached.
bool DiscussionOn(uint32_t dwMode)
{
    return dwMode == 1 || dwMode == 4;
}
}

// ---- polling -------------------------------------------------------------

uint32_t CMtcConf::StartPoll(uint32_t emType, uint16_t wInterval, const std::vector<TConfMtInfo>& vtMts)
{
    ConfLogF(L"[CMtcConf::StartPoll] emType : %d, wInterval : %d, size of vMts : %d.", emType, wInterval,
             static_cast<int>(vtMts.size()));
    TPollParam tParam = {};
    tParam.emMtMediaType = emType;
    tParam.emAction = 1;
    tParam.wInterval = wInterval;
    // Terminals beyond ZQVMT_POLL_MAX are left out without an error, and byMtNum below carries the
    // reduced number to match the slots filled.
    size_t n = vtMts.size() < ZQVMT_POLL_MAX ? vtMts.size() : ZQVMT_POLL_MAX;
    for (size_t i = 0; i < n; ++i)
        tParam.atMt[i] = LabelOf(vtMts[i]);
    tParam.byMtNum = static_cast<uint8_t>(n);
    return ZqvMt_ConfMtChairPollCmd(&tParam, cb::kSession);
}

// Shared by stop, pause and resume, which need only the action code; the rest of the parameter
// stays zero. The poll state is not changed here but in OnPollStateInd, so IsPolling keeps its old
// answer until that arrives.
uint32_t CMtcConf::PollAction(uint32_t dwAction, const wchar_t* pszLine)
{
    // The text goes through %ls so that a percent sign in it would not be taken as a format.
    ConfLogF(L"%ls", pszLine);
    TPollParam tParam = {};
    tParam.emAction = dwAction;
    return ZqvMt_ConfMtChairPollCmd(&tParam, cb::kSession);
}

// These action codes share the emAction field with the reported state: 1 starts, 2 stops, 3 pauses
// and 4 resumes.
uint32_t CMtcConf::StopPoll() { return PollAction(2, L"[CMtcConf::StopPoll] 停止轮询."); }
uint32_t CMtcConf::PausePoll() { return PollAction(3, L"[CMtcConf::PausePoll] 暂停轮询."); }
uint32_t CMtcConf::ResumePoll() { return PollAction(4, L"[CMtcConf::ResumePoll] 继续轮询."); }

// Every state except 2 counts as polling, a paused one (3) included. m_emPollState must therefore
// hold 2, not 0, while no poll runs.
int CMtcConf::IsPolling() { return m_emPollState != 2 ? 1 : 0; }
int CMtcConf::IsPollingPaused() { return m_emPollState == 3 ? 1 : 0; }

int CMtcConf::IsInPollList(const TConfMtInfo& tMt)
{
    // The list can be kept between states, so it is consulted only while a poll is running or
    // paused.
    if (!IsPolling())
        return 0;
    for (const TMtLabel& l : m_vtPollList)
        if (l.dwMcuId == tMt.m_dwMcuId && l.dwTerId == tMt.m_dwTerId)
            return 1;
    return 0;
}

void CMtcConf::OnPollStateInd(void* pBody1, void*)
{
    TPollParam tParam;
    if (!BodyOk(pBody1, sizeof(tParam), L"[CMtcConf::OnPollStateInd] 消息体数据错误，不处理."))
        return;
    memcpy(&tParam, pBody1, sizeof(tParam));
    m_emPollType = tParam.emMtMediaType;
    m_emPollState = tParam.emAction;
    m_wPollInterval = tParam.wInterval;
    ConfLogF(L"[CMtcConf::OnPollStateInd] m_emPollState : %d, m_wPollInterval : %d, m_emPollType : %d, byMtNum : %d.",
             m_emPollState, m_wPollInterval, m_emPollType, tParam.byMtNum);
    // Only a start replaces the list and only a stop empties it. Pause and resume leave it alone,
    // so IsInPollList still answers correctly during a pause.
    if (m_emPollState == 1)
    {
        // The number comes from the message and has to be limited before it is used to form the
        // end pointer into atMt.
        uint32_t n = tParam.byMtNum < ZQVMT_POLL_MAX ? tParam.byMtNum : ZQVMT_POLL_MAX;
        m_vtPollList.assign(tParam.atMt, tParam.atMt + n);
    }
    else if (m_emPollState == 2)
        m_vtPollList.clear();
    Send(MTC_UI_CONFPOLL_UPDATED, 0, 0);
}

// ---- discussion ----------------------------------------------------------

uint32_t CMtcConf::StartDiscuss()
{
    ConfLogF(L"[CMtcConf::StartDiscuss]");
    return ZqvMt_ConfStartDiscussCmd(cb::kSession);
}

uint32_t CMtcConf::StopDiscuss()
{
    ConfLogF(L"[CMtcConf::StopDiscuss]");
    return ZqvMt_ConfStopDiscussCmd(cb::kSession);
}

// Passes the result on only while the stored conference information shows no discussion. The mode
// itself is not changed here, so a successful answer does not yet make DiscussionOn true.
void CMtcConf::OnStartDiscussRsp(void* pBody1, void*)
{
    if (DiscussionOn(m_tConfInfo.dwDiscussMode))
        return;
    uint32_t dwResult = cb::Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnStartDiscussRsp] bResult : %d.", dwResult);
    Send(MTC_UI_CONF_START_DISCUSS_RSP, dwResult, 0);
}

void CMtcConf::OnStopDiscussRsp(void* pBody1, void*)
{
    // The reverse of the start case: once the stored mode shows no discussion, the answer has
    // nothing more to tell.
    if (!DiscussionOn(m_tConfInfo.dwDiscussMode))
        return;
    uint32_t dwResult = cb::Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnStopDiscussRsp] bResult : %d.", dwResult);
    Send(MTC_UI_CONF_STOP_DISCUSS_RSP, dwResult, 0);
}

// ---- screen composition ---------------------------------------------------

namespace
{
// A command's members are packed from the first slot, each with its cell.
uint32_t PackCells(const TVmpParam& tIn, TVmpMember* ptOut)
{
    // Works by cell index and ignores the dwPos of the input. With members in cells 0 and 3 only,
    // ptOut[0] gets position 0, ptOut[1] gets position 3, and the result is 2. ptOut needs room
    // for ZQVMT_VMP_CELLS entries, and a label with either half zero counts as an empty cell.
    uint32_t n = 0;
    for (uint32_t i = 0; i < ZQVMT_VMP_CELLS; ++i)
    {
        const TVmpMember& m = tIn.atMember[i];
        if (m.dwMcuId == 0 || m.dwTerId == 0)
            continue;
        TVmpMember& out = ptOut[n++];
        out.dwPos = i;
        out.dwMemberType = 1;
        out.dwMcuId = m.dwMcuId;
        out.dwTerId = m.dwTerId;
    }
    return n;
}
}

// Turns a received layout into the form kept in the conference information. In mode 1 the packed
// members are spread out so that the array index is the cell, the reverse of PackCells; any other
// mode is copied as it is with its count limited.
void CMtcConf::NormaliseVmp(const TVmpParam& tIn, TVmpParam& tOut, const wchar_t* pszWho)
{
    if (tIn.emVmpMode != 1)
    {
        tOut = tIn;
        if (tOut.dwCount > ZQVMT_VMP_CELLS)
            tOut.dwCount = ZQVMT_VMP_CELLS;
        return;
    }
    // The result is built in a local and assigned at the end, so tIn and tOut may be the same
    // object.
    TVmpParam t = {};
    t.emVmpMode = 1;
    t.emStyle = tIn.emStyle;
    t.bIsBroadcast = tIn.bIsBroadcast;
    t.bAddMmbAlias = tIn.bAddMmbAlias;
    uint32_t dwCount = tIn.dwCount < ZQVMT_VMP_CELLS ? tIn.dwCount : ZQVMT_VMP_CELLS;
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        const TVmpMember& m = tIn.atMember[i];
        // A cell outside the layout has no place in the record.
        if (m.dwMcuId == 0 || m.dwTerId == 0 || m.dwPos >= ZQVMT_VMP_CELLS)
        {
            ConfLogF(L"[CMtcConf::%ls] 画面合成参数异常！！！", pszWho);
            continue;
        }
        TVmpMember& cell = t.atMember[m.dwPos];
        // The position is not copied, because the index in atMember now expresses it. If two
        // members name the same cell, the later one wins.
        cell.dwMemberType = m.dwMemberType;
        cell.dwMcuId = m.dwMcuId;
        cell.dwTerId = m.dwTerId;
        // The count becomes the highest used cell plus one, not the number of members: members in
        // cells 0 and 3 give 4, so a loop up to dwCount reaches both and must skip the empty cells
        // between.
        if (m.dwPos + 1 > t.dwCount)
            t.dwCount = m.dwPos + 1;
    }
    tOut = t;
}

uint32_t CMtcConf::ReqVMP()
{
    ConfLogF(L"[CMtcConf::ReqVMP]");
    return ZqvMt_ConfGetConfVMPParamCmd(cb::kSession);
}

uint32_t CMtcConf::StartVMP(const TVmpParam& tParam)
{
    ConfLogF(L"[CMtcConf::StartVMP]");
    // Marks the coming answer as requested here; OnStartVMPRsp reports it only while this is set,
    // and then clears it.
    m_bShowResult = 1;
    TVmpParam tCmd = {};
    tCmd.emVmpMode = tParam.emVmpMode;
    tCmd.emStyle = tParam.emStyle;
    tCmd.bIsBroadcast = tParam.bIsBroadcast;
    tCmd.bAddMmbAlias = tParam.bAddMmbAlias;
    tCmd.dwCount = tParam.dwCount < ZQVMT_VMP_CELLS ? tParam.dwCount : ZQVMT_VMP_CELLS;
    // In mode 1 the caller's count is replaced by the number of members actually packed, since
    // empty cells are not sent.
    if (tParam.emVmpMode == 1)
        tCmd.dwCount = PackCells(tParam, tCmd.atMember);
    return ZqvMt_ConfStartConfVMPCmd(&tCmd, cb::kSession);
}

// Builds the same command as StartVMP in the custom record, for which no broadcast or alias
// setting is passed on.
uint32_t CMtcConf::StartCustomVMP(const TVmpParam& tParam)
{
    ConfLogF(L"[CMtcConf::StartCustomVMP]");
    m_bShowResult = 1;
    TCustomVmpParam tCmd = {};
    tCmd.emVmpMode = tParam.emVmpMode;
    tCmd.emStyle = tParam.emStyle;
    tCmd.dwCount = tParam.dwCount < ZQVMT_VMP_CELLS ? tParam.dwCount : ZQVMT_VMP_CELLS;
    if (tParam.emVmpMode == 1)
        tCmd.dwCount = PackCells(tParam, tCmd.atMember);
    return ZqvMt_ConfStartCustomVMPCmd(&tCmd, cb::kSession);
}

uint32_t CMtcConf::StopVMP()
{
    ConfLogF(L"[CMtcConf::StopVMP]");
    // Kept apart from the start flag, so a pending start and a pending stop do not use up each
    // other's answer.
    m_bShowStopResult = 1;
    return ZqvMt_ConfStopConfVMPCmd(cb::kSession);
}

uint32_t CMtcConf::StopCustomVMP()
{
    ConfLogF(L"[CMtcConf::StopCustomVMP]");
    m_bShowStopResult = 1;
    return ZqvMt_ConfStopCustomVMPCmd(cb::kSession);
}

uint32_t CMtcConf::UpdateVMPAlias(int bAdd)
{
    ConfLogF(L"[CMtcConf::UpdateVMPAlias] bAddMmbAlias = %d", bAdd);
    return ZqvMt_ConfModifyVmpShowAliasCmd(bAdd ? 1 : 0, cb::kSession);
}

// Fills the caller's structure and returns the same pointer, or null for null. Clearing it first
// means that a query that writes nothing leaves a count of 0 and no old cells.
TCustomVmpParam* CMtcConf::ConfGetCurCustomVmpParam(TCustomVmpParam* ptParam)
{
    if (!ptParam)
        return nullptr;
    memset(ptParam, 0, sizeof(*ptParam));
    ZqvMt_ConfGetCurCustomVmpParam(ptParam, cb::kSession);
    if (ptParam->dwCount > ZQVMT_VMP_CELLS)
        ptParam->dwCount = ZQVMT_VMP_CELLS;
    return ptParam;
}

// These three read the stored layout; after OnStopVMPRsp has zeroed it, all of them answer 0.
int CMtcConf::IsAutoVMP() { return m_tConfInfo.tVmpParam.emVmpMode == 2 ? 1 : 0; }
int CMtcConf::IsCustomVMP() { return m_tConfInfo.tVmpParam.emVmpMode == 1 ? 1 : 0; }
int CMtcConf::IsAddMmbAlias() { return m_tConfInfo.tVmpParam.bAddMmbAlias ? 1 : 0; }

void CMtcConf::OnGetVMPParamRsp(void* pBody1, void*)
{
    TVmpParam tParam;
    if (!BodyOk(pBody1, sizeof(tParam), L"[CMtcConf::OnGetVMPParamRsp] 消息体数据错误，不处理."))
        return;
    memcpy(&tParam, pBody1, sizeof(tParam));
    // The layout is stored before the message goes out. MTC_UI_VMP carries no data, so a receiver
    // has to read the new state from here.
    NormaliseVmp(tParam, m_tConfInfo.tVmpParam, L"OnGetVMPParamRsp");
    const TVmpParam& t = m_tConfInfo.tVmpParam;
    ConfLogF(L"[CMtcConf::OnGetVMPParamRsp] emVmpMode : %d, emStyle : %d, bAddMmbAlias : %d.", t.emVmpMode, t.emStyle,
             t.bAddMmbAlias);
    Send(MTC_UI_VMP, 0, 0);
}

void CMtcConf::OnStartVMPRsp(void* pBody1, void*)
{
    uint32_t dwResult = cb::Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnStartVMPRsp] m_bShowResult : %d, bResult : %d.", m_bShowResult, dwResult);
    // The result is shown only to the chairman and only for a start requested here. Clearing the
    // flag makes one request yield at most one message.
    if (m_bShowResult && m_bIsChairman)
    {
        m_bShowResult = 0;
        Send(MTC_UI_CONF_START_VMP_RSP, dwResult, 0);
    }
}

void CMtcConf::OnStartCustomVMPRsp(void* pBody1, void*)
{
    uint32_t dwResult = cb::Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnStartCustomVMPRsp] bResult : %d.", dwResult);
    // The last argument tells the two compositions apart: 1 for a custom one here, 0 for the
    // conference's in OnStartVMPRsp.
    Send(MTC_UI_CONF_START_VMP_RSP, dwResult, 1);
}

void CMtcConf::OnStopVMPRsp(void* pBody1, void*)
{
    uint32_t dwResult = cb::Word1(pBody1);
    // A successful stop clears the stored layout whether or not it was requested here, so that the
    // state stays right for stops made elsewhere too.
    if (dwResult == 1)
        memset(&m_tConfInfo.tVmpParam, 0, sizeof(m_tConfInfo.tVmpParam));
    ConfLogF(L"[CMtcConf::OnStopVMPRsp] m_bShowResult : %d, bResult : %d.", m_bShowResult, dwResult);
    if (m_bShowStopResult && m_bIsChairman)
    {
        m_bShowStopResult = 0;
        Send(MTC_UI_CONF_STOP_VMP_RSP, dwResult, 0);
        IConfHost* p = Host();
        // On the V4 platform the window is also told to read the layout again, which a successful
        // stop has just cleared.
        if (p && p->GetPreLoginPlatformType() == emPlatformV4)
            Send(MTC_UI_VMP, 0, 0);
    }
}

// ---- watching ------------------------------------------------------------

uint32_t CMtcConf::ReqConfSendThisTer(const TConfMtInfo& tMt, uint32_t dwMediaType, int bRemoteCtrl)
{
    ConfLogF(L"[CMtcConf::ReqConfSendThisTer] m_strAlias : %ls, emMediaType : %d, bRemoteCtrl : %d.",
             cb::W(tMt.m_strAlias), dwMediaType, bRemoteCtrl);
    // Media type and remote control are noted before the command, because the later answers pass
    // m_bRemoteCtrl on to the window. Whether the terminal is really being watched is decided only
    // when they arrive.
    m_emSeeMediaType = dwMediaType;
    m_bRemoteCtrl = bRemoteCtrl ? 1 : 0;
    TSeeTerParam tParam = {};
    tParam.tMt = LabelOf(tMt);
    tParam.dwMediaType = dwMediaType;
    tParam.dwOne = 1;
    return ZqvMt_ConfSeeSpecTerCmd(&tParam, cb::kSession);
}

uint32_t CMtcConf::CancelConfSeeTer()
{
    ConfLogF(L"[CMtcConf::CancelConfSeeTer]");
    // The flag drops at once, without waiting for an answer, so IsSeeingTer returns 0 immediately.
    // The label in m_tSeeingTer stays until a later notice replaces it.
    m_bSeeingTer = 0;
    return ZqvMt_ConfCancelSeeTerCmd(cb::kSession);
}

int CMtcConf::IsSeeingTer(const TConfMtInfo& tMt)
{
    return m_bSeeingTer && m_tSeeingTer.dwMcuId == tMt.m_dwMcuId && m_tSeeingTer.dwTerId == tMt.m_dwTerId ? 1 : 0;
}

int CMtcConf::IsSeeingMyself()
{
    // Without this test, an own terminal that has no label yet would match an empty watched label,
    // 0/0 against 0/0.
    if (m_tSeeingTer.dwMcuId == 0 && m_tSeeingTer.dwTerId == 0)
        return 0;
    return m_tSeeingTer.dwMcuId == m_tSelfMt.m_dwMcuId && m_tSeeingTer.dwTerId == m_tSelfMt.m_dwTerId ? 1 : 0;
}

// Takes the answer to a watch request. Flag and label change together: watching holds only when
// the result is non-zero and the label can be read, and otherwise both are cleared. A positive
// result without a label is therefore reported as 0.
void CMtcConf::OnConfSendTerRsp(void* pBody1, void* pBody2)
{
    TMtLabel tLabel = {};
    m_bSeeingTer = cb::Word1(pBody1) ? 1 : 0;
    bool bLabel = cb::Read2(pBody2, tLabel);
    ConfLogF(L"[CMtcConf::OnConfSendTerRsp] m_bSeeingTer:%d, m_dwMcuId:%d, m_dwTerId:%d, m_bRemoteCtrl : %d.",
             m_bSeeingTer, tLabel.dwMcuId, tLabel.dwTerId, m_bRemoteCtrl);
    if (m_bSeeingTer && bLabel)
        m_tSeeingTer = tLabel;
    else
    {
        m_bSeeingTer = 0;
        m_tSeeingTer = TMtLabel();
        ConfLogF(L"[CMtcConf::OnConfSendTerRsp] 取消选看!");
    }
    Send(MTC_UI_SEND_TER_RSP, m_bSeeingTer, m_bRemoteCtrl);
}

// Records which terminal is being watched, or clears the label when watching ends. It leaves
// m_bSeeingTer alone, which belongs to the answers handled in OnConfSendTerRsp and OnTerStatusRsp.
void CMtcConf::OnYouAreSeeingNtf(void* pBody1, void*)
{
    TMtYouAreSeeing tSee;
    if (!BodyOk(pBody1, sizeof(tSee), L"[CMtcConf::OnYouAreSeeingNtf] 消息体数据错误，不处理."))
        return;
    memcpy(&tSee, pBody1, sizeof(tSee));
    if (tSee.bySeeing)
    {
        m_tSeeingTer.dwMcuId = tSee.dwMcuId;
        m_tSeeingTer.dwTerId = tSee.dwTerId;
    }
    else
    {
        m_tSeeingTer = TMtLabel();
        ConfLogF(L"[CMtcConf::OnYouAreSeeingNtf] 取消选看!");
    }
    ConfLogF(L"[CMtcConf::OnYouAreSeeingNtf]: m_bRemoteCtrl : %d < dwMcuId:%d, dwTerId:%d >.", m_bRemoteCtrl,
             tSee.dwMcuId, tSee.dwTerId);
    Send(MTC_UI_YOU_ARE_SEEING_NTF, 0, 0);
    // The response needs both the flag and a complete label. If the label came last, this is the
    // place where the pair becomes complete.
    if (m_bSeeingTer && m_tSeeingTer.dwMcuId && m_tSeeingTer.dwTerId)
        Send(MTC_UI_SEND_TER_RSP, 1, m_bRemoteCtrl);
}

void CMtcConf::OnSeenByOtherInd(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnSeenByOtherInd] 本终端被选看指示.");
    Send(MTC_UI_SEEN_BY_OTHER_IND, 0, 0);
}

void CMtcConf::OnCancelSeenByOtherInd(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnCancelSeenByOtherInd] 本端被取消选看.");
    Send(MTC_UI_CANCEL_SEEN_BY_OTHER_IND, 0, 0);
}
