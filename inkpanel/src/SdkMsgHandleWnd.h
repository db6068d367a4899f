#pragma once
#include "AppWindow.h"

// Host notifications posted to the window the main program registered.
enum
{
    WM_WBN_CONF_SVR_DISCONNECTED = 9217,
    WM_WBN_CONF_JOINED = 9218,
    WM_WBN_CONF_JOIN_FAILED = 9219,
    WM_WBN_USER_LIST = 9220,
    WM_WBN_OPERATOR_ADDED = 9221,
    WM_WBN_OPERATOR_REMOVED = 9222,
    WM_WBN_USER_QUIT = 9224,
    WM_WBN_USER_DELETED = 9225,
    WM_WBN_CONF_QUIT = 9226,
    WM_WBN_CONF_END = 9227,
    WM_WBN_CONF_END_NTF = 9228,
    WM_WBN_SHOW_MEMBER_MANAGE = 9229,
};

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
    // Sends the operator-request dialog, when open, its close.
    static void CloseOperReqDialog();

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};
