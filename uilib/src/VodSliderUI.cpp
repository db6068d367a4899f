/*
 * Draws a slider as a thin two-pixel rail with a played part and a thumb, and reports the mouse
 * entering and leaving. The background pass paints the full rail; the status pass corrects the
 * value range, then paints the played part and the thumb over it. Both build their placement
 * string in the shared m_sVodModify just before drawing, in coordinates relative to the control.
 */
#include "VodSliderUI.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

namespace {
// The rail stands 14 pixels in from each end, two pixels high at y 13.
const int kRailInset = 14, kRailTop = 13, kRailBottom = 15;
}  // namespace

LPCWSTR CVodSliderUI::GetClass() const { return L"VodSliderUI"; }

LPVOID CVodSliderUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"VodSlider") == 0) return static_cast<CVodSliderUI*>(this);
    return CSliderUI::GetInterface(pstrName);
}

void CVodSliderUI::DoEvent(TEventUI& event) {
    if (event.Type == EVT_MOUSEENTER || event.Type == EVT_MOUSELEAVE) {
        // Only here: the label below the slider would announce a disabled slider too.
        if (!IsEnabled() || !IsMouseEnabled()) return;
        // The notice goes out before the base class handles the event.
        if (m_pManager) m_pManager->SendNotify(this, event.Type == EVT_MOUSEENTER ? L"mouseenter" : L"mouseleave");
    }
    CSliderUI::DoEvent(event);
}

void CVodSliderUI::PaintBkImage(HDC hDC) {
    if (m_sBkImage.IsEmpty()) return;
    int W = m_rcItem.right - m_rcItem.left;
    m_sVodModify.Format(L"dest='%d,%d,%d,%d'", kRailInset, kRailTop, W - kRailInset, kRailBottom);
    // An image that fails to draw loses its name, so later paints return at the first check
    // instead of trying again.
    if (!DrawImage(hDC, m_sBkImage, m_sVodModify)) m_sBkImage.Empty();
}

void CVodSliderUI::PaintStatusImage(HDC hDC) {
    // An empty or reversed range is widened to one step, which keeps the division below away from
    // zero.
    if (m_nMin >= m_nMax) m_nMax = m_nMin + 1;
    if (m_nValue > m_nMax) m_nValue = m_nMax;
    if (m_nValue < m_nMin) m_nValue = m_nMin;
    int W = m_rcItem.right - m_rcItem.left;
    int rail = W - 2 * kRailInset;
    // Width 228 gives a rail of 200; value 25 in 0 to 100 gives 50 played pixels, drawn from x 14
    // to 64. The 64-bit product cannot overflow before the division.
    int played = rail > 0 ? static_cast<int>(static_cast<long long>(rail) * (m_nValue - m_nMin) / (m_nMax - m_nMin)) : 0;
    CStdString& sFore = IsEnabled() ? m_sForeImage : m_sForeDisableImage;
    if (!sFore.IsEmpty() && played > 0) {
        // The source is cut to the same width as the target, so the image is uncovered as the
        // value grows, not stretched.
        m_sVodModify.Format(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", kRailInset, kRailTop, kRailInset + played,
                            kRailBottom, 0, 0, played, kRailBottom - kRailTop);
        DrawImage(hDC, sFore, m_sVodModify);
    }
    RECT rcThumb = GetThumbRect();
    ::OffsetRect(&rcThumb, -m_rcItem.left, -m_rcItem.top);
    const CStdString* pImage = &m_sThumbImage;
    // Pressed wins over hot, and a state without its own image falls through to the next choice.
    if ((m_uButtonState & STATE_CAPTURED) != 0 && !m_sThumbPushedImage.IsEmpty()) pImage = &m_sThumbPushedImage;
    else if ((m_uButtonState & STATE_HOT) != 0 && !m_sThumbHotImage.IsEmpty()) pImage = &m_sThumbHotImage;
    if (pImage->IsEmpty()) return;
    m_sVodModify.Format(L"dest='%d,%d,%d,%d'", rcThumb.left, rcThumb.top, rcThumb.right, rcThumb.bottom);
    DrawImage(hDC, *pImage, m_sVodModify);
}

// The caller's text is ignored.
void CVodSliderUI::SetToolTip(LPCWSTR) { UpdateTooltip(); }

void CVodSliderUI::UpdateTooltip() { CSliderUI::SetToolTip(L""); }

}  // namespace LumoraCore
