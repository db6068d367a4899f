// CMtcPivra: the access-server and platform-account module. It carries the
// login manager's access-server and platform API requests to the SDK, keeps
// the login record and a pending password change, and follows every meeting
// notice the platform pushes by fetching its details.
#pragma once

#include <windows.h>

#include "IMtcPivra.h"

class CMtcPivra : public IMtcPivra
{
public:
    CMtcPivra();
    ~CMtcPivra() override;

    // Wipes the login record and the pending password, so strings obtained from the two password
    // getters become empty.
    void ResetApsState() override;
    uint32_t SetXAPListCfgCmd(const TZqvXapList* ptList) override;
    uint32_t LoginAps(const TZqvApsLoginInfo* ptInfo) override;
    uint32_t unRegAps() override;
    uint32_t LogoutApsServerCmd() override;
    uint32_t GetPlatformAccountToken(const char* pszApiIp) override;
    int UpdatePassword(const TZqvUpdatePasswordReq* ptReq) override;
    // Points into the kept login record; the text changes under the caller on a new login, a
    // password change or a reset.
    const char* GetApsPassword() override { return m_tLoginInfo.achPassword; }
    // Stays filled after an accepted change and is emptied by a refused one or a reset.
    const char* GetNewPassword() override { return m_tPwdReq.achNewPassword; }
    uint32_t LoginPlatformAPIReq(const TZqvApiLoginInfo* ptReq) override;
    uint32_t PassWordByMailReq(const char* pszMail) override;
    uint32_t GetNotifyByIdReq(uint32_t dwId) override;
    // Zero makes OnMeetingNtf drop pushed notices; ResetApsState turns them on again.
    void SetMeetingNoticeFlag(int bShow) override { m_bShowMeetingPop = bShow; }

    uint32_t GetMeetingInfo(const uint32_t* pdwId);
    uint32_t GetRoomInfo(const uint32_t* pdwId);
    uint32_t GetRegularInfoCmd(uint32_t dwId);

    int IsPlatformApiLoggedIn() const { return m_bApiLoggedIn; }
    int GetNoticeType() const { return m_nNoticeType; }
    // Retries left for a failing meeting and regular-meeting answer.
    int GetMeetingRetries() const { return m_nMeetingRetries; }
    int GetRegularRetries() const { return m_nRegularRetries; }
    // Repeats after the first failed query, so one query is sent at most four times before giving
    // up.
    static constexpr int kRetries = 3;
    static constexpr unsigned kRetryDelayMs = 1000;

private:
    void OnPlatformTokenRsp(void* p1, void* p2);
    void OnUpdatePasswordRsp(void* p1, void* p2);
    void OnPasswordByMailRsp(void* p1, void* p2);
    void OnPlatformApiLoginRsp(void* p1, void* p2);
    void OnMeetingNtf(void* p1, void* p2);
    void OnGetNotifyByIdRsp(void* p1, void* p2);
    void OnGetMeetingInfoRsp(void* p1, void* p2);
    void OnGetRoomInfoRsp(void* p1, void* p2);
    void OnGetParticipantsRsp(void* p1, void* p2);
    void OnGetRegularRsp(void* p1, void* p2);
    void OnRetryTimer(void* p1, void* p2);

    // Clears m_dwMeetingId for the meeting messages before sending.
    void Notice(unsigned short wId, WPARAM wParam, LPARAM lParam);
    // True uses the meeting counter and timer, false the regular-meeting ones.
    void Retry(bool bMeeting);

    // Set by a successful platform API login; UpdatePassword refuses to work without it.
    int m_bApiLoggedIn;
    TZqvApsLoginInfo m_tLoginInfo;
    TZqvUpdatePasswordReq m_tPwdReq;
    int m_nNoticeType;
    // The id that a meeting retry asks for again; zero once the result has been announced.
    uint32_t m_dwMeetingId;
    uint32_t m_dwRegularId;
    uint32_t m_dwRoomId;
    // Read as a flag; 1 after a reset.
    int m_bShowMeetingPop;
    TZqvNoticeList m_tNoticeList;
    TZqvPlatformTokenRsp m_tTokenRsp;
    int m_nMeetingRetries;
    int m_nRegularRetries;
};
