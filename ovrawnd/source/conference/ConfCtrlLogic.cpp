#include "conference/ConfCtrlLogic.h"

#include "log/StandInLog.h"

#include <new>

CConfCtrlLogic* CConfCtrlLogic::s_pInstance = nullptr;

CConfCtrlLogic* CConfCtrlLogic::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfCtrlLogic();
    return s_pInstance;
}

void CConfCtrlLogic::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CConfCtrlLogic::UpdateMemberName(const char*) { NoteStandInCall("CConfCtrlLogic::UpdateMemberName"); }
