#pragma once
#include <windows.h>

#include <vector>

#include "UIString.h"
#include "meeting/IMeetingListInterface.h"
#include "meeting/MeetingInfo.h"

class CMeetingItem;

enum : UINT
{
    WM_MEETING_LIST_UPDATED = 5196,
    WM_MEETING_DETAIL_UPDATED = 5197,
};

// What the logic asks of the program around it; the program's own by default.
struct TMeetingListEnv
{
    HWND (*pfnMainWnd)();
    void (*pfnPopNotify)(const wchar_t* pszKey, const wchar_t* pszTitleKey, int nPopType, int nStayMs);
    UINT (*pfnMsgBox)(const wchar_t* pszKey, const wchar_t* pszTitleKey, int nButtons);
    void (*pfnJoin)(const TMeetingInfo& tInfo, int bAudioOnly);
};

// The conference tab's meetings: the running conferences, free virtual rooms
// and booked conferences of the meeting manager, merged and ordered.
class CMeetingListLogic
{
public:
    static CMeetingListLogic& Instance();
    void SetEnv(const TMeetingListEnv& env) { m_env = env; }
    void ResetEnv();

    int RefreshMeeting();
    void RebuildMeetingList();
    void AddMeeting(const TMeetingInfo& tInfo, int nFlag = 0);
    void SortMeetings();
    void ClearMeetings();
    void UpdateFromConfInfo();
    void UpdateFromDetail(const TMeetingInfo& tInfo);
    bool FindMeeting(const CUIString& strNumber, TMeetingInfo& tOut) const;
    bool FindMeetingWithNumber(const CUIString& strNumber, TMeetingInfo& tOut) const;
    void CallMeeting(const CUIString& strNumber, int bAudioOnly);
    void CreateVirtualRoomConf(const CUIString& strName, int nMinutes, const CUIString& strRoomNumber);
    int RequestRoomNumber();
    bool SearchMeeting(const CUIString& strFilter);
    void SetSearchMode(bool bOn);
    void SetListener(IMeetingListInterface* p) { m_pListener = p; }
    bool IsRefreshPending() const { return m_bRefreshPending; }
    const std::vector<CMeetingItem*>& GetMeetings() const { return m_vecMeetings; }
    const CMeetingItem* GetMeeting(const CUIString& strNumber) const;

private:
    CMeetingListLogic();
    ~CMeetingListLogic();
    CMeetingListLogic(const CMeetingListLogic&) = delete;
    CMeetingListLogic& operator=(const CMeetingListLogic&) = delete;

    TMeetingListEnv m_env;
    std::vector<CMeetingItem*> m_vecMeetings;
    IMeetingListInterface* m_pListener = nullptr;
    bool m_bRefreshPending = false;
};

// The record of each middleware list entry; false for an entry too short.
bool MeetingFromRunning(const std::vector<uint8_t>& raw, TMeetingInfo& t);
bool MeetingFromBooked(const std::vector<uint8_t>& raw, TMeetingInfo& t);
bool MeetingFromVirtualRoom(const std::vector<uint8_t>& raw, TMeetingInfo& t, int& nState);
// Whether the own account is one of a VIP room's members.
bool IsOwnVipRoom(const TMeetingInfo& t, const char* pszE164, const char* pszAccount, const char* pszKaid);
