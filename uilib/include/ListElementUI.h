/*
 * Gives the simple rows one shared implementation of IListItemUI, so that a derived row mainly
 * adds its content. The row keeps its own index, selection, state bits and owner, while the look
 * of its background comes from the owner. DrawItemText is not overridden here; CListLabelElementUI
 * supplies it.
 */
#pragma once
#include "ControlUI.h"
#include "IListUI.h"

namespace LumoraCore {

// Common base of the simple list rows: index, selection, hot state, owner
// and background painting from the owner's drawing record.
class LUMORA_API CListElementUI : public CControlUI, public IListItemUI {
public:
    CListElementUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void Invalidate() override;
    void SetPos(RECT rc) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;

    int GetIndex() const override;
    void SetIndex(int iIndex) override;
    IListOwnerUI* GetOwner() override;
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override;
    bool Select(bool bSelect = true) override;
    bool IsExpanded() const override;
    bool Expand(bool bExpand = true) override;
    bool SetSelect(bool bSelect = true) override;
    UINT GetButtonState() const { return m_uButtonState; }

    // Not virtual: a derived class that declares its own version only hides this one, and calls
    // through a CListElementUI pointer still come here.
    void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    int m_iIndex;
    bool m_bSelected;
    UINT m_uButtonState;
    IListOwnerUI* m_pOwner;
};

}  // namespace LumoraCore
