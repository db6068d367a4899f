#pragma once
// The message manager's updater: keeps the chat index tables (recent
// one-to-one chats, chat groups) in step with contacts, groups and chats,
// and tells an open message manager. Writes of recent chats queue and go
// at the tick of timer 335 or at a flush; chat-group writes go at once.
#include <string>
#include <vector>

#include "ChatRecordRows.h"
#include "UIString.h"

struct TChatGroupInfo;
class IMsgMgrView;

enum
{
    MSGMGR_TIMER_FLUSH = 335,
    MSGMGR_FLUSH_PERIOD_MS = 10000,
    // A table that keeps refusing writes holds at most this many queued rows a list.
    MSGMGR_PENDING_MAX = 4096,
};

// Types of the recent-chat index.
enum
{
    RECENT_CHAT_CONTACT = 1,
    RECENT_CHAT_EMPLOYEE = 2,
    RECENT_CHAT_OUTSIDER = 3,
};

// Types of the chat-group index, and of the manager's group rows.
enum
{
    CHAT_INDEX_PERSIST = 1,
    CHAT_INDEX_TEMP = 2,
    CHAT_INDEX_EXITED = 4,
    CHAT_INDEX_CONF = 8,
    CHAT_INDEX_PERSIST_SHIELDED = 16,
    CHAT_INDEX_TEMP_SHIELDED = 32,
};

class CUpdateMsgmgrItem
{
public:
    static CUpdateMsgmgrItem* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Flushes what is queued, then frees the updater (log-out, exit).
    static void DestroyInstance();
    ~CUpdateMsgmgrItem();

    // The open message manager, null while none is open.
    static void SetMsgMgrDlg(IMsgMgrView* pView) { s_pView = pView; }
    static IMsgMgrView* GetMsgMgrDlg() { return s_pView; }
    static bool IsMsgMgrOpen() { return s_pView != nullptr; }

    // A conference management notice, stored as a system message of kind 0.
    void AddSystemMsg(const CUIString& strText);
    void AddNmsPushMsg(const CUIString& strText);
    // Stores the text in the kind's channel; the open channels reload.
    void InsertSystemMsg(const CUIString& strText, int nKind);

    // One-to-one peers (UTF-8 texts).
    bool AddRecentChat(const char* pszJid);
    void AddContact(const char* pszJid, const char* pszGroupSn, const char* pszName);
    void RemoveRecentChat(const char* pszJid);
    void OnContactDeleted(const char* pszJid, const char* pszGroupSn, const char* pszName);
    void AddContactItem(const char* pszJid);
    void InitRecentChatsFromContacts();
    bool HasChatRecords(const char* pszJid);

    // Contact groups: the open manager only.
    void AddContactGroup(const char* pszSn, const char* pszName);
    void DeleteContactGroup(const char* pszSn);
    void RenameContactGroup(const char* pszSn, const char* pszName);
    void UpdateContactPortrait(const char* pszJid);

    // Chat groups.
    void AddChatGroup(const TChatGroupInfo& tInfo);
    void QuitGroup(const CUIString& strRoomId, const CUIString& strName);
    void RenameChatGroup(const CUIString& strRoomId, const CUIString& strName);
    void SyncChatGroups();

    void StartFlushTimer();
    void Flush();

    size_t GetPendingInsertCount() const { return m_vtPendingInsert.size(); }
    size_t GetPendingDeleteCount() const { return m_vtPendingDelete.size(); }
    size_t GetPendingUpdateCount() const { return m_vtPendingUpdate.size(); }

    // A zero-filled index row; false (logged) for an id that does not fit
    // its field, since a cut id would name another chat.
    static bool MakeRow(_CHATS_INFO_LIST* pRow, unsigned int uType, const std::string& strId,
                        const std::string& strName, size_t nNameBuffer);
    // The text cut to fit a buffer of that size with its terminator, never
    // inside a UTF-8 character.
    static std::string CutUtf8(const std::string& strText, size_t nBuffer);

private:
    CUpdateMsgmgrItem() = default;
    void FlushInserts();
    void FlushDeletes();
    void FlushUpdates();
    void QueueUpdate(const _CHATS_INFO_LIST& row);

    std::vector<_CHATS_INFO_LIST> m_vtPendingInsert;
    std::vector<std::string> m_vtPendingDelete;
    std::vector<_CHATS_INFO_LIST> m_vtPendingUpdate;
    int m_bTimerStarted = 0;

    static CUpdateMsgmgrItem* s_pInstance;
    static IMsgMgrView* s_pView;
};
