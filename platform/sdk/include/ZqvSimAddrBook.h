// The simulated platform's local address book, as the nirrow library hands it
// its commands after recording them. For the SDK's own libraries and tests.
//
// The book file: "VLADBOOK", a 32-bit format version (2), a 32-bit group
// count and a 32-bit person count, then the groups (TZqvAddrBookGroup) and
// the persons (TZqvAddrBookPerson), nothing after them. A file of another
// length, version or count is refused whole.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// The book file's format version.
#define ZQVSIM_ADDRBOOK_FILE_VERSION 2u

// The book's answer to an address-book command: its status (0 = accepted).
ZQVSIM_API uint32_t ZqvSimAddrBook_OnCall(const char* pszFunc, uint32_t dwArg1, uint32_t dwArg2, const void* pRecord,
                                          uint32_t dwRecordLen);
// What the book holds now.
ZQVSIM_API uint32_t ZqvSimAddrBook_CountGroups();
ZQVSIM_API uint32_t ZqvSimAddrBook_CountPersons();
