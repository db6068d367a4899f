// The add-member dialog as a real window: both modes and the older variant,
// the tabs, the organisation's timers, the own row, OK and closing.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "ComboUI.h"
#include "ContainerUI.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtOrgTypes.h"
#include "callmeeting/CallMeetingSelectedList.h"
#include "callmeeting/ConfAddMember.h"
#include "callmeeting/PickRows.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "conference/ConfCtrlLogic.h"
#include "v4/V4ContactList.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/ContactList.h"
#include "organization/DepartmentNode.h"
#include "receiver/ContactMsgRecver.h"
#include "receiver/RecverInstance.h"

using namespace LumoraCore;
using namespace CallMeetingTest;

namespace
{
// The tests set the dialog's surroundings through these public fields, also between two calls on
// an open dialog. StartArchLoader merely counts, so no organisation loads by itself: a test that
// needs one fills CArchLogic and reports the load as finished.
class CDialogHost : public IAddMemberHost
{
public:
    bool IsImConnected() override { return bIm; }
    bool IsDepartmentUserLoaded() override { return bUsers; }
    bool HasOrgRight() override { return bRight; }
    void StartArchLoader() override { ++nLoaderStarts; }
    HWND GetMainWnd() override { return hMain; }
    void SetAddMemberWnd(HWND h) override { hRegistered = h; }
    // The department users start out as not loaded, while the connection and the right are there.
    // A test that wants the organisation tab filled has to turn bUsers on itself.
    bool bIm = true, bUsers = false, bRight = true;
    int nLoaderStarts = 0;
    HWND hMain = nullptr, hRegistered = nullptr;
};

tagTMTWbParse_Zorvik_User_Api User(const char* jid, const char* name, const char* e164)
{
    tagTMTWbParse_Zorvik_User_Api u;
    // Zeroing first matters for the copies below: strncpy writes no terminator when it cuts a long
    // text at size - 1, so the last byte has to be zero already.
    memset(&u, 0, sizeof(u));
    strncpy(u.achJid, jid, sizeof(u.achJid) - 1);
    strncpy(u.achName, name, sizeof(u.achName) - 1);
    strncpy(u.achE164, e164, sizeof(u.achE164) - 1);
    return u;
}

// Adds one department to the CArchLogic singleton. Parent 0 makes a root. The parent id is just a
// number at this point; LinkDepartments has to run after the last department is added.
void ModelDepartment(int id, int parent, const char* name, int order = 0)
{
    tagTMTWbParse_Zorvik_Department_Api t;
    memset(&t, 0, sizeof(t));
    t.dwDepartmentId = static_cast<u32>(id);
    t.dwParentId = static_cast<u32>(parent);
    t.dwOrder = static_cast<u32>(order);
    strncpy(t.achName, name, sizeof(t.achName) - 1);
    CArchLogic::Instance().AddDepartment(t, 1);
}

// Sets up the hosts, a main window and one contact group for each test. CCallMeetingLogic and
// CArchLogic are singletons, so what a test leaves in them has to be cleared, or the next test
// would start with its groups and departments.
class ConfAddMemberTest : public ::testing::Test, public CallMeetingFixture
{
protected:
    void SetUp() override
    {
        // Several tests compare control texts with cgkit::English, so the language is fixed before
        // a dialog exists.
        cgkit::UseEnglishTexts();
        ASSERT_NE(nullptr, m_main.Create(300, 300));
        m_dlgHost.hMain = m_main.m_hWnd;
        // SetHosts is static and gets the addresses of fixture members, so TearDown has to set
        // both back to null before this object goes away.
        CConfAddMember::SetHosts(&m_entry, &m_dlgHost);
        host.groups = {Group("1", "Friends")};
        // The three differ on purpose. Demo two also has a mobile number and so can be called by
        // video and by phone, Demo three has just the short number, and the stranger is not known
        // to the member entry, which refuses it.
        host.members["1"] = {Member("demo2@im.test", 1, "Demo two", "8002", "13911112222"),
                             Member("demo3@im.test", 1, "Demo three", "8003"),
                             Member("stranger@im.test", 1, "Stranger", "8777")};
        CArchLogic::Instance().ClearDepartments();
    }
    void TearDown() override
    {
        // A test may already have closed the dialog, and in conference mode that destroys the
        // window, so the handle is checked before it is used.
        if (m_hDlg && IsWindow(m_hDlg))
            DestroyWindow(m_hDlg);
        cgkit::Pump(20);
        // The hosts go after the window, because a closing dialog still reports to its host:
        // hRegistered falls back to null then.
        CConfAddMember::SetHosts(nullptr, nullptr);
        CCallMeetingLogic::Instance().ClearContactGroups();
        CArchLogic::Instance().ClearDepartments();
        m_main.Destroy();
    }
    // Builds the dialog in the order it needs: the logic is set up, then the mode is set, then the
    // window is created, and in call-meeting mode the members are loaded last. The fixture does
    // not own the returned pointer; once the window may be destroyed, the tests ask m_hDlg
    // instead.
    CConfAddMember* Open(bool bCallMeeting, bool bSatellite = false)
    {
        // Some tests open a second dialog after changing the hosts. Clearing first keeps the
        // groups of the earlier one out of it.
        CCallMeetingLogic::Instance().ClearContactGroups();
        CCallMeetingLogic::Instance().SetupCallMeeting(bCallMeeting, bSatellite, 0, CUIString());
        auto* pDlg = new CConfAddMember();
        pDlg->SetCallMeetingMode(bCallMeeting ? 1 : 0);
        m_hDlg = pDlg->Create(m_main.m_hWnd, L"CConfAddMember", 0x80CC0000, WS_EX_WINDOWEDGE);
        // An ASSERT would not compile here, since its bare return does not fit a function that
        // returns a pointer.
        EXPECT_NE(nullptr, m_hDlg);
        // Conference mode starts with an empty selection. Call-meeting mode starts with the
        // members of the current template, so a test has to call TwoRecordMembers before Open to
        // find rows there.
        if (bCallMeeting)
            pDlg->LoadCallMeetingMembers();
        ::ShowWindow(m_hDlg, SW_SHOWNOACTIVATE);
        cgkit::Pump(50);
        return pDlg;
    }
    // Gives null for an unknown name. Visible and Enabled turn that into false, while Text needs a
    // control that exists.
    static CControlUI* C(CConfAddMember* p, const wchar_t* name) { return p->GetPaintManagerPtr()->FindControl(name); }
    static bool Visible(CConfAddMember* p, const wchar_t* name) { return C(p, name) && C(p, name)->IsVisible(); }
    static bool Enabled(CConfAddMember* p, const wchar_t* name) { return C(p, name) && C(p, name)->IsEnabled(); }
    static std::wstring Text(CConfAddMember* p, const wchar_t* name) { return C(p, name)->GetText().GetData(); }
    // Reads the key of each row through the Node pointer kept in the row's tag: a group or
    // department id, a JID, or an alias on the older platform. Hidden rows are counted too, so the
    // members of a closed group appear in the result.
    static std::vector<std::wstring> Keys(CListUI* pList)
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < pList->GetCount(); ++i)
            v.push_back(reinterpret_cast<Node*>(pList->GetItemAt(i)->GetTag())->data().text.GetData());
        return v;
    }
    // Replaces the present selection: -1 clears it, then the rows are added one by one. The
    // multi-select flag is set again before each SelectItem, so that {0, 2} ends with both rows
    // selected and not just the last.
    static void Select(CListUI* pList, std::vector<int> rows)
    {
        pList->SelectItem(-1);
        for (int i : rows)
            static_cast<CMultiSelListUI*>(pList)->SetMultiSelectItem(true), pList->SelectItem(i);
    }
    // An organisation employee the member entry knows.
    void Employ(const char* jid, const char* name, uint32_t dept, const char* e164)
    {
        // The same record serves the host and the model, so both show the same name and number for
        // this JID.
        host.employees[jid] = User(jid, name, e164);
        CArchLogic::Instance().AddEmployee(dept, host.employees[jid]);
        // Lets the entry find the member by JID or by number. Without this the organisation row
        // would still be built, but picking it would be refused like the stranger.
        m_entry.Add(Member(jid, 1, name, e164), {jid, e164});
    }
    // The model loaded and the organisation tab shown with it.
    static bool ShowLoadedArch(CConfAddMember* pDlg, CDialogHost& dlgHost)
    {
        // Call this after the last department and employee are added. With the model linked and
        // finished and the users present before the tab is shown, ShowArchTab builds the tree at
        // once and no timer is needed.
        CArchLogic::Instance().LinkDepartments(0);
        CArchLogic::Instance().OnArchLoadFinished();
        dlgHost.bUsers = true;
        pDlg->ShowArchTab();
        return pDlg->IsArchReady();
    }
    // The call-meeting record with the user and demo2 as members.
    void TwoRecordMembers()
    {
        std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
        // The current template is read first and then changed, so its other fields go back as they
        // were.
        CCallMeetingLogic::Instance().GetCurTemplate(*t);
        t->nMemberCount = 2;
        strcpy(t->atMember[0].achNumber, "8001");
        t->atMember[0].nAddrKind = emMemberE164;
        strcpy(t->atMember[1].achNumber, "8002");
        t->atMember[1].nAddrKind = emMemberE164;
        CCallMeetingLogic::Instance().SetCurTemplate(*t, 0);
    }
    cgkit::CHostWindow m_main;
    CDialogHost m_dlgHost;
    CEntryHost m_entry;
    HWND m_hDlg = nullptr;
};
}  // namespace

TEST_F(ConfAddMemberTest, BothModesOpenOnTheContactsAndCloseTheirOwnWay)
{
    for (bool bCallMeeting : {false, true})
    {
        CConfAddMember* pDlg = Open(bCallMeeting);
        EXPECT_TRUE(Visible(pDlg, L"BtnArea"));
        EXPECT_TRUE(pDlg->IsContactTabActive());
        // Nothing is selected in either mode at this point, because no members were put into the
        // template.
        EXPECT_FALSE(Enabled(pDlg, L"BtnOK"));
        EXPECT_EQ(m_hDlg, m_dlgHost.hRegistered);
        ASSERT_TRUE(pDlg->GetContactList()->IsVisible());
        // The group row comes first. The members follow by name (Demo three, Demo two, Stranger),
        // not in the order SetUp lists them.
        EXPECT_EQ((std::vector<std::wstring>{L"1", L"demo3@im.test", L"demo2@im.test", L"stranger@im.test"}),
                  Keys(pDlg->GetContactList()));
        EXPECT_FALSE(IsWindowEnabled(m_main.m_hWnd)) << "the main window or the call-meeting dialog waits";
        if (!bCallMeeting)
            cgkit::SaveShot(m_hDlg, L"confaddmember");
        // Both modes enable the main window again. They differ in what becomes of the dialog:
        // conference mode destroys it, call-meeting mode hides it and keeps the handle valid.
        SendMessageW(m_hDlg, WM_CLOSE, 0, 0);
        cgkit::Pump(30);
        EXPECT_TRUE(IsWindowEnabled(m_main.m_hWnd));
        if (bCallMeeting)
        {
            EXPECT_TRUE(IsWindow(m_hDlg)) << "kept for the call-meeting dialog";
            EXPECT_FALSE(IsWindowVisible(m_hDlg));
            DestroyWindow(m_hDlg);
        }
        else
            EXPECT_FALSE(IsWindow(m_hDlg));
        cgkit::Pump(20);
    }
}

TEST_F(ConfAddMemberTest, OlderPlatformAndSatelliteUsersSeeNoTabs)
{
    // The satellite flag alone takes the tabs away, with the platform still the newer one.
    CConfAddMember* pDlg = Open(false, true);
    EXPECT_FALSE(Visible(pDlg, L"BtnArea"));
    DestroyWindow(m_hDlg);
    cgkit::Pump(20);
    // The entry's host and the logic's host each answer for the platform, so both are switched,
    // and before Open, because the dialog settles its layout and lists while it is opened.
    m_entry.bV4 = true;
    host.bV4 = true;
    TV4ContactInfo room;
    memset(&room, 0, sizeof(room));
    strcpy(room.achAlias, "room-a");
    strcpy(room.achIp, "10.0.0.5");
    host.v4 = {room};
    pDlg = Open(false);
    EXPECT_FALSE(Visible(pDlg, L"BtnArea"));
    EXPECT_FALSE(Visible(pDlg, L"HLayCheck"));
    EXPECT_TRUE(pDlg->IsContactTabActive());
    EXPECT_FALSE(Visible(pDlg, L"ArchContainer"));
    // The prompt is the text of the edit control itself, so reading the control while nothing is
    // typed gives the prompt.
    EXPECT_EQ(cgkit::English(L"STRING_INPUT_IP_ALIAS_E164"), Text(pDlg, L"EditAddMember"));
    ASSERT_TRUE(pDlg->GetV4ContactList()->IsVisible());
    EXPECT_EQ(std::vector<std::wstring>{L"room-a"}, Keys(pDlg->GetV4ContactList()));
    // The row stays selected in the address book after it is added. That is why CanAddSelection
    // can be asked below about the very same entry.
    pDlg->GetV4ContactList()->SelectItem(0);
    pDlg->OnAddContact();
    EXPECT_EQ(std::vector<std::wstring>{L"room-a"}, Keys(pDlg->GetV4SelectedList()));
    EXPECT_TRUE(Enabled(pDlg, L"BtnOK"));
    EXPECT_FALSE(pDlg->CanAddSelection()) << "already selected";
}

TEST_F(ConfAddMemberTest, TheOrganisationTabLoadsByItsTimersAndFillsInOrder)
{
    CConfAddMember* pDlg = Open(false);
    m_dlgHost.bUsers = false;
    // Without the users the tab shows a waiting text and leaves the rest to the timers.
    pDlg->ShowArchTab();
    EXPECT_TRUE(pDlg->IsArchTabActive());
    EXPECT_EQ(cgkit::English(L"STRING_PREPARING_ARCH"), Text(pDlg, L"LabArchListTip"));
    // The handler is called directly, so each stage can be checked without waiting. The users'
    // timer starts the loader once the users are there; the organisation's timer then waits for
    // the model.
    pDlg->OnTimer(ADD_MEMBER_USERS_TIMER);
    EXPECT_EQ(0, m_dlgHost.nLoaderStarts) << "the users are not there yet";
    m_dlgHost.bUsers = true;
    pDlg->OnTimer(ADD_MEMBER_USERS_TIMER);
    EXPECT_EQ(1, m_dlgHost.nLoaderStarts);
    EXPECT_TRUE(CArchLogic::Instance().IsArchLoadStarted());
    // StartArchLoader just counted, so the load is marked as started but not finished, and this
    // tick has to leave the list unfilled.
    pDlg->OnTimer(ADD_MEMBER_ARCH_TIMER);
    EXPECT_FALSE(pDlg->IsArchReady()) << "the model is still loading";
    // The model: a root with sub-departments 1 to 5 (4 and 5 by their order values),
    // an empty department, and employees at both levels.
    ModelDepartment(100, 0, "Velmora");
    // The order values of One, Two and Three fall while their ids rise, so the expected list shows
    // which of the two decides.
    ModelDepartment(1, 100, "One", 50);
    ModelDepartment(2, 100, "Two", 40);
    ModelDepartment(3, 100, "Three", 30);
    ModelDepartment(4, 100, "Four", 9);
    ModelDepartment(5, 100, "Five", 7);
    ModelDepartment(6, 100, "Empty", 1);
    for (int id : {1, 2, 3, 4, 5})
    {
        const std::string jid = "p" + std::to_string(id) + "@im.test";
        host.employees[jid] = User(jid.c_str(), jid.c_str(), "8100");
        CArchLogic::Instance().AddEmployee(static_cast<uint32_t>(id), host.employees[jid]);
    }
    // These two belong to the root itself. One of them turns busy later, to compare with p4, who
    // sits one level deeper.
    for (const char* jid : {"busy@im.test", "free@im.test"})
    {
        host.employees[jid] = User(jid, jid, "8200");
        CArchLogic::Instance().AddEmployee(100, host.employees[jid]);
    }
    // Linking comes after the last department and before the load is reported as finished, because
    // the next tick fills the list from the linked tree.
    CArchLogic::Instance().LinkDepartments(0);
    CArchLogic::Instance().OnArchLoadFinished();
    ASSERT_TRUE(CArchLogic::Instance().IsArchLoaded());
    pDlg->OnTimer(ADD_MEMBER_ARCH_TIMER);
    ASSERT_TRUE(pDlg->IsArchReady()) << "5135 filled the list";
    EXPECT_TRUE(pDlg->GetArchList()->IsVisible());
    EXPECT_EQ(std::vector<std::wstring>{L"100"}, Keys(pDlg->GetArchList())) << "rows below wait for the root to open";
    // Builds the rows of every level at once, so that the whole order can be compared. Opening the
    // root would build just its direct rows.
    pDlg->GetArchList()->BuildSubtree(pDlg->GetArchList()->FindDepartmentNode(L"100"));
    // Each department is followed by its own people, and the root's employees come after its
    // departments. Five (7) and Four (9) lead by their order values; One, Two and Three follow in
    // that sequence although theirs are 50, 40 and 30. Empty has the lowest value, 1, but no row,
    // as nobody is in it.
    EXPECT_EQ((std::vector<std::wstring>{L"100", L"5", L"p5@im.test", L"4", L"p4@im.test", L"1", L"p1@im.test", L"2",
                                         L"p2@im.test", L"3", L"p3@im.test", L"busy@im.test", L"free@im.test"}),
              Keys(pDlg->GetArchList()));
    // Presence changes after the copy: a busy root employee is left out, a busy deeper one stays.
    for (CDepartmentNode* d : CCallMeetingLogic::Instance().GetDepartments())
        for (Employee* e : d->GetEmployeeList())
            if (e->GetJid() == CUIString(L"busy@im.test") || e->GetJid() == CUIString(L"p4@im.test"))
            {
                // The state is copied, changed and set again, so the employee's other state fields
                // stay as they were. The employees changed here are those held by
                // CCallMeetingLogic, from which the list is filled.
                TContactState t = *e->GetState();
                t.dwState = 5;
                e->SetState(t);
            }
    // Filling again starts from the root row, so the rows below have to be built once more before
    // the keys can be compared.
    pDlg->FillArchList();
    pDlg->GetArchList()->BuildSubtree(pDlg->GetArchList()->FindDepartmentNode(L"100"));
    const std::vector<std::wstring> keys = Keys(pDlg->GetArchList());
    EXPECT_EQ(0, std::count(keys.begin(), keys.end(), L"busy@im.test"));
    EXPECT_EQ(1, std::count(keys.begin(), keys.end(), L"p4@im.test"));
}

// A tab opened before the users came sets the users' timer; opened again once
// the organisation is there, it builds the tree at once, and the old timer
// must not start a second load that would rebuild the tree under the user.
TEST_F(ConfAddMemberTest, AnOrganisationReadyAtTheSecondLookIsNotLoadedAgainByTheFirstLooksTimer)
{
    CConfAddMember* pDlg = Open(false);
    m_dlgHost.bUsers = false;
    // This first look finds no users and leaves the users' timer running. The rest of the test is
    // about that timer.
    pDlg->ShowArchTab();
    // The organisation becomes complete without the dialog being told. It can notice this by
    // looking again or by a timer tick.
    ModelDepartment(100, 0, "Velmora");
    ModelDepartment(1, 100, "Sales");
    host.employees["p1@im.test"] = User("p1@im.test", "p1", "8100");
    CArchLogic::Instance().AddEmployee(1, host.employees["p1@im.test"]);
    CArchLogic::Instance().LinkDepartments(0);
    CArchLogic::Instance().OnArchLoadFinished();
    m_dlgHost.bUsers = true;
    // Going to the contacts and back makes the second look, which finds everything ready and
    // builds the tree without the loader.
    pDlg->ShowContactTab();
    pDlg->ShowArchTab();
    ASSERT_TRUE(pDlg->IsArchReady());
    pDlg->GetArchList()->BuildSubtree(pDlg->GetArchList()->FindDepartmentNode(L"100"));
    const std::vector<std::wstring> opened = Keys(pDlg->GetArchList());
    // With the root row alone, the comparison at the end could not tell a rebuilt tree from an
    // untouched one, so more than one row is required first.
    ASSERT_LT(1u, opened.size());
    // Here the real timers have to fire, so messages are pumped for longer than their one-second
    // period, instead of calling OnTimer.
    cgkit::Pump(2500);  // past the timers' second
    EXPECT_EQ(0, m_dlgHost.nLoaderStarts);
    // A rebuild would have thrown away the opened rows and left just the root's.
    EXPECT_EQ(opened, Keys(pDlg->GetArchList())) << "the opened tree was rebuilt";
}

// The rows of a department are built when it opens, when a search shows a
// member below it, or when it is picked whole; each only once.
TEST_F(ConfAddMemberTest, TheOrganisationTabBuildsADepartmentsRowsWhenFirstNeeded)
{
    CConfAddMember* pDlg = Open(false);
    // Velmora holds Sales and Lab, and North lies below Sales. Quillon in North is two departments
    // below the root, which lets the search show that the whole path gets built.
    ModelDepartment(100, 0, "Velmora");
    ModelDepartment(1, 100, "Sales", 2);
    ModelDepartment(11, 1, "North", 1);
    ModelDepartment(2, 100, "Lab", 1);
    const struct
    {
        const char *jid, *name;
        uint32_t dept;
        const char* e164;
    } people[] = {{"boss@im.test", "Boss", 100, "8300"}, {"deep@im.test", "Quillon", 11, "8301"},
                  {"lab1@im.test", "Lab one", 2, "8302"}, {"lab2@im.test", "Lab two", 2, "8303"}};
    // Employ also makes the people known to the entry, which the pick of the whole lab at the end
    // needs.
    for (const auto& p : people)
        Employ(p.jid, p.name, p.dept, p.e164);
    ASSERT_TRUE(ShowLoadedArch(pDlg, m_dlgHost));
    CCallMeetingArchList* pList = pDlg->GetArchList();
    ASSERT_EQ(std::vector<std::wstring>{L"100"}, Keys(pList));

    // Opening the root builds its own rows, not those of the departments below.
    Node* pRoot = pList->FindDepartmentNode(L"100");
    pList->SetChildVisible(pRoot, true);
    std::vector<std::wstring> keys = Keys(pList);
    // What counts here is which rows exist, so both sides are compared in sorted order.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"100", L"2", L"boss@im.test"}), keys);
    EXPECT_TRUE(pList->IsPending(pList->FindDepartmentNode(L"1")));
    // Closing hides the rows and keeps them. After opening again there are still four: the root,
    // Sales, Lab and Boss. Building twice would give seven.
    pList->SetChildVisible(pRoot, false);
    pList->SetChildVisible(pRoot, true);
    EXPECT_EQ(4, pList->GetCount()) << "built once";

    // A search for a name two levels down builds the path to it and shows the match alone.
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    // The match mode is switched on before the search and off again afterwards. The logic is a
    // singleton, so the mode would otherwise reach the pick below and later tests.
    logic.SetDepartmentMatchMode(true);
    ASSERT_TRUE(logic.SearchDepartments(L"Quillon", true, true, CUIString(cgkit::English(L"STRING_ALL_CONTACT").c_str())));
    // An employee is looked up by department id and JID together. Finding this node shows that the
    // search built Sales and North, neither of which had been opened.
    Node* pDeep = pList->FindEmployeeNode(L"11", L"deep@im.test");
    ASSERT_NE(nullptr, pDeep);
    EXPECT_TRUE(pDeep->data().list_elment->IsVisible());
    EXPECT_TRUE(pList->FindDepartmentNode(L"1")->data().list_elment->IsVisible());
    // Lab and Boss already had rows from opening the root. The search hides such rows and does not
    // remove them.
    EXPECT_FALSE(pList->FindDepartmentNode(L"2")->data().list_elment->IsVisible()) << "no match there";
    EXPECT_FALSE(pList->FindEmployeeNode(L"100", L"boss@im.test")->data().list_elment->IsVisible());
    logic.SetDepartmentMatchMode(false);

    // The lab, never opened, picked whole brings both its people.
    Node* pLab = pList->FindDepartmentNode(L"2");
    ASSERT_TRUE(pList->IsPending(pLab));
    // The row is selected while its people have no rows yet, so OnAddContact has to build them
    // before it can collect them.
    Select(pList, {pList->GetItemIndex(pLab->data().list_elment)});
    EXPECT_TRUE(pDlg->CanAddSelection());
    pDlg->OnAddContact();
    std::vector<std::wstring> picked;
    for (const TCallMeetingMemberItem& t : pDlg->Entry().GetSelected())
        picked.push_back(t.strKey.GetData());
    // The department is not a member itself; the entry receives the people in it.
    EXPECT_EQ((std::vector<std::wstring>{L"lab1@im.test", L"lab2@im.test"}), picked);
}

// Mouse messages sent to the dialog, as a user's clicks arrive: a click on a
// department's row selects and opens it, a second closes it, a double click on
// a member row adds the member. The notifications carry a copy of the row, so
// the dialog must look at the row itself.
TEST_F(ConfAddMemberTest, ClicksOnTheOrganisationRowsOpenAndAddThem)
{
    CConfAddMember* pDlg = Open(false);
    ModelDepartment(100, 0, "Velmora");
    ModelDepartment(1, 100, "Sales", 1);
    Employ("lab1@im.test", "Lab one", 1, "8302");
    ASSERT_TRUE(ShowLoadedArch(pDlg, m_dlgHost));
    CCallMeetingArchList* pList = pDlg->GetArchList();
    // A row that was just built or shown has no valid position before the next layout, so messages
    // are pumped before the rectangle is read. The result is packed as the lParam of a mouse
    // message.
    auto rowCentre = [&](Node* pNode) {
        cgkit::Pump(30);  // laid out
        const RECT rc = pNode->data().list_elment->GetPos();
        return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    // Sends the messages in the order Windows does. The move comes first, so that the dialog knows
    // which control is under the pointer. A double click is a full single click followed by
    // WM_LBUTTONDBLCLK and another button up, so the row sees the single click too.
    auto click = [&](LPARAM lp, bool bDouble) {
        SendMessageW(m_hDlg, WM_MOUSEMOVE, 0, lp);
        SendMessageW(m_hDlg, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        SendMessageW(m_hDlg, WM_LBUTTONUP, 0, lp);
        if (bDouble)
        {
            SendMessageW(m_hDlg, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
            SendMessageW(m_hDlg, WM_LBUTTONUP, 0, lp);
        }
        cgkit::Pump(30);
    };
    Node* pRoot = pList->FindDepartmentNode(L"100");
    ASSERT_NE(nullptr, pRoot);
    click(rowCentre(pRoot), false);
    EXPECT_EQ(std::set<int>{pList->GetItemIndex(pRoot->data().list_elment)}, pList->GetSelectItems())
        << "the click selected the row";
    EXPECT_TRUE(pRoot->data().child_visible) << "the click opened the company";
    Node* pSales = pList->FindDepartmentNode(L"1");
    ASSERT_NE(nullptr, pSales);
    EXPECT_TRUE(pSales->data().list_elment->IsVisible());
    // Sales got its row when the root opened, but its own people have none until this click. The
    // employee is therefore looked up afterwards.
    click(rowCentre(pSales), false);
    Node* pLab = pList->FindEmployeeNode(L"1", L"lab1@im.test");
    ASSERT_NE(nullptr, pLab) << "opening the department built its rows";
    EXPECT_TRUE(pLab->data().list_elment->IsVisible());
    click(rowCentre(pLab), true);
    // One entry and not two: the single click that comes before the double click does not add the
    // member.
    ASSERT_EQ(1u, pDlg->Entry().GetSelected().size()) << "the double click added the member";
    EXPECT_EQ(std::wstring(L"lab1@im.test"), pDlg->Entry().GetSelected()[0].strKey.GetData());
    // Closing the root hides Sales as well, although Sales itself was left open.
    click(rowCentre(pRoot), false);
    EXPECT_FALSE(pRoot->data().child_visible) << "a second click closes it";
    EXPECT_FALSE(pSales->data().list_elment->IsVisible());
}

TEST_F(ConfAddMemberTest, TheOrganisationTabRefusesWithoutTheRight)
{
    CConfAddMember* pDlg = Open(false);
    // The right is taken away while the dialog is already open, so the test depends on it being
    // asked for when the tab is shown, not once at creation.
    m_dlgHost.bRight = false;
    pDlg->ShowArchTab();
    EXPECT_TRUE(Visible(pDlg, L"LabArchListTip"));
    EXPECT_EQ(cgkit::English(L"STRING_NO_DEPARTMENT_RIGHT_NULL"), Text(pDlg, L"LabArchListTip"));
    EXPECT_FALSE(pDlg->GetArchList()->IsVisible());
    EXPECT_EQ(0, m_dlgHost.nLoaderStarts);
}

TEST_F(ConfAddMemberTest, PickedRowsPassTheChecksAndTheOwnRowStays)
{
    // This has to come before Open, which loads the members from the template while the dialog is
    // being set up.
    TwoRecordMembers();
    CConfAddMember* pDlg = Open(true);
    CCallMeetingSelectedList* pSel = pDlg->GetSelectedList();
    ASSERT_EQ((std::vector<std::wstring>{L"demo1@im.test", L"demo2@im.test"}), Keys(pSel));
    // The group row stands for its members: demo2 is there already, the stranger is unknown.
    pDlg->GetContactList()->SelectItem(0);
    // One addable member is enough for the group row to count as addable, even though demo2 is
    // already there and the stranger will be refused.
    EXPECT_TRUE(pDlg->CanAddSelection());
    pDlg->OnAddContact();
    EXPECT_EQ((std::vector<std::wstring>{L"demo1@im.test", L"demo2@im.test", L"demo3@im.test"}), Keys(pSel));
    EXPECT_EQ(3u, pDlg->Entry().GetSelected().size());
    EXPECT_TRUE(Visible(pDlg, L"ErrorTipLbl")) << "the stranger's refusal";
    EXPECT_TRUE(Enabled(pDlg, L"BtnOK"));
    // The tip stays until its timer ticks; calling the handler hides it without the wait.
    pDlg->OnTimer(ADD_MEMBER_TIP_TIMER);
    EXPECT_FALSE(Visible(pDlg, L"ErrorTipLbl"));
    // Row 0 is the user. Alone it cannot be removed, but together with demo3 at row 2 the
    // selection counts as removable, and OnDelContact then takes demo3 and leaves the own row.
    Select(pSel, {0});
    EXPECT_FALSE(pDlg->CanRemoveSelection()) << "the own row alone";
    Select(pSel, {0, 2});
    EXPECT_TRUE(pDlg->CanRemoveSelection());
    pDlg->OnDelContact();
    EXPECT_EQ((std::vector<std::wstring>{L"demo1@im.test", L"demo2@im.test"}), Keys(pSel));
    // The rows and the entry's list are kept separately, so both are checked after adding and
    // after removing.
    EXPECT_EQ(2u, pDlg->Entry().GetSelected().size());
    pDlg->OnOk();
    cgkit::Pump(30);
    // Reads the template anew after OnOk. Its two members are the user and demo2, since demo3 was
    // added and taken out again.
    std::unique_ptr<TConfTemplateInfo> t(new TConfTemplateInfo);
    CCallMeetingLogic::Instance().GetCurTemplate(*t);
    EXPECT_EQ(2, t->nMemberCount) << "OK wrote the selection back";
    EXPECT_FALSE(IsWindowVisible(m_hDlg));
}

TEST_F(ConfAddMemberTest, OkWithoutMembersTipsAndTheConferenceEndClosesIt)
{
    CConfAddMember* pDlg = Open(false);
    // With nothing selected OK does not close the dialog. It shows a tip, whose text can also be
    // read from GetLastTip.
    pDlg->OnOk();
    EXPECT_TRUE(IsWindow(m_hDlg));
    EXPECT_EQ(cgkit::English(L"STRING_CALL_AFTER_SEL"), std::wstring(pDlg->GetLastTip()));
    EXPECT_TRUE(Visible(pDlg, L"ErrorTipLbl"));
    // The end of the conference reaches the dialog as a message and closes it like WM_CLOSE does:
    // destroyed in conference mode, hidden in call-meeting mode.
    SendMessageW(m_hDlg, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
    cgkit::Pump(30);
    EXPECT_FALSE(IsWindow(m_hDlg));
    EXPECT_FALSE(CCallMeetingLogic::Instance().HasContactGroups()) << "conference mode lets the copies go";
    EXPECT_EQ(nullptr, m_dlgHost.hRegistered);
    // In call-meeting mode the same message only hides it.
    pDlg = Open(true);
    SendMessageW(m_hDlg, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
    cgkit::Pump(30);
    EXPECT_TRUE(IsWindow(m_hDlg));
    EXPECT_FALSE(IsWindowVisible(m_hDlg));
}

// A typed e-mail goes to the platform; the contacts receiver's copy of the answer
// reaches the dialog as 5132 and the matching account becomes a member.
TEST_F(ConfAddMemberTest, TypedMailIsAddedFromTheContactsReceiversAnswer)
{
    CConfAddMember* pDlg = Open(false);
    // The entry can find this account by its JID alone. The typed address is therefore not known
    // locally and has to be asked for.
    m_entry.Add(Member("someone@im.test", 1, "Someone", "8200"), {"someone@im.test"});
    // Typed in mixed case; the query carries it in lower case, which is also how the answer below
    // spells it.
    C(pDlg, L"EditAddMember")->SetText(L"Someone@Mail.Test");
    pDlg->Entry().OnBtnAddMember();
    ASSERT_EQ(std::vector<std::string>{"someone@mail.test"}, m_entry.queries);
    ASSERT_TRUE(pDlg->Entry().IsQueryPending());

    HWND hRecver = CContactMsgRecver::Instance()->Create(nullptr, L"CContactMsgRecver", RECVER_WND_STYLE,
                                                         RECVER_WND_EXSTYLE);
    ASSERT_NE(nullptr, hRecver);
    // The module's answer holds account records, as the receiver copies them.
    std::vector<uint8_t> answer(4 + 2 * sizeof(TAccountInfo), 0);
    const uint32_t dwCount = 2;
    memcpy(answer.data(), &dwCount, 4);
    auto* pAccounts = reinterpret_cast<TAccountInfo*>(answer.data() + 4);
    // The first record has a different address, so simply taking the first account of the answer
    // would add the wrong person.
    strcpy(pAccounts[0].achJid, "other@im.test");
    strcpy(pAccounts[0].achName, "Other");
    strcpy(pAccounts[0].achE164, "8201");
    strcpy(pAccounts[0].achentMail, "other@mail.test");
    strcpy(pAccounts[1].achJid, "someone@im.test");
    strcpy(pAccounts[1].achName, "Someone");
    strcpy(pAccounts[1].achE164, "8200");
    strcpy(pAccounts[1].achentMail, "someone@mail.test");
    // The receiver finds the asking window through the address of this handle, passed as the
    // lParam.
    HWND hAsking = m_hDlg;
    // SendMessage returns after the receiver has handled the answer, so the local buffer and
    // hAsking live long enough, and the results can be checked without pumping.
    SendMessageW(hRecver, MTC_UI_ACCOUNT_INFO_QUERY_ACK, reinterpret_cast<WPARAM>(answer.data()),
                 reinterpret_cast<LPARAM>(&hAsking));
    // The receiver is a singleton, so it is destroyed here and does not stay behind for later
    // tests.
    CContactMsgRecver::DestroyInstance();

    EXPECT_FALSE(pDlg->Entry().IsQueryPending());
    ASSERT_EQ(1u, pDlg->Entry().GetSelected().size());
    EXPECT_STREQ(L"someone@im.test", pDlg->Entry().GetSelected()[0].strKey.GetData());
}

// ---- row call buttons and dragging ------------------------------------------------------

namespace
{
// Gives null when the control is no container or has no child of that name, so a panel that is
// gone can be tested with the same call.
CControlUI* Sub(CControlUI* p, const wchar_t* name)
{
    CContainerUI* pBox = dynamic_cast<CContainerUI*>(p);
    return pBox ? pBox->FindSubControl(name) : nullptr;
}

// The row of a list whose key is given.
CControlUI* RowOf(CListUI* pList, const wchar_t* key)
{
    // Rows without a node in their tag are skipped; Keys, in contrast, expects a node on each row.
    for (int i = 0; i < pList->GetCount(); ++i)
        if (Node* n = reinterpret_cast<Node*>(pList->GetItemAt(i)->GetTag()))
            if (n->data().text == key)
                return pList->GetItemAt(i);
    return nullptr;
}

// The contact tab with its group open, laid out.
void OpenFirstGroup(CConfAddMember* pDlg)
{
    CCallMeetingContactList* pList = pDlg->GetContactList();
    // Row 0 is the group. Its members have rows from the start but are hidden, and they need to be
    // shown and laid out before their positions can be used.
    pList->SetChildVisible(reinterpret_cast<Node*>(pList->GetItemAt(0)->GetTag()), true);
    cgkit::Pump(50);
}

POINT Centre(CControlUI* p)
{
    const RECT rc = p->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}
}  // namespace

TEST_F(ConfAddMemberTest, RowCallButtonsFollowTheMembersCallKinds)
{
    CConfAddMember* pDlg = Open(false);
    OpenFirstGroup(pDlg);
    CControlUI* pRow = RowOf(pDlg->GetContactList(), L"demo2@im.test");
    ASSERT_NE(nullptr, pRow);
    // The notification is sent straight to the dialog, so the test does not depend on where the
    // real pointer is.
    pDlg->GetPaintManagerPtr()->SendNotify(pRow, L"mouseenter");
    CControlUI* pPanel = Sub(pRow, L"MeetingOperate");
    ASSERT_NE(nullptr, pPanel) << "the hover panel from its layout";
    pDlg->GetPaintManagerPtr()->SendNotify(Sub(pPanel, L"BtnFuncHover"), L"mouseenter");
    const struct
    {
        int nKinds;
        // Kind 0 shows the phone button alone, 1 the video button alone, and 2 both. The last
        // column says whether the video button wears the picture for standing alone, which is so
        // for kind 1.
        bool bVideo, bPhone, bSingle;
    } cases[] = {{0, false, true, false}, {1, true, false, true}, {2, true, true, false}};
    for (const auto& c : cases)
    {
        // The tag differs in each round (0x55, 0x56, 0x57). A button still carrying the tag of the
        // round before would be noticed.
        pPanel->SetTag(0x55 + c.nKinds);
        CConfAddMember::SetRowCallButtons(pPanel, c.nKinds);
        CButtonUI* pVideo = static_cast<CButtonUI*>(Sub(pPanel, L"BtnFuncVideoCall"));
        CControlUI* pPhone = Sub(pPanel, L"BtnFuncPhoneCall");
        EXPECT_EQ(c.bVideo, pVideo->IsVisible()) << c.nKinds;
        EXPECT_EQ(c.bPhone, pPhone->IsVisible()) << c.nKinds;
        EXPECT_EQ(c.bSingle, std::wstring(pVideo->GetNormalImage()).find(L"IDB_BTN_SIN_CALL_MEETING_VIDEO") !=
                                 std::wstring::npos)
            << c.nKinds;
        // Both buttons take the panel's tag, even the hidden one, so a click can be traced to the
        // member of the row.
        EXPECT_EQ(static_cast<UINT_PTR>(0x55 + c.nKinds), pVideo->GetTag());
        EXPECT_EQ(static_cast<UINT_PTR>(0x55 + c.nKinds), pPhone->GetTag());
    }
}

// The pointer over a member row brings its panel; over the handle it opens;
// a call button adds the member with that kind and its own number; leaving
// for another row and leaving that one takes the first panel away.
TEST_F(ConfAddMemberTest, TheHoverPanelOpensAndItsCallButtonsAddTheMember)
{
    CConfAddMember* pDlg = Open(false);
    OpenFirstGroup(pDlg);
    CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
    CControlUI* pTwo = RowOf(pDlg->GetContactList(), L"demo2@im.test");
    CControlUI* pThree = RowOf(pDlg->GetContactList(), L"demo3@im.test");
    ASSERT_TRUE(pTwo && pThree);
    pm->SendNotify(pTwo, L"mouseenter");
    CControlUI* pPanel = Sub(pTwo, L"MeetingOperate");
    ASSERT_NE(nullptr, pPanel);
    // The panel carries the same node pointer as its row, which is how a click inside it leads to
    // the member.
    EXPECT_EQ(pTwo->GetTag(), pPanel->GetTag());
    EXPECT_EQ(30, pPanel->GetFixedWidth());
    EXPECT_FALSE(Sub(pPanel, L"OperateBtn")->IsVisible());
    // Opening widens the panel from 30 to 80, and its x moves back by the same 50, so the right
    // edge stays where it was.
    const int nClosedX = pPanel->GetFixedXY().cx;
    pm->SendNotify(Sub(pPanel, L"BtnFuncHover"), L"mouseenter");
    EXPECT_EQ(80, pPanel->GetFixedWidth());
    EXPECT_EQ(nClosedX - 50, pPanel->GetFixedXY().cx) << "it opens to the left";
    EXPECT_TRUE(Sub(pPanel, L"OperateBtn")->IsVisible());
    EXPECT_FALSE(Sub(pPanel, L"BtnFuncHover")->IsVisible());
    EXPECT_TRUE(Sub(pPanel, L"BtnFuncVideoCall")->IsVisible()) << "demo2 has a mobile number: both";
    EXPECT_TRUE(Sub(pPanel, L"BtnFuncPhoneCall")->IsVisible());
    cgkit::SaveShot(m_hDlg, L"addmember-hover");

    // Adds the member without the row being selected first; the row is known from the panel.
    pm->SendNotify(Sub(pPanel, L"BtnFuncPhoneCall"), L"click");
    cgkit::SaveShot(m_hDlg, L"addmember-called");
    ASSERT_EQ(1u, pDlg->Entry().GetSelected().size());
    const TCallMeetingMemberItem& t = pDlg->Entry().GetSelected()[0];
    EXPECT_EQ(std::wstring(L"demo2@im.test"), t.strKey.GetData());
    EXPECT_EQ(std::wstring(L"8002"), t.strE164.GetData()) << "the call buttons keep the node's number";
    // Kind 2 is the phone call. The combo box of the selected list gives the same value for its
    // Audio entry.
    EXPECT_EQ(2, t.nPreferredKind);
    EXPECT_TRUE(Enabled(pDlg, L"BtnOK"));

    // Leaving hides the panel but keeps it in the row. It is taken out one step later, when the
    // pointer leaves the next row.
    pm->SendNotify(pTwo, L"mouseleave");
    EXPECT_FALSE(pPanel->IsVisible());
    pm->SendNotify(pThree, L"mouseenter");
    ASSERT_NE(nullptr, Sub(pThree, L"MeetingOperate"));
    EXPECT_NE(nullptr, Sub(pTwo, L"MeetingOperate")) << "kept while the last row left";
    pm->SendNotify(pThree, L"mouseleave");
    EXPECT_EQ(nullptr, Sub(pTwo, L"MeetingOperate")) << "gone once the next row is left";
    // Back on the row left last: its panel shows again, not a second one.
    pm->SendNotify(pThree, L"mouseenter");
    EXPECT_TRUE(Sub(pThree, L"MeetingOperate")->IsVisible());
}

TEST_F(ConfAddMemberTest, ADragStartsAfterTenPixelsFromASelectedRow)
{
    CConfAddMember* pDlg = Open(false);
    OpenFirstGroup(pDlg);
    CCallMeetingContactList* pList = pDlg->GetContactList();
    CControlUI* pTwo = RowOf(pList, L"demo2@im.test");
    CControlUI* pThree = RowOf(pList, L"demo3@im.test");
    ASSERT_TRUE(pTwo && pThree && pTwo->IsVisible());
    // A drag needs a press on a selected row, so demo2 is selected before the button goes down.
    Select(pList, {pList->GetItemIndex(pTwo)});
    const POINT pt = Centre(pTwo);
    // Remembers the point of the press. The calls below measure their distance from it: 9 pixels
    // across or up start nothing, 10 across do.
    pDlg->OnButtonDown(pt);
    EXPECT_EQ(nullptr, pDlg->DragSourceAt({pt.x + 9, pt.y}));
    EXPECT_EQ(nullptr, pDlg->DragSourceAt({pt.x, pt.y - 9}));
    EXPECT_EQ(static_cast<CUIListDefineBase*>(pList), pDlg->DragSourceAt({pt.x + 10, pt.y}));
    // Source 0 is the contact list; the drop test uses 2 for the selected list.
    EXPECT_EQ(0, pDlg->GetDragSource());
    EXPECT_EQ(std::vector<std::string>{"demo2@im.test"}, pDlg->DragKeys(pList, pt));
    EXPECT_TRUE(pDlg->DragKeys(pList, Centre(pThree)).empty()) << "a press off the selected rows drags nothing";
    // The group row is not selected either, so a press on it yields no keys.
    EXPECT_TRUE(pDlg->DragKeys(pList, Centre(pList->GetItemAt(0))).empty());
    // Without the button down nothing starts.
    pDlg->GetPaintManagerPtr()->SendNotify(pTwo, L"buttonup");
    EXPECT_EQ(nullptr, pDlg->DragSourceAt({pt.x + 30, pt.y}));
}

TEST_F(ConfAddMemberTest, DropsAddToAndTakeFromTheSelectedList)
{
    TwoRecordMembers();
    CConfAddMember* pDlg = Open(true);
    cgkit::Pump(50);
    CCallMeetingSelectedList* pSel = pDlg->GetSelectedList();
    ASSERT_EQ((std::vector<std::wstring>{L"demo1@im.test", L"demo2@im.test"}), Keys(pSel));
    // The first point lies in the selected list, the second outside it. Which one accepts a drop
    // depends on where the drag began.
    const POINT ptInside = Centre(pSel), ptOutside = {20, 20};
    // The source is set before the drop because DropAt chooses by it: keys from the contacts are
    // added, keys from the selected list are removed. The keys go through PackDragKeys, so the
    // drop sees the same bytes as a real drag.
    auto drop = [&](int nSource, POINT pt, std::vector<std::string> keys) {
        pDlg->SetDragSource(nSource);
        const std::vector<char> bytes = CConfAddMember::PackDragKeys(keys);
        return pDlg->DropAt(pt, bytes.data(), bytes.size());
    };
    // From the contacts onto the list: the member has no number of its own there.
    EXPECT_FALSE(pDlg->AcceptsDropAt(ptOutside));
    // The key "x" belongs to no contact and is passed over. The drop still succeeds through demo3,
    // and the count rises from two to three.
    EXPECT_TRUE(drop(0, ptInside, {"demo3@im.test", "x"}));
    ASSERT_EQ(3u, pDlg->Entry().GetSelected().size());
    const TCallMeetingMemberItem& t = pDlg->Entry().GetSelected()[2];
    EXPECT_EQ(std::wstring(L"demo3@im.test"), t.strKey.GetData());
    EXPECT_EQ(std::wstring(L"Demo three"), t.strName.GetData());
    // A dropped member comes without number and phone and with call kind 1, unlike one added by a
    // call button, which keeps the number of its node.
    EXPECT_TRUE(t.strE164.IsEmpty());
    EXPECT_TRUE(t.strPhone.IsEmpty());
    EXPECT_EQ(1, t.nCallKinds);
    EXPECT_TRUE(Enabled(pDlg, L"BtnOK"));
    // From the contacts but let go outside: nothing.
    EXPECT_FALSE(drop(0, ptOutside, {"stranger@im.test"}));
    // Out of the selected list: demo3 goes, the own row stays.
    pDlg->SetDragSource(2);
    EXPECT_TRUE(pDlg->AcceptsDropAt(ptOutside));
    EXPECT_FALSE(pDlg->AcceptsDropAt(ptInside));
    // The drop counts as done because demo3 was removed, although the own row in the same list of
    // keys stayed.
    EXPECT_TRUE(drop(2, ptOutside, {"demo1@im.test", "demo3@im.test"}));
    EXPECT_EQ((std::vector<std::wstring>{L"demo1@im.test", L"demo2@im.test"}), Keys(pSel));
    EXPECT_EQ(2u, pDlg->Entry().GetSelected().size());
}

// Any program can drop on the dialog: only a well-formed key list is taken.
TEST_F(ConfAddMemberTest, ADropIsReadWithinItsBytes)
{
    std::vector<char> bytes = CConfAddMember::PackDragKeys({"a@im.test", "b@im.test"});
    // A four-byte count, then 64 bytes for each key: two keys make 4 + 128 = 132 bytes.
    ASSERT_EQ(4u + 2 * 64, bytes.size());
    EXPECT_EQ((std::vector<std::string>{"a@im.test", "b@im.test"}), CConfAddMember::UnpackDragKeys(bytes.data(), bytes.size()));
    // 131 bytes cannot hold the two keys the count announces. The whole drop is refused, and the
    // first key, though complete, is not returned either.
    EXPECT_TRUE(CConfAddMember::UnpackDragKeys(bytes.data(), bytes.size() - 1).empty()) << "one key short";
    EXPECT_TRUE(CConfAddMember::UnpackDragKeys(bytes.data(), 3).empty());
    EXPECT_TRUE(CConfAddMember::UnpackDragKeys(nullptr, 0).empty());
    const uint32_t dwPointer = 4;  // the old form: a pointer's four bytes
    // Read as a count, this announces four keys, which would need 260 bytes where there are 4.
    EXPECT_TRUE(CConfAddMember::UnpackDragKeys(&dwPointer, sizeof(dwPointer)).empty());
    // A key filling its 64 bytes is read within them.
    std::memset(bytes.data() + 4, 'k', 64);
    EXPECT_EQ(64u, CConfAddMember::UnpackDragKeys(bytes.data(), bytes.size())[0].size());
    // At most 255 keys travel; a count above that is refused.
    std::vector<std::string> many(300, "m@im.test");
    bytes = CConfAddMember::PackDragKeys(many);
    EXPECT_EQ(255u, CConfAddMember::UnpackDragKeys(bytes.data(), bytes.size()).size());
    // The buffer has the full 4 + 256 * 64 = 16388 bytes, so the size fits the count and the
    // refusal can come from the limit alone.
    std::vector<char> big(4 + 256 * 64, 0);
    const uint32_t dw256 = 256;
    std::memcpy(big.data(), &dw256, 4);
    EXPECT_TRUE(CConfAddMember::UnpackDragKeys(big.data(), big.size()).empty());
    // Registering a clipboard format gives 0 when it fails.
    EXPECT_NE(0, CConfAddMember::DragFormat());
    EXPECT_NE(1282, CConfAddMember::DragFormat()) << "a registered format, not the fixed number";
}

TEST_F(ConfAddMemberTest, TheCallKindBoxSetsTheSelectedRowsPreferredKind)
{
    // demo2 picked from the contacts has a mobile number: video and audio.
    CConfAddMember* pDlg = Open(false);
    CCallMeetingContactList* pContacts = pDlg->GetContactList();
    Select(pContacts, {pContacts->GetItemIndex(RowOf(pContacts, L"demo2@im.test"))});
    pDlg->OnAddContact();
    CControlUI* pRow = RowOf(pDlg->GetSelectedList(), L"demo2@im.test");
    ASSERT_NE(nullptr, pRow);
    CComboUI* pBox = dynamic_cast<CComboUI*>(Sub(pRow, L"CmbCallType"));
    ASSERT_NE(nullptr, pBox);
    // Two entries, because the member can be called both ways.
    ASSERT_EQ(2, pBox->GetCount());
    // The preferred kind is the index plus one: entry 1 gives 2 (audio), entry 0 gives 1 (video).
    pBox->SelectItem(1);
    cgkit::Pump(20);
    // The kind is held in two places, the row's own item and the entry's list of selected members.
    // Both have to follow the box.
    EXPECT_EQ(2, PickNodeOf(pRow)->item().nPreferredKind);
    EXPECT_EQ(std::wstring(L"Audio"), pBox->GetItemAt(1)->GetName().GetData());
    // An entry's text refers to the icon it draws, and the readable word is its name. Entry 0
    // therefore shows no text here.
    EXPECT_NE(std::wstring::npos, std::wstring(pBox->GetItemAt(1)->GetText().GetData()).find(L"IDB_PHONE_CONTACT_ICON"));
    EXPECT_TRUE(pBox->GetItemAt(0)->GetText().IsEmpty());
    for (const TCallMeetingMemberItem& t : pDlg->Entry().GetSelected())
        if (t.strKey == L"demo2@im.test")
            EXPECT_EQ(2, t.nPreferredKind);
    pBox->SelectItem(0);
    cgkit::Pump(20);
    EXPECT_EQ(1, PickNodeOf(pRow)->item().nPreferredKind);
}

// The older platform: a double click adds the picked entries and marks the row;
// on a row already selected and not added here it takes that row out again.
TEST_F(ConfAddMemberTest, OlderPlatformDoubleClicksAddAndTakeOut)
{
    // Both platform switches are set before Open, as the dialog is built for one platform or the
    // other.
    m_entry.bV4 = true;
    host.bV4 = true;
    TV4ContactInfo a, b;
    memset(&a, 0, sizeof(a));
    memset(&b, 0, sizeof(b));
    strcpy(a.achAlias, "room-a");
    strcpy(b.achAlias, "room-b");
    host.v4 = {a, b};
    CConfAddMember* pDlg = Open(false);
    CV4ContactList* pBook = pDlg->GetV4ContactList();
    CV4ContactList* pSel = pDlg->GetV4SelectedList();
    ASSERT_EQ(2, pBook->GetCount());
    // Sends the notification that a double click on a row leads to, without mouse messages.
    auto activate = [&](CControlUI* pRow) {
        pDlg->GetPaintManagerPtr()->SendNotify(pRow, L"itemactivate");
        cgkit::Pump(10);
    };
    // A real double click selects the row first, and the handler adds the selected entries, so the
    // test selects the row before activating it.
    pBook->SelectItem(0);
    activate(pBook->GetItemAt(0));
    EXPECT_EQ(std::vector<std::wstring>{L"room-a"}, Keys(pSel));
    EXPECT_TRUE(Enabled(pDlg, L"BtnOK"));
    // room-b is put into the selection another way: its unmarked row takes it out.
    pBook->SelectItem(1);
    // OnAddContact puts the entry into the selection but does not mark its row in the address
    // book. The double click below finds the row unmarked and already selected, and so takes it
    // out.
    pDlg->OnAddContact();
    ASSERT_EQ((std::vector<std::wstring>{L"room-a", L"room-b"}), Keys(pSel));
    activate(pBook->GetItemAt(1));
    EXPECT_EQ(std::vector<std::wstring>{L"room-a"}, Keys(pSel));
    // Out of the selected list itself, the last row goes and OK goes off.
    activate(pSel->GetItemAt(0));
    EXPECT_TRUE(Keys(pSel).empty());
    EXPECT_FALSE(Enabled(pDlg, L"BtnOK"));
}
