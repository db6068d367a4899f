/*
 * Shows contact groups whose member rows can be held back until they are needed. AddContactLater
 * queues row data under a group's node, and BuildGroupRows turns that queue into real rows when
 * the group opens or an operation names it. The overrides that touch a group's contacts therefore
 * build its rows first and then hand over to CContactList, which does the actual work. Group
 * titles carry a member count that includes the queued contacts outside a search and covers just
 * the unhidden rows during one.
 */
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
    // Both icons come from one image: the expanded one is its left 11 pixels, the collapsed one
    // the next 11.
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
    // UpdateGroupCount later rewrites the label's text but not this tooltip, which keeps the name
    // without the count.
    if (CControlUI* pName = Sub(pNode, L"GroupName"))
        pName->SetToolTip(item.strText.GetData());
    return pNode;
}

Node* CContactRefList::AddContactNode(const ContactRowItem& item, Node* pParent)
{
    // Returns null for a refused contact, so callers must check the result.
    if (!m_bAcceptPhoneContacts && item.nContactType == 2)
        return nullptr;
    return CContactList::AddContactNode(item, pParent);
}

void CContactRefList::AddContactLater(const ContactRowItem& item, Node* pGroup)
{
    // Applies the same type check as AddContactNode, so refused contacts never swell the group's
    // count. Null and the root are never used as keys.
    if (!pGroup || pGroup == m_pRoot || (!m_bAcceptPhoneContacts && item.nContactType == 2))
        return;
    m_mapUnbuilt[pGroup].push_back(item);
}

void CContactRefList::BuildGroupRows(Node* pGroup)
{
    auto it = m_mapUnbuilt.find(pGroup);
    if (it == m_mapUnbuilt.end())
        return;
    // The queue leaves the map before the first row is made, so no contact is counted both as
    // queued and as built, and a second call for this group finds nothing to do.
    std::vector<ContactRowItem> items;
    items.swap(it->second);
    m_mapUnbuilt.erase(it);
    for (const ContactRowItem& item : items)
        // Rows a running search has not shown are hidden by it, as every row was when it began.
        if (Node* c = AddContactNode(item, pGroup))
            c->data().flag2 = m_bSearchMode;
}

void CContactRefList::BuildRowsOf(const CUIString& strGroupSn)
{
    if (!m_mapUnbuilt.empty())
        BuildGroupRows(FindGroupNode(strGroupSn));
}

void CContactRefList::RemoveAll()
{
    // The keys are node pointers, so the queues must not outlive the nodes.
    m_mapUnbuilt.clear();
    CContactList::RemoveAll();
}

void CContactRefList::SetChildVisible(Node* pNode, bool bOpen)
{
    if (bOpen)
        BuildGroupRows(pNode);
    CContactList::SetChildVisible(pNode, bOpen);
}

// Outside a search the count is built rows plus queued ones: 3 built and 4 queued give "[7]".
// During a search it is the child rows with flag2 clear: 7 rows with 5 flagged give "[2]".
void CContactRefList::UpdateGroupCount(const CUIString& strGroupSn)
{
    Node* g = FindGroupNode(strGroupSn);
    CControlUI* pName = Sub(g, L"GroupName");
    if (!pName)
        return;
    int n = g->num_children();
    if (!m_bSearchMode)
    {
        const auto unbuilt = m_mapUnbuilt.find(g);
        if (unbuilt != m_mapUnbuilt.end())
            n += static_cast<int>(unbuilt->second.size());
    }
    else
    {
        n = 0;
        for (int i = 0; i < g->num_children(); ++i)
            if (!g->child(i)->data().flag2)
                ++n;
    }
    wchar_t achCount[32];
    swprintf(achCount, 32, L"  [%d]", n);
    // Starting from the model's name each time keeps an earlier count from staying in the title.
    CUIString strText = CContactLogic::Instance().GetGroupNameBySn(strGroupSn);
    strText += achCount;
    pName->SetText(strText);
}

void CContactRefList::SetSearchMode(bool bOn)
{
    if (!bOn && !m_bSearchMode)
        return;
    // The counts depend on the search mode and the row flags, so they are refreshed after the base
    // call.
    CContactList::SetSearchMode(bOn);
    for (int i = 0; i < m_pRoot->num_children(); ++i)
        UpdateGroupCount(CUIString(m_pRoot->child(i)->data().text.GetData()));
}

void CContactRefList::ShowMatchedContact(CUIString strGroupSn, CUIString strJid, bool bExpandGroup)
{
    BuildRowsOf(strGroupSn);
    CContactList::ShowMatchedContact(strGroupSn, strJid, bExpandGroup);
    UpdateGroupCount(strGroupSn);
}

void CContactRefList::ExpandGroup(CUIString strGroupSn)
{
    BuildRowsOf(strGroupSn);
    CContactList::ExpandGroup(strGroupSn);
    UpdateGroupCount(strGroupSn);
}

void CContactRefList::ShowMatchedGroup(CUIString strGroupSn, std::vector<CBaseContact*> vecMatched)
{
    BuildRowsOf(strGroupSn);
    CContactList::ShowMatchedGroup(strGroupSn, std::move(vecMatched));
}

void CContactRefList::HideMatchedContact(CUIString strGroupSn, CUIString strJid, bool bHideGroup)
{
    BuildRowsOf(strGroupSn);
    CContactList::HideMatchedContact(strGroupSn, strJid, bHideGroup);
}

void CContactRefList::SelectContactItem(CUIString strGroupSn, CUIString strJid)
{
    BuildRowsOf(strGroupSn);
    CContactList::SelectContactItem(strGroupSn, strJid);
}

void CContactRefList::SetContactName(CUIString strGroupSn, CUIString strJid, CUIString strShowName)
{
    BuildRowsOf(strGroupSn);
    CContactList::SetContactName(strGroupSn, strJid, strShowName);
}

void CContactRefList::SetContactState(CUIString strGroupSn, CUIString strJid, TContactState tState)
{
    // A queued item is a copy made earlier, so the change needs a real row to land on.
    BuildRowsOf(strGroupSn);
    CContactList::SetContactState(strGroupSn, strJid, tState);
}

void CContactRefList::MoveContactItem(CUIString strGroupSn, CUIString strJid, int nPos)
{
    BuildRowsOf(strGroupSn);
    CContactList::MoveContactItem(strGroupSn, strJid, nPos);
}

void CContactRefList::SortGroupItems(CUIString strGroupSn, std::vector<CBaseContact*> vecContacts)
{
    BuildRowsOf(strGroupSn);
    CContactList::SortGroupItems(strGroupSn, std::move(vecContacts));
}

void CContactRefList::AddContactItem(CUIString strGroupSn, CBaseContact* pContact)
{
    // A later contact goes after those already given.
    BuildRowsOf(strGroupSn);
    CContactList::AddContactItem(strGroupSn, pContact);
}

void CContactRefList::RemoveContactItem(CUIString strGroupSn, CUIString strJid)
{
    BuildRowsOf(strGroupSn);
    CContactList::RemoveContactItem(strGroupSn, strJid);
}

void CContactRefList::RemoveGroupItem(CUIString strGroupSn)
{
    // The node serves as the key, so its queue is dropped while the group can still be looked up.
    m_mapUnbuilt.erase(FindGroupNode(strGroupSn));
    CContactList::RemoveGroupItem(strGroupSn);
}

void CContactRefList::SetAllContactsOffline()
{
    // Builds every queued row so that the base call covers those contacts too, and stops early
    // once no queue is left.
    for (int i = 0; !m_mapUnbuilt.empty() && i < m_pRoot->num_children(); ++i)
        BuildGroupRows(m_pRoot->child(i));
    CContactList::SetAllContactsOffline();
}
