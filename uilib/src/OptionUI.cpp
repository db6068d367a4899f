/*
 * Adds a lasting selected state to a button, either as a free toggle or as one choice within a
 * named group. The group's members are listed by the paint manager; the option joins and leaves
 * that list as its manager or group name changes. Selected is the single point that switches the
 * state, clears the other members and sends "selectchanged", and the paint methods then choose the
 * selected look or fall back to the button's.
 */
#include "OptionUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

COptionUI::COptionUI() : m_bSelected(false), m_dwSelectedTextColor(0), m_bOptionDrawDot(false) {}

COptionUI::~COptionUI() {
    // The group list holds plain pointers, so the option has to leave it before it dies.
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPCWSTR COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Option") == 0) return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // The old group is left first, while m_pManager still points to the manager that holds it; the
    // base call below may replace that pointer.
    if (m_pManager != NULL && m_pManager != pManager && !m_sGroupName.IsEmpty())
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    CButtonUI::SetManager(pManager, pParent, bInit);
    if (bInit && pManager != NULL && !m_sGroupName.IsEmpty()) pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(LPCWSTR pStrGroupName) {
    CStdString sNew = pStrGroupName ? pStrGroupName : L"";
    if (m_sGroupName == sNew) return;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = sNew;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
    // A selected option takes its place in the new group.
    if (m_bSelected) {
        // Cleared first because Selected returns at once when the state is unchanged; the call
        // then deselects whichever member of the new group was selected.
        m_bSelected = false;
        Selected(true);
    }
}

LPCWSTR COptionUI::GetGroup() const { return m_sGroupName; }
bool COptionUI::IsSelected() const { return m_bSelected; }

void COptionUI::Selected(bool bSelected) {
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    if (bSelected) m_uButtonState |= STATE_SELECTED;
    else m_uButtonState &= ~STATE_SELECTED;
    if (m_pManager != NULL) {
        if (m_sGroupName.IsEmpty()) {
            m_pManager->SendNotify(this, L"selectchanged");
        } else if (bSelected) {
            // The other members are switched off directly, not through Selected, so the group
            // sends one "selectchanged", from the newly selected option. Deselecting a grouped
            // option by itself sends none.
            CStdPtrArray* aGroup = m_pManager->GetOptionGroup(m_sGroupName);
            for (int i = 0; aGroup && i < aGroup->GetSize(); i++) {
                COptionUI* pOther = static_cast<COptionUI*>(aGroup->GetAt(i));
                if (pOther == this || !pOther->m_bSelected) continue;
                pOther->m_bSelected = false;
                pOther->m_uButtonState &= ~STATE_SELECTED;
                pOther->Invalidate();
            }
            m_pManager->SendNotify(this, L"selectchanged");
        }
    }
    Invalidate();
}

bool COptionUI::Activate() {
    if (!CControlUI::Activate()) return false;
    // Activating a grouped option that is already selected leaves it selected; only an option
    // without a group toggles.
    if (!m_sGroupName.IsEmpty()) Selected(true);
    else Selected(!m_bSelected);
    return CButtonUI::Activate();
}

void COptionUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    CControlUI::SetEnabled(bEnable);
    // Disabling drops hover, focus and every other state bit but keeps the selection.
    if (!IsEnabled()) m_uButtonState = m_bSelected ? STATE_SELECTED : 0;
    Invalidate();
}

void COptionUI::DoEvent(TEventUI& event) {
    // Return clicks without changing the selection; space selects like a click.
    if (event.Type == EVT_KEYDOWN && IsKeyboardEnabled() && event.chKey == VK_RETURN) {
        CButtonUI::Activate();
        return;
    }
    CButtonUI::DoEvent(event);
}

void COptionUI::SetSelectedImage(LPCWSTR pStrImage) {
    m_sSelectedImage = pStrImage;
    Invalidate();
}
LPCWSTR COptionUI::GetSelectedImage() const { return m_sSelectedImage; }
void COptionUI::SetSelectedTextColor(DWORD dwTextColor) { m_dwSelectedTextColor = dwTextColor; }
DWORD COptionUI::GetSelectedTextColor() const { return m_dwSelectedTextColor; }

void COptionUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    m_bOptionDrawDot = false;
    if (wcscmp(pstrName, L"group") == 0) SetGroup(pstrValue);
    else if (wcscmp(pstrName, L"selected") == 0) Selected(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"selectedimage") == 0) SetSelectedImage(pstrValue);
    else if (wcscmp(pstrName, L"selectedtextcolor") == 0) SetSelectedTextColor(ReadColor(pstrValue));
    else if (wcscmp(pstrName, L"drawdot") == 0) {
        m_bOptionDrawDot = pstrValue != NULL && *pstrValue != L'\0';
        m_sDotText = pstrValue;
        Invalidate();
    } else CButtonUI::SetAttribute(pstrName, pstrValue);
}

bool COptionUI::DrawStateImage(HDC hDC, LPCWSTR pStrImage) {
    // A string containing "source=" is drawn as a complete image description; any other is treated
    // as a strip from which the frame for the current state is taken.
    return wcsstr(pStrImage, L"source=") != NULL ? DrawImage(hDC, pStrImage)
                                                 : DrawButtonImage(hDC, pStrImage, StateFrame(), m_nFrames, 0);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected && !m_sSelectedImage.IsEmpty()) {
        // An image that fails to draw is forgotten, so the next paint takes the button's normal
        // path below.
        if (!DrawStateImage(hDC, m_sSelectedImage)) m_sSelectedImage.Empty();
        PaintForeImage(hDC);
    } else {
        if (m_bOptionDrawDot)
            DrawDotFrame(hDC, RECT{m_rcItem.left + 33, m_rcItem.top + 1, m_rcItem.right - 1, m_rcItem.bottom - 1});
        CButtonUI::PaintStatusImage(hDC);
    }
}

void COptionUI::PaintText(HDC hDC) {
    if (!m_bSelected || !IsEnabled()) {
        CButtonUI::PaintText(hDC);
        return;
    }
    ResolveDefaultColors();
    if (m_sText.IsEmpty() || m_pManager == NULL) return;
    // A selected text colour of 0 means none was set, and the normal text colour is used.
    DWORD color = m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : m_dwTextColor;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    if (m_bShowHtml) {
        int nLinks = 0;
        CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, NULL, NULL, nLinks,
                                      m_uTextStyle | DT_SINGLELINE);
    } else {
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle | DT_SINGLELINE);
    }
}

}  // namespace LumoraCore
