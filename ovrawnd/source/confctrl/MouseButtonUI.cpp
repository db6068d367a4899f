/*
 * Hides the button as the mouse leaves; showing it again is left to its holder.
 */
#include "confctrl/MouseButtonUI.h"

using namespace LumoraCore;

void CMouseButtonUI::DoEvent(TEventUI& event)
{
    if (event.Type == EVT_MOUSELEAVE)
        SetVisible(false);
    CButtonUI::DoEvent(event);
}
