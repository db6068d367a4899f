/*
 * Serves conference terminals over loopback TCP from one background thread, which polls the links,
 * cuts the received bytes into frames and runs the timers. A link becomes a terminal once a hello
 * frame gives it a number; its command frames then pass from OnFrame to OnCommand and the handlers
 * for each area, and the results go back as event and mirror frames. Terminals refer to each other
 * by number and to conferences by id, and look these up at each use, since a command may end
 * either. The thread holds m_lock for its work but not while it waits for traffic.
 */
#include "SimConf.h"

#include <process.h>
#include <cstdio>
#include <cstring>
#include "SimChatNet.h"
#include "SimDcs.h"
#include "SimText.h"
#include "ZqvMtConf.h"

using namespace simconf;

CSimConfServer& CSimConfServer::Instance()
{
    static CSimConfServer s_server;
    return s_server;
}

// Returns the port in use, or 0 on failure. A server already running keeps its settings, and the
// new ones are ignored.
u16 CSimConfServer::Start(u16 wPort, const TSimConfSettings& settings)
{
    if (IsRunning())
        return m_wPort;
    SimChatStartSockets();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return 0;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(wPort);
    int len = sizeof(a);
    // The name is read back after the bind because port 0 lets the system choose: a then holds the
    // chosen port, which is stored and returned below.
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(s, 16) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    {
        closesocket(s);
        return 0;
    }
    {
        CSimLock::Scope scope(m_lock);
        m_listen = s;
        m_wPort = ntohs(a.sin_port);
        m_settings = settings;
        // The rules get a copy of their own, to which RefreshSettings adds without replacing what
        // is there.
        m_rules = settings.rules;
        m_dwNextNumber = settings.dwFirstNumber;
        // Must be cleared before the thread begins: left at 1 by an earlier Stop, it would end Run
        // at its first test.
        m_bStop = 0;
    }
    // The data-conference service runs inside the server, on its links.
    if (!CSimDcsServer::Instance().Start(m_wPort, CSimDcs::Instance().Settings()))
        SimConfLog("the data-conference service did not start");
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimConfServer::ThreadProc, this, 0, nullptr));
    // A null handle also means not running, so with the service stopped and the socket closed
    // Start can be called again.
    if (!m_hThread)
    {
        CSimDcsServer::Instance().Stop();
        closesocket(s);
        CSimLock::Scope scope(m_lock);
        m_listen = INVALID_SOCKET;
        return 0;
    }
    return m_wPort;
}

void CSimConfServer::Stop()
{
    if (!m_hThread)
        return;
    // The lock is not held during the wait, since the thread needs it to finish its pass and see
    // the flag; an idle thread wakes from its poll within about 50 ms.
    InterlockedExchange(&m_bStop, 1);
    WaitForSingleObject(m_hThread, 5000);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    CSimDcsServer::Instance().Stop();
    CSimLock::Scope scope(m_lock);
    for (auto& it : m_terms)
        if (!it.second.bVirtual)
            closesocket(it.first);
    m_terms.clear();
    m_numberKeys.clear();
    // The counters go back to their first values together with the maps, so a restarted server
    // gives out the same ids as a fresh one.
    m_dwNextVirtual = 900001;
    m_nextVirtualKey = INVALID_SOCKET - 1;
    m_confs.clear();
    m_failNext.clear();
    m_dropNext.clear();
    m_bTemplatesLoaded = false;
    m_dwNextTemplateId = 1001;
    m_personal.clear();
    m_public.clear();
    if (m_listen != INVALID_SOCKET)
        closesocket(m_listen);
    m_listen = INVALID_SOCKET;
    m_wPort = 0;
}

bool CSimConfServer::IsRunning()
{
    // The handle is set by Start and cleared by Stop, so this tells whether a thread was started
    // and not yet collected.
    return m_hThread != nullptr;
}

unsigned __stdcall CSimConfServer::ThreadProc(void* p)
{
    static_cast<CSimConfServer*>(p)->Run();
    return 0;
}

void CSimConfServer::Run()
{
    // WSAPoll, not select: a conference of hundreds of terminals is more
    // sockets than an fd_set holds.
    std::vector<WSAPOLLFD> fds;
    while (!m_bStop)
    {
        // The list is built anew in each pass, which takes up new links and leaves out ended ones.
        // The listening socket goes in first, so fds[0] is the listener and links begin at index
        // 1.
        fds.clear();
        {
            CSimLock::Scope scope(m_lock);
            WSAPOLLFD l = {m_listen, POLLRDNORM, 0};
            fds.push_back(l);
            for (auto& it : m_terms)
            {
                // A virtual terminal has no socket that could be polled.
                if (it.second.bVirtual)
                    continue;
                WSAPOLLFD f = {it.first, POLLRDNORM, 0};
                fds.push_back(f);
            }
        }
        // The wait runs without the lock, so other threads can reach the server meanwhile. Its 50
        // ms limit also bounds how late the timers run and a stop is noticed on an idle server.
        int n = WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), 50);
        CSimLock::Scope scope(m_lock);
        if (n > 0)
        {
            if (fds[0].revents & (POLLRDNORM | POLLERR | POLLHUP))
            {
                SOCKET c = accept(m_listen, nullptr, nullptr);
                if (c != INVALID_SOCKET)
                {
                    SimNoDelay(c);
                    // The new entry has no number yet, so OnFrame refuses its commands until a
                    // hello arrives. It is not in fds and is first read in the next pass.
                    m_terms[c].s = c;
                }
            }
            for (size_t i = 1; i < fds.size(); ++i)
            {
                if (!(fds[i].revents & (POLLRDNORM | POLLERR | POLLHUP | POLLNVAL)))
                    continue;
                SOCKET s = fds[i].fd;
                // The link may have gone since the list was built, for instance when an earlier
                // frame in this pass registered its number on another link.
                auto it = m_terms.find(s);
                if (it == m_terms.end())
                    continue;
                // A failed read ends the link here, before its buffer is searched for frames.
                if (!it->second.reader.Fill(s))
                {
                    Disconnect(s);
                    continue;
                }
                // Every whole frame received; a frame's handler may end this link.
                u32 dwType = 0;
                std::vector<u8> payload;
                bool bBad = false;
                // The lookup is repeated before each frame and must come first in the condition,
                // because the reader lives inside the entry that OnFrame may erase.
                while ((it = m_terms.find(s)) != m_terms.end() &&
                       SimConfTakeFrame(it->second.reader, dwType, payload, bBad))
                    OnFrame(s, dwType, payload);
                // Harmless if the link is already gone, as Disconnect ignores an unknown socket.
                if (bBad)
                    Disconnect(s);
            }
        }
        // Runs in each pass, with or without traffic, and still under the lock, so timers see no
        // half-done command.
        OnTimers();
        CSimDcsServer::Instance().OnTimers();
    }
}

// ---- the road ------------------------------------------------------------

void CSimConfServer::RefreshSettings()
{
    // A test starts the server before it writes the world that names its port:
    // the times and rooms are those of the world this process loaded last.
    TSimConfSettings w = CSimConf::Instance().Settings();
    // A zero port means that no world has been loaded yet; the settings given to Start then stay.
    if (!w.wPort)
        return;
    m_settings.dwRingSeconds = w.dwRingSeconds;
    m_settings.dwRequestSeconds = w.dwRequestSeconds;
    m_settings.dwMinuteSeconds = w.dwMinuteSeconds;
    m_settings.dwDuration = w.dwDuration;
    m_settings.rooms = w.rooms;
    m_settings.dwMcuId = w.dwMcuId;
    m_settings.section = w.section;
    m_settings.accounts = w.accounts;
    // The counter goes back only when the range itself changed. Reset at each call, it would lose
    // its progress with every command.
    if (w.dwFirstNumber != m_settings.dwFirstNumber || w.dwLastNumber != m_settings.dwLastNumber)
    {
        m_settings.dwFirstNumber = w.dwFirstNumber;
        m_settings.dwLastNumber = w.dwLastNumber;
        m_dwNextNumber = w.dwFirstNumber;
    }
    // A rule already present wins over the world's, and one dropped from the world stays in force
    // until the next start.
    for (const auto& rule : w.rules)
        if (!m_rules.count(rule.first))
            m_rules[rule.first] = rule.second;
}

// Handles one whole frame. Disconnect erases the entry behind t, so after it t must not be
// touched: the branches return at once or look the link up again.
void CSimConfServer::OnFrame(SOCKET s, u32 dwType, const std::vector<u8>& payload)
{
    auto it = m_terms.find(s);
    if (it == m_terms.end())
        return;
    TTerm& t = it->second;
    // These frames pass before the number is tested, so a link that has unregistered can still use
    // the data conference.
    if (dwType >= SIMDCS_FRAME_FIRST && dwType <= SIMDCS_FRAME_LAST)
    {
        CSimDcsServer::Instance().OnLinkFrame(s, t.number, dwType, payload);
        return;
    }
    if (dwType == SIMCONF_FRAME_HELLO && payload.size() == sizeof(TSimConfHello))
    {
        TSimConfHello hello;
        memcpy(&hello, payload.data(), sizeof(hello));
        std::string number = SimText(hello.achNumber, sizeof(hello.achNumber));
        if (number.empty())
        {
            // Unregistered, the link kept for the data conference.
            LeaveCalls(t);
            SimConfLog("terminal %s unregistered", t.number.c_str());
            t.number.clear();
            t.name.clear();
            CSimDcsServer::Instance().OnLinkNumber(s, "");
            return;
        }
        // A number registered again replaces its older connection.
        if (TTerm* pOld = Find(number))
            if (pOld->s != s)
                Disconnect(pOld->s);
        // Ending the older link changes m_terms and may end calls, so this link is looked up
        // afresh before it is written to.
        auto again = m_terms.find(s);
        if (again == m_terms.end())
            return;
        again->second.number = number;
        again->second.name = SimText(hello.achName, sizeof(hello.achName));
        SimConfLog("terminal %s (%s) registered", number.c_str(), again->second.name.c_str());
        CSimDcsServer::Instance().OnLinkNumber(s, number);
        // The answer: from here on a call to the number finds this terminal.
        SimConfSendFrame(s, SIMCONF_FRAME_HELLO, &hello, sizeof(hello));
        return;
    }
    // A command from a link without a number fails this test and reaches the end of the method,
    // where the link is closed.
    if (dwType == SIMCONF_FRAME_COMMAND && payload.size() >= sizeof(TSimConfCommandHead) && !t.number.empty())
    {
        TSimConfCommandHead head;
        memcpy(&head, payload.data(), sizeof(head));
        // The record must fill the rest of the frame exactly: with 8 bytes after the head, only a
        // length of 8 passes. The handlers rely on this when they read dwLen bytes from pRec.
        if (head.dwRecordLen != payload.size() - sizeof(head))
        {
            SimConfLog("command with a record past its frame from %s, closing", t.number.c_str());
            Disconnect(s);
            return;
        }
        RefreshSettings();
        OnCommand(t, SimText(head.achFunc, sizeof(head.achFunc)), head.dwArg, payload.data() + sizeof(head),
                  head.dwRecordLen);
        return;
    }
    if (dwType == SIMCONF_FRAME_CONTENT && !t.number.empty())
    {
        RelayContent(t, payload);
        return;
    }
    // Reached also by a known type in the wrong shape, such as a hello of another size.
    SimConfLog("bad frame %u of %u bytes, closing", dwType, static_cast<u32>(payload.size()));
    Disconnect(s);
}

// The order matters: calls are left while the terminal can still be found and written to, the data
// conference is told while the socket is open, and the entry goes last. An unknown socket is
// ignored, so a second call does nothing.
void CSimConfServer::Disconnect(SOCKET s)
{
    auto it = m_terms.find(s);
    if (it == m_terms.end())
        return;
    LeaveCalls(it->second);
    CSimDcsServer::Instance().OnLinkClosed(s);
    closesocket(s);
    m_terms.erase(s);
}

void CSimConfServer::LeaveCalls(TTerm& t)
{
    if (t.state == emInConf)
    {
        if (TConf* c = Conf(t.nConf))
            Leave(*c, t, ZQVMT_REASON_DROPPED, 0);
    }
    else if (t.state != emIdle)
    {
        TTerm* peer = Find(t.peer);
        // An answered call ends as P2P_ENDED, one still being set up as CANCELED. The peer may be
        // null here if its terminal has gone.
        EndCall(t, peer, t.state == emInP2P ? EV_ZQVMT_CONF_P2P_ENDED : EV_ZQVMT_CONF_CANCELED, ZQVMT_REASON_PEER_DROPPED);
    }
}

// Gives the terminal registered under a number, or null. The pointer leads into m_terms and is
// good only until that terminal is disconnected.
CSimConfServer::TTerm* CSimConfServer::Find(const std::string& number)
{
    if (number.empty())
        return nullptr;
    // Broadcasts look every member up by number: a walk of all terminals each was quadratic.
    auto hint = m_numberKeys.find(number);
    if (hint != m_numberKeys.end())
    {
        // A remembered key is only a hint: it counts if the link still exists and still carries
        // this number. That is why links can be erased or renumbered without touching
        // m_numberKeys.
        auto it = m_terms.find(hint->second);
        if (it != m_terms.end() && it->second.number == number)
            return &it->second;
    }
    // Without a good hint all terminals are walked once and the hit is remembered. For 300
    // members, lookups without hints could cost 300 times 300 comparisons in one broadcast.
    for (auto& it : m_terms)
        if (it.second.number == number)
        {
            m_numberKeys[number] = it.first;
            return &it.second;
        }
    // Nobody has the number now, so the outdated hint is dropped.
    if (hint != m_numberKeys.end())
        m_numberKeys.erase(hint);
    return nullptr;
}

CSimConfServer::TConf* CSimConfServer::Conf(int nId)
{
    auto it = m_confs.find(nId);
    // Null is an ordinary result, since a terminal's nConf may be negative or outlive its
    // conference.
    return it == m_confs.end() ? nullptr : &it->second;
}

CSimConfServer::TConf* CSimConfServer::ConfByE164(const std::string& e164)
{
    for (auto& it : m_confs)
        if (it.second.e164 == e164)
            return &it.second;
    return nullptr;
}

void CSimConfServer::Send(TTerm& t, u32 dwEvent, const void* p1, u32 n1, const void* p2, u32 n2)
{
    // An entry in m_dropNext loses one event and is then used up, so the same event sent again
    // goes through.
    for (auto it = m_dropNext.begin(); it != m_dropNext.end(); ++it)
    {
        if (it->first == t.number && it->second == dwEvent)
        {
            SimConfLog("event %u to %s lost", dwEvent, t.number.c_str());
            m_dropNext.erase(it);
            return;
        }
    }
    // The payload is three words, the event and the two part lengths, followed by the parts. Two
    // parts of 4 bytes make 20 bytes, with the second starting at offset 16. A null part counts as
    // length 0, whatever size was passed.
    std::vector<u8> payload(12 + n1 + n2);
    u32 head[3] = {dwEvent, p1 ? n1 : 0, p2 ? n2 : 0};
    memcpy(payload.data(), head, sizeof(head));
    if (p1 && n1)
        memcpy(payload.data() + 12, p1, n1);
    if (p2 && n2)
        memcpy(payload.data() + 12 + head[1], p2, n2);
    // Cuts off the room reserved for a part whose pointer was null, so the frame's size agrees
    // with the lengths in its head.
    payload.resize(12 + head[1] + head[2]);
    SimConfSendFrame(t.s, SIMCONF_FRAME_EVENT, payload.data(), static_cast<u32>(payload.size()));
}

void CSimConfServer::SendWord(TTerm& t, u32 dwEvent, u32 dwValue)
{
    Send(t, dwEvent, &dwValue, sizeof(dwValue));
}

// The name stands in entry 0 and the number in entry 1, also when one is empty. The rest is
// zeroed, so no stale memory goes out on the link.
void CSimConfServer::FillAlias(TMtAliasList& list, const std::string& name, const std::string& number)
{
    memset(&list, 0, sizeof(list));
    list.atEntry[0].dwType = ZQVMT_ALIAS_NAME;
    SimPut(list.atEntry[0].achText, sizeof(list.atEntry[0].achText), name);
    list.atEntry[1].dwType = ZQVMT_ALIAS_E164;
    SimPut(list.atEntry[1].achText, sizeof(list.atEntry[1].achText), number);
    list.byCount = 2;
}

// The pair by which commands name a member; MemberByLabel turns it back into a terminal. A zeroed
// label stands for nobody in the answers.
TMtLabel CSimConfServer::Label(const TTerm& m)
{
    TMtLabel l = {m_settings.dwMcuId, m.dwTerId};
    return l;
}

TCallLinkState CSimConfServer::LinkState(const TTerm& t, u32 dwKind)
{
    TCallLinkState st = {};
    // 0 is idle, 3 an established call or conference, and 4 any state in between, such as calling
    // or ringing.
    st.dwConfState = t.state == emIdle ? 0 : t.state == emInP2P || t.state == emInConf ? 3 : 4;
    st.bCaller = t.bCaller ? 1 : 0;
    st.dwFirstRate = st.dwSecondRate = st.dwRateAlt = t.dwRate;
    st.dwVendor = 1;
    st.dwCallKind = dwKind;
    st.tPeerAddr.dwType = 0;
    st.tPeerAddr.dwIp = htonl(INADDR_LOOPBACK);
    // In a conference the peer shown is the conference itself, by name and number; one that has
    // ended gives empty texts.
    if (dwKind == ZQVMT_CALL_KIND_MCU)
    {
        const TConf* c = nullptr;
        auto it = m_confs.find(t.nConf);
        if (it != m_confs.end())
            c = &it->second;
        FillAlias(st.tPeerAlias, c ? c->name : "", c ? c->e164 : "");
        SimPut(st.achPeerId, sizeof(st.achPeerId), c ? c->e164 : "");
    }
    else
    {
        std::string name;
        // If the peer's terminal has gone, the name stays empty but its number is still shown.
        for (auto& it : m_terms)
            if (it.second.number == t.peer)
                name = it.second.name;
        FillAlias(st.tPeerAlias, name, t.peer);
        SimPut(st.achPeerId, sizeof(st.achPeerId), t.peer);
    }
    return st;
}

TConfMtRecord CSimConfServer::MemberRecord(const TConf&, const TTerm& m)
{
    TConfMtRecord r = {};
    FillAlias(r.tAlias, m.name, m.number);
    r.dwMtType = m.dwMtType;
    // Audio-only is not stored anywhere: it is read from the rate, which equals kAudioRate for
    // such a member.
    r.bAudOnly = m.dwRate == kAudioRate ? 1 : 0;
    r.dwMcuId = m_settings.dwMcuId;
    r.dwTerId = m.dwTerId;
    return r;
}

void CSimConfServer::Mirror(TTerm& t)
{
    // A terminal that has an nConf but is not yet in the conference is also shown the conference
    // as its peer, though without the member list below.
    TCallLinkState st = LinkState(t, t.state == emInConf || t.nConf >= 0 ? ZQVMT_CALL_KIND_MCU : ZQVMT_CALL_KIND_TERMINAL);
    std::vector<TConfMtRecord> members;
    if (t.state == emInConf)
        if (TConf* c = Conf(t.nConf))
            for (const std::string& number : c->members)
                if (TTerm* m = Find(number))
                    members.push_back(MemberRecord(*c, *m));
    // The layout is the link state, a 4-byte count and that many member records. The count is sent
    // even when it is 0, so the receiver finds it at a fixed place.
    std::vector<u8> payload(sizeof(st) + 4 + members.size() * sizeof(TConfMtRecord));
    u32 dwCount = static_cast<u32>(members.size());
    memcpy(payload.data(), &st, sizeof(st));
    memcpy(payload.data() + sizeof(st), &dwCount, 4);
    // An empty vector may give a null pointer, which memcpy must not be handed even for zero
    // bytes.
    if (dwCount)
        memcpy(payload.data() + sizeof(st) + 4, members.data(), dwCount * sizeof(TConfMtRecord));
    SimConfSendFrame(t.s, SIMCONF_FRAME_MIRROR, payload.data(), static_cast<u32>(payload.size()));
}

// ---- commands ------------------------------------------------------------

void CSimConfServer::OnCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen)
{
    // Stays null outside a conference, which also keeps the mode and recall handlers from being
    // called there.
    TConf* c = t.state == emInConf ? Conf(t.nConf) : nullptr;
    if (OnSecureCommand(t, func, dwArg, pRec, dwLen) || OnListCommand(t, func, dwArg, pRec, dwLen) ||
        (c && OnModeCommand(*c, t, func, dwArg, pRec, dwLen)) || (c && OnRecallCommand(*c, t, func, dwArg, pRec, dwLen)) ||
        OnMediaCommand(t, func, dwArg, pRec, dwLen))
        return;
    // The length belongs to the match, here and below. A record of the wrong size falls through:
    // outside a conference it is logged as ignored, inside one it matches nothing and is dropped.
    if (func == "ZqvMt_ConfMakeCallByTypeCmd" && dwLen == sizeof(TMtCallAddr))
    {
        TMtCallAddr addr;
        memcpy(&addr, pRec, sizeof(addr));
        MakeCall(t, SimText(addr.achAlias, sizeof(addr.achAlias)), dwArg);
    }
    else if (func == "ZqvMt_ConfAcceptCmd")
        Accept(t);
    else if (func == "ZqvMt_ConfHangupConfCmd")
        Hangup(t, dwArg);
    else if (func == "ZqvMt_ConfCreateConfCmd" && dwLen == sizeof(TMtCreateConfParam))
    {
        const TMtCreateConfParam* p = reinterpret_cast<const TMtCreateConfParam*>(pRec);
        std::vector<std::string> invitees;
        // The count comes from the sender, so the loop is also bounded by the size of the array.
        for (u32 i = 0; i < p->dwInviteeCount && i < ZQVMT_CREATE_INVITEES; ++i)
            invitees.push_back(SimText(p->atInvitee[i].achAlias, sizeof(p->atInvitee[i].achAlias)));
        // Create takes no rate argument, so the rate must be on the terminal before the call.
        t.dwRate = p->dwBitRate;
        Create(t, SimText(p->achConfName, sizeof(p->achConfName)), invitees, false,
               SimText(p->achPassword, sizeof(p->achPassword)));
    }
    else if (func == "ZqvMt_ConfSetupCreateConf" && dwLen == sizeof(TV4CreateConfParam))
    {
        const TV4CreateConfParam* p = reinterpret_cast<const TV4CreateConfParam*>(pRec);
        t.dwRate = p->wBitRate;
        Create(t, SimText(p->achConfName, sizeof(p->achConfName)), {}, false);
    }
    else if (func == "ZqvMt_MGRestCreateConferenceReq" && dwLen == sizeof(TCreateConfParam))
    {
        const TCreateConfParam* p = reinterpret_cast<const TCreateConfParam*>(pRec);
        std::vector<std::string> invitees;
        // A negative count turns huge when cast and is cut to the limit: -1 becomes 4294967295 and
        // then ZQVMT_CONF_MEMBERS. The loop's own test of nMemberCount > 0 is what keeps such a
        // list from being read.
        const u32 dwCount = static_cast<u32>(p->nMemberCount) < ZQVMT_CONF_MEMBERS ? static_cast<u32>(p->nMemberCount)
                                                                                    : ZQVMT_CONF_MEMBERS;
        std::vector<std::string> phones;
        for (u32 i = 0; p->nMemberCount > 0 && i < dwCount; ++i)
        {
            const TConfMemberEntry& m = p->atMember[i].tMember;
            const std::string address = SimText(m.achNumber, sizeof(m.achNumber));
            if (address.empty())
                continue;
            // Telephones are set aside: they have no terminal to invite, and their entry needs the
            // conference's number, which exists only after Create.
            if (m.nAddrKind == emMemberTelephone)
            {
                phones.push_back(address);
                continue;
            }
            const std::string number = NumberOfMember(static_cast<u32>(m.nAddrKind), address);
            // The creator's own entry is the creator, not an invitee.
            if (number == t.number)
                continue;
            if (number.empty())
                SimConfLog("create from %s: member %s (kind %d) is nobody", t.number.c_str(), address.c_str(), m.nAddrKind);
            else
                invitees.push_back(number);
        }
        t.dwRate = static_cast<u32>(p->nBitRate);
        Create(t, SimText(p->achConfName, sizeof(p->achConfName)), invitees, true,
               SimText(p->achPassword, sizeof(p->achPassword)));
        // Looked up through the creator after Create; null means that the creator is in no
        // conference, and the telephones are then skipped.
        TConf* pc = Conf(t.nConf);
        for (const std::string& phone : phones)
            if (pc)
                m_invites.push_back(pc->e164 + " 3 " + phone);
    }
    else if (func == "ZqvMt_ConfJoinConfCmd" && dwLen == sizeof(TJoinConfParam))
    {
        const TJoinConfParam* p = reinterpret_cast<const TJoinConfParam*>(pRec);
        Join(t, SimText(p->achConfE164, sizeof(p->achConfE164)), SimText(p->achPassword, sizeof(p->achPassword)));
    }
    else if (func == "ZqvMt_MGRestGetInstantConfInfoByIDReq" || func == "ZqvMt_MGRestGetBookConferenceInfoByIDReq")
    {
        std::string e164 = SimText(reinterpret_cast<const char*>(pRec), dwLen);
        TRestRsp rsp = {};
        TConfDetailInfo detail = {};
        auto fail = m_failNext.find("detail");
        TConf* pc = ConfByE164(e164);
        // A planted failure wins over the real result and is used up by this one request.
        if (fail != m_failNext.end())
        {
            rsp.dwErrorID = fail->second;
            m_failNext.erase(fail);
        }
        else if (!pc)
            rsp.dwErrorID = 20404;
        else
        {
            rsp.dwErrorID = 1000;
            SimPut(detail.achName, sizeof(detail.achName), pc->name);
            SimPut(detail.achConfE164, sizeof(detail.achConfE164), pc->e164);
        }
        Send(t, func == "ZqvMt_MGRestGetInstantConfInfoByIDReq" ? EV_ZQVMT_MG_CONF_DETAIL_IND : EV_ZQVMT_MG_BOOK_DETAIL_IND,
             &rsp, sizeof(rsp), &detail, sizeof(detail));
    }
    else if (func == "ZqvMt_ConfSendConfSmsCmd" && dwLen == sizeof(TMtConfSms))
    {
        TMtConfSms sms;
        memcpy(&sms, pRec, sizeof(sms));
        // The text comes from the sender, so its end is forced before the receivers are handed the
        // record.
        sms.achText[sizeof(sms.achText) - 1] = '\0';
        // The server names the sender: what the terminal wrote there is not taken.
        sms.tSender = Label(t);
        std::vector<TTerm*> to;
        if (c)
        {
            // An empty address list means everyone. Sent by A among A, B and C, a count of 0
            // reaches B and C; a count of 1 with B's label reaches B alone. The sender gets no
            // copy even if listed.
            const u32 n = sms.byCount < ZQVMT_SMS_RECEIVERS ? sms.byCount : ZQVMT_SMS_RECEIVERS;
            for (const std::string& number : c->members)
            {
                TTerm* x = Find(number);
                bool bAddressed = n == 0;
                for (u32 i = 0; x && i < n; ++i)
                    bAddressed |= sms.atMt[i].dwMcuId == m_settings.dwMcuId && sms.atMt[i].dwTerId == x->dwTerId;
                if (x && bAddressed && x != &t)
                    to.push_back(x);
            }
        }
        else if (t.state == emInP2P)
        {
            TTerm* x = Find(t.peer);
            // Both sides must agree that they are in this call; a peer that has moved on to
            // another one gets nothing.
            if (x && x->state == emInP2P && x->peer == t.number)
                to.push_back(x);
        }
        else
            SimConfLog("short message from %s outside a call ignored", t.number.c_str());
        for (TTerm* x : to)
            Send(*x, EV_ZQVMT_CONF_SMS_IND, &sms, sizeof(sms));
    }
    else if (func == "ZqvMt_DataConfCreatedNtfPeerCmd" || func == "ZqvMt_P2PJoinDataConfCmd")
        InviteToDataConf(c, t);
    else if (!c)
    {
        SimConfLog("%s from %s outside a conference ignored", func.c_str(), t.number.c_str());
    }
    else if (func == "ZqvMt_ConfEndConfCmd")
    {
        if (IsChair(*c, t))
            EndConf(*c, ZQVMT_REASON_ENDED);
        else
            SimConfLog("end from %s, not the chair, ignored", t.number.c_str());
    }
    else if (func == "ZqvMt_ConfInviteTerCmd" && dwLen == sizeof(TMtCallAddr))
    {
        TMtCallAddr addr;
        memcpy(&addr, pRec, sizeof(addr));
        if (IsChair(*c, t) && addr.dwType == emCallAddrTelephone)
            InvitePhone(*c, t, SimText(addr.achAlias, sizeof(addr.achAlias)));
        else if (IsChair(*c, t))
            Invite(*c, t, SimText(addr.achAlias, sizeof(addr.achAlias)));
        else
            SimConfLog("invite from %s, not the chair, ignored", t.number.c_str());
    }
    else if (func == "ZqvMt_ConfDropConfTerCmd")
    {
        TTerm* m = MemberByLabel(*c, pRec, dwLen);
        if (!IsChair(*c, t) || !m)
            SimConfLog("drop from %s ignored", t.number.c_str());
        else
            Leave(*c, *m, ZQVMT_REASON_REMOVED, EV_ZQVMT_CONF_MCONF_ENDED);
    }
    else if (func == "ZqvMt_ConfSetTerMuteCmd" || func == "ZqvMt_ConfSetTerQuiteCmd")
    {
        TTerm* m = MemberByLabel(*c, pRec, dwLen);
        // The chair may switch any member, others only themselves. An unknown label is refused in
        // the same way.
        if (!m || (!IsChair(*c, t) && m != &t))
        {
            SimConfLog("%s from %s ignored", func.c_str(), t.number.c_str());
            return;
        }
        bool bMute = func == "ZqvMt_ConfSetTerMuteCmd";
        (bMute ? m->bMute : m->bQuiet) = dwArg != 0;
        // The member concerned gets the order first; then all members, that one included, get its
        // full status, so a change of one switch also repeats the other.
        SendWord(*m, bMute ? EV_ZQVMT_CONF_MUTE_IND : EV_ZQVMT_CONF_QUIET_IND, dwArg ? 1 : 0);
        TMtTerStatus st = {};
        st.tMt = Label(*m);
        st.tStatus.bIsMute = m->bMute ? 1 : 0;
        st.tStatus.bIsQuiet = m->bQuiet ? 1 : 0;
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                Send(*x, EV_ZQVMT_CONF_TER_STATUS_RSP, &st, sizeof(st));
    }
    else if (func == "ZqvSimConf_OwnAudioCmd" && c && dwLen == 1)
    {
        // A terminal's own microphone or speaker switch, which the others see as its status.
        const bool bMic = pRec[0] == 'm';
        (bMic ? t.bMute : t.bQuiet) = dwArg != 0;
        TMtTerStatus st = {};
        st.tMt = Label(t);
        st.tStatus.bIsMute = t.bMute ? 1 : 0;
        st.tStatus.bIsQuiet = t.bQuiet ? 1 : 0;
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                if (x != &t)
                    Send(*x, EV_ZQVMT_CONF_TER_STATUS_RSP, &st, sizeof(st));
    }
    else if (func == "ZqvMt_ConfGetSpecTerStatusCmd")
    {
        // A label that matches no member gets no answer at all.
        if (TTerm* m = MemberByLabel(*c, pRec, dwLen))
        {
            TMtTerStatus st = {};
            st.tMt = Label(*m);
            st.tStatus.bIsMute = m->bMute ? 1 : 0;
            st.tStatus.bIsQuiet = m->bQuiet ? 1 : 0;
            Send(t, EV_ZQVMT_CONF_TER_STATUS_RSP, &st, sizeof(st));
        }
    }
    else if (func == "ZqvMt_ConfGetConfInfoReq")
        SendConfInfo(*c, t);
    else if (func == "ZqvMt_ConfApplyChairmanCmd")
    {
        // With the chair vacant the applicant takes it at once; otherwise the chair is asked and
        // the request waits with a deadline.
        if (c->chair.empty())
        {
            SetChair(*c, t.number);
            return;
        }
        if (TTerm* chair = Find(c->chair))
        {
            TMtLabel l = Label(t);
            Send(*chair, EV_ZQVMT_CONF_APPLY_CHAIR_NTF, &l, sizeof(l));
        }
        // One request is held at a time: a later applicant replaces the earlier one and starts the
        // time anew.
        c->chairReq = t.number;
        c->dwChairReqDeadline = Deadline(m_settings.dwRequestSeconds);
    }
    else if (func == "ZqvMt_ConfChairSpecNewChairCmd")
    {
        TTerm* m = MemberByLabel(*c, pRec, dwLen);
        if (!IsChair(*c, t) || !m)
            SimConfLog("chair hand-over from %s ignored", t.number.c_str());
        else
            SetChair(*c, m->number);
    }
    else if (func == "ZqvMt_ConfWithDrawChairmanCmd")
    {
        if (IsChair(*c, t))
            SetChair(*c, "");
    }
    else if (func == "ZqvMt_ConfWhoIsChairCmd")
    {
        TTerm* chair = Find(c->chair);
        TMtLabel l = chair ? Label(*chair) : TMtLabel();
        Send(t, EV_ZQVMT_CONF_CHAIR_POS_NTF, &l, sizeof(l));
    }
    else if (func == "ZqvMt_ConfApplySpeakerCmd")
    {
        TTerm* chair = Find(c->chair);
        // Tests for the chair's terminal and not for a chair's number: while it cannot be found,
        // an applicant speaks at once.
        if (!chair)
        {
            SetSpeaker(*c, t.number);
            return;
        }
        TMtLabel l = Label(t);
        Send(*chair, EV_ZQVMT_CONF_APPLY_SPEAK_NTF, &l, sizeof(l));
        c->speakReq = t.number;
        c->dwSpeakReqDeadline = Deadline(m_settings.dwRequestSeconds);
    }
    else if (func == "ZqvMt_ConfChairSpecSpeakerCmd" || func == "ZqvMt_ConfAccpetSpeakerCmd")
    {
        TTerm* m = MemberByLabel(*c, pRec, dwLen);
        if (!IsChair(*c, t) || !m)
            SimConfLog("speaker from %s ignored", t.number.c_str());
        else
            SetSpeaker(*c, m->number);
    }
    else if (func == "ZqvMt_ConfChairCancelSpeakerCmd")
    {
        // The speaker may step down without the chair.
        if (IsChair(*c, t) || c->speaker == t.number)
            SetSpeaker(*c, "");
    }
    else if (func == "ZqvMt_ConfApplyChimeCmd")
    {
        TTerm* chair = Find(c->chair);
        if (!chair)
        {
            // Only a chair can grant this, so without one it fails at once. No request is stored
            // and no deadline set, unlike for chair and speaker.
            Send(t, EV_ZQVMT_CONF_CHIME_FAILED);
            return;
        }
        TMtLabel l = Label(t);
        Send(*chair, EV_ZQVMT_CONF_APPLY_CHIME_NTF, &l, sizeof(l));
    }
    else if (func == "ZqvMt_ConfAcceptChimeCmd")
    {
        TTerm* m = MemberByLabel(*c, pRec, dwLen);
        if (!IsChair(*c, t) || !m)
            return;
        c->chime = m->number;
        SendWord(*m, EV_ZQVMT_CONF_CHIME_STATE_IND, 1);
    }
    else if (func == "ZqvMt_ConfModifyConfNameCmd" || func == "ZqvMt_ConfSetAssStreamSendModCmd")
    {
        if (!IsChair(*c, t))
        {
            SimConfLog("%s from %s, not the chair, ignored", func.c_str(), t.number.c_str());
            return;
        }
        if (func == "ZqvMt_ConfModifyConfNameCmd")
            c->name = SimText(reinterpret_cast<const char*>(pRec), dwLen);
        else
            c->dwDualMode = dwArg;
        // The kind tells the asker which setting was changed: 1 for the name, 4 for the other one.
        u32 dwKind = func == "ZqvMt_ConfModifyConfNameCmd" ? 1 : 4, dwOk = 1;
        Send(t, EV_ZQVMT_CONF_MODIFY_IND, &dwKind, 4, &dwOk, 4);
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                SendConfInfo(*c, *x);
    }
    else if (func == "ZqvMt_ConfProlongConfTimeCmd")
    {
        if (!IsChair(*c, t))
            return;
        // The argument is added to the time left and does not replace it: 10 minutes prolonged by
        // 15 make 25. The members are told the 15, in a 16-bit word.
        c->dwMinutesLeft += dwArg;
        SendWord(t, EV_ZQVMT_CONF_PROLONG_RSP, 0);
        u16 w = static_cast<u16>(dwArg);
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                Send(*x, EV_ZQVMT_CONF_DELAY_NTF, &w, sizeof(w));
    }
}

// A null c means the sender is in no conference; the peer of its call is then the only possible
// receiver.
void CSimConfServer::InviteToDataConf(TConf* c, TTerm& t)
{
    // The invitation names the data conference the sender made and the conference or call it belongs to, by
    // which the receiver takes it: the conference's number, or a call's "caller_callee" numbers.
    std::vector<TTerm*> to;
    std::string id;
    if (c)
    {
        id = c->e164;
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                if (x != &t)
                    to.push_back(x);
    }
    else if (t.state == emInP2P)
    {
        TTerm* x = Find(t.peer);
        if (x && x->state == emInP2P && x->peer == t.number)
        {
            to.push_back(x);
            // The caller's number comes first whichever side sends, so both name the call alike:
            // with 1001 calling 1002 it is "1001_1002" from either.
            id = t.bCaller ? t.number + "_" + x->number : x->number + "_" + t.number;
        }
    }
    // Also true for a member alone in its conference, who has nobody to invite.
    if (to.empty())
    {
        SimConfLog("data conference invitation from %s outside a call ignored", t.number.c_str());
        return;
    }
    const std::string name = CSimDcsServer::Instance().ConfNameOf(t.number);
    for (TTerm* x : to)
        Send(*x, EV_ZQVMT_CONF_JOIN_DATA_CONF, name.c_str(), static_cast<u32>(name.size() + 1), id.c_str(),
             static_cast<u32>(id.size() + 1));
}

// Turns a record into a member of this conference, or null if its size, its MCU id or its terminal
// id does not fit. A terminal outside the conference is not found even when its label is right,
// which keeps the chair's commands to the chair's own members.
CSimConfServer::TTerm* CSimConfServer::MemberByLabel(TConf& c, const u8* pRec, u32 dwLen)
{
    if (dwLen != sizeof(TMtLabel))
        return nullptr;
    TMtLabel l;
    memcpy(&l, pRec, sizeof(l));
    if (l.dwMcuId != m_settings.dwMcuId)
        return nullptr;
    for (const std::string& number : c.members)
        if (TTerm* m = Find(number))
            if (m->dwTerId == l.dwTerId)
                return m;
    return nullptr;
}

