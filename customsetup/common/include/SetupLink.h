#pragma once
// Shell links (.lnk) through IShellLinkW; the caller has COM initialised.
#include <objbase.h>

#include <string>

namespace SetupLink
{
// COM for the calls of one scope on this thread, undone when the scope ends.
class CComScope
{
public:
    CComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~CComScope()
    {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;

private:
    HRESULT m_hr;
};

// Saves a link to strTarget (working folder its folder, icon its first).
bool Create(const std::wstring& strTarget, const std::wstring& strLink);
// The target path stored in a link; empty when it cannot be read.
std::wstring Target(const std::wstring& strLink);
// Deletes a link; one another process reads a moment (the shell's link
// processor, a scanner) is tried again a little while before it fails.
bool Delete(const std::wstring& strLink);
}  // namespace SetupLink
