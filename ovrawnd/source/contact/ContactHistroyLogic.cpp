#include "contact/ContactHistroyLogic.h"

#include "log/StandInLog.h"

CContactHistroyLogic& CContactHistroyLogic::Instance()
{
    static CContactHistroyLogic s_instance;
    return s_instance;
}

void CContactHistroyLogic::Reset(bool)
{
    NoteStandInCall("CContactHistroyLogic::Reset");
}

void CContactHistroyLogic::NotifyListener()
{
    NoteStandInCall("CContactHistroyLogic::NotifyListener");
}
