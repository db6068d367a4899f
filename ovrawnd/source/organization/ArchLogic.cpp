/*
 * Holds the organisation tree in memory, keeps its employees' presence and account data current,
 * and runs the searches over it. A load goes through ClearDepartments, AddDepartment and
 * AddEmployee, then BuildTree for links not made yet, and ends with OnArchLoadFinished, which
 * sorts and prepares the search keys. The department vector owns the nodes and the id map points
 * to the same ones, so the two must change together. The page's search and online filter collect
 * matches in the nodes' match lists, which ShowMatchedDepartments then hands to the listener.
 */
#include "organization/ArchLogic.h"

#include <string.h>

#include <new>

#include "CallAddr.h"
#include "IMtcContact.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "ZqvMtOrgTypes.h"
#include "organization/BaseContact.h"
#include "organization/DepartmentNode.h"
#include "organization/IEmployeeInterface.h"
#include "organization/PinyinMatcher.h"

namespace {

CUIString DeptIdOf(int32_t nId)
{
    return CDepartmentNode::IdTextOf(nId);
}

bool IsArchOffline(uint32_t dwState)
{
    return dwState == CONTACT_STATE_INVALID || dwState == CONTACT_STATE_OFFLINE;
}

// An exact, case-sensitive substring test. For the text 10086 and the key 008, nLast is 5 - 3 = 2,
// and position 1 matches. A key longer than the text makes nLast negative, so the loop does not
// run and the answer is false.
bool ArchOccurs(const CUIString& strText, const CUIString& strKey)
{
    const int nKey = strKey.GetLength();
    // An empty key is left to Find, because nKey - 1 would be -1 below and turn into a huge length
    // for wmemcmp.
    if (nKey == 0)
        return strText.Find(strKey) >= 0;
    // A plain loop: the runtime's wcsstr took half of a search of 100,000.
    const wchar_t* pText = strText;
    const wchar_t* pKey = strKey;
    const wchar_t chFirst = pKey[0];
    for (int i = 0, nLast = strText.GetLength() - nKey; i <= nLast; ++i)
        if (pText[i] == chFirst && wmemcmp(pText + i + 1, pKey + 1, static_cast<size_t>(nKey - 1)) == 0)
            return true;
    return false;
}

// ArchOccurs over a text of the search keys; a key character beyond the
// text's width matches nothing.
template <class TChar>
bool ArchOccursIn(const TChar* pText, size_t nText, const wchar_t* pKey, size_t nKey)
{
    // The sizes are unsigned: without this test nText - nKey would wrap round and the loop would
    // read far past the text. The key must have at least one character, which the callers of
    // ScanSearchKeys see to.
    if (nKey > nText)
        return false;
    const wchar_t chFirst = pKey[0];
    for (size_t i = 0, nLast = nText - nKey; i <= nLast; ++i)
        if (pText[i] == chFirst)
        {
            size_t j = 1;
            while (j < nKey && pText[i + j] == pKey[j])
                ++j;
            if (j == nKey)
                return true;
        }
    return false;
}

bool ArchNameMatches(const CUIString& strName, const CUIString& strKey)
{
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    return pMatcher && pMatcher->IsMatch(strName, strKey);
}

// True when the key holds nothing but digits and the punctuation people type in phone numbers,
// such as "+86 (10)"; one letter makes it false. An empty key passes. wcschr also finds the set's
// own terminator, hence the separate test for a zero character.
bool IsArchDialString(const CUIString& strKey)
{
    for (int i = 0; i < strKey.GetLength(); ++i)
        if (!wcschr(L"0123456789(),-;*+#. ", strKey[i]) || strKey[i] == 0)
            return false;
    return true;
}

}  // namespace

CArchLogic& CArchLogic::Instance()
{
    static CArchLogic s_instance;
    return s_instance;
}

void CArchLogic::ClearDepartments()
{
    // No tree is complete while it is being loaded again.
    m_bArchLoaded = false;
    // Unlinked first, so that no node's end reaches a node already gone.
    for (CDepartmentNode* p : m_vecDepartments)
        p->SetParent(nullptr);
    for (CDepartmentNode* p : m_vecDepartments)
        delete p;
    m_vecDepartments.clear();
    m_mapDepartments.clear();
    if (m_pListener)
        m_pListener->RemoveAllItems();
}

void CArchLogic::AddDepartment(const tagTMTWbParse_Zorvik_Department_Api& t, int bUnlinked)
{
    const int32_t nId = static_cast<int32_t>(t.dwDepartmentId);
    if (HasDepartment(nId))
    {
        TarskPrintf(TRUE, FALSE, "[ui][CArchLogic::AddDepartment]部门已存在, 部门ID：%d\n", nId);
        return;
    }
    const CUIString strName = CONTACT_UTF8(t, achName);
    if (strName.IsEmpty())
    {
        TarskPrintf(TRUE, FALSE, "[ui][CArchLogic::AddDepartment]部门名称为空, 部门ID：%d\n", nId);
        return;
    }
    CDepartmentNode* pNode = new (std::nothrow) CDepartmentNode();
    if (!pNode)
    {
        TarskPrintf(TRUE, FALSE, "[ui][CArchLogic::AddDepartment]创建部门失败, 部门ID：%d\n", nId);
        return;
    }
    pNode->SetName(strName);
    pNode->SetId(nId);
    pNode->SetAuxValue(t.dwOrder);
    pNode->SetParentId(static_cast<int32_t>(t.dwParentId));
    // A parent that has not been added yet leaves the node without one, for BuildTree to link
    // later. A department that names itself as its parent is not linked here or in LinkChildren.
    if (!bUnlinked && pNode->GetParentId() != nId)
        if (CDepartmentNode* pParent = FindDepartment(pNode->GetParentId()))
        {
            pParent->AddChildDepartment(pNode);
            pNode->SetParent(pParent);
        }
    pNode->SetListener(m_pListener);
    m_vecDepartments.push_back(pNode);
    m_mapDepartments.emplace(nId, pNode);
}

bool CArchLogic::AddEmployee(uint32_t dwDepartmentId, const tagTMTWbParse_Zorvik_User_Api& tUser)
{
    CDepartmentNode* pDept = FindDepartment(static_cast<int32_t>(dwDepartmentId));
    // The jid is looked for in this department alone, so one person may stand in several. That is
    // why the update methods below go on through all departments after a first hit.
    if (!pDept || pDept->FindEmployee(CONTACT_ASCII(tUser, achJid)))
        return false;
    return pDept->AddEmployee(tUser);
}

void CArchLogic::BuildTree(int nParentId)
{
    for (CDepartmentNode* p : m_vecDepartments)
        if (p->GetParentId() == nParentId)
        {
            LinkChildren(p);
            return;
        }
}

// Each node taken from the stack costs a pass over the whole vector. With 1 at the top, 2 and 3
// under 1, and 4 under 2, the children go on the stack in reverse, so the visits run 1, 2, 4, 3.
void CArchLogic::LinkChildren(CDepartmentNode* pNode)
{
    // An explicit stack: a deep organisation must not exhaust the UI thread's.
    std::vector<CDepartmentNode*> stack{pNode};
    while (!stack.empty())
    {
        CDepartmentNode* pAt = stack.back();
        stack.pop_back();
        std::vector<CDepartmentNode*> linked;
        for (CDepartmentNode* p : m_vecDepartments)
        {
            // A department that has a parent already is neither linked again nor put on the stack,
            // so the walk does not go on below it. This also keeps a node from being visited
            // twice.
            if (p == pAt || p->GetParent() || p->GetParentId() != pAt->GetId() || p->GetParentId() == p->GetId())
                continue;
            // The walk's own start has no parent; a loop through it ends here.
            if (p == pNode)
                continue;
            pAt->AddChildDepartment(p);
            p->SetParent(pAt);
            linked.push_back(p);
        }
        // Depth first, children in vector order.
        stack.insert(stack.end(), linked.rbegin(), linked.rend());
    }
}

void CArchLogic::OnArchLoadFinished()
{
    if (m_vecDepartments.empty())
    {
        m_bArchLoaded = false;
        return;
    }
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    for (CDepartmentNode* p : m_vecDepartments)
    {
        p->FinishIndex();
        // Sorted before the keys are built, because ScanSearchKeys pairs ends[i] with the employee
        // at index i.
        p->SortEmployees();
        // Worked out with the load, not on the first keystroke.
        p->SearchKeys(pMatcher);
    }
    m_bArchLoaded = true;
}

CDepartmentNode* CArchLogic::FindDepartment(int32_t nId) const
{
    auto it = m_mapDepartments.find(nId);
    return it == m_mapDepartments.end() ? nullptr : it->second;
}

Employee* CArchLogic::FindEmployee(int32_t nDepartmentId, const CUIString& strJid) const
{
    CDepartmentNode* p = FindDepartment(nDepartmentId);
    return p ? p->FindEmployee(strJid) : nullptr;
}

bool CArchLogic::IsSelf(const CUIString& strJid) const
{
    IMtcContact* pModule = GetContactPtr();
    const TAccountInfo* pSelf = pModule ? pModule->GetSelfDetailInfo() : nullptr;
    return pSelf && strJid == CONTACT_ASCII(*pSelf, achJid);
}

void CArchLogic::SetListener(IEmployeeInterface* pListener)
{
    m_pListener = pListener;
    for (CDepartmentNode* p : m_vecDepartments)
        p->SetListener(pListener);
}

void CArchLogic::UpdateEmployeeState(const TContactState& tState)
{
    const CUIString strJid = ContactUtf8Field(tState.achJid, sizeof(tState.achJid));
    for (CDepartmentNode* pDept : m_vecDepartments)
    {
        Employee* p = pDept->FindEmployee(strJid);
        if (!p)
            continue;
        // Read before SetState overwrites it: the online filter below needs to know whether the
        // employee was offline until now.
        const uint32_t dwOld = p->GetState()->dwState;
        p->SetState(tState);
        const CUIString strId = DeptIdOf(pDept->GetId());
        if (m_pListener)
            m_pListener->SetEmployeeState(strId, strJid, tState);
        if (m_bOnlineFilter)
        {
            if (IsArchOffline(tState.dwState))
            {
                pDept->RemoveFromMatchList(strJid);
                if (m_pListener)
                    m_pListener->HideMatchedEmployee(strId, strJid);
                if (pDept->GetMatchList().empty())
                    CollapseUnmatched(pDept->GetId());
            }
            else if (IsArchOffline(dwOld))
            {
                // Reached only on a change from offline to online; between two online states the
                // employee is a match already. The emptiness is noted before the add, so the
                // listener learns whether this is the department's first match.
                const bool bWasEmpty = pDept->GetMatchList().empty();
                if (pDept->AddToMatchList(strJid) && m_pListener)
                    m_pListener->ShowMatchedEmployee(strId, strJid, bWasEmpty);
            }
        }
        pDept->RepositionEmployee(strJid);
    }
}

// Climbs from the department towards the root and stops at the first one that still counts a
// match. With 5 under 2 under 1 and another match left in 2, only 5 is hidden and 1 is not looked
// at.
void CArchLogic::CollapseUnmatched(int32_t nDepartmentId)
{
    // Bounded by the number of departments, whatever loop the parent ids form.
    size_t nSteps = m_vecDepartments.size();
    for (CDepartmentNode* p = FindDepartment(nDepartmentId); p && p->GetId() != 0 && nSteps-- > 0;
         p = p->GetParentId() == 0 ? nullptr : FindDepartment(p->GetParentId()))
    {
        if (p->GetEmployeeCount(true) != 0)
            return;
        if (m_pListener)
            m_pListener->HideMatchedDepartment(DeptIdOf(p->GetId()));
    }
}

void CArchLogic::UpdateEmployeeInfo(const TAccountInfo& a)
{
    const CUIString strJid = CONTACT_UTF8(a, achJid);
    for (CDepartmentNode* pDept : m_vecDepartments)
    {
        Employee* p = pDept->FindEmployee(strJid);
        if (!p)
            continue;
        p->SetName(CONTACT_UTF8(a, achName));
        p->SetE164(CONTACT_UTF8(a, achE164));
        p->SetEmail(CONTACT_UTF8(a, achentMail));
        p->SetMobile(CONTACT_UTF8(a, achMobileNum));
        p->SetExtension(CONTACT_UTF8(a, achExtNum));
        p->SetPortraitUrl(CONTACT_UTF8(a, achPortraitUrl));
        p->SetBrief(CONTACT_UTF8(a, achBrief));
        p->UpdateShowName();
        // The search keys are built from the fields just changed, so they are dropped after the
        // last setter; the next scan asks the department for them again through SearchKeys.
        pDept->InvalidateSearchKeys();
        if (m_pListener)
            m_pListener->SetEmployeeName(DeptIdOf(pDept->GetId()), strJid, p->GetShowName());
    }
}

void CArchLogic::SetAllOffline()
{
    for (CDepartmentNode* pDept : m_vecDepartments)
    {
        for (Employee* p : pDept->GetEmployeeList())
        {
            TContactState tOffline;
            NewContactState(tOffline);
            p->SetState(tOffline);
        }
        pDept->ResetCounts();
    }
    if (m_pListener)
        m_pListener->SetAllEmployeesOffline();
}

CArchLogic::CTextBatch::CTextBatch(CArchLogic& logic) : m_logic(logic)
{
    ++m_logic.m_nTextBatches;
    CDepartmentNode::HoldTexts(true);
}

// Batches nest: StartSearch opens one, and SetSearchMode and SearchEmployees each open another
// inside it. The count runs 1, 2, 1, 2, 1, 0, and only the step to 0 refreshes the stale texts,
// after this batch's hold has been released.
CArchLogic::CTextBatch::~CTextBatch()
{
    CDepartmentNode::HoldTexts(false);
    if (--m_logic.m_nTextBatches == 0)
        for (CDepartmentNode* p : m_logic.m_vecDepartments)
            if (p->IsTextStale())
                p->RefreshOwnText();
}

void CArchLogic::SetSearchMode(bool bOn)
{
    if (!bOn && !m_bSearchMode)
        return;
    CTextBatch texts(*this);
    m_bSearchMode = bOn;
    m_bOnlineFilter = false;
    m_bFound = false;
    m_strSearchKey.Empty();
    for (CDepartmentNode* p : m_vecDepartments)
    {
        p->ClearMatchList();
        p->SetMatchMode(bOn);
    }
    if (m_pListener)
        m_pListener->SetSearchMode(bOn);
}

void CArchLogic::ShowMatchedDepartments()
{
    if (!m_pListener)
        return;
    m_pListener->BeginMatchedDepartments();
    for (CDepartmentNode* p : m_vecDepartments)
        if (p->GetEmployeeCount(m_bSearchMode) != 0)
            m_pListener->ShowMatchedDepartment(DeptIdOf(p->GetId()), p->GetMatchList());
    m_pListener->EndMatchedDepartments();
}

// The keys of all employees of a department lie end to end, and ends[i] says where those of
// employee i stop; they start where the previous employee's stop. If prev.nName is 12,
// e.nWideEmail 12 and e.nName 15, this employee has no wide e-mail and the name is characters 12
// to 14. The narrow text holds e-mail, then full pinyin, in the same way. The key must not be
// empty.
template <class FnMatched>
void CArchLogic::ScanSearchKeys(const CUIString& strKey, FnMatched fnMatched)
{
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    const wchar_t* pKey = strKey;
    const size_t nKey = static_cast<size_t>(strKey.GetLength());
    // Every letter of the key stands in whatever it matches, wildcards or not:
    // a name lacking one is passed by, most names for a key of one letter.
    const uint32_t dwKeyLetters = CDepartmentNode::LettersOf(pKey, nKey);
    for (CDepartmentNode* pDept : m_vecDepartments)
    {
        const std::vector<Employee*>& list = pDept->GetEmployeeList();
        if (list.empty())
            continue;
        const CDepartmentNode::TSearchKeys& k = pDept->SearchKeys(pMatcher);
        const unsigned char* pNarrow = k.achNarrow.data();
        const wchar_t* pWide = k.achWide.data();
        const CPinyinMatcher::TUnit* pUnits = k.units.data();
        CDepartmentNode::TSearchKeys::TEnds prev = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < list.size(); ++i)
        {
            const CDepartmentNode::TSearchKeys::TEnds& e = k.ends[i];
            // The letter test comes first because it is a single operation. Key letters 101
            // (binary) against a name's 100 leave 001, a letter the name lacks, so none of the
            // text comparisons run. Without a matcher only the e-mail is compared.
            const bool bMatch =
                (dwKeyLetters & ~e.dwLetters) == 0 &&
                (ArchOccursIn(pNarrow + prev.nFull, e.nNarrowEmail - prev.nFull, pKey, nKey) ||
                ArchOccursIn(pWide + prev.nName, e.nWideEmail - prev.nName, pKey, nKey) ||
                (pMatcher && (pMatcher->IsTextMatch(pWide + e.nWideEmail, e.nName - e.nWideEmail, strKey) ||
                              (e.nName != e.nWideEmail &&
                               pMatcher->IsFormsMatch(pUnits + prev.nInitials, e.nInitials - prev.nInitials,
                                                      pNarrow + e.nNarrowEmail, e.nFull - e.nNarrowEmail, strKey)))));
            // The callback runs while list, k and the raw pointers into the keys are in use, so it
            // must not add, remove or reorder employees or invalidate the keys.
            if (bMatch)
                fnMatched(pDept, list[i]);
            prev = e;
        }
    }
}

bool CArchLogic::SearchEmployees(const CUIString& strKey)
{
    CTextBatch texts(*this);
    m_strSearchKey = strKey;
    m_bOnlineFilter = false;
    m_bFound = false;
    for (CDepartmentNode* p : m_vecDepartments)
        p->ClearMatchList();
    auto fnMatched = [this](CDepartmentNode* pDept, Employee* p) {
        m_bFound = true;
        pDept->AddToMatchList(p);
    };
    // A key that is a valid E.164 number is compared with the E.164 numbers alone, not with names
    // or e-mails. An empty key also stays away from ScanSearchKeys, which needs a first character.
    const bool bNumber = CCallAddr::IsValidE164(static_cast<const wchar_t*>(strKey)) != FALSE;
    if (bNumber || strKey.IsEmpty())
    {
        for (CDepartmentNode* pDept : m_vecDepartments)
            for (Employee* p : pDept->GetEmployeeList())
                if (bNumber ? ArchOccurs(p->GetE164(), strKey)
                            : ArchOccurs(p->EmailText(), strKey) || ArchNameMatches(p->NameText(), strKey))
                    fnMatched(pDept, p);
    }
    else
        ScanSearchKeys(strKey, fnMatched);
    ShowMatchedDepartments();
    return m_bFound;
}

bool CArchLogic::StartSearch(const CUIString& strKey)
{
    CTextBatch texts(*this);
    SetSearchMode(true);
    return SearchEmployees(strKey);
}

bool CArchLogic::SearchEmployeesFor(const CUIString& strKey, IEmployeeInterface* pTarget)
{
    bool bFound = false;
    auto fnMatched = [&bFound, pTarget](CDepartmentNode* pDept, Employee* p) {
        bFound = true;
        if (pTarget)
            pTarget->ShowMatchedEmployee(DeptIdOf(pDept->GetId()), p->GetJid(), true);
    };
    const bool bNumber = CCallAddr::IsValidE164(static_cast<const wchar_t*>(strKey)) != FALSE;
    // Wider than the E.164 test: a key such as 010-62 is compared with extensions and mobile
    // numbers exactly as typed, hyphen included, and with E.164 numbers only if it is valid as
    // one.
    const bool bDial = IsArchDialString(strKey);
    if (bDial || strKey.IsEmpty())
    {
        for (CDepartmentNode* pDept : m_vecDepartments)
            for (Employee* p : pDept->GetEmployeeList())
            {
                bool bMatch;
                if (bDial)
                    bMatch = ArchOccurs(p->GetExtension(), strKey) || ArchOccurs(p->GetMobile(), strKey) ||
                             (bNumber && ArchOccurs(p->GetE164(), strKey));
                else
                    bMatch = ArchOccurs(p->EmailText(), strKey) || ArchNameMatches(p->NameText(), strKey);
                if (bMatch)
                    fnMatched(pDept, p);
            }
    }
    else
        ScanSearchKeys(strKey, fnMatched);
    return bFound;
}

// Expects SetSearchMode(true) to have run just before. That call empties the match lists, which
// are only added to here, and makes ShowMatchedDepartments ask for matched counts. Called
// afterwards instead, it would switch the online filter off again.
void CArchLogic::ShowOnlineOnly()
{
    CTextBatch texts(*this);
    m_bOnlineFilter = true;
    m_strSearchKey.Empty();
    m_bFound = true;
    for (CDepartmentNode* pDept : m_vecDepartments)
        for (Employee* p : pDept->GetEmployeeList())
            if (!IsArchOffline(p->GetState()->dwState))
                pDept->AddToMatchList(p);
    ShowMatchedDepartments();
}

void CArchLogic::RefreshArchitecture()
{
    m_bArchLoaded = false;
    m_bArchLoadStarted = false;
    ClearDepartments();
    if (IMtcContact* pModule = GetContactPtr())
        pModule->RefreshArchitecture();
}

void CArchLogic::Reset()
{
    // The search is ended in the fields alone, without SetSearchMode(false): the nodes and their
    // match lists are deleted a few lines below, and the listener is told there to remove its
    // items.
    if (m_bSearchMode)
    {
        m_bSearchMode = false;
        m_bOnlineFilter = false;
        m_bFound = false;
        m_strSearchKey.Empty();
    }
    m_bArchLoaded = false;
    m_bArchLoadStarted = false;
    ClearDepartments();
}

// Without a contact module it prints 0, the same as for a stored version of 0.
void getdepartmentfileversion()
{
    IMtcContact* pModule = GetContactPtr();
    TarskPrintf(TRUE, FALSE, "组织架构本地文件版本号是 : %lld\n",
                static_cast<long long>(pModule ? pModule->GetDepartmentFileVersion() : 0));
}

void getdepartmentserverversion()
{
    IMtcContact* pModule = GetContactPtr();
    TarskPrintf(TRUE, FALSE, "组织架构服务器版本号是 : %lld\n",
                static_cast<long long>(pModule ? pModule->GetDepartmentServerVersion() : 0));
}
