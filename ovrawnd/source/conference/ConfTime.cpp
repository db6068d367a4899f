#include "conference/ConfTime.h"

#include "ZqvMtConfTypes.h"

namespace {
const time_t kServerZoneSeconds = 8 * 3600;
bool s_bZoneSet = false;
TIME_ZONE_INFORMATION s_tZone;
}

time_t ConfTimeUtc(const tagTMtConfInfo_Api& tInfo, int nMinutesAfterStart)
{
    if (!tInfo.wYear)
        return 0;
    struct tm t = {};
    t.tm_year = tInfo.wYear - 1900;
    t.tm_mon = tInfo.byMonth - 1;
    t.tm_mday = tInfo.byDay;
    t.tm_hour = tInfo.byHour;
    t.tm_min = tInfo.byMinute;
    t.tm_sec = tInfo.bySecond;
    // The start is UTC+8 wall-clock time: read it as UTC, then move it by the server's offset. The
    // machine's own zone (and its daylight saving) must not enter here.
    const time_t tStart = _mkgmtime(&t);
    if (tStart == static_cast<time_t>(-1))
        return 0;
    return tStart - kServerZoneSeconds + static_cast<time_t>(nMinutesAfterStart) * 60;
}

SYSTEMTIME UtcToZoneTime(time_t tUtc, const TIME_ZONE_INFORMATION* ptZone)
{
    // 100 ns ticks from 1601 to 1970.
    ULARGE_INTEGER u;
    u.QuadPart = (static_cast<ULONGLONG>(tUtc) + 11644473600ULL) * 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    SYSTEMTIME tUtcSys = {}, tLocal = {};
    FileTimeToSystemTime(&ft, &tUtcSys);
    if (!SystemTimeToTzSpecificLocalTime(ptZone, &tUtcSys, &tLocal))
        return tUtcSys;
    return tLocal;
}

void SetConfTimeZone(const TIME_ZONE_INFORMATION* ptZone)
{
    s_bZoneSet = ptZone != nullptr;
    if (ptZone)
        s_tZone = *ptZone;
}

const TIME_ZONE_INFORMATION* GetConfTimeZone() { return s_bZoneSet ? &s_tZone : nullptr; }
