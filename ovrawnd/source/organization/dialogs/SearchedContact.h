#pragma once
// One found person handed to the add-searched-contact dialog, by value.
#include <stddef.h>

#include "ContactRecords.h"

#pragma pack(push, 1)
struct TSearchedContact
{
    char achJid[64];
    char achName[64];
    char achEmail[64];
    char achUserDomainId[64];
    char achPortraitUrl[256];
    char achDepartment[33];
};
#pragma pack(pop)
static_assert(sizeof(TSearchedContact) == 545, "found person is 545 bytes");
static_assert(offsetof(TSearchedContact, achPortraitUrl) == 256 && offsetof(TSearchedContact, achDepartment) == 512,
              "portrait at 256, department at 512");

// Each field cut at a character boundary and terminated.
void FillSearchedContact(TSearchedContact& t, const TAccountInfo& tAccount);
