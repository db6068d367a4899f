#include "GifAnimator.h"
#include "PicembedIds.h"
#include <richedit.h>
#include <textserv.h>
#include <gdiplus.h>

namespace Picembed {

namespace {

bool StartGdiplus() {
    // Started on first use: GDI+ may not start under the loader lock.
    static ULONG_PTR token = 0;
    static bool started = false;
    if (!started) {
        Gdiplus::GdiplusStartupInput input;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }
    return started;
}

// Pictures wider than the editor less this margin are shrunk to fit.
const int kFitMargin = 10;

}  // namespace

CGifAnimator::CGifAnimator() : CEmbedObjectT(CLSID_GifAnimator) {}

HRESULT CGifAnimator::LoadFromFile(BSTR file, long bCompress) {
    if (!file || !*file) return E_INVALIDARG;
    if (!StartGdiplus()) return E_FAIL;
    Gdiplus::Bitmap* bmp = Gdiplus::Bitmap::FromFile(file, FALSE);
    if (!bmp || bmp->GetLastStatus() != Gdiplus::Ok || bmp->GetWidth() == 0 || bmp->GetHeight() == 0) {
        delete bmp;
        return E_FAIL;
    }
    int cx = static_cast<int>(bmp->GetWidth()), cy = static_cast<int>(bmp->GetHeight());
    std::vector<unsigned> pixels(static_cast<size_t>(cx) * cy);
    Gdiplus::BitmapData data = {};
    data.Width = cx;
    data.Height = cy;
    data.Stride = cx * 4;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = pixels.data();
    Gdiplus::Rect rect(0, 0, cx, cy);
    Gdiplus::Status st = bmp->LockBits(&rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                       PixelFormat32bppARGB, &data);
    if (st == Gdiplus::Ok) bmp->UnlockBits(&data);
    delete bmp;
    if (st != Gdiplus::Ok) return E_FAIL;
    m_path.assign(file, ::SysStringLen(file));
    m_bCompress = bCompress;
    m_natural.cx = cx;
    m_natural.cy = cy;
    m_natPixels.swap(pixels);
    Fit();
    return S_OK;
}

void CGifAnimator::Fit() {
    if (m_natPixels.empty()) return;
    int cx = m_natural.cx, cy = m_natural.cy;
    m_scale = 0;
    RECT client = {};
    if (m_bCompress && m_pTextHost && SUCCEEDED(m_pTextHost->TxGetClientRect(&client))) {
        int limit = client.right - client.left - kFitMargin;
        if (limit > 0 && cx > limit) {
            cy = static_cast<int>(static_cast<long long>(cy) * limit / cx);
            if (cy < 1) cy = 1;
            cx = limit;
            m_scale = static_cast<long>(static_cast<long long>(cx) * 100 / m_natural.cx);
        }
    }
    // The shown frame over the background colour, nearest pixel when shrunk.
    m_pixels.assign(static_cast<size_t>(cx) * cy, 0);
    unsigned bk = (GetRValue(m_bkColor) << 16) | (GetGValue(m_bkColor) << 8) | GetBValue(m_bkColor);
    for (int y = 0; y < cy; ++y) {
        const unsigned* src = &m_natPixels[static_cast<size_t>(y * static_cast<long long>(m_natural.cy) / cy) * m_natural.cx];
        for (int x = 0; x < cx; ++x) {
            unsigned p = src[x * static_cast<long long>(m_natural.cx) / cx];
            unsigned a = p >> 24, out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                unsigned c = (p >> shift) & 0xff, b = (bk >> shift) & 0xff;
                out |= ((c * a + b * (255 - a)) / 255) << shift;
            }
            m_pixels[static_cast<size_t>(y) * cx + x] = out;
        }
    }
    SetPixelSize(cx, cy);
}

HRESULT CGifAnimator::GetFilePath(BSTR* lpfile) { return CopyText(m_path, lpfile); }

HRESULT CGifAnimator::SetRichEditSite(IOleClientSite* lpClientSite) {
    HRESULT hr = SetSite(lpClientSite, 2);
    return hr == E_NOINTERFACE ? S_OK : hr;
}

HRESULT CGifAnimator::ChangeSize() {
    Fit();
    return S_OK;
}

HRESULT CGifAnimator::GetObjectRect(RECT* lpRect) { return GetRect(lpRect); }

HRESULT CGifAnimator::GetScale(long* pScale) {
    if (!pScale) return E_POINTER;
    *pScale = m_scale;
    return S_OK;
}

HRESULT CGifAnimator::SetTextServices(IUnknown* pTextServices) {
    m_pTextServices = pTextServices;
    return S_OK;
}

HRESULT CGifAnimator::SetTextHost(IUnknown* pTextHost) {
    m_pTextHost = reinterpret_cast<ITextHost*>(pTextHost);
    return S_OK;
}

HRESULT CGifAnimator::SetRefreshColor(unsigned long clr) {
    m_bkColor = static_cast<COLORREF>(clr);
    Fit();
    return S_OK;
}

HRESULT CGifAnimator::SetUserId(long lUserId) {
    m_userId = lUserId;
    return S_OK;
}

HRESULT CGifAnimator::GetUserId(long* plUserId) {
    if (!plUserId) return E_POINTER;
    *plUserId = m_userId;
    return S_OK;
}

void CGifAnimator::DrawContent(HDC hdc, const RECT& rc) {
    if (m_pixels.empty()) return;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = m_sizePx.cx;
    bi.bmiHeader.biHeight = -m_sizePx.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(hdc, COLORONCOLOR);
    ::StretchDIBits(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, 0, 0, m_sizePx.cx, m_sizePx.cy,
                    m_pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace Picembed
