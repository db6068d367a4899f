#pragma once
#include "AppWindow.h"
#include "app/ConsoleCommands.h"

// Hidden window, the live and recorded stream receiver (kind 5). One instance, created on first use from the empty
// layout; it deletes itself when its window ends. It makes and owns the live-watching and VOD-playing states.
class CLiveMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CLiveMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_CONF); }
    ~CLiveMsgRecver() override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CLiveMsgRecver();
    LRESULT OnLiveLoginFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLiveAuthRefused(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLiveListFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLiveListSucceed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLiveListTimeout(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVodListSucceed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVodListFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVodListTimeout(WPARAM wParam, LPARAM lParam, bool& bHandled);
    static CLiveMsgRecver* s_pInstance;
};
