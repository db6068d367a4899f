#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// Returns 0 when the message was consumed.
class LUMORA_API ITranslateAccelerator {
public:
    virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;
};

}  // namespace LumoraCore
