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

void CMeetingHistoryLogic::AddCallRecord(const TCallHistoryRecord& tRecord)
{
    if (m_vecAdded.size() >= 500)
        m_vecAdded.erase(m_vecAdded.begin());
    m_vecAdded.push_back(tRecord);
    NoteStandInCall("CMeetingHistoryLogic::AddCallRecord");
}

void CMeetingHistoryLogic::UpdateCallMode(const CUIString& strNumber, const CUIString& strName, int nMode)
{
    for (TCallHistoryRecord& r : m_vecAdded)
        if (strNumber == r.szE164)
        {
            lstrcpynW(r.szName, strName, static_cast<int>(sizeof(r.szName) / sizeof(r.szName[0])));
            if (nMode)
                r.nCallMode = nMode;
        }
    NoteStandInCall("CMeetingHistoryLogic::UpdateCallMode");
}

void CMeetingHistoryLogic::UpdateCallDuration(const CUIString&)
{
    NoteStandInCall("CMeetingHistoryLogic::UpdateCallDuration");
}

void CMeetingHistoryLogic::OnConfInfoUpdated() { NoteStandInCall("CMeetingHistoryLogic::OnConfInfoUpdated"); }
