#pragma once
#include "LumoraDefs.h"
#include <objidl.h>

namespace LumoraCore {

// A device-independent bitmap that loads through GDI+ (the program starts GDI+)
// and draws with or without its alpha channel.
class LUMORA_API CLumoraImage {
public:
    CLumoraImage();
    ~CLumoraImage();

    // Takes ownership of a DIB section.
    bool Attach(HBITMAP hDib);
    HBITMAP Detach();
    // Decodes any picture GDI+ reads into a top-down 32-bit DIB section.
    HRESULT Load(IStream* pStream);
    // The same for a PNG, JPEG, BMP or GIF in memory, without GDI+: its first
    // decode loads the imaging codecs, which a start should not wait for.
    HRESULT LoadFromMemory(const void* pData, DWORD dwSize);
    void Destroy();

    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    // Bits per pixel of the picture as it was stored.
    int GetBPP() const;
    BYTE* GetPixelAddress(int x, int y) const;
    HBITMAP GetHBITMAP() const;
    // Premultiplies the colours of a 32-bit picture by its alpha.
    void Premultiply();
    bool Draw(HDC hDC, const RECT& rcDest, bool bAlpha) const;

private:
    CLumoraImage(const CLumoraImage&) = delete;
    CLumoraImage& operator=(const CLumoraImage&) = delete;

    HBITMAP m_hBitmap;
    BYTE* m_pBits;
    int m_nWidth;
    int m_nHeight;
    int m_nPitch;
    int m_nBPP;
};

}  // namespace LumoraCore
