#include "mainframe/TitleInfoLogic.h"

#include "log/StandInLog.h"

CTitleInfoLogic& CTitleInfoLogic::Instance()
{
    static CTitleInfoLogic s_instance;
    return s_instance;
}

void CTitleInfoLogic::RefreshSelfInfo()
{
    NoteStandInCall("CTitleInfoLogic::RefreshSelfInfo");
}

void CTitleInfoLogic::NotifySwitchToMainUI()
{
    NoteStandInCall("CTitleInfoLogic::NotifySwitchToMainUI");
}

void CTitleInfoLogic::SelfOffline()
{
    NoteStandInCall("CTitleInfoLogic::SelfOffline");
}

void CTitleInfoLogic::ChangeStateAfterRelogin()
{
    NoteStandInCall("CTitleInfoLogic::ChangeStateAfterRelogin");
}
