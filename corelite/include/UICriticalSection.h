#pragma once
// CUICriticalSection: the one lock of the system; recursive for the holding thread.
#include "CoreliteApi.h"
#include <windows.h>

class CORELITE_API CUICriticalSection
{
public:
    CUICriticalSection();
    ~CUICriticalSection();
    void Lock();
    void Unlock();

private:
    CUICriticalSection(const CUICriticalSection&) = delete;
    CUICriticalSection& operator=(const CUICriticalSection&) = delete;

    CRITICAL_SECTION m_sect;
};
static_assert(sizeof(CUICriticalSection) == sizeof(CRITICAL_SECTION), "only the system object");
