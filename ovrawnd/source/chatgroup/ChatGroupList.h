#pragma once
// The chat-group page's list: one row per chat group with its icon, name,
// unread badge and last recorded message, ordered by recency. The chat-group
// model drives it through IChatGroupInterface; clicks belong to the page.
#include <windows.h>

#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "UIListDefineBase.h"
#include "chatgroup/IChatGroupInterface.h"
#include "contact/CallHistoryRecord.h"

// What a row is built from.
struct TChatGroupItemInfo
{
    CUIString strRoomId;
    int nIconKind = 0;  // 0 persistent, 1 persistent shielded, 2 temporary, 3 temporary shielded
    CUIString strName;
};

class CChatGroupList : public LumoraCore::CUIListDefineBase,
                       public LumoraCore::IDialogBuilderCallback,
                       public IChatGroupInterface
{
public:
    explicit CChatGroupList(LumoraCore::CPaintManagerUI& manager);
    ~CChatGroupList() override;

    LPCWSTR GetClass() const override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    // IChatGroupInterface
    void AddChatGroup(const TChatGroupInfo& tInfo) override;
    void RemoveChatGroup(const CUIString& strRoomId) override;
    void RenameChatGroup(const CUIString& strRoomId, const CUIString& strName) override;
    void SetChatGroupIcon(const CUIString& strRoomId, bool bPersist, bool bShield) override;
    void StartFlash(const CUIString& strRoomId) override;
    void StopFlash(const CUIString& strRoomId) override;
    void SetUnreadCount(const CUIString& strRoomId, int nCount) override;
    void ClearUnreadCount(const CUIString& strRoomId) override;
    void ReloadChatGroups() override;
    void SetSearchMode(bool bOn) override;
    void ShowSearchResult(const CUIString& strText) override;
    void MoveChatGroupToTop(const CUIString& strRoomId) override;

    virtual void SetLastChatInfo(const CUIString& strRoomId, const TCallHistoryRecord& tRecord);
    virtual void RefreshLastChatInfo();

    LumoraCore::Node* FindRow(const CUIString& strRoomId) const;
    bool IsSearchMode() const { return m_bSearchMode; }
    // The time text of a record: hours and minutes today, month/day otherwise.
    static CUIString FormatLastChatTime(int32_t nTime);

private:
    LumoraCore::Node* AddItem(const TChatGroupItemInfo& item, LumoraCore::Node* pParent);
    LumoraCore::CControlUI* Sub(LumoraCore::Node* pNode, LPCWSTR pszName) const;

    LumoraCore::CStdString m_astrIcon[4];
    LumoraCore::CDialogBuilder m_builder;
    bool m_bSearchMode = false;
};
