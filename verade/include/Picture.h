// CPicture: a decoded head picture, cut to an ellipse and prepared once as a
// full-size strip and a 32-pixel strip, each holding a colour and a grey half,
// so that drawing only clips and blits. Exported whole with its two masks.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "UIImage.h"
#include "VerAdeApi.h"

// Width and height of a picture, as GetImageSize gives them.
struct CSize : public SIZE
{
    CSize() { cx = 0; cy = 0; }
    CSize(int x, int y) { cx = x; cy = y; }
};

class VERADE_CLASS CPicture
{
public:
    CPicture();
    CPicture(const CPicture& other);
    ~CPicture();

    // Copies the size and duplicates the strips: each picture frees only its own.
    CPicture& operator=(const CPicture& other);

    void Free();
    CSize GetImageSize() const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // 1 when the file was decoded and both strips built, else 0 (and empty).
    int Load(const wchar_t* path);
    // 0 only for a null DC. Targets 32 pixels wide or less use the small strip.
    int Render(HDC hDC, RECT rect, int bGray, unsigned char alpha);

    // For the tests and the picture controls: the prepared strips, null when empty.
    Gdiplus::Bitmap* GetLargeStrip() const { return m_pLarge; }
    Gdiplus::Bitmap* GetSmallStrip() const { return m_pSmall; }

    // Larger files and sides are refused before decoding.
    static constexpr DWORD kMaxFileBytes = 16u * 1024u * 1024u;
    static constexpr int kMaxSide = 16384;

    // Forgets both masks; the next picture made loads them again.
    static void ReleaseMasks();

private:
    static void LoadMash();

    int m_nWidth;
    int m_nHeight;
    Gdiplus::Bitmap* m_pLarge;
    Gdiplus::Bitmap* m_pSmall;

    static CUIImage m_ImgMask;
    static CUIImage m_ImgMask32;
};
