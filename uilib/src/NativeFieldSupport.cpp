/*
 * Implements the shared painting, pointer, sizing and placement steps as free functions without
 * state of their own. The caller passes in its control, its button state word and pointers to its
 * image names, and the functions change these in place.
 */
#include "NativeFieldSupport.h"
#include "PaintManagerUI.h"

namespace LumoraCore {
namespace NativeField {

void PaintStatusImage(HDC hDC, CControlUI* pField, UINT& uButtonState, const StateImages& images,
                      bool bDisabledLook) {
    if (pField->IsFocused()) uButtonState |= STATE_FOCUSED;
    else uButtonState &= ~STATE_FOCUSED;
    if (!pField->IsEnabled()) uButtonState |= STATE_DISABLED;
    else uButtonState &= ~STATE_DISABLED;
    CStdString* pImage = NULL;
    // Disabled wins over focused, and focused over hot. These three pointers may be NULL, while
    // pNormal is dereferenced below and must be set.
    if ((uButtonState & STATE_DISABLED) || bDisabledLook) pImage = images.pDisabled;
    else if (uButtonState & STATE_FOCUSED) pImage = images.pFocused;
    else if (uButtonState & STATE_HOT) pImage = images.pHot;
    if (pImage != NULL && !pImage->IsEmpty()) {
        if (pField->DrawImage(hDC, *pImage)) return;
        pImage->Empty();
    }
    CStdString& normal = *images.pNormal;
    if (!normal.IsEmpty() && !pField->DrawImage(hDC, normal)) normal.Empty();
}

bool HandlePointer(CControlUI* pField, UINT& uButtonState, const TEventUI& event) {
    switch (event.Type) {
    case EVT_SETCURSOR:
        if (!pField->IsEnabled()) return false;
        ::SetCursor(::LoadCursorW(NULL, IDC_IBEAM));
        return true;
    case EVT_MOUSEMOVE:
    case EVT_BUTTONUP:
    case EVT_CONTEXTMENU:
        return true;
    case EVT_MOUSEENTER:
    case EVT_MOUSELEAVE:
        // A disabled field swallows the event as well, but keeps its hover bit and is not redrawn.
        if (pField->IsEnabled()) {
            if (event.Type == EVT_MOUSEENTER) uButtonState |= STATE_HOT;
            else uButtonState &= ~STATE_HOT;
            pField->Invalidate();
        }
        return true;
    default:
        return false;
    }
}

SIZE EstimateSize(SIZE cxyFixed, CPaintManagerUI* pManager, int iFont) {
    if (cxyFixed.cy != 0 || pManager == NULL) return cxyFixed;
    // A font height of 16 gives a field height of 22.
    return SIZE{cxyFixed.cx, pManager->GetFontInfo(iFont)->tm.tmHeight + 6};
}

void Place(HWND hWnd, const RECT& rc) {
    if (hWnd == NULL) return;
    ::SetWindowPos(hWnd, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace NativeField
}  // namespace LumoraCore
