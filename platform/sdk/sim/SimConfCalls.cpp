// The conference server's calls and conferences: dialling, answering and
// ending calls, creating, joining and leaving conferences, and the roles.
#include "SimConf.h"

#include <cstdio>
#include <cstring>
#include "SimText.h"
#include "ZqvMtConf.h"

using namespace simconf;

// ---- point-to-point calls ------------------------------------------------

void CSimConfServer::MakeCall(TTerm& a, const std::string& target, u32 dwRate)
{
    // A terminal in a call, ringing or in a conference keeps its state: the request is logged and
    // dropped, and no event is sent back.
    if (a.state != emIdle)
    {
        SimConfLog("call from %s while busy ignored", a.number.c_str());
        return;
    }
    // A rule for the dialled number overrides how the target behaves, whether or not a terminal
    // with that number exists. No rule gives an empty string, which leaves the outcome to the
    // terminal's own state.
    auto rule = m_rules.find(target);
    std::string r = rule == m_rules.end() ? "" : rule->second;
    TTerm* b = Find(target);
    a.dwRate = dwRate;
    a.peer = target;
    a.bCaller = true;
    // Calling one's own number counts as busy: the state check above has just found the caller
    // idle, so the comparison with &a is what catches it.
    if (r == "busy" || (b && b->state != emIdle) || b == &a)
    {
        a.state = emIdle;
        SendWord(a, EV_ZQVMT_CONF_CANCELED, ZQVMT_REASON_PEER_BUSY);
        return;
    }
    // A missing terminal is unreachable when it also has no rule. With the rule "noanswer" and no
    // terminal, the call passes this test and rings further down.
    if (r == "unreachable" || (!b && r.empty()))
    {
        if (!b)
            SimConfLog("call from %s to %s: no such terminal", a.number.c_str(), target.c_str());
        SendWord(a, EV_ZQVMT_CONF_CANCELED, ZQVMT_REASON_PEER_UNREACHABLE);
        return;
    }
    a.state = emCalling;
    // The ringing deadline is kept on the caller's side; the callee gets none here. Accept and
    // EndCall set it back to 0.
    a.dwDeadline = Deadline(m_settings.dwRingSeconds);
    a.nConf = -1;
    TCallLinkState st = LinkState(a, ZQVMT_CALL_KIND_TERMINAL);
    Send(a, EV_ZQVMT_CONF_CALLING, &st, sizeof(st));
    // The digits after the seven characters of "refuse:" become the reason, so "refuse:12" cancels
    // with 12. The caller has already had the calling event, so it sees a call that started and
    // was then turned down. A rule shorter than seven characters simply doesn't match.
    if (r.compare(0, 7, "refuse:") == 0)
    {
        a.state = emIdle;
        SendWord(a, EV_ZQVMT_CONF_CANCELED, static_cast<u32>(atoi(r.c_str() + 7)));
        return;
    }
    if (!b || r == "noanswer")
    {
        Mirror(a);
        return;   // rings until the time is up
    }
    b->state = emRinging;
    b->peer = a.number;
    b->bCaller = false;
    b->dwRate = dwRate;
    // The -1 marks this as a call between two terminals. Accept and Hangup read a ringing terminal
    // with nConf of 0 or more as invited to a conference, so a leftover id would send the answer
    // down the wrong path.
    b->nConf = -1;
    TCallLinkState sb = LinkState(*b, ZQVMT_CALL_KIND_TERMINAL);
    Send(*b, EV_ZQVMT_CONF_INCOMING, &sb, sizeof(sb));
    Mirror(a);
    Mirror(*b);
}

void CSimConfServer::Accept(TTerm& b)
{
    if (b.state != emRinging)
        return;
    if (b.nConf >= 0)
    {
        // The conference server's call: answering it is joining.
        TConf* c = Conf(b.nConf);
        // A conference whose last member leaves is erased by Leave while its invitees may still be
        // ringing, so the id can lead nowhere by the time of the answer.
        if (!c)
        {
            b.state = emIdle;
            return;
        }
        Admit(*c, b);
        return;
    }
    TTerm* a = Find(b.peer);
    // The caller must still be waiting. If it has hung up or gone elsewhere, the answer is dropped
    // before either side changes state.
    if (!a || a->state != emCalling)
        return;
    a->state = b.state = emInP2P;
    a->dwDeadline = b.dwDeadline = 0;
    // The type follows the caller's rate and is the same for both ends: 1 at exactly kAudioRate, 0
    // at any other rate.
    u32 dwType = a->dwRate == kAudioRate ? 1 : 0;
    SendWord(*a, EV_ZQVMT_CONF_TYPE_NTF, dwType);
    SendWord(b, EV_ZQVMT_CONF_TYPE_NTF, dwType);
    Mirror(*a);
    Mirror(b);
    TCallLinkState sa = LinkState(*a, ZQVMT_CALL_KIND_TERMINAL);
    TCallLinkState sb = LinkState(b, ZQVMT_CALL_KIND_TERMINAL);
    Send(*a, EV_ZQVMT_CONF_P2P_STARTED, &sa, sizeof(sa));
    Send(b, EV_ZQVMT_CONF_P2P_STARTED, &sb, sizeof(sb));
    ShareVideoStates(b);
    AskDynamicCode(*a);
    AskDynamicCode(b);
}

// Ends a call for a and, where it applies, for the other end b, giving both the same event and
// reason. b may be null.
void CSimConfServer::EndCall(TTerm& a, TTerm* b, u32 dwEvent, u32 dwReason)
{
    std::string peer = a.peer;
    a.state = emIdle;
    a.peer.clear();
    a.dwDeadline = 0;
    a.nConf = -1;
    SendWord(a, dwEvent, dwReason);
    Mirror(a);
    // The other end is released if it names a as its peer. A terminal that a tried to reach but
    // that is tied to someone else must keep its own call.
    if (b && b->peer == a.number)
    {
        b->state = emIdle;
        b->peer.clear();
        b->dwDeadline = 0;
        SendWord(*b, dwEvent, dwReason);
        Mirror(*b);
    }
}

// Picks the way out from the state of t: leave the conference, turn down an invitation, end a
// running call or cancel one still ringing. An idle terminal falls through all the tests and
// nothing is sent.
void CSimConfServer::Hangup(TTerm& t, u32 dwReason)
{
    if (t.state == emInConf)
    {
        if (TConf* c = Conf(t.nConf))
            Leave(*c, t, dwReason, EV_ZQVMT_CONF_MCONF_ENDED);
        return;
    }
    // This must come before the peer lookup below, because Invite stores the conference's number
    // in peer, not a terminal's.
    if (t.state == emRinging && t.nConf >= 0)
    {
        EndInvitation(t, dwReason);
        return;
    }
    TTerm* peer = Find(t.peer);
    if (t.state == emInP2P)
        EndCall(t, peer, EV_ZQVMT_CONF_P2P_ENDED, dwReason);
    else if (t.state == emCalling || t.state == emRinging)
    {
        // Kept before EndCall, which sets the state to idle and so wipes out which side was the
        // caller.
        bool bCallerCancels = t.state == emCalling;
        EndCall(t, peer, EV_ZQVMT_CONF_CANCELED, dwReason);
        if (bCallerCancels && peer)
        {
            // The callee keeps a missed call.
            TMtMissedCall missed = {};
            missed.dwCallRate = t.dwRate;
            FillAlias(missed.tAlias, t.name, t.number);
            Send(*peer, EV_ZQVMT_CONF_CALL_MISSED, &missed, sizeof(missed));
        }
    }
}

// ---- conferences -----------------------------------------------------------

std::string CSimConfServer::NewConfE164()
{
    // Tries each number of the inclusive range once. With first 100 and last 102 the difference is
    // 2, so n runs from 0 to 2 and three numbers are tried. An empty string means that all are in
    // use.
    for (u32 n = 0; n <= m_settings.dwLastNumber - m_settings.dwFirstNumber; ++n)
    {
        u32 v = m_dwNextNumber++;
        // The counter wraps to the first number after the last one. It keeps its place between
        // calls, so a number just freed is not handed out again until the counter comes round to
        // it.
        if (m_dwNextNumber > m_settings.dwLastNumber)
            m_dwNextNumber = m_settings.dwFirstNumber;
        std::string e164 = std::to_string(v);
        if (!ConfByE164(e164))
            return e164;
    }
    return std::string();
}

void CSimConfServer::Create(TTerm& a, const std::string& name, const std::vector<std::string>& invitees, bool bRest,
                            const std::string& password)
{
    u32 dwFail = 0;
    // A planned failure works once: it is erased as it is read, so the next creation goes ahead
    // normally.
    auto fail = m_failNext.find("create");
    if (fail != m_failNext.end())
    {
        dwFail = fail->second;
        m_failNext.erase(fail);
    }
    // A number is drawn only for an idle terminal without a planned failure, so a refused request
    // does not move the counter on.
    std::string e164 = a.state == emIdle && !dwFail ? NewConfE164() : std::string();
    if (e164.empty())
    {
        // An idle terminal gets here when no number was free, which is reported as unreachable; a
        // terminal in another state is reported as busy.
        if (!dwFail)
            dwFail = a.state == emIdle ? ZQVMT_REASON_UNREACHABLE : ZQVMT_REASON_BUSY;
        if (bRest)
        {
            TRestRsp rsp = {};
            rsp.dwErrorID = dwFail;
            SimPut(rsp.achErrorInfo, sizeof(rsp.achErrorInfo), "create refused");
            Send(a, EV_ZQVMT_MG_NEW_CREATE_CONF_IND, &rsp, sizeof(rsp));
        }
        else
            SendWord(a, EV_ZQVMT_CONF_CREATE_IND, dwFail);
        return;
    }
    // The map entry is made under the current id and the counter moves on in the next statement,
    // so the key and nId stay equal. Conf lookups and the erase in Leave and EndConf rely on that.
    TConf& c = m_confs[m_nNextConf];
    c.nId = m_nNextConf++;
    c.e164 = e164;
    c.name = name;
    c.password = password;
    c.dwRate = a.dwRate;
    c.dwMinutesLeft = m_settings.dwDuration;
    c.dwNextMinute = Deadline(m_settings.dwMinuteSeconds);
    GetSystemTime(&c.tStart);
    if (bRest)
    {
        TRestRsp rsp = {};
        // Success is 1000 in this reply but 0 in the plain word sent on the other branch.
        rsp.dwErrorID = 1000;
        Send(a, EV_ZQVMT_MG_NEW_CREATE_CONF_IND, &rsp, sizeof(rsp));
    }
    else
        SendWord(a, EV_ZQVMT_CONF_CREATE_IND, 0);
    a.nConf = c.nId;
    a.bCaller = true;
    // The creator passes through ringing, as a caller would, before Admit puts it in the
    // conference.
    a.state = emRinging;
    SimConfLog("conference %s (%s) created by %s", c.e164.c_str(), c.name.c_str(), a.number.c_str());
    TCallLinkState st = LinkState(a, ZQVMT_CALL_KIND_MCU);
    Send(a, EV_ZQVMT_CONF_CALLING, &st, sizeof(st));
    Admit(c, a);
    // The chair is set after Admit because SendChairPos tells the members, and the creator must be
    // among them to hear it. Failed invitations below are reported to the creator.
    SetChair(c, a.number);
    for (const std::string& number : invitees)
        Invite(c, a, number);
}

void CSimConfServer::Join(TTerm& a, const std::string& e164, const std::string& password)
{
    u32 dwFail = 0;
    auto fail = m_failNext.find("join");
    if (fail != m_failNext.end())
    {
        dwFail = fail->second;
        m_failNext.erase(fail);
    }
    TConf* c = ConfByE164(e164);
    // With a planned failure the room is not opened, so a refused join leaves no conference
    // behind.
    if (!c && !dwFail)
    {
        // A virtual room of the world opens at its first join.
        for (const auto& room : m_settings.rooms)
        {
            if (room.first != e164)
                continue;
            TConf& nc = m_confs[m_nNextConf];
            nc.nId = m_nNextConf++;
            nc.e164 = room.first;
            nc.name = room.second;
            // The room list holds just number and name, so the password and encryption flag are
            // looked up in the raw settings by the same number. If "rooms" is missing or not an
            // array, the loop does not run and the room keeps its defaults.
            const Json::Value& rooms = m_settings.section["rooms"];
            for (Json::ArrayIndex i = 0; rooms.isArray() && i < rooms.size(); ++i)
                if (rooms[i].isObject() && rooms[i].get("e164", "").asString() == e164)
                {
                    nc.password = rooms[i].get("password", "").asString();
                    nc.bEncrypted = rooms[i].get("encrypted", false).asBool();
                }
            nc.dwMinutesLeft = m_settings.dwDuration;
            nc.dwNextMinute = Deadline(m_settings.dwMinuteSeconds);
            GetSystemTime(&nc.tStart);
            c = &nc;
        }
    }
    if (dwFail || !c || a.state != emIdle)
    {
        // The reasons rank: a planned failure first, then 20404 for an unknown conference, then
        // busy.
        SendWord(a, EV_ZQVMT_CONF_JOIN_IND, dwFail ? dwFail : !c ? 20404u : ZQVMT_REASON_BUSY);
        return;
    }
    if (!c->password.empty() && password != c->password)
    {
        // Asked again until the password is right or wrong three times.
        if (a.pendingJoin != e164)
            a.dwPwdTries = 0;
        // The terminal stays idle while it is asked, and pendingJoin remembers which conference
        // the password is for.
        a.pendingJoin = e164;
        Send(a, EV_ZQVMT_CONF_REQ_PWD_NTF);
        return;
    }
    a.pendingJoin.clear();
    a.dwPwdTries = 0;
    SendWord(a, EV_ZQVMT_CONF_JOIN_IND, 0);
    a.nConf = c->nId;
    a.bCaller = true;
    a.state = emRinging;
    TCallLinkState st = LinkState(a, ZQVMT_CALL_KIND_MCU);
    Send(a, EV_ZQVMT_CONF_CALLING, &st, sizeof(st));
    // Read before Admit, which adds the joiner to the list. A room may have been opened by someone
    // who then failed the password, so the chair goes to the first terminal actually admitted.
    bool bFirst = c->members.empty();
    Admit(*c, a);
    if (bFirst)
        SetChair(*c, a.number);
}

// Turns an invitee's address into a terminal number, or an empty string when nothing matches. A
// number is returned as it is; other kinds are treated as account ids.
std::string CSimConfServer::NumberOfMember(u32 dwKind, const std::string& address) const
{
    if (dwKind == emMemberE164)
        return address;
    // An account id may come with the domain of its jid.
    const size_t at = address.find('@');
    // The full address is tried before the part ahead of the "@": "user7@domain" is looked up as
    // itself, then as "user7". Without an "@" the second key is empty.
    for (const std::string& key : {address, at == std::string::npos ? std::string() : address.substr(0, at)})
    {
        // An empty key must be skipped, or it would match a terminal that has no name yet.
        if (key.empty())
            continue;
        auto it = m_settings.accountNumbers.find(key);
        if (it != m_settings.accountNumbers.end())
            return it->second;
        // A platform joins under its account's name.
        for (const auto& term : m_terms)
            if (term.second.name == key && !term.second.number.empty())
                return term.second.number;
    }
    return std::string();
}

void CSimConfServer::Invite(TConf& c, TTerm& from, const std::string& number)
{
    // Recorded before any check, so failed invitations are in the list too. The form is conference
    // number, digit, invitee, such as "8001 1 8002"; InvitePhone writes 3 as the digit.
    m_invites.push_back(c.e164 + " 1 " + number);
    TTerm* b = Find(number);
    auto rule = m_rules.find(number);
    std::string r = rule == m_rules.end() ? "" : rule->second;
    u32 dwReason = 0;
    // The null test comes first, so the later branches can read b. Unlike in MakeCall, a rule
    // cannot stand in for a missing terminal here.
    if (!b || r == "unreachable")
        dwReason = ZQVMT_REASON_UNREACHABLE;
    else if (b->state != emIdle || r == "busy")
        dwReason = ZQVMT_REASON_BUSY;
    else if (r.compare(0, 7, "refuse:") == 0)
        dwReason = static_cast<u32>(atoi(r.c_str() + 7));
    if (dwReason || !b)
    {
        if (!b)
            SimConfLog("invitation of %s to %s: no such terminal", number.c_str(), c.e164.c_str());
        InviteFailed(from, number, dwReason);
        return;
    }
    b->state = emRinging;
    // The conference id in nConf is what makes Accept admit this terminal and Hangup turn the
    // invitation down. The invitee joins the member list when it answers, not now.
    b->nConf = c.nId;
    b->peer = c.e164;
    b->bCaller = false;
    b->dwRate = from.dwRate;
    b->dwDeadline = r == "noanswer" ? Deadline(m_settings.dwRingSeconds) : Deadline(m_settings.dwRingSeconds);
    TCallLinkState st = LinkState(*b, ZQVMT_CALL_KIND_MCU);
    Send(*b, EV_ZQVMT_CONF_CALLING, &st, sizeof(st));
    Mirror(*b);
}

void CSimConfServer::InvitePhone(TConf& c, TTerm& from, const std::string& number)
{
    m_invites.push_back(c.e164 + " 3 " + number);
    auto rule = m_rules.find(number);
    // No terminal is looked up for a telephone. Only a "refuse:" rule brings a reply; otherwise
    // the invitation is just recorded.
    if (rule != m_rules.end() && rule->second.compare(0, 7, "refuse:") == 0)
        InviteFailed(from, number, static_cast<u32>(atoi(rule->second.c_str() + 7)), emCallAddrTelephone);
}

void CSimConfServer::InviteFailed(TTerm& to, const std::string& number, u32 dwReason, u32 dwKind)
{
    TMtCallAddr addr = {};
    addr.dwType = dwKind;
    SimPut(addr.achAlias, sizeof(addr.achAlias), number);
    // The body has two parts, the address and then the four-byte reason.
    Send(to, EV_ZQVMT_CONF_INVITE_FAILED, &addr, sizeof(addr), &dwReason, 4);
}

// An invitation refused or unanswered: the invitee is free again and the chair learns it.
void CSimConfServer::EndInvitation(TTerm& t, u32 dwReason)
{
    // Looked up before nConf is reset below. If the conference is already gone, the invitee is
    // still freed and told, and no chair is informed.
    TConf* c = Conf(t.nConf);
    t.state = emIdle;
    t.nConf = -1;
    SendWord(t, EV_ZQVMT_CONF_CANCELED, dwReason);
    if (c)
        if (TTerm* chair = Find(c->chair))
            InviteFailed(*chair, t.number, dwReason);
    Mirror(t);
}

void CSimConfServer::SendConfInfo(TConf& c, TTerm& to)
{
    tagTMtConfInfo_Api info = {};
    // The conference server gives its start time in UTC+8.
    FILETIME ft;
    SystemTimeToFileTime(&c.tStart, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // A FILETIME counts units of 100 nanoseconds, so an hour is 3600 * 10000000 of them. Adding on
    // this scale carries into the date: 20:30 on 31 December becomes 04:30 on 1 January of the
    // next year.
    u.QuadPart += 8ull * 3600 * 10000000;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    info.wYear = st.wYear;
    info.byMonth = static_cast<u8>(st.wMonth);
    info.byDay = static_cast<u8>(st.wDay);
    info.byHour = static_cast<u8>(st.wHour);
    info.byMinute = static_cast<u8>(st.wMinute);
    info.bySecond = static_cast<u8>(st.wSecond);
    info.wDuration = static_cast<u16>(c.dwMinutesLeft);
    // The rate is that of the receiving terminal, so members of one conference can be given
    // different values.
    info.wBitRate = static_cast<u16>(to.dwRate);
    SimPut(info.achConfName, sizeof(info.achConfName), c.name);
    SimPut(info.achConfE164, sizeof(info.achConfE164), c.e164);
    // The structure starts zeroed, so a conference without a chair or speaker sends an empty label
    // for that role.
    if (TTerm* chair = Find(c.chair))
        info.tChairman = Label(*chair);
    if (TTerm* speaker = Find(c.speaker))
        info.tSpeaker = Label(*speaker);
    info.dwCapFlag = c.dwDualMode;
    info.dwDualMode = c.dwDualMode;
    SimPut(info.achPassword, sizeof(info.achPassword), c.password);
    info.tVmpParam = c.vmp;
    info.dwDiscussMode = c.dwDiscuss;
    Send(to, EV_ZQVMT_CONF_INFO_NTF, &info, sizeof(info));
}

// Makes t a member and brings both sides up to date: t gets its label, the conference information
// and the full list, and the others get its record. The caller must have checked that t may join
// and is not a member yet, since the number is added without a test for duplicates.
void CSimConfServer::Admit(TConf& c, TTerm& t)
{
    t.state = emInConf;
    t.nConf = c.nId;
    t.dwDeadline = 0;
    // Ids rise by one for each admission, and Leave does not give them back, so a terminal that
    // rejoins gets a new one.
    t.dwTerId = c.dwNextTerId++;
    t.bMute = t.bQuiet = false;
    t.peer = c.e164;
    // Added before the list is built, so the joiner finds itself in it.
    c.members.push_back(t.number);
    TMtLabel l = Label(t);
    Send(t, EV_ZQVMT_CONF_LABEL_ASSIGN, &l, sizeof(l));
    Mirror(t);
    TCallLinkState st = LinkState(t, ZQVMT_CALL_KIND_MCU);
    Send(t, EV_ZQVMT_CONF_MCONF_STARTED, &st, sizeof(st));
    SendConfInfo(c, t);
    if (c.bEncrypted)
        SendWord(t, EV_ZQVMT_CONF_ENCRYPT_IND, 1);
    std::vector<TConfMtRecord> list;
    for (const std::string& number : c.members)
        if (TTerm* m = Find(number))
            list.push_back(MemberRecord(c, *m));
    // The count is taken from the records built, not from the members: with three members of which
    // one has no terminal, it is 2 and matches the data sent.
    u32 dwCount = static_cast<u32>(list.size());
    Send(t, EV_ZQVMT_CONF_TER_LIST_NTF, list.data(), dwCount * static_cast<u32>(sizeof(TConfMtRecord)), &dwCount, 4);
    TConfMtRecord self = MemberRecord(c, t);
    for (const std::string& number : c.members)
    {
        TTerm* m = Find(number);
        // Each platform adds the joiner to its mirror before the join's
        // handler reads the list: one record, not the whole list, per member.
        if (m && m != &t)
            Send(*m, EV_ZQVMT_CONF_TER_JOIN_NTF, &self, sizeof(self));
    }
    ShareVideoStates(t);
    ShareRunningDual(t);
}

// Takes t out of the conference and tells those who stay. When the last member goes, the
// conference is erased and c no longer exists, so callers must not use it after this returns.
void CSimConfServer::Leave(TConf& c, TTerm& t, u32 dwReason, u32 dwEventToSelf)
{
    // Taken while t still belongs to the conference, because the others are told of the departure
    // with this label after its fields are cleared.
    TMtLabel l = Label(t);
    for (auto it = c.members.begin(); it != c.members.end(); ++it)
        if (*it == t.number)
        {
            c.members.erase(it);
            break;
        }
    bool bWasChair = c.chair == t.number, bWasSpeaker = c.speaker == t.number;
    t.state = emIdle;
    t.nConf = -1;
    t.peer.clear();
    t.seeing.clear();
    c.custom.erase(t.number);
    // With 0 the terminal is taken out silently: it gets no event and no mirror update from here.
    if (dwEventToSelf)
    {
        SendWord(t, dwEventToSelf, dwReason);
        Mirror(t);
    }
    if (c.members.empty())
    {
        SimConfLog("conference %s ends empty", c.e164.c_str());
        m_confs.erase(c.nId);
        return;
    }
    // The roles are emptied before the loop, so the labels sent below show the vacant role as
    // empty. No other member is made chair here.
    if (bWasChair)
        c.chair.clear();
    if (bWasSpeaker)
        c.speaker.clear();
    for (const std::string& number : c.members)
        if (TTerm* m = Find(number))
        {
            Send(*m, EV_ZQVMT_CONF_TER_LEFT, &l, sizeof(l));
            // The departed role is told as the simple information.
            if (bWasChair || bWasSpeaker)
            {
                TTerm* chair = Find(c.chair);
                TTerm* speaker = Find(c.speaker);
                // The speaker goes first and the chair second; a role that nobody holds is sent as
                // an empty label.
                TMtLabel labels[2] = {speaker ? Label(*speaker) : TMtLabel(), chair ? Label(*chair) : TMtLabel()};
                Send(*m, EV_ZQVMT_CONF_SIMPLE_INFO_IND, &labels[0], sizeof(labels[0]), &labels[1], sizeof(labels[1]));
            }
        }
}

void CSimConfServer::EndConf(TConf& c, u32 dwReason)
{
    // The id is copied because the conference it belongs to is destroyed at the end; c must not be
    // used after this method.
    int nId = c.nId;
    std::vector<std::string> members = c.members;
    for (const std::string& number : members)
        if (TTerm* m = Find(number))
        {
            m->state = emIdle;
            m->nConf = -1;
            m->peer.clear();
            SendWord(*m, EV_ZQVMT_CONF_MCONF_ENDED, dwReason);
            Mirror(*m);
        }
    // Invitees still ringing are not in the member list, so they are found by searching all
    // terminals for the id. They get a cancel, while members get an end.
    for (auto& it : m_terms)
        if (it.second.state == emRinging && it.second.nConf == nId)
        {
            it.second.state = emIdle;
            it.second.nConf = -1;
            SendWord(it.second, EV_ZQVMT_CONF_CANCELED, dwReason);
        }
    SimConfLog("conference %s ended", c.e164.c_str());
    m_confs.erase(nId);
}

void CSimConfServer::SetChair(TConf& c, const std::string& number)
{
    // The old number is copied before it is overwritten, as it is needed to take the token from
    // the former chair.
    std::string old = c.chair;
    c.chair = number;
    // A change of chair also drops any request for the role still waiting, along with its
    // deadline.
    c.chairReq.clear();
    c.dwChairReqDeadline = 0;
    // Naming the same chair again does not withdraw the token; that terminal is just told 1 once
    // more.
    if (TTerm* o = Find(old))
        if (old != number)
            SendWord(*o, EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, 0);
    if (TTerm* n = Find(number))
        SendWord(*n, EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, 1);
    SendChairPos(c);
}

void CSimConfServer::SendChairPos(TConf& c)
{
    // Without a chair, the members get an empty label, which tells them that the role is vacant.
    TTerm* chair = Find(c.chair);
    TMtLabel l = chair ? Label(*chair) : TMtLabel();
    for (const std::string& number : c.members)
        if (TTerm* m = Find(number))
            Send(*m, EV_ZQVMT_CONF_CHAIR_POS_NTF, &l, sizeof(l));
}

void CSimConfServer::SetSpeaker(TConf& c, const std::string& number)
{
    std::string old = c.speaker;
    c.speaker = number;
    c.speakReq.clear();
    c.dwSpeakReqDeadline = 0;
    // A change of speaker ends a running chime-in.
    if (TTerm* ch = Find(c.chime))
    {
        SendWord(*ch, EV_ZQVMT_CONF_CHIME_STATE_IND, 0);
        c.chime.clear();
    }
    // The former speaker is told to stop before the new one is told to start. Choosing the same
    // speaker again skips the stop and repeats the start.
    if (TTerm* o = Find(old))
        if (old != number)
            Send(*o, EV_ZQVMT_CONF_CANCEL_SEE_BY_ALL);
    if (TTerm* n = Find(number))
        Send(*n, EV_ZQVMT_CONF_SEE_BY_ALL_IND);
    SendSpeakerPos(c);
}

void CSimConfServer::SendSpeakerPos(TConf& c)
{
    TTerm* speaker = Find(c.speaker);
    TMtLabel l = speaker ? Label(*speaker) : TMtLabel();
    for (const std::string& number : c.members)
        if (TTerm* m = Find(number))
            Send(*m, EV_ZQVMT_CONF_SPEAKER_POS_NTF, &l, sizeof(l));
    // Runs after all members have the new position, so each change of speaker also refreshes what
    // they are seeing.
    SendYouAreSeeing(c);
}
