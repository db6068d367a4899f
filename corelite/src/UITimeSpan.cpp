/*
 * Holds a signed length of time as one count of seconds and derives every other unit from it by
 * integer division. The constructors, operators and getters all work on that single member, so no
 * separate day or hour fields can fall out of step. The total getters give the whole span in one
 * unit, and GetHours, GetMinutes and GetSeconds give what is left after the next larger unit.
 * Format builds its text from those parts.
 */
#include "UITimeSpan.h"

#include <cwchar>

CUITimeSpan::CUITimeSpan() : m_timeSpan(0) {}
CUITimeSpan::CUITimeSpan(__int64 time) : m_timeSpan(time) {}

// Widening lDays first makes the whole chain 64-bit. The parts aren't range checked and simply
// carry: 1 day, 2 h, 3 min, 4 s gives ((24 + 2) * 60 + 3) * 60 + 4 = 93784, and 25 hours alone
// equals 1 day and 1 hour.
CUITimeSpan::CUITimeSpan(long lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(((static_cast<__int64>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
{
}

CUITimeSpan& CUITimeSpan::operator=(const CUITimeSpan& src)
{
    m_timeSpan = src.m_timeSpan;
    return *this;
}

__int64 CUITimeSpan::GetTimeSpan() const { return m_timeSpan; }
__int64 CUITimeSpan::GetDays() const { return m_timeSpan / (24 * 3600); }
__int64 CUITimeSpan::GetTotalHours() const { return m_timeSpan / 3600; }
// Division truncates toward zero, so a negative span has parts that are negative or zero: -90000
// seconds is -1 day and -25 - (-24) = -1 hour.
long CUITimeSpan::GetHours() const { return static_cast<long>(GetTotalHours() - GetDays() * 24); }
__int64 CUITimeSpan::GetTotalMinutes() const { return m_timeSpan / 60; }
long CUITimeSpan::GetMinutes() const
{
    return static_cast<long>(GetTotalMinutes() - GetTotalHours() * 60);
}
__int64 CUITimeSpan::GetTotalSeconds() const { return m_timeSpan; }
long CUITimeSpan::GetSeconds() const
{
    return static_cast<long>(m_timeSpan - GetTotalMinutes() * 60);
}

// Arithmetic wraps on overflow, so it runs on the unsigned representation.
static __int64 WrapAdd(__int64 a, __int64 b)
{
    return static_cast<__int64>(static_cast<unsigned __int64>(a) + static_cast<unsigned __int64>(b));
}
static __int64 WrapSub(__int64 a, __int64 b)
{
    return static_cast<__int64>(static_cast<unsigned __int64>(a) - static_cast<unsigned __int64>(b));
}

CUITimeSpan CUITimeSpan::operator+(CUITimeSpan span) const { return CUITimeSpan(WrapAdd(m_timeSpan, span.m_timeSpan)); }
CUITimeSpan CUITimeSpan::operator-(CUITimeSpan span) const { return CUITimeSpan(WrapSub(m_timeSpan, span.m_timeSpan)); }
CUITimeSpan& CUITimeSpan::operator+=(CUITimeSpan span)
{
    m_timeSpan = WrapAdd(m_timeSpan, span.m_timeSpan);
    return *this;
}
CUITimeSpan& CUITimeSpan::operator-=(CUITimeSpan span)
{
    m_timeSpan = WrapSub(m_timeSpan, span.m_timeSpan);
    return *this;
}
bool CUITimeSpan::operator==(CUITimeSpan span) const { return m_timeSpan == span.m_timeSpan; }
bool CUITimeSpan::operator!=(CUITimeSpan span) const { return m_timeSpan != span.m_timeSpan; }
bool CUITimeSpan::operator<(CUITimeSpan span) const { return m_timeSpan < span.m_timeSpan; }
bool CUITimeSpan::operator>(CUITimeSpan span) const { return m_timeSpan > span.m_timeSpan; }
bool CUITimeSpan::operator<=(CUITimeSpan span) const { return m_timeSpan <= span.m_timeSpan; }
bool CUITimeSpan::operator>=(CUITimeSpan span) const { return m_timeSpan >= span.m_timeSpan; }

// Expands %D, %H, %M and %S; 93784 seconds with "%D %H:%M" gives "1 02:03". A null format gives an
// empty string, and output past 127 characters is cut without notice.
CUIString CUITimeSpan::Format(const wchar_t* pszFormat) const
{
    const int kMax = 127;
    wchar_t out[kMax + 1];
    int n = 0;
    auto put = [&](const wchar_t* s) {
        while (*s && n < kMax) out[n++] = *s++;
    };
    if (pszFormat) {
        for (const wchar_t* p = pszFormat; *p && n < kMax; ++p) {
            if (*p != L'%') {
                out[n++] = *p;
                continue;
            }
            ++p;
            // A lone % at the end is dropped; leaving here keeps the loop's ++p from stepping past
            // the terminator.
            if (*p == 0) break;
            wchar_t item[32];
            switch (*p) {
            case L'D':
                _snwprintf(item, 32, L"%ld", static_cast<long>(GetDays()));
                break;
            case L'H':
                _snwprintf(item, 32, L"%02ld", GetHours());
                break;
            case L'M':
                _snwprintf(item, 32, L"%02ld", GetMinutes());
                break;
            case L'S':
                _snwprintf(item, 32, L"%02ld", GetSeconds());
                break;
            default:
                // Any other character stands for itself, so %% prints one percent sign.
                item[0] = *p;
                item[1] = 0;
                break;
            }
            // _snwprintf adds no terminator when the text fills the buffer, and put relies on one.
            item[31] = 0;
            put(item);
        }
    }
    out[n] = 0;
    return CUIString(out);
}
