// The terminal SDK's conference passwords and secure calls, conference lists,
// templates and virtual meeting rooms, polling, discussion, composition and
// watching: event ids, records and commands. Fixed layouts; fields the SDK
// leaves open sit at offsets of our own.
#pragma once

#include <stddef.h>
#include "ZqvMtConfTypes.h"

// Passwords and secure calls.
#define EV_ZQVMT_DYN_PWD_FIN             1482   // TMtDynPwdRsp
#define EV_ZQVMT_NEED_DYN_PWD            1484
#define EV_ZQVMT_CANCEL_STRONG_AUTH      1492   // u32, u32
#define EV_ZQVMT_QTKEY_ERROR             1501
#define EV_ZQVMT_P2P_PEER_NO_QTCALL      2242
// The join was refused for a wrong password, the third time (2044's result).
#define ZQVMT_JOIN_BAD_PASSWORD          47

// Lists. 2043: u32 list type (0 running, 1 booked, 2 templates), u32 result.
// 2047: u32 total rooms, u32 used.
#define ZQVMT_LIST_RUNNING   0
#define ZQVMT_LIST_BOOKED    1
#define ZQVMT_LIST_TEMPLATES 2
#define EV_ZQVMT_MG_ADD_PER_TMP_RSP      4104   // TRestRsp
#define EV_ZQVMT_MG_MOD_PER_TMP_RSP      4106   // TRestRsp
#define EV_ZQVMT_MG_PER_TMP_LIST_RSP     4108   // TRestRsp, TMGTemplatePage
#define EV_ZQVMT_MG_PER_TMP_LIST_FIN     4109
#define EV_ZQVMT_MG_PER_TMP_BY_ID_RSP    4110   // TRestRsp, TPerTemplateDetail
#define EV_ZQVMT_MG_PUB_TMP_LIST_RSP     4111   // TRestRsp, TMGTemplatePage
#define EV_ZQVMT_MG_PUB_TMP_LIST_FIN     4112
#define EV_ZQVMT_MG_PUB_TMP_BY_ID_RSP    4115   // TRestRsp, TPubTemplateDetail
#define EV_ZQVMT_MG_BOOK_LIST_RSP        4118   // TRestRsp, page of TMGBookConf
#define EV_ZQVMT_MG_BOOK_LIST_FIN        4119
#define EV_ZQVMT_MG_CONF_LIST_RSP        4124   // TRestRsp, page of TMGInstantConf
#define EV_ZQVMT_MG_CONF_LIST_FIN        4125
#define EV_ZQVMT_MG_DEL_PER_TMP_RSP      4130   // TRestRsp, char[33] id
#define EV_ZQVMT_MG_VCONF_DETAIL_RSP     4148   // TVConfRsp, TConfDetailInfo
#define EV_ZQVMT_MG_VCONF_LIST_RSP       4149   // TVConfRsp, page of TVConfInfo
#define EV_ZQVMT_MG_VCONF_LIST_FIN       4150
#define EV_ZQVMT_MG_VCONF_RES_RSP        4151   // TVConfRsp, TRoomTypeList

// Polling, discussion, composition, watching.
#define EV_ZQVMT_CONF_START_DISCUSS_RSP  2097   // u32 result
#define EV_ZQVMT_CONF_STOP_DISCUSS_RSP   2098   // u32 result
#define EV_ZQVMT_CONF_START_VMP_RSP      2101   // u32 result
#define EV_ZQVMT_CONF_STOP_VMP_RSP       2102   // u32 result
#define EV_ZQVMT_CONF_START_CUSTOM_VMP_RSP 2104 // u32 result
#define EV_ZQVMT_CONF_VMP_PARAM_RSP      2107   // TVmpParam

#define ZQVMT_MG_PAGE_ITEMS   50   // instant and booked conferences per answer page
#define ZQVMT_VCONF_PAGE_ITEMS 4   // virtual rooms per answer page
#define ZQVMT_TMP_PAGE_ITEMS  4    // templates per answer page

#pragma pack(push, 1)

struct TMtDynPwdRsp
{
    u32 bMyDynPwdSuccess;
    u32 bPeerDynPwdSuccess;
};
static_assert(sizeof(TMtDynPwdRsp) == 8, "dynamic-password result");

// An item of the conference server's lists.
struct TMtConfListItem
{
    char achConfName[129];   // UTF-8
    char achConfE164[33];    // 129
    u8 abyReserved[42];
};
static_assert(sizeof(TMtConfListItem) == 204 && offsetof(TMtConfListItem, achConfE164) == 129, "conference list item");

// A member entry of the meeting manager's records (268 bytes).
struct TMGMeetingMember
{
    char achAddr[129];       // UTF-8: E.164, account or alias by the kind
    char achKaid[65];        // 129
    u8 abyReserved[66];      // 194
    s32 nAddrKind;           // 260: 1 E.164, 2 account, 5 kaid
    s32 nReserved;           // 264
};
static_assert(sizeof(TMGMeetingMember) == 268 && offsetof(TMGMeetingMember, nAddrKind) == 260, "meeting member");

// The meeting manager's instant conference; times "YYYY-MM-DDTHH:MM:SS+08:00".
struct TMGInstantConf
{
    char achConfName[129];
    char achConfId[65];      // 129: the E.164 number
    char achStartTime[33];   // 194 (ours from here on)
    char achEndTime[33];     // 227
    s32 nDuration;           // 260, minutes
    s32 nEncryptType;        // 264
    s32 nShareMode;          // 268
    s32 nScale;              // 272
    TMGMeetingMember tSponsor;  // 276
    s32 bNeedPwd;            // 544
    u8 abyReserved[104];
};
static_assert(sizeof(TMGInstantConf) == 652 && offsetof(TMGInstantConf, achConfId) == 129 &&
                  offsetof(TMGInstantConf, tSponsor) == 276 && offsetof(TMGInstantConf, bNeedPwd) == 544,
              "instant conference");

// The meeting manager's booked meeting.
struct TMGBookConf
{
    char achConfName[129];
    char achConfId[65];      // 129
    char achStartTime[33];   // 194 (ours from here on)
    char achEndTime[33];     // 227
    s32 nDuration;           // 260
    s32 nEncryptType;        // 264
    u8 byNeedPwd;            // 268
    s32 nShareMode;          // 269
    s32 nScale;              // 273
    TMGMeetingMember tSponsor;  // 277
    u8 abyReserved[219];
};
static_assert(sizeof(TMGBookConf) == 764 && offsetof(TMGBookConf, achConfId) == 129 &&
                  offsetof(TMGBookConf, tSponsor) == 277,
              "booked meeting");

// The booked-meeting request, by value.
struct TMGBookListReq
{
    char achStartTime[33];
    char achEndTime[33];     // 33
    u8 abyReserved[14];
};
static_assert(sizeof(TMGBookListReq) == 80 && offsetof(TMGBookListReq, achEndTime) == 33, "booked-meeting request");

// A virtual meeting room.
#define ZQVMT_VCONF_SIZE 51936
#define ZQVMT_VCONF_MEMBERS 193
struct TVConfInfo
{
    char achConfId[17];      // the room identifier
    char achRoomNumber[17];  // 17: the dialable number (ours from here on)
    char achName[65];        // 34
    s32 nState;              // 99: 1 busy
    s32 nScaleIndex;         // 103: 0..3 for 8, 32, 64, 192 parties
    u8 byNeedPwd;            // 107
    s32 nRoomValue;          // 108
    s32 bVip;                // 112
    s32 nMemberCount;        // 116
    TMGMeetingMember atMember[ZQVMT_VCONF_MEMBERS];  // 120
    s32 nResolution;         // 51844
    u8 abyReserved[ZQVMT_VCONF_SIZE - 51848];
};
static_assert(sizeof(TVConfInfo) == 51936 && offsetof(TVConfInfo, atMember) == 120 &&
                  offsetof(TVConfInfo, nResolution) == 51844,
              "virtual room");

struct TVConfListReq
{
    u32 dwPageSize;
    u32 adwReserved[2];
};
static_assert(sizeof(TVConfListReq) == 12, "virtual-room list request");

// Head of every virtual-room answer.
struct TVConfRsp
{
    u32 bSuccess;
    u32 dwErrCode;
    char achDesc[132];
};
static_assert(sizeof(TVConfRsp) == 140, "virtual-room answer head");

// A template of the newer template service.
struct TMGTemplate
{
    char achName[129];       // UTF-8
    char achId[33];          // 129
    u8 abyReserved[194];
};
static_assert(sizeof(TMGTemplate) == 356 && offsetof(TMGTemplate, achId) == 129, "template");
// The main program reads these entries as its template summaries.
static_assert(sizeof(TMGTemplate) == sizeof(TTemplateSummary) && offsetof(TMGTemplate, achId) == offsetof(TTemplateSummary, achId),
              "template entry and summary agree");

struct TMGTemplatePage
{
    u32 dwCount;
    TMGTemplate atTemplate[ZQVMT_TMP_PAGE_ITEMS];
};
static_assert(sizeof(TMGTemplatePage) == 1428 && offsetof(TMGTemplatePage, atTemplate) == 4, "template page");

// The older service's template record, passed by value.
#define ZQVMT_TEMPLATE_RECORD_SIZE 82604
struct TMtTemplateRecord
{
    char achName[129];       // ours
    char achId[33];          // 129 (ours)
    u8 abyReserved[ZQVMT_TEMPLATE_RECORD_SIZE - 162];
};
static_assert(sizeof(TMtTemplateRecord) == 82604, "template record");

// The template list request's paging words.
struct TTemplateListReq
{
    u32 dwStart;
    u32 dwCount;
    u32 dwReserved;
};
static_assert(sizeof(TTemplateListReq) == 12, "template list request");

#pragma pack(pop)

// pelmar: passwords.
PELMAR_API u32 ZqvMt_ConfVerifyConfPwdCmd(const char* pszUtf8Pwd, u32 dwSession);
// orvash: strong authentication.
ORVASH_API u32 ZqvMt_EnterDynamicPassword_Cmd(const char* pszUtf8Pwd, u32 dwSession);
ORVASH_API u32 ZqvMt_CancelStrongAuth_Cmd(u32 dwSession);

// pelmar: the conference server's lists; the count and items answer at once.
PELMAR_API u32 ZqvMt_ConfGetConfListReq(u32 dwType, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfGetCurConfListCnt(u32* pdwCount, u32 dwType, u32 dwSession);
// pdwCount: room on entry, items written on return.
PELMAR_API u32 ZqvMt_ConfGetCurConfList(u32 dwStart, TMtConfListItem* ptItems, u32* pdwCount, u32 dwType,
                                        u32 dwSession);
PELMAR_API u32 ZqvMt_ConfGetConfRoomNumCmd(u32 dwSession);

// tusquel: the meeting manager's lists, rooms and templates.
TUSQUEL_API u32 ZqvMt_MGRestGetConferenceListReq(u32 dwStart, u32 dwCount, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetBookConferenceListReq(TMGBookListReq tReq, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetVConfListReq(TVConfListReq tReq, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetVConfDetailInfoReq(const char* pszE164, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetVConfResourceReq(u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetPersonalTemplateListReq(u32 dw1, u32 dw2, u32 dw3, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetPublicTemplateListReq(u32 dw1, u32 dw2, u32 dw3, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetPersonalTemplatesListReq(u32 dw1, u32 dw2, u32 dw3, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetCommonTemplateListReq(u32 dw1, u32 dw2, u32 dw3, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestUpdatePersonalTemplateReq(TMtTemplateRecord tRecord, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestAddPersonalTemplateReq(TMtTemplateRecord tRecord, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestDelPersonalTemplateReq(u32 dwId, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetPersonalTemplateByIDReq(const u32* pdwId, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetPublicTemplateByIDReq(const u32* pdwId, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestModifyPersonalTemplateReq(const TMGTemplate* ptTemplate, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestCreatePersonalTemplateReq(const TMGTemplate* ptTemplate, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestDeletePersonalTemplateReq(const char* pszId, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetPerTemplateByIDReq(const char* pszId, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetCommonTemplateByIDReq(const char* pszId, u32 dwSession);

// pelmar: polling, discussion, composition and watching.
PELMAR_API u32 ZqvMt_ConfMtChairPollCmd(const TPollParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfStartDiscussCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfStopDiscussCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfGetConfVMPParamCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfStartConfVMPCmd(const TVmpParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfStartCustomVMPCmd(const TCustomVmpParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfStopConfVMPCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfStopCustomVMPCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfModifyVmpShowAliasCmd(u32 bAddAlias, u32 dwSession);
// Fills the record at once from the custom composition the server last mirrored.
PELMAR_API u32 ZqvMt_ConfGetCurCustomVmpParam(TCustomVmpParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfSeeSpecTerCmd(const TSeeTerParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfCancelSeeTerCmd(u32 dwSession);

#pragma pack(push, 1)
// Body of 2077: the terminal this one now sees.
struct TMtYouAreSeeing
{
    u32 dwReserved0;
    u32 dwMcuId;             // 4
    u32 dwTerId;             // 8
    u8 abyReserved1[24];
    u8 bySeeing;             // 36
    u8 abyReserved2[3];
};
static_assert(sizeof(TMtYouAreSeeing) == 40 && offsetof(TMtYouAreSeeing, bySeeing) == 36, "seeing notice");
#pragma pack(pop)
