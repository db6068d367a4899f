/*
 * Takes the live and recorded stream notices that reach a hidden window and turns each into one
 * action. One macro writes the handlers: it marks the message handled, prints its name, runs the
 * action and answers 0. Arrived lists and timeouts go to CLiveListLogic, while failures and the
 * refused authorisation go on to the main window. The constructor also makes the two global stream
 * states and the destructor frees them, so they last no longer than this window object.
 */
#include "receiver/LiveMsgRecver.h"

#include "live/LiveListLogic.h"
#include "receiver/RecverInstance.h"
#include "video/LiveState.h"

namespace {
// The MTC_UI ids come in through the message map. WM_VOD_LIST_FAILED only goes out, to the main
// window.
enum : UINT
{
    MTC_UI_LIVE_LOGIN_FAILED = 12118,
    MTC_UI_LIVE_AUTH_REFUSED = 12120,
    MTC_UI_LIVE_GET_LIST_INFO_FAILED = 12122,
    MTC_UI_LIVE_GET_LIST_INFO_SUCCEED = 12123,
    MTC_UI_LIVE_GET_LIST_INFO_TIME_OUT = 12124,
    MTC_UI_PLAY_GET_LIST_INFO_SUCCEED = 12125,
    MTC_UI_PLAY_GET_LIST_INFO_FAILED = 12126,
    MTC_UI_PLAY_GET_LIST_INFO_TIME_OUT = 12127,
    WM_VOD_LIST_FAILED = 5295,
};
}  // namespace

CLiveMsgRecver* CLiveMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CLiveMsgRecver, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CLiveMsgRecver, MTC_UI_LIVE_LOGIN_FAILED, OnLiveLoginFailed)
LUMORA_ON_MESSAGE(CLiveMsgRecver, MTC_UI_LIVE_AUTH_REFUSED, OnLiveAuthRefused)
LUMORA_ON_MESSAGE(CLiveMsgRecver, MTC_UI_LIVE_GET_LIST_INFO_FAILED, OnLiveListFailed)
LUMORA_ON_MESSAGE(CLiveMsgRecver, MTC_UI_LIVE_GET_LIST_INFO_SUCCEED, OnLiveListSucceed)
LUMORA_ON_MESSAGE(CLiveMsgRecver, MTC_UI_LIVE_GET_LIST_INFO_TIME_OUT, OnLiveListTimeout)
LUMORA_ON_MESSAGE(CLiveMsgRecver, MTC_UI_PLAY_GET_LIST_INFO_SUCCEED, OnVodListSucceed)
LUMORA_ON_MESSAGE(CLiveMsgRecver, MTC_UI_PLAY_GET_LIST_INFO_FAILED, OnVodListFailed)
LUMORA_ON_MESSAGE(CLiveMsgRecver, MTC_UI_PLAY_GET_LIST_INFO_TIME_OUT, OnVodListTimeout)
LUMORA_END_MESSAGE_MAP()

CLiveMsgRecver::CLiveMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true)
{
    // A state that already stands is kept. If the allocation fails the pointer stays null, so
    // users of either global must test it.
    if (!g_pLiveState)
        g_pLiveState = new (std::nothrow) CLiveState();
    if (!g_pVodPlayState)
        g_pVodPlayState = new (std::nothrow) CVodPlayState();
}

CLiveMsgRecver::~CLiveMsgRecver()
{
    // Only the registered object clears the pointer; another one ending must not unregister it.
    if (s_pInstance == this)
        s_pInstance = nullptr;
    // Both pointers are reset after the delete, because the next constructor makes new states only
    // where it finds null.
    delete g_pLiveState;
    g_pLiveState = nullptr;
    delete g_pVodPlayState;
    g_pVodPlayState = nullptr;
}

CLiveMsgRecver* CLiveMsgRecver::Instance()
{
    // Returns null when memory runs out; the next call then tries again.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CLiveMsgRecver();
    return s_pInstance;
}

void CLiveMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

#define LIVE_ROUTE(fn, name, ...)                                            \
    LRESULT CLiveMsgRecver::fn(WPARAM wParam, LPARAM lParam, bool& bHandled) \
    {                                                                        \
        (void)wParam;                                                        \
        (void)lParam;                                                        \
        bHandled = true;                                                     \
        PrintMsg(name);                                                      \
        __VA_ARGS__;                                                         \
        return 0;                                                            \
    }

// The failed live list is forwarded with both parameters zeroed, while the failed recorded list
// keeps its parameters but changes its id to WM_VOD_LIST_FAILED.
LIVE_ROUTE(OnLiveLoginFailed, "MTC_UI_LIVE_LOGIN_FAILED", SendToMain(MTC_UI_LIVE_LOGIN_FAILED, wParam, lParam))
// The refused authorisation has no name among the middleware's; it must not read as the failed login.
LIVE_ROUTE(OnLiveAuthRefused, "MTC_UI_LIVE_AUTH_REFUSED", SendToMain(MTC_UI_LIVE_AUTH_REFUSED, wParam, lParam))
LIVE_ROUTE(OnLiveListFailed, "MTC_UI_LIVE_GET_LIST_INFO_FAILED", SendToMain(MTC_UI_LIVE_GET_LIST_INFO_FAILED, 0, 0))
LIVE_ROUTE(OnLiveListSucceed, "MTC_UI_LIVE_GET_LIST_INFO_SUCCEED", CLiveListLogic::Instance().UpdateLiveRooms())
LIVE_ROUTE(OnLiveListTimeout, "MTC_UI_LIVE_GET_LIST_INFO_TIME_OUT", CLiveListLogic::Instance().NotifyLiveListTimeout())
LIVE_ROUTE(OnVodListSucceed, "MTC_UI_PLAY_GET_LIST_INFO_SUCCEED", CLiveListLogic::Instance().UpdateVodRooms())
LIVE_ROUTE(OnVodListFailed, "MTC_UI_PLAY_GET_LIST_INFO_FAILED", PostToMain(WM_VOD_LIST_FAILED, wParam, lParam))
LIVE_ROUTE(OnVodListTimeout, "MTC_UI_PLAY_GET_LIST_INFO_TIME_OUT", CLiveListLogic::Instance().NotifyVodListTimeout())

#undef LIVE_ROUTE
