// What the list and the combo box both do as owners of rows: the drawing
// record's defaults and its "item…" layout attributes, and the rows' owner and
// index bookkeeping.
#pragma once
#include "ContainerUI.h"
#include "IListUI.h"

namespace LumoraCore {
namespace ListInfo {

// The list's starting record; the combo changes a few colours and the padding after it.
void SetDefaults(TListInfoUI& info);

enum AttributeKind {
    NotAnItemAttribute = 0,
    Stored,      // font, alignment, ellipsis: taken at the next layout
    TextLayout,  // text padding, markup: the rows measure again
    Look         // colours, images, alternate rows: a repaint shows them
};

// Stores one "item…" attribute in the record. "itemendellipsis" is the list's
// alone, so the combo passes bEllipsis false and it stays unknown there.
AttributeKind ApplyAttribute(TListInfoUI& info, LPCWSTR pstrName, LPCWSTR pstrValue, bool bEllipsis);

}  // namespace ListInfo

namespace ListOwner {

// The row interface of a control, or null for a control that is no row.
IListItemUI* AsRow(CControlUI* p);
// A row joining its owner at an index learns both; other controls are left alone.
void Adopt(CControlUI* pControl, CControlUI* pOwner, int iIndex);
// Renumbers the rows of the container from iFirst to iLast (-1: to the end) by their places.
void Reindex(CContainerUI* pItems, int iFirst, int iLast = -1);

}  // namespace ListOwner
}  // namespace LumoraCore
