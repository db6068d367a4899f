// The conference server's clock (ringing, requests, conference time) and
// the control calls of tests.
#include "SimConf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include "SimText.h"
#include "ZqvMtCfgEvent.h"
#include "ZqvMtConf.h"

using namespace simconf;

// ---- timers ------------------------------------------------------------------

void CSimConfServer::OnTimers()
{
    DWORD now = GetTickCount();
    for (auto& it : m_terms)
    {
        TTerm& t = it.second;
        if (!Expired(t.dwDeadline, now))
            continue;
        // The deadline is spent before the state is looked at; a terminal that is neither calling
        // nor ringing for a conference loses it with no other effect.
        t.dwDeadline = 0;
        if (t.state == emCalling)
        {
            SimConfLog("call from %s to %s: no answer", t.number.c_str(), t.peer.c_str());
            // An unknown callee gives null here: the call is still ended for the caller, and the
            // missed-call notice, which carries the caller's rate and alias, is left out.
            TTerm* b = Find(t.peer);
            EndCall(t, b, EV_ZQVMT_CONF_CANCELED, ZQVMT_REASON_NOANSWER);
            if (b)
            {
                TMtMissedCall missed = {};
                missed.dwCallRate = t.dwRate;
                FillAlias(missed.tAlias, t.name, t.number);
                Send(*b, EV_ZQVMT_CONF_CALL_MISSED, &missed, sizeof(missed));
            }
        }
        else if (t.state == emRinging && t.nConf >= 0)
        {
            SimConfLog("invitation of %s to %s: no answer", t.number.c_str(), t.peer.c_str());
            EndInvitation(t, ZQVMT_REASON_NOANSWER);
        }
    }
    // Conferences whose time is up are gathered by id and ended after the walks; ending one inside
    // the loop over m_confs could pull the entry from under the iterator.
    std::vector<int> over;
    for (auto& it : m_confs)
    {
        TConf& c = it.second;
        if (Expired(c.dwChairReqDeadline, now))
        {
            c.dwChairReqDeadline = 0;
            if (TTerm* r = Find(c.chairReq))
            {
                SendWord(*r, EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, 0);
                Send(*r, EV_ZQVMT_CONF_REQ_CHAIR_TIMEOUT);
            }
            c.chairReq.clear();
        }
        if (Expired(c.dwSpeakReqDeadline, now))
        {
            c.dwSpeakReqDeadline = 0;
            if (TTerm* r = Find(c.speakReq))
                Send(*r, EV_ZQVMT_CONF_REQ_SPEAKER_TIMEOUT);
            c.speakReq.clear();
        }
        if (Expired(c.dwNextMinute, now))
        {
            c.dwNextMinute = Deadline(m_settings.dwMinuteSeconds);
            // At most one minute is taken off per pass, however late it comes. The test keeps the
            // unsigned count from wrapping below 0; a conference already at 0 ends at this tick.
            if (c.dwMinutesLeft)
                --c.dwMinutesLeft;
            u16 w = static_cast<u16>(c.dwMinutesLeft);
            for (const std::string& number : c.members)
                if (TTerm* m = Find(number))
                {
                    // Going from 6 to 5 sends the will-end notice, 4 down to 1 send the rest time,
                    // and 0 sends neither but puts the conference on the list to end. One that
                    // starts with 5 minutes is at 4 after its first tick and gets no will-end
                    // notice.
                    if (c.dwMinutesLeft == 5)
                        Send(*m, EV_ZQVMT_CONF_WILL_END_IND, &w, sizeof(w));
                    else if (c.dwMinutesLeft < 5 && c.dwMinutesLeft)
                        Send(*m, EV_ZQVMT_CONF_REST_TIME_IND, &w, sizeof(w));
                }
            if (!c.dwMinutesLeft)
                over.push_back(c.nId);
        }
    }
    for (auto& it : m_confs)
        if (it.second.dwFlipRate)
            FlipStates(it.second, now);
    for (int nId : over)
        if (TConf* c = Conf(nId))
            EndConf(*c, ZQVMT_REASON_TIMEOVER);
}

// ---- terminals without a process ---------------------------------------------

std::vector<CSimConfServer::TTerm*> CSimConfServer::LinkedMembers(const TConf& c)
{
    // Pointers into m_terms, good only while those entries stay. Terminals without a process are
    // left out, since the callers use this list to send.
    std::vector<TTerm*> v;
    for (auto& it : m_terms)
        if (!it.second.bVirtual && it.second.state == emInConf && it.second.nConf == c.nId)
            v.push_back(&it.second);
    return v;
}

// Returns dwCount, or 0 when no conference has this number. Terminals are admitted one at a time,
// so adding 3 sends three join notices to each member with a process.
u32 CSimConfServer::AddTerminals(const std::string& e164, u32 dwCount, bool bPhone)
{
    CSimLock::Scope scope(m_lock);
    TConf* c = ConfByE164(e164);
    if (!c)
        return 0;
    for (u32 i = 0; i < dwCount; ++i)
    {
        TTerm& t = m_terms[m_nextVirtualKey--];
        t.bVirtual = true;
        t.number = std::to_string(m_dwNextVirtual++);
        // Names restart at 1 with each call and can repeat; the number comes from a running
        // counter and tells the terminals apart.
        t.name = (bPhone ? "SimTel-" : "SimTer-") + std::to_string(i + 1);
        // As the client reads the type: 0 a video terminal, 1 a telephone.
        t.dwMtType = bPhone ? 1 : 0;
        t.dwRate = bPhone ? kAudioRate : 1024;
        AdmitVirtual(*c, t);
    }
    SimConfLog("%u %s without a process joined %s", dwCount, bPhone ? "telephones" : "terminals", e164.c_str());
    return dwCount;
}

// Puts the terminal straight into the conference, with no ringing. Its number must be set and not
// yet among the members, as it is appended unchecked. A telephone dialled back comes through here
// too and gets a new terminal id.
void CSimConfServer::AdmitVirtual(TConf& c, TTerm& t)
{
    t.state = emInConf;
    t.nConf = c.nId;
    t.dwTerId = c.dwNextTerId++;
    t.peer = c.e164;
    // A telephone dialled back may still carry what FlipStates left in it.
    t.bMute = t.bQuiet = false;
    c.members.push_back(t.number);
    TConfMtRecord r = MemberRecord(c, t);
    for (TTerm* m : LinkedMembers(c))
        Send(*m, EV_ZQVMT_CONF_TER_JOIN_NTF, &r, sizeof(r));
}

// A telephone's line drops: it leaves as any member does, and the chair is asked whether to dial it again.
bool CSimConfServer::HangUpPhone(const std::string& e164, const std::string& number)
{
    CSimLock::Scope scope(m_lock);
    TConf* c = ConfByE164(e164);
    TTerm* t = Find(number);
    if (!c || !t || !t->bVirtual || t->dwMtType != 1 || t->state != emInConf || t->nConf != c->nId)
        return false;
    // Leave can end the conference and make c invalid, so the id is kept and the conference looked
    // up again; if it is gone, the hang-up still counts as done, but there is no chair to ask.
    const int nConf = c->nId;
    Leave(*c, *t, ZQVMT_REASON_REMOVED, 0);
    if (!(c = Conf(nConf)))
        return true;
    c->hungUpPhones.push_back(number);
    if (TTerm* chair = Find(c->chair))
        Send(*chair, EV_ZQVMT_RECALL_DIAL_TEXT_NTF, number.c_str(), static_cast<u32>(number.size() + 1));
    SimConfLog("telephone %s dropped out of %s", number.c_str(), e164.c_str());
    return true;
}

// The chair's answer to a recall question: 1 dials the telephone back into the conference.
bool CSimConfServer::OnRecallCommand(TConf& c, TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen)
{
    if (func != "ZqvMt_ConfDetermineRecallDial")
        return false;
    const std::string number = SimText(reinterpret_cast<const char*>(pRec), dwLen);
    auto it = std::find(c.hungUpPhones.begin(), c.hungUpPhones.end(), number);
    TTerm* phone = Find(number);
    // The answer must come from the chair and for a number still on the list. The number is taken
    // off for a refusal too, so a repeated answer ends here, handled but without a reply.
    if (!IsChair(c, t) || it == c.hungUpPhones.end() || !phone)
    {
        SimConfLog("recall answer of %s for %s ignored", t.number.c_str(), number.c_str());
        return true;
    }
    c.hungUpPhones.erase(it);
    if (dwArg == 1)
        AdmitVirtual(c, *phone);
    SendWord(t, EV_ZQVMT_RECALL_DIAL_RSP, dwArg == 1 ? 1 : 0);
    return true;
}

// Only arms the run; the flips are made by FlipStates on the timer passes. A new call replaces a
// running one, and 0 seconds sets the rate to 0, which stops it.
bool CSimConfServer::ChangeStates(const std::string& e164, u32 dwPerSecond, u32 dwSeconds)
{
    CSimLock::Scope scope(m_lock);
    TConf* c = ConfByE164(e164);
    if (!c)
        return false;
    c->dwFlipRate = dwSeconds ? dwPerSecond : 0;
    c->dwFlipStart = GetTickCount();
    c->dwFlipEnd = c->dwFlipStart + dwSeconds * 1000;
    c->dwFlipped = 0;
    return true;
}

void CSimConfServer::FlipStates(TConf& c, DWORD dwNow)
{
    // The signed difference stays right when the tick count wraps, as long as the run is shorter
    // than 2^31 ms, about 24 days.
    const bool bOver = static_cast<LONG>(dwNow - c.dwFlipEnd) >= 0;
    // After the end the time is capped at the run's length, so a late last pass does not make more
    // flips than rate times seconds.
    const DWORD dwElapsed = (bOver ? c.dwFlipEnd : dwNow) - c.dwFlipStart;
    // The total due since the start, not since the last pass, so uneven passes lose nothing: rate
    // 10 after 2500 ms gives 25, and with 18 done 7 follow now. The product is 64-bit since 32
    // bits could overflow.
    const u32 dwDue = static_cast<u32>(static_cast<unsigned long long>(dwElapsed) * c.dwFlipRate / 1000);
    std::vector<TTerm*> virt;
    if (dwDue > c.dwFlipped)
        for (auto& it : m_terms)
            if (it.second.bVirtual && it.second.state == emInConf && it.second.nConf == c.nId)
                virt.push_back(&it.second);
    const std::vector<TTerm*> linked = virt.empty() ? std::vector<TTerm*>() : LinkedMembers(c);
    for (; !virt.empty() && c.dwFlipped < dwDue; ++c.dwFlipped)
    {
        // Each terminal in turn: its microphone one round, its speaker the next.
        TTerm& m = *virt[c.dwFlipped % virt.size()];
        // With 3 terminals flips 0 to 2 change the microphones, 3 to 5 the speakers, 6 to 8 the
        // microphones back. Flip 4 is the second terminal's speaker: 4 % 3 = 1 and 4 / 3 = 1.
        if ((c.dwFlipped / virt.size()) % 2 == 0)
            m.bMute = !m.bMute;
        else
            m.bQuiet = !m.bQuiet;
        TMtTerStatus st = {};
        st.tMt = Label(m);
        st.tStatus.bIsMute = m.bMute ? 1 : 0;
        st.tStatus.bIsQuiet = m.bQuiet ? 1 : 0;
        for (TTerm* x : linked)
            Send(*x, EV_ZQVMT_CONF_TER_STATUS_RSP, &st, sizeof(st));
    }
    if (bOver)
        c.dwFlipRate = 0;
}

// ---- control -----------------------------------------------------------------

void CSimConfServer::SetRule(const std::string& number, const std::string& rule)
{
    CSimLock::Scope scope(m_lock);
    if (rule.empty())
        m_rules.erase(number);
    else
        m_rules[number] = rule;
}

void CSimConfServer::FailNext(const std::string& what, u32 dwResult)
{
    CSimLock::Scope scope(m_lock);
    // One result per name, the newer replacing the older; OnListCommand takes the entry "rooms"
    // and erases it on use.
    m_failNext[what] = dwResult;
}

void CSimConfServer::DropNext(const std::string& number, u32 dwEvent)
{
    CSimLock::Scope scope(m_lock);
    m_dropNext.emplace_back(number, dwEvent);
}

bool CSimConfServer::BreakLink(const std::string& number)
{
    CSimLock::Scope scope(m_lock);
    TTerm* t = Find(number);
    if (!t)
        return false;
    Disconnect(t->s);
    return true;
}

std::string CSimConfServer::Describe()
{
    CSimLock::Scope scope(m_lock);
    // Indexed by the terminal's state, so the names must follow the order of the state enum.
    static const char* const kStates[] = {"idle", "calling", "ringing", "p2p", "conf"};
    std::string s = "{\"terminals\":[";
    bool bFirst = true;
    for (auto& it : m_terms)
    {
        const TTerm& t = it.second;
        if (t.number.empty())
            continue;
        s += bFirst ? "" : ",";
        bFirst = false;
        s += "{\"number\":" + Quote(t.number) + ",\"name\":" + Quote(t.name) + ",\"state\":\"" + kStates[t.state] +
             "\",\"peer\":" + Quote(t.peer) + ",\"terId\":" + std::to_string(t.dwTerId) +
             ",\"mute\":" + (t.bMute ? "true" : "false") + ",\"quiet\":" + (t.bQuiet ? "true" : "false") + "}";
    }
    s += "],\"conferences\":[";
    bFirst = true;
    for (auto& it : m_confs)
    {
        const TConf& c = it.second;
        s += bFirst ? "" : ",";
        bFirst = false;
        s += "{\"e164\":" + Quote(c.e164) + ",\"name\":" + Quote(c.name) + ",\"chair\":" + Quote(c.chair) +
             ",\"speaker\":" + Quote(c.speaker) + ",\"minutesLeft\":" + std::to_string(c.dwMinutesLeft) +
             ",\"rate\":" + std::to_string(c.dwRate) + ",\"hasPassword\":" + (c.password.empty() ? "false" : "true") +
             ",\"members\":[";
        for (size_t i = 0; i < c.members.size(); ++i)
            s += (i ? "," : "") + Quote(c.members[i]);
        s += "]}";
    }
    s += "],\"invites\":[";
    for (size_t i = 0; i < m_invites.size(); ++i)
        s += (i ? "," : "") + Quote(m_invites[i]);
    // Each account's personal templates by name, as created, modified and deleted in this run.
    s += "],\"templates\":{";
    // Walks m_personal as it stands, without the load done in PersonalTemplates, so the world's
    // templates are missing here until a call of that method has brought them in.
    bFirst = true;
    for (auto& it : m_personal)
    {
        s += bFirst ? "" : ",";
        bFirst = false;
        s += Quote(it.first) + ":[";
        for (size_t i = 0; i < it.second.size(); ++i)
            s += (i ? "," : "") + Quote(SimText(it.second[i].achName, sizeof(it.second[i].achName)));
        s += "]";
    }
    return s + "}}";
}
