/*
 * Checks the receivers' life cycle and how a session notification is routed. One template runs
 * each receiver class through creation and release, with and without a window. The other test
 * sends the connected notification first to the receiver that handles it and then to one that must
 * ignore it, and watches a plain window standing in for the main one.
 */
#include <gtest/gtest.h>

#include "PaintManagerUI.h"
#include "VerAdeMsg.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "receiver/ChatMsgRecver.h"
#include "receiver/ConfMsgRecver.h"
#include "receiver/ContactMsgRecver.h"
#include "receiver/LiveMsgRecver.h"
#include "receiver/MsgRecver.h"
#include "receiver/PivraMsgRecver.h"
#include "receiver/RecverInstance.h"

namespace {

class RecverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The receivers' empty layout comes from the product resource library.
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    }
};

template <class T>
void CheckLifeCycle(const wchar_t* pszName)
{
    SCOPED_TRACE(testing::Message() << static_cast<const void*>(pszName));
    // Without a window the object is deleted directly.
    T* p = T::Instance();
    ASSERT_NE(nullptr, p);
    // A second request must give the same object, not a new one.
    EXPECT_EQ(p, T::Instance());
    T::DestroyInstance();
    EXPECT_FALSE(T::HasInstance());

    // With a window, the window's end frees the object.
    p = T::Instance();
    HWND hWnd = p->Create(nullptr, pszName, RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
    ASSERT_NE(nullptr, hWnd);
    EXPECT_FALSE(IsWindowVisible(hWnd));
    T::DestroyInstance();
    // The release destroys the window at once; no message needs pumping before the instance is
    // gone.
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(T::HasInstance());
    EXPECT_NE(nullptr, T::Instance()) << "a new instance after the release";
    // The check above made another instance, which is released so that none is left for the next
    // test.
    T::DestroyInstance();
}

}  // namespace

TEST_F(RecverTest, EachReceiverIsOneInstanceUntilReleased)
{
    CheckLifeCycle<CMsgRecver>(L"CMsgRecver");
    CheckLifeCycle<CChatMsgRecver>(L"CChatMsgRecver");
    CheckLifeCycle<CContactMsgRecver>(L"CContactMsgRecver");
    CheckLifeCycle<CConfMsgRecver>(L"CConfMsgRecver");
    CheckLifeCycle<CLiveMsgRecver>(L"CLiveMsgRecver");
    CheckLifeCycle<CPivraMsgRecver>(L"CPivraMsgRecver");
}

TEST_F(RecverTest, ConnectedNotificationShowsTheMainWindow)
{
    HANDLE hKill = CreateEventW(nullptr, TRUE, FALSE, L"EVENT_KILL_LOGIN_OUT_WND");
    ASSERT_NE(nullptr, hKill);
    // If the named event already exists, CreateEventW opens it and ignores the initial state asked
    // for, so it could still be set.
    ResetEvent(hKill);
    HWND hMain = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hMain);
    CMainLogic logic;
    logic.SetMainWnd(hMain);
    g_pMainLogic = &logic;

    HWND hRecver = CMsgRecver::Instance()->Create(nullptr, L"CMsgRecver", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
    ASSERT_NE(nullptr, hRecver);
    EXPECT_FALSE(IsWindowVisible(hMain));
    SendMessageW(hRecver, MTC_UI_CONNECTED, 0, 0);
    EXPECT_TRUE(IsWindowVisible(hMain));
    // A wait of 0 reads the state without blocking. The event is manual-reset, so it stays set
    // after the handler returns.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hKill, 0)) << "the logging-in notice is told to go";

    // Other receivers do not take the session's notifications.
    ShowWindow(hMain, SW_HIDE);
    HWND hChat = CChatMsgRecver::Instance()->Create(nullptr, L"CChatMsgRecver", RECVER_WND_STYLE,
                                                    RECVER_WND_EXSTYLE);
    SendMessageW(hChat, MTC_UI_CONNECTED, 0, 0);
    EXPECT_FALSE(IsWindowVisible(hMain));

    CChatMsgRecver::DestroyInstance();
    CMsgRecver::DestroyInstance();
    // logic lives on this stack, so the global pointer must be cleared before the test returns.
    g_pMainLogic = nullptr;
    DestroyWindow(hMain);
    CloseHandle(hKill);
}
