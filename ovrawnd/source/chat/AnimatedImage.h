#pragma once
// A GDI+ picture drawn straight onto a window; a picture of several frames
// walks through them on timer 1111 of that window, which hands each tick to
// DrawNextFrame.
#include <windows.h>

#include <vector>

namespace Gdiplus {
class Image;
}
namespace LumoraCore {
class CControlUI;
}
struct IStream;

class CAnimatedImage
{
public:
    enum { kTimerId = 1111 };

    explicit CAnimatedImage(HWND hWnd);
    ~CAnimatedImage();

    // False, with nothing loaded, when the bytes cannot be read or decoded; a previous picture goes first.
    bool LoadFromResource(LPCWSTR pszName, LPCWSTR pszType, HMODULE hModule);
    bool LoadFromFile(LPCWSTR pszPath);
    // Where the picture goes, in client coordinates; an empty rectangle means its own size at Play's point.
    void SetRect(int left, int top, int right, int bottom);
    // A control whose position replaces the rectangle at every draw; null detaches it. Not owned.
    void SetControl(LumoraCore::CControlUI* pControl) { m_pControl = pControl; }
    void SetBkColor(COLORREF cr) { m_crBk = cr; }
    // A picture larger than the target is fitted into it keeping its proportions, else stretched to it.
    void SetKeepAspect(bool bKeep) { m_bKeepAspect = bKeep; }
    // False without a picture. A still picture is drawn at once; an animated one starts the timer and its
    // first tick draws the first frame.
    bool Play(int x, int y);
    // Draws the active frame, moves to the next and re-arms the timer when the period changes.
    bool DrawNextFrame();
    // Stops the timer and frees the picture; the target, control and colour stay.
    void Clear();
    bool IsAnimated() const { return m_bLoaded && m_nFrames > 1; }
    bool IsLoaded() const { return m_bLoaded; }

    UINT GetFrameCount() const { return m_nFrames; }
    UINT GetNextFrame() const { return m_nNextFrame; }
    // The frame timer's period now, 0 while it is not running.
    UINT GetTimerPeriod() const { return m_nCurDelay; }
    bool IsPlaying() const { return m_nCurDelay != 0; }

private:
    CAnimatedImage(const CAnimatedImage&) = delete;
    CAnimatedImage& operator=(const CAnimatedImage&) = delete;

    bool LoadFromMemory(const void* pData, DWORD cb);
    void ReadDelays();
    RECT Target() const;
    // Draws the active frame onto the window; bCentre places a small picture in the middle of the target.
    void Draw(bool bCentre);
    bool EnsureBuffer(int cx, int cy);

    HWND m_hWnd;
    UINT m_nFrames = 0;
    UINT m_nNextFrame = 0;
    bool m_bLoaded = false;
    std::vector<UINT> m_delays;   // hundredths of a second, as the picture stores them
    RECT m_rcTarget = {0, 0, 0, 0};
    int m_x = 0;
    int m_y = 0;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_cxBuffer = 0;
    int m_cyBuffer = 0;
    UINT m_nWidth = 0;
    UINT m_nHeight = 0;
    UINT m_nCurDelay = 0;
    UINT m_nPrevDelay = 0;
    Gdiplus::Image* m_pImage = nullptr;
    IStream* m_pStream = nullptr;
    bool m_bKeepAspect = true;
    COLORREF m_crBk = RGB(255, 255, 255);
    LumoraCore::CControlUI* m_pControl = nullptr;
};
