#pragma once
// The "Add participants" dialog: members picked from the contact groups, the
// organisation or typed in, collected in the selected list; OK invites them
// into the running conference (conference mode) or writes them into the
// call meeting being prepared (call-meeting mode). On the older platform the
// address book takes the contacts' place and there is no organisation tab.
#include <functional>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "AppWindow.h"
#include "UIString.h"
#include "callmeeting/MemberEntry.h"
#include "organization/ArchList.h"

class CCallMeetingArchList;
class CCallMeetingContactList;
class CCallMeetingSelectedList;
class CPickNode;
class CV4ContactList;
class CDepartmentNode;
namespace LumoraCore {
class CControlUI;
class CEditUI;
class CLumoraDropTarget;
class CUIListDefineBase;
class Node;
}  // namespace LumoraCore

// What the dialog asks of the rest of the program beyond the member entry:
// the links and the organisation's loading, the windows it reports to.
class IAddMemberHost
{
public:
    virtual ~IAddMemberHost() {}
    virtual bool IsImConnected() = 0;
    // The middleware has the organisation's users.
    virtual bool IsDepartmentUserLoaded() = 0;
    virtual bool HasOrgRight() = 0;
    virtual void StartArchLoader() = 0;
    virtual HWND GetMainWnd() = 0;
    // The conference's member model tells this window when the conference ends.
    virtual void SetAddMemberWnd(HWND hWnd) = 0;
};

const UINT ADD_MEMBER_TIP_TIMER = 330;
const UINT ADD_MEMBER_QUERY_TIMER = 331;
const UINT ADD_MEMBER_ARCH_TIMER = 332;
const UINT ADD_MEMBER_USERS_TIMER = 333;

class CConfAddMember : public LumoraCore::CAppWindow, public IMemberEntryView, public IPickArchFiller
{
public:
    CConfAddMember();
    ~CConfAddMember() override;

    // Hosts of a test; null goes back to the program's own.
    static void SetHosts(IMemberEntryHost* pEntryHost, IAddMemberHost* pHost);

    CConfAddMember* SetCallMeetingMode(BYTE bOn);
    bool IsCallMeetingMode() const { return m_bCallMeetingMode; }
    void LoadCallMeetingMembers();

    // ---- tabs, searches, buttons -----------------------------------------
    void ShowContactTab();
    void ShowArchTab();
    void StartSearch(const CUIString& strFilter);
    void StartContactSearch(const CUIString& strFilter);
    void StartArchSearch(const CUIString& strFilter);
    void StartV4Search();
    void OnArchReady();
    void OnTimer(UINT nId);
    bool CanAddSelection();
    bool CanRemoveSelection();
    void OnAddContact();
    void OnDelContact();
    void OnOk();
    void ShowErrorTip(const CUIString& strText, UINT nPeriod);
    bool IsOwnEntry(const LumoraCore::CStdString& strKey) const;

    // ---- filling and adding the picked rows --------------------------------
    void LoadContactList(bool bV4);
    void FillArchList();
    void AddArchDepartment(CDepartmentNode* pDept, LumoraCore::Node* pParent);
    // IPickArchFiller
    void FillDepartmentRows(CCallMeetingArchList& list, int nDeptId, LumoraCore::Node* pRow) override;
    int ParentDepartmentOf(int nDeptId) override;
    void AddListSelection(LumoraCore::CUIListDefineBase* pList);
    // One picked member row; a kind other than 0 is the one a row call button asks for.
    void AddRowMember(LumoraCore::Node* pNode, int nKind = 0);
    // Visits the member rows below an organisation row in list order, building
    // them as it goes, until the visitor returns false (then false).
    bool WalkArchMembers(LumoraCore::Node* pDept, const std::function<bool(LumoraCore::Node*)>& fnVisit);
    void AddV4Selection();
    // The older platform's double click on an address-book row: adds the selection, or takes a row out again.
    void OnV4ItemActivate(LumoraCore::CControlUI* pRow);

    // ---- row call buttons and dragging -----------------------------------
    // The call buttons of a member row's hover panel that its call kinds allow.
    static void SetRowCallButtons(LumoraCore::CControlUI* pPanel, int nCallKinds);
    void OnRowMouseEnter(LumoraCore::CControlUI* pRow);
    void OnRowMouseLeave(LumoraCore::CControlUI* pRow);
    void OnHoverButtonEnter(LumoraCore::CControlUI* pHover);
    // A row call button: the row's member with that kind (1 video, 2 audio).
    void AddRowWithCallKind(LumoraCore::Node* pNode, int nKind);
    void OnRowCallButton(LumoraCore::CControlUI* pButton, int nKind);
    // The press a drag starts from, in client co-ordinates.
    void OnButtonDown(POINT ptClient);
    // The list a drag starts from once the button is down and the pointer has moved far enough, else null.
    LumoraCore::CUIListDefineBase* DragSourceAt(POINT ptClient);
    // Runs the drag from that list; true when it ran.
    bool CheckDragStart(POINT ptClient);
    // The keys a drag from the list carries: its selected member rows, when the press was on one of them.
    std::vector<std::string> DragKeys(LumoraCore::CUIListDefineBase* pList, POINT ptDown) const;
    int GetDragSource() const { return m_nDragSource; }
    void SetDragSource(int nSource) { m_nDragSource = nSource; }
    // Whether a drop at the client point would be taken, and taking it; true when it changed the lists.
    bool AcceptsDropAt(POINT ptClient) const;
    bool DropAt(POINT ptClient, const void* pData, size_t nSize);
    void DropFromContactList(const std::vector<std::string>& keys);
    void DropFromArchList(const std::vector<std::string>& keys);
    void DropOutOfSelectedList(const std::vector<std::string>& keys);
    // The registered format the lists' drags carry, and its bytes: a key count then the keys, 64 bytes each.
    static CLIPFORMAT DragFormat();
    static std::vector<char> PackDragKeys(const std::vector<std::string>& keys);
    static std::vector<std::string> UnpackDragKeys(const void* pData, size_t nSize);

    CMemberEntry& Entry() { return *m_pEntry; }
    CCallMeetingSelectedList* GetSelectedList() const { return m_pSelectedList; }
    CCallMeetingContactList* GetContactList() const { return m_pContactList; }
    CCallMeetingArchList* GetArchList() const { return m_pArchList; }
    CV4ContactList* GetV4ContactList() const { return m_pV4ContactList; }
    CV4ContactList* GetV4SelectedList() const { return m_pV4SelectedList; }
    bool IsArchTabActive() const { return m_bArchTab; }
    bool IsContactTabActive() const { return m_bContactTab; }
    bool IsArchReady() const { return m_bArchReady; }
    // The last text the error tip showed (tests read it).
    const CUIString& GetLastTip() const { return m_strLastTip; }

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    // IMemberEntryView
    void ShowErrorTip(const std::wstring& strText) override;
    void FocusTypedBox() override;
    std::wstring GetTypedText() override;
    void EnableAddButton(bool bOn) override;
    void FocusAddButton() override;
    void SelectTypedText() override;
    void ShowArchListTip(const std::wstring& strText) override;
    void StartQueryTimer() override;
    void KillQueryTimer() override;
    void EnableOk() override;
    HWND Window() override { return m_hWnd; }
    void OnMemberSelected(const TCallMeetingMemberItem& item) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnTimerNotify(LumoraCore::TNotifyUI& msg);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnArch(LumoraCore::TNotifyUI& msg);
    bool OnBtnContact(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearch(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearchDel(LumoraCore::TNotifyUI& msg);
    bool OnBtnAddMember(LumoraCore::TNotifyUI& msg);
    bool OnTypedFocus(LumoraCore::TNotifyUI& msg);
    bool OnTypedBlur(LumoraCore::TNotifyUI& msg);
    bool OnNothing(LumoraCore::TNotifyUI& msg);
    bool OnSearchFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchBlur(LumoraCore::TNotifyUI& msg);
    bool OnSearchChanged(LumoraCore::TNotifyUI& msg);
    bool OnCallTypeSelect(LumoraCore::TNotifyUI& msg);
    bool OnGroupMenu(LumoraCore::TNotifyUI& msg);
    bool OnBtnAddContact(LumoraCore::TNotifyUI& msg);
    bool OnBtnDelContact(LumoraCore::TNotifyUI& msg);
    LRESULT OnConfCtrlNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchReadyMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryNack(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryAck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragEnter(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDrop(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragLeave(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // The hover panels, the row call buttons and the drag's press and start; true when handled.
    bool NotifyRowsAndDrag(LumoraCore::TNotifyUI& msg, LumoraCore::CControlUI* pSender);
    void StartDrag(LumoraCore::CUIListDefineBase* pList);
    bool InSelectedList(POINT ptClient) const;
    bool InPickList(POINT ptClient) const;
    void AfterDrop();
    LumoraCore::CControlUI* LeftRow() const;

    static IMemberEntryHost& EntryHost();
    static IAddMemberHost& Host();
    bool IsV4() const;
    CUIString SearchKey() const;
    void StartArchLoading();
    void RefreshButtons();
    void UpdateOkBySelection();
    int SelectedRowCount() const;
    // Removes the selected rows of the selected list shown, keeping the own row
    // (the first one met only, or every one).
    void RemoveSelectedRows(bool bKeepEveryOwnRow);
    void RemoveSelectedRow(int nIndex);
    bool CanAddRow(LumoraCore::Node* pNode);
    void HideTip();
    LumoraCore::CUIListDefineBase* ActivePickList() const;
    LumoraCore::CControlUI* Find(LPCWSTR pszName);
    void Show(LumoraCore::CControlUI* p, bool bShow);
    void SetTipText(LumoraCore::CControlUI* pTip, const wchar_t* pszKey);

    bool m_bCallMeetingMode = false;
    bool m_bArchTab = false;
    bool m_bContactTab = false;
    bool m_bArchReady = false;
    std::unique_ptr<CMemberEntry> m_pEntry;
    CCallMeetingContactList* m_pContactList = nullptr;
    CCallMeetingArchList* m_pArchList = nullptr;
    CCallMeetingSelectedList* m_pSelectedList = nullptr;
    CV4ContactList* m_pV4ContactList = nullptr;
    CV4ContactList* m_pV4SelectedList = nullptr;
    LumoraCore::CEditUI* m_pEditSearch = nullptr;
    LumoraCore::CEditUI* m_pEditAddMember = nullptr;
    LumoraCore::CControlUI* m_pErrorTip = nullptr;
    LumoraCore::CControlUI* m_pBtnOk = nullptr;
    LumoraCore::CControlUI* m_pBtnAddContact = nullptr;
    LumoraCore::CControlUI* m_pBtnDelContact = nullptr;
    LumoraCore::CControlUI* m_pBtnAddMember = nullptr;
    LumoraCore::CControlUI* m_pBtnSearch = nullptr;
    LumoraCore::CControlUI* m_pBtnSearchDel = nullptr;
    LumoraCore::CControlUI* m_pBtnContact = nullptr;
    LumoraCore::CControlUI* m_pBtnArch = nullptr;
    LumoraCore::CControlUI* m_pContactTip = nullptr;
    LumoraCore::CControlUI* m_pArchTip = nullptr;
    LumoraCore::CLumoraDropTarget* m_pDropTarget = nullptr;
    CUIString m_strLastTip;
    // The member row the pointer left last, and the hover panel's markup, parsed once.
    LumoraCore::CControlUI* m_pLeftRow = nullptr;
    LumoraCore::CDialogBuilder m_panelBuilder;
    bool m_bButtonDown = false;
    POINT m_ptDown = {0, 0};
    // 0 the contact pick list, 1 the organisation pick list, 2 the selected list.
    int m_nDragSource = -1;
    // The departments of the organisation tab by id, while its rows are built.
    std::unordered_map<int, CDepartmentNode*> m_mapArchDepartments;
};

// Opens the dialog in conference mode over the main window, or in call-meeting
// mode over the call-meeting dialog, after preparing the call-meeting logic.
CConfAddMember* OpenConfAddMember(bool bCallMeetingMode, HWND hOwner);
