// Event ids that the terminal SDK raises through the notify callback, and the
// layouts of their bodies. The middleware's handlers read the bodies as laid
// out here; each body is valid only while the handler runs.
#pragma once

#include "ZqvMtDefs.h"

// The protocol stack reports that it started.
// body 1: u32 call protocol, body 2: u32 reason.
#define EV_ZQVMT_STACK_INIT_RES_NTF 2026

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

#pragma pack(pop)
