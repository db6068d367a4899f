/*
 * Plays the instant messaging server for one logged-in session: requests come in by function name
 * through OnCall, and their results go out as events through SimRaise. SetWorld loads accounts,
 * rosters, users and presence from JSON, and the handlers read and edit that state under m_lock. A
 * login must succeed first, because other requests have to carry its handle. Presence and mirrored
 * roster entries travel to other processes through CSimChat, after the lock is released. FailNext
 * arms a one-time failure that the handler of the named function picks up.
 */
#include "SimIm.h"

#include <windows.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include "SimChat.h"
#include "SimCore.h"
#include "SimText.h"
#include "SimLogin.h"
#include "SimOrg.h"
#include "ZqvMtAddrBook.h"
#include "ZqvMtIm.h"
#include "ZqvSimIm.h"

namespace
{
// Members per 5044 event: the bodies stay under the SDK's 1 MiB cap.
const u32 kMembersPerEvent = 90;
const u32 kGroupsPerEvent = 512;
// A refused request's status and the error of a refused login or change.
const u32 kStatusRefused = 1;
// Also the answer to a roster change that names an unknown group or contact.
const u32 kErrRefused = 20001;
// Presence states as the server relays them: offline, online, in a conference.
const u32 kStateOffline = 1;
const u32 kStateOnline = 3;
// The highest state: OnPeerPresence uses it as the upper bound, and in OverallOf it outranks
// online.
const u32 kStateInConference = 5;

// The text before the first c, or an empty string when c does not occur: "anna@x" with '@' gives
// "anna", while "anna" gives "".
std::string Before(const std::string& s, char c)
{
    size_t at = s.find(c);
    return at == std::string::npos ? std::string() : s.substr(0, at);
}
}

CSimIm& CSimIm::Instance()
{
    static CSimIm s_im;
    return s_im;
}

// Replaces the whole world: the old one is cleared first, so sections absent from root end up
// empty. The session goes too, without an event, and a client has to log in again. A root that is
// no object just leaves an empty world.
void CSimIm::SetWorld(const Json::Value& root)
{
    CSimLock::Scope scope(m_lock);
    m_accounts.clear();
    m_users.clear();
    m_presence.clear();
    m_failures.clear();
    m_session.clear();
    m_dwHandle = 0;
    m_domain.clear();
    m_friendConfs.clear();
    m_bMutual = false;
    m_relays.clear();
    if (!root.isObject())
        return;
    // On a const value, looking up a missing key gives a null value and adds nothing, so the
    // isArray test in the loop head covers a missing list as well.
    const Json::Value& friends = root["friendConferences"];
    for (Json::ArrayIndex i = 0; friends.isArray() && i < friends.size(); ++i)
        if (friends[i].isObject())
            m_friendConfs.emplace_back(friends[i].get("jid", "").asString(), friends[i].get("conf", "").asString());
    const Json::Value& login = root["login"];
    // Each level is tested before the next lookup, because a lookup by name in a value such as a
    // string or number is an error in JsonCpp.
    if (login.isObject() && login["servers"].isObject() && login["servers"]["im"].isObject())
        m_domain = login["servers"]["im"].get("domain", "").asString();
    const Json::Value& im = root["im"];
    // The domain and the friend conferences come from outside the "im" section, so they are loaded
    // even when it is missing.
    if (!im.isObject())
        return;
    m_bMutual = im.get("mutualContacts", false).asBool();
    const Json::Value& accounts = im["accounts"];
    for (const std::string& name : accounts.isObject() ? accounts.getMemberNames() : std::vector<std::string>())
    {
        const Json::Value& a = accounts[name];
        if (!a.isObject())
            continue;
        TAccount t;
        // The default follows the name: account "anna" gets "kaid-anna", the same form
        // GetApsUserInfo builds for an account the world does not list.
        t.kaid = a.get("kaid", "kaid-" + name).asString();
        t.email = a.get("email", "").asString();
        const Json::Value& privileges = a["privileges"];
        // The keys are numbers written as text: "12" becomes privilege 12, and text that does not
        // start with a number becomes 0.
        for (const std::string& at : privileges.isObject() ? privileges.getMemberNames() : std::vector<std::string>())
            t.privileges[static_cast<u32>(strtoul(at.c_str(), nullptr, 10))] = privileges[at].asUInt();
        t.bGuest = a.get("guest", false).asBool();
        t.validationText = a.get("validation_text", "").asString();
        const Json::Value& groups = a["groups"];
        for (Json::ArrayIndex i = 0; groups.isArray() && i < groups.size(); ++i)
        {
            const Json::Value& g = groups[i];
            if (!g.isObject())
                continue;
            TGroup tg;
            tg.sn = g.get("sn", "").asString();
            tg.name = g.get("name", "").asString();
            // A group without a parent is filed under "0", so OnGroupList finds it when asked for
            // parent "0".
            tg.parent = g.get("parent", "0").asString();
            tg.wValue = static_cast<u16>(g.get("value", 1).asUInt());
            t.groups.push_back(tg);
        }
        const Json::Value& contacts = a["contacts"];
        for (Json::ArrayIndex i = 0; contacts.isArray() && i < contacts.size(); ++i)
        {
            const Json::Value& c = contacts[i];
            if (!c.isObject())
                continue;
            TMember m;
            m.sn = c.get("sn", "").asString();
            // Group "1" is the default group, the same one that takes over the contacts of a
            // deleted group.
            m.group = c.get("group", "1").asString();
            m.jid = c.get("jid", "").asString();
            m.remark = c.get("remark", "").asString();
            m.dwType = c.get("type", 1).asUInt();
            m.wValue = static_cast<u16>(c.get("value", 0).asUInt());
            t.members.push_back(m);
        }
        m_accounts[name] = t;
    }
    const Json::Value& users = im["users"];
    for (const std::string& jid : users.isObject() ? users.getMemberNames() : std::vector<std::string>())
    {
        const Json::Value& u = users[jid];
        if (!u.isObject())
            continue;
        TUser t;
        t.name = u.get("name", "").asString();
        t.e164 = u.get("e164", "").asString();
        t.email = u.get("email", "").asString();
        t.kaid = u.get("kaid", "").asString();
        m_users[jid] = t;
    }
    const Json::Value& presence = im["presence"];
    for (const std::string& jid : presence.isObject() ? presence.getMemberNames() : std::vector<std::string>())
    {
        const Json::Value& p = presence[jid];
        // Two levels, jid and then terminal type: {"anna@x": {"1": 3}} makes StateOf("anna@x", 1)
        // return 3. A jid with an empty object gets no entry and counts as offline.
        for (const std::string& type : p.isObject() ? p.getMemberNames() : std::vector<std::string>())
            m_presence[jid][static_cast<u32>(atoi(type.c_str()))] = p[type].asUInt();
    }
}

// SetWorld takes m_lock itself, so it runs before the lock is taken here. Reset goes further than
// SetWorld: it also restarts the serial numbers and drops the privilege and validation overrides.
void CSimIm::Reset()
{
    SetWorld(Json::Value());
    CSimLock::Scope scope(m_lock);
    m_dwNextSn = 1000;
    m_privilegeOverrides.clear();
    m_bValidationSet = false;
}

// Account "anna" in domain "x" becomes "anna@x"; without a domain the account name itself serves
// as the jid.
std::string CSimIm::JidOf(const std::string& account) const
{
    return m_domain.empty() ? account : account + "@" + m_domain;
}

// Takes the armed failure out as it reads it, so it hits one request and the next one succeeds
// again. Returns 0 when nothing is armed, which callers read as success. m_lock must be held.
u32 CSimIm::TakeFailure(const std::string& func)
{
    auto it = m_failures.find(func);
    if (it == m_failures.end())
        return 0;
    u32 err = it->second;
    m_failures.erase(it);
    return err;
}

// The record of the logged-in account. An account the world does not list gets an empty one on
// first use, so it starts with an empty roster and its changes are kept. m_lock must be held for
// as long as the pointer is used.
CSimIm::TAccount* CSimIm::Current()
{
    auto it = m_accounts.find(m_session);
    if (it == m_accounts.end())
        it = m_accounts.emplace(m_session, TAccount()).first;
    return &it->second;
}

void CSimIm::FillGroup(const TGroup& g, TContactGroupInfo& rec) const
{
    // Zeroed first, so whatever is not filled below goes out as zero and not as leftover memory.
    memset(&rec, 0, sizeof(rec));
    SimPut(rec.achGroupSn, sizeof(rec.achGroupSn), g.sn);
    SimPut(rec.achGroupName, sizeof(rec.achGroupName), g.name);
    SimPut(rec.achParentSn, sizeof(rec.achParentSn), g.parent);
    rec.wValue = g.wValue;
}

void CSimIm::FillMember(const TMember& m, tagTImMemberInfo_Api& rec) const
{
    memset(&rec, 0, sizeof(rec));
    SimPut(rec.achMemberSn, sizeof(rec.achMemberSn), m.sn);
    SimPut(rec.achGroupSn, sizeof(rec.achGroupSn), m.group);
    SimPut(rec.achJid, sizeof(rec.achJid), m.jid);
    SimPut(rec.achRemarkName, sizeof(rec.achRemarkName), m.remark);
    rec.dwContactType = m.dwType;
    rec.wValue = m.wValue;
    // A phone contact has no account behind it, so tAccount stays zeroed.
    if (m.dwType == ZQVMT_IM_CONTACT_PHONE)
        return;
    TAccountInfo& a = rec.tAccount;
    SimPut(a.achJid, sizeof(a.achJid), m.jid);
    SimPut(a.achAccount, sizeof(a.achAccount), Before(m.jid, '@'));
    auto it = m_users.find(m.jid);
    // A jid that is not among the world's users still goes out with its jid and account part;
    // name, number, mail and kaid stay empty.
    if (it == m_users.end())
        return;
    SimPut(a.achName, sizeof(a.achName), it->second.name);
    SimPut(a.achE164, sizeof(a.achE164), it->second.e164);
    SimPut(a.achentMail, sizeof(a.achentMail), it->second.email);
    SimPut(a.achKaid, sizeof(a.achKaid), it->second.kaid);
}

// An unknown jid and an unknown terminal both count as offline (1), so callers need no separate
// "not found" case.
u32 CSimIm::StateOf(const std::string& jid, u32 dwTerminal) const
{
    auto it = m_presence.find(jid);
    if (it == m_presence.end())
        return 1;
    auto t = it->second.find(dwTerminal);
    return t == it->second.end() ? 1 : t->second;
}

// The highest state over the jid's terminals, at least offline: terminal 1 online (3) and terminal
// 5 in a conference (5) give 5.
u32 CSimIm::OverallOf(const std::string& jid) const
{
    u32 best = 1;
    auto it = m_presence.find(jid);
    if (it != m_presence.end())
        for (const auto& t : it->second)
            best = std::max(best, t.second);
    return best;
}

// Counts up before use: after Reset the first group is "g1001", and a contact added next is
// "c1002". Groups and contacts share the counter, and callers hold m_lock while it moves.
std::string CSimIm::NewSn(const char* prefix)
{
    return prefix + std::to_string(++m_dwNextSn);
}

void CSimIm::OnApsRefused(u32 dwErrCode)
{
    TZqvValidateClientNtf ntf = {0, 0, dwErrCode};
    TZqvValidateClientExtra extra = {};
    SimRaise(EV_ZQVMT_VALIDATE_CLIENT_ACCOUNT_NTF, &ntf, sizeof(ntf), &extra, sizeof(extra));
}

// Without an override the notice carries success, the given error code and the account's text from
// the world, empty for an unknown account. With m_bValidationSet the text, the success flag and
// the error all come from the override, whatever the account is.
void CSimIm::OnApsValidated(const std::string& account, u32 dwErrCode)
{
    TZqvValidateClientNtf ntf = {1, 0, dwErrCode};
    TZqvValidateClientExtra extra = {};
    {
        CSimLock::Scope scope(m_lock);
        auto it = m_accounts.find(account);
        std::string text = m_bValidationSet ? m_validationText
                                            : (it != m_accounts.end() ? it->second.validationText : std::string());
        SimPut(extra.achText, sizeof(extra.achText), text);
        if (m_bValidationSet)
        {
            ntf.bSuccess = m_bValidationSuccess;
            ntf.dwErrCode = m_dwValidationErr;
        }
    }
    SimRaise(EV_ZQVMT_VALIDATE_CLIENT_ACCOUNT_NTF, &ntf, sizeof(ntf), &extra, sizeof(extra));
}

bool CSimIm::GetApsUserInfo(TZqvApsUserInfo& info)
{
    // Zeroed before the first return, so a caller that gets false still holds a defined record.
    memset(&info, 0, sizeof(info));
    std::string account, e164;
    if (!CSimLogin::Instance().GetValidated(account, e164))
        return false;
    CSimLock::Scope scope(m_lock);
    auto it = m_accounts.find(account);
    SimPut(info.achAccount, sizeof(info.achAccount), account);
    SimPut(info.achJid, sizeof(info.achJid), JidOf(account));
    SimPut(info.achE164, sizeof(info.achE164), e164);
    // An account the world does not list is still described: a kaid derived from its name, an
    // empty mail address and no guest flag.
    SimPut(info.achKaid, sizeof(info.achKaid), it != m_accounts.end() ? it->second.kaid : "kaid-" + account);
    SimPut(info.achEmail, sizeof(info.achEmail), it != m_accounts.end() ? it->second.email : std::string());
    // The further identity is the account's XMPP domain, as the access server's answer names it.
    SimPut(info.achIdentity, sizeof(info.achIdentity), m_domain);
    info.bGuest = it != m_accounts.end() && it->second.bGuest ? 1 : 0;
    return true;
}

// CheckImLogin decides between three outcomes: below zero nothing is raised, zero raises a
// refusal, above zero logs in. A successful login raises the response first, then the data-ready
// event, then informs CSimChat, and last announces the account to its peers.
void CSimIm::OnLogin(const void* pRecord, u32 dwLen)
{
    if (!pRecord || dwLen < sizeof(TZqvImUserLoginParam))
        return;
    const TZqvImUserLoginParam* p = static_cast<const TZqvImUserLoginParam*>(pRecord);
    std::string account = SimText(p->achAccount, sizeof(p->achAccount));
    int check = CSimLogin::Instance().CheckImLogin(account, p->dwServerIp);
    if (check < 0)
        return;   // a silent or unknown server never answers
    // Starts out as a refusal; just the branch that creates the session turns it into a success.
    TZqvImErrHandle rsp = {kErrRefused, 0};
    {
        CSimLock::Scope scope(m_lock);
        // The armed failure is looked up after check has passed, so a login refused by the check
        // does not use it up. An armed one leaves the prepared kErrRefused in place, whatever code
        // it was armed with.
        if (check > 0 && TakeFailure("ZqvMt_IMUserLoginReq") == 0)
        {
            // Each login gets a new handle, so requests still carrying the previous session's
            // handle fail the comparison in OnCall.
            m_dwNextHandle += 7;
            m_dwHandle = m_dwNextHandle;
            m_session = account;
            rsp.dwError = 0;
            rsp.dwHandle = m_dwHandle;
        }
    }
    SimRaise(EV_ZQVMT_IM_LOGIN_RSP, &rsp, sizeof(rsp));
    if (rsp.dwError == 0)
    {
        TZqvImHandle h = {rsp.dwHandle};
        SimRaise(EV_ZQVMT_IM_MEMBER_DATA_READY, &h, sizeof(h));
        CSimChat::Instance().OnImLogin(rsp.dwHandle, JidOf(account), SimText(p->achRecvPath, sizeof(p->achRecvPath)));
        {
            // A new session starts without watchers from the one before; they join again through
            // subscriptions and peer presence.
            CSimLock::Scope scope(m_lock);
            m_dwOwnState = kStateOnline;
            m_watchers.clear();
        }
        // bAnswer is false, so peers that receive the notice send their own state back, see
        // OnPeerPresence. The list may be empty here, since RelayNow adds the contacts and the
        // organisation.
        RelayLater(account, std::vector<std::string>(), kStateOnline, false);
    }
}

// Joins the given watchers with the account contacts in the session's roster; phone contacts have
// no presence to relay to. Duplicates stay in and are removed by RelayNow. m_lock must be held.
std::vector<std::string> CSimIm::ContactWatchers(const std::string& session, const std::vector<std::string>& watchers)
{
    std::vector<std::string> jids = watchers;
    auto it = m_accounts.find(session);
    if (it != m_accounts.end())
        for (const TMember& m : it->second.members)
            if (m.dwType == ZQVMT_IM_CONTACT_ACCOUNT)
                jids.push_back(m.jid);
    return jids;
}

void CSimIm::RelayLater(const std::string& session, const std::vector<std::string>& watchers, u32 dwState, bool bAnswer)
{
    // Name and list are captured by value, because the session may have ended or changed by the
    // time the task runs.
    CSimCore::Instance().Server().Later(
        [this, session, watchers, dwState, bAnswer] { RelayNow(session, watchers, dwState, bAnswer); });
}

// Builds the list of receivers and relays the state to them. The lock covers just the roster
// lookup; gathering the organisation and the relay itself run without it, so a long list does not
// hold up other requests.
void CSimIm::RelayNow(const std::string& session, const std::vector<std::string>& watchers, u32 dwState, bool bAnswer)
{
    std::vector<std::string> candidates;
    {
        CSimLock::Scope scope(m_lock);
        candidates = ContactWatchers(session, watchers);
    }
    // The organisation's members see each other's presence, contacts or not.
    const std::shared_ptr<const std::vector<std::string>> pOrg = CSimOrg::Instance().Jids();
    candidates.insert(candidates.end(), pOrg->begin(), pOrg->end());
    // A search of the list for each of 100,000 colleagues took minutes.
    std::vector<std::string> jids;
    // Keeps the first occurrence of each jid and the order: watchers {a}, contacts {b, a} and
    // organisation {b, c} give a, b, c. The set takes its copy of the jid before the move below
    // empties the string.
    std::unordered_set<std::string> seen;
    jids.reserve(candidates.size());
    for (std::string& jid : candidates)
        if (!jid.empty() && seen.insert(jid).second)
            jids.push_back(std::move(jid));
    CSimChat::Instance().RelayPresence(jids, dwState, bAnswer);
}

// Handles a state that another account sent. It is stored and passed to the client, and unless it
// is itself an answer, the own state goes back.
void CSimIm::OnPeerPresence(const std::string& jid, u32 dwTerminal, u32 dwState, bool bAnswer)
{
    // Terminal types run from 1 to 8 and states up to 5; other values are dropped before they can
    // enter m_presence.
    if (jid.empty() || dwTerminal < 1 || dwTerminal > 8 || dwState > kStateInConference)
        return;
    u32 dwOwn;
    {
        CSimLock::Scope scope(m_lock);
        if (!m_dwHandle)
            return;
        dwOwn = m_dwOwnState;
    }
    // Called without the lock, since PushPresence takes m_lock itself.
    PushPresence({jid}, dwTerminal, dwState, false);
    // An answer gets no answer, or two processes would send each other their states without end.
    if (bAnswer)
        return;
    {
        // The sender showed interest in this account, so it is remembered once and hears later
        // state changes and the logout as well.
        CSimLock::Scope scope(m_lock);
        if (std::find(m_watchers.begin(), m_watchers.end(), jid) == m_watchers.end())
            m_watchers.push_back(jid);
    }
    // Sent as an answer (true), which ends the exchange on the other side.
    CSimChat::Instance().RelayPresence({jid}, dwOwn, true);
}

// Lists the direct subgroups of parent; deeper levels take a further request for each group. An
// armed failure gives a single NACK naming the parent. Otherwise the groups go out in chunks and
// the FIN event marks the end, also when there are none.
void CSimIm::OnGroupList(const std::string& parent)
{
    std::vector<TContactGroupInfo> groups;
    u32 handle, err;
    {
        CSimLock::Scope scope(m_lock);
        handle = m_dwHandle;
        err = TakeFailure("ZqvMt_IMQuerySubGroupInfoByGroupSnReq");
        for (const TGroup& g : Current()->groups)
        {
            if (g.parent != parent)
                continue;
            // The record is appended empty and filled in place, which saves copying it.
            groups.emplace_back();
            FillGroup(g, groups.back());
        }
    }
    if (err)
    {
        TZqvImErrHandle head = {err, handle};
        char sn[ZQVMT_IM_SN_LEN];
        SimPut(sn, sizeof(sn), parent);
        SimRaise(EV_ZQVMT_IM_GROUPLIST_NACK, &head, sizeof(head), sn, sizeof(sn));
        return;
    }
    TZqvImHandle h = {handle};
    SimRaiseChunks(EV_ZQVMT_IM_GROUPLIST_ACK, h, groups, kGroupsPerEvent, false);
    TZqvImErrHandle fin = {0, handle};
    SimRaise(EV_ZQVMT_IM_GROUPLIST_FIN, &fin, sizeof(fin));
}

// Works like OnGroupList for the contacts of one group, except that the closing event also repeats
// the group's serial number, so the client can tell which query has ended.
void CSimIm::OnMembers(const std::string& group)
{
    std::vector<tagTImMemberInfo_Api> members;
    u32 handle, err;
    {
        CSimLock::Scope scope(m_lock);
        handle = m_dwHandle;
        err = TakeFailure("ZqvMt_IMQueryMemberInfoByGroupSnReq");
        if (!err)
        {
            for (const TMember& m : Current()->members)
            {
                if (m.group != group)
                    continue;
                members.emplace_back();
                FillMember(m, members.back());
            }
        }
    }
    char sn[ZQVMT_IM_SN_LEN];
    SimPut(sn, sizeof(sn), group);
    // Serves both endings: the NACK carries the armed error, and the FIN is reached with err at 0.
    TZqvImErrHandle tail = {err, handle};
    if (err)
    {
        SimRaise(EV_ZQVMT_IM_MEMBERS_NACK, &tail, sizeof(tail), sn, sizeof(sn));
        return;
    }
    TZqvImHandle h = {handle};
    SimRaiseChunks(EV_ZQVMT_IM_MEMBERS_IND, h, members, kMembersPerEvent, false);
    SimRaise(EV_ZQVMT_IM_MEMBERS_FIN, &tail, sizeof(tail), sn, sizeof(sn));
}

// Answers with one row for each jid asked about, then asks those accounts themselves for fresher
// states. Rows keep the order of the query; an empty jid keeps its row but is not asked.
void CSimIm::OnStateQuery(const void* pRecord, u32 dwLen)
{
    if (!pRecord || dwLen < sizeof(TZqvImStateQuery))
        return;
    const TZqvImStateQuery* q = static_cast<const TZqvImStateQuery*>(pRecord);
    // The count comes from the caller's record and is capped at the size of the query's list, so
    // the loop below stays inside it.
    u32 n = std::min<u32>(q->dwCount, ZQVMT_IM_STATE_QUERY_MAX);
    std::vector<TZqvImUserState> states(n);
    std::vector<std::string> asked;
    u32 handle;
    u32 dwOwn;
    {
        CSimLock::Scope scope(m_lock);
        handle = m_dwHandle;
        dwOwn = m_dwOwnState;
        // The order of the seven terminal rows in an answer. Type 7 has no row of its own, though
        // a state stored for it still counts in OverallOf.
        static const u32 kTypes[7] = {1, 5, 2, 3, 6, 4, 8};
        for (u32 i = 0; i < n; ++i)
        {
            TZqvImUserState& s = states[i];
            memset(&s, 0, sizeof(s));
            std::string jid = SimText(q->aachJid[i], ZQVMT_IM_JID_LEN);
            SimPut(s.achJid, sizeof(s.achJid), jid);
            s.dwState = OverallOf(jid);
            if (!jid.empty())
                asked.push_back(jid);
            for (int t = 0; t < 7; ++t)
            {
                s.atTerminal[t].dwTerminalType = kTypes[t];
                s.atTerminal[t].dwState = StateOf(jid, kTypes[t]);
            }
        }
    }
    TZqvImHandle h = {handle};
    std::vector<u8> body = SimCountedBody(states, 0, states.size());
    SimRaise(EV_ZQVMT_IM_USERS_STATE_ACK, &h, sizeof(h), body.data(), static_cast<u32>(body.size()));
    // This process knows only what reached it: an account logged in elsewhere (a contact just added, say)
    // answers with its own presence through the router, as a presence notice after this answer.
    if (handle)
        CSimChat::Instance().RelayPresence(asked, dwOwn, false);
}

// Announces one contact with the event that OnMembers uses for its lists, as a counted body of one
// entry. Reads m_dwHandle, so m_lock must be held.
void CSimIm::RaiseMemberAppears(const TMember& m)
{
    std::vector<tagTImMemberInfo_Api> one(1);
    FillMember(m, one[0]);
    TZqvImHandle h = {m_dwHandle};
    std::vector<u8> body = SimCountedBody(one, 0, 1);
    SimRaise(EV_ZQVMT_IM_MEMBERS_IND, &h, sizeof(h), body.data(), static_cast<u32>(body.size()));
}

// Applies one roster change to the session's account and raises its result. The lock is held from
// the lookup to the last event, which keeps the account pointer and the iterators valid
// throughout. pRecord must not be null; OnCall sees to that. An unknown function or a record that
// is too short changes nothing and raises nothing.
void CSimIm::OnRosterChange(const std::string& func, const void* pRecord, u32 dwLen, u32 dwExtra)
{
    CSimLock::Scope scope(m_lock);
    TAccount* a = Current();
    u32 err = TakeFailure(func);
    TZqvImHandle h = {m_dwHandle};
    TZqvImErrHandle fail = {err, m_dwHandle};
    auto findMember = [&](const std::string& sn) {
        return std::find_if(a->members.begin(), a->members.end(), [&](const TMember& m) { return m.sn == sn; });
    };
    auto findGroup = [&](const std::string& sn) {
        return std::find_if(a->groups.begin(), a->groups.end(), [&](const TGroup& g) { return g.sn == sn; });
    };
    // Tells the client that the contact with this serial number is gone; used for deletions and as
    // the first half of a move.
    auto leaves = [&](const std::string& sn) {
        char field[ZQVMT_IM_SN_LEN];
        SimPut(field, sizeof(field), sn);
        SimRaise(EV_ZQVMT_IM_DEL_MEMBER_ACK, &h, sizeof(h), field, sizeof(field));
    };

    if (func == "ZqvMt_IMAddGroupInfoReq" && dwLen >= sizeof(TContactGroupInfo))
    {
        if (err)
            return SimRaise(EV_ZQVMT_IM_ADD_GROUP_NACK, &fail, sizeof(fail));
        const TContactGroupInfo* p = static_cast<const TContactGroupInfo*>(pRecord);
        TGroup g;
        // The server assigns the serial number, whatever the request's record holds there, and the
        // ack returns the stored group with it.
        g.sn = NewSn("g");
        g.name = SimText(p->achGroupName, sizeof(p->achGroupName));
        g.parent = SimText(p->achParentSn, sizeof(p->achParentSn));
        g.wValue = p->wValue;
        a->groups.push_back(g);
        TContactGroupInfo rec;
        FillGroup(g, rec);
        SimRaise(EV_ZQVMT_IM_ADD_GROUP_ACK, &h, sizeof(h), &rec, sizeof(rec));
    }
    else if (func == "ZqvMt_IMModifyGroupInfoReq" && dwLen >= sizeof(TContactGroupInfo))
    {
        const TContactGroupInfo* p = static_cast<const TContactGroupInfo*>(pRecord);
        auto it = findGroup(SimText(p->achGroupSn, sizeof(p->achGroupSn)));
        // An armed error takes precedence over the one for an unknown serial number, and neither
        // case touches the group. Otherwise just the name changes; parent and value stay as
        // stored, and the ack shows them.
        if (err || it == a->groups.end())
        {
            fail.dwError = err ? err : kErrRefused;
            return SimRaise(EV_ZQVMT_IM_MODIFY_GROUP_NACK, &fail, sizeof(fail));
        }
        it->name = SimText(p->achGroupName, sizeof(p->achGroupName));
        TContactGroupInfo rec;
        FillGroup(*it, rec);
        SimRaise(EV_ZQVMT_IM_MODIFY_GROUP_ACK, &h, sizeof(h), &rec, sizeof(rec));
    }
    else if (func == "ZqvMt_IMDelGroupInfoReq" && dwLen >= ZQVMT_IM_SN_LEN)
    {
        std::string sn = SimText(static_cast<const char*>(pRecord), ZQVMT_IM_SN_LEN);
        auto it = findGroup(sn);
        if (err || it == a->groups.end())
        {
            fail.dwError = err ? err : kErrRefused;
            return SimRaise(EV_ZQVMT_IM_DEL_GROUP_NACK, &fail, sizeof(fail));
        }
        a->groups.erase(it);
        // Its contacts move to the default group, or go with it.
        for (auto m = a->members.begin(); m != a->members.end();)
        {
            if (m->group != sn)
                ++m;
            else if (dwExtra)
                (m++)->group = "1";
            else
                m = a->members.erase(m);
        }
        TZqvImGroupDelAck ack = {0, m_dwHandle, dwExtra};
        char field[ZQVMT_IM_SN_LEN];
        SimPut(field, sizeof(field), sn);
        SimRaise(EV_ZQVMT_IM_DEL_GROUP_ACK, &ack, sizeof(ack), field, sizeof(field));
    }
    else if ((func == "ZqvMt_IMAddMemberInfoReq" || func == "ZqvMt_IMCopyMemberReq") &&
             dwLen >= sizeof(tagTImMemberInfo_Api))
    {
        // Adding and copying both create a new entry with its own serial number, so a copied
        // contact stays in its old group too. They differ in the reply: an add gets an ack and may
        // be mirrored in the other's roster, a copy appears like a listed member.
        const tagTImMemberInfo_Api* p = static_cast<const tagTImMemberInfo_Api*>(pRecord);
        bool add = func == "ZqvMt_IMAddMemberInfoReq";
        if (err)
            return SimRaise(add ? EV_ZQVMT_IM_ADD_MEMBER_NACK : EV_ZQVMT_IM_COPY_MEMBER_NACK, &fail, sizeof(fail), p,
                         sizeof(*p));
        TMember m;
        m.sn = NewSn("c");
        m.group = SimText(p->achGroupSn, sizeof(p->achGroupSn));
        m.jid = SimText(p->achJid, sizeof(p->achJid));
        m.remark = SimText(p->achRemarkName, sizeof(p->achRemarkName));
        m.dwType = p->dwContactType;
        m.wValue = p->wValue;
        a->members.push_back(m);
        if (!add)
            return RaiseMemberAppears(m);
        tagTImMemberInfo_Api* rec = new tagTImMemberInfo_Api;
        FillMember(m, *rec);
        SimRaise(EV_ZQVMT_IM_ADD_MEMBER_ACK, &h, sizeof(h), rec, sizeof(*rec));
        delete rec;
        QueueMutual(m, true);
    }
    else if (func == "ZqvMt_IMBatchAddContacts" && dwLen >= sizeof(TZqvImBatchAddContacts))
    {
        const TZqvImBatchAddContacts* p = static_cast<const TZqvImBatchAddContacts*>(pRecord);
        // Capped at the size of the item array, as the count comes from the request. Each contact
        // is acknowledged on its own, and one record serves them all because FillMember clears it
        // first.
        u32 n = std::min<u32>(p->dwCount, ZQVMT_IM_BATCH_MAX);
        std::unique_ptr<tagTImMemberInfo_Api> rec(new tagTImMemberInfo_Api);
        for (u32 i = 0; i < n; ++i)
        {
            TMember m;
            m.sn = NewSn("c");
            m.group = SimText(p->achGroupSn, sizeof(p->achGroupSn));
            m.jid = SimText(p->atItem[i].achJid, sizeof(p->atItem[i].achJid));
            a->members.push_back(m);
            FillMember(m, *rec);
            SimRaise(EV_ZQVMT_IM_ADD_MEMBER_ACK, &h, sizeof(h), rec.get(), sizeof(*rec));
        }
    }
    else if ((func == "ZqvMt_IMMoveMemberInfoReq" && dwLen >= sizeof(TZqvImMoveMember)) ||
             (func == "ZqvMt_IMBatchMoveContacts" && dwLen >= sizeof(TZqvImBatchMoveContacts)))
    {
        // The single and the batch form are reduced to the same list of serial numbers and one
        // target group, so the steps below exist once.
        std::vector<std::string> sns;
        std::string to;
        if (func == "ZqvMt_IMMoveMemberInfoReq")
        {
            const TZqvImMoveMember* p = static_cast<const TZqvImMoveMember*>(pRecord);
            sns.push_back(SimText(p->achMemberSn, ZQVMT_IM_SN_LEN));
            to = SimText(p->achToGroupSn, ZQVMT_IM_SN_LEN);
        }
        else
        {
            const TZqvImBatchMoveContacts* p = static_cast<const TZqvImBatchMoveContacts*>(pRecord);
            for (u32 i = 0; i < std::min<u32>(p->dwCount, ZQVMT_IM_BATCH_MAX); ++i)
                sns.push_back(SimText(p->aachMemberSn[i], ZQVMT_IM_SN_LEN));
            to = SimText(p->achGroupSn, ZQVMT_IM_SN_LEN);
        }
        // Tested before the first change: an armed failure gives one NACK for the whole batch and
        // leaves the roster as it was.
        if (err)
            return SimRaise(EV_ZQVMT_IM_MOVE_MEMBER_NACK, &fail, sizeof(fail));
        for (const std::string& sn : sns)
        {
            auto it = findMember(sn);
            // Serial numbers that are not in the roster are skipped without an event.
            if (it == a->members.end())
                continue;
            it->group = to;
            // A move reaches the client as a removal followed by an appearance in the new group,
            // both under the same serial number. In the reverse order the removal would take away
            // the entry that had just appeared.
            leaves(sn);
            RaiseMemberAppears(*it);
        }
    }
    else if ((func == "ZqvMt_IMDelMemberInfoReq" && dwLen >= ZQVMT_IM_SN_LEN) ||
             (func == "ZqvMt_IMBatchDelContactsReq" && dwLen >= sizeof(TZqvImBatchDelContacts)))
    {
        std::vector<std::string> sns;
        if (func == "ZqvMt_IMDelMemberInfoReq")
            sns.push_back(SimText(static_cast<const char*>(pRecord), ZQVMT_IM_SN_LEN));
        else
        {
            const TZqvImBatchDelContacts* p = static_cast<const TZqvImBatchDelContacts*>(pRecord);
            for (u32 i = 0; i < std::min<u32>(p->dwCount, ZQVMT_IM_BATCH_MAX); ++i)
                sns.push_back(SimText(p->aachMemberSn[i], ZQVMT_IM_SN_LEN));
        }
        if (err)
            return SimRaise(EV_ZQVMT_IM_DEL_MEMBER_NACK, &fail, sizeof(fail));
        for (const std::string& sn : sns)
        {
            auto it = findMember(sn);
            if (it == a->members.end())
                continue;
            // Copied before the erase, which invalidates the iterator; QueueMutual still needs the
            // jid and the contact type.
            const TMember gone = *it;
            a->members.erase(it);
            leaves(sn);
            QueueMutual(gone, false);
        }
    }
    else if (func == "ZqvMt_IMModifyMemberInfoReq" && dwLen >= sizeof(tagTImMemberInfo_Api))
    {
        const tagTImMemberInfo_Api* p = static_cast<const tagTImMemberInfo_Api*>(pRecord);
        auto it = findMember(SimText(p->achMemberSn, sizeof(p->achMemberSn)));
        if (err || it == a->members.end())
        {
            fail.dwError = err ? err : kErrRefused;
            return SimRaise(EV_ZQVMT_IM_MODIFY_MEMBER_NACK, &fail, sizeof(fail));
        }
        // Just the remark and the value can change here; a request with another group or jid
        // leaves those as stored, and the ack returns the stored contact.
        it->remark = SimText(p->achRemarkName, sizeof(p->achRemarkName));
        it->wValue = p->wValue;
        std::unique_ptr<tagTImMemberInfo_Api> rec(new tagTImMemberInfo_Api);
        FillMember(*it, *rec);
        SimRaise(EV_ZQVMT_IM_MODIFY_MEMBER_ACK, &h, sizeof(h), rec.get(), sizeof(*rec));
    }
}

// The entry point for requests. The return value says whether a request was taken, not whether it
// worked: results and errors follow as events, so even a refused login returns ZQVMT_OK here.
u32 CSimIm::OnCall(const std::string& func, u32 dwHandle, const void* pRecord, u32 dwLen, u32 dwExtra)
{
    if (func == "ZqvMt_IMUserLoginReq")
    {
        OnLogin(pRecord, dwLen);
        return ZQVMT_OK;
    }
    if (func == "ZqvMt_IMLogOutCmd")
    {
        // Session and watchers are copied before they are cleared, because the farewell below
        // still needs them. The lock is released before the wait, since queued relays take m_lock
        // and could not finish otherwise.
        std::string session;
        std::vector<std::string> watchers;
        bool bWasIn = false;
        {
            CSimLock::Scope scope(m_lock);
            bWasIn = m_dwHandle != 0;
            session = m_session;
            watchers = m_watchers;
            m_dwHandle = 0;
            m_session.clear();
            m_dwOwnState = kStateOffline;
        }
        // A program that logs out may end at once: its peers hear it went
        // offline before the call returns, after the fan-outs still queued.
        CSimCore::Instance().Server().WaitIdle(5000);
        // Sent as an answer (true), so peers do not reply to a session that is gone. A logout
        // without a session tells nobody.
        if (bWasIn)
            RelayNow(session, watchers, kStateOffline, true);
        return ZQVMT_OK;
    }
    {
        // Every other request needs the session it names.
        CSimLock::Scope scope(m_lock);
        // The first test is needed because a request with handle 0 would otherwise match the
        // logged-out state, where m_dwHandle is 0.
        if (!m_dwHandle || dwHandle != m_dwHandle)
            return kStatusRefused;
    }
    if (func == "ZqvMt_IMQuerySubGroupInfoByGroupSnReq" && pRecord)
        OnGroupList(SimText(static_cast<const char*>(pRecord), dwLen));
    else if (func == "ZqvMt_IMQueryMemberInfoByGroupSnReq" && pRecord)
        OnMembers(SimText(static_cast<const char*>(pRecord), dwLen));
    else if (func == "ZqvMt_IMGetUsersStateExReq")
        OnStateQuery(pRecord, dwLen);
    else if (func == "ZqvMt_IMModifySelfStateReq" && pRecord && dwLen >= sizeof(TZqvImSelfState))
    {
        TZqvImSelfState st;
        memcpy(&st, pRecord, sizeof(st));
        TZqvImErrHandle head = {0, dwHandle};
        std::string session;
        std::vector<std::string> watchers;
        bool bChanged = false;
        {
            CSimLock::Scope scope(m_lock);
            head.dwError = TakeFailure(func);
            // An armed failure or a request without bImChange leaves the state alone; the client
            // gets the acknowledgement, and the peers hear nothing.
            if (!head.dwError && st.bImChange)
            {
                // The own state is stored under terminal type 1 like anyone else's, so state
                // queries and organisation lists show it too.
                m_presence[JidOf(m_session)][1] = st.dwImState;
                m_dwOwnState = st.dwImState;
                session = m_session;
                watchers = m_watchers;
                bChanged = true;
            }
        }
        SimRaise(EV_ZQVMT_IM_SELF_STATE_ACK, &head, sizeof(head), &st, sizeof(st));
        if (bChanged)
            RelayLater(session, watchers, st.dwImState, true);
    }
    else if (func == "ZqvMt_IMTempSubscribeReq" && pRecord)
    {
        TZqvImErrHandle head = {0, dwHandle};
        std::string jid;
        u32 dwOwn = kStateOffline;
        {
            CSimLock::Scope scope(m_lock);
            head.dwError = TakeFailure(func);
            // The record is read no further than its own length or that of a jid field, whichever
            // is smaller.
            jid = SimText(static_cast<const char*>(pRecord), std::min<u32>(dwLen, ZQVMT_IM_JID_LEN));
            // With an armed failure the empty jid switches off both steps below: no watcher is
            // added and no presence is relayed.
            if (head.dwError)
                jid.clear();
            if (!jid.empty() && std::find(m_watchers.begin(), m_watchers.end(), jid) == m_watchers.end())
                m_watchers.push_back(jid);
            dwOwn = m_dwOwnState;
        }
        // The request's own record goes back in the acknowledgement, which tells the client which
        // subscription it belongs to.
        SimRaise(EV_ZQVMT_IM_TEMP_SUBSCRIBE_ACK, &head, sizeof(head), pRecord, dwLen);
        // The subscribed jid's process answers with its presence.
        if (!jid.empty())
            CSimChat::Instance().RelayPresence({jid}, dwOwn, false);
    }
    else if (func == "ZqvMt_IMGetOrganizationStateReq")
        CSimCore::Instance().Server().Later([this, dwHandle] { OnOrganizationState(dwHandle); });
    else if (func == "ZqvMt_IMGetFriendConferenceReq")
    {
        TZqvImErrHandle head = {0, dwHandle};
        TZqvFriendConferenceInfo info = {};
        // The first four bytes of the request, if it has that many, come back in the answer;
        // otherwise the value is 0.
        if (pRecord && dwLen >= sizeof(u32))
            memcpy(&info.dwValue, pRecord, sizeof(u32));
        {
            CSimLock::Scope scope(m_lock);
            head.dwError = TakeFailure(func);
            for (const auto& f : m_friendConfs)
            {
                // The answer has a fixed number of entries, so further conferences are left out.
                if (info.dwCount >= ZQVMT_FRIEND_CONF_MAX)
                    break;
                SimPut(info.atEntry[info.dwCount].achJid, sizeof(info.atEntry[0].achJid), f.first);
                SimPut(info.atEntry[info.dwCount].achConfE164, sizeof(info.atEntry[0].achConfE164), f.second);
                ++info.dwCount;
            }
        }
        SimRaise(EV_ZQVMT_IM_FRIEND_CONF_ACK, &head, sizeof(head), &info, sizeof(info));
    }
    else if (func != "ZqvMt_IMSetReadyReq" && pRecord)
    {
        // The remaining functions with a record go to the roster. QueueMutual can only collect
        // relays there, because the lock is held; they are swapped out under a short lock and sent
        // after it. The swap empties m_relays, so no relay goes out twice.
        OnRosterChange(func, pRecord, dwLen, dwExtra);
        std::vector<TRosterRelay> relays;
        {
            CSimLock::Scope scope(m_lock);
            relays.swap(m_relays);
        }
        for (const TRosterRelay& r : relays)
            CSimChat::Instance().RelayRoster(r.jid, r.dwEvent, r.body);
    }
    return ZQVMT_OK;
}

// Prepares the matching change in the other account's roster. If "anna" adds bob@x, bob's process
// is to get an entry for anna@x with serial number "m-anna", and deleting bob sends a removal of
// "m-anna". Runs only with mutual contacts switched on, a session, and an account contact that has
// a jid. m_lock must be held, and OnCall sends what is queued.
void CSimIm::QueueMutual(const TMember& other, bool bAdded)
{
    if (!m_bMutual || m_session.empty() || other.dwType != ZQVMT_IM_CONTACT_ACCOUNT || other.jid.empty())
        return;
    // The own entry in the other's roster: in its ungrouped group, under a
    // serial number both sides can name again for the removal.
    TMember self;
    self.sn = "m-" + m_session;
    self.group = "1";
    self.jid = JidOf(m_session);
    self.dwType = ZQVMT_IM_CONTACT_ACCOUNT;
    TRosterRelay r;
    r.jid = other.jid;
    if (bAdded)
    {
        r.dwEvent = EV_ZQVMT_IM_ADD_MEMBER_ACK;
        // Sized to exactly one record, which FillMember then writes in place.
        r.body.resize(sizeof(tagTImMemberInfo_Api));
        FillMember(self, *reinterpret_cast<tagTImMemberInfo_Api*>(r.body.data()));
    }
    else
    {
        r.dwEvent = EV_ZQVMT_IM_DEL_MEMBER_ACK;
        r.body.resize(ZQVMT_IM_SN_LEN);
        SimPut(reinterpret_cast<char*>(r.body.data()), ZQVMT_IM_SN_LEN, self.sn);
    }
    m_relays.push_back(r);
}

// The organisation's people, one 5052 each with what the server knows of them.
void CSimIm::OnOrganizationState(u32 dwHandle)
{
    // The lock is taken anew for each person, so other requests can get in between when the list
    // is long. The events carry the handle of the request, even if the session has changed
    // meanwhile.
    const std::shared_ptr<const std::vector<std::string>> pJids = CSimOrg::Instance().Jids();
    TZqvImHandle h = {dwHandle};
    for (const std::string& jid : *pJids)
    {
        TZqvImPresenceNtf ntf;
        memset(&ntf, 0, sizeof(ntf));
        {
            CSimLock::Scope scope(m_lock);
            SimPut(ntf.achJid, sizeof(ntf.achJid), jid);
            // Reports terminal type 1 with its own state; dwState beside it covers the person's
            // other terminals as well.
            ntf.dwTerminalType = 1;
            ntf.dwTerminalState = StateOf(jid, 1);
            ntf.dwState = OverallOf(jid);
            ntf.bSelf = !m_session.empty() && jid == JidOf(m_session) ? 1 : 0;
        }
        SimRaise(EV_ZQVMT_IM_PRESENCE_NTF, &h, sizeof(h), &ntf, sizeof(ntf));
    }
}

// Returns 0 while nobody is logged in.
u32 CSimIm::GetHandle()
{
    CSimLock::Scope scope(m_lock);
    return m_dwHandle;
}

// Arms an error for the next request with exactly this function name. One failure is kept per
// name, so a second call before the request replaces the first, and an error of 0 acts as no
// failure.
void CSimIm::FailNext(const std::string& func, u32 dwError)
{
    CSimLock::Scope scope(m_lock);
    m_failures[func] = dwError;
}

// Stores the new state for each jid and raises it, as one event per jid or as one batch event. The
// states are stored even without a session, so a later login sees them, but then no event is
// raised and the result is false.
bool CSimIm::PushPresence(const std::vector<std::string>& jids, u32 dwTerminal, u32 dwState, bool bBatch)
{
    std::vector<TZqvImPresenceBatchEntry> entries;
    u32 handle;
    {
        CSimLock::Scope scope(m_lock);
        handle = m_dwHandle;
        std::string self = JidOf(m_session);
        for (const std::string& jid : jids)
        {
            m_presence[jid][dwTerminal] = dwState;
            TZqvImPresenceBatchEntry e;
            memset(&e, 0, sizeof(e));
            e.dwHandle = handle;
            SimPut(e.tNtf.achJid, sizeof(e.tNtf.achJid), jid);
            e.tNtf.dwTerminalType = dwTerminal;
            e.tNtf.dwTerminalState = dwState;
            // Worked out after the new state is stored: with terminal 1 online (3), setting
            // terminal 2 to offline (1) leaves the overall state at 3.
            e.tNtf.dwState = OverallOf(jid);
            // Without a session the own jid may come out empty, and the first test keeps an empty
            // jid from matching it.
            e.tNtf.bSelf = !m_session.empty() && jid == self ? 1 : 0;
            entries.push_back(e);
        }
    }
    if (!handle || entries.empty())
        return false;
    if (!bBatch)
    {
        TZqvImHandle h = {handle};
        for (const TZqvImPresenceBatchEntry& e : entries)
            SimRaise(EV_ZQVMT_IM_PRESENCE_NTF, &h, sizeof(h), &e.tNtf, sizeof(e.tNtf));
        return true;
    }
    std::vector<u8> body = SimCountedBody(entries, 0, entries.size());
    // A batch over 1 MiB is not raised and returns false, though its states are already stored.
    if (body.size() > 1024 * 1024)
        return false;
    SimRaise(EV_ZQVMT_IM_PRESENCE_BATCH_NTF, body.data(), static_cast<u32>(body.size()));
    return true;
}

// Ends the session from the server's side; bUser selects which of two events tells the client. The
// handle is cleared before the event, so requests with the old one are refused until a new login.
// A second call raises nothing, and unlike a logout the peers are not told.
void CSimIm::Drop(bool bUser)
{
    {
        CSimLock::Scope scope(m_lock);
        if (!m_dwHandle)
            return;
        m_dwHandle = 0;
        m_session.clear();
    }
    SimRaise(bUser ? EV_ZQVMT_IM_USER_DROPPED_NTF : EV_ZQVMT_IM_LINK_LOST_IND, nullptr, 0);
}

// Looks the account up without creating it, unlike Current; an unknown account counts as 0.
u32 CSimIm::CountGroups(const std::string& account)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_accounts.find(account);
    return it == m_accounts.end() ? 0 : static_cast<u32>(it->second.groups.size());
}

u32 CSimIm::CountContacts(const std::string& account, const char* pszGroupSn)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_accounts.find(account);
    if (it == m_accounts.end())
        return 0;
    u32 n = 0;
    // The conditional covers the whole "or": without a group serial number each contact counts,
    // otherwise those in that group.
    for (const TMember& m : it->second.members)
        n += !pszGroupSn || m.group == pszGroupSn ? 1 : 0;
    return n;
}

// ---- exports ----

ZQVSIM_API uint32_t ZqvSimIm_OnCall(const char* pszFunc, uint32_t dwHandle, const void* pRecord,
                                    uint32_t dwRecordLen, uint32_t dwExtra)
{
    // A null function name is refused with the same status as a request without a session.
    return pszFunc ? CSimIm::Instance().OnCall(pszFunc, dwHandle, pRecord, dwRecordLen, dwExtra) : kStatusRefused;
}

ZQVSIM_API int ZqvSimIm_GetApsUserInfo(void* pInfo, uint32_t dwLen)
{
    // A buffer smaller than the record is left untouched. If no account has been validated, the
    // caller gets a zeroed record and 0.
    if (!pInfo || dwLen < sizeof(TZqvApsUserInfo))
        return 0;
    TZqvApsUserInfo info;
    bool bGot = CSimIm::Instance().GetApsUserInfo(info);
    memcpy(pInfo, &info, sizeof(info));
    return bGot ? 1 : 0;
}

ZQVSIM_API uint32_t ZqvSimIm_GetHandle()
{
    return CSimIm::Instance().GetHandle();
}

ZQVSIM_API void ZqvSimIm_FailNext(const char* pszFunc, uint32_t dwError)
{
    if (pszFunc)
        CSimIm::Instance().FailNext(pszFunc, dwError);
}

ZQVSIM_API int ZqvSimIm_PushPresence(const char* pszJid, uint32_t dwTerminalType, uint32_t dwState)
{
    if (!pszJid)
        return 0;
    return CSimIm::Instance().PushPresence({pszJid}, dwTerminalType, dwState, false) ? 1 : 0;
}

ZQVSIM_API int ZqvSimIm_PushPresenceBatch(const char* const* ppszJids, uint32_t dwCount, uint32_t dwTerminalType,
                                          uint32_t dwState)
{
    if (!ppszJids)
        return 0;
    std::vector<std::string> jids;
    // Null entries are skipped, so the batch can hold fewer jids than dwCount; with none left the
    // call returns 0.
    for (uint32_t i = 0; i < dwCount; ++i)
        if (ppszJids[i])
            jids.push_back(ppszJids[i]);
    return CSimIm::Instance().PushPresence(jids, dwTerminalType, dwState, true) ? 1 : 0;
}

ZQVSIM_API void ZqvSimIm_DropLink()
{
    CSimIm::Instance().Drop(false);
}

ZQVSIM_API void ZqvSimIm_DropUser()
{
    CSimIm::Instance().Drop(true);
}

ZQVSIM_API uint32_t ZqvSimIm_CountGroups(const char* pszAccount)
{
    return pszAccount ? CSimIm::Instance().CountGroups(pszAccount) : 0;
}

ZQVSIM_API uint32_t ZqvSimIm_CountContacts(const char* pszAccount, const char* pszGroupSn)
{
    return pszAccount ? CSimIm::Instance().CountContacts(pszAccount, pszGroupSn) : 0;
}
