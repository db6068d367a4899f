#pragma once
// One entry of the call and chat history (984 bytes; texts UTF-16, sizes in bytes).
#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

struct TCallHistoryRecord
{
    wchar_t szName[80];        // 160 bytes
    wchar_t szE164[16];        // 32 bytes
    wchar_t szXmppID[65];      // 130 bytes
    wchar_t szRoomID[129];     // 258 bytes
    int32_t nCallTime;
    wchar_t szLastTime[64];    // 128 bytes
    int32_t nCallType;         // 1 one-to-one, 3 temporary or conference group, 4 persistent group
    int32_t nCallMode;         // 9, 10 or 11 likewise
    int32_t nEventKind;        // 1 shake, 2 folder, 3 file, 4 picture, 5 message
    wchar_t szEventText[128];  // 256 bytes
    int32_t nEventTime;
};
static_assert(sizeof(TCallHistoryRecord) == 984, "history record is 984 bytes");
static_assert(offsetof(TCallHistoryRecord, szXmppID) == 192, "jid at 192");
static_assert(offsetof(TCallHistoryRecord, szRoomID) == 322, "room id at 322");
static_assert(offsetof(TCallHistoryRecord, nCallTime) == 580, "call time at 580");
static_assert(offsetof(TCallHistoryRecord, szLastTime) == 584, "last time at 584");
static_assert(offsetof(TCallHistoryRecord, nCallType) == 712, "call type at 712");
static_assert(offsetof(TCallHistoryRecord, nCallMode) == 716, "call mode at 716");
static_assert(offsetof(TCallHistoryRecord, nEventKind) == 720, "event tail at 720");
static_assert(offsetof(TCallHistoryRecord, nEventTime) == 980, "event time at 980");

#pragma pack(pop)
