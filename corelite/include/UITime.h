#pragma once
// CUITime: seconds since 1970-01-01 00:00:00 UTC, viewed in local time or UTC.
#include "UIException.h"
#include "UIString.h"
#include "UITimeSpan.h"

#include <ctime>

// The library emits its own copy of the inline throwing members, so it exports them by name too.
#if defined(CORELITE_EXPORTS)
#define CORELITE_EMIT_INLINE __attribute__((used, dllexport))
#else
#define CORELITE_EMIT_INLINE
#endif

class CORELITE_API CUITime
{
public:
    static CUITime GetTickCount();   // now, in seconds since 1970
    static BOOL IsValidFILETIME(const FILETIME& ft);

    CUITime();
    CUITime(__int64 time);
    // The throwing constructors raise CUIException with E_FAIL (a part out of range) or
    // E_INVALIDARG (a time the run time cannot represent).
    CORELITE_EMIT_INLINE CUITime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1)
        : m_time(0)
    {
        HRESULT hr = FromParts(nYear, nMonth, nDay, nHour, nMin, nSec, nDST, &m_time);
        if (FAILED(hr)) throw CUIException(hr);
    }
    CORELITE_EMIT_INLINE CUITime(WORD wDosDate, WORD wDosTime, int nDST = -1) : m_time(0)
    {
        HRESULT hr = FromDosDateTime(wDosDate, wDosTime, nDST, &m_time);
        if (FAILED(hr)) throw CUIException(hr);
    }
    CORELITE_EMIT_INLINE CUITime(const SYSTEMTIME& st, int nDST = -1) : m_time(0)
    {
        HRESULT hr = FromSystemTime(st, nDST, &m_time);
        if (FAILED(hr)) throw CUIException(hr);
    }
    CORELITE_EMIT_INLINE CUITime(const FILETIME& ft, int nDST = -1) : m_time(0)
    {
        HRESULT hr = FromFileTime(ft, nDST, &m_time);
        if (FAILED(hr)) throw CUIException(hr);
    }

    CUITime& operator=(const CUITime& src);
    CUITime& operator=(__int64 time);

    __int64 GetTime() const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;   // 1 = Sunday

    CORELITE_EMIT_INLINE struct tm* GetLocalTm(struct tm* ptm) const
    {
        if (!ptm) throw CUIException(E_FAIL);
        return LocalTm(ptm);
    }
    CORELITE_EMIT_INLINE struct tm* GetGmtTm(struct tm* ptm) const
    {
        if (!ptm) throw CUIException(E_FAIL);
        return GmtTm(ptm);
    }
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    CUITime operator+(CUITimeSpan span) const;
    CUITime operator-(CUITimeSpan span) const;
    CUITimeSpan operator-(CUITime time) const;
    CUITime& operator+=(CUITimeSpan span);
    CUITime& operator-=(CUITimeSpan span);
    bool operator==(CUITime time) const;
    bool operator!=(CUITime time) const;
    bool operator<(CUITime time) const;
    bool operator>(CUITime time) const;
    bool operator<=(CUITime time) const;
    bool operator>=(CUITime time) const;

    CUIString Format(const wchar_t* pszFormat) const;      // strftime codes, local time
    CUIString FormatGmt(const wchar_t* pszFormat) const;   // the same in UTC

    // Non-throwing forms of the constructors above; S_OK stores the time.
    static HRESULT FromParts(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec,
                             int nDST, __int64* pTime);
    static HRESULT FromDosDateTime(WORD wDosDate, WORD wDosTime, int nDST, __int64* pTime);
    static HRESULT FromSystemTime(const SYSTEMTIME& st, int nDST, __int64* pTime);
    static HRESULT FromFileTime(const FILETIME& ft, int nDST, __int64* pTime);
    // Broken-down views; null when the value cannot be converted.
    struct tm* LocalTm(struct tm* ptm) const;
    struct tm* GmtTm(struct tm* ptm) const;

private:
    __int64 m_time;
};
static_assert(sizeof(CUITime) == 8, "a time is its 64-bit value");
