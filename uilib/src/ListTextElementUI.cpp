/*
 * Draws a row as one text cell per column and makes the links inside marked-up cells clickable.
 * Cell text comes from the list's callback when one is set, otherwise from the row's own strings.
 * Painting records each link's rectangle and content, and event handling tests the mouse against
 * what the last paint recorded, so a link reacts once it has been drawn. SetOwner must have
 * supplied the list before cells can be stored or drawn.
 */
#include "ListTextElementUI.h"
#include "ListRowSupport.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

CListTextElementUI::CListTextElementUI() : m_nLinks(0), m_nHoverLink(-1), m_pOwnerList(NULL) {
    ::ZeroMemory(m_rcLinks, sizeof(m_rcLinks));
}

CListTextElementUI::~CListTextElementUI() {
    // The row owns its cell strings. Cells that were never set are null, which delete accepts.
    for (int i = 0; i < m_aTexts.GetSize(); i++) delete static_cast<CStdString*>(m_aTexts[i]);
}

LPCWSTR CListTextElementUI::GetClass() const { return L"ListTextElementUI"; }

LPVOID CListTextElementUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ListTextElement") == 0) return static_cast<CListTextElementUI*>(this);
    return CListLabelElementUI::GetInterface(pstrName);
}

UINT CListTextElementUI::GetControlFlags() const { return (IsEnabled() && m_nLinks > 0) ? 6 : 4; }

// The base class keeps the owner itself; this row also needs the list interface for its columns
// and text callback.
void CListTextElementUI::SetOwner(CControlUI* pOwner) {
    CListElementUI::SetOwner(pOwner);
    m_pOwnerList = pOwner ? static_cast<IListUI*>(pOwner->GetInterface(L"IList")) : NULL;
}

LPCWSTR CListTextElementUI::GetText(int iIndex) const {
    if (iIndex < 0 || iIndex >= m_aTexts.GetSize()) return NULL;
    CStdString* p = static_cast<CStdString*>(m_aTexts[iIndex]);
    return p ? p->GetData() : NULL;
}

void CListTextElementUI::SetText(int iIndex, LPCWSTR pstrText) {
    if (m_pOwnerList == NULL || iIndex < 0) return;
    int nColumns = m_pOwnerList->GetListInfo()->nColumns;
    // Text for a column the header does not have yet is dropped, so columns must exist before
    // cells are filled.
    if (iIndex >= nColumns) return;
    while (m_aTexts.GetSize() < nColumns) m_aTexts.Add(NULL);
    // The array now reaches the column count, with null for unset cells: with 3 columns, a first
    // text for cell 1 leaves 0 and 2 null.
    CStdString* p = static_cast<CStdString*>(m_aTexts[iIndex]);
    if (p == NULL) {
        if (pstrText == NULL) return;
        m_aTexts.SetAt(iIndex, new CStdString(pstrText));
    } else {
        // An unchanged text costs no repaint. Null on an existing cell empties the string but
        // keeps the object.
        if (pstrText != NULL && *p == pstrText) return;
        *p = pstrText ? pstrText : L"";
    }
    Invalidate();
}

CStdString* CListTextElementUI::GetLinkContent(int iIndex) {
    if (iIndex < 0 || iIndex >= m_nLinks) return NULL;
    // The pointer leads into the row's own array, whose content the next paint rewrites.
    return &m_sLinks[iIndex];
}

void CListTextElementUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pOwner != NULL) m_pOwner->DoEvent(event);
        else CListLabelElementUI::DoEvent(event);
        return;
    }
    int iLink = -1;
    for (int i = 0; i < m_nLinks; i++)
        if (::PtInRect(&m_rcLinks[i], event.ptMouse)) {
            iLink = i;
            break;
        }
    if (event.Type == EVT_SETCURSOR && iLink >= 0) {
        ::SetCursor(::LoadCursorW(NULL, IDC_HAND));
        return;
    }
    if (event.Type == EVT_BUTTONUP && IsEnabled() && iLink >= 0) {
        if (m_pManager) m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(iLink), 0);
        return;
    }
    // Moves within the same link, or outside all links, change nothing and cause no repaint.
    if (m_nLinks > 0 && event.Type == EVT_MOUSEMOVE && iLink != m_nHoverLink) {
        m_nHoverLink = iLink;
        Invalidate();
    }
    if (m_nLinks > 0 && event.Type == EVT_MOUSELEAVE && m_nHoverLink != -1) {
        m_nHoverLink = -1;
        Invalidate();
    }
    CListLabelElementUI::DoEvent(event);
}

// No width is measured, because the cells take their places from the column rectangles.
SIZE CListTextElementUI::EstimateSize(SIZE) {
    SIZE cXY = m_cxyFixed;
    if (cXY.cy == 0 && m_pOwnerList != NULL && m_pManager != NULL) {
        TListInfoUI* pInfo = m_pOwnerList->GetListInfo();
        cXY.cy = m_pManager->GetFontInfo(pInfo->nFont)->tm.tmHeight + pInfo->rcTextPadding.top +
                 pInfo->rcTextPadding.bottom + 8;
    }
    return cXY;
}

void CListTextElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    if (m_pOwnerList == NULL) return;
    TListInfoUI* pInfo = m_pOwnerList->GetListInfo();
    DWORD color = ListRow::TextColor(pInfo, IsEnabled(), m_bSelected, m_uButtonState);
    IListCallbackUI* pCallback = m_pOwnerList->GetTextCallback();
    // Links are counted afresh in each paint, across all cells of the row.
    m_nLinks = 0;
    for (int i = 0; i < pInfo->nColumns; i++) {
        // Left and right come from the column, top and bottom from the row: a column from 100 to
        // 200 with 4 of padding on each side draws from 104 to 196.
        RECT rc = {pInfo->rcColumn[i].left, rcItem.top, pInfo->rcColumn[i].right, rcItem.bottom};
        rc.left += pInfo->rcTextPadding.left;
        rc.right -= pInfo->rcTextPadding.right;
        rc.top += pInfo->rcTextPadding.top;
        rc.bottom -= pInfo->rcTextPadding.bottom;
        CStdString sText;
        if (pCallback) {
            LPCWSTR p = pCallback->GetItemText(this, m_iIndex, i);
            if (p) sText = p;
        } else {
            LPCWSTR p = GetText(i);
            if (p) sText = p;
        }
        if (pInfo->bShowHtml) {
            // nLinks goes in as the number of free slots and comes back as the number used. After
            // a cell with 2 links, the next cell writes from slot 2 on.
            int nLinks = MAX_LINK - m_nLinks;
            CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, sText, color, &m_rcLinks[m_nLinks], &m_sLinks[m_nLinks],
                                          nLinks, pInfo->uTextStyle | DT_SINGLELINE);
            m_nLinks += nLinks;
        } else {
            CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, sText, color, pInfo->nFont,
                                       pInfo->uTextStyle | DT_SINGLELINE);
        }
    }
    // Slots beyond the new count may still hold links from an earlier paint that found more, so
    // they are emptied.
    for (int i = m_nLinks; i < MAX_LINK; i++) {
        ::ZeroMemory(&m_rcLinks[i], sizeof(RECT));
        m_sLinks[i].Empty();
    }
}

}  // namespace LumoraCore
