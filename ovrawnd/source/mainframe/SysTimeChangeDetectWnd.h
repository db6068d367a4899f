#pragma once
#include "AppWindow.h"

// Hidden window that learns of changes of the system time (layout 2097).
class CSysTimeChangeDetectWnd : public LumoraCore::CAppWindow
{
public:
    CSysTimeChangeDetectWnd();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
};
