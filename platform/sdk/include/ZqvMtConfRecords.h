// The conference-creation records the client hands to the conference module,
// which passes them to the SDK unchanged: member entries, the member blocks,
// video entries, the personal and public template details, the template
// summaries of the new template service, the virtual meeting-room types and
// the smaller records of the pick lists. Fixed layouts, no pointers (but the
// in-process drag node); texts UTF-8, zero-terminated and zero-padded.
#pragma once

#include <stddef.h>
#include "ZqvMtConfTypes.h"
#include "ZqvMtImTypes.h"

#pragma pack(push, 1)

// The address part of a call address is the SDK's network address record.
typedef TMtNetAddr TMtAddress;

// Address kinds of a member entry's number field.
enum EmConfMemberAddrKind
{
    emMemberAccountName = 0,
    emMemberE164 = 1,
    emMemberAlias = 2,
    emMemberTelephone = 3,
    emMemberJid = 4,
    emMemberAccountId = 5,
};

// Kinds of TMtCallAddr::dwType.
enum EmCallAddrKind
{
    emCallAddrIp = 0,
    emCallAddrE164 = 1,
    emCallAddrAlias = 2,
    emCallAddrTelephone = 3,
};

struct TConfMemberEntry
{
    char achName[129];
    char achNumber[65];    // 129: number or alias
    u8 abyZero[2];
    s32 nAddrKind;         // 196: EmConfMemberAddrKind
};
static_assert(sizeof(TConfMemberEntry) == 200 && offsetof(TConfMemberEntry, achNumber) == 129 &&
                  offsetof(TConfMemberEntry, nAddrKind) == 196,
              "member entry");

struct TConfMemberEntry204
{
    TConfMemberEntry tMember;
    s32 nExtra;
};
static_assert(sizeof(TConfMemberEntry204) == 204, "204-byte member entry");

struct TConfMemberEntry208
{
    TConfMemberEntry tMember;
    u8 abyExtra[8];
};
static_assert(sizeof(TConfMemberEntry208) == 208, "208-byte member entry");

struct TConfVideoEntry
{
    s32 nFormat;
    s32 nSecond;           // 1 in an entry made on its own
    s32 nResolution;
    s32 nFrameRate;
    s32 nBitRate;          // kbit/s
};
static_assert(sizeof(TConfVideoEntry) == 20 && offsetof(TConfVideoEntry, nResolution) == 8, "video entry");

#define ZQVMT_CONF_VIDEO_ENTRIES 16
#define ZQVMT_CONF_MEMBERS 256

struct TConfDiscussBlock
{
    s32 bDiscuss;
    s32 nCount;
    TConfMemberEntry atMember[64];
};
static_assert(sizeof(TConfDiscussBlock) == 12808, "discussion block");

struct TConfVmpBlock
{
    s32 bVmp;
    u8 abyReserved[24];
    TConfMemberEntry208 atMember[192];
};
static_assert(sizeof(TConfVmpBlock) == 39964 && offsetof(TConfVmpBlock, atMember) == 28, "picture-composition block");

struct TConfPollBlock
{
    u8 abyReserved[20];
    TConfMemberEntry atMember[192];
};
static_assert(sizeof(TConfPollBlock) == 38420, "polling block");

// The new platform's create request (the meeting manager's), with the words
// the creation dialog and the templates fill named; NewCreateConf fills the
// rest of the defaults.
struct TCreateConfParam
{
    char achConfName[129];         // 0
    u8 abyPad0[3];
    s32 nDuration;                 // 132, minutes
    s32 nBitRate;                  // 136, kbit/s
    s32 bNoDisturb;                // 140
    s32 nVisibility;               // 144: 1 hidden, 2 visible
    char achPassword[129];         // 148
    u8 abyPad1[3];
    s32 nEncryption;               // 280
    s32 bPortConf;                 // 284
    s32 anDefaults[2];             // 288
    s32 anWords296[3];             // 296
    char achTemplateText[36];      // 308
    s32 nShareMode;                // 344
    s32 anWords348[6];             // 348
    s32 nScale;                    // 372
    s32 nWord376;                  // 376
    s32 nWord380;                  // 380
    TConfMemberEntry tFirst;       // 384
    TConfMemberEntry tSecond;      // 584
    s32 nWord784;                  // 784
    TConfDiscussBlock tDiscuss;    // 788
    s32 nVideoCount;               // 13596
    TConfVideoEntry atVideo[ZQVMT_CONF_VIDEO_ENTRIES];  // 13600
    s32 nMemberCount;              // 13920
    TConfMemberEntry204 atMember[ZQVMT_CONF_MEMBERS];   // 13924
    TConfVmpBlock tVmp;            // 66148
    s32 nListCount;                // 106112
    TConfMemberEntry atList[ZQVMT_CONF_MEMBERS];        // 106116
    TConfPollBlock tPoll;          // 157316
    s32 bStrongAuth;               // 195736
    s32 nWord195740;
    s32 bPublishVod;               // 195744
    s32 bCloudRecord;              // 195748
    s32 nWord195752;
    s32 nDataConf;                 // 195756: 0 off, 1 managed, 2 free
    s32 nVirtualRoom;              // 195760
    char achRoomNumber[65];        // 195764: the virtual room's number, UTF-8
    u8 abyReserved[195832 - 195829];
    s32 nLastWord;                 // 195832
};
static_assert(sizeof(TCreateConfParam) == 195836, "create request is 195,836 bytes");
static_assert(offsetof(TCreateConfParam, nDuration) == 132 && offsetof(TCreateConfParam, nVisibility) == 144 &&
                  offsetof(TCreateConfParam, achPassword) == 148 && offsetof(TCreateConfParam, nEncryption) == 280 &&
                  offsetof(TCreateConfParam, achTemplateText) == 308 && offsetof(TCreateConfParam, nShareMode) == 344 &&
                  offsetof(TCreateConfParam, nScale) == 372 && offsetof(TCreateConfParam, tFirst) == 384 &&
                  offsetof(TCreateConfParam, tSecond) == 584 && offsetof(TCreateConfParam, tDiscuss) == 788 &&
                  offsetof(TCreateConfParam, nVideoCount) == 13596 && offsetof(TCreateConfParam, atVideo) == 13600 &&
                  offsetof(TCreateConfParam, nMemberCount) == 13920 && offsetof(TCreateConfParam, atMember) == 13924 &&
                  offsetof(TCreateConfParam, tVmp) == 66148 && offsetof(TCreateConfParam, nListCount) == 106112 &&
                  offsetof(TCreateConfParam, atList) == 106116 && offsetof(TCreateConfParam, tPoll) == 157316 &&
                  offsetof(TCreateConfParam, bStrongAuth) == 195736 && offsetof(TCreateConfParam, bPublishVod) == 195744 &&
                  offsetof(TCreateConfParam, bCloudRecord) == 195748 && offsetof(TCreateConfParam, nDataConf) == 195756 &&
                  offsetof(TCreateConfParam, nVirtualRoom) == ZQVMT_REST_CREATE_VROOM &&
                  offsetof(TCreateConfParam, nLastWord) == 195832,
              "create request fields");

// A personal template as the server returns it by identifier.
struct TPerTemplateDetail
{
    char achReserved0[129];
    char achName[129];             // 129
    u8 abyPad0[2];
    s32 nBitRate;                  // 260
    s32 bNoDisturb;                // 264
    s32 nVisibility;               // 268
    char achPassword[129];         // 272
    u8 abyPad1[3];
    s32 nEncryption;               // 404
    s32 bPortConf;                 // 408
    u8 abyReserved1[60];
    s32 nShareMode;                // 472
    u8 abyReserved2[28];
    s32 nScale;                    // 504
    u8 abyReserved3[8];
    TConfMemberEntry tFirst;       // 516
    TConfMemberEntry tSecond;      // 716
    TConfDiscussBlock tDiscuss;    // 916
    s32 nVideoCount;               // 13724
    TConfVideoEntry atVideo[ZQVMT_CONF_VIDEO_ENTRIES];  // 13728
    s32 nMemberCount;              // 14048
    TConfMemberEntry204 atMember[ZQVMT_CONF_MEMBERS];   // 14052
    TConfVmpBlock tVmp;            // 66276
    s32 nListCount;                // 106240
    TConfMemberEntry atList[ZQVMT_CONF_MEMBERS];        // 106244
    TConfPollBlock tPoll;          // 157444
    s32 bStrongAuth;               // 195864
    s32 nWord195868;
    s32 bPublishVod;               // 195872
    s32 bCloudRecord;              // 195876
    s32 nWord195880;
    s32 nDataConf;                 // 195884
    s32 nLastWord;                 // 195888
};
static_assert(sizeof(TPerTemplateDetail) == 195892, "personal template detail");
static_assert(offsetof(TPerTemplateDetail, achName) == 129 && offsetof(TPerTemplateDetail, nBitRate) == 260 &&
                  offsetof(TPerTemplateDetail, nVisibility) == 268 && offsetof(TPerTemplateDetail, achPassword) == 272 &&
                  offsetof(TPerTemplateDetail, nEncryption) == 404 && offsetof(TPerTemplateDetail, bPortConf) == 408 &&
                  offsetof(TPerTemplateDetail, nShareMode) == 472 && offsetof(TPerTemplateDetail, nScale) == 504 &&
                  offsetof(TPerTemplateDetail, tFirst) == 516 && offsetof(TPerTemplateDetail, tDiscuss) == 916 &&
                  offsetof(TPerTemplateDetail, nVideoCount) == 13724 && offsetof(TPerTemplateDetail, atVideo) == 13728 &&
                  offsetof(TPerTemplateDetail, nMemberCount) == 14048 && offsetof(TPerTemplateDetail, atMember) == 14052 &&
                  offsetof(TPerTemplateDetail, tVmp) == 66276 && offsetof(TPerTemplateDetail, atList) == 106244 &&
                  offsetof(TPerTemplateDetail, tPoll) == 157444 && offsetof(TPerTemplateDetail, bStrongAuth) == 195864 &&
                  offsetof(TPerTemplateDetail, bPublishVod) == 195872 && offsetof(TPerTemplateDetail, bCloudRecord) == 195876 &&
                  offsetof(TPerTemplateDetail, nDataConf) == 195884 && offsetof(TPerTemplateDetail, nLastWord) == 195888,
              "personal template detail fields");

// A public template by identifier.
struct TPubTemplateDetail
{
    char achReserved0[129];
    char achName[129];             // 129
    u8 abyPad0[2];
    s32 nBitRate;                  // 260
    s32 bNoDisturb;                // 264
    s32 nVisibility;               // 268
    char achPassword[129];         // 272
    u8 abyPad1[3];
    s32 nEncryption;               // 404
    s32 bPortConf;                 // 408
    u8 abyReserved1[64];
    s32 nShareMode;                // 476
    u8 abyReserved2[24];
    s32 nScale;                    // 504
    u8 abyReserved3[8];
    s32 nVideoCount;               // 516
    TConfVideoEntry atVideo[ZQVMT_CONF_VIDEO_ENTRIES];  // 520
    s32 bStrongAuth;               // 840
    s32 nDataConf;                 // 844
    s32 nLastWord;                 // 848
};
static_assert(sizeof(TPubTemplateDetail) == 852 && offsetof(TPubTemplateDetail, nShareMode) == 476 &&
                  offsetof(TPubTemplateDetail, nScale) == 504 && offsetof(TPubTemplateDetail, nVideoCount) == 516 &&
                  offsetof(TPubTemplateDetail, atVideo) == 520 && offsetof(TPubTemplateDetail, bStrongAuth) == 840 &&
                  offsetof(TPubTemplateDetail, nDataConf) == 844 && offsetof(TPubTemplateDetail, nLastWord) == 848,
              "public template detail fields");

// An entry of the new template service's lists, as the conference module
// keeps them: the name first, the identifier at 129 (the service's record).
struct TTemplateSummary
{
    char achName[129];
    char achId[129];               // 129
    u8 abyReserved[98];
};
static_assert(sizeof(TTemplateSummary) == 356 && offsetof(TTemplateSummary, achId) == 129, "template summary");

// A virtual meeting-room type as the server reports it.
struct TVirtualRoomInfo
{
    char achName[132];
    s32 nResolution;               // 132
    s32 nCapacityIndex;            // 136: 0..3 for 8, 32, 64, 192 members
    u32 dwTotal;                   // 140
    u32 dwUsed;                    // 144
};
static_assert(sizeof(TVirtualRoomInfo) == 148 && offsetof(TVirtualRoomInfo, nCapacityIndex) == 136, "room type");

#define ZQVMT_MAX_ROOM_TYPES 193
struct TRoomTypeList
{
    u32 dwCount;
    TVirtualRoomInfo atRoom[ZQVMT_MAX_ROOM_TYPES];
    s32 bValid;                    // 28568
};
static_assert(sizeof(TRoomTypeList) == 28572 && offsetof(TRoomTypeList, bValid) == 28568, "room type list");

// The older platform's conference record: its create request, and the raw
// record of the local template file.
struct TV4ConfInfo
{
    s32 nWord0;
    TMtAddress tMcuAddr;           // 4
    u8 abyEntries[1364];           // 148: ten 136-byte entries and a word, zero here
    TMtCallAddr atMember[ZQVMT_CONF_MEMBERS];  // 1512
    u16 wMemberCount;              // 73192
    u16 wCallRate;                 // 73194, kbit/s
    u8 abyZero0[33];
    char achConfName[129];         // 73229
    char achConfNumber[33];        // 73358
    char achPassword[33];          // 73391
    s32 bHasPassword;              // 73424
    s32 nDuration;                 // 73428, minutes
    s32 bCustomVmp;                // 73432
    s32 bDiscuss;                  // 73436
    s32 nZero1;
    s32 nVideoFormat;              // 73444
    s32 nResolution;               // 73448
    u8 abyZero2[12];
    s32 nAudioFormat;              // 73464
    u8 abyZero3[8];
};
static_assert(sizeof(TV4ConfInfo) == 73476, "older-platform conference record is 73,476 bytes");
static_assert(offsetof(TV4ConfInfo, tMcuAddr) == 4 && offsetof(TV4ConfInfo, atMember) == 1512 &&
                  offsetof(TV4ConfInfo, wMemberCount) == 73192 && offsetof(TV4ConfInfo, wCallRate) == 73194 &&
                  offsetof(TV4ConfInfo, achConfName) == 73229 && offsetof(TV4ConfInfo, achConfNumber) == 73358 &&
                  offsetof(TV4ConfInfo, achPassword) == 73391 && offsetof(TV4ConfInfo, bHasPassword) == 73424 &&
                  offsetof(TV4ConfInfo, nDuration) == 73428 && offsetof(TV4ConfInfo, bCustomVmp) == 73432 &&
                  offsetof(TV4ConfInfo, bDiscuss) == 73436 && offsetof(TV4ConfInfo, nVideoFormat) == 73444 &&
                  offsetof(TV4ConfInfo, nResolution) == 73448 && offsetof(TV4ConfInfo, nAudioFormat) == 73464,
              "older-platform conference record fields");

// The organisation's fuzzy query is the platform's condition query.
typedef TZqvConditionQuery TFuzzyQueryParam;

#pragma pack(pop)

// One node of the list of member keys a drag carries; it never leaves the
// process, so it may hold pointers (12 bytes on the 32-bit product).
struct TDragIdNode
{
    char* pszId;                   // 64-byte buffer, UTF-8
    char* pszParent;               // 21-byte buffer or null
    TDragIdNode* pNext;
};
static_assert(sizeof(void*) != 4 || sizeof(TDragIdNode) == 12, "drag node is 12 bytes on the 32-bit product");
