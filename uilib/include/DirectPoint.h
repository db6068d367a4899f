/*
 * Adds construction, moving and comparison to the Windows POINT while keeping its size, so one can
 * be passed wherever a POINT is expected.
 */
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// A POINT with helpers; adds no fields.
class LUMORA_API CDirectPoint : public tagPOINT {
public:
    CDirectPoint();
    CDirectPoint(const POINT& src);
    CDirectPoint(int x, int y);
    explicit CDirectPoint(LPARAM lParam);

    void Offset(int dx, int dy);
    void SetPoint(int x, int y);
    bool operator!=(const POINT& pt) const;
};
static_assert(sizeof(CDirectPoint) == sizeof(POINT), "CDirectPoint must stay a POINT");

}  // namespace LumoraCore
