// Conference times: the conference server gives wall-clock times of UTC+8; the user sees local times.
#pragma once
#include <windows.h>

#include <ctime>

struct tagTMtConfInfo_Api;

// Seconds since 1970 (UTC) of the conference's start plus the minutes; 0 when the record has no start.
time_t ConfTimeUtc(const tagTMtConfInfo_Api& tInfo, int nMinutesAfterStart);
// The UTC time as wall-clock time in the zone; null is this machine's zone, daylight saving included.
SYSTEMTIME UtcToZoneTime(time_t tUtc, const TIME_ZONE_INFORMATION* ptZone);
// The zone the conference texts use; tests hand one in (null: this machine's).
void SetConfTimeZone(const TIME_ZONE_INFORMATION* ptZone);
const TIME_ZONE_INFORMATION* GetConfTimeZone();
