/*
 * Answers questions about the machine's adapters, IPv4 addresses, first DNS server and memory.
 * Each adapter query takes a fresh snapshot through ReadAdapters and walks it from Nth, so an
 * index refers to the same adapter only as long as the system's list stays the same between calls.
 * Addresses travel as integers in network byte order, and 0 stands for failure.
 */
#include "NetAdapter.h"

#include <ws2tcpip.h>
#include <string.h>
#include <vector>

namespace {

// The adapter list in one buffer; empty when it cannot be read.
std::vector<unsigned char> ReadAdapters()
{
    // GetAdaptersInfo overwrites size with the bytes it needs when the buffer is too small, so the
    // next round allocates the right amount. Several tries are made because the list can grow
    // between two calls.
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buf;
    for (int tries = 0; tries < 3; ++tries) {
        buf.assign(size, 0);
        DWORD rc = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buf.data()), &size);
        // The records are linked by absolute pointers into this buffer. Returning the vector
        // elides or moves it and keeps the storage in place; a copy would hold links into freed
        // memory.
        if (rc == ERROR_SUCCESS)
            return buf;
        if (rc != ERROR_BUFFER_OVERFLOW)
            break;
    }
    buf.clear();
    return buf;
}

// The result points into buf and is valid only while buf lives. An index past the end runs off the
// list and gives null.
const IP_ADAPTER_INFO* Nth(const std::vector<unsigned char>& buf, int index)
{
    if (buf.empty() || index < 0)
        return nullptr;
    const IP_ADAPTER_INFO* p = reinterpret_cast<const IP_ADAPTER_INFO*>(buf.data());
    for (; p && index > 0; --index)
        p = p->Next;
    return p;
}

// Counts the nodes after the first, which is embedded in the adapter record and needs no room of
// its own.
size_t ListLen(const IP_ADDR_STRING* first)
{
    size_t n = 0;
    for (const IP_ADDR_STRING* p = first->Next; p; p = p->Next)
        ++n;
    return n;
}

// Copies the tail of an address list behind the record and links it there.
IP_ADDR_STRING* CopyTail(IP_ADDR_STRING* dstFirst, const IP_ADDR_STRING* srcFirst, IP_ADDR_STRING* room)
{
    IP_ADDR_STRING* last = dstFirst;
    for (const IP_ADDR_STRING* p = srcFirst->Next; p; p = p->Next) {
        *room = *p;
        room->Next = nullptr;
        // Nodes are appended in source order, and the first unused slot is returned so that the
        // next list can continue there.
        last->Next = room;
        last = room++;
    }
    return room;
}

// Pairs each successful WSAStartup with one WSACleanup on every way out of the scope; a failed
// start must not be cleaned up.
struct WinsockUse {
    bool ok;
    WinsockUse() { WSADATA d; ok = WSAStartup(MAKEWORD(2, 2), &d) == 0; }
    ~WinsockUse() { if (ok) WSACleanup(); }
};

}  // namespace

int GetNetAdapterNum()
{
    std::vector<unsigned char> buf = ReadAdapters();
    int n = 0;
    for (const IP_ADAPTER_INFO* p = Nth(buf, 0); p; p = p->Next)
        ++n;
    return n;
}

BOOL GetNetAdapterInfo(int nIndex, IP_ADAPTER_INFO** ppInfo)
{
    if (!ppInfo)
        return FALSE;
    *ppInfo = nullptr;
    std::vector<unsigned char> buf = ReadAdapters();
    const IP_ADAPTER_INFO* src = Nth(buf, nIndex);
    if (!src)
        return FALSE;
    size_t extra = ListLen(&src->IpAddressList) + ListLen(&src->GatewayList) + ListLen(&src->DhcpServer) +
                   ListLen(&src->PrimaryWinsServer) + ListLen(&src->SecondaryWinsServer);
    size_t bytes = sizeof(IP_ADAPTER_INFO) + extra * sizeof(IP_ADDR_STRING);
    // Rounded up to whole records so that one new[] covers record and nodes: no extra node gives
    // 1, a single one gives 2. The block must be released with delete[].
    size_t count = (bytes + sizeof(IP_ADAPTER_INFO) - 1) / sizeof(IP_ADAPTER_INFO);
    IP_ADAPTER_INFO* out = new IP_ADAPTER_INFO[count];
    memset(out, 0, count * sizeof(IP_ADAPTER_INFO));
    *out = *src;
    out->Next = nullptr;
    IP_ADDR_STRING* room = reinterpret_cast<IP_ADDR_STRING*>(out + 1);
    // The struct copy brought along links into buf, which dies on return. They are cut here,
    // before CopyTail links the copies.
    out->IpAddressList.Next = out->GatewayList.Next = out->DhcpServer.Next = nullptr;
    out->PrimaryWinsServer.Next = out->SecondaryWinsServer.Next = nullptr;
    room = CopyTail(&out->IpAddressList, &src->IpAddressList, room);
    room = CopyTail(&out->GatewayList, &src->GatewayList, room);
    room = CopyTail(&out->DhcpServer, &src->DhcpServer, room);
    room = CopyTail(&out->PrimaryWinsServer, &src->PrimaryWinsServer, room);
    CopyTail(&out->SecondaryWinsServer, &src->SecondaryWinsServer, room);
    *ppInfo = out;
    return TRUE;
}

unsigned long GetIPByName(const char* pszHost)
{
    if (!pszHost || !*pszHost)
        return 0;
    WinsockUse ws;
    if (!ws.ok)
        return 0;
    // A dotted address is converted directly and needs no name lookup.
    unsigned long ip = inet_addr(pszHost);
    if (ip != INADDR_NONE)
        return ip;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(pszHost, nullptr, &hints, &res) != 0 || !res)
        return 0;
    ip = 0;
    // Stops at the first IPv4 result that is not zero.
    for (addrinfo* p = res; p && !ip; p = p->ai_next)
        if (p->ai_family == AF_INET && p->ai_addr)
            ip = reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(res);
    return ip;
}

unsigned long GetBestInterfaceIP(unsigned long dwDstIp)
{
    DWORD index = 0;
    if (GetBestInterface(dwDstIp, &index) != NO_ERROR)
        return 0;
    std::vector<unsigned char> buf = ReadAdapters();
    for (const IP_ADAPTER_INFO* p = Nth(buf, 0); p; p = p->Next) {
        if (p->Index != index)
            continue;
        for (const IP_ADDR_STRING* a = &p->IpAddressList; a; a = a->Next) {
            unsigned long ip = inet_addr(a->IpAddress.String);
            if (ip != 0 && ip != INADDR_NONE)
                return ip;
        }
    }
    return 0;
}

BOOL GetLocalHostDns(char* pszOut, int nSize)
{
    if (!pszOut || nSize <= 0)
        return FALSE;
    pszOut[0] = 0;
    ULONG size = sizeof(FIXED_INFO);
    std::vector<unsigned char> buf(size);
    DWORD rc = GetNetworkParams(reinterpret_cast<FIXED_INFO*>(buf.data()), &size);
    // The first call offers room for the fixed part only; on overflow size holds the full length,
    // and the second call uses it.
    if (rc == ERROR_BUFFER_OVERFLOW) {
        buf.assign(size, 0);
        rc = GetNetworkParams(reinterpret_cast<FIXED_INFO*>(buf.data()), &size);
    }
    if (rc != ERROR_SUCCESS)
        return FALSE;
    const char* dns = reinterpret_cast<FIXED_INFO*>(buf.data())->DnsServerList.IpAddress.String;
    size_t n = strnlen(dns, sizeof(IP_ADDRESS_STRING));
    // A text that does not fit is refused rather than cut, and pszOut stays empty.
    if (n == 0 || n + 1 > static_cast<size_t>(nSize))
        return FALSE;
    memcpy(pszOut, dns, n);
    pszOut[n] = 0;
    return TRUE;
}

BOOL GetMemoryInfo(MEMORYSTATUSEX* pStatus)
{
    if (!pStatus)
        return FALSE;
    memset(pStatus, 0, sizeof *pStatus);
    // GlobalMemoryStatusEx fails unless dwLength is set beforehand.
    pStatus->dwLength = sizeof *pStatus;
    return GlobalMemoryStatusEx(pStatus) ? TRUE : FALSE;
}
