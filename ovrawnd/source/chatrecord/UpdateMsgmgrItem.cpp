/*
 * Carries each change of a contact, chat or group to two places: the index table on disk and,
 * while one is open, the message manager's view. Changes to contacts collect in three pending
 * lists that Flush writes out in batches, driven by a window timer and by the destructor. New
 * recent chats, the first fill from the contacts and the chat-group changes go straight to their
 * tables. MakeRow builds the index rows for all of these and refuses ids that do not fit, while
 * system messages are handed to a short-lived CSystemMsg.
 */
#include "chatrecord/UpdateMsgmgrItem.h"

#include <string.h>

#include <new>
#include <string>

#include "DBBackUpFileManager.h"
#include "DBTChatRcdIndexMgr.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "ZqvMtChatTypes.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/IMsgMgrView.h"
#include "chatrecord/MsgmgrItemHost.h"
#include "chatrecord/SystemMsg.h"

// The instance is owned here and freed by DestroyInstance. The view is only borrowed: it is never
// deleted here, so whoever sets it must set it back to null before the view goes away.
CUpdateMsgmgrItem* CUpdateMsgmgrItem::s_pInstance = nullptr;
IMsgMgrView* CUpdateMsgmgrItem::s_pView = nullptr;

namespace {

CUIString IdxWideOf(const std::string& s)
{
    // One wide character per byte is enough, since no UTF-8 byte yields more than one UTF-16 unit;
    // the extra element holds the terminator.
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

std::string IdxUtf8Of(const CUIString& s)
{
    const wchar_t* p = s;
    // A UTF-16 unit needs at most 3 UTF-8 bytes, and a surrogate pair needs 4 for its two units,
    // so this size holds any text plus its terminator.
    std::vector<char> buf(wcslen(p) * 3 + 1, 0);
    CopyTCharToUtf8(p, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

std::string IdxText(const char* p)
{
    return p ? std::string(p) : std::string();
}

int64_t IdxNow()
{
    return GetChatRecordHost()->GetServerNow();
}

// Looks up the path and table name of one index once. Table() passes pointers into this object's
// strings, so keep the object alive while a table made from it is in use, and check IsOpen()
// first.
class IdxCIndexTable
{
public:
    explicit IdxCIndexTable(int nKind) { m_bOpen = GetChatDbPath(nKind, &m_strPath, &m_strTable); }
    bool IsOpen() const { return m_bOpen; }
    CDBTChatRcdIndexMgr Table() const { return CDBTChatRcdIndexMgr(m_strPath.c_str(), m_strTable.c_str()); }

private:
    bool m_bOpen = false;
    std::string m_strPath;
    std::string m_strTable;
};

template <class T>
void IdxKeepBounded(std::vector<T>& v)
{
    if (v.size() <= MSGMGR_PENDING_MAX)
        return;
    // The oldest rows sit at the front, so the newest changes survive. With 4097 rows queued, drop
    // is 1.
    const size_t drop = v.size() - MSGMGR_PENDING_MAX;
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(drop));
    ChatRecordLog(L"[CUpdateMsgmgrItem::Flush]索引表写入一直失败，丢弃最早的%u条", static_cast<unsigned>(drop));
}

// One write of a whole pending list; a write the table refused keeps its
// rows for the next tick.
template <class T, class Write>
void IdxFlushList(std::vector<T>& rows, Write write)
{
    if (rows.empty())
        return;
    // Only the recent-chat index is written through the pending lists. A table that cannot be
    // located keeps the rows just as a refused write does.
    IdxCIndexTable table(emRecentChats);
    if (table.IsOpen() && write(table.Table(), rows) == PELLARC_OK)
        rows.clear();
}

}  // namespace

CUpdateMsgmgrItem* CUpdateMsgmgrItem::Instance()
{
    // Created on first use. The allocation does not throw, so callers can get null when memory
    // runs out.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CUpdateMsgmgrItem();
    return s_pInstance;
}

void CUpdateMsgmgrItem::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CUpdateMsgmgrItem::~CUpdateMsgmgrItem()
{
    // Last chance to write the pending lists: rows that still cannot be stored now are lost with
    // the object.
    Flush();
    if (m_bTimerStarted)
        if (HWND hWnd = GetMsgmgrItemHost()->GetFlushTimerWindow())
            KillTimer(hWnd, MSGMGR_TIMER_FLUSH);
}

// Works on the text up to its first NUL. Example: "ab" followed by two 3-byte characters is 8
// bytes; with nBuffer 5, n starts at 4, bytes 4 and 3 are continuation bytes, and the loop stops
// at 2, leaving "ab". An empty buffer gives an empty text.
std::string CUpdateMsgmgrItem::CutUtf8(const std::string& strText, size_t nBuffer)
{
    if (nBuffer == 0)
        return std::string();
    size_t n = strnlen(strText.c_str(), strText.size());
    if (n <= nBuffer - 1)
        return strText.substr(0, n);
    n = nBuffer - 1;
    // Step back over continuation bytes to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(strText[n]) & 0xC0) == 0x80)
        --n;
    return strText.substr(0, n);
}

bool CUpdateMsgmgrItem::MakeRow(_CHATS_INFO_LIST* pRow, unsigned int uType, const std::string& strId,
                                const std::string& strName, size_t nNameBuffer)
{
    // Zeroing first gives both copied texts their terminators, as each copy is at least one byte
    // shorter than its field.
    memset(pRow, 0, sizeof(*pRow));
    if (strId.empty() || strId.size() > sizeof(pRow->achId) - 1)
    {
        ChatRecordLog(L"[CUpdateMsgmgrItem::MakeRow]标识长度%u不合法，不写入索引", static_cast<unsigned>(strId.size()));
        return false;
    }
    pRow->uType = uType;
    memcpy(pRow->achId, strId.data(), strId.size());
    // Callers may ask for a shorter name than the field holds, never a longer one: nNameBuffer 64
    // keeps at most 63 bytes.
    const size_t nBuffer = nNameBuffer < sizeof(pRow->achName) ? nNameBuffer : sizeof(pRow->achName);
    const std::string name = CutUtf8(strName, nBuffer);
    memcpy(pRow->achName, name.data(), name.size());
    pRow->tTime = IdxNow();
    return true;
}

// ---- system messages ---------------------------------------------------

void CUpdateMsgmgrItem::AddSystemMsg(const CUIString& strText) { InsertSystemMsg(strText, CSystemMsg::KIND_MEETING); }

void CUpdateMsgmgrItem::AddNmsPushMsg(const CUIString& strText) { InsertSystemMsg(strText, CSystemMsg::KIND_NMS); }

void CUpdateMsgmgrItem::InsertSystemMsg(const CUIString& strText, int nKind)
{
    _SYSTEM_MSG row;
    memset(&row, 0, sizeof(row));
    // "Version update notice", the title every writer puts there.
    strcpy(row.achTitle, "\xE7\x89\x88\xE6\x9C\xAC\xE6\x9B\xB4\xE6\x96\xB0\xE6\x8F\x90\xE7\xA4\xBA");
    CopyTCharToUtf8(strText, row.achContent, sizeof(row.achContent));
    row.llTime = IdxNow();
    row.nKind = nKind;
    // The temporary channel loads no page, since it exists only to store the row and send the
    // notice on which the open channels of this kind reload.
    CSystemMsg(nKind, 0).Insert(row);
}

// ---- one-to-one peers --------------------------------------------------

bool CUpdateMsgmgrItem::AddRecentChat(const char* pszJid)
{
    const std::string jid = IdxText(pszJid);
    if (jid.empty())
        return true;
    IMsgmgrItemHost* pHost = GetMsgmgrItemHost();
    // A peer who is not a contact counts as an outsider when the lookup answers 0 or 1, and as an
    // employee for any other answer.
    unsigned int uType = RECENT_CHAT_CONTACT;
    if (!pHost->IsMyContact(jid))
    {
        TMsgmgrPeer peer;
        const int r = pHost->GetContactInfo(jid, &peer);
        uType = (r == 0 || r == 1) ? RECENT_CHAT_OUTSIDER : RECENT_CHAT_EMPLOYEE;
    }
    _CHATS_INFO_LIST row;
    if (!MakeRow(&row, uType, jid, pHost->GetShowNameById(jid), 256))
        return true;
    // This row is written at once instead of joining the pending inserts, and the result is not
    // checked. The method returns true on every path.
    IdxCIndexTable table(emRecentChats);
    if (table.IsOpen())
        table.Table().Insert(row);
    if (uType != RECENT_CHAT_CONTACT && IsMsgMgrOpen())
        s_pView->InsertTempChatRow(IdxWideOf(jid), IdxWideOf(row.achName), uType == RECENT_CHAT_OUTSIDER);
    return true;
}

void CUpdateMsgmgrItem::AddContact(const char* pszJid, const char* pszGroupSn, const char* pszName)
{
    const std::string jid = IdxText(pszJid);
    _CHATS_INFO_LIST row;
    if (!MakeRow(&row, RECENT_CHAT_CONTACT, jid, IdxText(pszName), sizeof(row.achName)))
        return;
    // The row waits for the next flush, but the open manager changes right away. There the peer
    // moves from the temporary chats to its contact group, so the temporary row has to go.
    m_vtPendingInsert.push_back(row);
    IdxKeepBounded(m_vtPendingInsert);
    StartFlushTimer();
    if (IsMsgMgrOpen())
    {
        s_pView->InsertContactRow(IdxWideOf(jid), IdxWideOf(IdxText(pszGroupSn)), IdxWideOf(row.achName));
        s_pView->RemoveTempChatRow(IdxWideOf(jid));
    }
}

void CUpdateMsgmgrItem::RemoveRecentChat(const char* pszJid)
{
    const std::string jid = IdxText(pszJid);
    if (jid.empty())
        return;
    // A peer who is still a contact keeps the index row; only the temporary row in the manager is
    // removed.
    if (!GetMsgmgrItemHost()->IsContact(jid))
    {
        StartFlushTimer();
        m_vtPendingDelete.push_back(jid);
        IdxKeepBounded(m_vtPendingDelete);
    }
    if (IsMsgMgrOpen())
        s_pView->RemoveTempChatRow(IdxWideOf(jid));
}

bool CUpdateMsgmgrItem::HasChatRecords(const char* pszJid)
{
    // Looks in the current record table first and falls back to the backup files, so a chat whose
    // records have all moved to backups still counts. Any non-zero count is taken as yes.
    const std::string jid = IdxText(pszJid);
    std::string path, table;
    if (GetChatDbPath(emChatRecord, &path, &table))
    {
        _QUERY_RECORD query;
        memset(&query, 0, sizeof(query));
        const std::string account = GetChatRecordHost()->GetOwnAccount();
        // The query was zeroed and each copy stops one byte short, so both fields stay terminated
        // even when a text is cut.
        strncpy(query.achAccount, account.c_str(), sizeof(query.achAccount) - 1);
        strncpy(query.achTarget, jid.c_str(), sizeof(query.achTarget) - 1);
        query.nSearchKind = 2;
        if (CDBTChatRecordManager(path.c_str(), table.c_str()).GetRstCount(query) != 0)
            return true;
    }
    _BACKUP_FILE last;
    return GetChatDbPath(emBackupFile, &path, &table) &&
           CDBBackUpFileManager(path.c_str(), table.c_str()).LookupLastOneByJid(last, jid.c_str()) != 0;
}

void CUpdateMsgmgrItem::OnContactDeleted(const char* pszJid, const char* pszGroupSn, const char* pszName)
{
    const std::string jid = IdxText(pszJid);
    if (jid.empty())
        return;
    if (IsMsgMgrOpen())
        s_pView->RemoveContactRow(IdxWideOf(jid), IdxWideOf(IdxText(pszGroupSn)));
    // The manager row of the given group is already gone at this point. If the host still reports
    // the peer as a contact, the index entry must stay as it is.
    IMsgmgrItemHost* pHost = GetMsgmgrItemHost();
    if (pHost->IsContact(jid))
        return;
    // Without any records there is nothing left to open, so the peer leaves the index too.
    // Otherwise it stays reachable as a temporary chat under a new type.
    if (!HasChatRecords(jid.c_str()))
    {
        RemoveRecentChat(jid.c_str());
        return;
    }
    TMsgmgrPeer peer;
    const int r = pHost->GetContactInfo(jid, &peer);
    if (r == 0 || r == 1)
        return;
    // The type follows from comparing the peer's domain with the user's own. The name is the first
    // non-empty one of mark name, account name and the name the caller passed.
    const unsigned int uType = peer.strDomainKaid == pHost->GetOwnDomainKaid() ? RECENT_CHAT_EMPLOYEE : RECENT_CHAT_OUTSIDER;
    std::string name = peer.strMarkName;
    if (name.empty())
        name = peer.strAccountName;
    if (name.empty())
        name = IdxText(pszName);
    _CHATS_INFO_LIST row;
    if (!MakeRow(&row, uType, jid, name, 64))
        return;
    StartFlushTimer();
    QueueUpdate(row);
    if (IsMsgMgrOpen())
        s_pView->InsertTempChatRow(IdxWideOf(jid), IdxWideOf(row.achName), uType == RECENT_CHAT_OUTSIDER);
}

void CUpdateMsgmgrItem::AddContactItem(const char* pszJid)
{
    const std::string jid = IdxText(pszJid);
    // Adds nothing despite its name: it queues an update carrying the peer's current show name and
    // renames the contact row in an open manager. The type 0 is none of the recent-chat types.
    _CHATS_INFO_LIST row;
    if (!MakeRow(&row, 0, jid, GetMsgmgrItemHost()->GetShowNameById(jid), 256))
        return;
    QueueUpdate(row);
    StartFlushTimer();
    if (IsMsgMgrOpen())
        s_pView->RenameContactRow(IdxWideOf(jid), IdxWideOf(row.achName));
}

void CUpdateMsgmgrItem::QueueUpdate(const _CHATS_INFO_LIST& row)
{
    m_vtPendingUpdate.push_back(row);
    IdxKeepBounded(m_vtPendingUpdate);
}

void CUpdateMsgmgrItem::InitRecentChatsFromContacts()
{
    std::vector<_CHATS_INFO_LIST> rows;
    for (const TMsgmgrContact& c : GetMsgmgrItemHost()->GetIndexContacts())
    {
        // The first index takes ids and names cut to 64 bytes.
        _CHATS_INFO_LIST row;
        // MakeRow would accept any id that fits its field, so the tighter limit of 63 bytes is
        // checked here. One long id skips that contact and the rest go on.
        if (c.strJid.size() > 63)
        {
            ChatRecordLog(L"[CUpdateMsgmgrItem::InitRecentChatsFromContacts]跳过过长的标识");
            continue;
        }
        if (MakeRow(&row, RECENT_CHAT_CONTACT, c.strJid, c.strName, 64))
            rows.push_back(row);
    }
    // All rows go in a single batch, past the pending lists, so a failed insert is not retried by
    // the timer.
    IdxCIndexTable table(emRecentChats);
    if (table.IsOpen() && !rows.empty())
        table.Table().Insert(rows);
}

// ---- contact groups ----------------------------------------------------

void CUpdateMsgmgrItem::AddContactGroup(const char* pszSn, const char* pszName)
{
    if (IsMsgMgrOpen())
        s_pView->InsertContactGroupHeader(IdxWideOf(IdxText(pszSn)), IdxWideOf(IdxText(pszName)));
}

void CUpdateMsgmgrItem::DeleteContactGroup(const char* pszSn)
{
    if (IsMsgMgrOpen())
        s_pView->RemoveContactGroupHeader(IdxWideOf(IdxText(pszSn)));
}

void CUpdateMsgmgrItem::RenameContactGroup(const char* pszSn, const char* pszName)
{
    if (IsMsgMgrOpen())
        s_pView->RenameContactGroupHeader(IdxWideOf(IdxText(pszSn)), IdxWideOf(IdxText(pszName)));
}

void CUpdateMsgmgrItem::UpdateContactPortrait(const char* pszJid)
{
    // The id is passed on unconverted here, so null must be ruled out first; the other methods
    // turn null into an empty text.
    if (IsMsgMgrOpen() && pszJid)
        s_pView->RedrawTempChatIcon(pszJid);
}

// ---- chat groups -------------------------------------------------------

void CUpdateMsgmgrItem::AddChatGroup(const TChatGroupInfo& tInfo)
{
    ChatRecordLog(L"[CUpdateMsgmgrItem::AddChatGroup]添加讨论到消息管理器");
    const std::string room(tInfo.achRoomId, strnlen(tInfo.achRoomId, sizeof(tInfo.achRoomId)));
    const std::string name(tInfo.achName, strnlen(tInfo.achName, sizeof(tInfo.achName)));
    // Conference rooms come first, then normal rooms marked persistent; everything else is
    // temporary, including a normal room without that mark.
    unsigned int uType = CHAT_INDEX_TEMP;
    if (tInfo.nRoomType == ZQVMT_CHAT_ROOM_CONF)
        uType = CHAT_INDEX_CONF;
    else if (tInfo.nRoomType == ZQVMT_CHAT_ROOM_NORMAL && tInfo.bPersistent)
        uType = CHAT_INDEX_PERSIST;
    _CHATS_INFO_LIST row;
    if (!MakeRow(&row, uType, room, name, 256))
        return;
    IdxCIndexTable table(emChatGroups);
    if (table.IsOpen())
        table.Table().Insert(row);
    if (!IsMsgMgrOpen())
        return;
    if (uType == CHAT_INDEX_CONF)
        s_pView->SetConfGroupRow(IdxWideOf(room), IdxWideOf(row.achName));
    else
        s_pView->InsertChatGroupRow(IdxWideOf(room), IdxWideOf(row.achName), uType == CHAT_INDEX_PERSIST);
}

void CUpdateMsgmgrItem::QuitGroup(const CUIString& strRoomId, const CUIString& strName)
{
    ChatRecordLog(L"[CUpdateMsgmgrItem::QuitGroup]退出讨论组");
    const std::string room = IdxUtf8Of(strRoomId);
    // The group keeps its index row and only changes type, so its chat can still be listed under
    // the exited groups. An id that is empty or too long skips the table, but the manager row
    // still moves.
    IdxCIndexTable table(emChatGroups);
    if (table.IsOpen() && !room.empty() && room.size() < sizeof(_CHATS_INFO_LIST::achId))
        table.Table().UpdateType(CHAT_INDEX_EXITED, room.c_str());
    if (IsMsgMgrOpen())
        s_pView->MoveGroupRowToExited(strRoomId, strName);
}

void CUpdateMsgmgrItem::RenameChatGroup(const CUIString& strRoomId, const CUIString& strName)
{
    const std::string room = IdxUtf8Of(strRoomId);
    // Only the table gets the cut name; the open manager shows the full one.
    const std::string name = CutUtf8(IdxUtf8Of(strName), sizeof(_CHATS_INFO_LIST::achName));
    IdxCIndexTable table(emChatGroups);
    if (table.IsOpen() && !room.empty() && room.size() < sizeof(_CHATS_INFO_LIST::achId))
        table.Table().UpdateName(room.c_str(), name.c_str());
    if (IsMsgMgrOpen())
        s_pView->RenameChatGroupRow(strRoomId, strName);
}

void CUpdateMsgmgrItem::SyncChatGroups()
{
    IdxCIndexTable table(emChatGroups);
    if (!table.IsOpen())
        return;
    // Every group in the list is written as persistent, without the room-type test of
    // AddChatGroup. A group whose id does not fit is skipped, and the manager is not told.
    for (const CChatGroup* pGroup : CChatGroupLogic::Instance().GetChatGroupList())
    {
        const TChatGroupInfo& info = pGroup->Info();
        const std::string room(info.achRoomId, strnlen(info.achRoomId, sizeof(info.achRoomId)));
        const std::string name(info.achName, strnlen(info.achName, sizeof(info.achName)));
        _CHATS_INFO_LIST row;
        if (MakeRow(&row, CHAT_INDEX_PERSIST, room, name, 256))
            table.Table().Insert(row);
    }
}

// ---- flushing ----------------------------------------------------------

void CUpdateMsgmgrItem::StartFlushTimer()
{
    if (m_bTimerStarted)
        return;
    HWND hWnd = GetMsgmgrItemHost()->GetFlushTimerWindow();
    // With no callback the tick arrives as WM_TIMER at the host's window, whose procedure must
    // call Flush. The flag is set only on success, so a missing window or failed start is tried
    // again when the next change is queued.
    if (hWnd && SetTimer(hWnd, MSGMGR_TIMER_FLUSH, MSGMGR_FLUSH_PERIOD_MS, nullptr))
        m_bTimerStarted = 1;
}

void CUpdateMsgmgrItem::Flush()
{
    // The order is fixed, whatever order the changes were queued in. A contact added and then
    // renamed before one tick is inserted first, so the update finds its row.
    FlushInserts();
    FlushDeletes();
    FlushUpdates();
}

void CUpdateMsgmgrItem::FlushInserts()
{
    IdxFlushList(m_vtPendingInsert, [](CDBTChatRcdIndexMgr t, const std::vector<_CHATS_INFO_LIST>& v) { return t.Insert(v); });
}

void CUpdateMsgmgrItem::FlushDeletes()
{
    IdxFlushList(m_vtPendingDelete, [](CDBTChatRcdIndexMgr t, const std::vector<std::string>& v) { return t.Delete(v); });
}

void CUpdateMsgmgrItem::FlushUpdates()
{
    IdxFlushList(m_vtPendingUpdate, [](CDBTChatRcdIndexMgr t, const std::vector<_CHATS_INFO_LIST>& v) { return t.Update(v); });
}
