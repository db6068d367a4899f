#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "UIString.h"

struct TContactState;
struct TAccountInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
class CDepartmentNode;
class Employee;
class IEmployeeInterface;

// The main program's model of the organisation tree: every department of the
// middleware's organisation store with its employees, the state of loading
// them, the organisation page's search and online filter, and the road by
// which presence and account changes reach the employees. One for the
// process; the UI thread's only (the loader hands records over by
// SendMessage, so no lock is needed).
class CArchLogic
{
public:
    static CArchLogic& Instance();

    // Loading, step by step as the loader thread delivers the store.
    // Deletes every department; the listener removes its rows.
    void ClearDepartments();
    // A department of a known id or with an empty name is refused (a line on
    // the console says why). Unless unlinked, it goes under its parent at once.
    void AddDepartment(const tagTMTWbParse_Zorvik_Department_Api& tDepartment, int bUnlinked);
    // False when the department is unknown or already holds the jid.
    bool AddEmployee(uint32_t dwDepartmentId, const tagTMTWbParse_Zorvik_User_Api& tUser);
    // Links the subtree of the first department whose parent id is nParentId
    // (the loader passes 0: the root), depth first; a department is linked at
    // most once, so records that form a loop end the walk.
    void BuildTree(int nParentId);
    // The loader's older name for it.
    void LinkDepartments(int nParentId) { BuildTree(nParentId); }
    // Sorts every department by presence; loaded when there is at least one.
    void OnArchLoadFinished();

    // The middleware's notifications.
    void UpdateEmployeeState(const TContactState& tState);
    void UpdateEmployeeInfo(const TAccountInfo& tInfo);
    // The IM link was lost.
    void SetAllOffline();

    // The organisation page's search and online filter.
    void SetSearchMode(bool bOn);
    bool IsSearchMode() const { return m_bSearchMode; }
    bool IsOnlineFilter() const { return m_bOnlineFilter; }
    bool SearchEmployees(const CUIString& strKey);
    // Search mode on, then SearchEmployees: the departments' texts are
    // refreshed once for both.
    bool StartSearch(const CUIString& strKey);
    // For pickers that list the matches themselves: tells the target of each
    // matching employee and leaves the match lists and the search alone.
    bool SearchEmployeesFor(const CUIString& strKey, IEmployeeInterface* pTarget);
    void ShowOnlineOnly();
    CUIString GetSearchKey() const { return m_strSearchKey; }

    bool HasDepartment(int32_t nId) const { return FindDepartment(nId) != nullptr; }
    CDepartmentNode* FindDepartment(int32_t nId) const;
    Employee* FindEmployee(int32_t nDepartmentId, const CUIString& strJid) const;
    bool IsSelf(const CUIString& strJid) const;
    const std::vector<CDepartmentNode*>& GetDepartmentList() const { return m_vecDepartments; }
    bool IsArchLoaded() const { return m_bArchLoaded; }
    bool IsArchLoadStarted() const { return m_bArchLoadStarted; }
    void SetArchLoadStarted() { m_bArchLoadStarted = true; }
    void SetListener(IEmployeeInterface* pListener);
    IEmployeeInterface* GetListener() const { return m_pListener; }

    // The page's refresh: forget the tree and have the middleware fetch it again.
    void RefreshArchitecture();
    // Log-out: nothing of this organisation stays.
    void Reset();

private:
    CArchLogic() = default;
    void LinkChildren(CDepartmentNode* pNode);
    // Under the online filter: hides the department while nothing below it
    // matches, then its parents likewise.
    void CollapseUnmatched(int32_t nDepartmentId);
    void ShowMatchedDepartments();
    // Tells fnMatched(department, employee) of each employee whose e-mail,
    // name, initials or full pinyin matches, in list order, from the
    // departments' search keys.
    template <class FnMatched>
    void ScanSearchKeys(const CUIString& strKey, FnMatched fnMatched);
    // Holds the departments' texts over a change of many match lists, then
    // refreshes each once.
    class CTextBatch
    {
    public:
        explicit CTextBatch(CArchLogic& logic);
        ~CTextBatch();
        CTextBatch(const CTextBatch&) = delete;
        CTextBatch& operator=(const CTextBatch&) = delete;

    private:
        CArchLogic& m_logic;
    };
    int m_nTextBatches = 0;

    bool m_bArchLoaded = false;
    bool m_bArchLoadStarted = false;
    bool m_bSearchMode = false;
    bool m_bOnlineFilter = false;
    bool m_bFound = false;
    CUIString m_strSearchKey;
    std::vector<CDepartmentNode*> m_vecDepartments;
    // The same departments by id: every employee of a load looks its department up.
    std::unordered_map<int32_t, CDepartmentNode*> m_mapDepartments;
    IEmployeeInterface* m_pListener = nullptr;
};

// Console commands of the main program.
void getdepartmentfileversion();
void getdepartmentserverversion();
