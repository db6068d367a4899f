#pragma once
#include "AppWindow.h"
#include "InkPanel.h"

// Hidden window, the relay of the whiteboard window library's notifications: in a conference they refresh the
// conference windows. One instance, created on first use from the empty layout; it deletes itself when its window
// ends.
class CHandleWbMsgWnd : public LumoraCore::CAppWindow
{
public:
    static CHandleWbMsgWnd* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CHandleWbMsgWnd() override;

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // 5234 (5237) to the whiteboard's notify window, 5234 (0, 0) to the member window, each when it exists.
    static void NotifyWbWindow();
    static void NotifyMemberWindow();
    // Tests put another answer to "does a conference run" in place (null: the conference module's).
    static void SetInConfSource(bool (*pfnInConf)());
    // Tests watch the tip boxes (null: ShowTipMsgBox).
    static void SetTipSink(void (*pfnShow)(const wchar_t* pszText));

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CHandleWbMsgWnd();
    static CHandleWbMsgWnd* s_pInstance;
};
