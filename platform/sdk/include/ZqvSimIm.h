// Control of the simulated platform's IM server: rosters, groups and presence
// (the "im" section of the world file). For tests and tools only.
//
// World file:
//   "im": {
//     "accounts": { "alice": {"kaid": "k-alice", "email": "alice@mail.example",
//                             "groups":   [{"sn": "1", "name": "Friends", "parent": "0", "value": 1}],
//                             "contacts": [{"sn": "c1", "group": "1", "jid": "bob@im.example",
//                                           "remark": "Bobby", "type": 1, "value": 0}]} },
//     "users":    { "bob@im.example": {"name": "Bob", "e164": "1002", "email": "bob@mail.example"} },
//     "presence": { "bob@im.example": {"1": 3, "5": 2} },
//     "mutualContacts": true
//   },
//   "friendConferences": [{"jid": "bob@im.example", "conf": "0512345"}]
// With mutualContacts, an account added to a roster finds the adder in its
// own group "1" (5091 in its processes), and a removal takes it out (5092).
// friendConferences answers the friends'-conference request.
// An XMPP jid is the account, "@" and the domain of the world's IM server.
// Presence maps a terminal type (1 to 8) to its state; the overall state is
// the largest one, offline (1) when none is listed.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// The platform's answer to an IM request the quenta library forwards after
// recording it: its status (0 = accepted).
ZQVSIM_API uint32_t ZqvSimIm_OnCall(const char* pszFunc, uint32_t dwHandle, const void* pRecord,
                                    uint32_t dwRecordLen, uint32_t dwExtra);

// The access server's user information (TZqvApsUserInfo) of the account it
// validated last. 0 when none is validated or the buffer is too small.
ZQVSIM_API int ZqvSimIm_GetApsUserInfo(void* pInfo, uint32_t dwLen);
// The access server's last answer (TZqvAccountReply); 0 while no account is validated.
ZQVSIM_API int ZqvSimIm_GetApsAccountReply(void* pReply, uint32_t dwLen);
// The privilege words (TZqvUserPrivilegeCfg) of that account: the world's
// "privileges" object (byte offset to value) with the words a test set on
// top until the platform is reset. 0 when none is validated.
ZQVSIM_API int ZqvSimIm_GetPrivilegeCfg(void* pCfg, uint32_t dwLen);
ZQVSIM_API void ZqvSimIm_SetPrivilegeWord(uint32_t dwOffset, uint32_t dwValue);
// The next validation notifications carry this success flag, error code and
// text (the account's "validation_text" otherwise) until the platform is reset.
ZQVSIM_API void ZqvSimIm_SetValidation(uint32_t bSuccess, uint32_t dwErrCode, const char* pszText);
// A server of the world ("im", "api", "dcs", "sus", ...): domain and IPv4
// address (network order). 0 when the world names no such server.
ZQVSIM_API int ZqvSimIm_GetServerCfg(const char* pszKind, char* pszDomain, uint32_t dwDomainSize, uint32_t* pdwIp);

// The handle of the IM session now open, 0 when none is.
ZQVSIM_API uint32_t ZqvSimIm_GetHandle();
// The next request of that name fails with the error (its failure event), once.
ZQVSIM_API void ZqvSimIm_FailNext(const char* pszFunc, uint32_t dwError);
// A presence change of one terminal of a jid: kept, and pushed as one 5052
// notification, or for several jids as one 5103 batch. 1 when pushed.
ZQVSIM_API int ZqvSimIm_PushPresence(const char* pszJid, uint32_t dwTerminalType, uint32_t dwState);
ZQVSIM_API int ZqvSimIm_PushPresenceBatch(const char* const* ppszJids, uint32_t dwCount, uint32_t dwTerminalType,
                                          uint32_t dwState);
// The server drops the link (5097) or the user (5156); the session ends.
ZQVSIM_API void ZqvSimIm_DropLink();
ZQVSIM_API void ZqvSimIm_DropUser();
// What the server keeps for an account: its groups, its contacts (of one
// group, or all with a null serial number).
ZQVSIM_API uint32_t ZqvSimIm_CountGroups(const char* pszAccount);
ZQVSIM_API uint32_t ZqvSimIm_CountContacts(const char* pszAccount, const char* pszGroupSn);
