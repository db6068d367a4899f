#pragma once
#include "UIString.h"

// The contact model of the contact page. Least form: each request is
// noted until the area that owns it is built.
class CContactLogic
{
public:
    static CContactLogic& Instance();
    void Reset();
    void SetAllOffline();

private:
    CContactLogic() = default;
};
