#pragma once

// Whether a live room is being watched and a VOD room played. Set by the
// live and VOD windows; read by the main window's views and keyboard hook.
class CLiveState
{
public:
    static bool IsWatching() { return s_bWatching; }
    static void SetWatching(bool bWatching) { s_bWatching = bWatching; }
    // A call ends the room; the room interrupted by a call waits to be resumed after it.
    static void StopLive() { s_bWatching = false; }
    static bool IsResumePending() { return s_bResumePending; }
    static void SetResumePending(bool bPending) { s_bResumePending = bPending; }
    static void ResumeLive() { s_bResumePending = false; s_bWatching = true; }

private:
    static bool s_bWatching;
    static bool s_bResumePending;
};

class CVodPlayState
{
public:
    static bool IsPlaying() { return s_bPlaying; }
    static void SetPlaying(bool bPlaying) { s_bPlaying = bPlaying; }
    static void StopVod() { s_bPlaying = false; }
    static bool IsResumePending() { return s_bResumePending; }
    static void SetResumePending(bool bPending) { s_bResumePending = bPending; }
    static void ResumeVod() { s_bResumePending = false; s_bPlaying = true; }

private:
    static bool s_bPlaying;
    static bool s_bResumePending;
};
