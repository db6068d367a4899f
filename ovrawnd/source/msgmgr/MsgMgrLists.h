#pragma once
// How the message manager's tabs lay their rows out: the group list under its
// three headers, the temporary sessions under two, the system channels, and
// finding an item's row by its id.
#include <vector>

#include "ChatRecordRows.h"
#include "msgmgr/MsgMgrRecordSource.h"
#include "msgmgr/UIMsgMgrList.h"

struct TMsgMgrGroupHeaders
{
    LumoraCore::Node* pPersistent = nullptr;
    LumoraCore::Node* pTemporary = nullptr;
    LumoraCore::Node* pExited = nullptr;
};

struct TMsgMgrContactRow
{
    LumoraCore::CStdString strJid;
    LumoraCore::CStdString strName;
    int nType;                       // 2 a phone contact
};

struct TMsgMgrContactGroup
{
    LumoraCore::CStdString strId;
    LumoraCore::CStdString strName;
    std::vector<TMsgMgrContactRow> vecContacts;
};

class CMsgMgrLists
{
public:
    // The contact groups in the model's order, without the recent contacts and
    // the phone contacts, each group's people by name.
    static void FillContactRows(CUIMsgMgrList& list, const std::vector<TMsgMgrContactGroup>& vecGroups);
    // The contact model's groups as the contact list reads them.
    static std::vector<TMsgMgrContactGroup> ReadContactGroups();
    // The rows as read, in their order; the list is emptied first.
    static TMsgMgrGroupHeaders FillGroupRows(CUIMsgMgrList& list, const std::vector<TMsgMgrGroupRow>& vecRows);
    static void FillConferenceGroupRows(CUIMsgMgrList& list, const std::vector<TMsgMgrGroupRow>& vecRows);
    static void FillTempChatRows(CUIMsgMgrList& list, const std::vector<_CHATS_INFO_LIST>& vecRows);
    // Only into an empty list.
    static void FillSystemRows(CUIMsgMgrList& list);

    // A row to add: its id, text and type.
    static TMsgMgrListItem Item(const LumoraCore::CStdString& strId, const LumoraCore::CStdString& strText,
                                uint32_t dwType);
    // The index of the row whose id is the one asked, or -1.
    static int FindRow(CUIMsgMgrList& list, const LumoraCore::CStdString& strId);
    static LumoraCore::Node* RowNode(CUIMsgMgrList& list, int nIndex);
};
