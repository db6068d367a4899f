/*
 * Keeps which live room or programme is held, and carries its opening and closing to the live view
 * through a table of hooks. Resume tells the main window and then asks the view to open; Stop
 * leaves both to the view and tells the main window itself only when there is no view.
 */
#include "video/LiveState.h"

#include "receiver/RecverInstance.h"

CLiveState* g_pLiveState = nullptr;
CVodPlayState* g_pVodPlayState = nullptr;

namespace {
const TLiveViewHooks* g_pHooks = nullptr;

// The notice, the flag and the central view: 4 the live view, 6 the VOD view, 0 the default one.
void TellMain(bool bLive, bool bOpen, const CUIString& strName)
{
    // lParam points into strName's own buffer, so that string must outlive the reading of the
    // message.
    SendToMain(bLive ? WM_LIVE_NOTICE : WM_VOD_NOTICE, bOpen ? 1 : 0,
               reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(strName)));
    SendToMain(bLive ? WM_LIVE_WATCHING_FLAG : WM_VOD_PLAYING_FLAG, bOpen ? 1 : 0, 0);
    SendToMain(WM_SWITCH_CENTRAL_VIEW, bOpen ? (bLive ? 4 : 6) : 0, 0);
}
}  // namespace

void SetLiveViewHooks(const TLiveViewHooks* pHooks) { g_pHooks = pHooks; }

CLiveState& CLiveState::Current()
{
    static CLiveState s_unpublished;
    // Callers need no null check; what they set before publication stays in the stand-by object
    // and is not carried over.
    return g_pLiveState ? *g_pLiveState : s_unpublished;
}

CVodPlayState& CVodPlayState::Current()
{
    static CVodPlayState s_unpublished;
    return g_pVodPlayState ? *g_pVodPlayState : s_unpublished;
}

void CRoomWatchState::Set(const CUIString& strAddr, const CUIString& strName, const CUIString& strPath, int nNumber)
{
    // Also drops the open and waiting flags. The arguments must not be this object's own strings,
    // which are emptied here before they are copied.
    Clear();
    m_strAddr = strAddr;
    m_strName = strName;
    m_strPath = strPath;
    m_nNumber = nNumber;
}

void CRoomWatchState::Clear()
{
    m_strAddr.Empty();
    m_strName.Empty();
    m_strPath.Empty();
    m_nNumber = 0;
    m_bOpen = false;
    m_bPending = false;
}

void CRoomWatchState::Resume()
{
    m_bOpen = true;
    m_bPending = false;
    TellMain(m_bLive, true, m_strName);
    if (g_pHooks && g_pHooks->pfnOpen)
        g_pHooks->pfnOpen(m_bLive, m_strAddr, m_strName, m_strPath);
}

void CRoomWatchState::Stop()
{
    // Taken before Clear empties them, since the notice below still needs the name and the former
    // flag.
    const CUIString strName = m_strName;
    const bool bWasOpen = m_bOpen;
    // A room that waits for a conference's end stays held for it; only the open one is let go.
    if (m_bPending)
        m_bOpen = false;
    else
        Clear();
    if (g_pHooks && g_pHooks->pfnStop)
        g_pHooks->pfnStop(m_bLive);
    else if (bWasOpen)
        TellMain(m_bLive, false, strName);
}

// Leaves the flags and the held room as they are, and does nothing without a view.
void CRoomWatchState::StopStream()
{
    if (g_pHooks && g_pHooks->pfnStopStream)
        g_pHooks->pfnStopStream(m_bLive);
}
