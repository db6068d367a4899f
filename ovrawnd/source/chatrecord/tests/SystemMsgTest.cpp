/*
 * Checks the system-message channel over real tables: paging, jumps to a page or a date, the days
 * that have messages, and which open channel reloads when a row is added. Tests fill the table
 * through Store, or through Table where no channel may be told. They then read the page, the count
 * and the first text of a channel. The fixture's host supplies the user folder, and the updater
 * singleton is destroyed after each test.
 */
#include <gtest/gtest.h>

#include "DBSystemMsgManage.h"
#include "UITime.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/SystemMsg.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "chatrecord/tests/ChatRecordTestKit.h"

using namespace chatrecordtest;

namespace {

// Noon of a day in March 2024, local time, in seconds.
int64_t Noon(int day) { return CUITime(2024, 3, day, 12, 0, 0).GetTime(); }

// The hour is later than Noon's, so a jump that compared the time of day would pass over the rows
// of the 1st and answer -20 where the test wants -1.
SYSTEMTIME Day(int day)
{
    SYSTEMTIME st = {};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = static_cast<WORD>(day);
    st.wHour = 17;   // the jump takes the whole day
    return st;
}

std::wstring FirstText(CSystemMsg& channel)
{
    // An empty page gives an empty string, so a failed load shows as a wrong text and not as a
    // read past the vector.
    std::vector<TChatRecordItem> items;
    channel.GetPageRecords(items);
    return items.empty() ? std::wstring() : std::wstring(items[0].szText);
}

}  // namespace

class SystemMessages : public ::testing::Test
{
protected:
    SystemMessages() : m_host(L"sysmsg") {}
    // The body runs before m_host is destroyed, so the updater still has its host while it goes.
    ~SystemMessages() override { CUpdateMsgmgrItem::DestroyInstance(); }

    // Rows stored as the updater stores them, at the given times.
    void Store(int kind, int count, int64_t (*when)(int))
    {
        CSystemMsg writer(kind, 0);
        for (int i = 1; i <= count; ++i)
        {
            _SYSTEM_MSG row = {};
            snprintf(row.achContent, sizeof(row.achContent), "notice %d", i);
            row.llTime = when(i);
            row.nKind = kind;
            // A failed ASSERT leaves only Store; the test itself goes on with the rows stored so
            // far.
            ASSERT_EQ(1, writer.Insert(row));
        }
    }
    // The table itself, written and counted without a notice.
    CDBSystemMsgManage Table(int kind)
    {
        std::string path, table;
        GetChatDbPath(6, &path, &table);
        return CDBSystemMsgManage(path.c_str(), table.c_str(), kind);
    }

    CTestHost m_host;
};

TEST_F(SystemMessages, FortyOneMessagesMakeThreePagesOpenedOnTheNewest)
{
    // At 20 rows a page, 41 rows make pages of 20, 20 and 1, so the last page holds row 41 alone
    // and page 2 starts at row 21.
    Store(CSystemMsg::KIND_MEETING, 41, [](int i) { return Noon(1) + i; });
    CSystemMsg channel(CSystemMsg::KIND_MEETING, 1);
    EXPECT_STREQ(L"CSystemMsg", channel.GetClassName());
    EXPECT_EQ(41, channel.GetRecordCount());
    EXPECT_EQ(3, channel.GetPageCount());
    EXPECT_EQ(3, channel.GetCurPage());
    std::vector<TChatRecordItem> items;
    ASSERT_EQ(1, channel.GetPageRecords(items));
    ASSERT_EQ(1u, items.size());
    EXPECT_STREQ(L"notice 41", items[0].szText);
    EXPECT_EQ(Noon(1) + 41, items[0].nSendTime);
    EXPECT_EQ(2u, items[0].dwSent) << "drawn as a system message";

    EXPECT_EQ(0, channel.LastPage()) << "already there";
    EXPECT_EQ(0, channel.NextPage());
    EXPECT_EQ(1, channel.PrevPage());
    EXPECT_EQ(L"notice 21", FirstText(channel));
    EXPECT_EQ(1, channel.FirstPage());
    EXPECT_EQ(1, channel.FirstPage()) << "page 1 reloads";
    EXPECT_EQ(L"notice 1", FirstText(channel));
    EXPECT_EQ(0, channel.PrevPage());
    // With a second argument of 1 the first is a page number. Pages 0 and 4 lie outside 1 to 3 and
    // are answered with 0.
    EXPECT_EQ(2, channel.GotoDate(2, 1));
    EXPECT_EQ(0, channel.GotoDate(4, 1));
    EXPECT_EQ(0, channel.GotoDate(0, 1));

    // Nothing of the other kind, and no way to delete or export here.
    CSystemMsg nms(CSystemMsg::KIND_NMS, 1);
    EXPECT_EQ(0, nms.GetRecordCount());
    EXPECT_EQ(0, nms.FirstPage());
    EXPECT_EQ(0, nms.GetPageRecords(items));
    // These calls must change nothing; the count of 41 below proves it.
    channel.DeleteAll();
    channel.DeleteSelected();
    channel.ExportToFile(L"C:\\nowhere.txt");
    channel.Refresh();
    EXPECT_EQ(41, channel.GetRecordCount());
}

TEST_F(SystemMessages, ADateShowsThePageOfItsFirstMessageAndAnswersItsPlaceNegated)
{
    // Rows 1-19 on the 1st, row 20 on the 3rd, rows 21-30 on the 5th.
    Store(CSystemMsg::KIND_NMS, 30, [](int i) { return i < 20 ? Noon(1) + i : i == 20 ? Noon(3) : Noon(5) + i; });
    CSystemMsg channel(CSystemMsg::KIND_NMS, 1);
    // The answer is the place, within its page, of the first row on or after the day, negated. Day
    // 2 finds row 20, place 20 of page 1; day 4 finds row 21, place 1 of page 2. The order
    // matters: the last case starts from page 1, where the one before left the channel.
    struct Case { int day; int answer; int page; const wchar_t* first; } cases[] = {
        {2, -20, 1, L"notice 1"},    // the 20th row of page 1
        {4, -1, 2, L"notice 21"},    // the 21st row: first of page 2
        {1, -1, 1, L"notice 1"},
        {6, 0, 1, L"notice 1"},      // after the newest: no page, nothing moves
    };
    for (const Case& c : cases)
    {
        SYSTEMTIME st = Day(c.day);
        EXPECT_EQ(c.answer, channel.GotoDate(reinterpret_cast<LPARAM>(&st), 0)) << c.day;
        EXPECT_EQ(c.page, channel.GetCurPage()) << c.day;
        EXPECT_EQ(c.first, FirstText(channel)) << c.day;
    }

    // Indexed by the day of the month, hence 32 entries; entry 0 belongs to no day and must stay
    // 0.
    unsigned char days[32] = {};
    SYSTEMTIME last = Day(31);
    ASSERT_EQ(1, channel.GetRecordDaysOfMonth(Day(1), &last, days));
    for (int d = 0; d < 32; ++d)
        EXPECT_EQ(d == 1 || d == 3 || d == 5 ? 1 : 0, days[d]) << d;
}

TEST_F(SystemMessages, ANoticeReloadsOnlyTheChannelOfItsKind)
{
    CSystemMsg meeting(CSystemMsg::KIND_MEETING, 1);
    CSystemMsg nms(CSystemMsg::KIND_NMS, 1);
    Store(CSystemMsg::KIND_NMS, 1, [](int) { return Noon(2); });
    EXPECT_EQ(1, nms.GetRecordCount()) << "the NMS channel is reached though the meeting channel comes first";
    EXPECT_EQ(0, meeting.GetRecordCount());

    // This second NMS row goes straight into the table. Had the conference notice below reloaded
    // the NMS channel too, its count would be 2 and not 1.
    _SYSTEM_MSG unnoticed = {};
    ASSERT_EQ(1, Table(CSystemMsg::KIND_NMS).Insert(unnoticed));
    // The conference notices go through the updater, UTF-8 cut at a character.
    std::wstring longText(400, L'\x4F1A');
    CUpdateMsgmgrItem::Instance()->AddSystemMsg(longText.c_str());
    EXPECT_EQ(1, meeting.GetRecordCount());
    EXPECT_EQ(1, meeting.GetCurPage());
    EXPECT_EQ(std::wstring(341, L'\x4F1A'), FirstText(meeting)) << "341 characters of 3 bytes fill 1023";
    EXPECT_EQ(1, nms.GetRecordCount()) << "the NMS channel did not reload";
    EXPECT_EQ(2, Table(CSystemMsg::KIND_NMS).GetRstCountByType());
}
