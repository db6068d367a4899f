#pragma once
#include "UIString.h"

// The create-conference logic: templates and the conference being prepared. Least form: each request is
// noted until the area that owns it is built.
class CCallMeetingLogic
{
public:
    static CCallMeetingLogic& Instance();
    void Reset();
    void LoadTemplateList();

private:
    CCallMeetingLogic() = default;
};
