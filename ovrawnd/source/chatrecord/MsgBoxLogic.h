#pragma once
#include "UIString.h"

struct TContactGroupInfo;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
struct TChatGroupInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
// The launchers of the unread-message box. Least form: each request is
// noted until the area that owns it is built.
class CMsgBoxLogic
{
public:
    static CMsgBoxLogic& Instance();
    void ClearLaunchers(bool bHideBox);
    size_t GetLauncherCount() const { return m_nLaunchers; }
    void AddLauncher() { ++m_nLaunchers; }
    // Opens the chat of the newest unread entry; false when there is none.
    bool FindAndShowMsgUnreadDlg();

    void UpdateLauncherContactInfo(const TAccountInfo& tInfo);
    // A chat opened or gone: its launcher entry and unread records are dropped.
    void CheckInMsgLauncherList(const CUIString& strId, int bGroup);
    void UpdateLauncherChatGroup(const TChatGroupInfo& tInfo);

private:
    CMsgBoxLogic() = default;
    size_t m_nLaunchers = 0;
};
