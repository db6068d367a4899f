// Dragging people between the create-chat-group dialog's pickers and its
// selected list: a drag from a picker that ends on the selected list adds
// them, one from the selected list that ends outside it removes them.
#include "chatgroup/CreateChatGroupDlg.h"

#include <stdlib.h>
#include <string.h>

#include <set>

#include "ControlUI.h"
#include "LumoraDropSource.h"
#include "LumoraDropTarget.h"
#include "PaintManagerUI.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/CreateChatGroupList.h"
#include "chatgroup/CreateChatGroupSelList.h"
#include "organization/ArchList.h"

using namespace LumoraCore;

namespace {

// Distance in pixels, per axis, that separates a click from a drag: a move of (9, 9) from the
// press starts nothing, (10, 0) does.
const int kDragDistance = 10;

// A control that doesn't exist counts as missed. PtInRect leaves out the right and bottom edges,
// so adjoining rows never both match a point.
bool InRect(CControlUI* p, POINT pt)
{
    if (!p)
        return false;
    const RECT rc = p->GetPos();
    return PtInRect(&rc, pt) != 0;
}

TDragIdRecord DragNode(Node* pNode, bool bWithParent)
{
    TDragIdRecord t;
    // Zeroed first, so a record without a parent carries an empty achParentId and no leftover
    // stack bytes travel with the drag.
    memset(&t, 0, sizeof(t));
    PutUtf8Field(t.achId, sizeof(t.achId), pNode->data().text.GetData());
    Node* pParent = pNode->parent();
    // A parent without a row in the list isn't recorded; achParentId then stays empty.
    if (bWithParent && pParent && pParent->data().list_elment)
        PutUtf8Field(t.achParentId, sizeof(t.achParentId), pParent->data().text.GetData());
    return t;
}

// The ids a drop delivers; a record's fields are ended within themselves.
std::vector<std::string> DroppedIds(const void* pData, size_t nSize)
{
    std::vector<std::string> ids;
    const TDragIdRecord* p = static_cast<const TDragIdRecord*>(pData);
    // The division drops an incomplete record at the end: 200 bytes give two records of 85, and
    // the last 30 bytes are ignored. Null data gives no ids. The parent id isn't read here.
    for (size_t i = 0; p && i < nSize / sizeof(TDragIdRecord); ++i)
        ids.push_back(FieldUtf8(p[i].achId, sizeof(p[i].achId)));
    return ids;
}

}  // namespace

bool CCreateChatGroupDlg::InSelectedList(POINT ptClient) const { return InRect(m_pSelList, ptClient); }

bool CCreateChatGroupDlg::InPickerArea(POINT ptClient) const { return InRect(m_pContactList, ptClient); }

// A press on a selected row drags the whole selection; a press on any other row drags just that
// row, with its parent's id.
std::vector<TDragIdRecord> CCreateChatGroupDlg::BuildDragIds(CUIListDefineBase* pList, POINT ptDown) const
{
    std::vector<TDragIdRecord> out;
    if (!pList)
        return out;
    const std::set<int> sel = pList->GetSelectItems();
    bool bOnSelected = false;
    for (int nRow : sel)
        if (InRect(pList->GetItemAt(nRow), ptDown))
            bOnSelected = true;
    if (bOnSelected)
    {
        for (int nRow : sel)
        {
            Node* pNode = CCreateChatGroupDlg::RowNode(pList->GetItemAt(nRow));
            // Folders are skipped, so a selection of folders alone gives an empty result and
            // StartDrag begins nothing.
            if (pNode && !pNode->has_children() && !pNode->folder())
                out.push_back(DragNode(pNode, false));
        }
        return out;
    }
    // The innermost control under the point, then its parents, up to a row of this list.
    CControlUI* p = m_PaintManager.FindControl(ptDown);
    Node* pNode = nullptr;
    // The hit is often a label or picture inside the row, hence the climb. It ends without a node
    // when the point lies outside this list's rows.
    for (; p && !pNode; p = p->GetParent())
        if (pList->GetItemIndex(p) >= 0)
            pNode = CCreateChatGroupDlg::RowNode(p);
    if (!pNode || pNode->folder() || !pNode->parent() || pNode->data().text.IsEmpty())
        return out;
    out.push_back(DragNode(pNode, true));
    return out;
}

void CCreateChatGroupDlg::TryStartDrag()
{
    if (!m_bButtonDown)
        return;
    // The cursor's present position picks the source list, while BuildDragIds looks up the row at
    // m_ptDown, where the button went down.
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    if (abs(pt.x - m_ptDown.x) < kDragDistance && abs(pt.y - m_ptDown.y) < kDragDistance)
        return;
    if (InPickerArea(pt))
    {
        m_nDragSource = IsArchTabActive() ? 1 : 0;
        StartDrag(ActivePicker());
    }
    else if (InSelectedList(pt))
    {
        m_nDragSource = 2;
        StartDrag(m_pSelList);
    }
}

void CCreateChatGroupDlg::StartDrag(CUIListDefineBase* pList)
{
    const std::vector<TDragIdRecord> ids = BuildDragIds(pList, m_ptDown);
    // Cleared before the drag begins and also when there is nothing to carry, so later mouse moves
    // don't try again until NotifyPicker records a new press on a row.
    m_bButtonDown = false;
    if (ids.empty())
        return;
    DoDragDropProc(CREATE_CHAT_GROUP_DRAG_TYPE, ids.data(), ids.size() * sizeof(TDragIdRecord), m_hWnd);
}

LRESULT CCreateChatGroupDlg::OnDragEnter(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    (void)lParam;
    return 0;
}

LRESULT CCreateChatGroupDlg::OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    const POINTL* pScreen = reinterpret_cast<const POINTL*>(wParam);
    DWORD* pEffect = reinterpret_cast<DWORD*>(lParam);
    if (!pScreen || !pEffect)
        return 0;
    POINT pt = {pScreen->x, pScreen->y};
    ScreenToClient(m_hWnd, &pt);
    const bool bInside = InSelectedList(pt);
    // Picker rows are accepted only over the selected list, selected rows only outside it. The
    // effect is changed just to refuse; otherwise the caller's value stands.
    const bool bAccept = ((m_nDragSource == 0 || m_nDragSource == 1) && bInside) || (m_nDragSource == 2 && !bInside);
    if (!bAccept)
        *pEffect = DROPEFFECT_NONE;
    return 0;
}

LRESULT CCreateChatGroupDlg::OnDragLeave(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    return 0;
}

LRESULT CCreateChatGroupDlg::OnDrop(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    m_bButtonDown = false;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    // The position is tested again at the drop, by the same rule as in OnDragOver, because the
    // drag source alone doesn't say whether to add or remove. Here wParam is the data and lParam
    // its size in bytes.
    const bool bInside = InSelectedList(pt);
    const std::vector<std::string> ids = DroppedIds(reinterpret_cast<const void*>(wParam), static_cast<size_t>(lParam));
    if ((m_nDragSource == 0 || m_nDragSource == 1) && bInside)
        DropAddMembers(ids);
    else if (m_nDragSource == 2 && !bInside)
        DropRemoveMembers(ids);
    return 0;
}
