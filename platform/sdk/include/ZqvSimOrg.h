// Control of the simulated platform's organisation and account services (the
// "organisation" section of the world file). For tests and tools only.
//
// World file:
//   "organisation": {
//     "version": 42,
//     "departments": [{"id": 1, "name": "Company", "parent": 0, "order": 0}],
//     "people": [{"jid": "bob@im.example", "account": "bob", "kaid": "k-bob", "name": "Bob",
//                 "e164": "1002", "email": "bob@mail.example", "mobile": "", "department": 1,
//                 "portrait": "portrait/bob.png", "brief": "", "domain": "d-1"}]
//   }
// A person listed in two departments is two entries with the same jid.
// A large company is described by its size and added after those listed:
//   "generated": {"departments": 5000, "people": 100000, "domain": "im.example",
//                 "firstDepartment": 1000, "parent": 1, "firstNumber": 5000000, "seed": 7}
// gives departments firstDepartment.. under parent (the first) and each other,
// and people user0.. with Chinese names, numbers from firstNumber, spread over them.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// The platform's answer to a contact-manager request the nirrow library
// forwards after recording it: its status (0 = accepted).
ZQVSIM_API uint32_t ZqvSimOrg_OnCall(const char* pszFunc, uint32_t dwArg, const void* pRecord, uint32_t dwRecordLen);

// The organisation's version from now on.
ZQVSIM_API void ZqvSimOrg_SetVersion(uint64_t qwVersion);
// The next answer to the request of that name carries this error id (0: the
// API connection is gone; else a failure), once.
ZQVSIM_API void ZqvSimOrg_FailNext(const char* pszFunc, uint32_t dwErrorId);
// The platform API connection ends: 6109, 6110 (session expired) or 6111
// (heart-beat lost) by the event id given.
ZQVSIM_API void ZqvSimOrg_EndApiLink(uint32_t dwEvent);
// What the platform keeps: departments, people entries, and one person's
// field by jid ("name", "brief", "e164", "email", "seat", "ext", "mobile").
ZQVSIM_API uint32_t ZqvSimOrg_CountDepartments();
ZQVSIM_API uint32_t ZqvSimOrg_CountPeople();
ZQVSIM_API int ZqvSimOrg_GetField(const char* pszJid, const char* pszField, char* pszOut, uint32_t dwSize);
