#pragma once
// Changes made elsewhere reach the open message manager's lists in place:
// rows added, removed and renamed in name order, so no list is read again.
// A list that was never filled is left alone; it is read whole when first shown.
#include "StdString.h"
#include "msgmgr/MsgMgrLists.h"
#include "msgmgr/MsgMgrRecordSource.h"
#include "msgmgr/UIMsgMgrList.h"

class CMsgMgrListUpdates
{
public:
    // The lists by tab (any may be null), the fill flags and the group list's headers.
    CMsgMgrListUpdates(CUIMsgMgrList* const* apLists, const CMsgMgrRecordSource& source, const TMsgMgrGroupHeaders& headers)
        : m_apLists(apLists), m_source(source), m_headers(headers)
    {
    }

    void InsertContactRow(const LumoraCore::CStdString& strJid, const LumoraCore::CStdString& strGroupId,
                          const LumoraCore::CStdString& strName);
    bool RemoveContactRow(const LumoraCore::CStdString& strJid, const LumoraCore::CStdString& strGroupId);
    void InsertTempChatRow(const LumoraCore::CStdString& strId, const LumoraCore::CStdString& strName, bool bOutside);
    // True when the list was never filled or the row was removed.
    bool RemoveTempChatRow(const LumoraCore::CStdString& strId);
    void RenameContactRow(const LumoraCore::CStdString& strJid, const LumoraCore::CStdString& strName);
    void InsertContactGroupHeader(const LumoraCore::CStdString& strGroupId, const LumoraCore::CStdString& strName);
    void RemoveContactGroupHeader(const LumoraCore::CStdString& strGroupId);
    void RenameContactGroupHeader(const LumoraCore::CStdString& strGroupId, const LumoraCore::CStdString& strName);
    void RedrawTempChatIcon(const LumoraCore::CStdString& strJid);
    void InsertChatGroupRow(const LumoraCore::CStdString& strRoomId, const LumoraCore::CStdString& strName,
                            bool bPersistent);
    void SetConfGroupRow(const LumoraCore::CStdString& strRoomId, const LumoraCore::CStdString& strName);
    void MoveGroupRowToExited(const LumoraCore::CStdString& strRoomId, const LumoraCore::CStdString& strName);
    void RenameChatGroupRow(const LumoraCore::CStdString& strRoomId, const LumoraCore::CStdString& strName);

    // Where a new row goes under the header: before its first child whose name sorts after the new one, else
    // after its last child.
    static int SortedPosition(CUIMsgMgrList& list, LumoraCore::Node* pHeader, LPCWSTR pszLabel,
                              const LumoraCore::CStdString& strName);
    // Renames the row with the id and keeps it in name order within its section; false when there is none.
    static bool RenameGroupRowInList(CUIMsgMgrList& list, const LumoraCore::CStdString& strRoomId,
                                     const LumoraCore::CStdString& strName);

private:
    CUIMsgMgrList* List(int nTab) const { return m_apLists[nTab]; }
    bool Filled(CMsgMgrRecordSource::EList eList) const { return m_source.IsFilled(eList); }

    CUIMsgMgrList* const* m_apLists;
    const CMsgMgrRecordSource& m_source;
    const TMsgMgrGroupHeaders& m_headers;
};
