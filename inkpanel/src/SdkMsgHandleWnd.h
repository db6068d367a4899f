#pragma once
#include "AppWindow.h"
#include "InkPanel.h"

// Hidden window that receives the whiteboard engine's messages and turns them
// into host notifications, opening the whiteboard and request dialogs on the way.
class CSdkMsgHandleWnd : public LumoraCore::CAppWindow
{
public:
    CSdkMsgHandleWnd();
    ~CSdkMsgHandleWnd() override;

    LUMORA_DECLARE_MESSAGE_MAP()

    // The host notification an engine message becomes, 0 when none.
    static UINT HostNotification(UINT uEngineMsg);
    // Opens the whiteboard dialog, or raises the one that is open.
    static void OpenWhiteboard(WPARAM wParam, LPARAM lParam);
    // The whiteboard dialog's window, null when there is no dialog or its window is gone.
    static HWND DialogWindow();
    // Restores a minimised dialog and brings it to the foreground: 0 without a window, else whether it came to the front.
    static int RaiseDialog();
    // Sends the operator-request dialog, when open, its close.
    static void CloseOperReqDialog();

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};
