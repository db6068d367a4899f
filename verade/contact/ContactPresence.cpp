// Presence: the own state, the contacts' notifications, the roster refresh
// in batches of 20 every 2 seconds, single queries and temporary
// subscriptions.
#include "contact/Contact.h"

#include <cstring>
#include <memory>

#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "contact/ContactBodies.h"
#include "contact/ContactText.h"

namespace
{
// Groups the two states that count as absent, so that ApplyPresence sees no change when a terminal
// goes from one to the other.
bool IsOffline(uint32_t dwState)
{
    return dwState == CONTACT_STATE_INVALID || dwState == CONTACT_STATE_OFFLINE;
}
}

// Sends a request and changes nothing locally: m_tSelfState follows when OnModifySelfStateAckInd
// takes the answer. Without an Xmpp handle nothing is sent and the result is 0.
int CContact::ModifySelfState(int nState)
{
    ContactLogF(L"[CContact::ModifySelfState]Change contact state to %d.", nState);
    if (!m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::ModifySelfState]非法的Xmpp句柄.");
        return 0;
    }
    TZqvImSelfState t;
    memset(&t, 0, sizeof(t));
    PutField(t.achJid, FieldText(m_achImAccount));
    t.dwImState = static_cast<uint32_t>(nState);
    t.bImChange = 1;
    return static_cast<int>(ZqvMt_IMModifySelfStateReq(m_dwXmppHandle, &t, ZQVMT_SESSION));
}

int CContact::ModifyGKState(int nState)
{
    if (!m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::ModifyGKState]非法的Xmpp句柄.");
        return 0;
    }
    TZqvImSelfState t;
    memset(&t, 0, sizeof(t));
    PutField(t.achJid, FieldText(m_achImAccount));
    t.dwImState = CONTACT_STATE_OFFLINE;
    t.dwGkState = static_cast<uint32_t>(nState);
    t.bGkChange = 1;
    int nResult = static_cast<int>(ZqvMt_IMModifySelfStateReq(m_dwXmppHandle, &t, ZQVMT_SESSION));
    ContactLogF(L"[CContact::ModifyGKState]Change GK state to %d.", nState);
    return nResult;
}

int CContact::AddTempSubscribeCmd(const char* pszJid)
{
    if (!m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::AddTempSubscribeCmd]非法的Xmpp句柄.");
        return 0;
    }
    char achJid[ZQVMT_IM_JID_LEN];
    PutField(achJid, Text(pszJid));
    return static_cast<int>(ZqvMt_IMTempSubscribeReq(m_dwXmppHandle, achJid, ZQVMT_SESSION));
}

// p1 holds the error and the handle, p2 the state record. An error goes to the UI as a NACK;
// otherwise the answer updates terminal 0, the overall state and the account's own entry in the
// contact map, if there is one.
void CContact::OnModifySelfStateAckInd(void* p1, void* p2)
{
    uint32_t dwErr = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnModifySelfStateAckInd", p1, dwErr, dwHandle) || !Accept(L"OnModifySelfStateAckInd", dwHandle))
        return;
    if (dwErr)
    {
        Notify(MTC_UI_MODIFY_SELF_STATE_NACK, dwErr, 0);
        return;
    }
    TZqvImSelfState t;
    if (!ReadRecord(p2, GetBodyLen2(), t))
    {
        ContactLogF(L"[error][CContact::OnModifySelfStateAckInd]消息体长度不足，丢弃.");
        return;
    }
    // Must stand before the bImChange test: an answer that carries just a GK change returns there,
    // and its value would be lost.
    m_tSelfState.atTerminal[0].adwValue[2] = t.dwGkState;
    if (!t.bImChange)
        return;   // a GK change tells the UI nothing
    if (FieldText(t.achJid) != FieldText(m_tSelfState.achJid))
        return;
    ContactLogF(L"[CContact::OnModifySelfStateAckInd]The new state is: %d", static_cast<int>(t.dwImState));
    m_tSelfState.atTerminal[0].dwState = t.dwImState;
    // The overall state is the highest number among the seven terminals: with 1, 4 and five zeros
    // it becomes 4. Terminal 0 has to be written first, or its old value would take part.
    uint32_t dwBest = 0;
    for (int i = 0; i < 7; ++i)
        if (m_tSelfState.atTerminal[i].dwState > dwBest)
            dwBest = m_tSelfState.atTerminal[i].dwState;
    m_tSelfState.dwState = dwBest;
    auto it = m_mapContactState.find(Utf8ToUi(FieldText(m_tSelfState.achJid)));
    if (it != m_mapContactState.end())
    {
        it->second.atTerminal[0].dwState = t.dwImState;
        it->second.atTerminal[0].adwValue[2] = t.dwGkState;
        it->second.dwState = m_tSelfState.dwState;
    }
    Notify(MTC_UI_MODIFY_SELF_STATE_ACK, reinterpret_cast<WPARAM>(&m_tSelfState), 0);
}

// Common end of the single and the batch notification. The own account's presence goes to
// m_tSelfState, anyone else's to m_mapContactState. A terminal type without a slot gives a
// negative index: the overall state is still taken, the terminal part is skipped.
void CContact::ApplyPresence(const TZqvImPresenceNtf& tNtf)
{
    int nIndex = ContactTerminalIndex(tNtf.dwTerminalType);
    if (tNtf.bSelf)
    {
        m_tSelfState.dwState = tNtf.dwState;
        int nChange = 0;
        if (nIndex >= 0)
        {
            TContactTerminalState& e = m_tSelfState.atTerminal[nIndex];
            // Both tests come before the slot is overwritten, since the first needs the old state.
            // The result is 1 for a terminal that came online, -1 for one that left, else 0; going
            // from invalid to offline, for instance, gives 0.
            bool bWasOff = IsOffline(e.dwState);
            bool bIsOff = IsOffline(tNtf.dwTerminalState);
            nChange = bWasOff && !bIsOff ? 1 : !bWasOff && bIsOff ? -1 : 0;
            e.dwState = tNtf.dwTerminalState;
            memcpy(e.adwValue, tNtf.adwTermValue, sizeof(e.adwValue));
        }
        // The pointer leads to the calling handler's local copy, so the receiver may use it only
        // during the call.
        Notify(MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF, reinterpret_cast<WPARAM>(&tNtf),
               static_cast<LPARAM>(static_cast<int32_t>(nChange)));
        return;
    }
    LPARAM lNotice = tNtf.bNotice1 && !tNtf.bNotice2 ? 1 : 0;
    std::string jid = FieldText(tNtf.achJid);
    CUIString strKey = Utf8ToUi(jid);
    auto it = m_mapContactState.find(strKey);
    // First news of this contact: NewContactState supplies the starting values for the terminals
    // this notification does not mention.
    if (it == m_mapContactState.end())
    {
        TContactState fresh;
        NewContactState(fresh);
        PutField(fresh.achJid, jid);
        it = m_mapContactState.emplace(strKey, fresh).first;
    }
    TContactState& st = it->second;
    st.dwState = tNtf.dwState;
    st.dwValue1 = tNtf.dwValue1;
    st.dwValue2 = tNtf.dwValue2;
    if (nIndex >= 0)
    {
        st.atTerminal[nIndex].dwState = tNtf.dwTerminalState;
        memcpy(st.atTerminal[nIndex].adwValue, tNtf.adwTermValue, sizeof(st.atTerminal[nIndex].adwValue));
    }
    Notify(MTC_UI_CONTACT_ONLINE_STATE_CHANGE, reinterpret_cast<WPARAM>(&st), lNotice);
}

void CContact::OnMemberOnlineStateChgInd(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    if (!ReadHandle(L"OnMemberOnlineStateChgInd", p1, dwHandle) || !Accept(L"OnMemberOnlineStateChgInd", dwHandle))
        return;
    TZqvImPresenceNtf t;
    if (!ReadRecord(p2, GetBodyLen2(), t))
    {
        ContactLogF(L"[error][CContact::OnMemberOnlineStateChgInd]消息体长度不足，丢弃.");
        return;
    }
    ApplyPresence(t);
}

void CContact::OnMemberOnlineStateChgBatchNtf(void* p1, void*)
{
    if (m_bLogOut)
    {
        ContactLogF(L"[error][CContact::OnMemberOnlineStateChgBatchNtf]已经注销登录，不再处理这条消息.");
        return;
    }
    uint32_t dwCount = 0;
    if (!ReadCounted(L"OnMemberOnlineStateChgBatchNtf", p1, GetBodyLen1(), sizeof(TZqvImPresenceBatchEntry), 0xFFFFFFFFu, dwCount))
        return;
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TZqvImPresenceBatchEntry e;
        memcpy(&e, CountedRecord(p1, sizeof(e), i), sizeof(e));
        // Each entry names its own handle, so a mismatch drops just this entry and the rest of the
        // batch is still applied.
        if (e.dwHandle != m_dwXmppHandle)
        {
            ContactLogF(L"[error][CContact::OnMemberOnlineStateChgBatchNtf]用户句柄错误，直接返回.");
            continue;
        }
        ApplyPresence(e.tNtf);
    }
}

// Answer to SendStateQuery. Each named contact replaces its cache entry, and the UI receives the
// whole batch in one result record, which is freed when the handler returns.
void CContact::OnGetUsersStateAck(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    if (!ReadHandle(L"OnGetUsersStateAck", p1, dwHandle) || !Accept(L"OnGetUsersStateAck", dwHandle))
        return;
    uint32_t dwCount = 0;
    if (!ReadCounted(L"OnGetUsersStateAck", p2, GetBodyLen2(), sizeof(TZqvImUserState), CONTACT_STATE_BATCH, dwCount))
        return;
    std::unique_ptr<TContactStateQueryResult> pResult(new TContactStateQueryResult);
    memset(pResult.get(), 0, sizeof(*pResult));
    for (TContactState& s : pResult->atState)
        NewContactState(s);
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TZqvImUserState u;
        memcpy(&u, CountedRecord(p2, sizeof(u), i), sizeof(u));
        std::string jid = FieldText(u.achJid);
        // A record without a jid leaves its slot at the defaults but still counts: of three
        // records with the second empty, slots 0 and 2 are filled and dwCount is 3.
        if (jid.empty())
        {
            ContactLogF(L"[CContact::OnGetUsersStateAck] 当前更新状态联系人JID为空.");
            continue;
        }
        // Built from defaults and not from the cached entry, so terminals absent from the answer
        // lose their earlier state.
        TContactState st;
        NewContactState(st);
        PutField(st.achJid, jid);
        st.dwState = u.dwState;
        st.dwValue1 = u.dwValue1;
        st.dwValue2 = u.dwValue2;
        for (const TZqvImTerminalState& term : u.atTerminal)
        {
            int nIndex = ContactTerminalIndex(term.dwTerminalType);
            if (nIndex < 0)
                continue;
            st.atTerminal[nIndex].dwState = term.dwState;
            memcpy(st.atTerminal[nIndex].adwValue, term.adwValue, sizeof(term.adwValue));
        }
        m_mapContactState[Utf8ToUi(jid)] = st;
        pResult->atState[i] = st;
    }
    pResult->dwCount = dwCount;
    Notify(MTC_UI_IM_QUERY_USER_STATE_ACK, reinterpret_cast<WPARAM>(pResult.get()), 0);
}

// Sends at most one batch and drops jids beyond it; callers with more have to split the list, as
// QueryMemberState does.
void CContact::SendStateQuery(const std::vector<std::string>& vecJids)
{
    if (!m_dwXmppHandle || vecJids.empty())
        return;
    TZqvImStateQuery q;
    memset(&q, 0, sizeof(q));
    size_t n = vecJids.size() < CONTACT_STATE_BATCH ? vecJids.size() : CONTACT_STATE_BATCH;
    for (size_t i = 0; i < n; ++i)
        PutField(q.aachJid[i], ZQVMT_IM_JID_LEN, vecJids[i]);
    q.dwCount = static_cast<uint32_t>(n);
    ZqvMt_IMGetUsersStateExReq(m_dwXmppHandle, &q, ZQVMT_SESSION);
}

// Sends one batch per call and sets the timer for the next. With batches of 20, 45 contacts go out
// as 20, 20 and 5 while the index moves 0, 20, 40, 45; with 40, the third call finds the end,
// resets the index and kills the timer.
void CContact::QueryMemberState()
{
    if (m_bLogOut)
    {
        ContactLogF(L"[error][CContact::QueryMemberState]已经注销登录，不再处理这条消息.");
        return;
    }
    ContactLogF(L"[CContact::QueryMemberState] 查询联系人状态信息.");
    if (m_vecMemberList.empty())
        return;
    if (m_dwCurStateQueryIndex >= m_vecMemberList.size())
    {
        m_dwCurStateQueryIndex = 0;
        m_pHost->KillTimer(CONTACT_TIMER_STATE_QUERY);
        return;
    }
    std::vector<std::string> vecJids;
    for (size_t i = m_dwCurStateQueryIndex; i < m_vecMemberList.size(); ++i)
    {
        vecJids.push_back(FieldText(m_vecMemberList[i].achJid));
        if (vecJids.size() == CONTACT_STATE_BATCH)
        {
            SendStateQuery(vecJids);
            m_dwCurStateQueryIndex += CONTACT_STATE_BATCH;
            m_pHost->SetTimer(CONTACT_TIMER_STATE_QUERY, CONTACT_STATE_PERIOD_MS);
            return;
        }
    }
    SendStateQuery(vecJids);
    // Short last batch: the index stays at the list's end, so a new pass needs it set to 0 first,
    // as FinishGroupMembers does.
    m_dwCurStateQueryIndex += static_cast<uint32_t>(vecJids.size());
    m_pHost->KillTimer(CONTACT_TIMER_STATE_QUERY);
}

// Answers from the cache alone: 1 and a copy on a hit, 0 and default values on a miss. With byAsk
// set, a miss also sends a query whose answer reaches the cache later through OnGetUsersStateAck,
// so this call still returns 0.
int CContact::GetContactState(const char* pszJid, TContactState* ptState, uint8_t byAsk)
{
    std::string jid = Text(pszJid);
    if (jid.empty() || !ptState)
        return 0;
    NewContactState(*ptState);
    auto it = m_mapContactState.find(Utf8ToUi(jid));
    if (it != m_mapContactState.end())
    {
        *ptState = it->second;
        return 1;
    }
    if (byAsk)
        SendStateQuery(std::vector<std::string>(1, jid));
    return 0;
}

TContactStateMap& CContact::GetContactStateInfo(TContactStateMap& mapOut)
{
    mapOut = m_mapContactState;
    return mapOut;
}

void CContact::OnAddTempSubscribeAckInd(void* p1, void* p2)
{
    // The answer carries its error alone; no handle is read.
    uint32_t dwErr = 0;
    if (!p1 || GetBodyLen1() < sizeof(dwErr))
    {
        ContactLogF(L"[error][CContact::OnAddTempSubscribeAckInd]消息体长度不足，丢弃.");
        return;
    }
    memcpy(&dwErr, p1, sizeof(dwErr));
    // The body need not hold a full jid field, so the read is bounded by the shorter of the two
    // lengths: a 10-byte body is read for 10 bytes at most.
    uint32_t dwLen2 = GetBodyLen2();
    std::string jid = p2 ? FieldText(static_cast<const char*>(p2), dwLen2 < ZQVMT_IM_JID_LEN ? dwLen2 : ZQVMT_IM_JID_LEN)
                         : std::string();
    if (dwErr == 0)
        ContactLogF(L"[CContact::OnAddTempSubscribeAckInd]添加临时关注成功：jid=%ls", Wide(jid).c_str());
    else
        ContactLogF(L"[CContact::OnAddTempSubscribeAckInd]添加临时关注失败：errid=%d, jid=%ls", static_cast<int>(dwErr),
                    Wide(jid).c_str());
}
