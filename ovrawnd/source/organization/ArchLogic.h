#pragma once
#include <cstdint>

#include "UIString.h"

struct TContactGroupInfo;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
// The organisation tree model. Least form: each request is
// noted until the area that owns it is built.
class CArchLogic
{
public:
    static CArchLogic& Instance();
    void Reset();
    void SetAllOffline();

    void ClearDepartments();
    void AddDepartment(const tagTMTWbParse_Zorvik_Department_Api& tDepartment, int bFromLoader);
    void AddEmployee(uint32_t dwDepartmentId, const tagTMTWbParse_Zorvik_User_Api& tUser);
    void LinkDepartments(int bRefresh);
    void OnArchLoadFinished();
    bool IsArchLoaded() const { return m_bArchLoaded; }
    void UpdateEmployeeState(const TContactState& tState);
    void UpdateEmployeeInfo(const TAccountInfo& tInfo);

private:
    CArchLogic() = default;
    bool m_bArchLoaded = false;
};
