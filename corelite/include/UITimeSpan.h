/*
 * Wraps a signed 64-bit count of seconds with arithmetic, comparison and two kinds of getter. The
 * total getters give the whole span in one unit, the others what is left after larger units:
 * 100,000 seconds are 27 total hours, or 1 day, 3 hours, 46 minutes and 40 seconds.
 */
#pragma once
// CUITimeSpan: a signed duration in seconds.
#include "UIString.h"

class CORELITE_API CUITimeSpan
{
public:
    CUITimeSpan();
    // Converts implicitly, so span + 60 adds a minute.
    CUITimeSpan(__int64 time);
    CUITimeSpan(long lDays, int nHours, int nMins, int nSecs);
    CUITimeSpan& operator=(const CUITimeSpan& src);

    __int64 GetTimeSpan() const;
    __int64 GetDays() const;
    __int64 GetTotalHours() const;
    long GetHours() const;
    __int64 GetTotalMinutes() const;
    long GetMinutes() const;
    __int64 GetTotalSeconds() const;
    long GetSeconds() const;

    CUITimeSpan operator+(CUITimeSpan span) const;
    CUITimeSpan operator-(CUITimeSpan span) const;
    CUITimeSpan& operator+=(CUITimeSpan span);
    CUITimeSpan& operator-=(CUITimeSpan span);
    bool operator==(CUITimeSpan span) const;
    bool operator!=(CUITimeSpan span) const;
    bool operator<(CUITimeSpan span) const;
    bool operator>(CUITimeSpan span) const;
    bool operator<=(CUITimeSpan span) const;
    bool operator>=(CUITimeSpan span) const;

    // %D days, %H hours, %M minutes, %S seconds of the span.
    CUIString Format(const wchar_t* pszFormat) const;

private:
    __int64 m_timeSpan;
};
static_assert(sizeof(CUITimeSpan) == 8, "a span is its 64-bit value");
