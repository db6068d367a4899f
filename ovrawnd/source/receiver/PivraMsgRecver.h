#pragma once
#include "AppWindow.h"
#include "app/ConsoleCommands.h"

// Hidden window, the platform-account and meeting receiver (kind 6). One instance, created on first use from the empty
// layout; it deletes itself when its window ends.
class CPivraMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CPivraMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_PIVRA); }
    ~CPivraMsgRecver() override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CPivraMsgRecver();
    static CPivraMsgRecver* s_pInstance;
};
