/*
 * Narrows a device context's clip to a rectangle or rounded rectangle for the lifetime of a
 * CRenderClip. The generators save the bounding box of the current clip and select the new region,
 * and the destructor puts the saved box back before deleting both regions. The UseOld pair
 * switches between the two in the meantime.
 */
#include "RenderClip.h"

namespace LumoraCore {

CRenderClip::CRenderClip() : hDC(NULL), hRgn(NULL), hOldRgn(NULL) { rcItem = RECT{0, 0, 0, 0}; }

CRenderClip::~CRenderClip() {
    if (hDC && hOldRgn) ::SelectClipRgn(hDC, hOldRgn);
    if (hOldRgn) ::DeleteObject(hOldRgn);
    if (hRgn) ::DeleteObject(hRgn);
}

void CRenderClip::GenerateClip(HDC hDC, RECT rc, CRenderClip& clip) {
    RECT rcClip = {};
    ::GetClipBox(hDC, &rcClip);
    clip.hOldRgn = ::CreateRectRgnIndirect(&rcClip);
    clip.hRgn = ::CreateRectRgnIndirect(&rc);
    ::ExtSelectClipRgn(hDC, clip.hRgn, RGN_AND);
    clip.hDC = hDC;
    clip.rcItem = rc;
}

void CRenderClip::GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height, CRenderClip& clip) {
    RECT rcClip = {};
    ::GetClipBox(hDC, &rcClip);
    clip.hOldRgn = ::CreateRectRgnIndirect(&rcClip);
    clip.hRgn = ::CreateRectRgnIndirect(&rc);
    // The extra pixel makes up for CreateRoundRectRgn leaving out its right and bottom edges.
    HRGN hRgnItem = ::CreateRoundRectRgn(rcItem.left, rcItem.top, rcItem.right + 1, rcItem.bottom + 1, width, height);
    ::CombineRgn(clip.hRgn, clip.hRgn, hRgnItem, RGN_AND);
    ::ExtSelectClipRgn(hDC, clip.hRgn, RGN_AND);
    clip.hDC = hDC;
    clip.rcItem = rc;
    ::DeleteObject(hRgnItem);
}

void CRenderClip::UseOldClipBegin(HDC hDC, CRenderClip& clip) { ::SelectClipRgn(hDC, clip.hOldRgn); }
void CRenderClip::UseOldClipEnd(HDC hDC, CRenderClip& clip) { ::SelectClipRgn(hDC, clip.hRgn); }

}  // namespace LumoraCore
