#pragma once
#include "AppWindow.h"

// Hidden window that receives the whiteboard engine's messages.
class CSdkMsgHandleWnd : public LumoraCore::CAppWindow
{
public:
    CSdkMsgHandleWnd();
    ~CSdkMsgHandleWnd() override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};
