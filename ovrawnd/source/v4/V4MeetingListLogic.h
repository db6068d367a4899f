#pragma once
// The older platform's meeting list logic: the template tab's list listens to
// it. That platform has no meeting manager to ask, so it holds no meetings;
// the tab fills its list from the templates itself.
#include "meeting/IMeetingListInterface.h"

class CV4MeetingListLogic
{
public:
    static CV4MeetingListLogic& Instance();
    void SetListener(IMeetingListInterface* p) { m_pListener = p; }
    IMeetingListInterface* GetListener() const { return m_pListener; }

private:
    CV4MeetingListLogic() = default;
    CV4MeetingListLogic(const CV4MeetingListLogic&) = delete;
    CV4MeetingListLogic& operator=(const CV4MeetingListLogic&) = delete;

    IMeetingListInterface* m_pListener = nullptr;
};
