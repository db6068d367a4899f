// Arithmetic shared by the layouts that place their children in a row, a
// column or a grid, and by the draggable separator of a row or a column.
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {
namespace LayoutSupport {

inline int Clamp(int v, int lo, int hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// The part of rcItem left for the children once the inset is taken off.
inline RECT InnerRect(const RECT& rcItem, const RECT& rcInset) {
    RECT rc = rcItem;
    rc.left += rcInset.left;
    rc.top += rcInset.top;
    rc.right -= rcInset.right;
    rc.bottom -= rcInset.bottom;
    return rc;
}

// One step of a separator drag along one axis (x for a row, y for a column).
// A separator of positive size sits on the far edge of rcNew and moves it, a
// negative one on the near edge. The size stays within iMin and iMax. False
// when the pointer runs ahead of the separator or the size already sits at the
// limit it is pushed against; otherwise *pResult is rcNew with the edge moved.
inline bool MoveSeparatorEdge(bool bVertical, int iSepSize, LONG delta, LONG pointer, const RECT& rcNew, int iMin,
                              int iMax, RECT* pResult) {
    RECT rc = rcNew;
    const LONG lo = bVertical ? rcNew.top : rcNew.left;
    const LONG hi = bVertical ? rcNew.bottom : rcNew.right;
    LONG& rcLo = bVertical ? rc.top : rc.left;
    LONG& rcHi = bVertical ? rc.bottom : rc.right;
    if (iSepSize >= 0) {
        if (delta > 0 && pointer < hi - iSepSize) return false;
        if (delta < 0 && pointer > hi) return false;
        rcHi += delta;
        if (rcHi - rcLo <= iMin) {
            if (hi - lo <= iMin) return false;
            rcHi = rcLo + iMin;
        }
        if (rcHi - rcLo >= iMax) {
            if (hi - lo >= iMax) return false;
            rcHi = rcLo + iMax;
        }
    } else {
        if (delta > 0 && pointer < lo) return false;
        if (delta < 0 && pointer > lo - iSepSize) return false;
        rcLo += delta;
        if (rcHi - rcLo <= iMin) {
            if (hi - lo <= iMin) return false;
            rcLo = rcHi - iMin;
        }
        if (rcHi - rcLo >= iMax) {
            if (hi - lo >= iMax) return false;
            rcLo = rcHi - iMax;
        }
    }
    *pResult = rc;
    return true;
}

}  // namespace LayoutSupport
}  // namespace LumoraCore
