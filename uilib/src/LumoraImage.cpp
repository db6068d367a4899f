/*
 * Holds one DIB section and addresses its pixels from the top row down. Load decodes through GDI+,
 * which must be started beforehand, and LoadFromMemory through stb_image; each fills a new 32-bit
 * section that Attach takes over. Both drop the earlier picture first, even if loading then fails.
 * Colours arrive with straight alpha, so Premultiply has to run once before Draw is called with
 * bAlpha.
 */
#include "LumoraImage.h"
#include <gdiplus.h>
#include <string.h>
#include <stb_image.h>

namespace LumoraCore {

namespace {
// A 32-bit DIB section whose first row is the picture's top.
HBITMAP CreateTopDownDib(int w, int h, void** ppBits) {
    *ppBits = NULL;
    if (w <= 0 || h <= 0) return NULL;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    // A negative height makes the section top-down. At 32 bits a row is exactly w * 4 bytes with
    // no padding, which both loaders rely on.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, ppBits, NULL, 0);
}
}  // namespace

CLumoraImage::CLumoraImage() : m_hBitmap(NULL), m_pBits(NULL), m_nWidth(0), m_nHeight(0), m_nPitch(0), m_nBPP(0) {}
CLumoraImage::~CLumoraImage() { Destroy(); }

void CLumoraImage::Destroy() {
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    m_hBitmap = NULL;
    m_pBits = NULL;
    m_nWidth = m_nHeight = m_nPitch = m_nBPP = 0;
}

// Takes ownership only when it returns true; otherwise the caller still has to delete hDib. The
// handle must not be the one already held, because Destroy deletes that first.
bool CLumoraImage::Attach(HBITMAP hDib) {
    Destroy();
    if (!hDib) return false;
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap gives a
    // smaller size and is refused.
    if (::GetObjectW(hDib, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBits == NULL) return false;
    m_hBitmap = hDib;
    m_nWidth = ds.dsBm.bmWidth;
    m_nHeight = ds.dsBm.bmHeight;
    m_nBPP = ds.dsBm.bmBitsPixel;
    m_nPitch = ds.dsBm.bmWidthBytes;
    m_pBits = static_cast<BYTE*>(ds.dsBm.bmBits);
    // A bottom-up section: address rows from the top.
    if (ds.dsBmih.biHeight > 0) {
        // Uses the pitch while it is still positive. With 3 rows of 12 bytes the start moves to
        // offset 24 and the pitch becomes -12, so row 2 lies at 24 - 24 = 0.
        m_pBits += (m_nHeight - 1) * m_nPitch;
        m_nPitch = -m_nPitch;
    }
    return true;
}

HBITMAP CLumoraImage::Detach() {
    HBITMAP h = m_hBitmap;
    // Cleared first so that Destroy resets the fields without deleting the bitmap, which now
    // belongs to the caller.
    m_hBitmap = NULL;
    Destroy();
    return h;
}

HRESULT CLumoraImage::Load(IStream* pStream) {
    Destroy();
    if (!pStream) return E_POINTER;
    Gdiplus::Bitmap* pSource = Gdiplus::Bitmap::FromStream(pStream);
    if (!pSource) return E_OUTOFMEMORY;
    if (pSource->GetLastStatus() != Gdiplus::Ok) {
        delete pSource;
        return E_FAIL;
    }
    int w = static_cast<int>(pSource->GetWidth()), h = static_cast<int>(pSource->GetHeight());
    int bpp = static_cast<int>(Gdiplus::GetPixelFormatSize(pSource->GetPixelFormat()));
    void* pBits = NULL;
    HBITMAP hDib = CreateTopDownDib(w, h, &pBits);
    if (!hDib) {
        delete pSource;
        return E_OUTOFMEMORY;
    }
    Gdiplus::BitmapData data = {};
    Gdiplus::Rect rc(0, 0, w, h);
    data.Width = w;
    data.Height = h;
    data.Stride = w * 4;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = pBits;
    // ImageLockModeUserInputBuf makes GDI+ convert straight into the section's memory, so no
    // second copy is needed.
    Gdiplus::Status st = pSource->LockBits(&rc, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                           PixelFormat32bppARGB, &data);
    if (st == Gdiplus::Ok) pSource->UnlockBits(&data);
    delete pSource;
    if (st != Gdiplus::Ok) {
        ::DeleteObject(hDib);
        return E_FAIL;
    }
    Attach(hDib);
    // Set after Attach, which would store 32. GetBPP thus reports the source's depth, such as 24,
    // though the pixels in memory take 32 bits.
    m_nBPP = bpp;
    return S_OK;
}

HRESULT CLumoraImage::LoadFromMemory(const void* pData, DWORD dwSize) {
    Destroy();
    // stb_image takes the length as an int, hence the upper limit.
    if (!pData || dwSize == 0 || dwSize > 0x7FFFFFFF) return E_INVALIDARG;
    int w = 0, h = 0, n = 0;
    stbi_uc* pPixels =
        stbi_load_from_memory(static_cast<const stbi_uc*>(pData), static_cast<int>(dwSize), &w, &h, &n, 4);
    if (!pPixels) return E_FAIL;
    // At the largest size allowed, 16384 * 16384 * 4 is 2^30 bytes, so row offsets still fit in an
    // int.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        stbi_image_free(pPixels);
        return E_FAIL;
    }
    void* pBits = NULL;
    HBITMAP hDib = CreateTopDownDib(w, h, &pBits);
    if (!hDib || !pBits) {
        if (hDib) ::DeleteObject(hDib);
        stbi_image_free(pPixels);
        return E_OUTOFMEMORY;
    }
    // RGBA to the BGRA of a DIB, the alpha kept apart as GDI+ gives it.
    BYTE* pDest = static_cast<BYTE*>(pBits);
    const size_t nPixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < nPixels; i++) {
        // Red and blue change places: the RGBA bytes 10, 20, 30, 255 are stored as 30, 20, 10,
        // 255.
        pDest[i * 4] = pPixels[i * 4 + 2];
        pDest[i * 4 + 1] = pPixels[i * 4 + 1];
        pDest[i * 4 + 2] = pPixels[i * 4];
        pDest[i * 4 + 3] = pPixels[i * 4 + 3];
    }
    stbi_image_free(pPixels);
    Attach(hDib);
    // n is the channel count of the source, not the four requested: three channels give 24.
    m_nBPP = n * 8;
    return S_OK;
}

bool CLumoraImage::IsNull() const { return m_hBitmap == NULL; }
int CLumoraImage::GetWidth() const { return m_nWidth; }
int CLumoraImage::GetHeight() const { return m_nHeight; }
int CLumoraImage::GetBPP() const { return m_nBPP; }
HBITMAP CLumoraImage::GetHBITMAP() const { return m_hBitmap; }

BYTE* CLumoraImage::GetPixelAddress(int x, int y) const {
    if (!m_pBits || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return NULL;
    DIBSECTION ds = {};
    ::GetObjectW(m_hBitmap, sizeof(ds), &ds);
    // Taken from the section because m_nBPP may hold the source's depth. For a 24-bit source, x =
    // 5 lies 20 bytes into the row, not 15.
    int bytes = ds.dsBm.bmBitsPixel / 8;
    return m_pBits + y * m_nPitch + x * bytes;
}

// Scales each colour by its alpha, as AlphaBlend expects: 200 at alpha 128 becomes 200 * 128 / 255
// = 100. A second run would darken it again, to 50. Sections that are not 32-bit stay untouched.
void CLumoraImage::Premultiply() {
    DIBSECTION ds = {};
    if (!m_hBitmap || ::GetObjectW(m_hBitmap, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBitsPixel != 32) return;
    for (int y = 0; y < m_nHeight; y++) {
        BYTE* p = m_pBits + y * m_nPitch;
        for (int x = 0; x < m_nWidth; x++, p += 4) {
            p[0] = static_cast<BYTE>(p[0] * p[3] / 255);
            p[1] = static_cast<BYTE>(p[1] * p[3] / 255);
            p[2] = static_cast<BYTE>(p[2] * p[3] / 255);
        }
    }
}

bool CLumoraImage::Draw(HDC hDC, const RECT& rcDest, bool bAlpha) const {
    if (!m_hBitmap || !hDC) return false;
    HDC hMem = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMem, m_hBitmap);
    BOOL ok;
    int w = rcDest.right - rcDest.left, h = rcDest.bottom - rcDest.top;
    if (bAlpha) {
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ok = ::AlphaBlend(hDC, rcDest.left, rcDest.top, w, h, hMem, 0, 0, m_nWidth, m_nHeight, bf);
    } else {
        ::SetStretchBltMode(hDC, COLORONCOLOR);
        // The stretch mode set above stays on the caller's DC after the call.
        ok = ::StretchBlt(hDC, rcDest.left, rcDest.top, w, h, hMem, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
    }
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return ok != FALSE;
}

}  // namespace LumoraCore
