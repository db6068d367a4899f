#include "video/LiveState.h"

CLiveState* g_pLiveState = nullptr;
CVodPlayState* g_pVodPlayState = nullptr;

CLiveState& CLiveState::Current()
{
    static CLiveState s_unpublished;
    return g_pLiveState ? *g_pLiveState : s_unpublished;
}

CVodPlayState& CVodPlayState::Current()
{
    static CVodPlayState s_unpublished;
    return g_pVodPlayState ? *g_pVodPlayState : s_unpublished;
}
