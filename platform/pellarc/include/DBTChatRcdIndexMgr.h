#pragma once
// The chat index tables (recent one-to-one chats, chat groups): one row per id.
#include <string>
#include <vector>

#include "ChatRecordRows.h"
#include "PellarcApi.h"

class PELLARC_API CDBTChatRcdIndexMgr
{
public:
    CDBTChatRcdIndexMgr(const char* pszPath, const char* pszTable);

    // A row of an id already stored replaces it.
    int Insert(const _CHATS_INFO_LIST& row);
    int Insert(const std::vector<_CHATS_INFO_LIST>& rows);
    // The stored row of each id takes the given name, and the type when non-zero.
    int Update(const std::vector<_CHATS_INFO_LIST>& rows);
    int Delete(const std::vector<std::string>& ids);
    int UpdateType(unsigned int uType, const char* pszId);
    int UpdateName(const char* pszId, const char* pszName);
    int LookupByType(std::vector<_CHATS_INFO_LIST>& rows, unsigned int uType);
    // Every row, in the order stored.
    int LookupAll(std::vector<_CHATS_INFO_LIST>& rows);

private:
    std::string m_strPath;
    std::string m_strTable;
};
