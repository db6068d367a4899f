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

void CMeetingListLogic::OnConfListUpdated() { NoteStandInCall("CMeetingListLogic::OnConfListUpdated"); }
void CMeetingListLogic::OnConfInfoUpdated() { NoteStandInCall("CMeetingListLogic::OnConfInfoUpdated"); }

void CMeetingListLogic::UpdateMeetingDetail(const TMeetingInfo& tInfo)
{
    m_tLastDetail = tInfo;
    NoteStandInCall("CMeetingListLogic::UpdateMeetingDetail");
}
