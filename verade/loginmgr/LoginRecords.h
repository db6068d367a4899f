// Records of the login manager: the login record the main program passes to
// Login, the IM login parameters and the DCS conference-service address.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include "LoginUserInfo.h"
#include "ZqvMtImTypes.h"

#pragma pack(push, 1)

// The IM login parameters are the SDK's user-login record, which the contact
// module passes on unchanged.
typedef TZqvImUserLoginParam TImLoginParam;
static_assert(sizeof(TImLoginParam) == 3416, "IM login parameters are 3416 bytes");

struct TDcsConfSvrAddr
{
    char achIp[65];
    char achDomain[263];
};
static_assert(sizeof(TDcsConfSvrAddr) == 328, "DCS conference-service address is 328 bytes");

#pragma pack(pop)
