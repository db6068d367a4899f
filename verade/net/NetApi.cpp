/*
 * Implements INetApi with the Windows IP Helper calls, the registry and an event. The list queries
 * share one pattern: ask with a buffer, enlarge it to the size the system reports, ask again, then
 * copy the result into plain structures so no system buffer outlives the call. Address-change
 * waits share one OVERLAPPED in the single instance, so only one thread may wait at a time.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <string.h>

#include "net/NetApi.h"

namespace {

DWORD DottedToAddr(const char* text)
{
    IN_ADDR a;
    if (!text || !text[0] || InetPtonA(AF_INET, text, &a) != 1)
        return 0;
    return a.S_un.S_addr;
}

typedef ULONG(WINAPI* GetAdaptersAddressesFn)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, PULONG);

} // namespace

CNetApi* CNetApi::Instance()
{
    static CNetApi api;
    return &api;
}

// *index is written only on success, so a failed query leaves the caller's value alone.
DWORD CNetApi::GetBestInterface(DWORD dest, DWORD* index)
{
    DWORD idx = 0;
    DWORD rc = ::GetBestInterface(dest, &idx);
    if (rc == NO_ERROR && index)
        *index = idx;
    return rc;
}

bool CNetApi::GetAdapters(std::vector<NetAdapter>* out)
{
    out->clear();
    // The first guess fits one adapter; the call says how much it needs.
    std::vector<BYTE> buf(648);
    ULONG len = (ULONG)buf.size();
    DWORD rc = GetAdaptersInfo((PIP_ADAPTER_INFO)buf.data(), &len);
    if (rc == ERROR_BUFFER_OVERFLOW) {
        // len now holds the size the system asked for. If the list grows again before the second
        // call, that call fails and the method returns false with an empty list.
        buf.assign(len, 0);
        rc = GetAdaptersInfo((PIP_ADAPTER_INFO)buf.data(), &len);
    }
    if (rc != NO_ERROR)
        return false;
    for (PIP_ADAPTER_INFO a = (PIP_ADAPTER_INFO)buf.data(); a; a = a->Next) {
        NetAdapter ad;
        ad.dwIndex = a->Index;
        ad.strName.assign(a->AdapterName, strnlen(a->AdapterName, sizeof(a->AdapterName)));
        ad.dwGateway = DottedToAddr(a->GatewayList.IpAddress.String);
        for (PIP_ADDR_STRING s = &a->IpAddressList; s; s = s->Next)
            ad.vtAddr.push_back({DottedToAddr(s->IpAddress.String), DottedToAddr(s->IpMask.String)});
        // Clipped to the 8 bytes of abyMac, which bounds the copy below.
        ad.nMacLen = a->AddressLength > 8 ? 8 : a->AddressLength;
        memcpy(ad.abyMac, a->Address, ad.nMacLen);
        out->push_back(ad);
    }
    return true;
}

// Looks up the adapter's device instance in the registry and accepts it when the text starts with
// PCI or USB, in either case. A missing key, a value of another type or one too long for the
// buffer counts as not physical.
bool CNetApi::IsPhysicalAdapter(const std::string& name)
{
    if (name.empty() || name.size() > 200)
        return false;
    std::string key = "SYSTEM\\CurrentControlSet\\Control\\Network\\"
                      "{4D36E972-E325-11CE-BFC1-08002BE10318}\\" + name + "\\Connection";
    HKEY h = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    char value[256] = {0};
    // One byte is held back because registry text may come without a terminator; the last byte
    // stays zero.
    DWORD type = 0, size = sizeof(value) - 1;
    LONG rc = RegQueryValueExA(h, "PnPInstanceId", NULL, &type, (BYTE*)value, &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return false;
    value[sizeof(value) - 1] = 0;
    return _strnicmp(value, "PCI", 3) == 0 || _strnicmp(value, "USB", 3) == 0;
}

bool CNetApi::GetRoutes(std::vector<NetRoute>* out)
{
    out->clear();
    ULONG size = 0;
    // Called without a buffer just to learn the size; any answer other than "buffer too small"
    // means there is no table to read.
    if (GetIpForwardTable(NULL, &size, TRUE) != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return false;
    std::vector<BYTE> buf(size);
    if (GetIpForwardTable((PMIB_IPFORWARDTABLE)buf.data(), &size, TRUE) != NO_ERROR)
        return false;
    PMIB_IPFORWARDTABLE t = (PMIB_IPFORWARDTABLE)buf.data();
    for (DWORD i = 0; i < t->dwNumEntries; ++i)
        out->push_back({t->table[i].dwForwardDest, t->table[i].dwForwardMask, t->table[i].dwForwardNextHop});
    return true;
}

bool CNetApi::GetMachineDns(DWORD* dns1, DWORD* dns2)
{
    std::vector<BYTE> buf(584);
    ULONG len = (ULONG)buf.size();
    DWORD rc = GetNetworkParams((PFIXED_INFO)buf.data(), &len);
    if (rc == ERROR_BUFFER_OVERFLOW) {
        buf.assign(len, 0);
        rc = GetNetworkParams((PFIXED_INFO)buf.data(), &len);
    }
    if (rc != NO_ERROR)
        return false;
    // The first server is stored inside the structure and further ones are linked from it, so a
    // machine with one server gives 0 for the second.
    PFIXED_INFO fi = (PFIXED_INFO)buf.data();
    *dns1 = DottedToAddr(fi->DnsServerList.IpAddress.String);
    *dns2 = fi->DnsServerList.Next ? DottedToAddr(fi->DnsServerList.Next->IpAddress.String) : 0;
    return true;
}

// The return value says whether the system query worked, and *found whether an adapter matched.
// The outputs are written only on a match, so callers clear them first.
bool CNetApi::GetDnsByMac(const BYTE* mac, UINT macLen, DWORD* dns1, DWORD* dns2, bool* found)
{
    *found = false;
    HMODULE lib = LoadLibraryW(L"Iphlpapi.dll");
    if (!lib)
        return false;
    // Looked up at run time, so a system lacking the function gives false here instead of failing
    // to load the program.
    GetAdaptersAddressesFn fn = (GetAdaptersAddressesFn)(void*)GetProcAddress(lib, "GetAdaptersAddresses");
    if (!fn) {
        FreeLibrary(lib);
        return false;
    }
    std::vector<BYTE> buf(15000);
    ULONG len = (ULONG)buf.size();
    ULONG rc = ERROR_BUFFER_OVERFLOW;
    // The needed size can change between calls, so the buffer is enlarged and the query repeated,
    // up to three calls in all.
    for (int attempt = 0; attempt < 3 && rc == ERROR_BUFFER_OVERFLOW; ++attempt) {
        rc = fn(AF_INET, GAA_FLAG_INCLUDE_PREFIX, NULL, (PIP_ADAPTER_ADDRESSES)buf.data(), &len);
        if (rc == ERROR_BUFFER_OVERFLOW)
            buf.assign(len, 0);
    }
    if (rc == NO_ERROR) {
        for (PIP_ADAPTER_ADDRESSES a = (PIP_ADAPTER_ADDRESSES)buf.data(); a; a = a->Next) {
            if (a->PhysicalAddressLength != macLen || memcmp(a->PhysicalAddress, mac, macLen) != 0)
                continue;
            *found = true;
            PIP_ADAPTER_DNS_SERVER_ADDRESS d = a->FirstDnsServerAddress;
            DWORD v[2] = {0, 0};
            // Only IPv4 servers take a slot: a list of one IPv6 and then two IPv4 servers fills
            // both outputs with the IPv4 ones.
            for (int i = 0; i < 2 && d; d = d->Next) {
                if (d->Address.lpSockaddr && d->Address.lpSockaddr->sa_family == AF_INET)
                    v[i++] = ((sockaddr_in*)d->Address.lpSockaddr)->sin_addr.S_un.S_addr;
            }
            *dns1 = v[0];
            *dns2 = v[1];
            break;
        }
    }
    FreeLibrary(lib);
    return rc == NO_ERROR;
}

bool CNetApi::Pause(DWORD ms, HANDLE stop)
{
    // Without a stop event the full time is slept and the answer is "not stopped".
    if (!stop) {
        Sleep(ms);
        return false;
    }
    return WaitForSingleObject(stop, ms) == WAIT_OBJECT_0;
}

CNetApi::CNetApi()
{
    memset(&m_ovChange, 0, sizeof(m_ovChange));
    // Manual-reset and initially unsignalled. If creation fails, WaitAddrChange reports failure
    // rather than waiting.
    m_ovChange.hEvent = CreateEventW(NULL, TRUE, FALSE, NULL);
}

CNetApi::~CNetApi()
{
    // The event stays: a request still pending at exit may signal it.
}

int CNetApi::WaitAddrChange(HANDLE stop)
{
    if (!m_ovChange.hEvent)
        return ADDR_WAIT_FAILED;
    // The event stays signalled after an earlier change; without the reset the next wait would
    // return at once.
    ResetEvent(m_ovChange.hEvent);
    HANDLE handle = NULL;
    // The overlapped form: the blocking one returns at once on some systems
    // (Wine among them) and would turn a wait loop into a spin.
    DWORD rc = NotifyAddrChange(&handle, &m_ovChange);
    if (rc == NO_ERROR)
        return ADDR_CHANGED;
    if (rc != ERROR_IO_PENDING)
        return ADDR_WAIT_FAILED;
    // The stop event comes first because the lowest signalled index is reported, so a stop wins
    // over a change that arrives at the same time.
    HANDLE waits[2] = {stop, m_ovChange.hEvent};
    DWORD w = stop ? WaitForMultipleObjects(2, waits, FALSE, INFINITE)
                   : WaitForSingleObject(m_ovChange.hEvent, INFINITE) + 1;
    if (w == WAIT_OBJECT_0) {
        // Withdraws the pending request, which still refers to the shared OVERLAPPED that the next
        // wait will use again.
        CancelIPChangeNotify(&m_ovChange);
        return ADDR_WAIT_STOPPED;
    }
    if (w == WAIT_OBJECT_0 + 1)
        return ADDR_CHANGED;
    return ADDR_WAIT_FAILED;
}
