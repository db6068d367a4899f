#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "StdString.h"
#include "UIListDefineBase.h"
#include "callmeeting/PickRows.h"
#include "organization/IEmployeeInterface.h"

// A department row as the owner hands it in.
struct DepartmentRowItem
{
    bool bNoChildren = false;
    int nId = 0;
    LumoraCore::CStdString strName;
};

// An employee row as the owner hands it in.
struct EmployeeRowItem
{
    CUIString strJid;
    bool bOffline = true;
    LumoraCore::CStdString strStateImage;
    LumoraCore::CStdString strName;
};

class CArchList;

// Builds a department's own rows (its sub-departments, then its employees)
// when the organisation list first needs them, and the top rows again when a
// search starts or ends.
class IArchRowFiller
{
public:
    virtual ~IArchRowFiller() {}
    virtual void FillTopRows(CArchList& list) = 0;
    // bMatchedOnly: of the employees only those the search or the online
    // filter matched, in the department's order.
    virtual void FillDepartmentRows(CArchList& list, LumoraCore::Node* pRow, bool bMatchedOnly) = 0;
    // A row for an employee the online filter came to match, after the department's others.
    virtual void FillEmployeeRow(CArchList& list, LumoraCore::Node* pRow, const CUIString& strJid) = 0;
    // 0 for a top department or an unknown one.
    virtual int ParentDepartmentOf(int nDeptId) = 0;
    // What a search shows of a department, in the rows' order: all its
    // sub-departments (the list shows those with matches), then the employees
    // it matched.
    virtual void ListSearchRows(CArchList& list, LumoraCore::Node* pRow, std::vector<int>& vecDepartments,
                                std::vector<CUIString>& vecJids) = 0;
    // The employees of the department itself that the search matched.
    virtual int MatchedCountOf(int nDeptId) = 0;
    // A sub-department's row at the end of the department's rows.
    virtual LumoraCore::Node* AddDepartmentRow(CArchList& list, LumoraCore::Node* pRow, int nDeptId) = 0;
};

// The organisation tree: department rows that open and close, each with its
// child departments and then its employees below it. Driven by the
// organisation model through its listener interface; rows are keyed by the
// department id ("%d") and the jid.
class CArchList : public LumoraCore::CUIListDefineBase,
                  public LumoraCore::IDialogBuilderCallback,
                  public IEmployeeInterface
{
public:
    explicit CArchList(LumoraCore::CPaintManagerUI& manager);
    ~CArchList() override;

    LPCWSTR GetClass() const override;
    void SetChildVisible(LumoraCore::Node* pNode, bool bOpen) override;
    void RemoveAll() override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DoEvent(LumoraCore::TEventUI& event) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    virtual LumoraCore::Node* AddDepartmentItem(const DepartmentRowItem& item, LumoraCore::Node* pParent);
    virtual LumoraCore::Node* AddEmployeeItem(const EmployeeRowItem& item, LumoraCore::Node* pParent);

    // The presence dot of a state, as an image attribute text.
    static LumoraCore::CStdString GetStateIcon(int nState);

    LumoraCore::Node* FindDepartmentNode(const CUIString& strId) const;
    LumoraCore::Node* FindEmployeeNode(const CUIString& strId, const CUIString& strJid) const;

    // With a filler a department's rows are built when it first opens, and a
    // search builds only the rows it shows: a row costs a kilobyte and more,
    // and an organisation holds a hundred thousand people. Without one the
    // owner adds every row itself.
    void SetRowFiller(IArchRowFiller* pFiller) { m_pRowFiller = pFiller; }
    IArchRowFiller* GetRowFiller() const { return m_pRowFiller; }
    // A department row whose own rows the filler builds when they are needed.
    void MarkUnbuilt(LumoraCore::Node* pRow);
    bool IsUnbuilt(LumoraCore::Node* pRow) const { return m_setUnbuilt.count(pRow) != 0; }
    // The row that stands in for a search's rows not built yet, at the end of
    // its department's rows; it has no employee and takes no input.
    static bool IsSpacer(LumoraCore::Node* pNode) { return pNode && !pNode->folder() && pNode->data().flag; }
    // Builds the search's rows that the visible part of the list and the
    // next screen below it reach; a paint does it first, on its layout.
    void BuildRowsInView(bool bLayoutFirst = true);
    // Every row the search shows, built.
    void BuildAllSearchRows();
    size_t GetSpacerCount() const { return m_mapPending.size(); }

    // IEmployeeInterface
    void SetAllEmployeesOffline() override;
    void MoveEmployeeItem(CUIString strDeptId, CUIString strJid, int nPos, int nCount) override;
    void SortDepartmentItems(CUIString strDeptId, std::vector<Employee*> vecEmployees) override;
    void SetDepartmentText(CUIString strDeptId, CUIString strText) override;
    void SetEmployeeName(CUIString strDeptId, CUIString strJid, CUIString strShowName) override;
    void SetEmployeeState(CUIString strDeptId, CUIString strJid, TContactState tState) override;
    void SetSearchMode(bool bOn) override;
    void ShowMatchedEmployee(CUIString strDeptId, CUIString strJid, bool bExpandPath) override;
    void ShowMatchedDepartment(const CUIString& strDeptId, const std::vector<Employee*>& vecMatched) override;
    void BeginMatchedDepartments() override;
    void EndMatchedDepartments() override;
    void HideMatchedEmployee(CUIString strDeptId, CUIString strJid) override;
    void HideMatchedDepartment(CUIString strDeptId) override;
    void RemoveAllItems() override;

protected:
    // Opens the department's path and shows its matches, its rows built first.
    void ShowBuiltMatches(LumoraCore::Node* pDept, const std::vector<Employee*>& vecMatched);
    LumoraCore::CListContainerElementUI* BuildRow(LumoraCore::CDialogBuilder& builder, UINT nLayout, bool bCallback);
    // Steps every new row goes through: node, visibility, inset, tag, index, insert.
    LumoraCore::Node* InsertRow(LumoraCore::CListContainerElementUI* pRow, LumoraCore::NodeData d,
                                LumoraCore::Node* pParent);
    static void HideNewRow(LumoraCore::CListContainerElementUI* pRow);
    static LumoraCore::CControlUI* Sub(LumoraCore::Node* pNode, LPCWSTR pstrName);
    virtual void FillEmployeeRow(LumoraCore::CListContainerElementUI* pRow, const EmployeeRowItem& item);
    virtual void OnEmployeeAdded(LumoraCore::Node*) {}
    LumoraCore::Node* EmployeeChild(LumoraCore::Node* pDept, const CUIString& strJid) const;
    void SetGroupIcon(LumoraCore::Node* pNode, bool bOpen);
    // Shows a department row opened, and every department above it.
    void OpenPath(LumoraCore::Node* pDept);
    void HideSubtree(LumoraCore::Node* pNode, bool bHide);
    // The node whose row ends the node's subtree (the node itself without children).
    static LumoraCore::Node* LastRowOf(LumoraCore::Node* pNode);

    // The filler's rows of the department, once (those of a search: only its matches).
    void BuildOwnRows(LumoraCore::Node* pRow, bool bMatchedOnly);
    // The department's row, its departments above built down to it; null when it is not listed.
    LumoraCore::Node* RevealBuiltDepartment(const CUIString& strId);
    LumoraCore::Node* RevealPath(const CUIString& strId, const std::function<int(int)>& fnParentOf,
                                 const std::function<void(LumoraCore::Node*)>& fnBuild);
    // Drops every row and has the filler add the top rows, shown or (in a search) hidden.
    void RefillTopRows(bool bSearch);

    // A department the search shows: its rows are built in their order as
    // the list comes to them; the spacer has the height of those left.
    struct TSearchPending
    {
        std::vector<int> vecDepartments;
        std::vector<CUIString> vecJids;
        size_t nNext = 0;
        int nDepartmentRows = 0;
        int nEmployeeRows = 0;
        LumoraCore::Node* pSpacer = nullptr;
        // A row of the online filter came in between: the built ones are checked for it.
        bool bRowsAdded = false;
    };
    struct TRowCount
    {
        int nDepartments = 0;
        int nEmployees = 0;
    };
    // Opens a department the search shows and has its rows wait for the view.
    void StartSearchRows(LumoraCore::Node* pDept);
    // Builds the department's waiting rows until they fill cyNeed pixels,
    // and of its sub-departments those that reach below cySkip (the view's
    // top); false when it built nothing.
    bool BuildSearchRows(LumoraCore::Node* pDept, int cyNeed, int cySkip);
    int RowsHeight(int nDepartments, int nEmployees) const;
    void SetSpacerHeight(TSearchPending& p);
    // The rows each shown department stands for, summed up the parents;
    // false, with nothing certain, when the parents loop.
    bool CountSearchRowsUpward(const std::unordered_set<int>& ids);
    void MeasureRows();
    // Builds the first row of a spacer that follows (or every row of one that
    // comes before) the selected row, so the keys move onto real rows.
    void BuildAroundSelection(bool bForward);
    std::unordered_map<LumoraCore::Node*, TSearchPending> m_mapPending;
    std::unordered_map<int, TRowCount> m_mapSearchRows;
    int m_cyDepartmentRow = 0;
    int m_cyEmployeeRow = 0;

    LumoraCore::CStdString m_strExpandedIcon;
    LumoraCore::CStdString m_strCollapsedIcon;
    LumoraCore::CDialogBuilder m_employeeBuilder;
    LumoraCore::CDialogBuilder m_departmentBuilder;
    std::vector<LumoraCore::Node*> m_vecDepartments;
    // The department rows by id text: the model names a department on every change.
    std::unordered_map<std::wstring, LumoraCore::Node*> m_mapDepartments;
    UINT m_nEmployeeLayout;
    // The pickers build their department rows without the builder callback.
    bool m_bDepartmentCallback = true;
    IArchRowFiller* m_pRowFiller = nullptr;
    std::unordered_set<LumoraCore::Node*> m_setUnbuilt;
    // Departments a search built: their employee rows are its matches only.
    std::unordered_set<LumoraCore::Node*> m_setMatchedOnly;
    bool m_bFillerSearch = false;
    // The departments a search showed while it told them one by one: built
    // and shown together in the rows' order, every new row lands at the end
    // of what is built, and the list renumbers little after it.
    bool m_bCollecting = false;
    std::unordered_set<int> m_setCollected;
};

// The organisation picker of the create-chat-group dialog: richer employee
// rows and a count behind every department name. Its owner fills it, switches
// its search mode and hands it to the model's picker search.
class CArchRefList : public CArchList
{
public:
    explicit CArchRefList(LumoraCore::CPaintManagerUI& manager);

    LPCWSTR GetClass() const override;
    // The department's name from the organisation model and "  [n]": the
    // employees the search shows below it while it runs, else all of them.
    void UpdateDepartmentCount(int nId);
    bool IsSearchMode() const { return m_bSearchMode; }

    void SetAllEmployeesOffline() override;
    void SetEmployeeName(CUIString strDeptId, CUIString strJid, CUIString strShowName) override;
    void SetEmployeeState(CUIString strDeptId, CUIString strJid, TContactState tState) override;
    void SetSearchMode(bool bOn) override;
    void ShowMatchedEmployee(CUIString strDeptId, CUIString strJid, bool bExpandPath) override;
    void RemoveAllItems() override {}

protected:
    void FillEmployeeRow(LumoraCore::CListContainerElementUI* pRow, const EmployeeRowItem& item) override;
    void OnEmployeeAdded(LumoraCore::Node* pDept) override;

private:
    // Adds one to the count of the department and of each department above it
    // that the organisation model knows, and shows the new counts.
    void CountUp(std::map<int, int>& counts, int nId);

    bool m_bSearchMode = false;
    std::map<int, int> m_mapMatched;
    std::map<int, int> m_mapEmployees;
};

class CCallMeetingArchList;

// Builds a department's own rows (its sub-departments, then its employees)
// into the organisation pick list when they are first needed, and names a
// department's parent (0 for a root).
class IPickArchFiller
{
public:
    virtual ~IPickArchFiller() {}
    virtual void FillDepartmentRows(CCallMeetingArchList& list, int nDeptId, LumoraCore::Node* pRow) = 0;
    virtual int ParentDepartmentOf(int nDeptId) = 0;
};

// The organisation pick list of the add-member dialog: member rows with the
// call data of a conference member, departments that open and close by the
// pick lists' rule. The call-meeting logic's search drives it as its listener.
// An organisation holds a hundred thousand people and a row costs half a
// millisecond to build, so a department's rows are built only when it opens,
// a search shows a member below it or a selection takes its members.
class CCallMeetingArchList : public CArchList
{
public:
    explicit CCallMeetingArchList(LumoraCore::CPaintManagerUI& manager);
    ~CCallMeetingArchList() override;
    LPCWSTR GetClass() const override;
    void SetChildVisible(LumoraCore::Node* pNode, bool bOpen) override;
    void RemoveAll() override;

    using CArchList::AddDepartmentItem;
    using CArchList::AddEmployeeItem;
    CPickNode* AddEmployeeItem(const TCallMeetingMemberItem& item, LumoraCore::Node* pParent);
    CPickNode* AddDepartmentItem(const TPickDepartmentInfo& info, LumoraCore::Node* pParent);

    // A department row whose own rows the filler builds later; without a
    // filler they are never built.
    void SetFiller(IPickArchFiller* pFiller) { m_pFiller = pFiller; }
    void AddPendingDepartment(LumoraCore::Node* pRow, int nDeptId);
    bool IsPending(LumoraCore::Node* pRow) const;
    // Builds the department's own rows, once; then those of every department below.
    void BuildRows(LumoraCore::Node* pRow);
    void BuildSubtree(LumoraCore::Node* pRow);
    // The department's row, its departments above built down to it; null when it is not listed.
    LumoraCore::Node* RevealDepartment(const CUIString& strId);

    void SetSearchMode(bool bOn) override;
    void ShowMatchedEmployee(CUIString strDeptId, CUIString strJid, bool bExpandPath) override;
    void ShowMatchedDepartment(const CUIString& strDeptId, const std::vector<Employee*>& vecMatched) override;

private:
    TPickListParts Parts();
    // A row built while a search runs stays hidden until the search shows it.
    void KeepHiddenInSearch(LumoraCore::Node* pNode);

    LumoraCore::CStdString m_strSatelliteOnline;
    LumoraCore::CStdString m_strSatelliteOffline;
    IPickArchFiller* m_pFiller = nullptr;
    std::unordered_map<LumoraCore::Node*, int> m_mapPending;
    bool m_bSearchMode = false;
};
