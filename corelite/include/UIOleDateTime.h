/*
 * Keeps a date as a double beside a status, so the object can hold an invalid or null result as
 * well as a usable one. Calendar parts go through private helpers into the double and back into a
 * struct tm. Check GetStatus before using the value, because the conversion to double carries no
 * status.
 */
#pragma once
// CUIOleDateTime: a calendar date and time as an OLE automation date (days since 1899-12-30).
#include "UIString.h"

#include <ctime>

class CORELITE_API CUIOleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    static CUIOleDateTime GetTickCount();   // now, local time, to the second

    CUIOleDateTime();
    CUIOleDateTime(const CUIOleDateTime& src);
    CUIOleDateTime(double dtSrc);
    // An int argument is ambiguous between this and the double constructor, so cast it.
    CUIOleDateTime(__int64 timeSrc);
    CUIOleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    // DOS dates pack the year since 1980, month and day: 0x5021 is 40, 1, 1, or 2020-01-01. DOS
    // times count seconds in steps of two.
    CUIOleDateTime(WORD wDosDate, WORD wDosTime);
    CUIOleDateTime(const SYSTEMTIME& st);
    CUIOleDateTime(const FILETIME& ft);

    CUIOleDateTime& operator=(const CUIOleDateTime& src);
    CUIOleDateTime& operator=(double dtSrc);
    CUIOleDateTime& operator=(const __int64& timeSrc);
    CUIOleDateTime& operator=(const SYSTEMTIME& st);
    CUIOleDateTime& operator=(const FILETIME& ft);

    DateTimeStatus GetStatus() const;
    void SetStatus(DateTimeStatus status);
    operator double() const;

    int SetDate(int nYear, int nMonth, int nDay);   // the new status: 0 on success
    int SetTime(int nHour, int nMin, int nSec);
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;   // 1 = Sunday
    int GetDayOfYear() const;
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;

    bool operator==(const CUIOleDateTime& date) const;
    bool operator!=(const CUIOleDateTime& date) const;
    bool operator<(const CUIOleDateTime& date) const;
    bool operator>(const CUIOleDateTime& date) const;
    bool operator<=(const CUIOleDateTime& date) const;
    bool operator>=(const CUIOleDateTime& date) const;

    BOOL ParseDateTime(const wchar_t* pszDate, unsigned long dwFlags = 0,
                       unsigned long lcid = LANG_USER_DEFAULT);
    CUIString Format(const wchar_t* pszFormat) const;

protected:
    void CheckRange();

private:
    static BOOL _OleDateFromTm(WORD wYear, WORD wMonth, WORD wDay, WORD wHour, WORD wMinute,
                               WORD wSecond, double& dtDest);
    static BOOL _TmFromOleDate(double dtSrc, struct tm& tmDest);
    // The C library counts tm_year from 1900 and tm_mon from 0, so January 2020 is 120 and 0.
    static void _TmConvertToStandardFormat(struct tm& tmSrc);
    // Before 1899-12-30 OLE dates are not linear, since the fraction still runs forward: -1.25 is
    // 06:00 on 1899-12-29, which is -0.75 on a linear scale.
    static double _DoubleFromDate(double dt);
    static double _DateFromDouble(double dbl);

    double m_dt;
    DateTimeStatus m_status;
};
static_assert(sizeof(CUIOleDateTime) == 16, "value and status");
