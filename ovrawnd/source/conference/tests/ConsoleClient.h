// The program's telnet console as a person at it would use it: the port its
// process listens on, lines typed, and what came back.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <string>
#include <vector>

namespace ConsoleClient {

// The console's first port and the 99 after it that a busy one moves to.
const WORD kFirstPort = 2500;
const WORD kPortCount = 100;

// The console ports the process may listen on. Wine lists the listening sockets of the whole machine,
// other prefixes' programs among them, and names no owner (0): there every console is a candidate.
inline std::vector<WORD> PortsOf(DWORD dwPid)
{
    ULONG ulSize = 0;
    GetExtendedTcpTable(nullptr, &ulSize, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0);
    std::vector<unsigned char> buf(ulSize + 1024);
    ulSize = static_cast<ULONG>(buf.size());
    std::vector<WORD> ports;
    if (GetExtendedTcpTable(buf.data(), &ulSize, FALSE, AF_INET, TCP_TABLE_OWNER_PID_LISTENER, 0) != NO_ERROR)
        return ports;
    const MIB_TCPTABLE_OWNER_PID* pTable = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buf.data());
    for (DWORD i = 0; i < pTable->dwNumEntries; ++i)
    {
        const MIB_TCPROW_OWNER_PID& row = pTable->table[i];
        const WORD wPort = ntohs(static_cast<u_short>(row.dwLocalPort));
        if ((row.dwOwningPid == dwPid || row.dwOwningPid == 0) && wPort >= kFirstPort && wPort < kFirstPort + kPortCount)
            ports.push_back(wPort);
    }
    return ports;
}

// One session: each line is typed, then what the console prints is read
// until it holds the text (or the time is up). Telnet negotiation is dropped.
class CSession
{
public:
    // A busy program may take its time to take a session, or still be closing the one before: the
    // connection is tried again until dwRetryMs ran out (once, by default).
    explicit CSession(WORD wPort, DWORD dwRetryMs = 0)
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wPort);
        for (DWORD t0 = GetTickCount();; Sleep(250))
        {
            m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            if (m_s != INVALID_SOCKET && connect(m_s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
                break;
            if (m_s != INVALID_SOCKET)
                closesocket(m_s);
            m_s = INVALID_SOCKET;
            if (GetTickCount() - t0 >= dwRetryMs)
                break;
        }
    }
    ~CSession()
    {
        if (m_s != INVALID_SOCKET)
        {
            Type("bye");
            closesocket(m_s);
        }
        WSACleanup();
    }
    bool IsOpen() const { return m_s != INVALID_SOCKET; }
    bool Type(const std::string& line)
    {
        const std::string s = line + "\r\n";
        return m_s != INVALID_SOCKET && send(m_s, s.data(), static_cast<int>(s.size()), 0) == static_cast<int>(s.size());
    }
    // All printed since the session began; true once it holds the text after position from.
    bool ReadUntil(const std::string& text, DWORD dwMs, size_t from = 0)
    {
        for (DWORD t0 = GetTickCount(); m_out.find(text, from) == std::string::npos; )
        {
            if (GetTickCount() - t0 > dwMs || m_s == INVALID_SOCKET)
                return false;
            fd_set rd;
            FD_ZERO(&rd);
            FD_SET(m_s, &rd);
            timeval tv = {0, 100000};
            if (select(0, &rd, nullptr, nullptr, &tv) <= 0)
                continue;
            char buf[4096];
            const int n = recv(m_s, buf, sizeof(buf), 0);
            if (n <= 0)
                return false;
            Take(buf, n);
        }
        return true;
    }
    const std::string& Output() const { return m_out; }

private:
    void Take(const char* p, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (m_nSkip > 0)
            {
                --m_nSkip;
                continue;
            }
            if (c == 0xFF)
            {
                m_nSkip = 2;
                continue;
            }
            if (c != '\r' && c != '\0')
                m_out += static_cast<char>(c);
        }
    }
    SOCKET m_s = INVALID_SOCKET;
    int m_nSkip = 0;
    std::string m_out;
};

// How the process's console names it when a session begins: its number and start time, which together
// tell it from the programs of other Wine prefixes on the same machine.
inline std::string ConsoleProcessLine(DWORD dwPid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!h)
        return std::string();
    FILETIME ftStart = {}, ftExit = {}, ftKernel = {}, ftUser = {};
    const BOOL bTimes = GetProcessTimes(h, &ftStart, &ftExit, &ftKernel, &ftUser);
    CloseHandle(h);
    if (!bTimes)
        return std::string();
    const unsigned long long ullStart =
        (static_cast<unsigned long long>(ftStart.dwHighDateTime) << 32) | ftStart.dwLowDateTime;
    return "process " + std::to_string(dwPid) + " started " + std::to_string(ullStart) + "\n";
}

// The console port of the process: the one in its range whose console is the process's own and knows
// the command (as "lc PREFIX" lists it); 0 when none did before the time ran out. Another program's
// console on a neighbouring port (another prefix's, which the port table cannot tell apart) is passed by.
// What the last look for a console found at each port, for a failure to show.
inline std::string& LastLook()
{
    static std::string s_strLook;
    return s_strLook;
}

inline WORD WaitProgramConsole(DWORD dwPid, const std::string& strPrefix, const std::string& strCommand, DWORD dwMs)
{
    std::string& strLook = LastLook();
    const std::string strOwn = ConsoleProcessLine(dwPid);
    strLook = strOwn.empty() ? " (the process could not be opened)" : " (no console port listening)";
    if (strOwn.empty())
        return 0;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < dwMs; Sleep(200))
    {
        const std::vector<WORD> ports = PortsOf(dwPid);
        if (!ports.empty())
            strLook = " (last look:";
        for (WORD wPort : ports)
        {
            CSession console(wPort);
            strLook += " " + std::to_string(wPort);
            if (!console.ReadUntil("->", 5000))
            {
                strLook += console.IsOpen() ? " no prompt," : " refused,";
                continue;
            }
            if (console.Output().find(strOwn) == std::string::npos)
            {
                strLook += " another process's,";
                continue;
            }
            console.Type("lc " + strPrefix);
            if (console.ReadUntil("commands)", 5000) && console.Output().find("  " + strCommand) != std::string::npos)
                return wPort;
            strLook += " without " + strCommand + ",";
        }
        if (!ports.empty())
            strLook += ")";
    }
    return 0;
}

// The console port of a program that knows the conference member commands.
inline WORD WaitConsolePort(DWORD dwPid, DWORD dwMs) { return WaitProgramConsole(dwPid, "confmember", "confmemberlist", dwMs); }

// The console's member list once it counts the number asked for, or what it printed last.
inline std::string MembersAfter(WORD wConsole, const char* pszCount, DWORD dwMs)
{
    CSession console(wConsole);
    std::string strLast;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < dwMs; Sleep(500))
    {
        const size_t nFrom = console.Output().size();
        console.Type("confmemberlist");
        console.ReadUntil("[confmemberlist] nSize", 10000, nFrom);
        console.ReadUntil("Velmora->", 3000, console.Output().find("[confmemberlist] nSize", nFrom));
        strLast = console.Output().substr(nFrom);
        if (strLast.find(pszCount) != std::string::npos)
            break;
    }
    return strLast;
}

}  // namespace ConsoleClient
