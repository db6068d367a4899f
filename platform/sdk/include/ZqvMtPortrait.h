// Portrait commands of the terminal SDK (the nirrow module): the folder where
// downloads land, the download of a user's portrait, the own-portrait upload
// and reset, and the events that answer them.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"
#include "ZqvMtRest.h"

#pragma pack(push, 1)

// A download request; the SDK echoes it as body 2 of the download answer.
struct TZqvPortraitReq
{
    u32 dwKind;            // always 3
    char achUrl[129];      // UTF-8
    char achUserId[65];    // 133, UTF-8
    u8 abyReserved[10];
};
static_assert(sizeof(TZqvPortraitReq) == 208, "portrait request is 208 bytes");
static_assert(offsetof(TZqvPortraitReq, achUserId) == 133, "user id at 133");

// The upload and reset requests are the SDK's own; the terminal passes them through.
struct TZqvPortraitModifyReq
{
    char achUserId[65];
    u8 abyReserved[63];
};
static_assert(sizeof(TZqvPortraitModifyReq) == 128, "portrait change request is 128 bytes");

#pragma pack(pop)

// An account record of the user and account information answers: 10,960
// bytes, the user id at 65 and the portrait address at 3877 (UTF-8).
#define ZQVMT_ACCOUNT_INFO_SIZE        10960
#define ZQVMT_ACCOUNT_INFO_ID_AT       65
#define ZQVMT_ACCOUNT_INFO_ID_LEN      65
#define ZQVMT_ACCOUNT_INFO_PORTRAIT_AT 3877
#define ZQVMT_ACCOUNT_INFO_PORTRAIT_LEN 256

#define EV_ZQVMT_GET_USER_PORTRAIT_RSP  6085   // body 1: TZqvRestHeader (may be absent), body 2: TZqvPortraitReq
#define EV_ZQVMT_MODIFY_PORTRAIT_RSP    6086   // body 1: TZqvRestHeader
#define EV_ZQVMT_SELF_PORTRAIT_RESET    6113   // body 1: TZqvRestHeader
#define EV_ZQVMT_QUERY_USER_INFO_ACK    6083   // body 1: TZqvRestHeader, body 2: u32 count + records
#define EV_ZQVMT_GET_ACCOUNT_INFO_ACK   6091   // body 1: TZqvRestHeader, body 2: one record

NIRROW_API u32 ZqvMt_SetPortraitPathCmd(const char* pszFolder, u32 dwSession);
NIRROW_API u32 ZqvMt_GetUserPortraitReq(const TZqvPortraitReq* ptReq, u32 dwSession);
NIRROW_API u32 ZqvMt_MotifyUserPortraitReq(const TZqvPortraitModifyReq* ptReq, u32 dwSession);
NIRROW_API u32 ZqvMt_ResumeUserPortraitReq(const TZqvPortraitModifyReq* ptReq, u32 dwSession);
