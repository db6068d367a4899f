#pragma once
// A GDI+ picture drawn straight onto a window; a picture of several frames
// walks through them on timer 1111 of that window, which hands each tick to
// DrawNextFrame.
#include <windows.h>

#include <vector>

namespace Gdiplus {
class Image;
}
struct IStream;

class CAnimatedImage
{
public:
    enum { kTimerId = 1111 };

    explicit CAnimatedImage(HWND hWnd);
    ~CAnimatedImage();

    // Non-zero when the resource was found and decoded; a previous picture is released first.
    BOOL LoadFromResource(LPCWSTR pszName, LPCWSTR pszType, HMODULE hModule);
    BOOL LoadFromFile(LPCWSTR pszPath);
    // Frames are stretched into this rectangle (client coordinates) in place of their own size at Play's point.
    void SetRect(const RECT& rc);
    // 0 without a picture; else draws the first frame at (x, y) in client
    // coordinates and, with several frames, starts the timer. Returns 1.
    int Play(int x, int y);
    // Draws the current frame and arms the timer for the next one.
    void DrawNextFrame();

    UINT GetFrameCount() const { return m_nFrames; }
    UINT GetCurrentFrame() const { return m_nCurrent; }
    bool IsPlaying() const { return m_bPlaying; }

private:
    CAnimatedImage(const CAnimatedImage&) = delete;
    CAnimatedImage& operator=(const CAnimatedImage&) = delete;

    void Release();
    BOOL LoadFromMemory(const void* pData, DWORD cb);
    void DrawFrame(UINT nFrame);
    UINT DelayOf(UINT nFrame) const;

    HWND m_hWnd;
    Gdiplus::Image* m_pImage;
    IStream* m_pStream;
    std::vector<UINT> m_delays;   // milliseconds per frame
    UINT m_nFrames;
    UINT m_nCurrent;
    int m_x;
    int m_y;
    bool m_bPlaying;
    RECT m_rcTarget = {0, 0, 0, 0};
    bool m_bHasRect = false;
};
