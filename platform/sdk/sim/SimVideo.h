// The simulated platform's video of this process: the windows each stream is
// drawn into, the drawing thread that paints them at 10 frames/s with the
// source's band, name and frame counter, and the same frame rendered into a
// picture for snapshots and recordings.
#pragma once

#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "SimLock.h"
#include "ZqvMtDefs.h"

class CSimVideo
{
public:
    static CSimVideo& Instance();
    void Reset();

    void SetWindow(u32 dwStream, HWND hWnd);
    void Clear(u32 dwStream);
    u32 FrameCount(u32 dwStream);
    // Whose picture the stream shows now (empty: none).
    bool Source(u32 dwStream, std::string& number, std::string& name);

    static COLORREF ColourOf(const std::string& number);
    // The static picture a member sends in place of its camera: this colour, its name in the middle.
    static constexpr COLORREF kStaticColour = RGB(128, 128, 128);
    // The stream's current frame as a 24-bit top-down picture (w·h·3 bytes, BGR).
    bool RenderFrame(u32 dwStream, int w, int h, std::vector<u8>& bgr);
    // The same picture of any source: band, name and frame number.
    static bool RenderPicture(const std::string& number, const std::string& name, u32 dwFrame, int w, int h,
                              std::vector<u8>& bgr);
    // Writes the stream's frame to the path (.bmp, .png or .jpg); false when
    // the stream has no source or the file could not be written.
    bool SavePicture(u32 dwStream, const std::wstring& path);

private:
    CSimVideo() = default;
    struct TWindow
    {
        HWND hWnd = nullptr;
        u32 dwFrames = 0;
    };
    static unsigned __stdcall ThreadProc(void* p);
    void Run();
    void EnsureThread();
    static void Draw(HDC hdc, const RECT& rc, const std::string& number, const std::string& name, u32 dwFrame);
    static void DrawStatic(HDC hdc, const RECT& rc, const std::string& name);

    CSimLock m_lock;
    std::map<u32, TWindow> m_windows;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStop = nullptr;
};
