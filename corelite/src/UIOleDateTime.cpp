/*
 * Converts between calendar parts and OLE automation dates, doubles whose whole part counts days
 * from 1899-12-30 and whose fraction is the time of day. The setters and the system-time
 * assignments go through SetDateTime and _OleDateFromTm; the getters and Format come back through
 * _TmFromOleDate. Before day 0 the fraction still runs forward from midnight, so raw values are
 * out of time order there and the ordering operators compare through _DoubleFromDate. m_status
 * tells whether m_dt may be used, and a failed conversion sets it to invalid.
 */
#include "UIOleDateTime.h"

#include <cmath>
#include <cwchar>

namespace {

const double kMinDate = -657434.0;   // 0100-01-01
const double kMaxDate = 2958465.0;   // 9999-12-31
const long kDayOffset = 693959;      // day 0 (1899-12-30) counted from the calendar's origin

// Days before each month of a common year: month m starts at entry m - 1 and ends at entry m.
// Users of the table add the leap day themselves.
const int kMonthDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

bool IsLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 0000-01-01 to the first day of year y (y >= 0).
long long DaysBeforeYear(long long y)
{
    // The divisions round up because year 0 is itself a leap year: for y = 1 they give 1 - 1 + 1,
    // so 366 days.
    return 365 * y + (y + 3) / 4 - (y + 99) / 100 + (y + 399) / 400;
}

} // namespace

// ---- conversions --------------------------------------------------------------------------------

BOOL CUIOleDateTime::_OleDateFromTm(WORD wYear, WORD wMonth, WORD wDay, WORD wHour, WORD wMinute,
                                    WORD wSecond, double& dtDest)
{
    if (wYear > 9999 || wMonth < 1 || wMonth > 12) return FALSE;
    bool leap = IsLeap(wYear);
    int daysInMonth = kMonthDays[wMonth] - kMonthDays[wMonth - 1] + ((leap && wMonth == 2) ? 1 : 0);
    if (wDay < 1 || wDay > daysInMonth || wHour > 23 || wMinute > 59 || wSecond > 59) return FALSE;

    // The quotients already count wYear's own leap day, so its January and February give it back.
    // 2000-01-01: 730000 + 500 - 20 + 5 + 0 + 1 = 730486, less 1, less kDayOffset = 36526.
    long nDate = wYear * 365L + wYear / 4 - wYear / 100 + wYear / 400 + kMonthDays[wMonth - 1] + wDay;
    if (leap && wMonth <= 2) --nDate;
    nDate -= kDayOffset;

    double dblTime = (wHour * 3600L + wMinute * 60L + wSecond) / 86400.0;
    // Before day 0 the time is subtracted, so 06:00 on 1899-12-29, day -1 and time 0.25, becomes
    // -1.25.
    dtDest = static_cast<double>(nDate) + (nDate >= 0 ? dblTime : -dblTime);
    return TRUE;
}

// Parts with the full year, month 1-12, day of week 1-7 and day of year 1-366.
BOOL CUIOleDateTime::_TmFromOleDate(double dtSrc, struct tm& tmDest)
{
    // The negated range test also rejects NaN, for which both comparisons are false.
    if (!(dtSrc >= kMinDate && dtSrc <= kMaxDate)) return FALSE;

    // The day is the value truncated toward zero; its fraction counts forward from midnight for
    // negative values too. The time rounds to the nearest second, and a time that rounds up to
    // midnight moves to the next calendar day (day numbers grow with the date for both signs).
    long nDay = static_cast<long>(dtSrc);
    double dblFraction = std::fabs(dtSrc - static_cast<double>(nDay));
    long nSecsInDay = static_cast<long>(dblFraction * 86400.0 + 0.5);
    if (nSecsInDay >= 86400) {
        nSecsInDay -= 86400;
        if (nDay == 0 && dtSrc < 0.0)
            nDay = 1;   // -0.99... is 1899-12-30 23:59:59.x, whose next day is day 1
        else
            ++nDay;
    }
    long nAbsolute = nDay + kDayOffset;
    tmDest = {};
    // 1 stands for Sunday. Day 0 was a Saturday: 693958 % 7 + 1 = 7. The sum stays positive over
    // the accepted range.
    tmDest.tm_wday = static_cast<int>((nDay + 693958L) % 7L) + 1;

    long long n = nAbsolute;   // days since 0000-01-01
    // 400 Gregorian years hold 146097 days, so this estimate is close and the two loops settle the
    // exact year.
    long long year = n * 400 / 146097;
    while (DaysBeforeYear(year + 1) <= n) ++year;
    while (DaysBeforeYear(year) > n) --year;
    int dayOfYear = static_cast<int>(n - DaysBeforeYear(year));   // 0-based
    bool leap = IsLeap(static_cast<long>(year));

    int month = 1;
    while (month < 12) {
        // 0-based start of the following month. In a leap year day 59 is below 59 + 1, so the loop
        // stops at month 2; monthStart is 31 and the day comes out as 29.
        int nextStart = kMonthDays[month] + ((leap && month >= 2) ? 1 : 0);
        if (dayOfYear < nextStart) break;
        ++month;
    }
    int monthStart = kMonthDays[month - 1] + ((leap && month > 2) ? 1 : 0);

    tmDest.tm_year = static_cast<int>(year);
    tmDest.tm_mon = month;
    tmDest.tm_mday = dayOfYear - monthStart + 1;
    tmDest.tm_yday = dayOfYear + 1;
    tmDest.tm_hour = static_cast<int>(nSecsInDay / 3600);
    tmDest.tm_min = static_cast<int>(nSecsInDay / 60 % 60);
    tmDest.tm_sec = static_cast<int>(nSecsInDay % 60);
    return TRUE;
}

void CUIOleDateTime::_TmConvertToStandardFormat(struct tm& tmSrc)
{
    tmSrc.tm_year -= 1900;
    tmSrc.tm_mon -= 1;
    tmSrc.tm_wday -= 1;
    tmSrc.tm_yday -= 1;
}

// Maps a stored date to a scale that grows evenly with time by mirroring the fraction of negative
// values: -1.25 has ceiling -1 and becomes -0.75, 18 hours before day 0.
double CUIOleDateTime::_DoubleFromDate(double dt)
{
    if (dt >= 0) return dt;
    double c = std::ceil(dt);
    return c - (dt - c);
}

// Inverse of _DoubleFromDate: -0.75 has floor -1 and becomes -1.25.
double CUIOleDateTime::_DateFromDouble(double dbl)
{
    if (dbl >= 0) return dbl;
    double f = std::floor(dbl);
    return f + (f - dbl);
}

void CUIOleDateTime::CheckRange()
{
    if (m_dt > kMaxDate || m_dt < kMinDate) m_status = invalid;
}

// ---- construction ---------------------------------------------------------------------------

CUIOleDateTime CUIOleDateTime::GetTickCount()
{
    // This is the current wall-clock time in whole seconds, which the __int64 constructor turns
    // into local time.
    return CUIOleDateTime(static_cast<__int64>(_time64(nullptr)));
}

CUIOleDateTime::CUIOleDateTime() : m_dt(0), m_status(valid) {}
CUIOleDateTime::CUIOleDateTime(const CUIOleDateTime& src) : m_dt(src.m_dt), m_status(src.m_status) {}
CUIOleDateTime::CUIOleDateTime(double dtSrc) : m_dt(dtSrc), m_status(valid) {}
// m_dt is set to 0 first because the assignment leaves it untouched when the conversion fails.
CUIOleDateTime::CUIOleDateTime(__int64 timeSrc) : m_dt(0), m_status(valid) { *this = timeSrc; }

CUIOleDateTime::CUIOleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
    : m_dt(0), m_status(valid)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

CUIOleDateTime::CUIOleDateTime(WORD wDosDate, WORD wDosTime) : m_dt(0), m_status(valid)
{
    m_status = DosDateTimeToVariantTime(wDosDate, wDosTime, &m_dt) ? valid : invalid;
}

CUIOleDateTime::CUIOleDateTime(const SYSTEMTIME& st) : m_dt(0), m_status(valid) { *this = st; }
CUIOleDateTime::CUIOleDateTime(const FILETIME& ft) : m_dt(0), m_status(valid) { *this = ft; }

CUIOleDateTime& CUIOleDateTime::operator=(const CUIOleDateTime& src)
{
    m_dt = src.m_dt;
    m_status = src.m_status;
    return *this;
}

CUIOleDateTime& CUIOleDateTime::operator=(double dtSrc)
{
    m_dt = dtSrc;
    m_status = valid;
    return *this;
}

// Takes UTC seconds since 1970 and stores local time. Negative values, and those _localtime64
// refuses, make the object invalid.
CUIOleDateTime& CUIOleDateTime::operator=(const __int64& timeSrc)
{
    __time64_t t = timeSrc;
    struct tm* p = timeSrc >= 0 ? _localtime64(&t) : nullptr;
    if (!p) {
        m_status = invalid;
        return *this;
    }
    // _localtime64 returns a buffer that the runtime reuses, so the parts are copied out at once.
    struct tm parts = *p;
    SetDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                parts.tm_min, parts.tm_sec);
    return *this;
}

CUIOleDateTime& CUIOleDateTime::operator=(const SYSTEMTIME& st)
{
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return *this;
}

// A FILETIME is in UTC, so it is shifted to local time before being split into parts.
CUIOleDateTime& CUIOleDateTime::operator=(const FILETIME& ft)
{
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) {
        m_status = invalid;
        return *this;
    }
    return *this = st;
}

// ---- state and parts ------------------------------------------------------------------------

CUIOleDateTime::DateTimeStatus CUIOleDateTime::GetStatus() const { return m_status; }
void CUIOleDateTime::SetStatus(DateTimeStatus status) { m_status = status; }
CUIOleDateTime::operator double() const { return m_dt; }

// Returns the new status, not a success flag. On failure m_dt keeps its old value. An argument of
// -1 becomes 65535 in the cast and fails the range checks.
int CUIOleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    m_status = _OleDateFromTm(static_cast<WORD>(nYear), static_cast<WORD>(nMonth),
                              static_cast<WORD>(nDay), static_cast<WORD>(nHour),
                              static_cast<WORD>(nMin), static_cast<WORD>(nSec), m_dt)
                   ? valid
                   : invalid;
    return m_status;
}

int CUIOleDateTime::SetDate(int nYear, int nMonth, int nDay)
{
    return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
}

// 1899-12-30 is day 0, so the result is a bare fraction, 0.25 for 06:00, and any earlier date is
// dropped.
int CUIOleDateTime::SetTime(int nHour, int nMin, int nSec)
{
    return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
}

// Whole body of a part getter: returns -1 for a null, invalid or out-of-range value, otherwise
// expr, which may use the local t.
#define CUIOLEDATETIME_PART(expr)                                                                 \
    struct tm t;                                                                                  \
    if (m_status != valid || !_TmFromOleDate(m_dt, t)) return -1;                                 \
    return (expr)

int CUIOleDateTime::GetYear() const { CUIOLEDATETIME_PART(t.tm_year); }
int CUIOleDateTime::GetMonth() const { CUIOLEDATETIME_PART(t.tm_mon); }
int CUIOleDateTime::GetDay() const { CUIOLEDATETIME_PART(t.tm_mday); }
int CUIOleDateTime::GetHour() const { CUIOLEDATETIME_PART(t.tm_hour); }
int CUIOleDateTime::GetMinute() const { CUIOLEDATETIME_PART(t.tm_min); }
int CUIOleDateTime::GetSecond() const { CUIOLEDATETIME_PART(t.tm_sec); }
int CUIOleDateTime::GetDayOfWeek() const { CUIOLEDATETIME_PART(t.tm_wday); }
int CUIOleDateTime::GetDayOfYear() const { CUIOLEDATETIME_PART(t.tm_yday); }

BOOL CUIOleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t;
    if (m_status != valid || !_TmFromOleDate(m_dt, t)) return FALSE;
    st.wYear = static_cast<WORD>(t.tm_year);
    st.wMonth = static_cast<WORD>(t.tm_mon);
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday - 1);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wMilliseconds = 0;
    return TRUE;
}

// ---- comparison -----------------------------------------------------------------------------

bool CUIOleDateTime::operator==(const CUIOleDateTime& date) const
{
    return m_status == date.m_status && m_dt == date.m_dt;
}
bool CUIOleDateTime::operator!=(const CUIOleDateTime& date) const { return !(*this == date); }
bool CUIOleDateTime::operator<(const CUIOleDateTime& date) const
{
    // The status plays no part here. On one day before day 0, noon is -1.5 and 06:00 is -1.25; the
    // even scale turns them into -0.5 and -0.75, so noon ranks later.
    return _DoubleFromDate(m_dt) < _DoubleFromDate(date.m_dt);
}
bool CUIOleDateTime::operator>(const CUIOleDateTime& date) const
{
    return _DoubleFromDate(m_dt) > _DoubleFromDate(date.m_dt);
}
bool CUIOleDateTime::operator<=(const CUIOleDateTime& date) const
{
    return _DoubleFromDate(m_dt) <= _DoubleFromDate(date.m_dt);
}
bool CUIOleDateTime::operator>=(const CUIOleDateTime& date) const
{
    return _DoubleFromDate(m_dt) >= _DoubleFromDate(date.m_dt);
}

// ---- text -----------------------------------------------------------------------------------

BOOL CUIOleDateTime::ParseDateTime(const wchar_t* pszDate, unsigned long dwFlags, unsigned long lcid)
{
    if (!pszDate || (reinterpret_cast<UINT_PTR>(pszDate) >> 16) == 0) pszDate = L"";
    DATE dt = 0;
    HRESULT hr = VarDateFromStr(const_cast<LPOLESTR>(pszDate), lcid, dwFlags, &dt);
    if (SUCCEEDED(hr)) {
        m_dt = dt;
        m_status = valid;
        return TRUE;
    }
    // The kind of failure shows in m_dt: 0 for text that is no date, -1 for one out of range.
    // Other errors leave m_dt alone.
    if (hr == DISP_E_TYPEMISMATCH) {
        m_dt = 0;
    } else if (hr == DISP_E_OVERFLOW) {
        m_dt = -1.0;
    } else {
        OutputDebugStringW(L"\nCOleDateTime VarDateFromStr call failed.\n\t");
    }
    m_status = invalid;
    return FALSE;
}

CUIString CUIOleDateTime::Format(const wchar_t* pszFormat) const
{
    // A null value gives empty text and an unusable one a fixed message, whatever pszFormat holds.
    if (m_status == null) return CUIString();
    struct tm t;
    if (m_status != valid || !_TmFromOleDate(m_dt, t)) return CUIString(L"invalid datetime");
    if (!pszFormat) return CUIString();
    _TmConvertToStandardFormat(t);
    wchar_t buf[128];
    size_t n = wcsftime(buf, 128, pszFormat, &t);
    // wcsftime returns 0 when text and terminator do not fit in the buffer, so a result over 127
    // characters comes back empty, not cut.
    if (n == 0 || n > 127) return CUIString();
    buf[n] = 0;
    return CUIString(buf);
}
