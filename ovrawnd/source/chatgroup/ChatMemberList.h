#pragma once
// The member panel of a group chat: one row per member with head picture,
// presence dot, show name and the creator and satellite marks, ordered by
// presence and name, with the member menu and a double click that opens a
// one-to-one chat. The group pane owns one and drives it.
#include <windows.h>

#include <string>
#include <vector>

#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "NotifyUIImpl.h"
#include "UIString.h"
#include "chatgroup/ChatMember.h"

namespace LumoraCore {
class CContainerUI;
class CListUI;
class CControlUI;
class CPaintManagerUI;
}  // namespace LumoraCore
struct TAccountInfo;
struct tagTImMemberInfo_Api;

// The pane's side of a resolved member: it replaces mentions of that jid by the name.
class IUpdateAtJidToShowNameInterface
{
public:
    virtual ~IUpdateAtJidToShowNameInterface() {}
    virtual void UpdateAtJidToShowName(const CUIString& strJid, const CUIString& strShowName) = 0;
};

// The windows and calls a member's menu leads to belong to the pane, which
// opens them for the member the list has looked up.
class IChatMemberActions
{
public:
    virtual ~IChatMemberActions() {}
    virtual void OpenAddContact(const tagTImMemberInfo_Api& tContact) = 0;
    virtual void OpenContactInfo(const tagTImMemberInfo_Api& tContact, const TContactState& tState) = 0;
    virtual void CallMember(const CUIString& strNumber, bool bAudioOnly) = 0;
};

// One item of the member menu as it opens.
struct TMemberMenuItem
{
    std::wstring strName;
    const wchar_t* pszTextKey;
    bool bEnabled;
};

class CChatMemberList : public LumoraCore::CNotifyUIImpl, public LumoraCore::IDialogBuilderCallback
{
public:
    CChatMemberList();
    virtual ~CChatMemberList();

    void Init(HWND hOwner, LumoraCore::CContainerUI* pPanel, LumoraCore::CPaintManagerUI* pManager);
    void SetListener(IUpdateAtJidToShowNameInterface* p) { m_pListener = p; }
    void SetActions(IChatMemberActions* p) { m_pActions = p; }
    void SetChatType(int nType) { m_nChatType = nType; }
    void SetGroupOwnerFlag(bool b) { m_bOwner = b; }
    void SetChatInfoText(const CUIString& strRoomId) { m_strChatId = strRoomId; }
    void SetPanelVisible(bool bVisible);
    bool IsPanelVisible() const;

    void RemoveAllMembers();
    bool AddMember(const CUIString& strJid, bool bCreator, const TContactState& tState);
    void RefreshContactState();
    int SyncItemOrder();
    void GetMemberCountTitle();
    void UpdateChatMemberState(const TContactState& tState);
    void UpdateMemberByAccount(const TAccountInfo& tInfo);
    void UpdateMemberByContact(const tagTImMemberInfo_Api& tContact);
    void Repaint();
    void ResetMemberStates();
    void SearchMembers(const CUIString& strText, std::vector<CChatMember*>& vecOut) const;
    CUIString GetShowNameByJid(const CUIString& strJid) const;

    const std::vector<CChatMember*>& GetMembers() const { return m_vecMembers; }
    int GetOnlineCount() const { return m_nOnline; }
    CChatMember* GetSelectedMember() const { return m_pSelected; }
    void SelectMember(const CUIString& strJid);
    LumoraCore::CListUI* GetList() const { return m_pList; }
    // The items the member menu opens with for the selected member, in order.
    std::vector<TMemberMenuItem> MemberMenuItems() const;
    bool OnMenuCommand(const CUIString& strName);

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

private:
    void ShowMemberInfo(const CChatMember& tMember);
    bool GetMemberInfo(const CUIString& strJid, tagTImMemberInfo_Api& tOut);
    void BuildMemberRow(CChatMember* pMember);
    void RebuildRows();
    void ShowMemberName(CChatMember* pMember);
    void ShowMemberMenu();
    CChatMember* FindMember(const CUIString& strJid) const;
    bool IsSelf(const CUIString& strJid) const;

    HWND m_hOwner = nullptr;
    LumoraCore::CContainerUI* m_pPanel = nullptr;
    LumoraCore::CPaintManagerUI* m_pManager = nullptr;
    LumoraCore::CListUI* m_pList = nullptr;
    LumoraCore::CControlUI* m_pHeader = nullptr;
    LumoraCore::CDialogBuilder m_builder;
    int m_nChatType = 3;
    CUIString m_strChatId;
    int m_nOnline = 0;
    bool m_bOwner = false;
    CChatMember* m_pSelected = nullptr;
    std::vector<CChatMember*> m_vecMembers;
    IUpdateAtJidToShowNameInterface* m_pListener = nullptr;
    IChatMemberActions* m_pActions = nullptr;
};
