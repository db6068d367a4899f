#include "DispEvent.h"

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
