/*
 * Feeds the chat file reader with files built from record constants and compares what comes back
 * with the same constants. Read writes the bytes into a scratch folder and reads them as a chat
 * file; ExpectRecord then checks one entry, with or without the extra fields of form B. The tests
 * go through both forms, the hexadecimal copy, damaged files, the hexadecimal decoder and the
 * database row made from an entry. The row is checked in memory, without a database.
 */
#include "LegacyChatFile.h"

#include <gtest/gtest.h>

#include "LegacyFixture.h"
#include "TestFolder.h"

using namespace LegacyFixture;

namespace {

class LegacyChatFileTest : public ::testing::Test
{
protected:
    void SetUp() override { m_dir = VelmoraTest::MakeScratchFolder(L"legacychat"); }
    void TearDown() override { VelmoraTest::RemoveFolderTree(m_dir); }

    // Each call overwrites the same file, but a .temp copy from an earlier call stays until
    // TearDown, as ReadLegacyChatFile leaves deleting it to its caller.
    bool Read(const std::string& bytes, std::vector<TLegacyEntry>* pRecords, bool* pbMadeCopy = nullptr)
    {
        const std::wstring path = m_dir + L"a_b_c.data";
        VelmoraTest::WriteFileBytes(path, bytes);
        bool bMade = false;
        const bool bOk = ReadLegacyChatFile(path, path + L".temp", pRecords, &bMade);
        if (pbMadeCopy)
            *pbMadeCopy = bMade;
        return bOk;
    }

    std::wstring m_dir;
};

const TRecordSpec kFirst = {"alice", "hello there", 1700000000, {"C:\\a.txt"}, "ext-one", 5};
const TRecordSpec kSecond = {"bob", "second line", 1700000060, {}, "ext-two", 6};

void ExpectRecord(const TRecordSpec& spec, const TLegacyEntry& e, bool bFormB)
{
    EXPECT_STREQ(spec.pszName, e.rec.achName);
    EXPECT_STREQ(spec.pszText, e.rec.achText);
    EXPECT_EQ(spec.nTime, e.rec.nSendTime);
    EXPECT_STREQ("head", e.rec.achHead);
    EXPECT_EQ(17, e.rec.nHead);
    EXPECT_EQ(99, e.rec.nTail);
    ASSERT_EQ(spec.attachments.size(), e.rec.byAttachCount);
    for (size_t i = 0; i < spec.attachments.size(); ++i)
        EXPECT_EQ(spec.attachments[i], e.rec.aachAttach[i]);
    EXPECT_STREQ(bFormB ? spec.pszExtra : "", e.achExtra);
    EXPECT_EQ(bFormB ? spec.nExtra : 0, e.nExtra);
}

// Two form A records make a file of 36 + 2 * 1944 = 3924 bytes, the header and whole records with
// nothing left over.
TEST_F(LegacyChatFileTest, TheFileSizeTellsFixedFromVariableRecords)
{
    std::vector<TLegacyEntry> a;
    ASSERT_TRUE(Read(FileA({kFirst, kSecond}), &a));
    ASSERT_EQ(2u, a.size());
    ExpectRecord(kFirst, a[0], false);
    ExpectRecord(kSecond, a[1], false);

    // The same two records of variable length give the same form A records.
    std::vector<TLegacyEntry> b;
    ASSERT_TRUE(Read(FileB({kFirst, kSecond}), &b));
    ASSERT_EQ(2u, b.size());
    ExpectRecord(kFirst, b[0], true);
    ExpectRecord(kSecond, b[1], true);
    // The second record is compared whole, unused bytes included: anything left from the longer
    // name or the attachment of the first would show here.
    EXPECT_EQ(0, memcmp(&a[1].rec, &b[1].rec, sizeof a[1].rec));
}

TEST_F(LegacyChatFileTest, AHexadecimalCopyReadsAsTheFileItself)
{
    const std::string file = FileB({kFirst, kSecond});
    std::vector<TLegacyEntry> plain, hex;
    bool bMade = true;
    ASSERT_TRUE(Read(file, &plain, &bMade));
    EXPECT_FALSE(bMade);
    ASSERT_TRUE(Read(Hex(file), &hex, &bMade));
    EXPECT_TRUE(bMade);
    ASSERT_EQ(plain.size(), hex.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(0, memcmp(&plain[i], &hex[i], sizeof plain[i]));
    const DWORD attr = GetFileAttributesW((m_dir + L"a_b_c.data.temp").c_str());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, attr);
}

TEST_F(LegacyChatFileTest, DamagedFilesFailAndKeepTheRecordsReadBeforeTheDamage)
{
    const std::string twoB0 = FileB({kFirst, kSecond});
    std::string tooMany = FileB({kFirst});
    AppendB(tooMany, kSecond, 4);
    std::string longText = FileB({kFirst});
    const std::string big(1100, 'x');
    AppendB(longText, {"bob", big.c_str(), 1, {}, "", 0});
    std::string backwards = FileB({kFirst});
    AppendB(backwards, kSecond, -1, -400);
    std::string twoB = FileB({kFirst, kSecond});
    twoB[32] = 3;  // three announced, two there
    // The header was made for one record, so the count at byte 32 is set to two; with one, the
    // damaged record would not be announced.
    for (std::string* p : {&tooMany, &longText, &backwards})
        (*p)[32] = 2;
    // nKept counts the records left in the vector. Hexadecimal of 64 "Q" decodes well but the
    // result lacks the version text, while the PK file already fails as hexadecimal; neither keeps
    // a record. The last case has 30 of the header's 36 bytes.
    struct
    {
        const char* what;
        std::string bytes;
        size_t nKept;
    } cases[] = {
        {"cut inside the second record", twoB0.substr(0, twoB0.size() - 10), 1},
        // A fixed-record file cut short is no longer of the fixed size.
        {"a fixed-record file cut short", FileA({kFirst, kSecond}).substr(0, 36 + 1944 + 100), 0},
        {"four attachments", tooMany, 1},
        {"a text over 1,024 bytes", longText, 1},
        {"an end before the text", backwards, 1},
        {"more records announced than there are", twoB, 2},
        {"a foreign file", std::string("PK\3\4 not a chat file at all, not even hexadecimal........"), 0},
        {"hexadecimal of a foreign file", Hex(std::string(64, 'Q')), 0},
        {"a header only", Header(0).substr(0, 30), 0},
    };
    for (const auto& c : cases)
    {
        std::vector<TLegacyEntry> records;
        EXPECT_FALSE(Read(c.bytes, &records)) << c.what;
        EXPECT_EQ(c.nKept, records.size()) << c.what;
        if (!records.empty())
            ExpectRecord(kFirst, records[0], true);
    }
}

TEST_F(LegacyChatFileTest, TheDatabaseRowCarriesTheTextsTheLocalTimeAndTheRawCopy)
{
    std::vector<TLegacyEntry> b;
    ASSERT_TRUE(Read(FileB({kFirst}), &b));
    _CHAT_RECORD row;
    MakeChatRecord(b[0], "demo1", &row);
    EXPECT_STREQ("demo1", row.achAccount);
    EXPECT_STREQ("alice", row.achSender);
    EXPECT_STREQ("hello there", row.achText);
    EXPECT_STREQ("ext-one", row.achTarget);
    // Local time worked out through the system's own zone conversion.
    FILETIME ft;
    // A FILETIME counts units of 100 ns from 1601, which lies 11644473600 seconds before 1970; ten
    // million units make a second.
    const ULONGLONG ticks = (1700000000ull + 11644473600ull) * 10000000ull;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc, local;
    FileTimeToSystemTime(&ft, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    char expected[32];
    sprintf(expected, "%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth, local.wDay, local.wHour,
            local.wMinute, local.wSecond);
    EXPECT_STREQ(expected, row.achTime);
    // The raw copy holds the extra text in 64 bytes, the number in 4 and the record at 68. It ends
    // at 68 + 1944 = 2012, and the rest up to 4096 must be zero; MakeChatRecord has to see to
    // that, as the test does not clear the row.
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&row) + 1476;
    EXPECT_STREQ("ext-one", reinterpret_cast<const char*>(raw));
    int32_t nExtra = 0;
    memcpy(&nExtra, raw + 64, 4);
    EXPECT_EQ(5, nExtra);
    EXPECT_EQ(0, memcmp(raw + 68, &b[0].rec, sizeof b[0].rec));
    for (size_t i = 68 + sizeof b[0].rec; i < 4096; ++i)
        ASSERT_EQ(0, raw[i]) << i;

    // An owner past 63 bytes is cut at a character's end: 21 three-byte
    // characters fit, the 22nd does not.
    std::string owner;
    for (int i = 0; i < 30; ++i)
        owner += "\xE5\xBC\xA0";
    MakeChatRecord(b[0], owner, &row);
    EXPECT_EQ(63u, strlen(row.achAccount));
    EXPECT_EQ(owner.substr(0, 63), row.achAccount);
    // One byte shifts the characters: 1 + 20 * 3 = 61 fits, and a 21st character would end at 64,
    // past the limit of 63.
    owner = "a" + owner;
    MakeChatRecord(b[0], owner, &row);
    EXPECT_EQ(61u, strlen(row.achAccount));
}

TEST(LegacyHexText, DecodesOnlyUpperCaseHexadecimalPairs)
{
    std::string out;
    EXPECT_TRUE(DecodeHexText("00FF7A", &out));
    // The length 3 is given because a C string would end at the first byte, which is zero.
    EXPECT_EQ(std::string("\0\xFF\x7A", 3), out);
    EXPECT_FALSE(DecodeHexText("0f", &out));
    EXPECT_FALSE(DecodeHexText("ABC", &out));
    EXPECT_FALSE(DecodeHexText("G0", &out));
}

}  // namespace
