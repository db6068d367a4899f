/*
 * Holds a list of child controls and treats them as one unit for ownership, layout, painting, hit
 * testing and scrolling. With a manager set, a new item gets this container as its parent and then
 * waits for the next layout, where SetPos gives each visible item its rectangle. DoEvent sends
 * notifications and turns keys and the wheel into scroll steps, which all end in SetScrollPos,
 * where the children are shifted. The two optional scroll bars stand outside the item list, so
 * code that walks the items must handle them separately. Visible and enabled state is passed down
 * from here to the items.
 */
#include "ContainerUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"
#include "RenderClip.h"
#include "ScrollBarUI.h"
#include <stdlib.h>
#include <wchar.h>

namespace LumoraCore {

// By default the container owns its items and leaves their deletion to the manager if there is
// one. Both scroll bars stay NULL until EnableScrollBar creates them, so every use of them is
// preceded by a NULL check.
CContainerUI::CContainerUI()
    : m_iChildPadding(0), m_bAutoDestroy(true), m_bDelayedDestroy(true), m_bMouseChildEnabled(true),
      m_bScrollProcess(false), m_pDrawEvent(NULL), m_pVerticalScrollBar(NULL), m_pHorizontalScrollBar(NULL) {
    m_rcInset = RECT{0, 0, 0, 0};
}

CContainerUI::~CContainerUI() {
    // With the delay off, RemoveAll deletes the children here and now instead of queuing them with
    // the manager. With auto destroy off it deletes none, and they remain the caller's to free.
    m_bDelayedDestroy = false;
    RemoveAll();
    // The bars are not in m_items, so RemoveAll does not reach them.
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

LPCWSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

// The result is an untyped pointer, so the caller must cast it to exactly the type it asked for by
// name. The cast to IContainerUI matters because a base class can lie at another address than the
// whole object.
LPVOID CContainerUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (wcscmp(pstrName, L"Container") == 0) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    return static_cast<CControlUI*>(m_items.GetAt(iIndex));
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const { return m_items.Find(pControl); }

// Moves an item already in the list; iIndex is its place after it has been taken out. With A B C
// D, moving A to 2 first leaves B C D and then gives B C A D. False means that the control is not
// an item or already stands at iIndex.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    for (int it = 0; it < m_items.GetSize(); it++) {
        if (static_cast<CControlUI*>(m_items[it]) == pControl && it != iIndex) {
            NeedUpdate();
            m_items.Remove(it);
            return m_items.InsertAt(iIndex, pControl);
        }
    }
    return false;
}

int CContainerUI::GetCount() const { return m_items.GetSize(); }

namespace {
// With a manager every item is made a child of its container, so only a
// child can be in the list already: a new control is taken without the
// search, which made filling a long list quadratic.
bool IsOwnItem(const CStdPtrArray& items, const CPaintManagerUI* pManager, const CControlUI* pOwner,
               CControlUI* pControl) {
    // Without a manager no parent has been set by Add, so the parent test would prove nothing and
    // the list is searched.
    if (pManager != NULL && pControl->GetParent() != pOwner) return false;
    return items.Find(pControl) >= 0;
}
}  // namespace

// Until the next layout the container's place is invalidated already: each
// new item asking again cost a call to the window system per row.
void CContainerUI::NeedUpdateOnce() {
    // A container that is already marked still tells the manager, but skips its own NeedUpdate.
    if (!IsUpdateNeeded()) NeedUpdate();
    else if (m_pManager != NULL) m_pManager->NeedUpdate();
}

// Refuses NULL and a control that is already an item, which would otherwise be deleted twice when
// the list is emptied.
bool CContainerUI::Add(CControlUI* pControl) {
    if (pControl == NULL || IsOwnItem(m_items, m_pManager, this, pControl)) return false;
    // This sets the parent on which IsOwnItem relies to recognize the control in a later call.
    if (m_pManager != NULL) m_pManager->InitControls(pControl, this);
    // A hidden container needs no layout for the new item; instead the item is hidden with it,
    // until PassVisibleToItems turns it on again.
    if (IsVisible()) NeedUpdateOnce();
    else pControl->SetInternVisible(false);
    return m_items.Add(pControl);
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    if (pControl == NULL || IsOwnItem(m_items, m_pManager, this, pControl)) return false;
    // An index equal to the count is allowed and appends. The test comes before InitControls, so a
    // control refused here has not been tied to this manager and parent.
    if (iIndex < 0 || iIndex > m_items.GetSize()) return false;
    if (m_pManager != NULL) m_pManager->InitControls(pControl, this);
    if (IsVisible()) NeedUpdateOnce();
    else pControl->SetInternVisible(false);
    return m_items.InsertAt(iIndex, pControl);
}

// Takes the control out and, with auto destroy on, disposes of it as well, so the caller must not
// use the pointer afterwards. To take an item out and keep it, turn auto destroy off first. False
// means that the control was not an item and nothing was done to it.
bool CContainerUI::Remove(CControlUI* pControl) {
    if (pControl == NULL) return false;
    // The index is looked up before the control is disposed of, and the entry is later removed by
    // that index, not by the pointer.
    int it = m_items.Find(pControl);
    if (it < 0) return false;
    NeedUpdate();
    if (m_bAutoDestroy) {
        // The manager's cleanup list needs a manager; without one the control is deleted at once,
        // whatever the delay flag says.
        if (m_bDelayedDestroy && m_pManager) m_pManager->AddDelayedCleanup(pControl);
        else delete pControl;
    }
    return m_items.Remove(it);
}

bool CContainerUI::RemoveAt(int iIndex) {
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl != NULL) return Remove(pControl);
    return false;
}

void CContainerUI::RemoveAll() {
    // The list is emptied first so that a dying child cannot reach a stale entry.
    CStdPtrArray items(m_items);
    m_items.Empty();
    // Auto destroy is part of the loop condition: when it is off the loop does not run, and the
    // items are only forgotten.
    for (int it = 0; m_bAutoDestroy && it < items.GetSize(); it++) {
        CControlUI* p = static_cast<CControlUI*>(items[it]);
        if (m_bDelayedDestroy && m_pManager) m_pManager->AddDelayedCleanup(p);
        else delete p;
    }
    NeedUpdate();
}

CStdPtrArray& CContainerUI::GetItemList() { return m_items; }

RECT CContainerUI::GetInset() const { return m_rcInset; }
void CContainerUI::SetInset(RECT rcInset) {
    m_rcInset = rcInset;
    NeedUpdate();
}
int CContainerUI::GetChildPadding() const { return m_iChildPadding; }
void CContainerUI::SetChildPadding(int iPadding) {
    m_iChildPadding = iPadding;
    NeedUpdate();
}
bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }
// Decides whether Remove, RemoveAll and the destructor dispose of the items or merely drop them
// from the list.
void CContainerUI::SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }
bool CContainerUI::IsDelayedDestroy() const { return m_bDelayedDestroy; }
void CContainerUI::SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }
bool CContainerUI::IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
void CContainerUI::SetMouseChildEnabled(bool bEnable) { m_bMouseChildEnabled = bEnable; }
void CContainerUI::SetDrawEvent(IDrawEvent* pDrawEvent) { m_pDrawEvent = pDrawEvent; }
CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

// The early return compares the container's own flag only. What the items receive is IsVisible(),
// read again after the base class has taken the new value.
void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    PassVisibleToItems();
}

// Called by the parent container when its own visibility changes. Passing it on from here carries
// the change down through nested containers to the last level.
void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    PassVisibleToItems();
}

void CContainerUI::PassVisibleToItems() {
    for (int it = 0; it < m_items.GetSize(); it++) static_cast<CControlUI*>(m_items[it])->SetInternVisible(IsVisible());
}

// The items get IsEnabled() and not bEnabled, so that what the container's own state comes to, not
// just this one flag, decides for them.
void CContainerUI::SetEnabled(bool bEnabled) {
    if (m_bEnabled == bEnabled) return;
    m_bEnabled = bEnabled;
    Invalidate();
    for (int it = 0; it < m_items.GetSize(); it++) static_cast<CControlUI*>(m_items[it])->SetInternEnable(IsEnabled());
}

// The repaint is asked for only on a change, but the items are told each time, so one that was
// added or altered in between is brought into line too.
void CContainerUI::SetInternEnable(bool bEnable) {
    if (m_bInternEnable != bEnable) {
        m_bInternEnable = bEnable;
        Invalidate();
    }
    for (int it = 0; it < m_items.GetSize(); it++) static_cast<CControlUI*>(m_items[it])->SetInternEnable(IsEnabled());
}

// The bars follow the container's mouse setting; the items keep their own.
void CContainerUI::SetMouseEnabled(bool bEnabled) {
    if (m_pVerticalScrollBar != NULL) m_pVerticalScrollBar->SetMouseEnabled(bEnabled);
    if (m_pHorizontalScrollBar != NULL) m_pHorizontalScrollBar->SetMouseEnabled(bEnabled);
    CControlUI::SetMouseEnabled(bEnabled);
}

// Turns a mouse event into the notification sent in the container's name. True means that the
// container was visible and enabled, even if there was no manager to notify or the event type has
// no notification. The click is reported on button up, not on button down.
bool CContainerUI::Activate(TEventUI& event) {
    if (!IsVisible() || !IsEnabled()) return false;
    if (m_pManager == NULL) return true;
    LPCWSTR type = NULL;
    switch (event.Type) {
    case EVT_BUTTONDOWN: type = L"buttondown"; break;
    case EVT_BUTTONUP: type = L"click"; break;
    case EVT_RBUTTONUP: type = L"rbuttonup"; break;
    case EVT_DBLCLICK: type = L"dbclick"; break;
    default: break;
    }
    if (type) m_pManager->SendNotify(this, type);
    return true;
}

void CContainerUI::DoEvent(TEventUI& event) {
    // A container closed to the mouse hands mouse events to its parent, and they go no further
    // here: no notification, no scrolling.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    // Both focus events end here and do not reach the base class; only the flag is kept.
    if (event.Type == EVT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == EVT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }
    // The point is tested again because a button event can arrive with the pointer outside the
    // container. Handling goes on after Activate, so the base class sees the event as well.
    if ((event.Type == EVT_BUTTONDOWN || event.Type == EVT_DBLCLICK || event.Type == EVT_BUTTONUP ||
         event.Type == EVT_RBUTTONUP) &&
        ::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
        Activate(event);
    }
    // A bar takes keys and the wheel only while it is both visible and enabled. If both bars
    // qualify, the vertical one wins and the horizontal one gets neither.
    bool bVertical = m_pVerticalScrollBar != NULL && m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled();
    bool bHorizontal =
        m_pHorizontalScrollBar != NULL && m_pHorizontalScrollBar->IsVisible() && m_pHorizontalScrollBar->IsEnabled();
    if (bVertical) {
        if (event.Type == EVT_KEYDOWN) {
            switch (event.chKey) {
            case VK_DOWN: LineDown(); return;
            case VK_UP: LineUp(); return;
            case VK_NEXT: PageDown(); return;
            case VK_PRIOR: PageUp(); return;
            case VK_HOME: HomeUp(); return;
            case VK_END: EndDown(); return;
            }
        } else if (event.Type == EVT_SCROLLWHEEL) {
            // In wParam 0 stands for up and 1 for down. The wheel event ends here even when the
            // bar is already at its end, so it is not passed on to the base class.
            if (event.wParam == 0) LineUp();
            else if (event.wParam == 1) LineDown();
            return;
        }
    } else if (bHorizontal) {
        // With only the horizontal bar in use, the same keys and the wheel move sideways: down
        // goes right, up goes left.
        if (event.Type == EVT_KEYDOWN) {
            switch (event.chKey) {
            case VK_DOWN: LineRight(); return;
            case VK_UP: LineLeft(); return;
            case VK_NEXT: PageRight(); return;
            case VK_PRIOR: PageLeft(); return;
            case VK_HOME: HomeLeft(); return;
            case VK_END: EndRight(); return;
            }
        } else if (event.Type == EVT_SCROLLWHEEL) {
            if (event.wParam == 0) LineLeft();
            else if (event.wParam == 1) LineRight();
            return;
        }
    }
    CControlUI::DoEvent(event);
}

// An axis whose bar is absent or hidden reports 0. Callers read this pair, change one member and
// hand it back to SetScrollPos, which leaves the other axis where it was.
SIZE CContainerUI::GetScrollPos() const {
    SIZE sz = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollPos();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollPos();
    return sz;
}

SIZE CContainerUI::GetScrollRange() const {
    SIZE sz = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollRange();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        sz.cx = m_pHorizontalScrollBar->GetScrollRange();
    return sz;
}

// Moves the bars first and then shifts the children by the distance the bars really moved. If the
// vertical bar goes from 0 to 24, a child with its top at 100 moves to 76. No full layout is done.
void CContainerUI::SetScrollPos(SIZE szPos) {
    int cx = 0, cy = 0;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
        int iLastScrollPos = m_pVerticalScrollBar->GetScrollPos();
        m_pVerticalScrollBar->SetScrollPos(szPos.cy);
        // The position is read back instead of using szPos, because the bar may settle on another
        // value than the one asked for. Shifting by the request would put the children out of step
        // with the bar.
        cy = m_pVerticalScrollBar->GetScrollPos() - iLastScrollPos;
    }
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        int iLastScrollPos = m_pHorizontalScrollBar->GetScrollPos();
        m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
        cx = m_pHorizontalScrollBar->GetScrollPos() - iLastScrollPos;
    }
    // At the end of the range nothing has moved, so the children are not touched and no repaint is
    // asked for.
    if (cx == 0 && cy == 0) return;
    for (int it2 = 0; it2 < m_items.GetSize(); it2++) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it2]);
        // Floating children keep their place while the rest scrolls beneath them.
        if (!pControl->IsVisible() || pControl->IsFloat()) continue;
        RECT rcPos = pControl->GetPos();
        ::OffsetRect(&rcPos, -cx, -cy);
        pControl->SetPos(rcPos);
    }
    Invalidate();
}

void CContainerUI::ScrollLineStep(int dy) {
    SIZE sz = GetScrollPos();
    sz.cy += dy;
    SetScrollPos(sz);
}

// One line is the default font's height plus 8: a font height of 16 gives steps of 24. Without a
// manager there is no font to ask, and the step is 8.
void CContainerUI::LineUp() {
    int cyLine = 8;
    if (m_pManager) cyLine = m_pManager->GetDefaultFontInfo()->tm.tmHeight + 8;
    ScrollLineStep(-cyLine);
}

void CContainerUI::LineDown() {
    int cyLine = 8;
    if (m_pManager) cyLine = m_pManager->GetDefaultFontInfo()->tm.tmHeight + 8;
    ScrollLineStep(cyLine);
}

namespace {
// The visible height between the insets, less a horizontal bar that is shown. A height of 300 with
// insets of 10 above and below and a bar of 16 gives 264, and that is the distance of one page.
int PageHeight(const RECT& rcItem, const RECT& rcInset, CScrollBarUI* pHor) {
    int iOffset = rcItem.bottom - rcItem.top - rcInset.top - rcInset.bottom;
    if (pHor && pHor->IsVisible()) iOffset -= pHor->GetFixedHeight();
    return iOffset;
}
int PageWidth(const RECT& rcItem, const RECT& rcInset, CScrollBarUI* pVer) {
    int iOffset = rcItem.right - rcItem.left - rcInset.left - rcInset.right;
    if (pVer && pVer->IsVisible()) iOffset -= pVer->GetFixedWidth();
    return iOffset;
}
// The owner is set so that the bar can work with this container. The defaults registered with the
// manager under HScrollBar or VScrollBar are applied last, over the settings made here; without a
// manager there are none.
CScrollBarUI* CreateScrollBar(CContainerUI* pOwner, CPaintManagerUI* pManager, bool bHorizontal) {
    CScrollBarUI* pScrollBar = new CScrollBarUI;
    if (bHorizontal) pScrollBar->SetHorizontal(true);
    pScrollBar->SetOwner(pOwner);
    pScrollBar->SetManager(pManager, NULL, false);
    if (pManager) {
        LPCWSTR pDefaultAttributes = pManager->GetDefaultAttributeList(bHorizontal ? L"HScrollBar" : L"VScrollBar");
        if (pDefaultAttributes) pScrollBar->ApplyAttributeList(pDefaultAttributes);
    }
    return pScrollBar;
}
}  // namespace

void CContainerUI::PageUp() { ScrollLineStep(-PageHeight(m_rcItem, m_rcInset, m_pHorizontalScrollBar)); }
void CContainerUI::PageDown() { ScrollLineStep(PageHeight(m_rcItem, m_rcInset, m_pHorizontalScrollBar)); }

void CContainerUI::HomeUp() {
    SIZE sz = GetScrollPos();
    sz.cy = 0;
    SetScrollPos(sz);
}

void CContainerUI::EndDown() {
    SIZE sz = GetScrollPos();
    // The range is also the greatest position: ProcessScrollBar sets it to the content height less
    // the visible height.
    sz.cy = GetScrollRange().cy;
    SetScrollPos(sz);
}

// Sideways lines are a fixed 8 and do not depend on the font as the vertical ones do.
void CContainerUI::LineLeft() {
    SIZE sz = GetScrollPos();
    sz.cx -= 8;
    SetScrollPos(sz);
}

void CContainerUI::LineRight() {
    SIZE sz = GetScrollPos();
    sz.cx += 8;
    SetScrollPos(sz);
}

void CContainerUI::PageLeft() {
    SIZE sz = GetScrollPos();
    sz.cx -= PageWidth(m_rcItem, m_rcInset, m_pVerticalScrollBar);
    SetScrollPos(sz);
}

void CContainerUI::PageRight() {
    SIZE sz = GetScrollPos();
    sz.cx += PageWidth(m_rcItem, m_rcInset, m_pVerticalScrollBar);
    SetScrollPos(sz);
}

void CContainerUI::HomeLeft() {
    SIZE sz = GetScrollPos();
    sz.cx = 0;
    SetScrollPos(sz);
}

void CContainerUI::EndRight() {
    SIZE sz = GetScrollPos();
    sz.cx = GetScrollRange().cx;
    SetScrollPos(sz);
}

// States what is wanted for both bars at once, so a caller who means to change one must pass the
// present state of the other. A bar that already matches is kept with its attributes and position;
// one no longer wanted is deleted, and pointers from the getters go stale.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    if (bEnableVertical && !m_pVerticalScrollBar) {
        m_pVerticalScrollBar = CreateScrollBar(this, m_pManager, false);
    } else if (!bEnableVertical && m_pVerticalScrollBar) {
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = NULL;
    }
    if (bEnableHorizontal && !m_pHorizontalScrollBar) {
        m_pHorizontalScrollBar = CreateScrollBar(this, m_pManager, true);
    } else if (!bEnableHorizontal && m_pHorizontalScrollBar) {
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = NULL;
    }
    NeedUpdate();
}

// Finds the nearest item that is a visible, enabled ListItem, starting at iIndex itself, which is
// first brought into range. Forward stops at the end with -1. Backward that finds nothing starts
// again forward from 0: with rows 0 and 1 disabled and 2 enabled, a backward search from 1 gives
// 2.
int CContainerUI::FindSelectable(int iIndex, bool bForward) const {
    if (GetCount() == 0) return -1;
    if (iIndex < 0) iIndex = 0;
    if (iIndex >= GetCount()) iIndex = GetCount() - 1;
    if (bForward) {
        for (int i = iIndex; i < GetCount(); i++) {
            CControlUI* p = GetItemAt(i);
            if (p->GetInterface(L"ListItem") != NULL && p->IsVisible() && p->IsEnabled()) return i;
        }
        return -1;
    }
    for (int i = iIndex; i >= 0; --i) {
        CControlUI* p = GetItemAt(i);
        if (p->GetInterface(L"ListItem") != NULL && p->IsVisible() && p->IsEnabled()) return i;
    }
    return FindSelectable(0, true);
}

// The items get this container as parent, while pParent is for the container itself. Controls
// added before there was a manager receive their parent here, which IsOwnItem counts on from then
// on.
void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    for (int it = 0; it < m_items.GetSize(); it++)
        static_cast<CControlUI*>(m_items[it])->SetManager(pManager, this, bInit);
    if (m_pVerticalScrollBar != NULL) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
    if (m_pHorizontalScrollBar != NULL) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

// The area left for the children: the item rectangle less the insets and less each bar that is
// shown. FindControl and DoPaint both use it, so what can be hit matches what is painted.
RECT CContainerUI::ClientRect() const {
    RECT rc = m_rcItem;
    rc.left += m_rcInset.left;
    rc.top += m_rcInset.top;
    rc.right -= m_rcInset.right;
    rc.bottom -= m_rcInset.bottom;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    return rc;
}

// Asks the scroll bars first, then the items, and the container itself before or after the items
// as FIND_ME_FIRST says. With FIND_HITTEST pData must point to a POINT, because it is read as one
// here before Proc sees it.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & FIND_VISIBLE) != 0 && !IsVisible()) return NULL;
    if ((uFlags & FIND_ENABLED) != 0 && !IsEnabled()) return NULL;
    if ((uFlags & FIND_HITTEST) != 0) {
        if (!::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return NULL;
        // With the mouse closed to children, a hit test can still find the bars, and otherwise the
        // container itself, but none of the items.
        if (!m_bMouseChildEnabled) {
            CControlUI* pResult = NULL;
            if (m_pVerticalScrollBar != NULL) pResult = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
            if (pResult == NULL && m_pHorizontalScrollBar != NULL)
                pResult = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
            if (pResult == NULL) pResult = CControlUI::FindControl(Proc, pData, uFlags);
            return pResult;
        }
    }
    CControlUI* pResult = NULL;
    if (m_pVerticalScrollBar != NULL) pResult = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
    if (pResult == NULL && m_pHorizontalScrollBar != NULL)
        pResult = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
    if (pResult != NULL) return pResult;

    if ((uFlags & FIND_ME_FIRST) != 0) {
        CControlUI* pControl = CControlUI::FindControl(Proc, pData, uFlags);
        if (pControl != NULL) return pControl;
    }
    RECT rc = ClientRect();
    // A hit outside the client area only counts for a floating child.
    auto findInChild = [&](int it) -> CControlUI* {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it])->FindControl(Proc, pData, uFlags);
        // An item partly scrolled out of view still has its full rectangle, so a hit in the part
        // that is cut off must be dropped.
        if (pControl != NULL && (uFlags & FIND_HITTEST) != 0 && !pControl->IsFloat() &&
            !::PtInRect(&rc, *static_cast<LPPOINT>(pData)))
            return NULL;
        return pControl;
    };
    // Items are painted from first to last, so the last one lies on top. Searching from the end
    // finds the one the user sees where several overlap.
    if ((uFlags & FIND_TOP_FIRST) != 0) {
        for (int it = m_items.GetSize() - 1; it >= 0; it--) {
            if (CControlUI* pControl = findInChild(it)) return pControl;
        }
    } else {
        for (int it = 0; it < m_items.GetSize(); it++) {
            if (CControlUI* pControl = findInChild(it)) return pControl;
        }
    }
    if ((uFlags & FIND_ME_FIRST) == 0) pResult = CControlUI::FindControl(Proc, pData, uFlags);
    return pResult;
}

// Gives every hit its rectangle again, so it is repainted and its size handlers run.
CControlUI* CContainerUI::FindControl_SetPos(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & FIND_VISIBLE) != 0 && !IsVisible()) return NULL;
    if ((uFlags & FIND_ENABLED) != 0 && !IsEnabled()) return NULL;
    if ((uFlags & FIND_HITTEST) != 0 && !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return NULL;
    auto touch = [](CControlUI* p) {
        if (p) p->SetPos(p->GetPos());
        return p;
    };
    CControlUI* pBar = NULL;
    if (m_pVerticalScrollBar) pBar = touch(m_pVerticalScrollBar->FindControl(Proc, pData, uFlags));
    if (!pBar && m_pHorizontalScrollBar) pBar = touch(m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags));
    // With FIND_ME_FIRST the container is tried even after a hit on a bar; otherwise only when no
    // bar was hit.
    if ((uFlags & FIND_ME_FIRST) != 0) touch(CControlUI::FindControl(Proc, pData, uFlags));
    else if (!pBar) touch(CControlUI::FindControl(Proc, pData, uFlags));
    for (int it = 0; it < m_items.GetSize(); it++) {
        CControlUI* pHit = static_cast<CControlUI*>(m_items[it])->FindControl(Proc, pData, uFlags);
        // Hits whose class is plain ContainerUI are left alone; derived classes that report
        // another name are not.
        if (pHit && wcscmp(pHit->GetClass(), L"ContainerUI") == 0) continue;
        touch(pHit);
    }
    return NULL;
}

// Searches this container's whole subtree and not just its direct items. A NULL name gives NULL.
CControlUI* CContainerUI::FindSubControl(LPCWSTR pstrSubControlName) {
    if (!m_pManager || !pstrSubControlName) {
        // Without a manager the search walks the tree itself.
        struct Local {
            static CControlUI* CALLBACK ByName(CControlUI* pThis, LPVOID pData) {
                const CStdString& s = pThis->GetName();
                // A control without a name never matches, so searching for an empty name does not
                // return the first unnamed control.
                return (!s.IsEmpty() && s == static_cast<LPCWSTR>(pData)) ? pThis : NULL;
            }
        };
        if (!pstrSubControlName) return NULL;
        return FindControl(Local::ByName, const_cast<LPWSTR>(pstrSubControlName), FIND_ALL);
    }
    return m_pManager->FindSubControlByName(this, pstrSubControlName);
}

// Looks at direct items only, unlike FindSubControl, and the first of several equal names wins.
int CContainerUI::GetItemIndexByName(LPCWSTR pstrName) const {
    for (int i = 0; i < m_items.GetSize(); i++)
        if (static_cast<CControlUI*>(m_items[i])->GetName() == pstrName) return i;
    return -1;
}

bool CContainerUI::SetItemIndexByName(LPCWSTR pstrName, int iIndex) {
    int i = GetItemIndexByName(pstrName);
    if (i < 0) return false;
    return SetItemIndex(GetItemAt(i), iIndex);
}

// An empty result can mean that the control was not found or that its text is empty. The setter
// tells the two apart, as it returns false when there is no such control.
CStdString CContainerUI::GetSubControlText(LPCWSTR pstrSubControlName) {
    CControlUI* p = FindSubControl(pstrSubControlName);
    return p ? p->GetText() : CStdString();
}
bool CContainerUI::SetSubControlText(LPCWSTR pstrSubControlName, LPCWSTR pstrText) {
    CControlUI* p = FindSubControl(pstrSubControlName);
    if (!p) return false;
    p->SetText(pstrText);
    return true;
}
CStdString CContainerUI::GetSubControlUserData(LPCWSTR pstrSubControlName) {
    CControlUI* p = FindSubControl(pstrSubControlName);
    return p ? p->GetUserData() : CStdString();
}
bool CContainerUI::SetSubControlUserData(LPCWSTR pstrSubControlName, LPCWSTR pstrText) {
    CControlUI* p = FindSubControl(pstrSubControlName);
    if (!p) return false;
    p->SetUserData(pstrText);
    return true;
}
// Here -1 stands for a control that was not found.
int CContainerUI::GetSubControlFixedWdith(LPCWSTR pstrSubControlName) {
    CControlUI* p = FindSubControl(pstrSubControlName);
    return p ? p->GetFixedWidth() : -1;
}
bool CContainerUI::SetSubControlFixedWdith(LPCWSTR pstrSubControlName, int cx) {
    CControlUI* p = FindSubControl(pstrSubControlName);
    if (!p) return false;
    p->SetFixedWidth(cx);
    return true;
}
int CContainerUI::GetSubControlFixedHeight(LPCWSTR pstrSubControlName) {
    CControlUI* p = FindSubControl(pstrSubControlName);
    return p ? p->GetFixedHeight() : -1;
}
bool CContainerUI::SetSubControlFixedHeight(LPCWSTR pstrSubControlName, int cy) {
    CControlUI* p = FindSubControl(pstrSubControlName);
    if (!p) return false;
    p->SetFixedHeight(cy);
    return true;
}

// Gives every visible item that is not floating the same rectangle, the area inside the insets, so
// several of them lie on top of each other. Floating ones are placed by SetFloatPos.
void CContainerUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    if (m_items.IsEmpty()) return;
    // Taken from m_rcItem after the base class has run, so the items follow the rectangle the
    // container holds and not the one asked for.
    RECT rcInner = m_rcItem;
    rcInner.left += m_rcInset.left;
    rcInner.top += m_rcInset.top;
    rcInner.right -= m_rcInset.right;
    rcInner.bottom -= m_rcInset.bottom;
    for (int it = 0; it < m_items.GetSize(); it++) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it]);
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) SetFloatPos(it);
        else pControl->SetPos(rcInner);
    }
}

// Places one floating item from its fixed offset and size, counted from the container's corner
// without the insets. Any other item, a hidden one or an index out of range is left as it is.
void CContainerUI::SetFloatPos(int iIndex) {
    if (iIndex < 0 || iIndex >= m_items.GetSize()) return;
    CControlUI* pControl = static_cast<CControlUI*>(m_items[iIndex]);
    if (!pControl->IsVisible() || !pControl->IsFloat()) return;
    SIZE szXY = pControl->GetFixedXY();
    SIZE sz = {pControl->GetFixedWidth(), pControl->GetFixedHeight()};
    RECT rcCtrl = {m_rcItem.left + szXY.cx, m_rcItem.top + szXY.cy, m_rcItem.left + szXY.cx + sz.cx,
                   m_rcItem.top + szXY.cy + sz.cy};
    TRelativePosUI tRelativePos = pControl->GetRelativePos();
    if (tRelativePos.bRelative) {
        int W = m_rcItem.right - m_rcItem.left, H = m_rcItem.bottom - m_rcItem.top;
        // A recorded parent width of 0 means that there is nothing to compare with, so the item
        // keeps its plain offset and only the present size is recorded below.
        if (tRelativePos.szParent.cx != 0) {
            int dW = W - tRelativePos.szParent.cx, dH = H - tRelativePos.szParent.cy;
            // The item takes a share of the parent's growth. If the recorded width is 300, the
            // present one 400, the offset 10, the item width 80 and both percentages 50, the left
            // edge moves to 60 and the right to 60 + 50 + 80 = 190. The right edge builds on the
            // moved left one, so this order must stay.
            rcCtrl.left += dW * tRelativePos.nMoveXPercent / 100;
            rcCtrl.top += dH * tRelativePos.nMoveYPercent / 100;
            rcCtrl.right = rcCtrl.left + dW * tRelativePos.nZoomXPercent / 100 + sz.cx;
            rcCtrl.bottom = rcCtrl.top + dH * tRelativePos.nZoomYPercent / 100 + sz.cy;
        }
        pControl->SetRelativeParentSize(SIZE{W, H});
    }
    pControl->SetPos(rcCtrl);
}

// Fits the bars to a finished layout. rc is the area left for the items, with the bars' space
// already taken off, because they are placed just outside its right and bottom edges. cyRequired
// is the full content height.
void CContainerUI::ProcessScrollBar(RECT rc, int, int cyRequired) {
    if (m_pHorizontalScrollBar != NULL && m_pHorizontalScrollBar->IsVisible()) {
        RECT rcScrollBarPos = {rc.left, rc.bottom, rc.right, rc.bottom + m_pHorizontalScrollBar->GetFixedHeight()};
        m_pHorizontalScrollBar->SetPos(rcScrollBarPos);
    }
    if (m_pVerticalScrollBar == NULL) return;
    // The content has outgrown the area and the bar is hidden. With a height of 200 and 350
    // required, the bar appears with a range of 150, and the layout must run again because the bar
    // takes width from the items.
    if (cyRequired > rc.bottom - rc.top && !m_pVerticalScrollBar->IsVisible()) {
        m_pVerticalScrollBar->SetVisible(true);
        m_pVerticalScrollBar->SetScrollRange(cyRequired - (rc.bottom - rc.top));
        m_pVerticalScrollBar->SetScrollPos(0);
        // The flag tells a nested call that the bar has just been shown. Without it the second
        // layout could hide the bar again at once, and showing and hiding would call each other
        // without end.
        m_bScrollProcess = true;
        SetPos(m_rcItem);
        m_bScrollProcess = false;
        return;
    }
    if (!m_pVerticalScrollBar->IsVisible()) return;
    int cyScroll = cyRequired - (rc.bottom - rc.top);
    // The content fits again, so the bar goes and the layout is repeated with the width it gave
    // back. The bar is hidden before SetPos, so a nested call finds it hidden.
    if (cyScroll <= 0 && !m_bScrollProcess) {
        m_pVerticalScrollBar->SetVisible(false);
        m_pVerticalScrollBar->SetScrollPos(0);
        m_pVerticalScrollBar->SetScrollRange(0);
        SetPos(m_rcItem);
    } else {
        RECT rcScrollBarPos = {rc.right, rc.top, rc.right + m_pVerticalScrollBar->GetFixedWidth(), rc.bottom};
        m_pVerticalScrollBar->SetPos(rcScrollBarPos);
        if (m_pVerticalScrollBar->GetScrollRange() != cyScroll) {
            int iScrollPos = m_pVerticalScrollBar->GetScrollPos();
            m_pVerticalScrollBar->SetScrollRange(::abs(cyScroll));
            if (m_pVerticalScrollBar->GetScrollRange() == 0) {
                m_pVerticalScrollBar->SetVisible(false);
                m_pVerticalScrollBar->SetScrollPos(0);
            }
            // A smaller range may have pulled the position back. The items were laid out for the
            // old position, so they are placed once more.
            if (iScrollPos > m_pVerticalScrollBar->GetScrollPos()) SetPos(m_rcItem);
        }
    }
}

void CContainerUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"inset") == 0) {
        SetInset(ReadRect(pstrValue));
    } else if (wcscmp(pstrName, L"mousechild") == 0) {
        SetMouseChildEnabled(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"vscrollbar") == 0) {
        // The present state of the other bar is passed along, because EnableScrollBar would delete
        // it if told false.
        EnableScrollBar(IsTrue(pstrValue), GetHorizontalScrollBar() != NULL);
    } else if (wcscmp(pstrName, L"vscrollbarstyle") == 0) {
        // A style brings its bar into being if there is none yet, so the attribute works without
        // vscrollbar before it.
        EnableScrollBar(true, GetHorizontalScrollBar() != NULL);
        if (GetVerticalScrollBar()) GetVerticalScrollBar()->ApplyAttributeList(pstrValue);
    } else if (wcscmp(pstrName, L"hscrollbar") == 0) {
        EnableScrollBar(GetVerticalScrollBar() != NULL, IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"hscrollbarstyle") == 0) {
        EnableScrollBar(GetVerticalScrollBar() != NULL, true);
        if (GetHorizontalScrollBar()) GetHorizontalScrollBar()->ApplyAttributeList(pstrValue);
    } else if (wcscmp(pstrName, L"childpadding") == 0) {
        SetChildPadding(ReadInt(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT rcTemp = {};
    // Nothing of the container lies in the area to paint. From here on rcTemp is scratch space,
    // overwritten by each test.
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return;
    CRenderClip clip;
    CRenderClip::GenerateClip(hDC, rcTemp, clip);
    // The order decides what covers what: the container's own painting, the draw event, the items,
    // and the bars last, on top of everything.
    CControlUI::DoPaint(hDC, rcPaint);
    if (m_pDrawEvent) m_pDrawEvent->DoDrawEvent(m_sName, hDC);

    if (m_items.GetSize() > 0) {
        RECT rc = ClientRect();
        // Only the insets or the bars need painting, so items inside the client area are skipped;
        // a floating one may still reach out there.
        if (!::IntersectRect(&rcTemp, &rcPaint, &rc)) {
            for (int it = 0; it < m_items.GetSize(); it++) {
                CControlUI* pControl = static_cast<CControlUI*>(m_items[it]);
                if (!pControl->IsVisible() || !pControl->IsFloat()) continue;
                if (!::IntersectRect(&rcTemp, &rcPaint, &pControl->GetPos())) continue;
                if (!::IntersectRect(&rcTemp, &m_rcItem, &pControl->GetPos())) continue;
                pControl->DoPaint(hDC, rcPaint);
            }
        } else {
            CRenderClip childClip;
            CRenderClip::GenerateClip(hDC, rcTemp, childClip);
            for (int it = 0; it < m_items.GetSize(); it++) {
                CControlUI* pControl = static_cast<CControlUI*>(m_items[it]);
                if (!pControl->IsVisible()) continue;
                if (!::IntersectRect(&rcTemp, &rcPaint, &pControl->GetPos())) continue;
                if (pControl->IsFloat()) {
                    if (!::IntersectRect(&rcTemp, &m_rcItem, &pControl->GetPos())) continue;
                    // Floating items may lie over the insets, so the clip to the client area is
                    // lifted for them and put back afterwards for the items that follow. Each
                    // begin needs its end with the same childClip.
                    CRenderClip::UseOldClipBegin(hDC, childClip);
                    pControl->DoPaint(hDC, rcPaint);
                    CRenderClip::UseOldClipEnd(hDC, childClip);
                } else {
                    if (!::IntersectRect(&rcTemp, &rc, &pControl->GetPos())) continue;
                    pControl->DoPaint(hDC, rcPaint);
                }
            }
        }
    }
    // The bars lie outside the client area and are therefore painted after the block that holds
    // childClip.
    if (m_pVerticalScrollBar != NULL && m_pVerticalScrollBar->IsVisible()) {
        if (::IntersectRect(&rcTemp, &rcPaint, &m_pVerticalScrollBar->GetPos())) m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
    }
    if (m_pHorizontalScrollBar != NULL && m_pHorizontalScrollBar->IsVisible()) {
        if (::IntersectRect(&rcTemp, &rcPaint, &m_pHorizontalScrollBar->GetPos()))
            m_pHorizontalScrollBar->DoPaint(hDC, rcPaint);
    }
}

}  // namespace LumoraCore
