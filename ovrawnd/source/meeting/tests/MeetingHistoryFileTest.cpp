// The meeting history's file: its name and owner per platform, the last 200
// records, the zero-length empty file, and files that do not belong here.
#include "meeting/tests/MeetingHistoryKit.h"

using namespace meetingtest;

namespace {
// The base leaves the history unloaded, so each test here writes its file first if it needs one
// and then calls LoadCallHistory itself.
class MeetingHistoryFile : public MeetingHistoryBase
{
};
}

TEST_F(MeetingHistoryFile, AHeaderOnlyFileIsAnEmptyHistoryRewrittenAsZeroLength)
{
    WriteBytes(File(), Header("demo1@velmora.local"));
    store.LoadCallHistory();
    EXPECT_TRUE(store.IsHistoryLoaded());
    EXPECT_EQ(0, store.GetRecordCount());
    EXPECT_EQ(0u, Bytes(File()).size());
    EXPECT_GT(list.nViews, 0);

    // The zero-length file reads as an empty history, not as a refused one.
    store.Reset(false);
    store.LoadCallHistory();
    EXPECT_TRUE(store.IsHistoryLoaded());
    // One name in the folder shows that no set-aside copy was made.
    EXPECT_EQ(std::vector<std::wstring>{L"MeetingHistory.htr"}, Files());
    store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow));
    EXPECT_EQ(1u, OnFile(File(), "demo1@velmora.local").size());
}

TEST_F(MeetingHistoryFile, KeepsTheLast200OnFileOldestFirstAndAllInTheList)
{
    store.LoadCallHistory();
    // Numbers run from 7000 to 7249, a minute apart, so dropping the oldest 50 leaves 7050 to 7249
    // on file.
    for (int i = 0; i < 250; ++i)
        store.AddCallRecord(
            Conference(std::to_wstring(7000 + i).c_str(), (L"Conference " + std::to_wstring(i)).c_str(), world.tNow + 60 * i));
    EXPECT_EQ(250, store.GetRecordCount());
    const std::vector<TCallHistoryRecord> onFile = OnFile(File(), "demo1@velmora.local");
    ASSERT_EQ(200u, onFile.size());
    EXPECT_STREQ(L"7050", onFile.front().szE164);
    EXPECT_STREQ(L"7249", onFile.back().szE164);
    // A 97-byte header and 200 records of 984 bytes make 196897 bytes.
    EXPECT_EQ(97u + 200u * 984u, Bytes(File()).size());

    // With this variable set, the full file is also copied to that folder, over an earlier copy if
    // there is one.
    if (const char* pszOut = getenv("VELMORA_TEST_OUT"))
    {
        std::wstring out(pszOut, pszOut + strlen(pszOut));
        CreateDirectoryW(out.c_str(), nullptr);
        CopyFileW(File().c_str(), (out + L"\\MeetingHistory.htr").c_str(), FALSE);
    }

    // The next start shows what the file kept.
    store.Reset(false);
    store.LoadCallHistory();
    EXPECT_EQ(200, store.GetRecordCount());
    EXPECT_STREQ(L"7050", store.GetRecords().front().szE164);
}

TEST_F(MeetingHistoryFile, ClearingLeavesAZeroLengthFile)
{
    store.LoadCallHistory();
    store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow));
    // Zeroed so that the final count covers the clearing alone, which must raise it exactly once.
    list.nViews = 0;
    store.ClearAllRecord(true);
    EXPECT_EQ(0, store.GetRecordCount());
    EXPECT_EQ(0u, Bytes(File()).size());
    EXPECT_EQ(std::wstring(L"ShowAllRecord"), static_cast<const wchar_t*>(store.GetShowRecordType()));
    EXPECT_EQ(1, list.nViews);
}

TEST_F(MeetingHistoryFile, EachPlatformHasItsFileAndOwnerAndReadsItAfterTheOther)
{
    store.LoadCallHistory();
    store.AddCallRecord(Conference(L"7001", L"Newer", world.tNow));

    // The older platform's login in the same process reads its own file.
    world.nPlatform = 1;
    store.LoadCallHistory();
    EXPECT_EQ(0, store.GetRecordCount());
    // Platform 1 has the owner demo1 and its own file name, while platform 2 uses the full jid;
    // saving one file must not change the other.
    store.AddCallRecord(Conference(L"5001", L"Older", world.tNow, 1, 1));
    EXPECT_EQ(1u, OnFile(File(L"V4MeetingHistory.htr"), "demo1").size());
    EXPECT_EQ(1u, OnFile(File(), "demo1@velmora.local").size()) << "the other file is untouched";

    world.nPlatform = 2;
    store.LoadCallHistory();
    ASSERT_EQ(1, store.GetRecordCount());
    EXPECT_STREQ(L"7001", store.GetRecords()[0].szE164);

    // Another account's login does not save over this one's file.
    world.jid = "demo2@velmora.local";
    store.LoadCallHistory();
    EXPECT_EQ(0, store.GetRecordCount());
    store.AddCallRecord(Conference(L"7002", L"Demo2", world.tNow));
    // Both accounts use the same file name, and the file there now carries the second owner, so
    // nothing is found under the first.
    EXPECT_EQ(0u, OnFile(File(), "demo1@velmora.local").size());
    EXPECT_EQ(1u, OnFile(File(), "demo2@velmora.local").size());
}

TEST_F(MeetingHistoryFile, RefusedFilesAreKeptAsideAndTheHistoryStartsEmpty)
{
    // A valid header and one record; the cases below each spoil a copy of it in one way.
    std::vector<char> good = Header("demo1@velmora.local");
    TCallHistoryRecord r = Conference(L"7001", L"Kept", world.tNow);
    good.insert(good.end(), reinterpret_cast<char*>(&r), reinterpret_cast<char*>(&r) + sizeof(r));
    struct TCase
    {
        const char* pszWhat;
        std::vector<char> bytes;
    } cases[] = {
        {"short header", std::vector<char>(good.begin(), good.begin() + 40)},
        {"another version", [&] {
             std::vector<char> v = good;
             // The new version is 25 characters, as long as the old one, so it covers it wholly
             // and the zero after it still ends the field.
             memcpy(v.data(), "Call History Version9.9.9", 25);
             return v;
         }()},
        {"garbled version", [&] {
             std::vector<char> v = good;
             memset(v.data(), 0x7F, 32);
             return v;
         }()},
        {"another owner", [&] {
             std::vector<char> v = good;
             // The sixth byte is the terminating zero, so the owner reads demo2 and the rest of
             // the old jid after it is left over.
             memcpy(v.data() + 32, "demo2", 6);
             return v;
         }()},
    };
    for (const TCase& c : cases)
    {
        // Starts each case with an empty folder, so a file left by the case before cannot be
        // counted; WriteBytes makes the folder again.
        RemoveTree(world.dir);
        WriteBytes(File(), c.bytes);
        store.Reset(false);
        store.LoadCallHistory();
        EXPECT_TRUE(store.IsHistoryLoaded()) << c.pszWhat;
        EXPECT_EQ(0, store.GetRecordCount()) << c.pszWhat;
        // Whatever the file held is still on the disk under some name.
        bool bKept = false;
        // Compares whole contents, so the test does not depend on the name the store chooses.
        for (const std::wstring& name : Files())
            bKept = bKept || Bytes(world.dir + name) == c.bytes;
        EXPECT_TRUE(bKept) << c.pszWhat;
        store.AddCallRecord(Conference(L"7002", L"New", world.tNow));
        EXPECT_EQ(1u, OnFile(File(), "demo1@velmora.local").size()) << c.pszWhat;
    }
}
