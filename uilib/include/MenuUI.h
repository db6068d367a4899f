#pragma once
#include "ListUI.h"

namespace LumoraCore {

// The list inside a menu window; holds menu items and "Separator" controls only.
class LUMORA_API CMenuUI : public CListUI {
public:
    CMenuUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;

protected:
    // Whether the control may join the menu; hides a menu item's own sub-items.
    static bool PrepareItem(CControlUI* pControl);
};

}  // namespace LumoraCore
