#pragma once
#include <cstdint>

#include "StdString.h"

// One member as the pick lists, the selected list and the invitation read it.
struct TCallMeetingMemberItem
{
    LumoraCore::CStdString strAccountId;   // first-choice address of an account member
    LumoraCore::CStdString strKey;         // jid, or the number of a telephone member
    LumoraCore::CStdString strE164;
    LumoraCore::CStdString strPhone;       // mobile, else extension
    LumoraCore::CStdString strName;        // display name
    LumoraCore::CStdString strFurther;     // third-choice address
    int32_t nContactType = 0;              // 1 account, 2 telephone
    int32_t nCallKinds = 0;                // 0 audio only, 1 video only, 2 both
    LumoraCore::CStdString strStateImage;
    int32_t nState = 0;                    // 1 off-line .. 5 in a conference
    uint8_t bySatellite = 0;
    int32_t nPreferredKind = 1;            // 1 video, 2 audio
};
