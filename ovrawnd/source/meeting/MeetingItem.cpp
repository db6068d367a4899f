/*
 * Holds one list meeting and derives what its row shows: name, number, state line and icon.
 * ResetInfo copies the record and rebuilds the cached name and number, while GetStateText works
 * from the record and the given clock on each call. The start time parser and the nearness test
 * are free functions that the information window's texts use as well, so row and window agree on
 * what counts as a valid start and as today.
 */
#include "meeting/MeetingItem.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "conference/ConfLogicText.h"
#include "popup/LangText.h"

namespace
{
std::string ItemFieldText(const char* p, size_t nWidth) { return std::string(p, strnlen(p, nWidth)); }

CUIString ItemWideFrom(const std::string& s, UINT uCodePage)
{
    // An empty text returns early, because MultiByteToWideChar fails on a length of 0.
    if (s.empty())
        return CUIString();
    // The first call only measures; with an explicit length no terminator is counted, so w holds
    // exactly the converted characters.
    int n = MultiByteToWideChar(uCodePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(uCodePage, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    return CUIString(w.c_str());
}

// Reads nCount decimal digits from position nAt, or gives -1 when the text is too short or holds
// another character; the range tests in ParseMeetingStart reject that value.
int ItemDigits(const std::string& s, size_t nAt, size_t nCount)
{
    if (s.size() < nAt + nCount)
        return -1;
    int n = 0;
    for (size_t i = nAt; i < nAt + nCount; ++i)
    {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}
}

bool ParseMeetingStart(const char* pszText, size_t nWidth, struct tm& tmOut)
{
    memset(&tmOut, 0, sizeof(tmOut));
    const std::string s = ItemFieldText(pszText, nWidth);
    if (s.empty())
        return false;
    // For "2024-03-05 09:07" this reads 2024, 3, 5, 9 and 7; the separators at 4, 7, 10 and 13 are
    // passed over.
    const int y = ItemDigits(s, 0, 4), mo = ItemDigits(s, 5, 2), d = ItemDigits(s, 8, 2), h = ItemDigits(s, 11, 2), mi = ItemDigits(s, 14, 2);
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59)
        return false;
    tmOut.tm_year = y - 1900;
    tmOut.tm_mon = mo - 1;
    tmOut.tm_mday = d;
    tmOut.tm_hour = h;
    tmOut.tm_min = mi;
    // Lets mktime work out whether daylight saving time applies on that date.
    tmOut.tm_isdst = -1;
    return true;
}

bool IsNearToday(const struct tm& tmWhen, time_t tNow)
{
    struct tm tmCopy = tmWhen;
    const time_t tWhen = mktime(&tmCopy);
    struct tm tmNow = {};
    localtime_s(&tmNow, &tNow);
    // The -1 that mktime returns on failure is ruled out first. The span of 24 hours makes a year
    // comparison needless, and the date test drops tomorrow: at 20:00 a start at 09:00 the next
    // morning is not near.
    return tWhen != static_cast<time_t>(-1) && tWhen >= tNow && tWhen <= tNow + 24 * 3600 &&
           tmWhen.tm_mon == tmNow.tm_mon && tmWhen.tm_mday == tmNow.tm_mday;
}

CMeetingItem::CMeetingItem(const TMeetingInfo& tInfo) { ResetInfo(tInfo); }

void CMeetingItem::ResetInfo(const TMeetingInfo& tInfo)
{
    m_tInfo = tInfo;
    // Terminated in place, so readers of the record may treat both fields as C strings until
    // SetInfo replaces it.
    m_tInfo.achName[sizeof(m_tInfo.achName) - 1] = 0;
    m_tInfo.achNumber[sizeof(m_tInfo.achNumber) - 1] = 0;
    m_strName = ItemWideFrom(ItemFieldText(m_tInfo.achName, sizeof(m_tInfo.achName)), CP_UTF8);
    // The mark goes into the display name alone; achName stays without it.
    if (m_tInfo.bVip)
        m_strName = CUIString(L"[VIP] ") + m_strName;
    m_strNumber = ItemWideFrom(ItemFieldText(m_tInfo.achNumber, sizeof(m_tInfo.achNumber)), CP_ACP);
}

int CMeetingItem::VirtualRoomParties(int nScaleIndex)
{
    static const int kParties[] = {8, 32, 64, 192};
    return nScaleIndex >= 0 && nScaleIndex < 4 ? kParties[nScaleIndex] : 0;
}

const wchar_t* CMeetingItem::VirtualResolutionKey(int nResolution)
{
    switch (nResolution)
    {
    case 16: return L"STRING_VIRTUAL_RES_W4CIF";
    case 17: return L"STRING_VIRTUAL_RES_720P";
    case 21: return L"STRING_VIRTUAL_RES_1080P";
    case 48: return L"STRING_VIRTUAL_RES_4K";
    default: return nullptr;
    }
}

CUIString CMeetingItem::GetStateText(time_t tNow) const
{
    CUIString strText;
    switch (m_tInfo.nKind)
    {
    case emMeetingRunning:
        strText = CUIString(L"<c #000000>") + LangText(L"STRING_STATE_CONF") + L"</c>";
        break;
    case emMeetingVirtual:
    {
        const wchar_t* pszRes = VirtualResolutionKey(m_tInfo.nRoomResolution);
        const CUIString strRes = LangText(pszRes ? pszRes : L"STRING_VIRTUAL_CONF_RES_CUSTOM");
        // A scale index outside the table names no count.
        const int nParties = VirtualRoomParties(m_tInfo.nScale);
        CUIString strFormat = nParties ? LangFormat(L"STRING_VIRTUAL_CONF_NAME_FORMAT", nParties,
                                                    static_cast<const wchar_t*>(strRes))
                                       : strRes;
        strText = CUIString(LangText(L"STRING_VIRTUAL_CONF_FREE")) + L" " + strFormat;
        break;
    }
    case emMeetingBooked:
    {
        struct tm tmStart;
        if (!ParseMeetingStart(m_tInfo.achStartTime, sizeof(m_tInfo.achStartTime), tmStart))
        {
            strText = CUIString(LangText(L"STRING_BOOK_CONF")) + L" " + LangText(L"STRING_START");
            break;
        }
        CUIString strStart;
        // A start still ahead today shows as a clock, any other as month and day.
        if (IsNearToday(tmStart, tNow))
        {
            wchar_t sz[16];
            swprintf(sz, 16, L"%02d:%02d", tmStart.tm_hour, tmStart.tm_min);
            strStart = sz;
        }
        else
            strStart = LangFormat(L"STRING_MOUTH_DAY_NUM", tmStart.tm_mon + 1, tmStart.tm_mday);
        strText = CUIString(LangText(L"STRING_BOOK_CONF")) + L" " + strStart + L" " + LangText(L"STRING_START");
        break;
    }
    default:
        break;
    }
    // A kind without a case yields just the empty markup.
    return CUIString(L"<f 2>") + strText + L"</f>";
}

// The satellite flag changes the icon of running and booked meetings only; an unlisted kind gets
// an empty text, not null.
const wchar_t* MeetingIconOf(int nKind, bool bSatellite)
{
    switch (nKind)
    {
    case emMeetingRunning:
        return bSatellite ? L"res='IDB_SATELLITE_NORMAL_MEETING_ICON' restype='png'"
                          : L"res='IDB_NORMAL_MEETING_ICON' restype='png'";
    case emMeetingIdle: return L"res='IDB_IDLE_MEETING_ICON' restype='png'";
    case emMeetingVirtual: return L"res='IDB_VIRTUAL_MEETING_ICON' restype='png'";
    case emMeetingBooked:
        return bSatellite ? L"res='IDB_SATELLITE_BOOK_MEETING_ICON' restype='png'"
                          : L"res='IDB_BOOK_MEETING_ICON' restype='png'";
    case emMeetingV4Template: return L"res='IDB_NORMAL_MEETING_ICON' restype='png'";
    default: return L"";
    }
}

CUIString CMeetingItem::GetIcon() const { return MeetingIconOf(m_tInfo.nKind, IsSatellite()); }
