// Control of the simulated platform's upgrade server. For tests and tools only.
//
// World file (beside "login", whose servers.sus.ip is the server's address):
//   "upgrade": {"version": "5.2.0.4.0.20190301", "level": 1, "description": "...",
//               "package": "<path of the package file, UTF-8>", "mode": "exact"}
// A check from another address is refused as unreachable; a world without a
// version newer than the terminal's (dotted parts read as numbers) answers
// that nothing is newer. The download is real HTTP from a loopback server of
// the platform; the mode serves the package as it is ("exact"), with one byte
// changed ("altered"), without its last quarter ("short"), with bytes added
// ("long"), or drops the link halfway ("drop", event 1043).
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// Changes the mode from now on; 0 for an unknown mode.
ZQVSIM_API int ZqvSim_SetUpgradeMode(const char* pszMode);
// Downloads started since the last reset.
ZQVSIM_API uint32_t ZqvSim_GetUpgradeDownloadCount();
