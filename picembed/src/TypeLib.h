// The library's type library (TYPELIB 1 of the module), loaded once.
#pragma once
#include <windows.h>
#include <oleauto.h>

namespace Picembed {

HRESULT PicembedTypeLib(ITypeLib** ppLib);
// Registers or removes the type library, for the current user in per-user mode.
HRESULT RegisterPicembedTypeLib(bool bRegister, bool bPerUser);

}  // namespace Picembed
