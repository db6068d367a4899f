/*
 * Implements a text control that can show plain or HTML-like text with clickable links. PaintText
 * draws the text and refreshes the link rectangles and contents, which LinkAt and DoEvent then use
 * for the cursor, hover state and clicks. Link handling therefore depends on an earlier paint.
 * Measure runs the same drawing routines in calculation mode to supply the size for layout.
 */
#include "TextUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

CTextUI::CTextUI() : m_nLinks(0), m_nHoverLink(-1), m_bMultiCenter(false) {
    ::ZeroMemory(m_rcLinks, sizeof(m_rcLinks));
    m_uTextStyle = DT_WORDBREAK;
    m_rcTextPadding.left = 2;
    m_rcTextPadding.right = 2;
}

CTextUI::~CTextUI() {}

LPCWSTR CTextUI::GetClass() const { return L"TextUI"; }
LPVOID CTextUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Text") == 0) return static_cast<CTextUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// Asks for cursor events only while there are links, since the hand cursor is the only one set
// here.
UINT CTextUI::GetControlFlags() const { return (IsEnabled() && m_nLinks > 0) ? FLAG_SETCURSOR : 0; }

// The index is the one sent with the "link" notification. The pointer refers to the control's own
// storage, which a later paint may refill.
CStdString* CTextUI::GetLinkContent(int iIndex) {
    if (iIndex < 0 || iIndex >= m_nLinks) return NULL;
    return &m_sLinks[iIndex];
}

void CTextUI::SetMultiCenter(bool bMulti) {
    if (m_bMultiCenter == bMulti) return;
    m_bMultiCenter = bMulti;
    Invalidate();
}
bool CTextUI::IsMultiCenter() const { return m_bMultiCenter; }

void CTextUI::SetText(LPCWSTR pstrText) {
    m_sText = TranslateIfKey(pstrText);
    Invalidate();
    // New text can change the measured size, so a repaint alone would not be enough.
    NeedParentUpdate();
}

// Returns the first link whose rectangle contains pt, or -1. A link may have more than one index
// if its text has several rectangles.
int CTextUI::LinkAt(POINT pt) const {
    for (int i = 0; i < m_nLinks; i++)
        if (::PtInRect(&m_rcLinks[i], pt)) return i;
    return -1;
}

void CTextUI::DoEvent(TEventUI& event) {
    // With the mouse disabled, mouse events go to the parent, so this control does not block what
    // lies beneath it.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    int iLink = LinkAt(event.ptMouse);
    switch (event.Type) {
    case EVT_SETCURSOR:
        if (iLink >= 0) {
            ::SetCursor(::LoadCursorW(NULL, IDC_HAND));
            return;
        }
        break;
    case EVT_BUTTONDOWN:
    case EVT_DBLCLICK:
        // A press on a link is consumed even when the control is disabled, a double click only
        // when it is enabled.
        if ((event.Type == EVT_BUTTONDOWN || IsEnabled()) && iLink >= 0) {
            Invalidate();
            return;
        }
        break;
    case EVT_BUTTONUP:
        if (IsEnabled() && iLink >= 0) {
            // The click counts on release. The receiver gets the link index and can pass it to
            // GetLinkContent.
            if (m_pManager) m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(iLink), 0);
            return;
        }
        break;
    case EVT_CONTEXTMENU:
        return;
    case EVT_MOUSEMOVE:
        if (IsEnabled() && m_nLinks > 0) {
            // Repaints only when the pointer enters another link or leaves one, not on each
            // movement.
            if (iLink != m_nHoverLink) {
                m_nHoverLink = iLink;
                Invalidate();
                return;
            }
        }
        break;
    case EVT_MOUSELEAVE:
        if (IsEnabled() && m_nLinks > 0 && m_nHoverLink != -1) {
            m_nHoverLink = -1;
            Invalidate();
            return;
        }
        break;
    case EVT_SETFOCUS:
        m_bFocused = true;
        return;
    case EVT_KILLFOCUS:
        m_bFocused = false;
        return;
    default:
        break;
    }
    if (event.Type == EVT_MOUSEENTER && m_pManager) m_pManager->SendNotify(this, L"mouseenter");
    if (event.Type == EVT_MOUSELEAVE && m_pManager) m_pManager->SendNotify(this, L"mouseleave");
    CControlUI::DoEvent(event);
}

void CTextUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"align") == 0 && wcsstr(pstrValue, L"multicenter") != NULL) {
        // Replaces the whole style, dropping flags set earlier. Other align values go to the base
        // class.
        m_uTextStyle = DT_WORDBREAK | DT_VCENTER;
        m_bMultiCenter = true;
        Invalidate();
    } else if (wcsstr(pstrName, L"singleline") != NULL) {
        if (AttributeParse::IsTrue(pstrValue)) {
            // Word breaking has to go because the text is now one line; DT_VCENTER takes effect
            // only together with DT_SINGLELINE.
            m_uTextStyle = (m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
            Invalidate();
        }
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

// Returns the size the text needs at the given width, padding included, or 0 by 0 without a
// manager.
SIZE CTextUI::Measure(int cxWidth) {
    // The height of 9999 leaves room for the text to wrap downwards; the calculation then shrinks
    // the rectangle to the text.
    RECT rc = {m_rcTextPadding.left, 0, cxWidth - m_rcTextPadding.right, 9999};
    if (m_pManager == NULL) return SIZE{0, 0};
    HDC hDC = m_pManager->GetPaintDC();
    HDC hOwn = NULL;
    // Outside painting there may be no DC, so a temporary one is created. Only that one is deleted
    // below, as the manager's DC is not ours.
    if (hDC == NULL) hDC = hOwn = ::CreateCompatibleDC(NULL);
    if (m_bShowHtml) {
        // A local count and null arrays keep measuring from touching the link data of the last
        // paint.
        int nLinks = 0;
        CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, m_dwTextColor, NULL, NULL, nLinks,
                                      DT_CALCRECT | m_uTextStyle);
    } else {
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, m_dwTextColor, m_iFont, DT_CALCRECT | m_uTextStyle);
    }
    if (hOwn) ::DeleteDC(hOwn);
    // With paddings of 2 and 2, text 50 wide gives 50 + 2 + 2 + 1 = 55.
    return SIZE{rc.right - rc.left + m_rcTextPadding.left + m_rcTextPadding.right + 1,
                rc.bottom - rc.top + m_rcTextPadding.top + m_rcTextPadding.bottom};
}

SIZE CTextUI::EstimateSize(SIZE szAvailable) {
    // Wraps at the larger of the fixed and the available width; a fixed height then overrides the
    // measured one.
    SIZE sz = Measure((std::max)(m_cxyFixed.cx, szAvailable.cx));
    if (m_cxyFixed.cy != 0) sz.cy = m_cxyFixed.cy;
    return sz;
}

SIZE CTextUI::EstimateTextSize() { return Measure(m_cxyFixed.cx); }

void CTextUI::PaintText(HDC hDC) {
    if (m_sText.IsEmpty()) {
        // Without text there is nothing to click, so links from the previous paint are dropped.
        m_nLinks = 0;
        return;
    }
    ResolveDefaultColors();
    if (m_pManager == NULL) return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    // DrawText does not centre several lines vertically, so the text is measured first and then
    // drawn in a rectangle of that height. This branch draws plain text, whatever m_bShowHtml
    // says.
    if (IsEnabled() && m_bMultiCenter) {
        RECT rcCalc = rc;
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rcCalc, m_sText, color, m_iFont,
                                   DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_EDITCONTROL);
        int cy = rcCalc.bottom - rcCalc.top;
        RECT rcDraw = rc;
        // Half the spare height goes above the text: an area of 100 and text of 40 give an offset
        // of 30. Text taller than the area extends equally past both ends.
        rcDraw.top = rc.top + ((rc.bottom - rc.top) - cy) / 2;
        rcDraw.bottom = rcDraw.top + cy;
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rcDraw, m_sText, color, m_iFont,
                                   DT_WORDBREAK | DT_CENTER | DT_EDITCONTROL);
        return;
    }
    if (m_bShowHtml) {
        // Primed with MAX_LINK before the call; the value it holds afterwards bounds LinkAt and
        // GetLinkContent.
        m_nLinks = MAX_LINK;
        CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, m_rcLinks, m_sLinks, m_nLinks,
                                      m_uTextStyle);
    } else {
        m_nLinks = 0;
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
    }
}

}  // namespace LumoraCore
