// Shared pieces of the login manager tests: windows that record the
// notifications of each kind, a dispatch window that hands posted ids and
// timers to the login manager, a message pump, and the hub modules the
// login states call.
#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

#include "SimClient.h"
#include "login/ILoginModules.h"

class LoginManager;

struct TSeen
{
    int nKind;
    UINT uId;
    WPARAM wParam;
    LPARAM lParam;
    unsigned dwFirstWord;   // of the record wParam points to (the refusal: its code at byte 8)
    std::string record;     // the token refusal's REST header, copied while it lived
};

// Notifications seen by the kind windows, in order (12351 is kept apart).
std::vector<TSeen>& Seen();
std::vector<UINT> SeenIds(int nKind = 0);   // 0: every kind
int CountSeen(UINT uId);
HWND KindWindow(int nKind);                // created on first use
void ClearSeen();

// The dispatch window: WM_USER+7 and WM_TIMER reach the target manager.
HWND DispatchWindow();
void SetDispatchTarget(LoginManager* p);

// A configuration folder of the test's own (with its "user\" below it) under
// the temporary folder, and its removal with everything in it.
std::wstring MakeLoginTestFolder(const wchar_t* pszTag);
inline void RemoveLoginTestFolder(const std::wstring& dir) { TestSupport::RemoveFolderTree(dir); }

// Runs the message loop until the condition holds or the time is up.
using TestSupport::PumpFor;
using TestSupport::PumpUntil;

class CTestModules : public ILoginModules
{
public:
    int platform = 2;
    std::vector<std::string> calls;

    int GetLoginPlatform() override { return platform; }
    int IsCallbackMode() override { return 0; }
    void ApplyCallCap() override {}
    void SetDriverTimer(unsigned id, unsigned ms) override { SetTimer(DispatchWindow(), id, ms, nullptr); }
    void KeepAliveAps() override {}
    void UnRegIm() override { calls.push_back("UnRegIm"); }
    void ResetContact() override {}
    void ResetChat() override {}
    void ResetArchLoadState() override {}
    void ClearPortraitCache() override {}
    void UnRegAps() override { calls.push_back("UnRegAps"); }
    int IsGKRegAuth() override { return 1; }
    int IsInMConf() override { return 0; }
    void LogoutDcsReq() override { calls.push_back("LogoutDcsReq"); }
    void ResetDcsState() override {}
    void StartCrashLogReport() override {}
    void WriteChatLog(const wchar_t*) override {}
};
