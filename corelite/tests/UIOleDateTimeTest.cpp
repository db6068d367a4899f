/*
 * Checks a date type that keeps a moment as a double counting days from 1899-12-30, with a status
 * stored beside it. The tests build values from parts, raw doubles, text and system formats, then
 * read them back through the getters, Format and the comparison operators. For values below zero
 * the whole part picks the day and the size of the fraction gives the time, so a larger negative
 * fraction is a later hour. A status other than valid changes what the getters, Format and
 * comparisons answer.
 */
#include "UIOleDateTime.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

TEST(UIOleDateTime, DefaultIsDayZero)
{
    // Day zero was a Saturday, hence 7 in a count that starts at Sunday = 1. It is day 364 because
    // 1899 had 365 days and December 30 is the last but one.
    CUIOleDateTime d;
    EXPECT_EQ(d.GetStatus(), CUIOleDateTime::valid);
    EXPECT_EQ(static_cast<double>(d), 0.0);
    EXPECT_EQ(d.Format(L"%Y-%m-%d %H:%M:%S"), L"1899-12-30 00:00:00");
    EXPECT_EQ(d.GetDayOfWeek(), 7);
    EXPECT_EQ(d.GetDayOfYear(), 364);
}

TEST(UIOleDateTime, PartsAndValuesAgree)
{
    // The value column fixes the sign rule: 1899-12-29 06:00 is day -1 plus a quarter, written
    // -1.25 and not -0.75. The rows for years 100 and 9999 are the ends of the supported range.
    struct Case { int y, mo, d, h, mi, s; double value; int dow; } cases[] = {
        {1900, 1, 1, 0, 0, 0, 2.0, 2},          {2000, 1, 1, 0, 0, 0, 36526.0, 7},
        {2000, 2, 29, 12, 0, 0, 36585.5, 3},    {1600, 2, 29, 0, 0, 0, -109512.0, 3},
        {100, 1, 1, 0, 0, 0, -657434.0, 6},     {9999, 12, 31, 0, 0, 0, 2958465.0, 6},
        {1899, 12, 29, 6, 0, 0, -1.25, 6},      {2024, 12, 31, 18, 30, 45, 45657.771354166664, 3},
    };
    for (const Case& c : cases) {
        CUIOleDateTime d(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(d.GetStatus(), CUIOleDateTime::valid) << c.y;
        EXPECT_NEAR(static_cast<double>(d), c.value, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(d.GetYear(), c.y);
        EXPECT_EQ(d.GetMonth(), c.mo);
        EXPECT_EQ(d.GetDay(), c.d);
        EXPECT_EQ(d.GetHour(), c.h);
        EXPECT_EQ(d.GetMinute(), c.mi);
        EXPECT_EQ(d.GetSecond(), c.s);
        EXPECT_EQ(d.GetDayOfWeek(), c.dow) << c.y << "-" << c.mo << "-" << c.d;
        SYSTEMTIME st;
        ASSERT_TRUE(d.GetAsSystemTime(st));
        // SYSTEMTIME counts Sunday as 0 while GetDayOfWeek counts it as 1, hence the minus one.
        EXPECT_EQ(st.wDayOfWeek, c.dow - 1);
        EXPECT_EQ(CUIOleDateTime(st), d);
    }
    EXPECT_EQ(CUIOleDateTime(2024, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
    EXPECT_EQ(CUIOleDateTime(2023, 3, 1, 0, 0, 0).GetDayOfYear(), 60);
}

TEST(UIOleDateTime, SettersReportStatusAndKeepValueOnFailure)
{
    CUIOleDateTime d;
    EXPECT_EQ(d.SetDate(2000, 2, 29), 0);
    double leap = d;
    // 1900 is divisible by 100 but not by 400, so it has no February 29. The failed call leaves
    // the stored double at the earlier date and changes only the status, which is why GetYear then
    // answers -1.
    EXPECT_EQ(d.SetDate(1900, 2, 29), 1);
    EXPECT_EQ(static_cast<double>(d), leap);
    EXPECT_EQ(d.GetStatus(), CUIOleDateTime::invalid);
    EXPECT_EQ(d.GetYear(), -1);
    struct Case { int y, mo, dd, h, mi, s; } bad[] = {
        {10000, 1, 1, 0, 0, 0}, {2001, 2, 29, 0, 0, 0}, {2001, 4, 31, 0, 0, 0}, {2001, 0, 1, 0, 0, 0},
        {2001, 1, 1, 24, 0, 0}, {2001, 1, 1, 0, 60, 0}, {2001, 1, 1, 0, 0, 60}, {-1, 1, 1, 0, 0, 0},
    };
    for (const Case& c : bad)
        EXPECT_EQ(d.SetDateTime(c.y, c.mo, c.dd, c.h, c.mi, c.s), 1) << c.y << "-" << c.mo << "-" << c.dd;
    // SetTime replaces the whole value: 18:00 becomes 0.75 on day zero, with nothing left of the
    // earlier date.
    EXPECT_EQ(d.SetTime(18, 0, 0), 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(d), 0.75);
}

TEST(UIOleDateTime, RangeAndRounding)
{
    EXPECT_EQ(CUIOleDateTime(2958465.0).GetYear(), 9999);
    // The upper limit is midnight at the start of 9999-12-31, so noon of that day is already out
    // of range. Likewise -657434.5 is noon of 0100-01-01 and is refused.
    EXPECT_EQ(CUIOleDateTime(2958465.5).GetYear(), -1);
    EXPECT_EQ(CUIOleDateTime(-657434.5).GetYear(), -1);
    EXPECT_EQ(CUIOleDateTime(2958465.5).Format(L"%Y"), L"invalid datetime");
    SYSTEMTIME st;
    EXPECT_FALSE(CUIOleDateTime(3e6).GetAsSystemTime(st));

    // 23:59:59.6 on 1899-12-31 rounds into the next day.
    CUIOleDateTime late(1.0 + (86399.6 / 86400.0));
    EXPECT_EQ(late.Format(L"%Y-%m-%d %H:%M:%S"), L"1900-01-01 00:00:00");
    // The same on a negative day: 1899-12-29 23:59:59.6 becomes 1899-12-30 00:00:00.
    CUIOleDateTime lateNegative(-1.0 - (86399.6 / 86400.0));
    EXPECT_EQ(lateNegative.Format(L"%Y-%m-%d %H:%M:%S"), L"1899-12-30 00:00:00");
    // The whole part is zero, so this is 23:59:59.6 on day zero itself and rounds forward to
    // December 31.
    CUIOleDateTime lateDayZero(-(86399.6 / 86400.0));
    EXPECT_EQ(lateDayZero.Format(L"%Y-%m-%d %H:%M:%S"), L"1899-12-31 00:00:00");
    CUIOleDateTime earlyNegative(-1.0 - (0.4 / 86400.0));
    EXPECT_EQ(earlyNegative.Format(L"%Y-%m-%d %H:%M:%S"), L"1899-12-29 00:00:00");
}

TEST(UIOleDateTime, OrderingUsesLinearDaysEqualityUsesStatus)
{
    CUIOleDateTime before(1899, 12, 29, 6, 0, 0);
    CUIOleDateTime zero;
    CUIOleDateTime morning(-1.75);   // 1899-12-29 18:00, later than 06:00 of the same day
    // Comparing the raw doubles would put -1.75 before -1.25. The order holds only on a linear
    // scale, where they become -0.25 and -0.75.
    EXPECT_TRUE(before < zero);
    EXPECT_TRUE(before < morning);
    EXPECT_TRUE(morning > before && morning <= zero && zero >= morning);
    EXPECT_EQ(before.GetHour(), 6);

    CUIOleDateTime a(5.0), b(5.0);
    // Both hold 5.0, so only the status differs. They are then unequal, yet neither is less than
    // the other.
    b.SetStatus(CUIOleDateTime::invalid);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
}

TEST(UIOleDateTime, ParsingAndFormattingText)
{
    CUIOleDateTime d(1234.5);
    EXPECT_FALSE(d.ParseDateTime(L"not a date at all"));
    EXPECT_EQ(d.GetStatus(), CUIOleDateTime::invalid);
    // A failed parse resets the value to 0.0, unlike a failed setter, which keeps it.
    EXPECT_EQ(static_cast<double>(d), 0.0);
    EXPECT_EQ(d.Format(L"%Y"), L"invalid datetime");
    EXPECT_FALSE(d.ParseDateTime(nullptr));

    // The explicit US English locale keeps the result independent of the user's regional settings.
    ASSERT_TRUE(d.ParseDateTime(L"2020-05-17 13:45:10", 0, MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT)));
    EXPECT_EQ(d.GetStatus(), CUIOleDateTime::valid);
    EXPECT_EQ(d.Format(L"%Y-%m-%d %H:%M:%S"), L"2020-05-17 13:45:10");

    // A null status formats as empty text, while an invalid one gives the words "invalid
    // datetime".
    d.SetStatus(CUIOleDateTime::null);
    EXPECT_TRUE(d.Format(L"%Y").IsEmpty());
}

TEST(UIOleDateTime, SystemAndRunTimeSources)
{
    __int64 t = 1600000000;   // 2020-09-13 12:26:40 UTC
    __time64_t tt = t;
    // The result is copied because _localtime64 returns a pointer to a buffer the runtime reuses.
    struct tm local = *_localtime64(&tt);
    CUIOleDateTime fromTime(t);
    EXPECT_EQ(fromTime.GetYear(), local.tm_year + 1900);
    EXPECT_EQ(fromTime.GetHour(), local.tm_hour);
    EXPECT_EQ(fromTime.GetMinute(), 26);
    // The cast selects the constructor that takes seconds. As a double, -1.0 would be the valid
    // date 1899-12-29.
    EXPECT_EQ(CUIOleDateTime(static_cast<__int64>(-1)).GetStatus(), CUIOleDateTime::invalid);

    // MS-DOS dates count years from 1980, so 40 means 2020. Seconds are stored halved, so 28 below
    // means 56.
    WORD dosDate = static_cast<WORD>((40 << 9) | (5 << 5) | 17);
    WORD dosTime = static_cast<WORD>((12 << 11) | (34 << 5) | 28);
    EXPECT_EQ(CUIOleDateTime(dosDate, dosTime).Format(L"%Y-%m-%d %H:%M:%S"), L"2020-05-17 12:34:56");

    SYSTEMTIME st = {};
    GetLocalTime(&st);
    CUIOleDateTime now = CUIOleDateTime::GetTickCount();
    EXPECT_EQ(now.GetYear(), st.wYear);
    EXPECT_EQ(now.GetDayOfYear(), CUIOleDateTime(st).GetDayOfYear());

    FILETIME bad = {0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(CUIOleDateTime(bad).GetStatus(), CUIOleDateTime::invalid);
}
