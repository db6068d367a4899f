// The older platform's address book: its operations through the exported
// getter, "V4Contact.htr" written and read back, files of another version or
// account deleted, and a second account that never sees the first one's list.
#include "ContactTestSupport.h"

#include <cstring>

#include "IMtcV4ContactManager.h"
#include "VerAde.h"

namespace
{
// The record is zeroed first so that the padding and unused text are the same in every record made
// here; the file table compares whole files byte by byte. The marker "kept" and the value 6 are
// looked for again after saving and finding.
TV4ContactInfo Terminal(const char* alias, const char* number, const char* ip)
{
    TV4ContactInfo t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achAlias, alias);
    strcpy(t.achNumber, number);
    strcpy(t.achIp, ip);
    strcpy(t.achReserved, "kept");
    t.dwValue = 6;
    return t;
}

// Both accounts get the same number, 1001, so only the account name can tell one's list from the
// other's.
TAccountSpec V4Account(const char* account, const char* password)
{
    TAccountSpec a;
    a.account = account;
    a.password = password;
    a.e164 = "1001";
    return a;
}

// The aliases in list order, so that a comparison checks the order as well as the content. The
// list pointer must not be null.
std::vector<std::string> Aliases(IMtcV4ContactManager* p)
{
    std::vector<std::string> out;
    for (const TV4ContactInfo& t : *p->GetContactList())
        out.push_back(t.achAlias);
    return out;
}
}

class V4ContactTest : public ContactWorld
{
protected:
    // The path carries no account name; the owner written in the file's header is what ties it to
    // an account.
    std::wstring File() { return UserFolder() + L"V4Contact.htr"; }
    IMtcV4ContactManager* Book() { return GetV4ContactManagerPtr(); }
    void LogInAs(const char* account, const char* password)
    {
        // Each login loads both accounts, so a test can change from one to the other by logging
        // out and calling this again.
        LoadWorld({V4Account("alice", "Alice-pw1"), V4Account("bob", "Bob-pw1")});
        ASSERT_TRUE(LogIn(account, password, false));
    }
    // A file of the layout the module writes.
    std::vector<unsigned char> FileOf(const char* version, const char* owner, const std::vector<TV4ContactInfo>& v)
    {
        // The header is 96 bytes: the version in the first 32, the owner in the next 64, then the
        // records as they lie in memory. The vector starts zeroed and each copy stops one byte
        // short of its field, so both texts stay terminated.
        std::vector<unsigned char> b(96 + v.size() * sizeof(TV4ContactInfo));
        strncpy(reinterpret_cast<char*>(b.data()), version, 31);
        strncpy(reinterpret_cast<char*>(b.data()) + 32, owner, 63);
        if (!v.empty())
            memcpy(b.data() + 96, v.data(), v.size() * sizeof(TV4ContactInfo));
        return b;
    }
};

TEST_F(V4ContactTest, OperationsKeepTheListAndTheFile)
{
    LogInAs("alice", "Alice-pw1");
    IMtcV4ContactManager* p = Book();
    ASSERT_NE(nullptr, p);
    p->LoadContact();
    EXPECT_EQ(1, p->IsContactLoaded());
    EXPECT_EQ(0, p->GetContactCount());

    p->AddContact(Terminal("Room A", "100", "10.0.0.1"));
    p->AddContact(Terminal("Room B", "100", "10.0.0.1"));
    p->AddContact(Terminal("Room C", "300", "10.0.0.3"));
    // The same alias again replaces the old entry and moves to the end.
    p->AddContact(Terminal("Room A", "111", "10.0.0.9"));
    EXPECT_EQ((std::vector<std::string>{"Room B", "Room C", "Room A"}), Aliases(p));
    EXPECT_EQ(1, p->IsContactExist(L"Room A"));
    EXPECT_EQ(0, p->IsContactExist(L"room a")) << "aliases are compared exactly";

    // The key is compared only with the field the mode names: "Room A" is an alias, so looking it
    // up as an address finds nothing. Mode 7 matches nothing even with a number that exists.
    struct
    {
        const wchar_t* key;
        int mode;
        int want;
        const char* wantAlias;
    } const finds[] = {
        {L"10.0.0.1", emV4FindByIp, 1, "Room B"}, {L"100", emV4FindByNumber, 1, "Room B"},
        {L"Room A", emV4FindByAlias, 1, "Room A"}, {L"Room A", emV4FindByIp, 0, ""}, {L"100", 7, 0, ""},
    };
    for (const auto& f : finds)
    {
        TV4ContactInfo out;
        // The 0xCC fill shows that a miss writes the record too: its alias must come back empty
        // and its dwValue 6, neither of which the fill could give.
        memset(&out, 0xCC, sizeof(out));
        EXPECT_EQ(f.want, p->FindContact(out, f.key, f.mode)) << f.mode;
        EXPECT_STREQ(f.wantAlias, out.achAlias);
        EXPECT_EQ(6u, out.dwValue);
    }

    // The alias picks the entry to change, so it stays the same while the number and address
    // differ.
    TV4ContactInfo changed = Terminal("Room C", "301", "10.0.0.31");
    p->ModifyContact(changed);
    TV4ContactInfo out;
    ASSERT_EQ(1, p->FindContact(out, L"Room C", emV4FindByAlias));
    EXPECT_STREQ("301", out.achNumber);

    // Three records make 96 + 3 * 360 = 1176 bytes. The alias lies 162 bytes into a record and the
    // reserved text 291. Finding Room A still third shows that the change to Room C left it in its
    // place.
    std::vector<unsigned char> file = ReadFileBytes(File());
    ASSERT_EQ(96u + 3 * sizeof(TV4ContactInfo), file.size());
    EXPECT_STREQ("v4 Contact Version2.1", reinterpret_cast<const char*>(file.data()));
    EXPECT_STREQ("alice", reinterpret_cast<const char*>(file.data() + 32));
    EXPECT_STREQ("Room A", reinterpret_cast<const char*>(file.data() + 96 + 2 * sizeof(TV4ContactInfo) + 162));
    EXPECT_STREQ("kept", reinterpret_cast<const char*>(file.data() + 96 + 291));

    // An import appends without saving, then saves once.
    p->AppendContact(Terminal("Room D", "400", "10.0.0.4"));
    EXPECT_EQ(96u + 3 * sizeof(TV4ContactInfo), ReadFileBytes(File()).size());
    p->SaveContact();
    EXPECT_EQ(96u + 4 * sizeof(TV4ContactInfo), ReadFileBytes(File()).size());

    // Deleting saves at once, without a call to SaveContact: the file goes from four records back
    // to three.
    p->DelContact(L"Room B");
    EXPECT_EQ((std::vector<std::string>{"Room C", "Room A", "Room D"}), Aliases(p));
    EXPECT_EQ(96u + 3 * sizeof(TV4ContactInfo), ReadFileBytes(File()).size());

    p->ClearAllContact();
    EXPECT_EQ(0, p->GetContactCount());
    EXPECT_TRUE(FileExists(File()));
    EXPECT_EQ(0u, ReadFileBytes(File()).size()) << "an empty list is an empty file";

    EXPECT_EQ(1, p->IsDirPathExsit(UserFolder().c_str()));
    EXPECT_EQ(0, p->IsDirPathExsit(File().c_str())) << "a file is no folder";
    EXPECT_EQ(0, p->IsDirPathExsit(L""));
}

// Each row puts a file in place before the load, then checks the list, whether the file remains
// and with what size, and the name under which a refused file is set aside. An empty file counts
// as an empty list and is not refused.
TEST_F(V4ContactTest, FilesAtLoadAsATable)
{
    std::vector<TV4ContactInfo> two = {Terminal("T1", "1", "10.1.1.1"), Terminal("T2", "2", "10.1.1.2")};
    struct
    {
        const char* name;
        std::vector<unsigned char> bytes;
        std::vector<std::string> want;
        bool wantKept;
        size_t wantSize;
        const wchar_t* pszSetAside;  // the refusal's name of the file kept whole beside it
    } cases[] = {
        {"good", FileOf("v4 Contact Version2.1", "alice", two), {"T1", "T2"}, true, 96 + 2 * 360, nullptr},
        {"a cut last record",
         [&] {
             // 816 bytes less 7 leave 809: the header, one whole record and 353 bytes of the
             // second. Only T1 is read, and the file shrinks to 96 + 360 = 456.
             std::vector<unsigned char> b = FileOf("v4 Contact Version2.1", "alice", two);
             b.resize(b.size() - 7);
             return b;
         }(),
         {"T1"}, true, 96 + 360, nullptr},
        {"another account", FileOf("v4 Contact Version2.1", "bob", two), {}, false, 0, L"owner"},
        {"another version", FileOf("v4 Contact Version2.0", "alice", two), {}, false, 0, L"version"},
        {"a short header", std::vector<unsigned char>(50, 'v'), {}, false, 0, L"short"},
        {"empty", {}, {}, true, 0, nullptr},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogInAs("alice", "Alice-pw1");
        // The file is written after the login and before LoadContact, so the load is what judges
        // it.
        ASSERT_TRUE(WriteFileBytes(File(), c.bytes));
        Book()->LoadContact();
        EXPECT_EQ(c.want, Aliases(Book()));
        EXPECT_EQ(c.wantKept, FileExists(File()));
        if (c.wantKept)
        {
            EXPECT_EQ(c.wantSize, ReadFileBytes(File()).size()) << "rewritten without the partial record";
        }
        if (c.pszSetAside)
        {
            const std::wstring kept = File() + L"." + c.pszSetAside;
            EXPECT_EQ(c.bytes, ReadFileBytes(kept)) << "the refused file is kept whole";
            DeleteFileW(kept.c_str());
        }
        LogOut();
        // The next login of another account reloads.
        LogInAs("bob", "Bob-pw1");
        Book()->LoadContact();
        EXPECT_EQ(0, Book()->GetContactCount());
        LogOut();
        // Both names are cleared because the next row uses the same folder; a file left over would
        // be mistaken for that row's result.
        DeleteFileW(File().c_str());
        DeleteFileW((File() + L".owner").c_str());  // alice's list, set aside at bob's load
    }
}

TEST_F(V4ContactTest, ASecondAccountNeverSeesTheFirstOnesList)
{
    LogInAs("alice", "Alice-pw1");
    Book()->LoadContact();
    Book()->AddContact(Terminal("Alice's room", "1", "10.2.2.2"));
    LogOut();
    LogInAs("bob", "Bob-pw1");
    Book()->LoadContact();
    EXPECT_EQ(0, Book()->GetContactCount());
    // The list counts as loaded although the file was refused and the list is empty.
    EXPECT_EQ(1, Book()->IsContactLoaded());
    // The tests share one user folder: the first account's file was not bob's,
    // and stays whole beside it.
    EXPECT_FALSE(FileExists(File()));
    EXPECT_TRUE(FileExists(File() + L".owner"));
    DeleteFileW((File() + L".owner").c_str());
}
