#pragma once
#include "UIString.h"
#include "meeting/MeetingInfo.h"

// The meeting list of the conference page. Least form: each request is
// noted until the area that owns it is built.
class CMeetingListLogic
{
public:
    static CMeetingListLogic& Instance();
    void ClearMeetings();
    void OnConfListUpdated();
    void OnConfInfoUpdated();
    // Replaces the detail of the meeting with the record's number; the last record stays readable.
    void UpdateMeetingDetail(const TMeetingInfo& tInfo);
    const TMeetingInfo& GetLastDetail() const { return m_tLastDetail; }

private:
    CMeetingListLogic() = default;
    TMeetingInfo m_tLastDetail = {};
};
