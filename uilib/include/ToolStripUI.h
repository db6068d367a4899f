#pragma once
#include "HorizontalLayoutUI.h"

namespace LumoraCore {

// A horizontal layout used as a tool bar.
class LUMORA_API CToolStripUI : public CHorizontalLayoutUI {
public:
    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
};

}  // namespace LumoraCore
