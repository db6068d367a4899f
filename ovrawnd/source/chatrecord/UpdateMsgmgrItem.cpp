#include "chatrecord/UpdateMsgmgrItem.h"

#include <string.h>
#include <time.h>

#include <string>

#include "DBTChatRcdIndexMgr.h"
#include "chatrecord/ChatRecordFiles.h"

#include "log/StandInLog.h"

#include <new>

CUpdateMsgmgrItem* CUpdateMsgmgrItem::s_pInstance = nullptr;

CUpdateMsgmgrItem* CUpdateMsgmgrItem::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CUpdateMsgmgrItem();
    return s_pInstance;
}

void CUpdateMsgmgrItem::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CUpdateMsgmgrItem::AddSystemMsg(const CUIString& strText)
{
    // A bound on what waits for a window that may never open.
    if (m_vecSystemMsgs.size() < 1000)
        m_vecSystemMsgs.push_back(strText);
}

void CUpdateMsgmgrItem::AddContactGroup(const char*, const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::AddContactGroup");
}

void CUpdateMsgmgrItem::RenameContactGroup(const char*, const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::RenameContactGroup");
}

void CUpdateMsgmgrItem::DeleteContactGroup(const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::DeleteContactGroup");
}

void CUpdateMsgmgrItem::AddContactItem(const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::AddContactItem");
}

void CUpdateMsgmgrItem::AddNewContact(const char*, const char*, const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::AddNewContact");
}

void CUpdateMsgmgrItem::OnContactDeleted(const char*, const char*, const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::OnContactDeleted");
}

void CUpdateMsgmgrItem::UpdatePortrait(const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::UpdatePortrait");
}

void CUpdateMsgmgrItem::BuildIndexFromContacts()
{
    NoteStandInCall("CUpdateMsgmgrItem::BuildIndexFromContacts");
}

void CUpdateMsgmgrItem::FlushIndex()
{
    NoteStandInCall("CUpdateMsgmgrItem::FlushIndex");
}

void CUpdateMsgmgrItem::AddRecentChat(const char* pszJid)
{
    if (!pszJid || !*pszJid)
        return;
    std::string path;
    std::string table;
    if (!GetChatDbPath(4, &path, &table))
        return;
    _CHATS_INFO_LIST row;
    memset(&row, 0, sizeof(row));
    row.uType = 1;
    strncpy(row.achId, pszJid, sizeof(row.achId) - 1);
    row.tTime = static_cast<int64_t>(time(nullptr));
    CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).Insert(row);
}

void CUpdateMsgmgrItem::AddChatGroup(const TChatGroupInfo&)
{
    NoteStandInCall("CUpdateMsgmgrItem::AddChatGroup");
}

void CUpdateMsgmgrItem::RenameChatGroup(const CUIString&, const CUIString&)
{
    NoteStandInCall("CUpdateMsgmgrItem::RenameChatGroup");
}

void CUpdateMsgmgrItem::QuitGroup(const CUIString&, const CUIString&)
{
    NoteStandInCall("CUpdateMsgmgrItem::QuitGroup");
}

void CUpdateMsgmgrItem::SyncChatGroups()
{
    NoteStandInCall("CUpdateMsgmgrItem::SyncChatGroups");
}
