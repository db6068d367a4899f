/*
 * Paints a bitmap lent by the caller, then at most one overlay chosen from the button state.
 * SetMaskBitmap wraps the handle in an image object that this control owns, while the handle
 * itself must stay valid for as long as it is shown. DoEvent handles the button release itself and
 * leaves other events to the option base.
 */
#include "controls/MaskOptionUI.h"

#include <cwchar>

#include "PaintManagerUI.h"
#include "UIImage.h"

using namespace LumoraCore;

CMaskOptionUI::CMaskOptionUI() : m_pImage(nullptr), m_hBitmap(nullptr) {}

CMaskOptionUI::~CMaskOptionUI()
{
    if (m_pImage)
    {
        // The bitmap stays the caller's.
        m_pImage->Detach();
        delete m_pImage;
        m_pImage = nullptr;
    }
}

LPCWSTR CMaskOptionUI::GetClass() const { return L"MaskOptionUI"; }

LPVOID CMaskOptionUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"MaskOption") == 0)
        return this;
    return CControlUI::GetInterface(pstrName);
}

void CMaskOptionUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) { CControlUI::SetAttribute(pstrName, pstrValue); }

void CMaskOptionUI::SetMaskBitmap(HBITMAP hBitmap)
{
    if (!hBitmap)
        return;
    if (m_pImage)
    {
        // Detached before deletion so that the earlier bitmap, too, is left to its owner.
        m_pImage->Detach();
        delete m_pImage;
    }
    m_hBitmap = hBitmap;
    m_pImage = new CUIImage;
    m_pImage->Attach(hBitmap);
    Invalidate();
}

void CMaskOptionUI::SetHotImage(LPCWSTR pstrImage)
{
    m_strHotImage = pstrImage;
    Invalidate();
}

void CMaskOptionUI::SetSelectedImage(LPCWSTR pstrImage)
{
    m_strSelectedImage = pstrImage;
    Invalidate();
}

void CMaskOptionUI::SetSelected(bool bSelected)
{
    m_bSelected = bSelected;
    if (bSelected)
        m_uButtonState |= STATE_SELECTED;
    else
        m_uButtonState &= ~STATE_SELECTED;
    Invalidate();
}

void CMaskOptionUI::DoEvent(TEventUI& event)
{
    if (event.Type != EVT_BUTTONUP)
    {
        COptionUI::DoEvent(event);
        return;
    }
    if ((m_uButtonState & STATE_CAPTURED) != 0)
    {
        // A release outside the control ends the press without activating it.
        if (::PtInRect(&m_rcItem, event.ptMouse))
            COptionUI::Activate();
        m_uButtonState &= ~(STATE_CAPTURED | STATE_PUSHED);
        Invalidate();
    }
    // Sent for each release that arrives here, whether or not it activated the option.
    if (m_pManager)
        m_pManager->SendNotify(this, L"buttonup");
}

void CMaskOptionUI::PaintStatusImage(HDC hDC)
{
    if (m_pImage)
        m_pImage->Draw(hDC, m_rcItem, Gdiplus::InterpolationModeHighQuality);
    if ((m_uButtonState & STATE_SELECTED) != 0 && !m_strSelectedImage.IsEmpty())
    {
        // A picture that fails to draw has its name cleared, so later paints do not try it again.
        if (!DrawImage(hDC, m_strSelectedImage))
            m_strSelectedImage.Empty();
        // The selected overlay replaces the hot one; without a selected picture, a selected option
        // can still show the hot one.
        return;
    }
    if ((m_uButtonState & STATE_HOT) != 0 && !m_strHotImage.IsEmpty())
    {
        if (!DrawImage(hDC, m_strHotImage))
            m_strHotImage.Empty();
    }
}
