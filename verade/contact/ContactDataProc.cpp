// The organisation store's forwarders.
#include "contact/Contact.h"

#include <cstring>

#include "IMDataProc.h"
#include "contact/ContactText.h"

// Passes lookups straight to the shared organisation store; nothing is cached here, so each call
// sees the store's current state.
_DEPARTMENT* CContact::GetRootDepartment() { return IMDataProc::Instance()->GetRootDepartment(); }
IMDataProc* CContact::GetDataProc() { return IMDataProc::Instance(); }
_DEPARTMENT* CContact::GetDepartmentById(uint32_t dwId) { return IMDataProc::Instance()->GetDepartmentById(dwId); }
