// What the organisation store holds, for the console and the tests, and
// the lookups by number and e-mail address the contact module asks of it.
#pragma once

#include <cstddef>

#include "IMDataProc.h"

// Departments, users and employee index nodes currently allocated.
long OrgStoreLiveNodes();
// Bytes the store's nodes hold from the system; 0 after a reset.
size_t OrgStoreReservedBytes();

// The first department user, in the order of the department hash walk and
// each department's list, whose E.164 number or e-mail address is the key.
const tagTMTWbParse_Zorvik_User_Api* OrgStoreFindByNumberOrMail(const char* pszKey);
// After a user's number or e-mail address was rewritten in place.
void OrgStoreIndexUserKeys(_USER* pUser);

// A reset is waiting for the running walks: a walk on another thread ends now.
bool OrgStoreWalkStopped();

// Held while a record of the store is rewritten in place, and while another
// thread copies one, so that a copy never holds half a change.
void OrgStoreLockRecords();
void OrgStoreUnlockRecords();
class COrgRecordScope
{
public:
    COrgRecordScope() { OrgStoreLockRecords(); }
    ~COrgRecordScope() { OrgStoreUnlockRecords(); }
    COrgRecordScope(const COrgRecordScope&) = delete;
    COrgRecordScope& operator=(const COrgRecordScope&) = delete;
};
