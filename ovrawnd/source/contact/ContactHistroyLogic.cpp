#include "contact/ContactHistroyLogic.h"

#include <windows.h>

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

void CContactHistroyLogic::DeleteRoomRecord(const CUIString& strRoomId)
{
    for (size_t i = m_vecAdded.size(); i-- > 0;)
        if (strRoomId == m_vecAdded[i].szRoomID)
            m_vecAdded.erase(m_vecAdded.begin() + static_cast<std::ptrdiff_t>(i));
    NoteStandInCall("CContactHistroyLogic::DeleteRoomRecord");
}

void CContactHistroyLogic::UpdateRoomName(const CUIString& strRoomId, const CUIString& strName)
{
    for (TCallHistoryRecord& r : m_vecAdded)
        if (strRoomId == r.szRoomID)
            lstrcpynW(r.szName, strName, static_cast<int>(sizeof(r.szName) / sizeof(r.szName[0])));
    NoteStandInCall("CContactHistroyLogic::UpdateRoomName");
}

void CContactHistroyLogic::UpdateCallMode(const CUIString& strNumber, const CUIString& strName)
{
    for (TCallHistoryRecord& r : m_vecAdded)
        if (strNumber == r.szE164 && !strName.IsEmpty())
            lstrcpynW(r.szName, strName, static_cast<int>(sizeof(r.szName) / sizeof(r.szName[0])));
    NoteStandInCall("CContactHistroyLogic::UpdateCallMode");
}

void CContactHistroyLogic::UpdateCallLastTime(const CUIString&)
{
    NoteStandInCall("CContactHistroyLogic::UpdateCallLastTime");
}
