/*
 * Adds a selected index to the container and overrides the calls that change or place its
 * children.
 */
#pragma once
#include "ContainerUI.h"

namespace LumoraCore {

// A stack of pages of which exactly one is shown.
class LUMORA_API CTabLayoutUI : public CContainerUI {
public:
    CTabLayoutUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    void RemoveAll() override;
    int GetCurSel() const;
    bool SelectItem(int iIndex);

    void SetPos(RECT rc) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;

protected:
    // A position, not a pointer: after an insert at 0, the page at 2 is at 3.
    int m_iCurSel;
};

}  // namespace LumoraCore
