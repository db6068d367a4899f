// The member pick lists and the selected list as real lists: row pictures,
// the call-kind box, where new rows go, and groups that open and close.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ComboUI.h"
#include "VerticalLayoutUI.h"
#include "callmeeting/CallMeetingSelectedList.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "controls/PictureUI.h"
#include "organization/ArchList.h"
#include "organization/ContactList.h"

using namespace LumoraCore;
using namespace cgkit;

namespace
{
// One text serves as both key and name, so a check against either reads the same word. The
// defaults describe a member with call kinds 2 and preferred kind 1. The further address stays
// empty unless a test sets it.
TCallMeetingMemberItem Person(const wchar_t* key, int type, int state, int kinds = 2, bool sat = false,
                              int preferred = 1)
{
    TCallMeetingMemberItem t;
    t.strKey = key;
    t.strName = key;
    t.nContactType = type;
    t.nState = state;
    t.nCallKinds = kinds;
    t.bySatellite = sat ? 1 : 0;
    t.nPreferredKind = preferred;
    return t;
}

// Id and name differ on purpose: a row's node text is the id, so Dept(11, L"A1") shows up in Rows
// as "11" and not as "A1".
TPickDepartmentInfo Dept(int id, const wchar_t* name)
{
    TPickDepartmentInfo d;
    d.nId = id;
    d.strName = name;
    return d;
}

// Puts the three lists under one root in one host window, so each test works on rows that live in
// a real window. The lists are held as plain pointers that nothing here deletes; TearDown only
// destroys the host.
class PickListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with null list
        // pointers.
        ASSERT_NE(nullptr, m_host.Create(300, 500));
        CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
        m_pArch = new CCallMeetingArchList(m_host.m_pm);
        m_pContacts = new CCallMeetingContactList(m_host.m_pm);
        m_pSelected = new CCallMeetingSelectedList(m_host.m_pm);
        for (CControlUI* p : std::vector<CControlUI*>{m_pArch, m_pContacts, m_pSelected})
            pRoot->Add(p);
        m_host.m_pm.AttachDialog(pRoot);
    }
    void TearDown() override { m_host.Destroy(); }
    // Searches inside one row's element only, because every row of a kind carries controls of the
    // same names.
    static CControlUI* Sub(Node* p, const wchar_t* name) { return p->data().list_elment->FindSubControl(name); }
    // Walks the rows in list order and goes from each item's tag back to its node. Hidden rows are
    // included, so the result shows where rows were inserted, not what is on screen.
    static std::vector<std::wstring> Rows(CListUI* pList)
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < pList->GetCount(); ++i)
            v.push_back(reinterpret_cast<Node*>(pList->GetItemAt(i)->GetTag())->data().text.GetData());
        return v;
    }
    static bool Shown(Node* p) { return p->data().list_elment->IsVisible(); }
    CHostWindow m_host;
    CCallMeetingArchList* m_pArch = nullptr;
    CCallMeetingContactList* m_pContacts = nullptr;
    CCallMeetingSelectedList* m_pSelected = nullptr;
};
}  // namespace

TEST_F(PickListsTest, MemberRowsGreyOnlyAbsentAccountsAndMarkSatellites)
{
    // Only type 1 in state 0 or 1 turns grey; type 2 keeps its colours even in state 0. The
    // satellite mark follows the same split: grey rows get the offline image, the others the
    // online one, and members without a satellite get no image.
    struct
    {
        int type, state;
        bool sat, grey;
        const wchar_t* mark;
    } cases[] = {{1, 0, true, true, kPickSatelliteOffline},  {1, 1, false, true, L""},
                 {1, 3, true, false, kPickSatelliteOnline}, {1, 5, false, false, L""},
                 {2, 1, true, false, kPickSatelliteOnline}, {2, 0, false, false, L""}};
    int n = 0;
    for (const auto& c : cases)
    {
        // All six rows go into the same list, so the counter gives them distinct keys, m0 to m5.
        const std::wstring key = L"m" + std::to_wstring(n++);
        CPickNode* p = m_pContacts->AddContactItem(Person(key.c_str(), c.type, c.state, 1, c.sat), nullptr);
        ASSERT_NE(nullptr, p);
        auto* pIcon = dynamic_cast<CPictureUI*>(Sub(p, L"ContactIcon"));
        ASSERT_NE(nullptr, pIcon);
        EXPECT_EQ(c.grey, pIcon->IsGray()) << key;
        EXPECT_EQ(key, pIcon->GetPicName());
        EXPECT_EQ(c.type, pIcon->GetUserType());
        EXPECT_EQ(std::wstring(c.mark), Sub(p, L"AccountType")->GetBkImage()) << key;
        EXPECT_EQ(c.type, p->item().nContactType);
        EXPECT_EQ(c.state, p->item().nState);
    }
}

TEST_F(PickListsTest, TheCallKindBoxOffersWhatTheMemberCanTakeWithThePreferredOneChosen)
{
    // Kinds 2 offers both calls, 0 only audio and 1 only video. The last case prefers audio where
    // only video is offered, so the box falls back to its first row.
    struct
    {
        int kinds, preferred;
        std::vector<std::wstring> items;
        int selected;
    } cases[] = {{2, 1, {L"Video", L"Audio"}, 0},
                 {2, 2, {L"Video", L"Audio"}, 1},
                 {0, 1, {L"Audio"}, 0},
                 {1, 2, {L"Video"}, 0}};
    int n = 0;
    for (const auto& c : cases)
    {
        const std::wstring key = L"s" + std::to_wstring(n++);
        TCallMeetingMemberItem item = Person(key.c_str(), 1, 3, c.kinds, false, c.preferred);
        item.strFurther = L"alias";
        CPickNode* p = m_pSelected->AddSelectedItem(item, nullptr);
        ASSERT_NE(nullptr, p);
        auto* pBox = dynamic_cast<CComboUI*>(Sub(p, L"CmbCallType"));
        ASSERT_NE(nullptr, pBox);
        std::vector<std::wstring> names;
        for (int i = 0; i < pBox->GetCount(); ++i)
            names.push_back(pBox->GetItemAt(i)->GetName().GetData());
        EXPECT_EQ(c.items, names) << key;
        EXPECT_EQ(c.selected, pBox->GetCurSel()) << key;
        // The stored preference is not adjusted to the box: in the case {1, 2} row 0 is chosen
        // while the item still says 2.
        EXPECT_EQ(c.preferred, p->item().nPreferredKind);
        EXPECT_EQ(L"alias", std::wstring(p->item().strFurther.GetData()));
    }
    // A pick row keeps neither the further address nor the preference.
    TCallMeetingMemberItem item = Person(L"pick", 1, 3, 2, false, 2);
    item.strFurther = L"alias";
    CPickNode* p = m_pArch->AddEmployeeItem(item, nullptr);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->item().strFurther.IsEmpty());
    // The item went in with preference 2, so a 1 here shows that it was reset and not carried
    // over.
    EXPECT_EQ(1, p->item().nPreferredKind);
}

TEST_F(PickListsTest, NewRowsGoBelowTheirParentsWholeSubtree)
{
    // Both top departments exist before any child is added, so a child simply appended at the end
    // would land below B and fail the order check.
    CPickNode* a = m_pArch->AddDepartmentItem(Dept(1, L"A"), nullptr);
    CPickNode* b = m_pArch->AddDepartmentItem(Dept(2, L"B"), nullptr);
    ASSERT_TRUE(a && b);
    CPickNode* a1 = m_pArch->AddDepartmentItem(Dept(11, L"A1"), a);
    m_pArch->AddEmployeeItem(Person(L"deep", 1, 3), a1);
    // A already has A1 with "deep" beneath it. The new row must skip that whole subtree, not just
    // A1's own row, to end up fourth.
    m_pArch->AddEmployeeItem(Person(L"direct", 1, 3), a);
    m_pArch->AddEmployeeItem(Person(L"inB", 1, 3), b);
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"11", L"deep", L"direct", L"2", L"inB"}), Rows(m_pArch));
    EXPECT_EQ(m_pArch->FindDepartmentNode(L"11"), a1) << "the search finds department rows by id";
    EXPECT_EQ(a->data().level + 1, a1->data().level);
    EXPECT_TRUE(a->data().folder);
    EXPECT_TRUE(a->data().flag) << "an expand icon";
}

TEST_F(PickListsTest, GroupsOpenToTheirRowsExceptThoseKeptHidden)
{
    TPickGroupInfo g;
    g.strKey = L"g1";
    g.strName = L"Friends";
    CPickNode* pGroup = m_pContacts->AddGroupItem(g, nullptr);
    ASSERT_NE(nullptr, pGroup);
    EXPECT_TRUE(Shown(pGroup));
    // The closed icon is remembered and compared later, so the test does not depend on an image
    // name.
    const std::wstring strCollapsed = Sub(pGroup, L"GroupIcon")->GetBkImage();
    EXPECT_EQ(L"Friends", std::wstring(Sub(pGroup, L"GroupName")->GetText().GetData()));
    CPickNode* pAnn = m_pContacts->AddContactItem(Person(L"ann", 1, 3), pGroup);
    CPickNode* pBob = m_pContacts->AddContactItem(Person(L"bob", 1, 3), pGroup);
    ASSERT_TRUE(pAnn && pBob);
    EXPECT_FALSE(Shown(pAnn)) << "created under a closed group";
    // This flag on the node outranks its group: opening the group must leave the row hidden.
    pBob->data().flag2 = true;
    m_pContacts->SetChildVisible(pGroup, true);
    EXPECT_TRUE(Shown(pAnn));
    EXPECT_FALSE(Shown(pBob)) << "a row the search keeps hidden";
    EXPECT_NE(strCollapsed, std::wstring(Sub(pGroup, L"GroupIcon")->GetBkImage()));
    m_pContacts->SetChildVisible(pGroup, false);
    EXPECT_FALSE(Shown(pAnn));
    EXPECT_EQ(strCollapsed, std::wstring(Sub(pGroup, L"GroupIcon")->GetBkImage()));
    // A department's rows open only when every department above them is open.
    CPickNode* pTop = m_pArch->AddDepartmentItem(Dept(1, L"Top"), nullptr);
    CPickNode* pSub = m_pArch->AddDepartmentItem(Dept(2, L"Sub"), pTop);
    CPickNode* pDeep = m_pArch->AddEmployeeItem(Person(L"deep", 1, 3), pSub);
    // The inner department is opened first, while the outer one is still closed. Its open state
    // must be remembered, because the later call on pTop alone has to bring up pDeep as well.
    m_pArch->SetChildVisible(pSub, true);
    EXPECT_FALSE(Shown(pDeep)) << "its department's row is itself hidden";
    m_pArch->SetChildVisible(pTop, true);
    EXPECT_TRUE(Shown(pSub));
    EXPECT_TRUE(Shown(pDeep));
}
