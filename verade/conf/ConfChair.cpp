// Chair, speaker and chime-in: the own requests, the requests of others kept
// for the chairman, the chairman's answers and the role notices.
#include <cstring>
#include "ZqvMtConf.h"
#include "conf/ConfBody.h"
#include "conf/ConfLog.h"
#include "conf/IConfHost.h"
#include "conf/MtcConf.h"

using namespace confbody;

namespace
{
// Sends this terminal's own chair, speaker and chime requests to the middleware, keeps the same
// requests of other terminals for an answer, and follows the notices that say who holds each role.
// An incoming application is read, completed with member data and put in the list of its kind
// before the UI is told. Accepting or refusing one kind empties that whole list. The chairman and
// speaker entries are compared with m_tSelfMt to derive the own role flags, while the pending
// flags let the answer handlers tell a refused request from a role that has ended.
const size_t kMaxRequests = 20;
const unsigned kChimeWaitMs = 20000;
}

uint32_t CMtcConf::ReqChairman()
{
    ConfLogF(L"[CMtcConf::ReqChairman]");
    // Raised before the command goes out, so that a zero answer in OnChairTokenGetNtf is taken as
    // the refusal of this request and not as the loss of the chair.
    m_bChairReqPending = 1;
    return ZqvMt_ConfApplyChairmanCmd(kSession);
}

uint32_t CMtcConf::RevokeChairman()
{
    ConfLogF(L"[CMtcConf::RevokeChairman]");
    return ZqvMt_ConfWithDrawChairmanCmd(kSession);
}

uint32_t CMtcConf::ReqSpeaker()
{
    ConfLogF(L"[CMtcConf::ReqSpeaker]");
    return ZqvMt_ConfApplySpeakerCmd(kSession);
}

uint32_t CMtcConf::RevokeSpeaker()
{
    ConfLogF(L"[CMtcConf::RevokeSpeaker]");
    return ZqvMt_ConfChairCancelSpeakerCmd(kSession);
}

uint32_t CMtcConf::ReqChime()
{
    ConfLogF(L"[CMtcConf::ReqChime]");
    m_bChimeReqPending = 1;
    if (IConfHost* pHost = Host())
    {
        // Restarting the timer makes the 20000 ms count from the latest request; OnChimeInStateInd
        // and OnChimeInFailedNtf stop it when an answer comes.
        pHost->KillTimer(CONF_TIMER_CHIME);
        pHost->SetTimer(CONF_TIMER_CHIME, kChimeWaitMs);
    }
    return ZqvMt_ConfApplyChimeCmd(kSession);
}

uint32_t CMtcConf::SpecifySpeaker(TConfMtInfo tMt)
{
    ConfLogF(L"[CMtcConf::SpecifySpeaker] m_dwMcuId = %d, m_dwTerId = %d", tMt.m_dwMcuId, tMt.m_dwTerId);
    return ZqvMt_ConfChairSpecSpeakerCmd(tMt.ToLabel(), kSession);
}

uint32_t CMtcConf::SpecifyChairman(TConfMtInfo tMt)
{
    ConfLogF(L"[CMtcConf::SpecifyChairman] m_dwMcuId = %d, m_dwTerId = %d", tMt.m_dwMcuId, tMt.m_dwTerId);
    return ZqvMt_ConfChairSpecNewChairCmd(tMt.ToLabel(), kSession);
}

// Handing the chair to one applicant drops the other waiting requests too, since the whole list is
// cleared. tMt is a copy, so a caller may pass an element of that list.
uint32_t CMtcConf::AcceptChairman(TConfMtInfo tMt)
{
    ConfLogF(L"[CMtcConf::AcceptChairman] m_dwMcuId = %d, m_dwTerId = %d", tMt.m_dwMcuId, tMt.m_dwTerId);
    TConfMtInfo tTarget = TConfMtInfo::FromLabel(tMt.ToLabel());
    m_vtChairReqList.clear();
    return SpecifyChairman(tTarget);
}

// Works on the local list alone: no command goes to the middleware from here. RefuseSpeak and
// RefuseChime do the same.
void CMtcConf::RefuseChairman()
{
    ConfLogF(L"[CMtcConf::RefuseChairman]");
    m_vtChairReqList.clear();
}

uint32_t CMtcConf::AcceptSpeak(TConfMtInfo tMt)
{
    ConfLogF(L"[CMtcConf::AcceptSpeak] m_dwMcuId = %d, m_dwTerId = %d", tMt.m_dwMcuId, tMt.m_dwTerId);
    m_vtSpeakReqList.clear();
    return ZqvMt_ConfAccpetSpeakerCmd(tMt.ToLabel(), kSession);
}

void CMtcConf::RefuseSpeak()
{
    ConfLogF(L"[CMtcConf::RefuseSpeak]");
    m_vtSpeakReqList.clear();
}

uint32_t CMtcConf::AcceptChime(TConfMtInfo tMt)
{
    ConfLogF(L"[CMtcConf::AcceptChime] m_dwMcuId = %d, m_dwTerId = %d", tMt.m_dwMcuId, tMt.m_dwTerId);
    m_vtChimeReqList.clear();
    return ZqvMt_ConfAcceptChimeCmd(tMt.ToLabel(), kSession);
}

void CMtcConf::RefuseChime()
{
    ConfLogF(L"[CMtcConf::RefuseChime]");
    m_vtChimeReqList.clear();
}

// Keeps one entry per terminal, ordered by latest request: a repeated request leaves its old place
// and is added at the end. tMt must not refer to an element of vtList, because the erase would
// shift or destroy it; the handlers below pass a local.
void CMtcConf::AddRequest(std::vector<TConfMtInfo>& vtList, const TConfMtInfo& tMt)
{
    for (auto it = vtList.begin(); it != vtList.end(); ++it)
        if (it->IsSame(tMt))
        {
            // The erase invalidates the iterator, so the loop has to stop here. One match is
            // enough, as an earlier duplicate was removed the same way.
            vtList.erase(it);
            break;
        }
    vtList.push_back(tMt);
    // With 20 entries stored, a further terminal makes 21 and the oldest, at the front, is
    // dropped.
    if (vtList.size() > kMaxRequests)
        vtList.erase(vtList.begin());
}

void CMtcConf::OnApplyChairNtf(void* pBody1, void*)
{
    TMtLabel tLabel;
    if (!Read1(pBody1, tLabel))
        return;
    TConfMtInfo tMt = TConfMtInfo::FromLabel(tLabel);
    FillMtInfo(tMt);
    ConfLogF(L"[CMtcConf::OnApplyChairNtf] m_dwMcuId : %d, m_dwTerId : %d, m_strE164Name : %ls, m_strAlias: %ls.",
             tMt.m_dwMcuId, tMt.m_dwTerId, W(tMt.m_strE164Name), W(tMt.m_strAlias));
    AddRequest(m_vtChairReqList, tMt);
    // The message carries the address of a local label, which is valid only until this handler
    // returns; a receiver that needs it longer must copy it. The speaker and chime handlers pass
    // theirs the same way.
    Send(MTC_UI_MT_REQUSTING, MT_REQ_CHAIR, reinterpret_cast<LPARAM>(&tLabel));
}

void CMtcConf::OnApplySpeakNtf(void* pBody1, void*)
{
    TMtLabel tLabel;
    if (!Read1(pBody1, tLabel))
        return;
    TConfMtInfo tMt = TConfMtInfo::FromLabel(tLabel);
    FillMtInfo(tMt);
    ConfLogF(L"[CMtcConf::OnApplySpeakNtf] m_dwMcuId : %d, m_dwTerId : %d, m_strE164Name : %ls, m_strAlias: %ls.",
             tMt.m_dwMcuId, tMt.m_dwTerId, W(tMt.m_strE164Name), W(tMt.m_strAlias));
    AddRequest(m_vtSpeakReqList, tMt);
    Send(MTC_UI_MT_REQUSTING, MT_REQ_SPEAK, reinterpret_cast<LPARAM>(&tLabel));
}

void CMtcConf::OnApplyChimeInNtf(void* pBody1, void*)
{
    TMtLabel tLabel;
    if (!Read1(pBody1, tLabel))
        return;
    TConfMtInfo tMt = TConfMtInfo::FromLabel(tLabel);
    FillMtInfo(tMt);
    ConfLogF(L"[CMtcConf::OnApplyChimeInNtf] m_dwMcuId : %d, m_dwTerId : %d, m_strE164Name : %ls, m_strAlias: %ls.",
             tMt.m_dwMcuId, tMt.m_dwTerId, W(tMt.m_strE164Name), W(tMt.m_strAlias));
    AddRequest(m_vtChimeReqList, tMt);
    Send(MTC_UI_MT_REQUSTING, MT_REQ_CHIME, reinterpret_cast<LPARAM>(&tLabel));
}

void CMtcConf::OnChairPosNtf(void* pBody1, void*)
{
    TMtLabel tLabel;
    if (!Read1(pBody1, tLabel))
        return;
    // A chairman outside the member list must not keep the old chairman's texts.
    m_tChairmanMt = TConfMtInfo::FromLabel(tLabel);
    FillMtInfo(m_tChairmanMt);
    ConfLogF(L"[CMtcConf::OnChairPosNtf] m_dwMcuId : %d, m_dwTerId : %d.", tLabel.dwMcuId, tLabel.dwTerId);
    // Validity is asked first, so that a notice naming nobody cannot match a self entry that is
    // not filled in yet.
    SetChairman(m_tChairmanMt.IsValid() && m_tChairmanMt.IsSame(m_tSelfMt) ? 1 : 0);
    NotifyMtChanged();
}

// A non-zero word makes this terminal chairman. A zero word with a request pending is a refusal:
// it uses up the flag and leaves the known chairman alone. A zero word without one means the chair
// was lost, so the entry is cleared and the middleware is asked who holds it now.
void CMtcConf::OnChairTokenGetNtf(void* pBody1, void*)
{
    uint32_t dwGot = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnChairTokenGetNtf] bGetChairToken : %d", dwGot);
    if (dwGot)
    {
        m_tChairmanMt = m_tSelfMt;
        SetChairman(1);
        NotifyMtChanged();
        return;
    }
    if (m_bChairReqPending)
    {
        m_bChairReqPending = 0;
        return;
    }
    m_tChairmanMt.Clear();
    SetChairman(0);
    ZqvMt_ConfWhoIsChairCmd(kSession);
    NotifyMtChanged();
}

void CMtcConf::OnSperkerPosNtf(void* pBody1, void*)
{
    TMtLabel tLabel;
    if (!Read1(pBody1, tLabel))
        return;
    m_tSpeakerMt.m_dwMcuId = tLabel.dwMcuId;
    m_tSpeakerMt.m_dwTerId = tLabel.dwTerId;
    FillMtInfo(m_tSpeakerMt);
    ConfLogF(L"[CMtcConf::OnSperkerPosNtf] m_dwMcuId : %d, m_dwTerId : %d.", tLabel.dwMcuId, tLabel.dwTerId);
    m_bIsSpeaker = m_tSpeakerMt.IsValid() && m_tSpeakerMt.IsSame(m_tSelfMt) ? 1 : 0;
    NotifyMtChanged();
}

void CMtcConf::OnSeeByAllInd(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnSeeByAllInd]");
    m_tSpeakerMt = m_tSelfMt;
    m_bIsSpeaker = 1;
}

void CMtcConf::OnCancelSeeByAllInd(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnCancelSeeByAllInd]");
    m_bIsSpeaker = 0;
    m_tSpeakerMt.Clear();
}

void CMtcConf::OnReqChairTimeOut(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnReqChairTimeOut]");
    // A timeout that arrives after the chair was granted, or after the conference was left, is not
    // shown.
    if (m_bInMConf && !m_tChairmanMt.IsSame(m_tSelfMt))
        Send(MTC_UI_MT_REQUSTING, MT_REQ_CHAIR_TIMEOUT, 0);
}

void CMtcConf::OnReqSpeakerTimeOut(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnReqSpeakerTimeOut]");
    if (m_bInMConf && !m_tSpeakerMt.IsSame(m_tSelfMt))
        Send(MTC_UI_MT_REQUSTING, MT_REQ_SPEAK_TIMEOUT, 0);
}

void CMtcConf::OnChimeInStateInd(void* pBody1, void*)
{
    if (IConfHost* pHost = Host())
        pHost->KillTimer(CONF_TIMER_CHIME);
    uint32_t dwResult = Word1(pBody1);
    ConfLogF(L"[CMtcConf::OnChimeInStateInd] bResult : %d", dwResult);
    if (dwResult)
    {
        m_bChimeIn = 1;
        m_bChimeReqPending = 0;
        Send(MTC_UI_MT_REQUSTING, MT_REQ_CHIME_OK, 0);
        return;
    }
    // A zero state while chimed in, or with no request waiting, is the end of a chime and not a
    // failed request, so the UI gets no failure message.
    if (m_bChimeIn || !m_bChimeReqPending)
    {
        m_bChimeIn = 0;
        return;
    }
    m_bChimeReqPending = 0;
    Send(MTC_UI_MT_REQUSTING, MT_REQ_CHIME_FAIL, 0);
}

void CMtcConf::OnChimeInFailedNtf(void*, void*)
{
    if (IConfHost* pHost = Host())
        pHost->KillTimer(CONF_TIMER_CHIME);
    ConfLogF(L"[CMtcConf::OnChimeInFailedNtf]");
    // If OnChimeInStateInd has already settled the request, the flag is down and the failure is
    // not reported a second time. The 1 sent below tells this failure from the 0 sent there.
    if (!m_bChimeReqPending)
        return;
    m_bChimeIn = 0;
    m_bChimeReqPending = 0;
    Send(MTC_UI_MT_REQUSTING, MT_REQ_CHIME_FAIL, 1);
}
