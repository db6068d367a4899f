// The local address book against the simulated library's real book file: the
// gate of the initialisation answer, an import read group by group, imports
// broken off by an error, damaged and foreign files; and the friends'
// conferences behind the platform API.
#include <cstring>
#include <string>
#include <vector>

#include "ContactTestSupport.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtAddrBook.h"
#include "ZqvSimAddrBook.h"
#include "ZqvSimIm.h"
#include "ZqvSimLogin.h"

namespace
{
TAccountSpec BookAlice()
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = "1001";
    return a;
}

// The structure goes into the file byte for byte, so it is zeroed first to keep the rest of the
// name field defined. The name must fit its field, as strcpy does not check.
TZqvAddrBookGroup BookGroup(uint32_t dwSn, uint32_t dwParent, const char* pszName)
{
    TZqvAddrBookGroup g;
    memset(&g, 0, sizeof(g));
    g.dwGroupSn = dwSn;
    g.dwParentSn = dwParent;
    strcpy(g.achName, pszName);
    return g;
}

TZqvAddrBookPerson BookPerson(uint32_t dwGroup, const char* pszName, const char* pszNumber)
{
    TZqvAddrBookPerson p;
    memset(&p, 0, sizeof(p));
    p.dwGroupSn = dwGroup;
    strcpy(p.achName, pszName);
    strcpy(p.achNumber, pszNumber);
    return p;
}

// A book file as the library writes it.
std::vector<unsigned char> BookFile(const std::vector<TZqvAddrBookGroup>& groups,
                                    const std::vector<TZqvAddrBookPerson>& persons)
{
    // The header is 20 bytes: the 8-byte signature, then the version at offset 8, the group count
    // at 12 and the person count at 16. The damaged-file test patches these offsets directly. All
    // group records follow, then all person records.
    std::vector<unsigned char> b(20);
    memcpy(b.data(), "VLADBOOK", 8);
    const uint32_t head[3] = {ZQVSIM_ADDRBOOK_FILE_VERSION, static_cast<uint32_t>(groups.size()), static_cast<uint32_t>(persons.size())};
    memcpy(b.data() + 8, head, sizeof(head));
    const unsigned char* pg = reinterpret_cast<const unsigned char*>(groups.data());
    b.insert(b.end(), pg, pg + groups.size() * sizeof(TZqvAddrBookGroup));
    const unsigned char* pp = reinterpret_cast<const unsigned char*>(persons.data());
    b.insert(b.end(), pp, pp + persons.size() * sizeof(TZqvAddrBookPerson));
    return b;
}

// The root's two groups, one person in the root and one in each group.
std::vector<unsigned char> TwoGroupBook()
{
    // Group 0 is the root. It has no record of its own and appears only as the parent of both
    // groups and as the group of "Lobby".
    return BookFile({BookGroup(1, 0, "Rooms"), BookGroup(2, 0, "Halls")},
                    {BookPerson(0, "Lobby", "100"), BookPerson(1, "Room 1", "101"), BookPerson(2, "Hall A", "201")});
}

std::string Utf8Path(const std::wstring& path)
{
    // With length -1 the count includes the terminating null: a path of three ASCII characters
    // gives 4, and the string is made 3 long. The second call writes that null over the string's
    // own terminator. An empty path gives 1 and skips the second call.
    int n = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}
}  // namespace

// The fixture's helpers build on one another: Start logs in, InitBook opens the book, and Import
// feeds it a file. The helpers wait on counts of recorded calls and messages, so old records have
// to be cleared before each wait. An ASSERT inside a helper ends only that helper, not the test
// that called it.
class AddressBook : public ContactWorld
{
protected:
    void TearDown() override
    {
        // The session ends while the world built by the base class still stands.
        LogOut();
        ContactWorld::TearDown();
    }
    // The organisation text goes into the simulated world as it is; most tests here need none.
    void Start(const std::string& organisation = "")
    {
        LoadWorld({BookAlice()}, "{}", organisation);
        ASSERT_TRUE(LogIn("alice", "Alice-pw1", false));
        Settle();
        // Login leaves messages and calls of its own; dropping them lets the tests count from
        // zero.
        ClearSeen();
        ForgetCalls();
    }
    // Points the book at its file in the user folder and waits for the answer.
    void InitBook()
    {
        ASSERT_EQ(0, Contact()->AddrInitAddrBookCmd(Utf8Path(UserFolder() + L"AddrBook.zqv").c_str()));
        // The wait is for exactly one clearing call, so it relies on Start having forgotten
        // earlier calls. The clearing call is the visible sign that the answer has arrived and the
        // gate is open.
        ASSERT_TRUE(PumpUntil([&] { return CountCalls("ZqvMt_AddrClearAddrBookCmd") == 1; }))
            << "the initialisation answer empties the book";
        Settle();
        ForgetCalls();
    }
    // Imports a file; true once the chain is quiet again.
    void Import(const std::wstring& name, const std::vector<unsigned char>& bytes)
    {
        const std::wstring path = UserFolder() + name;
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        // The result 0 proves little, since a request refused before initialisation returns 0 as
        // well. Only the load answer awaited next shows that the import ran.
        ASSERT_EQ(0, Contact()->AddrBookLoadLocalRosterInfoReq(Utf8Path(path).c_str()));
        // Callers that import repeatedly must clear the seen messages first, or the previous load
        // answer would end this wait at once.
        ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_ADDRBOOK_LOAD_ROSTER_RSP) > 0; }));
        // The load answer comes before the group and person requests; settling lets that chain run
        // out.
        Settle();
    }
    // The persons the import notifications carried, in order.
    std::vector<std::string> ImportedNames()
    {
        // Each notification carries a 4-byte count followed by that many person records. The names
        // are joined over all notifications, so the result also shows the order in which the
        // groups were read.
        std::vector<std::string> v;
        for (const TSeenMsg& m : SeenOf(MTC_UI_ADDRBOOK_GET_ROSTER_RSP))
        {
            if (m.record.size() < 4)
                continue;
            uint32_t n = 0;
            memcpy(&n, m.record.data(), 4);
            // The count is checked against the bytes present: a record claiming 5 persons but
            // holding 2 yields 2 names.
            for (uint32_t i = 0; i < n && 4 + (i + 1) * sizeof(TZqvAddrBookPerson) <= m.record.size(); ++i)
            {
                TZqvAddrBookPerson p;
                memcpy(&p, m.record.data() + 4 + i * sizeof(TZqvAddrBookPerson), sizeof(p));
                v.push_back(p.achName);
            }
        }
        return v;
    }
    uint32_t LoadError()
    {
        std::vector<TSeenMsg> v = SeenOf(MTC_UI_ADDRBOOK_LOAD_ROSTER_RSP);
        // 0 means success, so a missing or too short answer is given a value of its own instead of
        // passing for one. With several answers the last one counts.
        return v.empty() || v.back().record.size() < 4 ? 0xFFFFFFFFu : v.back().As<uint32_t>();
    }
};

TEST_F(AddressBook, RequestsBeforeTheInitialisationAnswerAreRefusedAndSendNothing)
{
    Start();
    TZqvAddrBookPerson person = BookPerson(0, "Lobby", "100");
    // The four requests return 0 although they are refused, so the proof lies in the missing
    // library calls and messages checked after settling.
    EXPECT_EQ(0, Contact()->AddrBookAddRosterReq(&person));
    EXPECT_EQ(0, Contact()->AddrBookLoadLocalRosterInfoReq("C:\\book.zqv"));
    EXPECT_EQ(0, Contact()->AddrBookGetGroupInfoByGroupSnReq(0, 32));
    EXPECT_EQ(0, Contact()->AddrBookGetRosterInfoByGroupSnReq(0, 32));
    Settle();
    EXPECT_EQ(0, CountCalls("ZqvMt_AddrBook"));
    EXPECT_TRUE(Seen().empty());

    // Once answered, an added person is in the book's file and comes back as 12270.
    InitBook();
    EXPECT_EQ(0, Contact()->AddrBookAddRosterReq(&person));
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_ADDRBOOK_ADD_ROSTER_RSP) == 1; }));
    EXPECT_EQ(1u, ZqvSimAddrBook_CountPersons());
    // The file holds the 20-byte header and one person record, with no groups: the person refused
    // earlier was not queued and added later.
    EXPECT_EQ(20u + sizeof(TZqvAddrBookPerson), ReadFileBytes(UserFolder() + L"AddrBook.zqv").size());
}

TEST_F(AddressBook, ARootWithTwoGroupsIsReadAsThreePersonRequestsAndOneEnd)
{
    Start();
    InitBook();
    ClearSeen();
    // Persons are asked for group by group, the root first and then groups 1 and 2. "Lobby" sits
    // in the root and would be missing if only the listed groups were read.
    Import(L"two.zqv", TwoGroupBook());
    EXPECT_EQ(0u, LoadError());
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_AddrBookGetRosterInfoByGroupSnReq 0 32",
                                        "ZqvMt_AddrBookGetRosterInfoByGroupSnReq 1 32",
                                        "ZqvMt_AddrBookGetRosterInfoByGroupSnReq 2 32"}),
              Calls("ZqvMt_AddrBookGetRosterInfoByGroupSnReq"));
    EXPECT_EQ((std::vector<std::string>{"Lobby", "Room 1", "Hall A"}), ImportedNames());
    // One end is told for the whole import, not one per group.
    EXPECT_EQ(1, CountSeen(MTC_UI_ADDRBOOK_GET_ROSTER_FIN));
    EXPECT_EQ(0u, ZqvSimAddrBook_CountPersons()) << "the book is emptied after the import";
}

TEST_F(AddressBook, DamagedAndForeignFilesGetAnErrorAndTheNextGoodImportIsWhole)
{
    Start();
    InitBook();
    std::vector<unsigned char> good = TwoGroupBook();
    // Ten bytes are cut from the last person while the header still counts three.
    std::vector<unsigned char> shortFile(good.begin(), good.end() - 10);
    std::vector<unsigned char> tooMany = good;
    // Only the person count at offset 16 is changed. Multiplied by the record size it no longer
    // fits in 32 bits, so a size check done in 32 bits could be fooled.
    const uint32_t dwHuge = 0x7FFFFFFF;
    memcpy(tooMany.data() + 16, &dwHuge, 4);
    std::vector<unsigned char> foreign = good;
    // The first four signature bytes become the start of a ZIP archive; the rest of the file stays
    // as it was.
    memcpy(foreign.data(), "PK\x03\x04", 4);
    std::vector<unsigned char> newer = good;
    // Offset 8 holds the low byte of the little-endian version, which makes the file one version
    // too new.
    newer[8] = static_cast<unsigned char>(ZQVSIM_ADDRBOOK_FILE_VERSION + 1);
    struct
    {
        const wchar_t* pszName;
        std::vector<unsigned char> bytes;
    } cases[] = {{L"short.zqv", shortFile}, {L"count.zqv", tooMany}, {L"foreign.zqv", foreign},
                 {L"newer.zqv", newer}, {L"empty.zqv", {}}};
    for (const auto& c : cases)
    {
        // Cleared for each case, so that an answer to the previous file cannot be taken for this
        // one's.
        ClearSeen();
        ForgetCalls();
        Import(c.pszName, c.bytes);
        EXPECT_EQ(static_cast<uint32_t>(ZQVMT_ADDRBOOK_BAD_FILE), LoadError()) << c.pszName;
        // A refused file stops the chain at the load answer: no groups are asked for and no end is
        // told.
        EXPECT_EQ(0, CountCalls("ZqvMt_AddrBookGetGroupInfoByGroupSnReq")) << c.pszName;
        EXPECT_EQ(0, CountSeen(MTC_UI_ADDRBOOK_GET_ROSTER_FIN)) << c.pszName;
    }
    ClearSeen();
    ForgetCalls();
    // Import would create the file before loading it, so the request is made directly here. A file
    // that cannot be opened gets a different error from one with bad content.
    ASSERT_EQ(0, Contact()->AddrBookLoadLocalRosterInfoReq(Utf8Path(UserFolder() + L"missing.zqv").c_str()));
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_ADDRBOOK_LOAD_ROSTER_RSP) > 0; }));
    EXPECT_EQ(static_cast<uint32_t>(ZQVMT_ADDRBOOK_FILE_ERROR), LoadError());

    ClearSeen();
    ForgetCalls();
    // The same bytes the damaged copies were made from now import completely, so the six failures
    // left no state that blocks or mixes into a later import.
    Import(L"good.zqv", good);
    EXPECT_EQ((std::vector<std::string>{"Lobby", "Room 1", "Hall A"}), ImportedNames());
    EXPECT_EQ(1, CountSeen(MTC_UI_ADDRBOOK_GET_ROSTER_FIN));
}

TEST_F(AddressBook, AnImportBrokenOffByAGroupErrorLeavesNothingForTheNext)
{
    Start();
    InitBook();
    ClearSeen();
    // The root's group answer fails: the read stops, no end is told.
    // The library takes the root's group request but the answer is a failure.
    ZqvSim_SetResult("ZqvMt_AddrBookGetGroupInfoByGroupSnReq", 1);
    Import(L"two.zqv", TwoGroupBook());
    ASSERT_TRUE(PumpUntil([&] { return CountCalls("ZqvMt_AddrBookGetGroupInfoByGroupSnReq") == 1; }));
    // Put back before the failure is injected, so that the second import below can get its groups.
    ZqvSim_SetResult("ZqvMt_AddrBookGetGroupInfoByGroupSnReq", 0);
    // The answer carries the error together with serial number 0, the root.
    TZqvAddrBookSnAnswer fail = {ZQVMT_ADDRBOOK_FILE_ERROR, 0};
    const std::vector<unsigned char> failBody(reinterpret_cast<const unsigned char*>(&fail),
                                              reinterpret_cast<const unsigned char*>(&fail) + sizeof(fail));
    Inject(EV_ZQVMT_ADDRBOOK_GROUP_INFO_RSP, failBody);
    // The end of the group answer follows the failed answer, as it would after a good one. It must
    // not set the person requests going again.
    Inject(EV_ZQVMT_ADDRBOOK_GROUP_INFO_FIN, failBody);
    Settle();
    EXPECT_EQ(0, CountCalls("ZqvMt_AddrBookGetRosterInfoByGroupSnReq"));
    EXPECT_EQ(0, CountSeen(MTC_UI_ADDRBOOK_GET_ROSTER_FIN));

    // The next import reads its own groups only and ends once.
    ClearSeen();
    ForgetCalls();
    // Group 5 is used in neither list of the first file, so a request for group 1 or 2 would
    // betray groups left over from the broken import. The root is asked for even though it holds
    // no person this time.
    Import(L"one.zqv", BookFile({BookGroup(5, 0, "Desk")}, {BookPerson(5, "Desk 1", "501")}));
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_AddrBookGetRosterInfoByGroupSnReq 0 32",
                                        "ZqvMt_AddrBookGetRosterInfoByGroupSnReq 5 32"}),
              Calls("ZqvMt_AddrBookGetRosterInfoByGroupSnReq"));
    EXPECT_EQ((std::vector<std::string>{"Desk 1"}), ImportedNames());
    EXPECT_EQ(1, CountSeen(MTC_UI_ADDRBOOK_GET_ROSTER_FIN));
}

TEST_F(AddressBook, FriendsConferencesAreNotAskedWithoutThePlatformApi)
{
    LoadWorld({BookAlice()});
    // The platform API is silenced before login, so the account gets its XMPP session but no API
    // login.
    ASSERT_EQ(1, ZqvSim_SetServerState("api", "silent"));
    ASSERT_TRUE(LogIn("alice", "Alice-pw1", false));
    Settle();
    ForgetCalls();
    // Checks the precondition; with the API logged in, the missing request below would prove
    // nothing.
    ASSERT_EQ(0, Contact()->IsPlatformApiLoginSuc());
    EXPECT_EQ(0, Contact()->QueryFriendConferenceInfoCmd(7));
    Settle();
    EXPECT_EQ(0, CountCalls("ZqvMt_IMGetFriendConferenceReq")) << "the XMPP session alone is not enough";
}

TEST_F(AddressBook, FriendsConferencesAnswerFromTheWorldAndRefusalsCarryNoRecord)
{
    // The world's friends in conferences ride behind the organisation's member of the world.
    Start("{\"version\":1,\"departments\":[],\"people\":[]},"
          "\"friendConferences\":[{\"jid\":\"bob@im.test\",\"conf\":\"0512345\"}]");
    // The API login finishes separately from the XMPP login that Start waits for, and the query is
    // not sent without it.
    ASSERT_TRUE(PumpUntil([&] { return Contact()->IsPlatformApiLoginSuc() != 0; }));
    Settle();
    ClearSeen();
    ForgetCalls();
    Contact()->QueryFriendConferenceInfoCmd(7);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_QUERY_FRIEND_CONF_INFO_ACK) == 1; }));
    EXPECT_EQ(1, CountCalls("ZqvMt_IMGetFriendConferenceReq 7"));

    const std::vector<TSeenMsg> answers = SeenOf(MTC_UI_QUERY_FRIEND_CONF_INFO_ACK);
    // The size is checked before the bytes are read as the structure.
    ASSERT_EQ(sizeof(TZqvFriendConferenceInfo), answers[0].record.size());
    const TZqvFriendConferenceInfo& got = answers[0].As<TZqvFriendConferenceInfo>();
    // The 7 given with the query comes back in the answer, which lets a caller match the two.
    EXPECT_EQ(7u, got.dwValue);
    ASSERT_EQ(1u, got.dwCount);
    EXPECT_STREQ("bob@im.test", got.atEntry[0].achJid);
    EXPECT_STREQ("0512345", got.atEntry[0].achConfE164);

    // A refusal is told without a record; another session's answer not at all.
    ClearSeen();
    const std::vector<unsigned char> info(sizeof(TZqvFriendConferenceInfo), 0);
    // An error with the right session handle: reported as a failure.
    Inject(EV_ZQVMT_IM_FRIEND_CONF_ACK, ErrHandleBody(1, ZqvSimIm_GetHandle()), info);
    // No error, but a handle one higher than the session's: dropped without any message.
    Inject(EV_ZQVMT_IM_FRIEND_CONF_ACK, ErrHandleBody(0, ZqvSimIm_GetHandle() + 1), info);
    // The right handle and no error, but only 100 bytes where the whole record is needed: reported
    // as a failure, which makes two in all.
    Inject(EV_ZQVMT_IM_FRIEND_CONF_ACK, ErrHandleBody(0, ZqvSimIm_GetHandle()), std::vector<unsigned char>(100, 0));
    Settle();
    EXPECT_EQ(2, CountSeen(MTC_UI_QUERY_FRIEND_CONF_INFO_NACK)) << "the refusal, and an answer too short for its record";
    EXPECT_EQ(0, CountSeen(MTC_UI_QUERY_FRIEND_CONF_INFO_ACK));
}
