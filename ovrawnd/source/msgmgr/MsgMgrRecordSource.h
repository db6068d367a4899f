#pragma once
// The message manager's record source: the rows of its group, conference
// group and temporary-session lists, read from the chat index tables and the
// live chat groups.
#include <stdint.h>

#include <vector>

#include "ChatRecordRows.h"

// A row of the manager's group lists.
struct TMsgMgrGroupRow
{
    uint32_t dwReserved;
    uint32_t dwType;            // the chat-group index types, 16 and 32 for shielded groups
    wchar_t szRoomId[128];
    wchar_t szName[64];
};

class CMsgMgrRecordSource
{
public:
    // Live groups, then the groups left earlier, sorted by name.
    static void LoadGroupRows(std::vector<TMsgMgrGroupRow>& vecRows);
    // Conference discussion groups, newest first.
    static void LoadConferenceGroupRows(std::vector<TMsgMgrGroupRow>& vecRows);
    // Temporary sessions of both kinds with their names refreshed, sorted by name.
    static void LoadTempChatRows(std::vector<_CHATS_INFO_LIST>& vecRows);

    static bool CompareGroupRowName(const TMsgMgrGroupRow& a, const TMsgMgrGroupRow& b);
    static bool CompareChatIndexName(const _CHATS_INFO_LIST& a, const _CHATS_INFO_LIST& b);
};
