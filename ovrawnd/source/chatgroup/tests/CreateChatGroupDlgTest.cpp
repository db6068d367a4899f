// The create-chat-group dialog as a real window: titles and default names by
// mode, OK's refusals, the request it hands to the model, the member changes
// of an existing group, locked presets, the row limit and message 5267.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "ChatGroupTestKit.h"
#include "ContactRecords.h"
#include "ContainerUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "LumoraDropTarget.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "chatgroup/CreateChatGroupList.h"
#include "chatgroup/CreateChatGroupSelList.h"
#include "organization/ArchList.h"
#include "ZqvMtOrgTypes.h"
#include "organization/ArchLogic.h"
#include "organization/ContactLogic.h"

using namespace cgkit;

namespace {

// Fixture for the tests that drive one real dialog window at a time. SetUp makes a host window to
// parent the dialog and gives the logged-in account a JID, Open creates the dialog under test, and
// TearDown destroys what is left. The requests that OK produces are read from m_req and the group
// model from L(), neither of which is declared in this class.
class CreateChatGroupDlgTest : public CChatGroupFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the host window and the account's
        // JID exist only while the base state does.
        CChatGroupFixture::SetUp();
        m_host.Create(200, 200);
        // The account gets the same JID that the tests pass as the first preset. That makes the
        // preset row the user's own row, which the tests expect to survive removals.
        if (TAccountInfo* p = GetContactPtr()->GetSelfDetailInfo())
            strcpy(p->achJid, kSelfJid);
    }
    void TearDown() override
    {
        // Many tests close the dialog themselves, so the handle may already be dead here; IsWindow
        // keeps it from being destroyed twice. The dialog goes before its parent, and the Pump
        // between them lets pending messages run while the host still exists.
        if (m_hDlg && IsWindow(m_hDlg))
            DestroyWindow(m_hDlg);
        Pump(20);
        m_host.Destroy();
        // The account record outlives a single test, so the JID written in SetUp is wiped rather
        // than left for the next one.
        if (TAccountInfo* p = GetContactPtr()->GetSelfDetailInfo())
            memset(p->achJid, 0, sizeof(p->achJid));
        CChatGroupFixture::TearDown();
    }
    // Builds a dialog, shows it and records its window in m_hDlg. The caller gets a pointer that
    // no test deletes: a dialog is ended by destroying its window, and the pointer must not be
    // used after that. A second Open overwrites m_hDlg, so the earlier window has to be destroyed
    // first or TearDown would miss it.
    CCreateChatGroupDlg* Open(int nMode, std::vector<std::string> vecPreset, const wchar_t* pszRoom = L"",
                              const wchar_t* pszName = L"")
    {
        auto* pDlg = new CCreateChatGroupDlg(true);
        // Mode, presets, name and room id are handed over before Create, so they are in place when
        // the window is built; the tests read the finished title, name and rows straight after
        // Open returns.
        pDlg->SetMode(nMode);
        pDlg->SetPreselected(std::move(vecPreset));
        pDlg->SetGroupName(pszName);
        pDlg->SetRoomId(pszRoom);
        m_hDlg = pDlg->Create(m_host.m_hWnd, L"CCreateChatGroupDlg", WS_POPUP, 0);
        // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and so
        // do not compile in a function that returns a pointer.
        EXPECT_NE(nullptr, m_hDlg);
        // Shown without activation, so a test run does not take the focus from the window the user
        // is working in.
        ShowWindow(m_hDlg, SW_SHOWNOACTIVATE);
        Pump(50);
        return pDlg;
    }
    // Returns a copy of the control's text, so the result stays valid after the dialog is
    // destroyed; the default-name test relies on that. The name must belong to a control of the
    // dialog, since the lookup result is used directly.
    std::wstring Text(CCreateChatGroupDlg* pDlg, const wchar_t* pszName)
    {
        return pDlg->GetPaintManagerPtr()->FindControl(pszName)->GetText().GetData();
    }
    void SetName(CCreateChatGroupDlg* pDlg, const wchar_t* psz)
    {
        pDlg->GetPaintManagerPtr()->FindControl(L"EditGroupName")->SetText(psz);
    }
    CHostWindow m_host;
    // Window of the dialog opened last, null until the first Open. It can hold a handle that is
    // already destroyed, so check it with IsWindow before use.
    HWND m_hDlg = nullptr;
};

}  // namespace

TEST_F(CreateChatGroupDlgTest, ModesSetTitleButtonAndName)
{
    // Modes 1 and 4 create a group and leave the name editable; modes 5 and 6 work on an existing
    // group, so the name is read-only and the button says OK instead of Create.
    struct
    {
        int nMode;
        const wchar_t* pszTitle;
        const wchar_t* pszOk;
        bool bReadOnly;
    } cases[] = {{1, L"STRING_CREATE_PERSIST_CHAT_GROUP", L"STRING_CREATE_WITH_SPACE", false},
                 {4, L"STRING_CREATE_TEMP_CHAT_GROUP", L"STRING_CREATE_WITH_SPACE", false},
                 {5, L"STRING_ADD_DEL_GROUP_MEMBER", L"STRING_OK_WITH_SPACE", true},
                 {6, L"STRING_INVITE_CHAT_GROUP_MEMBER", L"STRING_OK_WITH_SPACE", true}};
    for (const auto& c : cases)
    {
        CCreateChatGroupDlg* pDlg = Open(c.nMode, {kSelfJid}, L"room-x", L"Existing group");
        EXPECT_EQ(English(c.pszTitle), Text(pDlg, L"LabTitle"));
        EXPECT_EQ(English(c.pszOk), Text(pDlg, L"BtnOk"));
        auto* pName = static_cast<LumoraCore::CEditUI*>(pDlg->GetPaintManagerPtr()->FindControl(L"EditGroupName"));
        EXPECT_EQ(c.bReadOnly, pName->IsReadOnly());
        // The limit of 21 characters holds in all four modes, read-only ones included.
        EXPECT_EQ(21u, pName->GetMaxChar());
        // The given name is compared just for the modes that show an existing group; for the
        // creating modes this test makes no statement about the field's text.
        if (c.bReadOnly)
            EXPECT_EQ(L"Existing group", Text(pDlg, L"EditGroupName"));
        EXPECT_EQ(1, pDlg->GetSelectedList()->GetCount());
        if (c.nMode == 1)
            SaveShot(m_hDlg, L"createchatgroup");
        // Each round must close its own window, because the next Open replaces m_hDlg and TearDown
        // destroys just the last one.
        DestroyWindow(m_hDlg);
        Pump(20);
    }
}

TEST_F(CreateChatGroupDlgTest, TheDefaultNameIsUniqueAndKeepsItsNumber)
{
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    const std::wstring strFirst = Text(pDlg, L"EditGroupName");
    ASSERT_FALSE(strFirst.empty());
    DestroyWindow(m_hDlg);
    // Registering a group under the first default name forces the second dialog to choose another
    // one.
    L().AddChatGroup(Group("room-d", strFirst.c_str(), true));
    pDlg = Open(1, {kSelfJid});
    const std::wstring strSecond = Text(pDlg, L"EditGroupName");
    // The default name has to fit the 21-character field with its number. If the number were
    // appended first and the text cut afterwards, the 2 could be lost and the name would collide
    // with the first one again.
    EXPECT_LE(strSecond.size(), 21u);
    EXPECT_EQ(L'2', strSecond.back()) << "the number survives the field's limit";
    EXPECT_FALSE(L().IsChatGroupNameUsed(Text(pDlg, L"EditGroupName").c_str()));
}

TEST_F(CreateChatGroupDlgTest, OkRefusesThenHandsTheRequestToTheModel)
{
    L().AddChatGroup(Group("room-taken", L"Taken", true));
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    // The rows build on each other, since the dialog stays open. The first has a valid name but
    // just the own row, so the refusal can come from the missing member alone. The second adds a
    // member, which leaves the blank name as the reason. The third shows that leading spaces do
    // not hide a clash with the existing "Taken".
    struct
    {
        const wchar_t* pszName;
        bool bAddMember;
        const wchar_t* pszTip;
    } cases[] = {{L"Team", false, L"STRING_SEL_NO_MEMBER"},
                 {L"   ", true, L"STRING_CREATE_AFTER_ENTER_GROUP_NAME"},
                 {L"  Taken", true, L"STRING_GROUP_NAME_EXIST"}};
    for (const auto& c : cases)
    {
        if (c.bAddMember)
            pDlg->AddMember(L"demo2@demo.velmora");
        SetName(pDlg, c.pszName);
        pDlg->OnOk();
        EXPECT_TRUE(IsWindow(m_hDlg)) << c.pszName;
        EXPECT_EQ(English(c.pszTip), std::wstring(pDlg->GetLastTip())) << c.pszName;
        EXPECT_TRUE(m_req.creates.empty());
    }
    // The member was already added in the second and third rounds, so this is the third attempt
    // with the same JID; the list still holds two rows, the own one and demo2.
    pDlg->AddMember(L"demo2@demo.velmora");
    EXPECT_EQ(2, pDlg->GetSelectedList()->GetCount()) << "no duplicate rows";
    SetName(pDlg, L" Team ");
    pDlg->OnOk();
    ASSERT_EQ(1u, m_req.creates.size());
    // Spaces are ignored when the name is checked, as "  Taken" showed, but they are not removed
    // from the request.
    EXPECT_STREQ(" Team ", m_req.creates[0].achName) << "sent as typed";
    EXPECT_EQ(1, m_req.creates[0].bPersistent);
    // The model counts the new group as pending once the request is out, and the dialog closes
    // without waiting for an answer.
    EXPECT_EQ(1u, L().GetPendingCount());
    Pump(50);
    EXPECT_FALSE(IsWindow(m_hDlg));
}

TEST_F(CreateChatGroupDlgTest, AnExistingGroupGetsOnlyItsChanges)
{
    L().AddChatGroup(Group("room-e", L"Existing", true));
    CCreateChatGroupDlg* pDlg = Open(5, {kSelfJid, "b@demo.velmora", "c@demo.velmora"}, L"room-e", L"Existing");
    // The own JID is in the removal list on purpose: of three rows only b goes, which leaves the
    // own row and c.
    pDlg->DropRemoveMembers({"b@demo.velmora", kSelfJid});
    EXPECT_EQ(2, pDlg->GetSelectedList()->GetCount()) << "the own row stays";
    // The entry "x" does not reach the request: the add that OK sends has a count of 1 and holds d
    // alone.
    pDlg->DropAddMembers({"d@demo.velmora", "x"});
    pDlg->OnOk();
    // OK compares the rows with the presets. The list ends with the own row, c and d against
    // presets of the own row, b and c, so d is sent as an add and b as a delete, while c appears
    // in neither.
    ASSERT_EQ(1u, m_req.adds.size());
    EXPECT_EQ(1u, m_req.adds[0].dwCount);
    EXPECT_STREQ("d@demo.velmora", m_req.adds[0].aachJid[0]);
    ASSERT_EQ(1u, m_req.dels.size());
    EXPECT_STREQ("b@demo.velmora", m_req.dels[0].aachJid[0]);
    EXPECT_STREQ("room-e", m_req.dels[0].achRoomId);
}

TEST_F(CreateChatGroupDlgTest, PresetsStayInLockedModesAndNoChangeSendsNothing)
{
    L().AddChatGroup(Group("room-l", L"Locked", true));
    CCreateChatGroupDlg* pDlg = Open(6, {kSelfJid, "b@demo.velmora"}, L"room-l", L"Locked");
    // The same drop that removed b in mode 5 changes nothing in mode 6, where the presets are
    // locked.
    pDlg->DropRemoveMembers({"b@demo.velmora"});
    EXPECT_EQ(2, pDlg->GetSelectedList()->GetCount());
    // Row 1 is b, the first row after the own one, so the refusal here comes from the preset lock
    // and not from the rule that protects the own row.
    pDlg->GetSelectedList()->SelectItem(1);
    EXPECT_FALSE(pDlg->CanDeleteSelected());
    pDlg->OnOk();
    EXPECT_TRUE(m_req.adds.empty() && m_req.dels.empty());
}

TEST_F(CreateChatGroupDlgTest, TheRowLimitStopsADropWithTheTip)
{
    CCreateChatGroupDlg* pDlg = Open(2, {kSelfJid});
    std::vector<std::string> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back("m" + std::to_string(i) + "@demo.velmora");
    // 200 people are offered to a list that holds the own row already. The first 191 fit, which
    // gives 192 rows, and the remaining nine are turned away.
    pDlg->DropAddMembers(ids);
    EXPECT_EQ(192, pDlg->GetSelectedList()->GetCount());
    CUIString strTip;
    // The tip names 191, the number of other people, not the 192 rows: the own row is not counted
    // in the text.
    strTip.Format(English(L"STRING_GROUP_MEMBER_NUM_LIMIT").c_str(), 191);
    EXPECT_EQ(std::wstring(strTip), std::wstring(pDlg->GetLastTip()));
    EXPECT_TRUE(pDlg->IsMemberLimitReached());
}

TEST_F(CreateChatGroupDlgTest, MessageFiveTwoSixSevenClosesLikeCancel)
{
    // With the own row and b the list is complete enough for a valid creation, so the empty
    // request list at the end shows that the message did not act like OK.
    Open(1, {kSelfJid, "b@demo.velmora"});
    SendMessageW(m_hDlg, WM_CLOSE_CREATE_CHAT_GROUP, 0, 0);
    Pump(50);
    EXPECT_FALSE(IsWindow(m_hDlg));
    EXPECT_TRUE(m_req.creates.empty());
}

// ---- the pickers -----------------------------------------------------------------

namespace {

// The contact model of the pickers: "Friends" (7) with two account contacts
// and a phone contact, "Phones" (8) with phone contacts only, an empty group
// (9) and the recent contacts.
class CreateChatGroupPickerTest : public CreateChatGroupDlgTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, then the contact model is emptied before it is filled, so
        // contacts left by other tests cannot change the row counts.
        CreateChatGroupDlgTest::SetUp();
        CContactLogic& model = CContactLogic::Instance();
        model.Reset();
        AddGroup("7", "Friends");
        AddGroup("8", "Phones");
        AddGroup("9", "Nobody");
        AddContact("7", "f1@demo.velmora", "friend one", 1);
        AddContact("7", "f2@demo.velmora", "friend two", 1);
        AddContact("7", "5550101", "a phone", 2);
        AddContact("8", "5550102", "another phone", 2);
        // The recent group repeats f1 from group 7. If the picker offered it, the group would show
        // up as a second key in the first picker test.
        AddGroup(ToUtf8(RECENT_GROUP_SN).c_str(), "Recent");
        AddContact(ToUtf8(RECENT_GROUP_SN).c_str(), "f1@demo.velmora", "friend one", 1);
    }
    void TearDown() override
    {
        // The base TearDown destroys the dialog first, so its lists are gone before the contact
        // and organisation models are emptied.
        CreateChatGroupDlgTest::TearDown();
        CContactLogic::Instance().Reset();
        CArchLogic::Instance().Reset();
    }
    static void AddGroup(const char* pszSn, const char* pszName)
    {
        // The record starts zeroed and strncpy is given one byte less than the field, so the text
        // stays terminated even when a name is too long.
        TContactGroupInfo g = {};
        strncpy(g.achGroupSn, pszSn, sizeof(g.achGroupSn) - 1);
        strncpy(g.achGroupName, pszName, sizeof(g.achGroupName) - 1);
        CContactLogic::Instance().AddGroup(g, 0);
    }
    static void AddContact(const char* pszSn, const char* pszJid, const char* pszName, int nType)
    {
        tagTImMemberInfo_Api m = {};
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "%s-%s", pszSn, pszJid);
        strncpy(m.achJid, pszJid, sizeof(m.achJid) - 1);
        strncpy(m.tAccount.achName, pszName, sizeof(m.tAccount.achName) - 1);
        // The tests use 1 for an account contact, which the picker offers, and 2 for a phone
        // contact, which it leaves out.
        m.dwContactType = static_cast<uint32_t>(nType);
        CContactLogic::Instance().AddContact(m, pszSn, 0);
    }
    // Collects the key of each row in list order: the group's serial for a group row, the JID for
    // a contact row. Each row's tag must hold its Node pointer. Hidden rows are included, so this
    // shows which rows are built, not which are visible.
    static std::vector<std::wstring> Keys(LumoraCore::CUIListDefineBase* pList)
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < pList->GetCount(); ++i)
            v.push_back(reinterpret_cast<LumoraCore::Node*>(pList->GetItemAt(i)->GetTag())->data().text.GetData());
        return v;
    }
    static std::vector<std::wstring> Selected(CCreateChatGroupDlg* pDlg)
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < pDlg->GetSelectedList()->GetCount(); ++i)
            v.push_back(static_cast<const wchar_t*>(pDlg->GetSelectedList()->IdAt(i)));
        return v;
    }
    // Finds a row by its key, or gives -1 when no such row is built. An index is good only until
    // rows are inserted above it, so the tests look it up again after another group may have been
    // built.
    static int RowOf(LumoraCore::CUIListDefineBase* pList, const wchar_t* pszKey)
    {
        for (int i = 0; i < pList->GetCount(); ++i)
            if (reinterpret_cast<LumoraCore::Node*>(pList->GetItemAt(i)->GetTag())->data().text == pszKey)
                return i;
        return -1;
    }
    // Rows selected with Ctrl held, as a user picks several.
    static void CtrlSelect(LumoraCore::CUIListDefineBase* pList, std::vector<int> rows)
    {
        // The high bit 0x80 marks a key as held in the thread's keyboard state. The list runs on
        // this same thread, so its selection code sees Ctrl as down without real input. Only the
        // Ctrl byte is changed and put back, otherwise later SelectItem calls would keep extending
        // the selection.
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE byCtrl = keys[VK_CONTROL];
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        for (int n : rows)
            pList->SelectItem(n);
        keys[VK_CONTROL] = byCtrl;
        SetKeyboardState(keys);
    }
    // The click a user gives a group row, which opens it.
    static void OpenGroupRow(CCreateChatGroupDlg* pDlg, LumoraCore::CUIListDefineBase* pList, int nRow)
    {
        // The tests look at the rows directly after this call, without a Pump, so they depend on
        // the notification being handled before it returns.
        pDlg->GetPaintManagerPtr()->SendNotify(pList->GetItemAt(nRow), L"itemclick", 0, 0, false);
    }
    static std::wstring GroupText(LumoraCore::CUIListDefineBase* pList, int nRow)
    {
        auto* pRow = dynamic_cast<LumoraCore::CContainerUI*>(pList->GetItemAt(nRow));
        // A row that is missing or is not a container gives an empty text, so a wrong index shows
        // up as a failed comparison.
        return pRow ? pRow->FindSubControl(L"GroupName")->GetText().GetData() : L"";
    }
    static void Activate(CCreateChatGroupDlg* pDlg, LumoraCore::CControlUI* pRow)
    {
        pDlg->GetPaintManagerPtr()->SendNotify(pRow, L"itemactivate", 0, 0, false);
    }
    static LumoraCore::CControlUI* Find(CCreateChatGroupDlg* pDlg, const wchar_t* pszName)
    {
        return pDlg->GetPaintManagerPtr()->FindControl(pszName);
    }
    static void Search(CCreateChatGroupDlg* pDlg, const wchar_t* pszText)
    {
        // Setting the text alone does not start a search; OnSearch has to follow. With an empty
        // text the same two steps end the search.
        Find(pDlg, L"EditSearchContact")->SetText(pszText);
        pDlg->OnSearch();
    }
};

}  // namespace

TEST_F(CreateChatGroupPickerTest, TheContactPickerOffersAccountContactsOnly)
{
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    CCreateChatGroupList* pList = pDlg->GetContactList();
    ASSERT_NE(nullptr, pList);
    ASSERT_NE(nullptr, pDlg->GetArchList());
    EXPECT_EQ(L"CreateChatGroupList", std::wstring(pList->GetClass()));
    // No phone-only group, no empty group, no recent contacts; the closed group's rows wait.
    EXPECT_EQ(std::vector<std::wstring>{L"7"}, Keys(pList));
    LumoraCore::Node* pGroup = reinterpret_cast<LumoraCore::Node*>(pList->GetItemAt(0)->GetTag());
    EXPECT_FALSE(pGroup->data().child_visible) << "groups start collapsed";
    auto* pRow = dynamic_cast<LumoraCore::CContainerUI*>(pList->GetItemAt(0));
    // The caption counts the two account contacts while their rows are not yet built. The phone
    // contact 5550101 is in the same group but is not counted.
    EXPECT_EQ(L"Friends  [2]", std::wstring(pRow->FindSubControl(L"GroupName")->GetText().GetData()));
    // A click on the group row opens it on its account contacts, no phone contact.
    OpenGroupRow(pDlg, pList, 0);
    EXPECT_TRUE(pGroup->data().child_visible);
    EXPECT_EQ((std::vector<std::wstring>{L"7", L"f1@demo.velmora", L"f2@demo.velmora"}), Keys(pList));
    EXPECT_TRUE(pList->GetItemAt(1)->IsVisible());
    EXPECT_EQ(L"Friends  [2]", std::wstring(pRow->FindSubControl(L"GroupName")->GetText().GetData()));
    auto* pContact = dynamic_cast<LumoraCore::CContainerUI*>(pList->GetItemAt(1));
    ASSERT_NE(nullptr, pContact);
    EXPECT_EQ(nullptr, pContact->FindSubControl(L"signature")) << "the picker's own contact row";
    EXPECT_EQ(160, pContact->FindSubControl(L"contactname")->GetMaxWidth());
    EXPECT_EQ(L"friend one", std::wstring(pContact->FindSubControl(L"contactname")->GetText().GetData()));
    SaveShot(m_hDlg, L"createchatgroup_contacts");
}

TEST_F(CreateChatGroupPickerTest, DoubleClickAddAndDeleteMoveMembers)
{
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    CCreateChatGroupList* pList = pDlg->GetContactList();
    LumoraCore::CControlUI* pAdd = Find(pDlg, L"BtnAddContact");
    LumoraCore::CControlUI* pDel = Find(pDlg, L"BtnDelContact");
    OpenGroupRow(pDlg, pList, 0);
    // Activating a picker row adds that person below the own row; no prior selection is needed.
    Activate(pDlg, pList->GetItemAt(RowOf(pList, L"f2@demo.velmora")));
    EXPECT_EQ((std::vector<std::wstring>{L"demo1@demo.velmora", L"f2@demo.velmora"}), Selected(pDlg));
    EXPECT_FALSE(pAdd->IsEnabled());
    // The group row stands for its members; the one already selected is not added twice.
    pList->SelectItem(0);
    EXPECT_TRUE(pDlg->CanAddFromList(pList));
    EXPECT_TRUE(pAdd->IsEnabled()) << "the selection offers somebody new";
    pDlg->OnAddContact();
    EXPECT_EQ((std::vector<std::wstring>{L"demo1@demo.velmora", L"f2@demo.velmora", L"f1@demo.velmora"}),
              Selected(pDlg));
    // The group row is still selected, but both of its members are now in the list, so there is
    // nothing left to add.
    EXPECT_FALSE(pDlg->CanAddFromList(pList));
    // Delete: the own row alone is not deleted; with others, the others go.
    pDlg->GetSelectedList()->SelectItem(0);
    EXPECT_FALSE(pDlg->CanDeleteSelected());
    EXPECT_FALSE(pDel->IsEnabled());
    // Ctrl keeps row 0 selected and adds row 2, which is f1. The mixed selection can be deleted,
    // yet only f1 goes and the own row stays.
    CtrlSelect(pDlg->GetSelectedList(), {2});
    EXPECT_TRUE(pDlg->CanDeleteSelected());
    pDlg->OnDelContact();
    EXPECT_EQ((std::vector<std::wstring>{L"demo1@demo.velmora", L"f2@demo.velmora"}), Selected(pDlg));
    // Double-clicking a selected member removes it.
    pDlg->GetSelectedList()->SelectItem(1);
    Activate(pDlg, pDlg->GetSelectedList()->GetItemAt(1));
    EXPECT_EQ(std::vector<std::wstring>{L"demo1@demo.velmora"}, Selected(pDlg));
    SaveShot(m_hDlg, L"createchatgroup_picked");
}

TEST_F(CreateChatGroupPickerTest, AGroupAddsOnlyWhatTheSearchShows)
{
    CCreateChatGroupDlg* pDlg = Open(2, {kSelfJid});
    CCreateChatGroupList* pList = pDlg->GetContactList();
    Search(pDlg, L"friend two");
    EXPECT_TRUE(Find(pDlg, L"BtnSearchDel")->IsVisible());
    EXPECT_FALSE(Find(pDlg, L"BtnSearch")->IsVisible());
    EXPECT_FALSE(Find(pDlg, L"FindNothingInfo")->IsVisible());
    EXPECT_TRUE(pList->IsVisible());
    // The group row is chosen while the search shows f2 alone, so only f2 is added although f1
    // belongs to the same group.
    pList->SelectItem(0);
    pDlg->OnAddContact();
    EXPECT_EQ((std::vector<std::wstring>{L"demo1@demo.velmora", L"f2@demo.velmora"}), Selected(pDlg));
    // Nothing found: the tip stands in for the list.
    Search(pDlg, L"zzz");
    EXPECT_TRUE(Find(pDlg, L"FindNothingInfo")->IsVisible());
    EXPECT_FALSE(pList->IsVisible());
    // Typing after a search ends it at once; the new text is searched only on Enter.
    Find(pDlg, L"EditSearchContact")->SetText(L"friend");
    pDlg->OnSearchTextChanged();
    EXPECT_FALSE(Find(pDlg, L"FindNothingInfo")->IsVisible());
    EXPECT_TRUE(Find(pDlg, L"BtnSearch")->IsVisible());
    EXPECT_TRUE(pList->IsVisible());
    EXPECT_FALSE(pList->IsSearchMode());
    // The contact-group menu's choice shows that group alone, "AllContact" all again.
    pDlg->ShowContactGroup(L"7");
    EXPECT_TRUE(pList->IsSearchMode());
    EXPECT_TRUE(pList->GetItemAt(RowOf(pList, L"f1@demo.velmora"))->IsVisible());
    pDlg->ShowContactGroup(L"AllContact");
    EXPECT_FALSE(pList->IsSearchMode());
}

// Twenty groups of 251: the picker opens on its group rows, and each group's
// rows are built when the user, a search or a selection reaches it.
TEST_F(CreateChatGroupPickerTest, APickerOfThousandsBuildsRowsWhereTheyAreReached)
{
    // The small model from SetUp is dropped, so the row counts below come from the twenty new
    // groups alone.
    CContactLogic::Instance().Reset();
    const int kGroups = 20, kEach = 251;
    for (int g = 0; g < kGroups; ++g)
    {
        char sn[16], name[32];
        snprintf(sn, sizeof(sn), "g%02d", g);
        snprintf(name, sizeof(name), "Group %02d", g);
        AddGroup(sn, name);
        for (int i = 0; i < kEach; ++i)
        {
            char jid[48], who[32];
            // Contacts are numbered across the groups, so group g starts at g * 251. Group 5 runs
            // from 01255 to 01505 and group 19 from 04769 to 05019; the expected JIDs below follow
            // from this.
            const int n = g * kEach + i;
            snprintf(jid, sizeof(jid), "c%05d@demo.velmora", n);
            snprintf(who, sizeof(who), "Contact %05d", n);
            AddContact(sn, jid, who, 1);
        }
    }
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    CCreateChatGroupList* pList = pDlg->GetContactList();
    ASSERT_EQ(kGroups, pList->GetCount()) << "group rows alone at open";
    const int nGroup19 = RowOf(pList, L"g19");
    ASSERT_GE(nGroup19, 0);
    EXPECT_EQ(L"Group 19  [251]", GroupText(pList, nGroup19)) << "the count holds the rows not built";

    // The last group chosen while closed stands for all its members.
    pList->SelectItem(nGroup19);
    EXPECT_TRUE(pDlg->CanAddFromList(pList));
    pDlg->OnAddContact();
    const std::vector<std::wstring> picked = Selected(pDlg);
    // The own row takes one of the 192 places, so 191 members fit: c04769 up to 4769 + 190 =
    // 04959. The group's last 60 members are left out.
    ASSERT_EQ(192u, picked.size()) << "the member limit stops the group's 251";
    EXPECT_EQ(L"c04769@demo.velmora", picked[1]) << "the group's members in its order";
    EXPECT_EQ(L"c04959@demo.velmora", picked.back());
    // The choice builds the whole group, not just the 191 that were taken: 20 group rows plus 251
    // contacts make 271.
    EXPECT_EQ(kGroups + kEach, pList->GetCount());
    EXPECT_EQ(nGroup19 + 1, RowOf(pList, L"c04769@demo.velmora"));
    EXPECT_FALSE(pList->GetItemAt(nGroup19 + 1)->IsVisible()) << "built for the choice, the group stays closed";
    EXPECT_EQ(L"Group 19  [251]", GroupText(pList, nGroup19));

    // The 5,020th contact is found by a search and shown alone in its group.
    Search(pDlg, L"Contact 05019");
    EXPECT_TRUE(pList->IsVisible());
    EXPECT_FALSE(Find(pDlg, L"FindNothingInfo")->IsVisible());
    const int nLast = RowOf(pList, L"c05019@demo.velmora");
    ASSERT_GE(nLast, 0);
    EXPECT_TRUE(pList->GetItemAt(nLast)->IsVisible());
    EXPECT_FALSE(pList->GetItemAt(nLast - 1)->IsVisible()) << "its neighbour is no match";
    // During a search the captions count matches. Group 00 shows 0 although its rows are not
    // built, so the count is taken without them.
    EXPECT_EQ(L"Group 19  [1]", GroupText(pList, nGroup19));
    EXPECT_EQ(L"Group 00  [0]", GroupText(pList, RowOf(pList, L"g00")));
    EXPECT_EQ(kGroups + kEach, pList->GetCount()) << "the search built no other group";

    // A search of the first group builds its rows hidden, and shows the match alone.
    Search(pDlg, L"Contact 00007");
    const int nGroup0 = RowOf(pList, L"g00");
    const int nSeventh = RowOf(pList, L"c00007@demo.velmora");
    // Contact 00000 sits directly below the group row at offset 1, so contact 00007 is at offset
    // 8.
    ASSERT_EQ(nGroup0 + 8, nSeventh) << "built under its group, in order";
    EXPECT_TRUE(pList->GetItemAt(nSeventh)->IsVisible());
    EXPECT_FALSE(pList->GetItemAt(nSeventh + 1)->IsVisible());
    EXPECT_EQ(L"Group 00  [1]", GroupText(pList, nGroup0));

    // The search ended, a click opens a group not built yet on all its rows in order.
    Find(pDlg, L"EditSearchContact")->SetText(L"");
    pDlg->OnSearch();
    EXPECT_FALSE(pList->IsSearchMode());
    EXPECT_EQ(L"Group 00  [251]", GroupText(pList, RowOf(pList, L"g00")));
    // Looked up only now, because building the rows of group 00 may have shifted the groups below
    // it.
    const int nGroup5 = RowOf(pList, L"g05");
    ASSERT_GE(nGroup5, 0);
    OpenGroupRow(pDlg, pList, nGroup5);
    // Groups 19, 00 and 05 have been built by now: 20 + 3 * 251 = 773 rows. Ending the search
    // removed none of them.
    EXPECT_EQ(kGroups + 3 * kEach, pList->GetCount());
    EXPECT_EQ(nGroup5 + 1, RowOf(pList, L"c01255@demo.velmora"));
    EXPECT_EQ(nGroup5 + kEach, RowOf(pList, L"c01505@demo.velmora"));
    EXPECT_TRUE(pList->GetItemAt(nGroup5 + kEach)->IsVisible());
    EXPECT_EQ(L"Group 05  [251]", GroupText(pList, nGroup5));
}

TEST_F(CreateChatGroupPickerTest, AFullListAnswersADoubleClickWithTheTip)
{
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    std::vector<std::string> ids;
    for (int i = 0; i < 191; ++i)
        ids.push_back("m" + std::to_string(i) + "@demo.velmora");
    // Exactly 191 people fill the list to 192 rows without a tip. The tip belongs to the first
    // person who does not fit, here f1 on the double-click.
    pDlg->DropAddMembers(ids);
    ASSERT_EQ(192, pDlg->GetSelectedList()->GetCount());
    ASSERT_TRUE(pDlg->GetLastTip().IsEmpty());
    CCreateChatGroupList* pList = pDlg->GetContactList();
    OpenGroupRow(pDlg, pList, 0);
    Activate(pDlg, pList->GetItemAt(RowOf(pList, L"f1@demo.velmora")));
    EXPECT_EQ(192, pDlg->GetSelectedList()->GetCount());
    CUIString strTip;
    strTip.Format(English(L"STRING_GROUP_MEMBER_NUM_LIMIT").c_str(), 191);
    EXPECT_EQ(std::wstring(strTip), std::wstring(pDlg->GetLastTip()));
}

TEST_F(CreateChatGroupPickerTest, DragsCarryTheRowsAndDropsAddOrRemove)
{
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    CCreateChatGroupList* pList = pDlg->GetContactList();
    // Opens the group through the list itself, without a click. The Pump after it lets the layout
    // run, because the points computed below need rows that already have their positions.
    pList->SetChildVisible(reinterpret_cast<LumoraCore::Node*>(pList->GetItemAt(0)->GetTag()), true);
    Pump(50);
    // Gives the middle of a control in the dialog's client coordinates. BuildDragIds takes them as
    // they are, while the over and drop helpers convert them to screen coordinates first.
    auto centre = [](LumoraCore::CControlUI* p) {
        const RECT rc = p->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    };
    // An unselected row: that one, with its group.
    std::vector<TDragIdRecord> drag = pDlg->BuildDragIds(pList, centre(pList->GetItemAt(2)));
    ASSERT_EQ(1u, drag.size());
    EXPECT_STREQ("f2@demo.velmora", drag[0].achId);
    EXPECT_STREQ("7", drag[0].achParentId);
    EXPECT_TRUE(pDlg->BuildDragIds(pList, centre(pList->GetItemAt(0))).empty()) << "a group row drags nothing";
    // On a selected row: every selected member row, without parents.
    pList->SelectItem(1);
    CtrlSelect(pList, {2});
    drag = pDlg->BuildDragIds(pList, centre(pList->GetItemAt(1)));
    ASSERT_EQ(2u, drag.size());
    EXPECT_STREQ("f1@demo.velmora", drag[0].achId);
    EXPECT_STREQ("", drag[0].achParentId);

    // Over: from a picker accepted only on the selected list, from the list only outside it.
    POINT ptIn = centre(pDlg->GetSelectedList());
    POINT ptOut = centre(pList);
    // Sends a drag-over as the drop target would: a screen point in wParam and the effect in
    // lParam, which the dialog may change. SendMessage returns after the handling, so pointers to
    // locals are fine. The effect starts as COPY, so a NONE in the result shows that the dialog
    // refused.
    auto over = [this](POINT ptClient) {
        POINT pt = ptClient;
        ClientToScreen(m_hDlg, &pt);
        POINTL ptl = {pt.x, pt.y};
        DWORD dwEffect = DROPEFFECT_COPY;
        SendMessageW(m_hDlg, LumoraCore::WM_LUMORA_DRAGOVER, reinterpret_cast<WPARAM>(&ptl),
                     reinterpret_cast<LPARAM>(&dwEffect));
        return dwEffect;
    };
    // Source 0 stands for a drag that began in the contact picker, source 2 for one from the
    // selected list; the same two points give opposite answers.
    pDlg->SetDragSource(0);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), over(ptIn));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), over(ptOut));
    pDlg->SetDragSource(2);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), over(ptIn));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), over(ptOut));

    // Drop where the cursor is.
    auto drop = [this, &drag](POINT ptClient) {
        POINT pt = ptClient;
        ClientToScreen(m_hDlg, &pt);
        SetCursorPos(pt.x, pt.y);
        SendMessageW(m_hDlg, LumoraCore::WM_LUMORA_DROP, reinterpret_cast<WPARAM>(drag.data()),
                     static_cast<LPARAM>(drag.size() * sizeof(TDragIdRecord)));
    };
    pDlg->SetDragSource(0);
    drop(ptOut);
    EXPECT_EQ(1, pDlg->GetSelectedList()->GetCount()) << "dropped outside the selected list";
    // The second drop of the same two records adds nothing: the list holds the own row, f1 and f2
    // once each.
    drop(ptIn);
    drop(ptIn);
    EXPECT_EQ((std::vector<std::wstring>{L"demo1@demo.velmora", L"f1@demo.velmora", L"f2@demo.velmora"}),
              Selected(pDlg))
        << "added once each";
    pDlg->SetDragSource(2);
    drop(ptIn);
    EXPECT_EQ(3, pDlg->GetSelectedList()->GetCount()) << "dropped back inside";
    // Dropping outside the selected list removes the dragged people, and the own row, which was
    // not among them, remains.
    drop(ptOut);
    EXPECT_EQ(std::vector<std::wstring>{L"demo1@demo.velmora"}, Selected(pDlg));
}

TEST_F(CreateChatGroupPickerTest, TheOrganisationTabWaitsForTheTree)
{
    // An empty organisation model makes the dialog open its second tab on the loading note instead
    // of the tree. The button of the active tab is disabled, and both lists are hidden meanwhile.
    CArchLogic::Instance().Reset();
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    pDlg->OnArchTab();
    EXPECT_TRUE(pDlg->IsArchTabActive());
    EXPECT_FALSE(Find(pDlg, L"BtnArchTab")->IsEnabled());
    EXPECT_FALSE(pDlg->GetContactList()->IsVisible());
    EXPECT_FALSE(pDlg->GetArchList()->IsVisible());
    EXPECT_TRUE(Find(pDlg, L"LabTipLoadArch")->IsVisible());
    EXPECT_EQ(English(L"STRING_REFRESH_ARCH_NOTE"), std::wstring(Find(pDlg, L"LabTipLoadArch")->GetText().GetData()));
    SaveShot(m_hDlg, L"createchatgroup_archloading");
    // The polling timer shows the tree once it is loaded; a load without a
    // department leaves it not loaded.
    tagTMTWbParse_Zorvik_Department_Api tCompany = {};
    tCompany.dwDepartmentId = 1;
    strcpy(tCompany.achName, "Velmora");
    CArchLogic::Instance().AddDepartment(tCompany, 1);
    CArchLogic::Instance().OnArchLoadFinished();
    const DWORD dwStart = GetTickCount();
    // The tree appears through the dialog's timer, so messages must be pumped until it does. The
    // ten-second limit keeps a failure from hanging the run, and the unsigned tick difference
    // stays correct when the counter wraps.
    while (!pDlg->GetArchList()->IsVisible() && GetTickCount() - dwStart < 10000)
        Pump(50);
    EXPECT_TRUE(pDlg->GetArchList()->IsVisible());
    EXPECT_FALSE(Find(pDlg, L"LabTipLoadArch")->IsVisible());
    pDlg->OnContactTab();
    EXPECT_FALSE(pDlg->IsArchTabActive());
    EXPECT_TRUE(pDlg->GetContactList()->IsVisible());
    EXPECT_FALSE(pDlg->GetArchList()->IsVisible());
}

TEST_F(CreateChatGroupPickerTest, TheOrganisationPickerOffersTheTreeWithoutOutsideAccounts)
{
    CArchLogic& arch = CArchLogic::Instance();
    arch.Reset();
    const struct
    {
        uint32_t dwId, dwParent;
        const char* pszName;
    } kDepartments[] = {{1, 0, "Velmora"}, {2, 1, "Sales"}, {3, 1, "Guests"}, {4, 1, "Empty"}, {5, 0, "Nobody"}};
    // Departments are entered before the people who refer to them, and a parent before its
    // children. Velmora has Sales, Guests and Empty below it; Nobody is a second top department.
    for (const auto& d : kDepartments)
    {
        tagTMTWbParse_Zorvik_Department_Api t = {};
        t.dwDepartmentId = d.dwId;
        t.dwParentId = d.dwParent;
        strcpy(t.achName, d.pszName);
        arch.AddDepartment(t, 0);
    }
    const struct
    {
        uint32_t dwDept;
        const char* pszJid;
        const char* pszDomain;
    } kPeople[] = {{1, "e1@demo.velmora", ""},
                   {2, "e2@demo.velmora", ""},
                   {2, "out2@demo.velmora", "531"},
                   {3, "out3@demo.velmora", "531"}};
    for (const auto& e : kPeople)
    {
        tagTMTWbParse_Zorvik_User_Api t = {};
        strcpy(t.achJid, e.pszJid);
        strcpy(t.achName, e.pszJid);
        // The domain text is stored in a reserved byte field, hence the cast. The two people with
        // a domain set here are the outside accounts that the picker must leave out.
        strcpy(reinterpret_cast<char*>(t.abyReserved1), e.pszDomain);
        t.dwDepartmentId = e.dwDept;
        ASSERT_TRUE(arch.AddEmployee(e.dwDept, t)) << e.pszJid;
    }
    // The load is finished before the dialog opens, so the tree is there as soon as the tab is
    // chosen and no waiting is needed.
    arch.OnArchLoadFinished();
    ASSERT_TRUE(arch.IsArchLoaded());
    CCreateChatGroupDlg* pDlg = Open(1, {kSelfJid});
    pDlg->OnArchTab();
    CArchRefList* pList = pDlg->GetArchList();
    ASSERT_NE(nullptr, pList);
    EXPECT_TRUE(pList->IsVisible());
    EXPECT_NE(nullptr, pList->FindDepartmentNode(L"1"));
    EXPECT_NE(nullptr, pList->FindDepartmentNode(L"2"));
    // A department is offered only when somebody who can be picked is in it or below it. Guests
    // has one outside account, so it drops out just like the departments with nobody; Sales stays
    // because of e2, without out2.
    EXPECT_EQ(nullptr, pList->FindDepartmentNode(L"3")) << "only outside accounts";
    EXPECT_EQ(nullptr, pList->FindDepartmentNode(L"4")) << "nobody below it";
    EXPECT_EQ(nullptr, pList->FindDepartmentNode(L"5")) << "a top department without anyone";
    EXPECT_NE(nullptr, pList->FindEmployeeNode(L"1", L"e1@demo.velmora"));
    EXPECT_NE(nullptr, pList->FindEmployeeNode(L"2", L"e2@demo.velmora"));
    EXPECT_EQ(nullptr, pList->FindEmployeeNode(L"2", L"out2@demo.velmora"));
    EXPECT_EQ(4, pList->GetCount()) << "two departments and two people";
    CControlUI* pCaption = pList->FindDepartmentNode(L"2")->data().list_elment->FindSubControl(L"GroupName");
    ASSERT_NE(nullptr, pCaption);
    // The caption is searched for the name rather than compared, so other text next to it does not
    // matter.
    EXPECT_NE(std::wstring::npos, std::wstring(pCaption->GetText().GetData()).find(L"Sales"));
    SaveShot(m_hDlg, L"createchatgroup_arch");
    // Shown again, the filled picker is kept as it is.
    pDlg->OnContactTab();
    pDlg->OnArchTab();
    EXPECT_EQ(4, pList->GetCount());
    arch.Reset();
}
