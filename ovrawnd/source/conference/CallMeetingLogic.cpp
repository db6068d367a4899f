/*
 * Hands out one shared object, built on first use, whose two requests each only note their own
 * name.
 */
#include "conference/CallMeetingLogic.h"

#include "log/StandInLog.h"

CCallMeetingLogic& CCallMeetingLogic::Instance()
{
    static CCallMeetingLogic s_instance;
    return s_instance;
}

void CCallMeetingLogic::Reset()
{
    NoteStandInCall("CCallMeetingLogic::Reset");
}

void CCallMeetingLogic::LoadTemplateList()
{
    NoteStandInCall("CCallMeetingLogic::LoadTemplateList");
}
