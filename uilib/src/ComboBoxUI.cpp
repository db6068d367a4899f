/*
 * A combo that adds a state-dependent arrow at its right edge, a front picture at its left edge
 * and its own text colour. PaintStatusImage lets the base draw first, then has DrawSourced cut the
 * pictures out of their source rectangles. DrawSourced also stores the arrow width, which
 * PaintText takes off the text area, so the arrow has to be painted before the text can keep clear
 * of it.
 */
#include "ComboBoxUI.h"
#include "AttributeParse.h"
#include "EditUI.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

CComboBoxUI::CComboBoxUI() : m_dwTextColor(0), m_nArrowWidth(0) {}

LPCWSTR CComboBoxUI::GetClass() const { return L"ComboBoxUI"; }

void CComboBoxUI::SetArrawImage(LPCWSTR pStrImage) {
    m_sArrowImage = pStrImage;
    Invalidate();
}
void CComboBoxUI::SetFrontImage(LPCWSTR pStrImage) {
    m_sFrontImage = pStrImage;
    Invalidate();
}
DWORD CComboBoxUI::GetTextColor() const { return m_dwTextColor; }
void CComboBoxUI::SetTextColor(DWORD dwColor, bool bConvert) {
    // Swaps the lowest and third bytes and drops the top one: 0xFF112233 becomes 0x00332211.
    if (bConvert) dwColor = ((dwColor & 0xFF) << 16) | (dwColor & 0xFF00) | ((dwColor >> 16) & 0xFF);
    m_dwTextColor = dwColor;
    Invalidate();
}

void CComboBoxUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"textcolor") == 0) SetTextColor(ReadColor(pstrValue));
    else if (wcscmp(pstrName, L"arrowimage") == 0) SetArrawImage(pstrValue);
    else if (wcscmp(pstrName, L"maxchar") == 0) LimitText(ReadInt(pstrValue));
    else CComboUI::SetAttribute(pstrName, pstrValue);
}

// Rewrites the image string for one frame and draws that. It returns false when the string has no
// quoted source rectangle or the drawing fails.
bool CComboBoxUI::DrawSourced(HDC hDC, CStdString& sImage, int nFrame, int nFrames, bool bRight) {
    int iSource = sImage.Find(L"source");
    if (iSource < 0) return false;
    int iOpen = sImage.Find(L'\'', iSource);
    if (iOpen < 0) return false;
    int iClose = sImage.Find(L'\'', iOpen + 1);
    if (iClose < 0) return false;
    int v[4] = {0, 0, 0, 0};
    AttributeParse::ReadInts(sImage.GetData() + iOpen + 1, v, 4);
    int l = v[0], t = v[1], r = v[2], b = v[3];
    int cxCombo = m_rcItem.right - m_rcItem.left, cyCombo = m_rcItem.bottom - m_rcItem.top;
    RECT rcSource, rcDest;
    if (bRight) {
        // With source='0,0,64,16' and 4 frames, w is 16 and frame 2 covers 32 to 48. In a combo
        // 100 by 24 it lands at 84 to 100 across and 4 to 20 down.
        int w = (r - l) / nFrames;
        m_nArrowWidth = w;
        rcSource = RECT{l + nFrame * w, t, l + nFrame * w + w, b};
        int y = (cyCombo - (b - t)) / 2;
        rcDest = RECT{cxCombo - w, y, cxCombo, y + b - t};
    } else {
        rcSource = RECT{l, t, r, b};
        int y = (cyCombo + t - b) / 2;
        rcDest = RECT{0, y, r - l, y + b - t};
    }
    CStdString sPart;
    sPart.Format(L"source='%d,%d,%d,%d' dest='%d,%d,%d,%d'", rcSource.left, rcSource.top, rcSource.right,
                 rcSource.bottom, rcDest.left, rcDest.top, rcDest.right, rcDest.bottom);
    // What stands before the source and after its closing quote is kept. sImage itself is not
    // changed, so the next paint can cut another frame from the full strip.
    CStdString sDraw = sImage.Left(iSource) + sPart + sImage.Mid(iClose + 1);
    return DrawImage(hDC, sDraw);
}

void CComboBoxUI::PaintStatusImage(HDC hDC) {
    CComboUI::PaintStatusImage(hDC);
    if (!m_sArrowImage.IsEmpty()) {
        int nIndex = 0;
        // Disabled outranks pushed, and pushed outranks hot; frame 0 is the normal look.
        if (!IsEnabled()) nIndex = 3;
        else if (m_uButtonState & STATE_PUSHED) nIndex = 2;
        else if (m_uButtonState & STATE_HOT) nIndex = 1;
        bool bHasSource = m_sArrowImage.Find(L"source") >= 0;
        // A picture that fails to draw is forgotten, so later paints do not try it again.
        if (bHasSource && !DrawSourced(hDC, m_sArrowImage, nIndex, 4, true)) m_sArrowImage.Empty();
    }
    if (!m_sFrontImage.IsEmpty()) {
        bool bHasSource = m_sFrontImage.Find(L"source") >= 0;
        if (bHasSource && !DrawSourced(hDC, m_sFrontImage, 0, 1, false)) m_sFrontImage.Empty();
    }
}

void CComboBoxUI::PaintText(HDC hDC) {
    if (m_bEditable && m_pEdit != NULL) {
        m_pEdit->SetTextColor(m_dwTextColor);
        m_pEdit->PaintText(hDC);
        return;
    }
    if (m_iCurSel < 0) return;
    CControlUI* pControl = GetItemAt(m_iCurSel);
    if (pControl == NULL) return;
    RECT rcText = m_rcItem;
    rcText.left += m_rcTextPadding.left;
    rcText.right -= m_rcTextPadding.right + m_nArrowWidth;
    rcText.top += m_rcTextPadding.top;
    rcText.bottom -= m_rcTextPadding.bottom;
    // A control that is no list item is moved into the text area for one paint and then put back.
    if (pControl->GetInterface(L"ListItem") == NULL) {
        RECT rcOld = pControl->GetPos();
        pControl->SetPos(rcText);
        pControl->DoPaint(hDC, rcText);
        pControl->SetPos(rcOld);
        return;
    }
    CStdString sText = pControl->GetText();
    if (sText.IsEmpty() || m_pManager == NULL) return;
    DWORD color = m_dwTextColor;
    // Zero counts as unset: the combo's colour comes first, then the list's, then the manager's
    // default. A disabled combo overrides them with the list's disabled colour.
    if (color == 0) color = m_ListInfo.dwTextColor;
    if (color == 0) color = m_pManager->GetDefaultFontColor();
    if (!IsEnabled()) color = m_ListInfo.dwDisabledTextColor;
    UINT uStyle = m_ListInfo.uTextStyle | DT_SINGLELINE;
    if (m_ListInfo.bShowHtml) {
        int nLinks = 0;
        CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rcText, sText, color, NULL, NULL, nLinks, uStyle);
    } else {
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rcText, sText, color, m_ListInfo.nFont, uStyle);
    }
}

}  // namespace LumoraCore
