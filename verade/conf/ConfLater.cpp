// Passwords and secure calls, conference lists, templates and virtual rooms,
// polling, discussion, composition and watching: their operations and events
// are not built yet. Each logs that it was reached and answers 0 or empty, so
// that a caller sees no command sent and no state changed.
#include <cstring>
#include "conf/ConfLog.h"
#include "conf/MtcConf.h"

namespace
{
// Logs the name of a command that has no action yet and answers 0; the command methods hand their
// own name here and ignore their arguments, so a call leaves the object as it was. The queries
// further down work from real members instead: the poll state and list, the composition settings
// and the watched terminal. Since the start and stop commands touch none of these, calling them
// does not change what the queries answer.
uint32_t NotYet(const wchar_t* pszName)
{
    ConfLogF(L"[CMtcConf::%ls] not available yet.", pszName);
    return 0;
}
}

// Both bodies go unread and the text is the same for whatever event lands here, so the log shows
// that something arrived but not which event.
void CMtcConf::OnLaterEvent(void*, void*)
{
    ConfLogF(L"[CMtcConf::OnLaterEvent] event not handled yet.");
}

uint32_t CMtcConf::MGRestGetConferenceListReq() { return NotYet(L"MGRestGetConferenceListReq"); }
uint32_t CMtcConf::MGRestGetVConfListReq() { return NotYet(L"MGRestGetVConfListReq"); }
uint32_t CMtcConf::ConfGetConfListReq() { return NotYet(L"ConfGetConfListReq"); }
uint32_t CMtcConf::GetBookMeetingListReq() { return NotYet(L"GetBookMeetingListReq"); }
uint32_t CMtcConf::GetConfTmp(const void*) { return NotYet(L"GetConfTmp"); }
uint32_t CMtcConf::SavePerTemplate(const void*) { return NotYet(L"SavePerTemplate"); }
uint32_t CMtcConf::CreatePerTemplate(const void*) { return NotYet(L"CreatePerTemplate"); }
uint32_t CMtcConf::DeletePerTemplate(uint32_t) { return NotYet(L"DeletePerTemplate"); }
uint32_t CMtcConf::GetPerTemplateByID(uint32_t) { return NotYet(L"GetPerTemplateByID"); }
uint32_t CMtcConf::GetPubConfTmp(const void*) { return NotYet(L"GetPubConfTmp"); }
uint32_t CMtcConf::GetPubTemplateByID(uint32_t) { return NotYet(L"GetPubTemplateByID"); }
uint32_t CMtcConf::NewGetConfPerTemplateList(const void*) { return NotYet(L"NewGetConfPerTemplateList"); }
uint32_t CMtcConf::NewModifyPerTemplate(const void*) { return NotYet(L"NewModifyPerTemplate"); }
uint32_t CMtcConf::NewCreatePerTemplate(const void*) { return NotYet(L"NewCreatePerTemplate"); }
uint32_t CMtcConf::NewDeletePerTemplate(const char*) { return NotYet(L"NewDeletePerTemplate"); }
uint32_t CMtcConf::NewGetPerTemplateByID(const char*) { return NotYet(L"NewGetPerTemplateByID"); }
uint32_t CMtcConf::NewGetConfPubTemplateList(const void*) { return NotYet(L"NewGetConfPubTemplateList"); }
uint32_t CMtcConf::NewGetPubTemplateByID(const char*) { return NotYet(L"NewGetPubTemplateByID"); }
uint32_t CMtcConf::ReqVirtualConfDetailInfo(CUIString) { return NotYet(L"ReqVirtualConfDetailInfo"); }
uint32_t CMtcConf::InputConfPwd(CUIString) { return NotYet(L"InputConfPwd"); }
uint32_t CMtcConf::InputDynamicPwd(CUIString) { return NotYet(L"InputDynamicPwd"); }
uint32_t CMtcConf::CancelDynamicPwd() { return NotYet(L"CancelDynamicPwd"); }
uint32_t CMtcConf::ConfGetConfRoomNumCmd() { return NotYet(L"ConfGetConfRoomNumCmd"); }
uint32_t CMtcConf::MGRestGetVConfResourceReq() { return NotYet(L"MGRestGetVConfResourceReq"); }
// Answers 0 without logging, unlike the commands around it, so repeated checks leave no trace in
// the log.
int CMtcConf::IsTemplateListFin() { return 0; }
void CMtcConf::RefreshTemplateList() { NotYet(L"RefreshTemplateList"); }

// Only state 2 answers 0. State 3 answers 1 here as well as in IsPollingPaused, so a caller that
// must tell running from paused has to ask both.
int CMtcConf::IsPolling() { return m_emPollState != 2 ? 1 : 0; }
int CMtcConf::IsPollingPaused() { return m_emPollState == 3 ? 1 : 0; }
int CMtcConf::IsInPollList(TMtLabel tMt)
{
    // A terminal matches only when both ids agree: with {1, 5} in the list, {1, 6} answers 0. An
    // empty list answers 0 too.
    for (const TMtLabel& l : m_vtPollList)
        if (l.dwMcuId == tMt.dwMcuId && l.dwTerId == tMt.dwTerId)
            return 1;
    return 0;
}
// Mode 2 here and mode 1 in IsCustomVMP exclude each other; with another mode both answer 0.
int CMtcConf::IsAutoVMP() { return m_tConfInfo.tVmpParam.emVmpMode == 2 ? 1 : 0; }
int CMtcConf::IsCustomVMP() { return m_tConfInfo.tVmpParam.emVmpMode == 1 ? 1 : 0; }
int CMtcConf::IsAddMmbAlias() { return m_tConfInfo.tVmpParam.bAddMmbAlias ? 1 : 0; }
int CMtcConf::IsSeeingTer(TMtLabel tMt)
{
    // The flag is tested first so that a label left in m_tSeeingTer counts for nothing while the
    // flag is off. The conditional covers the whole chain, as && binds tighter.
    return m_bSeeingTer && m_tSeeingTer.dwMcuId == tMt.dwMcuId && m_tSeeingTer.dwTerId == tMt.dwTerId ? 1 : 0;
}
int CMtcConf::IsSeeingMyself()
{
    // m_tSelfMt names its ids differently from TMtLabel, so they are compared one by one here.
    return m_bSeeingTer && m_tSeeingTer.dwMcuId == m_tSelfMt.m_dwMcuId && m_tSeeingTer.dwTerId == m_tSelfMt.m_dwTerId
               ? 1
               : 0;
}
TCustomVmpParam* CMtcConf::ConfGetCurCustomVmpParam(TCustomVmpParam* ptParam)
{
    // The caller owns the struct: it is zeroed in place and the same pointer comes back, so null
    // in gives null out.
    if (ptParam)
        memset(ptParam, 0, sizeof(*ptParam));
    return ptParam;
}
uint32_t CMtcConf::StartPoll(const TPollParam*) { return NotYet(L"StartPoll"); }
uint32_t CMtcConf::StopPoll() { return NotYet(L"StopPoll"); }
uint32_t CMtcConf::PausePoll() { return NotYet(L"PausePoll"); }
uint32_t CMtcConf::ResumePoll() { return NotYet(L"ResumePoll"); }
uint32_t CMtcConf::StartDiscuss() { return NotYet(L"StartDiscuss"); }
uint32_t CMtcConf::StopDiscuss() { return NotYet(L"StopDiscuss"); }
uint32_t CMtcConf::StartVMP(const TVmpParam*) { return NotYet(L"StartVMP"); }
uint32_t CMtcConf::StopVMP() { return NotYet(L"StopVMP"); }
uint32_t CMtcConf::StartCustomVMP(const TCustomVmpParam*) { return NotYet(L"StartCustomVMP"); }
uint32_t CMtcConf::StopCustomVMP() { return NotYet(L"StopCustomVMP"); }
uint32_t CMtcConf::ReqVMP() { return NotYet(L"ReqVMP"); }
uint32_t CMtcConf::UpdateVMPAlias(int) { return NotYet(L"UpdateVMPAlias"); }
uint32_t CMtcConf::ReqConfSendThisTer(TMtLabel, uint32_t, int) { return NotYet(L"ReqConfSendThisTer"); }
uint32_t CMtcConf::CancelConfSeeTer() { return NotYet(L"CancelConfSeeTer"); }
