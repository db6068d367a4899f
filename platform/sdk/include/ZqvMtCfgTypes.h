// Records of the terminal SDK's configuration calls. Their layouts are fixed:
// the SDK reads and writes them byte for byte.
#pragma once

#include "ZqvMtDefs.h"

#pragma pack(push, 1)

// CSU (call signalling) address configuration.
struct TMtCsuAddrCfg
{
    // These bytes keep dwDestIp at offset 136. The sum 136 + 4 + 204 gives the 344 checked below,
    // so a field named out of either array must shorten that array by its own size.
    u8  abyHead[136];
    u32 dwDestIp;          // network byte order
    u8  abyRest[204];
};
static_assert(sizeof(TMtCsuAddrCfg) == 344, "TMtCsuAddrCfg layout");

struct TMtSipSvrCfg
{
    u8 abyData[488];
};
static_assert(sizeof(TMtSipSvrCfg) == 488, "TMtSipSvrCfg layout");

struct TMtH323PxyCfg
{
    u32 bEnable;
    u32 dwIp;              // network byte order
    u16 wPort;
    u8  abyRest[198];
};
static_assert(sizeof(TMtH323PxyCfg) == 208, "TMtH323PxyCfg layout");

struct TMtTerminalName
{
    char     achE164[33];
    // The limit is in bytes, not characters. With a terminator 126 bytes remain, enough for 42
    // characters of three bytes each; a longer name has to be cut between characters, or its last
    // one is broken.
    char     achName[127];      // UTF-8
    u16 wValue;
};
static_assert(sizeof(TMtTerminalName) == 162, "TMtTerminalName layout");

struct TMtAudioPrior
{
    u32 dwPrior;
    u32 dwValue2;
    u32 dwValue3;
};
static_assert(sizeof(TMtAudioPrior) == 12, "TMtAudioPrior layout");

struct TMtPriVidPrior
{
    u32 dwFirst;           // format
    u32 dwSecond;          // resolution
    u8  abyRest[152];
    u8  byValid;           // 1 when the record holds a choice
    u8  abyPad[3];
};
static_assert(sizeof(TMtPriVidPrior) == 164, "TMtPriVidPrior layout");

struct TMtLoginPort
{
    // Both ports are u32, so the size check cannot notice if these two fields change places.
    u32 dwLoginPort;
    u32 dwHttpsLoginPort;
};
static_assert(sizeof(TMtLoginPort) == 8, "TMtLoginPort layout");

struct TMtForceH323Stack
{
    u32 bForced;
    u32 dwStack;
};
static_assert(sizeof(TMtForceH323Stack) == 8, "TMtForceH323Stack layout");

struct TMtKeyAdapter
{
    u8  abyData[136];
    u32 dwCheck;
};
static_assert(sizeof(TMtKeyAdapter) == 140, "TMtKeyAdapter layout");

struct TMtQtSetting
{
    u8 abyData[304];
};
static_assert(sizeof(TMtQtSetting) == 304, "TMtQtSetting layout");

struct TMtQtKeyUpdateMode
{
    u32 adwValue[3];
};
static_assert(sizeof(TMtQtKeyUpdateMode) == 12, "TMtQtKeyUpdateMode layout");

struct TMtCaId
{
    // Packing leaves no gap after the 22 bytes, so identifiers in an array follow each other
    // directly, as TMtCaIdBatch relies on.
    u8 abyId[22];
};
static_assert(sizeof(TMtCaId) == 22, "TMtCaId layout");

struct TMtCaInfo
{
    u8 abyData[4180];
};
static_assert(sizeof(TMtCaInfo) == 4180, "TMtCaInfo layout");

struct TMtUsedNetInfo
{
    u32 dwType;
    u32 dwIp;              // network byte order
    u32 dwValue3;
    u32 dwReserved4;
    u32 dwValue5;
    u32 dwReserved6;
};
static_assert(sizeof(TMtUsedNetInfo) == 24, "TMtUsedNetInfo layout");

struct TMtUdpTcpBasePort
{
    u32 dwUdpBasePort;
    u16 wTcpFirst;         // byte 4
    u16 wTcpSecond;        // byte 6
};
static_assert(sizeof(TMtUdpTcpBasePort) == 8, "TMtUdpTcpBasePort layout");

struct TMtAsymmetricNet
{
    u32 bEnable;
    u32 dwUpRate;
    u32 dwDownRate;
};
static_assert(sizeof(TMtAsymmetricNet) == 12, "TMtAsymmetricNet layout");

struct TMtDcsSvrCfg
{
    u8 abyData[280];
};
static_assert(sizeof(TMtDcsSvrCfg) == 280, "TMtDcsSvrCfg layout");

// The account the user logs in with, as the configuration module keeps it.
struct TMtLoginAccount
{
    u8  abyHead[162];
    char     achAccount[129];   // UTF-8
    u8  abyRest[65];
    // This lies at offset 356, after 162 + 129 + 65 bytes.
    u32 dwType;
};
static_assert(sizeof(TMtLoginAccount) == 360, "TMtLoginAccount layout");

struct TMtCapItem
{
    u32 dwValue;
    u32 dwFrameRate;
    u32 dwRate;
};
static_assert(sizeof(TMtCapItem) == 12, "TMtCapItem layout");

enum { MT_MAX_CAP_ITEMS = 16, MT_MAX_CAP_SETS = 17 };

struct TMtCapSet
{
    u8    byType;
    // With packing at 1 the compiler adds no padding, so these bytes are written out to put atItem
    // at offset 4.
    u8    abyPad[3];
    TMtCapItem atItem[MT_MAX_CAP_ITEMS];
    // At most MT_MAX_CAP_ITEMS, 16, because atItem has no more entries.
    u32   dwItemCount;
    u32   dwParam;
    u8    abyPad2[8];
};
static_assert(sizeof(TMtCapSet) == 212, "TMtCapSet layout");

struct TMtCallCap
{
    // The number in each dwField name is its byte offset: dwField12 follows 4 + 8 bytes, and
    // dwField192 follows 12 + 4 + 176. Changing a pad or a list size moves the later fields away
    // from their names.
    u32  dwField0;             // 12
    u8   abyPad0[8];
    u32  dwField12;            // 8
    u8   abyPad1[176];
    u32  dwField192;           // 2
    u8   abyPad2[180];
    TMtCapSet atList1[MT_MAX_CAP_SETS];
    // Counts the used sets of atList1, 17 at most. It lies at offset 3980, which is 376 plus 17
    // sets of 212 bytes.
    u32  dwList1Count;
    u8   abyPad3[7180];
    TMtCapSet atList2[MT_MAX_CAP_SETS];
    u32  dwList2Count;
    u32  dwField14772;         // 20
    u8   abyPad4[6800];
    u32  dwField21576;         // 1
    u32  dwField21580;         // 1
    u32  dwField21584;
    u32  dwField21588;         // 1
};
static_assert(sizeof(TMtCallCap) == 21592, "TMtCallCap layout");

struct TMtLogoInfo
{
    // Also a byte limit: a path of 100 characters at three bytes each needs 300 bytes and does not
    // fit, so check the length after conversion to UTF-8.
    char     achPath[260];          // UTF-8
    float    fPosX;
    float    fPosY;
    u32 dwWidth;
    u32 dwHeight;
    u8  abyRest[16];
};
static_assert(sizeof(TMtLogoInfo) == 292, "TMtLogoInfo layout");

#pragma pack(pop)
