/*
 * The pop-up that shows a combo's rows. Init measures and places it, and WM_CREATE builds a layout
 * that borrows the rows under a paint manager of its own. Most ways of closing pass through
 * WM_KILLFOCUS, which posts WM_CLOSE; there the rows go back to the combo before the window is
 * destroyed. The object must come from new, because OnFinalMessage deletes it.
 */
#include "ComboWnd.h"
#include "ComboUI.h"
#include "ScrollBarUI.h"
#include "VerticalLayoutUI.h"

namespace LumoraCore {

CComboWnd::CComboWnd()
    : m_pOwnerManager(NULL), m_pOwner(NULL), m_pLayout(NULL), m_iOldSel(-1), m_bMouseMoved(false),
      m_bCloseOnKillFocus(true) {}

CComboWnd::~CComboWnd() {}

LPCWSTR CComboWnd::GetWindowClassName() const { return L"ComboWnd"; }

void CComboWnd::SetManager(CPaintManagerUI* pOwnerManager) { m_pOwnerManager = pOwnerManager; }

void CComboWnd::Init(CComboUI* pOwner) {
    m_pOwner = pOwner;
    // Kept so that Escape can go back to the selection from before the list was opened.
    m_iOldSel = pOwner->GetCurSel();
    m_bMouseMoved = false;
    m_bCloseOnKillFocus = true;

    SIZE szDrop = pOwner->GetDropBoxSize();
    RECT rcOwner = pOwner->GetPos();
    RECT rc = rcOwner;
    // The list hangs directly below the combo, as wide as the combo unless the drop box gives a
    // width.
    rc.top = rc.bottom;
    if (szDrop.cx > 0) rc.right = rc.left + szDrop.cx;
    SIZE szAvailable = {rc.right - rc.left, szDrop.cy};
    int cyNeeded = 0;
    for (int i = 0; i < pOwner->GetCount(); i++) {
        CControlUI* p = pOwner->GetItemAt(i);
        if (!p->IsVisible()) continue;
        cyNeeded += p->EstimateSize(szAvailable).cy;
    }
    cyNeeded += 2;  // the layout's own inset of 1 above and below
    // The list shrinks to its rows but does not outgrow the drop box: with a limit of 150, five
    // rows of 24 need 122 and get it, while ten need 242 and get 150.
    int cy = cyNeeded < szDrop.cy ? cyNeeded : szDrop.cy;
    rc.bottom = rc.top + cy;

    HWND hWndParent = pOwner->GetManager()->GetPaintWindow();
    ::MapWindowPoints(hWndParent, HWND_DESKTOP, reinterpret_cast<LPPOINT>(&rc), 2);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(hWndParent, MONITOR_DEFAULTTOPRIMARY), &mi);
    // No room below, so the list flips above the combo. rc is already in screen coordinates here,
    // so it is rebuilt from the combo's client rectangle and mapped again.
    if (rc.bottom > mi.rcWork.bottom) {
        rc.left = rcOwner.left;
        rc.right = szDrop.cx > 0 ? rcOwner.left + szDrop.cx : rcOwner.right;
        rc.bottom = rcOwner.top;
        rc.top = rcOwner.top - cy;
        ::MapWindowPoints(hWndParent, HWND_DESKTOP, reinterpret_cast<LPPOINT>(&rc), 2);
    }
    Create(hWndParent, NULL, WS_POPUP, WS_EX_TOOLWINDOW, rc);
    // Activate sees the missing window handle and deletes this object.
    if (m_hWnd == NULL) return;
    ::ShowWindow(m_hWnd, SW_SHOW);
    // The main window keeps its active caption while the pop-up has the focus.
    HWND hTop = m_hWnd;
    for (HWND h = ::GetParent(hTop); h != NULL; h = ::GetParent(h)) hTop = h;
    if (hTop != m_hWnd) ::SendMessageW(hTop, WM_NCACTIVATE, TRUE, 0L);
}

bool CComboWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click" || m_pOwnerManager == NULL) return false;
    // A dialog opened by the handler must not close the pop-up under it.
    m_bCloseOnKillFocus = false;
    // Clicks inside the pop-up are passed to the combo's manager, so the main window's listeners
    // hear them.
    m_pOwnerManager->SendNotify(msg, false);
    m_bCloseOnKillFocus = true;
    // Makes up for a focus loss ignored during the handler. With wParam 0 the test in WM_KILLFOCUS
    // passes and the close is posted.
    if (::IsWindow(m_hWnd)) ::SendMessageW(m_hWnd, WM_KILLFOCUS, 0, 0);
    return true;
}

void CComboWnd::WheelLayout(bool bDown) {
    if (m_pLayout == NULL) return;
    TEventUI e = {};
    e.Type = EVT_SCROLLWHEEL;
    e.pSender = m_pLayout;
    e.wParam = MAKEWPARAM(bDown ? SB_LINEDOWN : SB_LINEUP, 0);
    e.dwTimestamp = ::GetTickCount();
    m_pLayout->DoEvent(e);
}

void CComboWnd::EnsureVisible(int iIndex) {
    if (m_pOwner == NULL || m_pOwner->GetCurSel() < 0 || m_pLayout == NULL) return;
    CControlUI* pItem = m_pOwner->GetItemAt(iIndex);
    if (pItem == NULL) return;
    RECT rcItem = pItem->GetPos();
    RECT rcList = m_pLayout->GetPos();
    CScrollBarUI* pHor = m_pLayout->GetHorizontalScrollBar();
    // The horizontal scroll bar covers the bottom of the list, so rows behind it count as hidden.
    if (pHor && pHor->IsVisible()) rcList.bottom -= pHor->GetFixedHeight();
    if (rcItem.top >= rcList.top && rcItem.bottom < rcList.bottom) return;
    // Scrolls by just the part that sticks out: in a list from 0 to 100, a row at 110 to 134 gives
    // 34 and a row at -24 to 0 gives -24.
    int dy = rcItem.bottom > rcList.bottom ? rcItem.bottom - rcList.bottom : rcItem.top - rcList.top;
    Scroll(0, dy);
}

void CComboWnd::Scroll(int dx, int dy) {
    if ((dx == 0 && dy == 0) || m_pLayout == NULL) return;
    SIZE sz = m_pLayout->GetScrollPos();
    m_pLayout->SetScrollPos(SIZE{sz.cx + dx, sz.cy + dy});
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CREATE: {
        m_pm.Init(m_hWnd);
        m_pm.AddNotifier(this);
        CPaintManagerUI* pOwnerManager = m_pOwner->GetManager();
        m_pm.UseParentResource(pOwnerManager);
        m_pLayout = new CVerticalLayoutUI;
        m_pLayout->SetManager(&m_pm, NULL, true);
        LPCWSTR pDefault = pOwnerManager ? pOwnerManager->GetDefaultAttributeList(L"VerticalLayout") : NULL;
        if (pDefault) m_pLayout->ApplyAttributeList(pDefault);
        m_pLayout->SetInset(m_pOwner->GetWndLayoutInset());
        m_pLayout->SetBkColor(m_pOwner->GetWndLayoutBkColor());
        m_pLayout->SetBorderColor(m_pOwner->GetWndLayoutBorderColor());
        m_pLayout->SetBorderSize(m_pOwner->GetWndLayoutBorderSize());
        // The combo owns the rows, so the layout must not delete them when it is destroyed.
        m_pLayout->SetAutoDestroy(false);
        m_pLayout->EnableScrollBar();
        // Applied after the defaults and the combo's colours, so the drop box attributes have the
        // last word.
        m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
        for (int i = 0; i < m_pOwner->GetCount(); i++) m_pLayout->Add(m_pOwner->GetItemAt(i));
        m_pm.AttachDialog(m_pLayout);
        return 0;
    }
    case WM_KILLFOCUS:
        // wParam names the window that receives the focus. The close is posted so that the current
        // message can finish first.
        if (m_hWnd != reinterpret_cast<HWND>(wParam) && m_bCloseOnKillFocus) PostMessage(WM_CLOSE);
        break;
    case WM_CLOSE: {
        // The rows go home: the combo's manager and parent, parked out of sight.
        m_pOwner->SetManager(m_pOwner->GetManager(), m_pOwner->GetParent(), false);
        // Cleared before SetPos, which parks the rows only when no pop-up is set.
        m_pOwner->m_pWindow = NULL;
        m_pOwner->SetPos(m_pOwner->GetPos());
        m_pOwner->SetFocus();
        ::DestroyWindow(m_hWnd);
        return 0;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
        case VK_DOWN:
            // The arrow keys scroll the list here and leave the selection alone.
            WheelLayout(wParam == VK_DOWN);
            return 0;
        case VK_ESCAPE:
            // Other keys may have moved the selection since the list opened, so the earlier row is
            // selected again.
            m_pOwner->SelectItem(m_iOldSel, true);
            EnsureVisible(m_iOldSel);
            PostMessage(WM_KILLFOCUS);
            break;
        case VK_RETURN:
        case VK_TAB:
            PostMessage(WM_KILLFOCUS);
            break;
        default: {
            TEventUI e = {};
            e.Type = EVT_KEYDOWN;
            e.pSender = m_pOwner;
            e.chKey = static_cast<WCHAR>(wParam);
            e.dwTimestamp = ::GetTickCount();
            // The combo handles the remaining keys, so Home, End and the page keys select as they
            // do with the list closed.
            m_pOwner->DoEvent(e);
            EnsureVisible(m_pOwner->GetCurSel());
            return 0;
        }
        }
        break;
    case WM_MOUSEMOVE:
        if (!m_bMouseMoved) {
            // From now on only the hover highlight shows.
            m_bMouseMoved = true;
            CControlUI* pOld = m_pOwner->GetItemAt(m_iOldSel);
            IListItemUI* pRow = pOld ? static_cast<IListItemUI*>(pOld->GetInterface(L"ListItem")) : NULL;
            if (pRow != NULL) {
                // Only the row's look changes; the combo's m_iCurSel stays.
                pRow->SetSelect(false);
                TEventUI e = {};
                e.Type = EVT_MOUSELEAVE;
                e.pSender = pOld;
                e.dwTimestamp = ::GetTickCount();
                pOld->DoEvent(e);
            }
        }
        break;
    case WM_LBUTTONUP: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CControlUI* pControl = m_pm.FindControl(pt);
        // Releasing over a scroll bar or button leaves the list open. Elsewhere the close is
        // posted, so the paint manager below still delivers this release to the row first.
        if (pControl != NULL && wcscmp(pControl->GetClass(), L"ScrollBarUI") != 0 &&
            wcscmp(pControl->GetClass(), L"ButtonUI") != 0)
            PostMessage(WM_KILLFOCUS);
        break;
    }
    case WM_MOUSEWHEEL:
        if (m_pOwner->IsEnableScrollWheel()) WheelLayout(GET_WHEEL_DELTA_WPARAM(wParam) < 0);
        return 0;
    default:
        break;
    }
    LRESULT lRes = 0;
    // Cases that end in break come here: the pop-up's paint manager gets the message first, then
    // the default handling.
    if (m_pm.GetPaintWindow() != NULL && m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CComboWnd::OnFinalMessage(HWND) {
    if (m_pOwner != NULL) {
        // After WM_CLOSE the combo may already have opened another pop-up, whose pointer must not
        // be wiped.
        if (m_pOwner->m_pWindow == this) m_pOwner->m_pWindow = NULL;
        m_pOwner->m_uButtonState &= ~STATE_PUSHED;
        m_pOwner->Invalidate();
    }
    delete this;
}

}  // namespace LumoraCore
