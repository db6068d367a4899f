// The simulated IM server's road between processes. A router on 127.0.0.1
// (started by a test, or by the world's own server process) relays frames
// between the processes whose simulated platforms joined it at IM login, by
// the bare jid each one announced. A message for a jid that has not joined
// waits at the router and reaches it when it joins, once. A
// frame is a 32-bit length, a 32-bit type and its payload; a frame that is
// too long, too short for its type or of an unknown type closes its
// connection with a log line.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "ZqvMtDefs.h"
#include "ZqvSimChat.h"


// One line of the chat service's log (the debugger's output).
void SimChatLog(const char* pszFormat, ...);

// Reads one whole frame: false on a closed or broken connection or a bad
// frame (logged).
bool SimChatReadFrame(SOCKET s, u32& dwType, std::vector<u8>& payload);
// The frame of every road between processes: a u32 length of what follows, a
// u32 type and the payload. A read of a length outside 4..dwMax fails with it
// in dwBadLength (0 for a closed link).
bool SimSendFrame(SOCKET s, u32 dwType, const void* p, u32 n, u32 dwMax);
bool SimReadFrame(SOCKET s, u32& dwType, std::vector<u8>& payload, u32 dwMax, u32& dwBadLength);
// Frames of one stream socket received a buffer at a time: a burst of small
// frames costs one receive call instead of three a frame, and every socket
// call is a trip to the Wine server that all the process's threads share.
class CSimFrameReader
{
public:
    // The next whole frame, receiving (and blocking) as needed; false when
    // the link ends or a length is out of bounds (dwBadLength non-zero then).
    bool Read(SOCKET s, u32& dwType, std::vector<u8>& payload, u32 dwMax, u32& dwBadLength);
    // One receive into the buffer, for a socket a poll found readable; false
    // when the link ended.
    bool Fill(SOCKET s);
    // A whole frame already received; false when there is none, with
    // dwBadLength non-zero when the next length is out of bounds.
    bool Take(u32& dwType, std::vector<u8>& payload, u32 dwMax, u32& dwBadLength);

private:
    std::vector<u8> m_buf;
    size_t m_at = 0;
};
bool SimChatSendFrame(SOCKET s, u32 dwType, const void* p, u32 n);
bool SimChatSendAll(SOCKET s, const void* p, u32 n);
bool SimChatRecvAll(SOCKET s, void* p, u32 n);
// A relay frame's parts, checked against the frame's size.
bool SimChatParseRelay(const std::vector<u8>& payload, TSimRelayHead& head, const u8*& p1, const u8*& p2);
std::vector<u8> SimChatRelayPayload(const std::string& jid, u32 dwEvent, u32 dwHandleAt, const void* p1, u32 n1,
                                    const void* p2, u32 n2);
void SimChatStartSockets();
// Frames are small and each is one send: a second one must not wait for the
// peer's delayed acknowledgement of the first.
void SimNoDelay(SOCKET s);

// Relays the router answers itself: a conference's chat room is bound to the
// conference's E.164. The first claim makes the binding with the room the
// claimer proposes; a later claim gets the same room and the jids already in
// it. A leave, or the link's end, takes the jid out; the last one out ends it.
enum : u32
{
    kRelayConfRoomClaim = 0xF101,   // body 1: TChatGroupInfo, the proposed room
    kRelayConfRoomBound = 0xF102,   // body 1: the bound TChatGroupInfo; body 2: char[65] per jid already in it
    kRelayConfRoomLeave = 0xF103,   // body 1: char[ZQVMT_CHAT_E164_LEN], the conference's number
};

class CSimChatRouter
{
public:
    static CSimChatRouter& Instance();
    // Listens on 127.0.0.1, on wPort or an ephemeral port for 0; the port,
    // 0 on failure (a fixed port another process holds, say).
    u16 Start(u16 wPort = 0);
    // Messages waiting for jids that have not joined, kept at most per jid.
    static const size_t kMaxWaitingPerJid = 500;
    void Stop();

private:
    CSimChatRouter() = default;
    static unsigned __stdcall ThreadProc(void* p);
    void Run();

    SOCKET m_listen = INVALID_SOCKET;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStop = nullptr;
    u16 m_wPort = 0;
};

// This process's connection to the router.
class CSimChatLink
{
public:
    typedef std::function<void(u32 dwType, const std::vector<u8>& payload)> TOnFrame;

    static CSimChatLink& Instance();
    bool Connect(u16 wPort, const std::string& jid, const TOnFrame& onFrame);
    void Close();
    bool IsOpen();
    bool Relay(const std::string& jid, u32 dwEvent, u32 dwHandleAt, const void* p1, u32 n1, const void* p2 = nullptr,
               u32 n2 = 0);

private:
    CSimChatLink() = default;
    static unsigned __stdcall ThreadProc(void* p);

    CRITICAL_SECTION* Lock();
    SOCKET m_s = INVALID_SOCKET;
    HANDLE m_hThread = nullptr;
    TOnFrame m_onFrame;
};
