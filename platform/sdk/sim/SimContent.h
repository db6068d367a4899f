// The content (assistant) stream of this process: the capture thread of the
// sending side and the last frame of the receiving side (ZqvSimContent.h).
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <string>
#include <vector>
#include "SimLock.h"
#include "ZqvMtDefs.h"
#include "ZqvSimContent.h"

// The header of a 24-bit top-down picture w x h, and such a DIB's rows (padded to 4 bytes) copied out
// unpadded as w * 3 * h bytes.
BITMAPINFO SimBgr24Info(int w, int h);
void SimUnpadRows(const void* pBits, int w, int h, std::vector<u8>& bgr);

class CSimContent
{
public:
    static CSimContent& Instance();
    void Reset();

    // Sending.
    void SetTarget(HWND hWnd);
    u32 StartCapture();
    void StopCapture();
    void SetSending(bool bSending);
    void GetSent(u32& dwFrames, uint64_t& qwBytes, std::string& reason);
    // One grab of the target: top-down BGR rows; false with the reason when
    // the target is gone or the screen could not be read.
    static bool Grab(HWND hTarget, u32& dwWidth, u32& dwHeight, std::vector<u8>& bgr, std::string& reason);

    // Receiving: a frame from the server; false when it is malformed.
    bool OnFrame(const u8* p, u32 n);
    // A new stream begins: the last one's frame goes.
    void ClearReceived();
    bool LastFrame(TSimContentFrame& frame, std::vector<u8>* pBgr);
    bool SaveFramesTo(const std::wstring& folder);
    bool SaveLast(const std::wstring& path);
    // Draws the last frame into the rectangle, or renders it scaled to w x h (top-down BGR rows); false
    // when none came.
    bool Draw(HDC hdc, const RECT& rc);
    bool Render(int w, int h, std::vector<u8>& bgr);

    static uint64_t NowUs();
    static bool WriteBmp(const std::wstring& path, u32 dwWidth, u32 dwHeight, const std::vector<u8>& bgr);

private:
    CSimContent() = default;
    static unsigned __stdcall ThreadProc(void* p);
    void Run();
    // The stream ends for want of a target: logged, 3037, the server's stop.
    void Fail(const std::string& reason);

    CSimLock m_lock;
    HWND m_hTarget = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStop = nullptr;
    bool m_bSending = false;
    bool m_bFailed = false;   // the stream ended for want of a target: the thread grabs no more
    u32 m_dwNextFrame = 1;
    u32 m_dwSent = 0;
    uint64_t m_qwSentBytes = 0;
    std::string m_reason;

    TSimContentFrame m_last = {};
    std::vector<u8> m_lastBgr;
    u32 m_dwReceived = 0;
    std::wstring m_saveFolder;
    std::wstring m_savedFile;
};
