#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// Narrows a DC's clip for the life of the object and restores it afterwards.
class LUMORA_API CRenderClip {
public:
    CRenderClip();
    ~CRenderClip();

    static void GenerateClip(HDC hDC, RECT rc, CRenderClip& clip);
    static void GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height, CRenderClip& clip);
    static void UseOldClipBegin(HDC hDC, CRenderClip& clip);
    static void UseOldClipEnd(HDC hDC, CRenderClip& clip);

    RECT rcItem;
    HDC hDC;
    HRGN hRgn;
    HRGN hOldRgn;

private:
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;
};

}  // namespace LumoraCore
