#include "meeting/MeetingListLogic.h"

#include "log/StandInLog.h"

CMeetingListLogic& CMeetingListLogic::Instance()
{
    static CMeetingListLogic s_instance;
    return s_instance;
}

void CMeetingListLogic::ClearMeetings()
{
    NoteStandInCall("CMeetingListLogic::ClearMeetings");
}
