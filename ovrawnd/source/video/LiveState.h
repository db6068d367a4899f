#pragma once
#include <windows.h>

#include "UIString.h"

// The main window's notices of watching: the notify bar's text (wParam 1 watching, 0 not; lParam the name), the
// main panel's flags, and the central view (0 default, 4 live, 6 VOD).
enum : UINT
{
    WM_SWITCH_CENTRAL_VIEW = 5147,
    WM_LIVE_WATCHING_FLAG = 5280,
    WM_LIVE_NOTICE = 5281,
    WM_VOD_NOTICE = 5296,
    WM_VOD_PLAYING_FLAG = 5298,
};

// The live room watched and the programme played, one each per process, and the room or programme that waits for
// the current conference to end. The live receiver makes both and publishes them in g_pLiveState and
// g_pVodPlayState; the pages open and close rooms through them, the main window's views, its keyboard hook and the
// call logic read them through the static accessors.

// What the states ask of the live view once it exists: open a room in it, close it with its notices, or stop only
// its picture and player. Without a view the states send the main window's notices themselves.
struct TLiveViewHooks
{
    void (*pfnOpen)(bool bLive, const CUIString& strAddr, const CUIString& strName, const CUIString& strPath);
    void (*pfnStop)(bool bLive);
    void (*pfnStopStream)(bool bLive);
};
void SetLiveViewHooks(const TLiveViewHooks* pHooks);

// One state: the room held, whether it is open in the live view and whether it waits for a conference's end.
class CRoomWatchState
{
public:
    explicit CRoomWatchState(bool bLive) : m_bLive(bLive) {}
    void Set(const CUIString& strAddr, const CUIString& strName, const CUIString& strPath, int nNumber);
    void Clear();
    // Open in the live view, with the main window told (its notice, its flag and its central view).
    void Resume();
    // Clear (a room waiting for a conference's end stays held), then the view closes the room and tells the main
    // window.
    void Stop();
    // The picture and the player stop; the room stays held.
    void StopStream();
    bool IsOpen() const { return m_bOpen; }
    void SetOpen(bool b) { m_bOpen = b; }
    bool IsPending() const { return m_bPending; }
    void SetPending(bool b) { m_bPending = b; }
    int GetRoomNumber() const { return m_nNumber; }
    const CUIString& GetName() const { return m_strName; }
    const CUIString& GetAddr() const { return m_strAddr; }
    const CUIString& GetPath() const { return m_strPath; }

private:
    bool m_bLive;
    int m_nNumber = 0;
    CUIString m_strAddr;
    CUIString m_strName;
    CUIString m_strPath;
    bool m_bOpen = false;
    bool m_bPending = false;
};

class CLiveState : public CRoomWatchState
{
public:
    CLiveState() : CRoomWatchState(true) {}
    static bool IsWatching() { return Current().IsOpen(); }
    static void SetWatching(bool bWatching) { Current().SetOpen(bWatching); }
    static void StopLive() { Current().Stop(); }
    static bool IsResumePending() { return Current().IsPending(); }
    static void SetResumePending(bool bPending) { Current().SetPending(bPending); }
    static void ResumeLive() { Current().Resume(); }
    // The published state; before the live receiver exists, one that nothing has set.
    static CLiveState& Current();
};

class CVodPlayState : public CRoomWatchState
{
public:
    CVodPlayState() : CRoomWatchState(false) {}
    static bool IsPlaying() { return Current().IsOpen(); }
    static void SetPlaying(bool bPlaying) { Current().SetOpen(bPlaying); }
    static void StopVod() { Current().Stop(); }
    static bool IsResumePending() { return Current().IsPending(); }
    static void SetResumePending(bool bPending) { Current().SetPending(bPending); }
    static void ResumeVod() { Current().Resume(); }
    static CVodPlayState& Current();
};

extern CLiveState* g_pLiveState;
extern CVodPlayState* g_pVodPlayState;
