/*
 * Pure virtual calls that carry row changes of contacts, temporary chats and chat groups to a
 * message manager's lists. Texts cross as CUIString, except in the icon redraw, so a caller that
 * holds UTF-8 converts before the other calls. The two calls that remove a contact or temporary
 * chat row answer with a bool; the others report nothing back.
 */
#pragma once
// What the chat-index updater tells an open message manager: its lists
// change in place. Texts are UTF-16 except where named.
#include "UIString.h"

class IMsgMgrView
{
public:
    virtual ~IMsgMgrView() {}
    virtual void InsertContactRow(const CUIString& strJid, const CUIString& strGroupSn, const CUIString& strName) = 0;
    // Needs the group besides the jid, as the insert does; RenameContactRow gets the jid alone and
    // cannot single out one group's row.
    virtual bool RemoveContactRow(const CUIString& strJid, const CUIString& strGroupSn) = 0;
    virtual void InsertTempChatRow(const CUIString& strJid, const CUIString& strName, bool bOutside) = 0;
    virtual bool RemoveTempChatRow(const CUIString& strJid) = 0;
    virtual void RenameContactRow(const CUIString& strJid, const CUIString& strName) = 0;
    virtual void InsertContactGroupHeader(const CUIString& strSn, const CUIString& strName) = 0;
    virtual void RemoveContactGroupHeader(const CUIString& strSn) = 0;
    virtual void RenameContactGroupHeader(const CUIString& strSn, const CUIString& strName) = 0;
    // The jid in UTF-8.
    virtual void RedrawTempChatIcon(const char* pszJid) = 0;
    virtual void InsertChatGroupRow(const CUIString& strRoomId, const CUIString& strName, bool bPersistent) = 0;
    virtual void SetConfGroupRow(const CUIString& strRoomId, const CUIString& strName) = 0;
    virtual void MoveGroupRowToExited(const CUIString& strRoomId, const CUIString& strName) = 0;
    virtual void RenameChatGroupRow(const CUIString& strRoomId, const CUIString& strName) = 0;
};
