#pragma once
// The create-chat-group dialog: creates a persistent or temporary group, or
// changes the members of an existing one (modes 1 to 6). People come from the
// contact picker or the organisation picker (double click, Add, a drag) into
// the selected list, the user's own row first, and leave it by Delete or a
// drag out.
#include <string>
#include <vector>

#include "AppWindow.h"
#include "UIString.h"

class CArchRefList;
class CCreateChatGroupList;
class CCreateChatGroupSelList;
namespace LumoraCore {
class CControlUI;
class CEditUI;
class CLumoraDropTarget;
class Node;
class CUIListDefineBase;
}  // namespace LumoraCore

const UINT WM_CLOSE_CREATE_CHAT_GROUP = 5267;
// A chat pane dissolved the group the dialog invites into: it closes as cancelled.
const UINT WM_CHAT_GROUP_DISSOLVED = 0x1493;
const int CREATE_CHAT_GROUP_ROW_LIMIT = 192;
// The drag between the pickers and the selected list, and what it carries:
// one record per dragged row, ids in UTF-8 (the parent's only for a single row).
// The ids travel by value, not as a linked node list: a drop of this format
// may come from another process.
const CLIPFORMAT CREATE_CHAT_GROUP_DRAG_TYPE = 1283;
const UINT CREATE_CHAT_GROUP_ARCH_TIMER = 1026;
#pragma pack(push, 1)
struct TDragIdRecord
{
    char achId[64];
    char achParentId[21];
};
#pragma pack(pop)
static_assert(sizeof(TDragIdRecord) == 85, "drag record");

class CCreateChatGroupMgr
{
public:
    static CCreateChatGroupMgr& Instance();
    HWND GetDlgHwnd() const { return m_hDlg; }
    void SetDlgHwnd(HWND h)
    {
        m_hDlg = h;
        m_strRoomId.Empty();
    }
    void SetRoomId(const CUIString& s) { m_strRoomId = s; }
    const CUIString& GetRoomId() const { return m_strRoomId; }

private:
    CCreateChatGroupMgr() = default;
    HWND m_hDlg = nullptr;
    CUIString m_strRoomId;
};

class CCreateChatGroupDlg : public LumoraCore::CAppWindow
{
public:
    // The tree node a picker or selected-list row stands for.
    static LumoraCore::Node* RowNode(LumoraCore::CControlUI* pRow);
    explicit CCreateChatGroupDlg(bool bDeleteOnClose);
    ~CCreateChatGroupDlg() override;

    void SetMode(int nMode) { m_nMode = nMode; }
    void SetPreselected(std::vector<std::string> vecIds) { m_vecPreset = std::move(vecIds); }
    void SetGroupName(const CUIString& strName);
    void SetRoomId(const CUIString& strRoomId) { m_strRoomId = strRoomId; }

    void AddMember(const CUIString& strId);
    bool IsSelected(const CUIString& strId) const;
    bool IsMemberLimitReached() const;
    bool CanDeleteSelected() const;
    void OnDelContact();
    // Ids dragged in or out (UTF-8), as a drop delivers them.
    void DropAddMembers(const std::vector<std::string>& vecIds);
    void DropRemoveMembers(const std::vector<std::string>& vecIds);
    void OnOk();
    void OnCancel();
    void SetNameText(const CUIString& strText);

    // The pickers.
    void LoadContactList();
    void AddSelectedFromList(LumoraCore::CUIListDefineBase* pList);
    bool CanAddFromList(LumoraCore::CUIListDefineBase* pList) const;
    void OnAddContact();
    void OnContactTab();
    void OnArchTab();
    void OnArchTimer();
    // Fills the organisation picker from the organisation model: departments
    // with employees below them, outside accounts left out.
    void LoadArchTree();
    bool IsArchTabActive() const;
    void OnSearch();
    void OnSearchDel();
    void OnSearchTextChanged();
    void OnSearchKillFocus();
    void OnSearchSetFocus();
    void OnContactGroupMenu();
    void ShowContactGroup(const CUIString& strName);
    // What a drag from that list would carry, the button having gone down at
    // the point (client coordinates); empty for no drag.
    std::vector<TDragIdRecord> BuildDragIds(LumoraCore::CUIListDefineBase* pList, POINT ptDown) const;
    // Where the running drag started (0 contacts, 1 organisation, 2 the
    // selected list), as the start of a drag sets it.
    void SetDragSource(int nSource) { m_nDragSource = nSource; }

    CCreateChatGroupSelList* GetSelectedList() const { return m_pSelList; }
    CCreateChatGroupList* GetContactList() const { return m_pContactList; }
    CArchRefList* GetArchList() const { return m_pArchList; }
    // The last tip the dialog showed (tests read it).
    const CUIString& GetLastTip() const { return m_strLastTip; }

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnCancel(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnDel(LumoraCore::TNotifyUI& msg);
    bool OnBtnAdd(LumoraCore::TNotifyUI& msg);
    bool OnBtnContactTab(LumoraCore::TNotifyUI& msg);
    bool OnBtnArchTab(LumoraCore::TNotifyUI& msg);
    bool OnContactTabArrow(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearch(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearchDel(LumoraCore::TNotifyUI& msg);
    bool OnSearchFocusOut(LumoraCore::TNotifyUI& msg);
    bool OnSearchFocusIn(LumoraCore::TNotifyUI& msg);
    bool OnSearchChanged(LumoraCore::TNotifyUI& msg);
    bool OnTimerNotify(LumoraCore::TNotifyUI& msg);
    LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragEnter(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragLeave(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDrop(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    bool NotifyPicker(LumoraCore::TNotifyUI& msg);
    void TryStartDrag();
    void StartDrag(LumoraCore::CUIListDefineBase* pList);
    bool InSelectedList(POINT ptClient) const;
    bool InPickerArea(POINT ptClient) const;
    LumoraCore::CUIListDefineBase* ActivePicker() const;
    void ShowLimitTip();
    void SetPickerSearchMode(bool bOn);
    void DetachPickers();
    void Show(LumoraCore::CControlUI* p, bool bShow);
    void InitByMode();
    void AddPreselectedMembers();
    bool IsPreset(const CUIString& strId) const;
    bool PresetsLocked() const { return m_nMode == 3 || m_nMode == 4 || m_nMode == 6; }
    void Tip(const CUIString& strText, HWND hOwner);
    void Finish();

    int m_nMode = 1;
    std::vector<std::string> m_vecPreset;
    CUIString m_strRoomId;
    CUIString m_strGroupName;
    CCreateChatGroupSelList* m_pSelList = nullptr;
    CCreateChatGroupList* m_pContactList = nullptr;
    CArchRefList* m_pArchList = nullptr;
    LumoraCore::CEditUI* m_pName = nullptr;
    LumoraCore::CEditUI* m_pSearch = nullptr;
    LumoraCore::CControlUI* m_pBtnAdd = nullptr;
    LumoraCore::CControlUI* m_pBtnDel = nullptr;
    LumoraCore::CControlUI* m_pBtnSearch = nullptr;
    LumoraCore::CControlUI* m_pBtnSearchDel = nullptr;
    LumoraCore::CControlUI* m_pBtnContactTab = nullptr;
    LumoraCore::CControlUI* m_pBtnArchTab = nullptr;
    LumoraCore::CControlUI* m_pFindNothing = nullptr;
    LumoraCore::CControlUI* m_pTipLoadArch = nullptr;
    LumoraCore::CControlUI* m_pSepL = nullptr;
    LumoraCore::CControlUI* m_pSepR = nullptr;
    LumoraCore::CLumoraDropTarget* m_pDropTarget = nullptr;
    bool m_bPickerAttached = false;
    int m_nDragSource = 0;
    bool m_bButtonDown = false;
    POINT m_ptDown = {0, 0};
    CUIString m_strLastTip;
};

// Opens the dialog for a new persistent or temporary group with those members
// (own id first), after the opening checks; modal to the owner window.
void CreatePersistChatGroup(const std::vector<std::string>& vecMembers, HWND hOwner);
void CreateTempChatGroup(const std::vector<std::string>& vecMembers, HWND hOwner);
// The launcher behind both: kind 1 or 3 persistent, 2 or 4 temporary (the
// dialog's mode); an open dialog is only raised. Owner null: the main window.
void OpenCreateChatGroupDlg(const std::vector<std::string>& vecMembers, int nKind, HWND hOwner);
