// The conference server's media commands: a far-end camera command reaches
// the terminal it names (in a conference by its label, in a call the peer),
// whose platform keeps it for its tests; one aimed at nobody is logged. The
// assistant (dual) stream: its sender gets the channel (3031) and the start
// (3032), the others the receive state (2042) and the sender (3038); a stop
// ends it the same way (3033, 2042). Each platform keeps what it learnt of
// these, so that its drawing thread knows whose picture a stream shows.
#include "SimConf.h"

#include <cstring>
#include "SimContent.h"
#include "SimText.h"
#include "ZqvMtConfLists.h"
#include "ZqvMtMedia.h"
#include "ZqvSimContent.h"

using namespace simconf;

namespace
{
u32 Loopback()
{
    return htonl(INADDR_LOOPBACK);
}

TAssRcvStatus RcvStatus(bool bActive)
{
    // One entry is reported for "inactive" too: the count stays 1 and bActive alone tells the
    // state, which KeepMedia reads on the receiving side.
    TAssRcvStatus st = {};
    st.byCount = 1;
    st.at[0].bActive = bActive ? 1 : 0;
    return st;
}
}

// The other members of the conference, or the peer of a call; a terminal in neither state has
// nobody. Terminals without a process are in the list too, so SendVideoState has to skip them
// itself.
std::vector<CSimConfServer::TTerm*> CSimConfServer::Others(TTerm& t)
{
    std::vector<TTerm*> out;
    if (t.state == emInConf)
    {
        if (TConf* c = Conf(t.nConf))
            for (const std::string& number : c->members)
                if (TTerm* m = Find(number))
                    if (m != &t)
                        out.push_back(m);
    }
    else if (t.state == emInP2P)
    {
        if (TTerm* m = Find(t.peer))
            out.push_back(m);
    }
    return out;
}

void CSimConfServer::RelayContent(TTerm& t, const std::vector<u8>& payload)
{
    // Frames after the stream's stop, or of a terminal that does not send one, reach nobody.
    if (!t.bDual || payload.size() < sizeof(TSimContentHead))
        return;
    // A copy, as the sender's number has to be written into the head; whatever the sending
    // platform put in achFrom is replaced. The size test above makes sure that there is a whole
    // head to write to.
    std::vector<u8> frame = payload;
    TSimContentHead* pHead = reinterpret_cast<TSimContentHead*>(frame.data());
    SimPut(pHead->achFrom, sizeof(pHead->achFrom), t.number);
    for (TTerm* m : Others(t))
        SimConfSendFrame(m->s, SIMCONF_FRAME_CONTENT, frame.data(), static_cast<u32>(frame.size()));
}

void CSimConfServer::SendVideoState(const TTerm& from, const TTerm& to)
{
    if (to.bVirtual)
        return;
    TSimVideoState v = {};
    SimPut(v.achNumber, sizeof(v.achNumber), from.number);
    // A static picture hides the camera's state: with both flags set the receiver is told
    // "static", and learns that the camera is off once the static picture ends.
    v.dwState = from.bStaticPic ? SIMCONF_VIDEO_STATIC : from.bCamOff ? SIMCONF_VIDEO_STOPPED : SIMCONF_VIDEO_CAMERA;
    SimConfSendFrame(to.s, SIMCONF_FRAME_VIDEO_STATE, &v, sizeof(v));
}

// A switch made before the call reached nobody in it; what a platform kept of an earlier call is replaced.
void CSimConfServer::ShareVideoStates(TTerm& t)
{
    for (TTerm* m : Others(t))
    {
        SendVideoState(*m, t);
        SendVideoState(t, *m);
    }
}

// A share already running when a terminal joins reaches it as it reached the others at its start.
void CSimConfServer::ShareRunningDual(TTerm& t)
{
    if (t.bVirtual)
        return;
    for (TTerm* m : Others(t))
    {
        if (!m->bDual)
            continue;
        TAssRcvStatus st = RcvStatus(true);
        TDualSender sender = {m_settings.dwMcuId, m->dwTerId};
        u32 bGrabbed = 0;
        Send(t, EV_ZQVMT_ASS_RCV_STATUS_NTF, &st, sizeof(st));
        Send(t, EV_ZQVMT_ASS_SENDER_NTF, &sender, sizeof(sender), &bGrabbed, 4);
        // OnMediaCommand lets in one sender at a time, so the search can stop at the first one
        // found.
        return;
    }
}

// Returns false for a name it does not know and true for the rest, also when a command is dropped
// without a reply. pRec holds dwLen bytes and is read only after the length has been checked.
bool CSimConfServer::OnMediaCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen)
{
    auto others = [&] { return Others(t); };
    if (func == "ZqvMt_VidCapCtrlCmd" || func == "ZqvMt_CFGSetStaticPicCfgCmd")
    {
        // The two words run opposite ways: 0 switches the camera off, non-zero switches the static
        // picture on. Outside a call nobody is told, but the flags stay and ShareVideoStates can
        // pass them on later.
        if (func == "ZqvMt_VidCapCtrlCmd")
            t.bCamOff = dwArg == 0;
        else
            t.bStaticPic = dwArg != 0;
        for (TTerm* m : others())
            SendVideoState(t, *m);
        return true;
    }
    if (func.compare(0, 12, "ZqvMt_MGRest") == 0 && func.find("Record") != std::string::npos)
        return OnCloudRecordCommand(t, func, pRec, dwLen);
    if (func == "ZqvMt_VNCSndPcAssStreamReq")
    {
        bool bStart = dwArg != 0;
        // A start while already sending or outside a call, and a stop without a start, do nothing
        // and count as handled.
        if (bStart && !t.bDual && (t.state == emInConf || t.state == emInP2P))
        {
            // One dual stream per call: if another terminal already sends, the asker gets the
            // failure event and its bDual stays false, so RelayContent drops its frames.
            for (TTerm* m : others())
                if (m->bDual)
                {
                    SimConfLog("dual stream of %s refused: %s sends", t.number.c_str(), m->number.c_str());
                    Send(t, EV_ZQVMT_PCASS_SEND_FAILED_NTF);
                    return true;
                }
            t.bDual = true;
            const Json::Value& dual = m_settings.media.isObject() ? m_settings.media["dual"] : Json::Value::nullSingleton();
            // The world's "dual" section may override a value; a missing section or key gives the
            // default.
            auto word = [&](const char* pszKey, u32 dwDefault) {
                return dual.isObject() ? dual.get(pszKey, dwDefault).asUInt() : dwDefault;
            };
            TAssChanParam ch = {};
            ch.tRtp.dwIp = ch.tRtcp.dwIp = Loopback();
            ch.tRtp.dwPort = word("rtpPort", 6880);
            // RTCP takes the port after RTP: 6880 gives 6881.
            ch.tRtcp.dwPort = ch.tRtp.dwPort + 1;
            ch.tEnc.emFormat = word("format", 4);
            ch.tEnc.dwFrameRate = word("frameRate", 25);
            ch.tEnc.dwBitrate = word("bitrate", 1024);
            ch.tEnc.dwProfile = word("profile", 0);
            ch.tEnc.dwWidth = word("width", 1920);
            ch.tEnc.dwHeight = word("height", 1080);
            ch.byPayload = static_cast<u8>(word("payload", 106));
            // The sender gets the channel's parameters before the word to start encoding, so by
            // then it knows where and in what form to send.
            Send(t, EV_ZQVMT_PCASS_CHAN_PARAM_NTF, &ch, sizeof(ch));
            Send(t, EV_ZQVMT_PCASS_START_ENC_NTF);
            TAssRcvStatus st = RcvStatus(true);
            TDualSender sender = {m_settings.dwMcuId, t.dwTerId};
            u32 bGrabbed = 0;
            for (TTerm* m : others())
            {
                Send(*m, EV_ZQVMT_ASS_RCV_STATUS_NTF, &st, sizeof(st));
                Send(*m, EV_ZQVMT_ASS_SENDER_NTF, &sender, sizeof(sender), &bGrabbed, 4);
            }
        }
        else if (!bStart && t.bDual)
        {
            // From here on RelayContent passes no more frames. The others get just the inactive
            // state; no new sender is named.
            t.bDual = false;
            Send(t, EV_ZQVMT_PCASS_STOP_NTF);
            TAssRcvStatus st = RcvStatus(false);
            for (TTerm* m : others())
                Send(*m, EV_ZQVMT_ASS_RCV_STATUS_NTF, &st, sizeof(st));
        }
        return true;
    }
    if (func == "ZqvMt_VNCGetAssRcvVidStatusReq")
    {
        bool bActive = false;
        for (TTerm* m : others())
            bActive |= m->bDual;
        TAssRcvStatus st = RcvStatus(bActive);
        Send(t, EV_ZQVMT_ASS_RCV_STATUS_NTF, &st, sizeof(st));
        return true;
    }
    if (func == "ZqvMt_VNCGetAssSndVidStatusReq")
        return true;
    if (func == "ZqvMt_ConfGetEncryptTypeReq")
    {
        TConf* c = t.state == emInConf ? Conf(t.nConf) : nullptr;
        SendWord(t, EV_ZQVMT_CONF_ENCRYPT_TYPE_NTF, c && c->bEncrypted ? 1 : 0);
        return true;
    }
    if (func.compare(0, 16, "ZqvMt_FeccCamera") != 0)
        return false;
    if (dwLen != sizeof(TSimFarEnd))
        return true;
    TSimFarEnd f;
    memcpy(&f, pRec, sizeof(f));
    TTerm* target = nullptr;
    if (t.state == emInConf)
    {
        if (TConf* c = Conf(t.nConf))
        {
            // In a conference the label picks the target. In a call the label is not looked at and
            // the peer is the target.
            TMtLabel l = {f.dwMcuId, f.dwTerId};
            target = MemberByLabel(*c, reinterpret_cast<const u8*>(&l), sizeof(l));
        }
    }
    else if (t.state == emInP2P)
        target = Find(t.peer);
    // A command aimed at the sender itself is logged and dropped like one to an unknown label.
    if (!target || target == &t)
    {
        SimConfLog("far-end %s from %s to {%u, %u}: no such terminal", SimText(f.achFunc, sizeof(f.achFunc)).c_str(),
                   t.number.c_str(), f.dwMcuId, f.dwTerId);
        return true;
    }
    // The sender is written from the server's own entry, over what the client's record held.
    SimPut(f.achFrom, sizeof(f.achFrom), t.number);
    SimConfSendFrame(target->s, SIMCONF_FRAME_FAR_END, &f, sizeof(f));
    return true;
}

// Cloud recording: one per conference, started, listed, paused, resumed,
// asked about and stopped by any member; a conference that ended keeps none.
bool CSimConfServer::OnCloudRecordCommand(TTerm& t, const std::string& func, const u8* pRec, u32 dwLen)
{
    std::string e164 = dwLen >= ZQVMT_CONF_E164_LEN ? SimText(reinterpret_cast<const char*>(pRec), ZQVMT_CONF_E164_LEN)
                                                    : std::string();
    TConf* c = ConfByE164(e164);
    // A recording left from an ended conference is removed when it is next asked about. This must
    // come before the find, or the iterator would point at the erased entry.
    if (!c)
        m_cloudRecords.erase(e164);
    auto it = m_cloudRecords.find(e164);
    TRestRsp ok = {};
    ok.dwErrorID = 1000;
    TRestRsp fail = {};
    fail.dwErrorID = 20404;
    SimPut(fail.achErrorInfo, sizeof(fail.achErrorInfo), c ? "no such recording" : "no such conference");
    if (func == "ZqvMt_MGRestStartRecordReq")
    {
        TCloudRecord* r = new TCloudRecord();
        memset(r, 0, sizeof(*r));
        // One recording per conference: a second start fails, and its reply carries a zeroed
        // record.
        if (c && it == m_cloudRecords.end())
        {
            TCloudRec rec;
            // The counter keeps ids apart when a conference is recorded again, for example
            // rec-5551-3 after rec-5551-1, so a stop with the old id does not match the new
            // recording.
            rec.id = "rec-" + e164 + "-" + std::to_string(m_dwNextRecord++);
            rec.dwStartTick = ::GetTickCount();
            m_cloudRecords[e164] = rec;
            SimPut(r->achRecordId, sizeof(r->achRecordId), rec.id);
            r->dwKind = 1;
            r->dwState = 1;
            Send(t, EV_ZQVMT_MG_START_RECORD_RSP, &ok, sizeof(ok), r, sizeof(*r));
        }
        else
            Send(t, EV_ZQVMT_MG_START_RECORD_RSP, &fail, sizeof(fail), r, sizeof(*r));
        delete r;
    }
    else if (func == "ZqvMt_MGRestGetRecordListReq")
    {
        // The map holds one recording per number, so the list has 0 or 1 entries. An empty list is
        // a success with count 0, also for an unknown conference.
        u32 n = it != m_cloudRecords.end() ? 1 : 0;
        std::vector<u8> body(4 + n * sizeof(TCloudRecord), 0);
        memcpy(body.data(), &n, 4);
        if (n)
        {
            TCloudRecord* r = reinterpret_cast<TCloudRecord*>(body.data() + 4);
            SimPut(r->achRecordId, sizeof(r->achRecordId), it->second.id);
            r->dwKind = 1;
            r->dwState = it->second.dwState;
        }
        Send(t, EV_ZQVMT_MG_RECORD_LIST_RSP, &ok, sizeof(ok), body.data(), static_cast<u32>(body.size()));
        Send(t, EV_ZQVMT_MG_RECORD_LIST_FIN);
    }
    else
    {
        std::string id = dwLen >= ZQVMT_CONF_E164_LEN + ZQVMT_RECORD_ID_LEN
                             ? SimText(reinterpret_cast<const char*>(pRec) + ZQVMT_CONF_E164_LEN, ZQVMT_RECORD_ID_LEN)
                             : std::string();
        bool bKnown = it != m_cloudRecords.end() && it->second.id == id;
        if (func == "ZqvMt_MGRestModifyRecordStateReq" && dwLen == sizeof(TCloudRecStateChange))
        {
            TCloudRecStateChange ch;
            memcpy(&ch, pRec, sizeof(ch));
            // A change of 1 stores 3, which the state query reports as 2; a change of 2 stores 1,
            // reported as 1. Other values change nothing but are still answered with success for a
            // known recording.
            if (bKnown && (ch.dwState == 1 || ch.dwState == 2))
                it->second.dwState = ch.dwState == 1 ? 3 : 1;
            Send(t, EV_ZQVMT_MG_MODIFY_RECORD_RSP, bKnown ? &ok : &fail, sizeof(ok));
        }
        else if (func == "ZqvMt_MGRestStopRecordReq")
        {
            if (bKnown)
                m_cloudRecords.erase(it);
            // bKnown was taken before the erase, so the reply still fits; the iterator itself must
            // not be used any more.
            Send(t, EV_ZQVMT_MG_STOP_RECORD_RSP, bKnown ? &ok : &fail, sizeof(ok));
        }
        else if (func == "ZqvMt_MGRestGetRecordStateReq")
        {
            TCloudRecordState* st = new TCloudRecordState();
            memset(st, 0, sizeof(*st));
            if (bKnown)
            {
                st->emRecordState = it->second.dwState == 1 ? 1 : 2;
                st->dwStateWord = 1;
                // Counts from the start tick, time paused included; the unsigned difference
                // survives one wrap of the tick count.
                st->dwRecordSeconds = (::GetTickCount() - it->second.dwStartTick) / 1000;
            }
            Send(t, EV_ZQVMT_MG_RECORD_STATE_RSP, &ok, sizeof(ok), st, sizeof(*st));
            delete st;
        }
    }
    return true;
}

bool CSimConf::GetFarEnd(u32 dwIndex, std::string& out)
{
    CSimLock::Scope scope(m_lock);
    if (dwIndex >= m_farEnd.size())
        return false;
    out = m_farEnd[dwIndex];
    return true;
}

ZQVSIM_API int ZqvSimConf_GetFarEndCommand(uint32_t dwIndex, char* pszBuf, uint32_t dwBufSize)
{
    std::string s;
    if (!CSimConf::Instance().GetFarEnd(dwIndex, s))
        return 0;
    if (pszBuf && dwBufSize)
        SimPut(pszBuf, dwBufSize, s);
    return 1;
}

void CSimConf::NoteRegistration(const std::string& number)
{
    CSimLock::Scope scope(m_lock);
    // Source gives this number for stream 0, and MultipointFirstSource uses it to pass over this
    // terminal.
    m_media.regNumber = number;
}

// Learns from the events as they arrive what Source later answers from. A missing or short record
// is ignored and leaves the earlier value. Records are copied out, since the bytes need not be
// aligned.
void CSimConf::KeepMedia(u32 dwEvent, const u8* p1, u32 n1)
{
    CSimLock::Scope scope(m_lock);
    TMediaMirror& m = m_media;
    if (dwEvent == EV_ZQVMT_CONF_YOU_ARE_SEEING && p1 && n1 >= sizeof(TMtYouAreSeeing))
    {
        TMtYouAreSeeing see;
        memcpy(&see, p1, sizeof(see));
        // A 0 clears the flag, and Source goes back to the speaker, the chair or another member.
        m.bSeen = see.bySeeing != 0;
        m.dwSeenMcu = see.dwMcuId;
        m.dwSeenTer = see.dwTerId;
    }
    else if ((dwEvent == EV_ZQVMT_CONF_SPEAKER_POS_NTF || dwEvent == EV_ZQVMT_CONF_CHAIR_POS_NTF) && p1 &&
             n1 >= sizeof(TMtLabel))
        memcpy(dwEvent == EV_ZQVMT_CONF_SPEAKER_POS_NTF ? &m.tSpeaker : &m.tChair, p1, sizeof(TMtLabel));
    else if (dwEvent == EV_ZQVMT_CONF_INFO_NTF && p1 && n1 >= sizeof(tagTMtConfInfo_Api))
    {
        tagTMtConfInfo_Api info;
        memcpy(&info, p1, sizeof(info));
        m.tSpeaker = info.tSpeaker;
        m.tChair = info.tChairman;
    }
    else if (dwEvent == EV_ZQVMT_ASS_SENDER_NTF && p1 && n1 >= sizeof(TDualSender))
    {
        TDualSender d;
        memcpy(&d, p1, sizeof(d));
        m.dwDualMcu = d.dwMcuId;
        m.dwDualTer = d.dwTerId;
    }
    else if (dwEvent == EV_ZQVMT_ASS_RCV_STATUS_NTF && p1 && n1 >= sizeof(TAssRcvStatus))
    {
        TAssRcvStatus st;
        memcpy(&st, p1, sizeof(st));
        bool bActive = false;
        for (u32 i = 0; i < st.byCount && i < 3; ++i)
            bActive |= st.at[i].bActive != 0;
        // Just the change from inactive to active clears the received frames, so a status repeated
        // during a share does not wipe the picture being shown. This runs with m_lock held.
        if (bActive && !m.bRecvDual)
            CSimContent::Instance().ClearReceived();
        m.bRecvDual = bActive;
    }
    else if (dwEvent == EV_ZQVMT_PCASS_START_ENC_NTF)
        m.bSendDual = true;
    else if (dwEvent == EV_ZQVMT_PCASS_STOP_NTF)
        m.bSendDual = false;
    else if (dwEvent == EV_ZQVMT_CONF_P2P_ENDED || dwEvent == EV_ZQVMT_CONF_MCONF_ENDED)
    {
        // The registration outlives the call, so its number is carried over the reset; the labels,
        // the dual flags and the video states go.
        std::string reg = m.regNumber;
        m = TMediaMirror();
        m.regNumber = reg;
    }
}

// The caller holds the lock.
std::string CSimConf::NumberOfLabel(u32 dwMcuId, u32 dwTerId, std::string* pName)
{
    for (const TConfMtRecord& r : m_members)
        if (r.dwMcuId == dwMcuId && r.dwTerId == dwTerId)
        {
            // The first alias of each kind wins. pName is written once the label is found, even
            // with an empty name, and left alone when it is not.
            std::string number, name;
            for (u32 i = 0; i < r.tAlias.byCount && i < ZQVMT_MAX_ALIAS; ++i)
            {
                const TMtAliasEntry& e = r.tAlias.atEntry[i];
                if (e.dwType == ZQVMT_ALIAS_E164 && number.empty())
                    number = SimText(e.achText, sizeof(e.achText));
                else if (e.dwType == ZQVMT_ALIAS_NAME && name.empty())
                    name = SimText(e.achText, sizeof(e.achText));
            }
            if (pName)
                *pName = name;
            return number;
        }
    return std::string();
}

u32 CSimConf::VideoStateOf(const std::string& number)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_media.videoStates.find(number);
    // A number without a reported state counts as showing its camera.
    return it == m_media.videoStates.end() ? SIMCONF_VIDEO_CAMERA : it->second;
}

// The caller holds the lock. The speaker, as everyone sees him; else the chair, unless that is this
// terminal; else the first other member: a conference shows somebody from its start.
std::string CSimConf::MultipointFirstSource(std::string* pName)
{
    const TMtLabel& s = m_media.tSpeaker;
    // A dwTerId of 0 means no speaker. The speaker is taken even if it is this terminal. An empty
    // number, and not the name, tells that nobody was found, as pName may hold the name of an
    // entry passed over.
    std::string number = s.dwTerId ? NumberOfLabel(s.dwMcuId, s.dwTerId, pName) : std::string();
    if (number.empty() && m_media.tChair.dwTerId)
    {
        number = NumberOfLabel(m_media.tChair.dwMcuId, m_media.tChair.dwTerId, pName);
        if (number == m_media.regNumber)
            number.clear();
    }
    for (const TConfMtRecord& r : m_members)
    {
        if (!number.empty())
            break;
        number = NumberOfLabel(r.dwMcuId, r.dwTerId, pName);
        if (number == m_media.regNumber)
            number.clear();
    }
    return number;
}

bool CSimConf::Source(u32 dwStream, std::string& number, std::string& name)
{
    CSimLock::Scope scope(m_lock);
    number.clear();
    name.clear();
    const bool bInCall = m_tCallState.dwConfState == 3;
    // Streams 1 and 7 are looked up only in call state 3. In a terminal-to-terminal call both show
    // the peer, 7 just while a dual stream is received; in a conference they are found by label.
    const bool bP2P = bInCall && m_tCallState.dwCallKind == ZQVMT_CALL_KIND_TERMINAL;
    if (dwStream == 0)
    {
        number = m_media.regNumber;
        name = number;
    }
    else if ((dwStream == 1 || (dwStream == 7 && m_media.bRecvDual)) && bP2P)
    {
        number = SimText(m_tCallState.achPeerId, sizeof(m_tCallState.achPeerId));
        const TMtAliasEntry& e = m_tCallState.tPeerAlias.atEntry[0];
        name = e.dwType == ZQVMT_ALIAS_NAME ? SimText(e.achText, sizeof(e.achText)) : number;
    }
    else if (dwStream == 1 && bInCall && m_media.bSeen)
        number = NumberOfLabel(m_media.dwSeenMcu, m_media.dwSeenTer, &name);
    else if (dwStream == 1 && bInCall)
        number = MultipointFirstSource(&name);
    else if (dwStream == 7 && bInCall && m_media.bRecvDual)
        number = NumberOfLabel(m_media.dwDualMcu, m_media.dwDualTer, &name);
    // A member without a name is shown by its number; without a number there is no source,
    // whatever the name says.
    if (name.empty())
        name = number;
    return !number.empty();
}
