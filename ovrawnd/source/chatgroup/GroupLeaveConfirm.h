#pragma once
// What the contact page and the chat panes share when a group is quit or
// dissolved, or its member dialog is asked for again.
#include <windows.h>

#include <string>
#include <vector>

#include "ChatRecords.h"
#include "UIString.h"

// The modal OK/Cancel question before a quit (or a dissolve); 1 for OK. An
// open question of the same kind for the same room closes first, as cancelled;
// the chat-group logic knows the open box so that a group removed meanwhile
// can close it.
int ConfirmGroupLeave(HWND hOwner, const CUIString& strRoomId, bool bDestroy);

// The window is there, shown, and of that class.
bool IsVisibleGroupDialog(HWND h, const wchar_t* pszClass);

// The member dialog's pre-selection: the own jid first when it is a member, then the others in record order.
std::vector<std::string> OwnJidFirst(const std::vector<TChatRoomMember>& vecMembers, const std::string& strSelf);
