/*
 * Builds and keeps the contact rows, each tied to a tree node whose text is the alias. The contact
 * logic calls in through the listener methods, and every added row goes through AddItem, which
 * refuses empty and repeated aliases. Node and row point at each other: the node data holds the
 * row, the row's tag holds the node. Whoever gets a row from a click or an index reaches the
 * contact through that tag. Search mode only changes which rows are visible.
 */
#include "v4/V4ContactList.h"

#include <cwchar>

#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/TreeRowInsert.h"
#include "controls/PictureUI.h"

using namespace LumoraCore;

namespace {
const UINT kRowLayout = 2165;

// Fields are UTF-8: rows are found again by the alias the logic decodes.
CUIString V4Text(const char* psz, size_t nMax) { return CUIString(FieldText(psz, nMax).c_str()); }

void SetIpLabel(CControlUI* pIp, const CUIString& strIp)
{
    if (!pIp)
        return;
    const CUIString strText = strIp.IsEmpty() ? CUIString() : CUIString(L"IP: ") + strIp;
    pIp->SetText(strText);
    // The library's tips wrap at their own width; the row's texts are short.
    pIp->SetToolTip(strText);
}
}  // namespace

CV4ContactList::CV4ContactList(CPaintManagerUI& manager) : CUIListDefineBase(manager) {}

CV4ContactList::~CV4ContactList() = default;

LPCWSTR CV4ContactList::GetClass() const { return L"CV4ContactList"; }

CControlUI* CV4ContactList::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return nullptr;
}

void CV4ContactList::AddContactItem(const TV4ContactInfo& t)
{
    TV4ListItem item;
    item.strAlias = V4Text(t.achAlias, sizeof(t.achAlias));
    item.strShortAlias = V4Text(t.achReserved, sizeof(t.achReserved));
    item.strIp = V4Text(t.achIp, sizeof(t.achIp));
    item.strNumber = V4Text(t.achNumber, sizeof(t.achNumber));
    item.nType = static_cast<int>(t.dwValue);
    AddItem(item, nullptr);
}

Node* CV4ContactList::AddContactNode(const CUIString& strKey, const CUIString& strText, const CUIString& strIp,
                                     const CUIString& strNumber, Node* pParent)
{
    TV4ListItem item;
    item.strAlias = strKey;
    item.strShortAlias = strText;
    item.strIp = strIp;
    item.strNumber = strNumber;
    return AddItem(item, pParent);
}

Node* CV4ContactList::AddItem(const TV4ListItem& tItem, Node* pParent)
{
    // The alias is the only key for updating, removing and searching rows, so a second row with
    // the same alias could never be reached.
    if (tItem.strAlias.IsEmpty() || FindItemNode(tItem.strAlias))
        return nullptr;
    if (!pParent)
        pParent = m_pRoot;
    // Only the first row loads the layout resource; once the builder's markup is valid, later rows
    // are made from it.
    CControlUI* p = m_builder.GetMarkup()->IsValid()
                        ? m_builder.Create(this, &m_paintManager)
                        : m_builder.Create(STRINGorID(kRowLayout), L"xml", this, &m_paintManager);
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    if (!pRow)
    {
        delete p;
        return nullptr;
    }
    pRow->SetVisible(true);
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.text = static_cast<const wchar_t*>(tItem.strAlias);
    d.list_elment = pRow;
    Node* pNode = new Node(d);
    // Rows added during a search stay hidden until a search shows them.
    if (!pParent->data().child_visible && pParent != m_pRoot)
        pRow->SetVisible(false);
    if (m_bSearchMode)
        pRow->SetVisible(false);
    // Indent grows with depth: a level 2 node starts two indent steps right of the list's own
    // inset.
    RECT rcInset = m_rcItemInset;
    rcInset.left += d.level * m_nLevelIndent;
    pRow->SetInset(rcInset);
    // The icon carries the node as well as the row, because the page's hover card starts from the
    // icon and reads the contact from its tag.
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"ContactIcon")))
    {
        pIcon->SetUserType(2);
        pIcon->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    }
    if (CControlUI* pName = pRow->FindSubControl(L"ContactName"))
    {
        pName->SetText(tItem.strAlias);
        pName->SetToolTip(tItem.strAlias);
        pName->SetTag(0);
    }
    // With no address the label stays as the layout made it.
    if (!tItem.strIp.IsEmpty())
        SetIpLabel(pRow->FindSubControl(L"IP"), tItem.strIp);
    pRow->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    return InsertTreeRow(*this, m_pRoot, pParent, pRow, pNode) ? pNode : nullptr;
}

bool CV4ContactList::RemoveNode(Node* pNode)
{
    if (!pNode || pNode == m_pRoot)
        return false;
    // Children go first, from the last to the first, and each contact among them sends its own
    // notice.
    while (pNode->num_children() > 0)
        RemoveNode(pNode->child(pNode->num_children() - 1));
    // Read before the base call, since the node can't be asked once it is removed.
    const bool bFolder = pNode->folder();
    CUIListDefineBase::RemoveNode(pNode);
    // The row is gone with its node: the notice names the list only.
    if (!bFolder)
        m_paintManager.SendNotify(this, L"DelContact", 0, 0);
    return true;
}

void CV4ContactList::RemoveAllItems() { RemoveAll(); }

void CV4ContactList::RemoveContactItem(const CUIString& strAlias)
{
    if (Node* pNode = FindItemNode(strAlias))
        RemoveNode(pNode);
}

// The row is looked up by the alias in the record, so this can change the address but not rename a
// contact; an unknown alias is ignored.
void CV4ContactList::UpdateContactItem(const TV4ContactInfo& t)
{
    Node* pNode = FindItemNode(V4Text(t.achAlias, sizeof(t.achAlias)));
    CListContainerElementUI* pRow = pNode ? pNode->data().list_elment : nullptr;
    if (!pRow)
        return;
    const CUIString strAlias = V4Text(t.achAlias, sizeof(t.achAlias));
    if (CControlUI* pName = pRow->FindSubControl(L"ContactName"))
    {
        pName->SetText(strAlias);
        pName->SetToolTip(strAlias);
    }
    SetIpLabel(pRow->FindSubControl(L"IP"), V4Text(t.achIp, sizeof(t.achIp)));
}

void CV4ContactList::SetSearchMode(bool bOn)
{
    // Only off while already off is skipped. On while already on runs again, hiding every row so
    // that a new search doesn't keep the last one's matches.
    if (bOn == m_bSearchMode && !bOn)
        return;
    m_bSearchMode = bOn;
    for (int i = 0; i < m_pRoot->num_children(); ++i)
        if (CListContainerElementUI* pRow = m_pRoot->child(i)->data().list_elment)
            pRow->SetVisible(!bOn);
}

// An exact, case-sensitive comparison over the root's direct children; nodes deeper in the tree
// are not looked at.
Node* CV4ContactList::FindItemNode(const CUIString& strAlias) const
{
    const wchar_t* pszAlias = strAlias;
    for (int i = 0; i < m_pRoot->num_children(); ++i)
        if (wcscmp(m_pRoot->child(i)->data().text.GetData(), pszAlias ? pszAlias : L"") == 0)
            return m_pRoot->child(i);
    return nullptr;
}

CUIString CV4ContactList::KeyAt(int i) const
{
    CControlUI* pRow = GetItemAt(i);
    Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
    return pNode ? CUIString(pNode->data().text.GetData()) : CUIString();
}
