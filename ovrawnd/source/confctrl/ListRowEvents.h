#pragma once
// What the conference's own list rows do alike before their own handling: mouse events pass on while the
// row's mouse is off, a double click or Return activates the row.
#include "IListUI.h"
#include "ListContainerElementUI.h"

// True when the event was handled here.
inline bool HandleCommonRowEvent(LumoraCore::CListContainerElementUI* pRow, LumoraCore::TEventUI& event)
{
    using namespace LumoraCore;
    if (!pRow->IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND)
    {
        if (IListOwnerUI* pOwner = pRow->GetOwner())
            pOwner->DoEvent(event);
        else
            pRow->CContainerUI::DoEvent(event);
        return true;
    }
    const bool bActivate = event.Type == EVT_DBLCLICK || (event.Type == EVT_KEYDOWN && event.chKey == VK_RETURN);
    if (!bActivate || !pRow->IsEnabled())
        return event.Type == EVT_DBLCLICK;
    pRow->Activate();
    pRow->Invalidate();
    return true;
}
