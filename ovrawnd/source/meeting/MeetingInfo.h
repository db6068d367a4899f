#pragma once
#include <cstdint>

// One party of a meeting record: its address (UTF-8: E.164 number, account or alias by the kind) and kaid.
struct TMeetingMember
{
    char achAddr[129];
    char achKaid[65];
    uint8_t abyCarried[66];
    int32_t nAddrKind;     // 1 E.164 number, 2 account, 5 kaid
    int32_t nCarried;
};

// Kinds of a meeting record.
enum EmMeetingKind
{
    MEETING_KIND_RUNNING = 1,
    MEETING_KIND_IDLE = 2,
    MEETING_KIND_VIRTUAL_ROOM = 3,
    MEETING_KIND_BOOKED = 4,
    MEETING_KIND_V4_TEMPLATE = 5,
};

enum { MEETING_MAX_ROOM_MEMBERS = 193 };

// A meeting of the conference page's list, copied by value; texts are 8-bit and end within their field.
struct TMeetingInfo
{
    int32_t bNeedPassword;
    int32_t nEncryption;
    char achName[129];      // UTF-8
    char achE164[65];       // kind 3: the room identifier
    int32_t nScale;
    char achStartTime[33];
    char achSecondTime[33];
    int32_t nDuration;      // minutes, 0 ends by hand
    TMeetingMember tSponsor;
    int32_t anVideoFormat[5];
    int32_t nShareMode;
    int32_t nKind;          // EmMeetingKind
    char achRoomNumber[17];
    int32_t nRoomValue;
    int32_t bVip;
    int32_t nRoomResolution;
    int32_t nMemberCount;
    TMeetingMember atMembers[MEETING_MAX_ROOM_MEMBERS];
};
