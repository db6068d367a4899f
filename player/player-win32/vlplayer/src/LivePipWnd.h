// The picture-in-picture pane: a window inside the main pane that the second
// stream draws into. It is dragged within the main pane and shows its bar of
// two buttons (change places, close) while the pointer is over it.
#pragma once

#include "AppWindow.h"
#include "PlayerPane.h"

namespace LumoraCore {
class CControlWndUI;
}

class CLivePipWnd : public LumoraCore::CAppWindow
{
public:
    static constexpr UINT kDragTimer = 1000;
    static constexpr UINT kDragMs = 100;
    static constexpr int kWidth = 272;
    static constexpr int kHeight = 208;

    CLivePipWnd();
    // Creates the window in the main pane's window; its stream's events go to the player window.
    bool Create(HWND hMainPane, HWND hPlayer);
    CPlayerPane& Pane() { return m_pane; }
    // Where a drag may take the window, in the main pane window's client coordinates.
    void SetDragBounds(const RECT& rc) { m_rcBounds = rc; }
    bool IsBarShown() const;
    // The rectangle the cursor is held in while the window's point (x, y) is dragged within the bounds.
    static RECT DragClip(const RECT& rcBounds, int x, int y, int nWidth, int nHeight);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnSwitch(LumoraCore::TNotifyUI& msg);
    bool OnClosePip(LumoraCore::TNotifyUI& msg);
    void ShowBar(bool bShow);
    void BeginDrag(int x, int y);
    void DragStep();
    void EndDrag();

    CPlayerPane m_pane;
    HWND m_hPlayerWnd = nullptr;
    LumoraCore::CControlWndUI* m_pBar = nullptr;
    bool m_bLeaveArmed = false;
    RECT m_rcBounds = {};
    RECT m_rcAtDown = {};
    POINT m_ptAtDown = {};
    RECT m_rcClip = {};
};
