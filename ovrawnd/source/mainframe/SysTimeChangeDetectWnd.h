#pragma once
#include "AppWindow.h"

// Hidden top-level window (layout 2097): only top-level windows learn of a
// change of the system time, which has the IM service resynchronise it.
class CSysTimeChangeDetectWnd : public LumoraCore::CAppWindow
{
public:
    CSysTimeChangeDetectWnd();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};
