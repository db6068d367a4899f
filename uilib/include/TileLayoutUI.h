#pragma once
#include "ContainerUI.h"

namespace LumoraCore {

// Arranges its children in a grid of equal columns.
class LUMORA_API CTileLayoutUI : public CContainerUI {
public:
    CTileLayoutUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void SetPos(RECT rc) override;

    SIZE GetItemSize() const;
    void SetItemSize(SIZE szItem);
    int GetColumns() const;
    void SetColumns(int nCols);
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;

protected:
    SIZE m_szItem;
    int m_nColumns;
};

}  // namespace LumoraCore
