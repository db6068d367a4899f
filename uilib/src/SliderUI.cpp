/*
 * Maps pointer and wheel input on a track to an integer between m_nMin and m_nMax, and draws a
 * thumb image at the matching spot. DoEvent keeps the hot and captured bits in m_uButtonState,
 * stores the value that ValueFromPoint or SetValue yields, then calls AnnounceValue to notify and
 * repaint. PaintStatusImage reads the same bits to pick the image and places it with GetThumbRect,
 * which also decides whether a press starts a drag.
 */
#include "SliderUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

CSliderUI::CSliderUI() : m_szThumb{10, 10}, m_uButtonState(0), m_nStep(1) {
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
}

LPCWSTR CSliderUI::GetClass() const { return L"SliderUI"; }

LPVOID CSliderUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Slider") == 0) return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(pstrName);
}

UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? static_cast<UINT>(FLAG_SETCURSOR) : 0u; }

// Keeps STATE_DISABLED in step with m_bEnabled, because PaintStatusImage looks at the bit and not
// at the flag. A call that changes nothing returns before the repaint.
void CSliderUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    if (bEnable) m_uButtonState &= ~STATE_DISABLED;
    else m_uButtonState |= STATE_DISABLED;
    Invalidate();
}

// Added on SB_LINEUP and subtracted on SB_LINEDOWN, so a negative step reverses the wheel.
void CSliderUI::SetChangeStep(int step) { m_nStep = step; }
int CSliderUI::GetChangeStep() const { return m_nStep; }
void CSliderUI::SetThumbSize(SIZE szXY) { m_szThumb = szXY; }

// Scales the value over the track length minus the thumb, so the thumb stays inside at both ends.
// With a track from 0 to 210, a thumb 10 wide and a range of 0 to 100, value 25 gives left = 200 *
// 25 / 100 = 50. The product is computed in long long to keep wide ranges from overflowing.
RECT CSliderUI::GetThumbRect() const {
    const RECT& r = m_rcItem;
    long long span = static_cast<long long>(m_nMax) - m_nMin;
    long long offset = static_cast<long long>(m_nValue) - m_nMin;
    int cx = m_szThumb.cx, cy = m_szThumb.cy;
    int left, top;
    if (m_bHorizontal) {
        left = r.left;
        if (span != 0) left = r.left + static_cast<int>((r.right - r.left - cx) * offset / span);
        top = (r.top + r.bottom - cy) / 2;
    } else {
        left = (r.left + r.right - cx) / 2;
        top = r.bottom - cy;
        // The minimum sits at the bottom, so the offset is taken off the bottom edge. An empty
        // range skips this and leaves the thumb there.
        if (span != 0) top = r.bottom - static_cast<int>((r.bottom - r.top - cy) * offset / span) - cy;
    }
    return RECT{left, top, left + cx, top + cy};
}

int CSliderUI::ValueFromPoint(POINT pt) const {
    const RECT& r = m_rcItem;
    long long span = static_cast<long long>(m_nMax) - m_nMin;
    // With minimum equal to maximum there is nothing to divide by, so the current value stands.
    if (span == 0) return m_nValue;
    long long v;
    if (m_bHorizontal) {
        if (pt.x >= r.right) return m_nMax;
        if (pt.x <= r.left) return m_nMin;
        // A rail eaten up by its dead margins has no positions to map.
        long long rail = static_cast<long long>(r.right) - 2LL * m_szZeroStart.cx - r.left;
        if (rail <= 0) return m_nValue;
        // With a track from 0 to 220, a margin of 10 and a range of 0 to 100, the rail is 200 long
        // and x = 60 gives (60 - 10) * 100 / 200 = 25.
        v = m_nMin + (static_cast<long long>(pt.x) - m_szZeroStart.cx - r.left) * span / rail;
    } else {
        // Screen y grows downwards while the value grows upwards, so the tests and the distance
        // run from the bottom edge.
        if (pt.y >= r.bottom) return m_nMin;
        if (pt.y <= r.top) return m_nMax;
        long long rail = static_cast<long long>(r.bottom) - 2LL * m_szZeroStart.cy - r.top;
        if (rail <= 0) return m_nValue;
        v = m_nMin + (static_cast<long long>(r.bottom) - m_szZeroStart.cy - pt.y) * span / rail;
    }
    // Points inside the margins map past the ends: in the example above x = 5 gives -2, which
    // becomes 0.
    if (v > m_nMax) v = m_nMax;
    if (v < m_nMin) v = m_nMin;
    return static_cast<int>(v);
}

// Call this after m_nValue is stored, so that a listener reading the slider during the
// notification gets the new value.
void CSliderUI::AnnounceValue() {
    if (m_pManager) m_pManager->SendNotify(this, L"valuechanged");
    UpdateTooltip();
    Invalidate();
}

void CSliderUI::DoEvent(TEventUI& event) {
    bool bMouse = event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND;
    // A disabled slider passes on every event; one with only the mouse turned off passes on just
    // mouse events.
    if (!IsEnabled() || (!IsMouseEnabled() && bMouse)) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case EVT_BUTTONDOWN:
    case EVT_DBLCLICK: {
        RECT rcThumb = GetThumbRect();
        if (::PtInRect(&rcThumb, event.ptMouse)) m_uButtonState |= STATE_CAPTURED;
        return;
    }
    case EVT_BUTTONUP:
        m_uButtonState &= ~STATE_CAPTURED;
        // This runs whether or not a drag was under way, so a plain click on the track moves the
        // value there. A release beyond an end yields the minimum or maximum.
        m_nValue = ValueFromPoint(event.ptMouse);
        AnnounceValue();
        return;
    case EVT_MOUSEMOVE:
        if ((m_uButtonState & STATE_CAPTURED) != 0) {
            RECT rc = m_rcItem;
            if (m_bHorizontal) {
                rc.left += m_szZeroStart.cx;
                rc.right -= m_szZeroStart.cx;
            } else {
                rc.top += m_szZeroStart.cy;
                rc.bottom -= m_szZeroStart.cy;
            }
            // The pointer must also stay within the control across the direction of travel.
            // Outside this area the last value holds until the pointer returns or the button is
            // released.
            if (::PtInRect(&rc, event.ptMouse)) {
                m_nValue = ValueFromPoint(event.ptMouse);
                AnnounceValue();
            }
        }
        return;
    case EVT_SCROLLWHEEL:
        if (LOWORD(event.wParam) == SB_LINEUP) {
            SetValue(m_nValue + m_nStep);
            AnnounceValue();
            return;
        }
        if (LOWORD(event.wParam) == SB_LINEDOWN) {
            SetValue(m_nValue - m_nStep);
            AnnounceValue();
            return;
        }
        break;
    case EVT_CONTEXTMENU:
        return;
    case EVT_SETCURSOR: {
        RECT rcThumb = GetThumbRect();
        if (::PtInRect(&rcThumb, event.ptMouse)) {
            ::SetCursor(::LoadCursorW(NULL, IDC_HAND));
            return;
        }
        break;
    }
    case EVT_MOUSEENTER:
        m_uButtonState |= STATE_HOT;
        Invalidate();
        return;
    case EVT_MOUSELEAVE:
        m_uButtonState &= ~STATE_HOT;
        Invalidate();
        return;
    default:
        break;
    }
    // Goes straight to CControlUI, so handling in the classes between is bypassed for events that
    // reach this point.
    CControlUI::DoEvent(event);
}

// Generates a getter and a repainting setter for each thumb image.
#define SLIDER_IMAGE_ACCESSORS(Name, field)                   \
    LPCWSTR CSliderUI::Get##Name() const { return field; }     \
    void CSliderUI::Set##Name(LPCWSTR pStrImage) {             \
        field = pStrImage;                                     \
        Invalidate();                                          \
    }
SLIDER_IMAGE_ACCESSORS(ThumbImage, m_sThumbImage)
SLIDER_IMAGE_ACCESSORS(ThumbHotImage, m_sThumbHotImage)
SLIDER_IMAGE_ACCESSORS(ThumbPushedImage, m_sThumbPushedImage)
SLIDER_IMAGE_ACCESSORS(ThumbDisableImage, m_sThumbDisableImage)
#undef SLIDER_IMAGE_ACCESSORS

void CSliderUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"thumbimage") == 0) SetThumbImage(pstrValue);
    else if (wcscmp(pstrName, L"thumbhotimage") == 0) SetThumbHotImage(pstrValue);
    else if (wcscmp(pstrName, L"thumbpushedimage") == 0) SetThumbPushedImage(pstrValue);
    else if (wcscmp(pstrName, L"thumbdisableimage") == 0) SetThumbDisableImage(pstrValue);
    else if (wcscmp(pstrName, L"thumbsize") == 0) SetThumbSize(ReadSize(pstrValue));
    else if (wcscmp(pstrName, L"step") == 0) SetChangeStep(ReadInt(pstrValue));
    else CProgressUI::SetAttribute(pstrName, pstrValue);
}

void CSliderUI::PaintStatusImage(HDC hDC) {
    // The base paints first so that the thumb lies on top of the bar.
    CProgressUI::PaintStatusImage(hDC);
    RECT rcThumb = GetThumbRect();
    ::OffsetRect(&rcThumb, -m_rcItem.left, -m_rcItem.top);
    // The image position is relative to the control's own corner, hence the offset by m_rcItem
    // above.
    m_sImageModify.Format(L"dest='%d,%d,%d,%d'", rcThumb.left, rcThumb.top, rcThumb.right, rcThumb.bottom);
    const CStdString* pImage = &m_sThumbImage;
    // Captured outranks hot, and hot outranks disabled. A state without an image falls through to
    // the next, and finally to the normal thumb image.
    if ((m_uButtonState & STATE_CAPTURED) != 0 && !m_sThumbPushedImage.IsEmpty()) pImage = &m_sThumbPushedImage;
    else if ((m_uButtonState & STATE_HOT) != 0 && !m_sThumbHotImage.IsEmpty()) pImage = &m_sThumbHotImage;
    else if ((m_uButtonState & STATE_DISABLED) != 0 && !m_sThumbDisableImage.IsEmpty()) pImage = &m_sThumbDisableImage;
    if (pImage->IsEmpty()) return;
    DrawImage(hDC, *pImage, m_sImageModify);
}

}  // namespace LumoraCore
