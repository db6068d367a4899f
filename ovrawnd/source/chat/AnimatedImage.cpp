#include "chat/AnimatedImage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <new>

namespace {
const UINT kDefaultDelayMs = 100;
const UINT kShortestDelayMs = 50;
}  // namespace

CAnimatedImage::CAnimatedImage(HWND hWnd)
    : m_hWnd(hWnd), m_pImage(nullptr), m_pStream(nullptr), m_nFrames(0), m_nCurrent(0), m_x(0), m_y(0),
      m_bPlaying(false)
{
}

CAnimatedImage::~CAnimatedImage()
{
    if (m_hWnd)
        KillTimer(m_hWnd, kTimerId);
    Release();
}

void CAnimatedImage::Release()
{
    delete m_pImage;
    m_pImage = nullptr;
    if (m_pStream)
        m_pStream->Release();
    m_pStream = nullptr;
    m_delays.clear();
    m_nFrames = 0;
    m_nCurrent = 0;
    m_bPlaying = false;
}

BOOL CAnimatedImage::LoadFromResource(LPCWSTR pszName, LPCWSTR pszType, HMODULE hModule)
{
    Release();
    HRSRC hRes = FindResourceW(hModule, pszName, pszType);
    DWORD cb = hRes ? SizeofResource(hModule, hRes) : 0;
    HGLOBAL hData = cb ? LoadResource(hModule, hRes) : nullptr;
    const void* pData = hData ? LockResource(hData) : nullptr;
    if (!pData)
        return FALSE;
    return LoadFromMemory(pData, cb);
}

BOOL CAnimatedImage::LoadFromFile(LPCWSTR pszPath)
{
    Release();
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size = {};
    std::vector<BYTE> data;
    DWORD nRead = 0;
    if (GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < 64 * 1024 * 1024)
    {
        data.resize(static_cast<size_t>(size.QuadPart));
        if (!ReadFile(hFile, data.data(), static_cast<DWORD>(data.size()), &nRead, nullptr) || nRead != data.size())
            data.clear();
    }
    CloseHandle(hFile);
    return data.empty() ? FALSE : LoadFromMemory(data.data(), static_cast<DWORD>(data.size()));
}

void CAnimatedImage::SetRect(const RECT& rc)
{
    m_rcTarget = rc;
    m_bHasRect = rc.right > rc.left && rc.bottom > rc.top;
}

BOOL CAnimatedImage::LoadFromMemory(const void* pData, DWORD cb)
{
    // GDI+ reads a picture from its stream for as long as it lives.
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, cb);
    void* pCopy = hCopy ? GlobalLock(hCopy) : nullptr;
    if (!pCopy)
    {
        if (hCopy)
            GlobalFree(hCopy);
        return FALSE;
    }
    memcpy(pCopy, pData, cb);
    GlobalUnlock(hCopy);
    if (FAILED(CreateStreamOnHGlobal(hCopy, TRUE, &m_pStream)))
    {
        GlobalFree(hCopy);
        m_pStream = nullptr;
        return FALSE;
    }
    m_pImage = new Gdiplus::Image(m_pStream);   // GDI+ allocates through GdipAlloc: null on failure
    if (!m_pImage || m_pImage->GetLastStatus() != Gdiplus::Ok || m_pImage->GetWidth() == 0)
    {
        Release();
        return FALSE;
    }
    m_nFrames = 1;
    UINT nDims = m_pImage->GetFrameDimensionsCount();
    if (nDims > 0)
    {
        std::vector<GUID> dims(nDims);
        if (m_pImage->GetFrameDimensionsList(dims.data(), nDims) == Gdiplus::Ok)
        {
            UINT n = m_pImage->GetFrameCount(&dims[0]);
            if (n > 1)
                m_nFrames = n;
        }
    }
    m_delays.assign(m_nFrames, 0);
    UINT cbProp = m_pImage->GetPropertyItemSize(PropertyTagFrameDelay);
    if (cbProp >= sizeof(Gdiplus::PropertyItem))
    {
        std::vector<BYTE> buf(cbProp);
        Gdiplus::PropertyItem* pItem = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
        if (m_pImage->GetPropertyItem(PropertyTagFrameDelay, cbProp, pItem) == Gdiplus::Ok && pItem->value)
        {
            // Hundredths of a second, one 32-bit value per frame.
            UINT nValues = pItem->length / 4;
            const UINT* pValues = static_cast<const UINT*>(pItem->value);
            for (UINT i = 0; i < m_nFrames && i < nValues; ++i)
                m_delays[i] = pValues[i] * 10;
        }
    }
    return TRUE;
}

UINT CAnimatedImage::DelayOf(UINT nFrame) const
{
    UINT ms = nFrame < m_delays.size() ? m_delays[nFrame] : 0;
    return ms ? ms : kDefaultDelayMs;
}

void CAnimatedImage::DrawFrame(UINT nFrame)
{
    if (!m_pImage || !IsWindow(m_hWnd))
        return;
    if (m_nFrames > 1)
    {
        GUID dim = Gdiplus::FrameDimensionTime;
        m_pImage->SelectActiveFrame(&dim, nFrame);
    }
    HDC hdc = GetDC(m_hWnd);
    if (!hdc)
        return;
    {
        Gdiplus::Graphics g(hdc);
        if (m_bHasRect)
            g.DrawImage(m_pImage, static_cast<INT>(m_rcTarget.left), static_cast<INT>(m_rcTarget.top),
                        static_cast<INT>(m_rcTarget.right - m_rcTarget.left),
                        static_cast<INT>(m_rcTarget.bottom - m_rcTarget.top));
        else
            g.DrawImage(m_pImage, m_x, m_y, static_cast<INT>(m_pImage->GetWidth()),
                        static_cast<INT>(m_pImage->GetHeight()));
    }
    ReleaseDC(m_hWnd, hdc);
}

int CAnimatedImage::Play(int x, int y)
{
    if (!m_pImage)
        return 0;
    m_x = x;
    m_y = y;
    m_nCurrent = 0;
    DrawFrame(0);
    if (m_nFrames > 1)
    {
        m_nCurrent = 1;
        m_bPlaying = SetTimer(m_hWnd, kTimerId, DelayOf(0), nullptr) != 0;
    }
    return 1;
}

void CAnimatedImage::DrawNextFrame()
{
    if (!m_pImage || m_nFrames < 2)
        return;
    UINT nFrame = m_nCurrent % m_nFrames;
    DrawFrame(nFrame);
    m_nCurrent = (nFrame + 1) % m_nFrames;
    UINT ms = DelayOf(nFrame);
    SetTimer(m_hWnd, kTimerId, ms < kShortestDelayMs ? kShortestDelayMs : ms, nullptr);
}
