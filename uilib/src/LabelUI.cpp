/*
 * Draws a line of text or simple markup with a chosen font, colour, alignment and padding, and is
 * the base on which CHotKeyUI builds. Attributes from the layout description end up in the setters
 * or directly in the DT_ flags of m_uTextStyle. PaintText then fills in missing colours from the
 * manager, takes the padding off the item rectangle and hands everything to CRenderHtmlText.
 */
#include "LabelUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

namespace TextAlign {
// Looks for keywords anywhere in the value, in the order left, center, right, so the last match
// wins: "left right" ends up right. DT_LEFT is 0, which is why left only clears bits. A value
// without a keyword leaves the style as it was.
UINT ApplyHorizontal(UINT uStyle, LPCWSTR pstrValue) {
    if (wcsstr(pstrValue, L"left") != NULL) uStyle &= ~(DT_CENTER | DT_RIGHT);
    if (wcsstr(pstrValue, L"center") != NULL) {
        uStyle &= ~DT_RIGHT;
        uStyle |= DT_CENTER;
    }
    if (wcsstr(pstrValue, L"right") != NULL) {
        uStyle &= ~DT_CENTER;
        uStyle |= DT_RIGHT;
    }
    return uStyle;
}
// Same scheme as ApplyHorizontal, with DT_TOP being 0. Here "center" means DT_VCENTER.
UINT ApplyVertical(UINT uStyle, LPCWSTR pstrValue) {
    if (wcsstr(pstrValue, L"top") != NULL) uStyle &= ~(DT_VCENTER | DT_BOTTOM);
    if (wcsstr(pstrValue, L"center") != NULL) {
        uStyle &= ~DT_BOTTOM;
        uStyle |= DT_VCENTER;
    }
    if (wcsstr(pstrValue, L"bottom") != NULL) {
        uStyle &= ~DT_VCENTER;
        uStyle |= DT_BOTTOM;
    }
    return uStyle;
}
}  // namespace TextAlign

// A colour of 0 stands for "not set" and is replaced in ResolveDefaultColors.
CLabelUI::CLabelUI()
    : m_dwTextColor(0), m_dwDisabledTextColor(0), m_iFont(-1), m_uTextStyle(DT_VCENTER),
      m_rcTextPadding{0, 0, 0, 0}, m_bShowHtml(false) {}

LPCWSTR CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Label") == 0) return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextColor(DWORD dwTextColor, bool bConvert) {
    // Swaps the first and third byte, which turns COLORREF order into RGB order and back, and
    // clears the top byte: 0xFF112233 becomes 0x00332211.
    if (bConvert)
        dwTextColor = ((dwTextColor & 0xFF) << 16) | (dwTextColor & 0xFF00) | ((dwTextColor >> 16) & 0xFF);
    m_dwTextColor = dwTextColor;
}
DWORD CLabelUI::GetTextColor() const { return m_dwTextColor; }
void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) { m_dwDisabledTextColor = dwTextColor; }
DWORD CLabelUI::GetDisabledTextColor() const { return m_dwDisabledTextColor; }
void CLabelUI::SetFont(int index) { m_iFont = index; }
int CLabelUI::GetFont() const { return m_iFont; }
void CLabelUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
}
UINT CLabelUI::GetTextStyle() const { return m_uTextStyle; }
void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}
RECT CLabelUI::GetTextPadding() const { return m_rcTextPadding; }
void CLabelUI::SetShowHtml(bool bShowHtml) {
    if (m_bShowHtml == bShowHtml) return;
    m_bShowHtml = bShowHtml;
    Invalidate();
}
bool CLabelUI::IsShowHtml() const { return m_bShowHtml; }

// Without a fixed height the label asks for the font height plus 4, so a font of 16 gives 20. The
// width is passed on unchanged; a 0 there makes CHorizontalLayoutUI give the label a share of the
// free space.
SIZE CLabelUI::EstimateSize(SIZE) {
    if (m_cxyFixed.cy != 0 || m_pManager == NULL) return m_cxyFixed;
    return SIZE{m_cxyFixed.cx, m_pManager->GetFontInfo(m_iFont)->tm.tmHeight + 4};
}

void CLabelUI::DoEvent(TEventUI& event) {
    // Focus events end here without reaching CControlUI and without a repaint. A derived class
    // that looks different with the focus has to invalidate itself, as CHotKeyUI does.
    if (event.Type == EVT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == EVT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }
    // Unlike the focus events, these go on to the base class after the notification.
    if (event.Type == EVT_MOUSEENTER && m_pManager) m_pManager->SendNotify(this, L"mouseenter");
    if (event.Type == EVT_MOUSELEAVE && m_pManager) m_pManager->SendNotify(this, L"mouseleave");
    CControlUI::DoEvent(event);
}

void CLabelUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"align") == 0) {
        m_uTextStyle = TextAlign::ApplyHorizontal(m_uTextStyle, pstrValue);
    } else if (wcscmp(pstrName, L"valign") == 0) {
        m_uTextStyle = TextAlign::ApplyVertical(m_uTextStyle, pstrValue);
    } else if (wcscmp(pstrName, L"endellipsis") == 0) {
        if (IsTrue(pstrValue)) m_uTextStyle |= DT_END_ELLIPSIS;
        else m_uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (wcscmp(pstrName, L"pathellipsis") == 0) {
        if (IsTrue(pstrValue)) m_uTextStyle |= DT_PATH_ELLIPSIS;
        else m_uTextStyle &= ~DT_PATH_ELLIPSIS;
    } else if (wcscmp(pstrName, L"font") == 0) {
        SetFont(ReadInt(pstrValue));
    } else if (wcscmp(pstrName, L"textcolor") == 0) {
        SetTextColor(ReadColor(pstrValue));
    } else if (wcscmp(pstrName, L"disabledtextcolor") == 0) {
        SetDisabledTextColor(ReadColor(pstrValue));
    } else if (wcscmp(pstrName, L"textpadding") == 0) {
        SetTextPadding(ReadRect(pstrValue));
    } else if (wcscmp(pstrName, L"showhtml") == 0) {
        SetShowHtml(IsTrue(pstrValue));
    } else {
        // Names not known here fall through to the base class, so derived classes can chain their
        // own attributes in front in the same way.
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

// Stores the default in the member itself, so once a colour is filled in, a later change of the
// manager's default no longer reaches this label. A colour given as 0 cannot be told from an unset
// one.
void CLabelUI::ResolveDefaultColors() {
    if (m_pManager == NULL) return;
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
}

void CLabelUI::PaintText(HDC hDC) {
    ResolveDefaultColors();
    if (m_sText.IsEmpty() || m_pManager == NULL) return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    // Must come after ResolveDefaultColors, or an unset colour would be drawn as 0.
    DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (m_bShowHtml) {
        int nLinks = 0;
        UINT style = IsEnabled() ? (m_uTextStyle | DT_SINGLELINE) : (m_uTextStyle | DT_WORDBREAK | DT_EDITCONTROL);
        // The two NULLs and the zero count mean that no link areas are collected; the label only
        // draws the markup.
        CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, NULL, NULL, nLinks, style);
    } else {
        // DT_SINGLELINE is added at drawing time and is not kept in m_uTextStyle. In GDI,
        // DT_VCENTER and DT_BOTTOM work only together with it.
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle | DT_SINGLELINE);
    }
}

}  // namespace LumoraCore
