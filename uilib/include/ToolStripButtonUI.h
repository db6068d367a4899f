#pragma once
#include "OptionUI.h"

namespace LumoraCore {

// An option button of a tool strip.
class LUMORA_API CToolStripButtonUI : public COptionUI {
public:
    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
};

}  // namespace LumoraCore
