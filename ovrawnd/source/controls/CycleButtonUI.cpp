/*
 * Draws a gauge from a value, its full scale and two colours, on top of a plain label. The setters
 * only store state, some asking for a repaint; PaintBkImage later turns that state into angles and
 * a colour, and PaintText writes the label over it. SetValue clamps against the scale held at that
 * moment, so SetMaxValue has to be called before it.
 */
#include "controls/CycleButtonUI.h"

#include <objidl.h>
#include <gdiplus.h>

#include "ImageUtility.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"
#include "app/OvrawndApp.h"

using namespace LumoraCore;

namespace cycle_button_impl {

const UINT kForePicture = 1958;  // IDB_BK_CONF_RES_POOL_CYCLE_FORE
const UINT kMidPicture = 1964;   // IDB_BK_CONF_RES_POOL_CYCLE_MID

// The top byte of the stored colour is dropped and full opacity put in its place, so 0x00FF8000
// and 0x80FF8000 both paint as solid orange.
Gdiplus::Color OpaqueColor(DWORD dwColor)
{
    return Gdiplus::Color(255, static_cast<BYTE>(dwColor >> 16), static_cast<BYTE>(dwColor >> 8),
                          static_cast<BYTE>(dwColor));
}

}  // namespace cycle_button_impl

using namespace cycle_button_impl;

CCycleButtonUI::CCycleButtonUI()
    : m_nValue(0), m_nMaxValue(0), m_dwNormalColor(0), m_dwWarnColor(0), m_nWarnPercent(0), m_bActive(false)
{
}

CCycleButtonUI::~CCycleButtonUI() = default;

LPCWSTR CCycleButtonUI::GetClass() const { return L"CycleButton"; }

LPVOID CCycleButtonUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"CycleButton") == 0)
        return this;
    return CLabelUI::GetInterface(pstrName);
}

void CCycleButtonUI::SetActive(bool bActive)
{
    m_bActive = bActive;
    if (!bActive)
        Invalidate();
}

void CCycleButtonUI::SetValue(unsigned int nValue)
{
    // With the initial scale of 0 any value is stored as 0; with a scale of 100, 130 becomes 100.
    m_nValue = nValue > m_nMaxValue ? m_nMaxValue : nValue;
    Invalidate();
}

void CCycleButtonUI::SetMaxValue(unsigned int nMaxValue) { m_nMaxValue = nMaxValue; }
void CCycleButtonUI::SetNormalColor(DWORD dwColor) { m_dwNormalColor = dwColor; }
void CCycleButtonUI::SetWarnColor(DWORD dwColor) { m_dwWarnColor = dwColor; }

void CCycleButtonUI::SetWarnPercent(unsigned int nPercent)
{
    // A rejected percentage leaves the previous threshold in force.
    if (nPercent <= 100)
        m_nWarnPercent = nPercent;
}

void CCycleButtonUI::PaintBkImage(HDC hDC)
{
    // Painting goes from back to front: the label's own background, the pie, the middle picture at
    // its natural size, then the fore picture stretched over the whole control.
    CLabelUI::PaintBkImage(hDC);
    HMODULE hResource = GetResourceModule();
    // Without a resource module both pictures stay null and their drawing steps are skipped, while
    // the pie still paints.
    Gdiplus::Image* pFore = hResource ? CImageUtility::LoadImageW(kForePicture, L"PNG", hResource) : nullptr;
    Gdiplus::Image* pMid = hResource ? CImageUtility::LoadImageW(kMidPicture, L"PNG", hResource) : nullptr;
    const int nWidth = m_rcItem.right - m_rcItem.left;
    const int nHeight = m_rcItem.bottom - m_rcItem.top;
    Gdiplus::Graphics graphics(hDC);
    if (m_bActive)
    {
        // Products in 64 bits: a value near the top of 32 bits must not wrap.
        const unsigned long long nUsed = m_nValue;
        // A scale of 0 would divide by zero, so it counts as nothing used and gives a full pie.
        const int nAngle = m_nMaxValue ? static_cast<int>(nUsed * 360 / m_nMaxValue) : 0;
        // Whole-number division delays the warning: with a threshold of 80, 805 of 1000 gives 80
        // and stays normal, while 810 gives 81 and warns.
        const bool bWarn = m_nMaxValue && nUsed * 100 / m_nMaxValue > m_nWarnPercent;
        const Gdiplus::Color colour = OpaqueColor(bWarn ? m_dwWarnColor : m_dwNormalColor);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::Pen pen(colour, 1.0f);
        Gdiplus::SolidBrush brush(colour);
        // The outline also covers the right and bottom edge of its rectangle, so one pixel less
        // keeps it inside the control.
        const Gdiplus::Rect rect(m_rcItem.left, m_rcItem.top, nWidth - 1, nHeight - 1);
        // GDI+ measures angles clockwise from three o'clock, so -90 moves the origin to the top.
        // With 25 of 100 used, nAngle is 90, the pie starts at 0 and sweeps 270, leaving the first
        // quarter clockwise from the top empty.
        const Gdiplus::REAL start = static_cast<Gdiplus::REAL>(nAngle - 90);
        const Gdiplus::REAL sweep = static_cast<Gdiplus::REAL>(360 - nAngle);
        graphics.FillPie(&brush, rect, start, sweep);
        graphics.DrawPie(&pen, rect, start, sweep);
    }
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
    if (pMid)
    {
        const int w = static_cast<int>(pMid->GetWidth());
        const int h = static_cast<int>(pMid->GetHeight());
        graphics.DrawImage(pMid, m_rcItem.left + (nWidth - w) / 2, m_rcItem.top + (nHeight - h) / 2, w, h);
    }
    if (pFore)
        graphics.DrawImage(pFore, m_rcItem.left, m_rcItem.top, nWidth, nHeight);
    // The images were loaded for this paint alone and are freed here after their last use;
    // deleting a null pointer does nothing.
    delete pMid;
    delete pFore;
}

void CCycleButtonUI::PaintText(HDC hDC)
{
    // A colour of 0 means unset; the manager's default is stored in the member, so later paints
    // reuse it.
    if (m_dwTextColor == 0 && m_pManager)
        m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0 && m_pManager)
        m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    if (m_sText.IsEmpty() || !m_pManager)
        return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    int nLinks = 0;
    if (IsEnabled())
    {
        if (m_bShowHtml)
            CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, m_dwTextColor, nullptr, nullptr, nLinks,
                                          m_uTextStyle);
        else
            CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, m_dwTextColor, m_iFont,
                                       m_uTextStyle | DT_SINGLELINE);
    }
    else
    {
        if (m_bShowHtml)
            CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, m_dwDisabledTextColor, nullptr, nullptr,
                                          nLinks, m_uTextStyle | DT_SINGLELINE);
        else
            CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, m_dwDisabledTextColor, m_iFont,
                                       m_uTextStyle | DT_SINGLELINE);
    }
}
