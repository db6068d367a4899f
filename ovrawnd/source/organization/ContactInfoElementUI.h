#pragma once
// One line of a person's details: an icon and the value as a read-only edit,
// so that the user can still select and copy it. It sits in a list as an item
// that can never be selected or expanded.
#include "EditUI.h"
#include "IListUI.h"

namespace LumoraCore {
class CLumoraImage;
}

class CContactInfoElementUI : public LumoraCore::CEditUI, public LumoraCore::IListItemUI
{
public:
    // Every line is this high; the icon is centred in it.
    static const int kLineHeight = 25;

    CContactInfoElementUI();
    ~CContactInfoElementUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(LumoraCore::TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintText(HDC hDC) override;
    virtual void DrawIcon(HDC hDC, const RECT& rc);

    void SetIconWidth(int nWidth) { m_nIconWidth = nWidth; }
    int GetIconWidth() const { return m_nIconWidth; }
    void SetIcon(LumoraCore::CLumoraImage* pIcon) { m_pIcon = pIcon; }
    LumoraCore::CLumoraImage* GetIcon() const { return m_pIcon; }
    void SetMultiLine(bool bMultiLine);
    bool IsMultiLine() const { return m_bMultiLine; }
    // The rectangle DoPaint gives the icon.
    RECT IconRect() const;

    int GetIndex() const override { return m_nIndex; }
    void SetIndex(int iIndex) override { m_nIndex = iIndex; }
    LumoraCore::IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(LumoraCore::CControlUI* pOwner) override;
    bool IsSelected() const override { return false; }
    bool Select(bool = true) override { return false; }
    bool IsExpanded() const override { return false; }
    bool Expand(bool = true) override { return false; }
    void DrawItemText(HDC, const RECT&) override {}
    bool SetSelect(bool = true) override { return false; }

private:
    int m_nIndex = -1;
    int m_nIconLeft = 0;
    int m_nIconWidth = 0;
    LumoraCore::CLumoraImage* m_pIcon = nullptr;
    bool m_bMultiLine = false;
    LumoraCore::IListOwnerUI* m_pOwner = nullptr;
};
