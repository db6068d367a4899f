#pragma once
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

// Who is at the far end of a loopback console connection. Windows names the
// process that owns each TCP connection in its port table; Wine's table names
// none, so there the owner cannot be told.
enum class PeerOwner {
    SameUser,   // a process of the Windows user the console runs as
    OtherUser,  // another user's process, or one the table names and that cannot be opened
    Unknown,    // the port table names no owners: it shows the console's listener without one
    Untold,     // this reading tells nothing: the table could not be read, or names another listener
};

// Reads the verdict off a port table. listen is the console's own listening
// address, peer the connecting end as accept gave it. The table is trusted
// to name owners only when it names this process as the listener's owner;
// a listener shown without an owner is a table that names none.
PeerOwner JudgePeerOwner(const MIB_TCPTABLE_OWNER_PID* table, const sockaddr_in& listen, const sockaddr_in& peer,
                         DWORD ownPid, bool (*isSameUser)(DWORD pid), DWORD* peerPid);

// The verdict from the system's current port table.
PeerOwner CheckPeerOwner(const sockaddr_in& listen, const sockaddr_in& peer, DWORD* peerPid);

// True when the process runs as the same Windows user as this one.
bool IsProcessOfCurrentUser(DWORD pid);
