#include "meeting/MeetingHistoryLogic.h"

#include "log/StandInLog.h"

CMeetingHistoryLogic& CMeetingHistoryLogic::Instance()
{
    static CMeetingHistoryLogic s_instance;
    return s_instance;
}

void CMeetingHistoryLogic::Reset(bool)
{
    NoteStandInCall("CMeetingHistoryLogic::Reset");
}

void CMeetingHistoryLogic::LoadCallHistory()
{
    NoteStandInCall("CMeetingHistoryLogic::LoadCallHistory");
}
