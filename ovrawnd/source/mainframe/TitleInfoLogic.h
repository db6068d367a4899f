#pragma once
#include "UIString.h"
#include "log/StandInLog.h"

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
    void SetSelfStateDisplay(int) { NoteStandInCall("CTitleInfoLogic::SetSelfStateDisplay"); }
    void SetSelfAccountInfo(const struct TAccountInfo&) { NoteStandInCall("CTitleInfoLogic::SetSelfAccountInfo"); }
    void SetManualAway(bool bAway)
    {
        NoteStandInCall(bAway ? "CTitleInfoLogic::SetManualAway(1)" : "CTitleInfoLogic::SetManualAway(0)");
    }
    void ChangeSelfState(int nState);

private:
    CTitleInfoLogic() = default;
};
