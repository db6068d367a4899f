/*
 * Takes an http address apart into host, port and target, builds the GET request from them and
 * parses the frame lines that come back. FfBuildRequest writes out what FfParseUrl filled in, so
 * the refusal of spaces and control characters there also keeps them out of the request line and
 * the Host line. The functions share no state and work on strings alone, without a socket.
 */
#include "FfStream.h"

#include <cstdio>
#include <cstdlib>

bool FfParseUrl(const std::string& url, TFfUrl& out)
{
    static const char kScheme[] = "http://";
    if (url.compare(0, sizeof(kScheme) - 1, kScheme) != 0)
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    const size_t nHost = sizeof(kScheme) - 1;
    const size_t nPath = url.find('/', nHost);
    const std::string authority = url.substr(nHost, nPath == std::string::npos ? std::string::npos : nPath - nHost);
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    const size_t nColon = authority.find(':');
    out.host = authority.substr(0, nColon);
    out.wPort = 80;
    if (nColon != std::string::npos)
    {
        // Empty text, trailing characters and numbers outside 1 to 65535 are refused; strtol
        // clamps an overflowing number, which then fails the range as well. By then out is partly
        // filled, so it counts only when the result is true.
        const std::string port = authority.substr(nColon + 1);
        char* pEnd = nullptr;
        const long n = strtol(port.c_str(), &pEnd, 10);
        if (port.empty() || *pEnd || n <= 0 || n > 65535)
            return false;
        out.wPort = static_cast<unsigned short>(n);
    }
    out.target = nPath == std::string::npos ? "/" : url.substr(nPath);
    return !out.host.empty();
}

std::string FfBuildRequest(const TFfUrl& url, const std::string& headers, int64_t llStartMs)
{
    std::string target = url.target;
    if (llStartMs > 0)
        target += (target.find('?') == std::string::npos ? "?start=" : "&start=") + std::to_string(llStartMs);
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + url.host + ":" + std::to_string(url.wPort) + "\r\n";
    size_t nStart = 0;
    while (nStart < headers.size())
    {
        size_t nEnd = headers.find("\r\n", nStart);
        if (nEnd == std::string::npos)
            nEnd = headers.size();
        const std::string line = headers.substr(nStart, nEnd - nStart);
        nStart = nEnd + 2;
        const size_t nColon = line.find(':');
        // A tab, or a lone CR or LF inside a line, counts as a control character and drops the
        // whole line; bytes from 0x80 up pass, as UTF-8 values need.
        bool bClean = nColon != std::string::npos && nColon > 0;
        for (unsigned char c : line)
            bClean = bClean && c >= 0x20 && c != 0x7F;
        if (bClean && _strnicmp(line.c_str(), "host:", 5) != 0)
            request += line + "\r\n";
    }
    // The reader evaluates no length header: it takes the closing of the connection as the end of
    // the frames.
    return request + "Connection: close\r\n\r\n";
}

bool FfParseFrame(const std::string& line, TFfFrame& out)
{
    unsigned frame = 0, colour = 0;
    int ms = 0, nName = 0;
    // %n is not counted in the result and nName stays 0 when parsing stops early. For "F 25 1000
    // C81E32 Stage left" it becomes 17, the index where the name begins.
    if (sscanf(line.c_str(), "F %u %d %6x %n", &frame, &ms, &colour, &nName) < 3 || nName <= 0)
        return false;
    out.dwFrame = frame;
    out.nMs = ms;
    // RRGGBB on the wire, 0x00BBGGRR in memory.
    out.dwColour = ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16);
    out.name = line.substr(static_cast<size_t>(nName));
    return true;
}
