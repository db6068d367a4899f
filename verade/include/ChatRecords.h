// The chat side's fixed records as the middleware hands them to the main
// program: the SDK's message, room and file records, the cached room member
// (TChatRoomMember) with its member lists, and the unread-message entries.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "ZqvMtChatTypes.h"

// Offsets of the SDK's chat records that the module and the main program read.
static_assert(offsetof(TImChatFont, lfItalic) == 20, "font flags at 20");
// These checks run at compile time: an SDK header that moves one of the fields stops the build
// instead of letting code read the wrong bytes.
static_assert(offsetof(TImP2PMessage, dwReserved) == 136, "reserved word at 136");
static_assert(offsetof(TImMultiChatMessage, achSenderJid) == 8, "room message sender at 8");
static_assert(offsetof(TFileTransInfo, dwReserved) == 1104, "file reserved word at 1104");
static_assert(offsetof(TImFileEventHead, nTransferId) == 8, "transfer id at 8");
static_assert(offsetof(TChatGroupInfo, abyReserved) == 227, "room reserved bytes at 227");
static_assert(offsetof(TChatGroupInfo, nReqNo) == 296, "request number at 296");
static_assert(offsetof(TChatGroupInfo, bOpen) == 304, "open flag at 304");
static_assert(offsetof(TSavedChatRoom, achName) == 129, "saved room name at 129");
static_assert(offsetof(TEnterSavedRoomsReq, atRoom) == 4, "saved rooms at 4");
static_assert(offsetof(TRoomConfigNtf, achName) == 4, "new room name at 4");
static_assert(offsetof(TScreenedChatrooms, byCount) == 4128, "screened count at 4128");
static_assert(offsetof(TChatGroupMemberReq, dwCount) == 4, "member count at 4");
static_assert(offsetof(TChatGroupMemberReq, aachJid) == 8, "member jids at 8");
static_assert(offsetof(TScreenChatroomReq, achRoomId) == 4, "screened room id at 4");
static_assert(offsetof(TMultiChatMemberEvent, achJid) == 4, "member jid at 4");
// The jid at 4 and the self flag at 76 sit where TChatRoomMember has them, but the terminal type
// and state do not: there they belong to the slots that start at 92.
static_assert(offsetof(TMultiChatMemberEvent, bSelf) == 76, "self flag at 76");
static_assert(offsetof(TMultiChatMemberEvent, nTerminalType) == 80, "terminal type at 80");
static_assert(offsetof(TMultiChatMemberEvent, nState) == 84, "state at 84");
// Inside a batch entry every event offset grows by 8, so the jid is at 12 and the state at 92.
static_assert(offsetof(TMultiChatMemberBatchEntry, tEvent) == 8, "batch event at 8");
// TChatRoomMember keeps the same two flags four bytes later, at 72 and 76, behind its session id.
// A roster item therefore has to be taken over field by field, not as one block.
static_assert(offsetof(TRosterItem, bOwner) == 68, "roster owner flag at 68");
static_assert(offsetof(TRosterItem, bSelf) == 72, "roster self flag at 72");
static_assert(offsetof(TRosterItemsNtf, atItem) == 8, "roster items at 8");
static_assert(offsetof(TImServerTimeRsp, nServerTime) == 8, "server time at 8");

#pragma pack(push, 1)

// A slot is in use when its type is not 0, so a search for a terminal has to skip the free ones.
struct TChatMemberTerminal
{
    int32_t nTerminalType;   // 0: free slot
    int32_t nState;
    uint8_t abyReserved[12];
};
static_assert(sizeof(TChatMemberTerminal) == 20, "member terminal slot is 20 bytes");

// The layout adds up as 4 + 65 + 3 = 72 for the session id, jid and padding, three flags and
// states to 84, and 8 reserved bytes to 92. Packing is 1, so the compiler inserts no gaps and the
// padding must stay written out.
struct TChatRoomMember
{
    int32_t nSessionId;
    char achJid[ZQVMT_CHAT_JID_LEN];
    uint8_t abyPad[3];
    int32_t bOwner;
    int32_t bSelf;
    int32_t nMaxState;
    uint8_t abyReserved[8];
    // Seven slots of 20 bytes fill 92 to 232; another slot count would move the room id and fail
    // the checks below.
    TChatMemberTerminal atTerminal[ZQVMT_CHAT_TERMINALS];
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    // The 129-byte room id ends at 361, and these 3 bytes bring the record to 364.
    uint8_t abyPad2[3];
};
static_assert(sizeof(TChatRoomMember) == 364, "room member is 364 bytes");
static_assert(offsetof(TChatRoomMember, achJid) == 4, "member jid at 4");
static_assert(offsetof(TChatRoomMember, bOwner) == 72, "owner flag at 72");
static_assert(offsetof(TChatRoomMember, bSelf) == 76, "self flag at 76");
static_assert(offsetof(TChatRoomMember, nMaxState) == 80, "highest state at 80");
static_assert(offsetof(TChatRoomMember, atTerminal) == 92, "terminals at 92");
static_assert(offsetof(TChatRoomMember, achRoomId) == 232, "room id at 232");

// The flag and its padding take 4 bytes in front of a whole message of 3,348, held by value.
struct TUnreadP2PMsg
{
    uint8_t bNew;
    uint8_t abyPad[3];
    TImP2PMessage tMsg;
};
static_assert(sizeof(TUnreadP2PMsg) == 3352, "unread one-to-one entry is 3,352 bytes");
static_assert(offsetof(TUnreadP2PMsg, tMsg) == 4, "message at 4");

// Same shape as the one-to-one entry, but the message is 3,420 bytes, so the two entry types are
// not interchangeable.
struct TUnreadMultiMsg
{
    uint8_t bNew;
    uint8_t abyPad[3];
    TImMultiChatMessage tMsg;
};
static_assert(sizeof(TUnreadMultiMsg) == 3424, "unread room entry is 3,424 bytes");
static_assert(offsetof(TUnreadMultiMsg, tMsg) == 4, "room message at 4");

#pragma pack(pop)

// One room's member list. m_bGetMember: the user interface fetched it, so
// later additions are announced one by one.
struct TChatRoomMemberList
{
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    int32_t m_bGetMember;
    // Holds the members by value, so pointers to them become invalid when the vector grows. The
    // vector also rules out copying or clearing this struct bytewise.
    std::vector<TChatRoomMember> vctMember;
};

// A tracked file transfer.
struct TFileTransEntry
{
    // The id is 4 bytes, which leaves 1,108 for tInfo, whose reserved word at 1104 is its last.
    int32_t nTransferId;
    TFileTransInfo tInfo;
};
static_assert(sizeof(TFileTransEntry) == 1112, "tracked transfer is 1,112 bytes");
