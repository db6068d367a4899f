#pragma once
// A new row of a tree list goes right after its parent's subtree (at the top
// for the root's first child); a refused row and its node are freed.
#include "ListContainerElementUI.h"
#include "UIListDefineBase.h"

inline bool InsertTreeRow(LumoraCore::CListUI& list, LumoraCore::Node* pRoot, LumoraCore::Node* pParent,
                          LumoraCore::CListContainerElementUI* pRow, LumoraCore::Node* pNode)
{
    const int nIndex = pParent->has_children() ? pParent->get_last_child()->data().list_elment->GetIndex() + 1
                       : pParent == pRoot      ? 0
                                               : pParent->data().list_elment->GetIndex() + 1;
    if (!list.LumoraCore::CListUI::AddAt(pRow, nIndex))
    {
        delete pRow;
        delete pNode;
        return false;
    }
    pParent->add_child(pNode);
    return true;
}
