/*
 * Turns a meeting record into the label texts and icon flags of the information window.
 * BuildMeetingInfoTexts chooses by kind: running and booked meetings get time texts, virtual rooms
 * get an encryption text and a scale with resolution, and the kinds other than virtual rooms share
 * sponsor, definition, share mode and the icon flags. The helpers above it decode bounded UTF-8
 * fields, compute the end time and format a clock or a date. Nothing is kept between calls, and
 * the current time comes in as an argument.
 */
#include "meeting/MeetingInfoTexts.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "CorvaneString.h"
#include "conference/ConfLogicText.h"
#include "meeting/MeetingItem.h"
#include "popup/LangText.h"

namespace
{
// Copies at most 259 bytes into a zeroed buffer, so the text ends inside it even when the field
// has no terminator.
CUIString InfoUtf8(const char* p, size_t n)
{
    char sz[260] = {};
    memcpy(sz, p, strnlen(p, n < sizeof(sz) ? n : sizeof(sz) - 1));
    return CopyUtf8ToCStringT(sz);
}

// Near times show as a clock such as 09:05, others with month and day; tm_mon counts from 0, hence
// the added 1.
CUIString InfoClock(const struct tm& t, bool bNear)
{
    if (!bNear)
        return LangFormat(L"STRING_MOUTH_DAY_HOUR_MIN_NUM", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
    wchar_t sz[16];
    swprintf(sz, 16, L"%02d:%02d", t.tm_hour, t.tm_min);
    return sz;
}

// The start plus the duration; false when the start text is no valid time.
bool InfoTimes(const TMeetingInfo& t, struct tm& tmStart, struct tm& tmEnd)
{
    if (!ParseMeetingStart(t.achStartTime, sizeof(t.achStartTime), tmStart))
        return false;
    // mktime rewrites the struct it is given, so it works on a copy and tmStart keeps the parsed
    // values.
    struct tm tmCopy = tmStart;
    time_t tStart = mktime(&tmCopy);
    if (tStart == static_cast<time_t>(-1))
        return false;
    // Counted in seconds, so the end may cross midnight: 23:30 with 90 minutes ends at 01:00 the
    // next day.
    time_t tEnd = tStart + static_cast<time_t>(t.nDuration & 0xFFFF) * 60;
    localtime_s(&tmEnd, &tEnd);
    return true;
}

const wchar_t* EncryptName(int n)
{
    // Indexed by type minus 1, so 3 gives SM1 and 6 gives SM4; 0 and values above 6 give null.
    static const wchar_t* const kNames[] = {L"DES", L"AES128", L"SM1", L"SM2", L"SM3", L"SM4"};
    return n >= 1 && n <= 6 ? kNames[n - 1] : nullptr;
}
}

TMeetingInfoTexts BuildMeetingInfoTexts(const TMeetingInfo& t, bool bPartyScale, time_t tNow)
{
    TMeetingInfoTexts x;
    const bool bRoom = t.nKind == emMeetingVirtual;
    const CUIString strNumber = bRoom ? InfoUtf8(t.achRoomNumber, sizeof(t.achRoomNumber))
                                      : InfoUtf8(t.achNumber, sizeof(t.achNumber));
    x.strNumber = LangFormat(L"STRING_CONF_NUM_WITH_COLON", static_cast<const wchar_t*>(strNumber));

    struct tm tmStart = {}, tmEnd = {};
    const bool bValid = InfoTimes(t, tmStart, tmEnd);
    const bool bManual = (t.nDuration & 0xFFFF) == 0;
    if (t.nKind == emMeetingRunning)
    {
        x.strTime = LangText(L"STRING_CONF_END_TIME_WITH_COLON");
        if (bManual)
            x.strTime += LangText(L"STRING_MANUAL_END");
        else if (bValid)
            x.strTime += InfoClock(tmEnd, IsNearToday(tmEnd, tNow));
    }
    if (t.nKind == emMeetingBooked)
    {
        x.strStart = LangText(L"STRING_START_TIME");
        x.strEnd = LangText(L"STRING_END_TIME");
        if (bValid)
        {
            // The end is shown as a bare clock only if the start is too. At 10:30 a meeting from
            // 10:00 to 11:00 has a start already past, so both carry the date.
            const bool bStartNear = IsNearToday(tmStart, tNow);
            x.strStart += InfoClock(tmStart, bStartNear);
            if (bManual)
                x.strEnd += LangText(L"STRING_MANUAL_END");
            else
                x.strEnd += InfoClock(tmEnd, bStartNear && IsNearToday(tmEnd, tNow));
        }
    }
    if (!bRoom)
    {
        x.strSponsor = CUIString(LangText(L"STRING_CONF_LAUNCHER")) + InfoUtf8(t.tSponsor.achAddr, sizeof(t.tSponsor.achAddr));
        const int nRes = t.anVideoFormat[2], nRate = t.anVideoFormat[4];
        const wchar_t* pszQuality = nullptr;
        switch (nRes)
        {
        case 2: case 3: case 13: pszQuality = L"STRING_VIDEO_FLUENCY"; break;
        case 5: case 16: pszQuality = L"STRING_VIDEO_SD"; break;
        case 17: pszQuality = L"STRING_VIDEO_HD"; break;
        case 21: pszQuality = L"STRING_VIDEO_FHD"; break;
        case 51: pszQuality = L"STRING_VIDEO_UHD"; break;
        default: break;
        }
        // The rate is shown only beside a known quality or for audio: an unlisted resolution at 64
        // reads as an audio meeting, at 2048 as user defined without a rate.
        wchar_t szRate[32];
        swprintf(szRate, 32, L"(%dKbps)", nRate);
        if (pszQuality)
            x.strDefinition = CUIString(LangText(L"STRING_DEFINITION")) + LangText(pszQuality) + szRate;
        else if (nRate == 64)
            x.strDefinition = CUIString(LangText(L"STRING_DEFINITION")) + LangText(L"STRING_AUDIO_MEETING") + szRate;
        else
            x.strDefinition = CUIString(LangText(L"STRING_DEFINITION")) + LangText(L"STRING_USER_DEFINE");
        x.strShareMode = CUIString(LangText(L"STRING_SHARE_MODE")) +
                         LangText(t.nShareMode == 0   ? L"STRING_ONLY_SPEAKER_DUAL"
                                  : t.nShareMode == 1 ? L"STRING_EVERYONE_DUAL"
                                                      : L"STRING_UNKONWN");
        x.bNeedPwd = t.bNeedPwd != 0;
        x.bAes = t.nEncryptType == 2;
        x.bSm1 = t.nEncryptType == 3;
        x.bSm4 = t.nEncryptType == 4;
    }
    else
    {
        // A type outside the table is shown as encrypted, without a name read past its end.
        const wchar_t* pszName = EncryptName(t.nEncryptType);
        if (t.nEncryptType == 0)
            x.strEncryptType = L"会议安全：不加密";
        else if (pszName)
            x.strEncryptType = CUIString(L"会议安全：加密会议(") + pszName + L")";
        else
            x.strEncryptType = L"会议安全：加密会议";
    }

    if (bRoom)
    {
        const wchar_t* pszRes = CMeetingItem::VirtualResolutionKey(t.anVideoFormat[2]);
        const CUIString strRes = pszRes ? CUIString(LangText(pszRes)) : CUIString(L"自定义");
        // Here nScale is an index: 1 gives 32 parties, and one outside the table gives 0, which
        // leaves the count out of the text.
        const int nParties = CMeetingItem::VirtualRoomParties(t.nScale);
        wchar_t sz[256];
        if (nParties)
            swprintf(sz, 256, L"%ls%d方( %ls )", LangText(L"STRING_CONF_SCALE_WITH_COLON"), nParties,
                     static_cast<const wchar_t*>(strRes));
        else
            swprintf(sz, 256, L"%ls( %ls )", LangText(L"STRING_CONF_SCALE_WITH_COLON"), static_cast<const wchar_t*>(strRes));
        x.strScale = sz;
    }
    else if (bPartyScale)
    {
        wchar_t sz[128];
        swprintf(sz, 128, L"%ls%d方", LangText(L"STRING_CONF_SCALE_WITH_COLON"), t.nScale);
        x.strScale = sz;
    }
    else
        x.strScale = CUIString(LangText(L"STRING_CONF_SCALE_WITH_COLON")) +
                     LangText(t.nScale == 192 ? L"STRING_LARGE_SCALE_CONF" : L"STRING_SMALL_SCALE_CONF");
    return x;
}
