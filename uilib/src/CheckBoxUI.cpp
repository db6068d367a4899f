/*
 * A check box built on the option control's selected state, with its own choice of picture for the
 * checked, hot and disabled looks.
 */
#include "CheckBoxUI.h"

namespace LumoraCore {

CCheckBoxUI::~CCheckBoxUI() {}
LPCWSTR CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }
void CCheckBoxUI::SetCheck(bool bCheck) { Selected(bCheck); }
bool CCheckBoxUI::GetCheck() const { return IsSelected(); }

void CCheckBoxUI::PaintStatusImage(HDC hDC) {
    m_uButtonState &= ~STATE_PUSHED;
    if (!m_sSelectedImage.IsEmpty()) {
        // The checked picture given apart: two state strips, unchecked and checked.
        CStdString& sImage = IsSelected() ? m_sSelectedImage : m_sNormalImage;
        if (!sImage.IsEmpty() && !DrawStateImage(hDC, sImage)) sImage.Empty();
    } else {
        // Frames come in unchecked and checked pairs for normal, hot and disabled: a hot, checked
        // box gives 2 * 1 + 1 = 3 of 0 to 5.
        int row = !IsEnabled() ? 2 : ((m_uButtonState & STATE_HOT) != 0 ? 1 : 0);
        int frame = 2 * row + (IsSelected() ? 1 : 0);
        if (!m_sNormalImage.IsEmpty() && !DrawButtonImage(hDC, m_sNormalImage, frame, 6, 1)) m_sNormalImage.Empty();
    }
    if (m_bOptionDrawDot) DrawDotFrame(hDC, m_rcItem);
}

}  // namespace LumoraCore
