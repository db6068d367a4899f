#pragma once
// Shell links (.lnk) through IShellLinkW; the caller has COM initialised.
#include <string>

namespace SetupLink
{
// Saves a link to strTarget (working folder its folder, icon its first).
bool Create(const std::wstring& strTarget, const std::wstring& strLink);
// The target path stored in a link; empty when it cannot be read.
std::wstring Target(const std::wstring& strLink);
}  // namespace SetupLink
