// What the organisation store holds, for the console and the tests.
#pragma once

#include <cstddef>

// Departments, users and employee index nodes currently allocated.
long OrgStoreLiveNodes();
// Bytes the store's nodes hold from the system; 0 after a reset.
size_t OrgStoreReservedBytes();
