/*
 * Implements the base of a control that has no window of its own: a rectangle in a tree of
 * parents, drawn through a shared paint manager. Setters store a value, then ask either for a
 * repaint, clipped against the ancestors and handed to the manager, or for a new layout, which
 * marks the parent or the control itself. Layout answers through SetPos, which clears the mark,
 * and DoPaint stores the clip rectangle that the paint helpers share. Markup reaches the same
 * setters as name and value strings. Until SetManager supplies a manager, repaint, focus and
 * notification requests are dropped.
 */
#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "LumoraLanguage.h"
#include "AttributeParse.h"
#include "RenderClip.h"
#include "RenderEngine.h"
#include "TraceClock.h"
#include <time.h>
#include <wchar.h>
#include <stdlib.h>

namespace LumoraCore {

std::deque<TCtrlCrashTracer*> CControlUI::m_deqTracer;

namespace {
// Upper bound on the destruction records held in m_deqTracer; the destructor evicts the oldest one
// before going beyond it.
const size_t kMaxJournal = 1000;

// The zeroed buffer turns a null window or a failed query into an empty string. At most 259
// characters and the terminator fit, so a longer title is cut.
CStdString WindowText(HWND hWnd, bool bClass) {
    WCHAR buf[260] = {0};
    if (hWnd) {
        if (bClass) ::GetClassNameW(hWnd, buf, 260);
        else ::GetWindowTextW(hWnd, buf, 260);
    }
    return CStdString(buf);
}
}  // namespace

// A new control starts with m_bUpdateNeeded set, so it counts as not laid out until SetPos or
// NeedUpdate(false) clears the flag. Visibility and enabling each rest on two flags, an own one
// and an internal one, and all four start true.
CControlUI::CControlUI()
    : m_pManager(NULL), m_pParent(NULL), m_bUpdateNeeded(true), m_bMenuUsed(false),
      m_bVisible(true), m_bInternVisible(true), m_bInternEnable(true), m_bEnabled(true),
      m_bMouseEnabled(true), m_bKeyboardEnabled(true), m_bDropAvailable(false), m_bFocused(false),
      m_bFloat(false), m_bFloatScroll(false), m_bSetPos(false), m_bCenterImage(false),
      m_nTooltipWidth(0), m_bToolTipTop(false), m_chShortcut(L'\0'), m_pTag(0), m_dwBackColor(0),
      m_dwBackColor2(0), m_dwBackColor3(0), m_dwBorderColor(0), m_dwFocusBorderColor(0),
      m_bColorHSL(false), m_nBorderSize(0) {
    m_rcItem = RECT{0, 0, 0, 0};
    m_rcPadding = RECT{0, 0, 0, 0};
    m_rcPaint = RECT{0, 0, 0, 0};
    m_cXY = SIZE{0, 0};
    m_cxyFixed = SIZE{0, 0};
    m_cxyMin = SIZE{0, 0};
    m_cxyMax = SIZE{9999, 9999};
    m_cxyBkImage = SIZE{0, 0};
    m_cxyBorderRound = SIZE{0, 0};
    m_tRelativePos = TRelativePosUI{false, {0, 0}, 0, 0, 0, 0};
}

// The manager, if set, must still be alive here, because its window is queried for the record and
// ReapObjects is called at the end. Derived parts are already gone by now, so virtual calls made
// from this body stay in this class.
CControlUI::~CControlUI() {
    TCtrlCrashTracer* pRec = new TCtrlCrashTracer;
    pRec->tmDestroy = TraceSecondsNow();
    pRec->pControl = this;
    pRec->sName = m_sName;
    pRec->hWndOwner = m_pManager ? m_pManager->GetPaintWindow() : NULL;
    pRec->sWndClass = WindowText(pRec->hWndOwner, true);
    pRec->sWndText = WindowText(pRec->hWndOwner, false);
    // The deque holds owning raw pointers, so the front record is deleted before it is popped.
    // With 1000 records stored, the oldest goes and the push below brings the count back to 1000.
    if (m_deqTracer.size() >= kMaxJournal) {
        delete m_deqTracer.front();
        m_deqTracer.pop_front();
    }
    m_deqTracer.push_back(pRec);

    // Handlers run while name, parent and manager are still intact. The manager is told last, so a
    // handler that goes to it does so before ReapObjects has run for this control.
    OnDestroy(this);
    if (m_pManager != NULL) m_pManager->ReapObjects(this);
}

// Manager and parent are taken over as plain pointers; the target is not added to the parent's
// children and Init does not run. The m_bSetPos guard and the OnInit, OnSize, OnEvent and
// OnDestroy hooks keep the target's own state. No repaint or layout is requested, so the caller
// has to ask for one.
CControlUI& CControlUI::operator=(const CControlUI& src) {
    if (this == &src) return *this;
    m_pManager = src.m_pManager;
    m_pParent = src.m_pParent;
    m_sName = src.m_sName;
    m_bUpdateNeeded = src.m_bUpdateNeeded;
    m_bMenuUsed = src.m_bMenuUsed;
    m_rcItem = src.m_rcItem;
    m_rcPadding = src.m_rcPadding;
    m_cXY = src.m_cXY;
    m_cxyFixed = src.m_cxyFixed;
    m_cxyMin = src.m_cxyMin;
    m_cxyMax = src.m_cxyMax;
    m_cxyBkImage = src.m_cxyBkImage;
    m_bVisible = src.m_bVisible;
    m_bInternVisible = src.m_bInternVisible;
    m_bInternEnable = src.m_bInternEnable;
    m_bEnabled = src.m_bEnabled;
    m_bMouseEnabled = src.m_bMouseEnabled;
    m_bKeyboardEnabled = src.m_bKeyboardEnabled;
    m_bDropAvailable = src.m_bDropAvailable;
    m_bFocused = src.m_bFocused;
    m_bFloat = src.m_bFloat;
    m_bFloatScroll = src.m_bFloatScroll;
    m_bCenterImage = src.m_bCenterImage;
    m_tRelativePos = src.m_tRelativePos;
    m_sText = src.m_sText;
    m_sToolTip = src.m_sToolTip;
    m_nTooltipWidth = src.m_nTooltipWidth;
    m_bToolTipTop = src.m_bToolTipTop;
    m_chShortcut = src.m_chShortcut;
    m_sUserData = src.m_sUserData;
    m_pTag = src.m_pTag;
    m_dwBackColor = src.m_dwBackColor;
    m_dwBackColor2 = src.m_dwBackColor2;
    m_dwBackColor3 = src.m_dwBackColor3;
    m_sBkImage = src.m_sBkImage;
    m_dwBorderColor = src.m_dwBorderColor;
    m_dwFocusBorderColor = src.m_dwFocusBorderColor;
    m_bColorHSL = src.m_bColorHSL;
    m_nBorderSize = src.m_nBorderSize;
    m_cxyBorderRound = src.m_cxyBorderRound;
    m_rcPaint = src.m_rcPaint;
    return *this;
}

CStdString CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(LPCWSTR pstrName) { m_sName = pstrName; }
LPCWSTR CControlUI::GetClass() const { return L"ControlUI"; }
// The void pointer is made from a CControlUI pointer, so the caller must cast it back to exactly
// that type. The match is case-sensitive, and a null or unknown name gives NULL.
LPVOID CControlUI::GetInterface(LPCWSTR pstrName) {
    if (pstrName && wcscmp(pstrName, L"Control") == 0) return this;
    return NULL;
}
UINT CControlUI::GetControlFlags() const { return 0; }
// The base only reports whether activation is possible, that is, whether the control is
// effectively visible and enabled; it triggers nothing.
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }
CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

// With bInit set, moving to a different manager first makes the old one reap this control, which
// has to happen before m_pManager is overwritten. Init runs after both links are stored, so DoInit
// and OnInit can use them, and it is skipped for a control without a parent. With bInit false only
// the links change.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    if (m_pManager != NULL && m_pManager != pManager && bInit) m_pManager->ReapObjects(this);
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit && m_pParent) Init();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

CStdString CControlUI::TranslateIfKey(LPCWSTR pstrText) { return CLumoraLanguage::TranslateKey(pstrText); }

CStdString CControlUI::GetText() const { return m_sText; }
// Asks for a repaint but not for a layout, so a text of another length does not by itself change
// the control's size.
void CControlUI::SetText(LPCWSTR pstrText) {
    m_sText = pstrText;
    Invalidate();
}
void CControlUI::SetTextKey(LPCWSTR pstrText) { SetText(TranslateIfKey(pstrText)); }

// Hands out a reference to the live rectangle: a caller that needs the old position across a
// SetPos must copy it first.
const RECT& CControlUI::GetPos() const { return m_rcItem; }

// Stores the final rectangle, lets OnSize react, and repaints the area covered by the old and new
// positions together. An inverted rectangle is collapsed to zero size at its left or top edge, so
// width and height cannot become negative here. Without a manager the rectangle is stored, but
// OnSize, the float bookkeeping and the repaint are skipped and m_bUpdateNeeded stays as it was.
void CControlUI::SetPos(RECT rc) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    RECT invalidateRc = m_rcItem;
    // A control that had no area starts from the new rectangle. Joining 0,0,0,0 with
    // 200,100,300,150 would otherwise give 0,0,300,150 and repaint far too much.
    if (::IsRectEmpty(&invalidateRc)) invalidateRc = rc;
    m_rcItem = rc;
    if (m_pManager == NULL) return;
    // An OnSize handler may call SetPos again; the flag lets that nested call move the control
    // without raising OnSize a second time, which could recurse without end. The code below
    // therefore reads m_rcItem, not rc, since the handler may have changed it.
    if (!m_bSetPos) {
        m_bSetPos = true;
        OnSize(this);
        m_bSetPos = false;
    }
    // For a floating control the position is written back as an offset from the parent plus a
    // fixed size, so later reads of those fields agree with where it was put. With the parent's
    // left at 100 and a rectangle from 130 to 180, m_cXY.cx becomes 30 and m_cxyFixed.cx 50.
    if (m_bFloat && m_pParent) {
        const RECT& rcParent = m_pParent->GetPos();
        m_cXY.cx = m_rcItem.left - rcParent.left;
        m_cXY.cy = m_rcItem.top - rcParent.top;
        m_cxyFixed.cx = m_rcItem.right - m_rcItem.left;
        m_cxyFixed.cy = m_rcItem.bottom - m_rcItem.top;
    }
    m_bUpdateNeeded = false;
    // Grows the old area to take in the new one, so the place the control left is repainted too.
    // Moving from 0..50 to 30..80 horizontally gives 0..80.
    if (m_rcItem.left < invalidateRc.left) invalidateRc.left = m_rcItem.left;
    if (m_rcItem.top < invalidateRc.top) invalidateRc.top = m_rcItem.top;
    if (m_rcItem.right > invalidateRc.right) invalidateRc.right = m_rcItem.right;
    if (m_rcItem.bottom > invalidateRc.bottom) invalidateRc.bottom = m_rcItem.bottom;
    // Cuts the area down to what lies inside every ancestor. Once nothing is left the change
    // cannot be seen, and no repaint is requested. IntersectRect gets a copy as its source, which
    // keeps input and output apart.
    for (CControlUI* p = GetParent(); p; p = p->GetParent()) {
        RECT rcTemp = invalidateRc;
        const RECT& rcParent = p->GetPos();
        if (!::IntersectRect(&invalidateRc, &rcTemp, &rcParent)) return;
    }
    m_pManager->Invalidate(invalidateRc);
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }
RECT CControlUI::GetPadding() const { return m_rcPadding; }
void CControlUI::SetPadding(RECT rcPadding) {
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}
SIZE CControlUI::GetFixedXY() const { return m_cXY; }
// The offset may be negative, so unlike the size setters below this one rejects nothing.
void CControlUI::SetFixedXY(SIZE szXY) {
    m_cXY = szXY;
    NeedParentUpdate();
}
int CControlUI::GetFixedWidth() const { return m_cxyFixed.cx; }
// Negative widths are ignored and leave the old value. An unchanged value is not filtered out, so
// each accepted call asks for a layout.
void CControlUI::SetFixedWidth(int cx) {
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetFixedHeight() const { return m_cxyFixed.cy; }
void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}
// This size feeds CalcCenterImageRect as the proportions of the picture; it is not read from the
// image itself.
void CControlUI::SetBkImageWidth(int cx) {
    if (cx < 0) return;
    m_cxyBkImage.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetBkImageWidth() const { return m_cxyBkImage.cx; }
void CControlUI::SetBkImageHeight(int cy) {
    if (cy < 0) return;
    m_cxyBkImage.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetBkImageHeight() const { return m_cxyBkImage.cy; }

// Shared body of the four limit setters: a negative or unchanged value returns early without a
// layout. A floating control marks only itself, while others mark the parent, whose arrangement of
// its children may depend on the limit.
#define LUMORA_SIZE_SETTER(fn, field)        \
    void CControlUI::fn(int v) {             \
        if (v < 0 || field == v) return;     \
        field = v;                           \
        if (!m_bFloat) NeedParentUpdate();   \
        else NeedUpdate();                   \
    }
LUMORA_SIZE_SETTER(SetMinWidth, m_cxyMin.cx)
LUMORA_SIZE_SETTER(SetMaxWidth, m_cxyMax.cx)
LUMORA_SIZE_SETTER(SetMinHeight, m_cxyMin.cy)
LUMORA_SIZE_SETTER(SetMaxHeight, m_cxyMax.cy)
#undef LUMORA_SIZE_SETTER
int CControlUI::GetMinWidth() const { return m_cxyMin.cx; }
int CControlUI::GetMaxWidth() const { return m_cxyMax.cx; }
int CControlUI::GetMinHeight() const { return m_cxyMin.cy; }
int CControlUI::GetMaxHeight() const { return m_cxyMax.cy; }

// Stores the percentages and switches relative positioning on; nothing here switches it off again.
// No layout is requested, so the values count from the next one on.
void CControlUI::SetRelativePos(SIZE szMove, SIZE szZoom) {
    m_tRelativePos.bRelative = true;
    m_tRelativePos.nMoveXPercent = szMove.cx;
    m_tRelativePos.nMoveYPercent = szMove.cy;
    m_tRelativePos.nZoomXPercent = szZoom.cx;
    m_tRelativePos.nZoomYPercent = szZoom.cy;
}
// Records the parent size that belongs to the percentages, without setting bRelative.
void CControlUI::SetRelativeParentSize(SIZE sz) { m_tRelativePos.szParent = sz; }
TRelativePosUI CControlUI::GetRelativePos() const { return m_tRelativePos; }
bool CControlUI::IsRelativePos() const { return m_tRelativePos.bRelative; }

CStdString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(LPCWSTR pstrText) { m_sToolTip = pstrText; }
void CControlUI::SetToolTipKey(LPCWSTR pstrText) { SetToolTip(TranslateIfKey(pstrText)); }
int CControlUI::GetMaxTipWidth() const { return m_nTooltipWidth; }
void CControlUI::SetMaxTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
bool CControlUI::IsToolTipTop() const { return m_bToolTipTop; }
void CControlUI::SetToolTipTop(bool bTop) { m_bToolTipTop = bTop; }
WCHAR CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(WCHAR ch) { m_chShortcut = ch; }
bool CControlUI::IsContextMenuUsed() const { return m_bMenuUsed; }
void CControlUI::SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }
const CStdString& CControlUI::GetUserData() { return m_sUserData; }
void CControlUI::SetUserData(LPCWSTR pstrText) {
    m_sUserData = pstrText;
    Invalidate();
}
UINT_PTR CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(UINT_PTR pTag) { m_pTag = pTag; }

// Both flags must be true, so clearing the internal one hides the control while its own setting is
// kept for later.
bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

// The notification goes out before the flag changes: a handler must take the new state from the
// first argument, 1 or 0, because IsVisible still reports the old one. The layout is requested
// only if the effective visibility changed, which is not so while m_bInternVisible is false.
void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    if (m_pManager) m_pManager->SendNotify(this, L"showwindow", bVisible ? 1 : 0, 0);
    if (SwitchVisible(bVisible)) NeedParentUpdate();
}

// Changes the flag without notification or layout and returns whether the effective visibility
// flipped, so SetVisible can decide on the rest. The local focus mark is cleared in both
// directions.
bool CControlUI::SwitchVisible(bool bVisible) {
    const bool v = IsVisible();
    m_bVisible = bVisible;
    m_bFocused = false;
    // A hidden control must not go on receiving the keyboard, so the manager's focus is released
    // if it points here.
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(NULL);
    return IsVisible() != v;
}

// Unlike SetVisible this sends no notification and requests no layout or repaint; a caller that
// needs them must ask for them itself.
void CControlUI::SetInternVisible(bool bVisible) {
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(NULL);
}

bool CControlUI::IsEnabled() const { return m_bEnabled && m_bInternEnable; }
// Compares with the own flag, not with IsEnabled, so the setting is remembered even while
// m_bInternEnable keeps the control disabled.
void CControlUI::SetEnabled(bool bEnabled) {
    if (m_bEnabled == bEnabled) return;
    m_bEnabled = bEnabled;
    Invalidate();
}
void CControlUI::SetInternEnable(bool bEnable) {
    if (m_bInternEnable == bEnable) return;
    m_bInternEnable = bEnable;
    Invalidate();
}
bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool bEnabled) { m_bMouseEnabled = bEnabled; }
bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
void CControlUI::SetKeyboardEnabled(bool bEnabled) { m_bKeyboardEnabled = bEnabled; }
bool CControlUI::IsFocused() const { return m_bFocused; }
// Only asks the manager; m_bFocused changes when EVT_SETFOCUS reaches DoEvent.
void CControlUI::SetFocus() {
    if (m_pManager != NULL) m_pManager->SetFocus(this);
}
bool CControlUI::IsFloat() const { return m_bFloat; }
void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}
bool CControlUI::IsFloatScroll() const { return m_bFloatScroll; }
void CControlUI::SetFloatScroll(bool bFloatScroll) {
    if (m_bFloatScroll == bFloatScroll) return;
    m_bFloatScroll = bFloatScroll;
    NeedParentUpdate();
}

// Each requested filter must pass before Proc is called, and Proc's result is the answer. With
// FIND_HITTEST, pData must point to a POINT, in the same coordinates as m_rcItem. PtInRect leaves
// out the right and bottom edges: for 0..10, x = 9 hits and x = 10 misses.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & FIND_VISIBLE) != 0 && !IsVisible()) return NULL;
    if ((uFlags & FIND_ENABLED) != 0 && !IsEnabled()) return NULL;
    if ((uFlags & FIND_HITTEST) != 0 &&
        (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))))
        return NULL;
    return Proc(this, pData);
}

// Clips the rectangle against each ancestor in turn and passes the rest to the manager. Only this
// control's own visibility is tested, not that of its parents.
void CControlUI::Invalidate() {
    if (!IsVisible()) return;
    RECT invalidateRc = m_rcItem;
    for (CControlUI* p = GetParent(); p; p = p->GetParent()) {
        RECT rcTemp = invalidateRc;
        const RECT& rcParent = p->GetPos();
        if (!::IntersectRect(&invalidateRc, &rcTemp, &rcParent)) return;
    }
    // A control not laid out yet has nothing on the screen; asking the window
    // to repaint nothing still costs a call to the window system per setter.
    if (::IsRectEmpty(&invalidateRc)) return;
    if (m_pManager != NULL && m_pManager->GetPaintWindow()) m_pManager->Invalidate(invalidateRc);
}

bool CControlUI::IsUpdateNeeded() const { return m_bUpdateNeeded; }

// NeedUpdate(false) just clears the mark. A request on a hidden control is dropped, mark included,
// which is why showing or hiding goes through NeedParentUpdate instead.
void CControlUI::NeedUpdate(bool bNeed) {
    if (!bNeed) {
        m_bUpdateNeeded = false;
        return;
    }
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != NULL) m_pManager->NeedUpdate();
}

// A change in this control can shift its siblings, so the parent is marked for layout; a control
// without a parent marks itself.
void CControlUI::NeedParentUpdate() {
    if (GetParent()) {
        GetParent()->NeedUpdate();
        GetParent()->Invalidate();
    } else {
        NeedUpdate();
    }
    // Repeated here because NeedUpdate returns early for a hidden control. Hiding a root, for
    // example, would otherwise never reach the manager.
    if (m_pManager != NULL) m_pManager->NeedUpdate();
}

// The DoInit hook runs first, so OnInit handlers see what a derived class has set up there.
void CControlUI::Init() {
    DoInit();
    OnInit(this);
}
void CControlUI::DoInit() {}

// OnEvent acts as a filter: if it returns false, the event ends here and neither this control's
// DoEvent nor the parents' sees it.
void CControlUI::Event(TEventUI& event) {
    if (OnEvent(&event)) DoEvent(event);
}

// Handles the few events that have a default meaning and passes the rest upwards.
void CControlUI::DoEvent(TEventUI& event) {
    if (event.Type == EVT_SETCURSOR) {
        ::SetCursor(::LoadCursorW(NULL, MAKEINTRESOURCEW(32512)));
        return;
    }
    if (event.Type == EVT_SETFOCUS) {
        m_bFocused = true;
        Invalidate();
        return;
    }
    if (event.Type == EVT_KILLFOCUS) {
        m_bFocused = false;
        Invalidate();
        return;
    }
    if (event.Type == EVT_TIMER) {
        if (m_pManager) m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
        return;
    }
    // With the menu flag off the event climbs on, so an ancestor that has the flag and uses this
    // default sends the notification, with itself as the sender.
    if (event.Type == EVT_CONTEXTMENU && IsContextMenuUsed() && m_pManager) {
        m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
        return;
    }
    // Bubbling calls DoEvent directly, so the parent's OnEvent filter is not consulted for events
    // from a child.
    if (m_pParent != NULL) m_pParent->DoEvent(event);
}

// Maps a markup attribute to its setter, so range checks and repaint requests stay in the setters.
// Names are compared case-sensitively, "Tag" with its capital included, and an unknown name is
// ignored without notice. Neither string may be null.
void CControlUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"pos") == 0) {
        RECT rc = ReadRect(pstrValue);
        // The right or bottom value stands in when left or top is negative. Left 10, top 20, right
        // 110, bottom 60 gives offset 10,20 and size 100 by 40; left -100 with right 50 gives
        // offset 50 and width 150.
        SIZE szXY = {rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom};
        SetFixedXY(szXY);
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (wcscmp(pstrName, L"relativepos") == 0) {
        RECT rc = ReadRect(pstrValue);
        SetRelativePos(SIZE{rc.left, rc.top}, SIZE{rc.right, rc.bottom});
    } else if (wcscmp(pstrName, L"padding") == 0) {
        SetPadding(ReadRect(pstrValue));
    } else if (wcscmp(pstrName, L"bkcolor") == 0 || wcscmp(pstrName, L"bkcolor1") == 0) {
        SetBkColor(ReadBkColor(pstrValue));
    } else if (wcscmp(pstrName, L"bkcolor2") == 0) {
        SetBkColor2(ReadBkColor(pstrValue));
    } else if (wcscmp(pstrName, L"bkcolor3") == 0) {
        SetBkColor3(ReadBkColor(pstrValue));
    } else if (wcscmp(pstrName, L"bordercolor") == 0) {
        SetBorderColor(ReadColor(pstrValue));
    } else if (wcscmp(pstrName, L"focusbordercolor") == 0) {
        SetFocusBorderColor(ReadColor(pstrValue));
    } else if (wcscmp(pstrName, L"colorhsl") == 0) {
        SetColorHSL(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"bordersize") == 0) {
        SetBorderSize(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"borderround") == 0) {
        SetBorderRound(ReadSize(pstrValue));
    } else if (wcscmp(pstrName, L"bkimage") == 0) {
        SetBkImage(pstrValue);
    } else if (wcscmp(pstrName, L"bkimagewidth") == 0) {
        SetBkImageWidth(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"bkimageheight") == 0) {
        SetBkImageHeight(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"width") == 0) {
        SetFixedWidth(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"height") == 0) {
        SetFixedHeight(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"minwidth") == 0) {
        SetMinWidth(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"minheight") == 0) {
        SetMinHeight(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"maxwidth") == 0) {
        SetMaxWidth(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"maxheight") == 0) {
        SetMaxHeight(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"name") == 0) {
        SetName(pstrValue);
    } else if (wcscmp(pstrName, L"text") == 0) {
        // Layout texts may be language keys.
        SetText(TranslateIfKey(pstrValue));
    } else if (wcscmp(pstrName, L"tooltip") == 0) {
        SetToolTip(TranslateIfKey(pstrValue));
    } else if (wcscmp(pstrName, L"userdata") == 0) {
        SetUserData(pstrValue);
    } else if (wcscmp(pstrName, L"Tag") == 0) {
        SetTag(static_cast<UINT_PTR>(ReadInt(pstrValue)));
    } else if (wcscmp(pstrName, L"enabled") == 0) {
        SetEnabled(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"mouse") == 0) {
        SetMouseEnabled(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"keyboard") == 0) {
        SetKeyboardEnabled(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"visible") == 0) {
        SetVisible(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"float") == 0) {
        SetFloat(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"shortcut") == 0) {
        // Only the first character counts; an empty value stores the terminator, which is also the
        // initial state.
        SetShortcut(pstrValue[0]);
    } else if (wcscmp(pstrName, L"menu") == 0) {
        SetContextMenuUsed(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"dragdrop") == 0) {
        SetDropAvailable(IsTrue(pstrValue));
    } else if (wcscmp(pstrName, L"centerimage") == 0) {
        SetCenterImage(IsTrue(pstrValue));
    }
}

// Parses name="value" pairs separated by exactly one space and applies them from left to right, so
// a later pair overrides an earlier one. For width="80" height="20" it calls SetAttribute twice
// and stops at the terminator. Malformed input ends the parse, but pairs already applied stay.
// Values cannot contain a double quote, as there is no escape for it.
CControlUI* CControlUI::ApplyAttributeList(LPCWSTR pstrList) {
    if (!pstrList) return this;
    CStdString sItem, sValue;
    while (*pstrList != L'\0') {
        sItem.Empty();
        sValue.Empty();
        while (*pstrList != L'\0' && *pstrList != L'=') {
            // CharNextW finds the end of the current character, and the inner loop copies all its
            // units, so none is split.
            LPCWSTR pstrTemp = ::CharNextW(pstrList);
            while (pstrList < pstrTemp) sItem += *pstrList++;
        }
        if (*pstrList++ != L'=') return this;
        if (*pstrList++ != L'\"') return this;
        while (*pstrList != L'\0' && *pstrList != L'\"') {
            LPCWSTR pstrTemp = ::CharNextW(pstrList);
            while (pstrList < pstrTemp) sValue += *pstrList++;
        }
        if (*pstrList++ != L'\"') return this;
        SetAttribute(sItem, sValue);
        // A second space would become part of the next name, which then matches no attribute.
        if (*pstrList++ != L' ') return this;
        if (*pstrList == L'\0') return this;
    }
    return this;
}

// The available size is ignored; the base reports its fixed size, with 0 for a side that was never
// set.
SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

// Stores the visible part in m_rcPaint, which the paint steps and image helpers read, so they
// depend on this having run first. The steps go from back to front: colour, image, status, text,
// border.
void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        // The clip object is declared in this block so that it lives until the last step has
        // drawn.
        CRenderClip roundClip;
        CRenderClip::GenerateRoundClip(hDC, m_rcPaint, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy, roundClip);
        PaintBkColor(hDC);
        PaintBkImage(hDC);
        PaintStatusImage(hDC);
        PaintText(hDC);
        PaintBorder(hDC);
    } else {
        PaintBkColor(hDC);
        PaintBkImage(hDC);
        PaintStatusImage(hDC);
        PaintText(hDC);
        PaintBorder(hDC);
    }
}

// A first colour of 0 means no background, even if the others are set. Two colours give one
// gradient, three give two that meet at half height. Gradients get the full m_rcItem, since
// fitting them to a partial repaint area would shift their shades.
void CControlUI::PaintBkColor(HDC hDC) {
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 != 0) {
        if (m_dwBackColor3 != 0) {
            RECT rc = m_rcItem;
            // The lower half starts where the upper one ended, so an odd height leaves no gap:
            // 0..101 splits into 0..50 and 50..101.
            rc.bottom = (rc.bottom + rc.top) / 2;
            CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), true, 8);
            rc.top = rc.bottom;
            rc.bottom = m_rcItem.bottom;
            CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(m_dwBackColor2), GetAdjustColor(m_dwBackColor3), true, 8);
        } else {
            CRenderEngine::DrawGradient(hDC, m_rcItem, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2),
                                        true, 16);
        }
        return;
    }
    // The top byte is the alpha. 0xFF336699 is opaque and fills just the repaint area, 0x80336699
    // is drawn with the full rectangle, and 0x00336699 draws nothing.
    DWORD c = GetAdjustColor(m_dwBackColor);
    if (c >= 0xFF000000) CRenderEngine::DrawColor(hDC, m_rcPaint, c);
    else if (c > 0x00FFFFFF) CRenderEngine::DrawColor(hDC, m_rcItem, c);
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (m_sBkImage.IsEmpty()) return;
    // A failed image is forgotten, so later paints do not try it again. SetBkImage with the same
    // name then differs from the empty string and starts a new attempt.
    if (!DrawImage(hDC, m_sBkImage)) m_sBkImage.Empty();
}

void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
    if (m_nBorderSize <= 0) return;
    // A focus colour of 0 means none is set, and the normal border colour stays in use.
    DWORD c = (m_bFocused && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    c = GetAdjustColor(c);
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy, m_nBorderSize, c);
    else
        CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, c);
}

void CControlUI::DoPostPaint(HDC, const RECT&) {}

// The own flag answers at once; otherwise the ancestors are asked. A yes is stored here and,
// through the recursion, in the controls in between, so the next query ends at the first test.
bool CControlUI::IsDropAvailable() {
    if (m_bDropAvailable) return true;
    for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
        if (p->IsDropAvailable()) {
            m_bDropAvailable = true;
            return true;
        }
    }
    return false;
}
void CControlUI::SetDropAvailable(bool bDrop) { m_bDropAvailable = bDrop; }
void CControlUI::SetCenterImage(bool bCenter) { m_bCenterImage = bCenter; }

// Fits the m_cxyBkImage proportions into rc and centres the result; smaller pictures are enlarged
// as well. A 200 by 100 image in a 100 by 100 area has ratios 2 and 1, so the height becomes 100 *
// 100 / 200 = 50 and runs from 25 to 75. Equal ratios, including an unset 0 by 0 size, return rc
// unchanged.
RECT CControlUI::CalcCenterImageRect(RECT& rc) {
    RECT r = rc;
    int w = m_cxyBkImage.cx, h = m_cxyBkImage.cy;
    int W = rc.right - rc.left, H = rc.bottom - rc.top;
    if (W <= 0 || H <= 0) return r;
    double rw = static_cast<double>(w) / W, rh = static_cast<double>(h) / H;
    if (rw > rh) {
        // In this branch w is above zero, because its ratio exceeds one that is not negative. The
        // product is formed in 64 bits so that large sizes do not overflow.
        int h2 = static_cast<int>(static_cast<long long>(W) * h / w);
        r.top = rc.top + (H - h2) / 2;
        r.bottom = r.top + h2;
    } else if (rh > rw) {
        int w2 = static_cast<int>(static_cast<long long>(H) * w / h);
        r.left = rc.left + (W - w2) / 2;
        r.right = r.left + w2;
    }
    return r;
}

// The shift comes from a static call on the manager class, not from this control, and is read at
// each paint; the stored colours stay unadjusted.
DWORD CControlUI::GetAdjustColor(DWORD dwColor) {
    if (!m_bColorHSL) return dwColor;
    short H, S, L;
    CPaintManagerUI::GetHSL(&H, &S, &L);
    return CRenderEngine::AdjustColor(dwColor, H, S, L);
}

// Shared body of setters that affect only the look: an unchanged value costs nothing, a new one
// triggers a repaint but no layout.
#define LUMORA_PAINT_SETTER(type, fn, field) \
    void CControlUI::fn(type v) {            \
        if (field == v) return;              \
        field = v;                           \
        Invalidate();                        \
    }
LUMORA_PAINT_SETTER(DWORD, SetBkColor, m_dwBackColor)
LUMORA_PAINT_SETTER(DWORD, SetBkColor2, m_dwBackColor2)
LUMORA_PAINT_SETTER(DWORD, SetBkColor3, m_dwBackColor3)
LUMORA_PAINT_SETTER(DWORD, SetBorderColor, m_dwBorderColor)
LUMORA_PAINT_SETTER(DWORD, SetFocusBorderColor, m_dwFocusBorderColor)
LUMORA_PAINT_SETTER(bool, SetColorHSL, m_bColorHSL)
LUMORA_PAINT_SETTER(int, SetBorderSize, m_nBorderSize)
#undef LUMORA_PAINT_SETTER
DWORD CControlUI::GetBkColor() const { return m_dwBackColor; }
DWORD CControlUI::GetBkColor2() const { return m_dwBackColor2; }
DWORD CControlUI::GetBkColor3() const { return m_dwBackColor3; }
DWORD CControlUI::GetBorderColor() const { return m_dwBorderColor; }
DWORD CControlUI::GetFocusBorderColor() const { return m_dwFocusBorderColor; }
bool CControlUI::IsColorHSL() const { return m_bColorHSL; }
int CControlUI::GetBorderSize() const { return m_nBorderSize; }
SIZE CControlUI::GetBorderRound() const { return m_cxyBorderRound; }
void CControlUI::SetBorderRound(SIZE cxyRound) {
    if (m_cxyBorderRound.cx == cxyRound.cx && m_cxyBorderRound.cy == cxyRound.cy) return;
    m_cxyBorderRound = cxyRound;
    Invalidate();
}
LPCWSTR CControlUI::GetBkImage() { return m_sBkImage; }
void CControlUI::SetBkImage(LPCWSTR pStrImage) {
    if (m_sBkImage == pStrImage) return;
    m_sBkImage = pStrImage;
    Invalidate();
}

// Both rectangles come from members, and m_rcPaint is current only during DoPaint, so this and the
// next two helpers belong in paint steps.
bool CControlUI::DrawImage(HDC hDC, LPCWSTR pStrImage, LPCWSTR pStrModify) {
    RECT rc = m_rcItem;
    if (m_bCenterImage) rc = CalcCenterImageRect(m_rcItem);
    return CRenderEngine::DrawImageString(hDC, m_pManager, rc, m_rcPaint, pStrImage, pStrModify);
}

// Draws into the caller's rectangle and so bypasses the m_bCenterImage adjustment.
bool CControlUI::DrawRectImage(HDC hDC, LPCWSTR pStrImage, const RECT& rcDest, LPCWSTR pStrModify) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, rcDest, m_rcPaint, pStrImage, pStrModify);
}

bool CControlUI::DrawButtonImage(HDC hDC, LPCWSTR pStrImage, int nIndex, int nCount, int nKeepSize) {
    return CRenderEngine::DrawButtonImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, nIndex, nCount,
                                                nKeepSize) != 0;
}

}  // namespace LumoraCore
