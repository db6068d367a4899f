/*
 * Keeps address-book entries as list rows backed by tree nodes, with the alias as key. Entries
 * arrive as fixed-size byte fields, are decoded, and become a row and a node that point at each
 * other. FindItemNode turns an alias into its node for the duplicate check, removal and search. A
 * search first hides the rows with SetSearchMode(true), then brings back each match with
 * ShowItemNode.
 */
#include "contact/V4ContactList.h"

#include <cstring>

#include "ListContainerElementUI.h"
#include "chatgroup/TreeRowInsert.h"
#include "controls/PictureUI.h"
#include "chatdlg/ChatMsgFields.h"

using namespace LumoraCore;

namespace {
const UINT kV4RowLayout = 1813;

// The length stops at nMax, so a field filled to its last byte needs no terminator.
CUIString V4Text(const char* psz, size_t nMax)
{
    return CUIString(FromUtf8(std::string(psz, strnlen(psz, nMax))).c_str());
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

// The alias serves as both the row's key and its shown name.
void CV4ContactList::AddContactItem(const TV4ContactInfo& t)
{
    AddContactNode(V4Text(t.achAlias, sizeof(t.achAlias)), V4Text(t.achAlias, sizeof(t.achAlias)),
                   V4Text(t.achIp, sizeof(t.achIp)), V4Text(t.achNumber, sizeof(t.achNumber)), nullptr);
}

Node* CV4ContactList::AddContactNode(const CUIString& strKey, const CUIString& strText, const CUIString& strIp,
                                     const CUIString&, Node* pParent)
{
    // An empty or already listed key adds nothing and gives null; AddContactItem drops that
    // result, so the first entry of an alias stays.
    if (strKey.IsEmpty() || FindItemNode(strKey))
        return nullptr;
    if (!pParent)
        pParent = m_pRoot;
    // The resource is loaded for the first row only; later rows are built from the markup the
    // builder keeps.
    CControlUI* p = m_builder.GetMarkup()->IsValid()
                        ? m_builder.Create(this, &m_paintManager)
                        : m_builder.Create(STRINGorID(kV4RowLayout), L"xml", this, &m_paintManager);
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    if (!pRow)
    {
        delete p;
        return nullptr;
    }
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.text = static_cast<const wchar_t*>(strKey);
    d.list_elment = pRow;
    Node* pNode = new Node(d);
    // KeyAt reads the node back from this tag.
    pRow->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"ContactIcon")))
    {
        pIcon->SetUserType(2);
        pIcon->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    }
    if (CControlUI* pName = pRow->FindSubControl(L"ContactName"))
    {
        pName->SetText(strText);
        pName->SetToolTip(CUIString(L"IP: ") + strIp);
        pName->SetTag(0);
    }
    return InsertTreeRow(*this, m_pRoot, pParent, pRow, pNode) ? pNode : nullptr;
}

void CV4ContactList::RemoveContactItem(const CUIString& strAlias)
{
    if (Node* pNode = FindItemNode(strAlias))
        RemoveNode(pNode);
}

Node* CV4ContactList::FindItemNode(const CUIString& strAlias) const
{
    // Only direct children of the root are searched, so a node added under another parent is not
    // found by its key.
    for (int i = 0; i < m_pRoot->num_children(); ++i)
        if (CUIString(m_pRoot->child(i)->data().text.GetData()) == strAlias)
            return m_pRoot->child(i);
    return nullptr;
}

CUIString CV4ContactList::KeyAt(int i) const
{
    CControlUI* pRow = GetItemAt(i);
    Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
    return pNode ? CUIString(pNode->data().text.GetData()) : CUIString();
}

void CV4ContactList::SetSearchMode(bool bOn)
{
    // Turning the mode off shows all rows again, whichever ones the search had brought back.
    for (int i = 0; i < GetCount(); ++i)
        GetItemAt(i)->SetVisible(!bOn);
}

bool CV4ContactList::ShowItemNode(const CUIString& strAlias)
{
    Node* pNode = FindItemNode(strAlias);
    if (!pNode)
        return false;
    pNode->data().list_elment->SetVisible(true);
    return true;
}
