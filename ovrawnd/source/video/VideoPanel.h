// What the conference video window and the live viewing window share: a
// panel built from a layout into the paint manager of the window that hosts
// it, and that window's notifications while it is attached.
#pragma once
#include "IDialogBuilderCallback.h"
#include "NotifyUIImpl.h"
#include "PaintManagerUI.h"

namespace LumoraCore {
class CContainerUI;
}

class CVideoPanel : public LumoraCore::CNotifyUIImpl, public LumoraCore::IDialogBuilderCallback
{
public:
    explicit CVideoPanel(UINT nSkin, const wchar_t* pszVolumePanel);
    virtual ~CVideoPanel();

    // Remembers the window that shows the panel; mode 0 hidden host, 1 shown.
    void AttachToHost(HWND hHost, LumoraCore::CPaintManagerUI* pManager, int nMode = 0);
    // Builds the panel once, with the host's paint manager. False when the
    // layout could not be built.
    bool CreatePanel();
    LumoraCore::CControlUI* GetRootControl() const { return m_pRoot; }
    HWND GetHostWnd() const { return m_hHost; }
    LumoraCore::CPaintManagerUI* GetHostManager() const { return m_pManager; }
    int GetHostMode() const { return m_nHostMode; }
    void HideVolumePanel();

    // Shows the panel in the area of a window: its root goes into the area,
    // the window is its host, and the window's messages reach its map.
    void AttachTo(LumoraCore::CContainerUI* pArea, HWND hHost, LumoraCore::CPaintManagerUI* pManager, int nMode);
    // Takes the root out of the area without destroying it.
    void DetachFrom(LumoraCore::CContainerUI* pArea, LumoraCore::CPaintManagerUI* pManager);
    bool IsIn(LumoraCore::CContainerUI* pArea) const;
    // The product's own controls of the panel's layout.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

protected:
    // The keyboard focus is in the host window, the main window or a window they own: menus and pop-ups open
    // only then.
    bool HostOrMainHasFocus() const;
    // The screen point lies on the control of the host window.
    bool IsOverControl(LumoraCore::CControlUI* pControl, POINT ptScreen) const;

    // The host window changed; a panel tells whoever needs to reach it.
    virtual void OnHostChanged() {}
    // The root has joined a window's area: its window controls have their windows now.
    virtual void OnPanelAttached() {}
    // The panel is about to join an area, still with the host it had: one built on first use is built now.
    virtual void OnAttaching() {}

    UINT m_nSkin;
    const wchar_t* m_pszVolumePanel;
    HWND m_hHost;
    LumoraCore::CPaintManagerUI* m_pManager;
    int m_nHostMode;
    LumoraCore::CControlUI* m_pRoot;
    // The area that holds the root (and will destroy it), or null.
    LumoraCore::CContainerUI* m_pArea;
};
