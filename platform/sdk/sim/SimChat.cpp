/*
 * Answers the application's chat calls with events and passes their effects on to the other users'
 * processes. OnCall raises the direct answer and gives notifications to Deliver, which raises them
 * here when they are for this user and otherwise sends them through CSimChatLink. In the receiving
 * process OnFrame first brings m_rooms or the file transfers up to date and then raises the same
 * event with that process's own handle. m_lock covers the shared state, and the delivering and
 * room helpers expect their caller to hold it. OnImLogin has to come first, since without
 * m_dwHandle room, message and file calls are refused and their frames dropped.
 */
#include "SimChat.h"

#include "SimChatFile.h"
#include "SimChatNet.h"
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <ctime>
#include "SimIm.h"
#include "SimText.h"
#include "ZqvMtChat.h"
#include "ZqvSimChat.h"

namespace
{
// Returned by the call itself when nobody is logged in or the handle is another one; no event
// follows.
const u32 kChatStatusRefused = 1;
// Travels as the status of an answer event, while the call itself still returns ZQVMT_OK.
const u32 kChatErrNoRoom = 20002;
// Private relays between the two ends of a file transfer.
const u32 kRelayFileAccept = 0xF001;   // s32 id, u32 port
const u32 kRelayFileCancel = 0xF002;   // s32 id
// The sender's presence: u32 terminal, u32 state, u32 answer (1: send none back).
const u32 kRelayPresence = 0xF003;
const u32 kRelayFileSenderGone = 0xF004;  // s32 id: the sender could not connect

// Head of many answers and notifications. The handle lies at offset 4, which is why senders of
// this head pass 4 as dwHandleAt, while a bare handle goes with 0.
struct TSimStatusHandle
{
    u32 dwStatus;
    u32 dwHandle;
};

// Cuts the part after the slash and lowers A to Z, so "Anna@Host/pc" becomes "anna@host". IsSelf
// compares in this form and m_offline is keyed by it.
std::string SimChatBare(const std::string& jid)
{
    std::string s = jid.substr(0, jid.find('/'));
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Gives the key of m_saved: "7001@host/pc" becomes "7001". The case is kept, and a text without an
// @ comes back whole.
std::string SimChatAccount(const std::string& jid)
{
    return jid.substr(0, jid.find('@'));
}
}

CSimChat& CSimChat::Instance()
{
    static CSimChat s_chat;
    return s_chat;
}

// Clears everything before it reads anything, so a section that is absent from the new world
// leaves its empty default and not the value of the old one. The handle and jid go too, so
// OnImLogin has to run again afterwards.
void CSimChat::SetWorld(const Json::Value& root)
{
    CSimLock::Scope scope(m_lock);
    m_saved.clear();
    m_rooms.clear();
    m_failures.clear();
    m_offline.clear();
    m_dwOfflineStore = 0;
    memset(&m_tScreened, 0, sizeof(m_tScreened));
    m_strJid.clear();
    m_dwHandle = 0;
    m_nServerTime = 0;
    m_wRouterPort = 0;
    m_domain.clear();
    if (!root.isObject())
        return;
    // root is const, so asking for a key it lacks gives a null value and adds nothing.
    const Json::Value& login = root["login"];
    if (login.isObject() && login["servers"].isObject() && login["servers"]["im"].isObject())
        m_domain = login["servers"]["im"].get("domain", "").asString();
    // The world's own router (its server process) unless the chat section names one.
    const Json::Value& im = root["im"];
    if (im.isObject())
        m_wRouterPort = static_cast<u16>(im.get("router", 0).asUInt());
    const Json::Value& chat = root["chat"];
    if (!chat.isObject())
        return;
    m_nServerTime = chat.get("serverTime", 0).asInt();
    // Tested by presence and not by value, so a chat router of 0 overrides the im section and
    // leaves this process without a link.
    if (chat.isMember("router"))
        m_wRouterPort = static_cast<u16>(chat.get("router", 0).asUInt());
    m_dwOfflineStore = chat.get("offlineStore", 0).asUInt();
    const Json::Value& persistent = chat["persistent"];
    // getMemberNames is valid for an object or null, so any other kind of value is replaced by an
    // empty list.
    for (const std::string& account : persistent.isObject() ? persistent.getMemberNames() : std::vector<std::string>())
    {
        const Json::Value& list = persistent[account];
        for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i)
        {
            if (!list[i].isObject())
                continue;
            TSaved t;
            t.id = list[i].get("id", "").asString();
            t.name = list[i].get("name", "").asString();
            // Picks how a later request to enter this room ends: "ok" when not given, or "silent",
            // "error" or "fail", as OnRoomCall tells them apart.
            t.enter = list[i].get("enter", "ok").asString();
            m_saved[account].push_back(t);
        }
    }
}

void CSimChat::Reset()
{
    // The link and the transfers are ended before m_lock is taken here, since frames from the link
    // enter OnFrame, which takes that lock itself.
    CSimChatLink::Instance().Close();
    CSimChatFiles::Instance().Reset();
    // A null world empties the state. SetWorld takes m_lock on its own, so the scope for the
    // counters opens after it.
    SetWorld(Json::Value());
    CSimLock::Scope scope(m_lock);
    // Numbering starts over, so the first room after a reset has number 1 again.
    m_dwNextRoom = 0;
    m_nNextTransfer = 0;
}

void CSimChat::OnImLogin(u32 dwHandle, const std::string& strJid, const std::string& strRecvFolder)
{
    // The port is copied out under the lock, and Connect runs without it. The handle is set before
    // the link opens, because OnFrame drops chat frames while it is 0.
    u16 wPort;
    {
        CSimLock::Scope scope(m_lock);
        m_dwHandle = dwHandle;
        m_strJid = strJid;
        m_strRecvFolder = strRecvFolder;
        wPort = m_wRouterPort;
    }
    // Each process's server joins the router at login, as its account.
    if (wPort)
        CSimChatLink::Instance().Connect(wPort, strJid, [](u32 dwType, const std::vector<u8>& payload) {
            CSimChat::Instance().OnFrame(dwType, payload);
        });
    // Status 0 with the new handle tells the application that rooms can be used; the notice that
    // the configuration is ready follows it.
    TSimStatusHandle head = {0, dwHandle};
    SimRaise(EV_ZQVMT_IM_ROOM_SERVICE_NTF, &head, sizeof(head));
    SimRaise(EV_ZQVMT_IM_CONFIG_DATA_READY_NTF, &dwHandle, sizeof(dwHandle));
}

// Takes the error out of the table, so it hits one call and the next one succeeds again. Gives 0
// when none is planned. The caller holds the lock.
u32 CSimChat::TakeFailure(const std::string& func)
{
    auto it = m_failures.find(func);
    if (it == m_failures.end())
        return 0;
    u32 err = it->second;
    m_failures.erase(it);
    return err;
}

void CSimChat::FailNext(const std::string& func, u32 dwError)
{
    CSimLock::Scope scope(m_lock);
    // A second error for the same function replaces one that has not been used yet.
    m_failures[func] = dwError;
}

bool CSimChat::IsSelf(const char* pszJid, size_t nSize) const
{
    // Two jids that differ just in resource or letter case are the same user. An empty jid is
    // nobody, which also makes the answer false for everyone before login.
    std::string jid = SimChatBare(SimText(pszJid, nSize));
    return !jid.empty() && jid == SimChatBare(m_strJid);
}

u32 CSimChat::CountRooms()
{
    CSimLock::Scope scope(m_lock);
    return static_cast<u32>(m_rooms.size());
}

u32 CSimChat::CountMembers(const std::string& strRoomId)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_rooms.find(strRoomId);
    // An unknown room and a room without members both give 0.
    return it == m_rooms.end() ? 0 : static_cast<u32>(it->second.members.size());
}

u32 CSimChat::Handle()
{
    CSimLock::Scope scope(m_lock);
    return m_dwHandle;
}

// Builds the member record but leaves bSelf at 0, because that depends on who receives it;
// RaiseHere fills it in on the receiving side.
TMultiChatMemberEvent CSimChat::MemberOf(const std::string& strRoomId, const std::string& strJid, bool bOwner,
                                         bool bOffline) const
{
    TMultiChatMemberEvent ev;
    memset(&ev, 0, sizeof(ev));
    SimPut(ev.achRoomId, sizeof(ev.achRoomId), strRoomId);
    SimPut(ev.achJid, sizeof(ev.achJid), strJid);
    ev.bOwner = bOwner ? 1 : 0;
    ev.nTerminalType = 1;
    // Both state fields get the same value: the offline state, or 3 for a member who is present.
    ev.nState = ev.nMaxState = bOffline ? ZQVMT_MEMBER_STATE_OFFLINE : 3;
    return ev;
}

// Called with the lock held.
void CSimChat::RaiseHere(u32 dwEvent, u32 dwHandleAt, const u8* p1, u32 n1, const u8* p2, u32 n2)
{
    // Works on copies, because FanOut passes the same buffers for member after member and the
    // handle and self flags are written into them below.
    std::vector<u8> b1(p1, p1 + n1), b2(p2, p2 + n2);
    // The handle is written where the sender said, provided four bytes fit there. With a
    // TSimStatusHandle that is offset 4 of 8 bytes. SIMCHAT_NO_HANDLE marks a record that has no
    // such place.
    if (dwHandleAt != SIMCHAT_NO_HANDLE && dwHandleAt + 4 <= b1.size())
        memcpy(b1.data() + dwHandleAt, &m_dwHandle, 4);
    // A member event names this user for its receiver only.
    bool bMember = dwEvent == EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF || dwEvent == EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF ||
                   dwEvent == EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF || dwEvent == EV_ZQVMT_IM_ROOM_MEMBER_STATE_NTF ||
                   dwEvent == EV_ZQVMT_IM_ROOM_DECLINE_NTF;
    if (bMember && b2.size() >= sizeof(TMultiChatMemberEvent))
    {
        TMultiChatMemberEvent* ev = reinterpret_cast<TMultiChatMemberEvent*>(b2.data());
        // When one user adds another, both receive the same record, and the flag becomes 1 just in
        // the process of the user who was added.
        ev->bSelf = IsSelf(ev->achJid, sizeof(ev->achJid)) ? 1 : 0;
    }
    // A batch carries the session in each entry.
    if (dwEvent == EV_ZQVMT_IM_ROOM_MEMBER_BATCH_NTF && b1.size() >= 4)
    {
        u32 n = 0;
        memcpy(&n, b1.data(), 4);
        // The count may come from another process, so it is held to the entries that really fit
        // behind the four count bytes.
        n = std::min<u32>(n, static_cast<u32>((b1.size() - 4) / sizeof(TMultiChatMemberBatchEntry)));
        for (u32 i = 0; i < n; ++i)
        {
            TMultiChatMemberBatchEntry* e =
                reinterpret_cast<TMultiChatMemberBatchEntry*>(b1.data() + 4 + i * sizeof(TMultiChatMemberBatchEntry));
            e->dwHandle = m_dwHandle;
            e->tEvent.bSelf = IsSelf(e->tEvent.achJid, sizeof(e->tEvent.achJid)) ? 1 : 0;
        }
    }
    SimRaise(dwEvent, b1.data(), static_cast<u32>(b1.size()), b2.empty() ? nullptr : b2.data(),
             static_cast<u32>(b2.size()));
}

void CSimChat::RelayPresence(const std::vector<std::string>& jids, u32 dwState, bool bAnswer)
{
    // The order is terminal, state and answer flag, as OnFrame reads them back at the other end.
    const u32 a[3] = {1, dwState, bAnswer ? 1u : 0u};
    for (const std::string& jid : jids)
        if (!IsSelf(jid.c_str(), jid.size() + 1))
            CSimChatLink::Instance().Relay(jid, kRelayPresence, SIMCHAT_NO_HANDLE, a, sizeof(a));
}

void CSimChat::RelayRoster(const std::string& jid, u32 dwEvent, const std::vector<u8>& body)
{
    // The zero handle is a place to fill: offset 0 tells the receiving process to write its own
    // handle there.
    const TZqvImHandle h = {0};
    if (!IsSelf(jid.c_str(), jid.size() + 1))
        Deliver(jid, dwEvent, 0, &h, sizeof(h), body.data(), static_cast<u32>(body.size()));
}

void CSimChat::Deliver(const std::string& jid, u32 dwEvent, u32 dwHandleAt, const void* p1, u32 n1, const void* p2,
                       u32 n2)
{
    // This branch raises the event and leaves m_rooms alone, while a remote receiver changes its
    // rooms in OnFrame. A caller therefore has to change this process's own room itself. A null
    // pointer counts as length 0.
    if (IsSelf(jid.c_str(), jid.size() + 1))
        return RaiseHere(dwEvent, dwHandleAt, static_cast<const u8*>(p1), p1 ? n1 : 0, static_cast<const u8*>(p2),
                         p2 ? n2 : 0);
    CSimChatLink::Instance().Relay(jid, dwEvent, dwHandleAt, p1, n1, p2, n2);
}

// Delivers to those who are in the room's list at this moment, this user included. Nothing happens
// for an unknown room.
void CSimChat::FanOut(const std::string& strRoomId, u32 dwEvent, u32 dwHandleAt, const void* p1, u32 n1,
                      const void* p2, u32 n2)
{
    auto room = m_rooms.find(strRoomId);
    if (room == m_rooms.end())
        return;
    // The loop runs over a copy, so it does not depend on the room entry staying unchanged.
    std::vector<std::string> members = room->second.members;
    for (const std::string& jid : members)
        Deliver(jid, dwEvent, dwHandleAt, p1, n1, p2, n2);
}

// Reaches the members listed when it is called. To let the affected user hear it too, a new member
// has to be added before this call and a leaving one removed after it.
void CSimChat::RaiseMember(u32 dwEvent, const std::string& strRoomId, const std::string& strJid, bool bOwner)
{
    TMultiChatMemberEvent ev = MemberOf(strRoomId, strJid, bOwner, dwEvent == EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF);
    FanOut(strRoomId, dwEvent, 0, &m_dwHandle, sizeof(m_dwHandle), &ev, sizeof(ev));
}

// Lays out a u32 count followed by that many entries, so three members take 4 + 3 *
// sizeof(TMultiChatMemberBatchEntry) bytes. Handle and self flag stay 0 until RaiseHere fills them
// in. An empty strOwner marks nobody as owner.
std::vector<u8> CSimChat::OccupantBatch(const std::string& strRoomId, const std::vector<std::string>& members,
                                        const std::string& strOwner) const
{
    std::vector<u8> batch(4 + members.size() * sizeof(TMultiChatMemberBatchEntry));
    u32 n = static_cast<u32>(members.size());
    memcpy(batch.data(), &n, 4);
    for (u32 i = 0; i < n; ++i)
    {
        TMultiChatMemberBatchEntry e;
        // The zeroed nKind matters as well: OnFrame takes a batch entry into the room when its
        // kind is 0.
        memset(&e, 0, sizeof(e));
        e.tEvent = MemberOf(strRoomId, members[i], members[i] == strOwner, false);
        memcpy(batch.data() + 4 + i * sizeof(e), &e, sizeof(e));
    }
    return batch;
}

// Gives a notification for the room with no items in it; the caller adds them and counts them in
// dwCount.
TRosterItemsNtf CSimChat::RosterNtf(const TRoom& tRoom, const std::string& strRoomId)
{
    TRosterItemsNtf ntf;
    memset(&ntf, 0, sizeof(ntf));
    ntf.nSessionId = tRoom.tInfo.nSessionId;
    SimPut(ntf.achRoomId, sizeof(ntf.achRoomId), strRoomId);
    return ntf;
}

// Derives the roster from the saved rooms: an account belongs to it when its own list names the
// room. The jids are made from the account and m_domain, in bare form.
std::vector<std::string> CSimChat::Roster(const std::string& strRoomId) const
{
    std::vector<std::string> roster;
    for (const auto& account : m_saved)
        for (const TSaved& saved : account.second)
            if (saved.id == strRoomId)
            {
                roster.push_back(SimChatBare(account.first + "@" + m_domain));
                // One match is enough; without the break an account that lists the room twice
                // would appear twice.
                break;
            }
    return roster;
}

// Called with the lock held.
void CSimChat::RaiseEnteredRoom(const std::string& strRoomId)
{
    // Tells just this user who is in the room. The other members are not told by this method that
    // someone entered.
    auto room = m_rooms.find(strRoomId);
    if (room == m_rooms.end())
        return;
    const std::vector<std::string>& present = room->second.members;
    std::vector<u8> batch = OccupantBatch(strRoomId, present, std::string());
    RaiseHere(EV_ZQVMT_IM_ROOM_MEMBER_BATCH_NTF, SIMCHAT_NO_HANDLE, batch.data(), static_cast<u32>(batch.size()),
              nullptr, 0);
    // The roster's other accounts are listed offline, twenty to a notification.
    std::vector<std::string> absent;
    // Present members may carry a resource, while Roster gives bare jids, so the present side is
    // cut down before comparing.
    for (const std::string& jid : Roster(strRoomId))
        if (std::none_of(present.begin(), present.end(), [&](const std::string& p) { return SimChatBare(p) == jid; }))
            absent.push_back(jid);
    // With pages of 20, 45 absent accounts go out as 20, 20 and 5, starting at 0, 20 and 40. If
    // nobody is absent, no notification is raised.
    for (size_t first = 0; first < absent.size(); first += ZQVMT_CHAT_ROSTER_MAX)
    {
        TRosterItemsNtf ntf = RosterNtf(room->second, strRoomId);
        for (size_t i = first; i < absent.size() && ntf.dwCount < ZQVMT_CHAT_ROSTER_MAX; ++i)
            SimPut(ntf.atItem[ntf.dwCount++].achJid, ZQVMT_CHAT_JID_LEN, absent[i]);
        RaiseHere(EV_ZQVMT_IM_ROOM_ROSTER_ADD_NTF, 0, reinterpret_cast<const u8*>(&m_dwHandle), sizeof(m_dwHandle),
                  reinterpret_cast<const u8*>(&ntf), sizeof(ntf));
    }
}

// Called with the lock held. The first claimer made the room; a later one
// learns who is in it and joins them.
void CSimChat::OnConfRoomBound(const TChatGroupInfo& tBound, const u8* pJids, u32 dwLen)
{
    TChatGroupInfo room = tBound;
    // The id is taken from the record the router sent back, so a later claimer works with the room
    // it was bound to and not with the id made up in its own request.
    const std::string id = SimText(room.achRoomId, sizeof(room.achRoomId));
    std::vector<std::string> before;
    // The jids lie in fixed fields of ZQVMT_CHAT_JID_LEN bytes; a shorter rest at the end is
    // ignored.
    for (u32 at = 0; pJids && at + ZQVMT_CHAT_JID_LEN <= dwLen; at += ZQVMT_CHAT_JID_LEN)
    {
        const std::string jid = SimText(reinterpret_cast<const char*>(pJids + at), ZQVMT_CHAT_JID_LEN);
        // This user is left out here and appended below, so the list holds the own jid once.
        if (!jid.empty() && !IsSelf(jid.c_str(), jid.size() + 1))
            before.push_back(jid);
    }
    TRoom& r = m_rooms[id];
    r.tInfo = room;
    r.members = before;
    // Has to happen before RaiseMember at the end, which goes to the listed members, so that this
    // user hears of joining too.
    r.members.push_back(m_strJid);
    TSimStatusHandle head = {0, m_dwHandle};
    // This is the answer OnRoomCall left out when it passed the claim to the router. It goes
    // before the member events, so the application knows the room they speak of.
    SimRaise(EV_ZQVMT_IM_ROOM_CREATE_RSP, &head, sizeof(head), &room, sizeof(room));
    if (!before.empty())
    {
        std::vector<u8> batch = OccupantBatch(id, before, std::string());
        RaiseHere(EV_ZQVMT_IM_ROOM_MEMBER_BATCH_NTF, SIMCHAT_NO_HANDLE, batch.data(), static_cast<u32>(batch.size()),
                  nullptr, 0);
    }
    // An empty list of earlier members means this user claimed first, which makes it the owner.
    RaiseMember(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, id, m_strJid, before.empty());
}

// Called with the lock held.
void CSimChat::OnUndeliveredMessage(const std::string& strPeer)
{
    // Counts messages per bare jid, so those to different resources of one account add up. The
    // text of a message is not kept here.
    u32& kept = m_offline[SimChatBare(strPeer)];
    // A store size of 0 means no limit. With a size of 2, the first two messages are counted and
    // the third raises the overflow, with the count staying at 2.
    if (!m_dwOfflineStore || kept < m_dwOfflineStore)
    {
        ++kept;
        return;
    }
    TImOverflowNtf ntf;
    memset(&ntf, 0, sizeof(ntf));
    ntf.dwHandle = m_dwHandle;
    SimPut(ntf.achPeerJid, sizeof(ntf.achPeerJid), strPeer);
    SimRaise(EV_ZQVMT_IM_P2P_OFFLINE_OVERFLOW, &ntf, sizeof(ntf));
}

// Receives what CSimChatLink reads from the router: relays from other users, and this user's own
// relays that came back undelivered. In the first case peer is the sender, in the second the user
// who could not be reached.
void CSimChat::OnFrame(u32 dwType, const std::vector<u8>& payload)
{
    TSimRelayHead head;
    const u8* p1;
    const u8* p2;
    if (!SimChatParseRelay(payload, head, p1, p2))
    {
        SimChatLog("[SimChat] malformed relay dropped");
        return;
    }
    std::string peer = SimText(head.achJid, sizeof(head.achJid));
    if (head.dwEvent == kRelayPresence)
    {
        // Outside the chat lock: the IM server answers through RelayPresence.
        if (dwType == SIMCHAT_FRAME_RELAY && head.dwLen1 >= 12)
        {
            u32 a[3];
            memcpy(a, p1, sizeof(a));
            CSimIm::Instance().OnPeerPresence(peer, a[0], a[1], a[2] != 0);
        }
        return;
    }
    CSimLock::Scope scope(m_lock);
    // Without a login there is no handle to put into the events, so the frame is dropped.
    if (!m_dwHandle)
        return;
    if (dwType == SIMCHAT_FRAME_UNDELIVERED)
    {
        // An invitation nobody can take is declined.
        if (head.dwEvent == EV_ZQVMT_IM_ROOM_CREATE_NTF && head.dwLen2 >= sizeof(TChatGroupInfo))
        {
            const TChatGroupInfo* room = reinterpret_cast<const TChatGroupInfo*>(p2);
            // The inviter gets the refusal with the invited user as the member, in offline state.
            TMultiChatMemberEvent ev = MemberOf(SimText(room->achRoomId, sizeof(room->achRoomId)), peer, false, true);
            SimRaise(EV_ZQVMT_IM_ROOM_DECLINE_NTF, &m_dwHandle, sizeof(m_dwHandle), &ev, sizeof(ev));
        }
        // An accept the sender cannot hear: the receiver need not wait for it.
        if (head.dwEvent == kRelayFileAccept && head.dwLen1 >= 4)
        {
            s32 nId;
            memcpy(&nId, p1, 4);
            CSimChatFiles::Instance().OnSenderGone(nId, peer);
        }
        // A message for an account that is not connected waits in its offline store.
        if (head.dwEvent == EV_ZQVMT_IM_P2P_MESSAGE_NTF)
            OnUndeliveredMessage(peer);
        return;
    }
    // The cases that change state and then break reach RaiseHere at the end, so the state is up to
    // date before the event goes out. The private relays return, since they are no events for the
    // application. A record shorter than its type is not read.
    switch (head.dwEvent)
    {
    case kRelayConfRoomBound:
        if (head.dwLen1 >= sizeof(TChatGroupInfo))
            OnConfRoomBound(*reinterpret_cast<const TChatGroupInfo*>(p1), p2, head.dwLen2);
        return;
    case kRelayFileAccept:
        if (head.dwLen1 >= 8)
        {
            s32 nId;
            u32 dwPort;
            memcpy(&nId, p1, 4);
            memcpy(&dwPort, p1 + 4, 4);
            // A port outside 1 to 65535 is ignored. If this side cannot use the accept, it tells
            // the receiver, who would otherwise go on waiting for the connection.
            if (dwPort && dwPort < 65536 && !CSimChatFiles::Instance().OnPeerAccept(nId, static_cast<u16>(dwPort)))
                CSimChatLink::Instance().Relay(peer, kRelayFileSenderGone, SIMCHAT_NO_HANDLE, &nId, sizeof(nId));
        }
        return;
    case kRelayFileSenderGone:
        if (head.dwLen1 >= 4)
        {
            s32 nId;
            memcpy(&nId, p1, 4);
            CSimChatFiles::Instance().OnSenderGone(nId, peer);
        }
        return;
    case kRelayFileCancel:
        if (head.dwLen1 >= 4)
        {
            s32 nId;
            memcpy(&nId, p1, 4);
            CSimChatFiles::Instance().OnPeerCancel(nId);
        }
        return;
    case EV_ZQVMT_IM_FILE_OFFER_NTF:
        if (head.dwLen1 >= sizeof(TImFileEventHead) && head.dwLen2 >= sizeof(TFileTransInfo))
        {
            TImFileEventHead fh;
            memcpy(&fh, p1, sizeof(fh));
            const TFileTransInfo* info = reinterpret_cast<const TFileTransInfo*>(p2);
            // The offer is noted under the sender's transfer id, the same id the application gets
            // in the event and passes back to accept or refuse.
            CSimChatFiles::Instance().OfferIn(fh.nTransferId, peer, SimText(info->achFilePath, sizeof(info->achFilePath)),
                                              info->dwFileSize);
        }
        break;
    case EV_ZQVMT_IM_ROOM_CREATE_NTF:
        if (head.dwLen2 >= sizeof(TChatGroupInfo))
        {
            const TChatGroupInfo* room = reinterpret_cast<const TChatGroupInfo*>(p2);
            std::string id = SimText(room->achRoomId, sizeof(room->achRoomId));
            // Sets just the room's description. The members follow in a batch, and those of a room
            // already known are kept.
            m_rooms[id].tInfo = *room;
        }
        break;
    case EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF:
    case EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF:
    case EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF:
        if (head.dwLen2 >= sizeof(TMultiChatMemberEvent))
        {
            const TMultiChatMemberEvent* ev = reinterpret_cast<const TMultiChatMemberEvent*>(p2);
            std::string id = SimText(ev->achRoomId, sizeof(ev->achRoomId));
            std::string jid = SimText(ev->achJid, sizeof(ev->achJid));
            auto room = m_rooms.find(id);
            if (room == m_rooms.end())
                break;
            auto& members = room->second.members;
            // Removing the jid first serves all three events and makes a repeated add harmless:
            // adding b to a, b gives a, b again. The event is still raised for a room that is not
            // known here.
            members.erase(std::remove(members.begin(), members.end(), jid), members.end());
            if (head.dwEvent == EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF)
                members.push_back(jid);
            else if (IsSelf(ev->achJid, sizeof(ev->achJid)))
                m_rooms.erase(room);
        }
        break;
    case EV_ZQVMT_IM_ROOM_MEMBER_BATCH_NTF:
        if (head.dwLen1 >= 4)
        {
            u32 n = 0;
            memcpy(&n, p1, 4);
            // Held to the entries that fit behind the count, whatever the frame claims.
            n = std::min<u32>(n, (head.dwLen1 - 4) / sizeof(TMultiChatMemberBatchEntry));
            for (u32 i = 0; i < n; ++i)
            {
                TMultiChatMemberBatchEntry e;
                memcpy(&e, p1 + 4 + i * sizeof(e), sizeof(e));
                auto room = m_rooms.find(SimText(e.tEvent.achRoomId, sizeof(e.tEvent.achRoomId)));
                std::string jid = SimText(e.tEvent.achJid, sizeof(e.tEvent.achJid));
                // Entries for rooms unknown here are passed over, and a member already listed is
                // not added twice.
                if (e.nKind == 0 && room != m_rooms.end() &&
                    std::find(room->second.members.begin(), room->second.members.end(), jid) ==
                        room->second.members.end())
                    room->second.members.push_back(jid);
            }
        }
        break;
    case EV_ZQVMT_IM_ROOM_DESTROY_NTF:
        m_rooms.erase(SimText(reinterpret_cast<const char*>(p2), head.dwLen2));
        break;
    case EV_ZQVMT_IM_ROOM_CONFIG_NTF:
        if (head.dwLen2 >= sizeof(TRoomConfigNtf))
        {
            const TRoomConfigNtf* t = reinterpret_cast<const TRoomConfigNtf*>(p2);
            auto room = m_rooms.find(SimText(t->achRoomId, sizeof(t->achRoomId)));
            // The new name is kept, so an invitation sent from here later carries it.
            if (room != m_rooms.end())
                SimPut(room->second.tInfo.achName, sizeof(room->second.tInfo.achName),
                       SimText(t->achName, sizeof(t->achName)));
        }
        break;
    default:
        break;
    }
    // head.dwHandleAt comes from the sender, and this process's own handle is written there.
    RaiseHere(head.dwEvent, head.dwHandleAt, p1, head.dwLen1, p2, head.dwLen2);
}

// Returns ZQVMT_OK once the login and the handle fit. A planned error travels in the answer event
// and not in the return value. A name that no branch knows, or a record too short for its type,
// also returns ZQVMT_OK but raises nothing.
u32 CSimChat::OnCall(const std::string& func, u32 dwHandle, const void* pRecord, u32 dwLen, u32 dwExtra)
{
    // Stands before the handle check, so it succeeds without a login too.
    if (func == "ZqvMt_IMModifyTimeZoneCmd")
        return ZQVMT_OK;
    CSimLock::Scope scope(m_lock);
    if (!m_dwHandle || dwHandle != m_dwHandle)
        return kChatStatusRefused;
    // Taken after the handle check, so a refused call does not use up the planned error.
    u32 err = TakeFailure(func);
    TSimStatusHandle head = {err, m_dwHandle};
    const u32 h = m_dwHandle;

    if (func == "ZqvMt_IMSendP2PMessageReq" && dwLen >= sizeof(TImP2PMessage))
    {
        const TImP2PMessage* p = static_cast<const TImP2PMessage*>(pRecord);
        // The instant answer goes out even when an error is planned; the answer after it carries
        // the status.
        SimRaise(EV_ZQVMT_IM_P2P_SEND_INSTANT_RSP, &h, sizeof(h), p, sizeof(*p));
        SimRaise(EV_ZQVMT_IM_P2P_SEND_RSP, &head, sizeof(head), p, sizeof(*p));
        if (!err)
        {
            // A message to oneself takes the same way, and Deliver then raises it here. Offset 4
            // is the handle in this head.
            TSimStatusHandle ntf = {0, 0};
            Deliver(SimText(p->achReceiverJid, sizeof(p->achReceiverJid)), EV_ZQVMT_IM_P2P_MESSAGE_NTF, 4, &ntf,
                    sizeof(ntf), p, sizeof(*p));
        }
    }
    else if ((func == "ZqvMt_IMSendCharStateReq" || func == "ZqvMt_IMSendSplashReq") && dwLen >= sizeof(TImCharState))
    {
        const TImCharState* p = static_cast<const TImCharState*>(pRecord);
        // The receiver learns who is typing.
        TImCharState t = *p;
        // In the request this field names the receiver; in the notification it has to name the
        // sender.
        SimPut(t.achPeerJid, sizeof(t.achPeerJid), m_strJid);
        u32 none = 0;
        Deliver(SimText(p->achPeerJid, sizeof(p->achPeerJid)),
                func == "ZqvMt_IMSendSplashReq" ? EV_ZQVMT_IM_SPLASH_NTF : EV_ZQVMT_IM_CHAR_STATE_NTF, 0, &none,
                sizeof(none), &t, sizeof(t));
    }
    else if (func == "ZqvMt_IMGetServerTimeReq")
    {
        // A server time of 0 in the world means the system clock, so a fixed time can be given for
        // repeatable runs.
        TImServerTimeRsp rsp = {err, h, m_nServerTime ? m_nServerTime : static_cast<s32>(time(nullptr))};
        SimRaise(EV_ZQVMT_IM_SERVER_TIME_RSP, &rsp, sizeof(rsp));
    }
    else if (func.find("File") != std::string::npos)
        OnFileCall(func, pRecord, dwLen, dwExtra, err);
    else
        OnRoomCall(func, pRecord, dwLen, dwExtra, err);
    return ZQVMT_OK;
}

// Called with the lock held.
void CSimChat::OnFileCall(const std::string& func, const void* pRecord, u32 dwLen, u32 dwExtra, u32 err)
{
    // OnCall sends every name with "File" in it here, apart from the functions it handles itself,
    // so such a name never reaches OnRoomCall.
    const u32 h = m_dwHandle;
    if (func == "ZqvMt_IMSendFileReq" && dwLen >= sizeof(TFileTransInfo))
    {
        TFileTransInfo info = *static_cast<const TFileTransInfo*>(pRecord);
        // Process 4660 (0x1234) gives its first transfer the id 0x12340001. The process part keeps
        // the ids of two senders apart, and the mask 0x7FFF keeps the id from becoming negative. A
        // failed request gets 0 and uses no number.
        s32 nId = err ? 0 : static_cast<s32>(((GetCurrentProcessId() & 0x7FFF) << 16) | (++m_nNextTransfer & 0xFFFF));
        TImFileEventHead fh = {err, h, nId};
        SimRaise(EV_ZQVMT_IM_FILE_SEND_RSP, &fh, sizeof(fh), &info, sizeof(info));
        std::string peer = SimText(info.achPeerJid, sizeof(info.achPeerJid));
        // The application has its answer by now. Without an error, another user as peer and an
        // open link, nothing more is to be done.
        if (err || IsSelf(info.achPeerJid, sizeof(info.achPeerJid)) || !CSimChatLink::Instance().IsOpen())
            return;
        // The peer is offered the base name and the size on disk.
        std::string path = SimText(info.achFilePath, sizeof(info.achFilePath));
        // The length -1 makes both calls include the closing zero, which the resize takes off
        // again. When the conversion fails, n is 0 and the one-character buffer yields an empty
        // path.
        int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
        std::wstring wpath(static_cast<size_t>(n > 0 ? n : 1), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wpath[0], n);
        wpath.resize(wcslen(wpath.c_str()));
        WIN32_FILE_ATTRIBUTE_DATA fa;
        // The size in the offer has 32 bits, so a file of 4 GiB or more is not offered, and
        // neither is one that cannot be found.
        if (!GetFileAttributesExW(wpath.c_str(), GetFileExInfoStandard, &fa) || fa.nFileSizeHigh)
            return;
        // Registered before the relay leaves, so that the peer's accept finds the transfer.
        CSimChatFiles::Instance().OfferOut(nId, peer, wpath, fa.nFileSizeLow);
        TFileTransInfo offer = info;
        // On the receiving side this field has to name the one who offers.
        SimPut(offer.achPeerJid, sizeof(offer.achPeerJid), m_strJid);
        size_t cut = path.find_last_of("\\/");
        // "C:\docs\a.txt" is offered as "a.txt"; the receiver learns nothing of the sender's
        // folders.
        SimPut(offer.achFilePath, sizeof(offer.achFilePath), cut == std::string::npos ? path : path.substr(cut + 1));
        offer.dwFileSize = fa.nFileSizeLow;
        TImFileEventHead relay = {0, 0, nId};
        CSimChatLink::Instance().Relay(peer, EV_ZQVMT_IM_FILE_OFFER_NTF, 4, &relay, sizeof(relay), &offer, sizeof(offer));
    }
    else if (func == "ZqvMt_IMAcceptFileReq")
    {
        s32 nId = static_cast<s32>(dwExtra);
        // The record may be shorter than a full path field, so the smaller length bounds the
        // reading.
        std::string path = pRecord ? SimText(static_cast<const char*>(pRecord), dwLen < ZQVMT_CHAT_PATH_LEN ? dwLen : ZQVMT_CHAT_PATH_LEN)
                                   : std::string();
        // With the flags: an accept without a path goes to the receive folder
        // under the offered name; a refusal takes no path.
        if (pRecord && dwLen >= 1036)
        {
            s32 anValue[2];
            // The two values fill bytes 1028 to 1035, hence the length of at least 1036. The first
            // tells accept from refusal, the second whether the record brings a path.
            memcpy(anValue, static_cast<const char*>(pRecord) + 1028, sizeof(anValue));
            if (!anValue[0])
                path.clear();
            else if (!anValue[1] && !m_strRecvFolder.empty())
                path = m_strRecvFolder + (m_strRecvFolder.back() == '\\' ? "" : "\\");
        }
        std::string peer;
        u16 wPort = 0;
        // A known offer and a real accept: listen for the sender.
        if (!err && CSimChatFiles::Instance().IsKnown(nId) && !path.empty())
        {
            // Gives the port the sender has to connect to and fills peer with the sender. Port 0
            // means that listening failed, which the answer reports as 20103.
            wPort = CSimChatFiles::Instance().Accept(nId, path, peer);
            if (!wPort)
                err = 20103;
        }
        TImFileEventHead fh = {err, h, nId};
        SimRaise(EV_ZQVMT_IM_FILE_ACCEPT_RSP, &fh, sizeof(fh));
        if (wPort)
        {
            // The port goes to the sender after listening has begun, so a connection made at once
            // finds someone there.
            u32 relay[2] = {static_cast<u32>(nId), wPort};
            CSimChatLink::Instance().Relay(peer, kRelayFileAccept, SIMCHAT_NO_HANDLE, relay, sizeof(relay));
        }
        else if (!err && path.empty())
        {
            // Declined: the sender hears it as a cancel, this side as its own cancel done.
            peer = CSimChatFiles::Instance().Cancel(nId);
            if (!peer.empty())
            {
                SimRaise(EV_ZQVMT_IM_FILE_CANCEL_RSP, &fh, sizeof(fh));
                CSimChatLink::Instance().Relay(peer, kRelayFileCancel, SIMCHAT_NO_HANDLE, &nId, sizeof(nId));
            }
        }
    }
    else if (func == "ZqvMt_IMCancelFileReq")
    {
        s32 nId = static_cast<s32>(dwExtra);
        TImFileEventHead fh = {err, h, nId};
        SimRaise(EV_ZQVMT_IM_FILE_CANCEL_RSP, &fh, sizeof(fh));
        // With a planned error the transfer is left running, and the peer hears nothing.
        std::string peer = err ? std::string() : CSimChatFiles::Instance().Cancel(nId);
        if (!peer.empty())
            CSimChatLink::Instance().Relay(peer, kRelayFileCancel, SIMCHAT_NO_HANDLE, &nId, sizeof(nId));
    }
    else if (func == "ZqvMt_IMSetFileSavePathReq" && dwLen >= sizeof(TImFileSavePathReq))
    {
        TImFileEventHead fh = {err, h, 0};
        SimRaise(EV_ZQVMT_IM_FILE_SAVE_PATH_RSP, &fh, sizeof(fh), pRecord, sizeof(TImFileSavePathReq));
    }
}

// Called with the lock held.
void CSimChat::OnRoomCall(const std::string& func, const void* pRecord, u32 dwLen, u32 dwExtra, u32 err)
{
    (void)dwExtra;
    // The planned error is the starting status of the answers; the branches put kChatErrNoRoom
    // there when the call itself was fine but the room is not known.
    TSimStatusHandle head = {err, m_dwHandle};
    const u32 h = m_dwHandle;
    if (func == "ZqvMt_IMMulitChatCreateReq" && dwLen >= sizeof(TChatGroupInfo))
    {
        TChatGroupInfo room = *static_cast<const TChatGroupInfo*>(pRecord);
        // The record goes back as it came, without a room id, and no room number is used up.
        if (err)
            return SimRaise(EV_ZQVMT_IM_ROOM_CREATE_RSP, &head, sizeof(head), &room, sizeof(room));
        // Process 4660 names its first room "room-4660-1@conference." followed by the domain. The
        // process id keeps rooms made in two processes apart.
        std::string id = "room-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++m_dwNextRoom) +
                         "@conference." + m_domain;
        SimPut(room.achRoomId, sizeof(room.achRoomId), id);
        room.nSessionId = static_cast<s32>(m_dwNextRoom);
        // A conference's room is the router's to bind: the answer comes when it has.
        if (room.nRoomType == ZQVMT_CHAT_ROOM_CONF && room.achConfE164[0] && CSimChatLink::Instance().IsOpen() &&
            CSimChatLink::Instance().Relay(m_strJid, kRelayConfRoomClaim, SIMCHAT_NO_HANDLE, &room, sizeof(room)))
            return;
        // The creator is in the list before RaiseMember runs and so hears of its own joining.
        m_rooms[id] = TRoom{room, {m_strJid}};
        SimRaise(EV_ZQVMT_IM_ROOM_CREATE_RSP, &head, sizeof(head), &room, sizeof(room));
        RaiseMember(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, id, m_strJid, true);
    }
    else if (func == "ZqvMt_ImGetHoldPersistentRoomReq")
    {
        const std::vector<TSaved>& saved = m_saved[SimChatAccount(m_strJid)];
        // An account without saved rooms gets a body with count 0, and the closing notification
        // still follows, so the application need not wait.
        std::vector<u8> body(4 + saved.size() * sizeof(TSavedChatRoom));
        u32 n = static_cast<u32>(saved.size());
        memcpy(body.data(), &n, 4);
        for (size_t i = 0; i < saved.size(); ++i)
        {
            TSavedChatRoom r;
            SimPut(r.achRoomId, sizeof(r.achRoomId), saved[i].id);
            SimPut(r.achName, sizeof(r.achName), saved[i].name);
            memcpy(body.data() + 4 + i * sizeof(r), &r, sizeof(r));
        }
        SimRaise(EV_ZQVMT_IM_PERSIST_ROOMS_NTF, &h, sizeof(h), body.data(), static_cast<u32>(body.size()));
        SimRaise(EV_ZQVMT_IM_PERSIST_ROOMS_FIN_NTF, &h, sizeof(h));
    }
    else if (func == "ZqvMt_IMQueryEnterSavedPersistentChatroomsReq" && dwLen >= sizeof(TEnterSavedRoomsReq))
    {
        const TEnterSavedRoomsReq* p = static_cast<const TEnterSavedRoomsReq*>(pRecord);
        // Just the first room of the request is handled.
        std::string id = SimText(p->atRoom[0].achRoomId, sizeof(p->atRoom[0].achRoomId));
        std::string enter = "ok";
        // A room that is not among the saved ones is entered as "ok".
        for (const TSaved& saved : m_saved[SimChatAccount(m_strJid)])
            if (saved.id == id)
                enter = saved.enter;
        // No answer at all, which lets the application's own timeout be tried out.
        if (enter == "silent")
            return;
        if (enter == "error" || err)
        {
            // A planned error takes precedence over the 20001 of the world's "error" setting.
            head.dwStatus = err ? err : 20001;
            return SimRaise(EV_ZQVMT_IM_ENTER_SAVED_ROOMS_RSP, &head, sizeof(head), p, sizeof(*p));
        }
        SimRaise(EV_ZQVMT_IM_ENTER_SAVED_ROOMS_RSP, &head, sizeof(head), p, sizeof(*p));
        // Here the request is accepted first and the entry then fails, unlike "error", where the
        // answer itself carries the failure.
        if (enter == "fail")
            return SimRaise(EV_ZQVMT_IM_PERSIST_ROOM_ENTER_FAIL, &h, sizeof(h), &p->atRoom[0], sizeof(TSavedChatRoom));
        TChatGroupInfo room;
        memset(&room, 0, sizeof(room));
        SimPut(room.achRoomId, sizeof(room.achRoomId), id);
        SimPut(room.achName, sizeof(room.achName), SimText(p->atRoom[0].achName, sizeof(p->atRoom[0].achName)));
        room.bPersistent = 1;
        room.nRoomType = ZQVMT_CHAT_ROOM_NORMAL;
        // Entering again keeps the members already known and does not list this user twice.
        TRoom& r = m_rooms[id];
        r.tInfo = room;
        if (std::find(r.members.begin(), r.members.end(), m_strJid) == r.members.end())
            r.members.push_back(m_strJid);
        // The room is announced before RaiseEnteredRoom reports its members.
        SimRaise(EV_ZQVMT_IM_PERSIST_ROOM_ENTER_NTF, &h, sizeof(h), &room, sizeof(room));
        RaiseEnteredRoom(id);
    }
    else if (func == "ZqvMt_IMSendMulitSMSReq" && dwLen >= sizeof(TImMultiChatMessage))
    {
        const TImMultiChatMessage* p = static_cast<const TImMultiChatMessage*>(pRecord);
        std::string id = SimText(p->achRoomId, sizeof(p->achRoomId));
        SimRaise(EV_ZQVMT_IM_ROOM_SMS_INSTANT_RSP, &h, sizeof(h), p, sizeof(*p));
        // Sending to an unknown room turns into an error status, which also stops the fan-out
        // below.
        if (!err && !m_rooms.count(id))
            head.dwStatus = kChatErrNoRoom;
        SimRaise(EV_ZQVMT_IM_ROOM_SMS_RSP, &head, sizeof(head), p, sizeof(*p));
        // Every member hears it, the sender too.
        TSimStatusHandle ntf = {0, 0};
        if (!head.dwStatus)
            FanOut(id, EV_ZQVMT_IM_ROOM_SMS_NTF, 4, &ntf, sizeof(ntf), p, sizeof(*p));
    }
    else if ((func == "ZqvMt_IMMulitChatAddMemberReq" || func == "ZqvMt_IMMulitChatDelMemberReq") &&
             dwLen >= sizeof(TChatGroupMemberReq))
    {
        const TChatGroupMemberReq* p = static_cast<const TChatGroupMemberReq*>(pRecord);
        bool add = func == "ZqvMt_IMMulitChatAddMemberReq";
        std::string id = SimText(p->achRoomId, sizeof(p->achRoomId));
        auto room = m_rooms.find(id);
        // An unknown room sets the status, and a nonzero status returns below, so the iterator is
        // valid in the loop.
        if (!err && room == m_rooms.end())
            head.dwStatus = kChatErrNoRoom;
        SimRaise(add ? EV_ZQVMT_IM_ROOM_ADD_MEMBER_RSP : EV_ZQVMT_IM_ROOM_DEL_MEMBER_RSP, &head, sizeof(head), p,
                 sizeof(*p));
        if (head.dwStatus)
            return;
        // The caller's count is held to the size of the jid array.
        u32 n = std::min<u32>(p->dwCount, ZQVMT_CHAT_MEMBER_REQ_MAX);
        for (u32 i = 0; i < n; ++i)
        {
            std::string jid = SimText(p->aachJid[i], ZQVMT_CHAT_JID_LEN);
            auto& members = room->second.members;
            bool bKnown = std::find(members.begin(), members.end(), jid) != members.end();
            // Adding a jid that is already listed does nothing, and no event is raised for it.
            if (add && !bKnown)
            {
                // The invited member learns the room and who is in it first.
                u32 none = 0;
                Deliver(jid, EV_ZQVMT_IM_ROOM_CREATE_NTF, 0, &none, sizeof(none), &room->second.tInfo,
                        sizeof(room->second.tInfo));
                // Taken before the new member is appended. If A alone invites B, B receives the
                // room, a batch with A, and then, together with A, the event that B was added.
                std::vector<u8> batch = OccupantBatch(id, members, m_strJid);
                Deliver(jid, EV_ZQVMT_IM_ROOM_MEMBER_BATCH_NTF, SIMCHAT_NO_HANDLE, batch.data(),
                        static_cast<u32>(batch.size()));
                members.push_back(jid);
                RaiseMember(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, id, jid, false);
            }
            else if (!add && bKnown)
            {
                // Raised while the jid is still listed, so the removed user hears it too and its
                // process drops the room.
                RaiseMember(EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF, id, jid, false);
                members.erase(std::remove(members.begin(), members.end(), jid), members.end());
            }
            else if (!add && room->second.tInfo.bPersistent)
            {
                // An absent account leaves the persistent room's roster.
                auto saved = m_saved.find(SimChatAccount(jid));
                // An account that is not on the roster is passed over without an event.
                if (saved == m_saved.end())
                    continue;
                auto& list = saved->second;
                size_t nBefore = list.size();
                list.erase(std::remove_if(list.begin(), list.end(), [&](const TSaved& t) { return t.id == id; }),
                           list.end());
                // An unchanged length means that the account did not have this room saved.
                if (list.size() == nBefore)
                    continue;
                TRosterItemsNtf ntf = RosterNtf(room->second, id);
                ntf.dwCount = 1;
                SimPut(ntf.atItem[0].achJid, ZQVMT_CHAT_JID_LEN, jid);
                u32 none = 0;
                // Goes to the members who are present; the absent account itself is not among
                // them.
                FanOut(id, EV_ZQVMT_IM_ROOM_ROSTER_DEL_NTF, 0, &none, sizeof(none), &ntf, sizeof(ntf));
            }
        }
    }
    else if (func == "ZqvMt_IMSetChatroomReq" && dwLen >= sizeof(TRoomConfigNtf))
    {
        TRoomConfigNtf t = *static_cast<const TRoomConfigNtf*>(pRecord);
        std::string id = SimText(t.achRoomId, sizeof(t.achRoomId));
        auto room = m_rooms.find(id);
        if (!err && room == m_rooms.end())
            head.dwStatus = kChatErrNoRoom;
        SimRaise(EV_ZQVMT_IM_ROOM_SET_RSP, &head, sizeof(head), &t, sizeof(t));
        if (head.dwStatus)
            return;
        // This process's own copy is renamed here, because Deliver does not touch it; the other
        // members rename theirs in OnFrame.
        SimPut(room->second.tInfo.achName, sizeof(room->second.tInfo.achName), SimText(t.achName, sizeof(t.achName)));
        u32 none = 0;
        FanOut(id, EV_ZQVMT_IM_ROOM_CONFIG_NTF, 0, &none, sizeof(none), &t, sizeof(t));
    }
    else if ((func == "ZqvMt_IMMulitChatQuitReq" || func == "ZqvMt_IMMulitChatDestroyReq") && dwLen)
    {
        bool quit = func == "ZqvMt_IMMulitChatQuitReq";
        std::string id = SimText(static_cast<const char*>(pRecord), dwLen);
        // The record is a bare id of any length. The events carry it in a field of fixed size, so
        // it is copied over first.
        char field[ZQVMT_CHAT_ROOMID_LEN];
        SimPut(field, sizeof(field), id);
        auto room = m_rooms.find(id);
        if (!err && room == m_rooms.end())
            head.dwStatus = kChatErrNoRoom;
        SimRaise(quit ? EV_ZQVMT_IM_ROOM_QUIT_RSP : EV_ZQVMT_IM_ROOM_DESTROY_RSP, &head, sizeof(head), field,
                 sizeof(field));
        if (head.dwStatus)
            return;
        if (quit)
        {
            // A conference room is bound at the router, so the router has to hear that this user
            // leaves it.
            if (room->second.tInfo.nRoomType == ZQVMT_CHAT_ROOM_CONF && room->second.tInfo.achConfE164[0])
                CSimChatLink::Instance().Relay(m_strJid, kRelayConfRoomLeave, SIMCHAT_NO_HANDLE,
                                               room->second.tInfo.achConfE164, sizeof(room->second.tInfo.achConfE164));
            // Raised before the removal, so that the leaving user is still among the receivers.
            RaiseMember(EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF, id, m_strJid, false);
            auto& members = room->second.members;
            members.erase(std::remove(members.begin(), members.end(), m_strJid), members.end());
            // A temporary room lives while it has members.
            if (members.empty() && !room->second.tInfo.bPersistent)
                m_rooms.erase(room);
        }
        else
        {
            TSimStatusHandle ntf = {0, 0};
            // FanOut reads the members from m_rooms, so the room is erased after it. The other
            // processes erase theirs when the event arrives.
            FanOut(id, EV_ZQVMT_IM_ROOM_DESTROY_NTF, 4, &ntf, sizeof(ntf), field, sizeof(field));
            m_rooms.erase(id);
        }
    }
    else if (func == "ZqvMt_IMScreenChatromReq" && dwLen >= sizeof(TScreenChatroomReq))
    {
        const TScreenChatroomReq* p = static_cast<const TScreenChatroomReq*>(pRecord);
        if (!err)
        {
            std::string id = SimText(p->achRoomId, sizeof(p->achRoomId));
            std::vector<std::string> ids;
            for (u32 i = 0; i < m_tScreened.byCount; ++i)
                ids.push_back(SimText(m_tScreened.aachRoomId[i], ZQVMT_CHAT_ROOMID_LEN));
            // The room is taken out first in either case, so screening it twice leaves one entry
            // and unscreening needs nothing more.
            ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
            // A full list takes no further room, which also keeps the refill below within the
            // array.
            if (p->bScreen && ids.size() < ZQVMT_CHAT_SCREENED_MAX)
                ids.push_back(id);
            // Cleared before the refill, so that the slots behind the last room hold no old ids.
            memset(&m_tScreened, 0, sizeof(m_tScreened));
            for (size_t i = 0; i < ids.size(); ++i)
                SimPut(m_tScreened.aachRoomId[i], ZQVMT_CHAT_ROOMID_LEN, ids[i]);
            m_tScreened.byCount = static_cast<u8>(ids.size());
        }
        SimRaise(EV_ZQVMT_IM_SCREEN_ROOM_RSP, &head, sizeof(head), p, sizeof(*p));
    }
    else if (func == "ZqvMt_IMGetScreenedChatromsReq")
        SimRaise(EV_ZQVMT_IM_SCREENED_ROOMS_RSP, &head, sizeof(head), &m_tScreened, sizeof(m_tScreened));
}

// ---- exports ----

ZQVSIM_API uint32_t ZqvSimChat_OnCall(const char* pszFunc, uint32_t dwHandle, const void* pRecord,
                                      uint32_t dwRecordLen, uint32_t dwExtra)
{
    // A null name is refused like a call without a login.
    return pszFunc ? CSimChat::Instance().OnCall(pszFunc, dwHandle, pRecord, dwRecordLen, dwExtra)
                   : kChatStatusRefused;
}

ZQVSIM_API void ZqvSimChat_FailNext(const char* pszFunc, uint32_t dwError)
{
    if (pszFunc)
        CSimChat::Instance().FailNext(pszFunc, dwError);
}

ZQVSIM_API uint16_t ZqvSimChat_StartRouter()
{
    return CSimChatRouter::Instance().Start();
}

ZQVSIM_API void ZqvSimChat_StopRouter()
{
    CSimChatRouter::Instance().Stop();
}

ZQVSIM_API int ZqvSimChat_IsLinked()
{
    return CSimChatLink::Instance().IsOpen() ? 1 : 0;
}

ZQVSIM_API int ZqvSimChat_BreakTransfer(int32_t nTransferId)
{
    return CSimChatFiles::Instance().Break(nTransferId) ? 1 : 0;
}

ZQVSIM_API uint32_t ZqvSimChat_CountRooms()
{
    return CSimChat::Instance().CountRooms();
}

ZQVSIM_API uint32_t ZqvSimChat_CountMembers(const char* pszRoomId)
{
    // A null id gives 0, the same as an unknown room.
    return pszRoomId ? CSimChat::Instance().CountMembers(pszRoomId) : 0;
}
