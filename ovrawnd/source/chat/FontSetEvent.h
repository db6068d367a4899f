#pragma once
// The chat font the user sets in a pane's font panel, and the receiver of
// its changes (the pane's chat window).
#include <windows.h>

#include "UIString.h"

// One record for every chat window: only the size (lfHeight, as stored),
// weight, italic, underline and face name are ever set.
struct TChatFont
{
    LOGFONTW lf;
    COLORREF crText;
};
static_assert(sizeof(TChatFont) == 96, "chat font record is 96 bytes");

class IFontSetEvent
{
public:
    virtual ~IFontSetEvent() {}
    virtual void OnBoldChanged(bool) {}
    virtual void OnItalicChanged(bool) {}
    virtual void OnUnderlineChanged(bool) {}
    virtual void OnTextColorChanged(COLORREF) {}
    virtual void OnFontSizeChanged(int) {}
    virtual void OnFaceNameChanged(const CUIString& strFace) = 0;
};
