// Records of the login manager: the login record the main program passes to
// Login and the IM login parameters; the DCS conference-service address is the SDK's TDcsSvrAddr.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include "LoginUserInfo.h"
#include "ZqvMtDcsTypes.h"
#include "ZqvMtImTypes.h"
#include "ZqvMtLogin.h"

#pragma pack(push, 1)

// The IM login parameters are the SDK's user-login record, which the contact
// module passes on unchanged.
typedef TZqvImUserLoginParam TImLoginParam;
static_assert(sizeof(TImLoginParam) == 3416, "IM login parameters are 3416 bytes");


#pragma pack(pop)

// Where the login manager reads the access server's answer and refusal; the
// account receiver of the main program reads the same bytes.
static_assert(offsetof(TZqvApsError, dwErrCode) == 8, "refusal code at 8");
static_assert(offsetof(TZqvAccountReply, achXmppDomain) == 214 && sizeof(TZqvAccountReply::achXmppDomain) == 70,
              "XMPP domain from 214 up to the meeting right");
static_assert(offsetof(TZqvAccountReply, achSusDomain) == 764 && sizeof(TZqvAccountReply::achSusDomain) == 60,
              "SUS domain from 764 up to the meeting server");
static_assert(offsetof(TZqvAccountReply, achDcsDomain) == 696, "DCS domain at 696");
static_assert(offsetof(TZqvAccountReply, achGkDomain) == 440, "GK domain at 440");
static_assert(offsetof(TZqvAccountReply, achMeetingHost) == 824, "meeting server at 824");
