#include "chatrecord/UpdateMsgmgrItem.h"

#include <string.h>
#include <time.h>

#include <string>

#include "DBTChatRcdIndexMgr.h"
#include "StrConv.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/SystemMsg.h"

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

void CUpdateMsgmgrItem::AddSystemMsg(const CUIString& strText) { InsertSystemMsg(strText, CSystemMsg::KIND_MEETING); }

void CUpdateMsgmgrItem::InsertSystemMsg(const CUIString& strText, int nKind)
{
    _SYSTEM_MSG row;
    memset(&row, 0, sizeof(row));
    // "Version update notice", the title every writer puts there.
    strcpy(row.achTitle, "\xE7\x89\x88\xE6\x9C\xAC\xE6\x9B\xB4\xE6\x96\xB0\xE6\x8F\x90\xE7\xA4\xBA");
    CopyTCharToUtf8(strText, row.achContent, sizeof(row.achContent));
    row.llTime = GetChatRecordHost()->GetServerNow();
    row.nKind = nKind;
    CSystemMsg(nKind, 0).Insert(row);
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
