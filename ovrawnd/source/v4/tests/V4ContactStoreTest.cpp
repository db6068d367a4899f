// The older platform's contact store: loading, adding, changing, deleting,
// finding and searching contacts, and the file the middleware keeps of them.
#include "v4/tests/V4ContactKit.h"

using namespace v4test;
using V4ContactStore = V4ContactTest;

// Checks that the stored order is kept and not sorted: room-b stays ahead of room-a.
TEST_F(V4ContactStore, LoadsOnceInTheMiddlewaresOrder)
{
    manager->list = {Contact("room-b", "10.1.1.2"), Contact("room-a", "", "6001")};
    manager->SaveContact();
    // The list in memory is emptied after the save, so the contacts found below can only have come
    // from the file.
    manager->list.clear();
    EXPECT_FALSE(L().IsLoaded());
    L().LoadContacts();
    EXPECT_TRUE(L().IsLoaded());
    EXPECT_EQ((std::vector<std::string>{"room-b", "room-a"}), Aliases(L().GetContactList()));
    // The view is cleared before it is filled, and the page is refreshed once for the whole load,
    // not once per contact.
    EXPECT_EQ((std::vector<std::string>{"removeall", "add room-b", "add room-a"}), list.calls);
    EXPECT_EQ(1, page.nRefreshes);
    list.calls.clear();
    L().LoadContacts();
    EXPECT_TRUE(list.calls.empty()) << "loaded once";
    EXPECT_EQ(1, page.nRefreshes);

    // A new logic (a new page) takes the list the middleware holds already.
    CV4ContactLogic::DestroyInstance();
    // The manager is already marked as loaded and does not read its file again, so the count of 2
    // comes from the list it holds in memory. The new logic has no listeners.
    CV4ContactLogic::Instance().LoadContacts();
    EXPECT_EQ(2, L().GetContactCount());
}

// The second lobby replaces the first in the logic, in the view and in the file, which is checked
// in each of the three.
TEST_F(V4ContactStore, AddingAnAliasThatExistsReplacesIt)
{
    L().LoadContacts();
    list.calls.clear();
    L().AddContact(Contact("lobby", "10.0.0.1"), false);
    L().AddContact(Contact("lobby", "10.0.0.9", "42"), false);
    // A replacement is shown as a removal and an addition, so the row moves to the end of the
    // view.
    EXPECT_EQ((std::vector<std::string>{"add lobby", "remove lobby", "add lobby"}), list.calls);
    ASSERT_EQ(1, L().GetContactCount());
    EXPECT_STREQ("10.0.0.9", L().GetContactList()[0].achIp);
    const TV4ContactList file = manager->FileRecords();
    ASSERT_EQ(1u, file.size());
    EXPECT_STREQ("10.0.0.9", file[0].achIp);
    EXPECT_STREQ("42", file[0].achNumber);
    // One pop-up per addition; the second names the alias although it replaced an existing
    // contact.
    ASSERT_EQ(2u, host->pops.size());
    EXPECT_NE(std::string::npos, host->pops[1].find("lobby"));

    // Quiet: no row and no pop-up, but the page still hears of it.
    list.calls.clear();
    const int nRefreshes = page.nRefreshes;
    L().AddContact(Contact("hall"), true);
    EXPECT_TRUE(list.calls.empty());
    EXPECT_EQ(2u, host->pops.size());
    EXPECT_EQ(nRefreshes + 1, page.nRefreshes);
}

// The two requests treat an unknown alias differently: a change is passed to the middleware
// without refreshing the page, while a deletion refreshes the page without reaching the
// middleware.
TEST_F(V4ContactStore, ModifyingOrDeletingAnAbsentAlias)
{
    L().LoadContacts();
    L().AddContact(Contact("lobby", "10.0.0.1"), true);
    list.calls.clear();
    const int nRefreshes = page.nRefreshes;

    // An absent alias changes nothing here; the middleware is told all the same.
    L().ModifyContact(Contact("nobody", "10.0.0.2"));
    EXPECT_TRUE(list.calls.empty());
    EXPECT_TRUE(host->pops.empty());
    EXPECT_EQ(1, manager->nModifies);
    EXPECT_EQ(nRefreshes, page.nRefreshes);

    L().DeleteContact(L"nobody");
    EXPECT_TRUE(list.calls.empty());
    EXPECT_EQ(0, manager->nDeletes) << "the middleware is not asked for an absent alias";
    EXPECT_EQ(nRefreshes + 1, page.nRefreshes) << "the page is refreshed all the same";

    // With an alias that exists the same call updates the row, pops up the new number and reaches
    // the file.
    L().ModifyContact(Contact("lobby", "10.0.0.7", "77"));
    EXPECT_EQ((std::vector<std::string>{"update lobby"}), list.calls);
    ASSERT_EQ(1u, host->pops.size());
    EXPECT_NE(std::string::npos, host->pops[0].find("77"));
    EXPECT_STREQ("10.0.0.7", manager->FileRecords()[0].achIp);

    L().DeleteContact(L"lobby");
    EXPECT_EQ(1, manager->nDeletes);
    EXPECT_EQ(0, L().GetContactCount());
    EXPECT_TRUE(manager->FileRecords().empty());
}

// Neither case nor a trailing space is forgiven, and an alias outside ASCII must survive the way
// from UTF-8 to wide text.
TEST_F(V4ContactStore, AliasesAreComparedExactly)
{
    L().LoadContacts();
    L().AddContact(Contact("Lobby"), true);
    L().AddContact(Contact(u8"会议室"), true);
    EXPECT_TRUE(L().HasContact(L"Lobby"));
    EXPECT_FALSE(L().HasContact(L"lobby"));
    EXPECT_FALSE(L().HasContact(L"Lobby "));
    EXPECT_TRUE(L().HasContact(W(u8"会议室").c_str()));
}

// The key chooses the field: 0 the address, 1 the number, 2 the alias. The number 100 looked up as
// an address finds nothing, nor does an unknown key such as 3 or an empty alias.
TEST_F(V4ContactStore, FindsByIpNumberOrAlias)
{
    L().LoadContacts();
    L().AddContact(Contact("a", "10.0.0.1", "100"), true);
    L().AddContact(Contact("b", "10.0.0.2", "200"), true);
    struct
    {
        const wchar_t* text;
        int key;
        const char* alias;
    } cases[] = {
        {L"10.0.0.2", 0, "b"}, {L"100", 1, "a"}, {L"b", 2, "b"}, {L"100", 0, ""}, {L"b", 3, ""}, {L"", 2, ""},
    };
    for (const auto& c : cases)
    {
        const TV4ContactInfo t = L().FindContact(c.text, c.key);
        EXPECT_STREQ(c.alias, t.achAlias) << N(c.text) << " key " << c.key;
        if (!*c.alias)
            EXPECT_EQ(6u, t.dwValue) << "an empty record is a new one";
    }
}

// A search hides the rows first and then asks for the row of each match; the recorded calls show
// both steps.
TEST_F(V4ContactStore, SearchByNumberOrIpAndTheAsterisk)
{
    L().LoadContacts();
    L().AddContact(Contact("east", "10.0.0.1", "6001"), true);
    L().AddContact(Contact("west", "172.16.5.9", "7002"), true);
    list.calls.clear();

    EXPECT_TRUE(L().SearchContacts(L"6001"));
    EXPECT_EQ((std::vector<std::string>{"search on", "find east"}), list.calls);
    list.calls.clear();
    // Part of an address is enough: 172.16 finds 172.16.5.9.
    EXPECT_TRUE(L().SearchContacts(L"172.16"));
    EXPECT_EQ((std::vector<std::string>{"search on", "find west"}), list.calls);
    list.calls.clear();
    // A search without a match still switches search mode on, which leaves the user with an empty
    // view.
    EXPECT_FALSE(L().SearchContacts(L"nothing"));
    EXPECT_EQ((std::vector<std::string>{"search on"}), list.calls);

    // A key with the matcher's wildcard matches nothing and changes no row.
    list.calls.clear();
    EXPECT_FALSE(L().SearchContacts(L"e*"));
    EXPECT_FALSE(L().SearchContacts(L"*"));
    EXPECT_TRUE(list.calls.empty());
    // The refused key is remembered all the same, although no search was run with it.
    EXPECT_EQ("*", N(L().GetSearchKey()));

    // Entering search mode twice hides the rows both times; leaving it when off does nothing.
    L().SetSearchMode(true);
    L().SetSearchMode(true);
    L().SetSearchMode(false);
    L().SetSearchMode(false);
    EXPECT_EQ((std::vector<std::string>{"search on", "search on", "search off"}), list.calls);
    // Leaving search mode also forgets the key.
    EXPECT_TRUE(L().GetSearchKey().IsEmpty());
}

// Follows the file through a short life: alpha, bravo and charlie are added, bravo is changed
// where it stands, and alpha is deleted, which leaves bravo and charlie in that order.
TEST_F(V4ContactStore, TheFileOfThreeAddedOneModifiedOneDeleted)
{
    L().LoadContacts();
    L().AddContact(Contact("alpha", "10.0.0.1", "100"), false);
    L().AddContact(Contact("bravo", "10.0.0.2", "200"), false);
    L().AddContact(Contact("charlie", "", "300"), false);
    L().ModifyContact(Contact("bravo", "10.0.0.22", "222"));
    L().DeleteContact(L"alpha");

    const std::vector<char> bytes = ReadBytes(manager->Path());
    // The header takes 32 bytes for the version and 64 for the owner; two records of 360 bytes
    // follow, 816 in total.
    ASSERT_EQ(32u + 64u + 2u * 360u, bytes.size());
    // Comparing these as C strings relies on both header fields being closed by a zero byte.
    EXPECT_STREQ(kVersion, bytes.data());
    EXPECT_STREQ(kOwner, bytes.data() + 32);
    const TV4ContactList file = manager->FileRecords();
    EXPECT_EQ((std::vector<std::string>{"bravo", "charlie"}), Aliases(file));
    EXPECT_STREQ("10.0.0.22", file[0].achIp);
    // The 2 set by the kit's Contact comes back from the file unchanged.
    EXPECT_EQ(2u, file[1].dwValue);
    CopyOut(manager->Path(), "V4Contact.htr");
}
