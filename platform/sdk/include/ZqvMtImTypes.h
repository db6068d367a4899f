// Records of the terminal SDK's instant-messaging module: the account, contact
// and contact-group records it fills and takes, and the request and answer
// records of login, roster and presence. Little-endian, texts UTF-8 and
// zero-terminated inside their fields.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#define ZQVMT_IM_SN_LEN        21
#define ZQVMT_IM_JID_LEN       65
#define ZQVMT_IM_GROUPNAME_LEN 65
#define ZQVMT_IM_BATCH_MAX     64
#define ZQVMT_IM_STATE_QUERY_MAX 20
#define ZQVMT_IM_TERMINAL_COUNT 8

#pragma pack(push, 1)

struct TAccountDeptEntry
{
    u32 dwDeptId;
    char achDeptName[129];
    u8 abyRest[1155];
};
static_assert(sizeof(TAccountDeptEntry) == 1288, "department entry is 1,288 bytes");

// The account information of one user.
struct TAccountInfo
{
    char achKaid[65];
    char achJid[257];
    char achAccount[129];
    char achentMail[129];
    char achE164[65];
    char achMobileNum[65];
    char achUserDomainKaid[65];
    char achUserDomainName[129];
    char achDeviceGuid[65];
    char achNuServerID[65];
    char achDeviceType[65];
    u8 abyReserved1[5];
    u32 m_bLimited;
    char achName[129];
    char achBrief[513];
    char achUserNo[65];
    u8 byPad1;
    u32 bMale;
    char achExtNum[129];
    char achSeat[257];
    char achOfficeAddr[1671];
    char achPortraitUrl[257];
    u8 abyReserved2[258];
    u32 bEnablePivra;
    u32 bEnableMeetingsms;
    u32 bEnableMeeting;
    u32 bEnableHD;
    u8 abyReserved3[8];
    u32 bEnableCall;
    u32 bEnableRoam;
    u32 bEnableSatellite;
    u32 bEnableSatellitep2p;
    u32 bPivraAdmin;
    u32 bMeetingAdmin;
    u32 bEnableBMC;
    u32 bEnableUMC;
    u32 bEnableDCS;
    u32 bEnableVRS;
    u32 bEnableNM;
    u8 abyReserved4[56];
    u32 dwDeptCount;
    TAccountDeptEntry atDept[5];
};
static_assert(sizeof(TAccountInfo) == 10960, "account record is 10,960 bytes");
static_assert(offsetof(TAccountInfo, achJid) == 65, "jid at 65");
static_assert(offsetof(TAccountInfo, achAccount) == 322, "account at 322");
static_assert(offsetof(TAccountInfo, achentMail) == 451, "e-mail at 451");
static_assert(offsetof(TAccountInfo, achE164) == 580, "E.164 at 580");
static_assert(offsetof(TAccountInfo, achUserDomainKaid) == 710, "user domain at 710");
static_assert(offsetof(TAccountInfo, m_bLimited) == 1104, "limited flag at 1104");
static_assert(offsetof(TAccountInfo, achName) == 1108, "name at 1108");
static_assert(offsetof(TAccountInfo, bMale) == 1816, "sex at 1816");
static_assert(offsetof(TAccountInfo, achPortraitUrl) == 3877, "portrait at 3877");
static_assert(offsetof(TAccountInfo, bEnablePivra) == 4392, "rights from 4392");
static_assert(offsetof(TAccountInfo, bEnableCall) == 4416, "call right at 4416");
static_assert(offsetof(TAccountInfo, bEnableNM) == 4456, "NM right at 4456");
static_assert(offsetof(TAccountInfo, dwDeptCount) == 4516, "department count at 4516");
static_assert(offsetof(TAccountInfo, atDept) == 4520, "departments at 4520");

// Contact type values.
#define ZQVMT_IM_CONTACT_ACCOUNT 1
#define ZQVMT_IM_CONTACT_PHONE   2

// One contact (one roster entry).
struct tagTImMemberInfo_Api
{
    char achMemberSn[ZQVMT_IM_SN_LEN];
    char achGroupSn[ZQVMT_IM_SN_LEN];
    char achJid[ZQVMT_IM_JID_LEN];          // the telephone number for a phone contact
    char achRemarkName[65];
    u32 dwContactType;
    u16 wValue;
    u8 abyPad[2];
    TAccountInfo tAccount;
    u8 abyPad2[4];
};
static_assert(sizeof(tagTImMemberInfo_Api) == 11144, "contact record is 11,144 bytes");
static_assert(offsetof(tagTImMemberInfo_Api, achGroupSn) == 21, "group at 21");
static_assert(offsetof(tagTImMemberInfo_Api, achJid) == 42, "jid at 42");
static_assert(offsetof(tagTImMemberInfo_Api, achRemarkName) == 107, "remark at 107");
static_assert(offsetof(tagTImMemberInfo_Api, dwContactType) == 172, "type at 172");
static_assert(offsetof(tagTImMemberInfo_Api, wValue) == 176, "value at 176");
static_assert(offsetof(tagTImMemberInfo_Api, tAccount) == 180, "account at 180");
static_assert(offsetof(tagTImMemberInfo_Api, tAccount) + offsetof(TAccountInfo, achName) == 1288, "name at 1,288");

// One contact group.
struct TContactGroupInfo
{
    char achGroupSn[ZQVMT_IM_SN_LEN];
    char achGroupName[ZQVMT_IM_GROUPNAME_LEN];
    char achParentSn[ZQVMT_IM_SN_LEN];
    u8 byPad;
    u16 wValue;
};
static_assert(sizeof(TContactGroupInfo) == 110, "group record is 110 bytes");
static_assert(offsetof(TContactGroupInfo, achParentSn) == 86, "parent at 86");
static_assert(offsetof(TContactGroupInfo, wValue) == 108, "value at 108");

// The user-login request: the login manager's IM login record.
struct TZqvImUserLoginParam
{
    u32 abConnect[3];
    char achAccount[65];
    char achDomain[82];
    char achResource[16];
    u8 byPad;
    u32 dwServerIp;        // network byte order
    u16 wPort;
    u16 wPad;
    u32 bAddrGiven;
    char achRecvPath[1024];
    char achPicPath[1024];
    char achDataPath[1024];
    u8 abyReserved[156];
};
static_assert(sizeof(TZqvImUserLoginParam) == 3416, "IM login record is 3,416 bytes");
static_assert(offsetof(TZqvImUserLoginParam, achAccount) == 12, "account at 12");

// First body of most IM answers: an error (0 = success), then the session handle.
struct TZqvImErrHandle
{
    u32 dwError;
    u32 dwHandle;
};
static_assert(sizeof(TZqvImErrHandle) == 8, "error and handle");

struct TZqvImHandle
{
    u32 dwHandle;
};
static_assert(sizeof(TZqvImHandle) == 4, "handle alone");

// First body of a group-delete answer.
struct TZqvImGroupDelAck
{
    u32 dwError;
    u32 dwHandle;
    u32 dwMoveFlag;
};
static_assert(sizeof(TZqvImGroupDelAck) == 12, "group-delete answer head is 12 bytes");

struct TZqvImMoveMember
{
    char achMemberSn[ZQVMT_IM_SN_LEN];
    char achFromGroupSn[ZQVMT_IM_SN_LEN];
    char achToGroupSn[ZQVMT_IM_SN_LEN];
};
static_assert(sizeof(TZqvImMoveMember) == 63, "move record is 63 bytes");

// One entry of a batch add, as the main program builds it (zero-filled
// first): jid, name and E.164 number, each UTF-8 and terminated.
struct TBatchAddContactItem
{
    char achJid[ZQVMT_IM_JID_LEN];
    char achName[65];
    char achE164[65];
    u8 byReserved;
    u32 dwContactType;  // always 1, an account contact
    u16 wRecordWord;
    u16 wReserved;
};
static_assert(sizeof(TBatchAddContactItem) == 204, "batch-add entry is 204 bytes");
static_assert(offsetof(TBatchAddContactItem, achName) == 65 && offsetof(TBatchAddContactItem, achE164) == 130 &&
                  offsetof(TBatchAddContactItem, dwContactType) == 196 &&
                  offsetof(TBatchAddContactItem, wRecordWord) == 200,
              "batch-add entry fields");

struct TZqvImBatchAddContacts
{
    TBatchAddContactItem atItem[ZQVMT_IM_BATCH_MAX];
    u32 dwCount;
    char achGroupSn[ZQVMT_IM_SN_LEN];
    u8 abyPad[3];
};
static_assert(sizeof(TZqvImBatchAddContacts) == 13084, "batch add is 13,084 bytes");
static_assert(offsetof(TZqvImBatchAddContacts, dwCount) == 13056, "count at 13,056");

struct TZqvImBatchMoveContacts
{
    char aachMemberSn[ZQVMT_IM_BATCH_MAX][ZQVMT_IM_SN_LEN];
    u32 dwCount;
    char achGroupSn[ZQVMT_IM_SN_LEN];
    u8 abyPad[3];
};
static_assert(sizeof(TZqvImBatchMoveContacts) == 1372, "batch move is 1,372 bytes");
static_assert(offsetof(TZqvImBatchMoveContacts, dwCount) == 1344, "count at 1,344");

struct TZqvImBatchDelContacts
{
    char aachMemberSn[ZQVMT_IM_BATCH_MAX][ZQVMT_IM_SN_LEN];
    u32 dwCount;
};
static_assert(sizeof(TZqvImBatchDelContacts) == 1348, "batch delete is 1,348 bytes");

// Own-state request, and the record its answer carries.
struct TZqvImSelfState
{
    char achJid[ZQVMT_IM_JID_LEN];
    u8 abyPad[3];
    u32 dwImState;
    u32 bImChange;
    u32 dwGkState;       // 1 registered, 0 not
    u32 bGkChange;
};
static_assert(sizeof(TZqvImSelfState) == 84, "own-state record is 84 bytes");
static_assert(offsetof(TZqvImSelfState, dwImState) == 68, "IM state at 68");

struct TZqvImStateQuery
{
    u32 dwCount;         // 1 to 20
    char aachJid[ZQVMT_IM_STATE_QUERY_MAX][ZQVMT_IM_JID_LEN];
};
static_assert(sizeof(TZqvImStateQuery) == 1304, "state query is 1,304 bytes");

struct TZqvImTerminalState
{
    u32 dwTerminalType;
    u32 dwState;
    u32 adwValue[3];
};
static_assert(sizeof(TZqvImTerminalState) == 20, "terminal state is 20 bytes");

// One entry of a state-query answer (after a 32-bit count).
struct TZqvImUserState
{
    char achJid[ZQVMT_IM_JID_LEN];
    u8 abyPad[3];
    u32 dwState;
    u32 dwValue1;
    u32 dwValue2;
    u32 dwReserved;
    TZqvImTerminalState atTerminal[7];
};
static_assert(sizeof(TZqvImUserState) == 224, "state answer entry is 224 bytes");
static_assert(offsetof(TZqvImUserState, atTerminal) == 84, "terminals at 84");

// A presence notification: one terminal of one jid changed.
struct TZqvImPresenceNtf
{
    char achJid[ZQVMT_IM_JID_LEN];
    u8 abyPad[3];
    u32 dwTerminalType;  // 1 to 8
    u32 dwTerminalState;
    u32 dwState;         // overall
    u32 bSelf;           // the user's own account on another terminal
    u32 bNotice1;
    u32 dwReserved;
    u32 adwTermValue[3];
    u32 dwValue1;
    u32 dwValue2;
    u32 bNotice2;
};
static_assert(sizeof(TZqvImPresenceNtf) == 116, "presence notification is 116 bytes");
static_assert(offsetof(TZqvImPresenceNtf, bSelf) == 80, "own flag at 80");
static_assert(offsetof(TZqvImPresenceNtf, adwTermValue) == 92, "terminal values at 92");
static_assert(offsetof(TZqvImPresenceNtf, bNotice2) == 112, "second notice flag at 112");

// One entry of a batch presence notification (after a 32-bit count).
struct TZqvImPresenceBatchEntry
{
    u32 dwHandle;
    TZqvImPresenceNtf tNtf;
};
static_assert(sizeof(TZqvImPresenceBatchEntry) == 120, "batch presence entry is 120 bytes");

// Client-account validation notification: first body, then the second body.
struct TZqvValidateClientNtf
{
    u32 bSuccess;
    u32 dwReserved;
    u32 dwErrCode;
};
static_assert(sizeof(TZqvValidateClientNtf) == 12, "validation head is 12 bytes");

struct TZqvValidateClientExtra
{
    char achText[40];
    u32 dwValue;
};
static_assert(sizeof(TZqvValidateClientExtra) == 44, "validation extra is 44 bytes");

// The user information the access server returned for the validated account.
struct TZqvApsUserInfo
{
    char achE164[33];
    char achEmail[51];      // 33
    char achJid[65];        // 84
    char achKaid[65];       // 149
    char achIdentity[65];   // 214: the access server's further identity text
    char achAccount[153];   // 279
    u32 bGuest;             // 432
};
static_assert(sizeof(TZqvApsUserInfo) == 436, "access-server user information is 436 bytes");
static_assert(offsetof(TZqvApsUserInfo, achJid) == 84, "jid at 84");
static_assert(offsetof(TZqvApsUserInfo, achKaid) == 149, "kaid at 149");
static_assert(offsetof(TZqvApsUserInfo, achIdentity) == 214, "identity at 214");
static_assert(offsetof(TZqvApsUserInfo, achAccount) == 279, "account at 279");
static_assert(offsetof(TZqvApsUserInfo, bGuest) == 432, "guest flag at 432");

// The account's privilege words, read by byte offset (12 call, 16 data
// conference, 20 HD, 28 meeting, 44 roaming, 48 satellite, 52 satellite
// point-to-point, 60 recording, 64 micro-blog, 84 and 88 the two right
// words, 92 self-created conferences).
struct TZqvUserPrivilegeCfg
{
    u32 adwWord[24];
};
static_assert(sizeof(TZqvUserPrivilegeCfg) == 96, "privilege configuration is 96 bytes");

// A server the validation named: domain, then IPv4 address in network order.
struct TZqvSvrAddrCfg
{
    char achDomain[132];
    u32 dwIp;
};
static_assert(sizeof(TZqvSvrAddrCfg) == 136, "server address is 136 bytes");

struct TZqvSvrAddrCfgEx
{
    char achDomain[132];
    u32 dwIp;
    u8 abyReserved[144];
};
static_assert(sizeof(TZqvSvrAddrCfgEx) == 280, "data-conference and upgrade server configuration is 280 bytes");
static_assert(offsetof(TZqvSvrAddrCfgEx, dwIp) == 132, "address at 132");

// An update of the account information (nirrow). Fields whose mask bit is
// clear are sent with the platform's current values.
#define ZQVMT_ACCOUNT_UPDATE_TEL    0x01
#define ZQVMT_ACCOUNT_UPDATE_EXT    0x02
#define ZQVMT_ACCOUNT_UPDATE_SEAT   0x04
#define ZQVMT_ACCOUNT_UPDATE_BRIEF  0x10
#define ZQVMT_ACCOUNT_UPDATE_NAME   0x40
#define ZQVMT_ACCOUNT_UPDATE_EMAIL  0x80
struct TAccountUpdateReq
{
    char achKey[65];             // the account's jid
    u8 abyReserved1[65];
    char achTelephone[33];
    char achExtNum[65];
    char achSeat[65];
    char achBrief[221];
    u8 abyReserved2[65];
    char achName[65];
    u8 abyReserved3[65];
    char achEmail[129];
    u8 abyReserved4[10];
    u32 dwMask;
    u8 abyPad[4];
};
static_assert(sizeof(TAccountUpdateReq) == 856, "account update is 856 bytes");
static_assert(offsetof(TAccountUpdateReq, achTelephone) == 130, "telephone at 130");
static_assert(offsetof(TAccountUpdateReq, achBrief) == 293, "brief at 293");
static_assert(offsetof(TAccountUpdateReq, achName) == 579, "name at 579");
static_assert(offsetof(TAccountUpdateReq, achEmail) == 709, "e-mail at 709");
static_assert(offsetof(TAccountUpdateReq, dwMask) == 848, "mask at 848");

// A condition search of the platform's users (nirrow); the conditions are the
// caller's, the module only marks the one repetition it allows.
struct TZqvConditionQuery
{
    u8 abyCondition[376];
    u32 dwRetry;                 // 1 once the query was repeated
    u8 abyReserved[8];
};
static_assert(sizeof(TZqvConditionQuery) == 388, "condition query is 388 bytes");
static_assert(offsetof(TZqvConditionQuery, dwRetry) == 376, "retry word at 376");

#pragma pack(pop)
