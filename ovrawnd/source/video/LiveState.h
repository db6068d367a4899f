#pragma once

// Whether a live room is being watched and a VOD room played. The live
// receiver makes both and publishes them in g_pLiveState and g_pVodPlayState;
// the live and VOD windows set them, the main window's views, its keyboard hook
// and the call logic read them through the static accessors.
class CLiveState
{
public:
    static bool IsWatching() { return Current().m_bWatching; }
    static void SetWatching(bool bWatching) { Current().m_bWatching = bWatching; }
    // A call ends the room; the room interrupted by a call waits to be resumed after it.
    static void StopLive() { Current().m_bWatching = false; }
    static bool IsResumePending() { return Current().m_bResumePending; }
    static void SetResumePending(bool bPending) { Current().m_bResumePending = bPending; }
    static void ResumeLive()
    {
        Current().m_bResumePending = false;
        Current().m_bWatching = true;
    }
    // The published state; before the live receiver exists, one that nothing has set.
    static CLiveState& Current();

private:
    bool m_bWatching = false;
    bool m_bResumePending = false;
};

class CVodPlayState
{
public:
    static bool IsPlaying() { return Current().m_bPlaying; }
    static void SetPlaying(bool bPlaying) { Current().m_bPlaying = bPlaying; }
    static void StopVod() { Current().m_bPlaying = false; }
    static bool IsResumePending() { return Current().m_bResumePending; }
    static void SetResumePending(bool bPending) { Current().m_bResumePending = bPending; }
    static void ResumeVod()
    {
        Current().m_bResumePending = false;
        Current().m_bPlaying = true;
    }
    static CVodPlayState& Current();

private:
    bool m_bPlaying = false;
    bool m_bResumePending = false;
};

extern CLiveState* g_pLiveState;
extern CVodPlayState* g_pVodPlayState;
