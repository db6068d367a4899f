/*
 * Implements the plain, childless list row, together with the ListRow helpers that container rows
 * use as well. The helpers work out which part of a row can be seen, limit repainting to it, and
 * draw background and text from the list info shared by all rows of an owner. The row adds its
 * index, its selection and the activation by double-click or Return, and leaves other events to
 * the owner. Selection runs from the row to the owner through Select, while SetSelect changes only
 * the row.
 */
#include "ListElementUI.h"
#include "ContainerUI.h"
#include "ListRowSupport.h"
#include "PaintManagerUI.h"
#include "RenderEngine.h"
#include "RenderHtmlText.h"
#include "ScrollBarUI.h"

namespace LumoraCore {

namespace ListRow {

namespace {
// The part of the screen the row's parent shows; false when nothing is shown.
bool VisibleArea(CControlUI* pRow, RECT& rcArea) {
    // Starts with the parent's rectangle, less its inset and visible scroll bars, and clips it by
    // each further ancestor. A parent reaching from 0 to 500 inside an ancestor that ends at 300
    // leaves 0 to 300. rcArea is written only on success.
    CControlUI* pParent = pRow->GetParent();
    CContainerUI* pContainer = pParent ? static_cast<CContainerUI*>(pParent->GetInterface(L"Container")) : NULL;
    if (pContainer == NULL) return false;
    RECT rc = pContainer->GetPos();
    RECT rcInset = pContainer->GetInset();
    rc.left += rcInset.left;
    rc.top += rcInset.top;
    rc.right -= rcInset.right;
    rc.bottom -= rcInset.bottom;
    CScrollBarUI* pVer = pContainer->GetVerticalScrollBar();
    if (pVer && pVer->IsVisible()) rc.right -= pVer->GetFixedWidth();
    CScrollBarUI* pHor = pContainer->GetHorizontalScrollBar();
    if (pHor && pHor->IsVisible()) rc.bottom -= pHor->GetFixedHeight();
    // The walk begins above the parent because rc already covers the parent itself, and more
    // tightly than its full rectangle.
    for (CControlUI* p = pParent->GetParent(); p; p = p->GetParent()) {
        RECT rcTemp = rc;
        const RECT& rcParent = p->GetPos();
        if (!::IntersectRect(&rc, &rcTemp, &rcParent)) return false;
    }
    rcArea = rc;
    return true;
}
}  // namespace

// Marks just the visible part of the row for repainting, so a row scrolled out of view causes no
// paint at all.
void Invalidate(CControlUI* pRow) {
    if (!pRow->IsVisible()) return;
    CControlUI* pParent = pRow->GetParent();
    if (pParent == NULL || pParent->GetInterface(L"Container") == NULL) {
        // The qualified call reaches the base version directly. A virtual call would land in the
        // row's override, which calls this function, and recurse without end.
        pRow->CControlUI::Invalidate();
        return;
    }
    RECT rcArea, rc;
    if (!VisibleArea(pRow, rcArea)) return;
    RECT rcItem = pRow->GetPos();
    if (!::IntersectRect(&rc, &rcItem, &rcArea)) return;
    CPaintManagerUI* pm = pRow->GetManager();
    if (pm && pm->GetPaintWindow()) ::InvalidateRect(pm->GetPaintWindow(), &rc, FALSE);
}

// Takes the rectangle as a parameter so that SetPos can ask about both the old and the new place.
// An empty rectangle never intersects, so a row not yet placed counts as out of sight. Without a
// container parent the answer is false, which sends callers down the full path.
bool OutOfSight(CControlUI* pRow, const RECT& rc) {
    CControlUI* pParent = pRow->GetParent();
    if (pParent == NULL || pParent->GetInterface(L"Container") == NULL) return false;
    RECT rcArea, rcTemp;
    if (!VisibleArea(pRow, rcArea)) return true;
    return !::IntersectRect(&rcTemp, &rc, &rcArea);
}

// Paints in layers: a colour, then an image, then the line below the row. Disabled outranks
// selected, and selected outranks hot, for both colour and image.
void DrawBk(HDC hDC, CControlUI* pRow, IListOwnerUI* pOwner, int iIndex, bool bSelected, UINT uButtonState,
            const BkImages& images) {
    if (pOwner == NULL) return;
    TListInfoUI* pInfo = pOwner->GetListInfo();
    // With alternating backgrounds only even indexes get the normal colour and image: rows 0 and 2
    // do, rows 1 and 3 don't. State colours and images are not affected.
    bool bAltAllows = !pInfo->bAlternateBk || (iIndex % 2) == 0;
    bool bEnabled = pRow->IsEnabled();
    DWORD color = bAltAllows ? pInfo->dwBkColor : 0;
    // Later assignments override earlier ones, so the strongest state has to stay last.
    if ((uButtonState & STATE_HOT) != 0) color = pInfo->dwHotBkColor;
    if (bSelected) color = pInfo->dwSelectedBkColor;
    if (!bEnabled) color = pInfo->dwDisabledBkColor;
    const RECT& rcItem = pRow->GetPos();
    // A colour of 0 means no fill. The top byte is tested after the adjustment, so a colour that
    // ends up fully transparent is not drawn either.
    if (color != 0) {
        color = pRow->GetAdjustColor(color);
        if ((color >> 24) != 0) CRenderEngine::DrawColor(hDC, rcItem, color);
    }
    if (!bEnabled && !pInfo->sDisabledImage.IsEmpty()) {
        // A state image that draws ends the function, so neither the normal image nor the line
        // follows.
        if (pRow->DrawImage(hDC, pInfo->sDisabledImage)) return;
        // The name of an image that fails is emptied in the shared list info, so the other rows
        // don't try it again on each paint.
        pInfo->sDisabledImage.Empty();
    } else if (bSelected) {
        if (images.pOwnSelected && !images.pOwnSelected->IsEmpty() && pRow->DrawImage(hDC, *images.pOwnSelected))
            return;
        if (!pInfo->sSelectedImage.IsEmpty()) {
            if (pRow->DrawImage(hDC, pInfo->sSelectedImage)) return;
            pInfo->sSelectedImage.Empty();
        }
    } else if ((uButtonState & STATE_HOT) != 0) {
        if (images.pOwnHot && !images.pOwnHot->IsEmpty() && pRow->DrawImage(hDC, *images.pOwnHot)) return;
        if (!pInfo->sHotImage.IsEmpty()) {
            if (pRow->DrawImage(hDC, pInfo->sHotImage)) return;
            pInfo->sHotImage.Empty();
        }
    }
    if (bAltAllows) {
        if (images.pOwnBkImage && !images.pOwnBkImage->IsEmpty()) {
            // If the row's own image fails, nothing replaces it in this paint. Its name is now
            // empty, so the next paint turns to the list's image.
            if (!pRow->DrawImage(hDC, *images.pOwnBkImage)) images.pOwnBkImage->Empty();
        } else if (!pInfo->sBkImage.IsEmpty()) {
            if (!pRow->DrawImage(hDC, pInfo->sBkImage)) pInfo->sBkImage.Empty();
        }
    }
    if (pInfo->dwLineColor != 0) {
        // The line lies on the last pixel row inside the item: a bottom of 40 puts it at y = 39.
        RECT rcLine = {rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom - 1};
        CRenderEngine::DrawLine(hDC, rcLine, 1, pRow->GetAdjustColor(pInfo->dwLineColor));
    }
}

// Uses the same order of precedence as the background, so text and fill always match the same
// state.
DWORD TextColor(const TListInfoUI* pInfo, bool bEnabled, bool bSelected, UINT uButtonState) {
    DWORD color = pInfo->dwTextColor;
    if ((uButtonState & STATE_HOT) != 0) color = pInfo->dwHotTextColor;
    if (bSelected) color = pInfo->dwSelectedTextColor;
    if (!bEnabled) color = pInfo->dwDisabledTextColor;
    return color;
}

// rc is a copy, so taking off the padding doesn't alter the caller's rectangle. Both branches add
// DT_SINGLELINE whatever the list's style says.
void DrawText(HDC hDC, CControlUI* pRow, const TListInfoUI* pInfo, RECT rc, LPCWSTR pstrText, DWORD color) {
    rc.left += pInfo->rcTextPadding.left;
    rc.right -= pInfo->rcTextPadding.right;
    rc.top += pInfo->rcTextPadding.top;
    rc.bottom -= pInfo->rcTextPadding.bottom;
    if (pInfo->bShowHtml) {
        // No link rectangles are requested, so the count stays at 0 and just satisfies the
        // parameter.
        int nLinks = 0;
        CRenderHtmlText::DrawHtmlText(hDC, pRow->GetManager(), rc, pstrText, color, NULL, NULL, nLinks,
                                      pInfo->uTextStyle | DT_SINGLELINE);
    } else {
        CRenderHtmlText::DrawTextW(hDC, pRow->GetManager(), rc, pstrText, color, pInfo->nFont,
                                   pInfo->uTextStyle | DT_SINGLELINE);
    }
}

}  // namespace ListRow

CListElementUI::CListElementUI() : m_iIndex(-1), m_bSelected(false), m_uButtonState(0), m_pOwner(NULL) {}

LPCWSTR CListElementUI::GetClass() const { return L"ListElementUI"; }

LPVOID CListElementUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
    if (wcscmp(pstrName, L"ListElement") == 0) return static_cast<CListElementUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

UINT CListElementUI::GetControlFlags() const { return 4; }  // wants Return

bool CListElementUI::Activate() {
    // The base may refuse, and then no itemactivate is sent.
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, L"itemactivate");
    return true;
}

void CListElementUI::SetVisible(bool bVisible) {
    // An owner that defers the change leaves the row with only its flag to switch; the base
    // SetVisible is then not called.
    if (m_bVisible != bVisible && m_pOwner && m_pOwner->DeferRowVisible(this))
        SwitchVisible(bVisible);
    else
        CControlUI::SetVisible(bVisible);
    // A hidden row never stays selected.
    if (!IsVisible() && m_bSelected) {
        // Cleared ahead of the call, so the owner meets an already unselected row.
        m_bSelected = false;
        if (m_pOwner) m_pOwner->SelectItem(-1);
    }
}

void CListElementUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
    if (!IsEnabled()) m_uButtonState = 0;
}

void CListElementUI::Invalidate() { ListRow::Invalidate(this); }

void CListElementUI::SetPos(RECT rc) {
    // Out of sight before and after the move: nothing to repaint. Scrolling a long
    // list moves every row, and repainting each one would stall the window.
    if (m_pManager != NULL && !m_bFloat && ListRow::OutOfSight(this, m_rcItem) && ListRow::OutOfSight(this, rc)) {
        if (rc.right < rc.left) rc.right = rc.left;
        if (rc.bottom < rc.top) rc.bottom = rc.top;
        m_rcItem = rc;
        // The base would normally deal with the update mark. Left set on this short path, it would
        // keep the row listed as needing a layout.
        m_bUpdateNeeded = false;
        return;
    }
    CControlUI::SetPos(rc);
}

int CListElementUI::GetIndex() const { return m_iIndex; }
void CListElementUI::SetIndex(int iIndex) { m_iIndex = iIndex; }
IListOwnerUI* CListElementUI::GetOwner() { return m_pOwner; }
void CListElementUI::SetOwner(CControlUI* pOwner) {
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : NULL;
}
bool CListElementUI::IsSelected() const { return m_bSelected; }

// Reports to the owner only when selecting; Select(false) stays within the row. A disabled row is
// left unchanged.
bool CListElementUI::Select(bool bSelect) {
    if (!IsEnabled()) return false;
    m_bSelected = bSelect;
    if (bSelect && m_pOwner != NULL) m_pOwner->SelectItem(m_iIndex);
    Invalidate();
    return true;
}

// Leaves the owner out, so the list can bring a row into line with its own selection without
// starting another round of SelectItem.
bool CListElementUI::SetSelect(bool bSelect) {
    if (!IsEnabled()) return false;
    if (bSelect != m_bSelected) {
        m_bSelected = bSelect;
        Invalidate();
    }
    return true;
}

bool CListElementUI::IsExpanded() const { return false; }
bool CListElementUI::Expand(bool) { return false; }

// Acts only on double-click and Return. Button, hover and other key events go on to the owner, or
// to the base when there is none.
void CListElementUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pOwner != NULL) m_pOwner->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    if (event.Type == EVT_DBLCLICK) {
        if (IsEnabled()) {
            Activate();
            Invalidate();
        }
        return;
    }
    if (event.Type == EVT_KEYDOWN && IsEnabled() && event.chKey == VK_RETURN) {
        Activate();
        Invalidate();
        return;
    }
    if (m_pOwner != NULL) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CListElementUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"selected") == 0) Select(true);
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT&) {
    // The row has no selected or hot image of its own; NULL makes DrawBk go straight to the list's
    // images.
    ListRow::BkImages images = {&m_sBkImage, NULL, NULL};
    ListRow::DrawBk(hDC, this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState, images);
}

}  // namespace LumoraCore
