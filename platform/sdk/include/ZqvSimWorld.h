// The world's servers in a process of their own (zqvsim_world.exe), so that
// clients come and go while the world stays. For tools only.
#pragma once

#include "ZqvSim.h"

enum
{
    ZQVSIM_WORLD_ROUTER = 1,       // the IM router, on the world's im.router port
    ZQVSIM_WORLD_CONFERENCE = 2,   // the conference server with its data conference
    ZQVSIM_WORLD_RECORDING = 4,    // the recording server's web service
    ZQVSIM_WORLD_MEETING = 8,      // the meeting-management site
};

// Starts every server the loaded world declares; the ZQVSIM_WORLD_ bits of
// those now serving. A server whose address another process holds is left out.
ZQVSIM_API uint32_t ZqvSimWorld_Serve();
// The bits the loaded world declares.
ZQVSIM_API uint32_t ZqvSimWorld_Declared();
