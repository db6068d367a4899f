#pragma once
#include "UIString.h"

// The call and meeting history of the conference page. Least form: each request is
// noted until the area that owns it is built.
class CMeetingHistoryLogic
{
public:
    static CMeetingHistoryLogic& Instance();
    void Reset(bool bDeleteFile);
    void LoadCallHistory();

private:
    CMeetingHistoryLogic() = default;
};
