/*
 * Tests the owner verdict on hand-built port tables and then on the system itself. Table turns
 * short rows into the byte layout JudgePeerOwner reads, and a fake user check replaces the real
 * one, so each verdict can be forced without a second Windows user. The last two tests ask the
 * real system: one about process ids, one about a loopback connection this process makes to
 * itself.
 */
#include <gtest/gtest.h>

#include <winsock2.h>

#include <vector>

#include "PeerOwner.h"

namespace {

sockaddr_in Loopback(u_short port)
{
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// One table row in host byte order; remote 0 marks a listener, which gets a zero remote address as
// well.
struct Row {
    u_short local, remote;
    DWORD state, pid;
};

// A port table as GetExtendedTcpTable lays it out.
std::vector<BYTE> Table(const std::vector<Row>& rows)
{
    // The table type already holds its first row, so this leaves one zeroed row to spare past
    // dwNumEntries.
    std::vector<BYTE> buf(sizeof(MIB_TCPTABLE_OWNER_PID) + rows.size() * sizeof(MIB_TCPROW_OWNER_PID));
    auto* t = reinterpret_cast<MIB_TCPTABLE_OWNER_PID*>(buf.data());
    t->dwNumEntries = static_cast<DWORD>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        MIB_TCPROW_OWNER_PID& r = t->table[i];
        r.dwState = rows[i].state;
        r.dwLocalAddr = htonl(INADDR_LOOPBACK);
        r.dwLocalPort = htons(rows[i].local);
        r.dwRemoteAddr = rows[i].remote ? htonl(INADDR_LOOPBACK) : 0;
        r.dwRemotePort = htons(rows[i].remote);
        r.dwOwningPid = rows[i].pid;
    }
    return buf;
}

const DWORD kOwn = 100, kMine = 200, kTheirs = 300;
// Says no to kOwn, so the first case gets SameUser only if the judge compares the owner with
// ownPid.
bool SameUserIsMine(DWORD pid) { return pid == kMine; }

// The case with the connection gone still has the console's own end, 2500 to 40000, which must not
// pass for the peer's row, 40000 to 2500. In the last case the rows with ports 2501 and 40001
// belong to kMine, so a match on one port alone would give SameUser.
TEST(PeerOwnerTest, VerdictFollowsWhatThePortTableNames)
{
    const DWORD L = MIB_TCP_STATE_LISTEN, E = MIB_TCP_STATE_ESTAB;
    const u_short listen = 2500, peer = 40000;
    struct Case {
        const char* what;
        std::vector<Row> rows;
        PeerOwner want;
        DWORD wantPid;
    } cases[] = {
        {"this process itself", {{listen, 0, L, kOwn}, {peer, listen, E, kOwn}, {listen, peer, E, kOwn}},
         PeerOwner::SameUser, kOwn},
        {"another process of the user", {{listen, 0, L, kOwn}, {listen, peer, E, kOwn}, {peer, listen, E, kMine}},
         PeerOwner::SameUser, kMine},
        {"another user's process", {{listen, 0, L, kOwn}, {listen, peer, E, kOwn}, {peer, listen, E, kTheirs}},
         PeerOwner::OtherUser, kTheirs},
        {"the connection gone from the table", {{listen, 0, L, kOwn}, {listen, peer, E, kOwn}},
         PeerOwner::OtherUser, 0},
        {"a connection shown without owner", {{listen, 0, L, kOwn}, {peer, listen, E, 0}}, PeerOwner::OtherUser, 0},
        {"a table that names no owners (Wine)", {{listen, 0, L, 0}, {listen, peer, E, 0}, {peer, listen, E, 0}},
         PeerOwner::Unknown, 0},
        {"a listener of another process on the port", {{listen, 0, L, kTheirs}, {peer, listen, E, kTheirs}},
         PeerOwner::Untold, 0},
        {"a table without the listener", {{peer, listen, E, kMine}, {listen, peer, E, kOwn}}, PeerOwner::Untold, 0},
        {"the peer's row matched on both ends", {{listen, 0, L, kOwn}, {peer, listen + 1, E, kMine},
                                                 {peer + 1, listen, E, kMine}, {peer, listen, E, kTheirs}},
         PeerOwner::OtherUser, kTheirs},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> t = Table(c.rows);
        // A value no case expects, so a verdict that leaves the pid unwritten is noticed.
        DWORD pid = 12345;
        EXPECT_EQ(c.want, JudgePeerOwner(reinterpret_cast<MIB_TCPTABLE_OWNER_PID*>(t.data()), Loopback(listen),
                                         Loopback(peer), kOwn, SameUserIsMine, &pid))
            << c.what;
        EXPECT_EQ(c.wantPid, pid) << c.what;
    }
    // A null table tells nothing, and a null peerPid must be accepted.
    EXPECT_EQ(PeerOwner::Untold, JudgePeerOwner(nullptr, Loopback(listen), Loopback(peer), kOwn, SameUserIsMine, nullptr));
}

TEST(PeerOwnerTest, ProcessesOfTheCurrentUserAreKnownAsSuch)
{
    EXPECT_TRUE(IsProcessOfCurrentUser(GetCurrentProcessId()));
    // A child runs as the same user.
    wchar_t cmd[] = L"cmd.exe /c exit 0";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Suspended, the child cannot exit before it is asked about. The command line is a writable
    // array because CreateProcessW may change it.
    ASSERT_TRUE(CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                               nullptr, &si, &pi));
    EXPECT_TRUE(IsProcessOfCurrentUser(pi.dwProcessId));
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_FALSE(IsProcessOfCurrentUser(0xFFFFFFF0u)) << "no such process";
}

TEST(PeerOwnerTest, ARealLoopbackPeerOfThisProcessIsNeverAnotherUsers)
{
    WSADATA wd;
    WSAStartup(MAKEWORD(2, 2), &wd);
    SOCKET l = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(0);
    ASSERT_EQ(0, bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a));
    ASSERT_EQ(0, listen(l, 1));
    int len = sizeof a;
    getsockname(l, reinterpret_cast<sockaddr*>(&a), &len);
    SOCKET c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The handshake completes against the listen backlog, so one thread can connect first and
    // accept after.
    ASSERT_EQ(0, connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a));
    sockaddr_in peer = {};
    len = sizeof peer;
    SOCKET s = accept(l, reinterpret_cast<sockaddr*>(&peer), &len);
    ASSERT_NE(INVALID_SOCKET, s);
    DWORD pid = 0;
    // Asked while both ends are still open, so that the connection is in the table.
    const PeerOwner v = CheckPeerOwner(a, peer, &pid);
    // Windows names this process; Wine's table names nobody.
    EXPECT_NE(PeerOwner::OtherUser, v);
    if (v == PeerOwner::SameUser) {
        EXPECT_EQ(GetCurrentProcessId(), pid);
    }
    closesocket(s);
    closesocket(c);
    closesocket(l);
    WSACleanup();
}

}  // namespace
