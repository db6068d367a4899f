// CUnreadChatRecord: the unread chat messages of the logged-in account. Rows
// live in the per-user table "chat\unread_record.db" (pellarc), opened and
// closed around every call; messages that came before the user interface
// could show them are also held in memory until it takes them. The table is
// read at its first use after a login, not in the login answer: its first
// open costs 30 to 90 ms, and the roster's load waits behind that answer.
#pragma once

#include <string>
#include <vector>

#include "ChatRecords.h"
#include "DBUnreadRecord.h"
#include "UIString.h"

class CChat;

#define UNREAD_RECORD_TABLE "unread_record_table"

class CUnreadChatRecord
{
public:
    static CUnreadChatRecord& Instance();
    virtual ~CUnreadChatRecord();

    // The chat module whose load flags and rooms rule the store.
    void SetChat(CChat* pChat) { m_pChat = pChat; }
    void ForgetChat(CChat* pChat)
    {
        if (m_pChat == pChat)
            m_pChat = nullptr;
    }

    // Names the table of the current user folder, read at the first use that
    // follows: once, and again only when a later login's folder differs.
    void Load();
    std::vector<TUnreadP2PMsg> GetP2PList();
    std::vector<TUnreadMultiMsg> GetMultiList();
    void AddP2PRecord(const CUIString& strPeerJid, const TImChatMsg& tMsg);
    void AddMultiRecord(const TImMultiChatMessage& tMsg, bool bFromUi);
    void StoreP2PMessage(const TImP2PMessage& tMsg);
    void DelRecord(const CUIString& strId, int bMulti);
    void DelAllRecord();
    void UpdateAddMark(int bP2P);
    bool HasP2P()
    {
        ReadIfPending();
        return !m_vecP2P.empty();
    }
    bool HasMulti()
    {
        ReadIfPending();
        return !m_vecMulti.empty();
    }
    const std::string& GetDbPath() const { return m_strDbPath; }

    // A row of the previous layout with its message texts in UTF-8.
    static _UNREAD_RECORD ConvertOldRecord(const _UNREAD_RECORD& tOld);

private:
    CUnreadChatRecord();
    CUnreadChatRecord(const CUnreadChatRecord&) = delete;
    CUnreadChatRecord& operator=(const CUnreadChatRecord&) = delete;

    void ReadIfPending();
    void Normalise();
    void FillOwner(_UNREAD_RECORD& tRecord) const;
    bool StagesReady(bool& bContacts, bool& bRooms) const;

    CChat* m_pChat;
    int m_bLoaded;
    bool m_bReadPending;
    std::string m_strDbPath;
    std::vector<_UNREAD_RECORD> m_vecP2P;
    std::vector<_UNREAD_RECORD> m_vecMulti;
};
