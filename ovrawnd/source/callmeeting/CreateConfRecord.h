#pragma once
#include "UIString.h"
#include "ZqvMtConfRecords.h"
#include "callmeeting/ConfTemplateInfo.h"

// What the call-meeting dialog's boxes hold when it creates a conference.
struct TCreateConfChoice
{
    // 0 no template (item 0), 1 a public one, 2 a personal one.
    int nTemplateKind = 0;
    const TPubTemplateDetail* pPub = nullptr;
    const TPerTemplateDetail* pPer = nullptr;
    // The template box holds no rows at all: port conference from the rights.
    bool bNoTemplateRows = false;
    bool bRightA = false, bRightB = false;
    // The platform of the login is type 2.
    bool bPlatformType2 = false;
    CUIString strName;
    int nDurationItem = 3;          // items 0 to 5: 1, 2, 3, 4, 6, 8 hours
    int nScaleMode = 2;
    int nScaleItem = 0;             // scale mode 2: item 0 is 8 members
    uint32_t dwRoomTag = 0;         // scale mode 1: resolution << 16 | capacity index
    int nDataConf = 0;              // 0 or 2
};

// The durations the creation dialogs offer, in hours, and the characters a conference name refuses.
extern const int kConfDurationHours[6];
extern const wchar_t* const kConfNameInhibit;
// Why a conference name is refused: 0 none, else the STRING_ key's text.
const wchar_t* CheckConfName(const CUIString& strName);

// The create request by its layers: the creation defaults, the chosen
// template's detail, the current record and the dialog's boxes. False, with
// the request untouched, when the name is refused.
bool BuildCreateConfParam(TCreateConfParam& t, const TConfTemplateInfo& tCur, const TCreateConfChoice& tChoice);

// The personal template the current settings are saved as, by the same layers
// (its identifier is left empty); the user is its second single member.
void BuildPerTemplateRecord(TPerTemplateDetail& t, const TConfTemplateInfo& tCur, const TCreateConfChoice& tChoice,
                            const TAccountInfo& tSelf);
