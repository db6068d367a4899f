#pragma once
#include <ctime>

#include "UIString.h"
#include "meeting/MeetingInfo.h"

// The texts the meeting information window shows for a record; a text whose
// label the kind has not stays empty.
struct TMeetingInfoTexts
{
    CUIString strNumber;       // LbE164
    CUIString strTime;         // LbMeetingTime (running)
    CUIString strStart;        // LbMeetingStartTime (booked)
    CUIString strEnd;          // LbMeetingEndTime (booked)
    CUIString strSponsor;      // LbSponsor
    CUIString strDefinition;   // LbDefinit
    CUIString strShareMode;    // LbShareMode
    CUIString strEncryptType;  // LbEncryptType (virtual room)
    CUIString strScale;        // LbConfScale
    bool bNeedPwd = false;
    bool bAes = false, bSm1 = false, bSm4 = false;
};

// bPartyScale: the creation logic counts scales in parties; tNow the local clock.
TMeetingInfoTexts BuildMeetingInfoTexts(const TMeetingInfo& t, bool bPartyScale, time_t tNow);
