// The terminal SDK's call and conference records: terminal labels and records,
// alias lists, link states, call addresses, conference information, join and
// create requests, poll, composition and watch parameters. Fixed layouts;
// only the fields the middleware reads or fills are named, the rest is kept
// as reserved bytes so that every size and offset stays the SDK's.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#pragma pack(push, 1)

// A terminal of a conference: MCU first.
struct TMtLabel
{
    u32 dwMcuId;
    u32 dwTerId;
};
static_assert(sizeof(TMtLabel) == 8, "terminal label is two words");

#define ZQVMT_MAX_ALIAS 10
#define ZQVMT_ALIAS_TEXT 132
#define ZQVMT_ALIAS_E164 1     // 8-bit text
#define ZQVMT_ALIAS_NAME 2     // UTF-8

struct TMtAliasEntry
{
    u32 dwType;
    char achText[ZQVMT_ALIAS_TEXT];
};
static_assert(sizeof(TMtAliasEntry) == 136, "alias entry is 136 bytes");

struct TMtAliasList
{
    TMtAliasEntry atEntry[ZQVMT_MAX_ALIAS];
    u8 byCount;            // entries in use; a body may claim more than ten
    u8 abyReserved[3];
};
static_assert(sizeof(TMtAliasList) == 1364, "alias list is 1364 bytes");
static_assert(offsetof(TMtAliasList, byCount) == 1360, "count byte after the ten entries");

// A peer's transport address.
struct TMtNetAddr
{
    u32 dwType;
    u32 dwIp;              // network order
    u8 abyReserved[136];
};
static_assert(sizeof(TMtNetAddr) == 144, "address record is 144 bytes");

// A terminal of a member list or a join event.
struct TConfMtRecord
{
    u8 abyReserved0[148];
    TMtAliasList tAlias;
    u32 dwMtType;
    u32 bAudOnly;
    u32 dwMcuId;
    u32 dwTerId;
    u8 abyReserved1[148];
};
static_assert(sizeof(TConfMtRecord) == 1676, "terminal record is 1676 bytes");
static_assert(offsetof(TConfMtRecord, tAlias) == 148 && offsetof(TConfMtRecord, tAlias.byCount) == 1508 &&
                  offsetof(TConfMtRecord, dwMtType) == 1512 && offsetof(TConfMtRecord, bAudOnly) == 1516 &&
                  offsetof(TConfMtRecord, dwMcuId) == 1520 && offsetof(TConfMtRecord, dwTerId) == 1524,
              "terminal record fields where the SDK keeps them");

// Body of the incoming, calling and started notifications, and the current
// call state query.
struct TCallLinkState
{
    u32 dwReserved0;
    u32 dwConfState;       // 4
    u32 dwReserved1;
    u32 bCaller;           // 12: non-zero when this side called
    u32 dwReserved2;
    u32 dwRateAlt;         // 20: the rate the conference-type notice reads for kind 1
    u32 dwFirstRate;       // 24
    u32 dwSecondRate;      // 28: the call rate
    u32 dwReserved3;
    u32 dwVendor;          // 36
    char achPeerId[33];    // 40
    u8 abyReserved4[3];
    u32 dwCallKind;        // 76: 1 a terminal's call, 2 the conference server's
    TMtNetAddr tPeerAddr;  // 80
    TMtAliasList tPeerAlias;  // 224
    u8 abyReserved5[52];
    u32 dwP2PStartValue;   // 1640
    u32 dwReserved6;
};
static_assert(sizeof(TCallLinkState) == 1648, "link state is 1648 bytes");
static_assert(offsetof(TCallLinkState, dwConfState) == 4 && offsetof(TCallLinkState, bCaller) == 12 &&
                  offsetof(TCallLinkState, dwRateAlt) == 20 && offsetof(TCallLinkState, dwFirstRate) == 24 &&
                  offsetof(TCallLinkState, dwSecondRate) == 28 && offsetof(TCallLinkState, dwVendor) == 36 &&
                  offsetof(TCallLinkState, achPeerId) == 40 && offsetof(TCallLinkState, dwCallKind) == 76 &&
                  offsetof(TCallLinkState, tPeerAddr) == 80 && offsetof(TCallLinkState, tPeerAlias) == 224 &&
                  offsetof(TCallLinkState, dwP2PStartValue) == 1640,
              "link state fields where the SDK keeps them");

// Address of an outgoing call, passed by value.
struct TMtCallAddr
{
    u32 dwType;            // 0: the IPv4 address, else the alias or number
    u32 dwReserved0;
    u32 dwIp;              // 8, network order
    u8 abyReserved1[136];
    char achAlias[132];    // 148, UTF-8
};
static_assert(sizeof(TMtCallAddr) == 280, "call address is 280 bytes");
static_assert(offsetof(TMtCallAddr, dwIp) == 8 && offsetof(TMtCallAddr, achAlias) == 148, "call address fields");

// Body of the missed-call notice.
struct TMtMissedCall
{
    u32 dwCallRate;
    u8 abyReserved[144];
    TMtAliasList tAlias;   // 148
};
static_assert(sizeof(TMtMissedCall) == 1512 && offsetof(TMtMissedCall, tAlias) == 148, "missed-call record");

#define ZQVMT_VMP_CELLS 25

struct TVmpMember
{
    u32 dwPos;
    u32 dwMemberType;      // 1: a terminal
    u32 dwMcuId;
    u32 dwTerId;
    u32 dwReserved;
};
static_assert(sizeof(TVmpMember) == 20, "composition cell is 20 bytes");

struct TVmpParam
{
    u32 emVmpMode;         // 0 none, 1 custom, 2 automatic
    u32 emStyle;
    u32 bIsBroadcast;
    u32 bAddMmbAlias;
    TVmpMember atMember[ZQVMT_VMP_CELLS];
    u32 dwCount;
};
static_assert(sizeof(TVmpParam) == 520 && offsetof(TVmpParam, dwCount) == 516, "composition parameter");

struct TCustomVmpParam
{
    u32 emVmpMode;
    u32 emStyle;
    TVmpMember atMember[ZQVMT_VMP_CELLS];
    u32 dwCount;
};
static_assert(sizeof(TCustomVmpParam) == 512 && offsetof(TCustomVmpParam, dwCount) == 508, "custom composition");

#define ZQVMT_POLL_MAX 128

struct TPollParam
{
    u32 emMtMediaType;
    u32 emAction;          // 1 start, 2 stop, 3 pause, 4 resume
    u16 wInterval;
    u8 byMtNum;
    u8 byReserved;
    TMtLabel atMt[ZQVMT_POLL_MAX];
    u32 dwReserved;
};
static_assert(sizeof(TPollParam) == 1040 && offsetof(TPollParam, atMt) == 12, "poll parameter");

struct TSeeTerParam
{
    TMtLabel tMt;
    u32 dwMediaType;
    u32 dwOne;
    u32 adwReserved[3];
};
static_assert(sizeof(TSeeTerParam) == 28, "watch command");

// The conference information record.
struct tagTMtConfInfo_Api
{
    u16 wYear;
    u8 byMonth, byDay, byHour, byMinute, bySecond;
    u8 abyReserved0[3];
    u16 wDuration;         // 10, minutes
    u16 wBitRate;          // 12, kbit/s
    u8 abyReserved1[12];
    char achPassword[33];  // 26
    char achConfName[129]; // 59, UTF-8
    char achConfE164[33];  // 188
    u8 abyReserved2[3];
    TMtLabel tChairman;    // 224
    TMtLabel tSpeaker;     // 232
    TVmpParam tVmpParam;   // 240
    u32 dwDiscussMode;     // 760
    u32 dwDualMode;        // 764: 0 only the speaker sends the dual stream, else anyone
    u8 abyReserved3[1560];
    u32 dwCapFlag;         // 2328
    u32 dwReserved4;
    u32 emRecordMode;      // 2336
};
static_assert(sizeof(tagTMtConfInfo_Api) == 2340, "conference information is 2340 bytes");
static_assert(offsetof(tagTMtConfInfo_Api, wDuration) == 10 && offsetof(tagTMtConfInfo_Api, wBitRate) == 12 &&
                  offsetof(tagTMtConfInfo_Api, achPassword) == 26 && offsetof(tagTMtConfInfo_Api, achConfName) == 59 &&
                  offsetof(tagTMtConfInfo_Api, achConfE164) == 188 && offsetof(tagTMtConfInfo_Api, tChairman) == 224 &&
                  offsetof(tagTMtConfInfo_Api, tSpeaker) == 232 && offsetof(tagTMtConfInfo_Api, tVmpParam) == 240 &&
                  offsetof(tagTMtConfInfo_Api, dwDiscussMode) == 760 &&
                  offsetof(tagTMtConfInfo_Api, dwDualMode) == 764 && offsetof(tagTMtConfInfo_Api, dwCapFlag) == 2328 &&
                  offsetof(tagTMtConfInfo_Api, emRecordMode) == 2336,
              "conference information fields where the SDK keeps them");

// The meeting manager's detail of a conference.
struct TConfDetailInfo
{
    char achName[129];
    char achConfE164[33];  // 129
    u8 abyReserved0[118];
    s32 nWord280;          // 280, 1 in a new record
    u8 abyReserved1[76];
    s32 nScale;            // 360: 192 a large conference
    u8 abyReserved2[4];
    u8 abyPart368[268];    // 368
    u8 abyReserved3a[4];
    u8 abyVideo[320];      // 640: 16 video entries
    u8 abyReserved3[56];
};
static_assert(sizeof(TConfDetailInfo) == 1016 && offsetof(TConfDetailInfo, achConfE164) == 129 &&
                  offsetof(TConfDetailInfo, nWord280) == 280 && offsetof(TConfDetailInfo, nScale) == 360 &&
                  offsetof(TConfDetailInfo, abyPart368) == 368 && offsetof(TConfDetailInfo, abyVideo) == 640,
              "conference detail");

#define ZQVMT_CONF_DETAIL_BLOCK 856

// A join request.
struct TJoinConfParam
{
    u16 wReserved0;
    char achConfE164[33];  // 2
    char achPassword[33];  // 35
    u8 abyReserved1[172];
};
static_assert(sizeof(TJoinConfParam) == 240 && offsetof(TJoinConfParam, achPassword) == 35, "join request");

// How many invitees a create request of ours carries (the SDK's layout leaves the
// member block open; the simulated server reads these).
#define ZQVMT_CREATE_INVITEES 16

struct TMtCreateInvitee
{
    u32 dwType;            // as TMtCallAddr
    char achAlias[132];
};
static_assert(sizeof(TMtCreateInvitee) == 136, "invitee entry");

// The conference server's create request.
struct TMtCreateConfParam
{
    char achConfName[129]; // 0
    u8 abyReserved0[7];
    u32 dwBitRate;         // 136
    char achPassword[33];  // 140 (ours), UTF-8
    u8 abyReserved1[71];
    u32 adwDefaults[4];    // 244
    u8 abyReserved2[308];
    u32 bAudioPrior;       // 568
    u32 dwAudioPrior;      // 572
    u32 dwInviteeCount;    // 576 (ours)
    TMtCreateInvitee atInvitee[ZQVMT_CREATE_INVITEES];  // 580 (ours)
    u8 abyReserved3[77612 - 580 - 136 * ZQVMT_CREATE_INVITEES];
    u32 bVmpEnable;        // 77612
};
static_assert(offsetof(TMtCreateConfParam, dwBitRate) == 136 && offsetof(TMtCreateConfParam, achPassword) == 140 && offsetof(TMtCreateConfParam, adwDefaults) == 244 &&
                  offsetof(TMtCreateConfParam, bAudioPrior) == 568 && offsetof(TMtCreateConfParam, dwAudioPrior) == 572 &&
                  offsetof(TMtCreateConfParam, bVmpEnable) == 77612 && sizeof(TMtCreateConfParam) == 77616,
              "create request fields where the SDK keeps them");

// The older platform's create request.
struct TV4CreateConfParam
{
    u8 abyReserved0[73194];
    u16 wBitRate;          // 73194
    u8 abyReserved1[33];
    char achConfName[129]; // 73229
    u8 abyReserved2[74];
    u32 bVmpEnable;        // 73432
};
static_assert(offsetof(TV4CreateConfParam, wBitRate) == 73194 && offsetof(TV4CreateConfParam, achConfName) == 73229 &&
                  offsetof(TV4CreateConfParam, bVmpEnable) == 73432 && sizeof(TV4CreateConfParam) == 73436,
              "older create request fields");

// The meeting manager's create request (TCreateConfParam) is declared with the
// creation records in ZqvMtConfRecords.h.
#define ZQVMT_REST_CREATE_SIZE 195836
#define ZQVMT_REST_CREATE_VROOM 195760

// A short message of the conference: the sending terminal, the addressed
// terminals (none: all), the text at 2069.
#define ZQVMT_SMS_RECEIVERS 256
#define ZQVMT_SMS_TEXT 4097
struct TMtConfSms
{
    u32 dwReserved;
    TMtLabel tSender;                      // 4
    u8 byCount;                            // 12
    u8 abyReserved1[3];
    TMtLabel atMt[ZQVMT_SMS_RECEIVERS];    // 16
    u8 abyReserved2[5];
    char achText[ZQVMT_SMS_TEXT];          // 2069, UTF-8
    u8 abyPad[2];
};
static_assert(offsetof(TMtConfSms, tSender) == 4 && offsetof(TMtConfSms, byCount) == 12 &&
                  offsetof(TMtConfSms, atMt) == 16 && offsetof(TMtConfSms, achText) == 2069 &&
                  sizeof(TMtConfSms) == 6168,
              "conference short message");

// The meeting manager's answer head: text at 0, code at 264 (1000 is success).
struct TRestRsp
{
    char achErrorInfo[264];
    u32 dwErrorID;
};
static_assert(sizeof(TRestRsp) == 268 && offsetof(TRestRsp, dwErrorID) == 264, "REST answer head");

// Terminal status (body of 2088): the terminal, then its 156-byte status.
struct TMtStatus
{
    u32 adwReserved0[2];
    u32 bIsMute;           // 8: microphone off
    u32 bIsQuiet;          // 12: speaker off
    u32 dwReserved1;
    u32 dwSeeMediaType;    // 20
    u8 abyReserved2[132];
};
static_assert(sizeof(TMtStatus) == 156, "terminal status is 156 bytes");

struct TMtTerStatus
{
    TMtLabel tMt;
    TMtStatus tStatus;
};
static_assert(sizeof(TMtTerStatus) == 164, "terminal status body");

// A media channel of the call: its kind words, the word at 84 telling the
// channel's codec class (8 needs the wider margin).
#define ZQVMT_MAX_CHANNELS 16
struct TMtChanInfo
{
    u32 dwKind;
    u32 dwIndex;
    u8 abyReserved0[76];
    u32 dwCodecClass;      // 84
    u8 abyReserved1[8];
};
static_assert(sizeof(TMtChanInfo) == 96 && offsetof(TMtChanInfo, dwCodecClass) == 84, "channel entry");

#pragma pack(pop)

#include "ZqvMtConfRecords.h"
