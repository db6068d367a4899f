/*
 * Moves length-prefixed frames over loopback TCP sockets and routes them between processes by jid.
 * The plain send and receive helpers sit at the bottom, frame functions build on them, and relay
 * payload functions pack and check what a relay frame carries. The router's one thread accepts
 * connections, learns a jid from a hello frame, then passes relay frames on, holds messages for
 * absent jids and keeps the conference rooms. The link is the client end: Connect says hello and
 * starts a reader thread that hands frames to a callback, while Relay sends from other threads
 * under a lock.
 */
#include "SimChatNet.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <map>

#include <process.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include "SimText.h"
#include "ZqvMtChat.h"

namespace
{
// Gives the form in which jids are compared: the resource after the first '/' is cut and ASCII
// capitals are lowered, so "Anna@Host/pc" becomes "anna@host". Without a '/', find gives npos and
// substr keeps the whole string. Hello jids and relay targets both pass through here, so they
// match whatever their case or resource.
std::string SimChatNetBare(const std::string& jid)
{
    std::string s = jid.substr(0, jid.find('/'));
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}

void SimChatLog(const char* pszFormat, ...)
{
    char sz[512];
    va_list args;
    va_start(args, pszFormat);
    // The limit keeps room for the newline: text takes at most 509 characters and its terminator
    // index 509, so after strcat the string ends by index 510 of 512. Longer lines are cut.
    vsnprintf(sz, sizeof(sz) - 2, pszFormat, args);
    va_end(args);
    sz[sizeof(sz) - 3] = '\0';
    strcat(sz, "\n");
    OutputDebugStringA(sz);
}

void SimChatStartSockets()
{
    // The flag is set only when WSAStartup succeeds, so a failed start is tried again on the next
    // call, and after a success further calls do nothing.
    static bool s_bStarted = false;
    if (s_bStarted)
        return;
    WSADATA wsa;
    s_bStarted = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
}

void SimNoDelay(SOCKET s)
{
    BOOL bNoDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
}

// Loops because send may take only part of the buffer. On false an unknown part may already be on
// the wire, so the stream can no longer be used for frames.
bool SimChatSendAll(SOCKET s, const void* p, u32 n)
{
    const char* b = static_cast<const char*>(p);
    while (n)
    {
        int sent = send(s, b, static_cast<int>(n), 0);
        if (sent <= 0)
            return false;
        b += sent;
        n -= static_cast<u32>(sent);
    }
    return true;
}

bool SimChatRecvAll(SOCKET s, void* p, u32 n)
{
    char* b = static_cast<char*>(p);
    while (n)
    {
        // Zero means the peer closed the connection. It counts as failure even after some bytes
        // arrived, so a caller doesn't see a half-filled buffer as success.
        int got = recv(s, b, static_cast<int>(n), 0);
        if (got <= 0)
            return false;
        b += got;
        n -= static_cast<u32>(got);
    }
    return true;
}

bool SimSendFrame(SOCKET s, u32 dwType, const void* p, u32 n, u32 dwMax)
{
    // The length field counts the 4 type bytes too, so the payload may have at most dwMax - 4
    // bytes. dwMax must be at least 4, or the unsigned subtraction wraps.
    if (n > dwMax - 4)
        return false;
    // The 8 bytes are the length and the type. A 65-byte payload gives a length field of 69 and 73
    // bytes on the wire. Both numbers go out in the machine's own byte order, which the readers
    // copy back the same way.
    std::vector<u8> frame(8 + n);
    u32 len = 4 + n;
    memcpy(frame.data(), &len, 4);
    memcpy(frame.data() + 4, &dwType, 4);
    if (n)
        memcpy(frame.data() + 8, p, n);
    return SimChatSendAll(s, frame.data(), static_cast<u32>(frame.size()));
}

bool SimReadFrame(SOCKET s, u32& dwType, std::vector<u8>& payload, u32 dwMax, u32& dwBadLength)
{
    dwBadLength = 0;
    u32 len = 0;
    if (!SimChatRecvAll(s, &len, 4))
        return false;
    if (len < 4 || len > dwMax)
    {
        // A length of 0 is reported as 1, because 0 in dwBadLength tells the caller that the link
        // ended and not that the length was bad.
        dwBadLength = len ? len : 1;
        return false;
    }
    if (!SimChatRecvAll(s, &dwType, 4))
        return false;
    // The bounds check above must come first: it keeps len - 4 from wrapping and limits how much
    // memory a peer's number can make this allocate.
    payload.resize(len - 4);
    return payload.empty() || SimChatRecvAll(s, payload.data(), len - 4);
}

// Works on the received bytes from m_at onwards and makes no socket call. An incomplete frame
// leaves m_at where it was, so the same bytes are looked at again after the next Fill.
bool CSimFrameReader::Take(u32& dwType, std::vector<u8>& payload, u32 dwMax, u32& dwBadLength)
{
    dwBadLength = 0;
    const size_t nHave = m_buf.size() - m_at;
    if (nHave < 4)
        return false;
    u32 len = 0;
    memcpy(&len, m_buf.data() + m_at, 4);
    if (len < 4 || len > dwMax)
    {
        dwBadLength = len ? len : 1;
        return false;
    }
    if (nHave < 4 + static_cast<size_t>(len))
        return false;
    memcpy(&dwType, m_buf.data() + m_at + 4, 4);
    payload.assign(m_buf.begin() + static_cast<std::ptrdiff_t>(m_at + 8),
                   m_buf.begin() + static_cast<std::ptrdiff_t>(m_at + 4 + len));
    // Steps over the length field and what it counts: with m_at at 0 and a length of 69 the next
    // frame starts at 73. The bytes before m_at stay in the buffer until it is drained or Fill
    // removes them.
    m_at += 4 + static_cast<size_t>(len);
    if (m_at == m_buf.size())
    {
        m_buf.clear();
        m_at = 0;
    }
    return true;
}

bool CSimFrameReader::Fill(SOCKET s)
{
    // What was taken goes before the buffer grows again.
    if (m_at)
    {
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_at));
        m_at = 0;
    }
    const size_t kChunk = 64 * 1024;
    const size_t nOld = m_buf.size();
    // The buffer grows by a whole chunk for recv to write into, then shrinks to what really came:
    // 10 bytes left over and 100 received end as 110. A failed or closed receive leaves the old
    // bytes alone.
    m_buf.resize(nOld + kChunk);
    const int got = recv(s, reinterpret_cast<char*>(m_buf.data() + nOld), static_cast<int>(kChunk), 0);
    m_buf.resize(nOld + (got > 0 ? static_cast<size_t>(got) : 0));
    return got > 0;
}

bool CSimFrameReader::Read(SOCKET s, u32& dwType, std::vector<u8>& payload, u32 dwMax, u32& dwBadLength)
{
    // Take returning false with dwBadLength 0 means that more bytes are needed, so only then is
    // Fill called. A bad length ends the loop at once, since no later frame boundary can be found
    // in the stream.
    while (!Take(dwType, payload, dwMax, dwBadLength))
        if (dwBadLength || !Fill(s))
            return false;
    return true;
}

bool SimChatSendFrame(SOCKET s, u32 dwType, const void* p, u32 n)
{
    return SimSendFrame(s, dwType, p, n, SIMCHAT_FRAME_MAX);
}

bool SimChatReadFrame(SOCKET s, u32& dwType, std::vector<u8>& payload)
{
    u32 dwBad = 0;
    if (!SimReadFrame(s, dwType, payload, SIMCHAT_FRAME_MAX, dwBad))
    {
        if (dwBad)
            SimChatLog("[SimChat] frame of %u bytes refused, connection closed", dwBad);
        return false;
    }
    bool bKnown = dwType == SIMCHAT_FRAME_HELLO || dwType == SIMCHAT_FRAME_RELAY || dwType == SIMCHAT_FRAME_UNDELIVERED;
    // A hello has to be exactly the 65-byte jid field, which lets the router read 65 bytes from
    // its payload without another size check.
    if (!bKnown || (dwType == SIMCHAT_FRAME_HELLO && payload.size() != 65))
    {
        SimChatLog("[SimChat] frame of type %u refused, connection closed", dwType);
        return false;
    }
    return true;
}

// On success p1 and p2 point into payload and are valid only while that vector lives unchanged.
bool SimChatParseRelay(const std::vector<u8>& payload, TSimRelayHead& head, const u8*& p1, const u8*& p2)
{
    if (payload.size() < sizeof(head))
        return false;
    memcpy(&head, payload.data(), sizeof(head));
    head.achJid[64] = '\0';
    // The sum is done in 64 bits so that two large 32-bit lengths can't wrap round to a size that
    // matches the payload.
    uint64_t need = sizeof(head) + static_cast<uint64_t>(head.dwLen1) + head.dwLen2;
    if (need != payload.size())
        return false;
    // The handle offset must leave 4 bytes inside body 1: with dwLen1 of 12 the highest offset is
    // 8. Testing dwLen1 < 4 first keeps the subtraction from wrapping.
    if (head.dwHandleAt != SIMCHAT_NO_HANDLE && (head.dwLen1 < 4 || head.dwHandleAt > head.dwLen1 - 4))
        return false;
    p1 = payload.data() + sizeof(head);
    p2 = p1 + head.dwLen1;
    return true;
}

std::vector<u8> SimChatRelayPayload(const std::string& jid, u32 dwEvent, u32 dwHandleAt, const void* p1, u32 n1,
                                    const void* p2, u32 n2)
{
    TSimRelayHead head;
    memset(&head, 0, sizeof(head));
    SimPut(head.achJid, sizeof(head.achJid), jid);
    head.dwEvent = dwEvent;
    head.dwHandleAt = dwHandleAt;
    // A null body counts as empty whatever length came with it, so the header agrees with the
    // bytes copied below and passes SimChatParseRelay's size check.
    head.dwLen1 = p1 ? n1 : 0;
    head.dwLen2 = p2 ? n2 : 0;
    std::vector<u8> out(sizeof(head) + head.dwLen1 + head.dwLen2);
    memcpy(out.data(), &head, sizeof(head));
    if (head.dwLen1)
        memcpy(out.data() + sizeof(head), p1, head.dwLen1);
    if (head.dwLen2)
        memcpy(out.data() + sizeof(head) + head.dwLen1, p2, head.dwLen2);
    return out;
}

// ---- the router ----

CSimChatRouter& CSimChatRouter::Instance()
{
    static CSimChatRouter s_router;
    return s_router;
}

// A running router keeps its port: a second Start returns that one and ignores wPort.
u16 CSimChatRouter::Start(u16 wPort)
{
    if (m_hThread)
        return m_wPort;
    SimChatStartSockets();
    m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listen == INVALID_SOCKET)
        return 0;
    // A fixed port is the world's: a second router must fail, not share it.
    BOOL bExclusive = TRUE;
    setsockopt(m_listen, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&bExclusive),
               sizeof(bExclusive));
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wPort);
    int len = sizeof(addr);
    // After bind, getsockname writes the real port into addr, which is how a request for port 0
    // learns the port the system picked.
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(m_listen, 16) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    {
        closesocket(m_listen);
        m_listen = INVALID_SOCKET;
        return 0;
    }
    m_wPort = ntohs(addr.sin_port);
    // A manual-reset event stays signalled once Stop sets it, so Run sees it at its next check
    // whenever that comes.
    m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimChatRouter::ThreadProc, this, 0, nullptr));
    return m_hThread ? m_wPort : 0;
}

void CSimChatRouter::Stop()
{
    if (!m_hThread)
        return;
    SetEvent(m_hStop);
    // Run looks at the event between selects of at most 50 ms. The wait comes before the listening
    // socket and the event are closed, because Run uses both.
    WaitForSingleObject(m_hThread, 5000);
    CloseHandle(m_hThread);
    CloseHandle(m_hStop);
    m_hThread = m_hStop = nullptr;
    closesocket(m_listen);
    m_listen = INVALID_SOCKET;
    m_wPort = 0;
}

unsigned __stdcall CSimChatRouter::ThreadProc(void* p)
{
    static_cast<CSimChatRouter*>(p)->Run();
    return 0;
}

// The maps are locals of this one thread, so they need no lock, and rooms and held messages end
// with the router's run.
void CSimChatRouter::Run()
{
    struct TPeer
    {
        std::string jid;
    };
    std::map<SOCKET, TPeer> peers;
    struct TConfRoom
    {
        TChatGroupInfo tInfo;
        std::vector<std::string> jids;
    };
    std::map<std::string, TConfRoom> confRooms;   // by the conference's E.164
    // Messages for jids not joined yet, as the receiver will read them.
    std::map<std::string, std::deque<std::vector<u8>>> waiting;
    // Takes a jid out of one room, or out of all rooms when e164 is empty, and erases a room left
    // with nobody in it. The next claim for that number then starts a new one.
    auto leaveConfRooms = [&](const std::string& jid, const std::string& e164) {
        for (auto it = confRooms.begin(); it != confRooms.end();)
        {
            auto& jids = it->second.jids;
            if (e164.empty() || it->first == e164)
                jids.erase(std::remove(jids.begin(), jids.end(), jid), jids.end());
            it = jids.empty() ? confRooms.erase(it) : std::next(it);
        }
    };
    auto drop = [&](SOCKET s) {
        closesocket(s);
        // The rooms are left before the peer entry is erased, as the jid is read from it.
        if (!peers[s].jid.empty())
            leaveConfRooms(peers[s].jid, std::string());
        peers.erase(s);
    };
    while (WaitForSingleObject(m_hStop, 0) != WAIT_OBJECT_0)
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listen, &readable);
        for (const auto& peer : peers)
            FD_SET(peer.first, &readable);
        timeval tv = {0, 50000};
        if (select(0, &readable, nullptr, nullptr, &tv) <= 0)
            continue;
        if (FD_ISSET(m_listen, &readable))
        {
            SOCKET s = accept(m_listen, nullptr, nullptr);
            // An fd_set holds FD_SETSIZE sockets and the listener takes one place. With Winsock's
            // default of 64 that leaves 63 peers; a further connection is closed at once.
            if (s != INVALID_SOCKET && peers.size() < FD_SETSIZE - 1)
            {
                SimNoDelay(s);
                peers[s] = TPeer();
            }
            else if (s != INVALID_SOCKET)
                closesocket(s);
        }
        // The readable sockets are copied out first because handling a frame can drop a peer, and
        // erasing from the map while walking it would invalidate the iterator.
        std::vector<SOCKET> ready;
        for (const auto& peer : peers)
            if (FD_ISSET(peer.first, &readable))
                ready.push_back(peer.first);
        for (SOCKET s : ready)
        {
            u32 type = 0;
            std::vector<u8> payload;
            if (!SimChatReadFrame(s, type, payload))
            {
                drop(s);
                continue;
            }
            if (type == SIMCHAT_FRAME_HELLO)
            {
                peers[s].jid = SimChatNetBare(SimText(reinterpret_cast<const char*>(payload.data()), 65));
                auto held = waiting.find(peers[s].jid);
                if (held == waiting.end())
                    continue;
                std::deque<std::vector<u8>> frames;
                // The held frames are taken out of the map before they are sent, so a later hello
                // with the same jid doesn't get them a second time.
                frames.swap(held->second);
                waiting.erase(held);
                for (const std::vector<u8>& frame : frames)
                    if (!SimChatSendFrame(s, SIMCHAT_FRAME_RELAY, frame.data(), static_cast<u32>(frame.size())))
                    {
                        drop(s);
                        break;
                    }
                continue;
            }
            TSimRelayHead head;
            const u8* p1;
            const u8* p2;
            // A connection has to say hello before it relays, since the sender's jid put into
            // forwarded frames comes from that hello and not from the frame itself.
            if (type != SIMCHAT_FRAME_RELAY || peers[s].jid.empty() || !SimChatParseRelay(payload, head, p1, p2))
            {
                SimChatLog("[SimChatRouter] bad relay frame, connection closed");
                drop(s);
                continue;
            }
            // Claims and leaves are answered here and not forwarded. The length test guards the
            // copy from p1.
            if (head.dwEvent == kRelayConfRoomClaim && head.dwLen1 >= sizeof(TChatGroupInfo))
            {
                TChatGroupInfo tInfo;
                memcpy(&tInfo, p1, sizeof(tInfo));
                const std::string e164 = SimText(tInfo.achConfE164, sizeof(tInfo.achConfE164));
                auto it = confRooms.find(e164);
                // Only the first claim's tInfo is stored. A later claimer's proposal is dropped
                // and the stored room goes back to it.
                if (it == confRooms.end())
                    it = confRooms.emplace(e164, TConfRoom{tInfo, {}}).first;
                std::vector<u8> jids;
                // The list is built before the claimer is added, so the first claimer gets an
                // empty body 2. Each jid takes a fixed 65 bytes, so two earlier members make 130.
                for (const std::string& jid : it->second.jids)
                {
                    char sz[65];
                    SimPut(sz, sizeof(sz), jid);
                    jids.insert(jids.end(), sz, sz + sizeof(sz));
                }
                if (std::find(it->second.jids.begin(), it->second.jids.end(), peers[s].jid) == it->second.jids.end())
                    it->second.jids.push_back(peers[s].jid);
                std::vector<u8> out = SimChatRelayPayload(peers[s].jid, kRelayConfRoomBound, SIMCHAT_NO_HANDLE,
                                                          &it->second.tInfo, sizeof(TChatGroupInfo),
                                                          jids.empty() ? nullptr : jids.data(),
                                                          static_cast<u32>(jids.size()));
                if (!SimChatSendFrame(s, SIMCHAT_FRAME_RELAY, out.data(), static_cast<u32>(out.size())))
                    drop(s);
                continue;
            }
            if (head.dwEvent == kRelayConfRoomLeave && head.dwLen1 >= ZQVMT_CHAT_E164_LEN)
            {
                leaveConfRooms(peers[s].jid, SimText(reinterpret_cast<const char*>(p1), ZQVMT_CHAT_E164_LEN));
                continue;
            }
            std::string target = SimChatNetBare(SimText(head.achJid, sizeof(head.achJid)));
            SOCKET to = INVALID_SOCKET;
            for (const auto& peer : peers)
                if (peer.second.jid == target)
                    to = peer.first;
            // The receiver learns the sender in place of the target.
            std::vector<u8> out = payload;
            SimPut(reinterpret_cast<TSimRelayHead*>(out.data())->achJid, 65, peers[s].jid);
            if (to == INVALID_SOCKET)
            {
                // The sender still learns it went to the offline store.
                if (head.dwEvent == EV_ZQVMT_IM_P2P_MESSAGE_NTF && !target.empty())
                {
                    std::deque<std::vector<u8>>& held = waiting[target];
                    // At the limit the oldest message makes way for the new one, so the newest 500
                    // for a jid are kept.
                    if (held.size() >= kMaxWaitingPerJid)
                        held.pop_front();
                    held.push_back(out);
                }
                SimChatSendFrame(s, SIMCHAT_FRAME_UNDELIVERED, payload.data(), static_cast<u32>(payload.size()));
            }
            else if (!SimChatSendFrame(to, SIMCHAT_FRAME_RELAY, out.data(), static_cast<u32>(out.size())))
                drop(to);
        }
    }
    for (const auto& peer : peers)
        closesocket(peer.first);
}

// ---- the link ----

CSimChatLink& CSimChatLink::Instance()
{
    static CSimChatLink s_link;
    return s_link;
}

CRITICAL_SECTION* CSimChatLink::Lock()
{
    static CRITICAL_SECTION s_cs;
    // The comma expression runs InitializeCriticalSection inside the initialiser of a static,
    // which C++ runs once even when threads make the first call together.
    static bool s_bInit = (InitializeCriticalSection(&s_cs), true);
    (void)s_bInit;
    return &s_cs;
}

bool CSimChatLink::Connect(u16 wPort, const std::string& jid, const TOnFrame& onFrame)
{
    Close();
    SimChatStartSockets();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return false;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wPort);
    char hello[65];
    SimPut(hello, sizeof(hello), jid);
    SimNoDelay(s);
    // The hello goes out before m_s is set, so a Relay from another thread can't get ahead of it;
    // the router closes a connection that relays before its hello.
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        !SimChatSendFrame(s, SIMCHAT_FRAME_HELLO, hello, sizeof(hello)))
    {
        SimChatLog("[SimChatLink] no router on port %u", static_cast<unsigned>(wPort));
        closesocket(s);
        return false;
    }
    EnterCriticalSection(Lock());
    // Both members must be set before the reader thread starts, as it copies them once at its
    // start.
    m_s = s;
    m_onFrame = onFrame;
    LeaveCriticalSection(Lock());
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimChatLink::ThreadProc, this, 0, nullptr));
    return true;
}

// Closing the socket makes the reader's blocked receive fail, which ends its loop. The wait is
// outside the lock because the reader takes that lock at its start and its callback may call
// Relay. Don't call this from the callback: it would wait for its own thread until the 5 seconds
// run out.
void CSimChatLink::Close()
{
    EnterCriticalSection(Lock());
    SOCKET s = m_s;
    m_s = INVALID_SOCKET;
    LeaveCriticalSection(Lock());
    if (s != INVALID_SOCKET)
        closesocket(s);
    if (m_hThread)
    {
        WaitForSingleObject(m_hThread, 5000);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
}

// Reports whether a connection was made and not yet closed by Close. The reader thread ending
// doesn't clear m_s.
bool CSimChatLink::IsOpen()
{
    EnterCriticalSection(Lock());
    bool bOpen = m_s != INVALID_SOCKET;
    LeaveCriticalSection(Lock());
    return bOpen;
}

bool CSimChatLink::Relay(const std::string& jid, u32 dwEvent, u32 dwHandleAt, const void* p1, u32 n1, const void* p2,
                         u32 n2)
{
    std::vector<u8> payload = SimChatRelayPayload(jid, dwEvent, dwHandleAt, p1, n1, p2, n2);
    // The lock is held over the whole send so that frames from several threads don't mix on the
    // stream and Close can't close the socket midway. True means that the frame was handed to the
    // socket; a missing receiver shows up later as an undelivered frame to the callback.
    EnterCriticalSection(Lock());
    bool bSent = m_s != INVALID_SOCKET &&
                 SimChatSendFrame(m_s, SIMCHAT_FRAME_RELAY, payload.data(), static_cast<u32>(payload.size()));
    LeaveCriticalSection(Lock());
    return bSent;
}

unsigned __stdcall CSimChatLink::ThreadProc(void* p)
{
    CSimChatLink* self = static_cast<CSimChatLink*>(p);
    EnterCriticalSection(self->Lock());
    SOCKET s = self->m_s;
    // The callback is copied so that it runs without the lock, on this thread. The payload vector
    // is reused for the next frame, so a callback that needs the bytes later must copy them.
    TOnFrame onFrame = self->m_onFrame;
    LeaveCriticalSection(self->Lock());
    u32 type;
    std::vector<u8> payload;
    while (s != INVALID_SOCKET && SimChatReadFrame(s, type, payload))
        if (type != SIMCHAT_FRAME_HELLO && onFrame)
            onFrame(type, payload);
    return 0;
}
