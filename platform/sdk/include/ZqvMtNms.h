// Network-management commands of the terminal SDK: the terminal's hardware
// description the NMS collects, and the NMS address the SDK learnt from the
// access server's answer.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#pragma pack(push, 1)

struct TZqvNmsClientHwInfo
{
    char achOsName[129];   // name and edition, UTF-8
    char achCpuName[129];  // UTF-8
    u8 abyPad[2];
    u32 dwCpuMHz;
    u32 dwMemoryMB;
    u32 dwCpuCount;
};
static_assert(sizeof(TZqvNmsClientHwInfo) == 272, "NMS hardware record is 272 bytes");
static_assert(offsetof(TZqvNmsClientHwInfo, dwCpuMHz) == 260, "clock at 260");

struct TZqvNmsSvrCfg
{
    u32 dwIp;              // network byte order, 0: resolve the domain
    char achDomain[132];   // UTF-8
    u16 wPort;
    u16 wPad;
};
static_assert(sizeof(TZqvNmsSvrCfg) == 140, "NMS configuration is 140 bytes");

#pragma pack(pop)

// Hands the SDK the hardware record; bSend 1 reports it to the NMS at its next login.
ORVASH_API u32 ZqvMt_CFGSetNmsClientHWInfoCfgCmd(const TZqvNmsClientHwInfo* ptInfo, u32 bSend);
// Fills the NMS configuration; an all-zero one before an account was validated.
ORVASH_API u32 ZqvMt_CFGGetNMSSvrCfg(TZqvNmsSvrCfg* ptCfg, u32 dwSession);
