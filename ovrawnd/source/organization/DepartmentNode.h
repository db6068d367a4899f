#pragma once
#include <cstdint>
#include <vector>

#include "UIString.h"

class IEmployeeInterface;

// One department of the organisation tree as the main program shows it. The
// organisation model owns every node; a node knows its parent and children
// but owns neither. So far it carries the tree and its texts; the employees,
// their presence order and the search lists come with the rest of the model.
class CDepartmentNode
{
public:
    CDepartmentNode() = default;
    CDepartmentNode(const CDepartmentNode&) = delete;
    CDepartmentNode& operator=(const CDepartmentNode&) = delete;
    // Children forget it; its parent lets it go.
    ~CDepartmentNode();

    void SetName(const CUIString& strName) { m_strName = strName; }
    const CUIString& GetName() const { return m_strName; }
    void SetId(int32_t nId) { m_nId = nId; }
    int32_t GetId() const { return m_nId; }
    void SetParentId(int32_t nId) { m_nParentId = nId; }
    int32_t GetParentId() const { return m_nParentId; }
    // The order the tree views sort siblings by, ascending.
    void SetAuxValue(uint32_t dwValue) { m_dwAux = dwValue; }
    uint32_t GetAuxValue() const { return m_dwAux; }
    void SetParent(CDepartmentNode* pParent) { m_pParent = pParent; }
    CDepartmentNode* GetParent() const { return m_pParent; }
    void SetListener(IEmployeeInterface* pListener) { m_pListener = pListener; }
    IEmployeeInterface* GetListener() const { return m_pListener; }
    const std::vector<CDepartmentNode*>& GetChildList() const { return m_vecChildren; }

    void AddChildDepartment(CDepartmentNode* pChild);
    void RemoveChild(int32_t nId);

private:
    CDepartmentNode* m_pParent = nullptr;
    CUIString m_strName;
    int32_t m_nId = 0;
    int32_t m_nParentId = 0;
    uint32_t m_dwAux = 0;
    std::vector<CDepartmentNode*> m_vecChildren;
    IEmployeeInterface* m_pListener = nullptr;
};
