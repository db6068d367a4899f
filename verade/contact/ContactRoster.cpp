// The contact groups and the roster: their load after login, the requests
// that change them and the answers that keep both lists current.
#include "contact/Contact.h"

#include <cstring>
#include <memory>

#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "contact/ContactBodies.h"
#include "contact/ContactText.h"
#include "contact/IORtContact.h"

namespace
{
// Compares the texts within the given lengths, so what lies behind a terminator does not count and
// the two arrays may differ in size.
bool SameField(const char* a, size_t na, const char* b, size_t nb)
{
    return FieldText(a, na) == FieldText(b, nb);
}

// The bounded serial-number text of a body; empty when there is none.
std::string BodySn(const void* p, uint32_t dwLen)
{
    return p ? FieldText(static_cast<const char*>(p), dwLen < ZQVMT_IM_SN_LEN ? dwLen : ZQVMT_IM_SN_LEN)
             : std::string();
}

// Turns a pointer into the WPARAM that Notify takes. Ownership stays with the handler, and several
// of them pass the address of a local, so a receiver has to copy what it wants to keep.
template <class T>
WPARAM W(const T* p)
{
    return reinterpret_cast<WPARAM>(p);
}
}

// ---- requests ----

void CContact::ReqGroupsByGroupSn(const char* pszParentSn)
{
    // Requests in this section send nothing without a session; those that return an int then give
    // 0.
    if (!HasSession(L"ReqGroupsByGroupSn"))
        return;
    ContactLogF(L"[CContact::ReqGroupsByGroupSn]开始请求所有的联系人组.");
    char achSn[ZQVMT_IM_SN_LEN];
    PutField(achSn, Text(pszParentSn));
    ZqvMt_IMQuerySubGroupInfoByGroupSnReq(m_dwXmppHandle, achSn, ZQVMT_SESSION);
}

// One step of the member load. The records come through OnQueryMemberInfoByGroupSnInd; the finish
// or failure answer then moves on to the next group in FinishGroupMembers.
void CContact::ReqContactInfoListByGroupSn(const char* pszGroupSn)
{
    if (!HasSession(L"ReqContactInfoListByGroupSn"))
        return;
    ContactLogF(L"[CContact::ReqContactInfoListByGroupSn]开始请求组SN号为：%ls下的联系人.", Wide(Text(pszGroupSn)).c_str());
    char achSn[ZQVMT_IM_SN_LEN];
    PutField(achSn, Text(pszGroupSn));
    ZqvMt_IMQueryMemberInfoByGroupSnReq(m_dwXmppHandle, achSn, ZQVMT_SESSION);
}

// The serial number stays empty in the request. m_tGroupInfoList gains the group only when
// OnAddGroupInfoAckInd delivers its record.
int CContact::AddGroup(const char* pszName, const char* pszParentSn, uint16_t wValue)
{
    if (!HasSession(L"AddGroup1"))
        return 0;
    TContactGroupInfo t;
    memset(&t, 0, sizeof(t));
    PutField(t.achGroupName, Text(pszName));
    PutField(t.achParentSn, Text(pszParentSn));
    t.wValue = wValue;
    return static_cast<int>(ZqvMt_IMAddGroupInfoReq(m_dwXmppHandle, &t, ZQVMT_SESSION));
}

// Starts from the stored group, so parent and wValue go back unchanged and just the name differs.
// An unknown serial number sends nothing; the stored name changes with the answer.
int CContact::ModifyGroup(const char* pszGroupSn, const char* pszName)
{
    if (!HasSession(L"ModifyGroup2"))
        return 0;
    TContactGroupInfo t;
    if (!GetGroupBySn(pszGroupSn, &t))
        return 0;
    PutField(t.achGroupName, Text(pszName));
    return static_cast<int>(ZqvMt_IMModifyGroupInfoReq(m_dwXmppHandle, &t, ZQVMT_SESSION));
}

// The group stays listed until the answer. That answer has a move flag of its own, and a nonzero
// value there makes OnDelGroupInfoAckInd request the default group again.
int CContact::DelGroup(const char* pszGroupSn, uint32_t dwMoveFlag)
{
    if (!HasSession(L"DelGroup"))
        return 0;
    ContactLogF(L"[CContact::DelGroup]删除联系人组：发送ev_ImDelGroupInfoCmd : %d", static_cast<int>(dwMoveFlag));
    char achSn[ZQVMT_IM_SN_LEN];
    PutField(achSn, Text(pszGroupSn));
    return static_cast<int>(ZqvMt_IMDelGroupInfoReq(m_dwXmppHandle, achSn, dwMoveFlag, ZQVMT_SESSION));
}

int CContact::AddContact(const tagTImMemberInfo_Api* ptContact)
{
    if (!HasSession(L"AddContact") || !ptContact)
        return 0;
    ContactLogF(L"[CContact::AddContact]发送添加联系人消息ev_ImAddMemberInfoCmd");
    // Set before sending because OnAddMemberInfoAckInd reads it to tell a single add from a batch.
    m_bSingleAdd = 1;
    return static_cast<int>(ZqvMt_IMAddMemberInfoReq(m_dwXmppHandle, ptContact, ZQVMT_SESSION));
}

int CContact::AddContact(const std::vector<TBatchAddContactItem>& vecItems, const char* pszGroupSn)
{
    if (!HasSession(L"AddContact"))
        return 0;
    ContactLogF(L"[CContact::AddContact]发送添加联系人消息ev_ImBatchAddContactsCmd");
    std::unique_ptr<TZqvImBatchAddContacts> p(new TZqvImBatchAddContacts);
    memset(p.get(), 0, sizeof(*p));
    // Items past ZQVMT_IM_BATCH_MAX are not sent; a caller with more has to split them.
    size_t n = vecItems.size() < ZQVMT_IM_BATCH_MAX ? vecItems.size() : ZQVMT_IM_BATCH_MAX;
    // An empty vector may return a null data(), which memcpy must not get even for zero bytes.
    if (n)
        memcpy(p->atItem, vecItems.data(), n * sizeof(TBatchAddContactItem));
    p->dwCount = static_cast<uint32_t>(n);
    PutField(p->achGroupSn, Text(pszGroupSn));
    m_bSingleAdd = 0;
    return static_cast<int>(ZqvMt_IMBatchAddContacts(m_dwXmppHandle, p.get(), ZQVMT_SESSION));
}

int CContact::MoveBatchContact(const std::vector<CUIString>& vecSn, const char* pszGroupSn)
{
    if (!HasSession(L"MoveBatchContact"))
        return 0;
    ContactLogF(L"[CContact::MoveBatchContact]移动联系人ev_ImBatchMoveContactsCmd");
    TZqvImBatchMoveContacts t;
    memset(&t, 0, sizeof(t));
    size_t n = vecSn.size() < ZQVMT_IM_BATCH_MAX ? vecSn.size() : ZQVMT_IM_BATCH_MAX;
    for (size_t i = 0; i < n; ++i)
        PutField(t.aachMemberSn[i], ZQVMT_IM_SN_LEN, UiToUtf8(vecSn[i]));
    t.dwCount = static_cast<uint32_t>(n);
    PutField(t.achGroupSn, Text(pszGroupSn));
    return static_cast<int>(ZqvMt_IMBatchMoveContacts(m_dwXmppHandle, &t, ZQVMT_SESSION));
}

int CContact::DelBatchContact(const std::vector<CUIString>& vecSn)
{
    if (!HasSession(L"DelBatchContact"))
        return 0;
    ContactLogF(L"[CContact::DelBatchContact]发送删除联系人消息ev_ImBatchDelContactsCmd");
    TZqvImBatchDelContacts t;
    memset(&t, 0, sizeof(t));
    size_t n = vecSn.size() < ZQVMT_IM_BATCH_MAX ? vecSn.size() : ZQVMT_IM_BATCH_MAX;
    for (size_t i = 0; i < n; ++i)
        PutField(t.aachMemberSn[i], ZQVMT_IM_SN_LEN, UiToUtf8(vecSn[i]));
    t.dwCount = static_cast<uint32_t>(n);
    return static_cast<int>(ZqvMt_IMBatchDelContactsReq(m_dwXmppHandle, &t, ZQVMT_SESSION));
}

// A refusal comes back through OnCopyMemberNackInd and reaches the UI as a failed add.
int CContact::CopyContact(const tagTImMemberInfo_Api* ptContact)
{
    if (!HasSession(L"CopyContact") || !ptContact)
        return 0;
    ContactLogF(L"[CContact::CopyContact]复制联系人发送消息ev_ImCopyMemberCmd");
    return static_cast<int>(ZqvMt_IMCopyMemberReq(m_dwXmppHandle, ptContact, ZQVMT_SESSION));
}

int CContact::MoveContact(const char* pszSn, const char* pszFromGroupSn, const char* pszToGroupSn)
{
    if (!HasSession(L"MoveContact"))
        return 0;
    TZqvImMoveMember t;
    memset(&t, 0, sizeof(t));
    PutField(t.achMemberSn, Text(pszSn));
    PutField(t.achFromGroupSn, Text(pszFromGroupSn));
    PutField(t.achToGroupSn, Text(pszToGroupSn));
    return static_cast<int>(ZqvMt_IMMoveMemberInfoReq(m_dwXmppHandle, &t, ZQVMT_SESSION));
}

int CContact::DelContact(const char* pszSn)
{
    if (!HasSession(L"DelContact"))
        return 0;
    ContactLogF(L"[CContact::DelContact]发送删除联系人消息 参数:%ls", Wide(Text(pszSn)).c_str());
    char achSn[ZQVMT_IM_SN_LEN];
    PutField(achSn, Text(pszSn));
    return static_cast<int>(ZqvMt_IMDelMemberInfoReq(m_dwXmppHandle, achSn, ZQVMT_SESSION));
}

// Sends a changed copy of the first record with this serial number. The listed record keeps its
// old remark until OnModifyMemberInfoAckInd, so a refused change needs no undoing. An unknown
// serial number returns 0 and sends nothing.
int CContact::ModifyContact(const char* pszSn, const char* pszRemarkName)
{
    if (!HasSession(L"ModifyContact"))
        return 0;
    std::string sn = Text(pszSn);
    for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
    {
        if (FieldText(rec.achMemberSn) != sn)
            continue;
        std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api(rec));
        PutField(p->achRemarkName, Text(pszRemarkName));
        return static_cast<int>(ZqvMt_IMModifyMemberInfoReq(m_dwXmppHandle, p.get(), ZQVMT_SESSION));
    }
    return 0;
}

// ---- the load after login ----

void CContact::StartRosterLoad()
{
    // First link of the chain: the root's groups, then each group's members, then the end of the
    // load in FinishGroupMembers.
    ReqGroupsByGroupSn(CONTACT_GROUP_ROOT_SN);
}

// The first load needs two things, the server's member data and the local details, and they may
// finish in either order. This handler and SetDetailInfoLoadFin each record their own half, and
// the later one starts the load.
void CContact::OnMemberDataReady(void* p1, void*)
{
    ContactLogF(L"[CContact::OnMemberDataReady]联系人私有数据已准备好.");
    uint32_t dwHandle = 0;
    if (!ReadHandle(L"OnMemberDataReady", p1, dwHandle))
        return;
    if (dwHandle != m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::OnMemberDataReady]用户句柄错误，直接返回.");
        return;
    }
    m_bMemberDataReady = 1;
    ContactLogF(L"[CContact::OnMemberDataReady] m_bMemberListQueryFin = %d, m_bDetailInfoLoaded = %d.",
                m_bMemberListQueryFin, m_bDetailInfoLoaded);
    // If the details are still missing, the load is left to SetDetailInfoLoadFin; m_tGroupInfoList
    // is normally still empty then, so the code below does nothing.
    if (!m_bMemberListQueryFin && m_bDetailInfoLoaded)
    {
        StartRosterLoad();
        return;
    }
    // Otherwise the server's data changed: fetch every group's members again.
    if (!m_tGroupInfoList.empty())
    {
        // Group 0 is requested here, the others one after another as FinishGroupMembers counts the
        // index up.
        m_dwCurQueryGroupIndex = 0;
        ReqContactInfoListByGroupSn(m_tGroupInfoList[0].achGroupSn);
    }
}

// Second half of the start condition kept with OnMemberDataReady. TakeDetailLoad stands first,
// ahead of the member answers that look into m_mapUserDetailInfo.
void CContact::SetDetailInfoLoadFin(void*, void*)
{
    TakeDetailLoad();
    ContactLogF(L"[CContact::SetDetailInfoLoadFin] 联系人详细信息加载完成，开始更新头像。");
    m_bDetailInfoLoaded = 1;
    if (m_bMemberDataReady && !m_bMemberListQueryFin)
    {
        ContactLogF(L"[CContact::SetDetailInfoLoadFin] 联系人详细信息加载完成，m_bMemberDataReady = TRUE，开始请求联系人数据。");
        StartRosterLoad();
    }
}

// Merges the reported groups into m_tGroupInfoList; the member queries wait for the Fin answer.
void CContact::OnQueryGroupListByGroupSnAckInd(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    if (!ReadHandle(L"OnQueryGroupListByGroupSnAckInd", p1, dwHandle))
        return;
    if (dwHandle != m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::OnQueryGroupListByGroupSnAckInd]用户句柄错误，直接返回.");
        return;
    }
    ContactLogF(L"[CContact::OnQueryGroupListByGroupSnAckInd]请求组列表成功.");
    uint32_t dwCount = 0;
    if (!ReadCounted(L"OnQueryGroupListByGroupSnAckInd", p2, GetBodyLen2(), sizeof(TContactGroupInfo), 0xFFFFFFFFu, dwCount))
        return;
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TContactGroupInfo g;
        memcpy(&g, CountedRecord(p2, sizeof(g), i), sizeof(g));
        if (FieldText(g.achGroupName) == CONTACT_GROUP_RECENT_NAME)
        {
            // The name belongs to the locally kept recent contacts.
            DelGroup(FieldText(g.achGroupSn).c_str(), 0);
            continue;
        }
        TContactGroupInfo copy;
        memset(&copy, 0, sizeof(copy));
        PutField(copy.achGroupSn, FieldText(g.achGroupSn));
        PutField(copy.achGroupName, FieldText(g.achGroupName));
        PutField(copy.achParentSn, FieldText(g.achParentSn));
        copy.wValue = g.wValue;
        // A group reported again moves to the end: A, B, C with a new B becomes A, C, B. Serial
        // numbers thus stay unique in the list.
        for (auto it = m_tGroupInfoList.begin(); it != m_tGroupInfoList.end(); ++it)
        {
            if (SameField(it->achGroupSn, sizeof(it->achGroupSn), copy.achGroupSn, sizeof(copy.achGroupSn)))
            {
                m_tGroupInfoList.erase(it);
                break;
            }
        }
        m_tGroupInfoList.push_back(copy);
    }
}

// Starts the member load at group 0. A foreign handle, a nonzero result or an empty list ends here
// without a request.
void CContact::OnQueryGroupListByGroupSnFinInd(void* p1, void*)
{
    uint32_t dwResult = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnQueryGroupListByGroupSnFinInd", p1, dwResult, dwHandle) || dwHandle != m_dwXmppHandle ||
        dwResult != 0)
        return;
    ContactLogF(L"[CContact::OnQueryGroupListByGroupSnFinInd]请求组列表完成.");
    if (m_tGroupInfoList.empty())
        return;
    m_dwCurQueryGroupIndex = 0;
    std::string sn = FieldText(m_tGroupInfoList[0].achGroupSn);
    ContactLogF(L"[CContact::OnQueryGroupListByGroupSnFinInd]开始请求组下面的联系人,组SN号：%ls.", Wide(sn).c_str());
    ReqContactInfoListByGroupSn(sn.c_str());
}

void CContact::OnQueryGroupListByGroupSnNackInd(void* p1, void* p2)
{
    uint32_t dwErr = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnQueryGroupListByGroupSnNackInd", p1, dwErr, dwHandle) || dwHandle != m_dwXmppHandle ||
        dwErr == 0)
        return;
    ContactLogF(L"[error][CContact::OnQueryGroupListByGroupSnNackInd]请求组列表失败,父组SN号：%ls, 错误ID号：%d.",
                Wide(BodySn(p2, GetBodyLen2())).c_str(), static_cast<int>(dwErr));
}

// Appends each record, fills in the account details, then removes an older entry for the same jid
// and group. It serves the first load and later refreshes alike; the difference is the UI message
// at the end.
void CContact::OnQueryMemberInfoByGroupSnInd(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    if (!ReadHandle(L"OnQueryMemberInfoByGroupSnInd", p1, dwHandle))
        return;
    if (dwHandle != m_dwXmppHandle)
    {
        ContactLogF(L"[error][CContact::OnQueryMemberInfoByGroupSnInd]用户句柄错误，直接返回.");
        return;
    }
    ContactLogF(L"[CContact::OnQueryMemberInfoByGroupSnInd]请求某组下的联系人信息列表成功.");
    uint32_t dwCount = 0;
    if (!ReadCounted(L"OnQueryMemberInfoByGroupSnInd", p2, GetBodyLen2(), sizeof(tagTImMemberInfo_Api), 0xFFFFFFFFu, dwCount))
        return;
    std::unique_ptr<tagTImMemberInfo_Api> pIn(new tagTImMemberInfo_Api);
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        memcpy(pIn.get(), CountedRecord(p2, sizeof(*pIn), i), sizeof(*pIn));
        m_vecMemberList.emplace_back();
        tagTImMemberInfo_Api& rec = m_vecMemberList.back();
        memset(&rec, 0, sizeof(rec));
        PutField(rec.achMemberSn, FieldText(pIn->achMemberSn));
        PutField(rec.achGroupSn, FieldText(pIn->achGroupSn));
        std::string jid = FieldText(pIn->achJid);
        PutField(rec.achJid, jid);
        PutField(rec.achRemarkName, FieldText(pIn->achRemarkName));
        rec.dwContactType = pIn->dwContactType;
        rec.wValue = pIn->wValue;
        // Cached details win. Without them only the part of the jid before the '@' is filled in:
        // "1001@host" gives 1001, and a jid with no '@' gives an empty text.
        auto cached = m_mapUserDetailInfo.find(Utf8ToUi(jid));
        if (cached != m_mapUserDetailInfo.end())
            rec.tAccount = cached->second;
        else
            PutField(rec.tAccount.achKaid, jid.find('@') == std::string::npos ? std::string() : jid.substr(0, jid.find('@')));
        // A contact reported again for the same group keeps one entry, the later one.
        for (size_t k = 0; k + 1 < m_vecMemberList.size(); ++k)
        {
            // The group belongs to the key, so one jid may stand in two groups: with X in g1 and
            // g2, a new X in g1 removes the first and leaves g2, g1. The loop stops one short of
            // the end to keep the new record out of the comparison.
            const tagTImMemberInfo_Api& old = m_vecMemberList[k];
            if (FieldEquals(old.achJid, jid) &&
                SameField(old.achGroupSn, sizeof(old.achGroupSn), rec.achGroupSn, sizeof(rec.achGroupSn)))
            {
                // Erasing shifts the later elements, so rec no longer names the new record; hence
                // the break and the use of back() below.
                m_vecMemberList.erase(m_vecMemberList.begin() + static_cast<ptrdiff_t>(k));
                break;
            }
        }
        // Quiet during the first load, where the UI hears of whole groups instead; afterwards each
        // record is reported.
        if (m_bMemberListQueryFin)
            Notify(MTC_UI_CONTACT_INFO_UPDATE_NTF, W(&m_vecMemberList.back()), 0);
    }
}

// Common end of a group's member query, good or failed; a failed group does not stop the walk.
// With three groups the index goes 0, 1, 2 with a request each, and on 3 the walk is over. During
// a refresh it just moves on, while the first load also tells the UI and runs the closing steps.
void CContact::FinishGroupMembers(const char* pszGroupSn, bool bFailed)
{
    if (m_bMemberListQueryFin)
    {
        ++m_dwCurQueryGroupIndex;
        if (m_dwCurQueryGroupIndex < m_tGroupInfoList.size())
            ReqContactInfoListByGroupSn(m_tGroupInfoList[m_dwCurQueryGroupIndex].achGroupSn);
        return;
    }
    if (bFailed)
        ContactLogF(L"[error][CContact::OnQueryMemberInfoByGroupSnNackInd] 查询联系人失败，组SN号 : %ls.",
                    Wide(Text(pszGroupSn)).c_str());
    else
        ContactLogF(L"[CContact::OnQueryMemberInfoByGroupSnFinishInd]请求组(SN: %ls)下的联系人信息结束.",
                    Wide(Text(pszGroupSn)).c_str());
    Notify(MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN, W(pszGroupSn), 0);
    ContactLogF(L"[CContact::OnQueryMemberInfoByGroupSnFinishInd]m_dwCurQueryGroupIndex：%d，m_tGroupInfoList.size()：%d.",
                static_cast<int>(m_dwCurQueryGroupIndex), static_cast<int>(m_tGroupInfoList.size()));
    ++m_dwCurQueryGroupIndex;
    if (m_dwCurQueryGroupIndex < m_tGroupInfoList.size())
    {
        ReqContactInfoListByGroupSn(m_tGroupInfoList[m_dwCurQueryGroupIndex].achGroupSn);
        return;
    }
    // Set before the closing steps: from here on member answers are reported one by one, and later
    // walks take the short branch above.
    m_bMemberListQueryFin = 1;
    Notify(MTC_UI_QUERY_CONTACT_INFO_FIN, 0, 0);
    if (m_bPlatformApiLoginSuc)
    {
        // Recent entries take over the first roster record with the same jid and keep their own
        // when there is none. If the group that ended just now failed, they are left as they are.
        for (tagTImMemberInfo_Api& recent : m_vecRecentMemberList)
        {
            if (bFailed)
                break;
            std::string jid = FieldText(recent.achJid);
            for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
            {
                if (FieldText(rec.achJid) == jid)
                {
                    recent = rec;
                    break;
                }
            }
        }
        StartDetailQuery();
    }
    // QueryMemberState goes on from this index, so a fresh pass over the new roster has to begin
    // at 0.
    m_dwCurStateQueryIndex = 0;
    QueryMemberState();
}

void CContact::OnQueryMemberInfoByGroupSnFinishInd(void* p1, void* p2)
{
    uint32_t dwResult = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnQueryMemberInfoByGroupSnFinishInd", p1, dwResult, dwHandle) ||
        dwHandle != m_dwXmppHandle || dwResult != 0)
        return;
    std::string sn = BodySn(p2, GetBodyLen2());
    FinishGroupMembers(sn.c_str(), false);
}

// An answer with error 0 is dropped and does not advance the walk; a real error counts as a
// finished group, so the next one is still requested.
void CContact::OnQueryMemberInfoByGroupSnNackInd(void* p1, void* p2)
{
    uint32_t dwErr = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnQueryMemberInfoByGroupSnNackInd", p1, dwErr, dwHandle) || dwHandle != m_dwXmppHandle)
        return;
    if (dwErr == 0)
    {
        ContactLogF(L"[error][CContact::OnQueryMemberInfoByGroupSnNackInd]dwErrID = 0，直接返回.");
        return;
    }
    std::string sn = BodySn(p2, GetBodyLen2());
    FinishGroupMembers(sn.c_str(), true);
}

// ---- change answers ----

void CContact::OnFailureAnswer(const wchar_t* pszName, void* p1, unsigned short wNotify)
{
    // Shared by failure answers whose second body is not used. The code travels as the WPARAM, and
    // an error of 0 is taken as no failure and reports nothing.
    uint32_t dwErr = 0, dwHandle = 0;
    if (!ReadErrHandle(pszName, p1, dwErr, dwHandle) || !Accept(pszName, dwHandle) || dwErr == 0)
        return;
    Notify(wNotify, dwErr, 0);
}

void CContact::OnAddGroupInfoAckInd(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    TContactGroupInfo g;
    if (!ReadHandle(L"OnAddGroupInfoAckInd", p1, dwHandle) || !Accept(L"OnAddGroupInfoAckInd", dwHandle))
        return;
    if (!ReadRecord(p2, GetBodyLen2(), g))
    {
        ContactLogF(L"[error][CContact::OnAddGroupInfoAckInd]消息体长度不足，丢弃.");
        return;
    }
    // The record is stored as received, and FinishGroupMembers later passes achGroupSn on as a
    // plain C string, so the last byte of each text is forced to 0.
    g.achGroupSn[sizeof(g.achGroupSn) - 1] = g.achGroupName[sizeof(g.achGroupName) - 1] = 0;
    g.achParentSn[sizeof(g.achParentSn) - 1] = 0;
    for (auto it = m_tGroupInfoList.begin(); it != m_tGroupInfoList.end(); ++it)
    {
        if (SameField(it->achGroupSn, sizeof(it->achGroupSn), g.achGroupSn, sizeof(g.achGroupSn)))
        {
            m_tGroupInfoList.erase(it);
            break;
        }
    }
    m_tGroupInfoList.push_back(g);
    Notify(MTC_UI_ADD_GROUP_ACK, W(&m_tGroupInfoList.back()), 0);
}

void CContact::OnAddGroupInfoNackInd(void* p1, void*)
{
    OnFailureAnswer(L"OnAddGroupInfoNackInd", p1, MTC_UI_ADD_GROUP_NACK);
}

// p1 carries the move flag beside the handle, so it is read as a whole record instead of through
// ReadHandle. The UI is told even when the serial number is not in the list.
void CContact::OnDelGroupInfoAckInd(void* p1, void* p2)
{
    TZqvImGroupDelAck ack;
    if (!ReadRecord(p1, GetBodyLen1(), ack))
    {
        ContactLogF(L"[error][CContact::OnDelGroupInfoAckInd]消息体长度不足，丢弃.");
        return;
    }
    if (!Accept(L"OnDelGroupInfoAckInd", ack.dwHandle))
        return;
    std::string sn = BodySn(p2, GetBodyLen2());
    for (auto it = m_tGroupInfoList.begin(); it != m_tGroupInfoList.end(); ++it)
    {
        if (FieldText(it->achGroupSn) == sn)
        {
            m_tGroupInfoList.erase(it);
            break;
        }
    }
    // The default group's members are fetched again; once the first load is over,
    // OnQueryMemberInfoByGroupSnInd reports each of them to the UI.
    if (ack.dwMoveFlag)
        ReqContactInfoListByGroupSn(CONTACT_GROUP_DEFAULT_SN);
    char achSn[ZQVMT_IM_SN_LEN];
    PutField(achSn, sn);
    Notify(MTC_UI_DELETE_GROUP_ACK, W(achSn), static_cast<LPARAM>(ack.dwMoveFlag));
}

void CContact::OnDelGroupInfoNackInd(void* p1, void*)
{
    OnFailureAnswer(L"OnDelGroupInfoNackInd", p1, MTC_UI_DELETE_GROUP_NACK);
}

// Only the name is taken over; the stored parent and wValue stay. The UI gets the answer's record,
// not the stored one, and hears nothing if the serial number is unknown.
void CContact::OnModifyGroupInfoAckInd(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    TContactGroupInfo g;
    if (!ReadHandle(L"OnModifyGroupInfoAckInd", p1, dwHandle) || !Accept(L"OnModifyGroupInfoAckInd", dwHandle))
        return;
    if (!ReadRecord(p2, GetBodyLen2(), g))
    {
        ContactLogF(L"[error][CContact::OnModifyGroupInfoAckInd]消息体长度不足，丢弃.");
        return;
    }
    g.achGroupSn[sizeof(g.achGroupSn) - 1] = g.achGroupName[sizeof(g.achGroupName) - 1] = 0;
    g.achParentSn[sizeof(g.achParentSn) - 1] = 0;
    for (TContactGroupInfo& stored : m_tGroupInfoList)
    {
        if (SameField(stored.achGroupSn, sizeof(stored.achGroupSn), g.achGroupSn, sizeof(g.achGroupSn)))
        {
            PutField(stored.achGroupName, FieldText(g.achGroupName));
            Notify(MTC_UI_MODIFY_GROUP_ACK, W(&g), 0);
            return;
        }
    }
}

void CContact::OnModifyGroupInfoNackInd(void* p1, void*)
{
    OnFailureAnswer(L"OnModifyGroupInfoNackInd", p1, MTC_UI_MODIFY_GROUP_NACK);
}

// Completes the answered record with locally known account details, puts it in the roster and
// passes it to the recent store, then tells the UI with a marker saying whether more adds follow.
// The details have to be set before the record goes to either place.
void CContact::OnAddMemberInfoAckInd(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    if (!ReadHandle(L"OnAddMemberInfoAckInd", p1, dwHandle) || !Accept(L"OnAddMemberInfoAckInd", dwHandle))
        return;
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api);
    if (!ReadRecord(p2, GetBodyLen2(), *p))
    {
        ContactLogF(L"[error][CContact::OnAddMemberInfoAckInd]消息体长度不足，丢弃.");
        return;
    }
    std::string jid = FieldText(p->achJid);
    std::unique_ptr<tagTImMemberInfo_Api> pFound(new tagTImMemberInfo_Api);
    memset(pFound.get(), 0, sizeof(*pFound));
    if (p->dwContactType == ZQVMT_IM_CONTACT_PHONE)
        FindContactByNumber(jid.c_str(), pFound.get());
    else
        GetContactInfo(jid.c_str(), pFound.get());
    p->tAccount = pFound->tAccount;

    std::string sn = FieldText(p->achMemberSn);
    for (auto it = m_vecMemberList.begin(); it != m_vecMemberList.end(); ++it)
    {
        if (FieldText(it->achMemberSn) == sn)
        {
            m_vecMemberList.erase(it);
            break;
        }
    }
    m_vecMemberList.push_back(*p);
    IORtContact::Get(true)->UpdateRecentContact(*p);

    const tagTImMemberInfo_Api* pAdded = &m_vecMemberList.back();
    // Neither a single add nor a pending count tells which answer is the last, so each one is
    // marked as having followers.
    if (!m_bSingleAdd && m_nAddContactPending < 1)
    {
        Notify(MTC_UI_ADD_CONTACT_ACK, W(pAdded), CONTACT_ADD_MORE_FOLLOW);
        return;
    }
    // A pending count of 3 gives MORE_FOLLOW, MORE_FOLLOW and BATCH_LAST for the next three
    // answers as it falls to 0. A single add with nothing pending gives CONTACT_ADD_SINGLE.
    LPARAM lMarker = m_nAddContactPending > 1 ? CONTACT_ADD_MORE_FOLLOW
                   : m_nAddContactPending == 1 ? CONTACT_ADD_BATCH_LAST : CONTACT_ADD_SINGLE;
    m_bSingleAdd = 0;
    Notify(MTC_UI_ADD_CONTACT_ACK, W(pAdded), lMarker);
    if (m_nAddContactPending > 0)
        --m_nAddContactPending;
}

namespace
{
// The name a failed add or copy reports: for an account contact its name,
// else its remark; for any other its jid.
std::string FailedName(const tagTImMemberInfo_Api& t)
{
    if (t.dwContactType == ZQVMT_IM_CONTACT_ACCOUNT)
    {
        std::string name = FieldText(t.tAccount.achName);
        return name.empty() ? FieldText(t.achRemarkName) : name;
    }
    return FieldText(t.achJid);
}
}

// Reports the error with the name of the contact that failed; a body too short for the record
// leaves the name empty, but the message is still sent.
void CContact::OnAddMemberInfoNackInd(void* p1, void* p2)
{
    uint32_t dwErr = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnAddMemberInfoNackInd", p1, dwErr, dwHandle) || !Accept(L"OnAddMemberInfoNackInd", dwHandle) ||
        dwErr == 0)
        return;
    // A failure uses up its place too, or the count would be too high for the answers after it:
    // with 2 pending, a failure leaves 1 and the next success is marked BATCH_LAST.
    if (m_nAddContactPending > 0)
        --m_nAddContactPending;
    ContactLogF(L"[CContact::OnAddMemberInfoNackInd]添加联系人失败.");
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api);
    std::string name;
    if (ReadRecord(p2, GetBodyLen2(), *p))
        name = FailedName(*p);
    Notify(MTC_UI_ADD_CONTACT_NACK, dwErr, reinterpret_cast<LPARAM>(name.c_str()));
}

// Reported as a failed add, but without touching m_nAddContactPending, in which a copy has no
// part.
void CContact::OnCopyMemberNackInd(void* p1, void* p2)
{
    uint32_t dwErr = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnCopyMemberNackInd", p1, dwErr, dwHandle) || !Accept(L"OnCopyMemberNackInd", dwHandle) ||
        dwErr == 0)
        return;
    ContactLogF(L"[CContact::OnCopyMemberNackInd]复制联系人失败.");
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api);
    std::string name;
    if (ReadRecord(p2, GetBodyLen2(), *p))
        name = FailedName(*p);
    Notify(MTC_UI_ADD_CONTACT_NACK, dwErr, reinterpret_cast<LPARAM>(name.c_str()));
}

// Removes the first record with this serial number, taking its jid out before the erase. The UI is
// told either way, even if nothing matched.
void CContact::OnDelMemberInfoAckInd(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    if (!ReadHandle(L"OnDelMemberInfoAckInd", p1, dwHandle) || !Accept(L"OnDelMemberInfoAckInd", dwHandle))
        return;
    ContactLogF(L"[CContact::OnDelMemberInfoAckInd]删除联系人成功.");
    std::string sn = BodySn(p2, GetBodyLen2());
    for (auto it = m_vecMemberList.begin(); it != m_vecMemberList.end(); ++it)
    {
        if (FieldText(it->achMemberSn) != sn)
            continue;
        std::string jid = FieldText(it->achJid);
        // A recent contact keeps being watched after it leaves the roster.
        if (IORtContact::Get(true)->IsRecentContact(jid.c_str()))
            AddTempSubscribeCmd(jid.c_str());
        m_vecMemberList.erase(it);
        break;
    }
    char achSn[ZQVMT_IM_SN_LEN];
    PutField(achSn, sn);
    Notify(MTC_UI_DELETE_CONTACT_ACK, W(achSn), 0);
}

void CContact::OnDelMemberInfoNackInd(void* p1, void*)
{
    OnFailureAnswer(L"OnDelMemberInfoNackInd", p1, MTC_UI_DELETE_CONTACT_NACK);
}

// The answer is applied by jid and not by serial number, so a contact listed in several groups
// changes in all of them. Just wValue and the remark are taken over; group and account details
// stay.
void CContact::OnModifyMemberInfoAckInd(void* p1, void* p2)
{
    uint32_t dwHandle = 0;
    if (!ReadHandle(L"OnModifyMemberInfoAckInd", p1, dwHandle) || !Accept(L"OnModifyMemberInfoAckInd", dwHandle))
        return;
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api);
    if (!ReadRecord(p2, GetBodyLen2(), *p))
    {
        ContactLogF(L"[error][CContact::OnModifyMemberInfoAckInd]消息体长度不足，丢弃.");
        return;
    }
    ContactLogF(L"[CContact::OnModifyMemberInfoAckInd]修改联系人信息成功.");
    IORtContact::Get(true)->UpdateRecentContact(*p);
    std::string jid = FieldText(p->achJid);
    std::string remark = FieldText(p->achRemarkName);
    for (tagTImMemberInfo_Api& rec : m_vecRecentMemberList)
    {
        if (FieldText(rec.achJid) != jid)
            continue;
        rec.wValue = p->wValue;
        PutField(rec.achRemarkName, remark);
    }
    // The UI gets one message for the first match, however many changed; a jid found only among
    // the recent contacts sends none. The pointer stays good because the loop neither adds nor
    // removes records.
    const tagTImMemberInfo_Api* pFirst = nullptr;
    for (tagTImMemberInfo_Api& rec : m_vecMemberList)
    {
        if (FieldText(rec.achJid) != jid)
            continue;
        rec.wValue = p->wValue;
        PutField(rec.achRemarkName, remark);
        if (!pFirst)
            pFirst = &rec;
    }
    if (pFirst)
        Notify(MTC_UI_MODIFY_CONTACT_ACK, W(pFirst), 0);
}

// Tests as in OnFailureAnswer, with a log line added. Since ModifyContact altered only a copy, the
// lists need no correction.
void CContact::OnModifyMemberInfoNackInd(void* p1, void*)
{
    uint32_t dwErr = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnModifyMemberInfoNackInd", p1, dwErr, dwHandle) ||
        !Accept(L"OnModifyMemberInfoNackInd", dwHandle) || dwErr == 0)
        return;
    ContactLogF(L"[error][CContact::OnModifyMemberInfoNackInd]修改联系人信息失败.");
    Notify(MTC_UI_MODIFY_CONTACT_NACK, dwErr, 0);
}

void CContact::OnMoveMemberInfoNackInd(void* p1, void*)
{
    uint32_t dwErr = 0, dwHandle = 0;
    if (!ReadErrHandle(L"OnMoveMemberInfoNackInd", p1, dwErr, dwHandle) || !Accept(L"OnMoveMemberInfoNackInd", dwHandle) ||
        dwErr == 0)
        return;
    ContactLogF(L"[CContact::OnMoveMemberInfoNackInd]移动联系人失败 错误码:%d", static_cast<int>(dwErr));
    Notify(MTC_UI_MOVE_CONTACT_NACK, dwErr, 0);
}
