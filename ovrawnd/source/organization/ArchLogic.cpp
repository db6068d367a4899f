#include "organization/ArchLogic.h"

#include <new>

#include "Tarsk.h"
#include "ZqvMtOrgTypes.h"
#include "log/StandInLog.h"
#include "organization/BaseContact.h"
#include "organization/DepartmentNode.h"
#include "organization/IEmployeeInterface.h"

CArchLogic& CArchLogic::Instance()
{
    static CArchLogic s_instance;
    return s_instance;
}

void CArchLogic::Reset()
{
    // The search state goes with the rest of the model.
    NoteStandInCall("CArchLogic::Reset");
    m_bArchLoaded = false;
    ClearDepartments();
}

void CArchLogic::SetAllOffline()
{
    NoteStandInCall("CArchLogic::SetAllOffline");
}

void CArchLogic::ClearDepartments()
{
    m_bArchLoaded = false;
    // Unlinked first, so that no node's end reaches a node already gone.
    for (CDepartmentNode* p : m_vecDepartments)
        p->SetParent(nullptr);
    for (CDepartmentNode* p : m_vecDepartments)
        delete p;
    m_vecDepartments.clear();
    if (m_pListener)
        m_pListener->RemoveAllItems();
}

void CArchLogic::AddDepartment(const tagTMTWbParse_Zorvik_Department_Api& t, int bUnlinked)
{
    const int32_t nId = static_cast<int32_t>(t.dwDepartmentId);
    if (HasDepartment(nId))
    {
        TarskPrintf(TRUE, FALSE, "[ui][CArchLogic::AddDepartment]部门已存在, 部门ID：%d\n", nId);
        return;
    }
    const CUIString strName = CONTACT_UTF8(t, achName);
    if (strName.IsEmpty())
    {
        TarskPrintf(TRUE, FALSE, "[ui][CArchLogic::AddDepartment]部门名称为空, 部门ID：%d\n", nId);
        return;
    }
    CDepartmentNode* pNode = new (std::nothrow) CDepartmentNode();
    if (!pNode)
    {
        TarskPrintf(TRUE, FALSE, "[ui][CArchLogic::AddDepartment]创建部门失败, 部门ID：%d\n", nId);
        return;
    }
    pNode->SetName(strName);
    pNode->SetId(nId);
    pNode->SetAuxValue(t.dwOrder);
    pNode->SetParentId(static_cast<int32_t>(t.dwParentId));
    if (!bUnlinked && pNode->GetParentId() != nId)
        if (CDepartmentNode* pParent = FindDepartment(pNode->GetParentId()))
        {
            pParent->AddChildDepartment(pNode);
            pNode->SetParent(pParent);
        }
    pNode->SetListener(m_pListener);
    m_vecDepartments.push_back(pNode);
}

CDepartmentNode* CArchLogic::FindDepartment(int32_t nId) const
{
    for (CDepartmentNode* p : m_vecDepartments)
        if (p->GetId() == nId)
            return p;
    return nullptr;
}

void CArchLogic::SetListener(IEmployeeInterface* pListener)
{
    m_pListener = pListener;
    for (CDepartmentNode* p : m_vecDepartments)
        p->SetListener(pListener);
}

void CArchLogic::AddEmployee(uint32_t, const tagTMTWbParse_Zorvik_User_Api&)
{
    NoteStandInCall("CArchLogic::AddEmployee");
}

void CArchLogic::LinkDepartments(int nParentId)
{
    for (CDepartmentNode* p : m_vecDepartments)
        if (p->GetParentId() == nParentId)
        {
            LinkChildren(p);
            return;
        }
}

void CArchLogic::LinkChildren(CDepartmentNode* pNode)
{
    // An explicit stack: a deep organisation must not exhaust the UI thread's.
    std::vector<CDepartmentNode*> stack{pNode};
    while (!stack.empty())
    {
        CDepartmentNode* pAt = stack.back();
        stack.pop_back();
        std::vector<CDepartmentNode*> linked;
        for (CDepartmentNode* p : m_vecDepartments)
        {
            if (p == pAt || p->GetParent() || p->GetParentId() != pAt->GetId() || p->GetParentId() == p->GetId())
                continue;
            // The walk's own start has no parent; a loop through it ends here.
            if (p == pNode)
                continue;
            pAt->AddChildDepartment(p);
            p->SetParent(pAt);
            linked.push_back(p);
        }
        // Depth first, children in vector order.
        stack.insert(stack.end(), linked.rbegin(), linked.rend());
    }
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
