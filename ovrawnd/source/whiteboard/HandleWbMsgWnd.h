#pragma once
#include "AppWindow.h"

// Hidden window, the whiteboard bridge: receives the whiteboard window library's notifications. One instance, created on first use from the empty
// layout; it deletes itself when its window ends.
class CHandleWbMsgWnd : public LumoraCore::CAppWindow
{
public:
    static CHandleWbMsgWnd* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CHandleWbMsgWnd() override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CHandleWbMsgWnd();
    static CHandleWbMsgWnd* s_pInstance;
};
