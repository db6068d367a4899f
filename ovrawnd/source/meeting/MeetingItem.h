#pragma once
#include <ctime>

#include "UIString.h"
#include "meeting/MeetingInfo.h"

// One meeting of the list: its record and the texts its row shows.
class CMeetingItem
{
public:
    explicit CMeetingItem(const TMeetingInfo& tInfo);

    const CUIString& GetName() const { return m_strName; }
    const CUIString& GetNumber() const { return m_strNumber; }
    int GetKind() const { return m_tInfo.nKind; }
    const TMeetingInfo& GetInfo() const { return m_tInfo; }
    void SetInfo(const TMeetingInfo& tInfo) { m_tInfo = tInfo; }
    // The record with the display name and number taken from it again.
    void ResetInfo(const TMeetingInfo& tInfo);
    // The row's second line, with markup; tNow is the local clock.
    CUIString GetStateText(time_t tNow) const;
    CUIString GetStateText() const { return GetStateText(time(nullptr)); }
    CUIString GetIcon() const;
    bool IsSatellite() const { return false; }

    // Parties of a virtual room's scale index; 0 for an index outside the table.
    static int VirtualRoomParties(int nScaleIndex);
    static const wchar_t* VirtualResolutionKey(int nResolution);

private:
    TMeetingInfo m_tInfo;
    CUIString m_strName;
    CUIString m_strNumber;
};

// The row icon of a meeting kind.
const wchar_t* MeetingIconOf(int nKind, bool bSatellite);
// A start time text read at its fixed places; false when it is no valid time.
bool ParseMeetingStart(const char* pszText, size_t nWidth, struct tm& tmOut);
// "Near": between now and a day ahead, and on today's month and day.
bool IsNearToday(const struct tm& tmWhen, time_t tNow);
