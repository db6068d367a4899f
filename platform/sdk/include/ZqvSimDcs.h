// Control of the simulated platform's data-conference service: logins,
// conferences, whiteboards, elements and the picture store between processes.
// For tests and tools only.
//
// The service runs inside the conference server (ZqvSimConf_StartServer)
// and terminals reach it over their link to that server: a platform
// registered with the GK logs in on the link it has, one that is not opens
// the link at the DCS login (a link opened so is no conference terminal).
// World file:
//   "conference": {"server": 50200, "host": true}   // the server, as for calls
//   "dcs": {
//     "maxFileMb": 8,             // largest upload
//     "confServer": {"ip": "127.0.0.1"}   // or {"domain": "..."}: resolved by the terminal
//   }
// A terminal logs in with DCSLoginSrvReq toward the world's "dcs" login server
// ("up", "refuse", "silent"), named by the number of its validated account; a
// link registered with the GK as another number is refused, and a link that
// is not logged in gets nothing for its commands. Only the members of a
// conference hear of what happens in it.
// Pictures and element files live in a loopback HTTP store of the service,
// under /dcs/<number>/<tab>/<entity> and /dcs-elements/<number>/<tab> (the
// address each board record carries); names in the store are encoded, never
// taken as paths, and a picture's address and announcement are its owner's. Every accepted element or page operation reaches every
// member, its sender too, under an operation head (TDcsOperNtfHead). A
// terminal that downloads an element file hands on the download's answer,
// the start (8122), the file's operations with the bypass word set and the
// end (8123); a file with a bad entry hands on none of them.
//
// Frames travel on the conference road among its own (ZqvSimConf.h).
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

enum
{
    SIMDCS_FRAME_LOGIN = 20,     // TSimDcsHello: the DCS login of the link
    SIMDCS_FRAME_COMMAND = 21,   // char[64] function, u32 length, record
    SIMDCS_FRAME_EVENT = 22,     // u32 id, u32 length 1, u32 length 2, body 1, body 2
    SIMDCS_FRAME_WELCOME = 23,   // u32 store port, before the login's answer
    SIMDCS_FRAME_LOGOUT = 24,    // empty: the link stays, its DCS session ends
    SIMDCS_FRAME_FIRST = SIMDCS_FRAME_LOGIN,
    SIMDCS_FRAME_LAST = SIMDCS_FRAME_LOGOUT,
};

#pragma pack(push, 1)
struct TSimDcsHello
{
    char achNumber[65];
    char achName[129];
    uint8_t abyPad[2];
};
static_assert(sizeof(TSimDcsHello) == 196, "hello frame payload");

struct TSimDcsCommandHead
{
    char achFunc[64];
    uint32_t dwRecordLen;
};
static_assert(sizeof(TSimDcsCommandHead) == 68, "command frame head");

#pragma pack(pop)

// The next answer to this request ("login", "create", "quit", "release",
// "userlist", "apply", "addoper", "deloper", "newwb", "delwb", "uploadaddr",
// "downloadaddr") fails with this error id.
ZQVSIM_API void ZqvSimDcs_FailNext(const char* pszWhat, uint32_t dwErrorId);
// "dcs": every terminal loses its DCS session (the link to the conference
// server stays); "confsvr": every terminal loses the conference server and its
// conferences. 1 when anyone was logged in.
ZQVSIM_API int ZqvSimDcs_BreakLink(const char* pszWhat);
// The service's state as JSON (terminals, conferences, tabs, elements,
// pictures, element-file downloads held); the length of the whole text.
ZQVSIM_API int ZqvSimDcs_Describe(char* pszBuf, uint32_t dwBufSize);
// While 1, the service of this process leaves element-file downloads
// unanswered; 0 answers them, each with the file as it was when asked.
ZQVSIM_API void ZqvSimDcs_HoldDownloads(int bHold);
// The operations an element file holds for the tab, or -1 when the terminal
// would refuse it.
ZQVSIM_API int ZqvSimDcs_ParseElementFile(const void* pFile, uint32_t dwLen, const char* pszTabId);
// 1 while this process's platform is logged in to the service.
ZQVSIM_API int ZqvSimDcs_IsLinked();
// Logs this process's platform in to the world's service as this number, as
// the DCS login of that account would; 1 once the service accepted it.
ZQVSIM_API int ZqvSimDcs_LinkAs(const char* pszNumber);
// Sends a raw command frame on this process's link, logged in or not, as a
// faulty peer would.
ZQVSIM_API int ZqvSimDcs_SendRaw(const char* pszFunc, const void* pRecord, uint32_t dwLen);
// The store's folder; the length of the whole text.
ZQVSIM_API int ZqvSimDcs_StoreFolder(wchar_t* pszBuf, uint32_t dwChars);

// The sobrek commands enter here after the core logged them.
ZQVSIM_API uint32_t ZqvSimDcs_OnCommand(const char* pszFunc, const void* pRecord, uint32_t dwLen);
