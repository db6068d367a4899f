#include "ResourceHandle.h"

// Mapped as data: the resource library's entry point never runs and its imports stay unresolved.
CResourceHandle::CResourceHandle()
    : m_hResource(LoadLibraryExW(L"ovraresource.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE))
{
}

CResourceHandle::~CResourceHandle()
{
    if (m_hResource) FreeLibrary(m_hResource);
    m_hResource = nullptr;
}
