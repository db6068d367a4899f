/*
 * Runs a list built from a header and a scrolling body, both children of a vertical layout. Added
 * controls are routed by kind: a header may replace an empty one, header items become columns, and
 * other controls go into the body. The list holds the drawing record that rows read, and knows its
 * selected and expanded rows by index, so those numbers make sense only for the current row order.
 * Layout copies the header items' positions into the record as column rectangles. Keys, the wheel
 * in select mode and the removal of the selected row change the selection through SelectItem.
 */
#include "ListUI.h"
#include "AttributeParse.h"
#include "LabelUI.h"
#include "ListInfoSupport.h"
#include "ListBodyUI.h"
#include "ListHeaderUI.h"
#include "PaintManagerUI.h"
#include "ScrollBarUI.h"

namespace LumoraCore {

using ListOwner::AsRow;

CListUI::CListUI() : m_bScrollSelect(false), m_iCurSel(-1), m_iExpandedItem(-1), m_pCallback(NULL) {
    ListInfo::SetDefaults(m_ListInfo);

    m_pList = new CListBodyUI(this);
    m_pHeader = new CListHeaderUI;
    // m_pHeader is set beforehand, so Add finds its own header and skips the replacement step.
    Add(m_pHeader);
    // The body goes in through the base class, because this class's own Add would make it an item
    // of itself.
    CVerticalLayoutUI::Add(m_pList);
}

CListUI::~CListUI() {}

LPCWSTR CListUI::GetClass() const { return L"ListUI"; }

// Callers get an untyped pointer and cast it straight to the interface they asked for. Each branch
// therefore casts to exactly that type, as the base classes can lie at different addresses.
LPVOID CListUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"List") == 0) return static_cast<CListUI*>(this);
    if (wcscmp(pstrName, L"IList") == 0) return static_cast<IListUI*>(this);
    if (wcscmp(pstrName, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(static_cast<IListUI*>(this));
    return CVerticalLayoutUI::GetInterface(pstrName);
}

UINT CListUI::GetControlFlags() const { return FLAG_TABSTOP; }

bool CListUI::GetScrollSelect() const { return m_bScrollSelect; }
void CListUI::SetScrollSelect(bool bScrollSelect) { m_bScrollSelect = bScrollSelect; }
int CListUI::GetCurSel() const { return m_iCurSel; }
CListHeaderUI* CListUI::GetHeader() const { return m_pHeader; }
CContainerUI* CListUI::GetList() const { return m_pList; }
TListInfoUI* CListUI::GetListInfo() { return &m_ListInfo; }
IListCallbackUI* CListUI::GetTextCallback() const { return m_pCallback; }
// Rows call this object while they paint, and the list's destructor does not delete it, so the
// caller must keep it alive while it is set.
void CListUI::SetTextCallback(IListCallbackUI* pCallback) { m_pCallback = pCallback; }
int CListUI::GetExpandedItem() const { return m_iExpandedItem; }
// This is the body's own array. Changes made directly in it bypass the renumbering and the
// selection index.
CStdPtrArray& CListUI::GetItemList() { return m_pList->GetItemList(); }

void CListUI::RecountColumns() {
    int n = m_pHeader ? m_pHeader->GetCount() : 0;
    // The cap bounds the loops that index rcColumn. Header items beyond it stay in the header but
    // get no column.
    m_ListInfo.nColumns = n < UILIST_MAX_COLUMNS ? n : UILIST_MAX_COLUMNS;
}

void CListUI::ReindexFrom(int iFirst, int iLast) { ListOwner::Reindex(m_pList, iFirst, iLast); }

void CListUI::BeginRowBatch() { ++m_nRowBatch; }

// Batches nest, and just the outermost end acts. After two begins and three deferred changes, the
// first end returns at once, and the second asks for one layout and sends itemsvisible with 3. An
// end without a begin is ignored.
void CListUI::EndRowBatch() {
    if (m_nRowBatch == 0 || --m_nRowBatch > 0) return;
    // The count is reset before the notice goes out, so a handler that opens a new batch starts
    // from zero.
    const int nChanged = m_nRowBatchChanged;
    m_nRowBatchChanged = 0;
    if (nChanged == 0) return;
    // What each row's own change would have asked of its parent, once.
    m_pList->NeedUpdate();
    m_pList->Invalidate();
    if (m_pManager) {
        m_pManager->NeedUpdate();
        m_pManager->SendNotify(this, L"itemsvisible", static_cast<WPARAM>(nChanged), 0);
    }
}

// True tells the caller that the end of the batch will do the refresh. This holds for direct
// children of the body while a batch is open; each call counts, so a row that changes twice adds
// 2.
bool CListUI::DeferRowVisible(CControlUI* pRow) {
    if (m_nRowBatch == 0 || !pRow || pRow->GetParent() != m_pList) return false;
    ++m_nRowBatchChanged;
    return true;
}

CControlUI* CListUI::GetItemAt(int iIndex) const { return m_pList->GetItemAt(iIndex); }
// Counts the body's items; the header and its columns are not included.
int CListUI::GetCount() const { return m_pList->GetCount(); }

int CListUI::GetItemIndex(CControlUI* pControl) const {
    // The list's direct children are tried first, so the header and the body answer with their
    // place in the layout. A header item answers with its column and a row with its place in the
    // body.
    int i = CVerticalLayoutUI::GetItemIndex(pControl);
    if (i >= 0) return i;
    if (pControl && wcsstr(pControl->GetClass(), L"ListHeaderItemUI") != NULL && m_pHeader)
        return m_pHeader->GetItemIndex(pControl);
    return m_pList->GetItemIndex(pControl);
}

bool CListUI::Add(CControlUI* pControl) {
    if (pControl == NULL) return false;
    if (pControl->GetInterface(L"ListHeader") != NULL) {
        if (m_pHeader != pControl) {
            // Only an empty header gives way to another one.
            if (m_pHeader != NULL && m_pHeader->GetCount() > 0) return false;
            if (m_pHeader != NULL) CVerticalLayoutUI::Remove(m_pHeader);
            m_pHeader = static_cast<CListHeaderUI*>(pControl);
        }
        // The header may arrive with items already in it, so the columns are counted again.
        RecountColumns();
        return CVerticalLayoutUI::AddAt(pControl, 0);
    }
    if (wcsstr(pControl->GetClass(), L"ListHeaderItemUI") != NULL) {
        bool bRet = m_pHeader->Add(pControl);
        RecountColumns();
        return bRet;
    }
    // The row learns its index before it is added: the current count is the place an appended row
    // will take.
    ListOwner::Adopt(pControl, this, GetCount());
    return m_pList->Add(pControl);
}

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (pControl == NULL) return false;
    if (pControl->GetInterface(L"ListHeader") != NULL) return Add(pControl);
    if (wcsstr(pControl->GetClass(), L"ListHeaderItemUI") != NULL) {
        bool bRet = m_pHeader->AddAt(pControl, iIndex);
        RecountColumns();
        return bRet;
    }
    // The insertion comes first, so a refused index leaves the rows' numbers and the selection
    // alone.
    if (!m_pList->AddAt(pControl, iIndex)) return false;
    ListOwner::Adopt(pControl, this, iIndex);
    ReindexFrom(iIndex + 1);
    // The selected row moves back when something enters at or before its place: with row 3
    // selected, an insertion at 1 or at 3 makes it 4.
    if (m_iCurSel >= iIndex) m_iCurSel++;
    return true;
}

bool CListUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    if (pControl == NULL) return false;
    if (pControl->GetInterface(L"ListHeader") != NULL) return CVerticalLayoutUI::SetItemIndex(pControl, iIndex);
    if (wcsstr(pControl->GetClass(), L"ListHeaderItemUI") != NULL) return m_pHeader->SetItemIndex(pControl, iIndex);
    int iOld = m_pList->GetItemIndex(pControl);
    if (iOld < 0) return false;
    if (iOld == iIndex) return true;
    // The selected row is remembered by pointer, since its index may change in the move, and is
    // asked for its new number after the renumbering.
    IListItemUI* pSelected = m_iCurSel >= 0 ? AsRow(m_pList->GetItemAt(m_iCurSel)) : NULL;
    if (!m_pList->SetItemIndex(pControl, iIndex)) return false;
    // Just the rows between the two places shift. Moving row 1 to 4 renumbers 1 to 4, and a
    // selection at 3 becomes 2.
    ReindexFrom(iOld < iIndex ? iOld : iIndex, iOld < iIndex ? iIndex : iOld);
    if (pSelected) m_iCurSel = pSelected->GetIndex();
    return true;
}

bool CListUI::SetItemIndexByName(LPCWSTR pstrName, int iIndex) {
    for (int i = 0; i < m_pList->GetCount(); i++) {
        CControlUI* p = m_pList->GetItemAt(i);
        // The first item with the name is moved; later ones of the same name are not looked at.
        if (p->GetName() == pstrName) return SetItemIndex(p, iIndex);
    }
    return false;
}

bool CListUI::Remove(CControlUI* pControl) {
    if (pControl == NULL) return false;
    if (pControl->GetInterface(L"ListHeader") != NULL) {
        // The pointer is dropped before the base class removes the control, so the list does not
        // hold on to a header it no longer has.
        if (pControl == m_pHeader) m_pHeader = NULL;
        return CVerticalLayoutUI::Remove(pControl);
    }
    if (wcsstr(pControl->GetClass(), L"ListHeaderItemUI") != NULL && m_pHeader) {
        bool bRet = m_pHeader->Remove(pControl);
        RecountColumns();
        return bRet;
    }
    int iIndex = m_pList->GetItemIndex(pControl);
    if (iIndex < 0) return false;
    // Going by index lets RemoveAt correct the selection and the expanded row as well.
    return RemoveAt(iIndex);
}

bool CListUI::RemoveAt(int iIndex) {
    if (!m_pList->RemoveAt(iIndex)) return false;
    // The rows behind the gap have moved up one place and take new numbers, before any of them is
    // selected below.
    ReindexFrom(iIndex);
    if (iIndex == m_iCurSel) {
        // Cleared before the new choice, because the old index now belongs to another row.
        // SelectItem then deselects nothing and reports -1 as the old selection.
        m_iCurSel = -1;
        int iNext = m_pList->FindSelectable(iIndex, false);
        if (iNext >= 0) SelectItem(iNext, false);
    } else if (iIndex < m_iCurSel) {
        // A removal ahead of the selected row pulls it up by one: with row 5 selected, removing
        // row 2 makes it 4.
        m_iCurSel--;
    }
    if (iIndex == m_iExpandedItem) m_iExpandedItem = -1;
    else if (iIndex < m_iExpandedItem) m_iExpandedItem--;
    return true;
}

void CListUI::RemoveAll() {
    // Both indexes are cleared before the rows go. The header keeps its columns, and no itemselect
    // is sent from here.
    m_iCurSel = -1;
    m_iExpandedItem = -1;
    m_pList->RemoveAll();
}

bool CListUI::SelectItem(int iIndex, bool bTakeFocus) {
    int iOldSel = m_iCurSel;
    if (iIndex < 0) {
        // An explicit -1 clears the selection.
        IListItemUI* pOld = AsRow(m_pList->GetItemAt(m_iCurSel));
        if (pOld) pOld->SetSelect(false);
        m_iCurSel = -1;
        // False is returned although the selection was cleared, and no itemselect is sent.
        return false;
    }
    // A row that cannot be selected leaves the current selection as it is.
    CControlUI* pControl = m_pList->GetItemAt(iIndex);
    IListItemUI* pRow = AsRow(pControl);
    if (pControl == NULL || !pControl->IsEnabled() || pRow == NULL) return false;

    // Choosing the row that is already selected deselects and selects it again, and sends
    // itemselect with the same index twice.
    IListItemUI* pOld = AsRow(m_pList->GetItemAt(iOldSel));
    if (pOld) pOld->SetSelect(false);
    m_iCurSel = iIndex;
    // The index is already the new one while the row takes the selection. If the row refuses, the
    // old index and the old row's state are put back.
    if (!pRow->SetSelect(true)) {
        m_iCurSel = iOldSel;
        if (pOld) pOld->SetSelect(true);
        return false;
    }
    EnsureVisible(m_iCurSel);
    if (bTakeFocus) pControl->SetFocus();
    // Sent last, after scrolling and focus, with the new index in wParam and the previous one in
    // lParam, -1 if there was none.
    if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(iOldSel));
    return true;
}

bool CListUI::ExpandItem(int iIndex, bool bExpand) {
    // While one open row at a time is allowed, the open one folds first, whatever iIndex says. A
    // call with bExpand false therefore needs no valid index.
    if (m_iExpandedItem >= 0 && !m_ListInfo.bMultiExpandable) {
        IListItemUI* pOld = AsRow(m_pList->GetItemAt(m_iExpandedItem));
        if (pOld) pOld->Expand(false);
        m_iExpandedItem = -1;
    }
    if (bExpand) {
        CControlUI* pControl = m_pList->GetItemAt(iIndex);
        IListItemUI* pRow = AsRow(pControl);
        if (pControl == NULL || !pControl->IsVisible() || pRow == NULL) return false;
        m_iExpandedItem = iIndex;
        // A row that refuses leaves no expanded row recorded; the one folded above stays folded.
        if (!pRow->Expand(true)) {
            m_iExpandedItem = -1;
            return false;
        }
    }
    NeedUpdate();
    return true;
}

void CListUI::EnsureVisible(int iIndex) {
    if (m_iCurSel < 0) return;
    CControlUI* pControl = m_pList->GetItemAt(iIndex);
    if (pControl == NULL) return;
    RECT rcItem = pControl->GetPos();
    RECT rcList = m_pList->GetPos();
    RECT rcInset = m_pList->GetInset();
    // The visible height is the body without its inset and without a horizontal scroll bar that is
    // showing.
    rcList.top += rcInset.top;
    rcList.bottom -= rcInset.bottom;
    CScrollBarUI* pHor = m_pList->GetHorizontalScrollBar();
    if (pHor && pHor->IsVisible()) rcList.bottom -= pHor->GetFixedHeight();
    if (rcItem.top >= rcList.top && rcItem.bottom < rcList.bottom) return;
    int dy = 0;
    // The scroll is the smallest that brings the edge into view. In a list from 100 to 300, a row
    // from 290 to 320 scrolls by 20 and one from 80 to 110 by -20. A row that sticks out at both
    // ends is aligned at its bottom.
    if (rcItem.top < rcList.top) dy = rcItem.top - rcList.top;
    if (rcItem.bottom > rcList.bottom) dy = rcItem.bottom - rcList.bottom;
    Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy) {
    // A row that ends exactly at the list's bottom edge gets here with 0, and nothing is moved.
    if (dx == 0 && dy == 0) return;
    SIZE sz = m_pList->GetScrollPos();
    m_pList->SetScrollPos(SIZE{sz.cx + dx, sz.cy + dy});
}

int CListUI::GetChildPadding() const { return m_pList->GetChildPadding(); }
void CListUI::SetChildPadding(int iPadding) { m_pList->SetChildPadding(iPadding); }
void CListUI::SetAutoDestroy(bool bAuto) {
    CVerticalLayoutUI::SetAutoDestroy(bAuto);
    // The rows are children of the body, so the flag has to be passed on to it.
    if (m_pList) m_pList->SetAutoDestroy(bAuto);
}
void CListUI::SetMultiExpanding(bool bMultiExpandable) { m_ListInfo.bMultiExpandable = bMultiExpandable; }

// Font, text style and padding bear on how rows are laid out, so their setters ask for a new
// layout; the colour and image setters below just repaint.
void CListUI::SetItemFont(int iFont) {
    m_ListInfo.nFont = iFont;
    NeedUpdate();
}
int CListUI::GetItemFont() const { return m_ListInfo.nFont; }
void CListUI::SetItemTextStyle(UINT uStyle) {
    m_ListInfo.uTextStyle = uStyle;
    NeedUpdate();
}
UINT CListUI::GetItemTextStyle() const { return m_ListInfo.uTextStyle; }
void CListUI::SetItemTextPadding(RECT rc) {
    m_ListInfo.rcTextPadding = rc;
    NeedUpdate();
}
RECT CListUI::GetItemTextPadding() const { return m_ListInfo.rcTextPadding; }

// Each use defines one setter and its getter over a member of the record.
#define LIST_COLOR_ACCESSORS(Name, field)                       \
    void CListUI::Set##Name(DWORD dwColor) {                     \
        m_ListInfo.field = dwColor;                              \
        Invalidate();                                            \
    }                                                            \
    DWORD CListUI::Get##Name() const { return m_ListInfo.field; }
// The getters return a pointer to the record's own string, which holds until that image is set
// again.
#define LIST_IMAGE_ACCESSORS(Name, field)                          \
    void CListUI::Set##Name(LPCWSTR pStrImage) {                    \
        m_ListInfo.field = pStrImage;                               \
        Invalidate();                                               \
    }                                                               \
    LPCWSTR CListUI::Get##Name() const { return m_ListInfo.field; }

LIST_COLOR_ACCESSORS(ItemTextColor, dwTextColor)
LIST_COLOR_ACCESSORS(ItemBkColor, dwBkColor)
LIST_COLOR_ACCESSORS(SelectedItemTextColor, dwSelectedTextColor)
LIST_COLOR_ACCESSORS(SelectedItemBkColor, dwSelectedBkColor)
LIST_COLOR_ACCESSORS(HotItemTextColor, dwHotTextColor)
LIST_COLOR_ACCESSORS(HotItemBkColor, dwHotBkColor)
LIST_COLOR_ACCESSORS(DisabledItemTextColor, dwDisabledTextColor)
LIST_COLOR_ACCESSORS(DisabledItemBkColor, dwDisabledBkColor)
LIST_COLOR_ACCESSORS(ItemLineColor, dwLineColor)
LIST_IMAGE_ACCESSORS(ItemBkImage, sBkImage)
LIST_IMAGE_ACCESSORS(SelectedItemImage, sSelectedImage)
LIST_IMAGE_ACCESSORS(HotItemImage, sHotImage)
LIST_IMAGE_ACCESSORS(DisabledItemImage, sDisabledImage)
#undef LIST_COLOR_ACCESSORS
#undef LIST_IMAGE_ACCESSORS

void CListUI::SetAlternateBk(bool bAlternateBk) {
    m_ListInfo.bAlternateBk = bAlternateBk;
    Invalidate();
}
bool CListUI::IsAlternateBk() const { return m_ListInfo.bAlternateBk; }
void CListUI::SetItemShowHtml(bool bShowHtml) {
    // Markup changes how texts are measured, so a new layout is asked for, but not when the value
    // stays the same.
    if (m_ListInfo.bShowHtml == bShowHtml) return;
    m_ListInfo.bShowHtml = bShowHtml;
    NeedUpdate();
}
bool CListUI::IsItemShowHtml() const { return m_ListInfo.bShowHtml; }

void CListUI::UpdateColumns(int dxScroll) {
    if (m_pHeader == NULL) return;
    RecountColumns();
    bool bHidden = !m_pHeader->IsVisible();
    // The items of a hidden header would fail the visibility test below, so they are shown while
    // their places are read and hidden again at the end.
    if (bHidden) {
        for (int i = 0; i < m_pHeader->GetCount(); i++) m_pHeader->GetItemAt(i)->SetInternVisible(true);
    }
    for (int i = 0; i < m_ListInfo.nColumns; i++) {
        CControlUI* pItem = m_pHeader->GetItemAt(i);
        // A skipped item leaves its column's rectangle as it was.
        if (!pItem->IsVisible() || pItem->IsFloat()) continue;
        // A positive dxScroll moves the items left: one from 100 to 200 goes to 70 to 170 for a
        // scroll of 30. The moved place is what the record then gets.
        if (dxScroll != 0) {
            RECT rc = pItem->GetPos();
            ::OffsetRect(&rc, -dxScroll, 0);
            pItem->SetPos(rc);
        }
        m_ListInfo.rcColumn[i] = pItem->GetPos();
    }
    if (bHidden) {
        for (int i = 0; i < m_pHeader->GetCount(); i++) m_pHeader->GetItemAt(i)->SetInternVisible(false);
    }
}

void CListUI::SetPos(RECT rc) {
    CVerticalLayoutUI::SetPos(rc);
    if (m_pHeader == NULL) return;
    RecountColumns();
    if (!m_pHeader->IsVisible()) {
        for (int i = 0; i < m_pHeader->GetCount(); i++) m_pHeader->GetItemAt(i)->SetInternVisible(true);
        // A hidden header still has to place its items, because the rows take their columns from
        // them. It gets the list's width and no height, with the items visible just for this step.
        m_pHeader->SetPos(RECT{rc.left, 0, rc.right, 0});
        for (int i = 0; i < m_pHeader->GetCount(); i++) m_pHeader->GetItemAt(i)->SetInternVisible(false);
    }
    // The layout has just placed the header items without regard to scrolling, so the whole scroll
    // offset is applied, not a difference from the last one.
    int x = m_pList->GetScrollPos().cx;
    UpdateColumns(x > 0 ? x : 0);
}

void CListUI::DoEvent(TEventUI& event) {
    // A list with its mouse switched off passes mouse events to its parent, if it has one.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CVerticalLayoutUI::DoEvent(event);
        return;
    }
    // Focus changes are recorded here and end here; the base class does not get them.
    if (event.Type == EVT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == EVT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }
    // A key that finds no selectable row leaves the selection as it is.
    auto selectFound = [this](int iFound) {
        if (iFound >= 0) SelectItem(iFound, true);
    };
    if (event.Type == EVT_KEYDOWN) {
        int n = GetCount();
        switch (event.chKey) {
        case VK_UP:
            // Without a selection, Up starts at the last row and Down at the first. Otherwise the
            // search starts at the neighbour of the selected row.
            if (n > 0) selectFound(m_pList->FindSelectable(m_iCurSel >= 0 ? m_iCurSel - 1 : n - 1, false));
            return;
        case VK_DOWN:
            if (n > 0) selectFound(m_pList->FindSelectable(m_iCurSel >= 0 ? m_iCurSel + 1 : 0, true));
            return;
        // The page keys scroll the body and leave the selection alone.
        case VK_PRIOR:
            PageUp();
            return;
        case VK_NEXT:
            PageDown();
            return;
        case VK_HOME:
            if (n > 0) selectFound(m_pList->FindSelectable(0, false));
            return;
        case VK_END:
            if (n > 0) selectFound(m_pList->FindSelectable(n - 1, true));
            return;
        case VK_RETURN:
            // Return activates the selected row and does nothing without one.
            if (m_iCurSel >= 0) {
                CControlUI* p = GetItemAt(m_iCurSel);
                if (p) p->Activate();
            }
            return;
        default:
            break;
        }
    }
    if (event.Type == EVT_SCROLLWHEEL) {
        int n = GetCount();
        switch (LOWORD(event.wParam)) {
        case SB_LINEUP:
            // With scroll-select on, the wheel moves the selection by the same search as the arrow
            // keys, and SelectItem scrolls as needed. Otherwise the body scrolls and the selection
            // stays.
            if (m_bScrollSelect) {
                if (n > 0) selectFound(m_pList->FindSelectable(m_iCurSel >= 0 ? m_iCurSel - 1 : n - 1, false));
            } else {
                LineUp();
            }
            return;
        case SB_LINEDOWN:
            if (m_bScrollSelect) {
                if (n > 0) selectFound(m_pList->FindSelectable(m_iCurSel >= 0 ? m_iCurSel + 1 : 0, true));
            } else {
                LineDown();
            }
            return;
        default:
            break;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    // The record's names are tried first, and the kind returned sets the cost: nothing for now, a
    // new layout or a repaint. Other names go on to the list's own attributes and then to the base
    // class.
    switch (ListInfo::ApplyAttribute(m_ListInfo, pstrName, pstrValue, true)) {
    case ListInfo::Stored: return;
    case ListInfo::TextLayout: NeedUpdate(); return;
    case ListInfo::Look: Invalidate(); return;
    default: break;
    }
    if (wcscmp(pstrName, L"header") == 0) {
        // The value "hidden" hides the header; any other value shows it.
        if (m_pHeader) m_pHeader->SetVisible(wcscmp(pstrValue, L"hidden") != 0);
    } else if (wcscmp(pstrName, L"headerbkimage") == 0) {
        if (m_pHeader) m_pHeader->SetBkImage(pstrValue);
    } else if (wcscmp(pstrName, L"scrollselect") == 0) {
        SetScrollSelect(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"multiexpanding") == 0) {
        SetMultiExpanding(IsTrue(pstrValue));
    } else {
        CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
}

// Scrolling belongs to the body, so this and the calls below are passed on to it, and the header
// keeps its place above the rows.
SIZE CListUI::GetScrollPos() const { return m_pList->GetScrollPos(); }
SIZE CListUI::GetScrollRange() const { return m_pList->GetScrollRange(); }
void CListUI::SetScrollPos(SIZE szPos) { m_pList->SetScrollPos(szPos); }
void CListUI::LineUp() { m_pList->LineUp(); }
void CListUI::LineDown() { m_pList->LineDown(); }
void CListUI::PageUp() { m_pList->PageUp(); }
void CListUI::PageDown() { m_pList->PageDown(); }
void CListUI::HomeUp() { m_pList->HomeUp(); }
void CListUI::EndDown() { m_pList->EndDown(); }
void CListUI::LineLeft() { m_pList->LineLeft(); }
void CListUI::LineRight() { m_pList->LineRight(); }
void CListUI::PageLeft() { m_pList->PageLeft(); }
void CListUI::PageRight() { m_pList->PageRight(); }
void CListUI::HomeLeft() { m_pList->HomeLeft(); }
void CListUI::EndRight() { m_pList->EndRight(); }
void CListUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    m_pList->EnableScrollBar(bEnableVertical, bEnableHorizontal);
}
CScrollBarUI* CListUI::GetVerticalScrollBar() const { return m_pList->GetVerticalScrollBar(); }
CScrollBarUI* CListUI::GetHorizontalScrollBar() const { return m_pList->GetHorizontalScrollBar(); }

}  // namespace LumoraCore
