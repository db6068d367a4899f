#pragma once
#include <windows.h>

#include "NotifyUIImpl.h"

namespace LumoraCore {
class CContainerUI;
class CControlUI;
class CPaintManagerUI;
}  // namespace LumoraCore

// Base of the main panel's tab pages and its bottom bar. A page is not a
// window: it binds to controls of the main window's layout and hears the main
// window's notifications and messages once the panel registers it with the
// paint manager. It owns none of the controls it points to.
class CBasePage : public LumoraCore::CNotifyUIImpl
{
public:
    CBasePage() = default;
    CBasePage(const CBasePage&) = delete;
    CBasePage& operator=(const CBasePage&) = delete;
    virtual ~CBasePage() = default;

    // Stores the three values and binds the page's controls below the root.
    virtual void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) = 0;
    virtual void ShowPage(bool bShow) = 0;
    // A page that carries the in-conference bar takes it in and gives it back.
    virtual void Activate() {}
    virtual void Deactivate() {}

    LumoraCore::CContainerUI* GetRoot() const { return m_pRoot; }
    HWND GetOwnerWnd() const { return m_hOwner; }
    bool IsActive() const { return m_bActive; }
    LumoraCore::CPaintManagerUI* GetManager() const { return m_pManager; }

protected:
    // What a page's Activate and Deactivate do with the bar, for pages whose
    // layout has "ConfNotify" and "ConfNotifyLayout". The bar is one control
    // that pages pass on, so it leaves a page with automatic destruction off.
    bool TakeNotifyBar(LumoraCore::CContainerUI* pConfNotify, LumoraCore::CControlUI* pConfNotifyLayout,
                       LumoraCore::CControlUI* pBar);
    bool GiveNotifyBar(LumoraCore::CContainerUI* pConfNotify, LumoraCore::CControlUI* pConfNotifyLayout,
                       LumoraCore::CControlUI* pBar);

    LumoraCore::CContainerUI* m_pRoot = nullptr;
    HWND m_hOwner = nullptr;
    bool m_bActive = false;
    LumoraCore::CPaintManagerUI* m_pManager = nullptr;
};
