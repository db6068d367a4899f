/*
 * Implements a menu row that can carry a nested menu. Its sub-items sit in the same child list as
 * its ordinary children, so layout, painting and hit tests leave them out and the sub-menu window
 * shows them instead. Hovering an enabled row closes the menus opened from the same window and
 * opens a CMenuWnd for its sub-items; button up or activation without an open sub-menu closes the
 * whole chain through ContextMenuObserver. m_pWindow is set while the sub-menu exists and is reset
 * by that window as it ends.
 */
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"
#include <utility>
#include <vector>

namespace LumoraCore {

namespace {
bool IsMenuItem(CControlUI* p) { return p != NULL && p->GetInterface(L"MenuElement") != NULL; }
}  // namespace

CMenuElementUI::CMenuElementUI() : m_pWindow(NULL), m_pCheckMark(NULL) {
    m_cxyFixed.cy = 25;
}

CMenuElementUI::~CMenuElementUI() {}

LPCWSTR CMenuElementUI::GetClass() const { return L"MenuElementUI"; }

LPVOID CMenuElementUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"MenuElement") == 0) return static_cast<CMenuElementUI*>(this);
    return CListContainerElementUI::GetInterface(pstrName);
}

namespace {
// Sub-items belong to the sub-menu's layout: the item neither places nor finds them.
class SubItemsAside {
public:
    explicit SubItemsAside(CStdPtrArray& items) : m_items(items) {
        // Runs from the end so that a removal does not shift the positions still to be visited.
        for (int i = m_items.GetSize() - 1; i >= 0; i--) {
            if (!IsMenuItem(static_cast<CControlUI*>(m_items[i]))) continue;
            m_aside.push_back(std::make_pair(i, m_items[i]));
            m_items.Remove(i);
        }
    }
    ~SubItemsAside() {
        // Puts the items back lowest index first, so each recorded index is right again. From A,
        // s1, B, s2 the pairs are (3, s2) and (1, s1); s1 goes to 1, then s2 to 3.
        for (size_t k = m_aside.size(); k > 0; k--) m_items.InsertAt(m_aside[k - 1].first, m_aside[k - 1].second);
    }

private:
    CStdPtrArray& m_items;
    std::vector<std::pair<int, LPVOID>> m_aside;
};
}  // namespace

void CMenuElementUI::SetPos(RECT rc) {
    SubItemsAside aside(m_items);
    CListContainerElementUI::SetPos(rc);
}

CControlUI* CMenuElementUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    // Searches by name still see the sub-items; what is shown or hit lives in the sub-menu.
    if ((uFlags & (FIND_VISIBLE | FIND_HITTEST)) == 0) return CListContainerElementUI::FindControl(Proc, pData, uFlags);
    SubItemsAside aside(m_items);
    return CListContainerElementUI::FindControl(Proc, pData, uFlags);
}

bool CMenuElementUI::HasSubItems() const {
    for (int i = 0; i < m_items.GetSize(); i++)
        if (IsMenuItem(static_cast<CControlUI*>(m_items[i]))) return true;
    return false;
}

void CMenuElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    DrawItemBk(hDC, m_rcItem);
    DrawItemText(hDC, m_rcItem);
    for (int i = 0; i < m_items.GetSize(); i++) {
        CControlUI* p = static_cast<CControlUI*>(m_items[i]);
        if (p->IsVisible() && !IsMenuItem(p)) p->DoPaint(hDC, rcPaint);
    }
}

// Measures the text with DT_CALCRECT in a rectangle 9999 high and adds the padding. A text 60 wide
// with 10 of padding left and right gives 60 + 20 + 5 = 85. A fixed height other than 0 wins over
// the measured one. Without owner or manager there is nothing to measure with, so the fixed size
// is returned.
SIZE CMenuElementUI::EstimateSize(SIZE szAvailable) {
    TListInfoUI* pInfo = m_pOwner ? m_pOwner->GetListInfo() : NULL;
    if (pInfo == NULL || m_pManager == NULL) return m_cxyFixed;
    RECT pad = pInfo->rcTextPadding;
    int cxRight = m_cxyFixed.cx > szAvailable.cx ? m_cxyFixed.cx : szAvailable.cx;
    RECT rcText = {pad.left, 0, cxRight - pad.right, 9999};
    if (!m_sText.IsEmpty()) {
        if (pInfo->bShowHtml) {
            int nLinks = 0;
            CRenderHtmlText::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, rcText, m_sText, 0, NULL, NULL, nLinks,
                                          DT_CALCRECT | pInfo->uTextStyle);
        } else {
            CRenderHtmlText::DrawTextW(m_pManager->GetPaintDC(), m_pManager, rcText, m_sText, 0, pInfo->nFont,
                                       DT_CALCRECT | pInfo->uTextStyle);
        }
    } else {
        rcText.right = rcText.left;
        rcText.bottom = rcText.top;
    }
    SIZE sz;
    sz.cx = rcText.right - rcText.left + pad.left + pad.right + 5;
    sz.cy = rcText.bottom - rcText.top + pad.top + pad.bottom;
    if (m_cxyFixed.cy != 0) sz.cy = m_cxyFixed.cy;
    return sz;
}

void CMenuElementUI::BroadcastCloseAll() {
    if (m_pManager == NULL) return;
    ContextMenuParam param = {1, m_pManager->GetPaintWindow()};
    ContextMenuObserver.NotifyAll(param);
}

void CMenuElementUI::DoEvent(TEventUI& event) {
    if (event.Type == EVT_MOUSEENTER) {
        CListContainerElementUI::DoEvent(event);
        if (m_pWindow != NULL) return;
        if (m_pOwner != NULL) m_pOwner->SelectItem(GetIndex(), true);
        if (!IsEnabled() || m_pManager == NULL) return;
        // Type 2 closes the menus below this window, such as the sub-menu of a neighbouring row.
        // It has to come before CreateMenuWnd, or the new sub-menu, itself opened from this
        // window, would get the message too.
        ContextMenuParam param = {2, m_pManager->GetPaintWindow()};
        ContextMenuObserver.NotifyAll(param);
        bool bHasSub = false;
        for (int i = 0; i < m_items.GetSize(); i++) {
            CControlUI* p = static_cast<CControlUI*>(m_items[i]);
            if (!IsMenuItem(p)) continue;
            p->SetVisible(true);
            p->SetInternVisible(true);
            bHasSub = true;
        }
        if (bHasSub) CreateMenuWnd();
        return;
    }
    if (event.Type == EVT_BUTTONUP) {
        if (!IsEnabled()) return;
        CListContainerElementUI::DoEvent(event);
        // A row with an open sub-menu is not a choice, so the menus stay.
        if (m_pWindow != NULL) return;
        BroadcastCloseAll();
        for (CControlUI* p = GetParent(); p != NULL; p = p->GetParent()) {
            if (p->GetManager() == NULL) continue;
            ContextMenuParam param = {1, p->GetManager()->GetPaintWindow()};
            ContextMenuObserver.NotifyAll(param);
        }
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

bool CMenuElementUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    if (m_pManager) m_pManager->SendNotify(this, L"itemactivate");
    if (!m_bSelected) return false;
    if (m_pWindow == NULL) BroadcastCloseAll();
    return true;
}

// With Ctrl down the state is set and redrawn even when unchanged. A disabled row keeps its state,
// yet the check image still follows bSelect and the result is true.
bool CMenuElementUI::SetSelect(bool bSelect) {
    bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (IsEnabled() && (bCtrl || bSelect != m_bSelected)) {
        m_bSelected = bSelect;
        Invalidate();
    }
    if (m_pCheckMark != NULL) m_pCheckMark->SetBkImage(bSelect ? m_sDefaultSelCheckImage : m_sDefaultCheckImage);
    return true;
}

void CMenuElementUI::CheckMenu(bool bCheck, bool bLeft) {
    if (m_pCheckMark == NULL) {
        m_pCheckMark = new CControlUI;
        Add(m_pCheckMark);
        m_pCheckMark->SetBkImage(m_sDefaultCheckImage);
        m_pCheckMark->SetFloat(true);
        // Centres the mark vertically: a row 35 high gives (35 - 25) / 2 = 5. On the right, a row
        // 200 wide gives x = 170, which leaves 5 behind the 25 wide mark. bLeft counts when the
        // mark is created, not on later calls.
        m_pCheckMark->SetFixedXY(SIZE{bLeft ? 5 : m_cxyFixed.cx - 30, (m_cxyFixed.cy - 25) / 2});
        m_pCheckMark->SetFixedWidth(25);
        m_pCheckMark->SetFixedHeight(25);
    }
    m_pCheckMark->SetVisible(bCheck);
}

void CMenuElementUI::SetCheckPos(RECT rc) {
    if (m_pCheckMark == NULL) {
        m_pCheckMark = new CControlUI;
        Add(m_pCheckMark);
    }
    m_pCheckMark->SetFloat(true);
    m_pCheckMark->SetFixedXY(SIZE{rc.left, rc.top});
    m_pCheckMark->SetFixedWidth(rc.right - rc.left);
    m_pCheckMark->SetFixedHeight(rc.bottom - rc.top);
}

void CMenuElementUI::SetDefaultCheckImage(LPCWSTR pStrImage) { m_sDefaultCheckImage = pStrImage; }
void CMenuElementUI::SetDefaultSelCheckImage(LPCWSTR pStrImage) { m_sDefaultSelCheckImage = pStrImage; }

// The zero rectangle is a placeholder, as CreateWndByOwner sizes the window during WM_CREATE. The
// window deletes itself in OnFinalMessage, so this class must not delete it.
void CMenuElementUI::CreateMenuWnd() {
    if (m_pWindow != NULL || m_pManager == NULL) return;
    m_pWindow = new CMenuWnd(this, m_pManager);
    m_pWindow->Create(m_pManager->GetPaintWindow(), NULL, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, RECT{0, 0, 0, 0});
}

}  // namespace LumoraCore
