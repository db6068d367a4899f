#pragma once
#include "HorizontalLayoutUI.h"

namespace LumoraCore {

// The row of column headers of a list.
class LUMORA_API CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    SIZE EstimateSize(SIZE szAvailable) override;
};

}  // namespace LumoraCore
