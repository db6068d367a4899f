/*
 * Fills, reads and converts a flat record that holds one IPv4 or IPv6 address and a port. dwKind
 * decides how abyAddr is read: 4 bytes for IPv4, 16 for IPv6. A setter that accepts its input
 * clears the whole record first, so unused bytes stay zero and equal addresses compare equal byte
 * by byte. The text parser builds its result in a local record and copies it out only on success,
 * so a refused text leaves the caller's value alone.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <string.h>
#include <wchar.h>

#include "tagQLF_IPADDR.h"

tagQLF_IPADDR::tagQLF_IPADDR()
{
    Clear();
}

tagQLF_IPADDR::tagQLF_IPADDR(const tagQLF_IPADDR& other)
{
    // Copies padding as well as fields, so memcmp finds both records equal. This holds only while
    // the type has no virtual functions and owns no memory.
    memcpy(this, &other, sizeof(*this));
}

void tagQLF_IPADDR::Clear()
{
    memset(this, 0, sizeof(*this));
    dwKind = QLF_IPADDR_KIND_V4;
}

void tagQLF_IPADDR::SetIpAddr(unsigned int address, unsigned short port)
{
    // Zero address with zero port keeps the old value; a port alone, such as 0 with 80, is stored.
    if (address == 0 && port == 0)
        return;
    Clear();
    // The address comes in network byte order, as inet_addr gives it, so abyAddr[0] is the first
    // octet. The port is kept as a plain number.
    memcpy(abyAddr, &address, 4);
    wPort = port;
}

void tagQLF_IPADDR::GetIpAddr(unsigned int* address, unsigned short* port) const
{
    // For the other kind nothing is written, so the caller must preset its variables or check
    // dwKind first.
    if (dwKind != QLF_IPADDR_KIND_V4)
        return;
    if (address)
        memcpy(address, abyAddr, 4);
    if (port)
        *port = wPort;
}

void tagQLF_IPADDR::SetIpv6Addr(const unsigned char address[16], unsigned short port)
{
    if (!address)
        return;
    // An address such as ::1 starts with a zero byte and is still an address:
    // only an all-zero address with no port means "nothing to store".
    bool empty = true;
    for (int i = 0; i < 16; ++i)
        if (address[i]) { empty = false; break; }
    if (empty && port == 0)
        return;
    Clear();
    dwKind = QLF_IPADDR_KIND_V6;
    memcpy(abyAddr, address, 16);
    wPort = port;
}

void tagQLF_IPADDR::GetIpv6Addr(unsigned char address[16], unsigned short* port) const
{
    if (dwKind != QLF_IPADDR_KIND_V6)
        return;
    if (address)
        memcpy(address, abyAddr, 16);
    if (port)
        *port = wPort;
}

tagQLF_IPADDR& tagQLF_IPADDR::operator=(const tagQLF_IPADDR& other)
{
    if (this != &other)
        memcpy(this, &other, sizeof(*this));
    return *this;
}

namespace {

// Dotted decimal only: four parts of one to three digits, each at most 255.
bool ParseV4(const wchar_t* s, size_t len, uint8_t out[4])
{
    int part = 0;
    size_t i = 0;
    while (part < 4) {
        int digits = 0, value = 0;
        // Reads up to four digits so that a part like "0004" is seen as too long below; this also
        // keeps value under 10000.
        while (i < len && s[i] >= L'0' && s[i] <= L'9' && digits < 4) {
            value = value * 10 + (s[i] - L'0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        out[part++] = (uint8_t)value;
        if (part < 4) {
            if (i >= len || s[i] != L'.')
                return false;
            ++i;
        }
    }
    // Text left after the fourth part, as in "1.2.3.4.5", fails here.
    return i == len;
}

bool ParsePort(const wchar_t* s, size_t len, uint16_t* out)
{
    if (len == 0 || len > 5)
        return false;
    unsigned value = 0;
    for (size_t i = 0; i < len; ++i) {
        if (s[i] < L'0' || s[i] > L'9')
            return false;
        value = value * 10 + (unsigned)(s[i] - L'0');
    }
    if (value > 65535)
        return false;
    *out = (uint16_t)value;
    return true;
}

bool ParseV6(const wchar_t* s, size_t len, uint8_t out[16])
{
    // Longest IPv6 text with an embedded IPv4 tail is 45 characters; zone
    // ids are not part of a server address.
    if (len == 0 || len > 45)
        return false;
    // InetPtonW needs a terminated string, but s may be a slice ending at a bracket, hence the
    // copy.
    wchar_t buf[46];
    for (size_t i = 0; i < len; ++i) {
        wchar_t c = s[i];
        bool ok = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') ||
                  (c >= L'A' && c <= L'F') || c == L':' || c == L'.';
        if (!ok)
            return false;
        buf[i] = c;
    }
    buf[len] = 0;
    IN6_ADDR a;
    if (InetPtonW(AF_INET6, buf, &a) != 1)
        return false;
    memcpy(out, &a, 16);
    return true;
}

} // namespace

extern "C" int QlfIpAddrFromText(const wchar_t* text, tagQLF_IPADDR* out)
{
    if (!text || !out)
        return 0;
    // The limit also proves that a terminator exists, which the wcschr and wcsrchr calls below
    // rely on.
    size_t len = wcsnlen(text, 64);
    if (len == 0 || len >= 64)
        return 0;

    tagQLF_IPADDR result;
    uint16_t port = 0;
    if (text[0] == L'[') {
        const wchar_t* close = wcschr(text, L']');
        if (!close)
            return 0;
        // For "[fe80::1]:1720" len is 14 and the bracket is at 8: hostLen is 7, and rest is 5, the
        // colon plus four port digits.
        size_t hostLen = (size_t)(close - text) - 1;
        size_t rest = len - (size_t)(close - text) - 1;
        uint8_t v6[16];
        if (!ParseV6(text + 1, hostLen, v6))
            return 0;
        if (rest > 0) {
            if (close[1] != L':' || !ParsePort(close + 2, rest - 1, &port))
                return 0;
        }
        result.dwKind = QLF_IPADDR_KIND_V6;
        memcpy(result.abyAddr, v6, 16);
        result.wPort = port;
        *out = result;
        return 1;
    }

    const wchar_t* firstColon = wcschr(text, L':');
    const wchar_t* lastColon = wcsrchr(text, L':');
    if (firstColon && firstColon != lastColon) {
        // Two colons or more: a bare IPv6 text, which cannot carry a port.
        uint8_t v6[16];
        if (!ParseV6(text, len, v6))
            return 0;
        result.dwKind = QLF_IPADDR_KIND_V6;
        memcpy(result.abyAddr, v6, 16);
        *out = result;
        return 1;
    }

    size_t hostLen = firstColon ? (size_t)(firstColon - text) : len;
    uint8_t v4[4];
    if (!ParseV4(text, hostLen, v4))
        return 0;
    if (firstColon && !ParsePort(firstColon + 1, len - hostLen - 1, &port))
        return 0;
    result.dwKind = QLF_IPADDR_KIND_V4;
    memcpy(result.abyAddr, v4, 4);
    result.wPort = port;
    *out = result;
    return 1;
}

extern "C" int QlfIpAddrToText(const tagQLF_IPADDR* addr, wchar_t* out, int outChars)
{
    if (!addr || !out || outChars <= 0)
        return 0;
    wchar_t host[64] = {0};
    if (addr->dwKind == QLF_IPADDR_KIND_V4) {
        swprintf(host, 64, L"%u.%u.%u.%u", addr->abyAddr[0], addr->abyAddr[1],
                 addr->abyAddr[2], addr->abyAddr[3]);
    } else if (addr->dwKind == QLF_IPADDR_KIND_V6) {
        IN6_ADDR a;
        memcpy(&a, addr->abyAddr, 16);
        if (!InetNtopW(AF_INET6, &a, host, 64))
            return 0;
    } else {
        return 0;
    }

    wchar_t text[80];
    // Port 0 counts as no port, so an IPv6 address gets brackets only when a port follows.
    if (addr->wPort == 0)
        swprintf(text, 80, L"%ls", host);
    else if (addr->dwKind == QLF_IPADDR_KIND_V6)
        swprintf(text, 80, L"[%ls]:%u", host, (unsigned)addr->wPort);
    else
        swprintf(text, 80, L"%ls:%u", host, (unsigned)addr->wPort);

    size_t need = wcslen(text);
    // need leaves out the terminator: 21 characters take a buffer of 22. A buffer too small gets
    // an empty string.
    if ((int)need >= outChars) {
        out[0] = 0;
        return 0;
    }
    memcpy(out, text, (need + 1) * sizeof(wchar_t));
    return 1;
}
