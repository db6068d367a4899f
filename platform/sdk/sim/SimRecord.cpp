/*
 * Records video streams into uncompressed AVI files, one open file per stream, and raises an alarm
 * when disk space runs low. Start opens a file and makes sure the single worker thread runs; about
 * every 100 ms the thread renders a picture for each stream that is not paused and appends it.
 * Stop or Reset completes the file, since its sizes, frame counts and index are known only then.
 * The lock guards the file map, the alarm settings and the thread handles, and is released while
 * pictures are rendered or the disk is queried.
 */
#include "SimRecord.h"

#include <process.h>
#include <cstring>
#include "SimConf.h"
#include "SimCore.h"
#include "SimVideo.h"
#include "ZqvMtMedia.h"
#include "ZqvSimMedia.h"

namespace
{
const int kRecWidth = 160, kRecHeight = 120;
// 160 * 120 * 3 = 57600 bytes. A row is 480 bytes, a multiple of four, so the DIB rows need no
// padding.
const u32 kRecFrameBytes = kRecWidth * kRecHeight * 3;

// Reads at most n bytes, so a field filled to its end without a terminator is handled. Empty or
// unconvertible text gives an empty string.
std::wstring RecWide(const char* p, size_t n)
{
    std::string s(p, strnlen(p, n));
    int w = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(w > 0 ? w : 0, L'\0');
    if (w > 0)
        MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &out[0], w);
    return out;
}

void Put32(FILE* f, u32 v)
{
    fwrite(&v, 4, 1, f);
}

void PutTag(FILE* f, const char* tag)
{
    fwrite(tag, 1, 4, f);
}

void Patch32(FILE* f, long at, u32 v)
{
    fseek(f, at, SEEK_SET);
    Put32(f, v);
}
}

CSimRecorder& CSimRecorder::Instance()
{
    static CSimRecorder s_recorder;
    return s_recorder;
}

// The handles are taken out under the lock but waited for without it: the worker needs the same
// lock to finish its round, and holding it here would stall both until the timeout. Files are
// closed after the wait, when the worker has normally stopped writing.
void CSimRecorder::Reset()
{
    HANDLE hThread, hStop;
    {
        CSimLock::Scope scope(m_lock);
        hThread = m_hThread;
        hStop = m_hStop;
        m_hThread = m_hStop = nullptr;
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
    CSimLock::Scope scope(m_lock);
    for (auto& it : m_files)
        CloseAvi(it.second);
    m_files.clear();
    m_drive.clear();
    m_dwLowMb = m_dwFullMb = 0;
    m_nLevelTold = 0;
    // All bits set means that no simulated value is in force and CheckDisk asks the real disk.
    m_ullFakeFree = ~0ULL;
}

// Writes the fixed-size headers with zeros where the totals belong. CloseAvi patches them by
// computed offset, so any change to the layout here must be matched there.
bool CSimRecorder::OpenAvi(TFile& file)
{
    file.f = _wfopen(file.path.c_str(), L"wb");
    if (!file.f)
        return false;
    FILE* f = file.f;
    PutTag(f, "RIFF");
    Put32(f, 0);   // patched at the end
    PutTag(f, "AVI ");
    PutTag(f, "LIST");
    // Adds up to 192: the list type, the avih chunk, and the nested strl list with its strh and
    // strf chunks.
    Put32(f, 4 + 8 + 56 + 8 + 4 + 8 + 56 + 8 + 40);
    PutTag(f, "hdrl");
    PutTag(f, "avih");
    Put32(f, 56);
    // 100000 microseconds per frame is ten frames a second, matching the worker's 100 ms wait and
    // the rate of 10 over scale 1 in strh.
    const u32 avih[14] = {100000, kRecFrameBytes * 10, 0, 0x10 /* has index */, 0, 0, 1, kRecFrameBytes,
                          kRecWidth, kRecHeight, 0, 0, 0, 0};
    fwrite(avih, 4, 14, f);
    PutTag(f, "LIST");
    Put32(f, 4 + 8 + 56 + 8 + 40);
    PutTag(f, "strl");
    PutTag(f, "strh");
    Put32(f, 56);
    PutTag(f, "vids");
    PutTag(f, "DIB ");
    const u32 strh[10] = {0, 0, 0, 1, 10, 0, 0 /* length, patched */, kRecFrameBytes, 0xFFFFFFFF, 0};
    fwrite(strh, 4, 10, f);
    const u16 frame[4] = {0, 0, kRecWidth, kRecHeight};
    fwrite(frame, 2, 4, f);
    PutTag(f, "strf");
    Put32(f, 40);
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof(bi);
    bi.biWidth = kRecWidth;
    bi.biHeight = kRecHeight;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biCompression = BI_RGB;
    bi.biSizeImage = kRecFrameBytes;
    fwrite(&bi, sizeof(bi), 1, f);
    PutTag(f, "LIST");
    // Remembers where the size field of the movi list lies; frame offsets and the final size are
    // both counted from the tag right after it.
    file.lMoviStart = ftell(f);
    Put32(f, 0);   // patched
    PutTag(f, "movi");
    return true;
}

void CSimRecorder::WriteFrame(TFile& file, const std::vector<u8>& bgr)
{
    FILE* f = file.f;
    // Index offsets count from the "movi" tag. With the size field at 216 the tag is at 220 and
    // the first frame at 224, so the first offset is 4. It must be taken before the chunk header
    // is written.
    file.offsets.push_back(static_cast<u32>(ftell(f) - (file.lMoviStart + 4)));
    PutTag(f, "00db");
    Put32(f, kRecFrameBytes);
    // An AVI's DIB frames run bottom-up.
    for (int y = kRecHeight - 1; y >= 0; --y)
        fwrite(&bgr[static_cast<size_t>(y) * kRecWidth * 3], 1, kRecWidth * 3, f);
    ++file.dwFrames;
}

// Completes the file and clears the handle; a file that is not open is left alone. Callers hold
// the lock, so no frame can be appended midway.
void CSimRecorder::CloseAvi(TFile& file)
{
    FILE* f = file.f;
    if (!f)
        return;
    long lMoviEnd = ftell(f);
    PutTag(f, "idx1");
    // Each index entry is four 4-byte values, so 3 frames give 48 bytes.
    Put32(f, static_cast<u32>(file.offsets.size() * 16));
    for (u32 off : file.offsets)
    {
        PutTag(f, "00db");
        Put32(f, 0x10);   // key frame
        Put32(f, off);
        Put32(f, kRecFrameBytes);
    }
    // Both end positions are read before the first patch, because patching moves the file
    // position.
    long lEnd = ftell(f);
    Patch32(f, 4, static_cast<u32>(lEnd - 8));
    Patch32(f, file.lMoviStart, static_cast<u32>(lMoviEnd - file.lMoviStart - 4));
    // The sum is 48: avih data begins at 32 and the frame count is its fifth value.
    Patch32(f, 12 + 8 + 4 + 8 + 16, file.dwFrames);                            // avih total frames
    // The sum is 140: strh data begins at 108, followed by two tags and six values before the
    // length.
    Patch32(f, 12 + 8 + 4 + 8 + 56 + 8 + 4 + 8 + 8 + 24, file.dwFrames);       // strh length
    fclose(f);
    file.f = nullptr;
}

void CSimRecorder::Start(const TRecStartParam& t)
{
    u32 dwStream = t.dwStream == 1 ? ZQVMT_STREAM_FIRST : t.bSecond ? ZQVMT_STREAM_SECOND : 0;
    if (!dwStream)
        return;
    std::wstring name = RecWide(t.achFileName, sizeof(t.achFileName));
    if (name.empty())
        name = L"record";
    // Only the last extension is dropped, so "a.b.mp4" becomes "a.b.avi"; a name whose only dot
    // comes first is kept whole. The folder is joined as it stands and must end with its own
    // separator.
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name = name.substr(0, dot);
    std::wstring path = RecWide(t.achFolder, sizeof(t.achFolder)) + name + (dwStream == 7 ? L"_2.avi" : L".avi");
    {
        CSimLock::Scope scope(m_lock);
        TFile& file = m_files[dwStream];
        // Starting a stream that is already recording completes its earlier file first; the fresh
        // TFile then keeps old offsets out of the new index.
        CloseAvi(file);
        file = TFile();
        file.path = path;
        if (!OpenAvi(file))
        {
            SimConfLog("recording of stream %u: the file cannot be written", dwStream);
            m_files.erase(dwStream);
            return;
        }
    }
    EnsureThread();
}

// No frames are written during a pause, so the paused time is missing from the recording rather
// than shown as a still picture. Selector 1 means the first stream, any other value the second.
void CSimRecorder::Pause(u32 dwSelector, bool bPause)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_files.find(dwSelector == 1 ? ZQVMT_STREAM_FIRST : ZQVMT_STREAM_SECOND);
    if (it != m_files.end())
        it->second.bPaused = bPause;
}

void CSimRecorder::Stop(u32 dwSelector)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_files.find(dwSelector == 1 ? ZQVMT_STREAM_FIRST : ZQVMT_STREAM_SECOND);
    if (it == m_files.end())
        return;
    CloseAvi(it->second);
    m_files.erase(it);
}

// Takes the stream id, not the selector of Pause and Stop. A paused recording still counts.
bool CSimRecorder::IsRecording(u32 dwStream)
{
    CSimLock::Scope scope(m_lock);
    return m_files.count(dwStream) != 0;
}

void CSimRecorder::SetAlarm(const TRecDiskAlarm& t)
{
    CSimLock::Scope scope(m_lock);
    m_drive = RecWide(t.achDrive, sizeof(t.achDrive));
    m_dwLowMb = t.dwLowMb;
    m_dwFullMb = t.dwFullMb;
    // Forgetting the last level lets the new limits raise an alarm even if the same level was told
    // before.
    m_nLevelTold = 0;
}

void CSimRecorder::SetDiskFree(unsigned long long ullMb)
{
    CSimLock::Scope scope(m_lock);
    m_ullFakeFree = ullMb;
}

// One thread serves all streams and keeps running after the last Stop, until Reset. The event is
// created first because the thread waits on it from the start.
void CSimRecorder::EnsureThread()
{
    CSimLock::Scope scope(m_lock);
    if (m_hThread)
        return;
    m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimRecorder::ThreadProc, this, 0, nullptr));
}

unsigned __stdcall CSimRecorder::ThreadProc(void* p)
{
    static_cast<CSimRecorder*>(p)->Run();
    return 0;
}

void CSimRecorder::CheckDisk()
{
    std::wstring drive;
    u32 dwLow, dwFull;
    unsigned long long ullFree;
    {
        CSimLock::Scope scope(m_lock);
        if (m_files.empty() || m_drive.empty())
            return;
        drive = m_drive;
        dwLow = m_dwLowMb;
        dwFull = m_dwFullMb;
        ullFree = m_ullFakeFree;
    }
    if (ullFree == ~0ULL)
    {
        ULARGE_INTEGER free = {};
        if (!GetDiskFreeSpaceExW(drive.c_str(), &free, nullptr, nullptr))
            return;
        ullFree = free.QuadPart / (1024 * 1024);
    }
    // With limits of 500 low and 100 full, 300 MB free gives level 1 and 50 MB level 2. A limit of
    // zero never triggers, as the free space is unsigned.
    int nLevel = ullFree < dwFull ? 2 : ullFree < dwLow ? 1 : 0;
    bool bTell;
    {
        CSimLock::Scope scope(m_lock);
        // An alarm is sent only when the level changes to 1 or 2. Recovery to 0 is silent but
        // remembered, so the next shortage is told again.
        bTell = nLevel != 0 && nLevel != m_nLevelTold;
        m_nLevelTold = nLevel;
    }
    if (bTell)
    {
        u8 by = static_cast<u8>(nLevel);
        CSimCore::Instance().Events().Queue(EV_ZQVMT_REC_DISK_ALARM_NTF, &by, 1, nullptr, 0);
    }
}

void CSimRecorder::Run()
{
    HANDLE hStop;
    {
        CSimLock::Scope scope(m_lock);
        hStop = m_hStop;
    }
    std::vector<u8> black(kRecFrameBytes, 0);
    int nTick = 0;
    // Any result but a timeout ends the loop, so a failed wait stops the thread as the stop event
    // does.
    while (WaitForSingleObject(hStop, 100) == WAIT_TIMEOUT)
    {
        std::vector<u32> streams;
        {
            CSimLock::Scope scope(m_lock);
            for (auto& it : m_files)
                if (!it.second.bPaused)
                    streams.push_back(it.first);
        }
        for (u32 dwStream : streams)
        {
            std::vector<u8> bgr;
            // A black picture stands in when nothing can be rendered, which keeps the recording's
            // length in step with time.
            if (!CSimVideo::Instance().RenderFrame(dwStream, kRecWidth, kRecHeight, bgr))
                bgr = black;
            CSimLock::Scope scope(m_lock);
            // Looked up again because the stream may have been stopped or paused while the lock
            // was released for rendering.
            auto it = m_files.find(dwStream);
            if (it != m_files.end() && it->second.f && !it->second.bPaused)
                WriteFrame(it->second, bgr);
        }
        // Ten waits of 100 ms make the disk check run about once a second.
        if (++nTick % 10 == 0)
            CheckDisk();
    }
}

ZQVSIM_API void ZqvSimMedia_SetDiskFree(uint64_t ullMb)
{
    CSimRecorder::Instance().SetDiskFree(ullMb);
}

ZQVSIM_API int ZqvSimMedia_IsRecording(uint32_t dwStream)
{
    return CSimRecorder::Instance().IsRecording(dwStream) ? 1 : 0;
}
