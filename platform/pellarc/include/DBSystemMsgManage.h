#pragma once
// The system-message table: notices from the servers, one channel per kind
// (0 conference management, 1 NMS push), paged oldest first.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "PellarcApi.h"

#pragma pack(push, 1)

struct _SYSTEM_MSG
{
    int32_t nReserved1;
    char achTitle[128];      // UTF-8, written but never read back by the client
    char achContent[1024];   // UTF-8
    int32_t nReserved2;
    int64_t llTime;          // seconds since 1970
    int32_t nKind;
    int32_t nReserved3;
    char achVersion[40];     // the writer's version text
};
static_assert(sizeof(_SYSTEM_MSG) == 1216, "system message row is 1216 bytes");
static_assert(offsetof(_SYSTEM_MSG, achContent) == 132, "content at 132");
static_assert(offsetof(_SYSTEM_MSG, llTime) == 1160, "time at 1160");
static_assert(offsetof(_SYSTEM_MSG, nKind) == 1168, "kind at 1168");
static_assert(offsetof(_SYSTEM_MSG, achVersion) == 1176, "version at 1176");

#pragma pack(pop)

class PELLARC_API CDBSystemMsgManage
{
public:
    // The path is UTF-8; the table name comes from the type-6 entry of the
    // table names. Every operation works on the rows of the kind only.
    CDBSystemMsgManage(const char* pszPath, const char* pszTable, int nKind);

    // Non-zero when the row was stored (under the object's kind, whatever the row says).
    int Insert(const _SYSTEM_MSG& row);
    int GetRstCountByType();
    // Appends the rows of the 1-based page of nPageSize rows, oldest page first.
    int LookupPageRstByType(std::vector<_SYSTEM_MSG>& rows, int nPage, int nPageSize);
    // The rows at or after llFrom and, unless llTo is 0, before llTo.
    int GetRstCountByTime(int64_t llFrom, int64_t llTo);
    // Sets abyDays[d] (1..nLastDay, at most 31) for each day d of the month
    // starting at llMonthStart (local midnight of its first day) that has rows.
    int GetRstMonthCount(int64_t llMonthStart, unsigned char* abyDays, int nLastDay);

private:
    bool Mine() const;

    std::string m_strPath;
    std::string m_strTable;
    int m_nKind;
};
