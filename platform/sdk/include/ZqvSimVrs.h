// Control of the simulated recording server's web service in this process: the
// room descriptions the client fetches and the synthetic streams the player
// reads. For tests and tools only.
//
// A room's description answers only a request whose cookie is the world's
// "SSO_COOKIE_KEY" token; its "hlsIndex" entries stream the source's frames as
// lines "F <frame> <ms> <RRGGBB> <name>\n", 25 a second, from "?start=<ms>";
// a programme ends at its "totalTime" (seconds), a live room when it is ended.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// One change, as JSON; 0 when it was not understood:
//   {"path": P, "end": true}              the room's description answers 404 from now on
//   {"path": P, "viewerLimit": N}         509 once N streams of the room are open
//   {"path": P, "sources": N}             the description's "streamNum" (1 or 2)
//   {"path": P, "hlsIndex": "..."}        every index entry of the room reads this text
//   {"fail": CODE, "times": K}            the next K descriptions answer CODE (0: the connection is closed)
//   {"broken": K}                         the next K descriptions are not JSON
//   {"redirect": "URL", "times": K}       the next K descriptions redirect to URL
//   {"reset": true}                       back to the world's rooms
ZQVSIM_API int ZqvSimVrs_Control(const char* pszJson);
// {"port": P, "descriptions": N, "refused": N, "streams": N, "open": N, "paths": [...]} into the buffer;
// the length it needs.
ZQVSIM_API uint32_t ZqvSimVrs_Status(char* pszBuf, uint32_t dwLen);
