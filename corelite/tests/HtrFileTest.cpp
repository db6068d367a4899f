// Versioned record files: what a read takes, what it refuses and sets aside
// whole, and a write that replaces the old file only once complete.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "HtrFile.h"
#include "TempDir.h"

namespace {

const char kVersion[] = "Test Record Version3.6.2";
// With the 32-byte version field this makes a header of 48 bytes, so a file of three 8-byte
// records is 72 bytes long.
const size_t kOwner = 16;
const size_t kRecord = 8;

// Cuts or pads with zero bytes to exactly width: "rec0" in 8 bytes is four characters and four
// zeros. Text that fills the width has no terminator.
std::string Field(const std::string& text, size_t width)
{
    std::string s = text.substr(0, width);
    s.resize(width, '\0');
    return s;
}
// The defaults give a header that the reads here accept, so a case passes only the part it wants
// wrong.
std::string Header(const std::string& version = kVersion, const std::string& owner = "demo1@velmora")
{
    return Field(version, 32) + Field(owner, kOwner);
}
std::string Records(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += Field("rec" + std::to_string(i), kRecord);
    return s;
}

// True for a folder as well as a file, and false whenever the attributes can't be read.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(HtrFileTest, ReadTakesWholeRecordsAndRefusesWhatIsNotThisAccountsFileKeepingItWhole)
{
    // Each row is a whole file and the outcome of reading it. Length is judged before content: 20
    // bytes of 'x' are "short", not a wrong version, and so are 32 + 5 = 37 bytes, less than the
    // 48-byte header.
    const struct
    {
        const char* pszCase;
        std::string bytes;
        EHtrRead eResult;
        size_t nRecords;
        // Bytes after the last whole record: "abc" after two records gives 3, and the read still
        // succeeds.
        size_t nDropped;
        // Empty unless the file is refused; then it is also the suffix of the name the file is
        // kept under.
        const wchar_t* pszReason;
    } cases[] = {
        {"header only", Header(), emHtrRead, 0, 0, L""},
        {"three records", Header() + Records(3), emHtrRead, 3, 0, L""},
        {"a cut last record", Header() + Records(2) + "abc", emHtrRead, 2, 3, L""},
        {"garbage after the version's terminator", Field(std::string(kVersion) + '\0' + "junk", 32) +
                                                        Field("demo1@velmora", kOwner) + Records(1),
         emHtrRead, 1, 0, L""},
        {"zero length", "", emHtrEmpty, 0, 0, L""},
        {"shorter than its version", std::string(20, 'x'), emHtrRefused, 0, 0, L"short"},
        {"no whole owner", Field(kVersion, 32) + "demo1", emHtrRefused, 0, 0, L"short"},
        {"a version off by a character", Header("Test Record Version3.6.3x") + Records(1), emHtrRefused, 0, 0,
         L"version"},
        {"a version in another case", Header("test record version3.6.2") + Records(1), emHtrRefused, 0, 0,
         L"version"},
        {"an older version", Header("Test Record Version3.5") + Records(1), emHtrRefused, 0, 0, L"version"},
        {"a later version", Header("Test Record Version3.7") + Records(1), emHtrRefused, 0, 0, L"newer"},
        {"another account", Header(kVersion, "demo2@velmora") + Records(1), emHtrRefused, 0, 0, L"owner"},
        {"the account in another case", Header(kVersion, "Demo1@velmora") + Records(1), emHtrRefused, 0, 0,
         L"owner"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        // A new folder and a new HtrFile for each row keep copies and results of one case out of
        // the next.
        TempDir dir;
        dir.Write(L"f.htr", c.bytes);
        HtrFile file(kVersion, kOwner, kRecord);
        // A failed ASSERT leaves the whole test, so the rows after a wrong result are not run.
        ASSERT_EQ(c.eResult, file.Read((dir / L"f.htr").c_str(), "demo1@velmora"));
        EXPECT_EQ(c.nRecords, file.GetRecordCount());
        EXPECT_EQ(c.nDropped, file.GetDroppedBytes());
        EXPECT_EQ(std::wstring(c.pszReason), file.GetReason());
        for (size_t i = 0; i < c.nRecords; ++i)
            EXPECT_EQ(Records(static_cast<int>(c.nRecords)).substr(i * kRecord, kRecord),
                      std::string(static_cast<const char*>(file.GetRecord(i)), kRecord));
        // The index just past the last record gives null, also when there are no records and the
        // index is 0.
        EXPECT_EQ(nullptr, file.GetRecord(c.nRecords));
        // A refusal moves the file: its own name is free afterwards and every byte is found under
        // the name with the reason added.
        if (c.eResult == emHtrRefused)
        {
            EXPECT_FALSE(Exists(dir / L"f.htr"));
            const std::wstring kept = dir / (std::wstring(L"f.htr.") + c.pszReason);
            EXPECT_EQ(kept, file.GetKeptAs());
            EXPECT_EQ(c.bytes, dir.Read(std::wstring(L"f.htr.") + c.pszReason)) << "kept whole";
        }
        else
        {
            EXPECT_EQ(c.bytes, dir.Read(L"f.htr")) << "a read changes nothing";
            EXPECT_STREQ(L"", file.GetKeptAs());
        }
    }
}

TEST(HtrFileTest, OnlyTheNewestRefusedCopyOfAFileIsKept)
{
    TempDir dir;
    // Copies that earlier versions numbered, and files that are no such copy.
    for (const wchar_t* psz : {L"f.htr.owner.2", L"f.htr.short.17", L"f.htr.new", L"f.htr.owner.x", L"g.htr.owner"})
        dir.Write(psz, "kept");
    HtrFile file(kVersion, kOwner, kRecord);
    // All three files are refused for the same reason and compete for one name, f.htr.owner, so
    // the last one, other3, must be what remains.
    for (int n = 1; n <= 3; ++n)
    {
        dir.Write(L"f.htr", Header(kVersion, "other" + std::to_string(n)));
        ASSERT_EQ(emHtrRefused, file.Read((dir / L"f.htr").c_str(), "demo1@velmora"));
    }
    EXPECT_EQ(Header(kVersion, "other3"), dir.Read(L"f.htr.owner"));
    EXPECT_EQ(dir / L"f.htr.owner", file.GetKeptAs());
    // Numbered copies go whatever their reason: f.htr.short.17 is removed although these refusals
    // were for the owner.
    for (const wchar_t* psz : {L"f.htr.owner.2", L"f.htr.short.17"})
        EXPECT_FALSE(Exists(dir / psz)) << "an older copy";

    dir.Write(L"f.htr", Header("Test Record Version2.0"));
    ASSERT_EQ(emHtrRefused, file.Read((dir / L"f.htr").c_str(), "demo1@velmora"));
    EXPECT_EQ(dir / L"f.htr.version", file.GetKeptAs());
    EXPECT_FALSE(Exists(dir / L"f.htr.owner")) << "a copy set aside for another reason is older too";
    // These must survive both rounds: .new is not a reason, .x is not a number, and g.htr.owner
    // belongs to another file.
    for (const wchar_t* psz : {L"f.htr.new", L"f.htr.owner.x", L"g.htr.owner"})
        EXPECT_EQ("kept", dir.Read(psz)) << psz;
}

TEST(HtrFileTest, MissingAndUnopenableFilesAreLeftAlone)
{
    TempDir dir;
    HtrFile file(kVersion, kOwner, kRecord);
    EXPECT_EQ(emHtrNoFile, file.Read((dir / L"none.htr").c_str(), "demo1@velmora"));
    EXPECT_EQ(emHtrNoFile, file.Read((dir / L"no folder\\f.htr").c_str(), "demo1@velmora"));
    // The owner is wrong on purpose: if the file could be opened, it would be refused and renamed,
    // and the last check would show it.
    dir.Write(L"f.htr", Header(kVersion, "demo2@velmora"));
    // Share mode 0 makes other opens fail while this handle lives, so it must be closed before the
    // file is read back below.
    HANDLE h = CreateFileW((dir / L"f.htr").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(emHtrUnreadable, file.Read((dir / L"f.htr").c_str(), "demo1@velmora"));
    CloseHandle(h);
    EXPECT_EQ(Header(kVersion, "demo2@velmora"), dir.Read(L"f.htr"));
}

TEST(HtrFileTest, WriteLaysOutVersionOwnerAndRecordsAndReadsBack)
{
    TempDir dir;
    HtrFile file(kVersion, kOwner, kRecord);
    const std::string records = Records(4);
    // An owner as long as its field fills it without a terminator.
    const std::string owner(kOwner + 5, 'o');
    // The owner has 21 characters, of which the field takes 16.
    ASSERT_TRUE(file.Write((dir / L"f.htr").c_str(), owner.c_str(), records.data(), 4, emHtrDeleteWhenEmpty));
    EXPECT_EQ(Field(kVersion, 32) + std::string(kOwner, 'o') + records, dir.Read(L"f.htr"));
    EXPECT_FALSE(Exists(dir / L"f.htr.new"));
    // Reading with the full 21-character owner still matches, so only the part that fits the field
    // counts.
    ASSERT_EQ(emHtrRead, file.Read((dir / L"f.htr").c_str(), owner.c_str()));
    // CopyRecords needs elements that match the record size; uint64_t is 8 bytes, as kRecord is,
    // so four values cover all 32 bytes.
    std::vector<uint64_t> values;
    file.CopyRecords(values);
    ASSERT_EQ(4u, values.size());
    EXPECT_EQ(0, memcmp(values.data(), records.data(), records.size()));
}

TEST(HtrFileTest, NoRecordsDeleteTheFileOrLeaveItEmptyAsTheFileAsks)
{
    TempDir dir;
    HtrFile file(kVersion, kOwner, kRecord);
    dir.Write(L"f.htr", Header() + Records(2));
    EXPECT_TRUE(file.Write((dir / L"f.htr").c_str(), "demo1@velmora", nullptr, 0, emHtrDeleteWhenEmpty));
    EXPECT_FALSE(Exists(dir / L"f.htr"));
    // The file is already gone, and deleting it again still counts as success.
    EXPECT_TRUE(file.Write((dir / L"f.htr").c_str(), "demo1@velmora", nullptr, 0, emHtrDeleteWhenEmpty));
    // Here the file is created with no bytes, not even a header, which a read reports as empty and
    // not as too short.
    EXPECT_TRUE(file.Write((dir / L"f.htr").c_str(), "demo1@velmora", nullptr, 0, emHtrZeroLengthWhenEmpty));
    ASSERT_TRUE(Exists(dir / L"f.htr"));
    EXPECT_EQ("", dir.Read(L"f.htr"));
    EXPECT_EQ(emHtrEmpty, file.Read((dir / L"f.htr").c_str(), "demo1@velmora"));
}

TEST(HtrFileTest, AFailedWriteKeepsTheOldFile)
{
    TempDir dir;
    HtrFile file(kVersion, kOwner, kRecord);
    // The old file is 48 + 16 = 64 bytes and the new one would be 48 + 40 = 88, so a partial or
    // mixed write can't pass for the old content.
    const std::string old = Header() + Records(2);
    dir.Write(L"f.htr", old);
    // Held open without delete sharing, as another program holding it would.
    HANDLE h = CreateFileW((dir / L"f.htr").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const std::string records = Records(5);
    EXPECT_FALSE(file.Write((dir / L"f.htr").c_str(), "demo1@velmora", records.data(), 5, emHtrDeleteWhenEmpty));
    CloseHandle(h);
    EXPECT_EQ(old, dir.Read(L"f.htr"));
    // The failed write must also remove the new file it prepared beside the old one.
    EXPECT_FALSE(Exists(dir / L"f.htr.new"));
    // A folder that does not exist takes no file.
    EXPECT_FALSE(file.Write((dir / L"none\\f.htr").c_str(), "demo1@velmora", records.data(), 5,
                            emHtrDeleteWhenEmpty));
}

}  // namespace
