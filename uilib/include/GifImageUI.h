/*
 * Loads a GIF from a file, a module resource or memory and steps through its frames on a control
 * timer. Each frame's delay comes from the picture's own metadata, and the current frame is drawn
 * from DrawFrameGIF. The image, its stream, the delay table and the memory bitmap belong to one
 * loaded picture and have to be replaced together.
 */
#pragma once
#include "ControlUI.h"

// Forward declarations are enough for the pointers below and keep the GDI+ headers out of code
// that includes this one.
struct IStream;
namespace Gdiplus {
class Image;
struct PropertyItem;
}  // namespace Gdiplus

namespace LumoraCore {

// Plays an animated GIF through GDI+ with the frame delays stored in the file.
class LUMORA_API CGifImageUI : public CControlUI {
public:
    enum { GIF_TIMER_ID = 1111 };

    CGifImageUI();
    ~CGifImageUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    bool Load(LPCWSTR pstrPath);
    bool Load(LPCWSTR pstrResName, LPCWSTR pstrResType, HMODULE hModule);
    bool Load(const void* pData, size_t nSize);
    bool Start();
    bool Stop();
    bool IsAnimatedGIF() const;
    bool IsPlaying() const { return m_bPlaying; }
    void SetFrameBKColor(DWORD dwColor);
    void SetSameScale(bool bSameScale);
    void DrawFrameGIF(HDC hDC);

    UINT GetFrameCount() const { return m_nFrameCount; }
    UINT GetCurrentFrame() const { return m_nFramePosition; }
    UINT GetCurrentDelay() const { return m_nCurrentDelay; }
    int GetImageWidth() const { return m_nImageWidth; }
    int GetImageHeight() const { return m_nImageHeight; }

protected:
    void DeleteGif();
    bool TestForAnimatedGIF();
    UINT FrameDelay(UINT nFrame) const;

    UINT m_nFrameCount;
    UINT m_nFramePosition;
    // The frame delays as GDI+ returns them, in hundredths of a second: a stored 10 means 100 ms.
    Gdiplus::PropertyItem* m_pPropertyItem;
    int m_nImageWidth;
    int m_nImageHeight;
    UINT m_nCurrentDelay;
    UINT m_nPreviousDelay;
    Gdiplus::Image* m_pGifImage;
    bool m_bSameScale;
    DWORD m_dwFrameBkColor;
    bool m_bPlaying;
    HDC m_hMemDC;
    HBITMAP m_hMemBitmap;

private:
    IStream* m_pStream;  // the image reads its frames from here while it lives
    // GDI+ needs this dimension identifier, along with a frame number, to select a frame.
    GUID m_guidDimension;
};

}  // namespace LumoraCore
