// REST services of the platform behind the terminal SDK: the platform API
// login and its account token, password change and password by mail, and
// the meeting notices with their meeting, room and regular-meeting details.
// Every answer record begins with TZqvRestHeader; error id 1000 is success
// (the room information answer alone uses 0).
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"
#include "ZqvMtLogin.h"

#pragma pack(push, 1)

struct TZqvRestHeader
{
    char achErrorInfo[260];
    u32 emApiType;         // 260
    u32 dwErrorID;         // 264
    u32 dwNackEventId;     // 268
};
static_assert(sizeof(TZqvRestHeader) == 272, "REST answer header is 272 bytes");
static_assert(offsetof(TZqvRestHeader, dwErrorID) == 264, "error id at 264");

#define ZQVMT_REST_OK 1000

struct TZqvPlatformTokenRsp
{
    TZqvRestHeader tHeader;
    char achToken[20];
};
static_assert(sizeof(TZqvPlatformTokenRsp) == 292, "token answer is 292 bytes");

// A password change; the new password is the text at 162.
struct TZqvUpdatePasswordReq
{
    char achAccount[129];
    char achOldPassword[33];
    char achNewPassword[33];   // 162
};
static_assert(sizeof(TZqvUpdatePasswordReq) == 195, "password change request is 195 bytes");
static_assert(offsetof(TZqvUpdatePasswordReq, achNewPassword) == 162, "new password at 162");

struct TZqvNoticeEntry
{
    u32 emNotifyType;
    u32 dwNotifyId;
    u32 dwReserved;
};

#define ZQVMT_MAX_NOTICE 32

struct TZqvNoticeList
{
    TZqvNoticeEntry atNotice[ZQVMT_MAX_NOTICE];
    u32 dwListNum;
};
static_assert(sizeof(TZqvNoticeList) == 388, "notice list is 388 bytes");

struct TZqvNotifyByIdRsp
{
    TZqvRestHeader tHeader;
    u8 abyReserved[20];
    char achContent[72];       // 292, UTF-8
    u32 emNotifyType;          // 364
};
static_assert(sizeof(TZqvNotifyByIdRsp) == 368, "notice answer is 368 bytes");
static_assert(offsetof(TZqvNotifyByIdRsp, achContent) == 292, "text at 292");
static_assert(offsetof(TZqvNotifyByIdRsp, emNotifyType) == 364, "type at 364");

// Details of a meeting, a regular meeting or a room (body 2 of their answers), by the notice kind that asked.
#define ZQVMT_MAX_NOTICE_ROOMS 16
#define ZQVMT_MAX_PARTICIPANTS 64

// A regular (weekly) meeting: body 2 of 4060.
struct TZqvRegularMeeting
{
    u32 dwId;
    char achSubject[101];         // 4, UTF-8
    char achFirstDate[33];        // 105
    char achLastDate[38];         // 138
    char achOrganiser[31];        // 176, UTF-8
    char achOrganiserMail[128];   // 207
    u8 abyReserved[1832 - 335];
    char achStartTime[33];        // 1832, time of day
    char achEndTime[33];          // 1865
    u8 abyReserved2[6];
    u32 dwInterval;               // 1904, weeks
    char achWeekdays[32];         // 1908: digits 0 (Sunday) to 6 separated by commas
};
static_assert(sizeof(TZqvRegularMeeting) == 1940, "regular meeting is 1940 bytes");
static_assert(offsetof(TZqvRegularMeeting, achOrganiserMail) == 207 && offsetof(TZqvRegularMeeting, achStartTime) == 1832 &&
                  offsetof(TZqvRegularMeeting, dwInterval) == 1904 && offsetof(TZqvRegularMeeting, achWeekdays) == 1908,
              "regular meeting fields");

// A room of a booked meeting's notice.
struct TZqvNoticeRoom
{
    u32 dwId;
    char achName[64];             // 4, UTF-8
    u8 abyReserved[116];
};
static_assert(sizeof(TZqvNoticeRoom) == 184, "notice room is 184 bytes");

// Notice body, body 2 of 4057: its first word is the subject id the details are fetched by; the rest by kind.
struct TZqvBookedNotice           // kind 102
{
    u32 dwSubjectId;
    char achSubject[101];         // 4, UTF-8
    char achStartTime[21];        // 105
    char achEndTime[22];          // 126, empty when the meeting is ended by hand
    s32 bVideo;                   // 148
    u8 abyReserved[52];
    char achOrganiser[31];        // 204, UTF-8
    char achOrganiserId[65];      // 235
    u32 dwRoomCount;              // 300
    TZqvNoticeRoom atRoom[ZQVMT_MAX_NOTICE_ROOMS];  // 304
};
static_assert(offsetof(TZqvBookedNotice, bVideo) == 148 && offsetof(TZqvBookedNotice, achOrganiser) == 204 &&
                  offsetof(TZqvBookedNotice, achOrganiserId) == 235 && offsetof(TZqvBookedNotice, atRoom) == 304,
              "booked notice fields");

struct TZqvUpdatedNotice          // kind 103
{
    u32 dwSubjectId;
    char achSubject[101];         // 4, UTF-8
    char achStartTime[21];        // 105
    char achEndTime[21];          // 126
    char achOrganiserId[65];      // 147
    u8 abyReserved[1816 - 212];
    u32 dwRoomCount;              // 1816
    TZqvNoticeRoom atRoom[ZQVMT_MAX_NOTICE_ROOMS];  // 1820
};
static_assert(offsetof(TZqvUpdatedNotice, achOrganiserId) == 147 && offsetof(TZqvUpdatedNotice, dwRoomCount) == 1816 &&
                  offsetof(TZqvUpdatedNotice, atRoom) == 1820,
              "updated notice fields");

struct TZqvReplyNotice            // kind 112
{
    u32 dwSubjectId;
    char achParticipantId[68];    // 4
    s32 nReply;                   // 72: 2 accepted, 1 refused
    s32 nWay;                     // 76: 1 meeting room, 2 personal client, 3 telephone
    s32 nReason;                  // 80: 1 a conflicting meeting
    s32 bWayGiven;                // 84
};
static_assert(sizeof(TZqvReplyNotice) == 88, "reply notice is 88 bytes");

struct TZqvNoticeBody
{
    union
    {
        u32 dwSubjectId;
        TZqvBookedNotice tBooked;
        TZqvUpdatedNotice tUpdated;
        TZqvReplyNotice tReply;
    };
};
static_assert(sizeof(TZqvNoticeBody) == 1820 + 184 * ZQVMT_MAX_NOTICE_ROOMS, "notice body");

// A meeting: body 2 of 4029.
struct TZqvMeetingRecord
{
    u32 dwId;
    u8 abyReserved0[8];
    char achSubject[101];         // 12, UTF-8
    char achStartTime[21];        // 113, UTF-8
    char achEndTime[21];          // 134, UTF-8; empty when the meeting is ended by hand
    u8 abyReserved1[65];
    char achOrganiser[31];        // 220, UTF-8
    char achOrganiserMail[128];   // 251
    u8 abyReserved2[1864 - 379];
    char achRooms[256];           // 1864, UTF-8
};
static_assert(sizeof(TZqvMeetingRecord) == 2120, "meeting record is 2120 bytes");
static_assert(offsetof(TZqvMeetingRecord, achOrganiser) == 220 && offsetof(TZqvMeetingRecord, achOrganiserMail) == 251 &&
                  offsetof(TZqvMeetingRecord, achRooms) == 1864,
              "meeting record fields");

// A meeting room: body 2 of 4046.
struct TZqvRoomRecord
{
    u32 dwId;
    char achName[64];             // 4, UTF-8
};
static_assert(sizeof(TZqvRoomRecord) == 68, "room record is 68 bytes");

// The participants of a meeting: body 1 of 4030.
struct TZqvParticipant
{
    u8 abyReserved0[44];
    char achId[68];               // 48 - 4
    u8 abyReserved1[48];
    char achName[64];             // 164 - 4, UTF-8
    u8 abyReserved2[52];
};
static_assert(sizeof(TZqvParticipant) == 276, "participant is 276 bytes");

struct TZqvParticipantBlock
{
    u32 dwCount;
    TZqvParticipant atEntry[ZQVMT_MAX_PARTICIPANTS];
};
static_assert(offsetof(TZqvParticipantBlock, atEntry) + offsetof(TZqvParticipant, achId) == 48 &&
                  offsetof(TZqvParticipantBlock, atEntry) + offsetof(TZqvParticipant, achName) == 164,
              "participant fields");

#pragma pack(pop)

#define EV_ZQVMT_PLATFORM_API_LOGIN_RSP  1402   // body 1: TZqvRestHeader, body 2: account text
#define EV_ZQVMT_PLATFORM_TOKEN_RSP      4072   // body 1: TZqvPlatformTokenRsp
#define EV_ZQVMT_UPDATE_PASSWORD_RSP     6093   // body 1: TZqvRestHeader
#define EV_ZQVMT_PASSWORD_BY_MAIL_RSP    6094   // body 1: TZqvRestHeader
#define EV_ZQVMT_MEETING_NOTICE_NTF      4103   // body 1: TZqvNoticeList
#define EV_ZQVMT_NOTIFY_BY_ID_RSP        4057   // body 1: TZqvNotifyByIdRsp, body 2: TZqvNoticeBody
#define EV_ZQVMT_MEETING_INFO_RSP        4029   // body 1: TZqvRestHeader, body 2: TZqvMeetingRecord
#define EV_ZQVMT_PARTICIPANTS_RSP        4030   // body 1: TZqvParticipantBlock
#define EV_ZQVMT_ROOM_INFO_RSP           4046   // body 1: TZqvRestHeader (0 = success), body 2: TZqvRoomRecord
#define EV_ZQVMT_REGULAR_INFO_RSP        4060   // body 1: TZqvRestHeader, body 2: TZqvRegularMeeting

ORVASH_API u32 ZqvMt_CFGSetXAPListCfgCmd(const TZqvXapList* ptList, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetLoginPlatformSrvCfgCmd(u32 dwUse, u32 dwSession);
ORVASH_API u32 ZqvMt_LoginApsServerCmd(TZqvApsLoginInfo tInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_LogoutApsServerCmd(u32 dwSession);
ORVASH_API u32 ZqvMt_MGRestGetPlatformAccountTokenReq(const char* pszApiIp, u32 dwSession);
ORVASH_API u32 ZqvMt_LoginPlatformAPIReq(const TZqvApiLoginInfo* ptInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_UpdatePasswordReq(const TZqvUpdatePasswordReq* ptReq, u32 dwSession);
ORVASH_API u32 ZqvMt_PassWordByMailReq(const char* pszMail, u32 dwSession);
ORVASH_API u32 ZqvMt_MGRestGetNotifyByIdReq(u32 dwId, u32 dwSession);
ORVASH_API u32 ZqvMt_MGRestGetMeetingInfoReq(u32 dwId, u32 dwSession);
ORVASH_API u32 ZqvMt_MGRestGetRoomInfoReq(u32 dwId, u32 dwSession);
ORVASH_API u32 ZqvMt_MGRestGetRegularReq(u32 dwId, u32 dwSession);
