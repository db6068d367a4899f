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

void CArchLogic::ClearDepartments()
{
    m_bArchLoaded = false;
    NoteStandInCall("CArchLogic::ClearDepartments");
}

void CArchLogic::AddDepartment(const tagTMTWbParse_Zorvik_Department_Api&, int)
{
    NoteStandInCall("CArchLogic::AddDepartment");
}

void CArchLogic::AddEmployee(uint32_t, const tagTMTWbParse_Zorvik_User_Api&)
{
    NoteStandInCall("CArchLogic::AddEmployee");
}

void CArchLogic::LinkDepartments(int)
{
    NoteStandInCall("CArchLogic::LinkDepartments");
}

void CArchLogic::OnArchLoadFinished()
{
    m_bArchLoaded = true;
    NoteStandInCall("CArchLogic::OnArchLoadFinished");
}

void CArchLogic::UpdateEmployeeState(const TContactState&)
{
    NoteStandInCall("CArchLogic::UpdateEmployeeState");
}

void CArchLogic::UpdateEmployeeInfo(const TAccountInfo&)
{
    NoteStandInCall("CArchLogic::UpdateEmployeeInfo");
}
