// The older platform's address book: the export one person at a time and the
// copy of the working file, the import that replaces the list only once it
// has ended, and the failures on the way that leave everything as it was.
#include "v4/tests/V4ContactKit.h"

using namespace v4test;

namespace {

// Builds one address-book record as the service would deliver it. Each strncpy stops one byte
// short of its field, so a text that is too long is cut and the field still ends in a zero byte.
TAddrBookEntry Entry(const char* pszAlias, const char* pszIp = "", const char* pszNumber = "")
{
    TAddrBookEntry e;
    // The copies below rely on this zeroing: strncpy adds no terminator when the source fills the
    // count, and the fields not set here must not carry stack garbage into the batch.
    memset(&e, 0, sizeof(e));
    strncpy(e.achAlias, pszAlias, sizeof(e.achAlias) - 1);
    strncpy(e.achIp, pszIp, sizeof(e.achIp) - 1);
    strncpy(e.achNumber, pszNumber, sizeof(e.achNumber) - 1);
    return e;
}

// Lays out a batch in memory as a four-byte count followed by the packed records. Three entries
// give 4 + 3 * 500 = 1504 bytes with b[0] = 3.
std::vector<uint8_t> Batch(const std::vector<TAddrBookEntry>& entries)
{
    std::vector<uint8_t> b(4 + entries.size() * sizeof(TAddrBookEntry), 0);
    // Only the low byte of the count is written; the other three stay zero from the constructor. A
    // batch built here can therefore hold at most 255 entries, since 256 would wrap to a count of
    // 0.
    b[0] = static_cast<uint8_t>(entries.size());
    // An empty vector may hand out a null data pointer, which memcpy must not be given even for
    // zero bytes.
    if (!entries.empty())
        memcpy(b.data() + 4, entries.data(), entries.size() * sizeof(TAddrBookEntry));
    return b;
}

// Replaces the file's content. The stream closes when the function returns, so the text is on disk
// before the next step of the test, and binary mode keeps the bytes exactly as given.
void WriteText(const std::wstring& path, const char* psz)
{
    std::ofstream f(path.c_str(), std::ios::binary | std::ios::trunc);
    f << psz;
}

}  // namespace

// Plays the service's side of the conversation. The recording host only notes requests, so nothing
// is answered until a test calls Added, Loaded or Entries; that lets a test look at the state
// between two answers.
class V4AddressBook : public V4ContactTest
{
protected:
    uint32_t ok = 0, failed = 2;

    // The result travels as the address of this parameter, which is gone once the call returns, so
    // the handler has to read it at once.
    void Added(uint32_t dwResult) { L().OnAddrBookEntryAdded(reinterpret_cast<WPARAM>(&dwResult), 0); }
    void Loaded(uint32_t dwResult) { L().OnAddrBookLoadResult(reinterpret_cast<WPARAM>(&dwResult)); }
    // Delivers one batch with its result code. The buffer is freed on return, so entries that are
    // to outlive the call must be copied by the logic; the import test depends on this when it
    // joins two batches.
    void Entries(const std::vector<TAddrBookEntry>& v, uint32_t dwResult = 0)
    {
        std::vector<uint8_t> b = Batch(v);
        L().OnAddrBookEntriesLoaded(reinterpret_cast<WPARAM>(&dwResult), reinterpret_cast<LPARAM>(b.data()));
    }
    // Brings the logic to a loaded list with the given contacts. Loading comes first, and the
    // contacts are added quietly so that no pop-up or row is produced for them.
    void StartWith(const std::vector<TV4ContactInfo>& contacts)
    {
        L().LoadContacts();
        for (const TV4ContactInfo& t : contacts)
            L().AddContact(t, true);
        // Loading and adding leave traces in the recorders. Clearing them lets the tests compare
        // whole call lists from their first request on; the host's tips are not cleared.
        host->calls.clear();
        list.calls.clear();
        host->pops.clear();
    }
};

TEST_F(V4AddressBook, TheWorkingFileIsInTheUserFolder)
{
    L().InitAddrBook();
    ASSERT_EQ(1u, host->calls.size());
    EXPECT_EQ("init " + N(dir.c_str()) + "AddrBook.zqv", host->calls[0]);
}

// Follows a whole export. The first add goes out within ExportAddrBook itself, and each answer
// then releases the next request, so the order of the Added calls below is what drives the test.
TEST_F(V4AddressBook, ExportSendsOnePersonAfterAnotherAndCopiesOnce)
{
    // Sixty characters are more than the export's address field can hold, which makes the cut
    // visible further down.
    const std::string longIp(60, '9');
    StartWith({Contact("alpha", "10.0.0.1", "100"), Contact("bravo", longIp.c_str(), "200"), Contact("charlie")});
    const std::wstring target = dir + L"export.zqv";
    host->pickPath = target;
    L().ExportAddrBook();
    // The book is cleared before the first add, so people left from earlier use of the service
    // cannot end up in the exported file.
    EXPECT_EQ((std::vector<std::string>{"pick save", "clear", "add alpha"}), host->calls);
    EXPECT_TRUE(L().IsExporting());
    Added(ok);
    EXPECT_EQ("add bravo", host->calls.back());
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing copied before the last";
    Added(ok);
    EXPECT_EQ("add charlie", host->calls.back());
    Added(ok);
    EXPECT_EQ("clear", host->calls.back());
    // The six calls are the dialog, the clear at the start, the adds for alpha, bravo and charlie,
    // and the clear at the end.
    EXPECT_EQ(6u, host->calls.size()) << "three adds, one after another";
    EXPECT_FALSE(L().IsExporting());

    const std::vector<char> bytes = ReadBytes(target);
    // Three records of 500 bytes make 1500. The host's AddrClear empties its book but leaves the
    // working file on disk.
    ASSERT_EQ(3u * sizeof(TAddrBookEntry), bytes.size()) << "the working file, copied after the third";
    TAddrBookEntry e;
    // Skipping one record's size lands on the second entry, bytes 500 to 999, which is bravo.
    memcpy(&e, bytes.data() + sizeof(e), sizeof(e));
    EXPECT_STREQ("bravo", e.achAlias);
    EXPECT_STREQ("200", e.achNumber);
    EXPECT_EQ(std::string(32, '9'), e.achIp) << "the address is cut to the export's 33 bytes";
    EXPECT_TRUE(host->pops.empty());

    // A late answer after the end does nothing.
    Added(ok);
    EXPECT_EQ(6u, host->calls.size());
}

// The check for an empty list comes before the dialog: the user gets a tip, and neither the dialog
// nor the service is called.
TEST_F(V4AddressBook, ExportingAnEmptyListOpensNoDialog)
{
    StartWith({});
    host->pickPath = dir + L"export.zqv";
    L().ExportAddrBook();
    EXPECT_TRUE(host->calls.empty());
    ASSERT_EQ(1u, host->tips.size());
    EXPECT_EQ(N(LangText(L"STRING_CONTACT_LIST_IS_EMPTY")), host->tips[0]);

    // A cancelled dialog ends the export as well.
    L().AddContact(Contact("alpha"), true);
    // An empty path makes the host's PickFile return false, as a cancelled dialog would. No clear
    // follows, so cancelling does not disturb the service's book.
    host->pickPath.clear();
    L().ExportAddrBook();
    EXPECT_EQ((std::vector<std::string>{"pick save"}), host->calls);
}

// Covers a refusal in the answer to an add and a refusal of the request itself. The target exists
// beforehand, so its old text shows whether the export wrote to it.
TEST_F(V4AddressBook, AFailedExportLeavesTheChosenFileUntouched)
{
    StartWith({Contact("alpha"), Contact("bravo"), Contact("charlie")});
    const std::wstring target = dir + L"export.zqv";
    WriteText(target, "the old book");
    host->pickPath = target;

    // A person the service could not add ends the export.
    L().ExportAddrBook();
    Added(ok);
    // This answers the add of bravo. The export stops there: charlie is not requested, and the
    // service's book is cleared as after a success.
    Added(failed);
    EXPECT_FALSE(L().IsExporting());
    EXPECT_EQ("clear", host->calls.back());
    ASSERT_EQ(1u, host->pops.size());
    EXPECT_EQ(N(LangText(L"STRING_CONTACT_EXPORT_FAILED")), host->pops[0]);
    // A success that arrives after the failure must not start the export again or cause the copy.
    Added(ok);
    // The vector has no terminator, so the string is built from pointer and length. Both
    // temporaries live until the end of the statement.
    EXPECT_EQ("the old book", std::string(ReadBytes(target).data(), ReadBytes(target).size()));

    // Before the address book is ready the first request is refused: said at once.
    host->bReady = 0;
    host->pops.clear();
    L().ExportAddrBook();
    EXPECT_FALSE(L().IsExporting());
    EXPECT_EQ(1u, host->pops.size());
    EXPECT_EQ("the old book", std::string(ReadBytes(target).data(), ReadBytes(target).size()));
}

// Collects two batches and swaps the list only at the end. From the first batch east and west are
// kept and the second east is dropped; from the second only north passes, which leaves three
// contacts.
TEST_F(V4AddressBook, ImportReplacesTheListWhenItEndsFirstAliasWins)
{
    StartWith({Contact("old-one"), Contact("old-two")});
    host->pickPath = dir + L"in.zqv";
    L().ImportAddrBook();
    EXPECT_EQ("load " + N(dir.c_str()) + "in.zqv", host->calls.back());
    Loaded(ok);
    Entries({Entry("east", "10.0.0.1", "6001"), Entry("west"), Entry("east", "10.9.9.9")});
    // Taken between the two batches, so the comparison at the end covers the second batch and the
    // final swap together: exactly one save for both.
    const int nSaves = manager->nSaves;
    EXPECT_EQ((std::vector<std::string>{"old-one", "old-two"}), Aliases(L().GetContactList()))
        << "the old list stands until the import has ended";
    // Entries the add dialog would refuse are dropped.
    Entries({Entry(""), Entry("   "), Entry("12#3"), Entry("badip", "0.1.2.3"), Entry("badnum", "", "12a"),
             Entry("north", "", "1,2*#")});
    EXPECT_TRUE(list.calls.empty());
    L().OnAddrBookImportDone();

    EXPECT_EQ((std::vector<std::string>{"east", "west", "north"}), Aliases(L().GetContactList()));
    EXPECT_STREQ("10.0.0.1", L().GetContactList()[0].achIp);
    // Imported contacts carry 6, the value a new record has, and not the 2 that the kit's Contact
    // sets by default.
    EXPECT_EQ(6u, L().GetContactList()[0].dwValue);
    EXPECT_EQ((std::vector<std::string>{"east", "west", "north"}), Aliases(manager->FileRecords()));
    EXPECT_EQ(nSaves + 1, manager->nSaves) << "the file is written once, whole";
    // The view is emptied once and then filled in the new order, so no row of the old list can
    // remain.
    EXPECT_EQ((std::vector<std::string>{"removeall", "add east", "add west", "add north"}), list.calls);
    ASSERT_EQ(1u, host->pops.size());
    EXPECT_EQ(N(LangText(L"STRING_CONTACT_IMPORT_SUCCESS")), host->pops[0]);
    EXPECT_FALSE(L().IsImporting());
}

// A batch with a count of zero is a valid import and not a failure, so the old contact must go.
TEST_F(V4AddressBook, AnEmptyImportEmptiesTheList)
{
    StartWith({Contact("old-one")});
    host->pickPath = dir + L"in.zqv";
    L().ImportAddrBook();
    Loaded(ok);
    Entries({});
    L().OnAddrBookImportDone();
    EXPECT_EQ(0, L().GetContactCount());
    EXPECT_TRUE(manager->FileRecords().empty());
    // The manager saves with emHtrZeroLengthWhenEmpty, so an empty list leaves a file of no bytes
    // at all, not a bare header.
    EXPECT_EQ(0u, ReadBytes(manager->Path()).size());
}

// Runs four broken imports in a row on the same logic. The list recorder is not cleared in
// between, so the check at the end covers them together.
TEST_F(V4AddressBook, FailuresMidwayLeaveTheListAndItsFile)
{
    StartWith({Contact("keep-a", "10.0.0.1"), Contact("keep-b", "", "55")});
    const std::vector<char> before = ReadBytes(manager->Path());
    CopyOut(manager->Path(), "before.htr");
    host->pickPath = dir + L"in.zqv";
    const std::vector<std::string> kept = {"keep-a", "keep-b"};

    // The service could not read the file.
    L().ImportAddrBook();
    Loaded(failed);
    EXPECT_FALSE(L().IsImporting());
    EXPECT_EQ(N(LangText(L"STRING_CONTACT_IMPORT_FAILED")), host->pops.back());
    // An end notice after a failed load must not be taken for an empty import, which would wipe
    // the list.
    L().OnAddrBookImportDone();
    EXPECT_EQ(kept, Aliases(L().GetContactList()));

    // A batch whose count ran past its body, as the middleware marks it.
    L().ImportAddrBook();
    Loaded(ok);
    Entries({Entry("east")});
    // A result other than 0 spoils the whole import: east, accepted from the batch before, is
    // thrown away as well.
    Entries({Entry("west")}, 3);
    EXPECT_FALSE(L().IsImporting());
    L().OnAddrBookImportDone();
    EXPECT_EQ(kept, Aliases(L().GetContactList()));

    // An import that never ends.
    L().ImportAddrBook();
    Loaded(ok);
    Entries({Entry("east"), Entry("west")});
    EXPECT_TRUE(L().IsImporting());
    EXPECT_EQ(kept, Aliases(L().GetContactList()));

    // One the service refuses before its address book is ready.
    host->bReady = 0;
    host->pops.clear();
    L().ImportAddrBook();
    EXPECT_FALSE(L().IsImporting());
    EXPECT_EQ(1u, host->pops.size());

    EXPECT_TRUE(list.calls.empty());
    EXPECT_EQ(kept, Aliases(manager->FileRecords()));
    EXPECT_EQ(before, ReadBytes(manager->Path()));
    CopyOut(manager->Path(), "after.htr");
}

// Records are copied as raw bytes between structures, batches and files, so these offsets are the
// format itself. The number field, for example, spans 299 - 266 = 33 bytes; a change in member
// order or packing would garble the data.
TEST(V4AddressBookRecords, EntryAndBatchLayout)
{
    TAddrBookEntry e;
    EXPECT_EQ(500u, sizeof(e));
    EXPECT_EQ(8u, offsetof(TAddrBookEntry, achAlias));
    EXPECT_EQ(266u, offsetof(TAddrBookEntry, achNumber));
    EXPECT_EQ(299u, offsetof(TAddrBookEntry, achIp));
    EXPECT_EQ(4u, offsetof(TAddrBookBatch, atEntry));
    EXPECT_EQ(360u, sizeof(TV4ContactInfo));
}
