// Records of the terminal SDK's instant-messaging module for chat: the message
// and its one-to-one and room envelopes, the file-transfer record, the chat
// room records and the member records. Little-endian wire records; texts are
// UTF-8 and zero-terminated inside their fields; no field carries a pointer.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#define ZQVMT_CHAT_JID_LEN         65
#define ZQVMT_CHAT_ROOMID_LEN      129
#define ZQVMT_CHAT_ROOMNAME_LEN    65
#define ZQVMT_CHAT_E164_LEN        33
#define ZQVMT_CHAT_TEXT_LEN        1600
#define ZQVMT_CHAT_CONTENT_LEN     3206
#define ZQVMT_CHAT_PATH_LEN        1025
#define ZQVMT_CHAT_ATTACH_MAX      3
#define ZQVMT_CHAT_SAVED_ROOMS_MAX 40
#define ZQVMT_CHAT_MEMBER_REQ_MAX  20
#define ZQVMT_CHAT_ROSTER_MAX      20
#define ZQVMT_CHAT_SCREENED_MAX    32
#define ZQVMT_CHAT_TERMINALS       7

// Room types, and the kind of a picture sent inside a message.
#define ZQVMT_CHAT_ROOM_NORMAL 1
#define ZQVMT_CHAT_ROOM_CONF   2
#define ZQVMT_FILE_KIND_PICTURE 2
#define ZQVMT_MEMBER_STATE_OFFLINE 1

#pragma pack(push, 1)

// The Windows LOGFONT layout with a UTF-8 face name.
struct TImChatFont
{
    s32 lfHeight;
    s32 lfWidth;
    s32 lfEscapement;
    s32 lfOrientation;
    s32 lfWeight;
    u8 lfItalic;
    u8 lfUnderline;
    u8 lfStrikeOut;
    u8 lfCharSet;
    u8 lfOutPrecision;
    u8 lfClipPrecision;
    u8 lfQuality;
    u8 lfPitchAndFamily;
    char achFaceName[32];
};
static_assert(sizeof(TImChatFont) == 60, "chat font is 60 bytes");
static_assert(offsetof(TImChatFont, achFaceName) == 28, "face name at 28");

struct TImChatAttach
{
    s32 nPicId;
    char achPath[256];
};
static_assert(sizeof(TImChatAttach) == 260, "attachment slot is 260 bytes");

// One chat message, inside one-to-one and room messages alike.
struct TImChatMsg
{
    TImChatFont tFont;
    u32 dwColor;            // 0x00BBGGRR
    s32 nSendTime;          // seconds since 1970 UTC
    char achSenderName[64];
    char achText[ZQVMT_CHAT_TEXT_LEN];
    s32 bAutoReply;
    u8 byAttachCount;       // 0 to 3
    u8 abyPad[3];
    TImChatAttach atAttach[ZQVMT_CHAT_ATTACH_MAX];
};
static_assert(sizeof(TImChatMsg) == 2520, "chat message is 2,520 bytes");
static_assert(offsetof(TImChatMsg, dwColor) == 60, "colour at 60");
static_assert(offsetof(TImChatMsg, nSendTime) == 64, "time at 64");
static_assert(offsetof(TImChatMsg, achSenderName) == 68, "sender name at 68");
static_assert(offsetof(TImChatMsg, achText) == 132, "text at 132");
static_assert(offsetof(TImChatMsg, bAutoReply) == 1732, "auto-reply flag at 1732");
static_assert(offsetof(TImChatMsg, byAttachCount) == 1736, "attachment count at 1736");
static_assert(offsetof(TImChatMsg, atAttach) == 1740, "attachments at 1740");

struct TImP2PMessage
{
    char achReceiverJid[ZQVMT_CHAT_JID_LEN];
    char achSenderJid[ZQVMT_CHAT_JID_LEN];
    u8 abyPad[2];
    s32 nKind;              // 1
    u32 dwReserved;
    u16 wContentLen;
    u8 abyContent[ZQVMT_CHAT_CONTENT_LEN];
};
static_assert(sizeof(TImP2PMessage) == 3348, "one-to-one message is 3,348 bytes");
static_assert(offsetof(TImP2PMessage, achSenderJid) == 65, "sender at 65");
static_assert(offsetof(TImP2PMessage, nKind) == 132, "kind at 132");
static_assert(offsetof(TImP2PMessage, wContentLen) == 140, "length at 140");
static_assert(offsetof(TImP2PMessage, abyContent) == 142, "content at 142");

// The typing-state and window-shake requests and notifications.
struct TImCharState
{
    char achPeerJid[ZQVMT_CHAT_JID_LEN];
    u8 abyPad[3];
    s32 nValue1;
    s32 nValue2;
};
static_assert(sizeof(TImCharState) == 76, "typing record is 76 bytes");

struct TFileTransInfo
{
    char achPeerJid[ZQVMT_CHAT_JID_LEN];
    char achFilePath[ZQVMT_CHAT_PATH_LEN];
    u8 abyPad[2];
    s32 nKind;              // 2 picture, else an ordinary transfer
    u32 dwFileSize;
    s32 bSkip;
    u32 dwReserved;
};
static_assert(sizeof(TFileTransInfo) == 1108, "file record is 1,108 bytes");
static_assert(offsetof(TFileTransInfo, achFilePath) == 65, "path at 65");
static_assert(offsetof(TFileTransInfo, nKind) == 1092, "kind at 1092");
static_assert(offsetof(TFileTransInfo, dwFileSize) == 1096, "size at 1096");
static_assert(offsetof(TFileTransInfo, bSkip) == 1100, "skip flag at 1100");

// First body of the file events.
struct TImFileEventHead
{
    u32 dwError;
    u32 dwHandle;
    s32 nTransferId;
};
static_assert(sizeof(TImFileEventHead) == 12, "file event head is 12 bytes");

// The stand-in's progress and completion bodies (5086, 5083).
struct TImFileProgress
{
    u32 dwDoneBytes;
    u32 dwTotalBytes;
    u32 dwPercent;
};
static_assert(sizeof(TImFileProgress) == 12, "file progress is 12 bytes");

// The completion body: the progress record, then a received file's saved
// path (UTF-8; empty for a file this side sent). Older bodies end after 12 bytes.
struct TImFileComplete
{
    TImFileProgress tProgress;
    char achSavedPath[ZQVMT_CHAT_PATH_LEN];
    u8 abyPad[3];
};
static_assert(sizeof(TImFileComplete) == 1040, "file completion is 1,040 bytes");
static_assert(offsetof(TImFileComplete, achSavedPath) == 12, "saved path at 12");

// The save-path request and the room-file command, forwarded unchanged.
struct TImFileSavePathReq
{
    char achPath[ZQVMT_CHAT_PATH_LEN];
    u8 abyPad[3];
    s32 nKind;
};
static_assert(sizeof(TImFileSavePathReq) == 1032, "save-path request is 1,032 bytes");

struct TImGroupFileReq
{
    char achPath[ZQVMT_CHAT_PATH_LEN];
    u8 abyPad[7];
    s32 nKind;
    u32 dwFileSize;
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    u8 abyPad2[3];
};
static_assert(sizeof(TImGroupFileReq) == 1172, "room-file record is 1,172 bytes");
static_assert(offsetof(TImGroupFileReq, nKind) == 1032, "kind at 1032");
static_assert(offsetof(TImGroupFileReq, dwFileSize) == 1036, "size at 1036");

// A chat room as the IM module and the user interface exchange it.
struct TChatGroupInfo
{
    char achName[ZQVMT_CHAT_ROOMNAME_LEN];
    char achConfE164[ZQVMT_CHAT_E164_LEN];
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    u8 abyReserved[65];
    s32 nSessionId;
    s32 nReqNo;
    s32 bPersistent;
    s32 bOpen;
    s32 nRoomType;          // 1 normal, 2 conference
};
static_assert(sizeof(TChatGroupInfo) == 312, "chat-group record is 312 bytes");
static_assert(offsetof(TChatGroupInfo, achConfE164) == 65, "conference number at 65");
static_assert(offsetof(TChatGroupInfo, achRoomId) == 98, "room id at 98");
static_assert(offsetof(TChatGroupInfo, nSessionId) == 292, "session id at 292");
static_assert(offsetof(TChatGroupInfo, bPersistent) == 300, "persistent flag at 300");
static_assert(offsetof(TChatGroupInfo, nRoomType) == 308, "room type at 308");

struct TSavedChatRoom
{
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    char achName[ZQVMT_CHAT_ROOMNAME_LEN];
};
static_assert(sizeof(TSavedChatRoom) == 194, "saved room is 194 bytes");

struct TEnterSavedRoomsReq
{
    u32 dwCount;
    TSavedChatRoom atRoom[ZQVMT_CHAT_SAVED_ROOMS_MAX];
};
static_assert(sizeof(TEnterSavedRoomsReq) == 7764, "enter request is 7,764 bytes");

struct TImMultiChatMessage
{
    u8 abyReserved[8];
    char achSenderJid[ZQVMT_CHAT_JID_LEN];
    u8 abyPad[3];
    s32 nKind;
    u16 wContentLen;
    u8 abyContent[ZQVMT_CHAT_CONTENT_LEN];
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    u8 abyPad2[3];
};
static_assert(sizeof(TImMultiChatMessage) == 3420, "room message is 3,420 bytes");
static_assert(offsetof(TImMultiChatMessage, nKind) == 76, "kind at 76");
static_assert(offsetof(TImMultiChatMessage, wContentLen) == 80, "length at 80");
static_assert(offsetof(TImMultiChatMessage, abyContent) == 82, "content at 82");
static_assert(offsetof(TImMultiChatMessage, achRoomId) == 3288, "room id at 3288");

// A rename request and the room-configuration notification.
struct TRoomConfigNtf
{
    s32 nReserved;
    char achName[ZQVMT_CHAT_ROOMNAME_LEN];
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    u8 abyPad[2];
};
static_assert(sizeof(TRoomConfigNtf) == 200, "rename record is 200 bytes");
static_assert(offsetof(TRoomConfigNtf, achRoomId) == 69, "room id at 69");

struct TScreenedChatrooms
{
    char aachRoomId[ZQVMT_CHAT_SCREENED_MAX][ZQVMT_CHAT_ROOMID_LEN];
    u8 byCount;
};
static_assert(sizeof(TScreenedChatrooms) == 4129, "screened rooms are 4,129 bytes");

struct TChatGroupMemberReq
{
    s32 nReserved;
    u32 dwCount;            // 1 to 20
    char aachJid[ZQVMT_CHAT_MEMBER_REQ_MAX][ZQVMT_CHAT_JID_LEN];
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    u8 abyPad[3];
};
static_assert(sizeof(TChatGroupMemberReq) == 1440, "member request is 1,440 bytes");
static_assert(offsetof(TChatGroupMemberReq, achRoomId) == 1308, "room id at 1308");

struct TScreenChatroomReq
{
    s32 bScreen;
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    u8 abyPad[3];
};
static_assert(sizeof(TScreenChatroomReq) == 136, "screening request is 136 bytes");

struct TMultiChatMemberEvent
{
    s32 nSessionId;
    char achJid[ZQVMT_CHAT_JID_LEN];
    u8 abyPad[3];
    s32 bOwner;
    s32 bSelf;
    s32 nTerminalType;
    s32 nState;
    s32 nMaxState;
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    u8 abyPad2[3];
};
static_assert(sizeof(TMultiChatMemberEvent) == 224, "member event is 224 bytes");
static_assert(offsetof(TMultiChatMemberEvent, bOwner) == 72, "owner flag at 72");
static_assert(offsetof(TMultiChatMemberEvent, nMaxState) == 88, "highest state at 88");
static_assert(offsetof(TMultiChatMemberEvent, achRoomId) == 92, "room id at 92");

// One entry of the member-event batch (after a 32-bit count).
struct TMultiChatMemberBatchEntry
{
    s32 nKind;              // 0 to 6
    u32 dwHandle;
    TMultiChatMemberEvent tEvent;
};
static_assert(sizeof(TMultiChatMemberBatchEntry) == 232, "batch entry is 232 bytes");

struct TRosterItem
{
    char achJid[ZQVMT_CHAT_JID_LEN];
    u8 abyPad[3];
    s32 bOwner;
    s32 bSelf;
};
static_assert(sizeof(TRosterItem) == 76, "roster item is 76 bytes");

struct TRosterItemsNtf
{
    s32 nSessionId;
    u32 dwCount;            // at most 20
    TRosterItem atItem[ZQVMT_CHAT_ROSTER_MAX];
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
    u8 abyPad[3];
};
static_assert(sizeof(TRosterItemsNtf) == 1660, "roster notification is 1,660 bytes");
static_assert(offsetof(TRosterItemsNtf, achRoomId) == 1528, "room id at 1528");

// First bodies: a status word or error, then the session handle; the
// overflow notification names the peer at 12, the server time follows at 8.
struct TImStatusHandle
{
    u32 dwStatus;
    u32 dwHandle;
};
static_assert(sizeof(TImStatusHandle) == 8, "status and handle");

struct TImOverflowNtf
{
    u32 dwStatus;
    u32 dwHandle;
    u32 dwReserved;
    char achPeerJid[ZQVMT_CHAT_JID_LEN];
    u8 abyPad[3];
};
static_assert(sizeof(TImOverflowNtf) == 80, "overflow notification is 80 bytes");
static_assert(offsetof(TImOverflowNtf, achPeerJid) == 12, "peer at 12");

struct TImServerTimeRsp
{
    u32 dwError;
    u32 dwHandle;
    s32 nServerTime;
};
static_assert(sizeof(TImServerTimeRsp) == 12, "server-time answer is 12 bytes");

#pragma pack(pop)
