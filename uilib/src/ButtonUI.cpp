/*
 * Implements a clickable label that sends notifications through its paint manager and changes its
 * look with the pointer, keyboard and enabled state. DoEvent keeps that state in the bits of
 * m_uButtonState and invalidates the control; PaintStatusImage and PaintText later read the bits
 * to choose an image frame, a text colour and a font. An optional child area inside the button has
 * its own hot and pushed flags, tooltip and frames, and a press on it does not lead to a click.
 * Its rectangle is derived from the item rectangle, so it is recomputed whenever the control is
 * positioned.
 */
#include "ButtonUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"
#include "RenderEngine.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

// A font index of -1 and a colour of 0 mean "not set"; PaintText then keeps the normal font or
// colour.
CButtonUI::CButtonUI()
    : m_uButtonState(0), m_bChildPushed(false), m_bChildHot(false), m_bDrawDot(false), m_bChildBtn(false),
      m_bChildClick(true), m_bMoveMsg(false), m_bAsync(false), m_rcChild{0, 0, 0, 0}, m_nFrames(4),
      m_nChildOffset(0), m_nChildX(0), m_nChildY(0), m_nChildWidth(0), m_nChildHeight(0), m_iHotFont(-1),
      m_iPushedFont(-1), m_iFocusedFont(-1), m_iDisabledFont(-1), m_dwHotTextColor(0), m_dwPushedTextColor(0),
      m_dwFocusedTextColor(0), m_bMultiCenter(false) {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

CButtonUI::~CButtonUI() {}

LPCWSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

// The void pointer holds a CButtonUI*, so a caller asking for "Button" must cast it back to
// exactly that type.
LPVOID CButtonUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Button") == 0) return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const {
    return (IsKeyboardEnabled() ? FLAG_TABSTOP : 0) | (IsEnabled() ? FLAG_SETCURSOR : 0);
}

// Delivery is asynchronous only if the caller allows it and m_bAsync is set. Without a manager the
// notification is dropped.
void CButtonUI::Notify(LPCWSTR pstrType, bool bAsyncAllowed) {
    if (m_pManager) m_pManager->SendNotify(this, pstrType, 0, 0, bAsyncAllowed && m_bAsync);
}

// Both the keyboard and the mouse release come through here, so a refusal by the base class
// suppresses the click for either.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    Notify(L"click", true);
    return true;
}

// A positive offset wins and takes a full-height strip at the right edge. Otherwise the area is
// relative to the top left corner: 5,6,20,10 in a button at 100,50 gives 105,56,125,66. With
// neither set, the rectangle keeps its previous value, which is empty at first.
void CButtonUI::UpdateChildRect() {
    if (m_nChildOffset > 0) {
        m_rcChild = RECT{m_rcItem.right - m_nChildOffset, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
    } else if (m_nChildWidth != 0 && m_nChildHeight != 0) {
        m_rcChild = RECT{m_rcItem.left + m_nChildX, m_rcItem.top + m_nChildY, m_rcItem.left + m_nChildX + m_nChildWidth,
                         m_rcItem.top + m_nChildY + m_nChildHeight};
    }
}

// The right and bottom edges do not count as inside, as PtInRect defines it.
bool CButtonUI::InChild(POINT pt) const { return m_bChildBtn && m_bChildClick && ::PtInRect(&m_rcChild, pt); }

void CButtonUI::SetPos(RECT rc) {
    CLabelUI::SetPos(rc);
    // This reads m_rcItem, so it has to follow the base call that receives the new position.
    UpdateChildRect();
}

void CButtonUI::SetToolTip(LPCWSTR pstrText) {
    // The text shown while the pointer is off the child area.
    m_sNormalToolTip = pstrText;
    // While the child area is hot its own tooltip is showing; the stored text is put back by the
    // next mouse move that leaves the area.
    if (!m_bChildHot) CLabelUI::SetToolTip(pstrText);
}

void CButtonUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    CLabelUI::SetEnabled(bEnable);
    // This also drops STATE_CAPTURED, so releasing the mouse after the button was disabled in
    // mid-press does not activate it.
    if (!IsEnabled()) m_uButtonState = 0;
    Invalidate();
}

void CButtonUI::DoEvent(TEventUI& event) {
    // A button that ignores the mouse lets its parent handle mouse events, as if the pointer were
    // over the parent itself.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case EVT_SETFOCUS:
    case EVT_KILLFOCUS:
        m_bFocused = event.Type == EVT_SETFOCUS;
        Notify(m_bFocused ? L"setfocus" : L"killfocus", false);
        Invalidate();
        return;
    case EVT_KEYDOWN:
        if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    case EVT_MOUSEMOVE: {
        bool bInside = ::PtInRect(&m_rcItem, event.ptMouse) != FALSE;
        if (m_bMoveMsg && bInside) {
            Notify(L"mousemove", false);
            Invalidate();
        }
        // Dragging out of a held button clears only STATE_PUSHED. STATE_CAPTURED stays, so coming
        // back shows it pushed again, and a release outside ends the press without a click.
        if ((m_uButtonState & STATE_CAPTURED) != 0) {
            if (bInside) m_uButtonState |= STATE_PUSHED;
            else m_uButtonState &= ~STATE_PUSHED;
            Invalidate();
        }
        if (m_bChildBtn) {
            bool bHot = InChild(event.ptMouse);
            if (bHot != m_bChildHot) {
                m_bChildHot = bHot;
                // The base setter is called directly because the override in this class would
                // store the child text as the normal tooltip.
                CControlUI::SetToolTip(bHot ? m_sChildToolTip : m_sNormalToolTip);
            }
            Invalidate();
        }
        return;
    }
    case EVT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= STATE_HOT;
            Invalidate();
        }
        break;  // the label announces it
    case EVT_BUTTONDOWN:
    case EVT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            // A child press is reported at once and returns before STATE_CAPTURED is set, so the
            // matching release only resets m_bChildPushed and sends no click.
            if (m_bChildBtn && InChild(event.ptMouse)) {
                Notify(L"childbtndown", false);
                m_bChildPushed = true;
                Invalidate();
                return;
            }
            m_bChildPushed = false;
            Notify(event.Type == EVT_BUTTONDOWN ? L"buttondown" : L"dbclick", true);
            // A double click captures like a single press, so its release calls Activate as well,
            // after "dbclick" has been sent.
            m_uButtonState |= STATE_PUSHED | STATE_CAPTURED;
            Invalidate();
        }
        return;
    case EVT_BUTTONUP:
        if (m_bChildPushed) {
            m_bChildPushed = false;
            Invalidate();
        }
        // The captured bit is set only by a press on the main area of an enabled button, so a
        // release that began elsewhere is ignored here.
        if ((m_uButtonState & STATE_CAPTURED) != 0) {
            if (::PtInRect(&m_rcItem, event.ptMouse)) Activate();
            m_uButtonState &= ~(STATE_PUSHED | STATE_CAPTURED);
            Invalidate();
        }
        return;
    case EVT_CONTEXTMENU:
        if (IsContextMenuUsed() && m_pManager) m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
        return;
    case EVT_MOUSELEAVE:
        if (IsEnabled()) {
            m_uButtonState &= ~STATE_HOT;
            m_bChildHot = false;
            Invalidate();
        }
        break;
    case EVT_SETCURSOR:
        ::SetCursor(::LoadCursorW(NULL, IDC_HAND));
        return;
    default:
        break;
    }
    // Mouse enter and leave reach the label only for an enabled button.
    if ((event.Type == EVT_MOUSEENTER || event.Type == EVT_MOUSELEAVE) && !IsEnabled()) {
        CControlUI::DoEvent(event);
        return;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(LPCWSTR pStrImage) {
    m_sNormalImage = pStrImage;
    Invalidate();
}
LPCWSTR CButtonUI::GetNormalImage() const { return m_sNormalImage; }
void CButtonUI::SetForeImage(LPCWSTR pStrImage) {
    m_sForeImage = pStrImage;
    Invalidate();
}
LPCWSTR CButtonUI::GetForeImage() const { return m_sForeImage; }
// The colour and font setters below store the value without invalidating, so a change shows at the
// next repaint.
void CButtonUI::SetHotTextColor(DWORD dwColor) { m_dwHotTextColor = dwColor; }
DWORD CButtonUI::GetHotTextColor() const { return m_dwHotTextColor; }
void CButtonUI::SetPushedTextColor(DWORD dwColor) { m_dwPushedTextColor = dwColor; }
DWORD CButtonUI::GetPushedTextColor() const { return m_dwPushedTextColor; }
void CButtonUI::SetFocusedTextColor(DWORD dwColor) { m_dwFocusedTextColor = dwColor; }
DWORD CButtonUI::GetFocusedTextColor() const { return m_dwFocusedTextColor; }
void CButtonUI::SetHotTextFont(int index) { m_iHotFont = index; }
void CButtonUI::SetPushedTextFont(int index) { m_iPushedFont = index; }
void CButtonUI::SetFocusedTextFont(int index) { m_iFocusedFont = index; }
void CButtonUI::SetDisabledTextFont(int index) { m_iDisabledFont = index; }
void CButtonUI::SetChildBtn(bool bChild) {
    m_bChildBtn = bChild;
    // The two extra frames are 4 for a hot and 5 for a pushed child area, as StateFrame numbers
    // them.
    m_nFrames = bChild ? 6 : 4;
}
void CButtonUI::SetChildBtnArea(int nOffset) {
    m_nChildOffset = nOffset;
    // Before the first layout the item has no width; SetPos computes the area later.
    if (m_rcItem.right > m_rcItem.left) UpdateChildRect();
}
void CButtonUI::SetChildBtnArea(int x, int y, int cx, int cy) {
    // An empty size is ignored and the earlier area stays. A positive m_nChildOffset still takes
    // precedence over the values stored here.
    if (cx == 0 || cy == 0) return;
    m_nChildX = x;
    m_nChildY = y;
    m_nChildWidth = cx;
    m_nChildHeight = cy;
    UpdateChildRect();
}
void CButtonUI::SetChildBtnToolTip(LPCWSTR pstrText) { m_sChildToolTip = pstrText; }
void CButtonUI::EnableChildClick(bool bEnable) { m_bChildClick = bEnable; }
void CButtonUI::SetAsync(bool bAsync) { m_bAsync = bAsync; }
void CButtonUI::SetNeedMoveMsg(bool bNeed) { m_bMoveMsg = bNeed; }
void CButtonUI::SetMultiCenter(bool bMulti) {
    if (m_bMultiCenter == bMulti) return;
    m_bMultiCenter = bMulti;
    Invalidate();
}
bool CButtonUI::IsMultiCenter() const { return m_bMultiCenter; }

// Names are compared exactly and with case, except that any name containing "multiline" matches
// that branch. Names not handled here go on to the label.
void CButtonUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    m_bDrawDot = false;
    if (wcscmp(pstrName, L"normalimage") == 0) SetNormalImage(pstrValue);
    else if (wcscmp(pstrName, L"foreimage") == 0) SetForeImage(pstrValue);
    else if (wcscmp(pstrName, L"hottextcolor") == 0) SetHotTextColor(ReadColor(pstrValue));
    else if (wcscmp(pstrName, L"pushedtextcolor") == 0) SetPushedTextColor(ReadColor(pstrValue));
    else if (wcscmp(pstrName, L"focusedtextcolor") == 0) SetFocusedTextColor(ReadColor(pstrValue));
    else if (wcscmp(pstrName, L"childbutton") == 0) SetChildBtn(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"async") == 0) SetAsync(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"childarea") == 0) {
        RECT rc = ReadRect(pstrValue);
        // The last two numbers of "childarea" are a width and a height, although they travel in
        // the right and bottom fields.
        SetChildBtnArea(rc.left, rc.top, rc.right, rc.bottom);
    } else if (wcscmp(pstrName, L"childoffset") == 0) SetChildBtnArea(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"childtooltip") == 0) SetChildBtnToolTip(pstrValue);
    else if (wcscmp(pstrName, L"tooltip") == 0) CLabelUI::SetAttribute(pstrName, pstrValue); else if (wcscmp(pstrName, L"drawdot") == 0) m_bDrawDot = wcscmp(pstrValue, L"draw") == 0;
    else if (wcscmp(pstrName, L"needmovemsg") == 0) SetNeedMoveMsg(IsTrue(pstrValue));
    else if (wcsstr(pstrName, L"multiline") != NULL) {
        // Any value other than "true" leaves the text style and the centring flag as they were.
        if (IsTrue(pstrValue)) {
            m_uTextStyle = DT_WORDBREAK | DT_VCENTER | DT_CENTER;
            m_bMultiCenter = true;
        }
    } else if (wcscmp(pstrName, L"hottextfont") == 0) SetHotTextFont(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"pushedtextfont") == 0) SetPushedTextFont(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"focusedtextfont") == 0) SetFocusedTextFont(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"disabledtextfont") == 0) SetDisabledTextFont(ReadInt(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

SIZE CButtonUI::EstimateSize(SIZE) {
    if (m_cxyFixed.cy != 0 || m_pManager == NULL) return m_cxyFixed;
    // Without a fixed height the font decides: a text height of 16 gives 24. The width is the
    // fixed one, even if that is 0.
    return SIZE{m_cxyFixed.cx, m_pManager->GetFontInfo(m_iFont)->tm.tmHeight + 8};
}

void CButtonUI::DrawDotFrame(HDC hDC, const RECT& rc) {
    LOGBRUSH lb = {BS_SOLID, RGB(0x96, 0x96, 0x96), 0};
    // PS_ALTERNATE sets every other pixel, which gives the dotted line. The pen must be selected
    // out again before it is deleted, hence the order at the end.
    HPEN hPen = ::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, NULL);
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    // The hollow brush keeps Rectangle from painting over the image already drawn inside the
    // frame.
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

// The first match wins: disabled, pushed, hot, normal. The child flag is tested beside
// STATE_PUSHED because a child press never sets that bit.
int CButtonUI::StateFrame() const {
    if (!IsEnabled()) return 3;
    if ((m_uButtonState & STATE_PUSHED) != 0 || (m_bChildBtn && m_bChildPushed))
        return (m_bChildBtn && m_bChildPushed) ? 5 : 2;
    if ((m_uButtonState & STATE_HOT) != 0) return (m_bChildBtn && m_bChildHot) ? 4 : 1;
    return 0;
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    if (!m_sNormalImage.IsEmpty()) {
        // A failed draw empties the name, so later paints do not try the image again until it is
        // set anew.
        if (!DrawButtonImage(hDC, m_sNormalImage, StateFrame(), m_nFrames, 0)) m_sNormalImage.Empty();
    }
    PaintForeImage(hDC);
    if (m_bDrawDot)
        DrawDotFrame(hDC, RECT{m_rcItem.left + 10, m_rcItem.top + 6, m_rcItem.right - 10, m_rcItem.bottom - 9});
}

void CButtonUI::PaintForeImage(HDC hDC) {
    if (!m_sForeImage.IsEmpty() && !DrawImage(hDC, m_sForeImage)) m_sForeImage.Empty();
}

void CButtonUI::DrawStateText(HDC hDC, DWORD color, int iFont) {
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    // DT_VCENTER works only for single lines, so wrapped text is measured first and then placed by
    // hand. This mode takes precedence over HTML text.
    if (m_bMultiCenter) {
        RECT rcCalc = rc;
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rcCalc, m_sText, color, iFont,
                                   DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_EDITCONTROL);
        int cy = rcCalc.bottom - rcCalc.top;
        RECT rcDraw = rc;
        // An area 60 high with text 34 high starts the text 13 below the top. Text taller than the
        // area gives a negative shift and overlaps both edges equally.
        rcDraw.top = rc.top + ((rc.bottom - rc.top) - cy) / 2;
        rcDraw.bottom = rcDraw.top + cy;
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rcDraw, m_sText, color, iFont,
                                   DT_WORDBREAK | DT_CENTER | DT_EDITCONTROL);
    } else if (m_bShowHtml) {
        int nLinks = 0;
        // No font index is passed here, so the fonts set for single states have no effect on HTML
        // text.
        CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, NULL, NULL, nLinks, m_uTextStyle);
    } else {
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, color, iFont, m_uTextStyle);
    }
}

void CButtonUI::PaintText(HDC hDC) {
    // This comes before the colours are read, since it may fill in the defaults used below.
    ResolveDefaultColors();
    if (m_sText.IsEmpty() || m_pManager == NULL) return;
    DWORD color = m_dwTextColor;
    int iFont = m_iFont;
    // Only one state applies and nothing is inherited between states: a pushed button without a
    // pushed colour uses the normal colour, even if a hot colour is set.
    if (!IsEnabled()) {
        color = m_dwDisabledTextColor;
        if (m_iDisabledFont != -1) iFont = m_iDisabledFont;
    } else if ((m_uButtonState & STATE_PUSHED) != 0) {
        if (m_dwPushedTextColor != 0) color = m_dwPushedTextColor;
        if (m_iPushedFont != -1) iFont = m_iPushedFont;
    } else if ((m_uButtonState & STATE_HOT) != 0) {
        if (m_dwHotTextColor != 0) color = m_dwHotTextColor;
        if (m_iHotFont != -1) iFont = m_iHotFont;
    } else if (IsFocused()) {
        if (m_dwFocusedTextColor != 0) color = m_dwFocusedTextColor;
        if (m_iFocusedFont != -1) iFont = m_iFocusedFont;
    }
    DrawStateText(hDC, color, iFont);
}

}  // namespace LumoraCore
