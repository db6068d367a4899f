/*
 * Probes hardware, adapters, conflicting software, firewall, ports, ping and bandwidth, and turns
 * the outcomes into records of state, title and result text through SetCheckResult. System access
 * goes largely through the function members of m_system. The order of calls matters: SetCheckMode
 * picks the platform, CheckNetAdapters finds the local address and CheckFirewallProxy reads the
 * port table, and CheckLocalPorts relies on all three. Most checks finish before they return,
 * while the ping runs on a thread of its own and the speed result comes in through OnSpeedResult.
 * Those two tell the window in m_hResultWnd by message once their record is written.
 */
#include "selfcheck/SelfCheckLogic.h"

#include <process.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <regex>
#include <string>

#include "CallAddr.h"
#include "CorvaneString.h"
#include "DataDir.h"
#include "ITranslator.h"
#include "PostedPointers.h"

// Without a translator the key itself is returned, so a text is still shown and callers need no
// null test for that case.
const wchar_t* SelfCheckText(const wchar_t* pszKey)
{
    ITranslator* p = GetLanPtr();
    return p ? p->GetText(pszKey) : pszKey;
}

namespace {

// Makes a wide string of the bare key: SC_TEXT(STRING_MASK) becomes SelfCheckText(L"STRING_MASK").
#define SC_TEXT(key) SelfCheckText(L## #key)

// The format is usually a translated text, so its placeholders must agree in type and order with
// the arguments in every language. A CUIString argument has to be cast to const wchar_t* first,
// since variable arguments are not converted.
CUIString Fmt(const wchar_t* pszFormat, ...)
{
    CUIString s;
    va_list args;
    va_start(args, pszFormat);
    s.FormatV(pszFormat, args);
    va_end(args);
    return s;
}

// A fixed 8-bit field of a system record as text, whether or not it ends.
CUIString SelfCheckFieldText(const char* pch, size_t cb)
{
    // strnlen stops at the end of the field, so a field filled to its last byte is not read past.
    size_t n = strnlen(pch, cb);
    std::string s(pch, n);
    return CopyCharToCStringT(s.c_str());
}

// The same bounded read for fields taken as UTF-8: the adapter name that completes a registry path
// and the description searched for in the ipconfig listing.
CUIString SelfCheckFieldUtf8(const char* pch, size_t cb)
{
    size_t n = strnlen(pch, cb);
    std::string s(pch, n);
    return CopyUtf8ToCStringT(s.c_str());
}

// Ends in a backslash because the processor number is appended directly, as in "0" for the first
// one.
const wchar_t* const kProcessorKey = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\";
const wchar_t* const kInterfacesKey = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
const wchar_t* const kInternetSettings = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// Upper bound for the rule count read from the ini file, so a wild number there cannot keep the
// loop in CheckSoftConflict busy.
const int kMaxSoftRules = 256;

// Echo answers that mean this machine may not send ICMP at all, as opposed
// to a server that does not answer.
bool IsEchoRefused(DWORD dwStatus)
{
    switch (dwStatus)
    {
    case ERROR_ACCESS_DENIED:
    case ERROR_NOT_SUPPORTED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case WSAEACCES:
    case IP_GENERAL_FAILURE:
        return true;
    default:
        return false;
    }
}

// What the ping thread needs, copied before it starts. StartPing allocates it and the thread frees
// it; if no thread starts, StartPing deletes it.
struct TPingJob
{
    CSelfCheckLogic* pLogic;
    // Kept as serverAddr() gives it, without the ntohl that GetServerIp applies for printing.
    uint32_t dwAddr;
    CUIString strServer;
};

}  // namespace

namespace {
// One registry shared by NewSelfCheckExportPath and TakeSelfCheckExportPath, built on first use so
// that it does not depend on the order of static construction.
CPostedPointers<wchar_t>& ExportPaths()
{
    static CPostedPointers<wchar_t> s_paths;
    return s_paths;
}
}  // namespace

// Makes a MAX_PATH buffer for a path that travels in a message parameter and registers it. The
// trailing parentheses zero the buffer and at most 259 characters are copied, so it stays
// terminated; a longer path is cut. A null path gives an empty string.
wchar_t* NewSelfCheckExportPath(const wchar_t* pszPath)
{
    wchar_t* p = new (std::nothrow) wchar_t[MAX_PATH]();
    if (p && pszPath)
        wcsncpy(p, pszPath, MAX_PATH - 1);
    return ExportPaths().Add(p);
}

// Looks the message parameter up in the registry that NewSelfCheckExportPath fills, instead of
// casting it straight to a pointer.
wchar_t* TakeSelfCheckExportPath(WPARAM wParam) { return ExportPaths().Take(wParam); }

CSelfCheckLogic& CSelfCheckLogic::Instance()
{
    static CSelfCheckLogic s_logic;
    return s_logic;
}

// The process id is stored here so that FindPortOwner can leave out ports this program holds
// itself. The local address stays 0 until CheckNetAdapters finds one.
CSelfCheckLogic::CSelfCheckLogic()
    : m_bPingRunning(0), m_bLoggedIn(false), m_hResultWnd(nullptr), m_nScratchState(0), m_nPlatformType(0),
      m_bAllPortsFree(1), m_nAdapterCount(0), m_dwOwnPid(GetCurrentProcessId()), m_dwLocalAddr(0),
      m_system(DefaultSelfCheckSystem()), m_bPortTableRead(false)
{
    memset(m_szPingOutput, 0, sizeof(m_szPingOutput));
    memset(&m_tCpu, 0, sizeof(m_tCpu));
    memset(&m_tNic, 0, sizeof(m_tNic));
    memset(&m_tFirewall, 0, sizeof(m_tFirewall));
    memset(&m_tSoftware, 0, sizeof(m_tSoftware));
    memset(&m_tPort, 0, sizeof(m_tPort));
    memset(&m_tPing, 0, sizeof(m_tPing));
    memset(&m_tSpeed, 0, sizeof(m_tSpeed));
    // -1 means "not measured", since 0 is a real value for a loss or a round trip time.
    for (int& n : m_anPingStats)
        n = -1;
}

CSelfCheckLogic::~CSelfCheckLogic() { ClearPortOwners(); }

// The vector owns its entries through raw pointers, so they are deleted before it is emptied. Runs
// on destruction and before the table is filled again.
void CSelfCheckLogic::ClearPortOwners()
{
    for (TPortOwner* p : m_vecPortOwners)
        delete p;
    m_vecPortOwners.clear();
}

// Call before CheckLocalPorts, which picks its default ports by the platform type stored here.
void CSelfCheckLogic::SetCheckMode(bool bLoggedIn)
{
    m_bLoggedIn = bLoggedIn;
    m_nPlatformType = bLoggedIn ? m_system.preLoginPlatform() : m_system.loginPlatform();
}

// Opens a path below the configured machine root and prefix. Any failure, be it a missing key or a
// denied access, gives null; otherwise the caller must close the key.
HKEY CSelfCheckLogic::OpenMachineKey(const wchar_t* pszPath, REGSAM access)
{
    CUIString strPath = m_system.strMachinePrefix;
    strPath += pszPath;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(m_system.hMachineRoot, strPath, 0, access, &hKey) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

// ---- computer and adapters -------------------------------------------------

void CSelfCheckLogic::CheckCpuMemory()
{
    CUIString strTitle = SC_TEXT(STRING_PC_CPU_MEMORY);
    strTitle += L"CPU: ";
    DWORD dwRate = 0;
    CUIString strKey = kProcessorKey;
    if (HKEY hKey = OpenMachineKey(strKey + L"0", KEY_READ))
    {
        // The buffer has 65 characters but only 128 bytes, or 64 characters, are offered to the
        // query, so the last one stays zero even if the stored text has no terminator. A longer
        // name makes the query fail and is left out.
        wchar_t szName[65] = {};
        DWORD cb = 128, dwType = 0;
        if (RegQueryValueExW(hKey, L"ProcessorNameString", nullptr, &dwType, reinterpret_cast<BYTE*>(szName),
                             &cb) == ERROR_SUCCESS &&
            dwType == REG_SZ)
            strTitle += szName;
        DWORD dwValue = 0;
        // The size is both input and output: the query for the name has overwritten it, so it must
        // be set again.
        cb = sizeof(dwValue);
        if (RegQueryValueExW(hKey, L"~MHz", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb) ==
                ERROR_SUCCESS &&
            dwType == REG_DWORD)
            dwRate = dwValue;
        RegCloseKey(hKey);
    }

    MEMORYSTATUSEX ms = {};
    // GlobalMemoryStatusEx style calls need the structure's size filled in beforehand.
    ms.dwLength = sizeof(ms);
    if (!m_system.memoryInfo(&ms))
        return;
    // Bytes to whole megabytes, rounded down: 8 GB gives 8192.
    const int nMemoryMb = static_cast<int>(ms.ullTotalPhys / 1024 / 1024);
    strTitle += L"\r\n";
    strTitle += Fmt(SC_TEXT(STRING_MEMORY_SIZE_MB), nMemoryMb);

    int nState = CHECK_STATE_PASS;
    CUIString strResult;
    // Windows keeps one numbered subkey per logical processor, so a missing "1" means there is
    // just one. That alone gives the low verdict, whatever the clock rate.
    HKEY hSecond = OpenMachineKey(strKey + L"1", KEY_READ);
    if (!hSecond)
    {
        strResult += SC_TEXT(STRING_LOW_PC_CFG);
        nState = CHECK_STATE_PROBLEM;
    }
    else
    {
        RegCloseKey(hSecond);
        // The bounds are exclusive: 2400 MHz is "higher", exactly 2048 only "high", 512 already
        // "low" and a problem. A rate of 0 means it could not be read; then no word on the
        // processor is added and the state stays at pass.
        if (dwRate > 2048)
            strResult += SC_TEXT(STRING_HIGHER_PC_CFG);
        else if (dwRate > 1024)
            strResult += SC_TEXT(STRING_HIGH_PC_CFG);
        else if (dwRate > 512)
            strResult += SC_TEXT(STRING_NORMAL_PC_CFG);
        else if (dwRate > 0)
        {
            strResult += SC_TEXT(STRING_LOW_PC_CFG);
            nState = CHECK_STATE_PROBLEM;
        }
    }
    // Memory only chooses the sentence: less than 512 MB does not turn the state into a problem.
    strResult += nMemoryMb >= 512 ? SC_TEXT(STRING_MEMORY_MORE_512M) : SC_TEXT(STRING_MEMORY_LESS_512M);
    SetCheckResult(m_tCpu, nState, strTitle, strResult);
}

// The address is turned to host order before it is printed. Sixteen characters hold the longest
// dotted address, 15 characters, and its terminator.
void CSelfCheckLogic::GetServerIp(CUIString& strIp)
{
    char sz[16] = {};
    CCallAddr::GetIpStr(ntohl(m_system.serverAddr()), sz, sizeof(sz));
    strIp = sz;
}

// Puts all adapters into one record. It also sets m_dwLocalAddr, which FindPortOwner compares
// with, so it has to run before the port check.
void CSelfCheckLogic::CheckNetAdapters()
{
    memset(&m_tNic, 0, sizeof(m_tNic));
    CUIString strText = SC_TEXT(STRING_PC_NIC_INFO);
    std::vector<MIB_IPFORWARDROW> routes;
    // Routes only add metrics to the text; without them the adapters are still listed.
    if (!m_system.routes(routes))
        routes.clear();

    int n = m_system.adapterCount();
    // A negative count is treated as no adapter and must not be stored in the unsigned member as a
    // huge number.
    m_nAdapterCount = n > 0 ? static_cast<unsigned>(n) : 0;
    if (n <= 0)
    {
        strText += SC_TEXT(STRING_NET_CARD_DISABLED);
        SetCheckResult(m_tNic, CHECK_STATE_PROBLEM, strText, L"");
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        IP_ADAPTER_INFO* pInfo = nullptr;
        // An adapter that cannot be read is skipped, but the numbering follows the index: if the
        // second of three fails, the list shows 1 and 3.
        if (!m_system.adapterInfo(i, &pInfo) || !pInfo)
            continue;
        CUIString strPart = Fmt(SC_TEXT(STRING_NIC_NUM_SEQUENCE), i + 1);
        strPart += SelfCheckFieldText(pInfo->Description, sizeof(pInfo->Description));
        // The first address is embedded in the adapter record and further ones are linked to it,
        // so an adapter with several addresses gets a line for each.
        for (const IP_ADDR_STRING* pAddr = &pInfo->IpAddressList; pAddr; pAddr = pAddr->Next)
        {
            CUIString strAddr = SelfCheckFieldText(pAddr->IpAddress.String, sizeof(pAddr->IpAddress.String));
            strPart += L"\r\nIP: ";
            strPart += strAddr;
            strPart += L"  ";
            strPart += SC_TEXT(STRING_MASK);
            strPart += SelfCheckFieldText(pAddr->IpMask.String, sizeof(pAddr->IpMask.String));
            for (const MIB_IPFORWARDROW& r : routes)
            {
                char szDest[16] = {};
                CCallAddr::GetIpStr(ntohl(r.dwForwardDest), szDest, sizeof(szDest));
                // Picks the routes whose destination is the adapter's own address and adds their
                // metric. Both sides are compared as dotted text, so the route's address is
                // formatted first.
                if (strAddr.Compare(CUIString(szDest)) == 0)
                {
                    strPart += L"  ";
                    strPart += Fmt(SC_TEXT(STRING_BEATS), static_cast<int>(r.dwForwardMetric1));
                }
            }
        }
        for (const IP_ADDR_STRING* pGw = &pInfo->GatewayList; pGw; pGw = pGw->Next)
        {
            strPart += L" ";
            strPart += SC_TEXT(STRING_GATEWAY);
            strPart += SelfCheckFieldText(pGw->IpAddress.String, sizeof(pGw->IpAddress.String));
        }
        CUIString strKey = kInterfacesKey;
        strKey += SelfCheckFieldUtf8(pInfo->AdapterName, sizeof(pInfo->AdapterName));
        if (HKEY hKey = OpenMachineKey(strKey, KEY_READ))
        {
            // Room for 131 characters while 260 bytes, or 130 characters, are offered, which keeps
            // the last one zero for an unterminated value.
            wchar_t szDns[131] = {};
            DWORD cb = 260, dwType = 0;
            if (RegQueryValueExW(hKey, L"NameServer", nullptr, &dwType, reinterpret_cast<BYTE*>(szDns), &cb) !=
                    ERROR_SUCCESS ||
                dwType != REG_SZ)
                szDns[0] = 0;
            // NameServer holds servers entered by hand. When it is empty, as with servers assigned
            // by DHCP, they are looked up in the ipconfig listing, which is written anew for each
            // such adapter.
            if (szDns[0])
                strPart += Fmt(SC_TEXT(STRING_DNS_SERVER), szDns);
            else
                strPart += Fmt(SC_TEXT(STRING_DNS_SERVER),
                               static_cast<const wchar_t*>(
                                   GetDnsFromIpconfig(SelfCheckFieldUtf8(pInfo->Description, sizeof(pInfo->Description)))));
            RegCloseKey(hKey);
        }
        strText += strPart;
        // adapterInfo hands over an array that belongs to this loop. The skip above leaves before
        // this point, so any new early exit below it must free the array too.
        delete[] pInfo;
    }

    CUIString strServer;
    GetServerIp(strServer);
    char szServer[33] = {};
    CopyCStringTToUtf8(strServer, szServer, sizeof(szServer));
    char szLocal[33] = {};
    CUIString strResult;
    if (!strServer.IsEmpty() && m_system.bestLocalIp(szServer, szLocal))
    {
        szLocal[32] = 0;
        // Stored in network byte order as inet_addr returns it, for the comparison with the
        // addresses in the port table. If no local address is found, the member keeps its earlier
        // value and the result text stays empty.
        m_dwLocalAddr = inet_addr(szLocal);
        strResult = SC_TEXT(STRING_USE_IP);
        strResult += CUIString(szLocal);
        strResult += SC_TEXT(STRING_TO_BE_DEFAULT_ADDR);
    }
    SetCheckResult(m_tNic, CHECK_STATE_PASS, strText, strResult);
}

// A configured path wins; otherwise the file lies in the data directory. The name is appended
// without a separator, so GetDataDir has to supply the trailing one.
CUIString CSelfCheckLogic::ListingPath() const
{
    if (!m_system.strListingPath.IsEmpty())
        return m_system.strListingPath;
    wchar_t szDir[MAX_PATH] = {};
    GetDataDir(szDir, MAX_PATH);
    CUIString strPath = szDir;
    strPath += L"ipconfigall.txt";
    return strPath;
}

int CSelfCheckLogic::RunIpconfig()
{
    const CUIString strPath = ListingPath();
    // TRUE makes the handle inheritable, so that a child process can be given it as its output.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    // Created anew: an older, longer listing must not lend its lines.
    HANDLE hFile = CreateFileW(strPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    if (m_system.writeListing)
        m_system.writeListing(hFile);
    CloseHandle(hFile);
    // The return value is 0 on success and failure alike; the caller learns of a failure only by
    // what it can read from the file.
    return 0;
}

CUIString CSelfCheckLogic::GetDnsFromIpconfig(const CUIString& strDescription)
{
    RunIpconfig();
    CUIString strName = strDescription;
    // Only the part before the first dash is searched for: "Fast Adapter - Packet Scheduler"
    // becomes "Fast Adapter". A dash in first place is ignored, as cutting there would leave an
    // empty name.
    int nDash = strName.Find(L'-');
    if (nDash > 0)
    {
        strName = strName.Left(nDash);
        strName.Trim();
    }
    CUIString strAnswer;
    FILE* f = _wfopen(ListingPath(), L"rt");
    if (!f)
        return L"0.0.0.0";
    char szLine[1024];
    bool bFound = false;
    while (fgets(szLine, sizeof(szLine), f))
    {
        CUIString strLine = CopyCharToCStringT(szLine);
        // Detail lines are indented, so a real hit lies beyond column 0. This test must come
        // before the one for "Description", because the adapter's own line contains that word as
        // well and would end the search.
        if (!strName.IsEmpty() && strLine.Find(strName) > 0)
        {
            bFound = true;
            continue;
        }
        if (!bFound)
            continue;
        // The next adapter's description has been reached, so this one has no DNS line and the
        // servers of another must not be taken.
        if (strLine.Find(L"Description") > 0)
            break;
        if (strLine.Find(L"DNS Servers") > 0)
        {
            int nColon = strLine.Find(L':');
            strAnswer = nColon >= 0 ? strLine.Mid(nColon + 1) : CUIString();
            strAnswer.Remove(L'\n');
            strAnswer.Remove(L'\r');
            strAnswer.Trim();
            // A second server stands alone on the following line. A line with a colon is taken as
            // the next field and dropped. Servers after the second are not read.
            if (fgets(szLine, sizeof(szLine), f))
            {
                CUIString strNext = CopyCharToCStringT(szLine);
                strNext.Remove(L'\n');
                strNext.Remove(L'\r');
                strNext.Trim();
                if (strNext.Find(L':') < 0 && !strNext.IsEmpty())
                {
                    strAnswer += L",";
                    strAnswer += strNext;
                }
            }
            break;
        }
    }
    fclose(f);
    return strAnswer.IsEmpty() ? CUIString(L"0.0.0.0") : strAnswer;
}

// ---- conflicting software --------------------------------------------------

bool CSelfCheckLogic::IsRegKeyPresent(const CUIString& strPath)
{
    // An empty path would open the root itself and always count.
    if (strPath.IsEmpty())
        return false;
    // Asks for no more than query access. Any failure to open counts as "not installed".
    HKEY hKey = OpenMachineKey(strPath, KEY_QUERY_VALUE);
    if (!hKey)
        return false;
    RegCloseKey(hKey);
    return true;
}

void CSelfCheckLogic::CheckSoftConflict()
{
    CUIString strFile = m_system.programDir();
    strFile += L"ntscfg.ini";
    // SoftNum counts the two built-in rules as well: with 3, rules 0 and 1 use the fixed keys and
    // rule 2 reads Name2 and Reg2. A missing file or entry gives 0, so nothing is tested and the
    // check passes.
    int n = static_cast<int>(GetPrivateProfileIntW(L"SoftRule", L"SoftNum", 0, strFile));
    if (n < 0)
        n = 0;
    if (n > kMaxSoftRules)
        n = kMaxSoftRules;
    // Indexed by rule number, so the bound of 2 in the loop has to match the number of entries
    // here.
    static const wchar_t* const s_apszBuiltIn[] = {L"SOFTWARE\\Classes\\IEFXZ.obj",
                                                   L"SOFTWARE\\Classes\\StormBox\\shell\\open\\command"};
    CUIString strFound;
    bool bConflict = false;
    for (int i = 0; i < n; ++i)
    {
        wchar_t szKey[32], szName[512] = {};
        swprintf(szKey, 32, L"Name%d", i);
        GetPrivateProfileStringW(L"SoftRule", szKey, L"", szName, 512, strFile);
        CUIString strReg;
        if (i < 2)
            strReg = s_apszBuiltIn[i];
        else
        {
            // Later rules name their key in the file, written with doubled backslashes.
            wchar_t szReg[512] = {};
            swprintf(szKey, 32, L"Reg%d", i);
            GetPrivateProfileStringW(L"SoftRule", szKey, L"", szReg, 512, strFile);
            strReg = szReg;
            // One pass only halves a run of backslashes, so it repeats until no pair is left: four
            // become two, then one.
            while (strReg.Replace(L"\\\\", L"\\") > 0)
            {
            }
            strReg.Trim();
        }
        if (IsRegKeyPresent(strReg))
        {
            // Kept apart from the name list because a rule without a name in the file still counts
            // as a conflict.
            bConflict = true;
            strFound += L"\r\n";
            strFound += szName;
        }
    }
    CUIString strTitle = SC_TEXT(STRING_SOFT_CONFLICT_DETECT);
    if (bConflict)
    {
        strTitle += SC_TEXT(STRING_CONFLICT_EXIST);
        strTitle += strFound;
        strTitle += SC_TEXT(STRING_HAVE_INSTALLED);
        SetCheckResult(m_tSoftware, CHECK_STATE_PROBLEM, strTitle, SC_TEXT(STRING_CONFLICT_EFFECT_SOFT));
    }
    else
    {
        strTitle += SC_TEXT(STRING_NO_CONFLICT_SOFT);
        SetCheckResult(m_tSoftware, CHECK_STATE_PASS, strTitle, SC_TEXT(STRING_NO_EFFECT_ON_SOFT));
    }
}

// ---- firewall, proxy and ports ---------------------------------------------

bool CSelfCheckLogic::IsProxyEnabled()
{
    // The proxy switch is a per-user setting, hence the user root and prefix. If the key or value
    // cannot be read, the proxy counts as off.
    CUIString strPath = m_system.strUserPrefix;
    strPath += kInternetSettings;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(m_system.hUserRoot, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    DWORD dwValue = 0, cb = sizeof(dwValue), dwType = 0;
    bool bOn = RegQueryValueExW(hKey, L"ProxyEnable", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb) ==
                   ERROR_SUCCESS &&
               (dwValue & 0xFF) != 0;
    RegCloseKey(hKey);
    return bOn;
}

// The title reports the firewall and proxy states separately; the result combines them into one of
// four sentences. Only an off or permitting firewall together with no proxy passes.
void CSelfCheckLogic::CheckFirewallProxy()
{
    m_nScratchState = CHECK_STATE_PASS;
    CUIString strTitle = SC_TEXT(STRING_FIREWALL_PROXY);
    const int nFirewall = m_system.firewallState();
    const bool bProxy = IsProxyEnabled();
    switch (nFirewall)
    {
    case FIREWALL_BLOCKING: strTitle += SC_TEXT(STRING_FIREWALL_OPENED); break;
    case FIREWALL_ALLOWED: strTitle += Fmt(SC_TEXT(STRING_FIREWALL_OPENED_EXCEPT), L"Velmora"); break;
    case FIREWALL_OFF: strTitle += SC_TEXT(STRING_FIREWALL_CLOSED); break;
    default: strTitle += SC_TEXT(STRING_FIREWALL_STATE_UNKNOWN); break;
    }
    strTitle += bProxy ? SC_TEXT(STRING_PROXY_STARTED) : SC_TEXT(STRING_PROXY_UNSTARTED);

    // A firewall whose state is unknown may block as well as any.
    const bool bBlocking = nFirewall == FIREWALL_BLOCKING || nFirewall == FIREWALL_UNKNOWN;
    m_nScratchState = CHECK_STATE_PROBLEM;
    const wchar_t* pszResult;
    if (bBlocking && bProxy)
        pszResult = SC_TEXT(STRING_EFFECT_MONITOR_STREAM);
    else if (bBlocking)
        pszResult = SC_TEXT(STRING_FIREWALL_EFFECT_MONITOR_STREAM);
    else if (bProxy)
        pszResult = SC_TEXT(STRING_PROXY_EFFECT_MONITOR_STREAM);
    else
    {
        pszResult = SC_TEXT(STRING_NORMAL_MONITOR_STREAM);
        m_nScratchState = CHECK_STATE_PASS;
    }
    CUIString strResult = pszResult;
    // The port table is read here, one step ahead of CheckLocalPorts, which works on this
    // snapshot. Without this call the port check reports that it cannot test.
    BuildPortTable();
    SetCheckResult(m_tFirewall, m_nScratchState, strTitle, strResult);
}

// The buffer must hold MAX_PATH characters. The name stays ".." when there is no snapshot or the
// process is not in it, for instance because it has ended meanwhile.
void CSelfCheckLogic::GetProcessName(HANDLE hSnapshot, DWORD dwPid, wchar_t* pszName)
{
    wcscpy(pszName, L"..");
    if (hSnapshot == INVALID_HANDLE_VALUE || !hSnapshot)
        return;
    PROCESSENTRY32W pe = {};
    // Process32FirstW fails unless the size is set.
    pe.dwSize = sizeof(pe);
    for (BOOL bMore = Process32FirstW(hSnapshot, &pe); bMore; bMore = Process32NextW(hSnapshot, &pe))
        if (pe.th32ProcessID == dwPid)
        {
            wcsncpy(pszName, pe.szExeFile, MAX_PATH - 1);
            pszName[MAX_PATH - 1] = 0;
            return;
        }
}

void CSelfCheckLogic::BuildPortTable()
{
    std::vector<TPortRow> rows;
    if (!m_system.portRows(rows))
    {
        // No table: the port check says it could not test rather than
        // reporting every port free.
        m_bPortTableRead = false;
        return;
    }
    m_bPortTableRead = true;
    // One process snapshot serves all rows, so the names are looked up in a single consistent
    // list.
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ClearPortOwners();
    wchar_t szName[MAX_PATH];
    for (const TPortRow& r : rows)
    {
        TPortOwner* p = new (std::nothrow) TPortOwner();
        // Out of memory ends the table early; the rows gathered so far are still used.
        if (!p)
            break;
        p->nProtocol = r.nProtocol;
        p->dwLocalAddr = r.dwLocalAddr;
        // Protocol 0 is TCP. UDP rows have no remote end, so their remote address and port are set
        // to 0.
        p->dwRemoteAddr = r.nProtocol == 0 ? r.dwRemoteAddr : 0;
        p->wLocalPort = r.wLocalPort;
        p->wRemotePort = r.nProtocol == 0 ? r.wRemotePort : 0;
        p->dwPid = r.dwPid;
        GetProcessName(hSnap, r.dwPid, szName);
        p->strProcessName = szName;
        m_vecPortOwners.push_back(p);
    }
    if (hSnap != INVALID_HANDLE_VALUE)
        CloseHandle(hSnap);
}

// Finds the first foreign process that holds the port. Needs the table from BuildPortTable and the
// local address from CheckNetAdapters.
bool CSelfCheckLogic::FindPortOwner(int nProtocol, int nPort, CUIString& strName)
{
    for (const TPortOwner* p : m_vecPortOwners)
    {
        if (p->wLocalPort != nPort || p->nProtocol != nProtocol || p->dwPid == m_dwOwnPid)
            continue;
        // A socket bound to address 0 listens on every interface and so always collides. Otherwise
        // only the address in use here matters: a program bound to loopback alone is passed over.
        if (p->dwLocalAddr != 0 && p->dwLocalAddr != m_dwLocalAddr)
            continue;
        strName = p->strProcessName;
        return true;
    }
    return false;
}

// Appends a line to the findings and clears the flag that decides the state of the port record.
// The flag is set again only at the start of CheckLocalPorts.
void CSelfCheckLogic::AddOccupiedPort(int nProtocol, int nPort, const CUIString& strName)
{
    m_strPortFindings += Fmt(SC_TEXT(STRING_SOME_PORT_OCCUPIED), nProtocol == 0 ? L"TCP" : L"UDP", nPort,
                             static_cast<const wchar_t*>(strName));
    m_bAllPortsFree = 0;
}

// Needs the table that CheckFirewallProxy builds. The findings gather in a member because
// AddOccupiedPort appends to them, so both they and the flag are reset first.
void CSelfCheckLogic::CheckLocalPorts()
{
    m_bAllPortsFree = 1;
    m_strPortFindings.Empty();
    CUIString strTitle = SC_TEXT(STRING_LOCAL_PORT);
    strTitle += L"\r\n\r\n";
    if (!m_bPortTableRead)
    {
        SetCheckResult(m_tPort, CHECK_STATE_PROBLEM, strTitle, SC_TEXT(STRING_PORT_CANNOT_TEST));
        return;
    }
    TMtPortInfoBlock block;
    memset(&block, 0, sizeof(block));
    // Cleared once more because a failed call may have filled part of the block.
    if (!m_system.portBlock(&block))
        memset(&block, 0, sizeof(block));

    auto test = [this](int nProtocol, uint32_t dwPort) {
        CUIString strName;
        // Ports come as 32-bit values of which only the low 16 bits count.
        const int nPort = static_cast<int>(dwPort & 0xFFFF);
        if (FindPortOwner(nProtocol, nPort, strName))
            AddOccupiedPort(nProtocol, nPort, strName);
    };
    // A counter wider than a port, so that a range ending at 65535 ends.
    auto testRange = [&](int nProtocol, uint32_t dwFirst, uint32_t dwLast) {
        // Both ends are included: 3000 to 3003 tests four ports. A first port above the last tests
        // none.
        for (uint32_t p = dwFirst & 0xFFFF; p <= (dwLast & 0xFFFF); ++p)
            test(nProtocol, p);
    };
    const uint32_t* port = block.adwPort;
    // A base port of 0 selects the check of the default ports; with any other value random ports
    // are in use and only a few fixed ones are left to test.
    if (m_system.udpBasePort() == 0)
    {
        m_strPortFindings += SC_TEXT(STRING_DEFAULT_PORT_DETECT);
        // The count is capped at the array size before it serves as an index. Only the first and
        // last entries are used, as the ends of one range, so the list has to be in ascending
        // order.
        uint32_t nCount = block.dwListCount > MTC_PORT_LIST_MAX ? MTC_PORT_LIST_MAX : block.dwListCount;
        if (nCount)
            testRange(1, block.adwList[0], block.adwList[nCount - 1]);
        if (m_nPlatformType == emPlatformV4)
            testRange(1, port[3], port[4]);
        else if (m_system.callProtocol() == 2)
        {
            test(0, port[5]);
            test(1, port[5]);
        }
        else
        {
            test(0, port[0]);
            testRange(0, port[1], port[2]);
            test(1, port[6]);
        }
        m_strPortFindings += m_bAllPortsFree ? SC_TEXT(STRING_DEFAULR_PORT_UNOCCUPIED) : SC_TEXT(STRING_USE_RAND_PORT);
    }
    else
    {
        m_strPortFindings += SC_TEXT(STRING_RAND_PORT_DETECT_RESULT);
        if (m_system.isLoggedIn())
        {
            if (m_system.callProtocol() == 2)
            {
                test(0, 5060);
                test(1, 5060);
            }
            else if (m_system.forceH323Stack())
            {
                test(0, port[0]);
                test(1, port[6]);
            }
        }
        // No closing sentence is needed when a port is taken, as AddOccupiedPort has already added
        // its line.
        if (m_bAllPortsFree)
            m_strPortFindings += SC_TEXT(STRING_RAND_PORT_UNOCCUPIED);
    }
    SetCheckResult(m_tPort, m_bAllPortsFree ? CHECK_STATE_PASS : CHECK_STATE_PROBLEM, strTitle, m_strPortFindings);
    m_strPortFindings.Empty();
}

// ---- ping --------------------------------------------------------------------

void CSelfCheckLogic::SetPingOutput(const wchar_t* pszText)
{
    // Cuts the text to the buffer, keeping one unit for the terminator. Null is treated as an
    // empty text.
    size_t n = pszText ? wcslen(pszText) : 0;
    if (n > PING_OUTPUT_UNITS - 1)
        n = PING_OUTPUT_UNITS - 1;
    if (n)
        wmemcpy(m_szPingOutput, pszText, n);
    m_szPingOutput[n] = 0;
}

void CSelfCheckLogic::StartPing()
{
    // Moves the flag from 0 to 1 in one atomic step, so of two calls only one starts a ping and
    // the other returns at once.
    if (InterlockedCompareExchange(&m_bPingRunning, 1, 0) != 0)
        return;
    CUIString strServer;
    GetServerIp(strServer);
    if (strServer.IsEmpty())
    {
        InterlockedExchange(&m_bPingRunning, 0);
        return;
    }
    m_strPingTitle = SC_TEXT(STRING_NET_PING_CHECK);
    // The address is taken here: the configuration module is the UI thread's.
    TPingJob* pJob = new (std::nothrow) TPingJob{this, m_system.serverAddr(), strServer};
    uintptr_t hThread = pJob ? _beginthreadex(nullptr, 0, &CSelfCheckLogic::PingThreadProc, pJob, 0, nullptr) : 0;
    if (hThread)
    {
        // Closing the handle does not stop the thread; nobody waits for it. From here on the job
        // belongs to the thread and must not be touched.
        CloseHandle(reinterpret_cast<HANDLE>(hThread));
        return;
    }
    // No thread took the job, so it is still owned here. Deleting null is harmless if the
    // allocation was what failed.
    delete pJob;
    // The page waits at its ping step for a record: it always gets one.
    for (int& n : m_anPingStats)
        n = -1;
    SetCheckResult(m_tPing, CHECK_STATE_PROBLEM, m_strPingTitle, SC_TEXT(STRING_PING_CANNOT_TEST));
    // Posted: the page is inside its step and must see the step move on first.
    InterlockedExchange(&m_bPingRunning, 0);
    if (IsWindow(m_hResultWnd))
        PostMessageW(m_hResultWnd, WM_SELFCHECK_PING_RESULT, 0, 0);
}

unsigned __stdcall CSelfCheckLogic::PingThreadProc(void* pParam)
{
    // Takes ownership, so the job is freed however RunPing returns.
    std::unique_ptr<TPingJob> pJob(static_cast<TPingJob*>(pParam));
    pJob->pLogic->RunPing(pJob->dwAddr, pJob->strServer);
    return 0;
}

void CSelfCheckLogic::FinishPing()
{
    HWND hWnd = m_hResultWnd;
    // The flag is cleared before the message, because SendMessageW returns only after the window
    // has handled it and the handler may want to start the next ping.
    InterlockedExchange(&m_bPingRunning, 0);
    if (IsWindow(hWnd))
        SendMessageW(hWnd, WM_SELFCHECK_PING_RESULT, 0, 0);
}

// Runs on the ping thread. The replies are first written out as text, which ParsePingOutput then
// reads back for the numbers that JudgePing rates.
void CSelfCheckLogic::RunPing(uint32_t dwAddr, const CUIString& strServer)
{
    std::vector<TEchoReply> replies;
    bool bSent = m_system.echo && m_system.echo(dwAddr, replies);
    bool bRefused = !bSent || replies.empty();
    if (!bRefused)
    {
        // Refused only if every reply says so: three refusals and one timeout still count as a
        // real ping, with a loss of 100 percent.
        bRefused = true;
        for (const TEchoReply& r : replies)
            if (!IsEchoRefused(r.dwStatus))
                bRefused = false;
    }
    if (bRefused)
    {
        // No ICMP allowed here: that says nothing about the network.
        for (int& n : m_anPingStats)
            n = -1;
        SetPingOutput(L"");
        SetCheckResult(m_tPing, CHECK_STATE_PROBLEM, m_strPingTitle, SC_TEXT(STRING_PING_CANNOT_TEST));
        FinishPing();
        return;
    }

    CUIString strOut;
    int nReceived = 0, nMin = 0, nMax = 0, nSum = 0;
    for (const TEchoReply& r : replies)
    {
        if (r.dwStatus != IP_SUCCESS)
            continue;
        const int nRtt = static_cast<int>(r.dwRoundTripMs);
        strOut += Fmt(SC_TEXT(STRING_PING_REPLY), static_cast<const wchar_t*>(strServer), static_cast<int>(r.dwBytes),
                      nRtt, static_cast<int>(r.dwTtl));
        strOut += L"\r\n";
        // The first reply sets both limits; otherwise the initial 0 would remain the minimum.
        if (nReceived == 0 || nRtt < nMin)
            nMin = nRtt;
        if (nReceived == 0 || nRtt > nMax)
            nMax = nRtt;
        nSum += nRtt;
        ++nReceived;
    }
    const int nSent = static_cast<int>(replies.size());
    const int nLost = nSent - nReceived;
    strOut += L"\r\n";
    // nSent cannot be 0, since an empty reply list was treated as refused above. The percentage is
    // rounded down: 1 lost of 3 gives 33.
    strOut += Fmt(SC_TEXT(STRING_PING_STATISTICS), static_cast<const wchar_t*>(strServer), nSent, nReceived, nLost,
                  nLost * 100 / nSent);
    // Skipped without a reply, which avoids dividing by 0. The average then stays -1 after
    // parsing, and JudgePing takes that as no network.
    if (nReceived)
    {
        strOut += L"\r\n";
        strOut += Fmt(SC_TEXT(STRING_PING_ROUND_TRIP), nMin, nMax, nSum / nReceived);
    }
    // The order is fixed: parsing reads the stored output, and judging needs the parsed numbers
    // and text.
    SetPingOutput(strOut);
    ParsePingOutput();
    JudgePing();
    InterlockedExchange(&m_bPingRunning, 0);
}

void CSelfCheckLogic::ParsePingOutput()
{
    // Matches a line such as "Sent = 4, Received = 3, Lost = 1 (25% loss)" and yields 4, 3, 1 and
    // 25. The non-digit before the last group keeps the greedy part from swallowing the 2 of 25.
    // Translations of the statistics text must keep the "= number" form and this order.
    static const std::wregex s_packets(L".*= ([0-9]+).*= ([0-9]+).*= ([0-9]+).*[^0-9]([0-9]+)%.*");
    // Matches "Minimum = 1ms, Maximum = 9ms, Average = 4ms" and yields 1, 9 and 4, in the order in
    // which RunPing passes them.
    static const std::wregex s_roundTrip(L".*= ([0-9]+).*= ([0-9]+).*= ([0-9]+).*");
    m_strPingText.Empty();
    for (int& n : m_anPingStats)
        n = -1;
    CUIString strOut = m_szPingOutput;
    strOut.Replace(L"\r\n", L"\n");
    std::vector<CUIString> lines;
    SplitString(strOut, L'\n', lines);
    bool bPackets = false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::wstring line(static_cast<const wchar_t*>(lines[i]));
        std::wsmatch m;
        // The round trip pattern would also fit the packet line, so it is tried only on lines
        // after that one.
        if (!bPackets)
        {
            if (std::regex_search(line, m, s_packets))
            {
                bPackets = true;
                m_anPingStats[PING_STAT_SENT] = _wtoi(m[1].str().c_str());
                m_anPingStats[PING_STAT_RECEIVED] = _wtoi(m[2].str().c_str());
                m_anPingStats[PING_STAT_LOST] = _wtoi(m[3].str().c_str());
                m_anPingStats[PING_STAT_LOSS] = _wtoi(m[4].str().c_str());
            }
        }
        else if (std::regex_search(line, m, s_roundTrip))
        {
            m_anPingStats[PING_STAT_MIN] = _wtoi(m[1].str().c_str());
            m_anPingStats[PING_STAT_MAX] = _wtoi(m[2].str().c_str());
            m_anPingStats[PING_STAT_AVERAGE] = _wtoi(m[3].str().c_str());
        }
        // Line breaks go between the lines only, so the text gets none in front.
        if (i)
            m_strPingText += L"\r\n";
        m_strPingText += lines[i];
    }
}

void CSelfCheckLogic::JudgePing()
{
    int nState;
    const int nAverage = m_anPingStats[PING_STAT_AVERAGE];
    const int nLoss = m_anPingStats[PING_STAT_LOSS];
    // Both tests are needed: replies must have come in and the round trip line must have been
    // understood.
    if (m_anPingStats[PING_STAT_RECEIVED] != 0 && nAverage != -1)
    {
        nState = CHECK_STATE_PASS;
        // Delay and loss are rated in two separate sentences. An average of 40 ms with 25 percent
        // loss reads as a good network with small delay, followed by a poor one with lost packets.
        // The state remains a pass in either case; only a ping without any usable reply is a
        // problem.
        if (nAverage > 100 || nLoss > 50)
        {
            m_strVerdict += SC_TEXT(STRING_POOR_NETWORK);
            m_strVerdict += SC_TEXT(STRING_LARGE_DELAY_NETWORK);
        }
        else
        {
            m_strVerdict += SC_TEXT(STRING_GOOD_NETWORK);
            m_strVerdict += SC_TEXT(STRING_SMALL_DELAY_NETWORK);
        }
        if (nLoss == 0)
            m_strVerdict += SC_TEXT(STRING_NO_LOST_PACKAGE);
        else if (nLoss > 50)
        {
            m_strVerdict += SC_TEXT(STRING_POOR_NETWORK);
            m_strVerdict += SC_TEXT(STRING_LARGE_LOST_PACKAGE_RATE);
        }
        else
        {
            m_strVerdict += SC_TEXT(STRING_POOR_NETWORK);
            m_strVerdict += SC_TEXT(STRING_HAVE_LOST_PACKAGE);
        }
    }
    else
    {
        nState = CHECK_STATE_PROBLEM;
        m_strVerdict += SC_TEXT(STRING_NO_NETWORK);
        m_strVerdict += SC_TEXT(STRING_CHECK_NETWORK);
    }
    // The title was set afresh by StartPing, so the ping text is added just once per run.
    m_strPingTitle += m_strPingText;
    SetCheckResult(m_tPing, nState, m_strPingTitle, m_strVerdict);
    // Both are built by appending, so they are emptied for the next run.
    m_strPingText.Empty();
    m_strVerdict.Empty();
    if (IsWindow(m_hResultWnd))
        SendMessageW(m_hResultWnd, WM_SELFCHECK_PING_RESULT, 0, 0);
}

// ---- bandwidth ----------------------------------------------------------------

void CSelfCheckLogic::StartSpeedTest()
{
    // No measurement is made during a conference, but a record is still written. The message is
    // posted so that the caller's step can finish before the page handles it.
    if (m_system.inConference())
    {
        SetCheckResult(m_tSpeed, CHECK_STATE_PROBLEM, SC_TEXT(STRING_CONF_CONNOT_SPEEDTEST), L"");
        if (IsWindow(m_hResultWnd))
            PostMessageW(m_hResultWnd, WM_SELFCHECK_SPEED_RESULT, 0, 0);
        return;
    }
    m_system.detectBandwidth();
}

// Only the upload and download rates are used; the other values have no name because they are
// ignored.
void CSelfCheckLogic::OnSpeedResult(uint32_t, uint32_t dwUp, uint32_t, uint32_t dwDown, uint32_t)
{
    int nState = CHECK_STATE_PASS;
    // Rates one direction. 63 gives the "bad" text in red and a problem, 64 the same text
    // uncoloured without a problem, 300 "nor", 512 "good" and 1024 "best". The state is captured
    // by reference and never set back to pass, so one bad direction is enough. The top branch caps
    // the rate so that it fits a signed int.
    auto rate = [&nState](uint32_t r, const wchar_t* bad, const wchar_t* nor, const wchar_t* good,
                          const wchar_t* best) {
        CUIString s;
        if (r <= 63)
        {
            nState = CHECK_STATE_PROBLEM;
            s = L"<c #e3170d>";
            s += Fmt(bad, static_cast<int>(r));
            s += L"</c>";
        }
        else if (r <= 299)
            s = Fmt(bad, static_cast<int>(r));
        else if (r <= 511)
            s = Fmt(nor, static_cast<int>(r));
        else if (r <= 1023)
            s = Fmt(good, static_cast<int>(r));
        else
            s = Fmt(best, static_cast<int>(r > 0x7FFFFFFF ? 0x7FFFFFFF : r));
        return s;
    };
    CUIString strResult = rate(dwUp, SC_TEXT(STRING_UPLOAD_RATE_BAD), SC_TEXT(STRING_UPLOAD_RATE_NOR), SC_TEXT(STRING_UPLOAD_RATE_GOOD),
                               SC_TEXT(STRING_UPLOAD_RATE_BEST));
    // Markup between the upload and download sentences, in the same tag style as the colour above.
    strResult += L"<n>";
    strResult += rate(dwDown, SC_TEXT(STRING_DOWNLOAD_RATE_BAD), SC_TEXT(STRING_DOWNLOAD_RATE_NOR), SC_TEXT(STRING_DOWNLOAD_RATE_GOOD),
                      SC_TEXT(STRING_DOWNLOAD_RATE_BEST));
    SetCheckResult(m_tSpeed, nState, SC_TEXT(STRING_NET_SPEED_CHECK), strResult);
    // Sent only after the record is complete, since the window may read it while handling the
    // message.
    if (IsWindow(m_hResultWnd))
        SendMessageW(m_hResultWnd, WM_SELFCHECK_SPEED_RESULT, 0, 0);
}

#undef SC_TEXT
