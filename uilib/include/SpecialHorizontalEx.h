#pragma once
#include "SpecialHorizontal.h"

namespace LumoraCore {

// The sliding panel that also announces every time the mouse leaves it.
class LUMORA_API CSpecialHorizontalEx : public CSpecialHorizontal {
public:
    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
};

}  // namespace LumoraCore
