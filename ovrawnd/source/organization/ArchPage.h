#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ContactRecords.h"
#include "ZqvMtImTypes.h"

#include "DialogBuilder.h"
#include "UIString.h"
#include "mainpanel/BasePage.h"
#include "organization/ArchList.h"

namespace LumoraCore {
class CAnimCtrlUI;
class CControlUI;
class CContainerUI;
struct Node;
}  // namespace LumoraCore
namespace LumoraCore {
class CMenuWnd;
}
class CArchList;
class CContactInfoDlg;
class CDepartmentNode;
class Employee;

// The organisation tab of the main panel: the loading view with its progress,
// the tips when the organisation cannot come, the tree of departments and
// employees, and the bottom box's searches while the tab is current. Bound
// to the "ArchPage" subtree of the panel's layout; it owns none of its
// controls. The tree comes from the organisation model, which drives the list
// through the list's listener interface.
class CArchPage : public CBasePage, public IArchRowFiller
{
public:
    CArchPage() = default;
    ~CArchPage() override;

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void Activate() override;
    void Deactivate() override;

    // The two sub-views; true when the view changed.
    bool ShowArchListView();
    bool ShowMonitorDeviceView();
    void GetSwitchedViews(LumoraCore::CControlUI** ppPrevious, LumoraCore::CControlUI** ppCurrent) const;
    // True after showing the loading view; false when it showed nothing or a tip.
    bool StartLoadingView();
    void SetServerVersion(uint64_t qwVersion);
    void UpdateProgress(int nAmount, unsigned nStage);
    void SetEmployeeCount(int nCount);
    // The model has been loaded: the top rows again, closed; a department's
    // own rows come when it first opens.
    void PopulateTree();

    // IArchRowFiller, from the organisation model.
    void FillTopRows(CArchList& list) override;
    void FillDepartmentRows(CArchList& list, LumoraCore::Node* pRow, bool bMatchedOnly) override;
    void FillEmployeeRow(CArchList& list, LumoraCore::Node* pRow, const CUIString& strJid) override;
    int ParentDepartmentOf(int nDeptId) override;
    void ListSearchRows(CArchList& list, LumoraCore::Node* pRow, std::vector<int>& vecDepartments,
                        std::vector<CUIString>& vecJids) override;
    int MatchedCountOf(int nDeptId) override;
    LumoraCore::Node* AddDepartmentRow(CArchList& list, LumoraCore::Node* pRow, int nDeptId) override;
    void ShowDisconnectedTip();
    void ShowUnavailableTip();
    static bool IsThirteenDigitKey(const CUIString& strKey);

    // Where the page's tip boxes go (null: the program's own).
    typedef HWND (*PFN_TIP)(const wchar_t* pszText, HWND hOwner);
    static void SetTipHandler(PFN_TIP pfn);
    static PFN_TIP s_pfnTipOf();

    // What can be done to the employee of a row, for its buttons and menu.
    void ComputeOperationStates(LumoraCore::Node* pNode);
    bool IsVideoUnavailable() const { return m_bVideoUnavailable; }
    bool IsAudioUnavailable() const { return m_bAudioUnavailable; }
    bool IsChatUnavailable() const { return m_bChatUnavailable; }
    bool IsAddUnavailable() const { return m_bAddUnavailable; }
    // A menu item of the page's menus; false when it is none of theirs.
    bool OnMenuItemClick(LumoraCore::CControlUI* pItem);
    // Queues every employee of the department and below it for the group,
    // within the roster's limit, and sends the first batch.
    void AddAllContactsToGroup(const CUIString& strDepartmentId, const std::string& strGroupSn);
    size_t GetPendingCount() const { return m_vecPending.size(); }
    static const UINT kBatchTimer = 316;
    static const int kContactLimit = 256;
    static const size_t kBatchSize = 64;

    // The hover strip of an employee row: made when the mouse enters a row,
    // widened when it enters the strip's handle, kept for the row last left.
    void OnItemMouseEnter(LumoraCore::CControlUI* pRow);
    void OnItemMouseLeave(LumoraCore::CControlUI* pRow);
    void OnHoverButtonEnter(LumoraCore::CControlUI* pHover);
    // Shows the four operations of the node in the container's tag that are available.
    void ApplyOperationStates(LumoraCore::CContainerUI* pContainer);
    LumoraCore::CControlUI* GetHoveredRow() const { return m_pHoveredRow; }
    static const int kStripWidth = 30;
    static const int kStripOpenWidth = 176;

    // The context menus, open at the cursor; the menu, or null when none opens.
    LumoraCore::CMenuWnd* ShowListMenu();
    LumoraCore::CMenuWnd* ShowDepartmentMenu(LumoraCore::Node* pNode);
    LumoraCore::CMenuWnd* ShowEmployeeMenu(LumoraCore::Node* pNode);

    // The contact card beside a row's head picture, and the details dialog.
    void OnShowEmployeeInfo(LumoraCore::CControlUI* pIcon);
    void OnHideEmployeeInfo();
    CContactInfoDlg* OnViewEmployeeInfo(const CUIString& strJid);
    CContactInfoDlg* GetCard() const { return m_pCard; }

    CArchList* GetArchList() const { return m_pArchList; }
    int GetProgress() const { return m_nProgress; }
    bool IsLoadInterrupted() const { return m_bLoadInterrupted; }
    uint64_t GetServerVersion() const { return m_qwServerVersion; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    bool OnRefreshClick(LumoraCore::TNotifyUI& msg);
    LRESULT OnSearchMessage(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAccountQueryFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAccountQueryDone(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnBatchAddTimer(LumoraCore::TNotifyUI& msg);

private:
    LumoraCore::CControlUI* Bind(LPCWSTR pszName) const;
    bool IsOwnAccountLimited() const;
    bool IsShown(LumoraCore::CControlUI* p) const;
    void Show(LumoraCore::CControlUI* p, bool bShow);
    void ShowProgress(int nPercent, bool bEvenUnchanged);
    int ShownProgress() const;
    // The unavailable view: the note and the refresh button, no animation, no percentage.
    void ShowUnavailableView(bool bHideNoPrivilege);
    static void AddEmployeeRow(CArchList& list, const Employee& e, LumoraCore::Node* pRow);
    void ShowNoResult(bool bCallButtons);
    // The employee of a row, through its department row; null for a department row.
    Employee* EmployeeOf(LumoraCore::Node* pNode) const;
    // A double click on a row.
    void OpenChatOf(LumoraCore::Node* pNode);
    void Tip(const wchar_t* pszKey);
    int CollectDepartmentTree(CDepartmentNode* pDept, int nLimit, const std::string& strGroupSn);
    int CollectDepartmentEmployees(const std::vector<Employee*>& vecEmployees, int nLimit,
                                   const std::string& strGroupSn);
    // Sends the queue's first batch: at most 64 items, all of one group.
    void SendBatch();
    // The remembered row while the list still holds it.
    LumoraCore::CControlUI* HoveredRow() const;
    void RemoveStrip(LumoraCore::CControlUI* pRow);
    void CallEmployee(LumoraCore::Node* pNode, bool bAudio);
    void OnAddToContactClick(LumoraCore::Node* pNode);
    void AddEmployeeToGroup(LumoraCore::Node* pNode, const CUIString& strGroupSn);
    bool OnOperateClick(LumoraCore::CControlUI* pButton);
    LumoraCore::CMenuWnd* NewMenu();
    void AddMenuItem(LumoraCore::CMenuWnd* pMenu, LPCWSTR pszName, LPCWSTR pszKey, LumoraCore::Node* pTag);
    void AddGroupsItem(LumoraCore::CMenuWnd* pMenu, LPCWSTR pszName, LPCWSTR pszKey, LumoraCore::Node* pTag);
    // The person's record for the card and the details, with the account query sent.
    void ReadPersonFor(const CUIString& strJid, tagTImMemberInfo_Api& tInfo, TContactState& tState,
                       const char* pszLostLine);

    int m_nProgress = 0;
    int m_nItemsDone = 0;
    int m_nEmployeeTotal = 0;
    bool m_bListView = false;
    bool m_bMonitorView = false;
    bool m_bLoadInterrupted = false;
    LumoraCore::CControlUI* m_pBtnRefreshArch = nullptr;
    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
    LumoraCore::CControlUI* m_pRefreshContainer = nullptr;
    LumoraCore::CControlUI* m_pNoPrivilege = nullptr;
    LumoraCore::CAnimCtrlUI* m_pRefreshAnim = nullptr;
    LumoraCore::CControlUI* m_pRefreshProgress = nullptr;
    LumoraCore::CControlUI* m_pRefreshNoteText = nullptr;
    CArchList* m_pArchList = nullptr;
    CArchList* m_pCloundArchList = nullptr;
    LumoraCore::CControlUI* m_pArchTipCt = nullptr;
    LumoraCore::CControlUI* m_pArchPage = nullptr;
    LumoraCore::CControlUI* m_pAudioCallBySearch = nullptr;
    LumoraCore::CControlUI* m_pVideoCallBySearch = nullptr;
    LumoraCore::CControlUI* m_pBtnArchlist = nullptr;
    LumoraCore::CControlUI* m_pBtnMonitorDevice = nullptr;
    LumoraCore::CControlUI* m_pArchContainer = nullptr;
    LumoraCore::CControlUI* m_pMonDeviceContainer = nullptr;
    LumoraCore::CControlUI* m_pPreviousView = nullptr;
    LumoraCore::CControlUI* m_pCurrentView = nullptr;
    uint64_t m_qwServerVersion = 0;
    bool m_bVideoUnavailable = false;
    bool m_bAudioUnavailable = false;
    bool m_bChatUnavailable = false;
    bool m_bAddUnavailable = false;
    // Each queued person keeps the group it was queued for, so a second
    // "add all" while the first drains sends nobody to the wrong group.
    struct TPendingAdd
    {
        TBatchAddContactItem tItem;
        std::string strGroupSn;
    };
    std::vector<TPendingAdd> m_vecPending;
    LumoraCore::CControlUI* m_pHoveredRow = nullptr;
    LumoraCore::CDialogBuilder m_stripBuilder;
    CContactInfoDlg* m_pCard = nullptr;
};

// The main-window message of the bottom box's search: wParam 0 and the key
// text, or 1 and 0 when the box is emptied.
#define WM_BOTTOM_SEARCH 5201
