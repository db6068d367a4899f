// Request records of the terminal SDK that the middleware fills at start-up.
// Fixed layouts: they cross the SDK boundary by value or by address.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#pragma pack(push, 1)

// Passed by value to ZqvMt_MtStart.
struct TZqvMtStartInfo
{
    u32  dwTerminalType;        // 16: the desktop client
    char achProductName[66];    // "Velmora"
    char achVersion[330];       // version text of the middleware
};
static_assert(sizeof(TZqvMtStartInfo) == 400, "start record is 400 bytes");
static_assert(offsetof(TZqvMtStartInfo, achVersion) == 70, "version at 70");

#define ZQVMT_SESSION_PWD_LEN 32

// Passed by address to ZqvMt_CreateSession.
struct TZqvSessionParam
{
    u32  dwKind;                            // 5
    u32  dwMode;                            // 1
    u8   abyReserved1[33];
    char achPassword[ZQVMT_SESSION_PWD_LEN]; // NUL-terminated, at most 31 characters
    u8   abyReserved2[35];
    u16  wPort;                             // 60001
    u8   abyReserved3[2];
};
static_assert(sizeof(TZqvSessionParam) == 112, "session parameters are 112 bytes");
static_assert(offsetof(TZqvSessionParam, achPassword) == 41, "password at 41");
static_assert(offsetof(TZqvSessionParam, wPort) == 108, "port at 108");

#define ZQVMT_MAX_SERVICE 64

struct TZqvServiceEntry
{
    u32  dwServiceId;
    char achPath[257];
    char achName[71];
    char achStartFunc[65];
    char achStopFunc[67];
};
static_assert(sizeof(TZqvServiceEntry) == 464, "service entry is 464 bytes");
static_assert(offsetof(TZqvServiceEntry, achName) == 261, "name at 261");
static_assert(offsetof(TZqvServiceEntry, achStartFunc) == 332, "start function at 332");
static_assert(offsetof(TZqvServiceEntry, achStopFunc) == 397, "stop function at 397");

// Passed by address to ZqvMt_SYSBindService.
struct TZqvServiceTable
{
    TZqvServiceEntry atEntry[ZQVMT_MAX_SERVICE];
    u16 wCount;
    u8  abyReserved[2];
};
static_assert(sizeof(TZqvServiceTable) == 29700, "service table is 29,700 bytes");
static_assert(offsetof(TZqvServiceTable, wCount) == 29696, "count at 29,696");

// Video encoder parameters; the middleware changes only the word at offset 20.
struct TZqvVidEncParam
{
    u32 adwHead[5];
    u32 dwEncFormat;
    u8  abyRest[1204 - 24];
};
static_assert(sizeof(TZqvVidEncParam) == 1204, "encoder parameters are 1,204 bytes");
static_assert(offsetof(TZqvVidEncParam, dwEncFormat) == 20, "changed field at 20");

struct TZqvFecInfo
{
    u32 adwValue[5];
};
static_assert(sizeof(TZqvFecInfo) == 20, "FEC record is five words");

#define ZQVMT_MAX_REPORT_SERVER 16

struct TZqvServerKindList
{
    u32 adwKind[ZQVMT_MAX_REPORT_SERVER];
};
static_assert(sizeof(TZqvServerKindList) == 64, "server kind list is sixteen words");

#pragma pack(pop)
