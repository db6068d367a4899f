#include "confctrl/MousePictureUI.h"

using namespace LumoraCore;

void CMousePictureUI::DoEvent(TEventUI& event)
{
    // The picture tells its window of the mouse coming and going itself; only its click is left out, so
    // that a press on a member row's picture starts a drag and never a click.
    if (event.Type == EVT_BUTTONUP)
    {
        CFlashCtrlUI::DoEvent(event);
        return;
    }
    CPictureUI::DoEvent(event);
}
