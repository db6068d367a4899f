// Control of the simulated platform's servers and accounts (the "login"
// section of the world file). For tests and tools only.
//
// World file:
//   "login": {
//     "servers": { "aps": {"ip": "127.8.0.1", "domain": "aps.example", "state": "up"}, ... },
//     "accounts": [ {"account": "alice", "salt": "<hex>", "sha256": "<hex>", "e164": "1001",
//                    "rights": ["conf", "dcs", "vrs"]} ]
//   }
// Server kinds: aps, api, im, gk, nms, vrs, dcs, sus. A state is "up",
// "silent" (never answers) or "refuse". A password is kept only as the
// SHA-256 of the salt bytes followed by the password's UTF-8 bytes.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// Loads the login section of a world file. 1 on success, 0 when the file is
// missing or malformed (the previous section stays). Before the first load
// the section is taken from the default world (see ZqvSim_LoadWorld).
ZQVSIM_API int ZqvSim_LoadLoginWorld(const wchar_t* pszPath);
// Forgets the section, the logged-in account and the server-state changes.
ZQVSIM_API void ZqvSim_ResetLogin();

// "up", "silent" or "refuse" for a server kind from now on. 1 when both are known.
ZQVSIM_API int ZqvSim_SetServerState(const char* pszKind, const char* pszState);
// The API server refuses the account token with this code and description
// (UTF-8 here, sent as GBK); code 0 lets it accept the token again.
ZQVSIM_API void ZqvSim_SetTokenRefusal(uint32_t dwCode, const char* pszUtf8Text);

// The platform's answer to an SDK call the login depends on: the module
// libraries forward their calls here after recording them.
ZQVSIM_API void ZqvSimLogin_OnCall(const char* pszFunc, const void* pRecord, uint32_t dwRecordLen);
// How many calls of that name reached the login part.
ZQVSIM_API uint32_t ZqvSimLogin_GetCallCount(const char* pszFunc);
// The address of the world's server of a kind ("aps", "im", ...) as dotted
// text; 0 when the world names none of the kind or the buffer is too small.
ZQVSIM_API int ZqvSimLogin_GetServerIp(const char* pszKind, char* pszBuf, uint32_t dwBufSize);

// The salted hash text a world file keeps for a password (64 hex digits),
// so that tools can write accounts. 1 on success.
ZQVSIM_API int ZqvSim_HashPassword(const char* pszSaltHex, const char* pszPassword, char* pszHex65);

// The NMS configuration (TZqvNmsSvrCfg, ZqvMtNms.h) the SDK holds: the NMS
// of the world once an account was validated, zero before and after log-out.
// 1 when the buffer was large enough.
ZQVSIM_API int ZqvSimLogin_GetNmsSvrCfg(void* pCfg, uint32_t dwLen);
// The hardware record (TZqvNmsClientHwInfo) the terminal handed in last.
// 1 when one was handed in since the last reset.
ZQVSIM_API int ZqvSimLogin_GetNmsHwInfo(void* pInfo, uint32_t dwLen);
