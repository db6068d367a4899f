/*
 * Paints a list line made of an icon and a text, and passes input on to the edit control it
 * derives from. DoPaint places the icon through IconRect and then calls PaintText, which wraps the
 * text when SetMultiLine was turned on. An icon width must be set first, since the initial 0
 * leaves the line blank.
 */
#include "organization/ContactInfoElementUI.h"

#include <cwchar>

#include "LumoraImage.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

using namespace LumoraCore;

CContactInfoElementUI::CContactInfoElementUI() {}

CContactInfoElementUI::~CContactInfoElementUI() {}

LPCWSTR CContactInfoElementUI::GetClass() const { return L"ContactInfoElementUI"; }

LPVOID CContactInfoElementUI::GetInterface(LPCWSTR pstrName)
{
    if (pstrName && wcscmp(pstrName, L"ContactInfoElement") == 0)
        return this;
    // The cast matters: IListItemUI is a second base, so its address differs from that of the
    // edit, and a void pointer cannot correct that later.
    if (pstrName && wcscmp(pstrName, L"ListItem") == 0)
        return static_cast<IListItemUI*>(this);
    return CEditUI::GetInterface(pstrName);
}

void CContactInfoElementUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue)
{
    CEditUI::SetAttribute(pstrName, pstrValue);
}

void CContactInfoElementUI::SetOwner(CControlUI* pOwner)
{
    // An owner that offers no list interface leaves the pointer null.
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}

void CContactInfoElementUI::SetMultiLine(bool bMultiLine)
{
    if (m_bMultiLine == bMultiLine)
        return;
    m_bMultiLine = bMultiLine;
    Invalidate();
}

// Centres by the fixed line height, not the item's, so in a taller wrapped row the icon stays
// beside the first line. The icon's width serves as its height too: 17 gives (25 - 17) / 2 = 4
// pixels above it.
RECT CContactInfoElementUI::IconRect() const
{
    const int nSide = m_pIcon ? m_pIcon->GetWidth() : 0;
    RECT rc;
    rc.left = m_rcItem.left + m_nIconLeft;
    rc.right = rc.left + m_nIconWidth;
    rc.top = m_rcItem.top + (kLineHeight - nSide) / 2;
    rc.bottom = rc.top + nSide;
    return rc;
}

void CContactInfoElementUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return;
    const RECT rcIcon = IconRect();
    // Without an icon area the line stays blank, text included.
    if (rcIcon.left >= rcIcon.right)
        return;
    DrawIcon(hDC, rcIcon);
    PaintText(hDC);
}

void CContactInfoElementUI::DrawIcon(HDC hDC, const RECT& rc)
{
    if (!m_pIcon || m_pIcon->IsNull())
        return;
    // Uses the image's own size from the top left corner, so it is not stretched to the icon
    // width.
    RECT rcDest = {rc.left, rc.top, rc.left + m_pIcon->GetWidth(), rc.top + m_pIcon->GetHeight()};
    m_pIcon->Draw(hDC, rcDest, true);
}

void CContactInfoElementUI::PaintText(HDC hDC)
{
    // A colour of 0 counts as unset; the manager's default is then stored and kept for later
    // paints.
    if (m_dwTextColor == 0 && m_pManager)
        m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0 && m_pManager)
        m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    if (m_sText.IsEmpty() || !m_pManager)
        return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.top += m_rcTextPadding.top;
    rc.right -= m_rcTextPadding.right;
    rc.bottom -= m_rcTextPadding.bottom;
    UINT uStyle = m_uTextStyle | DT_SINGLELINE;
    // HTML text stays on a single line even when wrapping is on.
    if (!m_bShowHtml && m_bMultiLine)
    {
        uStyle = m_uTextStyle | DT_WORDBREAK;
        if (IsEnabled())
            uStyle |= DT_EDITCONTROL;
    }
    CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, m_dwTextColor, m_iFont, uStyle);
}

void CContactInfoElementUI::DoEvent(TEventUI& event)
{
    // With the mouse disabled, mouse events go to the parent, or to the edit when there is none.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND)
    {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CEditUI::DoEvent(event);
        return;
    }
    if (event.Type == EVT_SETFOCUS && IsEnabled())
        CLabelUI::DoEvent(event);
    else if (event.Type == EVT_BUTTONDOWN || event.Type == EVT_DBLCLICK || event.Type == EVT_RBUTTONDOWN)
    {
        // Only the text side of the line opens the edit; the icon side stays a label.
        RECT rcText = m_rcItem;
        rcText.left += m_rcTextPadding.right;
        if (!::PtInRect(&rcText, event.ptMouse))
            return;
        // Passes a copy, so that SetText does not read from the very member it replaces.
        SetText(CStdString(m_sText));
    }
    CEditUI::DoEvent(event);
}
