#include "organization/DepartmentNode.h"

#include <algorithm>

CDepartmentNode::~CDepartmentNode()
{
    for (CDepartmentNode* pChild : m_vecChildren)
        pChild->SetParent(nullptr);
    m_vecChildren.clear();
    if (m_pParent)
        m_pParent->RemoveChild(m_nId);
}

void CDepartmentNode::AddChildDepartment(CDepartmentNode* pChild)
{
    if (pChild)
        m_vecChildren.push_back(pChild);
}

void CDepartmentNode::RemoveChild(int32_t nId)
{
    auto it = std::find_if(m_vecChildren.begin(), m_vecChildren.end(),
                           [nId](const CDepartmentNode* p) { return p->GetId() == nId; });
    if (it != m_vecChildren.end())
        m_vecChildren.erase(it);
}
