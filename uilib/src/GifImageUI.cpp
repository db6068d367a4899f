/*
 * Loads an image through GDI+ from a file, a resource or memory and plays its frames on a manager
 * timer. The three Load overloads end in the one taking memory, which copies the data into a
 * stream that m_pGifImage reads from for as long as it lives. Loading does not start the
 * animation: Start sets the timer, and each tick in DoEvent selects the next frame, adjusts the
 * delay and asks for a repaint, which DrawFrameGIF carries out.
 */
#include "GifImageUI.h"
#include <ole2.h>
#include "PaintManagerUI.h"
#include <gdiplus.h>
#include <stdlib.h>
#include <string.h>

namespace LumoraCore {

namespace {
const PROPID kGifFrameDelayTag = 0x5100;
// Lower limit for a frame's delay, also used when the image gives none.
const UINT kGifMinDelayMs = 50;
const UINT kGifFirstDelayMs = 100;
}  // namespace

CGifImageUI::CGifImageUI()
    : m_nFrameCount(0), m_nFramePosition(0), m_pPropertyItem(NULL), m_nImageWidth(0), m_nImageHeight(0),
      m_nCurrentDelay(0), m_nPreviousDelay(0), m_pGifImage(NULL), m_bSameScale(false), m_dwFrameBkColor(0x00FFFFFF),
      m_bPlaying(false), m_hMemDC(NULL), m_hMemBitmap(NULL), m_pStream(NULL), m_guidDimension() {}

CGifImageUI::~CGifImageUI() { DeleteGif(); }

LPCWSTR CGifImageUI::GetClass() const { return L"GifUI"; }

LPVOID CGifImageUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"GifCtrl") == 0) return static_cast<CGifImageUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// Returns the control to its empty state. Pointers are nulled and counters zeroed, so it can be
// called repeatedly, as the Load overloads do when one calls another.
void CGifImageUI::DeleteGif() {
    if (m_pManager) m_pManager->KillTimer(this, GIF_TIMER_ID);
    m_bPlaying = false;
    if (m_hMemDC) ::DeleteDC(m_hMemDC);
    if (m_hMemBitmap) ::DeleteObject(m_hMemBitmap);
    m_hMemDC = NULL;
    m_hMemBitmap = NULL;
    // The image must go before the stream is released, since GDI+ may read from the stream for as
    // long as the image exists.
    delete m_pGifImage;
    m_pGifImage = NULL;
    if (m_pStream) m_pStream->Release();
    m_pStream = NULL;
    free(m_pPropertyItem);
    m_pPropertyItem = NULL;
    m_nFrameCount = 0;
    m_nFramePosition = 0;
    m_nCurrentDelay = 0;
    m_nPreviousDelay = 0;
    m_nImageWidth = 0;
    m_nImageHeight = 0;
}

bool CGifImageUI::Load(LPCWSTR pstrPath) {
    DeleteGif();
    if (pstrPath == NULL || *pstrPath == L'\0') return false;
    HANDLE hFile = ::CreateFileW(pstrPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    DWORD dwSize = ::GetFileSize(hFile, NULL);
    bool ok = false;
    // An empty file is rejected here, as is a size that could not be read.
    if (dwSize != INVALID_FILE_SIZE && dwSize != 0) {
        HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, dwSize);
        void* p = hMem ? ::GlobalLock(hMem) : NULL;
        DWORD dwRead = 0;
        if (p && ::ReadFile(hFile, p, dwSize, &dwRead, NULL) && dwRead == dwSize) {
            // The inner Load makes its own copy, so this buffer can be unlocked and freed right
            // after, whatever the outcome.
            ok = Load(p, dwSize);
        }
        if (p) ::GlobalUnlock(hMem);
        if (hMem) ::GlobalFree(hMem);
    }
    ::CloseHandle(hFile);
    return ok;
}

bool CGifImageUI::Load(LPCWSTR pstrResName, LPCWSTR pstrResType, HMODULE hModule) {
    // Done before the lookup, so a missing resource leaves the control empty and not showing the
    // previous picture.
    DeleteGif();
    HRSRC hRsrc = ::FindResourceW(hModule, pstrResName, pstrResType);
    if (hRsrc == NULL) return false;
    DWORD dwSize = ::SizeofResource(hModule, hRsrc);
    HGLOBAL hRes = ::LoadResource(hModule, hRsrc);
    // Resource memory belongs to the module and is not freed here.
    const void* pRes = hRes ? ::LockResource(hRes) : NULL;
    if (pRes == NULL || dwSize == 0) return false;
    return Load(pRes, dwSize);
}

bool CGifImageUI::Load(const void* pData, size_t nSize) {
    DeleteGif();
    if (pData == NULL || nSize == 0 || nSize > 0x7FFFFFFF) return false;
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (hMem == NULL) return false;
    void* p = ::GlobalLock(hMem);
    if (p == NULL) {
        ::GlobalFree(hMem);
        return false;
    }
    memcpy(p, pData, nSize);
    ::GlobalUnlock(hMem);
    // TRUE hands the memory to the stream, which frees it on its last release. Only when the call
    // fails does the block still belong to this method.
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &m_pStream))) {
        ::GlobalFree(hMem);
        m_pStream = NULL;
        return false;
    }
    m_pGifImage = Gdiplus::Image::FromStream(m_pStream);
    // GDI+ can return an object for data it could not decode, so the status has to be checked as
    // well as the pointer.
    if (m_pGifImage == NULL || m_pGifImage->GetLastStatus() != Gdiplus::Ok) {
        DeleteGif();
        return false;
    }
    UINT nDimensions = m_pGifImage->GetFrameDimensionsCount();
    if (nDimensions > 0) {
        GUID* pIds = new GUID[nDimensions];
        if (m_pGifImage->GetFrameDimensionsList(pIds, nDimensions) == Gdiplus::Ok) {
            // A GIF has a single dimension, time, so the first entry is the one that counts
            // frames.
            m_guidDimension = pIds[0];
            m_nFrameCount = m_pGifImage->GetFrameCount(&m_guidDimension);
        }
        delete[] pIds;
    }
    UINT nPropSize = m_pGifImage->GetPropertyItemSize(kGifFrameDelayTag);
    if (nPropSize > 0) {
        // The property's size includes its values, which GDI+ places in the same block behind the
        // header; one free therefore releases both.
        m_pPropertyItem = static_cast<Gdiplus::PropertyItem*>(malloc(nPropSize));
        if (m_pPropertyItem &&
            m_pGifImage->GetPropertyItem(kGifFrameDelayTag, nPropSize, m_pPropertyItem) != Gdiplus::Ok) {
            free(m_pPropertyItem);
            m_pPropertyItem = NULL;
        }
    }
    TestForAnimatedGIF();
    m_nImageWidth = static_cast<int>(m_pGifImage->GetWidth());
    m_nImageHeight = static_cast<int>(m_pGifImage->GetHeight());
    Invalidate();
    return true;
}

bool CGifImageUI::TestForAnimatedGIF() { return m_nFrameCount > 1; }
bool CGifImageUI::IsAnimatedGIF() const { return m_nFrameCount > 1; }

UINT CGifImageUI::FrameDelay(UINT nFrame) const {
    UINT nDelay = 0;
    if (m_pPropertyItem != NULL && m_pPropertyItem->value != NULL &&
        (static_cast<size_t>(nFrame) + 1) * sizeof(UINT32) <= m_pPropertyItem->length) {
        UINT32 v = 0;
        memcpy(&v, static_cast<const BYTE*>(m_pPropertyItem->value) + nFrame * sizeof(UINT32), sizeof(v));
        // GIF delays are in hundredths of a second: a stored 10 gives 100 ms, while a stored 2
        // gives 20 ms and is raised to 50 by the return below.
        nDelay = v * 10;
    }
    return nDelay < kGifMinDelayMs ? kGifMinDelayMs : nDelay;
}

bool CGifImageUI::Start() {
    // A single picture needs no timer, so the call reports false for it and also when nothing is
    // loaded.
    if (!IsAnimatedGIF()) return false;
    m_bPlaying = true;
    // Before the first tick no delay has been read, so the first frame stays for kGifFirstDelayMs;
    // after a Stop the delay of the current frame is used again.
    if (m_pManager) m_pManager->SetTimer(this, GIF_TIMER_ID, m_nCurrentDelay ? m_nCurrentDelay : kGifFirstDelayMs);
    return true;
}

bool CGifImageUI::Stop() {
    if (m_pManager) m_pManager->KillTimer(this, GIF_TIMER_ID);
    m_bPlaying = false;
    return true;
}

void CGifImageUI::SetFrameBKColor(DWORD dwColor) {
    m_dwFrameBkColor = dwColor;
    Invalidate();
}

void CGifImageUI::SetSameScale(bool bSameScale) {
    m_bSameScale = bSameScale;
    Invalidate();
}

void CGifImageUI::DoEvent(TEventUI& event) {
    if (event.Type != EVT_TIMER || event.wParam != GIF_TIMER_ID || m_pGifImage == NULL || m_nFrameCount == 0)
        return;
    m_nFramePosition++;
    // Wraps to the first frame after the last, so the animation repeats without end.
    if (m_nFramePosition >= m_nFrameCount) m_nFramePosition = 0;
    m_pGifImage->SelectActiveFrame(&m_guidDimension, m_nFramePosition);
    m_nCurrentDelay = FrameDelay(m_nFramePosition);
    // The timer repeats by itself, so it is set anew only when this frame's delay differs from the
    // last one.
    if (m_nCurrentDelay != m_nPreviousDelay) {
        m_nPreviousDelay = m_nCurrentDelay;
        if (m_pManager) {
            m_pManager->KillTimer(this, GIF_TIMER_ID);
            m_pManager->SetTimer(this, GIF_TIMER_ID, m_nCurrentDelay);
        }
    }
    Invalidate();
}

void CGifImageUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"imagepath") == 0) {
        Load(pstrValue);
    } else if (wcscmp(pstrName, L"bkcolor") == 0) {
        // The number is read as hexadecimal AARRGGBB with or without the leading "#". Six digits
        // leave the alpha at zero, and DrawFrameGIF then paints no background.
        if (*pstrValue == L'#') pstrValue++;
        SetFrameBKColor(static_cast<DWORD>(wcstoul(pstrValue, NULL, 16)));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CGifImageUI::PaintStatusImage(HDC hDC) { DrawFrameGIF(hDC); }

void CGifImageUI::DrawFrameGIF(HDC hDC) {
    if (m_pGifImage == NULL || hDC == NULL || m_nImageWidth <= 0 || m_nImageHeight <= 0) return;
    const RECT& r = m_rcItem;
    int cx = r.right - r.left, cy = r.bottom - r.top;
    Gdiplus::Graphics graphics(hDC);
    // A zero alpha, as in the default colour, means that no background is filled.
    if ((m_dwFrameBkColor >> 24) != 0) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(m_dwFrameBkColor)};
        graphics.FillRectangle(&brush, r.left, r.top, cx, cy);
    }
    int x, y, w, h;
    // Drawn at its own size and centred when the area is larger both ways, so small pictures are
    // not blown up. An area without width or height takes this branch too.
    if ((cx <= 0 || cy <= 0) || (cx > m_nImageWidth && cy > m_nImageHeight)) {
        w = m_nImageWidth;
        h = m_nImageHeight;
        x = r.left + (cx - w) / 2;
        y = r.top + (cy - h) / 2;
    } else if (m_bSameScale) {
        // As large as fits, the picture's own proportions kept.
        long long sx = static_cast<long long>(cx) * m_nImageHeight, sy = static_cast<long long>(cy) * m_nImageWidth;
        // Compares the two proportions by cross-multiplying, without division, in 64 bits so that
        // large sizes cannot overflow. A 200 by 100 picture in a 100 by 100 area gives 10000
        // against 20000, so the width limits: it is drawn 100 by 50, placed 25 below the top.
        if (sx <= sy) {
            w = cx;
            h = static_cast<int>(static_cast<long long>(cx) * m_nImageHeight / m_nImageWidth);
        } else {
            h = cy;
            w = static_cast<int>(static_cast<long long>(cy) * m_nImageWidth / m_nImageHeight);
        }
        x = r.left + (cx - w) / 2;
        y = r.top + (cy - h) / 2;
    } else {
        // Stretched to fill the area, so the proportions may change.
        x = r.left;
        y = r.top;
        w = cx;
        h = cy;
    }
    graphics.DrawImage(m_pGifImage, x, y, w, h);
}

}  // namespace LumoraCore
