// The terminal SDK's contact-manager requests (nirrow) for the organisation and
// the platform's accounts, and the events that answer them. Every answer's
// first body is a TZqvRestHeader whose error id is 1000 on success and 0 when
// the platform API connection is gone; the second body carries the payload.
#pragma once

#include "ZqvMtDefs.h"
#include "ZqvMtImTypes.h"
#include "ZqvMtOrgTypes.h"
#include "ZqvMtRest.h"

#define EV_ZQVMT_CONDITION_QUERY_RSP        6082  // header, u32 count + tagTMTWbParse_Zorvik_User_Api[]
#define EV_ZQVMT_QUERY_USER_INFO_ACK        6083  // header, u32 count + TAccountInfo[]
#define EV_ZQVMT_DEPARTMENT_VERSION_ACK     6070  // header, u64 version
#define EV_ZQVMT_DEPARTMENT_COMPANY_ACK     6074  // header, u32 count + tagTMTWbParse_Zorvik_Department_Api[]
#define EV_ZQVMT_DEPARTMENT_COMPANY_FIN     6075  // header
#define EV_ZQVMT_DEPARTMENT_USER_ACK        6078  // header, u32 count + tagTMTWbParse_Zorvik_User_Api[]
#define EV_ZQVMT_DEPARTMENT_USER_FIN        6079  // header
#define EV_ZQVMT_DEPARTMENT_ALL_USER_ACK    6080  // as 6078
#define EV_ZQVMT_DEPARTMENT_ALL_USER_FIN    6081  // header
#define EV_ZQVMT_LIST_BY_STR_RSP            6088  // header, TZqvListByStrPage + tagTMTWbParse_Zorvik_User_Api[]
#define EV_ZQVMT_COMPANY_EMPLOYEE_COUNT_ACK 6090  // header, u32 count
#define EV_ZQVMT_ACCOUNT_INFO_ACK           6091  // header, TAccountInfo
#define EV_ZQVMT_UPDATE_ACCOUNT_INFO_ACK    6092  // header
#define EV_ZQVMT_PLATFORM_API_DISCONNECT    6109  // no body
#define EV_ZQVMT_PLATFORM_API_EXPIRED       6110  // no body
#define EV_ZQVMT_PLATFORM_API_HEARTBEAT_LOST 6111 // no body

// Employees per users answer, and departments per list answer: both bodies
// stay under the SDK's 1 MiB cap.
#define ZQVMT_ORG_USERS_PER_EVENT        400
#define ZQVMT_ORG_DEPARTMENTS_PER_EVENT  4096

#pragma pack(push, 1)

// A text search of the platform's users, one page of matches at a time; the
// answer is a counted list of TAccountInfo records.
struct TZqvListByStrQuery
{
    char achText[129];
    u8 abyPad[3];
    u32 dwMaxCount;              // page size, at most ZQVMT_LIST_BY_STR_PAGE_MAX
    u32 dwStart;                 // index of the page's first match
};
static_assert(sizeof(TZqvListByStrQuery) == 140, "text search is 140 bytes");
#define ZQVMT_LIST_BY_STR_PAGE_MAX 50

// The head of a text search's answer: how many users match in all, then the
// page's count; the page's TAccountInfo records follow it.
struct TZqvListByStrPage
{
    u32 dwTotal;
    u8 abyReserved[68];
    u32 dwCount;
};
static_assert(sizeof(TZqvListByStrPage) == 76, "text search answer head is 76 bytes");
static_assert(offsetof(TZqvListByStrPage, dwCount) == 72, "the page at 72");

// Account information of up to five users by jid, answered by 6083.
#define ZQVMT_USER_INFO_QUERY_MAX 5
struct TZqvUserInfoQuery
{
    u32 dwCount;
    char aachJid[ZQVMT_USER_INFO_QUERY_MAX][129];
    u8 abyPad[3];
};
static_assert(sizeof(TZqvUserInfoQuery) == 652, "user information query is 652 bytes");

#pragma pack(pop)

NIRROW_API u32 ZqvMt_GetDepartmentVersionReq(u32 dwSession);
NIRROW_API u32 ZqvMt_GetCompanyEmployeeCountReq(u32 dwValue, u32 dwSession);
NIRROW_API u32 ZqvMt_GetDepartmentCompanyReq(u32 dwSession);
NIRROW_API u32 ZqvMt_GetDepartmentUserReq(u32 dwDepartmentId, u32 dwSession);
NIRROW_API u32 ZqvMt_GetAccountInfoReq(const TAccountUpdateReq* ptReq, u32 dwSession);
NIRROW_API u32 ZqvMt_UpdateAccountInfoReq(const TAccountUpdateReq* ptReq, u32 dwSession);
NIRROW_API u32 ZqvMt_GetUserListByStrReq(const TZqvListByStrQuery* ptQuery, u32 dwSession);
NIRROW_API u32 ZqvMt_ConditionQueryReq(const TZqvConditionQuery* ptQuery, u32 dwSession);
NIRROW_API u32 ZqvMt_QueryUserInfoReq(const TZqvUserInfoQuery* ptQuery, u32 dwSession);

// quenta: the presence of the organisation of a user domain, as 5052 notifications.
QUENTA_API u32 ZqvMt_IMGetOrganizationStateReq(u32 dwHandle, const char* pszUserDomainKaid, u32 dwSession);
