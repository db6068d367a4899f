// Event ids that the terminal SDK raises through the notify callback, and the
// layouts of their bodies. The middleware's handlers read the bodies as laid
// out here; each body is valid only while the handler runs.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

// The protocol stack reports that it started.
// body 1: u32 call protocol, body 2: u32 reason.
#define EV_ZQVMT_STACK_INIT_RES_NTF 2026

// Device lists and current devices, answers of the device commands.
// body 1: TMtDevList (lists) or TMtDevInfo (current device).
#define EV_ZQVMT_VIDCAP_DEV_LIST_NTF  2157
#define EV_ZQVMT_WAVEIN_DEV_LIST_NTF  2161
#define EV_ZQVMT_WAVEOUT_DEV_LIST_NTF 2162
#define EV_ZQVMT_CUR_WAVEIN_DEV_NTF   2163
#define EV_ZQVMT_CUR_WAVEOUT_DEV_NTF  2164

// Call protocols carried by stack and registration events.
#define ZQVMT_PROTOCOL_H323 1
#define ZQVMT_PROTOCOL_SIP  2

#pragma pack(push, 1)

struct TZqvStackInitRes
{
    u32 dwProtocol;
};
static_assert(sizeof(TZqvStackInitRes) == 4, "stack report body 1 is one word");

struct TZqvStackInitReason
{
    u32 dwReason;
};
static_assert(sizeof(TZqvStackInitReason) == 4, "stack report body 2 is one word");

#define ZQVMT_MAX_DEV 64

// One audio or video device: display name and identity text (UTF-8).
struct TMtDevInfo
{
    char achDevName[129];
    char achDevId[255];
    u16 wReserved;
};
static_assert(sizeof(TMtDevInfo) == 386, "device record is 386 bytes");
static_assert(offsetof(TMtDevInfo, achDevId) == 129, "identity at 129");

struct TMtDevList
{
    TMtDevInfo atDev[ZQVMT_MAX_DEV];
    u8 byCnt;
};
static_assert(sizeof(TMtDevList) == 24705, "device list is 24,705 bytes");

#pragma pack(pop)
