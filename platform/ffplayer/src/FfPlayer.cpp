// One worker per instance reads its stream and draws every frame into the
// window the instance was opened for: filled with the source's colour, with the
// source's name and the frame number. The position follows the frames' times.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <process.h>

#include <string>

#include "FfStream.h"
#include "ffplayer.h"

namespace {

// The longest single wait while frames are read, in ReadLine and in the pause wait, so a stop or a
// seek is noticed about this soon.
const DWORD kStepMs = 50;

// Shared by the worker and the player_ calls. The window, address, headers and time-out are set
// before the thread starts and not changed afterwards, so the worker reads them without the lock.
struct CFfInstance
{
    CRITICAL_SECTION lock;
    HWND hWnd = nullptr;
    TFfUrl url;
    std::string headers;
    int nOpenTimeoutMs = 5000;
    HANDLE hThread = nullptr;
    HANDLE hWake = nullptr;
    // Written under the lock.
    bool bStop = false;
    bool bPlaying = true;
    // -1 means no seek is pending; player_seek raises negative targets to 0, so none can be
    // mistaken for it.
    int64_t llSeekMs = -1;
    int64_t llPosMs = 0;
    int32_t nVolume = 0;
    RECT rcDraw = {};
    bool bRectSet = false;
};

class CLock
{
public:
    explicit CLock(CFfInstance* p) : m_p(p) { EnterCriticalSection(&m_p->lock); }
    ~CLock() { LeaveCriticalSection(&m_p->lock); }

private:
    CFfInstance* m_p;
};

// Posting does not wait for the window's thread, which may itself be waiting for the worker in
// player_close; a sent message could leave both waiting for each other.
void Post(CFfInstance* p, uint32_t dwCode)
{
    if (IsWindow(p->hWnd))
        PostMessageW(p->hWnd, WM_MEDIA_EVENT, dwCode, 0);
}

SOCKET Connect(CFfInstance* p, int64_t llStartMs)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pList = nullptr;
    if (getaddrinfo(p->url.host.c_str(), std::to_string(p->url.wPort).c_str(), &hints, &pList) != 0 || !pList)
        return INVALID_SOCKET;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const bool bOk = s != INVALID_SOCKET && connect(s, pList->ai_addr, static_cast<int>(pList->ai_addrlen)) == 0;
    freeaddrinfo(pList);
    if (!bOk)
    {
        if (s != INVALID_SOCKET)
            closesocket(s);
        return INVALID_SOCKET;
    }
    const std::string request = FfBuildRequest(p->url, p->headers, llStartMs);
    if (send(s, request.data(), static_cast<int>(request.size()), 0) != static_cast<int>(request.size()))
    {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

bool Stopping(CFfInstance* p)
{
    CLock lock(p);
    return p->bStop;
}

// One line of the stream (without its end); 0 a line, 1 nothing within a step, -1 the stream ended.
int ReadLine(SOCKET s, std::string& buffer, std::string& line)
{
    // The caller keeps buffer between calls: what follows the first line end, or a line that has
    // only partly arrived, stays there for the next call. Bytes read beyond the answer's head thus
    // become the first frame lines.
    for (;;)
    {
        const size_t n = buffer.find('\n');
        if (n != std::string::npos)
        {
            line = buffer.substr(0, n);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            buffer.erase(0, n + 1);
            return 0;
        }
        if (buffer.size() > 65536)
            return -1;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval tv = {0, static_cast<long>(kStepMs * 1000)};
        // Waiting here first bounds the wait to a step, which recv on a blocking socket would not
        // do; Winsock ignores the first argument.
        const int nReady = select(0, &set, nullptr, nullptr, &tv);
        if (nReady < 0)
            return -1;
        if (nReady == 0)
            return 1;
        char buf[2048];
        const int k = recv(s, buf, sizeof(buf), 0);
        if (k <= 0)
            return -1;
        buffer.append(buf, static_cast<size_t>(k));
    }
}

// Reads the status line and the headers; false unless the answer is 200 within the time-out.
bool ReadAnswerHead(CFfInstance* p, SOCKET s, std::string& buffer)
{
    std::string line;
    bool bFirst = true, bOk = false;
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        const int r = ReadLine(s, buffer, line);
        if (r < 0 || Stopping(p))
            return false;
        if (r > 0)
        {
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
            // 0x10 it gives 32 ms.
            if (GetTickCount() - dwStart > static_cast<DWORD>(p->nOpenTimeoutMs))
                return false;
            continue;
        }
        if (bFirst)
        {
            // The first comparison fails on a line shorter than nine characters, which keeps the
            // second from throwing for a start beyond the end.
            bOk = line.compare(0, 9, "HTTP/1.1 ") == 0 && line.compare(9, 3, "200") == 0;
            bFirst = false;
            if (!bOk)
                return false;
        }
        else if (line.empty())
            return bOk;
    }
}

void Draw(CFfInstance* p, const TFfFrame& f)
{
    RECT rc;
    {
        CLock lock(p);
        rc = p->rcDraw;
        if (!p->bRectSet)
            GetClientRect(p->hWnd, &rc);
    }
    HDC hdc = GetDC(p->hWnd);
    if (!hdc)
        return;
    HBRUSH hBrush = CreateSolidBrush(f.dwColour);
    FillRect(hdc, &rc, hBrush);
    DeleteObject(hBrush);
    // Dark text on light sources, light text on dark ones.
    const int nLight = GetRValue(f.dwColour) * 3 + GetGValue(f.dwColour) * 6 + GetBValue(f.dwColour);
    // The weighted sum runs up to 255 * 10 = 2550, so 1275 is its half. C81E32 gives 200 * 3 + 30
    // * 6 + 50 = 830 and therefore white text.
    SetTextColor(hdc, nLight > 1275 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);
    const std::string text = f.name + "  #" + std::to_string(f.dwFrame);
    RECT rcText = {rc.left + 8, rc.bottom - 28, rc.right - 8, rc.bottom - 6};
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &rcText, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
    ReleaseDC(p->hWnd, hdc);
}

// The outer loop makes one connection per pass; the inner one reads frames until a stop or a seek.
// Frames are drawn as their lines arrive, without a clock here, so the server sets the pace.
unsigned __stdcall Worker(void* pv)
{
    CFfInstance* p = static_cast<CFfInstance*>(pv);
    int64_t llStartMs = 0;
    bool bOpened = false;
    for (;;)
    {
        SOCKET s = Connect(p, llStartMs);
        std::string buffer;
        if (s == INVALID_SOCKET || !ReadAnswerHead(p, s, buffer))
        {
            if (s != INVALID_SOCKET)
                closesocket(s);
            if (!Stopping(p))
                Post(p, FFPLAYER_EVENT_FAIL);
            return 0;
        }
        Post(p, bOpened ? FFPLAYER_EVENT_SEEK : FFPLAYER_EVENT_OPEN);
        bOpened = true;
        bool bEnded = false;
        for (;;)
        {
            bool bPlaying;
            int64_t llSeek;
            {
                // The flags and the pending seek are taken in one locked step and the seek is
                // cleared with it, so a later player_seek is not lost; of several seeks between
                // two passes only the last counts. The return on a stop releases the lock through
                // CLock.
                CLock lock(p);
                if (p->bStop)
                {
                    closesocket(s);
                    return 0;
                }
                bPlaying = p->bPlaying;
                llSeek = p->llSeekMs;
                p->llSeekMs = -1;
            }
            // Looked at before pause and end, so a seek also works on a paused or finished stream.
            // It leaves the inner loop, closes the socket and connects again with the new start.
            if (llSeek >= 0)
            {
                llStartMs = llSeek;
                {
                    CLock lock(p);
                    p->llPosMs = llSeek;
                }
                break;
            }
            if (!bPlaying || bEnded)
            {
                WaitForSingleObject(p->hWake, kStepMs);
                continue;
            }
            std::string line;
            const int r = ReadLine(s, buffer, line);
            if (r < 0)
            {
                // The flag makes END go out once per connection; the loop then idles until a seek
                // or a stop.
                bEnded = true;
                Post(p, FFPLAYER_EVENT_END);
                continue;
            }
            TFfFrame f;
            if (r == 0 && FfParseFrame(line, f))
            {
                {
                    CLock lock(p);
                    p->llPosMs = f.nMs;
                }
                Draw(p, f);
            }
        }
        closesocket(s);
    }
}

CFfInstance* Of(void* h) { return static_cast<CFfInstance*>(h); }

}  // namespace

// A null return covers only what is found at once. The worker makes the connection, so an
// unreachable server or a refusal comes later as FFPLAYER_EVENT_FAIL.
FFPLAYER_API void* player_open(const char* pszUrl, const char* pszHeaders, HWND hWnd, const TFfPlayerInit* pInit)
{
    TFfUrl url;
    if (!pszUrl || !FfParseUrl(pszUrl, url) || !IsWindow(hWnd))
        return nullptr;
    // Each successful start needs its own WSACleanup, done in player_close, or below when the
    // thread cannot start.
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return nullptr;
    CFfInstance* p = new CFfInstance();
    InitializeCriticalSection(&p->lock);
    p->hWnd = hWnd;
    p->url = url;
    p->headers = pszHeaders ? pszHeaders : "";
    if (pInit && pInit->nOpenTimeoutMs > 0)
        p->nOpenTimeoutMs = pInit->nOpenTimeoutMs;
    p->hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    p->hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Worker, p, 0, nullptr));
    if (!p->hThread)
    {
        CloseHandle(p->hWake);
        DeleteCriticalSection(&p->lock);
        delete p;
        WSACleanup();
        return nullptr;
    }
    return p;
}

FFPLAYER_API void player_close(void* h)
{
    CFfInstance* p = Of(h);
    if (!p)
        return;
    {
        CLock lock(p);
        p->bStop = true;
    }
    // Set after the flag, so a worker woken from its pause wait finds bStop already true.
    SetEvent(p->hWake);
    // The worker looks at the stop flag at least every step.
    WaitForSingleObject(p->hThread, 5000);
    CloseHandle(p->hThread);
    CloseHandle(p->hWake);
    DeleteCriticalSection(&p->lock);
    delete p;
    WSACleanup();
}

FFPLAYER_API void player_play(void* h)
{
    if (CFfInstance* p = Of(h))
    {
        {
            CLock lock(p);
            p->bPlaying = true;
        }
        SetEvent(p->hWake);
    }
}

// No wake-up is needed: a playing worker sees the flag on its next pass. A frame already being
// read may still be drawn and move the position.
FFPLAYER_API void player_pause(void* h)
{
    if (CFfInstance* p = Of(h))
    {
        CLock lock(p);
        p->bPlaying = false;
    }
}

FFPLAYER_API void player_seek(void* h, int64_t llMs, int)
{
    if (CFfInstance* p = Of(h))
    {
        {
            CLock lock(p);
            p->llSeekMs = llMs < 0 ? 0 : llMs;
        }
        SetEvent(p->hWake);
    }
}

FFPLAYER_API void player_setrect(void* h, int nKind, int x, int y, int w, int hgt)
{
    CFfInstance* p = Of(h);
    if (!p || nKind != 1 || w < 0 || hgt < 0)
        return;
    CLock lock(p);
    // RECT holds edges, not a size: x 10, y 20, w 320, hgt 180 becomes {10, 20, 330, 200}. It
    // applies from the next frame drawn.
    p->rcDraw = {x, y, x + w, y + hgt};
    p->bRectSet = true;
}

FFPLAYER_API void player_setparam(void* h, int nId, void* pValue)
{
    CFfInstance* p = Of(h);
    if (!p || !pValue || nId != FFPLAYER_PARAM_VOLUME)
        return;
    int32_t n = *static_cast<const int32_t*>(pValue);
    CLock lock(p);
    p->nVolume = n < -255 ? -255 : n > 255 ? 255 : n;
}

// pValue must point to the type that belongs to the id, eight bytes for the position and four for
// the volume; for other ids it is left untouched.
FFPLAYER_API void player_getparam(void* h, int nId, void* pValue)
{
    CFfInstance* p = Of(h);
    if (!p || !pValue)
        return;
    CLock lock(p);
    if (nId == FFPLAYER_PARAM_POSITION)
        *static_cast<int64_t*>(pValue) = p->llPosMs;
    else if (nId == FFPLAYER_PARAM_VOLUME)
        *static_cast<int32_t*>(pValue) = p->nVolume;
}
