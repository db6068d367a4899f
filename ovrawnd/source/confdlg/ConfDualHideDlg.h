#pragma once
#include "IDrawEvent.h"
#include "SideHideWindow.h"

namespace LumoraCore {
class CAnimCtrlUI;
class CControlUI;
}

// Shows that the user shares: the bar at the top edge that names the user and stops a shared desktop,
// or one of the four strips that frame a shared window and follow it.
class CConfDualHideDlg : public LumoraCore::CSideHideWindow, public LumoraCore::IDrawEvent
{
public:
    enum { kBorderLeft = 1, kBorderRight = 2, kBorderTop = 3, kBorderBottom = 4 };
    enum { kBarWidth = 342, kBarHeight = 34, kStrip = 8, kGap = 5 };
    enum { kFollowTimer = 1, kFollowMs = 50, kDockTimer = 2, kDockMs = 500 };

    CConfDualHideDlg();

    // Both before the window is made.
    void SetDesktopMode(bool bDesktop) { m_bDesktopMode = bDesktop; }
    bool IsDesktopMode() const { return m_bDesktopMode; }
    void SetInsertAfter(HWND hFollow) { m_hFollowWnd = hFollow; }
    HWND GetFollowWnd() const { return m_hFollowWnd; }
    void SetBorderType(int nType);
    int GetBorderType() const { return m_nBorderType; }
    void ShowBorder(bool bShow);
    // Centres the bar at the top of the desktop; the strip form hides.
    void Reposition();
    // Where a strip of this type goes around a window's rectangle.
    static RECT StripRect(int nType, const RECT& rcFollow);
    // A container that names the bar as its painting hook calls this; the bar paints nothing over its layout.
    void DoDrawEvent(LPCWSTR, HDC) override {}

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void DoShowWnd() override;
    void DoHideWnd() override;

private:
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnStopShare(LumoraCore::TNotifyUI& msg);
    void FollowWindow();
    void StopAnim();

    bool m_bDesktopMode;
    HWND m_hFollowWnd;
    int m_nBorderType;
    LumoraCore::CControlUI* m_pStrip;
    LumoraCore::CControlUI* m_pBar;
    LumoraCore::CControlUI* m_pShareName;
    LumoraCore::CControlUI* m_pStopShare;
    LumoraCore::CAnimCtrlUI* m_pAnim;
};
