// The platform's accounts: the own account's information and its update, other
// users' information one request at a time, text and condition searches, and
// the organisation's employees as contacts and display names.
#include "contact/Contact.h"

#include <cstring>
#include <memory>

#include "IMDataProc.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtOrg.h"
#include "contact/ContactBodies.h"
#include "contact/ContactText.h"
#include "contact/OrgStoreStats.h"
#include "system/MtcPaths.h"

namespace
{
// Pointers travel to the UI as message parameters. Several of them point at buffers local to the
// handler that calls Notify, so they are good only while that handler is still running.
WPARAM AccW(const void* p)
{
    return reinterpret_cast<WPARAM>(p);
}

// Both array lengths are deduced, so the fields may differ in size, but a plain char pointer will
// not compile here.
template <size_t N, size_t M>
void CopyField(char (&achTo)[N], const char (&achFrom)[M])
{
    PutField(achTo, FieldText(achFrom));
}

// The argument order is the order of preference, and only the chosen text is converted. With "",
// "x@y" and "123" the result is "x@y"; three empty texts give an empty string.
CUIString FirstNonEmpty(const std::string& a, const std::string& b, const std::string& c)
{
    for (const std::string* p : {&a, &b, &c})
        if (!p->empty())
            return Utf8ToUi(*p);
    return CUIString();
}

// State handed through the untyped pData of the department walk. pInfo is borrowed and has to
// outlive the walk; bMatched is the result and is set but not cleared by the callback, so the
// caller starts it at false.
struct TEmployeeUpdate
{
    const TAccountInfo* pInfo;
    bool bMatched;
};

// Walk callback that copies an account answer into the employees of one department with the same
// jid. It goes on after a match, so duplicates within the department are rewritten too, and it
// returns 1 whether or not something matched.
int UpdateDepartmentEmployees(_DEPARTMENT* pDepartment, void* pData)
{
    TEmployeeUpdate* pUpdate = static_cast<TEmployeeUpdate*>(pData);
    const TAccountInfo& a = *pUpdate->pInfo;
    std::string jid = FieldText(a.achJid);
    for (_LIST_HEAD* p = pDepartment->tUserList.next; p != &pDepartment->tUserList; p = p->next)
    {
        // The list is intrusive and circular: p points at the tLink member inside a _USER, so its
        // offset is subtracted to reach the record. The list head belongs to the department and is
        // not a user, which is why the loop stops there.
        _USER* pUser = reinterpret_cast<_USER*>(reinterpret_cast<char*>(p) - offsetof(_USER, tLink));
        tagTMTWbParse_Zorvik_User_Api& u = pUser->tUser;
        if (!FieldEquals(u.achJid, jid))
            continue;
        // Lives to the end of this loop pass, so it spans both the field copies and the
        // re-indexing.
        COrgRecordScope scope;
        CopyField(u.achE164, a.achE164);
        CopyField(u.achentMail, a.achentMail);
        CopyField(u.achName, a.achName);
        CopyField(u.achBrief, a.achBrief);
        CopyField(u.achMobileNum, a.achMobileNum);
        CopyField(u.achExtNum, a.achExtNum);
        CopyField(u.achSeat, a.achSeat);
        CopyField(u.achPortraitUrl, a.achPortraitUrl);
        // Has to follow the copies, so that it works from the new number and e-mail address rather
        // than the old ones.
        OrgStoreIndexUserKeys(pUser);
        pUpdate->bMatched = true;
    }
    return 1;
}
}

// Gate for the request methods: before the platform API login has succeeded they return 0 and send
// nothing. pszName only names the refused call in the log.
bool CContact::PlatformApiReady(const wchar_t* pszName)
{
    if (m_bPlatformApiLoginSuc)
        return true;
    ContactLogF(L"[error][CContact::%ls]平台API未登录成功，不能使用此功能。", pszName);
    return false;
}

// ---- account information ----

int CContact::GetAccountInfo(const char* pszKey)
{
    if (!PlatformApiReady(L"GetAccountInfo"))
        return 0;
    std::unique_ptr<TAccountUpdateReq> pReq(new TAccountUpdateReq());
    // Fields other than the key go out as zero, including the update mask, since this request type
    // is shared with the account update.
    memset(pReq.get(), 0, sizeof(*pReq));
    PutField(pReq->achKey, Text(pszKey));
    return static_cast<int>(ZqvMt_GetAccountInfoReq(pReq.get(), ZQVMT_SESSION));
}

// Sends one queued key per call; OnGetAccountInfoAck calls it again when an answer has been
// handled. With keys A and B waiting, the first call sends A, the second sends B, and the third
// finds the queue empty and clears the busy flag.
void CContact::RequestNextAccountKey()
{
    if (m_vecPendingAccountKeys.empty())
    {
        m_bAccountQueryBusy = 0;
        return;
    }
    CUIString key = m_vecPendingAccountKeys.front();
    m_vecPendingAccountKeys.erase(m_vecPendingAccountKeys.begin());
    GetAccountInfo(UiToUtf8(key).c_str());
}

// Replaces the account part of the records with this jid and reports whether the jid is known in a
// contact list or the employee store. The caller relies on false to append a new record, so a
// match that goes unreported would create a duplicate.
bool CContact::SpreadAccountAnswer(const TAccountInfo& tInfo)
{
    bool bMatched = false;
    std::string jid = FieldText(tInfo.achJid);
    for (TContactMemberList* pList : {&m_vecRecentMemberList, &m_vecMemberList, &m_vecAccountAnswerList})
    {
        for (tagTImMemberInfo_Api& rec : *pList)
        {
            if (FieldEquals(rec.achJid, jid))
            {
                // Only the account part is replaced; the contact's other fields, such as the
                // remark name, stay as they were.
                rec.tAccount = tInfo;
                bMatched = true;
            }
        }
    }
    // The main program's loader may be walking the store: its employees are
    // rewritten once the walk ends.
    if (IMDataProc::IsWalking())
    {
        m_vecEmployeeUpdates.push_back(tInfo);
        m_pHost->SetTimer(CONTACT_TIMER_EMPLOYEE_UPDATE, 100);
        // The rewrite is postponed here, so it cannot tell whether an employee matched. A lookup
        // by jid answers that instead.
        if (IMDataProc::Instance()->QueryEmploreeInfo(jid.c_str()))
            bMatched = true;
    }
    else
    {
        TEmployeeUpdate tUpdate = {&tInfo, false};
        IMDataProc::Instance()->ListForEachDepFromHash(&UpdateDepartmentEmployees, &tUpdate);
        bMatched = bMatched || tUpdate.bMatched;
    }
    return bMatched;
}

// Applies the postponed answers in order of arrival, so for two answers with the same jid the
// later one wins. If a walk is still running, both the queue and the timer are left as they are
// for a later attempt.
void CContact::ApplyEmployeeUpdates()
{
    if (IMDataProc::IsWalking())
        return;
    m_pHost->KillTimer(CONTACT_TIMER_EMPLOYEE_UPDATE);
    std::vector<TAccountInfo> vecUpdates;
    // Emptying the member before walking means that an answer queued meanwhile goes into a fresh
    // vector and cannot disturb this loop.
    vecUpdates.swap(m_vecEmployeeUpdates);
    for (const TAccountInfo& t : vecUpdates)
    {
        TEmployeeUpdate tUpdate = {&t, false};
        IMDataProc::Instance()->ListForEachDepFromHash(&UpdateDepartmentEmployees, &tUpdate);
    }
}

void CContact::OnEmployeeUpdateTimer(void*, void*)
{
    ApplyEmployeeUpdates();
}

// Handles one account answer: p1 holds the result header, p2 the account. An answer that a pending
// update is waiting for is used to complete and send that update and goes no further. Others
// refresh the own account if it is theirs, then the lists, the employee store, the UI and the
// detail cache.
void CContact::OnGetAccountInfoAck(void* p1, void* p2)
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::OnGetAccountInfoAck]平台API没有登录成功，不再处理这条消息.");
        return;
    }
    TZqvRestHeader tHeader;
    if (!ReadRecord(p1, GetBodyLen1(), tHeader))
    {
        ContactLogF(L"[error][CContact::OnGetAccountInfoAck]消息体长度不足，丢弃.");
        return;
    }
    std::unique_ptr<TAccountInfo> pInfo(new TAccountInfo());
    // A reported error and a too short account body share this branch, so the logged code can be
    // the OK value. The next key is still requested, otherwise one failed account would stall the
    // queue.
    if (tHeader.dwErrorID != ZQVMT_REST_OK || !ReadRecord(p2, GetBodyLen2(), *pInfo))
    {
        ContactLogF(L"[error][CContact::OnGetAccountInfoAck]获取账号信息失败，错误码：%u.", tHeader.dwErrorID);
        RequestNextAccountKey();
        return;
    }
    TAccountInfo& a = *pInfo;
    // Texts come from outside: keep each within its field.
    a.achJid[sizeof(a.achJid) - 1] = '\0';
    std::string jid = FieldText(a.achJid);
    std::string domain = FieldText(a.achUserDomainKaid);
    // The test for an empty jid matters before the own account is known: an answer without a jid
    // would otherwise compare equal to the blank own jid.
    const bool bSelf = !jid.empty() && FieldEquals(m_tSelfAccountInfo.achJid, jid);
    // The own account supplies the user domain only while the host has none, so later answers do
    // not replace it. The organisation state is requested with that domain, provided the ready
    // flag is already set.
    if (bSelf && m_pHost->GetUserDomain().empty() && !domain.empty())
    {
        m_bSelfInfoHaveGot = 1;
        m_pHost->SetUserDomain(domain);
        if (m_bReadyToReceiveArchState)
            GetArchState(domain.c_str());
    }
    // Second stage of UpdateAccountInfo. Fields the caller did not mark in the mask are filled
    // from this fresh answer, so the request carries current values for them. With only the NAME
    // bit set, achName stays as the caller gave it, while telephone, extension, seat, brief and
    // e-mail come from the answer.
    if (m_bAccountUpdatePending && FieldEquals(m_tAccountUpdateReq.achKey, jid))
    {
        m_bAccountUpdatePending = 0;
        if (bSelf)
            m_tSelfAccountInfo = a;
        TAccountUpdateReq& r = m_tAccountUpdateReq;
        // The update request calls achTelephone what the account record calls achMobileNum;
        // OnUpdateAccountInfoAck maps it back the same way.
        if (!(r.dwMask & ZQVMT_ACCOUNT_UPDATE_TEL))
            CopyField(r.achTelephone, a.achMobileNum);
        if (!(r.dwMask & ZQVMT_ACCOUNT_UPDATE_EXT))
            CopyField(r.achExtNum, a.achExtNum);
        if (!(r.dwMask & ZQVMT_ACCOUNT_UPDATE_SEAT))
            CopyField(r.achSeat, a.achSeat);
        if (!(r.dwMask & ZQVMT_ACCOUNT_UPDATE_BRIEF))
            CopyField(r.achBrief, a.achBrief);
        if (!(r.dwMask & ZQVMT_ACCOUNT_UPDATE_NAME))
            CopyField(r.achName, a.achName);
        if (!(r.dwMask & ZQVMT_ACCOUNT_UPDATE_EMAIL))
            CopyField(r.achEmail, a.achentMail);
        ZqvMt_UpdateAccountInfoReq(&r, ZQVMT_SESSION);
        return;
    }
    if (bSelf)
    {
        std::string name = FieldText(a.achName);
        // Must run before m_tSelfAccountInfo is overwritten below, or the old and new names would
        // be equal and the terminal name would not follow the change. An empty new name falls back
        // to the stored number.
        if (!FieldEquals(m_tSelfAccountInfo.achName, name))
        {
            ContactLogF(L"[CContact::OnGetAccountInfoAck]自己的名称已改变，更新终端名称：%ls.", Wide(name).c_str());
            m_pHost->SetTerminalName(FieldText(a.achE164), name, true,
                                     name.empty() ? FieldText(m_tSelfAccountInfo.achE164) : name);
        }
        m_tSelfAccountInfo = a;
        if (m_dwUiLanguage == 1 || m_dwUiLanguage == 2)
            m_tSelfAccountInfo.bEnablePivra = a.bEnablePivra = 0;
        if (a.bEnableSatellite)
        {
            m_bSatelliteAccount = 1;
            m_tSelfAccountInfo.bEnablePivra = a.bEnablePivra = 0;
            SetAccountKind(L"satelliteVL");
        }
    }
    // An account found nowhere gets its own record in the answer list. Later answers for the same
    // jid then find it there and update it instead of adding another.
    if (!SpreadAccountAnswer(a))
    {
        m_vecAccountAnswerList.emplace_back();
        tagTImMemberInfo_Api& rec = m_vecAccountAnswerList.back();
        memset(&rec, 0, sizeof(rec));
        PutField(rec.achJid, jid);
        rec.tAccount = a;
        rec.dwContactType = ZQVMT_IM_CONTACT_ACCOUNT;
        rec.wValue = 256;
    }
    RequestNextAccountKey();
    Notify(MTC_UI_GET_ACCOUNT_INFO_ACK_IND, AccW(&a), 0);
    // The cache is keyed by jid, or by number when the jid is empty. An answer with neither is not
    // cached.
    std::string key = jid.empty() ? FieldText(a.achE164) : jid;
    if (!key.empty())
        m_mapUserDetailInfo[Utf8ToUi(key)] = a;
    // A recent contact that is also in the member list takes over the whole member record, not
    // just the account part that SpreadAccountAnswer replaced. The first member with an identical
    // jid field is used.
    for (tagTImMemberInfo_Api& recent : m_vecRecentMemberList)
    {
        for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
        {
            if (memcmp(rec.achJid, recent.achJid, sizeof(rec.achJid)) == 0)
            {
                recent = rec;
                break;
            }
        }
    }
    WriteDetailFile();
}

// An update takes two round trips: the current account is fetched first, and OnGetAccountInfoAck
// then sends the stored request. The return value therefore concerns the fetch, not the update.
// There is one slot, so a second call before the answer replaces the first request.
int CContact::UpdateAccountInfo(const TAccountUpdateReq* ptReq)
{
    if (!PlatformApiReady(L"UpdateAccountInfo") || !ptReq)
        return 0;
    m_tAccountUpdateReq = *ptReq;
    // The key is passed on as a C string, so it must end within its field whatever the caller
    // supplied.
    m_tAccountUpdateReq.achKey[sizeof(m_tAccountUpdateReq.achKey) - 1] = '\0';
    m_bAccountUpdatePending = 1;
    return GetAccountInfo(m_tAccountUpdateReq.achKey);
}

// Completes the update from the stored request, since the masked fields are copied from there into
// the own account and not from the answer. On an error the own account stays unchanged and the UI
// receives the result header.
void CContact::OnUpdateAccountInfoAck(void* p1, void*)
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::OnUpdateAccountInfoAck]平台API没有登录成功，不再处理这条消息.");
        return;
    }
    TZqvRestHeader tHeader;
    if (!ReadRecord(p1, GetBodyLen1(), tHeader))
    {
        ContactLogF(L"[error][CContact::OnUpdateAccountInfoAck]消息体长度不足，丢弃.");
        return;
    }
    TAccountUpdateReq& r = m_tAccountUpdateReq;
    if (tHeader.dwErrorID != ZQVMT_REST_OK)
    {
        ContactLogF(L"[error][CContact::OnUpdateAccountInfoAck]修改账号信息失败，错误码：%u.", tHeader.dwErrorID);
        Notify(MTC_UI_UPDATE_ACCOUNT_INFO_NACK_IND, AccW(p1), 0);
        r.dwMask = 0xFFFFFFFFu;
        return;
    }
    Notify(MTC_UI_UPDATE_ACCOUNT_INFO_ACK_IND, 0, 0);
    TAccountInfo& self = m_tSelfAccountInfo;
    if (r.dwMask & ZQVMT_ACCOUNT_UPDATE_BRIEF)
        CopyField(self.achBrief, r.achBrief);
    if (r.dwMask & ZQVMT_ACCOUNT_UPDATE_TEL)
        CopyField(self.achMobileNum, r.achTelephone);
    if (r.dwMask & ZQVMT_ACCOUNT_UPDATE_EXT)
        CopyField(self.achExtNum, r.achExtNum);
    if (r.dwMask & ZQVMT_ACCOUNT_UPDATE_NAME)
    {
        std::string name = FieldText(r.achName);
        // Compared before achName is copied, because the terminal is renamed only on a real
        // change. Unlike in OnGetAccountInfoAck, the third argument here depends on the login
        // platform type.
        if (!FieldEquals(self.achName, name))
        {
            ContactLogF(L"[CContact::OnUpdateAccountInfoAck]自己的名称已改变，更新终端名称：%ls.", Wide(name).c_str());
            m_pHost->SetTerminalName(FieldText(self.achE164), name, m_pHost->GetLoginPlatformType() == 2,
                                     name.empty() ? FieldText(self.achE164) : name);
        }
        CopyField(self.achName, r.achName);
    }
    if (r.dwMask & ZQVMT_ACCOUNT_UPDATE_SEAT)
        CopyField(self.achSeat, r.achSeat);
    if (r.dwMask & ZQVMT_ACCOUNT_UPDATE_EMAIL)
        CopyField(self.achentMail, r.achEmail);
    Notify(MTC_UI_GET_ACCOUNT_INFO_ACK_IND, AccW(&self), 0);
    // The mask is left with its bits all set after success and failure alike; the next
    // UpdateAccountInfo overwrites the whole request, mask included.
    r.dwMask = 0xFFFFFFFFu;
}

// ---- searches ----

namespace {
// The count, then that many records of the body.
std::vector<uint8_t> CountedCopy(const void* pBody, uint32_t dwCount, size_t nRecord)
{
    // The records follow the count without padding: 3 records of 100 bytes give 4 + 300 = 304
    // bytes, and a count of 0 gives just the 4-byte count. pBody must begin with its own count and
    // really hold dwCount records, which callers establish through ReadCounted first.
    std::vector<uint8_t> block(sizeof(dwCount) + dwCount * nRecord);
    memcpy(block.data(), &dwCount, sizeof(dwCount));
    if (dwCount)
        memcpy(block.data() + sizeof(dwCount), static_cast<const uint8_t*>(pBody) + sizeof(dwCount), dwCount * nRecord);
    return block;
}
}  // namespace

int CContact::SendListByStrQueryCmd(const void* ptQuery)
{
    if (!PlatformApiReady(L"SendListByStrQueryCmd") || !ptQuery)
        return 0;
    return static_cast<int>(ZqvMt_GetUserListByStrReq(static_cast<const TZqvListByStrQuery*>(ptQuery), ZQVMT_SESSION));
}

void CContact::OnGetListByStrQueryRsp(void* p1, void* p2)
{
    TZqvRestHeader tHeader;
    TZqvListByStrPage tPage;
    // The part of the page from dwCount onwards has the count-then-records layout, so it can be
    // checked and copied as a counted list of its own.
    const size_t nPageAt = offsetof(TZqvListByStrPage, dwCount);
    const uint32_t dwLen2 = GetBodyLen2();
    uint32_t dwCount = 0;
    // The order of these tests matters. p2 and the minimum length are checked before the pointer
    // is advanced and nPageAt is subtracted, so neither a null body nor an unsigned wrap gets
    // through to ReadCounted.
    if (!ReadRecord(p1, GetBodyLen1(), tHeader) || tHeader.dwErrorID != ZQVMT_REST_OK || !p2 ||
        dwLen2 < sizeof(tPage) ||
        !ReadCounted(L"OnGetListByStrQueryRsp", static_cast<const uint8_t*>(p2) + nPageAt,
                     static_cast<uint32_t>(dwLen2 - nPageAt), sizeof(TAccountInfo), 0xFFFFFFFFu, dwCount))
    {
        ContactLogF(L"[error][CContact::OnGetListByStrQueryRsp]没有查询到相应的联系人");
        Notify(MTC_UI_LIST_BY_STR_QUERY_NACK, 0, 0);
        return;
    }
    ContactLogF(L"[CContact::OnGetListByStrQueryRsp]模糊搜索联系人成功应答");
    // The total ahead of the page, then as many records as fit the body.
    memcpy(&tPage, p2, sizeof(tPage));
    std::vector<uint8_t> page = CountedCopy(static_cast<const uint8_t*>(p2) + nPageAt, dwCount, sizeof(TAccountInfo));
    std::vector<uint8_t> block(nPageAt + page.size());
    // Copies just the fields ahead of dwCount. The count itself comes from CountedCopy, so it
    // agrees with the number of records in the block.
    memcpy(block.data(), &tPage, nPageAt);
    memcpy(block.data() + nPageAt, page.data(), page.size());
    Notify(MTC_UI_LIST_BY_STR_QUERY_ACK, AccW(block.data()), 0);
}

// Keeps a copy of the query because OnGetConditionQueryRsp may have to send it again. ptQuery is
// untyped and must point to a full query record. A cookie of 0 means that the outcome is not
// reported to the UI.
int CContact::SendAccountInfoQueryCmd(const void* ptQuery, uint32_t dwValue)
{
    if (!PlatformApiReady(L"SendAccountInfoQueryCmd") || !ptQuery)
        return 0;
    ContactLogF(L"[CContact::SendAccountInfoQueryCmd]发送精确搜索联系人消息ev_GetAccountInfoCmd");
    memcpy(&m_tConditionQuery, ptQuery, sizeof(m_tConditionQuery));
    m_dwConditionQueryCookie = dwValue;
    return static_cast<int>(ZqvMt_ConditionQueryReq(&m_tConditionQuery, ZQVMT_SESSION));
}

// Reports a condition search once, and repeats it once when nothing was found. Starting from
// dwRetry 0, the first empty answer sets it to 1 and resends; a second empty answer goes to the UI
// as a failure. A query that arrives with dwRetry 1 is not repeated.
void CContact::OnGetConditionQueryRsp(void* p1, void* p2)
{
    if (!m_bPlatformApiLoginSuc)
    {
        ContactLogF(L"[error][CContact::OnGetConditionQueryRsp]平台API没有登录成功，不再处理这条消息.");
        return;
    }
    TZqvRestHeader tHeader;
    if (!ReadRecord(p1, GetBodyLen1(), tHeader))
    {
        ContactLogF(L"[error][CContact::OnGetConditionQueryRsp]消息体长度不足，丢弃.");
        return;
    }
    uint32_t dwCount = 0;
    // An error code, an unreadable list and a count of zero are treated alike as not found, and
    // all lead to the retry. The body is not looked at when the header reports an error.
    bool bFound = tHeader.dwErrorID == ZQVMT_REST_OK &&
                  ReadCounted(L"OnGetConditionQueryRsp", p2, GetBodyLen2(), sizeof(TAccountInfo),
                              0xFFFFFFFFu, dwCount) &&
                  dwCount != 0;
    if (bFound)
    {
        if (m_dwConditionQueryCookie == 0)
            return;
        ContactLogF(L"[CContact::OnGetAccountInfoAck]精确查询联系人成功应答");
        std::vector<uint8_t> block = CountedCopy(p2, dwCount, sizeof(TAccountInfo));
        Notify(MTC_UI_ACCOUNT_INFO_QUERY_ACK, AccW(block.data()), reinterpret_cast<LPARAM>(&m_dwConditionQueryCookie));
        // Cleared after Notify, since the receiver is given the address of the cookie and not its
        // value. From then on a further answer is dropped until a new query sets a cookie.
        m_dwConditionQueryCookie = 0;
        return;
    }
    if (m_tConditionQuery.dwRetry != 1)
    {
        m_tConditionQuery.dwRetry = 1;
        ZqvMt_ConditionQueryReq(&m_tConditionQuery, ZQVMT_SESSION);
        return;
    }
    if (m_dwConditionQueryCookie == 0)
        return;
    ContactLogF(L"[error][Contact::OnGetConditionQueryRsp] 没有查询到相应的联系人");
    Notify(MTC_UI_ACCOUNT_INFO_QUERY_NACK, AccW(p1), reinterpret_cast<LPARAM>(&m_dwConditionQueryCookie));
    m_dwConditionQueryCookie = 0;
}

// ---- employees ----

int CContact::GetEmployeeInfo(const char* pszKey, tagTMTWbParse_Zorvik_User_Api* ptUser)
{
    // An empty key returns before ptUser is touched, whereas a key that is not found leaves it
    // zeroed. On success the caller owns a copy and holds no pointer into the store.
    std::string key = Text(pszKey);
    if (key.empty() || !ptUser)
        return 0;
    memset(ptUser, 0, sizeof(*ptUser));
    IMDataProc* pStore = IMDataProc::Instance();
    const tagTMTWbParse_Zorvik_User_Api* pFound = pStore->QueryEmploreeInfo(key.c_str());
    // Not a jid: the first employee, in the order of the department walk,
    // with that number or e-mail address.
    if (!pFound)
        pFound = OrgStoreFindByNumberOrMail(key.c_str());
    if (!pFound)
        return 0;
    *ptUser = *pFound;
    return 1;
}

// Builds an account contact from an employee record. The output is zeroed even when ptUser is
// null, so the caller gets a blank contact rather than old contents.
void CContact::MakeContactFromUser(const tagTMTWbParse_Zorvik_User_Api* ptUser, tagTImMemberInfo_Api* ptContact,
                                   int bFlag)
{
    if (!ptContact)
        return;
    memset(ptContact, 0, sizeof(*ptContact));
    if (!ptUser)
        return;
    const tagTMTWbParse_Zorvik_User_Api& u = *ptUser;
    CopyField(ptContact->achJid, u.achJid);
    CopyField(ptContact->achRemarkName, u.achName);
    TAccountInfo& a = ptContact->tAccount;
    CopyField(a.achKaid, u.achKaid);
    CopyField(a.achJid, u.achJid);
    CopyField(a.achentMail, u.achentMail);
    CopyField(a.achE164, u.achE164);
    CopyField(a.achMobileNum, u.achMobileNum);
    CopyField(a.achName, u.achName);
    CopyField(a.achBrief, u.achBrief);
    CopyField(a.achExtNum, u.achExtNum);
    CopyField(a.achSeat, u.achSeat);
    CopyField(a.achPortraitUrl, u.achPortraitUrl);
    // The employee record is not the source of the domain: it is taken from the own account, so
    // these two fields stay blank until that is known.
    CopyField(a.achUserDomainKaid, m_tSelfAccountInfo.achUserDomainKaid);
    CopyField(a.achUserDomainName, m_tSelfAccountInfo.achUserDomainName);
    a.atDept[0].dwDeptId = u.dwDepartmentId;
    // The department id is filled in regardless; bFlag adds the name, at the cost of a store
    // lookup. An id that the store does not know leaves the name empty.
    if (bFlag)
    {
        if (_DEPARTMENT* pDepartment = IMDataProc::Instance()->GetDepartmentById(u.dwDepartmentId))
            PutField(a.atDept[0].achDeptName, FieldText(pDepartment->tDepartment.achName));
    }
    ptContact->dwContactType = ZQVMT_IM_CONTACT_ACCOUNT;
    ptContact->wValue = 256;
}

// Prefers name, then e-mail address, then number, and falls back to the account part of the jid
// when these are blank.
CUIString CContact::GetUserShowName(const tagTMTWbParse_Zorvik_User_Api* ptUser)
{
    if (!ptUser)
        return CUIString();
    CUIString s = FirstNonEmpty(FieldText(ptUser->achName), FieldText(ptUser->achentMail), FieldText(ptUser->achE164));
    return s.IsEmpty() ? GetAccountFromJid(Utf8ToUi(FieldText(ptUser->achJid))) : s;
}

// Same order of preference as GetUserShowName, but for a platform account; the two should change
// together so that a person is shown alike from either source.
CUIString CContact::GetApiUserShowName(const TAccountInfo* ptAccount)
{
    if (!ptAccount)
        return CUIString();
    CUIString s =
        FirstNonEmpty(FieldText(ptAccount->achName), FieldText(ptAccount->achentMail), FieldText(ptAccount->achE164));
    return s.IsEmpty() ? GetAccountFromJid(Utf8ToUi(FieldText(ptAccount->achJid))) : s;
}

// Without the jid fallback of GetUserShowName, so the result is empty when name, e-mail address
// and number are blank.
CUIString CContact::GetUserShowId(const tagTMTWbParse_Zorvik_User_Api* ptUser)
{
    if (!ptUser)
        return CUIString();
    return FirstNonEmpty(FieldText(ptUser->achName), FieldText(ptUser->achentMail), FieldText(ptUser->achE164));
}

// An unknown key comes back unchanged, so the caller still has something to show. An employee who
// is found but has no name, e-mail address or number yields an empty string, not the key.
CUIString CContact::GetEmployeeShowName(const CUIString& strKey)
{
    std::unique_ptr<tagTMTWbParse_Zorvik_User_Api> pUser(new tagTMTWbParse_Zorvik_User_Api());
    if (!GetEmployeeInfo(UiToUtf8(strKey).c_str(), pUser.get()))
        return strKey;
    return FirstNonEmpty(FieldText(pUser->achName), FieldText(pUser->achentMail), FieldText(pUser->achE164));
}
