#pragma once
#include "ButtonUI.h"

namespace LumoraCore {

// A button with a selected state; options sharing a group name in one paint
// manager are mutually exclusive.
class LUMORA_API COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    void SetGroup(LPCWSTR pStrGroupName = NULL);
    LPCWSTR GetGroup() const;
    void Selected(bool bSelected);
    bool IsSelected() const;
    void SetSelectedImage(LPCWSTR pStrImage);
    LPCWSTR GetSelectedImage() const;
    void SetSelectedTextColor(DWORD dwTextColor);
    DWORD GetSelectedTextColor() const;

protected:
    // A picture with a source part draws that part; one without is a state
    // strip, of which the button's state picks the frame.
    bool DrawStateImage(HDC hDC, LPCWSTR pStrImage);

    bool m_bSelected;
    CStdString m_sGroupName;
    CStdString m_sSelectedImage;
    DWORD m_dwSelectedTextColor;
    bool m_bOptionDrawDot;
    CStdString m_sDotText;
};

}  // namespace LumoraCore
