// The organisation model and its departments, read back through a listener
// that records every call.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "OrgTestText.h"
#include "PinyinTestTable.h"
#include "ConsoleClient.h"
#include "IMtcContact.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "ZqvMtOrgTypes.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/DepartmentNode.h"
#include "organization/IEmployeeInterface.h"

namespace archmodeltest {

// Narrows UI text so expectations can be plain std::string literals. A two-character Chinese name
// comes out as "##", as the account information test expects, so a test that must tell such names
// apart has to compare the CUIString itself.
std::string N(const CUIString& s) { return orgtest::Narrow(s); }

// Stands in for the view: nearly every callback becomes one line of text in calls, in arrival
// order, so a test can compare a whole sequence at once. Department texts are kept apart in a map,
// which keeps count updates out of those exact comparisons.
class EmployeeLog : public IEmployeeInterface
{
public:
    void SetAllEmployeesOffline() override { Note("SetAllEmployeesOffline()"); }
    void MoveEmployeeItem(CUIString id, CUIString jid, int pos, int count) override
    {
        // pos is the zero-based index the row ends up at and count the size of the department:
        // "Move(1,d,3,5)" is d landing fourth of five.
        Note("Move(" + N(id) + "," + N(jid) + "," + std::to_string(pos) + "," + std::to_string(count) + ")");
    }
    void SortDepartmentItems(CUIString id, std::vector<Employee*> v) override
    {
        // Jids brings its own leading comma, so a department with nobody in it would read
        // "Sort(3)", without a trailing separator.
        Note("Sort(" + N(id) + Jids(v) + ")");
    }
    // Keeps only the latest text of each department and adds nothing to calls, so an empty Take()
    // does not prove that no text was set.
    void SetDepartmentText(CUIString id, CUIString text) override { texts[N(id)] = N(text); }
    void SetEmployeeName(CUIString id, CUIString jid, CUIString name) override
    {
        Note("Name(" + N(id) + "," + N(jid) + "," + N(name) + ")");
    }
    void SetEmployeeState(CUIString id, CUIString jid, TContactState t) override
    {
        Note("State(" + N(id) + "," + N(jid) + "," + std::to_string(t.dwState) + ")");
    }
    void SetSearchMode(bool on) override { Note(std::string("SearchMode(") + (on ? "1" : "0") + ")"); }
    void ShowMatchedEmployee(CUIString id, CUIString jid, bool expand) override
    {
        Note("ShowEmployee(" + N(id) + "," + N(jid) + "," + (expand ? "1" : "0") + ")");
    }
    void ShowMatchedDepartment(const CUIString& id, const std::vector<Employee*>& v) override
    {
        Note("ShowDept(" + N(id) + Jids(v) + ")");
    }
    void HideMatchedEmployee(CUIString id, CUIString jid) override
    {
        Note("HideEmployee(" + N(id) + "," + N(jid) + ")");
    }
    void HideMatchedDepartment(CUIString id) override { Note("HideDept(" + N(id) + ")"); }
    void RemoveAllItems() override { Note("RemoveAll()"); }

    // Hands over the calls made since the last Take and leaves the log empty; texts stays as it
    // is. Tests call it and drop the result to forget the noise of their setup.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    // Compares whole lines, not parts of them, and consumes nothing, so several checks can follow
    // one action. Use it where the order or the other calls do not matter, and Take where they do.
    bool Saw(const std::string& s) const
    {
        for (const std::string& c : calls)
            if (c == s)
                return true;
        return false;
    }
    std::vector<std::string> calls;
    std::map<std::string, std::string> texts;

private:
    // Puts a comma before every jid, the first included, because the callers have already written
    // the department id: {a, b} gives ",a,b" and an empty list gives "".
    static std::string Jids(const std::vector<Employee*>& v)
    {
        std::string s;
        for (Employee* p : v)
            s += "," + N(p->GetJid());
        return s;
    }
    void Note(const std::string& s) { calls.push_back(s); }
};

// Builds a department record as the server would deliver it. The zeroed struct together with the
// size - 1 limit keeps achName terminated, and a longer name is cut. aux goes into dwOrder.
tagTMTWbParse_Zorvik_Department_Api Dept(uint32_t id, uint32_t parent, const char* name, uint32_t aux = 0)
{
    tagTMTWbParse_Zorvik_Department_Api t;
    memset(&t, 0, sizeof(t));
    t.dwDepartmentId = id;
    t.dwParentId = parent;
    strncpy(t.achName, name, sizeof(t.achName) - 1);
    t.dwOrder = aux;
    return t;
}

// Only jid has no default, so {"n1"} is a complete employee with empty fields. The pointers are
// borrowed: User copies the text at once, which lets a caller reuse one buffer for thousands of
// jids.
struct UserFields
{
    const char* jid;
    const char* name = "";
    const char* e164 = "";
    const char* email = "";
    const char* mobile = "";
    const char* ext = "";
};

// Copies the fields into a zeroed record, so each string stays terminated even when it is cut to
// fit, and a field left at its default arrives as an empty string.
tagTMTWbParse_Zorvik_User_Api User(uint32_t dept, const UserFields& f)
{
    tagTMTWbParse_Zorvik_User_Api u;
    memset(&u, 0, sizeof(u));
    strncpy(u.achJid, f.jid, sizeof(u.achJid) - 1);
    strncpy(u.achName, f.name, sizeof(u.achName) - 1);
    strncpy(u.achE164, f.e164, sizeof(u.achE164) - 1);
    strncpy(u.achentMail, f.email, sizeof(u.achentMail) - 1);
    strncpy(u.achMobileNum, f.mobile, sizeof(u.achMobileNum) - 1);
    strncpy(u.achExtNum, f.ext, sizeof(u.achExtNum) - 1);
    u.dwDepartmentId = dept;
    return u;
}

TContactState State(const char* jid, uint32_t state)
{
    TContactState t;
    // Initialises the whole struct before the two fields below are filled in; called later, it
    // could overwrite them.
    NewContactState(t);
    strncpy(t.achJid, jid, sizeof(t.achJid) - 1);
    t.dwState = state;
    return t;
}

// The department's jids in list order, comma separated, so that a presence order can be checked as
// one string such as "a,c,e,b,d".
std::string Order(const CDepartmentNode& d)
{
    std::string s;
    for (Employee* p : d.GetEmployeeList())
        s += (s.empty() ? "" : ",") + N(p->GetJid());
    return s;
}

// The model is a single instance shared by every test in the process, so the fixture empties it on
// both sides of each test and attaches a log of its own in between.
class ArchModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The listener is detached before the model is emptied, so the cleaning is reported to
        // nobody. The Take at the end drops whatever attaching the new log may have caused.
        Model().SetListener(nullptr);
        Model().SetSearchMode(false);
        Model().Reset();
        Model().SetListener(&m_log);
        m_log.Take();
    }
    void TearDown() override
    {
        Model().SetSearchMode(false);
        Model().Reset();
        // m_log dies with the fixture while the model lives on, so the model must let go of the
        // pointer here.
        Model().SetListener(nullptr);
    }
    static CArchLogic& Model() { return CArchLogic::Instance(); }
    // root 1 > sales 2 > north 4, root 1 > research 3
    void AddTree()
    {
        Model().AddDepartment(Dept(1, 0, "root"), 1);
        Model().AddDepartment(Dept(2, 1, "sales"), 1);
        Model().AddDepartment(Dept(3, 1, "research"), 1);
        Model().AddDepartment(Dept(4, 2, "north"), 1);
        // 0 is the parent id of the root record, so the tree is built from there once all four
        // departments are filed.
        Model().BuildTree(0);
    }
    // The department id goes in twice, as the place to file the employee and inside the record,
    // and the two agree here.
    void Add(uint32_t dept, const UserFields& f) { Model().AddEmployee(dept, User(dept, f)); }
    void SetState(const char* jid, uint32_t state) { Model().UpdateEmployeeState(State(jid, state)); }
    // Dereferences without a check, so it is only for ids that have been added and not removed
    // since.
    CDepartmentNode& D(int id) { return *Model().FindDepartment(id); }

    EmployeeLog m_log;
};

// ---- departments ----------------------------------------------------------------

TEST_F(ArchModelTest, CountsClimbToTheRoot)
{
    AddTree();
    // Five people in north and three in sales: sales counts its own and those below it, 3 + 5 = 8,
    // and the root has nobody of its own, so it shows 8 as well.
    for (const char* jid : {"n1", "n2", "n3", "n4", "n5"})
        Add(4, {jid});
    for (const char* jid : {"s1", "s2", "s3"})
        Add(2, {jid});
    Model().OnArchLoadFinished();
    // Two online in north give 2/5. The one on leave in sales makes it 3/8 there, and the root
    // repeats that sum.
    SetState("n1", CONTACT_STATE_ONLINE);
    SetState("n2", CONTACT_STATE_CONF);
    SetState("s1", CONTACT_STATE_LEAVE);
    EXPECT_EQ("north   2/5", N(D(4).GetFullDisplayText()));
    EXPECT_EQ("sales   3/8", N(D(2).GetFullDisplayText()));
    EXPECT_EQ("root   3/8", N(D(1).GetFullDisplayText()));
    EXPECT_EQ("root   3/8", m_log.texts["1"]) << "the listener hears every department's text";
    EXPECT_EQ("research   0/0", N(D(3).GetDisplayText()));
    // Only leave, online, no-disturb and in conference count as online.
    SetState("n3", 6);
    SetState("n4", 9);
    EXPECT_EQ("north   2/5", N(D(4).GetFullDisplayText()));
    // A department that goes leaves its counts behind it.
    Model().AddDepartment(Dept(5, 3, "lab"), 0);
    Add(5, {"l1"});
    SetState("l1", CONTACT_STATE_ONLINE);
    // Lab was added after the tree was built and no BuildTree followed, yet its one online
    // employee reaches the root: 3/8 becomes 4/9.
    EXPECT_EQ("root   4/9", N(D(1).GetFullDisplayText()));
    // Removing lab takes its 1/1 out of research and out of the root above it, so both return to
    // what they showed before it came.
    D(3).RemoveChild(5);
    EXPECT_EQ("root   3/8", N(D(1).GetFullDisplayText()));
    EXPECT_EQ("research   0/0", N(D(3).GetFullDisplayText()));
}

// No load is finished here, so the department starts unsorted and the first presence change has to
// do the sorting. After that, each change moves a single row.
TEST_F(ArchModelTest, PresenceOrderAndMoves)
{
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    for (const char* jid : {"a", "b", "c", "d", "e"})
        Add(1, {jid});
    CDepartmentNode& d = D(1);
    // Before the first sort a change sorts the whole department, in the
    // store's order within each presence.
    m_log.Take();
    SetState("c", CONTACT_STATE_ONLINE);
    EXPECT_TRUE(d.IsSorted());
    EXPECT_TRUE(m_log.Saw("Sort(1,c,a,b,d,e)"));
    // From c,a,b,d,e: a comes online and goes to the front, a,c,b,d,e; then e enters a conference
    // and goes behind those online but ahead of those offline, a,c,e,b,d.
    SetState("a", CONTACT_STATE_ONLINE);
    SetState("e", CONTACT_STATE_CONF);
    m_log.Take();
    // Sorted as online, online, in conference, offline, offline: an offline
    // employee going no-disturb lands after the three.
    EXPECT_EQ("a,c,e,b,d", Order(d));
    SetState("d", CONTACT_STATE_NODISTURB);
    // The state is told before the move. Index 3 is the first place after a, c and e, in a list of
    // five.
    EXPECT_EQ((std::vector<std::string>{"State(1,d,4)", "Move(1,d,3,5)"}), m_log.Take());
    EXPECT_EQ("a,c,e,d,b", Order(d));
    // Going offline moves to the end; coming online to the front.
    SetState("a", CONTACT_STATE_OFFLINE);
    EXPECT_EQ("c,e,d,b,a", Order(d));
    // Leave ranks behind no-disturb and ahead of offline. b already stands between d and a, so the
    // order stays the same although its presence changed.
    SetState("b", CONTACT_STATE_LEAVE);
    EXPECT_EQ("c,e,d,b,a", Order(d));
    SetState("b", CONTACT_STATE_ONLINE);
    EXPECT_EQ("b,c,e,d,a", Order(d));
    EXPECT_EQ("root   4/5", N(d.GetFullDisplayText()));
    // A jid nobody holds changes nothing.
    m_log.Take();
    SetState("stranger", CONTACT_STATE_ONLINE);
    EXPECT_TRUE(m_log.Take().empty());
}

// Works on the department directly, so the test itself chooses who is put on the match list and
// who is taken off, in place of a search.
TEST_F(ArchModelTest, MatchListPutsOnlineFirstAndNeverCountsBelowZero)
{
    Model().AddDepartment(Dept(1, 0, "root"), 1);
    for (const char* jid : {"a", "b", "c"})
        Add(1, {jid});
    Model().OnArchLoadFinished();
    SetState("a", CONTACT_STATE_ONLINE);
    SetState("c", CONTACT_STATE_LEAVE);
    CDepartmentNode& d = D(1);
    d.SetMatchMode(true);
    // Online employees are put at the front and offline ones at the end: a gives [a], b gives
    // [a,b], and c, on leave and so counted as online, gives [c,a,b].
    EXPECT_TRUE(d.AddToMatchList(L"a"));
    EXPECT_TRUE(d.AddToMatchList(L"b"));
    EXPECT_TRUE(d.AddToMatchList(L"c"));
    EXPECT_FALSE(d.AddToMatchList(L"nobody"));
    std::string s;
    for (Employee* p : d.GetMatchList())
        s += N(p->GetJid());
    EXPECT_EQ("cab", s) << "the most recent online employee first, offline ones at the end";
    // In match mode the display text counts matches, online over total. GetFullDisplayText,
    // checked further down, goes on counting the whole department.
    EXPECT_EQ("root   2/3", N(d.GetDisplayText()));
    EXPECT_TRUE(d.FindEmployee(L"b")->IsMatched());
    d.RemoveFromMatchList(L"a");
    d.RemoveFromMatchList(L"c");
    d.RemoveFromMatchList(L"b");  // counted as online by the caller's rule: the count stops at 0
    // b is no longer on the list, so this second removal must take neither count below zero.
    d.RemoveFromMatchList(L"b");
    EXPECT_EQ("root   0/0", N(d.GetDisplayText()));
    EXPECT_EQ("root   2/3", N(d.GetFullDisplayText()));
    EXPECT_FALSE(d.FindEmployee(L"b")->IsMatched());
    d.AddToMatchList(L"a");
    // Clearing has to reset the mark on each employee as well as the list and its counts, or a
    // would still look matched.
    d.ClearMatchList();
    EXPECT_EQ("root   0/0", N(d.GetDisplayText()));
    EXPECT_FALSE(d.FindEmployee(L"a")->IsMatched());
}

// ---- loading ----------------------------------------------------------------------

TEST_F(ArchModelTest, EmployeesAreFiledOncePerDepartment)
{
    AddTree();
    // Uniqueness is per department and jid together: the same person may stand in sales and in
    // research as two separate records, each with its own presence row.
    EXPECT_TRUE(Model().AddEmployee(2, User(2, {"x@im", "Xu"})));
    EXPECT_FALSE(Model().AddEmployee(2, User(2, {"x@im", "Again"}))) << "a jid the department holds";
    EXPECT_TRUE(Model().AddEmployee(3, User(3, {"x@im", "Xu"}))) << "another department may hold it too";
    EXPECT_FALSE(Model().AddEmployee(99, User(99, {"y@im"}))) << "an unknown department";
    EXPECT_EQ(1u, D(2).GetEmployeeList().size());
    // The refused record must not overwrite the first one, so the name is still "Xu" and not
    // "Again".
    EXPECT_EQ("Xu", N(Model().FindEmployee(2, L"x@im")->GetName()));
    EXPECT_EQ("sales", N(Model().FindEmployee(2, L"x@im")->GetGroupName()));
    // The lookup stays within the department asked for: north lies below sales but does not hold
    // x@im.
    EXPECT_EQ(nullptr, Model().FindEmployee(4, L"x@im"));
    // Both copies hear a presence change.
    m_log.Take();
    SetState("x@im", CONTACT_STATE_ONLINE);
    EXPECT_TRUE(m_log.Saw("State(2,x@im,3)"));
    EXPECT_TRUE(m_log.Saw("State(3,x@im,3)"));
}

// A flat department delivered against jid order, with second records of a
// jid among those sorted already and among the newest.
TEST_F(ArchModelTest, ALargeDepartmentInReverseJidOrderFindsEveryoneAndTheLastRecordOfAJid)
{
    // A node of its own, without the model. The node accepts repeated jids and a lookup returns
    // the last record; refusing repeats is the model's part, checked at the end of this test.
    CDepartmentNode d;
    d.SetId(7);
    d.SetName(L"flat");
    const int n = 3000;
    char jid[32];
    for (int i = n - 1; i >= 0; --i)
    {
        // The zero padding makes text order equal number order, so counting down from 2999
        // delivers the jids in exactly reversed order.
        snprintf(jid, sizeof(jid), "u%05d@im", i);
        ASSERT_TRUE(d.AddEmployee(User(7, {jid, "First"})));
    }
    d.AddEmployee(User(7, {"u02999@im", "Second"}));  // its first record was sorted long ago
    d.AddEmployee(User(7, {"u00000@im", "Second"}));  // its first is among the newest
    for (int pass = 0; pass < 2; ++pass)  // while records wait, and with the load finished
    {
        for (int i = 0; i < n; ++i)
        {
            snprintf(jid, sizeof(jid), "u%05d@im", i);
            const Employee* p = d.FindEmployee(CUIString(jid));
            ASSERT_NE(nullptr, p) << jid << " pass " << pass;
            ASSERT_EQ(jid, N(p->GetJid()));
            // Only u00000 and u02999 got a second record, so only these two may answer "Second";
            // the others must still find their first.
            const bool bSecond = i == 0 || i == n - 1;
            ASSERT_EQ(bSecond ? "Second" : "First", N(p->GetName())) << jid << " pass " << pass;
        }
        EXPECT_EQ(nullptr, d.FindEmployee(L"u03000@im"));
        EXPECT_EQ(nullptr, d.FindEmployee(L"U00001@im")) << "jids are kept as they are";
        EXPECT_EQ(nullptr, d.FindEmployee(L""));
        EXPECT_EQ(static_cast<size_t>(n + 2), d.GetEmployeeList().size()) << "the list keeps every record";
        // Ends the loading phase, so the second pass repeats the same lookups against the finished
        // index and must get the same answers.
        d.FinishIndex();
    }
    // The model files a jid once, whether its record is sorted or still waits.
    AddTree();
    for (int i = 299; i >= 0; --i)
    {
        snprintf(jid, sizeof(jid), "p%03d@im", i);
        ASSERT_TRUE(Model().AddEmployee(2, User(2, {jid, "P"})));
    }
    // p299 was the first of the 300 to be added and p000 the last, so the two refusals cover an
    // old record and a fresh one.
    EXPECT_FALSE(Model().AddEmployee(2, User(2, {"p299@im", "Again"})));
    EXPECT_FALSE(Model().AddEmployee(2, User(2, {"p000@im", "Again"})));
    Model().OnArchLoadFinished();
    EXPECT_EQ(300u, D(2).GetEmployeeList().size());
    EXPECT_EQ("P", N(Model().FindEmployee(2, L"p000@im")->GetName()));
}

TEST_F(ArchModelTest, OwnRowTakesTheOwnPresence)
{
    ASSERT_NE(0, InitVerAde());
    IMtcContact* pModule = GetContactPtr();
    ASSERT_NE(nullptr, pModule);
    TAccountInfo* pSelf = pModule->GetSelfDetailInfo();
    TContactState* pOwn = pModule->GetSelfState();
    ASSERT_TRUE(pSelf && pOwn);
    // The two pointers lead into the contact module's own data, which outlives this test, so
    // copies are kept and written back at the end. The checks in between are EXPECTs, which do not
    // return early and so cannot skip that.
    const TAccountInfo tKeptSelf = *pSelf;
    const TContactState tKeptOwn = *pOwn;
    strcpy(pSelf->achJid, "me@im");
    // Set before anyone is added. No presence update is sent for me@im, so the no-disturb state
    // found on its row can only come from here.
    pOwn->dwState = CONTACT_STATE_NODISTURB;
    AddTree();
    Add(3, {"me@im", "Me"});
    Add(3, {"other@im", "Other"});
    EXPECT_EQ(CONTACT_STATE_NODISTURB, Model().FindEmployee(3, L"me@im")->GetState()->dwState);
    EXPECT_EQ(CONTACT_STATE_OFFLINE, Model().FindEmployee(3, L"other@im")->GetState()->dwState);
    EXPECT_TRUE(Model().IsSelf(L"me@im"));
    EXPECT_FALSE(Model().IsSelf(L"ME@im")) << "jids compare exactly";
    *pSelf = tKeptSelf;
    *pOwn = tKeptOwn;
}

TEST_F(ArchModelTest, LoadedOnlyWithDepartments)
{
    // With no departments filed, the end of a load does not count as loaded.
    Model().OnArchLoadFinished();
    EXPECT_FALSE(Model().IsArchLoaded());
    AddTree();
    Add(4, {"a"});
    Add(4, {"b"});
    Model().UpdateEmployeeState(State("b", CONTACT_STATE_ONLINE));
    // Presence that arrives before the load ends can sort the department by itself. Dropping those
    // calls makes sure the Sort seen below comes from OnArchLoadFinished.
    m_log.Take();
    Model().OnArchLoadFinished();
    EXPECT_TRUE(Model().IsArchLoaded());
    EXPECT_TRUE(m_log.Saw("Sort(4,b,a)")) << "every department is sorted once loaded";
    EXPECT_FALSE(m_log.Saw("Sort(3)")) << "an empty department has nothing to sort";
    Model().ClearDepartments();
    EXPECT_FALSE(Model().IsArchLoaded()) << "a load that starts again is not complete";
}

TEST_F(ArchModelTest, ResetAndAnotherOrganisationLeaveNothingOfTheFirst)
{
    AddTree();
    Add(4, {"a@first", "Anna"});
    // These calls leave something behind for each check after Reset: the started and loaded flags,
    // search mode and a search key.
    Model().SetArchLoadStarted();
    Model().OnArchLoadFinished();
    Model().SetSearchMode(true);
    Model().SearchEmployees(L"Anna");
    Model().Reset();
    EXPECT_FALSE(Model().IsArchLoaded());
    EXPECT_FALSE(Model().IsArchLoadStarted());
    EXPECT_FALSE(Model().IsSearchMode());
    EXPECT_EQ(L"", std::wstring(Model().GetSearchKey()));
    EXPECT_TRUE(Model().GetDepartmentList().empty());
    // The next login's organisation reuses the ids.
    Model().AddDepartment(Dept(1, 0, "second root"), 1);
    Model().AddDepartment(Dept(4, 1, "second north"), 1);
    Model().BuildTree(0);
    Add(4, {"b@second", "Bert"});
    Model().OnArchLoadFinished();
    // Department 4 exists again under the same id, so an entry kept by id from the first
    // organisation would show up here.
    EXPECT_EQ(nullptr, Model().FindEmployee(4, L"a@first"));
    EXPECT_EQ("second root   0/1", N(D(1).GetFullDisplayText()));
    EXPECT_FALSE(Model().IsSearchMode());
    EXPECT_FALSE(Model().SearchEmployees(L"Anna"));
}

// ---- updates ----------------------------------------------------------------------

TEST_F(ArchModelTest, AccountInformationAndLostLink)
{
    AddTree();
    Add(2, {"a@im", "Old", "8001"});
    Add(4, {"a@im", "Old", "8001"});
    Model().OnArchLoadFinished();
    SetState("a@im", CONTACT_STATE_ONLINE);
    TAccountInfo a;
    memset(&a, 0, sizeof(a));
    strcpy(a.achJid, "a@im");
    // Two characters of three bytes each; the model must turn them into two wide characters, not
    // six.
    strcpy(a.achName, "\xE5\xBC\xA0\xE4\xB8\x89");  // UTF-8
    strcpy(a.achE164, "8002");
    strcpy(a.achentMail, "z@x.org");
    strcpy(a.achMobileNum, "139");
    strcpy(a.achExtNum, "77");
    m_log.Take();
    Model().UpdateEmployeeInfo(a);
    // The person stands in sales and in north, so one account update must reach both rows and tell
    // the listener once for each.
    EXPECT_EQ((std::vector<std::string>{"Name(2,a@im,##)", "Name(4,a@im,##)"}), m_log.Take());
    Employee* p = Model().FindEmployee(4, L"a@im");
    EXPECT_EQ(CUIString(L"\x5F20\x4E09"), p->GetShowName());
    EXPECT_EQ("8002", N(p->GetE164()));
    EXPECT_EQ("z@x.org", N(p->GetEmail()));
    EXPECT_EQ("139", N(p->GetMobile()));
    EXPECT_EQ("77", N(p->GetExtension()));
    strcpy(a.achJid, "nobody@im");
    Model().UpdateEmployeeInfo(a);
    EXPECT_TRUE(m_log.Take().empty());

    EXPECT_EQ("root   2/2", N(D(1).GetFullDisplayText())) << "each department counts its own copy";
    // Takes everyone offline in one call. The totals stay, so the root goes from 2/2 to 0/2.
    Model().SetAllOffline();
    EXPECT_EQ(CONTACT_STATE_OFFLINE, p->GetState()->dwState);
    EXPECT_EQ("root   0/2", N(D(1).GetFullDisplayText()));
    EXPECT_TRUE(m_log.Saw("SetAllEmployeesOffline()"));
}

// ---- search and filter --------------------------------------------------------------

TEST_F(ArchModelTest, SearchKeys)
{
    // Initials come from the table: a small one of the tests' own.
    struct TTable
    {
        // Runs even when an ASSERT leaves the test early, so the shared matcher does not carry
        // this table into other tests.
        ~TTable() { CPinyinMatcher::Instance()->ClearTable(); }
    } table;
    // The table has to be in place before people are added and the load finishes, because the
    // pinyin keys of their names are worked out from it.
    ASSERT_TRUE(LoadTestTable(CPinyinMatcher::Instance(), kSmallTable));
    AddTree();
    Add(4, {"a@im", "Alice", "8613800001111", "alice@x.org", "13900002222", "601"});
    // This mobile number is the same as Alice's E.164 number, so a search that also looked at
    // mobiles would return both for "0000111".
    Add(3, {"b@im", "\xE5\xBC\xA0\xE4\xB8\x89", "8613811112222", "bob@y.org", "8613800001111", "602"});
    Add(3, {"c@im", "Carol", "7000", "", "", ""});
    Add(3, {"d@im", "\xE9\x95\xBF\xE8\xA1\x8C", "7001", "", "", ""});  // two polyphones
    Model().OnArchLoadFinished();
    Model().SetSearchMode(true);
    struct Case
    {
        const wchar_t* key;
        const char* matched;  // jids, department by department
    } cases[] = {
        {L"0000111", "a@im"},       // a number: in the E.164 number only, never the mobile
        {L"601", ""},               // a number that is only an extension
        {L"@x.org", "a@im"},        // e-mail substring
        {L"lic", "a@im"},           // the name
        {L"zhangsan", "b@im"},      // the name's full pinyin
        {L"ALICE@X", ""},           // e-mail substrings are case-sensitive
        {L"bob@y.org", "b@im"},     // the whole address
        {L"y.org", "b@im"},         // its end
        {L"bob@y.orgx", ""},        // longer than the address
        {L"\u5F20\u4E09", "b@im"},  // the name's characters
        {L"\u5F20s", ""},           // a character and an initial: neither the name nor its pinyin
        {L"nobody", ""},
        // Each letter of the key found where only one of the forms has it.
        {L"zs", "b@im"},            // initials
        {L"zx", "d@im"},            // the other reading of each polyphone, in no full pinyin
        {L"ZX", "d@im"},
        {L"zz", ""},
        {L"CAROL", "c@im"},         // names ignore case
        {L"c*l", "c@im"},
        {L"C?ROL", "c@im"},
    };
    // Nothing is cleared between the keys, so every search must also drop the matches of the one
    // before it.
    for (const Case& c : cases)
    {
        const bool bFound = Model().SearchEmployees(c.key);
        std::string s;
        for (CDepartmentNode* d : Model().GetDepartmentList())
            for (Employee* p : d->GetMatchList())
                s += (s.empty() ? "" : ",") + N(p->GetJid());
        EXPECT_EQ(c.matched, s) << N(c.key);
        EXPECT_EQ(*c.matched != 0, bFound) << N(c.key);
        EXPECT_EQ(N(c.key), N(Model().GetSearchKey()));
    }
    // Every department above a match is shown, each with its own matches.
    m_log.Take();
    Model().SearchEmployees(L"Alice");
    // Parents come before their children. Root and sales have no match of their own and are listed
    // without jids; research has nothing below it that matches and is left out.
    EXPECT_EQ((std::vector<std::string>{"ShowDept(1)", "ShowDept(2)", "ShowDept(4,a@im)"}), m_log.Take());
    EXPECT_EQ("root   0/1", N(D(1).GetDisplayText()));
    // The next key: the departments that lost their match and those that
    // gained one are told again, whatever else the search left alone.
    auto counts = [](const std::string& s) { return s.substr(s.rfind(' ') + 1); };
    // The match moves from north to research. The root still shows 0/1, but north must be told
    // that it fell to 0/0.
    Model().SearchEmployees(L"Carol");
    EXPECT_EQ("0/1", counts(m_log.texts["1"]));
    EXPECT_EQ("0/0", counts(m_log.texts["4"]));
    EXPECT_EQ("0/1", counts(m_log.texts["3"]));
    EXPECT_EQ("0/0", counts(N(D(4).GetDisplayText())));
    Model().SearchEmployees(L"nobody");
    EXPECT_EQ("0/0", counts(m_log.texts["1"]));
    EXPECT_EQ("0/0", counts(m_log.texts["3"]));
}

// The search reads keys worked out with the load: every change after it
// must reach them, and the matches keep the list's presence order.
TEST_F(ArchModelTest, SearchFollowsChangesAfterTheLoad)
{
    AddTree();
    Add(4, {"a@im", "Alice", "8001", "alice@x.org"});
    Add(4, {"b@im", "Alina", "8002", "alina@x.org"});
    Model().OnArchLoadFinished();
    Model().SetSearchMode(true);
    // Runs a search and returns the matched jids, department by department, in match list order,
    // so each expectation checks both who is found and in which order.
    auto matched = [this](const wchar_t* key) {
        Model().SearchEmployees(key);
        std::string s;
        for (CDepartmentNode* d : Model().GetDepartmentList())
            for (Employee* p : d->GetMatchList())
                s += (s.empty() ? "" : ",") + N(p->GetJid());
        return s;
    };
    EXPECT_EQ("a@im,b@im", matched(L"Ali"));
    // A renamed person is found by the new name, pinyin and e-mail only.
    TAccountInfo a;
    memset(&a, 0, sizeof(a));
    strcpy(a.achJid, "a@im");
    strcpy(a.achName, "\xE5\xBC\xA0\xE4\xB8\x89");
    strcpy(a.achentMail, "zhang@y.org");
    Model().UpdateEmployeeInfo(a);
    EXPECT_EQ("b@im", matched(L"Ali"));
    EXPECT_EQ("a@im", matched(L"zhangsan"));
    EXPECT_EQ("a@im", matched(L"\u5F20"));
    EXPECT_EQ("a@im", matched(L"@y.org"));
    // The old address must stop matching, not just the new one start to.
    EXPECT_EQ("", matched(L"alice@"));
    // Presence moves b first: the department's keys follow the new order.
    SetState("b@im", CONTACT_STATE_ONLINE);
    EXPECT_EQ("a@im", matched(L"zhangsan"));
    EXPECT_EQ("b@im", matched(L"alina@"));
    // Both addresses contain "@". b is online and so comes first, the reverse of the order they
    // were added in.
    EXPECT_EQ("b@im,a@im", matched(L"@"));
    // Someone added after the load is found too.
    Add(3, {"c@im", "Alix", "8003", ""});
    // c stands in research, which is walked before north. a no longer matches since the rename.
    EXPECT_EQ("c@im,b@im", matched(L"Ali"));
}

// This search reports to the listener it is given and returns whether anything was shown. It looks
// at mobiles and extensions, which the ordinary search does not, and keeps no matches in the
// model.
TEST_F(ArchModelTest, PickerSearchMatchesDialStringsAndLeavesTheSearchAlone)
{
    AddTree();
    Add(4, {"a@im", "Alice", "8613800001111", "alice@x.org", "13900002222", "601"});
    Add(3, {"b@im", "Bob", "8613811112222", "bob@y.org", "8613800001111", "602"});
    Model().OnArchLoadFinished();
    struct Case
    {
        const wchar_t* key;
        std::vector<std::string> shown;
    } cases[] = {
        {L"0000111", {"ShowEmployee(3,b@im,1)", "ShowEmployee(4,a@im,1)"}},  // mobile and E.164
        {L"60", {"ShowEmployee(3,b@im,1)", "ShowEmployee(4,a@im,1)"}},       // extensions
        {L"(139) 0000", {}},                                                 // a dial string, not a number
        {L"139", {"ShowEmployee(4,a@im,1)"}},
        {L"", {"ShowEmployee(3,b@im,1)", "ShowEmployee(4,a@im,1)"}},         // the empty key: everyone
        {L"bob@", {"ShowEmployee(3,b@im,1)"}},
    };
    // An ordinary search is left running on purpose, so the checks at the end can tell whether the
    // picker disturbed it.
    Model().SetSearchMode(true);
    Model().SearchEmployees(L"Alice");
    for (const Case& c : cases)
    {
        // A fresh log for each key, so the calls of one case cannot leak into the next.
        EmployeeLog target;
        EXPECT_EQ(!c.shown.empty(), Model().SearchEmployeesFor(c.key, &target)) << N(c.key);
        EXPECT_EQ(c.shown, target.Take()) << N(c.key);
    }
    // The key, north's one match and research's empty list are still those of "Alice", although
    // several picker keys found Bob in research.
    EXPECT_EQ("Alice", N(Model().GetSearchKey()));
    EXPECT_EQ(1u, D(4).GetMatchList().size());
    EXPECT_TRUE(D(3).GetMatchList().empty());
}

TEST_F(ArchModelTest, OnlineFilterFollowsPresenceAndCollapsesEmptiedDepartments)
{
    AddTree();
    Add(4, {"n@im"});
    Add(2, {"s@im"});
    Add(3, {"r@im"});
    Model().OnArchLoadFinished();
    SetState("n@im", CONTACT_STATE_ONLINE);
    SetState("r@im", CONTACT_STATE_NODISTURB);
    Model().SetSearchMode(true);
    m_log.Take();
    // The filter works through the same match lists as a search. Sales has nobody online yet but
    // is shown, because n@im below it matches.
    Model().ShowOnlineOnly();
    EXPECT_TRUE(Model().IsOnlineFilter());
    EXPECT_EQ((std::vector<std::string>{"ShowDept(1)", "ShowDept(2)", "ShowDept(3,r@im)", "ShowDept(4,n@im)"}),
              m_log.Take());
    // Coming online joins the filter; the department's list was empty.
    SetState("s@im", CONTACT_STATE_LEAVE);
    EXPECT_TRUE(m_log.Saw("ShowEmployee(2,s@im,1)"));
    // Matches climb as the full counts do: s@im and, from north below, n@im, both online.
    EXPECT_EQ("sales   2/2", N(D(2).GetDisplayText()));
    m_log.Take();
    // North empties and collapses; sales above it still has a match.
    SetState("n@im", CONTACT_STATE_OFFLINE);
    // The row leaves the filter, and the emptied department collapses, before the employee is
    // moved. The move is still reported although the row is alone in its department, at index 0 of
    // 1.
    EXPECT_EQ((std::vector<std::string>{"State(4,n@im,1)", "HideEmployee(4,n@im)", "HideDept(4)", "Move(4,n@im,0,1)"}),
              m_log.Take());
    // An invalid state counts as offline here. North is already empty, so sales now has no match
    // of its own or below it and collapses.
    SetState("s@im", CONTACT_STATE_INVALID);
    EXPECT_TRUE(m_log.Saw("HideDept(2)"));
    EXPECT_FALSE(m_log.Saw("HideDept(1)")) << "research still matches below the root";
    m_log.Take();
    SetState("r@im", CONTACT_STATE_OFFLINE);
    // r@im was the last match, so the collapse goes all the way up to the root.
    EXPECT_TRUE(m_log.Saw("HideDept(3)"));
    EXPECT_TRUE(m_log.Saw("HideDept(1)"));
    EXPECT_EQ("root   0/0", N(D(1).GetDisplayText()));
    // A change between online states moves the row and leaves the filter alone.
    SetState("r@im", CONTACT_STATE_ONLINE);
    m_log.Take();
    SetState("r@im", CONTACT_STATE_CONF);
    EXPECT_FALSE(m_log.Saw("ShowEmployee(3,r@im,0)"));
    EXPECT_EQ(1u, D(3).GetMatchList().size());
}

TEST_F(ArchModelTest, LeavingSearchModeTwiceTouchesNothing)
{
    AddTree();
    Add(4, {"a@im", "Alice"});
    // Dropping the setup calls first means the empty log below speaks for SetSearchMode(false)
    // alone.
    m_log.Take();
    Model().SetSearchMode(false);
    EXPECT_TRUE(m_log.Take().empty()) << "not in search mode: no department, no listener";
    Model().SetSearchMode(true);
    Model().SearchEmployees(L"Alice");
    EXPECT_TRUE(D(4).IsMatchMode());
    m_log.Take();
    // Turning the mode on while it is on is no empty call: it starts over, with the key and the
    // matches gone but the departments still in match mode.
    Model().SetSearchMode(true);  // afresh
    EXPECT_TRUE(m_log.Saw("SearchMode(1)"));
    EXPECT_TRUE(D(4).GetMatchList().empty());
    EXPECT_EQ(L"", std::wstring(Model().GetSearchKey()));
    Model().SetSearchMode(false);
    EXPECT_FALSE(D(4).IsMatchMode());
    // Out of match mode the display text counts the whole department again, so Alice is back as
    // 0/1 instead of the 0/0 of an empty match list.
    EXPECT_EQ("north   0/1", N(D(4).GetDisplayText()));
}

// ---- console ------------------------------------------------------------------------

TEST(ArchConsole, VersionCommandsPrintTheirLines)
{
    ASSERT_NE(0, InitVerAde());
    WSADATA wd;
    // Winsock must be started before the client opens its socket, and the WSACleanup at the end
    // balances this call.
    WSAStartup(MAKEWORD(2, 2), &wd);
    // Another test may have started the console already. Only a console started here is shut down
    // at the end.
    const bool bOwnConsole = !IsTarskInitd();
    if (bOwnConsole)
        ASSERT_TRUE(TarskInit(0, 0, 0, 64, 2048));
    ASSERT_NE(0, TarskGetConsolePort());
    {
        // The inner block ends the client's life before the console and Winsock are shut down.
        ConsoleClient console(TarskGetConsolePort());
        ASSERT_TRUE(console.ok());
        std::string got;
        // Waits for the prompt first, so the reads that follow start at the command's own output
        // rather than at the greeting.
        ASSERT_TRUE(console.ReadUntil("->", &got));
        IMtcContact* pModule = GetContactPtr();
        ASSERT_NE(nullptr, pModule);
        // Called as a plain function, not typed into the connection; its line still has to arrive
        // at the connected client.
        getdepartmentfileversion();
        ASSERT_TRUE(console.ReadUntil("\n", &got)) << got;
        EXPECT_NE(std::string::npos,
                  got.find("组织架构本地文件版本号是 : " + std::to_string(pModule->GetDepartmentFileVersion())))
            << got;
        // The number expected below is asked from the module itself, so the check holds for
        // whatever version it reports.
        getdepartmentserverversion();
        ASSERT_TRUE(console.ReadUntil("\n", &got)) << got;
        EXPECT_NE(std::string::npos,
                  got.find("组织架构服务器版本号是 : " + std::to_string(pModule->GetDepartmentServerVersion())))
            << got;
    }
    if (bOwnConsole)
        TarskQuit();
    WSACleanup();
}

}  // namespace archmodeltest
