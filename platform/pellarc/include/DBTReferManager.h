#pragma once
// The mention table: which members the user mentioned in each group, how
// often and when last, so that the mention picker can offer them first.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "PellarcApi.h"

#pragma pack(push, 1)

struct _REFER_INFO
{
    char achRoomId[128];     // the group's room id, UTF-8
    char achIdentity[64];    // the mentioned member's jid or the all-members marker
    int64_t llTime;          // seconds since 1970 of the last mention
    int32_t nCount;          // how many times the member was mentioned
    int32_t nReserved;
};
static_assert(sizeof(_REFER_INFO) == 208, "mention row is 208 bytes");
static_assert(offsetof(_REFER_INFO, achIdentity) == 128, "identity at 128");
static_assert(offsetof(_REFER_INFO, llTime) == 192, "time at 192");
static_assert(offsetof(_REFER_INFO, nCount) == 200, "count at 200");

#pragma pack(pop)

class PELLARC_API CDBTReferManager
{
public:
    // The path is UTF-8; the table name comes from the type-8 entry of the
    // table names and must be the library's own.
    CDBTReferManager(const char* pszPath, const char* pszTable);

    // 1 when a row of the row's room id and identity exists (the row is then
    // filled from it), else 0.
    int Lookup(_REFER_INFO& row);
    // Stores the row; a row of the same room id and identity is replaced.
    // 0 on success, else the library's result code.
    int Insert(const _REFER_INFO& row);
    // Removes the rows of the room whose identity is the key.
    int Delete(const char* pszRoomId, const char* pszKey);
    // The rows of a room, the most recent first.
    int LookupByTime(const char* pszRoomId, std::vector<_REFER_INFO>& rows);

private:
    std::string m_strPath;
    std::string m_strTable;
};
