#pragma once
#include "chatgroup/IChatGroupInterface.h"
#include "contact/ICallHistoryInterface.h"
#include "mainpanel/BasePage.h"
#include "mainframe/MainFrameMsg.h"

class CBaseContact;
class CChatGroupList;
class CContactList;
class CHistroyList;
namespace LumoraCore {
class CMenuWnd;
class Node;
}  // namespace LumoraCore

// The contacts tab, so far the least page: it owns no window, binds the
// layout's "ContactList", attaches it to the contact-list model and keeps it
// filled. Its other views come with the rest of the page.
class CContactPage : public CBasePage, public IChatGroupPageInterface, public IHistoryPageInterface
{
public:
    CContactPage() = default;
    ~CContactPage() override;

    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    // The tab shown: 0 contacts, 1 chat groups, 2 chat records; the bar searches it.
    void SetSearchKind(int nKind);
    bool Notify(LumoraCore::TNotifyUI& msg) override;

    // Every group of the model with its contacts, in the model's order.
    void RebuildContactList();
    CContactList* GetContactList() const { return m_pList; }
    CChatGroupList* GetChatGroupList() const { return m_pGroupList; }
    CHistroyList* GetHistoryList() const { return m_pHistoryList; }

    // IHistoryPageInterface: "loading" until the history is read, a note
    // when it is empty, else the list.
    void UpdateHistoryView(int bResetHoverRow) override;

    // IChatGroupPageInterface: "preparing" while the groups load, the
    // create-group button when there are none, else the list.
    void UpdateChatGroupPageState() override;

    // The right-click menus of the contact list, shown at the cursor; each
    // frees itself when it closes. Null when there is nothing to show.
    LumoraCore::CMenuWnd* ShowContactTypeMenu();
    LumoraCore::CMenuWnd* ShowGroupAddMenu(LumoraCore::Node* pNode);
    LumoraCore::CMenuWnd* ShowGroupMenu(LumoraCore::Node* pNode);
    LumoraCore::CMenuWnd* ShowRecentGroupMenu(LumoraCore::Node* pNode);
    LumoraCore::CMenuWnd* ShowContactMenu(LumoraCore::Node* pNode);
    LumoraCore::CMenuWnd* ShowRecentContactMenu(LumoraCore::Node* pNode);
    LumoraCore::CMenuWnd* ShowMultiSelectMenu();
    // The menu that fits a right click on the list (null) or on one of its rows.
    LumoraCore::CMenuWnd* ShowMenuForRow(LumoraCore::CControlUI* pRow);
    bool IsRecentContactSelected();

    // A picked item of those menus: true when it was one of their commands,
    // whether or not it could act, false for the page's other handlers.
    bool OnContactMenuCommand(LumoraCore::CControlUI* pItem);
    // The group-level commands, on a group row.
    void GroupChat(LumoraCore::Node* pGroup);
    void GroupCall(LumoraCore::Node* pGroup);
    void CreateConf();
    // The selected contacts into the group of that sn; false when a
    // selected row had no node and the copy stopped.
    bool CopySelectContact(const CUIString& strGroupSn);
    void MoveSelectContact(const CUIString& strGroupSn);
    void ViewContactInfo(const CUIString& strJid);
    void ShowAddContactGroupDlg(CBaseContact* pContact);
    // The last note the page showed, empty for none (tests read it).
    const CUIString& GetLastTip() const { return m_strLastTip; }

    // What the clicked contact row allows; they grey its menu's items.
    bool m_bNoVideoCall = false;
    bool m_bNoAudioCall = false;
    bool m_bNoChat = false;
    bool m_bNoContactEdit = false;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnDelContact(LumoraCore::TNotifyUI& msg);
    bool OnItemClick(LumoraCore::TNotifyUI& msg);
    bool OnRightButtonUp(LumoraCore::TNotifyUI& msg);
    bool OnSubContactButton(LumoraCore::TNotifyUI& msg);
    LumoraCore::CMenuWnd* NewMenu();
    void AddGroupItems(LumoraCore::CMenuWnd* pMenu, LumoraCore::Node* pNode);
    void GreyContactItems(LumoraCore::CMenuWnd* pMenu, bool bMarkAndMove);
    void ShowTip(const wchar_t* pszText);
    bool IsListRow(const LumoraCore::CControlUI* p) const;
    void CopyContact(LumoraCore::Node* pRow, const CUIString& strGroupSn);
    void MoveContact(LumoraCore::Node* pRow, const CUIString& strGroupSn);
    void CallContact(LumoraCore::Node* pRow, bool bAudio);
    void DelContact(LumoraCore::Node* pRow);
    void DelGroup(LumoraCore::Node* pGroup);
    void RenameGroup(LumoraCore::Node* pGroup);
    void AddContactGroup();
    void PostDeferredAction(WPARAM wAction, int nKind, const CUIString& strId);
    LRESULT OnDeferredMenuAction(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUpdateContactList(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMainWndSize(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecentCleared(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnContactPortrait(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnContactAccountInfo(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLastChat(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAddMultiChatMember(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnBuildMultiChatFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnCreateOneGroup(LumoraCore::TNotifyUI& msg);
    bool OnGroupActivate(LumoraCore::TNotifyUI& msg);
    int NameWidth() const;
    // The history view's jobs, beside the page.
    void BindHistory();
    void UnbindHistory();
    bool OnHistoryRowClick(LumoraCore::CControlUI* pRow);
    bool OnHistoryRowActivate(LumoraCore::CControlUI* pRow);
    bool OnDelCallHistory(LumoraCore::TNotifyUI& msg);
    LRESULT OnGroupRecordAdded(WPARAM wParam, LPARAM lParam, bool& bHandled);

    CContactList* m_pList = nullptr;
    CChatGroupList* m_pGroupList = nullptr;
    CHistroyList* m_pHistoryList = nullptr;
    // The history row that carries the operate panel; compared, never used.
    WPARAM m_pHoverHistoryItem = 0;
    bool m_bShown = false;
    int m_nSearchKind = 0;
    // The row under the mouse, as the hover tips know it; compared, never used.
    WPARAM m_hoverRow = 0;
    CUIString m_strLastTip;
};

// A command of a menu that runs once the menu has closed: posted to the
// page's owner with the action in wParam, freed by the page.
#define WM_CONTACT_DEFERRED_ACTION 5254
enum : WPARAM
{
    DEFERRED_OPEN_MSG_MANAGER = 5187,
    DEFERRED_OPEN_CHAT = 5188,
    DEFERRED_OPEN_GROUP_CHAT = 5189,
};
struct TDeferredMenuAction
{
    int nKind;     // 0 a contact, 1 a chat group or other record
    int nBytes;    // of the text, with its terminator
    wchar_t* pszId;
};

// The history item that message 5193 carries.
#define WM_CONTACT_LAST_CHAT WM_HISTORY_CONTACT_ADDED
