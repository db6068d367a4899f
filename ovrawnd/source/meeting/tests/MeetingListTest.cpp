// The meeting list: the three meeting-manager lists merged, filtered and
// ordered, the rows' texts, the search and the calls into a meeting.
#include <gtest/gtest.h>

#include <ctime>

#include "meeting/MeetingItem.h"
#include "meeting/MeetingListLogic.h"
#include "meeting/tests/MeetingTestKit.h"

using namespace meetingtest;

namespace {

// Checks the list logic without any window: stub modules supply the raw lists, and this record
// collects what the logic sends out through its hooks. A test fills the modules, calls the logic,
// then compares the listed meetings, the recorded pops, boxes and joins, and the names of the
// requests the conference stub received. Item texts are built against a fixed clock, and what goes
// to the listener is caught by a recording one.
struct TListCalls
{
    std::vector<std::wstring> pops, boxes;
    std::vector<std::pair<std::string, int>> joins;
};
// The hooks given to SetEnv capture nothing, so they reach the running test's record through this
// pointer. It is valid from SetUp to TearDown; a hook called outside that span would write through
// null.
TListCalls* g_pListCalls = nullptr;

class MeetingList : public ::testing::Test
{
protected:
    TMeetingModules modules;
    TListCalls calls;
    // One instance serves every test, so its meetings, listener and hooks have to be put back each
    // time.
    CMeetingListLogic& logic = CMeetingListLogic::Instance();

    static void SetUpTestSuite() { UseEnglishTexts(); }
    void SetUp() override
    {
        g_pListCalls = &calls;
        // The hooks in order: the parent window, a pop-up text, a message box and the join. The
        // first two strings are recorded by their resource key, so the checks don't depend on the
        // language.
        logic.SetEnv({[]() -> HWND { return nullptr; },
                      [](const wchar_t* k, const wchar_t*, int, int) { g_pListCalls->pops.push_back(k); },
                      [](const wchar_t* k, const wchar_t*, int) -> UINT {
                          g_pListCalls->boxes.push_back(k);
                          // Answers the box at once, so no test waits for a user.
                          return 1;
                      },
                      [](const TMeetingInfo& t, int bAudio) { g_pListCalls->joins.push_back({t.achNumber, bAudio}); }});
        // Emptied before the rebuild below, which then runs on empty modules and leaves an empty
        // list.
        logic.ClearMeetings();
        logic.SetListener(nullptr);
        logic.RebuildMeetingList();   // leaves no refresh pending
    }
    void TearDown() override
    {
        logic.ClearMeetings();
        logic.SetListener(nullptr);
        logic.ResetEnv();
        g_pListCalls = nullptr;
    }
    // Number and kind are enough to check both the content and the order of the list.
    std::vector<std::pair<std::string, int>> Listed() const
    {
        std::vector<std::pair<std::string, int>> v;
        for (const CMeetingItem* p : logic.GetMeetings())
            v.push_back({p->GetInfo().achNumber, p->GetKind()});
        return v;
    }
};

// Stands in for the list control and notes each hit and each mode change in the order they arrive.
class CRecordingList : public IMeetingListInterface
{
public:
    std::vector<std::wstring> found;
    std::vector<bool> modes;
    void SearchByName(const CUIString& s) override { found.push_back(static_cast<const wchar_t*>(s)); }
    void SetSearchMode(bool b) override { modes.push_back(b); }
};

// The number doubles as the name, so a test can tell records apart by one string.
TMeetingInfo Info(int nKind, const char* pszNumber)
{
    std::unique_ptr<TMeetingInfo> p(new TMeetingInfo());
    p->nKind = nKind;
    strcpy(p->achNumber, pszNumber);
    strcpy(p->achName, pszNumber);
    return *p;
}

// Local time of a fixed clock.
time_t LocalClock(int y, int mo, int d, int h, int mi)
{
    struct tm t = {};
    // Takes the year and month as they are written and converts them to what mktime expects; -1
    // leaves daylight saving to mktime.
    t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_isdst = -1;
    return mktime(&t);
}

}  // namespace

TEST_F(MeetingList, MergesTheThreeListsAndDropsLaterDuplicateNumbers)
{
    // 7001 is in all three lists. The running one is taken first, so the booked meeting and the
    // room with that number are dropped, and four of the six entries remain.
    modules.conf.running = {Running("7001", "Weekly"), Running("7002", "Daily")};
    modules.conf.booked = {Booked("7001", "Weekly booked"), Booked("7101", "Review")};
    modules.conf.rooms = {Room("7001", "Room 7001"), Room("8801", "Room A")};
    logic.RebuildMeetingList();

    const std::vector<std::pair<std::string, int>> expected = {{"7001", 1}, {"7002", 1}, {"8801", 3}, {"7101", 4}};
    EXPECT_EQ(expected, Listed());
    EXPECT_STREQ("Weekly", logic.GetMeetings()[0]->GetInfo().achName) << "the running conference is kept";
    // A rebuild also ends a pending refresh.
    EXPECT_FALSE(logic.IsRefreshPending());
}

TEST_F(MeetingList, ListsFreeRoomsAndOnlyTheVipRoomsThatNameTheOwnAccount)
{
    // A room that is not VIP is listed when free. A VIP room needs a member that names the own
    // account, and the member's kind decides which field is compared: 1 the E.164 number, 2 the
    // account, 5 the kaid. That is why V4 is not listed: its kind 2 member has the own kaid but
    // the account demo2. Texts must match in full, so "demo" does not match demo1.
    struct TCase
    {
        const char* pszWhat;
        std::vector<uint8_t> room;
        bool bListed;
    } cases[] = {
        {"free room", Room("8001", "Free"), true},
        {"busy room", Room("8002", "Busy", 1), false},
        {"VIP by kaid", Room("8003", "V1", 0, 1, {{2, "demo2", ""}, {5, "", "kaid-demo1"}}), true},
        {"VIP by account", Room("8004", "V2", 0, 1, {{2, "demo1", ""}}), true},
        {"VIP by E.164", Room("8005", "V3", 0, 1, {{1, "0512110000001", ""}}), true},
        {"VIP of others", Room("8006", "V4", 0, 1, {{1, "0512110000002", ""}, {2, "demo2", "kaid-demo1"}}), false},
        {"VIP without members", Room("8007", "V5", 0, 1), false},
        {"VIP by a prefix only", Room("8008", "V6", 0, 1, {{2, "demo", ""}}), false},
    };
    for (const TCase& c : cases)
    {
        // The one room replaces the previous case's, so the list has either one entry or none.
        modules.conf.rooms = {c.room};
        logic.RebuildMeetingList();
        EXPECT_EQ(c.bListed ? 1u : 0u, logic.GetMeetings().size()) << c.pszWhat;
    }
    // A VIP room that is listed gets the mark in front of its display name.
    modules.conf.rooms = {Room("8003", "V1", 0, 1, {{5, "", "kaid-demo1"}})};
    logic.RebuildMeetingList();
    ASSERT_EQ(1u, logic.GetMeetings().size());
    EXPECT_EQ(std::wstring(L"[VIP] V1"), static_cast<const wchar_t*>(logic.GetMeetings()[0]->GetName()));
}

TEST_F(MeetingList, ComparesMemberTextsUpToTheirTerminatorAndClampsTheCount)
{
    std::vector<uint8_t> raw = Room("8010", "Vip", 0, 1, {{2, "demo1", ""}});
    // Bytes after the account's terminator are left over by the sender.
    TVConfInfo* p = reinterpret_cast<TVConfInfo*>(raw.data());
    // "demo1" fills bytes 0 to 4 and its terminator is byte 5, so the 20 bytes from 6 on are
    // leftovers. A comparison of the whole field would miss the account and drop the room.
    memset(p->atMember[0].achAddr + 6, 'x', 20);
    // The second room claims 5000 members while it carries none. The count is cut to 193 in the
    // record, so later loops over the members have a bound.
    modules.conf.rooms = {raw, Room("8011", "Lying", 0, 0, {}, 5000)};
    logic.RebuildMeetingList();
    ASSERT_EQ(2u, logic.GetMeetings().size());
    TMeetingInfo t;
    ASSERT_TRUE(logic.FindMeeting(L"8011", t));
    EXPECT_EQ(193, t.nMemberCount);
}

TEST_F(MeetingList, SortsRunningThenVirtualRoomsThenBookedKeepingTheOrderWithinAKind)
{
    // The kinds sort as 1, 3, 4, 2 and not by value, so the idle meeting goes last. r1 was added
    // before r2 and has to stay ahead of it.
    logic.AddMeeting(Info(4, "b"));
    logic.AddMeeting(Info(1, "r1"));
    logic.AddMeeting(Info(3, "v"));
    logic.AddMeeting(Info(1, "r2"));
    logic.AddMeeting(Info(2, "idle"));
    logic.SortMeetings();
    const std::vector<std::pair<std::string, int>> expected = {{"r1", 1}, {"r2", 1}, {"v", 3}, {"b", 4}, {"idle", 2}};
    EXPECT_EQ(expected, Listed());
}

TEST_F(MeetingList, StateTextsOnAFixedClock)
{
    const time_t tNow = LocalClock(2026, 3, 10, 10, 0);
    const std::wstring strBook = English(L"STRING_BOOK_CONF"), strStart = English(L"STRING_START");
    struct TCase
    {
        // Against a clock of 2026-03-10 10:00, a start later on the same day shows its time.
        // Another day shows month and day, and so does 09:00 today, which has already passed. An
        // offset after the time is not applied: 12:30+08:00 reads 12:30. An empty start or month
        // 13 leaves the time out.
        const char* pszStart;
        std::wstring expected;
    } cases[] = {
        {"2026-03-10 12:00:00", L"<f 2>" + strBook + L" 12:00 " + strStart + L"</f>"},
        {"2026-03-10T12:30:00+08:00", L"<f 2>" + strBook + L" 12:30 " + strStart + L"</f>"},
        {"2026-03-11 09:00:00", L"<f 2>" + strBook + L" 03-11 " + strStart + L"</f>"},
        {"2026-03-10 09:00:00", L"<f 2>" + strBook + L" 03-10 " + strStart + L"</f>"},
        {"", L"<f 2>" + strBook + L" " + strStart + L"</f>"},
        {"2026-13-10 09:00:00", L"<f 2>" + strBook + L" " + strStart + L"</f>"},
    };
    for (const TCase& c : cases)
    {
        TMeetingInfo t = Info(4, "b");
        strcpy(t.achStartTime, c.pszStart);
        // The clock is passed in, so the expected texts hold on whatever day the test runs.
        EXPECT_EQ(c.expected, static_cast<const wchar_t*>(CMeetingItem(t).GetStateText(tNow))) << c.pszStart;
    }
    TMeetingInfo tRunning = Info(1, "r");
    EXPECT_EQ(L"<f 2><c #000000>" + English(L"STRING_STATE_CONF") + L"</c></f>",
              static_cast<const wchar_t*>(CMeetingItem(tRunning).GetStateText(tNow)));
    TMeetingInfo tRoom = Info(3, "v");
    // The scale is an index here: 2 stands for 64 parties, and resolution code 21 for 1080P.
    tRoom.nScale = 2, tRoom.nRoomResolution = 21;
    EXPECT_EQ(L"<f 2>" + English(L"STRING_VIRTUAL_CONF_FREE") + L" 64 parties (" +
                  English(L"STRING_VIRTUAL_RES_1080P") + L")</f>",
              static_cast<const wchar_t*>(CMeetingItem(tRoom).GetStateText(tNow)));
    // Index 9 has no count, so the number is left out, and resolution code 3 gives the custom
    // text.
    tRoom.nScale = 9, tRoom.nRoomResolution = 3;
    EXPECT_EQ(L"<f 2>" + English(L"STRING_VIRTUAL_CONF_FREE") + L" " + English(L"STRING_VIRTUAL_CONF_RES_CUSTOM") +
                  L"</f>",
              static_cast<const wchar_t*>(CMeetingItem(tRoom).GetStateText(tNow)))
        << "a scale index outside the table names no count";
    EXPECT_EQ(std::wstring(L"res='IDB_BOOK_MEETING_ICON' restype='png'"),
              static_cast<const wchar_t*>(CMeetingItem(Info(4, "b")).GetIcon()));
    EXPECT_EQ(std::wstring(L"res='IDB_VIRTUAL_MEETING_ICON' restype='png'"),
              static_cast<const wchar_t*>(CMeetingItem(Info(3, "v")).GetIcon()));
}

TEST_F(MeetingList, SearchFindsNothingWhilePendingOrWithAStarAndReportsNamesAndNumbers)
{
    CRecordingList list;
    logic.SetListener(&list);
    modules.conf.running = {Running("7001", "Weekly"), Running("7002", "Daily")};
    modules.conf.rooms = {Room("8801", "Room A")};
    logic.RebuildMeetingList();

    // "Weekly" matches by name and "8801" by number; both reach the listener.
    EXPECT_TRUE(logic.SearchMeeting(L"Weekly"));
    EXPECT_TRUE(logic.SearchMeeting(L"8801"));
    const std::vector<std::wstring> expected = {L"Weekly", L"8801"};
    EXPECT_EQ(expected, list.found);
    EXPECT_FALSE(logic.SearchMeeting(L"Nothing"));
    // A star is no wildcard: the search fails although a name starts with "Week", and the listener
    // still has just its two hits.
    EXPECT_FALSE(logic.SearchMeeting(L"Week*"));
    EXPECT_EQ(2u, list.found.size());

    // Without the gatekeeper the refresh returns 0 but is marked as pending all the same. Until a
    // rebuild ends that, even the name found above gives false and nothing is reported.
    modules.conf.bGk = 0;
    EXPECT_EQ(0, logic.RefreshMeeting());
    EXPECT_TRUE(logic.IsRefreshPending());
    list.found.clear();
    EXPECT_FALSE(logic.SearchMeeting(L"Weekly"));
    EXPECT_TRUE(list.found.empty());
    // The mode change is passed on while the refresh is still pending.
    logic.SetSearchMode(true);
    EXPECT_EQ(std::vector<bool>{true}, list.modes);
}

TEST_F(MeetingList, RefreshAsksForTheFourListsOnlyWithTheGatekeeper)
{
    modules.conf.bGk = 0;
    EXPECT_EQ(0, logic.RefreshMeeting());
    EXPECT_EQ(0, logic.RequestRoomNumber());
    // The stub notes each request by name. It is still empty here, so neither the two refused
    // calls nor the rebuild in SetUp sent anything.
    EXPECT_TRUE(modules.conf.calls.empty());
    modules.conf.bGk = 1;
    EXPECT_EQ(1, logic.RefreshMeeting());
    EXPECT_EQ(1, logic.RequestRoomNumber());
    // The first four come from the refresh, in this order, and the last from the room number
    // request.
    const std::vector<std::string> expected = {"MGRestGetConferenceListReq", "GetBookMeetingListReq",
                                               "MGRestGetVConfListReq", "MGRestGetVConfResourceReq",
                                               "ConfGetConfRoomNumCmd"};
    EXPECT_EQ(expected, modules.conf.calls);
}

TEST_F(MeetingList, CallsJoinOnlyListedMeetingsThatAreNotSm1OrSm4)
{
    // The third argument is the encryption type: 2 for AES, 3 for SM1, 4 for SM4. The first
    // meeting leaves it out.
    modules.conf.running = {Running("7001", "Plain"), Running("7002", "Aes", 2), Running("7003", "Sm1", 3),
                            Running("7004", "Sm4", 4)};
    logic.RebuildMeetingList();

    // The second argument is the audio flag and has to reach the join hook unchanged, so both
    // values are used.
    logic.CallMeeting(L"7001", 1);
    logic.CallMeeting(L"7002", 0);
    logic.CallMeeting(L"7003", 0);
    logic.CallMeeting(L"7004", 1);
    // A number that is not in the list gives the refresh text as a pop-up, with no box and no
    // join.
    logic.CallMeeting(L"7999", 0);

    const std::vector<std::pair<std::string, int>> joins = {{"7001", 1}, {"7002", 0}};
    EXPECT_EQ(joins, calls.joins);
    EXPECT_EQ((std::vector<std::wstring>{L"STRING_SM1_SM4_DONOT_CREATECONF", L"STRING_SM1_SM4_DONOT_CREATECONF"}),
              calls.boxes);
    EXPECT_EQ(std::vector<std::wstring>{L"STRING_MEETING_LIST_ERR_REFRESH"}, calls.pops);
    // Calling is set for the two joined meetings alone; the refused ones leave no trace in the
    // conference module.
    EXPECT_EQ((std::vector<std::string>{"SetCalling", "SetCalling"}), modules.conf.calls);
}

TEST_F(MeetingList, CreatesAConferenceInAVirtualRoomWithTheOwnAddress)
{
    logic.CreateVirtualRoomConf(L"Planning", 120, L"8801");
    // Asserted, since the parameters are read through this pointer.
    ASSERT_TRUE(modules.conf.pCreated);
    const TCreateConfParam& t = *modules.conf.pCreated;
    EXPECT_STREQ("Planning", t.achConfName);
    EXPECT_EQ(120, t.nDuration);
    // The own address is the sole member, and the room number marks the conference as one in a
    // virtual room.
    EXPECT_EQ(1, t.nMemberCount);
    EXPECT_STREQ("0512110000001", t.atMember[0].tMember.achNumber);
    EXPECT_EQ(1, t.atMember[0].tMember.nAddrKind);
    EXPECT_EQ(1, t.nVirtualRoom);
    EXPECT_STREQ("8801", t.achRoomNumber);
    EXPECT_EQ(std::vector<std::string>{"NewCreateConf"}, modules.conf.calls);

    // The own address is the first of three that is not empty: the E.164 number as kind 1, the
    // account as kind 2, the kaid as kind 5. Fields cleared here stay cleared, so the third
    // conference has just the kaid left.
    modules.contact.tSelf.achE164[0] = 0;
    logic.CreateVirtualRoomConf(L"Planning", 60, L"8801");
    EXPECT_STREQ("demo1", modules.conf.pCreated->atMember[0].tMember.achNumber);
    EXPECT_EQ(2, modules.conf.pCreated->atMember[0].tMember.nAddrKind);
    modules.contact.tSelf.achAccount[0] = 0;
    logic.CreateVirtualRoomConf(L"Planning", 60, L"8801");
    EXPECT_STREQ("kaid-demo1", modules.conf.pCreated->atMember[0].tMember.achNumber);
    EXPECT_EQ(5, modules.conf.pCreated->atMember[0].tMember.nAddrKind);
}

TEST_F(MeetingList, TakesTheRunningConferenceNameAndDetailsIntoTheRecord)
{
    modules.conf.running = {Running("7001", "Old name"), Running("7002", "Other")};
    logic.RebuildMeetingList();
    // The conference now running has the number of the first meeting, which is how its name and
    // duration find their record.
    modules.conf.bInMConf = 1;
    strcpy(modules.conf.tInfo.achConfE164, "7001");
    strcpy(modules.conf.tInfo.achConfName, "New name");
    modules.conf.tInfo.wDuration = 90;
    logic.UpdateFromConfInfo();
    TMeetingInfo t;
    // FindMeeting fills a copy, so the record has to be fetched again after each update to see the
    // change.
    ASSERT_TRUE(logic.FindMeeting(L"7001", t));
    EXPECT_STREQ("New name", t.achName);
    EXPECT_EQ(90, t.nDuration);
    EXPECT_EQ(std::wstring(L"New name"), static_cast<const wchar_t*>(logic.GetMeetings()[0]->GetName()));

    // Starts from the record just found, so the number still matches 7001 and the answer goes to
    // that meeting.
    TMeetingInfo tDetail = t;
    tDetail.anVideoFormat[2] = 17;
    tDetail.anVideoFormat[4] = 2048;
    strcpy(tDetail.achName, "Detail name");
    // The formats from the answer enter the record, but "Detail name" does not replace the name
    // shown in the list.
    logic.UpdateFromDetail(tDetail);
    ASSERT_TRUE(logic.FindMeetingWithNumber(L"7001", t));
    EXPECT_EQ(2048, t.anVideoFormat[4]);
    EXPECT_EQ(std::wstring(L"New name"), static_cast<const wchar_t*>(logic.GetMeetings()[0]->GetName()))
        << "a detail answer keeps the display name";
    EXPECT_FALSE(logic.FindMeetingWithNumber(L"7999", t));
}
