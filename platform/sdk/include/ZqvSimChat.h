// Control of the simulated platform's chat service: one-to-one messages,
// files and chat rooms of the IM server. For tests and tools only.
//
// World file:
//   "chat": {
//     "persistent": { "alice": [{"id": "team@conference.im.test", "name": "Team", "enter": "ok"}] },
//     "serverTime": 1700000000,
//     "router": 50123,
//     "offlineStore": 100
//   }
// "enter" is how the server answers a request to enter the saved room: "ok"
// (5095), "fail" (5096), "error" (5131 with an error) or "silent" (nothing).
// A message, typing state or shake sent to the session's own jid comes back
// to it, as the server would deliver it to that account; one to another
// account goes through the router to the process logged in as that account.
// Rooms are kept by the process that made them and reach their members'
// processes; an invitation of an account that is not connected is declined.
// A message for an account that is not connected is kept in its offline
// store; once "offlineStore" messages are kept (0: no limit), each further one
// overflows (5114 to the sender). An invited member learns the occupants in
// one member batch (5128). A persistent room's roster is every account that
// keeps it saved: entering it brings the occupants as a batch and the absent
// accounts as offline roster items (5120); removing an absent account from it
// takes it off the roster (5121 to the occupants).
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// The router's frames: a 32-bit length (of what follows), a 32-bit type and
// the payload. Little-endian; a bad frame closes its connection.
enum
{
    SIMCHAT_FRAME_HELLO = 1,        // char[65] jid
    SIMCHAT_FRAME_RELAY = 2,        // TSimRelayHead, body 1, body 2
    SIMCHAT_FRAME_UNDELIVERED = 3,  // a relay frame sent back: its target is not connected
    SIMCHAT_FRAME_MAX = 64 * 1024,
};

#pragma pack(push, 1)
// The head of a relay: to whom (from whom, once relayed), the event, where
// the receiver writes its own session handle in body 1, and the body sizes.
struct TSimRelayHead
{
    char achJid[65];
    uint8_t abyPad[3];
    uint32_t dwEvent;
    uint32_t dwHandleAt;     // SIMCHAT_NO_HANDLE: none
    uint32_t dwLen1;
    uint32_t dwLen2;
};
#pragma pack(pop)
static_assert(sizeof(TSimRelayHead) == 84, "relay head is 84 bytes");
#define SIMCHAT_NO_HANDLE 0xFFFFFFFFu

// The platform's answer to a chat request the quenta library forwards after
// recording it: its status (0 = accepted).
ZQVSIM_API uint32_t ZqvSimChat_OnCall(const char* pszFunc, uint32_t dwHandle, const void* pRecord,
                                      uint32_t dwRecordLen, uint32_t dwExtra);
// The next chat request of that name fails with the error in its answer, once.
ZQVSIM_API void ZqvSimChat_FailNext(const char* pszFunc, uint32_t dwError);
// The router between processes on 127.0.0.1: the port it listens on (the
// world's "chat" section names it as "router"), 0 when it could not start.
// Each process's platform joins it at IM login.
ZQVSIM_API uint16_t ZqvSimChat_StartRouter();
ZQVSIM_API void ZqvSimChat_StopRouter();
// 1 while this process is joined to the router.
ZQVSIM_API int ZqvSimChat_IsLinked();
// The connection of a running file transfer is broken off; 1 when there was one.
ZQVSIM_API int ZqvSimChat_BreakTransfer(int32_t nTransferId);
// Rooms the server keeps now, and the members of one.
ZQVSIM_API uint32_t ZqvSimChat_CountRooms();
ZQVSIM_API uint32_t ZqvSimChat_CountMembers(const char* pszRoomId);
