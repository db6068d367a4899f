// Records of the terminal SDK's data conference (sobrek): the conference, its
// users and operators, the create request and its answer, the server address,
// the operation header of every page and element command, and the picture and
// file records of the transfers. Texts are UTF-8, zero-terminated inside their
// fields; every layout is fixed and asserted.
#pragma once

#include <stddef.h>
#include <string.h>
#include "ZqvMtDefs.h"

#define DCS_CONF_E164_LEN     65
#define DCS_CONF_NAME_LEN     129
#define DCS_TAB_ID_LEN        65
#define DCS_ENTITY_ID_LEN     65
#define DCS_URL_LEN           257
#define DCS_FILE_PATH_LEN     513
#define DCS_MAX_CONF_USERS    193

// Busy with the previous create or join of this terminal.
#define ERR_DCS_MT_ERR_CONF_BUSY 24001

#pragma pack(push, 1)

// The current data conference; its number comes first, so its address is the id.
struct tagTDCSConfInfo_Api
{
    char achConfE164[DCS_CONF_E164_LEN];
    char achConfName[DCS_CONF_NAME_LEN];
    u8 abyPad[2];
    s32 emConfMode;
    s32 emConfType;
};
static_assert(sizeof(tagTDCSConfInfo_Api) == 204, "conference record");
static_assert(offsetof(tagTDCSConfInfo_Api, emConfMode) == 196, "mode at 196");

// One user of a data conference, compared by its E.164 number.
struct tagTDCSConfUserInfo_Api
{
    char achE164[DCS_CONF_E164_LEN];
    char achName[DCS_CONF_NAME_LEN];
    u8 abyPad[2];
    s32 emMtType;
    u8 abyReserved[96];
    s32 bOnline;
    s32 bOperator;
    s32 emUserType;
};
static_assert(sizeof(tagTDCSConfUserInfo_Api) == 308, "user record");
static_assert(offsetof(tagTDCSConfUserInfo_Api, bOnline) == 296, "online flag at 296");
static_assert(offsetof(tagTDCSConfUserInfo_Api, bOperator) == 300, "operator flag at 300");

// One user of one conference: join, leave, operator request and refusal.
struct tagTDCSUserInfo_Api
{
    char achConfE164[DCS_CONF_E164_LEN];
    char achConfName[DCS_CONF_NAME_LEN];
    u8 abyPad[2];
    tagTDCSConfUserInfo_Api tUserInfo;
};
static_assert(sizeof(tagTDCSUserInfo_Api) == 504, "conference user record");
static_assert(offsetof(tagTDCSUserInfo_Api, tUserInfo) + offsetof(tagTDCSConfUserInfo_Api, bOnline) == 492,
              "online flag of the body at 492");

// A batch of users (operators granted, removed or requested by the manager).
struct tagTDCSOperator_Api
{
    char achConfE164[DCS_CONF_E164_LEN];
    char achConfName[DCS_CONF_NAME_LEN];
    u8 abyPad[2];
    u32 dwListNum;
    tagTDCSConfUserInfo_Api atUserList[DCS_MAX_CONF_USERS];
};
static_assert(offsetof(tagTDCSOperator_Api, dwListNum) == 196, "count at 196");
static_assert(offsetof(tagTDCSOperator_Api, atUserList) == 200, "users from 200");

// The data-conference server's address; all zero: the name was not resolved.
struct TDcsSvrAddr
{
    char achIp[65];
    char achDomain[259];
    s32 dwPort;
};
static_assert(sizeof(TDcsSvrAddr) == 328, "server address");
static_assert(offsetof(TDcsSvrAddr, dwPort) == 324, "port at 324");

struct tagTDCSCreateConf_Api
{
    s32 emConfType;
    char achConfE164[DCS_CONF_E164_LEN];
    char achConfName[DCS_CONF_NAME_LEN];
    u8 abyPad[2];
    s32 emConfMode;
    u32 dwListNum;
    tagTDCSConfUserInfo_Api atUserList[DCS_MAX_CONF_USERS];
    u8 abyReserved[40];
};
static_assert(sizeof(tagTDCSCreateConf_Api) == 59692, "create request");
static_assert(offsetof(tagTDCSCreateConf_Api, achConfE164) == 4 && offsetof(tagTDCSCreateConf_Api, achConfName) == 69,
              "number at 4, name at 69");
static_assert(offsetof(tagTDCSCreateConf_Api, emConfMode) == 200, "mode at 200");
static_assert(sizeof(tagTDCSCreateConf_Api::atUserList) == 193 * 308, "193 members of 308 bytes");

// Each member entry, then the whole request, zero-filled.
inline void InitDcsCreateConf(tagTDCSCreateConf_Api& t)
{
    for (tagTDCSConfUserInfo_Api& u : t.atUserList)
        memset(&u, 0, sizeof(u));
    memset(&t, 0, sizeof(t));
}

struct tagTDCSCreateConfResult_Api
{
    char achConfE164[DCS_CONF_E164_LEN];
    char achConfName[DCS_CONF_NAME_LEN];
    u8 abyPad[2];
    s32 bSuccess;
    s32 dwErrorCode;
    s32 emConfMode;
    s32 emConfType;
    TDcsSvrAddr tConfSvrAddr;
    s32 bCreator;
};
static_assert(sizeof(tagTDCSCreateConfResult_Api) == 544, "create answer");
static_assert(offsetof(tagTDCSCreateConfResult_Api, bSuccess) == 196, "success at 196");
static_assert(offsetof(tagTDCSCreateConfResult_Api, tConfSvrAddr) == 212, "server address at 212");
static_assert(offsetof(tagTDCSCreateConfResult_Api, bCreator) == 540, "creator at 540");

// Answer of a quit or release.
struct TDcsConfResult
{
    s32 bSuccess;
    s32 dwErrorId;
    char achConfE164[DCS_CONF_E164_LEN];
    u8 abyPad[3];
};
static_assert(sizeof(TDcsConfResult) == 76, "quit and release answer");

// The first word pair of every other answer.
struct TDcsRspHead
{
    s32 bSuccess;
    s32 dwErrorId;
};
static_assert(sizeof(TDcsRspHead) == 8, "answer head");

// First argument of every page and element operation.
struct TDcsOperHeader
{
    char achConfE164[DCS_CONF_E164_LEN];
    char achTabId[DCS_TAB_ID_LEN];
    u8 abyPad[2];
    u32 dwPageId;
};
static_assert(sizeof(TDcsOperHeader) == 136, "operation header");
static_assert(offsetof(TDcsOperHeader, achTabId) == 65 && offsetof(TDcsOperHeader, dwPageId) == 132,
              "tab at 65, page at 132");

// A whiteboard (tab): the new-whiteboard request, the conference number and
// then the board record that every answer and notification about a board
// carries alone (the 1936 bytes from byte 68).
struct TDcsNewWbInfo
{
    char achConfE164[DCS_CONF_E164_LEN];
    u8 abyPad[3];
    char achTabName[260];
    s32 emMode;
    u32 dwPageNum;
    u32 dwSequence;
    char achTabId[68];
    u32 dwCurPage;
    u32 dwOrder;
    char achOwnerE164[44];
    char achElementUrl[1540];
    u32 dwAnonymous;
};
#define DCS_WB_RECORD_AT  68
#define DCS_WB_RECORD_LEN 1936
static_assert(sizeof(TDcsNewWbInfo) == DCS_WB_RECORD_AT + DCS_WB_RECORD_LEN, "new-whiteboard record");
static_assert(offsetof(TDcsNewWbInfo, achTabName) == DCS_WB_RECORD_AT && offsetof(TDcsNewWbInfo, achTabId) == 340 &&
                  offsetof(TDcsNewWbInfo, dwCurPage) == 408 && offsetof(TDcsNewWbInfo, achOwnerE164) == 416 &&
                  offsetof(TDcsNewWbInfo, achElementUrl) == 460 && offsetof(TDcsNewWbInfo, dwAnonymous) == 2000,
              "board record at 68: tab id at 272, page at 340, element file at 392 of it");

// The all-boards answer's second body: the conference number, the count at 68,
// the board records from 72.
struct TDcsWbListHead
{
    char achConfE164[DCS_CONF_E164_LEN];
    u8 abyPad[3];
    u32 dwCount;
};
static_assert(sizeof(TDcsWbListHead) == 72, "board list head");

// First body of every element and page notification, the sender's own echo
// included: the tab, the conference's sequence of the operation, who sent it,
// and the bypass word that an element file's replayed operations carry.
struct TDcsOperNtfHead
{
    u32 dwOperType;       // the notification event
    u8 abyPad1[4];
    char achTabId[DCS_TAB_ID_LEN];
    u8 abyPad2[3];
    u32 dwPageId;
    u32 dwSequence;
    u8 abyReserved[65];
    char achFromE164[DCS_CONF_E164_LEN];
    u8 abyPad3[2];
    u32 bBypass;
};
static_assert(sizeof(TDcsOperNtfHead) == 220, "operation notification head");
static_assert(offsetof(TDcsOperNtfHead, achTabId) == 8 && offsetof(TDcsOperNtfHead, dwPageId) == 76 &&
                  offsetof(TDcsOperNtfHead, dwSequence) == 80 && offsetof(TDcsOperNtfHead, achFromE164) == 149 &&
                  offsetof(TDcsOperNtfHead, bBypass) == 216,
              "tab at 8, page at 76, sequence at 80, sender at 149, bypass at 216");

// A whiteboard deleted (one or all): the operator's number at 130.
struct TDcsDelWbNtf
{
    char achConfE164[DCS_CONF_E164_LEN];
    char achTabId[DCS_TAB_ID_LEN];
    char achOperE164[DCS_CONF_E164_LEN];
    u8 abyPad;
};
static_assert(sizeof(TDcsDelWbNtf) == 196, "delete notification");
static_assert(offsetof(TDcsDelWbNtf, achOperE164) == 130, "operator at 130");

// Answer of a delete or a creation: the tab id from byte 73.
struct TDcsDelWbRsp
{
    s32 bSuccess;
    s32 dwErrorId;
    char achConfE164[DCS_CONF_E164_LEN];
    char achTabId[DCS_TAB_ID_LEN];
    u8 abyPad[2];
};
static_assert(sizeof(TDcsDelWbRsp) == 140, "delete answer");
static_assert(offsetof(TDcsDelWbRsp, achTabId) == 73, "tab id at 73");

// A page notification: the tab id at 272, the page at 340.
struct TDcsPageNtf
{
    u8 abyHead[272];
    char achTabId[DCS_TAB_ID_LEN];
    u8 abyPad[3];
    u32 dwPageId;
};
static_assert(sizeof(TDcsPageNtf) == 344, "page notification");
static_assert(offsetof(TDcsPageNtf, dwPageId) == 340, "page at 340");

// A screen cleared: the tab id at 8, the page at 76.
struct TDcsClearScreenNtf
{
    s32 dwReserved[2];
    char achTabId[DCS_TAB_ID_LEN];
    u8 abyPad[3];
    u32 dwPageId;
};
static_assert(sizeof(TDcsClearScreenNtf) == 80, "clear-screen notification");
static_assert(offsetof(TDcsClearScreenNtf, dwPageId) == 76, "page at 76");

// What the module hands on with a cleared screen.
struct TDcsClearScreenInfo
{
    char achTabId[DCS_TAB_ID_LEN];
    u8 abyPad[3];
    u32 dwPageId;
};
static_assert(sizeof(TDcsClearScreenInfo) == 72, "clear-screen record");

struct TDcsImageAddr
{
    char achConfE164[DCS_CONF_E164_LEN];
    char achTabId[DCS_TAB_ID_LEN];
    u8 abyPad[2];
    u32 dwPageId;
    char achPicUrl[DCS_URL_LEN];
    char achWbPicentityId[DCS_ENTITY_ID_LEN];
    u8 abyPad2[2];
};
static_assert(sizeof(TDcsImageAddr) == 460, "picture address");
static_assert(offsetof(TDcsImageAddr, achPicUrl) == 136 && offsetof(TDcsImageAddr, achWbPicentityId) == 393,
              "url at 136, entity at 393");

struct TDcsFileInfo
{
    char achFilePathName[DCS_FILE_PATH_LEN];
    char achWbPicentityId[DCS_ENTITY_ID_LEN];
    char achTabid[DCS_TAB_ID_LEN];
    u8 abyPad;
    s32 bElementCacheFile;
    u32 dwFileSize;
};
static_assert(sizeof(TDcsFileInfo) == 652, "file record");
static_assert(offsetof(TDcsFileInfo, bElementCacheFile) == 644 && offsetof(TDcsFileInfo, dwFileSize) == 648,
              "cache flag at 644, size at 648");

struct TDcsDownloadResult
{
    s32 bSuccess;
    s32 bElementFile;
    TDcsFileInfo tFileInfo;
};
static_assert(sizeof(TDcsDownloadResult) == 660, "transfer result");

// End of a tab's element-file synchronisation.
struct TDcsSynFinalNtf
{
    char achTabId[DCS_TAB_ID_LEN];
    u8 abyPad[3];
    u32 dwEndMsgSequence;
    s32 bParseSuccess;
};
static_assert(sizeof(TDcsSynFinalNtf) == 76, "synchronisation end");
static_assert(offsetof(TDcsSynFinalNtf, dwEndMsgSequence) == 68, "sequence at 68");

// The link-state body of 8114 and 8115: a state word and a reason.
struct TDcsLinkState
{
    u32 dwState;
    u32 dwReason;
};

#pragma pack(pop)

// An element file: entries of this head, then the header and the record.
#pragma pack(push, 1)
struct TDcsElementFileEntry
{
    u32 dwEvent;       // the notification event of the operation
    u32 dwSequence;
    u32 dwHeaderLen;   // sizeof(TDcsOperNtfHead)
    u32 dwRecordLen;
};
#pragma pack(pop)
static_assert(sizeof(TDcsElementFileEntry) == 16, "element file entry");
