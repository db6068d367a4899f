/*
 * Finds an event's member handler by the low 16 bits of its number, so 0x10005 runs the handler
 * for 5. The body lengths travel beside the call in two globals. A CBodyLenScope sets them and
 * restores the outer pair when it ends, so scopes can nest.
 */
#include "DispEvent.h"

namespace
{
// The UI thread's dispatch only.
uint32_t g_dwBodyLen1 = 0;
uint32_t g_dwBodyLen2 = 0;
}

uint32_t CDispEvent::GetBodyLen1() { return g_dwBodyLen1; }
uint32_t CDispEvent::GetBodyLen2() { return g_dwBodyLen2; }

CDispEvent::CBodyLenScope::CBodyLenScope(uint32_t dwLen1, uint32_t dwLen2)
    : m_dwOuter1(g_dwBodyLen1), m_dwOuter2(g_dwBodyLen2)
{
    g_dwBodyLen1 = dwLen1;
    g_dwBodyLen2 = dwLen2;
}

CDispEvent::CBodyLenScope::~CBodyLenScope()
{
    g_dwBodyLen1 = m_dwOuter1;
    g_dwBodyLen2 = m_dwOuter2;
}

CDispEvent::CDispEvent() {}

CDispEvent::~CDispEvent()
{
    m_mapHandlers.clear();
}

int CDispEvent::OnEvent(uint32_t dwEvent, void* pBody1, void* pBody2)
{
    auto it = m_mapHandlers.find(static_cast<uint16_t>(dwEvent & 0xFFFF));
    if (it == m_mapHandlers.end())
        return 0;
    (this->*(it->second))(pBody1, pBody2);
    return 1;
}

void CDispEvent::Register(uint16_t wEvent, PFN_EventHandler pfnHandler)
{
    m_mapHandlers[wEvent] = pfnHandler;
}
