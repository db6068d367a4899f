#pragma once
#include "AppWindow.h"

namespace LumoraCore {
class CControlWndUI;
}

// The picture-in-picture window: a child of the big video area that the video module draws the small
// picture into. It can be dragged within the area the view gives it and shows a two-button bar under the
// mouse; a double click shows its picture full screen.
class CPipWnd : public LumoraCore::CAppWindow
{
public:
    CPipWnd();

    static const UINT kDragTimerId = 284;
    static const UINT kDragTimerMs = 100;
    static const int kBarHeight = 42;

    // Where the window may go, in the parent window's client coordinates.
    void SetMoveArea(int nLeft, int nTop, int nRight, int nBottom);
    RECT GetMoveArea() const { return m_rcMoveArea; }
    bool IsDragging() const { return m_bDragging; }
    RECT GetDragClip() const { return m_rcDragClip; }
    LumoraCore::CControlWndUI* GetButtonBar() const { return m_pBtnWnd; }
    // One step of the drag; the drag timer calls it, tests call it directly.
    void OnDragTimer();
    // The rectangle the cursor is kept in while the point (x, y) of a window of the size given is held.
    static RECT DragClipFor(const RECT& rcArea, int x, int y, int nWidth, int nHeight);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnSwitch(LumoraCore::TNotifyUI& msg);
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    void StartDrag(int x, int y);
    void EndDrag();
    void ShowButtonBar(bool bShow);

    LumoraCore::CControlWndUI* m_pBtnWnd;
    bool m_bTracking;
    RECT m_rcMoveArea;
    POINT m_ptDragStart;
    RECT m_rcDragStart;
    RECT m_rcDragClip;
    bool m_bDragging;
};
