#pragma once
#include <cstdint>
#include <vector>

#include "UIString.h"

struct TContactGroupInfo;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
class CDepartmentNode;
class IEmployeeInterface;
// The organisation tree model. So far it holds the departments and links
// them into the tree; the other requests (employees, presence, searches) are
// noted until the rest of the model is built.
class CArchLogic
{
public:
    static CArchLogic& Instance();
    void Reset();
    void SetAllOffline();

    // Deletes every department; the listener removes its rows.
    void ClearDepartments();
    // A department of a known id or with an empty name is refused (a line on
    // the console says why). Unless unlinked, it goes under its parent at once.
    void AddDepartment(const tagTMTWbParse_Zorvik_Department_Api& tDepartment, int bUnlinked);
    void AddEmployee(uint32_t dwDepartmentId, const tagTMTWbParse_Zorvik_User_Api& tUser);
    // Links the subtree of the first department whose parent id is nParentId
    // (the loader passes 0: the root), depth first; a department is linked at
    // most once, so records that form a loop end the walk.
    void LinkDepartments(int nParentId);
    bool HasDepartment(int32_t nId) const { return FindDepartment(nId) != nullptr; }
    CDepartmentNode* FindDepartment(int32_t nId) const;
    const std::vector<CDepartmentNode*>& GetDepartmentList() const { return m_vecDepartments; }
    void SetListener(IEmployeeInterface* pListener);
    IEmployeeInterface* GetListener() const { return m_pListener; }
    void OnArchLoadFinished();
    bool IsArchLoaded() const { return m_bArchLoaded; }
    void UpdateEmployeeState(const TContactState& tState);
    void UpdateEmployeeInfo(const TAccountInfo& tInfo);

private:
    CArchLogic() = default;
    void LinkChildren(CDepartmentNode* pNode);

    bool m_bArchLoaded = false;
    std::vector<CDepartmentNode*> m_vecDepartments;
    IEmployeeInterface* m_pListener = nullptr;
};
