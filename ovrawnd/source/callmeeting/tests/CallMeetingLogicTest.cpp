// The picking copies of the contact groups and departments, their searches
// and the messages to the dialogs.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ZqvMtOrgTypes.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/DepartmentNode.h"
#include "organization/IContactInterface.h"
#include "popup/LangText.h"
#include "receiver/ConfMsgRecver.h"
#include "receiver/RecverInstance.h"

using namespace CallMeetingTest;

namespace
{
// Turns each callback of a search into one line of text, in the order received, so a test can
// compare the whole traffic with a list. ShowMatchedGroup with group "3" and two contacts becomes
// "3: a1@x a2@x".
class CMatchedGroups : public IContactInterface
{
public:
    void SetSearchMode(bool bOn) override { calls.push_back(bOn ? "search on" : "search off"); }
    void ShowMatchedGroup(CUIString sn, std::vector<CBaseContact*> v) override
    {
        // A group reported without contacts would leave a bare "3:" here. The expected lists hold
        // no such line, so a search must skip groups that match nothing.
        std::string s = N(sn) + ":";
        for (CBaseContact* p : v)
            s += " " + N(p->GetJid());
        calls.push_back(s);
    }
    std::vector<std::string> calls;
};

// The logic under test is one instance for the whole process, so what a test sets in it outlives
// the test body. This is why the tests clear the groups before a second setup and detach a local
// listener before it goes out of scope.
class CallMeetingLogicTest : public ::testing::Test, public CallMeetingFixture
{
protected:
    CCallMeetingLogic& L() { return CCallMeetingLogic::Instance(); }
    std::vector<std::string> GroupNames()
    {
        std::vector<std::string> v;
        for (CContactGroup* g : L().GetContactGroups())
            v.push_back(N(g->GetName()));
        return v;
    }
    // Two groups and the ungrouped one, in the middleware's order B, ungrouped, A.
    void ThreeGroups()
    {
        const std::string ungrouped = N(LangText(L"STRING_UNGROUPED_CONTACT_GROUP"));
        // The group ids are also the keys of host.members below, so the two must agree. The
        // ungrouped name comes from the language text, because the logic has to recognise that
        // group in whatever language is loaded.
        host.groups = {Group("11", "B"), Group("2", ungrouped.c_str()), Group("3", "A")};
        // The second argument is the kind: 1 is an account, 2 a phone contact. The searches depend
        // on which fields are filled: u1@x and a2@x have a fifth or sixth value and so count as
        // reachable by phone, while a1@x and b1@x do not.
        host.members["11"] = {Member("b1@x", 1, "Bob", "8002"), Member("tel-1", 2, "Pizza")};
        host.members["2"] = {Member("u1@x", 1, "Uma", "8005", "13900000000")};
        host.members["3"] = {Member("a1@x", 1, "Ann", "8003", "", "", "ann@x.org"),
                             Member("a2@x", 1, "Zhang", "8004", "", "6001")};
    }
};

// Puts one department into the organization model. Parent 0 makes it a root; the parent and child
// links come later, from LinkDepartments, once every department of the test is in.
void AddDepartment(int id, int parent, const char* name, int order = 0)
{
    tagTMTWbParse_Zorvik_Department_Api t;
    memset(&t, 0, sizeof(t));
    t.dwDepartmentId = static_cast<u32>(id);
    t.dwParentId = static_cast<u32>(parent);
    t.dwOrder = static_cast<u32>(order);
    // The structure was zeroed and the last byte is never written, so a name that is too long is
    // cut but still ends in a null.
    strncpy(t.achName, name, sizeof(t.achName) - 1);
    CArchLogic::Instance().AddDepartment(t, 1);
}
}  // namespace

TEST_F(CallMeetingLogicTest, GroupsSortByNameWithUngroupedLast)
{
    ThreeGroups();
    L().SetupCallMeeting(true, false, 0, L"");
    // The host delivers B, ungrouped, A. Plain sorting would place the ungrouped text wherever its
    // letters fall, so this fails if its special place at the end is lost.
    EXPECT_EQ((std::vector<std::string>{"A", "B", N(LangText(L"STRING_UNGROUPED_CONTACT_GROUP"))}), GroupNames());
    EXPECT_TRUE(L().HasContactGroups());

    // Dropping the first groups makes the next result depend on the new host list alone.
    L().ClearContactGroups();
    host.groups = {Group("11", "B"), Group("3", "A")};
    // The flags are swapped against the first setup: the first is read back as IsCreateMode, the
    // second as IsSatelliteAccount.
    L().SetupCallMeeting(false, true, 0, L"x");
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), GroupNames());
    EXPECT_FALSE(L().IsCreateMode());
    EXPECT_TRUE(L().IsSatelliteAccount());
}

TEST_F(CallMeetingLogicTest, BusyAndNumberlessAccountsAreLeftOut)
{
    host.groups = {Group("1", "Busy"), Group("2", "Mixed")};
    // None of these can be invited: two are accounts in states 4 and 5, the third has an empty
    // number. With no member left, the group itself disappears.
    host.members["1"] = {Member("dnd@x", 1, "Dnd", "8010"), Member("conf@x", 1, "Conf", "8011"),
                         Member("nonum@x", 1, "NoNumber", "")};
    host.members["2"] = {Member("ok@x", 1, "Ok", "8012"), Member("tel-9", 2, "Phone"), Member("dnd2@x", 1, "D", "8013")};
    // State 5 removes the account conf@x but not tel-9, because the state is only held against
    // accounts. Of group 2 that leaves ok@x and tel-9.
    host.states = {{"dnd@x", 4}, {"conf@x", 5}, {"dnd2@x", 4}, {"tel-9", 5}};
    L().SetupCallMeeting(true, false, 0, L"");
    ASSERT_EQ((std::vector<std::string>{"Mixed"}), GroupNames());
    std::vector<std::string> jids;
    for (CBaseContact* p : L().GetContactGroups()[0]->GetContactList())
        jids.push_back(N(p->GetJid()));
    // The host listed ok@x first, so the order here is the logic's own and not the order of
    // delivery.
    EXPECT_EQ((std::vector<std::string>{"tel-9", "ok@x"}), jids) << "a phone contact is kept whatever its state";

    L().ClearContactGroups();
    // The states set above still apply, so the only group loses all its members and the logic ends
    // up with no group at all.
    host.groups = {Group("1", "Busy")};
    L().SetupCallMeeting(true, false, 0, L"");
    EXPECT_TRUE(GroupNames().empty());
    EXPECT_FALSE(L().HasContactGroups());
}

TEST_F(CallMeetingLogicTest, SearchesByKindKeyAndFilter)
{
    ThreeGroups();
    CMatchedGroups listener;
    L().SetupCallMeeting(true, false, 0, L"");
    L().SetContactListener(&listener);
    L().SetContactMatchMode(true);
    const std::wstring allText = LangText(L"STRING_ALL_CONTACT");
    const CUIString all = allText.c_str();
    struct Case
    {
        // An empty key and the prompt text of the edit box both mean no key, so everything of the
        // chosen kinds is shown. Otherwise number, name, jid and mail address are compared:
        // "ann@x" finds a1@x by its mail address only, and "zh" finds Zhang, so case does not
        // count.
        std::wstring key;
        // The two kinds limit the search before the key does: "tel-1" is found with phones on, but
        // gives nothing and false with accounts alone.
        bool accounts, phones;
        // Either the text for all contacts or a group name. Every account number here contains
        // "80", yet with the filter B only b1@x of that group is shown.
        std::wstring filter;
        bool result;
        // The lines follow the sorted groups, A, B and ungrouped, hence the ids 3, 11, 2.
        std::vector<std::string> shown;
    } cases[] = {
        // Only phone kinds: phone contacts and accounts with a mobile or extension.
        {L"", false, true, allText, true, {"3: a2@x", "11: tel-1", "2: u1@x"}},
        {LangText(L"STRING_PLEASE_ENTER_NUM_CHARS"), false, true, allText, true, {"3: a2@x", "11: tel-1", "2: u1@x"}},
        {L"", true, false, allText, true, {"3: a1@x a2@x", "11: b1@x", "2: u1@x"}},
        // The number and the name of one contact both match: it is added once.
        {L"8003", true, true, allText, true, {"3: a1@x"}},
        {L"ann", true, true, allText, true, {"3: a1@x"}},
        {L"ann@x", true, true, allText, true, {"3: a1@x"}},
        {L"6001", true, true, allText, true, {"3: a2@x"}},
        {L"zh", true, true, allText, true, {"3: a2@x"}},
        {L"tel-1", true, true, allText, true, {"11: tel-1"}},
        {L"tel-1", true, false, allText, false, {}},
        {L"80", true, true, L"B", true, {"11: b1@x"}},
        {L"nobody", true, true, allText, false, {}},
    };
    for (const Case& c : cases)
    {
        // Match mode is set before the list is cleared, so that its own "search on" line cannot
        // get into the lines compared below.
        L().SetContactMatchMode(true);
        listener.calls.clear();
        EXPECT_EQ(c.result, L().SearchContacts(c.key.c_str(), c.accounts, c.phones, c.filter.c_str())) << N(c.key.c_str());
        EXPECT_EQ(c.shown, listener.calls) << N(c.key.c_str());
    }

    // Neither kind: nothing changes.
    L().SetContactMatchMode(true);
    // A real search comes first to leave a text and a match behind. The next one, with both kinds
    // off, must return false and keep them: the text stays "ann" and group A still has its single
    // match.
    ASSERT_TRUE(L().SearchContacts(L"ann", true, true, all));
    listener.calls.clear();
    EXPECT_FALSE(L().SearchContacts(L"bob", false, false, all));
    EXPECT_EQ("ann", N(L().GetSearchText()));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(1u, L().GetContactGroups()[0]->GetMatchList().size());
}

TEST_F(CallMeetingLogicTest, V4SearchStopsAtAnAsterisk)
{
    // Records only the mode switches and the aliases looked up, which is enough to see what a
    // search asks of the list. The remaining overrides do nothing.
    class CV4List : public IV4ContactInterface
    {
    public:
        void RemoveAllItems() override {}
        void RemoveContactItem(const CUIString&) override {}
        void AddContactItem(const TV4ContactInfo&) override {}
        void UpdateContactItem(const TV4ContactInfo&) override {}
        void SetSearchMode(bool bOn) override { calls.push_back(bOn ? "on" : "off"); }
        // Returning null means the list has no such item. The search must cope with that and still
        // report success, since its result depends on the contacts and not on the items.
        LumoraCore::Node* FindItemNode(const CUIString& s) const override
        {
            calls.push_back(N(s));
            return nullptr;
        }
        // FindItemNode is const in the interface but has to record its call.
        mutable std::vector<std::string> calls;
    } list;
    TV4ContactInfo a, b;
    memset(&a, 0, sizeof(a));
    memset(&b, 0, sizeof(b));
    // Each contact leaves one field empty, so "10.0" can only match the first by its address and
    // "6005" only the second by its number.
    strcpy(a.achAlias, "room-a");
    strcpy(a.achIp, "10.0.0.5");
    strcpy(b.achAlias, "room-b");
    strcpy(b.achNumber, "6005");
    // With this set, the setup fills the V4 contacts and leaves the contact groups empty.
    host.bV4 = true;
    host.v4 = {a, b};
    L().SetupCallMeeting(true, false, 0, L"");
    EXPECT_EQ(2u, L().GetV4Contacts().size());
    EXPECT_TRUE(L().GetContactGroups().empty());
    L().SetV4Listener(&list);
    L().SetV4SearchMode(false);
    EXPECT_TRUE(list.calls.empty()) << "off when already off does nothing";
    // "room" would match both aliases, so it is the asterisk that makes this fail. The refusal
    // comes before anything reaches the list, not even the switch to search mode.
    EXPECT_FALSE(L().SearchV4Contacts(L"room*"));
    EXPECT_TRUE(list.calls.empty());
    EXPECT_TRUE(L().SearchV4Contacts(L"6005"));
    EXPECT_EQ((std::vector<std::string>{"on", "room-b"}), list.calls);
    list.calls.clear();
    // Search mode is still on from the search before, and the list is told "on" again all the
    // same.
    EXPECT_TRUE(L().SearchV4Contacts(L"10.0"));
    EXPECT_EQ((std::vector<std::string>{"on", "room-a"}), list.calls);
    L().SetV4SearchMode(false);
    // The list is a local object while the logic lives on, so the pointer has to be taken back
    // before the test ends.
    L().SetV4Listener(nullptr);
}

TEST_F(CallMeetingLogicTest, DepartmentTreeHoldsEveryRootOnce)
{
    // The organization model is shared by the process too, and departments left in it would upset
    // the count of six.
    CArchLogic::Instance().ClearDepartments();
    // A demo root with two sub-departments, and a second root with one.
    AddDepartment(1, 0, "Velmora");
    AddDepartment(2, 1, "Sales");
    AddDepartment(3, 1, "Research");
    AddDepartment(4, 3, "Codecs");
    AddDepartment(10, 0, "Partner");
    AddDepartment(11, 10, "Support");
    CArchLogic::Instance().LinkDepartments(0);
    CMessageSink sink;
    // The second pass rebuilds over an existing tree: the count must stay at six instead of
    // doubling. The sink is kept across both passes, so one new message per build gives 1 and then
    // 2.
    for (int pass = 0; pass < 2; ++pass)
    {
        L().SetArchNotifyWnd(sink.Wnd());
        L().BuildDepartmentTree();
        ASSERT_EQ(6u, L().GetDepartments().size()) << "pass " << pass;
        std::vector<int> ids;
        for (CDepartmentNode* p : L().GetDepartments())
            ids.push_back(p->GetId());
        // The checks below rely on these positions: index 0 is the first root, 1 its first child,
        // 4 the second root and 5 that root's child.
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 10, 11}), ids);
        EXPECT_TRUE(L().HasDepartments());
        ASSERT_EQ(static_cast<size_t>(pass + 1), sink.msgs.size());
        EXPECT_EQ(static_cast<UINT>(WM_CALLMEETING_ARCH_READY), sink.msgs.back().uMsg);
    }
    CDepartmentNode* pRoot = L().GetDepartments()[0];
    ASSERT_EQ(2u, pRoot->GetChildList().size());
    // Child 1 of the root is Research, whose only child is Codecs, so the third level is linked as
    // well.
    EXPECT_EQ(1u, pRoot->GetChildList()[1]->GetChildList().size());
    EXPECT_EQ(pRoot, L().GetDepartments()[1]->GetParent());
    CDepartmentNode* pPartner = L().GetDepartments()[4];
    ASSERT_EQ(1u, pPartner->GetChildList().size()) << "a second root is linked too";
    EXPECT_EQ(pPartner, L().GetDepartments()[5]->GetParent());
    EXPECT_NE(CArchLogic::Instance().GetDepartmentList()[0], pRoot) << "a copy, not the model's node";
    // This drops the department copies along with the groups, so pRoot and pPartner are not used
    // after it. The model keeps its own nodes until it is cleared below.
    L().ClearContactGroups();
    EXPECT_TRUE(L().GetDepartments().empty());
    EXPECT_FALSE(L().HasDepartments());
    CArchLogic::Instance().ClearDepartments();
}

TEST_F(CallMeetingLogicTest, MessagesReachTheCallMeetingWindow)
{
    CMessageSink sink;
    L().SetCallMeetingWnd(sink.Wnd());
    L().NotifyTemplatesChanged(3, 4);
    L().NotifyAddTemplateResult(true, 7);
    L().NotifyDeleteTemplateResult(false, 9);
    L().RequestSaveTemplate();
    TConfTemplateInfo t;
    L().GetCurTemplate(t);
    // The flag 0 stores the record silently, while 16 is passed to the window as wParam. Of the
    // two calls only the second shows up below, as "5272,16,0".
    L().SetCurTemplate(t, 0);
    L().SetCurTemplate(t, 16);
    std::vector<std::string> got;
    for (const auto& m : sink.msgs)
        got.push_back(std::to_string(m.uMsg) + "," + std::to_string(m.wParam) + "," + std::to_string(m.lParam));
    // The ids are written as numbers, so renumbering a message breaks this test. A result flag
    // travels as wParam 1 or 0 and the code as lParam: (true, 7) becomes "5269,1,7".
    EXPECT_EQ((std::vector<std::string>{"5268,3,4", "5269,1,7", "5270,0,9", "5273,0,0", "5272,16,0"}), got);
    L().CloseCallMeetingDlg();
    EXPECT_EQ(std::to_string(WM_CLOSE), std::to_string(sink.msgs.back().uMsg));
}

// The conference receiver hands the template-list, detail, save and delete notifications and the room types on.
TEST_F(CallMeetingLogicTest, ConferenceReceiverHandsTemplateTrafficOn)
{
    HWND hRecver = CConfMsgRecver::Instance()->Create(nullptr, L"CConfMsgRecver", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
    ASSERT_NE(nullptr, hRecver);
    CMessageSink sink;
    L().SetCallMeetingWnd(sink.Wnd());
    // SendMessageW returns only when the receiver has handled the message, so each notification is
    // done with before the next one starts.
    SendMessageW(hRecver, MTC_UI_TEMPLATE_LIST_FIN, 2, 3);
    SendMessageW(hRecver, MTC_UI_SAVE_TEMPLATE_OK, 0, 11);
    SendMessageW(hRecver, MTC_UI_SAVE_TEMPLATE_FAIL, 0, 12);
    SendMessageW(hRecver, MTC_UI_DELETE_TEMPLATE_OK, 0, 13);
    SendMessageW(hRecver, MTC_UI_DELETE_TEMPLATE_FAIL, 0, 14);
    std::vector<std::string> got;
    for (const auto& m : sink.msgs)
        got.push_back(std::to_string(m.uMsg) + "," + std::to_string(m.wParam) + "," + std::to_string(m.lParam));
    // The list counts pass unchanged, while each pair of OK and FAIL messages is folded into one
    // id whose wParam tells them apart. The code in lParam is kept: a save OK with 11 gives
    // "5269,1,11", a failure with 12 gives "5269,0,12".
    EXPECT_EQ((std::vector<std::string>{"5268,2,3", "5269,1,11", "5269,0,12", "5270,1,13", "5270,0,14"}), got);

    // A template's detail becomes the current record, by the flag's kind.
    sink.msgs.clear();
    std::unique_ptr<TPerTemplateDetail> per(new TPerTemplateDetail());
    strcpy(per->achName, "Per detail");
    per->nScale = 32;
    // WPARAM carries a bare address without a type, so the flag in lParam must fit the structure:
    // 1 for TPerTemplateDetail, 0 for TPubTemplateDetail. The wrong flag would have the receiver
    // read the other layout.
    SendMessageW(hRecver, MTC_UI_TEMPLATE_DETAIL_RSP, reinterpret_cast<WPARAM>(per.get()), 1);
    ASSERT_FALSE(sink.msgs.empty());
    EXPECT_EQ(static_cast<UINT>(WM_CALLMEETING_RECORD_CHANGED), sink.msgs.back().uMsg);
    EXPECT_STREQ("Per detail", L().CurTemplate().achName);
    EXPECT_EQ(32, L().CurTemplate().nScale);
    TPubTemplateDetail pub = {};
    strcpy(pub.achName, "Pub detail");
    SendMessageW(hRecver, MTC_UI_TEMPLATE_DETAIL_RSP, reinterpret_cast<WPARAM>(&pub), 0);
    EXPECT_STREQ("Pub detail", L().CurTemplate().achName);

    // The room types reach the logic (left invalid: the room mode, once on, stays for the process).
    std::unique_ptr<TRoomTypeList> rooms(new TRoomTypeList());
    // The list was created zeroed, so bValid stays 0. The room is stored nevertheless; validity
    // only decides the mode.
    rooms->dwCount = 1;
    strcpy(rooms->atRoom[0].achName, "Eight");
    rooms->atRoom[0].dwTotal = 2;
    SendMessageW(hRecver, MTC_UI_VIRTUAL_CONF_RES, reinterpret_cast<WPARAM>(rooms.get()), 0);
    ASSERT_EQ(1u, L().GetRoomTypes().size());
    EXPECT_STREQ("Eight", L().GetRoomTypes()[0].achName);
    // Replaces the list with an empty one, so that "Eight" does not stay in the shared logic. The
    // temporary lives until the end of the statement, long enough for the call.
    L().SetRoomTypes(*std::unique_ptr<TRoomTypeList>(new TRoomTypeList()));

    CConfMsgRecver::DestroyInstance();
}
