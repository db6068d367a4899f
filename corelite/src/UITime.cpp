/*
 * Holds a moment as one signed 64-bit count of seconds since 1970 UTC and converts it to and from
 * calendar fields, DOS, SYSTEMTIME and FILETIME values and text. The static From functions end in
 * Normalise, where the run time reads the fields as local time and yields the count. The getters
 * and formatters go the other way, breaking the count into fields afresh on each call, so nothing
 * is cached. Arithmetic is handed to CUITimeSpan, and comparisons use the bare counts.
 */
#include "UITime.h"

#include <cwchar>

namespace {

struct tm* LocalParts(__int64 t, struct tm* out)
{
    // Times before 1970 are outside the run time's range.
    if (t < 0) return nullptr;
    __time64_t v = t;
    // The run time returns a pointer to a buffer that its next time conversion on the thread may
    // overwrite, so the fields are copied to the caller's struct.
    struct tm* p = _localtime64(&v);
    if (!p) return nullptr;
    *out = *p;
    return out;
}

struct tm* GmtParts(__int64 t, struct tm* out)
{
    if (t < 0) return nullptr;
    __time64_t v = t;
    struct tm* p = _gmtime64(&v);
    if (!p) return nullptr;
    *out = *p;
    return out;
}

CUIString FormatParts(const struct tm* parts, const wchar_t* pszFormat)
{
    if (!parts || !pszFormat) return CUIString();
    wchar_t buf[128];
    size_t n = wcsftime(buf, 128, pszFormat, parts);
    // wcsftime returns 0 when text and terminator exceed 128 characters, so 127 is the longest
    // result. An empty result also gives 0 and ends the same way.
    if (n == 0 || n > 127) return CUIString();   // a text that does not fit is not cut
    buf[n] = 0;
    return CUIString(buf);
}

HRESULT Normalise(struct tm& parts, __int64* pTime)
{
    // _mktime64 carries surplus days into the next month, so 31 April becomes 1 May. It returns -1
    // for a time it can't represent, and *pTime is then left untouched.
    __time64_t v = _mktime64(&parts);
    if (v == -1) return E_INVALIDARG;
    *pTime = v;
    return S_OK;
}

} // namespace

// Despite the name, this is the current time in whole seconds, not milliseconds since start-up.
CUITime CUITime::GetTickCount() { return CUITime(static_cast<__int64>(_time64(nullptr))); }

// Checks only that Windows can convert the value. A date in 1950 passes here, yet FromFileTime
// rejects it because _mktime64 does not go back that far.
BOOL CUITime::IsValidFILETIME(const FILETIME& ft)
{
    FILETIME local;
    SYSTEMTIME st;
    return FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st);
}

CUITime::CUITime() : m_time(0) {}
CUITime::CUITime(__int64 time) : m_time(time) {}

HRESULT CUITime::FromParts(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec,
                           int nDST, __int64* pTime)
{
    // The unsigned casts turn a negative value into a huge one, so a single comparison checks both
    // ends. Bad fields give E_FAIL, while a time _mktime64 refuses gives E_INVALIDARG.
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 ||
        static_cast<unsigned>(nHour) > 23 || static_cast<unsigned>(nMin) > 59 ||
        static_cast<unsigned>(nSec) > 59)
        return E_FAIL;
    struct tm parts = {};
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = nDay;
    parts.tm_hour = nHour;
    parts.tm_min = nMin;
    parts.tm_sec = nSec;
    // Zero means standard time, a positive value means daylight time, and a negative one lets the
    // run time decide.
    parts.tm_isdst = nDST;
    return Normalise(parts, pTime);
}

HRESULT CUITime::FromDosDateTime(WORD wDosDate, WORD wDosTime, int nDST, __int64* pTime)
{
    struct tm parts = {};
    // DOS stores seconds halved, so odd seconds can't occur.
    parts.tm_sec = (wDosTime & 0x1F) * 2;
    parts.tm_min = (wDosTime >> 5) & 0x3F;
    parts.tm_hour = wDosTime >> 11;
    parts.tm_mday = wDosDate & 0x1F;
    parts.tm_mon = ((wDosDate >> 5) & 0x0F) - 1;
    // DOS years count from 1980 and tm_year from 1900, hence 80. Date 0x5A21 splits into 45, 1 and
    // 1, which is 1 January 2025.
    parts.tm_year = (wDosDate >> 9) + 80;
    parts.tm_isdst = nDST;
    return Normalise(parts, pTime);
}

HRESULT CUITime::FromSystemTime(const SYSTEMTIME& st, int nDST, __int64* pTime)
{
    // Years before 1900, including a zeroed struct, succeed with time 0 instead of failing.
    if (st.wYear < 1900) {
        *pTime = 0;
        return S_OK;
    }
    return FromParts(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST, pTime);
}

HRESULT CUITime::FromFileTime(const FILETIME& ft, int nDST, __int64* pTime)
{
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st))
        return E_INVALIDARG;
    return FromSystemTime(st, nDST, pTime);
}

CUITime& CUITime::operator=(const CUITime& src)
{
    m_time = src.m_time;
    return *this;
}

CUITime& CUITime::operator=(__int64 time)
{
    m_time = time;
    return *this;
}

__int64 CUITime::GetTime() const { return m_time; }

int CUITime::GetYear() const
{
    struct tm t;
    return LocalParts(m_time, &t) ? t.tm_year + 1900 : 0;
}

int CUITime::GetMonth() const
{
    struct tm t;
    return LocalParts(m_time, &t) ? t.tm_mon + 1 : 0;
}

int CUITime::GetDay() const
{
    struct tm t;
    return LocalParts(m_time, &t) ? t.tm_mday : 0;
}

int CUITime::GetHour() const
{
    struct tm t;
    // Failure is -1 here because 0 is a real hour; minutes and seconds do likewise, while year,
    // month and day can use 0.
    return LocalParts(m_time, &t) ? t.tm_hour : -1;
}

int CUITime::GetMinute() const
{
    struct tm t;
    return LocalParts(m_time, &t) ? t.tm_min : -1;
}

int CUITime::GetSecond() const
{
    struct tm t;
    return LocalParts(m_time, &t) ? t.tm_sec : -1;
}

int CUITime::GetDayOfWeek() const
{
    struct tm t;
    // Sunday is 1 and Saturday 7, leaving 0 for failure. GetAsSystemTime keeps Sunday as 0, as
    // SYSTEMTIME expects.
    return LocalParts(m_time, &t) ? t.tm_wday + 1 : 0;
}

struct tm* CUITime::LocalTm(struct tm* ptm) const { return ptm ? LocalParts(m_time, ptm) : nullptr; }
struct tm* CUITime::GmtTm(struct tm* ptm) const { return ptm ? GmtParts(m_time, ptm) : nullptr; }

bool CUITime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t;
    if (!LocalParts(m_time, &t)) return false;
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

// One implementation serves CUITime and CUITimeSpan: both wrap on overflow.
CUITime CUITime::operator+(CUITimeSpan span) const
{
    return CUITime((CUITimeSpan(m_time) + span).GetTimeSpan());
}
CUITime CUITime::operator-(CUITimeSpan span) const
{
    return CUITime((CUITimeSpan(m_time) - span).GetTimeSpan());
}
CUITimeSpan CUITime::operator-(CUITime time) const
{
    return CUITimeSpan(m_time) - CUITimeSpan(time.m_time);
}
CUITime& CUITime::operator+=(CUITimeSpan span)
{
    m_time = (CUITimeSpan(m_time) + span).GetTimeSpan();
    return *this;
}
CUITime& CUITime::operator-=(CUITimeSpan span)
{
    m_time = (CUITimeSpan(m_time) - span).GetTimeSpan();
    return *this;
}
bool CUITime::operator==(CUITime time) const { return m_time == time.m_time; }
bool CUITime::operator!=(CUITime time) const { return m_time != time.m_time; }
bool CUITime::operator<(CUITime time) const { return m_time < time.m_time; }
bool CUITime::operator>(CUITime time) const { return m_time > time.m_time; }
bool CUITime::operator<=(CUITime time) const { return m_time <= time.m_time; }
bool CUITime::operator>=(CUITime time) const { return m_time >= time.m_time; }

CUIString CUITime::Format(const wchar_t* pszFormat) const
{
    struct tm t;
    // For a negative time LocalParts returns null and FormatParts gives an empty string without
    // reading the unfilled t.
    return FormatParts(LocalParts(m_time, &t), pszFormat);
}

CUIString CUITime::FormatGmt(const wchar_t* pszFormat) const
{
    struct tm t;
    return FormatParts(GmtParts(m_time, &t), pszFormat);
}

