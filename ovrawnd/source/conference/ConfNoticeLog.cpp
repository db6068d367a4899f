#include "conference/ConfNoticeLog.h"

#include "log/StandInLog.h"

CConfNoticeLog& CConfNoticeLog::Instance()
{
    static CConfNoticeLog s_instance;
    return s_instance;
}

void CConfNoticeLog::Clear()
{
    NoteStandInCall("CConfNoticeLog::Clear");
}

void CConfNoticeLog::AddNotice(const CUIString&)
{
    NoteStandInCall("CConfNoticeLog::AddNotice");
}

void CConfNoticeLog::CheckNetQuality()
{
    NoteStandInCall("CConfNoticeLog::CheckNetQuality");
}
