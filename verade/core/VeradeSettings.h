// Process-wide settings of the library: hosting mode, callback, log switch,
// the SDK session password and the library's module handle.
#pragma once

#include <windows.h>
#include <stdint.h>
#include "VerAde.h"

class CVeradeSettings
{
public:
    static int GetMode();
    static void SetMode(int nMode);
    static bool IsCallbackMode() { return GetMode() == 1; }

    static int GetWbHost();
    static void SetWbHost(int bHost);
    static bool IsWbHostMode() { return GetWbHost() == 1; }

    static PFN_VerAdeMsgCallBack GetCallBack();
    static void SetCallBack(PFN_VerAdeMsgCallBack pfn);
    // In callback mode, hands the notification to the registered callback.
    static void CallBackIfEnabled(uint32_t dwId, WPARAM wParam, LPARAM lParam);

    static int GetLogOn();
    static void SetLogOn(int bOn);

    // The SDK session password. It has one home, here; it is copied only into
    // the SDK session parameters and is never logged.
    static const char* GetSessionPassword();

    static HMODULE GetModule();
    static void SetModule(HMODULE hModule);
};
