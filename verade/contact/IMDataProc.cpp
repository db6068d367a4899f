/*
 * Keeps the company's departments and users in process-wide linked lists, so that they can be
 * looked up, walked and dropped as a whole. A department has to be inserted before its users;
 * CreateDepartmentTree then links the hashed departments below the root. Hash buckets, tree and
 * side indexes all point at the same arena nodes, so a pointer handed out is good only until the
 * next reset. Walks count themselves and poll a stop flag; ResetOrganlStructure raises the flag,
 * waits for the count to reach zero and then releases everything. The index lock covers the two
 * side indexes, not the lists.
 */
#include "IMDataProc.h"
#include "contact/OrgKeyIndex.h"
#include "contact/OrgNodeArena.h"
#include "contact/OrgStoreStats.h"

#include <windows.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "UICriticalSection.h"

namespace
{
// The store's state is the process's, not an instance's.
_DEPARTMENT* g_pOrgRoot = nullptr;
// List heads, picked by department id modulo the bucket count. They are usable only after
// OrgEnsureBuckets has run.
_LIST_HEAD g_atOrgDepHash[IMDATA_DEPARTMENT_BUCKETS];
// Employee nodes, picked by JidHash of the jid modulo the bucket count.
_LIST_HEAD g_atOrgEmpHash[IMDATA_EMPLOYEE_BUCKETS];
// Readers that must not set up the buckets themselves test this flag and report "not found"
// instead.
bool g_bOrgBucketsReady = false;
// Walks now alive, including those about to be refused; a reset waits until this is zero.
volatile LONG g_lOrgWalkers = 0;
// A stored user counts twice here, once for its user node and once for its employee node.
volatile LONG g_lOrgLiveNodes = 0;      // departments, users and employee nodes held
// Nonzero from the start of a reset to its end.
volatile LONG g_lOrgStopWalks = 0;
// Every node lives until the next reset, which frees them all at once.
COrgNodeArena* g_pOrgArena = nullptr;

// The side indexes: the first user node of each jid, and the department
// users by E.164 number and e-mail address. The loader thread fills them
// while the UI thread looks up, so they have a lock of their own. Never
// freed: a late reset at process end still finds them.
COrgKeyIndex* g_pOrgJidIndex = new COrgKeyIndex();
// One user can stand here twice, under the hash of the number and under that of the mail address.
COrgKeyIndex* g_pOrgNumberIndex = new COrgKeyIndex();
// Held while Find runs its callback, so the callbacks used here do not take it again.
CUICriticalSection* g_pOrgIndexLock = new CUICriticalSection();
// The store's own methods do not take this lock; callers bracket their work with
// OrgStoreLockRecords and OrgStoreUnlockRecords.
CUICriticalSection* g_pOrgRecordLock = new CUICriticalSection();

// Holds the index lock until the end of the block, so that early returns release it too.
class COrgIndexScope
{
public:
    COrgIndexScope() { g_pOrgIndexLock->Lock(); }
    ~COrgIndexScope() { g_pOrgIndexLock->Unlock(); }
    COrgIndexScope(const COrgIndexScope&) = delete;
    COrgIndexScope& operator=(const COrgIndexScope&) = delete;
};

// Deeper than any real company; keeps bad parent data from exhausting the stack.
const int kOrgMaxTreeDepth = 256;

// A link that points at itself means both an empty list and a node that is in no list.
void OrgListInit(_LIST_HEAD* p)
{
    p->next = p->prev = p;
}

// Works on a node's own link as well: the tree build uses it to ask whether a department has
// already been linked.
bool OrgListEmpty(const _LIST_HEAD* p)
{
    return p->next == p;
}

// Appending keeps insertion order, which decides the first match of a lookup and the order of the
// walks.
void OrgListAddTail(_LIST_HEAD* pNew, _LIST_HEAD* pHead)
{
    pNew->prev = pHead->prev;
    pNew->next = pHead;
    pHead->prev->next = pNew;
    pHead->prev = pNew;
}

// Pointing the removed link at itself makes a second removal harmless, since it then writes only
// to itself.
void OrgListDel(_LIST_HEAD* p)
{
    p->prev->next = p->next;
    p->next->prev = p->prev;
    OrgListInit(p);
}

// Steps back from a link to the structure around it. The offset must be that of the link the list
// runs through: a department has one link for its bucket and another for its siblings, and mixing
// them up yields a wrong address.
template <class T>
T* OrgEntry(_LIST_HEAD* p, size_t nLinkOffset)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(p) - nLinkOffset);
}
#define ORG_ENTRY(p, type, link) OrgEntry<type>((p), offsetof(type, link))

// Builds a node in arena memory, or returns null when there is none. Nodes are not deleted one by
// one, and the caller still has to set up the links and the record.
template <class T>
T* OrgNewNode()
{
    if (!g_pOrgArena)
        g_pOrgArena = new (std::nothrow) COrgNodeArena();
    void* p = g_pOrgArena ? g_pOrgArena->Allocate(sizeof(T), alignof(T)) : nullptr;
    return p ? new (p) T : nullptr;
}

// Runs its loops once only: pointing a filled head at itself again would lose every node in that
// bucket.
void OrgEnsureBuckets()
{
    if (g_bOrgBucketsReady)
        return;
    for (_LIST_HEAD& h : g_atOrgDepHash)
        OrgListInit(&h);
    for (_LIST_HEAD& h : g_atOrgEmpHash)
        OrgListInit(&h);
    g_bOrgBucketsReady = true;
}

// The field may fill its whole array with no terminating zero, so its length is bounded by nSize.
// A 4-byte field holding "abcd" equals the text "abcd" but not "abc".
bool OrgFieldEquals(const char* pField, size_t nSize, const char* psz)
{
    size_t n = strnlen(pField, nSize);
    return strlen(psz) == n && memcmp(pField, psz, n) == 0;
}

// Hashes a copy one byte longer than the field, so that a field filled to its last byte still ends
// in a zero.
template <size_t N>
uint32_t OrgFieldHash(const char (&achField)[N])
{
    char achText[N + 1] = "";
    memcpy(achText, achField, N);
    return IMDataProc::JidHash(achText);
}

// Different jids can share a hash, so the text itself decides.
bool OrgUserHasJid(void* pItem, void* pContext)
{
    const _USER* pUser = static_cast<const _USER*>(pItem);
    return OrgFieldEquals(pUser->tUser.achJid, sizeof(pUser->tUser.achJid), static_cast<const char*>(pContext));
}

// Compares addresses, which turns Find into the question whether this very user is already listed
// under a hash.
bool OrgIsItem(void* pItem, void* pContext)
{
    return pItem == pContext;
}

// Puts the user's current E.164 number and e-mail address in the index,
// each once.
void OrgIndexNumbers(_USER* pUser)
{
    const struct
    {
        bool bEmpty;
        uint32_t dwHash;
    } keys[] = {{pUser->tUser.achE164[0] == 0, OrgFieldHash(pUser->tUser.achE164)},
                {pUser->tUser.achentMail[0] == 0, OrgFieldHash(pUser->tUser.achentMail)}};
    for (const auto& k : keys)
    {
        if (!k.bEmpty && !g_pOrgNumberIndex->Find(k.dwHash, &OrgIsItem, pUser))
            g_pOrgNumberIndex->Add(k.dwHash, pUser);
    }
}

// Counts a walk for as long as it runs; a walk that starts while a reset is
// under way does nothing.
class COrgWalk
{
public:
    COrgWalk() : m_bOk(true)
    {
        // Count first, then look at the flag. The other way round, a reset could see no walkers
        // between the two steps and release the nodes under this walk.
        InterlockedIncrement(&g_lOrgWalkers);
        if (InterlockedCompareExchange(&g_lOrgStopWalks, 0, 0))
            m_bOk = false;
    }
    // Refused walks were counted as well, so the count is taken back in either case.
    ~COrgWalk() { InterlockedDecrement(&g_lOrgWalkers); }
    bool Ok() const { return m_bOk; }
    // Exchanging 0 for 0 changes nothing and serves as an atomic read.
    static bool Stopped() { return InterlockedCompareExchange(&g_lOrgStopWalks, 0, 0) != 0; }

private:
    bool m_bOk;
};
}

long OrgStoreLiveNodes()
{
    return InterlockedCompareExchange(&g_lOrgLiveNodes, 0, 0);
}

size_t OrgStoreReservedBytes()
{
    return g_pOrgArena ? g_pOrgArena->ReservedBytes() : 0;
}

// Created on first use and not deleted, so the pointer stays valid to the end of the process.
IMDataProc* IMDataProc::Instance()
{
    static IMDataProc* s_pTheStore = new IMDataProc();
    return s_pTheStore;
}

// The state is shared, so constructing any further instance empties the store for everyone.
IMDataProc::IMDataProc()
{
    ResetOrganlStructure();
}

IMDataProc::~IMDataProc()
{
    ResetOrganlStructure();
}

// An instance has no state of its own here, so there is nothing to copy.
IMDataProc& IMDataProc::operator=(const IMDataProc&)
{
    return *this;
}

// Goes from the last character to the first, multiplying by 33 and wrapping at 32 bits. "ab"
// starts with 98 for 'b', then gives 98 * 33 + 97 = 3331. Characters above 127 count as negative
// numbers: byte 0xE4 adds -28. Null and empty text both give 0. Indexes and buckets depend on it,
// so all keys must be hashed the same way.
uint32_t IMDataProc::JidHash(const char* pszJid)
{
    uint32_t h = 0;
    if (!pszJid)
        return 0;
    for (size_t i = strlen(pszJid); i > 0; --i)
        h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pszJid[i - 1])));
    return h;
}

// Returns 1 when stored, and 0 for null, for lack of memory or when the id is already there: the
// first record of an id wins. The new department is only hashed; it joins the tree in
// CreateDepartmentTree.
int IMDataProc::InsertDepartment(const tagTMTWbParse_Zorvik_Department_Api* ptDepartment)
{
    OrgEnsureBuckets();
    if (!ptDepartment || GetDepartmentById(ptDepartment->dwDepartmentId))
        return 0;
    _DEPARTMENT* p = OrgNewNode<_DEPARTMENT>();
    if (!p)
        return 0;
    InterlockedIncrement(&g_lOrgLiveNodes);
    OrgListInit(&p->tUserList);
    OrgListInit(&p->tChildList);
    OrgListInit(&p->tHashLink);
    OrgListInit(&p->tSiblingLink);
    memcpy(&p->tDepartment, ptDepartment, sizeof(p->tDepartment));
    OrgListAddTail(&p->tHashLink, &g_atOrgDepHash[ptDepartment->dwDepartmentId % IMDATA_DEPARTMENT_BUCKETS]);
    return 1;
}

// Returns 0 when the user's department is not stored yet. Jids are not checked for duplicates: a
// second user with the same jid is stored and walked too, though the jid lookup keeps answering
// with the first.
int IMDataProc::InsertUser(const tagTMTWbParse_Zorvik_User_Api* ptUser)
{
    if (!ptUser)
        return 0;
    _DEPARTMENT* pDepartment = GetDepartmentById(ptUser->dwDepartmentId);
    if (!pDepartment)
        return 0;
    // Out of pages: a user node cut without its index node stays unused until the reset.
    _USER* pUser = OrgNewNode<_USER>();
    _EmployeeNode* pNode = pUser ? OrgNewNode<_EmployeeNode>() : nullptr;
    if (!pNode)
        return 0;
    InterlockedExchangeAdd(&g_lOrgLiveNodes, 2);
    memcpy(&pUser->tUser, ptUser, sizeof(pUser->tUser));
    OrgListAddTail(&pUser->tLink, &pDepartment->tUserList);
    OrgListInit(&pNode->tLink);
    pNode->pUser = pUser;
    // Takes the index lock for itself and has released it again before the scope below begins.
    InsertUserToHash(pNode);
    COrgIndexScope scope;
    OrgIndexNumbers(pUser);
    return 1;
}

// Needs pUser set, since the jid is read through it.
void IMDataProc::InsertUserToHash(_EmployeeNode* ptNode)
{
    if (!ptNode || !ptNode->pUser)
        return;
    OrgEnsureBuckets();
    char achJid[sizeof(ptNode->pUser->tUser.achJid) + 1] = "";
    memcpy(achJid, ptNode->pUser->tUser.achJid, sizeof(ptNode->pUser->tUser.achJid));
    const uint32_t dwHash = JidHash(achJid);
    OrgListAddTail(&ptNode->tLink, &g_atOrgEmpHash[dwHash % IMDATA_EMPLOYEE_BUCKETS]);
    // The bucket answers with its first node of a jid: the index keeps that one.
    COrgIndexScope scope;
    // The text is compared, not just the hash, so a different jid with an equal hash still gets
    // its own entry.
    if (!g_pOrgJidIndex->Find(dwHash, &OrgUserHasJid, achJid))
        g_pOrgJidIndex->Add(dwHash, ptNode->pUser);
}

// Looks for the root in its own bucket only. Without a root department the root stays null and no
// department is linked.
void IMDataProc::CreateDepartmentTree()
{
    OrgEnsureBuckets();
    g_pOrgRoot = nullptr;
    _LIST_HEAD* pBucket = &g_atOrgDepHash[IMDATA_ROOT_DEPARTMENT_ID % IMDATA_DEPARTMENT_BUCKETS];
    for (_LIST_HEAD* p = pBucket->next; p != pBucket; p = p->next)
    {
        _DEPARTMENT* pDepartment = ORG_ENTRY(p, _DEPARTMENT, tHashLink);
        if (pDepartment->tDepartment.dwDepartmentId == IMDATA_ROOT_DEPARTMENT_ID)
        {
            g_pOrgRoot = pDepartment;
            break;
        }
    }
    if (g_pOrgRoot)
        CreateDepartmentTree(g_pOrgRoot, 0);
}

namespace
{
// The departments in hash order (bucket by bucket, each in list order),
// grouped by parent id with that order kept inside each group: a parent's
// children are one range, found by a binary search instead of a scan of the
// whole hash per department.
struct TOrgChildOf
{
    uint32_t dwParentId;
    _DEPARTMENT* pDepartment;
};
// Set only while the outermost build call runs, and points at a vector on that call's stack.
// Builds must therefore run one at a time.
std::vector<TOrgChildOf>* g_pOrgChildIndex = nullptr;

// Looks at the parent id alone, which leaves the order inside a group to the stable sort.
bool OrgChildBefore(const TOrgChildOf& a, const TOrgChildOf& b)
{
    return a.dwParentId < b.dwParentId;
}
}

// Links the children of ptParent, then goes down into each of them. With the root at depth 0,
// departments at depth 256 are still linked, but the call for them returns at once, so theirs are
// not.
void IMDataProc::CreateDepartmentTree(_DEPARTMENT* ptParent, int nDepth)
{
    if (!ptParent || nDepth >= kOrgMaxTreeDepth)
        return;
    // Called alone (not from the build below), the index is made for this call.
    std::vector<TOrgChildOf> own;
    std::vector<TOrgChildOf>* pIndex = g_pOrgChildIndex;
    if (!pIndex)
    {
        for (_LIST_HEAD& bucket : g_atOrgDepHash)
            for (_LIST_HEAD* p = bucket.next; p != &bucket; p = p->next)
            {
                _DEPARTMENT* pDep = ORG_ENTRY(p, _DEPARTMENT, tHashLink);
                own.push_back({pDep->tDepartment.dwParentId, pDep});
            }
        // The sort must be stable to keep siblings in hash order: parent ids 1, 7, 1 become 1, 1,
        // 7 with the two 1s in their old sequence.
        std::stable_sort(own.begin(), own.end(), &OrgChildBefore);
        pIndex = &own;
        // Lets the recursive calls below use this index instead of each building one.
        g_pOrgChildIndex = &own;
    }
    const TOrgChildOf key = {ptParent->tDepartment.dwDepartmentId, nullptr};
    auto range = std::equal_range(pIndex->begin(), pIndex->end(), key, &OrgChildBefore);
    for (auto it = range.first; it != range.second; ++it)
    {
        _DEPARTMENT* pChild = it->pDepartment;
        // Each department is linked once: a self-parent, a loop back to the
        // root or a second build cannot link it again.
        if (pChild == g_pOrgRoot || !OrgListEmpty(&pChild->tSiblingLink))
            continue;
        OrgListAddTail(&pChild->tSiblingLink, &ptParent->tChildList);
        CreateDepartmentTree(pChild, nDepth + 1);
    }
    // Only the call that built the index clears the pointer; left set, it would point at a vector
    // that is gone.
    if (pIndex == &own)
        g_pOrgChildIndex = nullptr;
}

// Null before a build has found the root and again after a reset.
_DEPARTMENT* IMDataProc::GetRootDepartment()
{
    return g_pOrgRoot;
}

// Compares the id within the bucket, as different ids can share one. Null when the id is not
// stored.
_DEPARTMENT* IMDataProc::GetDepartmentById(unsigned long dwId)
{
    OrgEnsureBuckets();
    _LIST_HEAD* pBucket = &g_atOrgDepHash[static_cast<uint32_t>(dwId) % IMDATA_DEPARTMENT_BUCKETS];
    for (_LIST_HEAD* p = pBucket->next; p != pBucket; p = p->next)
    {
        _DEPARTMENT* pDepartment = ORG_ENTRY(p, _DEPARTMENT, tHashLink);
        if (pDepartment->tDepartment.dwDepartmentId == static_cast<uint32_t>(dwId))
            return pDepartment;
    }
    return nullptr;
}

// Goes through the jid index rather than the bucket. The result points at the stored record
// itself, not at a copy.
const tagTMTWbParse_Zorvik_User_Api* IMDataProc::QueryEmploreeInfo(const char* pszJid) const
{
    if (!pszJid || !g_bOrgBucketsReady)
        return nullptr;
    COrgIndexScope scope;
    const _USER* pUser =
        static_cast<const _USER*>(g_pOrgJidIndex->Find(JidHash(pszJid), &OrgUserHasJid, const_cast<char*>(pszJid)));
    return pUser ? &pUser->tUser : nullptr;
}

// Hands out the live heads, an array of IMDATA_DEPARTMENT_BUCKETS lists linked through tHashLink.
_LIST_HEAD* IMDataProc::GetHashTable()
{
    OrgEnsureBuckets();
    return g_atOrgDepHash;
}

// The same for the IMDATA_EMPLOYEE_BUCKETS lists of employee nodes, linked through tLink.
_LIST_HEAD* IMDataProc::GetEmployeeHashTable()
{
    OrgEnsureBuckets();
    return g_atOrgEmpHash;
}

// Calls back for the children before their parent. Results from below go into nIgnored, so the
// callback cannot end this walk; only a reset does.
void IMDataProc::WalkDepartmentsFromTree(_DEPARTMENT* ptStart, PFN_IMDataDepCallback pfn, void* pUserData,
                                         int& nLast)
{
    for (_LIST_HEAD* p = ptStart->tChildList.next; p != &ptStart->tChildList && !COrgWalk::Stopped(); p = p->next)
    {
        int nIgnored = 0;
        WalkDepartmentsFromTree(ORG_ENTRY(p, _DEPARTMENT, tSiblingLink), pfn, pUserData, nIgnored);
    }
    nLast = COrgWalk::Stopped() ? 0 : pfn(ptStart, pUserData);
}

// Returns 1 only when the callback for ptStart itself, the last one made, returned nonzero.
int IMDataProc::ListForEachDepFromTree(_DEPARTMENT* ptStart, PFN_IMDataDepCallback pfn, void* pUserData)
{
    COrgWalk walk;
    if (!walk.Ok() || !ptStart || !pfn)
        return 0;
    int nLast = 0;
    WalkDepartmentsFromTree(ptStart, pfn, pUserData, nLast);
    return nLast ? 1 : 0;
}

// Users of the departments below come first. A zero from the callback ends just the user list at
// hand: results from below are not used, so the departments above still go through their own
// users.
int IMDataProc::WalkUsersFromTree(_DEPARTMENT* ptStart, PFN_IMDataUserCallback pfn)
{
    for (_LIST_HEAD* p = ptStart->tChildList.next; p != &ptStart->tChildList; p = p->next)
        WalkUsersFromTree(ORG_ENTRY(p, _DEPARTMENT, tSiblingLink), pfn);
    for (_LIST_HEAD* p = ptStart->tUserList.next; p != &ptStart->tUserList; p = p->next)
    {
        if (COrgWalk::Stopped() || !pfn(ORG_ENTRY(p, _USER, tLink)))
            return 0;
    }
    return 1;
}

// The result speaks for ptStart's own users: 0 when the callback or a reset ended that list,
// otherwise 1.
int IMDataProc::ListForEachUserFromTree(_DEPARTMENT* ptStart, PFN_IMDataUserCallback pfn)
{
    COrgWalk walk;
    if (!walk.Ok() || !ptStart || !pfn)
        return 0;
    return WalkUsersFromTree(ptStart, pfn);
}

// Also reaches departments that have no path to the root. Here, unlike in the tree walk, a zero
// from the callback ends the whole walk.
int IMDataProc::ListForEachDepFromHash(PFN_IMDataDepCallback pfn, void* pUserData)
{
    COrgWalk walk;
    if (!walk.Ok() || !pfn)
        return 0;
    OrgEnsureBuckets();
    for (_LIST_HEAD& bucket : g_atOrgDepHash)
        for (_LIST_HEAD* p = bucket.next; p != &bucket; p = p->next)
            if (COrgWalk::Stopped() || !pfn(ORG_ENTRY(p, _DEPARTMENT, tHashLink), pUserData))
                return 0;
    return 1;
}

// Order is department bucket, then department, then its user list; OrgWalksBefore follows the same
// order. A zero from the callback ends the whole walk.
int IMDataProc::ListForEachUserFromHash(PFN_IMDataUserCallback pfn)
{
    COrgWalk walk;
    if (!walk.Ok() || !pfn)
        return 0;
    OrgEnsureBuckets();
    for (_LIST_HEAD& bucket : g_atOrgDepHash)
    {
        for (_LIST_HEAD* p = bucket.next; p != &bucket; p = p->next)
        {
            _DEPARTMENT* pDepartment = ORG_ENTRY(p, _DEPARTMENT, tHashLink);
            for (_LIST_HEAD* u = pDepartment->tUserList.next; u != &pDepartment->tUserList; u = u->next)
                if (COrgWalk::Stopped() || !pfn(ORG_ENTRY(u, _USER, tLink)))
                    return 0;
        }
    }
    return 1;
}

bool IMDataProc::IsWalking()
{
    return InterlockedCompareExchange(&g_lOrgWalkers, 0, 0) != 0;
}

// Unlinks and uncounts a department with all below it, children first. The memory stays until the
// arena is released.
void IMDataProc::DestroyDepartmentTree(_DEPARTMENT* ptDepartment)
{
    if (!ptDepartment)
        return;
    for (_LIST_HEAD* p = ptDepartment->tChildList.next; p != &ptDepartment->tChildList;)
    {
        _LIST_HEAD* pNext = p->next;     // read before the child goes
        DestroyDepartmentTree(ORG_ENTRY(p, _DEPARTMENT, tSiblingLink));
        p = pNext;
    }
    for (_LIST_HEAD* p = ptDepartment->tUserList.next; p != &ptDepartment->tUserList;)
    {
        // OrgListInit makes p point at itself, so the next link has to be read before it.
        _LIST_HEAD* pNext = p->next;
        OrgListInit(p);
        InterlockedDecrement(&g_lOrgLiveNodes);
        p = pNext;
    }
    OrgListInit(&ptDepartment->tUserList);
    // Out of its bucket, the department is not met again by ReleaseAll and so not uncounted twice.
    OrgListDel(&ptDepartment->tHashLink);
    InterlockedDecrement(&g_lOrgLiveNodes);
}

// Takes off the employee half of each user's count of two; the user half goes in
// DestroyDepartmentTree or ReleaseAll. Resetting the heads is enough, as the nodes go with the
// arena.
void IMDataProc::DestroyEmploreeHash()
{
    for (_LIST_HEAD& bucket : g_atOrgEmpHash)
    {
        for (_LIST_HEAD* p = bucket.next; p != &bucket;)
        {
            _LIST_HEAD* pNext = p->next;
            InterlockedDecrement(&g_lOrgLiveNodes);
            p = pNext;
        }
        OrgListInit(&bucket);
    }
}

void IMDataProc::ShowTree(_DEPARTMENT* ptDepartment, int nDepth)
{
    if (!ptDepartment)
        return;
    for (_LIST_HEAD* p = ptDepartment->tChildList.next; p != &ptDepartment->tChildList; p = p->next)
        ShowTree(ORG_ENTRY(p, _DEPARTMENT, tSiblingLink), nDepth + 1);
}

// Must run after DestroyDepartmentTree, which removes the departments of the tree from the
// buckets. A left-out department with 3 users takes off 4 here and 3 in DestroyEmploreeHash, the 7
// that its inserts had added.
void IMDataProc::ReleaseAll()
{
    // Departments left out of the tree (no path to the root, loops) are
    // released from the hash too, with their users.
    for (_LIST_HEAD& bucket : g_atOrgDepHash)
    {
        for (_LIST_HEAD* p = bucket.next; p != &bucket;)
        {
            _LIST_HEAD* pNext = p->next;
            _DEPARTMENT* pDepartment = ORG_ENTRY(p, _DEPARTMENT, tHashLink);
            for (_LIST_HEAD* u = pDepartment->tUserList.next; u != &pDepartment->tUserList; u = u->next)
                InterlockedDecrement(&g_lOrgLiveNodes);
            InterlockedDecrement(&g_lOrgLiveNodes);
            p = pNext;
        }
        OrgListInit(&bucket);
    }
}

// Must not be called from a walk's callback on the same thread: that walk is still counted, so the
// wait would not end.
void IMDataProc::ResetOrganlStructure()
{
    OrgEnsureBuckets();
    // Raised before the wait, so that running walks stop early and new ones are refused.
    InterlockedExchange(&g_lOrgStopWalks, 1);
    // A walker on another thread may be sending to this one: serve it while waiting.
    while (InterlockedCompareExchange(&g_lOrgWalkers, 0, 0) != 0)
    {
        // Wakes up when another thread sends a message, or after 5 ms to look at the count again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_SENDMESSAGE);
        MSG msg;
        // Peeking delivers the waiting sent messages, while posted ones stay in the queue.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    if (g_pOrgRoot)
        DestroyDepartmentTree(g_pOrgRoot);
    g_pOrgRoot = nullptr;
    DestroyEmploreeHash();
    ReleaseAll();
    {
        // The indexes hold pointers into the arena, so they are emptied before it is released.
        COrgIndexScope scope;
        g_pOrgJidIndex->Clear();
        g_pOrgNumberIndex->Clear();
    }
    if (g_pOrgArena)
        g_pOrgArena->Release();
    // Lowered last: a walk let in earlier could meet nodes that are being released.
    InterlockedExchange(&g_lOrgStopWalks, 0);
}

namespace
{
// Whether the hash walk of the departments, then each department's users
// list, reaches a before b.
bool OrgWalksBefore(const _USER* a, const _USER* b)
{
    IMDataProc* pStore = IMDataProc::Instance();
    _DEPARTMENT* pA = pStore->GetDepartmentById(a->tUser.dwDepartmentId);
    _DEPARTMENT* pB = pStore->GetDepartmentById(b->tUser.dwDepartmentId);
    // A user whose department is missing is not reached by the walk, so a comes first only if its
    // own department exists.
    if (!pA || !pB)
        return pA != nullptr;
    if (pA == pB)
    {
        // Both users are in this list; whichever link turns up first decides.
        for (_LIST_HEAD* p = pA->tUserList.next; p != &pA->tUserList; p = p->next)
            if (p == &a->tLink || p == &b->tLink)
                return p == &a->tLink;
        return false;
    }
    const uint32_t dwBucketA = pA->tDepartment.dwDepartmentId % IMDATA_DEPARTMENT_BUCKETS;
    const uint32_t dwBucketB = pB->tDepartment.dwDepartmentId % IMDATA_DEPARTMENT_BUCKETS;
    if (dwBucketA != dwBucketB)
        return dwBucketA < dwBucketB;
    _LIST_HEAD* pBucket = &g_atOrgDepHash[dwBucketA];
    for (_LIST_HEAD* p = pBucket->next; p != pBucket; p = p->next)
        if (p == &pA->tHashLink || p == &pB->tHashLink)
            return p == &pA->tHashLink;
    return false;
}

// Carries the searched text and the best match so far through the Find callback.
struct TOrgNumberProbe
{
    const char* pszKey;
    const _USER* pBest;
};

// Returns false even on a match, so that Find goes on to the other entries of the hash and the
// earliest in walk order wins.
bool OrgKeepEarliestNumberMatch(void* pItem, void* pContext)
{
    TOrgNumberProbe* pProbe = static_cast<TOrgNumberProbe*>(pContext);
    const _USER* pUser = static_cast<const _USER*>(pItem);
    // The index may hold a number the user no longer has: the fields decide.
    if ((OrgFieldEquals(pUser->tUser.achE164, sizeof(pUser->tUser.achE164), pProbe->pszKey) ||
         OrgFieldEquals(pUser->tUser.achentMail, sizeof(pUser->tUser.achentMail), pProbe->pszKey)) &&
        (!pProbe->pBest || OrgWalksBefore(pUser, pProbe->pBest)))
        pProbe->pBest = pUser;
    return false;
}
}

// Gives the user that ListForEachUserFromHash would reach first with this number or address. An
// empty key finds nothing, as empty fields are not indexed.
const tagTMTWbParse_Zorvik_User_Api* OrgStoreFindByNumberOrMail(const char* pszKey)
{
    if (!pszKey || !*pszKey || !g_bOrgBucketsReady)
        return nullptr;
    TOrgNumberProbe probe = {pszKey, nullptr};
    COrgIndexScope scope;
    g_pOrgNumberIndex->Find(IMDataProc::JidHash(pszKey), &OrgKeepEarliestNumberMatch, &probe);
    return probe.pBest ? &probe.pBest->tUser : nullptr;
}

// To be called after a stored user's number or address has changed. It adds entries for the new
// values; the old ones stay and are turned down by the field comparison during a lookup.
void OrgStoreIndexUserKeys(_USER* pUser)
{
    if (!pUser)
        return;
    COrgIndexScope scope;
    OrgIndexNumbers(pUser);
}

bool OrgStoreWalkStopped()
{
    return COrgWalk::Stopped();
}

// Each call needs a matching OrgStoreUnlockRecords, on the early ways out as well.
void OrgStoreLockRecords()
{
    g_pOrgRecordLock->Lock();
}

void OrgStoreUnlockRecords()
{
    g_pOrgRecordLock->Unlock();
}

#undef ORG_ENTRY
