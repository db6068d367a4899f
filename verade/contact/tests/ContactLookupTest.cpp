// Lookups and display names over the roster, the recent contacts and the
// own account, as the main program asks them.
#include "ContactTestSupport.h"

#include <cstring>

#include "ZqvMtIm.h"
#include "ZqvSimIm.h"
#include "ZqvSimLogin.h"
#include "contact/IORtContact.h"

namespace
{
// The roster is built so that each entry settles a different lookup or naming question. c1 has a
// remark, c3 has no name but an e-mail, and c4 has neither, so its display name must come from the
// jid. c5 and c7 are type 2, the phone contacts. c6 repeats the own account with the remark "Me",
// which shows whether the own user or the roster wins.
TAccountSpec Alice()
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = "1001";
    a.email = "alice@mail.test";
    a.groups = {{"1", "Friends"}, {"g2", "Work"}};
    a.contacts = {{"c1", "1", "bob@im.test", "Bobby", 1, "Bob", "1002", "bob@mail.test"},
                  {"c2", "g2", "carol@im.test", "", 1, "Carol", "1003", "carol@mail.test"},
                  {"c3", "g2", "dan@im.test", "", 1, "", "1004", "dan@mail.test"},
                  {"c4", "g2", "erin@im.test", "", 1, "", "", ""},
                  {"c5", "1", "12345.6", "", 2},
                  {"c6", "1", "alice@im.test", "Me", 1},
                  {"c7", "1", "5550100", "", 2}};
    return a;
}

// Widens char by char, which is right for ASCII test text but would not decode UTF-8.
CUIString U(const char* s)
{
    std::string t(s);
    return CUIString(std::wstring(t.begin(), t.end()).c_str());
}

std::string A(const CUIString& s)
{
    // A null string pointer is turned into an empty string here, because building a std::wstring
    // from null is undefined.
    const wchar_t* p = s;
    std::wstring w(p ? p : L"");
    return std::string(w.begin(), w.end());
}
}

class ContactLookupTest : public ContactWorld
{
protected:
    // The order matters: the recent file must be on disk and the platform API silenced before
    // LogIn, since the loader reads the file at login. The details go in after it, because they
    // complete records that the login has loaded.
    void SetUp() override
    {
        ContactWorld::SetUp();
        LoadWorld({Alice()});
        // A recent contact that is also in the roster.
        TRecentContactFileHeader h;
        // Zeroing first gives the unused tail of each fixed-size field a known value, since the
        // whole struct goes to disk as raw bytes.
        memset(&h, 0, sizeof(h));
        strcpy(h.achVersion, RECENT_CONTACT_VERSION);
        strcpy(h.achOwner, "alice@im.test");
        TRecentContactRecord r;
        memset(&r, 0, sizeof(r));
        // The loader takes records of group "999" and skips those of other groups.
        strcpy(r.achGroupSn, "999");
        strcpy(r.achJid, "carol@im.test");
        strcpy(r.achRemarkName, "Recent Carol");
        // The file is the header followed directly by the records, with no count in between.
        std::vector<unsigned char> file = Bytes(h);
        std::vector<unsigned char> rec = Bytes(r);
        file.insert(file.end(), rec.begin(), rec.end());
        ASSERT_TRUE(WriteFileBytes(UserFolder() + L"RecentContact.htr", file));
        // The platform API stays away: the records keep what the roster and
        // the files gave them, and no lookup asks the platform.
        ASSERT_EQ(1, ZqvSim_SetServerState("api", "silent"));
        ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
        // The user detail cache completes the account parts at the next refresh.
        std::vector<TAccountInfo> details(4);
        memset(details.data(), 0, details.size() * sizeof(details[0]));
        const char* const rows[3][4] = {{"bob@im.test", "Bob", "1002", "bob@mail.test"},
                                        {"carol@im.test", "Carol", "1003", "carol@mail.test"},
                                        {"dan@im.test", "", "1004", "dan@mail.test"}};
        // The bound is 3 although details holds 4: the last entry is filled by hand below, because
        // it must stay without a jid.
        for (int i = 0; i < 3; ++i)
        {
            strcpy(details[i].achJid, rows[i][0]);
            strcpy(details[i].achName, rows[i][1]);
            strcpy(details[i].achE164, rows[i][2]);
            strcpy(details[i].achentMail, rows[i][3]);
        }
        // A phone contact's details known by number only: an e-mail, no account jid.
        strcpy(details[3].achE164, "5550100");
        strcpy(details[3].achentMail, "pat@mail.test");
        ASSERT_EQ(4, Contact()->SetDetailInfoList(details));
        // The event makes the contact module merge the cached details into its records, and Settle
        // lets that finish before a test looks at them.
        Inject(EV_ZQVMT_IM_MEMBER_DATA_READY, HandleBody(ZqvSimIm_GetHandle()));
        Settle();
        // Drops the calls recorded during login, so that a test counts just its own.
        ForgetCalls();
    }
};

// The return value names the source: 0 for an empty key, 1 for no match, 2 for the own user, 3 for
// a recent contact, 4 for the roster. Carol is in both lists and gives 3, so recent comes before
// roster. Alice is also roster entry c6 and still gives 2.
TEST_F(ContactLookupTest, GetContactInfoTriesTheUserThenRecentThenRoster)
{
    struct
    {
        const char* key;
        int want;
        const char* wantJid;
    } const cases[] = {
        {"", 0, ""},
        {"alice@mail.test", 2, "alice@im.test"},
        {"alice@im.test", 2, "alice@im.test"},
        {"1001", 2, "alice@im.test"},
        {"carol@im.test", 3, "carol@im.test"},
        {"bob@im.test", 4, "bob@im.test"},
        {"1002", 4, "bob@im.test"},
        {"bob@mail.test", 4, "bob@im.test"},
        {"nobody@im.test", 1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        tagTImMemberInfo_Api out;
        // The filler pattern exposes stale output: for the unknown key the jid must come back
        // empty, so the lookup has to clear the record even when it finds nothing.
        memset(&out, 0x5A, sizeof(out));
        EXPECT_EQ(c.want, Contact()->GetContactInfo(c.key, &out));
        // With an empty key just the return value is checked, not the content of the record.
        if (c.want)
        {
            EXPECT_STREQ(c.wantJid, out.achJid);
        }
        if (c.want == 3)
        {
            EXPECT_STREQ("Recent Carol", out.achRemarkName);
        }
        if (c.want == 2)
        {
            EXPECT_STREQ("alice@mail.test", out.tAccount.achentMail);
        }
    }
    // Without the platform API nobody is asked for the unknown key.
    EXPECT_EQ(0, CountCalls("ZqvMt_"));
    EXPECT_EQ(0, Contact()->IsPlatformApiLoginSuc());
}

TEST_F(ContactLookupTest, AnEmailWithoutAnAccountJidFindsNoContact)
{
    const tagTImMemberInfo_Api* pPat = nullptr;
    // The pointer leads into the live member list, so it holds only as long as nothing changes
    // that list.
    for (const tagTImMemberInfo_Api& m : *Contact()->GetMemberList())
        if (strcmp(m.achJid, "5550100") == 0)
            pPat = &m;
    // These asserts prove the setup first: the e-mail is present and the account jid is empty.
    // Without them the result 1 below could simply mean that the detail never arrived.
    ASSERT_NE(nullptr, pPat);
    ASSERT_STREQ("pat@mail.test", pPat->tAccount.achentMail);
    ASSERT_STREQ("", pPat->tAccount.achJid);

    tagTImMemberInfo_Api out;
    EXPECT_EQ(1, Contact()->GetContactInfo("pat@mail.test", &out));
    EXPECT_STREQ("", out.achJid);
    EXPECT_EQ(4, Contact()->GetContactInfo("5550100", &out)) << "the number still finds it";
    // Membership questions take the e-mail alone.
    EXPECT_EQ(1, Contact()->IsMyContact("pat@mail.test"));
    EXPECT_EQ(1, Contact()->IsContactInGroup("pat@mail.test", "1"));
}

TEST_F(ContactLookupTest, MembershipQuestions)
{
    EXPECT_EQ(1, Contact()->IsMyContact("1003"));
    EXPECT_EQ(0, Contact()->IsMyContact(""));
    EXPECT_EQ(0, Contact()->IsMyContact("nobody@im.test"));
    EXPECT_EQ(1, Contact()->IsContactInGroup("carol@mail.test", "g2"));
    EXPECT_EQ(0, Contact()->IsContactInGroup("carol@mail.test", "1"));
    // The name alone does not decide. "Work" exists under "0" but not under "1", and the recent
    // group behaves the same way.
    EXPECT_EQ(1, Contact()->IsGroupExist("0", "Work"));
    EXPECT_EQ(0, Contact()->IsGroupExist("1", "Work"));
    EXPECT_EQ(1, Contact()->IsGroupExist("0", CONTACT_GROUP_RECENT_NAME));
    EXPECT_EQ(0, Contact()->IsGroupExist("1", CONTACT_GROUP_RECENT_NAME));
    TContactMemberList members;
    Contact()->GetMembersByGroupSn("g2", members);
    // Group g2 holds c2, c3 and c4, returned in roster order, so Carol comes first.
    ASSERT_EQ(3u, members.size());
    EXPECT_STREQ("carol@im.test", members[0].achJid);
    TContactGroupInfo g;
    // The pattern 0x33 shows that a failed group lookup leaves the caller's record as it was.
    memset(&g, 0x33, sizeof(g));
    EXPECT_EQ(0, Contact()->GetGroupBySn("g9", &g));
    EXPECT_EQ(0x33, static_cast<unsigned char>(g.achGroupSn[0])) << "untouched";
}

// Both sides are compared with commas and dots removed: the stored "12345.6" and the asked
// "12,345.6" both become "123456". The whole number must match, so "12345" finds nothing.
TEST_F(ContactLookupTest, NumbersMatchWithoutCommasAndDots)
{
    tagTImMemberInfo_Api out;
    const char* const found[] = {"12345.6", "123456", "12,345.6", "1.2.3,4,5.6"};
    for (const char* n : found)
    {
        EXPECT_EQ(1, Contact()->FindContactByNumber(n, &out)) << n;
        EXPECT_STREQ("c5", out.achMemberSn) << n;
    }
    EXPECT_EQ(0, Contact()->FindContactByNumber("1002", &out)) << "only phone contacts";
    EXPECT_EQ(0, Contact()->FindContactByNumber("12345", &out));
    EXPECT_EQ(0, Contact()->FindContactByNumber("", &out));
}

TEST_F(ContactLookupTest, DisplayNames)
{
    struct
    {
        const char* jid;
        const char* want;
    } const contacts[] = {
        {"bob@im.test", "Bobby"},          // remark
        {"dan@im.test", "dan@mail.test"},  // e-mail before number
        {"erin@im.test", "erin"},          // account part of the jid
        {"12345.6", "12345.6"},            // a phone contact's number
    };
    for (const auto& c : contacts)
    {
        const tagTImMemberInfo_Api* rec = nullptr;
        for (const tagTImMemberInfo_Api& m : *Contact()->GetMemberList())
            if (strcmp(m.achJid, c.jid) == 0)
                rec = &m;
        ASSERT_NE(nullptr, rec) << c.jid;
        EXPECT_EQ(c.want, A(Contact()->GetContactShowName(rec))) << c.jid;
    }
    // Carol has no remark in the roster, so this name can come only from the recent entry.
    EXPECT_EQ("Recent Carol", A(Contact()->GetShowNameById(U("carol@im.test"))));
    EXPECT_EQ("Bobby", A(Contact()->GetShowNameById(U("1002")))) << "a number finds the roster entry's remark";
    // An id that matches no contact is returned unchanged.
    EXPECT_EQ("who@where", A(Contact()->GetShowNameById(U("who@where"))));
    // The own name is the account's e-mail, not the remark "Me" of roster entry c6.
    EXPECT_EQ("alice@mail.test", A(Contact()->GetSelfShowName()));

    // The account part ends at the first '#' or '@', so "a#b@c" gives "a". Without either sign the
    // result is empty, not the whole text.
    struct
    {
        const char* jid;
        const char* want;
    } const accounts[] = {{"a#b@c", "a"}, {"x@y", "x"}, {"plain", ""}, {"#@", ""}};
    for (const auto& c : accounts)
        EXPECT_EQ(c.want, A(Contact()->GetAccountFromJid(U(c.jid)))) << c.jid;
}

TEST_F(ContactLookupTest, ThePasswordIsNeverKept)
{
    // The getter is read right after the setter, so an empty answer means the value was dropped
    // and not merely cleared later.
    Contact()->SetLoginPassword(U("Secret-9"));
    EXPECT_TRUE(Contact()->GetLoginPassword().IsEmpty());
}
