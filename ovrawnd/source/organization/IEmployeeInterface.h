#pragma once
#include <vector>

#include "ContactRecords.h"
#include "UIString.h"

class Employee;

// What a list that mirrors the organisation tree hears from the organisation
// model and its departments. Rows are keyed by department id ("%d") and jid.
class IEmployeeInterface
{
public:
    virtual ~IEmployeeInterface() {}
    virtual void SetAllEmployeesOffline() {}
    virtual void MoveEmployeeItem(CUIString strDeptId, CUIString strJid, int nPos, int nCount) {}
    virtual void SortDepartmentItems(CUIString strDeptId, std::vector<Employee*> vecEmployees) {}
    virtual void SetDepartmentText(CUIString strDeptId, CUIString strText) {}
    virtual void SetEmployeeName(CUIString strDeptId, CUIString strJid, CUIString strShowName) {}
    virtual void SetEmployeeState(CUIString strDeptId, CUIString strJid, TContactState tState) {}
    virtual void SetSearchMode(bool bOn) {}
    virtual void ShowMatchedEmployee(CUIString strDeptId, CUIString strJid, bool bExpandPath) {}
    virtual void ShowMatchedDepartment(const CUIString& strDeptId, const std::vector<Employee*>& vecMatched) {}
    // Around the ShowMatchedDepartment calls of one search or filter: a list
    // may show them all together when the last has come.
    virtual void BeginMatchedDepartments() {}
    virtual void EndMatchedDepartments() {}
    virtual void HideMatchedEmployee(CUIString strDeptId, CUIString strJid) {}
    virtual void HideMatchedDepartment(CUIString strDeptId) {}
    virtual void RemoveAllItems() {}
};
