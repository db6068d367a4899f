// Recent contacts: the per-user file as the loader finds it at login, what
// adding, re-adding, removing and clearing leave in it, and a failed save.
#include "ContactTestSupport.h"

#include <cstring>

#include "VerAdeContactMsg.h"
#include "contact/IORtContact.h"

namespace
{
// Bob's remark "Bobby" lets a test tell a record copied from the roster from one made out of a
// bare jid.
TAccountSpec Alice()
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.groups = {{"1", "Friends"}};
    a.contacts = {{"c1", "1", "bob@im.test", "Bobby", 1, "Bob", "1002", ""}};
    return a;
}

// The default group "999" is the one the loader accepts; another value makes a record it skips.
TRecentContactRecord Rec(const char* jid, const char* group = "999")
{
    TRecentContactRecord r;
    memset(&r, 0, sizeof(r));
    strcpy(r.achTime, "2026-01-02 03:04:05");
    strcpy(r.achGroupSn, group);
    strcpy(r.achJid, jid);
    strcpy(r.achAccountJid, jid);
    return r;
}

// Builds the file image as header plus records. A cut other than 0 shortens it to that many bytes;
// 0 means whole, so a zero-length file has to be passed as an empty vector instead.
std::vector<unsigned char> FileOf(const char* version, const char* owner, const std::vector<TRecentContactRecord>& recs,
                                  size_t cut = 0)
{
    TRecentContactFileHeader h;
    memset(&h, 0, sizeof(h));
    // The copy is limited to the field size, so a text that fills the field would be stored
    // without a terminator.
    memcpy(h.achVersion, version, strlen(version) < sizeof(h.achVersion) ? strlen(version) : sizeof(h.achVersion));
    memcpy(h.achOwner, owner, strlen(owner) < sizeof(h.achOwner) ? strlen(owner) : sizeof(h.achOwner));
    std::vector<unsigned char> b(reinterpret_cast<unsigned char*>(&h), reinterpret_cast<unsigned char*>(&h) + sizeof(h));
    for (const TRecentContactRecord& r : recs)
        b.insert(b.end(), reinterpret_cast<const unsigned char*>(&r), reinterpret_cast<const unsigned char*>(&r) + sizeof(r));
    if (cut)
        b.resize(cut);
    return b;
}

CUIString U(const std::string& s)
{
    return CUIString(std::wstring(s.begin(), s.end()).c_str());
}

// Reads whole records only: a partial one at the end is ignored, and a file shorter than the
// header gives an empty list.
std::vector<std::string> FileJids(const std::vector<unsigned char>& file)
{
    std::vector<std::string> jids;
    for (size_t at = sizeof(TRecentContactFileHeader); at + sizeof(TRecentContactRecord) <= file.size();
         at += sizeof(TRecentContactRecord))
        jids.push_back(reinterpret_cast<const TRecentContactRecord*>(&file[at])->achJid);
    return jids;
}
}

class ContactRecentTest : public ContactWorld
{
protected:
    std::wstring FilePath() { return UserFolder() + L"RecentContact.htr"; }
};

// Two kinds of trouble are told apart. A wrong or incomplete header refuses the whole file, which
// is moved aside under a name giving the reason. A bad record costs just itself, and the file
// stays in place.
TEST_F(ContactRecentTest, TheFileAsTheLoaderFindsIt)
{
    const char* v = RECENT_CONTACT_VERSION;
    const char* me = "alice@im.test";
    struct
    {
        const char* name;
        std::vector<unsigned char> file;
        size_t wantLoaded;
        // Whether the file is still under its own name after the login.
        bool wantKept;
        const char* wantLast;
        const wchar_t* pszSetAside;  // the refusal's name of the file kept whole beside it
    } const cases[] = {
        {"valid", FileOf(v, me, {Rec("x@im.test"), Rec("y@im.test")}), 2, true, "y@im.test", nullptr},
        {"short header", FileOf(v, me, {}, 20), 0, false, "", L"short"},
        {"other version", FileOf("Recent Contact Version2.0", me, {Rec("x@im.test")}), 0, false, "", L"version"},
        {"later version", FileOf("Recent Contact Version3.1", me, {Rec("x@im.test")}), 0, false, "", L"newer"},
        {"other owner", FileOf(v, "dave@im.test", {Rec("x@im.test")}), 0, false, "", L"owner"},
        {"short owner", FileOf(v, me, {}, 32 + 30), 0, false, "", L"short"},
        {"group not 999", FileOf(v, me, {Rec("x@im.test", "5"), Rec("y@im.test")}), 1, true, "y@im.test", nullptr},
        {"cut record", FileOf(v, me, {Rec("x@im.test"), Rec("y@im.test")}, 96 + 412 + 100), 1, true, "x@im.test",
         nullptr},
        {"zero length", {}, 0, true, "", nullptr},
    };
    LoadWorld({Alice()});
    // The cut record case keeps 96 + 412 + 100 = 608 bytes, that is the header, one full record
    // and 100 bytes of the second, so one contact loads. The short owner case ends at 62 bytes,
    // inside the 96-byte header, and is refused as short.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Must be written before LogIn, as that is when the loader reads it.
        ASSERT_TRUE(WriteFileBytes(FilePath(), c.file));
        ClearSeen();
        ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
        EXPECT_EQ(1, CountSeen(MTC_UI_RECENT_CONTACT_LOADED_NTF)) << "sent in every case";
        EXPECT_EQ(c.wantLoaded, Contact()->GetTempContactList()->size());
        EXPECT_EQ(c.wantKept, FileExists(FilePath()));
        if (c.pszSetAside)
        {
            const std::wstring kept = FilePath() + L"." + c.pszSetAside;
            EXPECT_EQ(c.file, ReadFileBytes(kept)) << "the refused file is kept whole";
            // Two cases use the suffix "short". Removing the kept file stops the second from
            // passing on what the first left behind.
            DeleteFileW(kept.c_str());
        }
        if (c.wantLoaded)
        {
            const tagTImMemberInfo_Api& m = Contact()->GetTempContactList()->back();
            EXPECT_STREQ(c.wantLast, m.achJid);
            // Rec sets neither of these values, so the loader must supply them for each contact it
            // takes.
            EXPECT_EQ(256, m.wValue);
            EXPECT_EQ(1u, m.dwContactType);
        }
        // Ends the session so that the next case loads its own file with a fresh login.
        LogOut();
    }
}

// Each add is announced, but a save writes at most 20 records. Of r0 to r24 the oldest five fall
// out, so the file starts at r5 and ends at r24.
TEST_F(ContactRecentTest, TwentyFiveAreSavedAsTheNewestTwenty)
{
    LoadWorld({Alice()});
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    for (int i = 0; i < 25; ++i)
        Contact()->AddRecentContact(U("r" + std::to_string(i) + "@im.test"));
    EXPECT_EQ(25, CountSeen(MTC_UI_ADD_RECENT_CONTACT_IND));
    std::vector<unsigned char> file = ReadFileBytes(FilePath());
    // Header of 96 bytes plus 20 records of 412, which makes 8336.
    ASSERT_EQ(96u + 20 * 412, file.size());
    std::vector<std::string> jids = FileJids(file);
    EXPECT_EQ("r5@im.test", jids.front());
    EXPECT_EQ("r24@im.test", jids.back());
    LogOut();
    // The second login reads the list back from disk, where just the newest twenty are left.
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    EXPECT_EQ(20u, Contact()->GetTempContactList()->size());
}

TEST_F(ContactRecentTest, AddingMovesToTheEndAndUnknownIdsAreKeptAsJids)
{
    LoadWorld({Alice()});
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    Contact()->AddRecentContact(L"zed@im.test");
    Contact()->AddRecentContact(L"bob@im.test");
    Contact()->AddRecentContact(L"zed@im.test");
    // Three adds leave two records: the second add of zed removes its older place and puts it
    // last, behind bob.
    EXPECT_EQ((std::vector<std::string>{"bob@im.test", "zed@im.test"}), FileJids(ReadFileBytes(FilePath())));
    std::vector<TSeenMsg> adds = SeenOf(MTC_UI_ADD_RECENT_CONTACT_IND);
    ASSERT_EQ(3u, adds.size());
    // An id found nowhere still gives a usable record: the jid is copied into the account part
    // too, and the group becomes "999".
    const tagTImMemberInfo_Api& unknown = adds[0].As<tagTImMemberInfo_Api>();
    EXPECT_STREQ("zed@im.test", unknown.achJid);
    EXPECT_STREQ("zed@im.test", unknown.tAccount.achJid);
    EXPECT_STREQ("999", unknown.achGroupSn);
    EXPECT_EQ(1u, unknown.dwContactType);
    const tagTImMemberInfo_Api& known = adds[1].As<tagTImMemberInfo_Api>();
    EXPECT_STREQ("Bobby", known.achRemarkName) << "a roster contact keeps its record";
    // The remark is taken over from the roster, but the member number is emptied in the recent
    // copy.
    EXPECT_STREQ("", known.achMemberSn);
    // One subscription per add, the repeated zed included.
    EXPECT_EQ(3, CountCalls("ZqvMt_IMTempSubscribeReq"));
}

TEST_F(ContactRecentTest, RemovingAndClearing)
{
    LoadWorld({Alice()});
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    Contact()->AddRecentContact(L"zed@im.test");
    Contact()->AddRecentContact(L"yan@im.test");
    // Removing an id that is not in the list must stay silent, so the UI gets no message for it.
    Contact()->DelRecentContact(L"nobody@im.test");
    EXPECT_EQ(0, CountSeen(MTC_UI_DEL_RECENT_CONTACT_IND));
    Contact()->DelRecentContact(L"zed@im.test");
    ASSERT_EQ(1, CountSeen(MTC_UI_DEL_RECENT_CONTACT_IND));
    EXPECT_STREQ("zed@im.test", SeenOf(MTC_UI_DEL_RECENT_CONTACT_IND)[0].As<tagTImMemberInfo_Api>().achJid);
    EXPECT_EQ((std::vector<std::string>{"yan@im.test"}), FileJids(ReadFileBytes(FilePath())));
    Contact()->ClearRecentContact();
    // Clearing empties the file but does not delete it. The loader accepts a zero-length file as
    // an empty list and leaves it in place.
    ASSERT_TRUE(FileExists(FilePath()));
    EXPECT_EQ(0u, ReadFileBytes(FilePath()).size());
}

// A save goes through a separate ".new" file, so a failure there must leave the old file untouched
// byte for byte.
TEST_F(ContactRecentTest, AFailedSaveKeepsTheOldList)
{
    LoadWorld({Alice()});
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    Contact()->AddRecentContact(L"zed@im.test");
    // This first save must succeed, as its one record is the content that has to survive.
    std::vector<unsigned char> before = ReadFileBytes(FilePath());
    ASSERT_EQ(96u + 412, before.size());
    // The new file cannot be made: a folder holds its name.
    ASSERT_TRUE(CreateDirectoryW((FilePath() + L".new").c_str(), nullptr));
    // An add and a clear are both tried, because each of them saves and would change the file in
    // its own way.
    Contact()->AddRecentContact(L"yan@im.test");
    Contact()->ClearRecentContact();
    EXPECT_EQ(before, ReadFileBytes(FilePath()));
    // The folder would block any later save under the same path.
    RemoveDirectoryW((FilePath() + L".new").c_str());
}
