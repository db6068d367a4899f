/*
 * Supplies the machine and middleware side of the self check as a record of callables.
 * DefaultSelfCheckSystem binds the larger jobs (the ipconfig listing, routes, endpoint tables,
 * echoes) to the local helpers and the rest to short lambdas. Those that need the configuration or
 * NMS interface fetch its pointer when called and answer 0, false or a default without one, so
 * building the record does not need the middleware. Helpers that fill a vector clear it first, so
 * a failed call leaves no old rows.
 */
#include "selfcheck/SelfCheckSystem.h"

#include <icmpapi.h>

#include <cstring>
#include <memory>

#include "CallAddr.h"
#include "CorvaneString.h"
#include "IMtcConfig.h"
#include "IMtcNMS.h"
#include "NetAdapter.h"
#include "VerAde.h"
#include "selfcheck/FirewallProbe.h"

namespace {

// ipconfig by its full path: a bare name would be searched in the current
// folder first, which any user may write to.
void WriteIpconfigListing(HANDLE hFile)
{
    wchar_t szSystem[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(szSystem, MAX_PATH);
    // On success n excludes the terminator; for a short buffer it is the size needed, so it is at
    // least MAX_PATH. The reserve of 20 covers the 13 characters appended below: the longest
    // accepted path, 239, becomes 252.
    if (n == 0 || n >= MAX_PATH - 20)
        return;
    CUIString strApp = szSystem;
    strApp += L"\\ipconfig.exe";
    // CreateProcessW may write into the command line, so this must be an array and not a literal.
    // The program started comes from strApp.
    wchar_t szCmd[] = L"ipconfig /all";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    // The child writes straight into the caller's file. That needs handle inheritance (the TRUE
    // below) and an hFile that was opened as inheritable.
    si.hStdOutput = hFile;
    si.hStdError = hFile;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(strApp, szCmd, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, szSystem, &si, &pi))
        return;
    // Blocks the calling thread until ipconfig exits, so the listing is complete when the caller
    // reads it.
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

bool ReadRoutes(std::vector<MIB_IPFORWARDROW>& rows)
{
    rows.clear();
    ULONG size = 0;
    // Asks for the size only: with no buffer the expected answer is ERROR_INSUFFICIENT_BUFFER, and
    // any other result counts as failure. If the table outgrows that size before the second call,
    // that call fails and so does the function.
    if (GetIpForwardTable(nullptr, &size, TRUE) != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return false;
    std::unique_ptr<BYTE[]> buf(new (std::nothrow) BYTE[size]);
    if (!buf)
        return false;
    PMIB_IPFORWARDTABLE table = reinterpret_cast<PMIB_IPFORWARDTABLE>(buf.get());
    if (GetIpForwardTable(table, &size, FALSE) != NO_ERROR)
        return false;
    rows.assign(table->table, table->table + table->dwNumEntries);
    return true;
}

IMtcConfig* Config() { return GetConfigPtr(); }

// The system's endpoint table of one protocol: the module classes first,
// the owner-pid classes where those are refused.
template <typename Fn>
bool ReadTable(Fn fn, int tableClassFirst, int tableClassSecond, std::unique_ptr<BYTE[]>& buf)
{
    const int classes[2] = {tableClassFirst, tableClassSecond};
    for (int cls : classes)
    {
        // In and out value: fn gets the buffer's size and, when it is too small, stores the size
        // needed.
        DWORD size = 168;
        buf.reset(new (std::nothrow) BYTE[size]);
        if (!buf)
            return false;
        DWORD rc = fn(buf.get(), &size, TRUE, AF_INET, cls, 0);
        if (rc == ERROR_INSUFFICIENT_BUFFER)
        {
            buf.reset(new (std::nothrow) BYTE[size + 1024]);
            if (!buf)
                return false;
            // Must grow by the same amount as the allocation above. If 5000 bytes are needed, 6024
            // are allocated and announced, which leaves room for endpoints opened between the two
            // calls. There is one retry per class.
            size += 1024;
            rc = fn(buf.get(), &size, TRUE, AF_INET, cls, 0);
        }
        if (rc == NO_ERROR)
            return true;
    }
    buf.reset();
    return false;
}

typedef DWORD(WINAPI* PFN_EXT_TABLE)(PVOID, PDWORD, BOOL, ULONG, int, ULONG);

bool ReadPortRows(std::vector<TPortRow>& rows)
{
    rows.clear();
    HMODULE hIphlp = LoadLibraryW(L"Iphlpapi.dll");
    if (!hIphlp)
        return false;
    PFN_EXT_TABLE pfnTcp = reinterpret_cast<PFN_EXT_TABLE>(
        reinterpret_cast<void*>(GetProcAddress(hIphlp, "GetExtendedTcpTable")));
    PFN_EXT_TABLE pfnUdp = reinterpret_cast<PFN_EXT_TABLE>(
        reinterpret_cast<void*>(GetProcAddress(hIphlp, "GetExtendedUdpTable")));
    bool ok = false;
    std::unique_ptr<BYTE[]> tcp, udp;
    int tcpClass = -1, udpClass = -1;
    if (pfnTcp && pfnUdp)
    {
        // The wrapper notes the class of each attempt. ReadTable stops at the first success, so
        // the last class noted is the layout that the buffer holds.
        auto tcpFn = [&](PVOID p, PDWORD s, BOOL o, ULONG af, int c, ULONG r) {
            tcpClass = c;
            return pfnTcp(p, s, o, af, c, r);
        };
        auto udpFn = [&](PVOID p, PDWORD s, BOOL o, ULONG af, int c, ULONG r) {
            udpClass = c;
            return pfnUdp(p, s, o, af, c, r);
        };
        // The UDP table is read only after TCP succeeded, and one failure leaves rows empty:
        // callers get both protocols or nothing.
        ok = ReadTable(tcpFn, TCP_TABLE_OWNER_MODULE_ALL, TCP_TABLE_OWNER_PID_ALL, tcp) &&
             ReadTable(udpFn, UDP_TABLE_OWNER_MODULE, UDP_TABLE_OWNER_PID, udp);
    }
    if (ok)
    {
        auto addTcp = [&](DWORD local, DWORD remote, DWORD lport, DWORD rport, DWORD pid) {
            // The port sits in the low 16 bits in network order, and the upper half may hold
            // garbage, hence the mask. Port 80 arrives as 0x5000 and ntohs makes it 0x0050.
            TPortRow r = {0, local, remote, ntohs(static_cast<u_short>(lport & 0xFFFF)),
                          ntohs(static_cast<u_short>(rport & 0xFFFF)), pid};
            rows.push_back(r);
        };
        // Module rows and pid rows differ in size, so the cast must follow the class that was
        // read; the wrong one would misplace every row after the first.
        if (tcpClass == TCP_TABLE_OWNER_MODULE_ALL)
        {
            const MIB_TCPTABLE_OWNER_MODULE* t = reinterpret_cast<const MIB_TCPTABLE_OWNER_MODULE*>(tcp.get());
            for (DWORD i = 0; i < t->dwNumEntries; ++i)
                addTcp(t->table[i].dwLocalAddr, t->table[i].dwRemoteAddr, t->table[i].dwLocalPort,
                       t->table[i].dwRemotePort, t->table[i].dwOwningPid);
        }
        else
        {
            const MIB_TCPTABLE_OWNER_PID* t = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(tcp.get());
            for (DWORD i = 0; i < t->dwNumEntries; ++i)
                addTcp(t->table[i].dwLocalAddr, t->table[i].dwRemoteAddr, t->table[i].dwLocalPort,
                       t->table[i].dwRemotePort, t->table[i].dwOwningPid);
        }
        auto addUdp = [&](DWORD local, DWORD lport, DWORD pid) {
            // UDP endpoints have no peer, so remote address and port stay 0.
            TPortRow r = {1, local, 0, ntohs(static_cast<u_short>(lport & 0xFFFF)), 0, pid};
            rows.push_back(r);
        };
        if (udpClass == UDP_TABLE_OWNER_MODULE)
        {
            const MIB_UDPTABLE_OWNER_MODULE* t = reinterpret_cast<const MIB_UDPTABLE_OWNER_MODULE*>(udp.get());
            for (DWORD i = 0; i < t->dwNumEntries; ++i)
                addUdp(t->table[i].dwLocalAddr, t->table[i].dwLocalPort, t->table[i].dwOwningPid);
        }
        else
        {
            const MIB_UDPTABLE_OWNER_PID* t = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(udp.get());
            for (DWORD i = 0; i < t->dwNumEntries; ++i)
                addUdp(t->table[i].dwLocalAddr, t->table[i].dwLocalPort, t->table[i].dwOwningPid);
        }
    }
    FreeLibrary(hIphlp);
    return ok;
}

bool SendEchoes(uint32_t dwAddr, std::vector<TEchoReply>& replies)
{
    replies.clear();
    HANDLE hIcmp = IcmpCreateFile();
    if (hIcmp == INVALID_HANDLE_VALUE)
        return false;
    char payload[32];
    for (int i = 0; i < 32; ++i)
        payload[i] = static_cast<char>('a' + i % 23);
    // Room for the reply header, the echoed payload, the 8 bytes of an ICMP error message and some
    // spare.
    const DWORD replySize = sizeof(ICMP_ECHO_REPLY) + sizeof(payload) + 8 + 64;
    std::unique_ptr<BYTE[]> buf(new (std::nothrow) BYTE[replySize]);
    if (!buf)
    {
        IcmpCloseHandle(hIcmp);
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        // Clears the previous round's reply; otherwise the failure branch could take an old status
        // for this echo's.
        memset(buf.get(), 0, replySize);
        TEchoReply r = {};
        DWORD n = IcmpSendEcho(hIcmp, dwAddr, payload, sizeof(payload), nullptr, buf.get(), replySize, 1000);
        if (n > 0)
        {
            const ICMP_ECHO_REPLY* p = reinterpret_cast<const ICMP_ECHO_REPLY*>(buf.get());
            r.dwStatus = p->Status;
            r.dwRoundTripMs = p->RoundTripTime;
            r.dwTtl = p->Options.Ttl;
            r.dwBytes = p->DataSize;
        }
        else
        {
            DWORD err = GetLastError();
            // The reply buffer may still carry the ICMP status of a failure.
            const ICMP_ECHO_REPLY* p = reinterpret_cast<const ICMP_ECHO_REPLY*>(buf.get());
            // IP_SUCCESS is 0, so a cleared buffer falls through to the Win32 error, and to
            // IP_GENERAL_FAILURE if that is 0 too. A failed echo is thus never recorded as a
            // success.
            r.dwStatus = p->Status != IP_SUCCESS ? p->Status : (err ? err : IP_GENERAL_FAILURE);
        }
        replies.push_back(r);
        // Pauses only between echoes and only after a success; a timeout has already waited its
        // 1000 ms. Failed echoes stay in the list, so a true result comes with exactly four
        // replies.
        if (i < 3 && r.dwStatus == IP_SUCCESS)
            Sleep(200);
    }
    IcmpCloseHandle(hIcmp);
    return true;
}

}  // namespace

TSelfCheckSystem DefaultSelfCheckSystem()
{
    // The registry roots, prefixes and listing path keep the defaults of the struct.
    TSelfCheckSystem s;
    s.writeListing = WriteIpconfigListing;
    s.memoryInfo = [](MEMORYSTATUSEX* p) { return GetMemoryInfo(p); };
    s.adapterCount = [] { return GetNetAdapterNum(); };
    s.adapterInfo = [](int i, IP_ADAPTER_INFO** pp) { return GetNetAdapterInfo(i, pp); };
    s.routes = ReadRoutes;
    s.serverAddr = []() -> uint32_t {
        IMtcConfig* p = Config();
        if (!p)
            return 0;
        TMtCsuAddrCfg cfg;
        // Zeroed so that an address left unfilled reads as 0, which means no server.
        memset(&cfg, 0, sizeof(cfg));
        p->GetCSUAdrCfg(&cfg);
        return cfg.dwDestIp;
    };
    s.bestLocalIp = [](const char* pszServer, char* pszOut) {
        pszOut[0] = 0;
        // With a configuration its answer is final, even a failure; the interface lookup below
        // serves only when there is none.
        if (IMtcConfig* p = Config())
            return p->GetBestLocalIp(pszOut, pszServer) != 0 && pszOut[0] != 0;
        unsigned long dwLocal = GetBestInterfaceIP(inet_addr(pszServer));
        if (!dwLocal)
            return false;
        return CCallAddr::GetIpStr(ntohl(dwLocal), pszOut, 32) != FALSE;
    };
    s.firewallState = [] { return QueryFirewallState(); };
    s.portBlock = [](TMtPortInfoBlock* p) {
        IMtcConfig* c = Config();
        if (!c)
            return false;
        c->GetNetInfoBlock(p);
        return true;
    };
    s.udpBasePort = [] { return Config() ? Config()->GetUdpBasePort() : 0; };
    s.callProtocol = [] { return Config() ? Config()->GetConfCallProtocol() : 0; };
    s.forceH323Stack = [] { return Config() ? Config()->GetForceH323StackCfg() : 0; };
    s.isLoggedIn = [] { return IsLogin() != 0; };
    s.portRows = ReadPortRows;
    s.echo = SendEchoes;
    // The conference module does not report a running conference yet.
    s.inConference = [] { return false; };
    s.detectBandwidth = [] {
        IMtcNMS* p = GetNmsPtr();
        if (!p)
            return false;
        // True means only that the request was handed over, not that a bandwidth was measured.
        p->AsynDetectBandwidth();
        return true;
    };
    s.langType = [] {
        IMtcConfig* p = Config();
        CUIString str = p ? p->GetLangType() : CUIString();
        return str.IsEmpty() ? CUIString(L"chinese") : str;
    };
    s.programDir = [] { return GetModuleFullPath(); };
    s.preLoginPlatform = [] { return Config() ? Config()->GetPreLoginPlatformType() : 0; };
    s.loginPlatform = [] { return Config() ? Config()->GetLoginPlatformType() : 0; };
    s.refreshPortInfo = [] {
        if (IMtcConfig* p = Config())
            p->DiagnoseCallGetPortInfoReq();
    };
    return s;
}
