#pragma once
#include "UIString.h"

// The recent-contact history of the contact page. Least form: each request is
// noted until the area that owns it is built.
class CContactHistroyLogic
{
public:
    static CContactHistroyLogic& Instance();
    void Reset(bool bDeleteFile);
    void NotifyListener();

private:
    CContactHistroyLogic() = default;
};
