// The chat side's fixed records as the middleware hands them to the main
// program: the SDK's message, room and file records, the cached room member
// (TChatRoomMember) with its member lists, and the unread-message entries.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "ZqvMtChatTypes.h"

#pragma pack(push, 1)

struct TChatMemberTerminal
{
    int32_t nTerminalType;   // 0: free slot
    int32_t nState;
    uint8_t abyReserved[12];
};
static_assert(sizeof(TChatMemberTerminal) == 20, "member terminal slot is 20 bytes");

struct TChatRoomMember
{
    int32_t nSessionId;
    char achJid[ZQVMT_CHAT_JID_LEN];
    uint8_t abyPad[3];
    int32_t bOwner;
    int32_t bSelf;
    int32_t nMaxState;
    uint8_t abyReserved[8];
    TChatMemberTerminal atTerminal[ZQVMT_CHAT_TERMINALS];
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    uint8_t abyPad2[3];
};
static_assert(sizeof(TChatRoomMember) == 364, "room member is 364 bytes");
static_assert(offsetof(TChatRoomMember, bOwner) == 72, "owner flag at 72");
static_assert(offsetof(TChatRoomMember, nMaxState) == 80, "highest state at 80");
static_assert(offsetof(TChatRoomMember, atTerminal) == 92, "terminals at 92");
static_assert(offsetof(TChatRoomMember, achRoomId) == 232, "room id at 232");

struct TUnreadP2PMsg
{
    uint8_t bNew;
    uint8_t abyPad[3];
    TImP2PMessage tMsg;
};
static_assert(sizeof(TUnreadP2PMsg) == 3352, "unread one-to-one entry is 3,352 bytes");

struct TUnreadMultiMsg
{
    uint8_t bNew;
    uint8_t abyPad[3];
    TImMultiChatMessage tMsg;
};
static_assert(sizeof(TUnreadMultiMsg) == 3424, "unread room entry is 3,424 bytes");

#pragma pack(pop)

// One room's member list. m_bGetMember: the user interface fetched it, so
// later additions are announced one by one.
struct TChatRoomMemberList
{
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    int32_t m_bGetMember;
    std::vector<TChatRoomMember> vctMember;
};

// A tracked file transfer.
struct TFileTransEntry
{
    int32_t nTransferId;
    TFileTransInfo tInfo;
};
