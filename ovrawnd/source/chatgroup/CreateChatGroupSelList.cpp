/*
 * Builds the rows of the selected-member list and ties each one to a tree node holding the
 * member's id. AddItem makes a row from the layout, fills whichever of the named controls it
 * finds, and hands row and node to InsertTreeRow for placing. The node pointer travels in the
 * row's tag, where IdAt reads it back.
 */
#include "chatgroup/CreateChatGroupSelList.h"

#include "ListContainerElementUI.h"
#include "chatgroup/TreeRowInsert.h"
#include "controls/PictureUI.h"

namespace {
const UINT kSelRowLayout = 1986;
}

CCreateChatGroupSelList::CCreateChatGroupSelList(LumoraCore::CPaintManagerUI& manager) : CUIListDefineBase(manager)
{
}

LPCWSTR CCreateChatGroupSelList::GetClass() const { return L"CreateChatGroupSelList"; }

LumoraCore::CControlUI* CCreateChatGroupSelList::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && wcscmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return nullptr;
}

CUIString CCreateChatGroupSelList::IdAt(int nRow) const
{
    LumoraCore::CControlUI* pRow = GetItemAt(nRow);
    LumoraCore::Node* pNode = pRow ? reinterpret_cast<LumoraCore::Node*>(pRow->GetTag()) : nullptr;
    return pNode ? CUIString(pNode->data().text.GetData()) : CUIString();
}

// Ids are not checked for duplicates here, so the caller has to keep them unique. A null parent
// means the root.
LumoraCore::Node* CCreateChatGroupSelList::AddItem(const TSelMemberInfo& item, LumoraCore::Node* pParent)
{
    if (!pParent)
        pParent = m_pRoot;
    // Once the builder holds valid markup, rows are built from it; until then the layout resource
    // is loaded. CreateControl, reached through the callback argument, supplies the Picture
    // element.
    LumoraCore::CControlUI* p =
        m_builder.GetMarkup()->IsValid()
            ? m_builder.Create(this, &m_paintManager)
            : m_builder.Create(LumoraCore::STRINGorID(kSelRowLayout), L"xml", this, &m_paintManager);
    auto* pRow = dynamic_cast<LumoraCore::CListContainerElementUI*>(p);
    if (!pRow)
    {
        // Also reached with p null, where delete does nothing.
        delete p;
        return nullptr;
    }
    LumoraCore::NodeData d = {};
    d.level = pParent->data().level + 1;
    d.text = static_cast<const wchar_t*>(item.strId);
    d.list_elment = pRow;
    LumoraCore::Node* pNode = new LumoraCore::Node(d);
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"ContactIcon")))
    {
        pIcon->SetPicName(static_cast<const wchar_t*>(item.strId));
        pIcon->SetUserType(item.nContactType);
        pIcon->SetGray(item.bOffline);
    }
    if (LumoraCore::CControlUI* pState = pRow->FindSubControl(L"StateIcon"))
        pState->SetBkImage(item.strStateImage.GetData());
    if (LumoraCore::CControlUI* pName = pRow->FindSubControl(L"ContactName"))
    {
        pName->SetText(item.strName);
        pName->SetToolTip(item.strName);
    }
    if (LumoraCore::CControlUI* pMark = pRow->FindSubControl(L"SatelliteMark"))
        pMark->SetVisible(item.bSatellite);
    pRow->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    // A refused row and node are already freed by InsertTreeRow. If the root's last child sits at
    // index 2, the new row goes to 3.
    return InsertTreeRow(*this, m_pRoot, pParent, pRow, pNode) ? pNode : nullptr;
}
