#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// A painting hook a container calls after its own background, before its children.
class LUMORA_API IDrawEvent {
public:
    virtual ~IDrawEvent() {}
    virtual void DoDrawEvent(LPCWSTR pstrName, HDC hDC) = 0;
};

}  // namespace LumoraCore
