// CEntityTracker: the frame around the selected pictures on the canvas, its
// hit tests and cursors, and the drag loop that moves (or, when allowed,
// resizes) the selection. Canvas pixels, integer rectangles.
#pragma once

#include <windows.h>
#include <functional>

class CEntityTracker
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
    // What a drag step does to the selection: move by pixels or scale by ratios.
    std::function<void(float, float)> m_fnMove;
    std::function<void(float, float)> m_fnScale;

    CEntityTracker();
    virtual void DrawTrackerRect(HDC, const RECT*) {}
    virtual void ClampRect(int nHit, RECT& rc);
    virtual void RectChanged(const RECT&) {}
    virtual unsigned HandleMask() const;
    virtual ~CEntityTracker();
    virtual int HandleSize(const RECT* prc = nullptr) const;

    void CreatePen(HCURSOR c1, HCURSOR c2, HCURSOR c3, HCURSOR c4, HCURSOR c5);
    void Draw(HDC hdc) const;
    RECT TrueRect() const;
    RECT HandleRect(int nHandle) const;
    int QuickHitTest(int x, int y) const;
    int HitTest(int x, int y) const;
    int SetCursor(HWND hWnd, unsigned nHitTest) const;
    int Track(HWND hWnd, int nHit, int x, int y);
    POINT Anchor(int nHit) const;
    void Turn();
    void SetHiddenMarker() { SetRect(&m_rect, -1, -2, -3, -4); }
    RECT Normalized() const;

    int m_nStyle = 0;
    RECT m_rect = {};
    SIZE m_sizeMin = {};
    int m_nHandleSize = 4;
    int m_bAllowInvert = 0;
    RECT m_rectLast = {};
    SIZE m_sizeLast = {};
    int m_bErase = 0, m_bFinalErase = 0;
    COLORREF m_clr = 0;
    HWND m_hWnd = nullptr;
    int m_bResizable = 1;
    int m_nCurHit = -1;
    int m_nLineWidth = 2;
    int m_nFrameGap = 3;
    int m_nHandleInset = 4;
    HBRUSH m_hHatchBrush = nullptr;
    HPEN m_hDashPen = nullptr;
    HPEN m_hDotPen = nullptr;
};
