#pragma once
// A column title of the member dialog: a click raises "headerclick", and the separator never drags.
#include "ListHeaderItemUI.h"

class CConfMemListHeaderItemUI : public LumoraCore::CListHeaderItemUI
{
public:
    CConfMemListHeaderItemUI();
    LPCWSTR GetClass() const override { return L"ConfMemListHeaderItemUI"; }
    void DoEvent(LumoraCore::TEventUI& event) override;
};
