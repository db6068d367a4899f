// The create-chat-group dialog's organisation picker, filled from the
// organisation model once the tree is loaded; the model's listener keeps it
// current afterwards.
#include <vector>

#include "chatgroup/CreateChatGroupDlg.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/DepartmentNode.h"

using namespace LumoraCore;

namespace {

// The mark of an outside account, who is never offered here.
bool IsOutsideAccount(const Employee* p) { return p->GetDomainKaid() == L"531"; }

void AddEmployeeRows(CArchRefList& list, const CDepartmentNode* pDept, Node* pRow)
{
    for (Employee* p : pDept->GetEmployeeList())
    {
        if (!p || IsOutsideAccount(p))
            continue;
        EmployeeRowItem item;
        item.strJid = p->GetJid();
        item.bOffline = p->GetState()->dwState <= 1;
        item.strStateImage = CArchList::GetStateIcon(static_cast<int>(p->GetState()->dwState));
        item.strName = static_cast<const wchar_t*>(p->GetShowName());
        list.AddEmployeeItem(item, pRow);
    }
}

// A department below the top that offers nobody gets no row.
bool OffersSomeone(const CDepartmentNode* p)
{
    if (p->GetEmployeeCount(false) == 0)
        return false;
    if (!p->GetChildList().empty())
        return true;
    for (const Employee* e : p->GetEmployeeList())
        if (e && !IsOutsideAccount(e))
            return true;
    return false;
}

DepartmentRowItem RowOf(const CDepartmentNode* p)
{
    DepartmentRowItem item;
    item.bNoChildren = false;
    item.nId = p->GetId();
    // The name with its counts once the model has made it, else the name.
    const CUIString& strText = p->GetFullDisplayText();
    item.strName = static_cast<const wchar_t*>(strText.IsEmpty() ? p->GetName() : strText);
    return item;
}

}  // namespace

void CCreateChatGroupDlg::LoadArchTree()
{
    if (!m_pArchList)
        return;
    m_pArchList->RemoveAll();
    struct TFrame
    {
        const CDepartmentNode* pDept;
        Node* pRow;
        size_t nNext;
    };
    for (const CDepartmentNode* pTop : CArchLogic::Instance().GetDepartmentList())
    {
        if (!pTop || pTop->GetParentId() != 0 || pTop->GetEmployeeCount(false) == 0)
            continue;
        Node* pTopRow = m_pArchList->AddDepartmentItem(RowOf(pTop), nullptr);
        if (!pTopRow)
            continue;
        // Depth first with a stack of its own: each department's row, its
        // sub-departments' rows, then its employees.
        std::vector<TFrame> stack{{pTop, pTopRow, 0}};
        while (!stack.empty())
        {
            TFrame& f = stack.back();
            const std::vector<CDepartmentNode*>& children = f.pDept->GetChildList();
            if (f.nNext < children.size())
            {
                const CDepartmentNode* pChild = children[f.nNext++];
                if (!pChild || !OffersSomeone(pChild))
                    continue;
                if (Node* pRow = m_pArchList->AddDepartmentItem(RowOf(pChild), f.pRow))
                    stack.push_back({pChild, pRow, 0});
                continue;
            }
            AddEmployeeRows(*m_pArchList, f.pDept, f.pRow);
            stack.pop_back();
        }
    }
}
