#pragma once
// A button that hides itself when the mouse leaves it (a cell's close button shows only under the mouse).
#include "ButtonUI.h"

class CMouseButtonUI : public LumoraCore::CButtonUI
{
public:
    LPCWSTR GetClass() const override { return L"CMouseButtonUI"; }
    void DoEvent(LumoraCore::TEventUI& event) override;
};
