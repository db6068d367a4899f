#pragma once

// Whether a live room is being watched and a VOD room played. Set by the
// live and VOD windows; read by the main window's views and keyboard hook.
class CLiveState
{
public:
    static bool IsWatching() { return s_bWatching; }
    static void SetWatching(bool bWatching) { s_bWatching = bWatching; }

private:
    static bool s_bWatching;
};

class CVodPlayState
{
public:
    static bool IsPlaying() { return s_bPlaying; }
    static void SetPlaying(bool bPlaying) { s_bPlaying = bPlaying; }

private:
    static bool s_bPlaying;
};
