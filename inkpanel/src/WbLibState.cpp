/*
 * Holds the library's process-wide state and hands it out through accessors, so its users share
 * one copy.
 */
#include "WbLibState.h"

#include "ResourceHandle.h"

namespace
{
TWbLibState g_state;
int g_bClosing = 0;
// Keeps ovraresource.dll mapped while this library is.
CResourceHandle g_resource;
}  // namespace

TWbLibState& WbLib() { return g_state; }

TWbOperReqHolder& WbOperReqHolder()
{
    static TWbOperReqHolder* s_pHolder = new TWbOperReqHolder;
    return *s_pHolder;
}

HMODULE WbResourceLibrary() { return g_resource.m_hResource; }

int WbIsClosing() { return g_bClosing; }

// Any non-zero value is stored as 1, so WbIsClosing answers 0 or 1.
void WbSetClosing(int bClosing) { g_bClosing = bClosing ? 1 : 0; }

HCURSOR WbCursor(UINT nId)
{
    return g_state.hModule ? LoadCursorW(g_state.hModule, MAKEINTRESOURCEW(nId)) : nullptr;
}
