// The whiteboard library is set up at its first use; until then the relay
// window stands in for the engine, and what the middleware says to the engine
// before that still reaches it.
#include <gtest/gtest.h>

#include <windows.h>

#include "InkPanel.h"
#include "VerAde.h"
#include "VerAdeMsg.h"
#include "receiver/RecverInstance.h"
#include "whiteboard/HandleWbMsgWnd.h"
#include "whiteboard/InkPanelLibrary.h"

namespace {

const UINT kConfSvrDisconnected = 12374;  // the login manager's, sent to the engine

WNDPROC g_pfnRelayProc = nullptr;
int g_nDisconnectNotes = 0;

LRESULT CALLBACK WatchRelay(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_WBN_CONF_SVR_DISCONNECTED)
        ++g_nDisconnectNotes;
    return CallWindowProcW(g_pfnRelayProc, hWnd, uMsg, wParam, lParam);
}

void Pump()
{
    MSG msg;
    for (int i = 0; i < 20; ++i, Sleep(5))
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
}

int EngineSinks()
{
    int n = 0;
    for (HWND h = nullptr; (h = FindWindowExW(nullptr, h, nullptr, L"CSdkMsgHandleWnd")) != nullptr;)
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId())
            ++n;
    return n;
}

}  // namespace

TEST(WbFirstUse, TheFirstMessageForTheEngineSetsItUpOnceAndReachesIt)
{
    ASSERT_NE(0, InitVerAde());
    ASSERT_FALSE(InkPanelLibrary::IsInited()) << "an earlier test set the library up";
    CHandleWbMsgWnd::SetInConfSource([] { return false; });
    HWND hRelay = CHandleWbMsgWnd::Instance()->Create(nullptr, L"CHandleWbMsgWnd", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
    ASSERT_TRUE(IsWindow(hRelay));
    InkPanelLibrary::StandIn(hRelay);
    EXPECT_EQ(nullptr, GetModuleHandleW(L"inkpanel.dll")) << "the library was loaded before its first use";
    EXPECT_EQ(hRelay, GetNotifyWnd(VERADE_WND_WHITEBOARD));
    g_pfnRelayProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hRelay, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchRelay)));

    // The middleware's first word for the engine, sent as it sends it.
    SendMessageW(hRelay, kConfSvrDisconnected, 1, 0);
    Pump();
    HMODULE hLib = GetModuleHandleW(L"inkpanel.dll");
    ASSERT_NE(nullptr, hLib) << "the first message did not set the library up";
    auto pfnInited = reinterpret_cast<int(__cdecl*)()>(reinterpret_cast<void*>(GetProcAddress(hLib, "IsWbInited")));
    ASSERT_NE(nullptr, pfnInited);
    EXPECT_EQ(1, pfnInited());
    HWND hEngine = GetNotifyWnd(VERADE_WND_WHITEBOARD);
    EXPECT_TRUE(hEngine && hEngine != hRelay && IsWindow(hEngine)) << "the engine's window did not take over";
    EXPECT_EQ(1, g_nDisconnectNotes) << "the engine never heard the first message";

    // One that was on its way to the relay when the engine took over, and the
    // entries that need the engine: nothing sets it up a second time.
    SendMessageW(hRelay, kConfSvrDisconnected, 1, 0);
    InkPanelLibrary::SetVideoConfManager(FALSE);
    EXPECT_TRUE(InkPanelLibrary::EnsureInit());
    Pump();
    EXPECT_EQ(2, g_nDisconnectNotes);
    EXPECT_EQ(1, EngineSinks());
    EXPECT_EQ(hEngine, GetNotifyWnd(VERADE_WND_WHITEBOARD));
    // Other messages are the relay's own.
    LRESULT lr = 7;
    EXPECT_FALSE(InkPanelLibrary::RelayToEngine(hRelay, WM_WBN_CONF_JOINED, 0, 0, &lr));
    EXPECT_EQ(7, lr);

    SetWindowLongPtrW(hRelay, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnRelayProc));
    InkPanelLibrary::QuitWb();
    InkPanelLibrary::StandIn(nullptr);
    CHandleWbMsgWnd::DestroyInstance();
    CHandleWbMsgWnd::SetInConfSource(nullptr);
}
