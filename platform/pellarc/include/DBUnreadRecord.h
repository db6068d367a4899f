// CDBUnreadRecord: the unread-record table of the chat-record database. Each
// object opens (creating when needed) its table in one file for its lifetime;
// rows are _UNREAD_RECORD records kept in storage order.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "PellarcApi.h"
#include "ZqvMtChatTypes.h"

#define UNREAD_RECORD_VERSION     "unreadrecord 1.3"
#define UNREAD_RECORD_VERSION_OLD "unreadrecord 1.2"

#pragma pack(push, 1)

struct _UNREAD_RECORD
{
    char achOwnerE164[14];
    char achOwnerEmail[64];
    uint8_t abyPad[2];
    int32_t bMulti;              // 0 one-to-one, 1 room
    char achRoomId[128];
    char achPeer[64];            // the sender's jid
    char achVersion[32];
    char achAction[64];          // "add": stored by the user interface
    TImChatMsg tMsg;
    uint8_t abyReserved[1576];
};
static_assert(sizeof(_UNREAD_RECORD) == 4468, "unread record is 4,468 bytes");
static_assert(offsetof(_UNREAD_RECORD, bMulti) == 80, "kind at 80");
static_assert(offsetof(_UNREAD_RECORD, achRoomId) == 84, "room id at 84");
static_assert(offsetof(_UNREAD_RECORD, achPeer) == 212, "peer at 212");
static_assert(offsetof(_UNREAD_RECORD, achVersion) == 276, "version at 276");
static_assert(offsetof(_UNREAD_RECORD, achAction) == 308, "action at 308");
static_assert(offsetof(_UNREAD_RECORD, tMsg) == 372, "message at 372");

#pragma pack(pop)

class PELLARC_API CDBUnreadRecord
{
public:
    // The path is UTF-8; the table name is letters, digits and underscores.
    CDBUnreadRecord(const char* pszDbPath, const char* pszTable);
    ~CDBUnreadRecord();

    // 1 on success, 0 when the table is not open or the statement failed.
    int IsOpen() const { return m_pDb != nullptr; }
    int Insert(_UNREAD_RECORD tRecord);
    int Lookup(std::vector<_UNREAD_RECORD>& vecOut, int bMulti);
    // Rows of the kind whose peer (kind 0) or room id (kind 1) equals the id.
    int Delete(const char* pszId, int bMulti);
    int Delete(int bMulti);
    int DeleteAll();
    // Every row of the kind comes back taken: with the action "add".
    int UpdateAddMark(int bMulti);

private:
    CDBUnreadRecord(const CDBUnreadRecord&) = delete;
    CDBUnreadRecord& operator=(const CDBUnreadRecord&) = delete;

    int Run(const std::string& strSql, int nBind, const char* pszText = nullptr);

    void* m_pDb;
    std::string m_strTable;
};
