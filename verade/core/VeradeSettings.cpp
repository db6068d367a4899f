/*
 * Holds the library's switches in file-level variables that outlive any hub, so they can be set
 * before start-up and survive a shutdown. Notifications pass through CallBackIfEnabled, which
 * reads the mode and the callback afresh each time.
 */
#include "VeradeSettings.h"

#include <atomic>

// The session password is a build setting; the default is the platform's.
#ifndef VERADE_SDK_SESSION_PASSWORD
#define VERADE_SDK_SESSION_PASSWORD "8170_Nycqq_Mzu_[{)(WrbEdtean$!g"
#endif
// sizeof counts the terminating zero, so 32 here means 31 characters.
static_assert(sizeof(VERADE_SDK_SESSION_PASSWORD) <= 32, "the SDK keeps at most 31 characters");

namespace
{
std::atomic<int> g_nMode{0};
std::atomic<int> g_bWbHost{0};
std::atomic<int> g_bLogOn{0};
std::atomic<PFN_VerAdeMsgCallBack> g_pfnCallBack{nullptr};
HMODULE g_hModule = nullptr;
}

int CVeradeSettings::GetMode() { return g_nMode.load(); }
void CVeradeSettings::SetMode(int nMode) { g_nMode.store(nMode); }
int CVeradeSettings::GetWbHost() { return g_bWbHost.load(); }
void CVeradeSettings::SetWbHost(int bHost) { g_bWbHost.store(bHost); }
PFN_VerAdeMsgCallBack CVeradeSettings::GetCallBack() { return g_pfnCallBack.load(); }
void CVeradeSettings::SetCallBack(PFN_VerAdeMsgCallBack pfn) { g_pfnCallBack.store(pfn); }
int CVeradeSettings::GetLogOn() { return g_bLogOn.load(); }
void CVeradeSettings::SetLogOn(int bOn) { g_bLogOn.store(bOn); }

void CVeradeSettings::CallBackIfEnabled(uint32_t dwId, WPARAM wParam, LPARAM lParam)
{
    // Loaded once into a local, so that clearing the callback on another thread between the test
    // and the call cannot lead to a call through null.
    PFN_VerAdeMsgCallBack pfn = GetCallBack();
    // Both parameters are cut to 32 bits, so a pointer would not survive the trip in a 64-bit
    // build.
    if (IsCallbackMode() && pfn)
        pfn(dwId, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
}

const char* CVeradeSettings::GetSessionPassword()
{
    return VERADE_SDK_SESSION_PASSWORD;
}

HMODULE CVeradeSettings::GetModule() { return g_hModule; }
void CVeradeSettings::SetModule(HMODULE hModule) { g_hModule = hModule; }
