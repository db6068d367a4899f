// The contact side's fixed records, as the SDK, the middleware and the main
// program pass them: the contact (tagTImMemberInfo_Api), the account
// information embedded in it (TAccountInfo) and the contact group
// (TContactGroupInfo) are the SDK's own records; the presence of one jid
// (TContactState) and the state-query result are the middleware's.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <vector>
#include "ZqvMtImTypes.h"

// Presence states.
#define CONTACT_STATE_INVALID   0
#define CONTACT_STATE_OFFLINE   1
#define CONTACT_STATE_LEAVE     2
#define CONTACT_STATE_ONLINE    3
#define CONTACT_STATE_NODISTURB 4
#define CONTACT_STATE_CONF      5

// Serial number of the default group, of the recent-contacts pseudo group,
// and the reserved name of the latter under the root "0".
#define CONTACT_GROUP_DEFAULT_SN "1"
#define CONTACT_GROUP_RECENT_SN  "999"
#define CONTACT_GROUP_ROOT_SN    "0"
#define CONTACT_GROUP_RECENT_NAME "\xE6\x9C\x80\xE8\xBF\x91\xE8\x81\x94\xE7\xB3\xBB\xE4\xBA\xBA"   // UTF-8

#pragma pack(push, 1)

struct TContactTerminalState
{
    uint32_t dwState;
    uint32_t adwValue[3];   // for the own record, the last word of entry 1 is the GK registration
};
static_assert(sizeof(TContactTerminalState) == 16, "terminal entry is 16 bytes");

// Entries belong to terminal types 1, 5, 2, 3, 6, 4, 7, 8 in this order.
struct TContactState
{
    char achJid[65];
    uint8_t abyPad[3];
    uint32_t dwState;
    uint32_t dwValue1;
    uint32_t dwValue2;
    TContactTerminalState atTerminal[8];
};
static_assert(sizeof(TContactState) == 208, "presence record is 208 bytes");
static_assert(offsetof(TContactState, dwState) == 68, "overall state at 68");
static_assert(offsetof(TContactState, atTerminal) == 80, "terminal entries at 80");
static_assert(offsetof(TContactState, dwValue1) == 72 && offsetof(TContactState, dwValue2) == 76,
              "carried values at 72 and 76");

// What notification 12247 carries: the answer's count and up to 20 states.
struct TContactStateQueryResult
{
    uint32_t dwCount;
    TContactState atState[20];
};
static_assert(sizeof(TContactStateQueryResult) == 4164, "query result is 4,164 bytes");

#pragma pack(pop)

static_assert(sizeof(tagTImMemberInfo_Api) == 11144, "contact record is 11,144 bytes");
static_assert(sizeof(TAccountInfo) == 10960, "account record is 10,960 bytes");
static_assert(sizeof(TContactGroupInfo) == 110, "group record is 110 bytes");

// Every field the middleware or the main program reads, where the SDK puts it.
static_assert(offsetof(TAccountInfo, achKaid) == 0 && offsetof(TAccountInfo, achMobileNum) == 645 &&
                  offsetof(TAccountInfo, achUserDomainName) == 775 && offsetof(TAccountInfo, achDeviceGuid) == 904 &&
                  offsetof(TAccountInfo, achNuServerID) == 969 && offsetof(TAccountInfo, achDeviceType) == 1034,
              "account identities");
static_assert(offsetof(TAccountInfo, achBrief) == 1237 && offsetof(TAccountInfo, achUserNo) == 1750 &&
                  offsetof(TAccountInfo, achExtNum) == 1820 && offsetof(TAccountInfo, achSeat) == 1949 &&
                  offsetof(TAccountInfo, achOfficeAddr) == 2206,
              "account details");
static_assert(offsetof(TAccountInfo, bEnableMeetingsms) == 4396 && offsetof(TAccountInfo, bEnableMeeting) == 4400 &&
                  offsetof(TAccountInfo, bEnableHD) == 4404 && offsetof(TAccountInfo, bEnableRoam) == 4420 &&
                  offsetof(TAccountInfo, bEnableSatellite) == 4424 &&
                  offsetof(TAccountInfo, bEnableSatellitep2p) == 4428 && offsetof(TAccountInfo, bPivraAdmin) == 4432 &&
                  offsetof(TAccountInfo, bMeetingAdmin) == 4436 && offsetof(TAccountInfo, bEnableBMC) == 4440 &&
                  offsetof(TAccountInfo, bEnableUMC) == 4444 && offsetof(TAccountInfo, bEnableDCS) == 4448 &&
                  offsetof(TAccountInfo, bEnableVRS) == 4452,
              "account rights");
static_assert(offsetof(TAccountDeptEntry, achDeptName) == 4, "department name after its id");
static_assert(offsetof(tagTImMemberInfo_Api, achMemberSn) == 0 && offsetof(tagTImMemberInfo_Api, abyPad2) == 11140,
              "contact record ends with its padding");
static_assert(offsetof(tagTImMemberInfo_Api, tAccount) + offsetof(TAccountInfo, achJid) == 245 &&
                  offsetof(tagTImMemberInfo_Api, tAccount) + offsetof(TAccountInfo, achentMail) == 631 &&
                  offsetof(tagTImMemberInfo_Api, tAccount) + offsetof(TAccountInfo, achE164) == 760,
              "the keys a contact is found by");
static_assert(offsetof(TContactGroupInfo, achGroupName) == 21, "group name at 21");

typedef std::vector<TContactGroupInfo> TContactGroupList;
typedef std::vector<tagTImMemberInfo_Api> TContactMemberList;

// Re-initialising keeps the jid: offline, carried values 0, every terminal
// entry {1, 0, 0, 0}. A new record also has an empty jid.
inline void ReinitContactState(TContactState& t)
{
    memset(reinterpret_cast<char*>(&t) + offsetof(TContactState, dwState), 0,
           sizeof(t) - offsetof(TContactState, dwState));
    memset(t.abyPad, 0, sizeof(t.abyPad));
    t.dwState = CONTACT_STATE_OFFLINE;
    for (TContactTerminalState& e : t.atTerminal)
        e.dwState = CONTACT_STATE_OFFLINE;
}

inline void NewContactState(TContactState& t)
{
    memset(t.achJid, 0, sizeof(t.achJid));
    ReinitContactState(t);
}

// Index of the entry of a terminal type; -1 for type 7 (never written) and
// any type the record has no entry for.
inline int ContactTerminalIndex(uint32_t dwTerminalType)
{
    switch (dwTerminalType)
    {
    case 1: return 0;
    case 5: return 1;
    case 2: return 2;
    case 3: return 3;
    case 6: return 4;
    case 4: return 5;
    case 8: return 7;
    default: return -1;
    }
}
