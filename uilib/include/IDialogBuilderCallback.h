#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// Supplies the program's own control classes for element names the builder does not know.
class LUMORA_API IDialogBuilderCallback {
public:
    virtual CControlUI* CreateControl(LPCWSTR pstrClass) = 0;
};

}  // namespace LumoraCore
