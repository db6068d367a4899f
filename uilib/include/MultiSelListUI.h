#pragma once
#include "ListUI.h"
#include <set>

namespace LumoraCore {

// A list with a set of selected rows: Ctrl toggles a row, Shift selects the
// range from the anchor, a plain click keeps one row.
class LUMORA_API CMultiSelListUI : public CListUI {
public:
    CMultiSelListUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    bool IsMultiSelectItem() const override { return m_bMultiSel; }

    virtual void SetMultiSelectItem(bool bMultiSel);
    virtual void SetBeginSelectItem(bool bBegin);
    virtual bool IsBeginSelectItem() const;
    virtual std::set<int> GetSelectItems();
    // -1 in multi-select mode; the list-owner's GetCurSel keeps answering the anchor.
    virtual int GetCurSel();

    void UnSelectAll();

protected:
    IListItemUI* RowAt(int iIndex) const;

    std::set<int> m_setSelected;
    bool m_bMultiSel;
    bool m_bBeginSelect;
    // Set while SelectItem itself marks a Shift range: the rows call back once each.
    bool m_bMarkingRange;
};

}  // namespace LumoraCore
