#pragma once
#include <windows.h>

#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "UIString.h"
#include "mainpanel/BasePage.h"

namespace LumoraCore {
class CControlUI;
class CContainerUI;
class CPaintManagerUI;
}  // namespace LumoraCore

enum : UINT
{
    WM_CONF_NOTIFY_SHOW = 5204,
    WM_CONF_NOTIFY_STATE = 5205,
    WM_CONF_NOTIFY_PAUSE = 5206,
    WM_CONF_NOTIFY_CALLDOWN_REQ = 5207,
    WM_CONF_NOTIFY_CALLDOWN_RESULT = 5208,
    WM_CONF_NOTIFY_LIVE = 5281,
    WM_CONF_NOTIFY_VOD = 5296,
};

enum
{
    TIMER_CONF_NOTIFY_CONF = 279,
    TIMER_CONF_NOTIFY_CALLING = 280,
    TIMER_CONF_NOTIFY_LIVE = 281,
    TIMER_CONF_NOTIFY_VOD = 329,
};

// What the bar asks of the program around it; the program's own by default.
struct TConfNotifyEnv
{
    HWND (*pfnMainWnd)();
    void (*pfnCallDown)();
    bool (*pfnStrongAuth)();
    // The quit confirmation of the kind (1 conference, 2 call, 3 live, 4 programme); 1 when confirmed.
    int (*pfnConfirmQuit)(int nKind);
};

// The one bar of the process that shows the current call, conference, live
// room or programme with its running time and a hang-up button. Tab pages
// move its root control into their own slot and back out again. The main
// panel holds it as its notify-bar page: a bar made without a paint manager
// is built when the panel initialises it.
class CConfNotifyPage : public CBasePage
{
public:
    static void Create(LumoraCore::CPaintManagerUI* pManager, void* pOwner);
    static CConfNotifyPage* GetInstance();
    static void Destroy();
    static void SetEnv(const TConfNotifyEnv& env);
    static void ResetEnv();

    LumoraCore::CControlUI* GetRootControl() const { return m_pRoot; }
    // The bar makes its own root; the panel's container is not used.
    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool) override {}
    void SetMode(int nMode);
    int GetMode() const { return m_nMode; }
    void SetShown(bool b) { m_bShown = b; }
    bool IsShown() const { return m_bShown; }
    unsigned GetElapsed() const { return m_nElapsed; }
    unsigned GetCalling() const { return m_nCalling; }
    // The hang-up confirmation: 1 done or nothing to do, 0 cancelled.
    int ConfirmCallDown();
    // "%02d:%02d:%02d" with the hours not wrapped.
    static CUIString FormatTime(unsigned nSeconds);

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CConfNotifyPage() = default;
    virtual ~CConfNotifyPage();
    void Build(LumoraCore::CPaintManagerUI* pManager, void* pOwner);

    bool OnCallDownClick(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    LRESULT OnUpdateNotifyState(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnPauseMeetingTimer(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCallDownRequest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLiveNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVodNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);

    void SetName(const CUIString& strName);
    void ShowConfTime(unsigned nSeconds, bool bCalling, bool bTimeout);
    void ShowPlainTime(unsigned nSeconds, bool bTimeout);
    void StartTimer(UINT uId);
    void StopTimer(UINT uId);

    LumoraCore::CDialogBuilder m_builder;
    void* m_pOwner = nullptr;
    LumoraCore::CControlUI* m_pNotifyIcon = nullptr;
    LumoraCore::CControlUI* m_pConfNameText = nullptr;
    LumoraCore::CControlUI* m_pConfTimeText = nullptr;
    LumoraCore::CControlUI* m_pBtnCallDown = nullptr;
    bool m_bShown = false;
    unsigned m_nElapsed = 0;
    unsigned m_nCalling = 0;
    int m_nMode = 0;
};
