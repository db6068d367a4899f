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

// Details of a meeting, a regular meeting or a room (body 2 of their answers).
struct TZqvMeetingDetail
{
    u32 dwId;
    char achSubject[128];      // UTF-8
    u32 dwStartTime;
    u32 dwDuration;
};
static_assert(sizeof(TZqvMeetingDetail) == 140, "meeting detail is 140 bytes");

#pragma pack(pop)

#define EV_ZQVMT_PLATFORM_API_LOGIN_RSP  1402   // body 1: TZqvRestHeader, body 2: account text
#define EV_ZQVMT_PLATFORM_TOKEN_RSP      4072   // body 1: TZqvPlatformTokenRsp
#define EV_ZQVMT_UPDATE_PASSWORD_RSP     6093   // body 1: TZqvRestHeader
#define EV_ZQVMT_PASSWORD_BY_MAIL_RSP    6094   // body 1: TZqvRestHeader
#define EV_ZQVMT_MEETING_NOTICE_NTF      4103   // body 1: TZqvNoticeList
#define EV_ZQVMT_NOTIFY_BY_ID_RSP        4057   // body 1: TZqvNotifyByIdRsp, body 2: u32 subject id
#define EV_ZQVMT_MEETING_INFO_RSP        4029   // body 1: TZqvRestHeader, body 2: TZqvMeetingDetail
#define EV_ZQVMT_PARTICIPANTS_RSP        4030   // body 1: TZqvRestHeader
#define EV_ZQVMT_ROOM_INFO_RSP           4046   // body 1: TZqvRestHeader (0 = success), body 2: detail
#define EV_ZQVMT_REGULAR_INFO_RSP        4060   // body 1: TZqvRestHeader, body 2: TZqvMeetingDetail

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
