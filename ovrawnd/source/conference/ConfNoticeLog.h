#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "ConfRecords.h"
#include "UIString.h"

struct tagTMtConfInfo_Api;

// Message to the notice window: wParam 1 a line was added, 2 the log was emptied.
enum : UINT { WM_CONF_NOTICE_CHANGED = 5263 };

// The three loss values of the call statistics; false when the monitor module has none.
typedef bool (*PFN_ReadCallLoss)(uint32_t adwLoss[3]);

// Everything noteworthy around calls and conferences, one time-stamped line each, in memory only.
class CConfNoticeLog
{
public:
    static CConfNoticeLog& Instance();

    void AddNotice(const CUIString& strText, bool bShowInBar = false);
    void Clear();
    const std::vector<CUIString>& GetLines() const { return m_vtLines; }
    void SetNoticeWnd(HWND hWnd) { m_hNoticeWnd = hWnd; }
    HWND GetNoticeWnd() const { return m_hNoticeWnd; }
    bool IsBandwidthCheckDue() const { return m_bBandwidthCheckDue; }
    void SetBandwidthCheckDue(bool bDue) { m_bBandwidthCheckDue = bDue; }

    // After every statistics report.
    void CheckNetQuality();
    // The monitor module's statistics unless a test put its own in place.
    static void SetCallLossSource(PFN_ReadCallLoss pfn) { s_pfnReadLoss = pfn; }

    void AddCallingNotice(const CUIString& strNumber);
    void AddCancelNotice(const CUIString& strNumber, const CUIString& strReason);
    void AddIncomingNotice(const CUIString& strNumber, const CUIString& strName);
    void AddCallStartNotice(const TConfMtInfo& tPeer);
    void AddCallEndNotice(const TConfMtInfo& tPeer);
    void AddJoinConfNotice(const tagTMtConfInfo_Api& tInfo);
    void AddQuitConfNotice(const tagTMtConfInfo_Api& tInfo);
    void AddRoleNotice(const TConfMtInfo& tChairman, const TConfMtInfo& tSpeaker);
    void AddMemberNotice(const TConfMtInfo& tMt, bool bJoined);

    // The name a terminal is shown by: its contact's, else its alias or E.164 number.
    static CUIString GetMtDisplayName(const TConfMtInfo& tMt);

    static const size_t kMaxLines = 100;

private:
    CConfNoticeLog() = default;
    static CUIString NumberDisplayName(const CUIString& strNumber, const CUIString& strFallback);

    HWND m_hNoticeWnd = nullptr;
    std::vector<CUIString> m_vtLines;
    bool m_bBandwidthCheckDue = false;
    static PFN_ReadCallLoss s_pfnReadLoss;
};
