/*
 * Hands out one shared logic object, built on first use.
 */
#include "v4/V4MeetingListLogic.h"

CV4MeetingListLogic& CV4MeetingListLogic::Instance()
{
    static CV4MeetingListLogic s_logic;
    return s_logic;
}
