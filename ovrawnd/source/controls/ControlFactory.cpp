/*
 * Turns a layout element name into a newly allocated control by exact, case-sensitive comparison.
 * No reference is kept here, so the new object belongs to the caller.
 */
#include "controls/ControlFactory.h"

#include <cwchar>

#include "controls/CycleButtonUI.h"
#include "controls/FlashLabelUI.h"
#include "controls/ImageTextButtonUI.h"
#include "controls/MaskOptionUI.h"
#include "controls/PictureUI.h"

LumoraCore::CControlUI* CreateOvrawndControl(LPCWSTR pstrClass)
{
    // Checked first because wcscmp must not be given a null pointer.
    if (!pstrClass)
        return nullptr;
    if (wcscmp(pstrClass, L"Picture") == 0 || wcscmp(pstrClass, L"PictureUI") == 0)
        return new CPictureUI;
    if (wcscmp(pstrClass, L"CycleButton") == 0)
        return new CCycleButtonUI;
    if (wcscmp(pstrClass, L"FlashLabel") == 0)
        return new CFlashLabelUI;
    if (wcscmp(pstrClass, L"ImageTextButton") == 0)
        return new LumoraCore::CImageTextButtonUI;
    if (wcscmp(pstrClass, L"MaskOption") == 0)
        return new CMaskOptionUI;
    // Null tells the caller to try its own names.
    return nullptr;
}
