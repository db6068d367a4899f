#pragma once
#include "UIString.h"

// The meeting list of the conference page. Least form: each request is
// noted until the area that owns it is built.
class CMeetingListLogic
{
public:
    static CMeetingListLogic& Instance();
    void ClearMeetings();

private:
    CMeetingListLogic() = default;
};
