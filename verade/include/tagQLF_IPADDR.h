// An IPv4 or IPv6 address with a port, as server and call addresses carry it.
// The layout crosses deliverables and stays fixed at 48 bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifndef VERADE_API
#ifdef VERADE_EXPORTS
#define VERADE_API __declspec(dllexport)
#else
#define VERADE_API __declspec(dllimport)
#endif
#endif

enum
{
    QLF_IPADDR_KIND_V4 = 1,
    QLF_IPADDR_KIND_V6 = 5,
};

#pragma pack(push, 1)
struct VERADE_API tagQLF_IPADDR
{
    uint32_t dwKind;            // QLF_IPADDR_KIND_V4 or QLF_IPADDR_KIND_V6
    uint8_t  abyAddr[16];       // IPv4 in the first 4 bytes (network order), or the IPv6 bytes
    uint8_t  abyReserved[20];
    uint16_t wPort;
    uint8_t  abyPadding[6];

    tagQLF_IPADDR();
    tagQLF_IPADDR(const tagQLF_IPADDR& other);

    void Clear();

    // A zero address with a zero port means "no address" and is not stored.
    void SetIpAddr(unsigned int address, unsigned short port);
    void GetIpAddr(unsigned int* address, unsigned short* port) const;
    void SetIpv6Addr(const unsigned char address[16], unsigned short port);
    void GetIpv6Addr(unsigned char address[16], unsigned short* port) const;

    tagQLF_IPADDR& operator=(const tagQLF_IPADDR& other);
};
#pragma pack(pop)

static_assert(sizeof(tagQLF_IPADDR) == 48, "tagQLF_IPADDR crosses deliverables");
static_assert(offsetof(tagQLF_IPADDR, abyAddr) == 4, "address at 4");
static_assert(offsetof(tagQLF_IPADDR, abyReserved) == 20, "reserved at 20");
static_assert(offsetof(tagQLF_IPADDR, wPort) == 40, "port at 40");

typedef tagQLF_IPADDR QLF_IPADDR;

// Address texts: "a.b.c.d", "a.b.c.d:port", an IPv6 text, or "[v6]:port".
// Parsing accepts only complete, well-formed texts and leaves `out` untouched
// on failure; formatting writes the port only when it is not 0.
extern "C" VERADE_API int QlfIpAddrFromText(const wchar_t* text, tagQLF_IPADDR* out);
extern "C" VERADE_API int QlfIpAddrToText(const tagQLF_IPADDR* addr, wchar_t* out, int outChars);
