// The terminal SDK's local address book (nirrow): a book of groups and persons
// kept in a file the caller names, written whole on every change, read back
// from any file of the same format; and the IM module's (quenta) question in
// which conferences the user's friends are. Every address-book answer's first
// body begins with a 32-bit error, 0 meaning success.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#define EV_ZQVMT_ADDRBOOK_INIT_RSP        6063  // u32 error
#define EV_ZQVMT_ADDRBOOK_ADD_ROSTER_RSP  6044  // u32 error, TZqvAddrBookPerson
#define EV_ZQVMT_ADDRBOOK_LOAD_RSP        6057  // u32 error
#define EV_ZQVMT_ADDRBOOK_GROUP_INFO_RSP  6055  // TZqvAddrBookSnAnswer, TZqvAddrBookGroupList
#define EV_ZQVMT_ADDRBOOK_GROUP_INFO_FIN  6056  // TZqvAddrBookSnAnswer
#define EV_ZQVMT_ADDRBOOK_ROSTER_RSP      6053  // TZqvAddrBookSnAnswer, TZqvAddrBookPersonList
#define EV_ZQVMT_ADDRBOOK_ROSTER_FIN      6054  // TZqvAddrBookSnAnswer
#define EV_ZQVMT_IM_FRIEND_CONF_ACK       5146  // TZqvImErrHandle, TZqvFriendConferenceInfo

// The book's errors.
#define ZQVMT_ADDRBOOK_OK             0
#define ZQVMT_ADDRBOOK_NOT_INITED     1   // no book file named yet
#define ZQVMT_ADDRBOOK_FILE_ERROR     2   // the file cannot be opened, read or written
#define ZQVMT_ADDRBOOK_BAD_FILE       3   // not a book file, or a damaged one
#define ZQVMT_ADDRBOOK_FULL           4

#define ZQVMT_ADDRBOOK_ROOT_SN        0
#define ZQVMT_ADDRBOOK_PAGE_MAX       32  // entries per answer
#define ZQVMT_ADDRBOOK_GROUP_MAX      1000
#define ZQVMT_ADDRBOOK_PERSON_MAX     10000

#pragma pack(push, 1)

// One person of the book.
struct TZqvAddrBookPerson
{
    u32 dwGroupSn;           // the group it belongs to, 0 the root
    u32 dwReserved;
    char achName[129];       // the alias, the person's identity in the book
    char achNamePinyin[129];
    char achNumber[33];
    char achIp[129];
    char achReserved[68];
    u32 dwValue;
};
static_assert(sizeof(TZqvAddrBookPerson) == 500, "address-book person is 500 bytes");
static_assert(offsetof(TZqvAddrBookPerson, achName) == 8, "name at 8");
static_assert(offsetof(TZqvAddrBookPerson, achNumber) == 266, "number at 266");
static_assert(offsetof(TZqvAddrBookPerson, achIp) == 299, "address at 299");

// One group of the book.
struct TZqvAddrBookGroup
{
    u32 dwGroupSn;
    u32 dwParentSn;
    char achName[72];
};
static_assert(sizeof(TZqvAddrBookGroup) == 80, "address-book group is 80 bytes");

// First body of the group and person answers: the error and the group asked for.
struct TZqvAddrBookSnAnswer
{
    u32 dwError;
    u32 dwGroupSn;
};
static_assert(sizeof(TZqvAddrBookSnAnswer) == 8, "group answer head is 8 bytes");

struct TZqvAddrBookGroupList
{
    u8 byCount;
    u8 abyPad[3];
    TZqvAddrBookGroup atGroup[ZQVMT_ADDRBOOK_PAGE_MAX];
};
static_assert(offsetof(TZqvAddrBookGroupList, atGroup) == 4, "group entries from 4");

struct TZqvAddrBookPersonList
{
    u8 byCount;
    u8 abyPad[3];
    TZqvAddrBookPerson atPerson[ZQVMT_ADDRBOOK_PAGE_MAX];
};
static_assert(offsetof(TZqvAddrBookPersonList, atPerson) == 4, "person entries from 4");

// The friends' conferences: which friend is in which conference.
#define ZQVMT_FRIEND_CONF_MAX 4
struct TZqvFriendConfEntry
{
    char achJid[48];
    char achConfE164[24];
};
static_assert(sizeof(TZqvFriendConfEntry) == 72, "friend conference entry is 72 bytes");

struct TZqvFriendConferenceInfo
{
    u32 dwValue;             // the asker's value, passed back
    u32 dwCount;
    TZqvFriendConfEntry atEntry[ZQVMT_FRIEND_CONF_MAX];
};
static_assert(sizeof(TZqvFriendConferenceInfo) == 296, "friend conference answer is 296 bytes");

#pragma pack(pop)

// The book's file: later commands keep it in this file.
NIRROW_API u32 ZqvMt_AddrInitAddrBookCmd(const char* pszUtf8Path, u32 dwSession);
// Empties the book and its file.
NIRROW_API u32 ZqvMt_AddrClearAddrBookCmd(u32 dwSession);
NIRROW_API u32 ZqvMt_AddrBookAddRosterReq(const TZqvAddrBookPerson* ptPerson, u32 dwSession);
// Replaces the book's content with that of another book file.
NIRROW_API u32 ZqvMt_AddrBookLoadLocalRosterInfoReq(const char* pszUtf8Path, u32 dwSession);
// The groups under a group, and the persons of a group, at most dwCount an answer.
NIRROW_API u32 ZqvMt_AddrBookGetGroupInfoByGroupSnReq(u32 dwGroupSn, u32 dwCount, u32 dwSession);
NIRROW_API u32 ZqvMt_AddrBookGetRosterInfoByGroupSnReq(u32 dwGroupSn, u32 dwCount, u32 dwSession);

QUENTA_API u32 ZqvMt_IMGetFriendConferenceReq(u32 dwHandle, u32 dwValue, u32 dwSession);
