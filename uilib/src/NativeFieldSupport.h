// What the edit and the hot-key field share while closed: both are painted
// like a label with state images, and lay a native window over their text.
#pragma once
#include "ControlUI.h"

namespace LumoraCore {
namespace NativeField {

struct StateImages {
    CStdString* pNormal;
    CStdString* pHot;
    CStdString* pFocused;
    CStdString* pDisabled;
};

// Refreshes the focused and disabled bits, then draws the state's image or the
// normal one; an image that fails to draw is forgotten. bDisabledLook shows the
// disabled image on an enabled field too (a read-only edit).
void PaintStatusImage(HDC hDC, CControlUI* pField, UINT& uButtonState, const StateImages& images,
                      bool bDisabledLook);

// Cursor, hover and the mouse events a field swallows; true when the event ends there.
bool HandlePointer(CControlUI* pField, UINT& uButtonState, const TEventUI& event);

// One line of the font plus the frame, unless the layout fixed the height.
SIZE EstimateSize(SIZE cxyFixed, CPaintManagerUI* pManager, int iFont);

// Keeps the native window over the text area.
void Place(HWND hWnd, const RECT& rc);

}  // namespace NativeField
}  // namespace LumoraCore
