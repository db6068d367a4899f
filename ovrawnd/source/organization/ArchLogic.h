#pragma once
#include "UIString.h"

// The organisation tree model. Least form: each request is
// noted until the area that owns it is built.
class CArchLogic
{
public:
    static CArchLogic& Instance();
    void Reset();
    void SetAllOffline();

private:
    CArchLogic() = default;
};
