// The older platform's contact list in a real window, driven by the contact
// logic: rows in the order added, one row per alias, the IP label, search
// mode and removals with their notice.
#include "INotifyUI.h"
#include "VerticalLayoutUI.h"
#include "organization/tests/ListTestWindow.h"
#include "v4/V4ContactList.h"
#include "v4/tests/V4ContactKit.h"

using namespace v4test;
using namespace LumoraCore;

namespace {
// Counts removal notices sent through the paint manager. It returns false so that the notice is
// not treated as handled here.
class CDelWatcher : public INotifyUI
{
public:
    bool Notify(TNotifyUI& msg) override
    {
        if (msg.sType == L"DelContact")
            ++nDeleted;
        return false;
    }
    int nDeleted = 0;
};
}  // namespace

// Puts the real list in place of the kit's recorder, so what the logic does is checked on actual
// rows and labels.
class V4ContactListTest : public V4ContactTest
{
protected:
    CListTestWindow window;
    CV4ContactList* pList = nullptr;
    CDelWatcher watcher;

    // The base set-up registers the recording list; it is replaced below once the real one is
    // attached to the window, and only then are the contacts loaded, so the first fill already
    // reaches the real list.
    void SetUp() override
    {
        V4ContactTest::SetUp();
        ASSERT_TRUE(window.Create(280, 400));
        CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
        pRoot->SetBkColor(0xFFFFFFFF);
        pList = new CV4ContactList(window.m_pm);
        pList->SetAttribute(L"header", L"hidden");
        pList->SetAttribute(L"vscrollbar", L"true");
        pRoot->Add(pList);
        window.m_pm.AttachDialog(pRoot);
        window.m_pm.AddNotifier(&watcher);
        L().SetContactListener(pList);
        L().LoadContacts();
    }
    void TearDown() override
    {
        // The logic must let go of the list before the window is destroyed, or it would keep a
        // pointer to a control that no longer exists. The watcher is taken off for the same
        // reason, as it is a member of this fixture.
        L().SetContactListener(nullptr);
        window.m_pm.RemoveNotifier(&watcher);
        window.Destroy();
        V4ContactTest::TearDown();
    }
    // The rows top to bottom; hidden ones in brackets.
    std::vector<std::string> Rows() const
    {
        // Brackets mark rows that exist but are hidden, so one comparison covers order, presence
        // and visibility.
        std::vector<std::string> v;
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            const std::string s = N(pList->KeyAt(i));
            v.push_back(pList->GetItemAt(i)->IsVisible() ? s : "(" + s + ")");
        }
        return v;
    }
    std::wstring Sub(const wchar_t* pszAlias, const wchar_t* pszName) const
    {
        Node* p = pList->FindItemNode(pszAlias);
        CControlUI* c = p ? p->data().list_elment->FindSubControl(pszName) : nullptr;
        return c ? std::wstring(c->GetText()) : L"<none>";
    }
};

TEST_F(V4ContactListTest, RowsInTheOrderAddedOnePerAlias)
{
    // The contacts are added with false, because a quiet addition makes no row.
    L().AddContact(Contact("west", "10.0.0.2"), false);
    L().AddContact(Contact("east"), false);
    L().AddContact(Contact(u8"会议室", "172.16.0.1"), false);
    EXPECT_EQ((std::vector<std::string>{"west", "east", u8"会议室"}), Rows());
    EXPECT_EQ(L"IP: 10.0.0.2", Sub(L"west", L"IP"));
    EXPECT_EQ(L"", Sub(L"east", L"IP"));
    EXPECT_NE(nullptr, pList->FindItemNode(W(u8"会议室").c_str())) << "keys are read as UTF-8";
    // Keys are compared with their case, so West is not west.
    EXPECT_EQ(nullptr, pList->FindItemNode(L"West"));
    EXPECT_EQ(nullptr, pList->AddContactNode(L"west", L"west", L"", L"", nullptr)) << "one row per alias";
    Node* pNode = pList->FindItemNode(L"east");
    ASSERT_NE(nullptr, pNode);
    // The row and its icon both carry the address of the node as their tag, so either control
    // leads back to its contact. A node that moved in memory would break this.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(pNode), pNode->data().list_elment->GetTag());
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(pNode), pNode->data().list_elment->FindSubControl(L"ContactIcon")->GetTag());
    window.SaveShot(L"v4_contact_list");

    // An address that became empty clears the label.
    L().ModifyContact(Contact("west"));
    EXPECT_EQ(L"", Sub(L"west", L"IP"));
    L().ModifyContact(Contact("east", "10.9.9.9"));
    EXPECT_EQ(L"IP: 10.9.9.9", Sub(L"east", L"IP"));
}

// Rows that do not match are hidden and not removed, which is why ending the search can bring them
// back in their old order.
TEST_F(V4ContactListTest, SearchModeAndRemovals)
{
    L().AddContact(Contact("east", "10.0.0.1", "6001"), false);
    L().AddContact(Contact("west", "172.16.5.9"), false);
    L().SetSearchMode(true);
    // The number 6001 belongs to east alone, so west is the row that disappears.
    EXPECT_TRUE(L().SearchContacts(L"6001"));
    EXPECT_EQ((std::vector<std::string>{"east", "(west)"}), Rows());
    // Added during a search: hidden until the search ends.
    L().AddContact(Contact("north"), false);
    EXPECT_EQ((std::vector<std::string>{"east", "(west)", "(north)"}), Rows());
    L().SetSearchMode(false);
    EXPECT_EQ((std::vector<std::string>{"east", "west", "north"}), Rows());

    // The removal goes through the logic and must produce exactly one notice.
    L().DeleteContact(L"west");
    EXPECT_EQ((std::vector<std::string>{"east", "north"}), Rows());
    EXPECT_EQ(1, watcher.nDeleted);
    // Calls the list directly, since the logic does not pass on a deletion for an alias it does
    // not have.
    pList->RemoveContactItem(L"nobody");
    EXPECT_EQ(1, watcher.nDeleted) << "no row, no notice";
}
