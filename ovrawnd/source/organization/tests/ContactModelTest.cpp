// The contact, group and contact-list models, read back through a listener
// that records every call.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "OrgTestText.h"
#include "ITranslator.h"
#include "ZqvMtOrgTypes.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactLogic.h"
#include "organization/IContactInterface.h"
#include "organization/IEmployeeInterface.h"
#include "organization/PinyinMatcher.h"

namespace {

// Drives the contact record, the group and the contact-list model, and checks both the state they
// end in and the calls they make on their listener. Calls are logged as strings, so one comparison
// covers method, arguments and order, while group header texts go into a map and stay out of those
// sequences. Group tests build their own CContactGroup; list tests share the single
// CContactLogic::Instance() and so reset it before and after each test. Two globals back the hooks
// given to the list model: the count of known groups, and the jids reported as gone.
std::string N(const CUIString& s) { return orgtest::Narrow(s); }

// Every call as "Name(sn,jid,...)".
class RecordingListener : public IContactInterface
{
public:
    void SetAllContactsOffline() override { Note("SetAllContactsOffline()"); }
    void MoveContactItem(CUIString sn, CUIString jid, int pos) override
    {
        Note("MoveContactItem(" + N(sn) + "," + N(jid) + "," + std::to_string(pos) + ")");
    }
    void SortGroupItems(CUIString sn, std::vector<CBaseContact*> v) override
    {
        // The jids are joined in the order of the vector, so the expected string also pins down
        // the sort result.
        std::string s = "SortGroupItems(" + N(sn);
        for (CBaseContact* p : v)
            s += "," + N(p->GetJid());
        Note(s + ")");
    }
    // Kept apart from the call log: only the last text for each group sn survives. A test can
    // therefore expect an empty or short log even when a header was rewritten.
    void SetGroupText(CUIString sn, CUIString text) override { texts[N(sn)] = N(text); }
    void SetContactName(CUIString sn, CUIString jid, CUIString name) override
    {
        Note("SetContactName(" + N(sn) + "," + N(jid) + "," + N(name) + ")");
    }
    void SetContactInfo(CUIString sn, CUIString jid, CUIString name, CUIString brief, bool sat) override
    {
        Note("SetContactInfo(" + N(sn) + "," + N(jid) + "," + N(name) + "," + N(brief) + "," +
             (sat ? "1" : "0") + ")");
    }
    void SetContactState(CUIString sn, CUIString jid, TContactState t) override
    {
        Note("SetContactState(" + N(sn) + "," + N(jid) + "," + std::to_string(t.dwState) + ")");
    }
    void SetSearchMode(bool on) override { Note(std::string("SetSearchMode(") + (on ? "1" : "0") + ")"); }
    void ShowMatchedContact(CUIString sn, CUIString jid, bool expand) override
    {
        Note("ShowMatchedContact(" + N(sn) + "," + N(jid) + "," + (expand ? "1" : "0") + ")");
    }
    void ShowMatchedGroup(CUIString sn, std::vector<CBaseContact*> v) override
    {
        std::string s = "ShowMatchedGroup(" + N(sn);
        for (CBaseContact* p : v)
            s += "," + N(p->GetJid());
        Note(s + ")");
    }
    void HideMatchedContact(CUIString sn, CUIString jid, bool hide) override
    {
        Note("HideMatchedContact(" + N(sn) + "," + N(jid) + "," + (hide ? "1" : "0") + ")");
    }
    void SelectContactItem(CUIString sn, CUIString jid) override
    {
        Note("SelectContactItem(" + N(sn) + "," + N(jid) + ")");
    }
    void ExpandGroup(CUIString sn) override { Note("ExpandGroup(" + N(sn) + ")"); }
    // The text argument is not recorded, only the sn and the position. A test that cares about the
    // header must read GetDisplayText() or the texts map.
    void AddGroupItem(CUIString sn, CUIString text, int pos) override
    {
        Note("AddGroupItem(" + N(sn) + "," + std::to_string(pos) + ")");
    }
    void RemoveGroupItem(CUIString sn) override { Note("RemoveGroupItem(" + N(sn) + ")"); }
    void AddContactItem(CUIString sn, CBaseContact* p) override
    {
        Note("AddContactItem(" + N(sn) + "," + N(p->GetJid()) + ")");
    }
    void RemoveContactItem(CUIString sn, CUIString jid) override
    {
        Note("RemoveContactItem(" + N(sn) + "," + N(jid) + ")");
    }
    // Answers from a flag a test can flip, and leaves no entry in the log.
    bool AcceptsPhoneContacts() override { return acceptsPhones; }

    // Matches a whole entry, arguments included, wherever it stands in the log. It does not
    // consume entries or check order; use Take() with a full list for that.
    bool Saw(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }
    // Swapping leaves the log empty, so the next check sees only calls made after this one. Tests
    // often call it just to drop the noise of their own setup.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
    std::map<std::string, std::string> texts;
    bool acceptsPhones = true;

private:
    void Note(const std::string& s) { calls.push_back(s); }
};

// Builds a member record from a zeroed struct. Each copy stops one byte short of its field, so the
// last byte stays zero and the text is terminated even when the input is too long. In these tests
// type 1 is an account contact and type 2 a phone contact, whose jid is the number.
tagTImMemberInfo_Api Member(const char* sn, const char* jid, int type = 1, const char* name = "",
                            const char* remark = "", const char* email = "", const char* e164 = "",
                            const char* account = "")
{
    tagTImMemberInfo_Api t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achMemberSn, sn, sizeof(t.achMemberSn) - 1);
    strncpy(t.achJid, jid, sizeof(t.achJid) - 1);
    strncpy(t.achRemarkName, remark, sizeof(t.achRemarkName) - 1);
    t.dwContactType = static_cast<uint32_t>(type);
    strncpy(t.tAccount.achName, name, sizeof(t.tAccount.achName) - 1);
    strncpy(t.tAccount.achentMail, email, sizeof(t.tAccount.achentMail) - 1);
    strncpy(t.tAccount.achE164, e164, sizeof(t.tAccount.achE164) - 1);
    strncpy(t.tAccount.achAccount, account, sizeof(t.tAccount.achAccount) - 1);
    // The jid is held twice, in the member record and in the account inside it, and both are
    // filled alike.
    strncpy(t.tAccount.achJid, jid, sizeof(t.tAccount.achJid) - 1);
    return t;
}

TContactGroupInfo GroupRecord(const char* sn, const char* name)
{
    TContactGroupInfo g;
    memset(&g, 0, sizeof(g));
    strncpy(g.achGroupSn, sn, sizeof(g.achGroupSn) - 1);
    strncpy(g.achGroupName, name, sizeof(g.achGroupName) - 1);
    strcpy(g.achParentSn, "0");
    return g;
}

// NewContactState runs first because it sets up the whole record; the jid and state are then
// written over it. Swapping the order would lose them.
TContactState State(const char* jid, uint32_t state)
{
    TContactState t;
    NewContactState(t);
    strncpy(t.achJid, jid, sizeof(t.achJid) - 1);
    t.dwState = state;
    return t;
}

// The answer the list model gets when it asks how many groups are known. Tests set it before
// adding groups, because the model can ask while a group is being added.
size_t g_knownGroups = 0;
size_t KnownGroups() { return g_knownGroups; }
// The jids the list model has reported through its contact-gone handler, in the order reported.
std::vector<std::string> g_gone;
void NoteGone(const CUIString& jid) { g_gone.push_back(N(jid)); }

// ---- the contact record -------------------------------------------------------

TEST(ContactModel, ShowNameRule)
{
    // The rows walk down the fallback order: remark, name, E164 number, mail, account, then the
    // jid up to its first '#' or '@'. So "bob#d@im" gives "bob", while "plain", which has neither
    // mark, gives an empty name. A phone contact shows its jid even though that row also carries a
    // mail address.
    struct Case
    {
        tagTImMemberInfo_Api t;
        const char* shown;
    } cases[] = {
        {Member("1", "a#x@im", 1, "Name", "Remark", "m@x.org", "8001", "acc"), "Remark"},
        {Member("1", "a#x@im", 1, "Name", "", "m@x.org", "8001", "acc"), "Name"},
        {Member("1", "a#x@im", 1, "", "", "", "8001", "acc"), "8001"},
        {Member("1", "a#x@im", 1, "", "", "m@x.org", "8001", "acc"), "m@x.org"},
        {Member("1", "a#x@im", 1, "", "", "", "", "acc"), "acc"},
        {Member("1", "13800001111", 2, "", "", "m@x.org", "", ""), "13800001111"},
        {Member("1", "bob#d@im", 1), "bob"},
        {Member("1", "carol@im", 1), "carol"},
        {Member("1", "plain", 1), ""},
        {Member("1", "", 2), ""},
    };
    for (const Case& c : cases)
    {
        Contact contact(c.t);
        EXPECT_EQ(c.shown, N(contact.GetShowName())) << c.t.achJid;
        EXPECT_EQ(CONTACT_STATE_OFFLINE, contact.GetState()->dwState);
        EXPECT_FALSE(contact.IsMatched());
    }
}

TEST(ContactModel, ShowNameKeysSortAsTheLocaleComparesNames)
{
    // Case, digits, hyphens and apostrophes (which the locale's word order
    // weighs apart), accents, CJK names, a prefix, an empty name.
    const wchar_t* names[] = {L"zhang san", L"Zhang San", L"zhangsan", L"zhang-san", L"o'neil", L"oneil", L"Oneil",
                              L"item 10",   L"item 9",    L"item 1",   L"\u00e9lise", L"elise", L"Emil",
                              L"\u5f20\u4e09", L"\u674e\u56db", L"\u738b", L"ab",   L"a",    L"",
                              L"B",         L"b",         L"_under",   L"#hash"};
    std::vector<CBaseContact> people;
    for (const wchar_t* n : names)
        people.emplace_back(CUIString(n));
    for (const CBaseContact& a : people)
        for (const CBaseContact& b : people)
        {
            // lstrcmpW acts as the reference. Each name is compared with each other name in both
            // directions and with itself, where the result must be false, as a strict ordering for
            // sorting requires.
            const int nCompare = lstrcmpW(a.GetShowName(), b.GetShowName());
            EXPECT_EQ(nCompare < 0, CBaseContact::ShowNameLess(&a, &b))
                << static_cast<const wchar_t*>(a.GetShowName()) << " / " << static_cast<const wchar_t*>(b.GetShowName());
        }
    // A new name gets a new key.
    CBaseContact c(CUIString(L"b"));
    const CBaseContact a(CUIString(L"a"));
    EXPECT_FALSE(CBaseContact::ShowNameLess(&c, &a));
    c.SetShowName(L"Aa");
    EXPECT_EQ(lstrcmpW(L"Aa", L"a") < 0, CBaseContact::ShowNameLess(&c, &a));
}

TEST(ContactModel, FieldsAreReadWithinTheirBounds)
{
    // Both fields are filled to their last byte, so the lengths 65 and 129 can only come from the
    // field bounds, not from a terminator. A read past the end would pick up whatever follows in
    // the record. The remark, being first in the fallback order, is also the show name.
    tagTImMemberInfo_Api t = Member("1", "j@im", 1);
    memset(t.achRemarkName, 'r', sizeof(t.achRemarkName));  // no terminator
    memset(t.tAccount.achName, 'n', sizeof(t.tAccount.achName));
    Contact c(t);
    EXPECT_EQ(65, c.GetAlias().GetLength());
    EXPECT_EQ(129, c.GetName().GetLength());
    EXPECT_EQ(std::string(65, 'r'), N(c.GetShowName()));
}

TEST(ContactModel, EmployeeFromTheOrganisation)
{
    tagTMTWbParse_Zorvik_User_Api u;
    memset(&u, 0, sizeof(u));
    strcpy(u.achJid, "emp@im");
    strcpy(u.achE164, "9001");
    // Only three characters are copied, with no terminator; the memset above supplies the zero
    // that ends them.
    memcpy(u.abyReserved1, "531", 3);
    Employee e(u);
    EXPECT_EQ(1, e.GetContactType());
    EXPECT_EQ(256, e.GetRecordWord());
    EXPECT_EQ("", N(e.GetSn()));
    // The name is still empty here, so the show name falls back to the E164 number.
    EXPECT_EQ("9001", N(e.GetShowName()));
    EXPECT_EQ("531", N(e.GetDomainKaid()));
    EXPECT_EQ(CONTACT_STATE_OFFLINE, e.GetState()->dwState);
    strcpy(u.achName, "\xE5\xBC\xA0\xE4\xB8\x89");  // UTF-8
    // A second Employee is built because the first took its values from the record before the name
    // was set. The six name bytes must arrive as two wide characters.
    Employee named(u);
    EXPECT_EQ(CUIString(L"\x5F20\x4E09"), named.GetShowName());
}

TEST(ContactModel, PresenceRecordsAreSharedWhileFreshAndCopiedWhole)
{
    Contact a(Member("1", "a@im"));
    Contact b(Member("2", "b@im"));
    // Compares addresses, not contents: contacts whose presence was never changed point at one
    // common record. A write through one contact must therefore not alter that record in place.
    EXPECT_EQ(a.GetState(), b.GetState()) << "both keep the fresh record";
    EXPECT_EQ(CONTACT_STATE_OFFLINE, a.GetState()->dwState);
    TContactState tOnline = State("a@im", CONTACT_STATE_ONLINE);
    // An entry deep in the terminal array is changed so that the checks below notice a copy that
    // takes only the jid and the main state.
    tOnline.atTerminal[7].dwState = 3;
    a.SetState(tOnline);
    // Setting a real state gives this contact a record of its own, and the other contact still
    // reads as offline.
    EXPECT_NE(a.GetState(), b.GetState());
    EXPECT_EQ(0, memcmp(&tOnline, a.GetState(), sizeof(tOnline)));
    EXPECT_EQ(CONTACT_STATE_OFFLINE, b.GetState()->dwState);
    // A copy has the record of its own: changing one leaves the other.
    Contact c(a);
    a.SetState(State("a@im", CONTACT_STATE_LEAVE));
    EXPECT_EQ(CONTACT_STATE_ONLINE, c.GetState()->dwState);
    EXPECT_EQ(3u, c.GetState()->atTerminal[7].dwState);
    // Assignment must replace the online record that c took from a, not only the other fields.
    c = b;
    EXPECT_EQ(CONTACT_STATE_OFFLINE, c.GetState()->dwState);
    // Back to a fresh record: shared again.
    TContactState tFresh;
    NewContactState(tFresh);
    // Handing in a record equal to a fresh one returns the contact to the common record, so the
    // two addresses match again.
    a.SetState(tFresh);
    EXPECT_EQ(a.GetState(), b.GetState());
}

TEST(ContactModel, SetOfflineKeepsTheJid)
{
    Contact c(Member("1", "j@im"));
    TContactState tOnline = State("j@im", CONTACT_STATE_ONLINE);
    tOnline.atTerminal[2].dwState = 3;
    c.SetState(tOnline);
    // The terminals are reset along with the main state: the entry set to 3 above has to read 1
    // like the others. The jid is the one part that has to stay.
    c.SetOffline();
    EXPECT_STREQ("j@im", c.GetState()->achJid);
    EXPECT_EQ(CONTACT_STATE_OFFLINE, c.GetState()->dwState);
    for (const TContactTerminalState& e : c.GetState()->atTerminal)
        EXPECT_EQ(1u, e.dwState);
}

TEST(ListInterfaces, DefaultsLetAModelRun)
{
    // The base interface is created directly, so it must stay non-abstract, with a usable default
    // for its methods. A group can then run with a listener that overrides nothing.
    IContactInterface contacts;
    EXPECT_TRUE(contacts.AcceptsPhoneContacts());
    IEmployeeInterface employees;
    employees.RemoveAllItems();
    CContactGroup group;
    group.SetListener(&contacts);
    group.SetId(L"5");
    group.SetName(L"g");
    group.AddContact(Member("1", "j@im"), false);
    EXPECT_EQ(1, group.GetContactCount());
}

// ---- groups -------------------------------------------------------------------

class ContactGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Header texts pass through the translator, and the tests compare against the English
        // wording, so the language is loaded before any group text is read.
        GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        m_group.SetListener(&m_log);
        m_group.SetId(L"5");
        m_group.SetName(L"Friends");
    }
    CBaseContact* Add(const char* sn, const char* jid, int type = 1, const char* name = "", bool batch = false)
    {
        return m_group.AddContact(Member(sn, jid, type, name), batch);
    }
    // Changes the contact itself and not the group around it, so the group's online count and
    // order are out of date until SortContacts runs.
    void SetState(const char* jid, uint32_t state)
    {
        for (CBaseContact* p : m_group.GetContactList())
            if (N(p->GetJid()) == jid)
                p->SetState(State(jid, state));
    }
    std::string Order() const
    {
        std::string s;
        for (const CBaseContact* p : m_group.GetContactList())
            s += (s.empty() ? "" : ",") + N(p->GetJid());
        return s;
    }
    std::string Text() const { return N(m_group.GetDisplayText()); }

    RecordingListener m_log;
    CContactGroup m_group;
};

TEST_F(ContactGroupTest, UngroupedNameWinsUntilARename)
{
    CContactGroup g;
    g.SetId(L"1");
    g.SetName(L"Other");
    // Group id 1 shows the translated standard name and ignores what SetName gave it. Rename
    // switches to the given name, even when the text is the same as before.
    EXPECT_EQ("Ungrouped contacts   0/0", N(g.GetDisplayText()));
    g.Rename(L"Other");
    EXPECT_EQ("Other   0/0", N(g.GetDisplayText()));
}

TEST_F(ContactGroupTest, CountsAndMatchModeTexts)
{
    Add("1", "a@im", 1, "a", true);
    Add("2", "b@im", 1, "b", true);
    Add("3", "c@im", 1, "c", true);
    SetState("b@im", CONTACT_STATE_ONLINE);
    // Needed after the direct state change: it recounts, giving one online of three, and passes
    // the new header to the listener.
    m_group.SortContacts();
    EXPECT_EQ("Friends   1/3", Text());
    EXPECT_EQ("Friends   1/3", m_log.texts["5"]);
    m_group.SetMatchMode(true);
    m_group.AddToMatchList(L"a@im");
    m_group.AddToMatchList(L"b@im");
    // The repeated jid is not counted twice. In match mode the header counts only matched
    // contacts, here a@im offline and b@im online, hence 1/2 instead of 1/3.
    m_group.AddToMatchList(L"b@im");
    EXPECT_EQ("Friends   1/2", Text());
    // Clearing the contacts must empty the match list too, otherwise it would still name jids the
    // group no longer holds.
    m_group.ClearContacts();
    EXPECT_TRUE(m_group.GetMatchList().empty());
    EXPECT_EQ("Friends   0/0", Text());
}

TEST_F(ContactGroupTest, PhoneContactCountsAsOnline)
{
    CBaseContact* p = Add("1", "13800001111", 2);
    ASSERT_NE(nullptr, p);
    // No presence was ever set for this contact; adding a phone contact marks it online at once
    // and uses the number as its brief.
    EXPECT_EQ(CONTACT_STATE_ONLINE, p->GetState()->dwState);
    EXPECT_EQ("13800001111", N(p->GetBrief()));
    EXPECT_EQ("Friends   1/1", Text());
    // Type 3 is refused with a null result and leaves the count alone, so callers have to check
    // the pointer.
    EXPECT_EQ(nullptr, Add("2", "x@im", 3));  // neither an account nor a phone
    EXPECT_EQ(1, m_group.GetContactCount());
}

TEST_F(ContactGroupTest, AddingAHeldJidAgainRefreshesAndMovesItFront)
{
    Add("1", "a@im", 1, "a");
    Add("2", "b@im", 1, "b");
    m_log.Take();
    // The jid is the key: the held entry takes the new name and goes to position 0, and the count
    // stays at two. The listener hears one move, not a removal and an addition.
    CBaseContact* p = m_group.AddContact(Member("2", "b@im", 1, "Bee"), false);
    EXPECT_EQ("b@im,a@im", Order());
    EXPECT_EQ("Bee", N(p->GetShowName()));
    EXPECT_EQ(2, m_group.GetContactCount());
    EXPECT_EQ(std::vector<std::string>{"MoveContactItem(5,b@im,0)"}, m_log.Take());
}

TEST_F(ContactGroupTest, SortOrderByPresenceThenName)
{
    // Deliberately out of order, so that each position in the result must come from the sort.
    const char* jids[] = {"off2@im", "leave@im", "phone", "on2@im", "conf@im", "dnd@im", "on1@im", "off1@im"};
    const char* names[] = {"Zed", "Leave", "Phone", "Bob", "Conf", "Dnd", "Al", "Amy"};
    for (int i = 0; i < 8; ++i)
        Add(std::to_string(i).c_str(), jids[i], i == 2 ? 2 : 1, names[i], true);
    SetState("leave@im", CONTACT_STATE_LEAVE);
    SetState("on2@im", CONTACT_STATE_ONLINE);
    SetState("on1@im", CONTACT_STATE_ONLINE);
    SetState("conf@im", CONTACT_STATE_CONF);
    SetState("dnd@im", CONTACT_STATE_NODISTURB);
    // State 6 sorts and counts with the offline contacts. Amy and Zed are then ordered by name,
    // and the header reads 6/8: all but these two.
    SetState("off2@im", 6);
    m_group.SortContacts();
    // Phone contacts come before online accounts even though both hold the online state. Then
    // follow conference, do not disturb, leave and offline, with names deciding inside a rank: Al
    // before Bob.
    EXPECT_EQ("phone,on1@im,on2@im,conf@im,dnd@im,leave@im,off1@im,off2@im", Order());
    EXPECT_EQ("Friends   6/8", Text());
    EXPECT_TRUE(m_log.Saw("SortGroupItems(5,phone,on1@im,on2@im,conf@im,dnd@im,leave@im,off1@im,off2@im)"));
}

TEST_F(ContactGroupTest, RecentGroupKeepsItsOrderAndRecounts)
{
    CContactGroup recent;
    recent.SetId(L"999");
    recent.SetName(L"Recent contacts");
    recent.AddContact(Member("1", "z@im", 1, "Zed"), true);
    recent.AddContact(Member("2", "a@im", 1, "Al"), true);
    recent.GetContactList()[1]->SetState(State("a@im", CONTACT_STATE_ONLINE));
    // For group 999 this only recounts. Zed stays ahead of Al although Al is online and earlier by
    // name, because the recent list keeps its own order.
    recent.SortContacts();
    EXPECT_EQ("z@im", N(recent.GetContactList()[0]->GetJid()));
    EXPECT_EQ("Recent contacts   1/2", N(recent.GetDisplayText()));
}

TEST_F(ContactGroupTest, LastMatchLeavingReportsTheGroupEmpty)
{
    // Batch adds make no logged call, which is why the expected list below holds nothing but the
    // hide calls.
    Add("1", "a@im", 1, "a", true);
    Add("2", "b@im", 1, "b", true);
    m_group.AddToMatchList(L"a@im");
    m_group.AddToMatchList(L"b@im");
    m_group.RemoveFromMatchListByJid(L"a@im", false);
    // The true argument holds back the report that the group is empty: b@im is the last match, yet
    // the final value is 0. The same removal with false gives 1. The first removal gives 0 because
    // b@im is still matched.
    m_group.RemoveFromMatchListByJid(L"b@im", true);
    m_group.AddToMatchList(L"b@im");
    m_group.RemoveFromMatchListByJid(L"b@im", false);
    // An empty jid and an unknown sn match nothing, so neither may reach the listener.
    m_group.RemoveFromMatchListByJid(L"", false);
    m_group.RemoveFromMatchListBySn(L"nope", false);
    const std::vector<std::string> expected = {"HideMatchedContact(5,a@im,0)", "HideMatchedContact(5,b@im,0)",
                                               "HideMatchedContact(5,b@im,1)"};
    EXPECT_EQ(expected, m_log.Take());
}

TEST_F(ContactGroupTest, TrimDropsTheTailAndNeverCountsBelowZero)
{
    // Type 2 makes the four contacts count as online, so a wrong online count after the trim would
    // show in the header.
    for (int i = 0; i < 4; ++i)
        Add(std::to_string(i).c_str(), ("j" + std::to_string(i) + "@im").c_str(), 2, "", true);
    m_group.AddToMatchList(L"j3@im");
    m_log.Take();
    // Removes the entries from index 2 on, j2 and j3. j3 is also the last match, so its hide call
    // with 1 comes before its removal. The following trim from 9 lies past the end and does
    // nothing.
    m_group.TrimFrom(2);
    m_group.TrimFrom(9);
    EXPECT_EQ("j0@im,j1@im", Order());
    EXPECT_EQ("Friends   2/2", Text());
    EXPECT_TRUE(m_group.GetMatchList().empty());
    const std::vector<std::string> expected = {"RemoveContactItem(5,j2@im)", "HideMatchedContact(5,j3@im,1)",
                                               "RemoveContactItem(5,j3@im)"};
    EXPECT_EQ(expected, m_log.Take());
    m_group.RemoveContactBySn(L"0");
    m_group.RemoveContactByJid(L"j1@im");
    // The second removal finds no such jid and must leave both counts at zero.
    m_group.RemoveContactByJid(L"j1@im");
    EXPECT_EQ("Friends   0/0", Text());
}

// ---- the contact-list model ----------------------------------------------------------

class ContactLogicTest : public ::testing::Test
{
protected:
    // The model is shared by the whole process, so anything an earlier test left has to go. Reset
    // runs before the listener is attached, which keeps the removal of leftovers away from this
    // log, and Take() then empties it.
    void SetUp() override
    {
        GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        CContactLogic::SetKnownGroupCounter(&KnownGroups);
        CContactLogic::SetContactGoneHandler(&NoteGone);
        g_gone.clear();
        g_knownGroups = 0;
        Model().Reset();
        Model().SetListener(&m_log);
        m_log.Take();
    }
    // The model outlives this fixture, so the listener must be detached before m_log is destroyed,
    // or the model would keep a dangling pointer. The two hooks are taken back as well.
    void TearDown() override
    {
        Model().SetSearchMode(false);
        Model().Reset();
        Model().SetListener(nullptr);
        CContactLogic::SetKnownGroupCounter(nullptr);
        CContactLogic::SetContactGoneHandler(nullptr);
    }
    static CContactLogic& Model() { return CContactLogic::Instance(); }
    void AddGroup(const char* sn, const char* name, int quiet = 0)
    {
        Model().AddGroup(GroupRecord(sn, name), quiet);
    }
    std::string GroupOrder() const
    {
        std::string s;
        for (const CContactGroup* g : Model().GetGroupList())
            s += (s.empty() ? "" : ",") + N(g->GetId());
        return s;
    }
    // The known count is set to the groups held right now, so that when the recent contacts load,
    // the model does not appear to be waiting for more groups.
    void AddRecentGroup()
    {
        g_knownGroups = Model().GetGroupList().size();
        Model().LoadRecentContacts();
    }

    RecordingListener m_log;
};

TEST_F(ContactLogicTest, GroupOrderWithRecentLastOrFirst)
{
    g_knownGroups = 3;
    AddGroup("1", "whatever");
    AddGroup("10", "b");
    AddGroup("11", "a");
    EXPECT_EQ("1,10,11", GroupOrder());
    AddRecentGroup();
    // Named groups go by name, so 11 ("a") comes before 10 ("b"). They sit between group 1 and the
    // recent group, which is last when it was loaded last.
    EXPECT_EQ("1,11,10,999", GroupOrder());

    Model().Reset();
    g_knownGroups = 0;
    AddRecentGroup();
    g_knownGroups = 3;
    AddGroup("10", "b");
    AddGroup("11", "a");
    AddGroup("1", "whatever");
    // With the recent group loaded first, the same four groups end up with 999 in front and group
    // 1 at the end; 11 and 10 are still ordered by name.
    EXPECT_EQ("999,11,10,1", GroupOrder());
}

TEST_F(ContactLogicTest, AddGroupRefusals)
{
    g_knownGroups = 5;
    AddGroup("7", "Seven");
    m_log.Take();
    // A held sn and an empty name are both refused, with no change to the list and no call to the
    // listener.
    AddGroup("7", "Again");
    AddGroup("8", "");
    EXPECT_EQ("7", GroupOrder());
    EXPECT_TRUE(m_log.Take().empty());
    // A non-zero quiet value adds the group but tells the listener nothing. Group 9 still takes a
    // place, which is why group 10 is reported at position 2.
    AddGroup("9", "Quiet", 1);
    EXPECT_EQ("7,9", GroupOrder());
    EXPECT_TRUE(m_log.Take().empty());
    AddGroup("10", "Loud");
    EXPECT_EQ(std::vector<std::string>{"AddGroupItem(10,2)"}, m_log.Take());
}

TEST_F(ContactLogicTest, AddContactTwiceAndIntoAnotherGroup)
{
    g_knownGroups = 2;
    AddGroup("7", "Seven");
    AddGroup("8", "Eight");
    EXPECT_TRUE(Model().AddContact(Member("s1", "a@im", 1, "Al"), "7", 0));
    EXPECT_FALSE(Model().AddContact(Member("s1", "a@im", 1, "Al"), "7", 0));
    // A contact for an unknown group is refused; the group is not created for it.
    EXPECT_FALSE(Model().AddContact(Member("s1", "a@im", 1, "Al"), "404", 0));
    EXPECT_TRUE(Model().AddContact(Member("s2", "a@im", 1, "Al"), "8", 0));
    EXPECT_EQ(1, Model().FindGroup(L"7")->GetContactCount());
    EXPECT_EQ(1, Model().FindGroup(L"8")->GetContactCount());
    // The same jid may live in several groups, but each group has its own contact object. A change
    // to one therefore has to be carried to the others.
    EXPECT_NE(Model().FindContact(L"7", L"a@im"), Model().FindContact(L"8", L"a@im"));
    EXPECT_TRUE(Model().IsContact(L"a@im"));
}

TEST_F(ContactLogicTest, DeleteKeepsTheChatOfAJidStillInAnotherGroup)
{
    g_knownGroups = 2;
    AddGroup("7", "Seven");
    AddGroup("8", "Eight");
    Model().AddContact(Member("s1", "a@im", 1, "Al"), "7", 1);
    Model().AddContact(Member("s2", "a@im", 1, "Al"), "8", 1);
    Model().AddContact(Member("s3", "b@im", 1, "Bo"), "8", 1);
    tagTImMemberInfo_Api found;
    // The lookup goes by member sn and fills the caller's record, including the sn of the group
    // where the contact was found. The record is uninitialised until then, so it may be read only
    // after a true result.
    ASSERT_TRUE(Model().FindContactInAllGroups("s1", &found));
    EXPECT_STREQ("7", found.achGroupSn);
    EXPECT_STREQ("Al", found.tAccount.achName);
    m_log.Take();
    Model().DeleteContact("s1");
    // The gone handler must stay silent while group 8 still holds a@im. b@im was in one group
    // only, so deleting s3 reports it.
    EXPECT_TRUE(g_gone.empty());
    EXPECT_EQ(0, Model().FindGroup(L"7")->GetContactCount());
    EXPECT_TRUE(m_log.Saw("RemoveContactItem(7,a@im)"));
    Model().DeleteContact("s3");
    EXPECT_EQ(std::vector<std::string>{"b@im"}, g_gone);
    Model().DeleteContact("nobody");
    EXPECT_EQ(1u, g_gone.size());
}

TEST_F(ContactLogicTest, RecentContactsNewestFirstAtMostTwenty)
{
    AddRecentGroup();
    // Each new contact goes to the front and the tail is cut at twenty: after r0 to r21, r21
    // leads, r2 is last, and r0 and r1 have dropped out.
    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE(Model().AddRecentContact(Member("", ("r" + std::to_string(i) + "@im").c_str(), 1, "R")));
    CContactGroup* recent = Model().FindGroup(L"999");
    ASSERT_NE(nullptr, recent);
    ASSERT_EQ(20, recent->GetContactCount());
    EXPECT_EQ("r21@im", N(recent->GetContactList().front()->GetJid()));
    EXPECT_EQ("r2@im", N(recent->GetContactList().back()->GetJid()));
    // Again: moved to the front, the count kept.
    Model().AddRecentContact(Member("", "r5@im", 1, "R"));
    EXPECT_EQ("r5@im", N(recent->GetContactList().front()->GetJid()));
    EXPECT_EQ(20, recent->GetContactCount());
    // Phone contacts are not taken into the recent list.
    EXPECT_FALSE(Model().AddRecentContact(Member("", "13800001111", 2)));
    // Being in the recent group alone does not make a jid a contact.
    EXPECT_FALSE(Model().IsContact(L"r5@im"));
    Model().DeleteRecentContact(Member("", "r5@im", 1));
    EXPECT_EQ(19, recent->GetContactCount());
    // Only the explicit delete is reported. r0 and r1, which fell off the end earlier, are not in
    // the list.
    EXPECT_EQ(std::vector<std::string>{"r5@im"}, g_gone);
}

TEST_F(ContactLogicTest, SearchKeys)
{
    g_knownGroups = 1;
    AddGroup("7", "Seven");
    Model().AddContact(Member("s1", "a@im", 1, "Alice", "", "alice@x.org", "1234567890123"), "7", 1);
    Model().AddContact(Member("s2", "b@im", 1, "Bob"), "7", 1);
    Model().SetSearchMode(true);
    m_log.Take();

    // A key matches inside a name: "lic" finds Alice. The matches are sent as one list for the
    // group, and then the match is selected. The header counts it as 0/1, since Alice is offline.
    EXPECT_TRUE(Model().SearchContacts(L"lic"));
    EXPECT_EQ((std::vector<std::string>{"ShowMatchedGroup(7,a@im)", "SelectContactItem(7,a@im)"}), m_log.Take());
    EXPECT_EQ("Seven   0/1", N(Model().FindGroup(L"7")->GetDisplayText()));

    // A key without a match is filed by its form: 13 digits as a number, 14 digits as other, an
    // address as email. The key "a*" matches nothing and is filed nowhere. "4567" matches inside
    // Alice's number and "alice@" inside her mail address.
    struct Case
    {
        const wchar_t* key;
        bool matched;
        const char* number;
        const char* email;
        const char* other;
    } cases[] = {
        {L"a*", false, "", "", ""},
        {L"8613800001111", false, "8613800001111", "", ""},
        {L"86138000011112", false, "", "", "86138000011112"},
        {L"who@where.org", false, "", "who@where.org", ""},
        {L"xyz", false, "", "", "xyz"},
        {L"4567", true, "", "", ""},
        {L"alice@", true, "", "", ""},
    };
    for (const Case& c : cases)
    {
        // Clears the keys of the previous row, so each row is judged alone.
        Model().ClearSearchText();
        EXPECT_EQ(c.matched, Model().SearchContacts(c.key)) << N(c.key);
        EXPECT_EQ(c.number, N(Model().GetNumberKey())) << N(c.key);
        EXPECT_EQ(c.email, N(Model().GetEmailKey())) << N(c.key);
        EXPECT_EQ(c.other, N(Model().GetOtherKey())) << N(c.key);
        // Only an unmatched number or email counts here; a key filed as other, such as "xyz", does
        // not.
        EXPECT_EQ(!c.matched && (*c.number || *c.email), Model().HasUnmatchedKey()) << N(c.key);
    }
}

TEST_F(ContactLogicTest, OnlineFilterFollowsPresence)
{
    g_knownGroups = 1;
    AddGroup("7", "Seven");
    Model().AddContact(Member("s1", "a@im", 1, "Al"), "7", 1);
    Model().AddContact(Member("s2", "b@im", 1, "Bo"), "7", 1);
    Model().UpdateContactState(State("a@im", CONTACT_STATE_ONLINE));
    Model().SetSearchMode(true);
    Model().ShowOnlineOnly();
    // a@im is already online when the filter starts, so it alone makes up the match list.
    EXPECT_EQ(1u, Model().FindGroup(L"7")->GetMatchList().size());
    m_log.Take();
    // Leave is not offline, so b@im joins the filtered list. The final 0 in the show call means
    // its group is not to be expanded.
    Model().UpdateContactState(State("b@im", CONTACT_STATE_LEAVE));
    EXPECT_TRUE(m_log.Saw("SetContactState(7,b@im,2)"));
    EXPECT_TRUE(m_log.Saw("ShowMatchedContact(7,b@im,0)"));
    EXPECT_EQ("Seven   2/2", N(Model().FindGroup(L"7")->GetDisplayText()));
    m_log.Take();
    Model().UpdateContactState(State("a@im", CONTACT_STATE_OFFLINE));
    // Going offline takes a@im out of the match list. The value is 0 because b@im is still shown;
    // when b@im goes too, it becomes 1 and the group has no match left.
    EXPECT_TRUE(m_log.Saw("HideMatchedContact(7,a@im,0)"));
    EXPECT_EQ("Seven   1/1", N(Model().FindGroup(L"7")->GetDisplayText()));
    Model().UpdateContactState(State("b@im", CONTACT_STATE_OFFLINE));
    EXPECT_TRUE(m_log.Saw("HideMatchedContact(7,b@im,1)"));
}

TEST_F(ContactLogicTest, GroupFilterAndPickerSearch)
{
    g_knownGroups = 2;
    AddGroup("7", "Seven");
    AddGroup("8", "Eight");
    Model().AddContact(Member("s1", "a@im", 1, "Al"), "7", 1);
    Model().AddContact(Member("s2", "13800001111", 2), "8", 1);
    Model().SetSearchMode(true);
    m_log.Take();
    Model().ShowGroupOnly(L"404");
    EXPECT_TRUE(m_log.Take().empty());
    // The filter is remembered even for a group that does not exist, though the listener hears
    // nothing.
    EXPECT_EQ("404", N(Model().GetGroupFilter()));
    Model().ShowGroupOnly(L"7");
    EXPECT_EQ(std::vector<std::string>{"ExpandGroup(7)"}, m_log.Take());

    RecordingListener picker;
    // The picker search looks past the group filter, still set to 7, and finds the phone contact
    // in group 8. Its result goes to the listener passed in, whose AcceptsPhoneContacts answer
    // decides whether phone contacts can match at all.
    EXPECT_TRUE(Model().SearchForPicker(L"1380", &picker, false));
    EXPECT_EQ(std::vector<std::string>{"ShowMatchedContact(8,13800001111,1)"}, picker.Take());
    picker.acceptsPhones = false;
    EXPECT_FALSE(Model().SearchForPicker(L"1380", &picker, false));
    EXPECT_TRUE(m_log.Take().empty());  // the model's own list hears nothing
}

TEST_F(ContactLogicTest, RenameThatMovesAGroupBringsItsContactsBack)
{
    g_knownGroups = 4;
    AddGroup("1", "x");
    AddGroup("10", "a");
    AddGroup("11", "b");
    AddRecentGroup();
    Model().AddContact(Member("s1", "a@im", 1, "Al"), "10", 1);
    m_log.Take();
    // Renaming "a" to "c" moves group 10 behind group 11 ("b"). The listener sees the move as a
    // removal and a new item at position 2; since the removal drops the contacts from its view,
    // they are added again.
    Model().ModifyGroup("10", "c");
    EXPECT_EQ("1,11,10,999", GroupOrder());
    const std::vector<std::string> expected = {"RemoveGroupItem(10)", "AddGroupItem(10,2)",
                                               "AddContactItem(10,a@im)"};
    EXPECT_EQ(expected, m_log.Take());
    // "b2" still sorts before "c", so no item moves. Only the header text changes, and that goes
    // to the texts map.
    Model().ModifyGroup("11", "b2");
    EXPECT_TRUE(m_log.Take().empty());
    EXPECT_EQ("b2   0/0", m_log.texts["11"]);
}

TEST_F(ContactLogicTest, ResetForgetsTheLastAccountsGroups)
{
    g_knownGroups = 2;
    AddGroup("7", "Seven");
    Model().AddContact(Member("s1", "a@im", 1, "Al"), "7", 1);
    AddRecentGroup();
    Model().SetSearchMode(true);
    m_log.Take();
    Model().Reset();
    EXPECT_TRUE(Model().GetGroupList().empty());
    EXPECT_FALSE(Model().IsSearchMode());
    // Reset removes the groups one by one through the listener, the recent group included, so the
    // view is emptied together with the model.
    EXPECT_TRUE(m_log.Saw("RemoveGroupItem(7)"));
    EXPECT_TRUE(m_log.Saw("RemoveGroupItem(999)"));
    // This add would be refused as a duplicate if the old sn 7 were still held. The header with
    // the new name shows that nothing was carried over.
    AddGroup("7", "Seven again");
    EXPECT_EQ("Seven again   0/0", N(Model().FindGroup(L"7")->GetDisplayText()));
}

TEST_F(ContactLogicTest, AccountInformationAndLostLink)
{
    g_knownGroups = 1;
    AddGroup("7", "Seven");
    Model().AddContact(Member("s1", "a@im", 1, ""), "7", 1);
    Model().UpdateContactState(State("a@im", CONTACT_STATE_ONLINE));
    TAccountInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.achJid, "a@im");
    strcpy(info.achName, "Alan");
    strcpy(info.achBrief, "hello");
    info.bEnableSatellite = 1;
    m_log.Take();
    // The contact was added without a name, so "Alan" comes from the account record, which is
    // matched to it by jid. The result is false when the jid is in no group, as with nobody@im.
    EXPECT_TRUE(Model().UpdateContactInfo(info, 1));
    EXPECT_EQ(std::vector<std::string>{"SetContactInfo(7,a@im,Alan,hello,1)"}, m_log.Take());
    strcpy(info.achJid, "nobody@im");
    EXPECT_FALSE(Model().UpdateContactInfo(info, 0));
    // The listener gets one call for the whole list, while the model resets the contacts and
    // recounts the group headers, so Seven falls to 0/1.
    Model().SetAllOffline();
    EXPECT_EQ(CONTACT_STATE_OFFLINE, Model().FindContact(L"7", L"a@im")->GetState()->dwState);
    EXPECT_TRUE(m_log.Saw("SetAllContactsOffline()"));
    EXPECT_EQ("Seven   0/1", N(Model().FindGroup(L"7")->GetDisplayText()));
}

}  // namespace
