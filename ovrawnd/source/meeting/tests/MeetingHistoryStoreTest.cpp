// The meeting history's records: call modes and durations, deleting, the day
// filters and the search.
#include "meeting/tests/MeetingHistoryKit.h"

using namespace meetingtest;

namespace {
// Loads the empty history before each test and drops the calls that caused, so list.calls holds
// only what the test itself brings about.
class MeetingHistoryStore : public MeetingHistoryBase
{
protected:
    void SetUp() override
    {
        MeetingHistoryBase::SetUp();
        store.LoadCallHistory();
        list.calls.clear();
    }
};
}

TEST_F(MeetingHistoryStore, ConnectingAndEndingChangeTheModeAndWriteTheDuration)
{
    // Connecting lowers the mode by 2, so 4 becomes 2 and 8 becomes 6, and ending keeps that
    // value. The cases with modes 7 and 8 run with the audio flag set, those with 3 and 4 without
    // it.
    struct TCase
    {
        int nMode, bAudio, nConnected, nEnded;
    } cases[] = {
        {4, 0, 2, 2}, {8, 1, 6, 6}, {3, 0, 1, 1}, {7, 1, 5, 5},
    };
    for (const TCase& c : cases)
    {
        store.ClearAllRecord(true);
        world.bAudio = c.bAudio;
        store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow, c.nMode));
        store.UpdateCallMode(L"7001", L"Weekly renamed", false);
        ASSERT_EQ(1, store.GetRecordCount()) << c.nMode;
        EXPECT_EQ(c.nConnected, store.GetRecords()[0].nCallMode) << c.nMode;
        EXPECT_STREQ(L"Weekly renamed", store.GetRecords()[0].szName);
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds, hence 01:02:05 below.
        world.tNow += 3725;
        store.UpdateCallDuration(L"7001");
        EXPECT_EQ(c.nEnded, store.GetRecords()[0].nCallMode) << c.nMode;
        EXPECT_STREQ(L"01:02:05", store.GetRecords()[0].szLastTime);
        // The mode is read from the disk as well, so ending a call must save the file.
        EXPECT_EQ(c.nEnded, OnFile(File(), "demo1@velmora.local")[0].nCallMode);
    }
}

TEST_F(MeetingHistoryStore, AConnectionOfAConnectedNumberAddsARecord)
{
    // With the active flag set and a record already in connected mode 1, UpdateCallMode must
    // append a record instead of changing the first.
    world.bActive = 1;
    store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow, 1));
    store.UpdateCallMode(L"7001", L"Weekly", false);
    ASSERT_EQ(2, store.GetRecordCount());
    EXPECT_EQ(2, store.GetRecords()[1].nCallType);
    EXPECT_EQ(1, store.GetRecords()[1].nCallMode);
    EXPECT_STREQ(L"--:--:--", store.GetRecords()[1].szLastTime);
    // The last argument decides the type of the new record: false gave type 2 above, true gives
    // type 1.
    store.UpdateCallMode(L"5001", L"Peer", true);
    EXPECT_EQ(1, store.GetRecords()[2].nCallType);
    store.UpdateCallDuration(L"9999");   // nothing to end
    EXPECT_EQ(3, store.GetRecordCount());
}

// Hours run past 24 and may grow to three digits: 90001 is 25 * 3600 + 1 and 360000 is 100 * 3600.
TEST_F(MeetingHistoryStore, DurationsCountHoursInTotal)
{
    EXPECT_EQ(std::wstring(L"00:00:00"), static_cast<const wchar_t*>(CMeetingHistoryLogic::FormatDuration(0)));
    EXPECT_EQ(std::wstring(L"23:59:59"), static_cast<const wchar_t*>(CMeetingHistoryLogic::FormatDuration(86399)));
    EXPECT_EQ(std::wstring(L"25:00:01"), static_cast<const wchar_t*>(CMeetingHistoryLogic::FormatDuration(90001)));
    EXPECT_EQ(std::wstring(L"100:00:00"), static_cast<const wchar_t*>(CMeetingHistoryLogic::FormatDuration(360000)));
}

TEST_F(MeetingHistoryStore, DeletesByNumberAndByTime)
{
    store.AddCallRecord(Conference(L"7001", L"A", world.tNow - 300));
    store.AddCallRecord(Conference(L"7002", L"B", world.tNow - 200));
    store.AddCallRecord(Conference(L"7001", L"A", world.tNow - 100));
    store.AddCallRecord(Conference(L"7002", L"B", world.tNow - 50));
    list.calls.clear();
    store.DeleteRecordsByNumber(L"7001");
    EXPECT_EQ(2, store.GetRecordCount());
    // Two records of 7001 go, yet the list is told once for the number.
    EXPECT_EQ(std::vector<std::wstring>{L"RemoveRoom 7001"}, list.calls);

    // The formatted time is the key here, so the two records left have different times, 150
    // seconds apart.
    const CUIString strTime = CMeetingHistoryLogic::FormatCallTime(static_cast<int32_t>(world.tNow - 50));
    list.calls.clear();
    store.DeleteRecordByTime(strTime);
    ASSERT_EQ(1, store.GetRecordCount());
    EXPECT_EQ(world.tNow - 200, store.GetRecords()[0].nCallTime);
    EXPECT_EQ(std::vector<std::wstring>{L"RemoveDetail 7002 " + std::wstring(strTime)}, list.calls);
    store.DeleteRecordByTime(L"1999-01-01 00:00:00");
    EXPECT_EQ(1, store.GetRecordCount());
    EXPECT_EQ(1u, OnFile(File(), "demo1@velmora.local").size());
}

// The filters reach back from today: yesterday's also shows today, and the week's takes in the
// record of three days ago but not that of ten. Each change hides all rows first and then shows
// the matches in the order they were added.
TEST_F(MeetingHistoryStore, DayFiltersShowTheRecordsOfTheirDays)
{
    const time_t tDay = 24 * 3600;
    store.AddCallRecord(Conference(L"1000", L"Ten days", world.tNow - 10 * tDay));
    store.AddCallRecord(Conference(L"3000", L"Three days", world.tNow - 3 * tDay));
    store.AddCallRecord(Conference(L"1001", L"Yesterday", world.tNow - tDay));
    store.AddCallRecord(Conference(L"0000", L"Today", world.tNow));
    struct TCase
    {
        const wchar_t* pszFilter;
        std::vector<std::wstring> shown;
    } cases[] = {
        {L"ShowTodayRecord", {L"HideAllItems", L"Show 0000"}},
        {L"ShowYestodayRecord", {L"HideAllItems", L"Show 1001", L"Show 0000"}},
        {L"ShowThisWeekRecord", {L"HideAllItems", L"Show 3000", L"Show 1001", L"Show 0000"}},
        {L"ShowAllRecord", {L"HideAllItems", L"Show 1000", L"Show 3000", L"Show 1001", L"Show 0000"}},
    };
    for (const TCase& c : cases)
    {
        list.calls.clear();
        store.SetShowRecordType(c.pszFilter);
        EXPECT_EQ(c.shown, list.calls) << c.pszFilter;
    }
    list.calls.clear();
    store.SetShowRecordType(L"ShowAllRecord");
    EXPECT_TRUE(list.calls.empty()) << "the filter already set changes nothing";
}

TEST_F(MeetingHistoryStore, SearchFindsConferencesButNeverAPointToPointPeer)
{
    store.AddCallRecord(Conference(L"7001", L"Weekly review", world.tNow));
    // Type 1 makes this a point-to-point record, which neither its name nor its number may find.
    store.AddCallRecord(Conference(L"5001", L"Alice", world.tNow, 1, 1));
    list.calls.clear();
    EXPECT_FALSE(store.SearchRecord(L"Alice"));
    EXPECT_FALSE(store.SearchRecord(L"5001"));
    EXPECT_TRUE(store.SearchRecord(L"Weekly"));
    EXPECT_TRUE(store.SearchRecord(L"7001"));
    // Four searches give four HideAllItems, and only the two that match a conference add a Show.
    const std::vector<std::wstring> expected = {L"HideAllItems", L"HideAllItems", L"HideAllItems", L"Show 7001",
                                                L"HideAllItems", L"Show 7001"};
    EXPECT_EQ(expected, list.calls);
    list.calls.clear();
    // Empty text and text with an asterisk are refused before the list is touched, so the rows on
    // show stay.
    EXPECT_FALSE(store.SearchRecord(L""));
    EXPECT_FALSE(store.SearchRecord(L"Week*"));
    EXPECT_TRUE(list.calls.empty());
    store.SetSearchMode(false);
    EXPECT_TRUE(list.calls.empty()) << "switching off while off does nothing";
    store.SetSearchMode(true);
    store.SetSearchMode(false);
    EXPECT_EQ((std::vector<std::wstring>{L"Search on", L"Search off"}), list.calls);
}

TEST_F(MeetingHistoryStore, TheRunningConferenceNamesItsRecords)
{
    store.AddCallRecord(Conference(L"7001", L"", world.tNow));
    // The conference's number and name are set while bInMConf is still 0, so the first call must
    // leave the record unnamed.
    world.confE164 = "7001";
    world.confName = "Weekly";
    store.UpdateMeetingName();
    EXPECT_STREQ(L"", store.GetRecords()[0].szName) << "only in a conference";
    world.bInMConf = 1;
    list.calls.clear();
    store.UpdateMeetingName();
    EXPECT_STREQ(L"Weekly", store.GetRecords()[0].szName);
    EXPECT_EQ(std::vector<std::wstring>{L"Name 7001 Weekly 2"}, list.calls);
}
