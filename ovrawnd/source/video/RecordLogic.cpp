#include "video/RecordLogic.h"

#include "log/StandInLog.h"

CRecordLogic& CRecordLogic::Instance()
{
    static CRecordLogic s_instance;
    return s_instance;
}

void CRecordLogic::OnRecordDiskLow()
{
    NoteStandInCall("CRecordLogic::OnRecordDiskLow");
}

void CRecordLogic::OnRecordDiskFull()
{
    NoteStandInCall("CRecordLogic::OnRecordDiskFull");
}

void CRecordLogic::OnCloudRecStarted()
{
    NoteStandInCall("CRecordLogic::OnCloudRecStarted");
}

void CRecordLogic::NotifyCloudRecState()
{
    NoteStandInCall("CRecordLogic::NotifyCloudRecState");
}

void CRecordLogic::OnCloudRecPauseResume()
{
    NoteStandInCall("CRecordLogic::OnCloudRecPauseResume");
}

void CRecordLogic::OnCloudRecStopped()
{
    NoteStandInCall("CRecordLogic::OnCloudRecStopped");
}
