#include "organization/ContactRefList.h"

#include <stdio.h>

#include "ListContainerElementUI.h"
#include "organization/ContactLogic.h"

using namespace LumoraCore;

namespace {

const UINT kRefGroupRowLayout = 1522;

}  // namespace

CContactRefList::CContactRefList(CPaintManagerUI& manager) : CContactList(manager)
{
    m_strExpandedIcon = L"res='IDB_GROUP_ICON' restype='png' source='0,0,11,11' mask='#FFFF00FF'";
    m_strCollapsedIcon = L"res='IDB_GROUP_ICON' restype='png' source='11,0,22,11' mask='#FFFF00FF'";
    m_nGroupLayout = kRefGroupRowLayout;
    m_bShowBrief = false;
}

LPCWSTR CContactRefList::GetClass() const
{
    return L"ContactRefList";
}

Node* CContactRefList::AddGroup(CUIString strGroupSn, CUIString strGroupName)
{
    ContactGroupRowItem item;
    item.strSn = static_cast<const wchar_t*>(strGroupSn);
    item.strText = static_cast<const wchar_t*>(strGroupName);
    item.strName = item.strText;
    return AddGroupNode(item, m_pRoot, -1);
}

Node* CContactRefList::AddGroupNode(const ContactGroupRowItem& item, Node* pParent, int nPos)
{
    Node* pNode = CContactList::AddGroupNode(item, pParent, nPos);
    if (CControlUI* pName = Sub(pNode, L"GroupName"))
        pName->SetToolTip(item.strText.GetData());
    return pNode;
}

Node* CContactRefList::AddContactNode(const ContactRowItem& item, Node* pParent)
{
    if (!m_bAcceptPhoneContacts && item.nContactType == 2)
        return nullptr;
    return CContactList::AddContactNode(item, pParent);
}

void CContactRefList::UpdateGroupCount(const CUIString& strGroupSn)
{
    Node* g = FindGroupNode(strGroupSn);
    CControlUI* pName = Sub(g, L"GroupName");
    if (!pName)
        return;
    int n = g->num_children();
    if (m_bSearchMode)
    {
        n = 0;
        for (int i = 0; i < g->num_children(); ++i)
            if (!g->child(i)->data().flag2)
                ++n;
    }
    wchar_t achCount[32];
    swprintf(achCount, 32, L"  [%d]", n);
    CUIString strText = CContactLogic::Instance().GetGroupNameBySn(strGroupSn);
    strText += achCount;
    pName->SetText(strText);
}

void CContactRefList::SetSearchMode(bool bOn)
{
    if (!bOn && !m_bSearchMode)
        return;
    CContactList::SetSearchMode(bOn);
    for (int i = 0; i < m_pRoot->num_children(); ++i)
        UpdateGroupCount(CUIString(m_pRoot->child(i)->data().text.GetData()));
}

void CContactRefList::ShowMatchedContact(CUIString strGroupSn, CUIString strJid, bool bExpandGroup)
{
    CContactList::ShowMatchedContact(strGroupSn, strJid, bExpandGroup);
    UpdateGroupCount(strGroupSn);
}

void CContactRefList::ExpandGroup(CUIString strGroupSn)
{
    CContactList::ExpandGroup(strGroupSn);
    UpdateGroupCount(strGroupSn);
}
