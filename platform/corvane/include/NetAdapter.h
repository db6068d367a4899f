#pragma once
#include "CorvaneApi.h"
#include <iphlpapi.h>

extern "C" {

// Number of IPv4 adapters of the machine (0 when none or on failure).
CORVANE_API int GetNetAdapterNum();
// Copy of adapter number nIndex (0-based, the order of GetNetAdapterNum).
// The record and its address and gateway lists are one block that the
// caller frees with delete[]; its Next is null. FALSE when there is no such
// adapter.
CORVANE_API BOOL GetNetAdapterInfo(int nIndex, IP_ADAPTER_INFO** ppInfo);

// IPv4 address of a host name or dotted text, network byte order; 0 when it
// does not resolve. Blocks while the system resolver works.
CORVANE_API unsigned long GetIPByName(const char* pszHost);
// Local address (network order) of the interface the system would use toward
// a destination (network order); 0 when there is none.
CORVANE_API unsigned long GetBestInterfaceIP(unsigned long dwDstIp);
// First DNS server of the machine as text; FALSE when none is configured.
CORVANE_API BOOL GetLocalHostDns(char* pszOut, int nSize);

// Memory status of the machine; FALSE when it cannot be read.
CORVANE_API BOOL GetMemoryInfo(MEMORYSTATUSEX* pStatus);

}
