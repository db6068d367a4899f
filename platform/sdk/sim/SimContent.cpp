/*
 * Grabs a window or the screen at a steady pace on its own thread, packs each picture with zlib
 * behind a TSimContentHead and hands it to CSimConf. In the other direction it unpacks arriving
 * payloads and keeps the newest picture for drawing, copying or saving as BMP. Pictures pass
 * between the methods as top-down BGR rows without padding, which is added only where GDI or a BMP
 * file needs it. One lock guards the shared state and is not held while grabbing, packing, writing
 * files or calling CSimConf. SetTarget comes before StartCapture, and StopCapture must come
 * between two captures.
 */
#include "SimContent.h"

#include <process.h>
#include <zlib.h>
#include <cstdio>
#include <cstring>
#include "SimConf.h"
#include "SimCore.h"
#include "SimText.h"
#include "ZqvMtMedia.h"
#include "ZqvSimConf.h"

namespace
{
// Grab scales down to these limits and OnFrame refuses anything larger, so both directions depend
// on the same pair.
const u32 kMaxWidth = 1280, kMaxHeight = 1024;
const DWORD kPeriodMs = 200;

void Log(const std::string& s)
{
    OutputDebugStringA(("[simcontent] " + s + "\n").c_str());
}

std::string HandleText(HWND h)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)));
    return sz;
}
}

BITMAPINFO SimBgr24Info(int w, int h)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, so row 0 in memory is the top line, the order
    // every BGR buffer here uses.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// GDI pads each 24-bit row to a multiple of four bytes; this drops the padding. With w = 5 a row
// holds 15 bytes but the next one starts 16 bytes on.
void SimUnpadRows(const void* pBits, int w, int h, std::vector<u8>& bgr)
{
    const size_t row = static_cast<size_t>(w) * 3, stride = (row + 3) & ~static_cast<size_t>(3);
    bgr.resize(row * h);
    for (int y = 0; y < h; ++y)
        memcpy(&bgr[row * y], static_cast<const u8*>(pBits) + stride * y, row);
}

CSimContent& CSimContent::Instance()
{
    static CSimContent s_content;
    return s_content;
}

uint64_t CSimContent::NowUs()
{
    static LARGE_INTEGER s_freq = {};
    if (!s_freq.QuadPart)
        QueryPerformanceFrequency(&s_freq);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the remainder are scaled separately, so the raw counter is never
    // multiplied by a million, which could overflow. At 10,000,000 ticks a second, 25,000,000
    // ticks give 2,000,000 + 500,000 = 2,500,000 us.
    return static_cast<uint64_t>(now.QuadPart / s_freq.QuadPart) * 1000000ULL +
           static_cast<uint64_t>(now.QuadPart % s_freq.QuadPart) * 1000000ULL / static_cast<uint64_t>(s_freq.QuadPart);
}

void CSimContent::Reset()
{
    // Must run before the lock is taken: the capture thread needs that lock to finish its pass,
    // and a pass still running could count a frame after the counters were cleared.
    StopCapture();
    CSimLock::Scope scope(m_lock);
    m_hTarget = nullptr;
    m_bSending = false;
    m_dwSent = 0;
    m_qwSentBytes = 0;
    m_reason.clear();
    m_last = TSimContentFrame();
    m_lastBgr.clear();
    m_dwReceived = 0;
    m_saveFolder.clear();
    m_savedFile.clear();
}

void CSimContent::SetTarget(HWND hWnd)
{
    bool bRunning;
    {
        CSimLock::Scope scope(m_lock);
        m_hTarget = hWnd;
        bRunning = m_hThread != nullptr;
    }
    // A switch while capturing to a window that is gone ends the stream at once.
    if (bRunning && !IsWindow(hWnd))
        Fail("the shared window " + HandleText(hWnd) + " is gone");
}

// Returns ZQVMT_OK without starting anything while a thread handle is held. The handle stays after
// a capture has failed, so StopCapture has to be called before a new one can begin.
u32 CSimContent::StartCapture()
{
    HWND hTarget;
    {
        CSimLock::Scope scope(m_lock);
        if (m_hThread)
            return ZQVMT_OK;
        hTarget = m_hTarget;
    }
    if (!hTarget || !IsWindow(hTarget))
    {
        Fail(hTarget ? "the shared window " + HandleText(hTarget) + " is gone" : std::string("no window to share"));
        return SIMCONTENT_NO_TARGET;
    }
    // Held until both handles are stored. Run takes the same lock before it reads m_hStop, so the
    // new thread cannot see the event handle too early.
    CSimLock::Scope scope(m_lock);
    m_reason.clear();
    m_bFailed = false;
    m_dwNextFrame = 1;
    m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimContent::ThreadProc, this, 0, nullptr));
    return ZQVMT_OK;
}

void CSimContent::StopCapture()
{
    HANDLE hThread, hStop;
    {
        CSimLock::Scope scope(m_lock);
        hThread = m_hThread;
        hStop = m_hStop;
        // Taking the handles out under the lock gives them to this call alone; a second
        // StopCapture finds null and does nothing.
        m_hThread = m_hStop = nullptr;
        m_bSending = false;
    }
    if (hStop)
        SetEvent(hStop);
    if (hThread)
    {
        // The wait happens outside the lock because Run needs it to reach its exit. On the capture
        // thread itself the wait is skipped, since a thread waiting for its own end would just use
        // up the 5000 ms.
        if (GetThreadId(hThread) != GetCurrentThreadId())
            WaitForSingleObject(hThread, 5000);
        CloseHandle(hThread);
    }
    if (hStop)
        CloseHandle(hStop);
}

void CSimContent::SetSending(bool bSending)
{
    CSimLock::Scope scope(m_lock);
    m_bSending = bSending;
}

void CSimContent::GetSent(u32& dwFrames, uint64_t& qwBytes, std::string& reason)
{
    CSimLock::Scope scope(m_lock);
    dwFrames = m_dwSent;
    qwBytes = m_qwSentBytes;
    reason = m_reason;
}

// Records why sharing ended, stops sending, queues the failure event and issues the stream command
// with a zeroed address. It does not stop the thread: Run sees m_bFailed on its next pass and
// returns.
void CSimContent::Fail(const std::string& reason)
{
    {
        CSimLock::Scope scope(m_lock);
        if (m_bFailed)
            return;
        // The flag is set only while a capture thread is held, so the first failure of a capture
        // is reported and later ones are dropped. StartCapture clears it.
        m_bFailed = m_hThread != nullptr;
        m_reason = reason;
        m_bSending = false;
    }
    Log("capture failed: " + reason);
    CSimCore::Instance().Events().Queue(EV_ZQVMT_PCASS_SEND_FAILED_NTF, nullptr, 0, nullptr, 0);
    TTransAddr none = {};
    CSimConf::Instance().OnCommand("ZqvMt_VNCSndPcAssStreamReq", 0, &none, sizeof(none));
}

// Copies the target's rectangle from the screen, not from the window itself, so whatever covers
// the window is in the picture too. The size and pixels are filled in only on success, the reason
// only on failure.
bool CSimContent::Grab(HWND hTarget, u32& dwWidth, u32& dwHeight, std::vector<u8>& bgr, std::string& reason)
{
    if (!hTarget || !IsWindow(hTarget))
    {
        reason = "no window to share";
        return false;
    }
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT rc = screen;
    if (hTarget != GetDesktopWindow())
    {
        RECT wnd = {};
        // The part of the window beyond the screen edge is cut off; a minimised window or one
        // wholly outside has nothing to copy.
        if (IsIconic(hTarget) || !GetWindowRect(hTarget, &wnd) || !IntersectRect(&rc, &wnd, &screen))
        {
            reason = "the shared window is not on the screen";
            return false;
        }
    }
    const int srcW = rc.right - rc.left, srcH = rc.bottom - rc.top;
    int w = srcW, h = srcH;
    if (static_cast<u32>(w) > kMaxWidth || static_cast<u32>(h) > kMaxHeight)
    {
        // Scaled to fit, keeping the shape.
        const double fw = static_cast<double>(kMaxWidth) / w, fh = static_cast<double>(kMaxHeight) / h;
        // The smaller factor makes both sides fit. For 2560x1440 the factors are 0.5 and about
        // 0.71, so 0.5 gives 1280x720. A very thin window could round down to 0, hence the minimum
        // of 1.
        const double f = fw < fh ? fw : fh;
        w = static_cast<int>(w * f) > 0 ? static_cast<int>(w * f) : 1;
        h = static_cast<int>(h * f) > 0 ? static_cast<int>(h * f) : 1;
    }
    const BITMAPINFO bi = SimBgr24Info(w, h);
    HDC hScreen = GetDC(nullptr);
    if (!hScreen)
    {
        reason = "the screen cannot be read";
        return false;
    }
    HDC hMem = CreateCompatibleDC(hScreen);
    void* pBits = nullptr;
    HBITMAP hBmp = hMem ? CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0) : nullptr;
    bool bOk = false;
    if (hBmp)
    {
        HGDIOBJ hOld = SelectObject(hMem, hBmp);
        if (w == srcW && h == srcH)
            bOk = BitBlt(hMem, 0, 0, w, h, hScreen, rc.left, rc.top, SRCCOPY) != FALSE;
        else
        {
            SetStretchBltMode(hMem, COLORONCOLOR);
            bOk = StretchBlt(hMem, 0, 0, w, h, hScreen, rc.left, rc.top, srcW, srcH, SRCCOPY) != FALSE;
        }
        // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
        GdiFlush();
        if (bOk)
        {
            SimUnpadRows(pBits, w, h, bgr);
            dwWidth = static_cast<u32>(w);
            dwHeight = static_cast<u32>(h);
        }
        // The bitmap has to be selected out of the DC before it can be deleted.
        SelectObject(hMem, hOld);
        DeleteObject(hBmp);
    }
    if (hMem)
        DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    if (!bOk)
        reason = "the screen cannot be read";
    return bOk;
}

unsigned __stdcall CSimContent::ThreadProc(void* p)
{
    static_cast<CSimContent*>(p)->Run();
    return 0;
}

void CSimContent::Run()
{
    HANDLE hStop;
    {
        CSimLock::Scope scope(m_lock);
        hStop = m_hStop;
    }
    std::vector<u8> bgr, payload;
    DWORD dwDue = GetTickCount();
    for (;;)
    {
        const DWORD dwNow = GetTickCount();
        // The signed difference stays right when the tick count wraps around. A negative result
        // means the grab is overdue, and the wait below then only checks the stop event.
        const LONG nWait = static_cast<LONG>(dwDue - dwNow);
        if (WaitForSingleObject(hStop, nWait > 0 ? static_cast<DWORD>(nWait) : 0) != WAIT_TIMEOUT)
            return;
        // A late grab does not bunch the next ones together.
        dwDue = (nWait > -static_cast<LONG>(kPeriodMs) ? dwDue : GetTickCount()) + kPeriodMs;
        HWND hTarget;
        bool bSending;
        {
            CSimLock::Scope scope(m_lock);
            if (m_bFailed)
                return;
            hTarget = m_hTarget;
            bSending = m_bSending;
        }
        if (!IsWindow(hTarget))
        {
            Fail("the shared window " + HandleText(hTarget) + " is gone");
            return;
        }
        const uint64_t qwCapture = NowUs();
        u32 dwWidth = 0, dwHeight = 0;
        std::string reason;
        // A failed grab skips just this picture: a minimised window pauses the stream, while a
        // destroyed one ends it through Fail above.
        if (!Grab(hTarget, dwWidth, dwHeight, bgr, reason) || !bSending)
            continue;
        uLongf packed = compressBound(static_cast<uLong>(bgr.size()));
        // Room for the worst case is reserved behind the header; the second resize cuts the
        // payload to the length compress2 really produced.
        payload.resize(sizeof(TSimContentHead) + packed);
        if (compress2(payload.data() + sizeof(TSimContentHead), &packed, bgr.data(), static_cast<uLong>(bgr.size()),
                      Z_BEST_SPEED) != Z_OK)
            continue;
        payload.resize(sizeof(TSimContentHead) + packed);
        TSimContentHead head = {};
        {
            CSimLock::Scope scope(m_lock);
            // The number is taken only once packing has worked, so a skipped grab leaves no gap. A
            // payload that SendContent refuses has used its number but is not counted as sent.
            head.dwFrame = m_dwNextFrame++;
        }
        head.dwWidth = dwWidth;
        head.dwHeight = dwHeight;
        head.dwRawLen = static_cast<u32>(bgr.size());
        head.qwCaptureUs = qwCapture;
        memcpy(payload.data(), &head, sizeof(head));
        if (!CSimConf::Instance().SendContent(payload))
            continue;
        CSimLock::Scope scope(m_lock);
        ++m_dwSent;
        m_qwSentBytes += payload.size();
    }
}

// Checks and unpacks one payload, publishes it as the newest picture and, if a folder is set,
// saves it there. False means the payload was rejected and nothing changed; a failed save still
// returns true.
bool CSimContent::OnFrame(const u8* p, u32 n)
{
    if (n < sizeof(TSimContentHead))
        return false;
    TSimContentHead head;
    memcpy(&head, p, sizeof(head));
    // The size limits are tested before the product, which keeps it within 1280 * 3 * 1024 =
    // 3,932,160 and so within 32 bits. They also bound the buffer allocated next.
    if (!head.dwWidth || !head.dwHeight || head.dwWidth > kMaxWidth || head.dwHeight > kMaxHeight ||
        head.dwRawLen != head.dwWidth * 3 * head.dwHeight)
        return false;
    std::vector<u8> bgr(head.dwRawLen);
    uLongf raw = head.dwRawLen;
    // The unpacked length must match the header exactly, because later code indexes the rows by
    // width and height alone.
    if (uncompress(bgr.data(), &raw, p + sizeof(head), n - static_cast<u32>(sizeof(head))) != Z_OK ||
        raw != head.dwRawLen)
        return false;
    TSimContentFrame f = {};
    f.dwFrame = head.dwFrame;
    f.dwWidth = head.dwWidth;
    f.dwHeight = head.dwHeight;
    f.dwPackedLen = n - static_cast<u32>(sizeof(head));
    f.qwCaptureUs = head.qwCaptureUs;
    f.qwReceivedUs = NowUs();
    memcpy(f.achFrom, head.achFrom, sizeof(f.achFrom));
    // The name is copied as raw bytes, so the last one is forced to zero to end the string.
    f.achFrom[sizeof(f.achFrom) - 1] = '\0';
    std::wstring folder, previous;
    {
        CSimLock::Scope scope(m_lock);
        f.dwReceived = ++m_dwReceived;
        m_last = f;
        m_lastBgr = bgr;
        folder = m_saveFolder;
        previous = m_savedFile;
    }
    if (!folder.empty())
    {
        const std::wstring path = folder + L"\\dual-" + std::to_wstring(f.dwFrame) + L".bmp";
        const std::wstring part = path + L".part";
        // Written whole under another name first, so a reader never finds half a picture.
        if (WriteBmp(part, f.dwWidth, f.dwHeight, bgr) && MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        {
            // The older picture goes only after the new one is in place, so the folder keeps just
            // the newest. Equal paths occur when a frame number repeats, and deleting then would
            // remove the file just written.
            if (!previous.empty() && previous != path)
                DeleteFileW(previous.c_str());
            CSimLock::Scope scope(m_lock);
            // SaveFramesTo may have changed the folder during the write; the path is then not
            // remembered, so it does not mix with the new folder's files.
            if (m_saveFolder == folder)
                m_savedFile = path;
        }
        else
            DeleteFileW(part.c_str());
    }
    return true;
}

// Forgets the received picture and its count, which makes LastFrame return false. The save folder
// and the last saved file stay as they are.
void CSimContent::ClearReceived()
{
    CSimLock::Scope scope(m_lock);
    m_last = TSimContentFrame();
    m_lastBgr.clear();
    m_dwReceived = 0;
}

bool CSimContent::LastFrame(TSimContentFrame& frame, std::vector<u8>* pBgr)
{
    CSimLock::Scope scope(m_lock);
    if (!m_dwReceived)
        return false;
    frame = m_last;
    if (pBgr)
        *pBgr = m_lastBgr;
    return true;
}

// An empty folder turns saving off. Otherwise it must already exist, or false is returned and the
// earlier setting stays.
bool CSimContent::SaveFramesTo(const std::wstring& folder)
{
    if (!folder.empty())
    {
        DWORD dwAttr = GetFileAttributesW(folder.c_str());
        if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
            return false;
    }
    CSimLock::Scope scope(m_lock);
    m_saveFolder = folder;
    // Forgetting the last file means that it is left on disk when the next picture is saved.
    m_savedFile.clear();
    return true;
}

bool CSimContent::SaveLast(const std::wstring& path)
{
    TSimContentFrame f;
    std::vector<u8> bgr;
    return LastFrame(f, &bgr) && WriteBmp(path, f.dwWidth, f.dwHeight, bgr);
}

// Builds the whole file in memory and writes it in one call; if that comes up short, the partial
// file is deleted. The pixel buffer must be exactly width * 3 * height bytes.
bool CSimContent::WriteBmp(const std::wstring& path, u32 dwWidth, u32 dwHeight, const std::vector<u8>& bgr)
{
    const size_t row = static_cast<size_t>(dwWidth) * 3;
    if (path.empty() || bgr.size() != row * dwHeight)
        return false;
    const size_t stride = (row + 3) & ~static_cast<size_t>(3);
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = static_cast<DWORD>(fh.bfOffBits + stride * dwHeight);
    ih.biSize = sizeof(ih);
    ih.biWidth = static_cast<LONG>(dwWidth);
    ih.biHeight = static_cast<LONG>(dwHeight);
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = static_cast<DWORD>(stride * dwHeight);
    std::vector<u8> body(fh.bfSize, 0);
    memcpy(body.data(), &fh, sizeof(fh));
    memcpy(body.data() + sizeof(fh), &ih, sizeof(ih));
    // A positive biHeight means the bottom row comes first, so rows are stored in reverse. At 5x2
    // the stride is 16 and the headers take 54 bytes: the top row goes to offset 70, the bottom
    // one to 54.
    for (u32 y = 0; y < dwHeight; ++y)
        memcpy(body.data() + fh.bfOffBits + stride * (dwHeight - 1 - y), &bgr[row * y], row);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwDone = 0;
    const bool bOk = WriteFile(h, body.data(), static_cast<DWORD>(body.size()), &dwDone, nullptr) && dwDone == body.size();
    CloseHandle(h);
    if (!bOk)
        DeleteFileW(path.c_str());
    return bOk;
}

// Stretches the newest picture over the whole rectangle without keeping its shape. False means no
// frame has been received.
bool CSimContent::Draw(HDC hdc, const RECT& rc)
{
    TSimContentFrame f;
    std::vector<u8> bgr;
    if (!LastFrame(f, &bgr))
        return false;
    const size_t row = static_cast<size_t>(f.dwWidth) * 3, stride = (row + 3) & ~static_cast<size_t>(3);
    // StretchDIBits expects rows padded to four bytes, so the padding is put back. Widths
    // divisible by four need no copy.
    if (stride != row)
    {
        std::vector<u8> padded(stride * f.dwHeight, 0);
        for (u32 y = 0; y < f.dwHeight; ++y)
            memcpy(&padded[stride * y], &bgr[row * y], row);
        bgr.swap(padded);
    }
    const BITMAPINFO bi = SimBgr24Info(static_cast<int>(f.dwWidth), static_cast<int>(f.dwHeight));
    SetStretchBltMode(hdc, HALFTONE);
    StretchDIBits(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, 0, 0, static_cast<int>(f.dwWidth),
                  static_cast<int>(f.dwHeight), bgr.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
    return true;
}

// Draws through Draw into an off-screen bitmap of the wanted size and returns it without padding.
// When there is no frame, bgr is left untouched.
bool CSimContent::Render(int w, int h, std::vector<u8>& bgr)
{
    if (w <= 0 || h <= 0)
        return false;
    const BITMAPINFO bi = SimBgr24Info(w, h);
    HDC hdc = CreateCompatibleDC(nullptr);
    void* pBits = nullptr;
    HBITMAP hBmp = hdc ? CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0) : nullptr;
    bool bOk = false;
    if (hBmp)
    {
        HGDIOBJ hOld = SelectObject(hdc, hBmp);
        const RECT rc = {0, 0, w, h};
        bOk = Draw(hdc, rc);
        GdiFlush();
        if (bOk)
            SimUnpadRows(pBits, w, h, bgr);
        SelectObject(hdc, hOld);
        DeleteObject(hBmp);
    }
    if (hdc)
        DeleteDC(hdc);
    return bOk;
}

ZQVSIM_API uint64_t ZqvSimContent_NowUs()
{
    return CSimContent::NowUs();
}

// Returns 1 whenever a frame exists, even if dwBufSize is too small and no pixels were copied. A
// caller can work out the size from the frame: 1280x720 needs 2,764,800 bytes.
ZQVSIM_API int ZqvSimContent_GetLastFrame(TSimContentFrame* pFrame, void* pBgr, uint32_t dwBufSize)
{
    TSimContentFrame f;
    std::vector<u8> bgr;
    if (!CSimContent::Instance().LastFrame(f, pBgr ? &bgr : nullptr))
        return 0;
    if (pFrame)
        *pFrame = f;
    if (pBgr && dwBufSize >= bgr.size())
        memcpy(pBgr, bgr.data(), bgr.size());
    return 1;
}

// A null folder counts as empty and turns saving off.
ZQVSIM_API int ZqvSimContent_SaveFramesTo(const wchar_t* pszFolder)
{
    return CSimContent::Instance().SaveFramesTo(pszFolder ? pszFolder : L"") ? 1 : 0;
}

ZQVSIM_API int ZqvSimContent_SaveLastFrame(const wchar_t* pszPath)
{
    return pszPath && CSimContent::Instance().SaveLast(pszPath) ? 1 : 0;
}

// Each output is optional. The totals cover every capture since the last Reset, as StartCapture
// clears the reason but not the counters.
ZQVSIM_API void ZqvSimContent_GetSent(uint32_t* pdwFrames, uint64_t* pqwBytes, char* pszReason, uint32_t dwLen)
{
    u32 dwFrames = 0;
    uint64_t qwBytes = 0;
    std::string reason;
    CSimContent::Instance().GetSent(dwFrames, qwBytes, reason);
    if (pdwFrames)
        *pdwFrames = dwFrames;
    if (pqwBytes)
        *pqwBytes = qwBytes;
    if (pszReason && dwLen)
        SimPut(pszReason, dwLen, reason);
}

ZQVSIM_API void ZqvSimContent_SetTarget(HWND hWnd)
{
    CSimContent::Instance().SetTarget(hWnd);
}

ZQVSIM_API uint32_t ZqvSimContent_StartCapture()
{
    return CSimContent::Instance().StartCapture();
}

ZQVSIM_API void ZqvSimContent_StopCapture()
{
    CSimContent::Instance().StopCapture();
}

ZQVSIM_API void ZqvSimContent_SetSending(int bSending)
{
    CSimContent::Instance().SetSending(bSending != 0);
}
