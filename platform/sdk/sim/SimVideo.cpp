/*
 * Paints synthetic video into the windows assigned to streams and renders the same kind of picture
 * off screen for image files and other callers. SetWindow records a window and starts the worker
 * thread, which about every 100 ms asks Source who is on each stream, draws, and counts the frame.
 * The window map and the thread handles are shared under m_lock, while the drawing runs outside it
 * on a copy. Reset stops the thread and forgets the windows; the next SetWindow starts afresh.
 */
#include "SimVideo.h"

#include <process.h>
#include <cstring>
#include <objidl.h>
#include <gdiplus.h>
#include "SimConf.h"
#include "SimContent.h"
#include "SimMedia.h"
#include "ZqvMtMediaTypes.h"
#include "ZqvSimMedia.h"

namespace
{
std::wstring Wide(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    // The explicit length leaves the terminator out of the count, so the result has exactly n
    // characters.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

// ZQVMT_HWND_NONE is a marker value and not a window, so it has to be ruled out before GDI or
// IsWindow sees the handle.
bool DrawnWindow(HWND h)
{
    return h && reinterpret_cast<uintptr_t>(h) != ZQVMT_HWND_NONE;
}

// GDI+ must be started before this is called. The reported size exceeds n structures, because the
// strings they point to lie in the same buffer; hence a byte vector and not an array of
// ImageCodecInfo.
bool EncoderOf(const wchar_t* pszMime, CLSID& clsid)
{
    UINT n = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&n, &size) != Gdiplus::Ok || size == 0)
        return false;
    std::vector<BYTE> buf(size);
    Gdiplus::ImageCodecInfo* p = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    if (Gdiplus::GetImageEncoders(n, size, p) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < n; ++i)
        if (wcscmp(p[i].MimeType, pszMime) == 0)
        {
            clsid = p[i].Clsid;
            return true;
        }
    return false;
}
}

CSimVideo& CSimVideo::Instance()
{
    static CSimVideo s_video;
    return s_video;
}

// The handles are taken out under the lock, but the wait happens after its release: Run needs the
// same lock in each round and could not finish otherwise. The stop event is closed after the wait
// because Run waits on it.
void CSimVideo::Reset()
{
    HANDLE hThread, hStop;
    {
        CSimLock::Scope scope(m_lock);
        hThread = m_hThread;
        hStop = m_hStop;
        m_hThread = m_hStop = nullptr;
        m_windows.clear();
    }
    if (hStop)
        SetEvent(hStop);
    if (hThread)
    {
        WaitForSingleObject(hThread, 5000);
        CloseHandle(hThread);
    }
    if (hStop)
        CloseHandle(hStop);
}

void CSimVideo::SetWindow(u32 dwStream, HWND hWnd)
{
    {
        CSimLock::Scope scope(m_lock);
        TWindow& w = m_windows[dwStream];
        // A new window starts counting at 0; setting the same window again keeps its count.
        if (w.hWnd != hWnd)
            w.dwFrames = 0;
        w.hWnd = hWnd;
    }
    // Called after the scope above has ended, as EnsureThread takes the lock itself.
    EnsureThread();
}

// The window stays assigned to the stream. The handle is copied under the lock and painted outside
// it.
void CSimVideo::Clear(u32 dwStream)
{
    // The picture goes; the stream's next frame draws again.
    HWND h = nullptr;
    {
        CSimLock::Scope scope(m_lock);
        auto it = m_windows.find(dwStream);
        if (it == m_windows.end())
            return;
        h = it->second.hWnd;
    }
    if (!DrawnWindow(h) || !IsWindow(h))
        return;
    RECT rc;
    GetClientRect(h, &rc);
    if (HDC hdc = GetDC(h))
    {
        FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(h, hdc);
    }
}

u32 CSimVideo::FrameCount(u32 dwStream)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_windows.find(dwStream);
    return it == m_windows.end() ? 0 : it->second.dwFrames;
}

// Fills in who is shown on the stream; false means there is nothing to draw, and Run and
// RenderFrame then skip the picture.
bool CSimVideo::Source(u32 dwStream, std::string& number, std::string& name)
{
    // The preview shows this terminal only while a camera is plugged in.
    if (dwStream == ZQVMT_STREAM_PREVIEW && CSimMedia::Instance().List("videoCapture").byCnt == 0)
    {
        number.clear();
        name.clear();
        return false;
    }
    return CSimConf::Instance().Source(dwStream, number, name);
}

// Gives a number the same colour each time, with black for an empty one. Digits build a plain
// value, and from the first other character on the value is mixed with each character instead.
// Unsigned overflow merely wraps, so long numbers still give a hue from 0 to 359.
COLORREF CSimVideo::ColourOf(const std::string& number)
{
    if (number.empty())
        return RGB(0, 0, 0);
    // Numbers one apart land far apart on the hue circle.
    unsigned long long v = 0;
    bool bDigits = true;
    for (char c : number)
    {
        if (c < '0' || c > '9')
            bDigits = false;
        v = bDigits ? v * 10 + (c - '0') : (v ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    // Neighbours lie 137 degrees apart: 7 gives 959 % 360 = 239 and the blue RGB(0, 5, 255), 8
    // gives 1096 % 360 = 16 and the orange RGB(255, 68, 0).
    int hue = static_cast<int>((v * 137) % 360);
    // The circle has six sectors of 60 degrees, and f is the position within one, scaled to
    // 0..254. In each sector one channel is full, one is 0 and one follows f up or down.
    int sector = hue / 60, f = (hue % 60) * 255 / 60;
    int r = 0, g = 0, b = 0;
    switch (sector)
    {
    case 0: r = 255; g = f; break;
    case 1: r = 255 - f; g = 255; break;
    case 2: g = 255; b = f; break;
    case 3: g = 255 - f; b = 255; break;
    case 4: r = f; b = 255; break;
    default: r = 255; b = 255 - f; break;
    }
    return RGB(r, g, b);
}

void CSimVideo::Draw(HDC hdc, const RECT& rc, const std::string& number, const std::string& name, u32 dwFrame)
{
    HBRUSH hBack = CreateSolidBrush(RGB(24, 24, 24));
    FillRect(hdc, &rc, hBack);
    DeleteObject(hBack);
    RECT band = rc;
    // The band takes an eighth of the height, 36 of 288 rows, and at least one row so that the
    // colour shows in a very low window.
    band.bottom = rc.top + (rc.bottom - rc.top) / 8;
    if (band.bottom <= band.top)
        band.bottom = band.top + 1;
    HBRUSH hBand = CreateSolidBrush(ColourOf(number));
    FillRect(hdc, &band, hBand);
    DeleteObject(hBand);
    RECT text = rc;
    text.top = band.bottom + 4;
    text.left += 6;
    // A name equal to the number is written once; otherwise the line reads like "Name (number)
    // #12".
    std::wstring line = Wide(name) + (name == number ? L"" : L" (" + Wide(number) + L")") + L"  #" +
                        std::to_wstring(dwFrame);
    // The previous font is put back at the end, since the DC belongs to the caller. The stock font
    // itself needs no deletion.
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(240, 240, 240));
    DrawTextW(hdc, line.c_str(), static_cast<int>(line.size()), &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, hOld);
}

void CSimVideo::DrawStatic(HDC hdc, const RECT& rc, const std::string& name)
{
    HBRUSH hBack = CreateSolidBrush(kStaticColour);
    FillRect(hdc, &rc, hBack);
    DeleteObject(hBack);
    RECT text = rc;
    const std::wstring line = Wide(name);
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    DrawTextW(hdc, line.c_str(), static_cast<int>(line.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, hOld);
}

// The event is manual-reset and is created before the thread, because Run fetches it as its first
// step. With a thread already recorded the call does nothing.
void CSimVideo::EnsureThread()
{
    CSimLock::Scope scope(m_lock);
    if (m_hThread)
        return;
    m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimVideo::ThreadProc, this, 0, nullptr));
}

unsigned __stdcall CSimVideo::ThreadProc(void* p)
{
    static_cast<CSimVideo*>(p)->Run();
    return 0;
}

void CSimVideo::Run()
{
    HANDLE hStop;
    {
        CSimLock::Scope scope(m_lock);
        hStop = m_hStop;
    }
    // The wait is both the frame timer and the stop signal: a timeout draws another round, and any
    // other result ends the loop.
    while (WaitForSingleObject(hStop, 100) == WAIT_TIMEOUT)
    {
        std::map<u32, TWindow> windows;
        {
            CSimLock::Scope scope(m_lock);
            // Working on a copy lets SetWindow and FrameCount go on while the windows are being
            // painted.
            windows = m_windows;
        }
        for (auto& it : windows)
        {
            const TWindow& w = it.second;
            // The window may have been destroyed since it was set; its entry stays and is passed
            // over.
            if (!DrawnWindow(w.hWnd) || !IsWindow(w.hWnd))
                continue;
            std::string number, name;
            if (!Source(it.first, number, name))
                continue;
            // The first stream follows its sender's camera switch: no frames while it is off, its static
            // picture while it sends that.
            const u32 dwState = it.first == ZQVMT_STREAM_FIRST ? CSimConf::Instance().VideoStateOf(number)
                                                                : SIMCONF_VIDEO_CAMERA;
            if (dwState == SIMCONF_VIDEO_STOPPED)
                continue;
            RECT rc;
            GetClientRect(w.hWnd, &rc);
            HDC hdc = GetDC(w.hWnd);
            if (!hdc)
                continue;
            // The assistant stream shows the sender's pictures once the first came.
            if (dwState == SIMCONF_VIDEO_STATIC)
                DrawStatic(hdc, rc, name);
            else if (it.first != ZQVMT_STREAM_SECOND || !CSimContent::Instance().Draw(hdc, rc))
                Draw(hdc, rc, number, name, w.dwFrames + 1);
            ReleaseDC(w.hWnd, hdc);
            CSimLock::Scope scope(m_lock);
            // Looked up again because the map may have changed during the drawing. A frame painted
            // into a window that has since been replaced must not count for the new one.
            auto at = m_windows.find(it.first);
            if (at != m_windows.end() && at->second.hWnd == w.hWnd)
                ++at->second.dwFrames;
        }
    }
}

// Needs no window: a stream without one is rendered with frame number 0. False means that the
// stream has no source or the picture could not be made.
bool CSimVideo::RenderFrame(u32 dwStream, int w, int h, std::vector<u8>& bgr)
{
    std::string number, name;
    if (!Source(dwStream, number, name))
        return false;
    // Snapshots and recordings of the assistant stream are of the sender's pictures once they came.
    return (dwStream == ZQVMT_STREAM_SECOND && CSimContent::Instance().Render(w, h, bgr)) ||
           RenderPicture(number, name, FrameCount(dwStream), w, h, bgr);
}

// Draws into a memory bitmap with the same Draw that serves the windows, then copies the pixels to
// bgr without row padding.
bool CSimVideo::RenderPicture(const std::string& number, const std::string& name, u32 dwFrame, int w, int h,
                              std::vector<u8>& bgr)
{
    if (w <= 0 || h <= 0)
        return false;
    const BITMAPINFO bi = SimBgr24Info(w, h);
    void* pBits = nullptr;
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hBmp = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBmp)
    {
        DeleteDC(hdc);
        return false;
    }
    HGDIOBJ hOld = SelectObject(hdc, hBmp);
    RECT rc = {0, 0, w, h};
    Draw(hdc, rc, number, name, dwFrame);
    // GDI may batch its calls, so they must be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    SimUnpadRows(pBits, w, h, bgr);
    // The bitmap has to leave the DC before it can be deleted, and its pixels go with it, so the
    // copy above comes first.
    SelectObject(hdc, hOld);
    DeleteObject(hBmp);
    DeleteDC(hdc);
    return true;
}

bool CSimVideo::SavePicture(u32 dwStream, const std::wstring& path)
{
    const int w = 352, h = 288;
    std::vector<u8> bgr;
    if (path.empty() || !RenderFrame(dwStream, w, h, bgr))
        return false;
    // The last four characters choose the format, in either case: ".png", ".jpg", or "jpeg" as the
    // end of ".jpeg". Anything else is written as BMP.
    std::wstring ext = path.size() > 4 ? path.substr(path.size() - 4) : L"";
    for (wchar_t& c : ext)
        c = static_cast<wchar_t>(towlower(c));
    const wchar_t* pszMime = ext == L".png" ? L"image/png" : ext == L".jpg" || ext == L"jpeg" ? L"image/jpeg" : L"image/bmp";
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return false;
    bool bOk = false;
    {
        // Rows are padded to a multiple of four bytes; at 352 pixels that is 1056 with no padding.
        Gdiplus::Bitmap bmp(w, h, w * 3 + ((4 - (w * 3) % 4) % 4), PixelFormat24bppRGB, nullptr);
        Gdiplus::BitmapData data;
        Gdiplus::Rect r(0, 0, w, h);
        if (bmp.LockBits(&r, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB, &data) == Gdiplus::Ok)
        {
            // Copied row by row, since the bitmap's stride may differ from the packed w * 3 bytes
            // of bgr.
            for (int y = 0; y < h; ++y)
                memcpy(static_cast<u8*>(data.Scan0) + y * data.Stride, &bgr[static_cast<size_t>(y) * w * 3],
                       static_cast<size_t>(w) * 3);
            bmp.UnlockBits(&data);
            CLSID clsid;
            bOk = EncoderOf(pszMime, clsid) && bmp.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return bOk;
}

ZQVSIM_API void ZqvSimMedia_SetPlayWindow(uint32_t dwStream, HWND hWnd)
{
    CSimVideo::Instance().SetWindow(dwStream, hWnd);
}

ZQVSIM_API void ZqvSimMedia_ClearWindow(uint32_t dwStream)
{
    CSimVideo::Instance().Clear(dwStream);
}

ZQVSIM_API uint32_t ZqvSimMedia_StaticPictureColour() { return CSimVideo::kStaticColour; }

// Null counts as an empty number and gives black.
ZQVSIM_API uint32_t ZqvSimMedia_ColourOf(const char* pszNumber)
{
    return CSimVideo::ColourOf(pszNumber ? pszNumber : "");
}

ZQVSIM_API uint32_t ZqvSimMedia_GetFrameCount(uint32_t dwStream)
{
    return CSimVideo::Instance().FrameCount(dwStream);
}

// The number is cut to dwLen - 1 characters and terminated, so a buffer of 8 holds at most 7. The
// buffer is written even when the result is 0, and it may be null if only the result matters.
ZQVSIM_API int ZqvSimMedia_GetSource(uint32_t dwStream, char* pszNumber, uint32_t dwLen)
{
    std::string number, name;
    bool b = CSimVideo::Instance().Source(dwStream, number, name);
    if (pszNumber && dwLen)
    {
        size_t n = number.size() < dwLen - 1 ? number.size() : dwLen - 1;
        memcpy(pszNumber, number.data(), n);
        pszNumber[n] = '\0';
    }
    return b ? 1 : 0;
}
