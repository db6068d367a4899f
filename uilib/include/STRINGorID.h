#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// A resource named either by text or by a numeric id (integer-resource form).
class STRINGorID {
public:
    STRINGorID(LPCWSTR lpString) : m_lpstr(lpString) {}
    STRINGorID(UINT nID) : m_lpstr(MAKEINTRESOURCEW(nID)) {}
    bool IsId() const { return (reinterpret_cast<ULONG_PTR>(m_lpstr) >> 16) == 0; }
    UINT GetId() const { return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_lpstr) & 0xFFFF); }
    LPCWSTR m_lpstr;
};
static_assert(sizeof(STRINGorID) == sizeof(void*), "STRINGorID holds one pointer");

}  // namespace LumoraCore
