#include "SimConf.h"

#include <process.h>
#include <cstdio>
#include <cstring>
#include "SimChatNet.h"
#include "SimText.h"
#include "ZqvMtConf.h"

namespace
{
const u32 kAudioRate = 64;

bool Expired(DWORD dwDeadline, DWORD dwNow)
{
    return dwDeadline && static_cast<LONG>(dwNow - dwDeadline) >= 0;
}

DWORD Deadline(u32 dwSeconds)
{
    DWORD d = GetTickCount() + dwSeconds * 1000;
    return d ? d : 1;
}

std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}
}

CSimConfServer& CSimConfServer::Instance()
{
    static CSimConfServer s_server;
    return s_server;
}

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
        m_rules = settings.rules;
        m_dwNextNumber = settings.dwFirstNumber;
        m_bStop = 0;
    }
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimConfServer::ThreadProc, this, 0, nullptr));
    if (!m_hThread)
    {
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
    InterlockedExchange(&m_bStop, 1);
    WaitForSingleObject(m_hThread, 5000);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    CSimLock::Scope scope(m_lock);
    for (auto& it : m_terms)
        closesocket(it.first);
    m_terms.clear();
    m_confs.clear();
    m_failNext.clear();
    m_dropNext.clear();
    if (m_listen != INVALID_SOCKET)
        closesocket(m_listen);
    m_listen = INVALID_SOCKET;
    m_wPort = 0;
}

bool CSimConfServer::IsRunning()
{
    return m_hThread != nullptr;
}

unsigned __stdcall CSimConfServer::ThreadProc(void* p)
{
    static_cast<CSimConfServer*>(p)->Run();
    return 0;
}

void CSimConfServer::Run()
{
    while (!m_bStop)
    {
        fd_set read;
        FD_ZERO(&read);
        {
            CSimLock::Scope scope(m_lock);
            FD_SET(m_listen, &read);
            for (auto& it : m_terms)
                if (read.fd_count < FD_SETSIZE)
                    FD_SET(it.first, &read);
        }
        timeval tv = {0, 50 * 1000};
        int n = select(0, &read, nullptr, nullptr, &tv);
        CSimLock::Scope scope(m_lock);
        if (n > 0)
        {
            if (FD_ISSET(m_listen, &read))
            {
                SOCKET c = accept(m_listen, nullptr, nullptr);
                if (c != INVALID_SOCKET)
                    m_terms[c].s = c;
            }
            std::vector<SOCKET> ready;
            for (auto& it : m_terms)
                if (FD_ISSET(it.first, &read))
                    ready.push_back(it.first);
            for (SOCKET s : ready)
            {
                u32 dwType = 0;
                std::vector<u8> payload;
                if (!SimConfReadFrame(s, dwType, payload))
                    Disconnect(s);
                else
                    OnFrame(s, dwType, payload);
            }
        }
        OnTimers();
    }
}

// ---- the road ------------------------------------------------------------

void CSimConfServer::RefreshSettings()
{
    // A test starts the server before it writes the world that names its port:
    // the times and rooms are those of the world this process loaded last.
    TSimConfSettings w = CSimConf::Instance().Settings();
    if (!w.wPort)
        return;
    m_settings.dwRingSeconds = w.dwRingSeconds;
    m_settings.dwRequestSeconds = w.dwRequestSeconds;
    m_settings.dwMinuteSeconds = w.dwMinuteSeconds;
    m_settings.dwDuration = w.dwDuration;
    m_settings.rooms = w.rooms;
    m_settings.dwMcuId = w.dwMcuId;
    if (w.dwFirstNumber != m_settings.dwFirstNumber || w.dwLastNumber != m_settings.dwLastNumber)
    {
        m_settings.dwFirstNumber = w.dwFirstNumber;
        m_settings.dwLastNumber = w.dwLastNumber;
        m_dwNextNumber = w.dwFirstNumber;
    }
    for (const auto& rule : w.rules)
        if (!m_rules.count(rule.first))
            m_rules[rule.first] = rule.second;
}

void CSimConfServer::OnFrame(SOCKET s, u32 dwType, const std::vector<u8>& payload)
{
    auto it = m_terms.find(s);
    if (it == m_terms.end())
        return;
    TTerm& t = it->second;
    if (dwType == SIMCONF_FRAME_HELLO && payload.size() == sizeof(TSimConfHello))
    {
        TSimConfHello hello;
        memcpy(&hello, payload.data(), sizeof(hello));
        std::string number = SimText(hello.achNumber, sizeof(hello.achNumber));
        // A number registered again replaces its older connection.
        if (TTerm* pOld = Find(number))
            if (pOld->s != s)
                Disconnect(pOld->s);
        auto again = m_terms.find(s);
        if (again == m_terms.end())
            return;
        again->second.number = number;
        again->second.name = SimText(hello.achName, sizeof(hello.achName));
        SimConfLog("terminal %s (%s) registered", number.c_str(), again->second.name.c_str());
        return;
    }
    if (dwType == SIMCONF_FRAME_COMMAND && payload.size() >= sizeof(TSimConfCommandHead) && !t.number.empty())
    {
        TSimConfCommandHead head;
        memcpy(&head, payload.data(), sizeof(head));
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
    SimConfLog("bad frame %u of %u bytes, closing", dwType, static_cast<u32>(payload.size()));
    Disconnect(s);
}

void CSimConfServer::Disconnect(SOCKET s)
{
    auto it = m_terms.find(s);
    if (it == m_terms.end())
        return;
    TTerm& t = it->second;
    // A terminal that goes away leaves its call or conference as dropped.
    if (t.state == emInConf)
    {
        if (TConf* c = Conf(t.nConf))
            Leave(*c, t, ZQVMT_REASON_DROPPED, 0);
    }
    else if (t.state != emIdle)
    {
        TTerm* peer = Find(t.peer);
        EndCall(t, peer, t.state == emInP2P ? EV_ZQVMT_CONF_P2P_ENDED : EV_ZQVMT_CONF_CANCELED, ZQVMT_REASON_DROPPED);
    }
    closesocket(s);
    m_terms.erase(s);
}

CSimConfServer::TTerm* CSimConfServer::Find(const std::string& number)
{
    if (number.empty())
        return nullptr;
    for (auto& it : m_terms)
        if (it.second.number == number)
            return &it.second;
    return nullptr;
}

CSimConfServer::TConf* CSimConfServer::Conf(int nId)
{
    auto it = m_confs.find(nId);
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
    for (auto it = m_dropNext.begin(); it != m_dropNext.end(); ++it)
    {
        if (it->first == t.number && it->second == dwEvent)
        {
            SimConfLog("event %u to %s lost", dwEvent, t.number.c_str());
            m_dropNext.erase(it);
            return;
        }
    }
    std::vector<u8> payload(12 + n1 + n2);
    u32 head[3] = {dwEvent, p1 ? n1 : 0, p2 ? n2 : 0};
    memcpy(payload.data(), head, sizeof(head));
    if (p1 && n1)
        memcpy(payload.data() + 12, p1, n1);
    if (p2 && n2)
        memcpy(payload.data() + 12 + head[1], p2, n2);
    payload.resize(12 + head[1] + head[2]);
    SimConfSendFrame(t.s, SIMCONF_FRAME_EVENT, payload.data(), static_cast<u32>(payload.size()));
}

void CSimConfServer::SendWord(TTerm& t, u32 dwEvent, u32 dwValue)
{
    Send(t, dwEvent, &dwValue, sizeof(dwValue));
}

void CSimConfServer::FillAlias(TMtAliasList& list, const std::string& name, const std::string& number)
{
    memset(&list, 0, sizeof(list));
    list.atEntry[0].dwType = ZQVMT_ALIAS_NAME;
    SimPut(list.atEntry[0].achText, sizeof(list.atEntry[0].achText), name);
    list.atEntry[1].dwType = ZQVMT_ALIAS_E164;
    SimPut(list.atEntry[1].achText, sizeof(list.atEntry[1].achText), number);
    list.byCount = 2;
}

TMtLabel CSimConfServer::Label(const TTerm& m)
{
    TMtLabel l = {m_settings.dwMcuId, m.dwTerId};
    return l;
}

TCallLinkState CSimConfServer::LinkState(const TTerm& t, u32 dwKind)
{
    TCallLinkState st = {};
    st.dwConfState = t.state == emIdle ? 0 : t.state == emInP2P || t.state == emInConf ? 3 : 4;
    st.bCaller = t.bCaller ? 1 : 0;
    st.dwFirstRate = st.dwSecondRate = st.dwRateAlt = t.dwRate;
    st.dwVendor = 1;
    st.dwCallKind = dwKind;
    st.tPeerAddr.dwType = 0;
    st.tPeerAddr.dwIp = htonl(INADDR_LOOPBACK);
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
    r.dwMtType = 1;
    r.bAudOnly = m.dwRate == kAudioRate ? 1 : 0;
    r.dwMcuId = m_settings.dwMcuId;
    r.dwTerId = m.dwTerId;
    return r;
}

void CSimConfServer::Mirror(TTerm& t)
{
    TCallLinkState st = LinkState(t, t.state == emInConf || t.nConf >= 0 ? ZQVMT_CALL_KIND_MCU : ZQVMT_CALL_KIND_TERMINAL);
    std::vector<TConfMtRecord> members;
    if (t.state == emInConf)
        if (TConf* c = Conf(t.nConf))
            for (const std::string& number : c->members)
                if (TTerm* m = Find(number))
                    members.push_back(MemberRecord(*c, *m));
    std::vector<u8> payload(sizeof(st) + 4 + members.size() * sizeof(TConfMtRecord));
    u32 dwCount = static_cast<u32>(members.size());
    memcpy(payload.data(), &st, sizeof(st));
    memcpy(payload.data() + sizeof(st), &dwCount, 4);
    if (dwCount)
        memcpy(payload.data() + sizeof(st) + 4, members.data(), dwCount * sizeof(TConfMtRecord));
    SimConfSendFrame(t.s, SIMCONF_FRAME_MIRROR, payload.data(), static_cast<u32>(payload.size()));
}

// ---- commands ------------------------------------------------------------

void CSimConfServer::OnCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen)
{
    TConf* c = t.state == emInConf ? Conf(t.nConf) : nullptr;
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
        for (u32 i = 0; i < p->dwInviteeCount && i < ZQVMT_CREATE_INVITEES; ++i)
            invitees.push_back(SimText(p->atInvitee[i].achAlias, sizeof(p->atInvitee[i].achAlias)));
        t.dwRate = p->dwBitRate;
        Create(t, SimText(p->achConfName, sizeof(p->achConfName)), invitees, false);
    }
    else if (func == "ZqvMt_ConfSetupCreateConf" && dwLen == sizeof(TV4CreateConfParam))
    {
        const TV4CreateConfParam* p = reinterpret_cast<const TV4CreateConfParam*>(pRec);
        t.dwRate = p->wBitRate;
        Create(t, SimText(p->achConfName, sizeof(p->achConfName)), {}, false);
    }
    else if (func == "ZqvMt_MGRestCreateConferenceReq" && dwLen == sizeof(TCreateConfParam))
    {
        u32 dwCount = 0, dwRate = 0;
        memcpy(&dwCount, pRec + ZQVMT_REST_CREATE_INVITEES, 4);
        memcpy(&dwRate, pRec + 136, 4);
        std::vector<std::string> invitees;
        for (u32 i = 0; i < dwCount && i < ZQVMT_CREATE_INVITEES; ++i)
        {
            TMtCreateInvitee inv;
            memcpy(&inv, pRec + ZQVMT_REST_CREATE_INVITEE0 + i * sizeof(inv), sizeof(inv));
            invitees.push_back(SimText(inv.achAlias, sizeof(inv.achAlias)));
        }
        t.dwRate = dwRate;
        Create(t, SimText(reinterpret_cast<const char*>(pRec), 129), invitees, true);
    }
    else if (func == "ZqvMt_ConfJoinConfCmd" && dwLen == sizeof(TJoinConfParam))
    {
        const TJoinConfParam* p = reinterpret_cast<const TJoinConfParam*>(pRec);
        Join(t, SimText(p->achConfE164, sizeof(p->achConfE164)));
    }
    else if (func == "ZqvMt_MGRestGetInstantConfInfoByIDReq" || func == "ZqvMt_MGRestGetBookConferenceInfoByIDReq")
    {
        std::string e164 = SimText(reinterpret_cast<const char*>(pRec), dwLen);
        TRestRsp rsp = {};
        TConfDetailInfo detail = {};
        auto fail = m_failNext.find("detail");
        TConf* pc = ConfByE164(e164);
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
        if (IsChair(*c, t))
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
        if (!m || (!IsChair(*c, t) && m != &t))
        {
            SimConfLog("%s from %s ignored", func.c_str(), t.number.c_str());
            return;
        }
        bool bMute = func == "ZqvMt_ConfSetTerMuteCmd";
        (bMute ? m->bMute : m->bQuiet) = dwArg != 0;
        SendWord(*m, bMute ? EV_ZQVMT_CONF_MUTE_IND : EV_ZQVMT_CONF_QUIET_IND, dwArg ? 1 : 0);
        TMtTerStatus st = {};
        st.tMt = Label(*m);
        st.tStatus.bIsMute = m->bMute ? 1 : 0;
        st.tStatus.bIsQuiet = m->bQuiet ? 1 : 0;
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                Send(*x, EV_ZQVMT_CONF_TER_STATUS_RSP, &st, sizeof(st));
    }
    else if (func == "ZqvMt_ConfGetSpecTerStatusCmd")
    {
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
        if (IsChair(*c, t) || c->speaker == t.number)
            SetSpeaker(*c, "");
    }
    else if (func == "ZqvMt_ConfApplyChimeCmd")
    {
        TTerm* chair = Find(c->chair);
        if (!chair)
        {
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
        c->dwMinutesLeft += dwArg;
        SendWord(t, EV_ZQVMT_CONF_PROLONG_RSP, 0);
        u16 w = static_cast<u16>(dwArg);
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                Send(*x, EV_ZQVMT_CONF_DELAY_NTF, &w, sizeof(w));
    }
    else if (func == "ZqvMt_ConfSendConfSmsCmd" && dwLen == sizeof(TMtConfSms))
    {
        TMtConfSms sms;
        memcpy(&sms, pRec, sizeof(sms));
        sms.achText[sizeof(sms.achText) - 1] = '\0';
        u32 n = sms.dwCount < 64 ? sms.dwCount : 64;
        for (const std::string& number : c->members)
        {
            TTerm* x = Find(number);
            bool bAddressed = n == 0;
            for (u32 i = 0; x && i < n; ++i)
                bAddressed |= sms.atMt[i].dwTerId == x->dwTerId;
            if (x && bAddressed && x != &t)
                Send(*x, EV_ZQVMT_CONF_SMS_IND, &sms, sizeof(sms));
        }
    }
    else if (func == "ZqvMt_DataConfCreatedNtfPeerCmd" || func == "ZqvMt_P2PJoinDataConfCmd")
    {
        for (const std::string& number : c->members)
            if (TTerm* x = Find(number))
                if (x != &t)
                    Send(*x, EV_ZQVMT_CONF_JOIN_DATA_CONF, pRec, dwLen);
    }
}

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

// ---- point-to-point calls ------------------------------------------------

void CSimConfServer::MakeCall(TTerm& a, const std::string& target, u32 dwRate)
{
    if (a.state != emIdle)
    {
        SimConfLog("call from %s while busy ignored", a.number.c_str());
        return;
    }
    auto rule = m_rules.find(target);
    std::string r = rule == m_rules.end() ? "" : rule->second;
    TTerm* b = Find(target);
    a.dwRate = dwRate;
    a.peer = target;
    a.bCaller = true;
    if (r == "busy" || (b && b->state != emIdle) || b == &a)
    {
        a.state = emIdle;
        SendWord(a, EV_ZQVMT_CONF_CANCELED, ZQVMT_REASON_BUSY);
        return;
    }
    if (r == "unreachable" || (!b && r.empty()))
    {
        SendWord(a, EV_ZQVMT_CONF_CANCELED, ZQVMT_REASON_UNREACHABLE);
        return;
    }
    a.state = emCalling;
    a.dwDeadline = Deadline(m_settings.dwRingSeconds);
    a.nConf = -1;
    TCallLinkState st = LinkState(a, ZQVMT_CALL_KIND_TERMINAL);
    Send(a, EV_ZQVMT_CONF_CALLING, &st, sizeof(st));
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
        if (!c)
        {
            b.state = emIdle;
            return;
        }
        Admit(*c, b);
        return;
    }
    TTerm* a = Find(b.peer);
    if (!a || a->state != emCalling)
        return;
    a->state = b.state = emInP2P;
    a->dwDeadline = b.dwDeadline = 0;
    u32 dwType = a->dwRate == kAudioRate ? 1 : 0;
    SendWord(*a, EV_ZQVMT_CONF_TYPE_NTF, dwType);
    SendWord(b, EV_ZQVMT_CONF_TYPE_NTF, dwType);
    Mirror(*a);
    Mirror(b);
    TCallLinkState sa = LinkState(*a, ZQVMT_CALL_KIND_TERMINAL);
    TCallLinkState sb = LinkState(b, ZQVMT_CALL_KIND_TERMINAL);
    Send(*a, EV_ZQVMT_CONF_P2P_STARTED, &sa, sizeof(sa));
    Send(b, EV_ZQVMT_CONF_P2P_STARTED, &sb, sizeof(sb));
}

void CSimConfServer::EndCall(TTerm& a, TTerm* b, u32 dwEvent, u32 dwReason)
{
    std::string peer = a.peer;
    a.state = emIdle;
    a.peer.clear();
    a.dwDeadline = 0;
    a.nConf = -1;
    SendWord(a, dwEvent, dwReason);
    Mirror(a);
    if (b && b->peer == a.number)
    {
        b->state = emIdle;
        b->peer.clear();
        b->dwDeadline = 0;
        SendWord(*b, dwEvent, dwReason);
        Mirror(*b);
    }
}

void CSimConfServer::Hangup(TTerm& t, u32 dwReason)
{
    if (t.state == emInConf)
    {
        if (TConf* c = Conf(t.nConf))
            Leave(*c, t, dwReason, EV_ZQVMT_CONF_MCONF_ENDED);
        return;
    }
    if (t.state == emRinging && t.nConf >= 0)
    {
        // An invitation refused: its chair learns it.
        TConf* c = Conf(t.nConf);
        t.state = emIdle;
        t.nConf = -1;
        SendWord(t, EV_ZQVMT_CONF_CANCELED, dwReason);
        if (c)
            if (TTerm* chair = Find(c->chair))
            {
                TMtCallAddr addr = {};
                addr.dwType = 1;
                SimPut(addr.achAlias, sizeof(addr.achAlias), t.number);
                Send(*chair, EV_ZQVMT_CONF_INVITE_FAILED, &addr, sizeof(addr), &dwReason, 4);
            }
        Mirror(t);
        return;
    }
    TTerm* peer = Find(t.peer);
    if (t.state == emInP2P)
        EndCall(t, peer, EV_ZQVMT_CONF_P2P_ENDED, dwReason);
    else if (t.state == emCalling || t.state == emRinging)
    {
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
    for (u32 n = 0; n <= m_settings.dwLastNumber - m_settings.dwFirstNumber; ++n)
    {
        u32 v = m_dwNextNumber++;
        if (m_dwNextNumber > m_settings.dwLastNumber)
            m_dwNextNumber = m_settings.dwFirstNumber;
        std::string e164 = std::to_string(v);
        if (!ConfByE164(e164))
            return e164;
    }
    return std::string();
}

void CSimConfServer::Create(TTerm& a, const std::string& name, const std::vector<std::string>& invitees, bool bRest)
{
    u32 dwFail = 0;
    auto fail = m_failNext.find("create");
    if (fail != m_failNext.end())
    {
        dwFail = fail->second;
        m_failNext.erase(fail);
    }
    std::string e164 = a.state == emIdle && !dwFail ? NewConfE164() : std::string();
    if (e164.empty())
    {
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
    TConf& c = m_confs[m_nNextConf];
    c.nId = m_nNextConf++;
    c.e164 = e164;
    c.name = name;
    c.dwMinutesLeft = m_settings.dwDuration;
    c.dwNextMinute = Deadline(m_settings.dwMinuteSeconds);
    GetSystemTime(&c.tStart);
    if (bRest)
    {
        TRestRsp rsp = {};
        rsp.dwErrorID = 1000;
        Send(a, EV_ZQVMT_MG_NEW_CREATE_CONF_IND, &rsp, sizeof(rsp));
    }
    else
        SendWord(a, EV_ZQVMT_CONF_CREATE_IND, 0);
    a.nConf = c.nId;
    a.bCaller = true;
    a.state = emRinging;
    SimConfLog("conference %s (%s) created by %s", c.e164.c_str(), c.name.c_str(), a.number.c_str());
    TCallLinkState st = LinkState(a, ZQVMT_CALL_KIND_MCU);
    Send(a, EV_ZQVMT_CONF_CALLING, &st, sizeof(st));
    Admit(c, a);
    SetChair(c, a.number);
    for (const std::string& number : invitees)
        Invite(c, a, number);
}

void CSimConfServer::Join(TTerm& a, const std::string& e164)
{
    u32 dwFail = 0;
    auto fail = m_failNext.find("join");
    if (fail != m_failNext.end())
    {
        dwFail = fail->second;
        m_failNext.erase(fail);
    }
    TConf* c = ConfByE164(e164);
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
            nc.dwMinutesLeft = m_settings.dwDuration;
            nc.dwNextMinute = Deadline(m_settings.dwMinuteSeconds);
            GetSystemTime(&nc.tStart);
            c = &nc;
        }
    }
    if (dwFail || !c || a.state != emIdle)
    {
        SendWord(a, EV_ZQVMT_CONF_JOIN_IND, dwFail ? dwFail : !c ? 20404u : ZQVMT_REASON_BUSY);
        return;
    }
    SendWord(a, EV_ZQVMT_CONF_JOIN_IND, 0);
    a.nConf = c->nId;
    a.bCaller = true;
    a.state = emRinging;
    TCallLinkState st = LinkState(a, ZQVMT_CALL_KIND_MCU);
    Send(a, EV_ZQVMT_CONF_CALLING, &st, sizeof(st));
    bool bFirst = c->members.empty();
    Admit(*c, a);
    if (bFirst)
        SetChair(*c, a.number);
}

void CSimConfServer::Invite(TConf& c, TTerm& from, const std::string& number)
{
    TTerm* b = Find(number);
    auto rule = m_rules.find(number);
    std::string r = rule == m_rules.end() ? "" : rule->second;
    u32 dwReason = 0;
    if (!b || r == "unreachable")
        dwReason = ZQVMT_REASON_UNREACHABLE;
    else if (b->state != emIdle || r == "busy")
        dwReason = ZQVMT_REASON_BUSY;
    else if (r.compare(0, 7, "refuse:") == 0)
        dwReason = static_cast<u32>(atoi(r.c_str() + 7));
    if (dwReason || !b)
    {
        TMtCallAddr addr = {};
        addr.dwType = 1;
        SimPut(addr.achAlias, sizeof(addr.achAlias), number);
        Send(from, EV_ZQVMT_CONF_INVITE_FAILED, &addr, sizeof(addr), &dwReason, 4);
        return;
    }
    b->state = emRinging;
    b->nConf = c.nId;
    b->peer = c.e164;
    b->bCaller = false;
    b->dwRate = from.dwRate;
    b->dwDeadline = r == "noanswer" ? Deadline(m_settings.dwRingSeconds) : Deadline(m_settings.dwRingSeconds);
    TCallLinkState st = LinkState(*b, ZQVMT_CALL_KIND_MCU);
    Send(*b, EV_ZQVMT_CONF_CALLING, &st, sizeof(st));
    Mirror(*b);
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
    info.wBitRate = static_cast<u16>(to.dwRate);
    SimPut(info.achConfName, sizeof(info.achConfName), c.name);
    SimPut(info.achConfE164, sizeof(info.achConfE164), c.e164);
    if (TTerm* chair = Find(c.chair))
        info.tChairman = Label(*chair);
    if (TTerm* speaker = Find(c.speaker))
        info.tSpeaker = Label(*speaker);
    info.dwCapFlag = c.dwDualMode;
    Send(to, EV_ZQVMT_CONF_INFO_NTF, &info, sizeof(info));
}

void CSimConfServer::Admit(TConf& c, TTerm& t)
{
    t.state = emInConf;
    t.nConf = c.nId;
    t.dwDeadline = 0;
    t.dwTerId = c.dwNextTerId++;
    t.bMute = t.bQuiet = false;
    t.peer = c.e164;
    c.members.push_back(t.number);
    TMtLabel l = Label(t);
    Send(t, EV_ZQVMT_CONF_LABEL_ASSIGN, &l, sizeof(l));
    Mirror(t);
    TCallLinkState st = LinkState(t, ZQVMT_CALL_KIND_MCU);
    Send(t, EV_ZQVMT_CONF_MCONF_STARTED, &st, sizeof(st));
    SendConfInfo(c, t);
    std::vector<TConfMtRecord> list;
    for (const std::string& number : c.members)
        if (TTerm* m = Find(number))
            list.push_back(MemberRecord(c, *m));
    u32 dwCount = static_cast<u32>(list.size());
    Send(t, EV_ZQVMT_CONF_TER_LIST_NTF, list.data(), dwCount * static_cast<u32>(sizeof(TConfMtRecord)), &dwCount, 4);
    TConfMtRecord self = MemberRecord(c, t);
    for (const std::string& number : c.members)
    {
        TTerm* m = Find(number);
        if (m && m != &t)
        {
            Send(*m, EV_ZQVMT_CONF_TER_JOIN_NTF, &self, sizeof(self));
            Mirror(*m);
        }
    }
}

void CSimConfServer::Leave(TConf& c, TTerm& t, u32 dwReason, u32 dwEventToSelf)
{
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
                TMtLabel labels[2] = {speaker ? Label(*speaker) : TMtLabel(), chair ? Label(*chair) : TMtLabel()};
                Send(*m, EV_ZQVMT_CONF_SIMPLE_INFO_IND, &labels[0], sizeof(labels[0]), &labels[1], sizeof(labels[1]));
            }
            Mirror(*m);
        }
}

void CSimConfServer::EndConf(TConf& c, u32 dwReason)
{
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
    std::string old = c.chair;
    c.chair = number;
    c.chairReq.clear();
    c.dwChairReqDeadline = 0;
    if (TTerm* o = Find(old))
        if (old != number)
            SendWord(*o, EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, 0);
    if (TTerm* n = Find(number))
        SendWord(*n, EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, 1);
    SendChairPos(c);
}

void CSimConfServer::SendChairPos(TConf& c)
{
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
}

// ---- timers ------------------------------------------------------------------

void CSimConfServer::OnTimers()
{
    DWORD now = GetTickCount();
    for (auto& it : m_terms)
    {
        TTerm& t = it.second;
        if (!Expired(t.dwDeadline, now))
            continue;
        t.dwDeadline = 0;
        if (t.state == emCalling)
        {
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
            TConf* c = Conf(t.nConf);
            u32 dwReason = ZQVMT_REASON_NOANSWER;
            t.state = emIdle;
            t.nConf = -1;
            SendWord(t, EV_ZQVMT_CONF_CANCELED, dwReason);
            if (c)
                if (TTerm* chair = Find(c->chair))
                {
                    TMtCallAddr addr = {};
                    addr.dwType = 1;
                    SimPut(addr.achAlias, sizeof(addr.achAlias), t.number);
                    Send(*chair, EV_ZQVMT_CONF_INVITE_FAILED, &addr, sizeof(addr), &dwReason, 4);
                }
        }
    }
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
            if (c.dwMinutesLeft)
                --c.dwMinutesLeft;
            u16 w = static_cast<u16>(c.dwMinutesLeft);
            for (const std::string& number : c.members)
                if (TTerm* m = Find(number))
                {
                    if (c.dwMinutesLeft == 5)
                        Send(*m, EV_ZQVMT_CONF_WILL_END_IND, &w, sizeof(w));
                    else if (c.dwMinutesLeft < 5 && c.dwMinutesLeft)
                        Send(*m, EV_ZQVMT_CONF_REST_TIME_IND, &w, sizeof(w));
                }
            if (!c.dwMinutesLeft)
                over.push_back(c.nId);
        }
    }
    for (int nId : over)
        if (TConf* c = Conf(nId))
            EndConf(*c, ZQVMT_REASON_TIMEOVER);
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
             ",\"speaker\":" + Quote(c.speaker) + ",\"minutesLeft\":" + std::to_string(c.dwMinutesLeft) + ",\"members\":[";
        for (size_t i = 0; i < c.members.size(); ++i)
            s += (i ? "," : "") + Quote(c.members[i]);
        s += "]}";
    }
    return s + "]}";
}
