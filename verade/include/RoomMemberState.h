// The presence of one member of a chat room as the chat module keeps it:
// the member's jid, its overall state and one entry per logged-in device.
// Only the leading fields are laid out here; the chat module's record goes
// on past the device entries.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

struct TRoomMemberDevice
{
    uint32_t dwType;    // terminal type, 1 to 8
    uint32_t dwState;   // 0 or 1 off-line
    uint32_t adwReserved[2];
    uint32_t dwValue;
};
static_assert(sizeof(TRoomMemberDevice) == 20, "device entry is 20 bytes");

struct TRoomMemberState
{
    enum { DEVICE_COUNT = 7 };
    uint32_t dwLead;
    char achJid[65];  // UTF-8
    uint8_t abyPad[3];
    uint32_t dwState;
    uint32_t dwValue1;
    uint32_t dwValue2;
    TRoomMemberDevice atDevice[DEVICE_COUNT];
};
static_assert(sizeof(TRoomMemberState) == 224, "member presence prefix is 224 bytes");
static_assert(offsetof(TRoomMemberState, dwState) == 72, "state at 72");
static_assert(offsetof(TRoomMemberState, atDevice) == 84, "devices at 84");

#pragma pack(pop)
