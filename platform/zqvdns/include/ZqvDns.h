#pragma once
// zqvdns: asynchronous IPv4 name resolution against a given DNS server.
//
// ZqvDnsQuery returns at once; the answer comes later through the callback,
// on a thread of the library that ends right after the callback returns.
// Every accepted query gets exactly one callback.
// Winsock 2 goes before windows.h; a caller that included windows.h first
// has chosen its own order.
#ifndef _WINDOWS_
#include <winsock2.h>
#endif
#include <windows.h>

#if defined(ZQVDNS_EXPORTS)
#define ZQVDNS_API __declspec(dllexport)
#else
#define ZQVDNS_API __declspec(dllimport)
#endif

enum emDnsResult {
    emDnsSuccess     = 0,  // at least one address
    emDnsNoAddress   = 1,  // the server knows the name but gives no IPv4 address
    emDnsNameError   = 2,  // the name does not exist
    emDnsTimeout     = 3,  // the server did not answer
    emDnsServerFail  = 4,  // the server refused, failed, or answered nonsense
    emDnsBadQuery    = 5,  // no name, or one that cannot be asked
};

// id and addresses as given to ZqvDnsQuery; addresses are in network byte
// order, nAddrNum of them (0 unless emDnsSuccess), valid during the call only.
typedef int (*ZqvDnsCallBack)(unsigned int dwId, emDnsResult emResult, int nAddrNum, unsigned int* pdwAddrs);

// The only record type asked for.
const int ZQVDNS_TYPE_A = 1;

extern "C" {

// Once per process before the first query; later calls do nothing. 0 on success.
ZQVDNS_API int ZqvDnsInit();

// Asks dwDnsServer (IPv4, network byte order; 0 = the machine's first DNS
// server) for the IPv4 addresses of pszDomain. The name is copied, so the
// caller's buffer may change at once. An address literal is answered without
// asking. Returns 0 when the query is under way, -1 when it cannot be started
// (not initialised, no callback, a record type other than ZQVDNS_TYPE_A, 64
// queries already under way, or no thread); then no callback comes.
ZQVDNS_API int ZqvDnsQuery(char* pszDomain, unsigned int dwDnsServer, unsigned int dwId, ZqvDnsCallBack pfnCallBack,
                           int nQueryType);

// The server port (53) and the wait for one answer (2000 ms, asked twice);
// 0 restores a default. Tests point the library at a responder on the loopback.
ZQVDNS_API void ZqvDnsSetOptions(unsigned short wPort, unsigned int dwTimeoutMs);

}
