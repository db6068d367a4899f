// Login commands of the terminal SDK (access server, platform API, IM, NMS,
// VRS, DCS) and the events that answer them. The gatekeeper is registered by
// writing the CSU or SIP server configuration (ZqvMtCfgApi.h); its result
// comes as EV_ZQVMT_GK_REG_RESULT. Every answer arrives later through the
// notify callback, on the SDK's own thread.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#pragma pack(push, 1)

// One access-server address of the list the SDK tries in order.
struct TZqvXapEntry
{
    u32 dwManual;          // 1 in a manual list
    u8 abyReserved[65];
    char achAddr[129];     // as typed, UTF-8
    u8 abyPad[2];
    u32 dwIp;              // network byte order
    u32 bIsIp;             // the text is an address, not a domain name
};
static_assert(sizeof(TZqvXapEntry) == 208, "access-server entry is 208 bytes");
static_assert(offsetof(TZqvXapEntry, achAddr) == 69, "address text at 69");
static_assert(offsetof(TZqvXapEntry, dwIp) == 200, "address at 200");

#define ZQVMT_MAX_XAP 10

struct TZqvXapList
{
    u32 bAuto;
    u8 byReserved;
    u8 abyPad[3];
    TZqvXapEntry atEntry[ZQVMT_MAX_XAP];
    u8 byCount;
    u8 abyPad2[3];
};
static_assert(sizeof(TZqvXapList) == 2092, "access-server list is 2092 bytes");
static_assert(offsetof(TZqvXapList, byCount) == 2088, "count at 2088");

struct TZqvApsLoginInfo
{
    char achAccount[129];
    char achPassword[65];
    char achVersion[65];
    char achProduct[131];
};
static_assert(sizeof(TZqvApsLoginInfo) == 390, "access-server login block is 390 bytes");

// Rights of the account, in TZqvAccountReply::dwRights.
#define ZQVMT_RIGHT_CONF 0x1
#define ZQVMT_RIGHT_DCS  0x2
#define ZQVMT_RIGHT_VRS  0x4

// The access server's answer to a validated account: who the user is and
// where the other servers are. An address of 0 means: resolve the domain.
// The IM block (296), the API block (552), the DCS and SUS block (688) and the
// meeting-management server (824) are sub-records at fixed places.
struct TZqvAccountReply
{
    char achAccount[129];
    u8 abyPad0[3];
    u32 dwRights;
    char achE164[13];
    char achXmppAccount[65];      // 149
    char achXmppDomain[70];       // 214
    s32 nMeetingRight;            // 284, non-zero: may manage meetings
    s32 bSatellite;               // 288, non-zero: a satellite terminal
    u32 dwVrsIp;                  // 292
    char achImDomain[132];        // 296
    u32 dwImIp;                   // 428
    u16 wImPort;                  // 432
    u8 abyPad1[2];
    u32 dwGkIp;                   // 436
    char achGkDomain[64];         // 440
    u32 dwNmsIp;                  // 504
    char achNmsDomain[44];        // 508
    char achApiDomain[132];       // 552
    u32 dwApiIp;                  // 684
    u32 dwDcsIp;                  // 688
    u16 wDcsPort;                 // 692
    u8 abyPad2[2];
    char achDcsDomain[64];        // 696
    u32 dwSusIp;                  // 760
    char achSusDomain[60];        // 764
    char achMeetingHost[132];     // 824
    u32 dwMeetingIp;              // 956, network byte order
    s32 nMeetingPort;             // 960, 0: none
};
static_assert(sizeof(TZqvAccountReply) == 964, "account reply is 964 bytes");
static_assert(offsetof(TZqvAccountReply, dwRights) == 132, "rights at 132");
static_assert(offsetof(TZqvAccountReply, achE164) == 136, "E.164 at 136");
static_assert(offsetof(TZqvAccountReply, achXmppAccount) == 149, "XMPP account at 149");
static_assert(offsetof(TZqvAccountReply, achXmppDomain) == 214, "XMPP domain at 214");
static_assert(offsetof(TZqvAccountReply, nMeetingRight) == 284, "meeting right at 284");
static_assert(offsetof(TZqvAccountReply, bSatellite) == 288, "satellite flag at 288");
static_assert(offsetof(TZqvAccountReply, dwVrsIp) == 292, "VRS address at 292");
static_assert(offsetof(TZqvAccountReply, achImDomain) == 296, "IM domain at 296");
static_assert(offsetof(TZqvAccountReply, dwImIp) == 428, "IM address at 428");
static_assert(offsetof(TZqvAccountReply, wImPort) == 432, "IM port at 432");
static_assert(offsetof(TZqvAccountReply, dwGkIp) == 436, "GK address at 436");
static_assert(offsetof(TZqvAccountReply, dwNmsIp) == 504, "NMS address at 504");
static_assert(offsetof(TZqvAccountReply, achApiDomain) == 552, "API domain at 552");
static_assert(offsetof(TZqvAccountReply, dwApiIp) == 684, "API address at 684");
static_assert(offsetof(TZqvAccountReply, dwDcsIp) == 688, "DCS address at 688");
static_assert(offsetof(TZqvAccountReply, dwSusIp) == 760, "SUS address at 760");
static_assert(offsetof(TZqvAccountReply, achSusDomain) == 764, "SUS domain at 764");
static_assert(offsetof(TZqvAccountReply, achMeetingHost) == 824, "meeting server host at 824");
static_assert(offsetof(TZqvAccountReply, dwMeetingIp) == 956, "meeting server address at 956");
static_assert(offsetof(TZqvAccountReply, nMeetingPort) == 960, "meeting server port at 960");

// Error codes of a refused account.
#define ZQVMT_APS_ERR_WRONG_INFO      22000
#define ZQVMT_APS_ERR_UNKNOWN_ACCOUNT 22001
#define ZQVMT_APS_ERR_BAD_PASSWORD    22002
#define ZQVMT_APS_ERR_REFUSED         22003   // the account may not log in from this terminal
#define ZQVMT_APS_ERR_BACKUP_SYSTEM   23003   // served by the backup system; the account is valid
#define ZQVMT_APS_ERR_GK_CHANGED      23004

// The refusal record: the code where the clients read it, at byte 8.
struct TZqvApsError
{
    u32 dwType;
    u32 dwReserved;
    u32 dwErrCode;
    char achReason[120];
};
static_assert(sizeof(TZqvApsError) == 132, "access-server error is 132 bytes");
static_assert(offsetof(TZqvApsError, dwErrCode) == 8, "error code at 8");

struct TZqvApiLoginInfo
{
    char achAccount[129];
    char achPassword[65];
};
static_assert(sizeof(TZqvApiLoginInfo) == 194, "platform API login block is 194 bytes");

struct TZqvImLoginInfo
{
    char achAccount[65];
    char achDomain[82];
    char achResource[16];
    u8 byPad;
    u32 dwServerIp;       // network byte order
    u16 wPort;
    u16 wPad;
};
static_assert(sizeof(TZqvImLoginInfo) == 172, "IM login block is 172 bytes");

struct TZqvDcsLoginReq
{
    char achIp[140];      // dotted text, UTF-8
    u16 wPort;
    u16 wPad;
    u32 dwFlag;
};
static_assert(sizeof(TZqvDcsLoginReq) == 148, "DCS login request is 148 bytes");

// Where the gatekeeper registration sits in TMtCsuAddrCfg (344 bytes) and
// in TMtSipSvrCfg (488 bytes); the rest of both records is the SDK's own.
struct TZqvCsuRegFields
{
    u32 bEnable;
    char achDomain[132];
    u32 dwDestIp;          // 136, network byte order
    char achAlias[129];
    char achPassword[65];
    u8 abyRest[10];
};
static_assert(sizeof(TZqvCsuRegFields) == 344, "same size as the CSU configuration");
static_assert(offsetof(TZqvCsuRegFields, dwDestIp) == 136, "destination address where the SDK keeps it");

struct TZqvSipRegFields
{
    u32 bEnable;
    u32 dwIp;
    char achDomain[132];
    u8 abyRest[348];
};
static_assert(sizeof(TZqvSipRegFields) == 488, "same size as the SIP server configuration");

struct TZqvRegResult
{
    u32 bSuccess;
    u32 dwReason;
};
static_assert(sizeof(TZqvRegResult) == 8, "registration result is two words");

#pragma pack(pop)

// Events. Bodies as noted; texts are NUL-terminated UTF-8.
#define EV_ZQVMT_APS_VALID_ACCOUNT_ACK   2301   // body 1: TZqvAccountReply
#define EV_ZQVMT_APS_VALID_ACCOUNT_NACK  2302   // body 1: TZqvApsError, body 2: TZqvAccountReply
#define EV_ZQVMT_API_DISCONNECT_NTF      2307
#define EV_ZQVMT_IM_LOGIN_ACK            2308
#define EV_ZQVMT_IM_LOGIN_NACK           2309
#define EV_ZQVMT_IM_DISCONNECT_NTF       2310
#define EV_ZQVMT_IM_KICKED_NTF           2311   // the IM server dropped this user
#define EV_ZQVMT_GK_REG_RESULT           2312   // body 1: TZqvRegResult
#define EV_ZQVMT_DCS_LOGIN_ACK           2316
#define EV_ZQVMT_DCS_LOGIN_NACK          2317
#define EV_ZQVMT_DCS_DISCONNECT_NTF      2318

// Commands (all in the base module), answered by the events above. The access
// server, platform API and NMS commands are in ZqvMtRest.h and ZqvMtAgent.h.
// The access server's last answer as the base module keeps it: the servers
// and rights that the validation notification does not carry.
ORVASH_API u32 ZqvMt_CFGGetApsAccountCfg(TZqvAccountReply* ptReply, u32 dwSession);
ORVASH_API u32 ZqvMt_IMLoginCmd(const TZqvImLoginInfo* ptInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_IMLogoutCmd(u32 dwSession);
ORVASH_API u32 ZqvMt_DcsLoginCmd(const TZqvDcsLoginReq* ptReq, u32 dwSession);
ORVASH_API u32 ZqvMt_DcsLogoutCmd(u32 dwSession);
