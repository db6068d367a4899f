// Records of the terminal SDK's contact-manager module for the organisation:
// one department and one employee as the platform delivers them. The
// middleware copies them unchanged into its store and its cache file.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#pragma pack(push, 1)

struct tagTMTWbParse_Zorvik_Department_Api
{
    u32 dwDepartmentId;
    char achName[68];
    u32 dwParentId;
    u8 abyReserved[68];
    u32 dwOrder;                 // the main program sorts siblings by it
};
static_assert(sizeof(tagTMTWbParse_Zorvik_Department_Api) == 148, "department record is 148 bytes");
static_assert(offsetof(tagTMTWbParse_Zorvik_Department_Api, dwParentId) == 72, "parent at 72");
static_assert(offsetof(tagTMTWbParse_Zorvik_Department_Api, dwOrder) == 144, "order at 144");

// Its head has the layout of the account record's head.
struct tagTMTWbParse_Zorvik_User_Api
{
    char achKaid[65];
    char achJid[257];
    char achAccount[129];
    char achentMail[129];
    char achE164[65];
    char achMobileNum[65];
    u8 abyReserved1[17];
    char achName[129];
    char achExtNum[129];
    char achSeat[257];
    char achBrief[513];
    u8 abyReserved2[514];
    char achPortraitUrl[257];
    u8 abyPad[2];
    u32 dwDepartmentId;
};
static_assert(sizeof(tagTMTWbParse_Zorvik_User_Api) == 2532, "employee record is 2,532 bytes");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, achJid) == 65, "jid at 65");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, achE164) == 580, "E.164 at 580");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, achMobileNum) == 645, "mobile at 645");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, achName) == 727, "name at 727");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, achExtNum) == 856, "extension at 856");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, achSeat) == 985, "seat at 985");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, achBrief) == 1242, "brief at 1,242");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, achPortraitUrl) == 2269, "portrait at 2,269");
static_assert(offsetof(tagTMTWbParse_Zorvik_User_Api, dwDepartmentId) == 2528, "department at 2,528");

#pragma pack(pop)
