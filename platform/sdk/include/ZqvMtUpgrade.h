// Upgrade service of the terminal SDK's base module: the version check at the
// upgrade server, the package download into a folder the terminal names, the
// cancel, and the error-detail lookup of the error-text library.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#define EV_ZQVMT_UPGRADE_CHECK_ACK      1038   // TZqvUpgradeCheckAck
#define EV_ZQVMT_UPGRADE_VERSION_INFO   1039   // TZqvUpgradeVersionInfo
#define EV_ZQVMT_UPGRADE_PROGRESS_NTF   1041   // TZqvUpgradeProgress
#define EV_ZQVMT_UPGRADE_DOWNLOAD_ACK   1042   // no body
#define EV_ZQVMT_UPGRADE_DISCONNECT_NTF 1043   // no body

// The file the download writes into the folder it is given.
#define ZQVMT_UPGRADE_PACKAGE_NAME "velmora_files.zip"

// Error ids of the upgrade service; the detail the error-text library gives
// for one is the id minus the base.
#define ZQVMT_ERR_UPGRADE_BASE        26000
#define ZQVMT_ERR_UPGRADE_UNREACHABLE (ZQVMT_ERR_UPGRADE_BASE + 4)    // not the upgrade server
#define ZQVMT_ERR_UPGRADE_NO_NEWER    (ZQVMT_ERR_UPGRADE_BASE + 16)   // nothing newer
#define ZQVMT_ERR_UPGRADE_TRANSFER    (ZQVMT_ERR_UPGRADE_BASE + 21)   // the transfer failed
#define ZQVMT_ERR_UPGRADE_FILE        (ZQVMT_ERR_UPGRADE_BASE + 22)   // the file could not be written

#pragma pack(push, 1)

struct TZqvSusSvrAddr
{
    u32 dwIp;                 // network byte order
    u8 abyReserved[216];
};
static_assert(sizeof(TZqvSusSvrAddr) == 220, "upgrade server record is 220 bytes");

struct TZqvUpgradeDevInfo
{
    char achProduct[130];     // "Velmora"
    char achE164[33];
    char achVersion[69];      // the running version
};
static_assert(sizeof(TZqvUpgradeDevInfo) == 232, "device record is 232 bytes");

struct TZqvUpgradeCheckReq
{
    TZqvSusSvrAddr tSvr;
    TZqvUpgradeDevInfo tDev;
};
static_assert(sizeof(TZqvUpgradeCheckReq) == 452, "check request is 452 bytes");
static_assert(offsetof(TZqvUpgradeCheckReq, tDev) == 220, "device record at 220");

struct TZqvUpgradeCheckAck
{
    u32 dwErrorCode;          // 0: the check was accepted
};

struct TZqvUpgradeVersionInfo
{
    u8 abyReserved[136];
    u32 dwLevel;              // 0 important, 1 recommended, 2 ordinary
    char achVersion[65];      // UTF-8
    char achDescription[2051];// UTF-8
    u32 dwFileSize;           // bytes
    char achSha256[65];       // the package's SHA-256, 64 hex digits
    u8 abyPad[3];
};
static_assert(offsetof(TZqvUpgradeVersionInfo, dwLevel) == 136, "level at 136");
static_assert(offsetof(TZqvUpgradeVersionInfo, achVersion) == 140, "version at 140");
static_assert(offsetof(TZqvUpgradeVersionInfo, achDescription) == 205, "description at 205");
static_assert(offsetof(TZqvUpgradeVersionInfo, dwFileSize) == 2256, "size at 2256");
static_assert(offsetof(TZqvUpgradeVersionInfo, achSha256) == 2260, "digest at 2260");
static_assert(sizeof(TZqvUpgradeVersionInfo) == 2328, "version information is 2328 bytes");

struct TZqvUpgradeProgress
{
    u32 dwErrorCode;
    u32 dwProgress;           // percent
};
static_assert(sizeof(TZqvUpgradeProgress) == 8, "progress is 8 bytes");

#pragma pack(pop)

// Asks the upgrade server for a newer version: 1038, then 1039.
ORVASH_API u32 ZqvMt_MTCheckUpgradeCmd(const TZqvUpgradeCheckReq* ptReq, u32 dwSession);
// Downloads the package announced last into the folder (local code page):
// 1041 repeatedly, then 1042; 1043 when the server drops the link.
ORVASH_API u32 ZqvMt_MTStartDownloadUpgradeFileCmd(const char* pszFolder, u32 dwReserved, u32 dwSession);
// Ends a check or download under way; a finished package stays where it is.
ORVASH_API u32 ZqvMt_MTCancelUpgradeCmd(u32 dwSession);

// The details of an error id: the module and kind bytes, the detail word and
// the level byte. 0 when it wrote them, non-zero for an unknown id.
YESTRI_API u32 ZqvMt_GetErrorDetail(u32 dwErrorId, u8* pbyModule, u8* pbyKind, u32* pdwDetail, u8* pbyLevel);
