#include "confctrl/MouseLabelUI.h"

using namespace LumoraCore;

void CMouseLabelUI::DoEvent(TEventUI& event)
{
    if (event.Type == EVT_SETFOCUS)
        m_bFocused = true;
    else if (event.Type == EVT_KILLFOCUS)
        m_bFocused = false;
    // Past the label's own handling: the control base hands mouse events to the parent.
    CControlUI::DoEvent(event);
}
