#pragma once
#include "chatgroup/IChatGroupInterface.h"
#include "contact/ContactDrag.h"
#include "contact/ICallHistoryInterface.h"
#include "mainpanel/BasePage.h"
#include "mainframe/MainFrameMsg.h"

#include <string>
#include <utility>
#include <vector>

#include "DialogBuilder.h"

class CBaseContact;
class CChatGroupList;
class CContactList;
class CHistoryNode;
class CHistroyList;
namespace LumoraCore {
class CListUI;
class CLumoraDropTarget;
class CMenuWnd;
class Node;
}  // namespace LumoraCore

class CContactInfoDlg;


// The contacts tab of the panel: the contacts, chat-group and history views
// that share its area, their rows' clicks, menus, hover tips and operate
// panels, dragging and batch changes of contacts. It owns no window: it hears
// the main window's notifications and messages through the panel.
class CContactPage : public CBasePage, public IChatGroupPageInterface, public IHistoryPageInterface
{
public:
    CContactPage() = default;
    ~CContactPage() override;

    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void Activate() override;
    void Deactivate() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

    // The sub-view tabs: true when the view changed. Showing the contacts
    // again with bRefold folds or unfolds all groups.
    bool ShowContactView(LumoraCore::TNotifyUI* pMsg, bool bRefold);
    bool ShowChatGroupView(LumoraCore::TNotifyUI* pMsg);
    bool ShowHistoryView(LumoraCore::TNotifyUI* pMsg);
    void GetSwitchedViews(LumoraCore::CControlUI** ppPrevious, LumoraCore::CControlUI** ppCurrent) const;
    bool IsContactView() const { return m_bContactView; }
    bool IsChatGroupView() const { return m_bChatGroupView; }
    bool IsHistoryView() const { return m_bHistoryView; }
    // Whether a search text that matched nothing can be called as it is.
    static bool IsCallableSearchKey(const CUIString& strKey);

    // Rows of the peers of unread one-to-one chats flash, and their groups' names.
    void FlashUnreadContacts(const std::vector<CUIString>& vecPeers);
    void StopFlashContact(const CUIString& strJid);
    void UpdateGroupFlash(const CUIString& strGroupSn);
    // The peers the unread-message launcher holds.
    void FlashLauncherContacts();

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
    // The history list's menus: its empty area's (day filters and clearing)
    // and a row's; null when there is nothing to show.
    LumoraCore::CMenuWnd* ShowHistoryFilterMenu();
    LumoraCore::CMenuWnd* ShowHistoryRowMenu(LumoraCore::Node* pNode);
    // A picked item of the history menus: true when it was one of theirs.
    bool OnHistoryMenuCommand(LumoraCore::CControlUI* pItem);
    // The bottom bar's search (wParam 0, lParam the text) and its end (wParam 1).
    LRESULT OnSearch(WPARAM wParam, LPARAM lParam, bool& bHandled);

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
    // The selected contacts into the group of that sn, 64 a step every 2 s;
    // true also when a running batch refused it.
    bool MoveSelectContact(const CUIString& strGroupSn);
    // Asks, then deletes the selected contacts the same way; true when the
    // deletion started.
    bool DelSelectContact();
    bool IsBatchRunning() const { return !m_vtBatchSn.empty(); }
    size_t GetBatchQueueSize() const { return m_vtBatchSn.size(); }
    // One step of the batch of timer 316 (moves) or 317 (deletes).
    void OnBatchTimer(UINT nTimer);
    // Dragging contacts onto another group of the list.
    void BeginDragContacts();
    LRESULT OnDragEnter(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragLeave(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDropContacts(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // The dragged rows' ids read back from a drop's data; false when malformed.
    void DropContacts(const std::vector<std::pair<std::string, std::string>>& vecItems);
    LRESULT OnAddWatchResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void ExpandAllGroups(int bFold);

    // The information card of a row's picture and the details window.
    void ViewContactInfo(const CUIString& strJid);
    void OnShowContactInfo();
    CContactInfoDlg* GetContactInfoTip() const { return m_pContactInfoDlg; }
    CContactInfoDlg* GetContactInfoWnd() const { return m_pContactInfoWnd; }

    // The operate panel of a contact or history row and what it may offer.
    void UpdateContactOperateState(LumoraCore::Node* pNode);
    void UpdateHistoryOperateState(LumoraCore::Node* pNode);
    void ApplyOperateButtonStates(LumoraCore::CContainerUI* pPanel);
    void OnContactItemMouseEnter(LumoraCore::CControlUI* pRow);
    void OnContactItemMouseLeave(LumoraCore::CControlUI* pRow);
    void OnHistoryItemMouseEnter(LumoraCore::CControlUI* pRow);
    void OnHistoryItemMouseLeave(LumoraCore::CControlUI* pRow);
    void OnBtnHoverMouseEnter(LumoraCore::CControlUI* pHover);
    LumoraCore::CControlUI* GetHoverContactItem() const { return m_pHoverContactItem; }
    LumoraCore::CControlUI* GetHoverHistoryItem() const { return m_pHoverHistoryItem; }

    // The chat-group view's menu and commands.
    LumoraCore::CMenuWnd* ShowChatGroupMenu(LumoraCore::Node* pNode);
    bool OnChatGroupMenuCommand(LumoraCore::CControlUI* pItem);
    void ModifyChatGroupMember(const CUIString& strRoomId);
    void DestroyChatGroup(const CUIString& strRoomId);
    void QuitChatGroup(const CUIString& strRoomId);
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
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnContactIconMouseEnter(LumoraCore::TNotifyUI& msg);
    bool OnKillShowInfoTimer(LumoraCore::TNotifyUI& msg);
    bool OnContactItemEnter(LumoraCore::TNotifyUI& msg);
    bool OnContactItemLeave(LumoraCore::TNotifyUI& msg);
    bool OnHistoryItemEnter(LumoraCore::TNotifyUI& msg);
    bool OnHistoryItemLeave(LumoraCore::TNotifyUI& msg);
    bool OnBtnHoverEnter(LumoraCore::TNotifyUI& msg);
    bool OnBtnVideoCall(LumoraCore::TNotifyUI& msg);
    bool OnBtnAudioCall(LumoraCore::TNotifyUI& msg);
    bool OnBtnChat(LumoraCore::TNotifyUI& msg);
    bool OnOperateCall(LumoraCore::TNotifyUI& msg, bool bAudio);
    bool OnBtnRefreshChatGroup(LumoraCore::TNotifyUI& msg);
    bool OnAddContactBySearch(LumoraCore::TNotifyUI& msg);
    bool OnVideoCallBySearch(LumoraCore::TNotifyUI& msg);
    bool OnAudioCallBySearch(LumoraCore::TNotifyUI& msg);
    bool OnItemSelect(LumoraCore::TNotifyUI& msg);
    bool OnRowActivate(LumoraCore::TNotifyUI& msg);
    bool OnChatGroupRightClick(LumoraCore::TNotifyUI& msg);
    LRESULT OnFlashContacts(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnContactDeleted(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool SwitchView(LumoraCore::CControlUI* pView, bool& bFlag);
    void ApplyShownView();
    bool IsVisibleRow(LumoraCore::CListUI* pList, LumoraCore::CControlUI* pRow) const;
    void CreateChatGroup(bool bPersist);
    bool OpenGroupChatOf(const CUIString& strRoomId);
    bool StartBatchStep(UINT nTimer);
    CUIString ContactRowSn(LumoraCore::Node* pNode) const;
    void RemoveOperatePanel(LumoraCore::CControlUI* pRow);
    void OnRowMouseEnter(LumoraCore::CControlUI* pRow, LumoraCore::CControlUI*& pHovered, bool bHistory);
    void OnRowMouseLeave(LumoraCore::CControlUI* pRow, LumoraCore::CControlUI*& pHovered, bool bHistory);
    bool IsOperateRow(LumoraCore::Node* pNode, bool bHistory) const;
    bool IsUserBusy();
    LumoraCore::Node* DragItemAt(POINT pt) const;
    bool IsPressOnSelection() const;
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
    int NameWidth() const;
    // The history view's jobs, beside the page.
    void BindHistory();
    void UnbindHistory();
    bool OnHistoryRowClick(LumoraCore::CControlUI* pRow);
    bool OnHistoryRowActivate(LumoraCore::CControlUI* pRow);
    bool OnDelCallHistory(LumoraCore::TNotifyUI& msg);
    LRESULT OnGroupRecordAdded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnHistoryRightClick(LumoraCore::CControlUI* pSender);
    // The loading or empty note, which a search leaves alone.
    bool IsHistoryNoteShown() const;
    CHistoryNode* HistoryRowOfTag(UINT_PTR tag, BYTE byKind) const;
    void AddHistoryContactTo(const CUIString& strKey, const CUIString& strGroupSn);

    CContactList* m_pList = nullptr;
    CChatGroupList* m_pGroupList = nullptr;
    CHistroyList* m_pHistoryList = nullptr;
    LumoraCore::CControlUI* m_pBtnSubContact = nullptr;
    LumoraCore::CControlUI* m_pBtnChatGroup = nullptr;
    LumoraCore::CControlUI* m_pBtnChatHistory = nullptr;
    LumoraCore::CControlUI* m_pContactContainer = nullptr;
    LumoraCore::CControlUI* m_pChatGroupContainer = nullptr;
    LumoraCore::CControlUI* m_pHistoryContainer = nullptr;
    LumoraCore::CControlUI* m_pChatGroupTipCt = nullptr;
    LumoraCore::CControlUI* m_pChatGroupTipNoteText = nullptr;
    LumoraCore::CControlUI* m_pBtnCreateOneGroup = nullptr;
    LumoraCore::CControlUI* m_pBtnRefreshChatGroup = nullptr;
    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
    CContactInfoDlg* m_pContactInfoDlg = nullptr;
    CContactInfoDlg* m_pContactInfoWnd = nullptr;
    // The rows that carry the operate panel; a row left keeps it hidden.
    LumoraCore::CControlUI* m_pHoverContactItem = nullptr;
    LumoraCore::CControlUI* m_pHoverHistoryItem = nullptr;
    LumoraCore::CControlUI* m_pPrevView = nullptr;
    LumoraCore::CControlUI* m_pCurView = nullptr;
    bool m_bContactView = false;
    bool m_bChatGroupView = false;
    bool m_bHistoryView = false;
    LumoraCore::CDialogBuilder m_builderOperate;
    POINT m_ptPress = {0, 0};
    bool m_bPressed = false;
    char m_szBatchGroupSn[21] = {};
    std::vector<std::string> m_vtBatchSn;
    CUIString m_strLastTip;
    LumoraCore::CLumoraDropTarget* m_pDropTarget = nullptr;
};

enum
{
    kMaxDropMoves = 50,
    kBatchStepSize = 64,
};

// The result of watching an account: wParam non-zero when it was removed,
// lParam the account's jid in UTF-8 (valid during the call).
#define WM_CONTACT_ADD_WATCH_RESULT 1028
// Unread chats: wParam non-zero flashes their peers' rows, 0 stops the row of
// the wide jid in lParam.
#define WM_CONTACT_FLASH 1048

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
// The action a 5254 carries when the page posted it (it is then the caller's,
// with its text), null for any other value.
TDeferredMenuAction* TakeDeferredMenuAction(LPARAM lParam);

// The history item that message 5193 carries.
#define WM_CONTACT_LAST_CHAT WM_HISTORY_CONTACT_ADDED
