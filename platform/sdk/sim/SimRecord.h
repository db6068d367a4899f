// The simulated platform's local recording: each recorded stream's frames go
// into an uncompressed RIFF AVI at 10 frames/s, written by a thread of its own,
// with pause and resume; while recording, the drive's free space is checked
// each second against the alarm levels (2192 once per level crossed).
#pragma once

#include <windows.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "SimLock.h"
#include "ZqvMtMediaTypes.h"

class CSimRecorder
{
public:
    static CSimRecorder& Instance();
    void Reset();

    void Start(const TRecStartParam& t);
    void Pause(u32 dwSelector, bool bPause);
    void Stop(u32 dwSelector);
    void SetAlarm(const TRecDiskAlarm& t);
    // Free MiB the checks see; UINT64_MAX: the drive's own.
    void SetDiskFree(unsigned long long ullMb);
    bool IsRecording(u32 dwStream);

private:
    CSimRecorder() = default;
    struct TFile
    {
        FILE* f = nullptr;
        std::wstring path;
        bool bPaused = false;
        u32 dwFrames = 0;
        long lMoviStart = 0;
        std::vector<u32> offsets;
    };
    static unsigned __stdcall ThreadProc(void* p);
    void Run();
    void EnsureThread();
    void CheckDisk();
    static bool OpenAvi(TFile& file);
    static void WriteFrame(TFile& file, const std::vector<u8>& bgr);
    static void CloseAvi(TFile& file);

    CSimLock m_lock;
    std::map<u32, TFile> m_files;   // by stream: 1 the main video, 7 the second
    std::wstring m_drive;
    u32 m_dwLowMb = 0, m_dwFullMb = 0;
    int m_nLevelTold = 0;
    unsigned long long m_ullFakeFree = ~0ULL;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStop = nullptr;
};
