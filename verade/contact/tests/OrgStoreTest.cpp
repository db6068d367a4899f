// The organisation store: inserts and refusals, bucket and child orders, the
// tree and hash walks with their stops, lookups by jid, bad parent data and
// the release of everything at reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IMDataProc.h"
#include "contact/OrgStoreStats.h"

namespace
{
// The record is zeroed before the fields are set, so strncpy with one byte less than the array
// always leaves a terminated name, and a longer name is cut instead of overrunning.
tagTMTWbParse_Zorvik_Department_Api OrgDep(uint32_t id, uint32_t parent, const char* name = "")
{
    tagTMTWbParse_Zorvik_Department_Api d;
    memset(&d, 0, sizeof(d));
    d.dwDepartmentId = id;
    d.dwParentId = parent;
    strncpy(d.achName, name, sizeof(d.achName) - 1);
    return d;
}

// Fills only jid, name and department; number, mail, brief and portrait stay zeroed, and tests
// that need them write them into the returned copy before inserting it.
tagTMTWbParse_Zorvik_User_Api OrgUser(const char* jid, uint32_t dep, const char* name = "")
{
    tagTMTWbParse_Zorvik_User_Api u;
    memset(&u, 0, sizeof(u));
    strncpy(u.achJid, jid, sizeof(u.achJid) - 1);
    strncpy(u.achName, name, sizeof(u.achName) - 1);
    u.dwDepartmentId = dep;
    return u;
}

// The walk callbacks below are plain functions and cannot capture a test's locals, so what they
// see goes into these globals. SetUp empties them, and a test that walks more than once clears
// them in between.
std::vector<uint32_t> g_vecOrgSeenDeps;
std::vector<std::string> g_vecOrgSeenUsers;
// The user walks pass no user data to their callback, so the jid to stop at has to travel through
// this global.
std::string g_strOrgStopAt;

// Records the id before deciding, so the department that stops the walk is itself in the list. 0
// asks the walk to stop and 1 to go on; a null pUserData means no stop at all.
int OrgRecordDep(_DEPARTMENT* p, void* pUserData)
{
    g_vecOrgSeenDeps.push_back(p->tDepartment.dwDepartmentId);
    const uint32_t* pStopId = static_cast<const uint32_t*>(pUserData);
    return pStopId && *pStopId == p->tDepartment.dwDepartmentId ? 0 : 1;
}

int OrgRecordUser(_USER* p)
{
    g_vecOrgSeenUsers.push_back(p->tUser.achJid);
    return g_strOrgStopAt == p->tUser.achJid ? 0 : 1;
}
}

// The tests share one store from IMDataProc::Instance(), so isolation rests on the resets at both
// ends of each test.
class OrgStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pStore = IMDataProc::Instance();
        m_pStore->ResetOrganlStructure();
        g_vecOrgSeenDeps.clear();
        g_vecOrgSeenUsers.clear();
        g_strOrgStopAt.clear();
    }
    void TearDown() override
    {
        // Reset has to come before the count: what is still live afterwards is a node the reset
        // failed to release, so every test here also serves as a leak check.
        m_pStore->ResetOrganlStructure();
        EXPECT_EQ(0, OrgStoreLiveNodes());
    }
    // ASSERT_EQ returns only from this helper, not from the calling test, so after a refused
    // insert the test goes on with the remaining departments missing.
    void Add(std::initializer_list<std::pair<uint32_t, uint32_t>> deps)
    {
        for (const auto& d : deps)
        {
            tagTMTWbParse_Zorvik_Department_Api t = OrgDep(d.first, d.second);
            ASSERT_EQ(1, m_pStore->InsertDepartment(&t)) << d.first;
        }
    }
    std::vector<uint32_t> Children(_DEPARTMENT* p)
    {
        std::vector<uint32_t> ids;
        // The child list is circular with tChildList as its head, so the loop ends on returning to
        // the head, and an empty list yields no ids. The links are tSiblingLink members inside the
        // departments, hence the step back by its offset to reach the owner.
        for (_LIST_HEAD* l = p->tChildList.next; l != &p->tChildList; l = l->next)
            ids.push_back(reinterpret_cast<_DEPARTMENT*>(reinterpret_cast<char*>(l) - offsetof(_DEPARTMENT, tSiblingLink))
                              ->tDepartment.dwDepartmentId);
        return ids;
    }
    IMDataProc* m_pStore = nullptr;
};

TEST_F(OrgStoreTest, RefusedInsertsChangeNothing)
{
    tagTMTWbParse_Zorvik_Department_Api first = OrgDep(7, 1, "First"), again = OrgDep(7, 1, "Again");
    EXPECT_EQ(1, m_pStore->InsertDepartment(&first));
    // A second record with a stored id is refused and does not overwrite: the name checked below
    // is still that of the first.
    EXPECT_EQ(0, m_pStore->InsertDepartment(&again));
    EXPECT_EQ(0, m_pStore->InsertDepartment(nullptr));
    ASSERT_NE(nullptr, m_pStore->GetDepartmentById(7));
    EXPECT_STREQ("First", m_pStore->GetDepartmentById(7)->tDepartment.achName);

    tagTMTWbParse_Zorvik_User_Api stray = OrgUser("stray@im.test", 8);
    EXPECT_EQ(0, m_pStore->InsertUser(&stray)) << "department 8 is not stored";
    EXPECT_EQ(0, m_pStore->InsertUser(nullptr));
    EXPECT_EQ(nullptr, m_pStore->QueryEmploreeInfo("stray@im.test"));
    EXPECT_EQ(1, OrgStoreLiveNodes()) << "one department, nothing else";
    // There is no result to compare; the call only has to return on null.
    m_pStore->InsertUserToHash(nullptr);
}

TEST_F(OrgStoreTest, LookupsByJidAreExactAndFindTheFirstCopy)
{
    Add({{1, 0}, {2, 1}});
    // The same jid may be stored once per department. Both inserts succeed, and the lookup must
    // return the copy inserted first.
    tagTMTWbParse_Zorvik_User_Api a = OrgUser("Ann@im.test", 1, "first"), b = OrgUser("Ann@im.test", 2, "second");
    ASSERT_EQ(1, m_pStore->InsertUser(&a));
    ASSERT_EQ(1, m_pStore->InsertUser(&b));
    const tagTMTWbParse_Zorvik_User_Api* p = m_pStore->QueryEmploreeInfo("Ann@im.test");
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("first", p->achName);
    // Case counts, and the next line shows that a jid missing its last letter does not match
    // either.
    EXPECT_EQ(nullptr, m_pStore->QueryEmploreeInfo("ann@im.test"));
    EXPECT_EQ(nullptr, m_pStore->QueryEmploreeInfo("Ann@im.tes"));
    EXPECT_EQ(nullptr, m_pStore->QueryEmploreeInfo(nullptr));
    EXPECT_EQ(6, OrgStoreLiveNodes()) << "two departments, two users, two index nodes";
}

TEST_F(OrgStoreTest, JidHashWalksBackwardsOverSignedBytes)
{
    // The hash starts at the last byte and computes h * 33 + byte towards the first. For "ab" that
    // is 98, then 98 * 33 + 97 = 3331. Bytes above 127 count as negative: "a\xE6" gives -26 * 33 +
    // 97 = -761, which is 0xFFFFFD07 in 32 bits. Reading them as unsigned would move such jids to
    // other buckets.
    struct
    {
        const char* jid;
        uint32_t want;
    } const cases[] = {
        {"", 0u},
        {"a", 97u},
        {"ab", 98u * 33u + 97u},
        {"\xE6", 0xFFFFFFE6u},                       // -26 as a signed byte
        {"a\xE6", 0xFFFFFFE6u * 33u + 97u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, IMDataProc::JidHash(c.jid)) << c.jid;

    Add({{1, 0}});
    // Three bytes above 127 lead the jid, so the insert and the lookup must agree on the signed
    // reading. The '@' is no hex digit and therefore ends the last escape.
    const char* jid = "\xE5\xBC\xA0@im.test";
    tagTMTWbParse_Zorvik_User_Api u = OrgUser(jid, 1);
    ASSERT_EQ(1, m_pStore->InsertUser(&u));
    _LIST_HEAD* pBucket = m_pStore->GetEmployeeHashTable() + IMDataProc::JidHash(jid) % IMDATA_EMPLOYEE_BUCKETS;
    // An empty bucket's head points to itself. A first node that differs from the head, and whose
    // next is the head again, means exactly one node.
    ASSERT_NE(pBucket, pBucket->next) << "the node sits in its jid's bucket";
    EXPECT_EQ(pBucket, pBucket->next->next);
    EXPECT_NE(nullptr, m_pStore->QueryEmploreeInfo(jid));
}

TEST_F(OrgStoreTest, HashWalkFollowsBucketsThenInsertionOrder)
{
    // The ids are chosen to collide: the expected order puts 100 in bucket 0, then 201, 1 and 101
    // in bucket 1 as they were inserted, then 2 in bucket 2.
    Add({{201, 1}, {1, 0}, {101, 1}, {100, 1}, {2, 1}});
    EXPECT_EQ(1, m_pStore->ListForEachDepFromHash(OrgRecordDep, nullptr));
    EXPECT_EQ((std::vector<uint32_t>{100, 201, 1, 101, 2}), g_vecOrgSeenDeps);

    g_vecOrgSeenDeps.clear();
    // Department 1 is the middle one of its bucket, so the stop must end both the rest of that
    // list (101) and the later buckets (2). The walk then returns 0.
    uint32_t dwStop = 1;
    EXPECT_EQ(0, m_pStore->ListForEachDepFromHash(OrgRecordDep, &dwStop));
    EXPECT_EQ((std::vector<uint32_t>{100, 201, 1}), g_vecOrgSeenDeps);
    EXPECT_EQ(0, m_pStore->ListForEachDepFromHash(nullptr, nullptr));
}

TEST_F(OrgStoreTest, ChildrenComeInBucketOrderWhateverTheInsertionOrder)
{
    // Departments 5 and 105 share a bucket and keep their insertion order, while 2 comes first
    // because its bucket is lower. Inserting 105, 5, 2 therefore gives the children 2, 105, 5.
    struct
    {
        std::vector<uint32_t> inserted;
        std::vector<uint32_t> children;
    } const cases[] = {
        {{5, 2, 105}, {2, 5, 105}},
        {{105, 5, 2}, {2, 105, 5}},
        {{2, 5, 105}, {2, 5, 105}},
    };
    for (const auto& c : cases)
    {
        // The cases reuse the same ids, which would be refused as duplicates if the previous case
        // were still stored.
        m_pStore->ResetOrganlStructure();
        Add({{1, 0}});
        for (uint32_t id : c.inserted)
            Add({{id, 1}});
        m_pStore->CreateDepartmentTree();
        ASSERT_NE(nullptr, m_pStore->GetRootDepartment());
        EXPECT_EQ(c.children, Children(m_pStore->GetRootDepartment()));
    }
}

TEST_F(OrgStoreTest, TreeWalkVisitsChildrenBeforeTheirParent)
{
    // A (2) and B (3) under the root, C (4) under A.
    Add({{3, 1}, {4, 2}, {1, 0}, {2, 1}});
    m_pStore->CreateDepartmentTree();
    _DEPARTMENT* pRoot = m_pStore->GetRootDepartment();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ(1, m_pStore->ListForEachDepFromTree(pRoot, OrgRecordDep, nullptr));
    // The root's children are 2 and 3 in bucket order, and 2 has the child 4. Going down before
    // reporting gives 4, 2, 3, 1.
    EXPECT_EQ((std::vector<uint32_t>{4, 2, 3, 1}), g_vecOrgSeenDeps);

    // Only the start department's own answer counts.
    struct
    {
        uint32_t stop;
        int want;
    } const stops[] = {{4, 1}, {2, 1}, {1, 0}};
    for (const auto& s : stops)
    {
        g_vecOrgSeenDeps.clear();
        uint32_t dwStop = s.stop;
        EXPECT_EQ(s.want, m_pStore->ListForEachDepFromTree(pRoot, OrgRecordDep, &dwStop)) << s.stop;
        EXPECT_EQ(4u, g_vecOrgSeenDeps.size()) << "a child's stop does not end the walk";
    }
    EXPECT_EQ(0, m_pStore->ListForEachDepFromTree(nullptr, OrgRecordDep, nullptr));
}

TEST_F(OrgStoreTest, UserWalksStopAsEachWalkPromises)
{
    Add({{1, 0}, {2, 1}});
    // Department 1 holds r1 and r2, its child 2 holds a1 to a3. The tree walk reports the child's
    // users first, the hash walk starts with department 1 because its bucket is lower.
    const std::pair<const char*, uint32_t> users[] = {
        {"r1@x", 1}, {"r2@x", 1}, {"a1@x", 2}, {"a2@x", 2}, {"a3@x", 2}};
    for (const auto& u : users)
    {
        tagTMTWbParse_Zorvik_User_Api t = OrgUser(u.first, u.second);
        ASSERT_EQ(1, m_pStore->InsertUser(&t));
    }
    m_pStore->CreateDepartmentTree();
    _DEPARTMENT* pRoot = m_pStore->GetRootDepartment();

    // The two walks treat a stop differently. With a stop at "a1@x" the tree walk skips a2 and a3,
    // still reports r1 and r2 and returns 1, while the hash walk ends at once and returns 0. Only
    // a stop in the start department's own list makes the tree walk return 0.
    struct
    {
        const char* stopAt;
        int wantTree;
        std::vector<std::string> seenTree;
        int wantHash;
        std::vector<std::string> seenHash;
    } const cases[] = {
        {"", 1, {"a1@x", "a2@x", "a3@x", "r1@x", "r2@x"}, 1, {"r1@x", "r2@x", "a1@x", "a2@x", "a3@x"}},
        // A stop in the sub-department ends only its list.
        {"a1@x", 1, {"a1@x", "r1@x", "r2@x"}, 0, {"r1@x", "r2@x", "a1@x"}},
        {"r1@x", 0, {"a1@x", "a2@x", "a3@x", "r1@x"}, 0, {"r1@x"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stopAt);
        g_strOrgStopAt = c.stopAt;
        g_vecOrgSeenUsers.clear();
        EXPECT_EQ(c.wantTree, m_pStore->ListForEachUserFromTree(pRoot, OrgRecordUser));
        EXPECT_EQ(c.seenTree, g_vecOrgSeenUsers);
        g_vecOrgSeenUsers.clear();
        EXPECT_EQ(c.wantHash, m_pStore->ListForEachUserFromHash(OrgRecordUser));
        EXPECT_EQ(c.seenHash, g_vecOrgSeenUsers);
    }
    EXPECT_EQ(0, m_pStore->ListForEachUserFromTree(nullptr, OrgRecordUser));
    EXPECT_EQ(0, m_pStore->ListForEachUserFromTree(pRoot, nullptr));
    EXPECT_EQ(0, m_pStore->ListForEachUserFromHash(nullptr));
}

TEST_F(OrgStoreTest, WithoutDepartmentOneThereIsNoTree)
{
    // A parent id of 0 does not make a department the root; only id 1 does. 101 falls into the
    // same bucket as 1, so the search for the root has to compare ids and not just find the bucket
    // occupied.
    Add({{2, 1}, {101, 0}});
    m_pStore->CreateDepartmentTree();
    EXPECT_EQ(nullptr, m_pStore->GetRootDepartment());
    EXPECT_NE(nullptr, m_pStore->GetDepartmentById(101)) << "still in the hash";
}

TEST_F(OrgStoreTest, BadParentDataEndsAndIsReleased)
{
    // The root its own parent, a loop through the root (1 <- 4 <- 1), and a
    // two-department loop (5 <-> 6) that never reaches the root.
    Add({{1, 1}, {4, 1}, {5, 6}, {6, 5}});
    // Id 1 is already stored, so this record is refused and department 1 keeps itself as parent.
    tagTMTWbParse_Zorvik_Department_Api rootAgain = OrgDep(1, 4);
    EXPECT_EQ(0, m_pStore->InsertDepartment(&rootAgain));
    // Department 5 hangs in the loop with 6, so no tree walk from the root meets this user, yet
    // the jid lookup and the reset must both reach it.
    tagTMTWbParse_Zorvik_User_Api u = OrgUser("loop@x", 5);
    ASSERT_EQ(1, m_pStore->InsertUser(&u));
    m_pStore->CreateDepartmentTree();
    _DEPARTMENT* pRoot = m_pStore->GetRootDepartment();
    ASSERT_NE(nullptr, pRoot);
    // The root names itself as parent but must not appear among its own children, or the walk
    // below would never end.
    EXPECT_EQ((std::vector<uint32_t>{4}), Children(pRoot));
    EXPECT_EQ(1, m_pStore->ListForEachDepFromTree(pRoot, OrgRecordDep, nullptr));
    EXPECT_EQ((std::vector<uint32_t>{4, 1}), g_vecOrgSeenDeps);
    // A second build links nobody twice.
    m_pStore->CreateDepartmentTree();
    EXPECT_EQ((std::vector<uint32_t>{4}), Children(m_pStore->GetRootDepartment()));
    EXPECT_NE(nullptr, m_pStore->QueryEmploreeInfo("loop@x")) << "reachable outside the tree";

    m_pStore->ResetOrganlStructure();
    EXPECT_EQ(0, OrgStoreLiveNodes()) << "departments outside the tree are released too";
}

TEST_F(OrgStoreTest, ADeepChainIsCutInsteadOfRecursingWithoutEnd)
{
    Add({{1, 0}});
    // Each department is the child of the one before, which makes a single chain 2000 levels deep.
    for (uint32_t id = 2; id <= 2000; ++id)
        Add({{id, id - 1}});
    m_pStore->CreateDepartmentTree();
    ASSERT_NE(nullptr, m_pStore->GetRootDepartment());
    EXPECT_EQ(1, m_pStore->ListForEachDepFromTree(m_pStore->GetRootDepartment(), OrgRecordDep, nullptr));
    // The limits are loose on purpose of not fixing the exact depth. With the bound of 256 that
    // OrgExpectedChildren uses, the chain would be linked down to department 257. Departments
    // below the cut stay in the hash, as the lookup of 2000 shows.
    EXPECT_LT(g_vecOrgSeenDeps.size(), 2000u);
    EXPECT_GT(g_vecOrgSeenDeps.size(), 200u);
    EXPECT_NE(nullptr, m_pStore->GetDepartmentById(2000));
}

TEST_F(OrgStoreTest, AfterAResetNothingIsFoundOrWalked)
{
    Add({{1, 0}, {2, 1}});
    tagTMTWbParse_Zorvik_User_Api u = OrgUser("gone@x", 2);
    ASSERT_EQ(1, m_pStore->InsertUser(&u));
    m_pStore->CreateDepartmentTree();
    m_pStore->ResetOrganlStructure();
    EXPECT_EQ(0, OrgStoreLiveNodes());
    EXPECT_EQ(nullptr, m_pStore->GetRootDepartment());
    EXPECT_EQ(nullptr, m_pStore->GetDepartmentById(2));
    EXPECT_EQ(nullptr, m_pStore->QueryEmploreeInfo("gone@x"));
    // A walk over an empty store counts as completed and returns 1; 0 is kept for a stop or a null
    // argument.
    EXPECT_EQ(1, m_pStore->ListForEachDepFromHash(OrgRecordDep, nullptr));
    EXPECT_EQ(1, m_pStore->ListForEachUserFromHash(OrgRecordUser));
    EXPECT_TRUE(g_vecOrgSeenDeps.empty());
    EXPECT_TRUE(g_vecOrgSeenUsers.empty());
    // An emptied bucket must be a circular list of its head alone. A null or stale next would
    // break the next walk or insert.
    for (int i = 0; i < IMDATA_DEPARTMENT_BUCKETS; ++i)
        EXPECT_EQ(m_pStore->GetHashTable() + i, m_pStore->GetHashTable()[i].next);
}

namespace
{
// Holds borrowed pointers that a reset invalidates. SetUp does not clear it, so the test that uses
// it clears it first.
std::vector<_DEPARTMENT*> g_vecOrgHashOrder;

int OrgCollectDep(_DEPARTMENT* p, void*)
{
    g_vecOrgHashOrder.push_back(p);
    return 1;
}

// The tree as the rule states it: for each department reached, a scan of the
// whole hash in bucket and list order; each department linked once, the root
// never, depth bounded as the store bounds it.
void OrgExpectedChildren(const std::vector<_DEPARTMENT*>& hashOrder, _DEPARTMENT* pRoot, _DEPARTMENT* pParent,
                         int nDepth, std::vector<bool>& linked, std::vector<std::pair<uint32_t, uint32_t>>& out)
{
    // The start department has depth 0, so departments are linked down to depth 256 and those at
    // that depth get no children.
    if (nDepth >= 256)
        return;
    for (size_t i = 0; i < hashOrder.size(); ++i)
    {
        _DEPARTMENT* p = hashOrder[i];
        // The linked flags run parallel to hashOrder. Skipping the root breaks loops that pass
        // through it; a department that is its own parent, or sits in a loop elsewhere, is never
        // reached because its only parent id does not lead back to the root.
        if (p->tDepartment.dwParentId != pParent->tDepartment.dwDepartmentId || p == pRoot || linked[i])
            continue;
        linked[i] = true;
        // The pair is recorded before going down, the same order OrgActualChildren uses, so the
        // two lists can be compared element by element and sibling order is checked too.
        out.push_back({pParent->tDepartment.dwDepartmentId, p->tDepartment.dwDepartmentId});
        OrgExpectedChildren(hashOrder, pRoot, p, nDepth + 1, linked, out);
    }
}

// Has neither a depth bound nor a visited mark, so it ends only if the store's child lists are
// free of loops.
void OrgActualChildren(_DEPARTMENT* pParent, std::vector<std::pair<uint32_t, uint32_t>>& out)
{
    for (_LIST_HEAD* l = pParent->tChildList.next; l != &pParent->tChildList; l = l->next)
    {
        _DEPARTMENT* p = reinterpret_cast<_DEPARTMENT*>(reinterpret_cast<char*>(l) - offsetof(_DEPARTMENT, tSiblingLink));
        out.push_back({pParent->tDepartment.dwDepartmentId, p->tDepartment.dwDepartmentId});
        OrgActualChildren(p, out);
    }
}
}

TEST_F(OrgStoreTest, TreeOfAGeneratedCompanyFollowsTheFullScanRule)
{
    // 800 departments with ids spread over many buckets, inserted in a shuffled
    // order, parents mostly earlier ids; some self-parents, some loops and
    // some parents that are not stored at all.
    unsigned seed = 12345;
    // A fixed seed and wrapping unsigned arithmetic give the same company on every run. The low
    // eight bits are dropped because they repeat quickly in this kind of generator; the results
    // lie between 0 and 0xFFFFFF.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    std::vector<uint32_t> ids = {1};
    // Each i has its own range of seven ids, 8 to 14 for i = 1 and 15 to 21 for i = 2, so ids are
    // distinct and no insert is refused. The largest possible is 5600, which keeps 99999 free as a
    // parent that is not stored.
    for (uint32_t i = 1; i < 800; ++i)
        ids.push_back(1 + i * 7 + next() % 7);
    std::vector<std::pair<uint32_t, uint32_t>> deps;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        uint32_t parent = 0;
        switch (next() % 20)
        {
        case 0: parent = ids[i]; break;                           // its own parent
        case 1: parent = 99999; break;                            // not stored
        case 2: parent = ids[(i + 1) % ids.size()]; break;       // may close a loop
        // Seventeen draws out of twenty land here and take an earlier id. The first department has
        // none earlier, and the test on i also avoids a modulo by zero.
        default: parent = i ? ids[next() % i] : 0; break;
        }
        deps.push_back({ids[i], parent});
    }
    // Shuffles from the back, swapping each entry with one at or before it. The order matters
    // because it decides the order inside a bucket, and so the order of siblings.
    for (size_t i = deps.size() - 1; i > 0; --i)
        std::swap(deps[i], deps[next() % (i + 1)]);
    for (const auto& d : deps)
    {
        tagTMTWbParse_Zorvik_Department_Api t = OrgDep(d.first, d.second);
        ASSERT_EQ(1, m_pStore->InsertDepartment(&t));
    }
    m_pStore->CreateDepartmentTree();
    _DEPARTMENT* pRoot = m_pStore->GetRootDepartment();
    ASSERT_NE(nullptr, pRoot);

    g_vecOrgHashOrder.clear();
    m_pStore->ListForEachDepFromHash(OrgCollectDep, nullptr);
    ASSERT_EQ(ids.size(), g_vecOrgHashOrder.size());
    std::vector<bool> linked(g_vecOrgHashOrder.size(), false);
    std::vector<std::pair<uint32_t, uint32_t>> want, got;
    OrgExpectedChildren(g_vecOrgHashOrder, pRoot, pRoot, 0, linked, want);
    OrgActualChildren(pRoot, got);
    // Without this, two empty lists would compare equal and the test would pass without checking
    // anything.
    EXPECT_GT(want.size(), 300u) << "the generated company has a real tree";
    EXPECT_EQ(want, got);

    // Built from a department of its own, the same rule holds below it.
    m_pStore->ResetOrganlStructure();
    // Departments 3 and 103 share a bucket and come in insertion order, and 4 is listed right
    // after its parent 3. Department 5 belongs to 1 and must not show up below 2.
    Add({{1, 0}, {2, 1}, {3, 2}, {103, 2}, {4, 3}, {5, 1}});
    _DEPARTMENT* pTwo = m_pStore->GetDepartmentById(2);
    m_pStore->CreateDepartmentTree(pTwo, 0);
    got.clear();
    OrgActualChildren(pTwo, got);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{2, 3}, {3, 4}, {2, 103}}), got);
    EXPECT_EQ(nullptr, m_pStore->GetRootDepartment()) << "no root without the full build";
}

TEST_F(OrgStoreTest, ThousandsOfNodesStayWholeAndAResetGivesTheirPagesBack)
{
    const int kUsers = 4000;     // several of the store's blocks
    Add({{1, 0}, {2, 1}});
    for (int i = 0; i < kUsers; ++i)
    {
        std::string jid = "u" + std::to_string(i) + "@im.test";
        std::string name = "Name " + std::to_string(i);
        tagTMTWbParse_Zorvik_User_Api u = OrgUser(jid.c_str(), 1 + i % 2, name.c_str());
        // Fills the brief up to its last byte, which keeps the zero from OrgUser. A copy that is
        // one byte short or long shows up below in the length or in the first byte of
        // achPortraitUrl.
        memset(u.achBrief, 'b', sizeof(u.achBrief) - 1);
        ASSERT_EQ(1, m_pStore->InsertUser(&u));
    }
    // A lower limit only: the user nodes alone need this much, before departments and index nodes
    // are counted.
    EXPECT_GE(OrgStoreReservedBytes(), kUsers * sizeof(_USER));
    for (int i = 0; i < kUsers; ++i)
    {
        std::string jid = "u" + std::to_string(i) + "@im.test";
        const tagTMTWbParse_Zorvik_User_Api* p = m_pStore->QueryEmploreeInfo(jid.c_str());
        ASSERT_NE(nullptr, p) << jid;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(tagTMTWbParse_Zorvik_User_Api));
        EXPECT_EQ("Name " + std::to_string(i), std::string(p->achName)) << jid;
        EXPECT_EQ(static_cast<uint32_t>(1 + i % 2), p->dwDepartmentId) << jid;
        // strnlen keeps the read inside the field even if the terminator was lost.
        EXPECT_EQ(sizeof(p->achBrief) - 1, strnlen(p->achBrief, sizeof(p->achBrief))) << jid;
        EXPECT_EQ(0, p->achPortraitUrl[0]) << "the field after the brief is untouched: " << jid;
    }
    g_vecOrgSeenUsers.clear();
    EXPECT_EQ(1, m_pStore->ListForEachUserFromHash(OrgRecordUser));
    EXPECT_EQ(static_cast<size_t>(kUsers), g_vecOrgSeenUsers.size());
    // Each user costs two nodes, its own and its index node: 2 + 2 * 4000 = 8002.
    EXPECT_EQ(2 + 2 * kUsers, OrgStoreLiveNodes());

    m_pStore->ResetOrganlStructure();
    EXPECT_EQ(0, OrgStoreLiveNodes());
    EXPECT_EQ(0u, OrgStoreReservedBytes());
    // The store fills again after its pages went back.
    Add({{1, 0}});
    tagTMTWbParse_Zorvik_User_Api again = OrgUser("again@im.test", 1);
    ASSERT_EQ(1, m_pStore->InsertUser(&again));
    EXPECT_NE(nullptr, m_pStore->QueryEmploreeInfo("again@im.test"));
}

namespace
{
std::vector<const _USER*> g_vecOrgWalked;

int OrgCollectUser(_USER* p)
{
    g_vecOrgWalked.push_back(p);
    return 1;
}

// A plain scan in walk order, used as the reference for the indexed lookup. It also matches empty
// fields, so it is meant for filled keys only.
const tagTMTWbParse_Zorvik_User_Api* OrgFirstWalkedWith(const std::string& key)
{
    for (const _USER* p : g_vecOrgWalked)
        if (key == p->tUser.achE164 || key == p->tUser.achentMail)
            return &p->tUser;
    return nullptr;
}

// The first node of the jid's bucket with that jid, as the bucket lists hold them.
const tagTMTWbParse_Zorvik_User_Api* OrgFirstInBucket(IMDataProc* pStore, const std::string& jid)
{
    _LIST_HEAD* pBucket = pStore->GetEmployeeHashTable() + IMDataProc::JidHash(jid.c_str()) % IMDATA_EMPLOYEE_BUCKETS;
    for (_LIST_HEAD* l = pBucket->next; l != pBucket; l = l->next)
    {
        // The cast takes the link's address as the node's, which holds only while the link is the
        // first member of _EmployeeNode.
        const _EmployeeNode* pNode = reinterpret_cast<const _EmployeeNode*>(l);
        if (jid == pNode->pUser->tUser.achJid)
            return &pNode->pUser->tUser;
    }
    return nullptr;
}
}

TEST_F(OrgStoreTest, NumbersAndMailsFindTheFirstUserOfTheDepartmentWalk)
{
    // Departments 1 and 101 share bucket 1 (1 first), 2 is in bucket 2.
    Add({{2, 1}, {1, 0}, {101, 1}});
    struct
    {
        const char* jid;
        uint32_t dep;
        const char* e164;
        const char* mail;
    } const users[] = {
        {"d@x", 2, "777", "shared@x"}, {"c@x", 101, "777", ""}, {"a@x", 1, "100", ""},
        {"b@x", 1, "777", ""},         {"e@x", 2, "", "e@mail"}, {"f@x", 101, "555", "shared@x"},
        {"g@x", 101, "555", ""},
    };
    for (const auto& u : users)
    {
        tagTMTWbParse_Zorvik_User_Api t = OrgUser(u.jid, u.dep);
        strcpy(t.achE164, u.e164);
        strcpy(t.achentMail, u.mail);
        ASSERT_EQ(1, m_pStore->InsertUser(&t)) << u.jid;
    }
    struct
    {
        const char* key;
        const char* wantJid;     // null: nobody
    } const lookups[] = {
        {"777", "b@x"}, {"100", "a@x"}, {"e@mail", "e@x"}, {"555", "f@x"}, {"shared@x", "f@x"},
        {"77", nullptr}, {"a@x", nullptr}, {"", nullptr},
    };
    for (const auto& l : lookups)
    {
        const tagTMTWbParse_Zorvik_User_Api* p = OrgStoreFindByNumberOrMail(l.key);
        // EXPECT_STREQ takes two null pointers as equal and a null against a string as a failure,
        // so one line covers hits and misses.
        EXPECT_STREQ(l.wantJid, p ? p->achJid : nullptr) << l.key;
    }

    // A number rewritten in place is found under its new value only.
    _USER* pB = nullptr;
    for (_LIST_HEAD* l = m_pStore->GetDepartmentById(1)->tUserList.next; l != &m_pStore->GetDepartmentById(1)->tUserList;
         l = l->next)
        if (strcmp(reinterpret_cast<_USER*>(l)->tUser.achJid, "b@x") == 0)
            pB = reinterpret_cast<_USER*>(l);
    ASSERT_NE(nullptr, pB);
    strcpy(pB->tUser.achE164, "778");
    // Writing into the stored record bypasses InsertUser, so the keys have to be indexed again
    // after the change. The old number then falls to the next holder in walk order, c in
    // department 101, not to d, which was inserted earlier.
    OrgStoreIndexUserKeys(pB);
    ASSERT_NE(nullptr, OrgStoreFindByNumberOrMail("777"));
    EXPECT_STREQ("c@x", OrgStoreFindByNumberOrMail("777")->achJid);
    ASSERT_NE(nullptr, OrgStoreFindByNumberOrMail("778"));
    EXPECT_STREQ("b@x", OrgStoreFindByNumberOrMail("778")->achJid);

    m_pStore->ResetOrganlStructure();
    EXPECT_EQ(nullptr, OrgStoreFindByNumberOrMail("555"));
}

TEST_F(OrgStoreTest, IndexedLookupsAgreeWithTheListsOfAGeneratedCompany)
{
    // 300 departments over many buckets, 3,000 users drawn from 60 jids, 40
    // numbers and 30 mail addresses, so that every key is held many times.
    unsigned seed = 777;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    std::vector<uint32_t> deps;
    Add({{1, 0}});
    deps.push_back(1);
    for (uint32_t i = 1; i < 300; ++i)
    {
        // Thirteen ids are set aside for each i, 14 to 26 for i = 1, so no two departments get the
        // same one.
        uint32_t id = 1 + i * 13 + next() % 13;
        Add({{id, 1}});
        deps.push_back(id);
    }
    for (int i = 0; i < 3000; ++i)
    {
        std::string jid = "j" + std::to_string(next() % 60) + "@x";
        tagTMTWbParse_Zorvik_User_Api t = OrgUser(jid.c_str(), deps[next() % deps.size()], std::to_string(i).c_str());
        // About three users in four get a number from 9000 to 9039 and about one in three a mail
        // address, so users with one key, both or neither are mixed.
        if (next() % 4)
            strcpy(t.achE164, std::to_string(9000 + next() % 40).c_str());
        if (next() % 3 == 0)
            strcpy(t.achentMail, ("m" + std::to_string(next() % 30) + "@mail").c_str());
        ASSERT_EQ(1, m_pStore->InsertUser(&t));
    }
    g_vecOrgWalked.clear();
    ASSERT_EQ(1, m_pStore->ListForEachUserFromHash(OrgCollectUser));
    ASSERT_EQ(3000u, g_vecOrgWalked.size());
    for (int n = 0; n < 40; ++n)
    {
        std::string key = std::to_string(9000 + n);
        // Compares addresses, so the lookup must return the very record that comes first in the
        // walk, not another user with the same number.
        EXPECT_EQ(OrgFirstWalkedWith(key), OrgStoreFindByNumberOrMail(key.c_str())) << key;
    }
    for (int n = 0; n < 30; ++n)
    {
        std::string key = "m" + std::to_string(n) + "@mail";
        EXPECT_EQ(OrgFirstWalkedWith(key), OrgStoreFindByNumberOrMail(key.c_str())) << key;
    }
    for (int n = 0; n < 60; ++n)
    {
        std::string jid = "j" + std::to_string(n) + "@x";
        // The reference here is the jid's bucket, not the department walk: among copies of a jid,
        // their order in that list decides.
        const tagTMTWbParse_Zorvik_User_Api* pWant = OrgFirstInBucket(m_pStore, jid);
        // Without this, a jid that was never drawn would pass as null on both sides.
        ASSERT_NE(nullptr, pWant) << jid;
        EXPECT_EQ(pWant, m_pStore->QueryEmploreeInfo(jid.c_str())) << jid;
    }
}
