#pragma once
// A head picture that tells its window when the mouse enters and leaves it, and never raises a click.
#include "controls/PictureUI.h"

class CMousePictureUI : public CPictureUI
{
public:
    void DoEvent(LumoraCore::TEventUI& event) override;
};
