/*
 * Implements a horizontal or vertical scroll bar that works alone or for an owning container.
 * SetPos turns range and position into rectangles for two buttons and a thumb; hit testing in
 * DoEvent and the paint methods read those, so changes to range, position or button visibility run
 * through SetPos again. A press steps once and starts a timer. During a thumb drag mouse moves
 * only record an offset, and the timer tick applies it or repeats the step until StopRepeat ends
 * the press. With an owner, steps and drags go to the owner's scroll methods; otherwise the bar
 * moves itself and sends the scroll notification.
 */
#include "ScrollBarUI.h"
#include "AttributeParse.h"
#include "ContainerUI.h"
#include "PaintManagerUI.h"
#include "RenderEngine.h"
#include <wchar.h>

namespace LumoraCore {

namespace {
// Places the thumb between the buttons along the bar ([first, last) is the
// track): its length is the visible share of the content, at least minThumb.
void PlaceThumb(int cxy, int A, int minThumb, int nRange, int nScrollPos, LONG first, LONG last, LONG& lo, LONG& hi) {
    // The test also keeps the division by nRange below from dividing by zero; with nothing to
    // scroll the thumb fills the track.
    if (nRange > 0) {
        // Worked with cxy 200, A 168, nRange 200 and a track from 16 to 184: the length is 200 *
        // 168 / 400 = 84. At position 100 the thumb starts at 16 + 100 * 84 / 200 = 58 and ends at
        // 142; at position 200 it spans 100 to 184, the end of the track.
        int cxyThumb = cxy * A / (cxy + nRange);
        if (cxyThumb < minThumb) cxyThumb = minThumb;
        lo = first + nScrollPos * (A - cxyThumb) / nRange;
        hi = lo + cxyThumb;
        if (hi > last) {
            lo = last - cxyThumb;
            hi = last;
        }
    } else {
        lo = first;
        hi = last;
    }
}
}  // namespace

CScrollBarUI::CScrollBarUI()
    : m_bHorizontal(false), m_nRange(100), m_nScrollPos(0), m_nLineSize(8), m_pOwner(NULL), m_nLastScrollPos(0),
      m_nLastScrollOffset(0), m_nScrollRepeatDelay(0), m_bTrackPressed(false), m_bShowButton1(true),
      m_uButton1State(0), m_bShowButton2(true), m_uButton2State(0), m_uThumbState(0) {
    // The bar starts vertical, so its thickness lies in cx.
    m_cxyFixed.cx = 16;
    ptLastMouse = POINT{0, 0};
    m_rcButton1 = m_rcButton2 = m_rcThumb = RECT{0, 0, 0, 0};
}

LPCWSTR CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }
// The pointer leaves as void*, so a caller has to cast it back to CScrollBarUI* and to no other
// type.
LPVOID CScrollBarUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ScrollBar") == 0) return static_cast<CScrollBarUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CContainerUI* CScrollBarUI::GetOwner() const { return m_pOwner; }
void CScrollBarUI::SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }

// Sets the flags directly: no repaint or new layout is requested here. Focus is dropped on showing
// as well as on hiding.
void CScrollBarUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    m_bVisible = bVisible;
    m_bFocused = false;
}

void CScrollBarUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
    // Zeroing the thumb state also drops STATE_CAPTURED, so a drag in progress stops moving the
    // content.
    if (!IsEnabled()) m_uButton1State = m_uButton2State = m_uThumbState = 0;
}

void CScrollBarUI::SetFocus() {
    if (m_pOwner != NULL) m_pOwner->SetFocus();
    else CControlUI::SetFocus();
}

bool CScrollBarUI::IsHorizontal() { return m_bHorizontal; }

void CScrollBarUI::SetHorizontal(bool bHorizontal) {
    if (m_bHorizontal == bHorizontal) return;
    m_bHorizontal = bHorizontal;
    if (m_bHorizontal) {
        // The default thickness of 16 moves to the new axis only while that axis is still 0. A
        // height given beforehand is kept, and cx then stays as it was.
        if (m_cxyFixed.cy == 0) {
            m_cxyFixed.cx = 0;
            m_cxyFixed.cy = 16;
        }
    } else {
        if (m_cxyFixed.cx == 0) {
            m_cxyFixed.cx = 16;
            m_cxyFixed.cy = 0;
        }
    }
    // The bar's thickness changes the space left for its neighbours, so the container has to lay
    // out again; the part rectangles are not recomputed here.
    if (m_pOwner != NULL) m_pOwner->NeedUpdate();
    else NeedParentUpdate();
}

int CScrollBarUI::GetScrollRange() const { return m_nRange; }
void CScrollBarUI::SetScrollRange(int nRange) {
    if (m_nRange == nRange) return;
    // Negative ranges become 0. The position is pulled back before SetPos so that the thumb is
    // placed from a position within the range: shrinking the range from 200 to 50 at position 120
    // leaves position 50.
    m_nRange = nRange < 0 ? 0 : nRange;
    if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
    SetPos(m_rcItem);
}

int CScrollBarUI::GetScrollPos() const { return m_nScrollPos; }
// Clamps to 0..m_nRange, so the step and drag code can pass raw sums: at position 3 with a line
// size of 8, a step back asks for -5 and gets 0. The owner is not told.
void CScrollBarUI::SetScrollPos(int nPos) {
    if (m_nScrollPos == nPos) return;
    m_nScrollPos = nPos;
    if (m_nScrollPos < 0) m_nScrollPos = 0;
    if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
    SetPos(m_rcItem);
}

int CScrollBarUI::GetLineSize() const { return m_nLineSize; }
void CScrollBarUI::SetLineSize(int nSize) { m_nLineSize = nSize; }
bool CScrollBarUI::GetShowButton1() { return m_bShowButton1; }
void CScrollBarUI::SetShowButton1(bool bShow) {
    m_bShowButton1 = bShow;
    SetPos(m_rcItem);
}
bool CScrollBarUI::GetShowButton2() { return m_bShowButton2; }
void CScrollBarUI::SetShowButton2(bool bShow) {
    m_bShowButton2 = bShow;
    SetPos(m_rcItem);
}

// Each use below defines getters and setters for the four state pictures of one part. The setters
// ask for a repaint but no layout, because pictures do not affect the rectangles. A getter may
// return an empty name after a failed draw, since PaintPart clears names that DrawImage rejects.
#define LUMORA_IMAGE_ACCESSORS(part, array)                                                         \
    LPCWSTR CScrollBarUI::Get##part##NormalImage() { return array[IMG_NORMAL]; }                  \
    void CScrollBarUI::Set##part##NormalImage(LPCWSTR p) { array[IMG_NORMAL] = p; Invalidate(); } \
    LPCWSTR CScrollBarUI::Get##part##HotImage() { return array[IMG_HOT]; }                        \
    void CScrollBarUI::Set##part##HotImage(LPCWSTR p) { array[IMG_HOT] = p; Invalidate(); }       \
    LPCWSTR CScrollBarUI::Get##part##PushedImage() { return array[IMG_PUSHED]; }                  \
    void CScrollBarUI::Set##part##PushedImage(LPCWSTR p) { array[IMG_PUSHED] = p; Invalidate(); } \
    LPCWSTR CScrollBarUI::Get##part##DisabledImage() { return array[IMG_DISABLED]; }              \
    void CScrollBarUI::Set##part##DisabledImage(LPCWSTR p) { array[IMG_DISABLED] = p; Invalidate(); }
LUMORA_IMAGE_ACCESSORS(Button1, m_sButton1Images)
LUMORA_IMAGE_ACCESSORS(Button2, m_sButton2Images)
LUMORA_IMAGE_ACCESSORS(Thumb, m_sThumbImages)
LUMORA_IMAGE_ACCESSORS(Rail, m_sRailImages)
LUMORA_IMAGE_ACCESSORS(Bk, m_sBkImages)
#undef LUMORA_IMAGE_ACCESSORS

int CScrollBarUI::Length() const {
    return m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
}

// The setters also call this with the unchanged m_rcItem just to refresh the parts. T is the bar's
// thickness and doubles as the full button length; A is the track length left over by the shown
// buttons.
void CScrollBarUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    // The parts follow the rectangle held after the base call, not the argument.
    rc = m_rcItem;
    if (m_bHorizontal) {
        int cx = rc.right - rc.left;
        int T = m_cxyFixed.cy;
        int A = cx;
        if (m_bShowButton1) A -= T;
        if (m_bShowButton2) A -= T;
        // A thumb needs a track longer than the bar is thick. With T = 16 and both buttons, a bar
        // 200 long has A = 168 and gets one; a bar 40 long has A = 8 and gets only its buttons.
        if (T < A) {
            // A hidden button gets an empty rectangle at its end of the bar: no point can hit it,
            // yet its inner edge still tells PlaceThumb where the track begins or ends.
            m_rcButton1 = m_bShowButton1 ? RECT{rc.left, rc.top, rc.left + T, rc.top + T} : RECT{rc.left, rc.top, rc.left, rc.top};
            m_rcButton2 = m_bShowButton2 ? RECT{rc.right - T, rc.top, rc.right, rc.top + T}
                                         : RECT{rc.right, rc.top, rc.right, rc.top};
            m_rcThumb.top = rc.top;
            m_rcThumb.bottom = rc.top + T;
            PlaceThumb(cx, A, T, m_nRange, m_nScrollPos, m_rcButton1.right, m_rcButton2.left, m_rcThumb.left,
                       m_rcThumb.right);
        } else {
            // Each button takes at most half the length. At 24 long with T = 16 they are 12 each
            // and meet in the middle; at 40 long they stay 16, with 8 between them.
            int cxButton = cx / 2;
            if (cxButton > T) cxButton = T;
            m_rcButton1 = m_bShowButton1 ? RECT{rc.left, rc.top, rc.left + cxButton, rc.top + T}
                                         : RECT{rc.left, rc.top, rc.left, rc.top};
            m_rcButton2 = m_bShowButton2 ? RECT{rc.right - cxButton, rc.top, rc.right, rc.top + T}
                                         : RECT{rc.right, rc.top, rc.right, rc.top};
            // The all-zero rectangle tells PaintThumb and PaintRail that there is no thumb, and
            // PtInRect finds no point in it.
            m_rcThumb = RECT{0, 0, 0, 0};
        }
    } else {
        int cy = rc.bottom - rc.top;
        int T = m_cxyFixed.cx;
        int A = cy;
        if (m_bShowButton1) A -= T;
        if (m_bShowButton2) A -= T;
        if (T < A) {
            m_rcButton1 = m_bShowButton1 ? RECT{rc.left, rc.top, rc.left + T, rc.top + T} : RECT{rc.left, rc.top, rc.left, rc.top};
            m_rcButton2 = m_bShowButton2 ? RECT{rc.left, rc.bottom - T, rc.left + T, rc.bottom}
                                         : RECT{rc.left, rc.bottom, rc.left, rc.bottom};
            m_rcThumb.left = rc.left;
            m_rcThumb.right = rc.left + T;
            // The vertical bar passes 25 as the smallest thumb, where the horizontal one passes
            // its thickness T. Otherwise this branch mirrors the one above with the axes
            // exchanged.
            PlaceThumb(cy, A, 25, m_nRange, m_nScrollPos, m_rcButton1.bottom, m_rcButton2.top, m_rcThumb.top,
                       m_rcThumb.bottom);
        } else {
            int cyButton = cy / 2;
            if (cyButton > T) cyButton = T;
            m_rcButton1 = m_bShowButton1 ? RECT{rc.left, rc.top, rc.left + T, rc.top + cyButton}
                                         : RECT{rc.left, rc.top, rc.left, rc.top};
            m_rcButton2 = m_bShowButton2 ? RECT{rc.left, rc.bottom - cyButton, rc.left + T, rc.bottom}
                                         : RECT{rc.left, rc.bottom, rc.left, rc.bottom};
            m_rcThumb = RECT{0, 0, 0, 0};
        }
    }
}

// Standing alone, the bar pages by its full length, buttons included. With an owner the owner's
// methods pick the distance, and m_nLineSize is not used.
void CScrollBarUI::StepBack(bool bPage) {
    if (m_pOwner != NULL) {
        if (bPage) m_bHorizontal ? m_pOwner->PageLeft() : m_pOwner->PageUp();
        else m_bHorizontal ? m_pOwner->LineLeft() : m_pOwner->LineUp();
    } else {
        SetScrollPos(m_nScrollPos - (bPage ? Length() : m_nLineSize));
    }
}

void CScrollBarUI::StepForward(bool bPage) {
    if (m_pOwner != NULL) {
        if (bPage) m_bHorizontal ? m_pOwner->PageRight() : m_pOwner->PageDown();
        else m_bHorizontal ? m_pOwner->LineRight() : m_pOwner->LineDown();
    } else {
        SetScrollPos(m_nScrollPos + (bPage ? Length() : m_nLineSize));
    }
}

// Called on button release and by a tick that finds the button already up. When no part is marked
// as pressed, no repaint is requested.
void CScrollBarUI::StopRepeat(bool bInvalidate) {
    m_nScrollRepeatDelay = 0;
    m_nLastScrollOffset = 0;
    m_bTrackPressed = false;
    if (m_pManager) m_pManager->KillTimer(this, REPEAT_TIMERID);
    bool bUndone = false;
    // A press marks at most one part, hence the else chain. The thumb's two bits are set together
    // and have to go together: if STATE_CAPTURED stayed, mouse moves would go on dragging.
    if ((m_uThumbState & STATE_CAPTURED) != 0) {
        m_uThumbState &= ~(STATE_CAPTURED | STATE_PUSHED);
        bUndone = true;
    } else if ((m_uButton1State & STATE_PUSHED) != 0) {
        m_uButton1State &= ~STATE_PUSHED;
        bUndone = true;
    } else if ((m_uButton2State & STATE_PUSHED) != 0) {
        m_uButton2State &= ~STATE_PUSHED;
        bUndone = true;
    }
    if (bUndone && bInvalidate) Invalidate();
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pOwner != NULL) m_pOwner->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    // Dropped rather than passed on, so neither the owner nor the base class gets these events
    // from the bar.
    if (event.Type == EVT_SETFOCUS || event.Type == EVT_KILLFOCUS || event.Type == EVT_CONTEXTMENU) return;

    // A double click counts as a press because Windows sends it in place of the second
    // button-down; otherwise every other click of a fast series would not step.
    if (event.Type == EVT_BUTTONDOWN || event.Type == EVT_DBLCLICK) {
        if (!IsEnabled()) return;
        // Cleared before the timer starts, so that the first tick cannot apply an old offset or
        // count on from an old delay.
        m_nLastScrollOffset = 0;
        m_nScrollRepeatDelay = 0;
        m_bTrackPressed = false;
        if (m_pManager) m_pManager->SetTimer(this, REPEAT_TIMERID, 50U);
        if (::PtInRect(&m_rcButton1, event.ptMouse)) {
            m_uButton1State |= STATE_PUSHED;
            StepBack(false);
        } else if (::PtInRect(&m_rcButton2, event.ptMouse)) {
            m_uButton2State |= STATE_PUSHED;
            StepForward(false);
        } else if (::PtInRect(&m_rcThumb, event.ptMouse)) {
            m_uThumbState |= STATE_CAPTURED | STATE_PUSHED;
            // The whole drag is measured from this point and this position. Neither changes until
            // the thumb is pressed again, so rounding in the offset does not add up over many
            // moves.
            ptLastMouse = event.ptMouse;
            m_nLastScrollPos = m_nScrollPos;
        } else {
            // Neither a button nor the thumb was hit, so the press is on the track and pages
            // towards the pointer.
            m_bTrackPressed = true;
            bool bBefore = m_bHorizontal ? event.ptMouse.x < m_rcThumb.left : event.ptMouse.y < m_rcThumb.top;
            if (bBefore) StepBack(true);
            else StepForward(true);
        }
        if (m_pOwner == NULL && m_pManager) m_pManager->SendNotify(this, L"scroll");
        if (m_pManager) m_pManager->SendNotify(this, L"buttondown", event.wParam, event.lParam);
        return;
    }
    if (event.Type == EVT_BUTTONUP) {
        StopRepeat(true);
        if (m_pManager) m_pManager->SendNotify(this, L"buttonup", event.wParam, event.lParam);
        return;
    }
    if (event.Type == EVT_MOUSEMOVE) {
        if ((m_uThumbState & STATE_CAPTURED) != 0) {
            // nFree is how far the thumb can travel. With length 200, buttons of 16 and a thumb of
            // 84 it is 84, so at range 200 a mouse move of 21 gives 21 * 200 / 84 = 50. At range 0
            // the thumb fills the track, nFree is 0 and the offset stays 0 instead of dividing by
            // zero.
            int nFree = Length() - (m_bHorizontal ? (m_rcButton1.right - m_rcButton1.left) + (m_rcButton2.right - m_rcButton2.left) +
                                                        (m_rcThumb.right - m_rcThumb.left)
                                                  : (m_rcButton1.bottom - m_rcButton1.top) + (m_rcButton2.bottom - m_rcButton2.top) +
                                                        (m_rcThumb.bottom - m_rcThumb.top));
            int delta = m_bHorizontal ? event.ptMouse.x - ptLastMouse.x : event.ptMouse.y - ptLastMouse.y;
            m_nLastScrollOffset = nFree >= 1 ? delta * m_nRange / nFree : 0;
        } else {
            // Hover is followed only outside a drag, so a dragged thumb keeps its look when the
            // pointer runs off it.
            if ((m_uThumbState & STATE_HOT) != 0) {
                if (!::PtInRect(&m_rcThumb, event.ptMouse)) {
                    m_uThumbState &= ~STATE_HOT;
                    Invalidate();
                }
            } else if (IsEnabled() && ::PtInRect(&m_rcThumb, event.ptMouse)) {
                m_uThumbState |= STATE_HOT;
                Invalidate();
            }
        }
        return;
    }
    if (event.Type == EVT_TIMER && event.wParam == REPEAT_TIMERID) {
        // GetKeyState is negative while the key is down. This ends the press when the button was
        // released without a button-up event reaching the bar.
        if (::GetKeyState(VK_LBUTTON) >= 0) {
            StopRepeat(true);
            return;
        }
        // Ticks 1 to 5 repeat nothing and each tick from the sixth on does, which tells a held
        // button from a click. A drag does not wait for this count.
        ++m_nScrollRepeatDelay;
        if ((m_uThumbState & STATE_CAPTURED) != 0) {
            if (m_pOwner != NULL) {
                // The owner's position is read first so that the axis this bar does not control
                // keeps its value.
                SIZE sz = m_pOwner->GetScrollPos();
                if (m_bHorizontal) sz.cx = m_nLastScrollPos + m_nLastScrollOffset;
                else sz.cy = m_nLastScrollPos + m_nLastScrollOffset;
                m_pOwner->SetScrollPos(sz);
            } else {
                SetScrollPos(m_nLastScrollPos + m_nLastScrollOffset);
            }
            Invalidate();
        } else if (m_nScrollRepeatDelay >= 6) {
            if ((m_uButton1State & STATE_PUSHED) != 0) {
                StepBack(false);
            } else if ((m_uButton2State & STATE_PUSHED) != 0) {
                StepForward(false);
            } else if (m_bTrackPressed && m_pManager) {
                // The pointer may have moved since the press, so it is read afresh and converted
                // from screen to client coordinates to compare with m_rcThumb. Paging rests while
                // the thumb lies under the pointer and turns round if the pointer is now on its
                // other side.
                POINT pt = {};
                ::GetCursorPos(&pt);
                ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
                if (!::PtInRect(&m_rcThumb, pt)) {
                    bool bBefore = m_bHorizontal ? pt.x < m_rcThumb.left : pt.y < m_rcThumb.top;
                    if (bBefore) StepBack(true);
                    else StepForward(true);
                }
            }
        }
        // Goes out on each tick that gets this far, even one that moved nothing.
        if (m_pOwner == NULL && m_pManager) m_pManager->SendNotify(this, L"scroll");
        return;
    }
    if (event.Type == EVT_MOUSEENTER) {
        if (IsEnabled()) {
            // Both buttons turn hot as soon as the pointer enters the bar, whichever part it is
            // over; the thumb does so only under the pointer.
            m_uButton1State |= STATE_HOT;
            m_uButton2State |= STATE_HOT;
            if (::PtInRect(&m_rcThumb, event.ptMouse)) m_uThumbState |= STATE_HOT;
            Invalidate();
        }
        return;
    }
    if (event.Type == EVT_MOUSELEAVE) {
        if (IsEnabled()) {
            m_uButton1State &= ~STATE_HOT;
            m_uButton2State &= ~STATE_HOT;
            m_uThumbState &= ~STATE_HOT;
            Invalidate();
        }
        return;
    }
    if (m_pOwner != NULL) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    // A name is split into part and state: thumbhotimage matches thumb, then hotimage, and sets
    // m_sThumbImages[1].
    struct Part {
        const wchar_t* name;
        CStdString* images;
    } parts[] = {{L"button1", m_sButton1Images}, {L"button2", m_sButton2Images}, {L"thumb", m_sThumbImages},
                 {L"rail", m_sRailImages},       {L"bk", m_sBkImages}};
    // This order has to equal that of the IMG_ indexes, because the loop counter indexes the
    // picture array directly.
    static const wchar_t* kStates[] = {L"normalimage", L"hotimage", L"pushedimage", L"disabledimage"};
    for (const Part& part : parts) {
        size_t n = wcslen(part.name);
        // A matching prefix alone decides nothing: bkcolor starts with bk but ends in no known
        // state, so it falls through to the base class.
        if (wcsncmp(pstrName, part.name, n) != 0) continue;
        for (int i = 0; i < 4; i++) {
            if (wcscmp(pstrName + n, kStates[i]) == 0) {
                part.images[i] = pstrValue;
                Invalidate();
                return;
            }
        }
    }
    // Attribute order matters for range and value. SetScrollPos clamps to the current range, so
    // value 150 applied before range 200 ends up as 100, the default range.
    if (wcscmp(pstrName, L"hor") == 0) SetHorizontal(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"linesize") == 0) SetLineSize(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"range") == 0) SetScrollRange(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"value") == 0) SetScrollPos(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"showbutton1") == 0) SetShowButton1(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"showbutton2") == 0) SetShowButton2(IsTrue(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    // Paint order is stacking order: the rail comes last and lies on top of the thumb.
    PaintBk(hDC);
    PaintButton1(hDC);
    PaintButton2(hDC);
    PaintThumb(hDC);
    PaintRail(hDC);
}

// Returns false when no picture could be drawn, which the button and thumb painters answer with a
// plain frame. uState is a reference because its disabled bit is brought up to date here, just
// before it picks the picture.
bool CScrollBarUI::PaintPart(HDC hDC, CStdString* images, UINT& uState, const RECT& rcPart, bool bWholeItem) {
    if (!IsEnabled()) uState |= STATE_DISABLED;
    else uState &= ~STATE_DISABLED;
    m_sImageModify.Empty();
    // The target is written relative to the item: with the item at left 10 and the thumb at left
    // 58, dest starts at 48.
    if (!bWholeItem)
        m_sImageModify.SmallFormat(L"dest='%d,%d,%d,%d'", rcPart.left - m_rcItem.left, rcPart.top - m_rcItem.top,
                                   rcPart.right - m_rcItem.left, rcPart.bottom - m_rcItem.top);
    LPCWSTR pModify = bWholeItem ? NULL : m_sImageModify.GetData();
    // Disabled wins over pushed and pushed over hot; -1 goes straight to the normal picture.
    int idx = -1;
    if ((uState & STATE_DISABLED) != 0) idx = IMG_DISABLED;
    else if ((uState & STATE_PUSHED) != 0) idx = IMG_PUSHED;
    else if ((uState & STATE_HOT) != 0) idx = IMG_HOT;
    if (idx >= 0 && !images[idx].IsEmpty()) {
        if (DrawImage(hDC, images[idx], pModify)) return true;
        // A name that fails to draw is emptied so that later paints do not try it again; the
        // normal picture then steps in.
        images[idx].Empty();
    }
    if (!images[IMG_NORMAL].IsEmpty()) {
        if (DrawImage(hDC, images[IMG_NORMAL], pModify)) return true;
        images[IMG_NORMAL].Empty();
    }
    return false;
}

// The background has no state of its own and follows the thumb's. Without a picture nothing is
// drawn in its place.
void CScrollBarUI::PaintBk(HDC hDC) { PaintPart(hDC, m_sBkImages, m_uThumbState, m_rcItem, true); }

void CScrollBarUI::PaintButton1(HDC hDC) {
    if (!m_bShowButton1) return;
    if (!PaintPart(hDC, m_sButton1Images, m_uButton1State, m_rcButton1, false))
        CRenderEngine::DrawRect(hDC, m_rcButton1, 2, 0xFF85E4FF);
}

void CScrollBarUI::PaintButton2(HDC hDC) {
    if (!m_bShowButton2) return;
    if (!PaintPart(hDC, m_sButton2Images, m_uButton2State, m_rcButton2, false))
        CRenderEngine::DrawRect(hDC, m_rcButton2, 2, 0xFF85E4FF);
}

void CScrollBarUI::PaintThumb(HDC hDC) {
    if (m_rcThumb.left == 0 && m_rcThumb.top == 0 && m_rcThumb.right == 0 && m_rcThumb.bottom == 0) return;
    if (!PaintPart(hDC, m_sThumbImages, m_uThumbState, m_rcThumb, false)) {
        // COLORREF keeps blue in the high byte, so this is red 85, green E4, blue FF in hex. The
        // pen has to be selected out of the DC again before it is deleted.
        HPEN hPen = ::CreatePen(PS_SOLID | PS_INSIDEFRAME, 2, 0x00FFE485);
        HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
        HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
        ::Rectangle(hDC, m_rcThumb.left, m_rcThumb.top, m_rcThumb.right, m_rcThumb.bottom);
        ::SelectObject(hDC, hOldBrush);
        ::SelectObject(hDC, hOldPen);
        ::DeleteObject(hPen);
    }
}

void CScrollBarUI::PaintRail(HDC hDC) {
    if (m_rcThumb.left == 0 && m_rcThumb.top == 0 && m_rcThumb.right == 0 && m_rcThumb.bottom == 0) return;
    RECT rc = m_rcThumb;
    if (m_bHorizontal) {
        // The rail picture is a square of side T centred on the thumb: for a thumb from 58 to 142
        // and T = 16 it spans 92 to 108.
        int T = m_cxyFixed.cy;
        rc.left = (m_rcThumb.left + m_rcThumb.right) / 2 - T / 2;
        rc.right = rc.left + T;
    } else {
        int T = m_cxyFixed.cx;
        rc.top = (m_rcThumb.top + m_rcThumb.bottom) / 2 - T / 2;
        rc.bottom = rc.top + T;
    }
    PaintPart(hDC, m_sRailImages, m_uThumbState, rc, false);
}

}  // namespace LumoraCore
