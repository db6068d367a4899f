/*
 * Wraps one GDI bitmap together with its cached geometry, pixel pointer and transparency settings.
 * Create, Attach or Load supplies the bitmap, the pixel members work on its memory, and the
 * drawing members send it to a caller's device context. The images share two static helpers, one
 * for the life of GDI+ and one for spare memory contexts. GetDC and ReleaseDC come in pairs, with
 * their state kept in mutable fields.
 */
#pragma once
// CUIImage: one DIB section, loaded and saved through GDI+, drawn with the GDI blit family.
#include "UICriticalSection.h"
#include "UIString.h"

#include <objidl.h>
#include <gdiplus.h>

class CORELITE_API CUIImage
{
public:
    static const unsigned long createAlphaChannel = 0x01;

    static const unsigned long excludeGIF = 0x01;
    static const unsigned long excludeBMP = 0x02;
    static const unsigned long excludeEMF = 0x04;
    static const unsigned long excludeWMF = 0x08;
    static const unsigned long excludeJPEG = 0x10;
    static const unsigned long excludePNG = 0x20;
    static const unsigned long excludeTIFF = 0x40;
    static const unsigned long excludeIcon = 0x80;
    static const unsigned long excludeOther = 0x80000000;
    // Zero excludes nothing, whereas the save default works out as 0x80 | 0x04 | 0x08 = 0x8C.
    static const unsigned long excludeDefaultLoad = 0;
    static const unsigned long excludeDefaultSave = excludeIcon | excludeEMF | excludeWMF;
    // The eight format bits 0x01 to 0x80 add up to 0xFF, and excludeOther adds the top bit.
    static const unsigned long excludeValid = 0x800000FF;

    // A DIB can store its rows in either order, and pixel addresses depend on which, so whoever
    // attaches a bitmap can state it.
    enum DIBOrientation { DIBOR_DEFAULT = 0, DIBOR_TOPDOWN = 1, DIBOR_BOTTOMUP = 2 };

    // Starts GDI+ on first need and stops it with the last image.
    class CORELITE_API CInitGDIPlus
    {
    public:
        CInitGDIPlus();
        ~CInitGDIPlus();
        bool Init();
        void ReleaseGDIPlus();
        // Balance this with DecreaseCImageCount: a missed decrease keeps GDI+ running, and one too
        // many could stop it while an image still needs it.
        void IncreaseCImageCount();
        void DecreaseCImageCount();

    private:
        // GdiplusStartup hands out this token, and GdiplusShutdown needs the same value back.
        ULONG_PTR m_dwToken;
        CRITICAL_SECTION m_sect;
        long m_nCImageObjects;
        HRESULT m_hrInit;   // set when the lock could not be made: GDI+ is never started then
    };

    // Memory device contexts kept for reuse, taken and returned by atomic exchange.
    class CORELITE_API CDCCache
    {
    public:
        CDCCache();
        ~CDCCache();
        HDC GetDC();
        void ReleaseDC(HDC hDC);

    private:
        enum { kSlots = 4 };
        // Swapping a slot's content with null gives a context to one thread only, without a lock.
        // At most four idle contexts are held at a time.
        HDC m_ahDCs[kSlots];
    };

    CUIImage();
    virtual ~CUIImage();

    BOOL Create(int nWidth, int nHeight, int nBPP, unsigned long dwFlags = 0);
    // The masks matter for BI_BITFIELDS, where they tell which bits of a pixel hold red, green and
    // blue: at 16 bits, 0xF800, 0x07E0 and 0x001F give 5, 6 and 5 bits.
    BOOL CreateEx(int nWidth, int nHeight, int nBPP, unsigned long eCompression,
                  const unsigned long* pdwBitmasks = nullptr, unsigned long dwFlags = 0);
    void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT);
    HBITMAP Detach();
    void Destroy();
    // Only lends the handle: deleting the bitmap through it would leave m_hBitmap and m_pBits
    // stale.
    operator HBITMAP() const;

    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBPP() const;
    // Signed, because in a bottom-up DIB the next row down lies at a lower address.
    int GetPitch() const;
    // GDI may batch its drawing, so the memory is sure to show earlier GDI output only after
    // GdiFlush.
    void* GetBits();
    const void* GetBits() const;
    // Below 8 bits per pixel an address does not single out a pixel: at 4 bits, x = 4 and x = 5
    // share a byte.
    void* GetPixelAddress(int x, int y);
    const void* GetPixelAddress(int x, int y) const;
    bool IsDIBSection() const;
    bool IsIndexed() const;
    // An indexed pixel of n bits can name 2 to the power n colors: 2, 16 or 256 for 1, 4 or 8
    // bits.
    int GetMaxColorTableEntries() const;
    void GetColorTable(UINT iFirstColor, UINT nColors, RGBQUAD* prgbColors) const;
    void SetColorTable(UINT iFirstColor, UINT nColors, const RGBQUAD* prgbColors);
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);
    void SetPixelIndexed(int x, int y, int iIndex);
    void SetPixelRGB(int x, int y, BYTE r, BYTE g, BYTE b);
    void SetHasAlphaChannel(bool bHasAlphaChannel);
    bool HasAlphaChannel() const;
    long GetTransparentColor() const;
    // This overload and the next differ only in long against unsigned long. A plain int argument
    // is ambiguous between them, so pass a long for an index and a COLORREF for a color.
    long SetTransparentColor(long iTransparentColor);
    COLORREF SetTransparentColor(COLORREF clrTransparent);
    HDC GetDC() const;
    void ReleaseDC() const;

    static BOOL IsTransparencySupported();
    static void ReleaseGDIPlus();

    HRESULT Load(const wchar_t* pszFileName);
    HRESULT Load(IStream* pStream);
    // Returns no status, so the caller has to ask the object, for example through IsNull.
    void LoadFromResource(HINSTANCE hInstance, const wchar_t* pszResourceName);
    void LoadFromResource(HINSTANCE hInstance, UINT nIDResource);
    HRESULT Save(const wchar_t* pszFileName, const GUID& guidFileType = GUID_NULL) const;
    // The type has no default here: a stream has no file name whose extension could choose the
    // codec, as a path does.
    HRESULT Save(IStream* pStream, const GUID& guidFileType) const;

    // A RECT excludes its right and bottom edges: {10, 20, 110, 70} is 100 wide and 50 high.
    BOOL Draw(HDC hDestDC, const RECT& rectDest) const;
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const;
    BOOL Draw(HDC hDestDC, const POINT& pointDest) const;
    BOOL Draw(HDC hDestDC, int xDest, int yDest) const;
    BOOL Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const;
    BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
              int ySrc, int nSrcWidth, int nSrcHeight) const;
    BOOL Draw(HDC hDestDC, const RECT& rectDest, Gdiplus::InterpolationMode interpolationMode) const;

    BOOL BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP = SRCCOPY) const;
    BOOL BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP = SRCCOPY) const;
    BOOL BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                int ySrc, DWORD dwROP = SRCCOPY) const;
    BOOL BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc,
                DWORD dwROP = SRCCOPY) const;

    BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                    DWORD dwROP = SRCCOPY) const;
    BOOL StretchBlt(HDC hDestDC, const RECT& rectDest, DWORD dwROP = SRCCOPY) const;
    BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                    int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwROP = SRCCOPY) const;
    BOOL StretchBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
                    DWORD dwROP = SRCCOPY) const;

    // bSrcAlpha scales the whole source, 0xFF leaving it at full strength and 128 giving about
    // half. GDI expects the color channels already multiplied by alpha when per-pixel alpha is
    // used.
    BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha = 0xFF,
                    BYTE bBlendOp = AC_SRC_OVER) const;
    BOOL AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha = 0xFF,
                    BYTE bBlendOp = AC_SRC_OVER) const;
    BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                    int ySrc, int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha = 0xFF,
                    BYTE bBlendOp = AC_SRC_OVER) const;
    BOOL AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, BYTE bSrcAlpha = 0xFF,
                    BYTE bBlendOp = AC_SRC_OVER) const;

    // CLR_INVALID is 0xFFFFFFFF, which no RGB value can equal, so it can stand for "no color
    // given".
    BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                        UINT crTransparent = CLR_INVALID) const;
    BOOL TransparentBlt(HDC hDestDC, const RECT& rectDest, UINT crTransparent = CLR_INVALID) const;
    BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                        int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                        UINT crTransparent = CLR_INVALID) const;
    BOOL TransparentBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
                        UINT crTransparent = CLR_INVALID) const;

    // GDI wants a monochrome mask here. Its 1 bits take the foreground operation and its 0 bits
    // the background one, which MAKEROP4 packs into one dwROP.
    BOOL MaskBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                 int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD dwROP = SRCCOPY) const;
    BOOL MaskBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, HBITMAP hbmMask,
                 const POINT& pointMask, DWORD dwROP = SRCCOPY) const;
    BOOL MaskBlt(HDC hDestDC, int xDest, int yDest, HBITMAP hbmMask, DWORD dwROP = SRCCOPY) const;
    BOOL MaskBlt(HDC hDestDC, const POINT& pointDest, HBITMAP hbmMask, DWORD dwROP = SRCCOPY) const;

    // pPoints holds three corners: upper left, upper right, lower left. GDI derives the fourth as
    // B + C - A, so (0,0), (10,0), (5,8) give (15,8).
    BOOL PlgBlt(HDC hDestDC, const POINT* pPoints, int xSrc, int ySrc, int nSrcWidth,
                int nSrcHeight, HBITMAP hbmMask = nullptr, int xMask = 0, int yMask = 0) const;
    BOOL PlgBlt(HDC hDestDC, const POINT* pPoints, const RECT& rectSrc, HBITMAP hbmMask = nullptr,
                const POINT& pointMask = POINT{0, 0}) const;
    BOOL PlgBlt(HDC hDestDC, const POINT* pPoints, HBITMAP hbmMask = nullptr) const;

    static CInitGDIPlus s_initGDIPlus;
    static CDCCache s_cache;

private:
    static bool InitGDIPlus();
    // DIB rows are padded to 4-byte boundaries: ten pixels at 24 bits need 30 bytes and occupy 32.
    static int ComputePitch(int nWidth, int nBPP);
    static bool ShouldExcludeFormat(REFGUID guidFileType, DWORD dwExclude);
    static HRESULT FindCodecForExtension(const wchar_t* pszExtension, const GUID* pguidFormat,
                                         CLSID* pclsidCodec);
    static HRESULT FindCodecForFileType(REFGUID guidFileType, CLSID* pclsidCodec);
    void UpdateBitmapInfo(DIBOrientation eOrientation);
    HRESULT CreateFromGdiplusBitmap(Gdiplus::Bitmap& bmSrc);
    COLORREF EffectiveTransparentColor() const;

    HBITMAP m_hBitmap;
    // Memory of a DIB section belongs to its bitmap, so such a pointer dies when the bitmap is
    // deleted.
    void* m_pBits;
    int m_nWidth;
    int m_nHeight;
    int m_nPitch;
    int m_nBPP;
    bool m_bIsDIBSection;
    bool m_bHasAlphaChannel;
    long m_iTransparentColor;
    COLORREF m_clrTransparentColor;
    // Mutable, along with the next two, so that the const members GetDC and ReleaseDC can change
    // them.
    mutable HDC m_hDC;
    mutable int m_nDCRefCount;
    // A context's earlier bitmap has to be selected back, since GDI allows a bitmap in only one
    // device context at a time.
    mutable HBITMAP m_hOldBitmap;

    CUIImage(const CUIImage&) = delete;
    CUIImage& operator=(const CUIImage&) = delete;
};
