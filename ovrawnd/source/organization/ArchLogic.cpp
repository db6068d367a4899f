#include "organization/ArchLogic.h"

#include "log/StandInLog.h"

CArchLogic& CArchLogic::Instance()
{
    static CArchLogic s_instance;
    return s_instance;
}

void CArchLogic::Reset()
{
    NoteStandInCall("CArchLogic::Reset");
}

void CArchLogic::SetAllOffline()
{
    NoteStandInCall("CArchLogic::SetAllOffline");
}
