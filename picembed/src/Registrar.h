#pragma once
#include <windows.h>

namespace Picembed {

HMODULE ModuleHandle();
// Writes (or removes) every class's keys under the classes root, or the
// current user's classes once per-user mode is on.
HRESULT RegisterServer(bool bRegister);
void SetPerUserRegistration(bool bPerUser);
bool IsPerUserRegistration();

}  // namespace Picembed
