// The history page model over real stores: which store answers, the dates of
// the range options counted back from a fixed today, the calendar's marks and
// the page numbers a user types.
#include <gtest/gtest.h>

#include "DBTChatRecordManager.h"
#include "chathistory/ChatRecordPageModel.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/tests/ChatRecordTestKit.h"

using namespace chatrecordtest;

namespace {

// FixedToday reads this on each call, so a test changes the model's today by assigning here.
// HistoryRangeDates leaves its last case's date behind, which is why the fixture below puts 15
// March 2024 back.
TChatDate g_tPageModelToday = {2024, 3, 15};
TChatDate FixedToday() { return g_tPageModelToday; }

SYSTEMTIME ShownDay(int y, int m, int d)
{
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    return st;
}

// The calendar array is indexed by day of the month, so slot 0 is skipped and the caller must pass
// at least 32 entries. With marks at 10 and 14 the result is {10, 14}, in rising order.
std::vector<int> MarkedDays(const unsigned char* abyDays)
{
    std::vector<int> v;
    for (int d = 1; d < 32; ++d)
        if (abyDays[d])
            v.push_back(d);
    return v;
}

}  // namespace

class HistoryPageModel : public ::testing::Test
{
protected:
    // The date source is set through a static call and so outlives any one model. It is installed
    // before each test and cleared after it, so that no later test in the program counts from
    // FixedToday.
    HistoryPageModel() : m_host(L"pagemodel")
    {
        CDbLoadQueue::DetachCurrent();
        CChatRecordPageModel::SetTodaySource(FixedToday);
        g_tPageModelToday = TChatDate{2024, 3, 15};
    }
    ~HistoryPageModel() override
    {
        CChatRecordPageModel::SetTodaySource(nullptr);
        CDbLoadQueue::DetachCurrent();
    }
    // Each pair becomes one row from peer@x at 10:00:00 on its day. The ASSERT inside returns only
    // from Seed, so a failed insert is reported but the calling test still runs on.
    void Seed(const std::vector<std::pair<std::string, std::string>>& dayAndText)
    {
        std::vector<_CHAT_RECORD> rows;
        for (const auto& r : dayAndText)
            rows.push_back(Row("peer@x", r.first + " 10:00:00", r.second));
        ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record").Insert(rows));
    }
    // Reads the page the model stands on and does not reload. After a change of keyword, range or
    // search mode the tests call Reload first.
    static std::vector<std::wstring> PageTexts(CChatRecordPageModel& model)
    {
        std::vector<TChatRecordItem> items;
        model.GetPageRecords(items);
        std::vector<std::wstring> v;
        for (const TChatRecordItem& i : items)
            v.push_back(i.szText);
        return v;
    }

    CTestHost m_host;
};

// A plain TEST without the fixture, so it sets the date source itself and clears it at the end.
// The model gets a null base store because only its dates are read.
TEST(HistoryRangeDates, TheRangeOptionsCountBackFromToday)
{
    // Seven days back from 3 March 2024 crosses 29 February and gives the 25th; in 2023 the same
    // step gives the 24th. Months and years keep the day number unless the target month is too
    // short for it.
    const struct
    {
        TChatDate today;
        int mode;
        const char* start;
    } cases[] = {
        {{2024, 3, 3}, CChatRecordPageModel::RANGE_WEEK, "2024-02-25"},      // leap year
        {{2023, 3, 3}, CChatRecordPageModel::RANGE_WEEK, "2023-02-24"},
        {{2024, 1, 5}, CChatRecordPageModel::RANGE_WEEK, "2023-12-29"},
        {{2024, 3, 20}, CChatRecordPageModel::RANGE_WEEK, "2024-03-13"},
        // No 31 February: the month's last day stands in.
        {{2024, 5, 31}, CChatRecordPageModel::RANGE_3_MONTHS, "2024-02-29"},
        {{2023, 5, 31}, CChatRecordPageModel::RANGE_3_MONTHS, "2023-02-28"},
        {{2024, 2, 10}, CChatRecordPageModel::RANGE_3_MONTHS, "2023-11-10"},
        {{2024, 2, 29}, CChatRecordPageModel::RANGE_YEAR, "2023-02-28"},
        {{2024, 7, 1}, CChatRecordPageModel::RANGE_ALL, ""},
    };
    for (const auto& c : cases)
    {
        char today[16];
        snprintf(today, sizeof(today), "%.4d-%.2d-%.2d", c.today.nYear, c.today.nMonth, c.today.nDay);
        SCOPED_TRACE(std::string(today) + " mode " + std::to_string(c.mode));
        // Today is assigned before the model is built, so the case holds whether the dates are
        // worked out in the constructor, in SetRangeMode or when they are read.
        g_tPageModelToday = c.today;
        CChatRecordPageModel::SetTodaySource(FixedToday);
        CChatRecordPageModel model(nullptr);
        model.SetRangeMode(c.mode);
        EXPECT_EQ(c.start, model.GetStartDate());
        // A bounded range ends on today itself. RANGE_ALL has neither bound, and both strings are
        // then empty.
        EXPECT_EQ(c.mode == CChatRecordPageModel::RANGE_ALL ? std::string() : std::string(today), model.GetEndDate());
    }
    CChatRecordPageModel::SetTodaySource(nullptr);
    // The century rule: 2000 divides by 400 and is a leap year, while 1900 divides by 100 only and
    // is not.
    EXPECT_EQ(29, CChatRecordPageModel::DaysInMonth(2000, 2));
    EXPECT_EQ(28, CChatRecordPageModel::DaysInMonth(1900, 2));
}

TEST_F(HistoryPageModel, TheCalendarMarksOnlyDaysInsideTheRangeUpToToday)
{
    // With today at 15 March the week starts on 8 March. Only the 10th and the 14th fall inside
    // it; 1 March lies in the shown month but before the range.
    Seed({{"2024-01-20", "january"}, {"2024-02-05", "february"}, {"2024-03-01", "first"}, {"2024-03-10", "tenth"},
          {"2024-03-14", "fourteenth"}});
    CP2PChatRecord base(L"peer@x", 1, 1);
    CChatRecordPageModel model(&base);
    unsigned char days[32];
    SYSTEMTIME month = {};
    model.SetRangeMode(CChatRecordPageModel::RANGE_WEEK);
    EXPECT_FALSE(model.GetCalendarMarks(ShownDay(2024, 4, 30), &month, days)) << "a later month";
    EXPECT_FALSE(model.GetCalendarMarks(ShownDay(2024, 1, 31), &month, days)) << "before the week";
    ASSERT_TRUE(model.GetCalendarMarks(ShownDay(2024, 3, 31), &month, days));
    // The test asks for the 31st and gets the 15th back, so the returned day is cut to today.
    EXPECT_EQ(15, month.wDay) << "the current month ends at today";
    EXPECT_EQ((std::vector<int>{10, 14}), MarkedDays(days));

    // Without a lower bound February can be shown and 1 March gets its mark. The marks follow
    // SetRangeMode without a Reload.
    model.SetRangeMode(CChatRecordPageModel::RANGE_ALL);
    ASSERT_TRUE(model.GetCalendarMarks(ShownDay(2024, 2, 29), &month, days));
    EXPECT_EQ((std::vector<int>{5}), MarkedDays(days));
    ASSERT_TRUE(model.GetCalendarMarks(ShownDay(2024, 3, 31), &month, days));
    EXPECT_EQ((std::vector<int>{1, 10, 14}), MarkedDays(days));
}

TEST_F(HistoryPageModel, TypedPageNumbersReachTheStoreOnlyWhenTheyNameAPage)
{
    std::vector<std::pair<std::string, std::string>> rows;
    // Page 2 must begin with r21, so a page holds 20 rows and 45 rows make three pages, the last
    // with five. All rows share one timestamp, so the check also needs equal times to keep their
    // insertion order.
    for (int i = 1; i <= 45; ++i)
        rows.push_back({"2024-03-01", "r" + std::to_string(i)});
    Seed(rows);
    CP2PChatRecord base(L"peer@x", 1, 1);
    CChatRecordPageModel model(&base);
    ASSERT_EQ(3, model.GetPageCount());
    // Zero, one past the last page, a negative number, trailing letters and empty text are all
    // refused: GotoPage returns 0 and the model stays on page 3, the last one, where it started.
    for (const wchar_t* text : {L"0", L"x", L"4", L"-1", L"2x", L""})
    {
        SCOPED_TRACE(U8(text));
        EXPECT_EQ(0, model.GotoPage(text));
        EXPECT_EQ(3, model.GetCurPage());
    }
    EXPECT_EQ(2, model.GotoPage(L"2"));
    EXPECT_EQ(L"r21", PageTexts(model).front());
}

TEST_F(HistoryPageModel, AFilterSwitchesToTheSearchStoreButExportStaysWhole)
{
    Seed({{"2024-03-01", "alpha old"}, {"2024-03-10", "beta"}, {"2024-03-12", "alpha new"}, {"2024-03-14", "gamma"}});
    CP2PChatRecord base(L"peer@x", 1, 1);
    CChatRecordPageModel model(&base);
    EXPECT_EQ(&base, model.GetCurrentStore());
    model.SetKeyword(L"alpha");
    model.SetRangeMode(CChatRecordPageModel::RANGE_ALL);
    model.SetSearchMode(CChatRecordPageModel::SEARCH_KEYWORD);
    // Choosing a search mode is enough to change the store that answers. The records themselves
    // are checked after Reload.
    EXPECT_EQ(&model.GetSearchStore(), model.GetCurrentStore());
    model.Reload();
    EXPECT_EQ((std::vector<std::wstring>{L"alpha old", L"alpha new"}), PageTexts(model));
    EXPECT_EQ(L"peer@x", std::wstring(model.GetTargetText()));

    model.SetRangeMode(CChatRecordPageModel::RANGE_WEEK);
    model.Reload();
    // The keyword stays in force while the range narrows: "alpha old" of 1 March falls before 8
    // March and drops out.
    EXPECT_EQ((std::vector<std::wstring>{L"alpha new"}), PageTexts(model));

    // The export runs while both the keyword and the week are still set, yet all four texts must
    // be in the file.
    const std::wstring path = m_host.Dir() + L"whole.txt";
    ASSERT_TRUE(model.ExportToFile(path.c_str()));
    CP2PChatRecord reread(L"peer@x", 1, 1);
    // Sharing for reading only makes this open fail while another handle still has write access,
    // so the export must have closed its file by now.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::wstring text(8192, 0);
    DWORD n = 0;
    ReadFile(h, &text[0], static_cast<DWORD>(text.size() * 2), &n, nullptr);
    CloseHandle(h);
    // ReadFile counts bytes and a wchar_t takes two here, so half of n is the number of characters
    // read.
    text.resize(n / 2);
    for (const wchar_t* t : {L"alpha old", L"beta", L"alpha new", L"gamma"})
        EXPECT_NE(std::wstring::npos, text.find(t)) << U8(t);
}

TEST_F(HistoryPageModel, DeleteAllWithTheWeekRangeDeletesOnlyTheWeek)
{
    Seed({{"2024-03-01", "old one"}, {"2024-03-05", "old two"}, {"2024-03-10", "recent"}, {"2024-03-14", "latest"}});
    CP2PChatRecord base(L"peer@x", 1, 1);
    CChatRecordPageModel model(&base);
    model.SetRangeMode(CChatRecordPageModel::RANGE_WEEK);
    model.SetSearchMode(CChatRecordPageModel::SEARCH_RANGE);
    model.Reload();
    // The week starts on 8 March, which leaves the 10th and the 14th to be deleted. The count must
    // then fall to 0 without a Reload.
    EXPECT_EQ(2, model.GetRecordCount());
    model.DeleteAll();
    EXPECT_EQ(0, model.GetRecordCount());

    // The search is switched off and the range opened, so the rows read now come from the whole
    // history and show what the deletion left.
    model.SetSearchMode(CChatRecordPageModel::SEARCH_OFF);
    model.SetRangeMode(CChatRecordPageModel::RANGE_ALL);
    model.Reload();
    EXPECT_EQ((std::vector<std::wstring>{L"old one", L"old two"}), PageTexts(model));
}
