// The stream an instance reads: an http address taken apart, the request it
// sends and the frame lines the recording server answers with.
#pragma once

#include <stdint.h>
#include <string>

struct TFfUrl
{
    std::string host;      // an IPv4 address text or a name
    unsigned short wPort = 80;
    std::string target;    // path and query
};

// False for anything but "http://host[:port]/path" with printable characters.
bool FfParseUrl(const std::string& url, TFfUrl& out);
// The GET request; header lines with control characters or without a name are left out, as is any Host line.
std::string FfBuildRequest(const TFfUrl& url, const std::string& headers, int64_t llStartMs);

struct TFfFrame
{
    uint32_t dwFrame = 0;
    int32_t nMs = 0;
    uint32_t dwColour = 0;   // COLORREF
    std::string name;
};
// One line "F <frame> <ms> <RRGGBB> <name>"; false for anything else.
bool FfParseFrame(const std::string& line, TFfFrame& out);
