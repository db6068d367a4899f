#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// A SIZE with constructors; adds no fields.
class LUMORA_API CDirectSize : public tagSIZE {
public:
    CDirectSize();
    CDirectSize(const SIZE& src);
    CDirectSize(int cx, int cy);
    explicit CDirectSize(const RECT& rc);
};
static_assert(sizeof(CDirectSize) == sizeof(SIZE), "CDirectSize must stay a SIZE");

}  // namespace LumoraCore
