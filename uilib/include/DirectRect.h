/*
 * Puts the usual rectangle work on a Windows RECT itself: building from corners, measuring, hit
 * testing, moving, resizing and merging, with the size of the structure unchanged.
 */
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// Used only by reference below, so the point header need not be included here.
class CDirectPoint;

// A RECT with the rectangle helpers; adds no fields.
class LUMORA_API CDirectRect : public tagRECT {
public:
    CDirectRect();
    CDirectRect(const RECT& src);
    CDirectRect(int iLeft, int iTop, int iRight, int iBottom);
    CDirectRect(const CDirectPoint& topLeft, const CDirectPoint& bottomRight);

    int GetWidth() const;
    int GetHeight() const;
    void Empty();
    void SetRectEmpty();
    bool IsNull() const;
    BOOL IsRectEmpty() const;
    BOOL PtInRect(POINT pt) const;
    BOOL EqualRect(const RECT& rc) const;
    void CopyRect(const RECT& rc);
    void SetRect(int l, int t, int r, int b);
    void OffsetRect(int dx, int dy);
    void Join(const RECT& rc);
    // Takes a non-const reference, so a temporary or constant rectangle does not bind here as it
    // does to Join.
    void Union(CDirectRect& rc);
    void Offset(int cx, int cy);
    void Inflate(int cx, int cy);
    void Deflate(int cx, int cy);
    void ResetOffset();
    void Normalize();
};
static_assert(sizeof(CDirectRect) == sizeof(RECT), "CDirectRect must stay a RECT");

}  // namespace LumoraCore
