#pragma once
#include "AppWindow.h"

namespace LumoraCore {

enum EmSideHideMode { SideHideNone = 0, SideHideTop = 1, SideHideLeft = 2, SideHideRight = 3, SideHideBottom = 4 };
enum EmTaskBarSideMode { TaskBarBottom = 0, TaskBarTop = 1, TaskBarLeft = 2, TaskBarRight = 3, TaskBarNone = 4 };

// A layout window that docks to a screen edge while dragged there and slides
// out of view, leaving a thin strip, until the mouse comes back.
class LUMORA_API CSideHideWindow : public CAppWindow {
public:
    enum { TIMER_SIDE_CHECK = 776, SIDE_CHECK_MS = 200 };

    CSideHideWindow(STRINGorID xml, UINT nOpacity = 255, bool bDeleteOnFinalMessage = false);

    void EnableSideHide(int bEnable);
    void EnableInactiveWndHide(int bEnable);
    void SetEdgeHeight(int nHeight);
    int GetEdgeHeight() const;
    void SetEdgeWidth(int nWidth);
    void IsCancelTop(int bCancel);
    void SetHide(bool bHide);
    bool IsHide() const;
    EmSideHideMode GetSideHideMode() const;
    EmTaskBarSideMode GetTaskBarSideMode() const;
    void UpdateTaskBarSideMode();
    RECT GetWorkArea() const;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    virtual void DoHideWnd();
    virtual void DoShowWnd();

    // Docks or undocks the proposed rectangle for a cursor at pt.
    void FixMoving(RECT* pRect, POINT pt);
    void OnCheckTimer();
    static bool HasRunningMenu();
    bool CursorInside(int grow) const;
    void StopCheckTimer();

    int m_nEdgeHeight;
    int m_nEdgeWidth;
    EmSideHideMode m_eSideHideMode;
    EmTaskBarSideMode m_eTaskBarSideMode;
    RECT m_rcWorkArea;
    int m_bSideHide;
    int m_bCancelTop;
    int m_bCheckTimer;
    int m_bHide;
    int m_bHeightSaved;
    int m_bInactiveHide;
    int m_nSavedHeight;
};

}  // namespace LumoraCore
