#pragma once
#include <cstdint>
#include <vector>

#include "UIString.h"
#include "organization/PinyinMatcher.h"

class Employee;
class IEmployeeInterface;
struct tagTMTWbParse_Zorvik_User_Api;

// One department of the organisation tree as the main program shows it: its
// own employees (owned) in presence order, the match list of a search or of
// the online filter (borrowed from them) and the header texts, whose counts
// take in everything below the department. The organisation model owns every
// node; a node knows its parent and children but owns neither.
class CDepartmentNode
{
public:
    CDepartmentNode() = default;
    CDepartmentNode(const CDepartmentNode&) = delete;
    CDepartmentNode& operator=(const CDepartmentNode&) = delete;
    // Deletes the employees; children forget it; its parent lets it go.
    ~CDepartmentNode();

    void SetName(const CUIString& strName);
    const CUIString& GetName() const { return m_strName; }
    void SetId(int32_t nId) { m_nId = nId; }
    int32_t GetId() const { return m_nId; }
    // The id as the lists key it ("%d").
    static CUIString IdTextOf(int32_t nId);
    void SetParentId(int32_t nId) { m_nParentId = nId; }
    int32_t GetParentId() const { return m_nParentId; }
    // The order the tree views sort siblings by, ascending.
    void SetAuxValue(uint32_t dwValue) { m_dwAux = dwValue; }
    uint32_t GetAuxValue() const { return m_dwAux; }
    void SetParent(CDepartmentNode* pParent);
    CDepartmentNode* GetParent() const { return m_pParent; }
    void SetListener(IEmployeeInterface* pListener) { m_pListener = pListener; }
    IEmployeeInterface* GetListener() const { return m_pListener; }
    void SetMatchMode(bool bOn);
    bool IsMatchMode() const { return m_bMatchMode; }
    const std::vector<Employee*>& GetEmployeeList() const { return m_vecEmployees; }
    const std::vector<Employee*>& GetMatchList() const { return m_vecMatched; }
    const std::vector<CDepartmentNode*>& GetChildList() const { return m_vecChildren; }
    std::vector<CDepartmentNode*>& GetChildList() { return m_vecChildren; }

    // Takes the employee's presence from the middleware's cache (its own when
    // it is the logged-in user). Always true.
    bool AddEmployee(const tagTMTWbParse_Zorvik_User_Api& tUser);
    Employee* FindEmployee(const CUIString& strJid) const;
    // The load is done: the jid index whole and sorted, with nothing waiting.
    void FinishIndex();
    void AddChildDepartment(CDepartmentNode* pChild);
    void RemoveChild(int32_t nId);

    bool AddToMatchList(const CUIString& strJid);
    // One of the department's own employees (a search walks them): no lookup.
    void AddToMatchList(Employee* pEmployee);
    void RemoveFromMatchList(const CUIString& strJid);
    void ClearMatchList();

    void SortEmployees();
    // After the employee's presence changed: only it moves, once sorted.
    void RepositionEmployee(const CUIString& strJid);
    // After every employee was set offline.
    void ResetCounts();
    bool IsSorted() const { return m_bSorted; }

    // Over the department and everything below it.
    int GetOnlineCount(bool bMatch) const;
    int GetEmployeeCount(bool bMatch) const;
    void RefreshTexts();
    // While texts are held, a change only marks the counts stale, and the
    // holder refreshes each department once: a search changes thousands of
    // match lists, and each change would climb to the root again.
    static void HoldTexts(bool bHold);
    void RefreshOwnText();
    // Changed while texts were held, or below a department that did.
    bool IsTextStale() const { return m_bTextStale; }
    const CUIString& GetDisplayText() const { return m_bMatchMode ? m_strMatchText : m_strFullText; }
    const CUIString& GetFullDisplayText() const { return m_strFullText; }

    // The search texts of the employees in list order, in flat arrays: a
    // search over the whole organisation reads them in order, without a
    // person's record or a lookup of the name's pinyin each. Per employee:
    // e-mail (narrow when every character fits a byte, else wide), name,
    // initials and full pinyin; each range starts where the one before ends.
    struct TSearchKeys
    {
        struct TEnds
        {
            uint32_t nNarrowEmail, nFull;  // in achNarrow
            uint32_t nWideEmail, nName;    // in achWide
            uint32_t nInitials;            // in units
            // The ASCII letters of all four, folded to lower case: a key
            // letter missing here matches none of them.
            uint32_t dwLetters;
        };
        std::vector<TEnds> ends;
        std::vector<unsigned char> achNarrow;
        std::vector<wchar_t> achWide;
        std::vector<CPinyinMatcher::TUnit> units;
    };
    // Worked out again when stale: after the list, a name or an e-mail, or
    // the pinyin table changed.
    const TSearchKeys& SearchKeys(CPinyinMatcher* pMatcher);
    // The ASCII letters of a text as bits, a to z, either case.
    static uint32_t LettersOf(const wchar_t* p, size_t n);
    void InvalidateSearchKeys() { m_bKeysValid = false; }

    // What a match list puts first: every state but none, offline and 6.
    static bool CountsAsOnline(uint32_t dwState) { return dwState != 0 && dwState != 1 && dwState != 6; }

private:
    // The subtree counts are kept until something below changes: a change
    // climbs to the root on every presence change and every load step, and a
    // full recount there would walk the whole organisation each time.
    void InvalidateTotals();
    void ValidateTotals() const;
    void AddToIndex(Employee* pNew);
    // Sorts the waiting records into the index; the last record of a jid takes it.
    void MergeIndexTail();
    static const size_t kIndexTail = 256;
    CUIString IdText() const;

    CDepartmentNode* m_pParent = nullptr;
    CUIString m_strName;
    int32_t m_nId = 0;
    int32_t m_nParentId = 0;
    uint32_t m_dwAux = 0;
    std::vector<Employee*> m_vecEmployees;
    // The same employees sorted by jid, for lookups: a tree node each cost an
    // organisation of 100,000 megabytes.
    std::vector<Employee*> m_vecByJid;
    // The index's last records, not sorted yet, with their jids' hashes.
    std::vector<uint32_t> m_vecTailHash;
    std::vector<Employee*> m_vecMatched;
    std::vector<CDepartmentNode*> m_vecChildren;
    bool m_bMatchMode = false;
    CUIString m_strFullText;
    CUIString m_strMatchText;
    bool m_bSorted = false;
    bool m_bTextStale = false;
    int m_nOnline = 0;
    int m_nMatchOnline = 0;
    IEmployeeInterface* m_pListener = nullptr;
    TSearchKeys m_keys;
    bool m_bKeysValid = false;
    uint32_t m_dwKeysGeneration = 0;

    // Subtree totals: [0] over all employees, [1] over the match lists.
    mutable bool m_bTotalsValid = false;
    mutable int m_anTotalOnline[2] = {0, 0};
    mutable int m_anTotalCount[2] = {0, 0};
};
