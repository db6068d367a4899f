#pragma once
// The unread-message launcher: who sent messages to chats that are not shown,
// newest last. The message box above the tray is its view; opening an entry
// opens its chat and drops the peer's unread records. UI thread only.
#include <windows.h>

#include <vector>

#include "ChatRecords.h"
#include "UIString.h"
#include "ZqvMtChatTypes.h"
#include "ZqvMtImTypes.h"

class CPicture;

// Sent to the message box: wParam one of the changes, lParam the entry or 0.
const UINT WM_MSG_LAUNCHER_CHANGED = 1047;
enum EmLauncherChange
{
    LAUNCHER_LIST_CHANGED = 0,
    LAUNCHER_ENTRY_NAMED = 1,
    LAUNCHER_ENTRY_COUNTED = 2,
    LAUNCHER_LIST_CLEARED = 3,
};
// Sent to the contact page: wParam 1 starts the portraits blinking, 0 stops
// the one of the jid (UTF-16) in lParam.
const UINT WM_CONTACT_PORTRAIT_FLASH = 1048;

const size_t kLauncherTextChars = 1600;

struct TMsgLauncherItem
{
    int bGroup;
    tagTImMemberInfo_Api tContact;
    TChatGroupInfo tGroup;
    int nUnread;
    wchar_t szLatestMsg[kLauncherTextChars];
};

// The peer jid or the room id that names an entry.
CUIString LauncherId(const TMsgLauncherItem& item);
// "(n)" below 100, "(99+)" from there.
CUIString LauncherCountText(int nUnread);

// What the launcher asks of its neighbours: the middleware's unread store,
// the chat windows, the group list and the contact module. The program's own
// forwards to them; tests record.
class IMsgLauncherHost
{
public:
    virtual ~IMsgLauncherHost() {}
    virtual void DelUnreadRecord(const CUIString& strId, int bGroup) = 0;
    virtual void DelAllUnreadRecord() = 0;
    virtual void ShowChat(const CUIString& strId, int bGroup) = 0;
    virtual void StopGroupFlash(const CUIString& strRoomId, bool bClearUnread) = 0;
    // A group whose pane exists, unshielded and not shown, keeps its unread mark.
    virtual void MarkGroupPaneUnread(const CUIString& strRoomId) = 0;
    virtual CUIString GetContactShowName(const tagTImMemberInfo_Api& tContact) = 0;
    virtual CUIString GetShowNameById(const CUIString& strJid) = 0;
    virtual CPicture* GetUserPortrait(const CUIString& strJid) = 0;
    virtual void WriteChatLog(const CUIString& strLine) = 0;
};
void SetMsgLauncherHost(IMsgLauncherHost* pHost);
IMsgLauncherHost& GetMsgLauncherHost();

class CMsgBoxLogic
{
public:
    static CMsgBoxLogic& Instance();

    void AddContactToMsgLauncherList(const tagTImMemberInfo_Api& tContact, const CUIString& strText);
    void AddChatGroupToMsgLauncherList(const TChatGroupInfo& tGroup, const CUIString& strText);
    // A chat reached another way: its entry goes; the unread records go in any case.
    void CheckInMsgLauncherList(const CUIString& strId, int bGroup);
    // A row of the box clicked: its chat opens.
    void CheckInMsgLauncherList(const CUIString& strId);
    // Opens the newest entry's chat; false when the list is empty.
    bool FindAndShowMsgUnreadDlg();
    void UpdateLauncherContactInfo(const TAccountInfo& tInfo);
    void UpdateLauncherChatGroup(const TChatGroupInfo& tInfo);
    bool IsChatGroupInLauncherList(const TChatGroupInfo& tInfo) const;
    size_t GetLauncherCount() const { return m_vecLaunchers.size(); }
    const std::vector<TMsgLauncherItem>& GetLauncherList() const { return m_vecLaunchers; }
    void ClearLauncherList(bool bNotify);

    void SetContactPageWnd(HWND hWnd) { m_hContactPage = hWnd; }
    HWND GetContactPageWnd() const { return m_hContactPage; }

    // Stops the blinking of the entry's group or portrait.
    void StopEntryFlash(const TMsgLauncherItem& item, bool bClearUnread);

private:
    CMsgBoxLogic() = default;
    TMsgLauncherItem* Find(const CUIString& strId, int bGroup);
    void Append(const TMsgLauncherItem& item);
    void OpenEntry(const TMsgLauncherItem& item, const wchar_t* pszWho);
    static void StoreText(TMsgLauncherItem& item, const CUIString& strText);

    std::vector<TMsgLauncherItem> m_vecLaunchers;
    HWND m_hContactPage = nullptr;
};
