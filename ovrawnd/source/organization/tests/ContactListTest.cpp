// The contact list in a real window: rows under their groups, search views,
// the recent contacts' last chat, reordering and what the model drives; the
// contact and organisation pickers and the organisation tree on the same window.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "ListTestWindow.h"
#include "ITranslator.h"
#include "LabelUI.h"
#include "PaintManagerUI.h"
#include "VerticalLayoutUI.h"
#include "contact/ContactPage.h"
#include "mainframe/MainFrameMsg.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "organization/ContactRefList.h"
#include "controls/PictureUI.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/DepartmentNode.h"
#include "ZqvMtOrgTypes.h"

using namespace LumoraCore;

namespace {

// Turns the toolkit's string into a standard one, so that gtest compares the characters and can
// print both sides.
std::wstring T(const CStdString& s)
{
    return s.GetData();
}

// The wParam of every notification of one type.
class NotifyLog : public INotifyUI
{
public:
    // The type is matched as a whole string. What the collected wParam means depends on the type:
    // for "DelContact" it is the row's pointer, for "itemsvisible" the number of rows.
    explicit NotifyLog(const wchar_t* pszType) : m_strType(pszType) {}
    bool Notify(TNotifyUI& msg) override
    {
        if (msg.sType == m_strType.c_str())
            rows.push_back(msg.wParam);
        return false;
    }
    std::vector<WPARAM> rows;

private:
    std::wstring m_strType;
};

// A fixed answer for the model's counter of known groups; TearDown takes it out again.
size_t ManyKnownGroups() { return 100; }

// Shows one contact list in a real window. The model is a single shared instance, so TearDown
// empties it and unhooks the list, and no test starts with another's groups or contacts.
class ContactListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(280, 600));
        m_hWnd = m_window.m_hWnd;
        // Listens from the start, so no removal in a test can go unrecorded.
        m_pm.AddNotifier(&m_del);
        m_pRoot = new CVerticalLayoutUI;
        m_pRoot->SetBkColor(0xFFFFFFFF);
        m_pList = new CContactList(m_pm);
        m_pList->SetAttribute(L"header", L"hidden");
        m_pList->SetAttribute(L"vscrollbar", L"true");
        m_pRoot->Add(m_pList);
        m_pm.AttachDialog(m_pRoot);
        CContactLogic::SetKnownGroupCounter(&ManyKnownGroups);
    }
    void TearDown() override
    {
        // The listener goes first, so that emptying the model no longer calls into a list that is
        // about to disappear.
        CContactLogic::Instance().SetListener(nullptr);
        CContactLogic::Instance().Reset();
        CContactLogic::SetKnownGroupCounter(nullptr);
        m_pm.RemoveNotifier(&m_del);
        m_window.Destroy();
    }
    // Adds a group row whose sn is also its text, so a test can find it again by the same short
    // word. Position -1 puts the group at the end; 0 or more is its place among the groups.
    Node* Group(const wchar_t* sn, int pos = -1, const wchar_t* name = L"")
    {
        ContactGroupRowItem g;
        g.strSn = sn;
        g.strText = sn;
        g.strName = name;
        return m_pList->AddGroupNode(g, nullptr, pos);
    }
    // Adds a contact below a group node. Each one carries a brief, so a test can notice where the
    // list leaves it out.
    Node* Person(Node* group, const wchar_t* jid, bool satellite = false, const wchar_t* name = L"n")
    {
        ContactRowItem c;
        c.strJid = jid;
        c.strName = name;
        c.strBrief = L"brief";
        c.bSatellite = satellite;
        return m_pList->AddContactNode(c, group);
    }
    // The model with one group (sn 7) holding one account contact, peer@im.
    static void ModelWithPeer(const char* group, const char* name, int batch)
    {
        // Starts from an empty model. The group is always added with 0, which tells a listening
        // list at once; only the contact follows the batch value given, where 1 adds it quietly.
        CContactLogic& model = CContactLogic::Instance();
        model.Reset();
        TContactGroupInfo g = {};
        strcpy(g.achGroupSn, "7");
        strcpy(g.achGroupName, group);
        model.AddGroup(g, 0);
        tagTImMemberInfo_Api m = {};
        strcpy(m.achMemberSn, "s1");
        strcpy(m.achJid, "peer@im");
        strcpy(m.tAccount.achName, name);
        m.dwContactType = 1;
        model.AddContact(m, "7", batch);
    }
    // The row number counts hidden rows too, so it stays the same whether a group is open or
    // closed.
    int Row(Node* n) const { return m_pList->GetItemIndex(n->data().list_elment); }
    bool Shown(Node* n) const { return n->data().list_elment->IsVisible(); }
    // Searches inside one row only, because rows of the same kind use the same control names.
    CControlUI* Sub(Node* n, const wchar_t* name) const { return n->data().list_elment->FindSubControl(name); }
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    // Answers the colour at the middle of a control as it stands in the window. The control has to
    // be visible, or the pixel belongs to whatever is drawn there instead.
    COLORREF ScreenPixelAt(CControlUI* c)
    {
        // Paints at once, lets waiting messages run, then paints whatever those messages made
        // invalid, so that the pixel is not read from an out-of-date picture.
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
        UpdateWindow(m_hWnd);
        const RECT rc = c->GetPos();
        HDC dc = GetDC(m_hWnd);
        const COLORREF px = GetPixel(dc, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        ReleaseDC(m_hWnd, dc);
        return px;
    }

    // With VELMORA_TEST_OUT set, the window as a bitmap file there, to look at.
    void SaveShot(const wchar_t* name)
    {
        // Called only for its repaint; the colour is not used.
        ScreenPixelAt(m_pList);
        m_window.SaveShot(name);
    }

    // Has to be declared before m_pm, which refers to the paint manager inside this window.
    CListTestWindow m_window;
    HWND m_hWnd = nullptr;
    CPaintManagerUI& m_pm = m_window.m_pm;
    NotifyLog m_del{L"DelContact"};
    CVerticalLayoutUI* m_pRoot = nullptr;
    CContactList* m_pList = nullptr;
};

TEST_F(ContactListTest, RowsLandUnderTheirGroups)
{
    Node* a = Group(L"a");
    Node* a1 = Person(a, L"a1");
    Node* a2 = Person(a, L"a2");
    Node* a3 = Person(a, L"a3");
    ASSERT_TRUE(a1 && a2 && a3);
    // Rows are numbered in tree order: the header first, then its contacts in the order they were
    // added.
    EXPECT_EQ(0, Row(a));
    EXPECT_EQ(1, Row(a1));
    EXPECT_EQ(2, Row(a2));
    EXPECT_EQ(3, Row(a3));
    Node* b = Group(L"b");
    EXPECT_EQ(4, Row(b));
    Person(b, L"b1");
    // The first group takes rows 0 to 3, the second 4 and 5, so the third group's header lands on
    // row 6, not on row 2.
    Node* c = Group(L"c", 2);  // after the second group's subtree
    EXPECT_EQ(6, Row(c));
    Node* first = Group(L"first", 0);
    EXPECT_EQ(0, Row(first));
    EXPECT_EQ(m_pList->GetRootNode()->child(0), first);
    // Putting a group at the front moved the others on by one, so this one went from place 2 to
    // place 3.
    EXPECT_EQ(m_pList->GetRootNode()->child(3), c);
    // A new group shows closed: its contact rows wait for it to open.
    EXPECT_FALSE(Shown(a1));
    m_pList->SetChildVisible(a, true);
    EXPECT_TRUE(Shown(a1) && Shown(a3));
    // The open icon is the left picture of the sheet, columns 0 to 11; the closed one is the next,
    // 11 to 22.
    EXPECT_EQ(L"res='IDB_GROUP_ICON' restype='png' source='0,0,11,11'", std::wstring(Sub(a, L"GroupIcon")->GetBkImage()));
    EXPECT_EQ(m_pList->FindContactNode(L"a", L"a2"), a2);
    // These lookups compare upper and lower case exactly, for contacts and groups alike.
    EXPECT_EQ(nullptr, m_pList->FindContactNode(L"a", L"A2"));
    EXPECT_EQ(nullptr, m_pList->FindGroupNode(L"A"));
}

TEST_F(ContactListTest, SearchModeHidesAndLeavesGroupsClosed)
{
    Node* a = Group(L"a");
    Node* a1 = Person(a, L"a1");
    m_pList->SetChildVisible(a, true);
    // A search starts from nothing, so even an open group and its rows disappear until they match.
    m_pList->SetSearchMode(true);
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(Shown(a1));
    // The group was open before the search, yet a contact added during it has to wait hidden for a
    // match.
    Node* late = Person(a, L"late");
    EXPECT_FALSE(Shown(late));
    // Showing a match brings its group header along, since a contact row without its group would
    // stand alone.
    m_pList->ShowMatchedContact(L"a", L"a1", true);
    EXPECT_TRUE(Shown(a) && Shown(a1));
    EXPECT_FALSE(Shown(late));
    m_pList->SetSearchMode(false);
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(Shown(a1) || Shown(late));
    // The group had been opened before the search; leaving the search does not bring that back.
    EXPECT_FALSE(a->data().child_visible);
}

TEST_F(ContactListTest, RecentContactsShowTheirLastChat)
{
    Node* r = Group(L"999", -1, L"Recent contacts");
    Node* p = Person(r, L"p@im");
    // The contact has a brief, but in the recent contacts this line is kept for the last chat and
    // starts empty.
    EXPECT_EQ(L"", T(Sub(p, L"signature")->GetText()));
    TLastChatRecord rec;
    rec.strJid = L"p@im";
    time_t now = time(nullptr);
    struct tm lt = {};
    // Takes today's date and sets the clock to 9:05 local time, so the record is from today
    // whenever the test runs, and today's chats show the time.
    localtime_s(&lt, &now);
    lt.tm_hour = 9;
    lt.tm_min = 5;
    rec.dwTime = static_cast<uint32_t>(mktime(&lt));
    rec.strText = L"hello";
    m_pList->UpdateLastChat(L"999", L"p@im", &rec);
    EXPECT_EQ(L"09:05", T(Sub(p, L"LbLastChatTime")->GetText()));
    EXPECT_EQ(L"hello", T(Sub(p, L"signature")->GetText()));
    // An older day shows month and day instead. Months count from 0, so 2 is March, and the 7th
    // gives "3/7" without leading zeros.
    struct tm old = {};
    old.tm_year = 120;
    old.tm_mon = 2;
    old.tm_mday = 7;
    old.tm_hour = 12;
    rec.dwTime = static_cast<uint32_t>(mktime(&old));
    m_pList->UpdateLastChat(L"999", L"p@im", &rec);
    EXPECT_EQ(L"3/7", T(Sub(p, L"LbLastChatTime")->GetText()));
    m_pList->UpdateLastChat(L"1", L"p@im", &rec);  // only the recent contacts
    EXPECT_EQ(L"3/7", T(Sub(p, L"LbLastChatTime")->GetText()));
    EXPECT_FALSE(Sub(r, L"GroupName") == nullptr);
    // Nothing can be dropped on the recent contacts group.
    EXPECT_FALSE(r->data().list_elment->IsDropAvailable());
}

TEST_F(ContactListTest, SortKeepsTheSelectedContact)
{
    Node* a = Group(L"a");
    Person(a, L"x");
    Person(a, L"y");
    Person(a, L"z");
    m_pList->SetChildVisible(a, true);
    ASSERT_TRUE(m_pList->SelectItem(2, false));  // y
    // The contacts exist only for the call; the list uses them as the wanted order and looks up
    // its own rows by their jids.
    Contact cz(tagTImMemberInfo_Api{}), cx(tagTImMemberInfo_Api{}), cy(tagTImMemberInfo_Api{});
    tagTImMemberInfo_Api t = {};
    // Upper case on purpose: the row's jid is "z", and sorting has to find it all the same.
    strcpy(t.achJid, "Z");
    cz.UpdateFromContact(t);
    strcpy(t.achJid, "x");
    cx.UpdateFromContact(t);
    strcpy(t.achJid, "y");
    cy.UpdateFromContact(t);
    // Two contacts for three rows could leave one row without a place, so the list refuses the
    // whole order.
    m_pList->SortGroupItems(L"a", {&cz, &cx});  // not every row: nothing moves
    EXPECT_EQ(L"x", T(m_pList->GetRootNode()->child(0)->child(0)->data().text));
    m_pList->SortGroupItems(L"a", {&cz, &cy, &cx});
    Node* g = m_pList->GetRootNode()->child(0);
    EXPECT_EQ(L"z", T(g->child(0)->data().text));
    EXPECT_EQ(L"y", T(g->child(1)->data().text));
    EXPECT_EQ(1, Row(g->child(0)));
    // The selection belongs to the contact and not to the row number. Here y is in the middle both
    // before and after, so it stays on row 2.
    EXPECT_EQ(std::set<int>{2}, m_pList->GetSelectItems());
    m_pList->MoveContactItem(L"a", L"X", 0);
    EXPECT_EQ(L"x", T(g->child(0)->data().text));
    // Position 0 is the first contact of the group, which is the row just below the header.
    EXPECT_EQ(1, Row(g->child(0)));
}

TEST_F(ContactListTest, SatelliteRowsGetANarrowerName)
{
    Node* a = Group(L"a");
    Node* plain = Person(a, L"p");
    Node* sat = Person(a, L"s", true);
    m_pList->FitNameWidth(180);
    EXPECT_EQ(180, Sub(plain, L"contactname")->GetMaxWidth());
    // The satellite mark takes 14 pixels from the name: 180 - 14 is 166.
    EXPECT_EQ(166, Sub(sat, L"contactname")->GetMaxWidth());
}

TEST_F(ContactListTest, RemovalsTellEveryContactRowOnce)
{
    Node* a = Group(L"a");
    Node* a1 = Person(a, L"a1");
    Person(a, L"a2");
    Node* b = Group(L"b");
    Person(b, L"b1");
    // Taken before the removal and compared only as a number, because the row may not be touched
    // once it is gone.
    const WPARAM first = reinterpret_cast<WPARAM>(a1->data().list_elment);
    m_pList->RemoveContactItem(L"a", L"a1");
    ASSERT_EQ(1u, m_del.rows.size());
    EXPECT_EQ(first, m_del.rows[0]);
    m_pList->RemoveGroupItem(L"b");
    // Removing a group tells once for each contact in it and not for its header, so one contact
    // brings the total from 1 to 2.
    EXPECT_EQ(2u, m_del.rows.size());
    // What is left is the first group's header and its second contact.
    EXPECT_EQ(2, m_pList->GetCount());
    m_pList->RemoveContactItem(L"a", L"nobody");
    m_pList->RemoveGroupItem(L"nobody");
    EXPECT_EQ(2u, m_del.rows.size());
    EXPECT_FALSE(m_pList->DeleteNode(nullptr));
    // The root is not a row of its own, so it cannot be deleted, and neither can a null node.
    EXPECT_FALSE(m_pList->DeleteNode(m_pList->GetRootNode()));
}

TEST_F(ContactListTest, ToggleRemembersTheOpenGroups)
{
    Node* a = Group(L"a");
    Node* b = Group(L"b");
    Person(a, L"a1");
    Person(b, L"b1");
    m_pList->SetChildVisible(a, true);
    // With a group open, the first toggle closes everything and keeps in mind which groups were
    // open.
    m_pList->ToggleAllGroups();
    EXPECT_FALSE(a->data().child_visible);
    m_pList->ToggleAllGroups();
    EXPECT_TRUE(a->data().child_visible);
    // Only the groups that had been open come back; the second one was closed from the start and
    // stays so.
    EXPECT_FALSE(b->data().child_visible);
}

// Driven by the model: the header's counts and the presence dot's pixels.
TEST_F(ContactListTest, ModelDrivesTheRows)
{
    CContactLogic& model = CContactLogic::Instance();
    model.Reset();
    model.SetListener(m_pList);
    // This empties the model once more, but the listener set above is kept, so the list hears of
    // the new group and contact.
    ModelWithPeer("Team <b>", "Pe<b>er", 0);
    Node* group = m_pList->FindGroupNode(L"7");
    ASSERT_NE(nullptr, group);
    // The two numbers are the contacts on line and all contacts; nobody is on line yet.
    EXPECT_EQ(L"Team <b>   0/1", T(Sub(group, L"GroupName")->GetText()));
    // The group has to be open, or the dot would be hidden and its pixel would not be the dot's.
    m_pList->SetChildVisible(group, true);
    Node* peer = m_pList->FindContactNode(L"7", L"peer@im");
    ASSERT_NE(nullptr, peer);
    // Peers' texts are drawn as they are, never read as markup.
    CLabelUI* name = static_cast<CLabelUI*>(Sub(peer, L"contactname"));
    EXPECT_EQ(L"Pe<b>er", T(name->GetText()));
    EXPECT_FALSE(name->IsShowHtml());

    CControlUI* dot = Sub(peer, L"stateicon");
    const COLORREF grey = ScreenPixelAt(dot);
    EXPECT_EQ(RGB(153, 153, 153), grey);
    TContactState s;
    // Every field gets its starting value first, so only the jid and the state are this test's
    // own.
    NewContactState(s);
    strcpy(s.achJid, "peer@im");
    s.dwState = CONTACT_STATE_ONLINE;
    model.UpdateContactState(s);
    EXPECT_EQ(L"Team <b>   1/1", T(Sub(group, L"GroupName")->GetText()));
    EXPECT_EQ(RGB(46, 180, 70), ScreenPixelAt(dot));
    s.dwState = CONTACT_STATE_LEAVE;
    model.UpdateContactState(s);
    EXPECT_EQ(RGB(245, 180, 0), ScreenPixelAt(dot));
    model.SetAllOffline();
    EXPECT_EQ(RGB(153, 153, 153), ScreenPixelAt(dot));
    // Sets the contact back on line only so that the saved picture shows a coloured dot.
    s.dwState = CONTACT_STATE_ONLINE;
    model.UpdateContactState(s);
    SaveShot(L"contact_list.bmp");
}

// The least contacts page: set up, it fills the list from the model; 5171
// fills it again; a click on a header opens or closes the group.
TEST_F(ContactListTest, PageFillsAndRefillsTheList)
{
    CContactLogic& model = CContactLogic::Instance();
    // Filled before any page exists, so the rows can only come from the page reading the model
    // when it is set up.
    ModelWithPeer("Seven", "", 1);
    TContactGroupInfo g = {};
    m_pRoot->Remove(m_pList);  // the page finds its own list under its root
    CContainerUI* pPage = new CVerticalLayoutUI;
    CContactList* pList = new CContactList(m_pm);
    // The page finds its list by this name.
    pList->SetName(L"ContactList");
    pPage->Add(pList);
    m_pRoot->Add(pPage);
    {
        // The page lives in its own block, so that the check after the block sees what its
        // destruction does to the model's listener.
        CContactPage page;
        page.InitPage(pPage, m_hWnd, &m_pm);
        // The page needs both: the filter brings it the window's refill message, the notifier the
        // clicks on rows.
        m_pm.AddMessageFilter(&page);
        m_pm.AddNotifier(&page);
        EXPECT_EQ(pList, model.GetListener());
        // One group and its one contact.
        EXPECT_EQ(2, pList->GetCount());
        strcpy(g.achGroupSn, "8");
        strcpy(g.achGroupName, "Eight");
        model.AddGroup(g, 1);  // quietly: the list learns of it at the next fill
        EXPECT_EQ(2, pList->GetCount());
        // SendMessage returns only after the window has handled it, so the list can be checked on
        // the next line.
        SendMessageW(m_hWnd, WM_UPDATE_CONTACT_LIST, 0, 0);
        EXPECT_EQ(3, pList->GetCount());
        // Looked up after the refill, so no node from before it is used.
        Node* group = pList->FindGroupNode(L"7");
        ASSERT_NE(nullptr, group);
        // Sent directly and not queued, so the group's state can be checked straight away.
        m_pm.SendNotify(group->data().list_elment, L"itemclick", 0, 0, false);
        EXPECT_TRUE(group->data().child_visible);
        m_pm.SendNotify(group->data().list_elment, L"itemclick", 0, 0, false);
        EXPECT_FALSE(group->data().child_visible);
        pList->SetChildVisible(group, true);
        page.ShowPage(true);
        page.ShowContactView(nullptr, true);  // the contacts tab clicked again: every group closes
        EXPECT_FALSE(group->data().child_visible);
        // Both are taken out before the block ends, or the paint manager would keep calling a page
        // that no longer exists.
        m_pm.RemoveMessageFilter(&page);
        m_pm.RemoveNotifier(&page);
    }
    EXPECT_EQ(nullptr, model.GetListener());
}


// The picker on the same window: the model names the groups, the list counts.
class ContactRefListTest : public ContactListTest
{
protected:
    // Takes the plain list out of the window and puts the picker in its place. Pointing m_pList at
    // the picker lets the inherited helpers, such as Group, Shown and SaveShot, work on it
    // unchanged.
    void SetUp() override
    {
        ContactListTest::SetUp();
        m_pRoot->Remove(m_pList);
        m_pRef = new CContactRefList(m_pm);
        m_pRef->SetAttribute(L"header", L"hidden");
        m_pRoot->Add(m_pRef);
        m_pList = m_pRef;
    }
    // The model's group 7, "Friends", with account contacts f1..fN, and the
    // picker filled from it as the create-chat-group dialog fills it.
    Node* Friends(int nContacts)
    {
        CContactLogic& model = CContactLogic::Instance();
        model.Reset();
        TContactGroupInfo g = {};
        strcpy(g.achGroupSn, "7");
        strcpy(g.achGroupName, "Friends");
        model.AddGroup(g, 0);
        Node* pGroup = m_pRef->AddGroup(L"7", L"Friends");
        for (int i = 1; i <= nContacts; ++i)
        {
            tagTImMemberInfo_Api m = {};
            snprintf(m.achMemberSn, sizeof(m.achMemberSn), "s%d", i);
            snprintf(m.achJid, sizeof(m.achJid), "f%d@im", i);
            snprintf(m.tAccount.achName, sizeof(m.tAccount.achName), "friend %d", i);
            m.dwContactType = 1;
            model.AddContact(m, "7", 0);
            // The contact goes into the model first, because the picker is given the model's own
            // entry and not the record.
            m_pRef->AddContactItem(L"7", model.FindContact(L"7", CUIString((L"f" + std::to_wstring(i) + L"@im").c_str())));
        }
        // The title is counted once, after all the contacts are in. With no contacts it still has
        // to be called, and the group reads 0.
        m_pRef->UpdateGroupCount(L"7");
        return pGroup;
    }
    std::wstring Title(Node* g) const { return T(Sub(g, L"GroupName")->GetText()); }

    CContactRefList* m_pRef = nullptr;
};

TEST_F(ContactRefListTest, PhoneContactsGetNoRowUntilAccepted)
{
    EXPECT_EQ(L"ContactRefList", std::wstring(m_pRef->GetClass()));
    Node* g = Group(L"7");
    // Contact type 2 is a phone contact; type 1, used by the other tests, is an account.
    ContactRowItem phone;
    phone.strJid = L"13800000000";
    phone.nContactType = 2;
    EXPECT_FALSE(m_pRef->AcceptsPhoneContacts());
    EXPECT_EQ(nullptr, m_pRef->AddContactNode(phone, g));
    // A refused contact must leave nothing behind in the tree, not only return null.
    EXPECT_EQ(0, g->num_children());
    m_pRef->SetAcceptPhoneContacts(true);
    EXPECT_TRUE(m_pRef->AcceptsPhoneContacts());
    EXPECT_NE(nullptr, m_pRef->AddContactNode(phone, g));
}

TEST_F(ContactRefListTest, GroupCountFollowsTheSearch)
{
    Node* g = Friends(4);
    ASSERT_NE(nullptr, g);
    ASSERT_EQ(4, g->num_children());
    EXPECT_EQ(L"Friends  [4]", Title(g));
    EXPECT_EQ(L"res='IDB_GROUP_ICON' restype='png' source='11,0,22,11' mask='#FFFF00FF'",
              std::wstring(Sub(g, L"GroupIcon")->GetBkImage()));
    m_pRef->SetSearchMode(true);
    EXPECT_TRUE(m_pRef->IsSearchMode());
    // During a search the number counts matches, so it falls to 0 although the group still holds
    // four contacts.
    EXPECT_EQ(L"Friends  [0]", Title(g));
    EXPECT_FALSE(Shown(g));
    // The model's picker search finds "friend 2" and "friend 3" by name and
    // shows them with their group.
    EXPECT_TRUE(CContactLogic::Instance().SearchForPicker(L"friend 2", m_pRef, false));
    EXPECT_TRUE(CContactLogic::Instance().SearchForPicker(L"friend 3", m_pRef, false));
    // The second search adds to the first: its match joins the one already shown, and the count
    // goes from 0 to 2.
    EXPECT_EQ(L"Friends  [2]", Title(g));
    EXPECT_TRUE(Shown(g) && Shown(g->child(1)) && Shown(g->child(2)));
    EXPECT_FALSE(Shown(g->child(0)) || Shown(g->child(3)));
    // Hiding a match hides its row; the count waits for the next refresh.
    m_pRef->HideMatchedContact(L"7", L"f2@im", false);
    EXPECT_FALSE(Shown(g->child(1)));
    EXPECT_EQ(L"Friends  [2]", Title(g));
    // A second start of the search starts the counts again.
    m_pRef->SetSearchMode(true);
    EXPECT_EQ(L"Friends  [0]", Title(g));
    EXPECT_FALSE(Shown(g) || Shown(g->child(2)));
    m_pRef->SetSearchMode(false);
    // Leaving the search brings the full count back, but the group returns closed.
    EXPECT_EQ(L"Friends  [4]", Title(g));
    EXPECT_TRUE(Shown(g));
    EXPECT_FALSE(g->data().child_visible || Shown(g->child(0)));
    // Leaving a search that is not on changes nothing: an opened group stays open.
    m_pRef->SetChildVisible(g, true);
    m_pRef->SetSearchMode(false);
    EXPECT_TRUE(g->data().child_visible && Shown(g->child(0)));
    // Calls for a group or contact the picker does not hold change nothing.
    m_pRef->ShowMatchedContact(L"8", L"f1@im", true);
    m_pRef->UpdateGroupCount(L"8");
    m_pRef->ExpandGroup(L"8");
    EXPECT_EQ(L"Friends  [4]", Title(g));
}

TEST_F(ContactRefListTest, RowsShowTheMarkButNotTheIntroduction)
{
    Node* g = Friends(0);
    tagTImMemberInfo_Api m = {};
    strcpy(m.achJid, "sat@im");
    strcpy(m.tAccount.achName, "orbit");
    strcpy(m.tAccount.achBrief, "above it all");
    m.dwContactType = 1;
    // Built by hand and not put in the model, so the picker has only this object to read the mark
    // and texts from.
    Contact sat(m);
    // The mark is set on the contact itself; its account record says nothing about it.
    sat.SetSatelliteFlag(1);
    m_pRef->AddContactItem(L"7", &sat);
    m_pRef->AddContactItem(L"9", &sat);  // no such group
    ASSERT_EQ(1, g->num_children());
    Node* c = g->child(0);
    ASSERT_TRUE(Sub(c, L"satellitemark") && Sub(c, L"signature"));
    EXPECT_EQ(1u, Sub(c, L"satellitemark")->GetTag()) << "the mark is on, also while the row waits hidden";
    // The account does have an introduction, but the picker leaves that line empty.
    EXPECT_EQ(L"", T(Sub(c, L"signature")->GetText()));
    // The call passes false for the satellite mark, so a mark that is still on shows that the
    // picker ignored it.
    m_pRef->SetContactInfo(L"7", L"sat@im", L"renamed", L"brief", false);  // not this list's
    EXPECT_EQ(1u, Sub(c, L"satellitemark")->GetTag()) << "the mark is on, also while the row waits hidden";
    m_pRef->SetContactName(L"7", L"sat@im", L"renamed");
    EXPECT_EQ(L"renamed", T(Sub(c, L"contactname")->GetText()));
    m_pRef->ExpandGroup(L"7");
    EXPECT_TRUE(Shown(c) && Sub(c, L"satellitemark")->IsVisible());
    // No UpdateGroupCount was called after the contact was added, yet the title has to be right by
    // now.
    EXPECT_EQ(L"Friends  [1]", Title(g));
    SaveShot(L"contact_ref_list.bmp");
}


// The organisation model's departments: records in, a tree out.
void AddDept(int nId, int nParent, const char* pszName, bool bUnlinked = true)
{
    // The order value falls as the id rises: department 2 gets 98. With bUnlinked the record is
    // only stored, and BuildTree links it later; without it, the department goes under its parent
    // at once.
    tagTMTWbParse_Zorvik_Department_Api t = {};
    t.dwDepartmentId = static_cast<u32>(nId);
    t.dwParentId = static_cast<u32>(nParent);
    strcpy(t.achName, pszName);
    t.dwOrder = static_cast<u32>(100 - nId);
    CArchLogic::Instance().AddDepartment(t, bUnlinked ? 1 : 0);
}

std::vector<int> ChildIds(int nId)
{
    // Stays empty for an unknown department as well as for one without children, so a test that
    // needs the difference has to ask HasDepartment.
    std::vector<int> ids;
    if (CDepartmentNode* p = CArchLogic::Instance().FindDepartment(nId))
        for (CDepartmentNode* c : p->GetChildList())
            ids.push_back(c->GetId());
    return ids;
}

// Counts how often the model tells its view to drop everything.
class RemoveAllCounter : public IEmployeeInterface
{
public:
    void RemoveAllItems() override { ++nRemoveAll; }
    int nRemoveAll = 0;
};

TEST(ArchModel, DepartmentsLinkIntoATreeEachAtMostOnce)
{
    CArchLogic& model = CArchLogic::Instance();
    RemoveAllCounter listener;
    // Set before the reset, so that the reset itself is counted.
    model.SetListener(&listener);
    model.Reset();
    EXPECT_EQ(1, listener.nRemoveAll);
    AddDept(1, 0, "root");
    AddDept(2, 1, "sales");
    AddDept(3, 1, "research");
    AddDept(4, 2, "north");
    AddDept(2, 1, "again");  // a known id is refused
    AddDept(5, 1, "");       // so is an empty name
    // These three form a ring: 7 lies under 9, 8 under 7 and 9 under 8. None of them can be
    // reached from the top.
    AddDept(7, 9, "loop a");
    AddDept(8, 7, "loop b");
    AddDept(9, 8, "loop c");
    AddDept(10, 10, "own parent");
    EXPECT_FALSE(model.HasDepartment(5));
    // The refused second record must not have changed the name of the first.
    EXPECT_EQ(L"sales", std::wstring(model.FindDepartment(2)->GetName()));
    EXPECT_EQ(98u, model.FindDepartment(2)->GetAuxValue());
    EXPECT_TRUE(ChildIds(1).empty()) << "unlinked until the tree is built";
    // Links from parent id 0 downwards, so only departments that can be reached from there find
    // their place.
    model.BuildTree(0);
    EXPECT_EQ((std::vector<int>{2, 3}), ChildIds(1));
    EXPECT_EQ((std::vector<int>{4}), ChildIds(2));
    // The link has to hold in both directions, from parent to child and back.
    EXPECT_EQ(model.FindDepartment(2), model.FindDepartment(4)->GetParent());
    // A loop and a department that is its own parent are never linked.
    for (int nId : {7, 8, 9, 10})
    {
        EXPECT_EQ(nullptr, model.FindDepartment(nId)->GetParent()) << nId;
        EXPECT_TRUE(ChildIds(nId).empty()) << nId;
    }
    // Linking from inside a loop walks it once and stops.
    model.BuildTree(9);
    EXPECT_EQ((std::vector<int>{8}), ChildIds(7));
    EXPECT_EQ((std::vector<int>{9}), ChildIds(8));
    EXPECT_TRUE(ChildIds(9).empty()) << "the walk's start is not linked again below its own subtree";
    // A linked record goes under its known parent at once.
    AddDept(11, 3, "lab", false);
    EXPECT_EQ((std::vector<int>{11}), ChildIds(3));
    // Log-out: nothing of this organisation remains.
    model.Reset();
    EXPECT_TRUE(model.GetDepartmentList().empty());
    EXPECT_EQ(2, listener.nRemoveAll);
    EXPECT_FALSE(model.HasDepartment(1));
    // The listener is a local object, so the model must let go of it before the test returns.
    model.SetListener(nullptr);
}

// The organisation tree and its picker on the fixture's window.
class ArchListTest : public ContactListTest
{
protected:
    // The organisation model is a shared instance like the contact model, so it is emptied here as
    // well as in TearDown.
    void SetUp() override
    {
        ContactListTest::SetUp();
        m_pList->SetVisible(false);  // the fixture's own list stays, out of sight
        CArchLogic::Instance().Reset();
    }
    void TearDown() override
    {
        CArchLogic::Instance().Reset();
        ContactListTest::TearDown();
    }
    // Puts a list of the chosen kind in the window and points m_pArch at it. It has to be called
    // before Dept, Staff, Row or anything else that uses m_pArch, which is null until then.
    template <class TList>
    TList* Use()
    {
        TList* p = new TList(m_pm);
        p->SetAttribute(L"header", L"hidden");
        m_pRoot->Add(p);
        m_pArch = p;
        return p;
    }
    // A null parent makes a top department. bNoChildren marks a leaf, whose icon stays closed.
    Node* Dept(int nId, Node* pParent, const wchar_t* pszName = L"d", bool bNoChildren = false)
    {
        DepartmentRowItem d;
        d.nId = nId;
        d.strName = pszName;
        d.bNoChildren = bNoChildren;
        return m_pArch->AddDepartmentItem(d, pParent);
    }
    // The jid is also the name, so a row can be recognised by either. States up to 1 count as off
    // line, and the default of 3 is not.
    Node* Staff(Node* pDept, const wchar_t* pszJid, int nState = 3)
    {
        EmployeeRowItem e;
        e.strJid = pszJid;
        e.bOffline = nState <= 1;
        e.strStateImage = CArchList::GetStateIcon(nState);
        e.strName = pszJid;
        return m_pArch->AddEmployeeItem(e, pDept);
    }
    // Replaces the base fixture's helper, which would look the row up in the hidden contact list.
    int Row(Node* n) const { return m_pArch->GetItemIndex(n->data().list_elment); }
    std::wstring Icon(Node* n) const { return Sub(n, L"GroupIcon")->GetBkImage(); }
    std::wstring Name(Node* n) const { return T(Sub(n, L"GroupName")->GetText()); }

    CArchList* m_pArch = nullptr;
};

TEST_F(ArchListTest, StateDotsAreReadFromThePngSheet)
{
    // States 1 to 5 each have their own cell, 8 pixels wide, in a sheet that is not in state
    // order. The values outside them, 0, 6 and -1, fall back to the cell of state 1.
    const struct
    {
        int nState;
        const wchar_t* pszSource;
    } cases[] = {{1, L"32,0,40,8"}, {2, L"8,0,16,8"}, {3, L"0,0,8,8"}, {4, L"24,0,32,8"},
                 {5, L"16,0,24,8"}, {0, L"32,0,40,8"}, {6, L"32,0,40,8"}, {-1, L"32,0,40,8"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(L"res='IDB_STATE_ICON' restype='png' source='") + c.pszSource +
                      L"' dest='12,18,20,26'",
                  T(CArchList::GetStateIcon(c.nState)))
            << c.nState;
}

TEST_F(ArchListTest, TreeOpensClosesAndShowsSearchMatches)
{
    Use<CArchList>();
    Node* top = Dept(1, nullptr, L"top");
    Node* sub = Dept(2, top, L"sub");
    Node* leaf = Dept(3, top, L"leaf", true);
    Node* e1 = Staff(sub, L"e1@im");
    Node* e2 = Staff(top, L"e2@im");
    ASSERT_TRUE(top && sub && leaf && e1 && e2);
    // Child departments before the employees; the rows follow the tree.
    EXPECT_EQ(0, Row(top));
    EXPECT_EQ(1, Row(sub));
    // The employee follows its own department at once, so it comes before the leaf, a sibling of
    // that department, although it was added later.
    EXPECT_EQ(2, Row(e1));
    EXPECT_EQ(3, Row(leaf));
    EXPECT_EQ(4, Row(e2));
    EXPECT_FALSE(Shown(sub) || Shown(e2));
    m_pArch->SetChildVisible(top, true);
    EXPECT_TRUE(Shown(sub) && Shown(leaf) && Shown(e2));
    EXPECT_FALSE(Shown(e1)) << "its own department is still closed";
    // Only the department that was opened changes to the open picture.
    EXPECT_NE(std::wstring::npos, Icon(top).find(L"source='0,0,11,11'"));
    // A department without children keeps the closed icon.
    EXPECT_NE(std::wstring::npos, Icon(leaf).find(L"source='11,0,22,11'"));
    m_pArch->SetChildVisible(leaf, true);
    EXPECT_NE(std::wstring::npos, Icon(leaf).find(L"source='11,0,22,11'"));
    EXPECT_EQ(m_pArch->FindEmployeeNode(L"2", L"E1@IM"), e1);
    // The employee is in department 2, and a search in its parent does not look further down.
    // Unlike the contact list, the jid above is found whatever its case.
    EXPECT_EQ(nullptr, m_pArch->FindEmployeeNode(L"1", L"e1@im"));

    m_pArch->SetSearchMode(true);
    EXPECT_FALSE(Shown(top) || Shown(sub) || Shown(e1));
    // A match under a hidden department waits for it, which stays closed.
    m_pArch->ShowMatchedEmployee(L"2", L"e1@im", false);
    EXPECT_FALSE(e1->data().flag2);
    EXPECT_FALSE(sub->data().child_visible || Shown(e1));
    // With true, the match opens the whole way up to the top department, so the employee can be
    // seen.
    m_pArch->ShowMatchedEmployee(L"2", L"e1@im", true);
    EXPECT_TRUE(Shown(top) && Shown(sub) && Shown(e1));
    EXPECT_FALSE(Shown(e2));
    m_pArch->HideMatchedEmployee(L"2", L"e1@im");
    EXPECT_FALSE(Shown(e1));
    m_pArch->ShowMatchedEmployee(L"9", L"e1@im", true);  // unknown: nothing
    m_pArch->HideMatchedDepartment(L"9");
    m_pArch->SetSearchMode(false);
    EXPECT_TRUE(Shown(top));
    // The top department was open before the search, but everything below it comes back closed.
    EXPECT_FALSE(top->data().child_visible || Shown(sub) || Shown(e1) || Shown(e2));
    SaveShot(L"arch_list.bmp");
}

// Rows made under a closed department were never shown: they hide without a
// "showwindow" each (an organisation of 100,000 sent one per row), yet they
// are whole rows of the window once inserted, and opening a department tells
// once, from the list, for all the rows it shows.
TEST_F(ArchListTest, RowsMadeHiddenTellNobodyAndShowInOneBatch)
{
    // Two logs are needed: one for notifications about single rows, which have to stay away, and
    // one for the list's single message for a whole batch.
    NotifyLog log(L"showwindow");
    NotifyLog batches(L"itemsvisible");
    Use<CArchList>();
    m_pm.AddNotifier(&log);
    m_pm.AddNotifier(&batches);
    Node* top = Dept(1, nullptr, L"top");
    Node* sub = Dept(2, top, L"sub");
    Node* e1 = Staff(sub, L"e1@im");
    Node* e2 = Staff(top, L"e2@im");
    ASSERT_TRUE(top && sub && e1 && e2);
    // Covers the rows' whole creation, since the log was added before the first department.
    EXPECT_TRUE(log.rows.empty()) << log.rows.size() << " notifications for rows never shown";
    EXPECT_TRUE(Shown(top));
    EXPECT_FALSE(Shown(sub) || Shown(e1) || Shown(e2));
    for (Node* n : {sub, e1, e2})
    {
        CListContainerElementUI* pRow = n->data().list_elment;
        EXPECT_EQ(&m_pm, pRow->GetManager());
        EXPECT_EQ(m_pArch->GetList(), pRow->GetParent());
        // Departments and employees use different templates, so the text control to look for
        // depends on the kind of node.
        CControlUI* pText = pRow->FindSubControl(n->folder() ? L"GroupName" : L"employee");
        ASSERT_NE(nullptr, pText);
        EXPECT_EQ(&m_pm, pText->GetManager());
    }
    EXPECT_EQ(1, Row(sub));
    EXPECT_EQ(2, Row(e1));
    EXPECT_EQ(3, Row(e2));

    // Opening tells once for the rows it shows, none of them on its own.
    m_pArch->SetChildVisible(top, true);
    EXPECT_TRUE(log.rows.empty());
    // The number sent is how many rows the opening showed. The employee in the closed department
    // below is not among them.
    EXPECT_EQ(std::vector<WPARAM>({2}), batches.rows) << "sub and e2 show";
    EXPECT_TRUE(Shown(sub) && Shown(e2));
    EXPECT_FALSE(Shown(e1));
    batches.rows.clear();
    m_pArch->SetChildVisible(sub, true);
    EXPECT_TRUE(log.rows.empty());
    EXPECT_EQ(std::vector<WPARAM>({1}), batches.rows);
    // Laid out as a row of its template once shown.
    ScreenPixelAt(e1->data().list_elment);
    // Read after the repaint, because a row that was hidden until now gets its place only when it
    // is laid out.
    const RECT rc = e1->data().list_elment->GetPos();
    EXPECT_EQ(42, rc.bottom - rc.top);
    // Both logs are local, so they are taken out before they go out of scope.
    m_pm.RemoveNotifier(&batches);
    m_pm.RemoveNotifier(&log);
}

TEST_F(ArchListTest, SortKeepsTheSelectedEmployeeAndRefusesAStrangeOrder)
{
    Use<CArchList>();
    Node* top = Dept(1, nullptr);
    // A child department sits before the employees, so the order of the employees starts one row
    // later than it would in a contact group.
    Dept(2, top);
    for (const wchar_t* jid : {L"x@im", L"y@im", L"z@im"})
        Staff(top, jid);
    m_pArch->SetChildVisible(top, true);
    auto person = [](const char* jid) {
        tagTMTWbParse_Zorvik_User_Api u = {};
        strcpy(u.achJid, jid);
        return Employee(u);
    };
    Employee z = person("z@im"), y = person("y@im"), x = person("x@im"), other = person("other@im");
    // Row 0 is the department and row 1 its child, so the first employee is on row 2.
    ASSERT_TRUE(m_pArch->SelectItem(2, false));  // x, after the child department's row
    // The number of employees is right, but one of them does not belong here, so comparing the
    // counts alone would not be enough.
    m_pArch->SortDepartmentItems(L"1", {&z, &other, &x});  // not the department's: nothing moves
    EXPECT_EQ(L"x@im", T(top->child(1)->data().text));
    m_pArch->SortDepartmentItems(L"1", {&z, &y, &x});
    EXPECT_EQ(L"2", T(top->child(0)->data().text)) << "the child department stays first";
    EXPECT_EQ(L"z@im", T(top->child(1)->data().text));
    EXPECT_EQ(L"x@im", T(top->child(3)->data().text));
    EXPECT_EQ(2, Row(top->child(1)));
    // After sorting, z is on row 2, y on 3 and x on 4, so the selected row number has to change
    // from 2 to 4.
    EXPECT_EQ(std::set<int>{4}, m_pArch->GetSelectItems()) << "x moved to the end, its selection with it";
    m_pArch->MoveEmployeeItem(L"1", L"X@IM", 0, 3);
    // Position 0 counts employees only, so x lands after the child department, at child 1 and not
    // at child 0.
    EXPECT_EQ(L"x@im", T(top->child(1)->data().text));
    EXPECT_EQ(2, Row(top->child(1)));
}

TEST_F(ArchListTest, PickerCountsEmployeesAndMatchesUpThePath)
{
    // The rows below are all named "d", so the letters in the titles can only come from these
    // departments in the model.
    AddDept(1, 0, "A");
    AddDept(2, 1, "B");
    CArchLogic::Instance().BuildTree(0);
    Use<CArchRefList>();
    EXPECT_EQ(L"ArchRefList", std::wstring(m_pArch->GetClass()));
    // Holds only because the list made just above is this type.
    CArchRefList* pRef = static_cast<CArchRefList*>(m_pArch);
    Node* a = Dept(1, nullptr);
    Node* b = Dept(2, a);
    for (const wchar_t* jid : {L"b1@im", L"b2@im", L"b3@im"})
        ASSERT_NE(nullptr, Staff(b, jid));
    EXPECT_EQ(L"B  [3]", Name(b));
    // Employees of the lower department also count for the one above it.
    EXPECT_EQ(L"A  [3]", Name(a));
    Staff(a, L"a1@im", 1);
    Staff(a, L"a2@im");
    // Two of its own and three from below make 5. One of them is off line, and the count does not
    // depend on that.
    EXPECT_EQ(L"A  [5]", Name(a));
    EXPECT_EQ(L"B  [3]", Name(b));
    Node* a1 = m_pArch->FindEmployeeNode(L"1", L"a1@im");
    ASSERT_NE(nullptr, a1);
    EXPECT_EQ(L"a1@im", T(Sub(a1, L"contactname")->GetText()));
    EXPECT_TRUE(static_cast<CPictureUI*>(Sub(a1, L"contacticon")) != nullptr);

    pRef->SetSearchMode(true);
    EXPECT_EQ(L"A  [0]", Name(a));
    EXPECT_EQ(L"B  [0]", Name(b));
    EXPECT_FALSE(Shown(a) || Shown(b));
    pRef->ShowMatchedEmployee(L"2", L"b2@im", true);
    pRef->ShowMatchedEmployee(L"1", L"a2@im", true);
    EXPECT_EQ(L"B  [1]", Name(b));
    // The first match counts for its department and for the one above; the second is in the upper
    // one only, which gives 1 and 2.
    EXPECT_EQ(L"A  [2]", Name(a));
    pRef->ShowMatchedEmployee(L"2", L"nobody@im", true);  // not held: no count
    EXPECT_EQ(L"A  [2]", Name(a));
    pRef->HideMatchedEmployee(L"2", L"b2@im");
    EXPECT_EQ(L"B  [1]", Name(b)) << "hiding a match leaves the counts";
    pRef->SetSearchMode(true);
    EXPECT_EQ(L"A  [0]", Name(a)) << "a new search counts from 0 again";
    pRef->SetSearchMode(false);
    // The totals come back from the whole tree, whatever the search had counted.
    EXPECT_EQ(L"A  [5]", Name(a));
    EXPECT_EQ(L"B  [3]", Name(b));
    SaveShot(L"arch_ref_list.bmp");
}

}  // namespace
