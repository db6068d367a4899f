#pragma once
// World texts for the add-contact runs: the demo world with roster entries taken out.
#include <string>

namespace RosterWorld {

// Removes the roster entry with that sn from the world's text; false when it has none.
inline bool DropContact(std::string& world, const std::string& sn)
{
    const size_t nSn = world.find("\"sn\": \"" + sn + "\"");
    if (nSn == std::string::npos)
        return false;
    const size_t nOpen = world.rfind('{', nSn);
    const size_t nClose = world.find('}', nSn);
    if (nOpen == std::string::npos || nClose == std::string::npos)
        return false;
    size_t nEnd = nClose + 1;
    const size_t nComma = world.find_first_not_of(" \r\n\t", nEnd);
    if (nComma != std::string::npos && world[nComma] == ',')
        nEnd = nComma + 1;
    world.erase(nOpen, nEnd - nOpen);
    return true;
}

// demo1 and demo2 strangers to each other: neither roster names the other.
inline bool DropDemoPair(std::string& world)
{
    return DropContact(world, "c101") && DropContact(world, "c201");
}

}  // namespace RosterWorld
