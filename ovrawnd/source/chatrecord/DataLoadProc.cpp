#include "chatrecord/DataLoadProc.h"

#include "log/StandInLog.h"

CDataLoadProc& CDataLoadProc::Instance()
{
    static CDataLoadProc s_instance;
    return s_instance;
}

void CDataLoadProc::StopLoadArchTree()
{
    NoteStandInCall("CDataLoadProc::StopLoadArchTree");
}

void CDataLoadProc::StopLoadMultiChatGroup()
{
    NoteStandInCall("CDataLoadProc::StopLoadMultiChatGroup");
}
