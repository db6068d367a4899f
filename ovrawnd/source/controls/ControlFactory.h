// The main program's own controls by their layout element names; every
// window's CreateControl asks here first.
#pragma once

#include "ControlUI.h"

// A new control for "Picture", "PictureUI", "CycleButton", "FlashLabel",
// "ImageTextButton" or "MaskOption"; null for any other name.
LumoraCore::CControlUI* CreateOvrawndControl(LPCWSTR pstrClass);
