/*
 * Implements one column cell of a list header: a press near its separator starts a width drag, and
 * a press elsewhere counts as a header click. Mouse handling records its progress in
 * m_uButtonState, which painting then reads to choose an image. A drag writes the new width to
 * m_cxyFixed and asks the parent for a new layout, so the cell never moves itself. The sign of the
 * separator width decides which edge is dragged, in drawing and hit testing alike.
 */
#include "ListHeaderItemUI.h"
#include "AttributeParse.h"
#include "LabelUI.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

// A text colour of 0 stands for none chosen yet and is replaced by the manager's default at the
// first paint. The minimum width of 16 keeps a column from being dragged shut.
CListHeaderItemUI::CListHeaderItemUI()
    : ptLastMouse{0, 0}, m_bDragable(true), m_uButtonState(0), m_iSepWidth(4), m_dwTextColor(0), m_iFont(-1),
      m_uTextStyle(DT_VCENTER | DT_CENTER | DT_SINGLELINE), m_bShowHtml(false), m_rcTextPadding{2, 0, 2, 0} {
    SetMinWidth(16);
}

LPCWSTR CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }

LPVOID CListHeaderItemUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ListHeaderItem") == 0) return this;
    return CControlUI::GetInterface(pstrName);
}

// The cell asks for cursor events only while it is enabled and has a separator to show a resize
// cursor for.
UINT CListHeaderItemUI::GetControlFlags() const { return (IsEnabled() && m_iSepWidth != 0) ? FLAG_SETCURSOR : 0; }

void CListHeaderItemUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    CControlUI::SetEnabled(bEnable);
    // Dropping the whole state also ends a drag or press in progress.
    if (!IsEnabled()) m_uButtonState = 0;
}

bool CListHeaderItemUI::IsDragable() const { return m_bDragable; }
void CListHeaderItemUI::SetDragable(bool bDragable) {
    m_bDragable = bDragable;
    // Ends a running drag at once; further mouse moves then find no capture and change nothing.
    if (!bDragable) m_uButtonState &= ~STATE_CAPTURED;
}
int CListHeaderItemUI::GetSepWidth() const { return m_iSepWidth; }
// A positive width puts the separator on the right edge, a negative one on the left, and 0 leaves
// it without an area of its own.
void CListHeaderItemUI::SetSepWidth(int iWidth) { m_iSepWidth = iWidth; }
UINT CListHeaderItemUI::GetTextStyle() const { return m_uTextStyle; }
void CListHeaderItemUI::SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; }
DWORD CListHeaderItemUI::GetTextColor() const { return m_dwTextColor; }
// With bConvert the first and third bytes are swapped and the top byte is dropped: 0x112233
// becomes 0x332211.
void CListHeaderItemUI::SetTextColor(DWORD dwTextColor, bool bConvert) {
    if (bConvert)
        dwTextColor = ((dwTextColor & 0xFF) << 16) | (dwTextColor & 0xFF00) | ((dwTextColor >> 16) & 0xFF);
    m_dwTextColor = dwTextColor;
}
RECT CListHeaderItemUI::GetTextPadding() const { return m_rcTextPadding; }
void CListHeaderItemUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}
void CListHeaderItemUI::SetFont(int index) { m_iFont = index; }
bool CListHeaderItemUI::IsShowHtml() const { return m_bShowHtml; }
void CListHeaderItemUI::SetShowHtml(bool bShowHtml) {
    if (m_bShowHtml == bShowHtml) return;
    m_bShowHtml = bShowHtml;
    Invalidate();
}

// Generates a getter and setter pair for each image. The getter returns the string held by the
// cell, so its pointer is good only while that string stays unchanged.
#define HEADER_IMAGE_ACCESSORS(Name, field)                              \
    LPCWSTR CListHeaderItemUI::Get##Name() const { return field; }        \
    void CListHeaderItemUI::Set##Name(LPCWSTR pStrImage) {                \
        field = pStrImage;                                                \
        Invalidate();                                                     \
    }
HEADER_IMAGE_ACCESSORS(NormalImage, m_sNormalImage)
HEADER_IMAGE_ACCESSORS(HotImage, m_sHotImage)
HEADER_IMAGE_ACCESSORS(PushedImage, m_sPushedImage)
HEADER_IMAGE_ACCESSORS(FocusedImage, m_sFocusedImage)
HEADER_IMAGE_ACCESSORS(SepImage, m_sSepImage)
#undef HEADER_IMAGE_ACCESSORS

RECT CListHeaderItemUI::GetThumbRect() const {
    // For a cell from 100 to 200, a width of 4 gives 196 to 200. A width of -4 gives 100 to 104,
    // as subtracting the negative value adds it to the left edge.
    if (m_iSepWidth >= 0) return RECT{m_rcItem.right - m_iSepWidth, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
    return RECT{m_rcItem.left, m_rcItem.top, m_rcItem.left - m_iSepWidth, m_rcItem.bottom};
}

// Widens the separator by 4 pixels towards the inside of the cell to make it easier to catch. In a
// cell ending at 200 with width 4, x from 192 to 199 hits, since PtInRect leaves out the right
// edge.
bool CListHeaderItemUI::InGrabZone(POINT pt) const {
    RECT rc = GetThumbRect();
    if (m_iSepWidth >= 0) rc.left -= 4;
    else rc.right += 4;
    return ::PtInRect(&rc, pt) != FALSE;
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case EVT_SETFOCUS:
    case EVT_KILLFOCUS:
        Invalidate();
        break;
    case EVT_BUTTONDOWN:
    case EVT_DBLCLICK:
        if (!IsEnabled()) return;
        // A press in the zone never sends headerclick, even when dragging is switched off; it then
        // has no effect at all.
        if (InGrabZone(event.ptMouse)) {
            if (m_bDragable) {
                m_uButtonState |= STATE_CAPTURED;
                // Moves are measured from this point, so it has to be set together with the
                // captured state.
                ptLastMouse = event.ptMouse;
            }
        } else {
            m_uButtonState |= STATE_PUSHED;
            if (m_pManager) m_pManager->SendNotify(this, L"headerclick");
            Invalidate();
        }
        return;
    case EVT_MOUSEMOVE:
        if ((m_uButtonState & STATE_CAPTURED) != 0) {
            // Works on a copy: the cell's real rectangle changes only when the parent lays out
            // again.
            RECT rc = m_rcItem;
            if (m_iSepWidth >= 0) rc.right += event.ptMouse.x - ptLastMouse.x;
            else rc.left += event.ptMouse.x - ptLastMouse.x;
            // Narrower than the minimum: keep the last point so the drag resumes from there.
            if (rc.right - rc.left > GetMinWidth()) {
                // With a minimum of 16, a cell 100 wide dragged 30 to the left becomes 70. Dragged
                // 90 to the left it would be 10 and is refused, and so is exactly 16, because the
                // test is strict.
                m_cxyFixed.cx = rc.right - rc.left;
                ptLastMouse = event.ptMouse;
                // The width alone shows nothing; the parent has to place this cell and its
                // neighbours anew.
                if (GetParent()) GetParent()->NeedParentUpdate();
            }
        }
        return;
    case EVT_BUTTONUP:
        // A press sets either the captured or the pushed state, so a release finishes one of them.
        // No click is sent here because headerclick already went out on the press.
        if ((m_uButtonState & STATE_CAPTURED) != 0) {
            m_uButtonState &= ~STATE_CAPTURED;
            if (GetParent()) GetParent()->NeedParentUpdate();
        } else if ((m_uButtonState & STATE_PUSHED) != 0) {
            m_uButtonState &= ~STATE_PUSHED;
            Invalidate();
        }
        return;
    case EVT_SETCURSOR:
        if (IsEnabled() && m_bDragable && InGrabZone(event.ptMouse)) {
            ::SetCursor(::LoadCursorW(NULL, IDC_SIZEWE));
            // Returning keeps the base from handling the event and putting another cursor in place
            // of the resize one.
            return;
        }
        break;
    case EVT_MOUSEENTER:
    case EVT_MOUSELEAVE:
        if (IsEnabled()) {
            if (event.Type == EVT_MOUSEENTER) m_uButtonState |= STATE_HOT;
            else m_uButtonState &= ~STATE_HOT;
            Invalidate();
        }
        return;
    default:
        break;
    }
    // Focus changes get here too, after their repaint, so the base can still do its own part.
    CControlUI::DoEvent(event);
}

void CListHeaderItemUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"dragable") == 0) SetDragable(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"sepwidth") == 0) SetSepWidth(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"align") == 0) m_uTextStyle = TextAlign::ApplyHorizontal(m_uTextStyle, pstrValue);
    else if (wcscmp(pstrName, L"valign") == 0) m_uTextStyle = TextAlign::ApplyVertical(m_uTextStyle, pstrValue);
    else if (wcscmp(pstrName, L"endellipsis") == 0) {
        if (IsTrue(pstrValue)) m_uTextStyle |= DT_END_ELLIPSIS;
        else m_uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (wcscmp(pstrName, L"font") == 0) SetFont(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"textcolor") == 0) SetTextColor(ReadColor(pstrValue));
    else if (wcscmp(pstrName, L"textpadding") == 0) SetTextPadding(ReadRect(pstrValue));
    else if (wcscmp(pstrName, L"showhtml") == 0) SetShowHtml(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"normalimage") == 0) SetNormalImage(pstrValue);
    else if (wcscmp(pstrName, L"hotimage") == 0) SetHotImage(pstrValue);
    else if (wcscmp(pstrName, L"pushedimage") == 0) SetPushedImage(pstrValue);
    else if (wcscmp(pstrName, L"focusedimage") == 0) SetFocusedImage(pstrValue);
    else if (wcscmp(pstrName, L"sepimage") == 0) SetSepImage(pstrValue);
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

// A height that was set wins. Otherwise it follows the default font: a text height of 16 gives 16
// + 14 = 30. Without a manager there is no font to ask, and the height stays 0.
SIZE CListHeaderItemUI::EstimateSize(SIZE) {
    if (m_cxyFixed.cy != 0 || m_pManager == NULL) return m_cxyFixed;
    return SIZE{m_cxyFixed.cx, m_pManager->GetDefaultFontInfo()->tm.tmHeight + 14};
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
    // Focus is read afresh at each paint, so the flag is current before an image is chosen.
    if (IsFocused()) m_uButtonState |= STATE_FOCUSED;
    else m_uButtonState &= ~STATE_FOCUSED;
    CStdString* pChosen = NULL;
    // Pushed outranks hot, and hot outranks focused. If the winning state has no image, the normal
    // one is drawn, not that of the next state.
    if ((m_uButtonState & STATE_PUSHED) != 0) pChosen = &m_sPushedImage;
    else if ((m_uButtonState & STATE_HOT) != 0) pChosen = &m_sHotImage;
    else if ((m_uButtonState & STATE_FOCUSED) != 0) pChosen = &m_sFocusedImage;
    if (pChosen == NULL || pChosen->IsEmpty()) {
        if (!m_sNormalImage.IsEmpty() && !DrawImage(hDC, m_sNormalImage)) m_sNormalImage.Empty();
    } else if (!DrawImage(hDC, *pChosen)) {
        // Nothing takes the place of a failed image in this paint. With its name emptied, the next
        // paint falls back to the normal image.
        pChosen->Empty();
    }
    if (!m_sSepImage.IsEmpty()) {
        RECT rcThumb = GetThumbRect();
        // The target is given relative to the cell, not the window. A separator 4 wide in a cell
        // 100 wide and 30 high gives 96,0,100,30. It is drawn after the state image so that it
        // stays on top.
        m_sSepImageModify.SmallFormat(L"dest='%d,%d,%d,%d'", rcThumb.left - m_rcItem.left, 0,
                                      rcThumb.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top);
        if (!DrawImage(hDC, m_sSepImage, m_sSepImageModify)) m_sSepImage.Empty();
    }
}

void CListHeaderItemUI::PaintText(HDC hDC) {
    // The default is stored on first use, before the check for empty text, so it is also fixed for
    // a cell that has no text yet.
    if (m_dwTextColor == 0 && m_pManager) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_sText.IsEmpty() || m_pManager == NULL) return;
    RECT rc = m_rcItem;
    // The initial padding of 2 on the left and right narrows a cell from 100 to 200 to a text area
    // from 102 to 198.
    rc.left += m_rcTextPadding.left;
    rc.top += m_rcTextPadding.top;
    rc.right -= m_rcTextPadding.right;
    rc.bottom -= m_rcTextPadding.bottom;
    if (m_bShowHtml) {
        int nLinks = 0;
        CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, m_dwTextColor, NULL, NULL, nLinks,
                                      m_uTextStyle | DT_SINGLELINE);
    } else {
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, m_dwTextColor, m_iFont, m_uTextStyle | DT_SINGLELINE);
    }
}

}  // namespace LumoraCore
