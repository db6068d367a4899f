/*
 * Shows a picture file, still or animated, inside a rich edit control: GDI+ decodes it, frames are
 * drawn into an off-screen bitmap, and DrawContent copies that bitmap to the host. LoadFromFile
 * runs the steps in order: Unload, Load, Fit, Start; an animated picture is then handed to
 * CWinHidden and advances through NextFrame. The image, memory DC and bitmap belong either to a
 * counted cache entry (m_pEntry) or to this object alone (m_bOwn), and Unload gives them back
 * accordingly. The site or text host should be set before loading, because Load and Fit read the
 * read-only state and the editor's size.
 */
#include "GifAnimator.h"
#include "PicembedIds.h"
#include "PicembedLog.h"
#include "PictureCache.h"
#include "PictureFit.h"
#include "WinHidden.h"
#include <richedit.h>
#include <textserv.h>
#include <gdiplus.h>
#include <algorithm>
#include <cstring>
#include <new>

namespace Picembed {

namespace {

// A failed start leaves the flag false, so the next load tries again.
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

SIZE ImageSize(Gdiplus::Image* p) {
    SIZE s = {p ? static_cast<long>(p->GetWidth()) : 0, p ? static_cast<long>(p->GetHeight()) : 0};
    return s;
}

// A null or invalid handle yields 0 x 0, which makes the clamped copy in DrawContent empty.
SIZE BitmapSize(HBITMAP h) {
    BITMAP bm = {};
    SIZE s = {0, 0};
    if (h && ::GetObjectW(h, sizeof bm, &bm)) {
        s.cx = bm.bmWidth;
        s.cy = bm.bmHeight;
    }
    return s;
}

// Reads the whole file into a stream that frees its memory on release.
IStream* OpenPictureStream(const std::wstring& path) {
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        WriteLogF(L"[CGifAnimator::Load] Load file failed, filepath: %s, GetLastError: %d\n", path.c_str(),
                  ::GetLastError());
        return nullptr;
    }
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(hFile, &size);
    // A picture file beyond 2 GB is refused as memory the process cannot have.
    const DWORD dwSize = size.QuadPart > 0x7FFFFFFF ? 0 : static_cast<DWORD>(size.QuadPart);
    // An empty file, a failed size query and an oversized file all arrive here with dwSize 0 and
    // take the same exit.
    HGLOBAL hMem = dwSize ? ::GlobalAlloc(GMEM_MOVEABLE, dwSize) : nullptr;
    if (!hMem) {
        WriteLogF(L"[CGifAnimator::Load] GlobalAlloc failed, dwSize: %d, GetLastError: %d",
                  static_cast<int>(size.QuadPart), ::GetLastError());
        ::CloseHandle(hFile);
        return nullptr;
    }
    void* p = ::GlobalLock(hMem);
    if (!p) {
        WriteLogF(L"[CGifAnimator::Load] GlobalLock failed, GetLastError: %d", ::GetLastError());
        ::GlobalFree(hMem);
        ::CloseHandle(hFile);
        return nullptr;
    }
    DWORD nRead = 0;
    const BOOL bRead = ::ReadFile(hFile, p, dwSize, &nRead, nullptr);
    ::GlobalUnlock(hMem);
    ::CloseHandle(hFile);
    // A short read counts as a failure, so the decoder never gets a block whose tail was not
    // filled.
    if (!bRead || nRead != dwSize) {
        WriteLogF(L"[CGifAnimator::Load] Load file failed, filepath: %s, GetLastError: %d\n", path.c_str(),
                  ::GetLastError());
        ::GlobalFree(hMem);
        return nullptr;
    }
    IStream* pStream = nullptr;
    // TRUE passes the memory block to the stream; only when the call fails is it still ours to
    // free.
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &pStream))) {
        WriteLogF(L"[CGifAnimator::Load] CreateStreamOnHGlobal failed, GetLastError: %d", ::GetLastError());
        ::GlobalFree(hMem);
        return nullptr;
    }
    return pStream;
}

}  // namespace

CGifAnimator::CGifAnimator() : CEmbedObjectT(CLSID_GifAnimator) {}

// Without this a cache entry would keep its count and CWinHidden a pointer to a dead object.
CGifAnimator::~CGifAnimator() { Unload(); }

// Expects m_path to be set and the object to be unloaded. The picture members are written only
// once every step has succeeded, but m_bOwn may already be set when false is returned, so
// LoadFromFile clears it.
bool CGifAnimator::Load(bool bReadOnly) {
    if (CPictureEntry* e = FindPicture(m_path)) {
        if (FitsCache(ImageSize(e->pImage), bReadOnly)) {
            ++e->nRef;
            m_pEntry = e;
            m_pImage = e->pImage;
            m_hMemDC = e->hMemDC;
            m_hBitmap = e->hBitmap;
            m_nFrames = e->nFrames;
            m_delays = e->delays;
            return true;
        }
        // The cached picture does not suit this object, so it decodes a private one. The flag also
        // keeps the code below from adding a second entry for the same path, even if the file now
        // decodes to a size that fits.
        m_bOwn = true;
    }
    if (!StartGdiplus()) return false;
    IStream* pStream = OpenPictureStream(m_path);
    if (!pStream) return false;
    Gdiplus::Image* pImage = new Gdiplus::Image(pStream);
    // GDI+ holds its own reference to the stream for as long as the image needs it, so ours can go
    // at once.
    pStream->Release();
    if (!pImage || pImage->GetLastStatus() != Gdiplus::Ok) {
        WriteLogF(L"[CGifAnimator::Load] Image decode failed, filepath: %s, status: %d", m_path.c_str(),
                  pImage ? static_cast<int>(pImage->GetLastStatus()) : -1);
        delete pImage;
        return false;
    }
    const SIZE size = ImageSize(pImage);
    if (size.cx <= 0 || size.cy <= 0) {
        WriteLogF(L"[CGifAnimator::Load] Image's width or height is zero, width: %d, height: %d",
                  static_cast<int>(size.cx), static_cast<int>(size.cy));
        delete pImage;
        return false;
    }
    const SIZE screen = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    // The bitmap keeps this size for its whole life; later drawing clamps to it instead of
    // resizing it.
    const SIZE copy = CopySize(size, screen);
    HDC hScreen = ::GetDC(nullptr);
    if (!hScreen) {
        WriteLogF(L"[CGifAnimator::Load] GetDC failed, GetLastError: %d", ::GetLastError());
        delete pImage;
        return false;
    }
    HDC hMemDC = ::CreateCompatibleDC(hScreen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and anything
    // compatible with it would be monochrome too.
    HBITMAP hBitmap = hMemDC ? ::CreateCompatibleBitmap(hScreen, copy.cx, copy.cy) : nullptr;
    // Saved before ReleaseDC can overwrite it.
    const DWORD dwError = ::GetLastError();
    ::ReleaseDC(nullptr, hScreen);
    if (!hMemDC || !hBitmap) {
        if (!hMemDC)
            WriteLogF(L"[CGifAnimator::Load] CreateCompatibleDC failed, GetLastError: %d", dwError);
        else
            WriteLogF(L"[CGifAnimator::Load] CreateCompatibleBitmap failed, nImgDstWidth: %d, nImgDstHeight: %d, "
                      L"GetLastError: %d",
                      static_cast<int>(copy.cx), static_cast<int>(copy.cy), dwError);
        if (hMemDC) ::DeleteDC(hMemDC);
        delete pImage;
        return false;
    }
    // The DC's first bitmap is kept for the clean-up, since a bitmap cannot be deleted while it is
    // selected into a DC.
    HGDIOBJ hOld = ::SelectObject(hMemDC, hBitmap);
    // With no text, ETO_OPAQUE just fills the rectangle with the DC's background colour, white by
    // default, so the copy starts out blank.
    RECT all = {0, 0, copy.cx, copy.cy};
    ::SetBkMode(hMemDC, OPAQUE);
    ::ExtTextOutW(hMemDC, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);

    // A picture whose frame dimensions cannot be read counts as one frame, which Start treats as
    // still.
    UINT nFrames = 1;
    const UINT nDims = pImage->GetFrameDimensionsCount();
    if (nDims > 0) {
        std::vector<GUID> dims(nDims);
        if (pImage->GetFrameDimensionsList(dims.data(), nDims) == Gdiplus::Ok) {
            nFrames = pImage->GetFrameCount(&dims[0]);
            if (nFrames < 1) nFrames = 1;
        }
    }
    std::vector<UINT> delays;
    // The size covers the PropertyItem header plus the values behind it, and is 0 when the picture
    // has no delays. In a 64-bit build, three delays take 24 + 12 = 36 bytes, so nRoom is (36 -
    // 24) / 4 = 3.
    const UINT nBytes = pImage->GetPropertyItemSize(PropertyTagFrameDelay);
    if (nBytes >= sizeof(Gdiplus::PropertyItem)) {
        std::vector<BYTE> buf(nBytes);
        Gdiplus::PropertyItem* pItem = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
        if (pImage->GetPropertyItem(PropertyTagFrameDelay, nBytes, pItem) == Gdiplus::Ok && pItem->value) {
            // Only what the item holds and the buffer has room for.
            size_t nCount = pItem->length / sizeof(UINT);
            const size_t nRoom = (nBytes - sizeof(Gdiplus::PropertyItem)) / sizeof(UINT);
            const BYTE* pValue = static_cast<const BYTE*>(pItem->value);
            // When the value pointer lies inside the buffer, the count is limited by the bytes
            // left behind that pointer; otherwise by the room after the header.
            if (pValue >= buf.data() + sizeof(Gdiplus::PropertyItem) && pValue <= buf.data() + nBytes)
                nCount = std::min(nCount, static_cast<size_t>(buf.data() + nBytes - pValue) / sizeof(UINT));
            else
                nCount = std::min(nCount, nRoom);
            delays.resize(nCount);
            for (size_t i = 0; i < nCount; ++i) memcpy(&delays[i], pValue + i * sizeof(UINT), sizeof(UINT));
        }
    }

    m_nFrames = nFrames;
    m_delays = delays;
    // From here exactly one of m_pEntry and m_bOwn is set, and Unload relies on that to choose
    // between dropping a reference and freeing the handles.
    if (FitsCache(size, bReadOnly) && !m_bOwn) {
        CPictureEntry* e = AddPicture(m_path);
        e->pImage = pImage;
        e->hMemDC = hMemDC;
        e->hBitmap = hBitmap;
        e->hOldBitmap = hOld;
        e->nFrames = nFrames;
        e->delays = delays;
        e->nRef = 1;
        m_pEntry = e;
    } else {
        m_bOwn = true;
        m_hOldBitmap = hOld;
    }
    m_pImage = pImage;
    m_hMemDC = hMemDC;
    m_hBitmap = hBitmap;
    return true;
}

// False holds back the view change notice; Start and ChangeSize send it after drawing, so the host
// is not told of a size the copy does not show yet.
void CGifAnimator::SetExtentPx(SIZE size) { SetPixelSize(size.cx, size.cy, false); }

// Sets m_display and m_scale from the editor's size. Where no fitting takes place the picture
// keeps its natural size and the scale stays 0. False tells ChangeSize that there is nothing to
// redraw; LoadFromFile ignores it, as m_display is set on every path.
bool CGifAnimator::Fit() {
    m_display = m_natural;
    m_scale = 0.0f;
    // The editor's size comes from the text host or, without one, the in-place site.
    if (!m_bCompress || (!m_pInPlaceSite && !m_pTextHost)) {
        SetExtentPx(m_display);
        return true;
    }
    if (m_pTextHost) {
        RECT rc = {};
        if (SUCCEEDED(m_pTextHost->TxGetClientRect(&rc))) m_rcClip = rc;
    } else {
        HWND hWnd = nullptr;
        if (FAILED(m_pInPlaceSite->GetWindow(&hWnd)) || !::IsWindow(hWnd)) {
            SetExtentPx(m_natural);
            return false;
        }
        // Unload zeroes m_rcClip, so right after a load any non-empty client area differs from the
        // old size and goes on to the fit.
        const SIZE old = {m_rcClip.right - m_rcClip.left, m_rcClip.bottom - m_rcClip.top};
        const HRESULT hr = RefreshWindowContext();
        if (FAILED(hr) || (m_rcClip.right - m_rcClip.left == old.cx && m_rcClip.bottom - m_rcClip.top == old.cy)) {
            SetExtentPx(m_natural);
            return false;
        }
    }
    const SIZE clip = {m_rcClip.right - m_rcClip.left, m_rcClip.bottom - m_rcClip.top};
    if (clip.cx <= 0 || clip.cy <= 0) {
        SetExtentPx(m_natural);
        return false;
    }
    const PictureFit fit = FitPicture(m_natural, clip, m_bReadOnly);
    m_display = fit.display;
    m_scale = fit.scale;
    SetExtentPx(m_display);
    return true;
}

// Draws the image's active frame into the off-screen copy. The background is filled first so that
// transparent parts show m_bkColor and not the previous frame.
bool CGifAnimator::DrawFrame() {
    if (!m_hMemDC || !m_pImage || m_display.cx <= 0 || m_display.cy <= 0) return false;
    // Never past the off-screen copy, which a picture larger than the screen exceeds.
    const SIZE copy = BitmapSize(m_hBitmap);
    const int w = std::min(m_display.cx, copy.cx), h = std::min(m_display.cy, copy.cy);
    HBRUSH hBrush = ::CreateSolidBrush(m_bkColor);
    RECT rc = {0, 0, w, h};
    ::FillRect(m_hMemDC, &rc, hBrush);
    ::DeleteObject(hBrush);
    Gdiplus::Graphics g(m_hMemDC);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // Scaled to the full display size, not to w and h: a picture shown 3000 wide on a 1920 wide
    // copy is cut off at the right, not squeezed.
    const Gdiplus::Status st = g.DrawImage(m_pImage, 0, 0, static_cast<INT>(m_display.cx), static_cast<INT>(m_display.cy));
    if (m_pEntry) {
        m_pEntry->drawn = m_display;
        // A failed draw is recorded with an invalid colour, so SharedCopyShowsThis does not take
        // the copy for a good one.
        m_pEntry->drawnBk = st == Gdiplus::Ok ? m_bkColor : CLR_INVALID;
    }
    return st == Gdiplus::Ok;
}

// Compares size and colour but not the frame, which is enough because Start asks only for still
// pictures.
bool CGifAnimator::SharedCopyShowsThis() const {
    return m_pEntry && m_pEntry->drawn.cx == m_display.cx && m_pEntry->drawn.cy == m_display.cy &&
           m_pEntry->drawnBk == m_bkColor;
}

void CGifAnimator::Start() {
    if (m_nFrames < 2) {
        // A still picture's shared copy drawn for another object of this size
        // already shows this one: a paste of many faces drew each anew.
        if (!SharedCopyShowsThis() && !DrawFrame()) DrawFrame();
    } else {
        // A freshly decoded image has frame 0 active, so 1 is the next frame to select. After a
        // load m_nCurDelay is 0, so the period starts at 100 until the first NextFrame sets the
        // real one.
        m_nCurFrame = 1;
        CWinHidden::Instance().AddAnimator(this, m_nCurDelay ? m_nCurDelay : 100, m_path);
    }
    FireViewChange();
}

// Once the site has answered, the flag stays set even if a later call fails; Unload resets it.
void CGifAnimator::RefreshRects() {
    if (SUCCEEDED(RefreshWindowContext())) m_bRectsKnown = true;
}

// One animation tick: asks for a repaint, then draws and advances. With bDraw false, an object on
// a shared picture only asks for its repaint, so the shared image is not advanced once per object.
// Returns 1 when a frame was drawn and the position moved, otherwise 0.
int CGifAnimator::NextFrame(bool bDraw) {
    RefreshRects();
    if (m_pTextHost) {
        RECT inter;
        if (m_bRectsKnown) {
            if (::IntersectRect(&inter, &m_rcPos, &m_rcClip)) m_pTextHost->TxInvalidateRect(&inter, TRUE);
        } else if (bDraw || m_bOwn) {
            // A site that reports no position (Wine's): the host repaints what
            // changed, once for all the objects of a shared copy.
            FireViewChange();
        }
    } else {
        HWND hWnd = nullptr;
        if (!m_pInPlaceSite || FAILED(m_pInPlaceSite->GetWindow(&hWnd)) || !::IsWindow(hWnd)) {
            // The window is gone, so the animation ends here. Unload also calls RemoveAnimator, so
            // a caller walking its animators must allow for one being removed during this call.
            Unload();
            return 0;
        }
        if (!::IsWindowVisible(hWnd) && !bDraw && !m_bOwn) return 0;
        // An object that starts above the client area or ends within 10 pixels of its bottom is
        // invalidated directly. With a client height of 300, a bottom of 290 takes this branch and
        // 289 goes through the view change notice.
        if (m_rcPos.top < 0 || m_rcPos.bottom + 10 >= m_rcClip.bottom - m_rcClip.top)
            ::InvalidateRect(hWnd, &m_rcPos, FALSE);
        else
            FireViewChange();
    }
    if (!bDraw && !m_bOwn) return 0;
    if (m_display.cx <= 0 || m_display.cy <= 0 || !m_pImage || m_nFrames < 1) return 0;
    // The order matters: the frame selected on the last tick is drawn first, then the next one is
    // selected, and the delay used is that of the frame just drawn. With three frames, the ticks
    // see m_nCurFrame 1, 2, 0 and draw frames 0, 1, 2.
    DrawFrame();
    const GUID dim = Gdiplus::FrameDimensionTime;
    m_pImage->SelectActiveFrame(&dim, m_nCurFrame);
    const size_t nShown = m_nCurFrame == 0 ? m_nFrames - 1 : m_nCurFrame - 1;
    const UINT nPeriod = FramePeriod(m_delays.data(), m_delays.size(), nShown);
    // ChangeDelay is called only when the period differs from the last one. After a load both
    // delays are 0, so the first tick reports its period; a second frame with the same period
    // reports nothing.
    if (m_nCurDelay) m_nPrevDelay = m_nCurDelay;
    m_nCurDelay = nPeriod;
    if (m_nCurDelay != m_nPrevDelay) CWinHidden::Instance().ChangeDelay(this, nPeriod);
    if (++m_nCurFrame >= m_nFrames) m_nCurFrame = 0;
    return 1;
}

// Safe to repeat: a second call finds no frames, no entry and no own picture. The animator is
// removed first, while m_nFrames still tells that it was added and before the picture it draws is
// released.
void CGifAnimator::Unload() {
    if (m_nFrames > 1) CWinHidden::Instance().RemoveAnimator(this);
    if (m_bOwn)
        FreePicture(m_pImage, m_hMemDC, m_hBitmap, m_hOldBitmap);
    else if (m_pEntry)
        ReleasePicture(m_pEntry);
    m_pEntry = nullptr;
    // m_natural and m_display keep their old values; this null pointer is what stops NextFrame and
    // both drawing methods.
    m_pImage = nullptr;
    m_hMemDC = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
    m_path.clear();
    m_delays.clear();
    m_rcPos = RECT{0, 0, 0, 0};
    m_rcClip = RECT{0, 0, 0, 0};
    m_bRectsKnown = false;
    m_scale = 0.0f;
    m_nFrames = 0;
    m_nCurFrame = 0;
    m_nCurDelay = m_nPrevDelay = 0;
    m_bCompress = 0;
    m_bOwn = false;
}

// Failure is answered with 2, which SUCCEEDED() accepts, so a caller has to compare with S_OK. A
// null name becomes an empty path.
HRESULT CGifAnimator::LoadFromFile(BSTR file, long bCompress) {
    Unload();
    m_path.assign(file ? file : L"", file ? ::SysStringLen(file) : 0);
    if (!Load(m_bReadOnly)) {
        m_path.clear();
        m_bOwn = false;
        FireViewChange();
        return 2;
    }
    m_natural = ImageSize(m_pImage);
    m_bCompress = bCompress;
    Fit();
    Start();
    return S_OK;
}

HRESULT CGifAnimator::GetFilePath(BSTR* lpfile) { return CopyText(m_path, lpfile); }

HRESULT CGifAnimator::SetRichEditSite(IOleClientSite* lpClientSite) {
    // With no site left the answer is 2, again a success code.
    HRESULT hr = SetSite(lpClientSite, 2);
    return hr == E_NOINTERFACE ? S_OK : hr;
}

HRESULT CGifAnimator::ChangeSize() {
    if (!Fit()) return S_OK;
    // An animated picture is left to its next tick, which draws at the new size.
    if (m_nFrames < 2) DrawFrame();
    FireViewChange();
    return S_OK;
}

HRESULT CGifAnimator::GetObjectRect(RECT* lpRect) { return GetObjectRectOf(lpRect); }

// The scale in whole percent, cut off and not rounded: 0.755 gives 75. It is 0 when the picture
// was not fitted.
HRESULT CGifAnimator::GetScale(long* pScale) {
    if (!pScale) return E_POINTER;
    *pScale = static_cast<long>(m_scale * 100.0f);
    return S_OK;
}

HRESULT CGifAnimator::SetTextServices(IUnknown* pTextServices) {
    m_pTextServices = pTextServices;
    return S_OK;
}

HRESULT CGifAnimator::SetTextHost(IUnknown* pTextHost) {
    // No QueryInterface is made, so the caller must pass a real ITextHost pointer typed as
    // IUnknown.
    m_pTextHost = reinterpret_cast<ITextHost*>(pTextHost);
    DWORD bits = 0;
    // Read once, here: a later change of the editor's read-only state goes unnoticed until this
    // method is called again. Without a host the object counts as editable.
    m_bReadOnly = m_pTextHost && SUCCEEDED(m_pTextHost->TxGetPropertyBits(TXTBIT_READONLY, &bits)) &&
                  (bits & TXTBIT_READONLY);
    return S_OK;
}

HRESULT CGifAnimator::SetRefreshColor(unsigned long clr) {
    // Takes effect with the next draw; nothing is repainted here.
    m_bkColor = static_cast<COLORREF>(clr);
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

HRESULT CGifAnimator::Close(DWORD dwSaveOption) {
    // Taken off the animation before the base class closes, so that no tick draws a closing
    // object.
    Unload();
    return CEmbedObject::Close(dwSaveOption);
}

void CGifAnimator::DrawContent(HDC hdc, const RECT& rc) {
    if (!m_hMemDC || !m_pImage || m_display.cx <= 0 || m_display.cy <= 0) return;
    if (m_pEntry && (m_pEntry->drawn.cx != m_display.cx || m_pEntry->drawn.cy != m_display.cy)) {
        // The shared copy shows another object's size: draw this one's own.
        HBRUSH hBrush = ::CreateSolidBrush(m_bkColor);
        // Placed at the corner of rc but sized by m_display; the right and bottom of rc are not
        // used here or in the copy below.
        RECT r = {rc.left, rc.top, rc.left + m_display.cx, rc.top + m_display.cy};
        ::FillRect(hdc, &r, hBrush);
        ::DeleteObject(hBrush);
        Gdiplus::Graphics g(hdc);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        g.DrawImage(m_pImage, static_cast<INT>(rc.left), static_cast<INT>(rc.top), static_cast<INT>(m_display.cx),
                    static_cast<INT>(m_display.cy));
        return;
    }
    // Copied pixel for pixel without scaling, so the size is clamped to what the bitmap holds.
    const SIZE copy = BitmapSize(m_hBitmap);
    ::BitBlt(hdc, rc.left, rc.top, std::min(m_display.cx, copy.cx), std::min(m_display.cy, copy.cy), m_hMemDC, 0, 0,
             SRCCOPY);
}

}  // namespace Picembed
