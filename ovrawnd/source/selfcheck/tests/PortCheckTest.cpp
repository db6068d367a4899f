// The port check over the system's real tables: a helper process holds
// ports the SDK's port block names; this process holds one too.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SelfCheckTestSupport.h"

namespace {

const wchar_t kHoldSwitch[] = L"--hold-ports=";

// Binds an IPv4 socket to the address with port 0, for which the system picks a free port, so no
// fixed number can collide with a program on the machine. PortOf reads the chosen number back. A
// failed bind gives INVALID_SOCKET.
SOCKET Bound(int type, const char* addr)
{
    SOCKET s = socket(AF_INET, type, type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(addr);
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
        return INVALID_SOCKET;
    // The system's TCP table lists a local port once its socket listens; a UDP port is listed
    // after the bind alone.
    if (type == SOCK_STREAM)
        listen(s, 1);
    return s;
}

// The struct starts zeroed, so a failed getsockname gives port 0. The number is kept in network
// order and turned round for the caller.
int PortOf(SOCKET s)
{
    sockaddr_in a = {};
    int len = sizeof(a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// Started as the helper: holds a TCP and a UDP port on every address and a
// UDP port on 127.0.0.3, writes them to the file and waits to be told to end.
struct CPortHolder
{
    // Runs during static initialisation through g_holder, before main. Without the switch on the
    // command line it returns at once and the tests run as usual; with it the process holds its
    // ports and ends here, without reaching a test.
    CPortHolder()
    {
        const wchar_t* p = wcsstr(GetCommandLineW(), kHoldSwitch);
        if (!p)
            return;
        std::wstring tag = p + wcslen(kHoldSwitch);
        // The tag ends at the first space; without one, find gives npos and the whole rest is
        // kept.
        tag = tag.substr(0, tag.find(L' '));
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        SOCKET tcp = Bound(SOCK_STREAM, "0.0.0.0"), udp = Bound(SOCK_DGRAM, "0.0.0.0"),
               other = Bound(SOCK_DGRAM, "127.0.0.3");
        wchar_t path[MAX_PATH];
        GetTempPathW(MAX_PATH, path);
        // The file is written and closed before the ready event is set, so the waiting process
        // cannot read half a line.
        FILE* f = _wfopen((std::wstring(path) + tag + L".ports").c_str(), L"w");
        if (f)
        {
            fprintf(f, "%d %d %d\n", PortOf(tcp), PortOf(udp), other == INVALID_SOCKET ? 0 : PortOf(other));
            fclose(f);
        }
        // Both events are opened by name, so CHelper has to create them before it starts this
        // process.
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (tag + L"-ready").c_str());
        HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, (tag + L"-stop").c_str());
        if (ready)
            SetEvent(ready);
        // The limit of one minute ends the helper even when the test process died without setting
        // the event.
        if (stop)
            WaitForSingleObject(stop, 60000);
        // Ending the process closes its sockets and so gives the ports back.
        ExitProcess(0);
    }
};
CPortHolder g_holder;

// The test's side of the helper: it starts this same program again with the switch, reads the held
// ports through Ready and ends the process in its destructor. The ports stay taken as long as this
// object lives, up to the helper's own limit of one minute.
class CHelper
{
public:
    CHelper()
    {
        // The process id in the tag keeps the event names and the port file of two test runs
        // apart.
        m_tag = L"velmora-portholder-" + std::to_wstring(GetCurrentProcessId());
        // Manual reset events stay set once signalled, so it does not matter which process gets to
        // its wait first.
        m_ready = CreateEventW(nullptr, TRUE, FALSE, (m_tag + L"-ready").c_str());
        m_stop = CreateEventW(nullptr, TRUE, FALSE, (m_tag + L"-stop").c_str());
        wchar_t exe[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        // CreateProcessW may write into the command line it is given, so it gets this string's own
        // buffer and no literal. The quotes keep a program path with spaces in one piece.
        std::wstring cmd = L"\"" + std::wstring(exe) + L"\" " + kHoldSwitch + m_tag;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        if (CreateProcessW(exe, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi))
            CloseHandle(m_pi.hThread);
        m_exeName = wcsrchr(exe, L'\\') ? wcsrchr(exe, L'\\') + 1 : exe;
    }
    // Asks the helper to end, waits five seconds and only then terminates it. The port file is
    // deleted last, when the helper is no longer writing it.
    ~CHelper()
    {
        SetEvent(m_stop);
        if (m_pi.hProcess)
        {
            if (WaitForSingleObject(m_pi.hProcess, 5000) != WAIT_OBJECT_0)
                TerminateProcess(m_pi.hProcess, 1);
            CloseHandle(m_pi.hProcess);
        }
        CloseHandle(m_ready);
        CloseHandle(m_stop);
        wchar_t path[MAX_PATH];
        GetTempPathW(MAX_PATH, path);
        DeleteFileW((std::wstring(path) + m_tag + L".ports").c_str());
    }
    bool Ready(int ports[3])
    {
        if (!m_pi.hProcess || WaitForSingleObject(m_ready, 20000) != WAIT_OBJECT_0)
            return false;
        wchar_t path[MAX_PATH];
        GetTempPathW(MAX_PATH, path);
        FILE* f = _wfopen((std::wstring(path) + m_tag + L".ports").c_str(), L"r");
        if (!f)
            return false;
        int n = fscanf(f, "%d %d %d", &ports[0], &ports[1], &ports[2]);
        fclose(f);
        return n == 3;
    }
    const std::wstring& ExeName() const { return m_exeName; }

private:
    std::wstring m_tag, m_exeName;
    HANDLE m_ready = nullptr, m_stop = nullptr;
    PROCESS_INFORMATION m_pi = {};
};

}  // namespace

TEST(PortCheck, OtherProcessesPortsAreNamedButNotOwnOrOnAnotherAddress)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    CHelper helper;
    int held[3] = {};
    ASSERT_TRUE(helper.Ready(held)) << "the helper process did not start";
    ASSERT_NE(0, held[2]) << "127.0.0.3 cannot be bound here";
    SOCKET own = Bound(SOCK_STREAM, "0.0.0.0");
    ASSERT_NE(INVALID_SOCKET, own);
    const int ownPort = PortOf(own);

    CScratchRegistry reg;
    TSelfCheckSystem s = FakeSystem(reg);
    // Only the port table is real; the other answers stay fakes, so the result does not hang on
    // the machine's adapters or firewall.
    s.portRows = DefaultSelfCheckSystem().portRows;
    // TCP port at offset 0, TCP range, UDP port at offset 24, and the media list.
    s.portBlock = [held, ownPort](TMtPortInfoBlock* p) {
        memset(p, 0, sizeof(*p));
        p->adwPort[0] = static_cast<uint32_t>(held[0]);
        // Equal first and last values make a range of a single port, so the own port is tested
        // once and has to be passed over because of its owner.
        p->adwPort[1] = p->adwPort[2] = static_cast<uint32_t>(ownPort);
        p->adwPort[6] = static_cast<uint32_t>(held[1]);
        p->adwList[0] = static_cast<uint32_t>(held[2]);
        p->dwListCount = 1;
        return true;
    };
    // The adapter check chooses 127.0.0.1 as the conference address.
    s.adapterCount = [] { return 1; };
    s.adapterInfo = [](int, IP_ADAPTER_INFO** pp) {
        IP_ADAPTER_INFO* p = new IP_ADAPTER_INFO[1];
        memset(p, 0, sizeof(*p));
        *pp = p;
        return TRUE;
    };
    // The table sees every held port; where it carries no owning process
    // (Wine's does not) the owner rules are left to the table-driven test.
    std::vector<TPortRow> rows;
    ASSERT_TRUE(s.portRows(rows));
    bool bOwnSeen = false, bOwnersKnown = false;
    int nHeldSeen = 0;
    for (const TPortRow& r : rows)
    {
        if (r.nProtocol == 0 && r.wLocalPort == ownPort)
        {
            bOwnSeen = true;
            // The own socket's owner is known beforehand. When its row carries another process id,
            // the table's owners cannot be used and the comparison below is skipped.
            bOwnersKnown = r.dwPid == GetCurrentProcessId();
        }
        if ((r.nProtocol == 0 && r.wLocalPort == held[0]) || (r.nProtocol == 1 && r.wLocalPort == held[1]))
            ++nHeldSeen;
    }
    EXPECT_TRUE(bOwnSeen);
    EXPECT_EQ(2, nHeldSeen);
    if (!bOwnersKnown)
    {
        closesocket(own);
        GTEST_SKIP() << "this system's endpoint tables name no owning process";
    }
    CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
    logic.SetSystem(s);
    logic.SetCheckMode(false);
    // The order matters: the adapter check chooses the local address, the firewall check reads the
    // port table, and the port check then compares the two.
    logic.CheckNetAdapters();
    ASSERT_EQ(inet_addr("127.0.0.1"), logic.GetChosenLocalAddr());
    logic.CheckFirewallProxy();
    logic.CheckLocalPorts();
    TCheckResult rec = logic.GetPortResult();
    const std::wstring name = helper.ExeName();
    EXPECT_EQ(Text(L"STRING_DEFAULT_PORT_DETECT") + Format(L"STRING_SOME_PORT_OCCUPIED", L"TCP", held[0], name.c_str()) +
                  Format(L"STRING_SOME_PORT_OCCUPIED", L"UDP", held[1], name.c_str()) + Text(L"STRING_USE_RAND_PORT"),
              rec.szResult);
    EXPECT_EQ(2, rec.nState);
    closesocket(own);
    logic.SetSystem(DefaultSelfCheckSystem());
}

// Each row runs twice: first with a row behind it that matches in every case, which shows that
// both are kept in table order, then alone, which shows whether it is named by itself.
TEST(PortCheck, OwnersAreMatchedByProtocolProcessAndAddress)
{
    const DWORD self = GetCurrentProcessId();
    struct Case
    {
        const char* pszWhat;
        TPortRow row;
        bool bNamed;
    };
    const Case cases[] = {
        {"another process on every address", {0, 0, 0, 1720, 0, 4242}, true},
        {"another process on the chosen address", {0, inet_addr("10.1.1.5"), 0, 1720, 0, 4242}, true},
        {"another process on another address", {0, inet_addr("10.1.1.6"), 0, 1720, 0, 4242}, false},
        {"this process", {0, 0, 0, 1720, 0, self}, false},
        {"another protocol", {1, 0, 0, 1720, 0, 4242}, false},
        {"another port", {0, 0, 0, 1721, 0, 4242}, false},
    };
    CScratchRegistry reg;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        TSelfCheckSystem s = FakeSystem(reg);
        TPortRow row = c.row;
        // The first owner in table order is the one named.
        s.portRows = [row](std::vector<TPortRow>& rows) {
            // The second row is TCP 1720 on every address with a process id other than this one's,
            // so FindPortOwner succeeds even when the row under test is passed over.
            rows = {row, TPortRow{0, 0, 0, 1720, 0, 0xFFFFFFF0u}};
            return true;
        };
        s.bestLocalIp = [](const char*, char* out) {
            strcpy(out, "10.1.1.5");
            return true;
        };
        s.adapterCount = [] { return 1; };
        s.adapterInfo = [](int, IP_ADAPTER_INFO** pp) {
            IP_ADAPTER_INFO* p = new IP_ADAPTER_INFO[1];
            memset(p, 0, sizeof(*p));
            *pp = p;
            return TRUE;
        };
        CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
        logic.SetSystem(s);
        logic.CheckNetAdapters();
        logic.CheckFirewallProxy();
        ASSERT_EQ(2u, logic.GetPortOwners().size());
        CUIString name;
        EXPECT_TRUE(logic.FindPortOwner(0, 1720, name)) << "the second row always matches";
        bool bFirst = logic.GetPortOwners()[0]->dwPid == row.dwPid;
        EXPECT_TRUE(bFirst);
        // Only the row under test: is it named?
        s.portRows = [row](std::vector<TPortRow>& rows) {
            rows = {row};
            return true;
        };
        logic.SetSystem(s);
        logic.CheckFirewallProxy();
        EXPECT_EQ(c.bNamed, logic.FindPortOwner(0, 1720, name));
        if (c.bNamed)
            EXPECT_STREQ(L"..", static_cast<const wchar_t*>(name)) << "an ended process is named ..";
        logic.SetSystem(DefaultSelfCheckSystem());
    }
}
