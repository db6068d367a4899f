#pragma once
// The chat-record store's records: the rows of the chat-record library
// (pellarc), the message body inside a row, the display record handed to
// readers and the notice the stores of one chat exchange.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "ChatRecordRows.h"

// The middleware's message records; the store reads them by their fixed layout.
struct TImChatMsg;      // 2,520 bytes
struct TImChatMsgEx;    // 2,588 bytes: a jid, a word, then the TImChatMsg

enum
{
    CHAT_MSG_SIZE = 2520,
    CHAT_MSG_EX_SIZE = 2588,
    CHAT_MSG_HEAD = 0,           // 60 bytes
    CHAT_MSG_WORD60 = 60,
    CHAT_MSG_SEND_TIME = 64,
    CHAT_MSG_SENDER = 68,        // 64 bytes
    CHAT_MSG_WORD72 = 72,
    CHAT_MSG_TEXT = 132,         // 1,024 bytes
    CHAT_MSG_AUTO_REPLY = 1732,
    CHAT_MSG_ATTACH_COUNT = 1736,
    CHAT_MSG_ATTACHES = 1740,    // three of 260 bytes
    CHAT_MSG_EX_JID = 0,         // 64 bytes
    CHAT_MSG_EX_WORD64 = 64,
    CHAT_MSG_EX_MSG = 68,
};

#pragma pack(push, 1)

// The body of a row written by "2.6" and later.
struct TChatRecordBody
{
    uint8_t abyHead[60];
    uint32_t dwWord60;
    uint32_t dwSendTime;
    char achSender[64];
    char achTarget[64];
    uint32_t dwSentFlag;     // non-zero for a sent message
    uint32_t dwWord72;
    uint32_t dwAutoReply;
    uint8_t byAttachCount;
    uint8_t abyPad[3];
    char aachAttach[3][260];
    char achText[1024];
    uint8_t abyExtra[32];
};
static_assert(sizeof(TChatRecordBody) == 2048, "record body");
static_assert(offsetof(TChatRecordBody, achTarget) == 132, "body target");
static_assert(offsetof(TChatRecordBody, dwSentFlag) == 196, "sent flag");
static_assert(offsetof(TChatRecordBody, byAttachCount) == 208, "attachment count");
static_assert(offsetof(TChatRecordBody, achText) == 992, "body text");
static_assert(offsetof(TChatRecordBody, abyExtra) == 2016, "extra block");

// The body of a row written before "2.6".
struct TChatRecordBodyOld
{
    char achJid[64];
    uint32_t dwFlag;
    uint8_t abyHead[60];
    uint32_t dwWord;
    uint32_t dwSendTime;
    char achSender[64];      // its second word is read as the message word
    char achText[1024];
    uint32_t dwAutoReply;
    uint8_t byAttachCount;
    uint8_t abyPad[3];
    char aachAttach[3][260];
    uint8_t abyRest[36];
};
static_assert(sizeof(TChatRecordBodyOld) == 2048, "older record body");
static_assert(offsetof(TChatRecordBodyOld, abyHead) == 68, "older head");
static_assert(offsetof(TChatRecordBodyOld, dwSendTime) == 132, "older send time");
static_assert(offsetof(TChatRecordBodyOld, achText) == 200, "older text");
static_assert(offsetof(TChatRecordBodyOld, dwAutoReply) == 1224, "older auto reply");
static_assert(offsetof(TChatRecordBodyOld, aachAttach) == 1232, "older attachments");

#pragma pack(pop)

// A page's piece read from one file.
struct TChatRecordSegment
{
    char achPath[260];
    int32_t nFirst;
    int32_t nLast;
};

// One record as readers show it; texts already UTF-16.
struct TChatRecordItem
{
    uint8_t abyHead[60];
    uint32_t dwWord60;
    int64_t nSendTime;
    wchar_t szSender[64];
    wchar_t szText[1600];
    uint32_t dwAutoReply;
    uint8_t byAttachCount;
    char aachAttach[3][260];
    uint32_t dwWord200;
    uint32_t dwSent;
    uint32_t dwOwn;          // non-zero: the row is marked as sent by this account
    uint8_t abyExtra[32];
};

// A message this account sent carries a mark in its row, the first word of
// the first reserved field: a sender's name tells nothing, as a peer may bear
// the same one. Rows of other writers leave the word 0.
enum : uint32_t
{
    CHAT_ROW_OWN_MARK = 1,
};

inline void MarkOwnChatRow(_CHAT_RECORD* pRow)
{
    const uint32_t dwMark = CHAT_ROW_OWN_MARK;
    memcpy(pRow->achReserved1, &dwMark, sizeof(dwMark));
}

inline bool IsOwnChatRow(const _CHAT_RECORD& row)
{
    uint32_t dwMark = 0;
    memcpy(&dwMark, row.achReserved1, sizeof(dwMark));
    return dwMark == CHAT_ROW_OWN_MARK;
}

// A notice between the stores of one chat.
struct tagTChatRecordParam
{
    void* pSender;
    int32_t nType;
    int32_t nCount;
    const char* pszTarget;
};

enum
{
    CHAT_RECORD_DELETED_SEARCH = 1,
    CHAT_RECORD_DELETED = 2,
    CHAT_RECORD_ALL_DELETED = 3,
    CHAT_RECORD_INSERTED = 4,
    CHAT_RECORD_SYSMSG0_STORED = 11,
    CHAT_RECORD_SYSMSG1_STORED = 12,
    CHAT_RECORD_FILE_COUNTED = 65,
};

enum
{
    CHAT_RECORD_PAGE_SIZE = 20,
};
