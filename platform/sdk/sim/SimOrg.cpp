/*
 * Answers organisation and address-book calls from a company held in memory. SetWorld loads
 * departments and people from JSON, Generate appends a synthetic company, and both fill indexes by
 * department and by key. OnCall takes the error due for the call, gathers the records asked for
 * and raises an acknowledgement event, with a finish event after a chunked list. OnCall and the
 * methods beside it take m_lock, while TakeError, Find and IndexPerson rely on the caller holding
 * it. The indexes store positions in m_people, so people may be appended or edited, but not
 * removed or reordered without a rebuild.
 */
#include "SimOrg.h"

#include "SimLogin.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include "SimText.h"
#include "ZqvSimOrg.h"

namespace
{
const u32 kOrgOk = ZQVMT_REST_OK;
const u32 kOrgNotFound = 1001;

TZqvRestHeader OrgHeader(u32 dwErrorId)
{
    TZqvRestHeader h;
    memset(&h, 0, sizeof(h));
    h.dwErrorID = dwErrorId;
    return h;
}

// The header travels as the event's first part and the optional data as its second. SimRaise is
// called while OnCall still holds m_lock.
void OrgRaiseHeader(u32 dwEvent, u32 dwErrorId, const void* p2 = nullptr, u32 n2 = 0)
{
    TZqvRestHeader h = OrgHeader(dwErrorId);
    SimRaise(dwEvent, &h, sizeof(h), p2, n2);
}

// A list answer: counted chunks under the body cap, then its finish; a failure alone.
template <class T>
void OrgRaiseChunks(u32 dwAckEvent, u32 dwFinEvent, const std::vector<T>& items, size_t nPerEvent, u32 dwError)
{
    if (dwError != kOrgOk)
    {
        OrgRaiseHeader(dwAckEvent, dwError);
        return;
    }
    SimRaiseChunks(dwAckEvent, OrgHeader(kOrgOk), items, nPerEvent, true);
    OrgRaiseHeader(dwFinEvent, kOrgOk);
}
}

CSimOrg& CSimOrg::Instance()
{
    static CSimOrg s_org;
    return s_org;
}

// Replaces the whole company, and also drops planned failures and an ended link. Without an
// "organisation" object it stops after the clearing, which is how Reset empties everything.
void CSimOrg::SetWorld(const Json::Value& root)
{
    CSimLock::Scope scope(m_lock);
    m_departments.clear();
    m_people.clear();
    m_peopleByDepartment.clear();
    m_firstByKey.clear();
    m_pJids.reset();
    m_failures.clear();
    m_qwVersion = 0;
    m_bLinkEnded = false;
    const Json::Value& org = root.isObject() ? root["organisation"] : Json::Value();
    if (!org.isObject())
        return;
    m_qwVersion = org.get("version", 0).asUInt64();
    const Json::Value& deps = org["departments"];
    for (Json::ArrayIndex i = 0; deps.isArray() && i < deps.size(); ++i)
    {
        const Json::Value& d = deps[i];
        if (!d.isObject())
            continue;
        tagTMTWbParse_Zorvik_Department_Api t;
        memset(&t, 0, sizeof(t));
        t.dwDepartmentId = d.get("id", 0).asUInt();
        t.dwParentId = d.get("parent", 0).asUInt();
        t.dwOrder = d.get("order", 0).asUInt();
        SimPut(t.achName, sizeof(t.achName), d.get("name", "").asString());
        m_departments.push_back(t);
    }
    const Json::Value& people = org["people"];
    for (Json::ArrayIndex i = 0; people.isArray() && i < people.size(); ++i)
    {
        const Json::Value& p = people[i];
        if (!p.isObject())
            continue;
        TPerson t;
        t.jid = p.get("jid", "").asString();
        t.account = p.get("account", "").asString();
        t.kaid = p.get("kaid", "").asString();
        t.name = p.get("name", "").asString();
        t.e164 = p.get("e164", "").asString();
        t.email = p.get("email", "").asString();
        t.mobile = p.get("mobile", "").asString();
        t.portrait = p.get("portrait", "").asString();
        t.brief = p.get("brief", "").asString();
        t.domain = p.get("domain", "").asString();
        t.domainName = p.get("domainName", "").asString();
        t.deviceType = p.get("deviceType", "").asString();
        t.seat = p.get("seat", "").asString();
        t.ext = p.get("ext", "").asString();
        t.dwDepartment = p.get("department", 0).asUInt();
        // The size before push_back is the position this person is about to get.
        m_peopleByDepartment[t.dwDepartment].push_back(m_people.size());
        m_people.push_back(std::move(t));
        IndexPerson(m_people.size() - 1);
    }
    Generate(org["generated"]);
    auto pJids = std::make_shared<std::vector<std::string>>();
    std::unordered_set<std::string> seen;
    pJids->reserve(m_people.size());
    seen.reserve(m_people.size());
    // Keeps the first appearance of each jid, because one person may be listed several times. The
    // list is built once here; OnCall can change names and e-mail addresses but not jids, so it
    // stays correct until the next world.
    for (const TPerson& p : m_people)
        if (!p.jid.empty() && seen.insert(p.jid).second)
            pJids->push_back(p.jid);
    m_pJids = std::move(pJids);
}

// A large company described by its size, so that a world of 100,000 people
// costs no 26-MiB file to read and parse at the first call.
void CSimOrg::Generate(const Json::Value& g)
{
    if (!g.isObject())
        return;
    // At least one department is needed, since people are spread with a remainder by this count
    // and zero would divide by zero.
    const u32 dwDepartments = std::max(1u, g.get("departments", 1).asUInt());
    const u32 dwPeople = g.get("people", 0).asUInt();
    const u32 dwFirstDepartment = g.get("firstDepartment", 1000).asUInt();
    const u32 dwRootParent = g.get("parent", 0).asUInt();
    const std::string domain = g.get("domain", "").asString();
    const uint64_t qwFirstNumber = g.get("firstNumber", 5000000).asUInt64();
    static const char* const s_apszFamily[] = {"\xe7\x8e\x8b", "\xe6\x9d\x8e", "\xe5\xbc\xa0",
                                               "\xe5\x88\x98", "\xe9\x99\x88", "\xe6\x9d\xa8",
                                               "\xe9\xbb\x84", "\xe8\xb5\xb5", "\xe5\x91\xa8",
                                               "\xe5\x90\xb4", "\xe5\xbe\x90", "\xe5\xad\x99"};
    static const char* const s_apszGiven[] = {"\xe4\xbc\x9f", "\xe8\x8a\xb3", "\xe5\xa8\x9c",
                                              "\xe6\x95\x8f", "\xe9\x9d\x99", "\xe4\xb8\xbd",
                                              "\xe5\xbc\xba", "\xe7\xa3\x8a", "\xe5\x86\x9b",
                                              "\xe6\xb4\x8b", "\xe5\x8b\x87", "\xe8\x89\xb3",
                                              "\xe6\x9d\xb0", "\xe6\xb6\x9b", "\xe6\x98\x8e",
                                              "\xe8\xb6\x85"};
    const size_t nFamily = sizeof(s_apszFamily) / sizeof(s_apszFamily[0]);
    const size_t nGiven = sizeof(s_apszGiven) / sizeof(s_apszGiven[0]);
    unsigned seed = g.get("seed", 7).asUInt();
    const size_t nFirst = m_departments.size();
    m_departments.reserve(nFirst + dwDepartments);
    for (u32 d = 0; d < dwDepartments; ++d)
    {
        // A linear congruential step in unsigned arithmetic, which wraps at 32 bits by definition,
        // so the same seed gives the same company on each run. The picks shift the value right
        // first, because the lowest bits of such a generator repeat after very few steps.
        seed = seed * 1103515245u + 12345u;
        tagTMTWbParse_Zorvik_Department_Api t;
        memset(&t, 0, sizeof(t));
        t.dwDepartmentId = dwFirstDepartment + d;
        // The parent is picked among the departments made earlier, so no cycle can arise:
        // department 3 gets one of 0, 1 or 2 as its parent. The first takes the configured parent,
        // which also avoids a remainder by zero.
        t.dwParentId = d == 0 ? dwRootParent : dwFirstDepartment + (seed >> 8) % d;
        t.dwOrder = d;
        SimPut(t.achName, sizeof(t.achName), "Department " + std::to_string(d + 1));
        m_departments.push_back(t);
    }
    m_people.reserve(m_people.size() + dwPeople);
    for (u32 n = 0; n < dwPeople; ++n)
    {
        seed = seed * 1103515245u + 12345u;
        TPerson t;
        t.account = "user" + std::to_string(n);
        t.jid = domain.empty() ? t.account : t.account + "@" + domain;
        t.name = std::string(s_apszFamily[(seed >> 8) % nFamily]) + s_apszGiven[(seed >> 12) % nGiven] +
                 s_apszGiven[(seed >> 16) % nGiven];
        t.e164 = std::to_string(qwFirstNumber + n);
        // People are dealt out in turn: with three departments from 1000, persons 0 to 4 go to
        // 1000, 1001, 1002, 1000 and 1001.
        t.dwDepartment = dwFirstDepartment + n % dwDepartments;
        m_peopleByDepartment[t.dwDepartment].push_back(m_people.size());
        m_people.push_back(std::move(t));
        IndexPerson(m_people.size() - 1);
    }
}

void CSimOrg::Reset()
{
    SetWorld(Json::Value());
}

// Gives the error due for one call. An ended link answers 0 each time and leaves planned failures
// unspent. Otherwise a failure planned by FailNext is removed as it is returned, so the next call
// of that name gets kOrgOk again.
u32 CSimOrg::TakeError(const std::string& func)
{
    if (m_bLinkEnded)
        return 0;
    auto it = m_failures.find(func);
    if (it == m_failures.end())
        return kOrgOk;
    u32 err = it->second;
    m_failures.erase(it);
    return err;
}

void CSimOrg::FillUser(const TPerson& p, tagTMTWbParse_Zorvik_User_Api& u) const
{
    memset(&u, 0, sizeof(u));
    SimPut(u.achKaid, sizeof(u.achKaid), p.kaid);
    SimPut(u.achJid, sizeof(u.achJid), p.jid);
    SimPut(u.achAccount, sizeof(u.achAccount), p.account);
    SimPut(u.achentMail, sizeof(u.achentMail), p.email);
    SimPut(u.achE164, sizeof(u.achE164), p.e164);
    SimPut(u.achMobileNum, sizeof(u.achMobileNum), p.mobile);
    SimPut(u.achName, sizeof(u.achName), p.name);
    SimPut(u.achExtNum, sizeof(u.achExtNum), p.ext);
    SimPut(u.achSeat, sizeof(u.achSeat), p.seat);
    SimPut(u.achBrief, sizeof(u.achBrief), p.brief);
    SimPut(u.achPortraitUrl, sizeof(u.achPortraitUrl), p.portrait);
    u.dwDepartmentId = p.dwDepartment;
}

// Clears the record first, so a text the world does not give is an empty string. A department id
// that matches no department keeps its number, with an empty name.
void CSimOrg::FillAccount(const TPerson& p, TAccountInfo& a) const
{
    memset(&a, 0, sizeof(a));
    SimPut(a.achKaid, sizeof(a.achKaid), p.kaid);
    SimPut(a.achJid, sizeof(a.achJid), p.jid);
    SimPut(a.achAccount, sizeof(a.achAccount), p.account);
    SimPut(a.achentMail, sizeof(a.achentMail), p.email);
    SimPut(a.achE164, sizeof(a.achE164), p.e164);
    SimPut(a.achMobileNum, sizeof(a.achMobileNum), p.mobile);
    SimPut(a.achUserDomainKaid, sizeof(a.achUserDomainKaid), p.domain);
    SimPut(a.achUserDomainName, sizeof(a.achUserDomainName), p.domainName);
    SimPut(a.achDeviceType, sizeof(a.achDeviceType), p.deviceType);
    SimPut(a.achName, sizeof(a.achName), p.name);
    SimPut(a.achBrief, sizeof(a.achBrief), p.brief);
    SimPut(a.achExtNum, sizeof(a.achExtNum), p.ext);
    SimPut(a.achSeat, sizeof(a.achSeat), p.seat);
    SimPut(a.achPortraitUrl, sizeof(a.achPortraitUrl), p.portrait);
    // The record carries the rights the world's login gives the account, as the platform's does.
    a.bEnableDCS = !p.account.empty() && CSimLogin::Instance().CheckDcsRight(p.account) ? 1 : 0;
    a.dwDeptCount = 1;
    a.atDept[0].dwDeptId = p.dwDepartment;
    for (const tagTMTWbParse_Zorvik_Department_Api& d : m_departments)
        if (d.dwDepartmentId == p.dwDepartment)
            memcpy(a.atDept[0].achDeptName, d.achName, std::min(sizeof(a.atDept[0].achDeptName) - 1, strnlen(d.achName, sizeof(d.achName))));
}

// Finds the first person whose jid, E.164 number, e-mail address or account equals the key. Index
// entries are not removed when a person's e-mail address changes, so a hit is checked against the
// person before it is trusted. The pointer leads into m_people and becomes invalid when that
// vector grows or is cleared.
CSimOrg::TPerson* CSimOrg::Find(const std::string& key)
{
    if (key.empty())
        return nullptr;
    auto matches = [&key](const TPerson& p) {
        return p.jid == key || p.e164 == key || p.email == key || p.account == key;
    };
    auto it = m_firstByKey.find(key);
    // A key missing from the index belongs to nobody, because IndexPerson runs for each person
    // added and after each update. No scan is needed in that case.
    if (it == m_firstByKey.end())
        return nullptr;
    if (it->second < m_people.size() && matches(m_people[it->second]))
        return &m_people[it->second];
    // The key was changed away from that person since: the first one that has it now, if any.
    for (size_t i = 0; i < m_people.size(); ++i)
        if (matches(m_people[i]))
        {
            // Repairs the entry, so the next lookup of this key is direct again.
            it->second = i;
            return &m_people[i];
        }
    return nullptr;
}

// Registers the four keys of one person and keeps the lowest position for a shared key: if persons
// 8 and 5 have the same e-mail address, the entry is 5 whichever came first. Empty keys are
// skipped, as they would tie unrelated people together. It must run again after any of these
// fields changes, or Find will miss the new value.
void CSimOrg::IndexPerson(size_t nAt)
{
    const TPerson& p = m_people[nAt];
    for (const std::string* pKey : {&p.jid, &p.e164, &p.email, &p.account})
    {
        if (pKey->empty())
            continue;
        auto ins = m_firstByKey.emplace(*pKey, nAt);
        if (!ins.second && nAt < ins.first->second)
            ins.first->second = nAt;
    }
}

void CSimOrg::RaiseUsers(u32 dwAckEvent, u32 dwFinEvent, const std::vector<tagTMTWbParse_Zorvik_User_Api>& users,
                         u32 dwError)
{
    OrgRaiseChunks(dwAckEvent, dwFinEvent, users, ZQVMT_ORG_USERS_PER_EVENT, dwError);
}

// Answers one call by raising events. An error due travels in the event header while the return
// value stays ZQVMT_OK; a missing or short account record instead returns 1 and raises nothing.
// The error is taken before the record is checked, so a refused record uses up a planned failure
// too. An unknown name raises nothing and returns ZQVMT_OK.
u32 CSimOrg::OnCall(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen)
{
    CSimLock::Scope scope(m_lock);
    u32 err = TakeError(func);
    if (func == "ZqvMt_GetDepartmentVersionReq")
    {
        uint64_t v = m_qwVersion;
        OrgRaiseHeader(EV_ZQVMT_DEPARTMENT_VERSION_ACK, err, &v, sizeof(v));
    }
    else if (func == "ZqvMt_GetCompanyEmployeeCountReq")
    {
        u32 n = static_cast<u32>(m_people.size());
        OrgRaiseHeader(EV_ZQVMT_COMPANY_EMPLOYEE_COUNT_ACK, err, &n, sizeof(n));
    }
    else if (func == "ZqvMt_GetDepartmentCompanyReq")
    {
        OrgRaiseChunks(EV_ZQVMT_DEPARTMENT_COMPANY_ACK, EV_ZQVMT_DEPARTMENT_COMPANY_FIN, m_departments,
                       ZQVMT_ORG_DEPARTMENTS_PER_EVENT, err);
    }
    else if (func == "ZqvMt_GetDepartmentUserReq")
    {
        std::vector<tagTMTWbParse_Zorvik_User_Api> users;
        auto it = m_peopleByDepartment.find(dwArg);
        // An unknown department gives an empty list and no error.
        if (it != m_peopleByDepartment.end())
        {
            users.resize(it->second.size());
            for (size_t i = 0; i < it->second.size(); ++i)
                FillUser(m_people[it->second[i]], users[i]);
        }
        RaiseUsers(EV_ZQVMT_DEPARTMENT_USER_ACK, EV_ZQVMT_DEPARTMENT_USER_FIN, users, err);
    }
    else if (func == "ZqvMt_GetAccountInfoReq" || func == "ZqvMt_UpdateAccountInfoReq")
    {
        if (!pRecord || dwLen < sizeof(TAccountUpdateReq))
            return 1;
        TAccountUpdateReq req;
        memcpy(&req, pRecord, sizeof(req));
        TPerson* p = Find(SimText(req.achKey, sizeof(req.achKey)));
        // An unknown key becomes kOrgNotFound just when no other error is due, so a planned
        // failure keeps its own code. From here on kOrgOk means that p is not null, which the code
        // below relies on.
        if (err == kOrgOk && !p)
            err = kOrgNotFound;
        if (func == "ZqvMt_GetAccountInfoReq")
        {
            TAccountInfo a;
            memset(&a, 0, sizeof(a));
            if (err == kOrgOk)
                FillAccount(*p, a);
            OrgRaiseHeader(EV_ZQVMT_ACCOUNT_INFO_ACK, err, &a, sizeof(a));
            return ZQVMT_OK;
        }
        if (err == kOrgOk)
        {
            // Every field is sent; the platform keeps them all.
            for (TPerson& q : m_people)
            {
                // One person can be listed several times, for instance in two departments, so the
                // update reaches each entry with this jid and not just the one Find returned.
                // Empty fields in the request overwrite the old values as well.
                if (q.jid != p->jid)
                    continue;
                q.mobile = SimText(req.achTelephone, sizeof(req.achTelephone));
                q.ext = SimText(req.achExtNum, sizeof(req.achExtNum));
                q.seat = SimText(req.achSeat, sizeof(req.achSeat));
                q.brief = SimText(req.achBrief, sizeof(req.achBrief));
                q.name = SimText(req.achName, sizeof(req.achName));
                q.email = SimText(req.achEmail, sizeof(req.achEmail));
                // The e-mail address is a search key, so the entry is indexed again. The old
                // address stays in the index until Find notices that it no longer fits.
                IndexPerson(static_cast<size_t>(&q - m_people.data()));
            }
        }
        // A refusal is described in GBK, as the platform sends it.
        TZqvRestHeader h = OrgHeader(err);
        if (err != kOrgOk)
            SimPutGbk(h.achErrorInfo, sizeof(h.achErrorInfo), err == kOrgNotFound ? "账号不存在" : "参数长度不对");
        SimRaise(EV_ZQVMT_UPDATE_ACCOUNT_INFO_ACK, &h, sizeof(h));
    }
    else if (func == "ZqvMt_QueryUserInfoReq")
    {
        // The known ones of the jids asked, in the order asked.
        std::vector<TAccountInfo> found;
        if (pRecord && dwLen >= sizeof(TZqvUserInfoQuery))
        {
            const TZqvUserInfoQuery* q = static_cast<const TZqvUserInfoQuery*>(pRecord);
            // The count comes from the caller, so it is held to the number of slots in the record
            // before the loop reads them.
            u32 n = q->dwCount < ZQVMT_USER_INFO_QUERY_MAX ? q->dwCount : ZQVMT_USER_INFO_QUERY_MAX;
            for (u32 i = 0; i < n; ++i)
            {
                if (TPerson* p = Find(SimText(q->aachJid[i], sizeof(q->aachJid[i]))))
                {
                    found.emplace_back();
                    FillAccount(*p, found.back());
                }
            }
        }
        std::vector<u8> body = SimCountedBody(found, 0, err == kOrgOk ? found.size() : 0);
        OrgRaiseHeader(EV_ZQVMT_QUERY_USER_INFO_ACK, err, body.data(), static_cast<u32>(body.size()));
    }
    else if (func == "ZqvMt_GetUserListByStrReq" || func == "ZqvMt_ConditionQueryReq")
    {
        bool bText = func == "ZqvMt_GetUserListByStrReq";
        std::string key;
        // Zero or too large a count in the request means the full page size; a smaller one
        // shortens the page.
        size_t nStart = 0, nPage = ZQVMT_LIST_BY_STR_PAGE_MAX;
        if (bText && pRecord && dwLen >= sizeof(TZqvListByStrQuery))
        {
            const TZqvListByStrQuery* q = static_cast<const TZqvListByStrQuery*>(pRecord);
            key = SimText(q->achText, 129);
            nStart = q->dwStart;
            if (q->dwMaxCount != 0 && q->dwMaxCount < nPage)
                nPage = q->dwMaxCount;
        }
        else if (!bText && pRecord && dwLen >= sizeof(TZqvConditionQuery))
        {
            // The account or e-mail address first, the E.164 number at 51.
            const char* c = reinterpret_cast<const char*>(static_cast<const TZqvConditionQuery*>(pRecord)->abyCondition);
            // The second field is read just when the first is empty, so a request that fills both
            // is searched by the account or e-mail address.
            key = SimText(c, 51);
            if (key.empty())
                key = SimText(c + 51, 33);
        }
        std::vector<TAccountInfo> found;
        size_t nMatches = 0;
        for (const TPerson& p : m_people)
        {
            // A text search takes parts of names and numbers, a condition the whole key.
            bool bMatch = bText ? (!key.empty() && (p.name.find(key) != std::string::npos ||
                                                    p.jid.find(key) != std::string::npos ||
                                                    p.e164.find(key) != std::string::npos))
                                : (!key.empty() && (p.jid == key || p.e164 == key || p.email == key || p.account == key));
            if (!bMatch)
                continue;
            // Counts each match but copies just the page asked for. With ten matches, a start of 2
            // and a page of 3, it takes the matches numbered 2, 3 and 4 from zero, and nMatches
            // still reaches ten for the total. Stopping at a full page would make that total
            // wrong.
            if (nMatches++ >= nStart && found.size() < nPage)
            {
                found.emplace_back();
                FillAccount(p, found.back());
            }
        }
        u32 evt = bText ? EV_ZQVMT_LIST_BY_STR_RSP : EV_ZQVMT_CONDITION_QUERY_RSP;
        // Nothing at all is a refusal; a page past the last match is an empty answer.
        if (bText && err == kOrgOk && nMatches == 0)
            err = kOrgNotFound;
        std::vector<u8> body = SimCountedBody(found, 0, err == kOrgOk ? found.size() : 0);
        if (bText)
        {
            // The text search's answer tells the matches in all before its page.
            TZqvListByStrPage head = {};
            head.dwTotal = err == kOrgOk ? static_cast<u32>(nMatches) : 0;
            head.dwCount = err == kOrgOk ? static_cast<u32>(found.size()) : 0;
            // The counted body starts with a 4-byte count. The page header carries a count of its
            // own, so it takes the place of those four bytes and the records follow it directly.
            // An error leaves both header figures at zero.
            std::vector<u8> paged(sizeof(head) + body.size() - 4);
            memcpy(paged.data(), &head, sizeof(head));
            if (body.size() > 4)
                memcpy(paged.data() + sizeof(head), body.data() + 4, body.size() - 4);
            body.swap(paged);
        }
        OrgRaiseHeader(evt, err, body.data(), static_cast<u32>(body.size()));
    }
    return ZQVMT_OK;
}

void CSimOrg::SetVersion(uint64_t qwVersion)
{
    CSimLock::Scope scope(m_lock);
    m_qwVersion = qwVersion;
}

// Plans an error for the next call of this name. A second plan before that call replaces the
// first; they do not queue up.
void CSimOrg::FailNext(const std::string& func, u32 dwErrorId)
{
    CSimLock::Scope scope(m_lock);
    m_failures[func] = dwErrorId;
}

void CSimOrg::EndApiLink(u32 dwEvent)
{
    {
        CSimLock::Scope scope(m_lock);
        // The flag is set before the event goes out, so a call made in response to the event
        // already finds the link ended. It stays set until SetWorld or Reset. The lock is released
        // before the event is raised.
        m_bLinkEnded = true;
    }
    SimRaise(dwEvent, nullptr, 0);
}

u32 CSimOrg::CountDepartments()
{
    CSimLock::Scope scope(m_lock);
    return static_cast<u32>(m_departments.size());
}

u32 CSimOrg::CountPeople()
{
    CSimLock::Scope scope(m_lock);
    return static_cast<u32>(m_people.size());
}

// Reads the first entry with this jid. An unknown jid or a field name not listed here returns
// false and leaves value unchanged.
bool CSimOrg::GetField(const std::string& jid, const std::string& field, std::string& value)
{
    CSimLock::Scope scope(m_lock);
    for (const TPerson& p : m_people)
    {
        if (p.jid != jid)
            continue;
        if (field == "name") value = p.name;
        else if (field == "brief") value = p.brief;
        else if (field == "e164") value = p.e164;
        else if (field == "email") value = p.email;
        else if (field == "seat") value = p.seat;
        else if (field == "ext") value = p.ext;
        else if (field == "mobile") value = p.mobile;
        else return false;
        return true;
    }
    return false;
}

// Hands out a shared, read-only list instead of a copy. SetWorld puts a new list in its place and
// does not edit the old one, so a caller can go on reading its list without the lock, though it
// may describe the earlier world. Without an organisation the list is empty, not null.
std::shared_ptr<const std::vector<std::string>> CSimOrg::Jids()
{
    CSimLock::Scope scope(m_lock);
    if (!m_pJids)
        m_pJids = std::make_shared<const std::vector<std::string>>();
    return m_pJids;
}

// A null name returns 1, the same value as a refused record, and raises no event.
ZQVSIM_API uint32_t ZqvSimOrg_OnCall(const char* pszFunc, uint32_t dwArg, const void* pRecord, uint32_t dwRecordLen)
{
    return pszFunc ? CSimOrg::Instance().OnCall(pszFunc, dwArg, pRecord, dwRecordLen) : 1;
}

ZQVSIM_API void ZqvSimOrg_SetVersion(uint64_t qwVersion)
{
    CSimOrg::Instance().SetVersion(qwVersion);
}

ZQVSIM_API void ZqvSimOrg_FailNext(const char* pszFunc, uint32_t dwErrorId)
{
    if (pszFunc)
        CSimOrg::Instance().FailNext(pszFunc, dwErrorId);
}

ZQVSIM_API void ZqvSimOrg_EndApiLink(uint32_t dwEvent)
{
    CSimOrg::Instance().EndApiLink(dwEvent);
}

ZQVSIM_API uint32_t ZqvSimOrg_CountDepartments()
{
    return CSimOrg::Instance().CountDepartments();
}

ZQVSIM_API uint32_t ZqvSimOrg_CountPeople()
{
    return CSimOrg::Instance().CountPeople();
}

// Returns 0 and leaves pszOut untouched when a pointer is null, the size is zero, or no person or
// field matches.
ZQVSIM_API int ZqvSimOrg_GetField(const char* pszJid, const char* pszField, char* pszOut, uint32_t dwSize)
{
    std::string value;
    if (!pszJid || !pszField || !pszOut || !dwSize || !CSimOrg::Instance().GetField(pszJid, pszField, value))
        return 0;
    SimPut(pszOut, dwSize, value);
    return 1;
}
