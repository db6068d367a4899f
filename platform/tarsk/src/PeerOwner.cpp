#include "PeerOwner.h"

#include <vector>

namespace {

bool SameEnd(DWORD addr, DWORD port, const sockaddr_in& end)
{
    return addr == end.sin_addr.s_addr && static_cast<u_short>(port) == end.sin_port;
}

// The user of a process's token, into a caller's buffer.
bool TokenUserOf(HANDLE process, BYTE* buf, DWORD size)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return false;
    DWORD got = 0;
    bool ok = GetTokenInformation(token, TokenUser, buf, size, &got) != FALSE;
    CloseHandle(token);
    return ok;
}

}  // namespace

PeerOwner JudgePeerOwner(const MIB_TCPTABLE_OWNER_PID* table, const sockaddr_in& listen, const sockaddr_in& peer,
                         DWORD ownPid, bool (*isSameUser)(DWORD pid), DWORD* peerPid)
{
    if (peerPid)
        *peerPid = 0;
    if (!table)
        return PeerOwner::Untold;
    bool tablesOwners = false, listenerUnnamed = false;
    DWORD owner = 0;
    bool found = false;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& r = table->table[i];
        if (r.dwState == MIB_TCP_STATE_LISTEN && SameEnd(r.dwLocalAddr, r.dwLocalPort, listen)) {
            tablesOwners = tablesOwners || r.dwOwningPid == ownPid;
            listenerUnnamed = listenerUnnamed || r.dwOwningPid == 0;
        }
        if (!found && SameEnd(r.dwLocalAddr, r.dwLocalPort, peer) && SameEnd(r.dwRemoteAddr, r.dwRemotePort, listen)) {
            found = true;
            owner = r.dwOwningPid;
        }
    }
    if (!tablesOwners)
        return listenerUnnamed ? PeerOwner::Unknown : PeerOwner::Untold;
    if (peerPid)
        *peerPid = owner;
    // A connection the table does not show (gone already) or shows without an
    // owner is not let in where the table otherwise names owners.
    if (!found || owner == 0)
        return PeerOwner::OtherUser;
    return owner == ownPid || isSameUser(owner) ? PeerOwner::SameUser : PeerOwner::OtherUser;
}

PeerOwner CheckPeerOwner(const sockaddr_in& listen, const sockaddr_in& peer, DWORD* peerPid)
{
    std::vector<BYTE> buf;
    // Room for a busy machine's table at the first call: every call builds the
    // whole table, and where the system looks its owners up (Wine) that takes
    // seconds on a loaded machine. The table can still grow between calls.
    DWORD size = 128 * 1024;
    DWORD rc = ERROR_INSUFFICIENT_BUFFER;
    for (int tries = 0; tries < 4 && rc == ERROR_INSUFFICIENT_BUFFER; ++tries) {
        buf.resize(size + 1024);
        size = static_cast<DWORD>(buf.size());
        rc = GetExtendedTcpTable(buf.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0);
    }
    const MIB_TCPTABLE_OWNER_PID* table =
        rc == NO_ERROR ? reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buf.data()) : nullptr;
    return JudgePeerOwner(table, listen, peer, GetCurrentProcessId(), IsProcessOfCurrentUser, peerPid);
}

bool IsProcessOfCurrentUser(DWORD pid)
{
    BYTE own[256], their[256];
    if (!TokenUserOf(GetCurrentProcess(), own, sizeof own))
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return false;
    const bool ok = TokenUserOf(process, their, sizeof their);
    CloseHandle(process);
    return ok && EqualSid(reinterpret_cast<TOKEN_USER*>(own)->User.Sid, reinterpret_cast<TOKEN_USER*>(their)->User.Sid);
}
