#pragma once
// One meeting of the conference tab's list, copied by value; texts are 8-bit
// and end inside their fields.
#include <stddef.h>
#include <stdint.h>

enum EMeetingKind
{
    emMeetingRunning = 1,
    emMeetingIdle = 2,
    emMeetingVirtual = 3,
    emMeetingBooked = 4,
    emMeetingV4Template = 5,
};

enum
{
    MEETING_MAX_MEMBERS = 193,
};

#pragma pack(push, 1)

struct TMeetingMember
{
    char achAddr[129];     // UTF-8: an E.164 number, an account or an alias
    char achKaid[65];      // 129
    uint8_t abyCarried[66];
    int32_t nAddrKind;     // 260: 1 E.164, 2 account, 5 kaid
    int32_t nCarried;
};
static_assert(sizeof(TMeetingMember) == 268 && offsetof(TMeetingMember, nAddrKind) == 260, "meeting member");

struct TMeetingInfo
{
    int32_t bNeedPwd;
    int32_t nEncryptType;        // kinds 1, 4: 2 AES, 3 SM1, 4 SM4; kind 3: 1..6
    char achName[129];           // 8, UTF-8
    char achNumber[65];          // 137: E.164, or a room identifier
    int32_t nScale;              // 202: parties; kind 3 an index 0..3
    char achStartTime[33];       // 206: "YYYY-MM-DD HH:MM..."
    char achSecondTime[33];      // 239
    int32_t nDuration;           // 272: minutes, low 16 bits; 0 ends manually
    TMeetingMember tSponsor;     // 276
    int32_t anVideoFormat[5];    // 544: [2] resolution code, [4] kbit/s
    int32_t nShareMode;          // 564
    int32_t nKind;               // 568
    char achRoomNumber[17];      // 572
    int32_t nRoomValue;          // 589
    int32_t bVip;                // 593
    int32_t nRoomResolution;     // 597
    int32_t nMemberCount;        // 601
    TMeetingMember atMember[MEETING_MAX_MEMBERS];  // 605
};
static_assert(offsetof(TMeetingInfo, achName) == 8 && offsetof(TMeetingInfo, achNumber) == 137 &&
                  offsetof(TMeetingInfo, tSponsor) == 276 && offsetof(TMeetingInfo, nKind) == 568 &&
                  offsetof(TMeetingInfo, nMemberCount) == 601 && offsetof(TMeetingInfo, atMember) == 605,
              "meeting record fields");
static_assert(sizeof(TMeetingInfo) == 605 + 193 * 268, "meeting record");

#pragma pack(pop)

