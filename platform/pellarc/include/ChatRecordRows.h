#pragma once
// The fixed rows the chat-record tables exchange with their callers. Texts are
// NUL-terminated in their fields, integers little-endian; every layout is kept
// byte for byte by the tables.
#include <stddef.h>
#include <stdint.h>

// Table kinds, as passed to CBussiness.
enum EmChatTableType
{
    emChatRecord = 0,       // the chat records of the current file
    emChatRecordBackup = 1, // the chat records of a backup file
    emTableNames = 2,       // the database that names every table
    emBackupFile = 3,       // the list of backup files
    emRecentChats = 4,      // chat index: recent one-to-one chats
    emChatGroups = 5,       // chat index: chat groups
    emSystemMsg = 6,        // system messages
    emReferInfo = 8,        // the mentions the user wrote in each group
};

// Insert results; they are SQLite's codes for the same conditions.
enum
{
    PELLARC_OK = 0,
    PELLARC_ERROR = 1,    // may mean a damaged file
    PELLARC_BUSY = 5,     // another process kept the file locked past the wait
    PELLARC_CORRUPT = 11, // damaged or not a chat-record file
    PELLARC_FULL = 13,    // the file has reached the maximum size
};

#pragma pack(push, 1)

struct _CHAT_RECORD
{
    int32_t nReserved;                // written as 0
    char achAccount[64];              // own account
    char achSender[64];               // sender of a received message
    char achTime[64];                 // "%Y-%m-%d %H:%M:%S", local time
    char achText[1024];               // message text
    char achTarget[64];               // peer jid or room id
    char achVersion[32];              // version of the writing program
    char achReserved1[160];
    unsigned char abyBody[2048];      // the message body, by writer version
    char achReserved2[2048];
};
static_assert(sizeof(_CHAT_RECORD) == 5572, "chat-record row");
static_assert(offsetof(_CHAT_RECORD, achTime) == 132, "time text");
static_assert(offsetof(_CHAT_RECORD, achText) == 196, "message text");
static_assert(offsetof(_CHAT_RECORD, achTarget) == 1220, "target");
static_assert(offsetof(_CHAT_RECORD, achVersion) == 1284, "version");
static_assert(offsetof(_CHAT_RECORD, abyBody) == 1476, "body");

struct _QUERY_RECORD
{
    int32_t nStart;          // first row to read among the matching ones
    int32_t nCount;          // rows to read
    int32_t nFileRows;       // the rows the query matches in the file as counted, 0 unknown: a page past their middle is read from their end
    char achAccount[64];     // own account
    char achTarget[64];      // target jid; empty: every row of the file
    char achE164[14];
    char achEmailName[64];
    char achPad1[2];
    int32_t nSearchKind;     // 2: no text filter
    char achSearchText[66];
    char achStartDate[32];   // "%.4d-%.2d-%.2d", empty: no lower bound
    char achEndDate[32];     // same form, empty: no upper bound
    char achPad2[2];
};
static_assert(sizeof(_QUERY_RECORD) == 356, "query");
static_assert(offsetof(_QUERY_RECORD, achAccount) == 12, "own account");
static_assert(offsetof(_QUERY_RECORD, achE164) == 140, "e164");
static_assert(offsetof(_QUERY_RECORD, achEmailName) == 154, "e-mail name");
static_assert(offsetof(_QUERY_RECORD, nSearchKind) == 220, "search kind");
static_assert(offsetof(_QUERY_RECORD, achStartDate) == 290, "start date");
static_assert(offsetof(_QUERY_RECORD, achEndDate) == 322, "end date");

struct _BACKUP_FILE
{
    int32_t nId;              // assigned by the table
    char achTarget[128];
    char achFileName[260];    // without folder
    int32_t nFirstIndex;      // the target's first record in this file
    int32_t nLastIndex;       // and its last
    int64_t tFirst;           // seconds since 1970
    int64_t tLast;
    char achVersion[32];
    char achReserved[192];
};
static_assert(sizeof(_BACKUP_FILE) == 640, "backup-file row");
static_assert(offsetof(_BACKUP_FILE, nFirstIndex) == 392, "first index");
static_assert(offsetof(_BACKUP_FILE, tFirst) == 400, "first time");
static_assert(offsetof(_BACKUP_FILE, achVersion) == 416, "version");

struct _CHATS_INFO_LIST
{
    int32_t nReserved;
    uint32_t uType;
    char achId[128];          // peer jid or room id
    char achName[320];
    int64_t tTime;
};
static_assert(sizeof(_CHATS_INFO_LIST) == 464, "chat index row");
static_assert(offsetof(_CHATS_INFO_LIST, achName) == 136, "name");
static_assert(offsetof(_CHATS_INFO_LIST, tTime) == 456, "time");

#pragma pack(pop)
