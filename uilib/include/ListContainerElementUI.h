/*
 * Lets a row hold a whole set of controls while the list still treats it as one item. The
 * container base handles the children; the IListItemUI base covers index, owner, selection and
 * expansion. The row stores these values itself, so its index and owner have to be updated when it
 * moves within a list or to another one.
 */
#pragma once
#include "ContainerUI.h"
#include "IListUI.h"

namespace LumoraCore {

// A list row that is itself a container of arbitrary controls.
class LUMORA_API CListContainerElementUI : public CContainerUI, public IListItemUI {
public:
    CListContainerElementUI();

    LPCWSTR GetClass() const override;
    // With two bases, the CContainerUI and IListItemUI parts lie at different addresses, so the
    // untyped result must be cast to exactly the type asked for by name.
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void Invalidate() override;
    void SetPos(RECT rc) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    int GetIndex() const override;
    void SetIndex(int iIndex) override;
    IListOwnerUI* GetOwner() override;
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override;
    bool Select(bool bSelect = true) override;
    bool IsExpanded() const override;
    bool Expand(bool bExpand = true) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;
    bool SetSelect(bool bSelect = true) override;

    void SetHotBkImage(LPCWSTR pStrImage);
    void SetSelectedBkImage(LPCWSTR pStrImage);
    void DrawItemBk(HDC hDC, const RECT& rcItem);
    UINT GetButtonState() const { return m_uButtonState; }

protected:
    int m_iIndex;
    bool m_bSelected;
    UINT m_uButtonState;
    IListOwnerUI* m_pOwner;
    CStdString m_sHotBkImage;
    CStdString m_sSelectedBkImage;
};

}  // namespace LumoraCore
