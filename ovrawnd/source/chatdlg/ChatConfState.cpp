/*
 * Forwards state requests to one registered query object, never deleted here.
 */
#include "chatdlg/ChatConfState.h"

namespace {
IChatConfQuery* g_pQuery = nullptr;
}

void SetChatConfQuery(IChatConfQuery* pQuery) { g_pQuery = pQuery; }

TChatConfState QueryChatConfState()
{
    return g_pQuery ? g_pQuery->GetChatConfState() : TChatConfState();
}
