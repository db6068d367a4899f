/*
 * Shows popup menus linked into a chain. A top-level menu builds its controls from a layout in the
 * constructor and gets a window in TrackPopupMenu; a sub-menu is made by a menu row and borrows
 * that row's sub-items while it is open. Both lay themselves out during WM_CREATE. The windows
 * find and close one another through ContextMenuObserver, where type 1 closes the whole chain and
 * type 2 what hangs below one window. Notify sends a choice past the open menus to the manager
 * behind the first one. A menu deletes itself once its window is gone.
 */
#include "MenuWnd.h"
#include "DialogBuilder.h"
#include "MenuElementUI.h"
#include "MenuUI.h"
#include "SkinShadow.h"

namespace LumoraCore {

ContextMenuObserverImpl ContextMenuObserver;

CControlUI* CMenuBuilderCallback::CreateControl(LPCWSTR pstrClass) {
    // Layouts spell the tags in any case.
    if (_wcsicmp(pstrClass, L"Menu") == 0) return new CMenuUI;
    if (_wcsicmp(pstrClass, L"MenuElement") == 0) return new CMenuElementUI;
    return NULL;
}

namespace {
bool IsMenuItem(CControlUI* p) { return p != NULL && p->GetInterface(L"MenuElement") != NULL; }
}  // namespace

// The controls are built here, before a window exists, so items can be added, checked or renamed
// before TrackPopupMenu. If the layout's root is no Menu, m_pRoot stays NULL and the item calls do
// nothing.
CMenuWnd::CMenuWnd(STRINGorID xml, LPCWSTR pSkinType, CPaintManagerUI* pTarget)
    : m_hParent(NULL), m_pTarget(pTarget), m_ptAnchor{0, 0}, m_xml(xml), m_sType(pSkinType), m_pOwner(NULL),
      m_pLayout(NULL), m_pRoot(NULL), m_dwAlignment(MENU_ALIGN_LEFT | MENU_ALIGN_TOP), m_pShadow(NULL),
      m_nMaxHeight(500), m_nMinWidth(0), m_bShadowWanted(false), m_bRegistered(false) {
    CDialogBuilder builder;
    CMenuBuilderCallback callback;
    CControlUI* pRoot = builder.Create(xml, pSkinType, &callback, &m_pm, NULL);
    if (pRoot != NULL && pRoot->GetInterface(L"Menu") != NULL) m_pRoot = static_cast<CMenuUI*>(pRoot->GetInterface(L"Menu"));
    else delete pRoot;
    // The window does not exist yet, so the builder skipped the Window attributes.
    CMarkupNode root = builder.GetMarkup()->GetRoot();
    if (root.IsValid() && wcscmp(root.GetName(), L"Window") == 0) {
        LPCWSTR pShadow = root.GetAttributeValue(L"shadow");
        m_bShadowWanted = pShadow != NULL && wcscmp(pShadow, L"true") == 0;
    }
    ContextMenuObserver.AddReceiver(this);
    m_bRegistered = true;
}

// Builds nothing yet: the rows come from pOwner in CreateWndByOwner. The target is the manager of
// the menu holding that row, which gives ChainTarget its next step.
CMenuWnd::CMenuWnd(CMenuElementUI* pOwner, CPaintManagerUI* pTarget)
    : m_hParent(NULL), m_pTarget(pTarget), m_ptAnchor{0, 0}, m_xml(L""), m_sType(L""), m_pOwner(pOwner),
      m_pLayout(NULL), m_pRoot(NULL), m_dwAlignment(MENU_ALIGN_LEFT | MENU_ALIGN_TOP), m_pShadow(NULL),
      m_nMaxHeight(500), m_nMinWidth(0), m_bShadowWanted(false), m_bRegistered(false) {
    ContextMenuObserver.AddReceiver(this);
    m_bRegistered = true;
}

CMenuWnd::~CMenuWnd() {
    delete m_pShadow;
    if (m_bRegistered) ContextMenuObserver.RemoveReceiver(this);
    // A root never shown was never handed to the paint manager.
    if (m_pRoot != NULL && m_pm.GetRoot() != m_pRoot) delete m_pRoot;
}

LPCWSTR CMenuWnd::GetWindowClassName() const { return L"CMenuWnd"; }
UINT CMenuWnd::GetClassStyle() const { return 0; }

CMenuWnd* CMenuWnd::FromHandle(HWND hWnd) {
    // Menus without a window yet have a NULL handle too and would match it.
    if (hWnd == NULL) return NULL;
    for (size_t i = 0; i < ContextMenuObserver.GetCount(); i++) {
        CMenuWnd* p = dynamic_cast<CMenuWnd*>(ContextMenuObserver.GetAt(i));
        if (p != NULL && p->GetHWND() == hWnd) return p;
    }
    return NULL;
}

void CMenuWnd::TrackPopupMenu(DWORD dwFlags, POINT ptAnchor, HWND hWndParent) {
    // The alignment and anchor must be stored before Create, because WM_CREATE is handled inside
    // it and CreateWndByXml reads them.
    m_dwAlignment = dwFlags;
    m_ptAnchor = ptAnchor;
    m_hParent = hWndParent;
    Create(hWndParent, NULL, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, RECT{0, 0, 0, 0});
}

bool CMenuWnd::AddMenuItem(CControlUI* pItem) {
    if (pItem == NULL || m_pRoot == NULL) return false;
    if (!m_pRoot->Add(pItem)) return false;
    FitOpenMenu();
    return true;
}

// An open menu filled or emptied at run time takes the size of its items
// again, from the corner it was anchored by, inside the work area.
void CMenuWnd::FitOpenMenu() {
    if (m_pRoot == NULL || m_hWnd == NULL || !::IsWindow(m_hWnd)) return;
    RECT rcWork = WorkAreaOf(m_hWnd);
    SIZE szAvailable = {rcWork.right - rcWork.left, rcWork.bottom - rcWork.top};
    SIZE sz = m_pRoot->EstimateSize(szAvailable);
    int cx = sz.cx, cy = sz.cy;
    if (cy > m_nMaxHeight) cy = m_nMaxHeight;
    if (m_nMinWidth > cx) cx = m_nMinWidth;
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    if (cx == rc.right - rc.left && cy == rc.bottom - rc.top) return;
    // The anchored edge stays and the opposite one moves: for a right-aligned window at 300 to 400
    // and a new width of 150, the result runs from 250 to 400.
    if (m_dwAlignment & MENU_ALIGN_RIGHT) rc.left = rc.right - cx;
    else rc.right = rc.left + cx;
    if (m_dwAlignment & MENU_ALIGN_BOTTOM) rc.top = rc.bottom - cy;
    else rc.bottom = rc.top + cy;
    if (rc.bottom > rcWork.bottom) ::OffsetRect(&rc, 0, rcWork.bottom - rc.bottom);
    if (rc.right > rcWork.right) ::OffsetRect(&rc, rcWork.right - rc.right, 0);
    if (rc.top < rcWork.top) ::OffsetRect(&rc, 0, rcWork.top - rc.top);
    if (rc.left < rcWork.left) ::OffsetRect(&rc, rcWork.left - rc.left, 0);
    m_pm.SetInitSize(cx, cy);
    ::SetWindowPos(m_hWnd, NULL, rc.left, rc.top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pRoot->NeedUpdate();
}

CControlUI* CMenuWnd::FindItem(LPCWSTR pstrName) const {
    if (m_pRoot == NULL || pstrName == NULL) return NULL;
    CControlUI* p = m_pm.FindSubControlByName(m_pRoot, pstrName);
    // The class check makes the cast to CMenuElementUI in CheckMenuItem valid; controls that
    // report another class name are treated as not found.
    if (p == NULL || wcscmp(p->GetClass(), L"MenuElementUI") != 0) return NULL;
    return p;
}

void CMenuWnd::CheckMenuItem(LPCWSTR pstrName, bool bCheck) {
    CControlUI* p = FindItem(pstrName);
    if (p) static_cast<CMenuElementUI*>(p)->CheckMenu(bCheck, true);
}

void CMenuWnd::EnableMenuItem(LPCWSTR pstrName, bool bEnable) {
    CControlUI* p = FindItem(pstrName);
    if (p) p->SetEnabled(bEnable);
}

void CMenuWnd::ModifyMenuW(LPCWSTR pstrName, LPCWSTR pstrText) {
    CControlUI* p = FindItem(pstrName);
    if (p) p->SetText(pstrText);
}

void CMenuWnd::DeleteMenuItem(LPCWSTR pstrName) {
    if (m_pRoot == NULL || pstrName == NULL) return;
    CControlUI* p = m_pm.FindSubControlByName(m_pRoot, pstrName);
    if (p == NULL) return;
    m_pRoot->Remove(p);
    // No empty row stays where the item was.
    FitOpenMenu();
}

void CMenuWnd::SetItemTextPadding(RECT rc) {
    if (m_pRoot == NULL) return;
    m_pRoot->SetItemTextPadding(rc);
    if (m_pRoot->IsVisible()) {
        m_pRoot->NeedUpdate();
        m_pRoot->Invalidate();
    }
}

RECT CMenuWnd::WorkAreaOf(HWND hWnd) {
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

// GetParent returns the owner for a popup window, so the walk climbs through the open menus to the
// main window. WM_NCACTIVATE with TRUE makes it draw its title bar as active although a menu took
// the activation.
void CMenuWnd::KeepCaptionActive(HWND hWnd) {
    HWND hTop = hWnd;
    for (HWND h = ::GetParent(hTop); h != NULL; h = ::GetParent(h)) hTop = h;
    if (hTop != hWnd) ::SendMessageW(hTop, WM_NCACTIVATE, TRUE, 0L);
}

LRESULT CMenuWnd::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (m_pOwner != NULL) CreateWndByOwner();
    else CreateWndByXml();
    if (m_bShadowWanted && m_pShadow == NULL) {
        m_pShadow = new CSkinShadow;
        m_pShadow->Create(m_hWnd);
    }
    bHandled = TRUE;
    return 0;
}

void CMenuWnd::CreateWndByXml() {
    m_pm.Init(m_hWnd);
    m_pm.AddNotifier(this);
    if (m_pRoot == NULL) return;
    m_pRoot->SetBorderColor(0xFF85E4FF);
    m_pRoot->SetBorderSize(0);
    m_pRoot->SetAutoDestroy(false);
    m_pRoot->EnableScrollBar(true, false);
    m_pm.AttachDialog(m_pRoot);
    m_pm.SetFocusNeeded(true);

    RECT rcWork = WorkAreaOf(m_hWnd);
    SIZE szAvailable = {rcWork.right - rcWork.left, rcWork.bottom - rcWork.top};
    SIZE sz = m_pRoot->EstimateSize(szAvailable);
    m_pm.SetInitSize(sz.cx, sz.cy);
    int cx = sz.cx, cy = sz.cy;
    // The height is cut to m_nMaxHeight, which the constructors set to 500, and the vertical
    // scroll bar enabled above reaches the rest.
    if (cy > m_nMaxHeight) {
        cy = m_nMaxHeight;
        m_pm.SetMaxInfo(cx, cy);
    }
    if (m_nMinWidth > 0 && m_nMinWidth > cx) {
        cx = m_nMinWidth;
        m_pm.SetMinInfo(cx, cy);
    }

    RECT rc;
    // The anchor names a corner of the menu: right-aligned at x = 500 with a width of 200 it spans
    // 300 to 500. The shifts below then push it into the work area, top and left last, so an
    // oversized menu keeps its first rows in view.
    if (m_dwAlignment & MENU_ALIGN_RIGHT) {
        rc.right = m_ptAnchor.x;
        rc.left = rc.right - cx;
    } else {
        rc.left = m_ptAnchor.x;
        rc.right = rc.left + cx;
    }
    if (m_dwAlignment & MENU_ALIGN_BOTTOM) {
        rc.bottom = m_ptAnchor.y;
        rc.top = rc.bottom - cy;
    } else {
        rc.top = m_ptAnchor.y;
        rc.bottom = rc.top + cy;
    }
    if (rc.bottom > rcWork.bottom) ::OffsetRect(&rc, 0, rcWork.bottom - rc.bottom);
    if (rc.right > rcWork.right) ::OffsetRect(&rc, rcWork.right - rc.right, 0);
    if (rc.top < rcWork.top) ::OffsetRect(&rc, 0, rcWork.top - rc.top);
    if (rc.left < rcWork.left) ::OffsetRect(&rc, rcWork.left - rc.left, 0);

    ::SetForegroundWindow(m_hWnd);
    MoveWindow(&rc, FALSE);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_pRoot->NeedUpdate();
    if (m_pLayout) m_pLayout->NeedUpdate();
    ::ShowWindow(m_hWnd, SW_SHOW);
    KeepCaptionActive(m_hWnd);
}

void CMenuWnd::CreateWndByOwner() {
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~WS_CAPTION;
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style);

    m_pm.Init(m_hWnd);
    delete m_pLayout;
    m_pLayout = new CMenuUI;
    CPaintManagerUI* pOwnerManager = m_pOwner->GetManager();
    m_pm.UseParentResource(pOwnerManager);
    m_pLayout->SetManager(&m_pm, NULL, true);
    // Shared default attributes go in first, so the colours and settings below override them.
    LPCWSTR pDefault = pOwnerManager ? pOwnerManager->GetDefaultAttributeList(L"Menu") : NULL;
    if (pDefault) m_pLayout->ApplyAttributeList(pDefault);
    m_pLayout->SetBkColor(0xFFFFFFFF);
    m_pLayout->SetBorderColor(0xFF85E4FF);
    m_pLayout->SetBorderSize(0);
    m_pLayout->SetAutoDestroy(false);
    m_pLayout->EnableScrollBar(true, false);
    // The rows are borrowed. They stay in the owner's child list while the layout shows them,
    // which is why auto-destroy is off above, and OnFinalMessage points them back at the owner's
    // parent.
    for (int i = 0; i < m_pOwner->GetCount(); i++) {
        CControlUI* p = m_pOwner->GetItemAt(i);
        if (!IsMenuItem(p)) continue;
        static_cast<CMenuElementUI*>(p)->SetOwner(m_pLayout);
        m_pLayout->Add(p);
    }
    m_pm.AddNotifier(this);
    m_pm.AttachDialog(m_pLayout);
    m_pm.SetFocusNeeded(true);

    // The menu that holds the owner item limits the height.
    HWND hOwnerWnd = pOwnerManager ? pOwnerManager->GetPaintWindow() : NULL;
    CMenuWnd* pHolder = FromHandle(hOwnerWnd);
    int nHolderMax = pHolder ? pHolder->GetMaxHeight() : m_nMaxHeight;
    RECT rcWork = WorkAreaOf(m_hWnd);
    SIZE szAvailable = {rcWork.right - rcWork.left, rcWork.bottom - rcWork.top};
    int cx = 0, cy = 0;
    for (int i = 0; i < m_pOwner->GetCount(); i++) {
        CControlUI* p = m_pOwner->GetItemAt(i);
        if (!IsMenuItem(p)) continue;
        SIZE sz = p->EstimateSize(szAvailable);
        cy += sz.cy;
        if (cy > nHolderMax) cy = m_nMaxHeight;
        if (sz.cx > cx) cx = sz.cx;
    }
    cx += 4;

    RECT rcOwnerWnd = {0, 0, 0, 0};
    ::GetWindowRect(hOwnerWnd, &rcOwnerWnd);
    RECT rcItem = m_pOwner->GetPos();
    POINT ptItem = {rcItem.left, rcItem.top};
    ::ClientToScreen(hOwnerWnd, &ptItem);
    RECT rc;
    rc.top = ptItem.y;
    rc.bottom = rc.top + cy;
    rc.left = rcOwnerWnd.right;
    rc.right = rc.left + cx + 2;

    bool bReachRight = false, bReachBottom = false;
    // Checks on which side the chain has been growing. If a menu met before the holding one starts
    // at or beyond its right edge, the chain runs leftwards and this menu goes to the left as
    // well: with a holder at 300 to 500 and that menu at 500, the new right edge is 300. The
    // vertical test works the same way.
    for (size_t i = 0; i < ContextMenuObserver.GetCount(); i++) {
        CMenuWnd* p = dynamic_cast<CMenuWnd*>(ContextMenuObserver.GetAt(i));
        if (p == NULL || p->GetHWND() == NULL) continue;
        if (p->GetHWND() == hOwnerWnd) break;
        RECT rcMenu = {};
        ::GetWindowRect(p->GetHWND(), &rcMenu);
        bReachRight = rcMenu.left >= rcOwnerWnd.right;
        bReachBottom = rcMenu.top >= rcOwnerWnd.bottom;
        if (bReachRight || bReachBottom) break;
    }
    if (bReachBottom) {
        rc.bottom = rcOwnerWnd.top;
        rc.top = rc.bottom - cy;
    }
    if (bReachRight) {
        rc.right = rcOwnerWnd.left;
        rc.left = rc.right - cx;
    }
    // With no room below, the bottom lines up with the row's bottom: a row at y = 900, 25 high,
    // and a menu of 200 give 725 to 925.
    if (rc.bottom > rcWork.bottom) {
        rc.bottom = rc.top + m_pOwner->GetFixedHeight();
        rc.top = rc.bottom - cy;
    }
    if (rc.right > rcWork.right) {
        rc.right = rcOwnerWnd.left;
        rc.left = rc.right - cx;
    }
    // A move that went past the top goes back to being level with the row; the left edge below is
    // treated alike.
    if (rc.top < rcWork.top) {
        rc.top = ptItem.y;
        rc.bottom = rc.top + cy;
    }
    if (rc.left < rcWork.left) {
        rc.left = rcOwnerWnd.right;
        rc.right = rc.left + cx;
    }
    MoveWindow(&rc, FALSE);
    ::ShowWindow(m_hWnd, SW_SHOW);
    KeepCaptionActive(m_hWnd);
}

// The window's end leads to OnFinalMessage and delete this, so neither this method nor
// HandleMessage may read a member afterwards. bHandled is a local of HandleMessage and makes it
// return at once.
LRESULT CMenuWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    ::DestroyWindow(m_hWnd);
    bHandled = TRUE;
    return 1;
}

// wParam is the window that gets the focus. It can be NULL, for instance when the focus leaves for
// another program; FromHandle then returns NULL and the chain closes.
LRESULT CMenuWnd::OnKillFocus(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    // Moving between the menus of one chain keeps them all open.
    if (FromHandle(reinterpret_cast<HWND>(wParam)) != NULL) return 0;
    ContextMenuParam param = {1, m_hWnd};
    ContextMenuObserver.NotifyAll(param);
    return 0;
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    BOOL bHandled = FALSE;
    switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    // The right button does nothing inside a menu; returning here keeps its messages from the
    // controls and the default handling.
    case WM_CONTEXTMENU:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
        break;
    default:
        break;
    }
    if (bHandled) return lRes;
    if (m_pm.GetPaintWindow() != NULL && m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Closing is posted, not done at once: OnFinalMessage removes the receiver, and doing that here
// would change the list while NotifyAll is walking it.
int CMenuWnd::Receive(ContextMenuParam param) {
    if (param.nType == 1) {
        if (::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
    } else if (param.nType == 2 && m_hWnd != NULL) {
        // Closes this menu if the sender is among its ancestors. With A opening B and B opening C,
        // a message from A closes B and C, one from B closes C.
        for (HWND h = ::GetParent(m_hWnd); h != NULL; h = ::GetParent(h)) {
            if (h == param.hWnd) {
                if (::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
                break;
            }
        }
    }
    return 1;
}

// Climbs from target to target while the target's window is a menu, hiding those menus on the way,
// and returns the first manager behind an ordinary window. NULL comes back when a menu on the way
// has no target.
CPaintManagerUI* CMenuWnd::ChainTarget() {
    CPaintManagerUI* pTarget = m_pTarget;
    // A chain is a handful of menus; the bound only guards against a loop.
    for (int i = 0; pTarget != NULL && i < 64; i++) {
        CMenuWnd* pMenu = FromHandle(pTarget->GetPaintWindow());
        if (pMenu == NULL || pMenu == this) break;
        if (::IsWindow(pMenu->m_hWnd)) ::ShowWindow(pMenu->m_hWnd, SW_HIDE);
        pTarget = pMenu->m_pTarget;
    }
    return pTarget;
}

bool CMenuWnd::Notify(TNotifyUI& msg) {
    if (m_pTarget == NULL) return false;
    if (msg.sType != L"itemclick" && msg.sType != L"itemactivate") return false;
    if (::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
    msg.sType = L"itemclick";
    // Straight to the window that opened the top-level menu: handed from menu
    // to menu, the choice would wait in the queue of a menu that the button up
    // or Enter closes first, and be lost with it.
    CPaintManagerUI* pTarget = ChainTarget();
    if (pTarget != NULL) pTarget->SendNotify(msg, true);
    return true;
}

// Runs when the window is destroyed. A sub-menu gives the borrowed rows back: the owner row gets
// its manager again, and the rows get the owner's parent as their list and are hidden until the
// next hover.
void CMenuWnd::OnFinalMessage(HWND) {
    ContextMenuObserver.RemoveReceiver(this);
    m_bRegistered = false;
    if (m_pOwner != NULL) {
        CControlUI* pParent = m_pOwner->GetParent();
        m_pOwner->SetManager(m_pOwner->GetManager(), pParent, false);
        m_pOwner->SetPos(m_pOwner->GetPos());
        for (int i = 0; i < m_pOwner->GetCount(); i++) {
            CControlUI* p = m_pOwner->GetItemAt(i);
            if (!IsMenuItem(p)) continue;
            static_cast<CMenuElementUI*>(p)->SetOwner(pParent);
            p->SetVisible(false);
            p->SetInternVisible(false);
        }
        // Lets the row open a sub-menu again; while this pointer is set, hovering does not create
        // one.
        m_pOwner->m_pWindow = NULL;
        m_pOwner->m_uButtonState &= ~STATE_PUSHED;
        m_pOwner->Invalidate();
    } else if (m_pRoot != NULL) {
        // The items go with the root.
        m_pRoot->SetAutoDestroy(true);
    }
    // A menu must therefore come from new, and callers must drop their pointer once the window is
    // closed.
    delete this;
}

}  // namespace LumoraCore
