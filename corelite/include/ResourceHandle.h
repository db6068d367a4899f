#pragma once
// CResourceHandle: owns the product resource library, mapped as data for the UI library.
#include "CoreliteApi.h"
#include <windows.h>

class CORELITE_API CResourceHandle
{
public:
    CResourceHandle();
    virtual ~CResourceHandle();

    HMODULE m_hResource;   // null when ovraresource.dll could not be loaded

private:
    CResourceHandle(const CResourceHandle&) = delete;
    CResourceHandle& operator=(const CResourceHandle&) = delete;
};
