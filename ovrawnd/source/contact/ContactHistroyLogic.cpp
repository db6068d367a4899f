#include "contact/ContactHistroyLogic.h"

#include "log/StandInLog.h"

CContactHistroyLogic& CContactHistroyLogic::Instance()
{
    static CContactHistroyLogic s_instance;
    return s_instance;
}

void CContactHistroyLogic::Reset(bool)
{
    m_vecAdded.clear();
    NoteStandInCall("CContactHistroyLogic::Reset");
}

void CContactHistroyLogic::NotifyListener()
{
    NoteStandInCall("CContactHistroyLogic::NotifyListener");
}

void CContactHistroyLogic::LoadCallHistory()
{
    NoteStandInCall("CContactHistroyLogic::LoadCallHistory");
}

void CContactHistroyLogic::RefreshDetails()
{
    NoteStandInCall("CContactHistroyLogic::RefreshDetails");
}

void CContactHistroyLogic::UpdateContactRecords(const tagTImMemberInfo_Api&)
{
    NoteStandInCall("CContactHistroyLogic::UpdateContactRecords");
}

void CContactHistroyLogic::UpdateRecordState(const TContactState&)
{
    NoteStandInCall("CContactHistroyLogic::UpdateRecordState");
}

void CContactHistroyLogic::UpdateRecordInfo(const TAccountInfo&)
{
    NoteStandInCall("CContactHistroyLogic::UpdateRecordInfo");
}

void CContactHistroyLogic::DeleteRecordsOfJid(const CUIString&)
{
    NoteStandInCall("CContactHistroyLogic::DeleteRecordsOfJid");
}

void CContactHistroyLogic::AddCallRecord(const TCallHistoryRecord& tRecord)
{
    m_vecAdded.push_back(tRecord);
    NoteStandInCall("CContactHistroyLogic::AddCallRecord");
}
