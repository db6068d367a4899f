/*
 * Implements a list row that is itself a container for child controls. It keeps its index,
 * selection and hot state, and reports selection and hover to the owning list, which also receives
 * the events the row doesn't use. Most drawing and visibility work goes through the ListRow
 * helpers, with colours and text settings taken from the owner's list info. The owner and index
 * have to be set before selecting the row can reach the right entry. Rows moved while out of view
 * skip the layout of their children until they are seen.
 */
#include "ListContainerElementUI.h"
#include "AttributeParse.h"
#include "ListRowSupport.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

namespace {
// Serves as a visitor, not a search: it returns NULL so that no control counts as found and the
// walk goes on.
CControlUI* CALLBACK ClearUpdateNeeded(CControlUI* pThis, LPVOID) {
    pThis->NeedUpdate(false);
    return NULL;
}
}  // namespace

CListContainerElementUI::CListContainerElementUI()
    : m_iIndex(-1), m_bSelected(false), m_uButtonState(0), m_pOwner(NULL) {}

LPCWSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

// The cast to the requested type comes before the conversion to LPVOID. An interface base can lie
// at another address than the object, and the caller casts the bare pointer straight back to that
// interface.
LPVOID CListContainerElementUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
    if (wcscmp(pstrName, L"ListContainerElement") == 0) return static_cast<CListContainerElementUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CListContainerElementUI::GetControlFlags() const { return 4; }  // wants Return

int CListContainerElementUI::GetIndex() const { return m_iIndex; }
void CListContainerElementUI::SetIndex(int iIndex) { m_iIndex = iIndex; }
IListOwnerUI* CListContainerElementUI::GetOwner() { return m_pOwner; }
// The owner is kept as the list interface, not as a control. NULL detaches the row, which is why
// uses of m_pOwner test it first.
void CListContainerElementUI::SetOwner(CControlUI* pOwner) {
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : NULL;
}
bool CListContainerElementUI::IsSelected() const { return m_bSelected; }
bool CListContainerElementUI::IsExpanded() const { return false; }
bool CListContainerElementUI::Expand(bool) { return false; }

bool CListContainerElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, L"itemactivate");
    return true;
}

void CListContainerElementUI::SetVisible(bool bVisible) {
    // The owner is asked only when the flag really changes. If it takes the change over, the row
    // just switches its flag and passes it to its children; otherwise the full SetVisible of the
    // base runs.
    if (m_bVisible != bVisible && m_pOwner && m_pOwner->DeferRowVisible(this)) {
        SwitchVisible(bVisible);
        PassVisibleToItems();
    } else {
        CContainerUI::SetVisible(bVisible);
    }
    if (!IsVisible() && m_bSelected) {
        // The flag is cleared before the owner is told, so the row already reads as unselected
        // during SelectItem(-1).
        m_bSelected = false;
        if (m_pOwner) m_pOwner->SelectItem(-1);
    }
}

void CListContainerElementUI::SetEnabled(bool bEnable) {
    // The row's children keep their own enabled state.
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
    // Hot and pressed state would otherwise survive and show again when the row is enabled.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CListContainerElementUI::Invalidate() { ListRow::Invalidate(this); }

void CListContainerElementUI::SetPos(RECT rc) {
    // Out of sight before and after the move: only the row's own rectangle moves;
    // its children are placed when it comes into view again.
    if (m_pManager != NULL && !m_bFloat && ListRow::OutOfSight(this, m_rcItem) && ListRow::OutOfSight(this, rc)) {
        // The base SetPos is bypassed here, so an inverted rectangle is straightened by hand: left
        // 10 with right 5 becomes right 10, a width of 0.
        if (rc.right < rc.left) rc.right = rc.left;
        if (rc.bottom < rc.top) rc.bottom = rc.top;
        m_rcItem = rc;
        // Its children are laid out with it when it comes into view; left marked,
        // each would cost the paint's update search a walk of the whole tree.
        FindControl(ClearUpdateNeeded, NULL, FIND_ALL);
        return;
    }
    // A row that is in view at either end of the move, floats or has no manager gets the full
    // layout, children included.
    CContainerUI::SetPos(rc);
}

// Selecting goes through the owner with this row's index, while deselecting changes only the row's
// own flag. A disabled row refuses both and returns false.
bool CListContainerElementUI::Select(bool bSelect) {
    if (!IsEnabled()) return false;
    m_bSelected = bSelect;
    if (bSelect && m_pOwner != NULL) m_pOwner->SelectItem(m_iIndex);
    Invalidate();
    return true;
}

// Sets the flag without calling the owner, so a list can use it on its rows without being called
// back through SelectItem.
bool CListContainerElementUI::SetSelect(bool bSelect) {
    if (!IsEnabled()) return false;
    bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // With Ctrl held, the row is repainted even if its flag already has the requested value.
    if (bSelect != m_bSelected || bCtrl) {
        m_bSelected = bSelect;
        Invalidate();
    }
    return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    // A row that takes no mouse input passes mouse events up, so the list still sees them.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pOwner != NULL) m_pOwner->DoEvent(event);
        else CContainerUI::DoEvent(event);
        return;
    }
    if (event.Type == EVT_DBLCLICK) {
        if (IsEnabled()) {
            Activate();
            Invalidate();
        }
        return;
    }
    if (event.Type == EVT_KEYDOWN && IsEnabled()) {
        if (event.chKey == VK_RETURN) {
            Activate();
            Invalidate();
            return;
        }
        if (event.chKey == VK_SPACE) {
            if (m_pManager) m_pManager->SendNotify(this, L"space");
            Invalidate();
            return;
        }
    }
    // The selection mode decides when a left click selects: on the press in a single-selection
    // list, on the release in a multi-selection list or without an owner.
    bool bMultiOwner = m_pOwner != NULL && m_pOwner->IsMultiSelectItem();
    switch (event.Type) {
    case EVT_MOUSEMOVE:
        return;
    case EVT_MOUSELEAVE:
        if (m_pManager) m_pManager->SendNotify(this, L"mouseleave");
        // The owner hears of a leave only if the row was hot, so a row that was disabled when the
        // pointer came in sends none. The mouseleave notification goes out in both cases.
        if ((m_uButtonState & STATE_HOT) != 0) {
            m_uButtonState &= ~STATE_HOT;
            if (m_pOwner) {
                // A copy is changed so that the caller's event stays as it was. Its wParam carries
                // the row, which tells the owner where the event came from.
                TEventUI e = event;
                e.wParam = reinterpret_cast<WPARAM>(this);
                m_pOwner->DoEvent(e);
            }
            Invalidate();
        }
        return;
    case EVT_MOUSEENTER:
        if (m_pManager) m_pManager->SendNotify(this, L"mouseenter");
        if (IsEnabled()) {
            m_uButtonState |= STATE_HOT;
            if (m_pOwner) {
                TEventUI e = event;
                e.wParam = reinterpret_cast<WPARAM>(this);
                m_pOwner->DoEvent(e);
            }
            Invalidate();
        }
        return;
    case EVT_BUTTONDOWN:
        if (IsEnabled()) {
            if (m_pOwner != NULL && !bMultiOwner) {
                // Selection comes before the itemclick notification, so a handler already finds
                // the row selected.
                Select(true);
                Invalidate();
            }
            if (m_pManager) m_pManager->SendNotify(this, L"itemclick");
        }
        return;
    case EVT_BUTTONUP:
        if (IsEnabled()) {
            // Here the notification comes first, so a buttonup handler still sees the selection as
            // it was before the release.
            if (m_pManager) m_pManager->SendNotify(this, L"buttonup");
            if (m_pOwner == NULL || bMultiOwner) {
                Select(true);
                Invalidate();
            }
        }
        return;
    case EVT_RBUTTONDOWN:
        if (IsEnabled()) {
            // The right button selects on the press in either selection mode, ahead of the
            // rbuttonup notification.
            Select(true);
            Invalidate();
        }
        return;
    case EVT_RBUTTONUP:
        if (m_pManager) m_pManager->SendNotify(this, L"rbuttonup");
        return;
    default:
        break;
    }
    if (m_pOwner != NULL) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CListContainerElementUI::SetHotBkImage(LPCWSTR pStrImage) {
    if (m_sHotBkImage == pStrImage) return;
    m_sHotBkImage = pStrImage;
    Invalidate();
}
void CListContainerElementUI::SetSelectedBkImage(LPCWSTR pStrImage) {
    if (m_sSelectedBkImage == pStrImage) return;
    m_sSelectedBkImage = pStrImage;
    Invalidate();
}

void CListContainerElementUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"selected") == 0) Select(true);
    else if (wcscmp(pstrName, L"itemhotimage") == 0) SetHotBkImage(pstrValue);
    else if (wcscmp(pstrName, L"itemselectedimage") == 0) SetSelectedBkImage(pstrValue);
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT&) {
    // Addresses are passed, not copies, because DrawBk empties the row's background image name
    // when that image cannot be drawn.
    ListRow::BkImages images = {&m_sBkImage, &m_sSelectedBkImage, &m_sHotBkImage};
    ListRow::DrawBk(hDC, this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState, images);
}

void CListContainerElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    // Without an owner there is no list info to supply the font, padding and colours.
    if (m_sText.IsEmpty() || m_pOwner == NULL) return;
    TListInfoUI* pInfo = m_pOwner->GetListInfo();
    DWORD color = ListRow::TextColor(pInfo, IsEnabled(), m_bSelected, m_uButtonState);
    ListRow::DrawText(hDC, this, pInfo, rcItem, m_sText, color);
}

void CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    // The order is the stacking order: background, then the row's own text, then the children on
    // top.
    DrawItemBk(hDC, m_rcItem);
    DrawItemText(hDC, m_rcItem);
    CContainerUI::DoPaint(hDC, rcPaint);
}

}  // namespace LumoraCore
