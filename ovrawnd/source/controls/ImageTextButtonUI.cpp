/*
 * Computes one rectangle for a picture and one for a text so that the two, with a gap between
 * them, sit centred in the button. SetAttribute takes the picture size and gap, SetPos derives
 * both rectangles from them, and the two paint methods draw into those rectangles without further
 * layout. The sizes must therefore be set before SetPos runs, or the rectangles keep the old ones
 * until the next layout.
 */
#include "controls/ImageTextButtonUI.h"

#include <cwchar>

#include "PaintManagerUI.h"
#include "RenderEngine.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

CImageTextButtonUI::CImageTextButtonUI()
    : m_bTextMeasured(false), m_nTextWidth(0), m_nInterval(0), m_nPicWidth(0), m_nPicHeight(0), m_rcText(),
      m_rcPic()
{
}

CImageTextButtonUI::~CImageTextButtonUI() = default;

LPCWSTR CImageTextButtonUI::GetClass() const { return L"CImageTextButtonUI"; }

LPVOID CImageTextButtonUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"ImageTextButton") == 0)
        return this;
    return CButtonUI::GetInterface(pstrName);
}

void CImageTextButtonUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue)
{
    if (wcscmp(pstrName, L"interval") == 0)
        m_nInterval = _wtoi(pstrValue);
    else if (wcscmp(pstrName, L"picwidth") == 0)
        m_nPicWidth = _wtoi(pstrValue);
    else if (wcscmp(pstrName, L"picheight") == 0)
        m_nPicHeight = _wtoi(pstrValue);
    // The base class sees each attribute as well, including the three handled above.
    CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CImageTextButtonUI::SetPos(RECT rc)
{
    CButtonUI::SetPos(rc);
    RECT rcText = m_rcItem;
    rcText.left += m_rcTextPadding.left;
    rcText.right -= m_rcTextPadding.right;
    rcText.top += m_rcTextPadding.top;
    rcText.bottom -= m_rcTextPadding.bottom;
    if (m_pManager)
    {
        // DT_CALCRECT draws nothing; it resizes rcText to the text in the button's normal font.
        // The old font is selected back because the device context is shared with the manager.
        HDC hDC = m_pManager->GetPaintDC();
        HGDIOBJ hOld = ::SelectObject(hDC, m_pManager->GetFont(m_iFont));
        ::DrawTextW(hDC, m_sText, -1, &rcText, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(hDC, hOld);
    }
    const int nWidth = m_rcItem.right - m_rcItem.left;
    const int nTextHeight = rcText.bottom - rcText.top;
    // Later layouts keep the first width even when the text has changed; the height is taken anew
    // each time.
    if (!m_bTextMeasured)
    {
        m_nTextWidth = rcText.right - rcText.left;
        // Text too wide for the button gets only what picture and gap leave: in a button 100 wide
        // with picture 16 and gap 4, a text of 120 is cut to 80.
        if (m_nTextWidth + m_nPicWidth + m_nInterval >= nWidth)
            m_nTextWidth = nWidth - m_nPicWidth - m_nInterval;
        m_bTextMeasured = true;
    }
    m_rcText.top = (m_rcItem.top + m_rcItem.bottom - nTextHeight) / 2;
    m_rcText.bottom = m_rcText.top + nTextHeight;
    // Half of the spare width goes to the left. For a button from 0 to 100, picture 16, gap 4 and
    // text 40, the spare 40 puts the picture at 20 to 36 and the text at 40 to 80.
    m_rcPic.left = m_rcItem.left + ((nWidth - m_nTextWidth - m_nPicWidth - m_nInterval) >> 1);
    m_rcPic.right = m_rcPic.left + m_nPicWidth;
    m_rcPic.top = static_cast<LONG>(static_cast<unsigned>(m_rcItem.top + m_rcItem.bottom - m_nPicHeight) / 2);
    m_rcPic.bottom = m_rcPic.top + m_nPicHeight;
    m_rcText.left = m_rcPic.left + m_nPicWidth + m_nInterval;
    m_rcText.right = m_rcText.left + m_nTextWidth;
}

// Both paint methods call this first, so the focused and disabled bits match the control's current
// state whichever of them runs.
void CImageTextButtonUI::UpdateStateBits()
{
    if (IsFocused())
        m_uButtonState |= STATE_FOCUSED;
    else
        m_uButtonState &= ~STATE_FOCUSED;
    if (!IsEnabled())
        m_uButtonState |= STATE_DISABLED;
    else
        m_uButtonState &= ~STATE_DISABLED;
}

void CImageTextButtonUI::PaintStatusImage(HDC hDC)
{
    UpdateStateBits();
    if (m_sNormalImage.IsEmpty())
        return;
    // Frame numbers in the picture strip: 0 normal, 1 hot, 2 pushed, 3 disabled, 4 child part hot,
    // 5 child part pushed. Disabled wins over pushed, and pushed over hot.
    int nIndex = 0;
    if ((m_uButtonState & STATE_DISABLED) != 0)
        nIndex = 3;
    else if ((m_uButtonState & STATE_PUSHED) != 0 || (m_bChildBtn && m_bChildPushed))
        nIndex = (m_bChildBtn && m_bChildPushed) ? 5 : 2;
    else if ((m_uButtonState & STATE_HOT) != 0)
        nIndex = (m_bChildBtn && m_bChildHot) ? 4 : 1;
    // The picture's own rectangle is destination and clip alike.
    CRenderEngine::DrawButtonImageString(hDC, m_pManager, m_rcPic, m_rcPic, m_sNormalImage, nIndex, m_nFrames, 0);
}

void CImageTextButtonUI::PaintText(HDC hDC)
{
    UpdateStateBits();
    if (m_dwTextColor == 0 && m_pManager)
        m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0 && m_pManager)
        m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    if (m_sText.IsEmpty() || !m_pManager)
        return;
    // A colour of 0 or a font of -1 means not set, so the choice made before it stands.
    DWORD dwColor = m_dwTextColor;
    int iFont = m_iFont;
    if (!IsEnabled())
    {
        dwColor = m_dwDisabledTextColor;
        if (m_iDisabledFont != -1)
            iFont = m_iDisabledFont;
    }
    // At most one of pushed, hot and focused applies, tested in that order.
    if ((m_uButtonState & STATE_PUSHED) != 0)
    {
        if (m_dwPushedTextColor != 0)
            dwColor = m_dwPushedTextColor;
        if (m_iPushedFont != -1)
            iFont = m_iPushedFont;
    }
    else if ((m_uButtonState & STATE_HOT) != 0)
    {
        if (m_dwHotTextColor != 0)
            dwColor = m_dwHotTextColor;
        if (m_iHotFont != -1)
            iFont = m_iHotFont;
    }
    else if ((m_uButtonState & STATE_FOCUSED) != 0)
    {
        if (m_dwFocusedTextColor != 0)
            dwColor = m_dwFocusedTextColor;
        if (m_iFocusedFont != -1)
            iFont = m_iFocusedFont;
    }
    // The measured width may have been cut or belong to an earlier text, so an ellipsis marks what
    // does not fit.
    RECT rc = m_rcText;
    CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, dwColor, iFont,
                               m_uTextStyle | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
}

}  // namespace LumoraCore
