#pragma once
#include "AppWindow.h"
#include "app/ConsoleCommands.h"

// Hidden window, the session receiver: session, login, devices and server state (kind 1). One instance, created on first use from the empty
// layout; it deletes itself when its window ends.
class CMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_OTHER); }
    ~CMsgRecver() override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    LRESULT OnConnected(WPARAM wParam, LPARAM lParam, bool& bHandled);

private:
    CMsgRecver();
    static CMsgRecver* s_pInstance;
};
