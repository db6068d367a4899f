#pragma once
#include "UIString.h"

// The own name and presence shown in the title area and the tray. Least form: each request is
// noted until the area that owns it is built.
class CTitleInfoLogic
{
public:
    static CTitleInfoLogic& Instance();
    void RefreshSelfInfo();
    void NotifySwitchToMainUI();
    void SelfOffline();
    void ChangeStateAfterRelogin();

private:
    CTitleInfoLogic() = default;
};
