#include "organization/ContactLogic.h"

#include "log/StandInLog.h"

CContactLogic& CContactLogic::Instance()
{
    static CContactLogic s_instance;
    return s_instance;
}

void CContactLogic::Reset()
{
    NoteStandInCall("CContactLogic::Reset");
}

void CContactLogic::SetAllOffline()
{
    NoteStandInCall("CContactLogic::SetAllOffline");
}
