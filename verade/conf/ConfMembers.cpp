// Members of the conference and terminal status: the own label, the member
// list and its single updates, joins and departures, the chairman's terminal
// commands and the status answers.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>
#include "ZqvMtConf.h"
#include "conf/ConfBody.h"
#include "conf/ConfLog.h"
#include "conf/IConfHost.h"
#include "conf/MtcConf.h"

using namespace confbody;

namespace
{
// The most terminals a member list of the SDK carries.
const uint32_t kMaxMembers = 1024;
}

// An unknown label yields a default-constructed entry instead of an error, so a caller has to test
// the result itself.
TConfMtInfo CMtcConf::GetMtByLabel(uint32_t dwMcuId, uint32_t dwTerId)
{
    for (const TConfMtInfo& m : m_vtConfMtList)
        if (m.m_dwMcuId == dwMcuId && m.m_dwTerId == dwTerId)
            return m;
    return TConfMtInfo();
}

// Looks tMt up with IsSame and copies type, audio-only flag, E.164 name and alias into it; its
// label stays as the caller set it. When nothing matches it returns 0 and leaves tMt untouched.
// OnTerStatusRsp drops the event on 0, while OnTerJoinNtf tests the names afterwards instead.
int CMtcConf::FillMtInfo(TConfMtInfo& tMt)
{
    for (const TConfMtInfo& m : m_vtConfMtList)
    {
        if (!m.IsSame(tMt))
            continue;
        tMt.m_emMtType = m.m_emMtType;
        tMt.m_bAudOnly = m.m_bAudOnly;
        tMt.m_strE164Name = m.m_strE164Name;
        tMt.m_strAlias = m.m_strAlias;
        return 1;
    }
    return 0;
}

// Chairman and speaker are held as separate copies with their own alias. Code that puts a member
// into the list calls this as well, otherwise the two roles would keep showing an old name.
void CMtcConf::RefreshRoleAliases(const TConfMtInfo& tMt)
{
    if (tMt.IsSame(m_tChairmanMt))
        m_tChairmanMt.m_strAlias = tMt.m_strAlias;
    if (tMt.IsSame(m_tSpeakerMt))
        m_tSpeakerMt.m_strAlias = tMt.m_strAlias;
}

void CMtcConf::OnLabelAssignInd(void* pBody1, void*)
{
    TMtLabel tLabel;
    if (!Read1(pBody1, tLabel))
    {
        ConfMsgErrorF(L"[CMtcConf::OnLabelAssignInd] 消息体数据错误，不处理.");
        return;
    }
    // Only the label is replaced; the names in m_tSelfMt stay. The list handler compares members
    // with this entry to recognise the own terminal.
    m_tSelfMt.m_dwMcuId = tLabel.dwMcuId;
    m_tSelfMt.m_dwTerId = tLabel.dwTerId;
    ConfLogF(L"[CMtcConf::OnLabelAssignInd]本终端标识号 m_dwMcuId : %d, m_dwTerId : %d.", tLabel.dwMcuId, tLabel.dwTerId);
}

// Handles two kinds of message, told apart by the record count: two or more records replace the
// whole list, a single one adds or updates one member. Both paths also detect the own terminal's
// entry and, once the conference information is ready, report the successful join.
void CMtcConf::OnConfTerListNtf(void* pBody1, void* pBody2)
{
    uint32_t dwCount = 0;
    // The count stays 0, and the message is ignored, when the second body is absent or its known
    // length is under four bytes.
    if (pBody2 && (CDispEvent::GetBodyLen2() == 0 || CDispEvent::GetBodyLen2() >= 4))
        memcpy(&dwCount, pBody2, 4);
    ConfLogF(L"[CMtcConf::OnConfTerListNtf] dwCount = %d", dwCount);
    if (dwCount == 0 || !pBody1)
        return;
    // The count comes from outside: never past the body nor the largest list.
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    // The division drops a partial record at the end: a body of three and a half records with a
    // claimed count of 10 gives 3.
    if (dwLen && dwCount > dwLen / sizeof(TConfMtRecord))
        dwCount = dwLen / static_cast<uint32_t>(sizeof(TConfMtRecord));
    if (dwCount > kMaxMembers)
        dwCount = kMaxMembers;
    if (dwCount == 0)
        return;
    const TConfMtRecord* ptRecords = static_cast<const TConfMtRecord*>(pBody1);
    TMtLabel tSelf = m_tSelfMt.ToLabel();
    // The limited count decides here. A message that claims five records but carries one is
    // treated as a single update, so the existing list is not cleared for it.
    if (dwCount >= 2)
    {
        m_vtConfMtList.clear();
        m_vtConfMtList.reserve(dwCount);
        bool bSelfSeen = false;
        for (uint32_t i = 0; i < dwCount; ++i)
        {
            TConfMtRecord tRecord;
            // Copying the record out works for any alignment of the body.
            memcpy(&tRecord, &ptRecords[i], sizeof(tRecord));
            // A label of 0/0 names no terminal, so such a slot is skipped and the list can end up
            // shorter than dwCount.
            if (tRecord.dwMcuId == 0 && tRecord.dwTerId == 0)
                continue;
            TConfMtInfo tMt = FromRecord(tRecord);
            m_vtConfMtList.push_back(tMt);
            RefreshRoleAliases(tMt);
            if (tMt.IsSame(m_tSelfMt))
                bSelfSeen = true;
            ConfLogF(L"[CMtcConf::OnConfTerListNtf]< McuId:%d MtID = %d > MtAlias = %ls, MtE164:%ls, MtType:%d",
                     tMt.m_dwMcuId, tMt.m_dwTerId, W(tMt.m_strAlias), W(tMt.m_strE164Name), tMt.m_emMtType);
        }
        // m_bSelfInMtList keeps later full lists from announcing the own terminal again. Join
        // success needs both the own entry and m_bConfInfoReady, and m_bJoinSuccessSent holds it
        // to one message while that flag stays set.
        if (bSelfSeen && !m_bSelfInMtList)
        {
            m_bSelfInMtList = 1;
            Send(MTC_UI_TER_JOIN_IND, reinterpret_cast<WPARAM>(&tSelf), 0);
            if (m_bConfInfoReady && !m_bJoinSuccessSent)
            {
                m_bJoinSuccessSent = 1;
                Send(MTC_UI_JOIN_CONF_SUCCESS, 0, 0);
            }
        }
        NotifyMtChanged();
        TMtLabel tDual = {0, 0};
        if (IConfHost* pHost = Host())
            pHost->GetDualSender(tDual.dwMcuId, tDual.dwTerId);
        // With either half of the label zero there is no dual sender to report.
        if (tDual.dwMcuId && tDual.dwTerId)
            Send(MTC_UI_DUAL_SENDER_IND, reinterpret_cast<WPARAM>(&tDual), 0);
        return;
    }
    TConfMtRecord tRecord;
    memcpy(&tRecord, &ptRecords[0], sizeof(tRecord));
    if (tRecord.dwMcuId == 0 && tRecord.dwTerId == 0)
        return;
    TConfMtInfo tMt = FromRecord(tRecord);
    for (auto it = m_vtConfMtList.begin(); it != m_vtConfMtList.end(); ++it)
    {
        if (!it->IsSame(tMt))
            continue;
        // An update may come without names. Blank ones are taken from the old entry before it is
        // erased, so a partial record does not wipe a known alias or number.
        if (tMt.m_strAlias.IsEmpty())
            tMt.m_strAlias = it->m_strAlias;
        if (tMt.m_strE164Name.IsEmpty())
            tMt.m_strE164Name = it->m_strE164Name;
        m_vtConfMtList.erase(it);
        // The erase invalidates the iterator, so the loop has to end here. The updated member then
        // goes to the end of the list and loses its former position.
        break;
    }
    m_vtConfMtList.push_back(tMt);
    RefreshRoleAliases(tMt);
    if (tMt.IsSame(m_tSelfMt))
    {
        m_bSelfInMtList = 1;
        Send(MTC_UI_TER_JOIN_IND, reinterpret_cast<WPARAM>(&tSelf), 0);
        if (m_bConfInfoReady && !m_bJoinSuccessSent)
        {
            m_bJoinSuccessSent = 1;
            Send(MTC_UI_JOIN_CONF_SUCCESS, 0, 0);
        }
        NotifyMtChanged();
    }
    ConfLogF(L"[CMtcConf::OnConfTerListNtf]< McuId:%d MtID = %d > MtAlias = %ls, MtE164:%ls, MtType:%d", tMt.m_dwMcuId,
             tMt.m_dwTerId, W(tMt.m_strAlias), W(tMt.m_strE164Name), tMt.m_emMtType);
}

// Reloads the list with two SDK calls, first the count and then the records. A failed call or a
// count of zero returns before the old list is touched, so the members known so far survive. The
// old list is then compared with the new one for logging and for departures still to be announced.
void CMtcConf::UpdateConfTerList()
{
    uint32_t dwCount = 0;
    if (ZqvMt_ConfGetConfMtMemberCnt(&dwCount, kSession) != ZQVMT_OK)
    {
        ConfLogF(L"[CMtcConf::UpdateConfTerList] ZqvMt_ConfGetConfMtMemberCnt Failed!");
        return;
    }
    if (dwCount == 0)
    {
        ConfLogF(L"[CMtcConf::UpdateConfTerList] nCount == 0");
        return;
    }
    if (dwCount > kMaxMembers)
        dwCount = kMaxMembers;
    // The buffer is kept: a join reloads the whole list, and a fresh one each time was freed and mapped again.
    std::vector<TConfMtRecord>& vtRecords = m_vtReloadRecords;
    vtRecords.assign(dwCount, TConfMtRecord());
    // Goes in as the room in the buffer and is read back as the number of records delivered; the
    // limit after the call keeps the loop inside the buffer.
    uint32_t dwGot = dwCount;
    if (ZqvMt_ConfGetConfMtMember(vtRecords.data(), &dwGot, 0, kSession) != ZQVMT_OK)
    {
        ConfLogF(L"[CMtcConf::UpdateConfTerList] ZqvMt_ConfGetConfMtMember Failed!");
        return;
    }
    if (dwGot > dwCount)
        dwGot = dwCount;
    // Each join reloads the list: a line for every member each time filled the log buffer with the
    // square of the members, so only members that are new or changed are written.
    std::vector<TConfMtInfo> vtOld;
    // The swap empties the member list and keeps the old entries for comparison without copying
    // them.
    vtOld.swap(m_vtConfMtList);
    m_vtConfMtList.reserve(dwGot);
    size_t nSame = 0;
    for (uint32_t i = 0; i < dwGot; ++i)
    {
        TConfMtInfo tMt = FromRecord(vtRecords[i]);
        // A record is dropped only when alias, number and label are all missing; a valid label
        // alone is enough to keep it.
        if (tMt.m_strAlias.IsEmpty() && tMt.m_strE164Name.IsEmpty() && !tMt.IsValid())
            continue;
        const size_t nAt = m_vtConfMtList.size();
        // The comparison goes by position: nAt is the place the new member is about to take. If A,
        // B, C becomes B, C, then B is compared with A and C with B, so both are logged although
        // neither changed.
        const bool bSame = nAt < vtOld.size() && vtOld[nAt].IsSame(tMt) && vtOld[nAt].m_emMtType == tMt.m_emMtType &&
                           vtOld[nAt].m_bAudOnly == tMt.m_bAudOnly && vtOld[nAt].m_strAlias == tMt.m_strAlias &&
                           vtOld[nAt].m_strE164Name == tMt.m_strE164Name;
        m_vtConfMtList.push_back(tMt);
        RefreshRoleAliases(tMt);
        if (bSame)
            ++nSame;
        else
            ConfLogF(L"[CMtcConf::UpdateConfTerList]< McuId:%d MtID = %d > MtAlias = %ls, MtE164:%ls, MtType:%d",
                     tMt.m_dwMcuId, tMt.m_dwTerId, W(tMt.m_strAlias), W(tMt.m_strE164Name), tMt.m_emMtType);
    }
    if (nSame)
        ConfLogF(L"[CMtcConf::UpdateConfTerList] %u members, %u of them unchanged",
                 static_cast<unsigned>(m_vtConfMtList.size()), static_cast<unsigned>(nSame));
    // Equal counts on both sides mean that the old and new lists are identical and nobody left.
    // With three old members unchanged and a fourth added, nSame is 3 but the new size is 4, so
    // the pass runs and can also clear entries that are listed again.
    if (nSame != vtOld.size() || nSame != m_vtConfMtList.size())
        KeepLeftUntold(vtOld);
}

// A member the reload dropped is still announced when its leaving event comes;
// one the reload lists again is no longer waited for.
void CMtcConf::KeepLeftUntold(const std::vector<TConfMtInfo>& vtOld)
{
    // Both passes below look members up in this set, which avoids scanning the whole list for each
    // of them.
    std::unordered_set<uint64_t> listed;
    listed.reserve(m_vtConfMtList.size());
    // The MCU id fills the upper 32 bits: label 2/5 becomes 0x200000005 and differs from 5/2. The
    // cast must come before the shift, because shifting a 32-bit value by 32 is undefined.
    const auto key = [](const TConfMtInfo& t) { return (static_cast<uint64_t>(t.m_dwMcuId) << 32) | t.m_dwTerId; };
    for (const TConfMtInfo& t : m_vtConfMtList)
        listed.insert(key(t));
    // Relisted members are removed first, which also makes room under the limit for those added
    // below.
    m_vtLeftUntold.erase(std::remove_if(m_vtLeftUntold.begin(), m_vtLeftUntold.end(),
                                        [&](const TConfMtInfo& t) { return listed.count(key(t)) != 0; }),
                         m_vtLeftUntold.end());
    for (const TConfMtInfo& t : vtOld)
        if (!listed.count(key(t)) && m_vtLeftUntold.size() < kMaxMembers)
            m_vtLeftUntold.push_back(t);
}

// Announces a joining terminal after reloading the list, so whoever receives the message can
// already find the member there. The event's record supplies only the label; names and type come
// from the reloaded list.
void CMtcConf::OnTerJoinNtf(void* pBody1, void*)
{
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    if (!pBody1 || (dwLen && dwLen < sizeof(TConfMtRecord)))
    {
        ConfLogF(L"[CMtcConf::OnTerJoinNtf] pMtId == NULL");
        return;
    }
    TConfMtRecord tRecord;
    memcpy(&tRecord, pBody1, sizeof(tRecord));
    // A record without an alias is ignored before the costly reload.
    if (tRecord.tAlias.byCount == 0)
        return;
    UpdateConfTerList();
    TConfMtInfo tMt;
    tMt.m_dwMcuId = tRecord.dwMcuId;
    tMt.m_dwTerId = tRecord.dwTerId;
    FillMtInfo(tMt);
    // The names are still blank when the label was not found in the list, and also when the listed
    // member has none; neither case is announced.
    if (tMt.m_strE164Name.IsEmpty() && tMt.m_strAlias.IsEmpty())
    {
        ConfLogF(L"[CMtcConf::OnTerJoinNtf] ConfGetMt Failed < %d, %d>.", tMt.m_dwMcuId, tMt.m_dwTerId);
        return;
    }
    ConfGetSpecTerStatusCmd(tMt);
    ConfLogF(L"[CMtcConf::OnTerJoinNtf] m_dwMcuId = %d, m_dwTerId = %d.", tMt.m_dwMcuId, tMt.m_dwTerId);
    TMtLabel tLabel = tMt.ToLabel();
    // The message carries a pointer to a local, which is valid only until this handler returns.
    Send(MTC_UI_TER_JOIN_IND, reinterpret_cast<WPARAM>(&tLabel), 0);
}

// Announces a departure whether or not a reload has already removed the member. The current list
// is searched first and m_vtLeftUntold only if that fails; erasing the entry found keeps a
// repeated event from announcing it again out of the same list. A label found in neither sends
// nothing.
void CMtcConf::OnTerLeft(void* pBody1, void*)
{
    TMtLabel tLabel;
    if (!Read1(pBody1, tLabel))
    {
        ConfMsgErrorF(L"[CMtcConf::OnTerLeft] 消息体数据错误，不处理.");
        return;
    }
    ConfLogF(L"[CMtcConf::OnTerLeft] m_dwMcuId = %d, m_dwTerId = %d.", tLabel.dwMcuId, tLabel.dwTerId);
    TConfMtInfo tGone = TConfMtInfo::FromLabel(tLabel);
    const auto announce = [&](std::vector<TConfMtInfo>& vtFrom) {
        for (auto it = vtFrom.begin(); it != vtFrom.end(); ++it)
        {
            if (!it->IsSame(tGone))
                continue;
            // The details must be saved before the erase destroys the entry, because the message
            // needs the name of a member that is no longer listed.
            tGone.m_emMtType = it->m_emMtType;
            tGone.m_bAudOnly = it->m_bAudOnly;
            tGone.m_strAlias = it->m_strAlias;
            tGone.m_strE164Name = it->m_strE164Name;
            vtFrom.erase(it);
            // When the leaver was the only terminal in the poll, nothing is left to take turns, so
            // the poll is stopped; with two or more entries it goes on.
            if (IsPolling() && m_vtPollList.size() == 1 && m_vtPollList[0].dwMcuId == tLabel.dwMcuId &&
                m_vtPollList[0].dwTerId == tLabel.dwTerId)
                StopPoll();
            Send(MTC_UI_TER_LEFT_IND, reinterpret_cast<WPARAM>(&tGone), 0);
            return true;
        }
        return false;
    };
    if (!announce(m_vtConfMtList))
        announce(m_vtLeftUntold);
}

// Sorts status answers by whose they are: the own status updates the watching state, while another
// member's is passed on to the window. A terminal that is not in the member list is rejected,
// since its E.164 number, which decides the case, comes from there.
void CMtcConf::OnTerStatusRsp(void* pBody1, void*)
{
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    TMtTerStatus tStatus;
    if (!pBody1 || (dwLen && dwLen < sizeof(tStatus)))
    {
        ConfMsgErrorF(L"[CMtcConf::OnTerStatusRsp]消息体数据错误，不处理.");
        return;
    }
    memcpy(&tStatus, pBody1, sizeof(tStatus));
    TConfMtInfo tMt = TConfMtInfo::FromLabel(tStatus.tMt);
    if (!FillMtInfo(tMt))
    {
        ConfMsgErrorF(L"[CMtcConf::OnTerStatusRsp]消息体数据错误，不处理.");
        return;
    }
    ConfLogF(L"[CMtcConf::OnTerStatusRsp] m_dwMcuId : %d, m_dwTerId : %d, m_strAlias = %ls.", tMt.m_dwMcuId,
             tMt.m_dwTerId, W(tMt.m_strAlias));
    if (!m_tSelfMt.m_strE164Name.IsEmpty() && tMt.m_strE164Name == m_tSelfMt.m_strE164Name)
    {
        // A paused poll counts as polling too, so the watching state stays unchanged until the
        // poll has stopped.
        if (IsPolling())
            return;
        m_emSeeMediaType = tStatus.tStatus.dwSeeMediaType;
        ConfLogF(L"[CMtcConf::OnTerStatusRsp] dwTerId : %d, emMediaType : %d, m_bRemoteCtrl : %d.", tMt.m_dwTerId,
                 m_emSeeMediaType, m_bRemoteCtrl);
        // Values 1 and 3 mark a terminal as watched, 2 leaves the flag as it was, and all others,
        // 0 included, clear it and send the cancel message.
        if (m_emSeeMediaType == 3 || m_emSeeMediaType == 1)
            m_bSeeingTer = 1;
        else if (m_emSeeMediaType != 2)
        {
            m_bSeeingTer = 0;
            Send(MTC_UI_CANCEL_SEND_TER_RSP, 0, 0);
        }
        // The flag and the label arrive in separate events. OnYouAreSeeingNtf makes the same test,
        // so the response goes out from whichever handler completes the pair.
        if (m_bSeeingTer && m_tSeeingTer.dwMcuId && m_tSeeingTer.dwTerId)
            Send(MTC_UI_SEND_TER_RSP, 1, m_bRemoteCtrl);
        return;
    }
    ConfLogF(L"[CMtcConf::OnTerStatusRsp] m_bIsMute : %d, m_bIsQuiet : %d.", tStatus.tStatus.bIsMute,
             tStatus.tStatus.bIsQuiet);
    Send(MTC_UI_CONF_MTSTATUS, reinterpret_cast<WPARAM>(&tStatus.tMt), reinterpret_cast<LPARAM>(&tStatus.tStatus));
}

void CMtcConf::OnChairInviteFailedNtf(void* pBody1, void* pBody2)
{
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    if (!pBody1 || (dwLen && dwLen < sizeof(TMtCallAddr)))
    {
        ConfMsgErrorF(L"[CMtcConf::OnChairInviteFailedNtf] 消息体数据错误，不处理.");
        return;
    }
    TMtCallAddr tAddr;
    memcpy(&tAddr, pBody1, sizeof(tAddr));
    // The structure itself is handed to the window below, so its alias has to be terminated and
    // not only the text for the log.
    tAddr.achAlias[sizeof(tAddr.achAlias) - 1] = '\0';
    // The reason stays 0 when the second body is absent or known to be too short.
    uint32_t dwReason = 0;
    if (pBody2 && (CDispEvent::GetBodyLen2() == 0 || CDispEvent::GetBodyLen2() >= 4))
        memcpy(&dwReason, pBody2, 4);
    ConfLogF(L"[CMtcConf::OnChairInviteFailedNtf] achAlias = %ls, emAddrType = %d, emReason = %d",
             W(ConfFromUtf8(tAddr.achAlias, sizeof(tAddr.achAlias))), tAddr.dwType, dwReason);
    Send(MTC_UI_INVITEMT_FAILED, reinterpret_cast<WPARAM>(&tAddr), dwReason);
}

uint32_t CMtcConf::Invite(TMtCallAddr tAddr)
{
    // tAddr was passed by value, so the terminator changes only this copy and not the caller's
    // address.
    tAddr.achAlias[sizeof(tAddr.achAlias) - 1] = '\0';
    ConfLogF(L"[CMtcConf::Invite] achAlias : %ls, dwIP : %d, emType : %d.",
             W(ConfFromUtf8(tAddr.achAlias, sizeof(tAddr.achAlias))), tAddr.dwIp, tAddr.dwType);
    return ZqvMt_ConfInviteTerCmd(tAddr, 1, kSession);
}

uint32_t CMtcConf::DropConfMt(TConfMtInfo tMt)
{
    ConfLogF(L"[CMtcConf::DropConfMt] achE164: %ls, achAlias : %ls, emType : %d.", W(tMt.m_strE164Name),
             W(tMt.m_strAlias), tMt.m_emMtType);
    return ZqvMt_ConfDropConfTerCmd(tMt.ToLabel(), kSession);
}

uint32_t CMtcConf::ConfGetSpecTerStatusCmd(TConfMtInfo tMt)
{
    return ZqvMt_ConfGetSpecTerStatusCmd(tMt.ToLabel(), kSession);
}

uint32_t CMtcConf::Silence(TConfMtInfo tMt, int bOn)
{
    ConfLogF(L"[CMtcConf::Silence] m_dwMcuId = %d, m_dwTerId = %d", tMt.m_dwMcuId, tMt.m_dwTerId);
    return ZqvMt_ConfSetTerQuiteCmd(tMt.ToLabel(), bOn ? 1 : 0, kSession);
}

uint32_t CMtcConf::Dumb(TConfMtInfo tMt, int bOn)
{
    ConfLogF(L"[CMtcConf::Dumb] m_dwMcuId = %d, m_dwTerId = %d", tMt.m_dwMcuId, tMt.m_dwTerId);
    return ZqvMt_ConfSetTerMuteCmd(tMt.ToLabel(), bOn ? 1 : 0, kSession);
}

// Reads just one int from the start of pList, which must therefore point to at least that many
// bytes; a null pointer sends 0.
uint32_t CMtcConf::SetSubMtListCmd(const void* pList)
{
    int nValue = 0;
    if (pList)
        memcpy(&nValue, pList, sizeof(nValue));
    return ZqvMt_SetSubMtListCmd(nValue, kSession);
}
