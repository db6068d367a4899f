#pragma once
// CUIException: the library error, an HRESULT raised by the few members that throw.
// Header-only on purpose: an exception cannot cross a DLL boundary when each module carries its
// own unwinder, so every throwing member is inline and throws inside the caller's module.
#include <windows.h>

class CUIException
{
public:
    explicit CUIException(HRESULT hr) : m_hr(hr) {}
    HRESULT GetHResult() const { return m_hr; }
    operator HRESULT() const { return m_hr; }

    HRESULT m_hr;
};
static_assert(sizeof(CUIException) == 4, "the error carries only its code");
