// CCatchTracker: the selection frame of the capture window, its eight handles,
// the hit test and cursors over them, and the captured-mouse loop that moves
// or resizes the selection while reporting each step to the owner window.
#pragma once

#include <windows.h>

// Sent to the owner at every tracking step: wParam the tracker's RECT*, lParam
// 1 on the button-up. The owner may change the rectangle.
#define WM_CATCH_TRACKER_CHANGING 1724

class CCatchTracker
{
public:
    enum
    {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
        handlesOnLine = 64,
    };
    enum
    {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CCatchTracker();
    CCatchTracker(const CCatchTracker&) = delete;
    CCatchTracker& operator=(const CCatchTracker&) = delete;
    virtual void DrawTrackingRect(const RECT*, HWND) {}
    virtual void AdjustRect(int nHandle, RECT* pRect);
    virtual void OnRectChanged(const RECT*) {}
    virtual UINT GetHandleMask() const;
    virtual ~CCatchTracker();
    virtual int GetHandleSize(const RECT* pRect = nullptr) const;

    // Pens of the frame colour; called once by the owner.
    void SetFrameColor(COLORREF clr);
    int HitTest(POINT pt) const;
    int SetTrackerCursor(HWND hWnd) const;
    bool Track(HWND hWnd, POINT pt);
    void Draw(HDC hdc) const;

    RECT GetTrueRect() const;
    RECT GetHandleRect(int nHandle) const;
    RECT Normalized() const;
    // Loads the process-wide cursor table from the module's cursors 102-108;
    // nInsideId is the cursor for the inside of the frame.
    static void LoadCursorTable(HINSTANCE hInst, int nInsideId);
    static int BaseHandleSize();

    UINT m_nStyle = 0;
    RECT m_rect = {-1, -2, -3, -4};
    SIZE m_sizeMin = {};
    int m_nHandleSize = 4;
    bool m_bAllowInvert = false;
    bool m_bShowHandles = true;
    COLORREF m_clrFrame = RGB(10, 100, 130);
    HWND m_hOwner = nullptr;
    HPEN m_hSolidPen = nullptr;
    HPEN m_hDotPen = nullptr;

private:
    int MirrorHandle(int nHandle) const;
    int HitTestHandles(POINT pt) const;
    bool TrackHandle(int nHandle, HWND hWnd, POINT pt);
};
