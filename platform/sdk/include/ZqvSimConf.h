// Control of the simulated platform's conference server: calls, conferences,
// members and roles between processes. For tests and tools only.
//
// World file:
//   "conference": {
//     "server": 50200,          // port of the server on 127.0.0.1
//     "host": true,             // the first platform that finds none starts it
//     "mcuId": 1,
//     "numbers": ["7000", "7099"],   // conference numbers handed out
//     "ringSeconds": 30, "requestSeconds": 20, "minuteSeconds": 60,
//     "duration": 120,          // minutes of a new conference
//     "rooms": [{"e164": "7100", "name": "Room"}],   // a join opens one
//     "terminals": {"8003": "busy"},                 // rules as below
//     // rooms may carry "password" and "encrypted": true; the lists:
//     "booked": [{"e164", "name", "start", "end"}],  // times "YYYY-MM-DDTHH:MM:SS+08:00"
//     "templates": [{"e164", "name"}],               // the conference server's templates
//     "instant": [{"e164", "name"}],                 // besides the running conferences
//     "roomPool": {"total": 10, "used": 3},
//     "publicTemplates": [{"id", "name"}],
//     "personalTemplates": {"8001": [{"id", "name"}]}
//   }
// An account of login.accounts with "e164" and "dynamicCode": {"salt",
// "sha256"} is asked for that code in each call it takes part in.
// Each process's platform joins the server when it registers with the
// gatekeeper (the CSU or SIP record enabled toward the world's GK), named by
// its registration number and terminal name, and leaves at unregistration;
// the registration is reported once the server has answered the hello.
// Without a server, registration succeeds and calls end unreachable.
//
// Frames: a u32 length of what follows, a u32 type and the payload (at most
// 1 MiB: a mirror of 600 members; a content frame up to SIMCONF_CONTENT_MAX,
// relayed only from the terminal sending the assistant stream to the others
// of its call or conference); a bad frame closes its connection with a
// log line. Types 20 to 24 are the data conference's (ZqvSimDcs.h), whose
// service runs inside the server; a link may carry them without registering.
// A platform keeps its member mirror from the member events (the
// whole list 2051, a joiner 2052, a leaver 2053) as much as from mirror frames.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

enum
{
    SIMCONF_FRAME_HELLO = 1,     // TSimConfHello; the server echoes a registering one once it holds the number
    SIMCONF_FRAME_COMMAND = 2,   // char[64] function, u32 argument, record
    SIMCONF_FRAME_EVENT = 3,     // u32 id, u32 length 1, u32 length 2, body 1, body 2
    SIMCONF_FRAME_MIRROR = 4,    // TCallLinkState, u32 count, TConfMtRecord[count]
    SIMCONF_FRAME_LIST = 5,      // u32 list type, u32 count, TMtConfListItem[count]
    SIMCONF_FRAME_CUSTOM_VMP = 6,   // TCustomVmpParam of this terminal
    SIMCONF_FRAME_FAR_END = 7,      // TSimFarEnd: a far-end camera command aimed at this terminal
    SIMCONF_FRAME_CONTENT = 8,      // TSimContentHead and the compressed rows (ZqvSimContent.h), to and from the server
    SIMCONF_FRAME_VIDEO_STATE = 9,  // TSimVideoState: what another member of the call now sends as its video
    SIMCONF_FRAME_MAX = 1024 * 1024,
    // A content frame may be larger: 1280 x 1024 x 3 bytes that did not compress, and their head.
    SIMCONF_CONTENT_MAX = 4 * 1024 * 1024 + 64 * 1024,
};

#pragma pack(push, 1)
struct TSimConfHello
{
    char achNumber[33];
    char achName[129];
    uint8_t abyPad[2];
};
static_assert(sizeof(TSimConfHello) == 164, "hello frame payload");

struct TSimConfCommandHead
{
    char achFunc[64];
    uint32_t dwArg;
    uint32_t dwRecordLen;
};
static_assert(sizeof(TSimConfCommandHead) == 72, "command frame head");

// A far-end camera command: the record of its command frame, and what the
// target's platform receives with the sender's number filled in.
struct TSimFarEnd
{
    char achFunc[48];
    uint32_t dwCamera, dwValue, dwAction;
    uint32_t dwMcuId, dwTerId;   // the target
    char achFrom[33];
    uint8_t abyPad[3];
};
static_assert(sizeof(TSimFarEnd) == 104, "far-end command record");

// A terminal's camera switch and static picture, as the server tells the others of its call.
enum
{
    SIMCONF_VIDEO_CAMERA = 0,   // its camera's picture
    SIMCONF_VIDEO_STOPPED = 1,  // its encoder is off: no picture comes
    SIMCONF_VIDEO_STATIC = 2,   // its static picture
};
struct TSimVideoState
{
    char achNumber[33];
    uint8_t abyPad[3];
    uint32_t dwState;
};
static_assert(sizeof(TSimVideoState) == 40, "video state frame payload");
#pragma pack(pop)

// Starts the server on 127.0.0.1 in this process: the port (0: any free one),
// 0 on failure.
ZQVSIM_API uint16_t ZqvSimConf_StartServer(uint16_t wPort);
ZQVSIM_API void ZqvSimConf_StopServer();
// How the server answers calls to a number: "refuse:N", "busy",
// "unreachable", "noanswer"; empty clears the rule. A telephone the chair
// invites takes "refuse:N" only: the chair learns reason N.
ZQVSIM_API void ZqvSimConf_SetTerminalRule(const char* pszNumber, const char* pszRule);
// The next create, join or detail request fails with this result.
ZQVSIM_API void ZqvSimConf_FailNext(const char* pszWhat, uint32_t dwResult);
// One event of this id to this terminal is lost.
ZQVSIM_API void ZqvSimConf_DropNext(const char* pszNumber, uint32_t dwEvent);
// The server drops the connection of this terminal (its platform then reports
// the lost registration); 1 when it was connected.
ZQVSIM_API int ZqvSimConf_BreakLink(const char* pszNumber);
// The server's state as JSON (terminals, calls, conferences); the length of
// the whole text.
ZQVSIM_API int ZqvSimConf_Describe(char* pszBuf, uint32_t dwBufSize);
// Adds terminals without a process to the running conference of that number,
// on the server of this process: kind 0 video terminals ("SimTer-N"), 1
// telephones ("SimTel-N"), numbered from 900001, joined as any member is (the
// members get their join notices). Returns how many joined.
ZQVSIM_API uint32_t ZqvSimConf_AddTerminals(const char* pszConfE164, uint32_t dwCount, uint32_t dwKind);
// For that many seconds the conference's process-less terminals change their
// microphone and speaker states, dwPerSecond changes a second in turn; each
// change reaches the members as a terminal status. 0 stops it; 1 when the
// conference runs here.
ZQVSIM_API int ZqvSimConf_ChangeTerminalStates(const char* pszConfE164, uint32_t dwPerSecond, uint32_t dwSeconds);
// A process-less telephone of that conference drops out: the members see it
// leave and the chairman gets the recall-dial notice with its number; the
// chairman's confirmed recall (ZqvMt_ConfDetermineRecallDial with 1) joins it
// again under a new TerId. 1 when such a telephone was in the conference.
ZQVSIM_API int ZqvSimConf_HangUpPhone(const char* pszConfE164, const char* pszNumber);
// 1 while this process's platform is joined to a server.
ZQVSIM_API int ZqvSimConf_IsLinked();

// The pelmar and tusquel commands enter here after the core logged them.
ZQVSIM_API uint32_t ZqvSimConf_OnCommand(const char* pszFunc, uint32_t dwArg, const void* pRecord, uint32_t dwLen);
// The buffer queries answer from the last mirror.
ZQVSIM_API uint32_t ZqvSimConf_GetCallState(void* pBuf, uint32_t dwLen);
ZQVSIM_API uint32_t ZqvSimConf_GetMemberCount();
ZQVSIM_API uint32_t ZqvSimConf_GetMembers(void* pBuf, uint32_t dwMax);
// The conference server's lists and the own custom composition, from the mirror.
ZQVSIM_API uint32_t ZqvSimConf_GetConfListCount(uint32_t dwType);
ZQVSIM_API uint32_t ZqvSimConf_GetConfList(uint32_t dwType, uint32_t dwStart, void* pItems, uint32_t dwMax);
ZQVSIM_API void ZqvSimConf_GetCustomVmp(void* pParam, uint32_t dwLen);

// The far-end camera commands this terminal received, oldest first, as
// "function camera value action from-number"; false past the last.
ZQVSIM_API int ZqvSimConf_GetFarEndCommand(uint32_t dwIndex, char* pszBuf, uint32_t dwBufSize);
