/*
 * Draws a list row that holds one text, and turns mouse events into hover state, selection and a
 * click notice. Font, padding and colours come from the owner's record, so a row without an owner
 * has no size and draws no text. Painting lays the background first, then the state image, then
 * the text. The text's width is kept together with the text, font and markup flag it was measured
 * for.
 */
#include "ListLabelElementUI.h"
#include "AttributeParse.h"
#include "ListRowSupport.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

// A measured width of -1 marks the cache as unfilled, so the first estimate measures even an empty
// text.
CListLabelElementUI::CListLabelElementUI()
    : m_bPaintText(true), m_nMeasuredWidth(-1), m_nMeasuredFont(-1), m_bMeasuredHtml(false) {}

LPCWSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }

LPVOID CListLabelElementUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ListLabelElement") == 0) return static_cast<CListLabelElementUI*>(this);
    return CListElementUI::GetInterface(pstrName);
}

void CListLabelElementUI::SetPaintText(bool bPaint) { m_bPaintText = bPaint; }
void CListLabelElementUI::SetNormalImage(LPCWSTR pStrImage) {
    m_sNormalImage = pStrImage;
    Invalidate();
}
LPCWSTR CListLabelElementUI::GetNormalImage() const { return m_sNormalImage; }
void CListLabelElementUI::SetHotImage(LPCWSTR pStrImage) {
    m_sHotImage = pStrImage;
    Invalidate();
}
LPCWSTR CListLabelElementUI::GetHotImage() const { return m_sHotImage; }
void CListLabelElementUI::SetSelectedItemImage(LPCWSTR pStrImage) { m_sSelectedImage = pStrImage; }
LPCWSTR CListLabelElementUI::GetSelectedItemImage() const { return m_sSelectedImage; }

void CListLabelElementUI::DoEvent(TEventUI& event) {
    // A row with its mouse switched off hands mouse events to its owner. The test relies on the
    // mouse event types lying between the two marker values.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pOwner != NULL) m_pOwner->DoEvent(event);
        else CListElementUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case EVT_MOUSEMOVE:
    case EVT_BUTTONUP:
        return;
    case EVT_MOUSELEAVE:
        // The bit is cleared even if the row was disabled while hot; a row that never became hot
        // skips the repaint.
        if ((m_uButtonState & STATE_HOT) != 0) {
            m_uButtonState &= ~STATE_HOT;
            Invalidate();
        }
        return;
    case EVT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= STATE_HOT;
            Invalidate();
        }
        return;
    case EVT_BUTTONDOWN:
        if (IsEnabled()) {
            // Sent before the selection moves, so the handler still sees the old one.
            if (m_pManager) m_pManager->SendNotify(this, L"itemclick");
            Select(true);
            Invalidate();
        }
        return;
    // The right button selects the row as well, but sends no itemclick.
    case EVT_RBUTTONDOWN:
        if (IsEnabled()) {
            Select(true);
            Invalidate();
        }
        return;
    default:
        break;
    }
    CListElementUI::DoEvent(event);
}

void CListLabelElementUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"painttext") == 0) SetPaintText(AttributeParse::IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"normalimage") == 0) SetNormalImage(pstrValue);
    else if (wcscmp(pstrName, L"hotimage") == 0) SetHotImage(pstrValue);
    else if (wcscmp(pstrName, L"selectedimage") == 0) SetSelectedItemImage(pstrValue);
    else CListElementUI::SetAttribute(pstrName, pstrValue);
}

SIZE CListLabelElementUI::EstimateSize(SIZE) {
    if (m_pOwner == NULL) return SIZE{0, 0};
    TListInfoUI* pInfo = m_pOwner->GetListInfo();
    SIZE cXY = m_cxyFixed;
    // A fixed size wins on its axis; an axis left at 0 is worked out. With a font height of 16 and
    // a padding of 2 above and below, the height is 28.
    if (cXY.cy == 0 && m_pManager != NULL)
        cXY.cy = m_pManager->GetFontInfo(pInfo->nFont)->tm.tmHeight + pInfo->rcTextPadding.top +
                 pInfo->rcTextPadding.bottom + 8;
    // Under a header every row is as wide as the columns together: no need to measure.
    if (cXY.cx == 0 && m_pManager != NULL && pInfo->nColumns == 0) {
        // Lists lay thousands of rows out; the text is measured again only when it changed.
        if (m_nMeasuredWidth < 0 || m_sMeasuredText != m_sText || m_nMeasuredFont != pInfo->nFont ||
            m_bMeasuredHtml != pInfo->bShowHtml) {
            HDC hDC = m_pManager->GetPaintDC();
            HDC hOwn = NULL;
            // The manager may have no paint DC at this moment, so a memory DC stands in for the
            // measuring. hOwn remembers it, so that the manager's own DC is not deleted below.
            if (hDC == NULL) hDC = hOwn = ::CreateCompatibleDC(NULL);
            int cx = 0;
            if (pInfo->bShowHtml) {
                RECT rcText = {0, 0, 9999, cXY.cy};
                // DT_CALCRECT asks for the text's extent in place of drawing, and the width is
                // then read back from rcText.
                UINT style = (pInfo->uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_CALCRECT;
                int nLinks = 0;
                CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rcText, m_sText, 0, NULL, NULL, nLinks, style);
                cx = rcText.right - rcText.left;
            } else {
                // The previous font is put back afterwards, since the DC may be the manager's and
                // stay in use after this call.
                HGDIOBJ hOld = ::SelectObject(hDC, m_pManager->GetFontInfo(pInfo->nFont)->hFont);
                SIZE sz = {0, 0};
                ::GetTextExtentPoint32W(hDC, m_sText, m_sText.GetLength(), &sz);
                ::SelectObject(hDC, hOld);
                cx = sz.cx;
            }
            if (hOwn) ::DeleteDC(hOwn);
            m_nMeasuredWidth = cx;
            m_sMeasuredText = m_sText;
            m_nMeasuredFont = pInfo->nFont;
            m_bMeasuredHtml = pInfo->bShowHtml;
        }
        // Padding is added outside the cache, so a change of padding alone needs no new measuring:
        // a text of 80 with 4 on each side gives 88.
        cXY.cx = m_nMeasuredWidth + pInfo->rcTextPadding.left + pInfo->rcTextPadding.right;
    }
    return cXY;
}

void CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // A row outside the area being repainted stops here; otherwise m_rcPaint keeps the shared
    // part.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    DrawItemBk(hDC, m_rcItem);
    PaintStatusImage(hDC);
    if (m_bPaintText) DrawItemText(hDC, m_rcItem);
}

void CListLabelElementUI::PaintStatusImage(HDC hDC) {
    if (IsEnabled()) m_uButtonState &= ~STATE_DISABLED;
    else m_uButtonState |= STATE_DISABLED;
    // Hot comes before selected, but a hot row without a hot image can still show its selected
    // image. An image that fails to draw is forgotten, so later paints do not try it again, and
    // the normal image takes its place in this one.
    if ((m_uButtonState & STATE_HOT) != 0 && !m_sHotImage.IsEmpty()) {
        if (DrawImage(hDC, m_sHotImage)) return;
        m_sHotImage.Empty();
    } else if (m_bSelected && !m_sSelectedImage.IsEmpty()) {
        if (DrawImage(hDC, m_sSelectedImage)) return;
        m_sSelectedImage.Empty();
    }
    if (!m_sNormalImage.IsEmpty() && !DrawImage(hDC, m_sNormalImage)) m_sNormalImage.Empty();
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    if (m_sText.IsEmpty() || m_pOwner == NULL) return;
    TListInfoUI* pInfo = m_pOwner->GetListInfo();
    DWORD color = ListRow::TextColor(pInfo, IsEnabled(), m_bSelected, m_uButtonState);
    ListRow::DrawText(hDC, this, pInfo, rcItem, m_sText, color);
}

}  // namespace LumoraCore
