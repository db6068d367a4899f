#pragma once
#include <cstdint>

#include "UIString.h"
#include "ZqvMtConfRecords.h"

// The conference parameters the creation dialogs edit and create from. Texts
// are UTF-8, zero-terminated.
struct TConfTemplateInfo
{
    char achName[129];
    char achPassword[129];          // empty: none
    int32_t nBitRate;               // kbit/s
    int32_t nDuration;              // minutes
    int32_t nShareMode;             // 0 the speaker shares, 1 anyone
    int32_t bVmp;                   // picture composition
    int32_t bDiscuss;
    int32_t bStrongAuth;
    int32_t bNoDisturb;
    int32_t bSatellite;
    int32_t nEncryption;            // 0 none, 1 DES, 2 AES, 3 SM1, 4 SM4, 5 automatic
    int32_t bPortConf;
    int32_t nVisibility;            // 1 hidden, 2 visible
    int32_t nScale;                 // 8, 32, 64 or 192
    int32_t nResolution;
    int32_t nVideoFormat;
    int32_t nMemberCount;
    TConfMemberEntry atMember[ZQVMT_CONF_MEMBERS];
    int32_t bCustomRate;
    int32_t bCloudRecord;
    int32_t bPublishVod;
    int32_t nDataConf;              // 0 off, 1 managed, 2 free
    int32_t bScaleIsRoomType;
    int32_t nScaleIndex;
    int32_t nMediaCapacityIndex;    // -1 custom
};

// What SetCurTemplate's mask says changed.
enum EmTemplateChange
{
    emTemplateName = 1,
    emTemplateDuration = 2,
    emTemplateScale = 4,
    emTemplateMembers = 8,
    emTemplateDataConf = 16,
};

// The older-platform dialog's choices, as its boxes hold them.
struct TV4ConfSettings
{
    CUIString strName;
    CUIString strTemplate;
    CUIString strRate;
    CUIString strConfNumber;
    CUIString strDuration;
    CUIString strPassword;
    CUIString strVideoFormat;
    CUIString strResolution;
    CUIString strAudioFormat;
    CUIString strMcuAddr;
    int bDiscuss = 0;
    int bCustomVmp = 0;
};
