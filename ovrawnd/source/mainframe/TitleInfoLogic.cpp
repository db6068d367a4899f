#include "mainframe/TitleInfoLogic.h"

#include <cstdio>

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

void CTitleInfoLogic::ChangeSelfState(int nState)
{
    char szName[48];
    snprintf(szName, sizeof szName, "CTitleInfoLogic::ChangeSelfState(%d)", nState);
    NoteStandInCall(szName);
}
