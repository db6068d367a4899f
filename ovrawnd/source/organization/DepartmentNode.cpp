/*
 * Keeps one department's employees in presence order and under a jid index, holds the matches of a
 * search, and builds the header texts with counts over the whole subtree. The presence list, the
 * index and the match list point to the same records, and the presence list alone owns them.
 * AddEmployee appends and indexes a record; SortEmployees or RepositionEmployee then orders the
 * list and sets the own online count. Changes to names, lists or counts end in RefreshTexts, which
 * drops the cached totals up the parent chain and rebuilds the texts there, or marks them stale
 * while texts are held.
 */
#include "organization/DepartmentNode.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <utility>

#include "IMtcContact.h"
#include "VerAde.h"
#include "ZqvMtOrgTypes.h"
#include "organization/BaseContact.h"
#include "organization/IEmployeeInterface.h"

namespace {

// The block an employee of this state is sorted into: online, in conference,
// no-disturb, leave, the rest.
int PresenceBlock(uint32_t dwState)
{
    // The number is the place in the list, so the order of the cases is the order of the rows.
    // Block 4 takes every state not named here, and SortEmployees and RepositionEmployee count it
    // as not online.
    switch (dwState)
    {
    case CONTACT_STATE_ONLINE: return 0;
    case CONTACT_STATE_CONF: return 1;
    case CONTACT_STATE_NODISTURB: return 2;
    case CONTACT_STATE_LEAVE: return 3;
    default: return 4;
    }
}

std::string DeptField(const char* p, size_t n)
{
    // The record's fields are char arrays of fixed size. The length is bounded by the array, so a
    // field filled to its last byte, with no terminator, is still read within its limits.
    return std::string(p, strnlen(p, n));
}

}  // namespace

CDepartmentNode::~CDepartmentNode()
{
    // The index and the match list only borrow these records, so this is the one place that
    // deletes them.
    for (Employee* p : m_vecEmployees)
        delete p;
    m_vecByJid.clear();
    m_vecTailHash.clear();
    m_vecEmployees.clear();
    m_vecMatched.clear();
    // The children outlive this node, and their changes climb by m_pParent. Without the reset, the
    // next one would climb into freed memory.
    for (CDepartmentNode* pChild : m_vecChildren)
        pChild->m_pParent = nullptr;
    m_vecChildren.clear();
    // Found by id, so the id must still be the one the parent's list holds. The parent recounts
    // and rebuilds its texts without this department.
    if (m_pParent)
        m_pParent->RemoveChild(m_nId);
}

namespace {
// A search rebuilds the texts of thousands of departments: digits written
// here cost a fraction of the formatting functions' time under Wine.
wchar_t* PutNumber(wchar_t* p, int n)
{
    wchar_t digits[12];
    int i = 0;
    // Negating in unsigned arithmetic also covers the lowest int, whose positive value does not
    // fit an int.
    unsigned u = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    do
        digits[i++] = static_cast<wchar_t>(L'0' + u % 10);
    while ((u /= 10) != 0);
    if (n < 0)
        *p++ = L'-';
    // The digits were taken from the low end, so they are written backwards: 120 is stored as 0,
    // 2, 1 and comes out as 120.
    while (i)
        *p++ = digits[--i];
    *p = 0;
    // Points at the terminator, so a caller can go on writing there, as AppendCounts does with its
    // slash.
    return p;
}

// "   online/total".
void AppendCounts(CUIString& s, int nOnline, int nTotal)
{
    // Room for the worst case: three spaces, two numbers of up to 11 characters each, the slash
    // and the terminator make 27.
    wchar_t buf[32] = L"   ";
    wchar_t* p = PutNumber(buf + 3, nOnline);
    *p++ = L'/';
    PutNumber(p, nTotal);
    s += buf;
}
}  // namespace

uint32_t CDepartmentNode::LettersOf(const wchar_t* p, size_t n)
{
    // Bit 0 stands for a and bit 25 for z; other characters set nothing. "Bob7" gives bits 1 and
    // 14, 0x4002.
    uint32_t dw = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t c = p[i] >= L'A' && p[i] <= L'Z' ? static_cast<wchar_t>(p[i] - L'A' + L'a') : p[i];
        if (c >= L'a' && c <= L'z')
            dw |= 1u << (c - L'a');
    }
    return dw;
}

CUIString CDepartmentNode::IdTextOf(int32_t nId)
{
    wchar_t buf[16];
    PutNumber(buf, nId);
    return CUIString(buf);
}

CUIString CDepartmentNode::IdText() const
{
    return IdTextOf(m_nId);
}

void CDepartmentNode::SetName(const CUIString& strName)
{
    m_strName = strName;
    RefreshTexts();
}

void CDepartmentNode::SetParent(CDepartmentNode* pParent)
{
    // Sets the upward link alone; AddChildDepartment fills the parent's child list. Both are
    // needed: counts are summed down the child lists, while changes climb by the parent links.
    m_pParent = pParent;
    if (pParent)
        pParent->InvalidateTotals();
}

void CDepartmentNode::SetMatchMode(bool bOn)
{
    // Both texts exist in either mode, but the listener shows the one the mode picks, so it has to
    // be told again.
    m_bMatchMode = bOn;
    RefreshTexts();
}

bool CDepartmentNode::AddEmployee(const tagTMTWbParse_Zorvik_User_Api& tUser)
{
    Employee* pNew = new Employee(tUser);
    pNew->SetGroupName(m_strName);
    TContactState tState;
    NewContactState(tState);
    // Without the contact module the state stays as NewContactState left it.
    if (IMtcContact* pModule = GetContactPtr())
    {
        const std::string strJid = DeptField(tUser.achJid, sizeof(tUser.achJid));
        // A record without a jid is asked for by its E.164 number instead. Such a record is never
        // taken for the logged-in user, whose check needs a jid.
        const std::string strKey = strJid.empty() ? DeptField(tUser.achE164, sizeof(tUser.achE164)) : strJid;
        pModule->GetContactState(strKey.c_str(), &tState, 0);
        const TAccountInfo* pSelf = strJid.empty() ? nullptr : pModule->GetSelfDetailInfo();
        if (pSelf && strJid == DeptField(pSelf->achJid, sizeof(pSelf->achJid)))
            if (const TContactState* pOwn = pModule->GetSelfState())
                tState = *pOwn;
    }
    pNew->SetState(tState);
    // Appended without regard to presence, and m_nOnline is not raised here: the place and the
    // online count come with the next sort or reposition.
    m_vecEmployees.push_back(pNew);
    m_bKeysValid = false;
    AddToIndex(pNew);
    RefreshTexts();
    return true;
}

namespace {

uint32_t JidHash(const CUIString& strJid)
{
    // Unsigned, so the multiplication wraps by definition. Two jids can share a hash, which is why
    // FindEmployee still compares the texts.
    uint32_t h = 2166136261u;
    const wchar_t* p = strJid;
    for (int i = 0; i < strJid.GetLength(); ++i)
        h = (h ^ static_cast<uint32_t>(p[i])) * 16777619u;
    return h;
}

// The first of [first, last), sorted by jid, whose jid is not below strJid.
std::vector<Employee*>::const_iterator LowerByJid(std::vector<Employee*>::const_iterator first,
                                                  std::vector<Employee*>::const_iterator last, const CUIString& strJid)
{
    return std::lower_bound(first, last, strJid, [](const Employee* e, const CUIString& s) { return e->JidText() < s; });
}

bool JidLess(const Employee* a, const Employee* b)
{
    // The same order as in LowerByJid. The sort, the merge and the lookups must agree on it, or
    // the binary search misses records.
    return a->JidText() < b->JidText();
}

}  // namespace

void CDepartmentNode::AddToIndex(Employee* pNew)
{
    // New records wait in a short tail that lookups scan by hash: inserting
    // each at its place moved the whole index for every record a large
    // department's load delivered out of jid order.
    m_vecByJid.push_back(pNew);
    // The hashes run parallel to the last entries of m_vecByJid, and their number alone marks
    // where the sorted part ends. Both vectors must grow together.
    m_vecTailHash.push_back(JidHash(pNew->JidText()));
    if (m_vecTailHash.size() >= kIndexTail)
        MergeIndexTail();
}

void CDepartmentNode::MergeIndexTail()
{
    if (m_vecTailHash.empty())
        return;
    const auto sortedEnd = m_vecByJid.begin() + static_cast<std::ptrdiff_t>(m_vecByJid.size() - m_vecTailHash.size());
    // Stable: of two records of a jid the later stays after the earlier.
    std::stable_sort(sortedEnd, m_vecByJid.end(), JidLess);
    std::vector<Employee*> merged;
    merged.reserve(m_vecByJid.size());
    auto at = m_vecByJid.cbegin();
    const auto prefixEnd = m_vecByJid.cbegin() + (sortedEnd - m_vecByJid.begin());
    // One pass over both parts. Sorted a, c, e with the tail b, c2 (the same jid as c): a is
    // copied and b added, c is copied and replaced by c2, and e follows after the loop, giving a,
    // b, c2, e. The replaced record leaves the index only; m_vecEmployees still owns it.
    for (auto t = prefixEnd; t != m_vecByJid.cend(); ++t)
    {
        // The sorted part up to the tail's record in one copy; equal jids stay before it.
        const auto upto = std::upper_bound(at, prefixEnd, *t, JidLess);
        merged.insert(merged.end(), at, upto);
        at = upto;
        // A later record of a jid takes the lookups: it replaces the entry before it.
        if (!merged.empty() && !JidLess(merged.back(), *t))
            merged.back() = *t;
        else
            merged.push_back(*t);
    }
    merged.insert(merged.end(), at, prefixEnd);
    // The iterators above point into the old vector, so the result is built apart and swapped in
    // last. Clearing the hashes then declares the whole index sorted.
    m_vecByJid.swap(merged);
    m_vecTailHash.clear();
}

void CDepartmentNode::FinishIndex()
{
    // Records can still be added afterwards; they start a new tail.
    MergeIndexTail();
    m_vecTailHash.shrink_to_fit();
}

Employee* CDepartmentNode::FindEmployee(const CUIString& strJid) const
{
    // The tail first, latest first: a record there came after every sorted one.
    if (!m_vecTailHash.empty())
    {
        const uint32_t h = JidHash(strJid);
        const size_t nSorted = m_vecByJid.size() - m_vecTailHash.size();
        // The hash is compared first, so nearly all of the tail is passed over without touching a
        // record.
        for (size_t i = m_vecTailHash.size(); i-- > 0;)
            if (m_vecTailHash[i] == h && m_vecByJid[nSorted + i]->JidText() == strJid)
                return m_vecByJid[nSorted + i];
    }
    const auto sortedEnd = m_vecByJid.cend() - static_cast<std::ptrdiff_t>(m_vecTailHash.size());
    auto it = LowerByJid(m_vecByJid.cbegin(), sortedEnd, strJid);
    // The lower bound is the first jid not below the one sought; it is a hit only if the sought
    // one is not below it either. An unknown jid gives null.
    return it != sortedEnd && !(strJid < (*it)->JidText()) ? *it : nullptr;
}

void CDepartmentNode::AddChildDepartment(CDepartmentNode* pChild)
{
    if (!pChild)
        return;
    // Does not set the child's own parent link and does not look for duplicates.
    m_vecChildren.push_back(pChild);
    RefreshTexts();
}

void CDepartmentNode::RemoveChild(int32_t nId)
{
    auto it = std::find_if(m_vecChildren.begin(), m_vecChildren.end(),
                           [nId](const CDepartmentNode* p) { return p->GetId() == nId; });
    if (it == m_vecChildren.end())
        return;
    m_vecChildren.erase(it);
    RefreshTexts();
}

bool CDepartmentNode::AddToMatchList(const CUIString& strJid)
{
    Employee* p = FindEmployee(strJid);
    if (!p)
        return false;
    AddToMatchList(p);
    return true;
}

void CDepartmentNode::AddToMatchList(Employee* p)
{
    // The employee must not be in the match list yet, since nothing here looks for it.
    p->SetMatched(1);
    // Online matches go to the front, the latest first, the others to the end: A offline, then B
    // and C online, gives C, B, A with a count of 2.
    if (CountsAsOnline(p->GetState()->dwState))
    {
        m_vecMatched.insert(m_vecMatched.begin(), p);
        ++m_nMatchOnline;
    }
    else
        m_vecMatched.push_back(p);
    RefreshTexts();
}

void CDepartmentNode::RemoveFromMatchList(const CUIString& strJid)
{
    // A jid that is not in the match list changes nothing, neither counts nor texts.
    auto it = std::find_if(m_vecMatched.begin(), m_vecMatched.end(),
                           [&strJid](const Employee* p) { return p->GetJid() == strJid; });
    if (it == m_vecMatched.end())
        return;
    if (m_nMatchOnline > 0)
        --m_nMatchOnline;
    (*it)->SetMatched(0);
    m_vecMatched.erase(it);
    RefreshTexts();
}

void CDepartmentNode::ClearMatchList()
{
    // Most departments match nothing: their counts and texts stay as they are.
    if (m_vecMatched.empty() && m_nMatchOnline == 0)
        return;
    // The flags go first, while the list still tells which records carry them.
    for (Employee* p : m_vecMatched)
        p->SetMatched(0);
    m_vecMatched.clear();
    m_nMatchOnline = 0;
    RefreshTexts();
}

void CDepartmentNode::SortEmployees()
{
    m_nOnline = 0;
    // Within a block the employees keep their earlier order. A offline, B online, C in conference
    // and D online become B, D, C, A, with 3 online.
    std::vector<Employee*> blocks[5];
    for (Employee* p : m_vecEmployees)
    {
        const int n = PresenceBlock(p->GetState()->dwState);
        if (n < 4)
            ++m_nOnline;
        blocks[n].push_back(p);
    }
    m_vecEmployees.clear();
    for (std::vector<Employee*>& b : blocks)
        m_vecEmployees.insert(m_vecEmployees.end(), b.begin(), b.end());
    if (!m_vecEmployees.empty() && m_pListener)
        m_pListener->SortDepartmentItems(IdText(), m_vecEmployees);
    RefreshTexts();
    m_bSorted = true;
    // The search keys are stored in list order, so a new order makes them wrong even though no
    // text changed.
    m_bKeysValid = false;
}

void CDepartmentNode::RepositionEmployee(const CUIString& strJid)
{
    // Moving one row makes sense only in a list that is already in blocks; until then the whole
    // list is sorted.
    if (!m_bSorted)
    {
        SortEmployees();
        return;
    }
    // The counts use the new states and include the employee to be moved. The list size in nAt
    // means not found; the counts are then still renewed.
    int anAll[5] = {0, 0, 0, 0, 0};
    int anMatched[5] = {0, 0, 0, 0, 0};
    size_t nAt = m_vecEmployees.size();
    for (size_t i = 0; i < m_vecEmployees.size(); ++i)
    {
        Employee* p = m_vecEmployees[i];
        const int n = PresenceBlock(p->GetState()->dwState);
        ++anAll[n];
        if (p->IsMatched())
            ++anMatched[n];
        if (nAt == m_vecEmployees.size() && p->GetJid() == strJid)
            nAt = i;
    }
    if (nAt < m_vecEmployees.size())
    {
        Employee* p = m_vecEmployees[nAt];
        m_vecEmployees.erase(m_vecEmployees.begin() + static_cast<std::ptrdiff_t>(nAt));
        size_t nPos = m_vecEmployees.size();
        // The employee goes to the front of its new block, behind all earlier blocks, whose counts
        // do not include it. With blocks of 2, 1, 0, 3 and 4, one now on leave goes to 2 + 1 + 0 =
        // 3, and 10 - 4 = 6 are online. The last block takes it at the very end.
        switch (PresenceBlock(p->GetState()->dwState))
        {
        case 0: nPos = 0; break;
        case 1: nPos = static_cast<size_t>(anAll[0]); break;
        case 2: nPos = static_cast<size_t>(anAll[0] + anAll[1]); break;
        case 3: nPos = static_cast<size_t>(anAll[0] + anAll[1] + anAll[2]); break;
        default: break;
        }
        nPos = std::min(nPos, m_vecEmployees.size());
        m_vecEmployees.insert(m_vecEmployees.begin() + static_cast<std::ptrdiff_t>(nPos), p);
        m_bKeysValid = false;
        if (m_pListener)
            m_pListener->MoveEmployeeItem(IdText(), strJid, static_cast<int>(nPos),
                                          static_cast<int>(m_vecEmployees.size()));
    }
    m_nMatchOnline = std::max(0, static_cast<int>(m_vecMatched.size()) - anMatched[4]);
    m_nOnline = static_cast<int>(m_vecEmployees.size()) - anAll[4];
    RefreshTexts();
}

const CDepartmentNode::TSearchKeys& CDepartmentNode::SearchKeys(CPinyinMatcher* pMatcher)
{
    const uint32_t dwGeneration = CPinyinMatcher::GetTableGeneration();
    // The size check also catches a list that grew or shrank without the flag being cleared.
    if (m_bKeysValid && m_dwKeysGeneration == dwGeneration && m_keys.ends.size() == m_vecEmployees.size())
        return m_keys;
    TSearchKeys k;
    k.ends.reserve(m_vecEmployees.size());
    std::vector<CPinyinMatcher::TUnit> forms;
    for (const Employee* p : m_vecEmployees)
    {
        TSearchKeys::TEnds e;
        const CUIString& strEmail = p->EmailText();
        const wchar_t* pEmail = strEmail;
        const size_t nEmail = static_cast<size_t>(strEmail.GetLength());
        if (std::all_of(pEmail, pEmail + nEmail, [](wchar_t c) { return c < 256; }))
            k.achNarrow.insert(k.achNarrow.end(), pEmail, pEmail + nEmail);
        else
            k.achWide.insert(k.achWide.end(), pEmail, pEmail + nEmail);
        // The ends are running totals over all employees. For a first employee with a 4-character
        // narrow e-mail, a 2-character name, 2 initials and 5 letters of full pinyin they are:
        // nNarrowEmail 4, nWideEmail 0, nName 2, nInitials 2, nFull 9. An e-mail stored in one
        // array leaves an empty range in the other.
        e.nNarrowEmail = static_cast<uint32_t>(k.achNarrow.size());
        e.nWideEmail = static_cast<uint32_t>(k.achWide.size());
        const CUIString& strName = p->NameText();
        const wchar_t* pName = strName;
        const size_t nName = static_cast<size_t>(strName.GetLength());
        k.achWide.insert(k.achWide.end(), pName, pName + nName);
        e.nName = static_cast<uint32_t>(k.achWide.size());
        forms.clear();
        // The initials come first in forms and the return value is their number; the rest is the
        // full pinyin. Without a matcher or a name both ranges stay empty.
        const size_t nInitials = pMatcher && nName ? pMatcher->AppendNameForms(pName, nName, forms) : 0;
        k.units.insert(k.units.end(), forms.begin(), forms.begin() + static_cast<std::ptrdiff_t>(nInitials));
        e.nInitials = static_cast<uint32_t>(k.units.size());
        // Full pinyin is ASCII alone.
        for (size_t i = nInitials; i < forms.size(); ++i)
            k.achNarrow.push_back(static_cast<unsigned char>(forms[i].ch));
        e.nFull = static_cast<uint32_t>(k.achNarrow.size());
        e.dwLetters = LettersOf(pEmail, nEmail) | LettersOf(pName, nName);
        for (const CPinyinMatcher::TUnit& u : forms)
            e.dwLetters |= u.dwLetters | LettersOf(&u.ch, 1);
        k.ends.push_back(e);
    }
    k.achNarrow.shrink_to_fit();
    k.achWide.shrink_to_fit();
    k.units.shrink_to_fit();
    m_keys = std::move(k);
    m_bKeysValid = true;
    m_dwKeysGeneration = dwGeneration;
    return m_keys;
}

void CDepartmentNode::ResetCounts()
{
    // Clears this department's own count; those below it need their own call.
    m_nOnline = 0;
    if (m_bMatchMode)
        m_nMatchOnline = 0;
    RefreshTexts();
}

void CDepartmentNode::InvalidateTotals()
{
    // An invalid node's ancestors are invalid already.
    for (CDepartmentNode* p = this; p && p->m_bTotalsValid; p = p->m_pParent)
        p->m_bTotalsValid = false;
}

void CDepartmentNode::ValidateTotals() const
{
    if (m_bTotalsValid)
        return;
    // Post order with a stack of its own: a deep organisation must not run
    // the UI thread's stack out.
    std::vector<std::pair<const CDepartmentNode*, size_t>> stack{{this, 0}};
    m_bTotalsValid = true;  // marks the nodes on the way, so a loop ends
    while (!stack.empty())
    {
        auto& top = stack.back();
        const CDepartmentNode* p = top.first;
        if (top.second < p->m_vecChildren.size())
        {
            // The index moves on before the push, because emplace_back may move the stack's
            // storage and leave top dangling. Nothing uses top after it.
            const CDepartmentNode* c = p->m_vecChildren[top.second++];
            // A valid child either kept its totals, and its subtree need not be walked, or is
            // already on the stack.
            if (!c->m_bTotalsValid)
            {
                c->m_bTotalsValid = true;
                stack.emplace_back(c, 0);
            }
            continue;
        }
        // Reached once every child has been dealt with, so one level of adding is enough: 2 of 5
        // here and 3 of 10 in a child give 5 of 15.
        p->m_anTotalOnline[0] = p->m_nOnline;
        p->m_anTotalOnline[1] = p->m_nMatchOnline;
        p->m_anTotalCount[0] = static_cast<int>(p->m_vecEmployees.size());
        p->m_anTotalCount[1] = static_cast<int>(p->m_vecMatched.size());
        for (const CDepartmentNode* c : p->m_vecChildren)
            for (int i = 0; i < 2; ++i)
            {
                p->m_anTotalOnline[i] += c->m_anTotalOnline[i];
                p->m_anTotalCount[i] += c->m_anTotalCount[i];
            }
        stack.pop_back();
    }
}

int CDepartmentNode::GetOnlineCount(bool bMatch) const
{
    ValidateTotals();
    return m_anTotalOnline[bMatch ? 1 : 0];
}

int CDepartmentNode::GetEmployeeCount(bool bMatch) const
{
    ValidateTotals();
    return m_anTotalCount[bMatch ? 1 : 0];
}

namespace {
int g_nTextHolds = 0;  // the UI thread's alone
}  // namespace

void CDepartmentNode::HoldTexts(bool bHold)
{
    // Holds nest, and texts are rebuilt directly again once the last one is released. The release
    // itself refreshes nothing, and one without a hold is ignored.
    if (bHold)
        ++g_nTextHolds;
    else if (g_nTextHolds > 0)
        --g_nTextHolds;
}

void CDepartmentNode::RefreshTexts()
{
    InvalidateTotals();
    m_bTotalsValid = false;
    if (g_nTextHolds > 0)
    {
        // A stale department's departments above are stale already.
        for (CDepartmentNode* p = this; p && !p->m_bTextStale; p = p->m_pParent)
            p->m_bTextStale = true;
        return;
    }
    // Every change climbs to the root, each department's counts taking in its own.
    for (CDepartmentNode* p = this; p; p = p->m_pParent)
        p->RefreshOwnText();
}

void CDepartmentNode::RefreshOwnText()
{
    // Texts read like "Sales   3/12". The match text counts the match lists, the full text all
    // employees.
    m_bTextStale = false;
    m_strMatchText = m_strName;
    AppendCounts(m_strMatchText, GetOnlineCount(true), GetEmployeeCount(true));
    m_strFullText = m_strName;
    AppendCounts(m_strFullText, GetOnlineCount(false), GetEmployeeCount(false));
    if (m_pListener)
        m_pListener->SetDepartmentText(IdText(), GetDisplayText());
}
