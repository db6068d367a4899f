#pragma once
// A label that leaves the mouse to the row or cell holding it: only focus is its own.
#include "LabelUI.h"

class CMouseLabelUI : public LumoraCore::CLabelUI
{
public:
    LPCWSTR GetClass() const override { return L"CMouseLabelUI"; }
    void DoEvent(LumoraCore::TEventUI& event) override;
};
