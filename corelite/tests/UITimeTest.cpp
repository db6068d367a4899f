/*
 * Checks a point in time kept as 64-bit seconds since 1970 UTC, and a span kept as signed seconds.
 * Times are built from local parts, SYSTEMTIME, FILETIME or MS-DOS values; parts that cannot be
 * used raise CUIException, and two helpers turn that into an HRESULT the tests can compare.
 * Seconds that cannot be converted back raise nothing: the getters give neutral values and
 * formatting gives empty text. Subtracting two times yields a span, and adding a span yields a
 * time again.
 */
#include "UITime.h"
#include "UITimeSpan.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Building the object is the whole test: S_OK means the constructor returned, and any other value
// is the m_hr carried by the exception.
HRESULT ErrorOfParts(int y, int mo, int d, int h, int mi, int s)
{
    try {
        CUITime t(y, mo, d, h, mi, s);
        return S_OK;
    } catch (const CUIException& e) {
        return e.m_hr;
    }
}

HRESULT ErrorOfSystemTime(WORD y, WORD mo, WORD d, __int64* value)
{
    SYSTEMTIME st = {};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    try {
        CUITime t(st);
        *value = t.GetTime();
        return S_OK;
    } catch (const CUIException& e) {
        return e.m_hr;
    }
}

} // namespace

TEST(UITime, PartsOutOfRangeRaiseTheLibraryError)
{
    // E_FAIL comes from the range check on each part. The year 1900 passes that check but lies
    // before 1970, so the later conversion to seconds refuses it with E_INVALIDARG.
    struct Case { int y, mo, d, h, mi, s; HRESULT want; } cases[] = {
        {1899, 12, 31, 0, 0, 0, E_FAIL}, {2020, 0, 1, 0, 0, 0, E_FAIL}, {2020, 13, 1, 0, 0, 0, E_FAIL},
        {2020, 1, 0, 0, 0, 0, E_FAIL},   {2020, 1, 32, 0, 0, 0, E_FAIL}, {2020, 1, 1, 24, 0, 0, E_FAIL},
        {2020, 1, 1, -1, 0, 0, E_FAIL},  {2020, 1, 1, 0, 60, 0, E_FAIL}, {2020, 1, 1, 0, 0, -1, E_FAIL},
        {2020, 1, 1, 23, 59, 59, S_OK},  {1900, 1, 1, 0, 0, 0, E_INVALIDARG},   // before 1970
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOfParts(c.y, c.mo, c.d, c.h, c.mi, c.s), c.want)
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;

    // Starting at 123 proves that the 0 was really written. Month 13 and day 40 raise nothing here
    // because the year decides first.
    __int64 v = 123;
    EXPECT_EQ(ErrorOfSystemTime(1899, 13, 40, &v), S_OK);   // before 1900 is simply time 0
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ErrorOfSystemTime(2020, 13, 1, &v), E_FAIL);

    try {
        CUITime(0).GetLocalTm(nullptr);
        ADD_FAILURE() << "no error for a null tm";
    } catch (const CUIException& e) {
        EXPECT_EQ(e.m_hr, E_FAIL);
    }
}

TEST(UITime, PartsAreLocalTimeAndNormalised)
{
    // Days are checked only against 1 to 31, not against the month, so February 30 is accepted and
    // carried over. With 28 days in that month it becomes March 2.
    CUITime t(2017, 2, 30, 0, 0, 0);
    EXPECT_EQ(t.GetYear(), 2017);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 2);
    EXPECT_EQ(t.GetHour(), 0);
    CUITime april(2021, 4, 31, 8, 30, 15);
    EXPECT_EQ(april.Format(L"%Y-%m-%d %H:%M:%S"), L"2021-05-01 08:30:15");
    EXPECT_EQ(april.GetDayOfWeek(), 7);   // a Saturday

    struct tm parts = {};
    parts.tm_year = 2021 - 1900;
    // Months in a tm count from 0, so 4 is May. The -1 in tm_isdst lets the runtime decide whether
    // daylight saving time applies, which a fixed 0 or 1 could get wrong by an hour.
    parts.tm_mon = 4;
    parts.tm_mday = 1;
    parts.tm_hour = 8;
    parts.tm_min = 30;
    parts.tm_sec = 15;
    parts.tm_isdst = -1;
    EXPECT_EQ(april.GetTime(), static_cast<__int64>(_mktime64(&parts)));

    SYSTEMTIME st;
    ASSERT_TRUE(april.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 2021);
    EXPECT_EQ(st.wMonth, 5);
    // SYSTEMTIME counts Saturday as 6, one less than GetDayOfWeek above.
    EXPECT_EQ(st.wDayOfWeek, 6);
    EXPECT_EQ(st.wSecond, 15);
    EXPECT_EQ(CUITime(st).GetTime(), april.GetTime());

    // 2020-05-17 12:34:56 as an MS-DOS date and time.
    WORD dosDate = static_cast<WORD>((40 << 9) | (5 << 5) | 17);
    WORD dosTime = static_cast<WORD>((12 << 11) | (34 << 5) | 28);
    EXPECT_EQ(CUITime(dosDate, dosTime).Format(L"%Y-%m-%d %H:%M:%S"), L"2020-05-17 12:34:56");
}

TEST(UITime, FileTimesConvertThroughLocalTime)
{
    FILETIME zero = {0, 0};
    EXPECT_EQ(CUITime(zero).GetTime(), 0);   // 1601 is before 1900
    EXPECT_TRUE(CUITime::IsValidFILETIME(zero));

    // 1970-01-01 00:00:00 UTC plus one day, in 100 ns units since 1601.
    ULONGLONG ticks = 116444736000000000ULL + 86400ULL * 10000000ULL;
    // A FILETIME holds its 64-bit count as two halves: the first cast keeps the low 32 bits and
    // the shift brings down the high ones.
    FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_EQ(CUITime(ft).GetTime(), 86400);

    FILETIME bad = {0xFFFFFFFF, 0xFFFFFFFF};
    // IsValidFILETIME reports the failure without an exception, so a caller can ask before using
    // the constructor, which throws for the same value.
    EXPECT_FALSE(CUITime::IsValidFILETIME(bad));
    try {
        CUITime t(bad);
        ADD_FAILURE() << "no error for an unconvertible file time";
    } catch (const CUIException& e) {
        EXPECT_EQ(e.m_hr, E_INVALIDARG);
    }
}

TEST(UITime, UnconvertibleValuesAnswerNeutrally)
{
    CUITime negative(-5);
    struct tm parts;
    SYSTEMTIME st;
    EXPECT_EQ(negative.GetYear(), 0);
    EXPECT_EQ(negative.GetMonth(), 0);
    EXPECT_EQ(negative.GetDay(), 0);
    // Hour, minute and second answer -1 because 0 is a real value for them. Year, month, day and
    // weekday can use 0, which is never a real one here.
    EXPECT_EQ(negative.GetHour(), -1);
    EXPECT_EQ(negative.GetMinute(), -1);
    EXPECT_EQ(negative.GetSecond(), -1);
    EXPECT_EQ(negative.GetDayOfWeek(), 0);
    EXPECT_EQ(negative.GetLocalTm(&parts), nullptr);
    EXPECT_EQ(negative.GetGmtTm(&parts), nullptr);
    EXPECT_FALSE(negative.GetAsSystemTime(st));
    EXPECT_TRUE(negative.Format(L"%Y").IsEmpty());
    EXPECT_TRUE(negative.FormatGmt(L"%Y").IsEmpty());
}

TEST(UITime, FormatNeverCutsText)
{
    CUITime epoch(0);
    EXPECT_EQ(epoch.FormatGmt(L"%Y-%m-%d %H:%M:%S"), L"1970-01-01 00:00:00");
    struct tm gmt;
    ASSERT_EQ(epoch.GetGmtTm(&gmt), &gmt);
    EXPECT_EQ(gmt.tm_year, 70);

    std::wstring longPattern(100, L'x');
    longPattern += L"%Y";   // 104 characters fit
    EXPECT_EQ(epoch.FormatGmt(longPattern.c_str()).GetLength(), 104);
    std::wstring tooLong = std::wstring(50, L'x') + L"%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y";
    // Each of the 38 %Y codes expands to four characters, so with the 50 letters the result has
    // 202. A result beyond the limit is given up as a whole instead of returned in part.
    EXPECT_TRUE(epoch.FormatGmt(tooLong.c_str()).IsEmpty());   // 202 characters

    __int64 before = _time64(nullptr);
    __int64 now = CUITime::GetTickCount().GetTime();
    EXPECT_GE(now, before);
    // Two seconds of tolerance allow the clock to advance between the two readings.
    EXPECT_LE(now, before + 2);
}

TEST(UITime, ArithmeticWithSpans)
{
    CUITime a(1000000);
    CUITimeSpan day(1, 0, 0, 0);
    CUITime b = a + day;
    EXPECT_EQ(b.GetTime(), 1000000 + 86400);
    EXPECT_EQ((b - a).GetTotalSeconds(), 86400);
    EXPECT_EQ((a - b).GetTotalSeconds(), -86400);
    EXPECT_EQ((b - day).GetTime(), a.GetTime());
    CUITime c = a;
    c += day;
    EXPECT_TRUE(c == b);
    c -= CUITimeSpan(10);
    EXPECT_TRUE(c < b && b > c && c <= b && b >= c && c != b);

    CUITime wrap(0x7FFFFFFFFFFFFFFFLL);
    // One second past the largest 64-bit value wraps to the smallest. The addition neither stops
    // at the limit nor raises an error.
    wrap += CUITimeSpan(1);
    EXPECT_EQ(wrap.GetTime(), static_cast<__int64>(0x8000000000000000ULL));
}

TEST(UITimeSpan, PartsRoundTowardZero)
{
    // -3700 seconds is minus 1 hour, 1 minute and 40 seconds. Division drops the fraction toward
    // zero, so each part carries the minus sign itself and the formatted text shows it three
    // times.
    CUITimeSpan neg(-3700);
    EXPECT_EQ(neg.GetDays(), 0);
    EXPECT_EQ(neg.GetTotalHours(), -1);
    EXPECT_EQ(neg.GetHours(), -1);
    EXPECT_EQ(neg.GetTotalMinutes(), -61);
    EXPECT_EQ(neg.GetMinutes(), -1);
    EXPECT_EQ(neg.GetSeconds(), -40);
    EXPECT_EQ(neg.Format(L"%H:%M:%S"), L"-1:-1:-40");

    CUITimeSpan odd(0, 25, -1, 70);   // parts outside their usual range simply add up
    EXPECT_EQ(odd.GetTotalSeconds(), 25 * 3600 - 60 + 70);
    // The sum is 90010 seconds: one day of 86400 leaves 3610, which is one full hour.
    EXPECT_EQ(odd.GetDays(), 1);
    EXPECT_EQ(odd.GetHours(), 1);

    CUITimeSpan big(100000, 0, 0, 0);   // beyond 32 bits of seconds
    EXPECT_EQ(big.GetTotalSeconds(), 8640000000LL);
    EXPECT_TRUE(big > odd && odd < big && big != odd && big >= big && odd <= odd);
    EXPECT_EQ((big - big).GetTimeSpan(), 0);
}

TEST(UITimeSpan, FormatCodes)
{
    CUITimeSpan span(1, 1, 1, 1);
    // Days are printed without padding, the other parts with two digits. An unknown code prints
    // its own letter, and a percent sign at the end disappears.
    struct Case { const wchar_t* format; const wchar_t* want; } cases[] = {
        {L"%D", L"1"},        {L"%H:%M:%S", L"01:01:01"}, {L"%D days %H h", L"1 days 01 h"},
        {L"100%%", L"100%"},  {L"%X", L"X"},              {L"end%", L"end"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(span.Format(c.format), c.want) << c.format;
    EXPECT_TRUE(span.Format(nullptr).IsEmpty());

    std::wstring longFormat(200, L'a');
    // Overlong span text is cut at 127 characters, while CUITime gives empty text when its result
    // does not fit.
    EXPECT_EQ(span.Format(longFormat.c_str()).GetLength(), 127);
}
