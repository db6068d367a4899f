/*
 * Decodes a picture from a resource or file with GDI+ and paints it on a window through an
 * off-screen bitmap, so the window receives each frame in one copy. Loading clears the old
 * picture, copies the bytes into a stream, counts the frames and reads their delays. For an
 * animated picture Play then selects the first frame and starts the timer, and each tick must be
 * passed to DrawNextFrame, which draws the active frame and selects the one after it.
 */
#include "chat/AnimatedImage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

#include "ControlUI.h"

namespace {
const UINT kDefaultDelayMs = 100;
// Floor for a frame's period: a stored delay of 3 hundredths gives 30 ms and is raised to 50.
const UINT kShortestDelayMs = 50;
const UINT kLongestDelay = USER_TIMER_MAXIMUM;
const LONGLONG kLargestFile = 64 * 1024 * 1024;
}  // namespace

CAnimatedImage::CAnimatedImage(HWND hWnd) : m_hWnd(hWnd) {}

CAnimatedImage::~CAnimatedImage() { Clear(); }

void CAnimatedImage::Clear()
{
    if (m_hWnd)
        KillTimer(m_hWnd, kTimerId);
    if (m_hMemDC)
    {
        // A bitmap cannot be deleted while a DC holds it, so the DC gets its first bitmap back
        // before both are freed.
        SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
    }
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hMemDC = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
    m_cxBuffer = m_cyBuffer = 0;
    // The image goes before the stream it still reads from.
    delete m_pImage;
    m_pImage = nullptr;
    if (m_pStream)
        m_pStream->Release();
    m_pStream = nullptr;
    m_delays.clear();
    m_nFrames = 0;
    m_nNextFrame = 0;
    m_bLoaded = false;
    m_nWidth = m_nHeight = 0;
    m_nCurDelay = m_nPrevDelay = 0;
}

bool CAnimatedImage::LoadFromResource(LPCWSTR pszName, LPCWSTR pszType, HMODULE hModule)
{
    Clear();
    HRSRC hRes = FindResourceW(hModule, pszName, pszType);
    DWORD cb = hRes ? SizeofResource(hModule, hRes) : 0;
    HGLOBAL hData = cb ? LoadResource(hModule, hRes) : nullptr;
    const void* pData = hData ? LockResource(hData) : nullptr;
    return pData && LoadFromMemory(pData, cb);
}

bool CAnimatedImage::LoadFromFile(LPCWSTR pszPath)
{
    Clear();
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    std::vector<BYTE> data;
    DWORD nRead = 0;
    // Empty files and files of 64 MB or more are refused; the limit also keeps the size within the
    // DWORD that ReadFile takes.
    if (GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < kLargestFile)
    {
        data.resize(static_cast<size_t>(size.QuadPart));
        if (!ReadFile(hFile, data.data(), static_cast<DWORD>(data.size()), &nRead, nullptr) || nRead != data.size())
            data.clear();
    }
    CloseHandle(hFile);
    return !data.empty() && LoadFromMemory(data.data(), static_cast<DWORD>(data.size()));
}

void CAnimatedImage::SetRect(int left, int top, int right, int bottom)
{
    m_rcTarget.left = left;
    m_rcTarget.top = top;
    m_rcTarget.right = right;
    m_rcTarget.bottom = bottom;
}

// Relies on both callers having run Clear, since m_pStream and m_pImage are overwritten here
// without being freed. m_bLoaded is set only at the very end, and a failure once the stream exists
// goes through Clear.
bool CAnimatedImage::LoadFromMemory(const void* pData, DWORD cb)
{
    // GDI+ reads a picture from its stream for as long as it lives.
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, cb);
    void* pCopy = hCopy ? GlobalLock(hCopy) : nullptr;
    if (!pCopy)
    {
        if (hCopy)
            GlobalFree(hCopy);
        return false;
    }
    memcpy(pCopy, pData, cb);
    GlobalUnlock(hCopy);
    // TRUE makes the stream own hCopy, so it is freed by hand only when no stream came to be.
    if (FAILED(CreateStreamOnHGlobal(hCopy, TRUE, &m_pStream)))
    {
        GlobalFree(hCopy);
        m_pStream = nullptr;
        return false;
    }
    m_pImage = new Gdiplus::Image(m_pStream);   // GDI+ allocates through GdipAlloc: null on failure
    // Bytes GDI+ cannot decode are a failure, not an empty picture that claims to be loaded.
    if (!m_pImage || m_pImage->GetLastStatus() != Gdiplus::Ok || m_pImage->GetWidth() == 0 ||
        m_pImage->GetHeight() == 0)
    {
        Clear();
        return false;
    }
    m_nWidth = m_pImage->GetWidth();
    m_nHeight = m_pImage->GetHeight();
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
    ReadDelays();
    m_hMemDC = CreateCompatibleDC(nullptr);
    if (!m_hMemDC || !EnsureBuffer(static_cast<int>(m_nWidth), static_cast<int>(m_nHeight)))
    {
        Clear();
        return false;
    }
    m_bLoaded = true;
    return true;
}

void CAnimatedImage::ReadDelays()
{
    m_delays.clear();
    UINT cbProp = m_pImage->GetPropertyItemSize(PropertyTagFrameDelay);
    // A picture without this property reports size 0 and ends here with no delays, so its frames
    // take the default.
    if (cbProp < sizeof(Gdiplus::PropertyItem))
        return;
    std::vector<BYTE> buf(cbProp);
    Gdiplus::PropertyItem* pItem = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
    if (m_pImage->GetPropertyItem(PropertyTagFrameDelay, cbProp, pItem) != Gdiplus::Ok || !pItem->value)
        return;
    // One 32-bit value per frame, never read past what the item holds.
    const BYTE* pEnd = buf.data() + buf.size();
    const BYTE* pValues = static_cast<const BYTE*>(pItem->value);
    if (pValues < buf.data() || pValues > pEnd)
        return;
    size_t nValues = pItem->length / 4;
    if (nValues > static_cast<size_t>(pEnd - pValues) / 4)
        nValues = static_cast<size_t>(pEnd - pValues) / 4;
    for (size_t i = 0; i < nValues && i < m_nFrames; ++i)
    {
        UINT v = 0;
        memcpy(&v, pValues + i * 4, 4);
        m_delays.push_back(v);
    }
}

bool CAnimatedImage::EnsureBuffer(int cx, int cy)
{
    if (cx <= 0 || cy <= 0)
        return false;
    if (m_hBitmap && cx == m_cxBuffer && cy == m_cyBuffer)
        return true;
    // A fresh memory DC holds a monochrome bitmap, so the screen's DC is used to get one in
    // colour.
    HDC hScreen = GetDC(nullptr);
    HBITMAP hBitmap = hScreen ? CreateCompatibleBitmap(hScreen, cx, cy) : nullptr;
    if (hScreen)
        ReleaseDC(nullptr, hScreen);
    if (!hBitmap)
        return false;
    // Selecting the new bitmap releases the old one for deletion. Only the first call gets the
    // DC's own bitmap back, which Clear must restore.
    HGDIOBJ hPrev = SelectObject(m_hMemDC, hBitmap);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    else
        m_hOldBitmap = hPrev;
    m_hBitmap = hBitmap;
    m_cxBuffer = cx;
    m_cyBuffer = cy;
    return true;
}

RECT CAnimatedImage::Target() const { return m_pControl ? m_pControl->GetPos() : m_rcTarget; }

void CAnimatedImage::Draw(bool bCentre)
{
    if (!m_bLoaded || !IsWindow(m_hWnd))
        return;
    const RECT rc = Target();
    const int tw = rc.right - rc.left, th = rc.bottom - rc.top;
    const int w = static_cast<int>(m_nWidth), h = static_cast<int>(m_nHeight);
    // The picture keeps its own size when there is no target area or when it fits inside; it is
    // never enlarged.
    const bool bNatural = tw <= 0 || th <= 0 || (w <= tw && h <= th);
    // The area copied to the window, and where the picture lies inside it.
    POINT at = {m_x, m_y};
    if (m_pControl)
        at = POINT{rc.left, rc.top};
    int cx = w, cy = h;
    Gdiplus::Rect dst(0, 0, w, h);
    if (bNatural)
    {
        // Copying the whole target instead of just the picture fills the margins with the
        // background colour. A picture 40 wide in a target of 100 gets X = 30.
        if (bCentre && tw > 0 && th > 0)
        {
            cx = tw;
            cy = th;
            dst.X = (tw - w) / 2;
            dst.Y = (th - h) / 2;
        }
    }
    else
    {
        at = POINT{rc.left, rc.top};
        cx = tw;
        cy = th;
        dst = Gdiplus::Rect(0, 0, tw, th);
        if (m_bKeepAspect)
        {
            // The side with the larger ratio of picture to target fills it; the other is centred.
            if (static_cast<LONGLONG>(w) * th >= static_cast<LONGLONG>(h) * tw)
            {
                // A 400x200 picture in a 100x100 target: 40000 >= 20000, so the width is filled,
                // the height becomes 200 * 100 / 400 = 50 and Y is 25. The products are 64-bit so
                // that large sizes do not overflow.
                dst.Height = static_cast<INT>(static_cast<LONGLONG>(h) * tw / w);
                dst.Y = (th - dst.Height) / 2;
            }
            else
            {
                dst.Width = static_cast<INT>(static_cast<LONGLONG>(w) * th / h);
                dst.X = (tw - dst.Width) / 2;
            }
        }
    }
    if (!EnsureBuffer(cx, cy))
        return;
    {
        // The inner block ends g before BitBlt reads the same DC, so GDI+ has finished with it by
        // then.
        Gdiplus::Graphics g(m_hMemDC);
        g.Clear(Gdiplus::Color(255, GetRValue(m_crBk), GetGValue(m_crBk), GetBValue(m_crBk)));
        g.DrawImage(m_pImage, dst);
    }
    HDC hdc = GetDC(m_hWnd);
    if (!hdc)
        return;
    BitBlt(hdc, at.x, at.y, cx, cy, m_hMemDC, 0, 0, SRCCOPY);
    ReleaseDC(m_hWnd, hdc);
}

bool CAnimatedImage::Play(int x, int y)
{
    m_x = x;
    m_y = y;
    if (!m_bLoaded)
        return false;
    if (m_nFrames > 1)
    {
        GUID dim = Gdiplus::FrameDimensionTime;
        m_pImage->SelectActiveFrame(&dim, 0);
        // Frame 0 is active but not yet drawn, so the first tick shows it and then selects frame
        // 1.
        m_nNextFrame = 1;
        const UINT nPeriod = m_nCurDelay ? m_nCurDelay : kDefaultDelayMs;
        if (SetTimer(m_hWnd, kTimerId, nPeriod, nullptr))
        {
            m_nPrevDelay = m_nCurDelay;
            m_nCurDelay = nPeriod;
        }
        return true;
    }
    Draw(false);
    return true;
}

bool CAnimatedImage::DrawNextFrame()
{
    if (!m_bLoaded)
        return false;
    Draw(true);
    if (m_nFrames < 2)
        return true;
    // The frame just drawn stays for its own delay; a frame without one takes the default.
    const UINT nDrawn = (m_nNextFrame + m_nFrames - 1) % m_nFrames;
    UINT nPeriod = kDefaultDelayMs;
    // Hundredths become milliseconds: 7 gives 70. Comparing with a tenth of the limit first keeps
    // the product from overflowing. The default is only for frames past the end of the list; a
    // stored 0 ends up at 50.
    if (nDrawn < m_delays.size())
        nPeriod = m_delays[nDrawn] > kLongestDelay / 10 ? kLongestDelay : m_delays[nDrawn] * 10;
    if (nPeriod < kShortestDelayMs)
        nPeriod = kShortestDelayMs;
    GUID dim = Gdiplus::FrameDimensionTime;
    m_pImage->SelectActiveFrame(&dim, m_nNextFrame);
    m_nNextFrame = (m_nNextFrame + 1) % m_nFrames;
    // SetTimer on a running id replaces that timer, so it is called only when the period differs.
    // If it fails, m_nCurDelay keeps the old period and a later tick can try again.
    if (nPeriod != m_nCurDelay && SetTimer(m_hWnd, kTimerId, nPeriod, nullptr))
    {
        m_nPrevDelay = m_nCurDelay;
        m_nCurDelay = nPeriod;
    }
    return true;
}
