// Control of the simulated platform's data-conference service: logins,
// conferences, whiteboards, elements and the picture store between processes.
// For tests and tools only.
//
// World file:
//   "dcs": {
//     "server": 50300,            // port of the service on 127.0.0.1
//     "host": true,               // the first platform that finds none starts it
//     "maxFileMb": 8,             // largest upload
//     "confServer": {"ip": "127.0.0.1"}   // or {"domain": "..."}: resolved by the terminal
//   }
// A terminal logs in with DCSLoginSrvReq toward the world's "dcs" login server
// ("up", "refuse", "silent"), named by the number of its validated account.
// Pictures and element files live in a loopback HTTP store of the service,
// under /dcs/<number>/<tab>/<entity> and /dcs-elements/<number>/<tab> (the
// address each board record carries); names in the store are encoded, never
// taken as paths. Every accepted element or page operation reaches every
// member, its sender too, under an operation head (TDcsOperNtfHead). A
// terminal that downloads an element file hands on the download's answer,
// the start (8122), the file's operations with the bypass word set and the
// end (8123); a file with a bad entry hands on none of them.
//
// Frames are those of the conference road: a u32 length, a u32 type, the payload.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

enum
{
    SIMDCS_FRAME_HELLO = 1,     // TSimDcsHello
    SIMDCS_FRAME_COMMAND = 2,   // char[64] function, u32 length, record
    SIMDCS_FRAME_EVENT = 3,     // u32 id, u32 length 1, u32 length 2, body 1, body 2
    SIMDCS_FRAME_WELCOME = 4,   // u32 store port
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

// Starts the service on 127.0.0.1 in this process: the port (0: any free one),
// 0 on failure. Its store listens on a port of its own.
ZQVSIM_API uint16_t ZqvSimDcs_StartServer(uint16_t wPort);
ZQVSIM_API void ZqvSimDcs_StopServer();
// The next answer to this request ("login", "create", "quit", "release",
// "userlist", "apply", "addoper", "deloper", "newwb", "delwb", "uploadaddr",
// "downloadaddr") fails with this error id.
ZQVSIM_API void ZqvSimDcs_FailNext(const char* pszWhat, uint32_t dwErrorId);
// "dcs": the service drops every terminal's link; "confsvr": every terminal
// loses the conference server and its conferences. 1 when anyone was linked.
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
// 1 while this process's platform is logged in to a service.
ZQVSIM_API int ZqvSimDcs_IsLinked();
// Links this process's platform to the world's service as this number, as
// the DCS login of that account would; 1 when linked.
ZQVSIM_API int ZqvSimDcs_LinkAs(const char* pszNumber);
// Sends a raw command frame on this process's link, as a faulty peer would.
ZQVSIM_API int ZqvSimDcs_SendRaw(const char* pszFunc, const void* pRecord, uint32_t dwLen);
// The store's folder; the length of the whole text.
ZQVSIM_API int ZqvSimDcs_StoreFolder(wchar_t* pszBuf, uint32_t dwChars);

// The sobrek commands enter here after the core logged them.
ZQVSIM_API uint32_t ZqvSimDcs_OnCommand(const char* pszFunc, const void* pRecord, uint32_t dwLen);
